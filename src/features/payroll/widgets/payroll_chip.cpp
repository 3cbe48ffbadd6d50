#include "features/payroll/widgets/payroll_chip.h"

#include "core/theme/theme_tokens.h"
#include "features/hrms_client/widgets/hr_look.h"

#include <QColor>
#include <QLabel>

QLabel *payrollChip(QWidget *parent)
{
    auto *chip = new QLabel(QStringLiteral("added by HR"), parent);
    chip->setObjectName(QStringLiteral("payrollChip"));
    chip->setFont(hr_look::font(10.5, theme::weightSemiBold));
    QColor border(palette::blueGrey500);
    border.setAlphaF(0.25);
    chip->setStyleSheet(QStringLiteral("QLabel#payrollChip { color: %1; background: %2; "
                                       "border: 1px solid %3; border-radius: 10px; "
                                       "padding: 3px 8px; }")
                            .arg(QColor(palette::blueGrey600).name(),
                                 QColor(0xFFECEFF1).name(),
                                 border.name(QColor::HexArgb)));
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return chip;
}
