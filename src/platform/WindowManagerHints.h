// What the program tells an X11 window manager about its windows beyond what Qt says.
// On any other platform (offscreen, Wayland) every function here does nothing.
#pragma once

class QWidget;

namespace platform {

// Marks a shown top-level window as a tool of its whole application: transient for the
// application's window group (WM_TRANSIENT_FOR = the root window, which EWMH reads as "for the
// group"), so the window manager keeps it above the application's other windows yet minimises
// it on its own, and without a taskbar entry of its own (_NET_WM_STATE_SKIP_TASKBAR). Does
// nothing for a window not yet shown, or not on X11. Example: markAsGroupTool(panel) after
// panel->show() -> xprop shows "WM_TRANSIENT_FOR(WINDOW): window id # <root>".
void markAsGroupTool(QWidget *window);

} // namespace platform
