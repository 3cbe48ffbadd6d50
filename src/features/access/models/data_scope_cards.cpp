/*
 * Converts between the server's JSON and the editable cards of the data scope page. fromModels()
 * makes the cards, applyScopes() then fills in what is configured, and after editing
 * firstMissingField() finds an incomplete card before saveList() writes the result. Model key and
 * context together identify a card throughout.
 */
#include "features/access/models/data_scope_cards.h"

#include <QHash>
#include <QJsonObject>

namespace {

const QString kShareSaleModel = QStringLiteral("crm.ShareSale");

} // namespace

namespace data_scope_cards {

QList<DataScopeCard> fromModels(const QJsonArray &models, int *skipped)
{
    QList<DataScopeCard> cards;
    int bad = 0;
    for (const QJsonValue &v : models) {
        const QJsonObject o = v.toObject();
        const QJsonValue keyValue = o.value(QStringLiteral("model_key"));
        const QJsonValue labelValue = o.value(QStringLiteral("label"));
        // A key of blanks only is refused, but an accepted key is kept untrimmed, as it must equal
        // the key in the scopes. An empty label is allowed.
        if (!v.isObject() || !keyValue.isString() || keyValue.toString().trimmed().isEmpty() ||
            !labelValue.isString()) {
            ++bad;
            continue;
        }
        const QString key = keyValue.toString();
        const QString label = labelValue.toString();
        if (key == kShareSaleModel) {
            cards.append(
                {key, QStringLiteral("default"), label + QStringLiteral(" — Sales I created")});
            cards.append({key, QStringLiteral("via_client"),
                          label + QStringLiteral(" — Sales of my clients")});
        } else {
            cards.append({key, QStringLiteral("default"), label});
        }
    }
    if (skipped)
        *skipped = bad;
    return cards;
}

// Overwrites the scope of every card, so a card without an entry in scopes ends up not configured,
// whatever it held before.
void applyScopes(QList<DataScopeCard> &cards, const QJsonArray &scopes)
{
    QHash<QString, QJsonObject> byKey;
    for (const QJsonValue &v : scopes) {
        const QJsonObject o = v.toObject();
        // Built in the same form as rowKey(), for example "crm.ShareSale|via_client"; the two must
        // stay alike or no scope finds its card.
        byKey.insert(o.value(QStringLiteral("model_key")).toString() + QLatin1Char('|') +
                         o.value(QStringLiteral("context")).toString(),
                     o);
    }
    for (DataScopeCard &card : cards) {
        card.scopeType.reset();
        card.fieldPath.reset();
        const auto it = byKey.constFind(card.rowKey());
        if (it == byKey.cend())
            continue;
        const QJsonValue type = it->value(QStringLiteral("scope_type"));
        if (type.isString())
            card.scopeType = type.toString();
        const QJsonValue field = it->value(QStringLiteral("field_path"));
        // An empty path is stored as none.
        if (field.isString() && !field.toString().isEmpty())
            card.fieldPath = field.toString();
    }
}

QStringList modelKeys(const QList<DataScopeCard> &cards)
{
    QStringList keys;
    for (const DataScopeCard &c : cards)
        if (!keys.contains(c.modelKey))
            keys.append(c.modelKey);
    return keys;
}

int firstMissingField(const QList<DataScopeCard> &cards)
{
    for (int i = 0; i < cards.size(); ++i) {
        const DataScopeCard &c = cards.at(i);
        // An unset scopeType never equals "OWN", so cards that are not configured are passed over.
        if (c.scopeType == QStringLiteral("OWN") && c.fieldPath.value_or(QString()).isEmpty())
            return i;
    }
    return -1;
}

QJsonArray saveList(const QList<DataScopeCard> &cards)
{
    QJsonArray out;
    for (const DataScopeCard &c : cards) {
        if (!c.scopeType)
            continue;
        const bool own = *c.scopeType == QLatin1String("OWN");
        // A card switched from "OWN" to "ALL" still holds its old field, so the path is blanked
        // here and not on the card.
        out.append(QJsonObject{
            {QStringLiteral("model_key"), c.modelKey},
            {QStringLiteral("context"), c.context},
            {QStringLiteral("scope_type"), *c.scopeType},
            {QStringLiteral("field_path"), own ? c.fieldPath.value_or(QString()) : QString()}});
    }
    return out;
}

} // namespace data_scope_cards
