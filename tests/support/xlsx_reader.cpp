/*
 * Turns the bytes of an xlsx archive into plain structs that tests can inspect. The archive is
 * unpacked in memory into a map from entry name to content, and the workbook part then leads to
 * each sheet through relationship ids. Shared strings and styles are read before the sheets,
 * because cells refer to both by index. The XML helpers share one forward-only reader with their
 * callers, so where each helper leaves it matters. An unreadable archive, a missing workbook part
 * or a failed sheet ends the read without a result.
 */
#include "support/xlsx_reader.h"

#include <QXmlStreamReader>
#include <cmath>
#include <cstring>
#include <unzip.h>

namespace norvane::test {

namespace {

// ---- zip entries from memory

struct MemoryFile
{
    // Not owned: the bytes must stay alive and unchanged while the archive is open.
    const QByteArray *data = nullptr;
    // Stays between 0 and the data size; memRead and memSeek both keep it there.
    qint64 pos = 0;
};

// The opaque pointer set by unzipAll() doubles as the stream handle, so the file name and mode are
// ignored. Opening rewinds to the start.
voidpf ZCALLBACK memOpen(voidpf opaque, const char *, int)
{
    auto *file = static_cast<MemoryFile *>(opaque);
    file->pos = 0;
    return file;
}

// Gives fewer bytes than asked near the end and 0 at the end: with 100 bytes and pos 90, a request
// for 32 copies 10 and moves pos to 100.
uLong ZCALLBACK memRead(voidpf, voidpf stream, void *buf, uLong size)
{
    auto *file = static_cast<MemoryFile *>(stream);
    const qint64 left = file->data->size() - file->pos;
    const qint64 n = std::min<qint64>(left, qint64(size));
    if (n <= 0)
        return 0;
    std::memcpy(buf, file->data->constData() + file->pos, std::size_t(n));
    file->pos += n;
    return uLong(n);
}

// The archive is opened for reading, so the callback just reports that no bytes were written.
uLong ZCALLBACK memWrite(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

long ZCALLBACK memTell(voidpf, voidpf stream)
{
    return long(static_cast<MemoryFile *>(stream)->pos);
}

// Returns 0 on success and -1 for a target outside the data, in which case pos is unchanged. The
// position just past the last byte is allowed: seeking to the end with offset 0 and then asking
// memTell() is how a reader learns the size.
long ZCALLBACK memSeek(voidpf, voidpf stream, uLong offset, int origin)
{
    auto *file = static_cast<MemoryFile *>(stream);
    qint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = file->pos;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = file->data->size();
        break;
    default:
        base = 0;
        break;
    }
    const qint64 target = base + qint64(offset);
    if (target < 0 || target > file->data->size())
        return -1;
    file->pos = target;
    return 0;
}

// Nothing to release: the MemoryFile is a local of unzipAll().
int ZCALLBACK memClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK memError(voidpf, voidpf)
{
    return 0;
}

// Reads each entry completely into the map, keyed by its path in the archive. On failure the
// entries read so far stay in the map, so the caller must go by the result. The local MemoryFile
// has to outlive the zip handle, which is closed on both the good and the bad path.
bool unzipAll(const QByteArray &bytes, QHash<QString, QByteArray> &entries, QString *error)
{
    MemoryFile file;
    file.data = &bytes;
    zlib_filefunc_def functions{};
    functions.zopen_file = memOpen;
    functions.zread_file = memRead;
    functions.zwrite_file = memWrite;
    functions.ztell_file = memTell;
    functions.zseek_file = memSeek;
    functions.zclose_file = memClose;
    functions.zerror_file = memError;
    functions.opaque = &file;

    // The name merely satisfies the interface; memOpen() ignores it.
    unzFile zip = unzOpen2("memory.xlsx", &functions);
    if (!zip) {
        if (error)
            *error = QStringLiteral("not a zip archive");
        return false;
    }
    bool ok = true;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[1024];
        unz_file_info info;
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK) {
            ok = false;
            break;
        }
        QByteArray content;
        content.reserve(qsizetype(info.uncompressed_size));
        char buffer[65536];
        int n = 0;
        // A positive count is data, 0 is the end of the entry and a negative value is an error,
        // which is why n is looked at again after the loop.
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            content.append(buffer, n);
        // Closing after a full read also reports a checksum mismatch, so a damaged entry fails
        // here even though its bytes could be unpacked.
        const bool readOk = n == 0 && unzCloseCurrentFile(zip) == UNZ_OK;
        if (!readOk) {
            ok = false;
            break;
        }
        entries.insert(QString::fromUtf8(name), content);
    }
    unzClose(zip);
    if (!ok && error)
        *error = QStringLiteral("a zip entry cannot be read");
    return ok;
}

// ---- XML helpers

// A stored column width (which carries the cell padding) as Excel shows it: characters of
// the default font's 7-pixel digit, two decimals.
double shownWidth(double stored)
{
    // Goes through whole pixels, as the display does. A stored 9.140625 gives (2340 + 18) / 256 *
    // 7 = 64.48, so 64 pixels; less 5 that is 59, and 59 / 7 rounds to 8.43. A stored 0.5 comes to
    // 3 pixels, which would turn negative and is held at 0.
    const double digit = 7;
    const double pixels = std::floor((256 * stored + std::floor(128 / digit)) / 256 * digit);
    return std::round(std::max(0.0, pixels - 5) / digit * 100) / 100;
}

QString attr(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

// The relationship id of an element ("r:id", whatever the prefix).
QString relationshipId(const QXmlStreamReader &xml)
{
    // name() is the attribute's local name, so "r:id" matches while "sheetId" does not.
    QString id;
    for (const auto &a : xml.attributes()) {
        if (a.name() == QLatin1String("id"))
            id = a.value().toString();
    }
    return id;
}

// Calls onStart on every start element from where the reader stands to the end of the
// document.
template <typename OnStart> void eachStart(QXmlStreamReader &xml, OnStart onStart)
{
    // The callback may move the reader on itself, for example with readElementText(); the loop
    // carries on from there. Malformed XML also ends the loop, without a sign of it, so a caller
    // that cares must check hasError().
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            onStart();
    }
}

// Calls onStart on every start element inside the element the reader stands on.
template <typename OnStart>
void eachChild(QXmlStreamReader &xml, QLatin1String element, OnStart onStart)
{
    // Visits descendants at any depth and leaves the reader on the closing tag, from where the
    // caller's next readNext() moves on. An empty element such as <c/> still yields a start and an
    // end, so the loop stops without calling onStart. The element must not contain another of its
    // own name, whose closing tag would end the walk early.
    while (!(xml.isEndElement() && xml.name() == element) && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            onStart();
    }
}

// "xl/worksheets/" + "../tables/table1.xml" -> "xl/tables/table1.xml"
QString resolve(const QString &folder, const QString &target)
{
    // A leading slash means the path counts from the archive root. Entry names carry no such
    // slash, so "/xl/tables/table1.xml" becomes "xl/tables/table1.xml".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    // "xl" with "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml". An empty target gives
    // back the folder itself, which readSheet() then reports as a missing sheet.
    QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            parts.removeLast();
        else if (part != QLatin1String("."))
            parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

// Maps each relationship id to its target exactly as written; targets are relative, so callers
// pass them through resolve() with the right folder. Empty input gives an empty map.
QHash<QString, QString> relationships(const QByteArray &xmlBytes)
{
    QHash<QString, QString> out;
    QXmlStreamReader xml(xmlBytes);
    eachStart(xml, [&] {
        if (xml.name() == QLatin1String("Relationship"))
            out.insert(attr(xml, "Id"), attr(xml, "Target"));
    });
    return out;
}

// Text of an <si> or <is> element: every <t>, skipping phonetic runs.
QString richText(QXmlStreamReader &xml)
{
    // The name is kept before the reader moves, since it tells which closing tag ends the text.
    // Runs are joined without a separator: "Net" and " pay" in two runs give "Net pay". The reader
    // is left on that closing tag, still inside the cell for an <is>, so the caller's walk can
    // continue.
    const QString end = xml.name().toString();
    QString text;
    // Above 0 while inside a phonetic run, whose <t> would otherwise be mixed into the visible
    // text.
    int skip = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++skip;
            else if (xml.name() == QLatin1String("t") && skip == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --skip;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

QStringList sharedStrings(const QByteArray &bytes)
{
    // Cells refer to these by position, so an empty <si> must still take its place in the list.
    QStringList out;
    QXmlStreamReader xml(bytes);
    eachStart(xml, [&] {
        if (xml.name() == QLatin1String("si"))
            out << richText(xml);
    });
    return out;
}

QString builtInFormat(int id)
{
    static const QHash<int, QString> formats = {
        {0, QStringLiteral("General")},
        {1, QStringLiteral("0")},
        {2, QStringLiteral("0.00")},
        {3, QStringLiteral("#,##0")},
        {4, QStringLiteral("#,##0.00")},
        {9, QStringLiteral("0%")},
        {10, QStringLiteral("0.00%")},
        {11, QStringLiteral("0.00E+00")},
        {12, QStringLiteral("# ?/?")},
        {13, QStringLiteral("# ?\?/??")},
        {14, QStringLiteral("m/d/yy")},
        {15, QStringLiteral("d-mmm-yy")},
        {16, QStringLiteral("d-mmm")},
        {17, QStringLiteral("mmm-yy")},
        {18, QStringLiteral("h:mm AM/PM")},
        {19, QStringLiteral("h:mm:ss AM/PM")},
        {20, QStringLiteral("h:mm")},
        {21, QStringLiteral("h:mm:ss")},
        {22, QStringLiteral("m/d/yy h:mm")},
        {37, QStringLiteral("#,##0 ;(#,##0)")},
        {38, QStringLiteral("#,##0 ;[Red](#,##0)")},
        {39, QStringLiteral("#,##0.00;(#,##0.00)")},
        {40, QStringLiteral("#,##0.00;[Red](#,##0.00)")},
        {45, QStringLiteral("mm:ss")},
        {46, QStringLiteral("[h]:mm:ss")},
        {47, QStringLiteral("mmss.0")},
        {48, QStringLiteral("##0.0E+0")},
        {49, QStringLiteral("@")},
    };
    return formats.value(id, QStringLiteral("General"));
}

struct Font
{
    // These defaults stand when the font entry lacks the element. The colour is filled from an rgb
    // attribute alone, so one given by theme or index stays empty.
    bool bold = false;
    double size = 0;
    QString color;
};

struct CellStyle
{
    // One cellXfs entry with its indices already replaced by the values they point to, so a cell
    // needs a single lookup. The fill is empty unless the pattern is solid, and border means that
    // all four sides are drawn.
    QString numberFormat = QStringLiteral("General");
    Font font;
    QString fill;
    bool border = false;
    bool wrap = false;
    QString horizontal;
    QString vertical;
};

// The lists of styles.xml that hold the entries read below.
bool isStyleSection(QStringView name)
{
    // cellStyleXfs and dxfs are listed although nothing is taken from them: they hold xf, font,
    // fill and border elements too, and naming them as sections keeps those entries out of the
    // lists that cells index.
    static const QStringList sections = {QStringLiteral("numFmts"), QStringLiteral("fonts"),
                                         QStringLiteral("fills"),   QStringLiteral("borders"),
                                         QStringLiteral("cellXfs"), QStringLiteral("cellStyleXfs"),
                                         QStringLiteral("dxfs")};
    return sections.contains(name);
}

// Collects formats, fonts, fills and borders first and resolves them when cellXfs comes. That
// relies on cellXfs standing after those lists in the part, as the format orders them. The
// position in the result is the number that a cell's s attribute holds.
QList<CellStyle> readStyles(const QByteArray &bytes)
{
    QHash<int, QString> custom;
    QList<Font> fonts;
    QStringList fills;
    QList<bool> borders;
    QList<CellStyle> xfs;

    QXmlStreamReader xml(bytes);
    QString section;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            // Leaving a section clears it, so like-named elements between sections are ignored.
            if (isStyleSection(xml.name()))
                section.clear();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QString n = xml.name().toString();
        if (isStyleSection(n)) {
            section = n;
        } else if (section == QLatin1String("numFmts") && n == QLatin1String("numFmt")) {
            custom.insert(attr(xml, "numFmtId").toInt(), attr(xml, "formatCode"));
        } else if (section == QLatin1String("fonts") && n == QLatin1String("font")) {
            Font font;
            eachChild(xml, QLatin1String("font"), [&] {
                // The element alone switches bold on, as in <b/>; an explicit val of 0 switches it
                // off.
                if (xml.name() == QLatin1String("b"))
                    font.bold = attr(xml, "val") != QLatin1String("0");
                else if (xml.name() == QLatin1String("sz"))
                    font.size = attr(xml, "val").toDouble();
                else if (xml.name() == QLatin1String("color"))
                    font.color = attr(xml, "rgb");
            });
            fonts << font;
        } else if (section == QLatin1String("fills") && n == QLatin1String("fill")) {
            QString color;
            bool solid = false;
            eachChild(xml, QLatin1String("fill"), [&] {
                if (xml.name() == QLatin1String("patternFill"))
                    solid = attr(xml, "patternType") == QLatin1String("solid");
                else if (xml.name() == QLatin1String("fgColor"))
                    color = attr(xml, "rgb");
            });
            // A fill that is not solid still adds an empty entry, or the fillId of later styles
            // would point at the wrong one.
            fills << (solid ? color : QString());
        } else if (section == QLatin1String("borders") && n == QLatin1String("border")) {
            int sides = 0;
            eachChild(xml, QLatin1String("border"), [&] {
                const auto side = xml.name();
                if ((side == QLatin1String("left") || side == QLatin1String("right") ||
                     side == QLatin1String("top") || side == QLatin1String("bottom")) &&
                    !attr(xml, "style").isEmpty())
                    ++sides;
            });
            // With a style on left, right and top but not on bottom the count is 3, and the cell
            // does not count as bordered.
            borders << (sides == 4);
        } else if (section == QLatin1String("cellXfs") && n == QLatin1String("xf")) {
            CellStyle style;
            const int formatId = attr(xml, "numFmtId").toInt();
            // A format defined in the file wins over the built-in one with the same id. Id 9
            // without a definition of its own gives "0%".
            style.numberFormat = custom.value(formatId, builtInFormat(formatId));
            // value() returns a default for an index outside the list, so a bad id gives a plain
            // style instead of a failed assertion.
            style.font = fonts.value(attr(xml, "fontId").toInt());
            style.fill = fills.value(attr(xml, "fillId").toInt());
            style.border = borders.value(attr(xml, "borderId").toInt());
            // Runs last because it moves the reader past the xf start tag, and the id attributes
            // can be read only while the reader stands there.
            eachChild(xml, QLatin1String("xf"), [&] {
                if (xml.name() == QLatin1String("alignment")) {
                    style.wrap = attr(xml, "wrapText") == QLatin1String("1");
                    style.horizontal = attr(xml, "horizontal");
                    style.vertical = attr(xml, "vertical");
                }
            });
            xfs << style;
        }
    }
    return xfs;
}

// Reads one table part. Empty or missing content leaves the table with its default values and is
// not reported as an error.
XlsxTable readTable(const QByteArray &bytes)
{
    XlsxTable table;
    QXmlStreamReader xml(bytes);
    eachStart(xml, [&] {
        const auto n = xml.name();
        if (n == QLatin1String("table")) {
            table.name = attr(xml, "displayName");
            // displayName is preferred, and name is used when it is absent or empty.
            if (table.name.isEmpty())
                table.name = attr(xml, "name");
            table.ref = attr(xml, "ref");
        } else if (n == QLatin1String("autoFilter")) {
            table.hasAutoFilter = true;
        } else if (n == QLatin1String("tableColumn")) {
            table.columns << attr(xml, "name");
        } else if (n == QLatin1String("tableStyleInfo")) {
            table.styleName = attr(xml, "name");
            table.showRowStripes = attr(xml, "showRowStripes") == QLatin1String("1");
            table.showFirstColumn = attr(xml, "showFirstColumn") == QLatin1String("1");
            table.showLastColumn = attr(xml, "showLastColumn") == QLatin1String("1");
        }
    });
    return table;
}

// Fills sheet from one worksheet part in a single pass and looks up its tables afterwards. False
// means that the part is absent, empty or malformed; sheet may then be partly filled and should be
// dropped, as readXlsx() does.
bool readSheet(const QString &path, const QHash<QString, QByteArray> &entries,
               const QStringList &strings, const QList<CellStyle> &styles, XlsxSheet &sheet,
               QString *error)
{
    const QByteArray bytes = entries.value(path);
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("missing sheet ") + path;
        return false;
    }
    QStringList tableIds;
    QXmlStreamReader xml(bytes);
    eachStart(xml, [&] {
        const auto n = xml.name();
        if (n == QLatin1String("mergeCell")) {
            sheet.merges << attr(xml, "ref");
        } else if (n == QLatin1String("pane")) {
            // The prefix test accepts "frozenSplit" as well as "frozen". In a merely split pane
            // the two numbers are distances and not counts of rows and columns, so they are
            // skipped.
            if (attr(xml, "state").startsWith(QLatin1String("frozen"))) {
                sheet.frozenColumns = int(attr(xml, "xSplit").toDouble());
                sheet.frozenRows = int(attr(xml, "ySplit").toDouble());
            }
        } else if (n == QLatin1String("col")) {
            // One element can cover a run of columns: min 2 and max 4 store the same width for
            // columns 2, 3 and 4. The second loop condition stops a run after 16384 columns,
            // however large max is.
            const int first = attr(xml, "min").toInt();
            const int last = attr(xml, "max").toInt();
            const double width = shownWidth(attr(xml, "width").toDouble());
            for (int c = first; c <= last && c - first < 16384; ++c)
                sheet.columnWidths.insert(c, width);
        } else if (n == QLatin1String("c")) {
            // The attributes are read before eachChild() below, which moves the reader off this
            // start tag.
            const QPair<int, int> at = cellAddress(attr(xml, "r"));
            const QString type = attr(xml, "t");
            XlsxCell cell;
            // A cell without an s attribute uses style 0; an index outside the list gives the
            // default style.
            const CellStyle style = styles.value(attr(xml, "s").toInt());
            cell.numberFormat = style.numberFormat;
            cell.bold = style.font.bold;
            cell.fontSize = style.font.size;
            cell.fontColor = style.font.color;
            cell.fillColor = style.fill;
            cell.wrap = style.wrap;
            cell.horizontal = style.horizontal;
            cell.vertical = style.vertical;
            cell.border = style.border;
            QString value;
            bool hasValue = false;
            // The value's meaning depends on the t attribute, so the raw text is kept here and
            // interpreted after the walk. A formula is stored beside the cached value and does not
            // change the type.
            eachChild(xml, QLatin1String("c"), [&] {
                if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText();
                    hasValue = true;
                } else if (xml.name() == QLatin1String("f")) {
                    cell.formula = xml.readElementText();
                } else if (xml.name() == QLatin1String("is")) {
                    cell.text = richText(xml);
                    cell.type = XlsxCell::Type::InlineString;
                }
            });
            if (type == QLatin1String("s")) {
                cell.type = XlsxCell::Type::SharedString;
                // The value is an index here: "3" takes the fourth shared string, and an index
                // past the end gives an empty text.
                cell.text = strings.value(value.toInt());
            } else if (type == QLatin1String("str")) {
                cell.type = XlsxCell::Type::FormulaString;
                cell.text = value;
            } else if (type == QLatin1String("b")) {
                cell.type = XlsxCell::Type::Boolean;
                cell.number = value.toDouble();
            } else if (type == QLatin1String("e")) {
                cell.type = XlsxCell::Type::Error;
                cell.text = value;
            } else if (type != QLatin1String("inlineStr") && hasValue) {
                // Reached by a plain number, which usually has no t attribute. A cell that has a
                // style but no value skips this and keeps its initial type.
                cell.type = XlsxCell::Type::Number;
                cell.number = value.toDouble();
            }
            // Cells without a value are stored too, so styled blanks count towards lastRow() and
            // lastColumn().
            sheet.cells.insert(at, cell);
        } else if (n == QLatin1String("tablePart")) {
            if (const QString id = relationshipId(xml); !id.isEmpty())
                tableIds << id;
        }
    });
    // eachStart() stops silently at broken XML, so this check is what tells a truncated sheet from
    // a complete one.
    if (xml.hasError()) {
        if (error)
            *error = path + QStringLiteral(": ") + xml.errorString();
        return false;
    }
    if (!tableIds.isEmpty()) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        const QString folder = path.left(slash);
        // The relationships of "xl/worksheets/sheet1.xml" are in
        // "xl/worksheets/_rels/sheet1.xml.rels", while their targets are relative to the sheet's
        // own folder.
        const QString relsPath =
            folder + QStringLiteral("/_rels/") + path.mid(slash + 1) + QStringLiteral(".rels");
        const QHash<QString, QString> rels = relationships(entries.value(relsPath));
        // Tables keep the order of their tablePart elements. An id that leads nowhere adds a table
        // with default values instead of failing the sheet.
        for (const QString &id : tableIds)
            sheet.tables << readTable(entries.value(resolve(folder, rels.value(id))));
    }
    return true;
}

} // namespace

// Shows the stored value without applying the number format: 0.5 formatted as "0%" reads "0.5",
// and a true Boolean reads "1".
QString XlsxCell::display() const
{
    switch (type) {
    case Type::Empty:
        return QString();
    case Type::Number:
    case Type::Boolean:
        // Fifteen significant digits hide binary rounding: the sum 0.1 + 0.2 reads "0.3".
        return QString::number(number, 'g', 15);
    default:
        return text;
    }
}

// Row and column count from 1, as in cell addresses. A position that holds no cell gives a
// default-constructed one, so callers need no check first.
XlsxCell XlsxSheet::cell(int row, int column) const
{
    return cells.value({row, column});
}

XlsxCell XlsxSheet::cell(const QString &address) const
{
    return cells.value(cellAddress(address));
}

// Scans all the stored cells, and gives 0 for a sheet that has none.
int XlsxSheet::lastRow() const
{
    int last = 0;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        last = std::max(last, it.key().first);
    return last;
}

int XlsxSheet::lastColumn() const
{
    int last = 0;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        last = std::max(last, it.key().second);
    return last;
}

// Always as long as the sheet is wide, with empty strings for gaps: if the last column is 4 and
// row 2 has just B2, the row reads as an empty text, the text of B2 and two more empty texts.
QStringList XlsxSheet::rowTexts(int row) const
{
    QStringList out;
    const int columns = lastColumn();
    for (int c = 1; c <= columns; ++c)
        out << cell(row, c).display();
    return out;
}

QStringList XlsxWorkbook::sheetNames() const
{
    QStringList names;
    for (const XlsxSheet &s : sheets)
        names << s.name;
    return names;
}

// The pointer refers into sheets, so it is valid only while the workbook lives and the list is
// unchanged. Names are compared with case, and the first match wins.
const XlsxSheet *XlsxWorkbook::sheet(const QString &name) const
{
    for (const XlsxSheet &s : sheets) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

// Turns "B3" into {3, 2}, row first. Input without letters or without a valid number after them,
// such as "12", "AB" or "$A$1", gives {0, 0}, which is not a real position.
QPair<int, int> cellAddress(const QString &address)
{
    int column = 0;
    qsizetype i = 0;
    while (i < address.size() && address.at(i).isLetter()) {
        // Letters are base 26 digits that run from 1 to 26, with no zero: in "AB12", A gives 1 and
        // B gives 1 * 26 + 2 = 28, so the result is {12, 28}.
        column = column * 26 + (address.at(i).toUpper().unicode() - u'A' + 1);
        ++i;
    }
    bool ok = false;
    const int row = address.mid(i).toInt(&ok);
    if (!ok || column == 0 || i == 0)
        return {0, 0};
    return {row, column};
}

// Unpacks the archive, loads the parts that the sheets share, then reads the sheets in workbook
// order. A missing strings or styles part is accepted and gives empty lists; a missing workbook
// part or a sheet that cannot be read gives nullopt, with the reason in error when it is given.
std::optional<XlsxWorkbook> readXlsx(const QByteArray &bytes, QString *error)
{
    QHash<QString, QByteArray> entries;
    if (!unzipAll(bytes, entries, error))
        return std::nullopt;
    const QByteArray workbookXml = entries.value(QStringLiteral("xl/workbook.xml"));
    if (workbookXml.isEmpty()) {
        if (error)
            *error = QStringLiteral("no xl/workbook.xml");
        return std::nullopt;
    }
    const QStringList strings =
        sharedStrings(entries.value(QStringLiteral("xl/sharedStrings.xml")));
    const QList<CellStyle> styles = readStyles(entries.value(QStringLiteral("xl/styles.xml")));
    const QHash<QString, QString> rels =
        relationships(entries.value(QStringLiteral("xl/_rels/workbook.xml.rels")));

    XlsxWorkbook workbook;
    // Gathered first and resolved after the pass, which keeps the sheets in the order the workbook
    // lists them.
    QList<QPair<QString, QString>> sheetRefs; // name, relationship id
    QXmlStreamReader xml(workbookXml);
    eachStart(xml, [&] {
        if (xml.name() == QLatin1String("workbookView"))
            workbook.activeSheet = attr(xml, "activeTab").toInt();
        else if (xml.name() == QLatin1String("sheet"))
            sheetRefs << qMakePair(attr(xml, "name"), relationshipId(xml));
    });
    for (const auto &[name, id] : sheetRefs) {
        XlsxSheet sheet;
        sheet.name = name;
        // Targets in the workbook's relationships are relative to "xl". An unknown id resolves to
        // "xl" itself, which is no sheet, so readSheet() fails with a message.
        const QString path = resolve(QStringLiteral("xl"), rels.value(id));
        if (!readSheet(path, entries, strings, styles, sheet, error))
            return std::nullopt;
        workbook.sheets << sheet;
    }
    return workbook;
}

} // namespace norvane::test
