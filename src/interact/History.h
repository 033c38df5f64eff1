// The undo history of the picture's gestures: each drag, zoom, pan or return to the default
// window is one step, kept as the ten box texts before and after it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace interact {

// The ten box texts in the order the Draw action reads them: A1 A2 B1 B2 C1 C2 X1 X2 Y1 Y2.
using Texts = std::array<std::u16string, 10>;

class History {
public:
    // At most this many steps are kept; the oldest go first.
    static constexpr std::size_t kLimit = 1000;

    // A gesture took the boxes from before to after: one step, and nothing to redo any more.
    // A gesture that changed nothing is no step.
    void record(const Texts &before, const Texts &after);
    // The texts to show for undoing the last step; current (what the boxes hold now, perhaps
    // typed since) is what a redo brings back. Empty when there is nothing to undo.
    std::optional<Texts> undo(const Texts &current);
    // The texts to show for redoing the last undone step; empty when there is none.
    std::optional<Texts> redo(const Texts &current);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }

private:
    std::vector<Texts> undo_; // the texts before each step, the latest last
    std::vector<Texts> redo_; // the texts an undo replaced, the latest last
};

} // namespace interact
