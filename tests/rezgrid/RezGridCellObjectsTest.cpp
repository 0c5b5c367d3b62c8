// Cell decorations: check boxes with their data texts, states and toggling,
// radio groups, comments, buttons, progress bars, pictures and the graphic
// record itself.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RezGrid.h"
#include "TableTestUtil.h"

namespace rez_grid_cell_objects_test {

// ---- Check boxes -----------------------------------------------------------------------------

TEST(RezGridCheckBox, DataCheckBoxWritesAndReadsTheCheckTexts) {
    auto G = NewTable();
    // The last argument makes this a data box, whose state lives in the cell text: the third
    // argument true writes "Y" here, and false writes "N" at (2, 2) below.
    G->AddCheckBox(1, 2, true, true);
    EXPECT_EQ(G->Cells(1, 2), "Y");
    EXPECT_EQ(G->GetCellType(1, 2), ctDataCheckBox);
    bool State = false;
    ASSERT_TRUE(G->GetCheckBoxState(1, 2, State));
    EXPECT_TRUE(State);
    // Changing the text alone is enough to change the state, because a data box is read by
    // comparing its cell text with the check texts.
    G->SetCells(1, 2, "N");
    ASSERT_TRUE(G->GetCheckBoxState(1, 2, State));
    EXPECT_FALSE(State);
    // Only the exact true text counts.
    G->SetCells(1, 2, "y");
    EXPECT_FALSE(G->IsChecked(1, 2));
    G->AddCheckBox(2, 2, false, true);
    EXPECT_EQ(G->Cells(2, 2), "N");
}

TEST(RezGridCheckBox, PlainCheckBoxKeepsItsStateInTheGraphic) {
    auto G = NewTable();
    // The text is set before the box is added, so a plain box that wrote a check text would show
    // up as a lost "text".
    G->SetCells(1, 1, "text");
    G->AddCheckBox(1, 1, true, false);
    EXPECT_EQ(G->Cells(1, 1), "text");
    EXPECT_EQ(G->GetCellType(1, 1), ctCheckBox);
    EXPECT_TRUE(G->IsChecked(1, 1));
    EXPECT_TRUE(G->SetCheckBoxState(1, 1, false));
    EXPECT_FALSE(G->IsChecked(1, 1));
    EXPECT_EQ(G->Cells(1, 1), "text");
    // An empty cell stays empty although the graphic needs a record.
    G->AddCheckBox(2, 1, false, false);
    EXPECT_EQ(G->GetGridCell(2, 1), "");
}

TEST(RezGridCheckBox, GraphicFollowsTheTableVerticalAlignment) {
    struct Case {
        TVAlignment Table;
        TCellVAlign Want;
    };
    const Case cases[] = {{vtaTop, vaTop}, {vtaCenter, vaCenter}, {vtaBottom, vaBottom}};
    for (const Case& c : cases) {
        // Each case gets a new table, and the alignment is set before AddCheckBox, because the new
        // graphic takes its vertical position from the table at that moment.
        auto G = NewTable();
        G->SetVAlignment(c.Table);
        G->AddCheckBox(1, 1, false, true);
        const TCellGraphic* Gr = G->GetCellGraphic(1, 1);
        ASSERT_NE(Gr, nullptr);
        EXPECT_EQ(Gr->CellVAlign, c.Want);
        EXPECT_EQ(Gr->CellHAlign, haBeforeText);
        EXPECT_TRUE(Gr->CellTransparent);
    }
}

TEST(RezGridCheckBox, OutsideTheTableIsAnInvalidCell) {
    auto G = NewTable(5, 5);
    // Hiding a row makes the display count and the real count differ, so the cases below show
    // which one bounds the row: row 5 is refused against five real rows.
    G->HideRow(2);   // 4 display rows, 5 real rows
    struct Case {
        int Col, Row;
    };
    // One index is wrong in each pair: row equal to the count, column equal to the count, negative
    // column, negative row.
    const Case cases[] = {{1, 5}, {5, 1}, {-1, 1}, {1, -1}};
    for (const Case& c : cases) {
        try {
            G->AddCheckBox(c.Col, c.Row, true, true);
            ADD_FAILURE() << c.Col << "," << c.Row << " accepted";
        } catch (const EZozUruvIrado&) {
            // This handler comes first because handlers are tried in order; after the one for
            // Exception, a type derived from it would be caught there and the test could not tell
            // the two apart.
            ADD_FAILURE() << "not a general exception";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), "Invalid cell");
        }
    }
    // Nothing reached the store's parked rows beyond the count.
    EXPECT_EQ(G->GetGraphicObjectEx(1, 5), nullptr);
    EXPECT_EQ(G->GetGraphicObjectEx(1, 4), nullptr);
}

TEST(RezGridCheckBox, RealRowsOnceRowsAreHidden) {
    auto G = NewTable(3, 6);
    G->HideRow(2);
    // Real row 4 is display row 3; the last real row 5 is accepted.
    G->AddCheckBox(1, 4, true, true);
    // Six real rows with one hidden leave display rows 0 to 3, so real row 5 lies past the display
    // count and is still a valid target for AddCheckBox.
    G->AddCheckBox(1, 5, false, true);
    // GetCellsEx takes the real row and Cells the display row. Real row 4 less the one hidden row
    // above it is display row 3, so both lines read the same cell.
    EXPECT_EQ(G->GetCellsEx(1, 4), "Y");
    EXPECT_EQ(G->Cells(1, 3), "Y");
    EXPECT_EQ(G->GetCellType(1, 3), ctDataCheckBox);
    // A hidden real row gets its check box in the hidden row's record.
    G->AddCheckBox(1, 2, false, false);
    // State starts as the opposite of what is expected; a call that returned true without filling
    // it in would fail on the next check.
    bool State = true;
    ASSERT_TRUE(G->GetCheckBoxState(1, 2, State));
    EXPECT_FALSE(State);
    ASSERT_TRUE(G->SetCheckBoxState(1, 2, true));
    ASSERT_TRUE(G->SetCheckBoxState(1, 5, true));
    EXPECT_EQ(G->GetCellsEx(1, 5), "Y");
    // With no row hidden, display and real rows agree again, so the box added and checked at real
    // row 2 while it was hidden must now appear at display row 2.
    G->UnHideRow(2);
    EXPECT_EQ(G->GetCellType(1, 2), ctCheckBox);
    EXPECT_TRUE(G->IsChecked(1, 2));
    EXPECT_EQ(G->Cells(1, 5), "Y");
}

TEST(RezGridCheckBox, NoCheckBoxReportsFalseAndChangesNothing) {
    auto G = NewTable();
    G->SetCells(1, 1, "N");
    // The comment gives (2, 1) a graphic of another kind, so the test covers both a cell with no
    // graphic and a cell whose graphic is not a check box.
    G->AddComment(2, 1, "note");
    bool State = true;
    EXPECT_FALSE(G->SetCheckBoxState(1, 1, true));
    EXPECT_FALSE(G->SetCheckBoxState(2, 1, true));
    EXPECT_FALSE(G->GetCheckBoxState(1, 1, State));
    // A failed GetCheckBoxState leaves the caller's variable as it was, so callers have to look at
    // the return value before using State.
    EXPECT_TRUE(State);
    EXPECT_EQ(G->Cells(1, 1), "N");
    // The refused SetCheckBoxState must not leave an empty properties record behind in a cell that
    // had none.
    EXPECT_FALSE(G->HasCellProperties(1, 1));
    EXPECT_FALSE(G->ToggleCheck(1, 1, false));
    EXPECT_FALSE(G->ToggleCheck(2, 1, false));
}

// ---- Toggling ------------------------------------------------------------------------------------

namespace {

// An undo link that remembers what the table reports.
struct TRecordingUndo : TRizUrizEduvUzur {
    TRecordingUndo() : TRizUrizEduvUzur(nullptr) {}
    std::vector<std::string> Changes;
    // Stores one line per reported change as column, row, old text and new text, for example
    // "1,1:N>Y", so order and content can be compared in one step.
    void RegisterChange(int ACol, int ARow, const std::string& OldValue, const std::string& NewValue) override {
        Changes.push_back(std::to_string(ACol) + "," + std::to_string(ARow) + ":" + OldValue + ">" + NewValue);
    }
};

}  // namespace

TEST(RezGridCheckBox, ToggleFlipsAndReportsTheRealOldTextToUndo) {
    auto G = NewTable();
    TRecordingUndo Undo;
    G->SetUndoRedo(&Undo);
    // One box of each sort: (1, 1) keeps its state in the text and reports to undo, (2, 1) keeps
    // it in the graphic and does not.
    G->AddCheckBox(1, 1, false, true);
    G->AddCheckBox(2, 1, false, false);

    // The false argument means the program toggles, not the user, so no editing permission is
    // asked for here.
    ASSERT_TRUE(G->ToggleCheck(1, 1, false));
    EXPECT_EQ(G->Cells(1, 1), "Y");
    ASSERT_TRUE(G->ToggleCheckBox(1, 1));
    EXPECT_EQ(G->Cells(1, 1), "N");
    // A text that is neither check text becomes the true text; undo gets it back.
    G->SetCells(1, 1, "maybe");
    ASSERT_TRUE(G->ToggleCheck(1, 1, false));
    EXPECT_EQ(G->Cells(1, 1), "Y");
    // The list holds the three toggles and nothing else: setting "maybe" through SetCells did not
    // reach the recorder, while the toggle that replaced it reported "maybe" as the old text.
    EXPECT_EQ(Undo.Changes, (std::vector<std::string>{"1,1:N>Y", "1,1:Y>N", "1,1:maybe>Y"}));

    // A plain box flips its graphic; its text is not a state to undo.
    G->SetCells(2, 1, "label");
    ASSERT_TRUE(G->ToggleCheck(2, 1, false));
    EXPECT_TRUE(G->IsChecked(2, 1));
    ASSERT_TRUE(G->ToggleCheck(2, 1, false));
    EXPECT_FALSE(G->IsChecked(2, 1));
    EXPECT_EQ(G->Cells(2, 1), "label");
    EXPECT_EQ(Undo.Changes.size(), 3u);

    // The owner's check texts decide.
    G->OnGetCheckTrue = [](TObject*, int, int, std::string& V) { V = "○"; };
    G->OnGetCheckFalse = [](TObject*, int, int, std::string& V) { V = ""; };
    // The cell still holds "Y", which is neither of the owner's new texts, so this toggle goes to
    // the true text "○". The next one finds "○" and goes to the empty false text.
    ASSERT_TRUE(G->ToggleCheck(1, 1, false));
    EXPECT_EQ(G->Cells(1, 1), "○");
    EXPECT_TRUE(G->IsChecked(1, 1));
    ASSERT_TRUE(G->ToggleCheck(1, 1, false));
    EXPECT_EQ(G->Cells(1, 1), "");
    // Undo was declared after G and is destroyed before it, so the table has to let go of the
    // pointer while the recorder still exists.
    G->SetUndoRedo(nullptr);
}

TEST(RezGridCheckBox, ReadOnlyCellVetoesTheUserUnlessAlwaysActive) {
    // The first four fields are the situation and Toggled is the expected result, which serves for
    // both the return value and the cell text.
    struct Case {
        bool FromUser, ReadOnly, AlwaysActive, OwnerAllows;
        bool Toggled;
    };
    const Case cases[] = {
        {true, true, false, false, false},
        {true, true, true, false, true},    // CheckAlwaysActive skips the question
        {false, true, false, false, true},  // the program may always toggle
        {true, false, false, false, true},
        {true, true, false, true, true},    // the owner has the last word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.FromUser << c.ReadOnly << c.AlwaysActive << c.OwnerAllows);
        auto G = NewTable();
        TGridOptions O = G->Options();
        // Editing is switched on for the whole table so that a writable cell accepts the user's
        // toggle; the fourth case depends on it.
        O << goEditing;
        G->SetOptions(O);
        G->AddCheckBox(1, 1, false, true);
        G->SetReadOnly(1, 1, c.ReadOnly);
        G->ControlLook()->SetCheckAlwaysActive(c.AlwaysActive);
        int Asked = 0;
        G->OnCanEditCell = [&](TObject*, int, int, bool& CanEdit) {
            ++Asked;
            // The handler can raise the permission but does not lower it. When OwnerAllows is
            // false, the table's own answer, based on the read-only flag, stands.
            if (c.OwnerAllows) CanEdit = true;
        };
        EXPECT_EQ(G->ToggleCheck(1, 1, c.FromUser), c.Toggled);
        EXPECT_EQ(G->Cells(1, 1), c.Toggled ? "Y" : "N");
        // Counting the calls tells a skipped question from one that was answered yes. The user's
        // toggles without CheckAlwaysActive (cases one, four and five) ask once, the other two not
        // at all.
        EXPECT_EQ(Asked, c.FromUser && !c.AlwaysActive ? 1 : 0);
    }
}

TEST(RezGridCheckBox, ColumnOperationsCoverTheNormalRows) {
    auto G = NewTable(3, 5);
    // Five rows with row 0 fixed leave rows 1 to 4 for the boxes, which is the range of the loops
    // below.
    G->AddCheckBoxColumn(1, false, true);
    EXPECT_EQ(G->GetCellType(1, 0), ctEmpty);   // the fixed row has none
    for (int r = 1; r < 5; ++r) EXPECT_EQ(G->Cells(1, r), "N") << r;
    G->CheckAll(1);
    for (int r = 1; r < 5; ++r) EXPECT_TRUE(G->IsChecked(1, r)) << r;
    G->UnCheckAll(1);
    for (int r = 1; r < 5; ++r) EXPECT_FALSE(G->IsChecked(1, r)) << r;
    // Row 2 now carries a comment, so RemoveCheckBoxColumn has to go by the kind of graphic.
    // Clearing whatever sits in the column would lose the note.
    G->AddComment(1, 2, "keep");
    G->RemoveCheckBoxColumn(1);
    for (int r = 1; r < 5; ++r) EXPECT_FALSE(G->HasCheckBox(1, r)) << r;
    EXPECT_EQ(G->GetComment(1, 2), "keep");
}

TEST(RezGridCheckBox, MergedCellsAskTheBaseCell) {
    auto G = NewTable();
    G->AddCheckBox(1, 1, true, true);
    // The block is two columns wide and one row high with its base at (1, 1). The covered cell (2,
    // 1) has no box of its own, so its answers must come from the base.
    G->MergeCells(1, 1, 2, 1);
    EXPECT_TRUE(G->HasCheckBox(2, 1));
    EXPECT_TRUE(G->HasDataCheckBox(2, 1));
    EXPECT_TRUE(G->HasDataCell(2, 1));
    EXPECT_TRUE(G->HasStaticEdit(2, 1));
    G->AddButton(3, 3, 20, 16, "go", haLeft, vaTop);
    EXPECT_TRUE(G->HasStaticEdit(3, 3));
    // A bit button differs from the plain button above: it does not make its cell a static edit.
    G->CreateBitButton(3, 4, 20, 16, "go", haLeft, vaTop);
    EXPECT_FALSE(G->HasStaticEdit(3, 4));
}

TEST(RezGridCheckBox, RowSelectionBoxesInColumnZero) {
    auto G = NewTable();
    // Row 2 has both the "Y" text and the selection below, while row 3 has neither and serves as
    // the unchecked counterpart.
    G->SetCells(0, 2, "Y");
    G->MouseActions()->SetHotmailRowSelect(true);
    G->ControlLook()->SetControlStyle(csFlat);
    G->SetSelection(TGridRect{1, 2, 1, 2});
    // No graphic was added to column 0. The row selection mode alone makes its cells report
    // ctRowCheckBox, and column 1 stays empty.
    EXPECT_EQ(G->GetCellType(0, 3), ctRowCheckBox);
    EXPECT_EQ(G->GetCellType(1, 3), ctEmpty);
    const TCellGraphic* Row2 = G->GetCellGraphic(0, 2);
    ASSERT_NE(Row2, nullptr);
    EXPECT_EQ(Row2->CellType, ctRowCheckBox);
    EXPECT_TRUE(Row2->CellBoolean);
    EXPECT_TRUE(Row2->CellTransparent);
    EXPECT_FALSE(G->GetCellGraphic(0, 3)->CellBoolean);
    bool State = false;
    ASSERT_TRUE(G->GetCheckBoxState(0, 2, State));
    EXPECT_TRUE(State);
    // The table's own view: nothing is created or freed in the cell.
    EXPECT_FALSE(G->HasCellProperties(0, 3));
    EXPECT_EQ(G->GetCellGraphicSize(0, 3), TPoint(15, 15));
    // Freeing it leaves the table's view intact.
    EXPECT_TRUE(G->FreeCellGraphic(0, 3));
    // The view is not a comment, so removing a comment from this cell reports false even though
    // GetCellGraphic returns something for it.
    EXPECT_FALSE(G->RemoveCellGraphic(0, 3, ctComment));
    EXPECT_EQ(G->GetCellGraphic(0, 2)->CellType, ctRowCheckBox);
    EXPECT_TRUE(G->GetCellGraphic(0, 2)->CellBoolean);
}

TEST(RezGridCheckBox, PreciseHitTestUsesTheBoxSquare) {
    auto G = NewTable();
    G->AddCheckBox(1, 1, false, false);
    const TRect R = G->CellRect(1, 1);
    // Without the precise setting any point will do in a cell that has a box, so even its last
    // pixel counts. The same point is refused at the end of this block.
    EXPECT_TRUE(G->IsInCheckBox(1, 1, R.Right - 1, R.Bottom - 1));
    // The point is inside cell (1, 1), but the question is about (2, 1), which has no check box to
    // hit.
    EXPECT_FALSE(G->IsInCheckBox(2, 1, R.Left + 3, R.Top + 3));
    G->MouseActions()->SetPreciseCheckBoxCheck(true);
    // Top aligned and left aligned: 2 pixels in, 15 pixels square.
    EXPECT_TRUE(G->IsInCheckBox(1, 1, R.Left + 2, R.Top + 2));
    // Two pixels of margin plus a 15 pixel box cover offsets 2 to 16, so 16 is the last hit and
    // 17, on the next line, the first miss.
    EXPECT_TRUE(G->IsInCheckBox(1, 1, R.Left + 16, R.Top + 16));
    EXPECT_FALSE(G->IsInCheckBox(1, 1, R.Left + 17, R.Top + 2));
    EXPECT_FALSE(G->IsInCheckBox(1, 1, R.Left + 2, R.Top + 1));
    EXPECT_FALSE(G->IsInCheckBox(1, 1, R.Right - 1, R.Bottom - 1));

    // Any cell of a merged block finds the base cell's bottom-aligned box
    // at the bottom of the whole block.
    G->SetVAlignment(vtaBottom);
    G->AddCheckBox(3, 2, false, false);
    // One column wide and two rows high: (3, 3) is covered by the base (3, 2), where the box was
    // added.
    G->MergeCells(3, 2, 1, 2);
    const TRect M = G->CellRect(3, 3);
    EXPECT_TRUE(G->IsInCheckBox(3, 3, M.Left + 2, M.Bottom - 3));
    EXPECT_TRUE(G->IsInCheckBox(3, 2, M.Left + 2, M.Bottom - 3));
    // The middle of the rectangle is well above a 15 pixel box that rests at the bottom, so it
    // misses although it belongs to the block.
    EXPECT_FALSE(G->IsInCheckBox(3, 3, M.Left + 2, (M.Top + M.Bottom) / 2));
}

// ---- Radio groups ---------------------------------------------------------------------------------

TEST(RezGridRadio, ToggleWrapsAroundAndSetsTheText) {
    auto G = NewTable();
    TStringList Items;
    Items.SetCommaText("左,中,右");
    // The last argument is the selected index. Starting from 1 with three items, the toggles below
    // go to 2, wrap to 0 and return to 1.
    G->AddRadio(1, 1, 1, 1, &Items);
    const TCellGraphic* Gr = G->GetCellGraphic(1, 1);
    ASSERT_NE(Gr, nullptr);
    EXPECT_EQ(Gr->CellAngle, 3);
    EXPECT_TRUE(Gr->CellBoolean);
    EXPECT_EQ(G->GetRadioStrings(1, 1), &Items);
    std::vector<std::string> Seen;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(G->ToggleRadio(1, 1, false));
        int Idx = -1;
        ASSERT_TRUE(G->GetRadioIdx(1, 1, Idx));
        // Index and text are recorded together, so a toggle that moved one without the other would
        // break the expected sequence.
        Seen.push_back(std::to_string(Idx) + G->Cells(1, 1));
    }
    EXPECT_EQ(Seen, (std::vector<std::string>{"2右", "0左", "1中"}));

    // A negative index follows the cell text and stays negative.
    TStrings* Own = G->CreateRadio(2, 1, 0, -1);
    Own->SetCommaText("a,b,c");
    // The text "c" is item 2 of 0 to 2, so the toggle wraps to "a" and the next goes on to "b",
    // with the position looked up in the text each time.
    G->SetCells(2, 1, "c");
    ASSERT_TRUE(G->ToggleRadio(2, 1, false));
    EXPECT_EQ(G->Cells(2, 1), "a");
    ASSERT_TRUE(G->ToggleRadio(2, 1, false));
    EXPECT_EQ(G->Cells(2, 1), "b");
    int Idx = 0;
    ASSERT_TRUE(G->GetRadioIdx(2, 1, Idx));
    // Had the toggle stored the position it found, the group would stop following its text; the
    // next step, which starts from "z", relies on the -1 still being there.
    EXPECT_EQ(Idx, -1);
    // A text that is not an item starts from the first.
    G->SetCells(2, 1, "z");
    ASSERT_TRUE(G->ToggleRadio(2, 1, false));
    EXPECT_EQ(G->Cells(2, 1), "a");

    // A group without items has nothing to select.
    G->CreateRadio(3, 2, 0, 0);
    EXPECT_FALSE(G->ToggleRadio(3, 2, false));
    EXPECT_EQ(G->Cells(3, 2), "");

    EXPECT_TRUE(G->SetRadioIdx(2, 1, 2));
    // Cell (3, 1) has no radio group, so setting an index or toggling there reports false.
    EXPECT_FALSE(G->SetRadioIdx(3, 1, 2));
    EXPECT_FALSE(G->ToggleRadio(3, 1, false));
    EXPECT_TRUE(G->RemoveRadio(1, 1));
    EXPECT_FALSE(G->IsRadio(1, 1));
    EXPECT_EQ(Items.Count(), 3);   // the caller's list is not the table's to free
}

TEST(RezGridRadio, ReadOnlyCellVetoesTheUserUnlessAlwaysActive) {
    auto G = NewTable();
    TGridOptions O = G->Options();
    O << goEditing;
    G->SetOptions(O);
    // CreateRadio hands back the group's own list to be filled. The index is 0 while the cell text
    // is still empty.
    G->CreateRadio(1, 1, 0, 0)->SetCommaText("a,b");
    G->SetReadOnly(1, 1, true);
    EXPECT_FALSE(G->ToggleRadio(1, 1, true));
    EXPECT_EQ(G->Cells(1, 1), "");
    // This also proves that the veto left the index alone: from 0 the toggle reaches "b". Had the
    // refused call moved it to 1, the wrap would give "a".
    EXPECT_TRUE(G->ToggleRadio(1, 1, false));
    EXPECT_EQ(G->Cells(1, 1), "b");
    G->ControlLook()->SetRadioAlwaysActive(true);
    EXPECT_TRUE(G->ToggleRadio(1, 1, true));
    EXPECT_EQ(G->Cells(1, 1), "a");
}

// ---- The graphic record and other decorations ------------------------------------------------------

TEST(RezGridGraphic, AngleIsBroughtIntoTheCircle) {
    struct Case {
        int16_t Angle;
        int Want;
    };
    // Whole turns are added or taken off until the angle fits: -30 + 360 = 330, 725 - 720 = 5 and
    // -720 + 720 = 0. The range includes 360 itself, which is not turned into 0.
    const Case cases[] = {{-30, 330}, {725, 5}, {0, 0}, {360, 360}, {-720, 0}, {90, 90}};
    for (const Case& c : cases) {
        TCellGraphic G;
        G.SetAngle(c.Angle);
        EXPECT_EQ(G.CellType, ctRotated);
        EXPECT_EQ(G.CellAngle, c.Want) << c.Angle;
    }
}

TEST(RezGridGraphic, PictureSizeByStretchMode) {
    TPicture P;
    // A picture twice as wide as high, so the modes that keep the ratio give a height of half the
    // width.
    P.Bitmap()->SetSize(40, 20);
    struct Case {
        TStretchMode Mode;
        int Width, Height;
        TPoint Want;
    };
    // The cell offers 84 x 54 pixels less the padding of 4.
    const Case cases[] = {
        {noStretch, 84, 54, TPoint(40, 20)},
        {Stretch, 84, 54, TPoint(80, 50)},
        {StretchWithAspectRatio, 84, 54, TPoint(80, 40)},
        {StretchWithAspectRatio, 64, 84, TPoint(60, 30)},
        {Shrink, 84, 54, TPoint(40, 20)},
        {Shrink, 24, 54, TPoint(20, 50)},
        {ShrinkWithAspectRatio, 84, 54, TPoint(40, 20)},
        {ShrinkWithAspectRatio, 24, 54, TPoint(20, 10)},
    };
    for (const Case& c : cases) {
        TCellGraphic G;
        // The padding comes off each dimension once: 84 x 54 leaves 80 x 50. Keeping the ratio, 80
        // wide means 40 high. Shrink leaves a fitting picture alone, but for 24 x 54 the width 40
        // exceeds 20 and the result is the whole 20 x 50 area; with the ratio kept it is 20 x 10.
        G.SetPicture(&P, false, c.Mode, 4, haLeft, vaTop);
        EXPECT_EQ(G.GetPictureSize(c.Width, c.Height), c.Want) << int(c.Mode) << " " << c.Width;
    }
    // An empty picture never divides by zero.
    TPicture Empty;
    TCellGraphic G;
    G.SetPicture(&Empty, false, StretchWithAspectRatio, 0, haLeft, vaTop);
    // With no picture size to form a ratio from, the width comes out as 0 and the height as the
    // full 20 of the cell.
    EXPECT_EQ(G.GetPictureSize(30, 20), TPoint(0, 20));
}

TEST(RezGridGraphic, AssignCopiesEverythingButTheObject) {
    TCellGraphic A;
    A.SetButton(30, 20, "ok", haRight, vaCenter);
    // A button packs its size into one number, width in the low 16 bits and height above them: 30
    // + 20 * 65536 = 1310750.
    EXPECT_EQ(A.CellIndex, 30 + 20 * 65536);
    A.CellValue = 7;
    A.CellErrFrom = 3;
    TBitmap Borrowed;
    // Changing the kind to a bitmap leaves the button's text and packed size in the record, so the
    // copy can be checked for them as well as for the new kind.
    A.SetBitmap(&Borrowed, true, haLeft, vaTop);
    TCellGraphic B;
    B.Assign(&A);
    EXPECT_EQ(B.CellType, ctBitmap);
    EXPECT_EQ(B.CellIndex, A.CellIndex);
    EXPECT_EQ(B.CellText, "ok");
    EXPECT_EQ(B.CellErrFrom, 3);
    EXPECT_EQ(B.CellObject(), nullptr);   // the object stays with its graphic
}

TEST(RezGridGraphic, KindFamiliesAddGetAndRemove) {
    auto G = NewTable();
    TBitmap* B = G->CreateBitmap(1, 1, true, haLeft, vaTop);
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(G->GetBitmap(1, 1), B);
    // The typed getters answer by kind, so a cell holding a bitmap gives no picture.
    EXPECT_EQ(G->GetPicture(1, 1), nullptr);
    EXPECT_FALSE(G->RemovePicture(1, 1));   // another kind stays
    EXPECT_EQ(G->GetCellType(1, 1), ctBitmap);
    EXPECT_TRUE(G->RemoveBitmap(1, 1));
    // Removing the matching kind takes the whole graphic away, which is why FreeCellGraphic then
    // finds nothing and reports false.
    EXPECT_EQ(G->GetCellGraphic(1, 1), nullptr);
    EXPECT_FALSE(G->FreeCellGraphic(1, 1));

    TPicture* P = G->CreatePicture(2, 1, false, Stretch, 2, haLeft, vaTop);
    EXPECT_EQ(G->GetPicture(2, 1), P);
    // A null icon still makes an icon graphic: it has image index 0 and can be removed as an icon.
    G->AddIcon(3, 1, nullptr, haLeft, vaTop);
    EXPECT_EQ(G->GetCellImageIdx(3, 1), 0);
    EXPECT_EQ(G->GetCellImageIdx(2, 1), -1);
    EXPECT_TRUE(G->RemoveIcon(3, 1));

    G->AddRotated(1, 2, -90, "縦");
    int Angle = 0;
    ASSERT_TRUE(G->IsRotated(1, 2, Angle));
    // The angle is normalised on the way in: -90 + 360 = 270.
    EXPECT_EQ(Angle, 270);
    EXPECT_EQ(G->Cells(1, 2), "縦");
    G->SetRotated(1, 3, 45);   // creates the graphic when missing
    ASSERT_TRUE(G->IsRotated(1, 3, Angle));
    EXPECT_EQ(Angle, 45);
    EXPECT_TRUE(G->RemoveRotated(1, 2));

    G->AddProgressPie(2, 2, clRed, 40);
    G->SetProgressPie(2, 2, 75);
    // CellAngle holds the percentage of a progress pie, so SetProgressPie replaces the 40 given on
    // creation with 75.
    EXPECT_EQ(G->GetCellGraphic(2, 2)->CellAngle, 75);
    EXPECT_EQ(G->GetCellGraphicSize(2, 2), TPoint(20, 20));
    G->SetAutoNumAlign(true);
    G->AddProgressFormatted(3, 2, clBlue, clWhite, clNone, clNone, "%d%%", 10, 50);
    const TCellGraphic* Pr = G->GetCellGraphic(3, 2);
    // The last two arguments, 10 and 50, end up in CellErrFrom and CellErrLen. AddProgress below
    // takes no range, and its CellErrLen is 100.
    EXPECT_EQ(Pr->CellErrFrom, 10);
    EXPECT_EQ(Pr->CellErrLen, 50);
    EXPECT_TRUE(Pr->CellBoolean);
    EXPECT_EQ(G->Alignments(3, 2), taRightJustify);
    G->AddProgress(4, 2, clBlue, clWhite);
    EXPECT_EQ(G->GetCellGraphic(4, 2)->CellErrLen, 100);
    EXPECT_FALSE(G->GetCellGraphic(4, 2)->CellBoolean);
    // The two removals keep to their own kind: the first refuses a plain progress bar, which is
    // then still there for RemoveProgress.
    EXPECT_FALSE(G->RemoveRezProgress(4, 2));
    EXPECT_TRUE(G->RemoveProgress(4, 2));
}

TEST(RezGridGraphic, ImagesNeedTheImageList) {
    auto G = NewTable();
    G->SetCells(1, 1, "kept");
    G->AddImageIdx(1, 1, 3, haLeft, vaTop);
    G->AddDataImage(1, 1, 3, haLeft, vaTop);
    G->AddMultiImage(1, 1, true, haLeft, vaTop);
    // None of the three calls may leave a record or graphic behind when there is no image list to
    // draw from.
    EXPECT_FALSE(G->HasCellProperties(1, 1));
    int Idx = -1;
    EXPECT_FALSE(G->GetImageIdx(1, 1, Idx));

    TImageList Images(nullptr, 16, 12);
    G->SetGridImages(&Images);
    G->AddImageIdx(1, 1, 3, haLeft, vaTop);
    ASSERT_TRUE(G->GetImageIdx(1, 1, Idx));
    EXPECT_EQ(Idx, 3);
    EXPECT_EQ(G->GetCellGraphicSize(1, 1), TPoint(16, 12));
    G->AddMultiImage(2, 1, false, haLeft, vaTop);   // horizontal
    TIntList* L = G->GetCellImages(2, 1);
    ASSERT_NE(L, nullptr);
    L->Add(0);
    L->Add(1);
    // The horizontal list puts two images of 16 x 12 side by side, which makes 32 x 12.
    EXPECT_EQ(G->GetCellGraphicSize(2, 1), TPoint(32, 12));
    // The removal takes the graphic and its list out of the cell.
    EXPECT_TRUE(G->RemoveMultiImage(2, 1));
    EXPECT_EQ(G->GetCellGraphic(2, 1), nullptr);
    EXPECT_EQ(G->GetCellImages(2, 1), nullptr);
    // Images is destroyed before G, being declared later, so the table must drop its pointer to
    // the list first.
    G->SetGridImages(nullptr);
}

TEST(RezGridGraphic, CommentsAndMarkers) {
    auto G = NewTable();
    G->SetComment(1, 1, "first");   // adds one
    G->SetComment(1, 1, "second");
    EXPECT_EQ(G->GetComment(1, 1), "second");
    // For a comment CellAngle carries the colour, and clNone stands for one added without a
    // colour.
    EXPECT_EQ(G->GetCellGraphic(1, 1)->CellAngle, int(clNone));
    G->AddButton(2, 1, 20, 16, "go", haLeft, vaTop);
    // SetComment adds or changes a comment but does not replace another kind of graphic, so the
    // button keeps its kind and its text.
    G->SetComment(2, 1, "not on a button");
    EXPECT_EQ(G->GetCellType(2, 1), ctButton);
    EXPECT_EQ(G->GetButtonText(2, 1), "go");
    G->AddColorComment(3, 3, "red", clRed);
    std::string Text;
    ASSERT_TRUE(G->IsComment(3, 3, Text));
    EXPECT_EQ(Text, "red");
    G->RemoveAllComments();
    EXPECT_FALSE(G->IsComment(1, 1, Text));
    EXPECT_FALSE(G->IsComment(3, 3, Text));
    EXPECT_EQ(G->GetCellType(2, 1), ctButton);

    // A marker rides on any graphic, or on an empty one made for it.
    G->AddMarker(1, 2, 2, 3);
    EXPECT_EQ(G->GetCellType(1, 2), ctEmpty);
    G->AddMarker(2, 1, 1, 1);
    int Pos = 0, Len = 0;
    ASSERT_TRUE(G->GetMarker(1, 2, Pos, Len));
    EXPECT_EQ(Pos, 2);
    EXPECT_EQ(Len, 3);
    G->RemoveAllMarkers();
    // The empty graphic existed just to carry the marker and goes with it, whereas the button
    // loses its marker and stays.
    EXPECT_EQ(G->GetCellGraphic(1, 2), nullptr);
    EXPECT_FALSE(G->GetMarker(2, 1, Pos, Len));
    EXPECT_EQ(G->GetCellType(2, 1), ctButton);
}

TEST(RezGridGraphic, ButtonsTakeADisplayColumn) {
    auto G = NewTable(6, 4);
    // The visible columns are now real 0, 1, 3, 4 and 5. AddButton, HasButton, RemoveButton and
    // GetCellGraphic are given real column 3; the text, push and rectangle calls are given display
    // column 2 for the same cell.
    G->HideColumn(2);   // display column 2 is real column 3
    G->AddButton(3, 1, 30, 16, "押す", haLeft, vaTop);
    EXPECT_TRUE(G->HasButton(3, 1));
    EXPECT_EQ(G->GetButtonText(2, 1), "押す");
    G->SetButtonText(2, 1, "済");
    EXPECT_EQ(G->GetCellGraphic(3, 1)->CellText, "済");
    G->PushButton(2, 1, true);
    EXPECT_TRUE(G->GetCellGraphic(3, 1)->CellBoolean);

    G->GetCellGraphic(3, 1)->CellValue = 4 + 3 * 65536;   // drawn 4 right, 3 down
    const TRect Cell = G->CellRect(2, 1);
    // The offset is unpacked from CellValue, low 16 bits for x and the rest for y, and the size is
    // added: 4 + 30 = 34 and 3 + 16 = 19.
    EXPECT_EQ(G->ButtonRect(2, 1), TRect(Cell.Left + 4, Cell.Top + 3, Cell.Left + 34, Cell.Top + 19));
    G->GetCellGraphic(3, 1)->CellHAlign = haFull;
    const TRect Full = G->ButtonRect(2, 1);
    EXPECT_EQ(Full.Left, Cell.Left);
    EXPECT_EQ(Full.Right, Cell.Right);
    // A cell without a button yields an empty rectangle instead of its cell rectangle.
    EXPECT_EQ(G->ButtonRect(1, 1), TRect(0, 0, 0, 0));

    // A display column past the shown ones must not reach column 0's button.
    G->AddButton(0, 2, 30, 16, "first", haLeft, vaTop);
    // Five columns are shown, 0 to 4, so display column 5 has no real column. Setters must do
    // nothing for it, and getters return an empty text or rectangle.
    G->SetButtonText(5, 2, "lost");
    G->PushButton(5, 2, true);
    EXPECT_EQ(G->GetCellGraphic(0, 2)->CellText, "first");
    EXPECT_FALSE(G->GetCellGraphic(0, 2)->CellBoolean);
    EXPECT_EQ(G->ButtonRect(5, 2), TRect(0, 0, 0, 0));
    EXPECT_EQ(G->GetButtonText(5, 2), "");
    EXPECT_EQ(G->GetButtonText(-1, 2), "");
    EXPECT_EQ(G->GetButtonText(0, 2), "first");
    EXPECT_TRUE(G->RemoveButton(3, 1));
    EXPECT_FALSE(G->HasButton(3, 1));
}

TEST(RezGridGraphic, MarkersAndAnglesInColumnZeroKeepTheCellsGraphic) {
    auto G = NewTable();
    // Reads the store directly by real row, since GetCellGraphic returns the row selection view
    // for column 0 once that mode is on. An empty cell gives null, as dynamic_cast passes null
    // through.
    auto Stored = [&](int ARow) { return dynamic_cast<TCellGraphic*>(G->GetGraphicObjectEx(0, ARow)); };
    G->AddComment(0, 1, "keep");
    // Column 0 now shows the row-selection view, not the cell's graphic.
    G->MouseActions()->SetHotmailRowSelect(true);
    G->AddMarker(0, 1, 1, 2);   // rides on the comment
    G->AddMarker(0, 2, 0, 4);   // an empty graphic made for it
    G->AddMarker(0, 3, 2, 1);
    G->SetRotated(0, 3, 90);    // turns the marker's graphic, keeps the marker
    ASSERT_NE(Stored(1), nullptr);
    EXPECT_EQ(Stored(1)->CellType, ctComment);
    EXPECT_EQ(Stored(1)->CellText, "keep");
    ASSERT_NE(Stored(2), nullptr);
    EXPECT_EQ(Stored(2)->CellType, ctEmpty);
    ASSERT_NE(Stored(3), nullptr);
    EXPECT_EQ(Stored(3)->CellType, ctRotated);
    EXPECT_EQ(Stored(3)->CellAngle, 90);
    int Pos = 0, Len = 0;
    ASSERT_TRUE(G->GetMarker(0, 1, Pos, Len));
    EXPECT_EQ(Pos, 1);
    EXPECT_EQ(Len, 2);
    ASSERT_TRUE(G->GetMarker(0, 3, Pos, Len));
    EXPECT_EQ(Pos, 2);

    G->RemoveAllMarkers();
    for (int r = 1; r <= 3; ++r) EXPECT_FALSE(G->GetMarker(0, r, Pos, Len)) << r;
    EXPECT_EQ(Stored(1)->CellType, ctComment);
    // Row 2 had nothing but its marker, so its graphic is freed. Row 3 began the same way but has
    // become a rotated text and must survive.
    EXPECT_EQ(Stored(2), nullptr);
    EXPECT_EQ(Stored(3)->CellType, ctRotated);
    EXPECT_EQ(G->GetCellGraphic(0, 1)->CellType, ctRowCheckBox);
    // The markers went to the stored graphics, so the view that column 0 shares must show no
    // marker length.
    EXPECT_EQ(G->GetCellGraphic(0, 1)->CellErrLen, 0);
}

TEST(RezGridGraphic, CellsOutsideTheStoreAreRefusedWithAClearError) {
    auto G = NewTable();
    struct Case {
        const char* Name;
        // Each adder has its own parameters, so it is wrapped in a call that takes just the table
        // and can run in one loop.
        std::function<void(TRezUzevirOraz&)> Run;
    };
    const Case cases[] = {
        {"button", [](TRezUzevirOraz& T) { T.AddButton(-1, 1, 20, 16, "go", haLeft, vaTop); }},
        {"comment", [](TRezUzevirOraz& T) { T.AddComment(1, -1, "note"); }},
        {"created bitmap", [](TRezUzevirOraz& T) { T.CreateBitmap(-1, -1, false, haLeft, vaTop); }},
        {"radio", [](TRezUzevirOraz& T) { T.CreateRadio(-2, 1, 0, 0); }},
    };
    // Unlike AddCheckBox, which reports "Invalid cell", these calls fail with the store's index
    // message. The cases cover a negative column, a negative row and both at once.
    for (const Case& c : cases) {
        try {
            c.Run(*G);
            ADD_FAILURE() << c.Name << " accepted";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), "Grid index out of range") << c.Name;
        }
    }
    // The table goes on working.
    G->AddComment(1, 1, "fine");
    EXPECT_EQ(G->GetComment(1, 1), "fine");
}

}  // namespace rez_grid_cell_objects_test
