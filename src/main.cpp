// The program's entry: the application, the control panel (whose creation sets up the drawing
// window) and the event loop.
#include "ControlPanel.h"

#include "Application.h"

int main(int argc, char *argv[])
{
    platform::Application app(argc, argv);
    Control_Panel = app.createForm<TControl_Panel>();
    return app.run();
}
