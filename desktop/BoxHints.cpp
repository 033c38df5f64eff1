// The edit boxes' reading hints, as tooltips and accessible descriptions.
#include "desktop/BoxHints.h"

#include "ext/ReadingHint.h"
#include "desktop/platform/Utf16.h"

#include <QLineEdit>
#include <QString>

namespace {

void updateHint(QLineEdit *box, const QString &plainDescription)
{
    const QString hint = QString::fromStdU16String(ext::readingHint(platform::utf16(box->text())));
    box->setToolTip(hint);
    box->setAccessibleDescription(hint.isEmpty() ? plainDescription : hint);
}

} // namespace

void showReadingHints(QLineEdit *box)
{
    if (!box)
        return;
    const QString plainDescription = box->accessibleDescription();
    updateHint(box, plainDescription);
    QObject::connect(box, &QLineEdit::textChanged, box,
                     [box, plainDescription] { updateHint(box, plainDescription); });
}
