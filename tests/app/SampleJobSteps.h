// The sample house driven through the design steps on the sample master, in
// the program folder a main window starts from, with the workbook it writes
// read back cell by cell.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ComCtrls.h"
#include "JobDriver.h"
#include "QuotationPlan.h"
#include "QuoteFixture.h"
#include "ShellAPI.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "XLSAdapter.h"
#include "XlsAutomation.h"
#include "vcl/TempFolder.h"

namespace samplejob {

namespace fs = std::filesystem;
using namespace jobdriver;

inline const std::string Circle = "○";
inline const char* const DuctQuestion = "ダクトの設計を行いますか?";
inline const char* const RoomQuestion = "を換気対象から除外しますか?";
inline const char* const RemovalQuestion = "給気ファンを削除しますか?";
inline const char* const LocalQuestion = "局所換気部材の設計を行いますか?";
inline const char* const CustomerRedesign = "顧客情報から再設計する必要があります";

// The up fan the sample offers for a switch choice and an up type.
inline std::string UpFan(bool Switch, int UpType)
{
    if (UpType == 0) return Switch ? "排気ファン100スイッチ付" : "排気ファン80スイッチ無";
    return Switch ? "排気ファン120スイッチ付" : "排気ファン100スイッチ無";
}

// Each sheet of the workbook made active in turn for Read.
inline void ReadSheets(const std::string& File, const std::function<void(TXLSFile&)>& Read)
{
    TXLSFile book(nullptr);
    book.Connect();
    book.OpenFile(File);
    for (int s = 1; s <= book.SheetCount(); ++s) {
        book.SetActiveSheet(s);
        Read(book);
    }
}

// Every text of the workbook's sheets.
inline std::vector<std::string> Texts(const std::string& File)
{
    std::vector<std::string> out;
    ReadSheets(File, [&](TXLSFile& book) {
        for (int r = 1; r <= 120; ++r)
            for (int c = 1; c <= 60; ++c) {
                const std::string t = VarToStr(book.GetCellValue(r, c));
                if (!t.empty()) out.push_back(t);
            }
    });
    return out;
}

// A workbook cell by cell: each sheet's name and visibility, each cell's
// value, formula and format, and the merged ranges.
inline std::vector<std::string> Cells(const std::string& File)
{
    std::vector<std::string> out;
    ReadSheets(File, [&](TXLSFile& book) {
        const std::string sheet = book.GetActiveSheetName();
        out.push_back(sheet + " visible " + std::to_string(static_cast<int>(book.GetActiveSheetVisible())));
        const int rows = book.MaxRow(), cols = book.MaxCol();
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                out.push_back(sheet + "!R" + std::to_string(r) + "C" + std::to_string(c) + " " +
                              VarToStr(book.GetCellValue(r, c)) + " " + book.GetCellFormula(r, c) + " xf " +
                              std::to_string(book.GetCellFormat(r, c)));
        for (int m = 0; m < book.CellMergedListCount(); ++m) {
            const TXlsCellRange range = book.GetCellMergedList(m);
            out.push_back(sheet + " merged R" + std::to_string(range.Top) + "C" + std::to_string(range.Left) + ":R" +
                          std::to_string(range.Bottom) + "C" + std::to_string(range.Right));
        }
    });
    std::sort(out.begin(), out.end());
    return out;
}

// The lines of A that B lacks, at most Max of them.
inline std::vector<std::string> Missing(const std::vector<std::string>& A, const std::vector<std::string>& B, std::size_t Max = 20)
{
    std::vector<std::string> out;
    std::set_difference(A.begin(), A.end(), B.begin(), B.end(), std::back_inserter(out));
    if (out.size() > Max) out.resize(Max);
    return out;
}

// The exhaust page's table counted from the masters, each unit at its
// model's airflow with the page's hood and the job's frequency; Faults
// names each "○" that has no model beside it.
struct TExhaustCount {
    double Sum = 0;
    std::vector<std::string> Faults;
};

inline TExhaustCount CountExhaustTable(TForm1& F)
{
    auto codeOf = [](TRezUzevirOraz* master, int col, const std::string& text) {
        for (int r = 0; r < master->RowCount(); ++r)
            if (!text.empty() && master->GetCellEx(col, r) == text) return master->GetCellEx(0, r);
        return std::string();
    };
    const std::string hood = codeOf(F.RezUzevirOraz18, 3, F.ComboBox7->Text());
    auto airflow = [&](const std::string& model) -> double {
        const std::string fan = codeOf(F.RezUzevirOraz15, 2, model);
        TRezUzevirOraz* airflows = F.RezUzevirOraz19;
        for (int r = 1; r < airflows->RowCount(); ++r)
            if (!fan.empty() && airflows->GetCellEx(0, r) == fan && airflows->GetCellEx(3, r) == hood)
                return StrToFloat(airflows->GetCellEx(F.FFrequencyFlag == 1 ? 7 : 6, r));
        return 0.0;
    };
    TExhaustCount count;
    TRezUzevirOraz* fans = F.RezUzevirOraz10;
    for (int r = 3; r < fans->GetRowCountEx(); ++r) {
        if (!fans->GetCellEx(1, r).empty()) count.Sum += airflow(fans->GetCellEx(1, r));
        for (int c : {3, 6, 9}) {
            if (fans->GetCellEx(c, r) != Circle) continue;
            if (fans->GetCellEx(c + 1, r).empty())
                count.Faults.push_back("R" + std::to_string(r) + "C" + std::to_string(c) + " ○ without a model");
            count.Sum += airflow(fans->GetCellEx(c + 1, r));
        }
    }
    return count;
}

// What is wrong with the exhaust page's figures, empty when nothing: its
// 設計換気量, as shown and as the quotation takes it, must be its table's
// sum, and no "○" may stand without its model.
inline std::string ExhaustFiguresFault(TForm1& F)
{
    const TExhaustCount count = CountExhaustTable(F);
    const std::string shown = F.RezUzevirOraz9->GetFormattedCell(1, 1);
    std::string fault;
    // Only the page as its step opened it shows nothing.
    if (!(shown.empty() && count.Sum == 0) && shown != FloatToStr(count.Sum) + " m3/h")
        fault += "設計換気量 shows \"" + shown + "\" where the table's units give " + FloatToStr(count.Sum) + "; ";
    if (std::abs(F.FDesignExhaustVolume - count.Sum) > 1e-9)
        fault += "it keeps " + FloatToStr(F.FDesignExhaustVolume) + " where the table's units give " +
                 FloatToStr(count.Sum) + "; ";
    for (const std::string& model : count.Faults) fault += model + "; ";
    return fault;
}

inline void ExpectExhaustFigures(TForm1& F, const std::string& After)
{
    EXPECT_EQ(ExhaustFiguresFault(F), "") << "after " << After;
}

// The quotation sheet's total (AS10) among a workbook's cells.
inline std::string Total(const std::vector<std::string>& Cells)
{
    const std::string at = "見積シート!R10C45 ";
    for (const std::string& cell : Cells)
        if (cell.compare(0, at.size(), at) == 0) return cell.substr(at.size());
    return "none";
}

// The quotation a route wrote is the job's own, cell for cell.
inline void ExpectSameQuotation(const std::string& Route, const std::string& Job)
{
    const std::vector<std::string> a = Cells(Job), b = Cells(Route);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(Missing(b, a), std::vector<std::string>{})
        << "only after the route; total " << Total(b) << " against " << Total(a);
    EXPECT_EQ(Missing(a, b), std::vector<std::string>{}) << "only in the job's own";
}

// The sample program folder with a main window on it, and each step of a job
// as the sample house is designed.
class SampleJobSteps : public ::testing::Test {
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
        StartProgram();
        Boxes.Answer(DuctQuestion, IDNO);
        Boxes.Answer(RoomQuestion, IDYES);
        Boxes.Answer(RemovalQuestion, IDNO);
        Boxes.Answer(LocalQuestion, IDNO);
    }
    void TearDown() override
    {
        quotation::QuoteClock = nullptr;
        quotefixture::QuitShownInstances();
        Form.reset();
        Form1 = nullptr;
        TForm1::SetProgramFolder("");
        SetXlsAutomationDocumentsFolder("");
        SetDesktopLauncher(FPreviousLauncher);
        SetMessageBoxService(FPreviousBoxes);
    }

    // The main window as the program opens it, the one before it gone.
    void StartProgram()
    {
        Form1 = nullptr;
        Form.reset();
        Form.reset(NewForm<TForm1>(nullptr));
        Form1 = Form.get();
        Form->Show();
        Form->FormActivate(Form.get());
        Form->FAutoPrintSaveFlag = false;
    }

    void Customer(int Type, bool Switch, int UpType, int Frequency, const std::vector<TRoom>& Rooms = SampleHouseRooms(),
                  double Rate = 0.5)
    {
        TForm1& F = *Form;
        F.Edit1->SetText("見本様邸");
        F.ComboBox1->SetItemIndex(Frequency);
        F.ComboBox2->SetItemIndex(F.ComboBox2->Items()->IndexOf(FloatToStr(Rate)));
        ASSERT_GE(F.ComboBox2->ItemIndex(), 0) << "the sample settings offer the rate " << Rate;
        F.ComboBox3->SetItemIndex(Type);
        (Switch ? F.RadioButton2 : F.RadioButton1)->SetChecked(true);
        (UpType == 0 ? F.RadioButton3 : F.RadioButton4)->SetChecked(true);
        F.Button1->Click();
        ASSERT_EQ(F.FCurrentStep, 1);
        ASSERT_EQ(F.FPlanTypeFlag, Type);
        ASSERT_EQ(F.FFanSwitch, Switch);
        ASSERT_EQ(F.FFanUpType, UpType);
        ASSERT_EQ(F.FFrequencyFlag, Frequency);
        SetRooms(F, Rooms, Rate);
    }

    // リビング's supply fan and hood, with Added units more typed (more than
    // its list offers on continuous operation).
    void SupplyFans(int Added = 0, const std::string& Fan = "給気ファン150大風量",
                    const std::string& Hood = "丸型給気フード100")
    {
        TForm1& F = *Form;
        EnterSupplyFanStep(F);
        Seen();
        ASSERT_TRUE(ChooseInCombo(F.ComboBox4, "標準フードシリーズ"));
        Seen();
        TRezUzevirOraz* fans = F.RezUzevirOraz5;
        ASSERT_EQ(fans->GetCellEx(1, 2), "リビング");
        ASSERT_TRUE(EditCell(fans, 3, 2, Fan).Valid);
        ASSERT_TRUE(EditCell(fans, 4, 2, Hood).Valid);
        if (Added) ASSERT_TRUE(TypeAddedUnits(F, {{2, Added}}));
        ASSERT_TRUE(F.Button3->Enabled());
        F.Button3->Click();
        ASSERT_EQ(F.FCurrentStep, F.FStepHistory.IndexOf("ダクト設計") >= 0 ? 4 : 5);
    }

    void SupplyInlets(const std::string& Hood = "丸型給気フード100")
    {
        TForm1& F = *Form;
        EnterSupplyInletStep(F);
        Seen();
        ASSERT_TRUE(ChooseInCombo(F.ComboBox5, "標準フードシリーズ"));
        Seen();
        TRezUzevirOraz* inlets = F.RezUzevirOraz6;
        ASSERT_EQ(inlets->GetCellEx(1, 1), "リビング");
        ASSERT_TRUE(EditCell(inlets, 4, 1, "給気口100").Valid);
        ASSERT_TRUE(EditCell(inlets, 3, 1, Hood).Valid);
        ASSERT_TRUE(F.Button4->Enabled());
        F.Button4->Click();
        ASSERT_EQ(F.FCurrentStep, F.FStepHistory.IndexOf("ダクト設計") >= 0 ? 4 : 5);
    }

    // The up fan of the chosen type placed by the page; each unit gets a room.
    void ExhaustFans(const std::string& Model, const std::string& Hood = "角型排気フード100")
    {
        TForm1& F = *Form;
        Seen();
        ASSERT_TRUE(ChooseInCombo(F.ComboBox7, Hood));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox8, "ホワイト"));
        TComboBox* up = F.FFanUpType == 0 ? F.ComboBox10 : F.ComboBox9;
        ASSERT_TRUE(ChooseInCombo(up, Model)) << "offered: " << ::testing::PrintToString(ComboItems(up));
        ASSERT_NO_FATAL_FAILURE(ExhaustRooms());
        F.Button7->Click();
    }

    // The placed up units' rooms, one room each in the page's order.
    void ExhaustRooms(const std::vector<std::string>& Rooms = {"1階トイレ", "1階浴室", "1階洗面所"})
    {
        TForm1& F = *Form;
        const int select = F.FFanUpType == 0 ? 6 : 3;
        TRezUzevirOraz* fans = F.RezUzevirOraz10;
        std::size_t placed = 0;
        for (int r = 3; r < fans->GetRowCountEx(); ++r) {
            if (fans->GetCellEx(select, r) != Circle) continue;
            ASSERT_LT(placed, Rooms.size()) << "more units than rooms";
            if (fans->GetCellEx(select - 1, r) != Rooms[placed]) EditCell(fans, select - 1, r, Rooms[placed]);
            ++placed;
        }
        ASSERT_GT(placed, 0) << "no unit placed";
        ASSERT_TRUE(F.Button7->Enabled()) << "design " << F.FDesignExhaustVolume << " band "
                                          << F.RezUzevirOraz9->GetCellEx(1, 0);
    }

    void DkFans()
    {
        EnterDkFanStep(*Form);
        Seen();
        ASSERT_NO_FATAL_FAILURE(DkRoom("リビング"));
    }

    // The DK page's one room: a white fan of the kind (同時給排型換気扇 unless
    // told) under DK専用フード100, then "次へ".
    void DkRoom(const std::string& Room, const std::string& Kind = "同時給排型換気扇")
    {
        TRezUzevirOraz* dk = Form->RezUzevirOraz12;
        ASSERT_EQ(dk->GetCellEx(1, 1), Room);
        ASSERT_TRUE(EditCell(dk, 2, 1, Kind).Valid);
        ASSERT_TRUE(EditCell(dk, 3, 1, "DK専用フード100").Valid);
        if (dk->GetCellEx(4, 1).empty()) ASSERT_TRUE(EditCell(dk, 4, 1, "ホワイト").Valid);
        auto* next = dynamic_cast<TButton*>(Form->FindComponent("Button9"));
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(next->Enabled());
        next->Click();
    }

    // 浴室's duct on the duct page: 8.5 m of 塩ビ管 with four elbows of r/D
    // 1.0 and the duct fan (Fan), ticked unless told, then "次へ" (a page without a
    // ticked row asks whether to go on: the boxes' rule answers).
    void BathDuct(bool Ticked = true, const std::string& Fan = "排気ファン100スイッチ兼用")
    {
        ASSERT_NO_FATAL_FAILURE(DuctRow("浴室", "8.5", "4", Fan, "1.0", Ticked));
    }

    // The room's duct on the duct page: its length, elbows, fan and bend
    // (r/D), of 塩ビ管, ticked unless told, then "次へ".
    void DuctRow(const std::string& Room, const std::string& Length, const std::string& Elbows,
                 const std::string& Fan, const std::string& Bend, bool Ticked = true)
    {
        TForm1& F = *Form;
        ASSERT_EQ(F.FCurrentStep, 4);
        Seen();
        TRezUzevirOraz* duct = F.RezUzevirOraz8;
        int row = 1;
        while (row < duct->RowCount() && duct->GetCellEx(2, row) != Room) ++row;
        ASSERT_LT(row, duct->RowCount());
        const std::pair<int, std::string> cells[] = {
            {3, Length}, {4, Elbows}, {5, Fan}, {6, Bend}, {7, "塩ビ管"}};
        for (const auto& [c, text] : cells) ASSERT_TRUE(EditCell(duct, c, row, text).Valid) << c;
        ASSERT_NE(duct->GetCellEx(8, row), "");
        if (Ticked) {
            duct->SetCheckBoxState(0, row, true);
            duct->OnCheckBoxClick(duct, 0, row, true);
        }
        F.Button6->Click();
        ASSERT_EQ(F.FCurrentStep, 5);
    }

    // A whole job of the sample house of the system type, without switch, of
    // the medium up type at 50 Hz, to its written quotation: the file the
    // desktop got. A ducted first-class job has two supply fans and 浴室's duct.
    void WholeJob(int Type, std::string& Quote, bool Ducted = false)
    {
        const std::size_t before = Launcher.Opened.size();
        ASSERT_NO_FATAL_FAILURE(Customer(Type, false, 0, 0));
        Boxes.Answer(DuctQuestion, Ducted ? IDYES : IDNO);
        if (Type == 3) {
            ASSERT_NO_FATAL_FAILURE(DkFans());
        } else {
            if (Type == 4) ASSERT_NO_FATAL_FAILURE(SupplyInlets());
            else ASSERT_NO_FATAL_FAILURE(SupplyFans(Ducted ? 1 : 0));
            if (Ducted) ASSERT_NO_FATAL_FAILURE(BathDuct());
            ASSERT_NO_FATAL_FAILURE(ExhaustFans(UpFan(false, 0)));
        }
        Boxes.Answer(DuctQuestion, IDNO);
        ASSERT_EQ(Form->PageControl1->ActivePage(), Form->TabSheet1) << ::testing::PrintToString(Boxes.Texts());
        ASSERT_EQ(Launcher.Opened.size(), before + 1) << ::testing::PrintToString(Boxes.Texts());
        Quote = Launcher.Opened.back();
    }

    // The system type chosen anew on the customer page the finished job
    // returned to, as a person does: the redesign question answered yes.
    void SwitchType(int Type)
    {
        TForm1& F = *Form;
        ASSERT_EQ(F.PageControl1->ActivePage(), F.TabSheet1);
        Boxes.Answer(CustomerRedesign, IDYES);
        Boxes.Forget();
        ASSERT_TRUE(ChooseInCombo(F.ComboBox3, ComboItems(F.ComboBox3).at(Type)));
        const std::vector<std::string> asked = Boxes.Texts();
        EXPECT_TRUE(std::any_of(asked.begin(), asked.end(),
                                [](const std::string& t) { return t.find(CustomerRedesign) != std::string::npos; }))
            << ::testing::PrintToString(asked);
        EXPECT_EQ(F.FCurrentStep, 0);
    }

    // Told as each design page shows, and once its hood series is chosen.
    std::function<void()> OnSeen;

    TempFolder Program;
    TJobMessageBoxes Boxes;
    TRecordingLauncher Launcher;
    std::unique_ptr<TForm1> Form;

private:
    void Seen()
    {
        if (OnSeen) OnSeen();
    }
    TMessageBoxService* FPreviousBoxes = nullptr;
    TDesktopLauncher* FPreviousLauncher = nullptr;
};

}  // namespace samplejob
