/*
 * Holds back the reply to a window manager's ping until the loop has gone quiet. The native event
 * filter catches the ping, stores a ready reply in FPings and posts a low-priority event to its
 * own object. event() counts quiet turns for the stored pings, sends the replies that are due and
 * posts itself again while some still wait. With FPings empty, no turn event is posted.
 */
#include "QtPing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qtgui-config.h>
#include <algorithm>
#include <memory>
#include <vector>

#include "QtXcb.h"

namespace {

const QEvent::Type PingTurnEvent = QEvent::Type(QEvent::registerEventType());

class TPingAnswer : public QObject, public TXcbEventFilter {
public:
    TPingAnswer(xcb_connection_t* Connection, std::function<bool()> Busy)
        : FConnection(Connection), FBusy(std::move(Busy))
    {
        FProtocols = XcbAtom(FConnection, "WM_PROTOCOLS");
        FPing = XcbAtom(FConnection, "_NET_WM_PING");
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        Install();
    }

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override
    {
        const auto* C = XcbEventOf<xcb_client_message_event_t>(Type, Message, XCB_CLIENT_MESSAGE);
        if (!C || C->type != FProtocols || C->format != 32 || C->data.data32[0] != FPing || !Ours(C->window))
            return false;
        TPing P{*C, 0};
        // The reply is the ping itself with the window changed to the root; its timestamp and
        // other data go back untouched, so the sender can match the two.
        P.Reply.response_type = XCB_CLIENT_MESSAGE;
        P.Reply.window = FRoot;
        FPings.push_back(P);
        // With an older ping waiting, a turn event is already on its way; a second one would make
        // one turn count as two.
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
            // A quiet loop gives 1, then 2, and the reply leaves. Busy at the second turn puts the
            // count back to 0, and two more quiet turns are needed.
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
        // xcb only buffers requests; without the flush the replies could stay in the buffer.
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
        // handle() is tested first because winId() would create a native window for a QWindow that
        // has none.
        return std::any_of(Windows.begin(), Windows.end(),
                           [Window](const QWindow* W) { return W->handle() && W->winId() == Window; });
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
    // Stays null when Qt does not run on X11, and then nothing is installed.
    xcb_connection_t* Connection = nullptr;
#if QT_CONFIG(xcb)
    if (auto* X = qApp->nativeInterface<QNativeInterface::QX11Application>())
        Connection = X->connection();
#endif
    if (Connection)
        Installed() = std::make_unique<TPingAnswer>(Connection, std::move(Busy));
}
