#pragma once

// Which leads a person sees, worked out once for every lead view (the lead list and the lost
// leads, the insights, the follow-up desk and its briefing, the LMS dashboards, the departed
// leads): by the holder of each lead (its "assigned_to" username) and the people table. An
// administrator (LMS role ADMIN) or a super user sees every lead; a team leader the leads they
// hold and those held by the people whose LMS team leader they are (those who left included);
// anyone else the leads they hold. A lead that nobody holds is seen by those who see every lead.

#include "record_store.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <optional>

namespace norvane::devserver::lead_scope {

// The holders whose leads viewer sees; none when viewer sees every lead.
std::optional<QSet<QString>> holdersSeenBy(const RecordStore &store, const QString &viewer);
// The lead's holder (a username), empty when nobody holds it.
QString holderOf(const QJsonObject &lead);
bool sees(const std::optional<QSet<QString>> &holders, const QJsonObject &lead);
// The leads of records that viewer sees, in their order.
QJsonArray seenBy(const RecordStore &store, const QString &viewer, const QJsonArray &records);

} // namespace norvane::devserver::lead_scope
