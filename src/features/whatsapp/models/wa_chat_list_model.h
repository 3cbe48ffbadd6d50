#pragma once

// The rows of the chat's message list (see wa_chat_entries.h). New rows keep the rows that
// are unchanged at the start (only their delivery state is updated) and replace the rest, so
// a poll with nothing new costs nothing and new messages are plain inserts.

#include "features/whatsapp/models/wa_chat_entries.h"

#include <QAbstractListModel>

class WaChatListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // WaChatEntry::Kind as int
        IdRole,                      // message or note id
        DirectionRole,
        StatusRole,
        FirstOfRunRole,
        DayRole,
    };

    explicit WaChatListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(QList<WaChatEntry> entries);
    const WaChatEntry &entryAt(int row) const { return m_entries.at(row); }
    const QList<WaChatEntry> &entries() const { return m_entries; }

private:
    QList<WaChatEntry> m_entries;
};
