// Rich text into formatted runs.
#include "RichRuns.h"

#include <algorithm>
#include <cctype>

#include "CodePage.h"
#include "SysUtils.h"

namespace {

// What a group can change for itself. Opening a group copies the enclosing state and closing it
// drops the copy, so a new setting that must end with its group belongs here.
struct TState {
    TRtfRun Format;
    bool Skip = false;
    int UnicodeSkip = 1;
};

// The casts matter: the ctype functions are undefined for negative values, which a plain char of
// 0x80 or more can be.
bool Alpha(char C) { return std::isalpha(static_cast<unsigned char>(C)) != 0; }
bool Digit(char C) { return std::isdigit(static_cast<unsigned char>(C)) != 0; }
bool Hex(char C) { return std::isxdigit(static_cast<unsigned char>(C)) != 0; }

// Counts the base state too, so at most 63 open groups keep a state of their own.
constexpr std::size_t MaxDepth = 64;

}  // namespace

// One pass from left to right, where each branch moves i past what it read. Code-page bytes gather
// in Bytes and are turned into text only by Flush, which therefore has to run before anything that
// changes the format, the group or the line.
std::vector<TRtfRun> RtfReadRuns(std::string_view Rtf) {
    std::vector<TRtfRun> Runs;
    std::vector<TState> Stack{TState{}};
    std::size_t Overflow = 0;   // groups opened past MaxDepth
    std::vector<TColor> Colors;
    bool InColorTable = false;
    std::size_t ColorTableDepth = 0;
    int Red = 0, Green = 0, Blue = 0;
    std::string Bytes;   // pending code-page bytes
    int PendingSkip = 0;
    char32_t HighSurrogate = 0;   // the first half of a character beyond 16 bits, awaiting its second

    // Text in the current format, joined to the last run when that has it too.
    const auto AddText = [&](std::string Text) {
        // A first half that no second half followed stands for a lost character, not for nothing.
        if (HighSurrogate) {
            Text.insert(0, "\xEF\xBF\xBD");
            HighSurrogate = 0;
        }
        const TRtfRun& F = Stack.back().Format;
        // A run with LineEnd is closed, so text after it starts a new run even in the same format.
        if (!Runs.empty() && !Runs.back().LineEnd) {
            const TRtfRun& L = Runs.back();
            if (L.Bold == F.Bold && L.Italic == F.Italic && L.Underline == F.Underline && L.Color == F.Color &&
                L.HalfPoints == F.HalfPoints && L.Rise == F.Rise) {
                Runs.back().Text += Text;
                return;
            }
        }
        TRtfRun R = F;
        R.Text = std::move(Text);
        Runs.push_back(std::move(R));
    };
    // Converts the gathered bytes together because one CP932 character may take two: \'82\'a0 is a
    // single kana. When the conversion throws, Latin-1 serves instead, as it has a character for
    // every byte value.
    const auto Flush = [&] {
        if (Bytes.empty()) return;
        std::string Text;
        try {
            Text = Cp932ToUtf8(Bytes);
        } catch (const Exception&) {
            Text = Latin1ToUtf8(Bytes);
        }
        Bytes.clear();
        AddText(std::move(Text));
    };
    const auto AddByte = [&](char C) {
        if (PendingSkip > 0) --PendingSkip;
        // No NUL in a run, as \u0 gives none: the text would end there for many
        // readers. Lines end by \par and \line alone, as a CR or LF in the source does nothing.
        else if (C != '\0' && C != '\r' && C != '\n' && !Stack.back().Skip && !InColorTable) Bytes += C;
    };
    const auto LineEnd = [&] {
        Flush();
        if (Stack.back().Skip || InColorTable) return;
        // A first half still waiting must come out on this side of the break.
        if (HighSurrogate) AddText({});
        TRtfRun R = Stack.back().Format;
        R.LineEnd = true;
        Runs.push_back(std::move(R));
    };

    const std::size_t N = Rtf.size();
    for (std::size_t i = 0; i < N;) {
        const char C = Rtf[i];
        if (C == '{') {
            Flush();
            if (Stack.size() < MaxDepth) Stack.push_back(Stack.back());
            else ++Overflow;
            ++i;
            PendingSkip = 0;
        } else if (C == '}') {
            Flush();
            // Groups that got no state of their own close first, so that each later brace drops
            // the state its partner pushed. The base state stays even when closing braces
            // outnumber the groups.
            if (Overflow > 0) --Overflow;
            else if (Stack.size() > 1) {
                // The table ends with the group it was opened in; the depth is compared before the
                // pop.
                if (InColorTable && Stack.size() == ColorTableDepth) InColorTable = false;
                Stack.pop_back();
            }
            ++i;
            PendingSkip = 0;
        } else if (C == '\r' || C == '\n') {
            ++i;
        } else if (C == ';' && InColorTable) {
            // Each semicolon ends an entry, with red in the lowest byte: 255, 128, 0 gives
            // 0x0080FF. The lone semicolon that usually opens a table stores entry 0, so \cf1
            // finds the first real colour at index 1.
            Colors.push_back(TColor(Red | (Green << 8) | (Blue << 16)));
            Red = Green = Blue = 0;
            ++i;
        } else if (static_cast<unsigned char>(C) >= 0x80) {
            // Our text is UTF-8: a character written as it stands is taken whole.
            std::size_t Next = i;
            char32_t Ch = 0;
            if (!Utf8Decode(Rtf, Next, Ch)) {
                AddByte(C);   // a code-page byte
            } else if (PendingSkip > 0) {
                // However many bytes it has, it counts as one fallback character.
                --PendingSkip;
            } else if (!Stack.back().Skip && !InColorTable) {
                // Gathered bytes stand before this character and have to become text first.
                Flush();
                AddText(std::string(Rtf.substr(i, Next - i)));
            }
            i = Next;
        } else if (C != '\\') {
            AddByte(C);
            ++i;
        } else if (i + 1 >= N) {
            ++i;
        } else if (const char D = Rtf[i + 1]; D == '\\' || D == '{' || D == '}') {
            AddByte(D);
            i += 2;
        } else if (D == '\'') {
            if (i + 3 < N && Hex(Rtf[i + 2]) && Hex(Rtf[i + 3])) {
                AddByte(static_cast<char>(std::stoi(std::string(Rtf.substr(i + 2, 2)), nullptr, 16)));
                i += 4;
            } else {
                i += 2;
            }
        } else if (D == '*') {
            // Skip lies in the group's state, so reading resumes at the closing brace.
            Stack.back().Skip = true;
            i += 2;
        } else if (D == '~') {
            AddByte(' ');
            i += 2;
        } else if (Alpha(D)) {
            std::size_t j = i + 1;
            while (j < N && Alpha(Rtf[j]) && j - i < 32) ++j;
            const std::string Word(Rtf.substr(i + 1, j - i - 1));
            std::size_t k = j;
            const bool Negative = k < N && Rtf[k] == '-';
            if (Negative) ++k;
            const std::size_t DigitsAt = k;
            while (k < N && Digit(Rtf[k])) ++k;
            const bool HasParam = k > DigitsAt;
            long Param = 0;
            // Long digit strings saturate instead of overflowing.
            for (std::size_t d = DigitsAt; d < k; ++d) Param = std::min(Param * 10 + (Rtf[d] - '0'), 1000000L);
            if (Negative) Param = -Param;
            // One space after a control word only ends it; a second one is text.
            if (k < N && Rtf[k] == ' ') ++k;
            i = k;
            PendingSkip = 0;
            TRtfRun& F = Stack.back().Format;
            // \b and \b1 switch on, \b0 switches off.
            const bool On = !HasParam || Param != 0;
            if (Word == "par" || Word == "line") LineEnd();
            else if (Word == "tab") AddByte('\t');
            else if (Word == "fonttbl" || Word == "stylesheet" || Word == "info" || Word == "pict" ||
                     Word == "header" || Word == "footer") {
                Flush();
                Stack.back().Skip = true;
            } else if (Word == "colortbl") {
                Flush();
                InColorTable = true;
                ColorTableDepth = Stack.size();
                Red = Green = Blue = 0;
            } else if (Word == "red") Red = int(std::clamp(Param, 0L, 255L));
            else if (Word == "green") Green = int(std::clamp(Param, 0L, 255L));
            else if (Word == "blue") Blue = int(std::clamp(Param, 0L, 255L));
            else {
                // Bytes gathered so far belong to the old format.
                Flush();
                if (Word == "b") F.Bold = On;
                else if (Word == "i") F.Italic = On;
                else if (Word == "ul") F.Underline = On;
                else if (Word == "ulnone") F.Underline = false;
                else if (Word == "plain") {
                    const TRtfRun Plain;
                    F.Bold = Plain.Bold, F.Italic = Plain.Italic, F.Underline = Plain.Underline;
                    F.HalfPoints = 0, F.Rise = 0;
                } else if (Word == "cf") {
                    // Index 0 and unknown indexes mean the automatic colour.
                    F.Color = Param > 0 && std::size_t(Param) < Colors.size() ? Colors[std::size_t(Param)] : clNone;
                } else if (Word == "fs") F.HalfPoints = HasParam ? int(std::clamp(Param, 2L, 400L)) : 0;
                else if (Word == "up") F.Rise = int(std::clamp(HasParam ? Param : 6L, 0L, 400L));
                else if (Word == "dn") F.Rise = -int(std::clamp(HasParam ? Param : 6L, 0L, 400L));
                else if (Word == "uc" && HasParam) Stack.back().UnicodeSkip = int(std::clamp(Param, 0L, 8L));
                else if (Word == "u" && HasParam) {
                    // Signed 16-bit values; beyond that range as two surrogates.
                    const long U = Param < 0 ? Param + 65536 : Param;
                    if (!Stack.back().Skip && !InColorTable && U > 0 && U <= 0x10FFFF && U != '\r' && U != '\n') {
                        if (U >= 0xD800 && U <= 0xDBFF) {
                            // Two first halves in a row: the earlier one is given up as U+FFFD.
                            if (HighSurrogate) AddText({});
                            HighSurrogate = char32_t(U);
                        } else {
                            char32_t Ch = char32_t(U);
                            if (U >= 0xDC00 && U <= 0xDFFF) {
                                // With 0xD83D waiting and 0xDE00 read, 0x10000 + (0x3D << 10) +
                                // 0x200 gives U+1F600; a second half on its own gives U+FFFD.
                                Ch = HighSurrogate ? 0x10000 + ((HighSurrogate - 0xD800) << 10) + (Ch - 0xDC00) : 0xFFFD;
                                // Cleared before AddText, which would otherwise put a U+FFFD in
                                // front of the joined character.
                                HighSurrogate = 0;
                            }
                            std::string S;
                            Utf8Append(S, Ch);
                            AddText(std::move(S));
                        }
                    }
                    PendingSkip = Stack.back().UnicodeSkip;
                }
            }
        } else {
            i += 2;   // a control symbol we do not show
        }
    }
    Flush();
    if (HighSurrogate) AddText({});
    // The closing paragraph mark is no line of its own.
    while (!Runs.empty() && Runs.back().LineEnd && Runs.back().Text.empty() && Runs.size() > 1 &&
           Runs[Runs.size() - 2].LineEnd)
        Runs.pop_back();
    if (!Runs.empty() && Runs.back().LineEnd) Runs.pop_back();
    return Runs;
}
