#include "Zezedozo.h"

#include <cctype>

namespace {

// First position of Tag in S from From on, compared without case; npos when
// absent.
std::size_t FindNoCase(const std::string& S, const char* Tag, std::size_t From) {
    const std::size_t N = std::char_traits<char>::length(Tag);
    for (std::size_t i = From; i + N <= S.size(); ++i) {
        std::size_t k = 0;
        while (k < N && std::toupper(static_cast<unsigned char>(S[i + k])) == Tag[k]) ++k;
        if (k == N) return i;
    }
    return std::string::npos;
}

void ReplaceAllNoCase(std::string& S, const char* Tag, const std::string& By) {
    std::size_t Pos = 0;
    while ((Pos = FindNoCase(S, Tag, Pos)) != std::string::npos) {
        S.replace(Pos, 4, By);
        Pos += By.size();
    }
}

}  // namespace

std::string HTMLStrip(const std::string& Text) {
    std::string S = Text;
    ReplaceAllNoCase(S, "<BR>", "\r\n");
    ReplaceAllNoCase(S, "<HR>", "\r\n");
    std::string Result;
    while (true) {
        const std::size_t Open = S.find('<');
        if (Open == std::string::npos) break;
        const std::size_t Close = S.find('>');
        if (Close == std::string::npos || Close < Open) break;
        Result.append(S, 0, Open);
        S.erase(0, Close + 1);
    }
    return Result + S;
}
