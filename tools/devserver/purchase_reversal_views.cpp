/*
 * Works out what undoing an approved share purchase would mean, and carries it out on the
 * purchase's record. impactOf gathers the purchase and its payments into blockers, warnings,
 * ledger legs and stock movement, and changes nothing. preview answers with that result. reverse
 * computes it afresh, refuses on the same findings, then marks the purchase REVERSED in the store.
 * That update is its one write: the legs and the returned stock are described in answers, not
 * posted.
 */
#include "purchase_reversal_views.h"

#include <QJsonArray>
#include <QLocale>
#include <cmath>

namespace norvane::devserver::purchase_reversal {

namespace {

// Amounts may be stored as numbers or as grouped text, so "1,050.50" reads as 1050.5. Missing or
// unreadable values count as 0.
double num(const QJsonValue &v)
{
    if (v.isString()) {
        QString t = v.toString();
        t.remove(QLatin1Char(','));
        return t.toDouble();
    }
    return v.toDouble();
}

double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

QString money(double v)
{
    return QLocale(QLocale::English, QLocale::India).toString(v, 'f', 2);
}

// A ledger row. Callers fill one side and pass 0 for the other, and both are rounded here so that
// the legs show whole paise.
QJsonObject line(const QString &account, double debit, double credit)
{
    return {{QStringLiteral("account"), account},
            {QStringLiteral("debit"), round2(debit)},
            {QStringLiteral("credit"), round2(credit)}};
}

} // namespace

namespace {

// The preview of an approved purchase.
QJsonObject impactOf(const ViewContext &c, const QJsonObject &p)
{

    // Payments are tied to the purchase by its deal code, not by its record id.
    const QString code = p.value(QLatin1String("deal_code")).toString();
    int approvedCount = 0, pendingCount = 0;
    double approvedAmount = 0;
    for (const QJsonValue &v : c.store.all(QStringLiteral("payments"))) {
        const QJsonObject pay = v.toObject();
        if (pay.value(QLatin1String("purchase_code")).toString() != code)
            continue;
        const QString status = pay.value(QLatin1String("status")).toString();
        // Approved payments count with their amounts and pending ones by number alone. Payments in
        // any other status are left out of the preview.
        if (status == QLatin1String("APPROVED")) {
            ++approvedCount;
            approvedAmount += num(pay.value(QLatin1String("payment_amount")));
        } else if (status == QLatin1String("PENDING")) {
            ++pendingCount;
        }
    }
    // The purchase's own figure where its payments carry no amounts.
    if (approvedCount > 0 && approvedAmount == 0)
        approvedAmount = num(p.value(QLatin1String("already_paid")));

    // Blockers are plain sentences because reverse sends the first one back as its error text.
    // Warnings carry a code and a severity and do not stop a reversal by themselves.
    QJsonArray blockers, warnings, legs;
    const double sold = num(p.value(QLatin1String("sold_quantity")));
    // One sold share is enough to block the whole reversal; there is no partial one.
    if (sold > 0)
        blockers.append(QStringLiteral("%1 shares of this purchase were already sold (sale %2)")
                            .arg(qint64(sold))
                            .arg(p.value(QLatin1String("sold_in_sale")).toString()));
    // %2 is the plural ending, empty for a single payment: "1 approved payment of ..." against "2
    // approved payments of ...".
    if (approvedCount > 0)
        warnings.append(QJsonObject{
            {QStringLiteral("code"), QStringLiteral("PAYMENTS_MADE")},
            {QStringLiteral("severity"), QStringLiteral("MEDIUM")},
            {QStringLiteral("message"),
             QStringLiteral("%1 approved payment%2 of %3 stays on the vendor's ledger")
                 .arg(approvedCount)
                 .arg(approvedCount == 1 ? QString() : QStringLiteral("s"), money(approvedAmount))}});
    if (pendingCount > 0)
        warnings.append(QJsonObject{
            {QStringLiteral("code"), QStringLiteral("PENDING_PAYMENT")},
            {QStringLiteral("severity"), QStringLiteral("LOW")},
            {QStringLiteral("message"), pendingCount == 1
                                            ? QStringLiteral("1 payment is still waiting for approval")
                                            : QStringLiteral("%1 payments are still waiting for approval").arg(pendingCount)}});

    const double amount = num(p.value(QLatin1String("cost_to_brevanta")));
    const double vendor = num(p.value(QLatin1String("due_payment_vendor")));
    const double tds = num(p.value(QLatin1String("vendor_tds_amount")));
    const double stamp = num(p.value(QLatin1String("stamp_duty_value")));
    const QString vendorName = p.value(QLatin1String("supplier_name")).toString();
    const QString product = p.value(QLatin1String("product_name")).toString();
    const bool canReverse = blockers.isEmpty();
    // A blocked purchase is shown without legs, since nothing could be posted for it.
    if (canReverse) {
        // The vendor's due and the TDS are debited, the stamp duty and the stock credited. The
        // stock figure is derived so that both sides agree: 39997.54 due and 8.46 TDS make 40006,
        // and less 6 duty the stock is credited with 40000.
        legs.append(QJsonObject{
            {QStringLiteral("label"), QStringLiteral("Purchase voucher contra")},
            {QStringLiteral("ref_type"), QStringLiteral("PURCHASE")},
            {QStringLiteral("amount"), round2(amount)},
            {QStringLiteral("ledger"),
             QJsonArray{line(vendorName + QStringLiteral(" (Vendor)"), vendor, 0),
                        line(QStringLiteral("TDS Payable"), tds, 0),
                        line(QStringLiteral("Stamp Duty"), 0, stamp),
                        line(QStringLiteral("Share Stock - ") + product, 0, vendor + tds - stamp)}}});
        // The record's flag decides whether there is an associate leg, not the amounts. The
        // commission is read from the record and not added up here, so the sides agree when it
        // equals the associate's due plus their TDS, as in 1000 = 950 + 50.
        if (p.value(QLatin1String("has_ba")).toBool()) {
            const double commission = num(p.value(QLatin1String("associate_commission")));
            legs.append(QJsonObject{
                {QStringLiteral("label"), QStringLiteral("Associate margin contra")},
                {QStringLiteral("ref_type"), QStringLiteral("BA_COMMISSION")},
                {QStringLiteral("amount"), round2(commission)},
                {QStringLiteral("ledger"),
                 QJsonArray{line(p.value(QLatin1String("ba_name")).toString() + QStringLiteral(" (Associate)"),
                                 num(p.value(QLatin1String("due_payment_ba"))), 0),
                            line(QStringLiteral("TDS Payable"), num(p.value(QLatin1String("ba_tds_amount"))), 0),
                            line(QStringLiteral("Associate Commission"), 0, commission)}}});
        }
    }

    const double received = num(p.value(QLatin1String("received_quantity")));
    const QString batch = p.value(QLatin1String("batch_code")).toString();
    // What goes back is the quantity received, not the quantity bought, so a purchase whose shares
    // have not arrived moves no stock. The NONE form keeps the same four keys, so a reader finds
    // one shape in both cases.
    const QJsonObject stock =
        canReverse && received > 0
            ? QJsonObject{{QStringLiteral("action"), QStringLiteral("RETURN_TO_BATCH")},
                          {QStringLiteral("quantity"), received},
                          {QStringLiteral("batch"), batch},
                          {QStringLiteral("note"), QStringLiteral("%1 shares leave batch %2").arg(qint64(received)).arg(batch)}}
            : QJsonObject{{QStringLiteral("action"), QStringLiteral("NONE")},
                          {QStringLiteral("quantity"), 0},
                          {QStringLiteral("batch"), QString()},
                          {QStringLiteral("note"), QString()}};

    // A blocker means HIGH. Otherwise the mere presence of a warning decides, not its severity, so
    // a single pending payment marked LOW still makes the deal MEDIUM.
    const QString risk = !canReverse ? QStringLiteral("HIGH")
                         : warnings.isEmpty() ? QStringLiteral("LOW")
                                              : QStringLiteral("MEDIUM");
    // The quantity is passed on as stored, while the rate is turned into a number even when the
    // record holds it as text.
    const QJsonObject deal{{QStringLiteral("code"), code},
                           {QStringLiteral("kind"), QStringLiteral("BUY")},
                           {QStringLiteral("party"), vendorName},
                           {QStringLiteral("product"), product},
                           {QStringLiteral("quantity"), p.value(QLatin1String("quantity"))},
                           {QStringLiteral("rate"), num(p.value(QLatin1String("landing_rate")))},
                           {QStringLiteral("amount"), round2(amount)},
                           {QStringLiteral("date"), p.value(QLatin1String("deal_date"))},
                           {QStringLiteral("created_by"), p.value(QLatin1String("created_by_name"))},
                           {QStringLiteral("approved_by"), p.value(QLatin1String("decided_by"))},
                           {QStringLiteral("associate"), p.value(QLatin1String("ba_name")).toString()}};
    // Confirmation is asked for when approved payments exist; pending ones alone only warn. The
    // minimum reason length given here has to stay equal to the 6 that reverse checks, or a client
    // would accept reasons that reverse then refuses. The posting date is the store's today, which
    // may be a date set at load and not the clock's.
    return QJsonObject{{QStringLiteral("kind"), QStringLiteral("BUY")},
                         {QStringLiteral("deal_code"), code},
                         {QStringLiteral("can_reverse"), canReverse},
                         {QStringLiteral("blockers"), blockers},
                         {QStringLiteral("warnings"), warnings},
                         {QStringLiteral("risk_level"), risk},
                         {QStringLiteral("requires_confirmation"), canReverse && approvedCount > 0},
                         {QStringLiteral("legs"), legs},
                         {QStringLiteral("total_amount"), round2(amount)},
                         {QStringLiteral("deal"), deal},
                         {QStringLiteral("stock"), stock},
                         {QStringLiteral("payments"),
                          QJsonObject{{QStringLiteral("approved_count"), approvedCount},
                                      {QStringLiteral("approved_amount"), round2(approvedAmount)},
                                      {QStringLiteral("pending_count"), pendingCount}}},
                         {QStringLiteral("posting_date"), c.store.today().toString(Qt::ISODate)},
                         {QStringLiteral("min_reason_length"), 6}};
}

stub::Response refused(int status, const QJsonObject &body)
{
    return stub::Response::json(status, body);
}

// The common case of a lone error text. The overload above serves answers that need another key or
// extra fields.
stub::Response refused(int status, const QString &message)
{
    return refused(status, QJsonObject{{QStringLiteral("error"), message}});
}

} // namespace

stub::Response preview(const ViewContext &c)
{
    // A route without an id ends in the same 404 as an unknown one; first() must not be called on
    // an empty list.
    const std::optional<QJsonObject> found =
        c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!found)
        return refused(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    if (found->value(QLatin1String("status")).toString() != QLatin1String("APPROVED"))
        return refused(400, QStringLiteral("Only an approved purchase can be reversed."));
    return stub::Response::json(200, impactOf(c, *found));
}

// The checks run from the purchase itself to the request: found, still approved, not blocked,
// payments acknowledged, reason given. Nothing is written until all have passed, so a refused
// request leaves the record as it was.
stub::Response reverse(const ViewContext &c)
{
    const std::optional<QJsonObject> found =
        c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!found)
        return refused(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    // A repeated request ends here, because the first one has already set the status to REVERSED.
    // The answer is 409, where the preview gives 400 for the same state.
    if (found->value(QLatin1String("status")).toString() != QLatin1String("APPROVED"))
        return refused(409, QStringLiteral("This purchase is no longer approved, so there is nothing to reverse."));
    // Computed again instead of relying on an earlier preview, so shares sold or payments approved
    // in the meantime are taken into account.
    const QJsonObject impact = impactOf(c, *found);
    const QJsonArray blockers = impact.value(QLatin1String("blockers")).toArray();
    if (!blockers.isEmpty())
        return refused(400, blockers.first().toString());
    const QJsonObject body = c.request.json().toObject();
    // Only a JSON true counts as confirmation; the text "true" or the number 1 does not. The
    // warnings go back with the refusal so that the client can show what has to be acknowledged.
    if (impact.value(QLatin1String("requires_confirmation")).toBool() &&
        !body.value(QLatin1String("confirm")).toBool())
        return refused(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("Tick the acknowledgement to reverse a deal with payments")},
                                        {QStringLiteral("requires_confirmation"), true},
                                        {QStringLiteral("warnings"), impact.value(QLatin1String("warnings"))}});
    // Trimmed before measuring, so spaces cannot fill up the length: "  ok  " counts as 2
    // characters.
    const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
    if (reason.size() < 6)
        return refused(400, QStringLiteral("Give a reason of at least 6 characters."));
    // The code's number follows from how many purchases already read REVERSED, so the count has to
    // be taken before the update below adds this one.
    int reversed = 0;
    for (const QJsonValue &v : c.store.all(c.collection))
        reversed += v.toObject().value(QLatin1String("status")).toString() == QLatin1String("REVERSED");
    // Padded to four digits: with no reversals yet the code is RV-2025-0011, and with three it is
    // RV-2025-0014.
    const QString code = QStringLiteral("RV-2025-%1").arg(11 + reversed, 4, 10, QLatin1Char('0'));
    // These fields are merged into the record and the others stay. The stored confirmation is
    // false when none was needed and none was sent.
    c.store.update(c.collection, c.ids.first(),
                   QJsonObject{{QStringLiteral("status"), QStringLiteral("REVERSED")},
                               {QStringLiteral("reversal_code"), code},
                               {QStringLiteral("reversed_by_name"), signedInName(c.store, c.creator)},
                               {QStringLiteral("reversal_reason"), reason},
                               {QStringLiteral("reversal_confirmed"), body.value(QLatin1String("confirm")).toBool()}});
    // Taken from the impact worked out before the update, so the answer describes the same
    // movement the preview would have shown. The text is empty when no shares move.
    const QJsonObject stock = impact.value(QLatin1String("stock")).toObject();
    QString moved = stock.value(QLatin1String("action")).toString() == QLatin1String("RETURN_TO_BATCH")
                        ? QStringLiteral("%1 shares returned to batch %2")
                              .arg(stock.value(QLatin1String("quantity")).toInteger())
                              .arg(stock.value(QLatin1String("batch")).toString())
                        : QString();
    return stub::Response::json(200, QJsonObject{{QStringLiteral("status"), QStringLiteral("REVERSED")},
                                                 {QStringLiteral("reversal_code"), code},
                                                 {QStringLiteral("stock"), moved},
                                                 {QStringLiteral("message"), QStringLiteral("Deal reversed")}});
}

} // namespace norvane::devserver::purchase_reversal
