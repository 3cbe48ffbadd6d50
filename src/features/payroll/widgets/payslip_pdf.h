#pragma once

// The payslip as a one-page A4 PDF on the letterhead of the employee's organisation: the
// employee details, earnings beside deductions, the net pay in figures and in Indian words,
// and the TDS section unless the slip leaves it out. The standard PDF faces are drawn with
// metric-compatible faces bundled with the application (Liberation Sans for Helvetica,
// Liberation Serif for Times-Bold).

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

class PayslipPdf
{
public:
    // The PDF's bytes, painted off the UI thread. Throws AppError when a line of "earnings"
    // or "deductions" is not an object, or the page cannot be painted.
    static QCoro::Task<QByteArray> build(QJsonObject record);
    // The same, on the calling thread.
    static QByteArray buildNow(const QJsonObject &record);
    // Builds the PDF and, while context still exists, saves it into Downloads (replacing a
    // file of that name), opens it and shows "Downloaded: <path>". The path written; empty
    // when context went away first. Failures reach the caller.
    static QCoro::Task<QString> download(QWidget *context, QJsonObject record);
    // download(), with a failure shown in a red snack bar as "Couldn't create PDF: " and its
    // text while context exists. Whether the file was written.
    static QCoro::Task<bool> downloadOrReport(QWidget *context, QJsonObject record);
    // A made-up slip on the letterhead of code for the month.
    static QJsonObject sampleData(const QString &code, int month, int year);

    // Whether the TDS section is printed: not when "show_tds" is false.
    static bool showsTds(const QJsonObject &record);
};
