/*
 * Shows a tip window while the mouse rests over one of its tools. A relay placed in a tool
 * window's procedure passes each message to the tip first; mouse moves start a timer, and when it
 * runs out the tip finds the tool under the cursor, gets its text, lays itself out and appears. A
 * second timer, a click, a key or the mouse leaving hides it again. The tips belong to one list,
 * from which DestroyWindow removes them, also when the owner control is freed. Notifications run
 * the owner's code, which may free the tip while it is being shown.
 */
#include <algorithm>
#include <cstring>
#include <memory>

#include "CommCtrl.h"
#include "SysUtils.h"

namespace {

constexpr std::uintptr_t ShowTimer = 1;
constexpr std::uintptr_t PopTimer = 2;
// The other default delays derive from this: ten times as long until the tip goes (5000 ms), a
// fifth for showing it again (100 ms).
constexpr int DefaultInitial = 500;
constexpr int Padding = 8;       // inside the body
constexpr int StemSize = 12;     // the balloon's stem, as high as wide
constexpr int IconSize = 16;
constexpr int IconGap = 6;
constexpr int TitleGap = 4;      // between the title row and the text
constexpr int MaxTextWidth = 400;
constexpr int CursorHeight = 16; // the stem points below the mouse pointer

// Every tip CreateWindowEx made, until DestroyWindow or its owner goes.
std::vector<std::unique_ptr<TToolTipWindow>>& Tips()
{
    static std::vector<std::unique_ptr<TToolTipWindow>> tips;
    return tips;
}

TToolTipIconSource& IconSource()
{
    static TToolTipIconSource source;
    return source;
}

// Shapes in the colours people expect of the three icons.
void DrawShapeIcon(TCanvas* C, int Icon, const TRect& R)
{
    const int cx = (R.Left + R.Right) / 2;
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetWidth(1);
    C->Brush()->SetStyle(bsSolid);
    C->Font()->SetStyle(TFontStyles{fsBold});
    C->Font()->SetSize(8);
    // The background mode is put back at the end; the pen, brush and font stay changed, so the
    // caller sets its own again.
    const int mode = C->SetBkMode(TRANSPARENT);
    std::string mark;
    if (Icon == TTI_WARNING) {
        C->Pen()->SetColor(TColor(0x0080C0));
        C->Brush()->SetColor(TColor(0x00D7FF));
        C->Polygon({Point(cx, R.Top), Point(R.Right - 1, R.Bottom - 1), Point(R.Left, R.Bottom - 1)});
        C->Font()->SetColor(clBlack);
        mark = "!";
    } else {
        // A TColor holds blue, green and red from the high byte down, so the first value is a blue
        // and the second a red.
        const TColor fill = Icon == TTI_INFO ? TColor(0xCC7A00) : TColor(0x2020D0);
        C->Pen()->SetColor(fill);
        C->Brush()->SetColor(fill);
        C->Ellipse(R.Left, R.Top, R.Right, R.Bottom);
        C->Font()->SetColor(clWhite);
        mark = Icon == TTI_INFO ? "i" : "x";
    }
    TRect text = R;
    C->DrawText(mark, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    C->SetBkMode(mode);
}

}  // namespace

HINSTANCE const HInstance = reinterpret_cast<HINSTANCE>(std::intptr_t(0x400000));

// Returns the source that was set before, so that a caller can put it back.
TToolTipIconSource SetToolTipIconSource(TToolTipIconSource Source)
{
    TToolTipIconSource previous = std::move(IconSource());
    IconSource() = std::move(Source);
    return previous;
}

// Sits in a tool window's WindowProc: shows the tip its mouse, then hands
// the message on. It outlives its tip when the tool's procedure was
// replaced again meanwhile, and then only hands messages on.
struct TToolRelay {
    TToolTipWindow* Tip = nullptr;
    TWinControl* Tool = nullptr;
    TWndMethod Saved;
    int Depth = 0;   // calls running: the procedure cannot be put back from inside itself
};

namespace {

struct TRelayProc {
    std::shared_ptr<TToolRelay> Relay;
    void operator()(TMessage& Message) const
    {
        const std::shared_ptr<TToolRelay> r = Relay;   // the procedure may be replaced meanwhile
        // From here on only the local r is used, not the member: the tip may go during this call,
        // and its destructor then replaces the procedure that holds this object.
        if (r->Tip && r->Tool)
            r->Tip->Relay(r->Tool, Message);
        // Counts the calls that are inside the saved procedure, nested ones included; the
        // destructor takes its count back even if the procedure throws.
        struct TDepth {
            int& D;
            explicit TDepth(int& V) : D(V) { ++D; }
            ~TDepth() { --D; }
        } depth(r->Depth);
        if (r->Saved)
            r->Saved(Message);
    }
};

}  // namespace

// ---- Window --------------------------------------------------------------------------------

TToolTipWindow::TToolTipWindow(TWinControl* Owner, DWORD Style)
    : TCustomControl(nullptr), FStyle(Style), FOwnerControl(Owner), FOwnerWnd(Owner ? Owner->WindowHandle() : nullptr)
{
    // Stays hidden until ShowTip. The tip has no component owner, because the list of tips owns
    // it; it asks for the owner control's free notification to learn when that one goes.
    SetVisible(false);
    SetParentColor(false);
    SetColor(clInfoBk);
    if (Owner) {
        Owner->FreeNotification(this);
        Font()->Assign(*Owner->Font());
    }
    Font()->SetColor(clInfoText);
}

TToolTipWindow::~TToolTipWindow()
{
    for (const std::shared_ptr<TToolRelay>& r : FRelays) {
        r->Tip = nullptr;
        if (!r->Tool)
            continue;
        // The old procedure goes back only if this relay is still the one installed and no call is
        // inside it. Otherwise restoring it would cut out a procedure set later, so the relay
        // stays, and with Tip cleared it merely forwards.
        const TRelayProc* proc = r->Tool->WindowProc.target<TRelayProc>();
        if (r->Depth == 0 && proc && proc->Relay == r)
            r->Tool->WindowProc = r->Saved;
        r->Tool->RemoveFreeNotification(this);
    }
    if (FOwnerControl)
        FOwnerControl->RemoveFreeNotification(this);
}

int TToolTipWindow::DelayTime(int Which) const
{
    // The automatic setting has no delay of its own, so it gives 0 like any unknown value.
    return Which >= TTDT_RESHOW && Which <= TTDT_INITIAL ? FDelay[Which] : 0;
}

void TToolTipWindow::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // A freed tool must not be touched again, neither by the relay nor by the destructor.
    for (const std::shared_ptr<TToolRelay>& r : FRelays)
        if (r->Tool == AComponent)
            r->Tool = nullptr;
    if (AComponent == FOwnerControl) {
        // An owned window goes with its owner.
        FOwnerControl = nullptr;
        if (HandleAllocated())
            DestroyWindow(WindowHandle());   // frees this: nothing may follow
    }
}

void TToolTipWindow::AddTool(const TOOLINFOA& Info)
{
    TTool tool{Info, {}};
    // A fixed text is copied, so the caller's buffer may go after the call. The stored pointer is
    // then either the callback mark or null and never refers to the caller's memory.
    if (Info.lpszText && Info.lpszText != LPSTR_TEXTCALLBACK)
        tool.Text = Info.lpszText;
    tool.Info.lpszText = Info.lpszText == LPSTR_TEXTCALLBACK ? LPSTR_TEXTCALLBACK : nullptr;
    FTools.push_back(tool);
    // Only a tool with TTF_SUBCLASS gets a relay; for others the mouse has to be reported through
    // MouseAt.
    const HWND toolWnd = (Info.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(Info.uId) : Info.hwnd;
    if (Info.uFlags & TTF_SUBCLASS)
        if (TWinControl* c = FindControl(toolWnd))
            Subclass(c);
}

void TToolTipWindow::Subclass(TWinControl* Tool)
{
    // One relay per window is enough, however many tools lie in it; a second one would report each
    // message twice.
    for (const std::shared_ptr<TToolRelay>& r : FRelays)
        if (r->Tool == Tool)
            return;
    auto relay = std::make_shared<TToolRelay>();
    relay->Tip = this;
    relay->Tool = Tool;
    // The present procedure has to be saved before it is replaced, or the relay would forward to
    // itself.
    relay->Saved = Tool->WindowProc;
    Tool->WindowProc = TRelayProc{relay};
    Tool->FreeNotification(this);
    FRelays.push_back(relay);
}

void TToolTipWindow::Relay(TWinControl* Tool, const TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        // The coordinates are signed 16-bit values: left of the window, 0xFFFB must become -5 and
        // not 65531.
        MouseAt(Tool->WindowHandle(), Point(short(LOWORD(std::uintptr_t(Message.LParam))),
                                             short(HIWORD(std::uintptr_t(Message.LParam)))));
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
        // The user acts: the tip goes and stays away while the mouse stays.
        Pop(false);
        FExpired = true;
        return;
    case CM_MOUSELEAVE:
    case WM_MOUSELEAVE:
        // Leaving forgets both the expiry and the short delay, so the next visit starts with the
        // full initial delay.
        Pop(false);
        FExpired = false;
        FReshow = false;
        return;
    default:
        return;
    }
}

// The first match in the order of adding wins where tools overlap. A tool whose control is gone or
// not showing is passed over.
int TToolTipWindow::ToolAt(const TPoint& Screen) const
{
    for (int i = 0; i < int(FTools.size()); ++i) {
        const TOOLINFOA& t = FTools[std::size_t(i)].Info;
        const bool whole = (t.uFlags & TTF_IDISHWND) != 0;
        TWinControl* c = FindControl(whole ? reinterpret_cast<HWND>(t.uId) : t.hwnd);
        if (!c || !c->Showing())
            continue;
        const TPoint p = c->ScreenToClient(Screen);
        if (PtInRect(whole ? c->ClientRect() : t.rect, p))
            return i;
    }
    return -1;
}

void TToolTipWindow::MouseAt(HWND Wnd, const TPoint& Pos)
{
    TWinControl* c = FindControl(Wnd);
    if (!FActive || !c || !HandleAllocated())
        return;
    // Over a part of the window that belongs to no tool, the state is reset just as when the mouse
    // leaves.
    if (ToolAt(c->ClientToScreen(Pos)) < 0) {
        Pop(false);
        FExpired = false;
        FReshow = false;
        return;
    }
    if (FShown || FExpired)
        return;
    // The tip shows once the mouse rests: every move starts the wait again.
    Arm(unsigned(FDelay[FReshow ? TTDT_RESHOW : TTDT_INITIAL]));
}

void TToolTipWindow::Arm(unsigned Delay)
{
    FWaiting = true;
    ::SetTimer(WindowHandle(), ShowTimer, std::max(Delay, 1u));
}

// Ends the wait for a tip as well as a tip on show; TTN_POP is sent only in the latter case.
// FExpired is left to the caller unless Reshow is set.
void TToolTipWindow::Pop(bool Reshow)
{
    if (!HandleAllocated())
        return;
    ::KillTimer(WindowHandle(), ShowTimer);
    FWaiting = false;
    if (FShown) {
        ::KillTimer(WindowHandle(), PopTimer);
        FShown = false;
        FShownTool = -1;
        SetWindowPos(WindowHandle(), nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        NMHDR header;
        Notify(TTN_POP, header);
    }
    if (!Reshow || !HandleAllocated())
        return;
    FExpired = false;
    // A pop carries no mouse position, so the cursor is looked up to see whether it still rests
    // over a tool.
    TPoint cursor;
    GetCursorPos(cursor);
    if (FActive && ToolAt(cursor) >= 0) {
        FReshow = true;
        Arm(unsigned(FDelay[TTDT_RESHOW]));
    }
}

LRESULT TToolTipWindow::Notify(UINT Code, NMHDR& Header)
{
    Header.hwndFrom = WindowHandle();
    Header.idFrom = FShownTool >= 0 ? FTools[std::size_t(FShownTool)].Info.uId : 0;
    Header.code = Code;
    if (!FOwnerWnd || !IsWindow(FOwnerWnd))
        return 0;
    // The header is the first member of the larger notification structures, so the owner can read
    // the whole structure through this address. The owner's answer is passed back.
    return SendMessage(FOwnerWnd, WM_NOTIFY, Header.idFrom, reinterpret_cast<LPARAM>(&Header));
}

void TToolTipWindow::ShowTip()
{
    TPoint cursor;
    GetCursorPos(cursor);
    const int index = ToolAt(cursor);
    if (index < 0 || !FActive)
        return;
    // The handle and a copy of the tool are kept in locals because the owner's replies can change
    // the list of tools or free the tip; the handle can still be tested when the members are gone.
    const HWND self = WindowHandle();
    const TTool tool = FTools[std::size_t(index)];
    std::string text = tool.Text;
    // Set before the owner is asked, so that the notification carries this tool's id.
    FShownTool = index;
    if (tool.Info.lpszText == LPSTR_TEXTCALLBACK) {
        NMTTDISPINFOA info;
        info.hinst = tool.Info.hinst;
        info.uFlags = tool.Info.uFlags;
        Notify(TTN_GETDISPINFOA, info.hdr);
        // The owner may have freed the tip in its reply.
        if (!IsWindow(self))
            return;
        if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK)
            text = info.lpszText;
        else
            text.assign(info.szText, strnlen(info.szText, sizeof info.szText));
    }
    if (text.empty()) {
        FShownTool = -1;
        return;
    }
    FText = text;
    // The short delay serves a single show; the next wait uses the initial delay unless another
    // pop asks for it.
    FReshow = false;
    NMHDR header;
    // A non-zero answer: the owner placed the window itself.
    const bool placed = Notify(TTN_SHOW, header) != 0;
    if (!IsWindow(self))
        return;
    if (!placed)
        Layout(Point(cursor.X, cursor.Y + CursorHeight));
    FShown = true;
    SetWindowPos(self, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Invalidate();
    // An autopop delay of 0 sets no timer, and the tip stays until something else hides it.
    if (FDelay[TTDT_AUTOPOP] > 0)
        ::SetTimer(self, PopTimer, unsigned(FDelay[TTDT_AUTOPOP]));
}

void TToolTipWindow::Layout(const TPoint& Tip)
{
    TCanvas* c = Canvas();
    const unsigned prefix = (FStyle & TTS_NOPREFIX) ? DT_NOPREFIX : 0;
    c->Font()->Assign(*Font());
    // Text wraps at this width; measuring shrinks the rectangle to the size actually needed.
    TRect body(0, 0, MaxTextWidth, 0);
    c->DrawText(FText, body, DT_CALCRECT | DT_WORDBREAK | DT_LEFT | prefix);
    int width = body.Width(), height = body.Height();
    // The title row is measured in bold after the text, because the canvas font changes here. The
    // row is as high as the taller of title and icon. Paint repeats this calculation, so the two
    // must stay alike.
    if (!FTitle.empty() || FIcon != TTI_NONE) {
        c->Font()->SetStyle(TFontStyles{fsBold});
        const int titleW = (FTitle.empty() ? 0 : c->TextWidth(FTitle)) + (FIcon != TTI_NONE ? IconSize + IconGap : 0);
        const int titleH = std::max(FTitle.empty() ? 0 : c->TextHeight(FTitle), FIcon != TTI_NONE ? IconSize : 0);
        width = std::max(width, titleW);
        height += titleH + TitleGap;
    }
    const bool balloon = (FStyle & TTS_BALLOON) != 0;
    const int stem = balloon ? StemSize : 0;
    // Example: a text of 120 by 16 without title gives w = 136 and h = 32. On a screen 1920 wide
    // with Tip.X = 300, left is 292 and the stem starts 8 pixels into the window. With Tip.X =
    // 1900, left is held at 1784 and the stem moves to 116, which still points at 1900.
    const int w = width + 2 * Padding, h = height + 2 * Padding;
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // The stem sits near the body's left end and points at Tip; the body
    // moves left at the screen's right edge, and above the pointer at its
    // bottom.
    int left = std::max(0, std::min(Tip.X - Padding, screenW - w));
    FStemUp = Tip.Y + h + stem <= screenH;
    // On a screen 1080 high with the pointer at 1060, Tip.Y is 1076. A balloon with h = 32 and a
    // stem of 12 does not fit below, so top becomes 1076 - 16 - 32 - 12 = 1016 and the stem ends
    // at 1060, at the pointer.
    const int top = FStemUp ? Tip.Y : std::max(0, Tip.Y - CursorHeight - h - stem);
    SetBounds(left, top, w, h + stem);
    FBody = Rect(0, FStemUp ? stem : 0, w, (FStemUp ? stem : 0) + h);
    if (!balloon)
        return;
    // The inner max keeps the upper limit from falling below the lower one for a very narrow body,
    // as std::clamp requires.
    const int sx = std::clamp(Tip.X - left, Padding, std::max(Padding, w - Padding - stem));
    FStemX = sx;
    std::vector<TPoint> shape;
    if (FStemUp)
        shape = {Point(0, stem), Point(sx, stem), Point(sx, 0), Point(sx + stem, stem), Point(w, stem),
                 Point(w, stem + h), Point(0, stem + h)};
    else
        shape = {Point(0, 0), Point(w, 0), Point(w, h), Point(sx + stem, h), Point(sx, h + stem), Point(sx, h),
                 Point(0, h)};
    if (Peer())
        Peer()->SetWindowRgn(shape);
}

void TToolTipWindow::Paint()
{
    TCanvas* c = Canvas();
    const bool balloon = (FStyle & TTS_BALLOON) != 0;
    // Until Layout has run there is no body, for instance when the owner placed the window itself;
    // the whole client area is used then.
    const TRect b = IsRectEmpty(FBody) ? ClientRect() : FBody;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(FBkColor);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(FTextColor);
    if (balloon) {
        const int stem = StemSize, sx = FStemX;
        // The outline lies on the last pixels inside the window's shape.
        std::vector<TPoint> outline;
        if (FStemUp)
            outline = {Point(b.Left, b.Top), Point(sx, b.Top), Point(sx, 0), Point(sx + stem, b.Top),
                       Point(b.Right - 1, b.Top), Point(b.Right - 1, b.Bottom - 1), Point(b.Left, b.Bottom - 1)};
        else
            outline = {Point(b.Left, b.Top), Point(b.Right - 1, b.Top), Point(b.Right - 1, b.Bottom - 1),
                       Point(sx + stem, b.Bottom - 1), Point(sx, b.Bottom - 1 + stem), Point(sx, b.Bottom - 1),
                       Point(b.Left, b.Bottom - 1)};
        c->Polygon(outline);
    } else {
        c->Rectangle(b.Left, b.Top, b.Right, b.Bottom);
    }
    const unsigned prefix = (FStyle & TTS_NOPREFIX) ? DT_NOPREFIX : 0;
    const int mode = c->SetBkMode(TRANSPARENT);
    int y = b.Top + Padding;
    if (!FTitle.empty() || FIcon != TTI_NONE) {
        int x = b.Left + Padding;
        c->Font()->Assign(*Font());
        c->Font()->SetStyle(TFontStyles{fsBold});
        const int titleH = std::max(FTitle.empty() ? 0 : c->TextHeight(FTitle), FIcon != TTI_NONE ? IconSize : 0);
        if (FIcon != TTI_NONE) {
            // Centres the icon in the title row: a row 20 high puts it 2 pixels down.
            const TRect icon = Bounds(x, y + (titleH - IconSize) / 2, IconSize, IconSize);
            TBitmap picture;
            // The drawn shape is used when no source is set and also when the source has no
            // picture for this icon.
            if (IconSource() && IconSource()(FIcon, picture))
                c->StretchDraw(icon, &picture);
            else
                DrawShapeIcon(c, FIcon, icon);
            x += IconSize + IconGap;
        }
        // Set again because DrawShapeIcon leaves its own font and brush on the canvas.
        c->Font()->Assign(*Font());
        c->Font()->SetStyle(TFontStyles{fsBold});
        c->Font()->SetColor(FTextColor);
        c->Brush()->SetColor(FBkColor);
        TRect title(x, y, b.Right - Padding, y + titleH);
        c->DrawText(FTitle, title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | prefix);
        y += titleH + TitleGap;
    }
    c->Font()->Assign(*Font());
    c->Font()->SetColor(FTextColor);
    c->Brush()->SetColor(FBkColor);
    TRect text(b.Left + Padding, y, b.Right - Padding, b.Bottom - Padding);
    c->DrawText(FText, text, DT_LEFT | DT_WORDBREAK | prefix);
    c->SetBkMode(mode);
}

void TToolTipWindow::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case TTM_ACTIVATE:
        FActive = Message.WParam != 0;
        if (!FActive)
            Pop(false);
        return;
    case TTM_SETDELAYTIME: {
        const int which = int(Message.WParam);
        // The delay is a signed 16-bit number, so the longest is 32767 ms. Any negative one
        // restores the default.
        const int ms = short(LOWORD(std::uintptr_t(Message.LParam)));
        const bool reset = ms < 0;
        const int initial = reset ? DefaultInitial : ms;
        switch (which) {
        case TTDT_AUTOMATIC:
            // One value sets all three: 1000 gives 1000 ms to show, 10000 until it goes and 200 to
            // show again.
            FDelay[TTDT_INITIAL] = initial;
            FDelay[TTDT_AUTOPOP] = initial * 10;
            FDelay[TTDT_RESHOW] = initial / 5;
            break;
        case TTDT_INITIAL: FDelay[which] = initial; break;
        case TTDT_AUTOPOP: FDelay[which] = reset ? DefaultInitial * 10 : ms; break;
        case TTDT_RESHOW: FDelay[which] = reset ? DefaultInitial / 5 : ms; break;
        default: break;
        }
        return;
    }
    case TTM_GETDELAYTIME:
        Message.Result = DelayTime(int(Message.WParam));
        return;
    case TTM_ADDTOOLA:
        if (const auto* info = reinterpret_cast<const TOOLINFOA*>(Message.LParam)) {
            AddTool(*info);
            Message.Result = 1;
        }
        return;
    case TTM_SETTIPBKCOLOR:
        FBkColor = TColor(Message.WParam & 0xFFFFFF);
        SetColor(FBkColor);
        Invalidate();
        return;
    case TTM_SETTIPTEXTCOLOR:
        FTextColor = TColor(Message.WParam & 0xFFFFFF);
        Invalidate();
        return;
    case TTM_SETTITLEA: {
        const int icon = int(Message.WParam);
        // An unknown icon number counts as no icon, and a null title as an empty one.
        FIcon = icon >= TTI_NONE && icon <= TTI_ERROR ? icon : TTI_NONE;
        const char* title = reinterpret_cast<const char*>(Message.LParam);
        FTitle = title ? title : "";
        Invalidate();
        Message.Result = 1;
        return;
    }
    case TTM_POP:
        Pop(true);
        return;
    case WM_TIMER:
        // Windows timers repeat until killed, so this one is stopped before the tip shows. The pop
        // timer needs no such step here, since Pop kills it.
        if (Message.WParam == ShowTimer) {
            ::KillTimer(WindowHandle(), ShowTimer);
            FWaiting = false;
            ShowTip();
        } else if (Message.WParam == PopTimer) {
            Pop(false);
            // After running out of time the tip stays away until the mouse leaves the tool.
            FExpired = true;
        }
        return;
    default:
        TCustomControl::Dispatch(Message);
        return;
    }
}

// ---- Window routines -----------------------------------------------------------------------

HWND CreateWindowEx(DWORD, const std::string& ClassName, const std::string&, DWORD Style, int, int, int, int,
                    HWND Parent, HMENU, HINSTANCE, void*)
{
    if (!SameText(ClassName, TOOLTIPS_CLASS))
        return nullptr;
    TWinControl* owner = nullptr;
    // A null parent is allowed and gives a tip without an owner; a handle that belongs to no
    // control is refused.
    if (Parent && !(owner = FindControl(Parent)))
        return nullptr;
    auto tip = std::make_unique<TToolTipWindow>(owner, Style);
    // The position and size arguments are ignored, since Layout places the window for each show.
    // The window is created here, so that the returned handle can already take messages.
    const HWND wnd = tip->Handle();
    Tips().push_back(std::move(tip));
    return wnd;
}

bool DestroyWindow(HWND Wnd)
{
    auto& tips = Tips();
    const auto it = std::find_if(tips.begin(), tips.end(), [Wnd](const std::unique_ptr<TToolTipWindow>& t) {
        return t->WindowHandle() == Wnd;
    });
    if (!Wnd || it == tips.end())
        return false;
    // Out of the list first: the destructor may reach it again.
    std::unique_ptr<TToolTipWindow> tip = std::move(*it);
    // The slot is erased before the tip is freed, so that a nested call searching the list does
    // not meet the emptied pointer.
    tips.erase(it);
    tip.reset();
    return true;
}
