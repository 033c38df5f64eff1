// What an edit box says about itself: reading hints, the whole of a long text, the fault mark; as
// its tooltip and accessible description.
#include "desktop/BoxHints.h"

#include "ext/ReadingHint.h"
#include "desktop/platform/Utf16.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QStyle>

namespace {

// The notes of one box, a child of it.
class BoxNotes : public QObject {
public:
    BoxNotes(QLineEdit *box, const QString &plainDescription)
        : QObject(box), box_(box), plainDescription_(plainDescription)
    {
        setObjectName(QStringLiteral("boxNotes"));
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, &BoxNotes::update);
        update();
    }

    void setFault(const QString &reason)
    {
        if (fault_ == reason)
            return;
        if (fault_.isEmpty())
            ownFont_ = box_->testAttribute(Qt::WA_SetFont) ? box_->font() : QFont();
        fault_ = reason;
        // Only the frame: the text stays where it was, in the box's own font and colours.
        box_->setStyleSheet(reason.isEmpty() ? QString() : QStringLiteral("QLineEdit { border: 2px solid #e00000; }"));
        // Taking a style sheet away leaves the application's font set on the box, not the one it
        // had (an empty font: its window's).
        if (reason.isEmpty())
            box_->setFont(ownFont_);
        update();
    }
    const QString &fault() const { return fault_; }

    void update()
    {
        const QString text = box_->text();
        const QString hint = QString::fromStdU16String(ext::readingHint(platform::utf16(text)));
        QStringList tip;
        if (!fault_.isEmpty())
            tip << fault_;
        if (!fits())
            tip << text;
        if (!hint.isEmpty())
            tip << hint;
        box_->setToolTip(tip.join(u'\n'));
        QStringList description;
        if (!fault_.isEmpty())
            description << fault_;
        description << (hint.isEmpty() ? plainDescription_ : hint);
        description.removeAll(QString());
        box_->setAccessibleDescription(description.join(u'\n'));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == box_ && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
                                event->type() == QEvent::StyleChange))
            update();
        return false;
    }

private:
    // Whether the whole text shows between the box's frame and margins (the line edit keeps two
    // pixels each side, and one for the cursor).
    bool fits() const
    {
        const int frame = box_->hasFrame() ? box_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box_) : 0;
        const QMargins margins = box_->textMargins();
        const int room = box_->width() - 2 * frame - margins.left() - margins.right() - 2 * 2 - 1;
        return QFontMetrics(box_->font()).horizontalAdvance(box_->text()) <= room;
    }

    QLineEdit *box_;
    QString plainDescription_;
    QString fault_;
    QFont ownFont_;
};

BoxNotes *notesOf(const QLineEdit *box)
{
    return box ? box->findChild<BoxNotes *>(QStringLiteral("boxNotes"), Qt::FindDirectChildrenOnly) : nullptr;
}

BoxNotes *ensureNotes(QLineEdit *box)
{
    if (BoxNotes *notes = notesOf(box))
        return notes;
    return new BoxNotes(box, box->accessibleDescription());
}

} // namespace

void showReadingHints(QLineEdit *box)
{
    if (box)
        ensureNotes(box);
}

void markFault(QLineEdit *box, const QString &reason)
{
    if (box)
        ensureNotes(box)->setFault(reason);
}

void unmarkFault(QLineEdit *box)
{
    if (BoxNotes *notes = notesOf(box))
        notes->setFault(QString());
}

QString faultMark(const QLineEdit *box)
{
    const BoxNotes *notes = notesOf(box);
    return notes ? notes->fault() : QString();
}

void writeBox(QLineEdit *box, const QString &text)
{
    if (!box)
        return;
    if (box->text() != text)
        box->setText(text);
    // A text set puts the cursor after its end, and the box shows the end of a text too long for
    // it: a negative bound would look positive.
    box->setCursorPosition(0);
}
