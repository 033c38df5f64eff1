// The program's entry: --help and --version answered without a display, then the application,
// the control panel (whose creation sets up the drawing window) and the event loop.
#include "desktop/ControlPanel.h"
#include "desktop/ProgramInfo.h"

#include "desktop/platform/Application.h"

#include <QStringList>
#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    switch (programRequest(arguments)) {
    case ProgramRequest::Help:
        std::fputs(programHelpText().toLocal8Bit().constData(), stdout);
        return 0;
    case ProgramRequest::Version:
        std::printf("%s\n", programVersionLine().toLocal8Bit().constData());
        return 0;
    case ProgramRequest::Run:
        break;
    }

    // Under a Wayland session with XWayland, X11: the windows' places are part of the program.
    platform::choosePlatform(argc, argv);
    platform::Application app(argc, argv);
    setProgramIdentity();
    Control_Panel = app.createForm<TControl_Panel>();
    return app.run();
}
