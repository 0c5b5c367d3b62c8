/*
 * Checks the text, conversion, date, matching and clipboard helpers, mostly by running each over a
 * table of inputs and expected results. Many of them edit a string in place or report a position
 * through a reference, so the tests look at the returned value and at the argument afterwards.
 * Positions in byte strings start at 1 and count bytes, which the Japanese samples make visible.
 * Date and number rules depend on process-wide format settings, and tests that change these hold a
 * guard that restores them. The later tests feed long, deeply nested and random masks to the
 * matcher, where finishing without an exception matters more than the answer.
 */
#include "Reveduz.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

#include "Classes.h"
#include "Clipbrd.h"
#include "Forms.h"

namespace reveduz_test {


namespace {

// Strings rather than literals, so that a literal can be joined to them with +.
const std::string CR = "\r", LF = "\n", CRLF = "\r\n";

// Restores the process-wide locale after a test changes it.
class LocaleGuard {
public:
    LocaleGuard() : FSaved(FormatSettings()) {}
    ~LocaleGuard() { FormatSettings() = FSaved; }

private:
    // Holds a full copy taken before the change; a reference would simply follow the test's edits
    // and restore nothing.
    TFormatSettings FSaved;
};

TEST(ReveduzSearch, SinglePosSkipsDoubledCharacters)
{
    struct Case {
        const char* s;
        int pos;
    };
    // A run of an even number of quotes is skipped as escaped, and the last quote of an odd run is
    // the hit. In the last row the two leading characters take 6 bytes, the pair 2 and the next
    // character 3, so the single quote is byte 12.
    const Case cases[] = {
        {"ab\"\"cd\",", 7},  // the closing quote after an escaped pair
        {"ab\"\"cd", 0},     // only an escaped pair
        {"\"\"\"x", 3},      // odd run: its last quote
        {"ab\"\"", 4},       // a run that ends the text counts whatever its length
        {"\"", 1},
        {"", 0},
        {"日本\"\"語\",x", 12},  // byte positions, as Copy takes them
    };
    for (const Case& c : cases) {
        // Starts at a value no search returns, which shows that the position is written even when
        // the result is 0.
        int pos = -9;
        EXPECT_EQ(SinglePos('"', c.s, pos), c.pos) << c.s;
        EXPECT_EQ(pos, c.pos) << c.s;
    }
}

TEST(ReveduzSearch, NumSingleCharCountsOddRunsAndTheLastRun)
{
    struct Case {
        const char* s;
        int n;
    };
    // A run counts once, however long, if its length is odd or it ends the text. So "a,,b" has
    // none, ",,," has one, and in ",a,b,,c" the pair is left out of the total.
    const Case cases[] = {
        {"a,,b", 0}, {"a,b,", 2}, {",,,", 1}, {"a,,", 1}, {",a,b,,c", 2}, {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumSingleChar(',', c.s), c.n) << c.s;
}

TEST(ReveduzSearch, PositionsCountBytesAsCopyDoes)
{
    // The two characters before the comma take three bytes each, so it is byte 7, and copying 7 -
    // 1 = 6 bytes returns them whole.
    EXPECT_EQ(CharPos(',', "あい,う"), 7);
    EXPECT_EQ(Copy("あい,う", 1, CharPos(',', "あい,う") - 1), "あい");
    EXPECT_EQ(CharPos(',', "abc"), 0);

    int pos = 42;
    EXPECT_EQ(VarCharPos('x', "abc", pos), 0);
    EXPECT_EQ(pos, 42);  // untouched when absent
    EXPECT_EQ(VarCharPos('c', "äbc", pos), 4);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(VarCharPosNC('B', "äbc", pos), 3);

    EXPECT_EQ(VarPos("う", "あいう", pos), 7);
    EXPECT_EQ(VarPos("z", "あいう", pos), 0);
    // Unlike VarCharPos, which leaves the position alone when nothing is found, VarPos sets it to
    // 0.
    EXPECT_EQ(pos, 0);
    // The text is folded to upper case but the searched part is not, which makes the two cases
    // below differ. The first character takes three bytes, so "cd" starts at byte 6.
    EXPECT_EQ(FIPos("CD", "表abcd"), 6);
    EXPECT_EQ(FIPos("ＡＢ", "xａｂ"), 2);
    EXPECT_EQ(FIPos("cd", "abcd"), 0);  // Sub is expected in upper case

    // Every occurrence counts here, doubled or not, in contrast to NumSingleChar.
    EXPECT_EQ(NumChar('"', "\"a\"\"b"), 3);
    EXPECT_EQ(NumCharInStr('x', "abc"), 0);
}

TEST(ReveduzSearch, FirstCharIgnoresQuotedText)
{
    struct Case {
        const char* s;
        char ch;
        int pos;
    };
    // In the first row the & at byte 4 is passed over because it stands between quotes, and the |
    // at byte 7 is returned. Nothing found is reported as a zero character with position -1, not
    // 0.
    const Case cases[] = {
        {"a\"b&c\"|d", '|', 7},
        {"ab&c", '&', 3},
        {"\"a&b\"", '\0', -1},
        {"", '\0', -1},
        {"表&", '&', 4},
    };
    for (const Case& c : cases) {
        int pos = 99;
        EXPECT_EQ(FirstChar("&|", c.s, pos), c.ch) << c.s;
        EXPECT_EQ(pos, c.pos) << c.s;
    }
}

TEST(ReveduzSearch, TokensAndLines)
{
    std::string s = "ab;cd;";
    // The token and its delimiter are both removed from the source text. Without a delimiter the
    // result is empty and the text stays as it is, so a loop that runs until the text is empty
    // needs a delimiter at the end.
    EXPECT_EQ(GetToken(s, ";"), "ab");
    EXPECT_EQ(s, "cd;");
    EXPECT_EQ(GetToken(s, ";"), "cd");
    EXPECT_EQ(s, "");
    s = "no delimiter";
    EXPECT_EQ(GetToken(s, ";"), "");
    EXPECT_EQ(s, "no delimiter");

    std::string line;
    s = "one" + CRLF + "two" + CR + "three";
    // A CR LF pair and a lone CR each end one line, and the pair is consumed as a whole. The last
    // line needs no break after it and leaves the rest empty.
    GetNextLine(s, true, line);
    EXPECT_EQ(line, "one");
    EXPECT_EQ(s, "two" + CR + "three");
    GetNextLine(s, true, line);
    EXPECT_EQ(line, "two");
    EXPECT_EQ(s, "three");
    GetNextLine(s, true, line);
    EXPECT_EQ(line, "three");
    EXPECT_EQ(s, "");
    s = "a" + CR + "b";
    // With the multi-line flag off, everything after the first break is dropped rather than kept
    // for the next call.
    GetNextLine(s, false, line);
    EXPECT_EQ(line, "a");
    EXPECT_EQ(s, "");

    // The number of lines is one more than the number of breaks; without multi-line it is 1
    // whatever the text holds.
    EXPECT_EQ(LinesInText("a" + CR + "b" + CR + "c", true), 3);
    EXPECT_EQ(LinesInText("a" + CR + "b", false), 1);
}

TEST(ReveduzSearch, LimitsRectanglesAndCellNames)
{
    struct Case {
        int v, lo, hi, result;
    };
    // Bounds apply only when they differ and are at least 1. That is why -5 passes a lower bound
    // of 0 and 50 passes an upper bound of 0.
    const Case cases[] = {
        {5, 3, 3, 5},   // equal bounds leave the value alone
        {0, 1, 10, 1},  {11, 1, 10, 10}, {5, 1, 10, 5},
        {-5, 0, 10, -5},  // a lower bound below 1 is no bound
        {50, 1, 0, 50},   // nor is an upper bound below 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckLimits(c.v, c.lo, c.hi), c.result) << c.v << " " << c.lo << " " << c.hi;
    EXPECT_EQ(Max(3, 4), 4);
    EXPECT_EQ(Min(3, 4), 3);

    const TRect r(1, 2, 3, 4);
    EXPECT_TRUE(IsInGridRect(r, 1, 2));
    EXPECT_TRUE(IsInGridRect(r, 3, 4));  // bounds included
    EXPECT_FALSE(IsInGridRect(r, 4, 4));
    EXPECT_FALSE(IsInGridRect(r, 2, 1));
    EXPECT_EQ(RectString(r), "[1:2][3:4]");

    TPoint p(-1, -1);
    // The name gives the row first, but a point holds the column in X, so r12c3 becomes (3, 12).
    // The letters may be in either case.
    EXPECT_TRUE(NameToCell("r12c3", p));
    EXPECT_EQ(p, TPoint(3, 12));
    for (const char* bad : {"R1C", "X1C2", "R12", "RxC2", "R1Cy", "RC12"}) {
        // Reset for each name, so that a failed parse which had already stored one half would be
        // noticed.
        p = TPoint(-1, -1);
        EXPECT_FALSE(NameToCell(bad, p)) << bad;
        EXPECT_EQ(p, TPoint(-1, -1)) << bad;
    }
}

TEST(ReveduzSearch, StringListToTextJoinsWithoutSeparator)
{
    TStringList list;
    EXPECT_EQ(StringListToText(list), "");
    list.Add("a");
    // An empty entry leaves no trace in the result, so the entries can't be told apart again
    // afterwards.
    list.Add("");
    list.Add("表");
    EXPECT_EQ(StringListToText(list), "a表");
}

TEST(ReveduzConvert, CSVQuotesAndDoubledCharacters)
{
    struct Case {
        const char* s;
        const char* single;
    };
    // A run of n quotes becomes n / 2 quotes, rounded down: a lone quote disappears, and both two
    // and three leave one.
    const Case cases[] = {
        {"a\"\"b", "a\"b"}, {"\"a\"", "a"}, {"a\"\"\"b", "a\"b"}, {"plain", "plain"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DoubleToSingleChar('"', c.s), c.single) << c.s;
    EXPECT_EQ(CSVQuotes("say \"hi\""), "say \"\"hi\"\"");
    // Doubling turns the runs of 2 and 1 into 4 and 2, and halving brings them back, so the
    // conversion loses nothing.
    EXPECT_EQ(DoubleToSingleChar('"', CSVQuotes("x\"\"y\"")), "x\"\"y\"");  // round trip
}

TEST(ReveduzConvert, LineBreakConversions)
{
    // All these converters share one signature, so a single table can pair each function with its
    // own input and output.
    struct Case {
        void (*fn)(std::string&);
        std::string in, out;
    };
    // The literals are split after the control character because a hex escape takes in every hex
    // digit that follows: "\x0Bb" would be read as one number. The converters disagree on what a
    // break is; some accept only CR LF pairs, while LineFeedsToJava also takes a lone CR.
    const Case cases[] = {
        {LineFeedsToCSV, "a" + CRLF + "b", "\"a\x0B" "b\""},
        {LineFeedsToCSV, "a" + LF + "b", "\"a\nb\""},  // only CR LF pairs
        {LineFeedsToCSVNQ, "a" + CRLF + "b" + CRLF, "a\x0B" "b\x0B"},
        {CSVToLineFeeds, "a\x0B" "b", "a" + CRLF + "b"},
        {LineFeedsToJava, "a" + CRLF + "b" + CR + "c", "a~b~c"},
        {JavaToLineFeeds, "a~b", "a" + CRLF + "b"},
        {JavaToLineFeeds, "^", ""},
        {JavaToLineFeeds, "^^", "^^"},
        {LfToFile, "a" + CRLF + "b", "a\x09\x08" "b"},
        {LfToFile, "a" + LF + "b\tc", "a" + LF + "b\tc"},  // no CR: left alone
        {CLFToLF, "a\\nb\\n", "a" + CR + "b" + CR},
        {LFToCLF, "a" + CRLF + "b", "a\\nb"},
        {CRToLF, "a" + CRLF + "b" + CR, "a" + LF + "b"},
        {LineFeedsToXLS, "a" + CRLF + "b", "a" + LF + "b"},
        {HTMLLineBreaks, "a" + CRLF + "b", "a<br>" + LF + "b"},
        {HTMLLineBreaks, "a" + LF + "b", "a" + LF + "b"},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        c.fn(s);
        EXPECT_EQ(s, c.out) << c.in;
    }

    std::string s = "two" + CRLF + "lines";
    LineFeedsToCSV(s);
    EXPECT_EQ(s.front(), '"');
    // LineFeedsToCSV wraps the text in quotes. They are cut off first so that only the conversion
    // of the break goes there and back.
    s = s.substr(1, s.size() - 2);
    CSVToLineFeeds(s);
    EXPECT_EQ(s, "two" + CRLF + "lines");

    s = "one" + CRLF + "two";
    LfToFile(s);
    std::string multi = s;
    // With true the stored breaks are restored, and with false the text ends at the first one. The
    // copy is needed because each call changes its argument.
    FileToLf(multi, true);
    EXPECT_EQ(multi, "one" + CRLF + "two");
    FileToLf(s, false);
    EXPECT_EQ(s, "one");
}

// Every text of up to four characters drawn from the ones the file form
// marks or escapes comes back from its line as it was, and the line holds no
// break; the texts the plain marks carry keep that form.
TEST(ReveduzConvert, FileFormCarriesEveryTextOnOneLine) {
    const std::string Alphabet = std::string("a\t\r\n\x08\x1B" "e");
    std::vector<std::string> Texts{""};
    // Each pass extends the texts of length Len by every one of the 7 characters, which gives 1 +
    // 7 + 49 + 343 + 2401 = 2801 texts in all.
    for (std::size_t From = 0, Len = 0; Len < 4; ++Len) {
        // The end is fixed before anything is appended. Otherwise the inner loop would go on to
        // the texts it has just added and never finish.
        const std::size_t To = Texts.size();
        for (std::size_t i = From; i < To; ++i)
            for (char C : Alphabet) Texts.push_back(Texts[i] + C);
        From = To;
    }
    for (const std::string& T : Texts) {
        const std::string F = CellToFileForm(T);
        ASSERT_EQ(F.find_first_of("\r\n"), std::string::npos) << testing::PrintToString(T);
        ASSERT_EQ(FileFormToCell(F, true), T) << testing::PrintToString(T);
        // The single-line reading stops at the first CR, not at a line feed. Without a CR, find
        // returns npos and substr keeps the whole text.
        const std::string First = T.substr(0, T.find('\r'));
        ASSERT_EQ(FileFormToCell(F, false), First) << testing::PrintToString(T);
    }
    // In the plain form a tab stands for CR and \x08 for LF. A tab alone is stored as it is, but a
    // tab together with a break takes the escaped form, which opens with \x1B and writes the line
    // feed as \x1B and n.
    EXPECT_EQ(CellToFileForm("a\r\nb"), "a\t\x08" "b");
    EXPECT_EQ(CellToFileForm("a\nb"), "a\x08" "b");
    EXPECT_EQ(CellToFileForm("a\tb"), "a\tb");
    EXPECT_EQ(CellToFileForm("a\tb\nc"), "\x1B" "a\tb\x1B" "nc");
    // An escape not followed by one of its letters is read as itself.
    EXPECT_EQ(FileFormToCell("\x1B" "x\x1B" "q\x1B", true), "x\x1B" "q\x1B");
}

TEST(ReveduzConvert, ShiftCase)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // A letter is raised at the start and after a space, apostrophe, hyphen, period or comma, and
    // the others are lowered. The Roman numerals are raised only as whole words, as iris shows.
    const Case cases[] = {
        {"john smith", "John Smith"},
        {"JOHN SMITH", "John Smith"},
        {"o'neil-jones", "O'Neil-Jones"},
        {"mcdonald", "McDonald"},
        {"ronald mcdonald", "Ronald McDonald"},
        {"amcx", "Amcx"},  // "mc" inside a word is not a prefix
        {"louis ii", "Louis II"},
        {"louis iii", "Louis III"},
        {"henry iv", "Henry IV"},
        {"iris", "Iris"},
        {"st.john,a", "St.John,A"},
        {"山田 taro", "山田 Taro"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        ShiftCase(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(ReveduzConvert, PasswordOemAndDecimalSeparator)
{
    std::string s = "パス1";
    // The text has three characters in 7 bytes. A mask made per byte would give away more than the
    // length and come out as seven stars.
    StringToPassword(s, '*');
    EXPECT_EQ(s, "***");  // one mask character per character, not per byte

    s = "○表ｶﾅ";
    StringToOem(s);
    OemToString(s);
    EXPECT_EQ(s, "○表ｶﾅ");

    LocaleGuard guard;
    s = "1,5,0";
    FixDecimalSeparator(s);
    EXPECT_EQ(s, "1,5,0");  // "." is the decimal separator here
    FormatSettings().DecimalSeparator = ',';
    FixDecimalSeparator(s);
    // Only the first comma is replaced; the second stays.
    EXPECT_EQ(s, "1.5,0");
}

TEST(ReveduzTypes, IsType)
{
    struct Case {
        const char* s;
        TAutoType type;
    };
    // A number needs digits on both sides of the E and at least one digit in all, so "E5", "1E",
    // "-" and "." are plain text. The empty string is text as well, not a number.
    const Case cases[] = {
        {"123", atNumeric},     {"-5", atNumeric},      {"1.5", atFloat},
        {"1,234.5", atFloat},   {"-1.5", atFloat},      {"1E5", atScientific},
        {"1.5e-3", atScientific}, {"-1E-5", atScientific}, {"1.2.3", atString},
        {"12-", atString},      {"", atString},         {"E5", atString},
        {"1E", atString},       {"1E5E2", atString},    {"1,2,3", atString},
        {"--5", atString},      {"abc", atString},      {"1 2", atString},
        {"-", atString},        {".", atString},        {"-.", atString},
        {"1.5.E3", atString},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsType(c.s), c.type) << c.s;
}

TEST(ReveduzTypes, IsTypeFollowsTheLocale)
{
    LocaleGuard guard;
    // Both separators are exchanged together, since leaving one unchanged would make the same
    // character mean two things.
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    EXPECT_EQ(IsType("1,5"), atFloat);
    EXPECT_EQ(IsType("1.234,5"), atFloat);
}

TEST(ReveduzTypes, RemoveSeps)
{
    struct Case {
        const char* s;
        const char* plain;
    };
    // Parentheses are read as a minus sign, as in accounting. Grouping commas, currency signs,
    // blanks and a trailing unit are dropped, while the exponent with its sign and a trailing zero
    // are kept.
    const Case cases[] = {
        {"(1,234.50)", "-1234.50"},
        {"  1,234  ", "1234"},
        {"$-12.5", "-12.5"},
        {"¥1,000", "1000"},
        {"1.5E+3", "1.5E+3"},
        {"12 kg", "12"},
        {"-", "-"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoveSeps(c.s), c.plain) << c.s;
}

TEST(ReveduzTypes, ShortDates)
{
    struct Case {
        const char* s;
        bool us;
        int y, m, d;  // y 0: the zero date
    };
    // Two-digit years turn over between 25 and 26: 25 becomes 2025 and 26 becomes 1926. Slash,
    // period and hyphen all separate the parts, and exactly three parts are needed.
    const Case cases[] = {
        {"12/31/99", true, 1999, 12, 31},
        {"1/2/05", true, 2005, 1, 2},
        {"1/2/2005", true, 2005, 1, 2},  // a full year stands as written
        {"1/2/1998", true, 1998, 1, 2},
        {"12.31.25", true, 2025, 12, 31},
        {"12-31-26", true, 1926, 12, 31},
        {"31/12/99", false, 1999, 12, 31},
        {"2.1.2005", false, 2005, 1, 2},
        {"31/12/99", true, 0, 0, 0},  // month 31
        {"2/30/05", true, 0, 0, 0},
        {"1/2", true, 0, 0, 0},
        {"a/b/c", true, 0, 0, 0},
        {"", true, 0, 0, 0},
        {"1/2/3/4", true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Neither function raises on bad input; both return the zero date, so a caller has to test
        // for it.
        TDateTime got = c.us ? StrToShortdateUS(c.s) : StrToShortDateEU(c.s);
        TDateTime want = c.y ? EncodeDate(c.y, c.m, c.d) : 0;
        EXPECT_EQ(got, want) << c.s;
    }
}

TEST(ReveduzTypes, IsDateStr)
{
    EXPECT_TRUE(IsDateStr("2024/1/2"));
    // The text has two slashes, but only one of them comes after the first character, which is one
    // too few.
    EXPECT_FALSE(IsDateStr("/1/2"));  // the first character does not count
    EXPECT_FALSE(IsDateStr("1/2"));
    EXPECT_FALSE(IsDateStr(""));
}

TEST(ReveduzTypes, GetNextDate)
{
    struct Case {
        int y0, m0, d0;
        int years, months, days;
        int y, m, d;
    };
    // Months carry over in both directions: month 3 less 5 is -2, which is October of the year
    // before, and month 1 plus 25 is February two years on. If the target month is shorter, the
    // day drops to its last one. Years and months given together are not added; the final
    // argument, 7 days, is used instead.
    const Case cases[] = {
        {2024, 1, 31, 0, 1, 0, 2024, 2, 29},   // clamped to a leap February
        {2023, 1, 31, 0, 1, 0, 2023, 2, 28},
        {2023, 11, 15, 0, 3, 0, 2024, 2, 15},  // carries into the next year
        {2023, 3, 15, 0, -5, 0, 2022, 10, 15},
        {2023, 1, 15, 0, 25, 0, 2025, 2, 15},  // more than one year of months
        {2024, 2, 29, 1, 0, 0, 2025, 2, 28},
        {2023, 12, 30, 0, 0, 3, 2024, 1, 2},
        {2023, 1, 1, 1, 1, 0, 2023, 1, 8},     // mixed: the delta (7 days)
    };
    for (const Case& c : cases) {
        TDateTime start = EncodeDate(c.y0, c.m0, c.d0);
        EXPECT_EQ(GetNextDate(start, c.years, c.months, c.days, 7), EncodeDate(c.y, c.m, c.d))
            << c.y0 << "-" << c.m0 << "-" << c.d0 << " +" << c.years << "y" << c.months << "m" << c.days << "d";
    }
    // The time of day rides along.
    TDateTime noon = EncodeDate(2024, 1, 31) + 0.5;
    EXPECT_DOUBLE_EQ(GetNextDate(noon, 0, 1, 0, 0), EncodeDate(2024, 2, 29) + 0.5);

    // A step past the calendar raises; a year count whose months would wrap
    // round to 8 in 32 bits must not land eight months on.
    const TDateTime start = EncodeDate(2024, 1, 15);
    // 357913942 years are 4294967304 months, which is 2^32 + 8. In 32 bits that would leave 8 and
    // give a believable but wrong date, so an exception is expected.
    for (int years : {357913942, -357913942, 10000, INT_MAX})
        EXPECT_THROW(GetNextDate(start, years, 0, 0, 0), EConvertError) << years;
    EXPECT_THROW(GetNextDate(start, 0, INT_MIN, 0, 0), EConvertError);
}

TEST(ReveduzTypes, TextTypeAndURLs)
{
    struct Case {
        std::string s;
        bool html;
        TTextType type;
    };
    // The two marker characters alone already make a text Unicode. A formula inside encoded text
    // still counts as a formula, so the type is judged on the decoded text. HTML is recognised
    // only when the flag allows it, and a lone < is not enough.
    const Case cases[] = {
        {"", true, ttText},
        {"=A1+1", false, ttFormula},
        {"|\\", false, ttUnicode},
        {EncodeWideStr(u"日本"), false, ttUnicode},
        {EncodeWideStr(u"=A1"), false, ttFormula},
        {"{\\rtf1 x}", false, ttRTF},
        {"<B>bold</B>", true, ttHTML},
        {"<B>bold</B>", false, ttText},
        {"a < b", true, ttText},
        {"plain", true, ttText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextType(c.s, c.html), c.type) << c.s;

    EXPECT_TRUE(IsURL("http://x.jp"));
    EXPECT_TRUE(IsURL("mailto:a@b.jp"));
    EXPECT_FALSE(IsURL("www.x.jp"));
    struct Strip {
        const char* in;
        const char* out;
    };
    // Everything in front of the protocol goes as well, as the third row shows. A text without a
    // protocol comes back unchanged.
    const Strip strips[] = {
        {"https://x.jp/a", "x.jp/a"},
        {"mailto:a@b.jp", "a@b.jp"},
        {"see mailto:a@b.jp", "a@b.jp"},
        {"x.jp", "x.jp"},
    };
    for (const Strip& c : strips) {
        std::string s = c.in;
        StripURLProtocol(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(ReveduzTypes, HTMLColorPutsRedFirst)
{
    struct Case {
        TColor color;
        const char* html;
    };
    // A TColor keeps red in its lowest byte, so 0x00123456 has red 56, green 34 and blue 12 and is
    // written 563412.
    const Case cases[] = {
        {0x000000FF, "FF0000"}, {0x0000FF00, "00FF00"}, {0x00FF0000, "0000FF"},
        {0x00123456, "563412"}, {0x00000000, "000000"}, {0x00FFFFFF, "FFFFFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HTMLColor(c.color), c.html) << c.color;
}

TEST(ReveduzTypes, WideTextRoundTrip)
{
    const std::u16string text = u"表=A\U0001F600";
    std::string encoded = EncodeWideStr(text);
    // The last character is a surrogate pair, so the text has 5 units and the encoded form 2 + 2 *
    // 5 = 12 bytes. ASCII characters give zero bytes in it, so it must be handled by length and
    // not as a C string.
    ASSERT_EQ(encoded.size(), 2 + 2 * text.size());
    EXPECT_EQ(encoded.substr(0, 4), std::string("|\\\x88\x68", 4));  // 表 is U+8868, high byte first
    EXPECT_EQ(DecodeWideStr(encoded), text);
    // Text without the marker is taken as ordinary UTF-8 and widened.
    EXPECT_EQ(DecodeWideStr("○plain"), u"○plain");
    EXPECT_EQ(DecodeWideStr(encoded + "x"), text);  // a dangling byte is no unit
    EXPECT_EQ(DecodeWideStr("|\\"), u"");

    // Positions are units of the wide text here, so the second character is 2 and not byte 4. An
    // empty search text is never found.
    EXPECT_EQ(StrPosWide(u"本", u"日本語"), 2);
    EXPECT_EQ(StrPosWide(u"x", u"日本語"), 0);
    EXPECT_EQ(StrPosWide(u"", u"abc"), 0);
    EXPECT_EQ(StrPosWide(u"a", u""), 0);
}

TEST(ReveduzMatch, Wildcards)
{
    struct Case {
        const char* mask;
        const char* text;
        bool match;
    };
    // In "*AB" against "AAB" the star first takes nothing, fails at the second letter, and then
    // has to take one A and try again. A leading ! reverses the result of the whole mask, and a
    // backslash or quotes make the following characters literal. Case matters at this level.
    const Case cases[] = {
        {"A*", "ABC", true},      {"A*", "BAC", false},    {"*C", "ABC", true},
        {"A?C", "ABC", true},     {"A?C", "AC", false},    {"A?", "A", false},
        {"*", "", true},          {"", "", true},          {"", "x", false},
        {"A*B*C", "AXXBYYC", true}, {"A*B*C", "AXXBYY", false},
        {"*AB", "AAB", true},     {"!A*", "ABC", false},   {"!A*", "XYZ", true},
        {"A\\*", "A*", true},     {"A\\*", "AB", false},   {"\\?", "?", true},
        {"\"A B\"", "A B", true}, {"表?", "表計", true},   // one character, not one byte
        {"?", "表", true},
        {"abc", "ABC", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Matches(c.mask, c.text), c.match) << c.mask << " / " << c.text;
}

TEST(ReveduzMatch, WildcardsStayFastOnHostileMasks)
{
    // Exponential backtracking would never finish this one.
    std::string mask(40, '*');
    // The text has no b, so no way of sharing its letters among the forty stars can succeed, and a
    // plain backtracking search would try them all.
    mask += "b";
    EXPECT_FALSE(Matches(mask, std::string(5000, 'a')));
}

TEST(ReveduzMatch, Comparisons)
{
    struct Case {
        const char* mask;
        const char* text;
        bool match;
    };
    // The operand and the text are compared as dates or numbers where they can be read as such,
    // with grouping commas and blanks ignored. With & both sides have to hold, while ^ is met by
    // 12 in "<5^>10" although the first side fails.
    const Case cases[] = {
        {">5", "7", true},        {">5", "5", false},       {">=5", "5", true},
        {"<5", "4.5", true},      {"<=5", "5", true},       {"<5", "6", false},
        {">1,000", "1,500", true}, {"> 5", "7", true},
        {">5&<10", "7", true},    {">5&<10", "12", false},  {"<5^>10", "12", true},
        {"<5^>10", "7", false},   {">2024/01/31", "2024/02/01", true},
        {">2024/01/31", "2024/01/02", false},
        {">abc", "abd", false},   // neither dates nor numbers: both 0
        {"!5", "6", true},        {"!5", "5", false},       {"!abc", "abc", false},
        {"!abc", "xyz", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Matches(c.mask, c.text), c.match) << c.mask << " / " << c.text;
}

TEST(ReveduzMatch, DatesFollowTheLocaleOrder)
{
    LocaleGuard guard;
    // The separator and the order of the parts are separate settings, and both must change for
    // day-first dates with periods.
    FormatSettings().DateSeparator = '.';
    FormatSettings().ShortDateFormat = "dd.mm.yyyy";
    // As plain text "01.02.2024" sorts before "31.01.2024", so this passes only if both are read
    // as dates. The third check relies on the same: the two spellings of one day have to compare
    // equal.
    EXPECT_TRUE(Matches(">31.01.2024", "01.02.2024"));
    EXPECT_FALSE(Matches(">01.02.2024", "31.01.2024"));
    EXPECT_TRUE(Matches("<=1.2.2024", "01.02.2024"));
    // A day of 32 is no date: the texts are compared instead.
    EXPECT_TRUE(Matches(">32.01.2024", "4.02.2024"));
}

TEST(ReveduzMatch, MatchStrAndCompoundMasks)
{
    // The last argument asks for case to matter; without it both the mask and the text are folded.
    EXPECT_TRUE(MatchStr("a*", "ABC", false));
    EXPECT_FALSE(MatchStr("a*", "ABC", true));
    EXPECT_TRUE(MatchStr("ａ*", "Ａbc", false));  // full-width letters fold too

    struct Case {
        const char* mask;
        const char* text;
        bool match;
    };
    // Blanks around operators and a leading = are ignored, and an operator inside quotes is an
    // ordinary character. Parentheses are worked out first: in "(X*|A*)&*C" the group is true
    // through A*, and then *C must hold as well.
    const Case cases[] = {
        {">5 & <10", "7", true},  {">5 & <10", "12", false}, {"=A*", "ABC", true},
        {"A*", "ABC", true},      {"!A*", "ABC", false},     {"X*|A*", "ABC", true},
        {"X*;Y*", "ABC", false},  {"X*^A*", "ABC", true},    {"A*&*C", "ABC", true},
        {"A*&*D", "ABC", false},  {"(X*|A*)&*C", "ABC", true}, {"(X*|Y*)&*C", "ABC", false},
        {"Z*|(A*&*C)", "ABC", true}, {"((A*))", "ABC", true}, {"\"A|B\"", "A|B", true},
        {"(A*", "ABC", true},     // an unclosed group runs to the end
        {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchStrEx(c.mask, c.text, true), c.match) << c.mask << " / " << c.text;
    EXPECT_TRUE(MatchStrEx("a* | x*", "ABC", false));
}

TEST(ReveduzMatch, DeepGroupsDoNotExhaustTheStack)
{
    std::string mask(100000, '(');
    mask += "A*";
    // The answer itself is not checked. Running out of stack would end the whole process rather
    // than throw, so coming back at all is the real test.
    EXPECT_NO_THROW(MatchStrEx(mask, "ABC", true));
}

TEST(ReveduzMatch, ArbitraryMasksNeverFail)
{
    // Masks are typed by users: any mix of operators, quotes, escapes and stray bytes.
    const std::string alphabet = "&|;^()<>=!*?\\\" a5/.,-\xE3\x81\xFF";
    // A fixed seed gives the same 20000 pairs in every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        std::string mask, text;
        // Masks are 0 to 11 bytes long and texts 0 to 5, so empty ones occur too. Short lengths
        // make unfinished operators, quotes and groups frequent.
        for (int n = rng() % 12; n > 0; --n)
            mask += alphabet[rng() % alphabet.size()];
        for (int n = rng() % 6; n > 0; --n)
            text += alphabet[rng() % alphabet.size()];
        ASSERT_NO_THROW(MatchStrEx(mask, text, i % 2 == 0)) << mask << " / " << text;
        ASSERT_NO_THROW(IsType(text));
        ASSERT_NO_THROW(RemoveSeps(mask));
    }
}

TEST(ReveduzClipboard, MakeFragmentOffsets)
{
    std::string s;
    MakeFragment(s);
    // With nothing to wrap, the fixed sizes show: the header is 97 bytes, 269 - 97 = 172 bytes of
    // HTML come before the fragment and 301 - 269 = 32 after it. Both fragment offsets are equal
    // because the fragment is empty.
    EXPECT_EQ(s.substr(0, 97),
              "Version:1.0\r\nStartHTML:00000097\r\nEndHTML:00000301\r\n"
              "StartFragment:00000269\r\nEndFragment:00000269\r\n");

    const std::string html = "<b>表</b>";  // 3 bytes for one character
    s = html;
    MakeFragment(s);
    const int len = static_cast<int>(html.size());
    // The sample has 10 bytes but only 8 characters, so the total must be 311; counting characters
    // would place the end too early.
    EXPECT_NE(s.find("EndHTML:" + Format("%.8d", {len + 301})), std::string::npos);
    // Each offset points where the header says.
    EXPECT_EQ(s.compare(97, 9, "<!DOCTYPE"), 0);
    EXPECT_EQ(s.compare(269, html.size(), html), 0);
    EXPECT_EQ(s.compare(269 + len, 17, "<!--EndFragment--"), 0);
    EXPECT_EQ(static_cast<int>(s.size()), len + 301);
}

// From a block of 100,000,000 bytes on, an offset takes nine digits, and the
// header grows with them.
TEST(ReveduzClipboard, MakeFragmentOffsetsPastEightDigits)
{
    // The first length ends the block at 99999698 + 301 = 99999999, the last total with eight
    // digits. One byte more makes it 100000000.
    for (const std::size_t len : {std::size_t(99999699) - 1, std::size_t(99999699)}) {
        std::string s(len, 'x');
        MakeFragment(s);
        // All four offsets widen together, one digit each, so the header goes from 97 to 97 + 4 =
        // 101 bytes.
        const std::size_t header = len == 99999699 ? 101 : 97;
        SCOPED_TRACE(len);
        // Only sizes and short pieces are compared, so that a failure doesn't print a hundred
        // million characters. The 204 is the 172 bytes before the fragment plus the 32 after it.
        EXPECT_EQ(s.size(), len + header + 204);
        EXPECT_EQ(s.compare(header, 9, "<!DOCTYPE"), 0);
        EXPECT_EQ(s.compare(header + 172 + len, 17, "<!--EndFragment--"), 0);
        std::string html;
        // Reading the block back has to follow the longer header. The result leaves the header out
        // and runs from the document type to the closing html tag.
        ASSERT_TRUE(ClipboardHtml(s, html));
        EXPECT_EQ(html.size(), len + 204);
        EXPECT_EQ(html.compare(html.size() - 7, 7, "</html>"), 0);
    }
}

TEST(ReveduzPlatform, LayeredWindowsTakeAnOpacityAndHaveNoUpdate)
{
    // Without a window there is nothing to set, so the call reports failure instead of raising.
    EXPECT_FALSE(DynaLink_SetLayeredWindowAttributes(nullptr, 0, 255, 2));
    EXPECT_FALSE(DynaLink_UpdateLayeredWindow(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 2));
    TForm Form(nullptr);
    const HWND Wnd = Form.Handle();
    // The flag selects the opacity, so the colour key of 0 plays no part. Fatal, because reading
    // the value back makes sense only after it was set.
    ASSERT_TRUE(DynaLink_SetLayeredWindowAttributes(Wnd, 0, 155, LWA_ALPHA));
    Byte Alpha = 0;
    // The opacity is read through a separate call, which shows that it reached the window. Null is
    // passed for the two values that are not wanted.
    ASSERT_TRUE(GetLayeredWindowAttributes(Wnd, nullptr, &Alpha, nullptr));
    EXPECT_EQ(Alpha, 155);
}

}  // namespace

}  // namespace reveduz_test
