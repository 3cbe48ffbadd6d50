#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One card of the data scope page: a model (and, for share sales, one of its two contexts)
// with its editable scope.
struct DataScopeCard
{
    QString modelKey;
    QString context = QStringLiteral("default");
    QString label;
    std::optional<QString> scopeType; // "ALL", "OWN"; none when not configured
    std::optional<QString> fieldPath; // kept while switched to "ALL"
    QStringList fields;               // offered for "OWN"

    QString rowKey() const { return modelKey + QLatin1Char('|') + context; }
};

namespace data_scope_cards {

// Cards in the models' order; "crm.ShareSale" gives a card per context. A model without a
// "model_key" or "label" text is left out and counted in skipped.
QList<DataScopeCard> fromModels(const QJsonArray &models, int *skipped = nullptr);
// Sets each card's scope from the current scopes (by model key and context, a later
// duplicate winning); scopes of no card are dropped.
void applyScopes(QList<DataScopeCard> &cards, const QJsonArray &scopes);
// Model keys in card order, each once.
QStringList modelKeys(const QList<DataScopeCard> &cards);
// The first card set to "OWN" without a field; -1 when none.
int firstMissingField(const QList<DataScopeCard> &cards);
// What is saved: one object per configured card; "ALL" always with an empty field path.
QJsonArray saveList(const QList<DataScopeCard> &cards);

} // namespace data_scope_cards
