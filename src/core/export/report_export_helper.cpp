/*
 * Turns report rows of loosely typed QVariants into a printed PDF, a shared PDF or an Excel
 * workbook. For a PDF, pdfText renders each value and buildPdfBytes lays out the table, run off
 * the UI thread by buildPdfBytesAsync before the platform gets the bytes. For Excel, cellFor gives
 * each value a type and a format, reading dates and plain numbers out of strings, and rowSource
 * calls it only when ProExcelExport asks for a row. The format of a date cell also decides,
 * through hasClock, whether its column is split.
 */
#include "core/export/report_export_helper.h"

#include "core/app_error.h"
#include "core/export/export_files.h"
#include "core/export/pdf_table_document.h"
#include "core/export/pro_excel_export.h"
#include "core/utils/date_utils.h"
#include "core/utils/variant_kinds.h"
#include "platform/file_saver.h"
#include "platform/platform.h"
#include "platform/printing.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace {

// "0.00##": two to four decimals, no grouping.
QString decimalText(double value)
{
    // NaN and infinity give a blank cell instead of "nan" or "inf".
    if (!std::isfinite(value))
        return QString();
    QString s = QString::number(value, 'f', 4);
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    qsizetype end = s.size();
    // Stops two digits after the point: "2.5000" becomes "2.50", "1.2340" becomes "1.234".
    while (end > point + 3 && s.at(end - 1) == QLatin1Char('0'))
        --end;
    s.truncate(end);
    // A tiny negative such as -0.00001 rounds to "-0.0000" and is trimmed to "-0.00"; the sign is
    // dropped so that it reads as zero.
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    return s;
}

QString cellText(const XlCell &cell)
{
    // A valid date wins over a number, and a number over the text.
    if (cell.date.isValid()) {
        const QTime t = cell.date.time();
        const bool clock = t.hour() || t.minute() || t.second();
        return QLocale::c().toString(cell.date, clock ? QStringLiteral("dd-MM-yyyy hh:mm AP")
                                                      : QStringLiteral("dd-MM-yyyy"));
    }
    if (cell.number) {
        // llround has no defined result for NaN or infinity, so those go on to decimalText and
        // come out blank. Halves round away from zero: 2.5 prints as 3.
        if (cell.numberFormat == QLatin1String("0") && std::isfinite(*cell.number))
            return QString::number(std::llround(*cell.number));
        return decimalText(*cell.number);
    }
    return cell.text;
}

int twoDigitYear(int yy)
{
    // Within 80 years before and 20 years after today.
    const int now = date_utils::todayIst().year();
    // Starts in the current century, then moves by one if outside the window. In 2025, 45 stays
    // 2045 but 46 becomes 1946; in 2090, 05 starts as 2005 and becomes 2105.
    int year = now / 100 * 100 + yy;
    if (year > now + 20)
        year -= 100;
    else if (year < now - 80)
        year += 100;
    return year;
}

int monthOf(const QString &abbreviation)
{
    static const QStringList months = {
        QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
        QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
        QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    // An unknown abbreviation has index -1 and so gives 0, which parseDate refuses.
    return int(months.indexOf(abbreviation.toLower())) + 1;
}

bool isDigit(QChar c)
{
    // Only ASCII digits, matching the [0-9] of the date patterns; QChar::isDigit would also accept
    // digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// False only for text that none of parseDate's forms can match: they all have "-" after four
// digits or a "-" or blank after one or two.
bool mayBeDate(const QString &s)
{
    const qsizetype n = s.size();
    // A position past the end yields a null character, so short strings can be tested without
    // reading out of bounds.
    const auto at = [&](qsizetype i) { return i < n ? s.at(i) : QChar(); };
    return at(4) == QLatin1Char('-') || at(1) == QLatin1Char('-') || at(2) == QLatin1Char('-') ||
           at(1) == QLatin1Char(' ') || at(2) == QLatin1Char(' ');
}

// Throws what the platform reports as a failure; a cancelled dialog is not one.
void checkPrinting(bool ok, bool cancelled, const QString &error)
{
    if (!ok && !cancelled)
        throw AppError(error.isEmpty() ? QStringLiteral("Printing failed") : error);
}

} // namespace

QString ReportExportHelper::fileSafe(const QString &text)
{
    // Each refused character becomes its own underscore, so "Sales: May" turns into "Sales__May".
    // Empty text stays empty, and the callers put "report" in its place.
    static const QRegularExpression refused(QStringLiteral("[^A-Za-z0-9_-]"));
    QString out = text;
    out.replace(refused, QStringLiteral("_"));
    return out;
}

QString ReportExportHelper::pdfFileName(const QString &title)
{
    QString base = fileSafe(title);
    if (base.isEmpty())
        base = QStringLiteral("report");
    return platform::plainFileName(base + QStringLiteral(".pdf"));
}

QString ReportExportHelper::pdfText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.canConvert<XlCell>() && value.typeId() == qMetaTypeId<XlCell>())
        return cellText(value.value<XlCell>());
    if (variant_kinds::isReal(value))
        return decimalText(value.toDouble());
    // A bare date-time prints in ISO form, unlike a date inside an XlCell, which cellText prints
    // day first.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(Qt::ISODate);
    return value.toString();
}

// Tries the ISO form first, then the three day-first forms. No match, or a match with impossible
// parts, gives nullopt, and cellFor then goes on to treat the string as a number or text.
std::optional<QDateTime> ReportExportHelper::parseDate(const QString &s)
{
    static const QRegularExpression isoDate(
        QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}([T ][0-9]{2}:[0-9]{2}.*)?$"));
    if (isoDate.match(s).hasMatch()) {
        // An impossible date (2024-02-30) stays unread; it does not roll into March.
        const QDateTime read = date_utils::reportDateValue(s);
        if (!read.isValid())
            return std::nullopt;
        // A date alone is that calendar day, as the other date forms below are.
        if (s.size() == 10)
            return date_utils::istDayStart(read.date());
        return read;
    }

    static const QRegularExpression shortDate(
        QStringLiteral("^([0-9]{1,2})-([0-9]{1,2})-([0-9]{2})$"));
    static const QRegularExpression shortStamp(QStringLiteral(
        "^([0-9]{1,2})-([0-9]{1,2})-([0-9]{2}), ([0-9]{1,2}):([0-9]{2}) ([AaPp][Mm])$"));
    static const QRegularExpression longDate(
        QStringLiteral("^([0-9]{1,2}) ([A-Za-z]{3}) ([0-9]{4})$"));

    if (const auto m = shortDate.match(s); m.hasMatch()) {
        // The captures are day, month, year, while QDate takes year, month, day: "05-03-24" is 5
        // March.
        const QDate date(twoDigitYear(m.captured(3).toInt()), m.captured(2).toInt(),
                         m.captured(1).toInt());
        if (date.isValid())
            return date_utils::istDayStart(date);
    }
    if (const auto m = shortStamp.match(s); m.hasMatch()) {
        const QDate date(twoDigitYear(m.captured(3).toInt()), m.captured(2).toInt(),
                         m.captured(1).toInt());
        int hour = m.captured(4).toInt();
        const int minute = m.captured(5).toInt();
        const bool pm = m.captured(6).compare(QLatin1String("pm"), Qt::CaseInsensitive) == 0;
        if (date.isValid() && hour <= 12 && minute <= 59) {
            // The remainder turns 12 into 0 before the afternoon is added: 12 AM is 0, 12 PM is 12
            // and 3 PM is 15.
            hour = hour % 12 + (pm ? 12 : 0);
            return date_utils::istMoment(date, QTime(hour, minute));
        }
    }
    if (const auto m = longDate.match(s); m.hasMatch()) {
        const int month = monthOf(m.captured(2));
        const QDate date(m.captured(3).toInt(), month, m.captured(1).toInt());
        if (month > 0 && date.isValid())
            return date_utils::istDayStart(date);
    }
    return std::nullopt;
}

XlCell ReportExportHelper::dateCell(const QDateTime &value)
{
    // Convert first: whether the time is midnight, and which day it is, are judged on the wall
    // clock that gets written, not in the value's own zone.
    const QDateTime wall = date_utils::istWallClock(value);
    const QTime t = wall.time();
    const bool clock = t.hour() || t.minute() || t.second();
    // A value at exactly midnight gets the date-only format, so by itself it does not cause its
    // column to be split.
    return XlCell::fromDate(wall, clock ? QStringLiteral("dd-mm-yyyy hh:mm AM/PM")
                                         : QStringLiteral("dd-mm-yyyy"));
}

XlCell ReportExportHelper::cellFor(const QVariant &value)
{
    // A cell the caller has already typed passes through untouched, keeping its own format.
    if (value.typeId() == qMetaTypeId<XlCell>())
        return value.value<XlCell>();
    // A missing value still takes up a cell, so the later values of the row stay under their
    // headings.
    if (!value.isValid() || value.isNull())
        return XlCell::fromText(QStringLiteral(""));
    if (value.typeId() == QMetaType::QDateTime)
        return dateCell(value.toDateTime());
    if (value.typeId() == QMetaType::QDate) {
        // Only the wall-clock fields are written: a day needs no time zone (a local one would
        // look the zone up for every cell).
        static const QString dayFormat(QStringLiteral("dd-mm-yyyy"));
        return XlCell::fromDate(QDateTime(value.toDate(), QTime(0, 0), QTimeZone::utc()),
                                dayFormat);
    }
    if (variant_kinds::isInteger(value))
        return XlCell::fromNumber(value.toDouble(), QStringLiteral("0"));
    if (variant_kinds::isReal(value))
        return XlCell::fromNumber(value.toDouble(), QStringLiteral("0.00####"));

    // A QString is read in place, which spares a copy for every cell of a large report.
    const QString s = value.typeId() == QMetaType::QString
                          ? static_cast<const QString *>(value.constData())->trimmed()
                          : value.toString().trimmed();
    if (s.isEmpty())
        return XlCell::fromText(QStringLiteral(""));
    // Every date form and every number starts with a digit or a minus sign.
    if (!isDigit(s.front()) && s.front() != QLatin1Char('-'))
        return XlCell::fromText(s);
    // The cheap test keeps the regular expressions away from plain numbers. Text that passes it
    // but is no date, such as "12-A", falls through to the number scan and ends as text.
    if (mayBeDate(s)) {
        if (const auto date = parseDate(s))
            return dateCell(*date);
    }

    // A plain number, -?[0-9]+(\.[0-9]+)?, of fewer than 16 digits and without a leading zero.
    const qsizetype n = s.size();
    qsizetype i = s.front() == QLatin1Char('-') ? 1 : 0;
    const qsizetype wholeStart = i;
    while (i < n && isDigit(s.at(i)))
        ++i;
    const qsizetype whole = i - wholeStart;
    qsizetype decimals = 0;
    if (whole > 0 && i < n && s.at(i) == QLatin1Char('.')) {
        const qsizetype fractionStart = ++i;
        while (i < n && isDigit(s.at(i)))
            ++i;
        decimals = i - fractionStart;
        if (decimals == 0)
            i = -1; // a point without digits after it
    }
    // Codes such as "007" stay text so that their zeros survive; "0" and "0.5" have a single whole
    // digit and are numbers.
    const bool leadingZero = whole > 1 && s.at(wholeStart) == QLatin1Char('0');
    // The scan must have reached the end, so "12kg" stays text. Excel keeps 15 significant digits,
    // so a longer account number would lose its last ones as a number.
    if (whole > 0 && i == n && whole + decimals < 16 && !leadingZero) {
        static const QString integer(QStringLiteral("0"));
        // Keeps the decimals as typed: "12.50" is stored as 12.5 with format "0.00" and still
        // shows 12.50.
        const QString format =
            decimals == 0 ? integer : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
        return XlCell::fromNumber(s.toDouble(), format);
    }
    return XlCell::fromText(s);
}

namespace {

// ProExcelExport::hasClock(cellFor(value)), without typing a number or a text that cannot be
// a date.
bool typedWithClock(const QVariant &value)
{
    if (variant_kinds::isNumber(value) || value.typeId() == QMetaType::QDate)
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString &text = *static_cast<const QString *>(value.constData());
        // Leading blanks are skipped because cellFor trims them. A leading minus can be ruled out
        // too, as every date form starts with a digit.
        const auto first =
            std::find_if_not(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
        if (first == text.end() || !isDigit(*first))
            return false;
    }
    // Whatever is left goes through cellFor itself, so the answer always agrees with the cell
    // written later.
    return ProExcelExport::hasClock(ReportExportHelper::cellFor(value));
}

} // namespace

XlRowSource ReportExportHelper::rowSource(const QList<QVariantList> &rows)
{
    XlRowSource source;
    source.count = rows.size();
    // Both functions hold the list by value, so the source stays valid after the caller's list is
    // gone; QList shares its data, so this copies no rows.
    source.row = [rows](qsizetype index) {
        const QVariantList &values = rows.at(index);
        QList<XlCell> cells;
        cells.reserve(values.size());
        for (const QVariant &value : values)
            cells << cellFor(value);
        return cells;
    };
    source.hasClock = [rows](qsizetype index, qsizetype column) {
        const QVariantList &values = rows.at(index);
        // Rows may be shorter than the header; a missing cell counts as having no clock.
        return column < values.size() && typedWithClock(values.at(column));
    };
    return source;
}

// Runs on a worker thread through buildPdfBytesAsync, so it must not touch widgets. All texts are
// held in memory at once, unlike the rows of the Excel path.
QByteArray ReportExportHelper::buildPdfBytes(const QString &title, const QStringList &headers,
                                             const QList<QVariantList> &rows)
{
    QList<QStringList> texts;
    texts.reserve(rows.size());
    for (const QVariantList &row : rows) {
        QStringList cells;
        cells.reserve(row.size());
        for (const QVariant &value : row)
            cells << pdfText(value);
        texts << cells;
    }
    PdfTableDocument document;
    document.setTitle(title);
    document.addLine(title, 16, true);
    document.addSpace(10);
    document.setTable(headers, texts);
    return document.toPdf();
}

QCoro::Task<QByteArray> ReportExportHelper::buildPdfBytesAsync(QString title, QStringList headers,
                                                               QList<QVariantList> rows)
{
    // The captures are copies, so the worker does not depend on the coroutine's parameters.
    const auto build = [title, headers, rows] { return buildPdfBytes(title, headers, rows); };
    co_return co_await export_files::buildOffThread(build);
}

QCoro::Task<> ReportExportHelper::printReport(QStringList headers, QString title,
                                              QList<QVariantList> rows)
{
    const QByteArray pdf = co_await buildPdfBytesAsync(title, headers, rows);
    const QString jobName = pdfFileName(title);
    const platform::Printing::Result result = co_await platform::printing().printPdf(pdf, jobName);
    // A cancelled dialog ends the task normally; any other failure reaches the awaiting caller as
    // AppError.
    checkPrinting(result.ok, result.cancelled, result.error);
}

QCoro::Task<> ReportExportHelper::exportPdf(QStringList headers, QString title,
                                            QList<QVariantList> rows)
{
    const QByteArray pdf = co_await buildPdfBytesAsync(title, headers, rows);
    const QString fileName = pdfFileName(title);
    const platform::FileSaver::SaveResult result =
        co_await platform::printing().sharePdf(pdf, fileName);
    checkPrinting(result.ok, result.cancelled, result.error);
}

QCoro::Task<> ReportExportHelper::exportExcel(QWidget *context, QStringList headers, QString title,
                                              QList<QVariantList> rows)
{
    QString sheetTitle = title;
    // The sheet name and file name go opposite ways: "Stock_Report: May" names the sheet "Stock
    // Report: May" and the file "Stock_Report__May".
    sheetTitle.replace(QLatin1Char('_'), QLatin1Char(' '));
    QString fileBase = fileSafe(title);
    if (fileBase.isEmpty())
        fileBase = QStringLiteral("report");

    // Each row is typed as the workbook is written (off the UI thread, with the workbook), so
    // no typed copy of a large report is held.
    XlSheet sheet;
    sheet.title = sheetTitle;
    sheet.headers = headers;
    sheet.source = rowSource(rows);
    QList<XlSheet> sheets;
    sheets << std::move(sheet);
    co_await ProExcelExport::exportSheets(context, fileBase, std::move(sheets));
}
