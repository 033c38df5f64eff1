// The drawing window: the engine's drawing (bitmap, scene state, mapping, segments, axes, the
// true image of the sides) shown in a window; the picture's menu, copying and saving.
#pragma once

#include "desktop/platform/Application.h"
#include "engine/Drawing.h"

#include <QFrame>
#include <QPointer>
#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QMenu;
class QPrinter;

namespace platform {
class ImageView;
}
namespace Ui {
class Draw2D;
}

// The drawing operations and the fields kx ... ColB, TrueImage, Grid are the engine's (engine::Drawing).
class TDraw2D : public platform::Form, public engine::Drawing {
    Q_OBJECT
public:
    explicit TDraw2D(QWidget *parent = nullptr);
    ~TDraw2D() override;

    // Fields in their declared order; all zero at creation.
    QFrame *Panel1 = nullptr;
    platform::ImageView *Image1 = nullptr; // shows the drawing's bitmap
    // Whether the Draw action has run: from then on, switching TrueImage or Grid draws again at once.
    bool drawn = false;

    // The picture's context menu; its actions' keys work while this window is active.
    QMenu *menu = nullptr;
    QAction *drawAction = nullptr;      // "Draw", F5: asks for the Draw action (drawRequested)
    QAction *trueImageAction = nullptr; // "True image of the sides", Ctrl+T: switches TrueImage
    QAction *gridAction = nullptr;      // "Grid and its image", Ctrl+G: switches Grid
    QAction *copyAction = nullptr;      // "Copy picture", Ctrl+C: copyPicture
    QAction *saveAction = nullptr;      // "Save picture as...", Ctrl+S: savePictureAs
    QAction *mapAction = nullptr;       // "Map...", Ctrl+M: asks for the Map window (mapRequested)
    // "Show control panel", Ctrl+Shift+P: ShowPanel. In the menu only while the panel is
    // hidden, under a separator of its own; its key works always.
    QAction *showPanelAction = nullptr;
    // "Picture size": 1x, 2x, 3x (Ctrl+1, Ctrl+2, Ctrl+3), a submenu; setPictureFactor.
    QMenu *sizeMenu = nullptr;
    std::array<QAction *, 3> sizeActions{};
    // "Default triangle and window": the picture's gestures put back the ten texts of start-up,
    // as an undo step, and draw.
    QAction *defaultsAction = nullptr;
    // "Print...", Ctrl+P: printPictureAs.
    QAction *printAction = nullptr;
    // The window ShowPanel brings back: the control panel, which says so when it creates this
    // window (the drawing window knows no panel of its own). Null once the panel is gone, which
    // may be before this window.
    QPointer<platform::Form> panelForm;

    // Sizes panel, image and bitmap, and shows the window.
    void SetSize(std::int32_t W, std::int32_t H);

    // Shows the control panel again where it was, with its texts as they were, and activates it.
    void showPanel();

    // Puts the bitmap on the clipboard as an image, pixel for pixel.
    void copyPicture();
    // Opens the file dialog "Save picture" on "picture.png" in the current folder, and returns;
    // the file chosen goes to savePicture.
    void savePictureAs();
    // Writes the bitmap to path, PNG, BMP or PPM by its extension, never leaving a partial
    // file. An unknown extension or a failed write writes nothing and says so in a message box
    // over this window; returns whether the file was written. Example: "x.jpg" -> false.
    bool savePicture(const QString &path);

    // Shows each bitmap pixel as a factor x factor block (1 to 3; the bitmap stays as it is), the
    // window's client area growing with it. The frame keeps the corner it had at 1x where the
    // window then still fits the screen's available area, and moves left and up as far as needed
    // otherwise; back at 1x it is where it was.
    void setPictureFactor(int factor);
    int pictureFactor() const;

    // The picture's tooltip: one line for each colour the picture shows with TrueImage and
    // Grid as they are. The switches of the menu keep it so; where the fields were set
    // directly, the tooltip is brought up to date as it shows.
    void updateLegend();

    // Opens the print dialog; the printer chosen gets printPicture.
    void printPictureAs();
    // Prints the picture on one page, each bitmap pixel a whole block of printer dots, at least
    // 10 cm wide, centred across the page, with what it was drawn from beneath it (the values as
    // read, the map and the switches: describe::printLines).
    // Returns whether a page was printed.
    bool printPicture(QPrinter &printer);
    // Where printPicture puts the picture, in the printer's dots from the paper's corner, and how
    // many dots a bitmap pixel takes there. Example: on A4 at 1200 dots an inch, 8 dots a pixel.
    static QRect printedPictureRect(const QPrinter &printer, QSize bitmapSize, int *dotsPerPixel = nullptr);

signals:
    // Draw from the menu or F5, or TrueImage or Grid switched once drawn: the Draw action is wanted.
    void drawRequested();
    // "Map..." from the menu or Ctrl+M: the Map window is wanted.
    void mapRequested();

protected:
    // The mapping and the axes see the picture at the size of the image control.
    int pictureWidth() const override;
    int pictureHeight() const override;

private:
    void switchTrueImage();
    void switchGrid();
    // The menu's entries of picture size, default texts and printing, and Shift+F10.
    void addLessonActions();
    void showMenu(const QPoint &at);
    QAction *panelSeparator_ = nullptr;
    QActionGroup *sizeGroup_ = nullptr;
    QPoint corner1x_; // where the frame was before the picture was first enlarged from 1x

    std::unique_ptr<Ui::Draw2D> ui;
};

// The drawing window of this run, created by the control panel's creation handler.
extern TDraw2D *Draw2D;
