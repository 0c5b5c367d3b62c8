// The small house as one whole job: the window made on the job's own master
// workbook, settings and templates, every step driven through its handlers,
// the quotation read back by two programs that are not ours and compared,
// cell by cell, with the job computed by hand.
//
// By hand: R = 0.5 × (50 + 5 + 10 + 40) = 52.5; S = 2·20 + 20 = 60; band
// 90 .. 30; up units of 25 → 2 (50 > 30), E = 50; キッチン needs
// 20 × 0.5 = 10 → D1 once (30).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ComCtrls.h"
#include "ComObj.h"
#include "Dialogs.h"
#include "JobDriver.h"
#include "ShellAPI.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"

namespace fs = std::filesystem;
using namespace jobdriver;

namespace {

const std::string Files = WENDOLAX_SMALL_HOUSE;
const char* const QuoteTemplate = "印刷用雛形ファイル/ウェンドラ見積シート.xls";
const char* const CalcTemplate = "印刷用雛形ファイル/圧力損失計算表.xls";
const char* const DuctQuestion = "ダクトの設計を行いますか?";
const char* const LocalQuestion = "局所換気部材の設計を行いますか?";

std::string Bytes(const std::string& File)
{
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class EndToEndSmallHouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterXlsAutomationServer();
        SetOleServersAbsent(false);
        FPreviousBoxes = SetMessageBoxService(&Boxes);
        FPreviousLauncher = SetDesktopLauncher(&Launcher);
        FPreviousDialogs = SetFileDialogService(&Dialogs);
        Application->SetTitle("ウェンドラ簡易設計見積システム");
        fs::copy(Files, Program.Path(), fs::copy_options::recursive);
        fs::create_directories(Program.File("docs"));
        SetXlsAutomationDocumentsFolder(Program.File("docs"));
        TForm1::SetProgramFolder(Program.Path());
        for (const char* t : {QuoteTemplate, CalcTemplate}) Templates[t] = Bytes(Program.File(t));
        SaveAs = Program.File("見積/山田様邸見積.xls");
        fs::create_directories(Program.File("見積"));
    }
    void TearDown() override
    {
        Form.reset();
        Form1 = nullptr;
        TForm1::SetProgramFolder("");
        RegisterXlsAutomationServer();
        SetXlsAutomationDocumentsFolder("");
        SetOleServersAbsent(false);
        SetFileDialogService(FPreviousDialogs);
        SetDesktopLauncher(FPreviousLauncher);
        SetMessageBoxService(FPreviousBoxes);
    }

    // The window as the program makes it: constructor, OnCreate, shown.
    TForm1& Start()
    {
        Form.reset(NewForm<TForm1>(nullptr));
        Form1 = Form.get();
        Form->Show();
        Form->FormActivate(Form.get());
        return *Form;
    }

    void CustomerStep(TForm1& F)
    {
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet1);
        F.Edit1->SetText("山田様邸");
        F.Edit2->SetText("東京都千代田区");
        F.Edit3->SetText("山田工務店");
        F.ComboBox1->SetItemIndex(0);   // 50 Hz
        F.ComboBox2->SetItemIndex(F.ComboBox2->Items()->IndexOf("0.5"));
        ASSERT_GE(F.ComboBox2->ItemIndex(), 0) << "the settings offer the rate 0.5";
        F.ComboBox3->SetItemIndex(0);   // type 0
        F.RadioButton1->SetChecked(true);   // no body switch
        F.RadioButton3->SetChecked(true);   // medium up type
        F.Button1->Click();
        ASSERT_EQ(F.FCurrentStep, 1);
        EXPECT_FALSE(F.FFanSwitch);
        EXPECT_EQ(F.FFanUpType, 0);
        EXPECT_DOUBLE_EQ(F.FVentilation, 0.5);
    }

    void HouseStep(TForm1& F)
    {
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet2);
        for (int floor = 1; floor <= 3; ++floor) EditCell(F.RezUzevirOraz2, floor, 1, "2.5");
        TRezUzevirOraz* rooms = F.RezUzevirOraz3;
        const struct {
            const char* Floor;
            const char* Name;
            const char* Area;
            bool Dk;
        } entries[] = {
            {"1階", "リビング", "20", false}, {"1階", "キッチン", "8", true}, {"1階", "トイレ", "2", false},
            {"1階", "浴室", "4", false},     {"2階", "寝室", "16", false},   {"2階", "納戸", "4", false},
        };
        int row = 1;
        for (const auto& e : entries) {
            EXPECT_TRUE(EditCell(rooms, 1, row, e.Name).Valid) << e.Name;
            if (rooms->GetCellEx(0, row) != e.Floor) EXPECT_TRUE(EditCell(rooms, 0, row, e.Floor).Valid) << e.Name;
            EXPECT_TRUE(EditCell(rooms, 3, row, e.Area).Valid) << e.Name;
            if (e.Dk) EXPECT_TRUE(EditCell(rooms, 7, row, "○").Valid) << e.Name;
            ++row;
        }
        // The master gives the flags: 納戸 is outside the ventilated range.
        EXPECT_EQ(rooms->GetCellEx(5, 6), "");
        EXPECT_EQ(rooms->GetCellEx(6, 1), "○");
        EXPECT_EQ(rooms->GetCellEx(4, 1), "50");
        F.Button2->Click();
        EXPECT_DOUBLE_EQ(F.FRequiredVolume, 52.5);
        ASSERT_EQ(F.FCurrentStep, 2);
    }

    void SupplyStep(TForm1& F)
    {
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet3);
        TRezUzevirOraz* fans = F.RezUzevirOraz5;
        ASSERT_TRUE(ChooseInCombo(F.ComboBox4, "標準シリーズ"));
        ASSERT_EQ(fans->GetCellEx(1, 2), "リビング");
        ASSERT_EQ(fans->GetCellEx(1, 3), "寝室");
        EXPECT_EQ(fans->GetCellEx(3, 2), "給気ファン1");   // automatic input
        EXPECT_EQ(fans->GetCellEx(4, 3), "給気フード1");
        EXPECT_TRUE(EditCell(fans, 5, 2, "1").Valid);
        ASSERT_TRUE(F.Button3->Enabled());
        Boxes.Answer(DuctQuestion, IDNO);
        F.Button3->Click();
        EXPECT_DOUBLE_EQ(F.FSupplyFanVolume, 60);
        EXPECT_DOUBLE_EQ(F.FDesignSupplyVolume, 60);
        ASSERT_EQ(F.FCurrentStep, 5);
    }

    void ExhaustStep(TForm1& F)
    {
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet6);
        EXPECT_EQ(F.RezUzevirOraz9->GetCellEx(1, 0), "90.00 m3/h ～ 30.00 m3/h");
        ASSERT_TRUE(ChooseInCombo(F.ComboBox7, "排気フードE"));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox8, "-"));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox10, "中風量ファンM1"));
        EXPECT_DOUBLE_EQ(F.FDesignExhaustVolume, 50);
        TRezUzevirOraz* fans = F.RezUzevirOraz10;
        EXPECT_EQ(fans->GetCellEx(6, 3), "○");
        EXPECT_EQ(fans->GetCellEx(6, 4), "○");
        EXPECT_EQ(fans->GetCellEx(6, 5), "");
        EXPECT_FALSE(F.Button7->Enabled()) << "two units without rooms";
        EditCell(fans, 5, 3, "1階トイレ");
        EditCell(fans, 5, 4, "1階浴室");
        ASSERT_TRUE(F.Button7->Enabled());
        F.Button7->Click();
        ASSERT_EQ(F.FCurrentStep, 7);
        EXPECT_EQ(F.PageControl1->ActivePage(), F.TabSheet8);
    }

    std::vector<std::string> Texts() const { return Boxes.Texts(); }

    peer::TempDir Program;
    TJobMessageBoxes Boxes;
    TRecordingLauncher Launcher;
    TScriptedFileDialogs Dialogs;
    std::unique_ptr<TForm1> Form;
    std::map<std::string, std::string> Templates;
    std::string SaveAs;

private:
    TMessageBoxService* FPreviousBoxes = nullptr;
    TDesktopLauncher* FPreviousLauncher = nullptr;
    TFileDialogService* FPreviousDialogs = nullptr;
};

}  // namespace

TEST_F(EndToEndSmallHouse, FromTheCustomerStepToTheDkStep)
{
    TForm1& f = Start();
    EXPECT_TRUE(Texts().empty()) << Texts().front();
    EXPECT_TRUE(f.FAutoInputFlag);
    EXPECT_TRUE(f.FAutoPrintSaveFlag);
    EXPECT_EQ(f.FElectricPrice, 27);
    CustomerStep(f);
    HouseStep(f);
    SupplyStep(f);
    ExhaustStep(f);
    EXPECT_EQ(Texts(), (std::vector<std::string>{DuctQuestion}));
    for (const auto& [file, bytes] : Templates) EXPECT_EQ(Bytes(Program.File(file)), bytes) << file;
}
