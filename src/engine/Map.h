// The map of the plane the Draw action uses: two formulas typed in the map language, their
// texts and programs, and the images of points under them. The built-in pair goes through
// Transform and its exact bounds, so its pictures stay those of the fixed map.
#pragma once

#include "engine/Transform.h"
#include "ext/MapFormula.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// What a Draw raises, before it touches anything, when a formula of the map does not read. Its
// message is Map::errorText(); the front ends show it as they show a fault's.
class MapError : public std::runtime_error {
public:
    explicit MapError(const std::string &message) : std::runtime_error(message) {}
};

// The names of the two formulas, as the boxes and messages call them.
inline constexpr std::array<std::string_view, 2> kFormulaNames{"F\u2081", "F\u2082"};

// The message beside a formula's box: empty when the text reads, else the place and the reason,
// "at 7: expected ')' after 'x + 1'".
std::string formulaMessage(std::u16string_view text);

class Map {
public:
    // The built-in map.
    Map();

    // Takes both texts and reads them; the texts are kept whether or not they read. With
    // recogniseBuiltIn false even the built-in formulas go through the general evaluator (for
    // the benchmarks and the tests that compare the two).
    void setTexts(std::u16string_view f1, std::u16string_view f2, bool recogniseBuiltIn = true);
    const std::u16string &text(int i) const { return texts_[i]; }

    // Both formulas read.
    bool readable() const { return programs_[0] && programs_[1]; }
    // The reading of formula i (0 or 1) failed there, for that reason.
    const std::optional<ext::MapFormulaError> &error(int i) const { return errors_[i]; }
    // The message beside a box: empty when it reads, else "at 7: expected ')' after 'x + 1'".
    std::string errorText(int i) const;
    // The error box's text for the first formula that does not read ("F₁: at 7: ..."), or empty.
    std::string errorText() const;

    // The map is the built-in one: both programs are the built-in formulas' (whatever spaces or
    // spellings the texts use).
    bool isBuiltIn() const { return builtIn_; }
    // Only when readable().
    const ext::MapProgram &program(int i) const { return *programs_[i]; }

    // Q = F(P) as Transform forms it: the first component evaluated and stored, then the second;
    // raises ext's faults where a step or a store does. Only when readable().
    void transform(const TPoint2D &P, TPoint2D &Q) const;
    // The same without faults, as tryTransform: false (Q untouched) where transform would
    // raise a fault or P is not finite.
    bool tryTransform(const TPoint2D &P, TPoint2D &Q) const;

    friend bool operator==(const Map &a, const Map &b) { return a.texts_ == b.texts_; }

private:
    std::array<std::u16string, 2> texts_;
    std::array<std::optional<ext::MapProgram>, 2> programs_;
    std::array<std::optional<ext::MapFormulaError>, 2> errors_;
    bool builtIn_ = true;
};

} // namespace engine
