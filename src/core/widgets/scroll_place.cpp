#include "core/widgets/scroll_place.h"

#include <QScrollBar>

#include <algorithm>

namespace scroll_place {

namespace {

const QString kWatch = QStringLiteral("scrollPlaceWatch");

void stopWatching(QScrollBar *bar)
{
    delete bar->findChild<QObject *>(kWatch, Qt::FindDirectChildrenOnly);
}

} // namespace

void restore(QScrollBar *bar, int value)
{
    if (!bar)
        return;
    // A place still being put back gives way to the new one.
    stopWatching(bar);
    if (value <= 0)
        return;
    bar->setValue(value);
    if (bar->maximum() >= value)
        return;
    auto *watch = new QObject(bar);
    watch->setObjectName(kWatch);
    QObject::connect(bar, &QScrollBar::rangeChanged, watch, [bar, value](int, int max) {
        bar->setValue(std::min(value, max));
        if (max >= value)
            stopWatching(bar);
    });
    // The reader's own scroll ends the wait: the place is theirs from then on.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, watch,
                     [bar](int) { stopWatching(bar); });
}

} // namespace scroll_place
