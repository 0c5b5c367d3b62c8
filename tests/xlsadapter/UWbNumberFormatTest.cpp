/*
 * Checks how a cell value and a number format string become the displayed text, a colour and two
 * flags for date and time. One large table drives the main test, and a smaller one checks the
 * flags from the format string alone. The last two tests feed in malformed and random formats,
 * where only the absence of an exception counts. The colour is passed in and out: the caller sets
 * it first, and a format that applies no colour leaves it as it was.
 */
#include <gtest/gtest.h>

#include "UWbNumberFormat.h"

#include <random>

namespace u_wb_number_format_test {

namespace {

// A colour that no format in the table asks for, so finding it after the call proves that nothing
// was written.
constexpr TColor Untouched = 0x123456;
// TColor keeps red in the lowest byte and blue in the third, the reverse of the usual RGB
// notation.
constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;

Variant Num(double V) { return Variant(V); }
// Carries the same serial number as Num but as a date variant, so the table can show that m/d/yyyy
// formats a plain number as a date too.
Variant Date(double V) { return VarFromDateTime(V); }
// Expected where a value cannot be shown: a negative date, or a number that meets no section's
// condition, such as 3 under [>5]0.
const std::string Hashes(19, '#');

struct FormatCase {
    const char* Format;
    // Empty, null and error values give empty text. A Boolean gives TRUE under a number format but
    // False under an empty one. Text passes through unchanged unless the format has a section with
    // @.
    Variant Value;
    // Selects the day that serial 0 stands for: with true, Date(0) gives 1904/01/01.
    bool Dates1904;
    // Halves round away from zero, so the currency 2.25 under 0.0 is 2.3. Seconds that round up
    // carry into the minutes: 59.96 seconds under mm:ss.0 gives 01:00.0, not 00:60.0.
    std::string Text;
    // A colour belongs to its section: under [Blue]0;[Red]-0 the value 3 is blue and -3 is red.
    // The name is matched with its case, so [red] leaves the colour alone. Text under [Red]0 stays
    // uncoloured, while [Red]General colours it.
    TColor Color;
    bool HasDate;
    bool HasTime;
};

// Sections run positive, negative, zero, text. The negative section gets the value without its
// sign, so -5 under 0;0 shows 5 and needs 0;-0 to show -5. A condition changes that: under
// [>100]"big";0 the second section takes everything else, and -5 keeps its sign. Brackets around a
// time code count the whole elapsed time: 1.5 days plus 25:07 is 36:25:07 under [h]:mm:ss, where a
// plain h would start again each day. A fraction format such as # ?/? falls back to plain text.
const FormatCase Cases[] = {
    // numbers
    {"0.00", Num(1.5), false, "1.50", Untouched, false, false},
    {"#,##0", Num(1234567), false, "1,234,567", Untouched, false, false},
    {"0%", Num(0.25), false, "25%", Untouched, false, false},
    {"0.0%", Num(-0.125), false, "-12.5%", Untouched, false, false},
    {"0.00E+00", Num(12345), false, "1.23E+04", Untouched, false, false},
    // sections
    {"0;0", Num(-5), false, "5", Untouched, false, false},
    {"0;-0", Num(-5), false, "-5", Untouched, false, false},
    {"0;-0", Num(0), false, "0", Untouched, false, false},
    {"0;0;0.0", Num(0), false, "0.0", Untouched, false, false},
    {"0;-0;0.0;@", Num(0), false, "0.0", Untouched, false, false},
    {"0;;", Num(-3), false, "", Untouched, false, false},
    {"#,##0_);(#,##0)", Num(1234), false, "1,234 ", Untouched, false, false},
    {"#,##0_);(#,##0)", Num(-1234), false, "(1,234)", Untouched, false, false},
    // conditions
    {"[>100]\"big\";0", Num(150), false, "big", Untouched, false, false},
    {"[>100]\"big\";0", Num(-5), false, "-5", Untouched, false, false},
    {"[<0]0;0", Num(-5), false, "5", Untouched, false, false},
    {"[=0]\"zero\";0.0", Num(0), false, "zero", Untouched, false, false},
    {"[=0]\"zero\";0.0", Num(2), false, "2.0", Untouched, false, false},
    {"[>5]0", Num(3), false, Hashes, Untouched, false, false},
    // colours
    {"[Red]0", Num(7), false, "7", Red, false, false},
    {"[red]0", Num(7), false, "7", Untouched, false, false},
    {"[Blue]0;[Red]-0", Num(-3), false, "-3", Red, false, false},
    {"[Blue]0;[Red]-0", Num(3), false, "3", Blue, false, false},
    // literals and currency
    {"0\" m3/h\"", Num(12), false, "12 m3/h", Untouched, false, false},
    {"\\(0\\)", Num(4), false, "(4)", Untouched, false, false},
    {"[$¥-411]#,##0", Num(1234), false, "¥1,234", Untouched, false, false},
    {"$#,##0", Num(1234), false, "$1,234", Untouched, false, false},
    // dates and times
    {"yyyy/mm/dd", Date(37623), false, "2003/01/02", Untouched, true, false},
    {"yyyy/mm/dd", Date(0), true, "1904/01/01", Untouched, true, false},
    {"m/d/yyyy", Num(37623), false, "1/2/2003", Untouched, true, false},
    {"h:mm", Date(10.5 / 24), false, "10:30", Untouched, false, true},
    {"h:mm AM/PM", Date(13.25 / 24), false, "1:15 午後", Untouched, true, true},
    {"yyyy/mm/dd h:mm", Date(37623 + 10.5 / 24), false, "2003/01/02 10:30", Untouched, true, true},
    {"h\" hours \"mm", Date(10.5 / 24), false, "10 hours 30", Untouched, false, true},
    {"mm:ss", Date(125.0 / 86400), false, "02:05", Untouched, false, true},
    // built-in formats 45 to 47: minutes before seconds, tenths, elapsed hours
    {"mm:ss", Date(1 + (3 * 3600 + 25 * 60 + 7) / 86400.0), false, "25:07", Untouched, false, true},
    {"mm:ss.0", Date(125.04 / 86400), false, "02:05.0", Untouched, false, true},
    {"mm:ss.0", Date(59.96 / 86400), false, "01:00.0", Untouched, false, true},
    {"h:mm:ss.00", Date(0.5 + 7.25 / 86400), false, "12:00:07.25", Untouched, false, true},
    {"[h]:mm:ss", Date(1.5 + (25 * 60 + 7) / 86400.0), false, "36:25:07", Untouched, false, true},
    {"[mm]:ss", Date((2 * 3600 + 5 * 60 + 7) / 86400.0), false, "125:07", Untouched, false, true},
    {"[ss]", Num(1.0 / 24), false, "3600", Untouched, false, true},
    {"[hh]", Num(0.125), false, "03", Untouched, false, true},
    // separators that are no number: built-in format 15 and ISO dates
    {"d-mmm-yy", Date(37623), false, "2-1月-03", Untouched, true, false},
    {"yyyy-mm-dd", Date(37623), false, "2003-01-02", Untouched, true, false},
    // escaped characters inside a date: text, not codes, and no fallback
    {"yyyy\\年m\\月d\\日", Date(37623), false, "2003年1月2日", Untouched, true, false},
    {"h\\時mm\\分", Date(10.5 / 24), false, "10時30分", Untouched, false, true},
    {"yyyy\\-mm\\-dd", Date(37623), false, "2003-01-02", Untouched, true, false},
    {"h:mm\\ AM/PM", Date(13.25 / 24), false, "1:15 午後", Untouched, true, true},
    {"d\\\"m", Date(37623), false, "2\"1", Untouched, true, false},
    {"0;-", Num(-2), false, "-", Untouched, false, false},
    {"yyyy/mm/dd", Date(-1), false, Hashes, Untouched, false, false},
    {"[$-F800]dddd, mmmm dd, yyyy", Date(37623), false, "2003年1月2日", Untouched, true, false},
    {"[$-F400]h:mm:ss AM/PM", Date(0.5), false, "12:00:00", Untouched, false, true},
    // fallbacks to plain text
    {"# ?/?", Num(0.5), false, "0.5", Untouched, false, false},
    {"0;# ?/?", Num(-0.5), false, "0.5", Untouched, false, false},
    {"General", Num(1.5), false, "1.5", Untouched, false, false},
    {"", Num(1.5), false, "1.5", Untouched, false, false},
    {"", Variant(false), false, "False", Untouched, false, false},
    {"0.0", Variant(), false, "", Untouched, false, false},
    {"0.0", Null(), false, "", Untouched, false, false},
    {"0.0", VarAsError(7), false, "", Untouched, false, false},
    {"0.0", Variant(Currency::FromDouble(2.25)), false, "2.3", Untouched, false, false},
    {"0.0", Variant(short(-4)), false, "-4.0", Untouched, false, false},
    // Booleans and text
    {"0.00", Variant(true), false, "TRUE", Untouched, false, false},
    {"[Red]General", Variant("abc"), false, "abc", Red, false, false},
    {"[Red]0", Variant("abc"), false, "abc", Untouched, false, false},
    {"\"<\"@\">\"", Variant("abc"), false, "<abc>", Untouched, false, false},
    {"0;-0;0;[Red]\"text: \"@", Variant("abc"), false, "text: abc", Red, false, false},
    {"0;-0;0;@ ?", Variant("abc"), false, "abc", Untouched, false, false},
};

TEST(NumberFormat, FormatsValuesAsTheSpreadsheetShowsThem) {
    for (const FormatCase& C : Cases) {
        SCOPED_TRACE(std::string("format ") + C.Format + " -> " + C.Text);
        TColor Color = Untouched;
        // Each flag starts as the opposite of what is expected, so a call that fails to write it
        // is caught.
        bool HasDate = !C.HasDate, HasTime = !C.HasTime;
        EXPECT_EQ(XlsFormatValue1904(C.Value, C.Format, C.Dates1904, Color, HasDate, HasTime), C.Text);
        EXPECT_EQ(Color, C.Color);
        EXPECT_EQ(HasDate, C.HasDate);
        EXPECT_EQ(HasTime, C.HasTime);
    }
}

// The result is true when at least one flag is. The code mm means minutes beside h or s and months
// beside y or d, so mm:ss has no date and yyyy/m/d h:mm has both.
TEST(NumberFormat, HasXlsDateTimeTellsDateAndTimeFormats) {
    const struct {
        const char* Format;
        bool Result, HasDate, HasTime;
    } Flags[] = {
        {"yyyy/mm/dd", true, true, false}, {"h:mm:ss", true, false, true},
        {"mm:ss", true, false, true},      {"yyyy/m/d h:mm", true, true, true},
        {"[h]:mm:ss", true, false, true},  {"mm:ss.0", true, false, true},
        {"d-mmm-yy", true, true, false},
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
    // Brackets and quotes left open, an escape or a fill code with nothing after it, a condition
    // without a number, and a UTF-8 character cut short after two bytes.
    const char* Odd[] = {"[", "[$", "[$-", "\"open", "\\", "_", "*", "[Red", ";;;;;;", "0;[<", "[<>x]0",
                         "\xE3\x81", "AM/P", "yyyy\\", "[$-FFFFFFFFFF]0", "[]0", "[hs]", "[h", "s.", "ss.0000", "-;-;-"};
    for (const char* F : Odd) {
        TColor Color = Untouched;
        EXPECT_NO_THROW(XlsFormatValue(Num(-1.25), F, Color)) << F;
        // Text takes another path through the sections than a number does, so each format is tried
        // with both.
        EXPECT_NO_THROW(XlsFormatValue(Variant("t"), F, Color)) << F;
    }
    // Counts of elapsed time and fractions of seconds for values beyond any clock.
    for (const char* F : {"[h]:mm:ss", "[ss]", "mm:ss.0"}) {
        TColor Color = Untouched;
        // Far more seconds than a 64-bit integer can hold, so a direct conversion of the count
        // would overflow.
        EXPECT_NO_THROW(XlsFormatValue(Num(1e300), F, Color)) << F;
        EXPECT_NO_THROW(XlsFormatValue(Num(-1e300), F, Color)) << F;
    }
}

TEST(NumberFormat, RandomFormatsGiveTextNeverAnError) {
    // Every character that means something to some pass, and a multi-byte one.
    const std::string Alphabet = "0#.,%Ee+-;[]\"\\_*@$F8<>=hHmMsSdDyYaApP/: !?GRed19\xE5\x86\x86";
    const Variant Values[] = {Num(0), Num(-1.5), Num(1e300), Num(-1e-300), Date(37623.25), Date(-2),
                              Variant("text"), Variant(true)};
    // The fixed seed gives the same formats on every run, so a failure can be repeated. Another
    // draw anywhere in the loop changes all the formats after it.
    std::mt19937 Random(2103);
    for (int Round = 0; Round < 20000; ++Round) {
        std::string Format;
        // Takes 0 to 13 single bytes. The three bytes of the last character are drawn separately,
        // so broken UTF-8 turns up as well.
        for (int N = static_cast<int>(Random() % 14); N > 0; --N) Format += Alphabet[Random() % Alphabet.size()];
        const Variant& Value = Values[Random() % std::size(Values)];
        TColor Color = Untouched;
        bool HasDate = false, HasTime = false;
        // The date system is drawn at random too; the message shows only the format, so the value
        // and the date system have to be found by running the rounds again.
        EXPECT_NO_THROW(XlsFormatValue1904(Value, Format, Random() % 2 == 0, Color, HasDate, HasTime)) << Format;
    }
}

}  // namespace

}  // namespace u_wb_number_format_test
