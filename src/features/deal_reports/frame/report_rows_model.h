#pragma once

// The rows in view of a filtered report as a table: one column per report column, the cell
// texts by the report's value rules, the profit-or-loss colour, and the code and copy label of
// code cells (copy_cell roles). Sorting reorders the rows in view once, by the column's key.

#include "features/deal_reports/frame/report_columns.h"

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>

class ReportRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ReportRowsModel(QList<report_columns::Column> columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const QList<report_columns::Column> &columns() const { return m_columns; }
    const QList<QJsonObject> &rows() const { return m_rows; }
    void setRows(QList<QJsonObject> rows);
    void setColumns(QList<report_columns::Column> columns);
    // Sorts the rows in view in place by the column's key (numbers or lower-case texts).
    void sortBy(int column, bool ascending);

private:
    QList<report_columns::Column> m_columns;
    QList<QJsonObject> m_rows;
};
