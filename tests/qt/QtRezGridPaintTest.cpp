// A table painted through the Qt host: the window shows exactly what the
// same table paints offscreen, and an owner's event that raises while
// painting is reported once without breaking later paints.
#include <QDir>
#include <memory>

#include "Graphics_Qt.h"
#include "QtTestUtil.h"
#include "RezGrid.h"

namespace qt_rez_grid_paint_test {

namespace {

// A glSoft table as the application sets one up: owner colours, alignments
// and a two-decimal float format.
TRezUzevirOraz* NewTable(TForm* Form) {
    auto* G = new TRezUzevirOraz(Form);
    G->SetParent(Form);
    G->SetBounds(4, 4, 520, 300);
    G->SetLook(glSoft);
    G->SetHideFocusRect(true);
    // Options are changed in a copy and take effect when they are set again.
    TGridOptions O = G->Options();
    O << goDrawFocusSelected;
    G->SetOptions(O);
    G->SetColCount(6);
    G->SetRowCount(12);
    for (int c = 0; c < 6; ++c) G->SetCellEx(c, 0, "列" + std::to_string(c));
    for (int r = 1; r < 12; ++r) {
        G->SetCellEx(0, r, std::to_string(r));
        G->SetCellEx(1, r, "居室" + std::to_string(r));
        // std::to_string writes six decimals, so row 3 holds 3.750000; the float format for this
        // column shortens it for display.
        G->SetCellEx(2, r, std::to_string(r * 1.25));
        G->SetCellEx(3, r, std::to_string(r * 7));
    }
    // Two columns by two rows from column 4, row 2: the block covers columns 4 and 5 in rows 2 and
    // 3, and its text belongs to the top left cell.
    G->MergeCells(4, 2, 2, 2);
    G->SetCellEx(4, 2, "merged");
    // This event gets the row before the column, while the float format event below gets the
    // column first. Column 1 has a coloured ground, column 3 red text in odd rows, and the header
    // row stays as it is.
    G->OnGetCellColor = [](TObject*, int ARow, int ACol, TGridDrawState, TBrush* B, TFont* F) {
        if (ARow > 0 && ACol == 1) B->SetColor(0xFEFFE8);
        if (ARow > 0 && ACol == 3 && ARow % 2) F->SetColor(clRed);
    };
    G->OnGetAlignment = [](TObject*, int ARow, int ACol, TAlignment& HA, TVAlignment& VA) {
        if (ARow > 0 && (ACol == 2 || ACol == 3)) HA = taRightJustify;
        if (ARow == 0) {
            HA = taCenter;
            VA = vtaCenter;
        }
    };
    // The format string is left alone, so column 2 uses the one the table passes in.
    G->OnGetFloatFormat = [](TObject*, int ACol, int, bool& IsFloat, std::string&) { IsFloat = ACol == 2; };
    // Cell (2, 3) becomes the current one; the first test looks for its highlight colour.
    G->SetCol(2);
    G->SetRow(3);
    return G;
}

}  // namespace

using QtRezGridPaint = QtHostTest;

TEST_F(QtRezGridPaint, AShownTableLooksExactlyLikeTheSameTableOffscreen) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 540, 320);
    TRezUzevirOraz* shown = NewTable(form.get());
    ShowActive(form.get());

    auto other = std::make_unique<TForm>(nullptr);
    other->SetBounds(0, 0, 540, 320);
    TRezUzevirOraz* headless = NewTable(other.get());
    // The reference table must have no window, so that its WM_PAINT draws into the given bitmap.
    // Equal client sizes are needed for comparing pixel by pixel.
    ASSERT_FALSE(headless->HandleAllocated());
    ASSERT_EQ(headless->ClientWidth(), shown->ClientWidth());
    auto canvas = std::make_unique<TBitmapCanvas>(headless->ClientWidth(), headless->ClientHeight());
    TBitmapCanvas* expected = canvas.get();
    headless->SetCanvas(std::move(canvas));
    headless->Perform(WM_PAINT);
    // Two known colours, the highlight of the current cell and the owner's ground in column 1,
    // prove that the reference was really painted. Two blank pictures would match as well. The
    // points lie near the bottom of the cells, away from the text.
    EXPECT_EQ(expected->Pixels(shown->CellRect(2, 3).Left + 30, shown->CellRect(2, 3).Bottom - 3), 0xEACAB6);
    EXPECT_EQ(expected->Pixels(shown->CellRect(1, 5).Left + 50, shown->CellRect(1, 5).Bottom - 3), 0xFEFFE8);

    const QImage screen = ClientOf(shown)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.width(), expected->Size().cx);
    ASSERT_EQ(screen.height(), expected->Size().cy);
    EXPECT_EQ(Differing(screen, *expected), 0);
    // The formatted numbers are shown, right-aligned: dark pixels near the right edge.
    const TRect R = shown->CellRect(2, 4);
    // Looks at the nine pixel columns just inside the right edge of a number cell; the margin of 3
    // keeps the grid lines out.
    bool Ink = false;
    for (int x = R.Right - 12; x < R.Right - 3; ++x)
        for (int y = R.Top + 3; y < R.Bottom - 3; ++y) Ink |= qGray(screen.pixel(x, y)) < 128;
    EXPECT_TRUE(Ink);

    const QString dir = QStringLiteral(WENDOLAX_QT_OUTPUT);
    QDir().mkpath(dir);
    ASSERT_TRUE(screen.save(dir + "/rezgrid_soft_table.png"));
}

TEST_F(QtRezGridPaint, AnOwnerEventThatRaisesWhilePaintingIsReportedOnce) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 540, 320);
    TRezUzevirOraz* grid = NewTable(form.get());
    ShowActive(form.get());
    int Reported = 0;
    // The handler belongs to the whole program and the new one refers to locals of this test, so
    // the old one is put back at the end.
    auto PreviousHandler = Application->OnException;
    Application->OnException = [&](TObject*, Exception*) { ++Reported; };
    bool Raise = true;
    int MergedPaints = 0;
    grid->OnGetCellColor = [&](TObject*, int ARow, int ACol, TGridDrawState, TBrush*, TFont*) {
        if (ACol == 4 && ARow == 2) {
            ++MergedPaints;
            if (Raise) {
                // Cleared before the throw, so the event fails a single time and later paints go
                // through.
                Raise = false;
                throw Exception("owner failed");
            }
        }
    };
    grid->Invalidate();
    // Update paints at once, so the counters can be read on the next line.
    grid->Update();
    EXPECT_EQ(Reported, 1);

    // The next paint runs whole, the merged block included.
    MergedPaints = 0;
    grid->Invalidate();
    grid->Update();
    // The count was not reset, so it would be 2 if the second paint had failed too.
    EXPECT_EQ(Reported, 1);
    // The table may ask for the colour of a merged block more than once in a paint, hence at least
    // one.
    EXPECT_GE(MergedPaints, 1);
    const QImage screen = ClientOf(grid)->grab().toImage();
    const TRect M = grid->CellRect(4, 2);
    // A point low in the merged block has the table's own colour, so the block was filled again
    // after the failed paint.
    EXPECT_EQ(FromQRgb(screen.pixel(M.Left + 10, M.Bottom - 4)), ColorToRGB(grid->Color()));
    Application->OnException = PreviousHandler;
}

namespace {

// Numbers, a wrapped column, a sort indicator and a tiled wallpaper.
TRezUzevirOraz* NewTextTable(TForm* Form, const TBitmap* Paper) {
    TRezUzevirOraz* G = NewTable(Form);
    // The column is made narrow to force the text to wrap, and row 2 is made 40 high below so that
    // a second line has room.
    G->SetColWidths(1, 60);
    for (int r = 1; r < 12; ++r) G->SetCellEx(1, r, "換気 and a text that wraps " + std::to_string(r));
    G->OnGetWordWrap = [](TObject*, int ACol, int, bool& WW) { WW = ACol == 1; };
    G->SetRowHeights(2, 40);
    G->SortSettings()->SetShow(true);
    G->SortSettings()->SetColumn(3);
    G->BackGround()->SetBitmap(Paper);
    // Left empty and outside the merged block, so that the wallpaper can be seen without text over
    // it.
    G->SetCellEx(5, 8, "");
    return G;
}

}  // namespace

TEST_F(QtRezGridPaint, TextWrapsSortIndicatorAndWallpaperLookTheSameOnScreen) {
    // Declared before both forms and so destroyed after them: the bitmap outlives the tables that
    // were given its address.
    TBitmap Paper;
    Paper.SetSize(9, 5);
    // Every third pixel along a row is 0xC0FFC0. The tile is 9 wide, a multiple of 3, so the
    // pattern runs on across the tile edges.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) Paper.SetPixel(x, y, (x + y) % 3 ? TColor(0xF0E0D0) : TColor(0xC0FFC0));
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 540, 320);
    TRezUzevirOraz* shown = NewTextTable(form.get(), &Paper);
    ShowActive(form.get());
    auto other = std::make_unique<TForm>(nullptr);
    other->SetBounds(0, 0, 540, 320);
    TRezUzevirOraz* headless = NewTextTable(other.get(), &Paper);
    auto canvas = std::make_unique<TBitmapCanvas>(headless->ClientWidth(), headless->ClientHeight());
    TBitmapCanvas* expected = canvas.get();
    headless->SetCanvas(std::move(canvas));
    headless->Perform(WM_PAINT);
    const QImage screen = ClientOf(shown)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.width(), expected->Size().cx);
    EXPECT_EQ(Differing(screen, *expected), 0);
    // The empty cell shows the wallpaper; the wrapped cell has ink on its second line.
    const TRect E = shown->CellRect(5, 8);
    bool Paperish = false;
    // Ten pixels side by side must include the green one, wherever in the tile the cell begins.
    for (int x = E.Left + 2; x < E.Left + 12; ++x) Paperish |= FromQRgb(screen.pixel(x, E.Top + 4)) == 0xC0FFC0;
    EXPECT_TRUE(Paperish);
    const TRect W = shown->CellRect(1, 2);
    bool SecondLine = false;
    for (int x = W.Left + 2; x < W.Right - 2; ++x)
        for (int y = W.Top + 22; y < W.Bottom - 2; ++y) SecondLine |= qGray(screen.pixel(x, y)) < 100;
    EXPECT_TRUE(SecondLine);
    const QString dir = QStringLiteral(WENDOLAX_QT_OUTPUT);
    QDir().mkpath(dir);
    ASSERT_TRUE(screen.save(dir + "/rezgrid_text_table.png"));
}

}  // namespace qt_rez_grid_paint_test
