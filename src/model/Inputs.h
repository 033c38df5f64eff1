// What the user gives the program: the ten box texts and the map's two formulas, which the undo
// history steps through, and the switches, which change what is drawn without being a step of
// their own.
#pragma once

#include "engine/Draw.h"
#include "engine/DrawFault.h"
#include "engine/MapExamples.h"

#include <array>
#include <functional>
#include <string>

namespace model {

// The ten box texts in the order the Draw action reads them: A1 A2 B1 B2 C1 C2 X1 X2 Y1 Y2.
using Boxes = std::array<std::u16string, 10>;

// The boxes as the program starts (engine::kDefaultTexts).
Boxes defaultBoxes();

// The texts of the map's formulas F₁ and F₂, as typed.
using Formulas = std::array<std::u16string, 2>;

// The built-in map's formulas (ext::kBuiltInF1, ext::kBuiltInF2), as the program starts.
Formulas defaultFormulas();

// What a Draw reads from the panel and the map's boxes, and what one undo step takes back:
// everything here, compared as a whole. A field added here is drawn, compared and undone with
// the rest.
struct Inputs {
    Boxes boxes = defaultBoxes();
    Formulas formulas = defaultFormulas();

    friend bool operator==(const Inputs &, const Inputs &) = default;
};

// What choosing an example writes: its formulas, triangle and window.
Inputs inputsOf(const engine::MapExample &example);

// Both formulas read. A Draw under a map that does not read draws nothing and changes nothing,
// so it is no step of the history either.
bool formulasRead(const Inputs &inputs);

// How the inputs are drawn; switching one draws again but is no step of the history.
struct Switches {
    bool trueImage = false; // the true, curved image of the sides beside the image triangle
    bool grid = false;      // the grid through the ticks and its image

    friend bool operator==(const Switches &, const Switches &) = default;
};

// The Draw action on the inputs with the switches, into d, under the inputs' map (read again
// only when its texts changed since d's last Draw). ext's faults pass through, leaving the
// picture and the fields as the engine left them; a formula that does not read raises
// engine::MapError with nothing changed. progress, when given, follows the steps as
// engine::draw says.
void draw(engine::Drawing &d, const Inputs &inputs, const Switches &switches,
          engine::DrawProgress *progress = nullptr);

// The same Draw, telling which boxes a fault came from: when a fault stops it in a box's value,
// faulty gets those boxes and the reason (engine::faultyBoxes on the inputs' texts) while the
// fault passes on unchanged to the front end's boundary. A Draw that finishes, or a map whose
// formulas do not read, calls nothing. Example, with the built-in map: A's y "-1" ->
// faulty({1}, "√ of a negative number: A's y is -1"), then the fault.
using FaultyBoxesSeen = std::function<void(const engine::FaultyBoxes &)>;
void draw(engine::Drawing &d, const Inputs &inputs, const Switches &switches, const FaultyBoxesSeen &faulty);

} // namespace model
