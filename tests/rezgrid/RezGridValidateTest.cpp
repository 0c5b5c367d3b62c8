// Validation of an edited value, the advance to the next cell, and the
// grid's own key presses.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "Forms.h"
#include "RezGrid.h"
#include "Rzgcheck.h"
#include "Windows.h"

namespace rez_grid_validate_test {

namespace {

// Opens the grid's validation state, key and timer entry points to the tests, so they can set and
// read flags such as FEditCached and FValidating directly. ControlEnter is replaced by a recorder
// that does not call the base, so entering a form control leaves a line in Entered and nothing
// else.
class TValidateGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    using TRezUzevirOraz::FEditCached;
    using TRezUzevirOraz::FSearchIdleTicks;
    using TRezUzevirOraz::FValidating;
    using TRezUzevirOraz::InitValidate;
    using TRezUzevirOraz::KeyPress;
    using TRezUzevirOraz::WMTimer;
    // Lines in the form "EDIT e1=x 2,3": type, ID, value, then real column and row, in the order
    // the controls were entered.
    std::vector<std::string> Entered;
    void ControlEnter(const std::string&, const std::string& CtrlType, const std::string& CtrlID,
                      const std::string& CtrlValue, const TRect& R, int ACol, int ARealCol, int ARow) override {
        const TRect Cell = CellRect(ACol, ARow);
        // The rectangle may reach 200 pixels past the cell's right edge, and its bottom is not
        // looked at. A rectangle that fails adds " outside" to the entry, so the plain comparison
        // of Entered in the test fails with it.
        const bool Inside = R.Left >= Cell.Left && R.Right <= Cell.Right + 200 && R.Top >= Cell.Top;
        Entered.push_back(CtrlType + " " + CtrlID + "=" + CtrlValue + " " + std::to_string(ARealCol) + "," +
                          std::to_string(ARow) + (Inside ? "" : " outside"));
    }
};

// A checker with a visible effect: "abc" comes back as "ABC", which shows in the log at which
// point of the validation the correction was applied.
class TUpperCheck : public TRezUzevirOrazCheck {
public:
    using TRezUzevirOrazCheck::TRezUzevirOrazCheck;
    std::string Correct(int, int, const std::string& Value) override { return AnsiUpperCase(Value); }
};

// Column first, then row. The advance and can-edit events pass the row before the column, so their
// handlers have to swap the two when they call this.
std::string At(int C, int R) { return std::to_string(C) + "," + std::to_string(R); }

// A 5 x 8 table with one fixed column and row on a shown form; column 1..4
// editable text, Enter advances.
class Validate : public TShownTable<TValidateGrid, TNullWindowPeer> {
protected:
    // The base SetUp comes first because G and Form are used right after it. The OnCellValidate
    // handler is installed once and survives Reset; a test changes the behaviour through Handler
    // instead.
    void SetUp() override {
        TShownTable::SetUp();
        G->SetFixedCols(1);
        G->SetFixedRows(1);
        G->SetOptions(G->Options() << goEditing);
        Reset();
        G->OnCellValidate = [this](TObject*, int C, int R, std::string& V, bool& Valid) {
            // Logged before Handler runs, so the log holds the value as it was offered and not a
            // replacement made by the handler.
            Log.push_back("CellValidate " + At(C, R) + " " + V);
            if (Handler) Handler(V, Valid);
        };
        Form->Show();
        G->SetFocus();
    }
    // The table as it starts: 5 x 8, texts "v<col>,<row>", Enter advancing
    // left to right, no modified rows, no owner handlers but validation.
    void Reset() {
        // An editor left open by the case before is closed first; whatever closing it writes to
        // its cell is overwritten by the fill below.
        G->HideInplaceEdit();
        // The counts are set again because advance cases with insertion leave a row or a column
        // more, for example 9 rows instead of 8.
        G->SetColCount(5);
        G->SetRowCount(8);
        G->SetFixedFooters(0);
        // Starts at 1 to leave the fixed row and column alone. Every filled cell gets a text of
        // its own, so a value read from the wrong cell cannot pass for the right one.
        for (int r = 1; r < G->RowCount(); ++r)
            for (int c = 1; c < G->ColCount(); ++c) G->SetCells(c, r, "v" + At(c, r));
        G->Navigation()->SetAdvanceOnEnter(true);
        G->Navigation()->SetAdvanceInsert(false);
        G->Navigation()->SetAdvanceDirection(adLeftRight);
        // Cleared after the fill, so that what the tests find modified comes from their own edits.
        G->ClearModifiedRows();
        G->SetCellsModified(false);
        G->OnCanAddRow = nullptr;
        G->OnCanEditCell = nullptr;
        G->OnAutoAdvance = nullptr;
        G->OnAutoAddRow = nullptr;
        G->OnAutoInsertCol = nullptr;
        Handler = nullptr;
        // Focus moves once the owner handlers are gone, so those of an earlier case cannot
        // interfere. The log is emptied last to drop whatever these steps raised.
        G->FocusCell(1, 1);
        Log.clear();
    }
    // The editor open on (C, R) with Text typed into it (written to the cell).
    void Edit(int C, int R, const std::string& Text) {
        // A failed ASSERT here returns from Edit alone and the calling test runs on. FEditCached
        // has to be true at this point, since it marks an edit still waiting for validation; the
        // tests see it drop to false once ValidateCell has dealt with the value.
        G->FocusCell(C, R);
        G->ShowInplaceEdit();
        ASSERT_NE(G->InplaceEditor(), nullptr);
        ASSERT_TRUE(G->FEditCached);
        // From here on the cell already holds Text, while validation still compares with the text
        // from before the edit. After Edit(2, 3, "new") a refusal therefore has to bring "v2,3"
        // back.
        G->InplaceEditor()->SetText(Text);
        Log.clear();
    }

    // What the owner does in OnCellValidate. Empty means the value and Valid stay as the grid
    // passed them, which accepts the value.
    std::function<void(std::string&, bool&)> Handler;
    std::vector<std::string> Log;
};

}  // namespace

// ---- Validation ------------------------------------------------------------------------------

TEST_F(Validate, UnchangedTextRaisesNoValidationUnlessAlways) {
    // There is no Reset between the passes: the text stays "v2,3", and Edit reopens the editor,
    // which sets FEditCached again after the first pass used it up.
    for (bool Always : {false, true}) {
        G->SetValidateAlways(Always);
        Edit(2, 3, "v2,3");
        EXPECT_TRUE(G->ValidateCell(G->GetCurrentCell()));
        EXPECT_EQ(Log.size(), Always ? 1u : 0u) << Always;
        EXPECT_FALSE(G->CellsModified());
        EXPECT_FALSE(G->FEditCached);
    }
}

// Modified follows what is stored and not the answer: "refused with a replacement" returns false,
// yet the cell changes from "v2,3" to "fixed" and row 3 counts as modified. A plain refusal
// restores the old text and marks nothing.
TEST_F(Validate, RefusalsAndReplacements) {
    struct Case {
        const char* Name;
        std::function<void(std::string&, bool&)> Handler;
        bool Answer;
        std::string Stored;   // the cell and the reopened editor
        bool Modified;
    };
    const std::vector<Case> Cases{
        {"accepted", [](std::string&, bool&) {}, true, "new", true},
        {"refused", [](std::string&, bool& Valid) { Valid = false; }, false, "v2,3", false},
        {"refused with a replacement",
         [](std::string& V, bool& Valid) {
             // V is a reference, so the replacement reaches the grid even though the same call
             // refuses the value.
             V = "fixed";
             Valid = false;
         },
         false, "fixed", true},
        {"accepted with a replacement", [](std::string& V, bool&) { V = "other"; }, true, "other", true},
    };
    for (const Case& C : Cases) {
        Reset();
        // Set after Reset, which empties Handler.
        Handler = C.Handler;
        Edit(2, 3, "new");
        EXPECT_EQ(G->ValidateCell("new"), C.Answer) << C.Name;
        EXPECT_EQ(G->Cells(2, 3), C.Stored) << C.Name;
        EXPECT_EQ(G->GetRowModified(3), C.Modified) << C.Name;
        EXPECT_EQ(G->CellsModified(), C.Modified) << C.Name;
        // Neither the running-validation flag nor the advance setting may stay changed after the
        // call, whichever way it ended.
        EXPECT_FALSE(G->FValidating) << C.Name;
        EXPECT_TRUE(G->Navigation()->AdvanceOnEnter()) << C.Name;
        if (!C.Answer) {
            // Back on the cell with the editor open, ready to validate again.
            EXPECT_EQ(At(G->Col(), G->Row()), "2,3") << C.Name;
            ASSERT_TRUE(G->InplaceEditor()->Visible()) << C.Name;
            EXPECT_EQ(G->InplaceEditor()->Text(), C.Stored) << C.Name;
            EXPECT_TRUE(G->FEditCached) << C.Name;
        }
    }
}

// ValidateCell is not called here: moving the focus away is what raises the validation. A refusal
// cancels the move to 3,5, restores the text and keeps the editor open.
TEST_F(Validate, LeavingARefusedCellKeepsTheCurrentCell) {
    Handler = [](std::string& V, bool& Valid) { Valid = V != "bad"; };
    Edit(2, 3, "bad");
    G->FocusCell(3, 5);
    EXPECT_EQ(At(G->Col(), G->Row()), "2,3");
    EXPECT_EQ(G->Cells(2, 3), "v2,3");
    EXPECT_TRUE(G->InplaceEditor()->Visible());
    // The next try validates again and may leave.
    G->InplaceEditor()->SetText("good");
    // Drops the refused try, so the comparison below shows that leaving with "good" validates
    // exactly once.
    Log.clear();
    G->FocusCell(3, 5);
    EXPECT_EQ(At(G->Col(), G->Row()), "3,5");
    EXPECT_EQ(G->Cells(2, 3), "good");
    EXPECT_EQ(Log, (std::vector<std::string>{"CellValidate 2,3 good"}));
}

// The handler re-enters the grid in the middle of a validation, as an owner would by sending
// Enter. The identical call moves from 2,3 to 3,3 once the validation is over, so it is the
// running validation that holds the first one back.
TEST_F(Validate, AHandlerThatSendsEnterDoesNotMoveTheCell) {
    Handler = [this](std::string&, bool&) {
        G->AdvanceEdit(G->Col(), G->Row(), false, true, true, false, false);
    };
    Edit(2, 3, "new");
    EXPECT_TRUE(G->ValidateCell("new"));
    EXPECT_EQ(At(G->Col(), G->Row()), "2,3");
    // After the validation Enter advances again.
    G->AdvanceEdit(G->Col(), G->Row(), false, true, true, false, false);
    EXPECT_EQ(At(G->Col(), G->Row()), "3,3");
}

TEST_F(Validate, AThrowingHandlerLeavesValidationAndAdvanceWorking) {
    Handler = [](std::string&, bool&) { throw std::runtime_error("owner"); };
    Edit(2, 3, "new");
    // The exception has to reach the caller, and the validation state has to be restored on the
    // way out. The second half then proves it with a real validation and a real advance.
    EXPECT_THROW(G->ValidateCell("new"), std::runtime_error);
    EXPECT_FALSE(G->FValidating);
    EXPECT_TRUE(G->Navigation()->AdvanceOnEnter());

    // Emptied before Edit, because moving to another cell can itself raise a validation and would
    // run into the throwing handler again.
    Handler = nullptr;
    Edit(2, 4, "fine");
    EXPECT_TRUE(G->ValidateCell("fine"));
    EXPECT_EQ(Log, (std::vector<std::string>{"CellValidate 2,4 fine"}));
    G->AdvanceEdit(G->Col(), G->Row(), false, true, true, false, false);
    EXPECT_EQ(At(G->Col(), G->Row()), "3,4");
}

// Pins the order of the steps. The log shows "ABC", so the checker runs before the owner's
// handler; OnCellsChanged reads "ABC" from the cell, so the value is stored before the event. The
// undo item goes from "v2,3" to "ABC" and skips the typed "abc" that the cell held in between.
TEST_F(Validate, AcceptedValuePassesTheCheckerAndIsStoredBeforeTheChangeIsTold) {
    TUpperCheck Check(nullptr);
    Check.SetAutoCorrect(true);
    G->SetCellChecker(&Check);
    TRizUrizEduvUzur Undo(nullptr);
    G->SetUndoRedo(&Undo);
    Undo.SetGrid(G);
    std::vector<std::string> Changes;
    G->OnCellsChanged = [&](TObject*, const TRect& R) {
        // The cell is read inside the event, so the entry records what was stored at that moment
        // and not at the end of the test.
        Changes.push_back(At(R.Left, R.Top) + " " + At(R.Right, R.Bottom) + " " + G->Cells(2, 3));
    };
    Edit(2, 3, "abc");
    EXPECT_TRUE(G->ValidateCell("abc"));
    EXPECT_EQ(Log, (std::vector<std::string>{"CellValidate 2,3 ABC"}));
    EXPECT_EQ(G->Cells(2, 3), "ABC");
    EXPECT_EQ(Changes, (std::vector<std::string>{"2,3 2,3 ABC"}));
    ASSERT_EQ(Undo.Items().Count(), 1);
    EXPECT_EQ(Undo.Items().Items(0)->OrigValue(), "v2,3");
    EXPECT_EQ(Undo.Items().Items(0)->Value(), "ABC");
    // Check and Undo are locals and G outlives them, so both are detached before they go out of
    // scope.
    G->SetCellChecker(nullptr);
    G->SetUndoRedo(nullptr);
}

TEST_F(Validate, ANestedValidationDoesNothing) {
    std::vector<bool> Nested;
    Handler = [&](std::string&, bool&) {
        // Armed by hand, so that the inner call cannot return early just because no edit is
        // pending. It still answers true, raises no second event and leaves "inner" unstored.
        G->FEditCached = true;
        Nested.push_back(G->ValidateCell("inner"));
    };
    Edit(2, 3, "outer");
    EXPECT_TRUE(G->ValidateCell("outer"));
    EXPECT_EQ(Nested, (std::vector<bool>{true}));
    EXPECT_EQ(Log.size(), 1u);
    EXPECT_EQ(G->Cells(2, 3), "outer");
}

// The refusal returns to the last accepted text, 新しい, and neither to the first one, 古い, nor to 途中,
// which is in the cell by then. As 途中 raises the event although the cell already holds it, the
// comparison is with the remembered text and not with the cell.
TEST_F(Validate, WideValuesAreValidatedOnTheirOwnRoad) {
    std::vector<std::u16string> Seen;
    bool Accept = true;
    G->OnCellValidateWide = [&](TObject*, int, int, std::u16string& V, bool& Valid) {
        Seen.push_back(V);
        Valid = Accept;
    };
    G->SetWideCells(2, 3, u"古い");
    G->FocusCell(2, 3);
    // No editor is opened here, so the pending-edit flag is set by hand before each call.
    auto Offer = [this](const std::u16string& V) {
        G->FEditCached = true;
        return G->ValidateCellWide(V);
    };
    EXPECT_TRUE(Offer(u"古い"));   // unchanged: no event
    EXPECT_TRUE(Seen.empty());
    EXPECT_TRUE(Offer(u"新しい"));
    EXPECT_EQ(G->GetWideCells(2, 3), u"新しい");
    Accept = false;
    G->SetWideCells(2, 3, u"途中");   // what the editor wrote meanwhile
    EXPECT_FALSE(Offer(u"途中"));
    EXPECT_EQ(G->GetWideCells(2, 3), u"新しい");
    EXPECT_EQ(Seen, (std::vector<std::u16string>{u"新しい", u"途中"}));
    EXPECT_FALSE(G->FValidating);
}

// ---- Advance ---------------------------------------------------------------------------------

TEST_F(Validate, AdvanceTargets) {
    // Positions and targets are column,row. The editable area runs from 1,1 to 4,7, as column 0
    // and row 0 are fixed.
    struct Case {
        const char* Name;
        TAdvanceDirection Direction;
        bool Forward;
        bool Insert;
        std::vector<int> ReadOnlyCols;   // read-only in every row
        int FromCol, FromRow;
        std::string Target;
        int RowCount, ColCount;   // after the advance
        std::vector<std::string> Events;
    };
    // With columns 3 and 4 read-only, an advance from 2,3 passes both, wraps to 1,4 and reports a
    // single AutoAdvance for the whole way. With insertion, 4,7 appends row 8, so RowCount becomes
    // 9 and the target is 1,8; AutoAddRow comes before AutoAdvance. Going down, the same cell
    // appends column 5 instead and the target is 5,1.
    const std::vector<Case> Cases{
        {"next column", adLeftRight, true, false, {}, 2, 3, "3,3", 8, 5, {"AutoAdvance 2,3 -> 3,3"}},
        {"row end wraps to the next row", adLeftRight, true, false, {}, 4, 3, "1,4", 8, 5,
         {"AutoAdvance 4,3 -> 1,4"}},
        {"read-only cells skipped", adLeftRight, true, false, {3, 4}, 2, 3, "1,4", 8, 5,
         {"AutoAdvance 2,3 -> 1,4"}},
        {"last cell wraps to the first", adLeftRight, true, false, {}, 4, 7, "1,1", 8, 5,
         {"AutoAdvance 4,7 -> 1,1"}},
        {"last cell appends a row", adLeftRight, true, true, {}, 4, 7, "1,8", 9, 5,
         {"AutoAddRow 8", "AutoAdvance 4,7 -> 1,8"}},
        {"down the column", adTopBottom, true, false, {}, 2, 3, "2,4", 8, 5, {"AutoAdvance 2,3 -> 2,4"}},
        {"column end goes to the next column's top", adTopBottom, true, false, {}, 2, 7, "3,1", 8, 5,
         {"AutoAdvance 2,7 -> 3,1"}},
        {"last column appends a column", adTopBottom, true, true, {}, 4, 7, "5,1", 8, 6,
         {"AutoInsertCol 5", "AutoAdvance 4,7 -> 5,1"}},
        {"back a column", adLeftRight, false, false, {}, 3, 3, "2,3", 8, 5, {"AutoAdvance 3,3 -> 2,3"}},
        {"back over read-only cells to the row above", adLeftRight, false, false, {1, 2}, 3, 3, "4,2", 8, 5,
         {"AutoAdvance 3,3 -> 4,2"}},
        {"back from the first cell to the last", adLeftRight, false, false, {}, 1, 1, "4,7", 8, 5,
         {"AutoAdvance 1,1 -> 4,7"}},
        {"up the column", adTopBottom, false, false, {}, 3, 3, "3,2", 8, 5, {"AutoAdvance 3,3 -> 3,2"}},
        {"up from the top to the column before", adTopBottom, false, false, {}, 3, 1, "2,7", 8, 5,
         {"AutoAdvance 3,1 -> 2,7"}},
    };
    for (const Case& C : Cases) {
        Reset();
        G->Navigation()->SetAdvanceDirection(C.Direction);
        G->Navigation()->SetAdvanceInsert(C.Insert);
        G->OnCanAddRow = [](TObject*, bool& CanAdd) { CanAdd = true; };
        G->OnCanEditCell = [&](TObject*, int, int ACol, bool& CanEdit) {
            // Joined with the incoming value, so a cell the grid already holds for not editable
            // stays that way.
            for (int RO : C.ReadOnlyCols) CanEdit = CanEdit && ACol != RO;
        };
        G->OnAutoAdvance = [&](TObject*, int OldRow, int OldCol, int& NewRow, int& NewCol, bool&) {
            Log.push_back("AutoAdvance " + At(OldCol, OldRow) + " -> " + At(NewCol, NewRow));
        };
        G->OnAutoAddRow = [&](TObject*, int ARow) { Log.push_back("AutoAddRow " + std::to_string(ARow)); };
        G->OnAutoInsertCol = [&](TObject*, int ACol) { Log.push_back("AutoInsertCol " + std::to_string(ACol)); };
        G->FocusCell(C.FromCol, C.FromRow);
        // Whatever placing the start cell logged is dropped, since Events is compared as a whole
        // and an extra entry would fail the case.
        Log.clear();
        G->AdvanceEdit(C.FromCol, C.FromRow, false, true, C.Forward, false, false);
        EXPECT_EQ(At(G->Col(), G->Row()), C.Target) << C.Name;
        EXPECT_EQ(G->RowCount(), C.RowCount) << C.Name;
        EXPECT_EQ(G->ColCount(), C.ColCount) << C.Name;
        EXPECT_EQ(Log, C.Events) << C.Name;
    }
}

// With one footer the 8 rows end in footer row 7, and 6 is the last normal row. Appending from 4,6
// gives 9 rows: the new row is 7, the number the event reports, and the footer moves to 8.
TEST_F(Validate, AppendedRowIsCountedWithoutFootersAndARowWithoutEditableCellStops) {
    G->SetFixedFooters(1);
    G->Navigation()->SetAdvanceInsert(true);
    std::vector<int> Added;
    G->OnAutoAddRow = [&](TObject*, int ARow) { Added.push_back(ARow); };
    G->FocusCell(4, 6);
    G->AdvanceEdit(4, 6, false, true, true, false, false);
    EXPECT_EQ(G->RowCount(), 9);
    EXPECT_EQ(Added, (std::vector<int>{7}));
    EXPECT_EQ(At(G->Col(), G->Row()), "1,7");

    // Rows appended from now on have no editable cell: the cell stays.
    G->OnCanEditCell = [](TObject*, int ARow, int, bool& CanEdit) { CanEdit = ARow < 8; };
    // The second append makes row 8, which the handler declares read-only. The row is still added,
    // giving 10 rows, but the current cell stays at 4,7.
    G->FocusCell(4, 7);
    G->AdvanceEdit(4, 7, false, true, true, false, false);
    EXPECT_EQ(G->RowCount(), 10);
    EXPECT_EQ(At(G->Col(), G->Row()), "4,7");
}

TEST_F(Validate, RefusedAdvanceAndAllReadOnlyTables) {
    // The owner refuses or redirects the move.
    G->OnAutoAdvance = [](TObject*, int, int, int& NewRow, int& NewCol, bool& Allow) {
        // NewRow and NewCol arrive holding the proposed target and can be rewritten. From 2,3 the
        // proposal 3,3 is refused; from 3,3 the proposal 4,3 becomes 4,6.
        if (NewCol == 3) Allow = false;
        if (NewCol == 4) NewRow = 6;
    };
    G->FocusCell(2, 3);
    G->AdvanceEdit(2, 3, false, true, true, false, false);
    EXPECT_EQ(At(G->Col(), G->Row()), "2,3");
    G->FocusCell(3, 3);
    G->AdvanceEdit(3, 3, false, true, true, false, false);
    EXPECT_EQ(At(G->Col(), G->Row()), "4,6");
    G->OnAutoAdvance = nullptr;

    // Nothing editable: one pass, then the advance gives up where it began;
    // an append at the end adds one row or column, never more.
    G->OnCanEditCell = [](TObject*, int, int, bool& CanEdit) { CanEdit = false; };
    for (TAdvanceDirection D : {adLeftRight, adTopBottom}) {
        for (bool Insert : {false, true}) {
            G->Navigation()->SetAdvanceDirection(D);
            G->Navigation()->SetAdvanceInsert(Insert);
            const std::string Name = std::string(D == adLeftRight ? "across" : "down") + (Insert ? ", insert" : "");
            // Measured anew in every pass, because there is no Reset and the insert passes leave
            // the table larger.
            const int Cols = G->ColCount(), Rows = G->RowCount();
            G->FocusCell(2, 3);
            G->AdvanceEdit(2, 3, false, true, true, false, false);
            EXPECT_EQ(At(G->Col(), G->Row()), "2,3") << Name;
            // Rows and columns are added together, since moving across appends a row and moving
            // down appends a column. One sum covers both directions and shows growth by more than
            // one.
            const int Grown = (G->RowCount() - Rows) + (G->ColCount() - Cols);
            EXPECT_EQ(Grown, Insert ? 1 : 0) << Name;
        }
    }
}

TEST_F(Validate, AdvanceNeedsAdvanceOnEnterOrAlways) {
    G->Navigation()->SetAdvanceOnEnter(false);
    G->FocusCell(2, 3);
    G->AdvanceEdit(2, 3, false, true, true, false, false);
    EXPECT_EQ(At(G->Col(), G->Row()), "2,3");
    // The third argument forces the advance although AdvanceOnEnter is off; the call before
    // differs in nothing else.
    G->AdvanceEdit(2, 3, true, true, true, false, false);
    EXPECT_EQ(At(G->Col(), G->Row()), "3,3");
}

TEST_F(Validate, AdvanceOntoACheckBoxCellClicksIt) {
    G->AddCheckBox(3, 3, false, false);
    std::vector<std::string> Mouse;
    G->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
        Mouse.push_back("down " + std::to_string(X) + "," + std::to_string(Y));
    };
    G->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
        Mouse.push_back("up " + std::to_string(X) + "," + std::to_string(Y));
    };
    G->FocusCell(2, 3);
    // The last argument asks for the click on arrival; the other advance tests pass false. Button
    // down and up must both come, in this order, at a point 2 pixels inside the cell's top left
    // corner.
    G->AdvanceEdit(2, 3, false, true, true, false, true);
    EXPECT_EQ(At(G->Col(), G->Row()), "3,3");
    const TRect R = G->CellRect(3, 3);
    const std::string P = std::to_string(R.Left + 2) + "," + std::to_string(R.Top + 2);
    EXPECT_EQ(Mouse, (std::vector<std::string>{"down " + P, "up " + P}));

    // From a check box cell onto the next one: no click.
    G->AddCheckBox(4, 3, false, false);
    Mouse.clear();
    // The click is asked for here too, but the start cell 3,3 is itself a check box, which
    // suppresses it.
    G->AdvanceEdit(3, 3, false, true, true, false, true);
    EXPECT_EQ(At(G->Col(), G->Row()), "4,3");
    EXPECT_TRUE(Mouse.empty());
}

TEST_F(Validate, AdvanceIntoTheNextFormControlOfAMarkupCell) {
    G->SetColWidths(2, 300);
    G->SetCells(2, 3,
                "a <CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"x\" WIDTH=\"40\"> "
                "<CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"TRUE\"> "
                "<CONTROL TYPE=\"COMBO\" ID=\"k1\" VALUE=\"y\" WIDTH=\"60\">");
    // The third argument is the ID of the control being left, and an empty one starts at the first
    // control. From e1 the search passes c1 and enters k1.
    G->AdvanceHTMLEdit(2, 3, "");
    G->AdvanceHTMLEdit(2, 3, "e1");   // the check box takes no typing: skipped
    EXPECT_EQ(G->Entered, (std::vector<std::string>{"EDIT e1=x 2,3", "COMBO k1=y 2,3"}));
    G->AdvanceHTMLEdit(2, 3, "k1");   // after the last: back to the grid
    EXPECT_EQ(G->Entered.size(), 2u);
    EXPECT_TRUE(G->Focused());
}

// ---- Keys ------------------------------------------------------------------------------------

TEST_F(Validate, EscapePutsBackTheTextTheEditorOpenedOn) {
    // The typed text is already in the cell when Escape arrives, so the key has to restore the
    // earlier text and not merely drop the editor's.
    Edit(2, 3, "typed");
    EXPECT_EQ(G->Cells(2, 3), "typed");
    wchar_t Key = 27;
    G->KeyPress(Key);
    EXPECT_EQ(G->Cells(2, 3), "v2,3");
}

TEST_F(Validate, IncrementalLookup) {
    const char* Names[] = {"apple", "apricot", "banana", "blueberry", "cherry", "date", "fig"};
    // Seven names in ascending order fill rows 1 to 7.
    for (int r = 1; r < G->RowCount(); ++r) G->SetCells(1, r, Names[r - 1]);
    // Editing is switched off so that letters go to the lookup and do not open an editor.
    G->SetOptions(G->Options() >> goEditing);
    G->Navigation()->SetAutoGotoWhenSorted(true);
    G->Navigation()->SetAutoGotoIncremental(true);
    // Returns the row reached and the search text collected so far, for example "2 apr".
    auto Type = [this](wchar_t K) {
        G->KeyPress(K);
        return std::to_string(G->Row()) + " " + G->SearchText();
    };
    EXPECT_EQ(Type(L'a'), "1 a");
    EXPECT_EQ(Type(L'p'), "1 ap");
    EXPECT_EQ(Type(L'r'), "2 apr");
    // Shortening "apr" to "ap" goes back from row 2 to row 1, so the search does not simply carry
    // on from the current row.
    EXPECT_EQ(Type(8), "1 ap");   // Backspace takes the last character back
    EXPECT_EQ(Type(L'x'), "1 ");   // no row: the text is dropped
    EXPECT_EQ(Type(L'b'), "3 b");
    // Case does not matter for the match, "bL" finds blueberry, but the text keeps the letters as
    // typed.
    EXPECT_EQ(Type(L'L'), "4 bL");

    // A key restarts the idle count; four idle ticks forget the text.
    G->FSearchIdleTicks = 3;
    EXPECT_EQ(Type(L'u'), "4 bLu");
    EXPECT_EQ(G->FSearchIdleTicks, 0);
    TWMTimer Tick;
    // Counting starts at 0 after the key, so three ticks leave "bLu" in place and the next one
    // clears it.
    for (int i = 0; i < 3; ++i) G->WMTimer(Tick);
    EXPECT_EQ(G->SearchText(), "bLu");
    G->WMTimer(Tick);
    EXPECT_EQ(G->SearchText(), "");

    // Without the incremental option each key is a lookup of its own.
    G->Navigation()->SetAutoGotoIncremental(false);
    EXPECT_EQ(Type(L'c'), "5 c");
    // The text is "f" and not "cf", so the second key replaced the first instead of extending it.
    EXPECT_EQ(Type(L'f'), "7 f");
}

TEST_F(Validate, EnterOnAReadOnlyCellWithoutAdvanceIsSwallowed) {
    G->Navigation()->SetAdvanceOnEnter(false);
    G->OnCanEditCell = [](TObject*, int, int, bool& CanEdit) { CanEdit = false; };
    std::vector<wchar_t> Seen;
    G->OnKeyPress = [&](TObject*, wchar_t& K) { Seen.push_back(K); };
    G->FocusCell(2, 3);
    wchar_t Key = 13;
    G->KeyPress(Key);
    // The key is zeroed after OnKeyPress has run: the owner still saw 13, while the caller gets 0
    // back and has nothing left to handle.
    EXPECT_EQ(Key, 0);
    EXPECT_EQ(Seen, (std::vector<wchar_t>{13}));
}

}  // namespace rez_grid_validate_test
