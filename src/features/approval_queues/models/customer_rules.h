#pragma once

// Rules of the customer desk: the directory's kinds, filter and counts, and what the full
// record shows of its fields.

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace customer_rules {

// Whether type (trimmed, any case) is one of the four customer kinds the status and full
// record paths take.
bool isCustomerKind(const QString &type);

// ---- Directory

// Upper-cased, "_" to "-", trimmed: "ASSOCIATE-AS-CLIENT".
QString normalizeType(const QVariant &type);
QStringList chipValues(); // ALL, CLIENT, ASSOCIATE-CLIENT, ASSOCIATE, ASSOCIATE-AS-CLIENT
QString categoryLabel(const QString &chip);
// The search text (lower-cased) against name, codes, and product codes with their labels.
bool matches(const QVariantMap &row, const QString &category, const QString &search);
// What the filter reads of a row, lower-cased once when the rows arrive, so that a keystroke
// only compares texts.
struct SearchKey
{
    QString kind; // normalizeType
    QString name;
    QString codes;
    QString products; // codes and labels
};
SearchKey searchKey(const QVariantMap &row);
bool matches(const SearchKey &key, const QString &category, const QString &search);
QMap<QString, int> categoryCounts(const QList<QVariantMap> &rows);
QString rowTitle(const QVariantMap &row);
QString rowSubtitle(const QVariantMap &row);

// ---- Full record

// A shown value: booleans "Yes"/"No"; null, objects, blanks and addresses none.
std::optional<QString> displayValue(const QJsonValue &value);
bool isHiddenKey(const QString &key);
QString humanize(const QString &key);

struct Tile
{
    QString label;
    QString value;
    bool document = false; // value is an address
};
struct Section
{
    QString title;
    QList<Tile> tiles;
};
// The group cards of the associate (type exactly "ASSOCIATE") or the client table, only the
// fields with a value, then "Other Details".
QList<Section> modelSections(const QJsonObject &modelFields, bool associate);
// One card's tiles from a list of onboarding answers: a question answered differently per
// product gives a tile per product.
QList<Tile> dynamicGroupTiles(const QJsonArray &answers);

} // namespace customer_rules
