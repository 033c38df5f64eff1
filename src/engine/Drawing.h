// The drawing window's picture without the window: its bitmap, the scene state, the
// world-to-pixel mapping, world segments, decimal axes and the true image of the sides.
#pragma once

#include "axis/GridLines.h"
#include "raster/Bitmap.h"
#include "curve/TrueImage.h"
#include "engine/Map.h"
#include "engine/Transform.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace engine {

// The steps of the Draw action, in their order. index: the box read (0 to 9) for ReadBox, the
// vertex (0 A, 1 B, 2 C) for Image, the side (0 AB, 1 BC, 2 AC) for Triangle and ImageTriangle.
enum class DrawStep { Start, ReadBox, Window, XAxis, YAxis, Triangle, Image, ImageTriangle, TrueImage, Done };
struct DrawProgress {
    DrawStep step = DrawStep::Start;
    int index = 0;
};

// The last Draw that changed the picture: how far it went (Done when it finished) and the
// switches it drew with.
struct LastDraw {
    DrawProgress progress;
    bool trueImage = false;
    bool grid = false;
};

class Drawing {
public:
    Drawing() = default;
    virtual ~Drawing() = default;
    Drawing(const Drawing &) = delete;
    Drawing &operator=(const Drawing &) = delete;

    // Fields in their declared order; all zero at creation.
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
    // Whether the Draw action also draws the grid through the ticks and its image under the
    // map, under everything else; off at start.
    bool Grid = false;
    // The map whose images the Draw action draws: the built-in one at start.
    Map map;
    // Empty until a Draw clears the picture; a Draw stopped before that (a formula that does
    // not read) leaves it as it was, as it leaves the picture.
    std::optional<LastDraw> lastDraw;

    raster::Bitmap &bitmap() { return bitmap_; }
    const raster::Bitmap &bitmap() const { return bitmap_; }
    // The canvas of the bitmap.
    raster::Canvas &canvas() { return bitmap_.canvas(); }

    // Sizes the bitmap (24 bits, white where new).
    void SetSize(std::int32_t W, std::int32_t H);
    // Maps world x1 to column 0, x2 to column W, y2 to row 0 and y1 to row H.
    void SetWindow(double x1, double x2, double y1, double y2);
    std::int32_t PixX(double x);
    std::int32_t PixY(double y);
    // PixX and PixY without the fault: empty where those raise it. Example: with the default
    // window tryPixX(15) = 447 and tryPixX(1e300) is empty.
    std::optional<std::int32_t> tryPixX(double x);
    std::optional<std::int32_t> tryPixY(double y);
    void Background(std::uint8_t R, std::uint8_t G, std::uint8_t B);

    void Line(const TPoint2D &P, const TPoint2D &Q, std::uint8_t R, std::uint8_t G, std::uint8_t B);
    void HLine(double xa, double xb, double y, std::uint8_t R, std::uint8_t G, std::uint8_t B);
    void VLine(double ya, double yb, double x, std::uint8_t R, std::uint8_t G, std::uint8_t B);

    // The pixel of the image of P under the map (tryTransform, then tryPixX / tryPixY); empty
    // when P is outside the map's domain, its image cannot be stored or its pixel is outside the
    // 32-bit range. Never raises a fault. Example: with the default window, (4, 1) -> (474, 67).
    std::optional<curve::Pixel> imagePixel(const TPoint2D &P);
    // The true image of the side from P to Q under the map, the points F(P + t(Q - P)) for t from
    // 0 to 1, drawn as chords within a quarter pixel of the curve wherever it can show on the
    // bitmap, in colour (R, G, B) with the pen width in force. Where the map is undefined or may
    // jump (a pole), or the image leaves the 64-bit or the 32-bit pixel range, the curve is cut;
    // it never raises a fault. P == Q draws its one point. The built-in map draws nothing for a
    // vertex outside its domain; a typed map draws the parts of the side where it is defined.
    void trueImageOfSide(const TPoint2D &P, const TPoint2D &Q, std::uint8_t R, std::uint8_t G, std::uint8_t B);

    // The grid's lines along x (vertical lines, at x values) and along y (horizontal lines), at
    // the ticks that XAxis(x1, x2, ...) and YAxis(y1, y2, ...) draw on the mapping set, thinned so
    // that they stand at least axis::kMinGridSpacing pixels apart (axis::gridLinesOf). An axis
    // whose window is reversed, empty or not finite has none. Never raises a fault.
    struct GridLines {
        axis::GridLines x, y;
    };
    GridLines gridLines();
    // Draws each line of gridLines() across the whole picture, in colour (R, G, B) with the pen
    // width in force.
    void drawGridLines(std::uint8_t R, std::uint8_t G, std::uint8_t B);
    // Draws the image under the map of the part of each grid line inside the world window, traced
    // as the true image of a side (trueImageOfSide): cut where the map is undefined, never a
    // fault.
    void drawGridImage(std::uint8_t R, std::uint8_t G, std::uint8_t B);

    void XAxis(double xa, double xb, double y, std::uint8_t R, std::uint8_t G, std::uint8_t B);
    void YAxis(double ya, double yb, double x, std::uint8_t R, std::uint8_t G, std::uint8_t B);

    // pictureWidth() and pictureHeight(), for the rules that reason about the mapping.
    std::pair<int, int> pictureSize() const { return {pictureWidth(), pictureHeight()}; }

protected:
    // The size of the picture as the mapping and the axes see it: the bitmap's, unless a front
    // end shows the picture in a control of its own size.
    virtual int pictureWidth() const { return bitmap_.width(); }
    virtual int pictureHeight() const { return bitmap_.height(); }

private:
    // The ticks, labels and end labels of the x axis (or the y axis, vertical), after its line.
    void drawAxis(bool vertical, double a, double b, double across, raster::Color c);

    raster::Bitmap bitmap_;
};

} // namespace engine
