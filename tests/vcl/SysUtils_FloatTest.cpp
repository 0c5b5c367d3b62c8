/*
 * Tests conversion between floating-point numbers and text, and rounding to integers. Output is
 * checked in general form, in named formats and through pictures; input is checked for exact
 * values and strict refusal. Text output rounds an exact half away from zero, while Round goes to
 * the even neighbour, so the two are not interchangeable. Both directions take their separators
 * from the shared settings, which the last test changes and restores.
 */
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sys_utils_float_test {

TEST(FloatToStr, GivesFifteenSignificantDigitsInGeneralForm)
{
    struct Case {
        long double value;
        const char* expected;
    };
    // Fifteen digits hide the binary noise of 0.1 + 0.2, but not the error of a float product
    // widened to double. An exponent appears once the integer part needs more than 15 digits, as
    // 1E15 does, and at 0.000001, while 0.00001 is still written out.
    const Case cases[] = {
        {static_cast<double>(2.4f * 10.5f), "25.2000007629395"},
        {1e20, "1E20"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {0.1 + 0.2, "0.3"},
        {0.5, "0.5"},
        {-2.5, "-2.5"},
        {0, "0"},
        {-0.0, "0"},
        {0.0001, "0.0001"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {1.5e-10, "1.5E-10"},
        {123456.789, "123456.789"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {9.9999999999999999, "10"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.expected) << static_cast<double>(c.value);
}

TEST(FloatToStrF, FollowsEachFormat)
{
    struct Case {
        long double value;
        TFloatFormat format;
        int precision, digits;
        const char* expected;
    };
    // The last number means decimals for fixed, number and currency, but the least count of
    // exponent digits for ffExponent: 2 gives E+03 and 0 gives E-4. The double nearest 2.675 lies
    // just below it and rounds to 2.67, while an exact 0.5 rounds up to 1. A negative that rounds
    // to zero loses its sign.
    const Case cases[] = {
        {1234.5678, ffFixed, 15, 2, "1234.57"},
        {2.675, ffFixed, 15, 2, "2.67"},
        {-0.004, ffFixed, 15, 2, "0.00"},
        {0.5, ffFixed, 15, 0, "1"},
        {1234.5678, ffNumber, 15, 2, "1,234.57"},
        {-1234567.0, ffNumber, 15, 0, "-1,234,567"},
        {999.999, ffNumber, 15, 2, "1,000.00"},
        {1e20, ffFixed, 15, 2, "1E20"},  // more integer digits than the precision
        {1234.5678, ffExponent, 4, 2, "1.235E+03"},
        {0.00012, ffExponent, 3, 0, "1.20E-4"},
        {-1.0, ffExponent, 1, 3, "-1E+000"},
        {1234.5678, ffGeneral, 4, 0, "1235"},
        {12345.678, ffGeneral, 4, 2, "1.235E04"},
        {1234.0, ffCurrency, 15, 0, "¥1,234"},
        {-1234.5, ffCurrency, 15, 1, "-¥1,234.5"},
        {3.0, ffFixed, 99, 99, "3.000000000000000000"},  // clamped, not a crash
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.expected)
            << static_cast<double>(c.value) << " " << c.format;
}

TEST(FormatFloat, FillsPictures)
{
    struct Case {
        const char* picture;
        long double value;
        const char* expected;
    };
    // A 0 forces a digit and a # shows one only when needed; the integer part is not cut to the
    // picture, so "0" prints 12345 in full. Sections stand for positive, negative and zero, and a
    // filled negative section supplies its own sign, as in (1,234.6). With an exponent, the places
    // before the point set the scale: "00.0E+000" turns 12345 into 12.3E+003.
    const Case cases[] = {
        {"0.00", 3.14159, "3.14"},
        {"0.00", 2.675, "2.67"},
        {"0.00", 2.5, "2.50"},
        {"0.00", -0.001, "0.00"},
        {"0.00", 0.125, "0.13"},
        {"#,##0", 1234567.0, "1,234,567"},
        {"#,##0", 999.5, "1,000"},
        {"#,##0", 0.0, "0"},
        {"#,##0", -1234.0, "-1,234"},
        {"#,##0.00", 1234.5, "1,234.50"},
        {"0.###", 1.5, "1.5"},
        {"0.###", 2.0, "2"},
        {"0.###", 1.23456, "1.235"},
        {"#.##", 0.5, ".5"},
        {"000", 7.0, "007"},
        {"0", 12345.0, "12345"},
        {"00", -3.0, "-03"},
        {"#,##0.0;(#,##0.0);zero", 1234.56, "1,234.6"},
        {"#,##0.0;(#,##0.0);zero", -1234.56, "(1,234.6)"},
        {"#,##0.0;(#,##0.0);zero", 0.0, "zero"},
        {"0.0;;zero", -2.0, "-2.0"},  // empty negative section falls back to the first
        {"0.0;(0.0)", 0.0, "0.0"},
        {"0.00E+00", 12345.0, "1.23E+04"},
        {"0.00E+00", 0.000123, "1.23E-04"},
        {"0.00E-00", 12345.0, "1.23E04"},
        {"0.0E+0", -0.5, "-5.0E-1"},
        {"00.0E+000", 12345.0, "12.3E+003"},
        {"0.00E+00", 0.0, "0.00E+00"},
        {"0.0 'kg'", 2.25, "2.3 kg"},
        {"\"No.\"0", 5.0, "No.5"},
        {"0.0\"%\"", 12.34, "12.3%"},
        {"", 1.5, "1.5"},
        {";(0)", 1.5, "1.5"},       // an empty positive section is the general form
        {";;zero", -2.25, "-2.25"},
        {"#,##0", 1e20, "1E20"},    // more than 18 integer digits
        {"#,##0", 999999999999999e3, "999,999,999,999,999,000"},
        {"0.00E+00", 1e20, "1.00E+20"},
        {"0.00", std::numeric_limits<double>::infinity(), "INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.picture, c.value), c.expected)
            << c.picture << " " << static_cast<double>(c.value);
}

// The class library's own table of pictures against 1234, -1234, 0.5 and 0.
TEST(FormatFloat, MatchesTheClassLibraryTable)
{
    struct Row {
        const char* picture;
        const char* expected[4];
    };
    // The expected columns follow this order, so the two arrays must be changed together.
    const long double values[4] = {1234, -1234, 0.5, 0};
    const Row rows[] = {
        {"0", {"1234", "-1234", "1", "0"}},
        {"0.00", {"1234.00", "-1234.00", "0.50", "0.00"}},
        {"#.##", {"1234", "-1234", ".5", ""}},
        {"#,##0.00", {"1,234.00", "-1,234.00", "0.50", "0.00"}},
        {"#,##0.00;(#,##0.00)", {"1,234.00", "(1,234.00)", "0.50", "0.00"}},
        {"#,##0.00;;Zero", {"1,234.00", "-1,234.00", "0.50", "Zero"}},
        {"0.000E+00", {"1.234E+03", "-1.234E+03", "5.000E-01", "0.000E+00"}},
        {"#.###E-0", {"1.234E3", "-1.234E3", "5E-1", "0E0"}},
    };
    for (const Row& row : rows)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(FormatFloat(row.picture, values[i]), row.expected[i])
                << row.picture << " " << static_cast<double>(values[i]);
}

TEST(StrToFloat, ReadsTheLocaleNotation)
{
    struct Case {
        const char* text;
        double expected;
    };
    // An exponent too small for a double is accepted as 0, unlike 1e400 below, which is refused as
    // too large.
    const Case cases[] = {
        {"2.5", 2.5},
        {"  -2.5  ", -2.5},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"1.5E-2", 0.015},
        {"1E+2", 100},
        {"0.1", 0.1},
        {"1e-400", 0},
        {"25.2000007629395", 25.2000007629395},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_TRUE(TryStrToFloat(c.text, v)) << c.text;
        EXPECT_EQ(v, c.expected) << c.text;
        EXPECT_EQ(StrToFloat(c.text), c.expected) << c.text;
    }
    // Input is stricter than output: grouped digits and the words for infinity and NaN are
    // refused, although the formatters can write them.
    for (const char* bad : {"", " ", "abc", "1,5", "1,000", "1.2.3", "1e", "e5", "--1", "1 2",
                            "0x10", "$10", "1e400", "inf", "nan", ".", "-", "2.5x"}) {
        double v = 7;
        EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
        EXPECT_EQ(v, 7) << bad;
        EXPECT_THROW(StrToFloat(bad), EConvertError) << bad;
    }
    EXPECT_EQ(StrToFloatDef("x", 1.5), 1.5);
    try {
        StrToFloat("1,5");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'1,5' is not a valid floating point value");
    }
}

TEST(Round, RoundsHalfToEven)
{
    struct Case {
        long double value;
        int expected;
    };
    // Exact halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; 2.5001 is past the
    // half and gives 3.
    const Case cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2},
                          {2.4999, 2}, {2.5001, 3}, {-0.4, 0}, {1e9, 1000000000}};
    for (const Case& c : cases)
        EXPECT_EQ(Round(c.value), c.expected) << static_cast<double>(c.value);
    // The sum is exactly representable in a double, so this is a true tie, and the even
    // 5000000000000 wins.
    EXPECT_EQ(Round64(5e12 + 0.5), 5000000000000LL);
    // 3e9 fits 64 bits but exceeds the 32-bit limit of 2147483647, which raises a different
    // exception from values that even 64 bits can't hold.
    EXPECT_THROW(Round(3e9), EIntOverflow);
    EXPECT_THROW(Round64(std::nan("")), EInvalidOp);
    EXPECT_THROW(Round64(1e30), EInvalidOp);
}

TEST(Trunc, CutsTowardZero)
{
    EXPECT_EQ(Trunc(2.9), 2);
    EXPECT_EQ(Trunc(-2.9), -2);
    EXPECT_EQ(Int(-2.9), -2.0);
    EXPECT_NEAR(static_cast<double>(Frac(-2.75)), -0.75, 1e-15);
    EXPECT_THROW(Trunc(std::numeric_limits<double>::infinity()), EInvalidOp);
}

// Numbers follow the separators of the settings, never the C library's locale.
TEST(FloatText, FollowsTheSeparatorsOfTheSettings)
{
    TFormatSettings& fs = FormatSettings();
    const TFormatSettings saved = fs;
    // Swapping both separators catches code that hard-codes either one: "1.5" must now be refused,
    // because its point is the grouping mark.
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    double v = 0;
    EXPECT_TRUE(TryStrToFloat("1,5", v));
    EXPECT_EQ(v, 1.5);
    EXPECT_FALSE(TryStrToFloat("1.5", v));
    EXPECT_EQ(FloatToStr(2.5), "2,5");
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
    EXPECT_EQ(Format("%.2f|%n", {2.5, 1234.5}), "2,50|1.234,50");
    // The settings are shared, so later tests would read and write decimal commas without this.
    fs = saved;
    EXPECT_EQ(FloatToStr(2.5), "2.5");
}

}  // namespace sys_utils_float_test
