// The control panel: the triangle's vertices and the world window in ten edit boxes, Draw and
// Exit; its creation handler sets up the drawing window.
#include "desktop/ControlPanel.h"

#include "desktop/Accessible.h"
#include "desktop/BoxHints.h"
#include "desktop/Graph2d_2005.h"
#include "desktop/MapWindow.h"
#include "desktop/platform/ShowAgain.h"
#include "desktop/PictureGestures.h"
#include "engine/Draw.h"
#include "model/Inputs.h"
#include "ui_ControlPanel.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TControl_Panel *Control_Panel = nullptr;

TControl_Panel::TControl_Panel(QWidget *parent) : platform::Form(parent), ui(std::make_unique<Ui::Control_Panel>())
{
    ui->setupUi(this);
    Start_Button = ui->Start_Button;
    Button1 = ui->Button1;
    StaticText4 = ui->StaticText4;
    StaticText1 = ui->StaticText1;
    EditA1 = ui->EditA1;
    EditA2 = ui->EditA2;
    StaticText6 = ui->StaticText6;
    EditB1 = ui->EditB1;
    EditB2 = ui->EditB2;
    StaticText3 = ui->StaticText3;
    EditC1 = ui->EditC1;
    EditC2 = ui->EditC2;
    StaticText5 = ui->StaticText5;
    StaticText2 = ui->StaticText2;
    EditX1 = ui->EditX1;
    EditX2 = ui->EditX2;
    StaticText7 = ui->StaticText7;
    EditY1 = ui->EditY1;
    EditY2 = ui->EditY2;
    StaticText9 = ui->StaticText9;
    StaticText10 = ui->StaticText10;

    // A top-level window's position and frame are not part of what the form description sets
    // up. The panel is a tool window of the program: it stays above the picture and has no
    // taskbar entry of its own.
    setBorderStyle(BorderStyle::ToolWindow);
    moveFrame(45, 43);

    OnCreate = [this] {
        SetDrawForm(this);
        // The drawing window's Draw, and its switch of the true image, draw as a click does.
        if (Draw2D) {
            connect(Draw2D, &TDraw2D::drawRequested, Start_Button, &QPushButton::click);
            connect(Draw2D, &TDraw2D::mapRequested, this, &TControl_Panel::showMapWindow);
            Draw2D->panelForm = this;
            makeAccessible(*this, *Draw2D);
            // Dragging the vertices, zoom, pan and undo on the picture: they write the boxes and
            // draw as a click would, without its error box (they show it when they end).
            gestures_ = new PictureGestures(Draw2D, {[this] { return inputs(); },
                                                     [this](const model::Inputs &in) { setInputs(in); },
                                                     [this] { Triangle(Start_Button); }});
        }
    };
    // F5 and Ctrl+Return draw from the panel, too. Neither button is a default button, so a
    // plain Return in an edit box still clicks nothing.
    auto *drawKeys = new QAction(this);
    drawKeys->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return),
                            QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    addAction(drawKeys);
    connect(drawKeys, &QAction::triggered, Start_Button, &QPushButton::click);
    // Handlers may raise floating-point faults: each runs inside the application's guard. The
    // picture's description follows each Draw, a failed one too.
    connect(Start_Button, &QPushButton::clicked, this, [this] {
        // A Draw of texts changed since the last one is a step of the undo history.
        if (gestures_)
            gestures_->drawn();
        if (auto *app = platform::Application::instance())
            app->guard([this] { describedDraw(Draw2D, [this] { Triangle(Start_Button); }); });
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (auto *app = platform::Application::instance())
            app->guard([this] { Exit(Button1); });
    });
    // Ctrl+T switches the true image from here as it does in the drawing window.
    auto *trueImageKey = new QAction(this);
    trueImageKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    addAction(trueImageKey);
    connect(trueImageKey, &QAction::triggered, this, [] {
        if (Draw2D)
            Draw2D->trueImageAction->trigger();
    });
    // And Ctrl+G the grid.
    auto *gridKey = new QAction(this);
    gridKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    addAction(gridKey);
    connect(gridKey, &QAction::triggered, this, [] {
        if (Draw2D)
            Draw2D->gridAction->trigger();
    });
    // A box whose text is not a well-formed number says how it is read.
    for (QLineEdit *box : editBoxes())
        showReadingHints(box);
}

TControl_Panel::~TControl_Panel()
{
    // The drawing window may outlive the panel: its gestures no longer reach these boxes.
    if (gestures_)
        gestures_->detach();
    if (Control_Panel == this)
        Control_Panel = nullptr;
}

std::array<QLineEdit *, 10> TControl_Panel::editBoxes() const
{
    return {EditA1, EditA2, EditB1, EditB2, EditC1, EditC2, EditX1, EditX2, EditY1, EditY2};
}

model::Inputs TControl_Panel::inputs() const
{
    model::Inputs in;
    const auto boxes = editBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        in.boxes[i] = boxes[i]->text().toStdU16String();
    if (mapWindow) {
        const std::array<QString, 2> formulas = mapWindow->formulas();
        for (std::size_t i = 0; i < formulas.size(); ++i)
            in.formulas[i] = formulas[i].toStdU16String();
    }
    return in;
}

void TControl_Panel::setInputs(const model::Inputs &in)
{
    const auto boxes = editBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const QString text = QString::fromStdU16String(in.boxes[i]);
        if (boxes[i]->text() != text)
            writeBox(boxes[i], text);
    }
    if (!mapWindow)
        return;
    const std::array<QString, 2> formulas{QString::fromStdU16String(in.formulas[0]),
                                          QString::fromStdU16String(in.formulas[1])};
    if (mapWindow->formulas() != formulas)
        mapWindow->setFormulas(formulas[0], formulas[1]);
}

void TControl_Panel::SetDrawForm(QObject * /*Sender*/)
{
    auto *app = platform::Application::instance();
    if (!app)
        return;
    Draw2D = app->createForm<TDraw2D>();
    Draw2D->setFixedSize(engine::kStartWidth, engine::kStartHeight);
    Draw2D->SetSize(engine::kStartWidth, engine::kStartHeight);
    Draw2D->Background(255, 255, 255);
    Draw2D->moveFrame(220, 40);
    Draw2D->setWindowTitle(QStringLiteral("Nonlinear Transform (wrong)"));
    Draw2D->show();
}

void TControl_Panel::Exit(QObject * /*Sender*/)
{
    if (Draw2D)
        Draw2D->hide();
    if (auto *app = platform::Application::instance())
        app->terminate();
}

void TControl_Panel::Triangle(QObject * /*Sender*/)
{
    TDraw2D &d = *Draw2D;
    d.drawn = true;
    d.setVisible(true);
    const auto boxes = editBoxes();
    for (QLineEdit *box : boxes)
        unmarkFault(box);
    // The boxes a fault came from are marked while the fault goes on to the error box.
    model::draw(d, inputs(), {d.TrueImage, d.Grid}, [&boxes](const engine::FaultyBoxes &faulty) {
        for (const int i : faulty.boxes)
            markFault(boxes[static_cast<std::size_t>(i)], QString::fromStdU16String(faulty.reason));
    });
}

void TControl_Panel::showMapWindow()
{
    if (mapWindow) {
        platform::showAgain(*mapWindow);
        return;
    }
    auto *app = platform::Application::instance();
    if (!app)
        return;
    mapWindow = app->createForm<MapWindow>();
    // Right of the picture, its top level with the picture's.
    mapWindow->moveFrame(730, 40);
    // An example sets the map, the triangle and the window, one step of the history, and draws.
    connect(mapWindow, &MapWindow::exampleChosen, this, [this](const engine::MapExample &e) {
        if (gestures_)
            gestures_->write(model::inputsOf(e));
        Start_Button->click();
    });
    connect(mapWindow, &MapWindow::drawRequested, Start_Button, &QPushButton::click);
    platform::showAgain(*mapWindow);
}
