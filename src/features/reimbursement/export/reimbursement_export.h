#pragma once

// Claims as workbooks through the core export kit: the records workbook of the records view,
// and the journal vouchers and bank transfer sheet of a payment batch. The sheet builders are
// pure; the writers save into Downloads through ProExcelExport.

#include "core/export/xl_sheet.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

class QWidget;

class ReimbursementExport
{
public:
    ReimbursementExport() = delete;

    // Consolidated, then (single month) Claims and the summaries, else the summaries and
    // Claims last. Summary by Month needs two month keys or more; by Employee two people.
    static QList<XlSheet> workbookSheets(const QList<QJsonObject> &claims,
                                         const QStringList &monthKeys, bool singleMonth);
    static QCoro::Task<> workbook(QList<QJsonObject> claims, QWidget *context, QString fileBase,
                                  QStringList monthKeys, bool singleMonth);

    // One journal row per line, the claim's lines scaled to its approved figure.
    static XlSheet voucherSheet(const QList<QJsonObject> &claims);
    static QCoro::Task<> journalVouchers(QList<QJsonObject> claims, QWidget *context);

    // The rows of bank-transfer claims with an account number and IFSC; every other claim is
    // named in skipped (its claimant and claim number), never written.
    struct BankSheet
    {
        XlSheet sheet;
        QStringList skipped;
    };
    static BankSheet bankSheet(const QList<QJsonObject> &claims);
    // Writes the sheet (when it has rows) and returns the names left out.
    static QCoro::Task<QStringList> bankFile(QList<QJsonObject> claims, QWidget *context);

    static QString voucherFileBase(const QDate &today);
    static QString bankFileBase(const QDate &today);
};
