#pragma once

// The directory's answer read off the UI thread: the rows, what the filter reads of each and
// the search suggestions, worked out on the background pool in one go.

#include "core/widgets/smart_search_field.h"
#include "features/employees/models/employee_rules.h"

#include <QDate>
#include <QFuture>
#include <QJsonArray>
#include <QList>

#include <functional>
#include <memory>

namespace employee_rules {

struct RosterRead
{
    QList<QJsonObject> rows;               // the objects of the answer, in server order
    QList<RowFacts> facts;                 // per row
    QList<SearchSuggestion> suggestions;   // per row
    int skipped = 0;                       // items of the answer that are not objects
};

RosterRead readRoster(const QJsonArray &answer, QDate today);
// readRoster on the background pool. The worker holds only its own copies.
QFuture<std::shared_ptr<RosterRead>> readRosterAside(QJsonArray answer, QDate today);

// Tests: called on the worker with the answer before it is read (to hold one read back).
void setRosterReadHookForTesting(std::function<void(const QJsonArray &)> hook);

} // namespace employee_rules
