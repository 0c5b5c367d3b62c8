// What travels with a moved column or row (the sort, the order list, hidden
// columns, heights, the footer row), and the selected cells and rows queries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RezGrid.h"
#include "RowsTestGrid.h"

namespace rez_grid_moved_test {

namespace {

// The class library's own drag ends in its MoveRow, past the table's.
class TDragGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::FColRowMoved;
    using TRezUzevirOraz::TRezUzevirOraz;
    // The qualified call skips any override, so the move enters at the base class just as its own
    // drag does.
    void DragRow(int From, int To) { TCustomGrid::MoveRow(From, To); }
};

}  // namespace

// ---- Columns -------------------------------------------------------------------------------

TEST(RezGridMoved, SortAndCurrentColumnStayWithTheirColumns) {
    // From and To are the move's arguments; Sorted and Current are the columns before it, and the
    // Want fields are where those two must be afterwards.
    struct Case {
        int From, To, Sorted, Current;
        int WantSorted, WantCurrent;
    };
    // Columns between the two ends close the gap by one. Moving 2 to 5 shifts 3, 4 and 5 left, so
    // a sort on 4 ends on 3; moving 5 to 2 shifts 2, 3 and 4 right, so a sort on 2 ends on 3.
    const std::vector<Case> Cases = {
        {2, 5, 4, 3, 3, 2},    // between, moving right
        {5, 2, 2, 4, 3, 5},    // at the target, moving left
        {2, 5, 2, 2, 5, 5},    // the moved column keeps the sort
        {5, 2, 5, 5, 2, 2},
        {2, 5, 5, 5, 4, 4},    // at the target moving right: the column went one left
        {2, 5, 6, 1, 6, 1},    // outside the move
        {2, 5, -1, 0, -1, 0},  // not sorted
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.From) + "->" + std::to_string(C.To) + " sorted on " + std::to_string(C.Sorted));
        auto G = NewGrid(8, 3);
        G->SortSettings()->SetColumn(C.Sorted);
        G->SetCol(C.Current);
        // The text is read before the move, so the later comparison shows that the sort still
        // names the same data and not just the expected number. A sort column of -1 has no cell to
        // read.
        const std::string SortedText = C.Sorted >= 0 ? G->GetCellEx(C.Sorted, 1) : "";
        // Comparing the whole vector with a single element also fails if the event fires twice or
        // not at all.
        std::vector<int> SeenSort;
        G->OnColumnMoved = [&](TObject*, int From, int To) {
            EXPECT_EQ(From, C.From);
            EXPECT_EQ(To, C.To);
            SeenSort.push_back(G->SortSettings()->Column());
        };
        G->MoveColumn(C.From, C.To);
        EXPECT_EQ(SeenSort, std::vector<int>{C.Sorted});   // before the sort column follows
        EXPECT_EQ(G->SortSettings()->Column(), C.WantSorted);
        if (C.Sorted >= 0) EXPECT_EQ(G->GetCellEx(C.WantSorted, 1), SortedText);
        EXPECT_EQ(G->Col(), C.WantCurrent);
    }
}

TEST(RezGridMoved, ShownSortIndexesFollowAndKeepTheirDirections) {
    for (bool Shown : {true, false}) {
        SCOPED_TRACE(Shown ? "IndexShow" : "no IndexShow");
        auto G = NewGrid(8, 2);
        G->SortSettings()->SetIndexShow(Shown);
        G->SortIndexes()->AddIndex(1, true);
        G->SortIndexes()->AddIndex(4, false);
        G->SortIndexes()->AddIndex(6, true);
        G->MoveColumn(1, 6);
        // With the indexes shown, moving 1 to 6 turns the listed columns 1, 4, 6 into 6, 3, 5.
        // Without them the list keeps its old numbers. In both cases each entry stays at its
        // position in the list, so the directions remain true, false, true.
        const std::vector<int> Want = Shown ? std::vector<int>{6, 3, 5} : std::vector<int>{1, 4, 6};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(G->SortIndexes()->GetSortColumns(i), Want[std::size_t(i)]);
        EXPECT_TRUE(G->SortIndexes()->GetSortDirections(0));
        EXPECT_FALSE(G->SortIndexes()->GetSortDirections(1));
        EXPECT_TRUE(G->SortIndexes()->GetSortDirections(2));
    }
}

TEST(RezGridMoved, HiddenColumnsKeepTheirPlaceWidthAndHiddenRowsFollow) {
    auto G = NewGrid(6, 4);
    for (int c = 0; c < 6; ++c) G->SetColWidths(c, 10 + c);
    G->HideColumn(4);
    G->HideColumn(1);
    G->HideRow(2);
    G->SortSettings()->SetColumn(3);   // real column 3, display 2
    // With real columns 1 and 4 hidden, the display shows real 0, 2, 3, 5, so display 2 is real 3.
    // The real order becomes 1, 2, 3, 0, 4, 5, which puts the sorted column at real index 2.
    G->MoveColumn(0, 2);               // real 0 to real 3
    EXPECT_EQ(G->SortSettings()->Column(), 2);
    // Row 2 was hidden during the move, so its cells can be compared only once it is back. They
    // must have changed columns along with the visible rows.
    G->UnHideRowsAll();
    for (int c = 0; c < 6; ++c) {
        const std::string Top = G->GetGridCell(c, 0);
        // The first character of a cell's text is the column it started in, which works because
        // the grid has fewer than ten columns. Hidden state and width are then checked against
        // that origin: the column now at 3 came from 0 and must be 10 wide.
        const int Was = Top[0] - '0';
        EXPECT_EQ(G->IsHiddenColumn(c), Was == 1 || Was == 4) << c;
        EXPECT_EQ(G->GetAllColWidths(c), 10 + Was) << c;
        EXPECT_EQ(G->GetGridCell(c, 2), Top.substr(0, 2) + "2") << c;
    }
}

TEST(RezGridMoved, ColumnOrderMovesOnlyWhenItReachesBothColumns) {
    auto G = NewGrid(5, 2);
    G->SetColumnOrder();
    G->ColumnOrder()->Delete(4);   // columns were added since it was filled
    // The list holds entries for columns 0 to 3 only, so a move to 4 leaves it alone while the
    // cells still move.
    G->MoveColumn(1, 4);
    EXPECT_EQ(G->ColumnOrder()->Count(), 4);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(G->ColumnAtPosition(p), p);
    EXPECT_EQ(G->GetCellEx(4, 1), "1:1");
    // Both ends are now within the list, so the entry 3 travels to position 0.
    G->MoveColumn(3, 0);
    EXPECT_EQ(G->ColumnAtPosition(0), 3);
}

// ---- Rows and the enhanced move ------------------------------------------------------------

TEST(RezGridMoved, EnhancedMovesCarrySizesAndMarkTheMove) {
    for (bool Enh : {true, false}) {
        SCOPED_TRACE(Enh ? "EnhRowColMove" : "plain");
        auto G = NewGrid<TDragGrid>(5, 6);
        G->SetEnhRowColMove(Enh);
        G->SetColWidths(1, 31);
        G->SetRowHeights(4, 44);
        std::vector<int> HeightsSeen;
        int Events = 0;
        // The heights are read inside the handler, which pins down that they have already moved
        // when the event fires: row 1 has the 44, and row 4 has the default height that came down
        // from row 3.
        G->OnRowMoved = [&](TObject*, int From, int To) {
            ++Events;
            EXPECT_EQ(From, 4);
            EXPECT_EQ(To, 1);
            HeightsSeen = {G->RowHeights(1), G->RowHeights(4)};
        };
        G->MoveRow(4, 1);
        EXPECT_EQ(Events, 1);
        EXPECT_EQ(HeightsSeen, (std::vector<int>{44, G->DefaultRowHeight()}));
        EXPECT_EQ(G->GetCellEx(0, 1), "0:4");
        EXPECT_EQ(G->FColRowMoved, Enh);
        // The mark is reset so that the column move has to set it by itself.
        G->FColRowMoved = false;
        G->MoveColumn(1, 3);
        EXPECT_EQ(G->ColWidths(3), 31);
        EXPECT_EQ(G->ColWidths(1), G->DefaultColWidth());
        EXPECT_EQ(G->FColRowMoved, Enh);
    }
}

TEST(RezGridMoved, NoRowTakesThePlaceOfAFixedFooterRow) {
    auto G = NewGrid<TDragGrid>(3, 6);
    // The footer takes the last row, 5, which is the target of both moves below.
    G->FloatingFooter()->SetVisible(true);
    G->SetRowHeights(2, 40);
    G->SetRow(2);
    int Events = 0;
    G->OnRowMoved = [&](TObject*, int, int) { ++Events; };
    // By a program call, and by the class library's own drag.
    G->MoveRow(2, 5);
    G->DragRow(2, 5);
    EXPECT_EQ(Events, 0);
    // A refused move must leave nothing half done: cell texts, heights and the current row are all
    // as before.
    for (int r = 0; r < 6; ++r) EXPECT_EQ(G->GetCellEx(0, r), "0:" + std::to_string(r));
    EXPECT_EQ(G->RowHeights(2), 40);
    EXPECT_EQ(G->RowHeights(5), G->DefaultRowHeight());
    EXPECT_EQ(G->Row(), 2);
    // Another footer style leaves the last row an ordinary one.
    G->FloatingFooter()->SetFooterStyle(fsColumnPreview);
    G->DragRow(2, 5);
    EXPECT_EQ(Events, 1);
    EXPECT_EQ(G->GetCellEx(0, 5), "0:2");
    EXPECT_EQ(G->RowHeights(5), 40);
}

// ---- Selected cells and rows ---------------------------------------------------------------

namespace {

// The cells are left without text, since these tests compare coordinates and counts.
std::unique_ptr<TRezUzevirOraz> Selectable(int Cols, int Rows) {
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
    return G;
}

}  // namespace

TEST(RezGridSelected, RectangleCountsItsCellsOnceWhateverTheCalls) {
    auto G = Selectable(6, 8);
    G->SetSelection(TGridRect{3, 5, 1, 4});   // 3 x 2, dragged backwards
    EXPECT_EQ(G->GetSelectedCellsCount(), 6);
    // The second call catches a count that adds to its previous result.
    EXPECT_EQ(G->GetSelectedCellsCount(), 6);
    // Columns left to right, rows top to bottom within each.
    EXPECT_EQ(G->GetSelectedCell(0), (TGridCoord{1, 4}));
    EXPECT_EQ(G->GetSelectedCell(1), (TGridCoord{1, 5}));
    // Each column holds two rows, so index 5 is the second row of the third column.
    EXPECT_EQ(G->GetSelectedCell(5), (TGridCoord{3, 5}));
    EXPECT_TRUE(G->GetSelectedCells(2, 5));
    EXPECT_FALSE(G->GetSelectedCells(4, 5));
    // A single cell is the current one.
    G->SetSelection(TGridRect{2, 3, 2, 3});
    EXPECT_EQ(G->GetSelectedCellsCount(), 1);
    EXPECT_EQ(G->GetSelectedCell(0), (TGridCoord{G->Col(), G->Row()}));
}

TEST(RezGridSelected, DisjunctCellsAreListedOnceWithTheirWholeRow) {
    auto G = Selectable(6, 8);
    G->MouseActions()->SetDisjunctCellSelect(true);
    // The row number has to exceed 65535 for a cut to 16 bits to show; 70000 would become 4464.
    G->SetRowCount(70005);
    G->SetSelectedCells(3, 70000, true);
    G->SetSelectedCells(3, 70000, true);
    G->SetSelectedCells(4, 70000 - 65536, true);   // where a 16-bit row would land
    EXPECT_EQ(G->SelectedCells()->Count(), 2);
    EXPECT_EQ(G->GetSelectedCell(0), (TGridCoord{3, 70000}));
    EXPECT_TRUE(G->GetSelectedCells(3, 70000));
    // Column 4 was selected at row 4464 but column 3 was not, so a shortened row number would
    // wrongly answer true here.
    EXPECT_FALSE(G->GetSelectedCells(3, 70000 - 65536));
    // The selection adds the cells it holds that are not listed.
    G->SetSelection(TGridRect{1, 1, 1, 2});
    EXPECT_EQ(G->GetSelectedCellsCount(), 4);
    // The first count put the two cells of the selection into the list, and asking again must not
    // add them twice.
    EXPECT_EQ(G->GetSelectedCellsCount(), 4);
    G->SetSelectedCells(3, 70000, false);
    G->SetSelectedCells(3, 70000, false);
    EXPECT_EQ(G->SelectedCells()->Count(), 3);
    // Removing the first entry moves the later ones up, and the repeated removal above takes
    // nothing else away.
    EXPECT_EQ(G->GetSelectedCell(0), (TGridCoord{4, 70000 - 65536}));
    G->ClearSelectedCells();
    EXPECT_EQ(G->SelectedCells()->Count(), 0);
    // Clearing also shrinks the selected range to a single cell.
    EXPECT_EQ(G->Selection(), (TGridRect{1, 1, 1, 1}));
}

TEST(RezGridSelected, RowsOfTheSelectionAndOfTheDisjunctList) {
    auto G = Selectable(6, 12);
    G->SetCol(2);
    G->SetRow(6);
    EXPECT_EQ(G->GetSelectedRowCount(), 1);
    EXPECT_EQ(G->GetSelectedRow(0), 6);
    EXPECT_EQ(G->GetSelectedRow(1), -1);
    // Rows 7 to 4 are given backwards and still come out from the top, 4 to 7.
    G->SetSelection(TGridRect{1, 7, 3, 4});
    EXPECT_EQ(G->GetSelectedRowCount(), 4);
    EXPECT_EQ(G->GetSelectedRow(0), 4);
    EXPECT_EQ(G->GetSelectedRow(3), 7);
    EXPECT_EQ(G->GetSelectedRow(4), -1);

    G->MouseActions()->SetDisjunctRowSelect(true);
    G->SetRowSelect(9, true);
    G->SetRowSelect(2, true);
    // In this mode the rows come from the list alone, in the order they were selected, and the
    // rectangle of four rows no longer counts.
    EXPECT_EQ(G->GetSelectedRowCount(), 2);
    EXPECT_EQ(G->GetSelectedRow(0), 9);
    EXPECT_EQ(G->GetSelectedRow(1), 2);
    EXPECT_EQ(G->GetSelectedRow(2), -1);
}

TEST(RezGridSelected, MergedBlocksAtTheEdgesCountWithAllTheirRows) {
    // Top and Bottom are the selected rows, Want the number of rows counted.
    struct Case {
        const char* Name;
        int Top, Bottom, Want;
    };
    // Rows 4 to 6 of column 1 are one block.
    const std::vector<Case> Cases = {
        {"the block alone", 4, 4, 3},
        {"ending on the block", 2, 4, 5},
        {"the whole block", 4, 6, 3},     // its bottom row is not counted twice
        {"through the block", 2, 6, 5},
        {"starting inside", 5, 8, 4},
        {"beside the block", 8, 9, 2},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto G = Selectable(6, 12);
        // The arguments are column, row, columns spanned and rows spanned. A selection ending on
        // row 4 therefore reaches down to 6: rows 2 to 4 count as 5. One starting at 5 does not
        // reach up to 4, so 5 to 8 stays 4.
        G->MergeCells(1, 4, 1, 3);
        G->SetSelection(TGridRect{1, C.Top, 2, C.Bottom});
        EXPECT_EQ(G->GetSelectedRowCount(), C.Want);
    }
}

TEST(RezGridSelected, BadIndexesAnswerNothingAndChangeNothing) {
    auto G = Selectable(6, 8);
    G->MouseActions()->SetDisjunctCellSelect(true);
    G->SetSelectedCells(2, 2, true);
    G->SetSelectedCells(-1, 3, true);
    G->SetSelectedCells(3, -1, true);
    // Only cell 2, 2 got into the list, which makes 1 the first index past its end.
    for (int i : {-1, 1, 1000}) EXPECT_EQ(G->GetSelectedCell(i), (TGridCoord{-1, -1})) << i;
    EXPECT_EQ(G->SelectedCells()->Count(), 1);
    G->SetSelection(TGridRect{1, 2, 1, 5});
    // Rows 2 to 5 are four rows, so index 4 is the first one outside.
    for (int i : {-1, 4}) EXPECT_EQ(G->GetSelectedRow(i), -1) << i;
    G->MouseActions()->SetDisjunctRowSelect(true);
    EXPECT_EQ(G->GetSelectedRow(-1), -1);
    // The row list is empty, so even index 0 has no answer although a range is still selected.
    EXPECT_EQ(G->GetSelectedRow(0), -1);
}

TEST(RezGridSelected, ClearingModifiedRows) {
    auto G = Selectable(3, 8);
    G->SetRowModified(5, true);
    G->ClearModifiedRows();
    EXPECT_EQ(G->ModifiedRowCount(), 0);
    EXPECT_FALSE(G->GetRowModified(5));
}

}  // namespace rez_grid_moved_test
