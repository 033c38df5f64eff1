// The control panel: the triangle's vertices and the world window in ten edit boxes, Draw and
// Exit; its creation handler sets up the drawing window. Also the map of the plane.
#include "ControlPanel.h"

#include "Graph2d_2005.h"
#include "PictureGestures.h"
#include "Extended.h"
#include "ReadNumber.h"
#include "Utf16.h"
#include "ui_ControlPanel.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cfloat>
#include <cmath>

TControl_Panel *Control_Panel = nullptr;

using ext::Extended;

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
            // Dragging the vertices, zoom, pan and undo on the picture.
            new PictureGestures(Draw2D, this);
        }
    };
    // F5 and Ctrl+Return draw from the panel, too. Neither button is a default button, so a
    // plain Return in an edit box still clicks nothing.
    auto *drawKeys = new QAction(this);
    drawKeys->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return),
                            QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    addAction(drawKeys);
    connect(drawKeys, &QAction::triggered, Start_Button, &QPushButton::click);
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

TControl_Panel::~TControl_Panel()
{
    if (Control_Panel == this)
        Control_Panel = nullptr;
}

std::array<QLineEdit *, 10> TControl_Panel::editBoxes() const
{
    return {EditA1, EditA2, EditB1, EditB2, EditC1, EditC2, EditX1, EditX2, EditY1, EditY2};
}

void TControl_Panel::SetDrawForm(QObject * /*Sender*/)
{
    auto *app = platform::Application::instance();
    if (!app)
        return;
    Draw2D = app->createForm<TDraw2D>();
    Draw2D->setFixedSize(500, 500);
    Draw2D->SetSize(500, 500);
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

namespace {

// The value of an edit box's text, stored as a 64-bit real (a value beyond that range is an
// overflow, and the field it was meant for keeps its value).
double ReadBox(const QLineEdit *box)
{
    const QString text = box->text();
    return ext::store(ext::ReadNumber(platform::utf16(text)).value);
}

} // namespace

void TControl_Panel::Triangle(QObject * /*Sender*/)
{
    TDraw2D &d = *Draw2D;
    d.Drawn = true;
    d.setVisible(true);
    d.Background(255, 255, 255);

    // Each field is stored as soon as its box is read, so a fault in a later box leaves the
    // earlier fields new.
    d.A.x = ReadBox(EditA1);
    d.A.y = ReadBox(EditA2);
    d.B.x = ReadBox(EditB1);
    d.B.y = ReadBox(EditB2);
    d.C.x = ReadBox(EditC1);
    d.C.y = ReadBox(EditC2);
    d.x1 = ReadBox(EditX1);
    d.x2 = ReadBox(EditX2);
    d.y1 = ReadBox(EditY1);
    d.y2 = ReadBox(EditY2);
    d.SetWindow(d.x1, d.x2, d.y1, d.y2);

    platform::Canvas &canvas = d.Canvas();
    d.ColR = 255;
    d.ColG = 0;
    d.ColB = 0;
    canvas.setPenWidth(1);
    canvas.setFontHeight(10);
    d.XAxis(d.x1, d.x2, 0, d.ColR, d.ColG, d.ColB);
    d.YAxis(d.y1, d.y2, 0, d.ColR, d.ColG, d.ColB);

    d.ColR = 0;
    d.ColG = 160;
    d.ColB = 160;
    canvas.setPenWidth(2);
    d.Line(d.A, d.B, d.ColR, d.ColG, d.ColB);
    d.Line(d.B, d.C, d.ColR, d.ColG, d.ColB);
    d.Line(d.A, d.C, d.ColR, d.ColG, d.ColB);

    d.ColR = 160;
    d.ColG = 0;
    d.ColB = 160;
    // All three images are formed before any side is drawn: a vertex outside the map's domain
    // leaves the image triangle out entirely.
    Transform(d.A, d.FA);
    Transform(d.B, d.FB);
    Transform(d.C, d.FC);
    d.Line(d.FA, d.FB, d.ColR, d.ColG, d.ColB);
    d.Line(d.FB, d.FC, d.ColR, d.ColG, d.ColB);
    d.Line(d.FA, d.FC, d.ColR, d.ColG, d.ColB);

    if (d.TrueImage) {
        d.ColR = 255;
        d.ColG = 128;
        d.ColB = 0;
        d.TrueImageOfSide(d.A, d.B, d.ColR, d.ColG, d.ColB);
        d.TrueImageOfSide(d.B, d.C, d.ColR, d.ColG, d.ColB);
        d.TrueImageOfSide(d.A, d.C, d.ColR, d.ColG, d.ColB);
    }
}

namespace {

// The components of F with a 64-bit mantissa, each formed in the order written.
Extended ImageX(double x, double y)
{
    const Extended twoRootY = ext::mul(ext::sqrt(y), 2);
    const Extended xx = ext::mul(x, x);
    return ext::add(ext::sub(xx, twoRootY), 2);
}

Extended ImageY(double x, double y)
{
    const Extended rootX = ext::sqrt(x);
    const Extended xy = ext::mul(x, y);
    return ext::sub(ext::add(rootX, xy), 1);
}

// Within the 64-bit range: a store cannot overflow. The few values just above the largest
// 64-bit real that a store would still round down to it count as beyond.
bool Storable(Extended v)
{
    return !ext::less(v, -DBL_MAX) && !ext::greater(v, DBL_MAX);
}

} // namespace

void Transform(const TPoint2D &P, TPoint2D &Q)
{
    // P is copied first, so P and Q may be the same record.
    const double x = P.x;
    const double y = P.y;
    // Sequenced as written: a negative y fails before Q.x is stored, a negative x after it.
    Q.x = ext::store(ImageX(x, y));
    Q.y = ext::store(ImageY(x, y));
}

bool TryTransform(const TPoint2D &P, TPoint2D &Q)
{
    const double x = P.x;
    const double y = P.y;
    // Finite and not below 0 (-0 is in the domain): nothing below can fault.
    if (!std::isfinite(x) || !std::isfinite(y) || !(x >= 0) || !(y >= 0))
        return false;
    const Extended fx = ImageX(x, y);
    if (!Storable(fx))
        return false;
    const Extended fy = ImageY(x, y);
    if (!Storable(fy))
        return false;
    Q.x = ext::store(fx);
    Q.y = ext::store(fy);
    return true;
}
