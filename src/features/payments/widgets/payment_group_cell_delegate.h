#pragma once

// Cells of the payment group desk's table: the payment amount in a green pill, a deal code
// with a copy button, every other cell as the resizable table draws it.

#include "core/widgets/resizable_data_table.h"

class PaymentGroupCellDelegate : public ResizableCell
{
    Q_OBJECT
public:
    explicit PaymentGroupCellDelegate(TableColumnSizes *sizes, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // The copy button of a code cell; empty for other cells and codes shown as "-".
    static QRect copyButtonRect(const QRect &cell, const QModelIndex &index);

signals:
    void copyRequested(const QString &code, const QString &label);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
