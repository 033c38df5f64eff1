// The control panel: the triangle's vertices and the world window in ten edit boxes, Draw and
// Exit; its creation handler sets up the drawing window. Also the map of the plane.
#include "ControlPanel.h"

#include "Graph2d_2005.h"
#include "ui_ControlPanel.h"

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

    // A top-level window's position is not part of what the form description sets up.
    move(45, 43);

    OnCreate = [this] { SetDrawForm(this); };
    // Handlers may raise floating-point faults: each runs inside the application's guard.
    connect(Start_Button, &QPushButton::clicked, this, [this] {
        if (auto *app = platform::Application::instance())
            app->guard([this] { Triangle(Start_Button); });
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (auto *app = platform::Application::instance())
            app->guard([this] { Exit(Button1); });
    });
}

TControl_Panel::~TControl_Panel() = default;

void TControl_Panel::SetDrawForm(QObject * /*Sender*/)
{
    auto *app = platform::Application::instance();
    if (!app)
        return;
    Draw2D = app->createForm<TDraw2D>();
    Draw2D->resize(500, 500);
    Draw2D->SetSize(500, 500);
    Draw2D->Background(255, 255, 255);
    Draw2D->move(220, 40);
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
    // filled in by the lead
}

// ---------------------------------------------------------------------------------------------
// The map of the plane: filled in by the lead.

void Transform(const TPoint2D & /*P*/, TPoint2D & /*Q*/) {}
