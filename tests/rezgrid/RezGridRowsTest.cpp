// Hidden rows and columns, the index maps, and row and column insertion,
// removal, clearing and merging; random mixes of them checked against a
// plain vector of rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RezGrid.h"
#include "RowsTestGrid.h"

namespace rez_grid_rows_test {


// Columns 1 and 3 of six are hidden, so the visible ones are real columns 0, 2, 4 and 5. RemapCol
// goes from display to real column and RemapColInv from real to display: real column 4 is shown
// third, hence RemapColInv(4) gives 2 and RemapCol(2) gives 4. Display column 4 is one past the
// last visible one and maps to 6, the total column count.
TEST(RezGridHidden, ColumnMapsWithColumnsOneAndThreeHidden) {
    auto G = NewGrid(6, 3);
    G->HideColumn(1);
    G->HideColumn(3);
    struct Case {
        const char* Name;
        int Got, Want;
    };
    const Case cases[] = {
        {"RemapColInv(4)", G->RemapColInv(4), 2}, {"RemapCol(2)", G->RemapCol(2), 4},
        {"RemapCol(0)", G->RemapCol(0), 0},       {"RemapCol(3)", G->RemapCol(3), 5},
        {"ColCount", G->ColCount(), 4},           {"TotalColCount", G->TotalColCount(), 6},
        {"RemapCol(4)", G->RemapCol(4), 6},
        {"last visible below 512", G->RemapCol(509), 511},
        {"beyond the visible columns", G->RemapCol(510), 0},
        {"column 512 maps to itself", G->RemapCol(512), 512},
    };
    for (const Case& C : cases) EXPECT_EQ(C.Got, C.Want) << C.Name;
    // GetCellEx takes a real column and reaches hidden ones too: column 3 is out of sight, yet its
    // text can be read without showing it first.
    EXPECT_EQ(G->GetCellEx(3, 1), "3:1");
    EXPECT_TRUE(G->IsHiddenColumn(3));
    EXPECT_FALSE(G->IsHiddenColumn(600));
}

// HideColumn leaves the grid unchanged when only one visible column is left, so the second call
// here has no effect. The other half checks that a width belongs to the real column: while column
// 1 is hidden, display index 1 means real column 2, and the 30 set there must not overwrite the 90
// remembered for column 1.
TEST(RezGridHidden, LastVisibleColumnStaysAndWidthComesBack) {
    auto G = NewGrid(2, 2);
    G->HideColumn(0);
    EXPECT_EQ(G->ColCount(), 1);
    G->HideColumn(1);
    EXPECT_EQ(G->ColCount(), 1);
    EXPECT_FALSE(G->IsHiddenColumn(1));

    auto H = NewGrid(4, 2);
    H->SetColWidths(1, 90);
    H->HideColumn(1);
    H->SetColWidths(1, 30);   // now real column 2
    H->SetColWidths(0, 40);
    H->UnHideColumn(1);
    EXPECT_EQ(H->ColWidths(1), 90);
    EXPECT_EQ(H->ColWidths(2), 30);
    EXPECT_EQ(H->ColWidths(0), 40);
    // GetAllColWidths is asked by real column. With nothing hidden any more it has to agree with
    // ColWidths at the same index.
    EXPECT_EQ(H->GetAllColWidths(2), 30);
}

// The accessors differ in how they count rows. GetCellsEx and GetObjectsEx take real rows,
// GetCellEx, GetObjectEx and GetGridCell take display rows. With real rows 2 and 3 hidden, real
// row 4 is display row 2, so the two reads of "1:4" must agree. Texts, records, objects and
// heights all have to survive the trip out of the visible rows and back.
TEST(RezGridHidden, HiddenRowsLeaveTheStoreAndComeBack) {
    auto G = NewGrid(3, 10);
    G->SetRowHeights(3, 40);
    Mark(*G, 1, 2, 17);
    TObject Obj;
    G->SetObjectEx(2, 3, &Obj);
    G->HideRows(2, 3);
    EXPECT_EQ(G->RowCount(), 8);
    EXPECT_EQ(G->NumHiddenRows(), 2);
    EXPECT_EQ(G->GetCellsEx(1, 4), G->GetCellEx(1, 2));
    EXPECT_EQ(G->GetCellsEx(1, 2), "1:2");
    EXPECT_EQ(G->GetObjectsEx(2, 3), &Obj);
    // For rows the directions are the reverse of those for columns: RemapRow goes from real to
    // display and RemapRowInv from display to real. Mixing them up goes unnoticed while nothing is
    // hidden, because both then return their argument.
    EXPECT_EQ(G->RemapRow(4), 2);
    EXPECT_EQ(G->RemapRowInv(2), 4);
    G->UnHideRows(2, 3);
    EXPECT_EQ(G->RowCount(), 10);
    EXPECT_EQ(G->NumHiddenRows(), 0);
    for (int r = 0; r < 10; ++r) EXPECT_EQ(G->GetGridCell(0, r), "0:" + std::to_string(r));
    EXPECT_EQ(MarkOf(*G, 1, 2), 17);
    EXPECT_EQ(G->GetObjectEx(2, 3), &Obj);
    EXPECT_EQ(G->RowHeights(3), 40);
}

// Hiding 5 to 7 with row 6 already hidden must keep the existing list of row 6, not store a second
// one, so the pointer taken before is compared afterwards. Display row 5 is then real row 8, since
// rows 0 to 4 come before it.
TEST(RezGridHidden, HidingAroundAHiddenRowAndShowingARangeWithVisibleRowsInside) {
    auto G = NewGrid(2, 10);
    G->HideRow(6);
    TStringList* Six = G->HiddenRow(6);
    G->HideRows(5, 7);
    EXPECT_EQ(G->NumHiddenRows(), 3);
    EXPECT_EQ(G->HiddenRow(6), Six);
    EXPECT_EQ(G->GetCellsEx(0, 5), "0:5");
    EXPECT_EQ(G->GetCellsEx(0, 7), "0:7");
    EXPECT_EQ(G->GetCellEx(0, 5), "0:8");

    auto H = NewGrid(2, 10);
    H->HideRow(2);
    H->HideRow(5);
    H->SetObjectsEx(1, 5, &*H);   // a hidden cell without a record gets one
    // Rows 3 and 4 inside the range are visible already. They must be passed over while 2 and 5
    // return to their own places, which the loop proves by finding each row's original text in
    // order.
    H->UnHideRows(2, 5);
    for (int r = 0; r < 10; ++r) EXPECT_EQ(H->GetGridCell(0, r), "0:" + std::to_string(r));
    EXPECT_EQ(H->GetObjectEx(1, 5), &*H);
}

// With fixed cells saved the range ends at the last column, 5 of six. Once they are left out, one
// column and one row go at each side: columns 1 to 4 and rows 1 to 8, which makes counts of 4 and
// 8.
TEST(RezGridHidden, SaveRanges) {
    auto G = NewGrid(6, 10);
    G->SetFixedCols(1);
    G->SetFixedRows(1);
    G->SetFixedRightCols(1);
    G->SetFixedFooters(1);
    EXPECT_EQ(G->GetSaveEndCol(), 5);
    G->SetSaveFixedCells(false);
    EXPECT_EQ(G->GetSaveStartCol(), 1);
    EXPECT_EQ(G->GetSaveEndCol(), 4);
    EXPECT_EQ(G->GetSaveStartRow(), 1);
    EXPECT_EQ(G->GetSaveEndRow(), 8);
    EXPECT_EQ(G->GetSaveColCount(), 4);
    EXPECT_EQ(G->GetSaveRowCount(), 8);
}

// Removing rows 2 to 4 moves row 5 to 2, row 6 to 3 and row 9 to 6, with text, record and height
// together. The mark 9 on row 3 disappears and row 3 then shows the 11 that came from row 6. The
// current row 8 no longer exists among seven rows and is drawn back to the last one, 6.
TEST(RezGridRows, RemoveRowsMovesTextsRecordsHeightsAndClipsTheCount) {
    auto G = NewGrid(3, 10);
    Mark(*G, 0, 3, 9);
    Mark(*G, 0, 6, 11);
    G->SetRowHeights(5, 33);
    G->SetRow(8);
    G->RemoveRows(2, 3);
    EXPECT_EQ(G->RowCount(), 7);
    EXPECT_EQ(G->GetGridCell(1, 2), "1:5");
    EXPECT_EQ(G->GetGridCell(1, 6), "1:9");
    EXPECT_EQ(G->RowHeights(2), 33);
    EXPECT_EQ(MarkOf(*G, 0, 3), 11);
    EXPECT_EQ(G->Row(), 6);

    G->RemoveRows(5, 10);   // only rows 5 and 6 exist from there
    EXPECT_EQ(G->RowCount(), 5);
    // The rows left are the original 0, 1, 5, 6 and 7, so display row 4 holds "0:7". A removal
    // that starts past the end, as the next one does, changes nothing.
    EXPECT_EQ(G->GetGridCell(0, 4), "0:7");
    G->RemoveRows(9, 1);
    EXPECT_EQ(G->RowCount(), 5);
}

// Inserting two rows at 1 moves row 1 to 3 with its record and height. The new rows have to come
// up empty: no text, no record and the default height, not a copy of what stood there before.
TEST(RezGridRows, InsertRowsMovesRecordsAndHiddenRowIndices) {
    auto G = NewGrid(3, 6);
    Mark(*G, 1, 1, 12);
    G->SetRowHeights(1, 50);
    G->InsertRows(1, 2, false);
    EXPECT_EQ(MarkOf(*G, 1, 3), 12);
    EXPECT_EQ(G->RowHeights(3), 50);
    for (int r : {1, 2}) {
        EXPECT_EQ(G->GetGridCell(1, r), "");
        EXPECT_FALSE(G->HasCellProperties(1, r));
        EXPECT_EQ(G->RowHeights(r), G->DefaultRowHeight());
    }

    // Rows inserted above a hidden row push it down: it comes back in its place.
    auto H = NewGrid(2, 6);
    H->HideRow(4);
    H->InsertRows(1, 2, false);
    H->UnHideRowsAll();
    // Row 4 was hidden when two rows went in above it, so its stored index has to become 6. With a
    // stale index it would return between the wrong neighbours, which is why the rows on both
    // sides of it are read too.
    EXPECT_EQ(H->GetGridCell(0, 6), "0:4");
    EXPECT_EQ(H->GetGridCell(0, 5), "0:3");
    EXPECT_EQ(H->GetGridCell(0, 7), "0:5");
}

TEST(RezGridRows, Clearing) {
    auto G = NewGrid(4, 5);
    G->SetFixedCols(1);
    G->SetFixedRows(1);
    G->SetFixedFooters(1);
    G->SetFixedRightCols(1);
    Mark(*G, 2, 2, 5);
    // Column 0, row 0, the right column 3 and the footer row 4 are fixed here, so columns 1 to 2
    // and rows 1 to 3 are cleared. The loop below reads one cell from each fixed side to show that
    // its text is still there.
    G->ClearNormalCells();
    EXPECT_EQ(G->GetGridCell(2, 2), "");
    EXPECT_FALSE(G->HasCellProperties(2, 2));
    for (auto [c, r] : {std::pair{0, 2}, {2, 0}, {3, 2}, {2, 4}}) EXPECT_NE(G->GetGridCell(c, r), "") << c << "," << r;

    Mark(*G, 0, 0, 5);
    G->ClearRect(0, 0, G->ColCount() - 1, G->RowCount() - 1);
    EXPECT_FALSE(G->HasCellProperties(0, 0));
    EXPECT_EQ(G->GetGridCell(0, 0), "");

    // Records of rows parked past the count outlive a Clear and can still
    // be freed once the rows show again.
    auto P = NewGrid(3, 10);
    Mark(*P, 1, 8, 5);
    P->SetRowCount(5);
    P->Clear();
    P->SetRowCount(10);
    ASSERT_TRUE(P->HasCellProperties(1, 8));
    P->ClearPropCell(1, 8);
    EXPECT_FALSE(P->HasCellProperties(1, 8));

    // Clear empties hidden columns but not hidden rows.
    auto H = NewGrid(3, 4);
    H->HideColumn(1);
    H->HideRow(2);
    H->Clear();
    EXPECT_EQ(H->GetGridCell(1, 0), "");
    EXPECT_EQ(H->GetCellsEx(1, 2), "1:2");

    // Keeping hidden cells: the arguments are real columns; column 0 is
    // untouched by a range that lies beyond the table.
    auto K = NewGrid(3, 2);
    K->SetSaveHiddenCells(true);
    K->HideColumn(1);
    K->ClearRect(0, 0, 2, 0);
    // Column 1 lies inside the cleared range 0 to 2 but is hidden, and with hidden cells saved it
    // keeps its text, while visible column 2 is emptied. Had the arguments been display columns,
    // the result for column 2 would rest on a different mapping.
    EXPECT_EQ(K->GetGridCell(1, 0), "1:0");
    EXPECT_EQ(K->GetGridCell(2, 0), "");
    K->ClearRect(7, 1, 9, 1);
    EXPECT_EQ(K->GetGridCell(0, 1), "0:1");
}

// Row 0 is a fixed header and takes no part in the comparison, hence the extra 1 in the expected
// row count. The first of several equal rows stays: without case "A" is dropped as a repeat of
// "a", with case all three data rows remain.
TEST(RezGridRows, RemoveDuplicatesComparesAsAsked) {
    struct Case {
        bool CaseSensitive;
        std::vector<std::string> Want;
    };
    const Case cases[] = {{false, {"a", "b"}}, {true, {"a", "A", "b"}}};
    for (const Case& C : cases) {
        auto G = NewGrid(1, 4);
        G->SetFixedRows(1);
        const char* Texts[] = {"h", "a", "A", "b"};
        for (int r = 0; r < 4; ++r) G->SetGridCell(0, r, Texts[r]);
        G->RemoveDuplicates(0, C.CaseSensitive);
        ASSERT_EQ(G->RowCount(), int(C.Want.size()) + 1) << C.CaseSensitive;
        for (size_t i = 0; i < C.Want.size(); ++i) EXPECT_EQ(G->GetGridCell(0, int(i) + 1), C.Want[i]);
    }
}

// CellSpan counts the cells beyond the base, not the size of the block. The run of two "x" in rows
// 1 and 2 gives a Y of 1, the three "y" from row 3 give 2.
TEST(RezGridRows, MergeRunsAndRemoveColumns) {
    auto G = NewGrid(2, 6);
    G->SetFixedRows(1);
    const char* Texts[] = {"x", "x", "y", "y", "y"};
    for (int r = 1; r < 6; ++r) G->SetGridCell(0, r, Texts[r - 1]);
    G->MergeColumnCells(0, true);
    EXPECT_EQ(G->CellSpan(0, 1).Y, 1);
    EXPECT_EQ(G->CellSpan(0, 3).Y, 2);
    G->SplitColumnCells(0);
    EXPECT_FALSE(G->IsMergedCell(0, 3));
    // Runs outside the table make no records there.
    G->MergeColumnCells(7, true);
    G->MergeRowCells(-1, true);
    EXPECT_FALSE(G->HasCellProperties(7, 1));

    auto H = NewGrid(5, 2);
    H->HideColumn(3);
    // The arguments are real columns and the count of 10 is cut to the three that exist from
    // column 2. Hidden column 3 is among them, so the hidden count has to fall to 0 with it.
    H->RemoveCols(2, 10);
    EXPECT_EQ(H->ColCount(), 2);
    EXPECT_EQ(H->NumHiddenColumns(), 0);
    EXPECT_EQ(H->GetGridCell(1, 0), "1:0");

    auto K = NewGrid(4, 2);
    K->HideColumn(1);
    K->InsertCols(1, 1);
    // Inserting at real column 1 pushes the hidden column 1 to 2, and its hidden state moves with
    // it. Five columns with one hidden leave four visible.
    EXPECT_TRUE(K->IsHiddenColumn(2));
    EXPECT_EQ(K->GetGridCell(2, 1), "1:1");
    EXPECT_EQ(K->GetGridCell(3, 1), "2:1");
    EXPECT_EQ(K->ColCount(), 4);
}

// The footer is an ordinary last row with text and a record, and each operation that changes the
// row count must carry both to the new last row. The helper reads by the current RowCount, so it
// fits after every step; the record sits in a different column from the text so that both are seen
// to move.
TEST(RezGridRows, FooterRowStaysLastThroughRowOperations) {
    auto G = NewGrid(3, 6);
    G->FloatingFooter()->SetVisible(true);
    G->SetGridCell(1, 5, "F");
    Mark(*G, 2, 5, 7);
    auto FooterAtEnd = [&](const char* Step) {
        const int Last = G->RowCount() - 1;
        EXPECT_EQ(G->GetGridCell(1, Last), "F") << Step;
        EXPECT_EQ(MarkOf(*G, 2, Last), 7) << Step;
    };
    G->AddRow();   // the new row goes above the footer row, empty
    EXPECT_EQ(G->RowCount(), 7);
    EXPECT_EQ(G->GetGridCell(1, 5), "");
    EXPECT_FALSE(G->HasCellProperties(2, 5));
    FooterAtEnd("AddRow");
    G->InsertRows(1, 2, false);
    FooterAtEnd("InsertRows");
    // The footer's text is in column 1, which is hidden during the removal. Moving only the
    // visible columns would leave "F" behind, and that would show once the column is back.
    G->HideColumn(1);
    G->RemoveRows(2, 3);
    EXPECT_EQ(G->RowCount(), 6);
    G->UnHideColumn(1);
    FooterAtEnd("RemoveRows");

    // A new count moves the footer row over every real column, also those
    // added while others were hidden.
    G->HideColumn(0);
    G->HideColumn(1);
    G->InsertCols(0, 2);
    ASSERT_EQ(G->TotalColCount(), 5);
    // After two columns went in at the front, old column 1 with "F" is real column 3 and old
    // column 2 is 4. "G" is written to the last real column so that a move covering only part of
    // the columns would be noticed. The footer then goes from row 5 to row 7.
    G->SetGridCell(4, G->RowCount() - 1, "G");
    G->SetRowCount(G->RowCount() + 2);
    EXPECT_EQ(G->GetGridCell(4, G->RowCount() - 1), "G");
    EXPECT_EQ(G->GetGridCell(3, G->RowCount() - 1), "F");
}

// A refused insert must throw before it changes anything: the counts stay at four visible rows and
// three columns, and the hidden row keeps its index. Clearing works differently, as an end of
// INT_MAX is cut to the table. Column 0 lies before the range and keeps its text.
TEST(RezGridRows, OversizedCountsAreRefusedAndHugeRangesCut) {
    auto G = NewGrid(3, 5);
    G->HideRow(3);
    EXPECT_THROW(G->InsertRows(1, INT_MAX, false), EInvalidGridOperation);
    EXPECT_THROW(G->InsertCols(1, INT_MAX), EInvalidGridOperation);
    EXPECT_EQ(G->RowCount(), 4);
    EXPECT_EQ(G->TotalColCount(), 3);
    G->UnHideRow(3);   // its remembered index did not move
    EXPECT_EQ(G->GetGridCell(0, 3), "0:3");

    Mark(*G, 2, 4, 6);
    G->ClearRect(1, 1, INT_MAX, INT_MAX);   // returns at once
    EXPECT_EQ(G->GetGridCell(2, 4), "");
    EXPECT_FALSE(G->HasCellProperties(2, 4));
    EXPECT_EQ(G->GetGridCell(0, 4), "0:4");
}

// Lowering the count keeps the rows beyond it in store. When an insert raises the count to 6, the
// new row 2 must not be filled from that store, and old row 4 has to be the one seen at row 5.
TEST(RezGridRows, RowsParkedPastTheCountNeverShowInInsertedRows) {
    auto G = NewGrid(3, 10);
    Mark(*G, 1, 5, 9);
    Mark(*G, 1, 8, 4);
    G->SetRowCount(5);   // rows 5..9 are parked with their texts and records
    G->InsertRows(2, 1, false);
    EXPECT_EQ(G->RowCount(), 6);
    EXPECT_EQ(G->GetGridCell(1, 2), "");
    EXPECT_FALSE(G->HasCellProperties(1, 2));
    EXPECT_EQ(G->GetGridCell(1, 5), "1:4");
    // A row parked further down is still where it was.
    G->SetRowCount(10);
    EXPECT_EQ(G->GetGridCell(1, 8), "1:8");
    EXPECT_EQ(MarkOf(*G, 1, 8), 4);
}

namespace {

// Every cell of a block resolves to the block's base, and every cell that
// resolves elsewhere lies inside the block of that base.
bool BlocksConsistent(TRezUzevirOraz& G) {
    for (int r = 0; r < G.RowCount(); ++r)
        for (int c = 0; c < G.TotalColCount(); ++c) {
            // Columns are real and rows are display rows here, as BaseCell takes them. For a cell
            // outside any block BaseCell returns the cell itself, and only IsBaseCell tells it
            // apart from the real base of a block.
            const TPoint B = G.BaseCell(c, r);
            const TPoint S = G.CellSpan(B.X, B.Y);
            if (B.X == c && B.Y == r) {
                if (!G.IsBaseCell(c, r)) continue;   // a cell standing alone
                // Both loops include their end because the span counts the cells after the base: a
                // block of four rows has a Y of 3 and covers r to r + 3.
                for (int y = r; y <= r + S.Y; ++y)
                    for (int x = c; x <= c + S.X; ++x)
                        if (!(G.BaseCell(x, y) == B)) return false;
            } else if (B.X < 0 || B.Y < 0 || !G.IsBaseCell(B.X, B.Y) || c > B.X + S.X || r > B.Y + S.Y) {
                return false;
            }
        }
    return true;
}

}  // namespace

// GetCellEx returns the base's text for a merged cell, so one read tells whether the merge
// survived. A cut block must show the cell's own text: after removing row 3, old row 4 sits at row
// 3 and reads "1:4". A block moved whole still shows "B" or "H" from a cell that is not its base.
TEST(RezGridRows, BlocksCutByMovingRowsOrColumnsAreSplit) {
    struct Case {
        const char* Name;
        void (*Step)(TRezUzevirOraz&);
        int Col, Row;        // a cell to read afterwards
        std::string Want;    // its text
    };
    // Column 1 rows 2..5 form one block ("B" at its base); row 7 columns 1..3 another ("H").
    const Case cases[] = {
        {"remove a middle row", [](TRezUzevirOraz& G) { G.RemoveRows(3, 1); }, 1, 3, "1:4"},
        {"remove the base row", [](TRezUzevirOraz& G) { G.RemoveRowsInternal(2, 1); }, 1, 2, "1:3"},
        {"remove fast", [](TRezUzevirOraz& G) { G.RemoveRowsEx(4, 3); }, 1, 3, "1:3"},
        {"insert inside", [](TRezUzevirOraz& G) { G.InsertRows(4, 2, false); }, 1, 6, "1:4"},
        {"remove a middle column", [](TRezUzevirOraz& G) { G.RemoveCols(2, 1); }, 2, 7, "3:7"},
        {"insert a column inside", [](TRezUzevirOraz& G) { G.InsertCols(2, 1); }, 3, 7, "2:7"},
        // Blocks moved whole keep their merge.
        {"insert at the block's top", [](TRezUzevirOraz& G) { G.InsertRows(2, 1, false); }, 1, 6, "B"},
        {"remove rows above", [](TRezUzevirOraz& G) { G.RemoveRows(0, 2); }, 1, 3, "B"},
        {"remove the whole block", [](TRezUzevirOraz& G) { G.RemoveRows(2, 4); }, 1, 2, "1:6"},
        {"insert a column before", [](TRezUzevirOraz& G) { G.InsertCols(1, 1); }, 4, 7, "H"},
        // The lower rows of the block go and the block below moves up under
        // what the base would still claim.
        {"remove the block's bottom", [](TRezUzevirOraz& G) { G.RemoveRows(4, 2); }, 1, 5, "H"},
    };
    for (const Case& C : cases) {
        auto G = NewGrid(5, 10);
        G->SetGridCell(1, 2, "B");
        G->SetGridCell(1, 7, "H");
        // MergeCells takes a size, not a span: 1 by 4 covers rows 2 to 5, and CellSpan would
        // report a Y of 3 for it. A new grid is built for every case because each step changes the
        // layout the next one starts from.
        G->MergeCells(1, 2, 1, 4);
        G->MergeCells(1, 7, 3, 1);
        C.Step(*G);
        EXPECT_TRUE(BlocksConsistent(*G)) << C.Name;
        EXPECT_EQ(G->GetCellEx(C.Col, C.Row), C.Want) << C.Name;
    }
}

// Hiding a row of a block does not dissolve the merge for good. While the rows are no longer
// adjacent, the cells after the gap must act as single cells, and once the rows return the old
// block has to be there again.
TEST(RezGridRows, CellsOfABlockCutByHiddenRowsStandAloneUntilTheRowsReturn) {
    struct Case {
        int BlockTop, Hidden;   // block of rows BlockTop..BlockTop + 3 in column 1
        int Read;               // a display row of the block's cells after hiding
    };
    // Without its base row, or with a row inside hidden, the cells after the
    // gap would point one row too high: at a cell outside the block, or above row 0.
    const Case cases[] = {{2, 3, 3}, {2, 2, 2}, {0, 0, 0}, {0, 1, 2}};
    for (const Case& C : cases) {
        SCOPED_TRACE(std::to_string(C.BlockTop) + "/" + std::to_string(C.Hidden));
        auto G = NewGrid(3, 8);
        G->SetGridCell(1, C.BlockTop, "B");
        G->MergeCells(1, C.BlockTop, 1, 4);
        G->HideRow(C.Hidden);
        // In the case {2, 3, 3} the block covers real rows 2 to 5 and row 3 is hidden, so display
        // row 3 is real row 4 and must read "1:4" instead of the base's "B".
        const int Real = G->RemapRowInv(C.Read);
        const std::string Own = Real == C.BlockTop ? "B" : "1:" + std::to_string(Real);
        EXPECT_EQ(G->GetCellEx(1, C.Read), Own);
        G->SetCellEx(1, C.Read, "w");   // lands on the cell itself
        EXPECT_EQ(G->GetGridCell(1, C.Read), "w");
        if (C.BlockTop > 0) {
            // The cell just above the block is where a write would land if the offset to the base
            // were still followed across the gap, so its text has to be unchanged.
            EXPECT_EQ(G->GetGridCell(1, C.BlockTop - 1), "1:" + std::to_string(C.BlockTop - 1));
        }
        const TRect R = G->CellRect(1, C.Read);
        // The rectangle of a cell standing alone is one row high. A stale merge would give it the
        // height of a block.
        EXPECT_EQ(R.Bottom - R.Top, G->RowHeights(C.Read));
        // What is left of the block covers only its own cells.
        for (int d = 0; d < G->RowCount(); ++d)
            if (G->IsBaseCell(1, d) && G->CellSpan(1, d).Y > 0) {
                // A remaining part may still be merged, for example the rows above or below the
                // gap. Its rectangle must end at or before the top of each later row that does not
                // belong to it, otherwise it would be drawn over that row.
                const TRect Block = G->CellRect(1, d);
                for (int Below = d + 1; Below < G->RowCount(); ++Below)
                    if (!(G->BaseCell(1, Below) == TPoint(1, d))) {
                        EXPECT_LE(Block.Bottom, G->CellRect(1, Below).Top) << d << " over " << Below;
                    }
            }

        G->UnHideRowsAll();
        // Asked at the last cell of the block, CellSpan reports the span of the whole block, so 3
        // here means that all four rows are joined again.
        EXPECT_EQ(G->CellSpan(1, C.BlockTop + 3).Y, 3);
        EXPECT_EQ(G->BaseCell(1, C.BlockTop + 3).Y, C.BlockTop);
        EXPECT_TRUE(BlocksConsistent(*G));
    }
}

// ---- Random mixes against a plain model ----------------------------------------------------

namespace {

// One row of the plain model, hidden or not. Cells and Marks are indexed by real column, and a
// mark of 0 means the cell has no record. The height of 22 has to equal the grid's default row
// height, because untouched and inserted rows are compared with it.
struct ModelRow {
    std::vector<std::string> Cells;
    std::vector<int> Marks;
    int Height = 22;
    bool Hidden = false;
};

// Hidden rows stay in place in Rows and are only flagged, so an index into Rows is the real row.
// The grid takes them out of its visible rows instead, and comparing the two different ways of
// storing them is the point of the test.
struct Model {
    std::vector<ModelRow> Rows;
    std::vector<int> Widths;
    std::vector<bool> HiddenCol;

    int Visible() const {
        int n = 0;
        for (const ModelRow& R : Rows) n += !R.Hidden;
        return n;
    }
    // Full index of the ARow-th visible row, or the end.
    int FullOfDisplay(int ARow) const {
        // The counter moves on for visible rows only, as the test for Hidden comes first. With the
        // middle one of three rows hidden, display row 1 gives index 2. A display row past the end
        // gives the size, which turns an insert at that place into an append.
        int n = 0;
        for (size_t i = 0; i < Rows.size(); ++i)
            if (!Rows[i].Hidden && n++ == ARow) return int(i);
        return int(Rows.size());
    }
    int VisibleCols() const {
        int n = 0;
        for (bool H : HiddenCol) n += !H;
        return n;
    }
};

// The counts are compared first because the loops below index the model by them. Each ASSERT
// leaves only this function, so a caller that must stop has to ask HasFatalFailure itself.
void CheckSame(TRezUzevirOraz& G, const Model& M, int Step) {
    SCOPED_TRACE("step " + std::to_string(Step));
    const int Cols = int(M.Widths.size());
    ASSERT_EQ(G.RowCount(), M.Visible());
    ASSERT_EQ(G.TotalRowCount(), int(M.Rows.size()));
    ASSERT_EQ(G.ColCount(), M.VisibleCols());
    ASSERT_EQ(G.TotalColCount(), Cols);
    for (int c = 0; c < Cols; ++c) {
        ASSERT_EQ(G.IsHiddenColumn(c), M.HiddenCol[c]) << c;
        ASSERT_EQ(G.GetAllColWidths(c), M.Widths[c]) << c;
    }
    int D = 0;
    for (int r = 0; r < int(M.Rows.size()); ++r) {
        const ModelRow& R = M.Rows[r];
        ASSERT_EQ(G.IsHiddenRow(r), R.Hidden) << r;
        for (int c = 0; c < Cols; ++c) {
            ASSERT_EQ(G.GetGridCellsEx(c, r), R.Cells[c]) << c << "," << r;
            // The record is fetched by real column and real row, so hidden rows are compared too.
            // A cell without a record gives a null pointer, which counts as 0 like an unset mark.
            auto* P = dynamic_cast<TCellProperties*>(G.GetAllGraphicsObject(c, r));
            ASSERT_EQ(P ? P->FontSize() : 0, R.Marks[c]) << c << "," << r;
        }
        if (R.Hidden) continue;
        // D is the display row that belongs to real row r. It advances for visible rows only, and
        // both row maps are checked against it in opposite directions. Heights are read by D, so a
        // hidden row's height is first compared once the row shows again.
        ASSERT_EQ(G.RemapRow(r), D);
        ASSERT_EQ(G.RemapRowInv(D), r);
        ASSERT_EQ(G.RowHeights(D), R.Height) << r;
        ++D;
    }
}

}  // namespace

// Each step applies one random operation to the grid and the same one to the model, then compares
// everything. The seed is fixed, so a failing step comes back on the next run with the same
// standard library.
TEST(RezGridRows, RandomMixesMatchAPlainModel) {
    std::mt19937 Rng(20261212);
    auto Pick = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
    const int StartCols = 6, Rows = 12;
    auto G = NewGrid(StartCols, Rows);
    Model M;
    M.Widths.assign(StartCols, G->DefaultColWidth());
    M.HiddenCol.assign(StartCols, false);
    for (int r = 0; r < Rows; ++r) {
        ModelRow R;
        for (int c = 0; c < StartCols; ++c) R.Cells.push_back(G->GetGridCell(c, r));
        R.Marks.assign(StartCols, 0);
        M.Rows.push_back(R);
    }
    int Serial = 100;
    for (int Step = 0; Step < 800; ++Step) {
        // Pick includes both ends, so there are sixteen values. 12 and 13 have no branch of their
        // own and fall to the last one, which clears rows.
        const int Op = Pick(0, 15);
        const int V = M.Visible();
        const int Cols = int(M.Widths.size());
        if (Op == 0) {   // hide a column
            const int c = Pick(0, Cols - 1);
            G->HideColumn(c);
            // The model repeats the grid's refusal to hide the last visible column; without the
            // second condition the two would part at the first such attempt.
            if (!M.HiddenCol[c] && M.VisibleCols() >= 2) M.HiddenCol[c] = true;
        } else if (Op == 1) {   // show a column
            const int c = Pick(0, Cols - 1);
            G->UnHideColumn(c);
            M.HiddenCol[c] = false;
        } else if (Op == 2 || Op == 3) {   // insert rows
            const int At = Pick(0, V), N = Pick(1, 3);
            G->InsertRows(At, N, false);
            ModelRow R;
            R.Cells.assign(Cols, "");
            R.Marks.assign(Cols, 0);
            // The insert goes directly before the visible row at that display position, and
            // therefore after any hidden rows standing in front of it. With At equal to V it goes
            // to the very end, behind trailing hidden rows.
            const int F = M.FullOfDisplay(At);
            M.Rows.insert(M.Rows.begin() + F, N, R);
        } else if (Op == 4 || Op == 5) {   // remove rows, past the end sometimes
            const int At = Pick(0, V - 1), N = Pick(1, 4);
            // At least one visible row has to remain. Skipping also passes over the comparison,
            // which is harmless because nothing has changed yet.
            if (V - std::min(N, V - At) < 1) continue;
            if (Op == 4) G->RemoveRows(At, N); else G->RemoveRowsInternal(At, N);
            // The same display position is erased each time, since the next visible row moves into
            // it. Hidden rows in between are kept. With ten visible rows, At 8 and N 4, the loop
            // runs twice.
            for (int k = std::min(N, V - At); k > 0; --k) M.Rows.erase(M.Rows.begin() + M.FullOfDisplay(At));
        } else if (Op == 6) {   // hide real rows
            const int A = Pick(0, int(M.Rows.size()) - 1), B = std::min(A + Pick(0, 2), int(M.Rows.size()) - 1);
            int NewlyHidden = 0;
            // Rows of the range that are hidden already do not lower the visible count, so only
            // the others are counted before deciding whether a visible row would be left.
            for (int r = A; r <= B; ++r) NewlyHidden += !M.Rows[r].Hidden;
            if (V - NewlyHidden < 1) continue;
            G->HideRows(A, B);
            for (int r = A; r <= B; ++r) M.Rows[r].Hidden = true;
        } else if (Op == 7) {   // show real rows, a range starting on a hidden row
            const int A = Pick(0, int(M.Rows.size()) - 1), B = std::min(A + Pick(0, 4), int(M.Rows.size()) - 1);
            G->UnHideRows(A, B);
            // The first row of the range decides. If it is visible, the grid is expected to leave
            // the whole range as it is, even when later rows in it are hidden.
            if (M.Rows[A].Hidden)
                for (int r = A; r <= B; ++r) M.Rows[r].Hidden = false;
        } else if (Op == 8) {   // write a cell and a record at display position
            const int d = Pick(0, V - 1), dc = Pick(0, M.VisibleCols() - 1);
            // SetCellEx and Mark take a real column but a display row, so only the column is
            // converted for them. The model needs the real index of both.
            const int c = G->RemapCol(dc);
            const std::string T = "t" + std::to_string(++Serial);
            G->SetCellEx(c, d, T);
            Mark(*G, c, d, Serial);
            ModelRow& R = M.Rows[M.FullOfDisplay(d)];
            R.Cells[c] = T;
            R.Marks[c] = Serial;
        } else if (Op == 9) {   // sizes
            const int d = Pick(0, V - 1), dc = Pick(0, M.VisibleCols() - 1);
            const int h = Pick(10, 60), w = Pick(20, 120);
            G->SetRowHeights(d, h);
            G->SetColWidths(dc, w);
            M.Rows[M.FullOfDisplay(d)].Height = h;
            M.Widths[G->RemapCol(dc)] = w;
        } else if (Op == 10) {   // insert real columns, hidden rows too
            // This keeps the table narrow: inserts start from nine columns at most and add up to
            // two, so there are never more than eleven.
            if (Cols > 9) continue;
            const int At = Pick(0, Cols), N = Pick(1, 2);
            G->InsertCols(At, N);
            M.Widths.insert(M.Widths.begin() + At, N, G->DefaultColWidth());
            M.HiddenCol.insert(M.HiddenCol.begin() + At, N, false);
            for (ModelRow& R : M.Rows) {
                R.Cells.insert(R.Cells.begin() + At, N, "");
                R.Marks.insert(R.Marks.begin() + At, N, 0);
            }
        } else if (Op == 11) {   // remove real columns, past the end sometimes
            // Gives 1 to 3 or 6 to 8, the larger ones often reaching past the end. The grid
            // receives the uncut number and has to cut it itself, while the model uses N: with
            // eight columns, At 6 and Want 7, two columns go.
            const int At = Pick(0, Cols - 1), Want = Pick(1, 3) + Pick(0, 1) * 5;
            const int N = std::min(Want, Cols - At);
            int VisibleLeft = 0;
            // Counts the visible columns outside the removed range. The step is skipped if none
            // would be left or if fewer than two columns in all would remain.
            for (int c = 0; c < Cols; ++c) VisibleLeft += !M.HiddenCol[c] && (c < At || c >= At + N);
            if (Cols - N < 2 || VisibleLeft < 1) continue;
            G->RemoveCols(At, Want);
            M.Widths.erase(M.Widths.begin() + At, M.Widths.begin() + At + N);
            M.HiddenCol.erase(M.HiddenCol.begin() + At, M.HiddenCol.begin() + At + N);
            for (ModelRow& R : M.Rows) {
                R.Cells.erase(R.Cells.begin() + At, R.Cells.begin() + At + N);
                R.Marks.erase(R.Marks.begin() + At, R.Marks.begin() + At + N);
            }
        } else if (Op == 14) {   // hide a list of display rows in one go
            TIntList List(0, 0);
            std::vector<int> Full;
            for (int k = Pick(1, 4); k > 0; --k) {
                // The same display row may be drawn twice, and the list is passed on unsorted with
                // its repeats. All its entries refer to the rows as they were before the call, so
                // the real rows are looked up here, before anything is hidden.
                const int d = Pick(0, V - 1);
                List.Add(d);
                Full.push_back(M.FullOfDisplay(d));
            }
            std::sort(Full.begin(), Full.end());
            // Repeats have to go before counting, or the check for a remaining visible row would
            // subtract the same row twice.
            Full.erase(std::unique(Full.begin(), Full.end()), Full.end());
            if (V - int(Full.size()) < 1) continue;
            G->HideRowList(&List);
            for (int f : Full) M.Rows[f].Hidden = true;
        } else if (Op == 15) {   // show every hidden row
            // Two draws out of three are skipped so that hidden rows can build up between the
            // times when all of them are shown.
            if (Pick(0, 2) > 0) continue;
            G->UnHideRowList();
            for (ModelRow& R : M.Rows) R.Hidden = false;
        } else {   // clear display rows: every real column, hidden rows untouched
            const int At = Pick(0, V - 1), N = Pick(1, 3);
            G->ClearRows(At, N);
            // The range may run past the last visible row and is cut there. Cells in hidden
            // columns are emptied as well, but heights stay as they are.
            for (int d = At; d < std::min(At + N, V); ++d) {
                ModelRow& R = M.Rows[M.FullOfDisplay(d)];
                R.Cells.assign(Cols, "");
                R.Marks.assign(Cols, 0);
            }
        }
        CheckSame(*G, M, Step);
        // A failed comparison has only left CheckSame. Going on would report the same difference
        // again for each later step.
        if (HasFatalFailure()) return;
    }
    // At the end everything is shown, so that contents, heights and widths which were out of sight
    // during the last steps are compared in their final places. The step number -1 marks this
    // comparison in a failure message.
    G->UnHideRowsAll();
    G->UnHideColumnsAll();
    for (ModelRow& R : M.Rows) R.Hidden = false;
    M.HiddenCol.assign(M.Widths.size(), false);
    CheckSame(*G, M, -1);
}

// ---- Controls placed in cells ----------------------------------------------------------------

namespace {

struct TCellControl : TControl {
    TCellControl() : TControl(nullptr) {}
};

// Where each control of the list sits: "name@col,row", in list order.
std::vector<std::string> Placed(TRezUzevirOraz& G, const std::vector<std::pair<TControl*, std::string>>& Names) {
    std::vector<std::string> Out;
    TControlList* L = G.CellControlList();
    for (int i = 0; i < L->Count(); ++i) {
        const TControlItem* Item = L->GetControl(i);
        // A control missing from Names keeps the question mark, so an unexpected entry makes the
        // comparison fail instead of being left out.
        std::string Name = "?";
        for (const auto& [C, N] : Names)
            if (C == Item->Control) Name = N;
        Out.push_back(Name + "@" + std::to_string(Item->X) + "," + std::to_string(Item->Y));
    }
    // Sorting makes the result independent of the order in which the list holds its controls.
    std::sort(Out.begin(), Out.end());
    return Out;
}

}  // namespace

TEST(RezGridRows, CellControlsFollowTheirRowsAndLeaveWithRemovedRows) {
    // Declared before the grids so that they are destroyed after them; the grids hold pointers to
    // these controls.
    TCellControl A, B, C;
    const std::vector<std::pair<TControl*, std::string>> Names = {{&A, "A"}, {&B, "B"}, {&C, "C"}};
    auto G = NewGrid(4, 12);
    G->SetCellControls(1, 2, &A);
    G->SetCellControls(1, 5, &B);
    G->SetCellControls(2, 8, &C);
    using V = std::vector<std::string>;

    G->RemoveRows(4, 2);   // B's row goes, C's moves up
    EXPECT_EQ(Placed(*G, Names), (V{"A@1,2", "C@2,6"}));
    EXPECT_FALSE(B.Visible());
    EXPECT_EQ(G->CellControlCount(), 2);

    G->InsertRows(1, 2, false);   // indices follow even without re-placing
    EXPECT_EQ(Placed(*G, Names), (V{"A@1,4", "C@2,8"}));

    // Hiding keeps real rows: the control is only out of sight.
    G->HideRow(4);
    EXPECT_FALSE(A.Visible());
    EXPECT_EQ(Placed(*G, Names), (V{"A@1,4", "C@2,8"}));
    // Removing a display row below a hidden one counts real rows.
    G->RemoveRows(4, 1);   // display 4 = real 5
    EXPECT_EQ(Placed(*G, Names), (V{"A@1,4", "C@2,7"}));
    G->UnHideRow(4);
    EXPECT_TRUE(A.Visible());
    EXPECT_EQ(G->GetCellControls(1, 4), &A);

    // Moving row 7 to the front takes C to row 0 and pushes A from 4 to 5. The following column
    // steps act the same way: C goes from column 2 to 3, then the insert at 0 shifts both controls
    // by one.
    G->MoveRow(7, 0);
    EXPECT_EQ(Placed(*G, Names), (V{"A@1,5", "C@2,0"}));
    G->MoveColumn(2, 3);
    EXPECT_EQ(Placed(*G, Names), (V{"A@1,5", "C@3,0"}));
    G->InsertCols(0, 1);
    EXPECT_EQ(Placed(*G, Names), (V{"A@2,5", "C@4,0"}));
    G->RemoveCols(2, 1);   // A's column goes
    EXPECT_EQ(Placed(*G, Names), (V{"C@3,0"}));
    EXPECT_FALSE(A.Visible());

    // Removal through the duplicates walk drops the control of the removed row.
    auto H = NewGrid(2, 5);
    H->SetCellControls(1, 3, &B);
    H->SetCellControls(1, 4, &C);
    // Makes row 3 a repeat of row 2. The later row is removed together with B, and C moves up from
    // row 4 to 3.
    H->SetGridCell(0, 3, "0:2");
    H->RemoveDuplicates(0, true);
    EXPECT_EQ(H->RowCount(), 4);
    EXPECT_EQ(H->GetCellControls(1, 3), &C);
    EXPECT_EQ(Placed(*H, Names), (V{"C@1,3"}));
    EXPECT_EQ(H->CellControlCount(), 1);
}

TEST(RezGridRows, RemoveDuplicatesBeyondTheVisibleColumnsDoesNothing) {
    // RemapCol answers 0 for such a column; column 0 must not be walked instead.
    auto G = NewGrid(3, 5);
    G->HideColumn(1);
    for (int r = 0; r < 5; ++r) G->SetGridCell(0, r, "same");
    // Two columns are visible after the hide, so 2 is already too large although a real column 2
    // exists. All rows of column 0 hold the same text, so a walk over it by mistake would shrink
    // the table at once.
    for (int ACol : {2, 3, 40, -1}) {
        G->RemoveDuplicates(ACol, false);
        EXPECT_EQ(G->RowCount(), 5) << ACol;
    }
    G->RemoveDuplicates(0, false);
    EXPECT_EQ(G->RowCount(), 1);
}

// The remembered selection is put back only if it still fits the table. With rows 7 to 8
// remembered and five rows left, the first cell outside the fixed ones, column 1 row 1, is
// selected. With only the fixed row left there is no such row, and the selection goes to row 0.
TEST(RezGridRows, HiddenSelectionComesBackWhileItFits) {
    struct Case {
        const char* Name;
        TGridRect Remembered;
        int RowsAfter;
        TGridRect Want;
    };
    const Case cases[] = {
        {"still inside", {2, 3, 3, 4}, 10, {2, 3, 3, 4}},
        {"rows gone: first normal cell", {2, 7, 3, 8}, 5, {1, 1, 1, 1}},
        {"only fixed rows left", {2, 3, 2, 3}, 1, {1, 0, 1, 0}},
    };
    for (const Case& C : cases) {
        auto G = NewGrid(5, 10);
        G->SetFixedCols(1);
        G->SetFixedRows(1);
        G->SetSelection(C.Remembered);
        G->HideSelection();
        EXPECT_TRUE(G->SelectionHidden());
        G->SetRowCount(C.RowsAfter);
        G->UnHideSelection();
        EXPECT_FALSE(G->SelectionHidden());
        const TGridRect S = G->Selection();
        EXPECT_EQ((std::vector<int>{S.Left, S.Top, S.Right, S.Bottom}),
                  (std::vector<int>{C.Want.Left, C.Want.Top, C.Want.Right, C.Want.Bottom}))
            << C.Name;
    }
}

// Rows 1 to 5 are all the normal rows, so only the fixed row remains and must still count as
// fixed. The current row 3 is among those removed, and once rows are added the selection has to
// leave the fixed row again.
TEST(RezGridRows, RemovingEveryNormalRowAndAddingRowsAgainWithFixedRowAlways) {
    auto G = NewGrid(4, 6);
    G->SetFixedRows(1);
    G->SetFixedCols(1);
    G->SetFixedRowAlways(true);
    G->SetRow(3);
    G->RemoveRows(1, 5);
    EXPECT_EQ(G->RowCount(), 1);
    EXPECT_EQ(G->FixedRows(), 1);
    EXPECT_FALSE(G->SelectionHidden());
    G->SetRowCount(4);
    // The qualified call asks the base class for its own count, which has to match again when
    // normal rows are back.
    EXPECT_EQ(G->TBaseGrid::FixedRows(), 1);
    EXPECT_EQ(G->Row(), 1);   // on a normal row again
    EXPECT_EQ(G->Col(), 1);
}

// ---- Columns into a table of many rows -----------------------------------------------------

// Enough rows that a column insert moves them all to bigger room at once;
// rows shuffled first so that their order is not the order of their memory,
// some never written, some short, some with long texts and records.
TEST(RezGridRows, ColumnsInAndOutOfManyRowsMatchAPlainModel) {
    const int Rows = 6000, StartCols = 9;
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    // The grid is set up by hand because its cells must start out unwritten; the texts below then
    // decide how far each row is filled.
    G->SetFixedRows(0);
    G->SetFixedCols(0);
    G->SetColCount(StartCols);
    G->SetRowCount(Rows);
    std::vector<std::vector<std::string>> Cells(Rows, std::vector<std::string>(StartCols));
    std::vector<std::vector<int>> Marks(Rows, std::vector<int>(StartCols));
    for (int r = 0; r < Rows; ++r) {
        if (r % 11 == 3) continue;
        // Row r is filled in its first r % 9 + 1 columns: row 9 in one, row 17 in all nine.
        // Together with the rows skipped above this gives empty, short and full rows side by side.
        for (int c = 0; c < r % StartCols + 1; ++c) {
            Cells[r][c] = std::to_string(c) + ":" + std::to_string(r) + (r % 5 ? "" : std::string(30, 'w'));
            G->SetGridCell(c, r, Cells[r][c]);
        }
        if (r % 7 == 0) {
            Mark(*G, r % StartCols, r, r % 50 + 1);
            // The added 1 keeps a mark from being 0, which stands for no record. The marked column
            // is the last one that the loop above fills in a written row; in a skipped row the
            // cell has a record but no text.
            Marks[r][r % StartCols] = r % 50 + 1;
        }
    }
    std::mt19937 Rng(7);
    for (int k = 0; k < Rows; ++k) {
        const int A = int(Rng() % Rows), B = int(Rng() % Rows);
        G->SwapRows(A, B);
        std::swap(Cells[A], Cells[B]);
        std::swap(Marks[A], Marks[B]);
    }
    struct Step {
        bool Insert;
        int At, Count;
    };
    // Inserts at the front, inside, past the fill of most rows and at the end;
    // the second and third outgrow the room every row keeps spare.
    const Step Steps[] = {{true, 0, 1}, {true, 4, 2}, {true, 12, 3}, {true, 15, 1}, {false, 4, 2},
                          {true, 1, 1}, {false, 0, 3}, {false, 8, 4}, {true, 2, 2}};
    for (const Step& S : Steps) {
        SCOPED_TRACE(std::string(S.Insert ? "insert " : "remove ") + std::to_string(S.At));
        if (S.Insert) {
            G->InsertCols(S.At, S.Count);
            for (int r = 0; r < Rows; ++r) {
                Cells[r].insert(Cells[r].begin() + S.At, S.Count, "");
                Marks[r].insert(Marks[r].begin() + S.At, S.Count, 0);
            }
        } else {
            G->RemoveCols(S.At, S.Count);
            for (int r = 0; r < Rows; ++r) {
                // The model does not cut the count, so each removal has to lie within the table.
                // The widths run 9, 10, 12, 15, 16, 14, 15, 12, 8 and 10, and the removal of four
                // columns at 8 ends exactly at the last of twelve.
                Cells[r].erase(Cells[r].begin() + S.At, Cells[r].begin() + S.At + S.Count);
                Marks[r].erase(Marks[r].begin() + S.At, Marks[r].begin() + S.At + S.Count);
            }
        }
        const int Cols = int(Cells[0].size());
        ASSERT_EQ(G->ColCount(), Cols);
        // Every mismatch is counted but only the first three are written out, as one wrong shift
        // could otherwise produce thousands of messages. The check after the loops then ends the
        // test, since later steps would start from a grid that already differs.
        int Wrong = 0;
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c)
                if ((G->GetGridCell(c, r) != Cells[r][c] || MarkOf(*G, c, r) != Marks[r][c]) && ++Wrong < 4)
                    ADD_FAILURE() << c << "," << r << ": " << G->GetGridCell(c, r) << " vs " << Cells[r][c];
        ASSERT_EQ(Wrong, 0);
    }
    G->SetGridCell(G->ColCount() - 1, Rows - 1, "last");   // the moved rows still take new cells
    EXPECT_EQ(G->GetGridCell(G->ColCount() - 1, Rows - 1), "last");
}

}  // namespace rez_grid_rows_test
