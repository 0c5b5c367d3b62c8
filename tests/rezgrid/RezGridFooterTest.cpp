// The floating footer: its settings against the table's footer rows, the
// template substitution, the panel's three paintings, and the column under
// the pointer for clicks and hints.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Forms.h"
#include "Graphics.h"
#include "RezGrid.h"
#include "Windows.h"
#include "Zezedozo.h"

namespace rez_grid_footer_test {

namespace {

// Re-exports the protected FFooterLastRow flag by a using-declaration, so the tests can read the
// table's own state beside the public FixedFooters count.
class TFooterGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    using TRezUzevirOraz::FFooterLastRow;
};

// The panel has no accessor used here, so it is found by walking the table's owned components and
// testing each with a dynamic cast. The first match wins, and a table that owns no panel gives
// null.
TFooterPanel* PanelOf(TRezUzevirOraz* G) {
    for (int i = 0; i < G->ComponentCount(); ++i)
        if (auto* P = dynamic_cast<TFooterPanel*>(G->Components(i))) return P;
    return nullptr;
}

// A table of 6 columns (one fixed, 40 wide; the others 50) and 5 rows,
// 200 wide so that it scrolls; its panel paints into a bitmap.
class Footer : public ::testing::Test {
protected:
    // Column widths follow from the order here: the default of 50 comes first, then the count,
    // then the narrower fixed column. The cells end at 40 + 5 * 50 = 290, so the 300 pixel panel
    // keeps a strip of 10 pixels, x 290 to 299, that belongs to no column. The strip checks below
    // depend on it.
    void SetUp() override {
        G = std::make_unique<TFooterGrid>(nullptr);
        G->SetBounds(0, 0, 200, 150);
        G->SetDefaultColWidth(50);
        G->SetColCount(6);
        G->SetRowCount(5);
        G->SetColWidths(0, 40);
        P = PanelOf(G.get());
        P->SetBounds(0, 0, 300, 21);
        auto C = std::make_unique<TBitmapCanvas>(300, 21);
        // The raw pointer is taken before ownership moves into the panel. Surface stays usable as
        // long as the panel holds this canvas, so a test that sets another canvas must not read
        // Surface afterwards.
        Surface = C.get();
        P->SetCanvas(std::move(C));
    }
    // Perform delivers the message directly, so the painting is finished and its handlers have run
    // when this returns.
    void Paint() { P->Perform(WM_PAINT); }
    TColor At(int X, int Y) const { return Surface->Pixels(X, Y); }

    std::unique_ptr<TFooterGrid> G;
    TFooterPanel* P = nullptr;
    TBitmapCanvas* Surface = nullptr;
};

// Counts the hint cancels the panel asks the host for.
class THintHost : public TMessageLoopHost {
public:
    void MessagePosted() override {}
    void ProcessMessages() override {}
    void HandleMessagesUntil(const std::function<bool()>&) override {}
    // Only cancels are counted. The other overrides do nothing, so no message loop runs while this
    // host is installed.
    void CancelHint() override { ++Cancels; }
    int Cancels = 0;
};

}  // namespace

// ---- Settings against the table ------------------------------------------------------------

TEST_F(Footer, ANewTableKeepsItsFooterHiddenAndZeroHigh) {
    auto N = std::make_unique<TFooterGrid>(nullptr);
    const TFloatingFooter* F = N->FloatingFooter();
    TFooterPanel* NP = PanelOf(N.get());
    ASSERT_NE(NP, nullptr);
    EXPECT_FALSE(F->Visible());
    EXPECT_FALSE(NP->Visible());
    EXPECT_EQ(NP->Height(), 0);
    EXPECT_EQ(N->FixedFooters(), 0);
    EXPECT_FALSE(N->FFooterLastRow);
    // The footer keeps a height setting of 22 although its panel is 0 high. Once shown, the panel
    // gets one pixel less than this setting, 21.
    EXPECT_EQ(F->Height(), 22);
    EXPECT_EQ(F->Color(), clBtnFace);
    EXPECT_EQ(F->BorderColor(), clNone);
    EXPECT_EQ(F->FooterStyle(), fsFixedLastRow);
    EXPECT_EQ(F->Column(), 0);
    EXPECT_FALSE(F->ShowHint());
    for (int c = 0; c < N->ColCount(); ++c) EXPECT_EQ(F->ColumnCalc(c), acNONE) << c;
}

// The steps run on one table and build on each other, so each expected row holds only in this
// order. The fixed footer count changes with visibility and not with a change of style: showing in
// last-row style makes it 1, showing as a preview leaves it 0, and a later style change keeps the
// number. FFooterLastRow follows the style at once while the footer is shown.
TEST_F(Footer, VisibleAndStyleDriveTheFooterRowsAndThePanel) {
    TFloatingFooter* F = G->FloatingFooter();
    // The heights are the default row height less one: 22 gives 21, 30 gives 29 and 18 gives 17. A
    // hidden panel is 0 high whatever the row height is.
    struct Step {
        const char* What;
        std::function<void()> Do;
        bool Shown;
        int Height, FixedFooters;
        bool FooterRow;
    };
    const Step Steps[] = {
        {"shown", [&] { F->SetVisible(true); }, true, 21, 1, true},
        {"row height while shown", [&] { G->SetDefaultRowHeight(30); }, true, 29, 1, true},
        {"column preview keeps the footer row count", [&] { F->SetFooterStyle(fsColumnPreview); }, true, 29, 1, false},
        {"hidden", [&] { F->SetVisible(false); }, false, 0, 0, false},
        {"shown as column preview", [&] { F->SetVisible(true); }, true, 29, 0, false},
        {"back to the last row", [&] { F->SetFooterStyle(fsFixedLastRow); }, true, 29, 0, true},
        {"hidden again", [&] { F->SetVisible(false); }, false, 0, 0, false},
        {"row height while hidden", [&] { G->SetDefaultRowHeight(18); }, false, 0, 0, false},
        {"shown with the new height", [&] { F->SetVisible(true); }, true, 17, 1, true},
    };
    for (const Step& S : Steps) {
        S.Do();
        EXPECT_EQ(P->Visible(), S.Shown) << S.What;
        EXPECT_EQ(P->Height(), S.Height) << S.What;
        EXPECT_EQ(G->FixedFooters(), S.FixedFooters) << S.What;
        EXPECT_EQ(G->FFooterLastRow, S.FooterRow) << S.What;
    }
    // The row height was changed to 18 while the footer was hidden, and the setting took it over
    // although the panel stayed at 0.
    EXPECT_EQ(F->Height(), 18);
}

// With five rows the last row is index 4, so the calculation of column 2 is stored in the
// properties of cell (2, 4) and its result is written there as text. Rows 1 to 3 hold 1.5, 2 and
// 4, which makes 7.5.
TEST_F(Footer, ColumnCalcLivesInTheLastRowAndSumsThere) {
    TFloatingFooter* F = G->FloatingFooter();
    F->SetVisible(true);
    G->SetCells(2, 1, "1.5");
    G->SetCells(2, 2, "2");
    G->SetCells(2, 3, "4");
    F->SetColumnCalc(2, acSUM);
    EXPECT_EQ(F->ColumnCalc(2), acSUM);
    EXPECT_EQ(F->ColumnCalc(1), acNONE);
    EXPECT_TRUE(G->HasCellProperties(2, 4));
    EXPECT_EQ(G->GetCellProperties(2, 4)->CalcType(), acSUM);
    // The text is compared as a number, so the test does not depend on how many decimals the table
    // writes.
    EXPECT_EQ(StrToFloat(G->Cells(2, 4)), 7.5);
    // Cells written directly are summed when the table hears of the change.
    G->SetCells(2, 1, "10.5");
    // The rectangle counts cells, not pixels, and both corners are included: this one names the
    // single cell in column 2, row 1. The new sum is 10.5 + 2 + 4 = 16.5.
    G->CellsChanged(TRect(2, 1, 2, 1));
    EXPECT_EQ(StrToFloat(G->Cells(2, 4)), 16.5);
}

// Each value set on the source differs from what the target starts with, so a copied property and
// a kept one can be told apart.
TEST_F(Footer, AssignCopiesWhatAUserSetsAndKeepsTheRest) {
    TFooterGrid Other(nullptr);
    TFloatingFooter* S = Other.FloatingFooter();
    S->SetCalculateHiddenRows(false);
    S->SetColor(clYellow);
    S->SetColumn(3);
    S->SetCustomTemplate("x<#1>");
    S->SetFooterStyle(fsColumnPreview);
    S->SetVisible(true);
    S->SetShowHint(true);
    S->SetBorderColor(clRed);
    S->SetEnableCalculation(false);
    S->SetHeight(40);

    TFloatingFooter* F = G->FloatingFooter();
    F->Assign(S);
    EXPECT_FALSE(F->CalculateHiddenRows());
    EXPECT_EQ(F->Color(), clYellow);
    EXPECT_EQ(F->Column(), 3);
    EXPECT_EQ(F->CustomTemplate(), "x<#1>");
    EXPECT_EQ(F->FooterStyle(), fsColumnPreview);
    EXPECT_TRUE(F->Visible());
    EXPECT_TRUE(P->Visible());   // through the setter
    EXPECT_TRUE(F->ShowHint());
    EXPECT_TRUE(P->ShowHint());
    // From here on the target's own values must have survived: the source had a red border,
    // calculation switched off and a height of 40.
    EXPECT_EQ(F->BorderColor(), clNone);
    EXPECT_TRUE(F->EnableCalculation());
    EXPECT_EQ(F->Height(), 22);
}

// ---- Template substitution -----------------------------------------------------------------

TEST_F(Footer, TemplatesTakeTheCurrentRowsCellsAndNeverReadOutsideTheTable) {
    // Three columns make index 3 the first one outside the table, and row 2 is the current row
    // from which the numbers in the template take their cells.
    G->SetColCount(3);
    G->SetRow(2);
    G->SetCells(0, 2, "Z");
    G->SetCells(1, 2, "A");
    G->SetCells(2, 2, "B");
    std::vector<std::pair<int, int>> Reads;
    // The handler leaves the text alone and only notes which cell was asked for. A read outside
    // the table would show up here even if the substituted text came out right.
    G->OnGetDisplText = [&](TObject*, int ACol, int ARow, std::string&) { Reads.emplace_back(ACol, ARow); };
    // A tag runs from "<#" to the next ">", and what lies between must be a column number the
    // table has, otherwise the tag becomes empty text. In "a<#1>b<#2" the first tag gives "A",
    // while the second has no end and is kept, hence "aAb<#2". In "<#<#1>>" the first ">" closes
    // the tag, which gives nothing, and the second ">" is left as plain text.
    const struct {
        const char* Template;
        const char* Want;
    } Cases[] = {
        {"<#1>-<#x>", "A-"},
        {"Total: <#2>", "Total: B"},
        {"<#0><#1><#2>", "ZAB"},
        {"<#3>", ""},                 // three columns: 0 to 2
        {"<#-1>", ""},
        {"<#99999999999>", ""},
        {"<#", "<#"},                 // unclosed: the rest stays as it stands
        {"a<#1>b<#2", "aAb<#2"},
        {"<#<#1>>", ">"},             // "<#1" is no number
        {"<#>", ""},
        {"plain <b>text</b>", "plain <b>text</b>"},
        {"", ""},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(P->HTMLColReplace(C.Template), C.Want) << C.Template;
    }
    // Without any recorded read the loop below would pass without checking anything.
    ASSERT_FALSE(Reads.empty());
    for (const auto& [Col, Row] : Reads) {
        EXPECT_GE(Col, 0);
        EXPECT_LT(Col, 3);
        EXPECT_EQ(Row, 2);
    }
}

// ---- Painting ------------------------------------------------------------------------------

TEST_F(Footer, TheLastRowFollowsTheTablesColumnsWhenScrolled) {
    TFloatingFooter* F = G->FloatingFooter();
    F->SetVisible(true);
    G->SetLeftCol(3);
    ASSERT_EQ(G->LeftCol(), 3);
    std::vector<std::pair<int, TRect>> Calls;
    // Indexed by the real column number. Column 0 has clNone because the handler is not expected
    // to be called for it.
    const TColor Colours[] = {clNone, clRed, clLime, clBlue, clYellow, clAqua};
    G->OnFooterPaint = [&](TObject* Sender, int ACol, TCanvas* C, const TRect& R) {
        EXPECT_EQ(Sender, P);
        Calls.emplace_back(ACol, R);
        C->Brush()->SetColor(Colours[ACol]);
        C->FillRect(R);
    };
    Paint();
    // The fixed column is the table's own; columns 1 and 2 are scrolled away.
    ASSERT_EQ(Calls.size(), 3u);
    // The scrolled columns start right after the fixed one: column 3 at 40, column 4 at 90 and
    // column 5 at 140. Each rectangle ends one pixel short of the 50 pixel column, at left + 49.
    const int Lefts[] = {40, 90, 140};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Calls[std::size_t(i)].first, 3 + i);
        EXPECT_EQ(Calls[std::size_t(i)].second.Left, Lefts[i]);
        EXPECT_EQ(Calls[std::size_t(i)].second.Right, Lefts[i] + 49);
        EXPECT_EQ(At(Lefts[i] + 10, 10), Colours[3 + i]) << i;
    }
    // Right of the columns: the table's colour.
    EXPECT_EQ(At(250, 10), ColorToRGB(G->Color()));
    // The flag that marks a footer painting must be down again once the message is done.
    EXPECT_FALSE(G->FooterPainting());
}

TEST_F(Footer, TheLastRowTakesTheOwnersAndTheCellsColours) {
    G->FloatingFooter()->SetVisible(true);
    G->SetColors(2, 4, clAqua);   // before the handler: the last row counts as fixed when its record is made
    std::vector<int> Asked;
    G->OnGetCellColor = [&](TObject*, int ARow, int ACol, TGridDrawState S, TBrush* B, TFont*) {
        // The same handler is asked for the cells of the table proper, so it lets through only
        // requests for row 4 in the fixed state.
        if (ARow != 4 || !S.Contains(gdFixed)) return;
        if (ACol > 0) Asked.push_back(ACol);   // the fixed cell asks when the table draws it
        if (ACol == 1) B->SetColor(clLime);
    };
    std::vector<std::pair<int, TColor>> Under;
    G->OnFooterPaint = [&](TObject*, int ACol, TCanvas* C, const TRect& R) {
        // The pixel is read inside the callback, so it shows the background that was already
        // filled when the owner gets its turn.
        Under.emplace_back(ACol, C->Pixels(R.Left + 5, R.Top + 5));
    };
    Paint();
    // Scrolled columns only are asked, by their real index.
    EXPECT_EQ(Asked, (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_GE(Under.size(), 3u);
    // Three sources of colour, one per column: the owner's handler sets lime for column 1, column
    // 2 keeps the aqua of its cell because the handler leaves the brush alone, and column 3 has
    // neither and falls back to the footer's colour.
    EXPECT_EQ(Under[0], std::make_pair(1, clLime));
    EXPECT_EQ(Under[1], std::make_pair(2, clAqua));
    EXPECT_EQ(Under[2], std::make_pair(3, ColorToRGB(G->FloatingFooter()->Color())));
}

TEST_F(Footer, TheLastRowDrawsItsCellsAsFixedCells) {
    G->FloatingFooter()->SetVisible(true);
    G->FloatingFooter()->SetColor(clYellow);
    Paint();
    // Taken while the cell is still empty, this is the reference against which the text is
    // counted.
    const TColor Blank = At(60, 10);
    G->SetCells(1, 4, "WWWW");
    Paint();
    int Ink = 0;
    // Column 1 covers x 40 to 89. The scan stays inside its edges so that grid lines are not
    // counted as ink, and the loose limit of 20 pixels does not tie the test to a font.
    for (int x = 41; x < 89; ++x)
        for (int y = 2; y < 19; ++y) Ink += At(x, y) != Blank;
    EXPECT_GT(Ink, 20);
    EXPECT_EQ(Blank, clYellow);   // the footer's colour under the cells
}

TEST_F(Footer, TheColumnPreviewShowsOneCellOfTheCurrentRowInAFrame) {
    TFloatingFooter* F = G->FloatingFooter();
    F->SetFooterStyle(fsColumnPreview);
    F->SetVisible(true);
    F->SetColor(clYellow);
    F->SetColumn(2);
    G->SetRow(3);
    G->SetCells(2, 3, "WWWW");
    // A different text in the same column but another row. The painting has to ask for (2, 3), the
    // cell in the current row.
    G->SetCells(2, 2, "other");
    std::vector<std::pair<int, int>> Reads;
    G->OnGetDisplText = [&](TObject*, int ACol, int ARow, std::string&) { Reads.emplace_back(ACol, ARow); };
    Paint();
    const int W = 40 + 5 * 50;   // no scrolling: every column
    EXPECT_EQ(At(10, 0), clWhite);          // raised frame
    EXPECT_EQ(At(0, 10), clWhite);
    // A raised frame is light at the top and left and dark at the right. Its right edge is the
    // last pixel of the columns, x = 289, and from 290 on the table's colour shows.
    EXPECT_EQ(At(W - 1, 10), TColor(0x808080));
    EXPECT_EQ(At(W + 3, 10), ColorToRGB(G->Color()));   // the rest
    int Ink = 0;
    for (int x = 1; x < W - 1; ++x)
        for (int y = 1; y < 20; ++y) Ink += At(x, y) != clYellow;
    EXPECT_GT(Ink, 20);
    EXPECT_NE(std::find(Reads.begin(), Reads.end(), std::make_pair(2, 3)), Reads.end());
    EXPECT_EQ(G->SelectionTextColor(), clBlack);

    // A column the table does not have: the frame and nothing in it.
    for (int Col : {6, -1}) {
        // Column 6 is one past the last index of 5 and -1 lies before the first. Both are accepted
        // as settings and must be caught when painting, without the display text being asked for.
        F->SetColumn(Col);
        Reads.clear();
        Paint();
        Ink = 0;
        for (int x = 1; x < W - 1; ++x)
            for (int y = 1; y < 20; ++y) Ink += At(x, y) != clYellow;
        EXPECT_EQ(Ink, 0) << Col;
        EXPECT_TRUE(Reads.empty()) << Col;
        EXPECT_EQ(At(10, 0), clWhite) << Col;
    }
}

TEST_F(Footer, TheCustomPreviewRendersTheSubstitutedTemplate) {
    TFloatingFooter* F = G->FloatingFooter();
    F->SetFooterStyle(fsCustomPreview);
    F->SetVisible(true);
    F->SetColor(clWhite);
    G->SetRow(1);
    G->SetCells(1, 1, "WWW");
    G->SetURLColor(clGreen);
    G->SetEnhTextSize(true);
    F->SetCustomTemplate("<#1>");
    THTMLDrawArgs Seen;
    // The hook catches the arguments of one drawing and then removes itself before it calls
    // HTMLDrawEx, which would otherwise enter the hook again without end. After the removal it
    // uses only its parameter and none of its captures.
    SetHTMLDrawExHook([&](THTMLDrawArgs& A) {
        Seen = A;
        SetHTMLDrawExHook(nullptr);
        const bool R = HTMLDrawEx(A);
        return R;
    });
    Paint();
    // If the painting never reached the hook it would still be installed here, holding a reference
    // to the local Seen.
    SetHTMLDrawExHook(nullptr);
    EXPECT_EQ(Seen.Text, "WWW");
    EXPECT_EQ(Seen.Bounds.Top, 2);   // two pixels down
    EXPECT_EQ(Seen.AnchorColor, clGreen);
    EXPECT_EQ(Seen.ShadowColor, TColor(0x808080));
    EXPECT_FALSE(Seen.WordWrap);

    // A bold part is drawn heavier than the same text plain.
    auto InkOf = [&](const std::string& T) {
        // The cell text is put into the template first and the markup is drawn afterwards, so the
        // tags around the placeholder apply to the cell's text.
        F->SetCustomTemplate(T);
        Paint();
        int Ink = 0;
        for (int x = 1; x < 150; ++x)
            for (int y = 1; y < 20; ++y) Ink += At(x, y) != clWhite;
        return Ink;
    };
    const int Plain = InkOf("<#1>");
    const int Bold = InkOf("<b><#1></b>");
    // Checked first so that the comparison with the bold text does not start from an empty
    // drawing.
    EXPECT_GT(Plain, 10);
    EXPECT_GT(Bold, Plain);
}

TEST_F(Footer, TheBorderLineSpansThePaintedWidthOnly) {
    TFloatingFooter* F = G->FloatingFooter();
    F->SetVisible(true);
    G->SetLeftCol(3);   // fixed column 40 + columns 3 to 5: 190 wide
    // The border has to behave alike in all three styles. With the table scrolled to column 3 the
    // painted width is 40 + 3 * 50 = 190, so x = 150 lies on the line while 195 and 250 lie beyond
    // it.
    for (TFooterStyle Style : {fsFixedLastRow, fsColumnPreview, fsCustomPreview}) {
        F->SetFooterStyle(Style);
        // The previous pass left the border red, so it is taken away before checking that no line
        // is drawn without one.
        F->SetBorderColor(clNone);
        Paint();
        EXPECT_NE(At(100, 0), clRed) << Style;
        F->SetBorderColor(clRed);
        Paint();
        EXPECT_EQ(At(0, 0), clRed) << Style;
        EXPECT_EQ(At(150, 0), clRed) << Style;
        EXPECT_NE(At(195, 0), clRed) << Style;
        EXPECT_NE(At(250, 0), clRed) << Style;
    }
}

TEST_F(Footer, RightToLeftMirrorsTheAreaAndTheCells) {
    G->FloatingFooter()->SetVisible(true);
    G->SetBiDiMode(bdRightToLeft);
    std::vector<TRect> Rects;
    // Only recorded, not filled: the mirrored rectangles have a Left greater than their Right.
    // Column 1 runs from 40 to 89 and comes out as 260 to 211.
    G->OnFooterPaint = [&](TObject*, int, TCanvas*, const TRect& R) { Rects.push_back(R); };
    Paint();
    ASSERT_EQ(Rects.size(), 5u);
    // Both edges subtracted from the client width, not swapped.
    EXPECT_EQ(Rects[0].Left, 300 - 40);
    EXPECT_EQ(Rects[0].Right, 300 - 89);
    EXPECT_EQ(At(5, 10), ColorToRGB(G->Color()));   // the rest lies left
    EXPECT_EQ(P->ColumnAt(295), 0);
    // Hit testing mirrors the position too: 300 - 45 is 45 pixels from the right edge and so just
    // inside column 1, while x = 5 is 295 from that edge, beyond the 290 the columns take.
    EXPECT_EQ(P->ColumnAt(300 - 45), 1);
    EXPECT_EQ(P->ColumnAt(5), -1);
}

// ---- Pointer -------------------------------------------------------------------------------

TEST_F(Footer, ClicksReportTheColumnUnderThePointerAfterScrolling) {
    // The positions sit on the column edges after scrolling: 139 is the last pixel of column 4,
    // 140 the first of column 5, 189 its last, and 190 lies past the columns and reports -1. Each
    // click raises OnClick before OnClickCell, with the table and not the panel as sender.
    G->FloatingFooter()->SetVisible(true);
    G->SetLeftCol(3);
    std::vector<std::string> Events;
    G->OnClick = [&](TObject* S) { Events.push_back(S == G.get() ? "click" : "click from elsewhere"); };
    G->OnClickCell = [&](TObject* S, int ARow, int ACol) {
        Events.push_back((S == G.get() ? "" : "elsewhere ") + std::to_string(ARow) + "," + std::to_string(ACol));
    };
    for (int X : {10, 45, 139, 140, 189, 190}) {
        P->Perform(WM_LBUTTONDOWN, 0, MAKELPARAM(X, 5));
        P->Perform(WM_LBUTTONUP, 0, MAKELPARAM(X, 5));
    }
    EXPECT_EQ(Events, (std::vector<std::string>{"click", "4,0", "click", "4,3", "click", "4,4", "click", "4,5",
                                                 "click", "4,5", "click", "4,-1"}));
}

TEST_F(Footer, HintsAskTheOwnerPerColumn) {
    TFloatingFooter* F = G->FloatingFooter();
    F->SetVisible(true);
    std::vector<std::pair<int, int>> Asked;
    G->OnGridHint = [&](TObject* S, int ARow, int ACol, std::string& H) {
        EXPECT_EQ(S, G.get());
        Asked.emplace_back(ARow, ACol);
        H = "col " + std::to_string(ACol);
    };
    // The message carries a pointer to the hint record, and the panel writes its text into it. A
    // result of 0 lets the hint appear and 1 holds it back.
    auto Show = [&](int X, std::string& Text) {
        THintInfo Info;
        Info.CursorPos = TPoint(X, 5);
        const LRESULT R = P->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&Info));
        Text = Info.HintStr;
        return R;
    };
    std::string Text;
    EXPECT_EQ(Show(60, Text), 1);   // ShowHint off: suppressed
    EXPECT_EQ(P->HintCol(), -1);
    F->SetShowHint(true);
    EXPECT_EQ(Show(60, Text), 0);
    EXPECT_EQ(Text, "col 1");
    EXPECT_EQ(P->HintCol(), 1);
    EXPECT_EQ(Show(295, Text), 0);   // past the last column: no owner call
    // Two requests for column 1, because the owner was asked during the suppressed call as well.
    // The position 295 lies past the columns, which end at 290, and added none.
    EXPECT_EQ(Asked, (std::vector<std::pair<int, int>>{{4, 1}, {4, 1}}));
    EXPECT_EQ(P->HintCol(), -1);

    THintHost Host;
    TMessageLoopHost* Old = SetMessageLoopHost(&Host);
    // Puts a hint up for column 1, so that the moves that follow have something to cancel.
    Show(60, Text);
    P->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(70, 5));   // same column
    EXPECT_EQ(Host.Cancels, 0);
    P->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(100, 5));  // next column: asked anew
    EXPECT_EQ(Host.Cancels, 1);
    EXPECT_EQ(P->HintCol(), 2);
    P->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(P->HintCol(), -1);
    P->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(150, 5));  // no hint shown: nothing to cancel
    EXPECT_EQ(Host.Cancels, 1);
    // Host lives on this stack frame, so the earlier host has to be put back before it goes away.
    SetMessageLoopHost(Old);
}

}  // namespace rez_grid_footer_test
