// The main of every widget test: one application object on the offscreen platform, with a
// recorder in place of the modal error box, then all GoogleTest tests.
#include "support/WidgetTest.h"

#include "desktop/platform/Application.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTimer>
#include <memory>

namespace widgettest {
namespace {

std::vector<ErrorBox> &recorded()
{
    static std::vector<ErrorBox> boxes;
    return boxes;
}

} // namespace

const std::vector<ErrorBox> &errorBoxes()
{
    return recorded();
}

void clearErrorBoxes()
{
    recorded().clear();
}

int runEventLoopWith(const std::function<void()> &first)
{
    auto *app = platform::Application::instance();
    QObject context;
    QTimer::singleShot(0, &context, first);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, app, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    return app->run();
}

void installRecorder()
{
    if (auto *app = platform::Application::instance())
        app->setErrorReporter(std::make_unique<platform::RecordingReporter>(recorded()));
}

} // namespace widgettest

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    platform::Application app(argc, argv);
    widgettest::installRecorder();
    return RUN_ALL_TESTS();
}
