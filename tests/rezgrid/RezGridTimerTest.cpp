// The grid timer on the virtual clock (typed-ahead search, hovering,
// blinking cells) and the grid's balloon tooltip window.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CommCtrl.h"
#include "DisplayFixture.h"
#include "ExtCtrls.h"
#include "RezGrid.h"
#include "support/BalloonGrid.h"
#include "Windows.h"

namespace rez_grid_timer_test {

namespace {

// Drives a grid through a virtual message clock and checks what its 500 ms timer and its balloon
// tooltip do. A test places the cursor, sends messages with Perform or sets fields directly, then
// advances the clock and reads the grid's state, its logged repaints or the tooltip's state. The
// grid's window has to exist before the clock moves, because the timer starts and stops with it.
// The derived grid opens inherited members to the tests and logs RepaintCell calls before passing
// them on, so painting itself is unchanged.
class TTimerGrid : public TBalloonGrid {
public:
    using TBalloonGrid::TBalloonGrid;
    using TRezUzevirOraz::FBlinkOn;
    using TRezUzevirOraz::FSearchIdleTicks;
    using TRezUzevirOraz::FSearchText;
    using TRezUzevirOraz::FTimerID;
    using TRezUzevirOraz::FTimerTicks;
    using TRezUzevirOraz::SetDesigning;

    // Pairs are (column, row) in call order. Tests clear the list just before the tick they
    // measure, so repaints caused by setup don't count.
    std::vector<std::pair<int, int>> Repainted;
    void RepaintCell(int ACol, int ARow) override {
        Repainted.emplace_back(ACol, ARow);
        TRezUzevirOraz::RepaintCell(ACol, ARow);
    }
};

using TTimerTable = TShownTable<TTimerGrid, TRecordingWindowPeer>;

// Advances the message clock by whole timer ticks.
void Ticks(int N) {
    // One step is one full timer period. Ticks(0) leaves the clock alone, which the typed-ahead
    // table relies on for its cases without a second wait.
    for (int i = 0; i < N; ++i) TMessageClock::Advance(500);
}

// ---- Ticks and the typed-ahead text ------------------------------------------------------------

TEST_F(TTimerTable, TheWindowStartsTimer111Every500MsAndStopsItWithTheWindow) {
    TRecordingWindowPeer* W = Window();
    EXPECT_EQ(G->FTimerID, 111u);
    // Comparing with a one-element list also proves that the timer was set just once.
    EXPECT_EQ(W->LogOf("SetTimer"), std::vector<std::string>{"SetTimer 111 500"});
    Ticks(3);
    EXPECT_EQ(G->FTimerTicks, 3);
    // Three more periods without a window must leave the count at 3, and the timer id goes back to
    // 0.
    G->DestroyHandle();
    Ticks(3);
    EXPECT_EQ(G->FTimerTicks, 3);
    EXPECT_EQ(G->FTimerID, 0u);
}

TEST_F(TTimerTable, TypedAheadTextIsForgottenAfterFourIdleTicks) {
    struct Case {
        const char* Name;
        bool AutoGoto;
        int IdleBefore;        // ticks after "ab"
        const char* TypedThen; // a character typed then (resets the count)
        int IdleAfter;
        const char* Expect;
    };
    // The limit is the fourth idle tick in a row. In the third case six ticks pass after "ab", but
    // the "c" after the third resets the count, so it stands at 3 again at the end and "abc"
    // survives.
    const Case Cases[] = {
        {"four idle ticks", true, 4, "", 0, ""},
        {"three idle ticks", true, 3, "", 0, "ab"},
        {"a key after three restarts the count", true, 3, "c", 3, "abc"},
        {"and four after it forget", true, 3, "c", 4, ""},
        {"without incremental auto-goto", false, 12, "", 0, "ab"},
    };
    Window();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        G->Navigation()->SetAutoGotoIncremental(C.AutoGoto);
        // Text and idle count are written directly instead of through key messages, so the test
        // must reset the count itself, here and after the later character. The cases share one
        // grid, hence the full reset.
        G->FSearchText = "ab";
        G->FSearchIdleTicks = 0;
        Ticks(C.IdleBefore);
        if (*C.TypedThen) {
            G->FSearchText += C.TypedThen;
            G->FSearchIdleTicks = 0;
        }
        Ticks(C.IdleAfter);
        EXPECT_EQ(G->FSearchText, C.Expect);
    }
}

TEST_F(TTimerTable, OtherTimerIdsReachTheClassLibrarysGrid) {
    G->SetRowCount(40);
    Window();
    // A baseline, because the checks below are about the change in the tick count, not its
    // absolute value.
    const int Ticked = G->FTimerTicks;
    // Selecting with the mouse below the grid: the library's track timer scrolls.
    G->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(75, 30));
    G->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(75, 400));
    const int Top = G->TopRow();
    // WM_TIMER is sent by hand and the clock stands still, so no tick of timer 111 can slip into
    // the count. Id 1 scrolls by exactly one row.
    G->Perform(WM_TIMER, 1);
    EXPECT_EQ(G->TopRow(), Top + 1);
    // The button is released to end the mouse selection before an id that belongs to neither timer
    // is tried.
    G->Perform(WM_LBUTTONUP, 0, MAKELPARAM(75, 400));
    G->Perform(WM_TIMER, 7);
    EXPECT_EQ(G->FTimerTicks, Ticked) << "only timer 111 ticks the grid";
    G->Perform(WM_TIMER, 111);
    EXPECT_EQ(G->FTimerTicks, Ticked + 1);
}

// ---- Hovering ----------------------------------------------------------------------------------

class THovering : public TTimerTable {
protected:
    void SetUp() override {
        TTimerTable::SetUp();
        Form->Show();
        G->SetHovering(true);
        Window();
        // The handler logs each selection and leaves the bool& as the caller set it, so it doesn't
        // influence whether the move goes ahead.
        G->OnSelectCell = [this](TObject*, int ACol, int ARow, bool&) { Selected.emplace_back(ACol, ARow); };
    }
    void MouseAtClient(int X, int Y) {
        // SetCursorPos takes screen coordinates, so the client point is converted first.
        const TPoint P = G->ClientToScreen(Point(X, Y));
        SetCursorPos(P.X, P.Y);
    }
    std::vector<std::pair<int, int>> Selected;
};

TEST_F(THovering, OverANormalCellItBecomesCurrentRowFirstWithinOneTick) {
    // Columns are 50 wide and rows 20 high here: x = 110 falls in column 2 and y = 65 in row 3.
    MouseAtClient(2 * 50 + 10, 3 * 20 + 5);   // cell (2, 3)
    Ticks(1);
    EXPECT_EQ(G->Row(), 3);
    EXPECT_EQ(G->Col(), 2);
    // The move from (1, 1) arrives as two selections: the row changes first while the column is
    // still 1, then the column follows.
    EXPECT_EQ(Selected, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
    EXPECT_TRUE(G->Focused());
}

TEST_F(THovering, NothingMovesOverFixedCellsOutsideTheClientAreaOverAnotherWindowOrAtDesignTime) {
    // The border gives the grid an edge outside its client area, which the border case points at.
    G->SetBorderStyle(bsSingle);
    auto* Cover = new TPanel(Form.get());
    Cover->SetParent(Form.get());
    // In the form's client coordinates the panel spans 200 to 300 across and 200 to 280 down, so
    // the point (220, 210) used below hits it and not the grid.
    Cover->SetBounds(200, 200, 100, 80);   // over the grid's lower right cells
    Cover->HandleNeeded();
    struct Case {
        const char* Name;
        TPoint Screen;
        bool Designing;
    };
    // Taken after the border is set, since the border shifts the client area that the case points
    // are measured from.
    const TPoint Origin = G->ClientToScreen(Point(0, 0));
    const Case Cases[] = {
        {"fixed row", Point(Origin.X + 120, Origin.Y + 5), false},
        {"fixed column", Point(Origin.X + 10, Origin.Y + 65), false},
        {"the grid's border", Point(G->Left() + 1, G->Top() + 40), false},
        {"beside the grid", Point(Origin.X + 450, Origin.Y + 65), false},
        {"another window over the grid", Point(Form->ClientOrigin().X + 220, Form->ClientOrigin().Y + 210), false},
        {"design time", Point(Origin.X + 120, Origin.Y + 65), true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Set for every case, so that the flag never carries over. The design-time point (120, 65)
        // is over normal cell (2, 3), so there the flag alone must stop the move.
        G->SetDesigning(C.Designing, false);
        SetCursorPos(C.Screen.X, C.Screen.Y);
        Selected.clear();
        // One tick is enough for a hover move, so two would reveal a late one as well.
        Ticks(2);
        EXPECT_TRUE(Selected.empty());
        EXPECT_EQ(G->Row(), 1);
        EXPECT_EQ(G->Col(), 1);
    }
}

// ---- Blinking cells ----------------------------------------------------------------------------

class TBlinking : public TTimerTable {
protected:
    void SetUp() override {
        TTimerTable::SetUp();
        G->SetBounds(0, 0, 400, 310);   // 15 whole rows and half of the 16th
        G->SetRowCount(40);
        Window();
        // Row 1 is now scrolled out of view, which the "hidden above" cell needs. The row count
        // must be raised first to leave room for scrolling.
        G->SetTopRow(2);
    }
};

TEST_F(TBlinking, EachTickRepaintsExactlyTheShownCellsThatCarryABlinkTag) {
    // The fixed row and 14 scrolling rows fit whole, so this is 2 + 14 = 16. Its top at 300 is
    // still inside the 310 pixel height, which the second assertion guards.
    const int Partial = G->TopRow() + G->VisibleRowCount();   // shown in part
    ASSERT_LT(Partial, G->RowCount());
    ASSERT_LT(G->CellRect(1, Partial).Top, G->ClientHeight());
    const std::vector<std::pair<int, int>> Tagged = {
        {2, 3},         // lower case
        {3, 5},         // upper case
        {4, 7},         // mixed case
        {2, 0},         // fixed row
        {0, 9},         // fixed column
        {1, Partial},   // the row shown in part
    };
    G->SetCellEx(2, 3, "<blink>a</blink>");
    G->SetCellEx(3, 5, "<P><BLINK>B</BLINK></P>");
    G->SetCellEx(4, 7, "x <bLiNk>c</BlInK>");
    G->SetCellEx(2, 0, "<Blink>H</Blink>");
    G->SetCellEx(0, 9, "<BLINK>9</BLINK>");
    G->SetCellEx(1, Partial, "<blink>p</blink>");
    G->SetCellEx(3, 4, "<B>bold</B> <BL>");   // no blink tag
    // Rows 1 and 30 are both outside the shown range, so their tags must not lead to repaints.
    G->SetCellEx(3, 1, "<blink>hidden above</blink>");
    G->SetCellEx(3, 30, "<blink>below</blink>");
    G->SetEnableBlink(true);
    // Sorting removes the repaint order from the comparison but keeps duplicates, so a cell
    // repainted twice in one tick would fail. The vector is taken by value to leave the log as it
    // is.
    auto Sorted = [](std::vector<std::pair<int, int>> V) {
        std::sort(V.begin(), V.end());
        return V;
    };
    // Two ticks cover both blink phases: the tagged cells must be repainted when the text goes and
    // when it comes back.
    for (int Tick = 0; Tick < 2; ++Tick) {
        SCOPED_TRACE(Tick);
        const bool Phase = G->FBlinkOn;
        G->Repainted.clear();
        Ticks(1);
        EXPECT_NE(G->FBlinkOn, Phase);
        EXPECT_EQ(Sorted(G->Repainted), Sorted(Tagged));
    }

    // With blinking off the phase must also stand still, not just the repainting.
    G->SetEnableBlink(false);
    const bool Phase = G->FBlinkOn;
    G->Repainted.clear();
    Ticks(3);
    EXPECT_TRUE(G->Repainted.empty());
    EXPECT_EQ(G->FBlinkOn, Phase);
}

// Pixels of the cell, painted afresh.
std::vector<TColor> CellPixels(TTimerGrid* G, TBitmapCanvas* C, int ACol, int ARow) {
    // Painting first brings the canvas up to the current blink phase; otherwise the pixels could
    // be those of an earlier tick.
    G->Perform(WM_PAINT);
    const TRect R = G->CellRect(ACol, ARow);
    std::vector<TColor> Out;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x) Out.push_back(C->Pixels(x, y));
    return Out;
}

using TBlinkPixels = TShownTable<TTimerGrid, TNullWindowPeer>;

TEST_F(TBlinkPixels, ABlinkingCellLooksDifferentOnConsecutiveTicksAPlainOneTheSame) {
    auto Owned = std::make_unique<TBitmapCanvas>(400, 300, clWhite);
    // The grid takes ownership of the canvas below, so this plain pointer is kept for reading
    // pixels and is valid only while the grid holds the canvas.
    TBitmapCanvas* C = Owned.get();
    G->SetCanvas(std::move(Owned));
    G->HandleNeeded();
    G->SetColWidths(1, 120);
    G->SetCellEx(1, 1, "<BLINK>Blink!</BLINK>");
    G->SetCellEx(1, 2, "Plain");
    G->SetEnableBlink(true);
    Ticks(1);
    // Both cells are read with no clock step in between, so they belong to the same phase. The
    // plain cell is the control: it shows that a difference comes from blinking and not from
    // repainting as such.
    const auto Blink1 = CellPixels(G, C, 1, 1), Plain1 = CellPixels(G, C, 1, 2);
    Ticks(1);
    const auto Blink2 = CellPixels(G, C, 1, 1), Plain2 = CellPixels(G, C, 1, 2);
    EXPECT_NE(Blink1, Blink2);
    EXPECT_EQ(Plain1, Plain2);
}

// ---- Balloon tooltip window --------------------------------------------------------------------

class TBalloon : public TTimerTable {
protected:
    void SetUp() override {
        TTimerTable::SetUp();
        Form->Show();
        Window();
    }
    // Looked up afresh at each call, because creating the tooltip again makes a new window. The
    // result is null if the handle doesn't lead to a TToolTipWindow.
    TToolTipWindow* Tip() { return dynamic_cast<TToolTipWindow*>(FindControl(G->ToolTipHandle())); }
    // The mouse comes to rest over client point (X, Y) of the grid.
    void RestAt(int X, int Y) {
        const TPoint P = G->ClientToScreen(Point(X, Y));
        // The cursor position is in screen coordinates, the message below in client coordinates;
        // both must describe the same point.
        SetCursorPos(P.X, P.Y);
        G->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(unsigned(X), unsigned(Y)));
    }
};

TEST_F(TBalloon, TheTooltipIsATopMostTopLevelWindowThatTakesNoFocus) {
    // The grid gets the focus first, so that the last check can show that creating the tooltip
    // didn't take it away.
    G->SetFocus();
    G->CreateToolTip();
    TToolTipWindow* T = Tip();
    ASSERT_NE(T, nullptr);
    EXPECT_TRUE(T->IsTopLevelWindow());
    EXPECT_EQ(T->Parent(), nullptr);
    EXPECT_EQ(T->OwnerWindow(), G);
    EXPECT_EQ(T->TipStyle(), TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON);
    auto* P = dynamic_cast<TRecordingWindowPeer*>(T->Peer());
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->LogOf("SetTopMost").size(), 1u);
    EXPECT_TRUE(P->LogOf("SetBounds").size() <= 1u) << "neither moved nor sized";
    EXPECT_FALSE(T->Visible());
    EXPECT_EQ(GetFocus(), G->WindowHandle());
}

TEST_F(TBalloon, AddToolTipSetsTheTitleAndKeepsIconsZeroToThree) {
    // Values outside 0 to 3 become TTI_NONE and are not clamped to the nearest icon: 7 does not
    // turn into TTI_ERROR.
    const std::pair<int, int> Icons[] = {{7, TTI_NONE}, {-1, TTI_NONE}, {0, TTI_NONE},
                                         {1, TTI_INFO}, {2, TTI_WARNING}, {3, TTI_ERROR}};
    for (auto [Given, Kept] : Icons) {
        SCOPED_TRACE(Given);
        G->CreateToolTip();
        G->AddToolTip(Given, "ToolTipText", "RezGrid");
        ASSERT_NE(Tip(), nullptr);
        EXPECT_EQ(Tip()->TitleIcon(), Kept);
        EXPECT_EQ(Tip()->Title(), "RezGrid");
        // The tooltip is created anew in each round, so tools from earlier rounds don't add up.
        EXPECT_EQ(Tip()->ToolCount(), 1);
    }
}

TEST_F(TBalloon, ALongTitleIsCutAtACharacterBoundaryWithin255Bytes) {
    std::string Title = "a";
    for (int i = 0; i < 100; ++i) Title += "確";   // 301 bytes
    G->CreateToolTip();
    G->AddToolTip(1, "", Title);
    // Each of these characters takes 3 bytes in UTF-8. 1 + 84 * 3 = 253 fits, while one more would
    // make 256 and pass the limit of 255.
    std::string Expect = "a";
    for (int i = 0; i < 84; ++i) Expect += "確";
    EXPECT_EQ(Tip()->Title(), Expect);
    EXPECT_EQ(Tip()->Title().size(), 253u);
}

TEST_F(TBalloon, WithoutAWindowOrATooltipNothingHappens) {
    G->DestroyToolTip();   // none yet
    EXPECT_EQ(G->ToolTipHandle(), nullptr);
    G->AddToolTip(1, "", "t");   // no tooltip window: nothing to register with
    EXPECT_EQ(G->ToolTipHandle(), nullptr);
    // The form owns this grid and frees it, so the test doesn't delete it.
    auto* Loose = new TTimerGrid(Form.get());   // no parent: no window for the tooltip
    Loose->CreateToolTip();
    EXPECT_EQ(Loose->ToolTipHandle(), nullptr);
}

TEST_F(TBalloon, CreatingAgainReplacesTheWindowAndDestroyingOrFreeingTheGridRemovesIt) {
    G->CreateToolTip();
    // The handle is saved because the grid forgets it on replacement, and IsWindow is asked about
    // the old one afterwards.
    const HWND First = G->ToolTipHandle();
    G->CreateToolTip();
    const HWND Second = G->ToolTipHandle();
    EXPECT_FALSE(IsWindow(First));
    EXPECT_TRUE(IsWindow(Second));
    G->DestroyToolTip();
    EXPECT_FALSE(IsWindow(Second));
    EXPECT_EQ(G->ToolTipHandle(), nullptr);
    G->DestroyToolTip();   // twice: nothing

    G->CreateToolTip();
    G->AddToolTip(1, "", "t");
    const HWND Third = G->ToolTipHandle();
    G->DestroyHandle();   // the grid's window owns it
    EXPECT_FALSE(IsWindow(Third));
    // The tooltip needs the grid's window, which was just destroyed, so that has to be rebuilt
    // first.
    G->HandleNeeded();
    G->CreateToolTip();
    G->AddToolTip(1, "", "t");
    const HWND Fourth = G->ToolTipHandle();
    // Freeing the form frees the grid too. G must not be used from here on, which is why the
    // handle was saved before.
    Form.reset();
    EXPECT_FALSE(IsWindow(Fourth));
}

TEST_F(TBalloon, TheBodyIsAskedOfTheGridWhenTheMouseRestsAndPopHidesIt) {
    G->CreateToolTip();
    // The text passed here is not what appears: the body checked below is the grid's own answer to
    // TTN_GETDISPINFOA.
    G->AddToolTip(1, "ToolTipText", "確認");
    TToolTipWindow* T = Tip();
    RestAt(120, 65);
    // Stopping 1 ms short and then adding that 1 ms pins the delay to its exact end.
    TMessageClock::Advance(T->DelayTime(TTDT_INITIAL) - 1);
    EXPECT_FALSE(T->TipShown()) << "not before the initial delay";
    TMessageClock::Advance(1);
    ASSERT_TRUE(T->TipShown());
    EXPECT_TRUE(T->Visible());
    EXPECT_EQ(T->TipText(), "この値を保存しますか");
    // The order matters: the text is asked for before the tip is shown.
    EXPECT_EQ(G->Notes, (std::vector<UINT>{TTN_GETDISPINFOA, TTN_SHOW}));
    // Below the pointer, its stem pointing up at it.
    const TPoint Mouse = G->ClientToScreen(Point(120, 65));
    EXPECT_GT(T->Top(), Mouse.Y);
    EXPECT_LE(T->Left(), Mouse.X);
    EXPECT_GT(T->Left() + T->Width(), Mouse.X);

    // The grid pops it when the mouse reaches another cell; it asks again.
    G->Body = "次のセル";
    G->Notes.clear();
    // The mouse hasn't moved, so after the reshow delay the tip returns by itself and picks up the
    // new body.
    SendMessage(G->ToolTipHandle(), TTM_POP, 0, 0);
    EXPECT_FALSE(T->TipShown());
    EXPECT_FALSE(T->Visible());
    TMessageClock::Advance(T->DelayTime(TTDT_RESHOW));
    EXPECT_TRUE(T->TipShown());
    EXPECT_EQ(T->TipText(), "次のセル");
    EXPECT_EQ(G->Notes, (std::vector<UINT>{TTN_POP, TTN_GETDISPINFOA, TTN_SHOW}));
}

TEST_F(TBalloon, TheTipGoesAfterTheAutoPopDelayOnAClickAndWhenTheMouseLeaves) {
    G->CreateToolTip();
    G->AddToolTip(1, "", "t");
    TToolTipWindow* T = Tip();
    SendMessage(G->ToolTipHandle(), TTM_SETDELAYTIME, TTDT_INITIAL, 200);
    SendMessage(G->ToolTipHandle(), TTM_SETDELAYTIME, TTDT_AUTOPOP, 1000);
    SendMessage(G->ToolTipHandle(), TTM_SETDELAYTIME, TTDT_RESHOW, 50);
    EXPECT_EQ(T->DelayTime(TTDT_INITIAL), 200);
    EXPECT_EQ(T->DelayTime(TTDT_AUTOPOP), 1000);
    EXPECT_EQ(T->DelayTime(TTDT_RESHOW), 50);

    RestAt(120, 65);
    TMessageClock::Advance(200);
    ASSERT_TRUE(T->TipShown());
    TMessageClock::Advance(1000);
    EXPECT_FALSE(T->TipShown()) << "auto-pop";
    // A move of one pixel stays inside the same tool and doesn't start a new wait, even after ten
    // times the initial delay.
    RestAt(121, 65);
    TMessageClock::Advance(2000);
    EXPECT_FALSE(T->TipShown()) << "not again while the mouse stays";

    // Leaving clears the state left by the auto-pop, so the next rest waits the initial 200 ms and
    // shows the tip again.
    G->Perform(CM_MOUSELEAVE);
    RestAt(120, 65);
    TMessageClock::Advance(200);
    ASSERT_TRUE(T->TipShown()) << "back after leaving";
    G->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 65));
    G->Perform(WM_LBUTTONUP, 0, MAKELPARAM(120, 65));
    EXPECT_FALSE(T->TipShown()) << "a click";

    G->Perform(CM_MOUSELEAVE);
    RestAt(120, 65);
    TMessageClock::Advance(200);
    ASSERT_TRUE(T->TipShown());
    RestAt(450, 65);   // beside the grid: outside the tool
    EXPECT_FALSE(T->TipShown());
    // One each for the auto-pop, the click and the move off the grid. Leaving while no tip is
    // shown adds none.
    EXPECT_EQ(std::count(G->Notes.begin(), G->Notes.end(), TTN_POP), 3);
}

TEST_F(TBalloon, AnEmptyAnswerShowsNothing) {
    G->CreateToolTip();
    G->AddToolTip(1, "", "t");
    G->Body.clear();
    RestAt(120, 65);
    TMessageClock::Advance(2000);
    EXPECT_FALSE(Tip()->TipShown());
    // The grid is asked once and not again during the 2000 ms, and no TTN_SHOW follows.
    EXPECT_EQ(G->Notes, std::vector<UINT>{TTN_GETDISPINFOA});
}

TEST_F(TBalloon, ARecordingCanvasSeesTitleIconAndBodyInTheColoursSet) {
    G->CreateToolTip();
    G->AddToolTip(2, "", "確認");
    TToolTipWindow* T = Tip();
    auto Owned = std::make_unique<TRecordingCanvas>(600, 400);
    // The tooltip owns the canvas after the move; this pointer is for reading its log.
    TRecordingCanvas* C = Owned.get();
    T->SetCanvas(std::move(Owned));
    SendMessage(G->ToolTipHandle(), TTM_SETTIPTEXTCOLOR, 0x00800000, 0);   // navy
    SendMessage(G->ToolTipHandle(), TTM_SETTIPBKCOLOR, 0x00E0FFFF, 0);     // light yellow
    RestAt(120, 65);
    TMessageClock::Advance(T->DelayTime(TTDT_INITIAL));
    ASSERT_TRUE(T->TipShown());
    // Drops what was drawn while the tip appeared, so the search sees just the WM_PAINT below.
    C->ClearLog();
    T->Perform(WM_PAINT);
    // Colour values hold blue in the high byte, so 0x800000 is navy. ColorToString gives the same
    // spelling as the log.
    const std::string Text = ColorToString(TColor(0x800000)), Back = ColorToString(TColor(0xE0FFFF));
    // True if a single log line begins with Start and contains all the parts; parts spread over
    // several lines don't count.
    auto Find = [&](const std::string& Start, const std::vector<std::string>& Parts) {
        for (const std::string& L : C->Log())
            if (L.rfind(Start, 0) == 0 &&
                std::all_of(Parts.begin(), Parts.end(), [&](const std::string& P) { return L.find(P) != L.npos; }))
                return true;
        return false;
    };
    EXPECT_TRUE(Find("Polygon(", {"pen=" + Text, "brush=" + Back})) << "the balloon, outlined in the text colour";
    EXPECT_TRUE(Find("Polygon(", {"brush=" + ColorToString(TColor(0x00D7FF))})) << "the warning icon";
    EXPECT_TRUE(Find("DrawText(\"確認\"", {Text + ",[fsBold]"})) << "the title in bold";
    EXPECT_TRUE(Find("DrawText(\"この値を保存しますか\"", {Text + ",[]", "brush=" + Back})) << "the body";
}

TEST_F(TBalloon, OpacityIsKeptForTheWindow) {
    G->CreateToolTip();
    // Starts at 0 so that reading 255 proves the call wrote the value.
    std::uint8_t Alpha = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(G->ToolTipHandle(), nullptr, &Alpha, nullptr));
    EXPECT_EQ(Alpha, 255);
    ASSERT_TRUE(SetLayeredWindowAttributes(G->ToolTipHandle(), 0, 200, LWA_ALPHA));
    ASSERT_TRUE(GetLayeredWindowAttributes(G->ToolTipHandle(), nullptr, &Alpha, nullptr));
    EXPECT_EQ(Alpha, 200);
    // A null window handle is refused with false.
    EXPECT_FALSE(SetLayeredWindowAttributes(nullptr, 0, 200, LWA_ALPHA));
}

}  // namespace

}  // namespace rez_grid_timer_test
