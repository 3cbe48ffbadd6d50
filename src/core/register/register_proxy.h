#pragma once

// The rows of a RegisterModel that a register shows: those that pass the search and the
// register's other filters, in the model's order or sorted by one column. It holds the shown
// source rows as one vector. A keystroke narrows the previous result where it can; sorting
// uses the model's cached keys; a large change of the shown rows is one model reset (a small
// one, such as one row leaving, is told precisely), and a sort is a layout change that keeps
// the selection. Rows with equal keys keep the model's order.

#include "core/register/narrowing_search.h"
#include "core/register/row_set.h"

#include <QAbstractProxyModel>
#include <QByteArray>
#include <QList>
#include <optional>
#include <vector>

class RegisterModel;

class RegisterProxy : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit RegisterProxy(QObject *parent = nullptr);
    ~RegisterProxy() override;

    // The source must be a RegisterModel (or null).
    void setSourceModel(QAbstractItemModel *source) override;
    RegisterModel *registerModel() const { return m_model; }

    QString query() const { return m_query; }
    // Shows the rows whose index holds every token of query (all for a blank one).
    void setQuery(const QString &query);
    // acceptsRow() may answer differently now: every row is asked again.
    void invalidateRowFilter();
    // The answers of acceptsRow() for the rows of the model's next reset, worked out
    // elsewhere (off the UI thread, with the same filters); used once, when their count fits.
    void useAcceptedRowsOnReset(register_core::RowSet accepted);

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // Sorts by column's keys; a column of -1 gives the model's order back.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The source rows shown, in the order shown.
    const std::vector<int> &sourceRows() const { return m_rows; }
    // How many rows the last search tested (narrowing leaves most out).
    int lastSearchTested() const { return m_search.lastTested(); }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &idx) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

protected:
    // Whether sourceRow passes the register's filters other than the search (every row by
    // default). Called from worker threads: it may only read.
    virtual bool acceptsRow(int sourceRow) const;
    // Applies a new query and, when rowFilterChanged, asks acceptsRow() again: one update.
    void refresh(const QString &query, bool rowFilterChanged);

private:
    enum class Pending { None, Remove, Reset };

    void recomputeAll();
    register_core::RowSet acceptedRows() const;
    register_core::RowSet foundRows();
    // The rows to show, built in the spare buffer (kept to be reused, so that typing does not
    // allocate a large vector each time).
    std::vector<int> shownRows();
    void rebuildProxyOf();
    // Makes rows the shown rows with the smallest fitting notice to views.
    void show(std::vector<int> rows);
    void changeLayout(std::vector<int> rows);
    void placeInOrder(int sourceRow);

    void sourceAboutToBeReset();
    void sourceReset();
    void sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex &parent, int first, int last);
    void sourceRowsInserted(const QModelIndex &parent, int first, int last);
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    RegisterModel *m_model = nullptr;
    QList<QMetaObject::Connection> m_connections;
    QString m_query;
    QList<QByteArray> m_tokens;
    register_core::NarrowingSearch m_search;
    register_core::RowSet m_accepted;
    register_core::RowSet m_found;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<int> m_order; // every source row in sort order; empty when unsorted
    std::vector<int> m_rows;  // the source rows shown
    std::vector<int> m_spare; // the previous m_rows, reused for the next
    std::optional<register_core::RowSet> m_acceptedOnReset;
    std::vector<int> m_proxyOf; // source row to shown row, -1 when hidden
    Pending m_pending = Pending::None;
    bool m_resetting = false;
};
