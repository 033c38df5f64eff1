// The two windows as assistive technology sees them: the edit boxes' names and what a screen
// reader would speak for them, the picture as an image whose description follows every Draw
// (a failed one told before its error box shows), and F6 between the windows.
#include "support/WidgetTest.h"

#include "desktop/Accessible.h"
#include "desktop/platform/Application.h"
#include "desktop/ControlPanel.h"
#include "describe/DrawingScene.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/platform/ImageView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

namespace {

using platform::Application;

constexpr int kLimit = 30000; // ms: generous, for slow and emulated machines

QAccessibleInterface *accessible(QObject *o)
{
    return QAccessible::queryAccessibleInterface(o);
}

QString description()
{
    return accessible(Draw2D->Image1)->text(QAccessible::Description);
}

// What a screen reader speaks as a control's name: its labels' texts when it has any (Orca
// prefers them), its own name otherwise.
QString spokenName(QObject *o)
{
    QStringList labels;
    for (const auto &[label, relation] : accessible(o)->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    return labels.isEmpty() ? accessible(o)->text(QAccessible::Name) : labels.join(u' ');
}

class Accessibility : public widgettest::ProgramTest {
protected:
    static bool activate(QWidget *w)
    {
        w->activateWindow();
        return QTest::qWaitFor([w] { return w->isActiveWindow(); }, kLimit);
    }
};

TEST_F(Accessibility, EachEditBoxIsNamedByWhatItHolds)
{
    const char *names[] = {"A, x", "A, y", "B, x", "B, y", "C, x", "C, y", "x from", "x to", "y from", "y to"};
    const auto boxes = Control_Panel->editBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(accessible(boxes[i])->role(), QAccessible::EditableText) << names[i];
        EXPECT_EQ(accessible(boxes[i])->text(QAccessible::Name), QString::fromLatin1(names[i]));
        EXPECT_EQ(spokenName(boxes[i]), QString::fromLatin1(names[i]));
    }
    EXPECT_EQ(spokenName(Control_Panel->Start_Button), QStringLiteral("Draw"));
    EXPECT_EQ(spokenName(Control_Panel->Button1), QStringLiteral("Exit"));
    // The windows are windows, named by their captions.
    EXPECT_EQ(accessible(Control_Panel)->role(), QAccessible::Window);
    EXPECT_EQ(accessible(Control_Panel)->text(QAccessible::Name), QStringLiteral("Control panel"));
    EXPECT_EQ(accessible(Draw2D)->role(), QAccessible::Window);
    EXPECT_EQ(accessible(Draw2D)->text(QAccessible::Name), QStringLiteral("Nonlinear Transform (wrong)"));
}

TEST_F(Accessibility, ThePictureIsAnImageDescribedAfterEachDraw)
{
    QAccessibleInterface *picture = accessible(Draw2D->Image1);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_EQ(picture->text(QAccessible::Name), QStringLiteral("Picture"));
    EXPECT_EQ(description(), QString::fromStdString(describe::blank()));

    support::type(Control_Panel->EditB1, QStringLiteral("9"));
    support::type(Control_Panel->EditX2, QStringLiteral("90"));
    QTest::mouseClick(Control_Panel->Start_Button, Qt::LeftButton);
    const QString drawn = description();
    // What the fields now hold, as the description reads them.
    EXPECT_EQ(drawn, QString::fromStdString(describe::picture(describe::sceneOf(*Draw2D))));
    EXPECT_TRUE(drawn.contains(QStringLiteral("B (9, 1)"))) << drawn.toStdString();
    EXPECT_TRUE(drawn.contains(QStringLiteral("x from -2 to 90"))) << drawn.toStdString();
    EXPECT_TRUE(drawn.contains(QStringLiteral("not shown"))) << drawn.toStdString();

    // The true image's switch draws again: the description follows.
    Draw2D->trueImageAction->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!description().contains(QStringLiteral("not shown")), kLimit);
    EXPECT_TRUE(description().contains(QStringLiteral("B (9, 1)"))) << description().toStdString();
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// Keeps the picture's description as it was when the error box would have shown.
class DescriptionAtErrorBox : public platform::ErrorReporter {
public:
    explicit DescriptionAtErrorBox(std::vector<std::pair<QString, QString>> &seen) : seen_(seen) {}
    void report(const QString &, const QString &text) override { seen_.emplace_back(text, description()); }

private:
    std::vector<std::pair<QString, QString>> &seen_;
};

TEST_F(Accessibility, AFailedDrawIsDescribedBeforeItsErrorBoxShows)
{
    QTest::mouseClick(Control_Panel->Start_Button, Qt::LeftButton);
    const QString good = description();
    std::vector<std::pair<QString, QString>> seen;
    Application::instance()->setErrorReporter(std::make_unique<DescriptionAtErrorBox>(seen));
    const struct {
        QLineEdit *box;
        const char *text;
    } faults[] = {
        {Control_Panel->EditA2, "-1"}, // the square root of a negative number
        {Control_Panel->EditX2, "-2"}, // an empty window: a division by zero
        {Control_Panel->EditY1, "1e400"}, // beyond the 64-bit range
    };
    for (const auto &fault : faults) {
        QTest::mouseClick(Control_Panel->Start_Button, Qt::LeftButton);
        ASSERT_EQ(description(), good);
        const QString before = fault.box->text();
        support::type(fault.box, QString::fromLatin1(fault.text));
        seen.clear();
        QTest::mouseClick(Control_Panel->Start_Button, Qt::LeftButton);
        ASSERT_EQ(seen.size(), 1u) << fault.text;
        const auto &[text, told] = seen.front();
        EXPECT_FALSE(text.isEmpty()) << fault.text;
        EXPECT_TRUE(told.contains(text)) << told.toStdString();
        EXPECT_NE(told, good);
        EXPECT_EQ(description(), told);
        support::type(fault.box, before);
    }
    widgettest::installRecorder();
}

TEST_F(Accessibility, F6MovesBetweenTheWindowsAndThePictureTakesTheFocus)
{
    ASSERT_TRUE(activate(Control_Panel));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Control_Panel, Qt::Key_F6);
    ASSERT_TRUE(QTest::qWaitFor([] { return Draw2D->isActiveWindow(); }, kLimit));
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() == Draw2D->Image1; }, kLimit));
    QTest::keyClick(Draw2D->Image1, Qt::Key_F6);
    EXPECT_TRUE(QTest::qWaitFor([] { return Control_Panel->isActiveWindow(); }, kLimit));

    // A closed panel (only hidden) comes back.
    Control_Panel->close();
    ASSERT_FALSE(Control_Panel->isVisible());
    ASSERT_TRUE(activate(Draw2D));
    QTest::keyClick(Draw2D->Image1, Qt::Key_F6);
    EXPECT_TRUE(QTest::qWaitFor([] { return Control_Panel->isVisible() && Control_Panel->isActiveWindow(); }, kLimit));
    EXPECT_FALSE(Application::instance()->terminated());
}

} // namespace
