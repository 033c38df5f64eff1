// What a screen reader and a keyboard user get of the two windows: names, the picture's
// description, and F6 between the windows.
#include "desktop/Accessible.h"

#include "desktop/platform/Application.h"
#include "desktop/ControlPanel.h"
#include "describe/DrawingScene.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/platform/ImageView.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <exception>
#include <utility>

namespace {

void SetDescription(TDraw2D &draw, const std::string &text)
{
    draw.Image1->setAccessibleDescription(QString::fromStdString(text));
}

// F6 in one window brings up the other, even a panel that was closed (closing only hides it).
void switchTo(QWidget &from, QWidget &to)
{
    auto *key = new QAction(&from);
    key->setShortcut(QKeySequence(Qt::Key_F6));
    key->setShortcutContext(Qt::WindowShortcut);
    from.addAction(key);
    QObject::connect(key, &QAction::triggered, &to, [&to] {
        if (to.isMinimized())
            to.setWindowState(to.windowState() & ~Qt::WindowMinimized);
        to.show();
        to.raise();
        to.activateWindow();
    });
}

} // namespace

void makeAccessible(TControl_Panel &panel, TDraw2D &draw)
{
    // The label beside a pair of boxes ("A=", "x") names both, so a box speaks for itself. No
    // label is a box's buddy: a screen reader would speak the label's text in place of the name.
    const std::pair<QLineEdit *, const char *> names[] = {
        {panel.EditA1, "A, x"},   {panel.EditA2, "A, y"}, {panel.EditB1, "B, x"},   {panel.EditB2, "B, y"},
        {panel.EditC1, "C, x"},   {panel.EditC2, "C, y"}, {panel.EditX1, "x from"}, {panel.EditX2, "x to"},
        {panel.EditY1, "y from"}, {panel.EditY2, "y to"},
    };
    for (const auto &[box, name] : names)
        box->setAccessibleName(QString::fromLatin1(name));

    // The picture takes the focus when its window is activated, so the screen reader reads its
    // description there; it paints no focus mark, and the window's keys work wherever the focus is.
    draw.Image1->setAccessibleName(QStringLiteral("Picture"));
    draw.Image1->setFocusPolicy(Qt::StrongFocus);
    SetDescription(draw, describe::blank());

    switchTo(panel, draw);
    switchTo(draw, panel);
}

void describedDraw(TDraw2D *draw, const std::function<void()> &action)
{
    const auto describeFault = [draw](const QString &message) {
        if (draw)
            SetDescription(*draw, describe::picture(describe::sceneOf(*draw, platform::Application::errorBoxText(message).toStdString())));
    };
    try {
        action();
    } catch (const std::exception &e) {
        describeFault(QString::fromUtf8(e.what()));
        throw;
    } catch (...) {
        describeFault(QString());
        throw;
    }
    if (draw)
        SetDescription(*draw, describe::picture(describe::sceneOf(*draw)));
}
