#include "features/approval_queues/models/queue_rules.h"

#include "core/utils/date_utils.h"
#include "features/leads/models/product_options.h"

namespace queue_rules {

QString resolveType(const QJsonObject &row)
{
    const auto associate = row.constFind(QStringLiteral("associate_id"));
    if (associate != row.constEnd() && !associate->isNull() && !associate->isUndefined())
        return QStringLiteral("associate-client");
    const QJsonValue ba = row.value(QStringLiteral("is_ba"));
    if (ba.isBool() && ba.toBool())
        return QStringLiteral("associate");
    return QStringLiteral("client");
}

QStringList rowTypes()
{
    return {QStringLiteral("client"), QStringLiteral("associate"), QStringLiteral("associate-client")};
}

QString status(Queue queue)
{
    switch (queue) {
    case Queue::Pending: return QStringLiteral("PENDING");
    case Queue::Approved: return QStringLiteral("APPROVED");
    case Queue::Rejected: return QStringLiteral("REJECTED");
    }
    return {};
}

QString failurePrefix(Queue queue)
{
    switch (queue) {
    case Queue::Pending: return QStringLiteral("Failed to load pending clients: ");
    case Queue::Approved: return QStringLiteral("Failed to load approved clients: ");
    case Queue::Rejected: return QStringLiteral("Failed to load rejected clients: ");
    }
    return {};
}

void sort(Queue queue, QList<QJsonObject> &rows)
{
    switch (queue) {
    case Queue::Pending:
        date_utils::sortOldestFirst(rows, {QStringLiteral("requested_at")});
        break;
    case Queue::Approved:
        date_utils::sortNewestFirst(rows, {QStringLiteral("approved_at"), QStringLiteral("requested_at")});
        break;
    case Queue::Rejected:
        date_utils::sortNewestFirst(rows, {QStringLiteral("requested_at")});
        break;
    }
}

QString productLabel(const QJsonObject &row)
{
    const QJsonValue product = row.value(QStringLiteral("product"));
    const QString code = product.isString() ? product.toString() : QString();
    const QString label = code.isEmpty() ? QString() : ProductOptions::fullLabel(code);
    return label.isEmpty() ? QStringLiteral("N/A") : label;
}

bool searchMatches(Queue queue, const QJsonObject &row, const QString &query)
{
    if (query.isEmpty())
        return true;
    const QString q = query.toLower();
    const auto has = [&](const QString &key) {
        return row.value(key).toString().toLower().contains(q);
    };
    if (has(QStringLiteral("lead_name")) || has(QStringLiteral("client_code")))
        return true;
    if (queue == Queue::Rejected)
        return false;
    return has(QStringLiteral("product")) || productLabel(row).toLower().contains(q);
}

QString searchHint(Queue queue)
{
    return queue == Queue::Rejected ? QStringLiteral("Search rejected name, code...")
                                    : QStringLiteral("Search name, code, or product...");
}

bool passes(Queue queue, const QJsonObject &row, const Filters &filters)
{
    const QString type = resolveType(row);
    if (filters.category != kAll && filters.category != type)
        return false;
    if (!filters.type.isEmpty() && filters.type != type)
        return false;
    return searchMatches(queue, row, filters.search);
}

} // namespace queue_rules
