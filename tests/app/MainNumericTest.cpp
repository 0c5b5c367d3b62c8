/*
 * Checks how numbers become rounded text, how full-width text becomes half-width, and how products
 * excluded from the price are noted. The text functions are called without a form and are driven
 * by tables of input and expected text. The price tests need a form: the fixture fills its fan and
 * hood tables, NoteExcludedPriceItem looks a name up in the one its kind selects, and the outcome
 * is read from a flag and a list on that form.
 */
#include "Main.h"

#include <gtest/gtest.h>

#include <memory>

namespace main_numeric_test {

namespace {

// Scale moves the decimal point first, then Mode rounds to Digits places: 1.2345 with scale 2 is
// 123.45, and one digit gives 123.5. 'N' rounds halves away from zero, 'C' cuts towards zero, 'E'
// takes the even neighbour, so 2.345 gives 2.34 and 2.355 gives 2.36. Plain 1 keeps the leading
// zero and all decimals; Plain 0 shortens 0.25 to .25 and a zero to 0.
TEST(RoundNumberText, Cases)
{
    const struct {
        const char* Text;
        int Plain, Digits, Scale;
        char Mode;
        const char* Expected;
    } cases[] = {
        {"2.345", 1, 2, 0, 'N', "2.35"},   // held as 2.34499...: the digit text still shows the 5
        {"2.345", 1, 2, 0, 'C', "2.34"},
        {"2.345", 1, 2, 0, 'E', "2.34"},
        {"2.355", 1, 2, 0, 'E', "2.36"},
        {"2.346", 1, 2, 0, 'E', "2.35"},
        {"-2.345", 1, 2, 0, 'N', "-2.35"},
        {"2.3451", 1, 2, 0, 'E', "2.35"},
        {"1.5", 1, 0, 0, 'N', "2"},
        {"1.5", 1, 0, 0, 'E', "2"},
        {"2.5", 1, 0, 0, 'E', "2"},
        {"2.5", 1, 0, 0, 'x', "2"},        // any other letter rounds half to even
        {"0.25", 0, 2, 0, 'N', ".25"},
        {"0.25", 1, 2, 0, 'N', "0.25"},
        {"-0.25", 0, 2, 0, 'N', "-.25"},
        {"0", 0, 2, 0, 'N', "0"},
        {"", 1, 2, 0, 'N', ""},
        {"0.29", 1, 2, 0, 'C', "0.29"},    // a hair below a whole number counts as that number
        {"1.2345", 1, 1, 2, 'N', "123.5"}, // scaled before rounding
        {"1234", 1, 0, -2, 'N', "12"},
        {"  12.5kg", 1, 0, 0, 'N', "13"},  // leading blanks, trailing text ignored
        {"abc", 1, 2, 0, 'N', "0.00"},
        {"1e2", 1, 1, 0, 'N', "100.0"},
        {"3000000", 1, 2, 0, 'N', "3000000.00"},            // used to overflow 32 bits
        {"123456789.125", 1, 2, 0, 'N', "123456789.13"},
        {"123456789.125", 1, 2, 0, 'E', "123456789.12"},
        {"-123456789.125", 1, 2, 0, 'C', "-123456789.12"},
        {"0.000000001", 1, 2, 0, 'N', "0.00"},              // used to read the "6" of "1E-6"
        {"0.000000001", 0, 2, 0, 'N', "0"},
        {"-0.001", 1, 2, 0, 'N', "0.00"},                   // no "-0.00"
        {"1e30", 1, 2, 0, 'N', "1000000000000000019884624838656.00"},  // beyond 64 bits: unchanged
    };
    for (const auto& c : cases)
        EXPECT_EQ(TForm1::RoundNumberText(c.Text, c.Plain, c.Digits, c.Scale, c.Mode), c.Expected)
            << '"' << c.Text << "\" digits " << c.Digits << " scale " << c.Scale << " mode " << c.Mode;
}

// Digits are held between 0 and 1000: -3 acts as 0, and 2000 yields two characters plus 1000
// decimals, hence 1002. A huge scale in either direction must end in a plain zero here.
TEST(RoundNumberText, OutlandishArgumentsStayDefined)
{
    EXPECT_EQ(TForm1::RoundNumberText("1.25", 1, -3, 0, 'N'), "1");
    EXPECT_EQ(TForm1::RoundNumberText("0", 1, 0, 100000, 'N'), "0");
    EXPECT_EQ(TForm1::RoundNumberText("1", 1, 0, -100000, 'N'), "0");
    EXPECT_EQ(TForm1::RoundNumberText("1", 1, 2000, 0, 'N').size(), 1002u);  // "1." and 1000 decimals
}

// Only the zero before the point goes, and a value of zero shrinks to "0" without a sign. Other
// decimals stay, so 1.50 keeps its last zero. Surrounding blanks are dropped.
TEST(FormatRoundedText, Cases)
{
    const struct {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"0.25", ".25"}, {"-0.25", "-.25"}, {"0.00", "0"}, {"1.50", "1.50"}, {"-1.00", "-1.00"},
        {"", ""},        {" 0.5 ", ".5"},   {"12", "12"},  {"-0", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TForm1::FormatRoundedText(c.Text), c.Expected) << '"' << c.Text << '"';
}

// Full-width forms of ASCII characters lie a fixed distance above them in Unicode, so １ (U+FF11)
// becomes 1 (U+0031); the wide blank is mapped too. Katakana of either width stays as it is.
TEST(ToHalfWidth, Cases)
{
    const struct {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"１２．５", "12.5"}, {"－３", "-3"},   {"　", " "},           {"ＡＢＣ", "ABC"},
        {"アイウ", "アイウ"}, {"ｱｲｳ", "ｱｲｳ"},   {"ａ！～", "a!~"},     {"12.5", "12.5"},
        {"居室１", "居室1"},  {"", ""},          {"\x81\xff", "\x81\xff"},  // not UTF-8: kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(TForm1::ToHalfWidth(c.Text), c.Expected) << c.Text;
}

class ExcludedPriceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRezUzevirOraz* fans = form->RezUzevirOraz15;
        // 25 columns make column 24, the flag, the last one; five rows are a header and four fans.
        fans->SetColCount(25);
        fans->SetRowCount(5);
        // Name and flag of each fan. The circles of A and C look alike but are different
        // characters, and FanD is in Latin letters to allow a test of letter case.
        const char* rows[][2] = {{"ファンA", "○"}, {"ファンB", ""}, {"ファンC", "◯"}, {"FanD", "○"}};
        for (int r = 0; r < 4; ++r) {
            fans->SetCells(2, r + 1, rows[r][0]);
            fans->SetCells(24, r + 1, rows[r][1]);
        }
        TRezUzevirOraz* hoods = form->RezUzevirOraz18;
        hoods->SetColCount(13);
        hoods->SetRowCount(3);
        // Hoods keep name and flag in other columns than fans, 3 and 12 instead of 2 and 24.
        hoods->SetCells(3, 1, "フードX");
        hoods->SetCells(12, 1, "○");
        hoods->SetCells(3, 2, "フードY");
    }

    // Built before SetUp runs and anew for each test, so the flag and the list start out empty.
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);
};

TEST_F(ExcludedPriceTest, NotesAFlaggedProductOnce)
{
    form->NoteExcludedPriceItem(1, "ファンA");
    form->NoteExcludedPriceItem(1, "ファンA");
    EXPECT_TRUE(form->FHasPriceExcluded);
    EXPECT_EQ(form->FPriceExcludedItems.CommaText(), "ファンA");

    form->NoteExcludedPriceItem(2, "フードX");
    form->NoteExcludedPriceItem(1, "fand");  // found in any letter case, listed as the master writes it
    form->NoteExcludedPriceItem(1, "FANd");
    EXPECT_EQ(form->FPriceExcludedItems.CommaText(), "ファンA,フードX,FanD");

    form->FHasPriceExcluded = false;  // noted again, the flag is set again
    form->NoteExcludedPriceItem(2, "フードX");
    EXPECT_TRUE(form->FHasPriceExcluded);
    EXPECT_EQ(form->FPriceExcludedItems.Count(), 3);
}

TEST_F(ExcludedPriceTest, OtherCasesChangeNothing)
{
    const struct {
        int Kind;
        const char* Name;
    } cases[] = {
        {1, "ファンB"},  // no flag
        {1, "ファンC"},  // the large circle is not the flag
        {1, "ファンZ"},  // unknown
        {2, "フードY"},
        {2, "ファンA"},  // a fan is no hood
        {1, "フードX"},
        {3, "ファンA"},  // other kinds do nothing
        {0, "フードX"},
    };
    // All rows share one form, so an entry wrongly noted by one row also fails the rows after it.
    for (const auto& c : cases) {
        form->NoteExcludedPriceItem(c.Kind, c.Name);
        EXPECT_FALSE(form->FHasPriceExcluded) << c.Kind << " " << c.Name;
        EXPECT_EQ(form->FPriceExcludedItems.Count(), 0) << c.Kind << " " << c.Name;
    }
}

TEST(ExcludedPrice, EmptyMastersChangeNothing)
{
    TForm1 form(nullptr);
    form.RezUzevirOraz15->SetColCount(2);  // too narrow for the flag column
    // An empty name could equal an empty cell of an unfilled table; even then nothing may be
    // noted.
    form.NoteExcludedPriceItem(1, "");
    form.NoteExcludedPriceItem(2, "");
    EXPECT_FALSE(form.FHasPriceExcluded);
    EXPECT_EQ(form.FPriceExcludedItems.Count(), 0);
}

}  // namespace

}  // namespace main_numeric_test
