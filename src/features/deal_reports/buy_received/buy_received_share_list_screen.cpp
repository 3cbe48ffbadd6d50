/*
 * Builds the report of received buy codes: its table columns, cards, export rows, row action menu
 * and two dialogs. The helpers at the top turn one JSON row, with its nested deliveries and
 * batches, into lists and summary texts that cells, sort keys, cards and the export share. A set
 * of expanded row ids is created before the base screen, captured by the lambdas of config() and
 * kept by the screen, so a toggle in either place is seen by cells, cards and row height alike.
 * The action menu starts detached coroutines that build a dialog, wait until it has been run and
 * then delete it.
 */
#include "features/deal_reports/buy_received/buy_received_share_list_screen.h"

#include "core/async.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/copy_cell_delegate.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/resizable_data_table.h"
#include "features/deal_reports/frame/report_cell_delegate.h"
#include "features/deal_reports/frame/report_look.h"
#include "features/deal_reports/frame/report_rows_model.h"
#include "features/deal_reports/payments/deal_payments_dialog.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <qcoro/qcorosignal.h>

using namespace report_columns;

namespace buy_received {

namespace {

const QColor kOrange(0xFFEF6C00);

// Turns a day-first date into one that sorts by time as plain text: "05-03-2024" becomes
// "2024-03-05". The parts are swapped without a check or padding, so the input has to be day first
// with two-digit days and months. Text without exactly two dashes, such as "-" or "pending", gives
// an empty string, which callers take as "not a date".
QString dayFirstToIso(const QString &date)
{
    const QStringList parts = date.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return {};
    return parts.at(2) + QLatin1Char('-') + parts.at(1) + QLatin1Char('-') + parts.at(0);
}

} // namespace

// A missing key or a value that is not an array gives an empty list. Blank entries are kept, so
// the position in one list still matches the position in another, as the card needs when it pairs
// sale_codes with client_names.
QStringList stringList(const QJsonObject &row, const char *key)
{
    QStringList out;
    for (const QJsonValue &v : row.value(QLatin1String(key)).toArray())
        out << textOf(v);
    return out;
}

// An entry that is not an object becomes an empty object rather than being skipped, so the count
// stays that of the array. deliveryField and deliveryModes therefore both give one item for each
// entry, in the same order.
QList<QJsonObject> deliveries(const QJsonObject &row)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : row.value(QLatin1String("deliveries")).toArray())
        out << v.toObject();
    return out;
}

// Reads the count through its text, so surrounding blanks do not matter. Missing or non-numeric
// text counts as 0.
int pendingCount(const QJsonObject &row)
{
    bool ok = false;
    const int n = textOf(row, QStringLiteral("transaction_id_pending")).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Gives one text per delivery, made of the key's value in each of its batches. With blank
// "pending", batches holding "T1" and "" give "T1, pending"; with an empty blank the second is
// dropped and the result is "T1". A delivery that ends up with no values gives "-", so the list
// keeps the length of deliveries(row).
QStringList deliveryField(const QJsonObject &row, const char *key, const QString &blank)
{
    QStringList out;
    for (const QJsonObject &d : deliveries(row)) {
        QStringList values;
        for (const QJsonValue &b : d.value(QLatin1String("batches")).toArray()) {
            QString text = textOf(b.toObject(), QString::fromLatin1(key));
            if (text.isEmpty())
                text = blank;
            if (!text.isEmpty())
                values << text;
        }
        // The ", " between batches is also what sortableDeliveryDate splits on, so the two have to
        // change together.
        out << (values.isEmpty() ? QStringLiteral("-") : values.join(QStringLiteral(", ")));
    }
    return out;
}

// Repeated modes stay in, because the table shows one line per delivery; deliverySummary is the
// version without repeats.
QStringList deliveryModes(const QJsonObject &row)
{
    QStringList out;
    for (const QJsonObject &d : deliveries(row))
        out << textOf(d, QStringLiteral("mode"));
    return out;
}

// Keeps the first appearance of each mode in order: Single, Partial, Single becomes "Single;
// Partial". The card, the export and the sort key of the "Delivered" column use this text.
QString deliverySummary(const QJsonObject &row)
{
    QStringList distinct;
    for (const QString &mode : deliveryModes(row)) {
        if (!distinct.contains(mode))
            distinct << mode;
    }
    return distinct.join(QStringLiteral("; "));
}

// A blank name becomes "-" instead of being removed, which keeps the names in line with the other
// lists of the row.
QStringList baNames(const QJsonObject &row)
{
    QStringList out = stringList(row, "ba_names");
    // The loop variable is a reference, so the names are replaced inside out itself.
    for (QString &name : out) {
        if (name.isEmpty())
            name = QStringLiteral("-");
    }
    return out;
}

QString receivedDateSummary(const QJsonObject &row)
{
    return stringList(row, "dmat_received_dates").join(QStringLiteral("; "));
}

// Joins the known ids and the pending count into one text: ids A and B with 2 pending give "A; B
// (+2 pending)", no ids with 2 pending give "2 pending". With neither, the result is empty and the
// caller chooses the placeholder.
QString txnSummary(const QJsonObject &row)
{
    const QStringList ids = stringList(row, "transaction_ids");
    const int pending = pendingCount(row);
    if (!ids.isEmpty()) {
        QString text = ids.join(QStringLiteral("; "));
        if (pending >= 1)
            text += QStringLiteral(" (+%1 pending)").arg(pending);
        return text;
    }
    return pending >= 1 ? QStringLiteral("%1 pending").arg(pending) : QString();
}

// Sort key from the first date of the list. A row without dates gets "~", whose character code is
// above digits and letters, so a plain text comparison puts it after the dated rows. A first entry
// that does not split into three parts is used as it stands.
QString sortableFirstDate(const QStringList &dates)
{
    if (dates.isEmpty())
        return QStringLiteral("~");
    const QString iso = dayFirstToIso(dates.first());
    return iso.isEmpty() ? dates.first() : iso;
}

// Sort key from the earliest date over all batches of all deliveries, not from the first one
// listed. "07-04-2024, 05-03-2024" in one delivery gives "2024-03-05". The "-" of a delivery
// without dates is no date and is skipped; if nothing remains, "~" sorts the row last in ascending
// text order.
QString sortableDeliveryDate(const QJsonObject &row)
{
    QStringList dates;
    for (const QString &entry : deliveryField(row, "delivery_date")) {
        for (const QString &date : entry.split(QStringLiteral(", "))) {
            const QString iso = dayFirstToIso(date);
            if (!iso.isEmpty())
                dates << iso;
        }
    }
    // Text order equals time order here because the entries now start with the year.
    std::sort(dates.begin(), dates.end());
    return dates.isEmpty() ? QStringLiteral("~") : dates.first();
}

// The match is case-sensitive, hence both spellings of "pending". One match colours the whole
// text, so "T1, pending" is orange as a line. The invalid colour returned otherwise means "no
// special colour", which the card tests with isValid().
QColor deliveryColor(const QString &text)
{
    if (text.contains(QLatin1String("Pending")) || text.contains(QLatin1String("pending")) ||
        text.contains(QLatin1String("Partial")))
        return kOrange;
    return {};
}

// Gives one height for the whole set of rows, taken from the expanded row that needs the most
// lines; collapsed rows do not count.
int expandedRowHeight(const QList<QJsonObject> &rows, const QSet<qint64> &expanded)
{
    int most = 0;
    for (const QJsonObject &row : rows) {
        const qint64 id = row.value(QLatin1String("id")).toInteger();
        if (!expanded.contains(id))
            continue;
        // Transaction ids get one line more when some are pending, because the pending note
        // follows the ids on its own line: 2 ids with 3 pending need 3 lines.
        const int lists[] = {int(stringList(row, "sale_codes").size()),
                             int(stringList(row, "client_names").size()),
                             int(stringList(row, "dmat_received_dates").size()),
                             int(stringList(row, "transaction_ids").size()) +
                                 (pendingCount(row) > 0 ? 1 : 0),
                             int(deliveries(row).size())};
        most = std::max(most, *std::max_element(std::begin(lists), std::end(lists)));
    }
    // Each line takes 18 and the rest of the row 26, so four lines give 18 * 4 + 26 = 98. The
    // result is 0 when no row is expanded or the expanded ones need a single line.
    return most >= 2 ? 18 * most + 26 : 0;
}

} // namespace buy_received

using namespace buy_received;

namespace {

using ListOf = std::function<QStringList(const QJsonObject &)>;
using ColourOf = std::function<QColor(const QString &)>;

// The roles of a wrapped list cell: one item as it is, several as one line with "+N more" (and
// a copy of all) until the row is expanded, then one line each.
QVariant listRole(const QStringList &items, bool expandedRow, int role, const ColourOf &colourOf,
                  const QString &copyLabel, const QStringList &after = {},
                  const QList<QColor> &afterColours = {})
{
    // With nothing to show, only the display role answers, with "-". The other roles stay invalid,
    // so there is nothing to copy or expand.
    if (items.isEmpty() && after.isEmpty())
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("-")) : QVariant();
    // Only items count here. One transaction id followed by a pending note has two lines but
    // nothing hidden, so it offers no expanding.
    const bool several = items.size() > 1;
    QStringList lines;
    // lines, colours and copies run in parallel: entry i of each describes the same line, so every
    // branch below has to append to all three.
    QVariantList colours;
    QVariantList copies;
    const bool copyable = !copyLabel.isEmpty();
    if (!several || expandedRow) {
        for (const QString &item : items) {
            lines << item;
            colours << (colourOf ? colourOf(item) : QColor());
            copies << copyable;
        }
    } else {
        // Items A, B and C collapse to "A +2 more". The line takes the colour of the first item,
        // even if a hidden one would be coloured differently.
        lines << items.first() + QStringLiteral(" +%1 more").arg(items.size() - 1);
        colours << (colourOf ? colourOf(items.first()) : QColor());
        copies << copyable;
    }
    // The extra lines appear in both the collapsed and the expanded state and are marked as not
    // copyable, since they are notes and not values. A missing colour becomes an invalid one,
    // which keeps the lists equally long.
    for (qsizetype i = 0; i < after.size(); ++i) {
        lines << after.at(i);
        colours << (i < afterColours.size() ? afterColours.at(i) : QColor());
        copies << false;
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Display text and tooltip hold all items, also while the row is collapsed.
        return items.join(QStringLiteral(", ")) +
               (after.isEmpty() ? QString() : QLatin1Char(' ') + after.join(QLatin1Char(' ')));
    case report_cells::LinesRole:
        return lines;
    case report_cells::LineColorsRole:
        return colours;
    case report_cells::LineCopyRole:
        return copies;
    case report_cells::ExpandRole:
        // 0 means nothing to expand, 1 collapsed and 2 expanded; the card's tailExpand uses the
        // same 1 and 2.
        return several ? (expandedRow ? 2 : 1) : 0;
    case report_cells::CopyAllRole:
        // Copying everything at once is offered only while the items are folded into one line.
        // Once expanded, each item has its own line and its own copy flag.
        return several && !expandedRow ? items.join(QStringLiteral(", ")) : QString();
    case report_cells::CopyLabelRole:
        // The label follows what is copied: "Sale code" for a single line becomes "All sale codes"
        // for the folded list.
        return several && !expandedRow ? QStringLiteral("All ") + copyLabel.toLower() + QLatin1Char('s')
                                       : copyLabel;
    default:
        return {};
    }
}

// Makes the card form of a row from the same helpers as the table and the export, so all three
// show the same summaries.
ReportCard card(const QJsonObject &row, FilteredReportScreen *screen)
{
    // The cast is unchecked, so this function may only be set as the card builder of a
    // BuyReceivedShareListScreen. It is needed to read the expanded set.
    auto *self = static_cast<BuyReceivedShareListScreen *>(screen);
    const auto t = [&row](const char *key) { return textOf(row, QString::fromLatin1(key)); };
    const auto orDash = [](const QString &s) { return s.isEmpty() ? QStringLiteral("-") : s; };
    ReportCard c;
    c.title = t("vendor_name");
    c.code = t("buy_code");
    c.codeLabel = QStringLiteral("Deal code");
    // Adds one line to the card. A valid colour also makes the line strong; without one the
    // defaults of ReportCard::Line stay.
    const auto line = [&c](const QString &text, const QColor &colour = {}) {
        ReportCard::Line l{text};
        if (colour.isValid()) {
            l.colour = colour.rgba();
            l.strong = true;
        }
        c.lines << l;
    };
    line(QStringLiteral("PAN: ") + t("pan_no") + QStringLiteral(" • ") + t("delivery_status"));
    line(QStringLiteral("Product: ") + orDash(t("product_name")));
    line(QStringLiteral("D-Mat received: ") + orDash(receivedDateSummary(row)));
    line(QStringLiteral("Txn ID: ") + orDash(txnSummary(row)));
    const QString summary = deliverySummary(row);
    // The colour is worked out from the raw summary and not from the "-" placeholder.
    line(QStringLiteral("Delivered: ") + orDash(summary), deliveryColor(summary));
    const QString dates = deliveryField(row, "delivery_date").join(QStringLiteral("; "));
    const QString marked = deliveryField(row, "marked_on").join(QStringLiteral("; "));
    line(QStringLiteral("Delivered on: ") + orDash(dates) + QStringLiteral(" • marked ") + orDash(marked));
    line(QStringLiteral("Delivery txn: ") +
         orDash(deliveryField(row, "transaction_id", QStringLiteral("pending")).join(QStringLiteral("; "))));
    c.figures = {{QStringLiteral("Paid"), currency_format::formatInr(numberOf(row, QStringLiteral("payment_completed")))},
                 {QStringLiteral("Balance"), currency_format::formatInr(numberOf(row, QStringLiteral("balance")))}};
    c.arrange = ReportCard::Arrange::Packed;
    c.action = true;
    const QStringList codes = stringList(row, "sale_codes");
    if (!codes.isEmpty()) {
        // Clients are paired with codes by position. value() gives an empty string when there are
        // fewer clients than codes, where at() would be out of range.
        const QStringList clients = stringList(row, "client_names");
        const qint64 id = row.value(QLatin1String("id")).toInteger();
        const bool expanded = self->expanded().contains(id);
        if (expanded || codes.size() == 1) {
            for (qsizetype i = 0; i < codes.size(); ++i)
                c.tail << ReportCard::Line{codes.at(i) + QStringLiteral(" — ") + clients.value(i)};
        } else {
            // Three codes while collapsed give one line such as "S1 — Client (+2 more)".
            c.tail << ReportCard::Line{codes.first() + QStringLiteral(" — ") + clients.value(0) +
                                       QStringLiteral(" (+%1 more)").arg(codes.size() - 1)};
        }
        // The copy holds all codes in either state, including those the collapsed line hides.
        c.tailCopy = codes.join(QStringLiteral(", "));
        c.tailCopyLabel = codes.size() == 1 ? QStringLiteral("Sale code") : QStringLiteral("Sale codes");
        // With a single code there is nothing to unfold, so the field keeps its default.
        if (codes.size() > 1)
            c.tailExpand = expanded ? 2 : 1;
    }
    return c;
}

// The dialog's text "Close" button (named objectName) at the right end of a row under v.
void addBuyReceivedCloseRow(QDialog *dialog, QVBoxLayout *v, const QString &objectName)
{
    auto *close = new QPushButton(QStringLiteral("Close"), dialog);
    close->setObjectName(objectName);
    close->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    // Close ends the dialog through reject(), so a coroutine waiting on the dialog goes on as it
    // does after any other rejection.
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    v->addLayout(buttons);
}

} // namespace

// Delegates so that the set exists before the base class is constructed, since config() needs it
// for the base's argument.
BuyReceivedShareListScreen::BuyReceivedShareListScreen(QWidget *parent)
    : BuyReceivedShareListScreen(std::make_shared<QSet<qint64>>(), parent)
{}

// The base is initialised before the member, so config() gets a copy of the pointer first and only
// then is the pointer moved into m_expanded. Moving it into config() would leave the member null.
// Screen and lambdas end up sharing one set.
BuyReceivedShareListScreen::BuyReceivedShareListScreen(std::shared_ptr<QSet<qint64>> expanded,
                                                       QWidget *parent)
    : FilteredReportScreen(config(expanded), parent), m_expanded(std::move(expanded))
{}

// remove() tells whether the id was in the set; if it was not, the row was collapsed and is now
// added. The rows have to be refreshed because their lines and height depend on the set.
void BuyReceivedShareListScreen::toggle(qint64 rowId)
{
    if (!m_expanded->remove(rowId))
        m_expanded->insert(rowId);
    refreshRows();
}

// Describes the whole report to the generic screen. It runs before the screen object is complete,
// so the lambdas capture the shared set and receive the screen as an argument where they need it.
ReportFrameConfig BuyReceivedShareListScreen::config(std::shared_ptr<QSet<qint64>> expanded)
{
    ReportFrameConfig c;
    c.variant = ReportFrameConfig::Variant::ShareList;
    c.objectName = QStringLiteral("buyReceivedShareListScreen");
    c.title = QStringLiteral("Buy Received Share List");
    c.tableId = QStringLiteral("buy_received_share_list_screen_2");
    c.boxHeight = 520;
    c.searchHint = QStringLiteral("Search buy code, vendor, PAN");
    // Captures the shared pointer by value, so the set lives as long as any column that uses it,
    // and reads the set anew at each call.
    const auto isExpanded = [expanded](const QJsonObject &row) {
        return expanded->contains(row.value(QLatin1String("id")).toInteger());
    };
    // A wrapped list column sorted by key.
    const auto listColumn = [&](const char *header, ListOf items, std::function<QString(const QJsonObject &)> key,
                                ColourOf colourOf = {}, const QString &copyLabel = {}) {
        // The column has no row key of its own: derive supplies a single text to sort by, while
        // extra supplies the lines that are shown.
        Column c = makeColumn(header, "");
        c.derive = [key](const QJsonObject &row) { return QJsonValue(key(row)); };
        c.extra = [items, colourOf, copyLabel, isExpanded](const QJsonObject &row, int role) -> QVariant {
            // Answers only the display and tooltip roles and the report's own roles from LinesRole
            // up. Other roles get an invalid value before any list is built.
            if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role < report_cells::LinesRole)
                return {};
            return listRole(items(row), isExpanded(row), role, colourOf, copyLabel);
        };
        return c;
    };
    // Captures the bare pointer of the key, so it has to be called with string literals or other
    // text that outlives the columns.
    const auto first = [](const char *key) {
        return [key](const QJsonObject &row) { return stringList(row, key).value(0); };
    };
    Column serial = makeColumn("#", "sr_no", Cell::Serial, Sort::Number);
    serial.width = 60;
    Column buy = makeColumn("Buy Code", "buy_code", Cell::Code);
    buy.copyLabel = QStringLiteral("Deal code");
    Column verified = makeColumn("Verified Date", "verified_date", Cell::Date, Sort::Text, true);
    // Built by hand rather than with listColumn, because its cell also carries the pending count
    // as an extra coloured line.
    Column txn = makeColumn("Transaction ID", "");
    txn.derive = [](const QJsonObject &row) { return QJsonValue(stringList(row, "transaction_ids").value(0)); };
    txn.extra = [isExpanded](const QJsonObject &row, int role) -> QVariant {
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role < report_cells::LinesRole)
            return {};
        const QStringList ids = stringList(row, "transaction_ids");
        const int pending = pendingCount(row);
        if (ids.isEmpty()) {
            if (pending < 1)
                return role == Qt::DisplayRole ? QVariant(QStringLiteral("-")) : QVariant();
            // Without ids the note is the only line and reads "2 pending". The empty copy label
            // leaves it without a copy label.
            return listRole({}, false, role, {}, {}, {QStringLiteral("%1 pending").arg(pending)},
                            {QColor(0xFFEF6C00)});
        }
        // After real ids the note gets a plus sign, "+2 pending", as it counts what is still to
        // come on top of them.
        const QStringList after = pending != 0 ? QStringList{QStringLiteral("+%1 pending").arg(pending)}
                                               : QStringList{};
        return listRole(ids, isExpanded(row), role, {}, QStringLiteral("Transaction ID"), after,
                        {QColor(0xFFEF6C00)});
    };
    txn.width = 170;
    Column action = makeColumn("Action", "", Cell::Action);
    action.width = 160;
    c.columns = {
        serial,
        buy,
        makeColumn("Product Name", "product_name", Cell::Text, Sort::Text, true),
        makeColumn("Delivery Status", "delivery_status"),
        listColumn("D-Mat Share Received Date",
                   [](const QJsonObject &row) { return stringList(row, "dmat_received_dates"); },
                   [](const QJsonObject &row) { return sortableFirstDate(stringList(row, "dmat_received_dates")); }),
        makeColumn("Vendor Name", "vendor_name"),
        makeColumn("PAN No.", "pan_no"),
        makeColumn("Payment Completed", "payment_completed", Cell::Money, Sort::Number),
        makeColumn("Balance", "balance", Cell::Money, Sort::Number),
        makeColumn("Verification Send To", "verification_send_to", Cell::Text, Sort::Text, true),
        makeColumn("Verification Seen By", "verification_seen_by", Cell::Text, Sort::Text, true),
        makeColumn("Verified By", "verified_by", Cell::Text, Sort::Text, true),
        verified,
        makeColumn("Time", "time", Cell::Text, Sort::Text, true),
        txn,
        makeColumn("Remark", "remark", Cell::Text, Sort::Text, true),
        action,
        listColumn("Sale Code", [](const QJsonObject &row) { return stringList(row, "sale_codes"); },
                   first("sale_codes"), {}, QStringLiteral("Sale code")),
        listColumn("Client Name", [](const QJsonObject &row) { return stringList(row, "client_names"); },
                   first("client_names")),
        listColumn("Associate", &baNames, first("ba_names")),
        listColumn("Delivered", &deliveryModes, &deliverySummary, &deliveryColor),
        listColumn("Share Delivered Date",
                   [](const QJsonObject &row) { return deliveryField(row, "delivery_date"); },
                   &sortableDeliveryDate),
        listColumn("Delivery Marked Date",
                   [](const QJsonObject &row) { return deliveryField(row, "marked_on"); },
                   [](const QJsonObject &row) {
                       const QStringList marked = deliveryField(row, "marked_on");
                       // The list is empty only for a row without deliveries; a delivery with no
                       // mark date still contributes "-".
                       return marked.isEmpty() ? QStringLiteral("~") : marked.first();
                   }),
        listColumn("Delivery Transaction ID",
                   [](const QJsonObject &row) {
                       // Naming blank ids "pending" is what makes deliveryColor paint them orange;
                       // the sort key below asks for the same word so that key and first line
                       // agree.
                       return deliveryField(row, "transaction_id", QStringLiteral("pending"));
                   },
                   [](const QJsonObject &row) {
                       return deliveryField(row, "transaction_id", QStringLiteral("pending")).value(0);
                   },
                   &deliveryColor),
    };
    // Keys that start with an underscore are not in the fetched row. They are filled in by
    // exportRow below, so a key renamed in one place must be renamed in the other.
    c.exportColumns = {makeExportColumn("S.No", "sr_no"),
                       makeExportColumn("Buy Code", "buy_code", Export::Code),
                       makeExportColumn("Product Name", "product_name"),
                       makeExportColumn("Delivery Status", "delivery_status"),
                       makeExportColumn("D-Mat Share Received Date", "_received"),
                       makeExportColumn("Vendor Name", "vendor_name"),
                       makeExportColumn("PAN No.", "pan_no", Export::Code),
                       makeExportColumn("Payment Completed", "payment_completed", Export::Money),
                       makeExportColumn("Balance", "balance", Export::Money),
                       makeExportColumn("Verification Send To", "verification_send_to"),
                       makeExportColumn("Verification Seen By", "verification_seen_by"),
                       makeExportColumn("Verified By", "verified_by"),
                       makeExportColumn("Verified Date", "verified_date", Export::Date),
                       makeExportColumn("Time", "time"),
                       makeExportColumn("Transaction ID", "_txn", Export::Code),
                       makeExportColumn("Remark", "remark"),
                       makeExportColumn("Sale Codes", "_sale_codes", Export::Code),
                       makeExportColumn("Client Names", "_client_names"),
                       makeExportColumn("Associates", "_associates"),
                       makeExportColumn("Delivered", "_delivered"),
                       makeExportColumn("Share Delivered Date", "_delivered_on"),
                       makeExportColumn("Delivery Marked Date", "_marked_on"),
                       makeExportColumn("Delivery Transaction ID", "_delivery_txn", Export::Code)};
    // The export's worked-out values travel as extra keys of a copy of the row.
    c.exportRow = [](const QJsonObject &row) {
        // Works on a copy, so the row held by the caller does not gain the extra keys.
        QJsonObject r = row;
        const QString sep = QStringLiteral("; ");
        r.insert(QStringLiteral("_received"), receivedDateSummary(row));
        r.insert(QStringLiteral("_txn"), txnSummary(row));
        r.insert(QStringLiteral("_sale_codes"), stringList(row, "sale_codes").join(sep));
        r.insert(QStringLiteral("_client_names"), stringList(row, "client_names").join(sep));
        r.insert(QStringLiteral("_associates"), baNames(row).join(sep));
        r.insert(QStringLiteral("_delivered"), deliverySummary(row));
        r.insert(QStringLiteral("_delivered_on"), deliveryField(row, "delivery_date").join(sep));
        r.insert(QStringLiteral("_marked_on"), deliveryField(row, "marked_on").join(sep));
        r.insert(QStringLiteral("_delivery_txn"),
                 deliveryField(row, "transaction_id", QStringLiteral("pending")).join(sep));
        return r;
    };
    c.exportTitle = QStringLiteral("Buy_Received_Share_List");
    c.emptyIcon = QStringLiteral("inbox");
    c.emptyText = QStringLiteral("No received buy codes found for this filter");
    c.fetch = [](CRMService::ReportFilters f) {
        return CRMService::fetchBuyReceivedShareListReport(f);
    };
    c.card = &card;
    // The set is read at each call, so the height follows the current state of expansion.
    c.rowHeight = [expanded](const QList<QJsonObject> &rows) {
        return expandedRowHeight(rows, *expanded);
    };
    // Flips the id in the same set as toggle() does, but does not refresh the rows itself.
    c.toggleExpanded = [expanded](const QJsonObject &row) {
        const qint64 id = row.value(QLatin1String("id")).toInteger();
        if (!expanded->remove(id))
            expanded->insert(id);
    };
    // popup() returns at once, so the menu has to outlive this call; it belongs to the screen and
    // deletes itself when closed.
    c.actions = [](FilteredReportScreen *screen, const QJsonObject &row, const QPoint &at) {
        actionMenu(screen, row)->popup(at);
    };
    return c;
}

// Builds a new menu for one row. The handlers hold the row by value, so they still have its data
// if the rows are reloaded while the menu is open.
QMenu *BuyReceivedShareListScreen::actionMenu(FilteredReportScreen *screen, const QJsonObject &row)
{
    auto *menu = new QMenu(screen);
    menu->setObjectName(QStringLiteral("buyReceivedActions"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTip(QStringLiteral("Select Action"));
    // The connections use the screen as context and end with it. The handlers test this pointer as
    // well before they pass the screen on to a coroutine.
    QPointer<FilteredReportScreen> guard(screen);
    const QColor ink = report_look::color(report_look::ink);
    QAction *payments = menu->addAction(icons::icon(QStringLiteral("receipt_long"), ink, 18),
                                        QStringLiteral("Full Payment Details"));
    payments->setObjectName(QStringLiteral("actionPayments"));
    // The payments dialog needs a positive deal id, so the entry is disabled for a row that has
    // none.
    payments->setEnabled(DealPaymentsDialog::dealId(row) > 0);
    QObject::connect(payments, &QAction::triggered, screen, [guard, row] {
        if (guard)
            detach(DealPaymentsDialog::open(guard, row, DealPaymentsDialog::Kind::Purchase));
    });
    QAction *docs = menu->addAction(icons::icon(QStringLiteral("folder_open"), ink, 18),
                                    QStringLiteral("Vendor Documents"));
    docs->setObjectName(QStringLiteral("actionVendorDocuments"));
    QObject::connect(docs, &QAction::triggered, screen, [guard, row] {
        if (guard)
            detach(viewVendorDocuments(guard, row));
    });
    QMenu *modes = menu->addMenu(icons::icon(QStringLiteral("inventory"), ink, 18),
                                 QStringLiteral("Share Received in DP"));
    modes->setObjectName(QStringLiteral("actionDeliveryModes"));
    // These texts are also the filter: deliveryRows compares them with the delivery's "mode"
    // exactly, so a change in wording or case here would leave the dialog empty.
    for (const char *mode : {"Single Delivery", "Partial Delivery", "Multiple Delivery"}) {
        QAction *a = modes->addAction(QString::fromLatin1(mode));
        // Only the first word goes into the object name, as in "actionModeSingle".
        a->setObjectName(QStringLiteral("actionMode") + QString::fromLatin1(mode).section(QLatin1Char(' '), 0, 0));
        const QString m = QString::fromLatin1(mode);
        QObject::connect(a, &QAction::triggered, screen, [guard, row, m] {
            if (guard)
                detach(viewDeliveries(guard, row, m));
        });
    }
    return menu;
}

// Flattens the deliveries of one mode into a line per batch: a matching delivery with two batches
// gives two lines, one without batches gives none.
QList<QJsonObject> BuyReceivedShareListScreen::deliveryRows(const QJsonObject &row,
                                                            const QString &mode)
{
    QList<QJsonObject> out;
    for (const QJsonObject &d : deliveries(row)) {
        if (textOf(d, QStringLiteral("mode")) != mode)
            continue;
        for (const QJsonValue &b : d.value(QLatin1String("batches")).toArray()) {
            QJsonObject line = b.toObject();
            // The sale, client and associate belong to the delivery, so they are copied onto each
            // batch line and replace a key of the same name there. Inserting a value the delivery
            // lacks removes the key from the line.
            for (const char *key : {"sale_code", "client_name", "ba_name"})
                line.insert(QLatin1String(key), d.value(QLatin1String(key)));
            out << line;
        }
    }
    return out;
}

// Row and mode are taken by value because the coroutine goes on after its caller has returned;
// references could dangle once it is suspended.
QCoro::Task<> BuyReceivedShareListScreen::viewDeliveries(QWidget *context, QJsonObject row,
                                                         QString mode)
{
    // The context owns the dialog and may be destroyed while the coroutine waits. The guarded
    // pointer then becomes null and the check at the end skips the deletion.
    QPointer<QDialog> dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("deliveriesDialog"));
    const QString code = textOf(row, QStringLiteral("buy_code"));
    dialog->setWindowTitle(mode + QStringLiteral(" — ") + code);
    auto *v = new QVBoxLayout(dialog);
    auto *title = new QHBoxLayout;
    auto *heading = report_look::label(mode + QStringLiteral(" — ") + code, report_look::ink,
                                       report_look::titleText, theme::weightBold, dialog);
    heading->setObjectName(QStringLiteral("deliveriesTitle"));
    title->addWidget(heading);
    title->addWidget(new CopyCodeButton(code, QStringLiteral("Deal code"), 16, {}, dialog));
    title->addStretch(1);
    v->addLayout(title);
    const QList<QJsonObject> lines = deliveryRows(row, mode);
    // Happens when no delivery has this mode, and also when the matching ones have no batches.
    if (lines.isEmpty()) {
        auto *none = report_look::label(QStringLiteral("No sale off this buy code was delivered as a ") +
                                            mode.toLower() + QLatin1Char('.'),
                                        report_look::muted, report_look::bodyText,
                                        theme::weightRegular, dialog);
        none->setObjectName(QStringLiteral("deliveriesNone"));
        v->addWidget(none);
    } else {
        Column sale = makeColumn("Sale Code", "sale_code", Cell::Code);
        sale.copyLabel = QStringLiteral("Sale code");
        Column txn = makeColumn("Transaction ID", "transaction_id", Cell::Code);
        txn.copyLabel = QStringLiteral("Transaction ID");
        // Steps in only for a batch whose id is blank, giving an orange "pending" line. For a real
        // id it gives no value, and the copy roles get none in either case, so the word is not
        // offered as something to copy.
        txn.extra = [](const QJsonObject &r, int role) -> QVariant {
            if (!textOf(r, QStringLiteral("transaction_id")).trimmed().isEmpty())
                return {};
            if (role == report_cells::LinesRole)
                return QStringList{QStringLiteral("pending")};
            if (role == report_cells::LineColorsRole)
                return QVariantList{QColor(0xFFEF6C00)};
            if (role == Qt::DisplayRole)
                return QStringLiteral("pending");
            return {};
        };
        auto *model = new ReportRowsModel(
            {sale, makeColumn("Client Name", "client_name"), makeColumn("Associate", "ba_name"),
             makeColumn("Qty", "quantity"),
             makeColumn("Share Delivered Date", "delivery_date", Cell::Text, Sort::Text, true),
             makeColumn("Marked On", "marked_on", Cell::Text, Sort::Text, true), txn,
             makeColumn("Remark", "remarks", Cell::Text, Sort::Text, true)},
            dialog);
        // The dialog owns the model, so the rows live as long as the table that shows them.
        model->setRows(lines);
        ResizableDataTable::Options options;
        options.defaultColumnWidth = 150;
        options.minColumnWidth = 60;
        auto *table = new ResizableDataTable(QStringLiteral("buy_received_share_list_deliveries"),
                                             model, options, dialog);
        table->setObjectName(QStringLiteral("deliveriesTable"));
        auto *cells = new ReportCellDelegate(table->sizes(), table->view());
        table->view()->setItemDelegate(cells);
        // The delegate works with the table's column sizes object. When the table swaps it for
        // another, the delegate has to be given the new one, or it would keep using the old.
        QObject::connect(table, &ResizableDataTable::sizesReplaced, cells,
                         [cells](TableColumnSizes *sizes) { cells->setSizes(sizes); });
        table->setMinimumHeight(160);
        v->addWidget(table, 1);
    }
    addBuyReceivedCloseRow(dialog, v, QStringLiteral("deliveriesClose"));
    dialog->setMaximumWidth(640 + 48);
    // The height limit is 60% of the free screen height plus 120: a screen with 1000 available
    // gives 720. Without a screen no limit is set.
    if (const QScreen *s = dialog->screen())
        dialog->setMaximumHeight(int(s->availableGeometry().height() * 0.6) + 120);
    dialog->resize(640, 360);
    auto running = dialog_run::run(dialog, context);
    // The coroutine is suspended here while the dialog is run. Anything that belongs to the
    // context may be gone afterwards.
    co_await std::move(running);
    if (dialog)
        dialog->deleteLater();
}

// Lists four kinds of vendor document as buttons. Like viewDeliveries it takes the row by value
// and guards the dialog across the wait.
QCoro::Task<> BuyReceivedShareListScreen::viewVendorDocuments(QWidget *context, QJsonObject row)
{
    QPointer<QDialog> dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("vendorDocumentsDialog"));
    const QString title = QStringLiteral("Vendor Documents — ") + textOf(row, QStringLiteral("vendor_name"));
    dialog->setWindowTitle(title);
    dialog->setFixedWidth(380 + 48);
    auto *v = new QVBoxLayout(dialog);
    v->addWidget(report_look::label(title, report_look::ink, report_look::titleText,
                                    theme::weightBold, dialog));
    // A missing or non-object value gives an empty object, so all four buttons are shown but
    // disabled.
    const QJsonObject docs = row.value(QLatin1String("vendor_documents")).toObject();
    const std::pair<const char *, const char *> entries[] = {{"PAN Card", "pan_file"},
                                                             {"GST Certificate", "gst_file"},
                                                             {"Bank Proof", "bank_proof"},
                                                             {"DP File", "dp_file"}};
    for (const auto &[label, key] : entries) {
        const QString value = textOf(docs, QString::fromLatin1(key)).trimmed();
        auto *entry = new QPushButton(QString::fromLatin1(label), dialog);
        entry->setObjectName(QStringLiteral("vendorDoc_") + QString::fromLatin1(key));
        entry->setFlat(true);
        // A path of blanks counts as missing, since the value was trimmed. Missing documents stay
        // visible in the faint colour and cannot be clicked.
        const bool present = !value.isEmpty();
        entry->setEnabled(present);
        entry->setIcon(icons::icon(QStringLiteral("description"),
                                   report_look::color(present ? report_look::brand : report_look::faint),
                                   18));
        entry->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: %1; }")
                                 .arg(report_look::color(present ? report_look::brand : report_look::faint).name()));
        if (present) {
            QPointer<QDialog> guard(dialog);
            QObject::connect(entry, &QPushButton::clicked, dialog, [guard, value] {
                if (!guard)
                    return;
                // The lambda captures nothing and gets the dialog and path as parameters.
                // Parameters are copied into the coroutine's frame, while captures would live in
                // the temporary lambda object, which is gone once this statement ends although the
                // download may still be running.
                detach([](QPointer<QDialog> g, QString path) -> QCoro::Task<> {
                    // The task is detached and nobody awaits its result, so a failure has to be
                    // caught and reported here.
                    try {
                        auto task = media_auth::openRemoteDocument(g, path);
                        co_await std::move(task);
                    } catch (const std::exception &e) {
                        // The dialog may have been closed while the document was loading; the
                        // message is then dropped.
                        if (g)
                            app_messages::showErrorMessage(QStringLiteral("Could not open file: ") +
                                                           QString::fromUtf8(e.what()));
                    }
                }(guard, value));
            });
        }
        v->addWidget(entry);
    }
    addBuyReceivedCloseRow(dialog, v, QStringLiteral("vendorDocumentsClose"));
    auto running = dialog_run::run(dialog, context);
    co_await std::move(running);
    if (dialog)
        dialog->deleteLater();
}
