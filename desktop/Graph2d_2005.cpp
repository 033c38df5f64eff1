// The drawing window: the engine's picture in an image control; the picture's menu, copying and
// saving.
#include "desktop/Graph2d_2005.h"

#include "desktop/platform/BitmapImage.h"
#include "desktop/platform/GlyphCache.h"
#include "desktop/platform/ImageView.h"
#include "desktop/platform/ShowAgain.h"
#include "files/Printable.h"
#include "ui_Graph2d_2005.h"

#include <QAction>
#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>

TDraw2D *Draw2D = nullptr;

TDraw2D::TDraw2D(QWidget *parent) : platform::Form(parent), ui(std::make_unique<Ui::Draw2D>())
{
    ui->setupUi(this);
    Panel1 = ui->Panel1;
    Image1 = ui->Image1;
    // The image control shows the drawing's own bitmap; text the label table lacks comes from Qt.
    platform::useQtGlyphs(canvas());
    Image1->setBitmap(bitmap());
    // The picture has one size: a larger window would only add white around it.
    setBorderStyle(BorderStyle::Single);

    menu = new QMenu(this);
    drawAction = menu->addAction(QStringLiteral("Draw"));
    drawAction->setShortcut(QKeySequence(Qt::Key_F5));
    trueImageAction = menu->addAction(QStringLiteral("True image of the sides"));
    trueImageAction->setCheckable(true);
    trueImageAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    menu->addSeparator();
    copyAction = menu->addAction(QStringLiteral("Copy picture"));
    copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    saveAction = menu->addAction(QStringLiteral("Save picture as\u2026"));
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    showPanelAction = new QAction(QStringLiteral("Show control panel"), this);
    showPanelAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    panelSeparator_ = new QAction(this);
    panelSeparator_->setSeparator(true);
    // Added to the window as well, so that their keys work whenever it is active.
    addActions({drawAction, trueImageAction, copyAction, saveAction, showPanelAction});
    connect(showPanelAction, &QAction::triggered, this, &TDraw2D::showPanel);

    connect(drawAction, &QAction::triggered, this, &TDraw2D::drawRequested);
    connect(trueImageAction, &QAction::triggered, this, &TDraw2D::switchTrueImage);
    connect(copyAction, &QAction::triggered, this, &TDraw2D::copyPicture);
    connect(saveAction, &QAction::triggered, this, &TDraw2D::savePictureAs);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image1, &QWidget::customContextMenuRequested, this, &TDraw2D::showMenu);
}

TDraw2D::~TDraw2D()
{
    if (Draw2D == this)
        Draw2D = nullptr;
    // The bitmap goes before the image control does: no notice may reach the control after it.
    canvas().setOnChange({});
    bitmap().setOnResize({});
}

void TDraw2D::SetSize(std::int32_t W, std::int32_t H)
{
    Panel1->setGeometry(Panel1->x(), Panel1->y(), W, H);
    engine::Drawing::SetSize(W, H);
    Image1->resize(W, H);
    setVisible(true);
}

int TDraw2D::pictureWidth() const
{
    return Image1->width();
}

int TDraw2D::pictureHeight() const
{
    return Image1->height();
}

void TDraw2D::switchTrueImage()
{
    // The switch is the field; the action only shows it, and the field may have been set directly.
    TrueImage = !TrueImage;
    trueImageAction->setChecked(TrueImage);
    if (drawn)
        emit drawRequested();
}

void TDraw2D::showMenu(const QPoint &at)
{
    trueImageAction->setChecked(TrueImage);
    // Closing the panel only hides it; the menu is then where it comes back from.
    const bool panelHidden = panelForm && !panelForm->isVisible();
    if (panelHidden && !menu->actions().contains(showPanelAction)) {
        menu->addAction(panelSeparator_);
        menu->addAction(showPanelAction);
    } else if (!panelHidden) {
        menu->removeAction(panelSeparator_);
        menu->removeAction(showPanelAction);
    }
    menu->popup(Image1->mapToGlobal(at));
}

void TDraw2D::showPanel()
{
    if (panelForm)
        platform::showAgain(*panelForm);
}

void TDraw2D::copyPicture()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    // PNG is offered by name as well, whatever conversions the window system makes itself:
    // programs that paste ask for it, and it keeps every pixel.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !platform::save(bitmap(), buffer, "PNG"))
        return;
    auto *data = new QMimeData;
    // A copy: the clipboard keeps the picture as it is now.
    data->setImageData(platform::imageOf(bitmap()).copy());
    data->setData(QStringLiteral("image/png"), png);
    clipboard->setMimeData(data);
}

void TDraw2D::savePictureAs()
{
    // Qt's file dialog keeps its history and last folder in the user's settings. The program
    // keeps nothing between runs and uses no settings of its own, so they go where nothing can
    // be read or written.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    auto *dialog = new QFileDialog(this, QStringLiteral("Save picture"));
    // Qt's own dialog looks and behaves the same on every desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // One entry a type: a name typed without an extension takes the one of the type chosen
    // (PNG unless another is), as Qt adds the default suffix to a name without a full stop.
    dialog->setNameFilters({QStringLiteral("PNG picture (*.png)"), QStringLiteral("BMP picture (*.bmp)"),
                            QStringLiteral("PPM picture (*.ppm)"), QStringLiteral("All files (*)")});
    dialog->setDefaultSuffix(QStringLiteral("png"));
    connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString &filter) {
        static const QRegularExpression pattern(QStringLiteral(R"(\*\.(\w+))"));
        const QRegularExpressionMatch type = pattern.match(filter);
        dialog->setDefaultSuffix(type.hasMatch() ? type.captured(1) : QStringLiteral("png"));
    });
    dialog->setDirectory(QDir::currentPath());
    dialog->selectFile(QStringLiteral("picture.png"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    connect(dialog, &QFileDialog::fileSelected, this, &TDraw2D::savePicture);
    // Shown without a nested event loop: the dialog answers through fileSelected.
    dialog->show();
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setFocus();
}

bool TDraw2D::savePicture(const QString &path)
{
    QString problem;
    if (!platform::fileFormatFor(path)) {
        problem = QStringLiteral("The picture was not saved: the name \"%1\" does not end in .png, .bmp or .ppm.");
    } else if (const files::WriteResult written = platform::save(bitmap(), path); !written) {
        problem = QStringLiteral("The picture could not be written to \"%1\": ") +
                  QString::fromStdString(written.reason) + u'.';
    }
    if (problem.isEmpty())
        return true;
    // The name's own bytes on one line: a control character or a byte that is no UTF-8 spelt out.
    const QByteArray name = QFile::encodeName(QDir::toNativeSeparators(path));
    const QString shown = QString::fromStdString(files::printable(std::string_view(name.constData(), std::size_t(name.size()))));
    auto *app = platform::Application::instance();
    auto *box = new QMessageBox(QMessageBox::Warning, app ? app->title() : QString(), problem.arg(shown),
                                QMessageBox::Ok, this);
    // A name is shown as it is, never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    return false;
}
