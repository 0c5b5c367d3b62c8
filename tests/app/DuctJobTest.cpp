// Scripted jobs through the duct step: the small house with a ducted 浴室,
// after the supply-fan step (type 0) and after the supply-inlet step (type 4),
// on into the exhaust step.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "ComCtrls.h"
#include "ComObj.h"
#include "DuctFixture.h"
#include "StdCtrls.h"
#include "XlsAutomation.h"
#include "vcl/TempFolder.h"

namespace duct_job_test {

using namespace jobdriver;

namespace {

// The duct step from the first design step's "次へ": 浴室 ticked with 5 m,
// three elbows of r/D 0.75, then "次へ".
void DuctForTheBath(TJobDriver& Job, TButton* Next)
{
    TForm1& f = Job.Form();
    Job.Boxes.Answer("ダクトの設計を行いますか?", IDYES);
    Next->OnClick(Next);
    ASSERT_EQ(f.FCurrentStep, 4);
    TRezUzevirOraz* duct = f.RezUzevirOraz8;
    ASSERT_EQ(duct->RowCount(), 3);
    EXPECT_EQ(duct->GetCellEx(2, 1), "トイレ");
    ASSERT_EQ(duct->GetCellEx(2, 2), "浴室");
    for (auto [c, text] : std::vector<std::pair<int, std::string>>{
             {3, "5"}, {4, "3"}, {5, "排気ファンA"}, {6, "0.75"}, {7, "塩ビ管"}})
        EditCell(duct, c, 2, text);
    EXPECT_EQ(duct->GetCellEx(8, 2), "123");
    duct->SetCheckBoxState(0, 2, true);
    duct->OnCheckBoxClick(duct, 0, 2, true);
    EXPECT_TRUE(f.Button5->Enabled());
    f.Button6->OnClick(f.Button6);
    EXPECT_EQ(f.FCurrentStep, 5);
    EXPECT_EQ(f.FStepHistory.Strings(f.FStepHistory.Count() - 1), "排気ファン設計");
    EXPECT_DOUBLE_EQ(f.FDuctExhaustVolume, 123);
    EXPECT_EQ(f.RezUzevirOraz34->GetCellEx(1, 1), "浴室");
    EXPECT_TRUE(f.RezUzevirOraz34->Visible());
    EXPECT_TRUE(f.Label27->Visible());
}

// Type 0's supply fans: series 1, 給気ファンA with フードA in リビング and 寝室,
// one more unit in リビング.
void DesignSupplyFans(TForm1& F)
{
    ASSERT_TRUE(ChooseInCombo(F.ComboBox4, "シリーズ1"));
    for (int r : {2, 3}) {
        EditCell(F.RezUzevirOraz5, 3, r, "給気ファンA");
        EditCell(F.RezUzevirOraz5, 4, r, "フードA");
    }
    EditCell(F.RezUzevirOraz5, 5, 2, "1");
    ASSERT_TRUE(F.Button3->Enabled());
}

// Type 4's inlets: series 2, 給気口A with フードC in both rows.
void DesignInlets(TForm1& F)
{
    ASSERT_TRUE(ChooseInCombo(F.ComboBox5, "シリーズ2"));
    for (int r : {1, 2}) {
        EditCell(F.RezUzevirOraz6, 4, r, "給気口A");
        EditCell(F.RezUzevirOraz6, 3, r, "フードC");
    }
    ASSERT_TRUE(F.Button4->Enabled());
}

// The exhaust step's band after the duct: S − D, 30 either side (type 0), or
// R − D (type 4). The duct's 123 m³/h leave nothing for up fans to design.
void ExpectBandAfterTheDuct(TForm1& F, const std::string& Band)
{
    EXPECT_EQ(F.RezUzevirOraz9->GetCellEx(0, 0), "必要換気量");
    EXPECT_EQ(F.RezUzevirOraz9->GetCellEx(1, 0), Band);
    EXPECT_FALSE(F.FExhaustDesignable);
    EXPECT_TRUE(F.Label58->Visible());
    for (TComboBox* combo : {F.ComboBox9, F.ComboBox10, F.ComboBox14})
        EXPECT_FALSE(combo->Enabled());
}

class DuctJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterXlsAutomationServer();
        SetOleServersAbsent(false);
        std::filesystem::copy_file(ductfixture::Template(), Folder.File("圧力損失計算表.xls"));
        F.FPrintFileDirectory = Folder.Path();
        SetRooms(F, SmallHouseRooms(), 0.5);
    }
    TJobDriver Job{ductfixture::Masters()};
    TForm1& F = Job.Form();
    TempFolder Folder;
};

}  // namespace

TEST_F(DuctJob, TypeZeroAfterTheSupplyFans)
{
    F.FPlanTypeFlag = 0;
    EnterSupplyFanStep(F);
    ASSERT_NO_FATAL_FAILURE(DesignSupplyFans(F));
    DuctForTheBath(Job, F.Button3);
    EXPECT_DOUBLE_EQ(F.FSupplyFanVolume, 60);   // リビング 2 × 20, 寝室 20
    EXPECT_DOUBLE_EQ(F.FDesignSupplyVolume, 60 - 123);
    ExpectBandAfterTheDuct(F, "-33.00 m3/h ～ -93.00 m3/h");
}

TEST_F(DuctJob, TypeFourAfterTheInlets)
{
    F.FPlanTypeFlag = 4;
    F.FAirPocketFlag = 2;
    EnterSupplyInletStep(F);
    ASSERT_NO_FATAL_FAILURE(DesignInlets(F));
    // Series 2 has no exhaust hood: the duct step's hood list takes series 1's.
    F.FHoodSeriesCode = "S1";
    DuctForTheBath(Job, F.Button4);
    EXPECT_EQ(F.FDesignSupplyVolume, 0);
    ExpectBandAfterTheDuct(F, "-70.50 m3/h");   // R 52.5 − 123
}

// A duct table the supply step's "次へ" builds again, later in the job (the
// supply step reopened on the step bar) or in the next job, starts with
// 圧力損失計算表 disabled, as on a fresh start, though the job's duct row
// left it enabled.
TEST_F(DuctJob, ARebuiltDuctTableStartsWithThePressureLossButtonDisabled)
{
    struct TRoute {
        const char* Name;
        int Type;
        // From the exhaust step to the supply step of the same type, designed.
        std::function<void(TForm1&)> Back;
    };
    const TRoute routes[] = {
        {"the supply fans on the bar", 0, [](TForm1& f) { ClickBar(f, "給気ファン設計"); }},
        {"the inlets on the bar", 4, [](TForm1& f) { ClickBar(f, "給気口設計"); }},
        {"the next job", 0,
         [](TForm1& f) {
             ClickBar(f, "顧客情報");
             f.ComboBox1->SetItemIndex(0);
             f.ComboBox3->SetItemIndex(0);
             f.Button1->OnClick(f.Button1);
             ASSERT_EQ(f.FCurrentStep, 1);
             EnterSupplyFanStep(f);
             ASSERT_NO_FATAL_FAILURE(DesignSupplyFans(f));
         }},
    };
    for (const TRoute& route : routes) {
        SCOPED_TRACE(route.Name);
        TJobDriver job{ductfixture::Masters()};
        TForm1& f = job.Form();
        f.FPrintFileDirectory = Folder.Path();
        f.FPlanTypeFlag = route.Type;
        SetRooms(f, SmallHouseRooms(), 0.5);
        TButton* next = route.Type == 4 ? f.Button4 : f.Button3;
        if (route.Type == 4) {
            f.FAirPocketFlag = 2;
            EnterSupplyInletStep(f);
            ASSERT_NO_FATAL_FAILURE(DesignInlets(f));
            f.FHoodSeriesCode = "S1";
        } else {
            EnterSupplyFanStep(f);
            ASSERT_NO_FATAL_FAILURE(DesignSupplyFans(f));
        }
        ASSERT_NO_FATAL_FAILURE(DuctForTheBath(job, next));
        ASSERT_TRUE(f.Button5->Enabled());

        ASSERT_NO_FATAL_FAILURE(route.Back(f));
        next->OnClick(next);
        ASSERT_EQ(f.FCurrentStep, 4);
        ASSERT_TRUE(f.TabSheet5->TabVisible());
        bool ticked = true;
        EXPECT_TRUE(f.RezUzevirOraz8->GetCheckBoxState(0, 2, ticked) && !ticked);
        EXPECT_EQ(f.RezUzevirOraz8->GetCellEx(3, 2), "");
        EXPECT_FALSE(f.Button5->Enabled());
    }
}

}  // namespace duct_job_test
