// The totals tables built from the design steps' tables.
#include <gtest/gtest.h>

#include "QuoteFixture.h"

namespace totals_test {

using namespace quotefixture;
using Strings = std::vector<std::string>;

namespace {

// Each test fills the design tables 5, 6, 8, 10 or 12, calls Build, and reads the totals tables
// back through Col, using the row counters the form keeps.
class Totals : public ::testing::Test {
protected:
    jobdriver::TJobDriver Job{QuoteMasters()};
    // Refers into Job, so Job has to be declared first: members are initialised in the order of
    // their declaration.
    TForm1& F = Job.Form();

    // Also called in the middle of tests to start again on the same form. It does not touch
    // FFrequencyFlag, so a value set by a test stays in force for its later builds.
    void SetUp() override
    {
        for (TRezUzevirOraz* t : {F.RezUzevirOraz5, F.RezUzevirOraz6, F.RezUzevirOraz8, F.RezUzevirOraz10,
                                  F.RezUzevirOraz12})
            t->ClearRect(0, t->FixedRows(), t->GetAllColCount() - 1, t->RowCount() - 1);
        F.ClearTotals();
    }
    void Build(const std::string& Duct, const std::string& Exhaust, const std::string& Colour)
    {
        // The duct hood, the exhaust hood and the hood colour, in that order. An empty hood name
        // stands for no choice.
        F.BuildTotals({Duct, Exhaust, Colour});
    }
    // Data rows 1..counter of a table's column.
    Strings Col(TRezUzevirOraz* T, int Counter, int C = 1) { return Column(T, C, Counter); }
    void SupplyRow(int Row, const std::string& Fan, const std::string& Hood, const std::string& Extra,
                   const std::string& Continuous, const std::string& Weak)
    {
        TRezUzevirOraz* t = F.RezUzevirOraz5;
        // Rows count from 0, so row 2 needs three rows. The table only grows here, which keeps
        // rows that were filled earlier.
        if (t->RowCount() <= Row) t->SetRowCount(Row + 1);
        t->SetCellEx(0, Row, "1階");
        t->SetCellEx(1, Row, "リビング");
        t->SetCellEx(3, Row, Fan);
        t->SetCellEx(4, Row, Hood);
        t->SetCellEx(5, Row, Extra);
        t->SetCellEx(6, Row, Continuous);
        t->SetCellEx(7, Row, Weak);
        t->SetCellEx(8, Row, "20");
    }
};

TEST_F(Totals, SupplyUnitsGiveHoodComboFilterAndFanRowsPerUnit)
{
    // The extra count of 2 comes on top of the first unit, giving 3 units. Each has two hood
    // parts, hence 6 hood rows, but one combination, one filter and one fan row.
    SupplyRow(2, "セット給気", "セットフード", "2", "○", "");
    SupplyRow(3, "給気ファンA", "", "", "○", "");  // no hood: nothing
    Build("", "", "ホワイト");
    EXPECT_EQ(Col(F.RezUzevirOraz29, F.FHoodTotalRows), (Strings{"H1", "H2", "H1", "H2", "H1", "H2"}));
    EXPECT_EQ(Col(F.RezUzevirOraz29, F.FHoodTotalRows, 2), Strings(6, "C1"));
    EXPECT_EQ(Col(F.RezUzevirOraz33, F.FComboTotalRows), Strings(3, "FS,HS"));
    EXPECT_EQ(Col(F.RezUzevirOraz33, F.FComboTotalRows, 2), Strings(3, "20"));
    EXPECT_EQ(Col(F.RezUzevirOraz33, F.FComboTotalRows, 3), Strings(3, "1階リビング"));
    EXPECT_EQ(Col(F.RezUzevirOraz36, F.FFilterTotalRows), Strings(3, "FL"));
    EXPECT_EQ(Col(F.RezUzevirOraz28, F.FSupplyTotalRows), Strings(3, "FA"));
    EXPECT_EQ(Col(F.RezUzevirOraz28, F.FSupplyTotalRows, 2), Strings(3, "22"));  // the joined row's power
    // Spare rows: n + 2 rows, the combination table n + 1.
    EXPECT_EQ(F.RezUzevirOraz28->RowCount(), 5);
    EXPECT_EQ(F.RezUzevirOraz33->RowCount(), 4);
    EXPECT_EQ(F.RezUzevirOraz32->RowCount(), 2);
}

TEST_F(Totals, PowerColumnByFrequencyAndOperation)
{
    // The third case ticks both operations and gets 13, not the 11 of weak operation alone, so
    // continuous wins. With neither ticked the power stays empty, but the fan row is still there.
    struct Case {
        int Frequency;
        const char* Continuous;
        const char* Weak;
        const char* Power;
    } cases[] = {{0, "○", "", "12"}, {0, "", "○", "10"}, {1, "○", "○", "13"}, {1, "", "○", "11"}, {0, "", "", ""}};
    for (const Case& c : cases) {
        // Empties the row and totals of the case before, so each build counts one unit.
        SetUp();
        F.FFrequencyFlag = c.Frequency;
        SupplyRow(2, "給気ファンA", "フードB", "", c.Continuous, c.Weak);
        Build("", "", "ホワイト");
        EXPECT_EQ(Col(F.RezUzevirOraz28, F.FSupplyTotalRows), Strings{"F1"});
        EXPECT_EQ(Col(F.RezUzevirOraz28, F.FSupplyTotalRows, 2), Strings{c.Power}) << c.Frequency << c.Weak;
    }
}

TEST_F(Totals, DuctAndExhaustHoodOrderAndDesignedDuctRowsOnly)
{
    TRezUzevirOraz* d = F.RezUzevirOraz8;
    d->SetRowCount(5);
    // A duct row counts only when it is ticked and has an airflow. Rows 1 and 4 qualify; row 2 has
    // no airflow and row 3 is not ticked.
    struct Row {
        bool Ticked;
        const char* Airflow;
    } rows[] = {{true, "30"}, {true, ""}, {false, "30"}, {true, "25"}};
    for (int i = 0; i < 4; ++i) {
        d->AddCheckBox(0, i + 1, rows[i].Ticked, false);
        d->SetCellEx(5, i + 1, "排気ファンB");
        d->SetCellEx(8, i + 1, rows[i].Airflow);
    }
    TRezUzevirOraz* e = F.RezUzevirOraz10;
    if (e->RowCount() < 4) e->SetRowCount(4);
    // One row holds a pair: columns 0 and 1 are the first room and its fan, columns 2 and 4 the
    // second.
    e->SetCellEx(0, 3, "トイレ");
    e->SetCellEx(1, 3, "排気ファンA");  // sensor
    e->SetCellEx(2, 3, "洗面");
    e->SetCellEx(4, 3, "排気ファンB");  // small airflow
    Build("セットフード", "セットフード", "ブラック");
    // Two designed duct rows, then the pair's two units, sensor first.
    EXPECT_EQ(Col(F.RezUzevirOraz27, F.FExhaustTotalRows), (Strings{"E2", "E2", "E1", "E2"}));
    // Duct hoods alternate; exhaust hoods after-parts first.
    EXPECT_EQ(Col(F.RezUzevirOraz29, F.FHoodTotalRows), (Strings{"H1", "H2", "H1", "H2", "H2", "H2", "H1", "H1"}));
    // Only the exhaust pair gives combinations. The two duct units add fans and hoods but no row
    // here.
    EXPECT_EQ(Col(F.RezUzevirOraz33, F.FComboTotalRows), (Strings{"E1,HS", "E2,HS"}));
    EXPECT_EQ(Col(F.RezUzevirOraz33, F.FComboTotalRows, 3), (Strings{"トイレ", "洗面"}));

    SetUp();
    // Only the first half of the pair is filled this time, so a single unit is expected, with the
    // power for frequency flag 1.
    e->SetCellEx(1, 3, "排気ファンA");
    F.FFrequencyFlag = 1;
    Build("", "フードB", "ブラック");
    EXPECT_EQ(Col(F.RezUzevirOraz33, F.FComboTotalRows), (Strings{"E1,H2"}));
    EXPECT_EQ(Col(F.RezUzevirOraz33, F.FComboTotalRows, 2), (Strings{"55"}));
}

TEST_F(Totals, DkBreakdownGivesHoodFanAndComboRowsWithTheLastAirflow)
{
    TRezUzevirOraz* k = F.RezUzevirOraz12;
    k->SetRowCount(3);
    k->SetCellEx(0, 1, "1階");
    k->SetCellEx(1, 1, "キッチン");
    k->SetCellEx(2, 1, "DK1");
    k->SetCellEx(3, 1, "DKフードA");
    k->SetCellEx(7, 1, "2");
    // Pairs of code and count. D1 with 0 gives no row, while D2 with 2 gives the two fan rows and
    // the two combinations expected below.
    k->SetCellEx(12, 1, "D1:0,D2:2,");
    Build("", "", "ホワイト");
    EXPECT_EQ(Col(F.RezUzevirOraz31, F.FDkHoodTotalRows), (Strings{"DH", "DH"}));
    EXPECT_EQ(Col(F.RezUzevirOraz30, F.FDkFanTotalRows), (Strings{"D2", "D2"}));
    EXPECT_EQ(Col(F.RezUzevirOraz30, F.FDkFanTotalRows, 2), Strings(2, "1階キッチン"));
    EXPECT_EQ(Col(F.RezUzevirOraz33, F.FComboTotalRows), Strings(2, "D2,DH"));
    EXPECT_EQ(Col(F.RezUzevirOraz33, F.FComboTotalRows, 2), Strings(2, "71"));
    EXPECT_EQ(F.FDkBreakdownCodes.Count(), 2);
}

TEST_F(Totals, NoUnitLeavesHeaderAndSpareRowsAndClearEmptiesThem)
{
    SupplyRow(2, "給気ファンA", "フードB", "", "○", "");
    Build("", "", "ホワイト");
    ASSERT_EQ(F.FSupplyTotalRows, 1);
    F.ClearTotals();
    EXPECT_EQ(F.FSupplyTotalRows, 0);
    // The header and one spare row remain, as for a table built from no units.
    EXPECT_EQ(F.RezUzevirOraz28->RowCount(), 2);
    EXPECT_EQ(F.RezUzevirOraz28->GetCellEx(1, 1), "");
    // Empties the supply row as well, so that the build below starts without any unit.
    SetUp();
    Build("", "", "ホワイト");
    // The combination table keeps one row less than the others: 0 + 1 here against 0 + 2 in the
    // loop below.
    EXPECT_EQ(F.RezUzevirOraz33->RowCount(), 1);
    for (TRezUzevirOraz* t : {F.RezUzevirOraz27, F.RezUzevirOraz28, F.RezUzevirOraz29, F.RezUzevirOraz30,
                              F.RezUzevirOraz31, F.RezUzevirOraz32, F.RezUzevirOraz36}) {
        EXPECT_EQ(t->RowCount(), 2);
        EXPECT_EQ(t->GetCellEx(1, 1), "");
    }
}

TEST_F(Totals, HoodColourFallsBackWhenTheChoiceIsEmptyOrUnknown)
{
    // The first choice is empty and the second is a colour the expected result treats as unknown;
    // both must end at C2.
    for (const char* choice : {"", "グレー"}) {
        SetUp();
        SupplyRow(2, "給気ファンA", "フードB", "", "○", "");
        Build("", "", choice);
        EXPECT_EQ(Col(F.RezUzevirOraz29, F.FHoodTotalRows, 2), Strings{"C2"}) << choice;
    }
}

TEST_F(Totals, InletsCountTheirUnitsAndOnlyRealHoods)
{
    TRezUzevirOraz* t = F.RezUzevirOraz6;
    t->SetRowCount(4);
    // A dash in the hood column means no hood: the row still gives its 2 inlets but no hood row.
    t->SetCellEx(3, 1, " - ");
    t->SetCellEx(4, 1, "給気口A");
    t->SetCellEx(5, 1, "2");
    t->SetCellEx(3, 2, "フードB");
    t->SetCellEx(4, 2, "給気口A");
    // A count of 0 cancels the whole row, so its real hood is not listed either. The totals are 2
    // + 0 inlets and 0 hoods.
    t->SetCellEx(5, 2, "0");
    Build("", "", "ホワイト");
    EXPECT_EQ(Col(F.RezUzevirOraz32, F.FInletTotalRows), (Strings{"F9", "F9"}));
    EXPECT_EQ(F.FHoodTotalRows, 0);
}

}  // namespace

}  // namespace totals_test
