/*
 * Keeps the inbox items next to a ready-made view of each, so that ViewRole hands out a row
 * without reading its JSON again. setItems rebuilds both lists inside one model reset, and the
 * readers then look them up by row number. The two lists must keep the same length and order,
 * since data() checks the row against m_items alone before it reads m_views.
 */
#include "features/approvals/models/inbox_list_model.h"

#include "core/json.h"
#include "features/approvals/approvals_inbox_look.h"

InboxRowView InboxRowView::of(const QJsonObject &item)
{
    namespace ai = approvals_inbox;
    InboxRowView v;
    const QString kind = json::text(item, QStringLiteral("kind"));
    v.kindLabel = ai::rowKindLabel(item);
    v.kindTone = approvals_inbox_look::kindTone(kind);
    v.code = json::text(item, QStringLiteral("code")).trimmed();
    v.copyLabel = ai::codeCopyLabel(item);
    // Only a JSON true counts; the text "true" or the number 1 leaves the flag false.
    v.backdated = item.value(QStringLiteral("backdated")).isBool() &&
                  item.value(QStringLiteral("backdated")).toBool();
    v.status = ai::shownStatus(item);
    v.party = ai::orDash(json::text(item, QStringLiteral("party_name")));
    v.detail = ai::detailLine(item);
    v.detailBold = kind != QLatin1String("PROFILE_EDIT") && kind != QLatin1String("ONBOARDING");
    v.metas = ai::metaItems(item);
    v.reason = ai::shownReason(item);
    return v;
}

InboxListModel::InboxListModel(QObject *parent) : QAbstractListModel(parent) {}

void InboxListModel::setItems(const QList<QJsonObject> &items)
{
    beginResetModel();
    m_items = items;
    m_views.clear();
    m_views.reserve(items.size());
    for (const QJsonObject &item : items)
        m_views.append(InboxRowView::of(item));
    endResetModel();
}

QJsonObject InboxListModel::item(int row) const
{
    // A row outside the list, such as -1, gives an empty object.
    return row >= 0 && row < m_items.size() ? m_items.at(row) : QJsonObject();
}

int InboxListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant InboxListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const InboxRowView &v = m_views.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return v.kindLabel + QLatin1Char(' ') + v.code + QLatin1Char(' ') + v.party;
    case ItemRole:
        return m_items.at(index.row());
    case ViewRole:
        return QVariant::fromValue(v);
    default:
        return {};
    }
}
