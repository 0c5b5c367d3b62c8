// Wallpaper, gradient slices and rich text read back as pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "RezGrid.h"
#include "Windows.h"

namespace rez_grid_wall_paper_test {

namespace {

// A bitmap whose every pixel is distinct, so a shifted copy is caught.
void FillPattern(TBitmap& B, int W, int H) {
    // For the 11 by 7 paper neither 20x nor 30y reaches 256, so red gives the column and green the
    // row. Pixel (3, 2) is RGB(60, 60, 35). Red stops at 200, so no paper pixel can equal the
    // clFuchsia of an untouched canvas.
    B.SetSize(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) B.SetPixel(x, y, TColor(RGB(x * 20 % 256, y * 30 % 256, (x + y) * 7 % 256)));
}

// A grid with a patterned paper and a separate canvas to draw on. The drawing methods that take a
// canvas are given Canvas; DrawWallPaperTile and DrawWallPaperFixed use the grid's own, which a
// test must set first.
struct TWall {
    std::unique_ptr<TRezUzevirOraz> Grid = std::make_unique<TRezUzevirOraz>(nullptr);
    TBitmapCanvas Canvas{400, 200, clFuchsia};
    TBitmap Paper;

    TWall() {
        Grid->SetBounds(0, 0, 400, 200);
        Grid->SetColCount(4);
        Grid->SetRowCount(4);
        // These sizes put the column edges at 0, 30, 67 and 90 and the row edges at 0, 20, 39 and
        // 60, the positions the tile test uses. The width 37 is no multiple of the paper's 11, so
        // a tile restarted at the next cell would show.
        Grid->SetColWidths(0, 30);
        Grid->SetColWidths(1, 37);
        Grid->SetColWidths(2, 23);
        Grid->SetRowHeights(0, 20);
        Grid->SetRowHeights(1, 19);
        Grid->SetRowHeights(2, 21);
        FillPattern(Paper, 11, 7);
        Grid->BackGround()->SetBitmap(&Paper);
    }
    // The comma keeps neighbouring values apart, so different pixels cannot join into the same
    // text. It covers Canvas, not the grid's own canvas.
    std::string Snapshot() const {
        std::string S;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x) S += std::to_string(Canvas.Pixels(x, y)) + ",";
        return S;
    }
};

TEST(WallPaper, AFixedPaperOutsideTheRectangleLeavesItUntouched) {
    TWall W;
    // The paper now covers columns 300 to 310 and rows 150 to 156.
    W.Grid->BackGround()->SetLeft(300);
    W.Grid->BackGround()->SetTop(150);
    const std::string Before = W.Snapshot();
    W.Grid->DrawCellWallPaperFixed(&W.Canvas, TRect(10, 10, 100, 100));
    // The left edge 311 is one past the paper's last column, so an off-by-one in the overlap would
    // paint here.
    W.Grid->DrawCellWallPaperFixed(&W.Canvas, TRect(311, 10, 400, 200));   // right of the paper
    EXPECT_EQ(W.Snapshot(), Before);
    // Overlapping, only the overlap is painted, from the paper's own pixels.
    W.Grid->DrawCellWallPaperFixed(&W.Canvas, TRect(305, 140, 320, 160));
    for (int y = 140; y < 160; ++y)
        for (int x = 300; x < 325; ++x) {
            // Rectangle and paper share columns 305 to 310 and rows 150 to 156. Pixel (305, 150)
            // must show paper pixel (5, 0): the copy starts inside the paper, not at its corner.
            const bool In = x >= 305 && x < 311 && y >= 150 && y < 157;
            const TColor Want = In ? W.Paper.Pixel(x - 300, y - 150) : clFuchsia;
            ASSERT_EQ(ColorToRGB(W.Canvas.Pixels(x, y)), ColorToRGB(Want)) << x << "," << y;
        }
}

TEST(WallPaper, TilesOfAdjacentCellsJoinWithoutSeam) {
    for (TBackGroundCells Cells : {bcNormal, bcAll}) {
        SCOPED_TRACE(int(Cells));
        TWall W;
        W.Grid->BackGround()->SetCells(Cells);
        // Cells (1,2) and (2,2) and (1,3) side by side and below, at their grid positions.
        const int X1 = 30, X2 = 67, Y2 = 39, Y3 = 60;
        W.Grid->DrawCellWallPaperTile(&W.Canvas, 1, 2, TRect(X1, Y2, X2, Y3));
        W.Grid->DrawCellWallPaperTile(&W.Canvas, 2, 2, TRect(X2, Y2, X2 + 23, Y3));
        W.Grid->DrawCellWallPaperTile(&W.Canvas, 1, 3, TRect(X1, Y3, X2, Y3 + 25));
        // One tiling from the first counted cell.
        const int OX = Cells == bcNormal ? 30 : 0, OY = Cells == bcNormal ? 20 : 0;
        for (int y = Y2; y < Y3 + 25; ++y)
            for (int x = X1; x < X2 + 23; ++x) {
                // Cell (2,3) was not drawn, so its corner of the area has no paper to compare.
                if (y >= Y3 && x >= X2) continue;
                const TColor Want = W.Paper.Pixel((x - OX) % 11, (y - OY) % 7);
                ASSERT_EQ(ColorToRGB(W.Canvas.Pixels(x, y)), ColorToRGB(Want)) << x << "," << y;
            }
    }
}

TEST(WallPaper, TheAreaTilingCoversTheRectangleOnly) {
    TWall W;
    // The grid takes ownership of this canvas, so it is read back through Canvas() below.
    W.Grid->SetCanvas(std::make_unique<TBitmapCanvas>(400, 200, clFuchsia));
    W.Grid->DrawWallPaperTile(TRect(5, 6, 50, 40));
    TCanvas* C = W.Grid->Canvas();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            // The top left pixel (5, 6) shows paper pixel (1, 1). The remainder is taken inside
            // the rectangle alone, so it never sees a negative number. Scanning to 60 catches
            // tiles that run past the right or bottom edge.
            const bool In = x >= 5 && x < 50 && y >= 6 && y < 40;
            // Tiles start one pixel before the rectangle.
            const TColor Want = In ? W.Paper.Pixel((x - 4) % 11, (y - 5) % 7) : clFuchsia;
            ASSERT_EQ(ColorToRGB(C->Pixels(x, y)), ColorToRGB(Want)) << x << "," << y;
        }
}

TEST(WallPaper, AnEmptyPaperDrawsNothing) {
    // A tiling loop that steps by a zero width or height would never end, so each side is tried as
    // zero alone and then both together.
    for (const auto& [PW, PH] : {std::pair{0, 7}, std::pair{11, 0}, std::pair{0, 0}}) {
        TWall W;
        TBitmap Empty;
        Empty.SetSize(PW, PH);
        W.Grid->BackGround()->SetBitmap(&Empty);
        const std::string Before = W.Snapshot();
        W.Grid->DrawCellWallPaperTile(&W.Canvas, 1, 2, TRect(30, 39, 67, 60));
        W.Grid->DrawCellWallPaperFixed(&W.Canvas, TRect(0, 0, 67, 60));
        // The two area methods draw on the grid's own canvas, which the snapshot does not cover.
        // Its pixel (10, 10), inside the rectangle, is checked separately.
        W.Grid->SetCanvas(std::make_unique<TBitmapCanvas>(400, 200, clFuchsia));
        W.Grid->DrawWallPaperTile(TRect(0, 0, 67, 60));
        W.Grid->DrawWallPaperFixed(TRect(0, 0, 67, 60));
        EXPECT_EQ(W.Snapshot(), Before);
        EXPECT_EQ(ColorToRGB(W.Grid->Canvas()->Pixels(10, 10)), ColorToRGB(clFuchsia));
    }
}

TEST(WallPaper, ACellsGradientIsItsSliceOfTheWholeGrid) {
    for (TBackGroundDisplay D : {bdGradientHorz, bdGradientVert}) {
        SCOPED_TRACE(int(D));
        TWall W;
        W.Grid->BackGround()->SetDisplay(D);
        W.Grid->BackGround()->SetColor(TColor(RGB(0, 40, 200)));
        W.Grid->BackGround()->SetColorTo(TColor(RGB(255, 240, 0)));
        const bool Horz = D == bdGradientHorz;
        const TRect R = Horz ? TRect(120, 30, 190, 50) : TRect(30, 60, 90, 130);
        W.Grid->DrawCellBackGroundGradient(&W.Canvas, R);
        // The gradient runs over the whole client area, not over R. With a span of 400, red at p =
        // 120 would be 255 * 120 / 400 = 76.5, while a gradient restarted in the cell would give 0
        // there.
        const int Span = Horz ? W.Grid->ClientWidth() : W.Grid->ClientHeight();
        // The last pixel of the rectangle is left out of the comparison.
        for (int p = (Horz ? R.Left : R.Top); p < (Horz ? R.Right : R.Bottom) - 1; ++p) {
            const TColor Got = ColorToRGB(Horz ? W.Canvas.Pixels(p, 40) : W.Canvas.Pixels(50, p));
            // The cast comes before the division, so the fraction is kept, and a falling channel
            // such as blue works through a negative difference. The tolerance of 1.5 leaves room
            // for rounding.
            const auto Whole = [&](int From, int To) { return From + double(To - From) * p / Span; };
            EXPECT_NEAR(GetRValue(Got), Whole(0, 255), 1.5) << p;
            EXPECT_NEAR(GetGValue(Got), Whole(40, 240), 1.5) << p;
            EXPECT_NEAR(GetBValue(Got), Whole(200, 0), 1.5) << p;
        }
    }
}

TEST(RichTextPaint, ABoldRunThenPlainTextInsideTheMargins) {
    auto G = std::make_unique<TRezUzevirOraz>(nullptr);
    // The inner braces end the bold run, so " plain" with its leading space is a second run in the
    // normal style.
    G->SetCellEx(1, 1, "{\\rtf1 {\\b Bold} plain}");
    TRecordingCanvas Log(400, 200);
    const TRect R(10, 20, 200, 50);
    G->RTFPaint(1, 1, &Log, R);
    const auto T = Log.LogOf("TextOut");
    ASSERT_EQ(T.size(), 2u);
    // Finding the text at position 0 means the entry starts with it. The text begins 2 pixels
    // inside R, at (12, 22).
    EXPECT_EQ(T[0].rfind("TextOut(12,22,\"Bold\")", 0), 0u) << T[0];
    EXPECT_NE(T[0].find("fsBold"), std::string::npos) << T[0];
    // The second run starts where the first one ends, measured by the same canvas: 12 plus the
    // width of "Bold".
    EXPECT_EQ(T[1].rfind("TextOut(" + std::to_string(12 + Log.TextWidth("Bold")) + ",22,\" plain\")", 0), 0u) << T[1];
    EXPECT_EQ(T[1].find("fsBold"), std::string::npos) << T[1];

    // In pixels: ink inside the margins only, and the bold word is heavier.
    TBitmapCanvas C(400, 200, clWhite);
    G->RTFPaint(1, 1, &C, R);
    int Ink = 0, Outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            if (ColorToRGB(C.Pixels(x, y)) != 0xFFFFFFu) {
                ++Ink;
                // The left, right and top margins are 2 pixels, giving 12, 198 and 22. At the
                // bottom the limit is the rectangle's own edge, 50.
                if (x < 12 || x >= 198 || y < 22 || y >= 50) ++Outside;
            }
    // Without a minimum of ink, a paint that draws nothing would pass the margin check.
    EXPECT_GT(Ink, 20);
    EXPECT_EQ(Outside, 0);
}

}  // namespace

}  // namespace rez_grid_wall_paper_test
