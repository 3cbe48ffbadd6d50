/*
 * Builds the rows and dividing lines of a card, appending each to the layout the caller passes and
 * keeping nothing afterwards.
 */
#include "features/attendance/widgets/attendance_rows.h"

#include "features/hrms_client/widgets/hr_look.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

namespace {
constexpr QRgb kRowIconBlue = 0xFF004B93;
constexpr QRgb kRowGreen = 0xFF00B853;
} // namespace

namespace attendance_rows {

void addRow(QBoxLayout *into, const QString &namePrefix, const QString &icon, const QString &label,
            const QString &value, const QColor &color, bool emphasised)
{
    // A valid color tints icon and value alike. Without one the icon is blue, while the value is
    // green if emphasised and ink if not, so the two can differ.
    const QColor iconColor = color.isValid() ? color : QColor::fromRgba(kRowIconBlue);
    const QColor valueColor = color.isValid() ? color
                              : emphasised    ? QColor::fromRgba(kRowGreen)
                                              : hr_look::color(hr_look::ink);
    auto *row = new QHBoxLayout;
    row->addWidget(hr_look::iconLabel(icon, 16, iconColor));
    row->addWidget(hr_look::label(label, 13, hr_look::slate,
                                  emphasised ? theme::weightSemiBold : theme::weightRegular),
                   1);
    auto *v = hr_look::label(value, emphasised ? 16 : 13, valueColor,
                             emphasised ? theme::weightBold : theme::weightSemiBold);
    // The name contains the label's text, so rewording a label also changes the name its value is
    // found by.
    v->setObjectName(namePrefix + label);
    row->addWidget(v);
    into->addLayout(row);
}

void addDivider(QBoxLayout *into)
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(hr_look::color(hr_look::line).name()));
    into->addWidget(line);
}

} // namespace attendance_rows
