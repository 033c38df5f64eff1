// The program's two windows after start-up: places, sizes, captions, default texts, fonts and
// tab order of the control panel, the white drawing window, and how the program ends.
#include "support/WidgetTest.h"

#include "desktop/ControlPanel.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/platform/Application.h"
#include "desktop/platform/Fonts.h"
#include "raster/Bitmap.h"
#include "desktop/platform/ImageView.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>

using platform::Application;

namespace {

// Every test reaches the application through this one instance, whose form list, main form and
// terminated flag the checks below read.
Application *app()
{
    return Application::instance();
}

// Compared against `Bitmap::pixel` values: a pixel counts as white only if it equals this exact
// value.
constexpr raster::Color white = raster::rgb(255, 255, 255);

// The start-up of the program's entry: the panel is created, and its creation sets up Draw2D.
class WindowsTest : public widgettest::ProgramTest {
protected:
    // Runs the event loop, calls `first` once the loop is running, and returns the loop's exit
    // code; the ending test expects that code to be 0.
    static int runWith(const std::function<void()> &first) { return widgettest::runEventLoopWith(first); }
};

// ---- the drawing window ----------------------------------------------------------------------

TEST_F(WindowsTest, StartUpCreatesBothWindowsAndTheDrawingWindowIsMain)
{
    // Two forms, the panel and the drawing window, because creating the panel also creates the
    // drawing window.
    EXPECT_EQ(app()->forms().size(), 2u);
    EXPECT_EQ(app()->mainForm(), Draw2D);
    EXPECT_NE(app()->mainForm(), Control_Panel);
    EXPECT_TRUE(Draw2D->isVisible());
    EXPECT_TRUE(Control_Panel->isVisible());
    EXPECT_FALSE(app()->terminated());
    // No error box was recorded during start-up.
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

TEST_F(WindowsTest, DrawingWindowIsPlacedCaptionedAndSized)
{
    EXPECT_EQ(Draw2D->windowTitle(), QStringLiteral("Nonlinear Transform (wrong)"));
    EXPECT_EQ(Draw2D->pos(), QPoint(220, 40));
    // The size is of the client area, so it equals the 500 by 500 image placed at the origin
    // below.
    EXPECT_EQ(Draw2D->size(), QSize(500, 500)) << "the client area";
    ASSERT_NE(Draw2D->Image1, nullptr);
    EXPECT_EQ(Draw2D->Image1->geometry(), QRect(0, 0, 500, 500));
    EXPECT_TRUE(Draw2D->Image1->isVisible());
}

// What a window looked like when it was first shown, for each top-level widget shown while it
// watches.
class FirstShows : public QObject {
public:
    // The state of one top-level window at the moment of its first Show event.
    struct Shown {
        QString title;
        QPoint frame;
        QSize size;
        bool main;
        bool white; // for the drawing window: its bitmap all white
    };
    // Keyed by widget; `eventFilter` skips a widget already present, so a later hide and show
    // never overwrites its first entry.
    std::map<const QWidget *, Shown> shown;

protected:
    // Always returns false, so every event still reaches its widget and the filter only watches.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        // Only top-level windows are recorded, and each one only once.
        if (!w->isWindow() || shown.count(w))
            return false;
        bool allWhite = false;
        // Only the drawing window's bitmap is checked; for the panel `white` stays false and is
        // never read.
        if (auto *draw = qobject_cast<TDraw2D *>(w)) {
            const raster::Bitmap &b = draw->Image1->bitmap();
            // The size is tested first, so a bitmap of another size counts as not white; the loops
            // stop at the first pixel that is not white.
            allWhite = b.width() == 500 && b.height() == 500;
            for (int y = 0; allWhite && y < b.height(); ++y)
                for (int x = 0; allWhite && x < b.width(); ++x)
                    allWhite = b.pixel(x, y) == white;
        }
        // A widget may have no native window yet; then its own `pos()` is used as the frame
        // position.
        const QWindow *window = w->windowHandle();
        // `main` records whether the application already named this window its main form when it
        // was shown.
        shown[w] = {w->windowTitle(), window ? window->framePosition() : w->pos(), w->size(),
                    app()->mainForm() == w, allWhite};
        return false;
    }
};

TEST_F(WindowsTest, EachWindowIsFirstShownAsItStaysFramePlacedSizedAndCaptioned)
{
    // A start-up again, watched from its beginning: a window mapped before it is placed would
    // be framed where it first stood by a window manager that frames it late.
    app()->destroyForms();
    // Installed on the application object, so it sees Show events of every widget, including both
    // new windows.
    FirstShows first;
    qApp->installEventFilter(&first);
    // Creating the panel also creates and shows the drawing window, so both first shows happen
    // inside this call; the filter is removed right after it.
    Control_Panel = app()->createForm<TControl_Panel>();
    qApp->removeEventFilter(&first);
    ASSERT_NE(Draw2D, nullptr);
    ASSERT_EQ(first.shown.count(Draw2D), 1u) << "the drawing window was shown";
    ASSERT_EQ(first.shown.count(Control_Panel), 1u) << "the panel was shown";
    // The counts were asserted first, so `operator[]` reads existing entries and inserts no empty
    // ones.
    const FirstShows::Shown &draw = first.shown[Draw2D];
    EXPECT_EQ(draw.title, QStringLiteral("Nonlinear Transform (wrong)"));
    EXPECT_EQ(draw.frame, QPoint(220, 40));
    EXPECT_EQ(draw.size, QSize(500, 500));
    EXPECT_TRUE(draw.main) << "already the main form";
    EXPECT_TRUE(draw.white);
    const FirstShows::Shown &panel = first.shown[Control_Panel];
    EXPECT_EQ(panel.title, QStringLiteral("Control panel"));
    EXPECT_EQ(panel.frame, QPoint(45, 43));
    EXPECT_EQ(panel.size, QSize(162, 281));
    // And there they stay.
    EXPECT_EQ(Draw2D->windowHandle()->framePosition(), QPoint(220, 40));
    // The frame positions still match the first-show values, so nothing moved the windows after
    // they were mapped.
    EXPECT_EQ(Control_Panel->windowHandle()->framePosition(), QPoint(45, 43));
}

TEST_F(WindowsTest, DrawingWindowBitmapIsFiveHundredSquareAndAllWhite)
{
    raster::Bitmap &bitmap = Draw2D->Image1->bitmap();
    ASSERT_EQ(bitmap.width(), 500);
    ASSERT_EQ(bitmap.height(), 500);
    int nonWhite = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            nonWhite += bitmap.pixel(x, y) != white;
    EXPECT_EQ(nonWhite, 0);

    // And that is what the window shows.
    const QImage shown = Draw2D->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The grab is converted to RGB32 so each pixel carries alpha 255, like `qRgb`, and compares
    // exactly.
    ASSERT_EQ(shown.size(), QSize(500, 500));
    int shownNonWhite = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            shownNonWhite += shown.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(shownNonWhite, 0);
}

// ---- the control panel -----------------------------------------------------------------------

TEST_F(WindowsTest, PanelIsPlacedCaptionedAndSized)
{
    EXPECT_EQ(Control_Panel->windowTitle(), QStringLiteral("Control panel"));
    EXPECT_EQ(Control_Panel->pos(), QPoint(45, 43));
    // The same place and size the first-show test expects.
    EXPECT_EQ(Control_Panel->size(), QSize(162, 281));
}

// Which Qt widget class each control must be: push button, label or line edit.
enum class Kind { Button, Label, Edit };

// One expected control of the panel: its object name, class, geometry, text and font as family and
// height.
struct ControlCase {
    const char *name;
    Kind kind;
    QRect geometry;
    const char16_t *text; // nullptr: the implementer's own
    const char *family;
    // Passed with the family to `platform::fontFromHeight`; the test compares against that
    // helper's font, not against fixed pixel values.
    int fontHeight;
};

// Every control of the panel, as the form description gives it.
const ControlCase panelControls[] = {
    {"Start_Button", Kind::Button, {7, 13, 59, 27}, u"Draw", "MS Sans Serif", -10},
    {"Button1", Kind::Button, {91, 13, 59, 27}, u"Exit", "MS Sans Serif", -10},
    {"StaticText4", Kind::Label, {52, 52, 54, 20}, u"Triangle", "MS Sans Serif", -15},
    {"StaticText1", Kind::Label, {20, 78, 20, 20}, u"A=", "MS Sans Serif", -15},
    {"EditA1", Kind::Edit, {46, 78, 39, 21}, u"0", "MS Sans Serif", -10},
    {"EditA2", Kind::Edit, {98, 78, 39, 21}, u"0", "MS Sans Serif", -10},
    {"StaticText6", Kind::Label, {20, 104, 20, 20}, u"B=", "MS Sans Serif", -15},
    {"EditB1", Kind::Edit, {46, 104, 39, 21}, u"4", "MS Sans Serif", -10},
    {"EditB2", Kind::Edit, {98, 104, 39, 21}, u"1", "MS Sans Serif", -10},
    {"StaticText3", Kind::Label, {20, 130, 20, 20}, u"C=", "MS Sans Serif", -15},
    {"EditC1", Kind::Edit, {46, 130, 39, 21}, u"1", "MS Sans Serif", -10},
    {"EditC2", Kind::Edit, {98, 130, 39, 21}, u"4", "MS Sans Serif", -10},
    {"StaticText5", Kind::Label, {52, 163, 39, 20}, u"Scale", "MS Sans Serif", -15},
    {"StaticText2", Kind::Label, {26, 189, 10, 20}, u"x", "MS Sans Serif", -15},
    {"EditX1", Kind::Edit, {46, 189, 39, 21}, u"-2", "MS Sans Serif", -10},
    {"EditX2", Kind::Edit, {98, 189, 39, 21}, u"17", "MS Sans Serif", -10},
    {"StaticText7", Kind::Label, {26, 215, 11, 20}, u"y", "MS Sans Serif", -15},
    {"EditY1", Kind::Edit, {46, 215, 39, 21}, u"-1.5", "MS Sans Serif", -10},
    {"EditY2", Kind::Edit, {98, 215, 39, 21}, u"6", "MS Sans Serif", -10},
    {"StaticText9", Kind::Label, {27, 249, 11, 15}, nullptr, "Symbol", -9},
    {"StaticText10", Kind::Label, {40, 249, 74, 15}, nullptr, "Small Fonts", -9},
};

// Returns an empty string for any widget that is not a button, label or line edit.
QString textOf(QWidget *w)
{
    if (auto *b = qobject_cast<QPushButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return {};
}

// The switch covers every `Kind`; the final return is reached only for a value outside the
// enumeration.
bool isKind(QWidget *w, Kind kind)
{
    switch (kind) {
    case Kind::Button: return qobject_cast<QPushButton *>(w) != nullptr;
    case Kind::Label: return qobject_cast<QLabel *>(w) != nullptr;
    case Kind::Edit: return qobject_cast<QLineEdit *>(w) != nullptr;
    }
    return false;
}

TEST_F(WindowsTest, PanelControlsHaveTheirPlacesTextsAndFonts)
{
    // `findChildren` searches recursively, so any extra widget anywhere below the panel, not only
    // among its direct children, breaks this count.
    EXPECT_EQ(Control_Panel->findChildren<QWidget *>().size(), qsizetype(std::size(panelControls)));
    for (const auto &c : panelControls) {
        SCOPED_TRACE(c.name);
        auto *w = Control_Panel->findChild<QWidget *>(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        // The control must be a direct child of the panel, not nested in another widget.
        EXPECT_EQ(w->parentWidget(), Control_Panel);
        EXPECT_TRUE(isKind(w, c.kind));
        EXPECT_EQ(w->geometry(), c.geometry);
        EXPECT_TRUE(w->isVisible());
        // A null text means only that the control shows some text that is not blank.
        if (c.text)
            EXPECT_EQ(textOf(w), QString::fromUtf16(c.text));
        else
            EXPECT_FALSE(textOf(w).trimmed().isEmpty());
        // The expected font comes from the same helper the program uses, so family, pixel size and
        // point size must match it exactly.
        const QFont expected = platform::fontFromHeight(QString::fromLatin1(c.family), c.fontHeight);
        EXPECT_EQ(w->font().family(), expected.family());
        EXPECT_EQ(w->font().pixelSize(), expected.pixelSize());
        EXPECT_EQ(w->font().pointSizeF(), expected.pointSizeF());
    }
}

TEST_F(WindowsTest, PanelFieldsAreItsControls)
{
    // Each named member field must point at the child widget carrying that object name.
    TControl_Panel &p = *Control_Panel;
    const std::pair<const char *, QWidget *> fields[] = {
        {"Start_Button", p.Start_Button}, {"Button1", p.Button1}, {"StaticText4", p.StaticText4},
        {"StaticText1", p.StaticText1},   {"EditA1", p.EditA1},   {"EditA2", p.EditA2},
        {"StaticText6", p.StaticText6},   {"EditB1", p.EditB1},   {"EditB2", p.EditB2},
        {"StaticText3", p.StaticText3},   {"EditC1", p.EditC1},   {"EditC2", p.EditC2},
        {"StaticText5", p.StaticText5},   {"StaticText2", p.StaticText2}, {"EditX1", p.EditX1},
        {"EditX2", p.EditX2},             {"StaticText7", p.StaticText7}, {"EditY1", p.EditY1},
        {"EditY2", p.EditY2},             {"StaticText9", p.StaticText9}, {"StaticText10", p.StaticText10},
    };
    // A null field stops the test at once, since its object name cannot be read.
    for (const auto &[name, field] : fields) {
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->objectName(), QString::fromLatin1(name));
    }
}

// The exact order of focus: EditC2 comes before Button1 and EditC1 after it, and the list is
// matched as it stands.
const QStringList tabOrder = {
    "Start_Button", "EditA1", "EditA2", "EditB1", "EditB2", "EditC2",
    "Button1",      "EditC1", "EditX1", "EditX2", "EditY1", "EditY2",
};

TEST_F(WindowsTest, OnlyButtonsAndEditBoxesTakeFocusInTheGivenTabOrder)
{
    QStringList chain;
    // Walks the focus chain from the widget after the panel until it returns to the panel, keeping
    // only widgets that accept focus by Tab.
    for (QWidget *w = Control_Panel->nextInFocusChain(); w != Control_Panel; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w->objectName();
    }
    EXPECT_EQ(chain, tabOrder);
    // Labels take no focus at all, which keeps them out of the chain above.
    for (auto *label : Control_Panel->findChildren<QLabel *>())
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus) << label->objectName().toStdString();
}

TEST_F(WindowsTest, TabKeyWalksTheTabOrderAndWrapsAround)
{
    // Key events move focus only in an active window, so the test waits until the panel is active.
    Control_Panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Control_Panel));
    Control_Panel->Start_Button->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), Control_Panel->Start_Button);
    QStringList walked{QApplication::focusWidget()->objectName()};
    // Twelve Tab presses from Start_Button visit the other eleven entries and come back to
    // Start_Button, so `walked` holds thirteen names.
    for (qsizetype i = 0; i < tabOrder.size(); ++i) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, tabOrder + QStringList{"Start_Button"});
}

TEST_F(WindowsTest, NeitherButtonIsDefaultSoEnterAndEscapeClickNothing)
{
    // Both flags are checked, since either one could let Enter press a button.
    for (auto *b : {Control_Panel->Start_Button, Control_Panel->Button1}) {
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
    }
    // The spies count every `clicked` signal of the two buttons while the keys are sent.
    QSignalSpy draw(Control_Panel->Start_Button, &QPushButton::clicked);
    QSignalSpy exit(Control_Panel->Button1, &QPushButton::clicked);
    Control_Panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Control_Panel));
    // The keys go to two edit boxes and to the panel itself, covering focus inside and outside the
    // edits.
    for (QWidget *w : std::initializer_list<QWidget *>{Control_Panel->EditA1, Control_Panel->EditY2, Control_Panel}) {
        w->setFocus(Qt::OtherFocusReason);
        for (auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(w, key);
    }
    EXPECT_EQ(draw.count(), 0);
    EXPECT_EQ(exit.count(), 0);
    // Escape neither ended the program nor closed the panel.
    EXPECT_FALSE(app()->terminated());
    EXPECT_TRUE(Control_Panel->isVisible());
}

TEST_F(WindowsTest, TypingIntoAnEditBoxReplacesItsText)
{
    QLineEdit *edit = Control_Panel->EditX2;
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    // Letters, a space and punctuation are all accepted, so the box has no validator or input
    // mask.
    QTest::keyClicks(edit, "1e3 abc,;!");
    EXPECT_EQ(edit->text(), QStringLiteral("1e3 abc,;!")) << "no input restriction";
    // Backspace with the cursor at the end removes only the last character typed.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("1e3 abc,;"));
}

TEST_F(WindowsTest, EditBoxTakesATextBeyondThirtyTwoThousandCharactersWhole)
{
    // Typing 40000 keys one by one would take minutes (each key lays the whole text out anew):
    // most of it comes in by pasting, the last keys are typed.
    QLineEdit *edit = Control_Panel->EditA1;
    edit->setFocus(Qt::OtherFocusReason);
    edit->clear();
    // 39997 pasted characters plus the 4 typed below give 40001, well above 32767.
    const QString pasted(39997, u'7');
    QApplication::clipboard()->setText(pasted);
    // A clipboard that did not take the text stops the test here, instead of later showing up as a
    // short text.
    ASSERT_EQ(QApplication::clipboard()->text(), pasted);
    // Ctrl+V pastes the whole clipboard at the cursor.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(edit->text().size(), pasted.size());
    QTest::keyClicks(edit, "-1.5");
    // 39997 + 4 = 40001: nothing was cut off at any length limit.
    EXPECT_EQ(edit->text().size(), 40001);
    EXPECT_EQ(edit->text(), pasted + QStringLiteral("-1.5"));
}

// ---- frames, sizes and ownership --------------------------------------------------------------

TEST_F(WindowsTest, NeitherWindowCanBeResizedOrMaximised)
{
    using Border = platform::Form::BorderStyle;
    // Each window's name for the trace, its form, its fixed client size and its border style.
    const std::tuple<const char *, platform::Form *, QSize, Border> windows[] = {
        {"drawing window", Draw2D, QSize(500, 500), Border::Single},
        {"control panel", Control_Panel, QSize(162, 281), Border::ToolWindow},
    };
    for (const auto &[what, form, size, border] : windows) {
        SCOPED_TRACE(what);
        EXPECT_EQ(form->borderStyle(), border);
        EXPECT_EQ(form->size(), size);
        // Minimum and maximum both equal the size, which fixes it.
        EXPECT_EQ(form->minimumSize(), size);
        EXPECT_EQ(form->maximumSize(), size);
        EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
        // Asking for twice the size is held back by those limits, so the size stays unchanged.
        form->resize(size * 2);
        EXPECT_EQ(form->size(), size);
    }
}

TEST_F(WindowsTest, ThePanelIsAToolWindowOfTheProgramAndStillJustAForm)
{
    // A tool window: the window manager keeps it above the picture, without a taskbar entry.
    EXPECT_EQ(Control_Panel->windowType(), Qt::Tool);
    // The drawing window is an ordinary top-level window, the panel a tool window.
    EXPECT_EQ(Draw2D->windowType(), Qt::Window);
    // Owned by the application, not by the drawing window: destroying one leaves the other.
    EXPECT_EQ(Control_Panel->parentWidget(), nullptr);
    // Neither form has a parent widget; both are top-level.
    EXPECT_EQ(Draw2D->parentWidget(), nullptr);
    EXPECT_EQ(app()->mainForm(), Draw2D);
}

TEST_F(WindowsTest, MinimisingThePanelLeavesTheDrawingWindowAndBringingItBackBringsBoth)
{
    // Minimising the panel alone leaves the drawing window as it was.
    Control_Panel->showMinimized();
    EXPECT_TRUE(Control_Panel->isMinimized());
    EXPECT_FALSE(Draw2D->isMinimized());
    Control_Panel->showNormal();

    // Minimising the drawing window takes the panel with it, and restoring the panel restores
    // both.
    Draw2D->showMinimized();
    EXPECT_TRUE(Control_Panel->isMinimized());
    Control_Panel->showNormal();
    EXPECT_FALSE(Draw2D->isMinimized());
    EXPECT_FALSE(Control_Panel->isMinimized());
}

// The program's own error box, opened by a failing Draw: found while open, looked at, closed.
TEST_F(WindowsTest, TheErrorBoxBelongsToTheDrawingWindowAndIsCentredOverIt)
{
    // The drawing window must be exposed so its geometry is final before the box is centred over
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Draw2D));
    // Replaces the reporter so a failing Draw opens a real message box for this test.
    app()->setErrorReporter(std::make_unique<platform::MessageBoxReporter>());
    // Filled inside the timer callback, because the box runs its own modal loop and is gone by the
    // time the click returns.
    struct {
        bool found = false;
        QWidget *parent = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        Qt::WindowFlags flags;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString caption, text;
        QPoint centre, drawCentre;
    } seen;
    // The timer keeps firing inside the box's modal loop, which is how the callback finds the box
    // while it is open.
    QTimer poll;
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, app(), [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A timeout of 0 checks exposure without waiting, so the callback never blocks.
        if (!box || !box->isVisible() || !QTest::qWaitForWindowExposed(box, 0)) {
            // At 10 ms per poll, 500 polls are about five seconds; exiting the running loop keeps
            // the test from hanging, and `seen.found` stays false.
            if (++polls > 500)
                QCoreApplication::exit(1); // never shown: end the box's loop, whatever it is
            return;
        }
        // Stopped first, so no later timeout reads the box while it is closing.
        poll.stop();
        seen.found = true;
        seen.parent = box->parentWidget();
        seen.modality = box->windowModality();
        seen.flags = box->windowFlags();
        seen.icon = box->icon();
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.centre = box->geometry().center();
        seen.drawCentre = Draw2D->geometry().center();
        // Pressing Ok closes the box, which ends its modal loop and lets the mouse click below
        // return.
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(10);
    // The -1 in EditA1 is what makes the following Draw click fail and open the box.
    Control_Panel->EditA1->setText(QStringLiteral("-1"));
    // Returns only after the box has been closed by the timer callback.
    QTest::mouseClick(Control_Panel->Start_Button, Qt::LeftButton);
    widgettest::installRecorder();

    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.parent, Draw2D);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
    EXPECT_FALSE(seen.flags & Qt::WindowMinimizeButtonHint) << "never minimised alone";
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.caption, app()->title());
    EXPECT_EQ(seen.text, QStringLiteral("Invalid floating point operation."));
    // Allows one pixel of rounding between the two integer centres.
    EXPECT_LE((seen.centre - seen.drawCentre).manhattanLength(), 1)
        << "box centre " << seen.centre.x() << "," << seen.centre.y() << ", drawing window's "
        << seen.drawCentre.x() << "," << seen.drawCentre.y();
    EXPECT_FALSE(app()->terminated());
}

// ---- how the program ends --------------------------------------------------------------------

TEST_F(WindowsTest, ClosingThePanelLeavesTheProgramRunningWithTheDrawingWindow)
{
    // `close` returns true when the panel accepts the close.
    EXPECT_TRUE(Control_Panel->close());
    EXPECT_FALSE(Control_Panel->isVisible());
    EXPECT_TRUE(Draw2D->isVisible());
    EXPECT_FALSE(app()->terminated());
    // Closing the panel only hides it: both forms still exist.
    EXPECT_EQ(app()->forms().size(), 2u);
}

TEST_F(WindowsTest, ExitHidesTheDrawingWindowAndTerminates)
{
    // Exit hides the drawing window and marks the program terminated without showing any error
    // box.
    QTest::mouseClick(Control_Panel->Button1, Qt::LeftButton);
    EXPECT_FALSE(Draw2D->isVisible());
    EXPECT_TRUE(app()->terminated());
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

// One way of ending the program, named for the trace, and the action that performs it.
struct EndingCase {
    const char *how;
    std::function<void()> end;
};

TEST_F(WindowsTest, EachWayOfEndingLeavesTheLoopWithCodeZeroAndDestroysBothWindows)
{
    // Three endings, run in order, each on a freshly created pair of windows.
    const EndingCase endings[] = {
        {"Exit", [] { QTest::mouseClick(Control_Panel->Button1, Qt::LeftButton); }},
        {"closing the drawing window", [] { Draw2D->close(); }},
        {"closing the panel, then the drawing window",
         [] {
             Control_Panel->close();
             Draw2D->close();
         }},
    };
    for (const auto &e : endings) {
        SCOPED_TRACE(e.how);
        // After the first ending both globals are null, so the panel is created again, and that
        // creates a new drawing window too.
        if (!Control_Panel) {
            Control_Panel = app()->createForm<TControl_Panel>();
        }
        // A `QPointer` becomes null when its widget is deleted, which is how destruction is
        // checked below.
        QPointer<QWidget> panel = Control_Panel, draw = Draw2D;
        ASSERT_FALSE(panel.isNull());
        ASSERT_FALSE(draw.isNull());
        // The ending runs inside the event loop, which must then exit with code 0.
        EXPECT_EQ(runWith(e.end), 0);
        EXPECT_TRUE(panel.isNull());
        EXPECT_TRUE(draw.isNull());
        // Both windows are gone, so the globals are cleared; a null panel makes the next round
        // create new windows.
        Control_Panel = nullptr;
        Draw2D = nullptr;
    }
}

} // namespace
