/*
 * Plain value types, each filled by its own fromJson; the member defaults are what a record holds
 * before it is read.
 */
#pragma once

// Meeting campaigns: the campaign record, the party counts per campaign and the status label.

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <optional>

class QJsonObject;

struct CrmCampaign
{
    qint64 id = 0;
    QString name;
    QString description;
    QString priority = QStringLiteral("MEDIUM");
    QString status = QStringLiteral("ACTIVE");
    std::optional<QDate> startDate;
    std::optional<QDate> endDate;
    std::optional<QString> createdByName;
    bool canEdit = false;
    int meetingCount = 0;
    int upcomingCount = 0;
    int overdueCount = 0;
    int completedCount = 0;
    int cancelledCount = 0;
    std::optional<QDateTime> nextMeetingAt;

    static CrmCampaign fromJson(const QJsonObject &o);
};

struct CrmCampaignPartyCounts
{
    int all = 0;
    // Keyed by campaign id. A campaign the answer leaves out has no entry here, which is not the
    // same as an entry of 0.
    QMap<qint64, int> campaigns;

    static CrmCampaignPartyCounts fromJson(const QJsonObject &o);
};

// "Completed", "Archived", else "Active".
QString campaignStatusLabel(const QString &status);
