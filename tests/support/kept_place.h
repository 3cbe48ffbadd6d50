#pragma once

// Whether a page keeps what the user is doing while it updates: the field being typed in keeps
// its focus, caret and text; a choice leaves the page's scroll place where it was.

#include <QString>

class QLineEdit;
class QScrollArea;
class QWidget;

namespace norvane::test {

// Types text into edit one key at a time as a person does: each key goes to the widget that has
// the focus at that moment, and the event loop runs between keys (so that any rebuild a key
// asked for has happened before the next). Empty when edit (or a field of its name drawn again
// in its place that took the focus over) holds its text followed by text, has the focus and its
// caret at the end; otherwise what went wrong.
QString typingFault(QLineEdit *edit, const QString &text);
// The same after a click on the field's middle, as a person starts typing; the click must
// give it the focus ("the field takes no focus" otherwise, naming what holds it).
QString clickTypingFault(QLineEdit *edit, const QString &text);

// Makes a choice in a drop-down as a person does: a QComboBox by the Down key (Up at its last
// item) while it has the focus, a SearchableDropdown by opening its list and clicking an item
// other than the chosen one. False when there is nothing else to choose or the list did not open.
bool chooseAnother(QWidget *dropdown);

// The scroll area that scrolls the page around widget: its outermost ancestor scroll area that
// can scroll vertically; null when none can.
QScrollArea *pageScrollArea(QWidget *widget);

} // namespace norvane::test
