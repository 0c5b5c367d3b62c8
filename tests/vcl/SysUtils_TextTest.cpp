/*
 * The text helpers are checked in groups: number and boolean conversion, trimming, case folding
 * and comparison, quoting, replacing, line breaks and substrings. Most tests walk a table and
 * print the input when a row fails. Strings are UTF-8, so rows with Japanese or full-width text
 * show which functions work on bytes or ASCII letters and which know wider characters.
 */
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace sys_utils_text_test {

TEST(StrToInt, ReadsDecimalAndHex)
{
    struct Case {
        const char* text;
        int expected;
    };
    // Hex input may fill all 32 bits and is taken as a bit pattern, so $FFFFFFFF is -1, while
    // decimal input must fit the signed range. The lowest value is written as -2147483647 - 1
    // because 2147483648 does not fit an int.
    const Case cases[] = {
        {"42", 42},
        {"-42", -42},
        {"+7", 7},
        {"  12", 12},
        {"007", 7},
        {"$FF", 255},
        {"$ff", 255},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrToInt(c.text), c.expected) << c.text;
        int v = 0;
        EXPECT_TRUE(TryStrToInt(c.text, v)) << c.text;
        EXPECT_EQ(v, c.expected) << c.text;
    }
    // Leading blanks are accepted above, but a trailing one is an error. "$100000000" needs 33
    // bits, and the last entry is a full-width zero, which does not count as a digit.
    for (const char* bad : {"", " ", "-", "$", "0x", "12 ", "1.5", "1e3", "abc", "12a", "2147483648",
                            "-2147483649", "99999999999", "$100000000", "--1", "1,000", "０"}) {
        // The 5 is a marker: a failed TryStrToInt must leave the caller's variable untouched.
        int v = 5;
        EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
        EXPECT_EQ(v, 5) << bad;
        EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
        EXPECT_EQ(StrToIntDef(bad, -3), -3) << bad;
    }
    try {
        // This is 2 to the power 32, which would turn into 0 if the upper bits were simply cut
        // off.
        StrToInt("4294967296");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'4294967296' is not a valid integer value");
    }
}

TEST(StrToInt64, ReadsTheWholeRange)
{
    EXPECT_EQ(StrToInt64("9000000000"), 9000000000LL);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    // The same text gives -1 from StrToInt; with 64 bits to fill, bit 31 is no longer the sign.
    EXPECT_EQ(StrToInt64("$FFFFFFFF"), 4294967295LL);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    // Seventeen hex digits, one bit more than 64 bits can hold.
    EXPECT_THROW(StrToInt64("$10000000000000000"), EConvertError);
    EXPECT_EQ(StrToInt64Def("x", 9), 9);
}

TEST(IntToStr, WritesDecimalAndHex)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-123), "-123");
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
    // The second argument is a minimum number of digits: it pads 255 to 00FF but does not shorten
    // 12345. Zero still gives one digit, negative values show all 64 bits, and a request for 40
    // digits stops at 16.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0, 0), "0");
    EXPECT_EQ(IntToHex(0x12345, 2), "12345");
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(1, 40), "0000000000000001");
}

TEST(StrToBool, ReadsNamesAndNumbers)
{
    EXPECT_TRUE(StrToBool("true"));
    EXPECT_FALSE(StrToBool("FALSE"));
    EXPECT_TRUE(StrToBool("-1"));
    EXPECT_FALSE(StrToBool("0"));
    EXPECT_THROW(StrToBool("yes"), EConvertError);
    // True is written as -1, which StrToBool reads back as true above. The second argument
    // switches from numbers to names.
    EXPECT_EQ(BoolToStr(true), "-1");
    EXPECT_EQ(BoolToStr(false, true), "False");
}

TEST(Trim, DropsBlanksAndControlCharacters)
{
    struct Case {
        const char* text;
        const char* both;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"\t\r\na\n", "a", "a\n", "\t\r\na"},
        {"   ", "", "", ""},
        {"", "", "", ""},
        {"　a　", "　a　", "　a　", "　a　"},  // the full-width blank is text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trim(c.text), c.both);
        EXPECT_EQ(TrimLeft(c.text), c.left);
        EXPECT_EQ(TrimRight(c.text), c.right);
    }
}

TEST(Case, FoldsAsciiOrAlsoFullWidthLatin)
{
    // The plain functions change ASCII letters only, so accented and full-width letters pass
    // through; the Ansi versions below also fold full-width Latin.
    EXPECT_EQ(UpperCase("abcXYZ äéｂ"), "ABCXYZ äéｂ");
    EXPECT_EQ(LowerCase("ABCxyz Ｂ"), "abcxyz Ｂ");
    EXPECT_EQ(AnsiUpperCase("abcａｂｚ日本"), "ABCＡＢＺ日本");
    EXPECT_EQ(AnsiLowerCase("ABCＡＢＺ日本"), "abcａｂｚ日本");
    EXPECT_EQ(AnsiUpperCase("ｱｲｳ①"), "ｱｲｳ①");  // half-width katakana keep their bytes
}

TEST(Compare, OrdersAndFoldsAsDocumented)
{
    struct Case {
        const char* a;
        const char* b;
        int compareStr, compareText, ansiCompareStr, ansiCompareText;
    };
    // In the row "a_" against "aB" the underscore is 5F, above B (42) but below b (62). Folding to
    // upper case therefore gives 1, where folding to lower case would give -1.
    const Case cases[] = {
        {"abc", "abc", 0, 0, 0, 0},
        {"abc", "ABC", 1, 0, 1, 0},
        {"abc", "abd", -1, -1, -1, -1},
        {"ab", "abc", -1, -1, -1, -1},
        {"ａｂｃ", "ＡＢＣ", 1, 1, 1, 0},
        {"Ａ", "ｂ", -1, -1, -1, -1},
        {"あ", "い", -1, -1, -1, -1},
        {"z", "あ", -1, -1, -1, -1},  // code point order
        {"a_", "aB", 1, 1, 1, 1},     // folding is to upper case
        {"", "", 0, 0, 0, 0},
    };
    // Reduces a result to -1, 0 or 1, so the table does not depend on how large a difference the
    // functions return.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(CompareStr(c.a, c.b)), c.compareStr) << c.a << " " << c.b;
        EXPECT_EQ(sign(CompareText(c.a, c.b)), c.compareText) << c.a << " " << c.b;
        EXPECT_EQ(sign(AnsiCompareStr(c.a, c.b)), c.ansiCompareStr) << c.a << " " << c.b;
        EXPECT_EQ(sign(AnsiCompareText(c.a, c.b)), c.ansiCompareText) << c.a << " " << c.b;
        // Swapping the arguments must flip the sign, which sorting by this comparison relies on.
        EXPECT_EQ(sign(CompareText(c.b, c.a)), -c.compareText) << c.a << " " << c.b;
        EXPECT_EQ(SameText(c.a, c.b), c.compareText == 0);
        EXPECT_EQ(AnsiSameText(c.a, c.b), c.ansiCompareText == 0);
    }
}

TEST(Quoting, DoublesAndStripsQuotes)
{
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
    struct Case {
        const char* text;
        const char* expected;
    };
    // Text after the closing quote is dropped, and text that does not begin with the quote comes
    // back unchanged.
    const Case cases[] = {
        {"\"a\"\"b\"", "a\"b"},
        {"\"abc\"tail", "abc"},
        {"abc", "abc"},
        {"\"abc", "\"abc"},  // never closed: left as it is
        {"\"\"", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnsiDequotedStr(c.text, '"'), c.expected) << c.text;
}

TEST(StringReplace, ReplacesFirstOrAllWithOrWithoutCase)
{
    struct Case {
        const char* s;
        const char* from;
        const char* to;
        bool all, ignoreCase;
        const char* expected;
    };
    // In "aaa" the first two letters become "a" and the search goes on at the third, giving "aa";
    // searching the new text again would give "a". An empty search string matches nowhere and
    // leaves the text as it is.
    const Case cases[] = {
        {"a-b-c", "-", "+", true, false, "a+b+c"},
        {"a-b-c", "-", "+", false, false, "a+b-c"},
        {"aXbxc", "x", "_", true, false, "aXb_c"},
        {"aXbxc", "x", "_", true, true, "a_b_c"},
        {"ＡＢａｂ", "ａｂ", "!", true, true, "!!"},
        {"aaa", "aa", "a", true, false, "aa"},  // no rescan of replaced text
        {"abc", "", "x", true, false, "abc"},
        {"日本語", "本", "ほん", true, false, "日ほん語"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.all, c.ignoreCase), c.expected) << c.s;
}

TEST(AdjustLineBreaks, MakesEveryBreakCrLf)
{
    struct Case {
        const char* s;
        const char* expected;
    };
    // CR LF and LF CR each count as one break, but two equal characters are two breaks. A run of
    // three, such as CR LF CR, is one pair and one single, so it gives two.
    const Case cases[] = {
        {"a\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\n\rb", "a\r\nb"},            // LF CR is one break
        {"a\n\nb", "a\r\n\r\nb"},
        {"a\r\rb", "a\r\n\r\nb"},
        {"a\r\n\rb", "a\r\n\r\nb"},
        {"a\n\r\nb", "a\r\n\r\nb"},
        {"\n", "\r\n"},
        {"\r", "\r\n"},
        {"日本\n語", "日本\r\n語"},
        {"", ""},
        {"no break", "no break"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdjustLineBreaks(c.s), c.expected) << c.s;
}

TEST(PosCopy, CountBytesFromOne)
{
    EXPECT_EQ(Pos("b", "abc"), 2);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);
    // The first character takes three bytes, so the second starts at byte 4. A result of 0 means
    // not found, and an empty search string gives 0 too.
    EXPECT_EQ(Pos("本", "日本"), 4);  // UTF-8 bytes
    struct Case {
        int index, count;
        const char* expected;
    };
    // An index below 1 is moved to 1 without shortening the count: {0, 2} still yields two bytes,
    // "ab". A count past the end is cut, so {2, 10} yields "bcd".
    const Case cases[] = {{1, 2, "ab"}, {2, 10, "bcd"}, {4, 1, "d"}, {5, 1, ""}, {0, 2, "ab"},
                          {-5, 1, "a"}, {2, 0, ""}, {2, -1, ""}, {100, 5, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(Copy("abcd", c.index, c.count), c.expected) << c.index << "," << c.count;
    EXPECT_EQ(StringOfChar('-', 3), "---");
    EXPECT_EQ(StringOfChar('-', -3), "");
}

}  // namespace sys_utils_text_test
