#include "features/payroll/widgets/payroll_run_cards.h"

#include "core/json.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/payroll/models/payroll_run_rules.h"
#include "features/payroll/models/payslip_record.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace payroll_run_cards {

namespace {

using payroll_common::payrollDays;
using payroll_common::payrollDayWord;
using payroll_common::payrollInr;
using payroll_common::payrollNum;

constexpr QRgb kCardRed = 0xFFDC2626;
constexpr QRgb kCardGrey = 0xFF94A3B8;
constexpr QRgb kCardBlue = 0xFF004B93;
constexpr QRgb kCardTicked = 0xFF0E9F6E;

QWidget *chipRow(const QList<QWidget *> &chips)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    for (QWidget *chip : chips)
        if (chip)
            h->addWidget(chip);
    h->addStretch();
    return row;
}

QWidget *codeChip(const QJsonObject &row)
{
    const QString code = person_name::text(row.value(QStringLiteral("employee_code")));
    if (code.isEmpty())
        return nullptr;
    auto *chip = new WfMetaChip(code, QStringLiteral("badge"));
    chip->setObjectName(QStringLiteral("codeChip"));
    return chip;
}

// Leading piece, identity and chips, figure and pill, chevron: the card's row.
QWidget *personRow(QWidget *leading, const QJsonObject &row, const QList<QWidget *> &chips,
                   QWidget *amount, QWidget *pill)
{
    auto *content = new QWidget;
    auto *h = new QHBoxLayout(content);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    h->addWidget(leading, 0, Qt::AlignVCenter);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(8);
    middle->addWidget(new WfIdentity(row, 14, QStringLiteral("—")));
    middle->addWidget(chipRow(chips));
    h->addLayout(middle, 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(7);
    right->addWidget(amount, 0, Qt::AlignRight);
    right->addWidget(pill, 0, Qt::AlignRight);
    h->addLayout(right);
    h->addSpacing(2);
    h->addWidget(
        hr_look::iconLabel(QStringLiteral("chevron_right"), 18, hr_look::color(hr_look::muted)));
    return content;
}

} // namespace

QWidget *lopChip(const QJsonObject &row)
{
    const double lop = payrollNum(row.value(QStringLiteral("lop_days")));
    if (lop <= 0)
        return nullptr;
    auto *chip =
        new WfMetaChip(QStringLiteral("LOP ") + payrollDays(lop) + u' ' + payrollDayWord(lop),
                       QStringLiteral("event_busy"), QColor::fromRgba(kCardRed));
    chip->setObjectName(QStringLiteral("lopChip"));
    return chip;
}

QWidget *payslipCard(const QJsonObject &payslip, const PayslipCardOptions &options)
{
    const QString status = payslip_record::status(payslip);
    const QColor statusColor = QColor::fromRgba(payslip_record::statusColor(status));
    QWidget *leading = nullptr;
    if (!options.selectMode) {
        leading = new WfAvatar(payslip, 42, statusColor);
    } else {
        auto *box = new QWidget;
        box->setFixedSize(40, 40);
        auto *centre = new QHBoxLayout(box);
        centre->setContentsMargins(0, 0, 0, 0);
        if (payroll_run::isDraft(payslip)) {
            auto *check = new QCheckBox;
            check->setObjectName(QStringLiteral("slipCheck"));
            check->setChecked(options.ticked);
            if (options.ticked)
                check->setStyleSheet(QStringLiteral("QCheckBox::indicator:checked{background:%1;}")
                                         .arg(QColor::fromRgba(kCardTicked).name()));
            if (options.onToggle)
                QObject::connect(check, &QCheckBox::clicked, check, options.onToggle);
            centre->addWidget(check, 0, Qt::AlignCenter);
        } else {
            QLabel *lock =
                hr_look::iconLabel(QStringLiteral("lock"), 20, hr_look::color(hr_look::muted));
            lock->setObjectName(QStringLiteral("slipLock"));
            centre->addWidget(lock, 0, Qt::AlignCenter);
        }
        leading = box;
    }
    QList<QWidget *> chips{codeChip(payslip)};
    auto *gross =
        new WfMetaChip(QStringLiteral("Gross ") +
                           payrollInr(payrollNum(payslip.value(QStringLiteral("gross_earnings")))),
                       QStringLiteral("payments"));
    gross->setObjectName(QStringLiteral("grossChip"));
    chips << gross << lopChip(payslip);
    auto *amount = new WfAmount(payrollInr(payrollNum(payslip.value(QStringLiteral("net_pay")))),
                                QStringLiteral("net pay"), 15.5, {}, Qt::AlignRight);
    amount->setObjectName(QStringLiteral("netAmount"));
    auto *pill = new WfPill(payroll_common::payrollTitleCase(status), statusColor, {}, true);
    pill->setObjectName(QStringLiteral("statusPill"));

    WfCard::Options o;
    o.padding = QMargins(14, 13, 12, 13);
    o.onTap = options.onTap;
    o.onLongPress = options.onLongPress;
    o.ticked = options.ticked;
    o.accent = options.ticked ? QColor::fromRgba(kCardTicked) : statusColor;
    auto *card = new WfCard(personRow(leading, payslip, chips, amount, pill), o);
    card->setObjectName(QStringLiteral("payslipCard"));
    card->setProperty("payslipId", json::integer(payslip, QStringLiteral("id")));
    return card;
}

QWidget *employeeCard(const QJsonObject &row, bool prorated, std::function<void()> onTap)
{
    const bool structured = row.value(QStringLiteral("has_structure")) == QJsonValue(true);
    auto *avatar =
        structured ? new WfAvatar(row, 42) : new WfAvatar(row, 42, QColor::fromRgba(kCardRed));
    QList<QWidget *> chips{codeChip(row)};
    const QString designation = person_name::text(row.value(QStringLiteral("designation_name")));
    if (!designation.isEmpty())
        chips << new WfMetaChip(designation, QStringLiteral("work_outline"));
    chips << lopChip(row);
    const QJsonValue net = row.value(QStringLiteral("net_pay"));
    auto *amount =
        new WfAmount(net.isUndefined() ? QStringLiteral("—") : payrollInr(payrollNum(net)),
                     prorated ? QStringLiteral("earned so far") : QStringLiteral("net pay"), 15.5,
                     {}, Qt::AlignRight);
    amount->setObjectName(QStringLiteral("netAmount"));
    const QString slip = person_name::text(row.value(QStringLiteral("payslip_status")));
    WfPill *pill = nullptr;
    if (!structured)
        pill = new WfPill(QStringLiteral("No structure"), QColor::fromRgba(kCardRed),
                          QStringLiteral("warning_amber"), true);
    else if (!slip.isEmpty())
        pill = new WfPill(payroll_common::payrollTitleCase(slip),
                          QColor::fromRgba(payslip_record::statusColor(slip)), {}, true);
    else
        pill = new WfPill(QStringLiteral("Not run"), QColor::fromRgba(kCardGrey), {}, true);
    pill->setObjectName(QStringLiteral("statusPill"));

    WfCard::Options o;
    o.padding = QMargins(14, 13, 12, 13);
    o.onTap = std::move(onTap);
    o.accent = QColor::fromRgba(structured ? kCardBlue : kCardRed);
    auto *card = new WfCard(personRow(avatar, row, chips, amount, pill), o);
    card->setObjectName(QStringLiteral("employeeCard"));
    card->setProperty("employeeId", json::integer(row, QStringLiteral("employee")));
    return card;
}

} // namespace payroll_run_cards
