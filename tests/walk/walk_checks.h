#pragma once

// What the screen walk looks for in a rendered window, as a person would: text that needs more
// room than it has (and is not deliberately elided), widgets outside their window, pop-ups
// with nothing painted, sheets cut short without a scroll bar, filled buttons whose text does
// not stand out from their fill, controls under the floating assistant button.

#include <QString>
#include <QStringList>

class QWidget;

namespace walk {

struct Finding
{
    QString kind;  // "clipped", "outside", "unpainted", "cut sheet", "low contrast", "covered",
                   // "warning", "not opened"
    QString where; // object path or text
    QString detail;
    QString key() const { return kind + QLatin1Char('|') + where; }
};

QList<Finding> inspect(QWidget *window);

} // namespace walk
