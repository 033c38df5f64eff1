// What one formula of a map does on a straight piece a + s(b - a), s from 0 to 1: every value it
// takes there and every rate of change along the piece, as intervals that hold both the exact
// values and those the map's own rounded arithmetic gives, with what may go wrong on the piece.
// A formula is evaluated on jets with the same operations, in the same order, as on numbers.
#pragma once

#include "ext/Interval.h"

#include <cstdint>

namespace curve {

// What may go wrong on a piece; the worst wins.
enum JetFlag : std::uint8_t {
    // Some points of the piece may have no value (a square root of a negative number, a result
    // beyond the range): the curve may be cut inside the piece.
    kPartlyUndefined = 1,
    // A divisor may be 0 inside the piece: the values may jump or grow without bound there; the
    // rate is unknown, and the values are known only as far as the signs of the dividend and the
    // divisor tell.
    kMayJump = 2,
    // No point of the piece has a value: the map's arithmetic faults everywhere on it.
    kUndefined = 4,
};

struct Jet {
    ext::Interval value; // every value of the formula on the piece
    ext::Interval rate;  // every derivative with respect to s on the piece where it exists
    std::uint8_t flags = 0;
};

// A number, and a coordinate going from a to b along the piece.
Jet constant(ext::Extended c);
Jet coordinate(double a, double b);

// The operations of the map language. A value at the top of the extended range counts as an
// overflow (the map's arithmetic faults a hair above it; what a formula makes of a value that
// large never reaches a picture). div by a divisor that may be 0 gives kMayJump (kUndefined when
// it is 0 all along), with the one-sided bound a divisor of one sign leaves (1 / [0, h] is at
// least 1 / h); sqrt of a partly negative value gives kPartlyUndefined (kUndefined when
// wholly negative), and an unknown rate where the root reaches 0, whose slope is vertical; abs
// has rates of both signs where its argument crosses 0. pow's exponent is a whole number: a^0 is
// 1 (with a's flags), a^n for n > 0 formed as the map language forms it, and a^-n is 1 / a^n.
// Example: on the piece from x = 1 to x = 3, mul(x, x)
// has value [1, 9] and rate [2 * 2 * 1, 2 * 2 * 3] = [4, 12].
Jet add(const Jet &a, const Jet &b);
Jet sub(const Jet &a, const Jet &b);
Jet neg(const Jet &a);
Jet mul(const Jet &a, const Jet &b);
Jet div(const Jet &a, const Jet &b);
// a * a, with the tighter bounds of a square.
Jet sqr(const Jet &a);
Jet pow(const Jet &a, int n);
Jet sqrt(const Jet &a);
Jet abs(const Jet &a);
// The formula's result stored to a 64-bit real: beyond the largest finite one there is no image.
Jet stored(const Jet &a);

} // namespace curve
