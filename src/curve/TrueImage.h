// The true image of a straight side under F(x, y) = (x^2 - 2*sqrt(y) + 2, sqrt(x) + x*y - 1):
// the curve F(P + t(Q - P)), t in [0, 1], as a polyline of pixels whose chords lie within a
// quarter pixel of the curve wherever it can be seen on the bitmap. Plain data and templates;
// the map's own arithmetic and the drawing are handed in by the caller.
#pragma once

#include "plane/Point.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace curve {

// The curve is defined for world points with x >= 0 and y >= 0 (-0 included): the domain.

// A pixel of the bitmap, or beyond it: (0, 0) top-left, x to the right, y downwards.
struct Pixel {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Pixel &, const Pixel &) = default;
};

// World to pixel as the drawing window maps: column kx * x + qx, row qy - ky * y, on a bitmap of
// width x height pixels. The coefficients must be finite and kx, ky nonzero.
struct Mapping {
    double kx = 1, qx = 0, ky = 1, qy = 0;
    int width = 0, height = 0;
};

// Chords further than this, in pixels, from the curve they stand for are split.
inline constexpr double kChordTolerance = 0.25;

// What the image of the straight piece from a to b (both in the domain) can do on the bitmap.
struct PieceBound {
    // False only when no point of the image, nor anything drawn for it with a pen up to 2 pixels
    // wide, can touch the bitmap.
    bool mayReachBitmap = true;
    // An upper bound, in pixels, of the distance between the image of a + s(b - a) and the point
    // at s of the chord between the images of a and b, for every s in [0, 1]; may be infinite.
    double chordDeviation = 0;
    // False where the image may be cut inside the piece (a map undefined on part of it, or one
    // that may jump there): such a piece is split, and left out where it cannot be split.
    bool joinable = true;
};

// Sound bounds from the terms of F: x^2 and x*y are quadratic along the piece, so their chord
// deviation is exactly a quarter of the second difference; sqrt of a linear function is concave
// with chord deviation (sqrt(u1) - sqrt(u0))^2 / (4 (sqrt(u0) + sqrt(u1))); the deviation of the
// sum is at most the sum of the terms'. The ranges of the monotone terms give the image's box.
// Rounding of this arithmetic is covered by explicit margins. Example: the piece from (1, 1) to
// (3, 1) under kx = ky = 1, qx = qy = 0 on a 500 x 500 bitmap: x^2 strays by 2^2 / 4 = 1 and
// sqrt(x) by (sqrt(3) - 1)^2 / (4 (1 + sqrt(3))) = 0.049, so chordDeviation = 1.0012; with
// qx = -1000 instead, mayReachBitmap is false.
PieceBound boundPiece(plane::Point a, plane::Point b, const Mapping &m);

// from + t (to - from) in 64-bit reals, the ends exact at t = 0 and t = 1; never below 0 in a
// coordinate where both ends are >= 0. Example: pointOnSide({0, 1}, {2, 1}, 0.5) = {1, 1}.
plane::Point pointOnSide(plane::Point from, plane::Point to, double t);

namespace detail {

// Turns chords into pen moves: consecutive chords sharing an end form one run; a run that never
// leaves its first pixel is drawn as a dot, so a curve smaller than a pixel still shows.
template <class Sink>
class Runs {
public:
    explicit Runs(Sink &sink) : sink_(sink) {}

    void chord(Pixel from, Pixel to)
    {
        if (!at_ || !(*at_ == from)) {
            end();
            at_ = from;
        }
        if (!(to == from)) {
            if (!moved_)
                sink_.moveTo(*at_);
            sink_.lineTo(to);
            moved_ = true;
            at_ = to;
        }
    }
    void end()
    {
        if (at_ && !moved_)
            sink_.dot(*at_);
        at_.reset();
        moved_ = false;
    }

private:
    Sink &sink_;
    std::optional<Pixel> at_;
    bool moved_ = false;
};

struct Node {
    double t = 0;
    plane::Point w;
};
struct Piece {
    Node a, b;
};

// The pixel of one parameter, remembered for the next chord, which starts where the last ended.
template <class Image>
class PixelOf {
public:
    explicit PixelOf(Image &image) : image_(image) {}
    std::optional<Pixel> operator()(const Node &n)
    {
        if (!known_ || t_ != n.t) {
            t_ = n.t;
            pixel_ = image_(n.w);
            known_ = true;
        }
        return pixel_;
    }
    void forget() { known_ = false; }

private:
    Image &image_;
    bool known_ = false;
    double t_ = 0;
    std::optional<Pixel> pixel_;
};

// How a tracer splits. pieceBudget: the most pieces one half may look at (the rest of that half
// is left out). middleApart: a piece is split only where its middle is a point of its own, not
// one of its world ends (a piece that cannot be split is drawn only when joinable and both ends
// have pixels).
struct SplitRules {
    long pieceBudget;
    bool middleApart;
};

// The built-in map's rules: its bounds always settle, and a piece is split while a parameter
// lies between its ends.
inline constexpr SplitRules kBuiltInSplitRules{std::numeric_limits<long>::max(), false};

// Traces the image of the straight piece from v (t = 0) to m (t = 1), splitting where the chord
// may stray or an end has no pixel, and leaving out what cannot reach the bitmap; bounds(a, b)
// -> PieceBound of the piece from world point a to b. reversed: the chords go from m to v.
template <class Bounds, class Image, class Sink>
void traceHalf(plane::Point v, plane::Point m, bool reversed, Bounds &&bounds, SplitRules rules,
               PixelOf<Image> &pixelOf, Runs<Sink> &runs)
{
    std::vector<Piece> stack;
    stack.push_back({{0, v}, {1, m}});
    long budget = rules.pieceBudget;
    while (!stack.empty()) {
        if (--budget < 0) {
            runs.end();
            return;
        }
        const Piece p = stack.back();
        stack.pop_back();
        const PieceBound bound = bounds(p.a.w, p.b.w);
        if (!bound.mayReachBitmap) {
            runs.end();
            continue;
        }
        const Node &first = reversed ? p.b : p.a;
        const Node &last = reversed ? p.a : p.b;
        std::optional<Pixel> from, to;
        if (bound.chordDeviation <= kChordTolerance) {
            from = pixelOf(first);
            if (from)
                to = pixelOf(last);
        }
        if (!from || !to) {
            const double t = p.a.t + (p.b.t - p.a.t) / 2;
            const Node mid{t, pointOnSide(v, m, t)};
            if (p.a.t < t && t < p.b.t && (!rules.middleApart || (!(mid.w == p.a.w) && !(mid.w == p.b.w)))) {
                // The piece nearer the start of the chords is taken next.
                if (reversed) {
                    stack.push_back({p.a, mid});
                    stack.push_back({mid, p.b});
                } else {
                    stack.push_back({mid, p.b});
                    stack.push_back({p.a, mid});
                }
                continue;
            }
            // Nothing left between the ends: draw what there is, or end the run here.
            from = bound.joinable ? pixelOf(first) : std::nullopt;
            to = from ? pixelOf(last) : std::nullopt;
            if (!from || !to) {
                runs.end();
                continue;
            }
        }
        runs.chord(*from, *to);
    }
}

} // namespace detail

// Draws the image of the side from P to Q (both in the domain, finite) as chords between the
// images of points of the side: image(plane::Point) -> std::optional<Pixel> is the map's own image of a
// point and its pixel, empty where it leaves the 64-bit or the 32-bit range (the curve is cut
// there); sink.moveTo(Pixel), sink.lineTo(Pixel) and sink.dot(Pixel) receive the pen's moves.
// The side is traced from both ends towards its middle, so the parameter is finest where the
// square roots are steepest. Work is spent only on pieces that can reach the bitmap. P == Q
// draws the one point. Points outside the domain, infinities and an unusable mapping draw
// nothing. Example: with the default window the side from (0, 0) to (4, 1) gives a run of chords
// from pixel (105, 467) to (474, 67).
template <class Image, class Sink>
void traceImageOfSide(plane::Point P, plane::Point Q, const Mapping &m, Image &&image, Sink &&sink)
{
    const auto usable = [](double v) { return v - v == 0; };
    const auto inDomain = [&](plane::Point p) { return usable(p.x) && usable(p.y) && p.x >= 0 && p.y >= 0; };
    if (!inDomain(P) || !inDomain(Q) || !usable(m.kx) || !usable(m.qx) || !usable(m.ky) || !usable(m.qy) ||
        m.kx == 0 || m.ky == 0 || m.width <= 0 || m.height <= 0)
        return;
    detail::PixelOf pixelOf(image);
    detail::Runs runs(sink);
    if (P == Q) {
        if (const std::optional<Pixel> p = pixelOf(detail::Node{0, P}))
            runs.chord(*p, *p);
    } else {
        const plane::Point M = pointOnSide(P, Q, 0.5);
        const auto bounds = [&m](plane::Point a, plane::Point b) { return boundPiece(a, b, m); };
        detail::traceHalf(P, M, false, bounds, detail::kBuiltInSplitRules, pixelOf, runs);
        pixelOf.forget();
        detail::traceHalf(Q, M, true, bounds, detail::kBuiltInSplitRules, pixelOf, runs);
    }
    runs.end();
}

} // namespace curve
