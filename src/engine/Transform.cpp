// The map of the plane, in the extended arithmetic: faulting and non-faulting.
#include "engine/Transform.h"

#include "ext/Extended.h"

#include <cfloat>
#include <cmath>

namespace {

using ext::Extended;

// The components of F with a 64-bit mantissa, each formed in the order written.
Extended imageX(double x, double y)
{
    const Extended twoRootY = ext::mul(ext::sqrt(y), 2);
    const Extended xx = ext::mul(x, x);
    return ext::add(ext::sub(xx, twoRootY), 2);
}

Extended imageY(double x, double y)
{
    const Extended rootX = ext::sqrt(x);
    const Extended xy = ext::mul(x, y);
    return ext::sub(ext::add(rootX, xy), 1);
}

// Within the 64-bit range: a store cannot overflow. The few values just above the largest
// 64-bit real that a store would still round down to it count as beyond.
bool storable(Extended v)
{
    return !ext::less(v, -DBL_MAX) && !ext::greater(v, DBL_MAX);
}

} // namespace

void Transform(const TPoint2D &P, TPoint2D &Q)
{
    // P is copied first, so P and Q may be the same record.
    const double x = P.x;
    const double y = P.y;
    // Sequenced as written: a negative y fails before Q.x is stored, a negative x after it.
    Q.x = ext::store(imageX(x, y));
    Q.y = ext::store(imageY(x, y));
}

bool tryTransform(const TPoint2D &P, TPoint2D &Q)
{
    const double x = P.x;
    const double y = P.y;
    // Finite and not below 0 (-0 is in the domain): nothing below can fault.
    if (!std::isfinite(x) || !std::isfinite(y) || !(x >= 0) || !(y >= 0))
        return false;
    const Extended fx = imageX(x, y);
    if (!storable(fx))
        return false;
    const Extended fy = imageY(x, y);
    if (!storable(fy))
        return false;
    Q.x = ext::store(fx);
    Q.y = ext::store(fy);
    return true;
}
