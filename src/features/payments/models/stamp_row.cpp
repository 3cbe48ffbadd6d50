/*
 * Parses the pending stamp report and derives from its rows what the desk shows, filters, exports
 * and sends back. readReport builds the StampRow values; passesFilters and matchesQuery test them,
 * the payer functions turn a payer code into text, and settleItem and exportLine turn a row into a
 * request entry or a line of cells. The functions keep no state between calls. A row's class rests
 * on isNil, which takes precedence over the settled flag.
 */
#include "features/payments/models/stamp_row.h"

#include "core/json.h"
#include "core/utils/money.h"

#include <QJsonArray>
#include <QLocale>
#include <cmath>

namespace stamp_desk {

namespace {

// Missing and unreadable amounts both become 0, so this helper suits only fields where that
// difference does not matter.
qint64 paiseOf(const QJsonObject &o, const QString &key)
{
    return money::paiseFromJson(o.value(key)).value_or(0);
}

// 150050 paise gives "1500.50".
QString twoDecimals(qint64 paise)
{
    return money::toFixed(money::fromPaise(paise), 2);
}

// The pointer leads into row.payerOptions, so it holds only while that row lives and its options
// stay unchanged. With duplicate codes the first option wins; nullptr means that no option has the
// code.
const PayerOption *optionFor(const StampRow &row, const QString &code)
{
    for (const PayerOption &option : row.payerOptions) {
        if (option.value == code)
            return &option;
    }
    return nullptr;
}

} // namespace

StampRow StampRow::fromJson(const QJsonObject &o)
{
    StampRow r;
    r.dealType = json::text(o, QStringLiteral("deal_type"));
    // Kept as raw JSON so that settleItem sends the id back in the type it came in, number or
    // text.
    r.dealId = o.value(QStringLiteral("deal_id"));
    r.dealCode = json::text(o, QStringLiteral("deal_code"));
    r.dealDate = json::text(o, QStringLiteral("deal_date"));
    r.partyLabel = json::text(o, QStringLiteral("party_label"));
    r.partyName = json::text(o, QStringLiteral("party_name"));
    r.baName = json::text(o, QStringLiteral("ba_name"));
    r.product = json::text(o, QStringLiteral("product"));
    r.quantity = o.value(QStringLiteral("quantity"));
    r.stampPercent = json::decimal(o, QStringLiteral("stamp_percent"));
    // Split into a flag and an amount, so that a missing stamp value can still be told from a real
    // 0.
    const auto stamp = money::paiseFromJson(o.value(QStringLiteral("stamp_value")));
    r.hasStampValue = stamp.has_value();
    r.stampValue = stamp.value_or(0);
    r.paidStamp = paiseOf(o, QStringLiteral("paid_stamp"));
    r.pendingStamp = paiseOf(o, QStringLiteral("pending_stamp"));
    r.settled = json::boolean(o, QStringLiteral("settled"));
    r.settledDate = json::text(o, QStringLiteral("settled_date"));
    r.suggestedPayer = json::text(o, QStringLiteral("suggested_payer"));
    r.bearerName = json::text(o, QStringLiteral("bearer_name"));
    for (const QJsonValue &v : json::array(o, QStringLiteral("payer_options"))) {
        if (!v.isObject())
            continue;
        const QJsonObject option = v.toObject();
        r.payerOptions.append({json::text(option, QStringLiteral("value")),
                               json::text(option, QStringLiteral("label")),
                               json::text(option, QStringLiteral("name"))});
    }
    return r;
}

QString StampRow::key() const
{
    // The type is part of the key because a purchase and a sale may share an id: "BUY:42" and
    // "SALE:42" are two deals.
    return dealType + QLatin1Char(':') + json::text(dealId);
}

bool StampRow::isNil() const
{
    return !hasStampValue || stampValue <= 0;
}

double StampRow::quantityValue() const
{
    return json::optDecimal(quantity).value_or(0.0);
}

QDate StampRow::dealDay() const
{
    return json::date(QJsonValue(dealDate));
}

StampReport readReport(const QJsonObject &answer)
{
    StampReport report;
    for (const QJsonValue &v : json::array(answer, QStringLiteral("results"))) {
        if (!v.isObject()) {
            // Counted rather than thrown, so one odd entry does not cost the rest of the report.
            ++report.skipped;
            continue;
        }
        report.rows.append(StampRow::fromJson(v.toObject()));
    }
    // The server's own total; it is not reduced for skipped entries.
    report.totalPending = paiseOf(answer, QStringLiteral("total_pending"));
    return report;
}

bool passesFilters(const StampRow &row, const Filters &f)
{
    // A nil row passes only in the Nil and All views; Pending and Settled reject it before its
    // settled flag matters.
    const bool nil = row.isNil();
    switch (f.view) {
    case View::Nil:
        if (!nil)
            return false;
        break;
    case View::All:
        break;
    case View::Pending:
        if (nil || row.settled)
            return false;
        break;
    case View::Settled:
        if (nil || !row.settled)
            return false;
        break;
    }
    if (f.type != QLatin1String("ALL") && row.dealType != f.type)
        return false;
    // Once either bound is set, a row without a readable date is out. Both bounds are inclusive: 1
    // May to 31 May keeps the deals of both those days.
    if (f.from.isValid() || f.to.isValid()) {
        const QDate day = row.dealDay();
        if (!day.isValid())
            return false;
        if (f.from.isValid() && day < f.from)
            return false;
        if (f.to.isValid() && day > f.to)
            return false;
    }
    return true;
}

QStringList searchFields(const StampRow &row)
{
    return {row.dealCode.toLower(), row.partyName.toLower(), row.baName.toLower(),
            row.product.toLower(),  row.dealType.toLower(),  row.bearerName.toLower()};
}

bool matchesQuery(const StampRow &row, const QString &query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    const QStringList fields = searchFields(row);
    // Fields are searched one at a time, so a query cannot match across the end of one and the
    // start of the next.
    return std::any_of(fields.begin(), fields.end(),
                       [&q](const QString &field) { return field.contains(q); });
}

QString viewChipName(View view)
{
    return view == View::Nil ? QStringLiteral("Nil Stamp Duty") : viewName(view);
}

QString formatDay(const QDate &day)
{
    // The C locale keeps the month names English whatever the system language, as in "05 Mar
    // 2024".
    return day.isValid() ? QLocale::c().toString(day, QStringLiteral("dd MMM yyyy")) : QString();
}

QString formatDay(const QString &iso)
{
    return formatDay(json::date(QJsonValue(iso)));
}

QString formatBound(const QDate &day)
{
    return QLocale::c().toString(day, QStringLiteral("dd MMM"));
}

QString payerLabel(const StampRow &row, const QString &code)
{
    const PayerOption *option = optionFor(row, code);
    // An unknown code, or an option without a label, shows the code itself.
    if (!option || option->label.isEmpty())
        return code;
    return option->label;
}

QString payerName(const StampRow &row, const QString &code)
{
    const PayerOption *option = optionFor(row, code);
    return option ? option->name : QString();
}

QString optionCaption(const PayerOption &option)
{
    return option.name.isEmpty() ? option.label
                                 : option.label + QStringLiteral(" · ") + option.name;
}

QString payerText(const StampRow &row, const QString &chosen)
{
    const QString name = payerName(row, chosen);
    const QString label = payerLabel(row, chosen);
    return name.isEmpty() ? label : label + QStringLiteral(" · ") + name;
}

// The label comes from the payer options but the name from the row's own bearer_name, unlike
// payerText, which takes both from the options.
QString bearerText(const StampRow &row)
{
    const QString label = payerLabel(row, row.suggestedPayer);
    return row.bearerName.isEmpty() ? label : label + QStringLiteral(" · ") + row.bearerName;
}

QJsonObject settleItem(const StampRow &row, const QString &paidBy)
{
    return {{QStringLiteral("deal_type"), row.dealType},
            {QStringLiteral("deal_id"), row.dealId},
            {QStringLiteral("deal_code"), row.dealCode},
            {QStringLiteral("paid_by"), paidBy}};
}

// The order must match exportLine, which fills the same 14 positions.
QStringList exportHeaders()
{
    return {QStringLiteral("Deal Code"),  QStringLiteral("Type"),
            QStringLiteral("Date"),       QStringLiteral("Vendor / Client"),
            QStringLiteral("Associate"),  QStringLiteral("Product"),
            QStringLiteral("Qty"),        QStringLiteral("Stamp %"),
            QStringLiteral("Stamp Duty"), QStringLiteral("Paid"),
            QStringLiteral("Pending"),    QStringLiteral("Status"),
            QStringLiteral("Borne By"),   QStringLiteral("Settled On")};
}

QVariantList exportLine(const StampRow &row)
{
    // A whole quantity is exported as an integer and a fractional one as a double: 150.0 becomes
    // 150, 12.5 stays. The 9e15 limit lies below 2^53 (about 9.007e15), up to which a double holds
    // every whole number exactly, and keeps the cast within qint64. It also stops an infinity,
    // which passes the trunc test.
    const double qty = row.quantityValue();
    const QVariant quantity =
        std::trunc(qty) == qty && std::abs(qty) < 9e15 ? QVariant(qint64(qty)) : QVariant(qty);
    QString status = QStringLiteral("Pending");
    // Nil goes first: a row without duty reads "Nil" even when its settled flag is true.
    if (row.isNil())
        status = QStringLiteral("Nil");
    else if (row.settled)
        status = QStringLiteral("Settled");
    return {row.dealCode,
            row.dealType,
            formatDay(row.dealDate),
            row.partyName,
            row.baName,
            row.product,
            quantity,
            money::toFixed(row.stampPercent, 3),
            twoDecimals(row.stampValue),
            twoDecimals(row.paidStamp),
            twoDecimals(row.pendingStamp),
            status,
            bearerText(row),
            formatDay(row.settledDate)};
}

QString exportName(View view)
{
    return QStringLiteral("Stamp_Duty_") + viewName(view);
}

QString plural(qint64 n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

} // namespace stamp_desk
