/*
 * Presents the payment register from compact records that point into the JSON answer, decoding a
 * payment when it is needed. Loading turns each item into a byte span, an amount and a search
 * index; the model then holds these with the answer text in one shared, constant PaymentRows.
 * Painting goes through a small cache of decoded payments meant for the UI thread, while sorting,
 * index building and export decode straight from PaymentRows and leave that cache alone. The proxy
 * works on the source rows it shows: it lists their payments, sums their amounts and makes their
 * export rows on a background pool.
 */
#include "features/payments/models/payment_register_model.h"

#include "core/export/payment_export_helper.h"
#include "core/register/record_search.h"
#include "core/register/string_pool.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "core/utils/upload_files.h"
#include "features/payments/payment_register_look.h"
#include "features/sales/models/transfer_cells.h"

#include <QFont>
#include <QJsonDocument>
#include <QVarLengthArray>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <qcoro/qcorofuture.h>

using namespace payment_register;
namespace look = payment_register_look;

namespace {

QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString orDash(const std::optional<QString> &text)
{
    return orDash(text.value_or(QString()));
}

// Amounts are indexed as numbers (rupees), so "1,500", "1500" and "1500.00" all find them.
QVariant rupees(qint64 paise)
{
    return money::fromPaise(paise);
}

// Keeps an absent text apart from an empty one: absent becomes an invalid QVariant, empty a
// QVariant that holds an empty string.
QVariant optional(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

QString approvedDate(const SharePayment &p)
{
    const QString date =
        date_utils::formatIst(p.approvedAt.value_or(QString()), QStringLiteral("dd-MM-yy"));
    return orDash(date);
}

QString approvedTime(const SharePayment &p)
{
    const QString time =
        date_utils::formatIst(p.approvedAt.value_or(QString()), QStringLiteral("hh:mm a"));
    return orDash(time);
}

// Relies on the order of the Column enum: the range is columns 13 to 19, which also takes in the
// associate rate so that it is right-aligned with the amounts. A column inserted inside the range
// joins it.
bool isAmountColumn(int column)
{
    return column >= AmountColumn && column <= AssociateRateColumn;
}

// Also a range over the enum, columns 21 to 23, so the three remaining columns must stay next to
// each other.
bool isRemainingColumn(int column)
{
    return column >= RemainingVendorColumn && column <= RemainingClientColumn;
}

qint64 remainingOf(const SharePayment &p, int column)
{
    switch (column) {
    case RemainingVendorColumn:
        return p.remainingVendor;
    case RemainingAssociateColumn:
        return p.remainingBa;
    // Stands for RemainingClientColumn; callers check isRemainingColumn first, so no other column
    // should arrive here.
    default:
        return p.remainingClient;
    }
}

qint64 amountOf(const SharePayment &p, int column)
{
    switch (column) {
    case AmountColumn:
        return p.paymentAmount;
    case AlreadyPaidColumn:
        return p.alreadyPaid;
    case PendingApprovalColumn:
        return p.pendingApprovalAmount;
    case NetPayableColumn:
        return p.netPayable;
    case AlreadyReceivedColumn:
        return p.alreadyReceived;
    case NetReceivableColumn:
        return p.netReceivable;
    default:
        return 0;
    }
}

// The text of a cell, also used as its sort key and as the source of its copy text. Most absent or
// empty texts become "-", a placeholder that data() compares against before it offers a text for
// copying. An unknown column gives an empty text.
QString display(const SharePayment &p, int column)
{
    switch (column) {
    case StatusColumn:
        return p.status;
    case GroupCodeColumn:
        return orDash(p.groupCode);
    case TypeColumn:
        return orDash(p.paymentType);
    case PaymentForColumn:
        return p.payeeKind();
    case DateColumn:
        return orDash(date_utils::reportDate(p.paymentDate));
    case ModeColumn:
        return orDash(p.paymentMode);
    case BankColumn:
        return orDash(p.bankName);
    case UtrColumn:
        return orDash(p.utrNo.trimmed());
    case VendorColumn:
        return orDash(p.vendorName);
    case ClientColumn:
        return orDash(p.clientName.value_or(QString()).trimmed());
    case AssociateColumn:
        return orDash(p.baName);
    case BuyDealColumn:
        return orDash(p.purchaseCode.value_or(QString()).trimmed());
    case SaleDealColumn:
        return orDash(p.saleCode.value_or(QString()).trimmed());
    // Needs its own case ahead of the default branch: isAmountColumn is true for this column too,
    // but amountOf has no case for it and would give 0. The rate is also formatted as it stands,
    // not as paise.
    case AssociateRateColumn:
        return currency_format::formatInrSymbol(p.baRate);
    case HasAssociateColumn:
        return p.hasBa ? QStringLiteral("Yes") : QStringLiteral("No");
    case RemarksColumn:
        return orDash(p.remarks);
    case ProcessedByColumn:
        return orDash(p.processedByName);
    case ApprovedByColumn:
        return orDash(p.approvedByName);
    case ApprovedDateColumn:
        return approvedDate(p);
    case ApprovedTimeColumn:
        return approvedTime(p);
    case ScreenshotColumn:
        return p.screenshot && !p.screenshot->trimmed().isEmpty() ? QStringLiteral("View")
                                                                  : QStringLiteral("-");
    default:
        if (isAmountColumn(column))
            return currency_format::formatPaiseSymbol(amountOf(p, column));
        if (isRemainingColumn(column))
            return remainingText(remainingOf(p, column));
        return {};
    }
}

// The copy label of a copyable code column; empty for other columns.
QString copyLabel(int column)
{
    switch (column) {
    case UtrColumn:
        return QStringLiteral("UTR");
    case ClientColumn:
        return QStringLiteral("Client name");
    case BuyDealColumn:
        return QStringLiteral("Deal code");
    case SaleDealColumn:
        return QStringLiteral("Sale code");
    default:
        return {};
    }
}

} // namespace

namespace payment_register {

// Amounts are indexed in rupees, and the payment date twice, as received and as the table shows
// it, so that a query can use either form. The approval time goes in as received.
QVariantList searchValues(const SharePayment &p)
{
    return {p.status,
            p.groupCode,
            p.paymentType,
            p.payeeKind(),
            p.paymentDate,
            date_utils::reportDate(p.paymentDate),
            p.paymentMode,
            p.bankName,
            p.utrNo,
            optional(p.vendorName),
            optional(p.clientName),
            optional(p.baName),
            optional(p.purchaseCode),
            optional(p.saleCode),
            rupees(p.paymentAmount),
            rupees(p.alreadyPaid),
            rupees(p.pendingApprovalAmount),
            rupees(p.netPayable),
            rupees(p.alreadyReceived),
            rupees(p.netReceivable),
            p.baRate,
            p.hasBa ? QStringLiteral("Yes") : QStringLiteral("No"),
            rupees(p.remainingVendor),
            rupees(p.remainingBa),
            rupees(p.remainingClient),
            optional(p.remarks),
            optional(p.processedByName),
            optional(p.approvedByName),
            optional(p.approvedAt)};
}

// Used both when a record is first read and when the model rebuilds an index, so a row gets the
// same index either way.
QString searchIndexOf(const SharePayment &payment)
{
    return compactIndex(record_search::buildSearchIndex(searchValues(payment)));
}

QString compactIndex(const QString &index)
{
    // A search token holds no blank, so it matches inside one word: a word that repeats, or
    // that lies inside another word of the row, can go without changing what matches.
    QVarLengthArray<QStringView, 64> words;
    for (const QStringView word : QStringView(index).tokenize(u' ', Qt::SkipEmptyParts)) {
        if (std::find(words.cbegin(), words.cend(), word) == words.cend())
            words.append(word);
    }
    QString out;
    out.reserve(index.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QStringView word = words[i];
        bool inside = false;
        // Just a strictly longer word can swallow another. For "pay 1500 1500.00 pay" the first
        // pass leaves pay, 1500 and 1500.00; then 1500 goes, as it lies inside 1500.00, and the
        // result is "pay 1500.00 ". Testing against words that are themselves dropped does no
        // harm, since the longer word that swallowed them contains the shorter one as well.
        for (qsizetype j = 0; j < words.size() && !inside; ++j)
            inside = j != i && words[j].size() > word.size() && words[j].contains(word);
        if (inside)
            continue;
        out += word;
        out += u' ';
    }
    // The buffer was reserved for the full index; the spare room is given back because one such
    // string is kept per row.
    out.squeeze();
    return out;
}

SharePayment readPayment(const QJsonObject &item, register_core::StringPool &pool)
{
    SharePayment p = SharePayment::fromJson(item);
    // These fields tend to hold the same few values across many payments, so equal texts go
    // through the pool. The UTR, the deal codes and the remarks are left as they were read.
    for (QString *text :
         {&p.groupCode, &p.paymentType, &p.status, &p.paymentDate, &p.paymentMode, &p.bankName})
        pool.share(*text);
    for (std::optional<QString> *text : {&p.payToCategory, &p.baName, &p.vendorName, &p.clientName,
                                         &p.processedByName, &p.approvedByName})
        pool.share(*text);
    return p;
}

// Parses just the bytes of one record: with at 120 and size 400, bytes 120 to 519 of text. It
// touches no cache and changes nothing, so worker threads can call it on a shared PaymentRows. The
// row must lie within records.
SharePayment PaymentRows::payment(int row) const
{
    const PaymentRecord &r = records.at(row);
    // Read in place: text outlives the call.
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(text.constData() + r.at, r.size));
    try {
        return SharePayment::fromJson(doc.object());
    } catch (const std::exception &) {
        // Every record was read from this text once; only a changed reader could fail here.
        return {};
    }
}

// Decodes the whole payment once, to check it and build its index, then keeps just the span and
// the amount. The span must count from the start of the same text that is later handed to
// setPayments, or the rows would be parsed from the wrong bytes. The amount is stored so that
// totals need no parsing.
std::pair<PaymentRecord, QString> readRecord(const QJsonObject &item,
                                             register_core::StringPool &,
                                             register_core::JsonSpan span)
{
    const SharePayment p = SharePayment::fromJson(item);
    return {PaymentRecord{span.offset, span.length, p.paymentAmount}, searchIndexOf(p)};
}

QList<PaymentExportRow> exportRows(const PaymentRows &rows, const std::vector<int> &indexes)
{
    QList<PaymentExportRow> out;
    out.reserve(qsizetype(indexes.size()));
    // One payment is decoded, converted and dropped at a time, so the decoded structs do not pile
    // up beside the export rows.
    for (const int row : indexes)
        out.append(exportRow(rows.payment(row)));
    return out;
}

// Zero and negative amounts both count as completed; data() colours the cell by the same test, so
// text and colour agree.
QString remainingText(qint64 paise)
{
    if (paise > 0)
        return currency_format::formatPaiseSymbol(paise) + QStringLiteral(" pending");
    return QStringLiteral("Completed");
}

qint64 totalOf(const QList<SharePayment> &payments)
{
    qint64 total = 0;
    for (const SharePayment &p : payments)
        total = money::addPaise(total, p.paymentAmount);
    return total;
}

// Flattens a payment for the export: amounts go from paise to rupees, and absent texts become
// empty rather than the "-" of the table. Dates are passed on as received.
PaymentExportRow exportRow(const SharePayment &p)
{
    PaymentExportRow row;
    row.status = p.status;
    row.groupCode = p.groupCode;
    row.paymentType = p.paymentType;
    row.payeeKind = p.payeeKind();
    row.paymentDate = p.paymentDate;
    row.paymentMode = p.paymentMode;
    row.bankName = p.bankName;
    row.utrNo = p.utrNo;
    row.vendorName = p.vendorName.value_or(QString());
    row.clientName = p.clientName.value_or(QString());
    row.associateName = p.baName.value_or(QString());
    row.purchaseCode = p.purchaseCode.value_or(QString());
    row.saleCode = p.saleCode.value_or(QString());
    row.amount = money::fromPaise(p.paymentAmount);
    row.alreadyPaid = money::fromPaise(p.alreadyPaid);
    row.pendingApprovalAmount = money::fromPaise(p.pendingApprovalAmount);
    row.netPayable = money::fromPaise(p.netPayable);
    row.alreadyReceived = money::fromPaise(p.alreadyReceived);
    row.netReceivable = money::fromPaise(p.netReceivable);
    // Copied without conversion, because the rate is not held in paise like the amounts around it.
    row.associateRate = p.baRate;
    row.hasAssociate = p.hasBa;
    row.remainingVendor = money::fromPaise(p.remainingVendor);
    row.remainingAssociate = money::fromPaise(p.remainingBa);
    row.remainingClient = money::fromPaise(p.remainingClient);
    row.remarks = p.remarks.value_or(QString());
    row.processedByName = p.processedByName.value_or(QString());
    row.approvedByName = p.approvedByName.value_or(QString());
    row.approvedAt = p.approvedAt.value_or(QString());
    return row;
}

QList<QPair<QString, QString>> typeOptions()
{
    // The empty value means no filter and must match the empty default of Filters::type; the other
    // values are what the filter carries, the second text is just its label.
    return {{QString(), QStringLiteral("All types")},
            {QStringLiteral("PAY"), QStringLiteral("Paid out")},
            {QStringLiteral("RECEIVE"), QStringLiteral("Received")}};
}

QList<QPair<QString, QString>> payeeOptions()
{
    return {{QString(), QStringLiteral("All payees")},
            {QStringLiteral("VENDOR"), QStringLiteral("Vendor Payment")},
            {QStringLiteral("BA"), QStringLiteral("Associate Payment")},
            {QStringLiteral("TDS"), QStringLiteral("TDS Payment")},
            {QStringLiteral("STAMP_DUTY"), QStringLiteral("Stamp Duty")}};
}

QString filterSummary(const Filters &f, const QString &search)
{
    // Turns a filter value into its drop-down label, so "BA" reads "Associate Payment". A value
    // without an option is shown as it is.
    const auto labelOf = [](const QList<QPair<QString, QString>> &options, const QString &value) {
        for (const auto &o : options) {
            if (o.first == value)
                return o.second;
        }
        return value;
    };
    QStringList parts;
    // An open end gets a word instead of a date: with just a start date the part reads "Dates:
    // <from> to today", with just an end date "Dates: start to <to>".
    if (f.from.isValid() || f.to.isValid())
        parts << QStringLiteral("Dates: ") +
                     (f.from.isValid() ? date_utils::reportDate(f.from) : QStringLiteral("start")) +
                     QStringLiteral(" to ") +
                     (f.to.isValid() ? date_utils::reportDate(f.to) : QStringLiteral("today"));
    if (!f.type.isEmpty())
        parts << QStringLiteral("Type: ") + labelOf(typeOptions(), f.type);
    if (!f.payee.isEmpty())
        parts << QStringLiteral("Payee: ") + labelOf(payeeOptions(), f.payee);
    const QString query = search.trimmed();
    if (!query.isEmpty())
        parts << QStringLiteral("Search: \"") + query + QLatin1Char('"');
    return parts.join(QStringLiteral("  |  "));
}

QDate financialYearStart(const QDate &today)
{
    // January to March belong to the year that began the April before: 15 March 2025 gives 1 April
    // 2024, while 1 April 2025 gives itself.
    const int year = today.month() >= 4 ? today.year() : today.year() - 1;
    return QDate(year, 4, 1);
}

} // namespace payment_register

// ---- Model

namespace {

// Rows kept decoded for painting: a screenful and more, looked up by row.
constexpr int kDecodedRows = 256;

// One shared empty set stands in for no data, so m_rows is never null and the methods can use it
// without a check.
std::shared_ptr<const PaymentRows> noRows()
{
    static const auto none = std::make_shared<const PaymentRows>();
    return none;
}

} // namespace

PaymentRegisterModel::PaymentRegisterModel(QObject *parent)
    : RegisterModel(parent), m_rows(noRows()), m_decoded(kDecodedRows)
{}

int PaymentRegisterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows->records.size());
}

int PaymentRegisterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Titles are looked up by position, so the export headings must follow the order of the Column
// enum and number 29 for "Screenshot" to land on ScreenshotColumn. A column out of range gives an
// empty title.
QString PaymentRegisterModel::columnTitle(int column)
{
    // The export's columns, and the proof.
    static const QStringList titles =
        PaymentExportHelper::headings() + QStringList{QStringLiteral("Screenshot")};
    return titles.value(column);
}

QVariant PaymentRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return columnTitle(section);
    if (role == Qt::TextAlignmentRole && isAmountColumn(section))
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

// A direct-mapped cache: a row has one possible slot, its number modulo 256, so row 300 uses slot
// 44 and pushes out row 44. The returned reference holds until another row takes that slot or the
// cache is forgotten; copy the payment to keep it longer. There is no lock, so this belongs to the
// UI thread.
const SharePayment &PaymentRegisterModel::decoded(int row) const
{
    Decoded &slot = m_decoded[std::size_t(row % kDecodedRows)];
    if (slot.row != row) {
        slot.payment = m_rows->payment(row);
        slot.row = row;
    }
    return slot.payment;
}

// Slots are known by row number alone, so they must be emptied whenever m_rows changes; otherwise
// row 5 of the old answer would be shown as row 5 of the new one. Row -1 matches no real row, and
// the blank payment lets go of the old texts.
void PaymentRegisterModel::forgetDecoded() const
{
    for (Decoded &slot : m_decoded) {
        slot.row = -1;
        slot.payment = SharePayment();
    }
}

SharePayment PaymentRegisterModel::paymentAt(int row) const
{
    return decoded(row);
}
QVariant PaymentRegisterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SharePayment &p = decoded(index.row());
    const int column = index.column();
    using transfer_cells::Kind;
    switch (role) {
    case Qt::DisplayRole:
        return display(p, column);
    case PaymentRole:
        return index.row();
    case Qt::TextAlignmentRole:
        if (isAmountColumn(column))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case Qt::ForegroundRole:
        if (column == AmountColumn)
            return look::color(look::indigo);
        if (isRemainingColumn(column))
            return look::color(remainingOf(p, column) > 0 ? look::due : look::completed);
        if (column == ScreenshotColumn && p.screenshot && !p.screenshot->trimmed().isEmpty())
            return look::color(upload_file_utils::isPdfUrl(*p.screenshot) ? look::pdf
                                                                          : look::indigo);
        return {};
    case Qt::FontRole:
        if (column == AmountColumn) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case transfer_cells::KindRole:
        if (column == StatusColumn)
            return QVariant::fromValue(Kind::Badge);
        // A payment without a payee kind shows "-" as plain text, as a badge around a placeholder
        // would say nothing.
        if (column == PaymentForColumn)
            return QVariant::fromValue(p.payeeKind() == QLatin1String("-") ? Kind::Text
                                                                           : Kind::Badge);
        if (!copyLabel(column).isEmpty())
            return QVariant::fromValue(Kind::Copyable);
        return QVariant::fromValue(Kind::Text);
    case transfer_cells::BadgeColorRole:
        if (column == StatusColumn)
            return look::color(look::statusColor(p.status));
        if (column == PaymentForColumn)
            return look::color(look::payeeColor(p.payeeKind()));
        return {};
    case transfer_cells::CopyRole: {
        if (copyLabel(column).isEmpty())
            return {};
        const QString shown = display(p, column);
        // The placeholder is not a value worth copying, so a cell showing "-" offers an empty
        // text.
        return shown == QLatin1String("-") ? QString() : shown;
    }
    case transfer_cells::CopyLabelRole:
        return copyLabel(column);
    default:
        return {};
    }
}

void PaymentRegisterModel::setPayments(
    register_core::ReadRows<payment_register::PaymentRecord> &&rows, const QByteArray &text)
{
    auto next = std::make_shared<PaymentRows>();
    // The records point into text: one that does not own its bytes is copied once, so that
    // no record outlives them.
    next->text = text;
    // isMutable() is false when the byte array has no allocation of its own, as with fromRawData.
    // The copy has the same bytes in the same places, so the record offsets still fit.
    if (!next->text.data_ptr().isMutable())
        next->text = QByteArray(text.constData(), text.size());
    next->records = std::move(rows.records);
    // Rows, decoded payments and search caches change together between begin and end, because
    // views and proxies may read the model again as soon as the reset ends.
    beginResetModel();
    std::shared_ptr<const PaymentRows> old = std::exchange(m_rows, std::move(next));
    forgetDecoded();
    resetCaches(std::move(rows.indexes));
    endResetModel();
    // Freeing a large answer takes time, so it is left to the background. An export still running
    // holds its own reference, and the rows live until that is gone too.
    register_core::releaseInBackground(std::move(old));
}

// Wraps the shared pointer in another one of type void, so the holder can drop the rows without
// knowing their type. The memory goes when the last reference does.
std::shared_ptr<void> PaymentRegisterModel::takeRows()
{
    beginResetModel();
    auto held = std::make_shared<std::shared_ptr<const PaymentRows>>(
        std::exchange(m_rows, noRows()));
    forgetDecoded();
    resetCaches();
    endResetModel();
    return held;
}

void PaymentRegisterModel::clear()
{
    beginResetModel();
    std::shared_ptr<const PaymentRows> old = std::exchange(m_rows, noRows());
    forgetDecoded();
    resetCaches();
    endResetModel();
    register_core::releaseInBackground(std::move(old));
}

// Normalizes the query and splits it at blanks, so no token holds one; compactIndex depends on
// that when it drops words. Blank input gives no tokens.
QList<QByteArray> PaymentRegisterModel::searchTokens(const QString &query) const
{
    QList<QByteArray> tokens;
    const QString normalized = record_search::normalizeSearchText(query);
    for (const QString &token : normalized.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        tokens << token.toUtf8();
    return tokens;
}

QVariant PaymentRegisterModel::sortKey(int row, int column) const
{
    // The register is shown in the server's order; keys are the shown texts. Runs on worker
    // threads: the row is read afresh, not through the cache.
    return display(m_rows->payment(row), column);
}

QString PaymentRegisterModel::buildSearchIndex(int row) const
{
    return searchIndexOf(m_rows->payment(row));
}

// ---- Proxy

PaymentRegisterProxy::PaymentRegisterProxy(QObject *parent) : RegisterProxy(parent) {}

// Returns full copies read through the decoded cache, so call it on the UI thread. Without a
// PaymentRegisterModel as source the list is empty.
QList<SharePayment> PaymentRegisterProxy::shownPayments() const
{
    auto *model = qobject_cast<PaymentRegisterModel *>(sourceModel());
    QList<SharePayment> shown;
    if (!model)
        return shown;
    shown.reserve(qsizetype(sourceRows().size()));
    for (int row : sourceRows())
        shown.append(model->paymentAt(row));
    return shown;
}

qint64 PaymentRegisterProxy::shownTotal() const
{
    auto *model = qobject_cast<PaymentRegisterModel *>(sourceModel());
    qint64 total = 0;
    if (!model)
        return total;
    // Sums the amounts stored in the records, so no JSON is parsed however many rows are shown.
    for (int row : sourceRows())
        total = money::addPaise(total, model->amountAt(row));
    return total;
}

// Runs in three steps: take a snapshot on the calling thread, build the rows on the pool, then
// resume and hand them over. The model may be reset or cleared meanwhile without changing the
// result.
QCoro::Task<QList<PaymentExportRow>> PaymentRegisterProxy::shownExportRows() const
{
    auto *model = qobject_cast<PaymentRegisterModel *>(sourceModel());
    if (!model)
        co_return QList<PaymentExportRow>{};
    auto out = std::make_shared<QList<PaymentExportRow>>();
    // The lambda captures the shared rows and a copy of the shown row numbers, not the model or
    // the proxy. The result lives behind a shared pointer, so the worker can still write to it if
    // the coroutine is destroyed early.
    QFuture<void> done = QtConcurrent::run(
        register_core::backgroundPool(), [out, rows = model->rows(), shown = sourceRows()] {
            register_core::enterBackgroundThread();
            *out = exportRows(*rows, shown);
        });
    co_await done;
    co_return std::move(*out);
}
