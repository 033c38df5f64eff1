// Printing the picture: printed to a PDF file and rendered back by poppler's pdftoppm, the page
// holds the bitmap pixel for pixel, each pixel a whole block, centred and at least 10 cm wide,
// with what it was drawn from beneath it: the values, the map and the switches (read back by
// pdftotext).
#include "support/ChildProcess.h"
#include "support/WidgetTest.h"

#include "desktop/ControlPanel.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/MapWindow.h"
#include "desktop/platform/BitmapImage.h"
#include "desktop/platform/ImageView.h"

#include <gtest/gtest.h>

#include <optional>

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

support::ChildOutcome run(const QString &program, const QStringList &arguments)
{
    support::ChildCommand command;
    command.program = program.toStdString();
    for (const QString &a : arguments)
        command.args.push_back(a.toStdString());
    return support::runChild(command);
}

// A printer that writes the page to the PDF file pdf, on the paper given or its own default.
void printToPdf(QPrinter &printer, const QString &pdf, std::optional<QPageSize::PageSizeId> paper = std::nullopt)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    if (paper)
        printer.setPageSize(QPageSize(*paper));
}

// The text pdftotext reads from pdf; empty, with the test failed, when it could not.
QString textOf(const QString &pdftotext, const QString &pdf)
{
    const auto text = run(pdftotext, {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.exited && text.exitCode == 0) << text.failure << text.err;
    return QString::fromStdString(text.out);
}

class Print : public widgettest::ProgramTest {};

TEST_F(Print, ThePageIsThePictureInWholeBlocksWithItsValues)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftoppm.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils (pdftoppm, pdftotext) is not installed";

    support::type(Control_Panel->EditC2, QStringLiteral("3.25"));
    support::type(Control_Panel->EditX2, QStringLiteral("12"));
    QTest::mouseClick(Control_Panel->Start_Button, Qt::LeftButton);
    const QImage bitmap = platform::imageOf(Draw2D->bitmap()).convertToFormat(QImage::Format_RGB32);

    for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
        SCOPED_TRACE(QPageSize::name(paper).toStdString());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("picture.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printToPdf(printer, pdf, paper);
        ASSERT_TRUE(Draw2D->printPicture(printer));

        int block = 0;
        const QRect where = TDraw2D::printedPictureRect(printer, bitmap.size(), &block);
        ASSERT_GT(block, 0);
        const double dpi = printer.resolution();
        EXPECT_GE(where.width() / dpi * 2.54, 10.0) << "at least 10 cm wide";
        const QRect paperRect = printer.paperRect(QPrinter::DevicePixel).toRect();
        EXPECT_LE(std::abs(where.center().x() - paperRect.center().x()), block) << "centred";

        // Rendered at 4 x 4 dots a bitmap pixel (poppler smooths images it enlarges less), the
        // picture is the bitmap in whole blocks.
        constexpr int n = 4;
        const QString base = dir.filePath(QStringLiteral("page"));
        const auto rendered = run(pdftoppm, {QStringLiteral("-r"), QString::number(n * dpi / block), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), pdf, base});
        ASSERT_TRUE(rendered.exited && rendered.exitCode == 0) << rendered.failure << rendered.err;
        const QImage page = QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(page.isNull());
        const QImage printed = page.copy(QRect(where.topLeft() / block * n, bitmap.size() * n));
        EXPECT_EQ(printed, bitmap.scaled(bitmap.size() * n));

        const QString words = textOf(pdftotext, pdf).simplified();
        EXPECT_TRUE(words.contains(QStringLiteral("A = (0, 0) B = (4, 1) C = (1, 3.25)"))) << words.toStdString();
        EXPECT_TRUE(words.contains(QStringLiteral("x from -2 to 12 y from -1.5 to 6"))) << words.toStdString();
        EXPECT_TRUE(words.contains(QStringLiteral("F(x, y) = (x*x - 2*sqrt(y) + 2, sqrt(x) + x*y - 1)"))) << words.toStdString();
        EXPECT_FALSE(words.contains(QStringLiteral("True image"))) << "no switch is on";
    }
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// A formula typed without spaces, longer than the picture is wide, wraps where it must, whole.
TEST_F(Print, ALongFormulaWithoutSpacesIsPrintedWhole)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";

    QString formula = QStringLiteral("x");
    for (int i = 1; formula.size() < 144; ++i)
        formula += QStringLiteral("+%1*y").arg(i % 10);
    formula += QStringLiteral("+98765");
    ASSERT_GE(formula.size(), 150);
    Control_Panel->showMapWindow();
    ASSERT_NE(Control_Panel->mapWindow, nullptr);
    Control_Panel->mapWindow->EditF1->setText(formula);
    QTest::mouseClick(Control_Panel->Start_Button, Qt::LeftButton);
    ASSERT_TRUE(widgettest::errorBoxes().empty());
    ASSERT_EQ(Draw2D->map.text(0), formula.toStdU16String());

    for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
        SCOPED_TRACE(QPageSize::name(paper).toStdString());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("picture.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printToPdf(printer, pdf, paper);
        ASSERT_TRUE(Draw2D->printPicture(printer));
        QString letters = textOf(pdftotext, pdf);
        letters.remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_TRUE(letters.contains(QStringLiteral("F(x,y)=(") + formula + QStringLiteral(",sqrt(x)+x*y-1)")))
            << letters.toStdString();
    }
}

// The same lines as the page's print view: after a failed Draw, the values it read and a word
// that the picture stopped at the error.
TEST_F(Print, AFailedDrawIsPrintedAsItLeftThePicture)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";

    support::type(Control_Panel->EditA2, QStringLiteral("-1"));
    QTest::mouseClick(Control_Panel->Start_Button, Qt::LeftButton);
    ASSERT_EQ(widgettest::errorBoxes().size(), 1u) << "the square root of A's y stops the Draw";

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("picture.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printToPdf(printer, pdf);
    ASSERT_TRUE(Draw2D->printPicture(printer));
    const QString words = textOf(pdftotext, pdf).simplified();
    EXPECT_TRUE(words.contains(QStringLiteral("A = (0, -1) B = (4, 1) C = (1, 4)"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("The Draw stopped at an error: the picture shows what was drawn before it.")))
        << words.toStdString();
}

} // namespace
