#pragma once

// The grid's rows: one page of investor records under the column set of the root flag, with a
// leading check column that mirrors the view's row selection.

#include "features/iepf/models/iepf_record.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

class QItemSelectionModel;

class IEPFDataSource : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit IEPFDataSource(QObject *parent = nullptr);

    // Replaces the records and the flag and rebuilds every row.
    void updateData(QList<IepfRecord> records, bool root);
    const QList<IepfRecord> &records() const { return m_records; }
    bool isRoot() const { return m_root; }
    const QList<IepfColumn> &columns() const { return m_columns; }
    // The grid column of a model column (the check column has none).
    QString columnName(int column) const;
    int columnOf(const QString &name) const;
    void setSelectionModel(QItemSelectionModel *selection);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<IepfRecord> m_records;
    QList<QStringList> m_cells; // built once per update
    QList<IepfColumn> m_columns;
    bool m_root = false;
    QPointer<QItemSelectionModel> m_selection;
};
