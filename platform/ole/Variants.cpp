/*
 * Converts, compares, formats and stores Variant values, which hold one alternative of a
 * std::variant at a time. Numeric conversions pass through two helpers: IntegralOf keeps
 * whole-number kinds exact in Int64, and NumberOf widens the rest to long double, with text parsed
 * when neither fits. The As methods add range checks on top, and VarAsType picks among them by
 * type code. Failures surface as exceptions that name the source and target types. Arrays sit
 * behind a shared pointer, so copying a variant is cheap and PutAt clones the data before writing
 * to a shared array.
 */
#include "Variants.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

using S = Variant::Storage;

constexpr Int64 MaxArrayElements = Int64(1) << 24;  // a full 65536 x 256 sheet

// Being noreturn, this and the two helpers below can end a value-returning function without a
// dummy return.
[[noreturn]] void CastError(TVarType From, TVarType To)
{
    throw EVariantTypeCastError(Format("Could not convert variant of type (%s) into type (%s)",
                                       {VarTypeAsText(From), VarTypeAsText(To)}));
}

[[noreturn]] void OverflowError(TVarType From, TVarType To)
{
    throw EVariantOverflowError(Format("Overflow while converting variant of type (%s) into type (%s)",
                                       {VarTypeAsText(From), VarTypeAsText(To)}));
}

[[noreturn]] void BoundsError()
{
    throw EVariantBadIndexError("Variant or safe array index out of bounds");
}

template <class T>
bool Holds(const Variant& V)
{
    return std::holds_alternative<T>(V.Value());
}

bool IsString(const Variant& V)
{
    return Holds<std::string>(V) || Holds<Variant::AnsiText>(V);
}

const std::string& StringOf(const Variant& V)
{
    if (auto s = std::get_if<std::string>(&V.Value()))
        return *s;
    // Callers test IsString first; for any other kind std::get throws std::bad_variant_access.
    return std::get<Variant::AnsiText>(V.Value()).Value;
}

// Integer kinds, Booleans (True = -1) and empty: exact as Int64.
bool IntegralOf(const Variant& V, Int64& Out)
{
    // On false, Out is left unset. Floats, currency and dates are refused even when their value is
    // whole, so callers send them down the long double path.
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                Out = 0;
                return true;
            } else if constexpr (std::is_same_v<T, bool>) {
                Out = x ? -1 : 0;
                return true;
            } else if constexpr (std::is_same_v<T, std::int16_t> || std::is_same_v<T, int> ||
                                 std::is_same_v<T, std::uint8_t> || std::is_same_v<T, Int64>) {
                Out = x;
                return true;
            } else {
                return false;
            }
        },
        V.Value());
}

// Every numeric-like value (integers, floats, currency, dates, Booleans, empty).
bool NumberOf(const Variant& V, long double& Out)
{
    Int64 i;
    // Whole-number kinds are tried first. Null, text, objects, errors and arrays match nothing
    // here and return false.
    if (IntegralOf(V, i)) {
        Out = i;
        return true;
    }
    if (auto f = std::get_if<float>(&V.Value()))
        Out = *f;
    else if (auto d = std::get_if<double>(&V.Value()))
        Out = *d;
    else if (auto c = std::get_if<Currency>(&V.Value()))
        Out = static_cast<long double>(c->Scaled) / 10000;
    else if (auto t = std::get_if<Variant::DateValue>(&V.Value()))
        Out = t->Value;
    else
        return false;
    return true;
}

bool TextToNumber(const std::string& Text, long double& Out)
{
    // The integer reading comes first, so whole numbers do not go through the floating-point
    // parser. Surrounding blanks are ignored.
    std::string t = Trim(Text);
    Int64 i;
    if (TryStrToInt64(t, i)) {
        Out = i;
        return true;
    }
    return TryStrToFloat(t, Out);
}

// Any value that converts to a number, or a cast error naming Target.
long double ToNumber(const Variant& V, TVarType Target)
{
    long double n;
    if (NumberOf(V, n))
        return n;
    if (IsString(V) && TextToNumber(StringOf(V), n))
        return n;
    // Reached by null, objects, error values, arrays and text that does not read as a number.
    CastError(VarType(V), Target);
}

Int64 ToInt64(const Variant& V, TVarType Target, Int64 Min, Int64 Max)
{
    Int64 i;
    // Integer kinds are range-checked without a trip through floating point.
    if (IntegralOf(V, i)) {
        if (i < Min || i > Max)
            OverflowError(VarType(V), Target);
        return i;
    }
    long double n = ToNumber(V, Target);
    // 2^63 itself is out of range; the bound is exact in long double.
    if (!std::isfinite(n) || n < static_cast<long double>(Min) - 0.5L ||
        n >= static_cast<long double>(Max) + 0.5L || n >= 9223372036854775808.0L)
        OverflowError(VarType(V), Target);
    // The test above keeps NaN, infinities and values beyond Int64 away from Round64. Its
    // half-unit margin admits values that can still round into range: for a Byte, 255.4 passes and
    // gives 255, while 255.5 is refused. The result is checked once more because a value exactly
    // on the lower margin, such as -0.5, also gets this far.
    Int64 r = Round64(n);
    if (r < Min || r > Max)
        OverflowError(VarType(V), Target);
    return r;
}

std::string CurrencyToStr(Currency C)
{
    bool negative = C.Scaled < 0;
    // Negating as unsigned keeps the lowest Int64 value correct, whose magnitude does not fit in a
    // signed Int64.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(C.Scaled)
                                       : static_cast<std::uint64_t>(C.Scaled);
    std::string s = negative ? "-" : "";
    s += std::to_string(magnitude / 10000);
    unsigned fraction = static_cast<unsigned>(magnitude % 10000);
    if (fraction) {
        // Adding 10000 preserves leading zeros: a Scaled of 10500 leaves the fraction 500, which
        // becomes "10500", then "0500", then "05", so the result is "1.05". The fraction is
        // non-zero here, so the trim finds a digit to stop at.
        std::string digits = std::to_string(fraction + 10000).substr(1);
        digits.erase(digits.find_last_not_of('0') + 1);
        s += FormatSettings().DecimalSeparator + digits;
    }
    return s;
}

bool AllDigits(const std::string& S)
{
    // Four digits at most keeps std::stoi and the later casts to Word in range. Refusing an empty
    // group makes "1//5" and a trailing separator fail.
    if (S.empty() || S.size() > 4)
        return false;
    for (char c : S)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::vector<std::string> SplitOn(const std::string& S, char Sep)
{
    // Starts with one field, so empty text gives one empty string, and adjacent separators give
    // empty fields rather than being merged.
    std::vector<std::string> out(1);
    for (char c : S) {
        if (c == Sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// Fields of a run of digit groups joined by one separator character.
bool NumberFields(const std::string& S, char Sep, std::vector<int>& Out)
{
    Out.clear();
    for (const std::string& f : SplitOn(S, Sep)) {
        if (!AllDigits(f))
            return false;
        Out.push_back(std::stoi(f));
    }
    return true;
}

bool TryTime(const std::vector<int>& F, int PmFlag, TDateTime& Out)
{
    if (F.size() < 2 || F.size() > 3)
        return false;
    int h = F[0];
    // PmFlag is -1 without a marker, 0 for morning and 1 for afternoon. With a marker the hour
    // must be 1 to 12, and the remainder turns 12 into 0 first: 12 AM gives 0, 12 PM gives 12 and
    // 1 PM gives 13.
    if (PmFlag >= 0) {
        if (h < 1 || h > 12)
            return false;
        h = h % 12 + (PmFlag ? 12 : 0);
    }
    // A missing seconds field counts as 0. The ranges of minutes, seconds and an unmarked hour are
    // left to TryEncodeTime.
    return TryEncodeTime(static_cast<Word>(h), static_cast<Word>(F[1]),
                         static_cast<Word>(F.size() == 3 ? F[2] : 0), 0, Out);
}

bool TryDate(const std::vector<int>& F, const std::vector<std::string>& Raw, TDateTime& Out)
{
    int y, m, d;
    if (F.size() == 3) {
        y = F[0];
        m = F[1];
        d = F[2];
        // The year's written width decides, which is why Raw is passed beside the numbers. One or
        // two digits fall in 1930 to 2029: 29 gives 2029 and 30 gives 1930.
        if (Raw[0].size() <= 2)
            y += y < 30 ? 2000 : 1900;
    } else if (F.size() == 2 && Raw[0].size() == 4) {
        // A four-digit first field means year and month, so "2024/3" is the first of March 2024.
        y = F[0];
        m = F[1];
        d = 1;
    } else if (F.size() == 2) {
        // Two short fields are month and day in the current year, so the same text gives a
        // different date next year.
        Word cy, cm, cd;
        DecodeDate(Date(), cy, cm, cd);
        y = cy;
        m = F[0];
        d = F[1];
    } else {
        return false;
    }
    // Three- and four-digit years are taken literally, so "0024" stays 24 and is refused here
    // instead of becoming 2024.
    return y >= 100 && TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d), Out);
}

// The Japanese year, month and day marks become plain separators.
std::string PlainDateMarks(const std::string& Text)
{
    const std::pair<std::string_view, char> marks[] = {{"年", '/'}, {"月", '/'}, {"日", ' '}};
    // The blanks added at both ends let the " AM " style markers match at the start or end of the
    // text too.
    std::string out(1, ' ');
    std::string_view rest = Text;
    while (!rest.empty()) {
        bool marked = false;
        for (const auto& [mark, plain] : marks) {
            // Comparing at each byte is sound in UTF-8, because a mark begins with a lead byte and
            // cannot match in the middle of another character. The day mark becomes a blank so
            // that a time written straight after it splits off as its own part.
            if (rest.starts_with(mark)) {
                out.push_back(plain);
                rest.remove_prefix(mark.size());
                marked = true;
                break;
            }
        }
        if (!marked) {
            out.push_back(rest.front());
            rest.remove_prefix(1);
        }
    }
    out.push_back(' ');
    return out;
}

// The lenient reading of date and time text that automation conversions use,
// with this locale's year-month-day order.
bool TryTextToDateTime(const std::string& Text, TDateTime& Out)
{
    std::string s = PlainDateMarks(Text);
    int pm = -1;
    const std::pair<std::string_view, int> markers[] = {{"午前", 0}, {"午後", 1}, {" AM ", 0}, {" PM ", 1},
                                                        {" am ", 0}, {" pm ", 1}};
    for (const auto& [word, flag] : markers) {
        std::size_t p = s.find(word);
        if (p != std::string::npos) {
            // Two different markers contradict each other, so the text is refused.
            if (pm >= 0)
                return false;
            pm = flag;
            // Blanking the marker rather than deleting it keeps its neighbours apart, and lets a
            // marker written against the digits, as in "午後1:05", work.
            s.replace(p, word.size(), word.size(), ' ');
        }
    }
    std::vector<std::string> parts;
    for (const std::string& w : SplitOn(s, ' '))
        if (!w.empty())
            parts.push_back(w);
    // At most one date and one time, in either order; the flags below refuse two of the same kind.
    if (parts.empty() || parts.size() > 2)
        return false;

    bool haveDate = false, haveTime = false;
    TDateTime date = 0, time = 0;
    std::vector<int> fields;
    for (const std::string& part : parts) {
        if (part.find(':') != std::string::npos) {
            if (haveTime || !NumberFields(part, ':', fields) || !TryTime(fields, pm, time))
                return false;
            haveTime = true;
            continue;
        }
        std::size_t sepAt = part.find_first_of("/-.");
        if (haveDate || sepAt == std::string::npos)
            return false;
        // The first separator found must serve the whole part: "2024/1-5" leaves the field "1-5",
        // which is not all digits, and fails.
        char sep = part[sepAt];
        if (!NumberFields(part, sep, fields))
            return false;
        // "1.05" and "1.2.3" read as times, as the system conversion does.
        if (sep == '.' && !haveTime && TryTime(fields, pm, time)) {
            haveTime = true;
            continue;
        }
        // Dotted text gets here when it does not work as a time: in "2024.1.5" the first field
        // cannot be an hour, so it is read as a date.
        if (!TryDate(fields, SplitOn(part, sep), date))
            return false;
        haveDate = true;
    }
    // A morning or afternoon marker needs a time to apply to.
    if (pm >= 0 && !haveTime)
        return false;
    // In a TDateTime the fraction counts away from zero even for negative days, so 06:00 on day -1
    // is -1.25, not -0.75. With no date part the day is 0 and the result is just the time.
    Out = date >= 0 ? date + time : date - time;
    return true;
}

Variant ZeroOf(TVarType Type)
{
    switch (Type) {
    case varError:
        // Built directly because VarAsType refuses to turn an empty value into an error code.
        return VarAsError(0);
    case varDispatch:
        return Variant(std::shared_ptr<IDispatch>());
    default:
        // Converting empty gives 0, "" or False according to the type; for varVariant the value
        // simply stays empty.
        return VarAsType(Unassigned(), Type);
    }
}

bool IsElementType(TVarType T)
{
    // Empty, null and unknown are not element types, and a code that carries the varArray bit
    // matches no case either.
    switch (T) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency:
    case varDate: case varOleStr: case varDispatch: case varError: case varBoolean:
    case varVariant: case varByte: case varInt64: case varString:
        return true;
    default:
        return false;
    }
}

}  // namespace

// ---- Currency ----------------------------------------------------------------

Currency Currency::FromDouble(double Value)
{
    // Scaling happens in long double before the one rounding step: 1.23456 becomes 12345.6 and is
    // stored as 12346. NaN and infinities are reported as overflow.
    long double scaled = static_cast<long double>(Value) * 10000;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9223372036854775807.0L)
        OverflowError(varDouble, varCurrency);
    return Currency{Round64(scaled)};
}

// ---- Construction and type ------------------------------------------------------

Variant Unassigned()
{
    return Variant();
}

Variant Null()
{
    return Variant(S(Variant::NullValue{}));
}

Variant VarFromDateTime(TDateTime Value)
{
    return Variant(S(Variant::DateValue{Value}));
}

Variant VarAsError(int Code)
{
    return Variant(S(Variant::ErrorValue{Code}));
}

TVarType Variant::VType() const
{
    // Indexed by the position of the held alternative, so the order must follow Storage exactly.
    // The assertion checks the count but not the order; the extra one is ArrayPtr, whose code is
    // built from its element type.
    static constexpr TVarType codes[] = {varEmpty, varNull, varSmallint, varInteger, varSingle,
                                         varDouble, varCurrency, varDate, varOleStr, varDispatch,
                                         varError, varBoolean, varByte, varInt64, varString};
    static_assert(std::size(codes) + 1 == std::variant_size_v<Storage>);
    if (auto a = std::get_if<ArrayPtr>(&FValue))
        return varArray | (*a)->ElementType;
    return codes[FValue.index()];
}

TVarType VarType(const Variant& V)
{
    return V.VType();
}

std::string VarTypeAsText(TVarType Type)
{
    // The array bit becomes a prefix and the rest names the element type. Codes without a name are
    // shown in hexadecimal, such as "$0012".
    std::string prefix = (Type & varArray) ? "Array " : "";
    switch (Type & varTypeMask) {
    case varEmpty: return prefix + "Empty";
    case varNull: return prefix + "Null";
    case varSmallint: return prefix + "Smallint";
    case varInteger: return prefix + "Integer";
    case varSingle: return prefix + "Single";
    case varDouble: return prefix + "Double";
    case varCurrency: return prefix + "Currency";
    case varDate: return prefix + "Date";
    case varOleStr: return prefix + "OleStr";
    case varDispatch: return prefix + "Dispatch";
    case varError: return prefix + "Error";
    case varBoolean: return prefix + "Boolean";
    case varVariant: return prefix + "Variant";
    case varUnknown: return prefix + "Unknown";
    case varByte: return prefix + "Byte";
    case varInt64: return prefix + "Int64";
    case varString: return prefix + "String";
    default: return prefix + "$" + IntToHex(Type & varTypeMask, 4);
    }
}

bool VarIsEmpty(const Variant& V) { return Holds<std::monostate>(V); }
bool VarIsNull(const Variant& V) { return Holds<Variant::NullValue>(V); }
bool VarIsArray(const Variant& V) { return Holds<Variant::ArrayPtr>(V); }
bool VarIsStr(const Variant& V) { return IsString(V); }

bool VarIsClear(const Variant& V)
{
    auto d = std::get_if<std::shared_ptr<IDispatch>>(&V.Value());
    return VarIsEmpty(V) || (d && !*d);
}

bool VarIsError(const Variant& V, int& Code)
{
    auto e = std::get_if<Variant::ErrorValue>(&V.Value());
    // Code is written only for an error value, so callers must test the result before reading it.
    if (e)
        Code = e->Code;
    return e != nullptr;
}

bool VarIsNumeric(const Variant& V)
{
    // An array of numbers is not numeric: its code carries the varArray bit and falls to the
    // default.
    switch (VarType(V)) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency:
    case varByte: case varInt64:
        return true;
    default:
        return false;
    }
}

// ---- Conversions ---------------------------------------------------------------------

int Variant::AsInteger() const
{
    return static_cast<int>(ToInt64(*this, varInteger, std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max()));
}

Int64 Variant::AsInt64() const
{
    return ToInt64(*this, varInt64, std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max());
}

double Variant::AsDouble() const
{
    long double n = ToNumber(*this, varDouble);
    // Matters where long double is wider than double. Infinities and NaN pass through unchanged.
    if (std::isfinite(n) && std::fabs(n) > DBL_MAX)
        OverflowError(VType(), varDouble);
    return static_cast<double>(n);
}

bool Variant::AsBoolean() const
{
    // The words are matched without regard to case. Other text must read as a number, so "0" is
    // False, "2" is True and "yes" raises a cast error.
    if (IsString(*this)) {
        const std::string t = Trim(StringOf(*this));
        if (SameText(t, "True"))
            return true;
        if (SameText(t, "False"))
            return false;
    }
    return ToNumber(*this, varBoolean) != 0;
}

TDateTime Variant::AsDateTime() const
{
    TDateTime t;
    // Text goes to the date reader alone, so the number 45000 converts as a day count but the text
    // "45000" raises a cast error.
    if (IsString(*this)) {
        if (!TryTextToDateTime(StringOf(*this), t))
            CastError(VType(), varDate);
        return t;
    }
    return static_cast<double>(ToNumber(*this, varDate));
}

Currency Variant::AsCurrency() const
{
    Int64 i;
    // Whole numbers are scaled in Int64 to stay exact. The limit is checked before multiplying,
    // since the signed product could otherwise overflow; the largest accepted value is
    // 922337203685477.
    if (IntegralOf(*this, i)) {
        if (i > std::numeric_limits<Int64>::max() / 10000 || i < std::numeric_limits<Int64>::min() / 10000)
            OverflowError(VType(), varCurrency);
        return Currency{i * 10000};
    }
    // A currency value is returned as it is, with no round trip through floating point.
    if (auto c = std::get_if<Currency>(&FValue))
        return *c;
    long double n = ToNumber(*this, varCurrency) * 10000;
    if (!std::isfinite(n) || std::fabs(n) >= 9223372036854775807.0L)
        OverflowError(VType(), varCurrency);
    return Currency{Round64(n)};
}

std::string Variant::AsString() const
{
    if (VarIsNull(*this))
        CastError(varNull, varString);
    return VarToStr(*this);
}

std::shared_ptr<IDispatch> Variant::AsDispatch() const
{
    if (VarIsEmpty(*this))
        return nullptr;
    // The result shares ownership of the object, and is null when the variant is of object type
    // but holds none.
    if (auto d = std::get_if<std::shared_ptr<IDispatch>>(&FValue))
        return *d;
    CastError(VType(), varDispatch);
}

Variant IDispatch::CallNamed(const std::string& Name, const std::vector<Variant>& Args,
                             const std::vector<TNamedParm>& Named)
{
    // Objects that take no names need only implement Call, since an unnamed call is passed on to
    // it.
    if (!Named.empty()) throw EVariantError("Named arguments are not accepted by this object: " + Name);
    return Call(Name, Args);
}

IDispatch* Variant::Object() const
{
    auto d = std::get_if<std::shared_ptr<IDispatch>>(&FValue);
    if (!d || !*d)
        throw EVariantError("Variant does not reference an automation object");
    // The pointer is borrowed: it stays valid while this variant or another owner keeps the object
    // alive.
    return d->get();
}

std::string VarToStr(const Variant& V)
{
    // The branch is chosen at compile time for each alternative. Objects, error values and arrays
    // have no text form and reach the cast error at the end.
    return std::visit(
        [&](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, Variant::NullValue>)
                return "";
            else if constexpr (std::is_same_v<T, bool>)
                return x ? "True" : "False";
            else if constexpr (std::is_same_v<T, std::int16_t> || std::is_same_v<T, int> ||
                               std::is_same_v<T, std::uint8_t> || std::is_same_v<T, Int64>)
                return IntToStr(x);
            else if constexpr (std::is_same_v<T, float>)
                return FloatToStrF(x, ffGeneral, 7, 0);
            else if constexpr (std::is_same_v<T, double>)
                return FloatToStr(x);
            else if constexpr (std::is_same_v<T, Currency>)
                return CurrencyToStr(x);
            else if constexpr (std::is_same_v<T, Variant::DateValue>)
                return DateTimeToStr(x.Value);
            else if constexpr (std::is_same_v<T, std::string>)
                return x;
            else if constexpr (std::is_same_v<T, Variant::AnsiText>)
                return x.Value;
            else
                CastError(V.VType(), varString);
        },
        V.Value());
}

std::string VarToStrDef(const Variant& V, const std::string& Default)
{
    // The default replaces null alone; an empty value still gives "".
    return VarIsNull(V) ? Default : VarToStr(V);
}

TDateTime VarToDateTime(const Variant& V)
{
    return V.AsDateTime();
}

Variant VarAsType(const Variant& V, TVarType Type)
{
    if (Type == varEmpty)
        return Unassigned();
    if (Type == varNull)
        return Null();
    // These shortcuts come before the refusals below, so null and arrays pass when the target is
    // varVariant or already their own type. A returned array shares its data with V until one of
    // them is written.
    if (Type == varVariant || Type == VarType(V))
        return V;
    if (VarIsNull(V) || VarIsArray(V) || (Type & varArray))
        CastError(VarType(V), Type);
    switch (Type) {
    case varSmallint:
        return Variant(static_cast<short>(ToInt64(V, Type, -32768, 32767)));
    case varInteger:
        return V.AsInteger();
    case varByte:
        return Variant(static_cast<unsigned char>(ToInt64(V, Type, 0, 255)));
    case varInt64:
        return V.AsInt64();
    case varSingle: {
        double d = V.AsDouble();
        // The range is checked before narrowing. Precision beyond a Single is dropped silently.
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX)
            OverflowError(VarType(V), Type);
        return static_cast<float>(d);
    }
    case varDouble:
        return V.AsDouble();
    case varCurrency:
        return V.AsCurrency();
    case varDate:
        return VarFromDateTime(V.AsDateTime());
    case varBoolean:
        return V.AsBoolean();
    case varOleStr:
        return VarToStr(V);
    case varString:
        return Variant(S(Variant::AnsiText{VarToStr(V)}));
    case varError: {
        Int64 code;
        // IntegralOf also accepts empty and Booleans, so they are ruled out separately. Text and
        // floats are refused even when they hold a whole number.
        if (!IntegralOf(V, code) || VarIsEmpty(V) || Holds<bool>(V))
            CastError(VarType(V), Type);
        return VarAsError(static_cast<int>(ToInt64(V, Type, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max())));
    }
    case varDispatch:
        // An object has already returned above, so empty is the one value that succeeds here,
        // giving a variant with no object; other kinds raise.
        return Variant(V.AsDispatch());
    default:
        throw EVariantError(Format("Invalid variant type (%s)", {VarTypeAsText(Type)}));
    }
}

// ---- Comparison -----------------------------------------------------------------------------

TVariantRelationship VarCompareValue(const Variant& A, const Variant& B)
{
    // The order of these tests matters: null, arrays, objects and error values must be settled
    // before the numeric steps, which would raise a cast error for them.
    if (VarIsNull(A) || VarIsNull(B))
        return VarIsNull(A) && VarIsNull(B) ? vrEqual : vrNotEqual;
    if (VarIsArray(A) || VarIsArray(B))
        throw EVariantError("Invalid variant operation: arrays cannot be compared");
    auto da = std::get_if<std::shared_ptr<IDispatch>>(&A.Value());
    auto db = std::get_if<std::shared_ptr<IDispatch>>(&B.Value());
    // Objects are equal by identity, and two variants that hold no object are equal. An object
    // never equals another kind of value, not even empty.
    if (da || db)
        return da && db && *da == *db ? vrEqual : vrNotEqual;
    int ea, eb;
    bool isErrA = VarIsError(A, ea), isErrB = VarIsError(B, eb);
    if (isErrA || isErrB)
        return isErrA && isErrB && ea == eb ? vrEqual : vrNotEqual;

    auto order = [](auto x, auto y) {
        if (x < y)
            return vrLessThan;
        if (y < x)
            return vrGreaterThan;
        return x == y ? vrEqual : vrNotEqual;  // NaN is neither
    };
    bool sa = IsString(A), sb = IsString(B);
    // Empty acts as "" only beside text or another empty value; against a number it goes on and
    // counts as 0.
    if ((sa || VarIsEmpty(A)) && (sb || VarIsEmpty(B))) {
        int c = AnsiCompareStr(sa ? StringOf(A) : "", sb ? StringOf(B) : "");
        return order(c, 0);
    }
    // The text is read as a Boolean, so "1" and "true" both equal True. With True as -1, True
    // sorts before False.
    if (sa && Holds<bool>(B))
        return order(A.AsBoolean() ? -1 : 0, B.AsBoolean() ? -1 : 0);
    if (sb && Holds<bool>(A))
        return order(A.AsBoolean() ? -1 : 0, B.AsBoolean() ? -1 : 0);
    Int64 ia, ib;
    // Comparing as Int64 keeps large values exact. Booleans take part as -1 and 0, so True equals
    // the integer -1.
    if (IntegralOf(A, ia) && IntegralOf(B, ib))
        return order(ia, ib);
    return order(ToNumber(A, varDouble), ToNumber(B, varDouble));
}

bool VarSameValue(const Variant& A, const Variant& B)
{
    // Not every pair can be compared: arrays raise, and so does text that is not a number when set
    // against one.
    return VarCompareValue(A, B) == vrEqual;
}

bool operator==(const Variant& A, const Variant& B)
{
    return VarCompareValue(A, B) == vrEqual;
}

bool operator<(const Variant& A, const Variant& B)
{
    // Null is not less than anything and nothing is less than null, so two values where neither is
    // less are not necessarily equal.
    return VarCompareValue(A, B) == vrLessThan;
}

// ---- Arrays --------------------------------------------------------------------------------------

Variant VarArrayCreate(const std::vector<int>& Bounds, TVarType ElementType)
{
    if (Bounds.size() != 2 && Bounds.size() != 4)
        throw EVariantError(Format("Variant array needs low and high bounds for 1 or 2 dimensions, not %d values",
                                   {static_cast<int>(Bounds.size())}));
    if (!IsElementType(ElementType))
        throw EVariantError(Format("Invalid variant type for an array element (%s)", {VarTypeAsText(ElementType)}));
    auto data = std::make_shared<TVarArrayData>();
    data->ElementType = ElementType;
    Int64 total = 1;
    for (std::size_t i = 0; i < Bounds.size(); i += 2) {
        // Int64 arithmetic keeps extreme bounds from overflowing int. Bounds 1..3 give 3 elements
        // and 0..-1 give an empty dimension; 0..-2 gives -1 and is refused as reversed.
        Int64 count = Int64(Bounds[i + 1]) - Bounds[i] + 1;
        if (count < 0)
            throw EVariantError(Format("Variant array bounds %d..%d are reversed", {Bounds[i], Bounds[i + 1]}));
        total *= count;
        // Checking after each dimension keeps the product within Int64: the running total is at
        // most 2^24 and a count at most 2^32.
        if (total > MaxArrayElements)
            throw EVariantError(Format("Variant array of more than %d elements refused",
                                       {static_cast<int>(MaxArrayElements)}));
        data->Bounds.push_back({Bounds[i], static_cast<int>(count)});
    }
    data->Items.assign(static_cast<std::size_t>(total), ZeroOf(ElementType));
    return Variant(S(std::move(data)));
}

const TVarArrayData& VarArrayData(const Variant& V)
{
    auto a = std::get_if<Variant::ArrayPtr>(&V.Value());
    if (!a)
        throw EVariantError("Variant is not an array");
    // The reference stays valid only while some variant still holds this array.
    return **a;
}

int VarArrayDimCount(const Variant& V)
{
    // Gives 0 for a value that is not an array, where the bound functions raise.
    return VarIsArray(V) ? static_cast<int>(VarArrayData(V).Bounds.size()) : 0;
}

int VarArrayLowBound(const Variant& V, int Dim)
{
    const TVarArrayData& d = VarArrayData(V);
    if (Dim < 1 || Dim > static_cast<int>(d.Bounds.size()))
        BoundsError();
    return d.Bounds[Dim - 1].LowBound;
}

int VarArrayHighBound(const Variant& V, int Dim)
{
    const TVarArrayData& d = VarArrayData(V);
    if (Dim < 1 || Dim > static_cast<int>(d.Bounds.size()))
        BoundsError();
    // An empty dimension gives a high bound one below the low bound, so a loop from low to high
    // does not run.
    return d.Bounds[Dim - 1].LowBound + d.Bounds[Dim - 1].ElementCount - 1;
}

namespace {

std::size_t Offset(const TVarArrayData& D, const std::vector<int>& Indices)
{
    // The number of indices must match the dimensions; a two-dimensional array cannot be read with
    // one index.
    if (Indices.size() != D.Bounds.size())
        BoundsError();
    std::size_t offset = 0;
    for (std::size_t i = 0; i < Indices.size(); ++i) {
        Int64 k = Int64(Indices[i]) - D.Bounds[i].LowBound;
        if (k < 0 || k >= D.Bounds[i].ElementCount)
            BoundsError();
        // The last index varies fastest. With bounds {1, 2, 1, 3}, element (2, 1) gives 0 * 2 + 1
        // = 1, then 1 * 3 + 0 = 3.
        offset = offset * static_cast<std::size_t>(D.Bounds[i].ElementCount) + static_cast<std::size_t>(k);
    }
    return offset;
}

}  // namespace

const Variant& Variant::ElementRef(const std::vector<int>& Indices) const
{
    const TVarArrayData& d = VarArrayData(*this);
    // Refers into the shared array data; GetElement copies the element out before returning.
    return d.Items[Offset(d, Indices)];
}

void Variant::PutAt(const std::vector<int>& Indices, const Variant& Value)
{
    const std::size_t at = Offset(VarArrayData(*this), Indices);
    auto& data = std::get<ArrayPtr>(FValue);
    // Index check and conversion both come before any change, so a failed put leaves the array as
    // it was. Null can be stored only in a varVariant array, as conversion to a fixed element type
    // refuses it.
    Variant converted = data->ElementType == varVariant ? Value : VarAsType(Value, data->ElementType);
    // The copy held in converted counts as an owner too, so putting an array into itself clones
    // the data here and stores the earlier contents rather than making a cycle.
    if (data.use_count() > 1)  // copies of a variant array do not share writes
        data = std::make_shared<TVarArrayData>(*data);
    data->Items[at] = std::move(converted);
}

Variant Variant::GetElement(int I1) const { return ElementRef({I1}); }
Variant Variant::GetElement(int I1, int I2) const { return ElementRef({I1, I2}); }
void Variant::PutElement(const Variant& Value, int I1) { PutAt({I1}, Value); }
void Variant::PutElement(const Variant& Value, int I1, int I2) { PutAt({I1, I2}, Value); }
