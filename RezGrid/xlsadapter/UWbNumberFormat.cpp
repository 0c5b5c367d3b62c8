/*
 * Renders a cell value through a number format. XlsFormatValue1904 clears the flags, then sends
 * text to FormatText and numbers and dates to FormatNumber. Both let SplitSections cut the format
 * at its semicolons, testing bracketed conditions on the way, and then pick one section. For a
 * number, a TSectionRenderer made for that one call walks the section from left to right, trying
 * its readers in turn at the current position and writing colour and date/time flags straight into
 * the caller's variables. Text uses the renderer's static readers instead. A character that no
 * reader accepts abandons the output for the value's plain text.
 */
#include "UWbNumberFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "UWbMessages.h"

namespace {

const std::string NoRoom(19, '#');  // shown when no section applies

// Red sits in the low byte and blue in the third, so Rgb(255, 0, 0) is 0x0000FF.
constexpr TColor Rgb(int R, int G, int B) { return R | (G << 8) | (B << 16); }

struct TNamedColor {
    const char* Name;
    TColor Color;
};
const TNamedColor NamedColors[] = {
    {"Black", Rgb(0, 0, 0)},       {"Cyan", Rgb(0, 255, 255)},   {"Blue", Rgb(0, 0, 255)},
    {"Green", Rgb(0, 128, 0)},     {"Magenta", Rgb(255, 0, 255)}, {"Red", Rgb(255, 0, 0)},
    {"White", Rgb(255, 255, 255)}, {"Yellow", Rgb(255, 255, 0)},
};

// Bytes of the UTF-8 character starting with lead byte C (1 for stray bytes).
std::size_t CharLen(unsigned char C) {
    if (C >= 0xF0 && C <= 0xF4) return 4;
    if (C >= 0xE0) return C <= 0xEF ? 3 : 1;
    if (C >= 0xC2) return 2;
    return 1;
}

// Pos must lie inside S. A character cut off by the end of the text yields just the bytes that are
// left.
std::string CharAt(const std::string& S, std::size_t Pos) {
    return S.substr(Pos, std::min(CharLen(static_cast<unsigned char>(S[Pos])), S.size() - Pos));
}

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through untouched.
char Upper(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; }

// What a section's bracketed condition means for the value being formatted. DropSign shows the
// value without its minus when this section is chosen; SecondFlag is the same decision for the
// second of two sections, used when this condition fails.
struct TCondition {
    bool DropSign = false;
    bool SecondFlag = false;
    bool HasCondition = false;
    bool Holds = false;
};

// Texts and Conds run in parallel, one entry per section, and there is at least one of each even
// for an empty format.
struct TSections {
    std::vector<std::string> Texts;  // at most four
    std::vector<TCondition> Conds;
    int FirstHolding = -1;           // 0-based, -1 when no condition holds
};

// "[<=5]" and the like; false when the group is no condition.
bool ReadCondition(const std::string& Group, double V, TCondition& Cond) {
    std::size_t P = 0;
    std::string Op;
    if (P < Group.size() && (Group[P] == '<' || Group[P] == '>' || Group[P] == '=')) Op += Group[P++];
    else return false;
    // "=" stands alone, while "<" may grow to "<=" or "<>" and ">" to ">=". Whatever follows must
    // convert as a number in full, so a group such as "[Red]" is turned down and Cond stays as it
    // was.
    if (Op != "=" && P < Group.size() && (Group[P] == '=' || (Op == "<" && Group[P] == '>')))
        Op += Group[P++];
    double N = 0;
    if (!TryStrToFloatInvariant(Group.substr(P), N)) return false;
    Cond.HasCondition = true;
    // A value that meets "<0" is known to be negative, so the section shows it unsigned: -3 under
    // "[<0]0.0" gives 3.0. SecondFlag covers the opposite case: when "[>=0]" fails, the value must
    // be negative and the second section drops the minus, whereas after a failed "[>100]" -3 keeps
    // it.
    Cond.DropSign = ((Op == "<" || Op == "<=") && N <= 0) || Op == "=";
    Cond.SecondFlag = Op == "<" || Op == "<=" || Op == "<>" || ((Op == ">" || Op == ">=") && N <= 0);
    Cond.Holds = (Op == "<" && V < N) || (Op == "<=" && V <= N) || (Op == "<>" && V != N) ||
                 (Op == "=" && V == N) || (Op == ">" && V > N) || (Op == ">=" && V >= N);
    return true;
}

// Cuts Fmt at semicolons that stand outside quotes, escapes and brackets. The section texts keep
// their quotes, backslashes and brackets, because the renderer has to read them again.
TSections SplitSections(const std::string& Fmt, double V) {
    TSections R;
    std::string Current;
    TCondition Cond;
    bool InQuotes = false;
    std::size_t i = 0;
    auto EndSection = [&] {
        R.Texts.push_back(Current);
        R.Conds.push_back(Cond);
        // The first condition that holds wins; later ones do not replace it. Cond is then reset so
        // that it does not carry over into the next section.
        if (Cond.Holds && R.FirstHolding < 0) R.FirstHolding = static_cast<int>(R.Texts.size()) - 1;
        Current.clear();
        Cond = TCondition();
    };
    while (i < Fmt.size()) {
        const char C = Fmt[i];
        if (C == '"') {
            InQuotes = !InQuotes;
        } else if (!InQuotes && C == '\\') {
            // The escaped byte is copied here without being looked at, so "\;" does not end the
            // section and an escaped quote does not open quoted text.
            Current += C;
            ++i;
            if (i < Fmt.size()) Current += Fmt[i++];
            continue;
        } else if (!InQuotes && C == '[') {
            const std::size_t Close = Fmt.find(']', i);
            const std::size_t End = Close == std::string::npos ? Fmt.size() : Close + 1;
            if (Fmt.size() - i - 1 >= 2) {
                TCondition Found;
                const std::size_t Len = (Close == std::string::npos ? Fmt.size() : Close) - i - 1;
                // Groups that are no condition leave an earlier one in force, so "[<5][Red]0"
                // still has its condition. With two conditions in one section the later one
                // counts.
                if (ReadCondition(Fmt.substr(i + 1, Len), V, Found)) Cond = Found;
            }
            Current.append(Fmt, i, End - i);
            i = End;
            continue;
        } else if (!InQuotes && C == ';') {
            EndSection();
            ++i;
            // Anything after the fourth semicolon is ignored. Without this stop, a format ending
            // in a fourth semicolon would gain a fifth, empty section.
            if (R.Texts.size() == 4) return R;
            continue;
        }
        Current += C;
        ++i;
    }
    EndSection();
    return R;
}

// Renders one section for one value. FPos is the shared reading position and FHourMark carries
// over from one date run to the next, so a renderer serves a single Render call; it must not
// outlive the variables it refers to.
class TSectionRenderer {
public:
    TSectionRenderer(double Value, bool DropSign, bool Dates1904, TColor& Color, bool& HasDate,
                     bool& HasTime)
        : FValue(Value), FDropSign(DropSign), FDates1904(Dates1904), FColor(Color), FHasDate(HasDate),
          FHasTime(HasTime) {}

    std::string Render(const std::string& Section) {
        FS = &Section;
        FPos = 0;
        ReadLeadingColor(Section, FPos, FColor);
        std::string Out;
        while (FPos < Section.size()) {
            const std::size_t Before = FPos;
            // The order of the readers matters. OtherBracket swallows whatever bracket it meets,
            // so currency tags and elapsed times must come first, and Literal must take a leading
            // backslash before the date and number readers see it. The FPos test prevents an
            // endless loop if a reader succeeds without moving. "General" stops at its "G" and so
            // yields plain text, in red for "[Red]General" because the colour is already set.
            if (!(CurrencyTag(Out) || ElapsedTime(Out) || OtherBracket() || Literal(Out) || DateRun(Out) ||
                  NumberRun(Out)) ||
                FPos == Before)
                return PlainText();
        }
        return Out;
    }

    // "[Red]" at Pos sets Color and moves past it; other names change nothing.
    static bool ReadLeadingColor(const std::string& S, std::size_t& Pos, TColor& Color) {
        if (Pos >= S.size() || S[Pos] != '[') return false;
        const std::size_t Close = S.find(']', Pos);
        if (Close == std::string::npos) return false;
        const std::string Name = S.substr(Pos + 1, Close - Pos - 1);
        // The comparison is exact, including case: "[RED]" sets no colour, and Render then passes
        // over it as an ordinary bracket.
        for (const TNamedColor& N : NamedColors)
            if (Name == N.Name) {
                Color = N.Color;
                Pos = Close + 1;
                return true;
            }
        return false;
    }

    // "[$¥-411]": the symbol is shown; the locale number changes nothing.
    static bool CurrencyTag(const std::string& S, std::size_t& Pos, std::string& Out) {
        // Callers must pass a Pos inside S. For "[$¥-411]" the symbol "¥" goes to Out and the
        // hexadecimal digits give locale 0x411, which is 1041. A tag without "]" uses up the rest
        // of the section.
        if (S.compare(Pos, 2, "[$") != 0) return false;
        std::size_t P = Pos + 2;
        while (P < S.size() && S[P] != '-' && S[P] != ']') Out += S[P++];
        if (P < S.size() && S[P] == '-') {
            ++P;
            Integer Locale = 0;
            while (P < S.size() && std::isxdigit(static_cast<unsigned char>(S[P]))) {
                const char C = Upper(S[P++]);
                Locale = ((Locale << 4) | (C <= '9' ? C - '0' : C - 'A' + 10)) & 0xFFFF;
            }
            TFormatSettings& Settings = GetDefaultLocaleFormatSettings();
            GetLocaleFormatSettings(Locale, Settings);
        }
        const std::size_t Close = S.find(']', P);
        Pos = Close == std::string::npos ? S.size() : Close + 1;
        return true;
    }

    // Drops the group without output. Conditions end up here, since SplitSections has already
    // evaluated them.
    static bool SkipBracket(const std::string& S, std::size_t& Pos) {
        if (S[Pos] != '[') return false;
        const std::size_t Close = S.find(']', Pos);
        Pos = Close == std::string::npos ? S.size() : Close + 1;
        return true;
    }

    // Characters shown as they stand, escapes, blanks for "_x" and quoted text.
    static bool Literal(const std::string& S, std::size_t& Pos, std::string& Out) {
        const char C = S[Pos];
        static const std::string Plain = " !$&'()<=>^{}~";
        if (Plain.find(C) != std::string::npos) {
            Out += C;
            ++Pos;
            return true;
        }
        if (S.compare(Pos, 2, "\xC2\xB4") == 0) {  // acute accent
            Out += "\xC2\xB4";
            Pos += 2;
            return true;
        }
        // "*" is handled like an escape: the character after it appears once and is not repeated
        // to fill the cell.
        if (C == '\\' || C == '*') {
            ++Pos;
            if (Pos < S.size()) {
                const std::string Next = CharAt(S, Pos);
                Out += Next;
                Pos += Next.size();
            }
            return true;
        }
        if (C == '_') {
            Out += ' ';
            ++Pos;
            // The whole UTF-8 character after "_" is skipped, whatever its byte length, so that no
            // stray continuation bytes remain to be read.
            if (Pos < S.size()) Pos += CharAt(S, Pos).size();
            return true;
        }
        if (C == '"') {
            // A missing closing quote makes the rest of the section literal text.
            const std::size_t Close = S.find('"', Pos + 1);
            const std::size_t End = Close == std::string::npos ? S.size() : Close;
            Out.append(S, Pos + 1, End - Pos - 1);
            Pos = Close == std::string::npos ? S.size() : Close + 1;
            return true;
        }
        return false;
    }

private:
    // These forward to the static versions, which take text and position as arguments so that
    // FormatText can use them without a renderer.
    bool CurrencyTag(std::string& Out) { return CurrencyTag(*FS, FPos, Out); }
    bool OtherBracket() { return SkipBracket(*FS, FPos); }
    bool Literal(std::string& Out) { return Literal(*FS, FPos, Out); }

    // "[h]", "[mm]", "[ss]": hours, minutes or seconds elapsed in all, not
    // within the day, as built-in format 46 ("[h]:mm:ss") shows them.
    bool ElapsedTime(std::string& Out) {
        // For 1.5 and "[h]:mm", Ms is 129600000 and division by 3600000 gives 36 hours; the
        // minutes follow from the next date run, giving 36:00. Empty or mixed groups such as
        // "[hm]" are refused without moving, which leaves them to OtherBracket.
        const std::string& S = *FS;
        if (S[FPos] != '[') return false;
        const std::size_t Close = S.find(']', FPos);
        if (Close == std::string::npos || Close == FPos + 1) return false;
        const char Unit = Upper(S[FPos + 1]);
        if (Unit != 'H' && Unit != 'M' && Unit != 'S') return false;
        for (std::size_t i = FPos + 1; i < Close; ++i)
            if (Upper(S[i]) != Unit) return false;
        // Whole milliseconds first, as the clock codes round them.
        const long double Ms = std::round(std::fabs(static_cast<long double>(FValue)) * 86400000.0L);
        if (!(Ms < 1e18L)) return false;  // no count of that size: the group is skipped
        const std::size_t Width = Close - FPos - 1;
        FPos = Close + 1;
        const long double PerUnit = Unit == 'H' ? 3600000.0L : Unit == 'M' ? 60000.0L : 1000.0L;
        std::string Digits = std::to_string(static_cast<long long>(std::floor(Ms / PerUnit)));
        // The number of letters is a minimum width: 3 hours under "[hh]" show as 03, while 36
        // under "[h]" keeps both digits.
        if (Digits.size() < Width) Digits.insert(0, Width - Digits.size(), '0');
        if (FValue < 0 && !FDropSign) Out += '-';
        Out += Digits;
        FHasTime = true;
        // Lets a following "mm" count minutes, as a plain "h" would.
        FHourMark = Unit == 'H';
        return true;
    }

    static bool InDateSet(char C) {
        static const std::string Set = "./:ACDHMNPQSTWY\\";
        return Set.find(Upper(C)) != std::string::npos;
    }

    // An "m" run followed by seconds counts minutes, as in "mm:ss".
    bool MinutesBeforeSeconds(const std::string& Run, std::size_t After) const {
        // After is the position just past the "m" run. In "mm:ss" it finds ":" and then "s", so
        // the run means minutes; "mm/dd" has no time separator there and stays a month.
        std::size_t P = After;
        if (P < Run.size() && (Run[P] == ':' || Run[P] == FormatSettings().TimeSeparator)) ++P;
        else return false;
        return P < Run.size() && Upper(Run[P]) == 'S';
    }

    // Works in two passes: the first finds how far the date picture reaches, the second translates
    // it into the codes that TryFormatDateTime1904 is given. Formatting the run as one piece lets
    // AM/PM affect the hour before it.
    bool DateRun(std::string& Out) {
        const std::string& S = *FS;
        std::size_t End = FPos;
        while (End < S.size()) {
            if (InDateSet(S[End])) {
                // "\年" keeps its character in the run as text, so "yyyy\年m\月"
                // stays one date instead of falling back to the serial number.
                if (S[End] == '\\' && End + 1 < S.size() && !InDateSet(S[End + 1]))
                    End += CharAt(S, End + 1).size();
                ++End;
                continue;
            }
            // Blanks between date codes stay in the run, so that "h:mm AM/PM"
            // is one picture and its hour is read on the 12-hour clock.
            std::size_t Next = End;
            while (Next < S.size() && S[Next] == ' ') ++Next;
            // Blanks join the run only between two date codes. Trailing blanks, or blanks before
            // other text, are left to Literal.
            if (Next == End || End == FPos || Next == S.size() || !InDateSet(S[Next])) break;
            End = Next;
        }
        if (End == FPos) return false;
        const std::string Run = S.substr(FPos, End - FPos);
        FPos = End;
        // "ss.0" to "ss.000": tenths to thousandths of a second (built-in
        // format 47, "mm:ss.0"); the zeros would otherwise read as a number.
        int Decimals = 0;
        if (Run.size() >= 2 && Run.back() == '.' && Upper(Run[Run.size() - 2]) == 'S')
            while (Decimals < 3 && FPos < S.size() && S[FPos] == '0') {
                ++Decimals;
                ++FPos;
            }

        std::string Picture;
        for (std::size_t i = 0; i < Run.size();) {
            const char C = Run[i];
            const char U = Upper(C);
            if (U == '\\') {
                ++i;
                if (i < Run.size() && !InDateSet(Run[i])) {
                    const std::string Text = CharAt(Run, i);
                    // A literal double quote cannot be enclosed in double quotes, so it gets
                    // single ones.
                    const char Quote = Text == "\"" ? '\'' : '"';
                    Picture += Quote + Text + Quote;
                    i += Text.size();
                }
                continue;
            }
            if (UpperCase(Run.substr(i, 5)) == "AM/PM") {
                // The "M" of "AM" still counts as a month or minute mark for the
                // flags; the picture gets the locale's AM/PM code.
                if (FHourMark) FHasTime = true;
                else FHasDate = true;
                FHourMark = false;
                FHasTime = true;
                Picture += "AMPM";
                i += 5;
                continue;
            }
            if (U == 'M') {
                std::size_t j = i;
                while (j < Run.size() && Upper(Run[j]) == 'M') ++j;
                // In "yyyy/mm/dd h:mm" the first "mm" has no hour before it and no seconds after
                // it, so it stays a month; the second follows "h" and becomes "nn". Clearing
                // FHourMark afterwards lets a later "m" run mean months again.
                if (FHourMark || MinutesBeforeSeconds(Run, j)) {
                    Picture.append(j - i, 'n');
                    FHourMark = false;
                    FHasTime = true;
                } else {
                    Picture.append(Run, i, j - i);
                    FHasDate = true;
                }
                i = j;
                continue;
            }
            if (U == 'C' || U == 'D' || U == 'Y') FHasDate = true;
            if (U == 'H' || U == 'N' || U == 'S') FHasTime = true;
            if (U == 'H') FHourMark = true;
            Picture += C;
            ++i;
        }
        TFormatSettings& Settings = GetDefaultLocaleFormatSettings();
        EnsureAMPM(Settings);
        // Rounded to the decimals shown, so that 59.96 seconds shown as "ss.0"
        // become the next second, not 59.9 or 59.10.
        long double Scale = 86400.0L;
        for (int i = 0; i < Decimals; ++i) Scale *= 10;
        // 59.96 seconds with one decimal are 599.6 tenths, rounded to 600. Seconds and fraction
        // are both taken from that figure, so "mm:ss.0" shows 01:00.0.
        const long double Units = std::round(static_cast<long double>(FValue) * Scale);
        // Without decimals, or when the count is too large for the integer conversion below or is
        // not a number, the value is formatted as it stands.
        if (Decimals == 0 || !(std::fabs(Units) < 1e18L)) {
            Out += TryFormatDateTime1904(Picture, FValue, FDates1904);
            return true;
        }
        Picture.pop_back();  // the '.'
        Out += TryFormatDateTime1904(Picture, static_cast<double>(Units / Scale), FDates1904);
        const long long PerSecond = Decimals == 1 ? 10 : Decimals == 2 ? 100 : 1000;
        long long Fraction = static_cast<long long>(std::fmod(std::fabs(Units), static_cast<long double>(PerSecond)));
        std::string Digits = std::to_string(Fraction);
        // Fraction is below PerSecond, so it has at most Decimals digits and the padding count
        // cannot go negative. Five hundredths become "05".
        Digits.insert(0, static_cast<std::size_t>(Decimals) - Digits.size(), '0');
        Out += FormatSettings().DecimalSeparator;
        Out += Digits;
        return true;
    }

    bool NumberRun(std::string& Out) {
        static const std::string Set = "#%+,-.0Ee\\";
        const std::string& S = *FS;
        std::string Picture;
        // A working copy, so that scaling for "%" does not affect later runs or the plain-text
        // fallback, which read FValue.
        long double V = FValue;
        while (FPos < S.size() && Set.find(S[FPos]) != std::string::npos) {
            if (S[FPos] == '\\') {
                ++FPos;
                if (FPos < S.size()) {
                    const std::string Next = CharAt(S, FPos);
                    Picture += Next;
                    FPos += Next.size();
                }
                continue;
            }
            // 0.256 under "0.0%" is formatted as 25.6, and the "%" itself stays in the picture.
            if (S[FPos] == '%') V *= 100;
            Picture += S[FPos++];
        }
        if (Picture.empty()) return false;
        // Without a digit placeholder there is no number to show: "-" in
        // "d-mmm-yy" or "yyyy-mm-dd" is a separator, not the value.
        if (Picture.find_first_of("0#") == std::string::npos) {
            Out += Picture;
            return true;
        }
        // In "0.00;(0.00)" the value -5 reaches the second section with FDropSign set, so the
        // parentheses enclose 5.00 without a minus.
        if (FDropSign && V < 0) V = -V;
        Out += FormatFloat(Picture, V);
        return true;
    }

    // Replaces everything rendered so far, but still honours the dropped sign.
    std::string PlainText() const {
        return FloatToStr(FDropSign && FValue < 0 ? -FValue : FValue);
    }

    double FValue;
    bool FDropSign;
    bool FDates1904;
    TColor& FColor;
    bool& FHasDate;
    bool& FHasTime;
    bool FHourMark = false;  // an "h" was seen: the next "m" run counts minutes
    // Points at Render's argument and is meaningful only while Render runs.
    const std::string* FS = nullptr;
    std::size_t FPos = 0;
};

std::string FormatNumber(double V, bool IsDate, const std::string& Fmt, bool Dates1904,
                         TColor& Color, bool& HasDate, bool& HasTime) {
    const TSections Sec = SplitSections(Fmt, V);
    const int N = static_cast<int>(Sec.Texts.size());
    // False for sections beyond the last one, so the choice below can ask about any index.
    auto HasCond = [&](int i) { return i < N && Sec.Conds[i].HasCondition; };

    int Chosen = -1;
    bool DropSign = false;
    // A condition that holds beats the usual order of positive, negative and zero. Otherwise a
    // section with a failed condition is passed over. Zero uses the first section when there are
    // fewer than three, and the third in "0;-0;0.0".
    if (Sec.FirstHolding >= 0) {
        Chosen = Sec.FirstHolding;
        DropSign = Sec.Conds[Chosen].DropSign;
    } else if (!HasCond(0) && (V > 0 || N < 2 || (V == 0 && N < 3))) {
        Chosen = 0;
    } else if (!HasCond(1) && (V < 0 || N < 3)) {
        Chosen = 1;
        // A second section normally writes its own minus, so the sign is dropped. Only when a
        // conditional first section has failed in a two-section format does that condition's
        // SecondFlag decide.
        DropSign = (N == 2 && HasCond(0)) ? Sec.Conds[0].SecondFlag : true;
    } else {
        Chosen = HasCond(2) ? 3 : 2;
    }
    // "[>5]0" with the value 3 gets here: the first section is ruled out, Chosen is 1 and N is 1.
    if (Chosen >= N) return NoRoom;
    const std::string& Section = Sec.Texts[Chosen];

    const std::string UpperSection = UpperCase(Section);
    // These two tags replace the whole section by the system's long date or time format. They must
    // be found before rendering, where CurrencyTag would consume them as tags with an empty
    // symbol.
    if (UpperSection.find("[$-F800]") != std::string::npos) {
        HasDate = true;
        return TryFormatDateTime1904(FormatSettings().LongDateFormat, V, Dates1904);
    }
    if (UpperSection.find("[$-F400]") != std::string::npos) {
        HasTime = true;
        return TryFormatDateTime1904(FormatSettings().LongTimeFormat, V, Dates1904);
    }
    // Only values typed as dates are refused when negative; a negative plain number is still
    // rendered, even by a date format.
    if (IsDate && V < 0) return NoRoom;
    TSectionRenderer R(V, DropSign, Dates1904, Color, HasDate, HasTime);
    return R.Render(Section);
}

std::string FormatText(const std::string& Text, const std::string& Fmt, TColor& Color) {
    // The 0 is a placeholder: text ignores the conditions and needs just the section texts.
    const TSections Sec = SplitSections(Fmt, 0);
    const std::size_t N = Sec.Texts.size();
    if (N < 4 && Sec.Texts[0].find('@') == std::string::npos) {
        const std::string& First = Sec.Texts[0];
        std::size_t Pos = 0;
        // A trial copy, because the colour applies to text only when nothing or "General" follows
        // it. "[Red]0" leaves the caller's colour alone.
        TColor Named = Color;
        if (TSectionRenderer::ReadLeadingColor(First, Pos, Named)) {
            const std::string Rest = UpperCase(First.substr(Pos));
            if (Rest.empty() || Rest == "GENERAL") Color = Named;
        }
        return Text;
    }
    // The fourth section is the one for text. With ";;;" it is empty, so the loop does not run and
    // the text is hidden.
    const std::string& Section = Sec.Texts[N == 4 ? 3 : 0];
    std::size_t Pos = 0;
    TSectionRenderer::ReadLeadingColor(Section, Pos, Color);
    std::string Out;
    while (Pos < Section.size()) {
        const std::size_t Before = Pos;
        if (Section[Pos] == '@') {
            Out += Text;
            ++Pos;
        } else if (!(TSectionRenderer::CurrencyTag(Section, Pos, Out) ||
                     TSectionRenderer::SkipBracket(Section, Pos) ||
                     TSectionRenderer::Literal(Section, Pos, Out))) {
            return Text;
        }
        if (Pos == Before) return Text;
    }
    return Out;
}

// The value's text without a format; values that have none give "".
std::string PlainText(const Variant& Value) {
    try {
        return VarToStr(Value);
    } catch (const EVariantError&) {
        return "";
    }
}

}  // namespace

std::string XlsFormatValue1904(const Variant& Value, const std::string& Format, bool Dates1904,
                               TColor& Color, bool& HasDate, bool& HasTime) {
    // Cleared before any return, so that Booleans, text and empty formats report neither date nor
    // time.
    HasDate = false;
    HasTime = false;
    if (Format.empty()) return PlainText(Value);
    switch (VarType(Value)) {
    case varBoolean: return Value.AsBoolean() ? TxtTrue : TxtFalse;
    case varString:
    case varOleStr: return FormatText(Value.AsString(), Format, Color);
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varByte:
        return FormatNumber(Value.AsDouble(), false, Format, Dates1904, Color, HasDate, HasTime);
    // Dates differ from numbers only in the flag passed here, which makes negative ones show as
    // "#" signs.
    case varDate:
        return FormatNumber(Value.AsDateTime(), true, Format, Dates1904, Color, HasDate, HasTime);
    default: return PlainText(Value);
    }
}

std::string XlsFormatValue1904(const Variant& Value, const std::string& Format, bool Dates1904,
                               TColor& Color) {
    bool HasDate = false, HasTime = false;
    return XlsFormatValue1904(Value, Format, Dates1904, Color, HasDate, HasTime);
}

std::string XlsFormatValue(const Variant& Value, const std::string& Format, TColor& Color) {
    return XlsFormatValue1904(Value, Format, false, Color);
}

bool HasXlsDateTime(const std::string& Format, bool& HasDate, bool& HasTime) {
    TColor Color = 0;
    // Only the section chosen for 10 is examined: "[<5]h:mm;0" reports no time, because 10 falls
    // to the second section.
    XlsFormatValue1904(Variant(10), Format, false, Color, HasDate, HasTime);
    return HasDate || HasTime;
}
