#pragma once

// The rows of the register of approved payments: one SharePayment per row in the server's
// order, 30 columns, and the search index of each payment. A register (core/register): large
// answers are read off the UI thread and searches narrow as the query grows.

#include "core/register/register_model.h"
#include "core/register/register_proxy.h"
#include "core/register/row_reader.h"
#include "features/payments/models/share_payment.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <qcoro/qcorotask.h>
#include <memory>
#include <utility>
#include <vector>

struct PaymentExportRow;

namespace register_core {
class StringPool;
}

namespace payment_register {

// One payment of the register: where its JSON lies in the answer it came in, and the amount
// the total sums. The rest is read from the JSON when a row is shown, searched again or
// exported, so that a large register holds no payment struct nor texts per row.
struct PaymentRecord
{
    qsizetype at = 0;
    qsizetype size = 0;
    qint64 amount = 0;
};

// The register's records with the answer they point into; never changed once built.
struct PaymentRows
{
    QByteArray text;
    QList<PaymentRecord> records;

    // The payment of row, read from its JSON.
    SharePayment payment(int row) const;
};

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
// The record of a list answer's item at span, with the payment's search index. Safe on worker
// threads; throws for a malformed item.
std::pair<PaymentRecord, QString> readRecord(const QJsonObject &item,
                                             register_core::StringPool &pool,
                                             register_core::JsonSpan span);
// The export rows of rows' records at indexes, in order. Safe on worker threads.
QList<PaymentExportRow> exportRows(const PaymentRows &rows, const std::vector<int> &indexes);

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

    // The rows read from text, the answer their records point into (kept, not copied).
    void setPayments(register_core::ReadRows<payment_register::PaymentRecord> &&rows,
                     const QByteArray &text);
    void clear();
    // Empties the register and hands its rows over, for a reader to let go of off the UI
    // thread.
    std::shared_ptr<void> takeRows();
    // The payment of row, read from its JSON; the rows last read on the UI thread are kept
    // decoded.
    SharePayment paymentAt(int row) const;
    qint64 amountAt(int row) const { return m_rows->records.at(row).amount; }
    // The rows as held, to be read off the UI thread.
    std::shared_ptr<const payment_register::PaymentRows> rows() const { return m_rows; }

    QList<QByteArray> searchTokens(const QString &query) const override;
    QVariant sortKey(int row, int column) const override;

protected:
    QString buildSearchIndex(int row) const override;

private:
    // The decoded payment of row, from the cache on the UI thread.
    const SharePayment &decoded(int row) const;
    void forgetDecoded() const;

    struct Decoded
    {
        int row = -1;
        SharePayment payment;
    };
    std::shared_ptr<const payment_register::PaymentRows> m_rows;
    mutable std::vector<Decoded> m_decoded;
};

// The payments the register shows: those that match the search, in the server's order.
class PaymentRegisterProxy : public RegisterProxy
{
    Q_OBJECT
public:
    explicit PaymentRegisterProxy(QObject *parent = nullptr);
    QList<SharePayment> shownPayments() const;
    qint64 shownTotal() const;
    // The export rows of the shown payments, in order, made on the thread pool.
    QCoro::Task<QList<PaymentExportRow>> shownExportRows() const;
};
