// Cell checkers and the checker's own highlight.
#include "Rzgcheck.h"

#include <vector>

#include "SysUtils.h"

// Changes cell texts that may hold tags in angle brackets. The base MarkError and Correct hand the
// text back, and TCapitalCheck overrides Correct alone. HiLight searches the text without its tags
// and maps each hit back to the tagged string through a table of positions, while ReplaceOnce
// works on the raw string. No state is kept between calls.
std::string TRezUzevirOrazCheck::MarkError(int, int, const std::string& Value) { return Value; }
std::string TRezUzevirOrazCheck::Correct(int, int, const std::string& Value) { return Value; }
void TRezUzevirOrazCheck::StartCheck() {}
void TRezUzevirOrazCheck::StopCheck() {}

namespace {

bool TagAt(const std::string& S, std::size_t I, const char* Tag) {
    const std::size_t N = std::char_traits<char>::length(Tag);
    return S.size() - I >= N && UpperCase(S.substr(I, N)) == Tag;
}

}  // namespace

std::string TRezUzevirOrazCheck::HiLight(const std::string& S, const std::string& Search, const std::string& Tag,
                                         bool CaseSensitive) {
    if (Search.empty()) return S;
    // Visible bytes and, for each, the index in S right after it.
    std::string Visible;
    std::vector<std::size_t> After;
    Visible.reserve(S.size());
    After.reserve(S.size());
    for (std::size_t i = 0; i < S.size();) {
        if (S[i] == '<') {
            const std::size_t Close = S.find('>', i);
            if (Close != std::string::npos) {
                if (TagAt(S, i, "<BR>") || TagAt(S, i, "<HR>")) {
                    Visible += '\n';
                    After.push_back(Close + 1);
                }
                i = Close + 1;
                continue;
            }
        }
        Visible += S[i];
        After.push_back(++i);
    }
    // Positions found in Hay index After, so the case conversion must keep the number of bytes.
    const std::string Hay = CaseSensitive ? Visible : UpperCase(Visible);
    const std::string Needle = CaseSensitive ? Search : UpperCase(Search);
    // An opening tag goes in front of the tags before the match, a closing
    // tag right behind its last character, or at the end after the last one.
    auto OpenPos = [&](std::size_t V) { return V == 0 ? 0 : After[V - 1]; };
    auto ClosePos = [&](std::size_t V) { return V == Visible.size() ? S.size() : After[V - 1]; };
    std::string R;
    std::size_t Copied = 0;
    for (std::size_t P = Hay.find(Needle); P != std::string::npos; P = Hay.find(Needle, P + Needle.size())) {
        // With a three-byte tag between "a" and "bc", After holds 1, 5, 6. A match of "b" at
        // visible position 1 opens at 1, before the tag, and closes at 5.
        const std::size_t OpenAt = OpenPos(P), CloseAt = ClosePos(P + Needle.size());
        R.append(S, Copied, OpenAt - Copied).append("<" + Tag + ">");
        R.append(S, OpenAt, CloseAt - OpenAt).append("</" + Tag + ">");
        Copied = CloseAt;
    }
    if (Copied == 0 && R.empty()) return S;
    return R.append(S, Copied, std::string::npos);
}

std::string TRezUzevirOrazCheck::ReplaceOnce(const std::string& S, const std::string& OldPart,
                                             const std::string& NewPart) {
    // find would report an empty OldPart at 0, so it is treated as not found.
    const std::size_t P = OldPart.empty() ? std::string::npos : S.find(OldPart);
    if (P == std::string::npos) return S;
    return std::string(S).replace(P, OldPart.size(), NewPart);
}

std::string TCapitalCheck::Correct(int, int, const std::string& Value) {
    std::string R = Value;
    // These starting values make the first letter count as following a full stop and a blank. A
    // second blank pushes the stop out of Before2, so "a.  b" becomes "A.  b".
    char Before2 = '.', Before1 = ' ';
    for (char& C : R) {
        const char Own = C;
        if (Before1 == ' ' && (Before2 == '.' || Before2 == '!' || Before2 == '?') && C >= 'a' && C <= 'z')
            C = char(C - 'a' + 'A');
        Before2 = Before1;
        Before1 = Own;
    }
    return R;
}
