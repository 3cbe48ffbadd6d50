/*
 * Holds the rows of the sale register and decides which columns a table has, what each cell
 * answers, which rows pass the filters and what text a search looks through. A raw object enters
 * through readRow, which parses it, shares its repeated texts and works out its filter keys.
 * setRows then puts the rows into the model, and the proxy asks FilterMatch about each of them.
 * Cells are chosen by column key, not number, so the compact and admin tables share one function.
 * An edit to a held sale has to end in rowChanged, which renews its filter keys and tells the
 * views.
 */
#include "features/sales/models/sale_register_model.h"

#include "core/app_error.h"
#include "core/register/parallel.h"
#include "core/register/record_search.h"
#include "core/register/string_pool.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "features/deals/models/purchase_list_model.h"
#include "features/sales/sale_register_look.h"

#include <QColor>
#include <QDateTime>
#include <QJsonValue>
#include <QTime>
#include <algorithm>

namespace look = sale_register_look;

namespace sale_register {

namespace {

// Absent and empty become the same here; code that must tell them apart reads the optional itself.
QString orEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// Absent, empty and spaces-only all count as blank, unlike isEmptyText further down, which does
// not trim.
bool isBlank(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

// Sums are done in whole paise before this point; the double is only for formatting and for the
// search values.
double rupees(qint64 paise)
{
    return money::fromPaise(paise);
}

QString moneyText(qint64 paise)
{
    return currency_format::formatInrSymbol(rupees(paise));
}

QString rate(double value)
{
    return currency_format::formatInrSymbol(value);
}

QString percent(double value)
{
    return currency_format::formatPercent(value) + QLatin1Char('%');
}

// An absent text becomes an invalid QVariant, which stays distinct from a text that is present but
// empty.
QVariant optionalValue(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

// The result is invalid for an unreadable date, so callers check it before taking a day from it.
QDateTime saleMoment(const ShareSale &sale)
{
    return date_utils::reportDateValue(sale.saleDate);
}

} // namespace

// ---- Columns

const QList<ColumnDef> &userColumns()
{
    // Built once and handed out by reference. The first text of each entry is the key that
    // SaleRegisterModel::cell compares with its literals: a key without a branch there gives a
    // cell with no text.
    static const QList<ColumnDef> columns{
        {"deal_date", "DEAL DATE", "calendar_today", 110},
        {"status", "STATUS", "info", 110},
        {"deal_code", "DEAL CODE", "sell", 165},
        {"client_code", "CLIENT CODE", "badge", 120},
        {"client_name", "CLIENT NAME", "person", 180},
        {"rm_sm", "RM / SALES MANAGER", "badge", 200},
        {"emp_code", "EMP CODE", "badge", 120},
        {"ba_code", "ASSOCIATE CODE", "badge", 145},
        {"ba_name", "ASSOCIATE NAME", "person", 160},
        {"ba_status", "B2B / B2C", "compare_arrows", 110},
        {"product", "PRODUCT (SHORT)", "inventory_2", 150},
        {"product_full", "PRODUCT (FULL)", "inventory", 240},
        {"qty", "QTY", "format_list_numbered", 80},
        {"client_rate", "CLIENT RATE", "currency_rupee", 110},
        {"ba_rate", "ASSOCIATE RATE", "currency_rupee", 110},
        {"deal_value", "DEAL VALUE", "account_balance_wallet", 130},
        {"stamp_duty", "STAMP DUTY (.02%)", "percent", 140},
        {"tds", "TDS (.01%)", "percent", 120},
        {"client_due", "CLIENT DUE (SHARE AMOUNT)", "warning", 150},
        {"gross_payable", "GROSS PAYABLE", "summarize", 140},
        {"client_payment", "CLIENT PAYMENT", "credit_card", 140},
        {"pending_balance", "PENDING BALANCE", "hourglass_empty", 140},
        {"delivery_status", "DELIVERY STATUS", "local_shipping", 150},
        {"deal_note", "DEAL NOTE", "picture_as_pdf", 120},
        {"signed_deal_note", "SIGNED DEAL NOTE", "verified", 140},
        {"last_followup", "LAST FOLLOW-UP", "history", 150},
        {"next_action", "NEXT ACTION", "assignment", 170},
    };
    return columns;
}

const QList<ColumnDef> &adminColumns()
{
    // Some keys, such as "status", "qty" and "next_action", also stand in the compact list but are
    // drawn by a different branch of the cell function, so a change to one shape does not carry
    // over to the other.
    static const QList<ColumnDef> columns{
        {"date", "DATE", "calendar_today", 100},
        {"deal_code", "DEAL CODE", "sell", 165},
        {"client", "CLIENT", "person", 220},
        {"rm_sm", "RM / SALES MANAGER", "badge", 240},
        {"emp_code", "EMP CODE", "badge", 120},
        {"ba_name", "ASSOCIATE NAME", "badge", 160},
        {"ba_code", "ASSOCIATE CODE", "badge", 145},
        {"ba_status", "B2B / B2C", "compare_arrows", 110},
        {"product", "PRODUCT (SHORT)", "inventory_2", 160},
        {"product_full", "PRODUCT (FULL)", "inventory", 240},
        {"qty", "QTY", "format_list_numbered", 70},
        {"client_rate", "CLIENT RATE", "currency_rupee", 110},
        {"ba_rate", "ASSOCIATE RATE", "currency_rupee", 110},
        {"stamp_pct", "STAMP %", "percent", 90},
        {"stamp_amt", "STAMP AMT", "account_balance_wallet", 100},
        {"stamp_paid_by", "STAMP PAID BY", "person_pin", 130},
        {"tds_pct", "TDS %", "percent", 90},
        {"tds_amt", "TDS AMT", "account_balance_wallet", 100},
        {"ba_tds_pct", "ASSOCIATE TDS %", "percent", 90},
        {"ba_tds_amt", "ASSOCIATE TDS AMT", "account_balance_wallet", 110},
        {"ba_comm", "ASSOCIATE COMM", "monetization_on", 110},
        {"total", "TOTAL", "calculate", 120},
        {"net_sale", "NET SALE", "point_of_sale", 120},
        {"ba_sale", "ASSOCIATE SALE", "swap_horiz", 120},
        {"due_client", "DUE CLIENT", "warning", 120},
        {"gross_payable", "GROSS PAYABLE", "summarize", 130},
        {"due_ba", "DUE ASSOCIATE", "warning", 120},
        {"pending_balance", "PENDING BALANCE", "hourglass_empty", 140},
        {"delivery_status", "DELIVERY STATUS", "local_shipping", 170},
        {"payments", "PAYMENTS", "credit_card", 250},
        {"attachment", "ATTACHMENT", "attach_file", 220},
        {"deal_note", "DEAL NOTE", "picture_as_pdf", 120},
        {"signed_deal_note", "SIGNED DEAL NOTE", "verified", 140},
        {"assoc_comm", "ASSOC COMM", "people", 120},
        {"assoc_pay", "ASSOC PAY", "credit_card", 110},
        {"action", "ACTION", "touch_app", 130},
        {"status", "STATUS", "info", 240},
        {"ageing", "AGEING", "timer", 90},
        {"last_followup", "LAST FOLLOW-UP", "history", 130},
        {"next_action", "NEXT ACTION", "assignment", 180},
    };
    return columns;
}

const QList<ColumnDef> &marginColumns()
{
    static const QList<ColumnDef> columns{
        {"profit_loss", "PROFIT / LOSS", "trending_up", 140},
        {"buy_rate", "BUY RATE", "currency_rupee", 120},
        {"delivery_date", "DELIVERY DATE", "event_available", 130},
    };
    return columns;
}

QList<ColumnDef> columnsFor(bool admin, bool marginMode)
{
    // A copy, so the shared static lists stay untouched. The margin columns go at the end, which
    // leaves the numbers of the other columns the same in both modes.
    QList<ColumnDef> columns = admin ? adminColumns() : userColumns();
    if (marginMode)
        columns += marginColumns();
    return columns;
}

QString tableIdFor(bool admin, bool marginMode)
{
    // Each of the four combinations has its own id, one for each column set that columnsFor can
    // give, so whatever is kept under an id belongs to a single set of columns.
    if (marginMode)
        return admin ? QStringLiteral("margin_report_admin") : QStringLiteral("margin_report_user");
    return admin ? QStringLiteral("sale_ledger_admin") : QStringLiteral("sale_ledger_user");
}

// ---- Rules

QString baStatus(const ShareSale &sale)
{
    // A status sent with the sale wins, whatever it says, and is only trimmed and upper-cased. The
    // associate's name decides only when that status is blank: no name or "Unknown BA" gives B2C,
    // another name gives B2B.
    const QString status = orEmpty(sale.baStatus).trimmed();
    if (!status.isEmpty())
        return status.toUpper();
    const QString name = orEmpty(sale.baName).trimmed();
    if (name.isEmpty() || name.toLower() == QLatin1String("unknown ba"))
        return QStringLiteral("B2C");
    return name != QLatin1String("B2C") ? QStringLiteral("B2B") : QStringLiteral("B2C");
}

bool hasNamedAssociate(const ShareSale &sale)
{
    // The blank test has to come first, since it also rules out an absent name before the
    // dereference. associateName relies on this same check for its own dereference.
    return !isBlank(sale.baName) && sale.baName->toLower() != QLatin1String("unknown ba");
}

QString associateName(const ShareSale &sale)
{
    return hasNamedAssociate(sale) ? *sale.baName : QStringLiteral("B2C");
}

std::optional<QString> rmOrSalesManager(const ShareSale &sale)
{
    // A name of spaces only counts as missing, so the sales manager steps in. That second name is
    // returned as it is, absent or blank, and callers choose their own fallback.
    if (!isBlank(sale.rmName))
        return sale.rmName;
    return sale.salesManagerName;
}

QString employeeCode(const ShareSale &sale)
{
    return isBlank(sale.employeeCode) ? QStringLiteral("-") : *sale.employeeCode;
}

qint64 dueClient(const ShareSale &sale)
{
    // Added in paise, so no rounding enters: a due of 100000 and a stamp duty of 15 give 100015.
    return money::addPaise(sale.duePaymentClient, sale.stampDutyValue);
}

qint64 grossPayable(const ShareSale &sale)
{
    // Builds on dueClient, so the stamp duty is already in: with the 100015 from there and a TDS
    // of 100 this gives 100115. Adding the stamp again here would count it twice.
    return money::addPaise(dueClient(sale), sale.tdsValue);
}

qint64 pendingBalance(const ShareSale &sale)
{
    // A negative netReceivable reads as nothing pending: -500 gives 0, while 500 stays 500.
    return sale.netReceivable > 0 ? sale.netReceivable : 0;
}

QString prettyEnum(const QString &value)
{
    QStringList pieces = value.split(QLatin1Char('_'));
    for (QString &piece : pieces) {
        // IN_PROCESS is split into IN and PROCESS and comes out as "In Process". The first letter
        // is kept as sent, not raised, and pieces of one letter or none are left alone, which also
        // keeps left and mid away from empty pieces.
        if (piece.size() > 1)
            piece = piece.left(1) + piece.mid(1).toLower();
    }
    return pieces.join(QLatin1Char(' '));
}

// Takes a JSON number or a text holding one, so both 12.5 and " 12.5 " give 12.5. Null, an empty
// text or letters give none, which the cells show as a dash and so keep apart from a true 0.
std::optional<double> marginNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

QVariantList searchValues(const SaleRegisterRow &row, bool marginMode)
{
    // The sale date goes in twice, as sent and as the register shows it, so that a search can
    // match either form. Amounts are put in as rupees, not paise, to match what a user reads on
    // screen.
    const ShareSale &s = row.sale;
    const auto opt = [](const std::optional<QString> &t) { return optionalValue(t); };
    // Takes an optional of a number type; an absent figure becomes an invalid value instead of a 0
    // that a search could hit.
    const auto optNumber = [](const auto &n) { return n ? QVariant(double(*n)) : QVariant(); };
    QVariantList values{
        baStatus(s),
        s.status,
        opt(s.rejectionReason),
        s.reversalCode,
        s.reversalReason,
        s.saleDate,
        date_utils::reportDate(s.saleDate),
        s.saleCode,
        opt(s.clientCode),
        s.clientName,
        opt(s.baCode),
        opt(s.baName),
        s.productName,
        s.productShortName,
        s.productLongName,
        opt(s.rmName),
        opt(s.salesManagerName),
        opt(s.serviceManagerName),
        opt(s.accountManagerName),
        opt(s.operationExecutiveName),
        opt(s.employeeCode),
        s.quantity,
        s.deliveredQuantity ? QVariant(*s.deliveredQuantity) : QVariant(),
        s.landingRateToClient,
        optNumber(s.landingRateToBa),
        s.baRate,
        s.stampDutyPercent,
        rupees(s.stampDutyValue),
        opt(s.stampDutyPaidBy),
        opt(s.stampDutyStatus),
        s.tdsPercent,
        rupees(s.tdsValue),
        s.baTdsPercent,
        rupees(s.baTdsAmount),
        rupees(s.baCommitment),
        rupees(s.totalPayment),
        rupees(s.netSale),
        rupees(s.baSaleAmount),
        rupees(s.duePaymentClient),
        rupees(s.duePaymentBa),
        rupees(grossPayable(s)),
        rupees(s.alreadyReceived),
        rupees(s.netReceivable),
        rupees(pendingBalance(s)),
        rupees(s.pendingApprovalAmount),
        rupees(s.remainingTdsTotal),
        rupees(s.remainingStamp),
        rupees(s.remainingBa),
        s.associateCommission ? QVariant(rupees(*s.associateCommission)) : QVariant(),
        opt(s.associatePaymentStatus),
        opt(s.clientTdsStatus),
        opt(s.paymentStatus),
        opt(s.deliveryStatus),
        s.ageing,
        opt(s.lastFollowup),
        s.nextAction,
        opt(s.dealNote),
    };
    // Added only in margin mode, so a search in the plain register cannot match on a profit or buy
    // rate that its table does not show.
    if (marginMode) {
        values << optNumber(row.profitLoss) << optNumber(row.buyRate) << row.buyCode
               << row.deliveryDate;
    }
    return values;
}

QString searchIndexOf(const SaleRegisterRow &row, bool marginMode)
{
    // Works from a row alone, without a model, so an index can be built before the row is in one.
    // The model's buildSearchIndex calls this too, which keeps both ways equal.
    return record_search::buildSearchIndex(searchValues(row, marginMode));
}

SaleRegisterRow readRow(const QJsonObject &item, register_core::StringPool &pool, bool marginMode)
{
    // A row without an id could not be acted on: it is left out like any malformed one.
    if (!item.value(QLatin1String("id")).isDouble())
        throw AppError(QStringLiteral("Unreadable sale record (field \"id\")."));
    SaleRegisterRow row;
    row.sale = ShareSale::fromJson(item);
    // Worked out here because the setRows that takes ReadRows keeps the rows as they come and does
    // not work the keys out again.
    row.keys = filterKeysOf(row.sale);
    ShareSale &s = row.sale;
    // These texts repeat over many sales, so equal ones are routed through the pool to share
    // storage. Texts particular to one sale, such as saleCode, are not worth a lookup and stay out
    // of the list.
    for (QString *text : {&s.status, &s.productName, &s.productShortName, &s.productLongName,
                          &s.clientName, &s.nextAction, &s.reversedByName})
        pool.share(*text);
    for (std::optional<QString> *text :
         {&s.baName, &s.baStatus, &s.rmName, &s.salesManagerName, &s.serviceManagerName,
          &s.accountManagerName, &s.operationExecutiveName, &s.employeeCode, &s.deliveryStatus,
          &s.paymentStatus, &s.clientTdsStatus, &s.associatePaymentStatus, &s.stampDutyStatus,
          &s.stampDutyPaidBy, &s.clientCode, &s.baCode})
        pool.share(*text);
    if (marginMode) {
        row.hasMargin = true;
        row.profitLoss = marginNumber(item.value(QLatin1String("profit_loss")));
        row.buyRate = marginNumber(item.value(QLatin1String("buy_rate")));
        // A code may arrive as a text or as a number. Fifteen significant digits write a number
        // like 12345 as "12345", with no decimal tail, and anything else, null included, becomes
        // an empty text.
        const auto text = [&item](const char *key) {
            const QJsonValue v = item.value(QLatin1String(key));
            if (v.isString())
                return v.toString();
            if (v.isDouble())
                return QString::number(v.toDouble(), 'g', 15);
            return QString();
        };
        row.buyCode = text("buy_code");
        row.deliveryDate = text("delivery_date");
        row.deliveryDateIso = text("delivery_date_iso");
    }
    return row;
}

// ---- Filters

int Filters::activeCount() const
{
    // Each end of the date range counts by itself, so a range with both ends adds 2, and a status
    // or name filter adds 1 more.
    int n = 0;
    n += from.isValid() ? 1 : 0;
    n += to.isValid() ? 1 : 0;
    for (const QString *text : {&delivery, &status, &product, &client, &associate, &rm})
        n += text->isEmpty() ? 0 : 1;
    return n;
}

namespace {

const QString &noText()
{
    // The callers return references, so the empty text must outlive the call. A function-local
    // static does, and C++ makes its first initialisation thread-safe.
    static const QString none;
    return none;
}

// The same as orEmpty(rmOrSalesManager(sale)), without a copy: filters run on many threads at
// once over shared texts, where every copy's reference count is a contended write.
const QString &rmOrSalesManagerText(const ShareSale &sale)
{
    // Trimming a view tests for blankness without allocating a new string for each row.
    if (sale.rmName && !QStringView(*sale.rmName).trimmed().isEmpty())
        return *sale.rmName;
    return sale.salesManagerName ? *sale.salesManagerName : noText();
}

const QString &deliveryText(const ShareSale &sale)
{
    return sale.deliveryStatus ? *sale.deliveryStatus : noText();
}

// Must equal the place of REJECTED in the codes of statusCode (PENDING 0, APPROVED 1, REJECTED 2).
// If that list is reordered without this, the default view hides another status.
constexpr qint8 kRejected = 2;

qint8 statusCode(const QString &status)
{
    static const QLatin1String codes[] = {QLatin1String("PENDING"), QLatin1String("APPROVED"),
                                          QLatin1String("REJECTED"), QLatin1String("REVERSED")};
    // Spaces and case do not matter, so " approved " gives 1. A status outside the list gives -1,
    // and FilterMatch then has to compare texts.
    const QString upper = status.trimmed().toUpper();
    for (qint8 i = 0; i < qint8(std::size(codes)); ++i) {
        if (upper == codes[i])
            return i;
    }
    return -1;
}

qint8 deliveryCode(const QString &delivery)
{
    static const QLatin1String codes[] = {QLatin1String("IN_PROCESS"), QLatin1String("DELIVERED"),
                                          QLatin1String("CANCELLED")};
    // Compared exactly, without the trimming and upper-casing that statusCode does. An absent
    // delivery status arrives as an empty text and gives -1.
    for (qint8 i = 0; i < qint8(std::size(codes)); ++i) {
        if (delivery == codes[i])
            return i;
    }
    return -1;
}

bool passesNames(const ShareSale &sale, const Filters &f)
{
    // Names must match exactly, case included. That suits values picked from filterOptions, which
    // offers the same texts the sales hold. An empty filter lets every sale through.
    if (!f.product.isEmpty() && sale.productName != f.product)
        return false;
    if (!f.client.isEmpty() && sale.clientName != f.client)
        return false;
    // A sale without an associate name is a direct (B2C) sale: it passes "B2C".
    if (!f.associate.isEmpty() &&
        (sale.baName ? QStringView(*sale.baName) : QStringView(u"B2C")) != f.associate)
        return false;
    // Uses the same fallback from RM to sales manager that the filter options are built with, so a
    // choice made there finds its sales.
    if (!f.rm.isEmpty() && rmOrSalesManagerText(sale) != f.rm)
        return false;
    return true;
}

} // namespace

SaleFilterKeys filterKeysOf(const ShareSale &sale)
{
    SaleFilterKeys keys;
    // Tells FilterMatch that the keys can be used as they are; without it they are worked out
    // again at each test.
    keys.ready = true;
    keys.status = statusCode(sale.status);
    keys.delivery = deliveryCode(deliveryText(sale));
    // Whole India calendar days, whatever the machine's zone.
    if (const QDateTime when = saleMoment(sale); when.isValid()) {
        // A Julian day number turns the range test into a comparison of integers. When the date is
        // unreadable the day keeps its default value.
        if (const QDate day = date_utils::calendarDay(when); day.isValid())
            keys.day = day.toJulianDay();
    }
    return keys;
}

FilterMatch::FilterMatch(const Filters &filters) : m_filters(filters)
{
    // The filter texts are turned into codes once here, so that each row costs only a few integer
    // comparisons. -1 stands both for no filter and for a value without a code; accepts tells the
    // two apart by looking at the text again.
    m_status = m_filters.status.isEmpty() ? -1 : statusCode(m_filters.status);
    m_delivery = m_filters.delivery.isEmpty() ? -1 : deliveryCode(m_filters.delivery);
    if (m_filters.from.isValid())
        m_from = m_filters.from.toJulianDay();
    if (m_filters.to.isValid())
        m_to = m_filters.to.toJulianDay();
}

bool FilterMatch::accepts(const SaleRegisterRow &row) const
{
    // Rows built by hand may lack keys. They get the same answer, only more slowly.
    return row.keys.ready ? accepts(row.sale, row.keys) : accepts(row.sale, filterKeysOf(row.sale));
}

bool FilterMatch::accepts(const ShareSale &sale, const SaleFilterKeys &keys) const
{
    const Filters &f = m_filters;
    if (!f.delivery.isEmpty()) {
        // With a known code only the codes are compared. A filter value outside the list falls
        // back to comparing the texts, so it can still find the sales that carry it.
        if (m_delivery >= 0 ? keys.delivery != m_delivery : deliveryText(sale) != f.delivery)
            return false;
    }
    // Without a status filter rejected sales stay hidden. Choosing REJECTED as the status brings
    // them out, while pending, approved and reversed ones show by default.
    if (f.status.isEmpty()) {
        if (keys.status == kRejected)
            return false;
    } else if (m_status >= 0 ? keys.status != m_status
                             : sale.status.trimmed().toUpper() != f.status.trimmed().toUpper()) {
        return false;
    }
    // The text comparisons of the names come after the cheap status and delivery tests, so many
    // rows never reach them.
    if (!passesNames(sale, f))
        return false;
    constexpr qint64 none = SaleFilterKeys::kNoDay;
    if (m_from != none || m_to != none) {
        // A sale whose date could not be read fails as soon as either end of the range is set, and
        // passes when neither is.
        if (keys.day == none)
            return false;
        // Both ends belong to the range: with from and to on the same day, the sales of that day
        // pass.
        if (m_from != none && keys.day < m_from)
            return false;
        if (m_to != none && keys.day > m_to)
            return false;
    }
    return true;
}

bool passesFilters(const SaleRegisterRow &row, const Filters &filters)
{
    // Prepares the filters anew on each call, which is fine for a single row. For a whole list,
    // make one FilterMatch and reuse it, as the proxy does.
    return FilterMatch(filters).accepts(row);
}

bool passesFilters(const ShareSale &sale, const Filters &f)
{
    // The keys are worked out from the sale at hand, so the answer is right even for a sale that
    // was just edited.
    return FilterMatch(f).accepts(sale, filterKeysOf(sale));
}

QStringList optionsOf(const QStringList &values)
{
    QSet<QString> seen;
    QStringList options;
    for (const QString &value : values) {
        // Only exact repeats are dropped, so two spellings that differ in case both stay, because
        // the filter compares exactly and needs each of them.
        if (value.trimmed().isEmpty() || seen.contains(value))
            continue;
        seen.insert(value);
        options << value;
    }
    // Sorted without regard to case: "beta", "Alpha", "beta" becomes "Alpha", "beta". The stable
    // sort keeps spellings that differ only in case in the order they were first seen.
    std::stable_sort(options.begin(), options.end(),
                     [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    return options;
}

FilterOptions filterOptions(const QList<SaleRegisterRow> &rows)
{
    QStringList products, clients, associates, rms;
    for (const SaleRegisterRow &row : rows) {
        const ShareSale &s = row.sale;
        products << s.productName;
        clients << s.clientName;
        // A sale without an associate name is offered as "B2C", the same text passesNames gives
        // it, so that choice finds these sales.
        associates << (s.baName ? *s.baName : QStringLiteral("B2C"));
        rms << orEmpty(rmOrSalesManager(s));
    }
    // The order has to follow the fields of FilterOptions, since they are filled by position: a
    // swap would compile and show the wrong lists.
    return {optionsOf(products), optionsOf(clients), optionsOf(associates), optionsOf(rms)};
}

// ---- Buttons

QString iconOf(Hit hit)
{
    // Approve and Text have no case here and get an empty name, so they are drawn without an icon.
    switch (hit) {
    case Hit::CopyCode:
        return QStringLiteral("content_copy");
    case Hit::Reverse:
        return QStringLiteral("undo");
    case Hit::Delete:
        return QStringLiteral("delete");
    case Hit::Verified:
        return QStringLiteral("verified");
    case Hit::UploadAttachment:
    case Hit::AttachSignedNote:
        return QStringLiteral("upload_file");
    case Hit::ViewAttachment:
        return QStringLiteral("visibility");
    case Hit::OpenDealNote:
        return QStringLiteral("picture_as_pdf");
    case Hit::Invoice:
        return QStringLiteral("receipt_long");
    case Hit::DownloadSignedNote:
        return QStringLiteral("verified");
    default:
        return {};
    }
}

QRgb colorOf(Hit hit)
{
    // The upload and attach buttons have no case of their own and take the indigo of the default.
    switch (hit) {
    case Hit::Approve:
    case Hit::Verified:
        return look::greenButton;
    case Hit::Reverse:
        return look::deepOrange;
    case Hit::Delete:
    case Hit::OpenDealNote:
        return look::red;
    case Hit::ViewAttachment:
    case Hit::DownloadSignedNote:
        return look::greenButton;
    case Hit::Invoice:
        return look::greenText;
    case Hit::CopyCode:
        return look::grey;
    default:
        return look::indigo;
    }
}

QString tipOf(Hit hit)
{
    // Hits left to the default, such as Approve, Delete and CopyCode, have no tip text.
    switch (hit) {
    case Hit::Reverse:
        return QStringLiteral("Reverse sale");
    case Hit::UploadAttachment:
        return QStringLiteral("Upload delivery attachment");
    case Hit::ViewAttachment:
        return QStringLiteral("View delivery attachment");
    case Hit::OpenDealNote:
        return QStringLiteral("Open deal note");
    case Hit::Invoice:
        return QStringLiteral("Invoice");
    case Hit::DownloadSignedNote:
        return QStringLiteral("Download signed deal note");
    case Hit::AttachSignedNote:
        return QStringLiteral("Attach signed deal note");
    default:
        return {};
    }
}

} // namespace sale_register

// ---- Model

using namespace sale_register;

namespace {

QVariantList hits(std::initializer_list<Hit> list)
{
    // Hits travel as plain ints inside a QVariantList, the form in which ButtonsRole hands them
    // out; the reader has to turn them back into Hit.
    QVariantList out;
    for (Hit h : list)
        out << int(h);
    return out;
}

QVariantMap paymentChip(const QString &label, const std::optional<QString> &status)
{
    const QString value = status.value_or(QString());
    // Red is the starting colour, so an absent, unpaid or unknown status is red, and only the paid
    // and part-paid values change it.
    QRgb color = look::red;
    if (value == QLatin1String("PAID") || value == QLatin1String("RECEIVED"))
        color = look::green;
    else if (value == QLatin1String("PARTIAL_PAID") || value == QLatin1String("PARTIAL_RECEIVED"))
        color = look::orange;
    QString shown = value;
    // Only an absent status reads UNPAID. A value without its own wording is shown as sent, so a
    // new one from the server is still visible.
    if (!status)
        shown = QStringLiteral("UNPAID");
    else if (value == QLatin1String("PARTIAL_PAID"))
        shown = QStringLiteral("PARTIAL PAID");
    else if (value == QLatin1String("PARTIAL_RECEIVED"))
        shown = QStringLiteral("PARTIAL RECEIVED");
    else if (value == QLatin1String("NOT_RECEIVED"))
        shown = QStringLiteral("NOT RECEIVED");
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), shown},
            {QStringLiteral("color"), QColor::fromRgba(color)}};
}

bool isEmptyText(const std::optional<QString> &text)
{
    // Not trimmed, so a text of spaces counts as present here.
    return !text || text->isEmpty();
}

// The deal note cell: the PDF button or "-", then the invoice button once delivered.
QVariantList dealNoteButtons(const ShareSale &s)
{
    QVariantList out = hits({isEmptyText(s.dealNotePdf) ? Hit::Text : Hit::OpenDealNote});
    // The invoice button is added next to whatever stands first, so a delivered sale without a PDF
    // shows "-" and the invoice.
    if (s.deliveryStatus && *s.deliveryStatus == QLatin1String("DELIVERED"))
        out << int(Hit::Invoice);
    return out;
}

Hit signedNoteHit(const ShareSale &s)
{
    // The order matters: a stored signed note can be downloaded whatever the status. Without one,
    // attaching is offered only for an approved sale that was not cancelled, and otherwise the
    // cell shows its plain text.
    if (!isEmptyText(s.signedDealNotePdf))
        return Hit::DownloadSignedNote;
    if (s.status == QLatin1String("APPROVED") &&
        !(s.deliveryStatus && *s.deliveryStatus == QLatin1String("CANCELLED")))
        return Hit::AttachSignedNote;
    return Hit::Text;
}

} // namespace

SaleRegisterModel::SaleRegisterModel(bool marginMode, QObject *parent)
    : DealRegisterModel(parent), m_marginMode(marginMode), m_columns(columnsFor(false, marginMode))
{}

int SaleRegisterModel::rowCount(const QModelIndex &parent) const
{
    // A table has no children, so a valid parent, which is a cell, has no rows; columnCount
    // follows the same rule.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SaleRegisterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Looks in the current column set only: "payments" gives -1 in the compact table. A number found
// here does not hold after setAdmin swaps the columns.
int SaleRegisterModel::columnOf(const QString &key) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).key == key)
            return i;
    }
    return -1;
}

QVariant SaleRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).label;
    // Gives the key next to the label, so that a view can recognise a column without relying on
    // its number.
    if (role == ColumnKeyRole)
        return m_columns.at(section).key;
    return {};
}

QVariant SaleRegisterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const SaleRegisterRow &row = m_rows.at(index.row());
    // Answered the same in each column, so any cell of a row leads back to its sale.
    if (role == SaleIdRole)
        return row.sale.id;
    if (role == ColumnKeyRole)
        return m_columns.at(index.column()).key;
    // The tint for rejected or reversed sales wins over the striping. Other rows alternate: row 0
    // is white, row 1 striped, row 2 white.
    if (role == Qt::BackgroundRole) {
        if (row.sale.status == QLatin1String("REJECTED"))
            return QColor::fromRgba(look::redRow);
        if (row.sale.status == QLatin1String("REVERSED"))
            return QColor::fromRgba(look::deepOrangeFill);
        return QColor::fromRgba(index.row() % 2 == 1 ? look::stripe : look::white);
    }
    return cell(row, index.row(), m_columns.at(index.column()).key, role);
}

QVariant SaleRegisterModel::cell(const SaleRegisterRow &row, int rowIndex, const QString &key,
                                 int role) const
{
    Q_UNUSED(rowIndex);
    // Called once per role, so each branch answers only the role asked for. The margin keys come
    // first, then the cells both shapes draw alike, then the admin or the compact ones; the first
    // match returns.
    const ShareSale &s = row.sale;
    // Formatted texts (dates read, amounts grouped) are only worked out for the roles that show
    // them: a painted cell asks for several roles.
    const bool shown = role == Qt::DisplayRole || role == Qt::ToolTipRole;
    // These lambdas hide the helpers of the same name, which is why their bodies name the
    // namespace. For a role that shows no text they return an empty string and skip the
    // formatting, while the colour and weight are still answered.
    const auto moneyText = [shown](qint64 paise) {
        return shown ? sale_register::moneyText(paise) : QString();
    };
    const auto rate = [shown](double value) {
        return shown ? sale_register::rate(value) : QString();
    };
    const auto percent = [shown](double value) {
        return shown ? sale_register::percent(value) : QString();
    };
    const auto dateText = [shown](const QString &value) {
        return shown ? date_utils::reportDate(value) : QString();
    };
    const auto kind = [role](CellKind k) -> QVariant {
        return role == CellKindRole ? QVariant::fromValue(k) : QVariant();
    };
    // A plain text cell: text, colour (ink when invalid) and weight.
    const auto text = [role](const QString &value, QRgb color = look::ink,
                             int weight = theme::weightRegular) -> QVariant {
        // Gives no answer to CellKindRole. Cells that need another kind, such as the two-line
        // product name, answer that role themselves before they fall through to this.
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return value;
        case Qt::ForegroundRole:
            return QColor::fromRgba(color);
        case WeightRole:
            return weight;
        default:
            return {};
        }
    };
    const auto chip = [role](const QString &value, QRgb accent) -> QVariant {
        switch (role) {
        case CellKindRole:
            return QVariant::fromValue(CellKind::Chip);
        case Qt::DisplayRole:
            return value;
        case AccentRole:
            return QColor::fromRgba(accent);
        default:
            return {};
        }
    };
    const auto code = [role](const std::optional<QString> &value, const QString &placeholder,
                             const QString &label) -> QVariant {
        // A missing code displays as an empty text, and what to show in its place travels
        // separately in PlaceholderRole, so a dash is never mistaken for a code to copy.
        switch (role) {
        case CellKindRole:
            return QVariant::fromValue(CellKind::Code);
        case Qt::DisplayRole:
            return value.value_or(QString()).trimmed();
        case PlaceholderRole:
            return placeholder;
        case SecondLineRole:
            return label;
        default:
            return {};
        }
    };
    const auto buttons = [role](const QVariantList &list, const QString &value = {},
                                QRgb color = look::ink, int weight = theme::weightRegular,
                                bool italic = false) -> QVariant {
        // The display text belongs to the Hit::Text entry of the list, so a cell can mix words and
        // buttons in the order the list gives.
        switch (role) {
        case CellKindRole:
            return QVariant::fromValue(CellKind::Buttons);
        case ButtonsRole:
            return list;
        case Qt::DisplayRole:
            return value;
        case Qt::ForegroundRole:
            return QColor::fromRgba(color);
        case WeightRole:
            return weight;
        case ItalicRole:
            return italic;
        default:
            return {};
        }
    };
    const auto baChip = [&]() {
        const QString status = baStatus(s);
        return chip(status, status == QLatin1String("B2B") ? look::purple : look::teal);
    };
    const auto pending = [&]() {
        // A balance of 0 is green and anything above it deep orange. pendingBalance never goes
        // below 0, so no third case is needed.
        const qint64 balance = pendingBalance(s);
        return text(moneyText(balance), balance > 0 ? look::deepOrange : look::greenText,
                    theme::weightBold);
    };
    // The dash appears only when the sales manager's name is absent too; a name that is present
    // but blank is shown as it is.
    const QString rmText = rmOrSalesManager(s).value_or(QStringLiteral("-"));
    const QString dash = QStringLiteral("-");

    // Margin cells (either shape).
    if (key == QLatin1String("profit_loss")) {
        // Tests for a missing figure, not for 0: a result of exactly 0 is shown as an amount in
        // green, a missing one as a grey dash.
        if (!row.profitLoss)
            return text(dash, look::grey);
        return text(rate(*row.profitLoss), *row.profitLoss >= 0 ? look::greenText : look::red,
                    theme::weightBold);
    }
    if (key == QLatin1String("buy_rate"))
        return text(row.buyRate ? rate(*row.buyRate) : dash);
    if (key == QLatin1String("delivery_date"))
        return text(row.deliveryDate.isEmpty() ? dash : row.deliveryDate);

    // Cells shared by both shapes.
    if (key == QLatin1String("deal_code"))
        return code(s.saleCode, dash, QStringLiteral("Deal code"));
    if (key == QLatin1String("deal_note"))
        return buttons(dealNoteButtons(s), dash);
    if (key == QLatin1String("signed_deal_note"))
        return buttons(hits({signedNoteHit(s)}), dash);
    if (key == QLatin1String("gross_payable"))
        return text(moneyText(grossPayable(s)), look::deepOrange, theme::weightBold);
    if (key == QLatin1String("pending_balance"))
        return pending();
    if (key == QLatin1String("ba_status"))
        return baChip();
    if (key == QLatin1String("product"))
        return text(s.productShortName);
    if (key == QLatin1String("client_rate"))
        return text(rate(s.landingRateToClient));
    // An absent associate rate is written as a zero amount here, not as a dash.
    if (key == QLatin1String("ba_rate"))
        return text(rate(s.landingRateToBa.value_or(0.0)));
    if (key == QLatin1String("last_followup"))
        return text(s.lastFollowup.value_or(dash));
    if (key == QLatin1String("product_full")) {
        // Only the kind and the line limit are special; the remaining roles are answered as for a
        // plain text cell.
        if (role == CellKindRole)
            return QVariant::fromValue(CellKind::Lines);
        if (role == MaxLinesRole)
            return 2;
        return text(s.productLongName);
    }

    // Each path through this block returns, so an admin cell never reaches the compact branches
    // below, even where both use the same key.
    if (m_admin) {
        if (key == QLatin1String("date"))
            return text(dateText(s.saleDate));
        if (key == QLatin1String("client")) {
            if (role == CellKindRole)
                return QVariant::fromValue(CellKind::Lines);
            if (role == MaxLinesRole)
                return 1;
            // A client without a code gets an empty second line, so the "Code: " prefix never
            // stands alone.
            if (role == SecondLineRole)
                return isBlank(s.clientCode) ? QString() : QStringLiteral("Code: ") + *s.clientCode;
            if (role == SecondColorRole)
                return QColor::fromRgba(look::indigoText);
            return text(s.clientName, look::ink, theme::weightSemiBold);
        }
        if (key == QLatin1String("rm_sm"))
            return text(rmText);
        if (key == QLatin1String("emp_code"))
            return text(employeeCode(s));
        if (key == QLatin1String("ba_name"))
            return text(associateName(s), look::purple);
        if (key == QLatin1String("ba_code"))
            return code(s.baCode, dash, QStringLiteral("Associate code"));
        if (key == QLatin1String("qty"))
            return chip(QString::number(s.quantity), look::grey);
        if (key == QLatin1String("stamp_pct"))
            return text(percent(s.stampDutyPercent));
        if (key == QLatin1String("stamp_amt"))
            return text(moneyText(s.stampDutyValue));
        if (key == QLatin1String("stamp_paid_by")) {
            if (!s.stampDutyPaidBy)
                return text(dash, look::grey);
            const QString by = *s.stampDutyPaidBy;
            // The business icon in blue covers any payer other than BA and CLIENT, and the payer's
            // text is shown as sent, so an unlisted value stays readable.
            QString icon = QStringLiteral("business");
            QRgb accent = look::blue;
            if (by == QLatin1String("BA")) {
                icon = QStringLiteral("badge");
                accent = look::purple;
            } else if (by == QLatin1String("CLIENT")) {
                icon = QStringLiteral("person");
                accent = look::teal;
            }
            switch (role) {
            case CellKindRole:
                return QVariant::fromValue(CellKind::IconText);
            case IconRole:
                return icon;
            case AccentRole:
                return QColor::fromRgba(accent);
            case Qt::DisplayRole:
                return by;
            default:
                return {};
            }
        }
        if (key == QLatin1String("tds_pct"))
            return text(percent(s.tdsPercent));
        if (key == QLatin1String("tds_amt"))
            return text(moneyText(s.tdsValue));
        if (key == QLatin1String("ba_tds_pct"))
            return text(percent(s.baTdsPercent));
        if (key == QLatin1String("ba_tds_amt"))
            return text(moneyText(s.baTdsAmount));
        if (key == QLatin1String("ba_comm")) {
            // The commission is shown only for a sale with a named associate; a direct sale gets a
            // fixed ₹0 even if it carries a figure. A named associate without a commission reads
            // as zero.
            const QString value = hasNamedAssociate(s)
                                      ? moneyText(s.associateCommission.value_or(0))
                                      : QStringLiteral("₹0");
            return text(value, look::greenText);
        }
        if (key == QLatin1String("total"))
            return text(moneyText(s.totalPayment));
        if (key == QLatin1String("net_sale"))
            return text(moneyText(s.netSale), look::indigo, look::weightHeaviest);
        if (key == QLatin1String("ba_sale"))
            return text(moneyText(s.baSaleAmount), look::purple, theme::weightBold);
        if (key == QLatin1String("due_client"))
            return text(moneyText(dueClient(s)), look::red);
        if (key == QLatin1String("due_ba"))
            return text(moneyText(s.duePaymentBa), look::orangeDark);
        if (key == QLatin1String("delivery_status")) {
            const QString state = s.deliveryStatus.value_or(QString());
            // Absent and unknown states all count as in process; only DELIVERED and CANCELLED are
            // taken over from the sale.
            QString value = QStringLiteral("IN_PROCESS");
            if (state == QLatin1String("DELIVERED") || state == QLatin1String("CANCELLED"))
                value = state;
            switch (role) {
            case CellKindRole:
                return QVariant::fromValue(CellKind::Delivery);
            case Qt::DisplayRole:
                return value == QLatin1String("IN_PROCESS") ? QStringLiteral("In Process")
                                                            : prettyEnum(value);
            // Hands out the code behind the label, such as IN_PROCESS for "In Process", so that
            // callers need not read it back from the shown text.
            case Qt::UserRole:
                return value;
            case AccentRole:
                return QColor::fromRgba(value == QLatin1String("DELIVERED")   ? look::green
                                        : value == QLatin1String("CANCELLED") ? look::red
                                                                              : look::amber);
            default:
                return {};
            }
        }
        if (key == QLatin1String("payments")) {
            if (role == CellKindRole)
                return QVariant::fromValue(CellKind::Payments);
            if (role == PaymentsRole)
                return QVariantList{
                    // The labels tell the four chips apart; their order in the list is the order
                    // in which the cell hands them out.
                    paymentChip(QStringLiteral("Client"), s.paymentStatus),
                    paymentChip(QStringLiteral("Associate"), s.associatePaymentStatus),
                    paymentChip(QStringLiteral("TDS"), s.clientTdsStatus),
                    paymentChip(QStringLiteral("Stamp"), s.stampDutyStatus)};
            return {};
        }
        if (key == QLatin1String("attachment")) {
            // Uploading is offered on every sale, viewing only when a file is stored. A deal note
            // that is not blank follows the buttons as a grey italic remark, and Hit::Text is
            // added only together with it.
            QVariantList list = hits({Hit::UploadAttachment});
            if (!isEmptyText(s.deliveryAttachment))
                list << int(Hit::ViewAttachment);
            const bool remark = !isBlank(s.dealNote);
            if (remark)
                list << int(Hit::Text);
            return buttons(list, remark ? *s.dealNote : QString(), look::grey, theme::weightRegular,
                           true);
        }
        // Shows the commission whenever the sale carries one and a dash when it does not, without
        // looking at the associate's name as "ba_comm" does.
        if (key == QLatin1String("assoc_comm"))
            return text(s.associateCommission ? moneyText(*s.associateCommission) : dash);
        if (key == QLatin1String("assoc_pay")) {
            if (!s.associatePaymentStatus)
                return text(dash);
            // Only PAID becomes a chip; other values stay plain text as sent.
            if (*s.associatePaymentStatus == QLatin1String("PAID"))
                return chip(QStringLiteral("PAID"), look::green);
            return text(*s.associatePaymentStatus);
        }
        if (key == QLatin1String("action")) {
            // The buttons depend on the status and on what the user may do. A pending sale offers
            // Approve and no Verified, an approved one offers Reverse where allowed and Verified,
            // a rejected one Verified, and a reversed one neither. Delete depends on the
            // permission alone.
            QVariantList list;
            if (s.status == QLatin1String("PENDING"))
                list << int(Hit::Approve);
            if (canReverse() && s.status == QLatin1String("APPROVED"))
                list << int(Hit::Reverse);
            if (canDelete())
                list << int(Hit::Delete);
            if (s.status != QLatin1String("PENDING") && s.status != QLatin1String("REVERSED"))
                list << int(Hit::Verified);
            return buttons(list);
        }
        if (key == QLatin1String("status")) {
            // Green is the starting colour, so it stands for APPROVED and also for a status not
            // tested below.
            QRgb accent = look::green;
            QString note;
            QRgb noteColor = look::deepOrangeText;
            if (s.status == QLatin1String("REVERSED")) {
                accent = look::deepOrange;
            } else if (s.status == QLatin1String("REJECTED")) {
                accent = look::red;
            } else if (s.status == QLatin1String("PENDING")) {
                accent = look::orange;
            }
            if (s.isReversed()) {
                // The note has up to three lines: the voucher or the word "Reversed", the reason,
                // and who did it. Empty parts are left out, and the limit of 3 given for
                // MaxLinesRole fits the full note.
                QStringList lines{s.reversalCode.isEmpty()
                                      ? QStringLiteral("Reversed")
                                      : QStringLiteral("Voucher ") + s.reversalCode};
                if (!s.reversalReason.isEmpty())
                    lines << s.reversalReason;
                if (!s.reversedByName.isEmpty())
                    lines << QStringLiteral("by ") + s.reversedByName;
                note = lines.join(QLatin1Char('\n'));
            } else if (s.status == QLatin1String("REJECTED") && !isBlank(s.rejectionReason)) {
                note = *s.rejectionReason;
                noteColor = look::red;
            }
            switch (role) {
            case CellKindRole:
                return QVariant::fromValue(CellKind::Status);
            case Qt::DisplayRole:
                return s.status;
            case Qt::ToolTipRole:
                // The tooltip repeats the whole note under the status, so the text can be read in
                // full even where the cell cuts it.
                return note.isEmpty() ? s.status : s.status + QLatin1Char('\n') + note;
            case AccentRole:
                return QColor::fromRgba(accent);
            case SecondLineRole:
                return note;
            case SecondColorRole:
                return QColor::fromRgba(noteColor);
            case MaxLinesRole:
                return 3;
            default:
                return {};
            }
        }
        if (key == QLatin1String("ageing"))
            return text(QString::number(s.ageing), look::ink, theme::weightSemiBold);
        if (key == QLatin1String("next_action"))
            return chip(s.nextAction,
                        s.nextAction == QLatin1String("All Done") ? look::green : look::orange);
        // Reached by a key that has no admin branch: the cell gets a kind but no text.
        return kind(CellKind::Text);
    }

    // The compact row.
    if (key == QLatin1String("deal_date"))
        return text(dateText(s.saleDate));
    if (key == QLatin1String("status")) {
        // Red is the starting colour here, so it covers REJECTED and any status not named, unlike
        // the admin cell, which starts from green.
        QRgb color = look::red;
        if (s.status == QLatin1String("APPROVED"))
            color = look::green;
        else if (s.status == QLatin1String("PENDING"))
            color = look::orange;
        else if (s.status == QLatin1String("REVERSED"))
            color = look::deepOrangeText;
        // Answered before the buttons are built because buttons gives no tooltip. A reversed sale
        // with a reason shows its voucher code and that reason, and any other sale just its
        // status.
        if (role == Qt::ToolTipRole) {
            if (s.isReversed() && !s.reversalReason.isEmpty())
                return s.reversalCode + QStringLiteral(": ") + s.reversalReason;
            return s.status;
        }
        QVariantList list = hits({Hit::Text});
        if (canReverse() && s.status == QLatin1String("APPROVED"))
            list << int(Hit::Reverse);
        return buttons(list, s.status, color, theme::weightBold);
    }
    if (key == QLatin1String("client_code"))
        return text(s.clientCode.value_or(dash));
    if (key == QLatin1String("client_name"))
        return text(s.clientName);
    if (key == QLatin1String("rm_sm"))
        return text(rmText, look::ink, theme::weightSemiBold);
    if (key == QLatin1String("emp_code"))
        return text(employeeCode(s), look::ink, theme::weightSemiBold);
    // A missing associate code leaves the cell empty in this shape, where the admin shape shows a
    // dash.
    if (key == QLatin1String("ba_code"))
        return code(s.baCode, QString(), QStringLiteral("Associate code"));
    if (key == QLatin1String("ba_name"))
        return text(associateName(s));
    if (key == QLatin1String("qty"))
        return text(QString::number(s.quantity));
    if (key == QLatin1String("deal_value"))
        return text(moneyText(s.baSaleAmount));
    if (key == QLatin1String("stamp_duty"))
        return text(moneyText(s.stampDutyValue));
    if (key == QLatin1String("tds"))
        return text(moneyText(s.tdsValue));
    // The client's due without stamp duty, so it can be lower than "due_client" in the admin
    // table, which adds the duty through dueClient.
    if (key == QLatin1String("client_due"))
        return text(moneyText(s.duePaymentClient));
    if (key == QLatin1String("client_payment"))
        return text(s.paymentStatus.value_or(dash));
    // Shows the code as sent, such as IN_PROCESS, without the friendlier wording of the admin
    // cell.
    if (key == QLatin1String("delivery_status"))
        return text(s.deliveryStatus.value_or(dash));
    if (key == QLatin1String("next_action"))
        return text(s.nextAction);
    return kind(CellKind::Text);
}

void SaleRegisterModel::setAdmin(bool admin)
{
    // Returns early because a model reset makes attached views drop their selection, which is not
    // worth it when nothing changes.
    if (admin == m_admin)
        return;
    beginResetModel();
    // The flag and the columns must change together inside the reset: cell chooses its branches by
    // the flag, while views address the columns by number.
    m_admin = admin;
    m_columns = columnsFor(admin, m_marginMode);
    endResetModel();
}

int SaleRegisterModel::firstButtonColumn() const
{
    // Buttons can stand in cells all over the table, from the deal code to the action column, so
    // the range spans every column.
    return 0;
}

int SaleRegisterModel::lastButtonColumn() const
{
    return columnCount() - 1;
}

void SaleRegisterModel::setRows(const QList<SaleRegisterRow> &rows)
{
    beginResetModel();
    m_rows = rows;
    // These rows may have been built or edited without going through readRow, so their keys are
    // worked out here, whatever they held before.
    for (SaleRegisterRow &row : m_rows)
        row.keys = sale_register::filterKeysOf(row.sale);
    resetCaches();
    endResetModel();
}

void SaleRegisterModel::setRows(register_core::ReadRows<SaleRegisterRow> &&rows)
{
    beginResetModel();
    // Moves the new rows in and the old ones out without copying either. The rows are expected to
    // carry their keys already, as readRow leaves them.
    QList<SaleRegisterRow> old = std::exchange(m_rows, std::move(rows.records));
    // The search texts that came with the rows go to the cache, so they must stand in the same
    // order as the records.
    resetCaches(std::move(rows.indexes));
    endResetModel();
    // Freeing a long list with many texts takes time, so it is handed off once the views already
    // have the new rows.
    register_core::releaseInBackground(std::move(old));
}

int SaleRegisterModel::rowOf(qint64 id) const
{
    // A linear search, as no map from id to row is kept; the first match wins and -1 means the
    // sale is not held.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).sale.id == id)
            return i;
    }
    return -1;
}

void SaleRegisterModel::rowChanged(int row)
{
    // The keys are renewed before the change is announced, because a proxy that reacts to
    // dataChanged tests the row at once and would otherwise filter on the old status. The row
    // number must be valid, as it is not checked here.
    m_rows[row].keys = sale_register::filterKeysOf(m_rows[row].sale);
    rowContentChanged(row);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void SaleRegisterModel::setDeliveryStatus(qint64 id, const QString &status)
{
    const int row = rowOf(id);
    // A sale that is no longer held, for instance after a reload, is passed over silently.
    if (row < 0)
        return;
    m_rows[row].sale.deliveryStatus = status;
    rowChanged(row);
}

void SaleRegisterModel::addDelivered(qint64 id, qint64 quantity)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    ShareSale &s = m_rows[row].sale;
    // An absent count starts from 0. For a sale of 100 with 60 delivered, adding 40 gives 100 and
    // marks it DELIVERED, while adding 30 gives 90 and leaves the status as it was.
    const qint64 delivered = s.deliveredQuantity.value_or(0) + quantity;
    s.deliveredQuantity = delivered;
    if (delivered >= s.quantity)
        s.deliveryStatus = QStringLiteral("DELIVERED");
    rowChanged(row);
}

QList<QByteArray> SaleRegisterModel::searchTokens(const QString &query) const
{
    QList<QByteArray> tokens;
    // The query is normalised first and split after that, so a query of spaces only gives no
    // tokens at all.
    const QString normalized = record_search::normalizeSearchText(query);
    for (const QString &token : normalized.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        tokens << token.toUtf8();
    return tokens;
}

QVariant SaleRegisterModel::sortKey(int row, int column) const
{
    // The register keeps the server's order; a key is the cell's text.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return QString();
    // Cells that display no text, such as the payments and the action buttons, give an empty key.
    return cell(m_rows.at(row), row, m_columns.at(column).key, Qt::DisplayRole).toString();
}

QString SaleRegisterModel::buildSearchIndex(int row) const
{
    // Follows the mode of the model, so the margin figures are searchable exactly where their
    // columns are shown.
    return searchIndexOf(m_rows.at(row), m_marginMode);
}

// ---- Proxy

SaleRegisterProxy::SaleRegisterProxy(QObject *parent) : FilteredProxy(parent) {}

void SaleRegisterProxy::filtersChanged(const Filters &filters)
{
    // Prepared once for each change of the filters and then reused for all rows, which keeps the
    // test of a single row cheap.
    m_match = sale_register::FilterMatch(filters);
}

QList<SaleRegisterRow> SaleRegisterProxy::shownRows() const
{
    // Hands over the model's row getter, so the shared helper can collect whole sales without
    // knowing their type.
    return register_filters::shownRows(*this, &SaleRegisterModel::rowAt);
}

bool SaleRegisterProxy::acceptsRow(int sourceRow) const
{
    // Called from worker threads: reads only.
    const auto *model = static_cast<const SaleRegisterModel *>(registerModel());
    // The cast above is not checked at run time, so this proxy may only be used over a
    // SaleRegisterModel. The rows must not change while a filter pass is running.
    return m_match.accepts(model->rowAt(sourceRow));
}
