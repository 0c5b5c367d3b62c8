// Column and row statistics, the selection as text, automatic numbering,
// sizing to contents with a fake text measurer, fitting the columns to the
// control and swapping columns and rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RezGrid.h"
#include "TableTestUtil.h"
#include "RowsTestGrid.h"

namespace rez_grid_stats_test {

namespace {

// Text i goes to row i + 1, leaving row 0 free: five texts fill rows 1 to 5 and need a table of at
// least six rows.
void FillColumn(TRezUzevirOraz& G, int ACol, const std::vector<std::string>& Texts) {
    for (size_t i = 0; i < Texts.size(); ++i) G.SetCellEx(ACol, int(i) + 1, Texts[i]);
}

// Text measured without fonts: ASCII characters are half the font height
// wide, a line is the font height high.
TRecordingCanvas* Measure(TRezUzevirOraz& G) {
    // The grid takes the canvas over, so the pointer handed back is good only while the grid still
    // holds that canvas.
    auto Canvas = std::make_unique<TRecordingCanvas>(400, 250);
    TRecordingCanvas* C = Canvas.get();
    G.SetCanvas(std::move(Canvas));
    return C;
}

}  // namespace

// ---- Statistics ---------------------------------------------------------------------------------

TEST(RezGridStats, ColumnSumAndAverageSkipNonNumbers) {
    auto G = NewTable(3, 6);
    FillColumn(*G, 1, {"1", "x", "2.5", "", "1,000"});
    EXPECT_DOUBLE_EQ(G->ColumnSum(1, 1, 3), 3.5);
    // The average divides by the three rows of the range, not by the two numbers found in them.
    EXPECT_DOUBLE_EQ(G->ColumnAvg(1, 1, 3), 3.5 / 3);
    // The text in row 5 is read with its comma as a thousands separator: 3.5 from the rows above,
    // nothing from the empty row 4, then 1000.
    EXPECT_DOUBLE_EQ(G->ColumnSum(1, 1, 5), 1003.5);
    // With the end before the start there are no rows to divide by, and the answer must still be
    // 0.
    EXPECT_DOUBLE_EQ(G->ColumnAvg(1, 3, 2), 0);   // empty range
    EXPECT_DOUBLE_EQ(G->ColumnSum(1, 3, 2), 0);
}

// Only the base cell of a merged block counts, at its own position. Rows 1 to 4 give 5 + 2 + 9 =
// 16, and the 7 under the block is left out.
TEST(RezGridStats, MergedCellsCountOnce) {
    auto G = NewTable(3, 6);
    FillColumn(*G, 1, {"5", "7", "2", "9"});
    G->MergeCells(1, 1, 1, 2);   // rows 1 and 2 show the 5
    EXPECT_DOUBLE_EQ(G->ColumnSum(1, 1, 4), 16);
    EXPECT_DOUBLE_EQ(G->ColumnMax(1, 1, 4), 9);
    EXPECT_DOUBLE_EQ(G->ColumnMin(1, 2, 3), 2);
    G->MergeCells(1, 3, 2, 1);   // columns 1 and 2 of row 3
    // The 100 is stored in the cell covered by the block, where it must not reach the row sum,
    // which stays at the base cell's 2.
    G->SetGridCell(2, 3, "100");
    EXPECT_DOUBLE_EQ(G->RowSum(3, 1, 2), 2);
}

// The first value counted seeds the minimum and maximum, whatever cells
// come before it.
TEST(RezGridStats, MinAndMaxSeedFromTheFirstNumber) {
    struct Case {
        std::vector<std::string> Texts;
        double Min, Max;
    };
    // A minimum that began at 0 would turn the first case into 0 instead of 3, and a maximum that
    // began at 0 would turn the second into 0 instead of -2.
    const Case cases[] = {
        {{"", "3", "7"}, 3, 7},
        {{"x", "-2", "-5"}, -5, -2},
        {{"4", "", "n/a"}, 4, 4},
        {{"-", "2", "1"}, 0, 2},   // "-" reads as 0
    };
    for (const Case& c : cases) {
        auto G = NewTable(4, 6);
        FillColumn(*G, 1, c.Texts);
        EXPECT_DOUBLE_EQ(G->ColumnMin(1, 1, 3), c.Min) << c.Texts[0];
        EXPECT_DOUBLE_EQ(G->ColumnMax(1, 1, 3), c.Max) << c.Texts[0];
        // The same texts go along row 4, columns 1 to 3. The column checks above read only rows 1
        // to 3, so the two layouts do not disturb each other.
        for (size_t i = 0; i < c.Texts.size(); ++i) G->SetCellEx(int(i) + 1, 4, c.Texts[i]);
        EXPECT_DOUBLE_EQ(G->RowMin(4, 1, 3), c.Min) << c.Texts[0];
        EXPECT_DOUBLE_EQ(G->RowMax(4, 1, 3), c.Max) << c.Texts[0];
    }
}

// A minimum or maximum has no value to start from when nothing in the range is a number, so it
// raises, while a sum of nothing is simply 0. Row 3 was never filled and stands for the wholly
// empty range.
TEST(RezGridStats, MinOfARangeWithoutNumbersFails) {
    auto G = NewTable(5, 6);
    FillColumn(*G, 1, {"", "x"});
    EXPECT_THROW(G->ColumnMin(1, 1, 2), EZozUruvIrado);
    EXPECT_THROW(G->ColumnMax(1, 1, 2), EZozUruvIrado);
    EXPECT_THROW(G->RowMax(3, 1, 4), EZozUruvIrado);
    EXPECT_DOUBLE_EQ(G->ColumnSum(1, 1, 2), 0);
}

// The row methods follow the same rules as the column ones: the empty cell and the "a" add nothing
// to 2 + 4 + 6 = 12, yet the average still divides by all five cells and gives 2.4.
TEST(RezGridStats, RowStatisticsDivideByTheRange) {
    auto G = NewTable(6, 3);
    const char* Texts[] = {"", "2", "a", "4", "6"};
    for (int c = 1; c < 6; ++c) G->SetCellEx(c, 1, Texts[c - 1]);
    EXPECT_DOUBLE_EQ(G->RowSum(1, 1, 5), 12);
    EXPECT_DOUBLE_EQ(G->RowAvg(1, 1, 5), 12.0 / 5);
    EXPECT_DOUBLE_EQ(G->RowMin(1, 1, 5), 2);
    EXPECT_DOUBLE_EQ(G->RowMax(1, 1, 5), 6);
    EXPECT_DOUBLE_EQ(G->RowAvg(1, 4, 3), 0);
}

// The end of the range decides how it is read. Hiding one of six rows leaves display rows 0 to 4,
// so an end of 4 means display rows and an end of 5 means real rows, hidden ones included. Each
// row holds its own power of ten, so a sum shows at once which rows were counted.
TEST(RezGridStats, RangesPastTheVisibleRowsCountHiddenRows) {
    auto G = NewTable(3, 6);
    FillColumn(*G, 1, {"1", "10", "100", "1000", "10000"});
    G->HideRow(2);   // the 10
    EXPECT_DOUBLE_EQ(G->ColumnSum(1, 1, 4), 1 + 100 + 1000 + 10000);   // display rows
    EXPECT_DOUBLE_EQ(G->ColumnSum(1, 1, 5), 11111);                    // real rows
    EXPECT_DOUBLE_EQ(G->ColumnMax(1, 1, 5), 10000);
}

namespace {

// A grouped table whose display row 2 is a summary row.
class TGroupedGrid : public TRezUzevirOraz {
public:
    // FGroupColumn is set directly, so the table is treated as grouped while its rows keep the
    // order in which the test fills them.
    TGroupedGrid() : TRezUzevirOraz(nullptr) {
        SetColCount(3);
        SetRowCount(5);
        FGroupColumn = 1;
    }
    // The answer depends on the display row alone, not on the row's contents, so after a row is
    // hidden it applies to whichever real row has moved up to that place.
    bool IsSummary(int ARow) override { return ARow == SummaryRow; }
    int SummaryRow = 2;
};

}  // namespace

TEST(RezGridStats, SummaryRowsCountOnlyWhenHidden) {
    TGroupedGrid G;
    FillColumn(G, 1, {"1", "50", "2", "3"});
    // The 50 in display row 2 is a summary and is left out: 1 + 2 + 3.
    EXPECT_DOUBLE_EQ(G.ColumnSum(1, 1, 4), 6);
    // Hidden, the summary row counts; real rows from now on, and the 2
    // moves up to display row 2, where the grid still reports a summary.
    G.HideRow(2);
    // Four rows are still shown, 0 to 3, so an end of 4 lies past them and the range is read as
    // real rows 1 to 4.
    EXPECT_DOUBLE_EQ(G.ColumnSum(1, 1, 4), 1 + 50 + 3);
}

TEST(RezGridStats, CustomCalcAsksTheOwner) {
    auto G = NewTable(3, 5);
    EXPECT_DOUBLE_EQ(G->ColumnCustomCalc(1, 1, 3), 0);
    // Each argument gets its own decimal place in the result, so column 1 with rows 2 to 3 gives
    // 123 and swapped arguments would show.
    G->OnGroupCalc = [](TObject*, int ACol, int FromRow, int ToRow, double& Res) {
        Res = ACol * 100 + FromRow * 10 + ToRow;
    };
    EXPECT_DOUBLE_EQ(G->ColumnCustomCalc(1, 2, 3), 123);
}

// ---- Selection ----------------------------------------------------------------------------------

TEST(RezGridStats, SelectedTextJoinsCellsWithTabsAndRowsWithCrLf) {
    auto G = NewTable(4, 4);
    G->SetCellEx(1, 1, "a");
    G->SetCellEx(2, 1, "b");
    G->SetCellEx(1, 2, "c\r\nd");
    G->SetSelection(TGridRect{1, 1, 2, 2});
    // The empty last cell still gets its tab, and no line break follows the last row. Without
    // quoting, the break inside a cell is copied as it is and looks just like the end of a row.
    EXPECT_EQ(G->SelectedText(), "a\tb\r\nc\r\nd\t");
    G->SetMultilinecells(true);
    G->SetQuoteMultiLineCells(true);
    const std::string Quoted = G->SelectedText();
    // The first row takes five characters, so the sixth must be the quote that opens the
    // multi-line cell. The next check requires that the cell's own CR LF is gone, which keeps it
    // apart from a row end.
    EXPECT_EQ(Quoted.substr(0, 6), "a\tb\r\n\"");
    EXPECT_EQ(Quoted.find("c\r\nd"), std::string::npos);
    // Rich text is copied as its plain text.
    G->SetCellEx(2, 1, "{\\rtf1\\ansi \\b bold\\b0  text\\par\n}");
    G->SetQuoteMultiLineCells(false);
    // The first of the two spaces after \b0 only ends the control word and the second is text, so
    // one space remains. The closing \par adds no line break; the 13 characters are the whole
    // first row.
    EXPECT_EQ(G->SelectedText().substr(0, 13), "a\tbold text\r\n");
    EXPECT_TRUE(G->IsSelected(2, 2));
    EXPECT_FALSE(G->IsSelected(3, 2));
    EXPECT_FALSE(G->IsSelected(0, 1));   // fixed
}

// ---- Automatic numbering ----------------------------------------------------------------------

TEST(RezGridStats, AutoNumberColumnSettings) {
    struct Case {
        bool Reverse;
        int Offset, Start, Footers;
        const char* Want;   // rows 1..4
    };
    // The number comes from the row's place, not from a running count: a start of 1 leaves row 1
    // empty but row 2 still gets 2. The offset is added to each number, and a fixed footer row is
    // left empty.
    const Case cases[] = {
        {false, 0, 0, 0, "1,2,3,4"},   {true, 0, 0, 0, "4,3,2,1"},  {false, 10, 0, 0, "11,12,13,14"},
        {false, 0, 1, 0, ",2,3,4"},    {false, 0, 0, 1, "1,2,3,"},
    };
    for (const Case& c : cases) {
        auto G = NewTable(3, 5);
        G->FAutoNumberReverse = c.Reverse;
        G->FAutoNumberOffset = c.Offset;
        G->FAutoNumberStart = c.Start;
        G->SetFixedFooters(c.Footers);
        G->AutoNumberCol(1);
        std::string Got;
        for (int r = 1; r <= 4; ++r) Got += (r > 1 ? "," : "") + G->GetCellEx(1, r);
        EXPECT_EQ(Got, c.Want) << c.Reverse << c.Offset << c.Start << c.Footers;
        EXPECT_EQ(G->GetCellEx(1, 0), "");
    }
    // The same settings serve rows: five columns with the first one fixed leave columns 1 to 4,
    // numbered backwards from 4 to 1.
    auto G = NewTable(5, 3);
    G->FAutoNumberReverse = true;
    G->AutoNumberRow(1);
    EXPECT_EQ(G->GetCellEx(1, 1), "4");
    EXPECT_EQ(G->GetCellEx(4, 1), "1");
}

// ---- Sizing ---------------------------------------------------------------------------------------

TEST(RezGridStats, SizeToLinesUsesTheTextHeightAndAnEighth) {
    auto G = NewTable(3, 4);
    Measure(*G);
    TFont F;
    F.SetSize(12);   // 16 pixels at 96 dots per inch
    G->SetFont(&F);
    G->SizeToLines(2, 3, 4);
    EXPECT_EQ(G->RowHeights(2), 58);   // (16 + 2) * 3 + 4
    // The 58 pixels worked out above are cut to this limit, extra space included.
    G->FMaxRowHeight = 50;
    G->SizeToLines(2, 3, 4);
    EXPECT_EQ(G->RowHeights(2), 50);
}

TEST(RezGridStats, AutoSizeColumnsFitsTheWidestText) {
    auto G = NewTable(4, 4);
    Measure(*G);
    TFont F;
    F.SetSize(12);   // ASCII characters 8 pixels wide
    G->SetFont(&F);
    G->SetCellEx(1, 1, "abcd");
    G->SetCellEx(1, 2, "ab");
    G->SetCellEx(2, 1, "abcdefgh");
    G->SetCellEx(3, 3, "a");
    G->SetCellEx(2, 2, "a very long text merged across columns");
    // At 8 pixels a character this text is about 300 wide. The widths expected below show that a
    // cell merged across columns sizes neither of its columns.
    G->MergeCells(2, 2, 2, 1);
    G->AutoSizeColumns(false, 0);
    // text with its margins (4) + XYOffset.X (2) + 2 * (GridLineWidth + 1)
    EXPECT_EQ(G->ColWidths(1), 32 + 10);
    EXPECT_EQ(G->ColWidths(2), 64 + 10);
    EXPECT_EQ(G->ColWidths(3), 8 + 10);
    EXPECT_EQ(G->ColWidths(0), 64);   // fixed column left alone

    // The minimum is applied before the extra space: column 3 measures 18, is raised to 20 and
    // then gets 5, making 25. The other order would give 23. Column 1 is already above the minimum
    // and goes from 42 to 47.
    G->FMinColWidth = 20;
    G->AutoSizeColumns(false, 5);
    EXPECT_EQ(G->ColWidths(3), 25);
    EXPECT_EQ(G->ColWidths(1), 47);

    G->FMinColWidth = 0;
    G->SetColWidths(1, 100);
    // The text needs only 42 pixels, so with this switch on the 100 must stay; switched off, the
    // same call shrinks the column.
    G->FAutoSizeOnlyGrow = true;
    G->AutoSizeCol(1);
    EXPECT_EQ(G->ColWidths(1), 100);
    G->FAutoSizeOnlyGrow = false;
    G->AutoSizeCol(1);
    EXPECT_EQ(G->ColWidths(1), 42);
}

TEST(RezGridStats, AutoSizeRowsAndCellsFollowTheText) {
    auto G = NewTable(3, 4);
    Measure(*G);
    TFont F;
    F.SetSize(12);
    G->SetFont(&F);
    // With word wrap off, only a line break in the text can add a line, whatever the column width.
    G->SetWordWrap(false);
    G->SetMultilinecells(true);
    G->SetCellEx(1, 2, "one\r\ntwo");
    G->AutoSizeRows(false, 0);
    // A row without text still gets one line: 16 pixels plus an eighth. Row 2 has two lines and
    // gets twice that.
    EXPECT_EQ(G->RowHeights(1), 18);
    EXPECT_EQ(G->RowHeights(2), 36);
    // Without multi-line cells the line break does not count.
    G->SetMultilinecells(false);
    G->AutoSizeRows(false, 0);
    EXPECT_EQ(G->RowHeights(2), 18);
}

TEST(RezGridStats, AutoSizeCellsOnlyGrows) {
    auto G = NewTable(3, 4);
    Measure(*G);
    TFont F;
    F.SetSize(12);
    G->SetFont(&F);
    G->SetCellEx(2, 3, "abcdefghij");   // 80 wide
    G->AutoSizeCells(false, 1, 1);
    EXPECT_EQ(G->ColWidths(2), 80 + 4 + 1 + 2);   // the text's margins are part of its size
    // The height is built like the width: 16 for the text, 4 for its margins, 1 extra and 2 more.
    EXPECT_EQ(G->RowHeights(3), 23);
    G->SetRowHeights(3, 30);
    G->AutoSizeCells(false, 1, 1);
    EXPECT_EQ(G->RowHeights(3), 30);   // never shrinks
    EXPECT_EQ(G->ColWidths(1), 64);
    // The extra height of 13 brings the need to 35, above the 30 set before, so now the row does
    // grow.
    G->AutoSizeCells(false, 1, 13);
    EXPECT_EQ(G->RowHeights(3), 16 + 4 + 13 + 2);
}

TEST(RezGridStats, AutoFitColumnsSpreadsTheWidth) {
    struct Case {
        std::vector<int> Widths;
        bool Lines;
        std::vector<int> Want;
    };
    // Widths keep their proportions within the 400 pixels. In the second case 397 is shared over
    // 50 + 100 + 60 = 210: 94.5, 189.0 and 113.4 round to 95, 189 and 113, again 397 together.
    // Widths that are all 0 have no proportions, must not lead to a division by 0, and stay 0.
    const Case cases[] = {
        {{50, 100, 50}, false, {100, 200, 100}},
        // Three vertical lines of one pixel leave 397 pixels.
        {{50, 100, 60}, true, {95, 189, 113}},
        {{0, 0, 0}, true, {0, 0, 0}},
        {{10, 10, 10, 10}, false, {100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        auto G = NewTable(int(c.Widths.size()), 3);
        // With no fixed column, border or scroll bar, the full control width is left for the
        // columns and their lines.
        G->SetFixedCols(0);
        G->SetBorderStyle(bsNone);
        G->SetScrollBars(ssNone);
        TGridOptions O = G->Options();
        if (!c.Lines) O >> goVertLine >> goFixedVertLine;
        G->SetOptions(O);
        for (size_t i = 0; i < c.Widths.size(); ++i) G->SetColWidths(int(i), c.Widths[i]);
        G->AutoFitColumns();
        int Sum = 0;
        for (size_t i = 0; i < c.Want.size(); ++i) {
            EXPECT_EQ(G->ColWidths(int(i)), c.Want[i]) << i;
            Sum += G->ColWidths(int(i));
        }
        // Each column has one line of one pixel, so widths and lines together must fill the
        // control exactly. Columns of width 0 are left out because they fill nothing.
        if (c.Lines && c.Widths[0] > 0) {
            EXPECT_EQ(Sum + int(c.Widths.size()), G->Width());
        }
    }
}

TEST(RezGridStats, AutoFitColumnsLeavesRoomForBorderAndScrollBar) {
    auto G = NewTable(2, 30);
    G->SetFixedCols(0);
    TGridOptions O = G->Options();
    O >> goVertLine >> goFixedVertLine;
    G->SetOptions(O);
    G->SetColWidths(0, 100);
    G->SetColWidths(1, 100);
    G->SetScrollBarAlways(saVert);
    G->AutoFitColumns();   // single 3-D border (4) and a 17-pixel bar
    // That leaves 379 pixels, an odd number for two equal columns, so only the sum is checked and
    // not which column gets the odd pixel.
    EXPECT_EQ(G->ColWidths(0) + G->ColWidths(1), 400 - 4 - 17);
}

// ---- Swapping -----------------------------------------------------------------------------------

TEST(RezGridStats, SwapRowsExchangesTextsRecordsAndHeights) {
    auto G = NewGrid(4, 5);
    G->HideColumn(3);
    Mark(*G, 1, 1, 11);
    G->SetRowHeights(1, 40);
    G->SwapRows(1, 2);
    // Whatever room the swap uses for the exchange, the table must end with as many rows as
    // before.
    EXPECT_EQ(G->RowCount(), 5);
    EXPECT_EQ(G->GetGridCell(0, 1), "0:2");
    EXPECT_EQ(G->GetGridCell(0, 2), "0:1");
    EXPECT_EQ(G->GetGridCell(3, 2), "3:1");   // the hidden column follows
    EXPECT_EQ(MarkOf(*G, 1, 2), 11);
    EXPECT_EQ(MarkOf(*G, 1, 1), 0);
    EXPECT_EQ(G->RowHeights(2), 40);
    EXPECT_EQ(G->RowHeights(1), 22);
    EXPECT_EQ(G->GetGridCell(0, 4), "0:4");
}

TEST(RezGridStats, SwapRowsKeepsTheFooterRow) {
    auto G = NewGrid(3, 5);
    // The footer is the last row, so row 4 must still hold its own text after two rows above it
    // change places.
    G->FloatingFooter()->SetVisible(true);
    G->SwapRows(0, 1);
    EXPECT_EQ(G->RowCount(), 5);
    EXPECT_EQ(G->GetGridCell(0, 4), "0:4");
    EXPECT_EQ(G->GetGridCell(1, 0), "1:1");
}

// Hidden columns keep their cells beyond the last shown column; a swap must
// not borrow one of them as its spare column.
TEST(RezGridStats, SwapColumnsLeavesHiddenColumnsAlone) {
    auto G = NewGrid(6, 3);
    G->HideColumn(2);   // shown: 0 1 3 4 5
    G->SetColWidths(1, 30);
    G->SetColWidths(2, 70);   // display column 2 is real column 3
    Mark(*G, 3, 1, 33);
    G->SortSettings()->SetColumn(1);
    // The arguments are display columns, so real columns 1 and 3 trade places. GetGridCell below
    // takes real columns, while ColWidths and the sort column go by display position.
    G->SwapColumns(1, 2);
    EXPECT_EQ(G->GetGridCell(1, 0), "3:0");
    EXPECT_EQ(G->GetGridCell(3, 0), "1:0");
    EXPECT_EQ(MarkOf(*G, 1, 1), 33);
    EXPECT_EQ(G->GetGridCell(2, 0), "2:0");   // hidden column untouched
    EXPECT_TRUE(G->IsHiddenColumn(2));
    // With five columns shown, real column 5 lies just past the display range and would be the
    // first to be overwritten by a careless spare column.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(G->GetGridCell(5, r), "5:" + std::to_string(r));
    EXPECT_EQ(G->ColWidths(1), 70);
    EXPECT_EQ(G->ColWidths(2), 30);
    EXPECT_EQ(G->SortSettings()->Column(), 2);
    G->UnHideColumn(2);
    EXPECT_EQ(G->GetCellEx(2, 1), "2:1");
}

TEST(RezGridStats, SortSwapRowsKeepsCrossReferenceAndSortRow) {
    auto G = NewGrid(3, 4);
    // The cross reference starts with each row pointing to itself, so after the swap entries 1 and
    // 3 show where each row came from.
    for (int v : {0, 1, 2, 3}) G->SortXRef()->Add(v);
    G->SetSortRow(1);
    G->SortSwapRows(1, 3);
    EXPECT_EQ(G->SortXRef()->GetInteger(1), 3);
    EXPECT_EQ(G->SortXRef()->GetInteger(3), 1);
    EXPECT_EQ(G->GetGridCell(2, 1), "2:3");
    // The sort row marks a row and not a place, so it moves along from 1 to 3.
    EXPECT_EQ(G->SortRow(), 3);
    EXPECT_EQ(G->SortSwapCount(), 1);

    // In single-column mode only the sort column's cells change places, here those of column 1.
    G->SortSettings()->SetSingleColumn(true);
    G->SortSettings()->SetColumn(1);
    G->SortSwapRows(0, 2);
    EXPECT_EQ(G->GetGridCell(1, 0), "1:2");
    EXPECT_EQ(G->GetGridCell(2, 0), "2:0");   // other columns stay
    EXPECT_EQ(G->SortSwapCount(), 2);
}

}  // namespace rez_grid_stats_test
