// Font faces and sizes: stand-ins for the program's named faces, and window-system heights
// turned into Qt pixel sizes.
#include "desktop/platform/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <climits>

namespace platform {

QString resolveFontFamily(const QString &family)
{
    // families() rather than hasFamily(): the latter follows the system's aliases and would
    // report "MS Sans Serif" as present whenever any sans-serif face is.
    const QStringList installed = QFontDatabase::families();
    const auto has = [&](const QString &f) { return installed.contains(f, Qt::CaseInsensitive); };
    if (!family.isEmpty() && has(family))
        return family;

    QStringList standIns;
    if (family.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
        standIns = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
    else
        standIns = {QStringLiteral("Liberation Sans")};
    for (const QString &f : standIns)
        if (has(f))
            return f;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

namespace {

int cellHeight(QFont &font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
}

} // namespace

QFont fontFromHeight(const QString &family, int height, QFont::StyleStrategy strategy)
{
    QFont font(resolveFontFamily(family));
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(strategy);

    if (height <= 0) {
        const int size = height == 0 ? 11 : height == INT_MIN ? maxFontPixelSize : -height;
        font.setPixelSize(std::min(size, maxFontPixelSize));
        return font;
    }

    // The cell grows with the pixel size, almost in proportion: jump down by that proportion
    // until the cell fits, then creep up while the next size still fits.
    int size = std::min(height, maxFontPixelSize);
    int cell = cellHeight(font, size);
    while (cell > height && size > 1) {
        const int guess = int(qint64(size) * height / cell);
        size = std::clamp(guess, 1, size - 1);
        cell = cellHeight(font, size);
    }
    while (size < maxFontPixelSize && cellHeight(font, size + 1) <= height)
        ++size;
    font.setPixelSize(size);
    return font;
}

} // namespace platform
