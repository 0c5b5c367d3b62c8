// Routines the steps share: prices left out of the quotation total, full-width
// to half-width text, and rounding of numbers given as decimal text.
#include "Main.h"

#include "LeadingNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>

// The number at the start of Text as the C library's atof reads it, but with
// the point as decimal separator whatever the process locale: blanks skipped,
// then the longest "[sign]digits[.digits][e[sign]digits]"; nothing gives 0.
double LeadingNumber(const std::string& Text)
{
    std::size_t i = 0;
    const std::size_t n = Text.size();
    auto isDigit = [&](std::size_t k) { return k < n && Text[k] >= '0' && Text[k] <= '9'; };
    while (i < n && (Text[i] == ' ' || (Text[i] >= '\t' && Text[i] <= '\r')))
        ++i;
    const std::size_t start = i;
    if (i < n && (Text[i] == '+' || Text[i] == '-'))
        ++i;
    const std::size_t mantissa = i;
    while (isDigit(i))
        ++i;
    bool digits = i > mantissa;
    if (i < n && Text[i] == '.') {
        const std::size_t fraction = ++i;
        while (isDigit(i))
            ++i;
        digits = digits || i > fraction;
    }
    if (!digits)
        return 0;
    if (i < n && (Text[i] == 'e' || Text[i] == 'E')) {
        std::size_t k = i + 1;
        if (k < n && (Text[k] == '+' || Text[k] == '-'))
            ++k;
        if (isDigit(k)) {
            while (isDigit(k))
                ++k;
            i = k;
        }
    }
    // from_chars takes no leading '+'.
    const std::size_t from = Text[start] == '+' ? start + 1 : start;
    double value = 0;
    const auto result = std::from_chars(Text.data() + from, Text.data() + i, value);
    if (result.ec == std::errc::result_out_of_range)
        return Text[start] == '-' ? -HUGE_VAL : HUGE_VAL;
    return value;
}

namespace {

long double PowerOfTen(int Exponent)
{
    return std::pow(10.0L, static_cast<long double>(Exponent));
}

// A in fixed-point notation with 15 significant digits and no trailing zeros:
// the general float text without its switch to an exponent.
std::string FixedText15(long double A)
{
    if (A == 0)
        return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14Le", A);  // "d.dddddddddddddde±x"
    const std::string s = buf;
    const std::size_t e = s.find('e');
    const bool negative = s[0] == '-';
    std::string digits;
    for (std::size_t k = negative ? 1 : 0; k < e; ++k)
        if (s[k] != '.')
            digits += s[k];
    const int exponent = std::atoi(s.c_str() + e + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out;
    const int count = static_cast<int>(digits.size());
    if (exponent >= count - 1) {
        out = digits + std::string(static_cast<std::size_t>(exponent - (count - 1)), '0');
    } else if (exponent >= 0) {
        out = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
              digits.substr(static_cast<std::size_t>(exponent) + 1);
    } else {
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return negative ? "-" + out : out;
}

// Decodes one UTF-8 character at Text[I]; Length 0 for a byte that starts none.
char32_t DecodeUtf8(const std::string& Text, std::size_t I, std::size_t& Length)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(Text[k]); };
    const unsigned char b = byte(I);
    Length = 0;
    if (b < 0x80) {
        Length = 1;
        return b;
    }
    std::size_t len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || I + len > Text.size())
        return 0;
    char32_t c = b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        if ((byte(I + k) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(I + k) & 0x3F);
    }
    Length = len;
    return c;
}

}  // namespace

void TForm1::KeepExcludedItemsAtEntry(int Step)
{
    std::vector<std::string>& kept = FExcludedAtEntry.at(Step);
    kept.clear();
    for (int i = 0; i < FPriceExcludedItems.Count(); ++i)
        kept.push_back(FPriceExcludedItems.Strings(i));
}

void TForm1::ExcludedItemsAsAtEntry(int Step)
{
    FPriceExcludedItems.Clear();
    for (const std::string& item : FExcludedAtEntry.at(Step))
        FPriceExcludedItems.Add(item);
    FHasPriceExcluded = FPriceExcludedItems.Count() > 0;
}

void TForm1::NoteExcludedPriceItem(int kind, const std::string& name)
{
    TRezUzevirOraz* master;
    int keyCol, flagCol;
    if (kind == 1) {
        master = RezUzevirOraz15;
        keyCol = 2;
        flagCol = 24;
    } else if (kind == 2) {
        master = RezUzevirOraz18;
        keyCol = 3;
        flagCol = 12;
    } else {
        return;
    }
    if (keyCol >= master->ColCount())
        return;
    const int row = master->Cols(keyCol)->IndexOf(name);
    if (row < 0 || flagCol >= master->ColCount() || master->Cells(flagCol, row) != "○")
        return;
    FHasPriceExcluded = true;
    const std::string listed = master->Cells(keyCol, row);
    if (FPriceExcludedItems.IndexOf(listed) < 0)
        FPriceExcludedItems.Add(listed);
}

bool TForm1::IsUsableRate(double Rate)
{
    return std::isfinite(Rate) && Rate >= 0 && Rate <= MaxAirChangeRate;
}

std::string TForm1::TypedValue(const std::string& text)
{
    return Trim(ToHalfWidth(text));
}

std::string TForm1::ToHalfWidth(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length;
        const char32_t c = DecodeUtf8(text, i, length);
        if (length == 0) {  // not UTF-8: the byte stays as it is
            out += text[i++];
            continue;
        }
        if (c >= 0xFF01 && c <= 0xFF5E)
            out += static_cast<char>(c - 0xFF01 + 0x21);
        else if (c == 0x3000)
            out += ' ';
        else
            out.append(text, i, length);
        i += length;
    }
    return out;
}

std::string TForm1::RoundNumberText(const std::string& text, int plain, int digits, int scale, char mode)
{
    if (text.empty())
        return "";
    // Callers keep a few decimals; the bounds only keep the arithmetic defined.
    digits = std::clamp(digits, 0, 1000);
    long double x = LeadingNumber(text);
    if (x != 0)
        x *= PowerOfTen(scale);
    const bool negative = x < 0;
    x = std::fabs(x);

    // t and base in 64 bits; at this size a long double holds whole numbers
    // only, so there is nothing left to round.
    constexpr long double kLimit = 9.0e17L;
    const long double b = x * PowerOfTen(digits);
    long double value;
    if (!(b < kLimit)) {
        value = x;
    } else {
        std::int64_t t = static_cast<std::int64_t>(b);
        if (static_cast<long double>(t) < b)
            t = static_cast<std::int64_t>(b + 0.00000000001L);
        const std::int64_t base = t * 10;

        // The first dropped decimal with everything after it, taken from the
        // text of a: this is where 2.345 (held as 2.34499...) shows its 5.
        const std::string a = FixedText15(x * PowerOfTen(digits + 1));
        const std::size_t point = a.find('.');
        std::string part;
        if (point == std::string::npos)
            part = a.substr(a.size() - 1);
        else if (point == 0)
            part = a;
        else
            part = a.substr(point - 1);
        const double d = LeadingNumber(part);

        std::int64_t v = base;
        if (mode == 'C') {
            v = base;
        } else if (mode == 'N') {
            if (d >= 5)
                v = base + 10;
        } else if (d > 5 || (d == 5 && t % 2 != 0)) {
            v = base + 10;
        }
        value = static_cast<long double>(v) / PowerOfTen(digits + 1);
    }
    // A value rounded to zero shows no minus sign.
    if (negative && value != 0)
        value = -value;

    char buf[512];
    const int len = std::snprintf(buf, sizeof buf, "%.*Lf", digits, value);
    std::string result;
    if (len >= 0 && static_cast<std::size_t>(len) < sizeof buf) {
        result.assign(buf, static_cast<std::size_t>(len));
    } else if (len >= 0) {
        result.resize(static_cast<std::size_t>(len) + 1);
        std::snprintf(result.data(), result.size(), "%.*Lf", digits, value);
        result.resize(static_cast<std::size_t>(len));
    }
    return plain != 0 ? result : FormatRoundedText(result);
}

std::string TForm1::FormatRoundedText(const std::string& text)
{
    if (text.empty())
        return "";
    const double v = LeadingNumber(text);
    const std::size_t point = text.find('.');
    std::string result = text;
    if (v == 0)
        result = "0";
    else if (v > 0 && v < 1 && point != std::string::npos)
        result = text.substr(point);
    else if (v < 0 && v > -1 && point != std::string::npos)
        result = "-" + text.substr(point);
    return Trim(result);
}
