// The font stand-ins: named faces resolve to installed ones, window-system heights become sizes.
#include "desktop/platform/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Fonts, NamedFacesResolveToInstalledOnes)
{
    const QStringList installed = QFontDatabase::families();
    const auto has = [&](const char *f) { return installed.contains(QString::fromLatin1(f)); };
    for (const char *family : {"MS Sans Serif", "Small Fonts", "Symbol", "No Such Face", ""}) {
        const QString resolved = platform::resolveFontFamily(QString::fromLatin1(family));
        // Compared case-insensitively, so a resolved name that differs from the database's
        // spelling only in case still passes.
        EXPECT_TRUE(installed.contains(resolved, Qt::CaseInsensitive))
            << family << " -> " << resolved.toStdString();
    }
    if (has("Liberation Sans")) {
        if (!has("MS Sans Serif")) {
            EXPECT_EQ(platform::resolveFontFamily(QStringLiteral("MS Sans Serif")),
                      QStringLiteral("Liberation Sans"));
        }
        if (!has("Small Fonts")) {
            EXPECT_EQ(platform::resolveFontFamily(QStringLiteral("Small Fonts")),
                      QStringLiteral("Liberation Sans"));
        }
        // A face that is installed resolves to itself.
        EXPECT_EQ(platform::resolveFontFamily(QStringLiteral("Liberation Sans")),
                  QStringLiteral("Liberation Sans"));
    }
    if (!has("Symbol")) {
        // The stand-in must be able to show Greek letters.
        const QFont symbol(platform::resolveFontFamily(QStringLiteral("Symbol")));
        EXPECT_TRUE(QFontMetrics(symbol).inFont(QChar(0x03c0)));
    }
}

TEST(Fonts, HeightsBecomePixelSizes)
{
    // A negative height is taken as a pixel size, so -9 gives pixel size 9, and the face comes
    // back upright and of normal weight.
    for (const int height : {-9, -10, -15, -1}) {
        const QFont f = platform::fontFromHeight(QStringLiteral("MS Sans Serif"), height);
        EXPECT_EQ(f.pixelSize(), -height);
        EXPECT_EQ(f.weight(), QFont::Normal);
        EXPECT_EQ(f.style(), QFont::StyleNormal);
    }
    // A positive height is the largest cell that fits.
    for (const int height : {6, 9, 10, 11, 15, 20, 40}) {
        // The size chosen for a positive height must be the largest that fits: its ascent plus
        // descent is at most the height, and one pixel more exceeds it, under both antialiasing
        // strategies.
        for (const auto strategy : {QFont::PreferDefault, QFont::NoAntialias}) {
            QFont f = platform::fontFromHeight(QStringLiteral("MS Sans Serif"), height, strategy);
            const int size = f.pixelSize();
            const QFontMetrics m(f);
            EXPECT_LE(m.ascent() + m.descent(), height) << height;
            f.setPixelSize(size + 1);
            const QFontMetrics bigger(f);
            EXPECT_GT(bigger.ascent() + bigger.descent(), height) << height;
        }
    }
    // INT_MIN, whose negation overflows int, must yield exactly maxFontPixelSize; INT_MAX must
    // stay within it, and a height of 0 must still give a positive size.
    EXPECT_EQ(platform::fontFromHeight(QStringLiteral("Symbol"), INT_MIN).pixelSize(),
              platform::maxFontPixelSize);
    EXPECT_LE(platform::fontFromHeight(QStringLiteral("Symbol"), INT_MAX).pixelSize(),
              platform::maxFontPixelSize);
    EXPECT_GT(platform::fontFromHeight(QStringLiteral("Symbol"), 0).pixelSize(), 0);
}

} // namespace
