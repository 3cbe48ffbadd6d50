/*
 * Turns the server's JSON reply for one account into typed rows, keeping the account, opening,
 * totals, insights and filter options as JSON objects. readBankBookInBackground runs
 * BankBookReply::read on the thread pool, and read hands each row object to
 * BankBookEntry::fromJson. A part of the wrong kind refuses the whole reply, while a missing or
 * null part just stays empty. The balance and cash methods look their figures up in the kept
 * objects at each call, so nothing is summed here.
 */
#include "features/accounting/bank_book/bank_book_entry.h"

#include "core/json.h"
#include "core/utils/date_utils.h"
#include "features/accounting/common/book_format.h"

#include <QDateTime>
#include <QJsonValue>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <qcoro/qcorofuture.h>

QString BankBookEntry::textOf(const QJsonValue &value)
{
    return json::text(value);
}

// A missing key does not fail the row: its text stays empty and its number reads as 0. A serial
// number sent as the number 7 becomes the text "7".
BankBookEntry BankBookEntry::fromJson(const QJsonObject &o)
{
    const auto t = [&o](const char *key) { return textOf(o.value(QLatin1String(key))); };
    const auto n = [&o](const char *key) { return book_format::num(o.value(QLatin1String(key))); };
    BankBookEntry e;
    e.srNo = t("sr_no");
    e.date = t("date");
    e.side = t("side");
    e.particulars = t("particulars");
    e.partyCode = t("party_code");
    e.baName = t("ba_name");
    e.partyType = t("party_type");
    e.vchType = t("vch_type");
    e.vchNo = t("vch_no");
    e.against = t("against");
    e.dealType = t("deal_type");
    e.product = t("product");
    e.debit = n("debit");
    e.credit = n("credit");
    e.balance = n("balance");
    e.balanceSide = t("balance_side");
    e.mode = t("mode");
    e.utrNo = t("utr_no");
    e.narration = t("narration");
    e.status = t("status");
    e.createdBy = t("created_by");
    e.time = t("time");
    return e;
}

// Trimming drops the joining blank when either half is empty: "To" and "Rent" give "To Rent", an
// empty side gives "Rent".
QString BankBookEntry::particularsLine() const
{
    return (side + QLatin1Char(' ') + particulars).trimmed();
}

QDate BankBookEntry::day() const
{
    const QDateTime value = date_utils::reportDateValue(date);
    return value.isValid() ? date_utils::calendarDay(value) : QDate();
}

std::optional<BankBookReply> BankBookReply::read(const QJsonObject &reply, QString *error)
{
    // Refuses the reply; error may be null when the caller does not want the reason. The partly
    // filled out is dropped, so a caller gets a whole book or none.
    const auto wrong = [error]() -> std::optional<BankBookReply> {
        if (error)
            *error = QStringLiteral("Unexpected response from the server.");
        return std::nullopt;
    };
    const auto absent = [](const QJsonValue &v) { return v.isUndefined() || v.isNull(); };
    BankBookReply out;
    const QJsonValue rows = reply.value(QLatin1String("rows"));
    if (!absent(rows) && !rows.isArray())
        return wrong();
    const QJsonArray list = rows.toArray();
    out.rows.reserve(list.size());
    for (const QJsonValue &row : list) {
        if (!row.isObject()) {
            // One bad row does not cost the book; it is counted so that the loss can be told.
            ++out.skipped;
            continue;
        }
        out.rows.append(BankBookEntry::fromJson(row.toObject()));
    }
    // Pairs each reply key with the member it fills, so all five parts follow the same rule:
    // absent leaves the empty object, any other kind than an object refuses the reply.
    const struct
    {
        const char *key;
        QJsonObject *target;
    } maps[] = {{"bank", &out.bank},
                {"opening", &out.opening},
                {"totals", &out.totals},
                {"insights", &out.insights},
                {"filter_options", &out.filterOptions}};
    for (const auto &m : maps) {
        const QJsonValue v = reply.value(QLatin1String(m.key));
        if (absent(v))
            continue;
        if (!v.isObject())
            return wrong();
        *m.target = v.toObject();
    }
    return out;
}

// The reply is taken by value and moved into the job, so the caller's object need not outlive the
// wait. A refusal comes back as an empty book with error set.
QCoro::Task<BankBookRead> readBankBookInBackground(QJsonObject reply)
{
    QFuture<BankBookRead> running = QtConcurrent::run([reply = std::move(reply)] {
        BankBookRead r;
        r.book = BankBookReply::read(reply, &r.error);
        return r;
    });
    const BankBookRead result = co_await running;
    co_return result;
}

double BankBookReply::openingBalance() const
{
    return book_format::num(opening.value(QLatin1String("balance")));
}

QString BankBookReply::openingSide() const
{
    return BankBookEntry::textOf(opening.value(QLatin1String("side")));
}

// Read from the totals as sent, not worked out from the opening and the movements.
double BankBookReply::closingBalance() const
{
    return book_format::num(totals.value(QLatin1String("closing_balance")));
}

QString BankBookReply::closingSide() const
{
    return BankBookEntry::textOf(totals.value(QLatin1String("closing_side")));
}

double BankBookReply::cashIn() const
{
    return book_format::num(totals.value(QLatin1String("cash_in")));
}

double BankBookReply::cashOut() const
{
    return book_format::num(totals.value(QLatin1String("cash_out")));
}

QJsonArray BankBookReply::insightList(const QString &key) const
{
    return insights.value(key).toArray();
}
