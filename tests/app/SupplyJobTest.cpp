// Scripted jobs per system type up to the first design step's "次へ",
// answered No (exhaust-fan step) and then, back through the bar, Yes (duct step).
#include <gtest/gtest.h>

#include "ComCtrls.h"
#include "JobDriver.h"
#include "StdCtrls.h"

namespace supply_job_test {

using namespace jobdriver;

namespace {

// Runs whole jobs from room entry through the first design step, once for the supply-fan types and
// once for the inlet type. Each test designs the small house, checks the figures that open "次へ",
// then hands its button and page to a shared helper. That helper leaves the step by both answers
// to the duct question.
const std::string DuctQuestion = "ダクトの設計を行いますか?";

// Both answers of the duct question from the step's "次へ".
void NextBothWays(TJobDriver& job, const char* Step, TButton* Next, TTabSheet* Page)
{
    TForm1& f = job.Form();
    job.Boxes.Answer(DuctQuestion, IDNO);
    Next->OnClick(Next);
    EXPECT_EQ(f.FCurrentStep, 5);
    // Two steps come before the design step, so it sits at index 2 and its follower at index 3.
    EXPECT_EQ(f.FStepHistory.Strings(2), Step);
    EXPECT_EQ(f.FStepHistory.Strings(3), "排気ファン設計");
    EXPECT_TRUE(f.TabSheet6->TabVisible());
    EXPECT_FALSE(Page->TabVisible());

    f.GoToStep(Step);
    EXPECT_TRUE(Page->TabVisible());
    job.Boxes.Answer(DuctQuestion, IDYES);
    Next->OnClick(Next);
    EXPECT_EQ(f.FCurrentStep, 4);
    // Still four entries: the duct step has replaced the exhaust-fan step instead of being added
    // after it.
    ASSERT_EQ(f.FStepHistory.Count(), 4);
    EXPECT_EQ(f.FStepHistory.Strings(3), "ダクト設計");
    EXPECT_TRUE(f.TabSheet5->TabVisible());
    // Compares every box of the job, so callers must not have raised one earlier. It also shows
    // that going back without an edit asks nothing more.
    EXPECT_EQ(job.Boxes.Texts(), (std::vector<std::string>{DuctQuestion, DuctQuestion}));
}

}  // namespace

// The parameter is the plan type; the same figures are expected for each value.
class SupplyFanJob : public ::testing::TestWithParam<int> {};

TEST_P(SupplyFanJob, SmallHouse)
{
    TJobDriver job;
    TForm1& f = job.Form();
    f.FPlanTypeFlag = GetParam();
    SetRooms(f, SmallHouseRooms(), 0.5);
    EnterSupplyFanStep(f);
    TRezUzevirOraz* fans = f.RezUzevirOraz5;
    ASSERT_TRUE(ChooseInCombo(f.ComboBox4, "シリーズ1"));
    // Rows 0 and 1 are headers, so the two rooms are rows 2 and 3.
    for (int r : {2, 3}) {
        EditCell(fans, 3, r, "給気ファンA");
        EditCell(fans, 4, r, "フードA");
    }
    EXPECT_EQ(f.RezUzevirOraz4->GetCellEx(1, 0), "52.50 m3/h");
    EXPECT_EQ(f.RezUzevirOraz4->GetCellEx(1, 1), "40 m3/h");
    // Two units of 20 give 40, below the required 52.50.
    EXPECT_FALSE(f.Button3->Enabled());
    // One additional unit makes it 3 × 20 = 60, which is enough.
    EditCell(fans, 5, 2, "1");
    EXPECT_EQ(f.RezUzevirOraz4->GetCellEx(1, 1), "60 m3/h");
    EXPECT_TRUE(f.Button3->Enabled());
    // The mark lowers the total by 8, to 52, just short of 52.50, so "次へ" closes again until the
    // mark is removed.
    EditCell(fans, 7, 3, "○");
    EXPECT_EQ(f.RezUzevirOraz4->GetCellEx(1, 1), "52 m3/h");
    EXPECT_FALSE(f.Button3->Enabled());
    EditCell(fans, 7, 3, " ");
    ASSERT_TRUE(f.Button3->Enabled());
    NextBothWays(job, "給気ファン設計", f.Button3, f.TabSheet3);
    // The design stays for the later steps.
    EXPECT_EQ(fans->GetCellEx(9, 2), "40");
    EXPECT_DOUBLE_EQ(f.FDesignSupplyVolume, 60);
}

INSTANTIATE_TEST_SUITE_P(FirstClassTypes, SupplyFanJob, ::testing::Values(0, 1, 2));

TEST(SupplyInletJob, SmallHouseCountedByVolume)
{
    TJobDriver job;
    TForm1& f = job.Form();
    f.FPlanTypeFlag = 4;
    f.FAirPocketFlag = 2;
    SetRooms(f, SmallHouseRooms(), 0.5);
    EnterSupplyInletStep(f);
    TRezUzevirOraz* inlets = f.RezUzevirOraz6;
    ASSERT_TRUE(ChooseInCombo(f.ComboBox5, "シリーズ2"));
    for (int r : {1, 2}) {
        EditCell(inlets, 4, r, "給気口A");
        EditCell(inlets, 3, r, "フードC");
    }
    // 50 m3 starts a second portion of 41.6 m3, while the other room's 40 m3 fits in one.
    EXPECT_EQ(inlets->GetCellEx(5, 1), "2");
    EXPECT_EQ(inlets->GetCellEx(5, 2), "1");
    ASSERT_TRUE(f.Button4->Enabled());
    NextBothWays(job, "給気口設計", f.Button4, f.TabSheet4);
    EXPECT_EQ(inlets->GetCellEx(5, 1), "2");
}

}  // namespace supply_job_test
