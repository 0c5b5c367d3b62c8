/*
 * Checks free routines for column letters, thousand separators, text search and case, number and
 * date parsing, file lookup and cell ranges. Several tests walk a table of inputs and expected
 * results. The format settings and the current directory are shared by the whole process, so a
 * test that changes one saves the old value first and writes it back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "UWbMessages.h"

namespace u_wb_messages_test {

namespace {

// Letters are digits 1 to 26 with no zero, so 702 is 26*26+26, ZZ, and 703 is 676+26+1, AAA.
// Columns below 1 give an empty string.
TEST(EncodeColumn, LettersOfOneBasedColumns) {
    const struct {
        Integer Col;
        const char* Letters;
    } Cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {256, "IV"}, {702, "ZZ"},
                 {703, "AAA"}, {0, ""}, {-5, ""}};
    for (const auto& C : Cases) EXPECT_EQ(EncodeColumn(C.Col), C.Letters) << C.Col;
}

// Removal is all or nothing: the first group needs one to three digits and each later group
// exactly three. In 1,234.5,6 the first comma is well placed, yet the text comes back whole
// because of the second one.
TEST(ThousandSeparators, RemovedOnlyAtThousandsPlaces) {
    const struct {
        const char* Text;
        const char* Result;
    } Cases[] = {
        {"1,234", "1234"},
        {"1,234,567.5", "1234567.5"},
        {"-1,234", "-1234"},
        {"123", "123"},
        {"12,34", "12,34"},          // not a thousands place
        {"1,2345", "1,2345"},
        {",123", ",123"},            // leading separator
        {"1,234.5,6", "1,234.5,6"},  // separator after the decimal point
        {"12,345,678", "12345678"},
        {"1234,567", "1234,567"},
        {"", ""},
    };
    for (const auto& C : Cases) EXPECT_EQ(RemoveThousandSeparators(C.Text), C.Result) << C.Text;
}

TEST(TextRoutines, PosExCountsFromOneAndAnswersMinusOne) {
    EXPECT_EQ(PosEx("b", "abcb"), 2);
    // The search starts at character 3, but the answer still counts from the start of the whole
    // text.
    EXPECT_EQ(PosEx("b", "abcb", 3), 4);
    EXPECT_EQ(PosEx("b", "abcb", 5), -1);
    EXPECT_EQ(PosEx("x", "abcb"), -1);
    EXPECT_EQ(PosEx("", "abc"), -1);
}

TEST(TextRoutines, UpperCaseBeyondAsciiKeepsByteLength) {
    const struct {
        const char* In;
        const char* Out;
    } Cases[] = {{"sum(a1)", "SUM(A1)"},
                 {"éàü", "ÉÀÜ"},
                 {"ａｂｃ", "ＡＢＣ"},
                 {"αβ жя", "ΑΒ ЖЯ"},
                 {"ıſ", "ıſ"},  // would change length: kept
                 {"居室", "居室"}};
    for (const auto& C : Cases) {
        EXPECT_EQ(WideUpperCase98(C.In), C.Out);
        EXPECT_EQ(std::string(C.In).size(), WideUpperCase98(C.In).size());
    }
}

TEST(TextRoutines, ReplaceSkipsQuotedStretchesAndIgnoresCase) {
    EXPECT_EQ(StringReplaceSkipQuotes("sum(a1)+\"sum\"+Sum(b2)", "SUM", "TOTAL"),
              "TOTAL(a1)+\"sum\"+TOTAL(b2)");
    // The semicolon between the quotes stays; the quoted stretch may begin in the middle of a
    // word.
    EXPECT_EQ(StringReplaceSkipQuotes("a;b\";\"c", ";", ","), "a,b\";\"c");
    EXPECT_EQ(StringReplaceSkipQuotes("é=É", "é", "e"), "e=e");
}

TEST(Numbers, InvariantConversionAlwaysReadsDot) {
    TFormatSettings Saved = FormatSettings();
    // With a comma as the current decimal separator, a routine that read the settings would refuse
    // 1.5 and accept 1,5.
    FormatSettings().DecimalSeparator = ',';
    double V = 0;
    EXPECT_TRUE(TryStrToFloatInvariant(" 1.5 ", V));
    EXPECT_DOUBLE_EQ(V, 1.5);
    EXPECT_TRUE(TryStrToFloatInvariant("-2e3", V));
    EXPECT_DOUBLE_EQ(V, -2000);
    // Text that overflows a double, such as 1e999, is refused like malformed text, and so are the
    // names of infinity and not-a-number.
    for (const char* Bad : {"1,5", "", "abc", "inf", "nan", "1.5x", "1e999", "+-5", "+"})
        EXPECT_FALSE(TryStrToFloatInvariant(Bad, V)) << Bad;
    FormatSettings() = Saved;
}

struct DateCase {
    const char* Text;
    bool Ok;
    bool HasDate;
    bool HasTime;
    // Days since 1899/12/30 with the time as a fraction of a day: 10:30:36 is 10.5 hours plus 36
    // seconds, or 0.01 hour, divided by 24.
    double Value;
    // The display format that suits what was found, not the way it was typed: 2003-01-02 gives
    // slashes, and 10:30:36 gives h:mm although its seconds are kept in the value.
    const char* Format;
};

const DateCase DateCases[] = {
    {"2003/1/2", true, true, false, 37623, "yyyy/mm/dd"},
    {"2003-01-02", true, true, false, 37623, "yyyy/mm/dd"},
    {"2003.1.2", true, true, false, 37623, "yyyy/mm/dd"},
    {"03/1/2", true, true, false, 37623, "yyyy/mm/dd"},
    {"10:30", true, false, true, 10.5 / 24, "h:mm"},
    {"10:30:36", true, false, true, (10.5 + 0.01) / 24, "h:mm"},
    {"2003/1/2 10:30", true, true, true, 37623 + 10.5 / 24, "yyyy/mm/dd h:mm"},
    {"午後1:15", true, false, true, 13.25 / 24, "h:mm"},
    {"1:15 PM", true, false, true, 13.25 / 24, "h:mm"},
    {"12:00 am", true, false, true, 0, "h:mm"},
    {"1.2", false, false, false, 0, ""},        // not a time of day here
    {"1.2.2003", false, false, false, 0, ""},   // not in year-month-day order
    {"2003/13/1", false, false, false, 0, ""},
    {"2003/2/29", false, false, false, 0, ""},
    {"2003/1-2", false, false, false, 0, ""},   // mixed separators
    {"2003/1/2 x", false, false, false, 0, ""},
    {"25:00", false, false, false, 0, ""},
    {"13:00 PM", false, false, false, 0, ""},
    {"1234", false, false, false, 0, ""},
    {"abc", false, false, false, 0, ""},
    {"", false, false, false, 0, ""},
};

TEST(DateTimeText, StrictDatesAndTimes) {
    for (const DateCase& C : DateCases) {
        SCOPED_TRACE(C.Text);
        TDateTime V = -1;
        std::string Fmt = "unchanged";
        // Both flags start true, so a text with only a date has to clear HasTime, and one with
        // only a time has to clear HasDate.
        bool HasDate = true, HasTime = true;
        const bool Ok = WbTryStrToDateTime(C.Text, V, Fmt, HasDate, HasTime);
        EXPECT_EQ(Ok, C.Ok);
        // For refused text only the return value is checked; the outputs may hold anything.
        if (!Ok) continue;
        EXPECT_EQ(HasDate, C.HasDate);
        EXPECT_EQ(HasTime, C.HasTime);
        EXPECT_NEAR(V, C.Value, 1e-9);
        EXPECT_EQ(Fmt, C.Format);
    }
}

TEST(DateTimeText, DateOrderAndFormatsComeFromTheGivenFormats) {
    TDateTime V = 0;
    std::string Fmt;
    bool HasDate = false, HasTime = false;
    // The order of d, m and y in the given format decides how the parts are read, and its
    // separator is accepted: 1.2.2003, refused under the default format, is day 1 of month 2 here.
    ASSERT_TRUE(WbTryStrToDateTime("1.2.2003", V, Fmt, HasDate, HasTime, "d.m.yyyy", "hh:mm"));
    EXPECT_DOUBLE_EQ(V, 37653);  // 1 February
    EXPECT_EQ(Fmt, "d.m.yyyy");
    // Fmt still holds the date format from the call before, so this also shows that it is replaced
    // and not added to.
    ASSERT_TRUE(WbTryStrToDateTime("10:30", V, Fmt, HasDate, HasTime, "d.m.yyyy", "hh:mm"));
    EXPECT_EQ(Fmt, "hh:mm");  // no leading blank without a date

    TFormatSettings Saved = FormatSettings();
    // The settings write the marker as AMPM, but the resulting cell format must spell it AM/PM.
    FormatSettings().ShortTimeFormat = "h:mm AMPM";
    ASSERT_TRUE(WbTryStrToDateTime("2003/1/2 9:05", V, Fmt, HasDate, HasTime));
    EXPECT_EQ(Fmt, "yyyy/mm/dd h:mm AM/PM");
    FormatSettings() = Saved;
}

// 1899/12/30 is serial 0, which cannot be told from a value without a date, so it is refused and
// HasDate is cleared.
TEST(DateTimeText, DayZeroIsNoDate) {
    TDateTime V = 0;
    std::string Fmt;
    bool HasDate = true, HasTime = true;
    EXPECT_FALSE(WbTryStrToDateTime("1899/12/30", V, Fmt, HasDate, HasTime));
    EXPECT_FALSE(HasDate);
}

TEST(DateTimeText, Formats1904SerialsInThe1900System) {
    // Serial 0 of the 1904 system is 1904/01/01, which is serial 1462 in the 1900 system.
    EXPECT_EQ(TryFormatDateTime1904("yyyy/mm/dd", 0, true), "1904/01/01");
    EXPECT_EQ(TryFormatDateTime1904("yyyy/mm/dd", 37623, false), "2003/01/02");
}

TEST(Files, SearchPathStrTriesTheNameThenWithXls) {
    namespace fs = std::filesystem;
    const fs::path Dir = fs::temp_directory_path() / "w1rt_searchpath";
    fs::create_directories(Dir);
    std::ofstream(Dir / "Book.xls") << "x";
    // This file would be found if .xls were added to Data.txt, so the refusal below shows that
    // nothing was added.
    std::ofstream(Dir / "Data.txt.xls") << "x";
    const fs::path Saved = fs::current_path();
    fs::current_path(Dir);
    EXPECT_EQ(SearchPathStr("Book.xls"), (Dir / "Book.xls").string());
    EXPECT_EQ(SearchPathStr("Book"), (Dir / "Book.xls").string());
    for (const char* Missing : {"Missing", "Data.txt"}) {  // a name with an extension is not completed
        try {
            SearchPathStr(Missing);
            ADD_FAILURE() << Missing;
        } catch (const EExcelException& E) {
            EXPECT_EQ(E.MessageId(), ErrCantFindFile);
            EXPECT_EQ(E.Message(), std::string("Can't find the file \"") + Missing + "\"");
        }
    }
    // Leave the folder before deleting it, since Windows does not remove a current directory.
    fs::current_path(Saved);
    fs::remove_all(Dir);
}

TEST(Ranges, OffsetAndInitialize) {
    // The fields are left, top, right, bottom, while the offsets come rows first: 10 moves 2 and 4
    // to 12 and 14, and -1 moves 1 and 3 to 0 and 2.
    const TXlsCellRange R = OffsetRange({1, 2, 3, 4}, 10, -1);
    EXPECT_EQ(R.Left, 0);
    EXPECT_EQ(R.Top, 12);
    EXPECT_EQ(R.Right, 2);
    EXPECT_EQ(R.Bottom, 14);
    // Every field starts with something other than its cleared value, so a field that was passed
    // over would show.
    TXlsNamedRange N{"n", "=A1", 3, 2};
    InitializeNamedRange(N);
    EXPECT_TRUE(N.Name.empty() && N.RangeFormula.empty());
    EXPECT_EQ(N.OptionFlags, 0);
    EXPECT_EQ(N.NameSheet, 0);
}

}  // namespace

}  // namespace u_wb_messages_test
