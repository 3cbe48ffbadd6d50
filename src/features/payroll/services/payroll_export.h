#pragma once

// The payroll workbooks of a month: the salary register (every pay head of every payslip), the
// bank transfer sheet (net pay of each released payslip with an account and an IFSC) and the
// payroll projection (what a run would pay, from the payroll preview). Rows are typed cells for
// ProExcelExport, which writes and saves the file; its failures reach the caller.

#include "core/export/xl_sheet.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

class PayrollExport
{
public:
    PayrollExport() = delete;

    // What a download tells the user afterwards; error: shown in red.
    struct Note
    {
        QString text;
        bool error = false;
    };

    // Distinct trimmed deduction labels in order of first appearance (case counts).
    static QStringList deductionLabels(const QList<QJsonObject> &payslips);
    // Payslips whose status (DRAFT when missing) is DRAFT.
    static int draftCount(const QList<QJsonObject> &payslips);
    // Payslips with a blank account number or a blank IFSC.
    static int missingBankDetails(const QList<QJsonObject> &payslips);
    // Released ("FINALIZED" or "PAID") with an account number and an IFSC: what the bank sheet
    // pays.
    static bool isPayable(const QJsonObject &payslip);

    static QStringList registerHeaders(const QStringList &deductionLabels);
    static QSet<QString> registerTotals(const QStringList &deductionLabels);
    // One row per payslip, ordered by display name.
    static QList<QList<XlCell>> registerRows(const QList<QJsonObject> &payslips);
    static XlSheet registerSheet(const QList<QJsonObject> &payslips);

    static QStringList bankHeaders();
    // One row per payable payslip, ordered by display name.
    static QList<QList<XlCell>> bankRows(const QList<QJsonObject> &payslips,
                                         const QString &periodLabel);
    static XlSheet bankSheet(const QList<QJsonObject> &payslips, const QString &periodLabel);

    static QStringList projectionHeaders();
    static QList<QList<XlCell>> projectionRows(const QList<QJsonObject> &rows,
                                               std::optional<int> daysInMonth);
    static XlSheet projectionSheet(const QList<QJsonObject> &rows, std::optional<int> daysInMonth,
                                   const QString &title);

    enum class Download { Register, Bank };
    // The register or the bank sheet of a month's payslip list (the answer as received): the
    // payslips are read, the note worked out and the workbook built off the UI thread, which
    // only saves it. No file when the list has no payslips, nor a bank sheet without a payable
    // one. Returns the note to show; a failure to build or save is thrown as AppError.
    static QCoro::Task<Note> exportPayslips(QWidget *context, Download kind, QString periodLabel,
                                            QJsonArray answer);
    // The same for payslips already read; the sheets are built off the UI thread too.
    static QCoro::Task<> exportRegister(QWidget *context, QString periodLabel,
                                        QList<QJsonObject> payslips);
    static QCoro::Task<> exportBankTransfer(QWidget *context, QString periodLabel,
                                            QList<QJsonObject> payslips);
    static QCoro::Task<> exportProjection(QWidget *context, std::optional<int> daysInMonth,
                                          QString periodLabel, QList<QJsonObject> rows,
                                          QString title);

    static Note registerNote(const QList<QJsonObject> &payslips, const QString &periodLabel);
    // Counts the payslips the sheet leaves out: not released, or without an account or IFSC.
    static Note bankNote(const QList<QJsonObject> &payslips, const QString &periodLabel);
    static Note projectionNote(int rows, bool inProgress, const QString &upTo,
                               const QString &periodLabel);

    // prefix, "_" and the label lower-cased with every other run than a-z0-9 made one "_".
    static QString fileBase(const QString &prefix, const QString &periodLabel);
    // Days of the month (28 to 31); none when either is missing or the month is not 1 to 12.
    static std::optional<int> daysInMonth(const QJsonValue &month, const QJsonValue &year);
    // A number unchanged, numeric text read; none when missing or unreadable.
    static std::optional<double> num(const QJsonValue &value);
    // Nearest whole number, halves away from zero.
    static std::optional<double> rounded(std::optional<double> value);
    // Label to summed amount of the payslip's deductions (blank labels skipped).
    static QList<QPair<QString, double>> deductionsOf(const QJsonObject &payslip);
};
