// The Map window: the two formulas of the map the Draw action uses, with what is wrong with
// each shown below its box while it is typed, and the examples, each a map with a triangle
// and a world window. A tool window of the drawing window, as the control panel is.
#pragma once

#include "desktop/platform/Application.h"
#include "engine/MapExamples.h"

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
namespace Ui {
class MapWindow;
}

class MapWindow : public platform::Form {
    Q_OBJECT
public:
    explicit MapWindow(QWidget *parent = nullptr);
    ~MapWindow() override;

    QLineEdit *EditF1 = nullptr;
    QLineEdit *EditF2 = nullptr;
    QLabel *MessageF1 = nullptr;
    QLabel *MessageF2 = nullptr;
    QListWidget *Examples = nullptr; // engine::kMapExamples, in order

    // The boxes' texts, F₁ then F₂.
    std::array<QString, 2> formulas() const;
    // Sets both boxes (their messages follow).
    void setFormulas(const QString &f1, const QString &f2);

signals:
    // An example was chosen (clicked, or Return on it): whoever holds the inputs writes its
    // formulas (setFormulas), triangle and window, and draws.
    void exampleChosen(const engine::MapExample &example);
    // Return in a box, F5 or Ctrl+Return: the Draw action is wanted.
    void drawRequested();

private:
    void showMessage(QLineEdit *box, QLabel *message);
    void choose(int row);

    std::unique_ptr<Ui::MapWindow> ui;
};
