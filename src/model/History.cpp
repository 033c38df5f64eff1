// The undo history: where it stands and two stacks of whole inputs.
#include "model/History.h"

namespace model {

void History::commit(const Inputs &now)
{
    if (now == at_)
        return;
    if (undo_.size() == kLimit)
        undo_.erase(undo_.begin());
    // at_ is moved out before it is overwritten with now, so the old position is kept as the
    // step's undo entry.
    undo_.push_back(std::move(at_));
    at_ = now;
    redo_.clear();
}

std::optional<Inputs> History::undo(const Inputs &now)
{
    // Typed inputs become a step first; if they differ from at_, this also clears the redo stack,
    // so a redo then finds nothing.
    commit(now);
    if (undo_.empty())
        return std::nullopt;
    redo_.push_back(std::move(at_));
    at_ = std::move(undo_.back());
    undo_.pop_back();
    return at_;
}

std::optional<Inputs> History::redo(const Inputs &now)
{
    commit(now);
    if (redo_.empty())
        return std::nullopt;
    undo_.push_back(std::move(at_));
    at_ = std::move(redo_.back());
    redo_.pop_back();
    return at_;
}

} // namespace model
