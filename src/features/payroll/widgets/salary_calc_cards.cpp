#include "features/payroll/widgets/salary_calc_cards.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/flow_layout.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/payroll/models/payslip_record.h"
#include "features/payroll/models/salary_calc_state.h"
#include "features/payroll/widgets/payroll_chip.h"
#include "features/payroll/widgets/salary_calc_look.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace hr_look;
using payroll_common::payrollDays;
using payroll_common::payrollInr;
using payroll_common::payrollNum;
using salary_calc::SalaryCalcState;

const QString kDash = QStringLiteral("—");

QString calcText(const QJsonObject &o, const char *key)
{
    return person_name::text(o.value(QLatin1String(key)));
}

QList<QJsonObject> calcObjects(const QJsonObject &o, const char *key)
{
    QList<QJsonObject> items;
    for (const QJsonValue &v : o.value(QLatin1String(key)).toArray())
        if (v.isObject())
            items << v.toObject();
    return items;
}

bool calcHas(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
}

QString calcAmount(const QJsonObject &o, const char *key)
{
    return payrollInr(payrollNum(o.value(QLatin1String(key))));
}

QLabel *wrapped(const QString &text, qreal size, const QColor &colour,
                int weight = theme::weightRegular)
{
    QLabel *l = label(text, size, colour, weight);
    l->setWordWrap(true);
    return l;
}

// A white section card: a tinted icon tile and the upper-case caption over the content.
QFrame *sectionCard(const QString &objectName, const QString &caption, const QColor &colour,
                    const QString &icon, QLayout *content)
{
    auto *card = new QFrame;
    card->setObjectName(objectName);
    card->setStyleSheet(boxSheet(QStringLiteral("QFrame#") + objectName, color(white),
                                 color(line), 1, 14));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel *tile = iconLabel(icon, 16, colour);
    tile->setFixedSize(28, 28);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                            .arg(theme::css(at(colour.rgba(), 0.11))));
    head->addWidget(tile);
    QLabel *title = label(caption.toUpper(), 11.5, color(slate), theme::weightBold);
    title->setFont(font(11.5, theme::weightBold, 0.8));
    head->addWidget(title, 1);
    col->addLayout(head);
    col->addLayout(content);
    return card;
}

// A lightly tinted note with its icon at the left.
QFrame *calcNote(const QString &objectName, const QString &text, const QColor &colour,
                 const QString &icon)
{
    auto *note = new QFrame;
    note->setObjectName(objectName);
    note->setStyleSheet(boxSheet(QStringLiteral("QFrame#") + objectName,
                                 at(colour.rgba(), 0.07),
                                 at(colour.rgba(), 0.35), 1, 12));
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(iconLabel(icon, 18, colour), 0, Qt::AlignTop);
    QLabel *body = wrapped(text, 12.5, color(salary_calc_look::bodyText));
    body->setObjectName(QStringLiteral("noteText"));
    row->addWidget(body, 1);
    return note;
}

QWidget *headlineChip(const QString &text)
{
    QLabel *chip = label(text, 11.5, QColor(Qt::white), theme::weightSemiBold);
    chip->setObjectName(QStringLiteral("headlineChip"));
    chip->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgba(255,255,255,38);"
                                       " border: 1px solid rgba(255,255,255,64);"
                                       " border-radius: 10px; padding: 3px 9px; }"));
    return chip;
}

QWidget *netCard(const SalaryCalcState &s)
{
    const QJsonObject e = s.employee();
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("netCard"));
    card->setStyleSheet(
        QStringLiteral("QFrame#netCard { border-radius: 18px; background: qlineargradient("
                       "x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2); }")
            .arg(theme::css(brandBlue), theme::css(auroraMiddle)));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(20, 18, 20, 18);
    col->setSpacing(8);
    QString caption;
    if (s.isRange())
        caption = QStringLiteral("Earned ") + s.period();
    else if (s.prorated())
        caption = QStringLiteral("Earned in ") + s.monthLabel() + QStringLiteral(" up to ") +
                  s.coversTo();
    else
        caption = QStringLiteral("Net pay for ") + s.period();
    QLabel *head = label(caption, 13, QColor(255, 255, 255, 220), theme::weightMedium);
    head->setObjectName(QStringLiteral("netCaption"));
    col->addWidget(head);
    QLabel *net = label(calcHas(e, "net_pay") ? calcAmount(e, "net_pay") : kDash, 32,
                        QColor(Qt::white), theme::weightBold);
    net->setObjectName(QStringLiteral("netAmount"));
    col->addWidget(net);
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 6, 6);
    if (const QString code = calcText(e, "employee_code"); !code.isEmpty())
        flow->addWidget(headlineChip(code));
    if (const QString role = calcText(e, "designation_name"); !role.isEmpty())
        flow->addWidget(headlineChip(role));
    const double lop = payrollNum(e.value(QStringLiteral("lop_days")));
    flow->addWidget(headlineChip(
        lop > 0 ? payrollDays(lop) + QStringLiteral(" unpaid of ") +
                      payrollDays(payrollNum(e.value(QStringLiteral("total_days")))) +
                      QStringLiteral(" days")
                : QStringLiteral("Full attendance")));
    col->addWidget(chips);
    return card;
}

QWidget *dayStat(const QString &objectName, double value, const QString &caption,
                 const QColor &colour)
{
    auto *box = new QWidget;
    box->setObjectName(objectName);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    QLabel *figure = label(payrollDays(value), 21, colour, theme::weightBold);
    figure->setObjectName(QStringLiteral("dayFigure"));
    figure->setAlignment(Qt::AlignCenter);
    QLabel *cap = label(caption, 11.5, color(slate));
    cap->setAlignment(Qt::AlignCenter);
    col->addWidget(figure);
    col->addWidget(cap);
    return box;
}

QWidget *daysCard(const SalaryCalcState &s)
{
    const QJsonObject e = s.employee();
    const double total = payrollNum(e.value(QStringLiteral("total_days")));
    const double lop = payrollNum(e.value(QStringLiteral("lop_days")));
    auto *col = new QVBoxLayout;
    col->setSpacing(8);
    auto *stats = new QHBoxLayout;
    const QString first = s.isRange()     ? QStringLiteral("Days in range")
                          : s.prorated() ? QStringLiteral("Days so far")
                                         : QStringLiteral("Days in month");
    stats->addWidget(dayStat(QStringLiteral("daysTotal"), total, first, color(ink)), 1);
    stats->addWidget(dayStat(QStringLiteral("daysPaid"), total - lop, QStringLiteral("Paid"),
                             color(salary_calc_look::earned)),
                     1);
    stats->addWidget(dayStat(QStringLiteral("daysUnpaid"), lop, QStringLiteral("Unpaid"),
                             lop > 0 ? color(redAccent) : color(salary_calc_look::disabledText)),
                     1);
    col->addLayout(stats);
    const QString days = payrollDays(total);
    col->addWidget(wrapped(
        s.prorated() ? QStringLiteral("Every day counted here is payable — week-offs and company "
                                      "holidays included, both paid in full and never docked.")
                     : QStringLiteral("The salary covers all ") + days + QStringLiteral(" days of ") +
                           s.period() +
                           QStringLiteral(" — week-offs and company holidays included, both "
                                          "paid in full and never docked."),
        12, color(slate)));
    col->addWidget(wrapped(
        s.prorated() ? QStringLiteral("Each day is worth its own month's salary divided by that "
                                      "month's length, and the heads are prorated to match.")
                     : QStringLiteral("So a day away costs a day of it: gross ÷ ") + days +
                           QStringLiteral(", and PF and ESI shrink by the same share."),
        12, color(slate)));
    return sectionCard(QStringLiteral("daysCard"), QStringLiteral("Days"), color(brandBlue),
                       QStringLiteral("event_available"), col);
}

QWidget *monthsCard(const QList<QJsonObject> &months)
{
    auto *col = new QVBoxLayout;
    col->setSpacing(10);
    for (const QJsonObject &m : months) {
        auto *row = new QHBoxLayout;
        auto *left = new QVBoxLayout;
        left->setSpacing(2);
        left->addWidget(label(calcText(m, "period"), 13.5, color(ink), theme::weightBold));
        QString detail = payrollDays(payrollNum(m.value(QStringLiteral("paid_days")))) +
                         QStringLiteral(" paid of ") +
                         payrollDays(payrollNum(m.value(QStringLiteral("total_days")))) +
                         QStringLiteral(" days taken, priced over ") +
                         payrollDays(payrollNum(m.value(QStringLiteral("days_in_month"))));
        if (calcHas(m, "monthly_gross"))
            detail += QStringLiteral(" of a ") + calcAmount(m, "monthly_gross") +
                      QStringLiteral(" month");
        QLabel *sub = wrapped(detail, 12, color(slate));
        sub->setObjectName(QStringLiteral("monthDetail"));
        left->addWidget(sub);
        row->addLayout(left, 1);
        row->addWidget(label(calcHas(m, "gross_earnings") ? calcAmount(m, "gross_earnings")
                                                          : kDash,
                             13.5, color(ink), theme::weightBold),
                       0, Qt::AlignTop);
        col->addLayout(row);
    }
    return sectionCard(QStringLiteral("monthsCard"), QStringLiteral("Month by month"),
                       color(brandBlue), QStringLiteral("calendar_month"), col);
}

// The monthly gross behind a one-month prorated figure; empty when there is none to show.
QString structureNote(const SalaryCalcState &s, const QList<QJsonObject> &months)
{
    if (!s.prorated() || months.size() != 1 || !calcHas(months.first(), "monthly_gross"))
        return {};
    const QJsonObject &m = months.first();
    QString text = calcAmount(m, "monthly_gross") + QStringLiteral(" a month on the salary structure");
    if (const QString from = calcText(m, "structure_from"); !from.isEmpty())
        text += QStringLiteral(" effective ") + salary_calc::shortDate(from);
    return text + QStringLiteral(", prorated to ") +
           payrollDays(payrollNum(m.value(QStringLiteral("paid_days")))) + QStringLiteral(" of ") +
           payrollDays(payrollNum(m.value(QStringLiteral("days_in_month")))) +
           QStringLiteral(" days.");
}

struct LinesLook
{
    QString objectName;
    QString caption;
    QColor colour;
    QString icon;
    const char *linesKey;
    QString emptyText;
    QString totalLabel;
    const char *totalKey;
    QString footnote;
};

QWidget *linesCard(const QJsonObject &e, const LinesLook &look)
{
    auto *col = new QVBoxLayout;
    col->setSpacing(8);
    const QList<QJsonObject> lines = calcObjects(e, look.linesKey);
    if (lines.isEmpty())
        col->addWidget(label(look.emptyText, 12.5, color(slate)));
    for (const QJsonObject &line : lines) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        QLabel *name = label(calcText(line, "label"), 13, color(salary_calc_look::bodyText));
        name->setObjectName(QStringLiteral("lineLabel"));
        row->addWidget(name);
        if (calcText(line, "source") == QLatin1String("MANUAL"))
            row->addWidget(payrollChip());
        row->addStretch();
        QLabel *amount = label(calcAmount(line, "amount"), 13, color(ink), theme::weightSemiBold);
        amount->setObjectName(QStringLiteral("lineAmount"));
        row->addWidget(amount);
        col->addLayout(row);
    }
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(line)));
    col->addWidget(rule);
    auto *total = new QHBoxLayout;
    total->addWidget(label(look.totalLabel, 13, color(ink), theme::weightSemiBold), 1);
    QLabel *sum = label(calcAmount(e, look.totalKey), 14, look.colour, theme::weightBold);
    sum->setObjectName(QStringLiteral("lineTotal"));
    total->addWidget(sum);
    col->addLayout(total);
    if (!look.footnote.isEmpty()) {
        QLabel *note = wrapped(look.footnote, 11.5, color(slate));
        note->setObjectName(QStringLiteral("structureNote"));
        col->addWidget(note);
    }
    return sectionCard(look.objectName, look.caption, look.colour, look.icon, col);
}

QWidget *unpaidDaysCard(const SalaryCalcState &s, const SalaryCalcCardActions &actions)
{
    const QList<QJsonObject> days = calcObjects(s.employee(), "unpaid_days");
    auto *col = new QVBoxLayout;
    col->setSpacing(8);
    if (days.isEmpty()) {
        col->addWidget(label(QStringLiteral("Nothing docked — the whole period is paid."), 12.5,
                             color(slate)));
    } else {
        if (s.adjustable() && actions.adjustDays) {
            QPushButton *adjust = textButton(QStringLiteral("Adjust these days"),
                                             QStringLiteral("adjustDaysButton"), color(brandBlue));
            adjust->setIcon(icons::icon(QStringLiteral("edit_calendar"), color(brandBlue), 16));
            QObject::connect(adjust, &QPushButton::clicked, adjust, actions.adjustDays);
            col->addWidget(adjust, 0, Qt::AlignLeft);
        }
        for (const QJsonObject &day : days) {
            auto *row = new QHBoxLayout;
            row->setSpacing(10);
            QLabel *date = label(salary_calc::dayLabel(calcText(day, "date")), 12.5, color(ink),
                                 theme::weightSemiBold);
            date->setFixedWidth(96);
            row->addWidget(date);
            row->addWidget(wrapped(calcText(day, "reason"), 12.5, color(slate)), 1);
            const double portion = payrollNum(day.value(QStringLiteral("portion")));
            QLabel *docked = label(QStringLiteral("-") + payrollDays(portion) + QLatin1Char(' ') +
                                       (portion == 1 ? QStringLiteral("day")
                                                     : QStringLiteral("days")),
                                   12.5, color(redAccent), theme::weightSemiBold);
            docked->setObjectName(QStringLiteral("unpaidPortion"));
            row->addWidget(docked);
            col->addLayout(row);
        }
    }
    return sectionCard(QStringLiteral("unpaidDaysCard"), QStringLiteral("Unpaid days"),
                       color(redAccent), QStringLiteral("event_busy"), col);
}

QWidget *payslipCard(const SalaryCalcState &s, const SalaryCalcCardActions &actions)
{
    const QJsonObject e = s.employee();
    const QString month = s.monthLabel();
    if (!calcHas(e, "payslip_id")) {
        const QString text =
            QStringLiteral("No payslip generated for ") + month +
            (s.prorated()
                 ? QStringLiteral(" yet. A run before the month closes writes exactly these "
                                  "figures — what has been earned so far, with the days still to "
                                  "come left unpaid until they are worked. The slip below prints "
                                  "them as they stand.")
                 : QStringLiteral(" yet. These figures are what a payroll run would write, and "
                                  "the slip below prints them as they stand."));
        return calcNote(QStringLiteral("noPayslipNote"), text, color(salary_calc_look::noteGrey),
                        QStringLiteral("receipt_long"));
    }
    const QString status = calcText(e, "payslip_status");
    QString text;
    if (status == QLatin1String("DRAFT"))
        text = QStringLiteral("A draft payslip exists for ") + month +
               (s.prorated() ? QStringLiteral(". Recomputing it now writes exactly these figures; "
                                              "recompute again once the month closes for the "
                                              "month's own.")
                             : QStringLiteral(". Recomputing it from the Payroll screen writes "
                                              "exactly these figures."));
    else
        text = payroll_common::payrollTitleCase(status) +
               QStringLiteral(" — this payslip is settled and a payroll run won't touch it, "
                              "whatever attendance says now.");
    const QColor colour = color(payslip_record::statusColor(status));
    auto *col = new QVBoxLayout;
    col->setSpacing(10);
    QLabel *body = wrapped(text, 12.5, color(salary_calc_look::bodyText));
    body->setObjectName(QStringLiteral("payslipText"));
    col->addWidget(body);
    auto *open = new QPushButton(QStringLiteral("Open payslip"));
    open->setObjectName(QStringLiteral("openPayslipButton"));
    open->setIcon(icons::icon(QStringLiteral("open_in_new"), colour, 16));
    open->setStyleSheet(secondaryButtonSheet(colour));
    QObject::connect(open, &QPushButton::clicked, open, actions.openPayslip);
    col->addWidget(open, 0, Qt::AlignLeft);
    QFrame *card = sectionCard(QStringLiteral("payslipCard"), QStringLiteral("Payslip"), colour,
                               QStringLiteral("receipt_long"), col);
    card->setProperty("statusColour", colour);
    return card;
}

} // namespace

QList<QWidget *> salaryCalcCards(const SalaryCalcState &s, const SalaryCalcCardActions &actions)
{
    const QJsonObject e = s.employee();
    const bool structure = e.value(QStringLiteral("has_structure")).toBool(false);
    const QList<QJsonObject> months = calcObjects(e, "months");
    QList<QWidget *> cards;
    cards << netCard(s);
    if (!s.isRange() && s.monthInProgress())
        cards << calcNote(QStringLiteral("inProgressNote"),
                          s.monthLabel() +
                              QStringLiteral(" isn't over yet, so this is what's been earned up "
                                             "to ") +
                              s.coversTo() +
                              QStringLiteral(" — not a full month. The whole month's figures "
                                             "appear once it closes."),
                          color(salary_calc_look::inProgress), QStringLiteral("hourglass_top"));
    cards << daysCard(s);
    if (!structure)
        cards << calcNote(QStringLiteral("noStructureNote"),
                          QStringLiteral("No salary structure on record for this employee, so "
                                         "there's nothing to price the days from — a payroll run "
                                         "skips them too. Add one from Salary Structures."),
                          color(redAccent), QStringLiteral("info"));
    if (s.isRange() && months.size() > 1)
        cards << monthsCard(months);
    if (structure) {
        const bool prorated = s.prorated();
        cards << linesCard(e, LinesLook{QStringLiteral("earningsCard"),
                                        prorated ? QStringLiteral("Earned")
                                                 : QStringLiteral("Earnings"),
                                        color(salary_calc_look::earned),
                                        QStringLiteral("trending_up"), "earnings",
                                        QStringLiteral("No earning heads on the salary structure."),
                                        prorated ? QStringLiteral("Gross earned")
                                                 : QStringLiteral("Gross earnings"),
                                        "gross_earnings", structureNote(s, months)});
        cards << linesCard(e, LinesLook{QStringLiteral("deductionsCard"),
                                        QStringLiteral("Deductions"), color(redAccent),
                                        QStringLiteral("trending_down"), "deductions",
                                        QStringLiteral("Nothing deducted."),
                                        QStringLiteral("Total deductions"), "total_deductions",
                                        {}});
    }
    cards << unpaidDaysCard(s, actions);
    if (s.isRange())
        cards << calcNote(QStringLiteral("rangeNote"),
                          QStringLiteral("A date range isn't a payroll period — no payslip is "
                                         "generated for it. The heads are prorated to the days in "
                                         "it, so a fortnight doesn't carry a whole month's "
                                         "professional tax. The slip below is these figures on "
                                         "the company letterhead, marked as what it is."),
                          color(salary_calc_look::noteGrey), QStringLiteral("info"));
    else
        cards << payslipCard(s, actions);
    return cards;
}
