/*
 * Derives what a list of form submissions shows: who raised them, which years occur, which rows
 * pass the filters and how to word the result. The functions keep no data of their own and leave
 * their input unchanged. raisedIst is the one place that reads the raise time, so the year menu
 * and the date filters agree on it. In Filters an empty status or a zero means no restriction.
 */
#include "features/tasks/forms/all_requests.h"

#include "core/utils/date_utils.h"
#include "features/tasks/tasks/task_models.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace all_requests {

QString Submitter::subtitle() const
{
    QStringList parts;
    if (!code.isEmpty())
        parts << code;
    if (!department.isEmpty())
        parts << department;
    parts << QStringLiteral("%1 request%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
    return parts.join(QStringLiteral(" · "));
}

// Takes the first letters of the first and last words, so "Mary Ann Lee" gives "ML" and "Mary"
// gives "M". A blank name gives "?".
QString Submitter::initials() const
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    if (words.size() == 1)
        return words.first().left(1).toUpper();
    return (words.first().left(1) + words.last().left(1)).toUpper();
}

QList<Submitter> submitters(const QList<FormSubmission> &all)
{
    QList<Submitter> out;
    for (const FormSubmission &s : all) {
        // Id 0 stands for no person here and for no filter in Filters, so such rows cannot form an
        // entry.
        if (s.submittedBy == 0)
            continue;
        auto it = std::find_if(out.begin(), out.end(), [&](const Submitter &p) { return p.id == s.submittedBy; });
        const int pending = s.status == u"PENDING" ? 1 : 0;
        // The name comes from the person's first submission and is not updated later. An empty
        // code or department is filled by the first later submission that has one.
        if (it == out.end()) {
            out.append({s.submittedBy, s.submittedByName.isEmpty() ? QStringLiteral("Unknown") : s.submittedByName,
                        s.employeeCode, s.departmentName, 1, pending});
            continue;
        }
        it->count += 1;
        it->pending += pending;
        if (it->code.isEmpty())
            it->code = s.employeeCode;
        if (it->department.isEmpty())
            it->department = s.departmentName;
    }
    // Ignores case; people with equal names stay in the order they first appeared.
    std::stable_sort(out.begin(), out.end(), [](const Submitter &a, const Submitter &b) {
        return a.name.toLower() < b.name.toLower();
    });
    return out;
}

std::optional<QDateTime> raisedIst(const FormSubmission &s)
{
    const QString t = s.submittedOn.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QDateTime at = task_read::moment(t);
    if (!at.isValid())
        return std::nullopt;
    return at;
}

QList<int> years(const QList<FormSubmission> &all, int yearFilter)
{
    QList<int> out;
    for (const FormSubmission &s : all) {
        if (const auto at = raisedIst(s)) {
            if (!out.contains(at->date().year()))
                out.append(at->date().year());
        }
    }
    // Keeps the chosen year in the menu even when no request falls in it: requests from 2023 and
    // 2025 with a filter of 2024 give 2025, 2024, 2023.
    if (yearFilter && !out.contains(yearFilter))
        out.append(yearFilter);
    std::sort(out.begin(), out.end(), std::greater<int>());
    return out;
}

QList<FormSubmission> visible(const QList<FormSubmission> &all, const Filters &f)
{
    QList<FormSubmission> out;
    for (const FormSubmission &s : all) {
        if (!f.status.isEmpty() && s.status != f.status)
            continue;
        if (f.person && s.submittedBy != f.person)
            continue;
        // A submission without a readable date passes only while neither month nor year is set. A
        // month alone matches that month in any year.
        if (f.month || f.year) {
            const auto at = raisedIst(s);
            if (!at)
                continue;
            if (f.year && at->date().year() != f.year)
                continue;
            if (f.month && at->date().month() != f.month)
                continue;
        }
        out.append(s);
    }
    return out;
}

QString monthName(int month)
{
    static const QStringList names{"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
    // value() returns an empty string for an index outside the list, so month 0 or 13 is harmless.
    return names.value(month - 1);
}

// Status PENDING with month 3 and year 2025 gives "pending in March 2025". The person is not
// worded here; emptyMessage adds the name.
QString filterWording(const Filters &f)
{
    QStringList parts;
    if (!f.status.isEmpty())
        parts << (f.status == u"CANCELLED" ? QStringLiteral("withdrawn") : f.status.toLower());
    if (f.month && f.year)
        parts << QStringLiteral("in %1 %2").arg(monthName(f.month)).arg(f.year);
    else if (f.month)
        parts << QStringLiteral("in ") + monthName(f.month);
    else if (f.year)
        parts << QStringLiteral("in %1").arg(f.year);
    return parts.isEmpty() ? QStringLiteral("these filters") : parts.join(u' ');
}

QString emptyMessage(const QList<FormSubmission> &all, const Filters &f, const QString &personName)
{
    if (all.isEmpty())
        return QStringLiteral("No requests have been raised yet.");
    if (!f.person)
        return QStringLiteral("No request matches ") + filterWording(f) + QStringLiteral(".");
    return personName + QStringLiteral(" has raised nothing matching ") + filterWording(f) + QStringLiteral(".");
}

QString personCount(int listed, int total)
{
    if (listed == total)
        return QStringLiteral("%1 request%2").arg(listed).arg(listed == 1 ? QString() : QStringLiteral("s"));
    return QStringLiteral("%1 of %2").arg(listed).arg(total);
}

} // namespace all_requests
