#pragma once

// Draws the buy report's badges, chips, multi-line cells, codes and row buttons (by
// purchase_list::CellKindRole) and reports a click on one of its buttons. Plain text cells are
// drawn by the base delegate. A selected row shows the table's light selection tint under
// every cell, with the cells' own text colours.

#include "core/utils/paged_cache.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/shaped_texts.h"

#include <QPersistentModelIndex>
#include <QRect>
#include <QStyledItemDelegate>

class PurchaseRowEntrance;

class PurchaseListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // What a click in a cell hit.
    enum class Hit {
        None,
        CopyCode,
        Delivery,
        ViewDealNote,
        Reverse,
        Delete,
        Restore,
        Purge,
        Button
    };
    Q_ENUM(Hit)

    explicit PurchaseListDelegate(QObject *parent = nullptr);

    // Rows are drawn where the entrance has them while it runs; null: always in place.
    void setEntrance(const PurchaseRowEntrance *entrance) { m_entrance = entrance; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where the button of that kind lies in a cell drawn in rect; empty when the cell shows
    // none.
    static QRect hitRect(const QRect &rect, const QModelIndex &index, Hit hit);
    // The button under pos in a cell drawn in rect.
    static Hit hitAt(const QRect &rect, const QModelIndex &index, const QPoint &pos);

signals:
    // A button of the cell at index (an index of the view's model) was clicked; cellRect is
    // where the cell lies in the view's viewport.
    void triggered(const QModelIndex &index, PurchaseListDelegate::Hit hit, const QRect &cellRect);

private:
    void paintCell(QPainter *painter, const QStyleOptionViewItem &option,
                   const QModelIndex &index) const;
    // The thin line under a cell.
    void drawDivider(QPainter *painter, const QRect &rect) const;
    // text in lines of width in font, at most maxLines, the last one cut with "…" (kept for
    // the rows painted lately: laying it out is most of a cell's paint).
    QStringList wrapped(const QString &text, const QFont &font, int width, int maxLines) const;

    struct WrapKey
    {
        QString text;
        QFont font;
        int width;
        int maxLines;
        friend bool operator==(const WrapKey &a, const WrapKey &b)
        {
            return a.width == b.width && a.maxLines == b.maxLines && a.text == b.text &&
                   a.font == b.font;
        }
        friend size_t qHash(const WrapKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.text, k.font, k.width, k.maxLines);
        }
    };

    DataTableTheme m_theme;
    // A page's texts and wrapped cells: a screen of rows of a dozen cells.
    ShapedTexts m_texts{512};
    mutable PagedCache<WrapKey, QStringList> m_wraps{256};
    const PurchaseRowEntrance *m_entrance = nullptr; // a child of the view it draws for
};
