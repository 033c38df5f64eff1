// The headless renderer: the program's own windows on Qt's offscreen platform, the edit boxes
// filled from the command line, one click on Draw, and the drawing window's bitmap written out.
#include "ControlPanel.h"
#include "Graph2d_2005.h"
#include "Options.h"
#include "Report.h"
#include "Version.h"

#include "Application.h"
#include "BitmapImage.h"
#include "ImageView.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <cstring>
#include <cstdio>
#include <exception>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

constexpr const char *kName = "nonlinear-transform-render";

// Every line on standard error names the renderer, whoever speaks: a script's log then says
// where each line came from.
void printError(const std::string &message)
{
    std::fprintf(stderr, "%s: %s\n", kName, message.c_str());
    std::fflush(stderr);
}

// Standard error belongs to the one-line message; the offscreen platform's own chatter (no
// window manager, no screen details) would only garble it.
void quietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        printError(message.toLocal8Bit().toStdString());
}

std::string oneLine(const QString &text)
{
    QString s = text;
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    return s.toLocal8Bit().toStdString();
}

void printLine(std::FILE *to, const std::string &line)
{
    std::fputs(line.c_str(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

int usageError(const QString &message)
{
    printError(message.toLocal8Bit().toStdString() + " (see --help)");
    return 2;
}

render::Pair pairOf(const TPoint2D &p)
{
    return {p.x, p.y};
}

// The picture with each pixel as an n x n block: every row widened once, then copied n times.
QImage enlarged(const QImage &image, int n)
{
    QImage big(image.width() * n, image.height() * n, QImage::Format_RGB888);
    if (big.isNull())
        return big;
    const qsizetype rowBytes = qsizetype(big.width()) * 3;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *from = image.constScanLine(y);
        uchar *to = big.scanLine(y * n);
        for (int x = 0; x < image.width(); ++x)
            for (int k = 0; k < n; ++k)
                std::memcpy(to + (qsizetype(x) * n + k) * 3, from + qsizetype(x) * 3, 3);
        for (int k = 1; k < n; ++k)
            std::memcpy(big.scanLine(y * n + k), to, size_t(rowBytes));
    }
    return big;
}

bool writePicture(const raster::Bitmap &bitmap, const render::Options &options, QIODevice &device)
{
    if (options.scale == 1)
        return platform::save(bitmap, device, options.format);
    const QImage big = enlarged(platform::imageOf(bitmap), options.scale);
    return !big.isNull() && big.save(&device, options.format);
}

// To a file through a temporary one that replaces it only when complete, so that a failed
// write leaves nothing behind; to standard output as it comes.
bool savePicture(const raster::Bitmap &bitmap, const render::Options &options)
{
    if (options.out == QLatin1String(render::kStandardOutput)) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly))
            return false;
        return writePicture(bitmap, options, out) && out.flush();
    }
    QSaveFile file(options.out);
    return file.open(QIODevice::WriteOnly) && writePicture(bitmap, options, file) && file.commit();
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
        printError("the drawing window was not created");
        return 1;
    }

    const auto boxes = Control_Panel->editBoxes();
    static_assert(boxes.size() == render::kBoxOptions.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (options.texts[i])
            boxes[i]->setText(*options.texts[i]);
    Draw2D->TrueImage = options.trueImage;

    Control_Panel->Start_Button->click();

    if (!savePicture(Draw2D->Image1->bitmap(), options)) {
        if (options.out == QLatin1String(render::kStandardOutput))
            printError("cannot write to standard output");
        else
            printError("cannot write '" + options.out.toLocal8Bit().toStdString() + "'");
        return 2;
    }

    // The report holds the box's text as shown (JSON escapes whatever it holds); standard
    // error gets it on one line.
    std::optional<QString> error;
    if (!errorBoxes.empty())
        error = errorBoxes.front().text;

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
        if (error)
            f.error = error->toStdString();
        printLine(stdout, render::reportJson(f));
    }

    Control_Panel = nullptr;
    app.destroyForms();
    Draw2D = nullptr;

    if (error) {
        printError(oneLine(*error));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const render::ParseResult parsed = render::parseArguments(args);
    switch (parsed.action) {
    case render::ParseResult::Action::Help:
        std::fputs(render::usageText(QString::fromLatin1(kName)).toLocal8Bit().constData(), stdout);
        return 0;
    case render::ParseResult::Action::Version:
        std::printf("%s %s\n", kName, kProgramVersion);
        return 0;
    case render::ParseResult::Action::UsageError:
        return usageError(parsed.error);
    case render::ParseResult::Action::Render:
        break;
    }
    // A picture's bytes on a terminal only garble it.
    if (parsed.options.out == QLatin1String(render::kStandardOutput) && isatty(STDOUT_FILENO))
        return usageError(QStringLiteral("standard output is a terminal: redirect it, or give a file with -o FILE"));
    char fallbackName[] = "nonlinear-transform-render";
    try {
        return drawAndSave(parsed.options, argc > 0 && argv[0] ? argv[0] : fallbackName);
    } catch (const std::exception &e) {
        printError(e.what());
        return 1;
    }
}
