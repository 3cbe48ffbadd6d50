/*
 * Describes the six party reports as data: table columns, export columns and the card of a row,
 * each a set of functions that take the row's JSON object. specFromRow() copies a report's texts
 * and flags from kRows, then the builder of that report adds columns, exports and the card
 * function. specFor() builds all six on first use and hands out references. Table, export and card
 * read the same JSON keys separately, so a renamed key must be changed in each of them.
 */
#include "features/party_reports/frame/report_spec.h"

#include "core/export/report_sort_helper.h"
#include "core/utils/date_utils.h"
#include "features/party_reports/frame/report_values.h"

#include <QJsonValue>

namespace party_reports {

namespace {

const QColor kRose(0xE1, 0x1D, 0x48);
const QColor kIndigo(0x4F, 0x46, 0xE5);
const QColor kGreen(0x16, 0xA3, 0x4A);

// The sort key of figures is taken from the raw value, not from the formatted text, so 9 sorts
// before 10 and money formatting plays no part.
QVariant numberKey(const QJsonObject &row, const QString &key)
{
    return ReportSortHelper::number(row.value(key).toVariant());
}

// Lower case makes sorting ignore case: "beta" and "Beta" get the same key.
QVariant textKey(const QString &text)
{
    return text.toLower();
}

// Shows the row's own "sr_no" as the data gives it, rather than counting rows here, so the number
// stays with its row when the table is sorted by another column.
Column serial()
{
    Column c;
    c.header = QStringLiteral("#");
    c.text = [](const QJsonObject &r) { return textOf(r.value(QStringLiteral("sr_no"))); };
    c.key = [](const QJsonObject &r) { return numberKey(r, QStringLiteral("sr_no")); };
    c.serial = true;
    c.maxWidth = 60;
    return c;
}

// Text column whose key is its shown text in lower case. The lambdas capture key by value, since
// they outlive this call by far; a reference would dangle. width ends up in maxWidth, with 0 as
// the default for columns that give none.
Column plain(const QString &header, const QString &key, int width = 0)
{
    Column c;
    c.header = header;
    c.text = [key](const QJsonObject &r) { return textOf(r.value(key)); };
    c.key = [key](const QJsonObject &r) { return textKey(textOf(r.value(key))); };
    c.maxWidth = width;
    return c;
}

Column number(const QString &header, const QString &key, CellStyle style = CellStyle::Money)
{
    Column c;
    c.header = header;
    // Days and Plain show the value as it comes; the other styles go through money(). That is why
    // quantities pass CellStyle::Plain. Only the text differs: the key is numeric in both cases,
    // so quantities still sort as numbers.
    if (style == CellStyle::Days || style == CellStyle::Plain)
        c.text = [key](const QJsonObject &r) { return textOf(r.value(key)); };
    else
        c.text = [key](const QJsonObject &r) { return money(r.value(key)); };
    c.key = [key](const QJsonObject &r) { return numberKey(r, key); };
    c.style = style;
    return c;
}

// Each row gives the same text and the same key, so sorting by such a column can't tell rows
// apart.
Column fixed(const QString &header, const QString &text)
{
    Column c;
    c.header = header;
    c.text = [text](const QJsonObject &) { return text; };
    c.key = [text](const QJsonObject &) { return textKey(text); };
    return c;
}

// A plain column with the Code style added, so it sorts and reads like plain(). copyLabel is the
// wording that goes with the copied code, such as "Deal code".
Column code(const QString &header, const QString &key, const QString &copyLabel)
{
    Column c = plain(header, key);
    c.style = CellStyle::Code;
    c.copyLabel = copyLabel;
    return c;
}

Column reportDate(const QString &header)
{
    Column c;
    c.header = header;
    c.text = [](const QJsonObject &r) {
        return date_utils::reportDate(r.value(QStringLiteral("date")));
    };
    // Sorts on the raw "date" text instead of the displayed form. That gives calendar order as
    // long as the raw text puts the year first, then month and day; the displayed text may not.
    c.key = [](const QJsonObject &r) { return textKey(textOf(r.value(QStringLiteral("date")))); };
    return c;
}

// Used twice per summary, with a date pattern and with a time pattern. The pattern shapes only the
// text: both columns share the full "last_payment_at" as key, so sorting by the time column orders
// rows by the whole moment and not by the hour of the day.
Column lastPayment(const QString &header, const QString &pattern)
{
    Column c;
    c.header = header;
    c.text = [pattern](const QJsonObject &r) {
        return lastPaymentPart(r.value(QStringLiteral("last_payment_at")), pattern);
    };
    c.key = [](const QJsonObject &r) {
        return textKey(textOf(r.value(QStringLiteral("last_payment_at"))));
    };
    return c;
}

// The wrappers below differ in the function that turns the JSON value into a cell: code, plain
// value, amount, date, last payment or a fixed text.
ExportColumn ex(const QString &header, std::function<QVariant(const QJsonObject &)> value)
{
    return {header, std::move(value)};
}
ExportColumn exCode(const QString &header, const QString &key)
{
    return ex(header, [key](const QJsonObject &r) { return exportCode(r.value(key)); });
}
ExportColumn exPlain(const QString &header, const QString &key)
{
    return ex(header, [key](const QJsonObject &r) { return exportPlain(r.value(key)); });
}
ExportColumn exAmount(const QString &header, const QString &key)
{
    return ex(header, [key](const QJsonObject &r) { return exportAmount(r.value(key)); });
}
ExportColumn exDate(const QString &header)
{
    return ex(header, [](const QJsonObject &r) -> QVariant {
        const QString text = date_utils::reportDate(r.value(QStringLiteral("date")));
        // No date gives an invalid QVariant instead of an empty string, so the cell carries no
        // value at all.
        return text.isEmpty() ? QVariant() : QVariant(text);
    });
}
ExportColumn exLastPayment(const QString &header)
{
    // The export puts the last payment in one column, where the table splits it into date and
    // time.
    return ex(header, [](const QJsonObject &r) {
        return QVariant(lastPaymentText(r.value(QStringLiteral("last_payment_at"))));
    });
}

// Short form for the card functions. The key is read as Latin-1, which suits the plain ASCII keys
// used here.
QString s(const QJsonObject &r, const char *key)
{
    return textOf(r.value(QLatin1String(key)));
}

ExportColumn exFixed(const QString &header, const QString &text)
{
    return ex(header, [text](const QJsonObject &) { return QVariant(text); });
}

// Shared by the three summary cards, so their last line reads alike.
QString lastPaymentLine(const QJsonObject &r)
{
    return QStringLiteral("Last payment: ") +
           lastPaymentText(r.value(QStringLiteral("last_payment_at")));
}

// What a detail card shows under its lines: gross, paid and balance.
QList<QPair<QString, QString>> dealFigures(const QJsonObject &r)
{
    // The caption "Balance" is also what ReportCardDelegate::paint() looks for to pick the accent
    // colour; reword it in both places.
    return {{QStringLiteral("Gross"), money(r.value(QStringLiteral("gross_payable")))},
            {QStringLiteral("Paid"), money(r.value(QStringLiteral("already_paid")))},
            {QStringLiteral("Balance"), money(r.value(QStringLiteral("balance")))}};
}

// The texts and flags of one report; a null text stays unset.
struct SpecRow
{
    // Must equal the row's position in kRows, because specFromRow() finds a row by its index.
    ReportKind kind;
    bool detail;
    bool associate;
    bool tapOpensDeal;
    const char *title;
    const char *searchHint;
    // Each row's word starts with a space, so it can be put directly behind a number.
    const char *countWord;
    // Set on the summaries and null on the details, which leaves the spec's text null.
    const char *emptyText;
    const char *tableId;
    const char *exportTitle;
    const char *icon;
    QColor accent;
    const char *partyIdKey;
    // Like partyWord, set on the summary rows only; partyIdKey is set on all six.
    const char *partyNameKey;
    const char *partyWord;
    // Meaningful on the summaries, where it names the matching detail report. The three detail
    // rows all hold ReceivableDetail whatever their own kind, so look at detail before using it.
    ReportKind detailKind;
    // The largest number of lines the report's card function can add. The receivable summary has
    // 4: code, associate, salesperson and last payment. Raise it when a card gains a line, since
    // card heights are worked out from a line count and not from each row.
    int cardLines;
    // True for the reports whose card function fills figures, which are the three details.
    bool cardFigures;
};

// One row a report, in the order of ReportKind.
const SpecRow kRows[] = {
    {ReportKind::ReceivableSummary, false, false, false, "Pending Receivable",
     "Search client name/code", " Client", "All receivables are settled",
     "pending_receivable_summary_screen", "Pending_Receivable", "account_balance_wallet", kRose,
     "client_id", "client_name", "client", ReportKind::ReceivableDetail, 4, false},
    {ReportKind::ReceivableDetail, true, false, false, "Pending Receivable Detail",
     "Search client, deal, product", " Sale", nullptr, "pending_receivable_detail_screen",
     "Pending_Receivable_Detail", "receipt_long", kRose, "client_id", nullptr, nullptr,
     ReportKind::ReceivableDetail, 2, true},
    {ReportKind::PayableSummary, false, false, false, "Pending Payable",
     "Search vendor name/code", " Vendor", "All payables are settled",
     "pending_payable_summary_screen", "Pending_Payable", "local_shipping", kIndigo, "vendor_id",
     "vendor_name", "vendor", ReportKind::PayableDetail, 2, false},
    {ReportKind::PayableDetail, true, false, false, "Pending Payable Detail",
     "Search vendor, deal, product", " Purchase", nullptr, "pending_payable_detail_screen",
     "Pending_Payable_Detail", "receipt", kIndigo, "vendor_id", nullptr, nullptr,
     ReportKind::ReceivableDetail, 1, true},
    {ReportKind::AssociateSummary, false, true, false, "Associate Payable",
     "Search Associate name/code", " Associate", "All Associate payables are settled",
     "ba_payable_summary_screen", "BA_Payable", "handshake", kGreen, "ba_id", "ba_name",
     "associate", ReportKind::AssociateDetail, 2, false},
    {ReportKind::AssociateDetail, true, true, true, "Associate Detail Payable",
     "Search Associate, deal, product, person", " Deal", nullptr, "ba_payable_detail_screen",
     "BA_Detail_Payable", "receipt", kGreen, "ba_id", nullptr, nullptr,
     ReportKind::ReceivableDetail, 2, true},
};

QString rowText(const char *text)
{
    // A null pointer becomes a null QString, so "not set" can still be told from an empty text.
    return text ? QString::fromUtf8(text) : QString();
}

// Fills in the texts and flags only; columns, exports and card are still empty afterwards and are
// the builder's part.
ReportSpec specFromRow(ReportKind kind)
{
    // The enum value is the index, so a new ReportKind needs its row at the same position. The
    // assertion below catches a mismatch in debug builds only; a release build would quietly use
    // another report's texts.
    const SpecRow &row = kRows[int(kind)];
    Q_ASSERT(row.kind == kind);
    ReportSpec spec;
    spec.kind = row.kind;
    spec.detail = row.detail;
    spec.associate = row.associate;
    spec.tapOpensDeal = row.tapOpensDeal;
    spec.title = rowText(row.title);
    spec.searchHint = rowText(row.searchHint);
    spec.countWord = rowText(row.countWord);
    spec.emptyText = rowText(row.emptyText);
    spec.tableId = rowText(row.tableId);
    spec.exportTitle = rowText(row.exportTitle);
    spec.icon = rowText(row.icon);
    spec.accent = row.accent;
    spec.partyIdKey = rowText(row.partyIdKey);
    spec.partyNameKey = rowText(row.partyNameKey);
    spec.partyWord = rowText(row.partyWord);
    spec.detailKind = row.detailKind;
    spec.cardLines = row.cardLines;
    spec.cardFigures = row.cardFigures;
    return spec;
}

// A summary's columns: "#", where the balance is from, the party's own columns, the balance and
// the last payment's date and time.
QList<Column> summaryColumns(const Column &from, const QList<Column> &party,
                             const QString &balance, const QString &date, const QString &time)
{
    // The party's columns go in the middle, so the fixed ones keep their places at both ends. The
    // payable summary passes two and gets 2 + 2 + 3 = 7 columns; the receivable summary passes
    // four and gets 9.
    QList<Column> columns{serial(), from};
    columns << party
            << number(balance, QStringLiteral("balance"), CellStyle::Balance)
            << lastPayment(date, QStringLiteral("dd-MM-yy"))
            << lastPayment(time, QStringLiteral("hh:mm a"));
    return columns;
}

QList<ExportColumn> summaryExports(const ExportColumn &from, const QList<ExportColumn> &party,
                                   const QString &balance, const QString &lastPaymentHeader)
{
    // Built like summaryColumns() but with a single last payment column, so the payable summary
    // exports 2 + 2 + 2 = 6 columns. Export columns therefore can't be matched to table columns by
    // index.
    QList<ExportColumn> columns{exPlain(QStringLiteral("S.No"), QStringLiteral("sr_no")), from};
    columns << party << exAmount(balance, QStringLiteral("balance"))
            << exLastPayment(lastPaymentHeader);
    return columns;
}

// ---- Pending receivable

ReportSpec receivableSummary()
{
    // The balance is the same for "From Sale" on each row, as this report has one source; the
    // associate summary reads its source from the row instead.
    ReportSpec spec = specFromRow(ReportKind::ReceivableSummary);
    spec.columns = summaryColumns(
        fixed(QStringLiteral("From"), QStringLiteral("From Sale")),
        {plain(QStringLiteral("Client Code"), QStringLiteral("client_code")),
         plain(QStringLiteral("Client Name"), QStringLiteral("client_name")),
         plain(QStringLiteral("Associate"), QStringLiteral("ba_name")),
         plain(QStringLiteral("Salesperson"), QStringLiteral("sale_person"), 180)},
        QStringLiteral("Balance"), QStringLiteral("Last Payment Date"),
        QStringLiteral("Last Payment Time"));
    spec.exports = summaryExports(
        exFixed(QStringLiteral("From"), QStringLiteral("From Sale")),
        {exCode(QStringLiteral("Client Code"), QStringLiteral("client_code")),
         exPlain(QStringLiteral("Client Name"), QStringLiteral("client_name")),
         exPlain(QStringLiteral("Associate"), QStringLiteral("ba_name")),
         exPlain(QStringLiteral("Salesperson Name"), QStringLiteral("sale_person"))},
        QStringLiteral("Balance"), QStringLiteral("Last Payment"));
    // The function keeps nothing between rows and captures nothing, so it can be called for any
    // row in any order. It leaves amount unset, and code too: the client code is an ordinary line
    // here, and without card.code the delegate offers no copy button.
    spec.card = [](const QJsonObject &r) {
        Card card;
        card.title = s(r, "client_name");
        card.lines << s(r, "client_code");
        // Associate and salesperson are left out when blank, so a card has two to four lines and
        // the last payment is always the last of them.
        if (!s(r, "ba_name").trimmed().isEmpty())
            card.lines << QStringLiteral("Associate: ") + s(r, "ba_name");
        if (!s(r, "sale_person").trimmed().isEmpty())
            card.lines << QStringLiteral("Salesperson: ") + s(r, "sale_person");
        card.lines << lastPaymentLine(r);
        return card;
    };
    return spec;
}

// Shared by the receivable and payable details. Both have the serial, two party columns and eleven
// deal columns; receivable adds associate and salesperson for 16, payable adds the pending days
// for 15.
QList<Column> dealColumns(bool receivable)
{
    QList<Column> columns{serial()};
    // The lower case word builds JSON keys and the capitalised one builds headers: "client" gives
    // "client_code", "Client" gives "Client Code".
    const QString party = receivable ? QStringLiteral("client") : QStringLiteral("vendor");
    const QString Party = receivable ? QStringLiteral("Client") : QStringLiteral("Vendor");
    columns << plain(Party + QStringLiteral(" Code"), party + QStringLiteral("_code"))
            << plain(Party + QStringLiteral(" Name"), party + QStringLiteral("_name"));
    if (receivable)
        columns << plain(QStringLiteral("Associate"), QStringLiteral("ba_name"))
                << plain(QStringLiteral("Salesperson"), QStringLiteral("sale_person"));
    // The only column of this list with a copy icon; the party and product codes are plain text.
    columns << code(QStringLiteral("Deal Code"), QStringLiteral("deal_code"),
                    QStringLiteral("Deal code"))
            << reportDate(QStringLiteral("Date"))
            << plain(QStringLiteral("Product Code"), QStringLiteral("product_code"))
            << plain(QStringLiteral("Product"), QStringLiteral("product_name"), 160)
            << number(QStringLiteral("Rate"), QStringLiteral("rate"))
            << number(QStringLiteral("Qty"), QStringLiteral("quantity"), CellStyle::Plain)
            << number(QStringLiteral("Stamp Duty"), QStringLiteral("stamp_duty"))
            << number(QStringLiteral("TDS"), QStringLiteral("tds"))
            << number(QStringLiteral("Gross Payable"), QStringLiteral("gross_payable"))
            << number(QStringLiteral("Paid"), QStringLiteral("already_paid"))
            << number(QStringLiteral("Balance"), QStringLiteral("balance"), CellStyle::Balance);
    // Comes last, after the balance, so the columns common to both reports keep one order.
    if (!receivable)
        columns << number(QStringLiteral("Days Pending"), QStringLiteral("days_pending"),
                          CellStyle::Days);
    return columns;
}

// Follows dealColumns() column by column, with the same JSON keys in the same order but its own
// wording: "Qty" becomes "Quantity", "Paid" becomes "Already Paid", and the deal code and date
// headers name the side. A column added to one list has to be added to the other by hand.
QList<ExportColumn> dealExports(bool receivable)
{
    const QString party = receivable ? QStringLiteral("client") : QStringLiteral("vendor");
    const QString Party = receivable ? QStringLiteral("Client") : QStringLiteral("Vendor");
    QList<ExportColumn> columns{
        exPlain(QStringLiteral("S.No"), QStringLiteral("sr_no")),
        exCode(Party + QStringLiteral(" Code"), party + QStringLiteral("_code")),
        exPlain(Party + QStringLiteral(" Name"), party + QStringLiteral("_name"))};
    if (receivable)
        columns << exPlain(QStringLiteral("Associate"), QStringLiteral("ba_name"))
                << exPlain(QStringLiteral("Salesperson Name"), QStringLiteral("sale_person"));
    // The header depends on the side, the key doesn't: both read "deal_code", as both dates read
    // "date".
    columns << exCode(receivable ? QStringLiteral("Sale Deal Code")
                                 : QStringLiteral("Buy Deal Code"),
                      QStringLiteral("deal_code"))
            << exDate(receivable ? QStringLiteral("Date of Sale") : QStringLiteral("Date of Buy"))
            << exCode(QStringLiteral("Product Code"), QStringLiteral("product_code"))
            << exPlain(QStringLiteral("Product Name"), QStringLiteral("product_name"))
            << exAmount(QStringLiteral("Rate"), QStringLiteral("rate"))
            << exPlain(QStringLiteral("Quantity"), QStringLiteral("quantity"))
            << exAmount(QStringLiteral("Stamp Duty"), QStringLiteral("stamp_duty"))
            << exAmount(QStringLiteral("TDS"), QStringLiteral("tds"))
            << exAmount(QStringLiteral("Gross Payable"), QStringLiteral("gross_payable"))
            << exAmount(QStringLiteral("Already Paid"), QStringLiteral("already_paid"))
            << exAmount(QStringLiteral("Balance"), QStringLiteral("balance"));
    if (!receivable)
        columns << exPlain(QStringLiteral("Days Pending"), QStringLiteral("days_pending"));
    return columns;
}

ReportSpec receivableDetail()
{
    ReportSpec spec = specFromRow(ReportKind::ReceivableDetail);
    spec.columns = dealColumns(true);
    spec.exports = dealExports(true);
    // The product is the title and the deal code goes to the top right corner. codeLabel stays
    // unset, because the delegate uses its own "Deal code" label for cards without an amount.
    spec.card = [](const QJsonObject &r) {
        Card card;
        card.title = s(r, "product_name");
        card.code = s(r, "deal_code");
        // Joins the parts that belong on one line: client C, associate B and quantity 5 give "C •
        // BA: B • Qty 5 • " and then the date. Without an associate the BA part drops out together
        // with its separator.
        QString line = s(r, "client_name");
        if (!s(r, "ba_name").isEmpty())
            line += QStringLiteral(" • BA: ") + s(r, "ba_name");
        line += QStringLiteral(" • Qty ") + s(r, "quantity") + QStringLiteral(" • ") +
                date_utils::reportDate(r.value(QStringLiteral("date")));
        card.lines << line;
        // The optional second line; with it the card reaches the two lines that kRows allows for
        // this report.
        if (!s(r, "sale_person").trimmed().isEmpty())
            card.lines << QStringLiteral("Salesperson: ") + s(r, "sale_person");
        card.figures = dealFigures(r);
        return card;
    };
    return spec;
}

// ---- Pending payable

ReportSpec payableSummary()
{
    ReportSpec spec = specFromRow(ReportKind::PayableSummary);
    // Same frame as the receivable summary with only code and name in the middle.
    spec.columns = summaryColumns(
        fixed(QStringLiteral("From"), QStringLiteral("From Buy")),
        {plain(QStringLiteral("Vendor Code"), QStringLiteral("vendor_code")),
         plain(QStringLiteral("Vendor Name"), QStringLiteral("vendor_name"))},
        QStringLiteral("Balance"), QStringLiteral("Last Payment Date"),
        QStringLiteral("Last Payment Time"));
    spec.exports = summaryExports(
        exFixed(QStringLiteral("From"), QStringLiteral("From Buy")),
        {exCode(QStringLiteral("Vendor Code"), QStringLiteral("vendor_code")),
         exPlain(QStringLiteral("Vendor Name"), QStringLiteral("vendor_name"))},
        QStringLiteral("Balance"), QStringLiteral("Last Payment"));
    spec.card = [](const QJsonObject &r) {
        Card card;
        card.title = s(r, "vendor_name");
        // Always two lines, since neither part is optional. An absent code would leave an empty
        // first line and not move the payment up.
        card.lines << s(r, "vendor_code") << lastPaymentLine(r);
        return card;
    };
    return spec;
}

ReportSpec payableDetail()
{
    ReportSpec spec = specFromRow(ReportKind::PayableDetail);
    // false selects the vendor keys and headers and the pending days column, here and in the
    // export below.
    spec.columns = dealColumns(false);
    spec.exports = dealExports(false);
    spec.card = [](const QJsonObject &r) {
        Card card;
        card.title = s(r, "product_name");
        card.code = s(r, "deal_code");
        card.lines << s(r, "vendor_name") + QStringLiteral(" • Qty ") + s(r, "quantity") +
                          QStringLiteral(" • ") +
                          date_utils::reportDate(r.value(QStringLiteral("date")));
        card.figures = dealFigures(r);
        // Appended after the shared three figures, so this card splits its width in four where the
        // other details split it in three.
        card.figures.append({QStringLiteral("Days"), s(r, "days_pending")});
        return card;
    };
    return spec;
}

// ---- Associate payable

ReportSpec associateSummary()
{
    ReportSpec spec = specFromRow(ReportKind::AssociateSummary);
    // Built by hand because the text is a label made from the value, which neither fixed() nor
    // plain() does. The key is made from the same label, so rows sort by the word that is shown
    // and not by the raw "from_type".
    Column from;
    from.header = QStringLiteral("From");
    from.text = [](const QJsonObject &r) {
        return fromLabel(r.value(QStringLiteral("from_type")));
    };
    from.key = [](const QJsonObject &r) {
        return textKey(fromLabel(r.value(QStringLiteral("from_type"))));
    };
    spec.columns = summaryColumns(
        from,
        {code(QStringLiteral("Ledger ID"), QStringLiteral("ba_code"),
              QStringLiteral("Associate code")),
         plain(QStringLiteral("Ledger Name"), QStringLiteral("ba_name"))},
        QStringLiteral("Current Balance"), QStringLiteral("Date"), QStringLiteral("Time"));
    // The source goes through fromLabel() here as well, so table, export and card name it alike.
    spec.exports = summaryExports(
        ex(QStringLiteral("From"),
           [](const QJsonObject &r) {
               return QVariant(fromLabel(r.value(QStringLiteral("from_type"))));
           }),
        {exCode(QStringLiteral("Ledger ID"), QStringLiteral("ba_code")),
         exPlain(QStringLiteral("Ledger Name"), QStringLiteral("ba_name"))},
        QStringLiteral("Current Balance"), QStringLiteral("Date & Time"));
    spec.card = [](const QJsonObject &r) {
        Card card;
        card.title = s(r, "ba_name");
        // The code is set twice with different effects: card.code is what gets copied, while a
        // card with an amount doesn't draw it. The visible copy is the start of the first line,
        // which is where summaryCopyRect() places the button, so that line must stay first.
        card.code = s(r, "ba_code");
        card.codeLabel = QStringLiteral("Associate code");
        card.lines << s(r, "ba_code") + QStringLiteral(" • ") +
                          fromLabel(r.value(QStringLiteral("from_type")))
                   << lastPaymentLine(r);
        return card;
    };
    return spec;
}

ReportSpec associateDetail()
{
    ReportSpec spec = specFromRow(ReportKind::AssociateDetail);
    // Text and key both come from deliveryLabel(), so sorting follows the displayed word; the
    // export and the card below use the same label.
    Column delivery;
    delivery.header = QStringLiteral("Delivery Status");
    delivery.text = [](const QJsonObject &r) {
        return deliveryLabel(r.value(QStringLiteral("delivery_status")));
    };
    delivery.key = [](const QJsonObject &r) {
        return textKey(deliveryLabel(r.value(QStringLiteral("delivery_status"))));
    };
    // Fifteen columns, matched one for one by the exports below. "From" shows the raw "from_type"
    // here, unlike the associate summary, and the value of "balance" is headed "Net Payable".
    spec.columns = {
        serial(),
        plain(QStringLiteral("From"), QStringLiteral("from_type")),
        plain(QStringLiteral("Sale/Buy Person"), QStringLiteral("sale_buy_person")),
        plain(QStringLiteral("Associate Name"), QStringLiteral("ba_name")),
        code(QStringLiteral("Deal Code"), QStringLiteral("deal_code"), QStringLiteral("Deal code")),
        delivery,
        reportDate(QStringLiteral("Date")),
        plain(QStringLiteral("Product Category"), QStringLiteral("product_category")),
        plain(QStringLiteral("Product"), QStringLiteral("product_name"), 160),
        number(QStringLiteral("Landing Rate"), QStringLiteral("rate")),
        number(QStringLiteral("Qty"), QStringLiteral("quantity"), CellStyle::Plain),
        number(QStringLiteral("TDS Amt"), QStringLiteral("tds")),
        number(QStringLiteral("Gross Payable"), QStringLiteral("gross_payable")),
        number(QStringLiteral("Paid"), QStringLiteral("already_paid")),
        number(QStringLiteral("Net Payable"), QStringLiteral("balance"), CellStyle::Balance)};
    // Keeps the table's order and keys with longer headers, such as "Quantity" for "Qty". Delivery
    // status needs its own function because the cell holds the label and not the stored value.
    spec.exports = {exPlain(QStringLiteral("S.No"), QStringLiteral("sr_no")),
                    exPlain(QStringLiteral("From"), QStringLiteral("from_type")),
                    exPlain(QStringLiteral("Sale/Buy Person"), QStringLiteral("sale_buy_person")),
                    exPlain(QStringLiteral("Associate Name"), QStringLiteral("ba_name")),
                    exCode(QStringLiteral("Deal Code"), QStringLiteral("deal_code")),
                    ex(QStringLiteral("Delivery Status"),
                       [](const QJsonObject &r) {
                           return QVariant(
                               deliveryLabel(r.value(QStringLiteral("delivery_status"))));
                       }),
                    exDate(QStringLiteral("Date")),
                    exPlain(QStringLiteral("Product Category"), QStringLiteral("product_category")),
                    exPlain(QStringLiteral("Product Name"), QStringLiteral("product_name")),
                    exAmount(QStringLiteral("Landing Rate"), QStringLiteral("rate")),
                    exPlain(QStringLiteral("Quantity"), QStringLiteral("quantity")),
                    exAmount(QStringLiteral("TDS Amt"), QStringLiteral("tds")),
                    exAmount(QStringLiteral("Gross Payable"), QStringLiteral("gross_payable")),
                    exAmount(QStringLiteral("Already Paid"), QStringLiteral("already_paid")),
                    exAmount(QStringLiteral("Net Payable"), QStringLiteral("balance"))};
    spec.card = [](const QJsonObject &r) {
        Card card;
        card.title = s(r, "product_name");
        card.code = s(r, "deal_code");
        // Two fixed lines: associate, source and date, then delivery and quantity. Nothing is
        // skipped when a value is empty, so the separators stay in place.
        card.lines << s(r, "ba_name") + QStringLiteral(" • ") + s(r, "from_type") +
                          QStringLiteral(" • ") +
                          date_utils::reportDate(r.value(QStringLiteral("date")))
                   << QStringLiteral("Delivery: ") +
                          deliveryLabel(r.value(QStringLiteral("delivery_status"))) +
                          QStringLiteral(" • Qty ") + s(r, "quantity");
        // These are the shared captions, so the amount headed "Net Payable" in the table is called
        // "Balance" on the card.
        card.figures = dealFigures(r);
        return card;
    };
    return spec;
}

} // namespace

// The reference stays valid until the program ends, so callers may keep it. kind must be one of
// the six kinds, as it is used directly as an index.
const ReportSpec &specFor(ReportKind kind)
{
    // Built once, on the first call, and C++ guards that step when threads arrive together. The
    // order must be that of ReportKind: AssociateSummary, for example, has to be the fifth entry,
    // as it is the fifth row of kRows. The assertion in specFromRow() checks kRows only and
    // wouldn't notice two builders swapped here.
    static const QList<ReportSpec> specs{receivableSummary(), receivableDetail(),
                                         payableSummary(),    payableDetail(),
                                         associateSummary(),  associateDetail()};
    return specs.at(int(kind));
}

} // namespace party_reports
