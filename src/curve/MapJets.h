// The jets of the map language's formulas on a piece: each program's steps taken on jets in
// their order, so the intervals hold the values the map's own arithmetic gives there.
#pragma once

#include "curve/MapImage.h"
#include "curve/RealJet.h"
#include "ext/MapFormula.h"

#include <array>
#include <cstddef>
#include <vector>

namespace curve {

// The jet of one formula, its coordinates' jets given; stack and starts are scratch space kept
// between calls. A product of two identical operands (x*x, (x+1)*(x+1)) is taken as a square,
// whose bounds never fall below 0. An empty program is the constant 0. Example: for u"x*x" on
// the piece from x = -1 to x = 2 the value is [0, 4], not [-2, 4].
Jet jetOf(const ext::MapProgram &program, const Jet &x, const Jet &y, std::vector<Jet> &stack,
          std::vector<std::size_t> &starts);
// The same in 64-bit reals, with the jets of the program's constants by step (realConstants);
// stops at the first step that gives up.
RealJet jetOf(const ext::MapProgram &program, const RealJet &x, const RealJet &y, const std::vector<RealJet> &constants,
              std::vector<RealJet> &stack, std::vector<std::size_t> &starts);
// The jet of each constant of a program at its step's index (the others unused).
std::vector<RealJet> realConstants(const ext::MapProgram &program);

// A map of two formulas as the tracer's enclose callable: (a, b) -> the bounds of both formulas,
// stored as the map stores them, on the straight piece from a to b; from their jets in 64-bit
// reals, or, where those give up, from their extended jets. Holds the programs by reference.
class MapJets {
public:
    MapJets(const ext::MapProgram &first, const ext::MapProgram &second);
    PieceImage operator()(plane::Point a, plane::Point b);

private:
    const ext::MapProgram &first_;
    const ext::MapProgram &second_;
    std::array<std::vector<RealJet>, 2> constants_;
    std::vector<Jet> stack_;
    std::vector<RealJet> realStack_;
    std::vector<std::size_t> starts_;
};

} // namespace curve
