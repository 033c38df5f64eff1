// Fuzz target of the Draw action: ten box texts (the input split at '\n', read as UTF-8) drawn by
// the engine's Draw action on a drawing of its own, twice, and what the action left behind checked.
#include "engine/Draw.h"
#include "ext/Extended.h"
#include "render/Options.h"
#include "ext/ReadNumber.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kBoxes = 10;

const std::string kOverflow = "Floating point overflow.";
const std::string kDivision = "Floating point division by zero.";
const std::string kInvalid = "Invalid floating point operation.";

// The drawing window's picture, kept from input to input as the program keeps its window.
engine::Drawing *drawing = nullptr;
// The box texts of the input being drawn.
std::array<std::u16string, kBoxes> texts;

std::array<double *, kBoxes> boxFields()
{
    engine::Drawing &d = *drawing;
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
    const engine::Drawing &d = *drawing;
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
    engine::Drawing &d = *drawing;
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
    for (std::size_t i = 0; i < kBoxes; ++i)
        std::fprintf(stderr, "  box %zu: '%s'\n", i, render::toUtf8(texts[i]).c_str());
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
    // The error box's text, as the program shows the fault: its message and a full stop.
    std::vector<std::string> errors;
    int width = 0, height = 0;
};

// The first drawing's picture, in a buffer kept from input to input: a fresh 750 KB per input
// would cost more than the drawing.
std::vector<std::uint8_t> *firstPicture = nullptr;

Outcome draw()
{
    setFields(sentinels());
    engine::BoxTexts views;
    for (std::size_t i = 0; i < kBoxes; ++i)
        views[i] = texts[i];
    Outcome o;
    try {
        engine::draw(*drawing, views);
    } catch (const std::exception &e) {
        std::string text = e.what();
        if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
            text += '.';
        o.errors.push_back(text);
    }
    const raster::Bitmap &b = drawing->bitmap();
    o.fields = fieldsNow();
    o.width = b.width();
    o.height = b.height();
    return o;
}

// The box's value as the action stores it, or nothing when the store overflows.
std::optional<double> stored(const std::u16string &text)
{
    try {
        const ext::Extended v = ext::ReadNumber(text).value;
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
    const std::optional<std::string> error = o.errors.empty() ? std::nullopt : std::optional<std::string>(o.errors.front());
    if (error && *error != kOverflow && *error != kDivision && *error != kInvalid)
        fail("an error box with an unknown text");
    if (o.width != 500 || o.height != 500)
        fail("the bitmap is no longer 500 x 500");

    // The boxes are read and stored in order; an overflowing store ends the action there.
    std::array<double, kBoxes> value{};
    std::size_t read = 0;
    for (; read < kBoxes; ++read) {
        const std::optional<double> v = stored(texts[read]);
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

    const engine::Drawing &d = *drawing;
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
    pieces.reserve(kBoxes);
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
    // As the program starts: the 500 x 500 drawing window, white.
    drawing = new engine::Drawing;
    drawing->SetSize(500, 500);
    drawing->Background(255, 255, 255);
    firstPicture = new std::vector<std::uint8_t>;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::string_view> pieces = split(std::string_view(reinterpret_cast<const char *>(data), size));
    for (std::size_t i = 0; i < kBoxes; ++i)
        texts[i] = i < pieces.size() ? render::fromUtf8(pieces[i]) : std::u16string(engine::kDefaultTexts[i]);

    const Outcome first = draw();
    checkOutcome(first);
    const raster::Bitmap &b = drawing->bitmap();
    const std::size_t bytes = b.stride() * std::size_t(b.height());
    firstPicture->resize(bytes);
    std::memcpy(firstPicture->data(), b.bits(), bytes);
    // The same inputs again give the same picture and the same state.
    const Outcome second = draw();
    if (!same(second.fields, first.fields) || second.errors != first.errors)
        fail("a second click left other fields or another error box");
    if (std::memcmp(firstPicture->data(), b.bits(), bytes) != 0)
        fail("a second click drew another picture");
    return 0;
}
