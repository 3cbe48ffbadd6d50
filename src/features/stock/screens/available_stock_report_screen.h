#pragma once

// "Available Stock Report": the batches with shares still available for sale, by entity then
// product, with a summary line, a search and an Excel download. Loads nothing itself: opened
// without the desk's batches, it tells no figures and says the stock list has not loaded.

#include "features/stock/models/stock_models.h"

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace available_stock {
// The batches shown: available above 0, matching the search (haystack or entity), sorted by
// entity then product (lower case, by character codes).
QList<StockBatch> rows(const QList<QJsonObject> &batches, const QString &search);
} // namespace available_stock

class AvailableStockModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(const QList<StockBatch> &rows);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<StockBatch> m_rows;
};

class AvailableStockReportScreen : public QWidget
{
    Q_OBJECT
public:
    // The route argument holding the batch maps (QList<QJsonObject>); absent when the desk has
    // no answer on show.
    static QString argBatches() { return QStringLiteral("batches"); }

    explicit AvailableStockReportScreen(std::optional<QList<QJsonObject>> batches,
                                        QWidget *parent = nullptr);

    QList<StockBatch> shownRows() const;
    QString summaryText() const;
    bool isEmptyShown() const;
    bool isExporting() const { return m_exporting; }
    QLineEdit *searchField() const { return m_search; }
    AvailableStockModel *model() const { return m_model; }

    QCoro::Task<> exportReport();

private:
    void rebuild();

    LiveState *m_live = nullptr;
    QList<QJsonObject> m_batches;
    bool m_hasBatches = false;
    bool m_exporting = false;
    QLineEdit *m_search = nullptr;
    QLabel *m_summary = nullptr;
    QToolButton *m_download = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_empty = nullptr;
    AvailableStockModel *m_model = nullptr;
};
