/*
 * Turns asset request records, and the kind and status codes in them, into the words, icons,
 * colours, counts and order a screen shows. The functions keep no state between calls, so they can
 * be called in whatever order suits. Codes are compared exactly, in upper case, and one that
 * matches no branch falls through to the last return.
 */
#include "features/assets/models/asset_requests.h"

#include "core/utils/date_utils.h"
#include "features/assets/models/asset_common.h"

#include <algorithm>

using asset_common::text;

namespace asset_requests {

QString typeIcon(const QString &kind)
{
    if (kind == u"RETURN")
        return QStringLiteral("assignment_return");
    if (kind == u"REPAIR")
        return QStringLiteral("build");
    // NEW and unknown kinds both end here, so a further kind shows this icon until it gets a
    // branch of its own.
    return QStringLiteral("add_shopping_cart");
}

QString reasonLabel(const QString &kind)
{
    return kind == u"REPAIR" ? QStringLiteral("What is wrong with it?") : QStringLiteral("Reason");
}

QString reasonHint(const QString &kind)
{
    if (kind == u"RETURN")
        return QStringLiteral("e.g. Switched to the new laptop, handing this one back.");
    if (kind == u"REPAIR")
        return QStringLiteral("e.g. Screen flickers and the keyboard's right shift is dead.");
    return QStringLiteral("e.g. I have no laptop assigned and can't work from home.");
}

QString consequence(const QString &kind)
{
    if (kind == u"NEW")
        return QStringLiteral("Approving lets you hand over something in stock now, or allocate it from the register later.");
    if (kind == u"RETURN")
        return QStringLiteral("Approving takes it off their name and into the register's Returned tab, to be routed from there.");
    if (kind == u"REPAIR")
        return QStringLiteral("Approving marks it Under Repair, opens an incident on it and records who is fixing it.");
    // Unlike the icon and the hint, an unknown kind gets no text, so nothing is promised about
    // what approving it would do.
    return {};
}

QColor statusTint(const QString &status)
{
    if (status == u"APPROVED")
        return QColor(0xFF0E9F6E);
    if (status == u"REJECTED")
        return QColor(0xFFDC2626);
    if (status == u"CANCELLED")
        return QColor(0xFF64748B);
    // PENDING has no branch of its own: it shares this tint with unknown statuses.
    return QColor(0xFFB45309);
}

QString statusPill(const QString &status)
{
    return status == u"PENDING" ? QStringLiteral("Pending") : asset_common::assetLabel(status);
}

QString subject(const QJsonObject &r)
{
    const QString tag = text(r.value(QStringLiteral("asset_tag")));
    if (!tag.isEmpty())
        return tag + QStringLiteral(" · ") + text(r.value(QStringLiteral("asset_name")));
    const QString category = text(r.value(QStringLiteral("category")));
    return category.isEmpty() ? QString() : asset_common::assetLabel(category);
}

// Builds one of two shapes. With a verdict it is "Approved by hr1 · (date) IST", with the remarks
// in quotes on a second line; with remarks alone it is "hr1: Which model?". The name falls back
// from approver_name to approver_username.
Note decisionNote(const QJsonObject &r)
{
    const QString status = text(r.value(QStringLiteral("status")));
    const QString verdict = status == u"APPROVED" ? QStringLiteral("Approved")
                            : status == u"REJECTED" ? QStringLiteral("Rejected")
                                                    : QString();
    QString who = text(r.value(QStringLiteral("approver_name"))).trimmed();
    if (who.isEmpty())
        who = text(r.value(QStringLiteral("approver_username"))).trimmed();
    const QString when = date_utils::formatIst(r.value(QStringLiteral("decided_on")));
    QString headline;
    // Name and date count only next to a verdict, so a pending request without remarks gets no
    // note even if those fields are filled.
    if (!verdict.isEmpty()) {
        headline = verdict;
        if (!who.isEmpty())
            headline += QStringLiteral(" by ") + who;
        if (!when.isEmpty())
            headline += QStringLiteral(" · ") + when + QStringLiteral(" IST");
    }
    const QString remarks = text(r.value(QStringLiteral("approver_remarks"))).trimmed();
    Note n;
    if (headline.isEmpty() && remarks.isEmpty())
        return n;
    if (!headline.isEmpty()) {
        n.text = headline;
        if (!remarks.isEmpty())
            n.text += QStringLiteral("\n“") + remarks + QStringLiteral("”");
    } else {
        n.text = (who.isEmpty() ? QStringLiteral("HR") : who) + QStringLiteral(": ") + remarks;
    }
    n.warn = status == u"REJECTED";
    n.icon = status == u"APPROVED" ? QStringLiteral("how_to_reg")
             : status == u"REJECTED" ? QStringLiteral("block")
                                     : QStringLiteral("forum");
    return n;
}

QString waitingText(const QJsonObject &r, bool *late)
{
    // Cleared first, so the early returns below leave the caller with false and not an old value.
    if (late)
        *late = false;
    if (text(r.value(QStringLiteral("status"))) != u"PENDING")
        return {};
    const auto days = asset_common::assetWaitingDays(r.value(QStringLiteral("applied_on")));
    // No day count, zero and negative counts give no text. 1 gives "Waiting 1 day", 2 gives
    // "Waiting 2 days", and from 3 on late is set as well.
    if (!days || *days <= 0)
        return {};
    if (late)
        *late = *days >= 3;
    return *days == 1 ? QStringLiteral("Waiting 1 day") : QStringLiteral("Waiting %1 days").arg(*days);
}

int pendingCount(const QList<QJsonObject> &requests)
{
    return int(std::count_if(requests.begin(), requests.end(), [](const QJsonObject &r) {
        return text(r.value(QStringLiteral("status"))) == u"PENDING";
    }));
}

bool pendingOn(const QList<QJsonObject> &requests, const QJsonValue &assetId, const QString &kind)
{
    // Two null QJsonValues compare equal, so without the null and undefined checks a missing id
    // would match a pending request that names no asset.
    for (const QJsonObject &r : requests)
        if (r.value(QStringLiteral("asset")) == assetId && !assetId.isNull() && !assetId.isUndefined()
            && text(r.value(QStringLiteral("request_type"))) == kind
            && text(r.value(QStringLiteral("status"))) == u"PENDING")
            return true;
    return false;
}

QList<QJsonObject> sorted(QList<QJsonObject> requests)
{
    // Comparing text gives date order as long as applied_on is written year first. The sort is
    // stable, so requests with equal texts keep the order they came in.
    std::stable_sort(requests.begin(), requests.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return text(a.value(QStringLiteral("applied_on"))) > text(b.value(QStringLiteral("applied_on")));
    });
    return requests;
}

} // namespace asset_requests
