// The drawing window: bitmap set-up, the world-to-pixel mapping, world segments and axes; the
// true image of the sides; the picture's menu, copying and saving.
#include "Graph2d_2005.h"

#include "AxisTicks.h"
#include "ControlPanel.h"
#include "TickPainter.h"
#include "Extended.h"
#include "ImageView.h"
#include "ShowAgain.h"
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
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>

TDraw2D *Draw2D = nullptr;

namespace {

using ext::Extended;

// What sets the two axes apart: whether the ticks stand on rows, and where the labels stand, in
// pixels along the axis and across it from the tick (or the window's end) and the axis line.
struct AxisStyle {
    bool vertical;
    axis::Offset tickLabel;
    axis::Offset endLabel;      // "*10"
    axis::Offset exponentLabel; // the step's exponent, set a little higher
    // The y axis first writes four blanks where "*10" goes: a box in the brush colour under the end
    // label, which has always been part of its picture.
    bool blankBeforeEndLabel;
};

constexpr AxisStyle kXAxis{false, {3, 5}, {-40, 5}, {-20, 1}, false};
constexpr AxisStyle kYAxis{true, {-15, -25}, {10, 5}, {3, 25}, true};

} // namespace

TDraw2D::TDraw2D(QWidget *parent) : platform::Form(parent), ui(std::make_unique<Ui::Draw2D>())
{
    ui->setupUi(this);
    Panel1 = ui->Panel1;
    Image1 = ui->Image1;
    // The picture has one size: a larger window would only add white around it.
    setBorderStyle(BorderStyle::Single);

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
    ShowPanelAction = new QAction(QStringLiteral("Show control panel"), this);
    ShowPanelAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    panelSeparator_ = new QAction(this);
    panelSeparator_->setSeparator(true);
    // Added to the window as well, so that their keys work whenever it is active.
    addActions({DrawAction, TrueImageAction, CopyAction, SaveAction, ShowPanelAction});
    connect(ShowPanelAction, &QAction::triggered, this, &TDraw2D::ShowPanel);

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
    return axis::tryPixelOf(axis::Mapping{kx, qx, false}, x);
}

std::optional<std::int32_t> TDraw2D::TryPixY(double y)
{
    return axis::tryPixelOf(axis::Mapping{ky, qy, true}, y);
}

void TDraw2D::Background(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    const platform::Color c = platform::rgb(R, G, B);
    platform::Canvas &canvas = Canvas();
    canvas.setPenColor(c);
    canvas.setBrushColor(c);
    // Pen and brush of one colour: the rectangle covers every pixel whatever the pen width.
    canvas.rectangle(0, 0, Image1->width(), Image1->height());
}

void TDraw2D::Line(const TPoint2D &P, const TPoint2D &Q, std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    platform::Canvas &canvas = Canvas();
    canvas.setPenColor(platform::rgb(R, G, B));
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
    Axis(false, xa, xb, y, platform::rgb(R, G, B));
}

void TDraw2D::YAxis(double ya, double yb, double x, std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    VLine(ya, yb, x, R, G, B);
    Axis(true, ya, yb, x, platform::rgb(R, G, B));
}

void TDraw2D::Axis(bool vertical, double a, double b, double across, platform::Color c)
{
    const AxisStyle &style = vertical ? kYAxis : kXAxis;
    platform::Canvas &canvas = Canvas();
    canvas.setFontColor(c);
    canvas.setPenColor(c);

    // Along a vertical axis world values become rows, across it columns; and the reverse.
    const axis::Mapping along = style.vertical ? axis::Mapping{ky, qy, true} : axis::Mapping{kx, qx, false};
    const std::int32_t crossing = style.vertical ? PixX(across) : PixY(across);
    const std::int32_t extent = style.vertical ? Image1->height() : Image1->width();

    const axis::TickRange ticks = axis::TicksBetween(a, b);
    axis::TickLayout layout;
    layout.step = ticks.scale.step;
    layout.mapping = along;
    layout.vertical = style.vertical;
    layout.crossing = crossing;
    layout.label = style.tickLabel;
    // A tick further than this from the bitmap shows neither mark nor label.
    const std::int64_t margin = 64 + std::max(canvas.penWidth(), 1) + canvas.textWidth(QStringLiteral("-2147483648")) +
                                canvas.textHeight();
    layout.lowest = static_cast<std::int32_t>(std::max<std::int64_t>(INT32_MIN, -margin));
    layout.highest = static_cast<std::int32_t>(std::min<std::int64_t>(INT32_MAX, extent + margin));
    axis::DrawTicks(canvas, ticks.from, ticks.to, layout);

    const std::int32_t end = axis::pixelOf(along, b);
    const auto textAt = [&](axis::Offset at, const QString &text) {
        const std::int32_t p = axis::shifted(end, at.along);
        const std::int32_t q = axis::shifted(crossing, at.across);
        if (style.vertical)
            canvas.textOut(q, p, text);
        else
            canvas.textOut(p, q, text);
    };
    if (style.blankBeforeEndLabel)
        textAt(style.endLabel, QStringLiteral("    "));
    textAt(style.endLabel, QStringLiteral("*10"));
    textAt(style.exponentLabel, QString::number(ticks.scale.k));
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
    canvas.setPenColor(platform::rgb(R, G, B));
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
    // Closing the panel only hides it; the menu is then where it comes back from.
    const bool panelHidden = Control_Panel && !Control_Panel->isVisible();
    if (panelHidden && !Menu->actions().contains(ShowPanelAction)) {
        Menu->addAction(panelSeparator_);
        Menu->addAction(ShowPanelAction);
    } else if (!panelHidden) {
        Menu->removeAction(panelSeparator_);
        Menu->removeAction(ShowPanelAction);
    }
    Menu->popup(Image1->mapToGlobal(at));
}

void TDraw2D::ShowPanel()
{
    if (Control_Panel)
        platform::showAgain(*Control_Panel);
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
    // One entry a type: a name typed without an extension takes the one of the type chosen
    // (PNG unless another is), as Qt adds the default suffix to a name without a full stop.
    dialog->setNameFilters({QStringLiteral("PNG picture (*.png)"), QStringLiteral("BMP picture (*.bmp)"),
                            QStringLiteral("PPM picture (*.ppm)"), QStringLiteral("All files (*)")});
    dialog->setDefaultSuffix(QStringLiteral("png"));
    connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString &filter) {
        static const QRegularExpression pattern(QStringLiteral(R"(\*\.(\w+))"));
        const QRegularExpressionMatch type = pattern.match(filter);
        dialog->setDefaultSuffix(type.hasMatch() ? type.captured(1) : QStringLiteral("png"));
    });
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
