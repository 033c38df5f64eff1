// The control panel comes back: closing it only hides it, and "Show control panel" in the
// drawing window's menu (only while the panel is hidden) or its key shows it again where it was,
// with its texts as they were, and gives it the keyboard.
#include "support/WidgetTest.h"

#include "desktop/platform/Application.h"
#include "desktop/ControlPanel.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/platform/ImageView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <array>

using platform::Application;

namespace {

class ShowPanelTest : public widgettest::ProgramTest {
protected:
    static bool activate(QWidget *w)
    {
        w->activateWindow();
        return QTest::qWaitFor([w] { return w->isActiveWindow(); }, 10000);
    }

    // The menu's actions as a right click on the picture opens it; the menu is closed again.
    static QList<QAction *> menuActions()
    {
        TDraw2D *d = Draw2D;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(100, 120), d->Image1->mapToGlobal(QPoint(100, 120)));
        QApplication::sendEvent(d->Image1, &event);
        if (!QTest::qWaitFor([d] { return d->menu->isVisible(); }, 10000))
            return {};
        const QList<QAction *> actions = d->menu->actions();
        d->menu->hide();
        return actions;
    }

    static QStringList texts()
    {
        QStringList all;
        for (QLineEdit *box : Control_Panel->editBoxes())
            all << box->text();
        return all;
    }
};

TEST_F(ShowPanelTest, TheMenuOffersThePanelOnlyWhileItIsHidden)
{
    const QList<QAction *> shown = menuActions();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains(Draw2D->showPanelAction));

    Control_Panel->close();
    ASSERT_FALSE(Control_Panel->isVisible());
    const QList<QAction *> hidden = menuActions();
    ASSERT_EQ(hidden.size(), shown.size() + 2);
    EXPECT_EQ(hidden.mid(0, shown.size()), shown) << "the other entries stay as they are";
    EXPECT_TRUE(hidden[shown.size()]->isSeparator());
    QAction *show = hidden.back();
    EXPECT_EQ(show, Draw2D->showPanelAction);
    EXPECT_EQ(show->text(), QStringLiteral("Show control panel"));
    EXPECT_EQ(show->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));

    show->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return Control_Panel->isVisible(); }, 10000));
    EXPECT_EQ(menuActions(), shown) << "with the panel back, the entry goes again";
    // Opened twice more while hidden, the entry is there once.
    Control_Panel->close();
    menuActions();
    EXPECT_EQ(menuActions().count(Draw2D->showPanelAction), 1);
}

TEST_F(ShowPanelTest, ThePanelComesBackWhereItWasWithItsTexts)
{
    const QStringList typed{QStringLiteral("1"), QStringLiteral("2,5"), QStringLiteral("x"), QStringLiteral(""), QStringLiteral("-3"), QStringLiteral("1e2"),
                            QStringLiteral("-4"), QStringLiteral("20"), QStringLiteral("-2"), QStringLiteral("7")};
    const std::array<QLineEdit *, 10> boxes = Control_Panel->editBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        support::type(boxes[i], typed[static_cast<qsizetype>(i)]);
    ASSERT_EQ(texts(), typed);

    const struct {
        const char *how;
        QPoint frame; // where the panel's frame is put before it is closed; (-1, -1): left alone
        bool byKey;
    } cases[] = {
        {"from the menu, at its first place", {-1, -1}, false},
        {"by its key, at its first place", {-1, -1}, true},
        {"from the menu, moved first", {300, 260}, false},
        {"by its key, moved first", {12, 500}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        if (c.frame.x() >= 0) {
            Control_Panel->moveFrame(c.frame.x(), c.frame.y());
            ASSERT_TRUE(QTest::qWaitFor([&] { return Control_Panel->pos() == c.frame; }, 10000));
        }
        const QPoint at = Control_Panel->pos();
        const QRect client = Control_Panel->geometry();
        ASSERT_TRUE(activate(Control_Panel));

        Control_Panel->close();
        ASSERT_FALSE(Control_Panel->isVisible());
        EXPECT_FALSE(Application::instance()->terminated()) << "closing the panel only hides it";
        ASSERT_TRUE(activate(Draw2D));
        if (c.byKey) {
            QTest::keyClick(Draw2D, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            const QList<QAction *> actions = menuActions();
            ASSERT_TRUE(actions.contains(Draw2D->showPanelAction));
            Draw2D->showPanelAction->trigger();
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return Control_Panel->isVisible() && Control_Panel->isActiveWindow(); }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Control_Panel->pos() == at && Control_Panel->geometry() == client; }, 10000))
            << "at " << Control_Panel->pos().x() << "," << Control_Panel->pos().y() << ", was " << at.x() << "," << at.y();
        EXPECT_EQ(texts(), typed);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->window(), Control_Panel) << "the keyboard is in the panel";
    }
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// With the panel shown, the key only brings it the keyboard; nothing else changes.
TEST_F(ShowPanelTest, TheKeyWithThePanelShownActivatesIt)
{
    const QPoint at = Control_Panel->pos();
    ASSERT_TRUE(activate(Draw2D));
    QTest::keyClick(Draw2D, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([] { return Control_Panel->isActiveWindow(); }, 10000));
    EXPECT_EQ(Control_Panel->pos(), at);
    EXPECT_TRUE(Draw2D->isVisible());
    EXPECT_FALSE(Draw2D->drawn) << "nothing drawn";
}

// A minimised panel (a tool window without a taskbar entry) is offered back as a closed one is,
// and comes back restored.
TEST_F(ShowPanelTest, TheMenuOffersAMinimisedPanelAndBringsItBack)
{
    const QList<QAction *> shown = menuActions();
    ASSERT_FALSE(shown.contains(Draw2D->showPanelAction));
    Control_Panel->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([] { return Control_Panel->isMinimized(); }, 10000));
    const QList<QAction *> minimised = menuActions();
    ASSERT_EQ(minimised.size(), shown.size() + 2);
    EXPECT_TRUE(minimised[shown.size()]->isSeparator());
    EXPECT_EQ(minimised.back(), Draw2D->showPanelAction);

    Draw2D->showPanelAction->trigger();
    EXPECT_TRUE(QTest::qWaitFor([] { return Control_Panel->isVisible() && !Control_Panel->isMinimized(); }, 10000));
    EXPECT_EQ(menuActions(), shown);
}

// Shift+F10 opens the picture's menu as the Menu key does, at the middle of the picture.
TEST_F(ShowPanelTest, ShiftF10OpensThePicturesMenu)
{
    ASSERT_TRUE(activate(Draw2D));
    ASSERT_FALSE(Draw2D->menu->isVisible());
    QTest::keyClick(Draw2D->Image1, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return Draw2D->menu->isVisible(); }, 10000));
    EXPECT_EQ(Draw2D->menu->pos(), Draw2D->Image1->mapToGlobal(Draw2D->Image1->rect().center()));
    Draw2D->menu->hide();
}

} // namespace
