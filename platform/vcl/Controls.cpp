/*
 * Implements a window system held in memory and the control classes that live on it. One shared
 * state object maps handles to controls and holds focus, capture, keys, timers and the posted
 * queue; the free routines look a control up there and act on it. Posted and timer messages leave
 * through the delivery routines and, like direct sends, enter a control at WindowProc, then pass
 * through WndProc and Dispatch to the event methods. A windowed control owns a peer from CreateWnd
 * to DestroyWnd and mirrors its state to it; controls without a window paint and get the mouse
 * through their parent.
 */
#include "Controls.h"

#include "Menus.h"

#include <algorithm>
#include <atomic>
#include <array>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

// A timer of the in-memory window system. Due is an absolute Clock value, not a remaining time,
// and moves forward by Elapse at each firing.
struct TWndTimer {
    HWND Wnd;
    std::uintptr_t ID;
    DWORD Elapse;
    DWORD Due;
    std::uint64_t Order;   // ties fire in the order the timers were set
};

struct TPosted {
    HWND Wnd;
    TMessage Message;
};

// Everything the headless window system keeps: handles, focus, capture,
// keyboard, the posted-message queue, timers and the clock.
struct TWindowSystem {
    // PostMessage may come from any thread: it holds PostLock to read Windows
    // and to push onto Posted. The main thread, which alone changes Windows,
    // takes the lock to change it and to take messages off Posted.
    std::mutex PostLock;
    std::unordered_map<HWND, TWinControl*> Windows;
    // Only ever counts up, so a handle is not given out twice. A stale handle kept somewhere
    // therefore finds no control instead of a newer one.
    std::uintptr_t NextHandle = 0x10000;
    HWND Focus = nullptr;
    bool FocusFromWindow = false;     // the next SetFocus is the window system's
    // SetFocus compares this count before and after its handlers run to learn whether one of them
    // moved the focus on.
    std::uint64_t FocusMoves = 0;     // SetFocus calls the program made
    TControl* Capture = nullptr;
    // Indexed by virtual key code; GetKeyState and SetKeyPressed check the range 0 to 255 before
    // they touch it.
    std::array<bool, 256> KeysDown{};
    std::deque<TPosted> Posted;
    // A count rather than a flag, so that holds can nest; messages flow again when it is back at
    // 0.
    int PostedHolds = 0;   // main thread only
    std::vector<TWndTimer> Timers;
    std::uint64_t TimerOrder = 0;
    // Milliseconds, moved only by TMessageClock::Advance, so timers fire in a repeatable order
    // regardless of real time.
    DWORD Clock = 0;
    std::map<std::string, UINT> Registered;
    TWindowPeerFactory PeerFactory;
    TControlCanvasFactory CanvasFactory;
    std::function<void(TObject*)> ExceptionHandler;
    TMessageLoopHost* LoopHost = nullptr;
    TCursor MouseCursor = crDefault;
    unsigned MouseCursorChanges = 0;
    TPoint CursorPos;
    std::unordered_map<HWND, std::uint8_t> Opacity;   // windows given one
};

// Built at the first call, so static initialisers in other files can already use the window
// system.
TWindowSystem& System()
{
    static TWindowSystem system;
    return system;
}

// A message from the loop: an escaping exception goes to the application.
void DeliverFromLoop(HWND Wnd, TMessage& Message)
{
    // The window may have gone between posting and delivery; the message is then dropped without
    // an error.
    TWinControl* control = FindControl(Wnd);
    if (!control)
        return;
    if (!System().ExceptionHandler) {
        control->WindowProc(Message);
        return;
    }
    try {
        control->WindowProc(Message);
    } catch (...) {
        // Called inside the catch block, so the handler can still get at the exception with a bare
        // throw or std::current_exception. Without a handler installed, the exception leaves the
        // loop instead.
        System().ExceptionHandler(control);
    }
}

std::string RectText(const TRect& R)
{
    return std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
           std::to_string(R.Bottom);
}

constexpr int ScrollBarSize = 17;

}  // namespace

// ---- Window-system routines ------------------------------------------------------------

TWinControl* FindControl(HWND Handle)
{
    // The one way from a handle to its control. Null, unknown and already destroyed handles all
    // give nullptr, which the routines below rely on.
    auto it = System().Windows.find(Handle);
    return it == System().Windows.end() ? nullptr : it->second;
}

bool IsWindow(HWND Wnd)
{
    return FindControl(Wnd) != nullptr;
}

bool IsWindowVisible(HWND Wnd)
{
    TWinControl* c = FindControl(Wnd);
    return c && c->Showing();
}

HWND GetFocus()
{
    return System().Focus;
}

int GetSystemMetrics(int Index)
{
    switch (Index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return ScrollBarSize;
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        // A host that answers false may have written to the size before giving up, so the default
        // is put back after a failed call as well.
        TSize screen{1920, 1080};
        if (System().LoopHost && !System().LoopHost->ScreenSize(screen))
            screen = TSize{1920, 1080};
        return Index == SM_CXSCREEN ? screen.cx : screen.cy;
    }
    case SM_CXVIRTUALSCREEN:
    case SM_CYVIRTUALSCREEN: {
        TSize desk;
        // With no host, or one that does not know the whole desktop, the virtual screen is taken
        // to be as large as the single screen.
        if (!System().LoopHost || !System().LoopHost->VirtualScreenSize(desk))
            return GetSystemMetrics(Index == SM_CXVIRTUALSCREEN ? SM_CXSCREEN : SM_CYSCREEN);
        return Index == SM_CXVIRTUALSCREEN ? desk.cx : desk.cy;
    }
    case SM_CYMENU:
        return 20;
    default:
        return 0;
    }
}

// Queues a message for a later turn of the loop and returns false when the window does not exist.
// Callable from any thread, so the window check and the push happen under one lock: DestroyWnd
// cannot slip in between them.
bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    auto& sys = System();
    TMessageLoopHost* host = nullptr;
    {
        std::lock_guard lock(sys.PostLock);
        if (sys.Windows.find(Wnd) == sys.Windows.end())
            return false;
        sys.Posted.push_back({Wnd, TMessage{Msg, WParam, LParam, 0}});
        host = sys.LoopHost;
    }
    // Called after the lock is released. PostLock is not recursive, so a host that reads or posts
    // messages from here would otherwise block on itself.
    if (host)
        host->MessagePosted();
    return true;
}

// Runs the handler at once on the caller's stack, past the queue and past the loop's exception
// handler. Exceptions reach the caller, and an unknown window answers 0.
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TWinControl* control = FindControl(Wnd);
    return control ? control->Perform(Msg, WParam, LParam) : 0;
}

UINT RegisterWindowMessage(const std::string& Name)
{
    if (Name.empty())
        return 0;
    // Keyed by the upper-case name, so two spellings that differ only in case share one id.
    auto& registered = System().Registered;
    const std::string key = AnsiUpperCase(Name);
    auto it = registered.find(key);
    if (it != registered.end())
        return it->second;
    // Entries are not removed, so the table size gives the next free id: the first name gets
    // 0xC000, the second 0xC001. The range up to 0xFFFF holds 16384 names, and the next new one
    // throws before it is stored.
    const UINT id = 0xC000 + UINT(registered.size());
    // Callers keep the id without checking it: a full table must not answer 0.
    if (id > 0xFFFF)
        throw EOutOfResources("Too many registered window messages: " + Name);
    registered.emplace(key, id);
    return id;
}

// Hands the timer to the control's peer. The callback argument is ignored, and the firing comes
// back as a WM_TIMER message carrying IDEvent. Returns 0 when there is no window to own the timer.
std::uintptr_t SetTimer(HWND Wnd, std::uintptr_t IDEvent, UINT Elapse, void*)
{
    TWinControl* control = FindControl(Wnd);
    if (!control || !control->Peer())
        return 0;
    control->Peer()->SetTimer(IDEvent, Elapse);
    return IDEvent;
}

bool KillTimer(HWND Wnd, std::uintptr_t IDEvent)
{
    TWinControl* control = FindControl(Wnd);
    if (!control || !control->Peer())
        return false;
    control->Peer()->KillTimer(IDEvent);
    return true;
}

int SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, bool Redraw)
{
    TWinControl* control = FindControl(Wnd);
    return control ? control->SetScrollInfo(Bar, Info, Redraw) : 0;
}

bool GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info)
{
    TWinControl* control = FindControl(Wnd);
    if (!control)
        return false;
    control->GetScrollInfo(Bar, Info);
    return true;
}

bool GetCursorPos(TPoint& Point)
{
    // A host that knows the real mouse wins; otherwise the answer is the place last given to
    // SetCursorPos.
    if (System().LoopHost && System().LoopHost->CursorPos(Point))
        return true;
    Point = System().CursorPos;
    return true;
}

bool SetCursorPos(int X, int Y)
{
    System().CursorPos = TPoint(X, Y);
    return true;
}

namespace {

// The window's outer rectangle in screen coordinates.
TRect ScreenBounds(const TWinControl* C)
{
    // Left and Top count from the parent's client area, so the parent does the conversion.
    // Converting through the control itself would start inside its own border.
    const TPoint p = C->Parent() ? C->Parent()->ClientToScreen(Point(C->Left(), C->Top())) : Point(C->Left(), C->Top());
    return Bounds(p.X, p.Y, C->Width(), C->Height());
}

}  // namespace

HWND WindowFromPoint(const TPoint& P)
{
    HWND found = nullptr;
    // When the host returns true its answer is final, even if it found no window there.
    if (System().LoopHost && System().LoopHost->WindowAt(P, found))
        return found;
    int bestDepth = -1;
    for (const auto& [wnd, control] : System().Windows) {
        if (!control->Showing())
            continue;
        int depth = 0;
        bool inside = true;
        // A point must lie in the window and in each of its ancestors, since a child is clipped by
        // them. The loop also counts the depth: a top-level window ends with 1, its child with 2,
        // and the deepest match wins.
        for (const TWinControl* c = control; c && inside; c = c->Parent(), ++depth)
            inside = PtInRect(ScreenBounds(c), P);
        if (!inside)
            continue;
        // Handles grow: of two at one depth the later window lies on top.
        if (depth > bestDepth || (depth == bestDepth && std::uintptr_t(wnd) > std::uintptr_t(found))) {
            bestDepth = depth;
            found = wnd;
        }
    }
    return found;
}

bool SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int CX, int CY, UINT Flags)
{
    TWinControl* control = FindControl(Wnd);
    if (!control)
        return false;
    // Skipped only when both flags are set. With one of them, the half that must stay is filled in
    // from the present bounds, so a single SetBounds call does either job.
    if ((Flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        const TRect b = control->BoundsRect();
        if (Flags & SWP_NOMOVE) {
            X = b.Left;
            Y = b.Top;
        }
        if (Flags & SWP_NOSIZE) {
            CX = b.Width();
            CY = b.Height();
        }
        control->SetBounds(X, Y, CX, CY);
    }
    if (Flags & SWP_HIDEWINDOW)
        control->SetVisible(false);
    if (Flags & SWP_SHOWWINDOW) {
        control->SetVisible(true);
        // A top-level window shows when told to, also when it was visible.
        if (control->Peer())
            control->Peer()->SetVisible(true);
    }
    if (!(Flags & SWP_NOZORDER) && InsertAfter == HWND_TOPMOST && control->Peer())
        control->Peer()->SetTopMost();
    return true;
}

bool SetLayeredWindowAttributes(HWND Wnd, DWORD, std::uint8_t Alpha, DWORD Flags)
{
    TWinControl* control = FindControl(Wnd);
    if (!control)
        return false;
    if (Flags & LWA_ALPHA) {
        // Remembered by handle for GetLayeredWindowAttributes; DestroyWnd drops the entry, so a
        // recreated window starts without one. The peer gets a fraction instead: 51 becomes 0.2.
        System().Opacity[Wnd] = Alpha;
        if (control->Peer())
            control->Peer()->SetOpacity(Alpha / 255.0);
    }
    return true;
}

// Any of the three pointers may be null. A window that was never given an opacity reports 255 with
// Flags 0, which tells it apart from one set to 255 explicitly. The colour key is reported as 0.
bool GetLayeredWindowAttributes(HWND Wnd, DWORD* Key, std::uint8_t* Alpha, DWORD* Flags)
{
    if (!FindControl(Wnd))
        return false;
    const auto it = System().Opacity.find(Wnd);
    if (Key)
        *Key = 0;
    if (Alpha)
        *Alpha = it == System().Opacity.end() ? 255 : it->second;
    if (Flags)
        *Flags = it == System().Opacity.end() ? 0 : LWA_ALPHA;
    return true;
}

// Real time when the host supplies it, otherwise the message clock, which stands still between
// calls to Advance.
DWORD GetTickCount()
{
    DWORD now = 0;
    if (System().LoopHost && System().LoopHost->TickCount(now))
        return now;
    return System().Clock;
}

// Returns the window that held the capture before. An unknown handle changes nothing, so it does
// not release the capture; ReleaseCapture does that.
HWND SetCapture(HWND Wnd)
{
    const HWND previous = GetCapture();
    if (TWinControl* control = FindControl(Wnd))
        control->SetMouseCapture(true);
    return previous;
}

bool ReleaseCapture()
{
    System().Capture = nullptr;
    return true;
}

HWND GetCapture()
{
    // A control without a window captures through its parent's.
    for (TControl* c = System().Capture; c; c = c->Parent())
        if (auto* win = dynamic_cast<TWinControl*>(c))
            return win->WindowHandle();
    return nullptr;
}

namespace {
// Both are atomic, so a beep on one thread does not race with another thread that reads the count
// or swaps the sound.
std::atomic<unsigned> BeepCount{0};
std::atomic<TBeepSound> BeepSound{nullptr};
}  // namespace

bool MessageBeep(UINT Type)
{
    ++BeepCount;
    // Loaded once into a local: a swap to null between the test and the call then cannot matter.
    if (TBeepSound sound = BeepSound.load())
        sound(Type);
    return true;
}

unsigned MessageBeepCount()
{
    return BeepCount.load();
}

TBeepSound SetMessageBeepSound(TBeepSound Sound)
{
    return BeepSound.exchange(Sound);
}

// Sets only the top bit, which makes the short negative; callers test the result with < 0. Codes
// outside the table count as released.
short GetKeyState(int VirtKey)
{
    if (VirtKey < 0 || VirtKey > 255)
        return 0;
    return System().KeysDown[VirtKey] ? short(0x8000) : 0;
}

void SetKeyPressed(int VirtKey, bool Down)
{
    if (VirtKey >= 0 && VirtKey <= 255)
        System().KeysDown[VirtKey] = Down;
}

TShiftState KeysToShiftState(int Keys)
{
    TShiftState s;
    if (Keys & MK_SHIFT)
        s << ssShift;
    if (Keys & MK_CONTROL)
        s << ssCtrl;
    if (Keys & MK_LBUTTON)
        s << ssLeft;
    if (Keys & MK_RBUTTON)
        s << ssRight;
    if (Keys & MK_MBUTTON)
        s << ssMiddle;
    // The MK_ flags of a mouse message have no bit for Alt, so it comes from the key table.
    if (GetKeyState(VK_MENU) < 0)
        s << ssAlt;
    return s;
}

TShiftState KeyDataToShiftState(int KeyData)
{
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0)
        s << ssShift;
    if (GetKeyState(VK_CONTROL) < 0)
        s << ssCtrl;
    // Bit 29 of a key message's data says that Alt was held. Shift and Ctrl are not in the data
    // and are read from the key table.
    if (KeyData & 0x20000000)
        s << ssAlt;
    return s;
}

// The swap leaves the old factory in the parameter, which is returned so that the caller can put
// it back later. The setters below work the same way.
TWindowPeerFactory SetWindowPeerFactory(TWindowPeerFactory Factory)
{
    std::swap(System().PeerFactory, Factory);
    return Factory;
}

TControlCanvasFactory SetControlCanvasFactory(TControlCanvasFactory Factory)
{
    std::swap(System().CanvasFactory, Factory);
    return Factory;
}

std::function<void(TObject*)> SetMessageLoopExceptionHandler(std::function<void(TObject*)> Handler)
{
    std::swap(System().ExceptionHandler, Handler);
    return Handler;
}

TControl* GetCaptureControl()
{
    return System().Capture;
}

TMessageLoopHost* SetMessageLoopHost(TMessageLoopHost* Host)
{
    // PostMessage reads the host pointer from any thread under this lock, so it must also be
    // changed under it.
    std::lock_guard lock(System().PostLock);
    std::swap(System().LoopHost, Host);
    return Host;
}

TMessageLoopHost* MessageLoopHost()
{
    return System().LoopHost;
}

namespace {

// Takes the oldest message out before it is delivered, so the lock is free while the handler runs
// and the handler can post again. Answers false when the queue is empty or a hold is active.
bool TakePosted(TPosted& Message)
{
    auto& sys = System();
    std::lock_guard lock(sys.PostLock);
    if (sys.Posted.empty() || sys.PostedHolds > 0)
        return false;
    Message = sys.Posted.front();
    sys.Posted.pop_front();
    return true;
}

}  // namespace

// Delivers at most one message, for hosts that run their own loop. True means a message was taken,
// even if its window had gone by then.
bool DeliverPostedMessage()
{
    TPosted p{};
    if (!TakePosted(p))
        return false;
    DeliverFromLoop(p.Wnd, p.Message);
    return true;
}

void DeliverLoopMessage(HWND Wnd, TMessage& Message)
{
    DeliverFromLoop(Wnd, Message);
}

TCursor SetMouseCursor(TCursor Cursor)
{
    auto& sys = System();
    const TCursor previous = sys.MouseCursor;
    sys.MouseCursor = Cursor;
    // Counts each call, also one that sets the shape already shown.
    ++sys.MouseCursorChanges;
    if (sys.LoopHost)
        sys.LoopHost->ShowMouseCursor(Cursor);
    return previous;
}

TCursor MouseCursor()
{
    return System().MouseCursor;
}

unsigned MouseCursorChanges()
{
    return System().MouseCursorChanges;
}

// Records the focus without sending any message; SetFocus is the way that tells the controls. A
// handle with no control clears the focus.
void SetFocusWindow(HWND Wnd)
{
    System().Focus = FindControl(Wnd) ? Wnd : nullptr;
}

void FocusFromWindow(TWinControl* Control)
{
    // SetFocus takes this flag back at once, so it marks exactly the one call below as not made by
    // the program.
    System().FocusFromWindow = true;
    Control->SetFocus();
}

TPostedMessagesHold::TPostedMessagesHold()
{
    ++System().PostedHolds;
}

// Ends one hold. Only the outermost one wakes the host, because the queue stays closed until the
// count is 0.
TPostedMessagesHold::~TPostedMessagesHold()
{
    auto& sys = System();
    if (--sys.PostedHolds > 0 || !sys.LoopHost)
        return;
    std::size_t waiting = 0;
    {
        std::lock_guard lock(sys.PostLock);
        // Only the count is taken under the lock; the host is called afterwards with the lock
        // free, as in PostMessage.
        waiting = sys.Posted.size();
    }
    // The host took its wake-ups while the messages were held.
    for (std::size_t i = 0; i < waiting; ++i)
        sys.LoopHost->MessagePosted();
}

void DeliverPostedMessages()
{
    // A handler that posts again on every delivery would keep the loop busy
    // forever; past this many deliveries the rest waits for the next call.
    constexpr int MaxDeliveries = 1000000;
    // Calls that worker threads hand to the main thread wait in the same loop.
    CheckSynchronize();
    // Messages posted by the handlers themselves are delivered in this same call. While a hold is
    // active the loop ends at once and the queue keeps its contents.
    TPosted p{};
    for (int n = 0; n < MaxDeliveries && TakePosted(p); ++n)
        DeliverFromLoop(p.Wnd, p.Message);
}

// ---- Message clock ----------------------------------------------------------------------

DWORD TMessageClock::Now()
{
    return System().Clock;
}

// Moves the clock forward and fires what falls due on the way, each timer at its own time. With
// the clock at 100 and a 30 ms timer due at 130, Advance(70) fires at 130 and 160, leaves the
// timer due at 190 and the clock at 170. Posted messages go out before the first timer and after
// each one.
void TMessageClock::Advance(DWORD Milliseconds)
{
    auto& sys = System();
    const std::uint64_t target = std::uint64_t(sys.Clock) + Milliseconds;
    DeliverPostedMessages();
    for (;;) {
        // Searched afresh on each round, because a handler may have set or killed timers.
        auto next = std::min_element(sys.Timers.begin(), sys.Timers.end(), [](const TWndTimer& a, const TWndTimer& b) {
            return a.Due != b.Due ? a.Due < b.Due : a.Order < b.Order;
        });
        if (next == sys.Timers.end() || next->Due > target)
            break;
        sys.Clock = next->Due;
        // Re-armed before delivery, so that a handler can kill or reset its own timer and have the
        // last word. Delivery may reallocate the list, so next must not be used after it. The step
        // of at least 1 keeps a timer with interval 0 from firing forever at one instant.
        next->Due += std::max<DWORD>(next->Elapse, 1);
        const HWND wnd = next->Wnd;
        TMessage message{WM_TIMER, next->ID, 0, 0};
        DeliverFromLoop(wnd, message);
        DeliverPostedMessages();
    }
    sys.Clock = DWORD(target);
}

// ---- Peers ---------------------------------------------------------------------------------

TNullWindowPeer::~TNullWindowPeer()
{
    // DestroyWnd frees the peer before it clears the control's handle, so the timers can still be
    // matched here. They must go, or Advance would go on finding entries for a dead window.
    const HWND wnd = FControl->WindowHandle();
    auto& timers = System().Timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [wnd](const TWndTimer& t) { return t.Wnd == wnd; }),
                 timers.end());
}

void TNullWindowPeer::ShowScrollBar(int Bar, bool Show)
{
    if (Bar == SB_HORZ || Bar == SB_BOTH)
        FHorz = Show;
    if (Bar == SB_VERT || Bar == SB_BOTH)
        FVert = Show;
}

void TNullWindowPeer::SetTimer(std::uintptr_t IDEvent, unsigned Elapse)
{
    // Setting a timer that already runs replaces it: the interval starts again from now, and among
    // ties it goes behind the timers set earlier.
    KillTimer(IDEvent);
    auto& sys = System();
    sys.Timers.push_back({FControl->WindowHandle(), IDEvent, Elapse, sys.Clock + std::max(Elapse, 1u), sys.TimerOrder++});
}

void TNullWindowPeer::KillTimer(std::uintptr_t IDEvent)
{
    const HWND wnd = FControl->WindowHandle();
    auto& timers = System().Timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const TWndTimer& t) { return t.Wnd == wnd && t.ID == IDEvent; }),
                 timers.end());
}

// The recording peer turns each call into one line of text, the operation name first and then its
// arguments separated by spaces. LogOf depends on that form.
void TRecordingWindowPeer::InvalidateRect(const TRect& Rect, bool Erase)
{
    Log.push_back("InvalidateRect " + RectText(Rect) + (Erase ? " erase" : ""));
}

void TRecordingWindowPeer::Update()
{
    Log.push_back("Update");
}

void TRecordingWindowPeer::SetRedraw(bool Redraw)
{
    Log.push_back(std::string("SetRedraw ") + (Redraw ? "1" : "0"));
}

void TRecordingWindowPeer::ShowScrollBar(int Bar, bool Show)
{
    // The base class still does its work, so the recorded window keeps its state too; the timer
    // methods below do the same, and their timers really fire.
    TNullWindowPeer::ShowScrollBar(Bar, Show);
    Log.push_back("ShowScrollBar " + std::to_string(Bar) + " " + (Show ? "1" : "0"));
}

void TRecordingWindowPeer::EnableScrollBar(int Bar, int Arrows)
{
    Log.push_back("EnableScrollBar " + std::to_string(Bar) + " " + std::to_string(Arrows));
}

void TRecordingWindowPeer::SetScrollRange(int Bar, int Min, int Max)
{
    Log.push_back("SetScrollRange " + std::to_string(Bar) + " " + std::to_string(Min) + " " + std::to_string(Max));
}

void TRecordingWindowPeer::SetScrollPos(int Bar, int Pos)
{
    Log.push_back("SetScrollPos " + std::to_string(Bar) + " " + std::to_string(Pos));
}

void TRecordingWindowPeer::SetScrollPage(int Bar, unsigned Page)
{
    Log.push_back("SetScrollPage " + std::to_string(Bar) + " " + std::to_string(Page));
}

void TRecordingWindowPeer::ScrollBarLookChanged(int Bar)
{
    // The call carries only the bar, so the new look is read back from the control, which stores
    // it before it notifies the peer.
    const TScrollBarLook& look = FControl->ScrollBarLook(Bar);
    Log.push_back("ScrollBarLook " + std::to_string(Bar) + " style " + std::to_string(look.Style) + " color " +
                  std::to_string(look.Color) + " size " + std::to_string(look.Size));
}

void TRecordingWindowPeer::SetBounds(const TRect& Bounds)
{
    Log.push_back("SetBounds " + RectText(Bounds));
}

void TRecordingWindowPeer::SetVisible(bool Visible)
{
    Log.push_back(std::string("SetVisible ") + (Visible ? "1" : "0"));
}

void TRecordingWindowPeer::SetFocus()
{
    Log.push_back("SetFocus");
}

void TRecordingWindowPeer::SetCursor(TCursor Cursor)
{
    Log.push_back("SetCursor " + std::to_string(Cursor));
}

void TRecordingWindowPeer::SetTimer(std::uintptr_t IDEvent, unsigned Elapse)
{
    TNullWindowPeer::SetTimer(IDEvent, Elapse);
    Log.push_back("SetTimer " + std::to_string(IDEvent) + " " + std::to_string(Elapse));
}

void TRecordingWindowPeer::KillTimer(std::uintptr_t IDEvent)
{
    TNullWindowPeer::KillTimer(IDEvent);
    Log.push_back("KillTimer " + std::to_string(IDEvent));
}

void TRecordingWindowPeer::SetWindowRgn(const std::vector<TPoint>& Polygon)
{
    std::string line = "SetWindowRgn";
    for (const TPoint& p : Polygon)
        line += " (" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
    Log.push_back(line);
}

void TRecordingWindowPeer::SetTopMost()
{
    Log.push_back("SetTopMost");
}

// Matches the whole operation name, not just a prefix: "SetScrollPos" finds "SetScrollPos 1 5",
// while "SetScroll" finds nothing because no space follows it in the line.
std::vector<std::string> TRecordingWindowPeer::LogOf(const std::string& Operation) const
{
    std::vector<std::string> out;
    for (const std::string& line : Log)
        if (line.compare(0, Operation.size(), Operation) == 0 &&
            (line.size() == Operation.size() || line[Operation.size()] == ' '))
            out.push_back(line);
    return out;
}

// ---- TControl ----------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>())
{
    // Messages enter through this replaceable function. Code that hooks a control saves the old
    // value, installs its own and calls the saved one, which ends in the virtual WndProc.
    WindowProc = [this](TMessage& Message) { WndProc(Message); };
    // Changing a property of the font object must reach the window and the children too, not only
    // replacing the font as a whole.
    FFont->OnChange = [this](TObject*) { FontChanged(); };
}

// By now a windowed control has already destroyed its handle, and a dynamic_cast to TWinControl
// gives null during this destructor, so RemoveControl only takes it off the parent's list.
TControl::~TControl()
{
    if (System().Capture == this)
        System().Capture = nullptr;
    if (FParent)
        FParent->RemoveControl(this);
}

// Leaves the old parent before joining the new one, so a control is on one parent's list at most.
// Null leaves it without a parent.
void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent)
        return;
    if (AParent == this)
        throw EInvalidOperation("A control cannot have itself as its parent");
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

// The central place for moves and resizes. Negative sizes become 0 and unchanged bounds return
// early, which also stops resize handlers that set the same bounds again from looping.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    const bool resized = AWidth != FWidth || AHeight != FHeight;
    if (FParent && Visible())
        FParent->InvalidateRect(BoundsRect(), true);   // the old place shows the parent again
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // The peer must have the new bounds before WM_SIZE goes out, because the client size sent with
    // it may come from the peer.
    BoundsChanged();
    if (resized) {
        // A windowed control learns of its new size by message, which realigns its children and
        // then calls Resize. A control without a window has no children to place, so Resize is
        // called directly, except while loading.
        if (auto* win = dynamic_cast<TWinControl*>(this))
            win->Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(unsigned(win->ClientWidth()), unsigned(win->ClientHeight())));
        else if (!ComponentState().Contains(csLoading))
            Resize();
    }
    // An aligned control that changes its own size shifts its siblings. While the parent is
    // aligning, this very call comes from it and must not start another pass.
    if (FAlign != alNone && FParent && !FParent->FAligning)
        FParent->Realign();
    Invalidate();
}

TRect TControl::ClientRect() const
{
    return Rect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(int Value)
{
    // The difference between outer and client width is the frame, and it is kept. With width 100
    // and client width 79 the frame is 21, so asking for 200 sets the width to 221.
    SetWidth(FWidth - ClientWidth() + Value);
}

void TControl::SetClientHeight(int Value)
{
    SetHeight(FHeight - ClientHeight() + Value);
}

// The screen position of the client area's corner, summed up through the parents. A control at
// (10, 20) in a parent whose client area starts at (100, 50) gives (110, 70); TWinControl adds its
// border on top.
TPoint TControl::ClientOrigin() const
{
    if (!FParent) {
        // A window manager puts its frame between the bounds and the window.
        TPoint p;
        if (auto* w = dynamic_cast<const TWinControl*>(this); w && w->Peer() && w->Peer()->ScreenPosition(p))
            return p;
        return Point(FLeft, FTop);
    }
    const TPoint p = FParent->ClientOrigin();
    return Point(p.X + FLeft, p.Y + FTop);
}

TPoint TControl::ClientToScreen(const TPoint& P) const
{
    const TPoint o = ClientOrigin();
    return Point(P.X + o.X, P.Y + o.Y);
}

TPoint TControl::ScreenToClient(const TPoint& P) const
{
    const TPoint o = ClientOrigin();
    return Point(P.X - o.X, P.Y - o.Y);
}

// Handlers of CM_VISIBLECHANGED run before the parent repaints and realigns, and they already see
// the new value. Hidden children take no room, so an aligned control must trigger a new layout.
void TControl::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Perform(CM_VISIBLECHANGED, Value);
    if (FParent) {
        FParent->InvalidateRect(BoundsRect(), true);
        if (FAlign != alNone)
            FParent->Realign();
    }
}

// Visible is the control's own wish; this one is true only if each ancestor is visible as well.
bool TControl::Showing() const
{
    for (const TControl* c = this; c; c = c->FParent)
        if (!c->FVisible)
            return false;
    return true;
}

void TControl::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    if (auto* win = dynamic_cast<TWinControl*>(this); win && win->Peer())
        win->Peer()->SetEnabled(Value);
    // Sent after the peer was switched, so handlers find the window in its new state.
    Perform(CM_ENABLEDCHANGED);
    Invalidate();
}

void TControl::SetColor(TColor Value)
{
    // Cleared even if the colour stays the same: setting a colour explicitly ends following the
    // parent. Code that takes over the parent's colour must therefore set FParentColor again after
    // calling SetColor.
    FParentColor = false;
    if (FColor == Value)
        return;
    FColor = Value;
    Perform(CM_COLORCHANGED);
    Invalidate();
    // Children that follow the parent's colour take it over in Dispatch, and through SetColor they
    // pass it on to their own children.
    if (auto* win = dynamic_cast<TWinControl*>(this))
        for (TControl* child : win->FControls)
            child->Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentColor(bool Value)
{
    FParentColor = Value;
    if (Value && FParent) {
        SetColor(FParent->Color());
        FParentColor = true;
    }
}

// Runs after any change to the font object. Unless AdoptParentFont is at work, the change came
// from outside, and the control stops following its parent's font.
void TControl::FontChanged()
{
    if (!FUpdatingFont)
        FParentFont = false;
    if (auto* win = dynamic_cast<TWinControl*>(this); win && win->Peer())
        win->Peer()->SetFont(*FFont);
    Perform(CM_FONTCHANGED);
    Invalidate();
    if (auto* win = dynamic_cast<TWinControl*>(this))
        for (TControl* child : win->FControls)
            child->Perform(CM_PARENTFONTCHANGED);
}

void TControl::AdoptParentFont()
{
    if (!FParent)
        return;
    // Tells FontChanged that this assignment is inherited. It must be reset on an exception too,
    // or later explicit changes would go on being taken for inherited ones.
    FUpdatingFont = true;
    try {
        FFont->Assign(*FParent->Font());
    } catch (...) {
        FUpdatingFont = false;
        throw;
    }
    FUpdatingFont = false;
}

void TControl::SetParentFont(bool Value)
{
    // Turning the flag off keeps the present font; turning it on copies the parent's at once.
    FParentFont = Value;
    if (Value)
        AdoptParentFont();
}

void TControl::SetCtl3D(bool Value)
{
    if (FCtl3D == Value)
        return;
    FCtl3D = Value;
    Perform(CM_CTL3DCHANGED);
}

void TControl::SetBiDiMode(TBiDiMode Value)
{
    if (FBiDiMode == Value)
        return;
    FBiDiMode = Value;
    Invalidate();
}

void TControl::SetCursor(TCursor Value)
{
    if (FCursor == Value)
        return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetShowHint(bool Value)
{
    if (FShowHint == Value)
        return;
    FShowHint = Value;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetAlign(TAlign Value)
{
    if (FAlign == Value)
        return;
    FAlign = Value;
    if (FParent)
        FParent->Realign();
}

void TControl::SetText(const std::string& Value)
{
    if (FText == Value)
        return;
    FText = Value;
    Perform(CM_TEXTCHANGED);
}

bool TControl::MouseCapture() const
{
    return System().Capture == this;
}

void TControl::SetMouseCapture(bool Value)
{
    if (Value)
        System().Capture = this;
    else if (System().Capture == this)
        System().Capture = nullptr;
}

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque)
{
    // A control without a window has no area of its own to invalidate, so the parent repaints that
    // part. An opaque control covers its rectangle fully, and the background need not be erased.
    if (IsVisible && FParent)
        FParent->InvalidateRect(BoundsRect(), !IsOpaque);
}

void TControl::Invalidate()
{
    InvalidateControl(Visible(), FControlStyle.Contains(csOpaque));
}

void TControl::Update()
{
    if (FParent)
        FParent->Update();
}

void TControl::Repaint()
{
    Invalidate();
    Update();
}

// The end of the parent's list is the top: painting runs forwards and mouse hit tests run
// backwards.
void TControl::BringToFront()
{
    if (!FParent)
        return;
    auto& list = FParent->FControls;
    auto it = std::find(list.begin(), list.end(), this);
    // Moves one entry to the end and keeps the order of the rest: bringing A forward in A, B, C
    // gives B, C, A.
    if (it != list.end())
        std::rotate(it, it + 1, list.end());
    Invalidate();
}

// Sends a message to this control directly, without a handle or the queue, and returns what the
// handler left in Result, which starts at 0.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage message{Msg, WParam, LParam, 0};
    if (WindowProc)
        WindowProc(message);
    else
        WndProc(message);
    return message.Result;
}

// Tracks the button state before Dispatch runs the handlers, so they already see it up to date.
void TControl::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A control that wants no double clicks sees the second press as a plain one, so two quick
        // clicks give two Click calls.
        if (Message.Msg == WM_LBUTTONDBLCLK && !FControlStyle.Contains(csDoubleClicks))
            Message.Msg = WM_LBUTTONDOWN;
        FControlState << csLButtonDown;
        break;
    case WM_LBUTTONUP:
        FControlState >> csLButtonDown;
        break;
    default:
        break;
    }
    Dispatch(Message);
}

// Common part of the button messages. The capture is taken before MouseDown and given back before
// MouseUp, so a handler may change it without having its choice overwritten. csNoStdEvents turns
// off the events but not the capture.
void TControl::DispatchMouse(TMessage& Message, TMouseButton Button, TShiftState Extra, bool Down)
{
    const TWMMouse m(Message);
    if (Down) {
        if (Message.Msg != WM_MOUSEMOVE && FControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(true);
        if (!FControlStyle.Contains(csNoStdEvents))
            MouseDown(Button, KeysToShiftState(m.Keys) + Extra, m.XPos, m.YPos);
    } else {
        if (FControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(false);
        if (!FControlStyle.Contains(csNoStdEvents))
            MouseUp(Button, KeysToShiftState(m.Keys), m.XPos, m.YPos);
    }
}

void TControl::Dispatch(TMessage& Message)
{
    const TWMMouse m(Message);
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
        // Marks that the press began on this control; the matching release asks for this mark.
        if (FControlStyle.Contains(csClickEvents))
            FControlState << csClicked;
        DispatchMouse(Message, mbLeft, {}, true);
        break;
    case WM_LBUTTONDBLCLK:
        // csClicked is not set here, so the release after a double click raises no second Click.
        if (FControlStyle.Contains(csClickEvents))
            DblClick();
        DispatchMouse(Message, mbLeft, {ssDouble}, true);
        break;
    case WM_LBUTTONUP: {
        // Cleared before Click runs, so a handler that processes further messages cannot trigger
        // the same click twice. A release outside the client area cancels the click, and Click
        // comes before MouseUp.
        const bool clicked = FControlState.Contains(csClicked);
        FControlState >> csClicked;
        if (clicked && PtInRect(ClientRect(), Point(m.XPos, m.YPos)))
            Click();
        DispatchMouse(Message, mbLeft, {}, false);
        break;
    }
    case WM_RBUTTONDOWN:
        DispatchMouse(Message, mbRight, {}, true);
        break;
    case WM_RBUTTONDBLCLK:
        DispatchMouse(Message, mbRight, {ssDouble}, true);
        break;
    case WM_RBUTTONUP:
        DispatchMouse(Message, mbRight, {}, false);
        // The menu position is sent in screen coordinates, packed into two 16-bit halves.
        if (FPopupMenu) {
            const TPoint p = ClientToScreen(Point(m.XPos, m.YPos));
            Perform(WM_CONTEXTMENU, 0, MAKELPARAM(unsigned(p.X), unsigned(p.Y)));
        }
        break;
    case WM_CONTEXTMENU:
        if (FPopupMenu && FPopupMenu->AutoPopup()) {
            FPopupMenu->SetPopupComponent(this);
            // The casts to short restore the sign of each half: on a screen left of the main one,
            // -5 is packed as 0xFFFB and comes back as -5.
            FPopupMenu->Popup(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam)));
            Message.Result = 1;
        } else {
            DefaultHandler(Message);
        }
        break;
    case WM_MBUTTONDOWN:
        DispatchMouse(Message, mbMiddle, {}, true);
        break;
    case WM_MBUTTONDBLCLK:
        DispatchMouse(Message, mbMiddle, {ssDouble}, true);
        break;
    case WM_MBUTTONUP:
        DispatchMouse(Message, mbMiddle, {}, false);
        break;
    case WM_MOUSEMOVE:
        if (!FControlStyle.Contains(csNoStdEvents))
            MouseMove(KeysToShiftState(m.Keys), m.XPos, m.YPos);
        break;
    case WM_MOUSEWHEEL:
    case CM_MOUSEWHEEL: {
        const TWMMouseWheel w(Message);
        Message.Result = DoMouseWheel(KeysToShiftState(w.Keys), w.WheelDelta, Point(w.XPos, w.YPos)) ? 1 : 0;
        break;
    }
    case WM_CANCELMODE:
    // Drops the capture and the click mark together, so a later button release does not count as a
    // click.
    case CM_CANCELMODE:
        SetMouseCapture(false);
        FControlState >> csClicked;
        break;
    case CM_PARENTFONTCHANGED:
        if (FParentFont)
            AdoptParentFont();
        break;
    case CM_PARENTCOLORCHANGED:
        if (FParentColor && FParent) {
            SetColor(FParent->Color());
            // SetColor has just cleared the flag, and without this line the control would follow
            // its parent only once.
            FParentColor = true;
        }
        break;
    default:
        DefaultHandler(Message);
        break;
    }
}

void TControl::DefaultHandler(TMessage&) {}

// The parent's font and colour may have been set after this control was inserted, so a control
// that follows them takes them again now that loading is done.
void TControl::Loaded()
{
    TComponent::Loaded();
    if (FParentFont)
        AdoptParentFont();
    if (FParentColor && FParent) {
        SetColor(FParent->Color());
        FParentColor = true;
    }
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    Accept = false;
    if (OnDragOver) {
        // Having a handler means yes unless the handler says otherwise; without one, nothing is
        // accepted.
        Accept = true;
        OnDragOver(this, Source, X, Y, State, Accept);
    }
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    // A handler that took the raw wheel message ends it here, and its movement is not added to the
    // accumulator.
    if (handled)
        return true;
    // Partial notches add up until they make a whole one.
    FWheelAccumulator += WheelDelta;
    // One round for each whole notch of 120. Steps of 50 and 80 add up to 130, which makes one
    // notch up and leaves 10; a single -250 makes two notches down and leaves -10. The result is
    // that of the last notch.
    while (std::abs(FWheelAccumulator) >= WHEEL_DELTA) {
        const bool down = FWheelAccumulator < 0;
        // Stored before the handler is called, so a handler that causes more wheel messages does
        // not see this notch again.
        FWheelAccumulator = std::abs(FWheelAccumulator) - WHEEL_DELTA;
        if (down) {
            FWheelAccumulator = -FWheelAccumulator;
            handled = DoMouseWheelDown(Shift, MousePos);
        } else {
            handled = DoMouseWheelUp(Shift, MousePos);
        }
    }
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(this, Shift, MousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(this, Shift, MousePos, handled);
    return handled;
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

// Scales position, size and font by M/D. An equal pair or a zero divisor leaves the control alone.
void TControl::ChangeScale(int M, int D)
{
    if (M == D || D == 0)
        return;
    // The product is formed in 64 bits so that it cannot overflow. The division cuts towards zero:
    // 13 at 120/96 is 16.25 and becomes 16.
    auto scale = [&](int v) { return int((std::int64_t(v) * M) / D); };
    SetBounds(scale(FLeft), scale(FTop), scale(FWidth), scale(FHeight));
    // An inherited font is left alone, because the parent's scaled font reaches the control anyway
    // and would otherwise be scaled twice.
    if (!FParentFont)
        FFont->SetSize(scale(FFont->Size()));
}

// ---- TWinControl ---------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    // Done first, while the child list is still whole, because the children's windows are
    // destroyed along with this one.
    DestroyHandle();
    // Children are freed by their owner; they only lose their parent here.
    for (TControl* child : FControls)
        child->FParent = nullptr;
    FControls.clear();
}

TControl* TWinControl::Controls(int Index) const
{
    if (Index < 0 || Index >= ControlCount())
        throw EListError(Format("List index out of bounds (%d)", {Index}));
    return FControls[Index];
}

// Makes the control a child at the top of the list. FParent is set before anything else, because
// taking over font and colour, creating the window and painting all go through it.
void TWinControl::InsertControl(TControl* AControl)
{
    FControls.push_back(AControl);
    AControl->FParent = this;
    if (AControl->FParentFont)
        AControl->AdoptParentFont();
    if (AControl->FParentColor) {
        AControl->SetColor(Color());
        AControl->FParentColor = true;
    }
    auto* win = dynamic_cast<TWinControl*>(AControl);
    // A visible control gets its window at once if the parent has one. Otherwise it waits until
    // the parent's window is created or the control is shown.
    if (win && HandleAllocated() && win->Visible())
        win->CreateHandle();
    if (AControl->Align() != alNone)
        Realign();
    AControl->Invalidate();
}

void TWinControl::RemoveControl(TControl* AControl)
{
    auto it = std::find(FControls.begin(), FControls.end(), AControl);
    if (it == FControls.end())
        return;
    // The window is destroyed while the control still has its parent and before the area is
    // invalidated, so the parent repaints the place without it.
    if (auto* win = dynamic_cast<TWinControl*>(AControl))
        win->DestroyHandle();
    InvalidateRect(AControl->BoundsRect(), true);
    FControls.erase(it);
    // Otherwise TrackMouseChild would later send CM_MOUSELEAVE to a control that may no longer
    // exist.
    if (FMouseChild == AControl)
        FMouseChild = nullptr;
    AControl->FParent = nullptr;
    if (AControl->Align() != alNone)
        Realign();
}

// Creates the window on demand, so asking for the handle can create the parents' windows too, and
// throws when there is no parent to put it on.
HWND TWinControl::Handle()
{
    if (!FHandle)
        CreateHandle();
    return FHandle;
}

// Creates the windows from the top down: parents first, then this one, then the visible children.
// Calling it again with a window present does nothing.
void TWinControl::CreateHandle()
{
    if (FHandle)
        return;
    if (!FParent && !IsTopLevelWindow())
        throw EInvalidOperation(Format("Control '%s' has no parent window", {Name()}));
    if (FParent) {
        FParent->HandleNeeded();   // creates ours too when we are visible
        if (FHandle)
            return;
    }
    CreateWnd();
    // Works on a copy, because creating a window can run code that adds or removes children.
    for (TControl* child : std::vector<TControl*>(FControls)) {
        auto* win = dynamic_cast<TWinControl*>(child);
        if (win && win->Visible())
            win->CreateHandle();
    }
}

void TWinControl::CreateParams(TCreateParams& Params)
{
    Params.Style = WS_CHILD | (Visible() ? WS_VISIBLE : 0) | (FTabStop ? WS_TABSTOP : 0);
    Params.ExStyle = 0;
    if (FBorderStyle == bsSingle) {
        // A single border is drawn sunken with Ctl3D and as a plain line without. BorderWidth must
        // agree with this: 2 pixels and 1 pixel.
        if (Ctl3D())
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
}

DWORD TWinControl::WindowStyle()
{
    // An existing window reports the style it was created with, even if a property changed since.
    // Without a window, the style is worked out as it would be now.
    if (FHandle)
        return FParams.Style;
    TCreateParams params;
    CreateParams(params);
    return params.Style;
}

// Used when a change only takes effect at creation. The control gets a new handle, so kept handles
// go stale and messages still queued for the old one are dropped.
void TWinControl::RecreateWnd()
{
    if (!FHandle)
        return;
    // Must be read first, because DestroyWnd clears the focus.
    const bool focused = Focused();
    DestroyHandle();
    CreateHandle();
    if (focused && CanFocus())
        SetFocus();
}

void TWinControl::NotifyParent(unsigned Code)
{
    // The high word carries the code. The child is identified by its handle in LParam, so the
    // control id stays 0.
    const WPARAM w = MAKEWPARAM(0, Code);
    // Sent by way of the parent, which may act on it and whose Dispatch returns it to this control
    // as CN_COMMAND. Without both windows it goes straight to the control, so its own handler runs
    // either way.
    if (FHandle && FParent && FParent->FHandle)
        SendMessage(FParent->FHandle, WM_COMMAND, w, reinterpret_cast<LPARAM>(FHandle));
    else
        Perform(CN_COMMAND, w, reinterpret_cast<LPARAM>(FHandle));
}

LRESULT TWinControl::NotifyParent(NMHDR& Header, unsigned Code)
{
    // The parent's Dispatch finds the sender through this field, so it must be filled in before
    // sending. The header belongs to the caller and only has to live until this call returns.
    Header.hwndFrom = FHandle;
    Header.idFrom = 0;
    Header.code = Code;
    const LPARAM l = reinterpret_cast<LPARAM>(&Header);
    if (FHandle && FParent && FParent->FHandle)
        return SendMessage(FParent->FHandle, WM_NOTIFY, 0, l);
    return Perform(CN_NOTIFY, 0, l);
}

// Registers a new handle, makes the peer and brings it up to date with what was set while there
// was no window.
void TWinControl::CreateWnd()
{
    FParams = {};
    CreateParams(FParams);
    auto& sys = System();
    FHandle = reinterpret_cast<HWND>(sys.NextHandle++);
    {
        std::lock_guard lock(sys.PostLock);
        // Entered before the peer is made, so a peer can already use the handle while it is being
        // built.
        sys.Windows[FHandle] = this;
    }
    FPeer = sys.PeerFactory ? sys.PeerFactory(this) : std::make_unique<TNullWindowPeer>(this);
    FPeer->SetBounds(BoundsRect());
    for (int bar : {SB_HORZ, SB_VERT}) {
        const TBarState& b = FBars[bar];
        // Only values that differ from the defaults are sent, since a new peer starts out with
        // those. The range goes before page and position, which only have a meaning within it.
        if (b.Min != TBarState().Min || b.Max != TBarState().Max)
            FPeer->SetScrollRange(bar, b.Min, b.Max);
        if (b.Page != 0)
            FPeer->SetScrollPage(bar, b.Page);
        if (b.Pos != 0)
            FPeer->SetScrollPos(bar, b.Pos);
        if (!(FBarLook[bar] == TScrollBarLook()))
            FPeer->ScrollBarLookChanged(bar);
    }
}

void TWinControl::DestroyHandle()
{
    if (!FHandle)
        return;
    // Children lose their windows before the parent does, the reverse of the order in
    // CreateHandle.
    for (TControl* child : FControls)
        if (auto* win = dynamic_cast<TWinControl*>(child))
            win->DestroyHandle();
    DestroyWnd();
}

// Takes the window out of the shared state step by step; the handle must stay valid until the end,
// because the peer's destructor still looks up its timers by it.
void TWinControl::DestroyWnd()
{
    auto& sys = System();
    if (sys.Focus == FHandle)
        sys.Focus = nullptr;
    if (sys.Capture == this)
        sys.Capture = nullptr;
    const HWND h = FHandle;
    {
        std::lock_guard lock(sys.PostLock);
        sys.Posted.erase(
            std::remove_if(sys.Posted.begin(), sys.Posted.end(), [h](const TPosted& p) { return p.Wnd == h; }),
            sys.Posted.end());
    }
    // Outside the lock on purpose: the peer may post a message while it goes, and PostMessage
    // takes the same lock.
    FPeer.reset();
    sys.Opacity.erase(h);
    {
        // A message posted while the peer went finds no window when delivered.
        std::lock_guard lock(sys.PostLock);
        sys.Windows.erase(FHandle);
    }
    FHandle = nullptr;
    // The visibility of the bars belongs to the window and is lost with it, while range, page and
    // position stay in FBars for the next one.
    FHorzScrollBar = FVertScrollBar = false;
}

int TWinControl::BorderWidth() const
{
    return FBorderStyle == bsSingle ? (Ctl3D() ? 2 : 1) : 0;
}

TRect TWinControl::ClientRect() const
{
    TSize size;
    // A peer that knows the real client size has the last word; the sum below is for peers that do
    // not.
    if (FPeer && FPeer->ClientSize(size))
        return Rect(0, 0, size.cx, size.cy);
    const int b = BorderWidth();
    // For a width of 100 with a sunken border of 2 on each side and a vertical bar of 17, this
    // leaves 79. A vertical bar costs width and a horizontal one costs height, never below 0.
    const int w = FWidth - 2 * b - (FVertScrollBar ? FBarLook[SB_VERT].Size : 0);
    const int h = FHeight - 2 * b - (FHorzScrollBar ? FBarLook[SB_HORZ].Size : 0);
    return Rect(0, 0, std::max(w, 0), std::max(h, 0));
}

TPoint TWinControl::ClientOrigin() const
{
    const TPoint p = TControl::ClientOrigin();
    const int b = BorderWidth();
    return Point(p.X + b, p.Y + b);
}

void TWinControl::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    // The border changes the client area without changing the outer bounds, so SetBounds never
    // notices. Comparing before and after sends WM_SIZE only when the children really have a
    // different space.
    const TRect before = ClientRect();
    FBorderStyle = Value;
    Perform(CM_BORDERCHANGED);
    if (ClientRect() != before)
        Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(unsigned(ClientWidth()), unsigned(ClientHeight())));
    Invalidate();
}

void TWinControl::SetTabStop(bool Value)
{
    if (FTabStop == Value)
        return;
    FTabStop = Value;
    Perform(CM_TABSTOPCHANGED);
}

void TWinControl::ShowScrollBar(int Bar, bool Show)
{
    // Without a window the request is dropped and not remembered, unlike range, page and position.
    if (!FPeer)
        return;
    const TRect before = ClientRect();
    if (Bar == SB_HORZ || Bar == SB_BOTH)
        FHorzScrollBar = Show;
    if (Bar == SB_VERT || Bar == SB_BOTH)
        FVertScrollBar = Show;
    FPeer->ShowScrollBar(Bar, Show);
    if (ClientRect() != before)
        Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(unsigned(ClientWidth()), unsigned(ClientHeight())));
}

void TWinControl::EnableScrollBar(int Bar, int Arrows)
{
    if (FPeer)
        FPeer->EnableScrollBar(Bar, Arrows);
}

// Changes the parts named in fMask, then brings page and position back into the range, so either
// may move although only the range was set. Returns the position actually in force. The state is
// kept without a window too, and CreateWnd passes it on later.
int TWinControl::SetScrollInfo(int Bar, const SCROLLINFO& Info, bool)
{
    if (Bar != SB_HORZ && Bar != SB_VERT)
        return 0;
    TBarState& b = FBars[Bar];
    const TBarState old = b;
    if (Info.fMask & SIF_RANGE) {
        b.Min = Info.nMin;
        // A maximum below the minimum is raised to it, so the range holds at least one value.
        b.Max = std::max(Info.nMin, Info.nMax);
    }
    if (Info.fMask & SIF_PAGE)
        b.Page = Info.nPage;
    // The page never exceeds the range; the thumb never leaves it.
    b.Page = unsigned(std::min<long long>(b.Page, (long long)b.Max - b.Min + 1));
    if (Info.fMask & SIF_POS)
        b.Pos = Info.nPos;
    // The last position at which the page still fits: range 0 to 99 with page 20 gives 80, so
    // asking for 95 sets 80. With page 0 the thumb can reach the maximum. The arithmetic uses long
    // long because the span of two ints may not fit an int.
    const int last = b.Page > 0 ? int(b.Max - (long long)b.Page + 1) : b.Max;
    b.Pos = std::clamp(b.Pos, b.Min, std::max(b.Min, last));
    if (FPeer) {
        if (b.Min != old.Min || b.Max != old.Max)
            FPeer->SetScrollRange(Bar, b.Min, b.Max);
        if (b.Page != old.Page)
            FPeer->SetScrollPage(Bar, b.Page);
        // The position is sent again after a change of range or page as well, since the thumb's
        // place depends on all of them.
        if (b.Pos != old.Pos || b.Min != old.Min || b.Max != old.Max || b.Page != old.Page)
            FPeer->SetScrollPos(Bar, b.Pos);
    }
    return b.Pos;
}

void TWinControl::GetScrollInfo(int Bar, SCROLLINFO& Info) const
{
    if (Bar != SB_HORZ && Bar != SB_VERT)
        return;
    const TBarState& b = FBars[Bar];
    // As in the setter, only the fields named in fMask are filled in; the others keep what the
    // caller had there.
    if (Info.fMask & SIF_RANGE) {
        Info.nMin = b.Min;
        Info.nMax = b.Max;
    }
    if (Info.fMask & SIF_PAGE)
        Info.nPage = b.Page;
    if (Info.fMask & SIF_POS)
        Info.nPos = b.Pos;
    if (Info.fMask & SIF_TRACKPOS)
        Info.nTrackPos = b.TrackPos;
}

void TWinControl::SetScrollRange(int Bar, int Min, int Max)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = Min;
    info.nMax = Max;
    SetScrollInfo(Bar, info, true);
}

void TWinControl::SetScrollPos(int Bar, int Pos)
{
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = Pos;
    SetScrollInfo(Bar, info, true);
    // Takes the clamped value from FBars and not the argument, so a finished scroll leaves both
    // positions equal.
    if (Bar == SB_HORZ || Bar == SB_VERT)
        FBars[Bar].TrackPos = FBars[Bar].Pos;
}

// The place of a thumb being dragged, kept apart from the real position, which does not change
// here. It is stored as given, without clamping, and the peer is not told.
void TWinControl::SetScrollTrackPos(int Bar, int Pos)
{
    if (Bar == SB_HORZ || Bar == SB_VERT)
        FBars[Bar].TrackPos = Pos;
}

void TWinControl::SetScrollBarLook(int Bar, const TScrollBarLook& Look)
{
    if (Bar != SB_HORZ && Bar != SB_VERT)
        return;
    if (FBarLook[Bar] == Look)
        return;
    const TRect before = ClientRect();
    FBarLook[Bar] = Look;
    // The look is stored before the peer is told, because the peer reads it back from the control.
    // Without a peer, CreateWnd passes it on.
    if (FPeer)
        FPeer->ScrollBarLookChanged(Bar);
    if (FPeer && ClientRect() != before)
        Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(unsigned(ClientWidth()), unsigned(ClientHeight())));
}

bool TWinControl::CanFocus() const
{
    for (const TWinControl* c = this; c; c = c->FParent) {
        // The walk ends at the top-level window, whose own visibility and enabled state are not
        // asked. Controls that hang under no such window cannot take the focus.
        if (c->IsTopLevelWindow())
            return true;
        if (!c->Visible() || !c->Enabled())
            return false;
    }
    return false;
}

bool TWinControl::Focused() const
{
    return FHandle && System().Focus == FHandle;
}

namespace {

TWinControl* TopLevelOf(TWinControl* Control)
{
    TWinControl* top = Control;
    // Stops at the nearest top-level window, or at the outermost parent if there is none.
    while (top->Parent() && !top->IsTopLevelWindow())
        top = top->Parent();
    return top;
}

// The control each top-level window's focus was last on, by window handle.
std::unordered_map<HWND, HWND>& LastFocusOfWindow()
{
    // An entry may outlive its window. That does no harm, because handles are not reused and
    // FindControl then returns null for it.
    static std::unordered_map<HWND, HWND> last;
    return last;
}

}  // namespace

// Moves the focus here and tells both sides in a fixed order: WM_KILLFOCUS, WM_SETFOCUS, CM_EXIT,
// CM_ENTER. The peer comes last, once the handlers have had their chance to send the focus
// elsewhere. Throws if the control cannot take it.
void TWinControl::SetFocus()
{
    auto& sys = System();
    // The mark is taken back before the check that can throw, so a refused call cannot leave it
    // set for the next one.
    if (!std::exchange(sys.FocusFromWindow, false))
        ++sys.FocusMoves;
    if (!CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    const HWND mine = Handle();
    const HWND old = sys.Focus;
    if (old == mine)
        return;
    const std::uint64_t moves = sys.FocusMoves;
    TWinControl* previous = FindControl(old);
    // A control whose window lost the focus to another one (a dialog, another
    // program) is still the window's: it is left when the focus comes back
    // to another control of that window.
    TWinControl* leftBehind = nullptr;
    TWinControl* top = TopLevelOf(this);
    // References into an unordered_map survive later insertions, so this one stays valid. The old
    // value must be read before it is overwritten below.
    HWND& last = LastFocusOfWindow()[top->Handle()];
    TWinControl* lastControl = FindControl(last);
    if (lastControl && lastControl != this && lastControl != previous &&
        (!previous || TopLevelOf(previous) != top) && TopLevelOf(lastControl) == top)
        leftBehind = lastControl;
    last = mine;
    // Set before any message goes out, so handlers asking GetFocus already see the new owner.
    sys.Focus = mine;
    if (previous)
        previous->Perform(WM_KILLFOCUS, WPARAM(mine));
    Perform(WM_SETFOCUS, WPARAM(old));
    // The control left behind hears of its exit only if no control held the focus just now. For
    // example, a dialog opened over Edit1 has closed and cleared the focus, and then Edit2 on the
    // first window is focused: Edit1 now gets its CM_EXIT.
    if (previous)
        previous->Perform(CM_EXIT);
    else if (leftBehind)
        leftBehind->Perform(CM_EXIT);
    Perform(CM_ENTER);
    // An exit or enter handler that sent the focus on to a control outside
    // this one (a change refused) keeps it there. A move the window system
    // made meanwhile (a page hidden under the focus) and one into this
    // control (a table's editor) give way to this one, as before.
    bool ours = sys.Focus == mine || sys.FocusMoves == moves;
    // Starts from the control that has the focus now and climbs; meeting this control means the
    // focus only went to something inside it.
    for (TWinControl* c = FindControl(sys.Focus); c && !ours; c = c->Parent())
        ours = c == this;
    if (FPeer && ours)
        FPeer->SetFocus();
}

void TWinControl::Invalidate()
{
    // A windowed control invalidates its own client area; the base class would have the parent
    // repaint the place instead.
    InvalidateRect(ClientRect(), !FControlStyle.Contains(csOpaque));
}

void TWinControl::InvalidateRect(const TRect& Rect, bool Erase)
{
    if (FPeer)
        FPeer->InvalidateRect(Rect, Erase);
}

void TWinControl::Update()
{
    if (FPeer)
        FPeer->Update();
}

void TWinControl::Repaint()
{
    Invalidate();
    Update();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TWinControl::BoundsChanged()
{
    if (FPeer)
        FPeer->SetBounds(BoundsRect());
}

void TWinControl::SetVisible(bool Value)
{
    // Repeats the check of the base class, because the steps below must not run for an unchanged
    // value either.
    if (Visible() == Value)
        return;
    TControl::SetVisible(Value);
    // Windows of hidden children are not created along with the parent's, so the first showing has
    // to make up for it. This comes before the peer is told, or there would be no peer yet.
    if (Value && !FHandle && FParent && FParent->HandleAllocated())
        CreateHandle();
    if (FPeer)
        FPeer->SetVisible(Value);
    if (!Value && Focused())
        System().Focus = nullptr;
}

void TWinControl::Realign()
{
    // The children's SetBounds can lead back here; the pass already running places them all.
    if (FAligning)
        return;
    TRect rect = ClientRect();
    AlignControls(nullptr, rect);
}

// Lays out the aligned children. Each takes a strip off Rect, and the next gets what is left. In
// 200 by 100, a top child of height 20 and a left child of width 50 leave (50, 20, 200, 100) for
// alClient.
void TWinControl::AlignControls(TControl*, TRect& Rect)
{
    FAligning = true;
    try {
        // The order of the groups decides the corners: top and bottom run over the full width,
        // left and right fit between them, and alClient comes last. Within a group the list order
        // counts.
        for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
            for (TControl* c : FControls) {
                if (c->Align() != align || !c->Visible())
                    continue;
                const int w = c->Width();
                const int h = c->Height();
                switch (align) {
                case alTop:
                    c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), h);
                    Rect.Top += h;
                    break;
                case alBottom:
                    c->SetBounds(Rect.Left, Rect.Bottom - h, Rect.Width(), h);
                    Rect.Bottom -= h;
                    break;
                case alLeft:
                    c->SetBounds(Rect.Left, Rect.Top, w, Rect.Height());
                    Rect.Left += w;
                    break;
                case alRight:
                    c->SetBounds(Rect.Right - w, Rect.Top, w, Rect.Height());
                    Rect.Right -= w;
                    break;
                // Takes nothing off Rect, so several alClient children all lie on the same area.
                default:
                    c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
                    break;
                }
            }
        }
    } catch (...) {
        // Left set, the flag would make each later Realign return at once.
        FAligning = false;
        throw;
    }
    FAligning = false;
}

void TWinControl::PaintControls()
{
    // List order puts later controls on top. Windowed children are left out, because they get a
    // WM_PAINT of their own.
    for (TControl* c : FControls)
        if (c->Visible() && !dynamic_cast<TWinControl*>(c))
            c->PaintOnParent();
}

void TWinControl::ChangeScale(int M, int D)
{
    TControl::ChangeScale(M, D);
    // The control itself goes first, so children that inherit its font have already received the
    // scaled one. The copy guards against handlers that change the list on the way.
    for (TControl* c : std::vector<TControl*>(FControls))
        c->ChangeScale(M, D);
}

// Produces enter and leave messages for children without a window. Any message other than a mouse
// move, here CM_MOUSELEAVE, means that the mouse is over none of them.
void TWinControl::TrackMouseChild(TMessage& Message)
{
    TControl* over = nullptr;
    if (Message.Msg == WM_MOUSEMOVE) {
        const TWMMouse m(Message);
        for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
            TControl* c = *it;
            if (!dynamic_cast<TWinControl*>(c) && c->Visible() && PtInRect(c->BoundsRect(), Point(m.XPos, m.YPos))) {
                over = c;
                break;
            }
        }
    }
    if (over == FMouseChild)
        return;
    TControl* left = FMouseChild;
    // Updated before the messages go out, so a handler that causes another mouse move does not get
    // the same leave twice.
    FMouseChild = over;
    if (left)
        left->Perform(CM_MOUSELEAVE, 0, 0);
    // The leave handler may have moved the mouse on or removed this control; then the enter
    // message is no longer due.
    if (over && FMouseChild == over)
        over->Perform(CM_MOUSEENTER, 0, 0);
}

void TWinControl::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_MOUSEMOVE || Message.Msg == CM_MOUSELEAVE)
        TrackMouseChild(Message);
    // This range holds the moves and button messages but not the wheel, which the window handles
    // itself. A message that a child took goes no further here.
    if (Message.Msg >= WM_MOUSEMOVE && Message.Msg <= WM_MBUTTONDBLCLK && RouteMouseToGraphicChild(Message))
        return;
    TControl::WndProc(Message);
}

bool TWinControl::RouteMouseToGraphicChild(TMessage& Message)
{
    // Controls without a window get the mouse through their parent: the one
    // holding the capture, else the topmost one under the mouse.
    const TWMMouse m(Message);
    TControl* target = nullptr;
    TControl* capture = GetCaptureControl();
    // A capture held by this window itself leaves target empty, so the window handles the message.
    // One held by some other window, or by a child that has a window, is not this control's to
    // route.
    if (capture && capture != this) {
        if (capture->Parent() != this || dynamic_cast<TWinControl*>(capture))
            return false;
        target = capture;
    } else if (!capture) {
        // Searched from the end of the list, where the topmost child is. Disabled children are
        // passed over, unlike in TrackMouseChild, so the mouse reaches what lies beneath.
        for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
            TControl* c = *it;
            if (!dynamic_cast<TWinControl*>(c) && c->Visible() && c->Enabled() &&
                PtInRect(c->BoundsRect(), Point(m.XPos, m.YPos))) {
                target = c;
                break;
            }
        }
    }
    if (!target)
        return false;
    TMessage routed = Message;
    // Coordinates become relative to the child: (35, 18) on a child at (30, 10) turns into (5, 8).
    // The copy leaves the caller's message as it was, and only the result is brought back.
    routed.LParam = MAKELPARAM(unsigned(m.XPos - target->Left()), unsigned(m.YPos - target->Top()));
    target->WindowProc(routed);
    Message.Result = routed.Result;
    return true;
}

void TWinControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR: {
        TWMKey key(Message);
        bool done = DoKey(key);
        // A handler may have changed or cleared the key, and the default handling must see that.
        key.WriteTo(Message);
        if (!done && Message.Msg == WM_SYSCHAR && key.CharCode != 0) {
            // Alt+letter: the control of that accelerator on the window acts.
            TWinControl* top = this;
            while (top->FParent && !top->IsTopLevelWindow())
                top = top->FParent;
            done = top->Perform(CM_DIALOGCHAR, WPARAM(key.CharCode), Message.LParam) != 0;
            if (done)
                Message.Result = 0;
        }
        if (!done)
            DefaultHandler(Message);
        break;
    }
    case WM_SIZE:
        // Children are placed before Resize runs, so an OnResize handler sees the finished layout.
        // The layout also happens while loading; only the event is held back.
        Realign();
        if (!ComponentState().Contains(csLoading))
            Resize();
        break;
    case CM_ENTER:
        DoEnter();
        break;
    case CM_EXIT:
        DoExit();
        break;
    case WM_PAINT:
        // A plain windowed control draws nothing itself and only paints its children without a
        // window. TCustomControl puts its own Paint before that.
        PaintControls();
        break;
    case WM_COMMAND:
        // A child's notification goes back to the child (a window sending
        // one to itself included).
        if (TWinControl* from = FindControl(reinterpret_cast<HWND>(Message.LParam)))
            Message.Result = from->Perform(CN_COMMAND, Message.WParam, Message.LParam);
        else
            TControl::Dispatch(Message);
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
        // A missing header or an unknown sender cannot be sent back, so the message is handled
        // like any other.
        if (TWinControl* from = header ? FindControl(header->hwndFrom) : nullptr)
            Message.Result = from->Perform(CN_NOTIFY, Message.WParam, Message.LParam);
        else
            TControl::Dispatch(Message);
        break;
    }
    default:
        TControl::Dispatch(Message);
        break;
    }
}

void TWinControl::DefaultHandler(TMessage& Message)
{
    // What the window itself does with a message no handler took.
    if (Message.Msg == WM_SETREDRAW && FPeer)
        FPeer->SetRedraw(Message.WParam != 0);
    TControl::DefaultHandler(Message);
}

// The key events; true when a handler took the key (cleared it).
bool TWinControl::DoKey(TWMKey& Message)
{
    if (FControlStyle.Contains(csNoStdEvents))
        return false;
    // The search begins at the parent, so a top-level window does not preview its own keys here. A
    // key that the preview takes does not reach this control's events.
    TWinControl* top = FParent;
    while (top && !top->IsTopLevelWindow())
        top = top->FParent;
    if (top && top->PreviewKey(Message))
        return true;
    if (Message.Msg == WM_CHAR || Message.Msg == WM_SYSCHAR) {
        wchar_t ch = wchar_t(Message.CharCode);
        KeyPress(ch);
        // Handlers get the key by reference and set it to 0 to swallow it. A changed character is
        // written back and continues in place of the old one.
        Message.CharCode = std::uint16_t(ch);
        return ch == 0;
    }
    Word key = Message.CharCode;
    if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN)
        KeyDown(key, KeyDataToShiftState(Message.KeyData));
    else
        KeyUp(key, KeyDataToShiftState(Message.KeyData));
    Message.CharCode = key;
    return key == 0;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(wchar_t& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

// ---- TCustomControl / TGraphicControl ------------------------------------------------------

namespace {
std::unique_ptr<TCanvas> NewControlCanvas(TControl* Control)
{
    if (System().CanvasFactory)
        return System().CanvasFactory(Control);
    // At least 1 by 1, so that a control of size 0 still gets a bitmap to draw on.
    return std::make_unique<TBitmapCanvas>(std::max(Control->Width(), 1), std::max(Control->Height(), 1));
}
}  // namespace

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

TCustomControl::~TCustomControl() = default;

// The peer's canvas comes first, so drawing goes to the real window. The control's own canvas is
// made at the first use and kept, for peers that have none.
TCanvas* TCustomControl::Canvas()
{
    if (Peer())
        if (TCanvas* c = Peer()->Canvas())
            return c;
    if (!FCanvas)
        FCanvas = NewControlCanvas(this);
    return FCanvas.get();
}

void TCustomControl::SetCanvas(std::unique_ptr<TCanvas> Value)
{
    // The control takes ownership. Null drops the present canvas, and the next use creates a new
    // one.
    FCanvas = std::move(Value);
}

void TCustomControl::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_PAINT) {
        // Its own surface first, so that the children without a window appear on top of it.
        Paint();
        PaintControls();
        return;
    }
    TWinControl::Dispatch(Message);
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::Canvas()
{
    if (!FCanvas)
        FCanvas = NewControlCanvas(this);
    return FCanvas.get();
}

void TGraphicControl::SetCanvas(std::unique_ptr<TCanvas> Value)
{
    FCanvas = std::move(Value);
}

void TGraphicControl::PaintOnParent()
{
    // On a real window the control paints where it sits on its parent: on
    // a copy of the parent's pixels there (what shows through stays), put back.
    TWindowPeer* peer = FParent ? FParent->Peer() : nullptr;
    auto* target = peer ? dynamic_cast<TBitmapCanvas*>(peer->Canvas()) : nullptr;
    // Without a bitmap on the parent, or with an empty area, the control paints on its own canvas
    // and nothing is copied.
    if (!target || FWidth <= 0 || FHeight <= 0) {
        Perform(WM_PAINT);
        return;
    }
    const TRect bounds = BoundsRect();
    const TRect local(0, 0, FWidth, FHeight);
    auto surface = std::make_unique<TBitmapCanvas>(FWidth, FHeight);
    // Starts from the parent's pixels, so whatever Paint leaves untouched looks transparent.
    // Painting on a separate bitmap also puts the origin at the control's corner and cuts off what
    // goes beyond its bounds.
    surface->CopyRect(local, target, bounds);
    surface->SetFont(Font());
    // The control's own canvas is set aside so that Canvas() returns the surface while Paint runs,
    // and it is put back afterwards.
    std::unique_ptr<TCanvas> own = std::move(FCanvas);
    FCanvas = std::move(surface);
    try {
        Perform(WM_PAINT);
    } catch (...) {
        // When Paint throws, the half-finished picture is dropped and the parent keeps its old
        // pixels there.
        FCanvas = std::move(own);
        throw;
    }
    target->CopyRect(bounds, FCanvas.get(), local);
    FCanvas = std::move(own);
}

void TGraphicControl::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_PAINT) {
        Paint();
        return;
    }
    TControl::Dispatch(Message);
}

void TControl::SetPopupMenu(TPopupMenu* Value)
{
    // The same menu again must not pass through the code below, which would end the notification
    // and request it anew.
    if (FPopupMenu == Value)
        return;
    if (FPopupMenu)
        FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    // The menu belongs to someone else and may be freed first; the notice lets the control clear
    // its pointer in Notification.
    if (Value)
        Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Without this, the next right click would use a menu that is already gone.
    if (Operation == opRemove && AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}
