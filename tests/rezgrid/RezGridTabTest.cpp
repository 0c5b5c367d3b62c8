// Tab and Shift+Tab through the editable cells: row wrap, appending a row,
// merged blocks, the owner's vetoes, the focus passed on after the last cell
// and a grid without an editable cell.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DisplayFixture.h"
#include "Forms.h"
#include "RezGrid.h"
#include "StdCtrls.h"
#include "Windows.h"

namespace rez_grid_tab_test {

// A 5 x 8 table (one fixed row and column) with goEditing and goTabs on a
// shown form; column 4 is read-only unless a test says otherwise.
class TabAdvance : public TShownTable<TRezUzevirOraz, TNullWindowPeer> {
protected:
    void SetUp() override {
        TShownTable::SetUp();
        G->SetOptions(G->Options() << goEditing << goTabs);
        G->OnCanEditCell = [this](TObject*, int R, int C, bool& CanEdit) {
            if (ReadOnly.count({C, R}) || ReadOnlyCols.count(C) || AllReadOnly) CanEdit = false;
        };
        Form->Show();
        G->SetFocus();
    }
    void Goto(int C, int R) {
        G->SetCol(C);
        G->SetRow(R);
    }
    std::pair<int, int> Cell() const { return {G->Col(), G->Row()}; }

    std::set<std::pair<int, int>> ReadOnly;
    std::set<int> ReadOnlyCols{4};
    bool AllReadOnly = false;
};

TEST_F(TabAdvance, MovesThroughEditableCellsAndWrapsRowsBothWays) {
    struct Case {
        int Col, Row;
        bool Back;
        int ToCol, ToRow;
    };
    const Case Cases[] = {
        {1, 2, false, 2, 2},   // along the row
        {3, 2, false, 1, 3},   // last editable cell of a row: first of the next
        {3, 7, false, 1, 1},   // last of the last data row: back to the first data row
        {2, 2, true, 1, 2},
        {1, 3, true, 3, 2},    // first column: last editable cell of the row above
        {1, 1, true, 3, 7},    // first data row: last editable cell of the last data row
    };
    for (const Case& K : Cases) {
        Goto(K.Col, K.Row);
        G->TabEdit(K.Back);
        EXPECT_EQ(Cell(), std::make_pair(K.ToCol, K.ToRow))
            << (K.Back ? "Shift+Tab" : "Tab") << " from " << K.Col << "," << K.Row;
    }
}

TEST_F(TabAdvance, SkipsReadOnlyCellsAndRowsWithoutEditableCells) {
    ReadOnly = {{2, 2}, {1, 3}, {2, 3}, {3, 3}};
    Goto(1, 2);
    G->TabEdit(false);
    EXPECT_EQ(Cell(), std::make_pair(3, 2));
    G->TabEdit(false);
    EXPECT_EQ(Cell(), std::make_pair(1, 4)) << "row 3 has nothing to edit";
}

TEST_F(TabAdvance, TopBottomGoesDownTheColumnThenToTheNextColumn) {
    G->Navigation()->SetTabAdvanceDirection(adTopBottom);
    Goto(2, 3);
    G->TabEdit(false);
    EXPECT_EQ(Cell(), std::make_pair(2, 4));
    Goto(2, 7);
    G->TabEdit(false);
    EXPECT_EQ(Cell(), std::make_pair(3, 1));
    G->TabEdit(true);
    EXPECT_EQ(Cell(), std::make_pair(2, 7)) << "Shift+Tab at the top goes to the last row, a column left";
}

TEST_F(TabAdvance, MergedBlockIsOneStopBothWays) {
    G->MergeCells(2, 2, 2, 1);   // columns 2 and 3 of row 2
    Goto(1, 2);
    G->TabEdit(false);
    EXPECT_EQ(Cell(), std::make_pair(2, 2));
    ReadOnlyCols.clear();
    G->TabEdit(false);
    EXPECT_EQ(Cell(), std::make_pair(4, 2)) << "the block's span is skipped";
    G->TabEdit(true);
    EXPECT_EQ(Cell(), std::make_pair(2, 2)) << "Shift+Tab stops on the block's base cell, not inside";
    G->TabEdit(true);
    EXPECT_EQ(Cell(), std::make_pair(1, 2));
}

TEST_F(TabAdvance, AdvanceInsertAppendsARowAtTheEnd) {
    ReadOnlyCols.clear();
    G->Navigation()->SetAdvanceInsert(true);
    std::vector<int> Added;
    G->OnAutoAddRow = [&](TObject*, int R) { Added.push_back(R); };
    Goto(4, 7);
    G->TabEdit(false);
    EXPECT_EQ(G->RowCount(), 9);
    EXPECT_EQ(Cell(), std::make_pair(1, 8));
    EXPECT_EQ(Added, std::vector<int>{8});

    bool CanAdd = false;
    G->OnCanAddRow = [&](TObject*, bool& Allow) { Allow = CanAdd; };
    Goto(4, 8);
    G->TabEdit(false);
    EXPECT_EQ(G->RowCount(), 9) << "OnCanAddRow refused";
    EXPECT_EQ(Cell(), std::make_pair(1, 1));
}

TEST_F(TabAdvance, AdvanceInsertPutsTheNewRowAboveAFloatingFooter) {
    ReadOnlyCols.clear();
    G->Navigation()->SetAdvanceInsert(true);
    G->FloatingFooter()->SetVisible(true);
    G->SetCells(1, 7, "footer");
    G->SetCells(1, 6, "last");
    Goto(4, 6);
    G->TabEdit(false);
    ASSERT_EQ(G->RowCount(), 9);
    EXPECT_EQ(G->Cells(1, 8), "footer");
    EXPECT_EQ(G->Cells(1, 6), "last");
    EXPECT_EQ(G->Cells(1, 7), "");
    EXPECT_EQ(Cell(), std::make_pair(1, 7));
}

TEST_F(TabAdvance, OwnerVetoes) {
    // An OnKeyDown that takes the Tab stops the move.
    G->OnKeyDown = [](TObject*, Word& Key, TShiftState) { Key = 0; };
    Goto(1, 2);
    G->TabEdit(false);
    EXPECT_EQ(Cell(), std::make_pair(1, 2));

    // OnRowChanging refusing the wrap keeps the cell at the end of its row.
    std::vector<std::string> Log;
    G->OnKeyDown = [&](TObject*, Word& Key, TShiftState S) {
        Log.push_back("KeyDown " + std::to_string(Key) + (S.Contains(ssShift) ? " shift" : ""));
    };
    G->OnRowChanging = [&](TObject*, int From, int To, bool& Allow) {
        Log.push_back("RowChanging " + std::to_string(From) + ">" + std::to_string(To));
        Allow = false;
    };
    Goto(3, 2);
    Log.clear();
    G->TabEdit(false);
    EXPECT_EQ(Cell(), std::make_pair(3, 2));
    EXPECT_EQ(Log, (std::vector<std::string>{"KeyDown 9", "RowChanging 2>3"}));
}

// Moving onto a read-only cell switches goEditing off, but the row wrap moves
// the current cell without that: Tab in a grid whose cells all turned
// read-only under an open editing mode must still end.
TEST_F(TabAdvance, GridWithoutAnEditableCellKeepsItsCurrentCell) {
    for (bool Back : {false, true}) {
        AllReadOnly = false;
        Goto(2, 3);
        ASSERT_TRUE(G->Options().Contains(goEditing));
        AllReadOnly = true;
        G->TabEdit(Back);
        EXPECT_EQ(Cell(), std::make_pair(2, 3)) << (Back ? "Shift+Tab" : "Tab");
    }
}

// A table without a parent never switches goEditing: down the columns, a
// whole pass over the cells brings the walk back to where it began.
TEST_F(TabAdvance, HiddenGridWithoutAnEditableCellEndsAfterOnePass) {
    TRezUzevirOraz Hidden(nullptr);
    Hidden.SetColCount(4);
    Hidden.SetRowCount(6);
    Hidden.SetOptions(Hidden.Options() << goEditing << goTabs);
    Hidden.OnCanEditCell = [](TObject*, int, int, bool& CanEdit) { CanEdit = false; };
    for (auto Dir : {adTopBottom, adLeftRight})
        for (bool Back : {false, true}) {
            Hidden.Navigation()->SetTabAdvanceDirection(Dir);
            Hidden.SetCol(2);
            Hidden.SetRow(3);
            Hidden.TabEdit(Back);
            EXPECT_EQ(std::make_pair(Hidden.Col(), Hidden.Row()), std::make_pair(2, 3))
                << (Back ? "Shift+Tab" : "Tab") << " direction " << Dir;
        }
}

TEST_F(TabAdvance, ToNextAtEndPassesTheFocusToTheNextControl) {
    auto* Next = new TEdit(Form.get());
    Next->SetParent(Form.get());
    Next->SetBounds(420, 10, 100, 24);
    G->SetTabOrder(0);
    Next->SetTabOrder(1);
    G->Navigation()->SetTabToNextAtEnd(true);
    G->SetFocus();
    Goto(3, 7);
    G->TabEdit(false);
    EXPECT_EQ(Cell(), std::make_pair(1, 1));
    DeliverPostedMessages();
    EXPECT_TRUE(Next->Focused());

    // Before the end the focus stays.
    G->SetFocus();
    Goto(1, 2);
    G->TabEdit(false);
    DeliverPostedMessages();
    EXPECT_TRUE(G->Focused());
}

}  // namespace rez_grid_tab_test
