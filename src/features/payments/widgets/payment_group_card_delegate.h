#pragma once

// Paints a card of the payment approval queue: the party icon in its kind's colour, the group
// code with the payment count chip in the status colour, the party, the deal code with a copy
// button, the request time, and at the right the amount (with the client stamp duty it
// includes) and a chevron. A click on the copy button copies the deal code; a click elsewhere
// opens the group.

#include <QStyledItemDelegate>

class PaymentGroupCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit PaymentGroupCardDelegate(QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The card inside an item's rectangle, and its copy button (empty when the card has no
    // deal code).
    static QRect cardRect(const QRect &item);
    static QRect copyButtonRect(const QRect &item, const QModelIndex &index);

signals:
    void openRequested(const QModelIndex &index);
    void copyRequested(const QString &code, const QString &label);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
