// glyphgen OUTPUT HEIGHT...: writes the label glyph table (src/glyphs/LabelGlyphs.cpp) from the
// glyphs the canvas renders through Qt today, for each canvas font height given. `make glyphs`
// runs it; the output depends only on the installed font and Qt's rendering of it, so running it
// again on the same machine changes nothing.
#include "desktop/platform/Fonts.h"
#include "desktop/platform/GlyphCache.h"

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRawFont>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

// Every character an axis label can hold: tick numbers and the exponent ("-12"), the end label
// ("*10") and the blanks the y axis writes under it.
constexpr char32_t labelCharacters[] = U" *-0123456789";

// The face the canvas uses: this name, resolved to its stand-in.
const QString canvasFamily = QStringLiteral("MS Sans Serif");
// What the table is meant to hold; another face on this machine is refused rather than written.
const QString tableFamily = QStringLiteral("Liberation Sans");

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "glyphgen: %s\n", message.c_str());
    std::exit(1);
}

std::uint16_t be16(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    return std::uint16_t(std::uint8_t(data[at]) << 8 | std::uint8_t(data[at + 1]));
}

// The font's version string (name 5 of its "name" table), for the table's header.
QString fontVersion(const QRawFont &raw)
{
    const QByteArray name = raw.fontTable("name");
    const int count = be16(name, 2);
    const int strings = be16(name, 4);
    QString mac;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        const int platformId = be16(name, record);
        const int nameId = be16(name, record + 6);
        const int length = be16(name, record + 8);
        const qsizetype start = qsizetype(strings) + be16(name, record + 10);
        if (nameId != 5 || start + length > name.size())
            continue;
        if (platformId == 3) {
            QString s;
            for (int k = 0; k + 1 < length; k += 2)
                s += QChar(be16(name, start + k));
            return s;
        }
        if (platformId == 1 && mac.isEmpty())
            mac = QString::fromLatin1(name.constData() + start, length);
    }
    return mac.isEmpty() ? QStringLiteral("version unknown") : mac;
}

std::int16_t small(int value, const char *what)
{
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        fail(std::string(what) + " does not fit the table's 16 bits: " + std::to_string(value));
    return std::int16_t(value);
}

std::string codeLiteral(char32_t c)
{
    if (c >= 0x20 && c < 0x7F && c != '\'' && c != '\\')
        return std::string("U'") + char(c) + "'";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "char32_t{0x%X}", unsigned(c));
    return buffer;
}

std::string runsName(int height, char32_t c)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "h%s%d_%04X", height < 0 ? "m" : "", height < 0 ? -height : height,
                  unsigned(c));
    return buffer;
}

std::string facesName(int height)
{
    return height < 0 ? "faceM" + std::to_string(-height) : "face" + std::to_string(height);
}

// The glyph as rows of '#' (set) and '.' over its cell, widened to whatever overhangs it.
std::vector<std::string> picture(const raster::Glyph &g, int cell)
{
    const bool empty = g.runs.empty();
    const int left = empty ? 0 : std::min(0, g.left);
    const int right = empty ? g.advance - 1 : std::max(g.advance - 1, g.right);
    const int top = empty ? 0 : std::min(0, g.top);
    const int bottom = empty ? cell - 1 : std::max(cell - 1, g.bottom);
    std::vector<std::string> rows(std::size_t(std::max(bottom - top + 1, 0)),
                                  std::string(std::size_t(std::max(right - left + 1, 0)), '.'));
    for (const raster::GlyphRun &run : g.runs)
        for (int x = run.dx; x < run.dx + run.length; ++x)
            rows[std::size_t(run.dy - top)][std::size_t(x - left)] = '#';
    return rows;
}

// One face of the table: its run arrays and glyph array as source, and its entry's values.
struct FaceText {
    int ascent = 0;
    int descent = 0;
    std::size_t count = 0;
    std::string text;
};

FaceText renderFace(int height)
{
    const QFont font = platform::fontFromHeight(canvasFamily, height, QFont::NoAntialias);
    const QFontMetrics metrics(font);
    platform::GlyphCache cache(canvasFamily);
    platform::GlyphSet *set = cache.glyphs(height);
    if (!set)
        fail("no glyphs without a QGuiApplication");
    FaceText out;
    out.ascent = metrics.ascent();
    out.descent = metrics.descent();
    if (out.ascent + out.descent != set->cellHeight())
        fail("the canvas's cell height is not its font's ascent plus descent");

    std::vector<char32_t> codes(std::begin(labelCharacters), std::end(labelCharacters) - 1);
    std::sort(codes.begin(), codes.end());
    out.count = codes.size();

    out.text = "// Canvas font height " + std::to_string(height) + ": pixel size " + std::to_string(font.pixelSize()) +
               ", ascent " + std::to_string(out.ascent) + ", descent " + std::to_string(out.descent) + ".\n\n";
    std::string glyphs;
    for (const char32_t c : codes) {
        const raster::Glyph &g = set->glyph(c);
        const std::string name = runsName(height, c);
        out.text += "// " + codeLiteral(c) + ", advance " + std::to_string(g.advance) + ":\n";
        for (const std::string &row : picture(g, set->cellHeight()))
            out.text += "//   " + row + "\n";
        if (g.runs.size() > std::numeric_limits<std::uint16_t>::max())
            fail("too many runs in one glyph");
        if (!g.runs.empty()) {
            out.text += "constexpr Run " + name + "[] = {\n   ";
            int row = g.runs.front().dy;
            for (const raster::GlyphRun &run : g.runs) {
                if (run.dy != row) {
                    out.text += "\n   ";
                    row = run.dy;
                }
                out.text += " {" + std::to_string(small(run.dx, "a run's column")) + ", " +
                            std::to_string(small(run.dy, "a run's row")) + ", " +
                            std::to_string(small(run.length, "a run's length")) + "},";
            }
            out.text += "\n};\n";
        }
        out.text += "\n";
        glyphs += "    {" + codeLiteral(c) + ", " + std::to_string(small(g.advance, "an advance")) + ", " +
                  (g.runs.empty() ? std::string("nullptr") : name) + ", " + std::to_string(g.runs.size()) + ", " +
                  std::to_string(small(g.left, "a bound")) + ", " + std::to_string(small(g.right, "a bound")) + ", " +
                  std::to_string(small(g.top, "a bound")) + ", " + std::to_string(small(g.bottom, "a bound")) +
                  "},\n";
    }
    out.text += "constexpr Glyph " + facesName(height) + "[] = {\n" + glyphs + "};\n\n";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        fail("usage: glyphgen OUTPUT HEIGHT...");

    std::vector<int> heights;
    for (qsizetype i = 2; i < args.size(); ++i) {
        bool ok = false;
        const int h = args[i].toInt(&ok);
        if (!ok || h < -200 || h > 200) // the range test_glyphs looks through
            fail("not a canvas font height: " + args[i].toStdString());
        if (std::find(heights.begin(), heights.end(), h) == heights.end())
            heights.push_back(h);
    }
    std::sort(heights.begin(), heights.end());

    const QString family = platform::resolveFontFamily(canvasFamily);
    if (family.compare(tableFamily, Qt::CaseInsensitive) != 0)
        fail("the canvas renders with " + family.toStdString() + " here, not " + tableFamily.toStdString() +
             ": install fonts-liberation");

    const QFont first = platform::fontFromHeight(canvasFamily, heights.front(), QFont::NoAntialias);
    const QRawFont raw = QRawFont::fromFont(first);
    std::string text;
    text += "// The label glyphs: " + raw.familyName().toStdString() + " " + raw.styleName().toStdString() + " (" +
            fontVersion(raw).toStdString() + ") as Qt renders it\n";
    text += "// for the canvas, monochrome. Generated by tools/glyphgen (`make glyphs`): do not edit.\n";
    text += "#include \"LabelGlyphs.h\"\n\nnamespace glyphs::table {\n\nnamespace {\n\n";
    std::string entries;
    for (const int h : heights) {
        const FaceText face = renderFace(h);
        text += face.text;
        entries += "    {" + std::to_string(h) + ", " + std::to_string(face.ascent) + ", " +
                   std::to_string(face.descent) + ", " + facesName(h) + ", " + std::to_string(face.count) + "},\n";
    }
    text += "} // namespace\n\n";
    text += "const Face faces[] = {\n" + entries + "};\n";
    text += "const std::size_t faceCount = " + std::to_string(heights.size()) + ";\n\n";
    text += "} // namespace glyphs::table\n";

    // An unchanged table is left alone, so that nothing is rebuilt for it.
    QFile current(args[1]);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == QByteArray::fromStdString(text))
        return 0;
    current.close();
    QSaveFile file(args[1]);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !file.commit())
        fail("cannot write " + args[1].toStdString());
    return 0;
}
