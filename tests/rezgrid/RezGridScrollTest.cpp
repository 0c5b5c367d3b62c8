// Scroll bars of the table: proportional thumbs on the 0-127 scale, the
// position hint and synchronous scrolling while a thumb is dragged, and the
// flat bars of the common controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "CommCtrl.h"
#include "DisplayFixture.h"
#include "RezGrid.h"
#include "Windows.h"

namespace rez_grid_scroll_test {

namespace {

class Scroll : public TShownTable<TRezUzevirOraz, TRecordingWindowPeer> {
protected:
    void SetUp() override {
        TShownTable::SetUp();
        Window();
    }
    // Rows of 20 pixels under one fixed row of 20, in a borderless table
    // 420 high with only the vertical bar: 20 rows fit below the fixed one.
    void TallTable(int Rows, int LineWidth) {
        G->SetBorderStyle(bsNone);
        G->SetScrollBars(ssVertical);
        G->SetGridLineWidth(LineWidth);
        G->SetBounds(0, 0, 400, 420);
        G->SetFixedRowHeight(20);
        G->SetRowCount(Rows);
        for (int r = 0; r < Rows; ++r) G->SetRowHeights(r, 20);
        G->SetScrollProportional(true);
    }
    SCROLLINFO Bar(int Which) const {
        SCROLLINFO I;
        I.fMask = SIF_ALL;
        G->GetScrollInfo(Which, I);
        return I;
    }
    void Send(UINT Msg, int Code, int Pos) { G->Perform(Msg, MAKEWPARAM(unsigned(Code), unsigned(Pos)), 0); }
};

}  // namespace

// ---- Proportional thumbs ---------------------------------------------------------------------

// Rows added one at a time inside an update bracket: the thumb is worked
// out when the bracket closes, from the rows and heights as they are then,
// and is the one a fresh computation gives.
TEST_F(Scroll, ThumbAfterAnUpdateBracketFollowsTheFinalRows) {
    TallTable(21, 1);
    G->BeginUpdate();
    for (int r = 21; r < 101; ++r) {
        G->SetRowCount(r + 1);
        G->SetRowHeights(r, 40);
    }
    G->EndUpdate();
    const SCROLLINFO After = Bar(SB_VERT);
    G->UpdateVScroller();
    const SCROLLINFO Fresh = Bar(SB_VERT);
    EXPECT_EQ(After.nMax, Fresh.nMax);
    EXPECT_EQ(After.nPage, Fresh.nPage);
    EXPECT_EQ(After.nPos, Fresh.nPos);
    EXPECT_GT(Fresh.nMax, 127);   // the rows do not fit: a proportional thumb
}

TEST_F(Scroll, VerticalThumbFollowsTheVisibleShareOfTheRows) {
    // Expected values from ratio = (Height - fixed) / total in single
    // precision: nMax = (127 + ratio) / (1 - ratio), page nMax - 126,
    // position = above / (total - Height) * 128 within 0..127.
    struct Case {
        const char* Name;
        int Rows;        // with the fixed row
        int LineWidth;
        int Hidden;      // rows hidden from row 1 on
        int Top;
        int Max, Page, Pos;
    };
    const Case Cases[] = {
        {"a fifth, top", 101, 0, 0, 1, 159, 33, 0},
        {"a fifth, middle", 101, 0, 0, 41, 159, 33, 64},
        // The last top row lies past what the formula maps to 127.
        {"a fifth, last top row", 101, 0, 0, 81, 159, 33, 127},
        {"hidden rows count nowhere", 101, 0, 50, 1, 212, 86, 0},
        {"lines of 2", 101, 2, 0, 1, 155, 29, 0},
        {"lines of 2, row 41", 101, 2, 0, 41, 155, 29, 63},
        // The sums count lines the layout does not: the thumb is put at the
        // end once the last row is shown, and not a row before.
        {"lines of 2, last top row", 101, 2, 0, 81, 155, 29, 127},
        {"lines of 2, a row before it", 101, 2, 0, 80, 155, 29, 124},
        {"lines of 2, 57 rows, last top row", 57, 2, 0, 37, 187, 61, 127},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TallTable(C.Rows, C.LineWidth);
        if (C.Hidden > 0) G->HideRows(1, C.Hidden);
        G->SetTopRow(C.Top);
        ASSERT_EQ(G->TopRow(), C.Top);
        G->UpdateVScroller();
        const SCROLLINFO I = Bar(SB_VERT);
        EXPECT_EQ(I.nMin, 0);
        EXPECT_EQ(I.nMax, C.Max);
        EXPECT_EQ(int(I.nPage), C.Page);
        EXPECT_EQ(I.nPos, C.Pos);
        if (C.Hidden > 0) G->UnHideRows(1, C.Hidden);
    }
}

TEST_F(Scroll, ThumbOfATableThatFitsOrHasNothingToSizeIsLeftAlone) {
    struct Case {
        const char* Name;
        int Rows, LineWidth, Height;
        bool FixedAlways;
    };
    const Case Cases[] = {
        {"every row fits", 10, 1, 420, false},
        // No scrolling rows and no lines: a total of 0.
        {"no rows", 1, 0, 420, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TallTable(C.Rows, C.LineWidth);
        if (C.FixedAlways) {
            G->SetFixedRowAlways(true);
            G->SetFixedRows(0);
        }
        const SCROLLINFO Before = Bar(SB_VERT);
        G->UpdateVScroller();
        const SCROLLINFO After = Bar(SB_VERT);
        EXPECT_EQ(After.nMax, Before.nMax);
        EXPECT_EQ(After.nPage, Before.nPage);
        EXPECT_EQ(After.nPos, Before.nPos);
    }
}

TEST_F(Scroll, AControlShorterThanItsFixedRowsGetsTheSmallestThumb) {
    TallTable(101, 0);
    G->SetHeight(10);
    G->SetTopRow(50);
    G->UpdateVScroller();
    const SCROLLINFO I = Bar(SB_VERT);
    EXPECT_EQ(I.nMax, 127);
    EXPECT_EQ(int(I.nPage), 1);
    EXPECT_GE(I.nPos, 0);
    EXPECT_LE(I.nPos, 127);
}

TEST_F(Scroll, ProportionalOffOrLoadingLeavesTheBarToTheClassLibrary) {
    TallTable(101, 0);
    G->SetScrollProportional(false);
    G->UpdateVScroller();
    EXPECT_EQ(Bar(SB_VERT).nMax, 127);
    G->SetScrollProportional(true);
    G->Loading();
    G->UpdateVScroller();
    EXPECT_EQ(Bar(SB_VERT).nMax, 127);
}

TEST_F(Scroll, HorizontalThumbAndTheBarHiddenWhenTheColumnsFit) {
    G->SetBorderStyle(bsNone);
    G->SetScrollBars(ssBoth);
    G->SetGridLineWidth(0);
    G->SetBounds(0, 0, 400, 300);
    G->SetDefaultColWidth(64);
    G->SetColCount(41);
    G->SetScrollProportional(true);
    G->UpdateHScroller();
    SCROLLINFO I = Bar(SB_HORZ);
    EXPECT_EQ(I.nMax, 146);
    EXPECT_EQ(int(I.nPage), 20);
    EXPECT_EQ(I.nPos, 0);
    EXPECT_TRUE(G->HorzScrollBarVisible());

    // 6 x 65 = 390 is less than the 400 of the control but not less than
    // its client width beside the vertical bar: the class library shows a
    // horizontal bar, the proportional update takes it away.
    G->SetScrollProportional(false);
    G->SetRowCount(100);
    G->SetColCount(6);
    for (int c = 0; c < 6; ++c) G->SetColWidths(c, 65);
    ASSERT_TRUE(G->VertScrollBarVisible());
    ASSERT_TRUE(G->HorzScrollBarVisible());
    G->SetScrollProportional(true);
    G->UpdateHScroller();
    EXPECT_FALSE(G->HorzScrollBarVisible());

    // A bar that ScrollBarAlways keeps stays.
    G->SetScrollBarAlways(saHorz);
    G->ShowScrollBar(SB_HORZ, true);
    G->UpdateHScroller();
    EXPECT_TRUE(G->HorzScrollBarVisible());
}

// ---- Scroll messages -------------------------------------------------------------------------

TEST_F(Scroll, ThumbTrackShowsTheRowHintBesideTheMouseAndEndScrollHidesIt) {
    TallTable(101, 1);
    G->SetScrollHints(shVertical);
    G->SetHintColor(clYellow);
    SetCursorPos(300, 200);
    Send(WM_VSCROLL, SB_THUMBTRACK, 127);
    THintWindow* H = G->ScrollHintWindow();
    ASSERT_NE(H, nullptr);
    EXPECT_EQ(H->Caption(), "Row : " + std::to_string(G->RowCount() - G->VisibleRowCount()));
    EXPECT_TRUE(H->Visible());
    EXPECT_TRUE(G->ScrollHintShown());
    EXPECT_EQ(H->Left(), 310);
    EXPECT_EQ(H->Top(), 200);
    EXPECT_LE(H->Width(), 100);
    EXPECT_EQ(H->Color(), clYellow);

    Send(WM_VSCROLL, SB_ENDSCROLL, 0);
    EXPECT_FALSE(H->Visible());
    EXPECT_FALSE(H->HandleAllocated());
    EXPECT_FALSE(G->ScrollHintShown());

    // The horizontal bar shows none with shVertical.
    G->SetScrollBars(ssBoth);
    G->SetColCount(40);
    Send(WM_HSCROLL, SB_THUMBTRACK, 64);
    EXPECT_FALSE(H->Visible());
    EXPECT_FALSE(G->ScrollHintShown());
}

TEST_F(Scroll, ScrollHintHandlerChangesTheTextAndSeesTheMappedColumn) {
    G->SetScrollHints(shBoth);
    G->SetColCount(40);
    int Seen = -1;
    std::string Replacement;
    G->OnScrollHint = [&](TObject*, int ARow, std::string& Text) {
        Seen = ARow;
        Text = Replacement;
    };
    const int Expected = MulDiv(127, G->ColCount() - G->VisibleColCount() - G->FixedCols(), 127) + G->FixedCols();
    Send(WM_HSCROLL, SB_THUMBTRACK, 127);
    EXPECT_EQ(Seen, Expected);
    ASSERT_NE(G->ScrollHintWindow(), nullptr);
    // An empty text still shows the (empty) window.
    EXPECT_EQ(G->ScrollHintWindow()->Caption(), "");
    EXPECT_TRUE(G->ScrollHintWindow()->Visible());

    Replacement = "三行目\nです";
    Send(WM_HSCROLL, SB_THUMBTRACK, 0);
    EXPECT_EQ(Seen, G->FixedCols());
    EXPECT_EQ(G->ScrollHintWindow()->Caption(), Replacement);
    // A long text wraps inside the 100 pixels.
    Replacement = "a long hint that does not fit in a hundred pixels at all";
    Send(WM_HSCROLL, SB_THUMBTRACK, 0);
    EXPECT_LE(G->ScrollHintWindow()->Width(), 100);
    EXPECT_GT(G->ScrollHintWindow()->Height(), 2 * G->Canvas()->TextHeight("a"));
}

TEST_F(Scroll, ScrollSynchMovesTheTopRowAndLeftColumnWithinTheirRange) {
    struct Case {
        const char* Name;
        UINT Msg;
        int Count;   // rows or columns
        int Pos;
    };
    const Case Cases[] = {
        {"rows, middle", WM_VSCROLL, 101, 64},
        {"rows, end", WM_VSCROLL, 101, 127},
        {"rows that fit", WM_VSCROLL, 5, 127},
        {"columns, middle", WM_HSCROLL, 40, 64},
        {"columns that fit", WM_HSCROLL, 3, 127},
    };
    G->SetScrollSynch(true);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const bool Vert = C.Msg == WM_VSCROLL;
        G->SetColCount(Vert ? 5 : C.Count);
        G->SetRowCount(Vert ? C.Count : 8);
        G->SetTopRow(G->FixedRows());
        G->SetLeftCol(G->FixedCols());
        const int Count = Vert ? G->RowCount() : G->ColCount();
        const int Visible = Vert ? G->VisibleRowCount() : G->VisibleColCount();
        const int Fixed = Vert ? G->FixedRows() : G->FixedCols();
        const int Last = std::max(Count - Visible, Fixed);
        const int Expected = std::clamp(MulDiv(C.Pos, Count - Visible - Fixed, 127) + Fixed, Fixed, Last);
        Send(C.Msg, SB_THUMBTRACK, C.Pos);
        EXPECT_EQ(Vert ? G->TopRow() : G->LeftCol(), Expected);
        EXPECT_GE(Vert ? G->TopRow() : G->LeftCol(), Fixed);
    }
}

// ---- Flat bars -------------------------------------------------------------------------------

TEST_F(Scroll, FlatTypeAppliesStyleColourAndWidthAndNormalUndoesIt) {
    G->SetRowCount(100);
    ASSERT_TRUE(G->VertScrollBarVisible());
    const int Client = G->ClientWidth();
    G->SetScrollColor(clRed);
    G->SetScrollWidth(10);
    G->SetScrollType(ssFlat);
    for (int Bar : {SB_HORZ, SB_VERT}) {
        EXPECT_EQ(G->ScrollBarLook(Bar).Style, FSB_FLAT_MODE);
        EXPECT_EQ(G->ScrollBarLook(Bar).Color, clRed);
        EXPECT_EQ(G->ScrollBarLook(Bar).Size, 10);
    }
    // The narrower bar gives the client area its room.
    EXPECT_EQ(G->ClientWidth(), Client + 7);
    EXPECT_FALSE(Window()->LogOf("ScrollBarLook 1 style 2 color 255 size 10").empty());

    G->SetScrollType(ssEncarta);
    EXPECT_EQ(G->ScrollBarLook(SB_VERT).Style, FSB_ENCARTA_MODE);
    G->SetScrollWidth(12);
    EXPECT_EQ(G->ScrollBarLook(SB_HORZ).Size, 12);

    G->SetScrollType(ssNormal);
    EXPECT_EQ(G->ScrollBarLook(SB_VERT), TScrollBarLook());
    EXPECT_EQ(G->ScrollBarLook(SB_HORZ), TScrollBarLook());
    EXPECT_EQ(G->ClientWidth(), Client);
    // Without flat bars colour and width wait for the next flat type.
    G->SetScrollColor(clBlue);
    EXPECT_EQ(G->ScrollBarLook(SB_VERT).Color, clNone);
}

TEST_F(Scroll, AMissingEntryPointLeavesTheStandardBars) {
    for (const char* Name : {"InitializeFlatSB", "FlatSB_SetScrollProp"}) {
        SCOPED_TRACE(Name);
        const FARPROC Saved = SetCommCtrlProcAddress(Name, nullptr);
        G->SetScrollColor(clRed);
        G->SetScrollType(ssFlat);
        EXPECT_EQ(G->ScrollBarLook(SB_VERT), TScrollBarLook());
        G->SetScrollType(ssNormal);
        SetCommCtrlProcAddress(Name, Saved);
    }
    // Back in place, the same calls give flat bars.
    G->SetScrollType(ssFlat);
    EXPECT_EQ(G->ScrollBarLook(SB_VERT).Style, FSB_FLAT_MODE);
}

TEST_F(Scroll, FlatThumbPositionOfTheHorizontalBarIsRescaled) {
    G->SetFixedCols(0);
    struct Case {
        const char* Name;
        int Cols;
        int Pos;
        bool Moves;   // the rescaled position lands elsewhere
    };
    const Case Cases[] = {
        {"a third visible", 24, 40, true},
        // Every column visible: k = 128, the position stays.
        {"all visible", 3, 60, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        G->SetColCount(C.Cols);
        const int K = int(std::lround(G->VisibleColCount() * 128.0 / G->ColCount()));
        const int Rescaled = K < 128 ? int(std::lround(C.Pos * 127.0 / (128 - K))) : C.Pos;
        auto LeftAfter = [&](TScrollType Type, int Pos) {
            G->SetScrollType(Type);
            G->SetLeftCol(0);
            Send(WM_HSCROLL, SB_THUMBPOSITION, Pos);
            return G->LeftCol();
        };
        const int Plain = LeftAfter(ssNormal, C.Pos);
        const int Reference = LeftAfter(ssNormal, Rescaled);
        EXPECT_EQ(LeftAfter(ssFlat, C.Pos), Reference);
        EXPECT_EQ(Plain != Reference, C.Moves);
    }
}

}  // namespace rez_grid_scroll_test
