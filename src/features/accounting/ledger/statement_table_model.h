#pragma once

// The account statement's table: the opening row, one row per voucher line, then the sub
// total, current total and closing rows (the closing one tinted green).

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QStringList>

class StatementTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        DateColumn,
        TimeColumn,
        TypeColumn,
        IdColumn,
        AgainstColumn,
        ParticularsColumn,
        DebitColumn,
        CreditColumn,
        BalanceColumn,
        ColumnCount
    };
    // True on the first total row, which has a divider above it.
    static constexpr int DividerAboveRole = Qt::UserRole + 1;

    explicit StatementTableModel(QObject *parent = nullptr);

    void setStatement(const QJsonObject &statement);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The fixed widths of every column but Particulars (0 there).
    static int fixedWidth(int column);

private:
    struct Row
    {
        QStringList cells;
        bool bold = false;
        bool closing = false;
        bool dividerAbove = false;
    };
    QList<Row> m_rows;
};
