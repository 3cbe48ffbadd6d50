#pragma once

// The cells of the deal reports' tables: codes with their copy icon (CopyCellDelegate), and
// the row's "Select Action" button, which reports a click with where it was drawn.

#include "core/widgets/copy_cell_delegate.h"

namespace report_cells {
enum Role {
    ActionRole = Qt::UserRole + 500, // true on the action column
    EnabledRole,                     // false: the button is drawn disabled and takes no click
    BadgeRole,                       // true on a badge cell
    PillColorRole,                   // badge cells: the pill's colour in place of the tone's
    ActionTextRole,                  // the action button's text ("Select Action")
    LinesRole,                       // QStringList: a cell of several lines, one item each
    LineColorsRole,                  // QVariantList of QColor per line (invalid: the text colour)
    LineCopyRole,                    // QVariantList of bool per line: a copy icon after it
    ExpandRole,                      // 1: an expand arrow, 2: a collapse arrow; a click toggles
    CopyAllRole,                     // a one-line cell's copy icon copies this (all its items)
    CopyLabelRole,                   // the lines' copy label
    WrapRole,                        // true: the text wraps over at most two lines, 240 px wide
    ToneRole,                        // badge cells: -1 below zero, 0 at zero, 1 above; none: "-"
    ActionIconRole, // a single action: its icon before the text, and no menu arrow
};
} // namespace report_cells

class ReportCellDelegate : public CopyCellDelegate
{
    Q_OBJECT
public:
    explicit ReportCellDelegate(TableColumnSizes *sizes, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where the action button of a cell drawn in rect lies.
    static QRect buttonRect(const QRect &rect);
    // Where the lines of a lines cell drawn in rect lie, and the copy icon after each (empty
    // when the line has none).
    struct LineLayout
    {
        QRect text;
        QRect copy;
    };
    static QList<LineLayout> layLines(const QRect &rect, const QModelIndex &index,
                                      const QFont &font);

signals:
    // The action button of the row at index was clicked; button is where it lies in the
    // view's viewport.
    void actionClicked(const QModelIndex &index, const QRect &button);
    // A cell with an expand or collapse arrow was clicked (not on a copy icon).
    void expandToggled(const QModelIndex &index);
};
