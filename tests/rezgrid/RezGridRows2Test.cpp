// Column order and moving columns and rows, the other ways of hiding and
// showing rows, and removal by selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "RezGrid.h"
#include "RowsTestGrid.h"

namespace rez_grid_rows2_test {

namespace {

// Lists the original column number at each position. The loop runs over the order list itself, so
// a list not yet filled gives an empty vector.
std::vector<int> Order(TRezUzevirOraz& G) {
    std::vector<int> V;
    for (int p = 0; p < G.ColumnOrder()->Count(); ++p) V.push_back(G.ColumnAtPosition(p));
    return V;
}

}  // namespace

TEST(RezGridOrder, MoveColumnCarriesCellsRecordsWidthAndOrder) {
    auto G = NewGrid(5, 3);
    // A mark on one cell's record lets the test see whether records move together with the texts.
    Mark(*G, 1, 2, 11);
    G->SetColWidths(1, 33);
    G->MoveColumn(1, 3);   // fills the order list first
    EXPECT_EQ(Order(*G), (std::vector<int>{0, 2, 3, 1, 4}));
    EXPECT_EQ(G->GetCellEx(3, 2), "1:2");
    EXPECT_EQ(G->GetCellEx(1, 2), "2:2");
    EXPECT_EQ(MarkOf(*G, 3, 2), 11);
    EXPECT_EQ(MarkOf(*G, 1, 2), 0);
    EXPECT_EQ(G->ColWidths(3), 33);
    // The inverse of ColumnAtPosition: original column 1 now stands at position 3. A number that
    // is not in the list gives -1.
    EXPECT_EQ(G->ColumnPosition(1), 3);
    EXPECT_EQ(G->ColumnPosition(9), -1);
    // The second move starts from the order the first one left: taking position 4 to the front of
    // 0 2 3 1 4 gives 4 0 2 3 1.
    G->MoveColumn(4, 0);
    EXPECT_EQ(Order(*G), (std::vector<int>{4, 0, 2, 3, 1}));
    // With five columns the last position is 4, so a target of 5 must raise.
    EXPECT_THROW(G->MoveColumn(0, 5), Exception);
}

TEST(RezGridOrder, MovingColumnsWithHiddenOnesMovesRealColumns) {
    struct Case {
        // Both are display positions. Moving 1 to 3 takes original column 2, the second one shown,
        // past 3 and 4 to the end.
        int From, To;
        std::vector<std::string> Shown;   // row 0 by display column afterwards
    };
    // Real columns 0..4 with column 1 hidden: display 0:0 2:0 3:0 4:0.
    const Case cases[] = {
        {0, 1, {"2:0", "0:0", "3:0", "4:0"}},
        {3, 0, {"4:0", "0:0", "2:0", "3:0"}},
        {1, 3, {"0:0", "3:0", "4:0", "2:0"}},
    };
    for (const Case& C : cases) {
        SCOPED_TRACE(std::to_string(C.From) + "->" + std::to_string(C.To));
        auto G = NewGrid(5, 3);
        // The width of 30 serves as a tag for original column 0, to be looked for wherever it ends
        // up.
        G->SetColWidths(0, 30);   // display 0 is real 0
        G->HideColumn(1);
        G->HideRow(2);
        G->MoveColumn(C.From, C.To);
        ASSERT_EQ(G->ColCount(), 4);
        ASSERT_EQ(G->NumHiddenColumns(), 1);
        for (int d = 0; d < 4; ++d) EXPECT_EQ(G->GetCellEx(G->RemapCol(d), 0), C.Shown[d]);
        // The hidden column is still the one hidden, and a hidden row's
        // cells moved with their columns.
        G->UnHideRowsAll();
        for (int c = 0; c < 5; ++c) {
            // Read by real column and row. The text in row 0 names the original column that now
            // stands at c, for example "2:0".
            const std::string Top = G->GetGridCell(c, 0);
            EXPECT_EQ(G->IsHiddenColumn(c), Top == "1:0") << c;
            // The first two characters of the header with "2" added give the text the once hidden
            // row must hold here: "2:0" asks for "2:2".
            EXPECT_EQ(G->GetGridCell(c, 2), Top.substr(0, 2) + "2") << c;
            if (Top == "0:0") {
                EXPECT_EQ(G->GetAllColWidths(c), 30);
            }
        }
    }
}

TEST(RezGridOrder, ResetPutsEveryPermutationBack) {
    constexpr int N = 6;
    std::vector<int> Perm(N);
    std::iota(Perm.begin(), Perm.end(), 0);
    int Tried = 0;
    do {
        auto G = NewGrid(N, 2);
        for (int c = 0; c < N; ++c) G->SetColWidths(c, 10 + c);
        // Fills the order list, since ColumnPosition looks columns up in it and would find none in
        // an empty list.
        G->SetColumnOrder();
        // Bring the columns into the order Perm by moving, as a user would.
        for (int p = 0; p < N; ++p) G->MoveColumn(G->ColumnPosition(Perm[p]), p);
        // Each move brings a column from p or further right, so the positions before p, already
        // right, are not disturbed.
        ASSERT_EQ(Order(*G), Perm);
        G->ResetColumnOrder();
        for (int c = 0; c < N; ++c) {
            ASSERT_EQ(G->GetCellEx(c, 1), std::to_string(c) + ":1") << Tried;
            // The widths 10 to 15 have to return with their columns, not stay at the positions.
            ASSERT_EQ(G->ColWidths(c), 10 + c);
        }
        ++Tried;
    } while (std::next_permutation(Perm.begin(), Perm.end()));
    // 6! = 720 orders; the count shows that the loop went through all of them, starting with the
    // unchanged one.
    EXPECT_EQ(Tried, 720);
}

TEST(RezGridOrder, ResetOfDamagedListEndsAndEmptyListIsFilled) {
    auto G = NewGrid(3, 2);
    // The list is still empty here, so the reset has to fill it with 0, 1, 2 rather than look for
    // entries.
    G->ResetColumnOrder();
    EXPECT_EQ(Order(*G), (std::vector<int>{0, 1, 2}));
    // After this and the next line the list reads 0, 0, 0. Columns 1 and 2 can no longer be found
    // in it, so a reset that searched until it met them would not end.
    G->ColumnOrder()->SetInteger(1, 0);   // duplicate entry
    G->ColumnOrder()->SetInteger(2, 0);
    G->ResetColumnOrder();                 // must come back
    EXPECT_EQ(G->ColCount(), 3);
    // A grid without columns has no positions, so the lookup answers -1 and must not touch a list
    // entry.
    auto E = NewGrid(0, 0);
    EXPECT_EQ(E->ColumnPosition(0), -1);
}

TEST(RezGridOrder, MoveRowCarriesCellsRecordsAndHeight) {
    auto G = NewGrid(2, 5);
    Mark(*G, 0, 4, 9);
    G->SetRowHeights(4, 40);
    // Row 4 goes to 1 and the rows from 1 on move down by one, so "0:1" is then at 2.
    G->MoveRow(4, 1);
    EXPECT_EQ(G->GetCellEx(0, 1), "0:4");
    EXPECT_EQ(G->GetCellEx(0, 2), "0:1");
    EXPECT_EQ(MarkOf(*G, 0, 1), 9);
    EXPECT_EQ(G->RowHeights(1), 40);
    // Unlike MoveColumn, a row move leaves the column order list unfilled.
    EXPECT_EQ(G->ColumnOrder()->Count(), 0);
}

TEST(RezGridOrder, MovingARowPastAHiddenRowMovesOnlyShownRowsControls) {
    // The controls have no owner and are declared before the grid, so they are destroyed after it
    // and the grid does not hold pointers to dead objects.
    struct TCellControl : TControl {
        TCellControl() : TControl(nullptr) {}
    } A, B, H;
    auto G = NewGrid(3, 6);
    G->SetCellControls(1, 1, &A);   // real 1
    G->SetCellControls(1, 4, &B);   // real 4
    G->SetCellControls(1, 2, &H);   // real 2, hidden next
    G->HideRow(2);
    // Display rows 1 to 3 stand for real rows 1, 3 and 4, and only these rotate: real 3 goes to 1,
    // real 4 to 3 and real 1 to 4. Hence A ends at 4 and B at 3, while H stays at 2.
    G->MoveRow(1, 3);   // display 1..3 are real 1, 3, 4
    // Finds a control's entry by its pointer and gives the real row stored there, or -1 when the
    // entry is gone.
    auto RowOf = [&](TControl* C) {
        for (int i = 0; i < G->CellControlList()->Count(); ++i)
            if (G->CellControlList()->GetControl(i)->Control == C) return G->CellControlList()->GetControl(i)->Y;
        return -1;
    };
    EXPECT_EQ(RowOf(&A), 4);
    EXPECT_EQ(RowOf(&B), 3);
    EXPECT_EQ(RowOf(&H), 2);
    EXPECT_EQ(G->GetCellEx(0, 3), "0:1");
    G->UnHideRow(2);
    EXPECT_EQ(G->GetCellEx(0, 2), "0:2");
}

TEST(RezGridHideVariants, HideRowListHidesListedDisplayRowsAndShowsThemBack) {
    auto G = NewGrid(2, 8);
    Mark(*G, 1, 5, 7);
    G->SetRowHeights(5, 31);
    G->HideRow(1);   // display row d now is real row d + 1 from 1 on
    TIntList L(0, 0);
    for (int d : {2, 4, 5, 99}) L.Add(d);   // real rows 3, 5, 6; 99 does not exist
    // The numbers refer to the display as it was before the call. Hiding entry 2 must not shift
    // entries 4 and 5, or other rows than real 5 and 6 would go.
    G->HideRowList(&L);
    EXPECT_EQ(G->RowCount(), 4);
    // One row hidden by HideRow and three by the list; the entry 99 adds nothing.
    EXPECT_EQ(G->NumHiddenRows(), 4);
    const std::vector<std::string> Shown = {"0:0", "0:2", "0:4", "0:7"};
    for (int d = 0; d < 4; ++d) EXPECT_EQ(G->GetCellEx(0, d), Shown[d]);
    // Brings back real row 1 as well, though HideRow hid it and not the list, so all 8 rows are
    // shown.
    G->UnHideRowList();
    EXPECT_EQ(G->RowCount(), 8);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(G->GetCellEx(0, r), "0:" + std::to_string(r));
    EXPECT_EQ(MarkOf(*G, 1, 5), 7);
    EXPECT_EQ(G->RowHeights(5), 31);
}

TEST(RezGridHideVariants, HideRowsExSkipsAnAlreadyHiddenStart) {
    auto G = NewGrid(1, 6);
    G->HideRowsEx(2, 3);
    EXPECT_EQ(G->RowCount(), 4);
    // The whole call is dropped when its first row is hidden, so row 4 stays in view although the
    // range reaches it.
    G->HideRowsEx(2, 4);   // row 2 is hidden: nothing happens
    EXPECT_EQ(G->RowCount(), 4);
    // Rows are given by their real numbers: 4 and 5 are meant, even though only display rows 0 to
    // 3 exist now.
    G->HideRowsEx(4, 5);
    EXPECT_EQ(G->RowCount(), 2);
    EXPECT_EQ(G->GetCellEx(0, 1), "0:1");
    G->UnHideRowsAll();
    for (int r = 0; r < 6; ++r) EXPECT_EQ(G->GetCellEx(0, r), "0:" + std::to_string(r));
}

TEST(RezGridHideVariants, HideSelectedAndUnselectedRows) {
    struct Case {
        bool Selected;
        std::vector<std::string> Left;
    };
    const Case cases[] = {
        {true, {"0:0", "0:1", "0:5"}},
        {false, {"0:0", "0:2", "0:3", "0:4"}},
    };
    for (const Case& C : cases) {
        auto G = NewGrid(2, 6);
        // Row 0 is fixed and lies outside the selection, yet it must remain when the unselected
        // rows are hidden.
        G->SetFixedRows(1);
        // The rectangle is given as left, top, right, bottom, with both ends included.
        G->SetSelection(TGridRect{0, 2, 1, 4});   // rows 2..4
        if (C.Selected) G->HideSelectedRows(); else G->HideUnSelectedRows();
        ASSERT_EQ(G->RowCount(), static_cast<int>(C.Left.size()));
        for (int d = 0; d < G->RowCount(); ++d) EXPECT_EQ(G->GetCellEx(0, d), C.Left[d]) << C.Selected;
        G->UnHideRowsAll();
        EXPECT_EQ(G->RowCount(), 6);
    }
}

TEST(RezGridSelectionRemoval, RemoveSelectedAndUnselectedRows) {
    struct Case {
        const char* Name;
        bool Disjunct, Selected;
        std::vector<std::string> Left;
    };
    const Case cases[] = {
        {"rectangle", false, true, {"0:0", "0:1", "0:5"}},
        {"disjunct", true, true, {"0:0", "0:1", "0:5"}},
        {"unselected", false, false, {"0:0", "0:2", "0:3", "0:4"}},
    };
    for (const Case& C : cases) {
        auto G = NewGrid(2, 6);
        G->SetFixedRows(1);
        Mark(*G, 1, 5, 8);
        G->MouseActions()->SetDisjunctRowSelect(C.Disjunct);
        G->SetSelection(TGridRect{0, 2, 1, 4});
        // Disjunct: the marks decide, the same rows 2..4.
        if (C.Disjunct)
            for (int r = 2; r <= 4; ++r) G->SetRowSelect(r, true);
        // Removing the unselected rows has to spare the fixed row 0, which is why "0:0" is first
        // in each expected list.
        if (C.Selected) G->RemoveSelectedRows(); else G->RemoveUnSelectedRows();
        ASSERT_EQ(G->RowCount(), static_cast<int>(C.Left.size())) << C.Name;
        for (int d = 0; d < G->RowCount(); ++d) EXPECT_EQ(G->GetCellEx(0, d), C.Left[d]) << C.Name;
        // The marked record of old row 5 travels with its row.
        const int Row5 = static_cast<int>(std::find(C.Left.begin(), C.Left.end(), "0:5") - C.Left.begin());
        if (Row5 < G->RowCount()) {
            EXPECT_EQ(MarkOf(*G, 1, Row5), 8) << C.Name;
        }
    }
}

TEST(RezGridSelectionRemoval, RemoveCheckedRowsAsksCheckBoxesByRealRow) {
    struct Case {
        bool State;
        std::vector<std::string> Left;   // display rows afterwards, fixed row first
    };
    // Rows 2 and 4 are checked, row 3 unchecked, row 5 has no check box;
    // real row 1 is hidden above them all.
    const Case cases[] = {{true, {"0:0", "0:3", "0:5"}}, {false, {"0:0", "0:2", "0:4"}}};
    for (const Case& C : cases) {
        auto G = NewGrid(2, 6);
        G->SetFixedRows(1);
        for (int r : {2, 3, 4}) G->AddCheckBox(1, r, r != 3, false);
        // Hiding row 1 shifts the display by one: display row 1 is real row 2. Looking for check
        // boxes by display row would judge each row by its neighbour's box.
        G->HideRow(1);
        // A row without a check box counts as unchecked: with false, row 5 goes together with row
        // 3, and with true it stays.
        G->RemoveCheckedRows(1, C.State);
        ASSERT_EQ(G->RowCount(), int(C.Left.size())) << C.State;
        for (int d = 0; d < G->RowCount(); ++d) EXPECT_EQ(G->GetCellEx(0, d), C.Left[d]) << C.State;
        EXPECT_EQ(G->NumHiddenRows(), 1);
    }
}

TEST(RezGridSelectionRemoval, ClearSelectionEmptiesOnlyTheSelectedCells) {
    auto G = NewGrid(4, 5);
    Mark(*G, 2, 2, 6);
    G->SetSelection(TGridRect{1, 1, 2, 3});
    G->ClearSelection();
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) {
            const bool In = c >= 1 && c <= 2 && r >= 1 && r <= 3;
            EXPECT_EQ(G->GetCellEx(c, r), In ? "" : std::to_string(c) + ":" + std::to_string(r)) << c << "," << r;
        }
    // Clearing empties cells only; the rows that held them must stay.
    EXPECT_EQ(G->RowCount(), 5);
}

TEST(RezGridSelectionRemoval, ClearSelectionWithHiddenColumnsClearsTheSelectedRealColumns) {
    // Real column 2 is hidden: display columns 1..2 are real columns 1 and 3.
    for (bool SaveHidden : {false, true}) {
        SCOPED_TRACE(SaveHidden);
        auto G = NewGrid(5, 4);
        // Both settings have to give the same result, so the expectation below does not depend on
        // it.
        G->SetSaveHiddenCells(SaveHidden);
        G->HideColumn(2);
        G->SetSelection(TGridRect{1, 1, 2, 2});
        G->ClearSelection();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c) {
                // Real column 2 lies between the two cleared columns but is hidden, so its cells
                // must keep their text.
                const bool In = (c == 1 || c == 3) && r >= 1 && r <= 2;
                EXPECT_EQ(G->GetGridCell(c, r), In ? "" : std::to_string(c) + ":" + std::to_string(r))
                    << c << "," << r;
            }
    }
}

TEST(RezGridCurrentCell, RemovingRowsPutsTheCurrentRowBackThroughTheRowSetter) {
    auto G = NewGrid(2, 8);
    std::vector<std::pair<int, int>> Seen;
    G->OnRowUpdate = [&](TObject*, int Old, int New) { Seen.emplace_back(Old, New); };
    G->SetRowEx(2);
    G->SetRow(5);   // the plain setter reports nothing
    // Row 6 lies below the current row, so the current row stays 5. The grid still sets it again
    // through SetRowEx, and that reports the change SetRow kept quiet.
    G->RemoveRows(6, 1);
    EXPECT_EQ(G->Row(), 5);
    // The old value is the row last reported, not the row before the removal: 2 is followed by 5.
    EXPECT_EQ(Seen, (std::vector<std::pair<int, int>>{{0, 2}, {2, 5}}));
}

TEST(RezGridCurrentCell, SetRowExReportsEachChangeOfRowOnce) {
    auto G = NewGrid(2, 6);
    std::vector<std::pair<int, int>> Seen;
    G->OnRowUpdate = [&](TObject*, int Old, int New) { Seen.emplace_back(Old, New); };
    G->SetRowEx(3);
    G->SetRowEx(3);   // no change: no event
    G->SetRowEx(1);
    EXPECT_EQ(Seen, (std::vector<std::pair<int, int>>{{0, 3}, {3, 1}}));
    EXPECT_EQ(G->GetRowEx(), 1);
}

TEST(RezGridCurrentCell, WideTextsRoundTripThroughRealAndDisplayCells) {
    auto G = NewGrid(3, 4);
    G->HideColumn(1);
    G->HideRow(1);
    const std::u16string W = u"\u63db\u6c17 fan";
    // The Ex forms take real cells, so a cell that is hidden both ways can still be written and
    // read.
    G->SetWideCellsEx(1, 1, W);   // hidden column and hidden row
    EXPECT_EQ(G->GetWideCellsEx(1, 1), W);
    G->SetWideCells(0, 2, u"x\u00e9");   // display row 2 = real row 3
    EXPECT_EQ(G->GetWideCells(0, 2), u"x\u00e9");
    EXPECT_EQ(G->GetWideCellsEx(0, 3), u"x\u00e9");
    // With everything shown again, real and display numbers agree, so the plain getter finds the
    // same text at 1, 1.
    G->UnHideRowsAll();
    G->UnHideColumnsAll();
    EXPECT_TRUE(G->IsWideCell(1, 1));
    EXPECT_EQ(G->GetWideCells(1, 1), W);
}

TEST(RezGridCurrentCell, SizeZoneIsNearTheEdgesOfFixedCellsOnly) {
    auto G = NewGrid(4, 4);
    // One fixed row and no fixed column, so only the header row can have size zones.
    G->SetFixedRows(1);
    G->SetFixedCols(0);
    G->SetBounds(0, 0, 400, 300);
    TGridOptions O = G->Options();
    // On this set << adds an option and >> takes one out: columns may be sized, rows may not.
    O << goColSizing;
    O >> goRowSizing;
    G->SetOptions(O);
    const TRect H = G->CellRect(1, 0);
    const TRect B = G->CellRect(1, 2);
    const int Mid = (H.Top + H.Bottom) / 2;
    struct Case {
        const char* Name;
        int X, Y;
        bool Want;
    };
    // The zone reaches 2 pixels but not 5 pixels into a header cell, from either edge. The body
    // row has the same column edges and must not react.
    const Case cases[] = {
        {"header right edge", H.Right - 2, Mid, true},
        {"header left edge", H.Left + 2, Mid, true},
        {"header middle", (H.Left + H.Right) / 2, Mid, false},
        {"header 5 px inside", H.Right - 5, Mid, false},
        {"body row edge", B.Right - 2, (B.Top + B.Bottom) / 2 + 0, false},
        {"outside the cells", 399, 299, false},
    };
    for (const Case& C : cases) EXPECT_EQ(G->InSizeZone(C.X, C.Y), C.Want) << C.Name;
}

TEST(RezGridCurrentCell, ScrollInViewCentresARowOutOfView) {
    auto G = NewGrid(3, 200);
    G->SetFixedRows(1);
    G->SetBounds(0, 0, 300, 250);
    const int Vis = G->VisibleRowCount();
    // More than two visible rows are needed for the halves used below to move the top row at all.
    ASSERT_GT(Vis, 2);
    G->ScrollInView(1, 100);
    EXPECT_EQ(G->Row(), 100);
    // The target is put in the middle: with 10 visible rows the top row would be 100 - 5 = 95.
    EXPECT_EQ(G->TopRow(), 100 - Vis / 2);
    G->ScrollInView(1, 5);   // row 5 is out of view above: top row stays at least the fixed rows
    // With 10 visible rows, 5 - 5 would give 0, which is the fixed row, so the top row is held at
    // 1.
    EXPECT_EQ(G->TopRow(), std::max(1, 5 - Vis / 2));
    G->ScrollInView(1, 500);   // no such row: nothing moves
    EXPECT_EQ(G->Row(), 5);
}

}  // namespace rez_grid_rows2_test
