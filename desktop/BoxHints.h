// The edit boxes' reading hints: a box whose text is not a well-formed number says, as its
// tooltip and accessible description, how the Draw action reads it.
#pragma once

class QLineEdit;

// Keeps the box's tooltip and accessible description to ext::readingHint of its text, from now
// on and whenever the text changes. A well-formed number has no tooltip, and the description it
// had before. Only words: what the box reads as stays exactly the same.
// Example: a box holding "1,5" has the tooltip "Read as 1: the text stops at ',' (the decimal
// point is '.')".
void showReadingHints(QLineEdit *box);
