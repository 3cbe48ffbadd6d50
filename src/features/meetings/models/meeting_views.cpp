/*
 * Holds the fixed table of list views and looks up a view or an empty-list title by its key. The
 * lookup builds the table anew for the same inCampaign value, so a key is only found if that kind
 * of list offers it. The keys are compared as exact text in both lookups, so a renamed key must be
 * changed in each place.
 */
#include "features/meetings/models/meeting_views.h"

// The order matters beyond display, because the first entry is also the fallback of
// crmMeetingView: "all" in a campaign, "today" elsewhere.
QList<CrmMeetingView> crmMeetingViews(bool inCampaign)
{
    QList<CrmMeetingView> views;
    if (inCampaign)
        views.append({QStringLiteral("all"), QStringLiteral("All"),
                      QStringLiteral("Everything in this campaign"), 0xFF1E293B,
                      QStringLiteral("all_inbox")});
    views.append({QStringLiteral("today"), QStringLiteral("Today"),
                  QStringLiteral("On today's calendar"), 0xFF004B93, QStringLiteral("today")});
    views.append({QStringLiteral("upcoming"), QStringLiteral("Upcoming"),
                  QStringLiteral("Scheduled, still to hold"), 0xFF0369A1,
                  QStringLiteral("event_available")});
    views.append({QStringLiteral("in_progress"), QStringLiteral("In progress"),
                  QStringLiteral("Started, not yet closed"), 0xFF7C3AED,
                  QStringLiteral("play_circle_filled")});
    views.append({QStringLiteral("overdue"), QStringLiteral("Overdue"),
                  QStringLiteral("Day passed, never held"), 0xFFDC2626,
                  QStringLiteral("event_busy")});
    views.append({QStringLiteral("completed"), QStringLiteral("Completed"),
                  QStringLiteral("Held and closed"), 0xFF00B853, QStringLiteral("task_alt")});
    views.append({QStringLiteral("cancelled"), QStringLiteral("Cancelled"),
                  QStringLiteral("Called off"), 0xFF64748B, QStringLiteral("cancel")});
    return views;
}

CrmMeetingView crmMeetingView(const QString &key, bool inCampaign)
{
    const QList<CrmMeetingView> views = crmMeetingViews(inCampaign);
    for (const CrmMeetingView &v : views)
        if (v.key == key)
            return v;
    // The table is never empty, so first() has an entry to return. Asking for "all" outside a
    // campaign ends here and gives the "today" view.
    return views.first();
}

QString crmMeetingsEmptyTitle(const QString &key)
{
    if (key == QLatin1String("all"))
        return QStringLiteral("No meetings in this campaign yet");
    if (key == QLatin1String("today"))
        return QStringLiteral("No meetings today");
    if (key == QLatin1String("in_progress"))
        return QStringLiteral("No meetings in progress");
    if (key == QLatin1String("overdue"))
        return QStringLiteral("Nothing overdue");
    if (key == QLatin1String("completed"))
        return QStringLiteral("No completed meetings");
    if (key == QLatin1String("cancelled"))
        return QStringLiteral("No cancelled meetings");
    // Answers for "upcoming" and for any key not tested above.
    return QStringLiteral("No upcoming meetings");
}
