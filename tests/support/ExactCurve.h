// The exact image of a segment as a reference for the traced one: dense samples of the curve in
// the x87 unit's 64-bit mantissa (independent of the program's arithmetic and of its bounds),
// nearest-point questions, and the pen moves of a trace recorded as segments.
#pragma once

#include "curve/TrueImage.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace exact_curve {

// The reference is the x87 unit's 64-bit mantissa; elsewhere long double is a software quad, far
// too slow for dense sampling, and the curve's bits are the same on every architecture anyway
// (the cross check of the arm64 build compares whole pictures with the true image).
#if defined(__x86_64__) || defined(__i386__)
inline constexpr bool kHaveReference = true;
#else
inline constexpr bool kHaveReference = false;
#endif
using Real = long double;

struct Vec {
    Real x = 0, y = 0;
};

inline Real distance(Vec a, Vec b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

inline Real distanceToSegment(Vec p, Vec a, Vec b)
{
    const Real dx = b.x - a.x, dy = b.y - a.y;
    const Real len2 = dx * dx + dy * dy;
    Real s = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    s = std::clamp<Real>(s, 0, 1);
    return distance(p, {a.x + s * dx, a.y + s * dy});
}

inline bool near(Vec p, const curve::Mapping &m, Real margin)
{
    return p.x >= -margin && p.y >= -margin && p.x <= m.width - 1 + margin && p.y <= m.height - 1 + margin;
}

// The built-in map's exact image of a point in pixels, unrounded, as sampleExact takes it: the
// point clamped into the domain first (a side along an axis may step a hair below 0).
inline auto builtInPixel(const curve::Mapping &m)
{
    return [m](Real x, Real y) -> std::optional<Vec> {
        x = std::max<Real>(x, 0);
        y = std::max<Real>(y, 0);
        const Real fx = x * x - 2 * std::sqrt(y) + 2;
        const Real fy = std::sqrt(x) + x * y - 1;
        return Vec{m.kx * fx + m.qx, m.qy - m.ky * fy};
    };
}

// Samples of the curve F(P + t(Q - P)), t from 0 to 1/2, in pixels: F(x, y) -> std::optional<Vec>
// is the exact image of a point in pixels, unrounded, empty where there is none. The samples are
// no further apart than `spacing` wherever the curve comes near the bitmap: uniform steps, each
// split while its ends are far apart and the piece, grown by its own length, could come near,
// and split towards the place where the image begins or ends when only one end has one.
template <class F>
std::vector<Vec> sampleHalf(plane::Point P, plane::Point Q, const curve::Mapping &m, const F &f, Real spacing)
{
    const auto at = [&](Real t) -> std::optional<Vec> {
        const std::optional<Vec> p = f(P.x + t * (Real(Q.x) - P.x), P.y + t * (Real(Q.y) - P.y));
        if (p && std::isfinite(p->x) && std::isfinite(p->y))
            return p;
        return std::nullopt;
    };
    std::vector<Vec> points;
    struct Job {
        Real a, b;
        std::optional<Vec> pa, pb;
        int depth;
    };
    std::vector<Job> jobs;
    const int steps = 2048;
    for (int i = steps - 1; i >= 0; --i) {
        const Real a = Real(i) / steps / 2, b = Real(i + 1) / steps / 2;
        jobs.push_back({a, b, at(a), at(b), 0});
    }
    const auto keep = [&](const std::optional<Vec> &p) {
        if (p && near(*p, m, 5))
            points.push_back(*p);
    };
    while (!jobs.empty()) {
        const Job j = jobs.back();
        jobs.pop_back();
        bool split = false;
        if (j.pa && j.pb) {
            const Real len = distance(*j.pa, *j.pb);
            const Vec lo{std::min(j.pa->x, j.pb->x) - len, std::min(j.pa->y, j.pb->y) - len};
            const Vec hi{std::max(j.pa->x, j.pb->x) + len, std::max(j.pa->y, j.pb->y) + len};
            const bool couldBeNear = hi.x >= -5 && hi.y >= -5 && lo.x <= m.width + 5 && lo.y <= m.height + 5;
            if (!couldBeNear)
                continue;
            split = len > spacing && j.depth < 600;
        } else if (j.pa || j.pb) {
            split = j.depth < 80;
        }
        if (split) {
            const Real t = (j.a + j.b) / 2;
            const std::optional<Vec> pt = at(t);
            jobs.push_back({t, j.b, pt, j.pb, j.depth + 1});
            jobs.push_back({j.a, t, j.pa, pt, j.depth + 1});
            continue;
        }
        keep(j.pa);
        keep(j.pb);
    }
    return points;
}

// Both halves, each sampled from its own end, where the parameter is finest.
template <class F>
std::vector<Vec> sampleExact(plane::Point P, plane::Point Q, const curve::Mapping &m, const F &f, Real spacing)
{
    std::vector<Vec> points = sampleHalf(P, Q, m, f, spacing);
    const std::vector<Vec> other = sampleHalf(Q, P, m, f, spacing);
    points.insert(points.end(), other.begin(), other.end());
    return points;
}

// Points bucketed by pixel, for nearest-point questions over a few pixels.
class PointGrid {
public:
    explicit PointGrid(const std::vector<Vec> &points)
    {
        for (const Vec &p : points)
            cells_[key(cell(p.x), cell(p.y))].push_back(p);
    }
    // The distance to the nearest point, or a large value when none is within `reach`.
    Real nearest(Vec p, Real reach) const
    {
        Real best = 1e30L;
        const long r = long(std::ceil(reach / kCell));
        const long cx = cell(p.x), cy = cell(p.y);
        for (long i = cx - r; i <= cx + r; ++i)
            for (long j = cy - r; j <= cy + r; ++j) {
                const auto it = cells_.find(key(i, j));
                if (it == cells_.end())
                    continue;
                for (const Vec &q : it->second)
                    best = std::min(best, distance(p, q));
            }
        return best;
    }

private:
    static constexpr Real kCell = 2;
    static long cell(Real v) { return long(std::floor(v / kCell)); }
    static long long key(long i, long j) { return (static_cast<long long>(i) << 32) ^ (j & 0xffffffffLL); }
    std::unordered_map<long long, std::vector<Vec>> cells_;
};

// The pen moves of one traced segment.
struct Recorder {
    std::vector<std::vector<curve::Pixel>> runs;
    std::vector<curve::Pixel> dots;
    void moveTo(curve::Pixel p) { runs.push_back({p}); }
    void lineTo(curve::Pixel p) { runs.back().push_back(p); }
    void dot(curve::Pixel p) { dots.push_back(p); }

    // The chords as segments, and each dot as a segment of one point.
    std::vector<std::pair<Vec, Vec>> segments() const
    {
        std::vector<std::pair<Vec, Vec>> s;
        for (const auto &run : runs)
            for (std::size_t i = 1; i < run.size(); ++i)
                s.push_back({vec(run[i - 1]), vec(run[i])});
        for (const curve::Pixel &p : dots)
            s.push_back({vec(p), vec(p)});
        return s;
    }
    static Vec vec(curve::Pixel p) { return {Real(p.x), Real(p.y)}; }
};

} // namespace exact_curve
