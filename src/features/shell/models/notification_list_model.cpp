#include "features/shell/models/notification_list_model.h"

#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/notification_texts.h"

NotificationListModel::NotificationListModel(QObject *parent) : QAbstractListModel(parent) {}

void NotificationListModel::setItems(const QList<QJsonObject> &items)
{
    beginResetModel();
    m_rows.clear();
    for (const QJsonObject &item : items)
        m_rows.append(Row{{}, item, false});
    endResetModel();
}

void NotificationListModel::setGroups(const QList<notification_style::DayGroup> &groups)
{
    beginResetModel();
    m_rows.clear();
    for (const auto &group : groups) {
        m_rows.append(Row{group.label, {}, true});
        for (const QJsonObject &item : group.items)
            m_rows.append(Row{{}, item, false});
    }
    endResetModel();
}

void NotificationListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

bool NotificationListModel::isHeader(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).isHeader;
}

QJsonObject NotificationListModel::item(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).item;
}

QList<QJsonObject> NotificationListModel::items() const
{
    QList<QJsonObject> out;
    for (const Row &r : m_rows) {
        if (!r.isHeader)
            out.append(r.item);
    }
    return out;
}

QStringList NotificationListModel::headers() const
{
    QStringList out;
    for (const Row &r : m_rows) {
        if (r.isHeader)
            out.append(r.header);
    }
    return out;
}

int NotificationListModel::rowOfId(qint64 id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_rows.at(i).isHeader && NotificationStore::idOf(m_rows.at(i).item) == id)
            return i;
    }
    return -1;
}

void NotificationListModel::markRead(std::optional<qint64> id)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        Row &r = m_rows[i];
        if (r.isHeader || NotificationStore::isRead(r.item))
            continue;
        if (id && NotificationStore::idOf(r.item) != *id)
            continue;
        r.item.insert(QStringLiteral("is_read"), true);
        const QModelIndex at = index(i);
        emit dataChanged(at, at);
    }
}

int NotificationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant NotificationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this || !hasIndex(index.row(), index.column(), index.parent()))
        return {};
    const Row &r = m_rows.at(index.row());
    if (r.isHeader) {
        switch (role) {
        case Qt::DisplayRole:
            return r.header;
        case HeaderRole:
            return true;
        default:
            return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        return notification_ui::textOf(r.item, QStringLiteral("title"));
    case ItemRole:
        return r.item;
    case HeaderRole:
        return false;
    case IdRole: {
        const auto id = NotificationStore::idOf(r.item);
        return id ? QVariant(*id) : QVariant();
    }
    case TypeRole:
        return notification_style::typeOf(r.item);
    case UnreadRole:
        return !NotificationStore::isRead(r.item);
    case MessageRole:
        return notification_ui::textOf(r.item, QStringLiteral("message"));
    case PriorityRole:
        return notification_ui::textOf(r.item, QStringLiteral("priority"));
    case CreatedAtRole:
        return QVariant::fromValue(r.item.value(QStringLiteral("created_at")));
    default:
        return {};
    }
}

QHash<int, QByteArray> NotificationListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ItemRole, "item");
    names.insert(HeaderRole, "header");
    names.insert(IdRole, "id");
    names.insert(TypeRole, "type");
    names.insert(UnreadRole, "unread");
    names.insert(MessageRole, "message");
    names.insert(PriorityRole, "priority");
    names.insert(CreatedAtRole, "createdAt");
    return names;
}
