#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

class XlWorksheet;

// One payment of the register as the payment list shows it: the fields of a share payment
// that the register prints. Texts the server left out are empty; amounts are rupees.
struct PaymentExportRow
{
    QString status;
    QString groupCode;
    QString paymentType; // "PAY" or "RECEIVE"
    QString payeeKind;   // "Vendor Payment", "Client Receipt", ...
    QString paymentDate; // as received (an ISO date)
    QString paymentMode;
    QString bankName;
    QString utrNo;
    QString vendorName;
    QString clientName;
    QString associateName;
    QString purchaseCode;
    QString saleCode;
    double amount = 0;
    double alreadyPaid = 0;
    double pendingApprovalAmount = 0;
    double netPayable = 0;
    double alreadyReceived = 0;
    double netReceivable = 0;
    double associateRate = 0;
    bool hasAssociate = false;
    double remainingVendor = 0;
    double remainingAssociate = 0;
    double remainingClient = 0;
    QString remarks;
    QString processedByName;
    QString approvedByName;
    QString approvedAt; // ISO date-time, empty when not approved
};

// The payment register: the payments the list shows, as an Excel workbook or a PDF saved
// into Downloads as payment_report_<India yyyyMMdd_HHmm>.<xlsx|pdf> (a second export in the
// same minute is kept beside the first, as "... (1)"). Both return the file name written.
class PaymentExportHelper
{
public:
    static QCoro::Task<QString> exportExcel(QList<PaymentExportRow> payments, QString filterText);
    static QCoro::Task<QString> exportPdf(QList<PaymentExportRow> payments, QString filterText);

    // Writes the workbook straight to the file at path, row by row, never holding it in
    // memory; throws AppError ("Excel generation failed") when it cannot be written.
    static void writeExcelFile(const QList<PaymentExportRow> &payments, const QString &filterText,
                               const QString &path);
    static QByteArray buildPdfBytes(const QList<PaymentExportRow> &payments,
                                    const QString &filterText);

    // The workbook's column headings, in order (the register shows the same columns).
    static const QStringList &headings();

private:
    static QCoro::Task<QString> save(QByteArray bytes, QString extension);
    // payment_report_<India yyyyMMdd_HHmm>.<extension>
    static QString fileName(const QString &extension);
    static QDateTime nowIst();
    static QString generatedAt();
    static QString scopeText(const QString &filterText);
    // The amount as shown: rounded once to paise.
    static double rupees(double value);
    static QString dealCode(const PaymentExportRow &payment);
};
