// The cell store of the table: merge encoding, text through base cells,
// display events, records and their ownership, painting of merged blocks
// and the arrow keys around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "RezGrid.h"
#include "Reveduz.h"

namespace base_grid_test {

namespace {

// Builds small grids without an owner and checks what the cell store answers after texts, merges,
// records and paints. Text can be read two ways: Cells goes through the merge and the display
// events, while GetGridCell returns what the slot itself holds. Merges live in the cell records,
// so the record tests and the merge tests lean on the same fields. The paint tests put a recording
// canvas into the grid, send WM_PAINT and search its log. The key and geometry tests set the
// current or the first visible cell before they ask.
std::unique_ptr<TRezUzevirOraz> NewGrid(int Cols = 5, int Rows = 10) {
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
    return G;
}

struct MergeFields {
    int SpanX, SpanY;
    bool Base;
};

// Reading the fields goes through GetCellProperties, which makes a record for a cell that has
// none. Use it on merged cells, or the look itself adds a record.
MergeFields Fields(TRezUzevirOraz& G, int C, int R) {
    TCellProperties* P = G.GetCellProperties(C, R);
    return {P->CellSpanX(), P->CellSpanY(), P->IsBaseCell()};
}

}  // namespace

TEST(BaseGridMerge, EncodingAndTextGoThroughTheBaseCell) {
    auto G = NewGrid();
    G->SetCells(1, 1, "base");
    G->SetCells(3, 2, "hidden");
    G->MergeCells(1, 1, 3, 2);

    struct Case {
        int C, R;
        MergeFields Want;
    };
    // The base cell holds the block's size less one, so 3 x 2 gives 2,1. The other cells hold
    // their distance from the base: cell (3,2) lies 3-1=2 columns and 2-1=1 row away, also 2,1.
    // Only the base flag tells the two apart.
    const Case cases[] = {
        {1, 1, {2, 1, true}}, {2, 1, {1, 0, false}}, {3, 1, {2, 0, false}},
        {1, 2, {0, 1, false}}, {3, 2, {2, 1, false}},
    };
    for (const Case& c : cases) {
        const MergeFields F = Fields(*G, c.C, c.R);
        EXPECT_EQ(F.SpanX, c.Want.SpanX) << c.C << "," << c.R;
        EXPECT_EQ(F.SpanY, c.Want.SpanY) << c.C << "," << c.R;
        EXPECT_EQ(F.Base, c.Want.Base) << c.C << "," << c.R;
        EXPECT_EQ(G->BaseCell(c.C, c.R).X, 1);
        EXPECT_EQ(G->BaseCell(c.C, c.R).Y, 1);
        EXPECT_EQ(G->CellSpan(c.C, c.R).X, 2);
        EXPECT_EQ(G->CellSpan(c.C, c.R).Y, 1);
    }
    EXPECT_EQ(G->Cells(3, 2), "base");
    // A write to a covered cell lands in the base, (1,1), and leaves the covered cell's own text
    // as it was.
    G->SetCells(2, 2, "new");
    EXPECT_EQ(G->GetGridCell(1, 1), "new");
    EXPECT_EQ(G->GetGridCell(3, 2), "hidden");   // kept in the store
    // CellExt counts what is left of the block to the right and below: span 2,1 less the offset
    // 1,1 of cell (2,2) gives 1,0.
    EXPECT_EQ(G->CellExt(2, 2).X, 1);
    EXPECT_EQ(G->CellExt(2, 2).Y, 0);

    // Splitting from any cell unmerges the block; kept texts show again.
    G->SplitCells(3, 2);
    EXPECT_FALSE(G->IsMergedCell(1, 1));
    EXPECT_EQ(G->Cells(3, 2), "hidden");
    EXPECT_EQ(G->Cells(1, 1), "new");
}

TEST(BaseGridMerge, OneByOneIsNotMergedAndUnrecordedCellsAreTheirOwnBase) {
    auto G = NewGrid();
    // A one-by-one merge has nothing to cover, so the cell must go on answering as a plain base
    // cell.
    G->MergeCells(2, 2, 1, 1);
    EXPECT_FALSE(G->IsMergedCell(2, 2));
    EXPECT_TRUE(G->IsBaseCell(2, 2));
    EXPECT_FALSE(G->HasCellProperties(3, 3));
    EXPECT_TRUE(G->IsBaseCell(3, 3));
    EXPECT_EQ(G->CellSpan(3, 3).X, 0);
    EXPECT_FALSE(G->ColSpanIdentical(1, 2));
}

TEST(BaseGridMerge, MergingOverPartOfAnOlderBlockSplitsItFirst) {
    auto G = NewGrid(8, 10);
    G->MergeCells(1, 1, 3, 3);
    // The old block covers columns and rows 1..3, the new one 2..4. They share four cells, and the
    // five left over must not keep pointing at the old base (1,1).
    G->MergeCells(2, 2, 3, 3);
    // Cells of the old block outside the new one are plain cells again.
    for (TPoint P : {TPoint(1, 1), TPoint(2, 1), TPoint(3, 1), TPoint(1, 2), TPoint(1, 3)}) {
        EXPECT_FALSE(G->IsMergedCell(P.X, P.Y)) << P.X << "," << P.Y;
        EXPECT_EQ(G->BaseCell(P.X, P.Y).X, P.X);
        EXPECT_EQ(G->BaseCell(P.X, P.Y).Y, P.Y);
    }
    for (int c = 2; c <= 4; ++c)
        for (int r = 2; r <= 4; ++r) {
            EXPECT_EQ(G->BaseCell(c, r).X, 2);
            EXPECT_EQ(G->BaseCell(c, r).Y, 2);
        }
}

TEST(BaseGridMerge, RowAndColumnSpanQueries) {
    auto G = NewGrid(6, 10);
    G->MergeCells(1, 2, 1, 3);   // rows 2..4 in column 1
    G->MergeCells(3, 2, 1, 2);   // rows 2..3 in column 3
    // Row spans are counted less one: the blocks starting in row 2 give 3-1=2 and 2-1=1. Columns
    // without a block are left out, otherwise the minimum would be 0.
    EXPECT_EQ(G->MinRowSpan(2), 1);
    EXPECT_EQ(G->MaxRowSpan(2), 2);
    // With no block in the row the minimum stays at RowCount and the maximum at 0, so a caller
    // must be ready for a minimum greater than the maximum.
    EXPECT_EQ(G->MinRowSpan(7), G->RowCount());
    EXPECT_EQ(G->MaxRowSpan(7), 0);
    // Rows 2 and 3 both lie inside both blocks. Rows 6 and 7 have no merges yet, and two rows
    // without merges do not count as identical.
    EXPECT_TRUE(G->RowSpanIdentical(2, 3));
    EXPECT_FALSE(G->RowSpanIdentical(6, 7));

    G->MergeCells(2, 6, 2, 1);
    G->MergeCells(2, 7, 2, 1);
    EXPECT_TRUE(G->ColSpanIdentical(2, 3));
}

TEST(BaseGridText, DisplayEventsOnlyBelowTheLastRowCount) {
    auto G = NewGrid(5, 10);
    int Calls = 0;
    // The handler is given the stored text and changes it in place, so the result shows both the
    // text and the row the grid asked with.
    G->OnGetDisplText = [&](TObject*, int, int ARow, std::string& Value) {
        ++Calls;
        Value += "@" + std::to_string(ARow);
    };
    G->SetCells(1, 3, "a");
    EXPECT_EQ(G->Cells(1, 3), "a@3");
    // The store takes cells past the last row. Row 12 of a 10-row grid keeps its text, but it is
    // read back without the display event.
    G->SetGridCell(1, 12, "beyond");
    EXPECT_EQ(G->Cells(1, 12), "beyond");
    // The limit follows the current row count: with 4 rows left, row 5 is outside and its text
    // comes back raw.
    G->SetRowCount(4);
    G->SetGridCell(1, 5, "parked");
    EXPECT_EQ(G->Cells(1, 5), "parked");
    EXPECT_EQ(Calls, 1);
    // A merged cell asks with its base cell's position.
    G->MergeCells(1, 2, 1, 2);
    // The base (1,2) has no text, so only the handler's part shows; the "a" kept in (1,3) is
    // hidden by the merge.
    EXPECT_EQ(G->Cells(1, 3), "@2");

    // Removing every row leaves the one row the grid keeps, still displayed.
    G->SetRowCount(0);
    EXPECT_EQ(G->RowCount(), 1);
    EXPECT_EQ(G->Cells(1, 0), "@0");
    G->SetRowCount(3);
    G->RemoveRows(0, 3);
    EXPECT_EQ(G->Cells(1, 0), "@0");
}

TEST(BaseGridText, WideDisplayEventSeesDecodedText) {
    auto G = NewGrid();
    G->OnGetDisplWideText = [](TObject*, int, int, std::u16string& Value) { Value += u"\u00e9"; };
    G->SetCells(1, 1, "x");
    // Cells returns a narrow string, so what the wide handler added is compared only after
    // decoding.
    EXPECT_EQ(DecodeWideStr(G->Cells(1, 1)), u"x\u00e9");
}

TEST(BaseGridRecords, ObjectsKeepAnEmptyCellEmpty) {
    auto G = NewGrid();
    TObject Obj;
    // An object needs a slot in the store even where there is no text, and that slot must still
    // read as an empty string.
    G->SetObjectEx(2, 2, &Obj);
    EXPECT_EQ(G->GetObjectEx(2, 2), &Obj);
    EXPECT_EQ(G->GetGridCell(2, 2), "");
    G->SetCells(2, 3, "t");
    G->SetGraphicObjectEx(2, 3, &Obj);
    EXPECT_EQ(G->GetGridCell(2, 3), "t");
    EXPECT_EQ(G->GetGraphicObjectEx(2, 3), &Obj);
    // Obj is declared after G and so is destroyed first; the graphic slot is emptied while the
    // pointer is still good.
    G->SetGraphicObjectEx(2, 3, nullptr);   // not ours to free
}

TEST(BaseGridRecords, NewRecordTakesTheCellsCurrentLook) {
    auto G = NewGrid();
    // The look is set before the first GetCellProperties call, because the record copies it when
    // it is made.
    G->SetWordWrap(false);
    G->Font()->SetName("Tahoma");
    TCellProperties* P = G->GetCellProperties(1, 1);
    EXPECT_FALSE(P->WordWrap());
    EXPECT_EQ(P->FontName(), "Tahoma");
    // A span of -1 marks a record that belongs to no merge, as distinct from 0, which is a valid
    // offset or size.
    EXPECT_EQ(P->CellSpanX(), -1);
    EXPECT_EQ(P->OwnerCol(), 1);
    EXPECT_EQ(P->OwnerRow(), 1);
    EXPECT_EQ(G->GetCellProperties(1, 1), P);
}

TEST(BaseGridRecords, SharedRecordSurvivesFreeingOneSlot) {
    auto G = NewGrid();
    G->GetCellProperties(1, 2)->SetFontSize(17);
    G->SetCells(1, 2, "row2");
    // The target row comes first: row 3 receives row 2. The slot's object is not cloned, so both
    // rows point at one record.
    G->CopyRows(3, 2);
    ASSERT_EQ(G->GetGridObject(1, 3), G->GetGridObject(1, 2));
    EXPECT_EQ(G->Cells(1, 3), "row2");
    // Clearing row 2 gives up only that row's hold on the record. Freeing it outright would leave
    // (1,3) with a dead pointer.
    G->ClearPropRow(2);
    EXPECT_FALSE(G->HasCellProperties(1, 2));
    ASSERT_TRUE(G->HasCellProperties(1, 3));
    EXPECT_EQ(G->GetCellProperties(1, 3)->FontSize(), 17);
    // The last slot frees it; the grid's destruction then frees nothing twice.
    G->ClearPropCell(1, 3);
    EXPECT_FALSE(G->HasCellProperties(1, 3));
}

TEST(BaseGridRecords, NilKeepsTheMovedRecordAndEmptiesTheText) {
    auto G = NewGrid();
    G->MergeCells(1, 1, 2, 1);
    G->SetCells(1, 1, "m");
    // The pointer is fetched before NilCell, since the slot no longer knows it afterwards.
    TObject* Rec = G->GetGridObject(2, 1);
    G->NilCell(2, 1);   // through the merge: the base text empties
    EXPECT_EQ(G->GetGridCell(1, 1), "");
    EXPECT_EQ(G->GetGridObject(2, 1), nullptr);
    G->SetGridObject(2, 4, Rec);   // moved, still alive
    // The moved record still carries its merge fields, so its new cell answers as covered and not
    // as a base.
    EXPECT_FALSE(G->IsBaseCell(2, 4));
    G->NilRow(4);
    EXPECT_EQ(G->GetGridObject(2, 4), nullptr);
}

TEST(BaseGridRecords, SetCellPropertiesReplacesAndClearingWithoutRecordsIsHarmless) {
    auto G = NewGrid();
    // The rectangle spans the whole 5 x 10 grid while no cell has a record, so each slot visited
    // has nothing to free.
    G->ClearPropRect(0, 0, 4, 9);
    G->GetCellProperties(1, 1)->SetReadOnly(true);
    auto* Mine = new TCellProperties(G.get(), 1, 1);
    // The grid takes Mine over, which is why the test never deletes it. The earlier read-only
    // record is replaced, not merged into it.
    G->SetCellProperties(1, 1, Mine);
    EXPECT_EQ(G->GetCellProperties(1, 1), Mine);
    EXPECT_FALSE(Mine->ReadOnly());
    G->SetCellProperties(1, 1, nullptr);
    EXPECT_FALSE(G->HasCellProperties(1, 1));
}

TEST(BaseGridRecords, AssignCopiesTheListedFieldsOnly) {
    auto G = NewGrid();
    TCellProperties A(G.get(), 1, 1), B(G.get(), 2, 2);
    A.SetBrushColor(clRed);
    A.SetBrushColorTo(clBlue);
    A.SetCellSpanX(3);
    A.SetFontName("IPAGothic");
    A.SetGradientDirection(GradientHorizontal);
    B.Assign(&A);
    EXPECT_EQ(B.BrushColor(), clRed);
    EXPECT_EQ(B.CellSpanX(), 3);
    EXPECT_EQ(B.FontName(), "IPAGothic");
    // The owner position is copied too: B was made for (2,2) and names column 1 after Assign. The
    // second gradient colour and the direction are not copied and keep their defaults.
    EXPECT_EQ(B.OwnerCol(), 1);
    EXPECT_EQ(B.BrushColorTo(), clNone);
    EXPECT_EQ(B.GradientDirection(), GradientVertical);
}

// ---- Painting -----------------------------------------------------------------------------

namespace {

// Gives the grid a recording canvas; the grid owns it.
TRecordingCanvas* Record(TRezUzevirOraz& G) {
    auto Canvas = std::make_unique<TRecordingCanvas>(400, 250);
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. It is good only
    // as long as the grid keeps this canvas.
    TRecordingCanvas* C = Canvas.get();
    G.SetCanvas(std::move(Canvas));
    return C;
}

int CountText(const TRecordingCanvas& C, const std::string& Text) {
    // The closing quote and comma belong to the prefix, so counting "M" does not also count a
    // longer text that begins with M.
    const std::string Prefix = "DrawText(\"" + Text + "\",";
    return int(std::count_if(C.Log().begin(), C.Log().end(),
                             [&](const std::string& L) { return L.rfind(Prefix, 0) == 0; }));
}

}  // namespace

TEST(BaseGridPaint, EachMergedBlockIsDrawnOncePerPaint) {
    auto G = NewGrid(6, 6);
    TRecordingCanvas* C = Record(*G);
    G->SetCells(1, 1, "M");
    G->SetCells(4, 4, "P");
    G->MergeCells(1, 1, 3, 2);

    const int Pass = G->PaintPass();
    G->Perform(WM_PAINT);
    EXPECT_EQ(CountText(*C, "M"), 1);
    EXPECT_EQ(CountText(*C, "P"), 1);
    EXPECT_EQ(G->PaintPass(), Pass + 1);
    // The block is drawn over its whole rectangle.
    const TRect R = G->CellRect(2, 2);
    EXPECT_EQ(R.Right - R.Left, 3 * G->ColWidths(1));
    EXPECT_EQ(R.Bottom - R.Top, 2 * G->RowHeights(1));

    C->ClearLog();
    // A second paint must draw the block again. A drawn mark that outlived its paint would give 0
    // here.
    G->Perform(WM_PAINT);
    EXPECT_EQ(CountText(*C, "M"), 1);
}

TEST(BaseGridPaint, GradientCellsAreFilledInBands) {
    // The display's visual properties give cell (2, 2) a gradient.
    class TGradientGrid : public TRezUzevirOraz {
    public:
        using TRezUzevirOraz::TRezUzevirOraz;
        // The override does not call the inherited method, so the other cells keep the values
        // passed in and get no second colour.
        void GetVisualProperties(int ACol, int ARow, TGridDrawState&, bool, bool, bool, TBrush* ABrush,
                                 TColor& AColorTo, TColor&, TColor&, TFont*, TAlignment&, TVAlignment&, bool&,
                                 TCellGradientDirection&) override {
            if (ACol == 2 && ARow == 2) {
                ABrush->SetColor(clRed);
                AColorTo = clBlue;
            }
        }
    };
    TGradientGrid G(nullptr);
    G.SetLook(glSoft);   // headers without a gradient of their own
    TRecordingCanvas* C = Record(G);
    G.Perform(WM_PAINT);
    // Bands are drawn as rectangles; plain cells are a single fill.
    const TRect R = G.CellRect(2, 2);
    int Bands = 0;
    for (const std::string& L : C->Log())
        if (L.rfind("Rectangle(" + std::to_string(R.Left) + ",", 0) == 0) ++Bands;
    EXPECT_GT(Bands, 10);
    // All rectangles in the log start at this cell's left edge, so no other cell was painted in
    // bands.
    EXPECT_EQ(int(C->LogOf("Rectangle").size()), Bands);
}

TEST(BaseGridPaint, ACellWhoseRecordNamesNoBaseIsDrawnAsItself) {
    auto G = NewGrid(4, 4);
    TRecordingCanvas* C = Record(*G);
    G->SetCells(2, 2, "S");
    TCellProperties* P = G->GetCellProperties(2, 2);
    // With offset 0,0 the base works out as (2,2) itself. A painter that skips covered cells and
    // waits for their base would never draw this one.
    P->SetIsBaseCell(false);   // a non-base cell pointing at itself
    P->SetCellSpanX(0);
    P->SetCellSpanY(0);
    G->Perform(WM_PAINT);
    EXPECT_EQ(CountText(*C, "S"), 1);
    EXPECT_EQ(G->BaseCell(2, 2), TPoint(2, 2));
    EXPECT_EQ(G->CellSpan(2, 2), TPoint(0, 0));
}

TEST(BaseGridPaint, ActiveRowIsFilledInItsColourButTheCurrentCell) {
    auto G = NewGrid(4, 4);
    TRecordingCanvas* C = Record(*G);
    G->SetActiveRowShow(true);
    G->SetActiveRowColor(clRed);
    G->SetCol(1);
    G->SetRow(2);
    auto FillOf = [&](int ACol, int ARow) {
        const TRect R = G->CellRect(ACol, ARow);
        const std::string Prefix = "FillRect(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + ",";
        // The first fill that starts at the cell's top left corner is taken; "none" means the cell
        // was not filled at all.
        for (const std::string& L : C->Log())
            if (L.rfind(Prefix, 0) == 0) return L.substr(L.find("brush="));
        return std::string("none");
    };
    const std::string Red = "brush=" + ColorToString(clRed);
    struct Case {
        bool ShowSelection;
        int Col, Row;
        bool WantRed;
    };
    const Case cases[] = {
        {true, 2, 2, true}, {true, 3, 2, true}, {true, 1, 2, false}, {true, 2, 1, false},
        {false, 1, 2, true},   // without the selection shown the current cell goes with its row
    };
    for (const Case& K : cases) {
        G->SetShowSelection(K.ShowSelection);
        C->ClearLog();
        G->Perform(WM_PAINT);
        // Without this check a cell that was never filled would pass as "not red".
        ASSERT_NE(FillOf(K.Col, K.Row), "none");
        EXPECT_EQ(FillOf(K.Col, K.Row).rfind(Red, 0) == 0, K.WantRed)
            << K.Col << "," << K.Row << " " << FillOf(K.Col, K.Row);
    }
}

TEST(BaseGridPaint, FooterRowIsLeftToTheFooter) {
    auto G = NewGrid(3, 4);
    TRecordingCanvas* C = Record(*G);
    // Row 3 is the last of the four rows, the one the footer takes over once it is visible.
    G->SetCells(1, 3, "F");
    G->Perform(WM_PAINT);
    EXPECT_EQ(CountText(*C, "F"), 1);
    C->ClearLog();
    G->FloatingFooter()->SetVisible(true);
    G->Perform(WM_PAINT);
    EXPECT_EQ(CountText(*C, "F"), 0);
}

TEST(BaseGridRecords, UndoLinkKnowsItsGridUntilEitherIsFreed) {
    auto Undo = std::make_unique<TRizUrizEduvUzur>(nullptr);
    auto G = NewGrid();
    G->SetUndoRedo(Undo.get());
    EXPECT_EQ(Undo->Grid(), G.get());
    auto H = NewGrid();
    // Linking H moves the back pointer from G to H, though G still holds the link. When G lets go
    // it must check that the pointer is its own before clearing it.
    H->SetUndoRedo(Undo.get());
    G->SetUndoRedo(nullptr);   // the link now belongs to H: G leaves it alone
    EXPECT_EQ(Undo->Grid(), H.get());
    H.reset();
    EXPECT_EQ(Undo->Grid(), nullptr);
    G->SetUndoRedo(Undo.get());
    Undo.reset();
    EXPECT_EQ(G->UndoRedo(), nullptr);
}

TEST(BaseGridGeometry, CellRectanglesFollowScrollingAndCoverWholeBlocks) {
    auto G = NewGrid(10, 30);
    G->SetBounds(0, 0, 300, 200);
    G->SetColWidths(2, 50);
    G->SetRowHeights(6, 30);
    G->SetLeftCol(3);
    G->SetTopRow(5);
    // Scrolling may be limited by the grid's size, and the sums below hold only from exactly this
    // position.
    ASSERT_EQ(G->LeftCol(), 3);
    ASSERT_EQ(G->TopRow(), 5);
    const int W = G->ColWidths(3), H = G->RowHeights(5);

    // A visible plain cell: the same rectangle both ways.
    const TRect Visible = G->GetCellRect(4, 6);
    EXPECT_EQ(Visible, G->CellRect(4, 6));
    EXPECT_EQ(Visible.Right - Visible.Left, W);
    EXPECT_EQ(Visible.Bottom - Visible.Top, 30);
    // Scrolled out of view to the left and above: negative client coordinates.
    const TRect Gone = G->GetCellRect(2, 4);
    // Column 3, of width W, lies between column 2 and the visible cell in column 4. In the same
    // way row 5, of height H, lies between rows 4 and 6.
    EXPECT_EQ(Gone.Right, Visible.Left - W);
    EXPECT_EQ(Gone.Left, Gone.Right - 50);
    EXPECT_EQ(Gone.Bottom, Visible.Top - H);
    // Fixed cells stay put; a fixed column still follows the rows.
    EXPECT_EQ(G->GetCellRect(0, 0), TRect(0, 0, G->ColWidths(0), G->RowHeights(0)));
    EXPECT_EQ(G->GetCellRect(0, 6).Top, Visible.Top);
    EXPECT_EQ(G->GetCellRect(0, 6).Left, 0);

    // A block whose base is scrolled away still covers all of its cells.
    G->MergeCells(2, 6, 3, 2);
    const TRect Block = G->CellRect(4, 7);
    EXPECT_EQ(Block, G->CellRect(2, 6));
    EXPECT_EQ(Block.Left, G->GetCellRect(2, 6).Left);
    EXPECT_EQ(Block.Right, Visible.Right);
    // The block takes in rows 6 and 7, one set to 30 and one of default height. Its columns 2..4
    // add up to 50 + 2 * W.
    EXPECT_EQ(Block.Bottom - Block.Top, 30 + H);
    EXPECT_EQ(G->CellSize(3, 6), TPoint(50 + 2 * W, 30 + H));
    // A one-by-one merge is drawn like a block of its own cell.
    G->MergeCells(6, 10, 1, 1);
    EXPECT_EQ(G->CellRect(6, 10), G->GetCellRect(6, 10));
}

TEST(BaseGridGeometry, AMergedCellIsSelectedWhileTheCurrentCellIsInItsBlock) {
    auto G = NewGrid(6, 6);
    G->MergeCells(1, 1, 2, 2);
    G->SetCol(2);
    G->SetRow(2);
    // The store's own answer; the table's answers by its selection flags.
    const TBaseGrid& B = *G;
    // The current cell (2,2) is itself covered, and all cells of its block count as selected,
    // whichever of them is asked.
    EXPECT_TRUE(B.IsSelected(1, 1));
    EXPECT_TRUE(B.IsSelected(2, 1));
    EXPECT_FALSE(B.IsSelected(3, 3));
    EXPECT_FALSE(B.IsSelected(3, 1));
}

// ---- Keys around merged blocks ----------------------------------------------------------

TEST(BaseGridKeys, ArrowsAroundMergedBlocks) {
    struct Case {
        const char* Name;
        int Col, Row;
        Word Key;
        int WantCol, WantRow;
    };
    // Columns 2..4 of row 2 are one block, rows 4..6 of column 6 another, and
    // columns 1..3 of row 8 a block that starts at the first normal column.
    const Case cases[] = {
        {"right from the base leaves the block", 2, 2, VK_RIGHT, 5, 2},
        {"right from inside leaves the block", 3, 2, VK_RIGHT, 5, 2},
        {"left into the block lands on its base", 5, 2, VK_LEFT, 2, 2},
        {"left from the base", 2, 2, VK_LEFT, 1, 2},
        {"left from inside lands just before", 4, 2, VK_LEFT, 1, 2},
        {"left from inside stops at the first normal column", 3, 8, VK_LEFT, 1, 8},
        {"down from inside leaves the block", 6, 5, VK_DOWN, 6, 7},
        {"up from inside lands just before", 6, 6, VK_UP, 6, 3},
        {"up into the block lands on its base", 6, 7, VK_UP, 6, 4},
        {"plain cell", 1, 5, VK_RIGHT, 2, 5},
    };
    for (const Case& c : cases) {
        // A fresh grid for each case keeps one move from setting the start of the next.
        auto G = NewGrid(8, 10);
        G->MergeCells(2, 2, 3, 1);
        G->MergeCells(6, 4, 1, 3);
        G->MergeCells(1, 8, 3, 1);
        G->SetCol(c.Col);
        G->SetRow(c.Row);
        G->Perform(WM_KEYDOWN, c.Key, 0);
        EXPECT_EQ(G->Col(), c.WantCol) << c.Name;
        EXPECT_EQ(G->Row(), c.WantRow) << c.Name;
    }
}

}  // namespace base_grid_test
