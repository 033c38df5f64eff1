// The true image of a straight segment under any map of two formulas: the curve
// F(P + t(Q - P)), t in [0, 1], as chords of pixels within a quarter pixel of the curve wherever
// it can be seen on the bitmap, from sound bounds of the formulas on each piece (their jets),
// cut where the map is undefined, may jump, or leaves the ranges. The map's jets, its own image
// of a point and the drawing are handed in by the caller.
#pragma once

#include "curve/Jet.h"
#include "curve/TrueImage.h"

#include <optional>

namespace curve {

// One formula on a piece as the bounds need it, in 64-bit reals rounded outward from its jets.
struct FormulaOnPiece {
    // Every value on the piece, the map's own stored ones included; an infinite bound: none.
    double valueLo = 0, valueHi = 0;
    // The width of an interval that holds every rate along the piece (and so the chord's slope).
    double rateWidth = 0;
    // The largest magnitude of the second derivative along the piece; infinite where unknown.
    double bend = 0;
    std::uint8_t flags = 0; // JetFlag
};

// The map's two formulas on one piece.
struct PieceImage {
    FormulaOnPiece first, second;
};

// A formula's bounds from its extended jet: no bend.
FormulaOnPiece formulaOnPiece(const Jet &j);

// The bounds of a piece. Nothing reaches the bitmap where the map is undefined all over the
// piece, or where the box of the values, mapped to pixels and grown by the rounding of the map's
// store and of PixX / PixY and by the pen, misses it. A piece that may be cut inside (undefined
// on part of it, or may jump) has an infinite deviation and is not joinable. Otherwise each pixel
// coordinate k f(s) + q strays from its chord by at most |k| times the least of: the width of
// its values (the curve and the chord both stay among them), a quarter of the width of its rate
// (a chord whose slope c lies in [r0, r1] with f' in [r0, r1] is left by at most
// (r1 - c)(c - r0) / (r1 - r0) <= (r1 - r0) / 4), and an eighth of its bend (f minus its chord
// is 0 at both ends with a second derivative below M in magnitude, so at most M s(1 - s) / 2 <=
// M / 8); the deviation is the length of the two. Example: x^2 from x = 1 to 3 has the rate
// 2x * 2 in [4, 12] and the bend 2 * 2^2 = 8, so with kx = 1 its column strays by at most
// min(8, (12 - 4) / 4, 8 / 8) = 1 (exactly 1).
PieceBound boundPiece(const PieceImage &image, const Mapping &m);

// How many pieces one half of a segment may look at: far more than any curve that shows on a
// bitmap needs, a limit only for formulas whose bounds never settle; the rest of that half is
// left out.
inline constexpr int kPiecesPerHalf = 1 << 16;

// Draws the image of the segment from P to Q under a map given by two callables:
// enclose(plane::Point a, plane::Point b) -> PieceImage, the bounds of its formulas on the
// straight piece from a to b (MapJets); image(plane::Point) -> std::optional<Pixel>, the map's own
// image of a point and its pixel, empty where the map is undefined there or its image leaves the
// 64-bit or the 32-bit range. The pen's moves go to sink.moveTo(Pixel), sink.lineTo(Pixel) and
// sink.dot(Pixel), as traceImageOfSide sends them. The segment is traced from both ends towards
// its middle; work is spent only on pieces that can reach the bitmap; P == Q draws the one point.
// Infinite or NaN ends and an unusable mapping draw nothing. Example: under (x + y/2, y) with the
// default window, the segment from (0, 0) to (4, 1) is one chord from pixel (105, 467) to
// (442, 400).
template <class Enclose, class Image, class Sink>
void traceImageOfSegment(plane::Point P, plane::Point Q, const Mapping &m, Enclose &&enclose, Image &&image, Sink &&sink)
{
    const auto usable = [](double v) { return v - v == 0; };
    if (!usable(P.x) || !usable(P.y) || !usable(Q.x) || !usable(Q.y) || !usable(m.kx) || !usable(m.qx) ||
        !usable(m.ky) || !usable(m.qy) || m.kx == 0 || m.ky == 0 || m.width <= 0 || m.height <= 0)
        return;
    detail::PixelOf pixelOf(image);
    detail::Runs runs(sink);
    if (P == Q) {
        if (const std::optional<Pixel> p = pixelOf(detail::Node{0, P}))
            runs.chord(*p, *p);
    } else {
        const plane::Point M = pointOnSide(P, Q, 0.5);
        // Bounds of any formula need not settle (the budget), and a piece whose middle is one of
        // its ends has nothing left to split.
        const auto bounds = [&](plane::Point a, plane::Point b) { return boundPiece(enclose(a, b), m); };
        const detail::SplitRules rules{kPiecesPerHalf, true};
        detail::traceHalf(P, M, false, bounds, rules, pixelOf, runs);
        pixelOf.forget();
        detail::traceHalf(Q, M, true, bounds, rules, pixelOf, runs);
    }
    runs.end();
}

} // namespace curve
