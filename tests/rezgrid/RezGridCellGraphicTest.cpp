// The cell graphic: where it lands beside the text, which check-box and
// radio glyph each state draws, and the value kinds on bad cell texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "UxTheme.h"
#include "Windows.h"

namespace rez_grid_cell_graphic_test {

namespace {

// The using declarations make DrawCellGraphic and FIsThemed public here, so a test can paint one
// cell's graphic onto its own canvas and switch themes off and on without going through a whole
// WM_PAINT.
class TProbeGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    using TRezUzevirOraz::DrawCellGraphic;
    using TRezUzevirOraz::FIsThemed;
};

// Gives only the start of a log entry and leaves the outer bracket open, so the caller adds the
// remaining arguments: Rc("DrawFrameControl", 2, 2, 17, 17) is "DrawFrameControl((2,2,17,17)",
// completed by ",4,$400)".
std::string Rc(const char* Op, int L, int T, int R, int B) {
    return std::string(Op) + "((" + std::to_string(L) + "," + std::to_string(T) + "," + std::to_string(R) + "," +
           std::to_string(B) + ")";
}

// Most tests fill a TCellPaintInfo, paint cell (1, 1) through Draw and compare the text log of the
// recording canvas Rec. The grid sits on a real form, as some tests need its cell rectangles or a
// full paint.
class CellGraphic : public ::testing::Test {
protected:
    void SetUp() override {
        // The recording factory must be in place before the form and grid are made, so that any
        // window peer they ask for is a recording one. The former factory is kept for TearDown.
        FOld = SetWindowPeerFactory(
            [](TWinControl* C) -> std::unique_ptr<TWindowPeer> { return std::make_unique<TRecordingWindowPeer>(C); });
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 600, 400);
        // The form owns the grid, so G is a plain pointer that dies with Form.reset() and must not
        // be deleted by a test.
        G = new TProbeGrid(Form.get());
        G->SetParent(Form.get());
        G->SetBounds(0, 0, 500, 300);
        G->SetColCount(4);
        G->SetRowCount(6);
        Bmp = std::make_unique<TBitmap>(10, 8);
        // Cells answer as editable, which gives check boxes their enabled look. Tests of the
        // disabled look put their own handler here.
        G->OnCanEditCell = [](TObject*, int, int, bool& Can) { Can = true; };
    }
    void TearDown() override {
        // The form goes first, while the factory its windows were made with is still set.
        Form.reset();
        SetWindowPeerFactory(FOld);
        ResetPlatformFacts();
    }
    // Draws cell (1, 1)'s graphic into Cell on a fresh log.
    std::vector<std::string> Draw(TCellPaintInfo I, const TRect& Cell = TRect(0, 0, 100, 40)) {
        // The info is a copy, so these settings do not reach the caller and one info can serve
        // several calls. Col and RealCol are equal because no column is hidden here.
        I.Col = I.RealCol = 1;
        I.Row = 1;
        // Fetched anew on each call, since a test may have put another graphic in the cell since
        // the last one.
        I.Graphic = G->GetCellGraphic(1, 1);
        Rec.ClearLog();
        G->DrawCellGraphic(&Rec, Cell, I);
        return Rec.Log();
    }
    // rfind with position 0 can match only at the start of an entry, so this is a prefix test: a
    // shape can be looked for without spelling out the pen, brush or other details logged after
    // it.
    bool Logged(const std::vector<std::string>& Log, const std::string& Prefix) {
        for (const auto& L : Log)
            if (L.rfind(Prefix, 0) == 0) return true;
        return false;
    }

    std::unique_ptr<TForm> Form;
    TProbeGrid* G = nullptr;
    std::unique_ptr<TBitmap> Bmp;
    TRecordingCanvas Rec{500, 300};

private:
    TWindowPeerFactory FOld;
};

// A 10 x 8 bitmap in the cell (0, 0, 100, 40), which placement shrinks to
// (1, 1, 99, 39) with the default offset.
TEST_F(CellGraphic, PlacementFollowsTheGraphicsAlignmentsAndTheText) {
    // X and Y are the bitmap's expected top left corner. Edge alignments keep one more pixel
    // inside the placed area: right is 99 - 10 - 1 = 88, bottom is 39 - 8 - 1 = 30. Centred is 1 +
    // (98 - 10) / 2 = 45 across and 1 + (38 - 8) / 2 = 16 down. Text counts as its width plus 2,
    // so 20 becomes 22, but a width of 0 adds nothing.
    struct Case {
        TCellHAlign H;
        TAlignment TextAlign;
        int TextWidth;
        TCellVAlign V;
        int X, Y;
    } Cases[] = {
        {haLeft, taLeftJustify, 0, vaTop, 2, 2},
        {haRight, taLeftJustify, 0, vaTop, 88, 2},
        {haCenter, taLeftJustify, 0, vaBottom, 45, 30},
        {haBeforeText, taLeftJustify, 20, vaCenter, 2, 16},
        {haBeforeText, taRightJustify, 20, vaUnderText, 67, 31},   // 99 - 22 - 10
        {haBeforeText, taCenter, 20, vaAboveText, 34, 2},          // 1 + (98 - 22 - 10) / 2
        {haBeforeText, taRightJustify, 200, vaTop, 2, 2},          // left of L: L + 1
        {haAfterText, taLeftJustify, 20, vaTop, 23, 2},            // L + tw
        {haAfterText, taLeftJustify, 0, vaTop, 1, 2},
        {haAfterText, taRightJustify, 20, vaTop, 88, 2},
        {haAfterText, taCenter, 20, vaTop, 56, 2},                 // 1 + 22 + 33
        {haAfterText, taCenter, 0, vaTop, 45, 2},
        {haFull, taLeftJustify, 0, vaFull, 1, 1},
    };
    // Added once, with haLeft and vaTop. The cases still land in different places, because
    // DrawCellGraphic places the graphic by the alignments in the paint info, not by those stored
    // with the cell.
    G->AddBitmap(1, 1, Bmp.get(), false, haLeft, vaTop);
    for (const Case& C : Cases) {
        TCellPaintInfo I;
        I.GraphicWidth = 10;
        I.GraphicHeight = 8;
        I.GraphicHAlign = C.H;
        I.GraphicVAlign = C.V;
        I.TextAlign = C.TextAlign;
        I.TextWidth = C.TextWidth;
        const auto Log = Draw(I);
        // An assertion, not an expectation, as Log[0] below would be out of range on an empty log.
        ASSERT_EQ(Log.size(), 1u);
        EXPECT_EQ(Log[0], "Draw(" + std::to_string(C.X) + "," + std::to_string(C.Y) + ",TBitmap 10x8)")
            << "h " << C.H << " text " << C.TextAlign << "/" << C.TextWidth << " v " << C.V;
    }
}

TEST_F(CellGraphic, CheckBoxesTakeTheCellAlignmentAndVerticalAlignment) {
    // In the classic style the box is one DrawFrameControl call, so its rectangle can be read
    // straight from the log.
    G->ControlLook()->SetControlStyle(csClassic);
    G->AddCheckBox(1, 1, true, false);
    // The boxes are 15 x 15 in the placed area (1, 1, 99, 39). At the bottom the top edge is 39 -
    // 15 - 1 = 23, centred it is 1 + (38 - 15) / 2 = 12. With a text width of 90 the centred sum
    // gives 1 - 15 + (98 - 92) / 2 = -11, which is held at 2.
    struct Case {
        TAlignment Align;
        int TextWidth;
        TVAlignment VAlign;
        int Left, Top;
    } Cases[] = {
        {taLeftJustify, 30, vtaTop, 2, 2},
        {taRightJustify, 30, vtaTop, 51, 2},    // 99 - 32 - 15 - 1
        {taRightJustify, 0, vtaTop, 83, 2},
        {taCenter, 30, vtaTop, 19, 2},          // 1 - 15 + (98 - 32) / 2: left of the centred text
        {taCenter, 0, vtaTop, 42, 2},           // 1 + (98 - 15) / 2
        {taCenter, 90, vtaTop, 2, 2},           // never left of L + 1
        {taLeftJustify, 0, vtaBottom, 2, 23},   // a bottom cell in a top grid: at the bottom
        {taLeftJustify, 0, vtaCenter, 2, 12},
    };
    for (const Case& C : Cases) {
        TCellPaintInfo I;
        I.GraphicWidth = I.GraphicHeight = 15;
        // The graphic's own vertical alignment stays at the top in every case, so the moves down
        // to 12 and 23 can come only from the cell's VAlign.
        I.GraphicVAlign = vaTop;
        I.HAlign = C.Align;
        I.TextAlign = C.Align;
        I.TextWidth = C.TextWidth;
        I.VAlign = C.VAlign;
        const auto Log = Draw(I);
        ASSERT_EQ(Log.size(), 1u);
        EXPECT_EQ(Log[0], Rc("DrawFrameControl", C.Left, C.Top, C.Left + 15, C.Top + 15) + ",4,$400)")
            << C.Align << "/" << C.TextWidth << "/" << C.VAlign;
    }
}

TEST_F(CellGraphic, CheckBoxStateStyleAndEnabledLook) {
    G->AddCheckBox(1, 1, false, true);   // a data check box: checked by its text
    G->SetCheckTrue("Y");
    bool ReadOnly = false;
    G->OnCanEditCell = [&](TObject*, int, int, bool& Can) { Can = !ReadOnly; };
    TCellPaintInfo I;
    I.GraphicWidth = I.GraphicHeight = 15;
    // Returns what follows the last comma of the first log entry: the state flags for a classic or
    // flat box, the bitmap's name and size for a glyph, or "nothing" when nothing was drawn.
    auto Frame = [&](const std::string& Text, TControlLookStyle S) {
        G->SetCellEx(1, 1, Text);
        G->ControlLook()->SetControlStyle(S);
        const auto Log = Draw(I);
        return Log.empty() ? std::string("nothing") : Log[0].substr(Log[0].rfind(',') + 1);
    };
    EXPECT_EQ(Frame("Y", csClassic), "$400)");
    EXPECT_EQ(Frame("y", csClassic), "$0)") << "the check-true text is matched exactly";
    EXPECT_EQ(Frame("Y ", csClassic), "$0)");
    EXPECT_EQ(Frame("Y", csFlat), "$4400)");
    // The handler holds ReadOnly by reference, so this takes effect at the next draw. A cell that
    // cannot be edited adds $100 to the checked $400. It stays set to the end of the test, which
    // is why the later classic fallback also expects $500.
    ReadOnly = true;
    EXPECT_EQ(Frame("Y", csClassic), "$500)");
    G->ControlLook()->SetCheckAlwaysActive(true);
    EXPECT_EQ(Frame("Y", csClassic), "$400)");
    G->ControlLook()->SetCheckAlwaysActive(false);
    G->ControlLook()->SetNoDisabledCheckRadioLook(true);
    // Empty text is not the check-true text, so the box is unchecked. Its flags are $0 and not
    // $100 although the cell is still read-only, because the disabled look is turned off.
    EXPECT_EQ(Frame("", csClassic), "$0)");
    G->ControlLook()->SetNoDisabledCheckRadioLook(false);

    // Themes switched off: the theme style falls back to the classic control.
    G->FIsThemed = false;
    EXPECT_EQ(Frame("Y", csTheme), "$500)");
    G->FIsThemed = true;
    G->SetCellEx(1, 1, "Y");
    G->ControlLook()->SetControlStyle(csTheme);
    // Drawn without Frame, which keeps only the tail of the first entry: a themed box is made of
    // several shapes, and the whole log has to be searched.
    const auto Themed = Draw(I);
    EXPECT_FALSE(Logged(Themed, "DrawFrameControl"));
    EXPECT_TRUE(Logged(Themed, "Rectangle(2,2,17,17)")) << "the theme's box";
    EXPECT_EQ(Frame("Y", csGlyph), "nothing") << "no glyph set";
    TBitmap Tick(12, 12);
    G->ControlLook()->SetCheckedGlyph(&Tick);
    EXPECT_EQ(Frame("Y", csGlyph), "TBitmap 12x12)");
    // Only the checked glyph was set, so an unchecked box in the glyph style leaves the cell bare.
    EXPECT_EQ(Frame("N", csGlyph), "nothing");
}

// The glyph bitmaps, as the pixels they leave on the cell.
TEST_F(CellGraphic, CheckBoxGlyphsByStyleAndState) {
    G->AddCheckBox(1, 1, true, false);
    bool ReadOnly = false;
    G->OnCanEditCell = [&](TObject*, int, int, bool& Can) { Can = !ReadOnly; };
    struct Case {
        TControlLookStyle Style;
        bool Checked, ReadOnly, AlwaysActive;
        const char* Glyph;
    } Cases[] = {
        {csWinXP, true, false, false, "RZGCHK05"},  {csWinXP, true, true, false, "RZGCHK07"},
        {csWinXP, true, true, true, "RZGCHK05"},    {csWinXP, false, false, false, "RZGCHK06"},
        {csWinXP, false, true, false, "RZGCHK08"},  {csDUZ, true, false, false, "RZGCHK01"},
        {csDUZ, false, false, false, "RZGCHK02"},   {csDUZ, true, true, false, "RZGCHK03"},
        {csDUZ, false, true, false, "RZGCHK04"},
    };
    for (const Case& C : Cases) {
        G->SetCheckBoxState(1, 1, C.Checked);
        ReadOnly = C.ReadOnly;
        G->ControlLook()->SetCheckAlwaysActive(C.AlwaysActive);
        G->ControlLook()->SetControlStyle(C.Style);
        TBitmap Want;
        Want.LoadFromResourceName(0, C.Glyph);
        const int Side = Want.Width();
        // The check size is set to the glyph's own width so that it is drawn unscaled and can be
        // compared pixel by pixel.
        G->ControlLook()->SetCheckSize(Side);
        TBitmapCanvas Out(60, 40, clWhite);
        TCellPaintInfo I;
        I.Col = I.RealCol = I.Row = 1;
        I.Graphic = G->GetCellGraphic(1, 1);
        I.GraphicWidth = I.GraphicHeight = Side;
        G->DrawCellGraphic(&Out, TRect(0, 0, 60, 40), I);
        // The colour of the glyph's top left pixel counts as transparent: wherever it occurs, the
        // white of the cell must show through.
        const TColor Key = Want.Pixel(0, 0);
        int Differ = 0, Inked = 0;
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                const TColor P = Want.Pixel(x, y);
                // The glyph starts at (2, 2): one pixel for the shrunk cell and one for the gap
                // inside it.
                Differ += Out.Pixels(2 + x, 2 + y) != (P == Key ? clWhite : P);
                Inked += P != Key;
            }
        // Guards the comparison itself. A glyph with hardly any pixels besides the key colour
        // would match an empty white cell without proving that anything was drawn.
        EXPECT_GT(Inked, 20) << C.Glyph;
        EXPECT_EQ(Differ, 0) << C.Glyph;
    }
}

TEST_F(CellGraphic, RadioGroupsLayOutTheirButtons) {
    G->ControlLook()->SetControlStyle(csClassic);
    TStringList Items;
    Items.Add("a");
    Items.Add("b");
    Items.Add("c");
    // Measured on the canvas that is drawn to, so the expected positions follow its font.
    const int H = Rec.TextHeight("gh"), W = Rec.TextWidth("a");
    // Calls DrawRadio directly and returns only the button frames. The cell passed is (1, 1),
    // whose text matters when Idx is -1.
    auto Buttons = [&](int Num, int Idx, bool Horizontal, bool Upward, TStrings* List) {
        Rec.ClearLog();
        G->DrawRadio(&Rec, TRect(0, 0, 200, 60), Num, Idx, Horizontal, false, List, false, 1, 1, csClassic, 1.0,
                     Upward);
        return Rec.LogOf("DrawFrameControl");
    };
    auto B = Buttons(3, 1, true, false, &Items);
    ASSERT_EQ(B.size(), 3u);
    // Buttons are 10 x 10. In a row they are centred in the height of 60, so the top is (60 - 10)
    // / 2 = 25, and the next one starts after the button and its text, at 2 + 10 + W. The selected
    // one adds $400 to the radio button's $4.
    EXPECT_EQ(B[0], Rc("DrawFrameControl", 2, 25, 12, 35) + ",4,$4)");
    EXPECT_EQ(B[1], Rc("DrawFrameControl", 12 + W, 25, 22 + W, 35) + ",4,$404)") << "the selected one";
    B = Buttons(3, 0, false, false, &Items);
    EXPECT_EQ(B[2], Rc("DrawFrameControl", 2, 2 + 2 * H, 12, 12 + 2 * H) + ",4,$4)");
    B = Buttons(2, 0, false, true, &Items);
    // Upward stacking subtracts a text height for each button, so the second one starts at 2 - H,
    // above the top of the rectangle passed in.
    EXPECT_EQ(B[1], Rc("DrawFrameControl", 2, 2 - H, 12, 12 - H) + ",4,$4)") << "stacked upward";
    // Selected by the cell text when the index is -1.
    G->AddRadio(1, 1, 1, -1, &Items);
    // "c" is the third item, so B[2] must carry the selected flag.
    G->SetCellEx(1, 1, "c");
    B = Buttons(3, -1, true, false, &Items);
    EXPECT_EQ(B[2].substr(B[2].rfind(',')), ",$404)");
    EXPECT_TRUE(Buttons(0, 0, true, false, &Items).empty());
    // More buttons than texts: the extra ones are drawn without text.
    Rec.ClearLog();
    G->DrawRadio(&Rec, TRect(0, 0, 200, 60), 5, 4, true, false, &Items, false, 1, 1, csClassic, 1.0, false);
    EXPECT_EQ(Rec.LogOf("DrawFrameControl").size(), 5u);
    EXPECT_EQ(Rec.LogOf("TextOut").size(), 3u);
}

TEST_F(CellGraphic, OtherKindsDrawTheirShapes) {
    // Comment: the triangle in the top-right corner, in the comment colour.
    G->AddComment(1, 1, "note");
    auto Log = Draw(TCellPaintInfo());
    ASSERT_FALSE(Log.empty());
    // The placed area ends at x = 99. The triangle's right edge is 2 pixels inside it, at 97, and
    // its sides are 5 long, from 92 to 97 and from 2 to 7.
    EXPECT_TRUE(Logged(Log, "Polygon((92,2),(97,2),(97,7))")) << Log[0];
    EXPECT_NE(Log[0].find("brush=clRed"), std::string::npos) << Log[0];
    // With no comment colour the triangle is left out altogether, not drawn in some default
    // colour.
    G->ControlLook()->SetCommentColor(clNone);
    EXPECT_TRUE(Draw(TCellPaintInfo()).empty());

    // Pie: 20 x 20 at the placed position.
    G->AddProgressPie(1, 1, clBlue, 40);
    TCellPaintInfo P;
    P.GraphicWidth = P.GraphicHeight = 20;
    P.GraphicHAlign = haLeft;
    Log = Draw(P);
    EXPECT_TRUE(Logged(Log, "Ellipse(2,2,22,22)") || Logged(Log, "Pie(2,2,22,22")) << Log.size();

    // Button: drawn in the placed span; ButtonRect finds it again.
    G->AddButton(1, 1, 30, 16, "Go", haRight, vaCenter);
    TCellPaintInfo Bt;
    Bt.GraphicWidth = 30;
    Bt.GraphicHeight = 16;
    Bt.GraphicHAlign = haRight;
    Bt.GraphicVAlign = vaCenter;
    // The cell's real rectangle is needed here, because ButtonRect takes only a column and row and
    // works out the position from the grid itself.
    const TRect Cell = G->CellRect(1, 1);
    G->FIsThemed = false;
    Log = Draw(Bt, Cell);
    // From the right: 1 for the shrunk cell, 1 for the gap, then the width of 30. Downwards the
    // button is centred in the cell height less 2.
    const int L = Cell.Right - 2 - 30, T = Cell.Top + 1 + (Cell.Height() - 2 - 16) / 2;
    EXPECT_TRUE(Logged(Log, Rc("DrawFrameControl", L, T, L + 30, T + 16) + ",4,$10)"));
    const TRect Hit = G->ButtonRect(1, 1);
    EXPECT_EQ(Hit.Left, L);
    EXPECT_EQ(Hit.Top, T);
    G->PushButton(1, 1, true);
    Log = Draw(Bt, Cell);
    // A pushed button keeps its place and only adds $200 to the $10 of a push button.
    EXPECT_TRUE(Logged(Log, Rc("DrawFrameControl", L, T, L + 30, T + 16) + ",4,$210)"));
}

TEST_F(CellGraphic, ThemedProgressChunkFollowsTheValue) {
    G->ControlLook()->SetProgressXP(true);
    G->AddProgress(1, 1, clGreen, clBlack);
    TCellPaintInfo I;
    for (int V : {0, 50, 100}) {
        G->SetCellEx(1, 1, std::to_string(V));
        const auto Log = Draw(I);
        // Bar (2, 2, 98, 38); chunk inside it shrunk by 2: 92 pixels wide.
        ASSERT_TRUE(Logged(Log, "Rectangle(2,2,98,38)")) << V;
        // The share of 92 pixels is rounded to the nearest: 50 gives 4 + 4650 / 100 = 50 and 100
        // gives 4 + 9250 / 100 = 96. For 0 the right edge would be 4, an empty chunk, and no
        // rectangle may be logged at all.
        const int Right = 4 + (V * 92 + 50) / 100;
        EXPECT_EQ(Logged(Log, "Rectangle(4,4," + std::to_string(Right) + ",36)"), V > 0) << V;
    }
}

// Cell texts the user typed: nothing raises while painting.
TEST_F(CellGraphic, ValueKindsPaintBadTextsWithoutRaising) {
    for (int R = 1; R <= 3; ++R) G->AddProgress(1, R, clGreen, clBlack);
    G->SetCellEx(1, 1, "abc");
    // This value and the 250 below are proper numbers outside the range of a percentage, unlike
    // "abc", which is no number at all.
    G->SetCellEx(1, 2, "-5");
    G->SetCellEx(1, 3, "250");
    G->AddRezProgress(2, 1, 10, 10);   // empty range
    G->SetCellEx(2, 1, "x");
    G->AddRangeIndicator(2, 2, 10, clRed, clGreen, true);
    G->SetCellEx(2, 2, "1e3x");
    TImageList Images(nullptr, 8, 8);
    // A strip 24 wide is cut into three images of 8 x 8, so the valid indexes are 0 to 2 and the
    // 99 below is far past the end.
    TBitmap Strip(24, 8);
    Images.Add(&Strip, nullptr);
    ASSERT_EQ(Images.Count(), 3);
    G->SetGridImages(&Images);
    G->AddImageIdx(3, 1, 99, haLeft, vaTop);
    G->AddDataImage(3, 2, 0, haLeft, vaTop);
    G->SetCellEx(3, 2, "abc");
    G->AddDataImage(3, 3, 1, haLeft, vaTop);
    G->SetCellEx(3, 3, "2");   // 2 + 1: past the list
    auto C = std::make_unique<TRecordingCanvas>(500, 300);
    // Taken before the canvas is moved into the grid, which owns it from then on. The pointer is
    // good only while the grid keeps that canvas.
    TRecordingCanvas* Log = C.get();
    G->SetCanvas(std::move(C));
    Form->Show();
    EXPECT_NO_THROW(G->Perform(WM_PAINT));
    // Shows that the paint really reached the canvas. Without it, a paint that did nothing would
    // also pass as not raising.
    EXPECT_FALSE(Log->Log().empty());
    for (TControlLookStyle S : {csWinXP, csClassic}) {
        G->ControlLook()->SetControlStyle(S);
        G->ControlLook()->SetProgressXP(S == csWinXP);
        EXPECT_NO_THROW(G->Perform(WM_PAINT));
    }
    // The image list is a local that ends with this test, while the grid lives until TearDown, so
    // the grid must let go of it first.
    G->SetGridImages(nullptr);
}

TEST_F(CellGraphic, NodeButtonsShowTheirStateAndTheTreeLine) {
    G->SetRowCount(8);
    G->AddNode(2, 3);   // node row 2 with rows 3 and 4
    G->CellNode()->SetNodeType(cnFlat);
    // Draw is fixed to cell (1, 1), while nodes are in column 0, so this paints the node cell of a
    // given row into a rectangle of its own. Rec keeps the log, and the checks after a call read
    // the line strokes from it.
    auto Node = [&](int Row) {
        TCellPaintInfo I;
        I.Row = Row;
        I.Graphic = G->GetCellGraphic(0, Row);
        Rec.ClearLog();
        G->DrawCellGraphic(&Rec, TRect(0, 20, 64, 40), I);
        return Rec.Log();
    };
    ASSERT_NE(G->GetCellGraphic(0, 2), nullptr);
    const int X = G->NodeIndent(2) - 12 + 2 + 6;   // the tree line's column
    auto Open = Node(2);
    // The box starts 4 pixels left of the tree line. The prefix ends after the top edge, so its
    // right and bottom are not checked.
    EXPECT_TRUE(Logged(Open, "Rectangle(" + std::to_string(X - 4) + ",25,"));
    EXPECT_EQ(Rec.LogOf("LineTo").size(), 2u) << "the tree line down and the minus";
    G->ContractNode(2);
    Node(2);
    EXPECT_EQ(Rec.LogOf("LineTo").size(), 2u) << "the minus and the plus's stroke; no line into hidden rows";
    G->CellNode()->SetNodeType(cnXP);
    EXPECT_TRUE(Logged(Node(2), "BrushCopy(")) << "the XP glyph on the cell's colour";
}

}  // namespace

}  // namespace rez_grid_cell_graphic_test
