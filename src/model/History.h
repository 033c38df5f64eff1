// The undo history: the inputs the program stands at, the steps that led there and the ones an
// undo took back. A step is any change of the inputs that was drawn or that a gesture made.
#pragma once

#include "model/Inputs.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace model {

class History {
public:
    // At most this many steps are kept; the oldest go first.
    static constexpr std::size_t kLimit = 1000;

    explicit History(Inputs start = {}) : at_(std::move(start)) {}

    // The inputs are now `now` (drawn, or written by a gesture): when they differ from where the
    // history stands, that is a step, and nothing is left to redo.
    void commit(const Inputs &now);
    // One step back (or forward) from `now`, which the boxes hold: inputs typed since the last
    // step become a step first, so a redo returns to them. Empty when there is no step to take.
    std::optional<Inputs> undo(const Inputs &now);
    std::optional<Inputs> redo(const Inputs &now);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // Where the history stands: the inputs of the last step.
    const Inputs &at() const { return at_; }

private:
    Inputs at_;
    std::vector<Inputs> undo_; // the inputs before each step, the latest last
    std::vector<Inputs> redo_; // the inputs each undo left, the latest last
};

} // namespace model
