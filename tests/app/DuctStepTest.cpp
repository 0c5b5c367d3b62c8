// The duct step's page: listing, editing with each row's airflow through the
// calculator template, the hood, the design button and "次へ".
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "CalculationNow.h"
#include "ComCtrls.h"
#include "ComObj.h"
#include "DuctFixture.h"
#include "ExtCtrls.h"
#include "LeadingNumber.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"
#include "XLSAdapter.h"
#include "ShellAPI.h"
#include "StdCtrls.h"
#include "Variants.h"
#include "XlsAutomation.h"
#include "vcl/TempFolder.h"
#include "../support/PeerTools.h"

namespace duct_step_test {

namespace fs = std::filesystem;
using namespace jobdriver;

namespace {

const char* const NoTick = "設計にチェックが入っていません。";
const char* const Redesign = "ダクト設計から再設計する必要があります";

class DuctStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterXlsAutomationServer();
        SetOleServersAbsent(false);
        Form5 = new TForm5(nullptr);
        fs::copy_file(ductfixture::Template(), Folder.File("圧力損失計算表.xls"));
        F.FPrintFileDirectory = Folder.Path();
        F.FHoodSeriesCode = "S1";
        // Floor, name, then the ventilated, habitable and DK flags (columns 5 to 7).
        House({{"1階", "リビング", "○", "○", ""},
               {"1階", "キッチン", "○", "", "○"},
               {"1階", "トイレ", "○", "", ""},
               {"1階", "浴室", "○", " ", ""},
               {"2階", "寝室", "○", "○", ""},
               {"2階", "納戸", "", "", ""}});
    }
    void TearDown() override
    {
        delete Form5;
        Form5 = nullptr;
        SetOleServersAbsent(false);
    }

    void House(const std::vector<std::vector<std::string>>& Rooms)
    {
        TRezUzevirOraz* house = F.RezUzevirOraz3;
        house->ClearRect(0, 1, house->GetAllColCount() - 1, house->RowCount() - 1);
        house->SetRowCount(int(Rooms.size()) + 2);
        for (int i = 0; i < int(Rooms.size()); i++) {
            house->SetCellEx(0, i + 1, Rooms[i][0]);
            house->SetCellEx(1, i + 1, Rooms[i][1]);
            for (int c = 5; c <= 7; c++) house->SetCellEx(c, i + 1, Rooms[i][c - 3]);
        }
    }
    TRezUzevirOraz* Duct() { return F.RezUzevirOraz8; }
    // Fills a row through the table's edits, in column order.
    void Specify(int Row, const std::string& Length, const std::string& Elbows, const std::string& Fan = "排気ファンA",
                 const std::string& Ratio = "0.75", const std::string& Wall = "塩ビ管")
    {
        EditCell(Duct(), 3, Row, Length);
        EditCell(Duct(), 4, Row, Elbows);
        EditCell(Duct(), 5, Row, Fan);
        EditCell(Duct(), 6, Row, Ratio);
        EditCell(Duct(), 7, Row, Wall);
    }
    void Tick(int Row, bool State)
    {
        Duct()->SetCheckBoxState(0, Row, State);
        Duct()->OnCheckBoxClick(Duct(), 0, Row, State);
    }
    bool Ticked(int Row)
    {
        bool state = false;
        return Duct()->GetCheckBoxState(0, Row, state) && state;
    }

    TJobDriver Driver{ductfixture::Masters()};
    TForm1& F = Driver.Form();
    TempFolder Folder;
};

}  // namespace

// The r/D header says "see the picture above": the page carries it.
TEST_F(DuctStep, TheBendPictureSitsAboveTheTable)
{
    TImage* image = F.Image1;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Parent(), F.TabSheet5);
    EXPECT_EQ(F.FindComponent("Image1"), image);
    EXPECT_LE(image->Top() + image->Height(), Duct()->Top());
    EXPECT_EQ(image->Picture()->Width(), 160);
    EXPECT_EQ(image->Picture()->Height(), 110);
    EXPECT_NE(Duct()->GetCellEx(6, 0).find("上図"), std::string::npos);
}

TEST_F(DuctStep, ListsTheNonHabitableVentilatedRoomsAndTheSeriesHoods)
{
    F.InitDuctStep(true);
    EXPECT_EQ(F.FCurrentStep, 4);
    ASSERT_EQ(Duct()->RowCount(), 3);
    EXPECT_EQ(Duct()->GetCellEx(1, 1), "1階");
    EXPECT_EQ(Duct()->GetCellEx(2, 1), "トイレ");
    EXPECT_EQ(Duct()->GetCellEx(2, 2), "浴室");
    EXPECT_TRUE(Duct()->HasCheckBox(0, 2));
    EXPECT_FALSE(Ticked(1));
    // Hoods of the series for exhaust (use 2) or both (use 3), in table order.
    EXPECT_EQ(ComboItems(F.ComboBox6), (std::vector<std::string>{"排気フードX", "フードB", "排気フードY"}));
    EXPECT_EQ(F.ComboBox6->ItemIndex(), 0);
    EXPECT_EQ(F.FDuctHoodCode, "H0");
    EXPECT_EQ(F.ComboBox13->ItemIndex(), 0);
    EXPECT_TRUE(F.TabSheet5->TabVisible());
    // The airflow column is hidden, once however often the page shows.
    F.TabSheet5Show(nullptr);
    F.TabSheet5Show(nullptr);
    EXPECT_EQ(Duct()->ColCount(), 8);
    EXPECT_EQ(Duct()->GetAllColCount(), 9);

    // A reset re-entry forgets the earlier airflows, the hidden column too.
    Duct()->SetCellEx(8, 1, "123");
    Duct()->SetCellEx(3, 2, "5");
    F.InitDuctStep(true);
    EXPECT_EQ(Duct()->GetCellEx(8, 1), "");
    EXPECT_EQ(Duct()->GetCellEx(3, 2), "");
    // The step bar's re-entry keeps everything.
    Duct()->SetCellEx(8, 1, "123");
    F.InitDuctStep(false);
    EXPECT_EQ(Duct()->GetCellEx(8, 1), "123");

    // No room to list: one empty row; a series without exhaust hoods: no hood.
    House({{"1階", "リビング", "○", "○", ""}});
    F.FHoodSeriesCode = "S2";
    F.InitDuctStep(true);
    EXPECT_EQ(Duct()->RowCount(), 2);
    EXPECT_EQ(Duct()->GetCellEx(2, 1), "");
    EXPECT_TRUE(ComboItems(F.ComboBox6).empty());
    EXPECT_EQ(F.ComboBox6->ItemIndex(), -1);
    EXPECT_EQ(F.FDuctHoodCode, "");
    EXPECT_TRUE(Driver.Boxes.Boxes.empty());
}

TEST_F(DuctStep, EditorsAndPermissions)
{
    F.InitDuctStep(true);
    // The elbow count's editor is the length's, which takes a paste.
    EXPECT_EQ(OpenEditor(Duct(), 4, 1).Kind, edNormal);
    const TEditorInfo fans = OpenEditor(Duct(), 5, 1);
    EXPECT_EQ(fans.Kind, edComboEdit);
    EXPECT_EQ(fans.Items, (std::vector<std::string>{"排気ファンA", "排気ファンB"}));
    EXPECT_EQ(OpenEditor(Duct(), 6, 1).Items, (std::vector<std::string>{"0.5", "0.75", "1.0", "1.5", "2.1"}));
    EXPECT_EQ(OpenEditor(Duct(), 7, 1).Items, (std::vector<std::string>{"塩ビ管", "スパイラル管"}));
    EXPECT_FALSE(EditCell(Duct(), 2, 1, "x").Opened);
    EXPECT_FALSE(EditCell(Duct(), 1, 1, "x").Opened);
    EXPECT_FALSE(EditCell(Duct(), 3, 0, "x").Opened);
}

TEST_F(DuctStep, ACompleteRowGetsItsAirflowAndBadInputIsRefused)
{
    F.InitDuctStep(true);
    Specify(1, "５", "３");
    EXPECT_EQ(Duct()->GetCellEx(3, 1), "5");
    EXPECT_EQ(Duct()->GetCellEx(4, 1), "3");
    EXPECT_EQ(Duct()->GetCellEx(8, 1), "123");
    EXPECT_DOUBLE_EQ(F.FDuctLength, 5);
    EXPECT_NEAR(F.FBendLoss, 0.99, 1e-12);
    EXPECT_FALSE(Form5->Visible());

    // Not a length, not one of the five ratios: refused, the row as it was.
    EXPECT_FALSE(EditCell(Duct(), 3, 1, "5m").Valid);
    EXPECT_FALSE(EditCell(Duct(), 6, 1, "0.6").Valid);
    EXPECT_EQ(Duct()->GetCellEx(3, 1), "5");
    EXPECT_EQ(Duct()->GetCellEx(6, 1), "0.75");
    EXPECT_EQ(Duct()->GetCellEx(8, 1), "123");
    EXPECT_EQ(Driver.Boxes.Texts(), (std::vector<std::string>{
                                        "1階 トイレのダクト長には0より大きく1000以下の数値(m)を入力してください。",
                                        "1階 トイレの円管の曲管(r/D)は一覧から選択してください。"}));
    Driver.Boxes.Forget();

    // An edit that leaves the row incomplete forgets its airflow.
    EditCell(Duct(), 7, 1, "");
    EXPECT_EQ(Duct()->GetCellEx(8, 1), "");
    EditCell(Duct(), 7, 1, "塩ビ管");
    EXPECT_EQ(Duct()->GetCellEx(8, 1), "123");
    EXPECT_TRUE(Driver.Boxes.Boxes.empty());

    // A master value that is not a number: the exception display, no airflow,
    // the progress window closed.
    F.RezUzevirOraz22->SetCellEx(2, 1, "x");
    EditCell(Duct(), 4, 1, "2");
    EXPECT_EQ(Duct()->GetCellEx(8, 1), "");
    EXPECT_FALSE(Form5->Visible());
    EXPECT_FALSE(Driver.Boxes.Boxes.empty());

    // A server failure: its message, no airflow, the window closed.
    F.RezUzevirOraz22->SetCellEx(2, 1, "0.02");
    Driver.Boxes.Forget();
    SetOleServersAbsent(true);
    EditCell(Duct(), 4, 1, "3");
    EXPECT_EQ(Duct()->GetCellEx(8, 1), "");
    EXPECT_EQ(Driver.Boxes.Texts(), std::vector<std::string>{"風量計算エラー"});
    EXPECT_FALSE(Form5->Visible());
}

TEST_F(DuctStep, LengthsAndElbowsOutsideWhatTheFiguresCoverAreRefusedNamingTheRoom)
{
    F.InitDuctStep(true);
    Specify(1, "5", "3");
    ASSERT_EQ(Duct()->GetCellEx(8, 1), "123");
    const std::string length = "1階 トイレのダクト長には0より大きく1000以下の数値(m)を入力してください。";
    const std::string elbows = "1階 トイレのエルボ数には0から99までの整数を入力してください。";
    const struct {
        int Col;
        std::string Text;
        std::string Box;   // empty: taken
        std::string Stored;
    } cases[] = {
        {3, "0", length, "5"},
        {3, "-3", length, "5"},
        {3, "－３", length, "5"},
        {3, "1e308", length, "5"},
        {3, "99999999", length, "5"},
        {3, "1000.01", length, "5"},
        {3, "5\t3", length, "5"},
        {4, "99999999", elbows, "3"},
        {4, "100", elbows, "3"},
        {4, "-1", elbows, "3"},
        {4, "1.5", elbows, "3"},
        {4, "$10", elbows, "3"},
        // A whole line copied from an editor is its value.
        {3, "5\r\n", "", "5"},
        {4, " ３\n", "", "3"},
        {3, "1000", "", "1000"},
        {4, "99", "", "99"},
        {3, "0.1", "", "0.1"},
        {4, "0", "", "0"},
    };
    for (const auto& c : cases) {
        Driver.Boxes.Forget();
        const std::string airflow = Duct()->GetCellEx(8, 1);
        const auto r = EditCell(Duct(), c.Col, 1, c.Text);
        EXPECT_EQ(r.Valid, c.Box.empty()) << c.Text;
        EXPECT_EQ(Duct()->GetCellEx(c.Col, 1), c.Stored) << c.Text;
        EXPECT_EQ(Driver.Boxes.Texts(), c.Box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Box})
            << c.Text;
        if (!c.Box.empty())
            EXPECT_EQ(Duct()->GetCellEx(8, 1), airflow) << c.Text;
        EXPECT_GT(LeadingNumber(Duct()->GetCellEx(8, 1)), 0) << c.Text;
    }

    // A fan too weak for the duct: the figures give it no airflow, so the
    // change is refused and the row keeps its length and airflow.
    EditCell(Duct(), 3, 1, "5");
    EditCell(Duct(), 4, 1, "3");
    ASSERT_EQ(Duct()->GetCellEx(8, 1), "123");
    TRezUzevirOraz* curves = F.RezUzevirOraz25;
    for (int r = 1; r < curves->RowCount(); r++)
        if (curves->GetCellEx(1, r) == "F20")
            for (int i = 2; i <= 23; i++) curves->SetCellEx(i, r, "0.0001");
    Driver.Boxes.Forget();
    EXPECT_FALSE(EditCell(Duct(), 3, 1, "10").Valid);
    EXPECT_EQ(Duct()->GetCellEx(3, 1), "5");
    EXPECT_EQ(Duct()->GetCellEx(8, 1), "123");
    EXPECT_EQ(Driver.Boxes.Texts(), std::vector<std::string>{
                                        "1階 トイレのダクトは圧力損失が大きすぎて、排気ファンの換気量が得られません。\n"
                                        "ダクト長・エルボ数・機種などを見直してください。"});
}

TEST_F(DuctStep, TheDesignButtonFollowsTicksAndClicks)
{
    F.InitDuctStep(true);
    F.Button5->SetEnabled(false);
    Specify(1, "5", "3");
    Tick(1, true);
    EXPECT_TRUE(F.Button5->Enabled());
    Tick(1, false);
    EXPECT_FALSE(F.Button5->Enabled());
    Tick(2, true);  // incomplete
    EXPECT_FALSE(F.Button5->Enabled());
    Tick(1, true);
    Duct()->OnClickCell(Duct(), 2, 3);
    EXPECT_FALSE(F.Button5->Enabled());
    Duct()->OnClickCell(Duct(), 1, 3);
    EXPECT_TRUE(F.Button5->Enabled());
    Duct()->OnClickCell(Duct(), 0, 3);
    EXPECT_FALSE(F.Button5->Enabled());
    // Completing a ticked row enables it too.
    Specify(2, "3", "1", "排気ファンA", "1.0");
    EXPECT_TRUE(F.Button5->Enabled());
}

// 圧力損失計算表 with an incomplete ticked row says what is missing and
// starts no server (one started here would report a transfer error): with
// nothing ticked, and with a ticked row that an edit left without its length
// after it had enabled the button, alone or beside a complete ticked row.
// Only ticked rows that are all complete go on to the server.
TEST_F(DuctStep, ThePressureLossButtonWithAnIncompleteTickedRowSaysWhatIsMissing)
{
    F.InitDuctStep(true);
    Specify(1, "5", "3");
    Specify(2, "30", "3");
    SetOleServersAbsent(true);
    const struct {
        const char* Name;
        std::function<void()> Arrange;
        std::string Text;
        std::string Caption;
        UINT Style;
    } cases[] = {
        {"nothing ticked", [] {},
         "設計にチェックが入っていません。\n圧力損失計算表を作成するダクトの行にチェックを入れてください。", "確認",
         MB_OK | MB_ICONWARNING},
        {"a ticked row emptied",
         [&] {
             Tick(1, true);
             ASSERT_TRUE(F.Button5->Enabled());
             EditCell(Duct(), 3, 1, "");
             ASSERT_TRUE(F.Button5->Enabled());
         },
         "1階 トイレのダクト長が入力されていません。\n入力内容を確認してください。", "確認", MB_OK | MB_ICONWARNING},
        {"a complete row ticked as well", [&] { Tick(2, true); },
         "1階 トイレのダクト長が入力されていません。\n入力内容を確認してください。", "確認", MB_OK | MB_ICONWARNING},
        {"the emptied row complete again", [&] { ASSERT_TRUE(EditCell(Duct(), 3, 1, "5").Valid); },
         "Excel転送エラー", "確認", MB_OK | MB_ICONSTOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(c.Arrange());
        Driver.Boxes.Forget();
        F.Button5->OnClick(F.Button5);
        ASSERT_EQ(Driver.Boxes.Boxes.size(), 1u);
        EXPECT_EQ(Driver.Boxes.Boxes[0].Text, c.Text);
        EXPECT_EQ(Driver.Boxes.Boxes[0].Caption, c.Caption);
        EXPECT_EQ(Driver.Boxes.Boxes[0].Style, c.Style);
    }
}

// With the server there, an incomplete ticked row beside a complete one is
// named before any workbook is made: its empty length would end the transfer.
TEST_F(DuctStep, AnIncompleteRowBesideACompleteOneIsNamedBeforeTheServerStarts)
{
    TempFolder docs;
    SetXlsAutomationDocumentsFolder(docs.Path());
    TRecordingLauncher launcher;
    TDesktopLauncher* previous = SetDesktopLauncher(&launcher);
    F.InitDuctStep(true);
    Specify(1, "5", "3");
    Specify(2, "30", "3");
    Tick(1, true);
    Tick(2, true);
    EditCell(Duct(), 3, 2, "");
    Driver.Boxes.Forget();
    F.Button5Click(nullptr);
    SetDesktopLauncher(previous);
    SetXlsAutomationDocumentsFolder("");
    EXPECT_EQ(Driver.Boxes.Texts(),
              std::vector<std::string>{"1階 浴室のダクト長が入力されていません。\n入力内容を確認してください。"});
    EXPECT_TRUE(launcher.Opened.empty());
    EXPECT_EQ(docs.EntryCount(), 0);
}

TEST_F(DuctStep, EnterMovesDownThenToTheNextColumn)
{
    F.InitDuctStep(true);
    F.TabSheet5Show(nullptr);  // the airflow column hidden: column 7 is the last
    Duct()->SetCol(3);
    Duct()->SetRow(1);
    wchar_t key = 13;
    Duct()->OnKeyPress(Duct(), key);  // no editor open: nothing
    EXPECT_EQ(Duct()->Row(), 1);
    Duct()->SetEditorMode(true);
    Duct()->OnKeyPress(Duct(), key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(Duct()->Row(), 2);
    key = 13;
    Duct()->SetEditorMode(true);
    Duct()->OnKeyPress(Duct(), key);
    EXPECT_EQ(Duct()->Row(), 1);
    EXPECT_EQ(Duct()->Col(), 4);
    Duct()->SetCol(7);
    Duct()->SetRow(2);
    Duct()->SetEditorMode(true);
    key = 13;
    Duct()->OnKeyPress(Duct(), key);
    EXPECT_EQ(Duct()->Col(), 1);
    EXPECT_EQ(Duct()->Row(), 1);
}

TEST_F(DuctStep, HoodChangeRecomputesEveryCompleteRow)
{
    F.InitDuctStep(true);
    Specify(1, "5", "3");
    Specify(2, "30", "3");
    const std::string first1 = Duct()->GetCellEx(8, 1), first2 = Duct()->GetCellEx(8, 2);
    ASSERT_EQ(first1, "123");
    ASSERT_FALSE(first2.empty());
    ASSERT_TRUE(ChooseInCombo(F.ComboBox6, "排気フードY"));
    EXPECT_EQ(F.FDuctHoodCode, "H5");
    sample::TInputs in;
    in.Fan = sample::Curve(100, 160);
    in.Hood = 0.5;
    EXPECT_EQ(Duct()->GetCellEx(8, 1), sample::Expected(in));
    in.Length = 30;
    EXPECT_EQ(Duct()->GetCellEx(8, 2), sample::Expected(in));
    EXPECT_NE(Duct()->GetCellEx(8, 1), first1);

    // After a later step, No puts the saved hood back and still recomputes.
    F.FDuctHoodIndex = 0;
    F.FCurrentStep = 5;
    Driver.Boxes.Answer(Redesign, IDNO);
    ASSERT_TRUE(ChooseInCombo(F.ComboBox6, "排気フードY"));
    EXPECT_EQ(F.ComboBox6->Text(), "排気フードX");
    EXPECT_EQ(F.FDuctHoodCode, "H0");
    EXPECT_EQ(Duct()->GetCellEx(8, 1), first1);
    EXPECT_EQ(Duct()->GetCellEx(8, 2), first2);
    EXPECT_EQ(F.FCurrentStep, 5);
    // And a No to an edit refuses it.
    EXPECT_FALSE(EditCell(Duct(), 3, 1, "6").Valid);
    EXPECT_EQ(Duct()->GetCellEx(3, 1), "5");
}

TEST_F(DuctStep, NextSumsTheTickedRowsWithAnAirflow)
{
    F.FSupplyFanVolume = 300;
    F.FStepHistory.Add("顧客情報登録");
    F.FStepHistory.Add("ダクト設計");
    F.InitDuctStep(true);
    Specify(1, "5", "3");
    Specify(2, "30", "3");
    const double second = StrToFloat(Duct()->GetCellEx(8, 2));

    // Nothing ticked: the question; No stays on the page.
    Driver.Boxes.Answer(NoTick, IDNO);
    F.Button6Click(nullptr);
    EXPECT_EQ(Driver.Boxes.Boxes.at(0).Text,
              "設計にチェックが入っていません。\nチェックが入っていないダクトは設計に反映されません。\n設計を続けますか?");
    EXPECT_EQ(F.FCurrentStep, 4);
    EXPECT_TRUE(F.TabSheet5->TabVisible());

    Tick(1, true);
    Tick(2, true);
    Driver.Boxes.Forget();
    F.Button6Click(nullptr);
    EXPECT_TRUE(Driver.Boxes.Boxes.empty());
    EXPECT_DOUBLE_EQ(F.FDuctExhaustVolume, 123 + second);
    EXPECT_DOUBLE_EQ(F.FDesignSupplyVolume, 300 - 123 - second);
    TRezUzevirOraz* copy = F.RezUzevirOraz34;
    ASSERT_EQ(copy->RowCount(), 3);
    EXPECT_EQ(copy->GetCellEx(0, 1), "1階");
    EXPECT_EQ(copy->GetCellEx(1, 1), "トイレ");
    EXPECT_EQ(copy->GetCellEx(2, 1), "123");
    EXPECT_EQ(copy->GetCellEx(3, 1), "排気ファンA");
    EXPECT_EQ(copy->GetCellEx(4, 1), "排気フードX");
    EXPECT_EQ(copy->GetCellEx(1, 2), "浴室");
    EXPECT_TRUE(copy->Visible());
    // Its header row is drawn centred, its rows as the table draws them.
    for (int row : {0, 1}) {
        TAlignment h = taLeftJustify;
        TVAlignment v = vtaTop;
        ASSERT_TRUE(bool(copy->OnGetAlignment));
        copy->OnGetAlignment(copy, row, 1, h, v);
        EXPECT_EQ(h, row == 0 ? taCenter : taLeftJustify) << row;
        EXPECT_EQ(v, row == 0 ? vtaCenter : vtaTop) << row;
    }
    EXPECT_FALSE(F.TabSheet5->TabVisible());
    EXPECT_EQ(F.FStepHistory.Strings(F.FStepHistory.Count() - 1), "排気ファン設計");

    // A ticked row whose airflow is gone, or stale beside an incomplete row,
    // counts for nothing; type 4 designs no supply.
    F.FCurrentStep = 4;
    Duct()->SetCellEx(8, 2, "");
    Duct()->SetCellEx(7, 1, "");
    F.FPlanTypeFlag = 4;
    Driver.Boxes.Answer(NoTick, IDYES);
    F.Button6Click(nullptr);
    EXPECT_EQ(Driver.Boxes.Texts().size(), 1u);
    EXPECT_EQ(F.FDuctExhaustVolume, 0);
    EXPECT_EQ(F.FDesignSupplyVolume, 0);
}

TEST_F(DuctStep, TheShownWorkbookHoldsOneSheetPerTickedRow)
{
    TempFolder docs;
    SetXlsAutomationDocumentsFolder(docs.Path());
    TRecordingLauncher launcher;
    TDesktopLauncher* previous = SetDesktopLauncher(&launcher);
    const std::string before = TempFolder::Read(Folder.File("圧力損失計算表.xls"));

    F.InitDuctStep(true);
    Specify(1, "5", "3");
    Specify(2, "30", "3");
    Tick(1, true);
    Tick(2, true);
    F.Button5Click(nullptr);
    // The program leaves the shown instance to the user; the test ends it.
    Variant shownExcel = GetActiveOleObject("Excel.Application");
    EXPECT_EQ(VarToStr(shownExcel.OlePropertyGet("Visible")), "True");
    shownExcel.OleProcedure("Quit");
    SetDesktopLauncher(previous);
    SetXlsAutomationDocumentsFolder("");
    EXPECT_TRUE(Driver.Boxes.Boxes.empty());
    ASSERT_EQ(launcher.Opened.size(), 1u);
    const std::string shown = launcher.Opened[0];
    EXPECT_EQ(fs::path(shown).parent_path(), fs::path(docs.Path()));
    EXPECT_EQ(TempFolder::Read(Folder.File("圧力損失計算表.xls")), before);

    // xlrd: sheet names in order, visibility, each copy's inputs and answer.
    const std::string script = R"(
import sys, xlrd
def t(s, r, c):
    if r >= s.nrows or c >= s.ncols: return ''
    v = s.cell_value(r, c)
    return '%g' % v if isinstance(v, float) else v
b = xlrd.open_workbook(sys.argv[1])
for s in b.sheets():
    print(s.name, s.visibility, t(s, 4, 5), t(s, 5, 4), t(s, 34, 1))
)";
    TempFolder::Write(Folder.File("read.py"), script);
    int code = 0;
    const std::string out = peer::Python(Folder.File("read.py"), peer::Quote(shown), code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("1階トイレ_圧力損失計算表 0 5 1階 トイレ 123"), std::string::npos) << out;
    EXPECT_NE(out.find("1階浴室_圧力損失計算表 0 30 1階 浴室"), std::string::npos) << out;
    EXPECT_NE(out.find("圧力損失計算表 1"), std::string::npos) << out;
    EXPECT_NE(out.find("圧力損失実計算 1"), std::string::npos) << out;

    // LibreOffice opens it as well.
    if (peer::HasLibreOffice()) {
        TempFolder converted;
        const std::string log = peer::Convert(shown, "csv", converted.Path(), code);
        EXPECT_EQ(code, 0) << log;
        EXPECT_EQ(converted.EntryCount(), 1) << log;
    }
}

// Without a program for workbooks the calculation sheets are still written
// whole, and the designer is told where instead of reading a transfer error.
TEST_F(DuctStep, WithoutAProgramForWorkbooksTheSheetsAreSavedAndNamed)
{
    TempFolder docs;
    SetXlsAutomationDocumentsFolder(docs.Path());
    TRecordingLauncher launcher;
    launcher.Succeed = false;
    TDesktopLauncher* previous = SetDesktopLauncher(&launcher);
    F.InitDuctStep(true);
    Specify(1, "5", "3");
    Tick(1, true);
    F.Button5Click(nullptr);
    Variant shownExcel = GetActiveOleObject("Excel.Application");
    EXPECT_EQ(VarToStr(shownExcel.OlePropertyGet("Visible")), "True");
    shownExcel.OleProcedure("Quit");
    SetDesktopLauncher(previous);
    SetXlsAutomationDocumentsFolder("");
    ASSERT_EQ(launcher.Opened.size(), 1u);
    const std::string shown = launcher.Opened[0];
    EXPECT_EQ(Driver.Boxes.Texts(),
              std::vector<std::string>{"ブックを表示するプログラムが見つかりません。\nブックは次のファイルに保存しました。\n\n" + shown});
    TXLSFile check(nullptr);
    check.Connect();
    check.OpenFile(shown);
    EXPECT_EQ(check.SheetCount(), 3);
}

// The same row as the edits of the test above, typed and chosen in the
// table's own editors: the combo over the cell as wide as the column.
TEST_F(DuctStep, ARowSpecifiedInTheTablesOwnEditorsGetsItsAirflow)
{
    F.InitDuctStep(true);
    F.Show();
    F.PageControl1->SetActivePage(F.TabSheet5);
    TRezUzevirOraz* T = Duct();
    ASSERT_TRUE(T->CanFocus());
    T->SetFocus();
    auto Open = [&](int Col) {
        T->FocusCell(Col, 1);
        T->ShowInplaceEdit();
    };
    auto Type = [&](int Col, const std::string& Text) {
        Open(Col);
        TInplaceEdit* E = T->GetInplaceEditor();
        ASSERT_NE(E, nullptr);
        ASSERT_TRUE(E->Visible());
        E->SetText("");
        for (char16_t C : Utf8ToUtf16(Text)) E->Perform(WM_CHAR, WPARAM(C), 0);
        T->HideInplaceEdit();
    };
    auto Choose = [&](int Col, const std::string& Item) {
        Open(Col);
        TGridCombo* C = T->GridCombo();
        ASSERT_TRUE(C->Visible());
        EXPECT_EQ(T->EditControl(), C);
        EXPECT_EQ(C->Left(), T->CellRect(Col, 1).Left);
        // The column's width less its grid line, as every editor over a cell.
        EXPECT_EQ(F.FDuctComboWidth, T->ColWidths(Col));
        EXPECT_EQ(C->Width(), T->CellRect(Col, 1).Width() - T->GridLineWidth());
        EXPECT_EQ(C->Perform(CB_GETDROPPEDWIDTH), std::max(F.FDuctComboDroppedWidth, C->Width()));
        const int Index = C->Items()->IndexOf(Item);
        ASSERT_GE(Index, 0) << Item;
        C->UserSelect(Index);
        T->HideInplaceEdit();
        EXPECT_FALSE(C->Visible());
    };
    Type(3, "5");
    Type(4, "3");
    Choose(5, "排気ファンA");
    Choose(6, "0.75");
    Choose(7, "塩ビ管");
    while (DeliverPostedMessage()) {
    }
    EXPECT_EQ(T->GetCellEx(3, 1), "5");
    EXPECT_EQ(T->GetCellEx(5, 1), "排気ファンA");
    EXPECT_EQ(T->GetCellEx(7, 1), "塩ビ管");
    EXPECT_EQ(T->GetCellEx(8, 1), "123");
    EXPECT_DOUBLE_EQ(F.FDuctLength, 5);
    EXPECT_TRUE(Driver.Boxes.Boxes.empty());
}

TEST_F(DuctStep, DropDownKeepsTheChoiceAndDiameterRefusalPutsItBack)
{
    F.InitDuctStep(true);
    ASSERT_TRUE(ChooseInCombo(F.ComboBox6, "排気フードY"));
    // A hood gone from the list leaves nothing chosen and no hood code.
    F.RezUzevirOraz18->SetCellEx(4, 5, "1");
    F.ComboBox6->OnDropDown(F.ComboBox6);
    EXPECT_EQ(ComboItems(F.ComboBox6), (std::vector<std::string>{"排気フードX", "フードB"}));
    EXPECT_EQ(F.ComboBox6->ItemIndex(), -1);
    EXPECT_EQ(F.FDuctHoodCode, "");
    F.RezUzevirOraz18->SetCellEx(4, 5, "3");
    ASSERT_TRUE(ChooseInCombo(F.ComboBox6, "フードB"));
    F.ComboBox6->OnDropDown(F.ComboBox6);
    EXPECT_EQ(F.ComboBox6->Text(), "フードB");
    EXPECT_EQ(F.FDuctHoodCode, "H2");

    F.FCurrentStep = 5;
    F.FDuctDiameterIndex = 0;
    Driver.Boxes.Answer(Redesign, IDNO);
    F.ComboBox13->SetItemIndex(-1);
    F.ComboBox13->OnClick(F.ComboBox13);
    EXPECT_EQ(F.ComboBox13->ItemIndex(), 0);
    EXPECT_EQ(F.FCurrentStep, 5);
    Driver.Boxes.Answer(Redesign, IDYES);
    F.ComboBox13->OnClick(F.ComboBox13);
    EXPECT_EQ(F.FCurrentStep, 4);
}

}  // namespace duct_step_test
