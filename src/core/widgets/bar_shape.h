#pragma once

// The shape of a chart bar: rounded at the top corners, square where it stands on the baseline.

class QPainterPath;
class QRectF;

namespace bar_shape {

// A path that fills the whole of bar (its top corners rounded by radius, cut to half the bar's
// width and height), whatever fill rule the painter is given.
QPainterPath topRounded(const QRectF &bar, double radius);

} // namespace bar_shape
