// The keyboard after the program's own error box: the window that was active before the failing
// Draw is active again, with the same widget focused, so that typing goes on there; the box
// itself stays modal and over the picture.
#include "support/WidgetTest.h"

#include "desktop/platform/Application.h"
#include "desktop/ControlPanel.h"
#include "desktop/platform/FocusReturn.h"
#include "desktop/Graph2d_2005.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

using platform::Application;

namespace {

class FocusReturnTest : public widgettest::ProgramTest {
protected:
    void SetUp() override
    {
        widgettest::ProgramTest::SetUp();
        Application::instance()->setErrorReporter(std::make_unique<platform::MessageBoxReporter>());
    }
    void TearDown() override
    {
        widgettest::installRecorder();
        widgettest::ProgramTest::TearDown();
    }

    static bool activate(QWidget *w)
    {
        w->activateWindow();
        return QTest::qWaitFor([w] { return w->isActiveWindow(); }, 10000);
    }
};

// Closes the program's error box with OK as soon as it shows, and remembers what it saw.
class BoxCloser {
public:
    BoxCloser()
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !QTest::qWaitForWindowExposed(box, 0)) {
                if (++polls_ > 3000)
                    QCoreApplication::exit(1); // never shown: end whatever loop this is
                return;
            }
            poll_.stop();
            seen = true;
            parent = box->parentWidget();
            modality = box->windowModality();
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        poll_.start(10);
    }

    bool seen = false;
    QWidget *parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    QString text;

private:
    QTimer poll_;
    int polls_ = 0;
};

TEST_F(FocusReturnTest, TheWindowAndWidgetBeforeTheFailingDrawHaveTheKeyboardAgain)
{
    TControl_Panel &panel = windows().panel();
    TDraw2D &drawing = windows().drawing();
    const struct {
        const char *how;
        QWidget *window;    // active before the Draw
        QWidget *focused;   // focused there
        std::function<void()> draw;
    } cases[] = {
        {"Ctrl+Return in EditA1", &panel, panel.EditA1,
         [&] { QTest::keyClick(panel.EditA1, Qt::Key_Return, Qt::ControlModifier); }},
        {"F5 in EditC2", &panel, panel.EditC2, [&] { QTest::keyClick(panel.EditC2, Qt::Key_F5); }},
        {"a click on Draw", &panel, panel.Start_Button,
         [&] { QTest::mouseClick(panel.Start_Button, Qt::LeftButton); }},
        {"F5 in the drawing window", &drawing, nullptr, [&] { QTest::keyClick(&drawing, Qt::Key_F5); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        panel.EditA1->setText(QStringLiteral("-1"));
        ASSERT_TRUE(activate(c.window));
        if (c.focused) {
            c.focused->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == c.focused; }, 10000));
        }
        BoxCloser closer;
        c.draw();
        ASSERT_TRUE(closer.seen);
        EXPECT_EQ(closer.text, QStringLiteral("Invalid floating point operation."));
        // The box as it always was: modal, over the picture.
        EXPECT_EQ(closer.parent, &drawing);
        EXPECT_EQ(closer.modality, Qt::ApplicationModal);

        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return QApplication::activeModalWidget() == nullptr && QApplication::activeWindow() == c.window &&
                       (!c.focused || QApplication::focusWidget() == c.focused);
            },
            10000))
            << "active: " << (QApplication::activeWindow() ? qPrintable(QApplication::activeWindow()->objectName()) : "none")
            << ", focus: " << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "none");
    }

    // Typing goes on in the box that had the keyboard: keys sent to whatever has the focus now.
    ASSERT_TRUE(activate(&panel));
    panel.EditA1->setFocus(Qt::OtherFocusReason);
    support::type(panel.EditA1, QStringLiteral("-1"));
    BoxCloser closer;
    QTest::keyClick(panel.EditA1, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(closer.seen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == panel.EditA1; }, 10000));
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Backspace);
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Backspace);
    QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("0"));
    EXPECT_EQ(panel.EditA1->text(), QStringLiteral("0"));
}

// Given back only where that still makes sense: not to a window hidden since.
TEST_F(FocusReturnTest, AWindowHiddenMeanwhileIsLeftAlone)
{
    TControl_Panel &panel = windows().panel();
    ASSERT_TRUE(activate(&panel));
    panel.EditB1->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == panel.EditB1; }, 10000));
    const platform::FocusReturn focus;
    EXPECT_EQ(focus.window(), &panel);
    EXPECT_EQ(focus.widget(), panel.EditB1);
    panel.close();
    ASSERT_FALSE(panel.isVisible());
    ASSERT_TRUE(activate(&windows().drawing()));
    focus.giveBack();
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &windows().drawing());
}

} // namespace
