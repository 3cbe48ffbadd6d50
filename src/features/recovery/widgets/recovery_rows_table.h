#pragma once

// A table of JSON records for the recovery lists: one column definition per column (title and
// how a record gives its cell), drawn by the sheet kit's cell kinds, every second row tinted.
// Clicking a row reports its record and the column clicked.

#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <functional>

class QTableView;

struct RecoveryColumn
{
    using Text = std::function<QString(const QJsonObject &)>;

    QString title;
    Text text;
    recovery_table_widgets::CellKind kind = recovery_table_widgets::CellKind::Text;
    Text second{}; // TwoLine cells
    Text status{}; // StatusChip cells
    bool numeric = false;
};

class RecoveryRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RecoveryRowsModel(QObject *parent = nullptr);

    void setContent(QList<RecoveryColumn> columns, QList<QJsonObject> rows);
    const QList<QJsonObject> &rows() const { return m_rows; }
    QJsonObject row(int index) const { return m_rows.value(index); }
    QString columnTitle(int column) const { return m_columns.value(column).title; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<RecoveryColumn> m_columns;
    QList<QJsonObject> m_rows;
};

// The kit's table over model, with the row tint; onClick gets the row and the column.
QTableView *recoveryRowsTable(RecoveryRowsModel *model,
                              std::function<void(int row, int column)> onClick,
                              QWidget *parent = nullptr);

// The spinner a recovery list shows in place of its table while it loads.
QWidget *recoveryListLoader(QWidget *parent = nullptr);
// Shows or hides the "Refresh" action of a recovery app bar.
void recoveryShowRefresh(QWidget *appBar, bool shown);
