/*
 * Format is run over tables of format strings and arguments, first for the text it returns and
 * then for the EConvertError it raises. Braced lists of mixed values become vectors of TVarRec,
 * which keep the kind of each value, so an integer given to %f is told from a float. No test sets
 * separators or a currency sign first, so the %n and %m rows rest on the settings the process
 * starts with.
 */
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace sys_utils_format_test {

TEST(Format, FormatsEachKindOfArgument)
{
    struct Case {
        const char* fmt;
        std::vector<TVarRec> args;
        const char* expected;
    };
    // An explicit index moves the argument counter: in "%1:s %0:s %s" the last %s follows argument
    // 0 and so takes argument 1, giving "b a b". A star takes its number from the list before the
    // value, so {6, 42} is width 6 and value 42. For %e the precision counts significant digits,
    // the one before the point included: three digits of -0.000123456 give -1.23E-004. A negative
    // value that rounds to zero loses its sign, as -0.001 does with %.2f.
    const Case cases[] = {
        {"%d items", {42}, "42 items"},
        {"%d", {-7}, "-7"},
        {"%d", {static_cast<Int64>(-9000000000LL)}, "-9000000000"},
        {"%.8d", {123}, "00000123"},
        {"%.3d", {-5}, "-005"},
        {"%5d|", {42}, "   42|"},
        {"%-5d|", {42}, "42   |"},
        {"%02d", {5}, " 5"},  // a leading 0 is width, not a fill
        {"%*d", {6, 42}, "    42"},
        {"%-*d|", {4, 7}, "7   |"},
        {"%.*d", {4, 7}, "0007"},
        {"%u", {-1}, "4294967295"},
        {"%u", {7u}, "7"},
        {"%x", {255}, "FF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%.4x", {26}, "001A"},
        {"%4x|", {26}, "  1A|"},
        {"%s and %s", {"a", std::string("b")}, "a and b"},
        {"%-5s|", {"ab"}, "ab   |"},
        {"%5s|", {"ab"}, "   ab|"},
        {"%.2s", {"abc"}, "ab"},
        {"%4s|", {"日本"}, "  日本|"},   // width counts characters
        {"%.1s", {"日本"}, "日"},
        {"%s", {'c'}, "c"},
        {"100%%", {}, "100%"},
        {"%1:s %0:s %s", {"a", "b", "c"}, "b a b"},
        {"%0:d-%0:d", {3}, "3-3"},
        {"%D %S", {1, "x"}, "1 x"},
        {"no args", {}, "no args"},
        {"%.2f", {2.5}, "2.50"},
        {"%.2f", {3.0}, "3.00"},
        {"%.2f", {0.5}, "0.50"},
        {"%.2f", {1234.5}, "1234.50"},
        {"%.2f", {-0.001}, "0.00"},
        {"%.2f", {-1.005}, "-1.00"},  // the double lies just below -1.005
        {"%.0f", {2.5}, "3"},         // half away from zero on the decimal form
        {"%.0f", {-0.5}, "-1"},
        {"%02f", {25.2000007629395}, "25.200001"},
        {"%f", {1.0}, "1.000000"},
        {"%8.3f|", {3.14159}, "   3.142|"},
        {"%-8.1f|", {3.14159}, "3.1     |"},
        {"%.2f", {2.4f * 10.5f}, "25.20"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {-1234.5}, "-1,235"},
        {"%m", {1234.0}, "¥1,234"},
        {"%m", {-5.0}, "-¥5"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {-0.000123456}, "-1.23E-004"},
        {"%.1e", {0.0}, "0E+000"},
        {"%g", {1234.5}, "1234.5"},
        {"%g", {0.1}, "0.1"},
        {"%.3g", {1234.5}, "1.23E003"},
        {"%g", {1e-7}, "1E-007"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.fmt, c.args), c.expected) << c.fmt;
}

TEST(Format, RoundsTheDecimalFormOfTheValue)
{
    // 2.675 is held as 2.67499999999999982236431605997495353221893310546875.
    EXPECT_EQ(Format("%.2f", {2.675}), "2.67");
    // With those digits the value is an exact tie, and ties go away from zero. The row needs a
    // long double wider than double, since in a double the same literal falls below the tie.
    EXPECT_EQ(Format("%.2f", {2.675L}), "2.68");  // 18 digits of the long double: 2.67500000000000000
    EXPECT_EQ(Format("%.2f", {2.665}), "2.67");   // held as 2.66500000000000003552713678800500929355621337890625
}

TEST(Format, RaisesConvertErrorOnAWrongArgument)
{
    struct Case {
        const char* fmt;
        std::vector<TVarRec> args;
    };
    // Kinds are not converted into each other: an integer is refused for %f just as a float is for
    // %d, and a bool is no integer. In "%1:d" the index counts from 0, so a list of one argument
    // has nothing at position 1.
    const Case cases[] = {
        {"%d", {2.5}},        // float for an integer
        {"%x", {2.5}},
        {"%f", {3}},          // integer for a float
        {"%.2f", {"3"}},
        {"%s", {3}},
        {"%d", {"3"}},
        {"%d", {true}},
        {"%d", {}},           // missing argument
        {"%d %d", {1}},
        {"%1:d", {1}},
        {"%k", {1}},          // unknown type
        {"%", {1}},           // cut short
        {"%5", {1}},
        {"%*d", {2.0, 1}},    // width from a float
        {"%999999999d", {1}}, // absurd width
        {"%p", {1}},
    };
    for (const Case& c : cases)
        EXPECT_THROW(Format(c.fmt, c.args), EConvertError) << c.fmt;
}

TEST(Format, ErrorMessagesNameTheFormat)
{
    try {
        Format("%d", {1.5});
        // Reached when nothing was thrown. FAIL returns from the test, so the second block is then
        // not run.
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Format '%d' invalid or incompatible with argument");
    }
    try {
        Format("%s %s", {"a"});
        FAIL();
    } catch (const EConvertError& e) {
        // The message quotes the whole format string, not just the second %s that found no
        // argument.
        EXPECT_EQ(e.Message(), "No argument for format '%s %s'");
    }
}

}  // namespace sys_utils_format_test
