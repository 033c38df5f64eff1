// What the end-to-end tests' small X clients share: a window id read from the command line, and
// the display opened with X errors noted (and said on standard error) instead of ending the
// program, so that it can still close the display and give its own exit code.
#pragma once

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace xclient {

inline const char *programName = "";
inline bool failed = false;

inline int onError(Display *, XErrorEvent *event)
{
    std::fprintf(stderr, "%s: X error %d\n", programName, event->error_code);
    failed = true;
    return 0;
}

// The window id in text, decimal or 0x hexadecimal as xdotool prints it; 0, said on standard
// error, for anything else.
inline unsigned long windowId(const char *text)
{
    char *end = nullptr;
    errno = 0;
    const unsigned long id = std::strtoul(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || id == 0) {
        std::fprintf(stderr, "%s: not a window id: %s\n", programName, text);
        return 0;
    }
    return id;
}

// The display of $DISPLAY, its errors noted in failed; null, said on standard error, when it
// cannot be opened.
inline Display *openDisplay()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the display\n", programName);
        return nullptr;
    }
    XSetErrorHandler(onError);
    return display;
}

} // namespace xclient
