#pragma once

// The body of a desk that shows its rows as cards on narrow windows and as a table on wide
// ones, with its empty page when there are none: a stack whose pages are, in this order, the
// empty page, the cards and the table.

#include <functional>

class QResizeEvent;
class QStackedWidget;

namespace cards_or_table {

enum Page { EmptyPage, CardsPage, TablePage };

// Whether the resize to event's width crossed narrowBelow; narrow then follows it.
bool followWidth(const QResizeEvent *event, int narrowBelow, bool &narrow);

// Shows the empty page for no rows, else the cards (rebuilt by rebuildCards first) when narrow,
// else the table.
void show(QStackedWidget *body, int rows, bool narrow, const std::function<void()> &rebuildCards);

} // namespace cards_or_table
