/*
 * Turns JSON objects of the party, employee and contact-view answers into the plain structs of the
 * header. Each fromJson() starts from a default-built struct and fills it through the meeting_json
 * readers, which decide how a value of the wrong kind is treated. Nested lists go through
 * objects<T>(), while the directory page keeps its rows as raw JSON. Where null has its own
 * meaning, the field is an optional left unset.
 */
#include "features/meetings/models/meeting_party.h"

#include "features/meetings/models/meeting_json.h"

#include <QJsonArray>

using namespace meeting_json;

namespace {

// Trimming makes a blank value empty and lets exact comparisons work: " client " is stored as
// "client", which CrmPartyProfile::isClient() needs.
QString partyTrimmed(const QJsonObject &o, const QString &key)
{
    return anyText(o, key).trimmed();
}

} // namespace

CrmPartyProfile CrmPartyProfile::fromJson(const QJsonObject &o)
{
    CrmPartyProfile p;
    p.type = partyTrimmed(o, QStringLiteral("type"));
    const auto id = optCut(o, QStringLiteral("id"));
    // A profile without an id is refused instead of keeping the default 0, which would look like a
    // real id. The dereference below relies on fail() not returning.
    if (!id)
        fail(QStringLiteral("id"), QStringLiteral("is missing"));
    p.id = *id;
    p.name = partyTrimmed(o, QStringLiteral("name"));
    p.code = partyTrimmed(o, QStringLiteral("code"));
    p.ridavCode = partyTrimmed(o, QStringLiteral("ridav_code"));
    p.category = partyTrimmed(o, QStringLiteral("category"));
    p.pan = partyTrimmed(o, QStringLiteral("pan"));
    p.baName = partyTrimmed(o, QStringLiteral("ba_name"));
    p.baCode = partyTrimmed(o, QStringLiteral("ba_code"));
    p.state = partyTrimmed(o, QStringLiteral("state"));
    p.rm = partyTrimmed(o, QStringLiteral("rm"));
    p.sm = partyTrimmed(o, QStringLiteral("sm"));
    p.am = partyTrimmed(o, QStringLiteral("am"));
    p.re = partyTrimmed(o, QStringLiteral("re"));
    // isActive and canWork are read with notFalse(), the has_ flags with isTrue(), in line with
    // the struct's defaults of true and false. Swapping the readers would change what an absent
    // flag means.
    p.isActive = notFalse(o, QStringLiteral("is_active"));
    p.hasMobile = isTrue(o, QStringLiteral("has_mobile"));
    p.hasEmail = isTrue(o, QStringLiteral("has_email"));
    p.hasAddress = isTrue(o, QStringLiteral("has_address"));
    p.canWork = notFalse(o, QStringLiteral("can_work"));
    p.products = texts(o, QStringLiteral("products"));
    // Stays optional so that an unknown number of clients can be told from zero.
    p.clientCount = optCut(o, QStringLiteral("client_count"));
    return p;
}

CrmMeetingEmployee CrmMeetingEmployee::fromJson(const QJsonObject &o)
{
    CrmMeetingEmployee e;
    e.id = recordId(o, QStringLiteral("id"));
    e.name = anyText(o, QStringLiteral("name"));
    const QJsonValue level = o.value(QStringLiteral("level"));
    // Null and a missing key both leave level unset; any other value is turned into text.
    if (!level.isNull() && !level.isUndefined())
        e.level = anyText(level);
    e.depth = static_cast<int>(cut(o, QStringLiteral("depth")));
    e.isMe = isTrue(o, QStringLiteral("is_me"));
    e.teamSize = static_cast<int>(cut(o, QStringLiteral("team_size")));
    return e;
}

CrmMeetingEmployeeOptions CrmMeetingEmployeeOptions::fromJson(const QJsonObject &o)
{
    CrmMeetingEmployeeOptions opts;
    opts.canFilter = isTrue(o, QStringLiteral("can_filter"));
    opts.wholeOrg = isTrue(o, QStringLiteral("whole_org"));
    opts.employees = objects<CrmMeetingEmployee>(o, QStringLiteral("employees"));
    return opts;
}

CrmPartyDirectoryPage CrmPartyDirectoryPage::fromJson(const QJsonObject &o)
{
    CrmPartyDirectoryPage page;
    for (const QJsonValue &v : list(o, QStringLiteral("results"))) {
        // One entry that is not an object rejects the whole page, so rows never silently lacks an
        // entry.
        if (!v.isObject())
            fail(QStringLiteral("results"), QStringLiteral("holds a non-object"));
        page.rows.append(v.toObject());
    }
    page.hasMore = isTrue(o, QStringLiteral("has_more"));
    // The namespace must be spelled out: inside this struct the plain name counts finds the member
    // map, not the function.
    page.counts = meeting_json::counts(o.value(QStringLiteral("counts")), QStringLiteral("counts"));
    return page;
}

CrmContactViewer CrmContactViewer::fromJson(const QJsonObject &o)
{
    CrmContactViewer v;
    const auto id = optCut(o, QStringLiteral("id"));
    // As with a party's profile, a viewer without an id is an error, not a viewer numbered 0.
    if (!id)
        fail(QStringLiteral("id"), QStringLiteral("is missing"));
    v.id = *id;
    v.name = anyText(o, QStringLiteral("name"));
    v.count = static_cast<int>(cut(o, QStringLiteral("count")));
    return v;
}

CrmContactViewRow CrmContactViewRow::fromJson(const QJsonObject &o)
{
    CrmContactViewRow r;
    r.viewerId = cut(o, QStringLiteral("viewer_id"));
    r.viewer = anyText(o, QStringLiteral("viewer"));
    r.partyType = anyText(o, QStringLiteral("party_type"));
    r.partyId = cut(o, QStringLiteral("party_id"));
    r.partyName = anyText(o, QStringLiteral("party_name"));
    r.partyCode = anyText(o, QStringLiteral("party_code"));
    r.mobile = static_cast<int>(cut(o, QStringLiteral("mobile")));
    r.email = static_cast<int>(cut(o, QStringLiteral("email")));
    r.address = static_cast<int>(cut(o, QStringLiteral("address")));
    r.total = static_cast<int>(cut(o, QStringLiteral("total")));
    const QJsonValue last = o.value(QStringLiteral("last_viewed_at"));
    // The time is kept as text and not parsed here; null or a missing key leaves it unset.
    if (!last.isNull() && !last.isUndefined())
        r.lastViewedAt = anyText(last);
    return r;
}

CrmContactViewReport CrmContactViewReport::fromJson(const QJsonObject &o)
{
    CrmContactViewReport report;
    // No namespace is needed here, since this struct has no member named counts that would hide
    // the function.
    report.totals = counts(o.value(QStringLiteral("totals")), QStringLiteral("totals"));
    report.viewers = objects<CrmContactViewer>(o, QStringLiteral("viewers"));
    report.rows = objects<CrmContactViewRow>(o, QStringLiteral("rows"));
    const auto count = optCut(o, QStringLiteral("count"));
    // Without a count in the answer the field stays unset, so the reader can tell "not told" from
    // 0.
    if (count)
        report.count = static_cast<int>(*count);
    report.hasMore = isTrue(o, QStringLiteral("has_more"));
    return report;
}
