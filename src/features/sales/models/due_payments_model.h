#pragma once

// The signed-in user's due payments: the server's rows as they came, the search that narrows
// them and the wide table's 15 cells. Values show as sent; only net_payable is read, as
// money, for the total.

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QString>

class DuePaymentsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        NumberColumn,
        SalePersonColumn,
        ClientColumn,
        AssociateColumn,
        DealCodeColumn,
        DateColumn,
        CategoryColumn,
        ProductColumn,
        LandingColumn,
        QuantityColumn,
        StampColumn,
        TcsColumn,
        GrossColumn,
        PaidColumn,
        NetColumn,
        ColumnCount
    };

    explicit DuePaymentsModel(QObject *parent = nullptr);

    void setRows(const QList<QJsonObject> &rows);
    const QList<QJsonObject> &rows() const { return m_rows; }
    void setQuery(const QString &query);
    QString query() const { return m_query; }
    // The rows the search lets through, in order.
    QList<QJsonObject> shownRows() const;
    // The sum of net_payable over the shown rows, in paise.
    qint64 totalDuePaise() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Whether the row matches a search text (trimmed, any letter case; blank matches all):
    // client and associate names joined by a blank, deal code, sale person or product.
    static bool matches(const QJsonObject &row, const QString &query);
    // A value as sent: text as it is, a number in its plain decimal form, nothing for null.
    static QString shown(const QJsonObject &row, const QString &key);

private:
    void refilter();

    QList<QJsonObject> m_rows;
    QList<int> m_shown;
    QString m_query;
};
