#include "QtPing.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qtgui-config.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace {

const QEvent::Type PingTurnEvent = QEvent::Type(QEvent::registerEventType());

class TPingAnswer : public QObject, public QAbstractNativeEventFilter {
public:
    TPingAnswer(xcb_connection_t* Connection, std::function<bool()> Busy)
        : FConnection(Connection), FBusy(std::move(Busy))
    {
        FProtocols = Atom("WM_PROTOCOLS");
        FPing = Atom("_NET_WM_PING");
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        qApp->installNativeEventFilter(this);
    }
    ~TPingAnswer() override { qApp->removeNativeEventFilter(this); }
    TPingAnswer(const TPingAnswer&) = delete;
    TPingAnswer& operator=(const TPingAnswer&) = delete;

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override
    {
        if (Type != "xcb_generic_event_t")
            return false;
        const auto* E = static_cast<const xcb_generic_event_t*>(Message);
        if ((E->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* C = reinterpret_cast<const xcb_client_message_event_t*>(E);
        if (C->type != FProtocols || C->format != 32 || C->data.data32[0] != FPing || !Ours(C->window))
            return false;
        TPing P{*C, 0};
        P.Reply.response_type = XCB_CLIENT_MESSAGE;
        P.Reply.window = FRoot;
        FPings.push_back(P);
        if (FPings.size() == 1)
            NextTurn();
        return true;
    }

protected:
    // One turn of the loop gone by: the posted events before this one, the
    // window system's events and the sockets had theirs.
    bool event(QEvent* Event) override
    {
        if (Event->type() != PingTurnEvent)
            return QObject::event(Event);
        const bool Busy = FBusy && FBusy();
        bool Sent = false;
        for (auto P = FPings.begin(); P != FPings.end();) {
            P->QuietTurns = Busy ? 0 : P->QuietTurns + 1;
            // Two quiet turns: input Qt had queued for delivery in the turn
            // the ping came was delivered too.
            if (P->QuietTurns < 2) {
                ++P;
                continue;
            }
            xcb_send_event(FConnection, 0, FRoot,
                           XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                           reinterpret_cast<const char*>(&P->Reply));
            Sent = true;
            P = FPings.erase(P);
        }
        if (Sent)
            xcb_flush(FConnection);
        if (!FPings.empty())
            NextTurn();
        return true;
    }

private:
    struct TPing {
        xcb_client_message_event_t Reply;
        int QuietTurns;
    };

    // Behind everything posted so far.
    void NextTurn() { QCoreApplication::postEvent(this, new QEvent(PingTurnEvent), Qt::LowEventPriority); }

    bool Ours(xcb_window_t Window) const
    {
        const auto Windows = QGuiApplication::allWindows();
        return std::any_of(Windows.begin(), Windows.end(),
                           [Window](const QWindow* W) { return W->handle() && W->winId() == Window; });
    }

    xcb_atom_t Atom(const char* Name) const
    {
        xcb_intern_atom_reply_t* R = xcb_intern_atom_reply(
            FConnection, xcb_intern_atom(FConnection, 0, uint16_t(std::strlen(Name)), Name), nullptr);
        const xcb_atom_t A = R ? R->atom : XCB_NONE;
        std::free(R);
        return A;
    }

    xcb_connection_t* FConnection;
    std::function<bool()> FBusy;
    xcb_atom_t FProtocols = XCB_NONE, FPing = XCB_NONE;
    xcb_window_t FRoot = XCB_NONE;
    std::vector<TPing> FPings;
};

std::unique_ptr<TPingAnswer>& Installed()
{
    static std::unique_ptr<TPingAnswer> answer;
    return answer;
}

}  // namespace

void InstallQtPingAnswer(std::function<bool()> Busy)
{
    Installed().reset();
    if (!Busy)
        return;
    xcb_connection_t* Connection = nullptr;
#if QT_CONFIG(xcb)
    if (auto* X = qApp->nativeInterface<QNativeInterface::QX11Application>())
        Connection = X->connection();
#endif
    if (Connection)
        Installed() = std::make_unique<TPingAnswer>(Connection, std::move(Busy));
}
