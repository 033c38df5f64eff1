// Asks an X window to close the way a title-bar close button does: a WM_DELETE_WINDOW message.
// The end-to-end test runs without a window manager, so nothing else would send it.
// Usage: e2e-close-window WINDOW-ID   (exit code 0 once sent, 1 on any failure)
#include "XClient.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

using xclient::failed;

int main(int argc, char **argv)
{
    xclient::programName = "e2e-close-window";
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
        return 1;
    }
    const unsigned long id = xclient::windowId(argv[1]);
    if (id == 0)
        return 1;
    Display *display = xclient::openDisplay();
    if (!display)
        return 1;
    const Window window = id;
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);

    // Only a window that takes part in the protocol understands the message.
    Atom *supported = nullptr;
    int count = 0;
    bool takesPart = false;
    if (XGetWMProtocols(display, window, &supported, &count)) {
        for (int i = 0; i < count; ++i)
            takesPart = takesPart || supported[i] == deleteWindow;
        XFree(supported);
    }
    if (!takesPart || failed) {
        std::fprintf(stderr, "e2e-close-window: window 0x%lx does not take WM_DELETE_WINDOW\n", id);
        XCloseDisplay(display);
        return 1;
    }

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return failed ? 1 : 0;
}
