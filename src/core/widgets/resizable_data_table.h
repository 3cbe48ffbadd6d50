#pragma once

// Tables whose columns the user widens or narrows by dragging a column's right edge in the
// header. The widths are remembered per table on this machine (the same for every user) under
// the preference "table_cols_" + table id, as a JSON object of column key to width holding only
// the changed widths. A double click on an edge puts that column back; ResetColumnWidthsButton
// puts all back.
//
// ResizableDataTable is the ready table over any model. Screens with their own QTableView make
// a TableColumnSizes and give their view a ResizableHeaderRow and a ResizableCell delegate.

#include "core/utils/paged_cache.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractItemModel;
class QAbstractItemView;
class QTableView;
class ShapedTexts;

// One resizable column.
struct TableColumn
{
    QString key;   // identity in the width store and the saved map
    QString label; // header text
    QString icon;  // Material icon name before the header text; empty for none
    qreal width = 100;
    qreal minWidth = 56;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool resizable = true;

    bool operator==(const TableColumn &) const = default;
};

// The look of the compact tables.
struct DataTableTheme
{
    int headingRowHeight = 0;
    QColor headingBackground;
    QColor headingBottomLine;
    qreal headingBottomLineWidth = 0;
    QFont headingFont;
    QColor headingTextColor;
    QColor headingIconColor;
    int headingIconSize = 0;
    int headingIconGap = 0;
    QFont cellFont;
    QColor cellTextColor;
    int cellPaddingH = 0;
    int cellPaddingV = 0;
    QColor divider;
    qreal dividerWidth = 0;
    int minRowHeight = 0;
    int maxRowHeight = 0;
    QColor gripColor;
    QColor gripHoverColor;
    int gripWidth = 0; // the strip centred on a column's right edge that takes the pointer
    // A selected row: the primary colour's light tint, opaque, so that it covers whatever the
    // style painted under the cell. Its text keeps its own colours.
    QColor selectedRowFill;
};

namespace TableDensity {
// The compact data-table look.
DataTableTheme dataTableTheme();
// Makes the view's own selection painting (the style's row and item panels, the text of
// plain delegates) show a selected row as the light tint with the normal cell text colour
// instead of the palette's full highlight.
void applySelectionLook(QAbstractItemView *view);
} // namespace TableDensity

// The widths of one table's columns. Widths the user has not changed are the columns' own.
class TableColumnSizes : public QObject
{
    Q_OBJECT
public:
    static constexpr qreal kMaxWidth = 900;
    // "table_cols_" + tableId
    static QString preferenceKey(const QString &tableId);

    TableColumnSizes(const QList<TableColumn> &columns, const QString &tableId,
                     QObject *parent = nullptr);

    QString tableId() const { return m_tableId; }
    const QList<TableColumn> &columns() const { return m_columns; }
    // Only the widths the user changed, by column key.
    QHash<QString, qreal> widths() const { return m_widths; }

    // Reads the stored widths (clamped to each column's limits; unknown keys dropped). A
    // missing or corrupt preference leaves the starting widths. Always emits changed().
    void load();

    // The column with that key; for an unknown key a stand-in column (width 100).
    TableColumn columnFor(const QString &key) const;
    qreal widthOf(const QString &key) const;
    qreal totalWidth() const;

    // Changes a resizable column's width by delta, kept between its minWidth and 900; a change
    // is saved at once.
    void resizeBy(const QString &key, qreal delta);
    // Puts one column back to its starting width.
    void reset(const QString &key);
    // Puts every column back; does nothing when none was changed.
    void resetAll();

signals:
    void changed();

private:
    qreal clamp(const TableColumn &column, qreal width) const;
    void save() const;

    QList<TableColumn> m_columns;
    QString m_tableId;
    QHash<QString, qreal> m_widths;
};

// The header of a table over a TableColumnSizes: section i is column i of the store. Each
// section shows the column's icon and label (the model's header text and icon when it has
// them), elided on one line, and a grip on its right edge for resizable columns: dragging it
// resizes the column, a double click resets it. A click elsewhere on a section emits
// sortTapped with the column key (and sorts when the view's sorting is on); the view's sort
// indicator is drawn at the end of its section.
class ResizableHeaderRow : public QHeaderView
{
    Q_OBJECT
public:
    explicit ResizableHeaderRow(TableColumnSizes *sizes, QWidget *parent = nullptr);
    ~ResizableHeaderRow() override;

    TableColumnSizes *sizes() const { return m_sizes; }
    void setSizes(TableColumnSizes *sizes);
    // Replaces the theme's heading background; an invalid colour puts it back.
    void setHeadingColor(const QColor &color);
    // The section whose grip is under the mouse, or -1.
    int hoveredGrip() const { return m_hoverGrip; }
    // The section whose grip contains pos (viewport coordinates), or -1.
    int gripAt(const QPoint &pos) const;
    // Sets every section to its width in the store.
    void applyWidths();
    // The section that also takes the width the others leave free, so that the columns fill
    // the view; -1 (the default): none.
    void setFillSection(int section);

    QSize sizeHint() const override;

signals:
    void sortTapped(const QString &key);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A heading's label as painted in a room: cut to it where wider, and its width. The heading
    // font spaces its letters, which makes measuring and laying out a label slow: each label
    // and room is measured once, and the label is drawn from its kept shape.
    struct Heading
    {
        QString shown;
        int width = 0;
    };
    const Heading &headingFor(const QString &label, int room) const;

    QString keyAt(int logicalIndex) const;
    void setHoverGrip(int section);

    QPointer<TableColumnSizes> m_sizes;
    DataTableTheme m_theme;
    mutable PagedCache<QPair<QString, int>, Heading> m_headings{64};
    std::unique_ptr<ShapedTexts> m_headingTexts;
    int m_hoverGrip = -1;
    int m_dragSection = -1;
    int m_dragLastX = 0;
    int m_fillSection = -1;
    bool m_applying = false;
};

// The cells of a table over a TableColumnSizes: aligned by their column, padded, in the compact
// cell style unless the model gives a colour or font, one line ending in an ellipsis, with a
// thin divider under each row. A selected cell is filled with the theme's light selection
// tint; its text keeps its colour.
class ResizableCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ResizableCell(TableColumnSizes *sizes, QObject *parent = nullptr);
    ~ResizableCell() override;

    void setSizes(TableColumnSizes *sizes) { m_sizes = sizes; }
    // Rows are sized to their content between the theme's minimum and this height.
    void setMaxRowHeight(int height) { m_maxRowHeight = height; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QPointer<TableColumnSizes> m_sizes;
    DataTableTheme m_theme;
    int m_maxRowHeight = 0;
    // The cells' texts of about a page, shaped once.
    std::unique_ptr<ShapedTexts> m_texts;
};

// A compact icon button, "Reset column widths", that resets every column of its store.
class ResetColumnWidthsButton : public QToolButton
{
    Q_OBJECT
public:
    explicit ResetColumnWidthsButton(TableColumnSizes *sizes, QWidget *parent = nullptr);
    void setSizes(TableColumnSizes *sizes) { m_sizes = sizes; }

private:
    QPointer<TableColumnSizes> m_sizes;
};

// The settings of a ResizableDataTable.
struct ResizableDataTableOptions
{
    QList<qreal> initialWidths;     // starting width by column position (else the header's
                                    // Qt::SizeHintRole width when the model gives one)
    qreal defaultColumnWidth = 150; // for columns without an initial width
    qreal minColumnWidth = 60;
    std::optional<int> sortColumnIndex; // shows the sort indicator on that column
    bool sortAscending = true;
    QColor headingRowColor;              // invalid: the theme's
    std::optional<int> dataRowMaxHeight; // replaces the theme's maximum row height
    std::optional<int> fillColumn;       // widened to fill the view when the columns leave room
};

// A virtualised table over the caller's model with resizable, remembered column widths. Its
// column keys are positional ("c0", "c1", ...). When the model's column count or the table id
// changes, a new width store is made and loaded again. A selected row shows the light
// selection tint with normal text, whatever delegates the caller sets on the view.
class ResizableDataTable : public QWidget
{
    Q_OBJECT
public:
    using Options = ResizableDataTableOptions;

    ResizableDataTable(const QString &tableId, QAbstractItemModel *model,
                       const Options &options = Options(), QWidget *parent = nullptr);
    ResizableDataTable(const QString &tableId, QAbstractItemModel *model, QWidget *parent)
        : ResizableDataTable(tableId, model, Options{}, parent)
    {}

    QString tableId() const { return m_tableId; }
    void setTableId(const QString &tableId);
    void setModel(QAbstractItemModel *model);
    void setSortIndicator(std::optional<int> column, bool ascending);

    QTableView *view() const { return m_view; }
    ResizableHeaderRow *header() const { return m_header; }
    TableColumnSizes *sizes() const { return m_sizes; }

signals:
    // A new width store was made (column count or table id changed).
    void sizesReplaced(TableColumnSizes *sizes);

private:
    void syncColumns();
    void rebuildSizes();

    QString m_tableId;
    Options m_options;
    QPointer<QAbstractItemModel> m_model;
    QTableView *m_view = nullptr;
    ResizableHeaderRow *m_header = nullptr;
    ResizableCell *m_cells = nullptr;
    TableColumnSizes *m_sizes = nullptr;
    QList<QMetaObject::Connection> m_modelConnections;
};
