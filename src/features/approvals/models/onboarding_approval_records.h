#pragma once

// Readers over the onboarding records the approvals desk and the onboarding hub list: the
// record's type code, id, key and products, India-time texts, and the search and type filters.
// Records are kept as the server's objects; nothing here throws.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

namespace onboarding_records {

// The record's "type" as text ("CLIENT", "ASSOCIATE", "INTRODUCER"; empty when absent).
QString rowType(const QJsonObject &record);
// Neither "ASSOCIATE" nor "INTRODUCER" (an absent type included): a client row.
bool isClientRow(const QJsonObject &record);
// A client row decides its own product.
bool hasOwnProduct(const QJsonObject &record);

// The onboarding-type code: "onboarding_type" normalised when not empty, else "ASSOCIATE" for
// an associate row, else "ASSOCIATE_CLIENT" when "is_associate_client" is true, else "CLIENT".
QString typeCode(const QJsonObject &record);

// "associate_id", "introducer_id" or "client_id" by type; none when it is not a whole number
// above 0.
std::optional<qint64> rowId(const QJsonObject &record);
// type|id|product: records with the same key are the same pending decision.
QString rowKey(const QJsonObject &record);

// Product codes trimmed and upper-cased, blanks and repeats dropped, order kept. A list is read
// element by element; a single value counts as a one-element list only when singleAllowed.
QStringList productsOf(const QJsonValue &value, bool singleAllowed);

// "dd MMM yyyy, hh:mm AM IST" in India time; "—" when missing or empty; text that is not an
// ISO-8601 date-time comes back unchanged. A time without an offset is the machine's local time.
QString istDateTime(const QJsonValue &value);
// "dd-MM-yy" of the same moment; empty when missing, empty or unreadable.
QString istShortDate(const QJsonValue &value);

// The type chips' filter: none keeps all; "ASSOCIATE" and "INTRODUCER" keep their own rows;
// any other code keeps the client rows.
bool passesTypeFilter(const QJsonObject &record, const std::optional<QString> &filter);
// The approvals search: the query trimmed and lower-cased, found in "lead_name", "pan_no",
// "product" or the products joined with blanks. An empty query matches every record.
bool matchesApprovalQuery(const QJsonObject &record, const QString &query);

} // namespace onboarding_records
