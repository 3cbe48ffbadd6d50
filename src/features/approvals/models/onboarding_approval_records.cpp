/*
 * Reads onboarding records straight from their JSON objects and keeps nothing between calls. The
 * record's "type" steers much of it: rowType feeds the client test and the choice of id key, and
 * through that key rowId and rowKey. The two date functions share istMoment and differ in what
 * they give for unreadable text. The two filters judge one record at a time and don't depend on
 * each other, so a caller can combine them in either order.
 */
#include "features/approvals/models/onboarding_approval_records.h"

#include "core/json.h"
#include "core/net/record_path.h"
#include "core/utils/date_utils.h"
#include "features/leads/models/onboarding_type_options.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>

namespace onboarding_records {

namespace {

const QString kAssociateType = QStringLiteral("ASSOCIATE");
const QString kIntroducerType = QStringLiteral("INTRODUCER");

// The moment in India wall-clock time, or invalid for text that is not a date-time.
QDateTime istMoment(const QString &text)
{
    const QDateTime moment = date_utils::parseMoment(text);
    if (!moment.isValid())
        return {};
    // The result is still labelled UTC while its clock reads India time, so it is fit for
    // formatting but not for comparing with other moments: 20:00 UTC becomes 01:30 of the next
    // day.
    return moment.toUTC().addSecs(date_utils::kIstOffsetSeconds);
}

} // namespace

QString rowType(const QJsonObject &record)
{
    return json::text(record, QStringLiteral("type"));
}

bool isClientRow(const QJsonObject &record)
{
    const QString type = rowType(record);
    return type != kAssociateType && type != kIntroducerType;
}

bool hasOwnProduct(const QJsonObject &record)
{
    return isClientRow(record);
}

QString typeCode(const QJsonObject &record)
{
    const QString given = json::text(record, QStringLiteral("onboarding_type"));
    // A code sent with the record wins over everything derived from the row below.
    if (!given.isEmpty())
        return OnboardingTypeOptions::normalize(given);
    if (rowType(record) == kAssociateType)
        return kAssociateType;
    // Needs a real JSON boolean; the text "true" doesn't count and falls through to CLIENT.
    const QJsonValue associateClient = record.value(QStringLiteral("is_associate_client"));
    if (associateClient.isBool() && associateClient.toBool())
        return QStringLiteral("ASSOCIATE_CLIENT");
    return QStringLiteral("CLIENT");
}

namespace {

// The key of the record's id, by its type.
QString idKey(const QJsonObject &record)
{
    const QString type = rowType(record);
    if (type == kAssociateType)
        return QStringLiteral("associate_id");
    if (type == kIntroducerType)
        return QStringLiteral("introducer_id");
    return QStringLiteral("client_id");
}

} // namespace

std::optional<qint64> rowId(const QJsonObject &record)
{
    const QJsonValue value = record.value(idKey(record));
    // Only a JSON number above 0 names a record; an id sent as text or a fraction is refused.
    if (!value.isDouble())
        return std::nullopt;
    return net::readRecordId(value);
}

// Built on the id's text and not on rowId(), so a record whose id rowId() refuses still gets a
// key. The bars keep the parts apart: id 1 with product 23 differs from id 12 with product 3.
QString rowKey(const QJsonObject &record)
{
    return rowType(record) + QLatin1Char('|') + json::text(record, idKey(record)) +
           QLatin1Char('|') + json::text(record, QStringLiteral("product"));
}

QStringList productsOf(const QJsonValue &value, bool singleAllowed)
{
    QJsonArray items;
    if (value.isArray())
        items = value.toArray();
    else if (singleAllowed && !value.isUndefined() && !value.isNull())
        items.append(value);
    QStringList out;
    for (const QJsonValue &item : items) {
        // Cleaning comes before the repeat check, so [" abc", "ABC", ""] gives just "ABC".
        const QString code = json::text(item).trimmed().toUpper();
        if (!code.isEmpty() && !out.contains(code))
            out << code;
    }
    return out;
}

QString istDateTime(const QJsonValue &value)
{
    const QString text = json::text(value);
    if (text.isEmpty())
        return QStringLiteral("—");
    const QDateTime ist = istMoment(text);
    if (!ist.isValid())
        return text;
    // The C locale keeps the month names and AM/PM the same whatever the machine's language.
    return QLocale::c().toString(ist, QStringLiteral("dd MMM yyyy, hh:mm AP")) +
           QStringLiteral(" IST");
}

QString istShortDate(const QJsonValue &value)
{
    const QString text = json::text(value);
    if (text.isEmpty())
        return {};
    const QDateTime ist = istMoment(text);
    return ist.isValid() ? QLocale::c().toString(ist, QStringLiteral("dd-MM-yy")) : QString();
}

bool passesTypeFilter(const QJsonObject &record, const std::optional<QString> &filter)
{
    if (!filter)
        return true;
    if (*filter == kAssociateType || *filter == kIntroducerType)
        return rowType(record) == *filter;
    // A filter such as ASSOCIATE_CLIENT lands here and keeps every client row, not just the
    // associate clients.
    return isClientRow(record);
}

bool matchesApprovalQuery(const QJsonObject &record, const QString &query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    // Each field is searched on its own, so a query can't match across two of them. A bare text
    // under "products" is left out, because single values aren't allowed in this call.
    const QStringList fields{
        json::text(record, QStringLiteral("lead_name")),
        json::text(record, QStringLiteral("pan_no")), json::text(record, QStringLiteral("product")),
        productsOf(record.value(QStringLiteral("products")), false).join(QLatin1Char(' '))};
    for (const QString &field : fields) {
        if (field.toLower().contains(q))
            return true;
    }
    return false;
}

} // namespace onboarding_records
