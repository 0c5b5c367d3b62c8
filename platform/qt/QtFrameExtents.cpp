/*
 * Watches X11 property notices for a changed frame size and makes the form's window take in the
 * new frame. The filter only observes: the work is put off to a zero timer, and one watch at most
 * is installed.
 */
#include "QtFrameExtents.h"

#include <QApplication>
#include <QMoveEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtGui/qtgui-config.h>
#include <memory>

#include "QtPeer.h"
#include "QtXcb.h"

namespace {

class TFrameExtentsWatch : public TXcbEventFilter {
public:
    explicit TFrameExtentsWatch(xcb_connection_t* Connection)
        : FExtents(XcbAtom(Connection, "_NET_FRAME_EXTENTS"))
    {
        Install();
    }

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override
    {
        const auto* P = XcbEventOf<xcb_property_notify_event_t>(Type, Message, XCB_PROPERTY_NOTIFY);
        if (!P || P->atom != FExtents || FExtents == XCB_NONE)
            return false;
        // Windows that are not a form's own top-level window, or are unknown to Qt, are passed
        // over.
        auto* Window = dynamic_cast<TWindowWidget*>(QWidget::find(P->window));
        if (!Window || !Window->isWindow())
            return false;
        // After Qt has taken the notice itself (it marks its frame stale).
        QTimer::singleShot(0, Window, [W = QPointer<TWindowWidget>(Window)] {
            // The widget or its native window may be gone by the time the timer fires.
            QWindow* Handle = W ? W->windowHandle() : nullptr;
            if (!Handle)
                return;
            // The move Qt would get at the next real one: the widget
            // takes the new frame.
            QMoveEvent Move(Handle->position(), Handle->position());
            QCoreApplication::sendEvent(Handle, &Move);
            W->Peer()->FollowWindow();
        });
        return false;
    }

private:
    xcb_atom_t FExtents = XCB_NONE;
};

std::unique_ptr<TFrameExtentsWatch>& Installed()
{
    static std::unique_ptr<TFrameExtentsWatch> watch;
    return watch;
}

}  // namespace

void InstallQtFrameExtentsWatch(bool Install)
{
    // The old watch goes first, so installing twice doesn't leave two filters running.
    Installed().reset();
    if (!Install)
        return;
#if QT_CONFIG(xcb)
    auto* X = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // Off X11 there is no such interface or connection, and nothing is installed.
    if (X && X->connection())
        Installed() = std::make_unique<TFrameExtentsWatch>(X->connection());
#endif
}
