// Qt's key, mouse, focus, timer and posted events reach the controls as the
// class library's messages, in its order.
#include <QHelpEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <memory>

#include "QtTestUtil.h"

namespace qt_events_test {

namespace {

// The form owns both probes, so freeing Form frees them too. Form is declared first because
// members are initialised in declaration order and both probes take Form.get(). The capture test
// relies on the tops set here, 10 for A and 80 for B.
struct TKeyForm {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TProbe* A = new TProbe(Form.get());
    TProbe* B = new TProbe(Form.get());

    TKeyForm()
    {
        Form->SetBounds(100, 100, 300, 200);
        A->SetParent(Form.get());
        A->SetBounds(10, 10, 100, 50);
        A->SetTabOrder(0);
        B->SetParent(Form.get());
        B->SetBounds(10, 80, 100, 50);
        B->SetTabOrder(1);
    }
};

// Key messages of every key but the modifiers, which come as keys of their own.
std::vector<std::pair<UINT, unsigned>> KeyMessages(const TProbe& P)
{
    std::vector<std::pair<UINT, unsigned>> out;
    for (const TMessage& m : P.Of({WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP})) {
        const unsigned code = unsigned(m.WParam & 0xFFFF);
        // Character messages are exempt from the modifier filter because their codes share the
        // same numbers: Ctrl+P gives character 16, which is also VK_SHIFT.
        if (m.Msg != WM_CHAR && m.Msg != WM_SYSCHAR && (code == VK_SHIFT || code == VK_CONTROL || code == VK_MENU))
            continue;
        out.emplace_back(m.Msg, code);
    }
    return out;
}

}  // namespace

using QtEvents = QtHostTest;

TEST_F(QtEvents, KeyClickGivesKeyDownCharKeyUpInOrder)
{
    TKeyForm f;
    ShowActive(f.Form.get());
    f.A->SetFocus();
    f.A->Log.clear();
    QTest::keyClick(ClientOf(f.A), 'a');
    using V = std::vector<std::pair<UINT, unsigned>>;
    // The key code names the letter key, 0x41 or 'A', whatever the case, while the character keeps
    // its case: 'a' is 0x61.
    EXPECT_EQ(KeyMessages(*f.A), (V{{WM_KEYDOWN, 0x41}, {WM_CHAR, 'a'}, {WM_KEYUP, 0x41}}));
}

// Each row is one key click. Its filtered messages must begin with the key's WM_KEYDOWN, end with
// its WM_KEYUP and hold one WM_CHAR or none. Ctrl with a letter gives the letter's place in the
// alphabet: 'B' is 66 and 66 - 64 = 2, 'Z' is 90 and 90 - 64 = 26.
TEST_F(QtEvents, CharactersFollowTheClassLibraryCodes)
{
    TKeyForm f;
    ShowActive(f.Form.get());
    f.A->SetFocus();
    struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        int Vk;
        int Char;   // -1: no WM_CHAR
    } cases[] = {
        {Qt::Key_B, Qt::ControlModifier, 'B', 2},
        {Qt::Key_Z, Qt::ControlModifier, 'Z', 26},
        {Qt::Key_Return, Qt::NoModifier, VK_RETURN, 13},
        {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE, 27},
        {Qt::Key_Backspace, Qt::NoModifier, VK_BACK, 8},
        {Qt::Key_Left, Qt::NoModifier, VK_LEFT, -1},
        {Qt::Key_F5, Qt::NoModifier, VK_F5, -1},
        {Qt::Key_Delete, Qt::NoModifier, VK_DELETE, -1},
    };
    for (const auto& c : cases) {
        f.A->Log.clear();
        QTest::keyClick(ClientOf(f.A), c.Key, c.Mods);
        const auto keys = KeyMessages(*f.A);
        SCOPED_TRACE(c.Vk);
        // Calling front() or back() on an empty vector is undefined, so the test stops here if the
        // key did not bring at least a press and a release.
        ASSERT_GE(keys.size(), 2u);
        EXPECT_EQ(keys.front(), std::make_pair(WM_KEYDOWN, unsigned(c.Vk)));
        EXPECT_EQ(keys.back(), std::make_pair(WM_KEYUP, unsigned(c.Vk)));
        const auto chars = f.A->Of({WM_CHAR});
        if (c.Char < 0) {
            EXPECT_TRUE(chars.empty());
        } else {
            ASSERT_EQ(chars.size(), 1u);
            EXPECT_EQ(chars[0].WParam, WPARAM(c.Char));
        }
    }
}

TEST_F(QtEvents, KeyboardStateFollowsTheModifiersDuringTheKey)
{
    TKeyForm f;
    ShowActive(f.Form.get());
    f.A->SetFocus();
    TShiftState seen;
    // Presses of Shift and Ctrl come as keys of their own, and each run of the handler overwrites
    // seen. Home is pressed last, with both held, so its state is the one that remains.
    f.A->OnKeyDown = [&](TObject*, Word&, TShiftState Shift) { seen = Shift; };
    QTest::keyClick(ClientOf(f.A), Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(seen.Contains(ssShift));
    EXPECT_TRUE(seen.Contains(ssCtrl));
}

// A filter on the form's widget counts the key presses that travel up from A. The count reaches 1
// for a key nobody takes, and must stay at 1 when OnKeyPress or OnKeyDown sets Key to 0.
TEST_F(QtEvents, AHandlerThatTakesTheKeyStopsQtsOwnHandling)
{
    TKeyForm f;
    ShowActive(f.Form.get());
    f.A->SetFocus();
    // Qt hands a key no one took on to the parent widget.
    struct TSpy : QObject {
        int Keys = 0;
        bool eventFilter(QObject*, QEvent* E) override
        {
            if (E->type() == QEvent::KeyPress)
                ++Keys;
            // Returning false lets the event go on to the widget, so the spy counts presses
            // without changing what happens to them.
            return false;
        }
    } spy;
    ClientOf(f.Form.get())->installEventFilter(&spy);

    QTest::keyClick(ClientOf(f.A), 'x');
    EXPECT_EQ(spy.Keys, 1);   // nobody took it

    f.A->OnKeyPress = [](TObject*, wchar_t& Key) { Key = 0; };
    QTest::keyClick(ClientOf(f.A), 'x');
    EXPECT_EQ(spy.Keys, 1);

    // OnKeyPress is removed first, so a count that stays at 1 is due to OnKeyDown alone.
    f.A->OnKeyPress = nullptr;
    f.A->OnKeyDown = [](TObject*, Word& Key, TShiftState) { Key = 0; };
    QTest::keyClick(ClientOf(f.A), 'y');
    EXPECT_EQ(spy.Keys, 1);
    ClientOf(f.Form.get())->removeEventFilter(&spy);
}

TEST_F(QtEvents, TabAsksTheControlBeforeTheFocusMoves)
{
    TKeyForm f;
    ShowActive(f.Form.get());
    f.A->SetFocus();
    f.A->Log.clear();
    QTest::keyClick(ClientOf(f.A), Qt::Key_Tab);
    const int ask = f.A->IndexOf(WM_GETDLGCODE);
    const int special = f.A->IndexOf(CM_WANTSPECIALKEY);
    const int kill = f.A->IndexOf(WM_KILLFOCUS);
    // IndexOf gives -1 for a message that is not in the log, and -1 could pass the EXPECT_LT
    // checks below. Presence is therefore asserted before order.
    ASSERT_GE(ask, 0);
    ASSERT_GE(special, 0);
    ASSERT_GE(kill, 0);
    EXPECT_LT(special, ask);
    EXPECT_LT(ask, kill);
    EXPECT_TRUE(f.B->Focused());
    EXPECT_TRUE(ClientOf(f.B)->hasFocus());
    // A Tab that moves the focus is used up on the way and reaches the control neither as a key
    // press nor as a character.
    EXPECT_TRUE(f.A->Of({WM_KEYDOWN, WM_CHAR}).empty());

    // Backtab goes back.
    QTest::keyClick(ClientOf(f.B), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(f.A->Focused());

    // A control that wants tabs keeps the focus and gets the key.
    f.A->Reply = [](TMessage& M) {
        if (M.Msg != WM_GETDLGCODE)
            return false;
        // The answer goes into Result and the handler returns true; for other messages it returns
        // false and leaves Result alone.
        M.Result = DLGC_WANTTAB;
        return true;
    };
    f.A->Log.clear();
    QTest::keyClick(ClientOf(f.A), Qt::Key_Tab);
    EXPECT_TRUE(f.A->Focused());
    const auto chars = f.A->Of({WM_CHAR});
    ASSERT_EQ(chars.size(), 1u);
    // Character 9 is the tab itself, so the key went through as input instead of moving the focus.
    EXPECT_EQ(chars[0].WParam, WPARAM(9));
}

TEST_F(QtEvents, APostedMessageRunsAfterTheCurrentHandler)
{
    TKeyForm f;
    ShowActive(f.Form.get());
    f.A->SetFocus();
    std::vector<std::string> order;
    const UINT mine = WM_USER + 7;
    f.A->Reply = [&](TMessage& M) {
        if (M.Msg == WM_KEYDOWN) {
            // The message is posted before "keydown done" is recorded, so a post delivered at once
            // would show up ahead of it. WM_CHAR belongs to the key event still being handled and
            // therefore also comes before the queued message.
            PostMessage(f.A->WindowHandle(), mine, 1, 2);
            order.push_back("keydown done");
        } else if (M.Msg == mine) {
            order.push_back("posted");
        } else if (M.Msg == WM_CHAR) {
            order.push_back("char");
        }
        return false;
    };
    QTest::keyClick(ClientOf(f.A), 'q');
    // The posted message is the third entry and needs the event loop to run, so the order is
    // compared after a wait, not straight after the click.
    ASSERT_TRUE(WaitFor([&] { return order.size() >= 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"keydown done", "char", "posted"}));

    // ProcessMessages delivers one posted from outside any handler.
    order.clear();
    PostMessage(f.A->WindowHandle(), mine, 0, 0);
    // Still empty here: PostMessage queues and returns, and nothing has run the queue yet.
    EXPECT_TRUE(order.empty());
    Application->ProcessMessages();
    EXPECT_EQ(order, std::vector<std::string>{"posted"});
}

TEST_F(QtEvents, ARealTimerArrivesAsWmTimerWithItsId)
{
    TKeyForm f;
    ShowActive(f.Form.get());
    ASSERT_EQ(SetTimer(f.A->WindowHandle(), 42, 10), 42u);
    ASSERT_TRUE(WaitFor([&] { return !f.A->Of({WM_TIMER}).empty(); }, 2000));
    EXPECT_EQ(f.A->Of({WM_TIMER})[0].WParam, WPARAM(42));
    KillTimer(f.A->WindowHandle(), 42);
    // Events already queued when the timer was killed run before the count is taken. The 60 ms
    // wait that follows is six periods of the 10 ms timer, so a timer still alive would raise the
    // count.
    QApplication::processEvents();
    const std::size_t fired = f.A->Of({WM_TIMER}).size();
    QTest::qWait(60);
    EXPECT_EQ(f.A->Of({WM_TIMER}).size(), fired);
}

TEST_F(QtEvents, MouseButtonsClicksAndMoves)
{
    TKeyForm f;
    ShowActive(f.Form.get());
    f.A->SetCursor(crHandPoint);
    QWidget* w = ClientOf(f.A);
    f.A->Log.clear();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    // The click above supplies the first press and release. The second press is sent by hand as a
    // double click, followed by its own release, so the left button gives four messages: down, up,
    // double click, up.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 6), w->mapToGlobal(QPointF(5, 6)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 6), w->mapToGlobal(QPointF(5, 6)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
    QTest::mouseClick(w, Qt::RightButton, Qt::ShiftModifier, QPoint(7, 8));
    const auto buttons = f.A->Of({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP});
    std::vector<UINT> ids;
    for (const TMessage& m : buttons)
        ids.push_back(m.Msg);
    EXPECT_EQ(ids, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_RBUTTONDOWN,
                                      WM_RBUTTONUP}));
    // The size is asserted before indexing. Entry 4 is the right button's press, after the four
    // messages of the left button.
    ASSERT_EQ(buttons.size(), 6u);
    const TWMMouse down(buttons[0]);
    EXPECT_EQ(down.XPos, 5);
    EXPECT_EQ(down.YPos, 6);
    EXPECT_TRUE(down.Keys & MK_LBUTTON);
    const TWMMouse right(buttons[4]);
    EXPECT_EQ(right.XPos, 7);
    EXPECT_TRUE(right.Keys & MK_SHIFT);
    EXPECT_TRUE(right.Keys & MK_RBUTTON);

    f.A->Log.clear();
    QTest::mouseMove(w, QPoint(20, 30));
    ASSERT_TRUE(WaitFor([&] { return f.A->IndexOf(WM_MOUSEMOVE) >= 0; }));
    const int cursor = f.A->IndexOf(WM_SETCURSOR);
    ASSERT_GE(cursor, 0);
    // The cursor is asked for before the move is reported, so WM_SETCURSOR must stand earlier in
    // the log than WM_MOUSEMOVE.
    EXPECT_LT(cursor, f.A->IndexOf(WM_MOUSEMOVE));
    EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(QtEvents, TheWheelGoesToTheFocusedControlAndOnToItsParents)
{
    TKeyForm f;
    ShowActive(f.Form.get());
    f.B->SetFocus();
    QWidget* w = ClientOf(f.A);
    // The event goes to A's widget while B has the focus, so the message has to cross over to B
    // and leave no trace in A. An angle of -120 is one notch of the wheel.
    QWheelEvent wheel(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
    const auto got = f.B->Of({WM_MOUSEWHEEL});
    ASSERT_EQ(got.size(), 1u);
    // The high word is unsigned and holds -120 as 0xFF88, or 65416, so it is cast to short to get
    // the sign back.
    EXPECT_EQ(short(HIWORD(got[0].WParam)), -120);
    EXPECT_TRUE(f.A->Of({WM_MOUSEWHEEL}).empty());
}

TEST_F(QtEvents, AnExceptionInAHandlerIsShownAndTheLoopGoesOn)
{
    TKeyForm f;
    ShowActive(f.Form.get());
    f.A->SetFocus();
    f.A->OnKeyDown = [](TObject*, Word& Key, TShiftState) {
        // Key is the key code and not the character, so typing 'e' arrives as 'E'. The later 'f'
        // runs through the same handler without throwing.
        if (Key == 'E')
            throw Exception("壊れました");
    };
    QTest::keyClick(ClientOf(f.A), 'e');
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    // The box adds a full stop, which the exception's own text lacks.
    EXPECT_EQ(Boxes.Shown[0].Request.Text, "壊れました.");
    EXPECT_EQ(Boxes.Shown[0].Request.Caption, "ウェンドラ");
    EXPECT_EQ(Boxes.Shown[0].Request.Flags, MB_OK | MB_ICONSTOP);
    f.A->Log.clear();
    QTest::keyClick(ClientOf(f.A), 'f');
    EXPECT_EQ(f.A->Of({WM_CHAR}).size(), 1u);
}

TEST_F(QtEvents, FocusMessagesCarryTheOtherWindow)
{
    TKeyForm f;
    ShowActive(f.Form.get());
    f.A->SetFocus();
    // Both logs are emptied after A got the focus, so exactly one message on each side can be
    // expected from the change to B.
    f.A->Log.clear();
    f.B->Log.clear();
    f.B->SetFocus();
    EXPECT_TRUE(ClientOf(f.B)->hasFocus());
    const auto kill = f.A->Of({WM_KILLFOCUS});
    const auto set = f.B->Of({WM_SETFOCUS});
    ASSERT_EQ(kill.size(), 1u);
    ASSERT_EQ(set.size(), 1u);
    // WParam names the other side: the control losing the focus is told who gets it, and the one
    // gaining it is told who had it.
    EXPECT_EQ(HWND(kill[0].WParam), f.B->WindowHandle());
    EXPECT_EQ(HWND(set[0].WParam), f.A->WindowHandle());
}

TEST_F(QtEvents, TheCapturingControlGetsTheMouseInItsOwnCoordinates)
{
    TKeyForm f;
    ShowActive(f.Form.get());
    SetCapture(f.A->WindowHandle());
    EXPECT_EQ(GetCapture(), f.A->WindowHandle());
    f.A->Log.clear();
    f.B->Log.clear();
    QTest::mouseMove(ClientOf(f.B), QPoint(5, 5));
    ASSERT_TRUE(WaitFor([&] { return f.A->IndexOf(WM_MOUSEMOVE) >= 0; }));
    EXPECT_EQ(f.B->IndexOf(WM_MOUSEMOVE), -1);
    // The point (5, 5) in B is (15, 85) on the form, because B sits at (10, 80). Taking off A's
    // corner at (10, 10) leaves (5, 75).
    const TWMMouse move(f.A->Of({WM_MOUSEMOVE}).back());
    EXPECT_EQ(move.XPos, 5);
    EXPECT_EQ(move.YPos, 75);   // B lies 70 pixels below A
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(QtEvents, LeaveHintAndThemeChangeBecomeTheirMessages)
{
    TKeyForm f;
    ShowActive(f.Form.get());
    QWidget* w = ClientOf(f.A);
    // The text before the bar is the short hint that pops up; the text after it is the long
    // description and must not appear in the hint window.
    f.A->SetHint("部屋の一覧|長い説明");
    f.A->SetShowHint(true);
    std::string offered;
    f.A->Reply = [&](TMessage& M) {
        if (M.Msg == CM_HINTSHOW)
            offered = reinterpret_cast<THintInfo*>(M.LParam)->HintStr;
        return false;
    };
    // The tool tip event is sent directly, so the test need not hover and wait for the delay.
    QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &tip);
    EXPECT_EQ(offered, "部屋の一覧");
    // The application's hint window shows it, below the mouse, and goes when the mouse leaves.
    THintWindow* hint = Application->HintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->Visible());
    EXPECT_EQ(hint->Caption(), "部屋の一覧");
    EXPECT_GT(hint->Top(), w->mapToGlobal(QPoint(5, 5)).y());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    EXPECT_EQ(f.A->Of({CM_MOUSELEAVE}).size(), 1u);
    EXPECT_FALSE(hint->Visible());

    EXPECT_TRUE(f.A->Of({WM_THEMECHANGED}).empty());   // none while the window came up
    QEvent theme(QEvent::ThemeChange);
    QApplication::sendEvent(w, &theme);
    // The log is not cleared anywhere in this test, so a count of one is exactly the event just
    // sent.
    EXPECT_EQ(f.A->Of({WM_THEMECHANGED}).size(), 1u);
}

TEST_F(QtEvents, AControlsFontAndEnabledReachItsWidgets)
{
    TKeyForm f;
    ShowActive(f.Form.get());
    f.A->Font()->SetName("ＭＳ Ｐゴシック");
    // A negative height means the height of the characters in pixels, so -16 becomes a pixel size
    // of 16.
    f.A->Font()->SetHeight(-16);
    EXPECT_EQ(ClientOf(f.A)->font().pixelSize(), 16);
    // The widget's family is compared with what SubstituteFontName returns, because the named font
    // may be replaced by another one on this platform.
    EXPECT_EQ(ClientOf(f.A)->font().family().toStdString(), SubstituteFontName("ＭＳ Ｐゴシック"));
    f.A->SetEnabled(false);
    EXPECT_FALSE(WindowWidgetOf(f.A)->isEnabled());
    f.A->SetEnabled(true);
    EXPECT_TRUE(WindowWidgetOf(f.A)->isEnabled());
}

TEST_F(QtEvents, ACursorSetInWmSetCursorWinsOverTheControlsOwn)
{
    TKeyForm f;
    ShowActive(f.Form.get());
    f.A->SetCursor(crHandPoint);
    QWidget* w = ClientOf(f.A);
    // A sizing zone as a grid reports it: the handler sets the cursor itself.
    f.A->Reply = [](TMessage& M) {
        if (M.Msg == WM_SETCURSOR && TWMSetCursor(M).HitTest == HTCLIENT)
            SetMouseCursor(crHSplit);
        return false;
    };
    // The cursor is chosen again when the mouse moves, so each change in this test is followed by
    // a move to a new point: (10, 10), then (12, 12), then (14, 14).
    QTest::mouseMove(w, QPoint(10, 10));
    ASSERT_TRUE(WaitFor([&] { return w->cursor().shape() == Qt::SizeHorCursor; }));
    EXPECT_EQ(MouseCursor(), crHSplit);

    f.A->Reply = nullptr;
    QTest::mouseMove(w, QPoint(12, 12));
    ASSERT_TRUE(WaitFor([&] { return w->cursor().shape() == Qt::PointingHandCursor; }));

    // The screen cursor covers the control's own.
    Screen->SetCursor(crHourGlass);
    QTest::mouseMove(w, QPoint(14, 14));
    ASSERT_TRUE(WaitFor([&] { return w->cursor().shape() == Qt::WaitCursor; }));
    // Screen outlives this test. Left at crHourGlass, it would cover the controls' own cursors in
    // tests that run later.
    Screen->SetCursor(crDefault);
}

}  // namespace qt_events_test
