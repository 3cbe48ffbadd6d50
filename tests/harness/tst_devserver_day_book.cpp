/*
 * Runs a development server for each test and checks its day book report over HTTP. A test builds
 * a query, the shared request helper adds any missing dates and fetches the JSON, and the test
 * then compares parts of one answer with each other or with a second answer. Amounts are mostly
 * recomputed from the returned rows instead of being compared with fixed figures. A new server is
 * started before each test and dropped after it, so the helper works only between those two steps.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>
#include <QUrlQuery>
#include <cmath>
#include <memory>

using namespace devserver_test;

namespace {

const QString kDayBookFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

// Takes the date at a fixed offset of 19800 seconds, UTC+5:30, so the machine's own time zone has
// no effect. At 20:00 UTC on the 4th this gives the 5th.
QDate dayBookToday()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date();
}

// Reads an amount sent either as JSON text or as a JSON number. A missing, null or non-numeric
// value becomes 0, so it adds nothing to a sum.
double dayBookNum(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

} // namespace

// The development backend's day book month: the figures, insights and options of an answer are
// worked out from its rows, and every filter narrows the rows the way the screen asks.
class TstDevServerDayBook : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // The query is taken by value, so the dates added here never reach the caller's copy. Dates
    // the caller has set are kept.
    QJsonObject dayBook(QUrlQuery query)
    {
        const QDate today = dayBookToday();
        // Reaching back 40 days takes in part of an earlier month even late in a month: from 10
        // March in a common year it starts on 29 January.
        if (!query.hasQueryItem("date_from"))
            query.addQueryItem("date_from", today.addDays(-40).toString(Qt::ISODate));
        if (!query.hasQueryItem("date_to"))
            query.addQueryItem("date_to", today.toString(Qt::ISODate));
        QNetworkRequest request = requestAs(*m_server, "crm.admin", QStringLiteral("/api/crm/reports/day-book/?") +
                                              query.toString(QUrl::FullyEncoded));
        const Answer a = QCoro::waitFor(send(m_nam, request, "GET", {}));
        // Any status other than 200 gives an empty object, which then reads as no rows, so a
        // failed request shows up in the callers' non-empty checks.
        return a.status == 200 ? QJsonDocument::fromJson(a.body).object() : QJsonObject();
    }

    static QJsonArray rowsOf(const QJsonObject &answer) { return answer.value("rows").toArray(); }

private slots:
    void init()
    {
        startAfresh(m_server, kDayBookFixtures);
    }
    void cleanup() { m_server.reset(); }

    // The month's answer: totals are the sums of the counted rows (reversed ones out), the
    // day-wise split adds up to them, and today has vouchers whatever the day.
    void figuresAgreeWithTheRows()
    {
        const QJsonObject answer = dayBook(QUrlQuery("status=BOOKED"));
        const QJsonArray rows = rowsOf(answer);
        QVERIFY(rows.size() >= 20);
        double debit = 0, credit = 0, cashIn = 0, cashOut = 0;
        int counted = 0, reversed = 0;
        QSet<QString> kinds, statuses, banks, modes, parties;
        QString previous;
        for (const QJsonValue &v : rows) {
            const QJsonObject r = v.toObject();
            const QString date = r.value("date").toString();
            // This is a text comparison, which follows the calendar for year-first dates:
            // 2024-01-31 sorts before 2024-02-01. Equal dates pass, and the first row passes
            // because the starting string is null.
            QVERIFY2(previous <= date, "rows are in date order");
            previous = date;
            statuses.insert(r.value("status").toString());
            QVERIFY(r.value("status") == "APPROVED" || r.value("status") == "REVERSED");
            kinds.insert(r.value("vch_type").toString());
            banks.insert(r.value("bank").toString());
            modes.insert(r.value("mode").toString());
            parties.insert(r.value("party_type").toString());
            // Reversed rows leave the loop only after the sets above are filled, so they count
            // towards the variety checks but not towards the sums.
            if (r.value("status") == "REVERSED") {
                ++reversed;
                continue;
            }
            ++counted;
            debit += dayBookNum(r.value("debit"));
            credit += dayBookNum(r.value("credit"));
            // The larger side is the voucher's amount, whichever column holds it: debit 0 and
            // credit 500 give 500.
            const double amount =
                std::max(dayBookNum(r.value("debit")), dayBookNum(r.value("credit")));
            if (r.value("vch_type") == "Receipt")
                cashIn += amount;
            if (r.value("vch_type") == "Payment")
                cashOut += amount;
        }
        const QJsonObject totals = answer.value("totals").toObject();
        QCOMPARE(totals.value("voucher_count").toInt(), counted);
        QCOMPARE(totals.value("reversed_count").toInt(), reversed);
        QVERIFY(reversed > 0);
        // Sums of binary fractions drift, so they are rounded to two decimals first: 0.1 + 0.2
        // gives 0.30000000000000004, which becomes 0.3.
        QCOMPARE(dayBookNum(totals.value("total_debit")), std::round(debit * 100) / 100);
        QCOMPARE(dayBookNum(totals.value("total_credit")), std::round(credit * 100) / 100);
        QCOMPARE(dayBookNum(totals.value("net_cash")), std::round((cashIn - cashOut) * 100) / 100);
        QCOMPARE(kinds.size(), 4);
        QVERIFY(banks.size() >= 3); // two banks and none
        QVERIFY(modes.size() >= 3);
        QVERIFY(parties.size() >= 3);

        const QJsonObject insights = answer.value("insights").toObject();
        double dayDebit = 0;
        int dayCount = 0;
        for (const QJsonValue &d : insights.value("by_day").toArray()) {
            dayDebit += dayBookNum(d.toObject().value("debit"));
            dayCount += d.toObject().value("count").toInt();
        }
        QCOMPARE(std::round(dayDebit * 100) / 100, dayBookNum(totals.value("total_debit")));
        QCOMPARE(dayCount, counted);
        QCOMPARE(insights.value("active_days").toInt(), insights.value("by_day").toArray().size());
        QVERIFY(insights.value("biggest_voucher").toObject().contains("vch_no"));

        // This month from the first has rows on any day.
        const QDate today = dayBookToday();
        // Only the start is set here, so the helper supplies today as the end. On the first of a
        // month the range is a single day.
        QUrlQuery month("status=BOOKED");
        month.addQueryItem("date_from",
                           QDate(today.year(), today.month(), 1).toString(Qt::ISODate));
        QVERIFY(!rowsOf(dayBook(month)).isEmpty());
    }

    // Each filter narrows the rows to what it names; the options list what the rows hold.
    void filtersNarrowTheRows()
    {
        const QJsonObject all = dayBook(QUrlQuery("status=ALL"));
        QSet<QString> statuses;
        for (const QJsonValue &v : rowsOf(all))
            statuses.insert(v.toObject().value("status").toString());
        QCOMPARE(statuses, (QSet<QString>{"APPROVED", "PENDING", "REJECTED", "REVERSED"}));

        const QJsonArray pending = rowsOf(dayBook(QUrlQuery("status=PENDING")));
        QVERIFY(!pending.isEmpty());
        for (const QJsonValue &v : pending)
            QCOMPARE(v.toObject().value("status").toString(), QStringLiteral("PENDING"));

        // %2C is an encoded comma, so one parameter carries both kinds. The request names them in
        // capitals, while the rows spell them Sales and Receipt.
        const QJsonArray kinds = rowsOf(dayBook(QUrlQuery("status=ALL&vch_type=SALES%2CRECEIPT")));
        QVERIFY(!kinds.isEmpty());
        for (const QJsonValue &v : kinds)
            QVERIFY(v.toObject().value("vch_type") == "Sales" ||
                    v.toObject().value("vch_type") == "Receipt");

        const QJsonArray bank = rowsOf(dayBook(QUrlQuery("status=ALL&bank_id=1")));
        QVERIFY(!bank.isEmpty());
        for (const QJsonValue &v : bank)
            QCOMPARE(v.toObject().value("bank_id").toInt(), 1);

        const QJsonObject options = all.value("options").toObject();
        const QJsonObject party = options.value("parties").toArray().first().toObject();
        QVERIFY(party.value("key").toString().contains(':'));
        QUrlQuery byParty("status=ALL");
        byParty.addQueryItem("party", party.value("key").toString());
        const QJsonObject one = dayBook(byParty);
        // The count offered beside a party must equal the rows returned when it is chosen, under
        // the same status and dates.
        QCOMPARE(rowsOf(one).size(), party.value("count").toInt());
        // The party list still offers the others while one party is chosen.
        QCOMPARE(one.value("options").toObject().value("parties").toArray().size(),
                 options.value("parties").toArray().size());

        const QJsonArray big =
            rowsOf(dayBook(QUrlQuery("status=ALL&min_amount=200000&max_amount=400000")));
        for (const QJsonValue &v : big) {
            const double amount = std::max(dayBookNum(v.toObject().value("debit")),
                                           dayBookNum(v.toObject().value("credit")));
            // Both limits are inclusive, so a voucher of exactly 200000 belongs in the result.
            QVERIFY(amount >= 200000 && amount <= 400000);
        }
        // The lower-case search must find the upper-case number, and exactly once. A failed size
        // check returns at once, so first() is not reached on an empty array.
        const QJsonArray found = rowsOf(dayBook(QUrlQuery("status=ALL&search=sv-101")));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().toObject().value("vch_no").toString(), QStringLiteral("SV-101"));
    }
};

NORVANE_TEST(TstDevServerDayBook)
#include "tst_devserver_day_book.moc"
