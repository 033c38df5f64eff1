// What the program tells an X11 window manager about its windows beyond what Qt says.
// On any other platform (offscreen, Wayland) every function here does nothing.
#pragma once

#include <QEvent>

class QWidget;

namespace platform {

// Marks a shown top-level window as a tool of its whole application: transient for the
// application's window group (WM_TRANSIENT_FOR = the root window, which EWMH reads as "for the
// group"), so the window manager keeps it above the application's other windows yet minimises
// it on its own, and without a taskbar entry of its own (_NET_WM_STATE_SKIP_TASKBAR). Does
// nothing for a window not yet shown, or not on X11. Example: markAsGroupTool(panel) after
// panel->show() -> xprop shows "WM_TRANSIENT_FOR(WINDOW): window id # <root>".
void markAsGroupTool(QWidget *window);

// The event watchFrameExtents posts to a window each time the window manager sets or changes
// the window's frame extents (_NET_FRAME_EXTENTS), once Qt has seen them: QWindow's
// frameMargins() and framePosition() then tell the new frame.
QEvent::Type frameExtentsChangedEvent();

// Has frameExtentsChangedEvent posted to the top-level window from now on, shown yet or not;
// asking twice changes nothing. Does nothing off X11 (offscreen knows its frame at once).
void watchFrameExtents(QWidget *window);

} // namespace platform
