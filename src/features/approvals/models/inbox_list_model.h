#pragma once

// The rows of the approvals inbox: the items of the last answer in the server's order, each
// read once into what its row shows.

#include "features/approvals/models/approvals_inbox_item.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QRgb>

// What one row shows.
struct InboxRowView
{
    QString kindLabel;
    QRgb kindTone = 0;
    QString code; // trimmed; empty shows nothing
    QString copyLabel;
    bool backdated = false;
    QString status; // status_label, else status
    QString party;  // "—" when missing
    QString detail;
    bool detailBold = true;
    QList<approvals_inbox::InboxMeta> metas;
    QString reason; // empty: no reason box

    static InboxRowView of(const QJsonObject &item);
};

class InboxListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { ItemRole = Qt::UserRole + 1, ViewRole };

    explicit InboxListModel(QObject *parent = nullptr);

    void setItems(const QList<QJsonObject> &items);
    const QList<QJsonObject> &items() const { return m_items; }
    QJsonObject item(int row) const;
    const InboxRowView &view(int row) const { return m_views.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<QJsonObject> m_items;
    QList<InboxRowView> m_views;
};
Q_DECLARE_METATYPE(InboxRowView)
