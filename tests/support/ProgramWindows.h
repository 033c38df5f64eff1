// The program's two windows as its entry creates them, for the widget tests and the fuzz targets.
#pragma once

#include "raster/Canvas.h"

#include <QString>

class QLineEdit;
class TControl_Panel;
class TDraw2D;

namespace support {

// Creates Control_Panel through the running application, whose creation handler sets up Draw2D,
// and destroys both again, so that each use starts from a fresh start-up. Needs a
// platform::Application; ok() is false when the drawing window was not created.
class ProgramWindows {
public:
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows &) = delete;
    ProgramWindows &operator=(const ProgramWindows &) = delete;

    bool ok() const;
    TControl_Panel &panel() const;
    TDraw2D &drawing() const;

    // The drawing window's bitmap: a pixel (raster::invalidColor outside), and how many pixels
    // have a colour.
    raster::Color pixel(int x, int y) const;
    int count(raster::Color c) const;
};

// Replaces a box's text by typing it, as a user would: everything selected, then the keys.
void type(QLineEdit *box, const QString &text);

// The colours of the picture.
inline constexpr raster::Color kWhite = raster::rgb(255, 255, 255);
inline constexpr raster::Color kRed = raster::rgb(255, 0, 0);
inline constexpr raster::Color kTeal = raster::rgb(0, 160, 160);
inline constexpr raster::Color kPurple = raster::rgb(160, 0, 160);

} // namespace support
