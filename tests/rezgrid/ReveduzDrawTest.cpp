/*
 * Exercises the drawing routines by painting on in-memory canvases and reading pixels back, with
 * coordinates chosen just inside and just outside each expected edge. Where the outcome is text
 * rather than colour, a recording canvas takes the place of the bitmap and its call log is
 * searched. Button drawing is compared with a second canvas painted through the frame-control call
 * directly. The theme switch is shared by the whole process, so tests that change it hold a guard
 * that resets it on exit. Most shapes are drawn once per row of a table whose expected values
 * follow from the rectangle given.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "Forms.h"
#include "Graphics.h"
#include "Reveduz.h"
#include "UxTheme.h"

namespace reveduz_draw_test {

namespace {

// 8421504 is 0x808080, so each channel is 128 and the order in which the channels are packed makes
// no difference.
constexpr TColor Grey = 8421504;

// Keeps a test's changes to the platform facts to itself.
class FactsGuard {
public:
    // A destructor also runs when a fatal assertion returns from the test body early, so a changed
    // theme setting can't reach the next test.
    ~FactsGuard() { ResetPlatformFacts(); }
};

// Reads the half-open range [X0, X1) of one row. Comparing the result as a vector makes a failure
// print the whole row instead of a single pixel.
std::vector<TColor> Row(const TCanvas& C, int Y, int X0, int X1)
{
    std::vector<TColor> out;
    for (int x = X0; x < X1; ++x)
        out.push_back(C.Pixels(x, Y));
    return out;
}

// The loops run over A's size alone, so both canvases must have the same size for the answer to
// mean that the pictures are equal.
bool SamePixels(const TBitmapCanvas& A, const TBitmapCanvas& B)
{
    for (int y = 0; y < A.Size().cy; ++y)
        for (int x = 0; x < A.Size().cx; ++x)
            if (A.Pixels(x, y) != B.Pixels(x, y))
                return false;
    return true;
}

TEST(DrawGradient, BandsStepPerChannelAndOverlapByOnePixel)
{
    // Four bands of 5 pixels from black to white: channels 0, 64, 128 (127.5
    // rounds to even), 191; each band 6 pixels long, the last one past the edge.
    TBitmapCanvas c(30, 10, clBlue);
    // The divisor is the number of bands, so the end colour itself is not reached: the last band
    // is 255 * 3 / 4 = 191.25, drawn as 191.
    DrawGradient(&c, clBlack, clWhite, 4, Rect(0, 0, 20, 5), true);
    auto grey = [](int V) { return RGB(V, V, V); };
    EXPECT_EQ(c.Pixels(0, 2), grey(0));
    EXPECT_EQ(c.Pixels(4, 2), grey(0));
    EXPECT_EQ(c.Pixels(5, 2), grey(64));   // band 1 overwrites band 0's extra pixel
    EXPECT_EQ(c.Pixels(10, 2), grey(128));
    EXPECT_EQ(c.Pixels(15, 2), grey(191));
    EXPECT_EQ(c.Pixels(19, 4), grey(191));
    EXPECT_EQ(c.Pixels(20, 2), grey(191));  // the overlap of the last band
    // The last band covers columns 15 to 20, so column 21 keeps the background. The overlap goes
    // only along the gradient: row 5, the exclusive bottom, stays blue as well.
    EXPECT_EQ(c.Pixels(21, 2), clBlue);
    EXPECT_EQ(c.Pixels(5, 5), clBlue);

    TBitmapCanvas v(10, 30, clBlue);
    // Two bands of ten rows. The second lies halfway between the ends: red 0 + 100 / 2 = 50, blue
    // 200 - 200 / 2 = 100. Row 20 is its overlap row.
    DrawGradient(&v, RGB(0, 0, 200), RGB(100, 0, 0), 2, Rect(0, 0, 10, 20), false);
    EXPECT_EQ(v.Pixels(3, 9), RGB(0, 0, 200));
    EXPECT_EQ(v.Pixels(3, 10), RGB(50, 0, 100));
    EXPECT_EQ(v.Pixels(3, 20), RGB(50, 0, 100));
}

TEST(DrawGradient, ZeroStepsOneBandAndNoEndColourSolid)
{
    struct Case {
        TColor from, to;
        int steps;
    };
    // A step count of zero or below must not reach a division; it gives one band in the start
    // colour, so white never shows. An end colour of clNone also means solid, even with 16 steps
    // asked for.
    const Case cases[] = {{clRed, clWhite, 0}, {clRed, clNone, 16}, {clRed, clWhite, -3}};
    for (const Case& k : cases) {
        TBitmapCanvas c(20, 10, clBlue);
        DrawGradient(&c, k.from, k.to, k.steps, Rect(0, 0, 12, 6), true);
        EXPECT_EQ(Row(c, 3, 0, 12), std::vector<TColor>(12, clRed)) << k.steps;
        // Row 6 is the exclusive bottom, so the solid fill may not spill over it.
        EXPECT_EQ(c.Pixels(0, 6), clBlue);
    }
    // System colours are converted before the arithmetic.
    TBitmapCanvas s(10, 10);
    // With equal ends every channel difference is zero, so each of the three bands must be exactly
    // the converted colour.
    DrawGradient(&s, clBtnFace, clBtnFace, 3, Rect(0, 0, 9, 9), false);
    EXPECT_EQ(s.Pixels(4, 4), ColorToRGB(clBtnFace));
}

TEST(DrawVistaGradient, MirroredHalvesSolidFillAndBorders)
{
    // Each half gets the same colour at both of its ends, which makes it flat. The pixels then
    // show only where the halves meet, free of any rounding inside a gradient.
    const TColor a = RGB(10, 20, 30), b = RGB(200, 100, 50), border = RGB(1, 2, 3);
    {
        // Split across the height: rows 0..9 the first pair, 10..20 the mirror pair.
        TBitmapCanvas c(12, 24, clWhite);
        // The height of 21 is odd: 21 / 2 = 10 rows go to the first half, and the second half
        // takes the spare row.
        DrawVistaGradient(&c, Rect(0, 0, 10, 21), a, a, b, b, true, clNone, false, true);
        EXPECT_EQ(c.Pixels(5, 0), a);
        EXPECT_EQ(c.Pixels(5, 9), a);
        EXPECT_EQ(c.Pixels(5, 10), b);
        EXPECT_EQ(c.Pixels(5, 20), b);
    }
    {
        // Split across the width, with a frame.
        TBitmapCanvas c(24, 12, clWhite);
        // With the split flag false the 20 columns are divided instead, so the halves meet between
        // columns 9 and 10.
        DrawVistaGradient(&c, Rect(0, 0, 20, 10), a, a, b, b, false, border, false, true);
        EXPECT_EQ(c.Pixels(9, 5), a);
        EXPECT_EQ(c.Pixels(10, 5), b);
        // The frame lies inside the rectangle: its last column is 19 and its last row 9, one less
        // than the exclusive bounds.
        for (TPoint p : {Point(0, 5), Point(19, 5), Point(10, 0), Point(10, 9)})
            EXPECT_EQ(c.Pixels(p.X, p.Y), border) << p.X << "," << p.Y;
    }
    {
        // One colour: solid, one pixel taller; side lines only.
        TBitmapCanvas c(12, 12, clWhite);
        // The rectangle ends before row 8, yet the solid fill reaches row 8 and stops before row
        // 9. The flag after the border colour drops the horizontal lines, which is why (5, 0)
        // keeps the fill colour.
        DrawVistaGradient(&c, Rect(0, 0, 10, 8), a, clNone, clNone, clNone, true, border, true, true);
        EXPECT_EQ(c.Pixels(5, 8), a);
        EXPECT_EQ(c.Pixels(5, 9), clWhite);
        EXPECT_EQ(c.Pixels(0, 3), border);
        EXPECT_EQ(c.Pixels(9, 3), border);
        EXPECT_EQ(c.Pixels(5, 0), a);  // no top line
    }
    {
        // Without Fill only the border is drawn.
        TBitmapCanvas c(12, 12, clWhite);
        // Two different colours are passed, so a fill that ignored the last argument would show up
        // in the middle pixel.
        DrawVistaGradient(&c, Rect(0, 0, 10, 8), a, b, clNone, clNone, true, border, false, false);
        EXPECT_EQ(c.Pixels(5, 4), clWhite);
        EXPECT_EQ(c.Pixels(0, 4), border);
    }
}

TEST(GradientAt, ChannelsBetweenTheEnds)
{
    struct Case {
        TColor from, to;
        int start, end, pos;
        TColor expect;
    };
    // In the fourth row position 1 of 4 moves each channel a quarter of the way: 100 becomes 75, 0
    // becomes 25 and 200 becomes 150. The row with equal start and end would divide by zero if it
    // were computed like the others, and positions outside the range are held at the nearer end.
    const Case cases[] = {
        {clBlack, clWhite, 0, 100, 50, RGB(128, 128, 128)},  // 127.5 to even
        {clBlack, clWhite, 0, 100, 0, clBlack},
        {clBlack, clWhite, 0, 100, 100, clWhite},
        {RGB(100, 0, 200), RGB(0, 100, 0), 0, 4, 1, RGB(75, 25, 150)},
        {clRed, clNone, 0, 10, 5, clRed},
        {clRed, clBlue, 7, 7, 7, clRed},                     // empty gradient
        {clBlack, clWhite, 0, 100, 300, clWhite},            // beyond the end stays white
        {clBlack, clWhite, 0, 100, -20, clBlack},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GradientAt(c.from, c.to, c.start, c.end, c.pos), c.expect) << c.pos;
}

TEST(DarkenColor, HalvesEachChannel)
{
    // The division truncates, so odd channels lose their half: 255 gives 127, 101 gives 50 and 3
    // gives 1.
    EXPECT_EQ(DarkenColor(RGB(255, 101, 3)), RGB(127, 50, 1));
    // A system colour is an index rather than channel values, so it has to be resolved before
    // halving; the expected value is built in that order.
    const TColor face = ColorToRGB(clBtnFace);
    EXPECT_EQ(DarkenColor(clBtnFace), RGB(GetRValue(face) / 2, GetGValue(face) / 2, GetBValue(face) / 2));
}

TEST(DrawBitmapTransp, TopLeftColourBecomesTheBackColour)
{
    TBitmap bmp(4, 3);
    const TColor key = clFuchsia, ink = clNavy;
    // A checkerboard in which an even x + y is the key colour. Pixel (0, 0) is even, and it is the
    // one that decides which colour is replaced.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            bmp.SetPixel(x, y, (x + y) % 2 ? ink : key);
    TBitmapCanvas c(10, 10, clWhite);
    c.Brush()->SetColor(clYellow);
    // Bounds takes a width and a height, so the picture covers columns 2 to 5 and rows 3 to 5.
    // Canvas pixel (5, 5) is bitmap pixel (3, 2), whose sum 5 is odd and therefore ink, while (4,
    // 5) is (2, 2) and turns lime.
    DrawBitmapTransp(&c, &bmp, clLime, Bounds(2, 3, 4, 3));
    EXPECT_EQ(c.Pixels(2, 3), clLime);
    EXPECT_EQ(c.Pixels(3, 3), ink);
    EXPECT_EQ(c.Pixels(5, 5), ink);
    EXPECT_EQ(c.Pixels(4, 5), clLime);
    EXPECT_EQ(c.Pixels(6, 3), clWhite);
    EXPECT_EQ(c.Brush()->Color(), clYellow);  // the caller's brush is kept

    DrawBitmapTransp(&c, nullptr, clLime, Bounds(0, 0, 4, 4));  // nothing to draw
    EXPECT_EQ(c.Pixels(0, 0), clWhite);
}

TEST(DrawBitmapTransp, ResourceBitmapByNameOrMissingRaises)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("reveduz_res_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The resource directory is a setting that outlives this test, so the old value is kept here
    // and put back at the end.
    const std::string saved = ResourceDirectory();
    SetResourceDirectory(dir.string());
    TBitmap bmp(2, 2);
    bmp.SetPixel(0, 0, clFuchsia);
    bmp.SetPixel(1, 0, clNavy);
    bmp.SetPixel(0, 1, clNavy);
    bmp.SetPixel(1, 1, clFuchsia);
    bmp.SaveToFile((dir / "MARK.bmp").string());

    TBitmapCanvas c(4, 4, clWhite);
    // The target is two by two pixels like the bitmap, so each source pixel lands on exactly one
    // canvas pixel.
    DrawBitmapResourceTransp(&c, clLime, Rect(1, 1, 3, 3), "Mark");  // names ignore case
    EXPECT_EQ(c.Pixels(1, 1), clLime);
    EXPECT_EQ(c.Pixels(2, 1), clNavy);
    EXPECT_EQ(c.Pixels(2, 2), clLime);
    EXPECT_EQ(c.Pixels(0, 0), clWhite);
    EXPECT_THROW(DrawBitmapResourceTransp(&c, clWhite, Rect(0, 0, 4, 4), "NO_SUCH_BITMAP_HERE"), EResNotFound);

    // The checks above are non-fatal, so a wrong pixel is reported and the run still gets here to
    // restore the setting and remove the files.
    SetResourceDirectory(saved);
    std::filesystem::remove_all(dir);
}

TEST(DrawComboButton, ThemedPartOrFrameControl)
{
    FactsGuard guard;
    const TRect r(0, 0, 16, 18);
    for (bool down : {false, true})
        for (bool flat : {false, true}) {
            // Set again on every turn, because the second half of the previous turn left the theme
            // on.
            PlatformFacts().ThemeActive = false;
            TBitmapCanvas plain(16, 18), frame(16, 18);
            DrawComboButton(&plain, nullptr, r, down, flat);
            // The reference picture comes straight from the frame-control call. It pins down how
            // the two flags translate: down adds the pushed state and flat adds the flat state,
            // independently of each other.
            frame.DrawFrameControl(r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (down ? DFCS_PUSHED : 0) |
                                                      (flat ? DFCS_FLAT : 0));
            EXPECT_TRUE(SamePixels(plain, frame)) << down << flat;

            PlatformFacts().ThemeActive = true;
            TBitmapCanvas themed(16, 18);
            DrawComboButton(&themed, nullptr, r, down, flat);
            EXPECT_FALSE(SamePixels(themed, frame));
            // The themed glyph: a dark arrow pointing down in the middle.
            const TColor glyph = themed.Pixels(8, 8);
            // Row 7 of the arrow is wide enough to reach column 5 and row 9 no longer is, which
            // proves that the point is at the bottom.
            EXPECT_EQ(glyph, themed.Pixels(5, 7));
            EXPECT_NE(glyph, themed.Pixels(5, 9));
        }
    // Pressed and normal themed buttons differ.
    TBitmapCanvas up(16, 18), down(16, 18);
    // The theme is still active here from the last turn of the loop, so both buttons take the
    // themed path.
    DrawComboButton(&up, nullptr, r, false, false);
    DrawComboButton(&down, nullptr, r, true, false);
    EXPECT_FALSE(SamePixels(up, down));
}

TEST(DrawSpinButtons, UpperAndLowerHalves)
{
    FactsGuard guard;
    const TRect r(0, 0, 15, 20);
    PlatformFacts().ThemeActive = false;
    TBitmapCanvas plain(15, 20), frames(15, 20);
    DrawSpinButtons(&plain, nullptr, r, false, true);
    // The height of 20 is cut at row 10, and the flat flag, the last argument, applies to both
    // halves.
    frames.DrawFrameControl(Rect(0, 0, 15, 10), DFC_SCROLL, DFCS_SCROLLUP | DFCS_FLAT);
    frames.DrawFrameControl(Rect(0, 10, 15, 20), DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_FLAT);
    EXPECT_TRUE(SamePixels(plain, frames));

    // Themed: the upper arrow widens downwards, the lower one narrows.
    PlatformFacts().ThemeActive = true;
    TBitmapCanvas themed(15, 20);
    DrawSpinButtons(&themed, nullptr, r, false, false);
    // Takes the colour in the centre column, 7 of 0 to 14, as the ink and counts its pixels in
    // that row. This holds only for rows where the arrow crosses the centre, so the rows passed
    // below have to lie within an arrow.
    auto inkWidth = [&](int Y) {
        const TColor ink = themed.Pixels(7, Y);
        int n = 0;
        for (int x = 0; x < 15; ++x)
            n += themed.Pixels(x, Y) == ink;
        return n;
    };
    EXPECT_LT(inkWidth(4), inkWidth(5));
    EXPECT_GT(inkWidth(14), inkWidth(15));
}

TEST(DrawTriangle, CornersInPenAndBrush)
{
    TBitmapCanvas c(20, 20, clWhite);
    // The top edge runs three pixels to either side of the centre, from 7 to 13, and the point is
    // three rows down at row 8. The pixels at row 9 and column 6 fix the size from outside.
    DrawTriangle(&c, 10, 5, clRed);
    EXPECT_EQ(c.Pixels(7, 5), clRed);
    EXPECT_EQ(c.Pixels(13, 5), clRed);
    EXPECT_EQ(c.Pixels(10, 7), clRed);
    EXPECT_EQ(c.Pixels(10, 8), clRed);
    EXPECT_EQ(c.Pixels(10, 9), clWhite);
    EXPECT_EQ(c.Pixels(6, 5), clWhite);
}

TEST(DrawRangeIndicator, BarFromTheMiddle)
{
    // R (0,0,44,10) shrinks to (2,2,42,8): half 20, middle 22.
    struct Case {
        int value, range;
        int from, to;  // coloured columns [from, to)
        TColor color;
    };
    // The length is the half width scaled by value / range: 50 of 100 gives 20 * 50 / 100 = 10
    // columns, so 22 to 31 for a positive value. For -50 the bar grows left from the middle and
    // covers 12 to 21. A zero range has to be caught before the division.
    const Case cases[] = {
        {150, 100, 22, 42, clGreen},  // clipped: a full half
        {50, 100, 22, 32, clGreen},
        {-50, 100, 12, 22, clRed},
        {-500, 100, 2, 22, clRed},
        {7, 0, 22, 22, clGreen},      // no range, no bar
        {0, 100, 22, 22, clGreen},
        {INT_MIN, INT_MIN, 2, 22, clRed},  // a range that has no positive twin
        {INT_MAX, INT_MIN, 22, 42, clGreen},
    };
    for (const Case& k : cases) {
        TBitmapCanvas c(50, 10, clWhite);
        DrawRangeIndicator(&c, Rect(0, 0, 44, 10), k.value, clGreen, clRed, false, k.range);
        // Every column is checked, so a bar that is one pixel off at either end fails. The
        // assertion is fatal to keep one wrong bar from producing fifty messages.
        for (int x = 0; x < 50; ++x) {
            const bool inside = x >= k.from && x < k.to;
            ASSERT_EQ(c.Pixels(x, 5), inside ? k.color : clWhite) << k.value << " x=" << x;
        }
        // Row 1 lies in the inset of two pixels, which the bar may not touch even when it passes
        // column 30.
        EXPECT_EQ(c.Pixels(30, 1), clWhite);
    }
}

TEST(DrawRangeIndicator, ShowsTheValueClippedLikeTheBar)
{
    struct Case {
        int value, range;
        const char* shown;
    };
    // The quotes belong to the searched text, so the whole string has to match: without them 100
    // would also be found inside -100.
    const Case cases[] = {{-7, 10, "\"-7\""}, {150, 100, "\"100\""}, {-500, 100, "\"-100\""}, {7, 0, "\"0\""}};
    for (const Case& k : cases) {
        TRecordingCanvas c;
        DrawRangeIndicator(&c, Rect(0, 0, 44, 20), k.value, clGreen, clRed, true, k.range);
        const auto lines = c.LogOf("DrawText");
        // Fatal, because the next line reads the first entry of the log.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(k.shown), std::string::npos) << lines[0];
    }
}

TEST(ProgressPercentage, ClampedAndSafeForAnEmptyRange)
{
    struct Case {
        double pos;
        int min, max, expect;
    };
    // Halves of the table probe the rounding and the ends: 33.5 of 200 is 16.75 and becomes 17. In
    // an empty range a position at the bound counts as finished and one below it as not started. A
    // reversed range counts downwards, so 120 in 100 to 0 lies before the start. The position
    // 1e300 must be limited while it is still a double, since converting it to int would be
    // undefined.
    const Case cases[] = {
        {50, 0, 100, 50},  {120, 0, 100, 100}, {-5, 0, 100, 0},  {0, 0, 100, 0},
        {33.5, 0, 200, 17}, {15, 10, 20, 50},  {5, 5, 5, 100},   {4, 5, 5, 0},
        {50, 100, 0, 50},   {120, 100, 0, 0},  {1e300, 0, 1, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressPercentage(c.pos, c.min, c.max), c.expect) << c.pos << " " << c.min << ".." << c.max;
}

TEST(DrawProgressLin, CompletedPartRestAndBorder)
{
    // R (0,0,104,14) less margins 2: (2,2,102,12), 100 pixels wide.
    struct Case {
        double pos;
        int min, max, done;
    };
    // One percent is one pixel here, so 30 percent fills columns 2 to 31. The empty range 9 to 9
    // with the position on it counts as complete.
    const Case cases[] = {{30, 0, 100, 30}, {150, 0, 100, 100}, {-1, 0, 100, 0}, {9, 9, 9, 100}};
    for (const Case& k : cases) {
        TBitmapCanvas c(110, 16, clWhite);
        DrawProgressLin(&c, Rect(0, 0, 104, 14), clRed, clWhite, clYellow, clBlack, k.pos, k.min, k.max, 2, 2, "",
                        clNavy, false);
        // The samples lie between the border columns 2 and 101, which are painted over the bar.
        // Column 31 is the last completed one at 30 percent.
        for (int x : {3, 10, 20, 28, 31, 40, 80, 100}) {
            const TColor expect = x < 2 + k.done ? clRed : clYellow;
            EXPECT_EQ(c.Pixels(x, 3), expect) << k.pos << " x=" << x;
        }
        EXPECT_EQ(c.Pixels(2, 7), clNavy);
        EXPECT_EQ(c.Pixels(101, 7), clNavy);
        EXPECT_EQ(c.Pixels(50, 1), clWhite);
    }
}

TEST(DrawProgressLin, TextFromPercentageOrFormat)
{
    struct Case {
        double pos;
        const char* fmt;
        const char* text;
    };
    // An empty format shows the percentage, which is clamped, while a format shows the position
    // itself. Integer formats round it, 29.6 to 30, and a floating format keeps the fraction.
    const Case cases[] = {
        {30, "", "30%"},
        {120, "", "100%"},
        {29.6, "%d items", "30 items"},
        {29.6, "%u", "30"},
        {3e9, "%d", "3000000000"},   // a position past the 32-bit range still shows
        {29.6, "%.1f m", "29.6 m"},
    };
    for (const Case& k : cases) {
        TRecordingCanvas c;
        DrawProgressLin(&c, Rect(0, 0, 104, 14), clRed, clWhite, clYellow, clBlack, k.pos, 0, 100, 2, 2, k.fmt,
                        clNone, false);
        const auto lines = c.LogOf("TextRect");
        ASSERT_FALSE(lines.empty()) << k.fmt;
        // The surrounding quotes make this a match of the complete text, so "30" is not satisfied
        // by "30 items".
        EXPECT_NE(lines[0].find(std::string("\"") + k.text + "\""), std::string::npos) << lines[0];
    }
}

TEST(DrawProgressPie, SectorClockwiseFromNoon)
{
    // A 41-pixel circle centred on (20, 20).
    struct Case {
        int value;
        bool upperRight, lowerRight, lowerLeft, upperLeft;
    };
    // Each sample is 8 columns and 10 rows away from the centre, a distance of about 12.8 in a
    // radius of 20, so none is near the outline. Every 25 percent adds one quadrant.
    const Case cases[] = {
        {0, false, false, false, false},
        {25, true, false, false, false},
        {50, true, true, false, false},
        {75, true, true, true, false},
        {100, true, true, true, true},
        {180, true, true, true, true},  // clamped to a full pie
    };
    for (const Case& k : cases) {
        TBitmapCanvas c(41, 41, clWhite);
        DrawProgressPie(&c, Rect(0, 0, 41, 41), clBlue, k.value, false);
        EXPECT_EQ(c.Pixels(28, 10) == clBlue, k.upperRight) << k.value;
        EXPECT_EQ(c.Pixels(28, 30) == clBlue, k.lowerRight) << k.value;
        EXPECT_EQ(c.Pixels(12, 30) == clBlue, k.lowerLeft) << k.value;
        EXPECT_EQ(c.Pixels(12, 10) == clBlue, k.upperLeft) << k.value;
        // The outline is drawn at every value, including 0, where no sector is filled.
        EXPECT_EQ(c.Pixels(20, 0), Grey) << k.value;  // the circle's top
        EXPECT_EQ(c.Pixels(1, 1), clWhite) << k.value;  // outside the circle
    }
}

TEST(DrawProgressPie, EachPieShowsItsOwnValueWhateverTheBrush)
{
    // Pies side by side on one canvas, as a column of cells draws them; the
    // brush is left at the pie colour after the first one.
    TBitmapCanvas c(100, 41, clWhite);
    c.Brush()->SetColor(clBlue);
    DrawProgressPie(&c, Rect(0, 0, 41, 41), clBlue, 25, false);
    DrawProgressPie(&c, Rect(50, 0, 91, 41), clBlue, 25, false);
    // At 25 percent only the upper right quadrant is blue. If the brush left by the first pie were
    // used for the circle, the other quadrants of the second would turn blue too.
    for (int left : {0, 50}) {
        EXPECT_EQ(c.Pixels(left + 28, 10), clBlue) << left;
        EXPECT_EQ(c.Pixels(left + 28, 30), clWhite) << left;
        EXPECT_EQ(c.Pixels(left + 12, 30), clWhite) << left;
    }
}

TEST(DrawGauge, LevelColoursByPositionAndStacked)
{
    TGaugeSettings s;
    // Gradient and text are switched off so that each sampled pixel has one exact colour.
    s.ShowGradient = false;
    s.ShowPercentage = false;
    s.Color = clWhite;
    // R (0,0,102,10): inner bar (1,1,101,9), 100 pixels long.
    struct Case {
        int pos;
        TColor at10, at80, at95;
    };
    // The sample columns are the offsets 10, 80 and 95 plus the border pixel. At position 80 the
    // bar covers columns 1 to 80, so column 81 is already background. Without stacking the whole
    // bar takes the colour of the level its position has reached.
    const Case flat[] = {
        {50, s.Level0Color, clWhite, clWhite},
        {80, s.Level1Color, clWhite, clWhite},
        {95, s.Level2Color, s.Level2Color, clWhite},
        {100, s.Level3Color, s.Level3Color, s.Level3Color},
        {0, clWhite, clWhite, clWhite},
    };
    for (const Case& k : flat) {
        TBitmapCanvas c(110, 10, clBlack);
        DrawGauge(&c, Rect(0, 0, 102, 10), k.pos, s);
        EXPECT_EQ(c.Pixels(11, 5), k.at10) << k.pos;
        EXPECT_EQ(c.Pixels(81, 5), k.at80) << k.pos;
        EXPECT_EQ(c.Pixels(96, 5), k.at95) << k.pos;
    }

    // Stacked, a full bar keeps the colour of each level along its length instead of turning
    // entirely to the last one.
    s.Stacked = true;
    TBitmapCanvas c(110, 10, clBlack);
    DrawGauge(&c, Rect(0, 0, 102, 10), 100, s);
    EXPECT_EQ(c.Pixels(11, 5), s.Level0Color);
    EXPECT_EQ(c.Pixels(81, 5), s.Level1Color);
    EXPECT_EQ(c.Pixels(96, 5), s.Level2Color);

    // Vertical bars grow from the bottom.
    s.Stacked = false;
    s.Orientation = goVertical;
    TBitmapCanvas v(10, 110, clBlack);
    // The inner bar covers rows 1 to 100, and 30 percent from the bottom is rows 71 to 100. Row 95
    // is therefore filled and row 60 is not.
    DrawGauge(&v, Rect(0, 0, 10, 102), 30, s);
    EXPECT_EQ(v.Pixels(5, 95), s.Level0Color);
    EXPECT_EQ(v.Pixels(5, 60), clWhite);
}

TEST(DrawGauge, BlocksWhenNotSmoothAndBorder)
{
    TGaugeSettings s;
    s.ShowGradient = false;
    s.ShowPercentage = false;
    s.CompletionSmooth = false;
    s.Steps = 10;  // blocks of 10 pixels, the last pixel of each left out
    s.ShowBorder = true;
    s.BorderColor = clNavy;
    s.Color = clWhite;
    TBitmapCanvas c(110, 10, clBlack);
    // At 50 the bar may use columns 1 to 50. The first block is 1 to 9 with its gap at 10, the
    // second starts at 11, and column 55 lies past the end.
    DrawGauge(&c, Rect(0, 0, 102, 10), 50, s);
    EXPECT_EQ(c.Pixels(0, 5), clNavy);
    EXPECT_EQ(c.Pixels(1, 5), s.Level0Color);
    EXPECT_EQ(c.Pixels(9, 5), s.Level0Color);
    EXPECT_EQ(c.Pixels(10, 5), clWhite);  // the gap after the first block
    EXPECT_EQ(c.Pixels(11, 5), s.Level0Color);
    EXPECT_EQ(c.Pixels(55, 5), clWhite);
}

TEST(DrawGauge, PercentageTextShowsThePosition)
{
    TGaugeSettings s;
    struct Case {
        int pos;
        const char* shown;  // nullptr: no text at all
    };
    // The text shows the position as given, so 150 is not cut to 100, but at zero and below no
    // text is drawn.
    const Case cases[] = {{40, "\"40%\""}, {150, "\"150%\""}, {0, nullptr}, {-3, nullptr}};
    for (const Case& k : cases) {
        TRecordingCanvas c;
        DrawGauge(&c, Rect(0, 0, 102, 10), k.pos, s);
        const auto lines = c.LogOf("DrawText");
        if (!k.shown) {
            EXPECT_TRUE(lines.empty()) << k.pos;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << k.pos;
        EXPECT_NE(lines[0].find(k.shown), std::string::npos) << lines[0];
    }
    s.ShowPercentage = false;
    TRecordingCanvas quiet;
    DrawGauge(&quiet, Rect(0, 0, 102, 10), 40, s);
    EXPECT_TRUE(quiet.LogOf("DrawText").empty());
}

}  // namespace

namespace {

TEST(DrawErrorLines, ZigzagUnderTheMarkedCharacters)
{
    // The fake measurer makes each ASCII character 5 pixels wide at height 10.
    TForm parent(nullptr);
    // The parent's font and the canvas font get different heights on purpose: the expected columns
    // fit 5 pixels per character, so they show that the parent's font does the measuring.
    parent.Font()->SetHeight(-10);
    TBitmapCanvas c(80, 30, clWhite);
    c.SetMeasurer(&FakeTextMeasurer());
    c.Font()->SetHeight(-40);
    // Collects, in ascending order, each column that holds at least one red pixel. The break keeps
    // a column from being listed twice, so front and back are the ends of the zigzag.
    auto redColumns = [&] {
        std::vector<int> xs;
        for (int x = 0; x < 80; ++x)
            for (int y = 0; y < 30; ++y)
                if (c.Pixels(x, y) == clRed) {
                    xs.push_back(x);
                    break;
                }
        return xs;
    };
    // The start is counted from zero: 2 with a length of 2 marks "cd". The last argument, 12, is
    // the height of the line under which the zigzag goes.
    DrawErrorLines(&parent, &c, "abcdef", Rect(4, 2, 70, 20), 2, 2, 12);
    const auto xs = redColumns();
    ASSERT_FALSE(xs.empty());
    EXPECT_GE(xs.front(), 13);  // from the third character at 4 + 10
    EXPECT_LE(xs.front(), 14);
    EXPECT_LE(xs.back(), 25);   // to the end of the fourth at 4 + 20
    EXPECT_GE(xs.back(), 22);
    for (int y = 0; y < 13; ++y)
        EXPECT_NE(c.Pixels(18, y), clRed) << y;  // below the line, not on it
    EXPECT_EQ(c.Font()->Height(), -40);           // the canvas font is kept
    // The zigzag is red, so a pen that was left changed would show here.
    EXPECT_EQ(c.Pen()->Color(), clBlack);

    TBitmapCanvas none(80, 30, clWhite);
    // A start just past the last character, a length of zero and a negative start each mark
    // nothing, so the canvas has to stay untouched.
    for (auto [pos, len] : {std::pair{6, 2}, std::pair{2, 0}, std::pair{-1, 3}})
        DrawErrorLines(&parent, &none, "abcdef", Rect(4, 2, 70, 20), pos, len, 12);
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 30; ++y)
            ASSERT_EQ(none.Pixels(x, y), clWhite);
}

}  // namespace

}  // namespace reveduz_draw_test
