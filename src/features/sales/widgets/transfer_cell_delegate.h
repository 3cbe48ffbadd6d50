#pragma once

// Draws the cells of the transfer desk's tables by transfer_cells::KindRole (links, copy
// buttons, the two-line quantity, pills, the status drop-down and the row's action buttons)
// and reports a click on one of its buttons. Plain text cells are drawn as the resizable
// table draws them.

#include "core/widgets/resizable_data_table.h"

#include <QList>
#include <QRect>

class TransferCellDelegate : public ResizableCell
{
    Q_OBJECT
public:
    enum class Hit {
        None,
        Link,       // the sale code
        Copy,       // the first line's copy button
        CopySecond, // the remaining quantity's copy button
        Dropdown,   // "Change"
        Payments,
        ViewCml,
        UploadDocument,
        ConsiderationCopy,
    };
    Q_ENUM(Hit)

    struct Part
    {
        Hit hit = Hit::None;
        QRect rect;
        bool enabled = true;
    };

    explicit TransferCellDelegate(TableColumnSizes *sizes, QObject *parent = nullptr);

    // A delegate drawing table's cells, owned by owner and kept at the table's column sizes.
    static TransferCellDelegate *attach(ResizableDataTable *table, QWidget *owner);
    // The same for a table whose only action is a code's copy button: a click copies the code.
    static TransferCellDelegate *attachCopying(ResizableDataTable *table, QWidget *owner);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The clickable parts of a cell drawn in rect.
    static QList<Part> parts(const QRect &rect, const QModelIndex &index);
    // Where the part of that kind lies in a cell drawn in rect; empty when the cell has none.
    static QRect hitRect(const QRect &rect, const QModelIndex &index, Hit hit);
    static QString toolTip(const QModelIndex &index, Hit hit);

signals:
    // An enabled part of the cell at index (an index of the view's model) was clicked;
    // cellRect is where the cell lies in the view's viewport.
    void triggered(const QModelIndex &index, TransferCellDelegate::Hit hit, const QRect &cellRect);
};
