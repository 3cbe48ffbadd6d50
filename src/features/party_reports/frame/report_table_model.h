#pragma once

// The rows of one report screen as a register: the server's rows in its order, the cells and
// sort keys of the screen's columns, and one search index per row made of every value the
// server sent. ReportTableProxy shows them filtered by the client-side search (the whole query
// as one piece of text, ignoring case) and sorted by one column.

#include "core/register/register_model.h"
#include "core/register/register_proxy.h"
#include "features/party_reports/frame/report_spec.h"

#include <QJsonObject>
#include <QList>

namespace party_reports {

class ReportTableModel : public RegisterModel
{
    Q_OBJECT
public:
    enum Role {
        RowRole = Qt::UserRole + 1, // the row's QJsonObject
        CardRole,                   // the row's Card (QVariant of party_reports::Card)
        UnreadableRole,             // a Balance cell whose amount cannot be read
        CopyLabelRole,              // Code cells: the copy label
    };

    explicit ReportTableModel(const ReportSpec &spec, QObject *parent = nullptr);

    const ReportSpec &spec() const { return m_spec; }
    void setRows(QList<QJsonObject> rows);
    const QList<QJsonObject> &rows() const { return m_rows; }
    const QJsonObject &rowAt(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QVariant sortKey(int row, int column) const override;
    QList<QByteArray> searchTokens(const QString &query) const override;

    // The text a Balance cell shows: the amount in rupees, or the mark of one that cannot be
    // read.
    static QString balanceText(const QJsonValue &value);

protected:
    QString buildSearchIndex(int row) const override;

private:
    const ReportSpec &m_spec;
    QList<QJsonObject> m_rows;
    int m_balanceColumn = -1;
};

class ReportTableProxy : public RegisterProxy
{
    Q_OBJECT
public:
    using RegisterProxy::RegisterProxy;

    ReportTableModel *reportModel() const;
    // "#" shows sr_no, else the row's position in the order shown.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    const QJsonObject &rowAt(int row) const;
    // The sum of the readable balances of the rows shown, and how many could not be read.
    BalanceTotal balanceTotal() const;
    // The export cells of the rows shown, in their order (one list per row, one value per
    // export column).
    QList<QVariantList> exportRows() const;
};

// The export cells of rows taken in order (indexes into rows). Only reads: safe off the UI
// thread.
QList<QVariantList> exportRowsOf(const ReportSpec &spec, const QList<QJsonObject> &rows,
                                 const std::vector<int> &order);

} // namespace party_reports

Q_DECLARE_METATYPE(party_reports::Card)
