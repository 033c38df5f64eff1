// The drawing window: its bitmap, the scene state, the world-to-pixel mapping, world segments
// and decimal axes.
#pragma once

#include "Application.h"
#include "Canvas.h"

#include <QFrame>
#include <cstdint>
#include <memory>

namespace platform {
class ImageView;
}
namespace Ui {
class Draw2D;
}

// A world point. The third component is carried along and never read or written.
struct TPoint2D {
    double x = 0;
    double y = 0;
    double z = 0;
};

class TDraw2D : public platform::Form {
    Q_OBJECT
public:
    explicit TDraw2D(QWidget *parent = nullptr);
    ~TDraw2D() override;

    // Fields in their declared order; all zero at creation.
    QFrame *Panel1 = nullptr;
    platform::ImageView *Image1 = nullptr;
    double kx = 0; // pixels per world unit along x
    double ky = 0; // pixels per world unit along y
    double qx = 0; // pixel column of world x = 0
    double qy = 0; // pixel row of world y = 0
    TPoint2D A, B, C;
    TPoint2D FA, FB, FC;
    double x1 = 0, x2 = 0; // left and right bound of the world window
    double y1 = 0, y2 = 0; // lower and upper bound of the world window
    std::uint8_t ColR = 0, ColG = 0, ColB = 0;
    // Whether the Draw action also draws the true, curved image of the sides; off at start.
    bool TrueImage = false;

    // Sizes panel, image and bitmap, and shows the window.
    void SetSize(std::int32_t W, std::int32_t H);
    // Maps world x1 to column 0, x2 to column W, y2 to row 0 and y1 to row H.
    void SetWindow(double x1, double x2, double y1, double y2);
    std::int32_t PixX(double x);
    std::int32_t PixY(double y);
    void Background(std::uint8_t R, std::uint8_t G, std::uint8_t B);

    void Line(const TPoint2D &P, const TPoint2D &Q, std::uint8_t R, std::uint8_t G, std::uint8_t B);
    void HLine(double xa, double xb, double y, std::uint8_t R, std::uint8_t G, std::uint8_t B);
    void VLine(double ya, double yb, double x, std::uint8_t R, std::uint8_t G, std::uint8_t B);

    void XAxis(double xa, double xb, double y, std::uint8_t R, std::uint8_t G, std::uint8_t B);
    void YAxis(double ya, double yb, double x, std::uint8_t R, std::uint8_t G, std::uint8_t B);

    // The canvas of Image1's bitmap.
    platform::Canvas &Canvas();

private:
    // The ticks, labels and end labels of the x axis (or the y axis, vertical), after its line.
    void Axis(bool vertical, double a, double b, double across, platform::Color c);

    std::unique_ptr<Ui::Draw2D> ui;
};

// The drawing window of this run, created by the control panel's creation handler.
extern TDraw2D *Draw2D;
