// The map language: one formula in x and y, read strictly into a small postfix program, and the
// program evaluated in the extended arithmetic with its three faults, one checked step at a time.
#pragma once

#include "ext/Extended.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ext {

// One step of a postfix program. Every step pushes one value onto a stack; the operations pop
// their operands first (the right one is on top). Evaluated with the checked operations:
//   Constant  push value (a number of the text, read by ReadNumber exactly)
//   X, Y      push the coordinate
//   Add, Subtract, Multiply, Divide   a, b -> add(a, b), sub(a, b), mul(a, b), div(a, b)
//   Negate    a -> -a (exact, never a fault)
//   Abs       a -> |a| (exact, never a fault)
//   Sqrt      a -> sqrt(a) (InvalidOperation below 0)
//   Power     a -> a^exponent, exponent in -kMaxPower .. kMaxPower, formed as
//             a^0 = 1 whatever a is (a is still evaluated, with its faults);
//             a^n = (((a * a) * a) ... * a), n - 1 multiplications from the left, for n > 0;
//             a^-n = 1 / (a^n).
enum class MapOp : std::uint8_t { Constant, X, Y, Add, Subtract, Multiply, Divide, Negate, Abs, Sqrt, Power };

struct MapStep {
    MapOp op = MapOp::Constant;
    std::int32_t exponent = 0; // Power only
    Extended value;            // Constant only
    friend bool operator==(const MapStep &, const MapStep &) = default;
};

inline constexpr std::int32_t kMaxPower = 64;

// A parsed formula. The steps come in the order the text writes the operands, so operands are
// evaluated from left to right. depth is the largest stack the steps need.
struct MapProgram {
    std::vector<MapStep> steps;
    std::size_t depth = 0;
    friend bool operator==(const MapProgram &a, const MapProgram &b) { return a.steps == b.steps; }
};

// Where a formula stops being readable and why. position counts characters (UTF-16 units) from
// 1; the text's length plus one when it ends too early. message is UTF-8.
struct MapFormulaError {
    std::size_t position = 0;
    std::string message;
    friend bool operator==(const MapFormulaError &, const MapFormulaError &) = default;
};

struct MapFormulaReading {
    std::optional<MapProgram> program; // empty exactly when error is set
    std::optional<MapFormulaError> error;
};

// Reads one formula. The grammar, with spaces allowed anywhere between the tokens:
//   formula = sum
//   sum     = term { ('+' | '-' | '−') term }
//   term    = signed { ('*' | '·' | '⋅' | '×' | '/') signed  |  signed after a bare number }
//   signed  = ('-' | '−') signed | power
//   power   = atom [ '^' whole | '^' '(' whole ')' | superscript digits ]
//   whole   = ['-' | '−' | '+'] digits, of value -64 .. 64; superscripts: ⁻ and ⁰ .. ⁹
//   atom    = number | 'x' | 'y' | '(' sum ')' | 'sqrt' '(' sum ')' | 'abs' '(' sum ')' | '√' atom
//   number  = digits ['.' [digits]] [exponent] | '.' digits [exponent];
//             exponent = ('e' | 'E') ['+' | '-'] digits
// '^' binds tighter than unary minus (-x^2 is -(x^2)); a number directly before x, y, '(',
// sqrt, abs or '√' multiplies as if '*' stood between them (2x, 2(x+1), 2√y; so 1/2x is
// (1/2)*x). Never throws. Examples: u"x*x - 2*sqrt(y) + 2" reads; u"(x + 1" gives position 7,
// "expected ')' after 'x + 1'"; u"xy" gives position 1, "'xy' is not a product: write x*y".
MapFormulaReading readMapFormula(std::u16string_view text);

// The formula's value at (x, y), unstored. Raises ext's faults where a step does, the steps
// taken in order. Example: the program of u"sqrt(x) + x*y - 1" at (4, 1) is 5; at (-1, 1) it
// throws InvalidOperation.
Extended evaluateMapFormula(const MapProgram &program, Extended x, Extended y);

// The formula's value at (x, y) stored as a 64-bit real, or nothing where evaluateMapFormula or
// the store would raise a fault. Never throws. Example: sqrt(x) at (4, 0) is 2, at (-1, 0) empty.
std::optional<double> tryEvaluateMapFormula(const MapProgram &program, double x, double y);

// Where and why evaluateMapFormula and the store after it fail: the step that raised the fault
// (an index into program.steps; steps.size() for the store) and the fault's type.
struct MapFormulaFault {
    enum class Kind { InvalidOperation, DivisionByZero, Overflow };
    std::size_t step = 0;
    Kind kind = Kind::InvalidOperation;
    friend bool operator==(const MapFormulaFault &, const MapFormulaFault &) = default;
};

// The fault that evaluating the formula at (x, y) and storing its value raises, found by the
// same steps, or nothing where it raises none. Never throws. Example: the program of
// u"x/(y - 1)" at (2, 1) fails at its step 4 (Divide) with DivisionByZero.
std::optional<MapFormulaFault> mapFormulaFault(const MapProgram &program, double x, double y);

// The built-in map F(x, y) = (F₁, F₂) written in the language.
inline constexpr std::u16string_view kBuiltInF1 = u"x*x - 2*sqrt(y) + 2";
inline constexpr std::u16string_view kBuiltInF2 = u"sqrt(x) + x*y - 1";

} // namespace ext
