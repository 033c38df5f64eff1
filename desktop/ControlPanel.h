// The control panel: the triangle's vertices and the world window in ten edit boxes, Draw and
// Exit; its creation handler sets up the drawing window.
#pragma once

#include "desktop/platform/Application.h"
#include "engine/Transform.h" // the map of the plane, which the panel's Draw action uses
#include "model/Inputs.h"

#include <QPointer>
#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class MapWindow;
class PictureGestures;
namespace Ui {
class Control_Panel;
}

class TControl_Panel : public platform::Form {
    Q_OBJECT
public:
    explicit TControl_Panel(QWidget *parent = nullptr);
    ~TControl_Panel() override;

    // The controls, in the order of the form description.
    QPushButton *Start_Button = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *StaticText4 = nullptr;
    QLabel *StaticText1 = nullptr;
    QLineEdit *EditA1 = nullptr;
    QLineEdit *EditA2 = nullptr;
    QLabel *StaticText6 = nullptr;
    QLineEdit *EditB1 = nullptr;
    QLineEdit *EditB2 = nullptr;
    QLabel *StaticText3 = nullptr;
    QLineEdit *EditC1 = nullptr;
    QLineEdit *EditC2 = nullptr;
    QLabel *StaticText5 = nullptr;
    QLabel *StaticText2 = nullptr;
    QLineEdit *EditX1 = nullptr;
    QLineEdit *EditX2 = nullptr;
    QLabel *StaticText7 = nullptr;
    QLineEdit *EditY1 = nullptr;
    QLineEdit *EditY2 = nullptr;
    QLabel *StaticText9 = nullptr;
    QLabel *StaticText10 = nullptr;

    // The ten edit boxes in the order the Draw action reads them: A1, A2, B1, B2, C1, C2, X1, X2,
    // Y1, Y2.
    std::array<QLineEdit *, 10> editBoxes() const;

    // The program's inputs: what the ten boxes and the Map window's hold (until the window is
    // made the map is the built-in one, and no other can be in the history), and into them as
    // the program writes a box.
    model::Inputs inputs() const;
    void setInputs(const model::Inputs &in);

    // The creation handler: creates the drawing window Draw2D, which thereby becomes the main
    // window, sizes and whitens its bitmap, places and captions it.
    void SetDrawForm(QObject *Sender);
    // Start_Button: draws the axes, the triangle and its image.
    void Triangle(QObject *Sender);
    // Button1: hides the drawing window and ends the program.
    void Exit(QObject *Sender);

    // The Map window, made when first asked for (until then the Draw action keeps the map it
    // has, the built-in one); shown again and activated on each request.
    QPointer<MapWindow> mapWindow;
    void showMapWindow();

private:
    std::unique_ptr<Ui::Control_Panel> ui;
    QPointer<PictureGestures> gestures_; // the picture's, which the drawing window owns
};

// The control panel of this run, created by the program's entry.
extern TControl_Panel *Control_Panel;
