/*
 * Pins drawing down to single pixels: colours and fonts, fills, lines, pen modes, clipping,
 * copying, mirrored layout, text and system frames. Apart from the colour and font tests, each
 * test draws on a small TBitmapCanvas and reads it back through Pixels, often by counting a colour
 * with CountColor or comparing whole images with Snapshot. Pen, brush, clip region and layout stay
 * set on a canvas from one call to the next, so the order of the calls matters. A canvas made
 * without a fill colour starts white, with a black pen and a white brush.
 */
#include <gtest/gtest.h>

#include "Graphics.h"

#include <set>

namespace graphics_canvas_test {

namespace {

// Goes row by row from the top, so pixel (x, y) is at index y * width + x. For canvases of one
// size, equal snapshots mean equal images.
std::vector<TColor> Snapshot(const TCanvas& C)
{
    std::vector<TColor> r;
    for (int y = 0; y < C.Size().cy; ++y)
        for (int x = 0; x < C.Size().cx; ++x)
            r.push_back(C.Pixels(x, y));
    return r;
}

// Color goes through ColorToRGB first, because pixels hold plain RGB values while callers also
// pass system colours such as clBtnText. A match adds 1.
int CountColor(const TCanvas& C, TColor Color)
{
    int n = 0;
    for (TColor c : Snapshot(C))
        n += c == ColorToRGB(Color);
    return n;
}

}  // namespace

TEST(Colors, SystemColoursAndNames)
{
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
    EXPECT_EQ(ColorToRGB(clInfoBk), RGB(255, 255, 225));
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    // Red is the lowest byte: 1 + 2 * 256 + 3 * 65536 = 0x030201.
    EXPECT_EQ(RGB(1, 2, 3), 0x030201);
    EXPECT_EQ(GetBValue(clBlue), 255);
    EXPECT_EQ(GetRValue(clBlue), 0);

    struct Case {
        TColor Color;
        const char* Text;
    };
    // Each row is checked in both directions. A value without a name is written as $ and eight hex
    // digits, which StringToColor reads back.
    const Case cases[] = {
        {clBtnFace, "clBtnFace"}, {clNone, "clNone"}, {clInfoBk, "clInfoBk"},
        {clWhite, "clWhite"},     {0x00123456, "$00123456"}, {static_cast<TColor>(0x80000020u), "$80000020"},
        {clCream, "clCream"},     {clMedGray, "clMedGray"}, {clMenuBar, "clMenuBar"}, {clDefault, "clDefault"},
        {clLtGray, "clSilver"},   // the first name of a value wins
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorToString(c.Color), c.Text);
        EXPECT_EQ(StringToColor(c.Text), c.Color) << c.Text;
    }
    EXPECT_EQ(StringToColor("clbtnface"), clBtnFace);
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_THROW(StringToColor("clNoSuchColour"), EConvertError);
}

TEST(Fonts, SizeAndHeightAt96Dpi)
{
    struct Case {
        int Size;
        int Height;
    };
    // A size in points becomes a negative height of size * 96 / 72, rounded. Size 11 gives 14.67
    // and so -15; on the way back 15 * 72 / 96 = 11.25 gives 11.
    const Case cases[] = {{9, -12}, {10, -13}, {11, -15}, {12, -16}, {8, -11}, {72, -96}};
    for (const Case& c : cases) {
        TFont f;
        f.SetSize(c.Size);
        EXPECT_EQ(f.Height(), c.Height) << c.Size;
        EXPECT_EQ(f.Size(), c.Size) << c.Size;
    }
    TFont f;
    f.SetHeight(16);  // a cell height gives a negative size, as the class library reports it
    EXPECT_EQ(f.Size(), -12);

    int changes = 0;
    // Attached while the height is 16, so the first SetSize changes it to -16 and counts. The
    // repeat changes nothing and the new style counts, which makes two.
    f.OnChange = [&](TObject*) { ++changes; };
    f.SetSize(12);
    f.SetSize(12);
    f.SetStyle(TFontStyles{fsBold});
    EXPECT_EQ(changes, 2);

    EXPECT_EQ(SubstituteFontName("ＭＳ Ｐゴシック"), "IPAPGothic");
    EXPECT_EQ(SubstituteFontName("ＭＳ ゴシック"), "IPAGothic");
    EXPECT_EQ(SubstituteFontName("Tahoma"), "IPAPGothic");
    EXPECT_EQ(MulDiv(9, 96, 72), 12);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);  // half away from zero
    // A divisor of zero is answered with -1, not with an exception.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(BitmapCanvas, FillRectAndRectangleExcludeRightAndBottomEdges)
{
    TBitmapCanvas c(10, 10);
    c.Brush()->SetColor(clRed);
    // Columns 2 to 5 and rows 2 to 4 are filled, 4 * 3 pixels.
    c.FillRect(Rect(2, 2, 6, 5));
    EXPECT_EQ(CountColor(c, clRed), 4 * 3);
    EXPECT_EQ(c.Pixels(2, 2), clRed);
    EXPECT_EQ(c.Pixels(5, 4), clRed);
    EXPECT_EQ(c.Pixels(6, 4), clWhite);
    EXPECT_EQ(c.Pixels(5, 5), clWhite);

    TBitmapCanvas r(10, 10);
    r.Pen()->SetColor(clBlack);
    r.Brush()->SetColor(clLime);
    r.Rectangle(1, 1, 6, 5);
    struct Case {
        int X, Y;
        TColor Color;
    };
    const Case cases[] = {
        {1, 1, clBlack}, {5, 1, clBlack}, {1, 4, clBlack}, {5, 4, clBlack}, {3, 2, clLime},
        {4, 3, clLime},  {6, 1, clWhite}, {3, 5, clWhite}, {0, 0, clWhite},
    };
    for (const Case& k : cases)
        EXPECT_EQ(r.Pixels(k.X, k.Y), k.Color) << k.X << "," << k.Y;
    // The outline spans columns 1 to 5 and rows 1 to 4: two rows of 5 and, between them, two sides
    // of 2. That leaves 3 * 2 pixels inside.
    EXPECT_EQ(CountColor(r, clBlack), 5 * 2 + 2 * 2);
    EXPECT_EQ(CountColor(r, clLime), 3 * 2);

    // Without a pen the filled area is one pixel smaller to the right and below.
    TBitmapCanvas n(10, 10);
    n.Pen()->SetStyle(psClear);
    n.Brush()->SetColor(clLime);
    n.Rectangle(1, 1, 6, 5);
    EXPECT_EQ(CountColor(n, clLime), 4 * 3);
    EXPECT_EQ(n.Pixels(4, 3), clLime);
    EXPECT_EQ(n.Pixels(5, 3), clWhite);

    // A clear brush leaves the inside alone; FrameRect draws one pixel in the brush.
    TBitmapCanvas f(10, 10);
    f.Brush()->SetColor(clBlue);
    f.FrameRect(Rect(0, 0, 4, 3));
    // Two full rows of 4 and the two ends of the row between them.
    EXPECT_EQ(CountColor(f, clBlue), 4 + 4 + 2);
    EXPECT_EQ(f.Pixels(1, 1), clWhite);
}

TEST(BitmapCanvas, LineToLeavesOutItsEndPoint)
{
    struct Case {
        int X1, Y1, X2, Y2;
        int Pixels;
    };
    // The number of pixels is the larger of the horizontal and vertical distances: from (0, 0) to
    // (9, 3) it is 9, and a line to its own start draws nothing.
    const Case cases[] = {
        {1, 1, 8, 1, 7}, {8, 1, 1, 1, 7}, {2, 0, 2, 9, 9}, {0, 0, 5, 5, 5}, {5, 5, 0, 0, 5}, {0, 0, 9, 3, 9},
        {3, 3, 3, 3, 0},
    };
    for (const Case& k : cases) {
        TBitmapCanvas c(10, 10);
        c.MoveTo(k.X1, k.Y1);
        c.LineTo(k.X2, k.Y2);
        EXPECT_EQ(CountColor(c, clBlack), k.Pixels) << k.X1 << "," << k.Y1 << "->" << k.X2 << "," << k.Y2;
        if (k.Pixels > 0) {
            EXPECT_EQ(c.Pixels(k.X1, k.Y1), clBlack);
            EXPECT_EQ(c.Pixels(k.X2, k.Y2), clWhite);
        }
        // The pen still moves to the end point it did not draw, so a following LineTo starts there
        // and closes the gap.
        EXPECT_EQ(c.PenPos(), Point(k.X2, k.Y2));
    }
}

TEST(BitmapCanvas, PenModesCombinePenAndScreen)
{
    struct Case {
        TPenMode Mode;
        TColor Pen, Screen, Expected;
    };
    // Pen and screen are combined bit by bit. With pmXor, 0x0000FF ^ 0x00FF0F = 0x00FFF0; pmNot
    // ignores the pen and inverts the screen, so 0x0000FF becomes 0xFFFF00.
    const Case cases[] = {
        {pmCopy, 0x112233, 0x445566, 0x112233}, {pmXor, 0x0000FF, 0x00FF0F, 0x00FFF0},
        {pmNot, 0x112233, 0x0000FF, 0xFFFF00},  {pmBlack, clWhite, 0x445566, clBlack},
        {pmWhite, clBlack, 0x445566, clWhite},  {pmNop, clBlack, 0x445566, 0x445566},
        {pmMerge, 0x0000F0, 0x00000F, 0x0000FF}, {pmMask, 0x0000F3, 0x00003F, 0x000033},
        {pmNotXor, 0x0000FF, 0x0000FF, 0xFFFFFF}, {pmNotCopy, 0x00FF00, clWhite, 0xFF00FF},
    };
    for (const Case& k : cases) {
        TBitmapCanvas c(4, 1, k.Screen);
        c.Pen()->SetColor(k.Pen);
        c.Pen()->SetMode(k.Mode);
        c.MoveTo(0, 0);
        // The line stops before column 1, so the second pixel keeps the screen colour for
        // comparison.
        c.LineTo(1, 0);
        EXPECT_EQ(c.Pixels(0, 0), k.Expected) << k.Mode;
        EXPECT_EQ(c.Pixels(1, 0), k.Screen);
    }
}

TEST(BitmapCanvas, XorDottedLinesDrawnTwiceLeaveTheImageUnchanged)
{
    TBitmapCanvas c(40, 30);
    c.Brush()->SetColor(clTeal);
    c.FillRect(Rect(5, 5, 30, 20));
    c.Brush()->SetColor(clYellow);
    c.Ellipse(10, 0, 40, 25);
    const std::vector<TColor> before = Snapshot(c);

    // Xor with white flips each colour bit, and flipping twice gives the old pixel back. That
    // needs both passes to touch the same pixels, so the pen and brush are set up inside the
    // lambda, and the clear brush leaves dot gaps and the inside of the rectangle alone.
    auto draw = [&] {
        c.Pen()->SetStyle(psDot);
        c.Pen()->SetMode(pmXor);
        c.Pen()->SetColor(clWhite);
        c.Brush()->SetStyle(bsClear);
        c.MoveTo(0, 3);
        c.LineTo(39, 3);
        c.MoveTo(20, 0);
        c.LineTo(20, 29);
        c.MoveTo(0, 0);
        c.LineTo(29, 29);
        c.Rectangle(2, 2, 38, 28);
        c.DrawFocusRect(Rect(4, 4, 36, 26));
        // Lines whose lengths are not whole dot periods: each MoveTo starts
        // the pattern again, so the second pass hits the same pixels.
        c.MoveTo(3, 24);
        c.LineTo(10, 24);
        c.MoveTo(3, 22);
        c.LineTo(7, 22);
    };
    draw();
    // Without this check, a draw that does nothing would pass the test.
    EXPECT_NE(Snapshot(c), before);
    draw();
    EXPECT_EQ(Snapshot(c), before);
}

TEST(BitmapCanvas, DotPatternAndOpaqueGaps)
{
    TBitmapCanvas c(12, 2);
    c.Pen()->SetStyle(psDot);
    c.Brush()->SetStyle(bsClear);
    c.MoveTo(0, 0);
    c.LineTo(12, 0);
    std::string row;
    for (int x = 0; x < 12; ++x)
        row += c.Pixels(x, 0) == clBlack ? '#' : '.';
    // Three pixels on and three off, beginning at the MoveTo point.
    EXPECT_EQ(row, "###...###...");

    // With a solid brush the gaps take the brush colour.
    c.Brush()->SetColor(clRed);
    // Giving the brush a colour also ended its bsClear style. Column 4 lies in the first gap,
    // columns 3 to 5.
    c.MoveTo(0, 1);
    c.LineTo(6, 1);
    EXPECT_EQ(c.Pixels(0, 1), clBlack);
    EXPECT_EQ(c.Pixels(4, 1), clRed);
}

TEST(BitmapCanvas, FloodFillSurfaceAndBorder)
{
    for (TFillStyle style : {fsSurface, fsBorder}) {
        TBitmapCanvas c(20, 20);
        c.Brush()->SetStyle(bsClear);
        c.Rectangle(2, 2, 12, 10);
        c.Brush()->SetColor(clLime);
        // fsSurface spreads over pixels that have the given colour, fsBorder up to pixels that
        // have it. Here both fill the inside of the outline: columns 3 to 10 and rows 3 to 8,
        // which is 8 * 6 pixels.
        if (style == fsSurface)
            c.FloodFill(5, 5, clWhite, fsSurface);
        else
            c.FloodFill(5, 5, clBlack, fsBorder);
        EXPECT_EQ(CountColor(c, clLime), 8 * 6) << style;
        EXPECT_EQ(c.Pixels(2, 2), clBlack);
        EXPECT_EQ(c.Pixels(15, 15), clWhite);
    }
    // Filling with the colour that is already there ends.
    TBitmapCanvas same(50, 50);
    same.Brush()->SetColor(clWhite);
    same.FloodFill(1, 1, clWhite, fsSurface);
    EXPECT_EQ(CountColor(same, clWhite), 2500);
    // An unclosed border lets the fill run around it, within the surface.
    TBitmapCanvas open(10, 10);
    // The line covers columns 0 to 7 of row 5, so the fill passes through columns 8 and 9 and
    // reaches the rows below.
    open.MoveTo(0, 5);
    open.LineTo(8, 5);
    open.Brush()->SetColor(clRed);
    open.FloodFill(0, 0, clBlack, fsBorder);
    EXPECT_EQ(CountColor(open, clRed), 100 - 8);
}

TEST(BitmapCanvas, ClipRegions)
{
    TBitmapCanvas c(10, 10);
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 10, 10));
    // The region becomes two separate 3 * 3 squares. ClipRect gives the box around both, here the
    // whole canvas, though a fill reaches just 18 pixels.
    c.SelectClipRect(Rect(0, 0, 3, 3));
    c.UnionClipRect(Rect(7, 7, 10, 10));
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 10, 10));
    c.Brush()->SetColor(clRed);
    c.FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(CountColor(c, clRed), 9 + 9);
    EXPECT_EQ(c.Pixels(5, 5), clWhite);

    // One pixel less than the 18 before; it keeps the red of the earlier fill.
    c.ExcludeClipRect(Rect(0, 0, 1, 1));
    c.Brush()->SetColor(clBlue);
    c.FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(CountColor(c, clBlue), 17);
    EXPECT_EQ(c.Pixels(0, 0), clRed);

    // Without the reset the new rectangle would be cut against the old squares, leaving pixel (2,
    // 2) alone.
    c.ResetClip();
    c.IntersectClipRect(Rect(2, 2, 4, 4));
    EXPECT_EQ(c.ClipRect(), Rect(2, 2, 4, 4));
    c.MoveTo(0, 3);
    c.LineTo(10, 3);
    EXPECT_EQ(CountColor(c, clBlack), 2);
}

TEST(BitmapCanvas, RightToLeftLayoutMirrorsPositions)
{
    TBitmapCanvas c(10, 4);
    // With a width of 10, column x lands on 9 - x. The layout is set back before reading, so that
    // Pixels is asked for unmirrored columns.
    c.SetLayout(LAYOUT_RTL);
    c.Brush()->SetColor(clRed);
    c.FillRect(Rect(0, 0, 2, 1));
    c.SetPixels(0, 3, clBlue);
    c.SetLayout(0);
    EXPECT_EQ(c.Pixels(8, 0), clRed);
    EXPECT_EQ(c.Pixels(9, 0), clRed);
    EXPECT_EQ(c.Pixels(0, 0), clWhite);
    EXPECT_EQ(c.Pixels(9, 3), clBlue);
}

TEST(BitmapCanvas, CopyRectWithCopyModesAndStretching)
{
    TBitmapCanvas src(4, 4, clRed);
    src.SetPixels(0, 0, clBlue);
    TBitmapCanvas dst(8, 8, clWhite);
    dst.CopyRect(Rect(0, 0, 8, 8), &src, Rect(0, 0, 4, 4));
    EXPECT_EQ(dst.Pixels(0, 0), clBlue);
    EXPECT_EQ(dst.Pixels(1, 1), clBlue);  // one source pixel became two by two
    EXPECT_EQ(dst.Pixels(2, 2), clRed);
    EXPECT_EQ(dst.Pixels(7, 7), clRed);

    // cmSrcInvert xors source and target. They are equal at both pixels checked inside the copy,
    // which gives black.
    dst.SetCopyMode(cmSrcInvert);
    dst.CopyRect(Rect(0, 0, 4, 4), &src, Rect(0, 0, 4, 4));
    EXPECT_EQ(dst.Pixels(0, 0), clBlue ^ clBlue);
    EXPECT_EQ(dst.Pixels(3, 3), clBlack);
    EXPECT_EQ(dst.Pixels(4, 4), clRed);

    // Overlapping copy within one canvas reads the original pixels.
    TBitmapCanvas self(4, 1);
    self.SetPixels(0, 0, clRed);
    // Copying pixel by pixel from the left would carry the red on into column 2; white there shows
    // that the source was read first.
    self.CopyRect(Rect(1, 0, 4, 1), &self, Rect(0, 0, 3, 1));
    EXPECT_EQ(self.Pixels(1, 0), clRed);
    EXPECT_EQ(self.Pixels(2, 0), clWhite);
}

TEST(BitmapCanvas, BrushCopyAndTransparentDraw)
{
    TBitmap bmp(3, 1);
    bmp.SetPixel(0, 0, clFuchsia);
    bmp.SetPixel(1, 0, clGreen);
    bmp.SetPixel(2, 0, clFuchsia);

    TBitmapCanvas c(3, 2, clWhite);
    c.Brush()->SetColor(clYellow);
    // Fuchsia is replaced by the brush colour, not skipped as in the transparent Draw further
    // down.
    c.BrushCopy(Rect(0, 0, 3, 1), &bmp, Rect(0, 0, 3, 1), clFuchsia);
    EXPECT_EQ(c.Pixels(0, 0), clYellow);
    EXPECT_EQ(c.Pixels(1, 0), clGreen);

    // Transparent bitmaps skip the colour of their top-left pixel.
    EXPECT_EQ(bmp.TransparentColor(), clFuchsia);
    bmp.SetTransparent(true);
    c.Draw(0, 1, &bmp);
    EXPECT_EQ(c.Pixels(0, 1), clWhite);
    EXPECT_EQ(c.Pixels(1, 1), clGreen);
    // A colour set by hand takes the place of the top-left pixel's, so fuchsia is now drawn.
    bmp.SetTransparentColor(clGreen);
    c.Draw(0, 1, &bmp);
    EXPECT_EQ(c.Pixels(0, 1), clFuchsia);
}

TEST(BitmapCanvas, ShapesStayInsideTheirBoundingBox)
{
    TBitmapCanvas c(20, 20);
    c.Pen()->SetColor(clBlue);
    c.Brush()->SetColor(clRed);
    c.Ellipse(2, 2, 12, 12);
    EXPECT_EQ(c.Pixels(7, 7), clRed);
    EXPECT_EQ(c.Pixels(2, 2), clWhite);
    // The box ends before 12, so row and column 12 stay white, while the outline touches columns 2
    // and 11.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(c.Pixels(12, i), clWhite);
        EXPECT_EQ(c.Pixels(i, 12), clWhite);
    }
    EXPECT_EQ(c.Pixels(2, 7), clBlue);
    EXPECT_EQ(c.Pixels(11, 7), clBlue);

    // A quarter pie from 3 o'clock to 12 o'clock fills the upper right only.
    TBitmapCanvas p(20, 20);
    p.Brush()->SetColor(clRed);
    // After the box come the start point (20, 10) and the end point (10, 0), seen from the centre
    // (10, 10); the slice runs counter-clockwise between them.
    p.Pie(0, 0, 20, 20, 20, 10, 10, 0);
    EXPECT_EQ(p.Pixels(14, 5), clRed);
    EXPECT_EQ(p.Pixels(5, 5), clWhite);
    EXPECT_EQ(p.Pixels(14, 14), clWhite);

    TBitmapCanvas g(10, 10);
    g.Brush()->SetColor(clLime);
    g.Pen()->SetStyle(psClear);
    g.Polygon({Point(0, 0), Point(9, 0), Point(0, 9)});
    EXPECT_EQ(g.Pixels(1, 1), clLime);
    EXPECT_EQ(g.Pixels(8, 8), clWhite);
}

TEST(Frames, EdgesInSystemColours)
{
    TBitmapCanvas c(10, 10, clWhite);
    TRect r = Rect(0, 0, 10, 10);
    // BF_ADJUST shrinks r in place by the two-pixel edge on each side, from 0..10 to 2..8.
    c.DrawEdge(r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    EXPECT_EQ(r, Rect(2, 2, 8, 8));
    struct Case {
        int X, Y;
        TColor Color;
    };
    // The dark right and bottom sides own the corners they share with the light ones, so (9, 0)
    // and (0, 9) are dark and the light left side ends at row 8.
    const Case cases[] = {
        {0, 0, cl3DLight},  {0, 8, cl3DLight},     {9, 9, cl3DDkShadow}, {9, 0, cl3DDkShadow},
        {0, 9, cl3DDkShadow}, {1, 1, clBtnHighlight}, {8, 8, clBtnShadow}, {5, 5, clBtnFace},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.Pixels(k.X, k.Y), ColorToRGB(k.Color)) << k.X << "," << k.Y;

    TBitmapCanvas s(10, 10, clWhite);
    TRect r2 = Rect(0, 0, 10, 10);
    s.DrawEdge(r2, BDR_SUNKENOUTER, BF_TOP | BF_LEFT);
    EXPECT_EQ(r2, Rect(0, 0, 10, 10));  // no BF_ADJUST
    EXPECT_EQ(s.Pixels(0, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(s.Pixels(9, 9), clWhite);
    // Drawing the edge changes no pen or brush of the caller.
    EXPECT_EQ(s.Brush()->Color(), clWhite);
}

TEST(Frames, FrameControlsShowTheirState)
{
    // Draws on a new white canvas each time, so the count belongs to one type and state. An
    // inactive check mark keeps its 21 pixels but has them in the grey text colour.
    auto ink = [](unsigned Type, unsigned State, TColor Color) {
        TBitmapCanvas c(17, 17, clWhite);
        c.DrawFrameControl(Rect(0, 0, 17, 17), Type, State);
        return CountColor(c, Color);
    };
    EXPECT_EQ(ink(DFC_BUTTON, DFCS_BUTTONCHECK, clWindowText), 0);
    EXPECT_EQ(ink(DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED, clWindowText), 21);
    EXPECT_EQ(ink(DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, clWindowText), 0);
    EXPECT_EQ(ink(DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, clGrayText), 21);
    EXPECT_GT(ink(DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED, clWindowText), 0);
    EXPECT_EQ(ink(DFC_BUTTON, DFCS_BUTTONRADIO, clWindowText), 0);
    EXPECT_EQ(ink(DFC_SCROLL, DFCS_SCROLLCOMBOBOX, clBtnText), 4 * 4);  // rows of 7, 5, 3, 1
    EXPECT_EQ(ink(DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_INACTIVE, clBtnText), 0);
    EXPECT_EQ(ink(DFC_SCROLL, DFCS_SCROLLUP | DFCS_FLAT, clBtnShadow) > 0, true);

    // Pushed buttons are sunken, raised ones light at the top-left.
    TBitmapCanvas up(10, 10), down(10, 10);
    up.DrawFrameControl(Rect(0, 0, 10, 10), DFC_BUTTON, DFCS_BUTTONPUSH);
    down.DrawFrameControl(Rect(0, 0, 10, 10), DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
    EXPECT_EQ(up.Pixels(0, 0), ColorToRGB(cl3DLight));
    EXPECT_EQ(down.Pixels(0, 0), ColorToRGB(clBtnShadow));
    // The arrow of a pushed scroll button moves one pixel down-right.
    TBitmapCanvas a(17, 17), b(17, 17);
    a.DrawFrameControl(Rect(0, 0, 17, 17), DFC_SCROLL, DFCS_SCROLLDOWN);
    b.DrawFrameControl(Rect(0, 0, 17, 17), DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_PUSHED);
    // Ends one short of the edge, since the shifted pixel at (x + 1, y + 1) has to lie on the
    // canvas.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (a.Pixels(x, y) == ColorToRGB(clBtnText)) {
                EXPECT_EQ(b.Pixels(x + 1, y + 1), ColorToRGB(clBtnText));
            }
        }
    }
}

TEST(BitmapCanvas, BackgroundModeFollowsTheBrushUntilSet)
{
    TBitmapCanvas c(12, 3);
    c.Brush()->SetColor(clRed);
    EXPECT_EQ(c.BkMode(), OPAQUE);
    EXPECT_EQ(c.BkColor(), clRed);
    // A transparent background leaves the gaps of a dotted line alone
    // while the brush stays solid for fills.
    EXPECT_EQ(SetBkMode(&c, TRANSPARENT), OPAQUE);
    // Changing the pen does not touch the background mode; changing the brush does, as the end of
    // the test shows.
    c.Pen()->SetStyle(psDot);
    c.MoveTo(0, 0);
    c.LineTo(6, 0);
    EXPECT_EQ(c.Pixels(4, 0), clWhite);
    EXPECT_EQ(SetBkColor(&c, clBlue), clRed);
    EXPECT_EQ(c.BkMode(), TRANSPARENT);
    SetBkMode(&c, OPAQUE);
    c.MoveTo(0, 1);
    c.LineTo(6, 1);
    // The brush is still red here: the gaps take the background colour, not the brush's.
    EXPECT_EQ(c.Pixels(4, 1), clBlue);
    // Choosing another brush realises it again: solid means opaque in its colour.
    c.Brush()->SetColor(clLime);
    EXPECT_EQ(c.BkMode(), OPAQUE);
    EXPECT_EQ(c.BkColor(), clLime);
    c.Brush()->SetStyle(bsClear);
    EXPECT_EQ(c.BkMode(), TRANSPARENT);
}

TEST(BitmapCanvas, RotatedTextRunsUpwards)
{
    TBitmapCanvas c(60, 120);
    c.Brush()->SetStyle(bsClear);
    c.Font()->SetSize(12);
    // Orientation counts in tenths of a degree, so 900 is a quarter turn counter-clockwise.
    c.Font()->SetOrientation(900);
    c.TextOut(20, 110, "WWWW");
    // The start values lie beyond the opposite edges, so the first ink pixel replaces all four. If
    // maxX is still -1 there was no ink, which the ASSERT catches before the sizes are compared.
    int minX = 60, maxX = -1, minY = 120, maxY = -1;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 60; ++x)
            if (c.Pixels(x, y) != clWhite) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxX, 0);
    EXPECT_GT(maxY - minY, 2 * (maxX - minX));  // taller than wide
    EXPECT_LE(maxY, 110);                       // from the start point upwards
}

TEST(BitmapCanvas, ShapesUseOnlyThePenBrushAndBackgroundColours)
{
    // Slanted edges and wide pens are where antialiasing would mix colours.
    TBitmapCanvas c(60, 60);
    c.Pen()->SetColor(clBlue);
    c.Brush()->SetColor(clRed);
    c.Ellipse(3, 5, 50, 37);
    c.Pie(10, 10, 58, 55, 58, 0, 0, 30);
    c.Arc(0, 0, 59, 40, 59, 20, 0, 0);
    c.Polygon({Point(1, 1), Point(57, 9), Point(30, 58)});
    c.Polyline({Point(0, 59), Point(59, 3), Point(7, 44)});
    c.Pen()->SetWidth(3);
    c.MoveTo(2, 50);
    c.LineTo(55, 41);
    c.Rectangle(20, 20, 40, 33);
    // The sets have to match exactly, so a single blended edge pixel would fail the test as a
    // fourth value.
    std::set<TColor> seen;
    for (TColor p : Snapshot(c))
        seen.insert(p);
    EXPECT_EQ(seen, (std::set<TColor>{clWhite, clBlue, clRed}));
}

TEST(BitmapCanvas, PolylineAndArcKeepTheLineRules)
{
    // Polyline leaves out its last point and neither uses nor moves PenPos.
    TBitmapCanvas c(10, 10);
    c.MoveTo(9, 9);
    // Draws columns 1 to 4 of row 1, then rows 1 to 4 of column 5, which makes 4 + 4 pixels.
    c.Polyline({Point(1, 1), Point(5, 1), Point(5, 5)});
    EXPECT_EQ(c.Pixels(1, 1), clBlack);
    EXPECT_EQ(c.Pixels(5, 1), clBlack);
    EXPECT_EQ(c.Pixels(5, 4), clBlack);
    EXPECT_EQ(c.Pixels(5, 5), clWhite);
    EXPECT_EQ(CountColor(c, clBlack), 4 + 4);
    EXPECT_EQ(c.PenPos(), Point(9, 9));

    // A quarter arc counter-clockwise from 3 o'clock to 12 o'clock stays in
    // the upper-right quarter of its box and draws no fill.
    TBitmapCanvas a(21, 21);
    // A colour the arc itself does not use, so that a fill would show up in the count.
    a.Brush()->SetColor(clRed);
    a.Arc(0, 0, 21, 21, 21, 10, 10, 0);
    int ink = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            if (a.Pixels(x, y) == clBlack) {
                ++ink;
                // The centre is at 10, so the limits of 9 and 11 leave one pixel of play for the
                // rounding of the ends.
                EXPECT_GE(x, 9) << x << "," << y;
                EXPECT_LE(y, 11) << x << "," << y;
            }
    EXPECT_GT(ink, 10);
    EXPECT_EQ(CountColor(a, clRed), 0);
}

TEST(BitmapCanvas, RightToLeftTextIsPlacedMirroredButNotReversed)
{
    // "L" drawn at x = 0 in a mirrored layout looks exactly like "L" drawn
    // at the right edge in the normal one: placed mirrored, glyph unmirrored.
    TBitmapCanvas rtl(100, 20), ltr(100, 20);
    for (TBitmapCanvas* c : {&rtl, &ltr}) {
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetSize(10);
    }
    rtl.SetLayout(LAYOUT_RTL);
    rtl.TextOut(0, 0, "L");
    rtl.SetLayout(0);
    ltr.TextOut(100 - ltr.TextWidth("L"), 0, "L");
    // Two blank canvases would also compare equal, so there has to be ink first.
    ASSERT_NE(CountColor(ltr, clBlack), 0);
    EXPECT_EQ(Snapshot(rtl), Snapshot(ltr));
    EXPECT_EQ(ltr.TextExtent("abc"), TSize(ltr.TextWidth("abc"), ltr.TextHeight("abc")));
}

TEST(Frames, FlatMonoAndPushedLooks)
{
    // Pixels of a 13 x 13 control: the corner, the pixel inside it and the face.
    struct Case {
        unsigned Type, State;
        TColor Corner, Inner, BottomRight, Face;
    };
    // Flat and mono frames are one pixel thick, so the pixel at (1, 1) already shows the face. The
    // other frames have a second line there in a colour of its own.
    const Case cases[] = {
        {DFC_BUTTON, DFCS_BUTTONCHECK, clBtnShadow, cl3DDkShadow, clBtnHighlight, clWindow},
        {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT, clBtnShadow, clWindow, clBtnShadow, clWindow},
        {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_MONO, clWindowFrame, clWindow, clWindowFrame, clWindow},
        {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_PUSHED, clBtnShadow, cl3DDkShadow, clBtnHighlight, clBtnFace},
        {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_INACTIVE, clBtnShadow, cl3DDkShadow, clBtnHighlight, clBtnFace},
        {DFC_BUTTON, DFCS_BUTTONPUSH, cl3DLight, clBtnHighlight, cl3DDkShadow, clBtnFace},
        {DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_FLAT, clBtnShadow, clBtnFace, clBtnShadow, clBtnFace},
        {DFC_SCROLL, DFCS_SCROLLUP | DFCS_FLAT, clBtnShadow, clBtnFace, clBtnShadow, clBtnFace},
        {DFC_SCROLL, DFCS_SCROLLUP | DFCS_PUSHED, clBtnShadow, cl3DDkShadow, clBtnHighlight, clBtnFace},
    };
    for (const Case& k : cases) {
        // Yellow is none of the expected colours, so a pixel left unpainted fails the check.
        TBitmapCanvas c(13, 13, clYellow);
        EXPECT_TRUE(c.DrawFrameControl(Rect(0, 0, 13, 13), k.Type, k.State));
        EXPECT_EQ(c.Pixels(0, 0), ColorToRGB(k.Corner)) << k.State;
        EXPECT_EQ(c.Pixels(1, 1), ColorToRGB(k.Inner)) << k.State;
        EXPECT_EQ(c.Pixels(12, 12), ColorToRGB(k.BottomRight)) << k.State;
        EXPECT_EQ(c.Pixels(3, 3), ColorToRGB(k.Face)) << k.State;
    }
}

}  // namespace graphics_canvas_test
