// The headless renderer: the program's own windows on Qt's offscreen platform, the edit boxes
// filled from the command line, one click on Draw, and the drawing window's bitmap written out.
#include "ControlPanel.h"
#include "Graph2d_2005.h"
#include "Options.h"
#include "Report.h"

#include "Application.h"
#include "Bitmap.h"
#include "ImageView.h"

#include <QByteArray>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char *kName = "nonlinear-transform-render";

// Standard error belongs to the one-line message; the offscreen platform's own chatter (no
// window manager, no screen details) would only garble it.
void quietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: %s\n", kName, message.toLocal8Bit().constData());
        std::fflush(stderr);
    }
}

std::string oneLine(const QString &text)
{
    QString s = text;
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    return s.toStdString();
}

void printLine(std::FILE *to, const std::string &line)
{
    std::fputs(line.c_str(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

int usageError(const std::string &message)
{
    printLine(stderr, std::string(kName) + ": " + message + " (see --help)");
    return 2;
}

render::Pair pairOf(const TPoint2D &p)
{
    return {p.x, p.y};
}

int drawAndSave(const render::Options &options, char *argv0)
{
    // The platform is chosen when the application object is made; the one of the environment
    // (a real display, perhaps) must not win.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQtMessages);

    // Qt takes options of its own (-platform, -reverse, ...) from the arguments it is given; the
    // renderer's arguments are texts for the edit boxes and must reach no one else.
    int qtArgc = 1;
    char *qtArgv[] = {argv0, nullptr};
    platform::Application app(qtArgc, qtArgv);
    std::vector<platform::ErrorBoxRecord> errorBoxes;
    app.setErrorReporter(std::make_unique<platform::RecordingReporter>(errorBoxes));

    Control_Panel = app.createForm<TControl_Panel>();
    if (!Draw2D) {
        printLine(stderr, std::string(kName) + ": the drawing window was not created");
        return 1;
    }

    const auto boxes = Control_Panel->editBoxes();
    static_assert(boxes.size() == render::kBoxOptions.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (options.texts[i])
            boxes[i]->setText(QString::fromLocal8Bit(options.texts[i]->data(), qsizetype(options.texts[i]->size())));

    Control_Panel->Start_Button->click();

    // Saving goes through a temporary file that replaces the target only when complete, so a
    // failed write leaves nothing behind.
    const QString out = QString::fromLocal8Bit(options.out.data(), qsizetype(options.out.size()));
    if (!Draw2D->Image1->bitmap().save(out)) {
        printLine(stderr, std::string(kName) + ": cannot write '" + options.out + "'");
        return 2;
    }

    std::optional<std::string> error;
    if (!errorBoxes.empty())
        error = oneLine(errorBoxes.front().text);

    if (options.report) {
        const TDraw2D &d = *Draw2D;
        render::ReportFields f;
        f.kx = d.kx;
        f.ky = d.ky;
        f.qx = d.qx;
        f.qy = d.qy;
        f.x1 = d.x1;
        f.x2 = d.x2;
        f.y1 = d.y1;
        f.y2 = d.y2;
        f.A = pairOf(d.A);
        f.B = pairOf(d.B);
        f.C = pairOf(d.C);
        f.FA = pairOf(d.FA);
        f.FB = pairOf(d.FB);
        f.FC = pairOf(d.FC);
        f.error = error;
        printLine(stdout, render::reportJson(f));
    }

    Control_Panel = nullptr;
    app.destroyForms();
    Draw2D = nullptr;

    if (error) {
        printLine(stderr, *error);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const render::ParseResult parsed = render::parseArguments(args);
    switch (parsed.action) {
    case render::ParseResult::Action::Help:
        std::fputs(render::usageText(kName).c_str(), stdout);
        return 0;
    case render::ParseResult::Action::UsageError:
        return usageError(parsed.error);
    case render::ParseResult::Action::Render:
        break;
    }
    char fallbackName[] = "nonlinear-transform-render";
    try {
        return drawAndSave(parsed.options, argc > 0 && argv[0] ? argv[0] : fallbackName);
    } catch (const std::exception &e) {
        printLine(stderr, std::string(kName) + ": " + e.what());
        return 1;
    }
}
