#include "features/payroll/models/payslip_adjustments.h"

#include "core/utils/money.h"
#include "core/widgets/amount_field.h"

#include "core/json.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/models/person_name.h"
#include "features/payroll/models/payslip_pdf_text.h"
#include "features/payroll/models/payslip_record.h"

#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>

namespace payslip_adjustments {

Reading readAdjustment(const QString &label, const QString &amountText)
{
    Reading reading;
    const QString text = amountText.trimmed();
    if (text.isEmpty())
        return reading;
    const std::optional<qint64> paise = amount_field::paise(text);
    if (!paise) {
        reading.amountError = money::parsePaise(text) ? QStringLiteral("At most two decimals")
                                                      : QStringLiteral("Enter a number");
        return reading;
    }
    if (*paise < 0) {
        reading.amountError = QStringLiteral("Can't be negative");
        return reading;
    }
    reading.paise = *paise;
    reading.amount = money::fromPaise(*paise);
    if (*paise > 0 && label.trimmed().isEmpty())
        reading.labelError = QStringLiteral("Name it for the slip");
    return reading;
}

DeductionEntry readDeduction(const QString &label, const QString &amountText)
{
    DeductionEntry entry;
    entry.label = label.trimmed();
    const std::optional<qint64> paise = amount_field::paise(amountText.trimmed());
    if (entry.label.isEmpty() || !paise) {
        entry.refusal = QStringLiteral("Enter a label and a valid amount");
        return entry;
    }
    if (*paise <= 0) {
        entry.refusal =
            QStringLiteral("Amount has to be more than zero -- remove the line instead");
        return entry;
    }
    entry.paise = *paise;
    entry.amount = money::fromPaise(*paise);
    return entry;
}

QString plainAmount(double amount)
{
    if (amount == 0)
        return {};
    QString text = money::toFixed(amount, 2);
    if (text.endsWith(QLatin1String(".00")))
        text.chop(3);
    return text;
}

QString extraLabel(const QJsonObject &record, const QString &key, const QString &fallback)
{
    const QString label = person_name::str(record.value(key + QStringLiteral("_label")));
    return label.isEmpty() ? fallback : label;
}

QString labelField(const QJsonObject &record, const QString &key, const QString &fallback)
{
    if (payroll_common::payrollNum(record.value(key)) <= 0)
        return {};
    return extraLabel(record, key, fallback);
}

bool isDraft(const QJsonObject &record)
{
    return record.value(QStringLiteral("status")).toString() ==
           QLatin1String(payslip_record::kDraft);
}

bool mayEditLine(bool manage, bool draft, bool canEdit, const QJsonObject &line)
{
    return manage && draft && canEdit && payslip_record::isManual(line);
}

QString monthName(const QJsonValue &month)
{
    static const QRegularExpression whole(QStringLiteral("^\\d+$"));
    const QString text = person_name::text(month);
    if (!whole.match(text).hasMatch())
        return {};
    const int m = text.toInt();
    if (m < 1 || m > 12)
        return {};
    return payslip_pdf_text::monthName(m);
}

} // namespace payslip_adjustments
