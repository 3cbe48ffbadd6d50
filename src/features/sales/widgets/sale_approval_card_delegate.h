#pragma once

// One card per sale in the narrow sale approval list: client and status (with the BACKDATED
// badge under it), product, sale date, amount, request time and a full-width button: "Review &
// Approve" for a pending sale, a disabled grey "Completed" otherwise. A backdated sale's card
// has a deep-orange border and its sale date in bold deep orange.

#include <QRect>
#include <QStyledItemDelegate>

class SaleApprovalCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit SaleApprovalCardDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The card's button in an item drawn in rect.
    static QRect buttonRect(const QRect &rect);
    static QString buttonText(const QModelIndex &index);

signals:
    // "Review & Approve" of the card at index was clicked.
    void openRequested(const QModelIndex &index);
};
