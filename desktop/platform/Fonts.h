// Fonts by window-system height, and the faces that stand in for the ones the program names.
#pragma once

#include <QFont>
#include <QString>

namespace platform {

// The installed face used for a requested family: the family itself where the system has it,
// else the nearest face among those the program's packages install ("Liberation Sans" for
// "MS Sans Serif" and "Small Fonts", a face with Greek letters for "Symbol"), else the system's
// general font. Example: resolveFontFamily("MS Sans Serif") = "Liberation Sans" on Linux.
QString resolveFontFamily(const QString &family);

// The largest pixel size a font may take; larger heights ask for this one.
constexpr int maxFontPixelSize = 1024;

// A regular, upright font of the family (resolved as above) for a window-system height: a
// positive height is the height of the text cell (ascent plus descent) in pixels, met by the
// largest pixel size whose cell is not taller; a negative one the height of the characters
// without internal leading (the pixel size); 0 the default character height of 11 pixels.
// Glyphs are fully hinted so that they look alike on every window system; strategy can ask for
// monochrome glyphs (QFont::NoAntialias), which can change the metrics and so the size found.
QFont fontFromHeight(const QString &family, int height,
                     QFont::StyleStrategy strategy = QFont::PreferDefault);

} // namespace platform
