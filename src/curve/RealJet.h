// A formula on a straight piece in plain 64-bit reals: its values, its rate along the piece and
// its second derivative there (its bend), as intervals rounded outward, for the pieces where
// nothing can go wrong, which are nearly all. Much cheaper than the extended jets, and with the
// bend a tighter bound of how far the curve strays from its chord. Where a step could fault,
// jump, reach a root's vertical slope or leave the 64-bit range, the jet gives up and the
// extended jets (Jet.h) take the piece instead.
#pragma once

#include "ext/Extended.h"

namespace curve {

// [lo, hi] in 64-bit reals.
struct RealRange {
    double lo = 0, hi = 0;
};

// Why the intervals also hold the values the map's own arithmetic gives: every 64-bit real is an
// extended value, and the map rounds each exact result to the nearest extended value, which is
// monotone; so from operands inside their intervals it lands at or above the exact lower bound
// of the result, and at or above any 64-bit real below that bound (likewise above). A bound here
// is the nearest 64-bit real to the exact one, moved one step outward: rounding to nearest errs
// by at most half a step, so the moved bound lies beyond the exact one.
struct RealJet {
    RealRange value; // every value on the piece, the map's own rounded ones included
    RealRange rate;  // every derivative with respect to s on the piece
    RealRange bend;  // every second derivative with respect to s on the piece, when bendKnown
    bool bendKnown = true;
    // A step left what this arithmetic can bound: take the extended jets instead.
    bool givesUp = false;
};

// A number (given up beyond the 64-bit range), and a coordinate going from a to b.
RealJet realConstant(ext::Extended c);
RealJet realCoordinate(double a, double b);

// The map language's operations, as those on Jet: the same value intervals (one rounding step
// wider), the same rates, and the bends by the rules of differentiation: (uv)'' = u''v + 2u'v' +
// uv'', (u/v)'' = (u'' - 2(u/v)'v' - (u/v)v'') / v, (sqrt u)'' = (u'' - 2 (sqrt u)'^2) /
// (2 sqrt u), (u^n)'' = n(n-1)u^(n-2)u'^2 + n u^(n-1) u''. A divisor that may be 0, a root of a
// value that may reach 0 or below, and any bound of a value or rate beyond the 64-bit range give
// up; abs where its argument crosses 0 has a kink, so its bend is unknown there.
RealJet add(const RealJet &a, const RealJet &b);
RealJet sub(const RealJet &a, const RealJet &b);
RealJet neg(const RealJet &a);
RealJet mul(const RealJet &a, const RealJet &b);
RealJet div(const RealJet &a, const RealJet &b);
RealJet sqr(const RealJet &a);
RealJet pow(const RealJet &a, int n);
RealJet sqrt(const RealJet &a);
RealJet abs(const RealJet &a);

} // namespace curve
