// The box a failed Draw failed on is marked: a red frame, and the reason first in its tooltip and
// accessible description, until the next Draw; the error box is the one it always was (the
// engine's rule that finds the box is test_draw_fault's).
#include "support/FaultCases.h"
#include "support/WidgetTest.h"

#include "desktop/BoxHints.h"
#include "desktop/ControlPanel.h"
#include "desktop/Graph2d_2005.h"
#include "engine/Draw.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <exception>
#include <set>
#include <vector>
#include <string>

namespace {

using fault_cases::FaultCase;
using fault_cases::kCases;
using fault_cases::textsOf;

// What a plain engine Draw of the texts raises, or an empty text.
std::string faultOf(const engine::BoxTexts &texts)
{
    engine::Drawing d;
    d.SetSize(500, 500);
    try {
        engine::draw(d, texts);
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

class FaultMarks : public widgettest::ProgramTest {};

TEST_F(FaultMarks, TheFaultyBoxIsMarkedUntilTheNextDraw)
{
    TControl_Panel &panel = windows().panel();
    const auto boxes = panel.editBoxes();
    // The font each box shows its text in, marked or not.
    std::vector<QFont> fonts;
    for (QLineEdit *box : boxes)
        fonts.push_back(box->font());
    for (const FaultCase &c : kCases) {
        SCOPED_TRACE(c.what);
        const engine::BoxTexts texts = textsOf(c);
        for (std::size_t i = 0; i < 10; ++i)
            support::type(boxes[i], QString::fromStdU16String(std::u16string(texts[i])));
        widgettest::clearErrorBoxes();
        QTest::mouseClick(panel.Start_Button, Qt::LeftButton);
        // The error box is the one a Draw of these texts always showed.
        ASSERT_EQ(widgettest::errorBoxes().size(), 1u);
        EXPECT_EQ(widgettest::errorBoxes()[0].text, platform::Application::errorBoxText(QString::fromStdString(faultOf(texts))));

        const QString reason = QString::fromStdU16String(c.reason);
        for (int i = 0; i < 10; ++i) {
            QLineEdit *box = boxes[static_cast<std::size_t>(i)];
            SCOPED_TRACE(box->objectName().toStdString());
            if (c.marked.count(i)) {
                EXPECT_EQ(faultMark(box), reason);
                EXPECT_TRUE(box->toolTip().startsWith(reason)) << box->toolTip().toStdString();
                EXPECT_TRUE(box->accessibleDescription().startsWith(reason)) << box->accessibleDescription().toStdString();
                // The frame is red where the box's edge is.
                const QImage look = box->grab().toImage();
                const QRgb edge = look.pixel(0, look.height() / 2);
                EXPECT_TRUE(qRed(edge) > 200 && qGreen(edge) < 60 && qBlue(edge) < 60) << std::hex << edge;
                EXPECT_EQ(box->font().toString().toStdString(), fonts[static_cast<std::size_t>(i)].toString().toStdString());
            } else {
                EXPECT_TRUE(faultMark(box).isEmpty()) << faultMark(box).toStdString();
                EXPECT_FALSE(box->toolTip().contains(reason));
            }
        }
        // Typed back to the defaults and drawn: no box is marked, no error box, the frames plain.
        for (std::size_t i = 0; i < 10; ++i)
            support::type(boxes[i], QString::fromStdU16String(std::u16string(engine::kDefaultTexts[i])));
        widgettest::clearErrorBoxes();
        QTest::mouseClick(panel.Start_Button, Qt::LeftButton);
        EXPECT_TRUE(widgettest::errorBoxes().empty());
        for (std::size_t i = 0; i < 10; ++i) {
            QLineEdit *box = boxes[i];
            SCOPED_TRACE(box->objectName().toStdString());
            EXPECT_TRUE(faultMark(box).isEmpty());
            EXPECT_TRUE(box->toolTip().isEmpty()) << box->toolTip().toStdString();
            EXPECT_TRUE(box->styleSheet().isEmpty());
            // The frame gone, the text is in the panel's font again, not the application's.
            EXPECT_EQ(box->font().toString().toStdString(), fonts[i].toString().toStdString());
        }
    }
}

} // namespace
