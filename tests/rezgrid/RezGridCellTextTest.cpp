// The text layer of a cell and its measurement, the sort indicator, owner
// borders and wallpaper: from the operation log of a recording canvas (font
// independent) and from pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "PictureContainer.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "RichRuns.h"
#include "TableTestUtil.h"
#include "Windows.h"
#include "Zezedozo.h"

namespace rez_grid_cell_text_test {

namespace {

// Opens the two protected fields the tests set by hand and replaces the two virtual answers the
// cell painter asks for, so filter state and formula results are fixed values that need no real
// filter or calculator.
class TTextGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    using TRezUzevirOraz::FMouseSelect;
    using TRezUzevirOraz::FBlinkOn;
    // Answers for every column alike, so switching it on gives any header cell the filter glyph,
    // whichever column is asked for.
    bool Filter = false;
    std::string Calculated = "calc";
    bool GetFilter(int) override { return Filter; }
    std::string CalcCell(int, int) override { return Calculated; }
};

class CellText : public ::testing::Test {
protected:
    // The canvas pointer is taken before the move: the grid owns the canvas afterwards, and Log is
    // only a borrowed view of it that must not outlive G or be used once another canvas is set.
    void SetUp() override {
        G = std::make_unique<TTextGrid>(nullptr);
        G->SetColCount(4);
        G->SetRowCount(5);
        auto C = std::make_unique<TRecordingCanvas>(400, 250);
        Log = C.get();
        G->SetCanvas(std::move(C));
    }
    // Paints the text layer of (ACol, ARow) into Cell; returns the log lines.
    std::vector<std::string> Draw(int ACol, int ARow, TCellPaintInfo I = {}) {
        // The info comes in by value, so a test can keep one TCellPaintInfo and add states to it
        // between calls. Position, brush and font colour are overwritten here; alignment, wrap and
        // state flags stay the caller's.
        I.Col = ACol;
        I.RealCol = ACol;
        I.Row = ARow;
        // Row 0 and column 0 cells become fixed by position, so header tests need not set gdFixed
        // themselves.
        if (ARow < G->FixedRows() || ACol < G->FixedCols()) I.State << gdFixed;
        I.NormalBrush = clWindow;
        I.NormalFontColor = clBlack;
        Log->Brush()->SetColor(I.NormalBrush);   // as the cell painter leaves them
        Log->Font()->SetColor(I.NormalFontColor);
        // Cleared after the colours are set, so the returned lines come from DrawCellText alone
        // and not from this preparation.
        Log->ClearLog();
        G->DrawCellText(Log, Cell, I);
        // DrawCellText writes results such as TextWidth back into the info. The copy lets a test
        // read them, or pass the filled info to a second call.
        Last = I;
        return Log->Log();
    }
    // The one DrawText line of the log that draws (measuring ones aside).
    std::string TextLine() const {
        std::string Found;
        // The flags are read as hex from behind the first "),$", so a drawn text must not contain
        // that sequence. For a line with $860 the test is 0x860 & 0x400 = 0, so it counts as
        // drawing; a measuring call with $C60 would be skipped.
        for (const std::string& L : Log->Log())
            if (L.rfind("DrawText(", 0) == 0 && !(std::stoul(L.substr(L.find("),$") + 3), nullptr, 16) & DT_CALCRECT)) {
                EXPECT_TRUE(Found.empty()) << "second draw: " << L;
                Found = L;
            }
        // Empty when nothing was drawn with DrawText, which makes a following Starts check fail
        // instead of passing unnoticed. A second drawing call is reported as an error, but the
        // later line is the one returned.
        return Found;
    }
    // Builds only the front of a log line, up to the flags. The recorded line goes on with font
    // details that differ by platform, hence the comparison with Starts rather than equality.
    // Longer results are cut at 159 characters.
    static std::string Call(const std::string& Text, const TRect& R, unsigned Flags) {
        char Buf[160];
        std::snprintf(Buf, sizeof Buf, "DrawText(\"%s\",(%d,%d,%d,%d),$%X)", Text.c_str(), R.Left, R.Top, R.Right,
                      R.Bottom, Flags);
        return Buf;
    }
    static bool Starts(const std::string& S, const std::string& P) { return S.rfind(P, 0) == 0; }

    // Plain text is expected in (12,22,108,40): two pixels in from the left, top and right, while
    // the bottom edge stays at 40. The expected rectangles in the tests derive from this.
    const TRect Cell{10, 20, 110, 40};
    std::unique_ptr<TTextGrid> G;
    TRecordingCanvas* Log = nullptr;
    TCellPaintInfo Last;
};

// The flags are the DrawText bits: 0x800 no prefix, 0x40 expand tabs, 0x20 single line, 0x10 word
// break, 0x2000 edit control, 0x8000 end ellipsis, plus 1, 2, 4 and 8 for centre, right, vertical
// centre and bottom. The ellipsis case is thus 0x8000 + 0x800 + 0x40 + 0x20 + 8 + 1 = 0x8869.
TEST_F(CellText, PlainTextFlagsFollowAlignmentWrapAndLines) {
    struct Case {
        const char* Name;
        std::string Text;
        TAlignment HA;
        TVAlignment VA;
        bool Wrap, Multi, Enh;
        std::string Drawn;
        unsigned Flags;
    };
    // Single line gives way to the edit control bit as soon as the text may take several lines, by
    // wrapping or by multiline cells. The last row has the ellipsis switched on and still expects
    // 0x2850: multiline cells win over it.
    const std::vector<Case> Cases = {
        {"single left", "abc", taLeftJustify, vtaTop, false, false, false, "abc", 0x860},
        {"single right centre", "abc", taRightJustify, vtaCenter, false, false, false, "abc", 0x866},
        {"break kept on one line", "a\rb", taLeftJustify, vtaTop, false, false, false, "a\rb", 0x860},
        {"trailing break dropped", "a\r\n", taLeftJustify, vtaTop, false, false, false, "a", 0x860},
        {"lines below each other", "a\rb", taLeftJustify, vtaTop, false, true, false, "a\rb", 0x2840},
        {"ellipsis", "abc", taCenter, vtaBottom, false, false, true, "abc", 0x8869},
        {"wrapped", "abc", taLeftJustify, vtaTop, true, false, false, "abc", 0x2850},
        {"wrapped ellipsis", "abc", taLeftJustify, vtaTop, true, false, true, "abc", 0xA850},
        {"wrapped multiline", "abc", taLeftJustify, vtaTop, true, true, true, "abc", 0x2850},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        G->SetCellEx(1, 1, c.Text);
        // Both settings belong to the grid and survive from one case to the next, so each case
        // sets them explicitly, also when false.
        G->SetMultilinecells(c.Multi);
        G->SetEnhTextSize(c.Enh);
        TCellPaintInfo I;
        I.HAlign = c.HA;
        I.VAlign = c.VA;
        I.WordWrap = c.Wrap;
        Draw(1, 1, I);
        EXPECT_TRUE(Starts(TextLine(), Call(c.Drawn, TRect(12, 22, 108, 40), c.Flags))) << TextLine() << " want " << Call(c.Drawn, TRect(12, 22, 108, 40), c.Flags);
    }
}

TEST_F(CellText, ANumberIsFormattedAndRightAlignedTwoPixelsInside) {
    G->SetCellEx(1, 1, "1234.5");
    // The handler both declares the cell a float and supplies the printf format, so the stored
    // "1234.5" is drawn as "1234.50" while the cell keeps its text. The flags add up to 0x862, the
    // same as for right-aligned text.
    G->OnGetFloatFormat = [](TObject*, int, int, bool& IsFloat, std::string& F) {
        IsFloat = true;
        F = "%.2f";
    };
    TCellPaintInfo I;
    I.HAlign = taRightJustify;
    I.WordWrap = false;
    Draw(1, 1, I);
    EXPECT_TRUE(Starts(TextLine(), Call("1234.50", TRect(12, 22, 108, 40), 0x20 | 0x840 | DT_RIGHT))) << TextLine() << " want " << Call("1234.50", TRect(12, 22, 108, 40), 0x20 | 0x840 | DT_RIGHT);
}

TEST_F(CellText, HeaderRoomForTheSortIndicatorAndTheFilterGlyph) {
    G->SetCellEx(1, 0, "Head");
    // Showing the indicator and naming the column are both needed: the 14 pixels are taken only in
    // the header of column 1, so the text ends at 94 instead of 108.
    G->SortSettings()->SetShow(true);
    G->SortSettings()->SetColumn(1);
    TCellPaintInfo I;
    I.WordWrap = false;
    Draw(1, 0, I);
    EXPECT_TRUE(Starts(TextLine(), Call("Head", TRect(12, 22, 108 - 14, 40), 0x860))) << TextLine() << " want " << Call("Head", TRect(12, 22, 108 - 14, 40), 0x860);
    // Right-aligned text gives the room on the left instead.
    I.HAlign = taRightJustify;
    Draw(1, 0, I);
    EXPECT_TRUE(Starts(TextLine(), Call("Head", TRect(12 + 14, 22, 108, 40), 0x862))) << TextLine() << " want " << Call("Head", TRect(12 + 14, 22, 108, 40), 0x862);
    // Centred text moves 10 pixels right for the indicator, and takes the room on the left too.
    I.HAlign = taCenter;
    Draw(1, 0, I);
    EXPECT_TRUE(Starts(TextLine(), Call("Head", TRect(12 + 10 + 14, 22, 108, 40), 0x861))) << TextLine();
    // Centred in a column that is not sorted: neither.
    G->SetCellEx(2, 0, "Head");
    Draw(2, 0, I);
    EXPECT_TRUE(Starts(TextLine(), Call("Head", TRect(12, 22, 108, 40), 0x861))) << TextLine();

    // The indicator is switched off first so that the filter's own 16 pixels show alone: the text
    // now ends at 108 - 16 = 92, and the glyph starts at 110 - 16 = 94.
    G->SortSettings()->SetShow(false);
    G->Filter = true;
    I.HAlign = taLeftJustify;
    Draw(1, 0, I);
    EXPECT_TRUE(Starts(TextLine(), Call("Head", TRect(12, 22, 108 - 16, 40), 0x860))) << TextLine() << " want " << Call("Head", TRect(12, 22, 108 - 16, 40), 0x860);
    // The filter glyph fills the rightmost 16 pixels on the fixed colour.
    const auto Glyph = Log->LogOf("BrushCopy");
    ASSERT_EQ(Glyph.size(), 1u);
    EXPECT_TRUE(Starts(Glyph[0], "BrushCopy((94,20,110,40),TBitmap 16x16")) << Glyph[0];
    // With the filter gone and the sort still hidden the full width must come back, which shows
    // that the room is worked out anew on every paint.
    G->Filter = false;
    Draw(1, 0, I);
    EXPECT_TRUE(Starts(TextLine(), Call("Head", TRect(12, 22, 108, 40), 0x860))) << TextLine() << " want " << Call("Head", TRect(12, 22, 108, 40), 0x860);
}

TEST_F(CellText, SelectedTextTakesTheSelectionColoursUnlessFocused) {
    G->SetCellEx(1, 1, "x");
    G->SetSelectionTextColor(clRed);
    G->SetSelectionColor(clNavy);
    // Without this option a focused cell keeps its normal colours even when it is selected. It is
    // removed first so the test does not depend on the default.
    G->SetOptions(G->Options() >> goDrawFocusSelected);
    TCellPaintInfo I;
    I.State << gdSelected;
    Draw(1, 1, I);
    EXPECT_NE(TextLine().find(",clRed,"), std::string::npos) << TextLine();
    // Adds to gdSelected, which is still in the info because Draw worked on a copy. Selected plus
    // focused is the one combination the option decides.
    I.State << gdFocused;
    Draw(1, 1, I);
    EXPECT_EQ(TextLine().find(",clRed,"), std::string::npos) << TextLine();
    G->SetOptions(G->Options() << goDrawFocusSelected);
    Draw(1, 1, I);
    EXPECT_NE(TextLine().find(",clRed,"), std::string::npos) << TextLine();
}

TEST_F(CellText, DisjunctSelectionAsksTheOwnersColoursAgain) {
    G->SetCellEx(1, 1, "x");
    // With disjunct selection a row counts as selected by its own mark, so a cell painted with
    // gdSelected in an unmarked row must go back to its unselected look.
    G->SetRow(3);   // row 1 is not marked
    G->MouseActions()->SetDisjunctRowSelect(true);
    int Asked = 0;
    // Draw bypasses the full cell painter, which would otherwise ask for colours too, so every
    // count here comes from the text layer restoring the owner's colours.
    G->OnGetCellColor = [&](TObject*, int, int, TGridDrawState, TBrush*, TFont* F) {
        ++Asked;
        F->SetColor(clGreen);
    };
    TCellPaintInfo I;
    I.State << gdSelected;
    Draw(1, 1, I);
    EXPECT_EQ(Asked, 1);
    EXPECT_NE(TextLine().find(",clGreen,"), std::string::npos) << TextLine();
    G->FMouseSelect = true;   // no restore while the mouse selects
    Draw(1, 1, I);
    EXPECT_EQ(Asked, 1);
}

TEST_F(CellText, URLFormulaPasswordAndWideText) {
    G->SetURLShow(true);
    G->SetURLColor(clPurple);
    G->SetCellEx(1, 1, "http://example.com");
    TCellPaintInfo I;
    I.WordWrap = false;
    Draw(1, 1, I);
    EXPECT_TRUE(Starts(TextLine(), Call("example.com", TRect(12, 22, 108, 40), 0x860))) << TextLine() << " want " << Call("example.com", TRect(12, 22, 108, 40), 0x860);
    EXPECT_NE(TextLine().find("fsUnderline"), std::string::npos) << TextLine();
    EXPECT_NE(TextLine().find("clPurple"), std::string::npos) << TextLine();
    G->SetURLFull(true);
    Draw(1, 1, I);
    EXPECT_TRUE(Starts(TextLine(), Call("http://example.com", TRect(12, 22, 108, 40), 0x860))) << TextLine() << " want " << Call("http://example.com", TRect(12, 22, 108, 40), 0x860);
    // The font returns to normal after the link.
    Log->ClearLog();
    // Writes straight to the canvas with whatever font the cell painter left behind, so an
    // underline in this line would mean that the link font leaked into the next cell.
    Log->TextOut(0, 0, "after");
    EXPECT_EQ(Log->Log()[0].find("fsUnderline"), std::string::npos);

    // The leading "=" makes the painter ask CalcCell, overridden above, and draw its answer in
    // place of the formula.
    G->SetCellEx(1, 1, "=A1+1");
    G->Calculated = "42";
    Draw(1, 1, I);
    EXPECT_TRUE(Starts(TextLine(), Call("42", TRect(12, 22, 108, 40), 0x860))) << TextLine() << " want " << Call("42", TRect(12, 22, 108, 40), 0x860);

    G->SetCellEx(1, 1, "secret");
    // One star is drawn per character, six for "secret". The handler answers for every cell, so it
    // has to be removed before the wide text below, which would be masked as well.
    G->OnIsPasswordCell = [](TObject*, int, int, bool& P) { P = true; };
    Draw(1, 1, I);
    EXPECT_TRUE(Starts(TextLine(), Call("******", TRect(12, 22, 108, 40), 0x860))) << TextLine() << " want " << Call("******", TRect(12, 22, 108, 40), 0x860);
    G->OnIsPasswordCell = nullptr;

    // Wide text is stored encoded and reaches the canvas as UTF-8: U+65E5 becomes the bytes E6 97
    // A5. Its flags are built separately: the ellipsis bit is there without EnhTextSize, the tab
    // bit is missing, and wrapping swaps 0x20 for 0x10.
    G->SetCellEx(1, 1, EncodeWideStr(u"\u65e5x"));
    Draw(1, 1, I);
    EXPECT_TRUE(Starts(TextLine(), Call("\xe6\x97\xa5x", TRect(12, 22, 108, 40), 0x8820))) << TextLine() << " want " << Call("\xe6\x97\xa5x", TRect(12, 22, 108, 40), 0x8820);
    I.WordWrap = true;
    Draw(1, 1, I);
    EXPECT_TRUE(Starts(TextLine(), Call("\xe6\x97\xa5x", TRect(12, 22, 108, 40), 0x8810))) << TextLine() << " want " << Call("\xe6\x97\xa5x", TRect(12, 22, 108, 40), 0x8810);
}

TEST_F(CellText, AnErrorMarkPastTheTextIsCutAtItsEnd) {
    G->SetCellEx(1, 1, "abc");
    // The mark asks for far more than the three characters of "abc", so the painter has to limit
    // it to the text length before it takes substrings.
    G->AddMarker(1, 1, 1, 50);
    TCellPaintInfo I;
    I.WordWrap = false;
    Draw(1, 1, I);   // must not read past the text
    EXPECT_FALSE(TextLine().empty());
}

TEST_F(CellText, MarkupGoesToTheRendererWithTheCellsArguments) {
    std::vector<THTMLDrawArgs> Calls;
    // The hook takes the place of the built-in renderer for the whole process. The arguments are
    // copied before TextWidth is changed, so the checks below see what the painter passed in.
    SetHTMLDrawExHook([&](THTMLDrawArgs& A) {
        Calls.push_back(A);
        A.TextWidth = 30;
        return false;
    });
    G->SetCellEx(1, 1, "<B>bold</B>");
    G->SetURLColor(clMaroon);
    G->SetEnhTextSize(true);
    Draw(1, 1);
    // Removed before the first ASSERT: a failing ASSERT leaves the function at once, and a hook
    // still installed would refer to the destroyed Calls vector in later tests.
    SetHTMLDrawExHook(nullptr);
    ASSERT_EQ(Calls.size(), 1u);
    const THTMLDrawArgs& A = Calls[0];
    EXPECT_EQ(A.Canvas, Log);
    EXPECT_EQ(A.Text, "<B>bold</B>");
    // Markup starts one pixel in from the cell's left edge where plain text starts two, hence 11
    // rather than 12. The hit point is simply the top left corner of these bounds, as nothing is
    // being hit-tested.
    EXPECT_EQ(A.Bounds, TRect(11, 22, 108, 40));
    EXPECT_EQ(A.HitX, 11);
    EXPECT_EQ(A.HitY, 22);
    EXPECT_EQ(A.FocusAnchorIndex, -1);
    EXPECT_EQ(A.HoverAnchorIndex, 0);
    EXPECT_EQ(A.ShadowOffset, 1);
    EXPECT_FALSE(A.HitTestOnly || A.MeasureOnly || A.Printing || A.Selected || A.UnderlineOnHoverOnly ||
                 A.ControlDown);
    EXPECT_FALSE(A.WordWrap);   // EnhTextSize
    EXPECT_EQ(A.AnchorColor, clMaroon);
    EXPECT_EQ(A.HoverBackColor, clNone);
    EXPECT_EQ(A.HoverTextColor, clNone);
    EXPECT_EQ(A.ShadowColor, TColor(0x808080));
    EXPECT_EQ(A.PrintScale, 0);
    // The renderer's 30 plus 2 pixels; the painter reports the width back through the info for its
    // caller.
    EXPECT_EQ(Last.TextWidth, 32);
    // The built-in renderer draws the plain text.
    Draw(1, 1);
    EXPECT_TRUE(Starts(TextLine(), "DrawText(\"bold\"")) << TextLine();
}

TEST_F(CellText, TheBlinkPhaseReachesTheMarkupRenderer) {
    std::vector<bool> Phases;
    // Returning false leaves the sizes untouched; only the phase passed in matters here. The field
    // is set directly between the paints, so no timer has to run.
    SetHTMLDrawExHook([&](THTMLDrawArgs& A) {
        Phases.push_back(A.BlinkOn);
        return false;
    });
    G->SetCellEx(1, 1, "<BLINK>now</BLINK>");
    Draw(1, 1);   // a grid whose timer never ticked shows blinking text
    G->FBlinkOn = false;
    Draw(1, 1);
    G->FBlinkOn = true;
    Draw(1, 1);
    SetHTMLDrawExHook(nullptr);
    EXPECT_EQ(Phases, (std::vector<bool>{true, false, true}));
}

// Under right-to-left layout every kind's text call gets the rectangle
// mirrored about the client width on a mirrored canvas, and only it.
TEST_F(CellText, RightToLeftMirrorsTheRectangleOfEachTextCall) {
    // A known client width is needed since each rectangle is mirrored about it: x becomes W - x,
    // so 12 to 108 turns into W - 108 to W - 12.
    G->SetBounds(0, 0, 400, 250);
    G->SetBiDiMode(bdRightToLeft);
    const int W = G->ClientWidth();
    std::vector<std::pair<TRect, unsigned>> Markup;
    // The canvas layout is noted at the moment of the call, because the painter turns it back
    // before Draw returns.
    SetHTMLDrawExHook([&](THTMLDrawArgs& A) {
        Markup.emplace_back(A.Bounds, A.Canvas->Layout());
        EXPECT_EQ(A.HitX, A.Bounds.Left);
        return false;
    });
    struct Case {
        const char* Name;
        std::string Text;
        bool Footer;
        std::string Drawn;   // the log line of the text call, as far as it goes
    };
    // 0x20000 is the right-to-left reading bit, added for plain text only; wide text keeps 0x8820.
    // The markup case has no expected line because the hook takes the call before it can be
    // logged.
    const std::vector<Case> Cases = {
        {"plain", "abc", false, Call("abc", TRect(W - 108, 22, W - 12, 40), 0x20860)},
        {"wide", EncodeWideStr(u"ab"), false, Call("ab", TRect(W - 108, 22, W - 12, 40), 0x8820)},
        {"rich", "{\\rtf1 rich}", false, "TextOut(" + std::to_string(W - 108) + ",22,\"rich\")"},
        {"markup", "<B>m</B>", false, ""},
        // The footer panel hands its cells over mirrored already.
        {"footer", "abc", true, Call("abc", TRect(W - 110, 22, W - 10, 40), 0x20860)},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        G->SetCellEx(1, 1, c.Text);
        G->SetFooterPainting(c.Footer);
        Markup.clear();
        TCellPaintInfo I;
        I.WordWrap = false;
        Draw(1, 1, I);
        // The first Draw only fills Last with a usable info. The footer call is then repeated with
        // left and right exchanged, as W - 10 and W - 110, and must come out in ascending order,
        // not mirrored a second time.
        if (c.Footer) {
            Log->ClearLog();
            G->DrawCellText(Log, TRect(W - 10, 20, W - 110, 40), Last);
        }
        const std::vector<std::string> Lines = Log->Log();
        // The text call sits between the canvas turning right-to-left and back.
        std::size_t On = Lines.size(), Off = Lines.size(), At = Lines.size();
        for (std::size_t i = 0; i < Lines.size(); ++i) {
            if (Lines[i] == "SetLayout($1)" && On == Lines.size()) On = i;
            if (Lines[i] == "SetLayout($0)") Off = i;
            if (!c.Drawn.empty() && Starts(Lines[i], c.Drawn)) At = i;
        }
        ASSERT_LT(On, Off);
        EXPECT_EQ(std::count(Lines.begin(), Lines.end(), "SetLayout($1)"), 1);
        if (c.Drawn.empty()) {
            ASSERT_EQ(Markup.size(), 1u);
            // Mirrors the markup bounds 11 to 108, so the right edge is W - 11, one pixel further
            // out than for plain text.
            EXPECT_EQ(Markup[0].first, TRect(W - 108, 22, W - 11, 40));
            EXPECT_EQ(Markup[0].second, unsigned(LAYOUT_RTL));
        } else {
            EXPECT_TRUE(On < At && At < Off) << c.Drawn;
        }
        EXPECT_EQ(Log->Layout(), 0u);
        // The grid does not count as turned even in this mode; the turning is confined to the text
        // call, so other drawing on the same canvas keeps its coordinates.
        EXPECT_FALSE(G->GridRightToLeft());
    }
    // The hook and the footer flag are both undone here, since the paints below expect the
    // ordinary cell path.
    SetHTMLDrawExHook(nullptr);
    G->SetFooterPainting(false);

    // Left to right nothing turns.
    G->SetBiDiMode(bdLeftToRight);
    G->SetCellEx(1, 1, "abc");
    TCellPaintInfo I;
    I.WordWrap = false;
    for (const std::string& L : Draw(1, 1, I)) EXPECT_FALSE(Starts(L, "SetLayout")) << L;
    // Reading from the right alone keeps the layout but reads the text from the right.
    G->SetBiDiMode(bdRightToLeftReadingOnly);
    Draw(1, 1, I);
    EXPECT_TRUE(Starts(TextLine(), Call("abc", TRect(12, 22, 108, 40), 0x20860))) << TextLine();
}

// A left-aligned text read from the right sits where a right-aligned one
// does left to right: same cell, other edge.
TEST_F(CellText, RightToLeftTextLooksLikeRightAlignedText) {
    G->SetBounds(0, 0, 400, 250);
    G->SetCellEx(1, 1, "Left 12");
    // Each paint gets a fresh white bitmap canvas, so nothing from the previous picture remains.
    // DrawCellText is called directly because Draw would paint to the recording canvas.
    const auto Paint = [&](TBiDiMode Mode, TAlignment HA) {
        auto C = std::make_unique<TBitmapCanvas>(G->ClientWidth(), 250, clWhite);
        TBitmapCanvas* Raw = C.get();
        G->SetCanvas(std::move(C));
        G->SetBiDiMode(Mode);
        TCellPaintInfo I;
        I.Col = I.RealCol = I.Row = 1;
        I.HAlign = HA;
        Raw->Font()->SetColor(clBlack);
        G->DrawCellText(Raw, Cell, I);
        std::vector<TColor> Px;
        for (int y = 0; y < 250; ++y)
            for (int x = 0; x < G->ClientWidth(); ++x) Px.push_back(Raw->Pixels(x, y));
        // Two empty pictures would compare as equal; at least eleven coloured pixels prove that
        // text was drawn.
        EXPECT_GT(std::count_if(Px.begin(), Px.end(), [](TColor P) { return P != clWhite; }), 10);
        return Px;
    };
    const auto Differing = [](const std::vector<TColor>& A, const std::vector<TColor>& B) {
        int N = 0;
        // Each differing pixel adds one. The loop runs over the length of A, so both pictures must
        // have the same size.
        for (std::size_t i = 0; i < A.size(); ++i) N += A[i] != B[i];
        return N;
    };
    const std::vector<TColor> Mirrored = Paint(bdRightToLeft, taLeftJustify);
    EXPECT_EQ(Differing(Mirrored, Paint(bdLeftToRight, taRightJustify)), 0);
    // The counter-check: the two alignments do differ visibly, so the zero above is not the result
    // of text that ignores its alignment.
    EXPECT_GT(Differing(Mirrored, Paint(bdLeftToRight, taLeftJustify)), 10);
}

// ---- Measuring -------------------------------------------------------------------------------

TEST_F(CellText, MarkupPicturesComeFromTheTablesPictureContainer) {
    TPictureContainer Container(nullptr);
    TPictureItem* Item = Container.Items()->Add();
    // The name differs in case from the SRC in the cell, so the lookup has to ignore case.
    Item->SetName("Green");
    TBitmap Picture(12, 9);
    Item->Picture()->LoadFromBytes(Picture.SaveToBytes());
    G->SetCellEx(1, 1, "<B>a</B><IMG SRC=\"green\">");
    // Without a container the picture is not found and takes no width, which makes this the base
    // for both pictures: 12 more for the first, 7 for the second.
    const TSize Without = G->GetCellTextSize(1, 1, false);
    G->SetPictureContainer(&Container);
    EXPECT_EQ(G->GetCellTextSize(1, 1, false).cx, Without.cx + 12);
    // The container is a local that is destroyed before the fixture's grid, so the grid must let
    // go of it here.
    G->SetPictureContainer(nullptr);

    // A picture named by URL is loaded once into the table's own cache.
    const std::string File = (std::filesystem::temp_directory_path() /
                              ("cell_picture_" + std::to_string(::getpid()) + ".bmp")).string();
    TBitmap Other(7, 5);
    const std::vector<std::uint8_t> Bytes = Other.SaveToBytes();
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the grid reads it.
    std::ofstream(File, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    G->SetCellEx(1, 1, "<B>a</B><IMG SRC=\"file://" + File + "\">");
    EXPECT_EQ(G->GetCellTextSize(1, 1, false).cx, Without.cx + 7);
    std::filesystem::remove(File);
    EXPECT_EQ(G->GetCellTextSize(1, 1, false).cx, Without.cx + 7);   // from the cache, not the file
}

TEST_F(CellText, TextSizeIncludesTheMargins) {
    TCanvas* C = G->Canvas();
    const int W = C->TextWidth("abc"), H = C->TextHeight("gh");
    G->SetCellEx(1, 1, "abc");
    // Two pixels of margin on each side, four in each direction, around the bare text size.
    EXPECT_EQ(G->GetCellTextSize(1, 1, false), TSize(W + 4, H + 4));
    G->SetCellEx(1, 1, "abc\rabcdef");
    EXPECT_EQ(G->GetCellTextSize(1, 1, false), TSize(W + 4, H + 4));   // only the first line counts
    G->SetMultilinecells(true);
    // With multiline cells the widest line gives the width and every line adds its height: two
    // lines give 2 * H + 4.
    EXPECT_EQ(G->GetCellTextSize(1, 1, false), TSize(C->TextWidth("abcdef") + 4, 2 * H + 4));
    G->SetMultilinecells(false);

    // Wrapped in the cell less 2 + XYOffset on each side.
    G->SetColWidths(1, 40);
    G->SetCellEx(1, 1, "aaaa bbbb cccc");
    const TSize Wrapped = G->GetCellTextSize(1, 1, true);
    // The width is 40 less 4 on each side, 32 pixels. 0x2C10 holds the measuring bit 0x400 along
    // with word break, so the canvas draws nothing and adjusts R to the wrapped text, which the
    // grid's result must match.
    TRect R(4, 4, 36, 4);
    C->DrawText("aaaa bbbb cccc", R, 0x2C10);
    EXPECT_EQ(Wrapped, TSize(R.Right - R.Left + 4, R.Bottom - R.Top + 4));
    // A single line would measure only H + 4, so this shows that the narrow column really caused a
    // break.
    EXPECT_GT(Wrapped.cy, 2 * H);

    G->SetCellEx(1, 1, "<B>ab</B>");
    SetHTMLDrawExHook([](THTMLDrawArgs& A) {
        EXPECT_TRUE(A.MeasureOnly);
        A.TextWidth = 20;
        A.TextHeight = 10;
        return false;
    });
    // Markup gets 2 pixels on top of the usual margins of 4: 20 becomes 26 and 10 becomes 16.
    EXPECT_EQ(G->GetCellTextSize(1, 1, false), TSize(20 + 2 + 4, 10 + 2 + 4));
    SetHTMLDrawExHook(nullptr);

    G->SetCellEx(1, 1, "{\\rtf1 ab}");
    // Only the visible "ab" is measured; control words take no room.
    EXPECT_EQ(G->GetCellTextSize(1, 1, false), TSize(C->TextWidth("ab") + 4, H + 4));
}

TEST_F(CellText, RotatedTextSizeIsTheTurnedBoxPlusTwelve) {
    G->SetCellEx(1, 1, "abcd");
    const TSize Flat = G->GetCellTextSize(1, 1, false);
    G->AddRotated(1, 1, 90, "abcd");
    // At 90 degrees width and height change places, and 12 is added to each. Flat already holds
    // the margins, so a flat 30 by 20 would give 32 by 42.
    EXPECT_EQ(G->GetCellTextSize(1, 1, false), TSize(Flat.cy + 12, Flat.cx + 12));
}

// ---- Borders ---------------------------------------------------------------------------------

TEST_F(CellText, OwnerBordersLieAtTheirInsets) {
    struct Case {
        TCellBorders B;
        int LineWidth;
        bool Lines;
        std::vector<std::string> Want;   // MoveTo and LineTo of each border, in order
    };
    // The painter passes the cell (11,21)-(109,39) grown by one pixel.
    const std::vector<Case> Cases = {
        {TCellBorders{cbTop}, 1, true, {"MoveTo(11,20)", "LineTo(109,20)"}},   // one above the cell
        {TCellBorders{cbTop}, 0, false, {"MoveTo(10,21)", "LineTo(110,21)"}},
        {TCellBorders{cbTop}, 2, true, {"MoveTo(11,19)", "LineTo(109,19)"}},
        {TCellBorders{cbLeft, cbRight}, 1, true, {"MoveTo(11,21)", "LineTo(11,39)", "MoveTo(108,21)", "LineTo(108,39)"}},
        {TCellBorders{cbLeft, cbRight}, 1, false, {"MoveTo(10,20)", "LineTo(10,40)", "MoveTo(109,20)", "LineTo(109,40)"}},
        {TCellBorders{cbBottom}, 1, true, {"MoveTo(9,38)", "LineTo(109,38)"}},
        {TCellBorders{cbBottom}, 0, false, {"MoveTo(9,39)", "LineTo(110,39)"}},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Want[0]);
        G->SetGridLineWidth(c.LineWidth);
        TGridOptions O = G->Options();
        // Both line options are set or cleared in each case, since the grid keeps them from the
        // case before.
        if (c.Lines) O << goVertLine << goHorzLine;
        else O >> goVertLine >> goHorzLine;
        G->SetOptions(O);
        G->OnGetCellBorder = [&](TObject*, int, int, TPen* P, TCellBorders& B) {
            B = c.B;
            P->SetColor(clRed);
        };
        Log->Pen()->SetColor(clBlue);
        Log->ClearLog();
        G->DrawCellBorders(Log, 1, 1, Cell);
        std::vector<std::string> Got;
        for (const std::string& L : Log->Log()) {
            // Cuts the pen details off so that only the coordinates are compared; the colour is
            // checked separately on the LineTo lines, where the stroke is made.
            Got.push_back(L.substr(0, L.find(')') + 1));
            if (Starts(L, "LineTo")) {
                EXPECT_NE(L.find("clRed"), std::string::npos) << L;
            }
        }
        EXPECT_EQ(Got, c.Want);
        EXPECT_EQ(Log->Pen()->Color(), clBlue);   // the pen is put back
    }
    // Each side may take its own pen.
    G->OnGetCellBorder = [](TObject*, int, int, TPen*, TCellBorders& B) { B = TCellBorders{cbLeft, cbTop}; };
    // The side pens start out equal and are changed independently: the left one turns lime but
    // keeps width 1, the top one gets width 3. The left border is drawn first, so it is Lines[0].
    G->OnGetCellBorderProp = [](TObject*, int, int, TPen* L, TPen* T, TPen*, TPen*) {
        L->SetColor(clLime);
        T->SetWidth(3);
    };
    Log->ClearLog();
    G->DrawCellBorders(Log, 1, 1, Cell);
    const std::vector<std::string> Lines = Log->LogOf("LineTo");
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_NE(Lines[0].find("clLime,1"), std::string::npos) << Lines[0];
    EXPECT_NE(Lines[1].find(",3,"), std::string::npos) << Lines[1];
}

// ---- Sort indicator --------------------------------------------------------------------------

TEST_F(CellText, SortIndexShowsThePositionAndFollowsTheDirection) {
    TSortSettings* S = G->SortSettings();
    S->SetIndexShow(true);
    // The order of the calls gives the position shown in the header, and the flag the direction,
    // true for ascending. Column 3 is therefore number 3 and descending.
    G->SortIndexes()->AddIndex(1, true);
    G->SortIndexes()->AddIndex(2, true);
    G->SortIndexes()->AddIndex(3, false);
    Log->ClearLog();
    G->DrawSortIndicator(Log, 3, 50, 50);
    const auto T = Log->LogOf("TextOut");
    ASSERT_EQ(T.size(), 1u);
    EXPECT_TRUE(Starts(T[0], "TextOut(48,46,\"3\")")) << T[0];   // descending: the number sits higher
    // The triangle is 14 wide around x = 50, from 43 to 57, with its tip at the bottom.
    EXPECT_TRUE(Starts(Log->LogOf("Polygon")[0], "Polygon((43,45),(57,45),(50,58))")) << Log->LogOf("Polygon")[0];
    Log->ClearLog();
    // Column 0 is not in the index list, so nothing is drawn for it.
    G->DrawSortIndicator(Log, 0, 50, 50);
    EXPECT_TRUE(Log->Log().empty());

    // Index glyphs: a descending entry shows the down glyph.
    TBitmap Up, Down;
    // The two glyphs differ only in height, 14 and 13, so that the size in the log tells which one
    // was used. Both are expected at 43,43, seven pixels from the given centre.
    Up.SetSize(14, 14);
    Down.SetSize(14, 13);
    S->SetIndexUpGlyph(&Up);
    S->SetIndexDownGlyph(&Down);
    for (const auto& [ColNo, Height] : {std::pair{3, 13}, std::pair{1, 14}}) {
        Log->ClearLog();
        G->DrawSortIndicator(Log, ColNo, 50, 50);
        bool Seen = false;
        for (const std::string& L : Log->Log())
            if (L.find("x" + std::to_string(Height)) != std::string::npos && L.find("43,43") != std::string::npos)
                Seen = true;
        EXPECT_TRUE(Seen) << ColNo << ": " << (Log->Log().empty() ? "" : Log->Log()[0]);
    }
}

TEST_F(CellText, TheTriangleServesBothDirectionsWithOneGlyph) {
    TSortSettings* S = G->SortSettings();
    TBitmap Up;
    Up.SetSize(8, 8);
    // One glyph alone is not enough to draw with: both directions fall back to the line triangle,
    // also the ascending one whose glyph is present.
    S->SetUpGlyph(&Up);   // the down glyph is missing
    // The corners lie four pixels around the centre at 50,50, with the tip at y = 54 for
    // descending and 46 for ascending. The exact line count below also proves that no glyph was
    // drawn.
    const std::vector<std::pair<TSortDirection, std::vector<std::string>>> Cases = {
        {sdDescending,
         {"MoveTo(54,46)", "LineTo(50,54) pen=clWhite", "LineTo(46,46) pen=clGray", "LineTo(54,46) pen=clGray"}},
        {sdAscending,
         {"MoveTo(46,54)", "LineTo(54,54) pen=clWhite", "LineTo(50,46) pen=clWhite", "LineTo(46,54) pen=clGray"}},
    };
    for (const auto& [Dir, Want] : Cases) {
        S->SetDirection(Dir);
        Log->ClearLog();
        G->DrawSortIndicator(Log, 1, 50, 50);
        ASSERT_EQ(Log->Log().size(), Want.size());
        for (size_t i = 0; i < Want.size(); ++i) EXPECT_TRUE(Starts(Log->Log()[i], Want[i])) << Log->Log()[i] << " want " << Want[i];
        EXPECT_EQ(Log->Pen()->Color(), clBlack);
    }
}

TEST_F(CellText, OnlyTheFirstColumnOfASortWithoutIndexShowGetsTheIndicator) {
    G->SetCellEx(2, 0, "B");
    G->SetCellEx(3, 0, "C");
    TSortSettings* S = G->SortSettings();
    S->SetShow(true);
    S->SetColumn(2);
    G->SortIndexes()->AddIndex(2, true);
    G->SortIndexes()->AddIndex(3, true);
    TCellPaintInfo I;
    I.WordWrap = false;
    Draw(2, 0, I);
    // A triangle begins with a single MoveTo and cell text uses none, so the number of MoveTo
    // lines is the number of triangles.
    EXPECT_EQ(Log->LogOf("MoveTo").size(), 1u);
    Draw(3, 0, I);
    EXPECT_TRUE(Log->LogOf("MoveTo").empty());
    S->SetIndexShow(true);
    Draw(3, 0, I);
    // Cell text goes through DrawText, so the one TextOut is the index number. Column 3 was added
    // second and shows "2".
    ASSERT_EQ(Log->LogOf("TextOut").size(), 1u);
    EXPECT_NE(Log->LogOf("TextOut")[0].find("\"2\""), std::string::npos);
}

// ---- Rich text -------------------------------------------------------------------------------

TEST(RichRuns, FormatsGroupsAndColours) {
    const auto Runs = RtfReadRuns(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "{\\b Bold}\\i  it\\i0\\par\\cf1\\fs40 red\\up6 hi\\dn4 lo\\plain\\ul x\\'41\\u26085?}");
    // Each run is written as its text followed by a mark for every attribute that is set, so a
    // failure shows all runs in readable form.
    std::vector<std::string> Got;
    for (const TRtfRun& R : Runs)
        Got.push_back(R.Text + (R.Bold ? "|b" : "") + (R.Italic ? "|i" : "") + (R.Underline ? "|u" : "") +
                      (R.Color != clNone ? "|c" + std::to_string(int(R.Color)) : "") +
                      (R.HalfPoints ? "|fs" + std::to_string(R.HalfPoints) : "") +
                      (R.Rise ? "|r" + std::to_string(R.Rise) : "") + (R.LineEnd ? "|end" : ""));
    const std::vector<std::string> Want = {"Bold|b", " it|i", "|end", "red|c255|fs40", "hi|c255|fs40|r6",
                                           "lo|c255|fs40|r-4", "xA\xe6\x97\xa5|u|c255"};
    EXPECT_EQ(Got, Want);
}

TEST(RichRuns, MalformedInputEndsCleanly) {
    // Covers input that stops inside an escape, unbalanced braces, an oversized number and a
    // colour index outside the table. Reading must return, and the font size stays at or below 400
    // half points whatever number is given.
    for (const char* S : {"{\\", "{\\rtf1 {{{{ a", "}}}} b {", "{\\fs999999999999 big}", "\\'", "\\'4", "\\u",
                          "{\\colortbl;\\red300;}{\\cf7 x}"}) {
        SCOPED_TRACE(S);
        const auto Runs = RtfReadRuns(S);
        for (const TRtfRun& R : Runs) EXPECT_LE(R.HalfPoints, 400);
    }
    // 100000 open groups must be handled without exhausting the stack. Bold is set in the
    // innermost one, so only the first run may have it.
    const std::string Deep = std::string(100000, '{') + "\\b deep" + std::string(100000, '}') + " after";
    const auto Runs = RtfReadRuns(Deep);
    ASSERT_EQ(Runs.size(), 2u);
    EXPECT_TRUE(Runs[0].Bold);
    EXPECT_FALSE(Runs[1].Bold);   // the format comes back when the groups close
}

TEST_F(CellText, RandomRichTextDrawsAndMeasuresCleanly) {
    // The fixed seed yields the same texts on every run, so a failure can be repeated.
    std::mt19937 Rng(62);
    const std::vector<std::string> Parts = {"{", "}", "\\", "\\b ", "\\fs", "99999", "\\cf3", "\\par ", "\\'e9",
                                            "\\u-3", "text ", "\\up", "\\*", "{\\colortbl;\\red9;}", " ", "\\\\"};
    for (int n = 0; n < 300; ++n) {
        // Each text opens with "{\" so that the cell is taken as rich text, followed by 0 to 39
        // random pieces, often cut off or unbalanced.
        std::string S = "{\\";
        const int Len = int(Rng() % 40);
        for (int i = 0; i < Len; ++i) S += Parts[Rng() % Parts.size()];
        G->SetCellEx(1, 1, S);
        // Painting, measuring with and without wrapping in turn, and the normal cell path each
        // read the text. Nothing is compared: the test passes when none of them crashes or throws.
        G->RTFPaint(1, 1, Log, Cell);
        G->GetCellTextSize(1, 1, n % 2 == 0);
        Draw(1, 1);
    }
}

}  // namespace

}  // namespace rez_grid_cell_text_test
