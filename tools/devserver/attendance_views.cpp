#include "attendance_views.h"

#include "employees_views.h"

#include <QJsonArray>
#include <QMap>
#include <QTimeZone>
#include <QUrlQuery>
#include <cmath>

namespace norvane::devserver::attendance {

namespace {

const QString kOwnDays = QStringLiteral("attendance_days");
const QString kEmployees = QStringLiteral("payroll_employees");

// The signed-in employee's own days belong to the employee whose payroll record names them.
qint64 ownEmployee(const RecordStore &store)
{
    for (const QJsonValue &v : store.all(kEmployees)) {
        if (v.toObject().value(QLatin1String("user")).toString() == QLatin1String("hrms.user"))
            return v.toObject().value(QLatin1String("id")).toInteger();
    }
    return 0;
}

QMap<qint64, QJsonObject> identities(const RecordStore &store)
{
    // Every employee of the employee master, named as it names them.
    QMap<qint64, QJsonObject> out;
    for (const QJsonValue &v : store.all(QStringLiteral("hr_employee_records"))) {
        const qint64 id = v.toObject().value(QLatin1String("id")).toInteger();
        const QJsonObject person = employees::personFields(store, id);
        out.insert(id, QJsonObject{{QStringLiteral("full_name"), person.value(QLatin1String("full_name"))},
                                   {QStringLiteral("username"), person.value(QLatin1String("username"))},
                                   {QStringLiteral("employee_code"), person.value(QLatin1String("employee_code"))},
                                   {QStringLiteral("designation_name"), person.value(QLatin1String("designation_name"))},
                                   {QStringLiteral("department_name"), person.value(QLatin1String("department_name"))}});
    }
    return out;
}

// Every day record of every employee, named.
QList<QJsonObject> allDays(const ViewContext &c)
{
    const QMap<qint64, QJsonObject> people = identities(c.store);
    QList<QJsonObject> days;
    const auto add = [&](QJsonObject d) {
        const QJsonObject who = people.value(d.value(QLatin1String("employee")).toInteger());
        for (const char *key : {"full_name", "username", "employee_code"})
            d.insert(QLatin1String(key), who.value(QLatin1String(key)));
        days.append(d);
    };
    for (const QJsonValue &v : c.store.all(c.collection))
        add(v.toObject());
    const qint64 own = ownEmployee(c.store);
    for (const QJsonValue &v : c.store.all(kOwnDays)) {
        QJsonObject d = v.toObject();
        d.insert(QStringLiteral("employee"), own);
        add(d);
    }
    return days;
}

struct Period
{
    QDate from, to;
    qint64 employee = 0;
    QString status;
    bool late = false;
};

Period periodOf(const ViewContext &c)
{
    const QUrlQuery &q = c.request.query;
    Period p;
    p.from = QDate::fromString(q.queryItemValue(QStringLiteral("from_date")), Qt::ISODate);
    p.to = QDate::fromString(q.queryItemValue(QStringLiteral("to_date")), Qt::ISODate);
    if (!p.from.isValid() || !p.to.isValid() || p.to < p.from)
        p.from = p.to = c.store.today();
    p.employee = q.queryItemValue(QStringLiteral("employee")).toLongLong();
    p.status = q.queryItemValue(QStringLiteral("status"));
    p.late = q.queryItemValue(QStringLiteral("late")) == QLatin1String("true");
    return p;
}

// The rows of the period: its records, and with noRecords the days without one.
QList<QJsonObject> rowsOf(const ViewContext &c, const Period &p, bool noRecords)
{
    QHash<QString, QJsonObject> byDay; // "employee\ndate"
    for (const QJsonObject &d : allDays(c)) {
        const QDate day = QDate::fromString(d.value(QLatin1String("date")).toString(), Qt::ISODate);
        if (day < p.from || day > p.to)
            continue;
        byDay.insert(QString::number(d.value(QLatin1String("employee")).toInteger()) + QLatin1Char('\n') +
                         day.toString(Qt::ISODate), d);
    }
    QList<QJsonObject> rows;
    const QMap<qint64, QJsonObject> people = identities(c.store);
    for (QDate day = p.to; day >= p.from && p.from.daysTo(day) < 370; day = day.addDays(-1)) {
        for (auto it = people.begin(); it != people.end(); ++it) {
            if (p.employee > 0 && it.key() != p.employee)
                continue;
            const QString key = QString::number(it.key()) + QLatin1Char('\n') + day.toString(Qt::ISODate);
            QJsonObject row = byDay.value(key);
            if (row.isEmpty()) {
                if (!noRecords || day > c.store.today())
                    continue;
                row = QJsonObject{{QStringLiteral("id"), QJsonValue::Null},
                                  {QStringLiteral("no_record"), true},
                                  {QStringLiteral("employee"), it.key()},
                                  {QStringLiteral("date"), day.toString(Qt::ISODate)},
                                  {QStringLiteral("status"), QStringLiteral("ABSENT")},
                                  {QStringLiteral("full_name"), it.value().value(QLatin1String("full_name"))},
                                  {QStringLiteral("username"), it.value().value(QLatin1String("username"))},
                                  {QStringLiteral("employee_code"), it.value().value(QLatin1String("employee_code"))}};
            }
            if (!p.status.isEmpty() && row.value(QLatin1String("status")).toString() != p.status)
                continue;
            if (p.late && !row.value(QLatin1String("is_late")).toBool())
                continue;
            rows.append(row);
        }
    }
    return rows;
}

std::optional<QString> dayCollectionOf(const RecordStore &store, const QString &collection, qint64 id)
{
    if (store.find(collection, id))
        return collection;
    if (store.find(kOwnDays, id))
        return kOwnDays;
    return std::nullopt;
}

} // namespace

stub::Response registerPage(const ViewContext &c)
{
    const Period p = periodOf(c);
    const bool noRecords = c.request.query.queryItemValue(QStringLiteral("register")) == QLatin1String("1");
    const QList<QJsonObject> rows = rowsOf(c, p, noRecords);
    const int size = std::max(1, c.request.query.queryItemValue(QStringLiteral("page_size")).toInt() > 0
                                     ? c.request.query.queryItemValue(QStringLiteral("page_size")).toInt() : 50);
    const int page = std::max(1, c.request.query.queryItemValue(QStringLiteral("page")).toInt());
    QJsonArray results;
    for (qsizetype i = qsizetype(page - 1) * size; i < rows.size() && i < qsizetype(page) * size; ++i)
        results.append(rows.at(i));
    const bool more = qsizetype(page) * size < rows.size();
    return stub::Response::json(
        c.status, QJsonObject{{QStringLiteral("count"), rows.size()},
                              {QStringLiteral("next"), more ? QJsonValue(QStringLiteral("?page=%1").arg(page + 1)) : QJsonValue(QJsonValue::Null)},
                              {QStringLiteral("previous"), page > 1 ? QJsonValue(QStringLiteral("?page=%1").arg(page - 1)) : QJsonValue(QJsonValue::Null)},
                              {QStringLiteral("results"), results}});
}

stub::Response byEmployee(const ViewContext &c)
{
    Period p = periodOf(c);
    const QString status = p.status;
    const bool late = p.late;
    p.status.clear();
    p.late = false;
    const int days = int(p.from.daysTo(p.to) + 1);
    QMap<qint64, QList<QJsonObject>> of;
    for (const QJsonObject &row : rowsOf(c, p, true))
        of[row.value(QLatin1String("employee")).toInteger()].append(row);
    QJsonArray results;
    const QMap<qint64, QJsonObject> people = identities(c.store);
    for (auto it = of.begin(); it != of.end(); ++it) {
        QJsonObject counts;
        int lateDays = 0, noRecord = 0, withHours = 0;
        double leave = 0, hours = 0, overtime = 0;
        bool keep = status.isEmpty() && !late;
        for (const QJsonObject &row : it.value()) {
            const QString s = row.value(QLatin1String("status")).toString();
            counts.insert(s, counts.value(s).toInt() + 1);
            lateDays += row.value(QLatin1String("is_late")).toBool();
            noRecord += row.value(QLatin1String("no_record")).toBool();
            if (s == QLatin1String("LEAVE"))
                leave += 1;
            else if (row.value(QLatin1String("leave")).isObject())
                leave += 0.5;
            if (row.value(QLatin1String("work_hours")).isDouble()) {
                const double h = row.value(QLatin1String("work_hours")).toDouble();
                hours += h;
                overtime += std::max(0.0, h - 9);
                ++withHours;
            }
            keep = keep || (!status.isEmpty() && s == status) || (late && row.value(QLatin1String("is_late")).toBool());
        }
        if (!keep)
            continue;
        const QJsonObject who = people.value(it.key());
        results.append(QJsonObject{{QStringLiteral("employee"), it.key()},
                                   {QStringLiteral("username"), who.value(QLatin1String("username"))},
                                   {QStringLiteral("full_name"), who.value(QLatin1String("full_name"))},
                                   {QStringLiteral("employee_code"), who.value(QLatin1String("employee_code"))},
                                   {QStringLiteral("days"), days},
                                   {QStringLiteral("by_status"), counts},
                                   {QStringLiteral("late"), lateDays},
                                   {QStringLiteral("leave_days"), leave},
                                   {QStringLiteral("work_hours"), std::round(hours * 100) / 100},
                                   {QStringLiteral("avg_work_hours"), withHours ? std::round(hours / withHours * 100) / 100 : 0.0},
                                   {QStringLiteral("overtime_hours"), std::round(overtime * 100) / 100},
                                   {QStringLiteral("no_record"), noRecord}});
    }
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("days"), days}, {QStringLiteral("results"), results}});
}

stub::Response updateDay(const ViewContext &c)
{
    const auto where = c.ids.isEmpty() ? std::nullopt : dayCollectionOf(c.store, c.collection, c.ids.first());
    if (!where)
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    QJsonObject changes = c.request.json().toObject();
    changes.remove(QStringLiteral("id"));
    changes.remove(QStringLiteral("employee"));
    const auto updated = c.store.update(*where, c.ids.first(), changes);
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("id"), c.ids.first()},
                                                      {QStringLiteral("status"), updated->value(QLatin1String("status"))}});
}

stub::Response manualDay(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const qint64 employee = body.value(QLatin1String("employee")).toInteger();
    const QDate day = QDate::fromString(body.value(QLatin1String("date")).toString(), Qt::ISODate);
    if (!identities(c.store).contains(employee) || !day.isValid())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Pick an employee and a day.")}});
    Period p;
    p.from = p.to = day;
    p.employee = employee;
    const QList<QJsonObject> there = rowsOf(c, p, false);
    if (!there.isEmpty() && !c.store.keyUsed(QStringLiteral("attendance_manual"), c.request.header("Idempotency-Key")))
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("This day has a record already.")}});
    const auto at = [&](const char *key) -> QJsonValue {
        const QTime t = QTime::fromString(body.value(QLatin1String(key)).toString(), QStringLiteral("HH:mm"));
        if (!t.isValid())
            return body.value(QLatin1String(key)).isString() && !body.value(QLatin1String(key)).toString().isEmpty()
                       ? body.value(QLatin1String(key)) : QJsonValue(QJsonValue::Null);
        return QDateTime(day, t, QTimeZone(5 * 3600 + 1800)).toUTC().toString(Qt::ISODate);
    };
    QJsonObject record{{QStringLiteral("employee"), employee},
                       {QStringLiteral("date"), day.toString(Qt::ISODate)},
                       {QStringLiteral("status"), body.value(QLatin1String("status")).toString(QStringLiteral("PRESENT"))},
                       {QStringLiteral("check_in"), at("check_in")},
                       {QStringLiteral("check_out"), at("check_out")},
                       {QStringLiteral("check_in_source"), QStringLiteral("MANUAL")},
                       {QStringLiteral("remarks"), body.value(QLatin1String("remarks"))},
                       {QStringLiteral("reason"), body.value(QLatin1String("reason"))}};
    const QDateTime in = QDateTime::fromString(record.value(QLatin1String("check_in")).toString(), Qt::ISODate);
    const QDateTime out = QDateTime::fromString(record.value(QLatin1String("check_out")).toString(), Qt::ISODate);
    record.insert(QStringLiteral("work_hours"), in.isValid() && out.isValid() && in < out
                                                    ? QJsonValue(std::round(in.secsTo(out) / 360.0) / 10.0) : QJsonValue(QJsonValue::Null));
    const QJsonObject created = c.store.create(c.collection, record, c.request.header("Idempotency-Key"));
    c.store.useKey(QStringLiteral("attendance_manual"), c.request.header("Idempotency-Key"));
    return stub::Response::json(201, QJsonObject{{QStringLiteral("id"), created.value(QLatin1String("id"))},
                                                 {QStringLiteral("status"), created.value(QLatin1String("status"))}});
}

stub::Response overrideDays(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString status = body.value(QLatin1String("status")).toString();
    if (status.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Pick a status.")}});
    int updated = 0;
    QJsonArray skipped;
    for (const QJsonValue &v : body.value(QLatin1String("days")).toArray()) {
        const QJsonObject want = v.toObject();
        Period p;
        p.from = p.to = QDate::fromString(want.value(QLatin1String("date")).toString(), Qt::ISODate);
        p.employee = want.value(QLatin1String("employee")).toInteger();
        if (!p.from.isValid() || !identities(c.store).contains(p.employee)) {
            skipped.append(want);
            continue;
        }
        const QList<QJsonObject> there = rowsOf(c, p, false);
        QJsonObject changes{{QStringLiteral("status"), status}};
        if (body.contains(QLatin1String("remarks")))
            changes.insert(QStringLiteral("remarks"), body.value(QLatin1String("remarks")));
        if (there.isEmpty()) {
            changes.insert(QStringLiteral("employee"), p.employee);
            changes.insert(QStringLiteral("date"), p.from.toString(Qt::ISODate));
            c.store.create(c.collection, changes);
        } else {
            const qint64 id = there.first().value(QLatin1String("id")).toInteger();
            c.store.update(*dayCollectionOf(c.store, c.collection, id), id, changes);
        }
        ++updated;
    }
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("updated"), updated}, {QStringLiteral("skipped"), skipped}});
}

} // namespace norvane::devserver::attendance
