#pragma once

// A row of the attendance cards: an icon, a label and a value at the right. Emphasised rows
// have a semi-bold label and a larger bold value, green unless a colour is given. The value
// label is named prefix + label so that tests and callers can find it.

#include <QColor>
#include <QString>

class QBoxLayout;

namespace attendance_rows {

void addRow(QBoxLayout *into, const QString &namePrefix, const QString &icon, const QString &label,
            const QString &value, const QColor &color = {}, bool emphasised = false);
void addDivider(QBoxLayout *into);

} // namespace attendance_rows
