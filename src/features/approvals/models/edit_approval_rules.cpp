/*
 * Turns the server's map of one edit request into the texts, tones and DeskCard that a desk shows.
 * cardOf reads the map and leans on the smaller functions for the badge, the pill tone, the change
 * line and the waiting time. The status picks the pill tone and also what follows: the waiting
 * time while pending, the decision lines otherwise, and a reason band for a rejection. Nothing is
 * kept between calls.
 */
#include "features/approvals/models/edit_approval_rules.h"

#include "core/json.h"
#include "core/utils/date_utils.h"
#include "features/approvals/onboarding_approval_look.h"
#include "features/approvals/widgets/onboarding_approval_card.h"

#include <QJsonArray>

namespace look = onboarding_look;

namespace edit_approval {

// The match is exact and case-sensitive, so "pending" falls through to grey.
QColor statusColor(const QString &status)
{
    if (status == QLatin1String("PENDING"))
        return look::color(look::orange);
    if (status == QLatin1String("APPROVED"))
        return look::color(look::green);
    if (status == QLatin1String("REJECTED"))
        return look::color(look::red);
    return look::color(look::grey);
}

DeskTag partyBadge(const QString &label)
{
    return {label.toUpper() + QStringLiteral(" EDIT"),
            look::color(label == QLatin1String("BA") ? look::teal : look::indigo), true};
}

QString changeSummary(const QStringList &names)
{
    // Without this early return an empty list would read "0 changes: ".
    if (names.isEmpty())
        return QStringLiteral("No field changes");
    const qsizetype count = names.size();
    // Eight names give "8 changes: ", the first six joined by commas, then " +2 more"; exactly six
    // give no tail. mid() stops at the end of a shorter list.
    QString text = QString::number(count) + QStringLiteral(" change") +
                   (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(": ") +
                   names.mid(0, 6).join(QStringLiteral(", "));
    if (count > 6)
        text += QStringLiteral(" +") + QString::number(count - 6) + QStringLiteral(" more");
    return text;
}

QString waitingText(qint64 days)
{
    if (days == 0)
        return QStringLiteral("today");
    return QString::number(days) + QStringLiteral(" day") +
           (days == 1 ? QString() : QStringLiteral("s"));
}

QString shown(const QJsonObject &map, const QString &key)
{
    const QString text = json::text(map, key);
    return text.isEmpty() ? QStringLiteral("—") : text;
}

QString shownTime(const QJsonObject &map, const QString &key)
{
    const QString text = date_utils::formatIst(map.value(key));
    return text.isEmpty() ? QStringLiteral("—") : text;
}

DeskCard cardOf(const QJsonObject &summary)
{
    const QString status = json::text(summary, QStringLiteral("status"));
    DeskCard card;
    card.badges << partyBadge(json::text(summary, QStringLiteral("party_type_label")));
    // Trimmed before the test, so a code made of blanks adds no badge.
    const QString code = json::text(summary, QStringLiteral("party_code")).trimmed();
    if (!code.isEmpty())
        card.badges.append({code, look::color(look::grey), false, QStringLiteral("Party code")});
    card.pill = {status, statusColor(status), true};
    card.title = shown(summary, QStringLiteral("party_name"));

    QStringList names;
    // A missing or non-array value yields an empty array, which changeSummary turns into "No field
    // changes".
    for (const QJsonValue &name : summary.value(QStringLiteral("changed_fields")).toArray())
        names << json::text(name);
    card.lines.append(
        {QStringLiteral("edit_note"), changeSummary(names), look::color(look::brand)});
    card.lines.append(
        {QStringLiteral("person"),
         QStringLiteral("Edited by: ") + shown(summary, QStringLiteral("requested_by")),
         {}});
    card.lines.append(
        {QStringLiteral("schedule"),
         QStringLiteral("Edited at: ") + shownTime(summary, QStringLiteral("requested_at")),
         {}});
    // Every status other than PENDING, an unknown or empty one included, takes the else branch and
    // shows dashes where the decision values are absent.
    if (status == QLatin1String("PENDING")) {
        // No line is added when age_days can't be read; a 0 still counts as present and reads
        // "Waiting: today".
        if (const auto days = json::optInteger(summary, QStringLiteral("age_days")))
            card.lines.append({QStringLiteral("hourglass_empty"),
                               QStringLiteral("Waiting: ") + waitingText(*days),
                               {}});
    } else {
        card.lines.append(
            {QStringLiteral("how_to_reg"),
             QStringLiteral("Decided by: ") + shown(summary, QStringLiteral("decided_by")),
             {}});
        card.lines.append(
            {QStringLiteral("event_available"),
             QStringLiteral("Decided at: ") + shownTime(summary, QStringLiteral("decided_at")),
             {}});
    }
    const QString reason = json::text(summary, QStringLiteral("reason")).trimmed();
    // A reason on a record in another status is ignored, and a blank one leaves the band unset.
    if (status == QLatin1String("REJECTED") && !reason.isEmpty()) {
        card.band = QStringLiteral("Reason: ") + reason;
        card.bandColor = look::color(look::darkRed);
        card.bandBackground = look::color(look::lightRed);
    }
    return card;
}

} // namespace edit_approval
