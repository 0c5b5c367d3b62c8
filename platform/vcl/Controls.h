// Controls of the class library as headless objects: the control tree,
// bounds, message dispatch, focus, mouse and key events, and a window peer
// that stands for the real window once a host gives the control one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "Graphics.h"
#include "Messages.h"
#include "SysSet.h"
#include "Types.h"
#include "Windows.h"

class TControl;
class TWinControl;
class TPopupMenu;

// ---- Enumerations and event types ----------------------------------------------

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Set<TShiftStateItem, ssShift, ssDouble>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;   // bsNone or bsSingle for controls

enum TControlStyleItem {
    csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
    csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
    csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents
};
using TControlStyle = Set<TControlStyleItem, csAcceptsControls, csMenuEvents>;

enum TControlStateItem {
    csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating,
    csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking
};
using TControlState = Set<TControlStateItem, csLButtonDown, csDocking>;

using TCursor = short;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, wchar_t& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent =
    std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TWndMethod = std::function<void(TMessage& Message)>;

class THintWindow;

// What CM_HINTSHOW hands to the control under the mouse.
struct THintInfo {
    TControl* HintControl = nullptr;
    TPoint HintPos;              // screen position of the hint window
    int HintMaxWidth = 0;
    TColor HintColor = clInfoBk;
    TRect CursorRect;            // the hint stays while the mouse stays here (client coordinates)
    TPoint CursorPos;            // client coordinates
    int ReshowTimeout = 0;
    int HideTimeout = 0;
    std::string HintStr;
    void* HintData = nullptr;
    // The window class for this hint; empty: the application's HintWindowClass.
    std::function<THintWindow*(TComponent* AOwner)> HintWindowClass;
};

// Shift state of a mouse message's MK_* flags, and of the keyboard state.
TShiftState KeysToShiftState(int Keys);
TShiftState KeyDataToShiftState(int KeyData);
// Key data bit 24: the key came from the numeric keypad.
constexpr int KeypadKeyFlag = 0x01000000;
inline bool IsKeypadKey(LPARAM KeyData) { return (KeyData & KeypadKeyFlag) != 0; }
// The keyboard state behind GetKeyState: the window host (or a test) says
// which keys are down.
void SetKeyPressed(int VirtKey, bool Down);

// How a window's scroll bar looks; the common controls' flat bars change it.
struct TScrollBarLook {
    int Style = 0;            // 0 regular, 1 Encarta, 2 flat (the FSB_*_MODE values)
    TColor Color = clNone;    // the track; clNone: the system's
    int Size = 17;            // width of the vertical bar, height of the horizontal one
    bool operator==(const TScrollBarLook&) const = default;
};

// Whether a drag enters, moves over or leaves a control.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;

// ---- Window peer ---------------------------------------------------------------------
// A control's window. It exists from CreateWnd to DestroyWnd; a host gives a
// control a real one, tests a recording one, and without either the null peer
// keeps the control's bookkeeping alone.
class TWindowPeer {
public:
    virtual ~TWindowPeer() = default;
    // Marks Rect (client coordinates) for repainting.
    virtual void InvalidateRect(const TRect& Rect, bool Erase) = 0;
    // Paints what is marked now (WM_PAINT to the control when something is).
    virtual void Update() = 0;
    virtual void SetRedraw(bool Redraw) = 0;
    // SB_HORZ, SB_VERT or SB_BOTH.
    virtual void ShowScrollBar(int Bar, bool Show) = 0;
    virtual void EnableScrollBar(int Bar, int Arrows) = 0;   // ESB_*
    virtual void SetScrollRange(int Bar, int Min, int Max) = 0;
    virtual void SetScrollPos(int Bar, int Pos) = 0;
    // The thumb's share of the range (SCROLLINFO's nPage); 0: a thumb of
    // its own size.
    virtual void SetScrollPage(int Bar, unsigned Page) = 0;
    // The control's ScrollBarLook of Bar changed.
    virtual void ScrollBarLookChanged(int Bar) { (void)Bar; }
    // Outer bounds in the parent's client coordinates.
    virtual void SetBounds(const TRect& Bounds) = 0;
    virtual void SetVisible(bool Visible) = 0;
    virtual void SetFocus() = 0;
    virtual void SetCursor(TCursor Cursor) = 0;
    // Client size the window reports; false lets the control work it out
    // from its bounds, border and scroll bars.
    virtual bool ClientSize(TSize& Size) const = 0;
    // Where a top-level window's top-left corner is on the screen, inside
    // any frame the window manager gave it; false: where its bounds say.
    virtual bool ScreenPosition(TPoint& Point) const { (void)Point; return false; }
    // Timer IDEvent: WM_TIMER every Elapse ms until KillTimer.
    virtual void SetTimer(std::uintptr_t IDEvent, unsigned Elapse) = 0;
    virtual void KillTimer(std::uintptr_t IDEvent) = 0;
    // The surface a windowed custom control paints on; nullptr = the control's own.
    virtual TCanvas* Canvas() = 0;
    // The window's shape: a polygon filled by the winding rule, in window
    // pixels; an empty one gives back the whole rectangle.
    virtual void SetWindowRgn(const std::vector<TPoint>& Polygon) { (void)Polygon; }
    // Places the window above every window that is not top-most itself,
    // keeping its position and size.
    virtual void SetTopMost() {}
    // How opaque the window shows, 0 to 1.
    virtual void SetOpacity(double Opacity) { (void)Opacity; }
    // The whole window, border included, for the control's own frame
    // (WM_NCPAINT); nullptr where the border is the host's alone.
    virtual TCanvas* WindowCanvas() { return nullptr; }
    // The control's Enabled or Font changed.
    virtual void SetEnabled(bool Enabled) { (void)Enabled; }
    virtual void SetFont(const TFont& Font) { (void)Font; }
};

// Peer of a headless window: scroll-bar state kept, timers on the message clock.
class TNullWindowPeer : public TWindowPeer {
public:
    explicit TNullWindowPeer(TWinControl* Control) : FControl(Control) {}
    ~TNullWindowPeer() override;
    void InvalidateRect(const TRect&, bool) override {}
    void Update() override {}
    void SetRedraw(bool) override {}
    void ShowScrollBar(int Bar, bool Show) override;
    void EnableScrollBar(int, int) override {}
    void SetScrollRange(int, int, int) override {}
    void SetScrollPos(int, int) override {}
    void SetScrollPage(int, unsigned) override {}
    void SetBounds(const TRect&) override {}
    void SetVisible(bool) override {}
    void SetFocus() override {}
    void SetCursor(TCursor) override {}
    bool ClientSize(TSize&) const override { return false; }
    void SetTimer(std::uintptr_t IDEvent, unsigned Elapse) override;
    void KillTimer(std::uintptr_t IDEvent) override;
    TCanvas* Canvas() override { return nullptr; }

    bool HorzScrollBarShown() const { return FHorz; }
    bool VertScrollBarShown() const { return FVert; }

protected:
    TWinControl* FControl;   // borrowed: the control owns the peer

private:
    bool FHorz = false;
    bool FVert = false;
};

// Logs each request as one line ("InvalidateRect 0,0,100,50 erase") for tests.
class TRecordingWindowPeer : public TNullWindowPeer {
public:
    using TNullWindowPeer::TNullWindowPeer;
    void InvalidateRect(const TRect& Rect, bool Erase) override;
    void Update() override;
    void SetRedraw(bool Redraw) override;
    void ShowScrollBar(int Bar, bool Show) override;
    void EnableScrollBar(int Bar, int Arrows) override;
    void SetScrollRange(int Bar, int Min, int Max) override;
    void SetScrollPos(int Bar, int Pos) override;
    void SetScrollPage(int Bar, unsigned Page) override;
    void ScrollBarLookChanged(int Bar) override;   // "ScrollBarLook 1 style 2 color 255 size 10"
    void SetBounds(const TRect& Bounds) override;
    void SetVisible(bool Visible) override;
    void SetFocus() override;
    void SetCursor(TCursor Cursor) override;
    void SetTimer(std::uintptr_t IDEvent, unsigned Elapse) override;
    void KillTimer(std::uintptr_t IDEvent) override;
    void SetWindowRgn(const std::vector<TPoint>& Polygon) override;   // "SetWindowRgn (5,0) (10,5) ..."
    void SetTopMost() override;

    std::vector<std::string> Log;
    // Lines of the log that start with Operation.
    std::vector<std::string> LogOf(const std::string& Operation) const;
};

using TWindowPeerFactory = std::function<std::unique_ptr<TWindowPeer>(TWinControl* Control)>;
// Chooses the peer that CreateWnd gives every control; an empty factory
// restores the null peer. Returns the previous factory.
TWindowPeerFactory SetWindowPeerFactory(TWindowPeerFactory Factory);

// The canvas a custom control paints on when its peer has none.
using TControlCanvasFactory = std::function<std::unique_ptr<TCanvas>(TControl* Control)>;
TControlCanvasFactory SetControlCanvasFactory(TControlCanvasFactory Factory);

// ---- Message clock ---------------------------------------------------------------------
// Time of the message loop in milliseconds. It only moves when told, so
// timers fire at exact, repeatable moments in tests; a host moves it with
// real time.
class TMessageClock {
public:
    static DWORD Now();
    // Moves the clock on by Milliseconds, stopping at each timer that falls
    // due to deliver its WM_TIMER and the messages posted meanwhile.
    static void Advance(DWORD Milliseconds);
};

// Delivers the posted messages, and those posted meanwhile, until none is
// left; first runs the calls worker threads queued with TThread::Synchronize.
void DeliverPostedMessages();
// While one lives, posted messages wait in the queue: a nested loop in the
// middle of a control's handler (a drag waiting for the other program's
// answer) must not run one that frees the control, such as a form's
// release. They are delivered once the last hold ends.
class TPostedMessagesHold {
public:
    TPostedMessagesHold();
    ~TPostedMessagesHold();
    TPostedMessagesHold(const TPostedMessagesHold&) = delete;
    TPostedMessagesHold& operator=(const TPostedMessagesHold&) = delete;
};
// Takes an exception that escapes a handler of a message the loop delivered
// (posted or timer); the application installs its HandleException. Without
// one the exception propagates. Returns the handler it replaces.
std::function<void(TObject* Sender)> SetMessageLoopExceptionHandler(std::function<void(TObject* Sender)> Handler);
// The control that has captured the mouse, or nullptr.
TControl* GetCaptureControl();

// ---- Window host -------------------------------------------------------------------------
// The message loop of a window host. It hears of every posted message and
// runs the loop that the application and modal forms wait in. Without one,
// posted messages wait for DeliverPostedMessages and the clock is virtual.
class TMessageLoopHost {
public:
    virtual ~TMessageLoopHost() = default;
    // A message joined the posted queue.
    virtual void MessagePosted() = 0;
    // Handles the window system's pending events and the posted messages.
    virtual void ProcessMessages() = 0;
    // Waits for and handles events until Done says so.
    virtual void HandleMessagesUntil(const std::function<bool()>& Done) = 0;
    // Milliseconds of the host's real clock; false keeps the virtual one.
    virtual bool TickCount(DWORD& Now) { (void)Now; return false; }
    // Shows Cursor over the window under the mouse (SetMouseCursor).
    virtual void ShowMouseCursor(TCursor Cursor) { (void)Cursor; }
    // The primary screen's size in pixels; false keeps 1920 x 1080.
    virtual bool ScreenSize(TSize& Size) { (void)Size; return false; }
    // The width and height from the origin to the far edges of all monitors;
    // false: the primary screen's.
    virtual bool VirtualScreenSize(TSize& Size) { (void)Size; return false; }
    // The mouse pointer in screen coordinates; false keeps SetCursorPos's.
    virtual bool CursorPos(TPoint& Point) { (void)Point; return false; }
    // The window at Point (screen coordinates), nullptr over none of ours;
    // false keeps the headless answer.
    virtual bool WindowAt(const TPoint& Point, HWND& Wnd) { (void)Point; (void)Wnd; return false; }
    // Hides the hint shown now, so that the next one is asked for again.
    virtual void CancelHint() {}
};
// Installs Host (borrowed; nullptr: none) and returns the previous one.
TMessageLoopHost* SetMessageLoopHost(TMessageLoopHost* Host);
TMessageLoopHost* MessageLoopHost();
// Delivers the oldest posted message; false when none waits.
bool DeliverPostedMessage();
// Delivers Message to Wnd's window procedure as the loop does: an exception
// that escapes goes to the loop's exception handler.
void DeliverLoopMessage(HWND Wnd, TMessage& Message);
// Records Wnd (nullptr: none) as the focused window without a message: the
// window host has told the controls itself.
void SetFocusWindow(HWND Wnd);
// Control->SetFocus() because the window system gave its window the focus
// (a click, the window coming back): a handler that moves the focus on
// from there is told apart from this move.
void FocusFromWindow(TWinControl* Control);
// The window system's SetCursor with one of the screen's cursors: shows
// Cursor over the window under the mouse until the next WM_SETCURSOR, and
// returns the cursor shown before. A WM_SETCURSOR handler that calls it
// keeps the window from showing its own cursor.
TCursor SetMouseCursor(TCursor Cursor);
TCursor MouseCursor();
// How many times SetMouseCursor was called: a host compares it around WM_SETCURSOR.
unsigned MouseCursorChanges();

// ---- TControl --------------------------------------------------------------------------

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    virtual TRect ClientRect() const;
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);
    // Screen position of the client area's top-left corner.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(const TPoint& Point) const;
    TPoint ScreenToClient(const TPoint& Point) const;

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible itself and on every parent.
    bool Showing() const;
    virtual bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value) { FFont->Assign(*Value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // Reading order: every mode but bdLeftToRight reads from the right; only
    // bdRightToLeft also lays the control out from the right.
    TBiDiMode BiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode Value);
    bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
    bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value) { FHint = Value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    const std::string& Caption() const { return FText; }
    void SetCaption(const std::string& Value) { SetText(Value); }
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value);

    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
    TControlState ControlState() const { return FControlState; }
    void SetControlState(TControlState Value) { FControlState = Value; }
    bool MouseCapture() const;
    void SetMouseCapture(bool Value);

    // Repaint requests: mark the control for painting, paint what is marked now, both.
    virtual void Invalidate();
    virtual void Update();
    virtual void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();

    // Message entry points. WindowProc is WndProc unless replaced; Perform
    // runs it at once and returns the result.
    TWndMethod WindowProc;
    LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    virtual void WndProc(TMessage& Message);
    // Routes a message to its handler (message maps override this); what no
    // handler takes goes to DefaultHandler.
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);

    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Shown at the mouse when the control is right-clicked (WM_CONTEXTMENU).
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TNotifyEvent OnResize;
    TDragOverEvent OnDragOver;

    // Something dragged (Source) is over the control at (X, Y), client
    // coordinates; the drag manager calls it. Accept starts true; without
    // OnDragOver the control refuses.
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);

protected:
    // The class library's dynamic methods: each fires its event.
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
    virtual void Resize();
    // Scales bounds and font by M / D (form scaling).
    virtual void ChangeScale(int M, int D);
    virtual void Changed() {}
    // A windowed parent asks its children to paint with it.
    virtual void PaintOnParent() {}

    virtual void SetParentComponent(TWinControl* AParent) { SetParent(AParent); }
    // Parent-relative bounds changed; windowed controls move their window.
    virtual void BoundsChanged() {}
    // The font changed (its own or, through ParentFont, the parent's).
    void FontChanged();

    void InvalidateControl(bool IsVisible, bool IsOpaque);

    TWinControl* FParent = nullptr;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState FControlState;

private:
    void DispatchMouse(TMessage& Message, TMouseButton Button, TShiftState Extra, bool Down);
    void AdoptParentFont();

    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clWindow;
    bool FParentColor = true;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FUpdatingFont = false;
    bool FCtl3D = true;
    TCursor FCursor = crDefault;
    TBiDiMode FBiDiMode = bdLeftToRight;
    std::string FHint;
    bool FShowHint = false;
    TAlign FAlign = alNone;
    std::string FText;
    TPopupMenu* FPopupMenu = nullptr;
    int FWheelAccumulator = 0;

    friend class TWinControl;
};

// ---- TWinControl -----------------------------------------------------------------------

// The style bits a window is made with (the window system's GWL_STYLE and
// GWL_EXSTYLE): CreateParams chooses them before each window is made.
struct TCreateParams {
    DWORD Style = 0;
    DWORD ExStyle = 0;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    int ControlCount() const { return int(FControls.size()); }
    TControl* Controls(int Index) const;

    // The window handle, created (with every visible child's) on first use.
    // A control without a parent window raises EInvalidOperation.
    HWND Handle();
    HWND WindowHandle() const { return FHandle; }
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { Handle(); }
    void DestroyHandle();
    // The peer while a window exists, else nullptr.
    TWindowPeer* Peer() const { return FPeer.get(); }

    TRect ClientRect() const override;
    TPoint ClientOrigin() const override;
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int Value) { FTabOrder = Value; }

    // Focus: CanFocus when this control and its parents up to the top-level
    // window are visible and enabled.
    virtual bool CanFocus() const;
    virtual bool Focused() const;
    virtual void SetFocus();

    void Invalidate() override;
    void Update() override;
    void Repaint() override;
    // Invalidates Rect of the client area (nothing without a window).
    void InvalidateRect(const TRect& Rect, bool Erase);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void SetVisible(bool Value) override;
    // Places the aligned children within the client area.
    void Realign();

    // The style of the window: as CreateParams chose it when the window was
    // made, or, without a window, as CreateParams says now.
    DWORD WindowStyle();
    // Makes the window again (CreateParams runs anew), keeping what the
    // control holds and the focus; nothing without a window.
    void RecreateWnd();
    // Tells the parent window of a notification of this control: WM_COMMAND
    // (0, Code) with the control's window, which the parent reflects back as
    // CN_COMMAND. Without a window the control gets CN_COMMAND at once.
    void NotifyParent(unsigned Code);
    // The same for a WM_NOTIFY record (its hwndFrom and code are filled in
    // here); returns the result.
    LRESULT NotifyParent(NMHDR& Header, unsigned Code);

    // Scroll-bar state as shown on the window; the client area loses their width.
    bool HorzScrollBarVisible() const { return FHorzScrollBar; }
    bool VertScrollBarVisible() const { return FVertScrollBar; }
    void ShowScrollBar(int Bar, bool Show);
    // ESB_* arrows of a shown bar (nothing without a window).
    void EnableScrollBar(int Bar, int Arrows);
    // A bar's range, page and position (see SCROLLINFO), kept whether or not
    // the bar is shown and given to the window. SetScrollInfo returns the
    // position it kept.
    int SetScrollInfo(int Bar, const SCROLLINFO& Info, bool Redraw);
    void GetScrollInfo(int Bar, SCROLLINFO& Info) const;
    void SetScrollRange(int Bar, int Min, int Max);
    void SetScrollPos(int Bar, int Pos);
    // The window host: where the thumb is while the user drags it.
    void SetScrollTrackPos(int Bar, int Pos);
    const TScrollBarLook& ScrollBarLook(int Bar) const { return FBarLook[Bar == SB_VERT ? 1 : 0]; }
    // The client area follows the bar's size.
    void SetScrollBarLook(int Bar, const TScrollBarLook& Look);

    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

    // A top-level window (a form) needs no parent for its handle.
    virtual bool IsTopLevelWindow() const { return false; }

protected:
    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateWnd();
    virtual void DestroyWnd();
    virtual void CreateHandle();
    void ChangeScale(int M, int D) override;
    void BoundsChanged() override;
    // Adding a child gives it a window when this control has one; removing
    // it takes the window away. Children are borrowed: owners free them.
    virtual void InsertControl(TControl* AControl);
    virtual void RemoveControl(TControl* AControl);
    virtual void AlignControls(TControl* AControl, TRect& Rect);
    virtual void PaintControls();

    virtual void KeyDown(Word& Key, TShiftState Shift);
    virtual void KeyUp(Word& Key, TShiftState Shift);
    virtual void KeyPress(wchar_t& Key);
    virtual void DoEnter();
    virtual void DoExit();
    // A form with KeyPreview sees its controls' keys first; true when it took the key.
    virtual bool PreviewKey(TWMKey& Message) { (void)Message; return false; }
    // Border width on each side.
    int BorderWidth() const;

private:
    bool DoKey(TWMKey& Message);
    bool RouteMouseToGraphicChild(TMessage& Message);
    // CM_MOUSEENTER and CM_MOUSELEAVE for the windowless child under the mouse.
    void TrackMouseChild(TMessage& Message);

    std::vector<TControl*> FControls;   // borrowed: the owner frees them
    TControl* FMouseChild = nullptr;    // the windowless child the mouse is over
    HWND FHandle = nullptr;
    std::unique_ptr<TWindowPeer> FPeer;
    TCreateParams FParams;
    TBorderStyle FBorderStyle = bsNone;
    bool FTabStop = false;
    int FTabOrder = -1;
    bool FHorzScrollBar = false;
    bool FVertScrollBar = false;
    bool FAligning = false;
    struct TBarState {
        int Min = 0, Max = 100, Pos = 0, TrackPos = 0;
        unsigned Page = 0;
    };
    TBarState FBars[2];   // SB_HORZ, SB_VERT
    TScrollBarLook FBarLook[2];

    friend class TControl;
};

// A windowed control that paints itself on its canvas in Paint.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;

    // The peer's surface while a window has one, else the control's own.
    TCanvas* Canvas();
    // Gives the control its own canvas (tests: a recording canvas).
    void SetCanvas(std::unique_ptr<TCanvas> Value);

protected:
    virtual void Paint() {}
    void Dispatch(TMessage& Message) override;

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// A control without a window of its own, painted with its parent.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* Canvas();
    void SetCanvas(std::unique_ptr<TCanvas> Value);

protected:
    virtual void Paint() {}
    void PaintOnParent() override;
    void Dispatch(TMessage& Message) override;

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// The control of a handle, or nullptr.
TWinControl* FindControl(HWND Handle);
