// The program's identity on the desktop and its --help and --version: the parser on its own,
// and the built program run as a child process without a display.
#include "support/ChildProcess.h"
#include "desktop/ProgramInfo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QIcon>

#include <string>
#include <vector>

namespace {

TEST(ProgramRequest, OnlyHelpAndVersionAreAnswered)
{
    using R = ProgramRequest;
    struct Case {
        QStringList arguments; // after the program's name
        R request;
    };
    const std::vector<Case> cases = {
        {{}, R::Run},
        {{"--help"}, R::Help},
        {{"-h"}, R::Help},
        {{"--version"}, R::Version},
        {{"-v"}, R::Version},
        {{"--version", "--help"}, R::Help},
        // anywhere among other arguments, which are no error
        {{"picture.png", "--bogus", "-v"}, R::Version},
        {{"-platform", "offscreen", "--help"}, R::Help},
        // Qt's own single-dash options are words, not packed letters: -visual holds no -v
        {{"-visual", "0x21"}, R::Run},
        {{"-reverse"}, R::Run},
        {{"-hv"}, R::Run},
        {{"--helpme"}, R::Run},
        {{"--version=1"}, R::Version},
        {{"--", "--help"}, R::Run},
        {{"help", "version"}, R::Run},
    };
    for (const Case &c : cases)
        EXPECT_EQ(programRequest(QStringList{"nonlinear-transform"} + c.arguments), c.request)
            << c.arguments.join(' ').toStdString();
}

TEST(ProgramIdentity, VersionDesktopEntryAndIcon)
{
    setProgramIdentity();
    EXPECT_EQ(QGuiApplication::applicationVersion(), NT_VERSION);
    EXPECT_EQ(QGuiApplication::desktopFileName(), "io.github.nonlinear_transform.NonlinearTransform");
    // No icon theme holds the icon on the test machine: the built-in copy is there at both sizes.
    const QIcon icon = QGuiApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {48, 128}) {
        const QPixmap pixmap = icon.pixmap(QSize(size, size));
        EXPECT_EQ(pixmap.size(), QSize(size, size)) << size;
    }
}

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The built program with no display to open: answering must not need one. Started without
// QProcess, which cannot fork under qemu-user (the arm64 suite runs there).
Outcome runProgram(const QStringList &args)
{
    support::ChildCommand command;
    command.program = NT_PROGRAM;
    for (const QString &a : args)
        command.args.push_back(a.toLocal8Bit().toStdString());
    command.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    command.set = {"QT_QPA_PLATFORM=xcb"};
    const support::ChildOutcome c = support::runChild(command);
    Outcome r;
    if (!c.exited) {
        ADD_FAILURE() << "the program did not finish normally: " << c.failure;
        return r;
    }
    r.exitCode = c.exitCode;
    r.out = QByteArray::fromStdString(c.out);
    r.err = QByteArray::fromStdString(c.err);
    return r;
}

TEST(ProgramCommandLine, VersionAndHelpWithoutADisplay)
{
    for (const char *option : {"--version", "-v"}) {
        const Outcome r = runProgram({option});
        EXPECT_EQ(r.exitCode, 0) << option;
        EXPECT_EQ(r.out, "nonlinear-transform " NT_VERSION "\n") << option;
        EXPECT_EQ(r.err, "") << option;
    }
    for (const char *option : {"--help", "-h"}) {
        const Outcome r = runProgram({"ignored", option});
        EXPECT_EQ(r.exitCode, 0) << option;
        EXPECT_TRUE(r.out.startsWith("Usage: nonlinear-transform ")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("--version"));
        EXPECT_EQ(r.err, "") << option;
    }
}

// A --help or --version that standard output does not take is a failure, as in GNU programs:
// status 2 and the reason on standard error; a closed one (>&-) or a full one (/dev/full).
TEST(ProgramCommandLine, LostHelpOrVersionIsAFailure)
{
    const struct {
        const char *redirect;
        const char *reason;
    } outputs[] = {{">&-", "Bad file descriptor"}, {">/dev/full", "No space left on device"}};
    for (const auto &output : outputs) {
        if (std::string(output.redirect) == ">/dev/full" && !QFile::exists("/dev/full"))
            GTEST_SKIP() << "no /dev/full";
        for (const char *option : {"--help", "--version"}) {
            SCOPED_TRACE(std::string(option) + " " + output.redirect);
            support::ChildCommand command;
            command.program = "/bin/sh";
            command.args = {"-c", std::string("exec \"$0\" \"$@\" ") + output.redirect, NT_PROGRAM, option};
            command.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
            command.set = {"QT_QPA_PLATFORM=xcb"};
            const support::ChildOutcome c = support::runChild(command);
            ASSERT_TRUE(c.exited) << c.failure;
            EXPECT_EQ(c.exitCode, 2);
            EXPECT_EQ(c.err, std::string("nonlinear-transform: cannot write to standard output: ") + output.reason + "\n");
        }
    }
}

} // namespace
