#pragma once

// Answers the development backend works out from the request instead of reading a file, for
// the routes whose answer depends on what was sent. A route names one with "handler" and
// hands it the JSON files it reads under "data" (see route_table.h).

#include "stub_server.h"

#include <QHash>
#include <QJsonValue>
#include <QStringList>
#include <functional>

namespace norvane::devserver {

// The route's data files by name, parsed.
using DataFiles = QHash<QString, QJsonValue>;
using ComputedAnswer = std::function<stub::Response(const stub::Request &, const DataFiles &)>;

struct ComputedAnswerInfo
{
    ComputedAnswer answer;
    QStringList data; // the data files it needs
};

// The computed answer of that name, or nullptr.
const ComputedAnswerInfo *computedAnswer(const QString &name);
QStringList computedAnswerNames();

} // namespace norvane::devserver
