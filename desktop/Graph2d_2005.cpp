// The drawing window: the engine's picture in an image control; the picture's menu, copying and
// saving.
#include "desktop/Graph2d_2005.h"

#include "desktop/platform/BitmapImage.h"
#include "desktop/platform/GlyphCache.h"
#include "desktop/platform/ImageView.h"
#include "desktop/platform/ShowAgain.h"
#include "describe/Legend.h"
#include "describe/Printout.h"
#include "files/Printable.h"
#include "ui_Graph2d_2005.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QTextOption>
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
    menu->setAccessibleName(QStringLiteral("Picture menu"));
    drawAction = menu->addAction(QStringLiteral("Draw"));
    drawAction->setShortcut(QKeySequence(Qt::Key_F5));
    trueImageAction = menu->addAction(QStringLiteral("True image of the sides"));
    trueImageAction->setCheckable(true);
    trueImageAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    gridAction = menu->addAction(QStringLiteral("Grid and its image"));
    gridAction->setCheckable(true);
    gridAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    mapAction = menu->addAction(QStringLiteral("Map\u2026"));
    mapAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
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
    addActions({drawAction, trueImageAction, gridAction, mapAction, copyAction, saveAction, showPanelAction});
    connect(showPanelAction, &QAction::triggered, this, &TDraw2D::showPanel);

    addLessonActions();

    connect(drawAction, &QAction::triggered, this, &TDraw2D::drawRequested);
    connect(mapAction, &QAction::triggered, this, &TDraw2D::mapRequested);
    connect(trueImageAction, &QAction::triggered, this, &TDraw2D::switchTrueImage);
    connect(gridAction, &QAction::triggered, this, &TDraw2D::switchGrid);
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

void TDraw2D::addLessonActions()
{
    // The size of the picture on screen, after the switches of what is drawn.
    sizeMenu = new QMenu(QStringLiteral("Picture size"), this);
    sizeGroup_ = new QActionGroup(this);
    for (int i = 0; i < 3; ++i) {
        QAction *size = sizeMenu->addAction(QStringLiteral("%1\u00d7").arg(i + 1));
        size->setCheckable(true);
        size->setChecked(i == 0);
        size->setShortcut(QKeySequence(Qt::CTRL | (Qt::Key_1 + i)));
        sizeGroup_->addAction(size);
        connect(size, &QAction::triggered, this, [this, i] { setPictureFactor(i + 1); });
        sizeActions[static_cast<std::size_t>(i)] = size;
    }
    const qsizetype afterSwitches = menu->actions().indexOf(gridAction) + 1;
    menu->insertMenu(menu->actions().value(afterSwitches), sizeMenu);
    defaultsAction = new QAction(QStringLiteral("Default triangle and window"), this);
    menu->insertSeparator(menu->actions().value(afterSwitches + 1));
    menu->insertAction(menu->actions().value(afterSwitches + 2), defaultsAction);
    printAction = menu->addAction(QStringLiteral("Print\u2026"));
    printAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(printAction, &QAction::triggered, this, &TDraw2D::printPictureAs);
    addActions({sizeActions[0], sizeActions[1], sizeActions[2], printAction});

    // Shift+F10 opens the menu as the Menu key does: at the middle of the picture.
    auto *menuKey = new QAction(this);
    menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    addAction(menuKey);
    connect(menuKey, &QAction::triggered, this, [this] {
        const QPoint middle = Image1->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, middle, Image1->mapToGlobal(middle));
        QCoreApplication::sendEvent(Image1, &event);
    });

    updateLegend();
}

void TDraw2D::updateLegend()
{
    Image1->setToolTip(QString::fromStdString(describe::legend(TrueImage, Grid)));
}

int TDraw2D::pictureFactor() const
{
    return Image1->pictureFactor();
}

void TDraw2D::setPictureFactor(int factor)
{
    factor = std::clamp(factor, 1, 3);
    sizeActions[static_cast<std::size_t>(factor - 1)]->setChecked(true);
    if (factor == pictureFactor())
        return;
    const bool leaving1x = pictureFactor() == 1;
    const QSize picture = bitmap().width() > 0 ? QSize(bitmap().width(), bitmap().height()) : Image1->size() / pictureFactor();
    Image1->setPictureFactor(factor);
    // The control is the picture's size in logical pixels: its blocks are whole device pixels.
    const qreal ratio = devicePixelRatioF();
    const QSize client(int(std::ceil(picture.width() * Image1->blockSize() / ratio)),
                       int(std::ceil(picture.height() * Image1->blockSize() / ratio)));
    const QRect frame = frameGeometry();
    const QSize extra = frame.size() - geometry().size();
    Panel1->resize(client);
    Image1->resize(client);
    setFixedSize(client);
    if (!isVisible())
        return;
    const QScreen *where = screen();
    if (!where)
        return;
    const QRect room = where->availableGeometry();
    const QSize outer = client + extra;
    // From the corner the frame had at 1x, so that 1x again puts it back there.
    if (leaving1x)
        corner1x_ = frame.topLeft();
    int x = corner1x_.x(), y = corner1x_.y();
    x = std::max(room.left(), std::min(x, room.left() + room.width() - outer.width()));
    y = std::max(room.top(), std::min(y, room.top() + room.height() - outer.height()));
    if (x != frame.x() || y != frame.y())
        moveFrame(x, y);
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
    return Image1->width() / Image1->pictureFactor();
}

int TDraw2D::pictureHeight() const
{
    return Image1->height() / Image1->pictureFactor();
}

void TDraw2D::switchTrueImage()
{
    // The switch is the field; the action only shows it, and the field may have been set directly.
    TrueImage = !TrueImage;
    trueImageAction->setChecked(TrueImage);
    updateLegend();
    if (drawn)
        emit drawRequested();
}

void TDraw2D::switchGrid()
{
    Grid = !Grid;
    gridAction->setChecked(Grid);
    updateLegend();
    if (drawn)
        emit drawRequested();
}

void TDraw2D::showMenu(const QPoint &at)
{
    trueImageAction->setChecked(TrueImage);
    gridAction->setChecked(Grid);
    updateLegend();
    // Closing the panel only hides it, and a minimised tool window has no taskbar entry: the menu
    // is then where it comes back from.
    const bool panelHidden = panelForm && (!panelForm->isVisible() || panelForm->isMinimized());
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

QString TDraw2D::unusedPictureName(const QDir &folder)
{
    // Past a great many the first name again: the dialog then asks before overwriting it.
    constexpr int kMostTried = 10000;
    for (int n = 1; n <= kMostTried; ++n) {
        const QString name = n == 1 ? QStringLiteral("picture.png") : QStringLiteral("picture-%1.png").arg(n);
        const QFileInfo file(folder, name);
        if (!file.exists() && !file.isSymLink())
            return name;
    }
    return QStringLiteral("picture.png");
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
    // Where the last picture of this run went (a lesson's pictures go together), at first the
    // current folder; under a name that overwrites nothing there.
    const QDir folder(!saveFolder_.isEmpty() && QDir(saveFolder_).exists() ? saveFolder_ : QDir::currentPath());
    dialog->setDirectory(folder);
    dialog->selectFile(unusedPictureName(folder));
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
    if (problem.isEmpty()) {
        saveFolder_ = QFileInfo(path).absolutePath();
        return true;
    }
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

QRect TDraw2D::printedPictureRect(const QPrinter &printer, QSize bitmapSize, int *dotsPerPixel)
{
    const int dpi = printer.resolution();
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    // At least 10 cm wide, in whole dots a pixel, no wider than the paper less 1 cm a side.
    const int minimum = int(std::ceil(100.0 / 25.4 * dpi));
    int block = std::max(1, (minimum + bitmapSize.width() - 1) / std::max(1, bitmapSize.width()));
    const int usable = paper.width() - int(2 * 10.0 / 25.4 * dpi);
    while (block > 1 && bitmapSize.width() * block > usable)
        --block;
    if (dotsPerPixel)
        *dotsPerPixel = block;
    const QSize size = bitmapSize * block;
    // On a corner of whole blocks from the paper's corner, 2 cm from the top.
    const int left = (paper.width() - size.width()) / 2 / block * block;
    const int top = int(20.0 / 25.4 * dpi) / block * block;
    return {QPoint(left, top), size};
}

bool TDraw2D::printPicture(QPrinter &printer)
{
    printer.setFullPage(true);
    const QImage image = platform::imageOf(bitmap());
    if (image.isNull())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect where = printedPictureRect(printer, image.size());
    // Whole blocks: the image is enlarged by nearest neighbour, never smoothed,
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // and kept exactly: a PDF printer would otherwise compress it as a photograph.
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    painter.drawImage(where, image);

    // What the picture was drawn from, the page's print caption too.
    const QString values = QString::fromStdString(describe::printText(*this));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int gap = printer.resolution() / 4;
    // A long formula wraps within the picture's width rather than run off the paper: between
    // words where it has spaces, anywhere where it has none. The lines take the height they
    // need, as far as the paper goes.
    QTextOption wrapped(Qt::AlignHCenter);
    wrapped.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QRectF below(where.left(), where.bottom() + 1 + gap, where.width(),
                       printer.paperRect(QPrinter::DevicePixel).bottom() - where.bottom() - gap);
    QRectF text = painter.boundingRect(below, values, wrapped);
    text.setLeft(below.left());
    text.setWidth(below.width());
    text.setTop(below.top());
    text.setHeight(std::min(text.height(), below.height()));
    painter.drawText(text, values, wrapped);
    return painter.end();
}

void TDraw2D::printPictureAs()
{
    auto *printer = new QPrinter(QPrinter::HighResolution);
    auto *dialog = new QPrintDialog(printer, this);
    dialog->setWindowTitle(QStringLiteral("Print picture"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    connect(dialog, &QDialog::destroyed, [printer] { delete printer; });
    connect(dialog, &QDialog::accepted, this, [this, printer] { printPicture(*printer); });
    // Shown without a nested event loop, as the save dialog.
    dialog->show();
}
