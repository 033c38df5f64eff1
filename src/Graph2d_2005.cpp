// The drawing window: bitmap set-up, the world-to-pixel mapping, world segments and axes; the
// true image of the sides; the picture's menu, copying and saving.
#include "Graph2d_2005.h"

#include "AxisTicks.h"
#include "ControlPanel.h"
#include "TickPainter.h"
#include "Extended.h"
#include "ImageView.h"
#include "TrueImage.h"
#include "ui_Graph2d_2005.h"

#include <QAction>
#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>

TDraw2D *Draw2D = nullptr;

namespace {

using ext::Extended;

platform::Color packed(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    return platform::rgb(R, G, B);
}

// Pixel offsets wrap around as 32-bit integers do; only positions far off the bitmap are affected.
std::int32_t offset(std::int32_t v, std::int32_t d)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(d));
}

QString integerText(std::int64_t i)
{
    return QString::number(i);
}

// The ticks of an axis from a to b, tick i at pixel(i * step): the first is always drawn, every
// later one up to the last; indices outside the 32-bit range are left out. worldAt inverts pixel
// (without rounding). Returns the step.
axis::TickStep drawAxisTicks(platform::Canvas &canvas, double a, double b, const std::function<std::int32_t(double)> &pixel,
                             const std::function<long double(long double)> &worldAt, axis::TickLayout layout,
                             std::int32_t extent)
{
    const axis::TickStep scale = axis::FindTickStep(a, b);
    const std::int64_t first = axis::FirstTick(a, scale.step);
    const std::int64_t last = std::max(axis::LastTick(b, scale.step), first);
    const std::int64_t from = std::max(first, axis::kMinIndex);
    const std::int64_t to = std::min(last, axis::kMaxIndex);

    const double step = scale.step;
    layout.position = [&pixel, step](std::int64_t i) {
        return pixel(ext::store(ext::mul(static_cast<Extended>(i), step)));
    };
    layout.indexAt = [&worldAt, step](long double p) { return worldAt(p) / step; };
    // A tick further than this from the bitmap shows neither mark nor label.
    const std::int64_t margin = 64 + std::max(canvas.penWidth(), 1) + canvas.textWidth(QStringLiteral("-2147483648")) +
                                canvas.textHeight();
    layout.lowest = static_cast<std::int32_t>(std::max<std::int64_t>(INT32_MIN, -margin));
    layout.highest = static_cast<std::int32_t>(std::min<std::int64_t>(INT32_MAX, extent + margin));
    axis::DrawTicks(canvas, from, to, layout);
    return scale;
}

} // namespace

TDraw2D::TDraw2D(QWidget *parent) : platform::Form(parent), ui(std::make_unique<Ui::Draw2D>())
{
    ui->setupUi(this);
    Panel1 = ui->Panel1;
    Image1 = ui->Image1;

    Menu = new QMenu(this);
    DrawAction = Menu->addAction(QStringLiteral("Draw"));
    DrawAction->setShortcut(QKeySequence(Qt::Key_F5));
    TrueImageAction = Menu->addAction(QStringLiteral("True image of the sides"));
    TrueImageAction->setCheckable(true);
    TrueImageAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    Menu->addSeparator();
    CopyAction = Menu->addAction(QStringLiteral("Copy picture"));
    CopyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    SaveAction = Menu->addAction(QStringLiteral("Save picture as\u2026"));
    SaveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Added to the window as well, so that their keys work whenever it is active.
    addActions({DrawAction, TrueImageAction, CopyAction, SaveAction});

    connect(DrawAction, &QAction::triggered, this, &TDraw2D::drawRequested);
    connect(TrueImageAction, &QAction::triggered, this, &TDraw2D::SwitchTrueImage);
    connect(CopyAction, &QAction::triggered, this, &TDraw2D::CopyPicture);
    connect(SaveAction, &QAction::triggered, this, &TDraw2D::SavePictureAs);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image1, &QWidget::customContextMenuRequested, this, &TDraw2D::ShowMenu);
}

TDraw2D::~TDraw2D()
{
    if (Draw2D == this)
        Draw2D = nullptr;
}

platform::Canvas &TDraw2D::Canvas()
{
    return Image1->bitmap().canvas();
}

void TDraw2D::SetSize(std::int32_t W, std::int32_t H)
{
    Panel1->setGeometry(Panel1->x(), Panel1->y(), W, H);
    platform::Bitmap &bitmap = Image1->bitmap();
    bitmap.setPixelFormat24();
    bitmap.setWidth(W);
    bitmap.setHeight(H);
    Image1->resize(W, H);
    setVisible(true);
}

void TDraw2D::SetWindow(double x1, double x2, double y1, double y2)
{
    const Extended W = Image1->width();
    const Extended H = Image1->height();
    // Each coefficient is stored before the next is formed: a fault leaves the later ones as
    // they were.
    kx = ext::store(ext::div(W, ext::sub(x2, x1)));
    ky = ext::store(ext::div(H, ext::sub(y2, y1)));
    qx = ext::store(ext::mul(-static_cast<Extended>(x1), kx));
    qy = ext::store(ext::mul(y2, ky));
}

std::int32_t TDraw2D::PixX(double x)
{
    return ext::roundToInt32(ext::add(ext::mul(kx, x), qx));
}

std::int32_t TDraw2D::PixY(double y)
{
    return ext::roundToInt32(ext::sub(qy, ext::mul(ky, y)));
}

std::optional<std::int32_t> TDraw2D::TryPixX(double x)
{
    // The coefficients are finite once set: only a NaN could make the arithmetic itself fault.
    if (std::isnan(x) || std::isnan(kx) || std::isnan(qx))
        return std::nullopt;
    return ext::tryRoundToInt32(ext::add(ext::mul(kx, x), qx));
}

std::optional<std::int32_t> TDraw2D::TryPixY(double y)
{
    if (std::isnan(y) || std::isnan(ky) || std::isnan(qy))
        return std::nullopt;
    return ext::tryRoundToInt32(ext::sub(qy, ext::mul(ky, y)));
}

void TDraw2D::Background(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    const platform::Color c = packed(R, G, B);
    platform::Canvas &canvas = Canvas();
    canvas.setPenColor(c);
    canvas.setBrushColor(c);
    // Pen and brush of one colour: the rectangle covers every pixel whatever the pen width.
    canvas.rectangle(0, 0, Image1->width(), Image1->height());
}

void TDraw2D::Line(const TPoint2D &P, const TPoint2D &Q, std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    platform::Canvas &canvas = Canvas();
    canvas.setPenColor(packed(R, G, B));
    const std::int32_t px = PixX(P.x);
    const std::int32_t py = PixY(P.y);
    canvas.moveTo(px, py);
    const std::int32_t qx = PixX(Q.x);
    const std::int32_t qy = PixY(Q.y);
    canvas.lineTo(qx, qy);
}

void TDraw2D::HLine(double xa, double xb, double y, std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    const TPoint2D P{xa, y, 0};
    const TPoint2D Q{xb, y, 0};
    Line(P, Q, R, G, B);
}

void TDraw2D::VLine(double ya, double yb, double x, std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    const TPoint2D P{x, ya, 0};
    const TPoint2D Q{x, yb, 0};
    Line(P, Q, R, G, B);
}

void TDraw2D::XAxis(double xa, double xb, double y, std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    HLine(xa, xb, y, R, G, B);
    platform::Canvas &canvas = Canvas();
    const platform::Color c = packed(R, G, B);
    canvas.setFontColor(c);
    canvas.setPenColor(c);

    const std::int32_t Y0 = PixY(y);
    axis::TickLayout layout;
    layout.mark = [&](std::int32_t X) {
        canvas.moveTo(X, offset(Y0, -3));
        canvas.lineTo(X, offset(Y0, 3));
    };
    layout.labelOrigin = [&](std::int32_t X) { return platform::Point{offset(X, 3), offset(Y0, 5)}; };
    const axis::TickStep scale = drawAxisTicks(
        canvas, xa, xb, [this](double v) { return PixX(v); }, [this](long double column) { return (column - qx) / kx; },
        layout, Image1->width());

    const std::int32_t end = PixX(xb);
    canvas.textOut(offset(end, -40), offset(Y0, 5), QStringLiteral("*10"));
    canvas.textOut(offset(end, -20), offset(Y0, 1), integerText(scale.k));
}

void TDraw2D::YAxis(double ya, double yb, double x, std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    VLine(ya, yb, x, R, G, B);
    platform::Canvas &canvas = Canvas();
    const platform::Color c = packed(R, G, B);
    canvas.setFontColor(c);
    canvas.setPenColor(c);

    const std::int32_t X0 = PixX(x);
    axis::TickLayout layout;
    layout.mark = [&](std::int32_t Y) {
        canvas.moveTo(offset(X0, -3), Y);
        canvas.lineTo(offset(X0, 3), Y);
    };
    layout.labelOrigin = [&](std::int32_t Y) { return platform::Point{offset(X0, -25), offset(Y, -15)}; };
    const axis::TickStep scale = drawAxisTicks(
        canvas, ya, yb, [this](double v) { return PixY(v); }, [this](long double row) { return (qy - row) / ky; },
        layout, Image1->height());

    const std::int32_t end = PixY(yb);
    canvas.textOut(offset(X0, 5), offset(end, 10), QStringLiteral("    "));
    canvas.textOut(offset(X0, 5), offset(end, 10), QStringLiteral("*10"));
    canvas.textOut(offset(X0, 25), offset(end, 3), integerText(scale.k));
}

std::optional<curve::Pixel> TDraw2D::ImagePixel(const TPoint2D &P)
{
    TPoint2D image;
    if (!TryTransform(P, image))
        return std::nullopt;
    const std::optional<std::int32_t> column = TryPixX(image.x);
    const std::optional<std::int32_t> row = column ? TryPixY(image.y) : std::nullopt;
    if (!row)
        return std::nullopt;
    return curve::Pixel{*column, *row};
}

void TDraw2D::TrueImageOfSide(const TPoint2D &P, const TPoint2D &Q, std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    platform::Canvas &canvas = Canvas();
    canvas.setPenColor(packed(R, G, B));
    struct Pen {
        platform::Canvas &canvas;
        void moveTo(curve::Pixel p) { canvas.moveTo(p.x, p.y); }
        void lineTo(curve::Pixel p) { canvas.lineTo(p.x, p.y); }
        // The pen's own square at the point: the end stamp of any stroke through it. Beyond
        // the last column or row there is nothing to show.
        void dot(curve::Pixel p)
        {
            if (p.x < INT32_MAX && p.y < INT32_MAX)
                canvas.rectangle(p.x, p.y, p.x + 1, p.y + 1);
        }
    } pen{canvas};
    const curve::Mapping mapping{kx, qx, ky, qy, Image1->width(), Image1->height()};
    curve::traceImageOfSide(
        {P.x, P.y}, {Q.x, Q.y}, mapping,
        [this](curve::Point w) { return ImagePixel(TPoint2D{w.x, w.y, 0}); }, pen);
}

void TDraw2D::SwitchTrueImage()
{
    // The switch is the field; the action only shows it, and the field may have been set directly.
    TrueImage = !TrueImage;
    TrueImageAction->setChecked(TrueImage);
    if (Drawn)
        emit drawRequested();
}

void TDraw2D::ShowMenu(const QPoint &at)
{
    TrueImageAction->setChecked(TrueImage);
    Menu->popup(Image1->mapToGlobal(at));
}

void TDraw2D::CopyPicture()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    // PNG is offered by name as well, whatever conversions the window system makes itself:
    // programs that paste ask for it, and it keeps every pixel.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !Image1->bitmap().save(buffer, "PNG"))
        return;
    auto *data = new QMimeData;
    data->setImageData(Image1->bitmap().image());
    data->setData(QStringLiteral("image/png"), png);
    clipboard->setMimeData(data);
}

void TDraw2D::SavePictureAs()
{
    // Qt's file dialog keeps its history and last folder in the user's settings. The program
    // keeps nothing between runs and uses no settings of its own, so they go where nothing can
    // be read or written.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    auto *dialog = new QFileDialog(this, QStringLiteral("Save picture"));
    // Qt's own dialog looks and behaves the same on every desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({QStringLiteral("Pictures (*.png *.bmp *.ppm)"), QStringLiteral("All files (*)")});
    dialog->setDirectory(QDir::currentPath());
    dialog->selectFile(QStringLiteral("picture.png"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    connect(dialog, &QFileDialog::fileSelected, this, &TDraw2D::SavePicture);
    // Shown without a nested event loop: the dialog answers through fileSelected.
    dialog->show();
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setFocus();
}

bool TDraw2D::SavePicture(const QString &path)
{
    QString problem;
    if (!platform::Bitmap::fileFormatFor(path))
        problem = QStringLiteral("The picture was not saved: the name \"%1\" does not end in .png, .bmp or .ppm.");
    else if (!Image1->bitmap().save(path))
        problem = QStringLiteral("The picture could not be written to \"%1\".");
    if (problem.isEmpty())
        return true;
    auto *app = platform::Application::instance();
    auto *box = new QMessageBox(QMessageBox::Warning, app ? app->title() : QString(),
                                problem.arg(QDir::toNativeSeparators(path)), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    return false;
}
