/*
 * Decides which page of a stacked body is on show and reports when a resize moves the width across
 * the narrow threshold.
 */
#include "features/deals/widgets/cards_or_table.h"

#include <QResizeEvent>
#include <QStackedWidget>

namespace cards_or_table {

bool followWidth(const QResizeEvent *event, int narrowBelow, bool &narrow)
{
    const bool now = event->size().width() < narrowBelow;
    if (now == narrow)
        return false;
    narrow = now;
    return true;
}

void show(QStackedWidget *body, int rows, bool narrow, const std::function<void()> &rebuildCards)
{
    if (rows == 0) {
        body->setCurrentIndex(EmptyPage);
    } else if (narrow) {
        // Rebuilt before the switch, so the cards are current when their page appears.
        rebuildCards();
        body->setCurrentIndex(CardsPage);
    } else {
        body->setCurrentIndex(TablePage);
    }
}

} // namespace cards_or_table
