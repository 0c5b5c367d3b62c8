// Condition and wildcard matching of filters and searches.
#include <charconv>
#include <string_view>
#include <vector>

#include "Reveduz.h"
#include "Reveduz_Internal.h"

using namespace reveduz;

namespace {

constexpr std::size_t npos = std::string::npos;
// Deeper parentheses are matched as plain text: a hostile mask cannot exhaust the stack.
constexpr int MaxGroupDepth = 64;
constexpr std::size_t MaxCompareChars = 255;

// Byte index of the first character of Set outside double quotes, npos when none.
std::size_t FindOutsideQuotes(std::string_view S, std::string_view Set, std::size_t From = 0)
{
    bool quoted = false;
    for (std::size_t i = From; i < S.size(); ++i) {
        if (S[i] == '"')
            quoted = !quoted;
        if (!quoted && Set.find(S[i]) != npos)
            return i;
    }
    return npos;
}

// Day, month and year in the order of the locale's short date format; the year as written.
bool TryLocaleDate(const std::string& S, TDateTime& Date)
{
    const char sep = FormatSettings().DateSeparator;
    const std::string order = UpperCase(FormatSettings().ShortDateFormat);
    const std::size_t d = order.find('D'), m = order.find('M'), y = order.find('Y');
    if (d == npos || m == npos || y == npos)
        return false;
    int parts[3];
    if (!SplitThreeNumbers(S, sep, parts))
        return false;
    // The rank of each field's first letter in the format gives its part.
    auto rank = [&](std::size_t at) { return (at > d) + (at > m) + (at > y); };
    const int day = parts[rank(d)], month = parts[rank(m)], year = parts[rank(y)];
    if (day < 1 || day >= 32 || month < 1 || month >= 13 || year < 1 || year > 9999)
        return false;
    return TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day), Date);
}

// A number with the locale's separators; 0 when it is none.
double LooseNumber(const std::string& S)
{
    const char thousand = FormatSettings().ThousandSeparator;
    const char decimal = FormatSettings().DecimalSeparator;
    std::string plain;
    for (char ch : Trim(S)) {
        if (ch == thousand)
            continue;
        plain += ch == decimal ? '.' : ch;
    }
    std::string_view v = plain;
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size())
        return 0;
    return value;
}

std::string_view Prefix(std::string_view S, std::size_t Chars)
{
    return S.substr(0, ByteOfChar(S, Chars));
}

// Text against an operand: as dates when both are, as text when only one is,
// else as numbers. <0, 0, >0.
int Compare(const std::string& Text, const std::string& Operand)
{
    TDateTime a, b;
    const bool textDate = TryLocaleDate(Text, a), operandDate = TryLocaleDate(Operand, b);
    if (!textDate || !operandDate) {
        if (textDate || operandDate) {
            int c = Prefix(Text, MaxCompareChars).compare(Prefix(Operand, MaxCompareChars));
            return c < 0 ? -1 : c > 0;
        }
        a = LooseNumber(Text);
        b = LooseNumber(Operand);
    }
    return a < b ? -1 : a > b;
}

// The operand after the operator at byte At: "=" right after it is reported in
// OrEqual; blanks skipped; up to a blank or a joining character outside quotes;
// one pair of surrounding quotes removed.
std::string Operand(const std::string& Mask, std::size_t At, bool& OrEqual)
{
    std::size_t i = At + 1;
    OrEqual = i < Mask.size() && Mask[i] == '=';
    if (OrEqual)
        ++i;
    while (i < Mask.size() && Mask[i] == ' ')
        ++i;
    std::size_t end = FindOutsideQuotes(Mask, " &|^", i);
    std::string op = Mask.substr(i, end == npos ? npos : end - i);
    if (op.size() >= 2 && op.front() == '"' && op.back() == '"')
        op = op.substr(1, op.size() - 2);
    return op;
}

struct Token {
    enum Kind { Literal, Any, Star } kind;
    std::string_view ch;
};

bool Wildcard(const std::string& Mask, const std::string& Text)
{
    std::vector<std::string_view> mask = SplitChars(Mask);
    std::vector<Token> pattern;
    bool negate = false;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == "*")
            pattern.push_back({Token::Star, {}});
        else if (mask[i] == "?")
            pattern.push_back({Token::Any, {}});
        else if (mask[i] == "!")
            negate = true;
        else if (mask[i] == "\"")
            continue;
        else if (mask[i] == "\\") {
            if (++i < mask.size())
                pattern.push_back({Token::Literal, mask[i]});
        } else
            pattern.push_back({Token::Literal, mask[i]});
    }
    // Any way of spreading the stars gives the same answer, so the classic
    // backtrack to the last star keeps this linear in practice and never exponential.
    std::vector<std::string_view> text = SplitChars(Text);
    std::size_t p = 0, t = 0, starP = npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p].kind == Token::Star) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() &&
                   (pattern[p].kind == Token::Any || pattern[p].ch == text[t])) {
            ++p;
            ++t;
        } else if (starP != npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return negate;
        }
    }
    while (p < pattern.size() && pattern[p].kind == Token::Star)
        ++p;
    return (p == pattern.size()) != negate;
}

// Mask with blanks outside quotes removed.
std::string SqueezeBlanks(const std::string& Mask)
{
    std::string out;
    bool quoted = false;
    for (char ch : Mask) {
        if (ch == '"')
            quoted = !quoted;
        if (ch != ' ' || quoted)
            out += ch;
    }
    return out;
}

// Byte index of the ")" closing the "(" at byte 0; npos when it is never closed.
std::size_t ClosingParen(std::string_view M)
{
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < M.size(); ++i) {
        if (M[i] == '"')
            quoted = !quoted;
        if (quoted)
            continue;
        if (M[i] == '(')
            ++depth;
        else if (M[i] == ')' && --depth == 0)
            return i;
    }
    return npos;
}

bool MatchGroup(const std::string& Mask, const std::string& Text, bool CaseSensitive, int Depth)
{
    std::string squeezed = SqueezeBlanks(Trim(Mask));
    std::string_view m = squeezed;  // the mask not yet read
    if (!m.empty() && m[0] == '=')
        m.remove_prefix(1);
    bool result = false;
    char joint = 0;  // the character found before the current term
    auto combine = [&](bool v) {
        switch (joint) {
        case 0: result = v; break;
        case '&': result = result && v; break;
        case ';': case '^': case '|': result = result || v; break;
        default: break;  // after "(" the next value stands apart
        }
    };
    for (std::size_t p; (p = FindOutsideQuotes(m, "&(;^|")) != npos;) {
        const char found = m[p];
        bool v;
        if (m[0] == '(' && Depth < MaxGroupDepth) {
            std::size_t close = ClosingParen(m);
            std::size_t len = close == npos ? m.size() : close;
            v = MatchGroup(std::string(m.substr(1, len - 1)), Text, CaseSensitive, Depth + 1);
            m.remove_prefix(close == npos ? m.size() : close + 1);
        } else {
            v = MatchStr(std::string(m.substr(0, p)), Text, CaseSensitive);
            m.remove_prefix(p + 1);
        }
        combine(v);
        joint = found;
    }
    combine(MatchStr(std::string(m), Text, CaseSensitive));
    return result;
}

}  // namespace

bool MatchStrEx(const std::string& Mask, const std::string& Text, bool CaseSensitive)
{
    return MatchGroup(Mask, Text, CaseSensitive, 0);
}

bool MatchStr(const std::string& Mask, const std::string& Text, bool CaseSensitive)
{
    if (CaseSensitive)
        return Matches(Mask, Text);
    return Matches(AnsiUpperCase(Mask), AnsiUpperCase(Text));
}

bool Matches(const std::string& Mask, const std::string& Text)
{
    bool hasGt = false, hasLt = false, greater = false, less = false, orEqual;
    if (std::size_t at = Mask.find('>'); at != npos) {
        hasGt = true;
        std::string op = Operand(Mask, at, orEqual);
        int c = Compare(Text, op);
        greater = c > 0 || (orEqual && c == 0);
    }
    if (std::size_t at = Mask.find('<'); at != npos) {
        hasLt = true;
        std::string op = Operand(Mask, at, orEqual);
        int c = Compare(Text, op);
        less = c < 0 || (orEqual && c == 0);
    }
    // "!x" is "not equal to x": the missing tests are made against x. A
    // wildcard operand is left to the pattern match, which negates it.
    if (std::size_t at = Mask.find('!'); at != npos && (!hasGt || !hasLt)) {
        std::string op = Operand(Mask, at, orEqual);
        if (!op.empty() && op.find_first_of("*?") == npos) {
            int c = Compare(Text, op);
            if (!hasGt)
                greater = c > 0;
            if (!hasLt)
                less = c < 0;
            hasGt = hasLt = true;
        }
    }
    if (Mask.find('^') != npos && (hasGt || hasLt))
        return less || greater;
    if (Mask.find('&') != npos && hasGt && hasLt)
        return less && greater;
    if ((hasGt && greater) || (hasLt && less))
        return true;
    return Wildcard(Mask, Text);
}
