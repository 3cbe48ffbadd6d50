/*
 * Turns the bytes of an uploaded workbook into rows of cell text, using minizip to unpack members
 * and QXmlStreamReader to walk their XML. firstSheetRows drives it: it loads the shared string
 * table, follows the workbook's relationships to the first sheet, then streams that sheet cell by
 * cell. The helpers that walk XML share one reader, so each must stop exactly at its closing tag
 * for the caller's loop to stay in step. Failures come back as nullopt with a message in error.
 */
#include "xlsx_rows.h"

#include <QHash>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <cmath>
#include <unzip.h>

namespace norvane::devserver::xlsx {

namespace {

// The bytes of one member of the zip, nullopt when it has none of that name.
std::optional<QByteArray> member(unzFile zip, const char *name)
{
    // Locating makes the member current in the zip handle, and opening acts on that current
    // member, so the order matters.
    if (unzLocateFile(zip, name, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return std::nullopt;
    QByteArray out;
    char buffer[16384];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    unzCloseCurrentFile(zip);
    // A negative count is a read error; the bytes gathered so far are dropped instead of being
    // passed on as a whole member.
    if (n < 0)
        return std::nullopt;
    return out;
}

// An absent attribute gives "", which callers rely on: a cell without "t" counts as a number, a
// row without "r" as unnumbered.
QString attribute(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

// The sheet the workbook lists first (by its relationship), or sheet1.
QByteArray firstSheetPath(unzFile zip)
{
    const QByteArray fallback = "xl/worksheets/sheet1.xml";
    const std::optional<QByteArray> workbook = member(zip, "xl/workbook.xml");
    const std::optional<QByteArray> rels = member(zip, "xl/_rels/workbook.xml.rels");
    if (!workbook || !rels)
        return fallback;
    QString id;
    for (QXmlStreamReader xml(*workbook); !xml.atEnd() && id.isEmpty();)
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet")
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.name() == u"id")
                    id = a.value().toString();
    for (QXmlStreamReader xml(*rels); !xml.atEnd();) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship" || attribute(xml, "Id") != id)
            continue;
        // A leading slash means the path starts at the zip's root; otherwise it is relative to
        // xl/, so "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml".
        QString target = attribute(xml, "Target");
        if (target.startsWith(QLatin1Char('/')))
            return target.mid(1).toUtf8();
        return ("xl/" + target).toUtf8();
    }
    return fallback;
}

// The texts of the <t> elements inside the current element, until it ends.
QString textsUntilEnd(QXmlStreamReader &xml, QStringView end)
{
    QString out;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == u"t")
            out += xml.readElementText();
        else if (token == QXmlStreamReader::EndElement && xml.name() == end)
            break;
    }
    return out;
}

// Cells refer to these strings by position, so an empty <si> must still add an entry.
QStringList sharedStrings(unzFile zip)
{
    QStringList out;
    const std::optional<QByteArray> bytes = member(zip, "xl/sharedStrings.xml");
    if (!bytes)
        return out;
    for (QXmlStreamReader xml(*bytes); !xml.atEnd();)
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            out << textsUntilEnd(xml, u"si");
    return out;
}

// "C12" -> 2
int columnOf(const QString &reference)
{
    // Base 26 with A as 1, so "AB7" gives 1, then 1 * 26 + 2 = 28, and returns 27. A reference
    // without leading letters returns -1.
    int column = 0;
    for (const QChar ch : reference) {
        if (!ch.isLetter())
            break;
        column = column * 26 + (ch.toUpper().unicode() - 'A' + 1);
    }
    return column - 1;
}

QString numberText(const QString &value)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    // "9.1E3" becomes "9100", while "12.5" and non-numeric text stay as written. Below 1e15 a
    // double holds whole numbers exactly and fits qint64.
    if (ok && std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15)
        return QString::number(qint64(v)); // a phone typed as a number: all its digits
    return value;
}

} // namespace

std::optional<QList<Row>> firstSheetRows(const QByteArray &bytes, QString *error)
{
    // unzOpen64 takes a path, so the bytes go through a temporary file, flushed so that the second
    // handle sees them all.
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        *error = QStringLiteral("The upload could not be read.");
        return std::nullopt;
    }
    unzFile zip = unzOpen64(QFile::encodeName(file.fileName()).constData());
    if (!zip) {
        *error = QStringLiteral("The file is not an .xlsx workbook.");
        return std::nullopt;
    }
    const QStringList strings = sharedStrings(zip);
    const std::optional<QByteArray> sheet = member(zip, firstSheetPath(zip).constData());
    unzClose(zip);
    if (!sheet) {
        *error = QStringLiteral("The workbook has no sheet.");
        return std::nullopt;
    }
    QList<Row> rows;
    QXmlStreamReader xml(*sheet);
    Row row;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == u"row") {
            // An unnumbered row follows the previous one: after row 5 comes 6. Blank rows count
            // too, since row keeps its number even when not appended.
            const int last = row.number;
            row = Row{};
            row.number = attribute(xml, "r").toInt();
            if (row.number <= 0)
                row.number = last + 1;
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"row") {
            bool any = false;
            for (const QString &cell : row.cells)
                any = any || !cell.trimmed().isEmpty();
            if (any)
                rows.append(row);
        } else if (token == QXmlStreamReader::StartElement && xml.name() == u"c") {
            const int column = columnOf(attribute(xml, "r"));
            const QString type = attribute(xml, "t");
            QString value;
            if (type == u"inlineStr") {
                value = textsUntilEnd(xml, u"c");
            } else {
                // Only <v> is taken, so a formula's own text is passed over.
                while (!xml.atEnd()) {
                    const QXmlStreamReader::TokenType t = xml.readNext();
                    if (t == QXmlStreamReader::StartElement && xml.name() == u"v")
                        value = xml.readElementText();
                    else if (t == QXmlStreamReader::EndElement && xml.name() == u"c")
                        break;
                }
                if (type == u"s")
                    value = strings.value(value.toInt());
                else if (type.isEmpty() || type == u"n")
                    value = numberText(value);
            }
            // 16384 is the format's column limit (XFD) and also bounds the padding below; a cell
            // with no usable reference is skipped.
            if (column >= 0 && column < 16384) {
                while (row.cells.size() <= column)
                    row.cells << QString();
                row.cells[column] = value;
            }
        }
    }
    // Malformed or truncated XML also ends the loop, so the rows read so far are discarded here.
    if (xml.hasError()) {
        *error = QStringLiteral("The sheet could not be read: %1").arg(xml.errorString());
        return std::nullopt;
    }
    return rows;
}

} // namespace norvane::devserver::xlsx
