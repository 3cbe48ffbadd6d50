#include "features/payroll/models/payroll_run_rules.h"

#include "core/json.h"
#include "core/widgets/smart_search_field.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/models/person_name.h"
#include "features/payroll/models/payslip_record.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace payroll_run {

namespace {

QString englishMonth(int month, QLocale::FormatType format)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).standaloneMonthName(month, format);
}

} // namespace

QString periodLabel(int month, int year)
{
    return englishMonth(month, QLocale::LongFormat) + u' ' + QString::number(year);
}

bool monthStarted(int month, int year, const QDate &today)
{
    return QDate(year, month, 1) <= today;
}

bool monthClosed(int month, int year, const QDate &today)
{
    const QDate first(year, month, 1);
    return first.addDays(first.daysInMonth() - 1) < today;
}

QList<int> yearOptions(const QDate &today)
{
    QList<int> years;
    for (int y = today.year() - 2; y <= today.year() + 2; ++y)
        years << y;
    return years;
}

std::optional<QDate> stepTarget(int month, int year, int step, const QDate &today)
{
    const QDate target = QDate(year, month, 1).addMonths(step);
    if (!yearOptions(today).contains(target.year()))
        return std::nullopt;
    return target;
}

QList<QJsonObject> objects(const QJsonArray &array)
{
    QList<QJsonObject> out;
    out.reserve(array.size());
    for (const QJsonValue &v : array)
        if (v.isObject())
            out << v.toObject();
    return out;
}

QStringList organisationNames(const QJsonArray &organisations)
{
    QStringList names;
    for (const QJsonValue &v : organisations) {
        const QString name = person_name::str(v.toObject().value(QStringLiteral("name")));
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

bool isDraft(const QJsonObject &payslip)
{
    return payslip_record::status(payslip) == QLatin1String(payslip_record::kDraft);
}

QList<qint64> draftIds(const QList<QJsonObject> &payslips)
{
    QList<qint64> ids;
    for (const QJsonObject &p : payslips)
        if (isDraft(p))
            if (const auto id = json::optInteger(p, QStringLiteral("id")))
                ids << *id;
    return ids;
}

int draftCount(const QList<QJsonObject> &payslips)
{
    return int(std::count_if(payslips.begin(), payslips.end(), isDraft));
}

int strictDraftCount(const QList<QJsonObject> &payslips)
{
    return int(std::count_if(payslips.begin(), payslips.end(), [](const QJsonObject &p) {
        return p.value(QStringLiteral("status")).toString() ==
               QLatin1String(payslip_record::kDraft);
    }));
}

bool isReleased(const QJsonObject &payslip)
{
    const QString status = payslip_record::status(payslip);
    return status == QLatin1String(payslip_record::kFinalized) ||
           status == QLatin1String(payslip_record::kPaid);
}

int releasedCount(const QList<QJsonObject> &payslips)
{
    return int(std::count_if(payslips.begin(), payslips.end(), isReleased));
}

double totalNet(const QList<QJsonObject> &payslips)
{
    double sum = 0;
    for (const QJsonObject &p : payslips)
        sum += payroll_common::payrollNum(p.value(QStringLiteral("net_pay")));
    return sum;
}

QList<qint64> prunedSelection(const QList<qint64> &selected, const QList<QJsonObject> &payslips)
{
    const QList<qint64> drafts = draftIds(payslips);
    const QSet<qint64> open(drafts.begin(), drafts.end());
    QList<qint64> kept;
    for (qint64 id : selected)
        if (open.contains(id))
            kept << id;
    return kept;
}

QString orgOf(const QJsonObject &row)
{
    return person_name::str(row.value(QStringLiteral("organisation_name")));
}

bool inOrg(const QJsonObject &row, const OrgFilter &filter)
{
    return !filter || orgOf(row) == *filter;
}

QString haystack(const QJsonObject &row)
{
    return (person_name::personHaystack(row) + u' ' +
            person_name::text(row.value(QStringLiteral("designation_name"))))
        .toLower();
}

QList<QJsonObject> shown(const QList<QJsonObject> &rows, const QString &query,
                         const OrgFilter &filter)
{
    const QString needle = query.trimmed().toLower();
    QList<QJsonObject> out;
    for (const QJsonObject &row : rows)
        if (inOrg(row, filter) && (needle.isEmpty() || haystack(row).contains(needle)))
            out << row;
    return out;
}

QStringList orgOptions(const QStringList &names, const QList<QJsonObject> &rows)
{
    QStringList options;
    QSet<QString> seen;
    const auto add = [&](const QString &name) {
        if (!seen.contains(name)) {
            seen.insert(name);
            options << name;
        }
    };
    for (const QString &name : names)
        add(name);
    bool unassigned = false;
    for (const QJsonObject &row : rows) {
        const QString org = orgOf(row);
        if (org.isEmpty())
            unassigned = true;
        else
            add(org);
    }
    std::stable_sort(options.begin(), options.end(),
                     [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    if (unassigned)
        options << QString();
    return options;
}

QList<SearchSuggestion> suggestions(const QList<QJsonObject> &rows, const OrgFilter &filter)
{
    QList<SearchSuggestion> out;
    QSet<QString> names;
    for (const QJsonObject &row : rows) {
        if (!inOrg(row, filter))
            continue;
        const QString name = person_name::personName(row);
        if (names.contains(name))
            continue;
        names.insert(name);
        const QString code = person_name::text(row.value(QStringLiteral("employee_code")));
        const QString designation =
            person_name::text(row.value(QStringLiteral("designation_name")));
        QStringList second;
        if (!code.isEmpty())
            second << code;
        if (!designation.isEmpty())
            second << designation;
        out << SearchSuggestion{
            name, second.join(QStringLiteral(" · ")), QStringLiteral("person_outline"),
            code + u' ' + person_name::text(row.value(QStringLiteral("username")))};
    }
    return out;
}

QString shortDate(const QJsonValue &value)
{
    const QDate date = json::date(value);
    if (!date.isValid())
        return person_name::text(value);
    return QString::number(date.day()) + u' ' + englishMonth(date.month(), QLocale::ShortFormat);
}

int listCount(const QJsonObject &answer, const QString &key)
{
    return int(answer.value(key).toArray().size());
}

int countOf(const QJsonObject &answer, const QString &key)
{
    return int(std::trunc(payroll_common::payrollNum(answer.value(key))));
}

QString generatedText(const QJsonObject &answer)
{
    return QStringLiteral("Generated %1 payslip(s), skipped %2")
        .arg(listCount(answer, QStringLiteral("created")))
        .arg(listCount(answer, QStringLiteral("skipped")));
}

QString recomputedText(const QJsonObject &answer)
{
    const int regenerated = listCount(answer, QStringLiteral("regenerated"));
    const int created = listCount(answer, QStringLiteral("created"));
    if (created == 0)
        return QStringLiteral("Recomputed %1 draft payslip(s)").arg(regenerated);
    return QStringLiteral("Recomputed %1 draft(s), generated %2 new payslip(s)")
        .arg(regenerated)
        .arg(created);
}

QString recomputeQuestion(int drafts, int month, int year)
{
    return QStringLiteral("%1 draft payslip(s) for %2 will be recomputed from attendance as it "
                          "stands now — loss of pay, PF and ESI included.\n\nFinalized and paid "
                          "slips aren't touched, and deductions you added by hand are kept.")
        .arg(drafts)
        .arg(periodLabel(month, year));
}

QString finalizedText(const QJsonObject &answer)
{
    const int finalized = countOf(answer, QStringLiteral("finalized_count"));
    const int skipped = countOf(answer, QStringLiteral("skipped_count"));
    if (skipped < 1)
        return QStringLiteral("Finalized %1 payslip(s)").arg(finalized);
    return QStringLiteral("Finalized %1 payslip(s), skipped %2").arg(finalized).arg(skipped);
}

QString finalizeQuestion(int count, bool selectedIds, int month, int year)
{
    const QString tail = QStringLiteral(
        "Employees will be able to see them and the figures can no longer be edited.");
    if (selectedIds)
        return QStringLiteral("Finalize %1 selected payslip(s)? ").arg(count) + tail;
    return QStringLiteral("Finalize all %1 draft payslip(s) for %2? ")
               .arg(count)
               .arg(periodLabel(month, year)) +
           tail;
}

QString notStartedText(int month, int year)
{
    return periodLabel(month, year) +
           QStringLiteral(" hasn't started yet — there's no attendance to run.");
}

} // namespace payroll_run
