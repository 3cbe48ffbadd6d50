#pragma once

// The numbers of a broadcast as a list model, drawn by RecipientDelegate: name or phone, the
// line under it, an error, and the state label in its colour with "Replied" under it.

#include "features/wa_broadcasts/services/broadcast_service.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

class RecipientModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1, // the name, else the phone
        SubtitleRole,                 // the phone under a name, else the sending time
        ErrorRole,
        StateRole,       // "Delivered", "Waiting", ...
        StateColourRole, // QColor
        RepliedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void setRows(QList<wa_broadcast::RecipientRow> rows);
    void appendRows(const QList<wa_broadcast::RecipientRow> &rows);
    const QList<wa_broadcast::RecipientRow> &rows() const { return m_rows; }

    // The label and colour of a row's state.
    static QString stateLabel(const wa_broadcast::RecipientRow &row);
    static QRgb stateColour(const wa_broadcast::RecipientRow &row);

private:
    QList<wa_broadcast::RecipientRow> m_rows;
};

class RecipientDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
