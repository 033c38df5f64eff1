// Where the keyboard was, taken before a modal box and given back after it.
#include "desktop/platform/FocusReturn.h"

#include <QApplication>

namespace platform {

FocusReturn::FocusReturn() : window_(QApplication::activeWindow()), widget_(QApplication::focusWidget())
{
    if (widget_ && widget_->window() != window_)
        widget_ = nullptr;
}

void FocusReturn::giveBack() const
{
    if (!window_ || !window_->isVisible() || window_->isMinimized())
        return;
    // The window manager gives the keyboard to the box's owner when the box closes; a window the
    // program activates itself comes after that, and the focus widget of a window that is not
    // active yet is the one it focuses once it is.
    if (widget_ && widget_->isVisible() && widget_->isEnabled())
        widget_->setFocus(Qt::ActiveWindowFocusReason);
    window_->activateWindow();
}

} // namespace platform
