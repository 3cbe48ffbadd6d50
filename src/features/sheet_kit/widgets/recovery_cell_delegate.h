#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Draws the cells of the kit's tables by kind (recovery_table_widgets::CellKindRole): plain,
// wrapping, two-line, code, documents status and status chip cells, with the kit's padding,
// a divider under every row and a minimum row height.
class RecoveryCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    RecoveryCellDelegate(int minRowHeight, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_minRowHeight;
};
