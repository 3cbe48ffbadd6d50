#pragma once

// What the asset register works out from its records: the header figures, which records pass
// the status filter and the search, the where-it-is texts and fact chips of a card, and the
// texts of the returned banner and of an empty search.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace asset_register {

struct Figures
{
    int total = 0;
    int assigned = 0;
    int inStock = 0;
    int returned = 0;
    int atRepair = 0;
    double valueInService = 0; // every status but RETIRED and LOST
};

Figures figures(const QList<QJsonObject> &assets);
// The number with that status; every asset for "ALL".
int count(const QList<QJsonObject> &assets, const QString &status);

// The lower-cased text the search looks in.
QString haystack(const QJsonObject &asset);
// The search text as matched: trimmed, lower case.
QString query(const QString &search);
// Whether an asset with that haystack and status passes.
bool passes(const QString &haystack, const QString &status, const QString &filter,
            const QString &query);

struct Where
{
    QString title;
    QString detail;
};
Where whereItIs(const QJsonObject &asset, const QDate &today);

struct Chip
{
    QString text;
    QString icon;
    QColor color; // invalid: the card's grey
};
QList<Chip> factChips(const QJsonObject &asset, const QDateTime &now);
// The grey line under the name: tag and category label.
QString subtitle(const QJsonObject &asset);

QString bannerText(int returned);
QString noMatchText(const QString &search, const QString &filter);

} // namespace asset_register
