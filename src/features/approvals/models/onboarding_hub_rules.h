#pragma once

// What the onboarding hub reads from its two lists: the cards of pending leads and approved
// onboardings, the search over each, the form a lead opens in, and the card grid's shape.

#include <QColor>
#include <QJsonObject>
#include <QString>

struct DeskCard;

namespace onboarding_hub {

// The hub's tone of an exact type code; grey for anything else.
QColor typeColor(const QString &code);

DeskCard pendingCard(const QJsonObject &record);
DeskCard approvedCard(const QJsonObject &record);

// The query is lower-cased and trimmed; an empty one matches every record.
bool matchesPending(const QJsonObject &record, const QString &query);
bool matchesApproved(const QJsonObject &record, const QString &query);

// The master onboarding form of a lead's "client_type" (client form for anything unknown).
QString formRouteOf(const QString &clientType);
// The client form's product: the lead's first product, else "UL_PRE_IPO".
QString clientProductOf(const QJsonObject &record);
// The lead's "status" marks an onboarding already started.
bool isStarted(const QJsonObject &record);

// Two columns from a width of 1000, else one.
int gridColumns(int width);
// A card narrower than 520 puts its button under its content.
bool isCompact(int width);

} // namespace onboarding_hub
