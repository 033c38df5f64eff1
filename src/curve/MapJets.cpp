// A postfix program of the map language run on jets: in 64-bit reals first, in the extended
// type where those give up.
#include "curve/MapJets.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace curve {

namespace {

// The steps of a program on jets of type J; constantOf(i) is the jet of the constant at step i.
template <class J, class ConstantOf>
J run(const ext::MapProgram &program, const J &x, const J &y, ConstantOf &&constantOf, std::vector<J> &stack,
      std::vector<std::size_t> &starts)
{
    using ext::MapOp;
    const std::vector<ext::MapStep> &steps = program.steps;
    stack.resize(std::max(program.depth, std::size_t{1}));
    starts.resize(stack.size());
    std::size_t top = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const ext::MapStep &s = steps[i];
        // Where the steps of each value on the stack begin: an operand is the run of steps from
        // its start to the next one's.
        switch (s.op) {
        case MapOp::Constant: starts[top] = i; stack[top++] = constantOf(i); continue;
        case MapOp::X: starts[top] = i; stack[top++] = x; continue;
        case MapOp::Y: starts[top] = i; stack[top++] = y; continue;
        default: break;
        }
        J &a = stack[top - 1];
        switch (s.op) {
        case MapOp::Negate: a = neg(a); continue;
        case MapOp::Abs: a = abs(a); continue;
        case MapOp::Sqrt: a = sqrt(a); break;
        case MapOp::Power: a = pow(a, s.exponent); break;
        default: {
            --top;
            J &left = stack[top - 1];
            const J &right = stack[top];
            switch (s.op) {
            case MapOp::Add: left = add(left, right); break;
            case MapOp::Subtract: left = sub(left, right); break;
            case MapOp::Divide: left = div(left, right); break;
            case MapOp::Multiply: {
                const std::size_t l = starts[top - 1], r = starts[top];
                const bool same =
                    r - l == i - r && std::equal(steps.begin() + l, steps.begin() + r, steps.begin() + r);
                left = same ? sqr(left) : mul(left, right);
                break;
            }
            default: break;
            }
        }
        }
        if constexpr (std::is_same_v<J, RealJet>) {
            if (stack[top - 1].givesUp)
                return stack[top - 1];
        }
    }
    return stack[0];
}

// A bound of the magnitude of an interval of 64-bit reals.
double magnitude(RealRange r)
{
    return std::max(std::fabs(r.lo), std::fabs(r.hi));
}

// The bounds of a formula from its jet in 64-bit reals. Its values need no store: the map
// rounds to the nearest 64-bit real, which stays between bounds that are 64-bit reals.
FormulaOnPiece formulaOnPiece(const RealJet &j)
{
    return {j.value.lo, j.value.hi, j.rate.hi - j.rate.lo, j.bendKnown ? magnitude(j.bend) : HUGE_VAL, 0};
}

} // namespace

Jet jetOf(const ext::MapProgram &program, const Jet &x, const Jet &y, std::vector<Jet> &stack,
          std::vector<std::size_t> &starts)
{
    if (program.steps.empty())
        return constant(0);
    return run(
        program, x, y, [&](std::size_t i) { return constant(program.steps[i].value); }, stack, starts);
}

RealJet jetOf(const ext::MapProgram &program, const RealJet &x, const RealJet &y, const std::vector<RealJet> &constants,
              std::vector<RealJet> &stack, std::vector<std::size_t> &starts)
{
    if (program.steps.empty())
        return realConstant(0);
    return run(
        program, x, y, [&](std::size_t i) { return constants[i]; }, stack, starts);
}

std::vector<RealJet> realConstants(const ext::MapProgram &program)
{
    std::vector<RealJet> constants(program.steps.size());
    for (std::size_t i = 0; i < program.steps.size(); ++i) {
        if (program.steps[i].op == ext::MapOp::Constant)
            constants[i] = realConstant(program.steps[i].value);
    }
    return constants;
}

MapJets::MapJets(const ext::MapProgram &first, const ext::MapProgram &second)
    : first_(first), second_(second), constants_{realConstants(first), realConstants(second)}
{
}

PieceImage MapJets::operator()(plane::Point a, plane::Point b)
{
    // Nearly every piece: nothing can go wrong on it, and the 64-bit reals bound it.
    {
        const RealJet x = realCoordinate(a.x, b.x);
        const RealJet y = realCoordinate(a.y, b.y);
        const RealJet first = jetOf(first_, x, y, constants_[0], realStack_, starts_);
        if (!first.givesUp) {
            const RealJet second = jetOf(second_, x, y, constants_[1], realStack_, starts_);
            if (!second.givesUp)
                return {formulaOnPiece(first), formulaOnPiece(second)};
        }
    }
    const Jet x = coordinate(a.x, b.x);
    const Jet y = coordinate(a.y, b.y);
    // Both formulas are formed (the map's arithmetic faults in either), the first stored first.
    const Jet first = stored(jetOf(first_, x, y, stack_, starts_));
    const Jet second = stored(jetOf(second_, x, y, stack_, starts_));
    return {formulaOnPiece(first), formulaOnPiece(second)};
}

} // namespace curve
