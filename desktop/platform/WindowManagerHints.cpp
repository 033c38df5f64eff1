// What the program tells an X11 window manager about its windows beyond what Qt says.
#include "desktop/platform/WindowManagerHints.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#if NT_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

QEvent::Type frameExtentsChangedEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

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

// Watches the property notices of the application's connection for the frame extents of the
// windows that asked. It belongs to the application object and goes with it.
class FrameExtentsWatcher : public QObject, public QAbstractNativeEventFilter {
public:
    FrameExtentsWatcher(QCoreApplication *app, xcb_atom_t extents) : QObject(app), extents_(extents)
    {
        app->installNativeEventFilter(this);
    }

    void add(QWidget *window)
    {
        windows_.erase(std::remove(windows_.begin(), windows_.end(), nullptr), windows_.end());
        if (std::find(windows_.begin(), windows_.end(), window) == windows_.end())
            windows_.emplace_back(window);
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *notice = static_cast<const xcb_property_notify_event_t *>(message);
        if (notice->atom != extents_)
            return false;
        for (const QPointer<QWidget> &window : windows_) {
            // Posted, not sent: Qt reads the new extents only when it handles this notice
            // itself, after this filter.
            if (window && window->internalWinId() == notice->window)
                QCoreApplication::postEvent(window, new QEvent(frameExtentsChangedEvent()));
        }
        return false;
    }

private:
    xcb_atom_t extents_;
    std::vector<QPointer<QWidget>> windows_;
};

} // namespace

void watchFrameExtents(QWidget *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!window || !connection)
        return;
    static QPointer<FrameExtentsWatcher> watcher;
    if (!watcher)
        watcher = new FrameExtentsWatcher(qGuiApp, atom(connection, "_NET_FRAME_EXTENTS"));
    watcher->add(window);
}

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

// Nor is a frame placed late put right afterwards; the position in the hints still is.
void watchFrameExtents(QWidget *)
{
}

#endif

} // namespace platform
