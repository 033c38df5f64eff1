// The control panel's reading hints: a box whose text is not a well-formed number says how it is
// read, as a tooltip on hovering and as its accessible description; the value read, the picture
// and the absence of any error box stay exactly as they were.
#include "support/WidgetTest.h"

#include "desktop/BoxHints.h"
#include "desktop/ControlPanel.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/platform/BitmapImage.h"
#include "desktop/platform/ImageView.h"
#include "ext/ReadNumber.h"
#include "ext/ReadingHint.h"
#include "desktop/platform/Utf16.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <array>

namespace {

QString hintOf(const QString &text)
{
    return QString::fromStdU16String(ext::readingHint(platform::utf16(text)));
}

// The ten fields the Draw action reads, in the boxes' order.
std::array<double, 10> fields()
{
    const TDraw2D &d = *Draw2D;
    return {d.A.x, d.A.y, d.B.x, d.B.y, d.C.x, d.C.y, d.x1, d.x2, d.y1, d.y2};
}

// Hovering: the tooltip event a pause of the mouse over the box brings.
void hover(QLineEdit *box)
{
    const QPoint at = box->rect().center();
    QHelpEvent event(QEvent::ToolTip, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &event);
}

// Typed as a user would; a text with characters beyond the keyboard's is pasted instead.
void enter(QLineEdit *box, const QString &text)
{
    bool typeable = true;
    for (const QChar c : text)
        typeable = typeable && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (typeable) {
        support::type(box, text);
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

class BoxHintsTest : public widgettest::ProgramTest {};

TEST_F(BoxHintsTest, AMalformedTextShowsHowItIsReadOnHoverAndInItsDescription)
{
    TControl_Panel &panel = windows().panel();
    const std::array<QLineEdit *, 10> boxes = panel.editBoxes();
    // At start every box holds a well-formed number: no tooltip anywhere.
    for (QLineEdit *box : boxes)
        EXPECT_TRUE(box->toolTip().isEmpty()) << box->objectName().toStdString();

    const struct {
        int box;
        const char16_t *text;
        bool hinted;
    } cases[] = {
        {0, u"a4", true},   {1, u"", true},     {2, u"1/2", true}, {3, u"\u22122", true}, {4, u"1,5", true},
        {5, u"3 ", true},   {6, u"-2", false},  {7, u"17", false}, {8, u"1e", true},      {9, u"6.", false},
        {0, u"0", false},   {2, u"4", false},
    };
    for (const auto &c : cases) {
        QLineEdit *box = boxes[static_cast<std::size_t>(c.box)];
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(box->objectName().toStdString() + " \"" + text.toStdString() + "\"");
        enter(box, text);
        ASSERT_EQ(box->text(), text);
        const QString hint = hintOf(text);
        ASSERT_EQ(hint.isEmpty(), !c.hinted) << "the table is wrong: " << hint.toStdString();
        EXPECT_EQ(box->toolTip(), hint);
        if (c.hinted)
            EXPECT_EQ(box->accessibleDescription(), hint);
        else
            EXPECT_TRUE(box->accessibleDescription().isEmpty()) << box->accessibleDescription().toStdString();

        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000));
        hover(box);
        if (c.hinted) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == hint; }, 10000))
                << QToolTip::text().toStdString();
        } else {
            // The box answers the tooltip event at once: with no tooltip to show, nothing opens.
            EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
        }
    }
    QToolTip::hideText();
    EXPECT_TRUE(widgettest::errorBoxes().empty()) << "a hint is never an error box";
}

// A lenient reading gives the picture and the fields of the number the hint names, typed
// instead; no error box either way.
TEST_F(BoxHintsTest, TheHintChangesNothingTheDrawActionReads)
{
    TControl_Panel &panel = windows().panel();
    const std::array<QLineEdit *, 10> boxes = panel.editBoxes();
    const struct {
        int box;
        const char16_t *text;
    } cases[] = {{0, u"1,5"}, {1, u"1/2"}, {3, u"a4"}, {4, u""}, {6, u"\u22122"}, {9, u"6;"}, {7, u"17 "}, {2, u"4x9"}};
    for (const auto &c : cases) {
        QLineEdit *box = boxes[static_cast<std::size_t>(c.box)];
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(box->objectName().toStdString() + " \"" + text.toStdString() + "\"");
        const QString defaultText = box->text();

        enter(box, text);
        QTest::mouseClick(panel.Start_Button, Qt::LeftButton);
        const std::array<double, 10> lenient = fields();
        const QImage lenientPicture = platform::imageOf(Draw2D->Image1->bitmap()).copy();
        EXPECT_EQ(lenient[static_cast<std::size_t>(c.box)], ext::store(ext::ReadNumber(platform::utf16(text)).value));
        EXPECT_EQ(box->text(), text) << "the text is left as typed";
        const QString hint = box->toolTip();
        ASSERT_TRUE(hint.startsWith(QStringLiteral("Read as "))) << hint.toStdString();

        const QString named = hint.mid(8).section(u':', 0, 0).section(u' ', 0, 0);
        support::type(box, named);
        ASSERT_TRUE(box->toolTip().isEmpty()) << "the number named is well-formed: " << named.toStdString();
        Draw2D->Background(0, 0, 0);
        QTest::mouseClick(panel.Start_Button, Qt::LeftButton);
        EXPECT_EQ(fields(), lenient) << named.toStdString();
        EXPECT_EQ(platform::imageOf(Draw2D->Image1->bitmap()), lenientPicture) << named.toStdString();

        support::type(box, defaultText);
    }
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// A description the box has for other reasons is its description again once the text is a
// number; a text set without typing is hinted as well.
TEST_F(BoxHintsTest, ThePlainDescriptionComesBack)
{
    QLineEdit box;
    box.setAccessibleDescription(QStringLiteral("x of the vertex A"));
    box.setText(QStringLiteral("-1"));
    showReadingHints(&box);
    EXPECT_EQ(box.accessibleDescription(), QStringLiteral("x of the vertex A"));
    EXPECT_TRUE(box.toolTip().isEmpty());
    box.setText(QStringLiteral("one"));
    EXPECT_EQ(box.accessibleDescription(), hintOf(QStringLiteral("one")));
    EXPECT_EQ(box.toolTip(), hintOf(QStringLiteral("one")));
    box.setText(QStringLiteral("2"));
    EXPECT_EQ(box.accessibleDescription(), QStringLiteral("x of the vertex A"));
    EXPECT_TRUE(box.toolTip().isEmpty());
}

} // namespace
