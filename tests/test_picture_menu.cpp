// The drawing window's menu and keys on the real windows: the context menu, drawing with F5 and
// Ctrl+Return, switching the true image with Ctrl+T and the grid with Ctrl+G (and drawing again), copying the picture to
// the clipboard and saving it through Qt's file dialog, which the tests answer as a user would.
#include "support/WidgetTest.h"
#include "support/ChildProcess.h"
#include "support/SaveTargets.h"

#include "desktop/ControlPanel.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/platform/Application.h"
#include "raster/Bitmap.h"
#include "desktop/platform/ImageView.h"
#include "engine/Draw.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <exception>
#include <string>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

using platform::Application;
using raster::Color;
using raster::rgb;

namespace {

const Color kWhite = rgb(255, 255, 255);
const Color kPurple = rgb(160, 0, 160);
const Color kOrange = rgb(255, 128, 0);

// In a fresh folder of its own as the current one, where the save dialog starts.
class PictureMenu : public widgettest::ProgramTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        ASSERT_TRUE(dir.isValid());
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void TearDown() override
    {
        QDir::setCurrent(oldCurrent);
        ProgramTest::TearDown();
    }

    static QImage picture() { return platform::imageOf(Draw2D->Image1->bitmap()); }
    static Color pixel(int x, int y) { return Draw2D->Image1->bitmap().pixel(x, y); }
    static int count(Color c)
    {
        int n = 0;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 500; ++x)
                n += pixel(x, y) == c;
        return n;
    }
    // The purple vertex at FB: the default picture is there.
    static bool drawn() { return pixel(474, 67) == kPurple; }
    static void whiten() { Draw2D->Background(255, 255, 255); }

    static bool activate(QWidget *w)
    {
        w->activateWindow();
        return QTest::qWaitFor([w] { return w->isActiveWindow(); }, 5000);
    }

    // The visible file dialog, or nullptr.
    static QFileDialog *saveDialog()
    {
        for (QFileDialog *d : Draw2D->findChildren<QFileDialog *>())
            if (d->isVisible())
                return d;
        return nullptr;
    }
    static QMessageBox *messageBox()
    {
        for (QMessageBox *b : Draw2D->findChildren<QMessageBox *>())
            if (b->isVisible())
                return b;
        return nullptr;
    }
    // Opens the dialog with Ctrl+S, types the name over the preset one and presses Return.
    static void saveAs(const QString &name)
    {
        ASSERT_TRUE(activate(Draw2D));
        QTest::keyClick(Draw2D, Qt::Key_S, Qt::ControlModifier);
        QFileDialog *dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = saveDialog()) != nullptr; }, 5000));
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 5000));
        if (!name.isNull()) {
            edit->selectAll();
            QTest::keyClicks(edit, name);
        }
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([] { return saveDialog() == nullptr; }, 5000));
    }

    QTemporaryDir dir;
    QString oldCurrent;
};

TEST_F(PictureMenu, RightClickOpensTheMenu)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(100, 120), Draw2D->Image1->mapToGlobal(QPoint(100, 120)));
    QApplication::sendEvent(Draw2D->Image1, &event);
    QMenu *menu = Draw2D->menu;
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));

    const QList<QAction *> actions = menu->actions();
    const struct {
        const char16_t *text;
        QKeySequence keys;
        bool checkable;
    } expected[] = {{u"Draw", QKeySequence(Qt::Key_F5), false},
                    {u"True image of the sides", QKeySequence(Qt::CTRL | Qt::Key_T), true},
                    {u"Grid and its image", QKeySequence(Qt::CTRL | Qt::Key_G), true},
                    {u"Picture size", QKeySequence(), false},
                    {u"", QKeySequence(), false},
                    {u"Default triangle and window", QKeySequence(), false},
                    {u"Map\u2026", QKeySequence(Qt::CTRL | Qt::Key_M), false},
                    {u"", QKeySequence(), false},
                    {u"Copy picture", QKeySequence(Qt::CTRL | Qt::Key_C), false},
                    {u"Save picture as\u2026", QKeySequence(Qt::CTRL | Qt::Key_S), false},
                    {u"Print\u2026", QKeySequence(Qt::CTRL | Qt::Key_P), false}};
    ASSERT_EQ(actions.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actions[i]->isSeparator(), expected[std::size_t(i)].text[0] == 0);
        EXPECT_EQ(actions[i]->text(), QString::fromUtf16(expected[std::size_t(i)].text));
        EXPECT_EQ(actions[i]->shortcut(), expected[std::size_t(i)].keys);
        EXPECT_EQ(actions[i]->isCheckable(), expected[std::size_t(i)].checkable);
    }
    // The sizes: one checked at a time, 1x at start.
    QMenu *sizes = actions[3]->menu();
    ASSERT_NE(sizes, nullptr);
    const QList<QAction *> factors = sizes->actions();
    ASSERT_EQ(factors.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(factors[i]->text(), QStringLiteral("%1\u00d7").arg(i + 1));
        EXPECT_EQ(factors[i]->shortcut(), QKeySequence(Qt::CTRL | (Qt::Key_1 + i)));
        EXPECT_TRUE(factors[i]->isCheckable());
        EXPECT_EQ(factors[i]->isChecked(), i == 0);
    }
    EXPECT_FALSE(actions[1]->isChecked());
    EXPECT_FALSE(actions[2]->isChecked());

    // Draw from the menu, as a click on Draw.
    actions[0]->trigger();
    menu->hide();
    EXPECT_TRUE(drawn());
    // The menu shows the switch as it is, even when it was set without the menu.
    Draw2D->TrueImage = true;
    Draw2D->Grid = true;
    QApplication::sendEvent(Draw2D->Image1, &event);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
    EXPECT_TRUE(actions[1]->isChecked());
    EXPECT_TRUE(actions[2]->isChecked());
    menu->hide();
}

TEST_F(PictureMenu, F5DrawsInBothWindowsAndCtrlReturnInThePanel)
{
    ASSERT_TRUE(activate(Draw2D));
    QTest::keyClick(Draw2D, Qt::Key_F5);
    EXPECT_TRUE(drawn());

    // In the panel, with the keyboard in an edit box: F5 and Ctrl+Return draw, Return does not.
    QLineEdit *box = Control_Panel->EditB1;
    ASSERT_TRUE(activate(Control_Panel));
    box->setFocus();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool draws;
    } cases[] = {{Qt::Key_F5, Qt::NoModifier, true},
                 {Qt::Key_Return, Qt::ControlModifier, true},
                 {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, true},
                 {Qt::Key_Return, Qt::NoModifier, false},
                 {Qt::Key_Enter, Qt::KeypadModifier, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.modifiers.toInt());
        whiten();
        QTest::keyClick(box, c.key, c.modifiers);
        EXPECT_EQ(drawn(), c.draws);
        EXPECT_EQ(box->text(), QStringLiteral("4"));
    }
    // With the panel closed (hidden) the drawing window's F5 still draws.
    Control_Panel->close();
    ASSERT_FALSE(Control_Panel->isVisible());
    whiten();
    ASSERT_TRUE(activate(Draw2D));
    QTest::keyClick(Draw2D, Qt::Key_F5);
    EXPECT_TRUE(drawn());
    EXPECT_FALSE(Control_Panel->Start_Button->isDefault());
    EXPECT_FALSE(Control_Panel->Button1->isDefault());
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

TEST_F(PictureMenu, CtrlTSwitchesTheTrueImageAndDrawsAgainOnceDrawn)
{
    ASSERT_TRUE(activate(Draw2D));
    // Before any picture the switch only turns: the window stays white.
    QTest::keyClick(Draw2D, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(Draw2D->TrueImage);
    EXPECT_TRUE(Draw2D->trueImageAction->isChecked());
    EXPECT_EQ(count(kWhite), 500 * 500);
    QTest::keyClick(Draw2D, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(Draw2D->TrueImage);

    QTest::keyClick(Draw2D, Qt::Key_F5);
    ASSERT_TRUE(drawn());
    EXPECT_EQ(count(kOrange), 0);
    const QImage plain = picture().copy();
    QTest::keyClick(Draw2D, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(Draw2D->TrueImage);
    EXPECT_GT(count(kOrange), 1000);
    QTest::keyClick(Draw2D, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(Draw2D->TrueImage);
    EXPECT_EQ(picture(), plain);
    EXPECT_TRUE(widgettest::errorBoxes().empty());

    // A failing Draw fails again, with its error box, each time the switch turns.
    Control_Panel->EditA1->setText(QStringLiteral("-1"));
    QTest::keyClick(Draw2D, Qt::Key_F5);
    ASSERT_EQ(widgettest::errorBoxes().size(), 1u);
    whiten();
    QTest::keyClick(Draw2D, Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(widgettest::errorBoxes().size(), 2u);
    EXPECT_EQ(widgettest::errorBoxes()[1].text, QStringLiteral("Invalid floating point operation."));
    EXPECT_EQ(count(kOrange), 0);
    EXPECT_GT(count(kWhite), 0);
    EXPECT_LT(count(kWhite), 500 * 500);
}

// Ctrl+T in the panel, wherever its keyboard is, is the drawing window's switch: the same
// field, the same check mark, the same picture drawn again; the box keeps its text.
TEST_F(PictureMenu, CtrlTInThePanelSwitchesTheTrueImageAsInTheDrawingWindow)
{
    ASSERT_TRUE(activate(Control_Panel));
    QLineEdit *box = Control_Panel->EditC1;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(Draw2D->TrueImage);
    EXPECT_TRUE(Draw2D->trueImageAction->isChecked());
    EXPECT_EQ(count(kWhite), 500 * 500) << "nothing drawn before the first Draw";
    QTest::keyClick(box, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(Draw2D->TrueImage);

    Control_Panel->Start_Button->click();
    ASSERT_TRUE(drawn());
    const QImage plain = picture().copy();
    // The drawing window's own key gives the reference picture with the true image.
    ASSERT_TRUE(activate(Draw2D));
    QTest::keyClick(Draw2D, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(Draw2D->TrueImage);
    const QImage withCurves = picture().copy();
    ASSERT_NE(withCurves, plain);
    QTest::keyClick(Draw2D, Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(picture(), plain);

    ASSERT_TRUE(activate(Control_Panel));
    for (QWidget *w : std::initializer_list<QWidget *>{Control_Panel->EditA1, Control_Panel->EditY2, Control_Panel->Start_Button}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->setFocus();
        whiten();
        QTest::keyClick(w, Qt::Key_T, Qt::ControlModifier);
        EXPECT_TRUE(Draw2D->TrueImage);
        EXPECT_TRUE(Draw2D->trueImageAction->isChecked());
        EXPECT_EQ(picture(), withCurves);
        whiten();
        QTest::keyClick(w, Qt::Key_T, Qt::ControlModifier);
        EXPECT_FALSE(Draw2D->TrueImage);
        EXPECT_FALSE(Draw2D->trueImageAction->isChecked());
        EXPECT_EQ(picture(), plain);
    }
    EXPECT_EQ(box->text(), QStringLiteral("1"));
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// The engine's picture of the boxes' texts, drawn as the renderer and the page draw it: a plain
// engine drawing of 500 x 500 pixels, white, with the switches given.
QImage engineDrawing(bool grid, bool trueImage)
{
    engine::Drawing d;
    d.SetSize(500, 500);
    d.Background(255, 255, 255);
    d.Grid = grid;
    d.TrueImage = trueImage;
    std::array<std::u16string, 10> texts;
    engine::BoxTexts views;
    const auto boxes = Control_Panel->editBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        texts[i] = boxes[i]->text().toStdU16String();
        views[i] = texts[i];
    }
    try {
        engine::draw(d, views);
    } catch (const std::exception &) {
    }
    return platform::imageOf(d.bitmap()).copy();
}

// Ctrl+G switches the grid, its check mark and, once drawn, the picture, which is the engine's
// own (the renderer's and the page's) at the defaults, zoomed in and far out, with the true
// image too; off again, the picture without it. Ctrl+G in the panel is the same switch.
TEST_F(PictureMenu, CtrlGSwitchesTheGridAndDrawsTheEnginesPicture)
{
    ASSERT_TRUE(activate(Draw2D));
    QTest::keyClick(Draw2D, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(Draw2D->Grid);
    EXPECT_TRUE(Draw2D->gridAction->isChecked());
    EXPECT_EQ(count(kWhite), 500 * 500) << "nothing drawn before the first Draw";
    QTest::keyClick(Draw2D, Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(Draw2D->Grid);

    const struct {
        const char *name;
        const char *x1, *x2, *y1, *y2;
    } windows[] = {{"defaults", "-2", "17", "-1.5", "6"},
                   {"zoomed in", "1.9", "2.1", "-0.9", "-0.7"},
                   {"zoomed far out", "-1e6", "4e6", "-1e5", "1e6"}};
    for (const auto &w : windows) {
        SCOPED_TRACE(w.name);
        Control_Panel->EditX1->setText(w.x1);
        Control_Panel->EditX2->setText(w.x2);
        Control_Panel->EditY1->setText(w.y1);
        Control_Panel->EditY2->setText(w.y2);
        ASSERT_TRUE(activate(Draw2D));
        QTest::keyClick(Draw2D, Qt::Key_F5);
        const QImage plain = picture().copy();
        EXPECT_EQ(plain, engineDrawing(false, false));
        QTest::keyClick(Draw2D, Qt::Key_G, Qt::ControlModifier);
        ASSERT_TRUE(Draw2D->Grid);
        const QImage gridded = picture().copy();
        EXPECT_NE(gridded, plain);
        EXPECT_EQ(gridded, engineDrawing(true, false));
        QTest::keyClick(Draw2D, Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(picture(), engineDrawing(true, true));
        QTest::keyClick(Draw2D, Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(picture(), gridded);

        // From the panel, wherever its keyboard is.
        ASSERT_TRUE(activate(Control_Panel));
        Control_Panel->EditB2->setFocus();
        QTest::keyClick(Control_Panel->EditB2, Qt::Key_G, Qt::ControlModifier);
        EXPECT_FALSE(Draw2D->Grid);
        EXPECT_FALSE(Draw2D->gridAction->isChecked());
        EXPECT_EQ(picture(), plain);
        QTest::keyClick(Control_Panel->EditB2, Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(picture(), gridded);
        QTest::keyClick(Control_Panel->EditB2, Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(Control_Panel->EditB2->text(), QStringLiteral("1"));
    }
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// A name without an extension takes the one of the type chosen in the dialog, PNG unless
// another is chosen; a name with an extension keeps it, and one the program does not write is
// refused as before.
TEST_F(PictureMenu, ANameWithoutExtensionTakesTheTypeChosenInTheDialog)
{
    Control_Panel->Start_Button->click();
    const struct {
        int typeDowns; // presses of the down key in the type list: PNG, BMP, PPM, All files
        const char *name;
        const char *written; // nullptr: refused
        const char *magic;
    } cases[] = {
        {0, "lesson1", "lesson1.png", "\x89PNG"},
        {1, "lesson2", "lesson2.bmp", "BM"},
        {2, "lesson3", "lesson3.ppm", "P6"},
        {3, "lesson4", "lesson4.png", "\x89PNG"},
        {1, "lesson5.png", "lesson5.png", "\x89PNG"},
        {2, "lesson6.jpg", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(activate(Draw2D));
        QTest::keyClick(Draw2D, Qt::Key_S, Qt::ControlModifier);
        QFileDialog *dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = saveDialog()) != nullptr; }, 5000));
        EXPECT_EQ(dialog->nameFilters(), QStringList({QStringLiteral("PNG picture (*.png)"), QStringLiteral("BMP picture (*.bmp)"),
                                                      QStringLiteral("PPM picture (*.ppm)"), QStringLiteral("All files (*)")}));
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        for (int i = 0; i < c.typeDowns; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        ASSERT_EQ(types->currentIndex(), c.typeDowns);
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.name));
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([] { return saveDialog() == nullptr; }, 5000));
        if (!c.written) {
            QMessageBox *box = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&] { return (box = messageBox()) != nullptr; }, 5000));
            EXPECT_EQ(box->text(), QStringLiteral("The picture was not saved: the name \"%1\" does not end in .png, .bmp or .ppm.")
                                       .arg(QDir::toNativeSeparators(dir.filePath(QString::fromLatin1(c.name)))));
            box->accept();
            ASSERT_TRUE(QTest::qWaitFor([] { return messageBox() == nullptr; }, 5000));
            EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("lesson6*")}, QDir::Files), QStringList());
            continue;
        }
        QFile file(dir.filePath(QString::fromLatin1(c.written)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "not written";
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith(c.magic));
        EXPECT_EQ(QImage::fromData(bytes).convertToFormat(QImage::Format_RGB888), picture());
        EXPECT_EQ(messageBox(), nullptr);
    }
    // Nothing else was written: only the files the table names.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
}

TEST_F(PictureMenu, CtrlCCopiesThePictureExactly)
{
    Draw2D->TrueImage = true;
    Control_Panel->Start_Button->click();
    ASSERT_TRUE(activate(Draw2D));
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QTest::keyClick(Draw2D, Qt::Key_C, Qt::ControlModifier);
    const QMimeData *mime = clipboard->mimeData();
    ASSERT_NE(mime, nullptr);
    ASSERT_TRUE(mime->hasImage());
    ASSERT_TRUE(mime->formats().contains(QStringLiteral("image/png"))) << mime->formats().join(' ').toStdString();
    const QImage png = QImage::fromData(mime->data(QStringLiteral("image/png")), "PNG");
    ASSERT_EQ(png.size(), QSize(500, 500));
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB888), picture());
    EXPECT_EQ(clipboard->image().convertToFormat(QImage::Format_RGB888), picture());
}

TEST_F(PictureMenu, CtrlSSavesThroughTheDialog)
{
    Control_Panel->Start_Button->click();
    ASSERT_TRUE(activate(Draw2D));
    QTest::keyClick(Draw2D, Qt::Key_S, Qt::ControlModifier);
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = saveDialog()) != nullptr; }, 5000));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save picture"));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 5000));
    EXPECT_EQ(edit->text(), QStringLiteral("picture.png"));
    // Return takes the name as it stands: picture.png in the current folder.
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([] { return saveDialog() == nullptr; }, 5000));
    EXPECT_EQ(QImage(dir.filePath("picture.png")).convertToFormat(QImage::Format_RGB888), picture());

    // Each type by its extension, typed over the preset name, in any letter case.
    for (const char *name : {"copy.BMP", "copy.ppm", "sub/copy.png"}) {
        SCOPED_TRACE(name);
        QDir(dir.path()).mkpath("sub");
        saveAs(dir.filePath(name));
        const QString path = dir.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QByteArray magic = QString::fromLatin1(name).endsWith("ppm") ? "P6"
                                 : QString::fromLatin1(name).endsWith("BMP") ? "BM"
                                                                             : "\x89PNG";
        EXPECT_TRUE(bytes.startsWith(magic));
        EXPECT_EQ(QImage::fromData(bytes).convertToFormat(QImage::Format_RGB888), picture());
    }
    EXPECT_EQ(messageBox(), nullptr);
}

// Within a run the dialog opens where the last picture went, on a name that overwrites nothing
// there; a save that failed moves it nowhere.
TEST_F(PictureMenu, TheDialogOpensWhereTheLastPictureWentOnAFreeName)
{
    Control_Panel->Start_Button->click();
    QTemporaryDir lesson;
    ASSERT_TRUE(lesson.isValid());
    for (const char *name : {"picture.png", "picture-2.png"}) {
        QFile taken(lesson.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    }
    // Opens the dialog and says where and on what name; Return takes it, Escape not.
    const auto open = [this](bool take) {
        EXPECT_TRUE(activate(Draw2D));
        QTest::keyClick(Draw2D, Qt::Key_S, Qt::ControlModifier);
        QFileDialog *dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (dialog = saveDialog()) != nullptr; }, 5000));
        if (!dialog)
            return std::string();
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        EXPECT_TRUE(edit && QTest::qWaitFor([&] { return edit->hasFocus(); }, 5000));
        const QString where = QDir(dialog->directory()).canonicalPath() + u'/' + (edit ? edit->text() : QString());
        // Never over a file: the dialog would ask first, in a loop of its own.
        const bool overwrites = QFileInfo::exists(where);
        EXPECT_FALSE(take && overwrites) << "the name proposed is taken: " << where.toStdString();
        QTest::keyClick(edit ? static_cast<QWidget *>(edit) : dialog, take && !overwrites ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([] { return saveDialog() == nullptr; }, 5000));
        return where.toStdString();
    };
    const std::string here = QDir(dir.path()).canonicalPath().toStdString();
    const std::string there = QDir(lesson.path()).canonicalPath().toStdString();

    EXPECT_EQ(open(true), here + "/picture.png");
    EXPECT_EQ(open(false), here + "/picture-2.png") << "picture.png is taken now";
    // A save elsewhere, typed in the dialog: that folder from now on, under the first free name.
    saveAs(lesson.filePath("first.bmp"));
    ASSERT_TRUE(QFile::exists(lesson.filePath("first.bmp")));
    EXPECT_EQ(open(true), there + "/picture-3.png");
    EXPECT_EQ(QImage(lesson.filePath("picture-3.png")).convertToFormat(QImage::Format_RGB888), picture());
    EXPECT_EQ(QFileInfo(lesson.filePath("picture-2.png")).size(), 0) << "nothing overwritten";
    // Nothing written: the folder stays.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    saveAs(other.filePath("picture.jpg"));
    QMessageBox *box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = messageBox()) != nullptr; }, 5000));
    box->accept();
    ASSERT_TRUE(QTest::qWaitFor([] { return messageBox() == nullptr; }, 5000));
    EXPECT_EQ(open(false), there + "/picture-4.png");
    // A save by savePicture counts the same.
    ASSERT_TRUE(Draw2D->savePicture(other.filePath("by-call.ppm")));
    EXPECT_EQ(open(false), QDir(other.path()).canonicalPath().toStdString() + "/picture.png");
    EXPECT_EQ(messageBox(), nullptr);
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

TEST_F(PictureMenu, AnUnknownTypeOrAPlaceThatCannotBeWrittenIsSaidSo)
{
    Control_Panel->Start_Button->click();
    // Through the dialog: a name with another extension, and one with an empty one (a name
    // with none takes the type chosen in the dialog).
    for (const char *name : {"picture.jpg", "picture."}) {
        SCOPED_TRACE(name);
        saveAs(dir.filePath(name));
        QMessageBox *box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (box = messageBox()) != nullptr; }, 5000));
        EXPECT_TRUE(box->text().contains(QStringLiteral(".png, .bmp or .ppm"))) << box->text().toStdString();
        EXPECT_EQ(box->windowTitle(), Application::instance()->title());
        EXPECT_EQ(box->parentWidget(), Draw2D);
        box->accept();
        ASSERT_TRUE(QTest::qWaitFor([] { return messageBox() == nullptr; }, 5000));
        EXPECT_FALSE(QFile::exists(dir.filePath(name)));
    }
    // A folder that is a file: nothing can be written under it.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(Draw2D->savePicture(dir.filePath("file/picture.png")));
    QMessageBox *box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = messageBox()) != nullptr; }, 5000));
    EXPECT_TRUE(box->text().contains(QStringLiteral("could not be written"))) << box->text().toStdString();
    box->accept();
    ASSERT_TRUE(QTest::qWaitFor([] { return messageBox() == nullptr; }, 5000));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"file"});
    // The program goes on: Draw still works.
    whiten();
    Control_Panel->Start_Button->click();
    EXPECT_TRUE(drawn());
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// ---------------------------------------------------------------------------------------------
// Saving through savePicture: whole or not at all, only over regular files, names as given

class Saving : public PictureMenu {
protected:
    std::string folder() const { return QFile::encodeName(dir.path()).toStdString(); }
    QString at(const std::string &name) const { return QFile::decodeName(QByteArray::fromStdString(folder() + "/" + name)); }
    QStringList entries(const QString &sub = QString()) const
    {
        return QDir(sub.isEmpty() ? dir.path() : dir.filePath(sub)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
    // Saves, and returns the text of the box that says why it failed (empty when it saved and
    // showed none); the box is closed.
    static QString saveAndReadBox(const QString &path)
    {
        const bool saved = Draw2D->savePicture(path);
        QMessageBox *box = nullptr;
        if (saved)
            return messageBox() ? QStringLiteral("<a box after a save>") : QString();
        if (!QTest::qWaitFor([&] { return (box = messageBox()) != nullptr; }, 5000))
            return QStringLiteral("<no box>");
        const QString text = box->text();
        EXPECT_EQ(box->windowTitle(), Application::instance()->title());
        box->accept();
        EXPECT_TRUE(QTest::qWaitFor([] { return messageBox() == nullptr; }, 5000));
        return text;
    }
    static std::string contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
    }
    static bool isThePicture(const QString &path)
    {
        return QImage(path).convertToFormat(QImage::Format_RGB888) == picture();
    }
};

TEST_F(Saving, OnlyRegularFilesAreReplaced)
{
    Control_Panel->Start_Button->click();
    ASSERT_NO_FATAL_FAILURE(support::makeUnwritableTargets(folder()));
    const QStringList before = entries();
    for (const support::UnwritableTarget &c : support::kUnwritableTargets) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(saveAndReadBox(at(c.name)),
                  QStringLiteral("The picture could not be written to \"%1\": %2.").arg(at(c.name), QLatin1String(c.reason)));
        EXPECT_EQ(entries(), before);
    }
    struct stat st {};
    ASSERT_EQ(::lstat((folder() + "/fifo.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(entries("folder.png").isEmpty());
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

TEST_F(Saving, LinksOwnersAndNames)
{
    Control_Panel->Start_Button->click();
    // A link replaces the file it names; a dangling one makes it. Both stay links.
    ASSERT_TRUE(QDir(dir.path()).mkdir("pictures"));
    QFile old(dir.filePath("pictures/old.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    ASSERT_EQ(::symlink("pictures/old.png", (folder() + "/link.png").c_str()), 0);
    ASSERT_EQ(::symlink("pictures/new.png", (folder() + "/dangling.png").c_str()), 0);
    for (const char *name : {"link.png", "dangling.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(saveAndReadBox(at(name)), QString());
        EXPECT_TRUE(QFileInfo(at(name)).isSymLink());
    }
    EXPECT_TRUE(isThePicture(dir.filePath("pictures/old.png")));
    EXPECT_TRUE(isThePicture(dir.filePath("pictures/new.png")));
    EXPECT_EQ(entries("pictures"), (QStringList{"new.png", "old.png"}));

    // Names of up to 255 bytes, and characters beyond ASCII, exactly as given.
    for (const std::string &name : {std::string(251, 'l') + ".png", std::string(245, 'l') + ".png",
                                    std::string("\xc3\xa9t\xc3\xa9.png")}) {
        SCOPED_TRACE(name.size());
        EXPECT_EQ(saveAndReadBox(at(name)), QString());
        struct stat st {};
        EXPECT_EQ(::stat((folder() + "/" + name).c_str(), &st), 0);
        ::unlink((folder() + "/" + name).c_str());
    }
    // The box names the file on one line.
    EXPECT_EQ(saveAndReadBox(at("new\nline/p.png")),
              QStringLiteral("The picture could not be written to \"%1/new\\nline/p.png\": No such file or directory.")
                  .arg(dir.path()));

    if (::geteuid() == 0) {
        // Root replacing a user's file leaves it the user's, with its mode.
        QFile users(dir.filePath("users.png"));
        ASSERT_TRUE(users.open(QIODevice::WriteOnly));
        users.close();
        ASSERT_EQ(::chown((folder() + "/users.png").c_str(), 1234, 2345), 0);
        ASSERT_EQ(::chmod((folder() + "/users.png").c_str(), 0600), 0);
        EXPECT_EQ(saveAndReadBox(at("users.png")), QString());
        struct stat st {};
        ASSERT_EQ(::stat((folder() + "/users.png").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 2345u);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_TRUE(isThePicture(dir.filePath("users.png")));

        // Another user's link planted in a sticky world-writable folder is not followed.
        ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
        ASSERT_EQ(::chmod((folder() + "/shared").c_str(), 01777), 0);
        ASSERT_EQ(::symlink((folder() + "/users.png").c_str(), (folder() + "/shared/pic.png").c_str()), 0);
        ASSERT_EQ(::lchown((folder() + "/shared/pic.png").c_str(), 4321, 4321), 0);
        ASSERT_EQ(::truncate((folder() + "/users.png").c_str(), 0), 0);
        EXPECT_EQ(saveAndReadBox(at("shared/pic.png")),
                  QStringLiteral("The picture could not be written to \"%1\": Permission denied (a link in a shared "
                                 "folder, owned by another user).")
                      .arg(at("shared/pic.png")));
        EXPECT_EQ(contents(dir.filePath("users.png")), "");
    }
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// A 64 KB file system filled up, mounted in a mount namespace of the test's own (unshare -m, as
// root): the test program runs again there, for the case below.
TEST_F(Saving, AFullDiskLeavesTheOldFileAndSaysWhy)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("disk"));
    const support::FullDiskRun run = support::runOnFullDisk(
        folder() + "/disk",
        {NT_PICTURE_MENU_TEST, "--gtest_also_run_disabled_tests", "--gtest_filter=Saving.DISABLED_OnTheFullDisk"},
        {"NT_FULL_DISK=" + folder() + "/disk"});
    if (!run.skipped.empty())
        GTEST_SKIP() << run.skipped;
    const support::ChildOutcome &c = run.outcome;
    ASSERT_TRUE(c.exited) << c.failure;
    EXPECT_EQ(c.exitCode, 0) << c.out << c.err;
    EXPECT_NE(c.out.find("[  PASSED  ] 1 test"), std::string::npos) << c.out;
}

// Run only by the case above, on the full disk it mounted.
TEST_F(Saving, DISABLED_OnTheFullDisk)
{
    const QByteArray disk = qgetenv("NT_FULL_DISK");
    ASSERT_FALSE(disk.isEmpty());
    Control_Panel->Start_Button->click();
    const QString old = QFile::decodeName(disk + "/old.png");
    EXPECT_EQ(saveAndReadBox(old), QStringLiteral("The picture could not be written to \"%1\": No space left on device.").arg(old));
    EXPECT_EQ(contents(old), "the old picture");
    const QString fresh = QFile::decodeName(disk + "/new.png");
    EXPECT_EQ(saveAndReadBox(fresh),
              QStringLiteral("The picture could not be written to \"%1\": No space left on device.").arg(fresh));
    EXPECT_EQ(QDir(QFile::decodeName(disk)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"filler", "old.png"}));
    // With room again the same save goes through.
    ASSERT_TRUE(QFile::remove(QFile::decodeName(disk + "/filler")));
    EXPECT_EQ(saveAndReadBox(old), QString());
    EXPECT_TRUE(isThePicture(old));
}

} // namespace
