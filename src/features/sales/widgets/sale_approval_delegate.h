#pragma once

// Draws the sale approval table's status cell (the status chip and, for a backdated sale, the
// BACKDATED badge) and action cell (an "Open" button for a pending sale, a red cross for a
// rejected one, a green check otherwise); the other cells are the table's own. The chip and
// badge painters are shared with the card list.

#include "core/widgets/resizable_data_table.h"

#include <QRect>
#include <optional>

class QPainter;

namespace sale_approval_paint {

// The status chip with its top-left at origin; returns its rectangle.
QRect drawStatusChip(QPainter *painter, QPoint origin, const QString &status);
// The BACKDATED badge with its top-left at origin; returns its rectangle.
QRect drawBackdatedBadge(QPainter *painter, QPoint origin, std::optional<int> ageDays);
QSize statusChipSize(const QString &status);
QSize backdatedBadgeSize(std::optional<int> ageDays);

} // namespace sale_approval_paint

class SaleApprovalDelegate : public ResizableCell
{
    Q_OBJECT
public:
    explicit SaleApprovalDelegate(TableColumnSizes *sizes, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where the "Open" button of an action cell drawn in cell lies; empty when the row shows
    // none.
    static QRect openButtonRect(const QRect &cell, const QModelIndex &index);

signals:
    // The "Open" button of the row at index was clicked.
    void openRequested(const QModelIndex &index);
};
