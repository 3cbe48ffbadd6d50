/*
 * Answers the training requests of the dev server: programmes, their daily roll, feedback, reports
 * and learning material, all read from and written to the store that comes with the ViewContext.
 * Nearly every handler first settles who is calling, through isHr, myId or programFor, then checks
 * the input, then writes. What changes with the clock or the caller (phase, days, counts, can_
 * flags) is not stored; shown works it out on each answer. Instants are compared in UTC, while
 * calendar days and the stamps written here are India time. Marks and feedback point to a
 * programme and an employee by id, and a mark also carries the India date as text.
 */
#include "training_views.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

namespace norvane::devserver::training {

namespace {

// Names of the store's collections. Records in the marks, feedback, reports and material
// collections refer back to a programme through their "program" field.
const QString kPrograms = QStringLiteral("training_programs");
const QString kMarks = QStringLiteral("training_marks");
const QString kFeedback = QStringLiteral("training_feedback");
const QString kReports = QStringLiteral("training_reports");
const QString kMaterial = QStringLiteral("learning_material");
const QString kDirectory = QStringLiteral("hr_employee_records");
// Records here carry an "hr" array of usernames, which isHr searches.
const QString kRights = QStringLiteral("training_rights");
// A fixed offset of 19800 seconds, that is 5 h 30 min ahead of UTC, with no daylight saving, so
// 03:30 UTC is 09:00 here on any date.
const QTimeZone kIst(19800);

// Refusals share one shape, a JSON object with the text under "detail".
stub::Response refuse(int status, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("detail"), text}});
}

// A body that is empty, not JSON or not an object comes back as an empty object, so handlers see
// missing fields rather than a parse error.
QJsonObject body(const ViewContext &c)
{
    return QJsonDocument::fromJson(c.request.body).object();
}

QString str(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// Text with an offset keeps its instant; text without one is read in the time zone of the machine
// the server runs on. Unreadable text gives an invalid QDateTime, which daysOf tests for.
QDateTime at(const QString &text)
{
    QDateTime d = QDateTime::fromString(text, Qt::ISODate);
    return d.isValid() ? d.toUTC() : QDateTime();
}

// Writes the instant with its offset, so 03:30 UTC becomes 09:00:00+05:30 and at() reads it back
// to the same instant.
QString istText(const QDateTime &utc)
{
    return utc.toTimeZone(kIst).toString(Qt::ISODate);
}

QDateTime now()
{
    return QDateTime::currentDateTimeUtc();
}

// The caller is HR when their username stands in the "hr" list of any rights record. An empty
// username is never matched, even if a list holds an empty entry.
bool isHr(const ViewContext &c)
{
    for (const QJsonValue &v : c.store.all(kRights))
        for (const QJsonValue &u : v.toObject().value(QLatin1String("hr")).toArray())
            if (!c.creator.isEmpty() && u.toString() == c.creator)
                return true;
    return false;
}

std::optional<QJsonObject> me(const ViewContext &c)
{
    // The signed-in person's employee record.
    for (const QJsonValue &v : c.store.all(kDirectory))
        if (!c.creator.isEmpty() && v.toObject().value(QLatin1String("username")).toString() == c.creator)
            return v.toObject();
    return std::nullopt;
}

// Gives 0 when the caller has no employee record, for example an account that is not in the
// employee directory. Seats, marks and feedback are all looked up by this id, not by username.
qint64 myId(const ViewContext &c)
{
    const auto m = me(c);
    return m ? m->value(QLatin1String("id")).toInteger() : 0;
}

QList<qint64> participantsOf(const QJsonObject &p)
{
    QList<qint64> out;
    for (const QJsonValue &v : p.value(QLatin1String("participants")).toArray())
        out << v.toInteger();
    return out;
}

// One calendar day of a programme. The date is the India date as ISO text and is the key that
// marks store in "day"; start and end are UTC instants, ready to compare with now().
struct Day
{
    QString date;
    QDateTime start;
    QDateTime end;
};

// The programme's days: from the first to the last India date, each with its own hours.
QList<Day> daysOf(const QJsonObject &p)
{
    QList<Day> out;
    // Converted to India time before the dates are taken: a start at 20:00 UTC on 4 March is 01:30
    // on 5 March there, so the first day is the 5th.
    const QDateTime s = at(str(p, "start_at")).toTimeZone(kIst);
    const QDateTime e = at(str(p, "end_at")).toTimeZone(kIst);
    if (!s.isValid() || !e.isValid())
        return out;
    const QJsonArray times = p.value(QLatin1String("day_times")).toArray();
    // True when the overall start and end times can serve as the same hours on each day. 4 March
    // 09:00 to 6 March 17:00 gives three days of 09:00 to 17:00; 4 March 18:00 to 5 March 10:00
    // does not qualify, as 18:00 is later than 10:00.
    const bool daily = s.date() != e.date() && s.time() < e.time();
    int i = 0;
    // At most 60 days are produced, however far apart the two dates are. The index i moves with
    // the date, because day_times is matched by position and not by date.
    for (QDate d = s.date(); d <= e.date() && out.size() < 60; d = d.addDays(1), ++i) {
        Day day{d.toString(Qt::ISODate), {}, {}};
        // Hours given for a day win over the derived ones. If day_times has two entries and the
        // programme runs three days, the third day falls through to the branches below.
        if (i < times.size()) {
            const QJsonObject t = times.at(i).toObject();
            day.start = QDateTime(d, QTime::fromString(str(t, "start"), QStringLiteral("HH:mm")), kIst).toUTC();
            day.end = QDateTime(d, QTime::fromString(str(t, "end"), QStringLiteral("HH:mm")), kIst).toUTC();
        } else if (daily || s.date() == e.date()) {
            day.start = QDateTime(d, s.time(), kIst).toUTC();
            day.end = QDateTime(d, e.time(), kIst).toUTC();
        } else {
            // A run without common daily hours is treated as one continuous stretch: 4 March 18:00
            // to 5 March 10:00 becomes 18:00 to 23:59 on the 4th and 00:00 to 10:00 on the 5th.
            day.start = (d == s.date() ? s : QDateTime(d, QTime(0, 0), kIst)).toUTC();
            day.end = (d == e.date() ? e : QDateTime(d, QTime(23, 59), kIst)).toUTC();
        }
        out << day;
    }
    return out;
}

// The phase is computed from the clock at each call and never stored. Cancellation is tested
// first, so a cancelled programme stays CANCELLED after its end has passed. Both end points count
// as ONGOING.
QString phaseOf(const QJsonObject &p)
{
    if (p.value(QLatin1String("cancelled")).toBool())
        return QStringLiteral("CANCELLED");
    const QDateTime n = now();
    if (n < at(str(p, "start_at")))
        return QStringLiteral("UPCOMING");
    if (n > at(str(p, "end_at")))
        return QStringLiteral("COMPLETED");
    return QStringLiteral("ONGOING");
}

// Finds the mark for one programme, employee and day; the three together act as its key. The day
// must be the same ISO text that daysOf produces. Writers call this first to choose between update
// and create, which keeps one mark per key.
std::optional<QJsonObject> markOf(const ViewContext &c, qint64 program, qint64 employee, const QString &day)
{
    for (const QJsonValue &v : c.store.all(kMarks)) {
        const QJsonObject m = v.toObject();
        if (m.value(QLatin1String("program")).toInteger() == program && m.value(QLatin1String("employee")).toInteger() == employee
            && str(m, "day") == day)
            return m;
    }
    return std::nullopt;
}

QJsonArray feedbackOf(const ViewContext &c, qint64 program)
{
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(kFeedback))
        if (v.toObject().value(QLatin1String("program")).toInteger() == program)
            out.append(v);
    return out;
}

// An employee of the employee master (full_name, email, phone, designation_name, ...).
QJsonObject person(const ViewContext &c, qint64 id)
{
    return c.store.find(kDirectory, id).value_or(QJsonObject());
}

// Works for reports and material alike, since both carry "program". A record filed without a
// programme holds null there, which reads as 0 and so does not match a programme with a non-zero
// id.
QJsonArray filesOf(const ViewContext &c, const QString &collection, qint64 program)
{
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(collection))
        if (v.toObject().value(QLatin1String("program")).toInteger() == program)
            out.append(v);
    return out;
}

// The record as the caller sees it: derived phase, days, counts and the caller's own fields.
QJsonObject shown(const ViewContext &c, const QJsonObject &p, bool full)
{
    const bool hr = isHr(c);
    const qint64 id = p.value(QLatin1String("id")).toInteger();
    const qint64 mine = myId(c);
    const QList<qint64> seats = participantsOf(p);
    const QString phase = phaseOf(p);
    const QList<Day> days = daysOf(p);
    const QDateTime n = now();
    QJsonObject out = p;
    // The stored flag is replaced by the phase, which already tells whether the programme is
    // cancelled.
    out.remove(QStringLiteral("cancelled"));
    out.insert(QStringLiteral("phase"), phase);
    // Any mode other than ONLINE or HYBRID, a missing one included, is displayed as in person.
    out.insert(QStringLiteral("mode_display"), str(p, "mode") == u"ONLINE" ? QStringLiteral("Online")
                                               : str(p, "mode") == u"HYBRID" ? QStringLiteral("Hybrid")
                                                                              : QStringLiteral("In person"));
    out.insert(QStringLiteral("participant_count"), seats.size());
    QJsonArray dayRows;
    int present = 0, absent = 0, toMark = 0;
    // One result per employee over all days, filled while the days are walked and counted
    // afterwards.
    QHash<qint64, QString> overall;
    for (const Day &d : days) {
        // A cancelled programme has no started days here, so its days_to_mark stays 0 and its
        // check-in windows stay closed.
        const bool started = d.start.isValid() && d.start <= n && phase != u"CANCELLED";
        int dp = 0, da = 0;
        for (qint64 s : seats) {
            const QString a = markOf(c, id, s, d.date).value_or(QJsonObject()).value(QLatin1String("attendance")).toString();
            dp += a == u"PRESENT";
            da += a == u"ABSENT";
            // PRESENT on any day outweighs ABSENT on the others, in whatever order the days come.
            // Someone absent on day one and present on day two counts as present for the
            // programme; the reverse order gives the same result.
            if (a == u"PRESENT" || (a == u"ABSENT" && overall.value(s) != u"PRESENT"))
                overall[s] = a;
        }
        // Counts started days whose roll is incomplete. With three seats, one present and one
        // absent, 2 is less than 3 and the day still needs marking.
        if (started && dp + da < seats.size())
            ++toMark;
        // The caller's own mark for the day. HR staff without a seat normally have none, and their
        // row then reads PENDING.
        const auto m = markOf(c, id, mine, d.date);
        dayRows.append(QJsonObject{{"date", d.date}, {"started", started}, {"start_at", istText(d.start)},
                                   {"end_at", istText(d.end)}, {"pending_count", int(seats.size()) - dp - da},
                                   {"present_count", dp}, {"absent_count", da},
                                   {"check_in_open", started && n < d.end && seats.contains(mine)},
                                   {"mine", m ? str(*m, "attendance") : QStringLiteral("PENDING")},
                                   {"mine_self", m ? m->value(QLatin1String("self")).toBool() : false},
                                   {"mine_marked_at", m ? m->value(QLatin1String("marked_at")) : QJsonValue()}});
    }
    // These totals count people, not days. With seats A, B and C, where A was present once, B was
    // only ever absent and C has no mark, the result is 1 present, 1 absent and 1 pending.
    for (qint64 s : seats) {
        present += overall.value(s) == u"PRESENT";
        absent += overall.value(s) == u"ABSENT";
    }
    out.insert(QStringLiteral("days"), dayRows);
    out.insert(QStringLiteral("present_count"), present);
    out.insert(QStringLiteral("absent_count"), absent);
    out.insert(QStringLiteral("pending_count"), int(seats.size()) - present - absent);
    out.insert(QStringLiteral("days_to_mark"), toMark);
    const QJsonArray feedback = feedbackOf(c, id);
    double sum = 0, tsum = 0;
    int tcount = 0;
    QJsonObject myFeedback;
    QJsonArray entries;
    for (const QJsonValue &v : feedback) {
        // A copy, so the name and code added below go into the answer and not into the stored
        // feedback.
        QJsonObject f = v.toObject();
        sum += f.value(QLatin1String("rating")).toDouble();
        // The trainer rating is optional, so it has its own count. Ratings 5 and 4 with a single
        // trainer rating of 3 average to 4.5 and 3.0; dividing both sums by the number of entries
        // would give the trainer 1.5.
        if (f.value(QLatin1String("trainer_rating")).isDouble()) {
            tsum += f.value(QLatin1String("trainer_rating")).toDouble();
            ++tcount;
        }
        const QJsonObject who = person(c, f.value(QLatin1String("employee")).toInteger());
        f.insert(QStringLiteral("employee_name"), who.value(QLatin1String("full_name")));
        f.insert(QStringLiteral("employee_code"), who.value(QLatin1String("employee_code")));
        if (f.value(QLatin1String("employee")).toInteger() == mine)
            myFeedback = f;
        entries.append(f);
    }
    out.insert(QStringLiteral("feedback_count"), feedback.size());
    // Null, not 0, when there is nothing to average, which also avoids dividing by zero.
    out.insert(QStringLiteral("avg_rating"), feedback.isEmpty() ? QJsonValue() : QJsonValue(sum / feedback.size()));
    out.insert(QStringLiteral("avg_trainer_rating"), tcount ? QJsonValue(tsum / tcount) : QJsonValue());
    const bool participant = seats.contains(mine);
    const bool started = phase == u"ONGOING" || phase == u"COMPLETED";
    QString myAttendance = overall.value(mine, QStringLiteral("PENDING"));
    out.insert(QStringLiteral("is_participant"), participant);
    out.insert(QStringLiteral("my_attendance"), myAttendance);
    out.insert(QStringLiteral("my_feedback"), myFeedback.isEmpty() ? QJsonValue() : QJsonValue(myFeedback));
    bool checkIn = false;
    for (const QJsonValue &d : dayRows) {
        const QJsonObject row = d.toObject();
        // A day offers check-in while its window is open and the caller is not yet PRESENT. An
        // ABSENT mark does not close it.
        checkIn = checkIn || (row.value(QLatin1String("check_in_open")).toBool() && str(row, "mine") != u"PRESENT");
    }
    out.insert(QStringLiteral("can_check_in"), participant && phase == u"ONGOING" && checkIn);
    // One PRESENT day is enough, since myAttendance is the result over all days. programFeedback
    // reads this flag back, so changing the rule here changes what that handler accepts.
    out.insert(QStringLiteral("can_give_feedback"), participant && started && myAttendance == u"PRESENT");
    out.insert(QStringLiteral("can_manage"), hr);
    // These flags tell the screen what to offer; programReschedule makes the same test itself.
    // CANCELLED is not COMPLETED, so a cancelled programme can be rescheduled.
    out.insert(QStringLiteral("can_reschedule"), hr && phase != u"COMPLETED");
    out.insert(QStringLiteral("can_mark_attendance"), hr && phase != u"CANCELLED");
    // The raw id list must go before the block below, which puts detailed rows under the same key
    // for HR. Other callers get only participant_count and their own fields.
    out.remove(QStringLiteral("participants"));
    if (full) {
        QJsonArray rows;
        // The roll by name, all feedback entries and the reports go to HR alone; materials, added
        // after this block, go to anyone who may see the programme in full.
        if (hr) {
            for (qint64 s : seats) {
                const QJsonObject who = person(c, s);
                QJsonObject marks;
                bool feedbackGiven = false;
                for (const QJsonValue &f : feedback)
                    feedbackGiven = feedbackGiven || f.toObject().value(QLatin1String("employee")).toInteger() == s;
                for (const Day &d : days) {
                    const auto m = markOf(c, id, s, d.date);
                    // Marks are keyed by date, with an entry for each day even where no mark
                    // exists, so the roll can be drawn without gaps.
                    marks.insert(d.date, QJsonObject{{"attendance", m ? str(*m, "attendance") : QStringLiteral("PENDING")},
                                                     {"self", m ? m->value(QLatin1String("self")).toBool() : false},
                                                     {"marked_at", m ? m->value(QLatin1String("marked_at")) : QJsonValue()},
                                                     {"remarks", m ? str(*m, "remarks") : QString()}});
                }
                rows.append(QJsonObject{{"employee", s}, {"employee_name", who.value(QLatin1String("full_name"))},
                                        {"employee_code", who.value(QLatin1String("employee_code"))},
                                        {"department_name", who.value(QLatin1String("department_name"))},
                                        {"has_feedback", feedbackGiven}, {"days", marks}});
            }
            out.insert(QStringLiteral("participants"), rows);
            out.insert(QStringLiteral("feedback"), entries);
            out.insert(QStringLiteral("reports"), filesOf(c, kReports, id));
        }
        out.insert(QStringLiteral("materials"), filesOf(c, kMaterial, id));
    }
    return out;
}

// HR sees every programme, others only those in which they hold a seat. Both the list and
// programFor go through this test.
bool visible(const ViewContext &c, const QJsonObject &p)
{
    return isHr(c) || participantsOf(p).contains(myId(c));
}

// Rebuilds the trainer list on each save and numbers it from 1 again, so a trainer's id is a
// position in the list and not a lasting key. For an employee the contact details are copied from
// the directory at that moment and the ones sent are ignored; for an outside trainer the sent
// details are kept.
QJsonArray trainersWritten(const ViewContext &c, const QJsonArray &sent)
{
    QJsonArray out;
    int n = 0;
    for (const QJsonValue &v : sent) {
        const QJsonObject t = v.toObject();
        if (t.value(QLatin1String("employee")).isDouble()) {
            const QJsonObject who = person(c, t.value(QLatin1String("employee")).toInteger());
            out.append(QJsonObject{{"id", ++n}, {"employee", t.value(QLatin1String("employee"))}, {"is_employee", true},
                                   {"name", who.value(QLatin1String("full_name"))}, {"email", who.value(QLatin1String("email"))},
                                   {"phone", who.value(QLatin1String("phone"))},
                                   {"designation_name", who.value(QLatin1String("designation_name"))}});
        } else {
            out.append(QJsonObject{{"id", ++n}, {"employee", QJsonValue()}, {"is_employee", false},
                                   {"name", t.value(QLatin1String("name"))}, {"email", t.value(QLatin1String("email"))},
                                   {"phone", t.value(QLatin1String("phone"))}});
        }
    }
    return out;
}

// A programme that does not exist and one the caller may not see give the same empty result, so
// handlers answer both alike. A value returned here also means that c.ids has a first entry.
std::optional<QJsonObject> programFor(const ViewContext &c)
{
    if (c.ids.isEmpty())
        return std::nullopt;
    const auto p = c.store.find(kPrograms, c.ids.first());
    if (!p || !visible(c, *p))
        return std::nullopt;
    return p;
}

// Reads a field from a multipart form part if there is one, otherwise from a JSON body, so the
// create handlers accept both kinds of request.
QString textField(const ViewContext &c, const QString &name)
{
    if (const stub::Part *p = c.request.part(name))
        return QString::fromUtf8(p->data);
    return body(c).value(name).toString();
}

QJsonArray storedFiles(const ViewContext &c, const QString &folder)
{
    QJsonArray files;
    for (const stub::Part &part : c.request.parts) {
        // Parts without a file name are ordinary form fields, which textField reads.
        if (part.filename.isEmpty())
            continue;
        // The last dot decides the extension: Plan.PDF gives pdf, notes.tar.gz gives gz, and a
        // name without a dot gives an empty one.
        const int dot = part.filename.lastIndexOf(QLatin1Char('.'));
        // The bytes are kept, so the file served back is the one uploaded.
        keepUpload(c.store, QStringLiteral("/media/%1/").arg(folder) + part.filename, part);
        files.append(QJsonObject{{"file", QStringLiteral("/media/%1/").arg(folder) + part.filename},
                                 {"file_name", part.filename},
                                 {"file_ext", dot >= 0 ? part.filename.mid(dot + 1).toLower() : QString()},
                                 {"size", part.data.size()}});
    }
    return files;
}

} // namespace

stub::Response programList(const ViewContext &c)
{
    QJsonArray results;
    // Entries are built with full set to false, leaving out the roll, feedback entries, reports
    // and materials that programDetail returns.
    for (const QJsonValue &v : c.store.all(kPrograms))
        if (visible(c, v.toObject()))
            results.append(shown(c, v.toObject(), false));
    const bool hr = isHr(c);
    return stub::Response::json(200, QJsonObject{{"results", results}, {"can_view_all", hr}, {"can_edit", hr}});
}

stub::Response programDetail(const ViewContext &c)
{
    const auto p = programFor(c);
    if (!p)
        return refuse(404, QStringLiteral("Training program not found."));
    return stub::Response::json(200, shown(c, *p, true));
}

stub::Response programSave(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only HR schedules training programs."));
    const QJsonObject b = body(c);
    if (b.value(QLatin1String("title")).toString().trimmed().isEmpty())
        return refuse(400, QStringLiteral("A title is needed."));
    // Written as "not earlier than", so equal start and end times are refused as well.
    if (!(at(b.value(QLatin1String("start_at")).toString()) < at(b.value(QLatin1String("end_at")).toString())))
        return refuse(400, QStringLiteral("The program must end after it starts."));
    QJsonObject fields;
    // QJsonObject drops a key whose value is undefined, so a field missing from the request is not
    // part of what is written. Trainers differ: that key is always set, and a request without
    // trainers writes an empty list.
    for (const char *k : {"title", "category", "mode", "venue", "meeting_link", "description", "start_at", "end_at", "day_times",
                          "participants"})
        fields.insert(QLatin1String(k), b.value(QLatin1String(k)));
    fields.insert(QStringLiteral("trainers"), trainersWritten(c, b.value(QLatin1String("trainers")).toArray()));
    QJsonObject saved;
    if (!c.ids.isEmpty()) {
        // Looked up before the write so that an unknown id gives 404; the dereference of the
        // update result below relies on the record having been found.
        const auto p = programFor(c);
        if (!p)
            return refuse(404, QStringLiteral("Training program not found."));
        saved = *c.store.update(kPrograms, c.ids.first(), fields);
    } else {
        const auto who = me(c);
        // The creator's name comes from the employee record, or from the sign-in when the caller
        // has none.
        fields.insert(QStringLiteral("created_by_name"), who ? who->value(QLatin1String("full_name")) : QJsonValue(signedInName(c.store, c.creator)));
        fields.insert(QStringLiteral("created_at"), istText(now()));
        fields.insert(QStringLiteral("cancelled"), false);
        // The client's Idempotency-Key goes along with a create; the update path passes none.
        saved = c.store.create(kPrograms, fields, c.request.header("Idempotency-Key"));
    }
    return stub::Response::json(c.ids.isEmpty() ? 201 : 200, shown(c, saved, true));
}

stub::Response programDelete(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only HR deletes training programs."));
    if (!programFor(c))
        return refuse(404, QStringLiteral("Training program not found."));
    c.store.remove(kPrograms, c.ids.first());
    return stub::Response::json(200, QJsonObject{});
}

// Serves more than one kind of file record: the collection to delete from and the success status
// both come from the context. The success answer has an empty body.
stub::Response fileDelete(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only HR removes training reports and material."));
    if (c.ids.isEmpty() || !c.store.remove(c.collection, c.ids.first()))
        return refuse(404, QStringLiteral("Not found."));
    return stub::Response::bytes(c.status, {}, {});
}

stub::Response programReschedule(const ViewContext &c)
{
    const auto p = programFor(c);
    // A programme that cannot be found and a caller who is not HR get the same 403 here, unlike
    // programDelete, which tells them apart. The test must precede phaseOf, which dereferences p.
    if (!p || !isHr(c))
        return refuse(403, QStringLiteral("You cannot reschedule this program."));
    if (phaseOf(*p) == u"COMPLETED")
        return refuse(400, QStringLiteral("A completed program cannot be rescheduled."));
    const QJsonObject b = body(c);
    if (!(at(b.value(QLatin1String("start_at")).toString()) < at(b.value(QLatin1String("end_at")).toString())))
        return refuse(400, QStringLiteral("The program must end after it starts."));
    // Only the schedule and the reason are sent. "cancelled" is not among them, so this call does
    // not itself lift a cancellation, and marks already made are not touched here.
    const QJsonObject saved = *c.store.update(kPrograms, p->value(QLatin1String("id")).toInteger(),
                                              QJsonObject{{"start_at", b.value(QLatin1String("start_at"))},
                                                          {"end_at", b.value(QLatin1String("end_at"))},
                                                          {"day_times", b.value(QLatin1String("day_times"))},
                                                          {"reschedule_reason", b.value(QLatin1String("reason"))},
                                                          {"rescheduled_at", istText(now())}});
    return stub::Response::json(200, shown(c, saved, true));
}

stub::Response programCancel(const ViewContext &c)
{
    const auto p = programFor(c);
    if (!p || !isHr(c))
        return refuse(403, QStringLiteral("You cannot cancel this program."));
    const QString phase = phaseOf(*p);
    // Refuses COMPLETED and also CANCELLED, so a second cancel does not replace the first reason.
    if (phase != u"UPCOMING" && phase != u"ONGOING")
        return refuse(400, QStringLiteral("Only an upcoming or ongoing program can be cancelled."));
    const QJsonObject saved = *c.store.update(kPrograms, p->value(QLatin1String("id")).toInteger(),
                                              QJsonObject{{"cancelled", true}, {"cancel_reason", body(c).value(QLatin1String("reason"))}});
    return stub::Response::json(200, shown(c, saved, true));
}

stub::Response programAttendance(const ViewContext &c)
{
    const auto p = programFor(c);
    if (!p || !isHr(c))
        return refuse(403, QStringLiteral("You cannot mark this roll."));
    const qint64 id = p->value(QLatin1String("id")).toInteger();
    const QJsonObject b = body(c);
    QString day = b.value(QLatin1String("day")).toString();
    const QList<Day> days = daysOf(*p);
    // Without a day in the request the roll is for the first day, which suits one-day programmes.
    if (day.isEmpty() && !days.isEmpty())
        day = days.first().date;
    bool started = false;
    // The day must belong to the programme and have begun. On 5 March at 10:00, a programme
    // running 4 to 6 March from 09:00 takes marks for the 4th and 5th, while the 6th or a date
    // outside the run is refused.
    for (const Day &d : days)
        started = started || (d.date == day && d.start <= now());
    if (!started)
        return refuse(400, QStringLiteral("That day's session has not started yet."));
    const QList<qint64> seats = participantsOf(*p);
    for (const QJsonValue &v : b.value(QLatin1String("marks")).toArray()) {
        const QJsonObject m = v.toObject();
        const qint64 employee = m.value(QLatin1String("employee")).toInteger();
        // Marks for people without a seat are skipped silently; the rest of the batch is still
        // written.
        if (!seats.contains(employee))
            continue;
        QJsonObject fields{{"program", id}, {"employee", employee}, {"day", day}, {"attendance", m.value(QLatin1String("attendance"))},
                           {"self", false}, {"marked_at", istText(now())}, {"remarks", m.value(QLatin1String("remarks"))}};
        // Looked up afresh for each entry, so if an employee appears twice in one request the
        // later entry overwrites the earlier one. "self" is false on these marks, which tells them
        // from check-ins.
        if (const auto old = markOf(c, id, employee, day))
            c.store.update(kMarks, old->value(QLatin1String("id")).toInteger(), fields);
        else
            c.store.create(kMarks, fields);
    }
    return stub::Response::json(200, shown(c, *c.store.find(kPrograms, id), true));
}

stub::Response programCheckIn(const ViewContext &c)
{
    const auto p = programFor(c);
    const qint64 mine = myId(c);
    // Needs a seat, not HR rights: an HR user who is not a participant is refused too.
    if (!p || !participantsOf(*p).contains(mine))
        return refuse(403, QStringLiteral("You are not named on this program."));
    const qint64 id = p->value(QLatin1String("id")).toInteger();
    const QDateTime n = now();
    for (const Day &d : daysOf(*p)) {
        // The window includes the start and excludes the end: with hours 09:00 to 17:00, 09:00 is
        // accepted and 17:00 is not. Between two daily sessions, say at 20:00, the programme is
        // ONGOING but no window matches, and the loop ends in the refusal below.
        if (d.start <= n && n < d.end && phaseOf(*p) == u"ONGOING") {
            const QJsonObject fields{{"program", id}, {"employee", mine}, {"day", d.date}, {"attendance", "PRESENT"},
                                     {"self", true}, {"marked_at", istText(n)}, {"remarks", ""}};
            // Checking in again updates the same mark with a new time, and a mark set by HR for
            // that day is overwritten in the same way.
            if (const auto old = markOf(c, id, mine, d.date))
                c.store.update(kMarks, old->value(QLatin1String("id")).toInteger(), fields);
            else
                c.store.create(kMarks, fields);
            return stub::Response::json(200, shown(c, *c.store.find(kPrograms, id), true));
        }
    }
    return refuse(400, QStringLiteral("Check-in is open only while today's session runs."));
}

stub::Response programFeedback(const ViewContext &c)
{
    const auto p = programFor(c);
    if (!p)
        return refuse(404, QStringLiteral("Training program not found."));
    // Builds the whole view just to reuse its can_give_feedback flag, so the screen and this
    // handler follow one rule.
    const QJsonObject view = shown(c, *p, false);
    if (!view.value(QLatin1String("can_give_feedback")).toBool())
        return refuse(400, QStringLiteral("Feedback opens once you are marked present."));
    const QJsonObject b = body(c);
    // toInt gives 0 for a missing, non-numeric or fractional value, so 4.5 is refused just like 0
    // or 6.
    const int rating = b.value(QLatin1String("rating")).toInt();
    if (rating < 1 || rating > 5)
        return refuse(400, QStringLiteral("Rate the program from 1 to 5."));
    const qint64 id = p->value(QLatin1String("id")).toInteger();
    const qint64 mine = myId(c);
    const QJsonObject fields{{"program", id}, {"employee", mine}, {"rating", rating},
                             {"trainer_rating", b.value(QLatin1String("trainer_rating"))},
                             {"comments", b.value(QLatin1String("comments"))}, {"updated_at", istText(now())}};
    // One entry per person and programme: sending feedback again changes the existing entry, and a
    // new one is created only when none was found.
    bool updated = false;
    for (const QJsonValue &v : c.store.all(kFeedback)) {
        const QJsonObject f = v.toObject();
        if (f.value(QLatin1String("program")).toInteger() == id && f.value(QLatin1String("employee")).toInteger() == mine) {
            c.store.update(kFeedback, f.value(QLatin1String("id")).toInteger(), fields);
            updated = true;
        }
    }
    if (!updated)
        c.store.create(kFeedback, fields);
    return stub::Response::json(200, shown(c, *c.store.find(kPrograms, id), true));
}

stub::Response reportList(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only HR reads training reports."));
    QJsonArray results;
    for (const QJsonValue &v : c.store.all(kReports)) {
        QJsonObject r = v.toObject();
        const auto p = c.store.find(kPrograms, r.value(QLatin1String("program")).toInteger());
        // The title is empty when the report has no programme or its programme is no longer found.
        r.insert(QStringLiteral("program_title"), p ? p->value(QLatin1String("title")) : QJsonValue(QString()));
        results.append(r);
    }
    return stub::Response::json(200, QJsonObject{{"results", results}});
}

stub::Response reportCreate(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only HR files training reports."));
    const QJsonArray files = storedFiles(c, QStringLiteral("training"));
    if (files.isEmpty())
        return refuse(400, QStringLiteral("Attach at least one file."));
    QString title = textField(c, QStringLiteral("title")).trimmed();
    // The title falls back to the first file's name; files is known to be non-empty at this point.
    if (title.isEmpty())
        title = files.first().toObject().value(QLatin1String("file_name")).toString();
    const auto who = me(c);
    const QString program = textField(c, QStringLiteral("program"));
    const QJsonObject saved = c.store.create(
        kReports,
        QJsonObject{{"title", title}, {"description", textField(c, QStringLiteral("description"))},
                    {"program", program.isEmpty() ? QJsonValue() : QJsonValue(program.toLongLong())}, {"files", files},
                    {"uploaded_at", istText(now())},
                    {"uploaded_by_name", who ? who->value(QLatin1String("full_name")) : QJsonValue(signedInName(c.store, c.creator))}},
        c.request.header("Idempotency-Key"));
    return stub::Response::json(201, saved);
}

// Callers outside HR get the list too; can_edit tells the screen whether to offer changes.
stub::Response materialList(const ViewContext &c)
{
    QJsonArray results;
    QStringList categories;
    for (const QJsonValue &v : c.store.all(kMaterial)) {
        QJsonObject m = v.toObject();
        const auto p = c.store.find(kPrograms, m.value(QLatin1String("program")).toInteger());
        m.insert(QStringLiteral("program_title"), p ? p->value(QLatin1String("title")) : QJsonValue(QString()));
        const QString cat = m.value(QLatin1String("category")).toString().trimmed();
        // Collects each category once, in order of first appearance. The comparison respects case,
        // so "Safety" and "safety" are two entries.
        if (!cat.isEmpty() && !categories.contains(cat))
            categories << cat;
        results.append(m);
    }
    return stub::Response::json(200, QJsonObject{{"results", results}, {"categories", QJsonArray::fromStringList(categories)},
                                                 {"can_edit", isHr(c)}});
}

stub::Response materialCreate(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only HR adds learning material."));
    const QJsonArray files = storedFiles(c, QStringLiteral("learning"));
    const QString link = textField(c, QStringLiteral("link")).trimmed();
    const QString lower = link.toLower();
    if (!link.isEmpty() && !lower.startsWith(QLatin1String("http://")) && !lower.startsWith(QLatin1String("https://")))
        return refuse(400, QStringLiteral("A link starts with http:// or https://."));
    // An empty link skips the prefix test above, so this is the check that catches a request with
    // neither files nor link.
    if (files.isEmpty() && link.isEmpty())
        return refuse(400, QStringLiteral("Attach files, give a link, or both."));
    const auto who = me(c);
    const QString program = textField(c, QStringLiteral("program"));
    const QJsonObject saved = c.store.create(
        kMaterial,
        QJsonObject{{"title", textField(c, QStringLiteral("title")).trimmed()},
                    {"description", textField(c, QStringLiteral("description"))},
                    {"category", textField(c, QStringLiteral("category")).trimmed()}, {"link", link},
                    {"program", program.isEmpty() ? QJsonValue() : QJsonValue(program.toLongLong())}, {"files", files},
                    {"uploaded_at", istText(now())},
                    {"uploaded_by_name", who ? who->value(QLatin1String("full_name")) : QJsonValue(signedInName(c.store, c.creator))}},
        c.request.header("Idempotency-Key"));
    return stub::Response::json(201, saved);
}

} // namespace norvane::devserver::training
