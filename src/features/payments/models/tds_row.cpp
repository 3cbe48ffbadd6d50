/*
 * Turns one JSON report object into a row, then derives from it what the desk filters, counts,
 * displays and exports. Reading happens once in fromJson; the later functions work on the parsed
 * fields and hold no state of their own. Settler choices stay outside the row, in a hash the
 * caller passes in, and are joined to it through key(). The state, settler and date helpers feed
 * both the desk and the export cells, so a change to one shows up in each place.
 */
#include "features/payments/models/tds_row.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "features/deals/models/deal_record_reader.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>
#include <algorithm>

namespace {

const QString kRecordName = QStringLiteral("TDS");

// An absent option field becomes an empty string, which settlerLabel and settlerText then treat as
// "no label" or "no name".
QString tdsOptionText(const QJsonValue &value)
{
    return DealRecordReader::isAbsent(value) ? QString() : json::text(value);
}

// The pointer refers into row.settlerOptions, so it holds only while that row lives and its list
// is unchanged. With duplicate values the first option wins.
const TdsSettlerOption *tdsOptionOf(const TdsRow &row, const QString &value)
{
    for (const TdsSettlerOption &option : row.settlerOptions) {
        if (option.value == value)
            return &option;
    }
    return nullptr;
}

} // namespace

TdsRow TdsRow::fromJson(const QJsonObject &object)
{
    const DealRecordReader r(object, kRecordName);
    TdsRow row;
    const std::optional<qint64> id = r.optWhole(QStringLiteral("deal_id"));
    // malformed() leaves by throwing, which is what makes reading *id below valid. Zero and
    // negative ids are refused along with missing ones.
    if (!id || *id <= 0)
        r.malformed(QStringLiteral("deal_id"));
    row.dealId = *id;
    row.dealType = r.text(QStringLiteral("deal_type"));
    row.dealCode = r.text(QStringLiteral("deal_code"));
    row.dealDateText = r.text(QStringLiteral("deal_date"));
    // The raw text is kept for sorting while the parsed day serves the date filter and the export.
    // An unreadable date therefore leaves the row loaded, with an invalid dealDate.
    row.dealDate = tds::dayOf(row.dealDateText);
    row.tdsKind = r.text(QStringLiteral("tds_kind"));
    row.partyName = r.text(QStringLiteral("party_name"));
    row.baName = r.text(QStringLiteral("ba_name"));
    row.product = r.text(QStringLiteral("product"));
    row.vendorTds = r.paise(QStringLiteral("vendor_tds"));
    row.baTds = r.paise(QStringLiteral("ba_tds"));
    row.clientTds = r.paise(QStringLiteral("client_tds"));
    row.totalTds = r.paise(QStringLiteral("total_tds"));
    row.paidTds = r.paise(QStringLiteral("paid_tds"));
    row.pendingTds = r.paise(QStringLiteral("pending_tds"));
    row.settled = object.value(QStringLiteral("settled")).toBool(false);
    row.settledByName = r.text(QStringLiteral("settled_by_name"));
    row.ref = r.text(QStringLiteral("ref"));
    row.settledDate = tds::dayOf(r.text(QStringLiteral("settled_date")));
    row.suggestedSettler = r.text(QStringLiteral("suggested_settler"));
    const QJsonValue options = object.value(QStringLiteral("settler_options"));
    if (options.isArray()) {
        for (const QJsonValue &v : options.toArray()) {
            // An entry that is not an object is dropped on its own; the row and its other options
            // are kept.
            if (!v.isObject())
                continue;
            const QJsonObject o = v.toObject();
            row.settlerOptions.append({tdsOptionText(o.value(QStringLiteral("value"))),
                                       tdsOptionText(o.value(QStringLiteral("label"))),
                                       tdsOptionText(o.value(QStringLiteral("name")))});
        }
    }
    return row;
}

QString TdsRow::key() const
{
    // A client row of SALE deal 42 gives "CLIENT:SALE:42". The kind comes first so that company
    // and client rows of the same deal hold separate settler choices.
    return tdsKind + QLatin1Char(':') + dealType + QLatin1Char(':') + QString::number(dealId);
}

TdsRow::State TdsRow::state() const
{
    // Nil is tested before settled, so a row with a zero total is Nil even when the server marks
    // it settled, and it never counts as Settled.
    if (isNil())
        return State::Nil;
    return settled ? State::Settled : State::Pending;
}

namespace tds {

QString pickedSettler(const TdsRow &row, const SettlerChoices &choices)
{
    const auto it = choices.constFind(row.key());
    // A stored empty string is still a choice: it is returned as it is and hides the suggestion.
    // Only a missing key falls back.
    return it != choices.constEnd() ? *it : row.suggestedSettler;
}

QString settlerLabel(const TdsRow &row, const QString &value)
{
    const TdsSettlerOption *option = tdsOptionOf(row, value);
    if (!option || option->label.isEmpty())
        return value;
    return option->label;
}

QString settlerName(const TdsRow &row, const QString &value)
{
    if (row.settled && !row.settledByName.isEmpty())
        return row.settledByName;
    const TdsSettlerOption *option = tdsOptionOf(row, value);
    return option ? option->name : QString();
}

QString settlerText(const TdsRow &row, const SettlerChoices &choices)
{
    const QString value = pickedSettler(row, choices);
    const QString label = settlerLabel(row, value);
    const QString name = settlerName(row, value);
    return name.isEmpty() ? label : label + QStringLiteral(" · ") + name;
}

QString formatDate(const QDate &date)
{
    // The C locale keeps month names in English whatever the user's system language.
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("dd MMM yyyy")) : QString();
}

QDate dayOf(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // A plain date is that day itself; a moment is read whole, in India time.
    if (t.size() == 10) {
        // Ten characters is the length of "2024-03-05". Text of that length that is not a valid
        // date falls through to the date-time reader below.
        const QDate plain = QDate::fromString(t, Qt::ISODate);
        if (plain.isValid())
            return plain;
    }
    return date_utils::istDate(date_utils::reportDateValue(t));
}

QString formatMoney(qint64 paise)
{
    return currency_format::formatPaiseSymbol(paise);
}

void sortNewestFirst(QList<TdsRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const TdsRow &a, const TdsRow &b) {
        // Text order matches date order while the texts share a year-first format: "2024-10-01"
        // sorts ahead of "2024-09-30". The stable sort leaves rows with equal text in their
        // incoming order.
        return a.dealDateText > b.dealDateText;
    });
}

bool Filter::accepts(const TdsRow &row) const
{
    switch (view) {
    case View::Nil:
        if (!row.isNil())
            return false;
        break;
    case View::Pending:
        if (row.state() != TdsRow::State::Pending)
            return false;
        break;
    case View::Settled:
        if (row.state() != TdsRow::State::Settled)
            return false;
        break;
    case View::All:
        break;
    }
    // The comparison is exact and case-sensitive.
    if (type != QLatin1String("ALL") && row.dealType != type)
        return false;
    // Setting either bound hides rows without a valid date; with both open they pass. Both ends
    // are inclusive, so from and to on the same day show that day's deals.
    if (from.isValid() || to.isValid()) {
        if (!row.dealDate.isValid())
            return false;
        if (from.isValid() && row.dealDate < from)
            return false;
        if (to.isValid() && row.dealDate > to)
            return false;
    }
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    // Each field is searched separately, so a query spanning the deal code and the party name
    // finds nothing.
    for (const QString *field : {&row.dealCode, &row.partyName, &row.baName, &row.product,
                                 &row.dealType, &row.settledByName}) {
        if (field->toLower().contains(q))
            return true;
    }
    return false;
}

Counts countRows(const QList<TdsRow> &rows)
{
    Counts c;
    c.all = int(rows.size());
    for (const TdsRow &row : rows) {
        // Each row falls into exactly one state, so pending, settled and nil add up to all.
        switch (row.state()) {
        case TdsRow::State::Pending:
            ++c.pending;
            break;
        case TdsRow::State::Settled:
            ++c.settled;
            break;
        case TdsRow::State::Nil:
            ++c.nil;
            break;
        }
    }
    return c;
}

qint64 typedPaise(const QString &typed)
{
    // Unreadable text and a typed zero both become 0, which amountError refuses with the same
    // message.
    return money::parsePaise(typed.trimmed()).value_or(0);
}

std::optional<QString> amountError(const QString &typed, qint64 pendingPaise)
{
    const qint64 paise = typedPaise(typed);
    if (paise <= 0)
        return QStringLiteral("Enter an amount");
    // One paisa of slack over the pending TDS.
    if (paise > money::addPaise(pendingPaise, 1))
        return QStringLiteral("Cannot exceed pending ₹") +
               money::toFixed(money::fromPaise(pendingPaise), 2);
    return std::nullopt;
}

QStringList exportHeaders()
{
    // The titles pair with the cells of exportCells by position, so a column must be added, moved
    // or removed in both lists together.
    return {QStringLiteral("Deal Code"),     QStringLiteral("TDS Kind"),
            QStringLiteral("Type"),          QStringLiteral("Date"),
            QStringLiteral("Party"),         QStringLiteral("Associate"),
            QStringLiteral("Product"),       QStringLiteral("Vendor TDS"),
            QStringLiteral("Associate TDS"), QStringLiteral("Client TDS"),
            QStringLiteral("Total TDS"),     QStringLiteral("Paid"),
            QStringLiteral("Pending"),       QStringLiteral("Status"),
            QStringLiteral("Settled By"),    QStringLiteral("Settled By Name"),
            QStringLiteral("UTR / Ref"),     QStringLiteral("Settled On")};
}

QVariantList exportCells(const TdsRow &row, const SettlerChoices &choices)
{
    const auto amount = [](qint64 paise) { return money::toFixed(money::fromPaise(paise), 2); };
    QString status;
    switch (row.state()) {
    case TdsRow::State::Nil:
        status = QStringLiteral("Nil");
        break;
    case TdsRow::State::Settled:
        status = QStringLiteral("Settled");
        break;
    case TdsRow::State::Pending:
        status = QStringLiteral("Pending");
        break;
    }
    // A pending row exports the current pick, or the suggestion, in its settler columns, so those
    // cells can be filled before anything is settled.
    const QString settler = pickedSettler(row, choices);
    return {row.dealCode,
            row.tdsKind,
            row.dealType,
            formatDate(row.dealDate),
            row.partyName,
            row.baName,
            row.product,
            amount(row.vendorTds),
            amount(row.baTds),
            amount(row.clientTds),
            amount(row.totalTds),
            amount(row.paidTds),
            amount(row.pendingTds),
            status,
            settlerLabel(row, settler),
            settlerName(row, settler),
            row.ref,
            formatDate(row.settledDate)};
}

} // namespace tds
