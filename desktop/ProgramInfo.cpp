// Who the program is to the desktop, and its --help and --version.
#include "desktop/ProgramInfo.h"

#include "version/Version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QIcon>

namespace {

const QCommandLineOption kHelp({"h", "help"}, "Print this text and exit.");
const QCommandLineOption kVersion({"v", "version"}, "Print the name and the version and exit.");

} // namespace

ProgramRequest programRequest(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform, -visual); read as packed short options
    // "-visual" would hold a v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(kHelp);
    parser.addOption(kVersion);
    // Unknown options are no error here: the arguments belong to Qt and to no one else.
    parser.parse(arguments);
    if (parser.isSet(kHelp))
        return ProgramRequest::Help;
    if (parser.isSet(kVersion))
        return ProgramRequest::Version;
    return ProgramRequest::Run;
}

QString programVersionLine()
{
    return QLatin1String(kProgramName) + u' ' + QLatin1String(kProgramVersion);
}

QString programHelpText()
{
    return QStringLiteral("Usage: ") + QLatin1String(kProgramName) + QStringLiteral(
        " [OPTION]\n"
        "Draws a triangle, decimal axes and the image of the triangle under a nonlinear map of\n"
        "the plane, in two windows: the control panel and the drawing window.\n"
        "\n"
        "  -h, --help      print this text and exit\n"
        "  -v, --version   print the name and the version and exit\n"
        "\n"
        "Any other argument is ignored.\n");
}

void setProgramIdentity()
{
    QGuiApplication::setApplicationVersion(QLatin1String(kProgramVersion));
    QGuiApplication::setDesktopFileName(QLatin1String(kDesktopId));
    QIcon builtIn;
    builtIn.addFile(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(kDesktopId)));
    // A Qt without its SVG plug-in still shows these.
    for (int size : {48, 128})
        builtIn.addFile(QStringLiteral(":/icons/%1-%2.png").arg(QLatin1String(kDesktopId)).arg(size), QSize(size, size));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QLatin1String(kDesktopId), builtIn));
}
