// Brings a hidden or minimised form back where it was, and activates it.
#include "desktop/platform/ShowAgain.h"

#include "desktop/platform/Application.h"

namespace platform {

void showAgain(Form &form)
{
    // A hidden window keeps its place and its controls: shown again, it is where it was (under
    // openbox too, frame included).
    if (!form.isVisible()) {
        form.show();
    } else if (form.isMinimized()) {
        form.showNormal();
    }
    form.raise();
    form.activateWindow();
}

} // namespace platform
