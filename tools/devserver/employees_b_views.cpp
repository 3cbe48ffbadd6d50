/*
 * Carries out HR's changes to employee records: moving people in the reporting chart, giving HRMS
 * roles, deciding document corrections, and recording or revising an exit. Each handler starts
 * with isHr(), then checks the record and the input, and writes last, so a refusal leaves the
 * store as it was. The first three also refuse callers who act on themselves. offboard() writes
 * the exit keys that reviseExit() later needs, and both take the notice figures from noticeKeys(),
 * so they count days in the same way.
 */
#include "employees_b_views.h"

#include <QDate>
#include <QJsonArray>
#include <QSet>

namespace norvane::devserver::employees_b {

namespace {

const QString kRecords = QStringLiteral("hr_employee_records");
const QString kCorrections = QStringLiteral("hr_document_corrections");
const QString kDocs = QStringLiteral("hr_employee_documents");
const QString kRoles = QStringLiteral("hr_roles");

stub::Response refuse(int status, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("error"), text}});
}

// Values are compared as JSON, type included, so the number 7 does not match the text "7". No
// match gives an empty object, which the caller tests with isEmpty().
QJsonObject byField(const ViewContext &c, const QString &collection, const char *key, const QJsonValue &value)
{
    for (const QJsonValue &v : c.store.all(collection))
        if (v.toObject().value(QLatin1String(key)) == value)
            return v.toObject();
    return {};
}

QString nameOf(const QJsonObject &r)
{
    const QString full = r.value(QLatin1String("full_name")).toString().trimmed();
    return full.isEmpty() ? r.value(QLatin1String("username")).toString() : full;
}

// The signed-in person by the employee master's name, else the people table's.
QString staffName(const ViewContext &c)
{
    // The check for an empty creator matters because a record without a username also reads as
    // empty and would otherwise match a caller who is not signed in.
    for (const QJsonValue &v : c.store.all(kRecords))
        if (!c.creator.isEmpty() && v.toObject().value(QLatin1String("username")).toString() == c.creator)
            return nameOf(v.toObject());
    return signedInName(c.store, c.creator);
}

// A caller is HR when an hr_rights record lists the username under employees_edit. An empty
// username is refused even if a list contains an empty entry.
bool isHr(const ViewContext &c)
{
    for (const QJsonValue &v : c.store.all(QStringLiteral("hr_rights")))
        if (v.toObject().value(QLatin1String("employees_edit")).toArray().contains(QJsonValue(c.creator)))
            return !c.creator.isEmpty();
    return false;
}

// Reads only the first ten characters, so a date followed by a time works as well. Missing or
// malformed input gives an invalid date, which callers have to test for.
QDate dayOf(const QJsonValue &v)
{
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// Serving-notice keys as the server works them out for today.
QJsonObject noticeKeys(const QDate &lastDay)
{
    // The last day still counts as notice: on that day left is 0, so the flag is true with 0 days
    // remaining. A day later left is -1, the flag is false and the days stay at 0, not below. The
    // figures are stored as of the day of writing.
    const QDate today = RecordStore::indiaToday();
    const qint64 left = today.daysTo(lastDay);
    return QJsonObject{{QStringLiteral("last_working_day"), lastDay.toString(Qt::ISODate)},
                       {QStringLiteral("is_serving_notice"), left >= 0},
                       {QStringLiteral("notice_days_remaining"), left >= 0 ? QJsonValue(left) : QJsonValue(0)}};
}

} // namespace

stub::Response setManager(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only a manager of the chart can move people."));
    const QJsonObject body = c.request.json().toObject();
    const qint64 id = body.value(QLatin1String("employee")).toInteger(-1);
    const std::optional<QJsonObject> person = c.store.find(kRecords, id);
    if (!person)
        return refuse(404, QStringLiteral("No such employee."));
    if (person->value(QLatin1String("username")).toString() == c.creator)
        return refuse(403, QStringLiteral("You cannot change your own reporting manager."));
    const QJsonValue manager = body.value(QLatin1String("reporting_manager"));
    // A number names the new manager and null leaves the person without one. Anything else is
    // refused, and so is a missing key, which is undefined and not null.
    if (manager.isDouble()) {
        const qint64 m = manager.toInteger();
        // The walk below compares only those above the chosen manager, so the manager's own id has
        // to be checked here.
        if (m == id)
            return refuse(400, QStringLiteral("Nobody reports to themselves."));
        if (!c.store.find(kRecords, m))
            return refuse(400, QStringLiteral("No such manager."));
        // Walk up from the chosen manager: meeting the person is a loop.
        QSet<qint64> seen;
        // To move 3 under 9, where 9 reports to 5 and 5 to 3, up goes from 9 to 5 to 3, which
        // equals id, and the move is refused. The walk ends at a person without a manager or at an
        // id with no record. The seen set ends it when the stored chart already has a loop that
        // leaves this person out; without it the walk would go on for ever.
        for (std::optional<qint64> up = m; up && !seen.contains(*up);) {
            seen.insert(*up);
            const std::optional<QJsonObject> r = c.store.find(kRecords, *up);
            const QJsonValue next = r ? r->value(QLatin1String("reporting_manager")) : QJsonValue();
            up = next.isDouble() ? std::optional<qint64>(next.toInteger()) : std::nullopt;
            if (up == id)
                return refuse(400, QStringLiteral("%1 already reports to %2, so this would make a loop.")
                                       .arg(nameOf(*c.store.find(kRecords, m)), nameOf(*person)));
        }
    } else if (!manager.isNull()) {
        return refuse(400, QStringLiteral("reporting_manager must be an employee id or null."));
    }
    // The manager's name is stored beside the id, so both are replaced together, and a null
    // manager clears both.
    const QJsonObject changes{{QStringLiteral("reporting_manager"), manager},
                              {QStringLiteral("reporting_manager_name"),
                               manager.isDouble() ? QJsonValue(nameOf(*c.store.find(kRecords, manager.toInteger())))
                                                  : QJsonValue(QJsonValue::Null)}};
    return stub::Response::json(200, *c.store.update(kRecords, id, changes));
}

stub::Response setHrmsRole(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only a manager of the chart can hand out HRMS roles."));
    const QJsonObject body = c.request.json().toObject();
    // The body gives a user id, not the id of the employee record, so the person is looked up by
    // user_id and the update further down uses the record's own id.
    const QJsonObject person = byField(c, kRecords, "user_id", body.value(QLatin1String("user")));
    if (person.isEmpty())
        return refuse(404, QStringLiteral("No such user."));
    if (person.value(QLatin1String("username")).toString() == c.creator)
        return refuse(403, QStringLiteral("You cannot change your own HRMS role."));
    const QJsonValue role = body.value(QLatin1String("role"));
    QJsonObject changes;
    // Taking the role away changes hrms_role alone; the portals list stays as it is.
    if (role.isNull()) {
        changes = QJsonObject{{QStringLiteral("hrms_role"), QJsonValue::Null}};
    } else {
        // The role arrives as an id but is stored on the person by its name.
        const std::optional<QJsonObject> r = c.store.find(kRoles, role.toInteger(-1));
        if (!r)
            return refuse(400, QStringLiteral("No such HRMS role."));
        QJsonArray portals = person.value(QLatin1String("portals")).toArray();
        // Added only when absent, so giving a person another role later does not repeat the entry.
        if (!portals.contains(QStringLiteral("HRMS")))
            portals.append(QStringLiteral("HRMS"));
        changes = QJsonObject{{QStringLiteral("hrms_role"), r->value(QLatin1String("name"))},
                              {QStringLiteral("portals"), portals}};
    }
    return stub::Response::json(200, *c.store.update(kRecords, person.value(QLatin1String("id")).toInteger(), changes));
}

stub::Response decideCorrection(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only HR decides correction requests."));
    const std::optional<QJsonObject> k = c.store.find(kCorrections, c.ids.value(0));
    if (!k)
        return refuse(404, QStringLiteral("No such request."));
    if (k->value(QLatin1String("username")).toString() == c.creator)
        return refuse(403, QStringLiteral("You cannot decide your own correction request."));
    // A decision is final. Without this check a rejected correction could be approved afterwards
    // and still replace the file.
    if (k->value(QLatin1String("status")).toString() != QLatin1String("PENDING"))
        return refuse(400, QStringLiteral("This request has already been decided."));
    const QJsonObject body = c.request.json().toObject();
    const QString action = body.value(QLatin1String("action")).toString();
    const QString note = body.value(QLatin1String("note")).toString().trimmed();
    if (action != QLatin1String("approve") && action != QLatin1String("reject"))
        return refuse(400, QStringLiteral("action must be approve or reject."));
    // Only a rejection needs a note. It was trimmed above, so one made of spaces counts as none.
    if (action == QLatin1String("reject") && note.isEmpty())
        return refuse(400, QStringLiteral("Give the employee a reason."));
    const bool approve = action == QLatin1String("approve");
    // The correction holds the replacement file, and approval copies it onto the document. A
    // rejection leaves the document's file alone.
    if (approve)
        c.store.update(kDocs, k->value(QLatin1String("document")).toInteger(),
                       QJsonObject{{QStringLiteral("file"), k->value(QLatin1String("file"))}});
    return stub::Response::json(
        200, *c.store.update(kCorrections, k->value(QLatin1String("id")).toInteger(),
                             QJsonObject{{QStringLiteral("status"), approve ? QStringLiteral("APPROVED") : QStringLiteral("REJECTED")},
                                         {QStringLiteral("status_display"), approve ? QStringLiteral("Approved") : QStringLiteral("Rejected")},
                                         {QStringLiteral("decision_note"), note},
                                         {QStringLiteral("decided_by_name"), staffName(c)}}));
}

stub::Response offboard(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only HR records an exit."));
    const qint64 id = c.ids.value(0);
    const std::optional<QJsonObject> r = c.store.find(kRecords, id);
    if (!r)
        return refuse(404, QStringLiteral("No such employee."));
    const QJsonObject body = c.request.json().toObject();
    const QString status = body.value(QLatin1String("status")).toString();
    const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
    const QJsonValue days = body.value(QLatin1String("notice_period_days"));
    const QDate start = dayOf(body.value(QLatin1String("notice_start_date")));
    // The end date is reckoned from these values, so the days must be a number from 0 to 365 and
    // the start a real date before anything is worked out.
    if ((status != QLatin1String("RESIGNED") && status != QLatin1String("TERMINATED")) || reason.isEmpty() ||
        !days.isDouble() || days.toInteger() < 0 || days.toInteger() > 365 || !start.isValid())
        return refuse(400, QStringLiteral("A status, a reason, 0 to 365 notice days and a start date are needed."));
    // The start date is day zero: 30 days from 1 March end on 31 March, and with 0 days the last
    // day is the start itself.
    const QDate last = start.addDays(days.toInteger());
    QJsonObject changes = noticeKeys(last);
    changes.insert(QStringLiteral("status"), status);
    changes.insert(QStringLiteral("exit_reason"), reason);
    changes.insert(QStringLiteral("notice_start_date"), start.toString(Qt::ISODate));
    changes.insert(QStringLiteral("notice_period_days"), days);
    // Equal to last_working_day for now. reviseExit() moves that one and leaves this one, which
    // keeps the agreed date to measure a shortfall against.
    changes.insert(QStringLiteral("agreed_last_working_day"), last.toString(Qt::ISODate));
    // These two are reset so that a shortfall or revisions from an exit recorded earlier do not
    // carry over into this one.
    changes.insert(QStringLiteral("notice_shortfall_days"), 0);
    changes.insert(QStringLiteral("exit_revisions"), QJsonArray{});
    changes.insert(QStringLiteral("exit_recorded_by_name"), staffName(c));
    return stub::Response::json(201, *c.store.update(kRecords, id, changes));
}

stub::Response reviseExit(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only HR revises an exit."));
    const qint64 id = c.ids.value(0);
    const std::optional<QJsonObject> r = c.store.find(kRecords, id);
    // A valid last_working_day is what shows that an exit was recorded; offboard() writes it.
    if (!r || !dayOf(r->value(QLatin1String("last_working_day"))).isValid())
        return refuse(400, QStringLiteral("There is no exit to revise."));
    const QJsonObject body = c.request.json().toObject();
    const QDate day = dayOf(body.value(QLatin1String("last_working_day")));
    const QString kind = body.value(QLatin1String("revision_type")).toString();
    if (!day.isValid() || kind.isEmpty() || body.value(QLatin1String("reason")).toString().trimmed().isEmpty())
        return refuse(400, QStringLiteral("A date, what happened and a reason are needed."));
    const QDate agreed = dayOf(r->value(QLatin1String("agreed_last_working_day")));
    // Measured from the agreed day, not the previous one, so repeated revisions do not add up.
    // With 31 March agreed, leaving on 21 March is 10 days short; the agreed day or a later one
    // gives 0. Without a valid agreed day it is 0 as well.
    const qint64 shortfall = agreed.isValid() && day < agreed ? day.daysTo(agreed) : 0;
    static const QHash<QString, QString> display{{QStringLiteral("WAIVED"), QStringLiteral("Released early, waived")},
                                                 {QStringLiteral("RECOVERED"), QStringLiteral("Released early, recovered")},
                                                 {QStringLiteral("ABSCONDED"), QStringLiteral("Absconded")},
                                                 {QStringLiteral("EXTENDED"), QStringLiteral("Notice extended")}};
    // The new entry goes after the earlier ones, and its previous date is the one in force until
    // this update. A kind missing from the table above is shown as it was sent.
    QJsonArray revisions = r->value(QLatin1String("exit_revisions")).toArray();
    revisions.append(QJsonObject{{QStringLiteral("previous_last_working_day"), r->value(QLatin1String("last_working_day"))},
                                 {QStringLiteral("new_last_working_day"), day.toString(Qt::ISODate)},
                                 {QStringLiteral("revision_type_display"), display.value(kind, kind)},
                                 {QStringLiteral("revised_by"), staffName(c)}});
    QJsonObject changes = noticeKeys(day);
    changes.insert(QStringLiteral("notice_shortfall_days"), shortfall);
    changes.insert(QStringLiteral("exit_revision_type"), kind);
    changes.insert(QStringLiteral("exit_revision_type_display"), display.value(kind, kind));
    changes.insert(QStringLiteral("exit_revisions"), revisions);
    return stub::Response::json(200, *c.store.update(kRecords, id, changes));
}

} // namespace norvane::devserver::employees_b
