/*
 * Answers the attendance requests of a development server from its record store: the register by
 * day and by employee, manual entries and overrides, and reports on punch locations and biometric
 * punches. Reads start at allDays, which merges the register with the signed-in employee's own
 * days and adds names and derived location fields; rowsOf then selects by Period for the register,
 * reportDays by Window for the reports. Handlers that enter days first ask rowsOf whether the
 * employee has a record on that date, since it decides between refusing, creating and updating.
 * Instants made here are stored as UTC text, while dates and lateness are reckoned at UTC+05:30.
 */
#include "attendance_views.h"

#include "employees_views.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QTimeZone>
#include <QUrlQuery>
#include <cmath>

namespace norvane::devserver::attendance {

namespace {

// The employee of these records is not read from them: allDays puts in the one ownEmployee finds,
// and updateDay looks up the one named by c.creator.
const QString kOwnDays = QStringLiteral("attendance_days");
const QString kEmployees = QStringLiteral("payroll_employees");
const QString kRegister = QStringLiteral("register_days");
// Each punch here names a device user and an instant. Once biometricMapping ties that device user
// to an employee, it removes the user's punches from this collection.
const QString kUnmatched = QStringLiteral("biometric_unmatched_punches");
const QString kBiometric = QStringLiteral("BIOMETRIC");
// Serves twice: as the source of a punch typed in by hand, and as the flag locationRow gives a day
// with such a punch.
const QString kManual = QStringLiteral("MANUAL");

// A source that is not in the table is its own label, so it shows as stored and not as a blank.
// BIOMETRIC and MANUAL take this way too.
QString sourceLabel(const QString &source)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("GPS"), QStringLiteral("GPS (device)")},
        {QStringLiteral("NETWORK"), QStringLiteral("Network / Wi-Fi")},
        {QStringLiteral("BROWSER"), QStringLiteral("Browser (laptop)")},
        {QStringLiteral("LAST_KNOWN"), QStringLiteral("Last known fix")},
        {QStringLiteral("DENIED"), QStringLiteral("Permission denied")},
        {QStringLiteral("UNAVAILABLE"), QStringLiteral("Unavailable")}};
    return labels.value(source, source);
}

// A stored punch location with what follows from it: whether it has a fix, whether the fix
// is coarse (wider than 500 m), its source's label and a map link.
QJsonObject describedLocation(QJsonObject l)
{
    // Both coordinates must be JSON numbers. A null, a missing key or a number sent as text counts
    // as no fix.
    const bool fix = l.value(QLatin1String("lat")).isDouble() && l.value(QLatin1String("lng")).isDouble();
    l.insert(QStringLiteral("has_fix"), fix);
    // The limit itself is not coarse: 500 gives false, 500.5 gives true. A fix without accuracy_m
    // reads as 0 and is therefore not coarse.
    l.insert(QStringLiteral("is_coarse"), fix && l.value(QLatin1String("accuracy_m")).toDouble() > 500);
    l.insert(QStringLiteral("source_label"), sourceLabel(l.value(QLatin1String("source")).toString()));
    if (fix) {
        // Six decimals are about a tenth of a metre, and the 'f' format keeps a coordinate close
        // to zero out of exponent form.
        const QString at = QString::number(l.value(QLatin1String("lat")).toDouble(), 'f', 6) + QLatin1Char(',') +
                           QString::number(l.value(QLatin1String("lng")).toDouble(), 'f', 6);
        l.insert(QStringLiteral("map_url"), QStringLiteral("https://maps.example.com/?q=") + at);
    } else {
        // The stored object may bring a link of its own; without a fix it must not survive.
        l.remove(QStringLiteral("map_url"));
    }
    return l;
}

// The signed-in employee's own days belong to the employee whose payroll record names them.
qint64 ownEmployee(const RecordStore &store)
{
    // The first payroll record with this user decides; later ones are not looked at.
    for (const QJsonValue &v : store.all(kEmployees)) {
        if (v.toObject().value(QLatin1String("user")).toString() == QLatin1String("hrms.user"))
            return v.toObject().value(QLatin1String("id")).toInteger();
    }
    // 0 means that no payroll record names the user. Days put under 0 then drop out later, because
    // rowsOf and reportDays keep only ids found in the employee master.
    return 0;
}

// Besides giving names, the result tells manualDay and overrideDays whether an employee exists.
// QMap sorts by id, which sets the order of employees within a day in rowsOf.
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
        // An employee missing from the master gives an empty object here. Its values are
        // undefined, and inserting an undefined value into a QJsonObject removes the key, so such
        // a day carries no name at all.
        const QJsonObject who = people.value(d.value(QLatin1String("employee")).toInteger());
        for (const char *key : {"full_name", "username", "employee_code"})
            d.insert(QLatin1String(key), who.value(QLatin1String(key)));
        // Only a location that is an object is described. locationRow and locationReport read
        // has_fix and is_coarse from these objects, so they depend on this step having run.
        for (const char *end : {"check_in_location", "check_out_location"})
            if (d.value(QLatin1String(end)).isObject())
                d.insert(QLatin1String(end), describedLocation(d.value(QLatin1String(end)).toObject()));
        days.append(d);
    };
    // Register days come before own days on purpose of precedence: rowsOf keeps the last record it
    // meets for an employee and date, so an own day replaces a register day of the same date.
    for (const QJsonValue &v : c.store.all(kRegister))
        add(v.toObject());
    const qint64 own = ownEmployee(c.store);
    for (const QJsonValue &v : c.store.all(kOwnDays)) {
        QJsonObject d = v.toObject();
        d.insert(QStringLiteral("employee"), own);
        add(d);
    }
    return days;
}

// What the register handlers select by. The defaults filter nothing: employee 0 is everyone, an
// empty status is any status, and late false lets late and punctual days through. The dates have
// no such default, so whoever builds a Period by hand has to set both.
struct Period
{
    QDate from, to;
    qint64 employee = 0;
    QString status;
    bool late = false;
};

// Reads the selection from the query. A missing or unreadable employee number becomes 0 and so
// selects everyone; late counts only when it is exactly "true".
Period periodOf(const ViewContext &c)
{
    const QUrlQuery &q = c.request.query;
    Period p;
    p.from = QDate::fromString(q.queryItemValue(QStringLiteral("from_date")), Qt::ISODate);
    p.to = QDate::fromString(q.queryItemValue(QStringLiteral("to_date")), Qt::ISODate);
    // Both dates are needed. If one is missing, unreadable or they are reversed, the period is
    // today alone; windowOf, in contrast, falls back to an open range for the reports.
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
    // The newline keeps the two parts of the key apart, as neither an id nor an ISO date contains
    // one. There is one record per key, and a later insert replaces an earlier one.
    QHash<QString, QJsonObject> byDay; // "employee\ndate"
    for (const QJsonObject &d : allDays(c)) {
        // A record without a readable date gives an invalid QDate, which sorts before each valid
        // date and is therefore skipped by the test below.
        const QDate day = QDate::fromString(d.value(QLatin1String("date")).toString(), Qt::ISODate);
        if (day < p.from || day > p.to)
            continue;
        byDay.insert(QString::number(d.value(QLatin1String("employee")).toInteger()) + QLatin1Char('\n') +
                         day.toString(Qt::ISODate), d);
    }
    QList<QJsonObject> rows;
    const QMap<qint64, QJsonObject> people = identities(c.store);
    // Walks from the last day back to the first, with employees in id order inside each day, so
    // rows come out newest first. The period may span 370 days with both ends counted; a longer
    // one fails the test on its first day and gives no rows.
    for (QDate day = p.to; day >= p.from && p.from.daysTo(day) < 370; day = day.addDays(-1)) {
        for (auto it = people.begin(); it != people.end(); ++it) {
            if (p.employee > 0 && it.key() != p.employee)
                continue;
            const QString key = QString::number(it.key()) + QLatin1Char('\n') + day.toString(Qt::ISODate);
            QJsonObject row = byDay.value(key);
            if (row.isEmpty()) {
                // A gap becomes a row only when asked for, and not for days after today, since a
                // day to come is no absence yet.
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

// Finds where a day is stored, since days from allDays come from two collections but carry no mark
// of which. The given collection is asked first, so it wins if both hold the id; nullopt means
// neither does.
std::optional<QString> dayCollectionOf(const RecordStore &store, const QString &collection, qint64 id)
{
    if (store.find(collection, id))
        return collection;
    if (store.find(kOwnDays, id))
        return kOwnDays;
    return std::nullopt;
}

} // namespace

// Whole minutes between the start of the shift and the check-in, by the clock at UTC+05:30. With
// the default start, a check-in at 04:15 UTC is 09:45 there and gives 15. A missing or unreadable
// check-in gives 0, so a day without punches is never late.
int lateMinutes(const RecordStore &store, qint64 employee, const QJsonValue &checkIn)
{
    const QDateTime in = QDateTime::fromString(checkIn.toString(), Qt::ISODate);
    if (!in.isValid())
        return 0;
    // The start used for an employee who is not in the master or has no readable shift start.
    QTime start(9, 30);
    if (const auto e = store.find(QStringLiteral("hr_employee_records"), employee)) {
        const QString text = e->value(QLatin1String("shift_start_time")).toString();
        // Only the first five characters count, so "10:00:00" and "10:00" both give ten o'clock.
        const QTime t = QTime::fromString(text.left(5), QStringLiteral("HH:mm"));
        if (t.isValid())
            start = t;
    }
    // The integer division drops started minutes: 59 seconds after the start is 0 and still on
    // time, 60 seconds is 1. An early check-in gives a negative difference, which max turns into
    // 0. The fixed offset of 19800 seconds has no daylight saving.
    return std::max(0, start.secsTo(in.toTimeZone(QTimeZone(5 * 3600 + 1800)).time()) / 60);
}

// Works on a copy and sets both lateness fields from one figure, so is_late is true exactly when
// late_by_minutes is above 0. The day has to hold its final check_in before it is passed in.
QJsonObject withLateness(const RecordStore &store, qint64 employee, QJsonObject day)
{
    const int late = lateMinutes(store, employee, day.value(QLatin1String("check_in")));
    day.insert(QStringLiteral("is_late"), late > 0);
    day.insert(QStringLiteral("late_by_minutes"), late);
    return day;
}

// Looks the name up in the employee master, whereas ownEmployee goes by the payroll records. 0
// means that no record has this username.
qint64 employeeOf(const RecordStore &store, const QString &username)
{
    for (const QJsonValue &v : store.all(QStringLiteral("hr_employee_records")))
        if (v.toObject().value(QLatin1String("username")).toString() == username)
            return v.toObject().value(QLatin1String("id")).toInteger();
    return 0;
}

// Builds the rows of the whole period and then cuts out one page, because count and the next link
// need the total.
stub::Response registerPage(const ViewContext &c)
{
    const Period p = periodOf(c);
    const bool noRecords = c.request.query.queryItemValue(QStringLiteral("register")) == QLatin1String("1");
    const QList<QJsonObject> rows = rowsOf(c, p, noRecords);
    // An absent, unreadable or non-positive page_size reads as 50. Unlike pageOf, there is no
    // upper limit here.
    const int size = std::max(1, c.request.query.queryItemValue(QStringLiteral("page_size")).toInt() > 0
                                     ? c.request.query.queryItemValue(QStringLiteral("page_size")).toInt() : 50);
    const int page = std::max(1, c.request.query.queryItemValue(QStringLiteral("page")).toInt());
    QJsonArray results;
    // Pages count from 1: page 2 of 50 covers the indexes 50 to 99. A page past the end gives an
    // empty list, not an error. The product is taken in qsizetype so that a large page number does
    // not overflow int.
    for (qsizetype i = qsizetype(page - 1) * size; i < rows.size() && i < qsizetype(page) * size; ++i)
        results.append(rows.at(i));
    const bool more = qsizetype(page) * size < rows.size();
    return stub::Response::json(
        c.status, QJsonObject{{QStringLiteral("count"), rows.size()},
                              {QStringLiteral("next"), more ? QJsonValue(QStringLiteral("?page=%1").arg(page + 1)) : QJsonValue(QJsonValue::Null)},
                              {QStringLiteral("previous"), page > 1 ? QJsonValue(QStringLiteral("?page=%1").arg(page - 1)) : QJsonValue(QJsonValue::Null)},
                              {QStringLiteral("results"), results}});
}

// Sums up the period per employee. The status and late filters choose which employees appear, not
// which days are counted, so a person found by a single late day is still shown with the figures
// of the whole period.
stub::Response byEmployee(const ViewContext &c)
{
    Period p = periodOf(c);
    const QString status = p.status;
    const bool late = p.late;
    // Taken out of the Period before rowsOf runs; left in, they would drop the other days and make
    // the totals cover matching days only.
    p.status.clear();
    p.late = false;
    // Both ends count, so a period of one day gives 1. Days after today are included here but have
    // no row unless a record exists, so the by_status counts can add up to less than this.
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
        // Without a filter every employee with a row is kept; otherwise one matching day in the
        // loop below is enough. With both filters set, either one matching will do.
        bool keep = status.isEmpty() && !late;
        for (const QJsonObject &row : it.value()) {
            const QString s = row.value(QLatin1String("status")).toString();
            counts.insert(s, counts.value(s).toInt() + 1);
            lateDays += row.value(QLatin1String("is_late")).toBool();
            noRecord += row.value(QLatin1String("no_record")).toBool();
            // A day with status LEAVE is a full day. A day of another status that carries a leave
            // object counts as half, so one of each gives 1.5.
            if (s == QLatin1String("LEAVE"))
                leave += 1;
            else if (row.value(QLatin1String("leave")).isObject())
                leave += 0.5;
            // Only days with a number of hours enter the sums and the average. Overtime is taken
            // per day above 9 hours, and a short day does not offset it: days of 10.5 and 7 hours
            // give 17.5 hours, an average of 8.75 and 1.5 overtime.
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

// Changes the stored fields that the body names and leaves the others alone. A new check_in also
// brings new lateness figures, so the two stay in step.
stub::Response updateDay(const ViewContext &c)
{
    // The test for an empty list has to come first, as first() on it is not allowed.
    const auto where = c.ids.isEmpty() ? std::nullopt : dayCollectionOf(c.store, c.collection, c.ids.first());
    if (!where)
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    QJsonObject changes = c.request.json().toObject();
    // The id and the employee are fixed once a day exists, so an update cannot move it to another
    // record or person.
    changes.remove(QStringLiteral("id"));
    changes.remove(QStringLiteral("employee"));
    if (changes.contains(QLatin1String("check_in"))) {
        // The lookup can be dereferenced because dayCollectionOf has just found this id in the
        // same collection.
        const QJsonObject day = *c.store.find(*where, c.ids.first());
        const qint64 employee = *where == kOwnDays ? employeeOf(c.store, c.creator)
                                                   : day.value(QLatin1String("employee")).toInteger();
        // Works from the changes alone, since they hold the new check_in. A check_in set to null
        // gives is_late false and 0 minutes, which clears an earlier lateness. Values sent by the
        // client for these two fields are overwritten.
        const QJsonObject late = withLateness(c.store, employee, changes);
        changes.insert(QStringLiteral("is_late"), late.value(QLatin1String("is_late")));
        changes.insert(QStringLiteral("late_by_minutes"), late.value(QLatin1String("late_by_minutes")));
    }
    const auto updated = c.store.update(*where, c.ids.first(), changes);
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("id"), c.ids.first()},
                                                      {QStringLiteral("status"), updated->value(QLatin1String("status"))}});
}

// Creates one day from typed-in times. The record is completed in order: the times become UTC
// instants, the hours follow from those instants, and lateness from the stored form of check_in.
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
    // A day that has a record is refused, except when the request's Idempotency-Key was noted by
    // an earlier call. A repeat of the same request thus gets past this test and reaches create
    // with the same key instead of being told that the day is taken.
    if (!there.isEmpty() && !c.store.keyUsed(QStringLiteral("attendance_manual"), c.request.header("Idempotency-Key")))
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("This day has a record already.")}});
    // Reads a time as "HH:mm" at UTC+05:30 on the chosen day and gives the instant in UTC: "09:30"
    // becomes 04:00 UTC, and "03:00" becomes 21:30 UTC of the day before. Other non-empty text
    // passes through unchanged, which lets a full instant in; an empty or missing value becomes
    // null.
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
                       {QStringLiteral("check_out_source"), QStringLiteral("MANUAL")},
                       {QStringLiteral("entered_by"), signedInName(c.store, c.creator)},
                       {QStringLiteral("remarks"), body.value(QLatin1String("remarks"))},
                       {QStringLiteral("reason"), body.value(QLatin1String("reason"))}};
    const QDateTime in = QDateTime::fromString(record.value(QLatin1String("check_in")).toString(), Qt::ISODate);
    const QDateTime out = QDateTime::fromString(record.value(QLatin1String("check_out")).toString(), Qt::ISODate);
    // Hours to one decimal: 8 h 20 min is 30000 seconds, divided by 360 that is 83.33, rounded 83,
    // so 8.3. Without both ends, or when the end is not after the start, there is no figure and
    // the field is null.
    record.insert(QStringLiteral("work_hours"), in.isValid() && out.isValid() && in < out
                                                    ? QJsonValue(std::round(in.secsTo(out) / 360.0) / 10.0) : QJsonValue(QJsonValue::Null));
    record = withLateness(c.store, employee, record);
    const QJsonObject created = c.store.create(c.collection, record, c.request.header("Idempotency-Key"));
    // Noted only after the record exists, so a request refused above leaves its key unused and can
    // be corrected and sent again with it.
    c.store.useKey(QStringLiteral("attendance_manual"), c.request.header("Idempotency-Key"));
    return stub::Response::json(201, QJsonObject{{QStringLiteral("id"), created.value(QLatin1String("id"))},
                                                 {QStringLiteral("status"), created.value(QLatin1String("status"))}});
}

// Sets one status on a list of employee days. Each entry is handled by itself: one with an
// unreadable date or an unknown employee goes back in skipped as it was sent, and the rest still
// take effect.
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
        // Reads the stored days anew for each entry, so changes made for earlier entries of the
        // same request are taken into account.
        const QList<QJsonObject> there = rowsOf(c, p, false);
        QJsonObject changes{{QStringLiteral("status"), status}};
        // Remarks are touched only if the body has the key, so leaving it out keeps the stored
        // ones, while an empty text replaces them.
        if (body.contains(QLatin1String("remarks")))
            changes.insert(QStringLiteral("remarks"), body.value(QLatin1String("remarks")));
        if (there.isEmpty()) {
            changes.insert(QStringLiteral("employee"), p.employee);
            changes.insert(QStringLiteral("date"), p.from.toString(Qt::ISODate));
            c.store.create(c.collection, changes);
        } else {
            // An existing day keeps its punches and hours, as changes holds only the status and
            // perhaps remarks. The rows come from the register and the own days, so the
            // dereference below holds as long as c.collection is the register's collection.
            const qint64 id = there.first().value(QLatin1String("id")).toInteger();
            c.store.update(*dayCollectionOf(c.store, c.collection, id), id, changes);
        }
        ++updated;
    }
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("updated"), updated}, {QStringLiteral("skipped"), skipped}});
}


namespace {

// The employee master's people as the reports name them.
struct Staff
{
    // Names are ready for display, with an empty text where the master has none. manager is the
    // full name, not the id, and deviceUser is the biometric login that biometricMapping compares.
    QString fullName, username, code, department, designation, manager, deviceUser;
    qint64 departmentId = 0;
};

QMap<qint64, Staff> staffOf(const RecordStore &store)
{
    // The names are gathered in a pass of their own, because a reporting manager may stand later
    // in the list than the people who report to them.
    QHash<qint64, QString> names;
    const QJsonArray records = store.all(QStringLiteral("hr_employee_records"));
    for (const QJsonValue &v : records)
        names.insert(v.toObject().value(QLatin1String("id")).toInteger(),
                     employees::personFields(store, v.toObject().value(QLatin1String("id")).toInteger())
                         .value(QLatin1String("full_name")).toString());
    QMap<qint64, Staff> out;
    for (const QJsonValue &v : records) {
        const QJsonObject r = v.toObject();
        const qint64 id = r.value(QLatin1String("id")).toInteger();
        const QJsonObject person = employees::personFields(store, id);
        Staff s;
        s.fullName = person.value(QLatin1String("full_name")).toString();
        s.username = person.value(QLatin1String("username")).toString();
        s.code = person.value(QLatin1String("employee_code")).toString();
        s.department = person.value(QLatin1String("department_name")).toString();
        s.designation = person.value(QLatin1String("designation_name")).toString();
        s.departmentId = r.value(QLatin1String("department")).toInteger();
        // An unset or unknown manager is not in names and gives an empty text.
        s.manager = names.value(r.value(QLatin1String("reporting_manager")).toInteger());
        s.deviceUser = r.value(QLatin1String("biometric_user_id")).toString();
        out.insert(id, s);
    }
    return out;
}

// The period of a report's query; no period (or a broken one) means every day.
struct Window
{
    QDate from, to;
    bool holds(const QDate &day) const
    {
        // An invalid end is open: with only from_date set, every day from that date on is held.
        return (!from.isValid() || day >= from) && (!to.isValid() || day <= to);
    }
};

Window windowOf(const QUrlQuery &q)
{
    Window w{QDate::fromString(q.queryItemValue(QStringLiteral("from_date")), Qt::ISODate),
             QDate::fromString(q.queryItemValue(QStringLiteral("to_date")), Qt::ISODate)};
    // Only reversed dates clear the window. A single missing date stays as an open end.
    if (w.from.isValid() && w.to.isValid() && w.to < w.from)
        w = Window{};
    return w;
}

QDate dayOf(const QJsonObject &d)
{
    return QDate::fromString(d.value(QLatin1String("date")).toString(), Qt::ISODate);
}

// The date at UTC+05:30, which can differ from the one in the text: 19:00 UTC is 00:30 on the next
// day there.
QDate indiaDayOf(const QString &instant)
{
    return QDateTime::fromString(instant, Qt::ISODate).toTimeZone(QTimeZone(5 * 3600 + 1800)).date();
}

// The days of the query's period, employee and department, newest first.
QList<QJsonObject> reportDays(const ViewContext &c, const QMap<qint64, Staff> &staff)
{
    const QUrlQuery &q = c.request.query;
    const Window w = windowOf(q);
    const qint64 employee = q.queryItemValue(QStringLiteral("employee")).toLongLong();
    const qint64 department = q.queryItemValue(QStringLiteral("department")).toLongLong();
    QList<QJsonObject> days;
    for (QJsonObject d : allDays(c)) {
        const qint64 who = d.value(QLatin1String("employee")).toInteger();
        // A day whose employee is not in the master is left out, which also guards the lookup of
        // the department. Employee and department filter only when above 0, so a missing or
        // unreadable number selects all.
        if (!w.holds(dayOf(d)) || !staff.contains(who) || (employee > 0 && who != employee) ||
            (department > 0 && staff.value(who).departmentId != department))
            continue;
        const Staff &s = staff[who];
        d.insert(QStringLiteral("department"), s.department);
        d.insert(QStringLiteral("designation"), s.designation);
        d.insert(QStringLiteral("reporting_manager"), s.manager);
        days.append(d);
    }
    // Employees follow in id order within a date. The sort is stable, so two records of one
    // employee on one date keep the order allDays gave them, the register's first.
    std::stable_sort(days.begin(), days.end(), [](const QJsonObject &a, const QJsonObject &b) {
        if (dayOf(a) != dayOf(b))
            return dayOf(a) > dayOf(b);
        return a.value(QLatin1String("employee")).toInteger() < b.value(QLatin1String("employee")).toInteger();
    });
    return days;
}

// One page of rows in the paged envelope, page and page_size from the query (50 a page).
QJsonObject pageOf(const ViewContext &c, const QList<QJsonObject> &rows)
{
    // A page_size of 0 or less, or none, gives 50, and more than 500 is cut to 500. The links hold
    // the page number alone, so the other query items are not repeated in them.
    const int asked = c.request.query.queryItemValue(QStringLiteral("page_size")).toInt();
    const int size = asked > 0 ? std::min(asked, 500) : 50;
    const int page = std::max(1, c.request.query.queryItemValue(QStringLiteral("page")).toInt());
    QJsonArray results;
    for (qsizetype i = qsizetype(page - 1) * size; i < rows.size() && i < qsizetype(page) * size; ++i)
        results.append(rows.at(i));
    const bool more = qsizetype(page) * size < rows.size();
    return QJsonObject{{QStringLiteral("count"), rows.size()},
                       {QStringLiteral("next"), more ? QJsonValue(QStringLiteral("?page=%1").arg(page + 1)) : QJsonValue(QJsonValue::Null)},
                       {QStringLiteral("previous"), page > 1 ? QJsonValue(QStringLiteral("?page=%1").arg(page - 1)) : QJsonValue(QJsonValue::Null)},
                       {QStringLiteral("results"), results}};
}

// The punched ends of a day: "check_in" and/or "check_out" with their source.
struct End
{
    QString source;
    QJsonObject location; // empty when none was captured
    bool punched = false;
};

// Reads one end by its key: for "check_in" that is check_in, check_in_source and
// check_in_location. A null or empty time means not punched, though source and location may still
// be filled.
End endOf(const QJsonObject &d, const char *which)
{
    const QString key = QLatin1String(which);
    End e;
    e.punched = d.value(key).isString() && !d.value(key).toString().isEmpty();
    e.source = d.value(key + QStringLiteral("_source")).toString();
    e.location = d.value(key + QStringLiteral("_location")).toObject();
    // The day's own source field goes first; days without one fall back to the source noted with
    // the captured location, such as GPS.
    if (e.source.isEmpty())
        e.source = e.location.value(QLatin1String("source")).toString();
    return e;
}

// One biometric end is enough. A source alone does not count: the end must have been punched as
// well.
bool biometricDay(const QJsonObject &d)
{
    for (const char *which : {"check_in", "check_out"}) {
        const End e = endOf(d, which);
        if (e.punched && e.source == kBiometric)
            return true;
    }
    return false;
}

// Great-circle distance by the haversine formula with an earth radius of 6371 km. Two points one
// degree of latitude apart give about 111.19 km. Missing coordinates would read as 0, so call it
// only with two fixes.
double kmBetween(const QJsonObject &a, const QJsonObject &b)
{
    constexpr double rad = 3.14159265358979323846 / 180;
    const double lat1 = a.value(QLatin1String("lat")).toDouble() * rad, lat2 = b.value(QLatin1String("lat")).toDouble() * rad;
    const double dLat = lat2 - lat1;
    const double dLng = (b.value(QLatin1String("lng")).toDouble() - a.value(QLatin1String("lng")).toDouble()) * rad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(lat1) * std::cos(lat2) * std::sin(dLng / 2) * std::sin(dLng / 2);
    // Rounding can push the root slightly above 1 for points on opposite sides of the globe, and
    // asin would then give NaN; min prevents that.
    return 2 * 6371.0 * std::asin(std::min(1.0, std::sqrt(h)));
}

// A day as the location report reads it (its flag and the distance between its fixes), or
// nothing for a day whose every punch came from a biometric device or that has no punch.
std::optional<QJsonObject> locationRow(QJsonObject d)
{
    QList<End> ends;
    bool manual = false;
    for (const char *which : {"check_in", "check_out"}) {
        const End e = endOf(d, which);
        // Biometric ends are left out of the judgement, not held against the day: a biometric
        // check-in with a precise GPS check-out is one end out of one with a fix, so OK.
        if (!e.punched || e.source == kBiometric)
            continue;
        manual = manual || e.source == kManual;
        ends.append(e);
    }
    if (ends.isEmpty())
        return std::nullopt;
    int located = 0, coarse = 0;
    for (const End &e : ends) {
        // An end without a location has an empty object here, which described has no fix and is
        // not coarse.
        const QJsonObject l = describedLocation(e.location);
        located += l.value(QLatin1String("has_fix")).toBool();
        coarse += l.value(QLatin1String("is_coarse")).toBool();
    }
    QString flag;
    // The first match decides, so the order is the ranking. One hand-typed end makes the whole day
    // MANUAL, whatever the other holds. Of two ends, one with a fix gives PARTIAL even if that fix
    // is coarse; two fixes with one coarse give COARSE.
    if (manual)
        flag = kManual;
    else if (located == 0)
        flag = QStringLiteral("MISSING");
    else if (located < ends.size())
        flag = QStringLiteral("PARTIAL");
    else if (coarse > 0)
        flag = QStringLiteral("COARSE");
    else
        flag = QStringLiteral("OK");
    d.insert(QStringLiteral("flag"), flag);
    // Both keys are given in each row, null when there is no location, so a reader need not tell a
    // missing key from an empty one.
    for (const char *end : {"check_in_location", "check_out_location"})
        if (!d.value(QLatin1String(end)).isObject())
            d.insert(QLatin1String(end), QJsonValue::Null);
    const QJsonObject in = d.value(QLatin1String("check_in_location")).toObject();
    const QJsonObject out = d.value(QLatin1String("check_out_location")).toObject();
    // Needs a fix at both ends. The distance is rounded to three decimals, which is whole metres:
    // 1.23456 km becomes 1.235.
    if (in.value(QLatin1String("has_fix")).toBool() && out.value(QLatin1String("has_fix")).toBool())
        d.insert(QStringLiteral("distance_km"), std::round(kmBetween(in, out) * 1000) / 1000);
    d.insert(QStringLiteral("manual_entry"),
             manual ? QJsonValue(QJsonObject{{QStringLiteral("by"), d.value(QLatin1String("entered_by"))},
                                             {QStringLiteral("reason"), d.value(QLatin1String("reason"))}})
                    : QJsonValue(QJsonValue::Null));
    return d;
}

} // namespace

// Gathers the days that locationRow accepts, counts them for the summary, and only then applies
// flag and source to the listed rows. The summary therefore describes the period, employee and
// department asked for and stays the same when the reader changes flag or source.
stub::Response locationReport(const ViewContext &c)
{
    const QMap<qint64, Staff> staff = staffOf(c.store);
    const QString flag = c.request.query.queryItemValue(QStringLiteral("flag"));
    const QString source = c.request.query.queryItemValue(QStringLiteral("source"));
    QList<QJsonObject> all;
    for (const QJsonObject &d : reportDays(c, staff))
        if (const auto row = locationRow(d))
            all.append(*row);

    // The figures of the whole query; manual days stay out of coverage.
    int punches = 0, located = 0, precise = 0, coarse = 0, missing = 0, manual = 0;
    QSet<qint64> people;
    QJsonObject byFlag;
    QMap<QString, int> bySource, byDevice;
    // The maps sort their keys by name, so the order of first appearance is kept separately for
    // ranking equal counts.
    QStringList sourceOrder, deviceOrder;
    // The figures of one employee. last is the newest date with a punch that has no fix.
    struct Gap { int punches = 0, located = 0, missing = 0, coarse = 0; QString last; };
    QMap<qint64, Gap> gaps;
    for (const QJsonObject &row : all) {
        const qint64 who = row.value(QLatin1String("employee")).toInteger();
        people.insert(who);
        const QString f = row.value(QLatin1String("flag")).toString();
        byFlag.insert(f, byFlag.value(f).toInt() + 1);
        // Counted in by_flag and employees above but in no punch figure, so manual counts days,
        // not punches. Skipping before gaps is touched keeps people with only manual days out of
        // that map.
        if (f == kManual) {
            ++manual;
            continue;
        }
        Gap &g = gaps[who];
        for (const char *which : {"check_in", "check_out"}) {
            const End e = endOf(row, which);
            if (!e.punched || e.source == kBiometric)
                continue;
            const QJsonObject l = row.value(QLatin1String(which) + QStringLiteral("_location")).toObject();
            ++punches;
            ++g.punches;
            if (!e.source.isEmpty()) {
                // The test has to come before the increment, which itself inserts the key.
                if (!bySource.contains(e.source))
                    sourceOrder << e.source;
                ++bySource[e.source];
            }
            const QString device = l.value(QLatin1String("device")).toString();
            if (!device.isEmpty()) {
                if (!byDevice.contains(device))
                    deviceOrder << device;
                ++byDevice[device];
            }
            // Each punch goes either here or to missing, and a located one is either precise or
            // coarse. So punches equals located plus missing, and located equals precise plus
            // coarse, overall as for each employee.
            if (l.value(QLatin1String("has_fix")).toBool()) {
                ++located;
                ++g.located;
                if (l.value(QLatin1String("is_coarse")).toBool()) {
                    ++coarse;
                    ++g.coarse;
                } else {
                    ++precise;
                }
            } else {
                ++missing;
                ++g.missing;
                // ISO dates compare as text in date order, so max gives the latest, and the empty
                // start value is below them all.
                g.last = std::max(g.last, row.value(QLatin1String("date")).toString());
            }
        }
    }
    // Highest count first. The stable sort leaves equal counts in the order of first appearance.
    const auto ranked = [](const QMap<QString, int> &counts, QStringList order) {
        std::stable_sort(order.begin(), order.end(), [&](const QString &a, const QString &b) { return counts.value(a) > counts.value(b); });
        return order;
    };
    QJsonArray sources, devices, gapRows;
    for (const QString &s : ranked(bySource, sourceOrder))
        sources.append(QJsonObject{{QStringLiteral("source"), s}, {QStringLiteral("label"), sourceLabel(s)},
                                   {QStringLiteral("count"), bySource.value(s)}});
    for (const QString &d : ranked(byDevice, deviceOrder))
        devices.append(QJsonObject{{QStringLiteral("device"), d}, {QStringLiteral("count"), byDevice.value(d)}});
    // Only employees with at least one punch without a fix are listed, most such punches first.
    // The ids are collected in ascending order, and equal counts stay that way.
    QList<qint64> gapIds;
    for (auto it = gaps.begin(); it != gaps.end(); ++it)
        if (it->missing > 0)
            gapIds << it.key();
    std::stable_sort(gapIds.begin(), gapIds.end(), [&](qint64 a, qint64 b) { return gaps[a].missing > gaps[b].missing; });
    for (const qint64 id : gapIds) {
        const Gap &g = gaps[id];
        const Staff &s = staff[id];
        gapRows.append(QJsonObject{{QStringLiteral("employee"), id}, {QStringLiteral("full_name"), s.fullName},
                                   {QStringLiteral("employee_code"), s.code}, {QStringLiteral("department"), s.department},
                                   {QStringLiteral("punches"), g.punches}, {QStringLiteral("located"), g.located},
                                   {QStringLiteral("missing"), g.missing}, {QStringLiteral("coarse"), g.coarse},
                                   {QStringLiteral("last_missing_date"), g.last}});
    }
    const QJsonObject summary{
        {QStringLiteral("punches"), punches},
        {QStringLiteral("located"), located},
        {QStringLiteral("coverage_pct"), punches ? std::round(located * 1000.0 / punches) / 10 : 0.0},
        {QStringLiteral("employees"), people.size()},
        {QStringLiteral("precise"), precise},
        {QStringLiteral("coarse"), coarse},
        {QStringLiteral("missing"), missing},
        {QStringLiteral("days"), all.size()},
        {QStringLiteral("manual"), manual},
        {QStringLiteral("by_flag"), byFlag},
        {QStringLiteral("by_source"), sources},
        {QStringLiteral("by_device"), devices},
        {QStringLiteral("gaps_by_employee"), gapRows}};

    QList<QJsonObject> rows;
    for (const QJsonObject &row : all) {
        if (!flag.isEmpty() && row.value(QLatin1String("flag")).toString() != flag)
            continue;
        // A day matches if either end has the source, so a day with a GPS check-in and a browser
        // check-out is found under both.
        if (!source.isEmpty() && endOf(row, "check_in").source != source && endOf(row, "check_out").source != source)
            continue;
        rows.append(row);
    }
    QJsonObject answer = pageOf(c, rows);
    answer.insert(QStringLiteral("summary"), summary);
    return stub::Response::json(c.status, answer);
}

// Lists the days with at least one biometric punch. As in the location report, the summary covers
// all rows found and not just the page.
stub::Response biometricReport(const ViewContext &c)
{
    const QMap<qint64, Staff> staff = staffOf(c.store);
    QList<QJsonObject> rows;
    QSet<QString> days;
    QSet<qint64> people;
    int punches = 0, withHours = 0;
    double hours = 0;
    for (const QJsonObject &d : reportDays(c, staff)) {
        if (!biometricDay(d))
            continue;
        QJsonObject row;
        // Copies a fixed choice of fields, which leaves locations out of the answer. A field the
        // day lacks stays out as well, since inserting an undefined value adds no key.
        for (const char *key : {"id", "employee", "date", "full_name", "username", "employee_code", "department",
                                "status", "check_in", "check_out", "work_hours"})
            row.insert(QLatin1String(key), d.value(QLatin1String(key)));
        for (const char *which : {"check_in", "check_out"}) {
            const End e = endOf(d, which);
            row.insert(QLatin1String(which) + QStringLiteral("_source"), e.punched ? QJsonValue(e.source) : QJsonValue(QJsonValue::Null));
            // Counted per end: a day punched in on the device but out by hand adds 1, not 2.
            punches += e.punched && e.source == kBiometric;
        }
        // Counts distinct dates, not rows: three employees on one date are three rows but one day.
        days.insert(row.value(QLatin1String("date")).toString());
        people.insert(row.value(QLatin1String("employee")).toInteger());
        if (row.value(QLatin1String("work_hours")).isDouble()) {
            hours += row.value(QLatin1String("work_hours")).toDouble();
            ++withHours;
        }
        rows.append(row);
    }
    QJsonObject answer = pageOf(c, rows);
    answer.insert(QStringLiteral("summary"),
                  QJsonObject{{QStringLiteral("days"), days.size()},
                              {QStringLiteral("distinct_employees"), people.size()},
                              {QStringLiteral("biometric_punches"), punches},
                              {QStringLiteral("avg_work_hours"), withHours ? std::round(hours / withHours * 100) / 100 : 0.0}});
    return stub::Response::json(c.status, answer);
}

// Groups the waiting punches by device user, so that someone can pick the employee to map each
// user to. A user appears only with punches inside the window, and the count covers just those.
stub::Response biometricUnmatched(const ViewContext &c)
{
    const Window w = windowOf(c.request.query);
    QMap<QString, QPair<int, QString>> seen; // device user -> punches, last punch
    for (const QJsonValue &v : c.store.all(kUnmatched)) {
        const QJsonObject p = v.toObject();
        const QString user = p.value(QLatin1String("device_user_id")).toString();
        const QString at = p.value(QLatin1String("at")).toString();
        if (!w.holds(indiaDayOf(at)))
            continue;
        auto &s = seen[user];
        ++s.first;
        // Compared as instants, not as text, because offsets may differ: 05:00Z is later than
        // 10:00+05:30, which is 04:30Z, though its text sorts first. The first punch of a user
        // meets an empty value and is taken as it is.
        if (QDateTime::fromString(at, Qt::ISODate) > QDateTime::fromString(s.second, Qt::ISODate) || s.second.isEmpty())
            s.second = at;
    }
    QJsonArray results;
    for (auto it = seen.begin(); it != seen.end(); ++it)
        results.append(QJsonObject{{QStringLiteral("device_user_id"), it.key()},
                                   {QStringLiteral("punch_count"), it->first},
                                   {QStringLiteral("last_seen"), QDateTime::fromString(it->second, Qt::ISODate).toUTC().toString(Qt::ISODate)}});
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("results"), results}});
}

// Ties a device user to an employee and turns that user's waiting punches into days. The checks
// come before the first write, so a refused request changes neither the mapping nor the punches.
stub::Response biometricMapping(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const qint64 employee = body.value(QLatin1String("employee")).toInteger();
    // The id may come as a number or as text; 42 and " 42 " both become "42", the form that is
    // stored and compared.
    const QString deviceUser = body.value(QLatin1String("biometric_user_id")).isDouble()
                                   ? QString::number(body.value(QLatin1String("biometric_user_id")).toInteger())
                                   : body.value(QLatin1String("biometric_user_id")).toString().trimmed();
    const QMap<qint64, Staff> staff = staffOf(c.store);
    if (!staff.contains(employee) || deviceUser.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Pick an employee and a device user.")}});
    QJsonArray clashes;
    for (auto it = staff.begin(); it != staff.end(); ++it)
        if (it.key() != employee && it->deviceUser == deviceUser)
            clashes.append(QJsonObject{{QStringLiteral("employee"), it.key()}, {QStringLiteral("full_name"), it->fullName},
                                       {QStringLiteral("biometric_user_id"), deviceUser}});
    if (!clashes.isEmpty())
        return stub::Response::json(409, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Device user %1 is mapped to another employee.").arg(deviceUser)},
                                                     {QStringLiteral("clashes"), clashes}});
    c.store.update(QStringLiteral("hr_employee_records"), employee, QJsonObject{{QStringLiteral("biometric_user_id"), deviceUser}});

    // The device user's punches become the employee's days: the first punch of a day clocks in,
    // the last clocks out; a day that has punches already keeps them.
    QMap<QDate, QList<QDateTime>> byDay;
    for (const QJsonValue &v : c.store.all(kUnmatched)) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("device_user_id")).toString() != deviceUser)
            continue;
        const QString at = p.value(QLatin1String("at")).toString();
        // Grouped by the date at UTC+05:30, so a punch at 20:00 UTC belongs to the next day.
        byDay[indiaDayOf(at)].append(QDateTime::fromString(at, Qt::ISODate));
        c.store.remove(kUnmatched, p.value(QLatin1String("id")).toInteger());
    }
    int added = 0;
    for (auto it = byDay.begin(); it != byDay.end(); ++it) {
        // The store's order is not relied on; first and last below mean earliest and latest only
        // after this sort.
        std::sort(it->begin(), it->end());
        Period p;
        p.from = p.to = it.key();
        p.employee = employee;
        const QList<QJsonObject> there = rowsOf(c, p, false);
        // A record whose check_in is null, such as a manual day entered without times, is filled
        // in from the punches.
        if (!there.isEmpty() && !there.first().value(QLatin1String("check_in")).isNull())
            continue;
        const QDateTime in = it->first(), out = it->last();
        // A single punch, or several at the same instant, leaves the day open: check_out, its
        // source and work_hours are null. Punches between the first and the last are not kept.
        const bool closed = it->size() > 1 && in < out;
        const int lateBy = lateMinutes(c.store, employee, in.toUTC().toString(Qt::ISODate));
        QJsonObject day{{QStringLiteral("status"), QStringLiteral("PRESENT")},
                        {QStringLiteral("check_in"), in.toUTC().toString(Qt::ISODate)},
                        {QStringLiteral("check_out"), closed ? QJsonValue(out.toUTC().toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null)},
                        {QStringLiteral("work_hours"), closed ? QJsonValue(std::round(in.secsTo(out) / 36.0) / 100) : QJsonValue(QJsonValue::Null)},
                        {QStringLiteral("is_late"), lateBy > 0},
                        {QStringLiteral("late_by_minutes"), lateBy},
                        {QStringLiteral("check_in_source"), kBiometric},
                        {QStringLiteral("check_out_source"), closed ? QJsonValue(kBiometric) : QJsonValue(QJsonValue::Null)}};
        // Employee and date are set only on a new record; an existing one has them already.
        if (there.isEmpty()) {
            day.insert(QStringLiteral("employee"), employee);
            day.insert(QStringLiteral("date"), it.key().toString(Qt::ISODate));
            c.store.create(kRegister, day);
        } else {
            const qint64 id = there.first().value(QLatin1String("id")).toInteger();
            // The id came from rowsOf, whose records are from the register or the own days, the
            // two collections asked here, so a collection is found.
            c.store.update(*dayCollectionOf(c.store, kRegister, id), id, day);
        }
        ++added;
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("employee"), employee},
                                                 {QStringLiteral("biometric_user_id"), deviceUser},
                                                 {QStringLiteral("days"), added}});
}

// Builds the location to store from a punch request. Only values of the expected JSON type are
// taken over, under the stored names: accuracy becomes accuracy_m and location_note becomes note.
// has_fix, is_coarse and map_url are not stored, as describedLocation derives them at each
// reading.
QJsonObject punchLocation(const QJsonObject &body)
{
    QJsonObject l;
    for (const char *key : {"lat", "lng"})
        if (body.value(QLatin1String(key)).isDouble())
            l.insert(QLatin1String(key), body.value(QLatin1String(key)));
    if (body.value(QLatin1String("accuracy")).isDouble())
        l.insert(QStringLiteral("accuracy_m"), body.value(QLatin1String("accuracy")));
    for (const char *key : {"source", "device"})
        if (body.value(QLatin1String(key)).isString())
            l.insert(QLatin1String(key), body.value(QLatin1String(key)));
    if (body.value(QLatin1String("location_note")).isString())
        l.insert(QStringLiteral("note"), body.value(QLatin1String("location_note")));
    l.insert(QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
    // Runs after the copying, so a source sent by the client stands. Without one, a latitude is
    // taken to mean GPS and its absence UNAVAILABLE.
    if (!l.contains(QLatin1String("source")))
        l.insert(QStringLiteral("source"), l.contains(QLatin1String("lat")) ? QStringLiteral("GPS") : QStringLiteral("UNAVAILABLE"));
    return l;
}

} // namespace norvane::devserver::attendance
