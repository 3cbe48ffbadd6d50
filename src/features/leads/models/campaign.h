#pragma once

// An LMS lead campaign as the campaign list sends it.

#include <QJsonObject>
#include <QList>
#include <QString>

struct Campaign
{
    qint64 id = 0;
    QString name; // "" when missing
    qint64 leadCount = 0;
    QList<qint64> assignedUserIds;   // ids that are not whole numbers are left out
    bool isNoCampaignBucket = false; // stands for "No Campaign"

    // Throws AppError when "id" is not a whole number.
    static Campaign fromJson(const QJsonObject &o);
};
