// The headless renderer: its command line and report on their own, and the built tool run as a
// child process, its exit status, messages and pictures checked.
#include "support/ChildProcess.h"
#include "support/SaveTargets.h"
#include "render/ImageFile.h"
#include "model/Texts.h"
#include "render/Options.h"
#include "render/Report.h"
#include "engine/Drawing.h"
#include "engine/Fields.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------------------------------------
// The command line

render::ParseResult parse(const std::vector<std::string_view> &args)
{
    // Copies each view into an owned string, since the parser takes a vector of std::string while
    // the cases hold views into literals or into storage the caller keeps.
    std::vector<std::string> list;
    for (std::string_view a : args)
        list.emplace_back(a);
    return render::parseArguments(list);
}

// Wraps each argument in brackets so that empty arguments, spaces and leading dashes stay visible
// in a failure message: {"--a1", ""} becomes "[--a1][]".
std::string joined(const std::vector<std::string_view> &args)
{
    std::string s;
    for (std::string_view a : args)
        s += "[" + std::string(a) + "]";
    return s;
}

// A box option's value is taken as given, whether it follows as the next argument or after '=',
// and no other box gets a value; the flags and the scale keep their defaults.
TEST(RenderOptions, ValuesAreTakenVerbatimInBothForms)
{
    struct Case {
        std::vector<std::string_view> args;
        std::size_t box; // index into kBoxOptions
        // The expected value as UTF-8 bytes; it is compared after render::fromUtf8, because the
        // parsed box texts are UTF-16 strings.
        const char *text;
    };
    const std::vector<Case> cases = {
        {{"--x1", "-2", "--out", "a.png"}, 6, "-2"},
        {{"--x1=-2", "--out", "a.png"}, 6, "-2"},
        {{"--a1", "", "--out", "a.png"}, 0, ""},
        {{"--a1=", "--out", "a.png"}, 0, ""},
        // the argument after a value option is its value, even when it looks like an option
        {{"--b2", "--out", "--out", "a.png"}, 3, "--out"},
        {{"--c1", "--help", "--out", "a.png"}, 4, "--help"},
        {{"--y2", "--report", "--out", "a.png"}, 9, "--report"},
        {{"--x2", "-o", "-o", "a.png"}, 7, "-o"},
        {{"--x2", "-", "-o", "a.png"}, 7, "-"},
        {{"--x2", "--", "-o", "a.png"}, 7, "--"},
        // only the first '=' separates
        {{"--c2=1=2", "--out", "a.png"}, 5, "1=2"},
        {{"--y1", " 1,5 ", "--out", "a.png"}, 8, " 1,5 "},
        {{"--y1", "\xc3\xa9", "--out", "a.png"}, 8, "\xc3\xa9"},
        // a later repetition wins
        {{"--x2", "3", "--x2", "4", "--out", "a.png"}, 7, "4"},
    };
    for (const Case &c : cases) {
        const render::ParseResult r = parse(c.args);
        ASSERT_EQ(r.action, render::ParseResult::Action::Render) << r.error;
        // Every box is visited, not just the expected one, so a value stored under the wrong index
        // fails on both the box that should have it and the box that should not.
        for (std::size_t i = 0; i < render::kBoxOptions.size(); ++i) {
            if (i == c.box) {
                ASSERT_TRUE(r.options.texts[i].has_value()) << render::kBoxOptions[i];
                EXPECT_EQ(*r.options.texts[i], render::fromUtf8(c.text)) << render::kBoxOptions[i];
            } else {
                EXPECT_FALSE(r.options.texts[i].has_value()) << render::kBoxOptions[i];
            }
        }
        // Box options must leave the flags, the scale and the output name alone; a parser that
        // mistook a value such as "--report" for a flag would trip here.
        EXPECT_FALSE(r.options.report);
        EXPECT_FALSE(r.options.trueImage);
        EXPECT_FALSE(r.options.grid);
        EXPECT_EQ(r.options.scale, 1);
        EXPECT_EQ(r.options.out, "a.png");
    }
}

// Sets every box at once, each with a text that names its own option, so a value stored under a
// neighbour's index shows as a mismatch.
TEST(RenderOptions, EveryBoxHasItsOption)
{
    // Owns the strings that args views; nothing may be added after args is built, because a
    // reallocation would leave its views dangling.
    std::vector<std::string> storage;
    for (std::string_view name : render::kBoxOptions) {
        storage.push_back("--" + std::string(name));
        storage.push_back("text of " + std::string(name));
    }
    std::vector<std::string_view> args(storage.begin(), storage.end());
    // The three flags plus an '=' form of --out, so one parse checks that flags and box values do
    // not disturb each other.
    args.insert(args.end(), {"--report", "--true-image", "--grid", "--out=p.ppm"});
    const render::ParseResult r = parse(args);
    ASSERT_EQ(r.action, render::ParseResult::Action::Render) << r.error;
    for (std::size_t i = 0; i < render::kBoxOptions.size(); ++i)
        EXPECT_EQ(r.options.texts[i], render::fromUtf8("text of " + std::string(render::kBoxOptions[i])));
    EXPECT_TRUE(r.options.report);
    EXPECT_TRUE(r.options.trueImage);
    EXPECT_TRUE(r.options.grid);
    EXPECT_EQ(r.options.out, "p.ppm");
    // format is a C string chosen from the .ppm extension, so it is compared by content with STREQ
    // rather than by pointer.
    EXPECT_STREQ(r.options.format, "PPM");
}

// The output name is stored as given, and the format comes from its last extension, or from
// --format when writing to standard output; --scale takes the last of its values.
TEST(RenderOptions, OutputFileFormatAndScale)
{
    struct Case {
        std::vector<std::string_view> args;
        const char *out;
        const char *format;
        int scale;
    };
    const std::vector<Case> cases = {
        // the type follows the file name's extension, in any letter case
        {{"--out", "a.png"}, "a.png", "PNG", 1},
        {{"--out", "a.bmp"}, "a.bmp", "BMP", 1},
        {{"--out", "a.ppm"}, "a.ppm", "PPM", 1},
        {{"--out", "A.PNG"}, "A.PNG", "PNG", 1},
        {{"--out", "dir/a.Ppm"}, "dir/a.Ppm", "PPM", 1},
        {{"--out", "x.gif.bmp"}, "x.gif.bmp", "BMP", 1},
        {{"--out", "dir.png/a.bmp"}, "dir.png/a.bmp", "BMP", 1},
        // three names for one option, in the usual forms
        {{"-o", "b.png"}, "b.png", "PNG", 1},
        {{"-ob.png"}, "b.png", "PNG", 1},
        {{"--output", "b.bmp"}, "b.bmp", "BMP", 1},
        {{"--output=b.bmp"}, "b.bmp", "BMP", 1},
        {{"-o", "a.png", "--out", "c.ppm"}, "c.ppm", "PPM", 1},
        // --format must agree with a file's extension, whatever its letter case
        {{"--format", "bmp", "-o", "a.BMP"}, "a.BMP", "BMP", 1},
        {{"--format=PNG", "-o", "a.png"}, "a.png", "PNG", 1},
        // standard output: PNG unless --format says otherwise
        {{"-o", "-"}, "-", "PNG", 1},
        {{"-o-"}, "-", "PNG", 1},
        {{"--out=-", "--format", "ppm"}, "-", "PPM", 1},
        {{"-o", "-", "--format", "Bmp"}, "-", "BMP", 1},
        // a whole number from 1 to 8
        {{"--scale", "1", "-o", "a.png"}, "a.png", "PNG", 1},
        {{"--scale=3", "-o", "a.png"}, "a.png", "PNG", 3},
        {{"--scale", "8", "-o", "-"}, "-", "PNG", 8},
        {{"--scale", "08", "-o", "a.png"}, "a.png", "PNG", 8},
        {{"--scale", "2", "--scale", "5", "-o", "a.png"}, "a.png", "PNG", 5},
    };
    // Every case must parse as a render; the bracketed arguments head any failure so the offending
    // line can be told apart from the others.
    for (const Case &c : cases) {
        const render::ParseResult r = parse(c.args);
        ASSERT_EQ(r.action, render::ParseResult::Action::Render) << joined(c.args) << ": " << r.error;
        EXPECT_EQ(r.options.out, c.out) << joined(c.args);
        EXPECT_STREQ(r.options.format, c.format) << joined(c.args);
        EXPECT_EQ(r.options.scale, c.scale) << joined(c.args);
    }
}

// --help and --version win over missing or invalid values, but not over a malformed line; when
// both are given, help is chosen.
TEST(RenderOptions, HelpAndVersionComeAfterTheSyntaxAndBeforeTheRest)
{
    using A = render::ParseResult::Action;
    EXPECT_EQ(parse({"--help"}).action, A::Help);
    EXPECT_EQ(parse({"-h"}).action, A::Help);
    EXPECT_EQ(parse({"--x1", "1", "--help"}).action, A::Help);
    // without --out, and before a bad extension or scale: help is asked before the line is complete
    EXPECT_EQ(parse({"--help", "--out", "a.gif"}).action, A::Help);
    EXPECT_EQ(parse({"--scale", "0", "-h"}).action, A::Help);
    EXPECT_EQ(parse({"--version"}).action, A::Version);
    EXPECT_EQ(parse({"-v", "-o", "a.gif"}).action, A::Version);
    EXPECT_EQ(parse({"--version", "--help"}).action, A::Help);
    // a malformed line stays an error
    EXPECT_EQ(parse({"--help", "--bogus"}).action, A::UsageError);
    EXPECT_EQ(parse({"--version", "extra"}).action, A::UsageError);
}

// Each line must be refused with a usage error whose message is non-empty and fits on one line.
TEST(RenderOptions, UsageErrors)
{
    const std::vector<std::vector<std::string_view>> cases = {
        {},
        {"--x1", "1"},                      // no --out
        {"--out"},                          // missing value
        {"-o"},
        {"--out", "a.png", "--x1"},         // missing value
        {"--z1", "1", "--out", "a.png"},    // unknown option
        {"--X1", "1", "--out", "a.png"},    // names are lower case
        {"-x1", "1", "--out", "a.png"},     // one dash: packed letters, and there is no -x
        {"--", "--out", "a.png"},
        {"--=1", "--out", "a.png"},
        {"picture.png"},                    // no positional arguments
        {"--out", "a.png", "extra"},
        {"-", "-o", "a.png"},
        {"--a1\nb", "1", "-o", "a.png"},    // the message still takes one line
        {"--report=yes", "--out", "a.png"}, // flags take no value
        {"--true-image=1", "--out", "a.png"},
        {"--help=1"},
        {"--version=1"},
        {"--out", "a.gif"},                 // bad extension
        {"--out", "a"},
        {"--out", "a."},
        {"--out", "a.png.txt"},
        {"--out", "a.pngx"},
        {"--out", "dir.png/a"},
        {"--out", "dir.png/"},
        {"--out="},
        {"--format", "gif", "-o", "-"},     // bad format
        {"--format", "", "-o", "-"},
        {"--format", "a.png", "-o", "-"},
        {"--format", "png/", "-o", "-"},
        {"--format", "bmp", "-o", "a.png"}, // format and extension disagree
        {"--format", "png", "-o", "a"},
        {"-o", "-", "--report"},            // both would go to standard output
        {"--scale", "0", "-o", "a.png"},    // scale out of range or no whole number
        {"--scale", "9", "-o", "a.png"},
        {"--scale", "-1", "-o", "a.png"},
        {"--scale", "+2", "-o", "a.png"},
        {"--scale", " 2", "-o", "a.png"},
        {"--scale", "2.0", "-o", "a.png"},
        {"--scale", "", "-o", "a.png"},
        {"--scale", "4294967298", "-o", "a.png"},
        {"--scale", "٣", "-o", "a.png"},   // a digit, but not an ASCII one
        {"--scale"},
    };
    // The message must hold no newline even when an option name contains one, as in the "--a1\nb"
    // case, so the error stays a single line on standard error.
    for (const auto &args : cases) {
        const render::ParseResult r = parse(args);
        EXPECT_EQ(r.action, render::ParseResult::Action::UsageError) << joined(args);
        EXPECT_FALSE(r.error.empty()) << joined(args);
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << joined(args);
    }
}

// The renderer's parser follows the rules of Qt's QCommandLineParser, which it once used: on
// malformed lines it gives Qt's own message (without its full stop), on well-formed ones the
// values Qt gives.
TEST(RenderOptions, SameOutcomeAsQtsParser)
{
    // Mixes malformed lines, lines with positional arguments, help and version requests and
    // well-formed lines, so each branch of the comparison below is reached.
    const std::vector<std::vector<std::string_view>> cases = {
        {"-x1", "1", "-o", "a.png"}, {"--z1", "1"}, {"--X1", "1", "--zz"}, {"--=1", "-o", "a.png"},
        {"--out"}, {"-o"}, {"--a1"}, {"--report=yes", "-o", "a.png"}, {"--help=1"}, {"-h=1"},
        {"-xh=1"}, {"-help"}, {"-hv"}, {"-out.png"}, {"-o=a.png"}, {"--a1\nb", "1"},
        {"-\xf0\x9f\x98\x80", "-o", "a.png"}, {"--x1", "3", "--x1", "4", "-o", "a.png"},
        {"-ob.png", "--a2=", "--b1", "--c1"}, {"--o", "a.png", "--output=b.png", "--out", "c.png"},
        {"--", "--out", "a.png"}, {"-", "-o", "a.png"}, {"-o", "-", "--scale=3", "--format", "Bmp"},
        {"-vo", "x"}, {"-ov"}, {"--true-image", "--report", "-oa.ppm"}, {"--scale", "-o", "x.png"},
        {"--grid", "-o", "g.png"}, {"--grid=on", "-o", "g.png"},
    };
    for (const auto &args : cases) {
        SCOPED_TRACE(joined(args));
        // A fresh parser for each case, so no state from one line carries into the next; compacted
        // short options make "-x1" read as the letters x and 1.
        QCommandLineParser qt;
        qt.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
        // Each box option takes a value named TEXT, which makes Qt treat the following argument as
        // its value just as the renderer does.
        std::vector<QCommandLineOption> boxes;
        for (std::string_view name : render::kBoxOptions)
            boxes.emplace_back(QString::fromLatin1(name.data(), qsizetype(name.size())), QString(), "TEXT");
        for (const QCommandLineOption &box : boxes)
            qt.addOption(box);
        // One option with three names, matching the -o, --out and --output forms the renderer
        // accepts.
        const QCommandLineOption out(QStringList{"o", "out", "output"}, QString(), "FILE");
        const QCommandLineOption format("format", QString(), "FORMAT");
        const QCommandLineOption scale("scale", QString(), "N");
        // Options without a value name are flags in Qt, so "--report=yes" is refused by both
        // parsers.
        const QCommandLineOption flags[] = {QCommandLineOption("report"), QCommandLineOption("true-image"),
                                            QCommandLineOption("grid"), QCommandLineOption(QStringList{"h", "help"}), QCommandLineOption(QStringList{"v", "version"})};
        for (const QCommandLineOption *o : {&out, &format, &scale})
            qt.addOption(*o);
        for (const QCommandLineOption &o : flags)
            qt.addOption(o);
        // Qt's parse expects the program name first, while the renderer's parser gets only the
        // arguments.
        QStringList list{"nonlinear-transform-render"};
        for (std::string_view a : args)
            list << QString::fromUtf8(a.data(), qsizetype(a.size()));

        const render::ParseResult r = parse(args);
        // When Qt refuses the line, the renderer must refuse it too and give the same text;
        // newlines become spaces to fit the one-line rule.
        if (!qt.parse(list)) {
            QString message = qt.errorText();
            message.chop(1);
            message.replace(u'\n', u' ');
            EXPECT_EQ(r.action, render::ParseResult::Action::UsageError);
            // The renderer printed Qt's texts through toLocal8Bit, which spells a lone surrogate
            // (half of a packed letter) as U+FFFD.
            EXPECT_EQ(r.error, message.toLocal8Bit().toStdString());
            continue;
        }
        // Qt accepts positional arguments and leaves them to the program; the renderer refuses
        // them, naming the first in its message.
        if (!qt.positionalArguments().isEmpty()) {
            EXPECT_EQ(r.error, "unexpected argument '" + qt.positionalArguments().first().toLocal8Bit().toStdString() + "'");
            continue;
        }
        // Once help or version is set, only the chosen action is compared; no options are checked.
        if (qt.isSet("help") || qt.isSet("version")) {
            EXPECT_EQ(r.action, qt.isSet("help") ? render::ParseResult::Action::Help : render::ParseResult::Action::Version);
            continue;
        }
        // Set and unset boxes must agree with Qt, and set ones must hold Qt's value as UTF-16.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(r.options.texts[i].has_value(), qt.isSet(boxes[i])) << render::kBoxOptions[i];
            if (r.options.texts[i]) {
                EXPECT_EQ(*r.options.texts[i], qt.value(boxes[i]).toStdU16String()) << render::kBoxOptions[i];
            }
        }
        // Qt does not require --out or check its extension, so output name and flags are compared
        // only when the renderer itself accepted the line for rendering.
        if (r.action == render::ParseResult::Action::Render) {
            EXPECT_EQ(r.options.out, qt.value(out).toLocal8Bit().toStdString());
            EXPECT_EQ(r.options.report, qt.isSet("report"));
            EXPECT_EQ(r.options.trueImage, qt.isSet("true-image"));
            EXPECT_EQ(r.options.grid, qt.isSet("grid"));
        }
    }
}

// Command-line bytes read as Qt reads them: each byte that begins no valid UTF-8 sequence is one
// U+FFFD; and back as Qt wrote file names and messages.
TEST(RenderOptions, Utf8AsQtReadsIt)
{
    // Valid and invalid UTF-8 byte sequences, including truncated, overlong and out-of-range ones,
    // all compared against Qt's decoding instead of being spelt out here.
    const std::string_view cases[] = {
        "", "plain", "caf\xc3\xa9", "\xf0\x9f\x98\x80", "\xff", "\xc3(", "\xc3", "\xe2\x82", "\xe2\x82(",
        "\xed\xa0\x80", "\xc0\x80", "\xe0\x80\x80", "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80",
        "\x80\x80", "a\xf0\x9f\x98", "\xef\xbf\xbd", "\xf4\x8f\xbf\xbf", "\xe0\xa0\x80",
    };
    for (const std::string_view bytes : cases) {
        const QString qt = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        // The failure message shows the input as hexadecimal, since its raw bytes may not print.
        EXPECT_EQ(render::fromUtf8(bytes), qt.toStdU16String()) << QByteArray(bytes.data(), qsizetype(bytes.size())).toHex().toStdString();
        // The way back is checked against toLocal8Bit, the conversion the Qt comparison above also
        // uses for messages and file names.
        EXPECT_EQ(render::toUtf8(render::fromUtf8(bytes)), qt.toLocal8Bit().toStdString());
    }
}

// The file type follows the extension as QFileInfo's suffix gives it.
// The output file's name is the bytes given, whatever they are; a box still reads a byte that
// is no UTF-8 as U+FFFD.
TEST(RenderOptions, OutputFileKeepsItsBytes)
{
    // Names with stray bytes, with an encoded surrogate, with a four-byte sequence followed by a
    // lone continuation byte, and a valid UTF-8 name, each used as both box text and output file.
    for (const std::string &name : {std::string("p\xff.png"), std::string("\xed\xa0\x80.png"),
                                   // U+10080, whose second half is a unit a kept byte could be
                                   std::string("\xf0\x90\x82\x80\x80.png"), std::string("\xc3\xa9.png")}) {
        const render::ParseResult r = parse({"--a1", name, "-o", name});
        ASSERT_EQ(r.action, render::ParseResult::Action::Render) << r.error;
        // The file name keeps the exact bytes given while the box text is the decoded form, so the
        // two readings of one argument may differ.
        EXPECT_EQ(r.options.out, name);
        EXPECT_EQ(*r.options.texts[0], render::fromUtf8(name));
    }
    // A refused name is shown in its decoded form, so the message spells the stray byte as a
    // replacement character and not as the raw byte.
    const render::ParseResult bad = parse({"-o", "p\xff.gif"});
    EXPECT_EQ(bad.error, "output file 'p\xef\xbf\xbd.gif' must end in .png, .bmp or .ppm");
}

TEST(RenderOptions, ExtensionAsQtSeesIt)
{
    // Edge cases of the suffix rule: leading dots, a dot at the end, a directory with an
    // extension, an empty path and a bare ".".
    const char *paths[] = {"a.png", "A.PNG", "a.Bmp", "x.gif.ppm", "dir.png/a", "dir.png/", "a.", "a",
                           ".png", "..png", "a..bmp", "dir/.ppm", "/abs/b.PPM", "a.png.txt", "a.pngx", "", "."};
    for (const char *path : paths) {
        const QString suffix = QFileInfo(QString::fromUtf8(path)).suffix().toLower();
        // Only the three supported suffixes map to a type; any other suffix, including none, gives
        // nullptr, the result fileTypeFor is expected to give too.
        const char *qt = suffix == "png" ? "PNG" : suffix == "bmp" ? "BMP" : suffix == "ppm" ? "PPM" : nullptr;
        const char *mine = model::fileTypeFor(path);
        // Both must refuse the path, or both must give equal type names; a null from one side
        // alone fails.
        EXPECT_TRUE((qt == nullptr && mine == nullptr) || (qt && mine && std::strcmp(qt, mine) == 0)) << path;
    }
}

// ---------------------------------------------------------------------------------------------
// The file formats

// Each encoder's file has the bytes Qt's image writer writes for the same pixels at the
// resolution the pictures have always stated, and each reads back to those pixels.
void expectSameFilesAsQt(const std::vector<std::uint8_t> &pixels, int w, int h, const std::string &what)
{
    // QImage wraps the caller's pixels without copying, with a stride of three bytes per pixel, so
    // pixels must outlive image.
    QImage image(pixels.data(), w, h, qsizetype(w) * 3, QImage::Format_RGB888);
    // PNG and BMP headers carry the resolution, so both writers must state the same one for their
    // bytes to match.
    image.setDotsPerMeterX(render::kDotsPerMeter);
    image.setDotsPerMeterY(render::kDotsPerMeter);
    for (const char *format : {"PNG", "BMP", "PPM"}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + " " + format + " " + what);
        QByteArray qt;
        QBuffer buffer(&qt);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(image.save(&buffer, format));
        std::string mine;
        // The encoder gets the pixel buffer, width, height and row stride; it writes into mine and
        // returns false when it cannot encode.
        ASSERT_TRUE(render::encodeImage({pixels.data(), w, h, std::size_t(w) * 3}, format, mine));
        // Reading back through Qt shows that the encoder's file decodes to the original pixels,
        // apart from matching Qt's bytes.
        const QImage read = QImage::fromData(QByteArrayView(mine.data(), qsizetype(mine.size())), format)
                                .convertToFormat(QImage::Format_RGB888);
        ASSERT_EQ(read.size(), QSize(w, h));
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(std::memcmp(read.constScanLine(y), pixels.data() + std::size_t(y) * std::size_t(w) * 3,
                                  std::size_t(w) * 3),
                      0)
                << "row " << y << " reads back to other pixels";
        // The sizes are asserted first, so the memcmp that follows never reads past the end of
        // Qt's buffer.
        ASSERT_EQ(mine.size(), std::size_t(qt.size()));
        EXPECT_EQ(std::memcmp(mine.data(), qt.constData(), mine.size()), 0);
    }
}

// A PNG file's rows as filtered, each with its filter type first: its IDAT chunks inflated.
std::vector<std::uint8_t> filteredRows(const std::string &png, std::size_t size)
{
    // Gathers every IDAT payload into one zlib stream, since a PNG may split its compressed data
    // over several chunks.
    std::string stream;
    // Starts after the 8-byte signature; each chunk is a 4-byte length, a 4-byte type, its data
    // and a 4-byte CRC, hence the step of 12 plus the length.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const auto byte = [&](std::size_t i) { return std::uint32_t(std::uint8_t(png[i])); };
        // The chunk length is stored big-endian, so the bytes are assembled most significant
        // first.
        const std::uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        if (png.compare(at + 4, 4, "IDAT") == 0)
            stream += png.substr(at + 8, length);
        at += 12 + std::size_t(length);
    }
    // Room for one byte more than expected; got becomes the inflated length, which the caller
    // compares with the size it expects.
    std::vector<std::uint8_t> rows(size + 1);
    uLongf got = uLongf(rows.size());
    const int status = uncompress(rows.data(), &got, reinterpret_cast<const Bytef *>(stream.data()), uLong(stream.size()));
    EXPECT_EQ(status, Z_OK);
    // On failure the result is empty, so the caller's size assertion fails instead of reading
    // uninitialised rows.
    rows.resize(status == Z_OK ? got : 0);
    return rows;
}

// Random pictures of several sizes, mostly white like the program's, and wholly random; and the
// same with runs of rows equal to the row above, black rows among them (where a trial's sum of 0
// settles the choice early). Small pictures are written with the smallest zlib window that holds
// their filtered rows, and the stream's header says which: the sizes at the edges of each.
TEST(RenderImageFile, SameBytesAsQtsWriters)
{
    // A fixed seed, so the same pictures are produced on every run and a failure can be
    // reproduced.
    std::mt19937 rng(20261217);
    // Each row is w * 3 bytes plus one filter byte: {83, 1} gives 250, {85, 1} gives 256, {5461,
    // 1} gives 16384 and {42, 6} gives 6 * 127 = 762.
    const std::pair<int, int> sizes[] = {
        {500, 500}, {1500, 1500}, {7, 3}, {1, 1}, {333, 17}, {2, 9},
        // 250 and 253 filtered bytes, just below a window of 256 bytes; 256, 512, 1024 and 16384,
        // which fill one exactly; 512 - 262, 2048 - 262, 1024 - 262.
        {83, 1}, {84, 1}, {85, 1}, {85, 2}, {21, 8}, {341, 1}, {5461, 1}, {595, 1}, {42, 6}};
    for (const auto &[w, h] : sizes) {
        // With inkEvery 1 every pixel takes random colour; with 50 about one pixel in fifty does,
        // leaving mostly white rows.
        for (const int inkEvery : {1, 50}) {
            for (const bool repeatedRows : {false, true}) {
                // The picture starts white, with three bytes per pixel.
                std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * 3, 255);
                for (std::size_t i = 0; i < pixels.size(); i += 3)
                    if (rng() % unsigned(inkEvery) == 0)
                        for (std::size_t k = 0; k < 3; ++k)
                            pixels[i + k] = std::uint8_t(rng());
                const std::size_t rowBytes = std::size_t(w) * 3;
                // Skipped entirely without repeatedRows; otherwise one row in five turns black
                // and, after the first row, two of the remaining three in expectation copy the row
                // above.
                for (int y = 0; repeatedRows && y < h; ++y) {
                    std::uint8_t *row = pixels.data() + std::size_t(y) * rowBytes;
                    if (rng() % 5 == 0)
                        std::fill(row, row + rowBytes, 0);
                    else if (y > 0 && rng() % 3 != 0)
                        std::copy(row - rowBytes, row, row);
                }
                // The label names the ink density and row mode, so a failure says which of the
                // four variants of a size went wrong.
                expectSameFilesAsQt(pixels, w, h,
                                    "ink 1/" + std::to_string(inkEvery) + (repeatedRows ? " repeated rows" : ""));
            }
        }
    }
    // An empty picture and an unknown format are both refused, and the output string is left empty
    // after both calls.
    std::string none;
    EXPECT_FALSE(render::encodeImage({nullptr, 0, 0, 0}, "PNG", none));
    const std::uint8_t one[3] = {1, 2, 3};
    EXPECT_FALSE(render::encodeImage({one, 1, 1, 3}, "GIF", none));
    EXPECT_TRUE(none.empty());
}

// Smooth shading, where the Paeth filter predicts best and its ties between the neighbours decide
// the bytes: each colour the one to the left plus the one above less the one above-left, give
// or take one. The rows are checked to be mostly Paeth-filtered, so the picture keeps testing it.
TEST(RenderImageFile, SmoothPicturesAreWrittenAsQtWritesThem)
{
    // Its own fixed seed, so these pictures do not depend on how many values the previous test
    // drew.
    std::mt19937 rng(20261218);
    // Adds -1, 0 or +1 and clamps to 0..255, keeping neighbouring values close but not exactly
    // predictable.
    const auto nudge = [&](int v) { return std::clamp(v + int(rng() % 3) - 1, 0, 255); };
    for (const auto &[w, h] : {std::pair{64, 48}, std::pair{500, 500}}) {
        const std::size_t rowBytes = std::size_t(w) * 3;
        std::vector<std::uint8_t> pixels(rowBytes * std::size_t(h));
        // Returns a reference to one channel byte at (x, y), so the generator below can both read
        // and write through it.
        const auto at = [&](int x, int y, int k) -> std::uint8_t & {
            return pixels[std::size_t(y) * rowBytes + std::size_t(x) * 3 + std::size_t(k)];
        };
        for (int k = 0; k < 3; ++k) {
            // The top-left pixel starts at 64, 128 and 192 for the three channels.
            at(0, 0, k) = std::uint8_t(64 + 64 * k);
            for (int x = 1; x < w; ++x)
                at(x, 0, k) = std::uint8_t(nudge(at(x - 1, 0, k) + (k == 1 ? 0 : 1) * (x % 7 < 3 ? 1 : -1)));
            for (int y = 1; y < h; ++y) {
                // The first column drifts up for two of every five rows and down for the other
                // three.
                at(0, y, k) = std::uint8_t(nudge(at(0, y - 1, k) + (y % 5 < 2 ? 1 : -1)));
                for (int x = 1; x < w; ++x)
                    at(x, y, k) = std::uint8_t(nudge(at(x - 1, y, k) + at(x, y - 1, k) - at(x - 1, y - 1, k)));
            }
        }
        std::string png;
        ASSERT_TRUE(render::encodeImage({pixels.data(), w, h, rowBytes}, "PNG", png));
        // The inflated stream holds one filter byte plus rowBytes for each row.
        const std::vector<std::uint8_t> rows = filteredRows(png, (rowBytes + 1) * std::size_t(h));
        ASSERT_EQ(rows.size(), (rowBytes + 1) * std::size_t(h));
        int paethRows = 0;
        for (int y = 0; y < h; ++y)
            paethRows += rows[std::size_t(y) * (rowBytes + 1)] == 4;
        // More than half the rows must use Paeth, so a change in the picture that stops exercising
        // that filter fails here and not silently.
        EXPECT_GT(paethRows, h / 2) << w << " x " << h;
        expectSameFilesAsQt(pixels, w, h, "smooth");
    }
}

// ---------------------------------------------------------------------------------------------
// The report

double fromBits(std::uint64_t bits)
{
    // Builds a double from its IEEE bit pattern, so values such as the largest denormal can be
    // listed exactly.
    return std::bit_cast<double>(bits);
}

// Each value is formatted and parsed back with std::from_chars, which must consume the whole text
// and give the very same bits.
TEST(RenderReport, RealsReadBackToTheSameBits)
{
    // Covers zero, the extremes of the normal and denormal ranges, the neighbours of 1 and values
    // whose shortest decimal form has many digits.
    const std::vector<double> values = {
        0.0,
        1.0,
        -1.5,
        0.1,
        500.0 / 19,
        1e21,
        1e-7,
        123456789012345680.0,
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(),       // smallest normal
        std::numeric_limits<double>::denorm_min(), // smallest denormal
        fromBits(0x000FFFFFFFFFFFFFull),          // largest denormal
        fromBits(0x3FF0000000000001ull),          // next after 1
        -fromBits(0x3FEFFFFFFFFFFFFFull),         // just below -1 in magnitude
    };
    for (double v : values) {
        const std::string s = render::formatReal(v);
        double back = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), back);
        ASSERT_EQ(ec, std::errc()) << s;
        EXPECT_EQ(end, s.data() + s.size()) << s;
        // Bits are compared, not values, so a difference in sign or in the last unit of precision
        // shows.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v)) << s;
    }
}

// Infinities keep their sign while every NaN, signalling or not and of either sign, becomes "nan";
// -0 keeps its sign, and large values use an exponent with an explicit '+'.
TEST(RenderReport, SpecialValuesAndShortestForms)
{
    struct Case {
        double value;
        const char *text;
    };
    const std::vector<Case> cases = {
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan"},
        {fromBits(0x7FF0000000000001ull), "nan"}, // signalling
        {0.0, "0"},
        {-0.0, "-0"},
        {400.0, "400"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {500.0 / 19, "26.31578947368421"},
        {500.0 / 7.5, "66.66666666666667"},
        {1e300, "1e+300"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(render::formatReal(c.value), c.text);
}

TEST(RenderReport, StringsAreEscaped)
{
    struct Case {
        std::string_view text;
        const char *json;
    };
    const std::vector<Case> cases = {
        {"Floating point overflow.", "\"Floating point overflow.\""},
        {"", "\"\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\nnext\ttab\r", "\"line\\nnext\\ttab\\r\""},
        {std::string_view("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {"\xc3\xa9", "\"\xc3\xa9\""}, // UTF-8 passes through
    };
    for (const Case &c : cases)
        EXPECT_EQ(render::jsonString(c.text), c.json);
}

// Checks the exact JSON text of a report built from a drawing, so key order, quoting and number
// forms are all pinned.
TEST(RenderReport, ObjectHoldsEveryFieldInOrder)
{
    // Every field a value of its own, so a field read from the wrong place or out of order shows.
    engine::Drawing d;
    // Each field gets a distinct number from 1 to 18, in the order the keys appear in the expected
    // text.
    d.kx = 1;
    d.ky = 2;
    d.qx = 3;
    d.qy = 4;
    d.x1 = 5;
    d.x2 = 6;
    d.y1 = 7;
    d.y2 = 8;
    d.A = {9, 10};
    d.B = {11, 12};
    d.C = {13, 14};
    d.FA = {15, 16};
    d.FB = {17, 18};
    // FC holds -0 and infinity, so the object must use the special forms formatReal gives for
    // them.
    d.FC = {-0.0, std::numeric_limits<double>::infinity()};
    render::ReportFields f;
    // The numbers go through engine::shownNumbers, the same path the renderer's report takes from
    // a drawing; the expected "map" entry holds the built-in formulas though the drawing sets
    // none.
    f.numbers = engine::shownNumbers(d);
    EXPECT_EQ(render::reportJson(f),
              R"({"kx":"1","ky":"2","qx":"3","qy":"4","x1":"5","x2":"6","y1":"7","y2":"8",)"
              R"("A":["9","10"],"B":["11","12"],"C":["13","14"],"FA":["15","16"],"FB":["17","18"],)"
              R"("FC":["-0","inf"],"map":["x*x - 2*sqrt(y) + 2","sqrt(x) + x*y - 1"],"error":null})");
    // With an error set, the output is parsed by Qt to show that it is valid JSON and that the
    // message survives as a string.
    f.error = "Floating point division by zero.";
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(render::reportJson(f)));
    ASSERT_TRUE(doc.isObject());
    EXPECT_EQ(doc.object().value("error").toString(), "Floating point division by zero.");
}

// ---------------------------------------------------------------------------------------------
// The built renderer as a child process

struct Outcome {
    // Stays -1 when the child did not exit normally, so a status check fails as well as the added
    // failure.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The colours the renderer's pictures hold: background, axes, the triangle's sides and the image
// triangle's sides.
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kTeal = qRgb(0, 160, 160);
constexpr QRgb kPurple = qRgb(160, 0, 160);

// Each test gets its own temporary folder as the child's working directory, so relative output
// names land there and are removed with it.
class Renderer : public ::testing::Test {
protected:
    // Stops the test when the temporary folder could not be made, before any child runs.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Started without QProcess, which cannot fork under qemu-user (the arm64 suite runs there).
    // stdoutFile, when given, receives standard output instead of the pipe.
    Outcome run(const QStringList &args, const QString &stdoutFile = QString())
    {
        support::ChildCommand command;
        command.program = NT_RENDERER;
        for (const QString &a : args)
            command.args.push_back(a.toLocal8Bit().toStdString());
        command.workingDirectory = QFile::encodeName(dir.path()).toStdString();
        // An empty name when none is given; standard output then comes back through the pipe into
        // Outcome::out.
        command.stdoutFile = QFile::encodeName(stdoutFile).toStdString();
        // The renderer must choose the offscreen platform itself: the environment asks for a
        // display that is not there.
        command.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
        command.set = {"QT_QPA_PLATFORM=xcb"};
        const support::ChildOutcome c = support::runChild(command);
        Outcome r;
        // A child that was killed or could not be started is reported once here; the caller then
        // sees the default Outcome.
        if (!c.exited) {
            ADD_FAILURE() << "renderer did not finish normally: " << c.failure;
            return r;
        }
        r.exitCode = c.exitCode;
        r.out = QByteArray::fromStdString(c.out);
        r.err = QByteArray::fromStdString(c.err);
        return r;
    }

    // Returns a null image when the file is missing or unreadable; otherwise converts to RGB32 so
    // pixel() gives values comparable with qRgb constants.
    QImage image(const QString &name)
    {
        QImage img(path(name));
        return img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
    }

    // Hidden entries are listed too, so a temporary file left behind by a failed save would show.
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Alpha is forced to opaque, matching the qRgb constants, which carry full alpha, so the set
    // compares equal regardless of the decoded format.
    static std::set<QRgb> colours(const QImage &img)
    {
        std::set<QRgb> found;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                found.insert(img.pixel(x, y) | 0xFF000000u);
        return found;
    }

    // The report must be valid JSON on exactly one line ending in a newline; the object is
    // returned for field checks even if one of these expectations fails.
    static QJsonObject json(const Outcome &r)
    {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
        EXPECT_TRUE(r.out.endsWith('\n'));
        EXPECT_EQ(r.out.count('\n'), 1) << "one line";
        return doc.object();
    }

    // A non-string element becomes a marker text, so a number stored where a string is expected
    // fails the comparison instead of vanishing.
    static QStringList pair(const QJsonObject &o, const char *key)
    {
        QStringList s;
        for (const QJsonValue &v : o.value(key).toArray())
            s << (v.isString() ? v.toString() : QStringLiteral("<not a string>"));
        return s;
    }

    QTemporaryDir dir;
};

// The defaults draw a 500 x 500 picture with axes, triangle and image triangle, and print nothing
// on either stream.
TEST_F(Renderer, DefaultsDrawTheWholePicture)
{
    const Outcome r = run({"--out", "d.png"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    const QImage img = image("d.png");
    ASSERT_FALSE(img.isNull());
    ASSERT_EQ(img.size(), QSize(500, 500));

    // Red axes along row 400 and column 53; the teal side from A is drawn last over the crossing.
    EXPECT_EQ(img.pixel(300, 400), kRed);
    EXPECT_EQ(img.pixel(53, 30), kRed);
    EXPECT_EQ(img.pixel(53, 401), kRed);
    EXPECT_EQ(img.pixel(53, 400), kTeal);
    // The triangle's other vertices and the image triangle's three.
    EXPECT_EQ(img.pixel(158, 333), kTeal);
    EXPECT_EQ(img.pixel(79, 133), kTeal);
    EXPECT_EQ(img.pixel(105, 467), kPurple);
    EXPECT_EQ(img.pixel(474, 67), kPurple);
    EXPECT_EQ(img.pixel(26, 133), kPurple);
    // The top-right corner is outside every drawn line.
    EXPECT_EQ(img.pixel(499, 0), kWhite);
    // Solid colours only: nothing blended.
    EXPECT_EQ(colours(img), (std::set<QRgb>{kWhite, kRed, kTeal, kPurple}));
}

// An A of (-1, 0) makes the drawing fail after the axes and the triangle: exit status 1, the
// fault's message, and a picture without the image triangle.
TEST_F(Renderer, FaultAfterTheTriangleKeepsWhatWasDrawn)
{
    const Outcome r = run({"--a1", "-1", "--out", "f.png"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "nonlinear-transform-render: Invalid floating point operation.\n");
    EXPECT_EQ(r.out, "");
    const QImage img = image("f.png");
    ASSERT_EQ(img.size(), QSize(500, 500));
    const std::set<QRgb> found = colours(img);
    EXPECT_TRUE(found.count(kRed));
    EXPECT_TRUE(found.count(kTeal));
    EXPECT_FALSE(found.count(kPurple));
    // A = (-1, 0) is at column 26 on the x axis.
    EXPECT_EQ(img.pixel(26, 400), kTeal);
}

// Equal x1 and x2 make the drawing fail with a division by zero before anything is drawn, yet the
// white picture is still saved.
TEST_F(Renderer, FaultInTheMappingLeavesTheBitmapWhite)
{
    const Outcome r = run({"--x1", "5", "--x2", "5", "--out", "z.png"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "nonlinear-transform-render: Floating point division by zero.\n");
    const QImage img = image("z.png");
    ASSERT_EQ(img.size(), QSize(500, 500));
    EXPECT_EQ(colours(img), std::set<QRgb>{kWhite});
}

// Every refused line exits with status 2, prints one prefixed line on standard error and nothing
// on standard output, and leaves the folder as it was.
TEST_F(Renderer, UsageErrorsWriteNothing)
{
    // A regular file to aim a path under, and a directory where the picture would go.
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A directory named like a picture, which must not be replaced or filled.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.png"));
    // Snapshot of the folder before any run, compared after each case.
    const QStringList before = entries();

    const std::vector<QStringList> cases = {
        {"--bogus", "1", "--out", "u.png"},
        {"--out", "u.png", "--a1"},
        {"--out"},
        {"--a1", "1"},
        {"--a1=1"},
        {},
        {"--out", "u.gif"},
        {"--out", "u.png.txt"},
        {"--out", "u"},
        {"u.png"},
        {"--report=1", "--out", "u.png"},
        {"--out", "missing/u.png"},
        {"--out", "blocker/u.png"},
        {"--out", "taken.png"},
        {"--out", "."},
        {"-o", "-", "--report"},
        {"--scale", "9", "-o", "u.png"},
        {"--format", "bmp", "-o", "u.png"},
        {"--format", "gif", "-o", "-"},
        {"--f1", "(x + 1", "-o", "u.png"},
        {"--f2", "xy", "--report", "-o", "u.png"},
    };
    for (const QStringList &args : cases) {
        const Outcome r = run(args);
        const std::string what = args.join(' ').toStdString();
        // Status 2 separates usage and writing errors from drawing faults, which give 1.
        EXPECT_EQ(r.exitCode, 2) << what;
        EXPECT_EQ(r.out, "") << what;
        EXPECT_TRUE(r.err.startsWith("nonlinear-transform-render: ")) << what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith('\n')) << what;
        EXPECT_EQ(r.err.count('\n'), 1) << what << ": " << r.err.toStdString();
        EXPECT_EQ(entries(), before) << what;
        // The directory named taken.png must stay empty, so no picture was written inside it
        // either.
        EXPECT_TRUE(QDir(path("taken.png")).isEmpty()) << what;
    }
}

// Help is printed even though --out is given, and no file is written.
TEST_F(Renderer, HelpPrintsUsageAndWritesNothing)
{
    for (const char *option : {"--help", "-h"}) {
        const Outcome r = run({option, "--out", "h.png"});
        EXPECT_EQ(r.exitCode, 0) << option;
        EXPECT_TRUE(r.out.startsWith("Usage: nonlinear-transform-render")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("--report"));
        EXPECT_TRUE(r.out.contains("--scale"));
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(entries().isEmpty());
    }
}

// NT_VERSION is pasted into the expected text at compile time, so the test follows the built
// version.
TEST_F(Renderer, VersionPrintsNameAndVersion)
{
    for (const char *option : {"--version", "-v"}) {
        const Outcome r = run({option, "--out", "v.png"});
        EXPECT_EQ(r.exitCode, 0) << option;
        EXPECT_EQ(r.out, "nonlinear-transform-render " NT_VERSION "\n");
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(entries().isEmpty());
    }
}

// A picture written to a file serves as reference for the same drawing sent to standard output in
// each format.
TEST_F(Renderer, StandardOutputGetsThePictureInTheFormatAsked)
{
    const Outcome file = run({"--c1", "2.5", "-o", "p.png"});
    ASSERT_EQ(file.exitCode, 0);
    const QImage reference = image("p.png");
    ASSERT_EQ(reference.size(), QSize(500, 500));

    struct Case {
        QStringList args;
        const char *format;
        QByteArray magic;
    };
    // Each case's leading bytes identify the format; the PPM header also states the 500 x 500 size
    // and the maximum sample value.
    const std::vector<Case> cases = {
        {{"-o", "-"}, "PNG", "\x89PNG\r\n\x1a\n"},
        {{"--out=-", "--format", "png"}, "PNG", "\x89PNG\r\n\x1a\n"},
        {{"--output", "-", "--format=bmp"}, "BMP", "BM"},
        {{"-o-", "--format", "PPM"}, "PPM", "P6\n500 500\n255\n"},
    };
    for (const Case &c : cases) {
        const std::string what = c.args.join(' ').toStdString();
        const Outcome r = run(QStringList{"--c1", "2.5"} + c.args);
        EXPECT_EQ(r.exitCode, 0) << what;
        EXPECT_EQ(r.err, "") << what;
        EXPECT_TRUE(r.out.startsWith(c.magic)) << what;
        const QImage got = QImage::fromData(r.out, c.format).convertToFormat(QImage::Format_RGB32);
        // The decoded picture must equal the reference pixel for pixel, whichever format carried
        // it.
        EXPECT_TRUE(got == reference) << what;
        // Writing to standard output creates no file, so the folder still holds only the
        // reference.
        EXPECT_EQ(entries(), QStringList{"p.png"}) << what;
    }

    // A drawing that fails still sends its partial picture, and says why on standard error.
    const Outcome failed = run({"--a1", "-1", "-o", "-"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, "nonlinear-transform-render: Invalid floating point operation.\n");
    EXPECT_EQ(QImage::fromData(failed.out, "PNG").size(), QSize(500, 500));
}

// A standard output that refuses every write is a write error with status 2, naming the system's
// reason.
TEST_F(Renderer, FullStandardOutputIsAWriteError)
{
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // The child's standard output is the full device, given through the stdoutFile argument of
    // run.
    const Outcome r = run({"-o", "-"}, "/dev/full");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "nonlinear-transform-render: cannot write to standard output: No space left on device\n");
}

// Refuses to send binary image data to a terminal: status 2 and a message, with no picture shown
// and no file written.
TEST_F(Renderer, RefusesToWriteThePictureToATerminal)
{
    // script(1) gives the renderer a terminal as standard output and passes on its exit status.
    const QString script = QStandardPaths::findExecutable("script");
    if (script.isEmpty())
        GTEST_SKIP() << "no script(1) to make a terminal";
    support::ChildCommand command;
    command.program = QFile::encodeName(script).toStdString();
    // -q silences script's own messages, -e passes on the renderer's exit status, -c gives the
    // command, and the typescript goes to /dev/null.
    command.args = {"-qec", NT_RENDERER " -o -", "/dev/null"};
    command.workingDirectory = QFile::encodeName(dir.path()).toStdString();
    const support::ChildOutcome c = support::runChild(command);
    ASSERT_TRUE(c.exited) << c.failure;
    EXPECT_EQ(c.exitCode, 2);
    // Everything the terminal showed, standard error included, arrives as script's own standard
    // output.
    const QByteArray shown = QByteArray::fromStdString(c.out);
    EXPECT_TRUE(shown.contains("nonlinear-transform-render: standard output is a terminal")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("PNG"));
    EXPECT_TRUE(entries().isEmpty());
}

// With --scale 3 every pixel of the normal picture becomes a 3 x 3 block, also for a partial
// picture left by a fault.
TEST_F(Renderer, ScaleMakesEachPixelAnExactBlock)
{
    // A fault after the axes and the triangle: the partial picture is enlarged too.
    for (const QStringList &inputs : {QStringList{"--c2", "3.25"}, QStringList{"--a1", "-1"}}) {
        const std::string what = inputs.join(' ').toStdString();
        const Outcome one = run(inputs + QStringList{"-o", "one.png"});
        const Outcome three = run(inputs + QStringList{"--scale", "3", "-o", "three.bmp"});
        // Scaling must not change the outcome: same exit status and same message as the normal
        // size.
        EXPECT_EQ(three.exitCode, one.exitCode) << what;
        EXPECT_EQ(three.err, one.err) << what;
        const QImage small = image("one.png");
        const QImage big = image("three.bmp");
        ASSERT_EQ(small.size(), QSize(500, 500)) << what;
        ASSERT_EQ(big.size(), QSize(1500, 1500)) << what;
        // Each big pixel is compared with its source, so pixel (7, 4) of the big picture must
        // equal pixel (2, 1) of the small one.
        int wrong = 0;
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x)
                wrong += big.pixel(x, y) != small.pixel(x / 3, y / 3);
        EXPECT_EQ(wrong, 0) << what;
    }
    // The largest scale, 8, gives 4000 x 4000 pixels: the PPM header plus 4000 * 4000 * 3 =
    // 48,000,000 bytes of samples.
    const Outcome eight = run({"--scale=8", "-o", "-", "--format", "ppm"});
    EXPECT_EQ(eight.exitCode, 0);
    EXPECT_TRUE(eight.out.startsWith("P6\n4000 4000\n255\n"));
    EXPECT_EQ(eight.out.size(), qsizetype(std::strlen("P6\n4000 4000\n255\n")) + 4000 * 4000 * 3);
}

// --true-image leaves the report unchanged, the reports compared byte for byte, and the picture
// size stays the same.
TEST_F(Renderer, TrueImageIsAcceptedAndKeepsTheFields)
{
    const Outcome plain = run({"--report", "-o", "plain.png"});
    const Outcome curved = run({"--true-image", "--report", "-o", "curved.png"});
    EXPECT_EQ(curved.exitCode, 0);
    EXPECT_EQ(curved.err, "");
    // The switch changes how the sides are drawn, not what the drawing window stores.
    EXPECT_EQ(curved.out, plain.out);
    EXPECT_EQ(image("curved.png").size(), QSize(500, 500));
}

// --grid draws the grid and its image under the rest and stores nothing else; the help names it.
TEST_F(Renderer, GridIsAcceptedAndKeepsTheFields)
{
    const Outcome plain = run({"--report", "-o", "plain.png"});
    const Outcome gridded = run({"--grid", "--report", "-o", "grid.png"});
    EXPECT_EQ(gridded.exitCode, 0);
    EXPECT_EQ(gridded.err, "");
    EXPECT_EQ(gridded.out, plain.out);
    const QImage img = image("grid.png");
    EXPECT_EQ(colours(img), (std::set<QRgb>{kWhite, kRed, kTeal, kPurple, qRgb(200, 200, 200), qRgb(160, 180, 250)}));
    // The picture must differ from the plain one, or the grid was not drawn.
    EXPECT_NE(img, image("plain.png"));
    EXPECT_TRUE(run({"--help"}).out.contains("--grid"));
}

// The default report has 16 keys: kx is 500/19, the width over the x span of -2 to 17, ky 500/7.5,
// the height over -1.5 to 6, and qx = 2 kx, qy = 6 ky.
TEST_F(Renderer, ReportOfTheDefaults)
{
    const Outcome r = run({"--report", "--out", "d.png"});
    EXPECT_EQ(r.exitCode, 0);
    const QJsonObject o = json(r);
    EXPECT_EQ(o.keys().size(), 16);
    EXPECT_EQ(o.value("kx").toString(), "26.31578947368421");
    EXPECT_EQ(o.value("ky").toString(), "66.66666666666667");
    EXPECT_EQ(o.value("qx").toString(), "52.63157894736842");
    EXPECT_EQ(o.value("qy").toString(), "400");
    EXPECT_EQ(o.value("x1").toString(), "-2");
    EXPECT_EQ(o.value("x2").toString(), "17");
    EXPECT_EQ(o.value("y1").toString(), "-1.5");
    EXPECT_EQ(o.value("y2").toString(), "6");
    EXPECT_EQ(pair(o, "A"), (QStringList{"0", "0"}));
    EXPECT_EQ(pair(o, "B"), (QStringList{"4", "1"}));
    EXPECT_EQ(pair(o, "C"), (QStringList{"1", "4"}));
    // F(0, 0) = (0 - 0 + 2, 0 + 0 - 1) = (2, -1); likewise F(4, 1) = (16 - 2 + 2, 2 + 4 - 1) =
    // (16, 5) and F(1, 4) = (1 - 4 + 2, 1 + 4 - 1) = (-1, 4).
    EXPECT_EQ(pair(o, "FA"), (QStringList{"2", "-1"}));
    EXPECT_EQ(pair(o, "FB"), (QStringList{"16", "5"}));
    EXPECT_EQ(pair(o, "FC"), (QStringList{"-1", "4"}));
    EXPECT_EQ(pair(o, "map"), (QStringList{"x*x - 2*sqrt(y) + 2", "sqrt(x) + x*y - 1"}));
    EXPECT_TRUE(o.contains("error"));
    EXPECT_TRUE(o.value("error").isNull());
}

TEST_F(Renderer, TypedMap)
{
    // A shear: the purple triangle through (0, 0), (4.5, 1) and (3, 4), the report naming it.
    const Outcome r = run({"--f1", "x + y/2", "--f2=y", "--report", "-o", "s.png"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = json(r);
    EXPECT_EQ(pair(o, "map"), (QStringList{"x + y/2", "y"}));
    EXPECT_EQ(pair(o, "FB"), (QStringList{"4.5", "1"}));
    EXPECT_EQ(pair(o, "FC"), (QStringList{"3", "4"}));
    const QImage img = image("s.png");
    ASSERT_FALSE(img.isNull());
    // Columns 52.63 + 26.32 x, rows 400 - 66.67 y: F(B) at (171, 333), F(C) at (132, 133).
    EXPECT_EQ(img.pixel(171, 333), kPurple);
    EXPECT_EQ(img.pixel(132, 133), kPurple);
    EXPECT_EQ(img.pixel(474, 67), kWhite); // no image under the built-in map

    // A formula that does not read: its place and reason, status 2, nothing written.
    const Outcome bad = run({"--f2", "x + (y", "-o", "b.png"});
    EXPECT_EQ(bad.exitCode, 2);
    // Position 7 is one past the six characters of "x + (y", where the closing parenthesis was
    // expected.
    EXPECT_EQ(bad.err, "nonlinear-transform-render: --f2: at 7: expected ')' after 'y' (see --help)\n");
    EXPECT_FALSE(QFile::exists(path("b.png")));

    // The built-in formulas, spelt otherwise, draw the default picture byte for byte.
    ASSERT_EQ(run({"-o", "d.bmp"}).exitCode, 0);
    ASSERT_EQ(run({"--f1", "x\u00B7x \u2212 2\u221Ay + 2", "--f2", "\u221Ax + x*y - 1", "-o", "t.bmp"}).exitCode, 0);
    QFile d(path("d.bmp")), t(path("t.bmp"));
    ASSERT_TRUE(d.open(QIODevice::ReadOnly) && t.open(QIODevice::ReadOnly));
    EXPECT_EQ(d.readAll(), t.readAll());
}

// The report shows each box as the program read its text: "-0" keeps its sign, and "1,5" reads as
// 1 because the comma ends the number.
TEST_F(Renderer, ReportShowsTheBoxesAsTheProgramReadThem)
{
    struct Case {
        QStringList args;
        const char *key;
        QStringList value;
    };
    const std::vector<Case> cases = {
        {{"--a1", "-0"}, "A", {"-0", "0"}},
        {{"--a1=-0"}, "A", {"-0", "0"}},
        {{"--b1", "-3", "--b2=2"}, "B", {"-3", "2"}},
        // the text is the box's, so a comma ends the number as typed into the program
        {{"--c2", "1,5"}, "C", {"1", "1"}},
    };
    for (const Case &c : cases) {
        const Outcome r = run(c.args + QStringList{"--report", "--out", "r.png"});
        const std::string what = c.args.join(' ').toStdString();
        const QJsonObject o = json(r);
        EXPECT_EQ(pair(o, c.key), c.value) << what;
    }
}

// Fields stored before the division fault keep their values, later ones stay 0, and the report
// carries the fault's message.
TEST_F(Renderer, ReportOfAFailedDrawingKeepsTheFieldsStoredBeforeTheFault)
{
    const Outcome r = run({"--x1", "5", "--x2=5", "--report", "--out", "z.bmp"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "nonlinear-transform-render: Floating point division by zero.\n");
    const QJsonObject o = json(r);
    EXPECT_EQ(o.value("error").toString(), "Floating point division by zero.");
    EXPECT_EQ(o.value("x1").toString(), "5");
    EXPECT_EQ(o.value("x2").toString(), "5");
    EXPECT_EQ(o.value("kx").toString(), "0"); // the division failed before kx was stored
    // F(A) is never computed after the fault, so it reports zeros.
    EXPECT_EQ(pair(o, "FA"), (QStringList{"0", "0"}));
}

TEST_F(Renderer, EveryFormatHoldsTheSamePixels)
{
    // The upper-case q.PPM shows that the extension's letter case does not matter when writing.
    const QStringList names = {"p.png", "p.bmp", "p.ppm", "q.PPM"};
    for (const QString &name : names) {
        const Outcome r = run({"--c1", "2.5", "--out", name});
        EXPECT_EQ(r.exitCode, 0) << name.toStdString();
    }
    QFile ppm(path("p.ppm"));
    ASSERT_TRUE(ppm.open(QIODevice::ReadOnly));
    const QByteArray header = "P6\n500 500\n255\n";
    EXPECT_EQ(ppm.read(header.size()), header);
    // The file is exactly header plus three bytes per pixel, with nothing appended.
    EXPECT_EQ(ppm.size(), header.size() + 500 * 500 * 3);

    const QImage reference = image("p.png");
    ASSERT_EQ(reference.size(), QSize(500, 500));
    // More than one colour, so equality with the reference is not trivially met by blank pictures.
    EXPECT_GT(colours(reference).size(), 1u);
    for (const QString &name : names.mid(1)) {
        const QImage other = image(name);
        ASSERT_FALSE(other.isNull()) << name.toStdString();
        EXPECT_TRUE(other == reference) << name.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// Saving: whole or not at all, only over regular files, names as given

// The renderer started with arguments as bytes, in the test's folder.
support::ChildOutcome runBytes(const std::string &folder, const std::vector<std::string> &args)
{
    // Arguments pass as raw bytes, not through QString, and no environment changes are made,
    // unlike Renderer::run.
    support::ChildCommand command;
    command.program = NT_RENDERER;
    command.args = args;
    command.workingDirectory = folder;
    return support::runChild(command);
}

std::string contents(const QString &path)
{
    // A file that cannot be opened reads as "<missing>", which no expected content equals.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
}

bool isPng(const QString &path)
{
    // Checks the PNG signature and that the file decodes to a 500 x 500 picture.
    return contents(path).starts_with("\x89PNG\r\n\x1a\n") && QImage(path).size() == QSize(500, 500);
}

// Adds byte-exact runs in the fixture's folder, for names that may not survive a QString.
class RendererSaving : public Renderer {
protected:
    std::string folder() const { return QFile::encodeName(dir.path()).toStdString(); }
    support::ChildOutcome render(const std::vector<std::string> &args) { return runBytes(folder(), args); }
};

// A 64 KB file system filled up: the old picture must stay as it was and the reason be told.
// Mounting one takes root in a mount namespace of the test's own (unshare -m).
TEST_F(RendererSaving, AFullDiskLeavesTheOldFileAndSaysWhy)
{
    // disk is where the small file system is mounted; out lies outside it, so the script's results
    // stay readable after the run.
    ASSERT_TRUE(QDir(dir.path()).mkpath("disk"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    // The expected listing and contents show that old.png holds "the old picture" and a filler
    // takes the space before the script runs; it then retries once filler is gone.
    const char *script = R"(
        out=$1 renderer=$2
        "$renderer" -o old.png 2>"$out/old.err"; echo $? >"$out/old.status"
        "$renderer" -o new.png 2>"$out/new.err"; echo $? >"$out/new.status"
        ls -A >"$out/entries"
        cp old.png "$out/old.png"
        rm filler
        "$renderer" -o old.png 2>"$out/room.err"; echo $? >"$out/room.status"
        cp old.png "$out/room.png"
    )";
    const support::FullDiskRun run =
        support::runOnFullDisk(folder() + "/disk", {"/bin/sh", "-c", script, "sh", folder() + "/out", NT_RENDERER});
    // Skipped with the reason given when no small file system could be mounted.
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    const support::ChildOutcome &c = run.outcome;
    ASSERT_TRUE(c.exited) << c.failure;
    // The shell itself must finish with status 0; the renderer's statuses are kept in the out
    // files.
    ASSERT_EQ(c.exitCode, 0) << c.err;
    const auto out = [&](const char *name) { return contents(path("out/") + name); };
    EXPECT_EQ(out("old.status"), "2\n");
    EXPECT_EQ(out("old.err"), "nonlinear-transform-render: cannot write 'old.png': No space left on device\n");
    EXPECT_EQ(out("new.status"), "2\n");
    EXPECT_EQ(out("new.err"), "nonlinear-transform-render: cannot write 'new.png': No space left on device\n");
    // No temporary file is left behind and no new.png appears after the failed writes.
    EXPECT_EQ(out("entries"), "filler\nold.png\n");
    EXPECT_EQ(out("old.png"), "the old picture");
    // Once filler is removed there is room, and the same command succeeds.
    EXPECT_EQ(out("room.status"), "0\n");
    EXPECT_EQ(out("room.err"), "");
    EXPECT_TRUE(isPng(path("out/room.png")));
}

TEST_F(RendererSaving, OnlyRegularFilesAreReplaced)
{
    // Creates the fixed set of targets that must not be replaced, each with its expected reason.
    ASSERT_NO_FATAL_FAILURE(support::makeUnwritableTargets(folder()));
    const QStringList before = entries();
    std::vector<support::UnwritableTarget> cases(std::begin(support::kUnwritableTargets),
                                                 std::end(support::kUnwritableTargets));
    // A path beneath a FIFO fails with ENOTDIR, since a FIFO is no directory.
    cases.push_back({"fifo.png/p.png", "Not a directory"});
    for (const support::UnwritableTarget &c : cases) {
        SCOPED_TRACE(c.name);
        const support::ChildOutcome r = render({"-o", c.name});
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, std::string("nonlinear-transform-render: cannot write '") + c.name + "': " + c.reason + "\n");
        // A refused write leaves the folder exactly as it was.
        EXPECT_EQ(entries(), before);
    }
    // The targets themselves are unchanged: the FIFO is still a FIFO and device.png is still a
    // symbolic link.
    struct stat st {};
    ASSERT_EQ(::lstat((folder() + "/fifo.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat((folder() + "/device.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(QDir(path("folder.png")).isEmpty());

    // The renderer's "-" is still standard output, wherever that goes.
    const Outcome dash = run({"-o", "-"}, "/dev/null");
    EXPECT_EQ(dash.exitCode, 0);
    EXPECT_EQ(dash.err, "");
}

// Writing through a link replaces the file it names and a dangling link creates its target, while
// the link itself stays a link.
TEST_F(RendererSaving, LinksLeadToTheFileTheyName)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("pictures"));
    QFile old(path("pictures/old.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ASSERT_EQ(::symlink("pictures/old.png", (folder() + "/link.png").c_str()), 0);
    ASSERT_EQ(::symlink("pictures/new.png", (folder() + "/dangling.png").c_str()), 0);
    for (const char *name : {"link.png", "dangling.png"}) {
        SCOPED_TRACE(name);
        const support::ChildOutcome r = render({"-o", name});
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(QFileInfo(path(name)).isSymLink());
    }
    EXPECT_TRUE(isPng(path("pictures/old.png")));
    EXPECT_TRUE(isPng(path("pictures/new.png")));
    // Only the two targets exist in pictures, with no temporary files left.
    EXPECT_EQ(QDir(path("pictures")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"new.png", "old.png"}));
}

// Another user's link planted in a sticky world-writable folder (as /tmp) is not followed by
// root; root's own file keeps its owner's bytes. A replaced file keeps its owner and mode.
TEST_F(RendererSaving, RootFollowsNoPlantedLinkAndKeepsOwners)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give files and links to other users";
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    // Sticky and writable by all, like /tmp.
    ASSERT_EQ(::chmod((folder() + "/shared").c_str(), 01777), 0);
    QFile secret(path("secret.png"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("root's");
    secret.close();
    // A link to root's own file, placed in the shared folder and then handed to another user.
    ASSERT_EQ(::symlink((folder() + "/secret.png").c_str(), (folder() + "/shared/pic.png").c_str()), 0);
    // lchown changes the owner of the link itself, not of the file it points to.
    ASSERT_EQ(::lchown((folder() + "/shared/pic.png").c_str(), 4321, 4321), 0);
    const support::ChildOutcome planted = render({"-o", "shared/pic.png"});
    ASSERT_TRUE(planted.exited) << planted.failure;
    EXPECT_EQ(planted.exitCode, 2);
    EXPECT_EQ(planted.err, "nonlinear-transform-render: cannot write 'shared/pic.png': Permission denied (a link in "
                           "a shared folder, owned by another user)\n");
    // The refused write left root's file untouched.
    EXPECT_EQ(contents(path("secret.png")), "root's");

    QFile users(path("users.png"));
    ASSERT_TRUE(users.open(QIODevice::WriteOnly));
    users.close();
    // A file owned by another user with mode 0600; the replaced file must keep both owner and
    // mode.
    ASSERT_EQ(::chown((folder() + "/users.png").c_str(), 1234, 2345), 0);
    ASSERT_EQ(::chmod((folder() + "/users.png").c_str(), 0600), 0);
    const support::ChildOutcome replaced = render({"-o", "users.png"});
    ASSERT_TRUE(replaced.exited) << replaced.failure;
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    struct stat st {};
    ASSERT_EQ(::stat((folder() + "/users.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 2345u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(isPng(path("users.png")));
}

TEST_F(RendererSaving, NamesAreTheBytesGiven)
{
    const std::string names[] = {
        "p\xff.png",                       // no UTF-8: written as given, not as U+FFFD
        std::string(251, 'l') + ".png",    // 255 bytes, the longest a name may be
        std::string(245, 'l') + ".png",    // 249 bytes
        "\xc3\xa9t\xc3\xa9.png",
    };
    for (const std::string &name : names) {
        SCOPED_TRACE(name.size());
        const support::ChildOutcome r = render({"-o", name});
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        // Listed by the system, as bytes: Qt's listing cannot show a name that is no UTF-8.
        EXPECT_EQ(support::entryNames(folder()), std::vector<std::string>{name});
        ::unlink((folder() + "/" + name).c_str());
    }
    // A message names the file on one line, its control characters and stray bytes spelt out.
    const support::ChildOutcome r = render({"-o", "new\nline\xff/p.png"});
    ASSERT_TRUE(r.exited) << r.failure;
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "nonlinear-transform-render: cannot write 'new\\nline\\xFF/p.png': No such file or directory\n");
    // 256 bytes, one over the limit: refused with the system's reason, and nothing is created.
    const support::ChildOutcome tooLong = render({"-o", std::string(252, 'l') + ".png"});
    ASSERT_TRUE(tooLong.exited) << tooLong.failure;
    EXPECT_EQ(tooLong.exitCode, 2);
    EXPECT_EQ(tooLong.err, "nonlinear-transform-render: cannot write '" + std::string(252, 'l') + ".png': File name too long\n");
    EXPECT_TRUE(entries().isEmpty());
}

// What is meant for standard output (the report, --help, --version) must arrive, or the run
// fails as GNU programs do: status 2 and the reason. A closed standard output that nothing was
// meant for is no failure.
TEST_F(RendererSaving, LostStandardOutputIsAFailure)
{
    // Without /dev/full only the closed standard output case runs.
    const bool full = QFile::exists("/dev/full");
    const struct {
        const char *redirect;
        const char *reason;
    } outputs[] = {{">&-", "Bad file descriptor"}, {">/dev/full", "No space left on device"}};
    for (const auto &output : outputs) {
        if (!full && std::string(output.redirect) == ">/dev/full")
            continue;
        for (const std::vector<std::string> &args : {std::vector<std::string>{"--report", "-o", "r.png"},
                                                     {"--help"}, {"--version"}, {"--a1", "-1", "--report", "-o", "r.png"}}) {
            SCOPED_TRACE(args.front() + " " + output.redirect);
            // The shell replaces itself with the renderer, $0, applying the redirect, so the
            // renderer starts with standard output closed or full.
            std::vector<std::string> shell = {"-c", std::string("exec \"$0\" \"$@\" ") + output.redirect, NT_RENDERER};
            shell.insert(shell.end(), args.begin(), args.end());
            support::ChildCommand command;
            command.program = "/bin/sh";
            command.args = shell;
            command.workingDirectory = folder();
            const support::ChildOutcome c = support::runChild(command);
            ASSERT_TRUE(c.exited) << c.failure;
            EXPECT_EQ(c.exitCode, 2);
            // ends_with, because a failing drawing prints its fault message before the write
            // error.
            EXPECT_TRUE(c.err.ends_with(std::string("nonlinear-transform-render: cannot write to standard output: ") +
                                        output.reason + "\n"))
                << c.err;
        }
    }
    // With standard output closed and nothing meant for it, the run succeeds and the picture is
    // written.
    support::ChildCommand quiet;
    quiet.program = "/bin/sh";
    quiet.args = {"-c", "exec \"$0\" \"$@\" >&-", NT_RENDERER, "-o", "q.png"};
    quiet.workingDirectory = folder();
    const support::ChildOutcome c = support::runChild(quiet);
    ASSERT_TRUE(c.exited) << c.failure;
    EXPECT_EQ(c.exitCode, 0);
    EXPECT_EQ(c.err, "");
    EXPECT_TRUE(isPng(path("q.png")));
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Qt classes in these tests need an application object; it lives in main's scope, so it
    // outlasts every test.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
