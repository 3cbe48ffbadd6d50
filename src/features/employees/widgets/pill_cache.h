#pragma once

// Pills of the painted card grids, each picture kept for the next pill of the same text, look
// and size (cards repeat their statuses, departments and counts).

#include <QRect>
#include <QString>

class QPainter;
namespace pill {
struct Style;
}

namespace employee_ui {

// pill::paint of text at the left of area with the painter's font; returns the pill's rectangle.
QRect paintPillCached(QPainter &painter, const QRect &area, const QString &text, const pill::Style &style);

} // namespace employee_ui
