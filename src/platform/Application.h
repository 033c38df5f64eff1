// The application object: title, forms and the main-window rule, the guard around event
// handlers and the error box.
#pragma once

#include <QApplication>
#include <QString>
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

// A top-level window built from a form description. Closing the application's main form ends
// the program; closing any other form only hides it. Minimising the main form minimises all.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);

    // The creation handler (OnCreate), run by Application::createForm inside the creation.
    std::function<void()> OnCreate;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
};

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    ~Application() override;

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

    // Creates a form: construction, then its creation handler (guarded), then, if there is no main
    // form yet, it becomes the main form; then it is shown. The application owns it.
    template <class F>
    F *createForm()
    {
        auto *form = new F();
        adoptForm(form);
        return form;
    }
    Form *mainForm() const { return mainForm_; }
    const std::vector<Form *> &forms() const { return forms_; }

    // Runs a handler; a floating-point fault (or any other error) escaping it goes to the error
    // box, and the program goes on.
    void guard(const std::function<void()> &handler);
    void showError(const QString &message);
    void setErrorReporter(std::unique_ptr<ErrorReporter> reporter);

    // Ends the program: the event loop is left with exit code 0 and not resumed.
    void terminate();
    bool terminated() const { return terminated_; }

    // Runs the event loop until terminate(); then destroys every form.
    int run();
    // Destroys every form (at shutdown, and between tests).
    void destroyForms();

private:
    void adoptForm(Form *form);

    QString title_;
    Form *mainForm_ = nullptr;
    std::vector<Form *> forms_;
    std::unique_ptr<ErrorReporter> reporter_;
    bool terminated_ = false;
};

} // namespace platform
