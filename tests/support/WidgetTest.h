// Shared by the widget tests: what the recording error reporter of the test main has seen.
#pragma once

#include <QString>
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
// Puts the recorder back in place, for a test that tried the program's own error box.
void installRecorder();

} // namespace widgettest
