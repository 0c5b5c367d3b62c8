// The customer step on a copy of the sample data: its product tables, its
// "次へ" and the redesign question of its combos and radio buttons.
#include "MainWindowSupport.h"

#include <cmath>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "IniFiles.h"
#include "LeadingNumber.h"
#include "StdCtrls.h"

namespace main_customer_test {

using namespace mainwindow;

namespace {

// The trailing space belongs to the expected text, because the tests compare the whole string for
// equality.
const char* const Missing = "必須項目が入力されていません。\n入力内容を確認してください。 ";
// Adjacent literals join into one, so the source break after 再設計を行う場合、 adds nothing to the text;
// its line breaks come from the \n marks alone.
const char* const CustomerQuestion =
    "設計済みのデータを変更する場合、顧客情報から再設計する必要があります。\n再設計を行う場合、"
    "顧客情報以降に入力したデータがすべてクリアされます。\n再設計を行ってもよろしいですか?";

// Reads one column from top to bottom, row 0 included. The result has one element per row, so
// comparing it with a list checks the row count as well as the texts and their order. GetCellEx
// takes the column first.
std::vector<std::string> Column(TRezUzevirOraz* T, int Col)
{
    std::vector<std::string> out;
    for (int r = 0; r < T->RowCount(); ++r)
        out.push_back(T->GetCellEx(Col, r));
    return out;
}

// Tests that need the question asked go through Open, Choose and BackFromExhaustStep in that
// order, then script an answer and act as the user. The question depends on FCurrentStep, so a
// test that skips the third call works at step 0, where changes are accepted silently.
class CustomerTest : public MainWindowTest {
protected:
    TForm1* Open()
    {
        // Create and Show are separate steps. A test that has to alter a member before activation
        // reads it cannot use Open and repeats these calls itself.
        TForm1* f = Create();
        f->Show();
        f->FormActivate(f);
        return f;
    }

    // The choices a user makes before "次へ": frequency, rate and type by item.
    void Choose(TForm1* F, int Frequency, int Rate, int Type)
    {
        // Sets the index from code. The tests use UserSelect instead where the form has to react
        // to a choice as it does to the user's.
        F->ComboBox1->SetItemIndex(Frequency);
        F->ComboBox2->SetItemIndex(Rate);
        F->ComboBox3->SetItemIndex(Type);
    }

    // Through "次へ" to the house step, then as if the job had reached the
    // exhaust-fan step, then back to this page through the bar.
    void BackFromExhaustStep(TForm1* F)
    {
        // The click stores the current choices, which a later No puts back, and leaves two history
        // entries. The three added below make five, the count the tests expect to survive a No.
        F->Button1Click(F->Button1);
        for (const char* step : {"給気ファン設計", "ダクト設計", "排気ファン設計"})
            F->FStepHistory.Add(step);
        F->FCurrentStep = 5;
        // The step and the history were written straight into the members, so the bar has to be
        // brought up to date before one of its buttons is clicked.
        F->UpdateStepButtons();
        F->Button10->Click();
        // Drops what was recorded on the way here, so a test counts only its own boxes. Answers
        // must therefore be scripted after this call, not before it.
        Boxes.Reset();
    }
};

TEST_F(CustomerTest, TheProductTablesListOfferedActiveFansBySwitchKind)
{
    TForm1* f = Open();
    // Calls the page's show handler directly; it fills both product tables from the master table.
    f->TabSheet1Show(f->TabSheet1);
    // EF-100C and EF-100S fit both; EF-150D is not offered here and EF-80 is inactive.
    EXPECT_EQ(Column(f->RezUzevirOraz1, 1), (std::vector<std::string>{"EF-100A", "EF-100C", "EF-100S", "EF-80A"}));
    EXPECT_EQ(Column(f->RezUzevirOraz21, 1), (std::vector<std::string>{"EF-100B", "EF-100C", "EF-100S", "EF-120B"}));
    EXPECT_EQ(f->RezUzevirOraz1->GetCellEx(2, 0), "排気ファン100スイッチ無");
    // The title is expected in each of the four rows, although the cells are displayed as one
    // merged cell.
    EXPECT_EQ(Column(f->RezUzevirOraz1, 0), std::vector<std::string>(4, "排気ファン\n本体スイッチ無し"));
    EXPECT_EQ(Column(f->RezUzevirOraz21, 0), std::vector<std::string>(4, "排気ファン\n本体スイッチ有り"));
    // The span counts the rows beyond the first one, so four rows give 3.
    EXPECT_EQ(f->RezUzevirOraz1->CellSpan(0, 0).Y, 3);
}

TEST_F(CustomerTest, SixProductsGiveSixRowsAtEveryShow)
{
    TForm1* f = Open();
    TRezUzevirOraz* master = f->RezUzevirOraz15;
    for (const char* code : {"EF-X1", "EF-X2"}) {
        // The old row count is the index of the row about to be added, so the second product goes
        // below the first instead of over it.
        const int r = master->RowCount();
        master->SetRowCount(r + 1);
        master->SetCellEx(1, r, code);
        master->SetCellEx(2, r, std::string("品名") + code);
        // Together, these three values place the product in the first table only: that one grows
        // from four rows to six while the other stays at four.
        master->SetCellEx(9, r, "○");
        master->SetCellEx(11, r, "○");
        master->SetCellEx(13, r, "0");
    }
    // Repeating the show catches rows that pile up or get lost: a handler that appended without
    // starting afresh would give twelve rows on the second pass.
    for (int show = 0; show < 3; ++show) {
        f->TabSheet1Show(f->TabSheet1);
        EXPECT_EQ(Column(f->RezUzevirOraz1, 1),
                  (std::vector<std::string>{"EF-100A", "EF-100C", "EF-100S", "EF-80A", "EF-X1", "EF-X2"}));
        EXPECT_EQ(Column(f->RezUzevirOraz1, 0), std::vector<std::string>(6, "排気ファン\n本体スイッチ無し"));
        EXPECT_EQ(f->RezUzevirOraz21->RowCount(), 4);
    }
}

TEST_F(CustomerTest, AnEmptyComboStopsNextWithTheWarning)
{
    TForm1* f = Open();
    // In the first three cases one combo has no choice (-1) while the other two do. The last case
    // sets type index 5, one above the highest type the other tests use, and must be refused in
    // the same way.
    const struct {
        int Frequency, Rate, Type;
    } cases[] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 1, 5}};
    for (const auto& c : cases) {
        Boxes.Reset();
        Choose(f, c.Frequency, c.Rate, c.Type);
        // Starts from an empty history, so the count of 0 below proves that the refused click
        // added no step.
        f->FStepHistory.Clear();
        f->Button1Click(f->Button1);
        // Stops the test here if there is no box, because the next lines read element 0.
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Request.Text, Missing);
        EXPECT_EQ(Boxes.Shown[0].Request.Caption, "確認");
        EXPECT_EQ(Boxes.Shown[0].Request.Flags, UINT(MB_OK | MB_ICONWARNING));
        EXPECT_EQ(f->FCurrentStep, 0);
        EXPECT_EQ(f->FStepHistory.Count(), 0);
        EXPECT_TRUE(f->TabSheet1->TabVisible());
    }
}

TEST_F(CustomerTest, NextStoresTheChoices)
{
    TForm1* f = Open();
    const struct {
        int Frequency, Rate, Type;
        bool Radio1, Radio2, Radio3, Radio4;
        // The values the members hold before the click. In the first three cases they differ from
        // the expected results, so a click that stored nothing would fail; in the fourth, the up
        // type of 1 has to survive because neither of its radio buttons is checked.
        bool SwitchBefore;
        int UpTypeBefore;
        bool Switch;
        int UpType;
    } cases[] = {
        {0, 0, 0, true, false, true, false, true, 1, false, 0},
        {1, 3, 4, false, true, false, true, false, 0, true, 1},
        {1, 2, 3, false, false, true, false, true, 1, false, 0},   // neither switch radio: false
        {0, 1, 2, false, true, false, false, false, 1, true, 1},   // neither up-type radio: kept
        {0, 1, 2, true, false, false, false, false, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Frequency) + "/" + std::to_string(c.Rate) + "/" + std::to_string(c.Type));
        Boxes.Reset();
        // The form is reused and the previous case left it on the house step, so step and page are
        // put back. The history is not cleared here, yet two entries are expected on each pass, so
        // they must not add up over the cases.
        f->FCurrentStep = 0;
        f->ShowStepPage(f->TabSheet1);
        Choose(f, c.Frequency, c.Rate, c.Type);
        f->RadioButton1->SetChecked(c.Radio1);
        f->RadioButton2->SetChecked(c.Radio2);
        f->RadioButton3->SetChecked(c.Radio3);
        f->RadioButton4->SetChecked(c.Radio4);
        // Written after the radio buttons are set, so that the click finds exactly these values
        // whatever setting the buttons does.
        f->FFanSwitch = c.SwitchBefore;
        f->FFanUpType = c.UpTypeBefore;
        f->Button1Click(f->Button1);
        EXPECT_TRUE(Boxes.Shown.empty());
        EXPECT_EQ(f->FFrequencyFlag, c.Frequency);
        // The stored rate is the number behind the chosen item, looked up by its index, not the
        // index itself.
        EXPECT_EQ(f->FVentilation, f->FNeedAirCount[c.Rate]);
        EXPECT_EQ(f->FPlanTypeFlag, c.Type);
        EXPECT_EQ(f->FFanSwitch, c.Switch);
        EXPECT_EQ(f->FFanUpType, c.UpType);
        EXPECT_EQ(f->FCurrentStep, 1);
        EXPECT_EQ(f->FStepHistory.Count(), 2);
        EXPECT_EQ(f->FStepHistory.Strings(0), "顧客情報");
        EXPECT_EQ(f->FStepHistory.Strings(1), "住宅情報");
        // The bar shows the step just reached but not the one after it.
        EXPECT_TRUE(f->Button11->Visible());
        EXPECT_FALSE(f->Button12->Visible());
        EXPECT_FALSE(f->TabSheet1->TabVisible());
        EXPECT_EQ(f->PageControl1->ActivePage(), f->TabSheet2);
    }
}

// Rates an earlier version's 管理者設定 stored (it took any number), offered
// from the settings file: 次へ refuses each naming it and the bound, and no
// job starts. The largest rate taken carries the largest house the house
// page takes to a figure of its own, not to 0.
TEST_F(CustomerTest, ARateBeyondTheBoundIsRefusedAndTheLargestRateGivesItsFigure)
{
    {
        // The rates have to be in the file before Open creates the form that reads them, and the
        // inner block ends the TIniFile object before that.
        TIniFile ini(Ini);
        ini.WriteString("SetUp", "NeedAirCount0", "1E308");
        ini.WriteString("SetUp", "NeedAirCount1", "100");
        ini.WriteString("SetUp", "NeedAirCount2", "-0.5");
        ini.WriteString("SetUp", "NeedAirCount3", "100.5");
    }
    TForm1* f = Open();
    // The message is built from the combo's own item text, so the rate must be named as the user
    // sees it, which need not be how the file spells it.
    const auto refusal = [](const std::string& Rate) {
        return "必要換気回数「" + Rate +
               "」では設計できません。\n管理者設定で必要換気回数を0より大きく100以下の数値(回/h)にしてください。";
    };
    // These are the refused items: 1E308 and 100.5 lie above 100, and -0.5 is not above 0. Item 1
    // is exactly 100, the bound itself, and is accepted further down.
    for (int rate : {0, 2, 3}) {
        const std::string text = f->ComboBox2->Items()->Strings(rate);
        SCOPED_TRACE(text);
        Boxes.Reset();
        Choose(f, 0, rate, 0);
        f->Button1Click(f->Button1);
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Request.Text, refusal(text));
        EXPECT_EQ(Boxes.Shown[0].Request.Flags, UINT(MB_OK | MB_ICONSTOP));
        EXPECT_EQ(f->FCurrentStep, 0);
        EXPECT_EQ(f->FStepHistory.Count(), 0);
        EXPECT_EQ(f->PageControl1->ActivePage(), f->TabSheet1);
    }

    Boxes.Reset();
    Choose(f, 0, 1, 0);
    f->Button1Click(f->Button1);
    EXPECT_TRUE(Boxes.Shown.empty());
    ASSERT_EQ(f->FVentilation, 100);
    // A room as large as the page computes a volume for (a single-precision product).
    const std::string measure = "10000000000000000000";
    TRezUzevirOraz* rooms = f->RezUzevirOraz3;
    // Each measure is 1e19, so the product is about 1e38, still below the single-precision limit
    // of about 3.4e38. Ten times that would overflow.
    const std::string volume = TForm1::RoomVolumeText(measure, measure);
    ASSERT_FALSE(volume.empty());
    // Fills row 1, the first below the header, as a complete room so that the house step accepts
    // it.
    for (auto [col, text] : std::initializer_list<std::pair<int, std::string>>{
             {0, "1階"}, {1, "リビング"}, {2, measure}, {3, measure}, {4, volume}, {5, "○"}, {6, "○"}})
        rooms->SetCellEx(col, 1, text);
    f->Button2Click(f->Button2);
    // If the page did not change, the failure message shows the text of the box that stopped it.
    ASSERT_EQ(f->PageControl1->ActivePage(), f->TabSheet3) << (Boxes.Shown.empty() ? "" : Boxes.Shown[0].Request.Text);
    // About 1e38 times 100 is 1e40, beyond single precision but well within double. A step of the
    // calculation done in float would give infinity here.
    const double required = StrToFloat(volume) * 100;
    EXPECT_GT(required, 1e39);
    // Exact equality holds only if the form also multiplies the volume, as read back from its
    // text, by the rate in double precision.
    EXPECT_EQ(f->FRequiredVolume, required);
    const std::string shown = f->RezUzevirOraz4->GetCellEx(1, 0);
    EXPECT_TRUE(shown.ends_with(" m3/h")) << shown;
    // Compares the ratio, not the difference: neighbouring doubles near 1e40 are about 1e24 apart,
    // so an absolute tolerance would mean nothing.
    EXPECT_NEAR(LeadingNumber(shown) / required, 1, 1e-12) << shown;
}

TEST_F(CustomerTest, NextClearsTheDesignTablesButNotTheRooms)
{
    TForm1* f = Open();
    f->RezUzevirOraz3->SetCellEx(1, 1, "居間");
    for (TRezUzevirOraz* t : {f->RezUzevirOraz5, f->RezUzevirOraz6, f->RezUzevirOraz8, f->RezUzevirOraz10,
                              f->RezUzevirOraz11, f->RezUzevirOraz12, f->RezUzevirOraz13, f->RezUzevirOraz14}) {
        // Guarantees that row 4 exists before it is written, without shortening a table that
        // already has more rows.
        t->SetRowCount(std::max(t->RowCount(), 5));
        t->SetCellEx(1, 4, "old");
    }
    Choose(f, 0, 0, 0);
    f->Button1Click(f->Button1);
    for (TRezUzevirOraz* t : {f->RezUzevirOraz5, f->RezUzevirOraz6, f->RezUzevirOraz8, f->RezUzevirOraz10,
                              f->RezUzevirOraz11, f->RezUzevirOraz12, f->RezUzevirOraz13, f->RezUzevirOraz14})
        EXPECT_EQ(t->GetCellEx(1, 4), "") << t->Name();
    // The room table is not in the list above; its entry has to survive the same click.
    EXPECT_EQ(f->RezUzevirOraz3->GetCellEx(1, 1), "居間");
}

TEST_F(CustomerTest, AtTheFirstStepChangesAskNothing)
{
    TForm1* f = Open();
    ASSERT_EQ(f->FCurrentStep, 0);
    const int frequency = f->ComboBox1->ItemIndex();
    // Picks the other of items 0 and 1, so that the choice really changes: 0 gives 1, 1 gives 0,
    // and no choice (-1) counts as 0 and gives 1.
    f->ComboBox1->UserSelect(1 - std::max(frequency, 0));
    f->ComboBox2->UserSelect(3);
    f->ComboBox3->UserSelect(4);
    // Focus and click are both exercised, because entering a radio button is already enough to
    // raise the question at a later step.
    f->RadioButton2->SetFocus();
    f->RadioButton2->UserClick();
    f->RadioButton4->SetFocus();
    f->RadioButton4->UserClick();
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(f->ComboBox1->ItemIndex(), 1 - std::max(frequency, 0));
    EXPECT_EQ(f->ComboBox2->ItemIndex(), 3);
    EXPECT_EQ(f->ComboBox3->ItemIndex(), 4);
    EXPECT_TRUE(f->RadioButton2->Checked());
    EXPECT_TRUE(f->RadioButton4->Checked());
}

TEST_F(CustomerTest, SixtyHertzAfterTheExhaustStepNoPutsFiftyBackYesKeepsItAndTheRooms)
{
    TForm1* f = Open();
    f->RezUzevirOraz3->SetCellEx(1, 1, "居間");
    Choose(f, 0, 0, 0);
    BackFromExhaustStep(f);
    ASSERT_EQ(f->PageControl1->ActivePage(), f->TabSheet1);

    // The answer has to be queued first, since the box opens and is answered inside UserSelect.
    Boxes.Script(IDNO);
    f->ComboBox1->UserSelect(1);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Request.Text, CustomerQuestion);
    // 0x24 is MB_YESNO (0x04) with MB_ICONQUESTION (0x20).
    EXPECT_EQ(Boxes.Shown[0].Request.Flags, 0x24u);
    EXPECT_EQ(f->ComboBox1->ItemIndex(), 0);
    // No undoes the choice alone: the step, the five history entries and the bar stay as they
    // were.
    EXPECT_EQ(f->FCurrentStep, 5);
    EXPECT_EQ(f->FStepHistory.Count(), 5);
    EXPECT_TRUE(f->Button14->Visible());

    Boxes.Reset();
    Boxes.Script(IDYES);
    f->ComboBox1->UserSelect(1);
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(f->ComboBox1->ItemIndex(), 1);
    // Yes goes back to the first step and cuts the history to its first entry, which also takes
    // the later buttons off the bar.
    EXPECT_EQ(f->FCurrentStep, 0);
    ASSERT_EQ(f->FStepHistory.Count(), 1);
    EXPECT_EQ(f->FStepHistory.Strings(0), "顧客情報");
    EXPECT_TRUE(f->Button10->Visible());
    EXPECT_FALSE(f->Button11->Visible());
    EXPECT_FALSE(f->Label30->Visible());
    EXPECT_EQ(f->RezUzevirOraz3->GetCellEx(1, 1), "居間");
    EXPECT_EQ(f->FFrequencyFlag, 0);  // stored by the next "次へ"

    // Now at the first step: further changes ask nothing.
    Boxes.Reset();
    f->ComboBox3->UserSelect(2);
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(CustomerTest, TheTypeComboPutsTheStoredTypeBack)
{
    TForm1* f = Open();
    // Type 2 is what the click on "次へ" stores, so it is the item that comes back when 4 is
    // refused.
    Choose(f, 0, 0, 2);
    BackFromExhaustStep(f);
    Boxes.Script(IDNO);
    f->ComboBox3->UserSelect(4);
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(f->ComboBox3->ItemIndex(), 2);
}

TEST_F(CustomerTest, NoOnTheRateComboRestoresTheFormerItemAfterTheRatesChanged)
{
    TForm1* f = Open();
    Choose(f, 0, 1, 0);
    // Taken before the rates change, to show later that the text came back as well as the index.
    const std::string former = f->ComboBox2->Text();
    BackFromExhaustStep(f);
    // The administrator changes the offered rates; the combo keeps its items
    // until the next start, and the stored rate is now element 3.
    f->FNeedAirCount = {9, 8, 7, f->FVentilation};
    Boxes.Script(IDNO);
    f->ComboBox2->UserSelect(2);
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    // A search for the stored rate in the changed list would give 3. The item chosen before was 1,
    // so the combo has to go back by its former item, not by the rate's value.
    EXPECT_EQ(f->ComboBox2->ItemIndex(), 1);
    EXPECT_EQ(f->ComboBox2->Text(), former);

    // Yes keeps the new item; No after it puts back that one.
    Boxes.Reset();
    Boxes.Script(IDYES);
    f->ComboBox2->UserSelect(2);
    EXPECT_EQ(f->ComboBox2->ItemIndex(), 2);
    EXPECT_EQ(f->FCurrentStep, 0);
}

TEST_F(CustomerTest, ARateNotOfferedAtStartIsPutBackAsNoChoice)
{
    // The settings' rate is none of the four: nothing is chosen at activation,
    // and a refused choice leaves nothing chosen again.
    TForm1* f = Create();
    // Has to happen between Create and Show, because activation picks the combo item from this
    // member; that is why Open is not used here.
    f->FVentilation = 0.123;
    f->Show();
    f->FormActivate(f);
    ASSERT_EQ(f->ComboBox2->ItemIndex(), -1);
    // The later step is set by hand, since "次へ" refuses an empty rate combo and could not lead
    // there.
    f->FCurrentStep = 5;
    f->FStepHistory.Add("顧客情報");
    Boxes.Script(IDNO);
    f->ComboBox2->UserSelect(0);
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(f->ComboBox2->ItemIndex(), -1);
}

TEST_F(CustomerTest, KeepingTheSameChoiceAsksNothing)
{
    TForm1* f = Open();
    Choose(f, 1, 2, 3);
    // Makes the second button of each group the stored choice, so that the focus calls below land
    // on buttons that already agree with it.
    f->RadioButton2->SetChecked(true);
    f->RadioButton4->SetChecked(true);
    BackFromExhaustStep(f);
    f->ComboBox1->UserSelect(1);
    f->ComboBox2->UserSelect(2);
    f->ComboBox3->UserSelect(3);
    // Tabbing onto the radio buttons that show the stored choice.
    f->RadioButton2->SetFocus();
    f->RadioButton4->SetFocus();
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(f->FCurrentStep, 5);
    EXPECT_EQ(f->FStepHistory.Count(), 5);
}

TEST_F(CustomerTest, RadioButtonsAskAndPutTheStoredChoiceBack)
{
    const struct {
        const char* Entered;
        int Answer;
        bool Radio2Checked;  // switch group after the answer
        bool Radio4Checked;  // up-type group after the answer
        bool FocusOnBar;
    } cases[] = {
        {"RadioButton2", IDNO, false, false, true},
        {"RadioButton2", IDYES, true, false, false},
        {"RadioButton4", IDNO, false, false, true},
        {"RadioButton4", IDYES, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Entered) + (c.Answer == IDYES ? " yes" : " no"));
        // Each case starts from a new form, because a Yes resets the step and changes which
        // buttons are checked. The reset at the end of the loop destroys the form before the next
        // one is created.
        TForm1* f = Open();
        Choose(f, 0, 0, 0);
        f->RadioButton1->SetChecked(true);
        f->RadioButton3->SetChecked(true);
        BackFromExhaustStep(f);
        // Puts the focus elsewhere first, so that SetFocus on the radio button is a real entry.
        f->ComboBox1->SetFocus();
        Boxes.Script(c.Answer);
        auto* radio = dynamic_cast<TRadioButton*>(f->FindComponent(c.Entered));
        // Focus alone raises the question; no click follows. With Yes the entered button ends up
        // checked, with No the stored one of its group does.
        radio->SetFocus();
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Request.Text, CustomerQuestion);
        EXPECT_EQ(f->RadioButton2->Checked(), c.Radio2Checked);
        // The two buttons of a group must be exact opposites, so a state with both or neither
        // checked fails too.
        EXPECT_EQ(f->RadioButton1->Checked(), !c.Radio2Checked);
        EXPECT_EQ(f->RadioButton4->Checked(), c.Radio4Checked);
        EXPECT_EQ(f->RadioButton3->Checked(), !c.Radio4Checked);
        // After No the focus has moved to the bar's first button, away from the refused radio
        // button. For these two buttons it does not go there after Yes.
        EXPECT_EQ(f->Button10->Focused(), c.FocusOnBar);
        EXPECT_EQ(f->FCurrentStep, c.Answer == IDYES ? 0 : 5);
        Form.reset();
    }
}

TEST_F(CustomerTest, TheMediumRadioMovesTheFocusToTheBarOnBothAnswers)
{
    for (int answer : {IDNO, IDYES}) {
        TForm1* f = Open();
        Choose(f, 0, 0, 0);
        f->RadioButton4->SetChecked(true);
        BackFromExhaustStep(f);
        // Confirms that the large type was stored, without which entering the medium button would
        // be no change and no question would come.
        ASSERT_EQ(f->FFanUpType, 1);
        Boxes.Script(answer);
        f->RadioButton3->SetFocus();
        EXPECT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(f->RadioButton3->Checked(), answer == IDYES);
        EXPECT_EQ(f->RadioButton4->Checked(), answer == IDNO);
        // Expected for Yes as well, unlike RadioButton2 and RadioButton4 in the test above.
        EXPECT_TRUE(f->Button10->Focused());
        Form.reset();
    }
}

} // namespace

}  // namespace main_customer_test
