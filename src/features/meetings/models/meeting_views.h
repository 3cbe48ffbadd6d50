#pragma once

// The views of a meetings list (the values of its "when"), with their labels and look.

#include <QList>
#include <QString>

struct CrmMeetingView
{
    QString key;
    QString label;
    QString caption;
    quint32 color = 0; // ARGB
    QString icon;      // Material icon name
};

// "all" comes first, and only, for a campaign's own list.
QList<CrmMeetingView> crmMeetingViews(bool inCampaign);
// The view of key, else the first view.
CrmMeetingView crmMeetingView(const QString &key, bool inCampaign);
// "No upcoming meetings", "Nothing overdue", ...
QString crmMeetingsEmptyTitle(const QString &key);
