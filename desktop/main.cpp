// The program's entry: --help and --version answered without a display, then the application,
// the control panel (whose creation sets up the drawing window) and the event loop.
#include "desktop/ControlPanel.h"
#include "desktop/ProgramInfo.h"

#include "desktop/platform/Application.h"
#include "files/StandardOutput.h"
#include "version/Version.h"

#include <QStringList>
#include <cstdio>
#include <string>

namespace {

// What --help or --version printed must all have arrived: 2 and a line on standard error if not.
int closingStandardOutput()
{
    const std::string lost = files::closeStandardOutput();
    if (lost.empty())
        return 0;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", kProgramName, lost.c_str());
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    switch (programRequest(arguments)) {
    case ProgramRequest::Help:
        std::fputs(programHelpText().toLocal8Bit().constData(), stdout);
        return closingStandardOutput();
    case ProgramRequest::Version:
        std::printf("%s\n", programVersionLine().toLocal8Bit().constData());
        return closingStandardOutput();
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
