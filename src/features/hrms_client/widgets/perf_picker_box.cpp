/*
 * Lays out a fixed-height picker box in its constructor alone: icon, upper-cased caption, then the
 * caller's drop-down in one row.
 */
#include "features/hrms_client/widgets/perf_picker_box.h"

#include "features/hrms_client/widgets/hr_look.h"

#include <QHBoxLayout>
#include <QLabel>

PerfPickerBox::PerfPickerBox(const QString &labelText, const QString &icon, QWidget *dropdown,
                             QWidget *parent)
    : QWidget(parent)
{
    using namespace hr_look;
    setObjectName(QStringLiteral("perfPickerBox"));
    // A QWidget subclass draws its style sheet's fill and border only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(boxSheet(QStringLiteral("#perfPickerBox"), color(page), color(line), 1, 12));
    setFixedHeight(52);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addWidget(iconLabel(icon, 17, color(muted)));
    row->addWidget(label(labelText.toUpper(), 9.5, muted, theme::weightBold + 100));
    if (dropdown)
        row->addWidget(dropdown, 1);
}
