// Small pieces shared by the filters that read the X server's events
// under Qt themselves.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

// The atom named Name; XCB_NONE when the server gives none.
inline xcb_atom_t XcbAtom(xcb_connection_t* Connection, const char* Name)
{
    xcb_intern_atom_reply_t* R =
        xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, uint16_t(std::strlen(Name)), Name), nullptr);
    const xcb_atom_t A = R ? R->atom : XCB_NONE;
    std::free(R);
    return A;
}

// A native event as the xcb event T when it is one of ResponseType
// (whether sent by a client or not); nullptr otherwise.
template <class T>
const T* XcbEventOf(const QByteArray& Type, const void* Message, uint8_t ResponseType)
{
    if (Type != "xcb_generic_event_t")
        return nullptr;
    const auto* E = static_cast<const xcb_generic_event_t*>(Message);
    if ((E->response_type & 0x7F) != ResponseType)
        return nullptr;
    return reinterpret_cast<const T*>(E);
}

// A native event filter of the application from Install() until it dies.
class TXcbEventFilter : public QAbstractNativeEventFilter {
public:
    TXcbEventFilter() = default;
    ~TXcbEventFilter() override
    {
        if (FInstalled)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    TXcbEventFilter(const TXcbEventFilter&) = delete;
    TXcbEventFilter& operator=(const TXcbEventFilter&) = delete;

protected:
    void Install()
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        FInstalled = true;
    }

private:
    bool FInstalled = false;
};
