/*
 * Fetches the activity log's summary, feed and export, and turns the JSON answers into typed
 * records. Requests go through one helper that adds the sign-in headers and throws an AppError for
 * an unsuccessful status, so the parsing code sees successful answers alone. The field readers
 * share one rule: an absent or null field gets a default, while a number or object of the wrong
 * type throws. What such a throw costs depends on the caller: the feed loses one row and counts
 * it, the summary fails as a whole. Filters become query parameters in one place, used by both
 * feed and export.
 */
#include "features/lms_dashboards/services/activity_records.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/export/bytes_file_saver.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"
#include "core/utils/date_utils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <cmath>

namespace activity_rec {

QString textOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    return json::text(v);
}

// Unset stands for absent or null, so callers can tell a missing number from 0. A number sent as
// text, such as "12", throws. Fractions are cut toward zero: 12.9 gives 12 and -3.7 gives -3.
std::optional<qint64> whole(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        throw AppError(QStringLiteral("An activity record could not be read."));
    return qint64(std::trunc(v.toDouble()));
}

// An absent section comes back as an empty object, so the reads that follow find nothing and fall
// to their defaults. A section of another type throws.
QJsonObject nested(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isObject())
        throw AppError(QStringLiteral("The activity summary could not be read."));
    return v.toObject();
}

// The arguments are taken by value, so the coroutine owns its copies and does not depend on the
// caller's across a suspension.
QCoro::Task<net::Response> get(QString path, QList<QPair<QString, QString>> query)
{
    QUrl url(ApiConfig::api(path));
    QUrlQuery q;
    for (const auto &[k, v] : query)
        q.addQueryItem(k, v);
    url.setQuery(q);
    QCoro::Task<net::Headers> heading = AuthService::getAuthHeaders();
    const net::Headers headers = co_await std::move(heading);
    QCoro::Task<net::Response> sending = net::get(url.toString(QUrl::FullyEncoded), headers);
    net::Response r = co_await std::move(sending);
    // The status travels with the message in the AppError, so a caller can tell a refusal from
    // other failures.
    if (!r.isSuccess())
        throw AppError(ActivityRecorderService::errorFrom(r.status, r.body), r.status);
    co_return r;
}

QJsonObject objectOf(const net::Response &r)
{
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject())
        throw AppError(QStringLiteral("The activity answer could not be read."), r.status);
    return doc.object();
}

} // namespace activity_rec

// Unlike the number reader, this does not reject an unreadable moment: it gives an invalid
// QDateTime, as it does for null. Callers must test isValid().
QDateTime ActivityRow::date(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return {};
    const QDateTime t = date_utils::parseMoment(json::text(value));
    return t.isValid() ? date_utils::toIst(t) : QDateTime();
}

ActivityRow ActivityRow::fromJson(const QJsonObject &o)
{
    using namespace activity_rec;
    ActivityRow r;
    // A missing id becomes 0 here. Status, duration and acting_for below keep their unset state
    // instead, since 0 would look like a real value.
    r.id = whole(o, "id").value_or(0);
    r.username = textOf(o, "username");
    r.name = textOf(o, "name");
    r.category = textOf(o, "category");
    r.action = textOf(o, "action");
    r.objectType = textOf(o, "object_type");
    r.objectId = textOf(o, "object_id");
    r.portal = textOf(o, "portal");
    r.method = textOf(o, "method");
    r.path = textOf(o, "path");
    r.status = whole(o, "status");
    r.durationMs = whole(o, "duration_ms");
    r.ip = textOf(o, "ip");
    r.device = textOf(o, "device");
    r.at = date(o.value(QStringLiteral("at")));
    // An extra of another type is ignored and leaves the field unset; it does not cost the row.
    if (o.value(QStringLiteral("extra")).isObject())
        r.extra = o.value(QStringLiteral("extra")).toObject();
    r.actingFor = whole(o, "acting_for");
    return r;
}

QString ActivityRow::record() const
{
    // The type is required: "lead" with the id "42" gives "lead #42", "lead" alone stays "lead",
    // and an id without a type gives nothing.
    if (objectType.isEmpty())
        return {};
    return objectId.isEmpty() ? objectType : objectType + QStringLiteral(" #") + objectId;
}

bool ActivityRow::attributedViaLink() const
{
    // The text must match exactly, and a row without extra data gives false.
    return extra && extra->value(QStringLiteral("attributed_via")) == QJsonValue(QStringLiteral("signed link"));
}

ActivePerson ActivePerson::fromJson(const QJsonObject &o)
{
    using namespace activity_rec;
    // Called for its check alone, with the value dropped: a user_id that is present but not a
    // number throws. A missing one passes.
    whole(o, "user_id");
    ActivePerson p;
    p.username = textOf(o, "username");
    p.name = textOf(o, "name");
    p.portal = textOf(o, "portal");
    p.device = textOf(o, "device");
    p.lastAction = textOf(o, "last_action");
    p.at = ActivityRow::date(o.value(QStringLiteral("at")));
    return p;
}

ActivitySummary ActivitySummary::fromJson(const QJsonObject &o)
{
    using namespace activity_rec;
    ActivitySummary s;
    s.onlineMinutes = whole(o, "online_minutes").value_or(15);
    // Entries that are not objects are passed over. An object that ActivePerson cannot read
    // throws, and as nothing catches it here, the whole summary fails.
    for (const QJsonValue &v : o.value(QStringLiteral("online")).toArray())
        if (v.isObject())
            s.online.append(ActivePerson::fromJson(v.toObject()));
    const QJsonObject day = nested(o, "last_24h");
    s.total = whole(day, "total").value_or(0);
    s.errors = whole(day, "errors").value_or(0);
    const QJsonObject by = nested(day, "by_category");
    for (auto it = by.begin(); it != by.end(); ++it) {
        // whole() reads from an object by key, so each count is wrapped in a small object to get
        // the same treatment: null becomes 0, text throws.
        QJsonObject one{{QStringLiteral("n"), it.value()}};
        s.byCategory.insert(it.key(), whole(one, "n").value_or(0));
    }
    s.retentionDays = whole(o, "retention_days").value_or(90);
    s.totalRows = whole(o, "total_rows").value_or(0);
    s.oldestRow = ActivityRow::date(o.value(QStringLiteral("oldest_row")));
    const QJsonObject rec = nested(o, "recorder");
    s.dropped = whole(rec, "dropped").value_or(0);
    const QString scope = textOf(rec, "scope");
    // An absent or empty scope leaves the default of the struct in place.
    if (!scope.isEmpty())
        s.scope = scope;
    // Only a literal false turns this off. A missing field, null or even 0 differs from false and
    // counts as enabled.
    s.enabled = rec.value(QStringLiteral("enabled")) != QJsonValue(false);
    return s;
}

// Filters at rest add nothing, so an untouched set gives an empty list. Search and user name are
// trimmed, so one made up of blanks is left out too.
QList<QPair<QString, QString>> ActivityFilters::toQuery() const
{
    QList<QPair<QString, QString>> q;
    if (category != u"ALL")
        q.append({QStringLiteral("category"), category});
    if (!search.trimmed().isEmpty())
        q.append({QStringLiteral("q"), search.trimmed()});
    if (!username.trimmed().isEmpty())
        q.append({QStringLiteral("user"), username.trimmed()});
    if (errorsOnly)
        q.append({QStringLiteral("errors"), QStringLiteral("1")});
    return q;
}

bool ActivityFilters::isEmpty() const
{
    // Mirrors the four conditions of toQuery(): this is true exactly when that list is empty. A
    // new filter has to be added to both.
    return category == u"ALL" && search.trimmed().isEmpty() && username.trimmed().isEmpty() && !errorsOnly;
}

const QList<ActivityCategory> &activityCategories()
{
    // Built on first use and kept until the program ends, so references into it stay valid.
    // "OTHER" must remain the last entry, because activityCategoryOf() falls back to last().
    static const QList<ActivityCategory> c{
        {QStringLiteral("AUTH"), QStringLiteral("Login"), QStringLiteral("⇥"), 0xFF7C3AED},
        {QStringLiteral("CREATE"), QStringLiteral("Created"), QStringLiteral("⊕"), 0xFF059669},
        {QStringLiteral("UPDATE"), QStringLiteral("Updated"), QStringLiteral("✎"), 0xFF0284C7},
        {QStringLiteral("DELETE"), QStringLiteral("Deleted"), QStringLiteral("🗑"), 0xFFDC2626},
        {QStringLiteral("DOWNLOAD"), QStringLiteral("Downloads"), QStringLiteral("⬇"), 0xFFB45309},
        {QStringLiteral("REQUEST"), QStringLiteral("Requests"), QStringLiteral("📋"), 0xFFDB2777},
        {QStringLiteral("APPROVAL"), QStringLiteral("Approvals"), QStringLiteral("✔"), 0xFF16A34A},
        {QStringLiteral("VIEW"), QStringLiteral("Viewed"), QStringLiteral("👁"), 0xFF64748B},
        {QStringLiteral("OTHER"), QStringLiteral("Other"), QStringLiteral("⋯"), 0xFF94A3B8},
    };
    return c;
}

const ActivityCategory &activityCategoryOf(const QString &code)
{
    // The code is compared with its case, so "auth" does not find "AUTH" and ends up as "Other".
    for (const ActivityCategory &c : activityCategories())
        if (c.code == code)
            return c;
    return activityCategories().last();
}

QString ActivityRecorderService::errorFrom(int status, const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject()) {
        // The server's own detail wins, even for a 403. The fixed texts below serve for a body
        // that is not a JSON object or has no detail; a bare 500 gives "Request failed (500)".
        const QJsonValue d = doc.object().value(QStringLiteral("detail"));
        if (!d.isUndefined() && !d.isNull())
            return json::text(d);
    }
    if (status == 403)
        return QStringLiteral("Root access required.");
    return QStringLiteral("Request failed (%1)").arg(status);
}

QCoro::Task<ActivitySummary> ActivityRecorderService::summary()
{
    QCoro::Task<net::Response> asking = activity_rec::get(QStringLiteral("/auth/activity/summary/"), {});
    const net::Response r = co_await std::move(asking);
    co_return ActivitySummary::fromJson(activity_rec::objectOf(r));
}

QCoro::Task<ActivityPage> ActivityRecorderService::feed(ActivityFilters filters, qint64 since)
{
    QList<QPair<QString, QString>> q = filters.toQuery();
    q.append({QStringLiteral("limit"), QStringLiteral("100")});
    // Zero or less means no starting point, and the parameter is left out. A page without
    // latest_id reports 0, so passing that value back here is harmless.
    if (since > 0)
        q.append({QStringLiteral("since"), QString::number(since)});
    QCoro::Task<net::Response> asking = activity_rec::get(QStringLiteral("/auth/activity/feed/"), q);
    const net::Response r = co_await std::move(asking);
    const QJsonObject o = activity_rec::objectOf(r);
    const QJsonValue rows = o.value(QStringLiteral("rows"));
    // Absent or null rows make an empty page, as toArray() then gives an empty array. Any other
    // type has to be caught here, since toArray() would turn it into an empty page as well and
    // hide the error.
    if (!rows.isUndefined() && !rows.isNull() && !rows.isArray())
        throw AppError(QStringLiteral("The activity answer could not be read."), r.status);
    // A row that is no object, has no readable id or cannot be read is left out and counted.
    json::ListResult<ActivityRow> read = net::readRecords<ActivityRow>(rows.toArray());
    ActivityPage page;
    page.rows = std::move(read.items);
    page.skipped = read.skipped;
    page.latestId = activity_rec::whole(o, "latest_id").value_or(0);
    co_return page;
}

// The filters are the same as for the feed, but without its limit of 100. A failed request throws
// to the awaiting caller before any file is offered.
QCoro::Task<> ActivityRecorderService::downloadReport(QWidget *context, ActivityFilters filters)
{
    QPointer<QWidget> guard(context);
    QCoro::Task<net::Response> asking = activity_rec::get(QStringLiteral("/auth/activity/export/"), filters.toQuery());
    const net::Response r = co_await std::move(asking);
    // If the widget was closed during the request, the report is dropped quietly, since the save
    // step needs it as its context.
    if (!guard)
        co_return;
    const QString name =
        QStringLiteral("activity-") +
        date_utils::formatIst(date_utils::nowUtc(), QStringLiteral("yyyyMMdd-HHmm")) +
        QStringLiteral(".xlsx");
    // The saver is held in the coroutine until save() has finished; releasing it sooner would
    // leave the running save without its object.
    std::unique_ptr<BytesFileSaver> saver = bytes_file_saver_io::getBytesFileSaver();
    QCoro::Task<QString> saving = saver->save(guard, r.body, name);
    co_await std::move(saving);
}
