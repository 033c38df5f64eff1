// A plain X11 window that asks for its place before it is first mapped, as the ICCCM means a
// program to (user-specified position and size, fixed size), for comparing where a window
// manager puts the program's windows with where it puts a window that asked for the same place.
// Usage: e2e-placed-window X Y WIDTH HEIGHT TITLE   (runs until it is ended by a signal)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

bool number(const char *text, long &value)
{
    char *end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0';
}

} // namespace

int main(int argc, char **argv)
{
    long x = 0, y = 0, w = 0, h = 0;
    if (argc != 6 || !number(argv[1], x) || !number(argv[2], y) || !number(argv[3], w) || !number(argv[4], h) ||
        w <= 0 || h <= 0) {
        std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT TITLE\n", argv[0]);
        return 1;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "e2e-placed-window: cannot open the display\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), int(x), int(y), unsigned(w),
                                              unsigned(h), 0, 0, WhitePixel(display, DefaultScreen(display)));
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PMinSize | PMaxSize;
    hints.x = int(x);
    hints.y = int(y);
    hints.width = hints.min_width = hints.max_width = int(w);
    hints.height = hints.min_height = hints.max_height = int(h);
    XSetWMNormalHints(display, window, &hints);
    XStoreName(display, window, argv[5]);
    XMapWindow(display, window);
    XFlush(display);
    // Stays until it is ended, answering the server's events.
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
