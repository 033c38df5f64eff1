// The application object: title, forms and the main-window rule, the guard around event
// handlers and the error box.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Shows the error box; the tests replace it by a recorder so that no modal box blocks them.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void report(const QString &caption, const QString &text) = 0;
};

// The program's own reporter: a modal box with the stop icon and one OK button; every other
// window of the program is disabled while it is open. The box belongs to the main form (its
// parent, when there is one) and is centred over it. Once it closes, the window that was active
// before it is active again, with the same widget focused (FocusReturn).
class MessageBoxReporter : public ErrorReporter {
public:
    void report(const QString &caption, const QString &text) override;
};

// An error box as it would have been shown.
struct ErrorBoxRecord {
    QString caption;
    QString text;
    friend bool operator==(const ErrorBoxRecord &, const ErrorBoxRecord &) = default;
};

// Records each error box in a list instead of showing it: where no one could close a modal box
// (the headless renderer, the tests, the fuzz targets).
class RecordingReporter : public ErrorReporter {
public:
    explicit RecordingReporter(std::vector<ErrorBoxRecord> &boxes) : boxes_(boxes) {}
    void report(const QString &caption, const QString &text) override { boxes_.push_back({caption, text}); }

private:
    std::vector<ErrorBoxRecord> &boxes_;
};

// A top-level window built from a form description. Closing the application's main form ends
// the program; closing any other form only hides it. Minimising the main form minimises all;
// bringing any form back from minimised brings the main form back too.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);

    // The creation handler (OnCreate), run by Application::createForm inside the creation.
    std::function<void()> OnCreate;

    enum class BorderStyle {
        Sizeable,   // what Qt gives a window: resizable, with a maximise button
        Single,     // a fixed size: no maximise button, and minimum = maximum size in the hints
        ToolWindow, // Single, and a tool of the application: above its other windows, without a
                    // taskbar entry of its own, minimised on its own (markAsGroupTool)
    };
    // Sets the kind of frame; only while the window is hidden (when shown it does nothing and
    // returns false). Single and ToolWindow fix the size the window has now; the
    // program changes it with setFixedSize. Example: form->resize(162, 281);
    // form->setBorderStyle(BorderStyle::Single) -> minimumSize() == maximumSize() == 162 x 281.
    bool setBorderStyle(BorderStyle style);
    BorderStyle borderStyle() const { return borderStyle_; }

    // Puts the outer frame's top-left corner (title bar and borders included) at (x, y) on the
    // screen, whether the window is shown yet or not; without a window manager the frame is the
    // client area. Example: under openbox, whose frame reaches 1 pixel left of the client area
    // and 20 above it, moveFrame(220, 40) leaves the client area at 221, 60.
    // Called before the first show, the window is mapped there at once: the position goes to
    // the window manager with the window's hints (USPosition, win_gravity NorthWest: the
    // frame's corner), read when it frames the window, however late that is. Until the frame
    // has been seen there, each change of the frame extents the window manager reports
    // (_NET_FRAME_EXTENTS) asks again where it does not stand there.
    void moveFrame(int x, int y);

    // Showing a ToolWindow also tells the window manager whose tool it is (markAsGroupTool).
    // Showing a form made inside another form's creation handler waits until the outermost
    // creation completes (Application::createForm).
    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // The window manager framed the window or changed its frame.
    void frameExtentsChanged();

    friend class Application;
    BorderStyle borderStyle_ = BorderStyle::Sizeable;
    // Made inside another form's creation: shown only when the outermost creation completes,
    // and then only if the last request (show or hide) was a show.
    bool showHeld_ = false;
    bool shownWhenReleased_ = false;
    // Where moveFrame put the frame, while it has not been seen standing there: from then on a
    // move is the user's.
    QPoint frameTarget_;
    bool framePending_ = false;
};

// Gives the widget and each of its descendants that carries the dynamic property "fontHeight"
// (an int, a window-system height: -10 asks for characters 10 pixels high) the font
// fontFromHeight(its font's family, that height). Parents come before their children, so a
// child without a family of its own takes its parent's new one.
void applyFontHeights(QWidget *root);

// The window system asked of Qt, decided before the application object exists. The user's own
// choice (a QT_QPA_PLATFORM that is set, a -platform argument) stands. Otherwise, with both a
// Wayland display and an X display, X11 through XWayland, since only X11 lets a program place
// its windows; with Wayland alone, Wayland. Returns the platform to ask for, or empty for
// Qt's own choice. Example: ("", "wayland-0", ":0", {"nt"}) -> "xcb"; ("", "wayland-0", "", {})
// -> "wayland"; ("", "wayland-0", ":0", {"nt", "-platform", "wayland"}) -> "".
QByteArray preferredPlatform(const QByteArray &qpaPlatform, const QByteArray &waylandDisplay,
                             const QByteArray &display, const QStringList &arguments);
// Applies preferredPlatform to this process's environment and arguments (sets QT_QPA_PLATFORM).
void choosePlatform(int argc, char **argv);

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    ~Application() override;

    // The running application object, or nullptr when there is none (or it is a plain one).
    static Application *instance();

    // The executable's file name without its directory, cut at its first full stop, every
    // character after the first in lower case. Example: "/usr/bin/Nonlinear-Transform.x" ->
    // "Nonlinear-transform".
    static QString titleFromExecutable(const QString &path);
    // The message with "." appended when it is not empty and its last character comes after
    // "." in character-code order. Example: "Floating point overflow" -> "Floating point overflow.".
    static QString errorBoxText(const QString &message);

    QString title() const { return title_; }
    void setTitle(const QString &title) { title_ = title; }

    // Creates a form: construction, its fonts (applyFontHeights), then its creation handler
    // (guarded: an error there is reported and the creation goes on), then, if there is no main
    // form yet, it becomes the main form; then it is shown. The application owns it.
    // A form created inside another's creation handler thus completes first and wins. It is
    // not mapped before the outermost creation completes: every show or hide meanwhile (its own
    // creation's show, the handler's) is held, and the last one is done then, the forms in the
    // order their creations completed; until then isVisible() is false. So the handler that
    // created it places and sizes it first, and a window manager frames it where it belongs.
    template <class F>
    F *createForm()
    {
        auto *form = new F();
        adoptForm(form);
        return form;
    }
    Form *mainForm() const { return mainForm_; }
    // Every form the application owns, in the order of construction.
    const std::vector<Form *> &forms() const { return forms_; }

    // Runs a handler; a floating-point fault (or any other error) escaping it goes to the error
    // box, and the program goes on. After terminate() handlers are no longer run.
    void guard(const std::function<void()> &handler);
    // Hands caption title() and text errorBoxText(message) to the reporter.
    void showError(const QString &message);
    // nullptr puts back the program's own MessageBoxReporter.
    void setErrorReporter(std::unique_ptr<ErrorReporter> reporter);

    // Ends the program: the event loop (every nested one too) is left with exit code 0 and not
    // resumed; called before run(), run() does not enter the loop at all.
    void terminate();
    bool terminated() const { return terminated_; }

    // Runs the event loop until terminate(); then destroys every form.
    int run();
    // Destroys every form and forgets the main form and any terminate(), which leaves the
    // application as it was when constructed (at shutdown, and between tests).
    void destroyForms();

private:
    friend class Form;

    void adoptForm(Form *form);
    void forgetForm(Form *form);
    // The main form was minimised or restored: the other visible forms follow it.
    void minimizeOthers();
    void restoreOthers();
    // Another form came back from minimised: so does the main form.
    void restoreMain();

    QString title_;
    Form *mainForm_ = nullptr;
    std::vector<Form *> forms_;
    std::vector<QPointer<Form>> minimizedWithMain_;
    // How many creations are under way, and the forms whose creation completed inside them.
    int creating_ = 0;
    std::vector<QPointer<Form>> held_;
    std::unique_ptr<ErrorReporter> reporter_;
    bool terminated_ = false;
};

} // namespace platform
