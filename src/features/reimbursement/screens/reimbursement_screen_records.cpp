/*
 * Turns the Records filters into a list of claims and draws the view around it. The period fields
 * become one date range in periodRange, which periodRecords, inRecordPeriod and periodMonths
 * share, so list, totals and export months agree on the period. Controls in recordsView call the
 * setters, which change a field and ask for a later rebuild; that builds the view afresh from the
 * fields. Days and months are compared as text, which works because year, month and day stand in
 * that order at fixed width.
 */
#include "features/reimbursement/screens/reimbursement_screen.h"


#include "core/async.h"
#include "core/utils/date_utils.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/reimbursement/models/claim_rules.h"
#include "features/reimbursement/models/claim_lists.h"
#include "features/reimbursement/widgets/reimb_view_parts.h"
#include "features/reimbursement/widgets/tile_rows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using reimb::str;
using namespace reimb_view_parts;
using namespace claim_lists;

// ---- Records

std::optional<std::pair<QString, QString>> ReimbursementScreen::periodRange() const
{
    // First of the next month less one day, so leap years come out right: February 2024 gives 29.
    const auto lastDay = [](int y, int m) { return QDate(y, m, 1).addMonths(1).addDays(-1).day(); };
    // Both ends of the range are inclusive. nullopt means no limit on the date, which callers
    // treat as all time.
    switch (m_periodMode) {
    case PeriodMode::FinancialYear:
        // A financial year runs from April to March: a start of 2024 gives 2024-04-01 to
        // 2025-03-31.
        return std::pair{reimb::iso(m_fyStart, 4, 1), reimb::iso(m_fyStart + 1, 3, 31)};
    case PeriodMode::Quarter:
        // The fourth quarter lies in the next calendar year, and the formula below would give
        // month 13 for it. Start 2024 gives 2025-01-01 to 2025-03-31.
        if (m_fyQuarter == 4)
            return std::pair{reimb::iso(m_fyStart + 1, 1, 1), reimb::iso(m_fyStart + 1, 3, 31)};
        {
            // Quarters 1 to 3 start in months 4, 7 and 10. Quarter 2 of 2024 gives 2024-07-01 to
            // 2024-09-30.
            const int first = 3 * m_fyQuarter + 1;
            return std::pair{reimb::iso(m_fyStart, first, 1),
                             reimb::iso(m_fyStart, first + 2, lastDay(m_fyStart, first + 2))};
        }
    case PeriodMode::Month:
        break;
    }
    // A chosen month wins over the chosen year, which is used only when no month is set.
    if (m_recordMonth) {
        bool y = false, m = false;
        const int year = m_recordMonth->section(u'-', 0, 0).toInt(&y);
        const int month = m_recordMonth->section(u'-', 1, 1).toInt(&m);
        // A key that isn't a year and a month from 1 to 12, such as "2025-13", gives no range.
        if (!y || !m || month < 1 || month > 12)
            return std::nullopt;
        return std::pair{reimb::iso(year, month, 1), reimb::iso(year, month, lastDay(year, month))};
    }
    if (m_recordYear)
        return std::pair{reimb::iso(*m_recordYear, 1, 1), reimb::iso(*m_recordYear, 12, 31)};
    return std::nullopt;
}

QString ReimbursementScreen::periodLabel() const
{
    // Tests the fields in the same order as periodRange, so the words match the dates. An empty
    // label stands for all time, and callers check for it.
    switch (m_periodMode) {
    case PeriodMode::FinancialYear:
        return reimb::fyLabel(m_fyStart);
    case PeriodMode::Quarter:
        return QStringLiteral("Q%1 ").arg(m_fyQuarter) + reimb::fyLabel(m_fyStart);
    case PeriodMode::Month:
        break;
    }
    if (m_recordMonth)
        return recordMonthLabel(*m_recordMonth);
    if (m_recordYear)
        return QString::number(*m_recordYear);
    return {};
}

// Without a range every claim is in; with one, a claim that has no expense day is out.
bool ReimbursementScreen::inRecordPeriod(const QJsonObject &claim) const
{
    const auto range = periodRange();
    if (!range)
        return true;
    // The date part of the expense date is compared.
    const QString day = reimb::expenseDay(claim);
    return !day.isEmpty() && day >= range->first && day <= range->second;
}

// Applies employee and period but not status, because the status chips need counts over all
// statuses.
QList<QJsonObject> ReimbursementScreen::periodRecords() const
{
    const auto range = periodRange();
    const QString employeeKey = QStringLiteral("employee");
    const QString dateKey = QStringLiteral("expense_date");
    QList<QJsonObject> out;
    for (const QJsonObject &c : m_all) {
        // idOf gives an optional, so a claim without a readable employee id never equals a chosen
        // employee and is dropped.
        if (m_recordEmployee && reimb::idOf(c.value(employeeKey)) != m_recordEmployee)
            continue;
        if (range) {
            // The date part of the expense date is compared.
            const QString day = c.value(dateKey).toString().trimmed().left(10);
            // A date with a time, "2024-07-15T10:00", has been cut to "2024-07-15" and compares
            // like a plain one. A missing or shorter date is dropped, but only when a range is
            // set.
            if (day.size() < 10 || day < range->first || day > range->second)
                continue;
        }
        out.append(c);
    }
    return out;
}

QList<QJsonObject> ReimbursementScreen::shownRecords() const
{
    QList<QJsonObject> out;
    // The status is compared exactly as stored, the same test recordsView uses for its list, so
    // the export holds the claims on screen.
    for (const QJsonObject &c : periodRecords())
        if (!m_recordStatus || c.value(QStringLiteral("status")).toString() == *m_recordStatus)
            out.append(c);
    return out;
}

// Lists month keys from first to last without gaps. With a range they come from the period, so
// quarter 2 of 2024 gives 2024-07, 2024-08 and 2024-09 even if a month has no claims.
QStringList ReimbursementScreen::periodMonths(const QList<QJsonObject> &claims) const
{
    QString first, last;
    if (const auto range = periodRange()) {
        first = range->first.left(7);
        last = range->second.left(7);
    } else {
        // With no range, the earliest and latest months among the claims set the ends; claims
        // without a month are passed over.
        for (const QJsonObject &c : claims) {
            const QString k = reimb::monthKey(c);
            if (k.isEmpty())
                continue;
            if (first.isEmpty() || k < first)
                first = k;
            if (last.isEmpty() || k > last)
                last = k;
        }
        // No claim had a month, so there is nothing to list.
        if (first.isEmpty())
            return {};
    }
    QStringList out;
    int year = first.left(4).toInt();
    int month = first.mid(5, 2).toInt();
    if (month < 1 || month > 12)
        return {};
    // The test comes after the append, so the last month is included and a single month gives one
    // entry. The size limit ends the loop at 241 entries if last is never met, for example because
    // it lies before first.
    while (true) {
        const QString key = reimb::iso(year, month, 1).left(7);
        out << key;
        if (key == last || out.size() > 240)
            break;
        // December rolls over: 2024-12 is followed by 2025-01.
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return out;
}

// Builds the export's file name from whose claims they are and the period; a team view with no
// period gives "Reimbursements_My-Team_All time" before fileName is applied.
QString ReimbursementScreen::recordsFileBase() const
{
    QString scope;
    if (m_recordEmployee) {
        scope = nameInList(m_all, *m_recordEmployee);
        // The name is looked up among the loaded claims, so an employee with none there gets a
        // general word instead.
        if (scope.isEmpty())
            scope = QStringLiteral("Employee");
    } else {
        scope = everyoneScope() ? QStringLiteral("Everyone") : QStringLiteral("My-Team");
    }
    const QString period = periodLabel().isEmpty() ? QStringLiteral("All time") : periodLabel();
    return reimb::fileName(QStringLiteral("Reimbursements_") + scope + u'_' + period);
}

// On a switch to Quarter or FY, the financial year is worked out from the chosen month or year, so
// the user stays near the same dates. Month and year themselves are kept and apply again on return
// to Month.
void ReimbursementScreen::setPeriodMode(PeriodMode mode)
{
    if (mode != PeriodMode::Month) {
        if (m_recordMonth) {
            bool y = false, m = false;
            const int year = m_recordMonth->section(u'-', 0, 0).toInt(&y);
            const int month = m_recordMonth->section(u'-', 1, 1).toInt(&m);
            if (y && m) {
                // January to March belong to the financial year that began the year before:
                // 2025-02 gives 2024, 2025-04 gives 2025.
                m_fyStart = month >= 4 ? year : year - 1;
                m_fyQuarter = reimb::quarterOfMonth(month);
            }
        } else if (m_recordYear) {
            // A year alone says nothing about the quarter, so m_fyQuarter stays as it was.
            m_fyStart = *m_recordYear;
        }
    }
    m_periodMode = mode;
    // The setters run inside signals of widgets in this view, and a Qt widget must not be deleted
    // while it is still emitting, so they ask for a later rebuild.
    rebuildLater();
}

void ReimbursementScreen::setRecordMonth(std::optional<QString> month)
{
    m_recordMonth = month;
    // The year follows the month, so the two dropdowns agree. Clearing the month leaves the year,
    // which widens the period to that whole year.
    if (month)
        m_recordYear = yearOfKey(*month);
    rebuildLater();
}

void ReimbursementScreen::setRecordYear(std::optional<int> year)
{
    m_recordYear = year;
    // A month of another year is dropped: with 2025-03 chosen, picking 2024 clears it. Choosing
    // all years leaves the month, and periodRange goes on using it.
    if (year && m_recordMonth && !m_recordMonth->startsWith(QString::number(*year) + u'-'))
        m_recordMonth.reset();
    rebuildLater();
}

void ReimbursementScreen::setFy(int startYear, int quarter)
{
    m_fyStart = startYear;
    // periodRange computes months from this number, so it must stay within 1 to 4; a 5 becomes 4.
    m_fyQuarter = std::clamp(quarter, 1, 4);
    rebuildLater();
}

// nullopt shows every status; the same holds for the employee in the next setter.
void ReimbursementScreen::setRecordStatus(std::optional<QString> status)
{
    m_recordStatus = status;
    rebuildLater();
}

void ReimbursementScreen::setRecordEmployee(std::optional<qint64> employee)
{
    m_recordEmployee = employee;
    rebuildLater();
}

// Builds the whole view from the current fields: tiles, filters, status chips, export bar and
// list. Widgets are made without a parent and get one when they are added to a layout or handed
// on.
QWidget *ReimbursementScreen::recordsView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("recordsView"));
    auto *col = new QVBoxLayout(view);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    const QList<QJsonObject> period = periodRecords();
    // One pass over the period: the claims shown, the count of each status, what is paid and
    // "still owed" (pending claims at their amount, approved ones at what is payable).
    QList<QJsonObject> shown;
    QHash<QString, int> counts;
    double paid = 0;
    double owed = 0;
    int open = 0;
    {
        const QLatin1StringView statusKey("status"), amountKey("amount"),
            approvedKey("approved_amount");
        for (const QJsonObject &c : period) {
            const QJsonValue status = c.value(statusKey);
            const QString raw = status.toString();
            // Counted before the status filter, so the chips keep their numbers when one of them
            // is chosen. The totals below ignore that filter too.
            ++counts[raw];
            if (!m_recordStatus || raw == *m_recordStatus)
                shown.append(c);
            const QString s = status.isString() ? raw.trimmed() : str(status);
            if (s == u"PENDING") {
                // Pending and approved claims both count as open: one pending at 500 and one
                // approved with 300 payable give 800 owed over 2 claims.
                owed += reimb::amount(c.value(amountKey));
                ++open;
            } else if (s == u"APPROVED") {
                owed += reimb::payable(c);
                ++open;
            } else if (s == u"PAID") {
                const QJsonValue v = c.value(approvedKey);
                // Only the approved amount counts as paid out; a paid claim without one adds
                // nothing, and the claimed amount is not used instead.
                if (!v.isNull() && !v.isUndefined())
                    paid += reimb::amount(v);
            }
        }
    }
    const QString label = periodLabel();
    const QString suffix = label.isEmpty() ? QString() : QStringLiteral(" in ") + label;
    const QString scopeWords = m_recordEmployee ? QStringLiteral("to this employee")
                               : everyoneScope() ? QStringLiteral("across everyone")
                                                 : QStringLiteral("across your team");
    col->addWidget(new TileRows({
        tile(QStringLiteral("tileRecordsPaid"), QStringLiteral("Reimbursed"), reimb::money(paid),
             QStringLiteral("paid out ") + scopeWords + suffix, QColor(0xFF00B853), QStringLiteral("check_circle")),
        tile(QStringLiteral("tileRecordsOwed"), QStringLiteral("Still owed"), reimb::money(owed),
             QString::number(open) + QStringLiteral(" claim(s) open") + suffix, QColor(0xFFFF9800),
             QStringLiteral("hourglass_empty")),
    }));

    auto *filters = new QWidget;
    auto *grid = new QGridLayout(filters);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *employee = new EmployeePicker(m_allPeople, m_recordEmployee);
    employee->setObjectName(QStringLiteral("recordEmployee"));
    connect(employee, &EmployeePicker::chosen, this, [this](std::optional<qint64> id) { setRecordEmployee(id); });
    grid->addWidget(employee, 0, 0);
    auto *modes = new QWidget;
    auto *modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->setSpacing(0);
    const QList<std::pair<PeriodMode, QString>> modeList{
        {PeriodMode::Month, QStringLiteral("Month")},
        {PeriodMode::Quarter, QStringLiteral("Quarter")},
        {PeriodMode::FinancialYear, QStringLiteral("FY")}};
    for (const auto &[mode, name] : modeList) {
        auto *b = new QPushButton(name);
        b->setObjectName(QStringLiteral("periodMode_") + name);
        b->setCheckable(true);
        // A click on the current mode makes Qt uncheck it, but setPeriodMode still asks for a
        // rebuild, and the new button is set from m_periodMode.
        b->setChecked(mode == m_periodMode);
        b->setStyleSheet(mode == m_periodMode
                             ? QStringLiteral("QPushButton{background:#004B93;color:white;border:1px solid #004B93;padding:6px 14px;}")
                             : QStringLiteral("QPushButton{background:white;color:#1E293B;border:1px solid #E0E0E0;padding:6px 14px;}"));
        connect(b, &QPushButton::clicked, this, [this, mode] { setPeriodMode(mode); });
        modeRow->addWidget(b, 1);
    }
    grid->addWidget(modes, 0, 1);
    const int thisYear = date_utils::todayIst().year();
    // Callers connect to changed after this returns, so setting the first value here can't set off
    // a filter change.
    const auto dropdown = [](const QString &name, const QString &label, QList<DropdownItem> items,
                             const QVariant &value) {
        auto *d = new SearchableDropdown;
        d->setObjectName(name);
        d->setLabel(label);
        d->setItems(items);
        d->setValue(value);
        return d;
    };
    if (m_periodMode == PeriodMode::Month) {
        QList<int> years;
        // Five years around the present are offered in any case, then the years found in the data:
        // in 2025 that is 2027 down to 2023, plus perhaps 2019. The added ones land at the end,
        // hence the sort.
        for (int y = thisYear + 2; y >= thisYear - 2; --y)
            years << y;
        for (int y : m_allYears)
            if (!years.contains(y))
                years << y;
        std::sort(years.begin(), years.end(), std::greater<int>());
        // kAllYears is an item value that stands for no year; chosenYear turns the dropdown's
        // value back into the optional the setter takes. kAllMonths and chosenMonth do the same
        // for months.
        QList<DropdownItem> yearItems{{kAllYears, QStringLiteral("All years"), {}, {}}};
        for (int y : years)
            yearItems.append({y, QString::number(y), {}, {}});
        auto *year = dropdown(QStringLiteral("recordYear"), QStringLiteral("Year"), yearItems,
                              m_recordYear ? QVariant(*m_recordYear) : QVariant(kAllYears));
        connect(year, &SearchableDropdown::changed, this, [this](const QVariant &v) {
            setRecordYear(chosenYear(v));
        });
        grid->addWidget(year, 1, 0);
        // With no year chosen, the months of the current year are listed under their fuller label.
        // Picking one also sets the year, through setRecordMonth.
        const int listYear = m_recordYear.value_or(thisYear);
        QList<DropdownItem> monthItems{{kAllMonths, QStringLiteral("All months"), {}, {}}};
        for (int m = 1; m <= 12; ++m) {
            const QString key = reimb::iso(listYear, m, 1).left(7);
            monthItems.append({key, m_recordYear ? shortMonth(m) : recordMonthLabel(key), {}, {}});
        }
        auto *month = dropdown(QStringLiteral("recordMonth"), QStringLiteral("Month"), monthItems,
                               m_recordMonth ? QVariant(*m_recordMonth) : QVariant(kAllMonths));
        connect(month, &SearchableDropdown::changed, this, [this](const QVariant &v) {
            setRecordMonth(chosenMonth(v));
        });
        grid->addWidget(month, 1, 1);
    } else {
        const int fyNow = reimb::currentFyStart(date_utils::todayIst());
        QList<int> starts;
        for (int y = fyNow + 2; y >= fyNow - 2; --y)
            starts << y;
        for (int y : m_allFyStarts)
            if (!starts.contains(y))
                starts << y;
        std::sort(starts.begin(), starts.end(), std::greater<int>());
        QList<DropdownItem> fyItems;
        for (int y : starts)
            fyItems.append({y, reimb::fyLabel(y), {}, {}});
        auto *fy = dropdown(QStringLiteral("recordFy"), QStringLiteral("Financial year"), fyItems, m_fyStart);
        connect(fy, &SearchableDropdown::changed, this, [this](const QVariant &v) {
            // An invalid value would convert to 0 and move the period to year 0, so a cleared
            // dropdown leaves the period alone.
            if (v.isValid())
                setFy(v.toInt(), m_fyQuarter);
        });
        grid->addWidget(fy, 1, 0);
        if (m_periodMode == PeriodMode::Quarter) {
            // Order matters: entry q - 1 names the months periodRange uses for quarter q, with
            // January to March last.
            static const QStringList spans{"Apr-Jun", "Jul-Sep", "Oct-Dec", "Jan-Mar"};
            QList<DropdownItem> qs;
            for (int q = 1; q <= 4; ++q)
                qs.append({q, QStringLiteral("Q%1 (%2)").arg(q).arg(spans[q - 1]), {}, {}});
            auto *quarter = dropdown(QStringLiteral("recordQuarter"), QStringLiteral("Quarter"), qs, m_fyQuarter);
            connect(quarter, &SearchableDropdown::changed, this, [this](const QVariant &v) {
                if (v.isValid())
                    setFy(m_fyStart, v.toInt());
            });
            grid->addWidget(quarter, 1, 1);
        }
    }
    // Status chips with counts over the period's claims.
    auto *chips = new QWidget;
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    // The empty code means all statuses. The list is used again below to word the empty state. A
    // claim whose status isn't listed is counted only under "All".
    const QList<std::pair<QString, QString>> statuses{
        {QString(), QStringLiteral("All")},          {QStringLiteral("PENDING"), QStringLiteral("Pending")},
        {QStringLiteral("RETURNED"), QStringLiteral("Sent Back")}, {QStringLiteral("APPROVED"), QStringLiteral("Approved")},
        {QStringLiteral("PAID"), QStringLiteral("Paid")},          {QStringLiteral("REJECTED"), QStringLiteral("Rejected")},
        {QStringLiteral("CANCELLED"), QStringLiteral("Cancelled")}};
    for (const auto &[code, name] : statuses) {
        // value gives 0 for a status that no claim in the period has.
        const int n = code.isEmpty() ? int(period.size()) : counts.value(code);
        auto *chip = new QPushButton(QStringLiteral("%1 (%2)").arg(name).arg(n));
        chip->setObjectName(QStringLiteral("statusChip_") + (code.isEmpty() ? QStringLiteral("ALL") : code));
        const bool on = code.isEmpty() ? !m_recordStatus : m_recordStatus == code;
        const QColor color = code.isEmpty() ? QColor(0xFF004B93) : reimb::statusColor(code);
        QColor fill = color;
        fill.setAlphaF(0.12);
        // The fill carries its transparency in the eight-digit colour form, as the shorter form
        // would drop it; %1 is used for both text and border.
        chip->setStyleSheet(on ? QStringLiteral("QPushButton{color:%1;font-weight:600;border:1px solid %1;background:%2;border-radius:14px;padding:4px 10px;}")
                                     .arg(color.name(), fill.name(QColor::HexArgb))
                               : QStringLiteral("QPushButton{color:#1E293B;border:1px solid #E0E0E0;background:white;border-radius:14px;padding:4px 10px;}"));
        connect(chip, &QPushButton::clicked, this, [this, code, on] {
            // on is the state at drawing time, so clicking the active chip takes the filter off
            // again.
            setRecordStatus(on || code.isEmpty() ? std::nullopt : std::optional<QString>(code));
        });
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    grid->addWidget(chips, 2, 0, 1, 2);
    col->addWidget(filters);

    // The export bar.
    QWidget *excel = nullptr;
    if (m_exporting) {
        excel = text(QStringLiteral("Exporting…"), QStringLiteral("color:#64748B;"));
        excel->setObjectName(QStringLiteral("exportingNote"));
    } else {
        auto *b = actionButton(QStringLiteral("excelButton"), QStringLiteral("Excel"), QColor(0xFF004B93));
        // exportRecords writes the same list, so with no claims shown there is nothing to export.
        b->setEnabled(!shown.isEmpty());
        // A slot can't await, so the export is detached and reports its own result.
        connect(b, &QPushButton::clicked, this, [this] { detach(exportRecords()); });
        excel = b;
    }
    col->addWidget(new WfSectionLabel(label.isEmpty() ? QStringLiteral("Claims on record")
                                                      : QStringLiteral("Claims in ") + label,
                                      QString::number(shown.size()), {}, {}, excel));

    // The empty state.
    const QString who = m_recordEmployee ? nameInList(m_all, *m_recordEmployee) : QString();
    QString kind = QStringLiteral("reimbursement request");
    // The chip's name goes into the sentence in lower case: RETURNED gives "sent back request".
    if (m_recordStatus)
        for (const auto &[code, name] : statuses)
            if (code == *m_recordStatus)
                kind = name.toLower() + QStringLiteral(" request");
    QString emptyText;
    // Any period label counts as a filter, so with Quarter chosen an empty list offers the button
    // to clear it.
    const bool filtered = m_recordEmployee || !label.isEmpty() || m_recordStatus;
    // who is also empty when the chosen employee isn't found in m_all; the wording then falls back
    // to the period or the status.
    if (!who.isEmpty() && !label.isEmpty())
        emptyText = QStringLiteral("No ") + kind + QStringLiteral(" found for ") + who + QStringLiteral(" in ") + label + u'.';
    else if (!who.isEmpty())
        emptyText = QStringLiteral("No ") + kind + QStringLiteral(" found for ") + who + u'.';
    else if (!label.isEmpty())
        emptyText = QStringLiteral("No ") + kind + QStringLiteral("s found for ") + label + u'.';
    else if (m_recordStatus)
        emptyText = QStringLiteral("No ") + kind + (everyoneScope() ? QStringLiteral("s on record yet.") : QStringLiteral("s on record for your team yet."));
    else
        emptyText = everyoneScope() ? QStringLiteral("No claims on record yet.") : QStringLiteral("No claims on record for your team yet.");
    QWidget *empty = nullptr;
    if (filtered) {
        auto *clear = actionButton(QStringLiteral("clearFilters"), QStringLiteral("Clear filters"), QColor(0xFF004B93));
        // Sets the fields directly, so a single rebuild covers all of them. The mode must go back
        // to Month too, since a quarter or financial year would still limit the dates; their
        // numbers stay.
        connect(clear, &QPushButton::clicked, this, [this] {
            m_recordEmployee.reset();
            m_recordStatus.reset();
            m_recordMonth.reset();
            m_recordYear.reset();
            m_periodMode = PeriodMode::Month;
            rebuildLater();
        });
        empty = new WfEmpty(QStringLiteral("filter_alt_off"), QStringLiteral("Nothing matches these filters"), emptyText, clear);
    } else {
        empty = new WfEmpty(QStringLiteral("receipt_long"), QStringLiteral("Nothing on record"), emptyText);
    }
    // The empty state is built on every call, even when there are claims, and handed over with the
    // one section of shown claims.
    return claimsPane(kRecords, view, {CardSection{shown, false, nullptr}}, empty, true, true, {});
}
