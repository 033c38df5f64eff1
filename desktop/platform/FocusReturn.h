// Where the keyboard was: the active window and its focused widget, taken before a modal box
// and given back once it has closed, so that typing goes on where it was.
#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {

class FocusReturn {
public:
    // Takes the active window and the widget with the keyboard focus as they are now.
    FocusReturn();

    // Activates the window again with the same widget focused; nothing when the window has
    // gone, is hidden or minimised, or there was none.
    void giveBack() const;

    QWidget *window() const { return window_; }
    QWidget *widget() const { return widget_; }

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> widget_;
};

} // namespace platform
