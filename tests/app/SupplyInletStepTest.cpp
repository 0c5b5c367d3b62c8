// Supply-inlet step through the test driver: listing, completeness, the
// counts by room or by volume, "次へ" and the redesign question.
#include <gtest/gtest.h>

#include <algorithm>

#include "ComCtrls.h"
#include "Graphics.h"
#include "JobDriver.h"
#include "StdCtrls.h"

namespace supply_inlet_step_test {

using namespace jobdriver;

namespace {

// Drives the supply-inlet step of the real form through a scripted job and checks what a user
// would see: table cells, warning labels, the state of "次へ" and the message boxes. Each test gets
// a fresh form from the fixture, enters the step and then edits cells in table order of
// dependence: series, inlet, hood. A row that has both an inlet and a hood gets its count, and
// once the rows are complete "次へ" opens. The last tests leave the step, to see which later tables
// are cleared and when the redesign question guards finished data.
const std::string Redesign =
    "設計済みのデータを変更する場合、給気口設計から再設計する必要があります。\n"
    "再設計を行う場合、給気口設計以降に入力したデータがすべてクリアされます。\n"
    "再設計を行ってもよろしいですか?";
const std::string DuctQuestion = "ダクトの設計を行いますか?";

class SupplyInletStep : public ::testing::Test {
protected:
    SupplyInletStep() : f(job.Form())
    {
        SetRooms(f, SmallHouseRooms(), 0.5);
        // Set before any test enters the step; under rule 2 the counts depend on room volume,
        // which CountRules changes case by case.
        f.FPlanTypeFlag = 4;
        f.FAirPocketFlag = 2;
    }

    TRezUzevirOraz* Inlets() { return f.RezUzevirOraz6; }
    std::string Cell(int c, int r) { return Inlets()->GetCellEx(c, r); }
    // The inlet goes in before the hood, because the inlet decides which hoods the row accepts. A
    // failed ASSERT here leaves only this helper, so the calling test runs on.
    void Design(int row, const std::string& hood, const std::string& inlet)
    {
        ASSERT_TRUE(EditCell(Inlets(), 4, row, inlet).Valid);
        ASSERT_TRUE(EditCell(Inlets(), 3, row, hood).Valid);
    }
    // Enters the step anew on each call, so it also serves as a reset between cases. The series
    // must come first: without one no hood is accepted.
    void DesignSmallHouse()
    {
        EnterSupplyInletStep(f);
        ASSERT_TRUE(ChooseInCombo(f.ComboBox5, "シリーズ1"));
        Design(1, "フードA", "給気口A");
        Design(2, "フードA", "給気口A");
    }

    // Must stay declared before f, which is bound to this job's form in the constructor's
    // initializer list.
    TJobDriver job;
    TForm1& f;
};

}  // namespace

TEST_F(SupplyInletStep, ListsTheRoomsAndCountsByStartedPortionsOfVolume)
{
    EnterSupplyInletStep(f);
    // One header row and the two rooms.
    ASSERT_EQ(Inlets()->GetRowCountEx(), 3);
    EXPECT_EQ(Cell(1, 1), "リビング");
    EXPECT_EQ(Cell(2, 1), "50");
    EXPECT_EQ(Cell(6, 1), "20");
    EXPECT_EQ(Cell(1, 2), "寝室");
    // The visible column count drops to 5, yet GetCellEx still reads the hidden columns 5 and 6 by
    // their index.
    EXPECT_EQ(Inlets()->GetColCountEx(), 5);  // 5 and 6 hidden
    EXPECT_EQ(f.FCurrentStep, 3);
    EXPECT_EQ(f.RezUzevirOraz7->GetCellEx(1, 0), "52.50 m3/h");

    ChooseInCombo(f.ComboBox5, "シリーズ1");
    Design(1, "フードA", "給気口A");
    // One finished row is not enough: the warning stays until the second room is designed as well.
    EXPECT_TRUE(f.Label46->Visible());  // 寝室 has nothing yet
    EXPECT_FALSE(f.Button4->Enabled());
    Design(2, "フードA", "給気口A");
    EXPECT_FALSE(f.Label46->Visible());
    EXPECT_FALSE(f.Label57->Visible());
    EXPECT_TRUE(f.Button4->Enabled());
    EXPECT_EQ(Cell(5, 1), "2");  // 50 m3
    EXPECT_EQ(Cell(5, 2), "1");  // 40 m3

    // An inlet without hood: its hood becomes " - " and it counts once.
    EditCell(Inlets(), 4, 1, "給気口S");
    EXPECT_EQ(Cell(3, 1), " - ");
    EXPECT_EQ(Cell(5, 1), "1");
    // For this inlet the dash is the sole item offered, so the row is complete without a real
    // hood.
    EXPECT_EQ(OpenEditor(Inlets(), 3, 1).Items, std::vector<std::string>{" - "});
    EXPECT_TRUE(f.Button4->Enabled());
    // Back to an inlet that needs a hood: " - " is no hood.
    EditCell(Inlets(), 4, 1, "給気口A");
    EXPECT_TRUE(f.Label46->Visible());
    EXPECT_FALSE(f.Button4->Enabled());
    EXPECT_EQ(Cell(5, 1), "1");  // counts left as they were
}

// Rule 2 gives one inlet per started 41.6 m3: 41.6 gives 1 and 41.7 gives 2. Exact multiples must
// not round up, so 166.4 (4 × 41.6) stays 4 and 457.6 (11 × 41.6) stays 11. The other rules give 1
// whatever the volume. A negative, non-numeric or huge volume yields no count and leaves the room
// incomplete.
TEST_F(SupplyInletStep, CountRules)
{
    struct Case {
        int rule;
        std::string volume;
        const char* count;  // nullptr: the room is incomplete
    } cases[] = {
        {2, "41.6", "1"}, {2, "41.7", "2"}, {2, "166.4", "4"}, {2, "457.6", "11"},
        {1, "457.6", "1"}, {0, "457.6", "1"}, {3, "90", "1"},
        {2, "-5", nullptr}, {2, "abc", nullptr}, {2, "1e300", nullptr},
    };
    for (const Case& c : cases) {
        f.FAirPocketFlag = c.rule;
        DesignSmallHouse();
        // A marker that shows whether the count was written at all: a valid volume replaces it, a
        // bad one leaves it.
        Inlets()->SetCellEx(5, 1, "old");
        Inlets()->SetCellEx(2, 1, c.volume);
        // The volume was set straight into the cell, so a real edit is needed to make the step
        // count again; フードB differs from the フードA already there.
        EditCell(Inlets(), 3, 1, "フードB");
        if (c.count) {
            EXPECT_EQ(Cell(5, 1), c.count) << c.rule << " " << c.volume;
            EXPECT_TRUE(f.Button4->Enabled()) << c.volume;
            EXPECT_FALSE(f.Label46->Visible()) << c.volume;
        } else {
            EXPECT_EQ(Cell(5, 1), "old") << c.volume;
            EXPECT_FALSE(f.Button4->Enabled()) << c.volume;
            EXPECT_TRUE(f.Label46->Visible()) << c.volume;
        }
    }
}

TEST_F(SupplyInletStep, NoSeriesKeepsTheWarningAndNextDisabled)
{
    EnterSupplyInletStep(f);
    // Without a series no hood is offered: one typed is refused.
    for (int row : {1, 2}) {
        // The inlet is accepted without a series; only the hood depends on it.
        ASSERT_TRUE(EditCell(Inlets(), 4, row, "給気口A").Valid);
        EXPECT_FALSE(EditCell(Inlets(), 3, row, "フードA").Valid);
        EXPECT_EQ(Cell(3, row), "");
    }
    EXPECT_TRUE(f.Label57->Visible());
    EXPECT_TRUE(f.Label46->Visible());
    EXPECT_FALSE(f.Button4->Enabled());
    EXPECT_EQ(Cell(5, 1), "");
}

// Entering the step again drops the series, hoods and counts of the finished design, so an enabled
// "次へ" must not carry over from it.
TEST_F(SupplyInletStep, FreshStepDisablesNextUntilTheFirstCount)
{
    DesignSmallHouse();
    ASSERT_TRUE(f.Button4->Enabled());
    EnterSupplyInletStep(f);
    EXPECT_FALSE(f.Button4->Enabled());
    EXPECT_EQ(Cell(3, 1), "");
    EXPECT_EQ(Cell(5, 1), "");
    EXPECT_EQ(f.FHoodSeriesCode, "");
    EXPECT_EQ(f.ComboBox5->ItemIndex(), -1);
}

TEST_F(SupplyInletStep, AutomaticInputGivesTheFirstInletAndTheFirstSupplyHood)
{
    f.FAutoInputFlag = true;
    EnterSupplyInletStep(f);
    EXPECT_EQ(Cell(4, 1), "給気口A");
    EXPECT_EQ(Cell(4, 2), "給気口A");
    // Inlets are filled on entry, but hoods have to wait for a series, so the series warning still
    // shows.
    EXPECT_TRUE(f.Label57->Visible());
    ChooseInCombo(f.ComboBox5, "シリーズ1");
    EXPECT_EQ(Cell(3, 1), "フードA");  // not the exhaust-only 排気フードX
    EXPECT_EQ(Cell(3, 2), "フードA");
    EXPECT_TRUE(f.Button4->Enabled());
    EXPECT_EQ(Cell(5, 1), "2");
}

TEST_F(SupplyInletStep, EditorListsAndPermissions)
{
    EnterSupplyInletStep(f);
    ChooseInCombo(f.ComboBox5, "シリーズ1");
    EXPECT_EQ(OpenEditor(Inlets(), 4, 1).Items, (std::vector<std::string>{"給気口A", "給気口S"}));
    EXPECT_EQ(OpenEditor(Inlets(), 3, 1).Items, (std::vector<std::string>{"フードA", "フードB"}));
    // Columns 0 to 2 are display only: the editor does not even open.
    for (int c : {0, 1, 2})
        EXPECT_FALSE(EditCell(Inlets(), c, 1, "x").Opened) << c;
}

TEST_F(SupplyInletStep, TheOpenComboTakesItsColumnsWidthAndListWidth)
{
    EnterSupplyInletStep(f);
    ChooseInCombo(f.ComboBox5, "シリーズ1");
    TBitmapCanvas measure(1, 1);
    measure.SetFont(f.Font());
    // The list is as wide as its widest item in the form's font, plus 6 pixels.
    const int list = std::max(measure.TextWidth("給気口A"), measure.TextWidth("給気口S")) + 6;
    Inlets()->SetColWidths(4, 20);   // narrower than the list
    TGridCombo* combo = OpenTableCombo(Inlets(), 4, 1);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(f.FCellComboWidth, 20);
    EXPECT_EQ(f.FCellComboDroppedWidth, list);
    EXPECT_EQ(combo->Width(), Inlets()->CellRect(4, 1).Width() - 1);
    // Windows reports at least the combo's own width as the dropped width, so the next check
    // proves something only while the list is wider.
    ASSERT_GT(list, combo->Width());
    EXPECT_EQ(combo->Perform(CB_GETDROPPEDWIDTH), list);
    Inlets()->HideInplaceEdit();
}

TEST_F(SupplyInletStep, NextClearsTheLaterTablesAndAsksForDucts)
{
    DesignSmallHouse();
    // Fills header and data cells alike, so that the checks below show from which row each table
    // is cleared.
    for (TRezUzevirOraz* t : {f.RezUzevirOraz5, f.RezUzevirOraz8, f.RezUzevirOraz12})
        for (int c = 0; c < t->GetColCountEx(); ++c)
            for (int r = 0; r < t->GetRowCountEx(); ++r)
                t->SetCellEx(c, r, "m");
    job.Boxes.Answer(DuctQuestion, IDNO);
    f.Button4Click(f.Button4);
    // Row 1 of this table survives because it is a second header row; its data starts at row 2.
    // The other two tables are cleared from row 1.
    EXPECT_EQ(f.RezUzevirOraz5->GetCellEx(0, 1), "m");
    EXPECT_EQ(f.RezUzevirOraz5->GetCellEx(0, 2), "");
    EXPECT_EQ(f.RezUzevirOraz8->GetCellEx(0, 1), "");
    EXPECT_EQ(f.RezUzevirOraz12->GetCellEx(0, 1), "");
    EXPECT_EQ(Cell(4, 1), "給気口A");
    EXPECT_EQ(f.FStepHistory.Strings(f.FStepHistory.Count() - 1), "排気ファン設計");
    EXPECT_EQ(f.FCurrentStep, 5);
    EXPECT_FALSE(f.TabSheet4->TabVisible());
    ASSERT_EQ(job.Boxes.Boxes.size(), 1u);
    EXPECT_EQ(job.Boxes.Boxes[0].Text, DuctQuestion);
}

TEST_F(SupplyInletStep, RedesignQuestionOnALaterStep)
{
    DesignSmallHouse();
    job.Boxes.Answer(DuctQuestion, IDYES);
    // Moves on to the duct step, so the return by GoToStep finds the inlet step already finished
    // and changes to it must ask first.
    f.Button4Click(f.Button4);
    f.GoToStep("給気口設計");
    // Marked only now, since "次へ" has just cleared these tables.
    f.RezUzevirOraz8->SetCellEx(0, 1, "m");
    f.RezUzevirOraz5->SetCellEx(0, 2, "m");

    job.Boxes.Answer(Redesign, IDNO);
    TEditResult r = EditCell(Inlets(), 3, 1, "フードB");
    // Answering No rejects the edit and puts the old hood back in the editor.
    EXPECT_FALSE(r.Valid);
    EXPECT_EQ(r.Text, "フードA");
    EXPECT_EQ(job.Boxes.Boxes.back().Text, Redesign);
    EXPECT_EQ(job.Boxes.Boxes.back().Style, UINT(MB_YESNO | MB_ICONQUESTION));
    ChooseInCombo(f.ComboBox5, "シリーズ2");
    // The series combo is guarded too: it returns to シリーズ1 at index 0, and the later tables keep
    // their marks.
    EXPECT_EQ(f.ComboBox5->ItemIndex(), 0);
    EXPECT_EQ(f.RezUzevirOraz8->GetCellEx(0, 1), "m");

    job.Boxes.Answer(Redesign, IDYES);
    r = EditCell(Inlets(), 3, 1, "フードB");
    EXPECT_TRUE(r.Valid);
    EXPECT_EQ(f.FCurrentStep, 3);
    // The history is cut back to end at this step, its third entry.
    EXPECT_EQ(f.FStepHistory.Count(), 3);
    EXPECT_EQ(f.RezUzevirOraz8->GetCellEx(0, 1), "");
    EXPECT_EQ(f.RezUzevirOraz5->GetCellEx(0, 2), "");
}

}  // namespace supply_inlet_step_test
