#pragma once

// The rows and columns of the payment form's deal table, read from its PaymentFormController:
// one row per offered deal (RECEIVE: the client's sales; PAY: the purchases, then an
// associate's sales), the columns that the role, the direction and the stamp right show, and
// every cell's text, colour and second line. Rebuilt when the deals, the direction or the
// rights change; the amounts follow the allocation in place.
//
// The check box, the deal code, the pay amount, the settle cell and the client sale's chips
// are widgets of the table (PaymentFormDealTable); their cells here carry only TextRole.

#include "features/deals/models/share_purchase.h"
#include "features/payments/models/payment_entry_types.h"
#include "features/sales/models/share_sale.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

class PaymentFormController;

class PaymentFormDealModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The numbered cells of a row. The table shows them in the order of displayOrder().
    enum Cell {
        SelectCell = 0,
        DealCell,
        PartyCell,
        DateCell,
        ProductCell,
        QtyCell,
        LandingCell,
        AssociateRateCell,
        StampPercentCell,
        StampCell,
        TdsPercentCell,
        TdsCell,
        TotalCell,
        PaidCell,
        PendingCell,
        BalanceCell,
        PayAmountCell,
        SettleCell,
        DueClientCell,
        StampTdsCell,
        CellCount
    };
    enum Role {
        TextRole = Qt::UserRole + 1, // the cell's text, also under a widget
        SubLineRole,                 // the small grey second line; empty for none
        CellRole,                    // the column's cell number
    };
    enum class RowKind { ClientSale, Purchase, AssociateSale };

    struct Row
    {
        RowKind kind = RowKind::ClientSale;
        PaymentDealKey key;
        ShareSale sale;         // ClientSale and AssociateSale
        SharePurchase purchase; // Purchase
    };

    explicit PaymentFormDealModel(PaymentFormController *controller, QObject *parent = nullptr);

    // 0..12, 18, 13, 14, 15, 19, 16, 17.
    static QList<int> displayOrder();
    // The cells shown: no 2, 7, 8, 10 for non-admins, no 17 without the stamp column, no 18 and
    // 19 outside RECEIVE.
    static QList<int> shownCells(bool admin, bool receive, bool stampColumn);
    static QString headerText(int cell, bool admin, bool receive);
    // The settle column: the stamp right, and RECEIVE or PAY to a vendor.
    bool hasStampColumn() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const QList<int> &cells() const { return m_cells; }
    // The column of a cell number; -1 when it is not shown.
    int columnOf(int cell) const { return int(m_cells.indexOf(cell)); }
    const Row &rowAt(int row) const { return m_rows.at(row); }
    QString cellText(int row, int cell) const;
    QString subLine(int row, int cell) const;

    // Rows and columns again from the controller.
    void rebuild();
    // The allocation moved: the balances change in place.
    void refreshAmounts();

private:
    QVariant cellColor(const Row &row, int cell) const;
    bool isBold(const Row &row, int cell) const;
    qint64 allocationOf(const Row &row) const;
    // Balance cell: what the row leaves open after its amount.
    qint64 balanceOf(const Row &row) const;

    QPointer<PaymentFormController> m_controller;
    QList<int> m_cells;
    QList<Row> m_rows;
    bool m_admin = false;
    bool m_receive = false;
};
