// Fonts by window-system height, and the faces that stand in for the ones the program names.
#pragma once

#include <QFont>
#include <QString>

namespace platform {

// The installed face used for a requested family: the family itself where the system has it,
// else the nearest face among those the program's packages install.
QString resolveFontFamily(const QString &family);

// A font of the family (resolved as above) for a window-system height: a positive height is the
// height of the text cell (ascent plus descent) in pixels, a negative one the height of the
// characters without internal leading.
QFont fontFromHeight(const QString &family, int height);

} // namespace platform
