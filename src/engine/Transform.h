// The map of the plane F(x, y) = (x*x - 2*sqrt(y) + 2, sqrt(x) + x*y - 1) on world points.
#pragma once

#include "plane/Point.h"

// A world point. The third component is carried along and never read or written.
struct TPoint2D {
    double x = 0;
    double y = 0;
    double z = 0;
};

// The same point as the plain-data layers hold it, and back (the third component 0).
inline plane::Point planePointOf(const TPoint2D &p) { return {p.x, p.y}; }
inline TPoint2D point2DOf(plane::Point p) { return {p.x, p.y, 0}; }

// Q = F(P), each component formed with a 64-bit mantissa and stored; raises ext's faults (a
// negative coordinate, a component beyond the 64-bit range).
void Transform(const TPoint2D &P, TPoint2D &Q);
// The same map without faults: Q = F(P) with the same arithmetic and true, or Q untouched and
// false when P is not finite, outside the domain (x < 0 or y < 0), or a component of F(P) lies
// beyond the largest 64-bit real. Example: (4, 1) -> (16, 5); (-1, 1) and (1e155, 0) -> false.
bool tryTransform(const TPoint2D &P, TPoint2D &Q);
