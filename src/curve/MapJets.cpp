// A postfix program of the map language run on jets.
#include "curve/MapJets.h"

#include <algorithm>

namespace curve {

Jet jetOf(const ext::MapProgram &program, const Jet &x, const Jet &y, std::vector<Jet> &stack,
          std::vector<std::size_t> &starts)
{
    using ext::MapOp;
    const std::vector<ext::MapStep> &steps = program.steps;
    if (steps.empty())
        return constant(0);
    stack.resize(std::max(program.depth, std::size_t{1}));
    starts.resize(stack.size());
    std::size_t top = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const ext::MapStep &s = steps[i];
        // Where the steps of each value on the stack begin: an operand is the run of steps from
        // its start to the next one's.
        switch (s.op) {
        case MapOp::Constant: starts[top] = i; stack[top++] = constant(s.value); continue;
        case MapOp::X: starts[top] = i; stack[top++] = x; continue;
        case MapOp::Y: starts[top] = i; stack[top++] = y; continue;
        default: break;
        }
        Jet &a = stack[top - 1];
        switch (s.op) {
        case MapOp::Negate: a = neg(a); continue;
        case MapOp::Abs: a = abs(a); continue;
        case MapOp::Sqrt: a = sqrt(a); continue;
        case MapOp::Power: a = pow(a, s.exponent); continue;
        default: break;
        }
        --top;
        Jet &left = stack[top - 1];
        const Jet &right = stack[top];
        switch (s.op) {
        case MapOp::Add: left = add(left, right); break;
        case MapOp::Subtract: left = sub(left, right); break;
        case MapOp::Divide: left = div(left, right); break;
        case MapOp::Multiply: {
            const std::size_t l = starts[top - 1], r = starts[top];
            const bool same = r - l == i - r && std::equal(steps.begin() + l, steps.begin() + r, steps.begin() + r);
            left = same ? sqr(left) : mul(left, right);
            break;
        }
        default: break;
        }
    }
    return stack[0];
}

PieceImage MapJets::operator()(plane::Point a, plane::Point b)
{
    const Jet x = coordinate(a.x, b.x);
    const Jet y = coordinate(a.y, b.y);
    // Both formulas are formed (the map's arithmetic faults in either), the first stored first.
    const Jet first = stored(jetOf(first_, x, y, stack_, starts_));
    const Jet second = stored(jetOf(second_, x, y, stack_, starts_));
    return {first, second};
}

} // namespace curve
