// The step frame on the real main window: the step bar, the history cut, the
// jump to a step and the redesign question with the tables it clears.
#include "MainWindowSupport.h"

#include <functional>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

namespace main_steps_test {

using namespace mainwindow;

namespace {

// Copies the list into a vector so that a test can compare the whole content and order in one
// EXPECT_EQ, which also prints both sides on failure.
std::vector<std::string> Entries(const TStringList& List)
{
    std::vector<std::string> out;
    for (int i = 0; i < List.Count(); ++i)
        out.push_back(List.Strings(i));
    return out;
}

// Replaces the history behind the form's back. The step bar does not follow by itself, so a test
// that looks at the buttons calls UpdateStepButtons afterwards.
void SetHistory(TForm1* F, const std::vector<std::string>& Names)
{
    F->FStepHistory.Clear();
    for (const std::string& n : Names)
        F->FStepHistory.Add(n);
}

// The first n step names, the ninth repeated past the end.
std::vector<std::string> FirstSteps(int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(TForm1::StepNames[std::min(i, TForm1::StepCount - 1)]);
    return out;
}

// Step counts from 0 while the tab sheets count from 1, so step 4 gives TabSheet5. Step must lie
// between 0 and 8.
TTabSheet* Page(TForm1* F, int Step)
{
    TTabSheet* pages[] = {F->TabSheet1, F->TabSheet2, F->TabSheet3, F->TabSheet4, F->TabSheet5,
                          F->TabSheet6, F->TabSheet7, F->TabSheet8, F->TabSheet9};
    return pages[Step];
}

// Comparing this result with a vector of one page proves two things at once: that page has its tab
// showing and no other page has.
std::vector<TTabSheet*> VisibleTabs(TForm1* F)
{
    std::vector<TTabSheet*> out;
    for (int i = 0; i < F->PageControl1->PageCount(); ++i)
        if (F->PageControl1->Pages(i)->TabVisible())
            out.push_back(F->PageControl1->Pages(i));
    return out;
}

using StepsTest = MainWindowTest;

// Runs on one form throughout, so each count starts from the bar the previous count left, both
// when the history grows and when it shrinks.
TEST_F(StepsTest, TheBarShowsTheFirstEightEntriesAndHidesTheRest)
{
    TForm1* f = Create();
    // Start with a long history so that every count has something to hide.
    for (int count : {9, 0, 1, 2, 3, 4, 7, 8, 9, 3, 0}) {
        SCOPED_TRACE("history of " + std::to_string(count));
        const std::vector<std::string> names = FirstSteps(count);
        SetHistory(f, names);
        f->UpdateStepButtons();
        // With a count of 3, buttons 0 to 2 show and 3 to 7 are hidden. With 9, all eight show and
        // the ninth name has no button.
        for (int p = 0; p < 8; ++p) {
            EXPECT_EQ(f->StepButton(p)->Visible(), p < count) << "button " << p;
            if (p < count) {
                // Captions are compared only for buttons that show; what a hidden button still
                // says does not matter.
                EXPECT_EQ(f->StepButton(p)->Caption(), names[p]) << "button " << p;
            }
        }
        // Arrow k stands in front of button k, so numbering starts at 1 and a history of one entry
        // shows no arrow. Three entries show arrows 1 and 2.
        for (int k = 1; k < 8; ++k)
            EXPECT_EQ(f->StepArrow(k)->Visible(), k < count) << "arrow " << k;
    }
}

TEST_F(StepsTest, ThreeEntriesShowThreeButtonsAndTwoArrows)
{
    TForm1* f = Create();
    SetHistory(f, {"顧客情報", "住宅情報", "給気ファン設計"});
    f->UpdateStepButtons();
    std::vector<std::string> shown;
    // The buttons come first and the labels after them, which fixes the order of the names
    // expected below. Button18 directly follows Button16 as the last of the eight.
    for (TControl* c : std::initializer_list<TControl*>{f->Button10, f->Button11, f->Button12, f->Button13,
                                                        f->Button14, f->Button15, f->Button16, f->Button18,
                                                        f->Label30, f->Label31, f->Label32, f->Label33,
                                                        f->Label34, f->Label35, f->Label42})
        if (c->Visible())
            shown.push_back(c->Name());
    EXPECT_EQ(shown, (std::vector<std::string>{"Button10", "Button11", "Button12", "Label30", "Label31"}));
    // On the bottom panel, 89 pixels wide and 128 apart; each arrow between its two buttons.
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(f->StepButton(p)->Parent(), f->Panel1);
        EXPECT_EQ(f->StepButton(p)->Width(), 89);
        // Neighbouring buttons start 128 pixels apart and are 89 wide, which leaves a gap of 39
        // pixels for the arrow.
        EXPECT_EQ(f->StepButton(p)->Left(), f->Button10->Left() + 128 * p);
    }
    for (int k = 1; k < 8; ++k) {
        TLabel* arrow = f->StepArrow(k);
        EXPECT_EQ(arrow->Caption(), "→");
        EXPECT_EQ(arrow->Font()->Height(), -27);
        // The two checks hold the arrow inside that gap: it may touch the right edge of the button
        // before it and the left edge of the button after it, but overlap neither.
        EXPECT_GE(arrow->Left(), f->StepButton(k - 1)->Left() + 89);
        EXPECT_LE(arrow->Left() + arrow->Width(), f->StepButton(k)->Left());
    }
}

TEST_F(StepsTest, DiscardStepsAfterKeepsUpToTheFirstMatchInAnyLetterCase)
{
    TForm1* f = Create();
    const std::vector<std::string> five = {"顧客情報", "住宅情報", "給気ファン設計", "ダクト設計", "排気ファン設計"};
    // A match is kept together with all that stands before it. A name that is not in the history,
    // the empty one included, leaves nothing, and an empty history stays empty.
    const struct {
        std::vector<std::string> History;
        const char* Name;
        std::vector<std::string> Left;
    } cases[] = {
        {five, "ダクト設計", {"顧客情報", "住宅情報", "給気ファン設計", "ダクト設計"}},
        {five, "排気ファン設計", five},
        {five, "顧客情報", {"顧客情報"}},
        {five, "局所換気部材", {}},
        {five, "", {}},
        {{"顧客情報", "住宅情報", "DKファン設計", "局所換気部材"}, "dkファン設計",
         {"顧客情報", "住宅情報", "DKファン設計"}},
        // The first of two equal entries.
        {{"顧客情報", "住宅情報", "顧客情報", "住宅情報"}, "住宅情報", {"顧客情報", "住宅情報"}},
        {{}, "顧客情報", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case writes its own history, because the call before has shortened the one on the
        // form.
        SetHistory(f, c.History);
        f->DiscardStepsAfter(c.Name);
        EXPECT_EQ(Entries(f->FStepHistory), c.Left);
    }
}

TEST_F(StepsTest, GoToStepOpensEveryStepWithoutMakingItCurrent)
{
    TForm1* f = Create();
    for (int step = 0; step < TForm1::StepCount; ++step) {
        SCOPED_TRACE(TForm1::StepNames[step]);
        // Set again before each jump, so that for steps 0 to 7 a jump that wrongly made its step
        // current would show up as a changed value.
        f->FCurrentStep = 8;
        // Taken before the jump, because afterwards ActivePage already names the new page.
        TTabSheet* before = f->PageControl1->ActivePage();
        f->GoToStep(TForm1::StepNames[step]);
        EXPECT_EQ(f->PageControl1->ActivePage(), Page(f, step));
        EXPECT_EQ(VisibleTabs(f), std::vector<TTabSheet*>{Page(f, step)});
        // If the requested page was already the active one it has to stay visible, so the check
        // for a hidden page applies only when the page really changes.
        if (before != Page(f, step)) {
            EXPECT_FALSE(before->TabVisible());
        }
        EXPECT_EQ(f->FCurrentStep, 8);  // fresh false: the current step stays
    }
    // An unknown name hides the page shown and opens nothing.
    f->GoToStep("顧客");
    EXPECT_TRUE(VisibleTabs(f).empty());
    EXPECT_EQ(f->FCurrentStep, 8);
    // Neither a known nor an unknown name may bring up a message box.
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(StepsTest, ABarButtonOpensTheStepOfItsCaption)
{
    TForm1* f = Create();
    // The third entry here is step 3, not step 2, because the supply fan step is left out.
    // Button12 must therefore open TabSheet4, which shows that the caption decides and not the
    // button's position.
    SetHistory(f, {"顧客情報", "住宅情報", "給気口設計", "ダクト設計"});
    f->FCurrentStep = 4;
    f->UpdateStepButtons();
    f->Button12->Click();
    EXPECT_EQ(f->PageControl1->ActivePage(), f->TabSheet4);
    EXPECT_EQ(VisibleTabs(f), std::vector<TTabSheet*>{f->TabSheet4});
    // The button of the page shown shows it again.
    f->Button12->Click();
    EXPECT_EQ(f->PageControl1->ActivePage(), f->TabSheet4);
    EXPECT_EQ(VisibleTabs(f), std::vector<TTabSheet*>{f->TabSheet4});
    f->Button10->Click();
    EXPECT_EQ(VisibleTabs(f), std::vector<TTabSheet*>{f->TabSheet1});
    // Looking back at an earlier page is no redesign: the current step stays at 4 and the history
    // keeps its four entries.
    EXPECT_EQ(f->FCurrentStep, 4);
    EXPECT_EQ(f->FStepHistory.Count(), 4);
}

TEST_F(StepsTest, FreshInitialisersMakeTheirStepCurrent)
{
    TForm1* f = Create();
    // In step order, starting with step 1, so the initialiser of a step is found at index step -
    // 1. Step 0 has no entry, and the loop below therefore starts at 1.
    void (TForm1::*const initialisers[])(bool) = {
        &TForm1::InitHouseStep,          &TForm1::InitSupplyFanStep, &TForm1::InitSupplyInletStep,
        &TForm1::InitDuctStep,           &TForm1::InitExhaustFanStep, &TForm1::InitSupplyFanDeleteStep,
        &TForm1::InitDkFanStep,          &TForm1::InitLocalPartsStep,
    };
    for (int step = 1; step < TForm1::StepCount; ++step) {
        SCOPED_TRACE(TForm1::StepNames[step]);
        // Hides the page of the step before by hand; the checks that follow look only at the page
        // the initialiser opens.
        Page(f, step - 1)->SetTabVisible(false);
        (f->*initialisers[step - 1])(true);
        EXPECT_EQ(f->FCurrentStep, step);
        EXPECT_EQ(f->PageControl1->ActivePage(), Page(f, step));
        EXPECT_TRUE(Page(f, step)->TabVisible());
    }
}

// ---- Redesign question ----

const char* const Marker = "x";

// The eight design tables.
const std::vector<TRezUzevirOraz* TForm1::*>& DesignTables()
{
    // Pointers to members, so the one list serves the form of any test. The array of first cells
    // in the clearing test below follows this order; a table added or moved here needs the same
    // change there.
    static const std::vector<TRezUzevirOraz* TForm1::*> tables = {
        &TForm1::RezUzevirOraz5,  &TForm1::RezUzevirOraz6,  &TForm1::RezUzevirOraz8,  &TForm1::RezUzevirOraz10,
        &TForm1::RezUzevirOraz11, &TForm1::RezUzevirOraz12, &TForm1::RezUzevirOraz13, &TForm1::RezUzevirOraz14,
    };
    return tables;
}

// Every cell of every design table, its last column hidden, holds the marker.
void FillDesignTables(TForm1* F)
{
    for (auto member : DesignTables()) {
        TRezUzevirOraz* t = F->*member;
        // The helper is called again and again on the same form, so the column is hidden only if
        // an earlier call has not done so.
        if (!t->IsHiddenColumn(t->GetAllColCount() - 1))
            t->HideColumn(t->GetAllColCount() - 1);
        // The loop runs over the full column count and writes through SetCellEx, so that the
        // hidden column is filled as well and a clearing that skips it is noticed.
        for (int r = 0; r < t->RowCount(); ++r)
            for (int c = 0; c < t->GetAllColCount(); ++c)
                t->SetCellEx(c, r, Marker);
    }
}

// Which cells of the table are empty, as a map of rows; "." kept, " " emptied.
std::string Picture(TRezUzevirOraz* T)
{
    // One string for the whole table makes a single comparison cover each cell, and a failure
    // prints the shape of the cleared area.
    std::string out;
    for (int r = 0; r < T->RowCount(); ++r) {
        for (int c = 0; c < T->GetAllColCount(); ++c)
            out += T->GetCellEx(c, r).empty() ? ' ' : '.';
        out += '\n';
    }
    return out;
}

// Draws what Picture should return if all cells from FirstCol and FirstRow onwards were emptied.
// For three rows of three columns and a first cell of 1, 1, the first row is kept whole and the
// other two keep only their first column. A first cell beyond the table, as 1000, 1000 is here,
// means that nothing was cleared.
std::string Expected(TRezUzevirOraz* T, int FirstCol, int FirstRow)
{
    std::string out;
    for (int r = 0; r < T->RowCount(); ++r) {
        for (int c = 0; c < T->GetAllColCount(); ++c)
            out += r >= FirstRow && c >= FirstCol ? ' ' : '.';
        out += '\n';
    }
    return out;
}

// One kind of change the user can make to finished work, with the step it belongs to and the
// tables a confirmed redesign has to empty.
struct TRow {
    TForm1::TRedesignRow Row;
    int Step;
    // First cells of the cleared tables, by table number; absent: kept.
    std::vector<std::pair<TRezUzevirOraz* TForm1::*, std::pair<int, int>>> Cleared;
};

const std::vector<TRow>& Rows()
{
    using F = TForm1;
    // Later steps clear fewer tables, but the rows are not simply nested. At step 2 the combo
    // keeps RezUzevirOraz6 while the table clears it, and both keep RezUzevirOraz5, which the
    // supply inlet clears again. An empty list still asks the question and cuts the history; it
    // just leaves the tables alone.
    static const std::vector<TRow> rows = {
        {F::rrCustomer, 0, {}},
        {F::rrHouse, 1,
         {{&F::RezUzevirOraz5, {0, 2}}, {&F::RezUzevirOraz6, {0, 1}}, {&F::RezUzevirOraz8, {0, 1}},
          {&F::RezUzevirOraz10, {0, 3}}, {&F::RezUzevirOraz11, {0, 1}}, {&F::RezUzevirOraz12, {0, 1}},
          {&F::RezUzevirOraz13, {1, 1}}, {&F::RezUzevirOraz14, {1, 1}}}},
        {F::rrSupplyFanCombo, 2,
         {{&F::RezUzevirOraz8, {0, 1}}, {&F::RezUzevirOraz10, {0, 3}}, {&F::RezUzevirOraz11, {0, 1}},
          {&F::RezUzevirOraz12, {0, 1}}, {&F::RezUzevirOraz13, {1, 1}}, {&F::RezUzevirOraz14, {1, 1}}}},
        {F::rrSupplyFanTable, 2,
         {{&F::RezUzevirOraz6, {0, 1}}, {&F::RezUzevirOraz8, {0, 1}}, {&F::RezUzevirOraz10, {0, 3}},
          {&F::RezUzevirOraz11, {0, 1}}, {&F::RezUzevirOraz12, {0, 1}}, {&F::RezUzevirOraz13, {1, 1}},
          {&F::RezUzevirOraz14, {1, 1}}}},
        {F::rrSupplyInlet, 3,
         {{&F::RezUzevirOraz5, {0, 2}}, {&F::RezUzevirOraz8, {0, 1}}, {&F::RezUzevirOraz10, {0, 3}},
          {&F::RezUzevirOraz11, {0, 1}}, {&F::RezUzevirOraz12, {0, 1}}, {&F::RezUzevirOraz13, {1, 1}},
          {&F::RezUzevirOraz14, {1, 1}}}},
        {F::rrDuct, 4,
         {{&F::RezUzevirOraz10, {0, 3}}, {&F::RezUzevirOraz11, {0, 1}}, {&F::RezUzevirOraz12, {0, 1}},
          {&F::RezUzevirOraz13, {1, 1}}, {&F::RezUzevirOraz14, {1, 1}}}},
        {F::rrDuctCheckBox, 4, {}},
        {F::rrExhaustTable, 5,
         {{&F::RezUzevirOraz11, {0, 1}}, {&F::RezUzevirOraz12, {0, 1}}, {&F::RezUzevirOraz13, {1, 1}},
          {&F::RezUzevirOraz14, {1, 1}}}},
        {F::rrExhaustCombo, 5, {}},
        {F::rrSupplyFanDelete, 6,
         {{&F::RezUzevirOraz12, {0, 1}}, {&F::RezUzevirOraz13, {1, 1}}, {&F::RezUzevirOraz14, {1, 1}}}},
        {F::rrDkFan, 7, {{&F::RezUzevirOraz13, {1, 1}}, {&F::RezUzevirOraz14, {1, 1}}}},
    };
    return rows;
}

// The step name appears twice in the text, and the test compares the whole message, line breaks
// included.
std::string Question(const std::string& Name)
{
    return "設計済みのデータを変更する場合、" + Name + "から再設計する必要があります。\n再設計を行う場合、" + Name +
           "以降に入力したデータがすべてクリアされます。\n再設計を行ってもよろしいですか?";
}

TEST_F(StepsTest, RedesignYesClearsExactlyTheRowsTablesAndCutsTheHistory)
{
    TForm1* f = Create();
    for (const TRow& row : Rows()) {
        SCOPED_TRACE(TForm1::StepNames[row.Step]);
        // All rows share one form, so tables, history, current step and boxes are put back to the
        // full design before each question.
        FillDesignTables(f);
        SetHistory(f, FirstSteps(9));
        f->FCurrentStep = 8;
        f->UpdateStepButtons();
        Boxes.Reset();
        // The answer has to be waiting before ConfirmRedesign is called, because the question is
        // asked and answered inside that call.
        Boxes.Script(IDYES);

        EXPECT_TRUE(f->ConfirmRedesign(row.Row));

        // ASSERT, since the lines below read the first box and there must be one.
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Request.Text, Question(TForm1::StepNames[row.Step]));
        EXPECT_EQ(Boxes.Shown[0].Request.Caption, "確認");
        EXPECT_EQ(Boxes.Shown[0].Request.Flags, 0x24u);
        EXPECT_EQ(f->FCurrentStep, row.Step);
        // The step asked about stays in the history. For step 4 five names are left, and buttons 0
        // to 4 show.
        EXPECT_EQ(Entries(f->FStepHistory), FirstSteps(row.Step + 1));
        for (int p = 0; p < 8; ++p)
            EXPECT_EQ(f->StepButton(p)->Visible(), p <= row.Step) << "button " << p;
        for (auto member : DesignTables()) {
            TRezUzevirOraz* t = f->*member;
            SCOPED_TRACE(t->Name());
            // Starts from a table in which nothing was cleared and replaces that picture only if
            // the row lists this table, so clearing one table too many fails as surely as clearing
            // one too few.
            std::string expected = Expected(t, 1000, 1000);
            for (const auto& cleared : row.Cleared)
                if (cleared.first == member)
                    expected = Expected(t, cleared.second.first, cleared.second.second);
            EXPECT_EQ(Picture(t), expected);
        }
    }
}

TEST_F(StepsTest, RedesignNoChangesNothingAndTheCurrentStepAsksNothing)
{
    TForm1* f = Create();
    for (const TRow& row : Rows()) {
        SCOPED_TRACE(TForm1::StepNames[row.Step]);
        FillDesignTables(f);
        SetHistory(f, FirstSteps(9));
        f->FCurrentStep = 8;
        f->UpdateStepButtons();
        Boxes.Reset();
        Boxes.Script(IDNO);
        EXPECT_FALSE(f->ConfirmRedesign(row.Row));
        EXPECT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(f->FCurrentStep, 8);
        EXPECT_EQ(Entries(f->FStepHistory), FirstSteps(9));
        // The eighth button still shows, so the bar was not shortened either.
        EXPECT_TRUE(f->Button18->Visible());
        for (auto member : DesignTables())
            EXPECT_EQ(Picture(f->*member), Expected(f->*member, 1000, 1000)) << (f->*member)->Name();

        // At its own step the change goes ahead without a question.
        Boxes.Reset();
        // With the current step equal to the row's step there is nothing later to lose, so the
        // call returns true at once, with the history and the tables as they were.
        f->FCurrentStep = row.Step;
        EXPECT_TRUE(f->ConfirmRedesign(row.Row));
        EXPECT_TRUE(Boxes.Shown.empty());
        EXPECT_EQ(f->FStepHistory.Count(), 9);
        for (auto member : DesignTables())
            EXPECT_EQ(Picture(f->*member), Expected(f->*member, 1000, 1000)) << (f->*member)->Name();
    }
}

TEST_F(StepsTest, ClearingDesignTablesEmptiesHiddenColumnsAndKeepsCounts)
{
    TForm1* f = Create();
    FillDesignTables(f);
    // Noted before the clearing, to show that cells are emptied without any row or column being
    // removed.
    std::vector<std::pair<int, int>> counts;
    for (auto member : DesignTables())
        counts.emplace_back((f->*member)->RowCount(), (f->*member)->ColCount());
    f->ClearDesignTables();
    // In the order of DesignTables. The row is the first one below those that are kept, for
    // example 3 for RezUzevirOraz10; the last two tables also keep their first column.
    const std::pair<int, int> first[] = {{0, 2}, {0, 1}, {0, 1}, {0, 3}, {0, 1}, {0, 1}, {1, 1}, {1, 1}};
    for (size_t i = 0; i < DesignTables().size(); ++i) {
        TRezUzevirOraz* t = f->*DesignTables()[i];
        SCOPED_TRACE(t->Name());
        EXPECT_EQ(Picture(t), Expected(t, first[i].first, first[i].second));
        // The last column is the hidden one, so this reads its bottom cell directly.
        EXPECT_TRUE(t->GetCellEx(t->GetAllColCount() - 1, t->RowCount() - 1).empty());
        EXPECT_EQ(std::make_pair(t->RowCount(), t->ColCount()), counts[i]);
    }
}

// The customer's and the house's "次へ" start a new design: every design
// table shows its first column again, wherever the job before left it.
TEST_F(StepsTest, ANewDesignShowsTheDesignTablesFromTheirFirstColumn)
{
    TForm1* f = Create();
    // This test never shows the form, so the activation handler is called by hand before the
    // buttons are used.
    f->FormActivate(f);
    TRezUzevirOraz* rooms = f->RezUzevirOraz3;
    // One filled room in row 1 gives the house step something to work on; the check below requires
    // that it goes on without a message.
    for (auto [c, text] : std::vector<std::pair<int, std::string>>{
             {0, "1階"}, {1, "リビング"}, {2, "2.5"}, {3, "10"}, {4, "25"}, {5, "○"}, {6, "○"}})
        rooms->SetCellEx(c, 1, text);
    const struct {
        const char* Name;
        std::function<void()> Next;
    } starts[] = {
        {"customer", [&] { f->Button1Click(f->Button1); }},
        {"house", [&] { f->Button2Click(f->Button2); }},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.Name);
        for (auto member : DesignTables()) {
            TRezUzevirOraz* t = f->*member;
            // Room for the first column and 40 pixels more, which makes the table narrow enough to
            // be scrolled to its last column.
            t->SetWidth(t->ColWidths(0) + 40);
            t->SetLeftCol(t->ColCount() - 1);
            // Confirms that the table really is scrolled. Without this, the final check could pass
            // on a table that had never moved.
            ASSERT_GT(t->LeftCol(), t->FixedCols()) << t->Name();
        }
        start.Next();
        // The text after << is evaluated only when the check fails, and then there is a first box
        // to read.
        EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Shown[0].Request.Text;
        // Columns count from 0, so the first column that can scroll has the index FixedCols.
        for (auto member : DesignTables())
            EXPECT_EQ((f->*member)->LeftCol(), (f->*member)->FixedCols()) << (f->*member)->Name();
    }
}

} // namespace

}  // namespace main_steps_test
