#pragma once

// The cells of the TDS desk's table: the kind and type tags, the settler drop-down of a
// pending row (a box that opens the row's settler options), the row's "Settle" or "Record"
// button, and plain one-line text for the rest.

#include <QStyledItemDelegate>

class TdsCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class Hit { None, Settler, Action };
    Q_ENUM(Hit)

    explicit TdsCellDelegate(QObject *parent = nullptr);

    // Where hit lies in the cell of index; empty when the cell has no such part.
    static QRect hitRect(const QRect &cell, const QModelIndex &index, Hit hit);

    // Off: the row buttons are drawn muted and do nothing when pressed.
    void setActionsEnabled(bool on) { m_actionsEnabled = on; }
    bool actionsEnabled() const { return m_actionsEnabled; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    // The settler box of the row at index was pressed; area is its rectangle in the view's
    // viewport.
    void settlerPressed(const QModelIndex &index, const QRect &area);
    // The row's "Settle" or "Record" button was pressed.
    void actionPressed(const QString &key);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    bool m_actionsEnabled = true;
};
