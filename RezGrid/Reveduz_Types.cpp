// Number, date and text-kind recognition, URLs, colours and the wide-text codec.
#include <algorithm>

#include "CodePage.h"
#include "Reveduz.h"
#include "Reveduz_Internal.h"

using namespace reveduz;

namespace {

// Recognises what a cell's text holds and converts it: numbers, dates, formulas, rich text, URLs,
// colours and wide text. The number routines and IsDateStr follow the locale's separators in
// FormatSettings, while the two short date parsers share ShortDate, which takes its separator from
// the text. Text that does not fit mostly gives a neutral result, such as 0 for a date or atString
// for a type. EncodeWideStr and DecodeWideStr are a pair, joined by a two-byte marker that
// TextType also looks for.
bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// "m/d/y" or "d/m/y" with the first of "/", "." and "-" that S holds.
TDateTime ShortDate(const std::string& S, bool MonthFirst)
{
    char sep = 0;
    // The order of this list decides, not the order in the text: "1-2/3" is split at "/" and then
    // fails for want of three numbers.
    for (char c : {'/', '.', '-'})
        if (S.find(c) != std::string::npos) {
            sep = c;
            break;
        }
    int parts[3];
    if (!sep || !SplitThreeNumbers(S, sep, parts))
        return 0;
    int month = MonthFirst ? parts[0] : parts[1];
    int day = MonthFirst ? parts[1] : parts[0];
    int year = parts[2];
    // Two-digit years pivot at 26; a full year stands as written.
    if (year >= 0 && year < 26)
        year += 2000;
    else if (year >= 26 && year < 100)
        year += 1900;
    // Checked before the casts to Word, where 65537 would wrap round to 1. Days that a month
    // lacks, such as 30 February, are left to TryEncodeDate.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    TDateTime date;
    return TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day), date)
               ? date
               : 0;
}

}  // namespace

bool CheckNum(char C)
{
    return IsDigit(C);
}

bool CheckSignedNum(char C)
{
    return IsDigit(C) || C == '-';
}

// One pass rules out the kinds that each character cannot belong to, and the narrowest kind left
// wins. In "1.5E-3" the point rules out an integer and the E a float, which leaves scientific.
TAutoType IsType(const std::string& S)
{
    if (S.empty())
        return atString;
    const char thousand = FormatSettings().ThousandSeparator;
    const char decimal = FormatSettings().DecimalSeparator;
    const int n = static_cast<int>(S.size());
    bool isInt = true, isFloat = true, isSci = true, expSeen = false, digitSeen = false;
    // Positions count from 1, so the start value -1 makes a separator at position 1 fail the
    // distance test (1 + 1 = 2) and one at position 2 pass, as in "1,234".
    int lastThousand = -1, decimals = 0, minuses = 0;
    for (int i = 1; i <= n; ++i) {
        const char ch = S[i - 1];
        const bool digit = IsDigit(ch);
        digitSeen |= digit;
        if (!digit && ch != '-')
            isInt = false;
        if (ch == 'e' || ch == 'E') {
            if (expSeen || i == 1)
                isSci = false;
            expSeen = true;
        }
        if (i == n && (ch == 'e' || ch == 'E' || ch == '+' || ch == '-'))
            isSci = false;
        // A minus after the start can only belong to an exponent.
        if (ch == '-' && i > 1)
            isInt = isFloat = false;
        if (!digit && ch != '-' && ch != thousand && ch != decimal)
            isFloat = false;
        // A decimal mantissa ("1.5E-3") is scientific too.
        if ((!digit && ch != 'E' && ch != 'e' && ch != '+' && ch != '-' && ch != decimal) || ch == thousand)
            isSci = false;
        if (ch == thousand) {
            if (i - lastThousand < 3)
                isFloat = false;
            lastThousand = i;
        }
        decimals += ch == decimal;
        minuses += ch == '-';
    }
    // "-" or "." alone is no number.
    if (!digitSeen)
        return atString;
    TAutoType result = atString;
    if (isInt)
        result = atNumeric;
    else if (isFloat && !expSeen)
        result = atFloat;
    else if (isSci && expSeen) {
        result = atScientific;
        if (minuses == 2)
            minuses = 1;  // a signed mantissa with a negative exponent
    }
    // Repeated decimal separators are only counted in the loop, so "1.2.3" is still a float until
    // this test.
    if (minuses >= 2 || decimals >= 2)
        return atString;
    return result;
}

// Rewrites a number in the locale's form with a plain "." and no grouping. Brackets mean negative:
// "(1,234.50)" with English separators becomes "-1234.50".
std::string RemoveSeps(const std::string& S)
{
    const char thousand = FormatSettings().ThousandSeparator;
    const char decimal = FormatSettings().DecimalSeparator;
    std::string s = Trim(S);
    bool negative = s.size() >= 2 && s.front() == '(' && s.back() == ')';
    std::size_t start = 0;
    // Skips leading signs and symbols, remembering a minus, but always leaves one character.
    while (s.size() - start >= 2) {
        const char ch = s[start];
        if (IsDigit(ch) || ch == 'E' || ch == 'e' || ch == thousand || ch == decimal)
            break;
        negative |= ch == '-';
        ++start;
    }
    std::string out;
    for (std::size_t i = start; i < s.size(); ++i) {
        const char ch = s[i];
        // Tested before the plain ".", so where the point groups thousands "1.234,5" becomes
        // "1234.5".
        if (ch == thousand)
            continue;
        if (ch == decimal)
            out += '.';
        else if (IsDigit(ch) || ch == '+' || ch == '-' || ch == '.' || ch == 'E' || ch == 'e')
            out += ch;
        else
            break;
    }
    return negative ? "-" + out : out;
}

TDateTime StrToShortdateUS(const std::string& S)
{
    return ShortDate(S, true);
}

TDateTime StrToShortDateEU(const std::string& S)
{
    return ShortDate(S, false);
}

// Tests only the shape: two separators, the first not at the very start. The parts between them
// need not be numbers.
bool IsDateStr(const std::string& S)
{
    const char sep = FormatSettings().DateSeparator;
    std::size_t p = S.find(sep, 1);
    return p != std::string::npos && S.find(sep, p + 1) != std::string::npos;
}

// Steps by the one unit that is not zero. If several are set, or none, Delta is added instead.
TDateTime GetNextDate(TDateTime Date, int Years, int Months, int Days, TDateTime Delta)
{
    if (Days != 0 && Years == 0 && Months == 0)
        return Date + Days;
    if (Years != 0 && Months == 0 && Days == 0) {
        // Counted wide: a year step past any calendar must raise, not wrap round.
        const long long months = std::clamp(12LL * Years, -1000000LL, 1000000LL);
        return IncMonth(Date, static_cast<int>(months));
    }
    if (Months != 0 && Years == 0 && Days == 0)
        return IncMonth(Date, Months);
    return Date + Delta;
}

TTextType TextType(const std::string& S, bool Html)
{
    if (S.empty())
        return ttText;
    if (S[0] == '=')
        return ttFormula;
    // Wide text holds two bytes per unit, high byte first, after the marker. A leading "=" is thus
    // at index 3, and index 4 is the high byte of the next unit.
    if (S.compare(0, 2, "|\\") == 0)
        return (S.size() >= 5 && S[3] == '=' && S[4] == '\0') ? ttFormula : ttUnicode;
    if (S.compare(0, 2, "{\\") == 0)
        return ttRTF;
    if (Html && (S.find("</") != std::string::npos || S.find("<B") != std::string::npos ||
                 S.find("<I") != std::string::npos))
        return ttHTML;
    return ttText;
}

bool IsURL(const std::string& S)
{
    return S.find("://") != std::string::npos || S.find("mailto:") != std::string::npos;
}

void StripURLProtocol(std::string& S)
{
    std::size_t p = S.find("://");
    if (p != std::string::npos) {
        S.erase(0, p + 3);
        return;
    }
    p = S.find("mailto:");
    if (p != std::string::npos)
        S.erase(0, p + 7);
}

// A TColor keeps red in its lowest byte, while HTML writes red first: 0x0000FF becomes "FF0000".
// No "#" is added.
std::string HTMLColor(TColor Color)
{
    const auto c = static_cast<std::uint32_t>(Color);
    return IntToHex(c & 0xFF, 2) + IntToHex((c >> 8) & 0xFF, 2) + IntToHex((c >> 16) & 0xFF, 2);
}

// The result may hold zero bytes, as "A" becomes 00 41, so its length must travel with it.
std::string EncodeWideStr(const std::u16string& WS)
{
    std::string s = "|\\";
    s.reserve(2 + 2 * WS.size());
    for (char16_t u : WS) {
        s += static_cast<char>(u >> 8);
        s += static_cast<char>(u & 0xFF);
    }
    return s;
}

std::u16string DecodeWideStr(const std::string& S)
{
    // Text without the marker is taken as UTF-8.
    if (S.compare(0, 2, "|\\") != 0)
        return Utf8ToUtf16(S);
    std::u16string ws;
    // The marker was found, so the size is at least 2 and the subtraction cannot wrap.
    ws.reserve((S.size() - 2) / 2);
    // A trailing odd byte is no unit and is dropped.
    for (std::size_t i = 2; i + 1 < S.size(); i += 2)
        ws += static_cast<char16_t>((static_cast<unsigned char>(S[i]) << 8) | static_cast<unsigned char>(S[i + 1]));
    return ws;
}

// Positions count from 1 in UTF-16 units, which leaves 0 to mean "not found" or an empty argument.
int StrPosWide(const std::u16string& Sub, const std::u16string& S)
{
    if (Sub.empty() || S.empty())
        return 0;
    std::size_t p = S.find(Sub);
    return p == std::u16string::npos ? 0 : static_cast<int>(p) + 1;
}
