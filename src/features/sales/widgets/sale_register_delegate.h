#pragma once

// Draws every cell of the sales register by sale_register::CellKindRole (texts, chips, codes,
// the delivery selector, payment chips, the status chip and the row's small buttons), the row
// colours with a hover wash over the row under the pointer, and reports a click on a button.

#include "core/widgets/shaped_texts.h"
#include "features/sales/models/sale_register_model.h"

#include <QHash>
#include <QIcon>
#include <QStyledItemDelegate>

class SaleRegisterDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit SaleRegisterDelegate(QObject *parent = nullptr);

    // The row under the pointer (-1: none); its cells get the hover wash.
    void setHoverRow(int row) { m_hoverRow = row; }
    int hoverRow() const { return m_hoverRow; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where the button of that kind lies in a cell drawn in rect; empty when it shows none.
    static QRect hitRect(const QRect &rect, const QModelIndex &index, sale_register::Hit hit);
    static sale_register::Hit hitAt(const QRect &rect, const QModelIndex &index, const QPoint &pos);

signals:
    // A button of the cell at index (of the view's model) was clicked; cellRect is the cell in
    // the viewport.
    void triggered(const QModelIndex &index, sale_register::Hit hit, const QRect &cellRect);

private:
    // The icon of that name, colour and size, rendered once and kept (a register paints the
    // same few icons in every row).
    const QIcon &icon(const QString &name, const QColor &color, int size) const;

    // One line of text in rect (cut with "…" when elide and wider), from the kept shapes; a
    // text with a line break or tab is laid out afresh, as drawText lays it.
    void drawLine(QPainter *painter, const QRect &rect, const QString &text, bool elide) const;
    void drawWrapped(QPainter *painter, const QRect &rect, const QString &text, const QFont &font,
                     const QColor &color, int maxLines) const;

    int m_hoverRow = -1;
    mutable QHash<QString, QIcon> m_icons;
    // A page's texts: a screen of rows of a dozen cells, some of several texts.
    ShapedTexts m_texts{512};
};
