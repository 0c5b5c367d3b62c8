#include "QtFrameExtents.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QMoveEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtGui/qtgui-config.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

#include "QtPeer.h"

namespace {

class TFrameExtentsWatch : public QAbstractNativeEventFilter {
public:
    explicit TFrameExtentsWatch(xcb_connection_t* Connection)
    {
        const char Name[] = "_NET_FRAME_EXTENTS";
        xcb_intern_atom_reply_t* R =
            xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, uint16_t(std::strlen(Name)), Name), nullptr);
        FExtents = R ? R->atom : XCB_NONE;
        std::free(R);
        qApp->installNativeEventFilter(this);
    }
    ~TFrameExtentsWatch() override { qApp->removeNativeEventFilter(this); }
    TFrameExtentsWatch(const TFrameExtentsWatch&) = delete;
    TFrameExtentsWatch& operator=(const TFrameExtentsWatch&) = delete;

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override
    {
        if (Type != "xcb_generic_event_t")
            return false;
        const auto* E = static_cast<const xcb_generic_event_t*>(Message);
        if ((E->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* P = reinterpret_cast<const xcb_property_notify_event_t*>(E);
        if (P->atom != FExtents || FExtents == XCB_NONE)
            return false;
        auto* Window = dynamic_cast<TWindowWidget*>(QWidget::find(P->window));
        if (!Window || !Window->isWindow())
            return false;
        // After Qt has taken the notice itself (it marks its frame stale).
        QTimer::singleShot(0, Window, [W = QPointer<TWindowWidget>(Window)] {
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
    Installed().reset();
    if (!Install)
        return;
#if QT_CONFIG(xcb)
    auto* X = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (X && X->connection())
        Installed() = std::make_unique<TFrameExtentsWatch>(X->connection());
#endif
}
