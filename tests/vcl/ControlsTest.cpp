/*
 * Drives controls without a real window system: messages are sent or posted by hand, timers run on
 * a clock the tests advance, and window peers record the requests they get. Most tests build a
 * Fixture, which holds a form with one probe, and then compare the probe's log or the peer's log
 * with the expected text. A window and its peer come into being only when a handle is first
 * needed, so peer logs can be read only after that. Factories, handlers, key states and message
 * box services are global, and tests that change them put them back.
 */
#include "Controls.h"
#include "Forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace controls_test {

namespace {
// A custom control that logs what reaches it.
class TProbe : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::string Log;
    // When set, it takes the place of the normal handling for the messages WndProc selects, and
    // may throw to test how exceptions travel.
    std::function<void(TMessage&)> OnUser;

protected:
    void WndProc(TMessage& Message) override
    {
        // The upper bound is 0x10000, so ids from RegisterWindowMessage, 0xC000 to 0xFFFF, reach
        // OnUser as well. With no OnUser set the messages go on to the base class.
        if (Message.Msg >= WM_USER && Message.Msg < 0xC000 + 0x4000 && OnUser) {
            OnUser(Message);
            return;
        }
        TCustomControl::WndProc(Message);
    }
    void DoEnter() override
    {
        // Logged before the base class runs, so the entry comes ahead of whatever the base class
        // sets off.
        Log += "enter;";
        TCustomControl::DoEnter();
    }
    void DoExit() override
    {
        Log += "exit;";
        TCustomControl::DoExit();
    }
    // Records focus and timer messages, then lets them take their usual way. A timer entry also
    // holds the clock's time at delivery, which shows whether it came when due.
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_SETFOCUS)
            Log += "setfocus;";
        else if (Message.Msg == WM_KILLFOCUS)
            Log += "killfocus;";
        else if (Message.Msg == WM_TIMER)
            Log += "timer " + std::to_string(Message.WParam) + "@" + std::to_string(GetTickCount()) + ";";
        TCustomControl::Dispatch(Message);
    }
};

// A form with one probe on it; the peers record what they are asked.
struct Fixture {
    // Members are initialised in the order they are declared. The recording factory must be in
    // place before the form and probe exist, so this one stays first.
    TWindowPeerFactory previous = SetWindowPeerFactory(
        [](TWinControl* c) { return std::make_unique<TRecordingWindowPeer>(c); });
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    // The form owns the probe and deletes it, so tests hold only the raw pointer.
    TProbe* probe = new TProbe(form.get());

    Fixture()
    {
        form->SetBounds(0, 0, 400, 300);
        // The constructor argument sets the owner only. Without a parent the probe could not get a
        // window.
        probe->SetParent(form.get());
        probe->SetBounds(10, 20, 100, 50);
    }
    ~Fixture()
    {
        // The form and its peers go first, while the factory they were made with is still
        // installed.
        form.reset();
        SetWindowPeerFactory(previous);
    }
    // Needs an existing window: before HandleNeeded or Handle, and after DestroyHandle, the
    // probe's peer is null and cannot be dereferenced.
    TRecordingWindowPeer& Peer() { return *dynamic_cast<TRecordingWindowPeer*>(probe->Peer()); }
};
}  // namespace

TEST(Messages, PostMessageRunsAfterTheCurrentHandler)
{
    Fixture f;
    const UINT first = WM_USER + 1, second = WM_USER + 2;
    f.probe->OnUser = [&](TMessage& m) {
        if (m.Msg == first) {
            f.probe->Log += "first begins;";
            EXPECT_TRUE(PostMessage(f.probe->Handle(), second, 5, 0));
            f.probe->Log += "first ends;";
        } else {
            f.probe->Log += "second " + std::to_string(m.WParam) + ";";
        }
    };
    // Perform runs the handler to its end before it returns, so the message posted inside must
    // still be waiting at this point.
    EXPECT_EQ(f.probe->Perform(first), 0);
    EXPECT_EQ(f.probe->Log, "first begins;first ends;");
    Application->ProcessMessages();
    EXPECT_EQ(f.probe->Log, "first begins;first ends;second 5;");
    // A message with no window to go to is refused, not queued.
    EXPECT_FALSE(PostMessage(nullptr, second, 0, 0));
}

TEST(Messages, ReplacedWindowProcSeesMessagesFirst)
{
    Fixture f;
    // The old procedure has to be copied first. Calling WindowProc from inside its replacement
    // would call the replacement again without end.
    const TWndMethod original = f.probe->WindowProc;
    std::string seen;
    f.probe->WindowProc = [&](TMessage& m) {
        if (m.Msg == CM_MOUSELEAVE)
            seen += "leave;";
        original(m);
    };
    f.probe->Perform(CM_MOUSELEAVE);
    // Sent through the handle this time, the message must pass the same replaced procedure as the
    // direct call above.
    EXPECT_EQ(SendMessage(f.probe->Handle(), CM_MOUSELEAVE, 0, 0), 0);
    EXPECT_EQ(seen, "leave;leave;");
}

TEST(Messages, RegisteredIdsAreStableAndCaseInsensitive)
{
    const UINT a = RegisterWindowMessage("TRezUzevirOraz Cells");
    const UINT b = RegisterWindowMessage("Grid Column");
    EXPECT_GE(a, 0xC000u);
    // Registered ids keep to this range, clear of the WM_USER + n numbers that the tests choose
    // for themselves.
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage("trezuzeviroraz cells"), a);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST(Timers, FireOnTheMessageClockUntilKilled)
{
    Fixture f;
    const HWND h = f.probe->Handle();
    // Read before the timer is set, so the due times in the log can be worked out from it exactly.
    const DWORD start = GetTickCount();
    ASSERT_EQ(SetTimer(h, 111, 500), 111u);
    TMessageClock::Advance(499);
    EXPECT_EQ(f.probe->Log, "");
    // Brings the total to 1500 ms. One jump past several due times must fire once for each, at
    // 500, 1000 and 1500, with the clock showing each due time and not the end of the jump.
    TMessageClock::Advance(1001);
    EXPECT_EQ(f.probe->Log, "timer 111@" + std::to_string(start + 500) + ";timer 111@" + std::to_string(start + 1000) +
                                ";timer 111@" + std::to_string(start + 1500) + ";");
    // The peer hears of the timer once, when it is set, and not again at each firing.
    EXPECT_EQ(f.Peer().LogOf("SetTimer"), std::vector<std::string>{"SetTimer 111 500"});
    EXPECT_TRUE(KillTimer(h, 111));
    f.probe->Log.clear();
    TMessageClock::Advance(2000);
    EXPECT_EQ(f.probe->Log, "");
    // A window that goes away takes its timers with it.
    SetTimer(h, 1, 10);
    f.probe->SetParent(nullptr);
    TMessageClock::Advance(100);
    EXPECT_EQ(f.probe->Log, "");
    // The old handle no longer names a window, so no timer can be set on it.
    EXPECT_EQ(SetTimer(h, 1, 10), 0u);
}

TEST(Peers, InvalidationsReachThePeerOnlyOnceAWindowExists)
{
    Fixture f;
    // Invalidate must not create a window by itself; the handle and the peer are still missing
    // afterwards.
    f.probe->Invalidate();
    EXPECT_FALSE(f.probe->HandleAllocated());
    EXPECT_EQ(f.probe->Peer(), nullptr);
    f.probe->HandleNeeded();
    // A child's window needs its parent's, so asking for the probe's handle created the form's
    // too.
    ASSERT_TRUE(f.form->HandleAllocated());
    f.probe->Invalidate();
    f.probe->Repaint();
    // The rectangle is in the probe's own coordinates, so it starts at 0,0 and not at 10,20.
    // Invalidate and Repaint each ask for one, but only Repaint also calls Update.
    EXPECT_EQ(f.Peer().LogOf("InvalidateRect"),
              (std::vector<std::string>{"InvalidateRect 0,0,100,50 erase", "InvalidateRect 0,0,100,50 erase"}));
    EXPECT_EQ(f.Peer().LogOf("Update").size(), 1u);
    f.probe->Perform(WM_SETREDRAW, 0);   // an update bracket switches the window's drawing off and on
    f.probe->Perform(WM_SETREDRAW, 1);
    f.probe->EnableScrollBar(SB_VERT, ESB_DISABLE_BOTH);
    EXPECT_EQ(f.Peer().LogOf("SetRedraw"), (std::vector<std::string>{"SetRedraw 0", "SetRedraw 1"}));
    EXPECT_EQ(f.Peer().LogOf("EnableScrollBar"), std::vector<std::string>{"EnableScrollBar 1 3"});
    f.probe->DestroyHandle();
    f.probe->Invalidate();
    EXPECT_EQ(f.probe->Peer(), nullptr);
}

TEST(Peers, AHandleNeedsAParentWindow)
{
    TProbe loose(nullptr);
    // A plain control can get its window only inside a parent's, while a form is a top-level
    // window and needs none.
    EXPECT_THROW(loose.HandleNeeded(), EInvalidOperation);
    TForm form(nullptr);
    EXPECT_NO_THROW(form.HandleNeeded());
}

TEST(Focus, MovesWithKillSetExitEnterInOrder)
{
    Fixture f;
    TProbe* other = new TProbe(f.form.get());
    other->SetParent(f.form.get());
    f.probe->SetFocus();
    EXPECT_TRUE(f.probe->Focused());
    EXPECT_EQ(f.probe->Log, "setfocus;enter;");
    // Cleared so that the next comparison shows only what losing the focus does.
    f.probe->Log.clear();
    other->SetFocus();
    EXPECT_EQ(f.probe->Log, "killfocus;exit;");
    EXPECT_EQ(other->Log, "setfocus;enter;");
    EXPECT_EQ(Screen->ActiveControl(), other);
    other->SetEnabled(false);
    EXPECT_FALSE(other->CanFocus());
    // CanFocus lets a caller ask beforehand; SetFocus on a disabled control raises instead of
    // doing nothing.
    EXPECT_THROW(other->SetFocus(), EInvalidOperation);
    f.probe->Hide();
    EXPECT_FALSE(f.probe->CanFocus());
    TProbe loose(nullptr);
    EXPECT_FALSE(loose.CanFocus());
}

TEST(Mouse, ClickNeedsPressAndReleaseInside)
{
    Fixture f;
    std::string log;
    f.probe->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        log += "down " + std::to_string(b) + (s.Contains(ssShift) ? " shift" : "") + " " + std::to_string(x) + "," +
               std::to_string(y) + ";";
    };
    f.probe->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        log += "up " + std::to_string(x) + "," + std::to_string(y) + ";";
    };
    f.probe->OnClick = [&](TObject*) { log += "click;"; };
    // For mouse messages the shift state comes from the flags in WParam, so SetKeyPressed is not
    // needed here.
    f.probe->Perform(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(5, 6));
    EXPECT_TRUE(f.probe->MouseCapture());
    f.probe->Perform(WM_LBUTTONUP, 0, MAKELPARAM(7, 8));
    EXPECT_FALSE(f.probe->MouseCapture());
    f.probe->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    // A negative coordinate travels as 16 bits: -3 becomes 0xFFFD and must be read back as signed,
    // not as 65533.
    f.probe->Perform(WM_LBUTTONUP, 0, MAKELPARAM(unsigned(-3) & 0xFFFF, 8));   // released outside
    // The click comes before the up event of the same release. The second release, at x = -3,
    // gives an up event but no click.
    EXPECT_EQ(log, "down 0 shift 5,6;click;up 7,8;down 0 5,6;up -3,8;");
}

TEST(Mouse, WheelNotchesAddUpBeforeTheyScroll)
{
    Fixture f;
    std::string log;
    f.probe->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& handled) {
        log += "down;";
        handled = true;
    };
    f.probe->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool&) { log += "up;"; };
    struct Case {
        int delta;
        const char* log;
    };
    // The rows build on each other: the deltas add up, and so does the expected log. -60 does
    // nothing, a second -60 completes the 120 of one notch, and -240 scrolls two notches at once.
    const Case cases[] = {{-60, ""}, {-60, "down;"}, {WHEEL_DELTA, "down;up;"}, {-2 * WHEEL_DELTA, "down;up;down;down;"}};
    for (const Case& c : cases) {
        // The delta sits in the high word as a signed 16-bit value, so -60 is sent as 0xFFC4.
        f.probe->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, unsigned(c.delta)), MAKELPARAM(1, 1));
        EXPECT_EQ(log, c.log) << c.delta;
    }
}

TEST(Keys, KeyEventsSeeTheShiftStateAndCanSwallowTheKey)
{
    Fixture f;
    std::string log;
    f.probe->OnKeyDown = [&](TObject*, Word& key, TShiftState s) {
        log += "down " + std::to_string(key) + (s.Contains(ssCtrl) ? " ctrl" : "") + ";";
        if (key == VK_RETURN)
            key = 0;
    };
    f.probe->OnKeyPress = [&](TObject*, wchar_t& key) {
        log += "press " + std::to_string(int(key)) + ";";
        key = L'B';
    };
    // Key messages carry no shift flags, so Ctrl has to be marked as held. The key state is global
    // and must be released again.
    SetKeyPressed(VK_CONTROL, true);
    f.probe->Perform(WM_KEYDOWN, VK_DOWN);
    SetKeyPressed(VK_CONTROL, false);
    // A message of its own, not Perform, because the handler's change to WParam has to be read
    // afterwards.
    TMessage enter{WM_KEYDOWN, VK_RETURN, 0, 0};
    f.probe->WindowProc(enter);
    EXPECT_EQ(enter.WParam, 0u);   // the host sees the key was taken
    TMessage ch{WM_CHAR, 'a', 0, 0};
    f.probe->WindowProc(ch);
    // OnKeyPress gets the key by reference, and the letter it puts there replaces the typed one in
    // the message.
    EXPECT_EQ(ch.WParam, WPARAM('B'));
    EXPECT_EQ(log, "down 40 ctrl;down 13;press 97;");
}

TEST(Bounds, ClientAreaAlignmentAndResize)
{
    Fixture f;
    int resized = 0;
    f.probe->OnResize = [&](TObject*) { ++resized; };
    f.probe->SetBorderStyle(bsSingle);
    // The single border takes 2 pixels on each side: 100 - 4 = 96 and 50 - 4 = 46.
    EXPECT_EQ(f.probe->ClientRect(), Rect(0, 0, 96, 46));
    f.probe->SetCtl3D(false);
    f.probe->SetBorderStyle(bsNone);
    f.probe->SetBounds(10, 20, 120, 60);
    EXPECT_EQ(f.probe->ClientWidth(), 120);
    EXPECT_GE(resized, 1);
    const int before = resized;
    f.probe->SetBounds(11, 21, 120, 60);   // a move is not a resize
    EXPECT_EQ(resized, before);
    // The probe now stands at 11,21 in the form, so its point 1,2 lies 12,23 from the form's
    // client origin.
    EXPECT_EQ(f.probe->ClientToScreen(Point(1, 2)), Point(f.form->ClientOrigin().X + 12, f.form->ClientOrigin().Y + 23));
    EXPECT_EQ(f.probe->ScreenToClient(f.probe->ClientToScreen(Point(3, 4))), Point(3, 4));

    TProbe* bottom = new TProbe(f.form.get());
    bottom->SetParent(f.form.get());
    // Bottom alignment sets the position and width but keeps the height, so the 30 given here is
    // what the client-aligned control has to leave free.
    bottom->SetHeight(30);
    bottom->SetAlign(alBottom);
    TProbe* client = new TProbe(f.form.get());
    client->SetParent(f.form.get());
    client->SetAlign(alClient);
    const TRect area = f.form->ClientRect();
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, area.Bottom - 30, area.Right, area.Bottom));
    EXPECT_EQ(client->BoundsRect(), Rect(0, 0, area.Right, area.Bottom - 30));
    // Aligned controls must follow by themselves when the form is resized; nothing here sets their
    // bounds again.
    f.form->SetBounds(0, 0, 500, 400);
    EXPECT_EQ(bottom->Top(), f.form->ClientHeight() - 30);
    EXPECT_EQ(client->Width(), f.form->ClientWidth());
}

TEST(Fonts, ChildrenFollowTheParentFontUntilTheyChangeTheirOwn)
{
    Fixture f;
    f.form->Font()->SetName("Tahoma");
    EXPECT_EQ(f.probe->Font()->Name(), f.form->Font()->Name());
    EXPECT_TRUE(f.probe->ParentFont());
    // Changing the control's own font ends the link to the parent's, so the later size 9 must not
    // reach it.
    f.probe->Font()->SetSize(20);
    EXPECT_FALSE(f.probe->ParentFont());
    f.form->Font()->SetSize(9);
    EXPECT_EQ(f.probe->Font()->Size(), 20);
}

TEST(Messages, ExceptionsFromPostedHandlersGoToTheApplication)
{
    Fixture f;
    TScriptedMessageBoxes boxes;
    TMessageBoxService* previous = SetMessageBoxService(&boxes);
    Application->SetTitle("Wendolax");
    f.probe->OnUser = [](TMessage&) { throw EConvertError("'x' is not a valid integer value"); };
    PostMessage(f.probe->Handle(), WM_USER + 9, 0, 0);
    Application->ProcessMessages();
    // Put back before the checks, because a failing ASSERT leaves the test at once while boxes is
    // about to go out of scope.
    SetMessageBoxService(previous);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    // The box shows the exception's message with a full stop added at the end.
    EXPECT_EQ(boxes.Shown[0].Request.Text, "'x' is not a valid integer value.");
    EXPECT_EQ(boxes.Shown[0].Request.Caption, "Wendolax");
    EXPECT_EQ(boxes.Shown[0].Request.Flags, MB_OK | MB_ICONSTOP);
    // Perform is a direct call: the caller sees the exception.
    EXPECT_THROW(f.probe->Perform(WM_USER + 9), EConvertError);
}

TEST(Messages, AnApplicationThatGoesHandsTheLoopsExceptionsBack)
{
    Fixture f;
    // Setting a handler returns the one it replaces. It is swapped out and put straight back just
    // to get a copy for the end of the test.
    const auto global = SetMessageLoopExceptionHandler(nullptr);
    SetMessageLoopExceptionHandler(global);
    std::vector<std::string> seen;
    Application->OnException = [&](TObject*, Exception* e) { seen.push_back("global: " + e->Message()); };
    f.probe->OnUser = [](TMessage&) { throw EConvertError("late"); };
    {
        // Constructing an application makes it the receiver of the loop's exceptions, so the
        // global one must not see the first error.
        TApplication inner(nullptr);
        inner.OnException = [&](TObject*, Exception* e) { seen.push_back("inner: " + e->Message()); };
        PostMessage(f.probe->Handle(), WM_USER + 9, 0, 0);
        DeliverPostedMessages();
    }
    // The inner application is gone: the loop must not call into it.
    PostMessage(f.probe->Handle(), WM_USER + 9, 0, 0);
    DeliverPostedMessages();

    // A handler installed after an application stays when that application goes.
    int custom = 0;
    {
        TApplication inner(nullptr);
        // This replaces the handler inner installed. When inner goes it must notice that and leave
        // the newer one alone.
        SetMessageLoopExceptionHandler([&](TObject*) { ++custom; });
    }
    PostMessage(f.probe->Handle(), WM_USER + 9, 0, 0);
    DeliverPostedMessages();
    // custom and seen are locals held by reference in these handlers, so both handlers are removed
    // before the test ends.
    SetMessageLoopExceptionHandler(global);
    Application->OnException = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"inner: late", "global: late"}));
    EXPECT_EQ(custom, 1);
}

namespace {
// A windowless control that paints one square on its canvas.
class TSquare : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    // Counts calls to Paint, so a test can tell a repaint from a mere request for one.
    int Paints = 0;

protected:
    void Paint() override
    {
        ++Paints;
        Canvas()->FillRect(Rect(0, 0, 5, 5));
    }
};
}  // namespace

TEST(GraphicControls, InvalidateTheParentAndPaintWithIt)
{
    Fixture f;
    TSquare* square = new TSquare(f.form.get());
    square->SetParent(f.form.get());
    square->SetBounds(30, 40, 20, 10);
    square->SetCanvas(std::make_unique<TRecordingCanvas>());
    // With no window to invalidate, the call must simply pass.
    square->Invalidate();   // no window anywhere yet
    f.form->HandleNeeded();
    auto& formPeer = *dynamic_cast<TRecordingWindowPeer*>(f.form->Peer());
    formPeer.Log.clear();
    square->Invalidate();
    // A windowless control has no peer, so its parent's window gets the request, in the parent's
    // coordinates: 30,40 to 30 + 20, 40 + 10.
    EXPECT_EQ(formPeer.LogOf("InvalidateRect"), std::vector<std::string>{"InvalidateRect 30,40,50,50 erase"});
    // Only the form gets the paint message; it paints its windowless children as part of its own
    // painting.
    f.form->Perform(WM_PAINT);
    EXPECT_EQ(square->Paints, 1);
    EXPECT_EQ(dynamic_cast<TRecordingCanvas*>(square->Canvas())->LogOf("FillRect").size(), 1u);
    // Hidden, it neither asks for painting nor paints.
    square->Hide();
    // Cleared after Hide, so that only requests made from here on are counted.
    formPeer.Log.clear();
    square->Invalidate();
    f.form->Perform(WM_PAINT);
    EXPECT_EQ(formPeer.LogOf("InvalidateRect").size(), 0u);
    EXPECT_EQ(square->Paints, 1);
}

TEST(Mouse, DoubleClickAndKeyUpReachTheirEvents)
{
    Fixture f;
    std::string log;
    f.probe->OnClick = [&](TObject*) { log += "click;"; };
    f.probe->OnDblClick = [&](TObject*) { log += "dblclick;"; };
    f.probe->OnKeyUp = [&](TObject*, Word& key, TShiftState s) {
        log += "keyup " + std::to_string(key) + (s.Contains(ssShift) ? " shift" : "") + ";";
    };
    f.probe->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    f.probe->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // The double-click message stands in for the second press. The release after it must not add
    // another click.
    f.probe->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    f.probe->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SetKeyPressed(VK_SHIFT, true);
    f.probe->Perform(WM_KEYUP, 'A');
    SetKeyPressed(VK_SHIFT, false);
    EXPECT_EQ(log, "click;dblclick;keyup 65 shift;");
}

}  // namespace controls_test
