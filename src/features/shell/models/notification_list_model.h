#pragma once

// The rows of a notification list: the items as the server sent them, optionally under day
// headers ("Today", "Yesterday", ...). Shown by a QListView with NotificationItemDelegate.

#include "features/shell/models/notification_style.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class NotificationListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        ItemRole = Qt::UserRole + 1, // QJsonObject (empty for a header)
        HeaderRole,                  // bool
        IdRole,                      // qint64, or invalid without a whole-number id
        TypeRole,                    // "type" as text, null when missing
        UnreadRole,                  // bool
        MessageRole,
        PriorityRole,
        CreatedAtRole, // the raw "created_at" (QJsonValue)
    };

    explicit NotificationListModel(QObject *parent = nullptr);

    // A flat list.
    void setItems(const QList<QJsonObject> &items);
    // Each group as a header row followed by its items.
    void setGroups(const QList<notification_style::DayGroup> &groups);
    void clear();

    bool isHeader(int row) const;
    QJsonObject item(int row) const;
    // Items in display order, headers left out.
    QList<QJsonObject> items() const;
    QStringList headers() const;
    // The first row showing the item with this id; -1 when none.
    int rowOfId(qint64 id) const;
    // Sets "is_read" on the rows of this id (all rows when none is given).
    void markRead(std::optional<qint64> id = std::nullopt);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row
    {
        QString header; // set for header rows
        QJsonObject item;
        bool isHeader = false;
    };
    QList<Row> m_rows;
};
