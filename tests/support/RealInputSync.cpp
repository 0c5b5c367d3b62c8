// RealInput.h's talks with the X server itself: Sync's round trip (the
// window manager's ping, which our programs answer from their message loop
// once the events before it and the work they posted are handled), the
// window manager's first frame and the screen's pixels. Xlib stays in this
// file: its macros would clash with the tests' own names.
#include "support/RealInput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <atomic>

namespace realinput {

namespace {

// A window gone before the ping reached it is no reason to end the test
// (Xlib's own handler exits the process).
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

TPing::TPing(TWindow W)
{
    FDisplay = XOpenDisplay(nullptr);
    if (!FDisplay) return;
    XSetErrorHandler(IgnoreError);
    const Window root = DefaultRootWindow(FDisplay);
    // The answer goes to the root window, where the window manager and any
    // client listening for its children's changes receive it.
    XSelectInput(FDisplay, root, StructureNotifyMask | SubstructureNotifyMask);
    static std::atomic<long> stamp{1};
    FStamp = ++stamp;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = W;
    e.xclient.message_type = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(FDisplay, "_NET_WM_PING", False));
    e.xclient.data.l[1] = FStamp;
    e.xclient.data.l[2] = long(W);
    if (!XSendEvent(FDisplay, W, False, NoEventMask, &e)) {
        XCloseDisplay(FDisplay);
        FDisplay = nullptr;
        return;
    }
    XFlush(FDisplay);
}

TPing::~TPing()
{
    if (FDisplay) XCloseDisplay(FDisplay);
}

bool TPing::Read()
{
    const Atom protocols = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(FDisplay, "_NET_WM_PING", False);
    while (!FAnswered && XPending(FDisplay)) {
        XEvent in;
        XNextEvent(FDisplay, &in);
        FAnswered = in.type == ClientMessage && in.xclient.message_type == protocols &&
                    in.xclient.data.l[0] == long(ping) && in.xclient.data.l[1] == FStamp;
    }
    return FAnswered;
}

bool TPing::Answered()
{
    if (!FDisplay || FAnswered) return FAnswered;
    XSync(FDisplay, False);
    return Read();
}

bool TPing::Wait(int TimeoutMs)
{
    if (!FDisplay) return false;
    const auto end = TClock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!Read() && TClock::now() < end) {
        pollfd p{ConnectionNumber(FDisplay), POLLIN, 0};
        poll(&p, 1, Pump() ? 5 : 20);
        if (Pump()) Pump()();
    }
    return FAnswered;
}

bool Sync(TWindow W, int TimeoutMs)
{
    return TPing(W).Wait(TimeoutMs);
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

TPixels ScreenPixels(const TArea& Area)
{
    TPixels pixels;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return pixels;
    XSetErrorHandler(IgnoreError);
    const int screen = DefaultScreen(display);
    const TArea a = Area.Width > 0 && Area.Height > 0
                        ? Area
                        : TArea{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    Visual* visual = DefaultVisual(display, screen);
    // The share of each primary in a pixel, as the visual lays it out.
    const auto primary = [](unsigned long Pixel, unsigned long Mask) {
        int shift = 0;
        while (Mask && !(Mask & 1)) {
            Mask >>= 1;
            ++shift;
        }
        const unsigned long v = (Pixel >> shift) & Mask;
        return Mask ? unsigned(v * 255 / Mask) : 0u;
    };
    if (XImage* image = XGetImage(display, DefaultRootWindow(display), a.X, a.Y, unsigned(a.Width),
                                  unsigned(a.Height), AllPlanes, ZPixmap)) {
        pixels.Width = a.Width;
        pixels.Height = a.Height;
        pixels.Rgb.reserve(size_t(a.Width) * size_t(a.Height));
        for (int y = 0; y < a.Height; ++y)
            for (int x = 0; x < a.Width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                pixels.Rgb.push_back(primary(p, visual->red_mask) << 16 | primary(p, visual->green_mask) << 8 |
                                     primary(p, visual->blue_mask));
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

}  // namespace realinput
