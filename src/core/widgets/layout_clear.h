#pragma once

#include <QList>

class QLayout;
class QWidget;

// What clearLayout does with each widget it takes out of the layout.
enum class LayoutClear {
    Keep,                     // left as it is, for the caller to place again
    Delete,                   // deleted at once (see installInputGuard)
    DeleteLater,              // deleted once its events are done
    HideAndDeleteLater,       // hidden at once, deleted once its events are done
    HideUnnameAndDeleteLater, // hidden and nameless at once (its parts keep theirs), deleted later
    Retire,                   // retireWidget: hidden and off its parent at once, deleted later
    RetirePage,               // retirePage: hidden and nameless at once, deleted later
};

// Empties layout: each widget goes as how says (those in keep are only taken out), nested
// layouts are emptied the same way and deleted, spacings deleted. A null layout is left alone.
void clearLayout(QLayout *layout, LayoutClear how, const QList<QWidget *> &keep = {});
// The same for all the items of layout but its first keepFirst and its last keepLast.
void clearLayoutItems(QLayout *layout, LayoutClear how, int keepFirst, int keepLast = 0);

// Watches the input events the application delivers (presses, releases, keys, shortcuts), so
// that a widget cleared with LayoutClear::Delete while one of those is delivered to it or to
// a widget inside it (a button whose click rebuilds the list it sits in) is not deleted
// under its own event: it goes as RetirePage does, hidden and nameless at once and deleted
// once the event is done. Installed once at start; clearLayout installs it too.
void installLayoutClearGuard();
