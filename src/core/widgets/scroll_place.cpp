#include "core/widgets/scroll_place.h"

#include <QScrollBar>

#include <algorithm>
#include <memory>

namespace scroll_place {

void restore(QScrollBar *bar, int value)
{
    if (!bar || value <= 0)
        return;
    bar->setValue(value);
    if (bar->maximum() >= value)
        return;
    auto taken = std::make_shared<QMetaObject::Connection>();
    *taken = QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, value, taken](int, int max) {
        bar->setValue(std::min(value, max));
        if (max >= value)
            QObject::disconnect(*taken);
    });
}

} // namespace scroll_place
