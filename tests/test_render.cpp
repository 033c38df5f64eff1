// The headless renderer: its command line and report on their own, and the built tool run as a
// child process, its exit status, messages and pictures checked.
#include "ChildProcess.h"
#include "Options.h"
#include "Report.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// The command line

render::ParseResult parse(std::vector<std::string_view> args)
{
    return render::parseArguments(args);
}

TEST(RenderOptions, ValuesAreTakenVerbatimInBothForms)
{
    struct Case {
        std::vector<std::string_view> args;
        std::size_t box; // index into kBoxOptions
        std::string text;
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
        // only the first '=' separates
        {{"--c2=1=2", "--out", "a.png"}, 5, "1=2"},
        {{"--y1", " 1,5 ", "--out", "a.png"}, 8, " 1,5 "},
        // a later repetition wins
        {{"--x2", "3", "--x2", "4", "--out", "a.png"}, 7, "4"},
    };
    for (const Case &c : cases) {
        const render::ParseResult r = parse(c.args);
        ASSERT_EQ(r.action, render::ParseResult::Action::Render) << r.error;
        for (std::size_t i = 0; i < render::kBoxOptions.size(); ++i) {
            if (i == c.box) {
                ASSERT_TRUE(r.options.texts[i].has_value()) << render::kBoxOptions[i];
                EXPECT_EQ(*r.options.texts[i], c.text) << render::kBoxOptions[i];
            } else {
                EXPECT_FALSE(r.options.texts[i].has_value()) << render::kBoxOptions[i];
            }
        }
        EXPECT_FALSE(r.options.report);
        EXPECT_EQ(r.options.out, "a.png");
    }
}

TEST(RenderOptions, EveryBoxHasItsOption)
{
    std::vector<std::string> storage;
    for (std::string_view name : render::kBoxOptions) {
        storage.push_back("--" + std::string(name));
        storage.push_back("text of " + std::string(name));
    }
    std::vector<std::string_view> args(storage.begin(), storage.end());
    args.insert(args.end(), {"--report", "--out=p.ppm"});
    const render::ParseResult r = parse(args);
    ASSERT_EQ(r.action, render::ParseResult::Action::Render) << r.error;
    for (std::size_t i = 0; i < render::kBoxOptions.size(); ++i)
        EXPECT_EQ(r.options.texts[i], "text of " + std::string(render::kBoxOptions[i]));
    EXPECT_TRUE(r.options.report);
    EXPECT_EQ(r.options.out, "p.ppm");
    EXPECT_EQ(r.options.format, render::ImageFormat::Ppm);
}

TEST(RenderOptions, FormatFollowsTheFileNamesExtension)
{
    using F = render::ImageFormat;
    struct Case {
        std::string_view path;
        std::optional<F> format;
    };
    const std::vector<Case> cases = {
        {"a.png", F::Png},       {"a.bmp", F::Bmp},         {"a.ppm", F::Ppm},
        {"A.PNG", F::Png},       {"dir/a.Ppm", F::Ppm},     {"x.gif.bmp", F::Bmp},
        {".png", F::Png},        {"dir.png/a.bmp", F::Bmp}, {"a.gif", std::nullopt},
        {"a", std::nullopt},     {"a.", std::nullopt},      {"a.png.txt", std::nullopt},
        {"dir.png/a", std::nullopt}, {"dir.png/", std::nullopt}, {"", std::nullopt},
        {"a.pngx", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(render::formatOf(c.path), c.format) << c.path;
}

TEST(RenderOptions, HelpWinsWhereverItIsAnOption)
{
    EXPECT_EQ(parse({"--help"}).action, render::ParseResult::Action::Help);
    EXPECT_EQ(parse({"--x1", "1", "--help"}).action, render::ParseResult::Action::Help);
    // without --out, and before a bad extension: help is asked before the line is complete
    EXPECT_EQ(parse({"--help", "--out", "a.gif"}).action, render::ParseResult::Action::Help);
}

TEST(RenderOptions, UsageErrors)
{
    const std::vector<std::vector<std::string_view>> cases = {
        {},
        {"--x1", "1"},                      // no --out
        {"--out"},                          // missing value
        {"--out", "a.png", "--x1"},         // missing value
        {"--z1", "1", "--out", "a.png"},    // unknown option
        {"--X1", "1", "--out", "a.png"},    // names are lower case
        {"-x1", "1", "--out", "a.png"},     // one dash
        {"--", "--out", "a.png"},
        {"--=1", "--out", "a.png"},
        {"picture.png"},                    // no positional arguments
        {"--out", "a.png", "extra"},
        {"--report=yes", "--out", "a.png"}, // flags take no value
        {"--help=1"},
        {"--out", "a.gif"},                 // bad extension
        {"--out", "a"},
        {"--out="},
    };
    for (const auto &args : cases) {
        const render::ParseResult r = parse(args);
        std::string joined;
        for (std::string_view a : args)
            joined += "[" + std::string(a) + "]";
        EXPECT_EQ(r.action, render::ParseResult::Action::UsageError) << joined;
        EXPECT_FALSE(r.error.empty()) << joined;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << joined;
    }
}

// ---------------------------------------------------------------------------------------------
// The report

double fromBits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

TEST(RenderReport, RealsReadBackToTheSameBits)
{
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
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v)) << s;
    }
}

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

TEST(RenderReport, ObjectHoldsEveryFieldInOrder)
{
    render::ReportFields f;
    f.kx = 1;
    f.ky = 2;
    f.qx = 3;
    f.qy = 4;
    f.x1 = 5;
    f.x2 = 6;
    f.y1 = 7;
    f.y2 = 8;
    f.A = {9, 10};
    f.B = {11, 12};
    f.C = {13, 14};
    f.FA = {15, 16};
    f.FB = {17, 18};
    f.FC = {-0.0, std::numeric_limits<double>::infinity()};
    EXPECT_EQ(render::reportJson(f),
              R"({"kx":"1","ky":"2","qx":"3","qy":"4","x1":"5","x2":"6","y1":"7","y2":"8",)"
              R"("A":["9","10"],"B":["11","12"],"C":["13","14"],"FA":["15","16"],"FB":["17","18"],)"
              R"("FC":["-0","inf"],"error":null})");
    f.error = "Floating point division by zero.";
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(render::reportJson(f)));
    ASSERT_TRUE(doc.isObject());
    EXPECT_EQ(doc.object().value("error").toString(), "Floating point division by zero.");
}

// ---------------------------------------------------------------------------------------------
// The built renderer as a child process

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kTeal = qRgb(0, 160, 160);
constexpr QRgb kPurple = qRgb(160, 0, 160);

class Renderer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Started without QProcess, which cannot fork under qemu-user (the arm64 suite runs there).
    Outcome run(const QStringList &args)
    {
        support::ChildSpec spec;
        spec.program = NT_RENDERER;
        for (const QString &a : args)
            spec.args.push_back(a.toLocal8Bit().toStdString());
        spec.workingDirectory = QFile::encodeName(dir.path()).toStdString();
        // The renderer must choose the offscreen platform itself: the environment asks for a
        // display that is not there.
        spec.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
        spec.set = {"QT_QPA_PLATFORM=xcb"};
        const support::ChildOutcome c = support::runChild(spec);
        Outcome r;
        if (!c.exited) {
            ADD_FAILURE() << "renderer did not finish normally: " << c.failure;
            return r;
        }
        r.exitCode = c.exitCode;
        r.out = QByteArray::fromStdString(c.out);
        r.err = QByteArray::fromStdString(c.err);
        return r;
    }

    QImage image(const QString &name)
    {
        QImage img(path(name));
        return img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
    }

    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    static std::set<QRgb> colours(const QImage &img)
    {
        std::set<QRgb> found;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                found.insert(img.pixel(x, y) | 0xFF000000u);
        return found;
    }

    static QJsonObject json(const Outcome &r)
    {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
        EXPECT_TRUE(r.out.endsWith('\n'));
        EXPECT_EQ(r.out.count('\n'), 1) << "one line";
        return doc.object();
    }

    static QStringList pair(const QJsonObject &o, const char *key)
    {
        QStringList s;
        for (const QJsonValue &v : o.value(key).toArray())
            s << (v.isString() ? v.toString() : QStringLiteral("<not a string>"));
        return s;
    }

    QTemporaryDir dir;
};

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
    EXPECT_EQ(img.pixel(499, 0), kWhite);
    // Solid colours only: nothing blended.
    EXPECT_EQ(colours(img), (std::set<QRgb>{kWhite, kRed, kTeal, kPurple}));
}

TEST_F(Renderer, FaultAfterTheTriangleKeepsWhatWasDrawn)
{
    const Outcome r = run({"--a1", "-1", "--out", "f.png"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Invalid floating point operation.\n");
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

TEST_F(Renderer, FaultInTheMappingLeavesTheBitmapWhite)
{
    const Outcome r = run({"--x1", "5", "--x2", "5", "--out", "z.png"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Floating point division by zero.\n");
    const QImage img = image("z.png");
    ASSERT_EQ(img.size(), QSize(500, 500));
    EXPECT_EQ(colours(img), std::set<QRgb>{kWhite});
}

TEST_F(Renderer, UsageErrorsWriteNothing)
{
    // A regular file to aim a path under, and a directory where the picture would go.
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.png"));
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
    };
    for (const QStringList &args : cases) {
        const Outcome r = run(args);
        const std::string what = args.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, 2) << what;
        EXPECT_EQ(r.out, "") << what;
        EXPECT_TRUE(r.err.startsWith("nonlinear-transform-render: ")) << what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith('\n')) << what;
        EXPECT_EQ(r.err.count('\n'), 1) << what << ": " << r.err.toStdString();
        EXPECT_EQ(entries(), before) << what;
        EXPECT_TRUE(QDir(path("taken.png")).isEmpty()) << what;
    }
}

TEST_F(Renderer, HelpPrintsUsageAndWritesNothing)
{
    const Outcome r = run({"--help", "--out", "h.png"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("Usage: nonlinear-transform-render")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("--report"));
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(Renderer, ReportOfTheDefaults)
{
    const Outcome r = run({"--report", "--out", "d.png"});
    EXPECT_EQ(r.exitCode, 0);
    const QJsonObject o = json(r);
    EXPECT_EQ(o.keys().size(), 15);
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
    EXPECT_EQ(pair(o, "FA"), (QStringList{"2", "-1"}));
    EXPECT_EQ(pair(o, "FB"), (QStringList{"16", "5"}));
    EXPECT_EQ(pair(o, "FC"), (QStringList{"-1", "4"}));
    EXPECT_TRUE(o.contains("error"));
    EXPECT_TRUE(o.value("error").isNull());
}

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

TEST_F(Renderer, ReportOfAFailedDrawingKeepsTheFieldsStoredBeforeTheFault)
{
    const Outcome r = run({"--x1", "5", "--x2=5", "--report", "--out", "z.bmp"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Floating point division by zero.\n");
    const QJsonObject o = json(r);
    EXPECT_EQ(o.value("error").toString(), "Floating point division by zero.");
    EXPECT_EQ(o.value("x1").toString(), "5");
    EXPECT_EQ(o.value("x2").toString(), "5");
    EXPECT_EQ(o.value("kx").toString(), "0"); // the division failed before kx was stored
    EXPECT_EQ(pair(o, "FA"), (QStringList{"0", "0"}));
}

TEST_F(Renderer, EveryFormatHoldsTheSamePixels)
{
    const QStringList names = {"p.png", "p.bmp", "p.ppm", "q.PPM"};
    for (const QString &name : names) {
        const Outcome r = run({"--c1", "2.5", "--out", name});
        EXPECT_EQ(r.exitCode, 0) << name.toStdString();
    }
    QFile ppm(path("p.ppm"));
    ASSERT_TRUE(ppm.open(QIODevice::ReadOnly));
    const QByteArray header = "P6\n500 500\n255\n";
    EXPECT_EQ(ppm.read(header.size()), header);
    EXPECT_EQ(ppm.size(), header.size() + 500 * 500 * 3);

    const QImage reference = image("p.png");
    ASSERT_EQ(reference.size(), QSize(500, 500));
    EXPECT_GT(colours(reference).size(), 1u);
    for (const QString &name : names.mid(1)) {
        const QImage other = image(name);
        ASSERT_FALSE(other.isNull()) << name.toStdString();
        EXPECT_TRUE(other == reference) << name.toStdString();
    }
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
