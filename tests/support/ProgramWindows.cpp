// Start-up and shutdown of the program's windows for tests and fuzz targets.
#include "support/ProgramWindows.h"

#include "desktop/platform/Application.h"
#include "raster/Bitmap.h"
#include "desktop/ControlPanel.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/platform/ImageView.h"

#include <QLineEdit>
#include <QTest>

namespace support {

ProgramWindows::ProgramWindows()
{
    // Draw2D is set only as a side effect of this creation, which is why ok() checks both globals.
    Control_Panel = platform::Application::instance()->createForm<TControl_Panel>();
}

ProgramWindows::~ProgramWindows()
{
    // Destroying the forms clears Control_Panel and Draw2D.
    platform::Application::instance()->destroyForms();
}

bool ProgramWindows::ok() const
{
    return Control_Panel && Draw2D;
}

TControl_Panel &ProgramWindows::panel() const
{
    return *Control_Panel;
}

TDraw2D &ProgramWindows::drawing() const
{
    return *Draw2D;
}

raster::Color ProgramWindows::pixel(int x, int y) const
{
    // Like panel(), drawing() and count(), this dereferences without a check, so ok() must be true
    // first.
    return Draw2D->Image1->bitmap().pixel(x, y);
}

int ProgramWindows::count(raster::Color c) const
{
    const raster::Bitmap &b = Draw2D->Image1->bitmap();
    // Adds 1 for each pixel whose colour equals `c` exactly.
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            n += b.pixel(x, y) == c;
    return n;
}

void type(QLineEdit *box, const QString &text)
{
    // Selecting first makes the typed keys replace the text. An empty text types no keys, so
    // Delete removes the selection instead.
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

} // namespace support
