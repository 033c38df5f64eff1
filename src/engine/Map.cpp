// The typed map: reading the two formulas, recognising the built-in pair, images of points.
#include "engine/Map.h"

#include <cmath>

namespace engine {
namespace {

const std::array<ext::MapProgram, 2> &builtInPrograms()
{
    // Read once, on first use, and shared by every Map; the built-in texts are assumed to read,
    // since their programs are dereferenced without a check.
    static const std::array<ext::MapProgram, 2> programs{*ext::readMapFormula(ext::kBuiltInF1).program,
                                                         *ext::readMapFormula(ext::kBuiltInF2).program};
    return programs;
}

} // namespace

std::string formulaMessage(std::u16string_view text)
{
    const ext::MapFormulaReading r = ext::readMapFormula(text);
    // Same wording as errorText(i), but from a fresh reading of any text, so a box can be checked
    // before the map takes it.
    return r.error ? "at " + std::to_string(r.error->position) + ": " + r.error->message : std::string();
}

Map::Map()
{
    setTexts(ext::kBuiltInF1, ext::kBuiltInF2);
}

void Map::setTexts(std::u16string_view f1, std::u16string_view f2, bool recogniseBuiltIn)
{
    const std::array<std::u16string_view, 2> texts{f1, f2};
    for (int i = 0; i < 2; ++i) {
        texts_[i] = std::u16string(texts[i]);
        // Each reading replaces both the program and the error, so nothing from the previous texts
        // survives a failed read.
        ext::MapFormulaReading r = ext::readMapFormula(texts_[i]);
        programs_[i] = std::move(r.program);
        errors_[i] = std::move(r.error);
    }
    // readable() is tested first, so the dereferences only happen when both programs exist;
    // programs, not texts, are compared, so "x*x" style respellings still count as built-in.
    builtIn_ = recogniseBuiltIn && readable() && *programs_[0] == builtInPrograms()[0] && *programs_[1] == builtInPrograms()[1];
}

std::string Map::errorText(int i) const
{
    if (!errors_[i])
        return {};
    return "at " + std::to_string(errors_[i]->position) + ": " + errors_[i]->message;
}

std::string Map::errorText() const
{
    // F₁ is checked before F₂, so with both failing only F₁'s error shows.
    for (int i = 0; i < 2; ++i)
        if (errors_[i])
            return std::string(kFormulaNames[i]) + ": " + errorText(i);
    return {};
}

void Map::transform(const TPoint2D &P, TPoint2D &Q) const
{
    if (builtIn_) {
        Transform(P, Q);
        return;
    }
    // P is copied first, so P and Q may be the same record; Q.x is stored before F₂ is formed.
    const double x = P.x;
    const double y = P.y;
    Q.x = ext::store(ext::evaluateMapFormula(*programs_[0], x, y));
    // A fault here leaves Q.x already overwritten with F₁'s image.
    Q.y = ext::store(ext::evaluateMapFormula(*programs_[1], x, y));
}

bool Map::tryTransform(const TPoint2D &P, TPoint2D &Q) const
{
    if (builtIn_)
        return ::tryTransform(P, Q);
    if (!readable() || !std::isfinite(P.x) || !std::isfinite(P.y))
        return false;
    const std::optional<double> fx = ext::tryEvaluateMapFormula(*programs_[0], P.x, P.y);
    const std::optional<double> fy = fx ? ext::tryEvaluateMapFormula(*programs_[1], P.x, P.y) : std::nullopt;
    // Q is written only after both components succeed, so a failure leaves it untouched.
    if (!fy)
        return false;
    Q.x = *fx;
    Q.y = *fy;
    return true;
}

} // namespace engine
