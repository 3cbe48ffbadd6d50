#pragma once

// An LMS lead campaign as the campaign list sends it.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct Campaign
{
    qint64 id = 0;
    QString name; // "" when missing
    std::optional<QString> description;
    qint64 leadCount = 0;
    QList<qint64> assignedUserIds;   // ids that are not whole numbers are left out
    QStringList assignedUserNames;   // owners' names, in the server's order
    bool isNoCampaignBucket = false; // stands for "No Campaign"

    // Throws AppError when "id" is not a whole number.
    static Campaign fromJson(const QJsonObject &o);
};

// The leads to add by filter: what the lead list's filters panel picked. Empty texts go as
// null.
struct CampaignFilter
{
    QStringList clientTypes;
    QStringList categories;
    QStringList stars;
    QStringList products;
    QStringList labels;
    QString assignedTl;
    QString assignedUser;

    // {"client_types", "categories", "stars", "products", "labels", "assigned_tl",
    // "assigned_user"}.
    QJsonObject toJson() const;
};
