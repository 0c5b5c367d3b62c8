/*
 * Measures the pieces of binary spreadsheet formulas and converts error values and numbers between
 * their stored form and formula text. Token sizes come from a table built at compile time, except
 * for string and attribute tokens, whose own bytes decide. The values of an array constant and the
 * area list of a memory token are measured by separate functions, as the token size leaves them
 * out. Malformed binary data ends in BadToken, so a returned size stays within the data.
 */
#include "XlsFormulaMessages.h"

#include <charconv>
#include <cmath>

#include "SysUtils.h"

// ---- Token sizes ----------------------------------------------------------------

namespace {

[[noreturn]] void BadToken(Integer Id)
{
    throw EExcelException(ErrBadToken, {Id});
}

// Fixed sizes by base id (id byte included); 0 for ids outside the set and
// for the tokens whose size depends on their data (Str, Attr).
constexpr std::array<Byte, 0x40> FixedTokenSizes = [] {
    // Starts as all zeros, so an id without an assignment below keeps 0, which FormulaTokenSize
    // rejects.
    std::array<Byte, 0x40> s{};
    s[ptg::Exp] = s[ptg::Tbl] = 5;
    for (int id = ptg::Add; id <= ptg::MissArg; id++) s[id] = 1;
    s[0x1A] = s[0x1B] = 1;  // outside the set; passed over as one byte
    s[ptg::Err] = s[ptg::Bool] = 2;
    s[ptg::Int] = 3;
    s[ptg::Num] = 9;
    s[ptg::Array] = 8;
    s[ptg::Func] = 3;
    s[ptg::FuncVar] = 4;
    s[ptg::Name] = 5;
    s[ptg::Ref] = s[ptg::RefErr] = s[ptg::RefN] = 5;
    s[ptg::Area] = s[ptg::AreaErr] = s[ptg::AreaN] = 9;
    s[ptg::MemArea] = s[ptg::MemErr] = s[ptg::MemNoMem] = 7;
    s[ptg::MemFunc] = s[ptg::MemAreaN] = s[ptg::MemNoMemN] = 3;
    s[ptg::NameX] = s[ptg::Ref3d] = s[ptg::RefErr3d] = 7;
    s[ptg::Area3d] = s[ptg::AreaErr3d] = 11;
    return s;
}();

}  // namespace

Integer FormulaTokenSize(std::span<const Byte> Data, Integer Pos, Integer End)
{
    // End is exclusive and is cut to the buffer, so a caller's too large End cannot cause a read
    // past the data.
    const Integer limit = std::min<Integer>(End, static_cast<Integer>(Data.size()));
    if (Pos < 0 || Pos >= limit) BadToken(0);
    const Byte id = Data[Pos];
    const Byte base = BaseTokenId(id);
    Integer size = 0;
    if (base == ptg::Str) {
        if (Pos + 3 > limit) BadToken(id);
        // The length byte counts characters, and bit 0 of the flag byte makes them two bytes wide:
        // 3 wide characters give 3 + 3 * 2 = 9.
        size = 3 + Data[Pos + 1] * ((Data[Pos + 2] & 1) ? 2 : 1);
    } else if (base == ptg::Attr) {
        if (Pos + 4 > limit) BadToken(id);
        size = 4;
        // The jump table holds one word more than its count: a count of 2 gives 4 + 2 * 3 = 10
        // bytes.
        if (Data[Pos + 1] & ptg::AttrChoose) size += 2 * (GetWord(Data, Pos + 2) + 1);
    } else if (base < FixedTokenSizes.size()) {
        size = FixedTokenSizes[base];
    }
    if (size == 0 || Pos + size > limit) BadToken(id);
    return size;
}

Integer ArrayConstantSize(std::span<const Byte> Data, Integer Pos, Byte TokenId)
{
    const Integer n = static_cast<Integer>(Data.size());
    if (Pos < 0 || Pos + 3 > n) BadToken(TokenId);
    // Both dimensions are stored less one: a byte of 1 and a word of 2 mean 2 * 3 = 6 values.
    const Integer values = (Data[Pos] + 1) * (GetWord(Data, Pos + 1) + 1);
    Integer p = Pos + 3;
    for (Integer i = 0; i < values; i++) {
        if (p >= n) BadToken(TokenId);
        const Byte type = Data[p];
        switch (type) {
        case 0x01:
        case 0x04:
        case 0x10: p += 9; break;
        case 0x02: {
            if (p + 4 > n) BadToken(TokenId);
            p += 4 + GetWord(Data, p + 1) * ((Data[p + 3] & 1) ? 2 : 1);
            break;
        }
        default: BadToken(type);
        }
        // Ending exactly at n is fine after the last value; if more are due, the check at the
        // loop's top throws.
        if (p > n) BadToken(TokenId);
    }
    return p - Pos;
}

Integer MemAreaDataSize(std::span<const Byte> Data, Integer Pos, Byte TokenId)
{
    if (Pos < 0 || Pos + 2 > static_cast<Integer>(Data.size())) BadToken(TokenId);
    // A count word, then 8 bytes per entry: a count of 3 gives 26.
    const Integer size = 2 + 8 * GetWord(Data, Pos);
    if (Pos + size > static_cast<Integer>(Data.size())) BadToken(TokenId);
    return size;
}

// ---- Error codes ------------------------------------------------------------------

namespace {

struct TErrText {
    Byte Code;
    std::u16string_view Text;
};

constexpr TErrText ErrTexts[] = {
    {0x00, fmErrNull}, {0x07, fmErrDiv0}, {0x0F, fmErrValue}, {0x17, fmErrRef},
    {0x1D, fmErrName}, {0x24, fmErrNum},  {0x2A, fmErrNA},
};

}  // namespace

std::u16string_view ErrCodeToText(Byte Code)
{
    for (const TErrText& e : ErrTexts)
        if (e.Code == Code) return e.Text;
    return fmErrUnknown;
}

// The match is exact, including case; Code is left untouched when false is returned.
bool ErrTextToCode(std::u16string_view Text, Byte& Code)
{
    for (const TErrText& e : ErrTexts)
        if (e.Text == Text) {
            Code = e.Code;
            return true;
        }
    return false;
}

// ---- Numbers ------------------------------------------------------------------------

std::string FmFloatToStr(long double Value)
{
    std::string s = FloatToStr(Value);
    const TFormatSettings& fs = FormatSettings();
    // Thousand separators must go before the decimal one is replaced: "1.234,5" becomes "1234,5",
    // then "1234.5". In the other order the new point would be erased too.
    if (fs.ThousandSeparator != ',') std::erase(s, fs.ThousandSeparator);
    if (fs.DecimalSeparator != '.')
        for (char& c : s)
            if (c == fs.DecimalSeparator) c = '.';
    return s;
}

long double FmStrToFloat(const std::string& Text)
{
    auto fail = [&]() -> long double {
        throw EConvertError(Format("'%s' is not a valid floating point value", {Text}));
    };
    size_t first = Text.find_first_not_of(' ');
    size_t last = Text.find_last_not_of(' ');
    if (first == std::string::npos) return fail();
    // from_chars accepts no leading plus sign, so it is skipped here.
    if (Text[first] == '+') first++;
    const std::string_view body(Text.data() + first, last + 1 - first);
    // from_chars also reads "inf" and "nan", which are no formula numbers.
    for (char c : body)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return fail();
    double value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // The whole text must be consumed: "1.5e" stops at the "e" and fails, as does the overflowing
    // "1e999".
    if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(value)) return fail();
    return value;
}
