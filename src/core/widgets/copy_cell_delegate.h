#pragma once

// Table cells that hold a code (a deal code, an associate code, ...) drawn as the code on one
// line followed by a small copy icon, as CopyableCode draws it outside tables. A cell is a code
// cell when the model gives copy_cell::ValueRole; a blank value draws nothing and has no icon.
// A click on the icon copies the trimmed value and confirms it ("<label> copied: <value>");
// its tooltip is "Copy <label>". Every other cell is drawn as ResizableCell draws it.

#include "core/widgets/resizable_data_table.h"

#include <QRect>

namespace copy_cell {
enum Role {
    ValueRole = Qt::UserRole + 400, // the code (QString); absent: not a code cell
    LabelRole,                      // "Sale code", "Associate code": tooltip and confirmation
};
} // namespace copy_cell

class CopyCellDelegate : public ResizableCell
{
    Q_OBJECT
public:
    explicit CopyCellDelegate(TableColumnSizes *sizes, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where the copy icon of the code cell at index lies when the cell is drawn in rect with
    // font; empty for a cell that is not a code cell or holds a blank code.
    static QRect iconRect(const QRect &rect, const QModelIndex &index, const QFont &font);

protected:
    // The cell's background (the selection tint when selected) and its divider, no text.
    void paintFrame(QPainter *painter, const QStyleOptionViewItem &option,
                    const QModelIndex &index) const;
    void paintDivider(QPainter *painter, const QRect &rect) const;

signals:
    // The code of the cell at index was copied.
    void copied(const QModelIndex &index, const QString &value);
};
