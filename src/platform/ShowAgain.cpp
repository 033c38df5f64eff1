// Brings a hidden or minimised form back where it was, and activates it.
#include "ShowAgain.h"

#include "Application.h"

namespace platform {

void showAgain(Form &form)
{
    if (!form.isVisible()) {
        // A hidden window keeps its frame's place in pos(); shown again, the window system
        // would take the client area's place for the frame's and the window would creep down by
        // a title bar each time.
        const QPoint frame = form.pos();
        form.moveFrame(frame.x(), frame.y());
        form.show();
    } else if (form.isMinimized()) {
        form.showNormal();
    }
    form.raise();
    form.activateWindow();
}

} // namespace platform
