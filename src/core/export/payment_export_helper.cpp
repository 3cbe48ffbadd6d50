/*
 * Turns a list of payments into a report in one of two forms, a 29-column workbook or a 13-column
 * PDF table, and saves it into Downloads. Both forms share the helpers for blank texts, the filter
 * line and the "Generated" line, and both add up the total in whole paise. The workbook is written
 * to a file off the calling thread and then moved, while the PDF is built as bytes off the thread
 * and handed to save(). The file name is made after the report is ready, so its stamp can be a
 * minute later than the time printed inside.
 */
#include "core/export/payment_export_helper.h"

#include "core/export/export_files.h"
#include "core/export/pdf_table_document.h"
#include "core/export/xl_workbook.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"

#include <QDate>
#include <QFileInfo>
#include <QTime>

namespace {

// The payments start one row below, at index 6. Indexes 0 to 3 hold text and index 4 is the only
// spare row, so a second extra line at the top means raising this number.
constexpr int kHeadingRow = 5;    // 0-based: below the title, generated, filter, rows, blank
// Bounds the heading and width loops. It has to agree with headings() and with the column numbers
// 0 to 28 written by hand in the row loop.
constexpr int kColumns = 29;      // A to AC
// Must stay the column that p.amount is written to, because the TOTAL row puts its sum here.
constexpr int kAmountColumn = 13; // N

// Trimming serves the test alone: "  " becomes "-", but " A1 " comes back with its blanks.
QString dashed(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}

// Follows the amount() calls in writeExcelFile. Column 20 is the Yes/No of the associate, which is
// why the range has a gap.
bool isMoneyColumn(int column)
{
    return (column >= 13 && column <= 19) || (column >= 21 && column <= 23);
}

} // namespace

QDateTime PaymentExportHelper::nowIst()
{
    return date_utils::toIst(date_utils::nowUtc());
}

// The pattern prints no zone, so the suffix is added by hand and holds only while formatIst gives
// Indian time.
QString PaymentExportHelper::generatedAt()
{
    return date_utils::formatIst(QDateTime::currentDateTimeUtc(),
                                 QStringLiteral("d MMM y, hh:mm a")) +
           QStringLiteral(" IST");
}

// A blank filter is printed as a claim about the whole list. The payments are not looked at, so a
// caller that narrowed the list has to pass the text that says so.
QString PaymentExportHelper::scopeText(const QString &filterText)
{
    const QString trimmed = filterText.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("All approved payments") : trimmed;
}

// The trip through whole paise does the rounding: 10.567 becomes 1057 paise and then 10.57.
double PaymentExportHelper::rupees(double value)
{
    return money::fromPaise(money::toPaise(value));
}

// Serves the PDF, which has one deal column where the workbook has two. A "receive" payment with a
// blank saleCode and the purchaseCode "B7" gives "B7"; with both blank it gives "-". The chosen
// code is returned untrimmed.
QString PaymentExportHelper::dealCode(const PaymentExportRow &payment)
{
    // A client receipt belongs to a sale; other payments to a purchase. Either falls back to
    // the code the payment does carry.
    const bool sale =
        payment.paymentType.compare(QLatin1String("RECEIVE"), Qt::CaseInsensitive) == 0 ||
        payment.paymentType.compare(QLatin1String("SALE"), Qt::CaseInsensitive) == 0;
    const QString first = sale ? payment.saleCode : payment.purchaseCode;
    const QString second = sale ? payment.purchaseCode : payment.saleCode;
    if (!first.trimmed().isEmpty())
        return first;
    if (!second.trimmed().isEmpty())
        return second;
    return QStringLiteral("-");
}

// Cells go in from top to bottom and from left to right. Keep that order when adding a column,
// since rows leave for the file as they are made.
void PaymentExportHelper::writeExcelFile(const QList<PaymentExportRow> &payments,
                                         const QString &filterText, const QString &path)
{
    // Written row by row as it is made: the register is never held as a second table, nor
    // the file in memory.
    XlStreamWorkbook workbook(path);
    XlStreamWorkbook::Sheet &ws = workbook.addSheet(QStringLiteral("Payments"));
    workbook.setActiveSheet(0);

    XlStyle titleStyle;
    titleStyle.bold = true;
    titleStyle.fontSize = 13;
    XlStyle headingStyle;
    headingStyle.bold = true;
    headingStyle.fontColor = theme::color(palette::white);
    headingStyle.fillColor = theme::color(palette::blue900);
    headingStyle.hAlign = XlStyle::HAlign::Center;
    headingStyle.vAlign = XlStyle::VAlign::Center;
    headingStyle.wrap = true;
    // No grouping and no currency sign, so 1234567.5 shows as 1234567.50 and the cell stays a
    // number that can be summed.
    XlStyle moneyStyle;
    moneyStyle.numberFormat = QStringLiteral("0.00");
    XlStyle dateStyle;
    dateStyle.numberFormat = QStringLiteral("dd-mm-yyyy");
    XlStyle timeStyle;
    timeStyle.numberFormat = QStringLiteral("hh:mm AM/PM");
    XlStyle boldStyle;
    boldStyle.bold = true;
    // Copied before bold is set, so the total keeps the two decimals of the cells above it.
    XlStyle totalStyle = moneyStyle;
    totalStyle.bold = true;
    // Styles are registered once here and the rows pass only their index, so the number of styles
    // does not grow with the payments.
    const quint32 title = workbook.addStyle(titleStyle);
    const quint32 heading = workbook.addStyle(headingStyle);
    const quint32 moneyCell = workbook.addStyle(moneyStyle);
    const quint32 dateCell = workbook.addStyle(dateStyle);
    const quint32 timeCell = workbook.addStyle(timeStyle);
    const quint32 bold = workbook.addStyle(boldStyle);
    const quint32 total = workbook.addStyle(totalStyle);

    ws.setText(0, 0, QStringLiteral("Share Payment Report"), title);
    ws.setText(1, 0, QStringLiteral("Generated: ") + generatedAt());
    ws.setText(2, 0, QStringLiteral("Filter: ") + scopeText(filterText));
    // Counts the payments alone, without the headings or the TOTAL row.
    ws.setText(3, 0, QStringLiteral("Rows: %1").arg(payments.size()));

    const QStringList &headings = PaymentExportHelper::headings();
    // headings.at(c) below depends on this. Q_ASSERT does nothing in a release build, so a change
    // to the list has to be tried in a debug build.
    Q_ASSERT(headings.size() == kColumns);
    for (int c = 0; c < kColumns; ++c)
        ws.setText(kHeadingRow, c, headings.at(c), heading);

    // Kept as an integer so that binary fractions cannot pile up: 0.1 and 0.2 are added as 10 and
    // 20 paise and give exactly 0.30.
    qint64 totalPaise = 0;
    int row = kHeadingRow + 1;
    for (const PaymentExportRow &p : payments) {
        // Both lambdas hold row by reference and write to its current value, so ++row has to stay
        // the last step of the pass.
        const auto text = [&](int column, const QString &value) {
            ws.setText(row, column, dashed(value));
        };
        const auto amount = [&](int column, double value) {
            ws.setNumber(row, column, rupees(value), moneyCell);
        };
        // Written without the dash: an empty status stays an empty text.
        ws.setText(row, 0, p.status);
        text(1, p.groupCode);
        text(2, p.paymentType);
        text(3, p.payeeKind);
        // Stored as a real date, so the column sorts by time and not by spelling. The day is taken
        // as it comes, without the shift to India that the approval time gets below. An unreadable
        // date leaves an empty text, not a dash.
        const QDateTime paid = date_utils::reportDateValue(p.paymentDate);
        if (paid.isValid())
            ws.setDate(row, 4, paid.date(), dateCell);
        else
            ws.setText(row, 4, QString());
        text(5, p.paymentMode);
        text(6, p.bankName);
        text(7, p.utrNo);
        text(8, p.vendorName);
        text(9, p.clientName);
        text(10, p.associateName);
        text(11, p.purchaseCode);
        text(12, p.saleCode);
        amount(13, p.amount);
        amount(14, p.alreadyPaid);
        amount(15, p.pendingApprovalAmount);
        amount(16, p.netPayable);
        amount(17, p.alreadyReceived);
        amount(18, p.netReceivable);
        amount(19, p.associateRate);
        ws.setText(row, 20, p.hasAssociate ? QStringLiteral("Yes") : QStringLiteral("No"));
        amount(21, p.remainingVendor);
        amount(22, p.remainingAssociate);
        amount(23, p.remainingClient);
        text(24, p.remarks);
        text(25, p.processedByName);
        text(26, p.approvedByName);
        // The approval time in India: its date and its time of day.
        const QDateTime approved = date_utils::reportDateValue(p.approvedAt);
        if (approved.isValid()) {
            // Going to UTC first gives the offset one fixed base. The result is still marked as
            // UTC, but its date and clock read as in India: 20:00 UTC becomes 01:30 of the next
            // day, so the date cell has to come from this value too.
            const QDateTime ist = approved.toUTC().addSecs(date_utils::kIstOffsetSeconds);
            ws.setDate(row, 27, ist.date(), dateCell);
            const QTime t = ist.time();
            // A spreadsheet keeps a time as a fraction of a day: 18:30 is 66600 of 86400 seconds,
            // about 0.7708.
            ws.setNumber(row, 28, (t.hour() * 3600 + t.minute() * 60 + t.second()) / 86400.0,
                         timeCell);
        } else {
            ws.setText(row, 27, QString());
            ws.setText(row, 28, QString());
        }
        // The total adds the amounts as shown, so it equals the sum of the cells above it.
        totalPaise += money::toPaise(p.amount);
        ++row;
    }
    // After the loop, row points just below the last payment: three payments fill 6, 7 and 8, and
    // the total goes to 9. Only the Amount column is summed, and an empty list gets no total.
    if (!payments.isEmpty()) {
        ws.setText(row, 0, QStringLiteral("TOTAL"), bold);
        ws.setNumber(row, kAmountColumn, money::fromPaise(totalPaise), total);
    }
    for (int c = 0; c < kColumns; ++c)
        ws.setColumnWidth(c, isMoneyColumn(c) ? 16 : 20);
    // Has to come last, as it completes the file that exportExcel then moves.
    workbook.finish();
}

// All cells are finished texts here, so amounts carry their currency format and the payment date
// appears as it was received.
QByteArray PaymentExportHelper::buildPdfBytes(const QList<PaymentExportRow> &payments,
                                              const QString &filterText)
{
    qint64 totalPaise = 0;
    QList<QStringList> rows;
    // One more than the payments, for the TOTAL row.
    rows.reserve(payments.size() + 1);
    for (const PaymentExportRow &p : payments) {
        totalPaise += money::toPaise(p.amount);
        // The order has to match the headers list below, cell for cell. Status and payeeKind get
        // no dash when blank.
        rows << QStringList{p.status,
                            dashed(p.groupCode),
                            dashed(p.paymentType),
                            p.payeeKind,
                            dashed(p.paymentDate),
                            dashed(p.paymentMode),
                            dashed(p.bankName),
                            dashed(p.utrNo),
                            dashed(p.vendorName),
                            dashed(p.clientName),
                            dashed(p.associateName),
                            dealCode(p),
                            currency_format::formatInr(p.amount)};
    }
    // Worked out even for an empty list, because the summary line above the table prints it as
    // well.
    const double total = money::fromPaise(totalPaise);
    if (!payments.isEmpty()) {
        // As long as the header list, so that last() falls in the Amount column.
        QStringList last(13, QString());
        last.first() = QStringLiteral("TOTAL");
        last.last() = currency_format::formatInr(total);
        rows << last;
    }
    const QStringList headers = {
        QStringLiteral("Status"),      QStringLiteral("Code"),      QStringLiteral("Type"),
        QStringLiteral("Payment For"), QStringLiteral("Date"),      QStringLiteral("Mode"),
        QStringLiteral("Bank"),        QStringLiteral("UTR No"),    QStringLiteral("Vendor"),
        QStringLiteral("Client"),      QStringLiteral("Associate"), QStringLiteral("Deal Code"),
        QStringLiteral("Amount")};

    PdfTableDocument document;
    document.setTitle(QStringLiteral("Share Payment Report"));
    document.addLine(QStringLiteral("Share Payment Report"), 16, true);
    document.addSpace(4);
    document.addLine(QStringLiteral("Generated: ") + generatedAt(), 8);
    document.addLine(QStringLiteral("Filter: ") + scopeText(filterText), 8);
    document.addLine(QStringLiteral("Rows: %1    Total amount: %2")
                         .arg(payments.size())
                         .arg(currency_format::formatInr(total)),
                     8);
    document.addSpace(10);
    document.setTable(headers, rows);
    // Index 12 is Amount, the last of the 13 columns.
    document.setRightAligned(12);
    return document.toPdf();
}

// The stamp stops at the minute, so two exports within one minute ask for the same name. Callers
// therefore report the name of the saved path and not this one.
QString PaymentExportHelper::fileName(const QString &extension)
{
    return QStringLiteral("payment_report_") + nowIst().toString(QStringLiteral("yyyyMMdd_HHmm")) +
           QLatin1Char('.') + extension;
}

// The parameters are values because the coroutine can be suspended at co_await, when a caller's
// temporaries may be gone.
QCoro::Task<QString> PaymentExportHelper::save(QByteArray bytes, QString extension)
{
    const platform::FileSaver::SaveResult saved =
        co_await export_files::saveToDownloads(fileName(extension), bytes);
    co_return QFileInfo(saved.path).fileName(); // a second one in the minute is "name (1)"
}

QCoro::Task<QString> PaymentExportHelper::exportExcel(QList<PaymentExportRow> payments,
                                                      QString filterText)
{
    // Written straight to a file off the UI thread, then moved into Downloads.
    std::function<void(QString)> write = [payments, filterText](QString path) {
        writeExcelFile(payments, filterText, path);
    };
    auto writing = export_files::writeOffThread(QStringLiteral("xlsx"), std::move(write));
    const QString finished = co_await std::move(writing);
    auto moving = export_files::moveToDownloads(fileName(QStringLiteral("xlsx")), finished);
    const platform::FileSaver::SaveResult saved = co_await std::move(moving);
    co_return QFileInfo(saved.path).fileName();
}

QCoro::Task<QString> PaymentExportHelper::exportPdf(QList<PaymentExportRow> payments,
                                                    QString filterText)
{
    // Like the workbook export, but the whole document passes through memory as bytes before
    // save() writes it.
    const auto build = [payments, filterText] { return buildPdfBytes(payments, filterText); };
    const QByteArray bytes = co_await export_files::buildOffThread(build);
    const QString extension = QStringLiteral("pdf");
    co_return co_await save(bytes, extension);
}

const QStringList &PaymentExportHelper::headings()
{
    // Built on first use, which C++ makes thread-safe; that matters because writeExcelFile asks
    // for it on a worker thread. "Amount" has to stay at index 13, in step with kAmountColumn.
    static const QStringList list{QStringLiteral("Status"),
                                  QStringLiteral("Group Code"),
                                  QStringLiteral("Type"),
                                  QStringLiteral("Payment For"),
                                  QStringLiteral("Date"),
                                  QStringLiteral("Mode"),
                                  QStringLiteral("Bank"),
                                  QStringLiteral("UTR No"),
                                  QStringLiteral("Vendor"),
                                  QStringLiteral("Client"),
                                  QStringLiteral("Associate"),
                                  QStringLiteral("Buy Deal"),
                                  QStringLiteral("Sale Deal"),
                                  QStringLiteral("Amount"),
                                  QStringLiteral("Already Paid"),
                                  QStringLiteral("Pending Approval"),
                                  QStringLiteral("Net Payable"),
                                  QStringLiteral("Already Received"),
                                  QStringLiteral("Net Receivable"),
                                  QStringLiteral("Associate Rate"),
                                  QStringLiteral("Has Associate"),
                                  QStringLiteral("Remaining Vendor"),
                                  QStringLiteral("Remaining Associate"),
                                  QStringLiteral("Remaining Client"),
                                  QStringLiteral("Remarks"),
                                  QStringLiteral("Processed By"),
                                  QStringLiteral("Approved By"),
                                  QStringLiteral("Approved Date"),
                                  QStringLiteral("Approved Time")};
    ;
    return list;
}
