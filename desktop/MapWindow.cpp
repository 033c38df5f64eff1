// The Map window: two formula boxes, their messages and the examples.
#include "desktop/MapWindow.h"

#include "desktop/platform/Utf16.h"
#include "engine/Map.h"
#include "ui_MapWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>

MapWindow::MapWindow(QWidget *parent) : platform::Form(parent), ui(std::make_unique<Ui::MapWindow>())
{
    // The ui's widgets exist only after setupUi, so the public fields are copied from it
    // afterwards and point into widgets the window owns.
    ui->setupUi(this);
    EditF1 = ui->EditF1;
    EditF2 = ui->EditF2;
    MessageF1 = ui->MessageF1;
    MessageF2 = ui->MessageF2;
    Examples = ui->Examples;
    // With a buddy, the label's mnemonic key moves focus to its box.
    ui->LabelF1->setBuddy(EditF1);
    ui->LabelF2->setBuddy(EditF2);
    setBorderStyle(BorderStyle::ToolWindow);

    // Rows follow engine::kMapExamples one for one, so choose can index the table by row.
    for (const engine::MapExample &e : engine::kMapExamples)
        Examples->addItem(QString::fromStdU16String(std::u16string(e.name)));
    connect(EditF1, &QLineEdit::textChanged, this, [this] { showMessage(EditF1, MessageF1); });
    connect(EditF2, &QLineEdit::textChanged, this, [this] { showMessage(EditF2, MessageF2); });
    // A click chooses; so does Return (activation), which some styles also give a click.
    connect(Examples, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(Examples->row(item)); });
    // Where one click already activates an item, itemActivated would follow itemClicked and choose
    // the example twice; only styles without that hint get the activation connection.
    if (!style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, Examples))
        connect(Examples, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { choose(Examples->row(item)); });
    connect(EditF1, &QLineEdit::returnPressed, this, &MapWindow::drawRequested);
    connect(EditF2, &QLineEdit::returnPressed, this, &MapWindow::drawRequested);
    // Added to the window, the action's keys work while the Map window is active: F5, and Ctrl
    // with either Return or the keypad's Enter.
    auto *drawKeys = new QAction(this);
    drawKeys->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return),
                            QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    addAction(drawKeys);
    connect(drawKeys, &QAction::triggered, this, &MapWindow::drawRequested);
    // setFormulas shows both messages itself, so they are right even where setText leaves the text
    // unchanged and no textChanged arrives.
    setFormulas(QString::fromStdU16String(std::u16string(ext::kBuiltInF1)),
                QString::fromStdU16String(std::u16string(ext::kBuiltInF2)));
}

MapWindow::~MapWindow() = default;

std::array<QString, 2> MapWindow::formulas() const
{
    return {EditF1->text(), EditF2->text()};
}

void MapWindow::setFormulas(const QString &f1, const QString &f2)
{
    EditF1->setText(f1);
    EditF2->setText(f2);
    showMessage(EditF1, MessageF1);
    showMessage(EditF2, MessageF2);
}

void MapWindow::showMessage(QLineEdit *box, QLabel *message)
{
    // The engine gets the box's text as UTF-16, and its answer is read as UTF-8.
    const QString text = QString::fromStdString(engine::formulaMessage(platform::utf16(box->text())));
    message->setText(text);
    // A screen reader hears the reason with the box.
    box->setAccessibleDescription(text);
}

void MapWindow::choose(int row)
{
    // A row outside the table, such as the -1 that row gives for an item not in the list, chooses
    // nothing.
    if (row < 0 || row >= int(engine::kMapExamples.size()))
        return;
    emit exampleChosen(engine::kMapExamples[std::size_t(row)]);
}
