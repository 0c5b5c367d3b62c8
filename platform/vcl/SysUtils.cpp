/*
 * Converts integers, floats and booleans to and from text, rounds floats to integers, and trims,
 * folds, compares, quotes and cuts UTF-8 strings. Number reading rests on two parsers that report
 * failure by returning false, ParseInteger and the long double TryStrToFloat; the throwing and
 * defaulting variants are wrappers around them. Case-insensitive work goes through folds that keep
 * the byte length, which the size checks and StringReplace depend on. The state shared between
 * calls is the object behind FormatSettings, whose decimal separator steers float reading.
 */
#include "SysUtils.h"
#include "SysUtils_Internal.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

using namespace sysutils_detail;

void Abort()
{
    throw EAbort("Operation aborted");
}

TFormatSettings& FormatSettings()
{
    // Built on the first call and shared from then on. Callers get a mutable reference, so a
    // changed DecimalSeparator affects later TryStrToFloat and StrToBool calls.
    static TFormatSettings settings;
    return settings;
}

namespace sysutils_detail {

std::size_t Utf8Length(const std::string& S)
{
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx; counting the other bytes counts each character
    // once, at its lead byte.
    for (unsigned char c : S)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// Gives the byte length of the first Count characters, or the whole size if there are fewer. For
// "aあb" and Count 2 the result is 4: one byte for "a" and three for "あ".
std::size_t Utf8Prefix(const std::string& S, std::size_t Count)
{
    std::size_t i = 0;
    for (std::size_t chars = 0; i < S.size(); ++i) {
        if ((static_cast<unsigned char>(S[i]) & 0xC0) != 0x80) {
            // Stops at the lead byte of the next character, not right after counting the last one,
            // so the continuation bytes of the last character stay in the prefix.
            if (chars == Count)
                break;
            ++chars;
        }
    }
    return i;
}

// Expects bare digits: a sign or decimal point would be counted as a digit and shift the groups.
std::string GroupThousands(const std::string& Digits, char Separator)
{
    std::string out;
    out.reserve(Digits.size() + Digits.size() / 3);
    for (std::size_t i = 0; i < Digits.size(); ++i) {
        // The test looks at how many digits remain, so groups form from the right: "1234567" gets
        // separators before indexes 1 and 4, giving "1,234,567".
        if (i > 0 && (Digits.size() - i) % 3 == 0)
            out += Separator;
        out += Digits[i];
    }
    return out;
}

}  // namespace sysutils_detail

// ---- Integers -------------------------------------------------------------------

std::string IntToStr(Int64 Value)
{
    return std::to_string(Value);
}

std::string IntToHex(Int64 Value, int Digits)
{
    static const char hex[] = "0123456789ABCDEF";
    char buf[16];
    int n = 0;
    // Unsigned, so that the right shift brings in zeros and the loop ends for negative values too;
    // -1 gives sixteen F digits.
    auto v = static_cast<std::uint64_t>(Value);
    // Fills the buffer from its right end; testing after the first pass makes zero yield one
    // digit.
    do {
        buf[15 - n++] = hex[v & 15];
        v >>= 4;
    } while (v != 0);
    // Digits is a minimum width, capped at the buffer size: 255 with Digits 4 gives "00FF", with
    // Digits 1 still "FF".
    const int digits = Digits > 16 ? 16 : Digits;
    while (n < digits)
        buf[15 - n++] = '0';
    return std::string(buf + 16 - n, buf + 16);
}

namespace {

// The class library's integer reading: leading blanks, sign, then decimal digits
// or hex after "$" / "0x". Hex may use the whole unsigned range of Bits.
bool ParseInteger(const std::string& S, int Bits, Int64& Value)
{
    std::size_t i = 0;
    while (i < S.size() && S[i] == ' ')
        ++i;
    bool negative = false;
    if (i < S.size() && (S[i] == '+' || S[i] == '-'))
        negative = S[i++] == '-';
    bool hexadecimal = false;
    if (i < S.size() && S[i] == '$') {
        hexadecimal = true;
        ++i;
    } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
        hexadecimal = true;
        i += 2;
    }
    // Catches empty or blank text as well as a lone sign, "$" or "0x", none of which has a digit.
    if (i == S.size())
        return false;
    // Decimal text may reach one further on the negative side: with 32 bits, "-2147483648" is read
    // and "2147483648" is refused.
    const std::uint64_t signedMax = Bits == 32 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull;
    const std::uint64_t limit = hexadecimal ? (Bits == 32 ? 0xFFFFFFFFull : ~0ull)
                                            : signedMax + (negative ? 1 : 0);
    std::uint64_t v = 0;
    for (; i < S.size(); ++i) {
        const char c = S[i];
        unsigned d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hexadecimal && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hexadecimal && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        const unsigned base = hexadecimal ? 16 : 10;
        // Tests before multiplying, so v itself can't wrap. With limit 2147483647 and d = 8 the
        // bound is 214748363, so a v of 214748364 is refused.
        if (v > (limit - d) / base)
            return false;
        v = v * base + d;
    }
    // Spreads bit 31 over the upper half, so "$FFFFFFFF" becomes -1 and not 4294967295.
    if (hexadecimal && Bits == 32)
        v = static_cast<std::uint64_t>(static_cast<Int64>(static_cast<std::int32_t>(v)));
    // Negates while still unsigned, because the lowest Int64 has no positive counterpart to
    // negate. Value is written only here, so a failed read leaves it alone.
    Value = negative ? static_cast<Int64>(0 - v) : static_cast<Int64>(v);
    return true;
}

// Being noreturn, it lets the callers return v after the check without a path on which v is unset.
[[noreturn]] void RaiseNotInteger(const std::string& S)
{
    throw EConvertError("'" + S + "' is not a valid integer value");
}

}  // namespace

bool TryStrToInt(const std::string& S, int& Value)
{
    Int64 v;
    if (!ParseInteger(S, 32, v))
        return false;
    Value = static_cast<int>(v);
    return true;
}

int StrToInt(const std::string& S)
{
    int v;
    if (!TryStrToInt(S, v))
        RaiseNotInteger(S);
    return v;
}

int StrToIntDef(const std::string& S, int Default)
{
    int v;
    return TryStrToInt(S, v) ? v : Default;
}

bool TryStrToInt64(const std::string& S, Int64& Value)
{
    return ParseInteger(S, 64, Value);
}

Int64 StrToInt64(const std::string& S)
{
    Int64 v;
    if (!TryStrToInt64(S, v))
        RaiseNotInteger(S);
    return v;
}

Int64 StrToInt64Def(const std::string& S, Int64 Default)
{
    Int64 v;
    return TryStrToInt64(S, v) ? v : Default;
}

bool StrToBool(const std::string& S)
{
    if (SameText(S, "True"))
        return true;
    if (SameText(S, "False"))
        return false;
    // Picks the long double overload. Any nonzero number counts as true, so both forms written by
    // BoolToStr, "True"/"False" and "-1"/"0", read back correctly.
    long double v;
    if (TryStrToFloat(S, v))
        return v != 0;
    throw EConvertError("'" + S + "' is not a valid boolean value");
}

std::string BoolToStr(bool B, bool UseBoolStrs)
{
    if (UseBoolStrs)
        return B ? "True" : "False";
    return B ? "-1" : "0";
}

// ---- Floating point text ---------------------------------------------------------

bool TryStrToFloat(const std::string& S, long double& Value)
{
    // Normalise to "[-]digits[.digits][e[-]digits]" and let from_chars, which
    // ignores the C library's locale, do the correctly rounded conversion.
    const char decimal = FormatSettings().DecimalSeparator;
    // Only spaces are skipped at the two ends; a tab makes the text invalid.
    std::size_t i = 0, end = S.size();
    while (i < end && S[i] == ' ')
        ++i;
    while (end > i && S[end - 1] == ' ')
        --end;
    std::string text;
    if (i < end && (S[i] == '+' || S[i] == '-')) {
        if (S[i] == '-')
            text += '-';
        // A plus sign is dropped because from_chars does not accept one in front of the number.
        ++i;
    }
    bool digits = false, point = false;
    int exponentSign = 0;
    for (; i < end; ++i) {
        const char c = S[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            text += c;
        } else if (c == decimal && !point) {
            // from_chars expects a point whatever the locale separator is. A second separator ends
            // the loop and fails the check for leftover text below.
            point = true;
            text += '.';
        } else {
            break;
        }
    }
    if (!digits)
        return false;
    if (i < end && (S[i] == 'e' || S[i] == 'E')) {
        text += 'e';
        ++i;
        exponentSign = 1;
        if (i < end && (S[i] == '+' || S[i] == '-')) {
            if (S[i] == '-') {
                text += '-';
                exponentSign = -1;
            }
            ++i;
        }
        const std::size_t first = i;
        while (i < end && S[i] >= '0' && S[i] <= '9')
            text += S[i++];
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
        if (i == first)
            return false;
    }
    // Anything left over makes the text invalid: under the default settings "1,000" stops at the
    // comma.
    if (i != end)
        return false;
    long double v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ptr != text.data() + text.size())
        return false;
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold reads as zero; too large is not a number.
        if (exponentSign >= 0)
            return false;
        v = text[0] == '-' ? -0.0L : 0.0L;
    } else if (ec != std::errc()) {
        return false;
    }
    Value = v;
    return true;
}

bool TryStrToFloat(const std::string& S, double& Value)
{
    long double v;
    // The long double may exceed what a double holds; it is refused here, before a cast whose
    // result would be undefined.
    if (!TryStrToFloat(S, v) || std::fabs(v) > std::numeric_limits<double>::max())
        return false;
    Value = static_cast<double>(v);
    return true;
}

double StrToFloat(const std::string& S)
{
    double v;
    if (!TryStrToFloat(S, v))
        throw EConvertError("'" + S + "' is not a valid floating point value");
    return v;
}

double StrToFloatDef(const std::string& S, double Default)
{
    double v;
    return TryStrToFloat(S, v) ? v : Default;
}

// ---- Rounding --------------------------------------------------------------------

Int64 Round64(long double X)
{
    // nearbyint rounds half to even in the default rounding mode.
    const long double r = std::nearbyint(X);
    // Written as a negated range test so that NaN, which fails every comparison, also raises. The
    // upper bound is exclusive because 2^63 is one more than the largest Int64.
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L))
        throw EInvalidOp("Invalid floating point operation");
    return static_cast<Int64>(r);
}

int Round(long double X)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range is checked on the
    // rounded Int64, before narrowing to int.
    const Int64 r = Round64(X);
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        throw EIntOverflow("Integer overflow");
    return static_cast<int>(r);
}

Int64 Trunc(long double X)
{
    // Cuts toward zero, so -2.7 gives -2; the range test works as in Round64.
    const long double r = std::trunc(X);
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L))
        throw EInvalidOp("Invalid floating point operation");
    return static_cast<Int64>(r);
}

long double Frac(long double X)
{
    // The fraction keeps the sign of X: -2.75 gives -0.75, and adding Int(X) restores X.
    return X - std::trunc(X);
}

long double Int(long double X)
{
    return std::trunc(X);
}

// ---- Text ------------------------------------------------------------------------

std::string TrimLeft(const std::string& S)
{
    std::size_t i = 0;
    // The unsigned cast matters: where char is signed, UTF-8 bytes from 0x80 up would be negative
    // and be trimmed as blanks.
    while (i < S.size() && static_cast<unsigned char>(S[i]) <= ' ')
        ++i;
    // For all-blank text i equals the size, which substr accepts, returning an empty string.
    return S.substr(i);
}

std::string TrimRight(const std::string& S)
{
    std::size_t n = S.size();
    while (n > 0 && static_cast<unsigned char>(S[n - 1]) <= ' ')
        --n;
    return S.substr(0, n);
}

std::string Trim(const std::string& S)
{
    return TrimLeft(TrimRight(S));
}

std::string UpperCase(const std::string& S)
{
    std::string out = S;
    // Bytes of multi-byte characters are all 0x80 or above, so they pass through unchanged.
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string LowerCase(const std::string& S)
{
    std::string out = S;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

namespace {

// Full-width Latin letters are EF BC A1..BA (Ａ-Ｚ) and EF BD 81..9A (ａ-ｚ);
// folding keeps the byte length, so positions stay valid.
std::string AnsiFold(const std::string& S, bool Upper)
{
    // ASCII letters are folded first; the loop then handles only the full-width ones.
    std::string out = Upper ? UpperCase(S) : LowerCase(S);
    for (std::size_t i = 0; i + 2 < out.size(); ++i) {
        auto b0 = static_cast<unsigned char>(out[i]);
        if (b0 != 0xEF)
            continue;
        auto b1 = static_cast<unsigned char>(out[i + 1]);
        auto b2 = static_cast<unsigned char>(out[i + 2]);
        if (Upper && b1 == 0xBD && b2 >= 0x81 && b2 <= 0x9A) {
            // Second and third byte change together: EF BD 81 becomes EF BC A1.
            out[i + 1] = static_cast<char>(0xBC);
            out[i + 2] = static_cast<char>(b2 + 0x20);
        } else if (!Upper && b1 == 0xBC && b2 >= 0xA1 && b2 <= 0xBA) {
            out[i + 1] = static_cast<char>(0xBD);
            out[i + 2] = static_cast<char>(b2 - 0x20);
        }
        // A lead byte of EF starts a three-byte character, so the two bytes after it are skipped
        // whether or not it was folded.
        i += 2;
    }
    return out;
}

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

}  // namespace

std::string AnsiUpperCase(const std::string& S)
{
    return AnsiFold(S, true);
}

std::string AnsiLowerCase(const std::string& S)
{
    return AnsiFold(S, false);
}

int CompareStr(const std::string& S1, const std::string& S2)
{
    // std::string compares chars as unsigned bytes, which puts UTF-8 in code point order; Sign
    // reduces the result to -1, 0 or 1.
    return Sign(S1.compare(S2));
}

int CompareText(const std::string& S1, const std::string& S2)
{
    return Sign(UpperCase(S1).compare(UpperCase(S2)));
}

int AnsiCompareStr(const std::string& S1, const std::string& S2)
{
    return CompareStr(S1, S2);
}

int AnsiCompareText(const std::string& S1, const std::string& S2)
{
    return Sign(AnsiUpperCase(S1).compare(AnsiUpperCase(S2)));
}

bool SameText(const std::string& S1, const std::string& S2)
{
    // Folding never changes the length, so texts of different size can't match and need no folded
    // copies.
    return S1.size() == S2.size() && CompareText(S1, S2) == 0;
}

bool AnsiSameText(const std::string& S1, const std::string& S2)
{
    return S1.size() == S2.size() && AnsiCompareText(S1, S2) == 0;
}

std::string StringOfChar(char C, int Count)
{
    return Count > 0 ? std::string(static_cast<std::size_t>(Count), C) : std::string();
}

std::string AnsiQuotedStr(const std::string& S, char Quote)
{
    std::string out(1, Quote);
    for (char c : S) {
        out += c;
        // A quote inside the text is doubled, so that AnsiDequotedStr can tell it from the closing
        // one: it's becomes 'it''s'.
        if (c == Quote)
            out += Quote;
    }
    out += Quote;
    return out;
}

std::string QuotedStr(const std::string& S)
{
    return AnsiQuotedStr(S, '\'');
}

std::string AnsiDequotedStr(const std::string& S, char Quote)
{
    // Text that does not begin with the quote comes back as it is.
    if (S.empty() || S[0] != Quote)
        return S;
    std::string out;
    for (std::size_t i = 1; i < S.size(); ++i) {
        if (S[i] != Quote) {
            out += S[i];
        } else if (i + 1 < S.size() && S[i + 1] == Quote) {
            out += Quote;
            ++i;
        } else {
            // A single quote closes the string; whatever follows it is dropped.
            return out;
        }
    }
    return S;  // no closing quote: not a quoted string
}

std::string StringReplace(const std::string& S, const std::string& OldPattern,
                          const std::string& NewPattern, bool ReplaceAll, bool IgnoreCase)
{
    // An empty pattern would be found at every position without moving from forward, and the loop
    // would not end.
    if (OldPattern.empty())
        return S;
    // The search runs on the folded copy while the output is taken from S; offsets agree because
    // folding keeps the byte length.
    const std::string haystack = IgnoreCase ? AnsiUpperCase(S) : S;
    const std::string needle = IgnoreCase ? AnsiUpperCase(OldPattern) : OldPattern;
    std::string out;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = haystack.find(needle, from);
        if (at == std::string::npos)
            break;
        out.append(S, from, at - from);
        out += NewPattern;
        // Continues behind the match in the source text, so inserted text is never searched again:
        // replacing "a" by "aa" ends normally.
        from = at + needle.size();
        if (!ReplaceAll)
            break;
    }
    out.append(S, from, std::string::npos);
    return out;
}

std::string AdjustLineBreaks(const std::string& S)
{
    std::string out;
    out.reserve(S.size() + S.size() / 8);
    for (std::size_t i = 0; i < S.size(); ++i) {
        const char c = S[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        out += "\r\n";
        // The other half of a two-character break belongs to the same break.
        const char pair = c == '\r' ? '\n' : '\r';
        // Only the opposite character is swallowed, so "\n\n" stays two breaks, and "\r\r\n" is a
        // lone CR followed by a CR LF pair.
        if (i + 1 < S.size() && S[i + 1] == pair)
            ++i;
    }
    return out;
}

int Pos(const std::string& SubStr, const std::string& S)
{
    if (SubStr.empty())
        return 0;
    const std::size_t at = S.find(SubStr);
    // The zero-based find result moves up by one, leaving 0 free for "absent". Bytes are counted:
    // "b" in "aあb" is at 5.
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string Copy(const std::string& S, int Index, int Count)
{
    // Raising Index does not shorten Count: Copy("abc", -1, 2) gives "ab".
    if (Index < 1)
        Index = 1;
    // Tested before substr, which throws when the start lies beyond the end. A Count running past
    // the end needs no test, as substr clips it.
    if (Count <= 0 || static_cast<std::size_t>(Index) > S.size())
        return std::string();
    return S.substr(static_cast<std::size_t>(Index) - 1, static_cast<std::size_t>(Count));
}
