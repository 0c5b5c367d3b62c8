// The main window's creation and activation on a temporary copy of the
// sample data: what FormCreate prepares, what the first activation selects
// from the settings, and that later activations leave the user's choices.
#include "MainWindowSupport.h"

#include "ComCtrls.h"
#include "IniFiles.h"
#include "StdCtrls.h"

namespace main_form_test {

using namespace mainwindow;

namespace {

// Changes one key in the ini copy on disk. The window reads its settings while it is being
// created, so a call counts only when it comes before Create(). The value is passed as text, so
// "0.45" or a path reaches the file just as the case spells it.
void WriteKey(const std::string& Ini, const std::string& Section, const std::string& Key, const std::string& Value)
{
    TIniFile ini(Ini);
    ini.WriteString(Section, Key, Value);
}

TEST_F(MainWindowTest, CreationPreparesTheCustomerPageAndHidesEveryOtherTab)
{
    TForm1* f = Create();
    // The streamed text is evaluated only when the check fails, so Shown[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Shown[0].Request.Text;

    // Settings first: the master path, the rates and the text lines come from the copy.
    EXPECT_EQ(f->FMasterDirectory, Master);
    EXPECT_EQ(f->FColumnLetters.Count(), 40);
    // An assertion, because the loop below indexes four strings and must not run on a shorter
    // list.
    ASSERT_EQ(f->ComboBox2->Items()->Count(), 4);
    const char* rates[] = {"0.5", "0.3", "0.7", "1"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f->ComboBox2->Items()->Strings(i), rates[i]);

    // Header merges: (column, row) → span - 1 in each direction.
    struct Merge {
        TRezUzevirOraz* Table;
        int Col, Row, SpanX, SpanY;
    };
    // Spans count the extra cells: {3, 0, 0, 1} covers rows 0 and 1 of column 3, while {6, 0, 1,
    // 0} covers columns 6 and 7 of row 0.
    for (const Merge& m : {Merge{f->RezUzevirOraz2, 0, 0, 0, 1}, Merge{f->RezUzevirOraz5, 0, 0, 0, 1},
                           Merge{f->RezUzevirOraz5, 3, 0, 0, 1}, Merge{f->RezUzevirOraz5, 5, 0, 0, 1},
                           Merge{f->RezUzevirOraz5, 6, 0, 1, 0}}) {
        SCOPED_TRACE(m.Table->Name() + " col " + std::to_string(m.Col));
        EXPECT_TRUE(m.Table->IsMergedCell(m.Col, m.Row));
        EXPECT_EQ(m.Table->CellSpan(m.Col, m.Row).X, m.SpanX);
        EXPECT_EQ(m.Table->CellSpan(m.Col, m.Row).Y, m.SpanY);
    }
    // The merge at column 6 ends with column 7, so column 8 must be a plain cell again.
    EXPECT_FALSE(f->RezUzevirOraz5->IsMergedCell(8, 0));

    // Only the customer step's tab.
    EXPECT_EQ(f->PageControl1->VisibleTabCount(), 1);
    EXPECT_TRUE(f->TabSheet1->TabVisible());
    // Starts at 1 because page 0 is the one tab left visible. Together with the count above, this
    // catches both a wrong page shown and a second one left on.
    for (int i = 1; i < f->PageControl1->PageCount(); ++i)
        EXPECT_FALSE(f->PageControl1->Pages(i)->TabVisible()) << f->PageControl1->Pages(i)->Name();
    EXPECT_EQ(f->PageControl1->ActivePage(), f->TabSheet1);

    // The customer controls start empty; without and medium type checked.
    for (TEdit* e : {f->Edit1, f->Edit2, f->Edit3})
        EXPECT_EQ(e->Text(), "");
    for (TComboBox* c : {f->ComboBox1, f->ComboBox2, f->ComboBox3})
        EXPECT_EQ(c->Text(), "");
    // -1 means no selection. Creation fills the rate list but chooses nothing from it; the choice
    // is made at the first activation.
    EXPECT_EQ(f->ComboBox1->ItemIndex(), -1);
    EXPECT_EQ(f->ComboBox2->ItemIndex(), -1);
    EXPECT_TRUE(f->RadioButton1->Checked());
    EXPECT_FALSE(f->RadioButton2->Checked());
    EXPECT_TRUE(f->RadioButton3->Checked());
    EXPECT_FALSE(f->RadioButton4->Checked());
    EXPECT_FALSE(f->FSupplyFanDeleted);

    // The master load came last and filled its tables.
    EXPECT_GT(f->RezUzevirOraz26->RowCount(), 2);
}

TEST_F(MainWindowTest, CreatingAgainEmptiesTheListsAndRefillsTheRates)
{
    TForm1* f = Create();
    // One entry in each list and a raised flag stand for an earlier job. A list that is not
    // emptied would show a count of 1 below.
    f->FStepHistory.Add("顧客情報");
    f->FRoomNameList.Add("洋室1");
    f->FDkBreakdownCounts.Add("2");
    f->FSupplyFanDeleted = true;
    // The handler runs again on the same form, so whatever it adds without clearing first would
    // double: 80 column letters or 8 rates.
    f->FormCreate(f);
    EXPECT_EQ(f->FStepHistory.Count(), 0);
    EXPECT_EQ(f->FRoomNameList.Count(), 0);
    EXPECT_EQ(f->FDkBreakdownCounts.Count(), 0);
    EXPECT_EQ(f->FColumnLetters.Count(), 40);
    EXPECT_EQ(f->ComboBox2->Items()->Count(), 4) << "the rates are replaced, not added";
    EXPECT_FALSE(f->FSupplyFanDeleted);
}

TEST_F(MainWindowTest, AnUnreadableSettingsFileIsShownOnceAndTheWindowIsStillPrepared)
{
    TempFolder::Write(Ini, "[Customer]\r\nVentilation=\x81\r\n");   // a lead byte without its trail byte
    TForm1* f = Create();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Request.Flags, UINT(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(f->PageControl1->VisibleTabCount(), 1);
    EXPECT_EQ(f->FColumnLetters.Count(), 40);
    // The default path equals Master here, which is why the load can still fill its table although
    // nothing was taken from the ini.
    EXPECT_EQ(f->FMasterDirectory, Master) << "the defaults stand";
    EXPECT_GT(f->RezUzevirOraz26->RowCount(), 2) << "and the load still comes last";
}

TEST_F(MainWindowTest, AMasterThatCannotBeReadIsToldInJapaneseAndTheWindowIsStillPrepared)
{
    const std::string missing = Folder.File("MasterData/無い.xls");
    const std::string damaged = Folder.File("MasterData/壊れた.xls");
    const std::string locked = Folder.File("MasterData/読めない.xls");
    TempFolder::Write(damaged, "not a workbook at all");
    fs::copy_file(Master, locked);
    // Done after the copy, so the file exists but an ordinary user cannot open it. The probe that
    // follows opens it once: if that succeeds, lockable is false and the case is skipped.
    fs::permissions(locked, fs::perms::none);
    // Permissions bind no superuser: the case runs where they do.
    const bool lockable = !std::ifstream(locked);
    const std::string tail = "\n一般設定でマスタデータファイルを指定し、ソフトを再起動してください。";
    struct Case {
        std::string Path, Text;
    } cases[] = {
        {missing, "マスタデータファイル「" + missing + "」が見つかりません。" + tail},   // the whole text
        {damaged, "マスタデータファイル「" + damaged + "」を読み込めません(Excelのブック(.xls)として読めないファイルです)。" + tail},
        {locked, "マスタデータファイル「" + locked + "」を開けません(読み取りが許可されていません)。" + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        if (c.Path == locked && !lockable)
            continue;
        // Each case overwrites the same key, so the ini names one bad master at a time.
        WriteKey(Ini, "SetUp", "MasterDirectory", c.Path);
        // Clears the box of the case before, so that the count of one below belongs to this window
        // alone.
        Boxes.Shown.clear();
        TForm1* f = Create();
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        const std::string& text = Boxes.Shown[0].Request.Text;
        EXPECT_EQ(text.substr(0, c.Text.size()), c.Text);
        EXPECT_TRUE(text.ends_with(tail)) << text;
        EXPECT_EQ(Boxes.Shown[0].Request.Flags, UINT(MB_OK | MB_ICONSTOP));
        EXPECT_EQ(f->PageControl1->VisibleTabCount(), 1);
        EXPECT_EQ(f->FColumnLetters.Count(), 40);
        EXPECT_EQ(f->ComboBox2->Items()->Count(), 4);
    }
}

// One row of the activation table: the keys to change in the sample ini, then what the controls
// must show. Frequency, Rate and Plan are item indexes with -1 for no selection; empty Keys leaves
// the sample as it is.
struct ActivationCase {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Keys;   // [Customer] key = value
    int Frequency, Rate, Plan;
    bool SwitchOn, LargeType;
};

TEST_F(MainWindowTest, FirstActivationSelectsFromTheSettings)
{
    // The rate is matched by value, the other two lists by index. With the rates 0.5, 0.3, 0.7 and
    // 1, Ventilation=1 selects index 3 and 0.45 selects nothing, while PlanTypeFlag=4 selects item
    // 4 and 9 selects nothing. FanUpType=5 still means large type, since a value other than zero
    // counts as set.
    const ActivationCase cases[] = {
        {"sample", {}, 0, 0, 0, true, false},
        {"60 Hz, last rate, third class, no switch, large type",
         {{"FrequencyFlag", "1"}, {"Ventilation", "1"}, {"PlanTypeFlag", "4"}, {"FanSwitch", "0"}, {"FanUpType", "1"}},
         1, 3, 4, false, true},
        {"a rate none of the four", {{"Ventilation", "0.45"}}, 0, -1, 0, true, false},
        {"indexes out of range select nothing", {{"FrequencyFlag", "2"}, {"PlanTypeFlag", "9"}, {"FanUpType", "5"}},
         -1, 0, -1, true, true},
    };
    for (const ActivationCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // copy_file refuses an existing target by default, so the old ini goes first. The new copy
        // also drops the keys the previous case wrote.
        fs::remove(Ini);
        fs::copy_file(Sample("Wendolax.ini"), Ini);
        for (const auto& [key, value] : c.Keys)
            WriteKey(Ini, "Customer", key, value);
        TForm1* f = Create();
        // Showing the window brings its first activation, where the selections are made; before it
        // the lists stand at -1.
        f->Show();
        EXPECT_EQ(f->ComboBox1->ItemIndex(), c.Frequency);
        EXPECT_EQ(f->ComboBox2->ItemIndex(), c.Rate);
        EXPECT_EQ(f->ComboBox3->ItemIndex(), c.Plan);
        EXPECT_EQ(f->RadioButton2->Checked(), c.SwitchOn);
        EXPECT_EQ(f->RadioButton1->Checked(), !c.SwitchOn);
        EXPECT_EQ(f->RadioButton4->Checked(), c.LargeType);
        EXPECT_EQ(f->RadioButton3->Checked(), !c.LargeType);
        ASSERT_EQ(f->ListBox1->Items()->Count(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(f->ListBox1->Items()->Strings(i), f->FMasterMemo[i]);
        EXPECT_EQ(f->ListBox1->Items()->Strings(0), "換気設計は住宅全体の24時間換気を対象とします。");
        EXPECT_TRUE(Boxes.Shown.empty());
        // Lets go of this window, since only the first activation of a window selects from the
        // settings and the next case needs its own.
        Form.reset();
    }
}

TEST_F(MainWindowTest, LaterActivationsKeepTheUsersChoices)
{
    TForm1* f = Create();
    f->Show();
    // Fixes the starting point: the sample selects index 0, so the 2 set below is a real change
    // that a repeated selection would undo.
    ASSERT_EQ(f->ComboBox2->ItemIndex(), 0);
    // The user changes the job's choices, then a dialog comes and goes.
    f->ComboBox1->SetItemIndex(1);
    f->ComboBox2->SetItemIndex(2);
    f->ComboBox3->SetItemIndex(3);
    f->RadioButton1->SetChecked(true);
    f->RadioButton4->SetChecked(true);
    f->ListBox1->Items()->Add("extra");
    // Two ways back to the window are tried: losing and regaining activation, as around a dialog,
    // and hiding and showing it.
    f->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
    f->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
    f->Hide();
    f->Show();
    EXPECT_EQ(f->ComboBox1->ItemIndex(), 1);
    EXPECT_EQ(f->ComboBox2->ItemIndex(), 2);
    EXPECT_EQ(f->ComboBox3->ItemIndex(), 3);
    EXPECT_TRUE(f->RadioButton1->Checked());
    EXPECT_TRUE(f->RadioButton4->Checked());
    // Five memo lines plus "extra"; clearing and refilling the list would leave only five.
    EXPECT_EQ(f->ListBox1->Items()->Count(), 6);
}

TEST_F(MainWindowTest, MasterMemoReplacesExistingLinesAndAddsMissingOnes)
{
    TForm1* f = Create();
    f->ListBox1->Items()->Clear();
    f->ListBox1->Items()->Add("old 0");
    f->ListBox1->Items()->Add("old 1");
    f->FMasterMemo = {"a", "b", "c", "d", "e"};
    // Called directly on a window that was not shown, so the result comes from this call and not
    // from an activation.
    f->ShowMasterMemo();
    ASSERT_EQ(f->ListBox1->Items()->Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f->ListBox1->Items()->Strings(i), f->FMasterMemo[i]);
}

}  // namespace

}  // namespace main_form_test
