// Floating point to text: FloatToStr, FloatToStrF and FormatFloat pictures.
#include "SysUtils.h"
#include "SysUtils_Internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace sysutils_detail;

namespace sysutils_detail {

// Prints the value to 18 digits, then rounds that decimal string by hand. For 1234.567 with
// Precision 15 and Decimals 2, the digits start 1234567, Exponent is 4 and min(15, 4 + 2) keeps
// six; the next digit, 7, rounds them up to 123457. The result may be shorter than asked, because
// trailing zeros are dropped, so callers pad it.
TFloatRec FloatToDecimal(long double Value, int Precision, int Decimals)
{
    TFloatRec rec;
    if (std::isnan(Value)) {
        rec.Special = "NAN";
        return rec;
    }
    // Read before the infinity test, so that minus infinity keeps its sign.
    rec.Negative = std::signbit(Value);
    if (std::isinf(Value)) {
        rec.Special = "INF";
        return rec;
    }
    if (Value == 0) {
        // signbit is also true for -0.0; clearing the flag keeps zero from showing as "-0".
        rec.Negative = false;
        return rec;
    }
    // 18 significant digits: what the extended type holds. Only the digits and
    // the exponent are read, so a decimal comma of the C locale cannot matter.
    char buf[64];
    // The sign is already in rec.Negative, so fabs keeps it out of the text. One digit before the
    // point and 17 after it make the 18.
    std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(Value));
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    const int exponent10 = *p == 'e' ? std::atoi(p + 1) : 0;
    // printf writes d.ddd while the record means 0.ddd, so the exponent goes up by one: 1234.567
    // prints as 1.234...e+03 and gets Exponent 4.
    rec.Exponent = exponent10 + 1;

    Precision = std::clamp(Precision, 1, 18);
    // Exponent + Decimals counts the digits from the first one to the last allowed decimal place.
    // It can be 0 and still matter: 0.05 with one decimal has Exponent -1 and keeps no digit, but
    // its 5 rounds up to 0.1.
    const long long wanted = std::min<long long>(Precision, static_cast<long long>(rec.Exponent) + Decimals);
    // Here the first digit lies beyond the place that decides rounding, so the value is zero:
    // 0.005 with one decimal gives -2 + 1 = -1. A fresh record also drops the sign.
    if (wanted < 0) {
        rec = TFloatRec();
        return rec;
    }
    const auto keep = static_cast<std::size_t>(wanted);
    // With all 18 digits kept there is no next digit to round by.
    if (keep < digits.size()) {
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            std::size_t i = keep;
            // Carries through nines. 9.99 kept to two digits becomes "00" with i at 0, so a 1 goes
            // in front and Exponent rises from 1 to 2, which reads as 10.
            while (i > 0 && digits[i - 1] == '9')
                digits[--i] = '0';
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                ++rec.Exponent;
            } else {
                ++digits[i - 1];
            }
        }
    }
    // Keeps the record's rule that Digits has no trailing zeros; GeneralText relies on it to print
    // no needless decimals.
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    // Happens when no digit was kept and nothing was rounded up, as for 0.04 with one decimal.
    // Sign and exponent must go too, since empty Digits stands for plain zero.
    if (digits.empty()) {
        rec = TFloatRec();
        return rec;
    }
    rec.Digits = digits;
    return rec;
}

}  // namespace sysutils_detail

namespace {

std::string SpecialText(const TFloatRec& rec)
{
    return rec.Negative && rec.Special == "INF" ? "-INF" : rec.Special;
}

// MinDigits pads with zeros and never cuts. PlusSign matters for zero and positive exponents
// alone: 5 with MinDigits 3 gives "E+005" or "E005", while -5 gives "E-005" either way.
std::string ExponentText(int Exponent, int MinDigits, bool PlusSign)
{
    std::string digits = std::to_string(std::abs(Exponent));
    if (static_cast<int>(digits.size()) < MinDigits)
        digits.insert(0, MinDigits - digits.size(), '0');
    std::string out(1, 'E');
    if (Exponent < 0 || PlusSign)
        out += Exponent < 0 ? '-' : '+';
    return out += digits;
}

// Integer part and Decimals fractional digits of rec, padded with zeros.
void FixedParts(const TFloatRec& rec, int Decimals, std::string& IntPart, std::string& FracPart)
{
    // Exponent is the number of digits before the point. At zero or below IntPart stays empty, and
    // callers add a "0" where they want one.
    const int e = rec.Exponent;
    const std::string& d = rec.Digits;
    IntPart.clear();
    FracPart.clear();
    if (e > 0) {
        IntPart = d.substr(0, std::min<std::size_t>(d.size(), e));
        // Puts back zeros that were stripped from the record: Digits "12" with Exponent 4 is 1200.
        if (static_cast<int>(IntPart.size()) < e)
            IntPart.append(e - IntPart.size(), '0');
    }
    for (int i = 0; i < Decimals; ++i) {
        // Positions before the first digit or past the last one read as 0. Digits "5" with
        // Exponent -1 and three decimals visits positions -1, 0 and 1 and gives "050".
        const long long index = static_cast<long long>(e) + i;  // digit position in d
        FracPart += index >= 0 && index < static_cast<long long>(d.size()) ? d[index] : '0';
    }
}

// Uses plain notation unless the number has more integer digits than Precision or more than four
// zeros after the point. 123456 at Precision 3 has Digits "123" and Exponent 6, so it becomes
// 1.23E5; 0.00001234 has Exponent -4 and stays plain.
std::string GeneralText(const TFloatRec& rec, int Precision, int ExpDigits)
{
    // Zero has no digits, so it must leave before d[0] is read below.
    if (rec.Digits.empty())
        return "0";
    std::string out = rec.Negative ? "-" : "";
    const int e = rec.Exponent;
    const std::string& d = rec.Digits;
    if (e > Precision || e < -4) {
        out += d[0];
        if (d.size() > 1) {
            out += FormatSettings().DecimalSeparator;
            out += d.substr(1);
        }
        return out + ExponentText(e - 1, ExpDigits, false);
    }
    if (e <= 0) {
        out += "0";
        out += FormatSettings().DecimalSeparator;
        // A negative Exponent is the count of zeros between the point and the first digit.
        out.append(-e, '0');
        return out + d;
    }
    std::string intPart, fracPart;
    // Asks for just the decimals the record holds: five digits with Exponent 3 leave two. For
    // 1200, stored as "12" with Exponent 4, the difference is negative and max makes it 0.
    FixedParts(rec, std::max<int>(0, static_cast<int>(d.size()) - e), intPart, fracPart);
    out += intPart;
    if (!fracPart.empty()) {
        out += FormatSettings().DecimalSeparator;
        out += fracPart;
    }
    return out;
}

// In a pattern "1" stands for the number, "$" for the currency string, and other characters are
// copied. Number must come without a sign, since the negative patterns bring their own minus or
// parentheses.
std::string CurrencyText(const std::string& Number, bool Negative)
{
    const TFormatSettings& fs = FormatSettings();
    static const char* const positive[] = {"$1", "1$", "$ 1", "1 $"};
    static const char* const negative[] = {"($1)", "-$1", "$-1", "$1-", "(1$)", "-1$",
                                           "1-$", "1$-", "-1 $", "-$ 1", "1 $-", "$ 1-",
                                           "$ -1", "1- $", "($ 1)", "(1 $)"};
    // The remainder maps a setting past the last entry back into the table: 17 picks negative
    // entry 1, "-$1".
    const char* pattern = Negative ? negative[fs.NegCurrFormat % 16] : positive[fs.CurrencyFormat % 4];
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (*p == '$')
            out += fs.CurrencyString;
        else if (*p == '1')
            out += Number;
        else
            out += *p;
    }
    return out;
}

}  // namespace

// Digits has two meanings: the minimum of exponent digits for ffGeneral and ffExponent, the number
// of decimals for the other three. With "," and "." as separators, 1234.5 as ffNumber with Digits
// 2 gives "1,234.50".
std::string FloatToStrF(long double Value, TFloatFormat Format, int Precision, int Digits)
{
    Precision = std::clamp(Precision, 1, 18);
    const TFormatSettings& fs = FormatSettings();
    switch (Format) {
    case ffGeneral: {
        // 9999 switches the decimals limit off: even the smallest extended values, near 1E-4950,
        // leave Exponent + 9999 far above 18, so Precision decides.
        const TFloatRec rec = FloatToDecimal(Value, Precision, 9999);
        if (!rec.Special.empty())
            return SpecialText(rec);
        return GeneralText(rec, Precision, std::clamp(Digits, 0, 4));
    }
    case ffExponent: {
        const TFloatRec rec = FloatToDecimal(Value, Precision, 9999);
        if (!rec.Special.empty())
            return SpecialText(rec);
        std::string digits = rec.Digits.empty() ? "0" : rec.Digits;
        // Puts the stripped zeros back so that Precision digits show: 1.5 at Precision 4 gives
        // "1.500E+0".
        digits.resize(Precision, '0');
        std::string out = rec.Negative ? "-" : "";
        out += digits[0];
        if (Precision > 1) {
            out += fs.DecimalSeparator;
            out += digits.substr(1);
        }
        // Zero's record has Exponent 0, which would print as -1, so its exponent is passed as 0.
        return out + ExponentText(rec.Digits.empty() ? 0 : rec.Exponent - 1, std::clamp(Digits, 0, 4), true);
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        Digits = std::clamp(Digits, 0, 18);
        const TFloatRec rec = FloatToDecimal(Value, Precision, Digits);
        if (!rec.Special.empty())
            return SpecialText(rec);
        // With more integer digits than Precision, the fixed layout would fill up with zeros that
        // were never computed. Such values take the general form, without grouping or currency:
        // 1E20 at Precision 18 stays "1E20".
        if (rec.Exponent > Precision)
            return GeneralText(rec, Precision, 0);
        std::string intPart, fracPart;
        FixedParts(rec, Digits, intPart, fracPart);
        // Values below one have no integer digits, and would otherwise start with the separator.
        if (intPart.empty())
            intPart.push_back('0');
        if (Format != ffFixed)
            intPart = GroupThousands(intPart, fs.ThousandSeparator);
        std::string number = intPart;
        if (!fracPart.empty()) {
            number += fs.DecimalSeparator;
            number += fracPart;
        }
        // Must return before the minus is added, or the currency pattern would mark the number
        // negative a second time.
        if (Format == ffCurrency)
            return CurrencyText(number, rec.Negative);
        if (rec.Negative)
            number.insert(number.begin(), '-');
        return number;
    }
    }
    return std::string();
}

// Fifteen digits hide the binary noise of a double: 0.1 + 0.2 shows as 0.3.
std::string FloatToStr(long double Value)
{
    return FloatToStrF(Value, ffGeneral, 15, 0);
}

// ---- FormatFloat -----------------------------------------------------------------

namespace {

// Splits a picture at ";" outside quotes.
std::vector<std::string> PictureSections(const std::string& Picture)
{
    // Starts with one section, so FormatFloat can use sections[0] even when the picture begins
    // with ";".
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : Picture) {
        // Inside quotes only the same quote character ends the text, so a ";" there does not
        // split. The quotes stay in the section, because Tokenize needs them.
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

// One piece of a picture section. Once the exponent is seen the rest is text.
struct PictureToken {
    enum Kind { Text, Zero, Hash, Point, Comma, Exponent } Kind;
    std::string Value;      // Text: the characters; Exponent: "E" or "e"
    bool Plus = false;      // Exponent: "E+" shows the sign of positive exponents
    int Digits = 0;         // Exponent: minimum exponent digits
};

// Turns a section into placeholders and literal text in picture order: "#,##0.00" gives Hash,
// Comma, Hash, Hash, Zero, Point, Zero, Zero. A second point is literal text.
std::vector<PictureToken> Tokenize(const std::string& Section)
{
    std::vector<PictureToken> tokens;
    // Joins neighbouring literal characters into one Text token.
    auto text = [&](const std::string& t) {
        if (tokens.empty() || tokens.back().Kind != PictureToken::Text)
            tokens.push_back({PictureToken::Text, std::string()});
        tokens.back().Value += t;
    };
    bool point = false, exponent = false;
    for (std::size_t i = 0; i < Section.size(); ++i) {
        const char c = Section[i];
        if (c == '"' || c == '\'') {
            const std::size_t close = Section.find(c, i + 1);
            // Without a closing quote, the rest of the section is text.
            const std::size_t end = close == std::string::npos ? Section.size() : close;
            text(Section.substr(i + 1, end - i - 1));
            i = end;
        } else if (exponent) {
            text(std::string(1, c));
        } else if (c == '0' || c == '#') {
            tokens.push_back({c == '0' ? PictureToken::Zero : PictureToken::Hash, std::string()});
        } else if (c == '.' && !point) {
            point = true;
            tokens.push_back({PictureToken::Point, std::string()});
        } else if (c == ',') {
            tokens.push_back({PictureToken::Comma, std::string()});
        } else if ((c == 'E' || c == 'e') && i + 1 < Section.size() &&
                   (Section[i + 1] == '+' || Section[i + 1] == '-')) {
            // An E counts as an exponent only with a sign behind it; otherwise it is plain text.
            PictureToken token{PictureToken::Exponent, std::string(1, c)};
            token.Plus = Section[i + 1] == '+';
            i += 2;
            while (i < Section.size() && Section[i] == '0') {
                ++token.Digits;
                ++i;
            }
            // The inner loop stops one past the last zero and the for loop adds one more, so
            // stepping back keeps the next character from being skipped.
            --i;
            token.Digits = std::min(token.Digits, 4);
            tokens.push_back(token);
            exponent = true;
        } else {
            text(std::string(1, c));
        }
    }
    return tokens;
}

// Totals for a whole section, needed before output starts because rounding and padding depend on
// them. "#,##0.0#" gives IntPlaceholders 4, IntMinimum 1, DecMinimum 1, DecMaximum 2 and
// Thousands.
struct PictureShape {
    int IntPlaceholders = 0;   // 0 and # before the point
    int IntMinimum = 0;        // placeholders from the first 0 before the point
    int DecMinimum = 0;        // up to the last 0 after the point
    int DecMaximum = 0;        // up to the last 0 or # after the point
    bool Thousands = false;
    bool Scientific = false;
};

PictureShape ReadShape(const std::vector<PictureToken>& Tokens)
{
    PictureShape shape;
    bool point = false;
    int firstZero = -1;
    for (const PictureToken& token : Tokens) {
        switch (token.Kind) {
        case PictureToken::Zero:
        case PictureToken::Hash:
            if (point) {
                ++shape.DecMaximum;
                // Takes the position of the zero, not a count of zeros, so ".#0" requires two
                // decimals.
                if (token.Kind == PictureToken::Zero)
                    shape.DecMinimum = shape.DecMaximum;
            } else {
                if (token.Kind == PictureToken::Zero && firstZero < 0)
                    firstZero = shape.IntPlaceholders;
                ++shape.IntPlaceholders;
            }
            break;
        case PictureToken::Point:
            point = true;
            break;
        case PictureToken::Comma:
            shape.Thousands = true;
            break;
        case PictureToken::Exponent:
            shape.Scientific = true;
            break;
        case PictureToken::Text:
            break;
        }
    }
    // Every placeholder from the first 0 on must show a digit: "#0##" has its first 0 at index 1
    // of 4, so at least three digits appear.
    if (firstZero >= 0)
        shape.IntMinimum = shape.IntPlaceholders - firstZero;
    return shape;
}

// Rounded must already be rounded to this shape; here digits are only laid out. Integer digits are
// matched to their placeholders from the right, decimals from the left.
std::string FormatSection(const std::vector<PictureToken>& Tokens, const TFloatRec& Rounded,
                          const PictureShape& shape, bool ShowMinus)
{
    const TFormatSettings& fs = FormatSettings();
    std::string intDigits, fracDigits;
    int exponent = 0;
    if (shape.Scientific) {
        // Sets how many digits the mantissa has before the point. "00.0E+0" asks for two, so
        // 1234.5, rounded to "123" with Exponent 4, gets exponent 4 - 2 and shows as "12.3E+2".
        const int intCount = std::max(1, shape.IntMinimum);
        if (!Rounded.Digits.empty())
            exponent = Rounded.Exponent - intCount;
        TFloatRec shifted = Rounded;
        shifted.Exponent = Rounded.Digits.empty() ? 0 : intCount;
        FixedParts(shifted, shape.DecMaximum, intDigits, fracDigits);
    } else {
        FixedParts(Rounded, shape.DecMaximum, intDigits, fracDigits);
    }
    // Optional decimals drop their trailing zeros.
    while (static_cast<int>(fracDigits.size()) > shape.DecMinimum && fracDigits.back() == '0')
        fracDigits.pop_back();
    if (static_cast<int>(intDigits.size()) < shape.IntMinimum)
        intDigits.insert(0, shape.IntMinimum - intDigits.size(), '0');
    // A mantissa keeps one integer digit, also for zero: "#.###E-0" shows 0 as "0E0".
    if (shape.Scientific && intDigits.empty() && shape.IntPlaceholders > 0)
        intDigits = "0";

    std::string out = ShowMinus ? "-" : "";
    const int L = static_cast<int>(intDigits.size());
    const int P = shape.IntPlaceholders;
    bool intDone = false;
    auto emitInt = [&](int from, int to) {  // digits [from, to) of intDigits
        for (int i = from; i < to; ++i) {
            out += intDigits[i];
            // Counts the digits still to come, so grouping runs from the right whatever
            // placeholders there are: 1234567 gets separators after the 1 and the 4.
            const int left = L - 1 - i;
            if (shape.Thousands && left > 0 && left % 3 == 0)
                out += fs.ThousandSeparator;
        }
    };
    // Without integer placeholders the integer digits go before the point or exponent.
    auto emitAllInt = [&]() {
        if (P == 0 && !intDone)
            emitInt(0, L);
        intDone = true;
    };
    int intSeen = 0, fracSeen = 0;
    bool point = false;
    for (const PictureToken& token : Tokens) {
        switch (token.Kind) {
        case PictureToken::Text:
            out += token.Value;
            break;
        case PictureToken::Zero:
        case PictureToken::Hash:
            if (!point) {
                // Digits without a placeholder of their own come out at the first one, so none is
                // lost. 1234 in "#0" prints 12 here, then 3 and 4.
                if (intSeen == 0 && L > P)
                    emitInt(0, L - P);
                // Negative while the number is shorter than the picture, and such placeholders
                // print nothing: 5 in "###" gives -2, -1, 0.
                const int index = L - P + intSeen;
                if (index >= 0)
                    emitInt(index, index + 1);
                ++intSeen;
            } else {
                if (fracSeen < static_cast<int>(fracDigits.size()))
                    out += fracDigits[fracSeen];
                ++fracSeen;
            }
            break;
        case PictureToken::Point:
            emitAllInt();
            point = true;
            // No separator when all decimals were optional and dropped: "0.##" shows 3 as "3".
            if (!fracDigits.empty())
                out += fs.DecimalSeparator;
            break;
        case PictureToken::Comma:
            break;  // the separators are placed by the digits
        case PictureToken::Exponent: {
            emitAllInt();
            std::string text = ExponentText(exponent, token.Digits, token.Plus);
            // ExponentText writes a capital E; the picture's own letter replaces it.
            text[0] = token.Value[0];
            out += text;
            break;
        }
        }
    }
    // Reached with digits still unprinted when the section has no integer placeholder, point or
    // exponent; they then follow its text.
    emitAllInt();
    return out;
}

}  // namespace

std::string FormatFloat(const std::string& Picture, long double Value)
{
    if (std::isnan(Value) || std::isinf(Value) || Picture.empty())
        return FloatToStr(Value);
    std::vector<std::string> sections = PictureSections(Picture);
    std::size_t chosen = 0;
    // An empty second or third section is passed over, and the first one serves instead.
    if (Value < 0 && sections.size() > 1 && !sections[1].empty())
        chosen = 1;
    else if (Value == 0 && sections.size() > 2 && !sections[2].empty())
        chosen = 2;
    // An empty positive section, and a fixed picture for a value with more
    // than 18 integer digits, give the general form.
    if (sections[chosen].empty())
        return FloatToStr(Value);
    const std::vector<PictureToken> tokens = Tokenize(sections[chosen]);
    const PictureShape shape = ReadShape(tokens);
    TFloatRec rounded;
    // A mantissa needs its integer digits plus its decimals as significant digits: "0.00E+0"
    // rounds to three. A fixed picture rounds to 15 digits and its own decimals.
    if (shape.Scientific)
        rounded = FloatToDecimal(Value, std::max(1, std::max(1, shape.IntMinimum) + shape.DecMaximum), 9999);
    else
        rounded = FloatToDecimal(Value, 15, shape.DecMaximum);
    if (!shape.Scientific && !rounded.Digits.empty() && rounded.Exponent > 18)
        return FloatToStr(Value);
    // A negative value that rounds to zero shows no sign.
    const bool minus = chosen == 0 && rounded.Negative && !rounded.Digits.empty();
    // The negative section marks the sign in its own way, so minus is set for the first section
    // alone: "0.0;(0.0)" shows -2.5 as "(2.5)".
    return FormatSection(tokens, rounded, shape, minus);
}
