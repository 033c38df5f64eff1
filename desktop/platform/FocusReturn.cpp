// Where the keyboard was, taken before a modal box and given back after it.
#include "desktop/platform/FocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace platform {

namespace {

// Once the box has closed, the window manager may still give the keyboard to the box's owner
// after the program asked for its own window (xfwm4 does, on the box's unmapping, whatever came
// first). For a moment after the box, each such move to another of the program's windows is
// answered by asking for the window again; a click or a key of the user's (F6 to the other window)
// ends the watch, as does time.
class KeepActive : public QObject {
public:
    // The application owns the watch, so a program that ends during it frees it too.
    KeepActive(QWidget *window, QWidget *widget) : QObject(qApp), window_(window), widget_(widget)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeepActive::focusMoved);
        qApp->installEventFilter(this);
        QTimer::singleShot(kWatchMs, this, &QObject::deleteLater);
    }

    static constexpr int kWatchMs = 1500;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::NonClientAreaMouseButtonPress ||
            event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
            deleteLater();
        return false;
    }

private:
    void focusMoved(QWindow *now)
    {
        if (!window_ || !window_->isVisible() || window_->isMinimized()) {
            deleteLater();
            return;
        }
        // Only a move to another window of the program: a window of another program is the
        // user's choice.
        if (!now || now == window_->windowHandle())
            return;
        if (widget_ && widget_->isVisible() && widget_->isEnabled())
            widget_->setFocus(Qt::ActiveWindowFocusReason);
        window_->activateWindow();
    }

    QPointer<QWidget> window_;
    QPointer<QWidget> widget_;
};

} // namespace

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
    // program activates itself comes after that (openbox), or is asked for again when the
    // manager's choice comes later (xfwm4). The focus widget of a window that is not active yet
    // is the one it focuses once it is.
    if (widget_ && widget_->isVisible() && widget_->isEnabled())
        widget_->setFocus(Qt::ActiveWindowFocusReason);
    window_->activateWindow();
    // Only a window manager of X11 decides on the keyboard after the program has asked.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        new KeepActive(window_, widget_);
}

} // namespace platform
