// One small house on the sample master for every choice of the customer
// page (system type, body switch, up-fan type, frequency), driven through
// the design steps to a written quotation: the sample offers an up fan of
// the chosen type for every choice, so no job stops on the exhaust step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>

#include "ComCtrls.h"
#include "JobDriver.h"
#include "QuoteFixture.h"
#include "ShellAPI.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "XLSAdapter.h"
#include "XlsAutomation.h"
#include "vcl/TempFolder.h"

namespace sample_jobs_test {

namespace fs = std::filesystem;
using namespace jobdriver;

namespace {

const std::string Circle = "○";
const char* const DuctQuestion = "ダクトの設計を行いますか?";
const char* const RoomQuestion = "を換気対象から除外しますか?";
const char* const RemovalQuestion = "給気ファンを削除しますか?";
const char* const LocalQuestion = "局所換気部材の設計を行いますか?";

// System type (customer page item), body switch, up type (0 medium, 1 large), frequency (0 50 Hz, 1 60 Hz).
using TChoice = std::tuple<int, bool, int, int>;

// One storey, one habitable room for the supply side, three rooms for the
// exhaust fans; R 50.4 m³/h, one supply fan of 75 (80) m³/h.
std::vector<TRoom> House()
{
    return {{"1階", "リビング", 2.4, 34, true, true},
            {"1階", "トイレ", 2.4, 2, true, false},
            {"1階", "浴室", 2.4, 3, true, false},
            {"1階", "洗面所", 2.4, 3, true, false}};
}

// The up fan the sample offers for a switch choice and an up type.
std::string UpFan(bool Switch, int UpType)
{
    if (UpType == 0) return Switch ? "排気ファン100スイッチ付" : "排気ファン80スイッチ無";
    return Switch ? "排気ファン120スイッチ付" : "排気ファン100スイッチ無";
}

// Every text of the workbook's sheets.
std::vector<std::string> Texts(const std::string& File)
{
    TXLSFile book(nullptr);
    book.Connect();
    book.OpenFile(File);
    std::vector<std::string> out;
    for (int s = 1; s <= book.SheetCount(); ++s) {
        book.SetActiveSheet(s);
        for (int r = 1; r <= 120; ++r)
            for (int c = 1; c <= 60; ++c) {
                const std::string t = VarToStr(book.GetCellValue(r, c));
                if (!t.empty()) out.push_back(t);
            }
    }
    return out;
}

}  // namespace

class SampleJob : public ::testing::TestWithParam<TChoice> {
protected:
    void SetUp() override
    {
        RegisterXlsAutomationServer();
        SetOleServersAbsent(false);
        FPreviousBoxes = SetMessageBoxService(&Boxes);
        FPreviousLauncher = SetDesktopLauncher(&Launcher);
        fs::copy(WENDOLAX_SAMPLE_STAGING, Program.Path(), fs::copy_options::recursive);
        fs::create_directories(Program.File("docs"));
        SetXlsAutomationDocumentsFolder(Program.File("docs"));
        TForm1::SetProgramFolder(Program.Path());
        Form.reset(NewForm<TForm1>(nullptr));
        Form1 = Form.get();
        Form->Show();
        Form->FormActivate(Form.get());
        Form->FAutoPrintSaveFlag = false;
        Boxes.Answer(DuctQuestion, IDNO);
        Boxes.Answer(RoomQuestion, IDYES);
        Boxes.Answer(RemovalQuestion, IDNO);
        Boxes.Answer(LocalQuestion, IDNO);
    }
    void TearDown() override
    {
        quotefixture::QuitShownInstances();
        Form.reset();
        Form1 = nullptr;
        TForm1::SetProgramFolder("");
        SetXlsAutomationDocumentsFolder("");
        SetDesktopLauncher(FPreviousLauncher);
        SetMessageBoxService(FPreviousBoxes);
    }

    void Customer(int Type, bool Switch, int UpType, int Frequency)
    {
        TForm1& F = *Form;
        F.Edit1->SetText("見本様邸");
        F.ComboBox1->SetItemIndex(Frequency);
        F.ComboBox2->SetItemIndex(F.ComboBox2->Items()->IndexOf("0.5"));
        ASSERT_GE(F.ComboBox2->ItemIndex(), 0) << "the sample settings offer the rate 0.5";
        F.ComboBox3->SetItemIndex(Type);
        (Switch ? F.RadioButton2 : F.RadioButton1)->SetChecked(true);
        (UpType == 0 ? F.RadioButton3 : F.RadioButton4)->SetChecked(true);
        F.Button1->Click();
        ASSERT_EQ(F.FCurrentStep, 1);
        ASSERT_EQ(F.FPlanTypeFlag, Type);
        ASSERT_EQ(F.FFanSwitch, Switch);
        ASSERT_EQ(F.FFanUpType, UpType);
        ASSERT_EQ(F.FFrequencyFlag, Frequency);
        SetRooms(F, House(), 0.5);
    }

    void SupplyFans()
    {
        TForm1& F = *Form;
        EnterSupplyFanStep(F);
        ASSERT_TRUE(ChooseInCombo(F.ComboBox4, "標準フードシリーズ"));
        TRezUzevirOraz* fans = F.RezUzevirOraz5;
        ASSERT_EQ(fans->GetCellEx(1, 2), "リビング");
        ASSERT_TRUE(EditCell(fans, 3, 2, "給気ファン150大風量").Valid);
        ASSERT_TRUE(EditCell(fans, 4, 2, "丸型給気フード100").Valid);
        ASSERT_TRUE(F.Button3->Enabled());
        F.Button3->Click();
        ASSERT_EQ(F.FCurrentStep, 5);
    }

    void SupplyInlets()
    {
        TForm1& F = *Form;
        EnterSupplyInletStep(F);
        ASSERT_TRUE(ChooseInCombo(F.ComboBox5, "標準フードシリーズ"));
        TRezUzevirOraz* inlets = F.RezUzevirOraz6;
        ASSERT_EQ(inlets->GetCellEx(1, 1), "リビング");
        ASSERT_TRUE(EditCell(inlets, 4, 1, "給気口100").Valid);
        ASSERT_TRUE(EditCell(inlets, 3, 1, "丸型給気フード100").Valid);
        ASSERT_TRUE(F.Button4->Enabled());
        F.Button4->Click();
        ASSERT_EQ(F.FCurrentStep, 5);
    }

    // The up fan of the chosen type placed by the page; each unit gets a room.
    void ExhaustFans(const std::string& Model)
    {
        TForm1& F = *Form;
        ASSERT_TRUE(ChooseInCombo(F.ComboBox7, "角型排気フード100"));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox8, "ホワイト"));
        TComboBox* up = F.FFanUpType == 0 ? F.ComboBox10 : F.ComboBox9;
        ASSERT_TRUE(ChooseInCombo(up, Model)) << "offered: " << ::testing::PrintToString(ComboItems(up));
        const int select = F.FFanUpType == 0 ? 6 : 3;
        TRezUzevirOraz* fans = F.RezUzevirOraz10;
        const char* rooms[] = {"1階トイレ", "1階浴室", "1階洗面所"};
        int placed = 0;
        for (int r = 3; r < fans->GetRowCountEx(); ++r) {
            if (fans->GetCellEx(select, r) != Circle) continue;
            ASSERT_LT(placed, 3) << "more units than rooms";
            EditCell(fans, select - 1, r, rooms[placed++]);
        }
        ASSERT_GT(placed, 0) << "no unit placed";
        ASSERT_TRUE(F.Button7->Enabled()) << "design " << F.FDesignExhaustVolume << " band "
                                          << F.RezUzevirOraz9->GetCellEx(1, 0);
        F.Button7->Click();
    }

    void DkFans()
    {
        TForm1& F = *Form;
        EnterDkFanStep(F);
        TRezUzevirOraz* dk = F.RezUzevirOraz12;
        ASSERT_EQ(dk->GetCellEx(1, 1), "リビング");
        ASSERT_TRUE(EditCell(dk, 2, 1, "同時給排型換気扇").Valid);
        ASSERT_TRUE(EditCell(dk, 3, 1, "DK専用フード100").Valid);
        if (dk->GetCellEx(4, 1).empty()) ASSERT_TRUE(EditCell(dk, 4, 1, "ホワイト").Valid);
        auto* next = dynamic_cast<TButton*>(Form->FindComponent("Button9"));
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(next->Enabled());
        next->Click();
    }

    TempFolder Program;
    TJobMessageBoxes Boxes;
    TRecordingLauncher Launcher;
    std::unique_ptr<TForm1> Form;

private:
    TMessageBoxService* FPreviousBoxes = nullptr;
    TDesktopLauncher* FPreviousLauncher = nullptr;
};

TEST_P(SampleJob, ReachesAWrittenQuotation)
{
    const auto [type, withSwitch, upType, frequency] = GetParam();
    ASSERT_NO_FATAL_FAILURE(Customer(type, withSwitch, upType, frequency));
    std::string model;
    if (type == 3) {
        ASSERT_NO_FATAL_FAILURE(DkFans());
    } else {
        if (type == 4) ASSERT_NO_FATAL_FAILURE(SupplyInlets());
        else ASSERT_NO_FATAL_FAILURE(SupplyFans());
        model = UpFan(withSwitch, upType);
        ASSERT_NO_FATAL_FAILURE(ExhaustFans(model));
    }
    EXPECT_EQ(Form->PageControl1->ActivePage(), Form->TabSheet1) << ::testing::PrintToString(Boxes.Texts());
    ASSERT_EQ(Launcher.Opened.size(), 1u) << ::testing::PrintToString(Boxes.Texts());
    const std::string quote = Launcher.Opened[0];
    ASSERT_TRUE(fs::exists(quote)) << quote;
    const std::vector<std::string> texts = Texts(quote);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "見本様邸"), texts.end());
    if (!model.empty()) {
        const bool named = std::any_of(texts.begin(), texts.end(),
                                       [&](const std::string& t) { return t.find(model) != std::string::npos; });
        EXPECT_TRUE(named) << model << " is not on the quotation";
    }
}

std::string ChoiceName(const ::testing::TestParamInfo<TChoice>& Info)
{
    const auto [type, withSwitch, upType, frequency] = Info.param;
    return std::string(withSwitch ? "Switch" : "NoSwitch") + (upType == 0 ? "Medium" : "Large") +
           (frequency == 0 ? "50Hz" : "60Hz");
}

// A suite for each system type, so that each runs in a process of its own.
#define WENDOLAX_SAMPLE_JOBS(N)                                                                             \
    INSTANTIATE_TEST_SUITE_P(Type##N, SampleJob,                                                            \
                             ::testing::Combine(::testing::Values(N), ::testing::Bool(),                    \
                                                ::testing::Values(0, 1), ::testing::Values(0, 1)),          \
                             ChoiceName)
WENDOLAX_SAMPLE_JOBS(0);
WENDOLAX_SAMPLE_JOBS(1);
WENDOLAX_SAMPLE_JOBS(2);
WENDOLAX_SAMPLE_JOBS(3);
WENDOLAX_SAMPLE_JOBS(4);
#undef WENDOLAX_SAMPLE_JOBS

}  // namespace sample_jobs_test
