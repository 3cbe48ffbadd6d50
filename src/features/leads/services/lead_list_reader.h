#pragma once

// Reads a large lead list answer without holding it as one JSON document: the top-level array
// is cut into its elements, which are read in parts on the background pool, each lead into its
// record with its repeated texts (status, source, names of people, products) shared among the
// leads of its part.

#include "core/json.h"
#include "features/leads/models/lead.h"

#include <QByteArray>
#include <QJsonObject>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

namespace lead_list_reader {

// The byte ranges (offset, length) of the elements of a JSON array text, in order; none when
// the text is not one array (unbalanced brackets or strings, text after it).
std::optional<std::vector<std::pair<qsizetype, qsizetype>>> elements(const QByteArray &body);

// One element of the array as a JSON object; none when it is left out: not an object, or not
// JSON at all, which also sets broken (the answer is then read whole).
std::optional<QJsonObject> elementObject(const QByteArray &element, std::atomic<bool> &broken);

// The leads of a list answer: a malformed lead (not an object, or unreadable as a lead) is
// left out and counted. None when the body is not a JSON array. Safe on any thread.
std::optional<json::ListResult<Lead>> read(const QByteArray &body);

// Makes lead share the texts it has in common with the leads already put through shared.
class TextPool
{
public:
    void share(Lead &lead);

private:
    void share(QString &text);
    void share(std::optional<QString> &text);
    QSet<QString> m_texts;
};

} // namespace lead_list_reader
