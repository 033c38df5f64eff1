// The drawing window: bitmap set-up, the world-to-pixel mapping, world segments and axes.
#include "Graph2d_2005.h"

#include "AxisTicks.h"
#include "TickPainter.h"
#include "Extended.h"
#include "ImageView.h"
#include "ui_Graph2d_2005.h"

#include <QString>
#include <algorithm>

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
