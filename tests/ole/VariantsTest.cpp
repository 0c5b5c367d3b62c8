/*
 * Checks how Variant values are typed, written as text, converted, compared, indexed as arrays and
 * used for late-bound calls. Many tests walk a table of cases in one loop and add the input or
 * type to the failure message, so that a broken row can be found. Expected dates are built from
 * numbers, independently of the text parsing under test. The automation tests put a recording
 * object behind a Variant and then read its log to see which names and arguments arrived. No test
 * depends on another, so they can run in any order.
 */
#include "Variants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace variants_test {

namespace {

// Adds the day number and the fraction of the day: 2024/1/5 at 6:00 is 45296 + 0.25. The plain sum
// holds from day 0 on; for earlier days the fraction counts away from zero, which is why the 1899
// case further down writes -1.25 itself.
TDateTime At(Word y, Word m, Word d, Word h = 0, Word n = 0, Word s = 0)
{
    return EncodeDate(y, m, d) + EncodeTime(h, n, s, 0);
}

TEST(Variant, TypeCodesAndTheirNames)
{
    struct Case {
        Variant value;
        TVarType type;
        const char* name;
    };
    // The casts pick the constructor and with it the type code, so short(7) and 7 differ. Plain C
    // text becomes an OleStr; a String value is obtained through VarAsType. An array's code is the
    // varArray flag joined with the element type, and its name is built the same way.
    const Case cases[] = {
        {Variant(), varEmpty, "Empty"},
        {Null(), varNull, "Null"},
        {Variant(short(7)), varSmallint, "Smallint"},
        {Variant(7), varInteger, "Integer"},
        {Variant(7.5f), varSingle, "Single"},
        {Variant(7.5), varDouble, "Double"},
        {Variant(Currency::FromScaled(75000)), varCurrency, "Currency"},
        {VarFromDateTime(45000.5), varDate, "Date"},
        {Variant("x"), varOleStr, "OleStr"},
        {Variant(std::shared_ptr<IDispatch>()), varDispatch, "Dispatch"},
        {VarAsError(0x800A07FA), varError, "Error"},
        {Variant(true), varBoolean, "Boolean"},
        {Variant((unsigned char)200), varByte, "Byte"},
        {Variant(Int64(1) << 40), varInt64, "Int64"},
        {VarAsType("x", varString), varString, "String"},
        {VarArrayCreate({1, 2}, varVariant), varArray | varVariant, "Array Variant"},
        {VarArrayCreate({0, 1, 0, 1}, varDouble), varArray | varDouble, "Array Double"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VarType(c.value), c.type) << c.name;
        EXPECT_EQ(VarTypeAsText(VarType(c.value)), c.name);
    }
    // Pinned as numbers because the flag must stay clear of the element type codes it is combined
    // with.
    EXPECT_EQ(varArray, 0x2000);
    EXPECT_EQ(varString, 0x100);
}

TEST(Variant, PredicatesTellEmptyNullClearArrayAndError)
{
    EXPECT_TRUE(VarIsEmpty(Unassigned()));
    EXPECT_FALSE(VarIsEmpty(Null()));
    EXPECT_TRUE(VarIsNull(Null()));
    EXPECT_FALSE(VarIsNull(Variant("")));
    EXPECT_TRUE(VarIsClear(Variant()));
    // A Dispatch value that holds no object counts as clear, although its type is not Empty. Null
    // does not count as clear.
    EXPECT_TRUE(VarIsClear(Variant(std::shared_ptr<IDispatch>())));
    EXPECT_FALSE(VarIsClear(Null()));
    EXPECT_FALSE(VarIsClear(Variant(0)));
    EXPECT_TRUE(VarIsArray(VarArrayCreate({1, 1}, varVariant)));
    EXPECT_FALSE(VarIsArray(Variant("a")));
    int code = 0;
    EXPECT_TRUE(VarIsError(VarAsError(2042), code));
    EXPECT_EQ(code, 2042);
    // The type decides and not the number: an Integer 2042 is no error value.
    EXPECT_FALSE(VarIsError(Variant(2042), code));
    EXPECT_TRUE(VarIsStr(VarAsType(1, varString)));
    EXPECT_TRUE(VarIsNumeric(Variant(Currency())));
    // Dates and booleans are not numeric here, even though both convert to numbers.
    EXPECT_FALSE(VarIsNumeric(VarFromDateTime(1)));
    EXPECT_FALSE(VarIsNumeric(Variant(true)));
}

TEST(VarToStr, WritesEachKindAsTheClassLibraryDoes)
{
    struct Case {
        Variant value;
        std::string text;
    };
    // Currency stores ten-thousandths, so 12345 is 1.2345 and trailing zeros are dropped. The
    // lowest Int64 is included because its sign cannot simply be flipped. The product 2.4f * 10.5f
    // shows its rounding error at a double's 15 digits. A date at midnight is written without a
    // time.
    const Case cases[] = {
        {Unassigned(), ""},
        {Null(), ""},
        {Variant(-42), "-42"},
        {Variant(std::numeric_limits<Int64>::min()), "-9223372036854775808"},
        {Variant(0.1), "0.1"},
        {Variant(1e20), "1E20"},
        {Variant(double(2.4f * 10.5f)), "25.2000007629395"},
        {Variant(2.4f * 10.5f), "25.2"},  // a single keeps its own 7 digits
        {Variant(Currency::FromScaled(12345)), "1.2345"},
        {Variant(Currency::FromScaled(-5000)), "-0.5"},
        {Variant(Currency::FromScaled(30000)), "3"},
        {Variant(Currency::FromScaled(std::numeric_limits<Int64>::min())), "-922337203685477.5808"},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {VarFromDateTime(At(2024, 1, 5)), "2024/01/05"},
        {VarFromDateTime(At(2024, 1, 5, 13, 5, 9)), DateTimeToStr(At(2024, 1, 5, 13, 5, 9))},
        {Variant("○ 換気"), "○ 換気"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VarToStr(c.value), c.text) << VarTypeAsText(VarType(c.value));
}

TEST(VarToStr, RefusesValuesWithoutText)
{
    EXPECT_THROW(VarToStr(VarAsError(2042)), EVariantTypeCastError);
    EXPECT_THROW(VarToStr(VarArrayCreate({1, 2}, varVariant)), EVariantTypeCastError);
    // AsString is stricter than VarToStr, which turns the same Null into "".
    EXPECT_THROW(Null().AsString(), EVariantTypeCastError);
    // The default replaces Null only; a value with a text of its own keeps it.
    EXPECT_EQ(VarToStrDef(Null(), "-"), "-");
    EXPECT_EQ(VarToStrDef(7, "-"), "7");
}

TEST(VariantConversion, TextThatReadsAsANumberConverts)
{
    struct Case {
        const char* text;
        double asDouble;
        int asInteger;
    };
    // Outer spaces are ignored, '$' starts a hexadecimal number ($1F is 1 * 16 + 15 = 31) and an
    // exponent is read. Going to Integer rounds and does not cut off, with halves going to the
    // even neighbour.
    const Case cases[] = {
        {"12", 12, 12},
        {" 12 ", 12, 12},
        {"-3", -3, -3},
        {"1.5", 1.5, 2},
        {"2.5", 2.5, 2},  // half to even
        {"3.5", 3.5, 4},
        {"$1F", 31, 31},
        {"1E3", 1000, 1000},
    };
    for (const Case& c : cases) {
        Variant v(c.text);
        EXPECT_DOUBLE_EQ(v.AsDouble(), c.asDouble) << c.text;
        EXPECT_EQ(v.AsInteger(), c.asInteger) << c.text;
    }
}

TEST(VariantConversion, FailuresCarryTheClassLibraryMessage)
{
    struct Case {
        Variant value;
        TVarType target;
        const char* message;
    };
    // Two kinds of failure with different messages: a value that has no reading in the target
    // type, and a number that is out of its range. 300 passes the 255 of a Byte, 40000 the 32767
    // of a Smallint, 3e9 the 2147483647 of an Integer. The type names are those VarTypeAsText
    // gives.
    const Case cases[] = {
        {Variant("abc"), varInteger, "Could not convert variant of type (OleStr) into type (Integer)"},
        {Variant(""), varDouble, "Could not convert variant of type (OleStr) into type (Double)"},
        {Null(), varInteger, "Could not convert variant of type (Null) into type (Integer)"},
        {Variant("x"), varDate, "Could not convert variant of type (OleStr) into type (Date)"},
        {VarAsError(7), varDouble, "Could not convert variant of type (Error) into type (Double)"},
        {VarAsType("x", varString), varBoolean, "Could not convert variant of type (String) into type (Boolean)"},
        {Variant(300), varByte, "Overflow while converting variant of type (Integer) into type (Byte)"},
        {Variant(40000), varSmallint, "Overflow while converting variant of type (Integer) into type (Smallint)"},
        {Variant(3e9), varInteger, "Overflow while converting variant of type (Double) into type (Integer)"},
        {Variant(1e300), varSingle, "Overflow while converting variant of type (Double) into type (Single)"},
        {Variant(1e300), varCurrency, "Overflow while converting variant of type (Double) into type (Currency)"},
        {Variant(1e19), varInt64, "Overflow while converting variant of type (Double) into type (Int64)"},
    };
    for (const Case& c : cases) {
        // A try block and not EXPECT_THROW, because the message has to be compared. ADD_FAILURE
        // does not throw, so it reports a missing exception without landing in the handler.
        try {
            VarAsType(c.value, c.target);
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const EVariantError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(VariantConversion, NumbersKeepTheirPrecision)
{
    // The value is 9007199254740993; a detour through double would return 9007199254740992. The
    // text form must come back exactly too, so its digits cannot be read as a double first.
    const Int64 big = (Int64(1) << 53) + 1;  // not representable as a double
    EXPECT_EQ(Variant(big).AsInt64(), big);
    EXPECT_EQ(Variant(std::to_string(big)).AsInt64(), big);
    // True is -1, all bits set, as in OLE automation.
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant().AsInteger(), 0);
    EXPECT_EQ(Variant(Currency::FromScaled(25000)).AsInteger(), 2);  // 2.5 to even
    // 0.03125 and 0.09375 are exact in binary and scale to 312.5 and 937.5, so they test the tie
    // rule itself: one goes down to 312, the other up to 938.
    EXPECT_EQ(Currency::FromDouble(0.03125).Scaled, 312);  // exact halves go to even
    EXPECT_EQ(Currency::FromDouble(0.09375).Scaled, 938);
    EXPECT_EQ(Currency::FromDouble(1.23456).Scaled, 12346);
    EXPECT_EQ(Variant(7).AsCurrency().Scaled, 70000);
    EXPECT_EQ(Variant("1.25").AsCurrency().Scaled, 12500);
    // The value fits Int64, but scaling it by 10000 does not.
    EXPECT_THROW(Variant(std::numeric_limits<Int64>::max()).AsCurrency(), EVariantOverflowError);
    // NaN lies in no integer range and is reported as overflow, not as a failed cast.
    EXPECT_THROW(Variant(std::nan("")).AsInteger(), EVariantOverflowError);
}

TEST(VariantConversion, Booleans)
{
    struct Case {
        Variant value;
        bool expected;
    };
    // The words true and false are accepted in any case and with outer spaces; other text must
    // read as a number, where everything except zero is true. -0.5 is true, so the value is not
    // rounded to an integer first.
    const Case cases[] = {
        {Variant("True"), true}, {Variant(" false "), false}, {Variant("TRUE"), true},
        {Variant("0"), false},   {Variant("2"), true},        {Variant(0.0), false},
        {Variant(-0.5), true},   {Unassigned(), false},       {VarFromDateTime(1), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.AsBoolean(), c.expected) << VarToStr(c.value);
    EXPECT_THROW(Variant("yes").AsBoolean(), EVariantTypeCastError);
    // Null has no truth value and raises, unlike an unassigned Variant, which is false.
    EXPECT_THROW(Null().AsBoolean(), EVariantTypeCastError);
}

TEST(VariantConversion, DateTextReadsLeniently)
{
    struct Case {
        const char* text;
        TDateTime expected;
    };
    // Two-digit years fall into a window that takes 24 as 2024 and 99 as 1999, and a missing day
    // means the first. The Japanese markers 午前 and 午後 act as AM and PM before the time, so 午後
    // 1:05:30 is 13:05:30 and 午前12:10 is 0:10. The number of parts settles dotted text: three make
    // a date, while 12.30 is a time.
    const Case cases[] = {
        {"2024/1/5", At(2024, 1, 5)},
        {"2024/01/05", At(2024, 1, 5)},
        {"2024-01-05", At(2024, 1, 5)},
        {"2024.1.5", At(2024, 1, 5)},
        {"24/1/5", At(2024, 1, 5)},
        {"99/12/31", At(1999, 12, 31)},
        {"2024年1月5日", At(2024, 1, 5)},
        {" 2024/1/5 13:05 ", At(2024, 1, 5, 13, 5)},
        {"2024/1/5 13:05:09", At(2024, 1, 5, 13, 5, 9)},
        {"2024/1", At(2024, 1, 1)},
        {"13:05", EncodeTime(13, 5, 0, 0)},
        {"午後 1:05:30", EncodeTime(13, 5, 30, 0)},
        {"午前12:10", EncodeTime(0, 10, 0, 0)},
        {"1:05 PM", EncodeTime(13, 5, 0, 0)},
        {"12.30", EncodeTime(12, 30, 0, 0)},  // dotted pairs read as times
        {"1899/12/29 6:00", -1.25},           // time stays positive before the epoch
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(VarToDateTime(Variant(c.text)), c.expected) << c.text;

    // Lenient reading has limits: impossible days, hours and minutes, mixed separators, a fourth
    // date part, two times, both day-half markers or a marker alone all fail. "45000" fails as
    // text, although the number 45000 converts to a date.
    const char* bad[] = {"", "abc", "2024/2/30", "25:00", "1:60", "2024/1/5/7", "2024/1-5",
                         "13:05 PM", "午前 午後 1:00", "2024/1/5 1:00 2:00", "45000", "-1/2/3", "午後"};
    for (const char* text : bad)
        EXPECT_THROW(VarToDateTime(Variant(text)), EVariantTypeCastError) << text;
}

TEST(VariantConversion, DatesRoundTripThroughTheirText)
{
    Word y, m, d;
    DecodeDate(Date(), y, m, d);
    EXPECT_DOUBLE_EQ(VarToDateTime("3/4"), EncodeDate(y, 3, 4));  // month and day of this year

    const TDateTime when = At(2023, 11, 30, 23, 59, 58);
    const Variant text = VarToStr(VarFromDateTime(when));
    // The text carries whole seconds, so rounding noise is all that may differ. A billionth of a
    // day is under a tenth of a millisecond, which still catches an error of one second.
    EXPECT_NEAR(VarToDateTime(text), when, 1e-9);
    // A number is taken directly as the day count, and an unassigned value as day 0.
    EXPECT_DOUBLE_EQ(VarToDateTime(45000), 45000);
    EXPECT_DOUBLE_EQ(VarToDateTime(Unassigned()), 0);
}

TEST(VarAsType, ConvertsBetweenKinds)
{
    struct Case {
        Variant value;
        TVarType target;
        const char* text;
    };
    // Expected results are given as text after conversion, so each row tests the target type and
    // the value together. The 45296 rows run the same day in both directions between date and
    // number.
    const Case cases[] = {
        {Variant("42"), varInteger, "42"},
        {Variant("42"), varSmallint, "42"},
        {Variant("255"), varByte, "255"},
        {Variant(1.5), varCurrency, "1.5"},
        {Variant(Currency::FromScaled(15000)), varDouble, "1.5"},
        {Variant(2), varBoolean, "True"},
        {Variant("2024/1/5"), varDate, "2024/01/05"},
        {VarFromDateTime(At(2024, 1, 5)), varDouble, "45296"},
        {Variant(45296), varDate, "2024/01/05"},
        {Variant(3.25), varOleStr, "3.25"},
        {Variant(3.25), varString, "3.25"},
        {Variant(true), varOleStr, "True"},
        {Variant(), varInteger, "0"},
        {Variant(), varOleStr, ""},
        {Variant(0.1), varSingle, "0.1"},
        {Variant(2042), varError, ""},
    };
    for (const Case& c : cases) {
        Variant r = VarAsType(c.value, c.target);
        EXPECT_EQ(VarType(r), c.target) << c.text;
        // An error value has no text and VarToStr would throw, so only its type is checked.
        if (c.target != varError) {
            EXPECT_EQ(VarToStr(r), c.text);
        }
    }
    // Null and Empty as targets discard the value, so neither conversion can fail on its content.
    EXPECT_TRUE(VarIsNull(VarAsType(7, varNull)));
    EXPECT_TRUE(VarIsEmpty(VarAsType(Null(), varEmpty)));
    EXPECT_THROW(VarAsType(Variant(1), varUnknown), EVariantError);
    // An Integer may become an error code, as in the last row above, but a Boolean may not.
    EXPECT_THROW(VarAsType(Variant(true), varError), EVariantTypeCastError);
    // A single value is not wrapped into an array.
    EXPECT_THROW(VarAsType(Variant(1), varArray | varVariant), EVariantTypeCastError);
}

TEST(VarCompareValue, ComparesByValueAcrossKinds)
{
    struct Case {
        Variant a, b;
        TVariantRelationship expected;
    };
    // Text against a number compares as numbers: as text, "10" would sort before "9". The pair
    // around 2 to the power 53 must compare as integers, since both give the same double. Empty
    // equals 0 as well as "", whereas Null equals only Null and is otherwise unequal, neither less
    // nor greater. NaN is unequal even to itself, and an error value never equals the plain number
    // of its code.
    const Case cases[] = {
        {Variant(1), Variant(1.0), vrEqual},
        {Variant(2), Variant(Int64(3)), vrLessThan},
        {Variant((Int64(1) << 53) + 1), Variant(Int64(1) << 53), vrGreaterThan},
        {Variant("10"), Variant(9), vrGreaterThan},  // numeric, not text order
        {Variant("abc"), Variant("abd"), vrLessThan},
        {Variant("abc"), Variant("abc"), vrEqual},
        {Variant(), Variant(0), vrEqual},
        {Variant(), Variant(""), vrEqual},
        {Variant(), Variant(), vrEqual},
        {Null(), Null(), vrEqual},
        {Null(), Variant(0), vrNotEqual},
        {Variant(""), Null(), vrNotEqual},
        {Variant(true), Variant(-1), vrEqual},
        {Variant(true), Variant("True"), vrEqual},
        {Variant(Currency::FromScaled(15000)), Variant(1.5), vrEqual},
        {VarFromDateTime(45000), Variant(45000), vrEqual},
        {Variant(std::nan("")), Variant(std::nan("")), vrNotEqual},
        {VarAsError(1), VarAsError(1), vrEqual},
        {VarAsError(1), Variant(1), vrNotEqual},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VarCompareValue(c.a, c.b), c.expected) << VarToStrDef(c.a, "null") << " ? "
                                                         << VarToStrDef(c.b, "null");
    EXPECT_TRUE(Variant("x") == "x");
    EXPECT_TRUE(Variant(1) < Variant(1.5));
    EXPECT_FALSE(Variant(2) == Variant(3));
    // Text that does not read as a number raises against a number, where one might expect false.
    // The cast to void discards the unused result.
    EXPECT_THROW((void)(Variant("abc") == Variant(1)), EVariantTypeCastError);
    EXPECT_THROW(VarCompareValue(VarArrayCreate({1, 1}, varVariant), Variant(1)), EVariantError);
}

TEST(VarArray, TwoDimensionsWithTheirBounds)
{
    // Bounds come in pairs of low and high, one pair for each dimension: rows 1 to 3 and columns 0
    // to 1, six elements in all.
    Variant a = VarArrayCreate({1, 3, 0, 1}, varVariant);
    EXPECT_EQ(VarArrayDimCount(a), 2);
    // Dimensions are numbered from 1, whatever the bounds inside them are.
    EXPECT_EQ(VarArrayLowBound(a, 1), 1);
    EXPECT_EQ(VarArrayHighBound(a, 1), 3);
    EXPECT_EQ(VarArrayLowBound(a, 2), 0);
    EXPECT_EQ(VarArrayHighBound(a, 2), 1);
    EXPECT_EQ(VarArrayDimCount(Variant(1)), 0);

    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c <= 1; ++c)
            EXPECT_TRUE(VarIsEmpty(a.GetElement(r, c)));
    // The value comes first and the indexes follow, row before column.
    a.PutElement("text", 1, 0);
    a.PutElement(2.5, 3, 1);
    a.PutElement(true, 2, 1);
    EXPECT_EQ(VarToStr(a.GetElement(1, 0)), "text");
    EXPECT_EQ(a.GetElement(3, 1).AsDouble(), 2.5);
    EXPECT_EQ(VarType(a.GetElement(2, 1)), varBoolean);
    EXPECT_TRUE(VarIsEmpty(a.GetElement(1, 1)));  // neighbours untouched

    // Copies behave as values: writing to one must leave the other's elements alone, even if they
    // share storage until then.
    Variant copy = a;
    copy.PutElement(9, 1, 0);
    EXPECT_EQ(VarToStr(a.GetElement(1, 0)), "text");  // a copy does not write through
    EXPECT_EQ(copy.GetElement(1, 0).AsInteger(), 9);
}

TEST(VarArray, IndexesOutsideTheBoundsRaise)
{
    Variant a = VarArrayCreate({-1, 1, 1, 2}, varVariant);
    // With rows -1 to 1 and columns 1 to 2, each pair breaks exactly one bound: row too low, row
    // too high, column too low, column too high.
    const std::pair<int, int> outside[] = {{-2, 1}, {2, 1}, {0, 0}, {0, 3}};
    for (auto [r, c] : outside) {
        EXPECT_THROW(a.GetElement(r, c), EVariantBadIndexError) << r << "," << c;
        EXPECT_THROW(a.PutElement(1, r, c), EVariantBadIndexError) << r << "," << c;
    }
    EXPECT_THROW(a.GetElement(0), EVariantBadIndexError);  // one index for two dimensions
    // Two dimensions make 1 and 2 the valid numbers, so 3 and 0 lie just outside.
    EXPECT_THROW(VarArrayLowBound(a, 3), EVariantBadIndexError);
    EXPECT_THROW(VarArrayHighBound(a, 0), EVariantBadIndexError);
    // On a value that is no array, the index is not the problem, so the check asks only for the
    // general variant error.
    EXPECT_THROW(Variant(1).GetElement(1), EVariantError);
    EXPECT_THROW(VarArrayLowBound(Variant("x"), 1), EVariantError);
}

TEST(VarArray, CreationRefusesBadBoundsAndAbsurdSizes)
{
    // A lone bound or three of them leave a pair incomplete; six are complete but describe three
    // dimensions, more than are supported.
    EXPECT_THROW(VarArrayCreate({1}, varVariant), EVariantError);
    EXPECT_THROW(VarArrayCreate({1, 2, 3}, varVariant), EVariantError);
    EXPECT_THROW(VarArrayCreate({1, 2, 1, 2, 1, 2}, varVariant), EVariantError);
    EXPECT_THROW(VarArrayCreate({5, 3}, varVariant), EVariantError);
    // Each side has 2 to the power 30 plus 1 elements, so the product must be checked without
    // overflowing a 32-bit count.
    EXPECT_THROW(VarArrayCreate({0, 1 << 30, 0, 1 << 30}, varVariant), EVariantError);
    EXPECT_THROW(VarArrayCreate({0, 1}, varNull), EVariantError);
    EXPECT_THROW(VarArrayCreate({0, 1}, varArray | varVariant), EVariantError);

    // High may be one below low, giving zero elements; {5, 3} above goes further and is refused.
    Variant none = VarArrayCreate({1, 0}, varVariant);  // an empty range is allowed
    EXPECT_EQ(VarArrayHighBound(none, 1), 0);
    EXPECT_THROW(none.GetElement(1), EVariantBadIndexError);
    // 65536 rows by 257 columns is one column more than a sheet of 65536 by 256.
    EXPECT_THROW(VarArrayCreate({1, 65536, 1, 257}, varVariant), EVariantError);  // beyond a whole sheet
}

TEST(VarArray, TypedElementsConvertWhatIsPut)
{
    Variant a = VarArrayCreate({0, 2}, varInteger);
    // Elements of a typed array start as that type's zero value, unlike the Empty elements of a
    // Variant array.
    EXPECT_EQ(VarType(a.GetElement(0)), varInteger);
    EXPECT_EQ(a.GetElement(0).AsInteger(), 0);
    // The text is converted on the way in, so the element keeps the array's type and holds the
    // number 7.
    a.PutElement("7", 1);
    EXPECT_EQ(VarType(a.GetElement(1)), varInteger);
    EXPECT_EQ(a.GetElement(1).AsInteger(), 7);
    EXPECT_THROW(a.PutElement("x", 2), EVariantTypeCastError);
    EXPECT_EQ(a.GetElement(2).AsInteger(), 0);  // a failed put leaves the element

    // Equal bounds make an array of one element, which starts as empty text.
    Variant s = VarArrayCreate({0, 0}, varOleStr);
    EXPECT_EQ(VarToStr(s.GetElement(0)), "");
    s.PutElement(1.5, 0);
    EXPECT_EQ(VarType(s.GetElement(0)), varOleStr);
    EXPECT_EQ(VarToStr(s.GetElement(0)), "1.5");
}

// Records the calls that reach it and answers with the member name.
class RecordingObject : public IDispatch {
public:
    // Calls append in the order they arrive, each closed by ';', so one comparison checks order,
    // names and arguments.
    std::string Log;

    Variant PropertyGet(const std::string& Name, const std::vector<Variant>& Args) override
    {
        Log += "get " + Name + Describe(Args) + ";";
        return Name;
    }
    void PropertyPut(const std::string& Name, const std::vector<Variant>& Args, const Variant& Value) override
    {
        Log += "put " + Name + Describe(Args) + "=" + VarToStr(Value) + ";";
    }
    Variant Call(const std::string& Name, const std::vector<Variant>& Args) override
    {
        Log += "call " + Name + Describe(Args) + ";";
        // Answers with the argument count, which lets the caller see that a result travels back.
        return static_cast<int>(Args.size());
    }

private:
    static std::string Describe(const std::vector<Variant>& Args)
    {
        std::string s = "(";
        for (const Variant& a : Args) {
            // The string starts as "(", so a size above 1 means that text already follows the
            // bracket and a comma is due.
            if (s.size() > 1)
                s += ',';
            s += VarToStr(a);
        }
        return s + ")";
    }
};

TEST(VariantAutomation, LateBoundCallsReachTheObject)
{
    // The test keeps its own pointer of the concrete type, because Log cannot be reached through
    // IDispatch.
    auto object = std::make_shared<RecordingObject>();
    Variant app(std::static_pointer_cast<IDispatch>(object));
    EXPECT_EQ(VarToStr(app.OlePropertyGet("Workbooks")), "Workbooks");
    app.OlePropertySet("Visible", true);
    // The last argument is the value and those before it are indexes, so this is logged as
    // Cells(3,2)=値.
    app.OlePropertySet("Cells", 3, 2, "値");
    EXPECT_EQ(app.OleFunction("Open", "a.xls", 0).AsInteger(), 2);
    app.OleProcedure("Quit");
    EXPECT_EQ(object->Log,
              "get Workbooks();put Visible()=True;put Cells(3,2)=値;call Open(a.xls,0);call Quit();");
    EXPECT_EQ(app.AsDispatch().get(), object.get());
    EXPECT_FALSE(VarIsClear(app));
    // Dispatch values compare by the object they point to: the copy is equal, while a second,
    // freshly made recorder is not.
    Variant same = app;
    EXPECT_TRUE(same == app);
    EXPECT_FALSE(Variant(std::static_pointer_cast<IDispatch>(std::make_shared<RecordingObject>())) == app);
}

TEST(VariantAutomation, CallsOnOtherValuesRaise)
{
    EXPECT_THROW(Variant(1).OlePropertyGet("Name"), EVariantError);
    EXPECT_THROW(Variant().OleProcedure("Quit"), EVariantError);
    // The type is Dispatch but there is no object behind it, so the call must raise before
    // reaching a null pointer.
    EXPECT_THROW(Variant(std::shared_ptr<IDispatch>()).OleFunction("Open"), EVariantError);
    EXPECT_THROW(Variant("x").AsDispatch(), EVariantTypeCastError);
    // An unassigned Variant yields a null interface, whereas text is refused with a cast error.
    EXPECT_EQ(Variant().AsDispatch(), nullptr);
}

}  // namespace

}  // namespace variants_test
