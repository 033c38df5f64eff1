// What the program tells an X11 window manager about its windows beyond what Qt says.
#include "WindowManagerHints.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if NT_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace platform {

#if NT_HAVE_XCB

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name, std::size_t length)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(length), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

template <std::size_t N>
xcb_atom_t atom(xcb_connection_t *connection, const char (&name)[N])
{
    return atom(connection, name, N - 1);
}

} // namespace

void markAsGroupTool(QWidget *window)
{
    if (!window || !window->isWindow() || !window->isVisible() || !window->windowHandle())
        return;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    if (!geometry)
        return;
    const xcb_window_t root = geometry->root;

    // Qt writes the application's client leader there, which no window manager takes for the
    // group; the window managers watch the property and re-read it at once.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                        &root);

    // The window is mapped: its state changes by a request to the window manager, not by
    // writing the property.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atom(connection, "_NET_WM_STATE");
    message.data.data32[0] = 1; // add
    message.data.data32[1] = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    message.data.data32[2] = 0;
    message.data.data32[3] = 1; // from an ordinary application
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

#else

// Built without the X11 development files: the windows keep what Qt alone tells the window
// manager (a tool window), which most window managers also keep above and off the taskbar.
void markAsGroupTool(QWidget *)
{
}

#endif

} // namespace platform
