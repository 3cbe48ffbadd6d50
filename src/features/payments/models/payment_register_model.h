#pragma once

// The rows of the register of approved payments: one SharePayment per row in the server's
// order, 30 columns, and the search index of each payment. A register (core/register): large
// answers are read off the UI thread and searches narrow as the query grows.

#include "core/register/register_model.h"
#include "core/register/register_proxy.h"
#include "core/register/row_reader.h"
#include "features/payments/models/share_payment.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

struct PaymentExportRow;

namespace register_core {
class StringPool;
}

namespace payment_register {

enum Column {
    StatusColumn,
    GroupCodeColumn,
    TypeColumn,
    PaymentForColumn,
    DateColumn,
    ModeColumn,
    BankColumn,
    UtrColumn,
    VendorColumn,
    ClientColumn,
    AssociateColumn,
    BuyDealColumn,
    SaleDealColumn,
    AmountColumn,
    AlreadyPaidColumn,
    PendingApprovalColumn,
    NetPayableColumn,
    AlreadyReceivedColumn,
    NetReceivableColumn,
    AssociateRateColumn,
    HasAssociateColumn,
    RemainingVendorColumn,
    RemainingAssociateColumn,
    RemainingClientColumn,
    RemarksColumn,
    ProcessedByColumn,
    ApprovedByColumn,
    ApprovedDateColumn,
    ApprovedTimeColumn,
    ScreenshotColumn,
    ColumnCount
};

// The values of the search index, in order.
QVariantList searchValues(const SharePayment &payment);
QString searchIndexOf(const SharePayment &payment);
// index without the words that repeat or lie inside another of its words (what a query of
// blank-free tokens matches is the same).
QString compactIndex(const QString &index);
// A payment read from a list answer's item, its repeated texts shared through pool. Safe on
// worker threads; throws for a malformed item.
SharePayment readPayment(const QJsonObject &item, register_core::StringPool &pool);

// The text of a remaining cell: "₹<amount> pending" above 0, else "Completed".
QString remainingText(qint64 paise);
// Sum of the amounts in paise.
qint64 totalOf(const QList<SharePayment> &payments);
// The row of the register's export.
PaymentExportRow exportRow(const SharePayment &payment);

// The server-side filters and their labels.
struct Filters
{
    QDate from; // invalid: none
    QDate to;
    QString type;  // "", "PAY", "RECEIVE"
    QString payee; // "", "VENDOR", "BA", "TDS", "STAMP_DUTY"

    bool any() const
    {
        return from.isValid() || to.isValid() || !type.isEmpty() || !payee.isEmpty();
    }
};
// (value, label) of the type and payee drop-downs, in order.
QList<QPair<QString, QString>> typeOptions();
QList<QPair<QString, QString>> payeeOptions();
// The caption of an export: the parts that apply joined by "  |  ".
QString filterSummary(const Filters &filters, const QString &search);
// The first day of the financial year that holds today (1 April).
QDate financialYearStart(const QDate &today);

} // namespace payment_register

class PaymentRegisterModel : public RegisterModel
{
    Q_OBJECT
public:
    enum Role {
        PaymentRole = Qt::UserRole + 0x700, // the row's index in payments()
    };

    explicit PaymentRegisterModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    static QString columnTitle(int column);

    void setPayments(const QList<SharePayment> &payments);
    void setPayments(register_core::ReadRows<SharePayment> &&rows);
    void clear();
    // Empties the register and hands its rows over, for a reader to let go of off the UI
    // thread.
    std::shared_ptr<void> takeRows();
    const QList<SharePayment> &payments() const { return m_payments; }
    const SharePayment &paymentAt(int row) const { return m_payments.at(row); }

    QList<QByteArray> searchTokens(const QString &query) const override;
    QVariant sortKey(int row, int column) const override;

protected:
    QString buildSearchIndex(int row) const override;

private:
    QList<SharePayment> m_payments;
};

// The payments the register shows: those that match the search, in the server's order.
class PaymentRegisterProxy : public RegisterProxy
{
    Q_OBJECT
public:
    explicit PaymentRegisterProxy(QObject *parent = nullptr);
    QList<SharePayment> shownPayments() const;
    qint64 shownTotal() const;
};
