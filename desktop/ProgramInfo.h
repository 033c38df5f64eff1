// Who the program is to the desktop (version, desktop entry, icon) and the two questions its
// command line answers (--help, --version) before any window is made.
#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for. -h/--help and -v/--version are answered wherever they appear
// as options; every other argument is left to Qt's own options and otherwise ignored, so an
// unknown option or a file name starts the program as usual. Arguments after "--" are not
// options. help wins over version. Example: {"nonlinear-transform", "-v"} -> Version;
// {"nonlinear-transform", "--", "--help"} -> Run.
enum class ProgramRequest { Run, Help, Version };
ProgramRequest programRequest(const QStringList &arguments);

// "nonlinear-transform 1.0.0": the name and the version, what --version prints.
QString programVersionLine();
// What --help prints: usage, one line on the program, the two options.
QString programHelpText();

// Gives the running application its version, its desktop file name (the desktop entry's id, so
// that the Wayland app id names the entry) and its window icon: the icon theme's icon of that
// name when one is installed, else the copy built into the program. Needs the application
// object.
void setProgramIdentity();
