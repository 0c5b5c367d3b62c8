/*
 * Gives a windowed control a real Qt window: an outer widget for the border, menu bar and scroll
 * bars, and a client widget inside it that shows a back buffer. Invalidated areas gather in one
 * region; a paint event or Update has the control paint them into the buffer, which is then copied
 * to the screen. User actions go back to the control as window messages, with exceptions caught
 * before they reach Qt. A handler may destroy the control and this peer with it, so several
 * methods look the handle up again before they touch members after a send.
 */
#include "QtPeer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMoveEvent>
#include <QPainter>
#include <QPolygon>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimerEvent>
#include <algorithm>
#include <utility>
#include <vector>

#include "CommCtrl.h"
#include "Forms.h"
#include "Graphics_Qt.h"
#include "Menus.h"
#include "QtBufferCanvas.h"
#include "QtMenus.h"

namespace {
// Swapped edges are put in order, since a QRect with a negative size counts as empty: Left 10,
// Right 4 gives x 4 and width 6.
QRect ToQRect(const TRect& R)
{
    return QRect(QPoint(std::min(R.Left, R.Right), std::min(R.Top, R.Bottom)),
                 QSize(std::abs(R.Width()), std::abs(R.Height())));
}

// Where the client area starts in the window: the border, and a form's menu bar above it.
TPoint ClientOffsetOf(const TWinControl* Control)
{
    // Both points are screen positions, so their difference is the offset: origin (102, 122) and
    // outer corner (100, 100) give (2, 22). A child's Left and Top count from its parent's client
    // area and are converted first. A window without a parent asks its peer, and keeps Left and
    // Top if the peer cannot tell.
    const TPoint origin = Control->ClientOrigin();
    TPoint outer = Point(Control->Left(), Control->Top());
    if (Control->Parent())
        outer = Control->Parent()->ClientToScreen(outer);
    else if (Control->Peer())
        Control->Peer()->ScreenPosition(outer);
    return Point(std::max(origin.X - outer.X, 0), std::max(origin.Y - outer.Y, 0));
}

// Border width on each side.
int BorderOf(const TWinControl* Control)
{
    // The horizontal offset is used because the vertical one may include the menu bar.
    return ClientOffsetOf(Control).X;
}

QString CssColor(TColor Color)
{
    // The name has the form #rrggbb, which style sheets accept.
    return QColor(ToQRgb(Color)).name();
}

// The common controls' flat and Encarta bars: a flat track in the look's
// colour, a flat thumb and arrow boxes, Size pixels across. The regular look
// of the standard size is Qt's own bar.
QString ScrollBarStyleSheet(const TScrollBarLook& Look, bool Vertical)
{
    // An empty sheet also takes off one set earlier, so a bar can return to the regular look.
    if (Look == TScrollBarLook())
        return QString();
    const QString size = QString::number(std::max(Look.Size, 1));
    const QString across = Vertical ? "width" : "height";
    const QString along = Vertical ? "height" : "width";
    const QString track = CssColor(Look.Color != clNone ? Look.Color : clBtnFace);
    const bool encarta = Look.Style == 1;
    const QString thumb = CssColor(encarta ? clBtnHighlight : clBtnFace);
    const QString edge = CssColor(encarta ? clHighlight : clBtnShadow);
    const QString state = Vertical ? ":vertical" : ":horizontal";
    QString css;
    // The margin keeps Size pixels free at each end of the track for the arrow boxes, which are
    // placed against the margin edge below. Without it the thumb would run under them.
    css += "QScrollBar" + state + " { background: " + track + "; border: none; margin: " +
           (Vertical ? QString("%1px 0 %1px 0").arg(size) : QString("0 %1px 0 %1px").arg(size)) + "; " + across +
           ": " + size + "px; }\n";
    css += "QScrollBar::handle" + state + " { background: " + thumb + "; border: 1px solid " + edge + "; min-" +
           along + ": 8px; }\n";
    for (const char* line : {"add-line", "sub-line"}) {
        const bool add = line[0] == 'a';
        css += QString("QScrollBar::") + line + state + " { background: " + thumb + "; border: 1px solid " + edge +
               "; " + along + ": " + size + "px; subcontrol-origin: margin; subcontrol-position: " +
               (Vertical ? (add ? "bottom" : "top") : (add ? "right" : "left")) + "; }\n";
    }
    css += "QScrollBar::add-page" + state + ", QScrollBar::sub-page" + state + " { background: none; }\n";
    return css;
}
}  // namespace

int TQtWindowPeer::LastPos(const TBarState& State)
{
    // The highest position the start of the page can take: Min 0, Max 99 and Page 10 give 90,
    // where the page covers 90 to 99. A page longer than the range gives Min, and page 0 gives
    // Max. The sum is done in long long so that the unsigned page does not turn it into unsigned
    // arithmetic.
    return State.Page > 0 ? std::max(State.Min, int(State.Max - (long long)State.Page + 1)) : State.Max;
}

// ---- Guarded delivery -------------------------------------------------------------------------

void RunGuarded(HWND Wnd, const std::function<void()>& F)
{
    // Qt's event code is not made for exceptions passing through it, so they end here. The control
    // is looked up only once something was thrown, because F may have destroyed it by then.
    try {
        F();
    } catch (...) {
        try {
            Application->HandleException(FindControl(Wnd));
        } catch (...) {
            // The exception display failed itself: nothing more can be shown.
        }
    }
}

LRESULT SendGuarded(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // The answer stays 0 when the handle no longer has a control and when the handler throws.
    LRESULT result = 0;
    RunGuarded(Wnd, [&] {
        if (TWinControl* control = FindControl(Wnd))
            result = control->Perform(Msg, WParam, LParam);
    });
    return result;
}

// ---- Waits inside handlers -----------------------------------------------------------------------

namespace {

// Depth of nested waits, not a flag: an inner wait that ends must not release what the outer one
// still holds back.
int HandlerWaits = 0;

// Calls for the end of the outermost wait, each with the object it belongs to.
std::vector<std::pair<QPointer<QObject>, std::function<void()>>>& AfterWaitCalls()
{
    static std::vector<std::pair<QPointer<QObject>, std::function<void()>>> calls;
    return calls;
}

// The context is held as a QPointer, which turns null when the object is deleted; the call is then
// dropped instead of running on a dead widget.
void AfterHandlerWait(QObject* Context, std::function<void()> Call)
{
    AfterWaitCalls().emplace_back(Context, std::move(Call));
}

}  // namespace

void ExecHandlerWait(QEventLoop& Loop)
{
    TPostedMessagesHold hold;
    ++HandlerWaits;
    // Key and mouse input stays queued until a later loop takes it. Timers and paint events still
    // run here, which is why Tick checks for a wait.
    Loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A call held in an inner wait goes out only when the count falls from 1 to 0. The list is
    // emptied by the exchange before it is walked, so calls added later start a new list.
    if (--HandlerWaits > 0)
        return;
    // From the loop the handler returns to, not from the handler.
    for (auto& [context, call] : std::exchange(AfterWaitCalls(), {}))
        if (context)
            QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

bool HandlerWaitRunning()
{
    return HandlerWaits > 0;
}

// ---- Widgets ------------------------------------------------------------------------------------

TClientWidget::TClientWidget(TQtWindowPeer* Peer, QWidget* Parent) : QWidget(Parent), FPeer(Peer)
{
    // paintEvent covers the whole exposed region from the buffer, so Qt need not clear the
    // background first, which would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Without tracking, Qt reports mouse moves only while a button is down.
    setMouseTracking(true);
    // The controls move the focus themselves (SetFocus in their handlers).
    setFocusPolicy(Qt::NoFocus);
}

void TClientWidget::paintEvent(QPaintEvent* Event)
{
    // Brings the buffer up to date before the copy. When PaintMarked declines, as during a paint
    // or with redraw off, the buffer's present content is shown.
    FPeer->PaintMarked();
    QPainter painter(this);
    const QImage& buffer = FPeer->BackBuffer();
    for (const QRect& r : Event->region())
        painter.drawImage(r, buffer, r);
}

void TClientWidget::resizeEvent(QResizeEvent*)
{
    // A buffer too large to make is an error shown, not one thrown into Qt.
    RunGuarded(FPeer->Handle(), [this] { FPeer->ClientResized(); });
}

void TClientWidget::timerEvent(QTimerEvent* Event)
{
    FPeer->TimerFired(Event->timerId());
}

TWindowWidget::TWindowWidget(TQtWindowPeer* Peer, QWidget* Parent, Qt::WindowFlags Flags)
    : QWidget(Parent, Flags), FPeer(Peer)
{
}

void TWindowWidget::paintEvent(QPaintEvent*)
{
    TWinControl* control = FPeer->Control();
    const int border = BorderOf(control);
    QImage& frame = FPeer->FrameImage();
    {
        // This painter must end with its block: PaintFrame lets the control draw on the same
        // image, and an image takes one active painter at a time.
        QPainter painter(&frame);
        const QRect r = frame.rect();
        painter.fillRect(r, QColor(ToQRgb(clBtnFace)));
        if (border >= 2) {
            // A sunken edge: shadow and dark shadow outside, highlight and light inside.
            auto edge = [&](int inset, TColor topLeft, TColor bottomRight) {
                const QRect e = r.adjusted(inset, inset, -inset - 1, -inset - 1);
                painter.setPen(QColor(ToQRgb(topLeft)));
                painter.drawLine(e.topLeft(), e.topRight());
                painter.drawLine(e.topLeft(), e.bottomLeft());
                painter.setPen(QColor(ToQRgb(bottomRight)));
                painter.drawLine(e.bottomLeft(), e.bottomRight());
                painter.drawLine(e.topRight(), e.bottomRight());
            };
            edge(0, clBtnShadow, clBtnHighlight);
            edge(1, cl3DDkShadow, cl3DLight);
        } else if (border == 1) {
            painter.setPen(QColor(ToQRgb(clWindowFrame)));
            // drawRect with a thin pen covers one pixel more than the given size, so a frame 20
            // wide passes 19 and fills columns 0 to 19.
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    // The control may draw its own frame over that border.
    if (border > 0)
        FPeer->PaintFrame();
    QPainter(this).drawImage(0, 0, FPeer->FrameImage());
}

void TWindowWidget::resizeEvent(QResizeEvent* Event)
{
    // The control has to learn its new bounds before Layout, which reads the client area from it.
    // A child widget skips that step, as its size came from the control.
    QWidget::resizeEvent(Event);
    if (isWindow())
        FPeer->FollowWindow();
    FPeer->Layout();
}

void TWindowWidget::moveEvent(QMoveEvent* Event)
{
    QWidget::moveEvent(Event);
    if (isWindow())
        FPeer->FollowWindow();
}

void TWindowWidget::closeEvent(QCloseEvent* Event)
{
    // The control decides: a form hides or ends the application itself; a
    // form whose Close item is greyed stays.
    Event->ignore();
    if (dynamic_cast<TCustomForm*>(FPeer->Control()))
        SendGuarded(FPeer->Handle(), WM_SYSCOMMAND, SC_CLOSE);
    else
        SendGuarded(FPeer->Handle(), WM_CLOSE);
}

void TWindowWidget::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::WindowStateChange && isWindow())
        if (auto* form = dynamic_cast<TCustomForm*>(FPeer->Control())) {
            // Qt's states are flags that combine. A maximised window that is then minimised
            // carries both, so the minimised one is tested first.
            const Qt::WindowStates state = windowState();
            form->WindowStateChanged(state & Qt::WindowMinimized   ? wsMinimized
                                     : state & (Qt::WindowMaximized | Qt::WindowFullScreen) ? wsMaximized
                                                                                           : wsNormal);
        }
    // A dropped list or menu of the form's own does not deactivate it.
    if (Event->type() == QEvent::ActivationChange && isWindow() &&
        dynamic_cast<TCustomForm*>(FPeer->Control()) && (isActiveWindow() || !QApplication::activePopupWidget()))
        SendGuarded(FPeer->Handle(), WM_ACTIVATE, isActiveWindow() ? WA_ACTIVE : WA_INACTIVE);
}

bool TWindowWidget::eventFilter(QObject* Watched, QEvent* Event)
{
    // The constructor installs this filter on both bars. A true answer keeps Qt from handling the
    // event again after ScrollBarEvent has passed it on itself.
    for (int bar : {SB_HORZ, SB_VERT})
        if (Watched == FPeer->ScrollBar(bar))
            return FPeer->ScrollBarEvent(bar, Event);
    return QWidget::eventFilter(Watched, Event);
}

// ---- Peer ------------------------------------------------------------------------------------------

TQtWindowPeer::TQtWindowPeer(TWinControl* Control)
    : FControl(Control), FHandle(Control->WindowHandle()), FBuffer(std::make_unique<TImageData>())
{
    QWidget* parent = nullptr;
    Qt::WindowFlags flags;
    const bool form = dynamic_cast<TCustomForm*>(Control) != nullptr;
    const bool tip = dynamic_cast<TToolTipWindow*>(Control) != nullptr;
    const bool hint = tip || dynamic_cast<THintWindow*>(Control) != nullptr;
    // The kind of window is settled here: a form, or a parentless window that is no hint, gets an
    // ordinary window; other top-level controls get a frameless popup; the rest become children of
    // the parent's client widget.
    if (Control->IsTopLevelWindow() && (form || (!Control->Parent() && !hint))) {
        FTopLevel = true;
        flags = Qt::Window;
    } else if (Control->IsTopLevelWindow()) {
        // A popup over its parent, or a hint: no frame, never the focus.
        FTopLevel = true;
        flags = Qt::ToolTip | Qt::FramelessWindowHint;
    } else if (TQtWindowPeer* p = QtPeerOf(Control->Parent())) {
        parent = p->Client();
    } else {
        // The parent's window has no Qt side (made before the host started):
        // nowhere to show this one.
        FOrphan = true;
    }
    if (hint)
        flags |= Qt::WindowDoesNotAcceptFocus;
    // A hint shown over the cell the mouse rests on lets the mouse through:
    // taking it, the control would lose the mouse and end the hint at once.
    // On top from the start: set later, the window is made anew without
    // letting the mouse through.
    if (dynamic_cast<THintWindow*>(Control))
        flags |= Qt::WindowTransparentForInput | Qt::WindowStaysOnTopHint;
    FWindow = new TWindowWidget(this, parent, flags);
    // The destructor deletes the widget, so closing it must not.
    FWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    if (hint)
        FWindow->setAttribute(Qt::WA_ShowWithoutActivating);

    FClient = new TClientWidget(this, FWindow);
    FVert = new QScrollBar(Qt::Vertical, FWindow);
    FHorz = new QScrollBar(Qt::Horizontal, FWindow);
    FCorner = new QWidget(FWindow);
    FCorner->setAutoFillBackground(true);
    QPalette pal = FCorner->palette();
    pal.setColor(QPalette::Window, QColor(ToQRgb(clBtnFace)));
    FCorner->setPalette(pal);
    for (int bar : {SB_HORZ, SB_VERT}) {
        QScrollBar* sb = ScrollBar(bar);
        sb->hide();
        sb->setFocusPolicy(Qt::NoFocus);
        sb->setRange(0, 100);
        sb->setPageStep(1);
        sb->installEventFilter(FWindow);
        // FWindow is the connection's context, so the lambda with its raw this pointer is
        // disconnected when the widget goes.
        QObject::connect(sb, &QAbstractSlider::actionTriggered, FWindow, [this, bar](int action) {
            ScrollAction(bar, action);
        });
    }
    FCorner->hide();
    FClient->setFont(ToQFont(*Control->Font()));
    FWindow->setEnabled(Control->Enabled());
    InstallMessageBridge(FClient, FHandle);
    FCanvas = std::make_unique<TBufferCanvas>(FBuffer.get(), [this] { BufferTouched(); });
    if (FTopLevel && form)
        SyncFrame();
    // SetBounds ends in Layout, so this call also places the client widget and the bars.
    SetBounds(Control->BoundsRect());
    // Child windows show with their control; top-level ones when shown.
    if (!FTopLevel && !FOrphan)
        FWindow->setVisible(Control->Visible());
}

TQtWindowPeer::~TQtWindowPeer()
{
    // A form or menu that lives on after this peer must not call back into it.
    if (auto* form = dynamic_cast<TCustomForm*>(FControl); form && FTopLevel) {
        form->OnFrameChanged = nullptr;
        form->OnWindowStateSet = nullptr;
        if (form->Menu())
            form->Menu()->OnMenuChanged = nullptr;
    }
    // The canvas draws into FBuffer and its callback reaches the window, so it goes before both.
    // The client widget, bars and corner are children of FWindow and are deleted with it. If Qt
    // has already deleted the window with its parent, the pointer is null and the delete does
    // nothing.
    FCanvas.reset();
    delete FWindow.data();
}

TQtWindowPeer* QtPeerOf(const TWinControl* Control)
{
    // Null for a null control, for one without a peer and for one whose peer is of another kind,
    // so callers need a single check.
    return Control ? dynamic_cast<TQtWindowPeer*>(Control->Peer()) : nullptr;
}

QWidget* ClientWidgetOf(const TWinControl* Control)
{
    TQtWindowPeer* peer = QtPeerOf(Control);
    return peer ? peer->Client() : nullptr;
}

QWidget* WindowWidgetOf(const TWinControl* Control)
{
    TQtWindowPeer* peer = QtPeerOf(Control);
    return peer ? peer->Window() : nullptr;
}

const QImage& TQtWindowPeer::BackBuffer() const
{
    return FBuffer->Image;
}

TCanvas* TQtWindowPeer::Canvas()
{
    return FCanvas.get();
}

QImage& TQtWindowPeer::FrameImage()
{
    const QSize size = FWindow ? FWindow->size() : QSize(1, 1);
    if (!FFrame)
        FFrame = std::make_unique<TImageData>();
    // A new size replaces both image and canvas, and the old drawing is lost. A pointer got from
    // WindowCanvas must therefore not be kept across a resize.
    if (FFrame->Image.size() != size || !FFrameCanvas) {
        FFrame->Image = NewImage(std::max(size.width(), 1), std::max(size.height(), 1), clBtnFace);
        // Drawn outside a paint (the lock's release): the window shows it.
        FFrameCanvas = std::make_unique<TBufferCanvas>(FFrame.get(), [this] {
            if (!FFramePainting && FWindow)
                FWindow->update();
        });
    }
    return FFrame->Image;
}

TCanvas* TQtWindowPeer::WindowCanvas()
{
    if (!FWindow)
        return nullptr;
    // Called for its effect: the canvas has to exist and fit the window's present size.
    FrameImage();
    return FFrameCanvas.get();
}

void TQtWindowPeer::PaintFrame()
{
    // While this is set, drawing on the frame canvas asks for no update. Otherwise each paint of
    // the frame would request the next one without end.
    FFramePainting = true;
    SendGuarded(FHandle, WM_NCPAINT);
    FFramePainting = false;
}

bool TQtWindowPeer::ScreenPosition(TPoint& Point) const
{
    // Point stays untouched on failure; ClientOffsetOf relies on that to keep the control's own
    // Left and Top.
    if (!FTopLevel || !FWindow)
        return false;
    const QPoint p = FWindow->mapToGlobal(QPoint(0, 0));
    Point = TPoint(p.x(), p.y());
    return true;
}

bool TQtWindowPeer::ClientSize(TSize&) const
{
    // The control works its client area out from bounds, border and bars,
    // and the layout follows it.
    return false;
}

void TQtWindowPeer::Layout()
{
    if (!FWindow)
        return;
    // The control is the source of all sizes here; the widgets only follow. Whatever changes the
    // border, menu or bars has to be known to the control before this runs.
    const TRect client = FControl->ClientRect();
    const TPoint offset = ClientOffsetOf(FControl);
    const int border = offset.X, top = offset.Y;
    const int vbar = FControl->ScrollBarLook(SB_VERT).Size;
    const int hbar = FControl->ScrollBarLook(SB_HORZ).Size;
    // The top offset covers border and menu bar together, so going back up by the menu height
    // finds the bar's place: 22 - 20 = 2.
    if (FMenuBar)
        FMenuBar->setGeometry(border, top - GetSystemMetrics(SM_CYMENU), client.Width(), GetSystemMetrics(SM_CYMENU));
    // With border 2, a client area 200 wide and a bar of 16, the client takes columns 2 to 201 and
    // the vertical bar starts at 202.
    FClient->setGeometry(border, top, client.Width(), client.Height());
    const bool vert = FControl->VertScrollBarVisible();
    const bool horz = FControl->HorzScrollBarVisible();
    if (vert)
        FVert->setGeometry(border + client.Width(), top, vbar, client.Height());
    if (horz)
        FHorz->setGeometry(border, top + client.Height(), client.Width(), hbar);
    FVert->setVisible(vert);
    FHorz->setVisible(horz);
    // The square where two bars meet belongs to neither, so a plain widget in the face colour
    // covers it.
    if (vert && horz)
        FCorner->setGeometry(border + client.Width(), top + client.Height(), vbar, hbar);
    FCorner->setVisible(vert && horz);
    FWindow->update();
}

void TQtWindowPeer::ClientResized()
{
    const QSize size = FClient->size();
    QImage& image = FBuffer->Image;
    // An unchanged size keeps the buffer and its marks, so repeated layouts cost no repaint.
    if (image.size() == size)
        return;
    // The new image is finished before it replaces the old one, so a failure to make it leaves the
    // buffer as it was. The old content is copied to the top left corner, replacing pixels instead
    // of blending, and new space has the control's colour until the repaint.
    QImage next = NewImage(std::max(size.width(), 1), std::max(size.height(), 1), FControl->Color());
    if (!image.isNull()) {
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, image);
    }
    image = std::move(next);
    FDirty = QRegion(QRect(QPoint(0, 0), size));
    FErase = true;
    FClient->update();
}

void TQtWindowPeer::InvalidateRect(const TRect& Rect, bool Erase)
{
    // Rectangles that come while redraw is off are dropped, not kept for later. The caller has to
    // invalidate again after turning it back on.
    if (!FRedraw || !FWindow)
        return;
    const QRect r = ToQRect(Rect).intersected(FClient->rect());
    if (r.isEmpty())
        return;
    FDirty += r;
    // One request with Erase is enough to make the next paint erase, and a later one without it
    // does not take that back.
    FErase = FErase || Erase;
    FClient->update(r);
}

void TQtWindowPeer::Update()
{
    if (FDirty.isEmpty())
        return;
    // Copied because PaintMarked empties FDirty, and the client still has to be told which part of
    // the screen to refresh.
    const QRegion region = FDirty;
    PaintMarked();
    if (FWindow)
        FClient->update(region);
}

void TQtWindowPeer::PaintMarked()
{
    // A handler that calls Update while it paints ends up here again and is turned away. With
    // redraw off the marks stay.
    if (FPainting || !FRedraw || FDirty.isEmpty())
        return;
    // A paint can come before the resize event has reached the buffer. If the new buffer cannot be
    // made, the marks remain and the paint is given up.
    if (FBuffer->Image.size() != FClient->size()) {
        RunGuarded(FHandle, [this] { ClientResized(); });
        if (FBuffer->Image.size() != FClient->size())
            return;
    }
    // Validated before painting, as the window system does: what a handler
    // invalidates while painting waits for the next round.
    const QRect box = FDirty.boundingRect();
    const bool erase = FErase;
    FDirty = QRegion();
    FErase = false;
    FPainting = true;
    // A copy, because the paint handler may destroy the control and this peer, after which FHandle
    // must not be read.
    const HWND wnd = FHandle;
    RunGuarded(wnd, [&] {
        // All of it marked: no clip, which costs per pixel.
        if (box.contains(FBuffer->Image.rect()))
            FCanvas->ResetClip();
        else
            FCanvas->SelectClipRect(TRect(box.left(), box.top(), box.right() + 1, box.bottom() + 1));
        // The bounding box is erased and painted, not the exact region, so two small marks in
        // opposite corners repaint all between them. QRect's right() is the last pixel inside
        // while TRect's Right lies just past it, hence the + 1: columns 10 to 19 become Left 10,
        // Right 20.
        if (erase) {
            FCanvas->Brush()->SetColor(FControl->Color());
            FCanvas->Brush()->SetStyle(bsSolid);
            FCanvas->FillRect(TRect(box.left(), box.top(), box.right() + 1, box.bottom() + 1));
        }
        TMessage paint{WM_PAINT, 0, 0, 0};
        DeliverLoopMessage(wnd, paint);
    });
    // With the control gone, no member may be touched. Otherwise the flag is cleared even after a
    // handler threw, since RunGuarded has caught that; left set, it would stop every later paint.
    if (FindControl(wnd)) {
        FCanvas->ResetClip();
        FPainting = false;
    }
}

void TQtWindowPeer::BufferTouched()
{
    // Drawing done outside a paint needs an update of its own to show. During PaintMarked the
    // caller sees to that.
    if (!FPainting && FWindow)
        FClient->update();
}

void TQtWindowPeer::SetRedraw(bool Redraw)
{
    FRedraw = Redraw;
    if (FWindow)
        FWindow->setUpdatesEnabled(Redraw);
}

void TQtWindowPeer::ShowScrollBar(int, bool)
{
    // The control keeps which bars are shown; the layout reads it.
    Layout();
}

void TQtWindowPeer::EnableScrollBar(int Bar, int Arrows)
{
    // A QScrollBar can only be disabled as a whole, so a request to disable one arrow leaves the
    // bar enabled.
    for (int b : {SB_HORZ, SB_VERT})
        if (Bar == b || Bar == SB_BOTH)
            ScrollBar(b)->setEnabled(Arrows != ESB_DISABLE_BOTH);
}

void TQtWindowPeer::SetScrollRange(int Bar, int Min, int Max)
{
    for (int b : {SB_HORZ, SB_VERT})
        if (Bar == b || Bar == SB_BOTH) {
            // Max is never stored below Min: 5 and 2 become 5 and 5. The std::clamp calls for the
            // position need that order.
            FBars[b].Min = Min;
            FBars[b].Max = std::max(Min, Max);
            SyncScrollBar(b);
        }
}

void TQtWindowPeer::SetScrollPos(int Bar, int Pos)
{
    for (int b : {SB_HORZ, SB_VERT})
        if (Bar == b || Bar == SB_BOTH) {
            // With Min 0, Max 99 and Page 10, a request for 95 is stored as 90.
            FBars[b].Pos = std::clamp(Pos, FBars[b].Min, LastPos(FBars[b]));
            SyncScrollBar(b);
        }
}

void TQtWindowPeer::SetScrollPage(int Bar, unsigned Page)
{
    for (int b : {SB_HORZ, SB_VERT})
        if (Bar == b || Bar == SB_BOTH) {
            FBars[b].Page = Page;
            // A larger page lowers the last position, so the stored one may have to move: in a
            // range of 0 to 99, going from page 10 to 30 takes 90 down to 70.
            FBars[b].Pos = std::clamp(FBars[b].Pos, FBars[b].Min, LastPos(FBars[b]));
            SyncScrollBar(b);
        }
}

void TQtWindowPeer::ScrollBarLookChanged(int Bar)
{
    QScrollBar* sb = ScrollBar(Bar);
    const TScrollBarLook& look = FControl->ScrollBarLook(Bar);
    sb->setStyleSheet(ScrollBarStyleSheet(look, Bar == SB_VERT));
    Layout();
}

void TQtWindowPeer::SyncScrollBar(int Bar)
{
    QScrollBar* sb = ScrollBar(Bar);
    TBarState& state = FBars[Bar];
    // A held thumb follows the mouse until it is let go.
    if (state.Tracking || state.InRelease)
        return;
    // The setters below emit signals, setSliderPosition even a SliderMove action. Blocked, they
    // cannot pass for the user's scrolling.
    const QSignalBlocker block(sb);
    // Qt's range is where the thumb's top goes; its page step sizes the
    // thumb against the whole range, as the page does.
    sb->setRange(state.Min, LastPos(state));
    // Page 0, meaning no page, goes to Qt as a step of 1.
    sb->setPageStep(int(std::max(state.Page, 1u)));
    sb->setValue(state.Pos);
    sb->setSliderPosition(state.Pos);
}

void TQtWindowPeer::ScrollAction(int Bar, int Action)
{
    TBarState& state = FBars[Bar];
    if (state.InRelease)
        return;
    QScrollBar* sb = ScrollBar(Bar);
    const UINT msg = Bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    int code;
    // The codes named for down and up serve the horizontal bar as well, where the same values mean
    // right and left.
    switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove:
        // Setting the slider position from code also arrives as a SliderMove; only a move with the
        // thumb held is the user's.
        if (!sb->isSliderDown())
            return;
        // From now until the release SyncScrollBar leaves the bar alone, so a handler that sets
        // the position does not pull the thumb from under the mouse.
        state.Tracking = true;
        // The message has just 16 bits for the position, so 70000 would arrive as 4464. The
        // control is given the full value first.
        FControl->SetScrollTrackPos(Bar, sb->sliderPosition());
        SendGuarded(FHandle, msg, MAKEWPARAM(SB_THUMBTRACK, unsigned(sb->sliderPosition())), 0);
        return;
    default:
        return;
    }
    // Qt takes over the slider position after this signal returns, so the one set below replaces
    // Qt's own step.
    const HWND wnd = FHandle;
    SendGuarded(wnd, msg, MAKEWPARAM(unsigned(code), 0), 0);
    // The bar shows what the control set, not Qt's own step.
    if (FindControl(wnd))
        sb->setSliderPosition(state.Pos);
}

bool TQtWindowPeer::ScrollBarEvent(int Bar, QEvent* Event)
{
    TBarState& state = FBars[Bar];
    // InRelease lets the event sent again below pass through this filter to the bar instead of
    // being caught a second time.
    if (Event->type() != QEvent::MouseButtonRelease || state.InRelease)
        return false;
    QScrollBar* sb = ScrollBar(Bar);
    // Read before Qt handles the release, which lets go of the thumb and may move it.
    const bool thumb = sb->isSliderDown() || state.Tracking;
    const int pos = sb->sliderPosition();
    // Qt finishes the release first (its own moves are not the control's).
    state.InRelease = true;
    QCoreApplication::sendEvent(sb, Event);
    state.InRelease = false;
    state.Tracking = false;
    const HWND wnd = FHandle;
    const UINT msg = Bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    // The final position comes before the end of scrolling, and only if the thumb was dragged.
    // Either handler may destroy the control, hence the check before each next step.
    if (thumb)
        SendGuarded(wnd, msg, MAKEWPARAM(SB_THUMBPOSITION, unsigned(pos)), 0);
    if (FindControl(wnd))
        SendGuarded(wnd, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    // Positions set during the drag were stored but not shown; now the bar catches up with them.
    if (FindControl(wnd))
        SyncScrollBar(Bar);
    // The bar has already had this event through sendEvent.
    return true;
}

void TQtWindowPeer::SetBounds(const TRect& Bounds)
{
    if (!FWindow)
        return;
    // Moving and resizing raise events that lead to FollowWindow. Between the two steps the window
    // has its new place but still its old size, which must not be written back to the control.
    FSettingBounds = true;
    if (FTopLevel) {
        // Top-level windows and popups alike are placed on the screen. What
        // the window has already is not asked for again: a maximised window
        // would be moved back or its normal size lost.
        const QPoint pos(Bounds.Left, Bounds.Top);
        const QSize size(std::max(Bounds.Width(), 1), std::max(Bounds.Height(), 1));
        if (FWindow->pos() != pos)
            FWindow->move(pos);
        if (FixedSizeForm(FControl))
            FWindow->setFixedSize(size);
        else if (FWindow->size() != size)
            FWindow->resize(size);
    } else {
        FWindow->setGeometry(ToQRect(Bounds));
    }
    FSettingBounds = false;
    Layout();
}

void TQtWindowPeer::FollowWindow()
{
    if (!FWindow || !FTopLevel || FSettingBounds)
        return;
    const QRect r(FWindow->pos(), FWindow->size());
    // Bounds the control already has are not reported, which also ends the round trip when the
    // control sets the window in turn.
    if (FControl->BoundsRect() == TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()))
        return;
    const HWND wnd = FHandle;
    RunGuarded(wnd, [&] {
        if (TWinControl* c = FindControl(wnd))
            c->SetBounds(r.left(), r.top(), r.width(), r.height());
    });
}

void TQtWindowPeer::SetVisible(bool Visible)
{
    if (!FWindow || FOrphan)
        return;
    if (Visible && FTopLevel) {
        auto* form = dynamic_cast<TCustomForm*>(FControl);
        // Set before the window is shown, as Qt ignores a change of modality on a visible window.
        FWindow->setWindowModality(form && form->Modal() ? Qt::ApplicationModal : Qt::NonModal);
        if (form) {
            SyncFrame();
            ApplyWindowState();
        }
    }
    FWindow->setVisible(Visible);
}

namespace {
// A count, so that nested TWordKeepingFocus objects work: the mode lasts until the outermost one
// is destroyed.
int WordKeepingFocusMoves = 0;
}

TWordKeepingFocus::TWordKeepingFocus()
{
    ++WordKeepingFocusMoves;
}

TWordKeepingFocus::~TWordKeepingFocus()
{
    --WordKeepingFocusMoves;
}

bool TWordKeepingFocus::Active()
{
    return WordKeepingFocusMoves > 0;
}

void TQtWindowPeer::SetFocus()
{
    // Qt ends the input method's word on any move but a popup's.
    if (!FWindow || FClient->hasFocus())
        return;
    if (!TWordKeepingFocus::Active()) {
        FClient->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A widget made just now shows on Qt's next turn, and would then take
    // the focus given it meanwhile as any move: shown first, it takes it
    // as a popup's.
    if (QWidget* proxy = FClient->focusProxy(); proxy && proxy->isHidden())
        QCoreApplication::sendPostedEvents(proxy, QEvent::MetaCall);
    FClient->setFocus(Qt::PopupFocusReason);
}

void TQtWindowPeer::SetCursor(TCursor Cursor)
{
    if (FWindow)
        FClient->setCursor(QtCursorOf(Cursor));
}

void TQtWindowPeer::SetTimer(std::uintptr_t IDEvent, unsigned Elapse)
{
    // Setting an ID again replaces its timer, so an ID never has two Qt timers.
    KillTimer(IDEvent);
    // An interval of 0 would make Qt fire on every idle turn of the loop, so 1 ms is the least.
    const int id = FClient->startTimer(int(std::max(Elapse, 1u)));
    if (id != 0)
        FTimers[IDEvent] = id;
}

void TQtWindowPeer::KillTimer(std::uintptr_t IDEvent)
{
    auto it = FTimers.find(IDEvent);
    if (it == FTimers.end())
        return;
    FClient->killTimer(it->second);
    FTimers.erase(it);
}

void TQtWindowPeer::TimerFired(int QtTimerId)
{
    // The loop must end right after Tick: the handler may set or kill timers, which changes the
    // map being walked.
    for (const auto& [id, qtId] : FTimers)
        if (qtId == QtTimerId) {
            Tick(id);
            return;
        }
}

void TQtWindowPeer::Tick(std::uintptr_t ID)
{
    // A held tick may come after its timer was killed; it is then dropped.
    if (!FTimers.count(ID))
        return;
    if (HandlerWaitRunning()) {
        // An ID is held once however often it fires: ten ticks during one wait become a single
        // message afterwards.
        if (FHeldTicks.insert(ID).second)
            AfterHandlerWait(FClient, [this, ID] {
                // Taken out before the tick runs, so that it can be held again if another wait is
                // going on by then.
                FHeldTicks.erase(ID);
                Tick(ID);
            });
        return;
    }
    TMessage message{WM_TIMER, ID, 0, 0};
    const HWND wnd = FHandle;
    RunGuarded(wnd, [&] { DeliverLoopMessage(wnd, message); });
}

void TQtWindowPeer::SetWindowRgn(const std::vector<TPoint>& Polygon)
{
    if (!FWindow)
        return;
    // No points means no shape: the window gets its full rectangle back.
    if (Polygon.empty()) {
        FWindow->clearMask();
        return;
    }
    QPolygon poly;
    for (const TPoint& p : Polygon)
        poly << QPoint(p.X, p.Y);
    // With winding fill, areas that an outline circles twice in the same direction stay part of
    // the window; odd-even fill would cut them out.
    FWindow->setMask(QRegion(poly, Qt::WindingFill));
}

void TQtWindowPeer::SetTopMost()
{
    if (!FWindow || !FTopLevel)
        return;
    // Changing a window flag hides the window in Qt, so whether it was visible is noted first and
    // it is shown again afterwards. With the flag already set, raising it is enough.
    if (!FWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        const bool shown = FWindow->isVisible();
        FWindow->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (shown)
            FWindow->show();
    }
    FWindow->raise();
}

void TQtWindowPeer::SetOpacity(double Opacity)
{
    // Qt applies this opacity to whole windows only, from 0.0 to 1.0, so child controls are passed
    // over.
    if (FWindow && FTopLevel)
        FWindow->setWindowOpacity(Opacity);
}

void TQtWindowPeer::SetEnabled(bool Enabled)
{
    if (FWindow)
        FWindow->setEnabled(Enabled);
}

void TQtWindowPeer::SetFont(const TFont& Font)
{
    // Only the client widget takes the font, as in the constructor.
    if (FWindow)
        FClient->setFont(ToQFont(Font));
}
