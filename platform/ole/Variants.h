// The class library's Variant: a closed value type for cell values, automation
// arguments and results. Strings are UTF-8; dates are TDateTime.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "SysUtils.h"

using TVarType = Word;

// Type codes as the class library numbers them.
enum : TVarType {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varOleStr = 0x0008,
    varDispatch = 0x0009,
    varError = 0x000A,
    varBoolean = 0x000B,
    varVariant = 0x000C,
    varUnknown = 0x000D,
    varByte = 0x0011,
    varInt64 = 0x0014,
    varString = 0x0100,
    varTypeMask = 0x0FFF,
    varArray = 0x2000,
};

VCL_EXCEPTION(EVariantTypeCastError, EVariantError);  // "Could not convert variant..."
VCL_EXCEPTION(EVariantOverflowError, EVariantError);  // value out of the target's range
VCL_EXCEPTION(EVariantBadIndexError, EVariantError);  // array index or dimension out of bounds

// Fixed-point money: the value times 10,000.
struct Currency {
    Int64 Scaled = 0;

    static Currency FromScaled(Int64 Scaled) { return Currency{Scaled}; }
    // Rounds to 4 decimals, half to even; EVariantOverflowError out of range.
    static Currency FromDouble(double Value);
    double ToDouble() const { return static_cast<double>(Scaled) / 10000.0; }
    bool operator==(const Currency&) const = default;
};

class Variant;
struct TNamedParm;

// A late-bound automation object. Member names are matched without regard to
// letter case; Args are positional. An implementation raises its automation
// error for an unknown member or a wrong argument.
class IDispatch {
public:
    virtual ~IDispatch() = default;
    virtual Variant PropertyGet(const std::string& Name, const std::vector<Variant>& Args) = 0;
    virtual void PropertyPut(const std::string& Name, const std::vector<Variant>& Args,
                             const Variant& Value) = 0;
    virtual Variant Call(const std::string& Name, const std::vector<Variant>& Args) = 0;
    // A method call with named arguments after the positional ones. Objects
    // that take no names raise EVariantError when Named is not empty.
    virtual Variant CallNamed(const std::string& Name, const std::vector<Variant>& Args,
                              const std::vector<TNamedParm>& Named);
};

struct TVarArrayBound {
    int LowBound = 0;
    int ElementCount = 0;
};

struct TVarArrayData;

class Variant {
public:
    struct NullValue {
        bool operator==(const NullValue&) const = default;
    };
    struct DateValue {
        TDateTime Value = 0;
    };
    struct ErrorValue {
        int Code = 0;
    };
    // An 8-bit string (varString); plain std::string is the wide string (varOleStr).
    struct AnsiText {
        std::string Value;
    };
    using ArrayPtr = std::shared_ptr<TVarArrayData>;
    using Storage = std::variant<std::monostate, NullValue, std::int16_t, int, float, double, Currency,
                                 DateValue, std::string, std::shared_ptr<IDispatch>, ErrorValue, bool,
                                 std::uint8_t, Int64, AnsiText, ArrayPtr>;

    Variant() = default;
    Variant(short V) : FValue(std::in_place_type<std::int16_t>, V) {}
    Variant(int V) : FValue(std::in_place_type<int>, V) {}
    Variant(unsigned V) : FValue(std::in_place_type<Int64>, V) {}
    Variant(long V) : FValue(std::in_place_type<Int64>, V) {}
    Variant(long long V) : FValue(std::in_place_type<Int64>, V) {}
    Variant(unsigned char V) : FValue(std::in_place_type<std::uint8_t>, V) {}
    Variant(float V) : FValue(std::in_place_type<float>, V) {}
    Variant(double V) : FValue(std::in_place_type<double>, V) {}
    Variant(long double V) : FValue(std::in_place_type<double>, static_cast<double>(V)) {}
    Variant(bool V) : FValue(std::in_place_type<bool>, V) {}
    Variant(const char* V) : FValue(std::in_place_type<std::string>, V ? V : "") {}
    Variant(std::string V) : FValue(std::in_place_type<std::string>, std::move(V)) {}
    Variant(Currency V) : FValue(std::in_place_type<Currency>, V) {}
    Variant(std::shared_ptr<IDispatch> V)
        : FValue(std::in_place_type<std::shared_ptr<IDispatch>>, std::move(V)) {}

    TVarType VType() const;
    const Storage& Value() const { return FValue; }

    // Conversions with the class library's rules: text that reads as a number
    // converts, True is -1, empty is 0 / "" / False, null and anything else
    // raise EVariantTypeCastError; out-of-range values EVariantOverflowError.
    int AsInteger() const;
    Int64 AsInt64() const;
    double AsDouble() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    Currency AsCurrency() const;
    std::string AsString() const;   // null raises; VarToStr gives "" instead
    std::shared_ptr<IDispatch> AsDispatch() const;  // empty gives nullptr

    // Array elements, one index per dimension (EVariantBadIndexError when out
    // of bounds). A typed array converts what is put to its element type.
    Variant GetElement(int I1) const;
    Variant GetElement(int I1, int I2) const;
    void PutElement(const Variant& Value, int I1);
    void PutElement(const Variant& Value, int I1, int I2);

    // Late-bound calls on the automation object this variant holds; other
    // values raise EVariantError.
    template <class... A>
    Variant OlePropertyGet(const std::string& Name, const A&... Args) const
    {
        return Object()->PropertyGet(Name, {Variant(Args)...});
    }
    // The last argument is the value put; the ones before it are indexes.
    template <class... A>
    void OlePropertySet(const std::string& Name, const A&... ArgsThenValue) const
    {
        static_assert(sizeof...(A) >= 1, "OlePropertySet needs the value");
        std::vector<Variant> args{Variant(ArgsThenValue)...};
        Variant value = std::move(args.back());
        args.pop_back();
        Object()->PropertyPut(Name, args, value);
    }
    // Arguments made by NamedParm go by name, after the positional ones.
    // Defined after TNamedParm: clang needs the complete type for the vector.
    template <class... A>
    Variant OleFunction(const std::string& Name, const A&... Args) const;
    template <class... A>
    void OleProcedure(const std::string& Name, const A&... Args) const
    {
        OleFunction(Name, Args...);
    }

private:
    template <class T>
    static void AddOleArg(std::vector<Variant>& Positional, std::vector<TNamedParm>& Named, const T& Arg);

    friend Variant Null();
    friend Variant VarFromDateTime(TDateTime);
    friend Variant VarAsError(int);
    friend Variant VarAsType(const Variant&, TVarType);
    friend Variant VarArrayCreate(const std::vector<int>&, TVarType);

    explicit Variant(Storage S) : FValue(std::move(S)) {}
    IDispatch* Object() const;
    const Variant& ElementRef(const std::vector<int>& Indices) const;
    void PutAt(const std::vector<int>& Indices, const Variant& Value);

    Storage FValue;
};

// One named argument of a late-bound call, such as SaveChanges:=False.
struct TNamedParm {
    std::string Name;
    Variant Value;
};
inline TNamedParm NamedParm(std::string Name, Variant Value) { return {std::move(Name), std::move(Value)}; }

template <class... A>
Variant Variant::OleFunction(const std::string& Name, const A&... Args) const
{
    std::vector<Variant> positional;
    std::vector<TNamedParm> named;
    (AddOleArg(positional, named, Args), ...);
    return named.empty() ? Object()->Call(Name, positional) : Object()->CallNamed(Name, positional, named);
}

template <class T>
void Variant::AddOleArg(std::vector<Variant>& Positional, std::vector<TNamedParm>& Named, const T& Arg)
{
    if constexpr (std::is_same_v<T, TNamedParm>)
        Named.push_back(Arg);
    else
        Positional.push_back(Variant(Arg));
}

struct TVarArrayData {
    std::vector<TVarArrayBound> Bounds;  // one per dimension
    TVarType ElementType = varVariant;
    std::vector<Variant> Items;          // first dimension varies slowest
};

Variant Unassigned();
Variant Null();
Variant VarFromDateTime(TDateTime Value);
Variant VarAsError(int Code);

TVarType VarType(const Variant& V);
// "Integer", "OleStr", "Array Variant"...: how messages name a type.
std::string VarTypeAsText(TVarType Type);
bool VarIsEmpty(const Variant& V);
bool VarIsNull(const Variant& V);
bool VarIsClear(const Variant& V);    // empty, or an object variant holding no object
bool VarIsArray(const Variant& V);
bool VarIsError(const Variant& V, int& Code);
bool VarIsStr(const Variant& V);
bool VarIsNumeric(const Variant& V);  // integers, floats, currency (not dates or Booleans)

// Null and empty give ""; numbers by IntToStr / FloatToStr, singles to 7
// digits, currency exactly; Booleans "True"/"False"; dates by DateTimeToStr.
std::string VarToStr(const Variant& V);
std::string VarToStrDef(const Variant& V, const std::string& Default);
// Text is read leniently: "2024/1/5", "2024-01-05", "2024年1月5日",
// "1/5" (this year), "13:05", "午後 1:05:30", "2024/1/5 13:05".
TDateTime VarToDateTime(const Variant& V);
Variant VarAsType(const Variant& V, TVarType Type);

// Comparison as the class library does it: numbers by value, strings by
// AnsiCompareStr, empty as 0 or "", null equal only to null; a string against
// a number converts the string (raising when it does not read as one).
enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };
TVariantRelationship VarCompareValue(const Variant& A, const Variant& B);
bool VarSameValue(const Variant& A, const Variant& B);
bool operator==(const Variant& A, const Variant& B);
bool operator<(const Variant& A, const Variant& B);

// Bounds come in pairs, low and high per dimension: {1, Rows, 1, Cols}.
// Elements start as the element type's zero (empty for varVariant).
Variant VarArrayCreate(const std::vector<int>& Bounds, TVarType ElementType);
// The array's bounds and elements, borrowed; EVariantError when V is no array.
const TVarArrayData& VarArrayData(const Variant& V);
int VarArrayDimCount(const Variant& V);
int VarArrayLowBound(const Variant& V, int Dim);   // Dim from 1
int VarArrayHighBound(const Variant& V, int Dim);
