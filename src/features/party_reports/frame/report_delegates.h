#pragma once

// The painted parts of the report views: the code cell with its copy button, and the narrow
// cards (one painted card per row, so that a long report never makes a widget per row).

#include "core/widgets/resizable_data_table.h"

#include <QColor>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace party_reports {

struct Card;

// A code cell: the code, then a copy icon; a click on the icon copies the code and shows
// "<label> copied: <code>".
class CodeCell : public ResizableCell
{
    Q_OBJECT
public:
    CodeCell(TableColumnSizes *sizes, QWidget *context, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // Whether the last click on index was taken by the copy icon (then the row tap is not run).
    bool takeCopied(const QModelIndex &index);

    static QRect iconRect(const QRect &cell);

private:
    QWidget *m_context = nullptr;
    QPersistentModelIndex m_copied;
};

// One card per row of the view's model, from its CardRole.
class ReportCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Every card is as high as one with lines lines (and the figures row when figures).
    ReportCardDelegate(const QColor &accent, int lines, bool figures, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A click on a detail card's code copies it ("Deal code copied: ...").
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool takeCopied(const QModelIndex &index);
    void setCopyContext(QWidget *context) { m_context = context; }
    // Where a card in rect shows its code.
    static QRect codeRect(const QRect &rect, const QString &code, const QFont &font);
    // Summary cards with a code (associates): the copy button after the code's line.
    static QRect summaryCopyRect(const QRect &rect, const Card &card, const QFont &font);

    static constexpr int kGap = 12;

private:
    QColor m_accent;
    QWidget *m_context = nullptr;
    QPersistentModelIndex m_copied;
    int m_lines = 2;
    bool m_figures = false;
};

} // namespace party_reports
