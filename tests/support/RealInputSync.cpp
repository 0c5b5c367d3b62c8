// RealInput.h's talks with the X server itself: Sync's round trip (the
// window manager's ping, which our programs answer from their message loop
// once the events before it and the work they posted are handled) and the
// window manager's first frame. Xlib stays in this file: its macros would
// clash with the tests' own names.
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

bool WindowManagerFrames(int TimeoutMs)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XSetErrorHandler(IgnoreError);
    const Window root = DefaultRootWindow(display);
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 40, 30, 0, 0, 0);
    XStoreName(display, probe, "realinput-probe");
    XSelectInput(display, probe, StructureNotifyMask);
    XMapWindow(display, probe);
    XFlush(display);
    bool framed = false;
    const auto end = TClock::now() + std::chrono::milliseconds(TimeoutMs);
    auto again = TClock::now() + std::chrono::milliseconds(500);
    while (!framed && TClock::now() < end) {
        // openbox drops the map requests of its first moments unanswered,
        // although it has announced itself: asked again until it frames it.
        if (TClock::now() >= again) {
            XMapWindow(display, probe);
            XFlush(display);
            again = TClock::now() + std::chrono::milliseconds(500);
        }
        while (!framed && XPending(display)) {
            XEvent in;
            XNextEvent(display, &in);
            framed = in.type == ReparentNotify && in.xreparent.window == probe && in.xreparent.parent != root;
        }
        if (framed) break;
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, Pump() ? 5 : 20);
        if (Pump()) Pump()();
    }
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
    return framed;
}

}  // namespace realinput
