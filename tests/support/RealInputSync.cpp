// The round trip of RealInput.h's Sync: the window manager's ping, which a
// program answers from its event loop once the events before it are handled.
// Xlib stays in this file: its macros would clash with the tests' own names.
#include "support/RealInput.h"

#include <X11/Xlib.h>
#include <poll.h>

namespace realinput {

namespace {

// A window gone before the ping reached it is no reason to end the test
// (Xlib's own handler exits the process).
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool Sync(TWindow W, int TimeoutMs)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XSetErrorHandler(IgnoreError);
    const Window root = DefaultRootWindow(display);
    // The answer goes to the root window, where the window manager and any
    // client listening for its children's changes receive it.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    static long stamp = 1;
    const long mine = ++stamp;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = W;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(ping);
    e.xclient.data.l[1] = mine;
    e.xclient.data.l[2] = long(W);
    bool answered = false;
    if (XSendEvent(display, W, False, NoEventMask, &e)) {
        XFlush(display);
        const auto end = TClock::now() + std::chrono::milliseconds(TimeoutMs);
        while (!answered && TClock::now() < end) {
            while (!answered && XPending(display)) {
                XEvent in;
                XNextEvent(display, &in);
                answered = in.type == ClientMessage && in.xclient.message_type == protocols &&
                           in.xclient.data.l[0] == long(ping) && in.xclient.data.l[1] == mine;
            }
            if (answered) break;
            pollfd p{ConnectionNumber(display), POLLIN, 0};
            poll(&p, 1, Pump() ? 5 : 20);
            if (Pump()) Pump()();
        }
    }
    XCloseDisplay(display);
    return answered;
}

}  // namespace realinput
