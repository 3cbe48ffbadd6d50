#pragma once

// The inbox's conversation rows as a list model: the server's rows in its order, narrowed by
// the chip filter, the label and the search text. The open chat's row counts as read.

#include "features/whatsapp/models/wa_conversation.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <optional>

class WaInboxListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class Filter {
        all,
        unread,
        waiting,
        mine,
        unassigned,
        resolved,
        leads,
        converted,
        fresh,
        bot,
        ads
    };

    explicit WaInboxListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Replaces the rows; filter, label, search and the selected phone stay.
    void setRows(const QList<WaConversation> &rows, std::optional<qint64> me);
    void setFilter(Filter filter);
    void setLabelId(std::optional<qint64> labelId);
    void setSearch(const QString &text);
    void setSelectedPhone(const QString &phone);

    Filter filter() const { return m_filter; }
    std::optional<qint64> labelId() const { return m_labelId; }
    QString search() const { return m_search; }
    QString selectedPhone() const { return m_selected; }
    std::optional<qint64> me() const { return m_me; }
    const QList<WaConversation> &allRows() const { return m_rows; }
    // The visible row at position row.
    const WaConversation &at(int row) const { return m_rows.at(m_visible.at(row)); }
    bool hasSelectedRow() const;

    // 0 for the open chat, else the row's unread count.
    qint64 unreadOf(const WaConversation &c) const;
    int unreadRows() const;
    int waitingRows() const;
    int mineRows() const;
    bool anyAgent() const;
    bool anyAd() const;

    // The first row (server order, all rows) whose phone digits end with the last ten digits
    // of phone; -1 when phone has no digits or no row matches.
    static int findPhone(const QList<WaConversation> &rows, const QString &phone);

private:
    bool passes(const WaConversation &c) const;
    void refilter();

    QList<WaConversation> m_rows;
    QList<int> m_visible;
    std::optional<qint64> m_me;
    Filter m_filter = Filter::all;
    std::optional<qint64> m_labelId;
    QString m_search;
    QString m_selected;
};
