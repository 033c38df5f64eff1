// The undo history: two stacks of whole box states.
#include "interact/History.h"

namespace interact {

void History::record(const Texts &before, const Texts &after)
{
    if (before == after)
        return;
    // When the stack is full, the oldest step is dropped from the front first, so at most kLimit
    // steps are kept.
    if (undo_.size() == kLimit)
        undo_.erase(undo_.begin());
    undo_.push_back(before);
    redo_.clear();
}

std::optional<Texts> History::undo(const Texts &current)
{
    if (undo_.empty())
        return std::nullopt;
    Texts back = std::move(undo_.back());
    undo_.pop_back();
    // What the boxes hold now goes on the redo stack, so a redo returns to it even if it was typed
    // after the last step.
    redo_.push_back(current);
    return back;
}

std::optional<Texts> History::redo(const Texts &current)
{
    if (redo_.empty())
        return std::nullopt;
    Texts forward = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back(current);
    return forward;
}

} // namespace interact
