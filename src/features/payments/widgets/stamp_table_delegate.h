#pragma once

// Cells of the stamp-duty desk's table: the type tag, the payer drop-down of an open deal
// (drawn as a closed drop-down; a click opens the list) and the "Settle" button. Other cells
// are drawn by the base delegate, the tick boxes included.

#include <QStyledItemDelegate>

class StampTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit StampTableDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // Where the button of a settle cell is drawn inside the cell's rectangle.
    static QRect buttonRect(const QRect &cell);

signals:
    // The "Settle" button of the row at index was clicked.
    void settleRequested(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
