// The Qt side of a control's window: a window widget (border, scroll bars)
// around a client widget where the control paints and where mouse and keys
// arrive. Private to platform/qt and its tests.
#pragma once

#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Controls.h"

class TQtWindowPeer;
class TBufferCanvas;
class QEventLoop;

// The controls' strings are UTF-8.
inline QString QtText(const std::string& S)
{
    return QString::fromUtf8(S.data(), qsizetype(S.size()));
}

inline std::string StdText(const QString& Q)
{
    return Q.toUtf8().toStdString();
}

// Runs F for the control of Wnd; an exception that escapes goes to the
// application's exception display and never into Qt.
void RunGuarded(HWND Wnd, const std::function<void()>& F);
// Delivers a message to Wnd's control through RunGuarded; the result.
LRESULT SendGuarded(HWND Wnd, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);

// Runs Loop as a wait inside a handler (the launcher's question to the
// desktop, a drag's wait for the drop's answer): the windows paint, but
// nothing of ours runs before the handler goes on. The person's input stays
// in Qt's queue, posted messages and the controls' timer ticks wait for the
// end of the outermost wait, and the window manager's ping is not answered
// meanwhile, since the input before it is not handled.
void ExecHandlerWait(QEventLoop& Loop);
bool HandlerWaitRunning();

// While one lives, a focus the program moves leaves the input method's word
// going: Qt would commit the word so far to the widget the focus leaves and
// restart the input method, which then loses the keys typed meanwhile.
class TWordKeepingFocus {
public:
    TWordKeepingFocus();
    ~TWordKeepingFocus();
    TWordKeepingFocus(const TWordKeepingFocus&) = delete;
    TWordKeepingFocus& operator=(const TWordKeepingFocus&) = delete;
    static bool Active();
};

// Client area: paints the back buffer, turns Qt's events into messages.
class TClientWidget : public QWidget {
public:
    TClientWidget(TQtWindowPeer* Peer, QWidget* Parent);
    TQtWindowPeer* Peer() const { return FPeer; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void timerEvent(QTimerEvent* Event) override;

private:
    TQtWindowPeer* FPeer;
};

// Outer window: the border, the scroll bars and the client widget.
class TWindowWidget : public QWidget {
public:
    TWindowWidget(TQtWindowPeer* Peer, QWidget* Parent, Qt::WindowFlags Flags);
    TQtWindowPeer* Peer() const { return FPeer; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TQtWindowPeer* FPeer;
};

class TQtWindowPeer : public TWindowPeer {
public:
    explicit TQtWindowPeer(TWinControl* Control);
    ~TQtWindowPeer() override;

    void InvalidateRect(const TRect& Rect, bool Erase) override;
    void Update() override;
    void SetRedraw(bool Redraw) override;
    void ShowScrollBar(int Bar, bool Show) override;
    void EnableScrollBar(int Bar, int Arrows) override;
    void SetScrollRange(int Bar, int Min, int Max) override;
    void SetScrollPos(int Bar, int Pos) override;
    void SetScrollPage(int Bar, unsigned Page) override;
    void ScrollBarLookChanged(int Bar) override;
    void SetBounds(const TRect& Bounds) override;
    void SetVisible(bool Visible) override;
    void SetFocus() override;
    void SetCursor(TCursor Cursor) override;
    bool ClientSize(TSize& Size) const override;
    bool ScreenPosition(TPoint& Point) const override;
    void SetTimer(std::uintptr_t IDEvent, unsigned Elapse) override;
    void KillTimer(std::uintptr_t IDEvent) override;
    TCanvas* Canvas() override;
    TCanvas* WindowCanvas() override;
    void SetWindowRgn(const std::vector<TPoint>& Polygon) override;
    void SetTopMost() override;
    void SetOpacity(double Opacity) override;
    void SetEnabled(bool Enabled) override;
    void SetFont(const TFont& Font) override;

    TWinControl* Control() const { return FControl; }
    HWND Handle() const { return FHandle; }
    TWindowWidget* Window() const { return FWindow; }
    TClientWidget* Client() const { return FClient; }
    QScrollBar* ScrollBar(int Bar) const { return Bar == SB_VERT ? FVert : FHorz; }
    // The pixels the control painted, at 96 dots per inch.
    const QImage& BackBuffer() const;
    // Paints the marked part of the client area into the back buffer now.
    void PaintMarked();
    bool Painting() const { return FPainting; }
    // Places the client widget and the scroll bars inside the window.
    void Layout();
    // The client area changed size: the buffer follows, all of it to paint.
    void ClientResized();
    // A Qt timer of the client widget fired.
    void TimerFired(int QtTimerId);
    // Drawing outside WM_PAINT reached the buffer: show it.
    void BufferTouched();
    // The whole window's pixels, border included, sized to the window.
    QImage& FrameImage();
    // WM_NCPAINT: the control may draw its frame over the border in FrameImage.
    void PaintFrame();
    bool SettingBounds() const { return FSettingBounds; }
    // A form's frame: title, border and icons, menu bar (QtForms.cpp).
    void SyncFrame();
    // A form's window state as the form has it (QtForms.cpp).
    void ApplyWindowState();
    // The window manager moved or sized a top-level window: the control
    // takes its bounds, and nothing is pushed back.
    void FollowWindow();
    QWidget* MenuBar() const { return FMenuBar; }

private:
    void ScrollAction(int Bar, int Action);
    bool ScrollBarEvent(int Bar, QEvent* Event);
    void SyncScrollBar(int Bar);
    // Delivers a tick of the timer ID unless it was killed; within a
    // handler's wait, once after it.
    void Tick(std::uintptr_t ID);
    friend class TWindowWidget;

    TWinControl* FControl;
    HWND FHandle;
    QPointer<TWindowWidget> FWindow;
    TClientWidget* FClient = nullptr;   // owned by FWindow
    QScrollBar* FVert = nullptr;
    QScrollBar* FHorz = nullptr;
    QWidget* FCorner = nullptr;
    QWidget* FMenuBar = nullptr;   // a form's menu bar, owned by FWindow
    bool FTopLevel = false;
    bool FOrphan = false;
    std::unique_ptr<struct TImageData> FBuffer;
    std::unique_ptr<TBufferCanvas> FCanvas;
    std::unique_ptr<struct TImageData> FFrame;
    std::unique_ptr<TBufferCanvas> FFrameCanvas;
    bool FFramePainting = false;
    QRegion FDirty;
    bool FErase = false;
    bool FRedraw = true;
    bool FPainting = false;
    bool FSettingBounds = false;
    struct TBarState {
        int Min = 0;
        int Max = 100;
        int Pos = 0;
        unsigned Page = 0;
        bool Tracking = false;     // thumb held
        bool InRelease = false;    // Qt finishing a release of its own
    };
    TBarState FBars[2];
    // The last position of the thumb's top.
    static int LastPos(const TBarState& State);
    std::map<std::uintptr_t, int> FTimers;   // IDEvent -> Qt timer id
    std::set<std::uintptr_t> FHeldTicks;     // due during a handler's wait
};

// The control's Qt peer and widgets, nullptr without them.
TQtWindowPeer* QtPeerOf(const TWinControl* Control);
QWidget* ClientWidgetOf(const TWinControl* Control);
QWidget* WindowWidgetOf(const TWinControl* Control);

// Qt's cursor for a class-library cursor.
Qt::CursorShape QtCursorShape(TCursor Cursor);
// The cursor to show: the program's own numbered cursors from their pictures,
// the screen's cursors by shape.
QCursor QtCursorOf(TCursor Cursor);

// Installs the translation of Qt's events into messages on Widget for the
// control of Wnd: a control whose client is a Qt widget of its own uses it
// too. Events a handler took are eaten; the rest reach Widget as usual.
// PassMouse: mouse events become messages and still reach Widget (a native
// widget that clicks on its own).
void InstallMessageBridge(QWidget* Widget, HWND Wnd, bool PassMouse = false);
// Shows Cursor over the client widget whose WM_SETCURSOR is being handled,
// else over the one under the mouse.
void ShowCursorOverMouseWindow(TCursor Cursor);
