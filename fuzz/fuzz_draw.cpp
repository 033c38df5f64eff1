// Fuzz target of the Draw action: ten edit-box texts (the input split at '\n') typed into the real
// windows on the offscreen platform, Draw clicked twice, and what the action left behind checked.
#include "ControlPanel.h"
#include "Graph2d_2005.h"
#include "Application.h"
#include "Bitmap.h"
#include "Extended.h"
#include "ImageView.h"
#include "ProgramWindows.h"
#include "ReadNumber.h"
#include "Utf16.h"

#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kBoxes = 10;
// A box the input leaves out keeps its default text.
constexpr std::array<const char *, kBoxes> kDefaults{"0", "0", "4", "1", "1", "4", "-2", "17", "-1.5", "6"};

const QString kOverflow = QStringLiteral("Floating point overflow.");
const QString kDivision = QStringLiteral("Floating point division by zero.");
const QString kInvalid = QStringLiteral("Invalid floating point operation.");

std::vector<platform::ErrorBoxRecord> &errorBoxes()
{
    static std::vector<platform::ErrorBoxRecord> boxes;
    return boxes;
}

// The texts of the error boxes since the last click; every box must carry the application's title.
std::vector<QString> errorTexts()
{
    std::vector<QString> texts;
    for (const platform::ErrorBoxRecord &box : errorBoxes()) {
        if (box.caption != platform::Application::instance()->title())
            std::fprintf(stderr, "fuzz_draw: error box captioned '%s'\n", qPrintable(box.caption));
        texts.push_back(box.text);
    }
    return texts;
}

void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

std::array<QLineEdit *, kBoxes> boxes()
{
    return Control_Panel->editBoxes();
}

std::array<double *, kBoxes> boxFields()
{
    TDraw2D &d = *Draw2D;
    return {&d.A.x, &d.A.y, &d.B.x, &d.B.y, &d.C.x, &d.C.y, &d.x1, &d.x2, &d.y1, &d.y2};
}

// Every field the action may write, the ten read from the boxes first.
struct Fields {
    std::array<double, kBoxes> box{};
    std::array<double, 4> mapping{}; // kx, ky, qx, qy
    std::array<TPoint2D, 3> image{}; // FA, FB, FC
};

Fields fieldsNow()
{
    Fields f;
    const auto ptrs = boxFields();
    for (std::size_t i = 0; i < kBoxes; ++i)
        f.box[i] = *ptrs[i];
    const TDraw2D &d = *Draw2D;
    f.mapping = {d.kx, d.ky, d.qx, d.qy};
    f.image = {d.FA, d.FB, d.FC};
    return f;
}

// Values no box text gives by accident, so that "not written" can be seen.
Fields sentinels()
{
    Fields f;
    for (std::size_t i = 0; i < kBoxes; ++i)
        f.box[i] = 0x1.5A5A5A5A5A5Ap-900 * double(i + 1);
    for (std::size_t i = 0; i < 4; ++i)
        f.mapping[i] = -0x1.A5A5A5A5A5A5p-900 * double(i + 1);
    for (std::size_t i = 0; i < 3; ++i)
        f.image[i] = {0x1.3C3C3C3C3C3Cp-900 * double(i + 1), -0x1.3C3C3C3C3C3Cp-900 * double(i + 1), 0};
    return f;
}

void setFields(const Fields &f)
{
    const auto ptrs = boxFields();
    for (std::size_t i = 0; i < kBoxes; ++i)
        *ptrs[i] = f.box[i];
    TDraw2D &d = *Draw2D;
    d.kx = f.mapping[0];
    d.ky = f.mapping[1];
    d.qx = f.mapping[2];
    d.qy = f.mapping[3];
    d.FA = f.image[0];
    d.FB = f.image[1];
    d.FC = f.image[2];
}

bool same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool same(const TPoint2D &a, const TPoint2D &b)
{
    return same(a.x, b.x) && same(a.y, b.y);
}
bool same(const Fields &a, const Fields &b)
{
    for (std::size_t i = 0; i < kBoxes; ++i)
        if (!same(a.box[i], b.box[i]))
            return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (!same(a.mapping[i], b.mapping[i]))
            return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (!same(a.image[i], b.image[i]))
            return false;
    return true;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_draw: %s\n", what);
    const auto b = boxes();
    for (std::size_t i = 0; i < kBoxes; ++i)
        std::fprintf(stderr, "  box %zu: '%s'\n", i, qPrintable(b[i]->text()));
    for (const QString &e : errorTexts())
        std::fprintf(stderr, "  error box: '%s'\n", qPrintable(e));
    const Fields f = fieldsNow();
    for (std::size_t i = 0; i < kBoxes; ++i)
        std::fprintf(stderr, "  field %zu = %a\n", i, f.box[i]);
    std::fprintf(stderr, "  kx %a ky %a qx %a qy %a\n", f.mapping[0], f.mapping[1], f.mapping[2], f.mapping[3]);
    for (const TPoint2D &p : f.image)
        std::fprintf(stderr, "  image (%a, %a)\n", p.x, p.y);
    std::abort();
}

struct Outcome {
    Fields fields;
    std::vector<QString> errors;
    QImage picture;
};

Outcome clickDraw()
{
    setFields(sentinels());
    errorBoxes().clear();
    Control_Panel->Start_Button->click();
    QCoreApplication::processEvents(); // the drawing window repaints from its bitmap
    return {fieldsNow(), errorTexts(), platform::imageOf(Draw2D->Image1->bitmap()).copy()};
}

// The box's value as the action stores it, or nothing when the store overflows.
std::optional<double> stored(const QLineEdit *box)
{
    const QString text = box->text();
    try {
        const ext::Extended v =
            ext::ReadNumber(platform::utf16(text))
                .value;
        return ext::store(v);
    } catch (const ext::Overflow &) {
        return std::nullopt;
    }
}

bool negative(double v)
{
    return v < 0; // -0 is not negative for the square root
}

void checkOutcome(const Outcome &o)
{
    const Fields before = sentinels();
    const Fields &f = o.fields;
    if (o.errors.size() > 1)
        fail("more than one error box");
    const std::optional<QString> error = o.errors.empty() ? std::nullopt : std::optional<QString>(o.errors.front());
    if (error && *error != kOverflow && *error != kDivision && *error != kInvalid)
        fail("an error box with an unknown text");
    if (o.picture.width() != 500 || o.picture.height() != 500)
        fail("the bitmap is no longer 500 x 500");

    // The boxes are read and stored in order; an overflowing store ends the action there.
    const auto b = boxes();
    std::array<double, kBoxes> value{};
    std::size_t read = 0;
    for (; read < kBoxes; ++read) {
        const std::optional<double> v = stored(b[read]);
        if (!v)
            break;
        value[read] = *v;
    }
    for (std::size_t i = 0; i < kBoxes; ++i)
        if (!same(f.box[i], i < read ? value[i] : before.box[i]))
            fail(i < read ? "a field read does not hold its box's value" : "a field after the failed box was written");
    if (read < kBoxes) {
        if (error != kOverflow)
            fail("a box beyond the 64-bit range without the overflow box");
        for (std::size_t i = 0; i < 4; ++i)
            if (!same(f.mapping[i], before.mapping[i]))
                fail("the mapping changed after a failed read");
        for (std::size_t i = 0; i < 3; ++i)
            if (!same(f.image[i], before.image[i]))
                fail("an image point changed after a failed read");
        return;
    }

    const TDraw2D &d = *Draw2D;
    const double x1 = value[6], x2 = value[7], y1 = value[8], y2 = value[9];
    const bool finiteWindow = std::isfinite(x1) && std::isfinite(x2) && std::isfinite(y1) && std::isfinite(y2);
    if (finiteWindow && x1 == x2) {
        if (error != kDivision)
            fail("x1 = x2 without the division-by-zero box");
        for (std::size_t i = 0; i < 4; ++i)
            if (!same(f.mapping[i], before.mapping[i]))
                fail("a mapping coefficient changed although kx failed");
    } else if (finiteWindow && y1 == y2) {
        // kx itself may overflow first when x1 and x2 are very close.
        if (error != kDivision && error != kOverflow)
            fail("y1 = y2 without the division-by-zero box");
        for (std::size_t i = 1; i < 4; ++i)
            if (!same(f.mapping[i], before.mapping[i]))
                fail("a mapping coefficient after ky changed although ky failed");
    }
    if (!error) {
        if (!finiteWindow || !(x1 < x2) || !(y1 < y2))
            fail("drawn without an error for an infinite or reversed window");
        for (const TPoint2D *p : {&d.A, &d.B, &d.C})
            if (negative(p->x) || negative(p->y) || !std::isfinite(p->x) || !std::isfinite(p->y))
                fail("drawn without an error for a vertex outside the map's domain");
    }

    // The images are formed in the order A, B, C, each x before its y.
    const std::array<const TPoint2D *, 3> vertices{&d.A, &d.B, &d.C};
    bool earlierComplete = true;
    for (std::size_t i = 0; i < 3; ++i) {
        const TPoint2D &got = f.image[i];
        const TPoint2D &old = before.image[i];
        if (same(got, old)) {
            earlierComplete = false;
            continue;
        }
        if (!earlierComplete)
            fail("an image point written after an earlier one failed");
        TPoint2D expected = old;
        bool complete = true;
        try {
            Transform(*vertices[i], expected);
        } catch (const ext::FloatingPointError &) {
            complete = false;
        }
        if (!same(got, expected))
            fail("an image point is not the map of its vertex");
        earlierComplete = complete;
    }
    if (!error)
        for (std::size_t i = 0; i < 3; ++i)
            if (same(f.image[i], before.image[i]))
                fail("drawn without an error but an image point was not written");
}

std::vector<std::string_view> split(std::string_view input)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (pieces.size() < kBoxes) {
        const std::size_t end = input.find('\n', start);
        pieces.push_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    static int argc = 1;
    static char name[] = "fuzz_draw";
    static char *argv[] = {name, nullptr};
    // Kept until the process ends: destroyed among the exit handlers, after Qt's own global
    // state is gone, the windows would take Qt down with them.
    auto *app = new platform::Application(argc, argv);
    app->setErrorReporter(std::make_unique<platform::RecordingReporter>(errorBoxes()));
    static support::ProgramWindows *windows = new support::ProgramWindows();
    if (!windows->ok()) {
        std::fprintf(stderr, "fuzz_draw: the drawing window was not created\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::string_view> pieces = split(std::string_view(reinterpret_cast<const char *>(data), size));
    const auto b = boxes();
    for (std::size_t i = 0; i < kBoxes; ++i) {
        const QString text = i < pieces.size() ? QString::fromUtf8(pieces[i].data(), qsizetype(pieces[i].size()))
                                               : QString::fromLatin1(kDefaults[i]);
        b[i]->setText(text);
    }

    const Outcome first = clickDraw();
    checkOutcome(first);
    // The same inputs again give the same picture and the same state.
    const Outcome second = clickDraw();
    if (!same(second.fields, first.fields) || second.errors != first.errors)
        fail("a second click left other fields or another error box");
    if (second.picture != first.picture)
        fail("a second click drew another picture");
    return 0;
}
