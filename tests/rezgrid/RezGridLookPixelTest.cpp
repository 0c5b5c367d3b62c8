// The looks of a painted table read back as pixels: header gradients and
// edges, hover and pressed headers, grid lines, bands, selection, the
// modified marker and node tree lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Reveduz.h"
#include "RezGrid.h"
#include "Windows.h"

namespace rez_grid_look_pixel_test {

namespace {

// Paints a small table into a bitmap and checks single pixels against the colours its settings
// call for. The table subclass opens up the hover and pressed state and answers the node questions
// from one flag, so a test can set these states without a mouse. TPainted joins table and canvas:
// a test changes settings, calls Paint, finds a cell with Cell and reads colours with At, so a
// change shows only after the next Paint. Where pixels cannot tell enough, a recording canvas
// takes the bitmap's place and its log of drawing calls is searched.
class TPixelGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    using TRezUzevirOraz::FFixedCellDown;
    using TRezUzevirOraz::FHoverFixedCol;
    using TRezUzevirOraz::FHoverFixedRow;

    // Row 2 is a node of level 1 when Nodes is set.
    bool Nodes = false;
    bool HasNodes() override { return Nodes; }
    bool IsNode(int ARow) override { return Nodes && ARow == 2; }
    int GetNodeLevel(int ARow) override { return Nodes && ARow == 2 ? 1 : 0; }
    // Row 2 takes its indent from the CellNode settings, the same number the tree test uses for
    // the expected length of the stub. Other rows, and row 2 while Nodes is off, have no indent.
    int NodeIndent(int ARow) override { return Nodes && ARow == 2 ? CellNode()->NodeIndent() : 0; }
};

// A 6 x 5 table painted into pixels.
struct TPainted {
    std::unique_ptr<TPixelGrid> Grid = std::make_unique<TPixelGrid>(nullptr);
    // Borrowed: the table owns the canvas once SetCanvas has taken it, so this pointer and At are
    // good only until another canvas is set.
    TBitmapCanvas* Canvas = nullptr;

    // Columns 1 to 5 get a header text and cell (0, 0) stays blank. The selection is parked in
    // cell (4, 4), so samples taken in columns 0, 2 and 3 stay clear of the selected cell.
    TPainted() {
        Grid->SetBounds(0, 0, 420, 130);
        Grid->SetColCount(6);
        Grid->SetRowCount(5);
        for (int c = 0; c < 6; ++c) Grid->SetCellEx(c, 0, c ? "H" : "");
        Grid->SetSelection(TGridRect{4, 4, 4, 4});
        auto C = std::make_unique<TBitmapCanvas>(420, 130, clFuchsia);
        // The pointer must be read before the move, because C is empty afterwards.
        Canvas = C.get();
        Grid->SetCanvas(std::move(C));
    }
    void Paint() { Grid->Perform(WM_PAINT); }
    TColor At(int X, int Y) const { return Canvas->Pixels(X, Y); }
    TRect Cell(int ACol, int ARow) const { return Grid->CellRect(ACol, ARow); }
};

// Both colours go through ColorToRGB first, so system colours such as clBtnFace can be compared
// with pixels. Each channel is judged alone and the limit is included: 0xF0F0F0 and 0xF6F6F6
// differ by 6 and match, 0xF0F0F0 and 0xF7F7F7 differ by 7 and do not.
bool Near(TColor A, TColor B, int Tolerance = 6) {
    const TColor a = ColorToRGB(A), b = ColorToRGB(B);
    return std::abs(GetRValue(a) - GetRValue(b)) <= Tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= Tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= Tolerance;
}

std::string Hex(TColor C) { return ColorToString(ColorToRGB(C)); }

TEST(LookPixels, AnXPHeaderRunsFromWhiteToTheButtonFaceBetweenItsLines) {
    TPainted P;
    P.Paint();
    const TRect H = P.Cell(2, 0), N = P.Cell(2, 2);
    const int X = H.Left + 40;   // clear of the header text
    EXPECT_EQ(ColorToRGB(P.At(X, H.Top + 1)), 0xFFFFFFu) << Hex(P.At(X, H.Top + 1));
    // Right and Bottom lie just outside the cell, so Bottom - 1 is the edge line and Bottom - 2
    // the last row of the gradient. The loop below allows equal neighbours, since rounding can
    // give two rows the same shade.
    EXPECT_TRUE(Near(P.At(X, H.Bottom - 2), clBtnFace)) << Hex(P.At(X, H.Bottom - 2));
    // Darker towards the bottom all the way.
    for (int y = H.Top + 2; y < H.Bottom - 2; ++y)
        EXPECT_GE(GetGValue(ColorToRGB(P.At(X, y))), GetGValue(ColorToRGB(P.At(X, y + 1)))) << y;
    // Fixed lines in $808080 (the bottom one darkened by the edge), normal lines in $C0C0C0.
    EXPECT_EQ(ColorToRGB(P.At(H.Right - 1, H.Top + 10)), 0x808080u);
    EXPECT_EQ(ColorToRGB(P.At(X, H.Bottom - 1)), ColorToRGB(DarkenColor(clBtnFace)));
    EXPECT_EQ(ColorToRGB(P.At(N.Right - 1, N.Top + 10)), 0xC0C0C0u);
    EXPECT_EQ(ColorToRGB(P.At(N.Left + 30, N.Bottom - 1)), 0xC0C0C0u);
    // An empty cell away from its lines shows the table's own colour, so the gradient has not
    // spilled out of the header.
    EXPECT_EQ(ColorToRGB(P.At(N.Left + 30, N.Top + 10)), ColorToRGB(P.Grid->Color()));
}

TEST(LookPixels, SoftHeadersHaveADarkBottomAWhiteHighlightAndOptionallyARightPair) {
    // Each round builds a fresh table, so the option removed in the second round cannot affect the
    // first.
    for (bool VertLine : {true, false}) {
        SCOPED_TRACE(VertLine);
        TPainted P;
        P.Grid->SetLook(glSoft);
        TGridOptions O = P.Grid->Options();
        if (!VertLine) O >> goFixedVertLine;
        P.Grid->SetOptions(O);
        P.Paint();
        const TRect H = P.Cell(2, 0);
        const int X = H.Left + 40, Y = H.Top + 10;
        EXPECT_EQ(ColorToRGB(P.At(X, Y)), ColorToRGB(clBtnFace));
        EXPECT_EQ(ColorToRGB(P.At(X, H.Bottom - 1)), ColorToRGB(DarkenColor(clBtnFace)));
        EXPECT_EQ(ColorToRGB(P.At(X, H.Top)), 0xFFFFFFu);
        EXPECT_EQ(ColorToRGB(P.At(H.Left, Y)), 0xFFFFFFu);
        // Only the right edge depends on goFixedVertLine: it is the darkened face with the option
        // and the plain face without it. The dark bottom and the white top and left are expected
        // in both rounds.
        EXPECT_EQ(ColorToRGB(P.At(H.Right - 1, Y)), ColorToRGB(VertLine ? DarkenColor(clBtnFace) : clBtnFace));
    }
}

TEST(LookPixels, VistaHeadersHaveWhiteSideLines) {
    TPainted P;
    P.Grid->SetLook(glVista);
    P.Grid->SetLookGradFrom(0xC08080);
    P.Grid->SetLookGradTo(0x804040);
    // One gradient over the whole header: the preset's mirror half off.
    P.Grid->SetLookGradMirrorFrom(clNone);
    P.Paint();
    const TRect H = P.Cell(2, 0);
    const int Y = H.Top + 10;
    EXPECT_EQ(ColorToRGB(P.At(H.Left, Y)), 0xFFFFFFu);
    // The right white line is looked for one pixel in from the last column of the cell, which is
    // Right - 1.
    EXPECT_EQ(ColorToRGB(P.At(H.Right - 2, Y)), 0xFFFFFFu);
    // The sample lies 10 rows below the header's top, matching the last argument of GradientAt.
    // The wider tolerance of 12 leaves room for a small difference in how the steps are spread
    // over the height.
    EXPECT_TRUE(Near(P.At(H.Left + 40, Y), GradientAt(0xC08080, 0x804040, 0, 21, 10), 12)) << Hex(P.At(H.Left + 40, Y));
}

TEST(LookPixels, AHeaderUnderTheMouseTakesTheHoverSetAndWhilePressedTheDownSet) {
    TPainted P;
    P.Grid->SetHoverFixedCells(hfAll);
    // The hover cell is set directly in the fields, so no mouse message is needed. The painted
    // look depends on these two fields together with the SetHoverFixedCells setting.
    P.Grid->FHoverFixedCol = 2;
    P.Grid->FHoverFixedRow = 0;
    const TRect H = P.Cell(2, 0);
    const int X = H.Left + 40, Upper = H.Top + 3, Lower = H.Bottom - 3;
    struct Step {
        const char* Name;
        bool Down;
        TColor Upper, Lower, Border;
    };
    // All three steps run on the same table. The third repeats the colours of the first, which
    // proves that the pressed set does not stick once the button is up.
    const Step Steps[] = {
        {"hover", false, 0xFFF7E3, 0xFBE7B7, 0xE3C993},
        {"down", true, 0xF9E4BC, 0xF5D18A, 0xAE904F},
        {"released", false, 0xFFF7E3, 0xFBE7B7, 0xE3C993},
    };
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Name);
        P.Grid->FFixedCellDown = S.Down;
        P.Paint();
        EXPECT_EQ(ColorToRGB(P.At(X, Upper)), S.Upper) << Hex(P.At(X, Upper));
        // The upper sample must match exactly, but the lower one may be off by up to 6 in each
        // channel.
        EXPECT_TRUE(Near(P.At(X, Lower), S.Lower)) << Hex(P.At(X, Lower));
        EXPECT_EQ(ColorToRGB(P.At(H.Left + 1, H.Top + 10)), S.Border) << Hex(P.At(H.Left + 1, H.Top + 10));
    }
    // Another header keeps the look's gradient.
    EXPECT_EQ(ColorToRGB(P.At(P.Cell(3, 0).Left + 40, H.Top + 1)), 0xFFFFFFu);
    // Without HoverFixedCells nothing reacts.
    P.Grid->SetHoverFixedCells(hfNone);
    // The test does not move the hover cell here; only the setting has changed since the last
    // paint, and the header must return to its white top.
    P.Paint();
    EXPECT_EQ(ColorToRGB(P.At(X, H.Top + 1)), 0xFFFFFFu);
}

TEST(LookPixels, BandsAndTheSelectionColourFillTheirCells) {
    TPainted P;
    P.Grid->Bands()->SetActive(true);
    P.Grid->Bands()->SetPrimaryColor(0xE0F0FF);
    P.Grid->Bands()->SetSecondaryColor(0xFFF0E0);
    P.Paint();
    // Samples low in the cell, 4 pixels above its bottom, which keeps clear of the grid line and
    // of the cell's upper part.
    const auto Fill = [&](int ACol, int ARow) {
        const TRect R = P.Cell(ACol, ARow);
        return ColorToRGB(P.At(R.Left + 40, R.Bottom - 4));
    };
    EXPECT_EQ(Fill(2, 1), 0xE0F0FFu);
    EXPECT_EQ(Fill(2, 2), 0xFFF0E0u);
    EXPECT_EQ(Fill(2, 3), 0xE0F0FFu);
    // Bands alternate from the first body row, so row 4 would be secondary, 0xFFF0E0. The
    // selection colour is expected instead, which shows that it is painted over the band.
    EXPECT_EQ(Fill(4, 4), 0xEACAB6u);
    // No selection colour: the system's highlight while the table has no focus.
    P.Grid->SetSelectionColor(clNone);
    P.Paint();
    EXPECT_EQ(Fill(4, 4), ColorToRGB(clHighlight));
}

TEST(LookPixels, ModifiedRowsAreMarkedAtTheRightOfTheirFirstCell) {
    TPainted P;
    P.Grid->ShowModified()->SetEnabled(true);
    // ModifiedRows is read by row index, so it gets one entry for each of the 5 rows, the header
    // included. Only the entry for row 2 is 1.
    for (int r = 0; r < 5; ++r) P.Grid->ModifiedRows()->Add(r == 2 ? 1 : 0);
    P.Paint();
    const TRect R2 = P.Cell(0, 2), R3 = P.Cell(0, 3);
    EXPECT_EQ(ColorToRGB(P.At(R2.Right - 3, R2.Top + 10)), ColorToRGB(P.Grid->ShowModified()->Color()));
    EXPECT_NE(ColorToRGB(P.At(R3.Right - 3, R3.Top + 10)), ColorToRGB(P.Grid->ShowModified()->Color()));
    // The marker is a narrow strip: it covers the pixel 3 from the right edge but has ended by the
    // one 8 from it.
    EXPECT_NE(ColorToRGB(P.At(R2.Right - 8, R2.Top + 10)), ColorToRGB(P.Grid->ShowModified()->Color()));
}

TEST(LookPixels, AFullNodeTreeStrokeEndsAtItsCellsRightEdge) {
    TPainted P;
    P.Grid->Nodes = true;
    P.Grid->CellNode()->SetTreeColor(0x0000C0);
    P.Paint();
    const TRect R = P.Cell(0, 2);
    const int Mid = R.Top + (R.Bottom - R.Top) / 2;
    EXPECT_EQ(ColorToRGB(P.At(R.Left + 40, Mid)), 0x0000C0u);
    // LineTo leaves out its end point, so a stroke that ends at Right colours the pixel at Right -
    // 1. The pixel alone cannot tell whether the stroke runs on into the next cell, hence the log
    // check below.
    EXPECT_EQ(ColorToRGB(P.At(R.Right - 1, Mid)), 0x0000C0u);

    // The last stroke's end, from the operation log.
    auto Rec = std::make_unique<TRecordingCanvas>(420, 130);
    // The log is reached through this pointer after the table takes ownership. Setting the new
    // canvas replaces the bitmap, so all pixel reads have to come before it.
    TRecordingCanvas* Log = Rec.get();
    P.Grid->SetCanvas(std::move(Rec));
    P.Paint();
    const std::string Pen = " pen=" + ColorToString(0x0000C0);
    // Matches the tail of a log line from the comma on, so both the height of the stroke and its
    // pen colour have to agree.
    const std::string AtMid = "," + std::to_string(Mid) + ")" + Pen;
    int Full = 0;
    for (const std::string& L : Log->Log()) {
        if (L.rfind("LineTo(", 0) != 0 || L.find(AtMid) == std::string::npos) continue;
        // Skips the 7 characters of "LineTo("; stoi then stops at the comma, so "LineTo(64,40)"
        // gives 64.
        const int EndX = std::stoi(L.substr(7));
        EXPECT_LE(EndX, R.Right) << L;
        // Counts the strokes that end exactly at the edge. One is expected, while shorter strokes
        // at the same height are allowed.
        Full += EndX == R.Right;
    }
    EXPECT_EQ(Full, 1);
    // Without the full tree the stroke is a stub.
    P.Grid->CellNode()->SetShowTreeFull(false);
    // Without this the long stroke of the first paint would still be in the log beside the new
    // lines.
    Log->ClearLog();
    P.Paint();
    bool Stub = false;   // to the node indent + 4
    for (const std::string& L : Log->Log())
        Stub |= L.rfind("LineTo(" + std::to_string(P.Grid->CellNode()->NodeIndent() + 4) + AtMid, 0) == 0;
    EXPECT_TRUE(Stub);
}

}  // namespace

namespace {

TEST(NodeLines, ChildRowsDrawTheirVerticalStrokeByTheirPlaceInTheSpan) {
    TRezUzevirOraz G(nullptr);
    G.SetColCount(3);
    G.SetRowCount(8);
    G.AddNode(1, 4);   // node row 1, children 2 to 4
    auto Rec = std::make_unique<TRecordingCanvas>(300, 200);
    TRecordingCanvas* Log = Rec.get();
    G.SetCanvas(std::move(Rec));
    G.CellNode()->SetTreeColor(0x0000C0);
    G.Perform(WM_PAINT);
    const std::string Pen = " pen=" + ColorToString(0x0000C0);
    // The end points of the tree strokes drawn in a row's cell.
    const auto Ends = [&](int ARow) {
        const TRect R = G.CellRect(0, ARow);
        std::vector<int> Y;
        for (const std::string& L : Log->Log()) {
            if (L.rfind("LineTo(", 0) != 0 || L.find(Pen) == std::string::npos) continue;
            // The second coordinate starts after the comma: "LineTo(8,79)" gives 79.
            const int EndY = std::stoi(L.substr(L.find(',') + 1));
            // Results are relative to the row's top. The range runs 4 pixels past the bottom
            // because an inner stroke ends there: with a top of 50 and a height of 25, an end at
            // 79 is stored as 29, which is H + 4. Strokes of a neighbouring row may fall in the
            // range too, so the checks count single values and do not compare whole lists.
            if (EndY >= R.Top && EndY <= R.Bottom + 4) Y.push_back(EndY - R.Top);
        }
        return Y;
    };
    const int H = G.RowHeights(2), Mid = H / 2;
    // Inside the span the stroke reaches into the next row; the last child's stops halfway.
    const std::vector<int> Inside = Ends(2), Last = Ends(4);
    EXPECT_NE(std::count(Inside.begin(), Inside.end(), H + 4), 0) << testing::PrintToString(Inside);
    EXPECT_NE(std::count(Last.begin(), Last.end(), Mid), 0) << testing::PrintToString(Last);
    EXPECT_EQ(std::count(Last.begin(), Last.end(), H + 4), 0) << testing::PrintToString(Last);
}

// The 3-D node button: a grey frame round a face in CellNode.Color, raised
// while the node is expanded and sunken while it is contracted, with the
// minus sign, and the plus's stroke when contracted.
TEST(NodeLines, ThreeDNodeButtonsAreRaisedWhenExpandedAndSunkenWhenContracted) {
    TRezUzevirOraz G(nullptr);
    G.SetColCount(3);
    G.SetRowCount(8);
    G.AddNode(1, 4);
    auto C = std::make_unique<TBitmapCanvas>(300, 200);
    TBitmapCanvas* Canvas = C.get();
    G.SetCanvas(std::move(C));
    // Tree lines are switched off so that only the button itself is drawn in the sampled area.
    G.CellNode()->SetShowTree(false);
    G.CellNode()->SetNodeType(cn3D);
    G.CellNode()->SetColor(0xC0FFC0);
    G.CellNode()->SetNodeColor(0x0000A0);
    const TColor Face = 0xC0FFC0, Sign = 0x0000A0;
    const auto Rgb = [&](int X, int Y) { return ColorToRGB(Canvas->Pixels(X, Y)); };
    for (bool Contracted : {false, true}) {
        SCOPED_TRACE(Contracted ? "contracted" : "expanded");
        // The second round contracts the node of the same table, so only the node's state differs
        // between the two paints.
        if (Contracted) G.ContractNode(1);
        G.Perform(WM_PAINT);
        // The frame: the grey pixels inside the cell, clear of its edges.
        const TRect R = G.CellRect(0, 1);
        // Starts inside out, with the left at the right edge and the top at the bottom, so the
        // first grey pixel sets all four sides. If none is found the width stays negative and the
        // size check fails.
        TRect Box(R.Right, R.Bottom, R.Left, R.Top);
        for (int y = R.Top + 3; y < R.Bottom - 3; ++y)
            for (int x = R.Left + 3; x < R.Right - 3; ++x)
                if (Rgb(x, y) == 0x808080u) {
                    Box.Left = std::min(Box.Left, x);
                    Box.Top = std::min(Box.Top, y);
                    // One is added because Right is exclusive: a frame covering columns 10 to 18
                    // gives 19 - 10 = 9.
                    Box.Right = std::max(Box.Right, x + 1);
                    Box.Bottom = std::max(Box.Bottom, y + 1);
                }
        // Stops the test on a wrong size, as every sample below is an offset from this box.
        ASSERT_EQ(Box.Width(), 9);
        ASSERT_EQ(Box.Height(), 9);
        const int X = Box.Left, Y = Box.Top;
        EXPECT_EQ(Rgb(X + 8, Y + 8), 0x808080u);
        EXPECT_EQ(Rgb(X + 2, Y + 2), ColorToRGB(Face));
        EXPECT_EQ(Rgb(X + 6, Y + 6), ColorToRGB(Face));
        const TColor Light = ColorToRGB(clBtnHighlight), Dark = ColorToRGB(clBtnShadow);
        // Light on the left and top with dark on the right and bottom looks raised; the four
        // checks swap the two colours when the node is contracted.
        EXPECT_EQ(Rgb(X + 1, Y + 3), Contracted ? Dark : Light) << "left side of the face";
        EXPECT_EQ(Rgb(X + 3, Y + 1), Contracted ? Dark : Light) << "top side of the face";
        EXPECT_EQ(Rgb(X + 7, Y + 3), Contracted ? Light : Dark) << "right side of the face";
        EXPECT_EQ(Rgb(X + 3, Y + 7), Contracted ? Light : Dark) << "bottom side of the face";
        // The minus is 5 pixels wide and lies in the middle row of the 9 pixel box, offsets 0 to 8
        // with 4 at the centre.
        for (int x = X + 2; x <= X + 6; ++x) EXPECT_EQ(Rgb(x, Y + 4), ColorToRGB(Sign)) << "the minus at " << x;
        EXPECT_EQ(Rgb(X + 4, Y + 2), ColorToRGB(Contracted ? Sign : Face)) << "the plus's stroke";
        EXPECT_EQ(Rgb(X + 4, Y + 6), ColorToRGB(Contracted ? Sign : Face)) << "the plus's stroke";
    }
}

}  // namespace

namespace {

// Whether Glyph's inked pixels lie at (X, Y) of the painted table.
bool GlyphAt(const TPainted& P, const char* Glyph, int X, int Y) {
    TBitmap Want;
    Want.LoadFromResourceName(0, Glyph);
    // The top left pixel gives the transparent colour. Pixels of that colour are skipped, so the
    // cell's background may show through, and the first inked pixel that differs ends the search.
    const TColor Key = Want.Pixel(0, 0);
    for (int y = 0; y < Want.Height(); ++y)
        for (int x = 0; x < Want.Width(); ++x)
            if (Want.Pixel(x, y) != Key && ColorToRGB(P.At(X + x, Y + y)) != ColorToRGB(Want.Pixel(x, y))) return false;
    return true;
}

}  // namespace

// The application's check-box column: the glyph two pixels inside the cell,
// the disabled glyph where the owner refuses editing.
TEST(LookPixels, CheckBoxColumnDrawsItsGlyphsInTheCells) {
    TPainted P;
    P.Grid->OnCanEditCell = [](TObject*, int ARow, int, bool& Can) { Can = ARow != 3; };
    // Rows 1, 3 and 4 are checked and row 2 is not. Row 3 is also refused by OnCanEditCell, so
    // rows 1 to 3 cover checked, unchecked and checked but disabled.
    for (int r = 1; r < 5; ++r) P.Grid->AddCheckBox(2, r, r != 2, false);
    P.Paint();
    const TRect A = P.Cell(2, 1), B = P.Cell(2, 2), C = P.Cell(2, 3);
    EXPECT_TRUE(GlyphAt(P, "RZGCHK05", A.Left + 2, A.Top + 2));
    EXPECT_TRUE(GlyphAt(P, "RZGCHK06", B.Left + 2, B.Top + 2));
    EXPECT_TRUE(GlyphAt(P, "RZGCHK07", C.Left + 2, C.Top + 2));
    // Rows 1 and 3 hold the same value, so this shows that the refusal changes the glyph.
    EXPECT_FALSE(GlyphAt(P, "RZGCHK05", C.Left + 2, C.Top + 2));

    // Themed boxes differ from the classic frame control.
    P.Grid->ControlLook()->SetControlStyle(csTheme);
    P.Paint();
    // Kept as a value, because the next paint draws over the same pixel.
    const TColor Themed = P.At(A.Left + 4, A.Top + 4);
    P.Grid->ControlLook()->SetControlStyle(csClassic);
    P.Paint();
    EXPECT_NE(ColorToRGB(Themed), ColorToRGB(P.At(A.Left + 4, A.Top + 4)));
}

TEST(LookPixels, ThemedProgressBarsFillTheirShare) {
    TPainted P;
    P.Grid->ControlLook()->SetProgressXP(true);
    const int Values[] = {0, 50, 100};
    for (int r = 1; r <= 3; ++r) {
        P.Grid->AddProgress(3, r, clGreen, clBlack);
        P.Grid->SetCellEx(3, r, std::to_string(Values[r - 1]));
    }
    P.Paint();
    for (int r = 1; r <= 3; ++r) {
        const TRect R = P.Cell(3, r);
        // The full bar is taken as the cell's width less 8 pixels. A cell 64 wide leaves 56, so a
        // value of 50 should fill 28, give or take one.
        const int Y = R.Top + R.Height() / 2, Inner = R.Width() - 8;
        int Chunk = 0;
        // Counts pixels of the themed fill colour along the middle row. It is not the clGreen
        // given to AddProgress, so a bar painted in the cell's own colour would count as 0.
        for (int x = R.Left; x < R.Right; ++x) Chunk += ColorToRGB(P.At(x, Y)) == RGB(0x25, 0xB0, 0x06);
        EXPECT_NEAR(Chunk, Values[r - 1] * Inner / 100, 1) << Values[r - 1];
    }
}

}  // namespace rez_grid_look_pixel_test
