#include <gtest/gtest.h>

#include "UWbNumberFormat.h"

namespace {

constexpr TXlsFormatColor Untouched = 0x123456;
constexpr TXlsFormatColor Red = 0x0000FF;
constexpr TXlsFormatColor Blue = 0xFF0000;

using In = TXlsFormatInput;
const std::string Hashes(19, '#');

struct FormatCase {
    const char* Format;
    In Value;
    bool Dates1904;
    std::string Text;
    TXlsFormatColor Color;
    bool HasDate;
    bool HasTime;
};

const FormatCase Cases[] = {
    // numbers
    {"0.00", In::OfNumber(1.5), false, "1.50", Untouched, false, false},
    {"#,##0", In::OfNumber(1234567), false, "1,234,567", Untouched, false, false},
    {"0%", In::OfNumber(0.25), false, "25%", Untouched, false, false},
    {"0.0%", In::OfNumber(-0.125), false, "-12.5%", Untouched, false, false},
    {"0.00E+00", In::OfNumber(12345), false, "1.23E+04", Untouched, false, false},
    // sections
    {"0;0", In::OfNumber(-5), false, "5", Untouched, false, false},
    {"0;-0", In::OfNumber(-5), false, "-5", Untouched, false, false},
    {"0;-0", In::OfNumber(0), false, "0", Untouched, false, false},
    {"0;0;0.0", In::OfNumber(0), false, "0.0", Untouched, false, false},
    {"0;-0;0.0;@", In::OfNumber(0), false, "0.0", Untouched, false, false},
    {"0;;", In::OfNumber(-3), false, "", Untouched, false, false},
    {"#,##0_);(#,##0)", In::OfNumber(1234), false, "1,234 ", Untouched, false, false},
    {"#,##0_);(#,##0)", In::OfNumber(-1234), false, "(1,234)", Untouched, false, false},
    // conditions
    {"[>100]\"big\";0", In::OfNumber(150), false, "big", Untouched, false, false},
    {"[>100]\"big\";0", In::OfNumber(-5), false, "-5", Untouched, false, false},
    {"[<0]0;0", In::OfNumber(-5), false, "5", Untouched, false, false},
    {"[=0]\"zero\";0.0", In::OfNumber(0), false, "zero", Untouched, false, false},
    {"[=0]\"zero\";0.0", In::OfNumber(2), false, "2.0", Untouched, false, false},
    {"[>5]0", In::OfNumber(3), false, Hashes, Untouched, false, false},
    // colours
    {"[Red]0", In::OfNumber(7), false, "7", Red, false, false},
    {"[red]0", In::OfNumber(7), false, "7", Untouched, false, false},
    {"[Blue]0;[Red]-0", In::OfNumber(-3), false, "-3", Red, false, false},
    {"[Blue]0;[Red]-0", In::OfNumber(3), false, "3", Blue, false, false},
    // literals and currency
    {"0\" m3/h\"", In::OfNumber(12), false, "12 m3/h", Untouched, false, false},
    {"\\(0\\)", In::OfNumber(4), false, "(4)", Untouched, false, false},
    {"[$¥-411]#,##0", In::OfNumber(1234), false, "¥1,234", Untouched, false, false},
    {"$#,##0", In::OfNumber(1234), false, "$1,234", Untouched, false, false},
    // dates and times
    {"yyyy/mm/dd", In::OfDate(37623), false, "2003/01/02", Untouched, true, false},
    {"yyyy/mm/dd", In::OfDate(0), true, "1904/01/01", Untouched, true, false},
    {"m/d/yyyy", In::OfNumber(37623), false, "1/2/2003", Untouched, true, false},
    {"h:mm", In::OfDate(10.5 / 24), false, "10:30", Untouched, false, true},
    {"h:mm AM/PM", In::OfDate(13.25 / 24), false, "1:15 午後", Untouched, true, true},
    {"yyyy/mm/dd h:mm", In::OfDate(37623 + 10.5 / 24), false, "2003/01/02 10:30", Untouched, true, true},
    {"h\" hours \"mm", In::OfDate(10.5 / 24), false, "10 hours 30", Untouched, false, true},
    {"mm:ss", In::OfDate(125.0 / 86400), false, "02:05", Untouched, false, true},
    {"yyyy/mm/dd", In::OfDate(-1), false, Hashes, Untouched, false, false},
    {"[$-F800]dddd, mmmm dd, yyyy", In::OfDate(37623), false, "2003年1月2日", Untouched, true, false},
    {"[$-F400]h:mm:ss AM/PM", In::OfDate(0.5), false, "12:00:00", Untouched, false, true},
    // fallbacks to plain text
    {"# ?/?", In::OfNumber(0.5), false, "0.5", Untouched, false, false},
    {"0;# ?/?", In::OfNumber(-0.5), false, "0.5", Untouched, false, false},
    {"General", In::OfNumber(1.5), false, "1.5", Untouched, false, false},
    {"", In::OfNumber(1.5), false, "1.5", Untouched, false, false},
    {"", In::OfBoolean(false), false, "FALSE", Untouched, false, false},
    // Booleans and text
    {"0.00", In::OfBoolean(true), false, "TRUE", Untouched, false, false},
    {"[Red]General", In::OfText("abc"), false, "abc", Red, false, false},
    {"[Red]0", In::OfText("abc"), false, "abc", Untouched, false, false},
    {"\"<\"@\">\"", In::OfText("abc"), false, "<abc>", Untouched, false, false},
    {"0;-0;0;[Red]\"text: \"@", In::OfText("abc"), false, "text: abc", Red, false, false},
    {"0;-0;0;@ ?", In::OfText("abc"), false, "abc", Untouched, false, false},
};

TEST(NumberFormat, FormatsValuesAsTheSpreadsheetShowsThem) {
    for (const FormatCase& C : Cases) {
        SCOPED_TRACE(std::string("format ") + C.Format + " -> " + C.Text);
        TXlsFormatColor Color = Untouched;
        bool HasDate = !C.HasDate, HasTime = !C.HasTime;
        EXPECT_EQ(XlsFormatInput1904(C.Value, C.Format, C.Dates1904, Color, HasDate, HasTime), C.Text);
        EXPECT_EQ(Color, C.Color);
        EXPECT_EQ(HasDate, C.HasDate);
        EXPECT_EQ(HasTime, C.HasTime);
    }
}

TEST(NumberFormat, HasXlsDateTimeTellsDateAndTimeFormats) {
    const struct {
        const char* Format;
        bool Result, HasDate, HasTime;
    } Flags[] = {
        {"yyyy/mm/dd", true, true, false}, {"h:mm:ss", true, false, true},
        {"mm:ss", true, false, true},      {"yyyy/m/d h:mm", true, true, true},
        {"#,##0.00", false, false, false}, {"General", false, false, false},
    };
    for (const auto& F : Flags) {
        bool HasDate = false, HasTime = false;
        EXPECT_EQ(HasXlsDateTime(F.Format, HasDate, HasTime), F.Result) << F.Format;
        EXPECT_EQ(HasDate, F.HasDate) << F.Format;
        EXPECT_EQ(HasTime, F.HasTime) << F.Format;
    }
}

TEST(NumberFormat, OddFormatsNeverCrash) {
    const char* Odd[] = {"[", "[$", "[$-", "\"open", "\\", "_", "*", "[Red", ";;;;;;", "0;[<", "[<>x]0",
                         "\xE3\x81", "AM/P", "yyyy\\", "[$-FFFFFFFFFF]0"};
    for (const char* F : Odd) {
        TXlsFormatColor Color = Untouched;
        EXPECT_NO_THROW(XlsFormatValue(In::OfNumber(-1.25), F, Color)) << F;
        EXPECT_NO_THROW(XlsFormatValue(In::OfText("t"), F, Color)) << F;
    }
}

}  // namespace
