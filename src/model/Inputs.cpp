// The inputs at start-up, and the Draw action on them.
#include "model/Inputs.h"

#include "ext/MapFormula.h"

namespace model {

Boxes defaultBoxes()
{
    Boxes b;
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = std::u16string(engine::kDefaultTexts[i]);
    return b;
}

Formulas defaultFormulas()
{
    return {std::u16string(ext::kBuiltInF1), std::u16string(ext::kBuiltInF2)};
}

Inputs inputsOf(const engine::MapExample &example)
{
    Inputs in;
    for (std::size_t i = 0; i < in.boxes.size(); ++i)
        in.boxes[i] = std::u16string(example.boxes[i]);
    for (std::size_t i = 0; i < in.formulas.size(); ++i)
        in.formulas[i] = std::u16string(example.map[i]);
    return in;
}

bool formulasRead(const Inputs &inputs)
{
    for (const std::u16string &formula : inputs.formulas)
        if (!ext::readMapFormula(formula).program)
            return false;
    return true;
}

namespace {

engine::BoxTexts viewsOf(const Inputs &inputs)
{
    engine::BoxTexts views;
    for (std::size_t i = 0; i < views.size(); ++i)
        views[i] = inputs.boxes[i];
    return views;
}

void apply(engine::Drawing &d, const Switches &switches)
{
    d.TrueImage = switches.trueImage;
    d.Grid = switches.grid;
}

} // namespace

void draw(engine::Drawing &d, const Inputs &inputs, const Switches &switches, engine::DrawProgress *progress)
{
    apply(d, switches);
    engine::draw(d, viewsOf(inputs), {inputs.formulas[0], inputs.formulas[1]}, progress);
}

void draw(engine::Drawing &d, const Inputs &inputs, const Switches &switches, const FaultyBoxesSeen &faulty)
{
    // A fault leaves the Draw without a Done: the boxes are found on the way out, without
    // catching the fault, which goes on to the front end's error box.
    struct TellOnFault {
        engine::DrawProgress progress;
        engine::Drawing &d;
        const Inputs &inputs;
        const FaultyBoxesSeen &faulty;
        // Runs while the fault unwinds: nothing may leave it (a second exception would end the
        // program). Should the reason not be formed (out of memory), the boxes go unmarked and
        // the fault goes on as it is.
        ~TellOnFault()
        {
            if (progress.step == engine::DrawStep::Done || !faulty)
                return;
            try {
                if (const auto boxes = engine::faultyBoxes(progress, d, viewsOf(inputs)))
                    faulty(*boxes);
            } catch (...) {
            }
        }
    } tell{{}, d, inputs, faulty};
    draw(d, inputs, switches, &tell.progress);
}

} // namespace model
