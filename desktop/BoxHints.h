// What an edit box says about itself besides its text, as its tooltip and accessible description:
// how a text that is not a well-formed number is read, the whole of a text too long for the box,
// and why the last Draw failed on this box.
#pragma once

class QLineEdit;
class QString;

// Keeps the box's tooltip and accessible description to ext::readingHint of its text, from now
// on and whenever the text changes. A well-formed number has no tooltip, and the description it
// had before. Only words: what the box reads as stays exactly the same.
// Example: a box holding "1,5" has the tooltip "Read as 1: the text stops at ',' (the decimal
// point is '.')".
// A text wider than the box shows its start and has the whole text as the first line of the
// tooltip (before a hint). Example: "-0.52173913" in a 39-pixel box: the tooltip "-0.52173913".
void showReadingHints(QLineEdit *box);

// Marks the box as the one the last Draw failed on: a red frame, and the reason first in its
// tooltip and accessible description, until unmarkFault. Example: markFault(EditA2, "√ of a
// negative number: A's y is -1").
void markFault(QLineEdit *box, const QString &reason);
void unmarkFault(QLineEdit *box);
// The reason the box is marked with, or an empty text.
QString faultMark(const QLineEdit *box);

// Writes a text the program chose into the box, its view at the first character.
void writeBox(QLineEdit *box, const QString &text);
