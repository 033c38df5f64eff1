// The window system the program asks Qt for: the user's choice first, then X11 through
// XWayland where both displays are there, Wayland where it is alone.
#include "desktop/platform/Application.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

namespace {

struct PlatformCase {
    const char *what;
    QByteArray qpaPlatform, waylandDisplay, display;
    QStringList arguments;
    QByteArray expected; // empty: Qt's own choice
};

TEST(PreferredPlatform, UserChoiceThenXWaylandThenWayland)
{
    const QStringList plain{"nonlinear-transform"};
    const PlatformCase cases[] = {
        // no choice made
        {"both displays", "", "wayland-0", ":0", plain, "xcb"},
        {"Wayland alone", "", "wayland-0", "", plain, "wayland"},
        {"X alone", "", "", ":0", plain, ""},
        {"neither", "", "", "", plain, ""},
        {"no arguments at all", "", "wayland-1", ":1", {}, "xcb"},
        // the user's choice stands
        {"QT_QPA_PLATFORM=wayland", "wayland", "wayland-0", ":0", plain, ""},
        {"QT_QPA_PLATFORM=xcb", "xcb", "wayland-0", "", plain, ""},
        {"QT_QPA_PLATFORM=offscreen", "offscreen", "wayland-0", ":0", plain, ""},
        {"-platform wayland", "", "wayland-0", ":0", {"nonlinear-transform", "-platform", "wayland"}, ""},
        {"--platform xcb", "", "wayland-0", "", {"nonlinear-transform", "--platform", "xcb"}, ""},
        // only Qt's own option counts, and not as the program's name
        {"-platformtheme", "", "wayland-0", ":0", {"nonlinear-transform", "-platformtheme", "gtk3"}, "xcb"},
        {"a value -platform", "", "wayland-0", ":0", {"-platform"}, "xcb"},
    };
    for (const PlatformCase &c : cases)
        EXPECT_EQ(platform::preferredPlatform(c.qpaPlatform, c.waylandDisplay, c.display, c.arguments), c.expected)
            << c.what;
}

TEST(PreferredPlatform, ChoosePlatformSetsTheEnvironment)
{
    qputenv("WAYLAND_DISPLAY", "wayland-test");
    qputenv("DISPLAY", ":42");
    qunsetenv("QT_QPA_PLATFORM");
    char name[] = "nonlinear-transform";
    char *argv[] = {name, nullptr};
    platform::choosePlatform(1, argv);
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "xcb");

    qunsetenv("DISPLAY");
    qunsetenv("QT_QPA_PLATFORM");
    platform::choosePlatform(1, argv);
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "wayland");

    // A choice already made is kept.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DISPLAY", ":42");
    platform::choosePlatform(1, argv);
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "offscreen");
}

} // namespace
