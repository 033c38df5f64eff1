// The inputs at start-up, and the Draw action on them.
#include "model/Inputs.h"

namespace model {

Boxes defaultBoxes()
{
    Boxes b;
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = std::u16string(engine::kDefaultTexts[i]);
    return b;
}

void draw(engine::Drawing &d, const Inputs &inputs, const Switches &switches)
{
    d.TrueImage = switches.trueImage;
    d.Grid = switches.grid;
    engine::BoxTexts views;
    for (std::size_t i = 0; i < views.size(); ++i)
        views[i] = inputs.boxes[i];
    engine::draw(d, views);
}

} // namespace model
