#include "features/leave/models/holiday_bulk_plan.h"

#include "core/json.h"
#include "features/leave/models/holiday_record.h"

#include <QStringList>

#include <algorithm>

namespace {

const QList<HolidayBulkPlan::Row> kNoHolidayRows;

void sortHolidayRows(QList<HolidayBulkPlan::Row> &rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.date < b.date; });
}

} // namespace

HolidayBulkPlan::HolidayBulkPlan(int year, const QList<QJsonObject> &holidays, const QDate &today)
    : m_year(year)
{
    for (const QJsonObject &h : holidays) {
        const QDate date = holiday_record::dateOf(h);
        if (!date.isValid() || date.year() != year)
            continue;
        Row row;
        row.id = json::optInteger(h.value(QStringLiteral("id")));
        row.date = date;
        row.name = json::text(h, QStringLiteral("name"));
        row.note = json::text(h, QStringLiteral("description"));
        m_months[date.month() - 1].append(row);
        m_open.insert(date.month());
    }
    for (auto &month : m_months)
        sortHolidayRows(month);
    if (m_open.isEmpty())
        m_open.insert(year == today.year() ? today.month() : 1);
}

const QList<HolidayBulkPlan::Row> &HolidayBulkPlan::rows(int month) const
{
    return month >= 1 && month <= 12 ? m_months[month - 1] : kNoHolidayRows;
}

int HolidayBulkPlan::rowCount() const
{
    int n = 0;
    for (const auto &month : m_months)
        n += int(month.size());
    return n;
}

void HolidayBulkPlan::setOpen(int month, bool open)
{
    if (open)
        m_open.insert(month);
    else
        m_open.remove(month);
}

int HolidayBulkPlan::indexOn(const QDate &date) const
{
    const QList<Row> &list = rows(date.month());
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).date.day() == date.day())
            return i;
    return -1;
}

void HolidayBulkPlan::toggleDay(const QDate &date)
{
    if (!date.isValid() || date.year() != m_year)
        return;
    const int index = indexOn(date);
    if (index >= 0) {
        removeRow(date.month(), index);
        return;
    }
    QList<Row> &list = m_months[date.month() - 1];
    list.append(Row{std::nullopt, date, {}, {}});
    sortHolidayRows(list);
    m_changed = true;
}

void HolidayBulkPlan::removeRow(int month, int index)
{
    if (month < 1 || month > 12 || index < 0 || index >= m_months[month - 1].size())
        return;
    const Row row = m_months[month - 1].takeAt(index);
    if (row.id)
        m_deleted.append(*row.id);
    m_changed = true;
}

void HolidayBulkPlan::clearMonth(int month)
{
    while (!rows(month).isEmpty())
        removeRow(month, 0);
}

void HolidayBulkPlan::setName(int month, int index, const QString &name)
{
    if (month >= 1 && month <= 12 && index >= 0 && index < m_months[month - 1].size()) {
        m_months[month - 1][index].name = name;
        m_changed = true;
    }
}

void HolidayBulkPlan::setNote(int month, int index, const QString &note)
{
    if (month >= 1 && month <= 12 && index >= 0 && index < m_months[month - 1].size()) {
        m_months[month - 1][index].note = note;
        m_changed = true;
    }
}

QJsonArray HolidayBulkPlan::payload() const
{
    QJsonArray out;
    for (const auto &month : m_months) {
        for (const Row &row : month) {
            QJsonObject o;
            if (row.id)
                o.insert(QStringLiteral("id"), *row.id);
            const QString name = row.name.trimmed();
            o.insert(QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Holiday") : name);
            o.insert(QStringLiteral("date"), row.date.toString(QStringLiteral("yyyy-MM-dd")));
            o.insert(QStringLiteral("description"), row.note.trimmed());
            out.append(o);
        }
    }
    return out;
}

QString HolidayBulkPlan::outcome(int year, const QJsonObject &answer)
{
    QStringList parts;
    const std::pair<const char *, const char *> counts[] = {
        {"created", " added"}, {"updated", " updated"}, {"deleted", " removed"}};
    for (const auto &[key, word] : counts) {
        const std::optional<double> n = json::optDecimal(answer.value(QLatin1String(key)));
        if (n && *n != 0)
            parts << json::text(QJsonValue(*n)) + QLatin1String(word);
    }
    if (parts.isEmpty())
        return QStringLiteral("Nothing to save");
    return QString::number(year) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

QString HolidayBulkPlan::selectedText(int count)
{
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" holiday") : QStringLiteral(" holidays")) +
           QStringLiteral(" selected");
}
