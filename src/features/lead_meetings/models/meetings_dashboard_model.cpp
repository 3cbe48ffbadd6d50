/*
 * Reads the dashboard answer into plain records with readers that fall back to a default. The
 * meetings_json functions convert single values, the local helpers look a key up and pass its
 * value to them, and each fromJson is built from those helpers. MeetingsDashboard::fromJson is the
 * root and reads the nested records and lists. Date texts are stored as sent and are parsed only
 * when scheduledIst or day is asked.
 */
#include "features/lead_meetings/models/meetings_dashboard_model.h"

#include "core/utils/date_utils.h"

#include <QJsonArray>
#include <QJsonValue>
#include <cmath>

namespace meetings_json {

// Gives a text for any scalar: 42 becomes "42" and true becomes "true". Null, arrays and objects
// give an empty string.
QString str(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return {};
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Below 9e15 a double holds every whole number exactly, so the cast loses nothing and the
        // text has no decimal point or exponent.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15)
            return QString::number(qint64(d));
        // 17 significant digits are enough to read the same double back, at the price of long
        // texts: 0.1 prints as 0.10000000000000001.
        return QString::number(d, 'g', 17);
    }
    return {};
}

// Numbers are cut toward zero, so 12.9 gives 12. Text is trimmed and must be a whole number: " 42
// " gives 42, while "12.5" and true give none.
std::optional<qint64> intOrNull(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The range is checked before the cast, because converting a double that does not fit into
        // qint64 is undefined in C++.
        if (!std::isfinite(d) || std::fabs(d) > 9e15)
            return std::nullopt;
        return qint64(std::trunc(d));
    }
    bool ok = false;
    const qint64 n = str(v).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// Merges "no value" into 0; use intOrNull where the two must stay apart.
qint64 integer(const QJsonValue &v)
{
    return intOrNull(v).value_or(0);
}

std::optional<double> doubleOrNull(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = str(v).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Keeps the order and drops entries that are not objects, so the result can be shorter than the
// array.
QList<QJsonObject> maps(const QJsonValue &v)
{
    QList<QJsonObject> out;
    if (!v.isArray())
        return out;
    for (const QJsonValue &item : v.toArray())
        if (item.isObject())
            out.append(item.toObject());
    return out;
}

} // namespace meetings_json

namespace {

using namespace meetings_json;

bool flag(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() && v.toBool();
}

QString text(const QJsonObject &o, const char *key)
{
    return str(o.value(QLatin1String(key)));
}

int whole(const QJsonObject &o, const char *key)
{
    return int(integer(o.value(QLatin1String(key))));
}

// Keeps a missing figure apart from a real 0, which the screen needs to choose between a dash and
// a number.
std::optional<int> wholeOrNull(const QJsonObject &o, const char *key)
{
    const std::optional<qint64> n = intOrNull(o.value(QLatin1String(key)));
    if (!n)
        return std::nullopt;
    return int(*n);
}

// An empty object stands in for a missing or wrong one, so the caller can read its keys without a
// check and gets the defaults.
QJsonObject nested(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isObject() ? v.toObject() : QJsonObject();
}

// T must have a static fromJson that takes a QJsonObject and returns a T.
template <class T> QList<T> listOf(const QJsonObject &o, const char *key)
{
    QList<T> out;
    for (const QJsonObject &item : maps(o.value(QLatin1String(key))))
        out.append(T::fromJson(item));
    return out;
}

} // namespace

MeetingLead MeetingLead::fromJson(const QJsonObject &o)
{
    MeetingLead l;
    l.id = integer(o.value(QStringLiteral("id")));
    l.name = text(o, "name");
    l.companyName = text(o, "company_name");
    l.phone = text(o, "phone");
    l.email = text(o, "email");
    l.address = text(o, "address");
    l.statusLabel = text(o, "status_label");
    l.clientTypeLabel = text(o, "client_type_label");
    l.category = text(o, "category");
    l.assignedTo = text(o, "assigned_to");
    l.assignedTl = text(o, "assigned_tl");
    return l;
}

// The bucket and the three can flags are taken from the answer, not worked out here. An absent
// lead still gives a MeetingLead, with id 0 and empty texts.
DashboardMeeting DashboardMeeting::fromJson(const QJsonObject &o)
{
    DashboardMeeting m;
    m.id = integer(o.value(QStringLiteral("id")));
    m.title = text(o, "title");
    m.meetingType = text(o, "meeting_type");
    m.bucket = text(o, "bucket");
    m.scheduledDatetime = text(o, "scheduled_datetime");
    m.startedAt = text(o, "started_at");
    m.endedAt = text(o, "ended_at");
    m.durationMinutes = wholeOrNull(o, "duration_minutes");
    m.location = text(o, "location");
    m.meetingLink = text(o, "meeting_link");
    m.startAddress = text(o, "start_address");
    m.startMapUrl = text(o, "start_map_url");
    m.endAddress = text(o, "end_address");
    m.endMapUrl = text(o, "end_map_url");
    m.startLatitude = doubleOrNull(o.value(QStringLiteral("start_latitude")));
    m.startLongitude = doubleOrNull(o.value(QStringLiteral("start_longitude")));
    m.endLatitude = doubleOrNull(o.value(QStringLiteral("end_latitude")));
    m.endLongitude = doubleOrNull(o.value(QStringLiteral("end_longitude")));
    m.notes = text(o, "notes");
    m.cancelReason = text(o, "cancel_reason");
    m.cancelledAt = text(o, "cancelled_at");
    m.cancelledBy = text(o, "cancelled_by");
    m.canStart = flag(o, "can_start");
    m.canComplete = flag(o, "can_complete");
    m.canCancel = flag(o, "can_cancel");
    m.attendeeName = text(nested(o, "attendee"), "name");
    m.scheduledBy = text(o, "scheduled_by");
    m.lead = MeetingLead::fromJson(nested(o, "lead"));
    return m;
}

std::optional<QDateTime> DashboardMeeting::scheduledIst() const
{
    const QDateTime at = date_utils::reportDateValue(scheduledDatetime);
    if (!at.isValid())
        return std::nullopt;
    return date_utils::toIst(at);
}

// The day is taken after the change to India time: 20:00 UTC is 01:30 there, so it counts as the
// next day.
std::optional<QDate> DashboardMeeting::scheduledDayIst() const
{
    const std::optional<QDateTime> at = scheduledIst();
    if (!at)
        return std::nullopt;
    return at->date();
}

// A blank query matches everything. Otherwise the trimmed query must occur as one piece, in any
// letter case, inside a single field; its words are not looked up separately.
bool DashboardMeeting::matches(const QString &query) const
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    const QString fields[] = {title,      lead.name,    lead.companyName, lead.phone,
                              lead.email, attendeeName, location,         startAddress,
                              endAddress, notes,        cancelReason};
    for (const QString &f : fields)
        if (f.toLower().contains(q))
            return true;
    return false;
}

MeetingsSummary MeetingsSummary::fromJson(const QJsonObject &o)
{
    MeetingsSummary s;
    s.total = whole(o, "total");
    s.upcoming = whole(o, "upcoming");
    s.inProgress = whole(o, "in_progress");
    s.missed = whole(o, "missed");
    s.completed = whole(o, "completed");
    s.cancelled = whole(o, "cancelled");
    s.today = whole(o, "today");
    s.online = whole(o, "online");
    s.offline = whole(o, "offline");
    s.completionRate = wholeOrNull(o, "completion_rate");
    s.avgDurationMinutes = wholeOrNull(o, "avg_duration_minutes");
    return s;
}

MeetingDayCount MeetingDayCount::fromJson(const QJsonObject &o)
{
    return {text(o, "date"), whole(o, "count")};
}

std::optional<QDate> MeetingDayCount::day() const
{
    const QString t = date.trimmed();
    const QDate plain = QDate::fromString(t.left(10), Qt::ISODate);
    // Only a bare ten-character date takes the short way. Text with a time goes on to be
    // converted, since its first ten characters may name another day than India's.
    if (t.size() == 10 && plain.isValid())
        return plain;
    const QDateTime at = date_utils::reportDateValue(t);
    if (!at.isValid())
        return std::nullopt;
    return date_utils::istDate(at); // the India day of the moment, on any machine
}

MeetingUserStat MeetingUserStat::fromJson(const QJsonObject &o)
{
    MeetingUserStat u;
    u.id = integer(o.value(QStringLiteral("id")));
    u.name = text(o, "name");
    u.total = whole(o, "total");
    u.upcoming = whole(o, "upcoming");
    u.inProgress = whole(o, "in_progress");
    u.missed = whole(o, "missed");
    u.completed = whole(o, "completed");
    u.cancelled = whole(o, "cancelled");
    return u;
}

// teamLeader stays none for a member without one, so such a member does not match a chosen leader
// by it.
MeetingMember MeetingMember::fromJson(const QJsonObject &o)
{
    MeetingMember m;
    m.id = integer(o.value(QStringLiteral("id")));
    m.name = text(o, "name");
    m.isSelf = flag(o, "is_self");
    m.role = text(o, "role");
    m.teamLeader = intOrNull(o.value(QStringLiteral("team_leader")));
    return m;
}

MeetingsDashboard MeetingsDashboard::fromJson(const QJsonObject &o)
{
    MeetingsDashboard d;
    d.canFilterUsers = flag(o, "can_filter_users");
    d.selectedUser = intOrNull(o.value(QStringLiteral("selected_user")));
    d.canFilterTl = flag(o, "can_filter_tl");
    d.leaders = listOf<MeetingMember>(o, "leaders");
    d.members = listOf<MeetingMember>(o, "members");
    d.summary = MeetingsSummary::fromJson(nested(o, "summary"));
    d.byUser = listOf<MeetingUserStat>(o, "by_user");
    d.byDay = listOf<MeetingDayCount>(o, "by_day");
    d.upcoming = listOf<DashboardMeeting>(o, "upcoming");
    d.previous = listOf<DashboardMeeting>(o, "previous");
    return d;
}
