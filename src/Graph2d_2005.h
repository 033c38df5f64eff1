// The drawing window: its bitmap, the scene state, the world-to-pixel mapping, world segments
// and decimal axes; the true image of the sides; the picture's menu, copying and saving.
#pragma once

#include "Application.h"
#include "Canvas.h"
#include "TrueImage.h"

#include <QFrame>
#include <cstdint>
#include <memory>
#include <optional>

class QAction;
class QMenu;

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
    // Whether the Draw action has run: from then on, switching TrueImage draws again at once.
    bool Drawn = false;

    // The picture's context menu; its actions' keys work while this window is active.
    QMenu *Menu = nullptr;
    QAction *DrawAction = nullptr;      // "Draw", F5: asks for the Draw action (drawRequested)
    QAction *TrueImageAction = nullptr; // "True image of the sides", Ctrl+T: switches TrueImage
    QAction *CopyAction = nullptr;      // "Copy picture", Ctrl+C: CopyPicture
    QAction *SaveAction = nullptr;      // "Save picture as...", Ctrl+S: SavePictureAs
    // "Show control panel", Ctrl+Shift+P: ShowPanel. In the menu only while the panel is
    // hidden, under a separator of its own; its key works always.
    QAction *ShowPanelAction = nullptr;

    // Sizes panel, image and bitmap, and shows the window.
    void SetSize(std::int32_t W, std::int32_t H);
    // Maps world x1 to column 0, x2 to column W, y2 to row 0 and y1 to row H.
    void SetWindow(double x1, double x2, double y1, double y2);
    std::int32_t PixX(double x);
    std::int32_t PixY(double y);
    // PixX and PixY without the fault: empty where those raise it. Example: with the default
    // window TryPixX(15) = 447 and TryPixX(1e300) is empty.
    std::optional<std::int32_t> TryPixX(double x);
    std::optional<std::int32_t> TryPixY(double y);
    void Background(std::uint8_t R, std::uint8_t G, std::uint8_t B);

    void Line(const TPoint2D &P, const TPoint2D &Q, std::uint8_t R, std::uint8_t G, std::uint8_t B);
    void HLine(double xa, double xb, double y, std::uint8_t R, std::uint8_t G, std::uint8_t B);
    void VLine(double ya, double yb, double x, std::uint8_t R, std::uint8_t G, std::uint8_t B);

    // The pixel of the image of P under the map (TryTransform, then TryPixX / TryPixY); empty
    // when P is outside the map's domain, its image cannot be stored or its pixel is outside the
    // 32-bit range. Never raises a fault. Example: with the default window, (4, 1) -> (474, 67).
    std::optional<curve::Pixel> ImagePixel(const TPoint2D &P);
    // The true image of the side from P to Q under the map, the points F(P + t(Q - P)) for t from
    // 0 to 1, drawn as chords within a quarter pixel of the curve wherever it can show on the
    // bitmap, in colour (R, G, B) with the pen width in force. Where the image leaves the 64-bit
    // or the 32-bit pixel range the curve is cut; it never raises a fault. P == Q draws its one
    // point; a vertex outside the map's domain draws nothing.
    void TrueImageOfSide(const TPoint2D &P, const TPoint2D &Q, std::uint8_t R, std::uint8_t G, std::uint8_t B);

    void XAxis(double xa, double xb, double y, std::uint8_t R, std::uint8_t G, std::uint8_t B);
    void YAxis(double ya, double yb, double x, std::uint8_t R, std::uint8_t G, std::uint8_t B);

    // The canvas of Image1's bitmap.
    platform::Canvas &Canvas();

    // Shows the control panel again where it was, with its texts as they were, and activates it.
    void ShowPanel();

    // Puts the bitmap on the clipboard as an image, pixel for pixel.
    void CopyPicture();
    // Opens the file dialog "Save picture" on "picture.png" in the current folder, and returns;
    // the file chosen goes to SavePicture.
    void SavePictureAs();
    // Writes the bitmap to path, PNG, BMP or PPM by its extension, never leaving a partial
    // file. An unknown extension or a failed write writes nothing and says so in a message box
    // over this window; returns whether the file was written. Example: "x.jpg" -> false.
    bool SavePicture(const QString &path);

signals:
    // Draw from the menu or F5, or TrueImage switched once Drawn: the Draw action is wanted.
    void drawRequested();

private:
    void SwitchTrueImage();
    void ShowMenu(const QPoint &at);
    QAction *panelSeparator_ = nullptr;

    // The ticks, labels and end labels of the x axis (or the y axis, vertical), after its line.
    void Axis(bool vertical, double a, double b, double across, platform::Color c);

    std::unique_ptr<Ui::Draw2D> ui;
};

// The drawing window of this run, created by the control panel's creation handler.
extern TDraw2D *Draw2D;
