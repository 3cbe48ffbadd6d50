#pragma once

// The cells of the vendor directory: codes with their copy icon, the profile and product
// pills, the document chips and the edit and delete buttons; odd rows lightly shaded.

#include "core/widgets/copy_cell_delegate.h"

#include <QList>
#include <QPair>
#include <QRect>

class VendorListDelegate : public CopyCellDelegate
{
    Q_OBJECT
public:
    explicit VendorListDelegate(TableColumnSizes *sizes, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where the chips of labels lie in a cell of rect.
    static QList<QRect> chipRects(const QRect &rect, const QStringList &labels, const QFont &font);
    // The edit and delete buttons of an action cell.
    static QPair<QRect, QRect> actionRects(const QRect &rect);

signals:
    void fileClicked(const QModelIndex &index, const QString &path);
    void editClicked(const QModelIndex &index);
    void deleteClicked(const QModelIndex &index);
};
