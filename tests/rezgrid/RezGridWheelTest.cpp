// The grid's window procedure: wheel steps and scrolling, Ctrl+wheel zoom,
// middle-button panning on the virtual clock, the scroll notification and
// the key release.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "DisplayFixture.h"
#include "Forms.h"
#include "RezGrid.h"
#include "Windows.h"

namespace rez_grid_wheel_test {

namespace {

// Opens protected state to the tests and records two of the grid's hooks. Both lists grow until a
// test clears them, so clear them right before the step under test.
class TWheelGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    using TRezUzevirOraz::FEditControlShown;
    using TRezUzevirOraz::FGridState;
    using TRezUzevirOraz::FPanTimerID;
    using TRezUzevirOraz::FSearchText;
    using TRezUzevirOraz::FWheelRest;

    std::vector<int> Direct;
    // Replaces the inherited method without calling it; the test sees just the number it was
    // given.
    void DirectWheelChange(int Delta) override { Direct.push_back(Delta); }
    std::vector<std::string> Changed;
    void SelectionChanged(int L, int T, int R, int B) override {
        Changed.push_back(std::to_string(L) + "," + std::to_string(T) + "," + std::to_string(R) + "," +
                          std::to_string(B));
        // The inherited method still runs, so the grid behaves as usual while it is being
        // recorded.
        TRezUzevirOraz::SelectionChanged(L, T, R, B);
    }
};

// 5 columns of 50 x 20 in 400 x 300: 40 rows, 13 or so of them visible.
class Wheel : public TShownTable<TWheelGrid, TRecordingWindowPeer> {
protected:
    void SetUp() override {
        TShownTable::SetUp();
        G->SetRowCount(40);
        Window();
        // The Ctrl state and the mouse cursor are shared outside the grid, so each test starts
        // from known values.
        SetKeyPressed(VK_CONTROL, false);
        SetMouseCursor(crDefault);
    }
    void TearDown() override {
        // Key state, mouse capture and cursor would outlast the grid and reach the next test, so
        // they are put back before the fixture is torn down, also when a test stopped halfway.
        SetKeyPressed(VK_CONTROL, false);
        ReleaseCapture();
        SetMouseCursor(crDefault);
        TShownTable::TearDown();
    }
    // One wheel message; Delta negative turns towards the user.
    LRESULT Turn(int Delta, int Keys = 0) {
        // The turn travels as a signed 16-bit number in the high word, with the key flags in the
        // low word. -120 becomes 0xFF88. Without the mask the upper bits of a negative turn would
        // not fit the word.
        return G->Perform(WM_MOUSEWHEEL, MAKEWPARAM(unsigned(Keys), unsigned(Delta) & 0xFFFF), MAKELPARAM(100, 100));
    }
    // Sends the message but does not move the mouse cursor. A pan takes its origin from here and
    // its direction from the cursor, so tests place the cursor with MouseAt as well.
    void MiddleDown(int X, int Y) { G->Perform(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(unsigned(X), unsigned(Y))); }
    // The mouse at client point (X, Y) of the grid.
    void MouseAt(int X, int Y) {
        // SetCursorPos wants screen coordinates, so the point is converted from the grid's own
        // first.
        const TPoint P = G->ClientToScreen(Point(X, Y));
        SetCursorPos(P.X, P.Y);
    }
    std::vector<std::string> Log(const std::string& Op) { return Window()->LogOf(Op); }
};

// ---- Wheel ---------------------------------------------------------------------------------

TEST_F(Wheel, ANotchMovesOrScrollsByItsStepWithinTheDataRows) {
    // Direct is the list of calls to DirectWheelChange that the notch must make; Result is the
    // message's return value, 1 when the wheel was handled.
    struct Case {
        const char* Name;
        TWheelAction Action;
        int Increment;
        int Footers;
        int StartRow, StartTop;
        int Delta;
        int Row, TopRow;
        std::vector<int> Direct;
        LRESULT Result;
    };
    // An increment of 0 means three rows and no call to DirectWheelChange. Any target is held
    // within the data rows: 2 - 3 stops at 1, and with one footer among 40 rows 37 + 3 stops at
    // 38. Scrolling up from top row 3 stops at 1 in the same way. The direct calls count rows
    // downwards as positive, the opposite sign of the wheel's turn.
    const Case Cases[] = {
        {"three lines towards the user", waMoveSelection, 0, 0, 1, 1, -120, 4, 1, {}, 1},
        {"three lines away", waMoveSelection, 0, 0, 10, 1, 120, 7, 1, {}, 1},
        {"not into the fixed row", waMoveSelection, 0, 0, 2, 1, 120, 1, 1, {}, 1},
        {"not onto the footer row", waMoveSelection, 0, 1, 37, 26, -120, 38, 26, {}, 1},
        {"increment 2 down", waMoveSelection, 2, 0, 1, 1, -120, 3, 1, {2}, 1},
        {"increment 2 up", waMoveSelection, 2, 0, 10, 1, 120, 8, 1, {-2}, 1},
        {"scrolling keeps the row", waScroll, 0, 0, 5, 1, -120, 5, 4, {}, 1},
        {"scrolling back to the top", waScroll, 0, 0, 5, 3, 120, 5, 1, {}, 1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        G->SetFixedFooters(C.Footers);
        G->MouseActions()->SetWheelAction(C.Action);
        G->MouseActions()->SetWheelIncrement(C.Increment);
        G->SetTopRow(C.StartTop);
        G->SetRow(C.StartRow);
        // Setting the row may scroll it into view, so the top row is put back afterwards.
        // Otherwise a case could begin from another top row than the one it states.
        G->SetTopRow(C.StartTop);
        // Setting up a case must not leave entries from the case before it in the list.
        G->Direct.clear();
        const LRESULT Result = Turn(C.Delta);
        EXPECT_EQ(G->Row(), C.Row);
        EXPECT_EQ(G->TopRow(), C.TopRow);
        EXPECT_EQ(G->Direct, C.Direct);
        EXPECT_EQ(Result, C.Result);
    }
}

TEST_F(Wheel, AMovedSelectionIsReportedOnceAndAnUnmovedOneNot) {
    G->SetRow(5);
    // SetRow reports a change of its own, which must not be taken for the wheel's.
    G->Changed.clear();
    Turn(-120);
    ASSERT_FALSE(G->Changed.empty());
    // Left, top, right, bottom: column 1 and row 5 + 3 = 8.
    EXPECT_EQ(G->Changed.back(), "1,8,1,8");
    G->SetRow(1);
    G->Changed.clear();
    Turn(120);   // already at the first data row
    EXPECT_TRUE(G->Changed.empty());
    // A pan tick that moves the row reports it as well.
    MiddleDown(100, 100);
    MouseAt(100, 200);
    // Ten milliseconds of the virtual clock are one pan tick, so the row goes from 1 to 2.
    TMessageClock::Advance(10);
    ASSERT_FALSE(G->Changed.empty());
    EXPECT_EQ(G->Changed.back(), "1,2,1,2");
}

TEST_F(Wheel, WithoutItsOwnWheelTheGridTakesTheClassLibrarysOneRow) {
    G->SetEnableWheel(false);
    G->SetRow(5);
    Turn(-120);
    // One row, 5 to 6, where the grid's own wheel would have gone to 8.
    EXPECT_EQ(G->Row(), 6);
}

TEST_F(Wheel, AGridOfItsFixedRowAloneIgnoresTheWheel) {
    G->SetFixedRowAlways(true);
    G->SetRowCount(1);
    // There is no data row to move to, so the usual limits would span nothing. The message counts
    // as not handled and the row stays 0.
    EXPECT_EQ(Turn(-120), 0);
    EXPECT_EQ(G->Row(), 0);
    EXPECT_EQ(G->TopRow(), 0);
}

TEST_F(Wheel, TheParentTakesTheWheelFirst) {
    int Heard = 0;
    Form->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& Handled) {
        ++Heard;
        // Handled stops the notch at the form, so the row stays 5. The message still returns 1,
        // because somebody took it.
        Handled = true;
    };
    G->SetRow(5);
    EXPECT_EQ(Turn(-120), 1);
    EXPECT_EQ(Heard, 1);
    EXPECT_EQ(G->Row(), 5);
    // A parent that leaves the notch leaves it to the grid.
    Form->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool&) { ++Heard; };
    // The form hears this one as well, but the grid then makes its usual step from 5 to 8.
    Turn(-120);
    EXPECT_EQ(Heard, 2);
    EXPECT_EQ(G->Row(), 8);
}

TEST_F(Wheel, PartsOfANotchAddUpAndAHugeTurnStaysWithinTheRows) {
    struct Case {
        const char* Name;
        std::vector<int> Deltas;
        int Row;
    };
    // Turns add up until they make 120. Two of -40 give -80 and move nothing, a third completes
    // the notch and moves three rows, from 10 to 13. The back and forth case ends at -60, half a
    // notch. A turn of -32768 holds 273 whole notches, or 819 rows, and must stop at the last row,
    // 39.
    const Case Cases[] = {
        {"no turn", {0}, 10},
        {"two thirds of a notch", {-40, -40}, 10},
        {"three thirds", {-40, -40, -40}, 13},
        {"back and forth", {-60, 60, -60}, 10},
        {"the whole range down", {-32768}, 39},
        {"the whole range up", {32767}, 1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        G->SetRow(10);
        // The part of a notch left by one case would count in the next: the -80 of "two thirds"
        // would make the first -40 after it a full notch.
        G->FWheelRest = 0;
        for (int D : C.Deltas) Turn(D);
        EXPECT_EQ(G->Row(), C.Row);
        EXPECT_EQ(G->ZoomStep(), 0);
    }
    // Nor does Ctrl with no turn zoom; a huge Ctrl turn stops at the bound.
    Turn(0, MK_CONTROL);
    EXPECT_EQ(G->ZoomStep(), 0);
    Turn(-32767, MK_CONTROL);
    // Zoom goes in threes and may not pass ten, so 9 is the furthest a turn of any size can reach.
    // Column 1 is then 50 + 9 = 59 wide.
    EXPECT_EQ(G->ZoomStep(), 9);
    EXPECT_EQ(G->ColWidths(1), 59);
}

// ---- Zoom ----------------------------------------------------------------------------------

TEST_F(Wheel, CtrlAndANotchZoomEveryShownSizeByThreeUpToTen) {
    G->SetColWidths(2, 0);   // hidden: stays hidden
    G->SetRow(5);
    Turn(-120, MK_CONTROL);
    // One notch towards the user adds 3 to the 50 of a column and the 20 of a row, fixed ones
    // included.
    EXPECT_EQ(G->ColWidths(0), 53);
    EXPECT_EQ(G->ColWidths(1), 53);
    EXPECT_EQ(G->ColWidths(2), 0);
    EXPECT_EQ(G->RowHeights(0), 23);
    EXPECT_EQ(G->RowHeights(39), 23);
    EXPECT_EQ(G->Row(), 5);   // the notch zooms and moves nothing
    Turn(-120, MK_CONTROL);
    Turn(-120, MK_CONTROL);
    EXPECT_EQ(G->ZoomStep(), 9);
    EXPECT_EQ(G->ColWidths(4), 59);
    Turn(-120, MK_CONTROL);   // would make 12
    // The step that would pass the bound is dropped whole, not shortened to 10, so the sizes stay
    // at 59 and 29.
    EXPECT_EQ(G->ZoomStep(), 9);
    EXPECT_EQ(G->ColWidths(4), 59);
    EXPECT_EQ(G->RowHeights(1), 29);
    // Away from the user shrinks again.
    Turn(120, MK_CONTROL);
    EXPECT_EQ(G->ZoomStep(), 6);
    EXPECT_EQ(G->ColWidths(4), 56);
    EXPECT_EQ(G->Row(), 5);
}

TEST_F(Wheel, ZoomNeverMakesASizeZero) {
    // 2 - 3 would be negative, so this column keeps its width while its neighbours shrink to 47. A
    // size of zero would hide it.
    G->SetColWidths(1, 2);
    G->Zoom(-3);
    EXPECT_EQ(G->ColWidths(1), 2);
    EXPECT_EQ(G->ColWidths(0), 47);
    G->SetIntelliZoom(false);
    G->SetRow(5);
    Turn(-120, MK_CONTROL);   // without IntelliZoom Ctrl is a plain notch
    // The zoom step is still the -3 from the call above, so the notch zoomed nothing and moved the
    // row from 5 to 8 instead.
    EXPECT_EQ(G->ZoomStep(), -3);
    EXPECT_EQ(G->Row(), 8);
}

// ---- Panning -------------------------------------------------------------------------------

TEST_F(Wheel, TheMiddleButtonStartsAPanOnATenMsTimer) {
    // A cursor and a hint setting that a pan has to change, so that the change can be seen.
    SetMouseCursor(crIBeam);
    G->SetShowHint(true);
    MiddleDown(100, 100);
    ASSERT_TRUE(G->Panning());
    EXPECT_EQ(G->PanOrigin().X, 100);
    EXPECT_EQ(G->PanOrigin().Y, 100);
    // The whole list is compared, so one timer with the id 999 and an interval of 10 ms was
    // started, and not a second one.
    EXPECT_EQ(Log("SetTimer 999"), std::vector<std::string>{"SetTimer 999 10"});
    EXPECT_EQ(MouseCursor(), TCursor(8000));
    EXPECT_EQ(GetCaptureControl(), G);
    EXPECT_FALSE(G->ShowHint());
    // The button's release does not end the pan.
    G->Perform(WM_MBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_TRUE(G->Panning());
    EXPECT_EQ(GetCaptureControl(), G);
}

TEST_F(Wheel, APanTickMovesOneCellTowardsTheMouseAndShowsTheDirection) {
    struct Case {
        TIntelliPan Pan;
        int X, Y;   // the mouse, the origin being (100, 100)
        int Col, Row;
        TCursor Cursor;
    };
    // A mouse 4 pixels from the origin is still at rest and shows cursor 8000; 40 pixels away it
    // moves the cell. The cursors 8001 to 8004 stand for down, left, right and up, and 8005 to
    // 8008 for up right, up left, down right and down left. With ipVertical or ipHorizontal the
    // other direction is ignored for the cell and the cursor alike: (140, 140) under ipVertical
    // gives row 11, column 2 and cursor 8001.
    const Case Cases[] = {
        {ipBoth, 104, 96, 2, 10, 8000},  {ipBoth, 100, 140, 2, 11, 8001}, {ipBoth, 60, 100, 1, 10, 8002},
        {ipBoth, 140, 100, 3, 10, 8003}, {ipBoth, 100, 60, 2, 9, 8004},   {ipBoth, 140, 60, 3, 9, 8005},
        {ipBoth, 60, 60, 1, 9, 8006},    {ipBoth, 140, 140, 3, 11, 8007}, {ipBoth, 60, 140, 1, 11, 8008},
        {ipVertical, 140, 100, 2, 10, 8000},   {ipVertical, 140, 140, 2, 11, 8001},
        {ipHorizontal, 100, 140, 2, 10, 8000}, {ipHorizontal, 140, 140, 3, 10, 8003},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.X) + "," + std::to_string(C.Y) + " pan " + std::to_string(C.Pan));
        G->SetIntelliPan(C.Pan);
        G->FocusCell(2, 10);
        // Puts the mouse back on the origin before the pan starts, as the previous case left it
        // elsewhere.
        MouseAt(100, 100);
        MiddleDown(100, 100);
        MouseAt(C.X, C.Y);
        // Exactly one tick, so exactly one cell.
        TMessageClock::Advance(10);
        EXPECT_EQ(G->Col(), C.Col);
        EXPECT_EQ(G->Row(), C.Row);
        EXPECT_EQ(MouseCursor(), C.Cursor);
        // A key ends the pan. Left running, it would make the next case's middle button end it
        // instead of starting a new one.
        G->Perform(WM_KEYDOWN, VK_SHIFT, 0);
    }
}

TEST_F(Wheel, PanningWithScrollMovesTheTopRowEveryTickWithinTheRows) {
    G->MouseActions()->SetWheelAction(waScroll);
    G->SetRow(3);
    MiddleDown(100, 100);
    MouseAt(100, 200);
    // Five ticks of 10 ms take the top row from 1 to 6. The current row stays at 3, even though it
    // is scrolled out of view.
    TMessageClock::Advance(50);
    EXPECT_EQ(G->TopRow(), 6);
    EXPECT_EQ(G->Row(), 3);
    TMessageClock::Advance(1000);
    // A hundred further ticks would run far past the 40 rows, so the top row must stop where the
    // last page fills the window.
    EXPECT_EQ(G->TopRow(), G->RowCount() - G->VisibleRowCount());
}

TEST_F(Wheel, AnyKeyOrButtonEndsThePanAndPutsTheCursorBack) {
    const UINT Enders[] = {WM_KEYDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    for (UINT Msg : Enders) {
        SCOPED_TRACE(Msg);
        SetMouseCursor(crIBeam);
        G->SetShowHint(true);
        MiddleDown(100, 100);
        ASSERT_TRUE(G->Panning());
        // Entries from the start of the pan are dropped, so the counts below belong to its end.
        Window()->Log.clear();
        // Sent away from the origin on purpose: the square to be repainted lies at (100, 100),
        // where the pan began, not at the point of the click.
        G->Perform(Msg, Msg == WM_KEYDOWN ? VK_ESCAPE : 0, MAKELPARAM(300, 250));
        EXPECT_FALSE(G->Panning());
        EXPECT_EQ(MouseCursor(), crIBeam);
        EXPECT_TRUE(G->ShowHint());
        EXPECT_EQ(Log("KillTimer 999").size(), 1u);
        // The marker's square is painted again.
        const std::vector<std::string> Marked = Log("InvalidateRect 100,100,132,132");
        EXPECT_EQ(Marked.size(), 1u);
        // A mouse button may capture the mouse for itself, so the capture is checked for the key
        // alone.
        if (Msg == WM_KEYDOWN) EXPECT_EQ(GetCaptureControl(), nullptr);
        // Releases the buttons pressed above, so the next case does not start in the middle of a
        // click.
        G->Perform(WM_LBUTTONUP, 0, MAKELPARAM(300, 250));
        G->Perform(WM_RBUTTONUP, 0, MAKELPARAM(300, 250));
    }
}

TEST_F(Wheel, NoPanWhenSwitchedOff) {
    G->SetIntelliPan(ipNone);
    MiddleDown(50, 10);
    EXPECT_FALSE(G->Panning());
    // Not even a timer may be started, since its ticks would go on without a pan.
    EXPECT_TRUE(Log("SetTimer 999").empty());
}

TEST_F(Wheel, TheWheelWhilePanningIsTheClassLibrarysStep) {
    G->SetRow(5);
    MiddleDown(100, 100);
    MouseAt(100, 100);
    Turn(-120);
    // One row, from 5 to 6, instead of the three that the same notch moves when no pan is running.
    EXPECT_EQ(G->Row(), 6);
    EXPECT_EQ(G->ZoomStep(), 0);
}

TEST_F(Wheel, AWindowDestroyedWhilePanningGetsNoFurtherTick) {
    SetMouseCursor(crIBeam);
    G->FocusCell(2, 10);
    MiddleDown(100, 100);
    MouseAt(100, 200);
    TMessageClock::Advance(10);
    ASSERT_EQ(G->Row(), 11);
    // Destroying the window must end the pan completely: timer, cursor and capture are all given
    // back, and the timer id returns to 0.
    G->DestroyHandle();
    EXPECT_FALSE(G->Panning());
    EXPECT_EQ(MouseCursor(), crIBeam);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(G->FPanTimerID, 0u);
    // Time for ten ticks; one surviving timer would move the row on from 11.
    TMessageClock::Advance(100);
    EXPECT_EQ(G->Row(), 11);
    // A new window pans afresh.
    G->HandleNeeded();
    MiddleDown(100, 100);
    // The mouse is still at (100, 200), below the origin, so a single tick moves the row from 11
    // to 12.
    TMessageClock::Advance(10);
    EXPECT_EQ(G->Row(), 12);
}

TEST_F(Wheel, AGridFreedWhilePanningLeavesNoPanCursor) {
    SetMouseCursor(crIBeam);
    MiddleDown(100, 100);
    MouseAt(100, 200);
    delete G;
    // Keeps later code, the fixture's included, from using the freed grid.
    G = nullptr;
    EXPECT_EQ(MouseCursor(), crIBeam);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    // A timer that outlived the grid would call into freed memory here.
    TMessageClock::Advance(100);   // nothing left to tick
}

TEST_F(Wheel, TheMarkerShowsOnWhiteWhereItsKeyColourWas) {
    G->SetIntelliPan(ipBoth);
    MiddleDown(100, 100);
    TCanvas* C = G->Canvas();
    EXPECT_EQ(C->Pixels(100, 100), clWhite);        // the corner's key colour
    EXPECT_EQ(C->Pixels(100 + 12, 100 + 12), clBlack);   // the centre dot
}

// ---- Window procedure ----------------------------------------------------------------------

TEST_F(Wheel, CancelModeEndsAnEnhancedMoveInProgress) {
    Screen->SetCursor(crDrag);
    // The move is set up by hand, through the state and the cursor, with no real drag of a column.
    G->FGridState = gsColMoving;
    G->Perform(WM_CANCELMODE, 0, 0);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(G->FGridState, gsNormal);
    // Without the enhanced move the state is the class library's to end.
    G->SetEnhRowColMove(false);
    Screen->SetCursor(crDrag);
    G->FGridState = gsColMoving;
    G->Perform(WM_CANCELMODE, 0, 0);
    EXPECT_EQ(Screen->Cursor(), crDrag);
    // The cursor belongs to the screen, not to the grid, so it would stay crDrag for the tests
    // that follow.
    Screen->SetCursor(crDefault);
}

// ---- Scroll notification -------------------------------------------------------------------

TEST_F(Wheel, ScrollingClosesACellControlEditorAndKeepsTheTextEditor) {
    G->SetOptions(G->Options() << goEditing);
    // The handler captures this by reference, so changing it later changes the kind of editor that
    // the next request gets.
    TEditorType Kind = edComboList;
    G->OnGetEditorType = [&](TObject*, int, int, TEditorType& E) {
        E = Kind;
        if (Kind == edComboList) {
            // The handler may be asked more than once; clearing first keeps the entries from
            // piling up.
            G->ClearComboString();
            G->AddComboString("a");
            G->AddComboString("b");
        }
    };
    Form->Show();
    G->SetFocus();
    G->FocusCell(1, 3);
    G->ShowInplaceEdit();
    ASSERT_TRUE(G->GridCombo()->Visible());
    G->SetTopRow(4);
    // A drop-down is a control of its own placed over the cell, so it must go when the cell moves.
    // The flag has to be cleared with it.
    EXPECT_FALSE(G->GridCombo()->Visible());
    EXPECT_FALSE(G->FEditControlShown);

    Kind = edNormal;
    G->FocusCell(1, 6);
    G->ShowInplaceEdit();
    ASSERT_TRUE(G->EditorMode());
    // Row 6 is still in view with 5 on top, so the text editor has a cell to stay with.
    G->SetTopRow(5);
    EXPECT_TRUE(G->EditorMode());
    EXPECT_TRUE(G->FEditControlShown);
}

// ---- Key release ---------------------------------------------------------------------------

TEST_F(Wheel, NavigationKeysForgetTheTypedAheadTextButHomeKeepsIt) {
    struct Case {
        Word Key;
        bool Kept;
    };
    const Case Cases[] = {{VK_HOME, true}, {VK_END, false},   {VK_PRIOR, false}, {VK_NEXT, false},
                          {VK_LEFT, false}, {VK_DOWN, false}, {VK_INSERT, false}, {VK_DELETE, false},
                          {'A', true}};
    // Only the release of the key is sent, so the outcome comes from that message and not from a
    // move of the current cell. The text is set anew for each case, because a case that clears it
    // would leave nothing for the next.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Key);
        G->FSearchText = "ab";
        G->Perform(WM_KEYUP, C.Key, 0);
        EXPECT_EQ(G->SearchText(), C.Kept ? "ab" : "");
    }
}

TEST_F(Wheel, UnderAlwaysEditTheReleaseOfAnArrowOrTabReopensTheEditor) {
    struct Case {
        const char* Name;
        Word Key;
        bool Tabs;
        bool CheckBox;
        bool Opens;
    };
    const Case Cases[] = {
        {"arrow", VK_DOWN, false, false, true},
        {"tab with goTabs", VK_TAB, true, false, true},
        {"tab without goTabs", VK_TAB, false, false, false},
        {"another key", VK_F5, false, false, false},
        {"arrow onto a check box", VK_DOWN, false, true, false},
    };
    Form->Show();
    G->SetFocus();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Starts from the grid's present options, which still hold what the case before has set.
        // That is why goTabs is also taken out explicitly: the third case would otherwise inherit
        // it from the second.
        TGridOptions O = G->Options() << goEditing;
        if (C.Tabs)
            O << goTabs;
        else
            O >> goTabs;
        G->SetOptions(O);
        G->FocusCell(1, 4);
        if (C.CheckBox) G->AddCheckBox(1, 4, false, false);
        // Closed with AlwaysEdit off: the grid taking the focus back would reopen it.
        G->Navigation()->SetAlwaysEdit(false);
        G->HideInplaceEdit();
        G->SetEditorMode(false);
        ASSERT_FALSE(G->EditorMode());
        G->Navigation()->SetAlwaysEdit(true);
        G->Perform(WM_KEYUP, C.Key, 0);
        EXPECT_EQ(G->EditorMode(), C.Opens);
        G->HideInplaceEdit();
        // The next case uses the same cell (1, 4), where a check box left behind would keep the
        // editor shut.
        if (C.CheckBox) G->RemoveCheckBox(1, 4);
    }
}

TEST_F(Wheel, SpaceTogglesTheCurrentCellOfADisjunctSelection) {
    G->MouseActions()->SetDisjunctCellSelect(true);
    std::vector<std::string> Asked;
    // The handler's answer, captured by reference so that the last step can switch it to a
    // refusal.
    bool Allow = true;
    G->OnSelectCell = [&](TObject*, int C, int R, bool& Can) {
        Asked.push_back(std::to_string(C) + "," + std::to_string(R));
        Can = Allow;
    };
    G->FocusCell(1, 2);
    // Moving to the cell asks the handler as well; what is to be counted is the question raised by
    // the space key.
    Asked.clear();
    G->Perform(WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(Asked, std::vector<std::string>{"1,2"});
    EXPECT_TRUE(G->GetSelectedCells(1, 2));
    // With Ctrl the cell leaves the list and comes back.
    G->FocusCell(3, 4);
    // Ctrl is read from the key state, not from the message, so it has to be set here and released
    // before the steps without it.
    SetKeyPressed(VK_CONTROL, true);
    G->Perform(WM_KEYUP, VK_SPACE, 0);
    // With Ctrl the list grows: (1,2) stays and (3,4) joins it. The second press takes (3,4) out
    // again.
    EXPECT_TRUE(G->GetSelectedCells(1, 2));
    EXPECT_TRUE(G->GetSelectedCells(3, 4));
    G->Perform(WM_KEYUP, VK_SPACE, 0);
    EXPECT_FALSE(G->GetSelectedCells(3, 4));
    SetKeyPressed(VK_CONTROL, false);
    // Without Ctrl the list starts again from this cell.
    G->Perform(WM_KEYUP, VK_SPACE, 0);
    EXPECT_FALSE(G->GetSelectedCells(1, 2));
    EXPECT_TRUE(G->GetSelectedCells(3, 4));
    // A refused cell changes nothing.
    G->FocusCell(2, 5);
    Allow = false;
    G->Perform(WM_KEYUP, VK_SPACE, 0);
    EXPECT_FALSE(G->GetSelectedCells(2, 5));
    // An accepted space without Ctrl would have restarted the list, so (3,4) still being there
    // shows that the refusal came before the list was cleared.
    EXPECT_TRUE(G->GetSelectedCells(3, 4));
}

}  // namespace

}  // namespace rez_grid_wheel_test
