// The layers of a painted cell, from the operation log of a recording
// canvas: which layer lies over which, at which offsets, for which column,
// and when the focus rectangle is drawn.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Forms.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "UxTheme.h"
#include "Windows.h"

namespace rez_grid_cell_paint_test {

namespace {

// Raises inherited members to public access with using-declarations, so a test can set the hover
// cell, the pressed state and the cached editor directly instead of simulating mouse and editor
// input. It adds no behaviour of its own.
class TProbeGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    using TRezUzevirOraz::FEditCached;
    using TRezUzevirOraz::FFixedCellDown;
    using TRezUzevirOraz::FListViewHoverCol;
    using TRezUzevirOraz::FListViewHoverRow;
};

// A table on a shown form with a focusable window, painting into a log.
class CellPaint : public ::testing::Test {
protected:
    // Builds the form, the table and the log for each test. The recording peers must be installed
    // before the form is created, because the factory is what supplies a window with its peer.
    void SetUp() override {
        FOld = SetWindowPeerFactory(
            [](TWinControl* C) -> std::unique_ptr<TWindowPeer> { return std::make_unique<TRecordingWindowPeer>(C); });
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 600, 400);
        G = new TProbeGrid(Form.get());
        G->SetParent(Form.get());
        G->SetBounds(0, 0, 500, 300);
        G->SetColCount(5);
        G->SetRowCount(5);
        auto C = std::make_unique<TRecordingCanvas>(500, 300);
        // The raw pointer is taken before the move, since C is empty afterwards. From then on the
        // table owns the canvas, and Log is valid as long as the table lives.
        Log = C.get();
        G->SetCanvas(std::move(C));
    }
    // The form goes first, while the recording factory is still installed, and takes the table and
    // its canvas with it. Only then is the previous factory put back for other tests.
    void TearDown() override {
        Form.reset();
        SetWindowPeerFactory(FOld);
    }
    // The form is shown before the table asks for the focus, so that its window is already on
    // screen when it does.
    void Focus() {
        Form->Show();
        G->SetFocus();
    }
    // Clears the log first, so positions and counts refer to this one paint and not to what setup
    // or earlier steps drew.
    void Paint() {
        Log->ClearLog();
        G->Perform(WM_PAINT);
    }
    // Index of the first log line at or after From that starts with Prefix.
    size_t Find(const std::string& Prefix, size_t From = 0) const {
        // The rfind call with position 0 tests the start of the line only. If From is npos, left
        // by an earlier failed search, the loop does not run and npos comes back, so chained
        // searches fail together.
        const auto& L = Log->Log();
        for (size_t i = From; i < L.size(); ++i)
            if (L[i].rfind(Prefix, 0) == 0) return i;
        return std::string::npos;
    }
    // Each prefix found after the one before it.
    void ExpectInOrder(const std::vector<std::string>& Prefixes) const {
        // Searching on from the line after the last match means a prefix listed twice needs two
        // separate lines. Other operations may lie in between.
        size_t At = 0;
        for (const std::string& P : Prefixes) {
            const size_t Next = Find(P, At);
            ASSERT_NE(Next, std::string::npos) << "missing after line " << At << ": " << P;
            At = Next + 1;
        }
    }
    // Adds the comparison result, 0 or 1, for each line of the log.
    int Count(const std::string& Prefix) const {
        int N = 0;
        for (const std::string& L : Log->Log()) N += L.rfind(Prefix, 0) == 0;
        return N;
    }

    std::unique_ptr<TForm> Form;
    TProbeGrid* G = nullptr;   // owned by the form
    TRecordingCanvas* Log = nullptr;

private:
    // The factory that was active before SetUp, kept so that TearDown can restore it.
    TWindowPeerFactory FOld;
};

// The closing bracket is part of the text, so a search for "MoveTo(10,2)" does not also match
// "MoveTo(10,20)".
std::string Pt(const char* Op, int X, int Y) { return std::string(Op) + "(" + std::to_string(X) + "," + std::to_string(Y) + ")"; }
std::string Rc(const char* Op, const TRect& R) {
    return std::string(Op) + "(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) +
           "," + std::to_string(R.Bottom) + ")";
}
// Gives the pen part that follows the coordinates in a log line, such as " pen=clWhite,1", to be
// appended to a point or rectangle.
std::string PenOf(TColor C, int W) { return " pen=" + ColorToString(C) + "," + std::to_string(W); }

TEST_F(CellPaint, LayersOfANormalCellLieInOrderAtTheLineOffsets) {
    G->SetCellEx(1, 1, "N");
    // Cell (1, 1) is made the current one so that its layers include the focus rectangle at the
    // end.
    G->SetCol(1);
    G->SetRow(1);
    TRect DrawRect;
    G->OnDrawCell = [&](TObject*, int ACol, int ARow, const TRect& R, TGridDrawState) {
        // Keeps the rectangle the owner receives. For a line width of 1 it is the cell less 1 on
        // all sides; for 3 it is less 3 on the left and top and less 2 * 3 - 1 = 5 on the right
        // and bottom.
        if (ACol == 1 && ARow == 1) DrawRect = R;
        G->Canvas()->TextOut(0, 0, "draw " + std::to_string(ACol) + "," + std::to_string(ARow));
    };
    G->OnCustomCellDraw = [&](TObject*, TCanvas* C, int ACol, int ARow, TGridDrawState, const TRect&, bool Printing) {
        EXPECT_FALSE(Printing);
        C->TextOut(0, 0, "custom " + std::to_string(ACol) + "," + std::to_string(ARow));
    };
    Focus();
    for (int LW : {1, 3}) {
        SCOPED_TRACE(LW);
        G->SetGridLineWidth(LW);
        Paint();
        const TRect R = G->CellRect(1, 1);
        // Half the line width, rounded up: 1 for a width of 1 and 2 for a width of 3. A wide pen
        // is thus centred inside the cell edge instead of on it.
        const int Off = (LW + 1) / 2;
        const std::string Pen = PenOf(G->GridLineColor(), LW);
        // The order checked is background, bottom line, right line, text, OnDrawCell,
        // OnCustomCellDraw and focus rectangle, so the owner can paint over the text but not over
        // the focus.
        ExpectInOrder({Rc("FillRect", R), Pt("MoveTo", R.Left - Off + 1, R.Bottom - Off),
                       Pt("LineTo", R.Left - Off + 1 + R.Width(), R.Bottom - Off) + Pen,
                       Pt("MoveTo", R.Right - Off, R.Bottom - Off), Pt("LineTo", R.Right - Off, R.Top - Off) + Pen,
                       "DrawText(\"N\",", "TextOut(0,0,\"draw 1,1\")", "TextOut(0,0,\"custom 1,1\")",
                       // grown back by the line width less 1, inside the right and bottom line
                       Rc("DrawFocusRect", TRect(R.Left, R.Top, R.Right - 1, R.Bottom - 1))});
        // The owner's rectangle lies inside the grid lines.
        EXPECT_EQ(DrawRect, TRect(R.Left + LW, R.Top + LW, R.Right - 2 * LW + 1, R.Bottom - 2 * LW + 1));
        // The text sits in the cell less the lines, less the offset.
        const size_t Text = Find("DrawText(\"N\",");
        ASSERT_NE(Text, std::string::npos);
        // An empty operation name leaves just the bracketed rectangle, looked up anywhere in the
        // line. For a width of 3 it is 5 in from the left, top and right and 3 from the bottom.
        EXPECT_NE(Log->Log()[Text].find(Rc("", TRect(R.Left + LW + 2, R.Top + LW + 2, R.Right - LW - 2, R.Bottom - LW))),
                  std::string::npos)
            << Log->Log()[Text];
    }
}

TEST_F(CellPaint, AnXPHeaderIsAGradientUnderItsTextWithEdgesOverIt) {
    G->SetCellEx(1, 0, "H");
    G->OnDrawCell = [&](TObject*, int ACol, int ARow, const TRect&, TGridDrawState) {
        G->Canvas()->TextOut(0, 0, "draw " + std::to_string(ACol) + "," + std::to_string(ARow));
    };
    Focus();
    G->SetGridLineWidth(3);   // fixed cells keep lines of 1
    Paint();
    const TRect R = G->CellRect(1, 0);
    const std::string Fixed = PenOf(G->GridFixedLineColor(), 1);
    const std::string Dark = PenOf(DarkenColor(G->FixedColor()), 1);
    // The fixed cell's plain lines come first, then the gradient and the text, and the dark and
    // white edges after that, so neither gradient nor text can cover the edges.
    ExpectInOrder({Rc("FillRect", R), Pt("MoveTo", R.Left, R.Bottom - 1), Pt("LineTo", R.Right, R.Bottom - 1) + Fixed,
                   Pt("MoveTo", R.Right - 1, R.Bottom - 1), Pt("LineTo", R.Right - 1, R.Top - 1) + Fixed,
                   // the look's gradient, white at the top, inside the lines
                   "Rectangle(" + std::to_string(R.Left + 1) + "," + std::to_string(R.Top + 1) + ",", "DrawText(\"H\",",
                   // a darkened bottom line and a white top-left highlight
                   Pt("MoveTo", R.Left - 1, R.Bottom - 1), Pt("LineTo", R.Right, R.Bottom - 1) + Dark,
                   Pt("MoveTo", R.Right + 1, R.Top), Pt("LineTo", R.Left, R.Top) + PenOf(clWhite, 1),
                   Pt("LineTo", R.Left, R.Bottom - 1) + PenOf(clWhite, 1), "TextOut(0,0,\"draw 1,0\")"});
    // The search fixes the left and top alone, as the first strip of the gradient starts there;
    // its white pen is checked next.
    const size_t Gradient = Find("Rectangle(" + std::to_string(R.Left + 1) + "," + std::to_string(R.Top + 1) + ",");
    EXPECT_NE(Log->Log()[Gradient].find("pen=clWhite"), std::string::npos) << Log->Log()[Gradient];
    EXPECT_EQ(Count("DrawFocusRect"), 1);   // only the current cell's
}

TEST_F(CellPaint, AMergedBlockUnderTheFixedColumnIsPaintedOnceClippedAndFocusedWhole) {
    G->SetColCount(10);
    G->SetCellEx(2, 2, "block");
    G->MergeCells(2, 2, 3, 2);
    // The current cell (3, 3) is covered by the block, which spans columns 2 to 4 and rows 2 to 3.
    // The focus rectangle must still enclose the whole block.
    G->SetCol(3);
    G->SetRow(3);
    Focus();
    G->SetLeftCol(3);   // the block's first column is scrolled under the fixed one
    Paint();
    // Several visible cells belong to the block, and each could trigger its painting, so the count
    // catches a block drawn more than once.
    EXPECT_EQ(Count("DrawText(\"block\","), 1);
    const TRect Block = G->CellRect(2, 2);
    // Makes sure the scrolling worked: unless the block reaches under the fixed column, the
    // clipping below would prove nothing.
    ASSERT_LT(Block.Left, G->ColWidths(0));
    const size_t Clip = Find(Rc("IntersectClipRect", TRect(G->ColWidths(0), G->RowHeights(0), G->ClientWidth(),
                                                         G->ClientHeight())));
    ASSERT_NE(Clip, std::string::npos);
    // Each search starts from the previous result, so fill and focus rectangle must both lie
    // between setting the clip and resetting it. A missing step turns the later results into npos
    // as well.
    const size_t Fill = Find(Rc("FillRect", Block), Clip);
    const size_t Focus = Find(Rc("DrawFocusRect", TRect(Block.Left, Block.Top, Block.Right - 1, Block.Bottom - 1)), Fill);
    const size_t Reset = Find("ResetClip()", Focus);
    EXPECT_NE(Fill, std::string::npos);
    EXPECT_NE(Focus, std::string::npos);
    EXPECT_NE(Reset, std::string::npos);
    EXPECT_EQ(Count("DrawFocusRect"), 1);

    // The next paint paints it again, once.
    Paint();
    // What marks the block as already painted must not carry over from one paint to the next, or
    // it would be missing here.
    EXPECT_EQ(Count("DrawText(\"block\","), 1);
}

TEST_F(CellPaint, EveryOwnerEventOfAPaintedCellSeesTheRealColumn) {
    G->SetCellEx(2, 1, "real two");
    // Display column 1 is now real column 2, and the columns shown are real 0, 2, 3 and 4. An
    // event given display columns would report 0 to 3 instead.
    G->HideColumn(1);
    std::map<std::string, std::set<int>> Cols;   // row-1 columns each event saw
    // The colour and alignment events pass the row before the column, the other three the column
    // first. Mixing them up would filter on the wrong index.
    G->OnGetCellColor = [&](TObject*, int ARow, int ACol, TGridDrawState, TBrush*, TFont*) {
        if (ARow == 1) Cols["colour"].insert(ACol);
    };
    G->OnGetAlignment = [&](TObject*, int ARow, int ACol, TAlignment&, TVAlignment&) {
        if (ARow == 1) Cols["alignment"].insert(ACol);
    };
    G->OnGetWordWrap = [&](TObject*, int ACol, int ARow, bool&) {
        if (ARow == 1) Cols["wrap"].insert(ACol);
    };
    G->OnDrawCell = [&](TObject*, int ACol, int ARow, const TRect&, TGridDrawState) {
        if (ARow == 1) Cols["draw"].insert(ACol);
    };
    G->OnCustomCellDraw = [&](TObject*, TCanvas*, int ACol, int ARow, TGridDrawState, const TRect&, bool) {
        if (ARow == 1) Cols["custom"].insert(ACol);
    };
    // The current cell is set by display column, so this selects real column 2, the cell with the
    // text "real two".
    G->SetCol(1);
    G->SetRow(1);
    Focus();
    Paint();
    for (const char* E : {"colour", "alignment", "wrap", "draw", "custom"})
        EXPECT_EQ(Cols[E], (std::set<int>{0, 2, 3, 4})) << E;
    // The focus rectangle is at the displayed column.
    const TRect R = G->CellRect(1, 1);
    EXPECT_EQ(Count(Rc("DrawFocusRect", TRect(R.Left, R.Top, R.Right - 1, R.Bottom - 1))), 1);
    EXPECT_NE(Find("DrawText(\"real two\","), std::string::npos);
}

TEST_F(CellPaint, TheFocusRectangleNeedsTheFocusAndNoRowSelection) {
    // A second table below the first, there to take the focus away in the last case. The form owns
    // it.
    auto* Other = new TRezUzevirOraz(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(0, 320, 100, 50);
    G->SetCol(2);
    G->SetRow(2);
    struct Case {
        const char* Name;
        bool Focused, HideFocusRect, RowSelect;
        int Want;
    };
    // The first case draws the rectangle, and each of the others changes one condition from it, so
    // a failure points to that condition.
    const Case Cases[] = {
        {"focused", true, false, false, 1},
        {"hidden", true, true, false, 0},
        {"row select", true, false, true, 0},
        {"unfocused", false, false, false, 0},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        G->SetHideFocusRect(K.HideFocusRect);
        // The row selection option is set or cleared in each round because all cases share one
        // table; otherwise it would stay on for the case after it.
        TGridOptions O = G->Options();
        if (K.RowSelect) O << goRowSelect;
        else O >> goRowSelect;
        G->SetOptions(O);
        Focus();
        // The focus goes to G first and then moves on, so the last case tests a table that has
        // lost the focus.
        if (!K.Focused) Other->SetFocus();
        Paint();
        EXPECT_EQ(Count("DrawFocusRect"), K.Want);
    }
}

TEST_F(CellPaint, TheCachedEditorFrameTakesTheLineColourOrTheGridColour) {
    G->SetCol(2);
    G->SetRow(2);
    // A background colour different from the line colour, so the pen shows which of the two the
    // frame took.
    G->SetColor(clCream);
    G->FEditCached = true;
    struct Case {
        int LineWidth;
        bool Lines;
        TColor Want;
    };
    // The frame takes the line colour if lines are visible. It falls back to the table's colour
    // when the width is 0 or when both line options are off.
    const Case Cases[] = {{1, true, G->GridLineColor()}, {0, true, clCream}, {1, false, clCream}};
    for (const Case& K : Cases) {
        G->SetGridLineWidth(K.LineWidth);
        TGridOptions O = G->Options();
        if (K.Lines) O << goHorzLine << goVertLine;
        else O >> goHorzLine >> goVertLine;
        G->SetOptions(O);
        Paint();
        const size_t At = Find(Rc("Rectangle", G->CellRect(2, 2)));
        ASSERT_NE(At, std::string::npos);
        // The comma after the colour ends the name, and the pen width is left open because it is
        // not what this test is about.
        EXPECT_NE(Log->Log()[At].find(" pen=" + ColorToString(K.Want) + ","), std::string::npos)
            << K.LineWidth << " " << Log->Log()[At];
        // Drawn after every cell, in the pen colour that then goes back to black.
        EXPECT_EQ(Find("DrawText(", At), std::string::npos);
    }
    // The cell is still current, so a frame that stayed would have to come from something other
    // than the cached editor.
    G->FEditCached = false;
    Paint();
    EXPECT_EQ(Find(Rc("Rectangle", G->CellRect(2, 2))), std::string::npos);
}

TEST_F(CellPaint, FixedLooksOfEachKindAndTheMarkersBesideTheText) {
    G->SetCellEx(0, 2, "R");
    G->SetCellEx(2, 3, "C");
    // H is a column header, A the fixed cell of row 2, S the header of the column sorted later and
    // N an ordinary cell. The rectangles are taken once and used for the looks that follow.
    const TRect H = G->CellRect(1, 0), A = G->CellRect(0, 2), S = G->CellRect(2, 0), N = G->CellRect(2, 3);
    const std::string Top = Pt("MoveTo", H.Left, H.Top);
    const std::string TopWhite = Pt("LineTo", H.Right, H.Top) + PenOf(clWhite, 1);

    // List-view headers: the theme's header item by the mouse, then a white top line.
    G->SetLook(glListView);
    struct State {
        int HoverCol;
        bool Down;
        TColor Face;
    };
    // Three states of the header H: no hover, hover, and hover with the button down. The expected
    // face colour differs for each.
    for (const State& K : {State{-1, false, RGB(0xE2, 0xEB, 0xFE)}, State{1, false, RGB(0xF4, 0xF8, 0xFF)},
                           State{1, true, RGB(0x9C, 0xB4, 0xEE)}}) {
        SCOPED_TRACE(K.HoverCol + 10 * K.Down);
        G->FListViewHoverCol = K.HoverCol;
        G->FListViewHoverRow = 0;
        G->FFixedCellDown = K.Down;
        Paint();
        // The top edge is listed twice, first in the face colour of the theme item and then in
        // white, which proves that the highlight is drawn over the item.
        ExpectInOrder({Rc("FillRect", H), Top, Pt("LineTo", H.Right, H.Top) + PenOf(K.Face, 1), Top, TopWhite});
    }
    G->FFixedCellDown = false;
    // The theme switch is shared outside this table, so it is turned back on right after the paint
    // and before anything is checked.
    PlatformFacts().ThemeActive = false;
    Paint();
    PlatformFacts().ThemeActive = true;
    EXPECT_NE(Find(Rc("Rectangle", TRect(H.Left + 1, H.Top + 1, H.Right - 1, H.Bottom - 1)) + PenOf(clWhite, 1)),
              std::string::npos);

    // Classic: a raised edge and black lines on the right and bottom.
    G->SetLook(glClassic);
    // The classic look draws its edge in two calls on the same rectangle and puts the black lines
    // after them, so the lines end up on top.
    Paint();
    ExpectInOrder({Rc("DrawEdge(", H) + ",$4,$3)", Rc("DrawEdge(", H) + ",$5,$C)",
                   Pt("LineTo", H.Right - 1, H.Bottom - 1) + PenOf(clBlack, 1),
                   Pt("LineTo", H.Left - 1, H.Bottom - 1) + PenOf(clBlack, 1)});

    // XP: the active header of the current row and the sorted column's header.
    G->SetLook(glXP);
    // Row 2 becomes current, which makes A the active fixed cell; sorting by column 2 makes S the
    // sorted header. Different colours keep the two apart in the log.
    G->SetRow(2);
    G->SetActiveCellShow(true);
    G->SortSettings()->SetColumn(2);
    G->SortSettings()->SetHeaderColor(clYellow);
    // The row indicator pushes the text right by its width + 2.
    TBitmap Glyph(8, 8);
    G->SetRowIndicator(&Glyph);
    // An always-visible combo button takes 16 pixels off the text.
    G->ControlLook()->SetDropDownAlwaysVisible(true);
    // Just the cell (2, 3) gets a combo editor, so the button's space is checked there.
    G->OnGetEditorType = [](TObject*, int ACol, int ARow, TEditorType& E) {
        if (ACol == 2 && ARow == 3) E = edComboList;
    };
    Paint();
    EXPECT_NE(Find(Rc("Rectangle", TRect(A.Left + 1, A.Top + 1, A.Right - 1, A.Bottom)) + PenOf(G->ActiveCellColor(), 1)),
              std::string::npos);
    EXPECT_NE(Find(Rc("Rectangle", TRect(S.Left + 1, S.Top + 1, S.Right - 1, S.Bottom)) + PenOf(clYellow, 1)),
              std::string::npos);
    const size_t Text = Find("DrawText(\"R\",");
    ASSERT_NE(Text, std::string::npos);
    // The text starts after 1 pixel of line, 8 + 2 = 10 for the indicator and 2 of text offset,
    // which is A.Left + 13.
    EXPECT_NE(Log->Log()[Text].find("(" + std::to_string(A.Left + 1 + 10 + 2) + ","), std::string::npos)
        << Log->Log()[Text];
    const size_t Combo = Find("DrawText(\"C\",");
    ASSERT_NE(Combo, std::string::npos);
    // From the right edge come off 1 for the line, 16 for the button and 2 for the text offset, so
    // the text ends at N.Right - 19.
    EXPECT_NE(Log->Log()[Combo].find("," + std::to_string(N.Right - 1 - 16 - 2) + ","), std::string::npos)
        << Log->Log()[Combo];

    // Fixed right columns of a flat table are framed in grey.
    G->SetFlat(true);
    // One fixed column on the right of five is column 4, so the frame is looked for there, in an
    // ordinary row.
    G->SetFixedRightCols(1);
    Paint();
    const TRect F = G->CellRect(4, 2);
    // The grey lines run one pixel outside the cell along the top, bottom and right, and they must
    // come after the cell's background fill.
    ExpectInOrder({Rc("FillRect", F), Pt("MoveTo", F.Left - 1, F.Top - 1), Pt("LineTo", F.Right + 1, F.Top - 1) + PenOf(clGray, 1),
                   Pt("MoveTo", F.Left - 1, F.Bottom + 1), Pt("LineTo", F.Right + 1, F.Bottom + 1) + PenOf(clGray, 1),
                   Pt("MoveTo", F.Right + 1, F.Top - 1), Pt("LineTo", F.Right + 1, F.Bottom + 1) + PenOf(clGray, 1)});
}

}  // namespace

}  // namespace rez_grid_cell_paint_test
