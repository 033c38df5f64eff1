// The application object: title, forms and the main-window rule, the guard around event
// handlers and the error box.
#include "desktop/platform/Application.h"

#include "desktop/platform/FocusReturn.h"
#include "desktop/platform/Fonts.h"
#include "desktop/platform/WindowManagerHints.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMenu>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QVariant>
#include <QMoveEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <exception>
#include <utility>

namespace platform {

namespace {

// The error box, its client area centred over its owner's. Qt's own centring subtracts a guess
// of the frame from a position that then places the client area, not the frame: the box would
// stand a title bar's height too high (or 40 pixels, with no window manager at all).
class ErrorBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        QWidget *owner = parentWidget();
        if (event->spontaneous() || !owner)
            return;
        owner = owner->window();
        QRect client(owner->geometry().center() - rect().center(), size());
        // Kept on the screen, frame included as far as the owner's frame tells its size.
        if (const QScreen *screen = owner->screen()) {
            const QRect free = screen->availableGeometry();
            const QPoint offset = owner->geometry().topLeft() - owner->pos();
            client.moveRight(std::min(client.right(), free.right()));
            client.moveBottom(std::min(client.bottom(), free.bottom()));
            client.moveLeft(std::max(client.left(), free.left() + offset.x()));
            client.moveTop(std::max(client.top(), free.top() + offset.y()));
        }
        // The client area, whatever the platform knows of the frame yet.
        setGeometry(client);
    }
};

// To assistive technology a form is a window (a plain widget would be a panel), named by its
// caption.
QAccessibleInterface *formInterface(const QString &className, QObject *object)
{
    if (className != QLatin1String("platform::Form") || !object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    return widget->isWindow() ? new QAccessibleWidget(widget, QAccessible::Window) : nullptr;
}

// Qt's application object lists its windows to assistive technology but leaves popups out, so
// an open menu (whose parent is the application) cannot be found by walking the tree: a screen
// reader hears nothing of it. Here the menus on show are children of the application as well.
class ApplicationWithMenus : public QAccessibleApplication {
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(menus().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QMenu *> open = menus();
        return index - windows < open.size() ? QAccessible::queryAccessibleInterface(open[index - windows]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int i = QAccessibleApplication::indexOfChild(child);
        if (i >= 0 || !child)
            return i;
        const int m = int(menus().indexOf(qobject_cast<QMenu *>(child->object())));
        return m < 0 ? -1 : QAccessibleApplication::childCount() + m;
    }

private:
    static QList<QMenu *> menus()
    {
        QList<QMenu *> open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible())
                open << menu;
        return open;
    }
};

QAccessibleInterface *applicationInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("platform::Application") && object == qApp)
        return new ApplicationWithMenus;
    return nullptr;
}

} // namespace

void MessageBoxReporter::report(const QString &caption, const QString &text)
{
    // The box belongs to the main form: centred over it, kept above it, and minimised only
    // together with it, never alone where nothing would bring it back.
    Application *app = Application::instance();
    // The keyboard goes back where it was once the box has closed, wherever the window
    // manager puts it first.
    const FocusReturn focus;
    ErrorBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, app ? app->mainForm() : nullptr);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    focus.giveBack();
}

// ---------------------------------------------------------------------------------------------

Form::Form(QWidget *parent) : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(formInterface);
        QAccessible::installFactory(applicationInterface);
        return true;
    }();
    (void)factoryInstalled;
}

void Form::moveFrame(int x, int y)
{
    // Before the window exists, move() sets the frame's position: Qt then maps the window with
    // that position and NorthWest gravity in its hints, which the window manager reads when it
    // frames the window. Once it exists, move() would place the client area by the frame Qt
    // knows of (none yet right after the first show), so the frame position is asked for as
    // well; move() first keeps pos() right at once, before the window system has answered.
    frameTarget_ = QPoint(x, y);
    framePending_ = true;
    move(x, y);
    if (QWindow *window = windowHandle())
        window->setFramePosition(frameTarget_);
    watchFrameExtents(this);
}

bool Form::event(QEvent *event)
{
    if (event->type() == frameExtentsChangedEvent()) {
        frameExtentsChanged();
        return true;
    }
    return QWidget::event(event);
}

void Form::frameExtentsChanged()
{
    QWindow *window = windowHandle();
    if (!framePending_ || !window || !isVisible())
        return;
    // A window manager that framed the window without the hints (or a position asked for by
    // the client area before the frame was known) has put it elsewhere; now that the frame is
    // known, the request by the frame's corner lands where asked.
    if (window->framePosition() == frameTarget_)
        framePending_ = false;
    else
        window->setFramePosition(frameTarget_);
}

void Form::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Seen where asked, with the frame known: a later move is the user's.
    QWindow *window = windowHandle();
    if (framePending_ && isVisible() && window && window->frameMargins() != QMargins() &&
        window->framePosition() == frameTarget_)
        framePending_ = false;
}

bool Form::setBorderStyle(BorderStyle style)
{
    // A shown window would be hidden by new window flags.
    if (isVisible())
        return false;
    borderStyle_ = style;
    if (style == BorderStyle::Sizeable) {
        setWindowFlags(Qt::Window);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return true;
    }
    // Naming the buttons leaves out the ones not named: here the maximise button.
    const Qt::WindowFlags buttons =
        Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    setWindowFlags((style == BorderStyle::ToolWindow ? Qt::Tool : Qt::Window) | buttons);
    setFixedSize(size());
    return true;
}

void Form::setVisible(bool visible)
{
    // A window manager frames a window where it stands when it is mapped, however late; moved
    // only afterwards, it races the framing.
    if (showHeld_) {
        shownWhenReleased_ = visible;
        if (visible)
            return;
    }
    const bool wasVisible = isVisible();
    QWidget::setVisible(visible);
    // Qt writes its own owner into the window's hints each time it shows the window.
    if (visible && !wasVisible && borderStyle_ == BorderStyle::ToolWindow)
        markAsGroupTool(this);
}

void Form::closeEvent(QCloseEvent *event)
{
    // Accepting the close hides the window; only the main form's close ends the program.
    Application *app = Application::instance();
    if (app && app->mainForm() == this)
        app->terminate();
    event->accept();
}

void Form::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    Application *app = Application::instance();
    if (!app)
        return;
    const bool was = static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMinimized;
    const bool now = isMinimized();
    if (app->mainForm() != this) {
        // A window manager may bring back a tool window alone (from the taskbar, Alt+Tab or a
        // pager), leaving the picture it works on minimised.
        if (was && !now)
            app->restoreMain();
        return;
    }
    if (now && !was)
        app->minimizeOthers();
    else if (was && !now)
        app->restoreOthers();
}

void applyFontHeights(QWidget *root)
{
    if (!root)
        return;
    QList<QWidget *> widgets{root};
    widgets += root->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        const QVariant height = w->property("fontHeight");
        bool ok = false;
        const int h = height.toInt(&ok);
        if (height.isValid() && ok)
            w->setFont(fontFromHeight(w->font().family(), h));
    }
}

// ---------------------------------------------------------------------------------------------

QByteArray preferredPlatform(const QByteArray &qpaPlatform, const QByteArray &waylandDisplay,
                             const QByteArray &display, const QStringList &arguments)
{
    if (!qpaPlatform.isEmpty())
        return {};
    // Qt reads -platform NAME (or --platform NAME) after the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("-platform") || arguments[i] == QLatin1String("--platform"))
            return {};
    }
    if (waylandDisplay.isEmpty())
        return {};
    return display.isEmpty() ? QByteArrayLiteral("wayland") : QByteArrayLiteral("xcb");
}

void choosePlatform(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc && argv && argv[i]; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QByteArray platform = preferredPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                                                  qgetenv("DISPLAY"), arguments);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv), reporter_(std::make_unique<MessageBoxReporter>())
{
    QString path = applicationFilePath();
    if (path.isEmpty() && argc > 0 && argv && argv[0])
        path = QString::fromLocal8Bit(argv[0]);
    title_ = titleFromExecutable(path);
    // The program ends through terminate() alone: the panel may be the last window shown and
    // still be closed without ending anything.
    setQuitOnLastWindowClosed(false);
}

Application::~Application()
{
    destroyForms();
}

Application *Application::instance()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

QString Application::titleFromExecutable(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    // The first character may be a surrogate pair; it keeps its case as a whole.
    const qsizetype first = name.size() > 1 && name[0].isHighSurrogate() && name[1].isLowSurrogate() ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

QString Application::errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void Application::adoptForm(Form *form)
{
    forms_.push_back(form);
    connect(form, &QObject::destroyed, this, [this, form] { forgetForm(form); });
    form->showHeld_ = creating_ > 0;
    applyFontHeights(form);
    ++creating_;
    if (form->OnCreate)
        guard(form->OnCreate);
    --creating_;
    if (!mainForm_)
        mainForm_ = form;
    if (form->showHeld_) {
        held_.emplace_back(form);
        form->show();
        return;
    }
    // The outermost creation completed: the forms made inside it have been placed and sized by
    // the handlers that made them, and are mapped now, where they belong from the start.
    for (const QPointer<Form> &held : std::exchange(held_, {})) {
        if (!held)
            continue;
        held->showHeld_ = false;
        if (std::exchange(held->shownWhenReleased_, false))
            held->show();
    }
    form->show();
}

void Application::forgetForm(Form *form)
{
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    if (mainForm_ == form)
        mainForm_ = nullptr;
}

void Application::guard(const std::function<void()> &handler)
{
    if (terminated_ || !handler)
        return;
    try {
        handler();
    } catch (const std::exception &e) {
        // The floating-point faults (ext::FloatingPointError) land here with their own texts.
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        showError(QString());
    }
}

void Application::showError(const QString &message)
{
    if (terminated_)
        return;
    if (reporter_)
        reporter_->report(title(), errorBoxText(message));
}

void Application::setErrorReporter(std::unique_ptr<ErrorReporter> reporter)
{
    reporter_ = reporter ? std::move(reporter) : std::make_unique<MessageBoxReporter>();
}

void Application::terminate()
{
    terminated_ = true;
    exit(0);
}

int Application::run()
{
    int code = 0;
    if (!terminated_)
        code = exec();
    destroyForms();
    return code;
}

void Application::destroyForms()
{
    // Take the list first: a form's destruction must not see a half-emptied one.
    std::vector<Form *> forms;
    forms.swap(forms_);
    mainForm_ = nullptr;
    minimizedWithMain_.clear();
    held_.clear();
    for (Form *form : forms)
        disconnect(form, &QObject::destroyed, this, nullptr);
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        delete *it;
    terminated_ = false;
}

void Application::minimizeOthers()
{
    minimizedWithMain_.clear();
    for (Form *form : forms_) {
        if (form == mainForm_ || !form->isVisible() || form->isMinimized())
            continue;
        minimizedWithMain_.emplace_back(form);
        form->setWindowState(form->windowState() | Qt::WindowMinimized);
    }
}

void Application::restoreOthers()
{
    auto forms = std::move(minimizedWithMain_);
    minimizedWithMain_.clear();
    for (const QPointer<Form> &form : forms) {
        if (form && form->isMinimized())
            form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    }
}

void Application::restoreMain()
{
    if (mainForm_ && mainForm_->isVisible() && mainForm_->isMinimized())
        mainForm_->setWindowState(mainForm_->windowState() & ~Qt::WindowMinimized);
}

} // namespace platform
