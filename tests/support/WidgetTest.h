// Shared by the widget tests: what the recording error reporter of the test main has seen.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace widgettest {

struct ErrorBox {
    QString caption;
    QString text;
    friend bool operator==(const ErrorBox &, const ErrorBox &) = default;
};

// Every error box "shown" since the last clearErrorBoxes(), oldest first.
const std::vector<ErrorBox> &errorBoxes();
void clearErrorBoxes();

// Runs the application's event loop with something to do once it runs; a watchdog ends a loop
// that would otherwise never end, with exit code 99, which the tests reject. What the loop did
// not get to is dropped with it. Returns the loop's exit code.
int runEventLoopWith(const std::function<void()> &first);
// Puts the recorder back in place, for a test that tried the program's own error box.
void installRecorder();

} // namespace widgettest
