// The head of the quotation sheet as statements, read from totals tables
// filled by the test.
#include <gtest/gtest.h>

#include "QuoteFixture.h"
#include "SysUtils.h"

namespace quotation_plan_test {

using namespace quotefixture;
using namespace quotation;
using Strings = std::vector<std::string>;

namespace {

// Each test fills some totals tables, calls Head() to plan the sheet's head, and compares either
// the cell values it returns or, through Has(), the single statements. The expected rows follow
// one pattern: item lines start at row 17 and the total stands at row 18 plus the number of lines,
// so one line puts it on row 19 and four lines on row 22.
class QuotePlan : public ::testing::Test {
protected:
    jobdriver::TJobDriver Job{QuoteMasters()};
    TForm1& F = Job.Form();
    // Holds the statements of the latest Head() call, so Has() means something only after Head()
    // has run.
    TPlan Plan;
    std::int64_t Total = 0;

    void SetUp() override { F.ClearTotals(); }
    // Plan and Total are emptied first, so a test can change the form and plan again without
    // leftovers. A cell that was not put is missing from the map; check that with count() before
    // using [], which would insert an empty entry.
    std::map<std::string, std::string> Head()
    {
        Plan.clear();
        Total = 0;
        PlanHead(F, Plan, Total, "1.30");
        return Puts(Plan);
    }
    static std::string Q(const std::string& Cell) { return "見積シート!" + Cell; }
    // Matches a whole statement line, not a part of one.
    bool Has(const std::string& Line)
    {
        const Strings lines = Lines(Plan);
        return std::find(lines.begin(), lines.end(), Line) != lines.end();
    }
};

// Three rows of one code at 8000 become a single line with quantity 3 and amount 3 × 8000 = 24000.
TEST_F(QuotePlan, EqualCodesMakeOneLineWithQuantityAmountPowerAndTotal)
{
    FillTotals(F.RezUzevirOraz27, {{"E1"}, {"E1"}, {"E1"}});
    auto p = Head();
    EXPECT_EQ(p[Q("A17")], "排気");
    EXPECT_EQ(p[Q("E17")], "排気ファンA");
    EXPECT_EQ(p[Q("W17")], "EX1");
    EXPECT_EQ(p[Q("AC17")], "8000");
    EXPECT_EQ(p[Q("AH17")], "3");
    EXPECT_EQ(p[Q("AL17")], "24000");
    EXPECT_EQ(p[Q("AR17")], "受20");
    EXPECT_EQ(p[Q("A19")], "合計");
    EXPECT_EQ(p[Q("AH19")], "￥24,000");
    EXPECT_EQ(p[Q("AS10")], "24000");
    EXPECT_EQ(p[Q("AW39")], "wendolax1.30-");
    EXPECT_EQ(F.FQuoteStamp, "wendolax1.30");
    EXPECT_DOUBLE_EQ(F.FTotalPower, 15);
    // The block's label range covers its lines; with one line it starts and ends on row 17.
    EXPECT_TRUE(Has("range 見積シート!A17:A17"));
    EXPECT_TRUE(Has("set MergeCells = True"));
    EXPECT_TRUE(Has("range 見積シート!A18:AU18"));
    EXPECT_EQ(p.count(Q("E14")), 0u);  // nothing excluded: no note
}

// The unknown code ZZ still takes row 18, which carries the block's label but no name, so E2 moves
// down to row 19. The empty row counts as a line: rows 17 to 20 are used and the total lands on
// row 22.
TEST_F(QuotePlan, BlocksInOrderAndMissingCodesLeaveAnEmptyRow)
{
    FillTotals(F.RezUzevirOraz28, {{"F1", "12"}, {"F1", "12"}});
    FillTotals(F.RezUzevirOraz27, {{"ZZ"}, {"E2"}});
    FillTotals(F.RezUzevirOraz36, {{"FL"}});
    FillTotals(F.RezUzevirOraz32, {{""}, {"F9"}});  // first row empty: no block
    auto p = Head();
    EXPECT_EQ(p[Q("A17")], "給気");
    EXPECT_EQ(p[Q("A18")], "排気");
    EXPECT_EQ(p.count(Q("E18")), 0u);
    EXPECT_EQ(p[Q("E19")], "排気ファンB");
    EXPECT_EQ(p[Q("A20")], "フィルター");
    EXPECT_EQ(p[Q("AR20")], "受20");  // filters follow column 22
    EXPECT_EQ(p[Q("A22")], "合計");
    EXPECT_TRUE(Has("range 見積シート!A18:A19"));
    EXPECT_EQ(Total, 40000 + 9000 + 1000);
    EXPECT_EQ(p[Q("AH22")], "￥50,000");
}

// Lines are kept apart by hood and colour together, so the three H1 rows give two lines, with
// quantities 1 and 2. A colour that the master lacks adds no suffix to the product number, as HP2
// and HPM show.
TEST_F(QuotePlan, HoodLinesByColourAndTheirMarks)
{
    // H1: colour kind 3 and made to order (both flags); H2: no flag; HM: flag,
    // kind "", colour missing from the colour master; DH: DK hood with the flag.
    FillTotals(F.RezUzevirOraz29, {{"H1", "C1"}, {"H1", "C2"}, {"H1", "C2"}, {"H2", "C9"}, {"HM", "C9"}});
    FillTotals(F.RezUzevirOraz31, {{"DH"}});
    auto p = Head();
    // Each string joins product number, quantity and mark; the last three leave the quantity out.
    const Strings got{p[Q("W17")] + " " + p[Q("AH17")] + " " + p[Q("AR17")],
                      p[Q("W18")] + " " + p[Q("AH18")] + " " + p[Q("AR18")],
                      p[Q("W19")] + " " + p[Q("AR19")], p[Q("W20")] + " " + p[Q("AR20")],
                      p[Q("W21")] + " " + p[Q("AR21")]};
    EXPECT_EQ(got, (Strings{"HP1-W 1 -", "HP1-B 2 受20", "HP2 -", "HPM 受20", "DHP 受20"}));
    EXPECT_EQ(p[Q("A17")], "フード");
    EXPECT_EQ(p[Q("A21")], "DKフード");
}

// With no lines the range over the names runs backwards, from row 17 to 16. The total's text is
// the yen sign alone because ThousandsText(0) is empty, while AS10 still gets "0".
TEST_F(QuotePlan, NoBlockPutsTheTotalOnRow18AndAZeroTotal)
{
    auto p = Head();
    EXPECT_EQ(p[Q("A18")], "合計");
    EXPECT_EQ(p[Q("AH18")], "￥");
    EXPECT_EQ(p[Q("AS10")], "0");
    EXPECT_TRUE(Has("range 見積シート!E17:E16"));
}

// The supply fan F1 is in its table but must give no block under type 3, so the DK fans start at
// row 17.
TEST_F(QuotePlan, DkOnlySystemWritesOnlyDkBlocksAndLeavesI53AndI56)
{
    F.FPlanTypeFlag = 3;
    F.FQuoteSupplyVolume = 0;
    FillTotals(F.RezUzevirOraz28, {{"F1"}});
    FillTotals(F.RezUzevirOraz30, {{"D2", "1階キッチン"}, {"D2", "1階キッチン"}});
    FillTotals(F.RezUzevirOraz31, {{"DH"}});
    auto p = Head();
    EXPECT_EQ(p[Q("A17")], "DKファン");
    EXPECT_EQ(p[Q("A18")], "DKフード");
    EXPECT_EQ(p.count(Q("I53")), 0u);
    EXPECT_EQ(p.count(Q("I56")), 0u);
    EXPECT_EQ(p[Q("I55")], "#0");
    EXPECT_DOUBLE_EQ(F.FTotalPower, 70);

    // The same tables are planned again under another type, which now fills I53 and I56 as well.
    F.FPlanTypeFlag = 0;
    F.FRequiredVolume = 120.5;
    F.FQuoteSupplyVolume = 80.25;
    p = Head();
    EXPECT_EQ(p[Q("I56")], "=機材選定表!H64");
    EXPECT_EQ(p[Q("I53")], "120.5");
    EXPECT_EQ(p[Q("I55")], "#80.25");  // a number, not text
}

// Y1's two units keep their 10000 on the line, but only E1's 8000 reaches the total. The hood is
// named first because it was noted before planning; the fan is added by the planning, once despite
// its two rows.
TEST_F(QuotePlan, PriceExcludedProductsStayOutOfTheTotalAndAreNamedOnce)
{
    F.FPriceExcludedItems.Add("除外フード");
    FillTotals(F.RezUzevirOraz27, {{"Y1"}, {"E1"}, {"Y1"}});
    FillTotals(F.RezUzevirOraz29, {{"HX", "C1"}});
    auto p = Head();
    EXPECT_EQ(p[Q("AL17")], "10000");  // the line keeps its amount
    EXPECT_EQ(Total, 8000);
    EXPECT_EQ(p[Q("AS10")], "8000");
    EXPECT_EQ(p[Q("E14")], "※除外フード,除外ファン");
    EXPECT_EQ(p[Q("E15")], "の価格は合計金額に含まれません。");
    EXPECT_EQ(p["局所換気部材!D9"], "※除外フード,除外ファン");
    EXPECT_EQ(p["局所換気部材!D10"], "の価格は合計金額に含まれません。");
    EXPECT_EQ(p["機材選定表!B60"], "※除外フード,除外ファンの価格は合計金額に含まれません。");
    EXPECT_EQ(F.FPriceExcludedItems.Count(), 2);
    EXPECT_TRUE(F.FHasPriceExcluded);
    EXPECT_TRUE(Has("subset Color = 255"));
}

// The steps note excluded products as they go; the note names only those the
// lines still hold, in the order noted, the lines' others after them.
TEST_F(QuotePlan, TheNoteNamesOnlyTheExcludedProductsOfTheLines)
{
    // Noted is what the list holds before planning; Exhaust and Hoods are the rows really quoted,
    // by code and, for hoods, colour.
    struct Case {
        const char* Name;
        Strings Noted;
        std::vector<std::vector<std::string>> Exhaust, Hoods;
        const char* Note;  // "" for none
    } cases[] = {
        {"a hood no longer quoted", {"除外フード"}, {{"E1"}}, {{"H2", "C1"}}, ""},
        {"the fan still quoted, the hood not", {"除外フード", "除外ファン"}, {{"Y1"}}, {{"H2", "C1"}}, "※除外ファン"},
        {"noted order kept", {"除外フード", "除外ファン"}, {{"Y1"}}, {{"HX", "C1"}}, "※除外フード,除外ファン"},
        {"a line's product never noted", {}, {{"Y1"}}, {}, "※除外ファン"},
    };
    // All cases share one form, so the noted names, the flag and the totals are reset each time.
    for (const Case& c : cases) {
        F.FPriceExcludedItems.Clear();
        for (const std::string& name : c.Noted) F.FPriceExcludedItems.Add(name);
        F.FHasPriceExcluded = !c.Noted.empty();
        F.ClearTotals();
        FillTotals(F.RezUzevirOraz27, c.Exhaust);
        if (!c.Hoods.empty()) FillTotals(F.RezUzevirOraz29, c.Hoods);
        auto p = Head();
        if (*c.Note) {
            EXPECT_EQ(p[Q("E14")], c.Note) << c.Name;
            EXPECT_EQ(p["局所換気部材!D9"], c.Note) << c.Name;
            EXPECT_EQ(p["機材選定表!B60"], std::string(c.Note) + "の価格は合計金額に含まれません。") << c.Name;
        } else {
            EXPECT_EQ(p.count(Q("E14")), 0u) << c.Name;
            EXPECT_EQ(p.count("機材選定表!B60"), 0u) << c.Name;
        }
        // The flag starts out true whenever something was noted, so the first case proves that
        // planning also switches it off.
        EXPECT_EQ(F.FHasPriceExcluded, *c.Note != 0) << c.Name;
    }
}

// "E1" and "e1" are counted together: 2 × 8000 = 16000 on one line.
TEST_F(QuotePlan, CodesDifferingInCaseAreOneLine)
{
    FillTotals(F.RezUzevirOraz27, {{"E1"}, {"e1"}});
    auto p = Head();
    EXPECT_EQ(p[Q("AH17")], "2");
    EXPECT_EQ(p[Q("A19")], "合計");
    EXPECT_EQ(Total, 16000);
}

// Twenty-four different codes just fit. "DH" and "dh" add one line, not two, which makes 25 and
// gives one shortage; Head() is never called, so the check works without a plan.
TEST_F(QuotePlan, MoreThan24LinesAreRefusedBeforeWriting)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 24; ++i) rows.push_back({"X" + std::to_string(i)});
    FillTotals(F.RezUzevirOraz27, rows);
    EXPECT_EQ(ItemLineCount(F), 24);
    EXPECT_TRUE(CheckRoom(F).empty());
    FillTotals(F.RezUzevirOraz31, {{"DH"}, {"dh"}});
    const auto s = CheckRoom(F);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].Lines, 25);
    EXPECT_EQ(RoomMessage(s), "見積書の行数が足りないため作成できません。\n見積明細: 25行（最大24行）\n");
}

// The row is looked up by code in column 0, and its power is replaced with text. The conversion
// error must leave Head() rather than count as zero.
TEST_F(QuotePlan, PowerThatIsNoNumberFails)
{
    F.RezUzevirOraz15->SetCellEx(5, F.RezUzevirOraz15->Cols(0)->IndexOf("E2"), "abc");
    FillTotals(F.RezUzevirOraz27, {{"E2"}});
    EXPECT_THROW(Head(), EConvertError);
}

// Zero gives an empty text, a minus sign takes no part in the grouping, and the long value needs
// more than 32 bits. IntegerOr0 does not cut off decimals: "12.5" gives 0, not 12.
TEST(QuotePlanText, ThousandsAndIntegers)
{
    EXPECT_EQ(ThousandsText(0), "");
    EXPECT_EQ(ThousandsText(85000), "85,000");
    EXPECT_EQ(ThousandsText(999), "999");
    EXPECT_EQ(ThousandsText(1234567890123LL), "1,234,567,890,123");
    EXPECT_EQ(ThousandsText(-1000), "-1,000");
    EXPECT_EQ(IntegerOr0("1200"), 1200);
    EXPECT_EQ(IntegerOr0("12.5"), 0);
    EXPECT_EQ(IntegerOr0(""), 0);
    EXPECT_EQ(IntegerOr0("x"), 0);
}

}  // namespace

}  // namespace quotation_plan_test
