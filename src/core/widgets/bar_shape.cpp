#include "core/widgets/bar_shape.h"

#include <QPainterPath>
#include <QRectF>
#include <algorithm>

namespace bar_shape {

QPainterPath topRounded(const QRectF &bar, double radius)
{
    const double r = std::max(0.0, std::min({radius, bar.width() / 2, bar.height() / 2}));
    QPainterPath path;
    // Overlapping parts join under the winding rule; the even-odd default would cut them out.
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(bar, r, r);
    path.addRect(bar.adjusted(0, r, 0, 0));
    return path.simplified();
}

} // namespace bar_shape
