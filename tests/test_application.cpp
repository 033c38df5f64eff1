// The application object: its title and error-box text, the guard around handlers, the
// main-form rule of form creation, and how closing, minimising and terminating behave.
#include "support/WidgetTest.h"

#include "desktop/platform/Application.h"
#include "ext/Extended.h"
#include "desktop/platform/Fonts.h"
#include "desktop/platform/WindowManagerHints.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

using platform::Application;
using platform::Form;
using widgettest::ErrorBox;

namespace {

Application *app()
{
    return Application::instance();
}

// A form whose creation handler is whatever the test hands it before createForm runs it. It
// notes where its frame stood and how large it was when first shown, and in which order the
// forms were first shown.
class ProbeForm : public Form {
public:
    ProbeForm()
    {
        OnCreate = [this] {
            if (nextCreate)
                std::exchange(nextCreate, nullptr)(this);
        };
    }
    static inline std::function<void(ProbeForm *)> nextCreate;

    struct Shown {
        QPoint frame;
        QSize size;
    };
    std::optional<Shown> firstShown;
    static inline std::vector<ProbeForm *> shownOrder;

protected:
    void showEvent(QShowEvent *event) override
    {
        Form::showEvent(event);
        if (firstShown)
            return;
        firstShown = Shown{windowHandle() ? windowHandle()->framePosition() : pos(), size()};
        shownOrder.push_back(this);
    }
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(app(), nullptr);
        widgettest::clearErrorBoxes();
        ProbeForm::shownOrder.clear();
    }
    void TearDown() override
    {
        ProbeForm::nextCreate = nullptr;
        ProbeForm::shownOrder.clear();
        app()->destroyForms();
        widgettest::clearErrorBoxes();
    }
};

// ---- title -----------------------------------------------------------------------------------

struct TextCase {
    const char16_t *input;
    const char16_t *expected;
};

TEST(ApplicationTitle, FileNameCutAtFirstDotRestInLowerCase)
{
    const TextCase cases[] = {
        // the program as built
        {u"build/nonlinear-transform", u"nonlinear-transform"},
        {u"/usr/bin/Nonlinear-Transform.x", u"Nonlinear-transform"},
        {u"NONLINEAR.EXE", u"Nonlinear"},
        // the first character keeps its case, whatever it is
        {u"nONLINEAR", u"nonlinear"},
        {u"1ABC", u"1abc"},
        {u"\u00C9COLE", u"\u00C9cole"},
        {u"\u00E9COLE", u"\u00E9cole"},
        // cut at the first full stop of the name; dots of directories don't count
        {u"a.b.c", u"a"},
        {u"/opt/my.tools/Draw", u"Draw"},
        {u"Prog.", u"Prog"},
        // nothing left
        {u".hidden", u""},
        {u"", u""},
        {u"dir/", u""},
        // characters outside the 16-bit range lower-case as a whole
        {u"\U00010400\U00010400", u"\U00010400\U00010428"},
    };
    for (const auto &c : cases) {
        const QString path = QString::fromUtf16(c.input);
        EXPECT_EQ(Application::titleFromExecutable(path), QString::fromUtf16(c.expected)) << path.toStdString();
    }
}

TEST(ApplicationTitle, RunningApplicationIsNamedAfterItsExecutable)
{
    ASSERT_NE(app(), nullptr);
    EXPECT_EQ(app()->title(), QStringLiteral("test_application"));
}

// ---- error-box text --------------------------------------------------------------------------

TEST(ApplicationErrorText, FullStopAppendedAfterCharactersBeyondIt)
{
    const TextCase cases[] = {
        // the three messages of the program
        {u"Invalid floating point operation", u"Invalid floating point operation."},
        {u"Floating point division by zero", u"Floating point division by zero."},
        {u"Floating point overflow", u"Floating point overflow."},
        // empty stays empty
        {u"", u""},
        // the last character at or below '.' (0x2E): unchanged
        {u"Done.", u"Done."},
        {u"minus-", u"minus-"},
        {u"comma,", u"comma,"},
        {u"bang!", u"bang!"},
        {u"space ", u"space "},
        {u"tab\t", u"tab\t"},
        // just beyond '.'
        {u"slash/", u"slash/."},
        {u"digit 0", u"digit 0."},
        {u"question?", u"question?."},
        {u"\u00FC", u"\u00FC."},
    };
    for (const auto &c : cases) {
        const QString message = QString::fromUtf16(c.input);
        EXPECT_EQ(Application::errorBoxText(message), QString::fromUtf16(c.expected)) << message.toStdString();
    }
}

// ---- guard -----------------------------------------------------------------------------------

TEST_F(ApplicationTest, GuardShowsEachFaultInTheErrorBoxAndGoesOn)
{
    struct Case {
        std::function<void()> raise;
        QString text;
    };
    const Case cases[] = {
        {[] { throw ext::InvalidOperation(); }, "Invalid floating point operation."},
        {[] { throw ext::DivisionByZero(); }, "Floating point division by zero."},
        {[] { throw ext::Overflow(); }, "Floating point overflow."},
        {[] { throw std::runtime_error("Disk full"); }, "Disk full."},
        {[] { throw 42; }, ""},
    };
    for (const auto &c : cases) {
        widgettest::clearErrorBoxes();
        bool after = false;
        app()->guard([&] {
            c.raise();
            after = true;
        });
        EXPECT_FALSE(after) << "the handler ends at the fault";
        EXPECT_EQ(widgettest::errorBoxes(), (std::vector<ErrorBox>{{app()->title(), c.text}})) << c.text.toStdString();

        // The next handler runs as if nothing had happened.
        bool ran = false;
        app()->guard([&] { ran = true; });
        EXPECT_TRUE(ran);
        EXPECT_EQ(widgettest::errorBoxes().size(), 1u);
    }
}

TEST_F(ApplicationTest, GuardAroundAHandlerThatSucceedsShowsNothing)
{
    int runs = 0;
    app()->guard([&] { ++runs; });
    app()->guard([&] { app()->guard([&] { ++runs; }); });
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(widgettest::errorBoxes().empty());
}

TEST_F(ApplicationTest, FaultInANestedGuardStopsOnlyTheInnerHandler)
{
    bool outerGoesOn = false;
    app()->guard([&] {
        app()->guard([] { throw ext::Overflow(); });
        outerGoesOn = true;
    });
    EXPECT_TRUE(outerGoesOn);
    EXPECT_EQ(widgettest::errorBoxes().size(), 1u);
}

// The program's own reporter, tried for real: the box is found while it is open, looked at,
// and closed with its OK button.
TEST_F(ApplicationTest, ErrorBoxIsModalWithTheStopIconAndOneOkButton)
{
    auto *form = app()->createForm<ProbeForm>();
    auto *button = new QPushButton(QStringLiteral("Draw"), form);
    button->setGeometry(0, 0, 80, 30);
    button->show();
    QSignalSpy clicked(button, &QPushButton::clicked);
    app()->setErrorReporter(std::make_unique<platform::MessageBoxReporter>());

    struct {
        bool found = false;
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        qsizetype buttonCount = 0;
        Qt::WindowModality modality = Qt::NonModal;
        int clicksWhileOpen = -1;
    } seen;
    QTimer poll;
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, app(), [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (++polls > 500)
                QCoreApplication::exit(1); // never shown: end the box's loop, whatever it is
            return;
        }
        poll.stop();
        seen.found = true;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.buttonCount = box->buttons().size();
        seen.modality = box->windowModality();
        // The other windows take no input while the box is open. The click goes through the
        // window system, as a user's does, since a click sent to the widget itself would pass
        // any modality.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, button->geometry().center());
        seen.clicksWhileOpen = int(clicked.count());
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(10);

    app()->guard([] { throw ext::Overflow(); });
    widgettest::installRecorder();

    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, app()->title());
    EXPECT_EQ(seen.text, QStringLiteral("Floating point overflow."));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(seen.buttonCount, 1);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
    EXPECT_EQ(seen.clicksWhileOpen, 0);
    // Closed again, the window takes clicks as before.
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    EXPECT_EQ(clicked.count(), 1);
}

// ---- form creation and the main form ---------------------------------------------------------

TEST_F(ApplicationTest, FirstCreatedFormIsTheMainForm)
{
    auto *first = app()->createForm<ProbeForm>();
    auto *second = app()->createForm<ProbeForm>();
    EXPECT_EQ(app()->mainForm(), first);
    EXPECT_NE(app()->mainForm(), second);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(app()->forms(), (std::vector<Form *>{first, second}));
}

TEST_F(ApplicationTest, CreationHandlerRunsInsideTheCreationBeforeShowAndMainRule)
{
    bool ran = false;
    ProbeForm::nextCreate = [&](ProbeForm *self) {
        ran = true;
        EXPECT_FALSE(self->isVisible());
        EXPECT_EQ(app()->mainForm(), nullptr);
    };
    auto *form = app()->createForm<ProbeForm>();
    EXPECT_TRUE(ran);
    EXPECT_EQ(app()->mainForm(), form);
}

TEST_F(ApplicationTest, FormCreatedInsideAnothersCreationHandlerCompletesFirstAndWins)
{
    ProbeForm *inner = nullptr;
    ProbeForm::nextCreate = [&](ProbeForm *) { inner = app()->createForm<ProbeForm>(); };
    auto *outer = app()->createForm<ProbeForm>();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(app()->mainForm(), inner);
    EXPECT_TRUE(inner->isVisible());
    EXPECT_TRUE(outer->isVisible());

    // A third form changes nothing.
    app()->createForm<ProbeForm>();
    EXPECT_EQ(app()->mainForm(), inner);
}

TEST_F(ApplicationTest, FormsCreatedInsideACreationHandlerAreFirstShownWhereThatHandlerPutsThem)
{
    // Three levels: each handler places and sizes the form it made after that form's own
    // creation, as the panel's handler does the drawing window; none is mapped before.
    ProbeForm *inner = nullptr, *innermost = nullptr;
    bool innerVisibleInside = true, innermostVisibleInside = true;
    ProbeForm::nextCreate = [&](ProbeForm *) {
        ProbeForm::nextCreate = [&](ProbeForm *) {
            innermost = app()->createForm<ProbeForm>();
            innermostVisibleInside = innermost->isVisible();
            innermost->resize(60, 50);
            innermost->moveFrame(45, 43);
        };
        inner = app()->createForm<ProbeForm>();
        innerVisibleInside = inner->isVisible();
        inner->resize(120, 90);
        inner->moveFrame(220, 40);
    };
    auto *outer = app()->createForm<ProbeForm>();
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(innermost, nullptr);
    EXPECT_FALSE(innerVisibleInside);
    EXPECT_FALSE(innermostVisibleInside);
    for (ProbeForm *form : {outer, inner, innermost})
        EXPECT_TRUE(form->isVisible());
    ASSERT_TRUE(inner->firstShown);
    ASSERT_TRUE(innermost->firstShown);
    EXPECT_EQ(inner->firstShown->frame, QPoint(220, 40));
    EXPECT_EQ(inner->firstShown->size, QSize(120, 90));
    EXPECT_EQ(innermost->firstShown->frame, QPoint(45, 43));
    EXPECT_EQ(innermost->firstShown->size, QSize(60, 50));
    EXPECT_EQ(ProbeForm::shownOrder, (std::vector<ProbeForm *>{innermost, inner, outer}))
        << "in the order their creations completed";
    EXPECT_EQ(app()->mainForm(), innermost);
}

struct NestedShowCase {
    const char *handler;
    std::function<void(ProbeForm *)> act; // what the outer handler does to the inner form
    bool visibleInside;                   // right after that, inside the handler
    bool visibleAfter;                    // once the outer creation completed
};

TEST_F(ApplicationTest, FormCreatedInsideACreationHandlerIsShownAfterItAsThatHandlerLeftIt)
{
    // Whatever the handler asks, the form is mapped only after the outer creation; the last
    // request counts.
    const NestedShowCase cases[] = {
        {"leaves it alone", [](ProbeForm *) {}, false, true},
        {"shows it", [](ProbeForm *f) { f->show(); }, false, true},
        {"hides it", [](ProbeForm *f) { f->hide(); }, false, false},
        {"shows, then hides it", [](ProbeForm *f) { f->show(); f->hide(); }, false, false},
        {"hides, then shows it", [](ProbeForm *f) { f->hide(); f->setVisible(true); }, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.handler);
        ProbeForm *inner = nullptr;
        bool visibleInside = !c.visibleInside;
        ProbeForm::nextCreate = [&](ProbeForm *) {
            inner = app()->createForm<ProbeForm>();
            c.act(inner);
            visibleInside = inner->isVisible();
        };
        auto *outer = app()->createForm<ProbeForm>();
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(visibleInside, c.visibleInside);
        EXPECT_EQ(inner->isVisible(), c.visibleAfter);
        EXPECT_TRUE(outer->isVisible());
        EXPECT_EQ(app()->mainForm(), inner) << "shown or not, it completed first";
        app()->destroyForms();
    }
}

TEST_F(ApplicationTest, FaultInCreationHandlerIsShownAndCreationGoesOn)
{
    bool before = false, after = false;
    ProbeForm::nextCreate = [&](ProbeForm *) {
        before = true;
        throw ext::DivisionByZero();
        after = true;
    };
    auto *form = app()->createForm<ProbeForm>();
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    EXPECT_EQ(widgettest::errorBoxes(), (std::vector<ErrorBox>{{app()->title(), "Floating point division by zero."}}));
    EXPECT_EQ(app()->mainForm(), form);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ApplicationTest, FormDestroyedElsewhereIsForgotten)
{
    auto *first = app()->createForm<ProbeForm>();
    auto *second = app()->createForm<ProbeForm>();
    delete first;
    EXPECT_EQ(app()->mainForm(), nullptr);
    EXPECT_EQ(app()->forms(), (std::vector<Form *>{second}));
}

// ---- fonts from the form description ---------------------------------------------------------

TEST(ApplicationFonts, WidgetsWithAFontHeightGetTheWindowSystemFont)
{
    QWidget root;
    root.setFont(QFont(QStringLiteral("DejaVu Sans")));
    root.setProperty("fontHeight", -10);
    auto *inherits = new QLabel(&root); // no family of its own
    inherits->setProperty("fontHeight", -15);
    auto *own = new QLabel(&root);
    own->setFont(QFont(QStringLiteral("Liberation Serif")));
    own->setProperty("fontHeight", 12);
    auto *nested = new QLabel(own);
    nested->setProperty("fontHeight", -9);
    auto *plain = new QLabel(&root);

    platform::applyFontHeights(&root);

    const QFont rootFont = platform::fontFromHeight(QStringLiteral("DejaVu Sans"), -10);
    EXPECT_EQ(root.font(), rootFont);
    EXPECT_EQ(inherits->font(), platform::fontFromHeight(rootFont.family(), -15));
    EXPECT_EQ(own->font(), platform::fontFromHeight(QStringLiteral("Liberation Serif"), 12));
    EXPECT_EQ(nested->font(), platform::fontFromHeight(own->font().family(), -9));
    // Without a height of its own a widget simply inherits its parent's font.
    EXPECT_EQ(plain->font(), rootFont);
    // Heights differ, so the fonts must too: nothing above holds by accident.
    EXPECT_NE(inherits->font(), rootFont);
}

// ---- closing, minimising, terminating --------------------------------------------------------

int runWith(const std::function<void()> &first)
{
    return widgettest::runEventLoopWith(first);
}

TEST_F(ApplicationTest, ClosingAFormThatIsNotTheMainFormOnlyHidesIt)
{
    auto *main = app()->createForm<ProbeForm>();
    auto *other = app()->createForm<ProbeForm>();
    EXPECT_TRUE(other->close());
    EXPECT_FALSE(other->isVisible());
    EXPECT_FALSE(app()->terminated());
    EXPECT_TRUE(main->isVisible());
    // Still owned, still alive.
    EXPECT_EQ(app()->forms().size(), 2u);
}

TEST_F(ApplicationTest, ClosingTheMainFormTerminates)
{
    auto *main = app()->createForm<ProbeForm>();
    app()->createForm<ProbeForm>();
    EXPECT_TRUE(main->close());
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(app()->terminated());

    // Not resumed: no more handlers, no more error boxes, and run() does not enter the loop.
    bool ran = false;
    app()->guard([&] { ran = true; });
    app()->showError("Floating point overflow");
    EXPECT_FALSE(ran);
    EXPECT_TRUE(widgettest::errorBoxes().empty());
    EXPECT_EQ(runWith([] {}), 0);
    EXPECT_TRUE(app()->forms().empty());
    EXPECT_FALSE(app()->terminated());
}

TEST_F(ApplicationTest, ClosingTheMainFormLeavesTheEventLoopAndDestroysEveryForm)
{
    QPointer<ProbeForm> main = app()->createForm<ProbeForm>();
    QPointer<ProbeForm> other = app()->createForm<ProbeForm>();
    EXPECT_EQ(runWith([&] {
                  other->close();
                  main->close();
              }),
              0);
    EXPECT_TRUE(main.isNull());
    EXPECT_TRUE(other.isNull());
}

TEST_F(ApplicationTest, TerminateLeavesNestedLoopsToo)
{
    app()->createForm<ProbeForm>();
    bool innerLeft = false;
    EXPECT_EQ(runWith([&] {
                  QEventLoop inner;
                  QTimer::singleShot(0, app(), [] { app()->terminate(); });
                  inner.exec();
                  innerLeft = true;
              }),
              0);
    EXPECT_TRUE(innerLeft);
}

TEST_F(ApplicationTest, TerminateBeforeTheLoopRunsMeansItNeverRuns)
{
    bool ranInLoop = false;
    ProbeForm::nextCreate = [&](ProbeForm *) { app()->terminate(); };
    app()->createForm<ProbeForm>();
    EXPECT_EQ(runWith([&] { ranInLoop = true; }), 0);
    EXPECT_FALSE(ranInLoop);
}

TEST_F(ApplicationTest, MinimisingTheMainFormMinimisesTheOthersAndRestoringRestoresThem)
{
    auto *main = app()->createForm<ProbeForm>();
    auto *other = app()->createForm<ProbeForm>();
    auto *hidden = app()->createForm<ProbeForm>();
    hidden->hide();

    main->showMinimized();
    EXPECT_TRUE(main->isMinimized());
    EXPECT_TRUE(other->isMinimized());
    EXPECT_FALSE(hidden->isMinimized()) << "a hidden form stays as it is";

    main->showNormal();
    EXPECT_FALSE(main->isMinimized());
    EXPECT_FALSE(other->isMinimized());
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(ApplicationTest, MinimisingAnotherFormMinimisesOnlyThatForm)
{
    auto *main = app()->createForm<ProbeForm>();
    auto *other = app()->createForm<ProbeForm>();
    other->showMinimized();
    EXPECT_TRUE(other->isMinimized());
    EXPECT_FALSE(main->isMinimized());
    other->showNormal();
    EXPECT_FALSE(other->isMinimized());
}

TEST_F(ApplicationTest, BringingAnotherFormBackFromMinimisedBringsTheMainFormBackToo)
{
    // What a window manager does when the user picks the other form alone from a window list.
    auto *main = app()->createForm<ProbeForm>();
    auto *other = app()->createForm<ProbeForm>();
    main->showMinimized();
    ASSERT_TRUE(other->isMinimized());
    other->showNormal();
    EXPECT_FALSE(other->isMinimized());
    EXPECT_FALSE(main->isMinimized());

    // A main form the user has closed stays hidden.
    main->showMinimized();
    main->hide();
    other->showNormal();
    EXPECT_FALSE(main->isVisible());
}

TEST_F(ApplicationTest, FormAlreadyMinimisedStaysMinimisedWhenTheMainFormIsRestored)
{
    auto *main = app()->createForm<ProbeForm>();
    auto *other = app()->createForm<ProbeForm>();
    other->showMinimized();
    main->showMinimized();
    main->showNormal();
    EXPECT_TRUE(other->isMinimized());
}

// ---- border styles ----------------------------------------------------------------------------

using Border = Form::BorderStyle;

struct BorderCase {
    Border style;
    Qt::WindowType type;
};

TEST(FormBorderStyle, SingleAndToolWindowFixTheSizeAndDropTheMaximiseButton)
{
    const BorderCase cases[] = {{Border::Single, Qt::Window}, {Border::ToolWindow, Qt::Tool}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.style));
        Form form;
        form.resize(162, 281);
        EXPECT_EQ(form.borderStyle(), Border::Sizeable);
        EXPECT_NE(form.minimumSize(), form.maximumSize());
        ASSERT_TRUE(form.setBorderStyle(c.style));
        EXPECT_EQ(form.borderStyle(), c.style);
        EXPECT_EQ(form.windowType(), c.type);
        EXPECT_EQ(form.minimumSize(), QSize(162, 281));
        EXPECT_EQ(form.maximumSize(), QSize(162, 281));
        const Qt::WindowFlags flags = form.windowFlags();
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);

        // Shown, the window keeps that size against a resize; the program's setFixedSize still
        // changes it.
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(form.windowType(), c.type) << "showing keeps the kind of window";
        form.resize(700, 600);
        EXPECT_EQ(form.size(), QSize(162, 281));
        form.setFixedSize(500, 500);
        EXPECT_EQ(form.size(), QSize(500, 500));
    }
}

TEST(FormBorderStyle, ChangesOnlyWhileTheFormIsHidden)
{
    Form form;
    form.resize(100, 80);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.setBorderStyle(Border::Single));
    EXPECT_EQ(form.borderStyle(), Border::Sizeable);
    EXPECT_TRUE(form.isVisible()) << "new window flags would have hidden it";
    form.hide();
    EXPECT_TRUE(form.setBorderStyle(Border::Single));
    EXPECT_TRUE(form.setBorderStyle(Border::Sizeable));
    EXPECT_NE(form.minimumSize(), form.maximumSize()) << "resizable again";
}

TEST(FormPlacement, MoveFrameBeforeAndAfterTheFirstShow)
{
    // The frame, not the client area, goes where asked, before and after the first show. (Here
    // the frame is known at once; a window manager tells it only later, which wm.sh tries.)
    Form early;
    early.resize(80, 60);
    early.moveFrame(45, 43);
    early.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&early));
    Form late;
    late.resize(80, 60);
    late.show();
    late.moveFrame(220, 40);
    EXPECT_EQ(late.pos(), QPoint(220, 40)) << "at once, before the window system answers";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&late));
    QTest::qWait(50);
    EXPECT_EQ(early.frameGeometry().topLeft(), QPoint(45, 43));
    EXPECT_EQ(late.frameGeometry().topLeft(), QPoint(220, 40));
    EXPECT_EQ(late.size(), QSize(80, 60));
}

TEST(FormPlacement, FrameExtentsToldWhileTheFrameStandsElsewhereAskAgainUntilItStandsWhereAsked)
{
    // Placed before the first show, as the program places its windows. Nothing here lets the
    // event loop run before the window manager (played by the test) has told the frame: the
    // frame is known at once offscreen, and a move seen where asked would end the watch.
    Form form;
    form.resize(80, 60);
    form.moveFrame(220, 40);
    form.show();
    QWindow *window = form.windowHandle();
    ASSERT_NE(window, nullptr);
    const auto tellFrameExtents = [&form] {
        QEvent told(platform::frameExtentsChangedEvent());
        QCoreApplication::sendEvent(&form, &told);
    };

    // A window manager that framed the window elsewhere, then tells its frame.
    window->setFramePosition(QPoint(300, 200));
    tellFrameExtents();
    EXPECT_EQ(window->framePosition(), QPoint(220, 40));

    // Told again, with the frame where asked: from then on a move is the user's, and stays.
    tellFrameExtents();
    QCoreApplication::processEvents();
    window->setFramePosition(QPoint(400, 300));
    QCoreApplication::processEvents();
    tellFrameExtents();
    EXPECT_EQ(window->framePosition(), QPoint(400, 300));
    EXPECT_EQ(form.size(), QSize(80, 60));
}

} // namespace
