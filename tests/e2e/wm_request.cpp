// Asks the window manager, as a pager or taskbar does, to act on a window: close it (the request
// behind a title-bar close button: the manager then sends the window WM_DELETE_WINDOW) or
// maximise it. The answer is the manager's; this only sends the request.
// Usage: e2e-wm-request close|maximize WINDOW-ID   (exit code 0 once sent, 1 on any failure)
#include "XClient.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

using xclient::failed;

int main(int argc, char **argv)
{
    xclient::programName = "e2e-wm-request";
    if (argc != 3 || (std::strcmp(argv[1], "close") != 0 && std::strcmp(argv[1], "maximize") != 0)) {
        std::fprintf(stderr, "usage: %s close|maximize WINDOW-ID\n", argv[0]);
        return 1;
    }
    const bool close = std::strcmp(argv[1], "close") == 0;
    const unsigned long id = xclient::windowId(argv[2]);
    if (id == 0)
        return 1;
    Display *display = xclient::openDisplay();
    if (!display)
        return 1;
    const Window window = id;
    // A window that is not there is an error here, not a request nobody answers.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || failed) {
        std::fprintf(stderr, "e2e-wm-request: no window 0x%lx\n", id);
        XCloseDisplay(display);
        return 1;
    }

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 32;
    if (close) {
        event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2; // from a pager, as the manager's own button would be
    } else {
        event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
        event.xclient.data.l[0] = 1; // add
        event.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
        event.xclient.data.l[2] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
        event.xclient.data.l[3] = 2;
    }
    XSendEvent(display, attributes.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return failed ? 1 : 0;
}
