#pragma once

// The list of stock batches in the desk's body: the root table (twelve resizable columns whose
// widths are remembered under "table_cols_stock_dashboard") or the user's own table, sorted by
// a header tap, with a footer that counts the rows and an empty state.

#include "features/stock/models/stock_models.h"

#include <QWidget>
#include <optional>

class QLabel;
class QTableView;
class ResetColumnWidthsButton;
class ResizableHeaderRow;
class StockTableModel;
class TableColumnSizes;
class QFont;
class QPaintDevice;
class QRect;

namespace stock_cells {
// The text a code cell shows in inner beside its copy icon: the whole code when the cell has
// room for it, measured on device.
QString shownCode(const QRect &inner, const QString &code, const QFont &font,
                  const QPaintDevice *device = nullptr);
} // namespace stock_cells

class StockTable : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kTableId = "stock_dashboard";

    explicit StockTable(QWidget *parent = nullptr);

    // batches: the rows (already filtered); totalCount: all loaded batches.
    void setBatches(const QList<StockBatch> &batches, const std::optional<StockBatch> &selected,
                    bool isRoot, qsizetype totalCount);
    // Shows the model's loaded rows that pass filter (the desk's search and filters).
    void showFiltered(const stock_models::StockFilter &filter,
                      const std::optional<StockBatch> &selected, bool isRoot);

    StockTableModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    TableColumnSizes *sizes() const { return m_sizes; }
    // The footer's text.
    QString footerText() const;
    // Whether the user table is in its compact form (room below 520).
    bool isCompact() const { return m_compact; }

signals:
    void batchTapped(const StockBatch &batch);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The footer's line in its parts: the count (bold), its noun, and "  ·  of" the total
    // (grey; empty when every row shows).
    struct FooterParts
    {
        QString count;
        QString noun;
        QString ofTotal;
    };
    FooterParts footerParts() const;
    void applyForm();
    void showState(const std::optional<StockBatch> &selected, bool formChanged);
    void applyUserWidths();
    // The user table stands as tall as its rows, up to the room it has.
    void fitUserHeight();
    void updateSortIndicator();
    void onSortKey(const QString &key);

    StockTableModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QObject *m_cells = nullptr; // the cell delegate
    TableColumnSizes *m_sizes = nullptr;
    ResizableHeaderRow *m_rootHeader = nullptr;
    class StockUserHeader *m_userHeader = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_hint = nullptr;
    ResetColumnWidthsButton *m_reset = nullptr;
    qsizetype m_total = 0;
    bool m_compact = false;
};
