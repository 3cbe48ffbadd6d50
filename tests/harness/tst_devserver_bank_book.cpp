/*
 * Reads the bank book reports of a running development server and recomputes their figures from
 * the rows they return. The requests go out as crm.admin through get(), and book() adds a usual
 * set of filters that a test can override one by one. One test compares the overview with the
 * separate books, one walks a book from its opening to its closing balance, and one tries the
 * filters in turn. Amounts are added as doubles and rounded to cents before they are compared.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <memory>

using namespace devserver_test;

namespace {

const QString kBankBookFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

// 19800 seconds is the offset +05:30. From 18:30 UTC on, India is already a day ahead, and a range
// ending on the UTC date would miss that day.
QDate bankBookToday()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date();
}

// Sums of doubles drift: 0.1 + 0.2 is slightly more than 0.3, and this brings it back to 0.3. It
// matters most near zero, where the relative tolerance of QCOMPARE for doubles is of no help.
double bankBookCents(double v)
{
    return std::round(v * 100) / 100;
}

} // namespace

// The bank book of the development backend: the overview's figures per bank, the book's
// totals, running balances, insights and filter choices are all worked out from the same
// entries, and every filter narrows what is summed.
class TstDevServerBankBook : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // Values are percent-encoded before they enter the query, so a reserved character in one
    // cannot split it. A status other than 200 gives a null value, which callers see as an empty
    // object or array; that is why the tests check that rows are present before looping over them.
    QJsonValue get(const QString &path, const QList<QPair<QString, QString>> &query)
    {
        QUrl url = m_server->url(path);
        QUrlQuery q;
        for (const auto &[k, v] : query)
            q.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
        url.setQuery(q);
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", bearerFor("crm.admin"));
        // Runs the event loop until the reply is in, which lets the tests read as plain sequential
        // code.
        const Answer a = QCoro::waitFor(send(m_nam, request, "GET", {}));
        if (a.status != 200)
            return {};
        const QJsonDocument doc = QJsonDocument::fromJson(a.body);
        // The parties endpoint answers with an array and the book and overview with an object, so
        // both shapes are passed on in a QJsonValue.
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    }

    // Asks for the approved entries of bank 1 from fyStart() to today, unless extra says
    // otherwise.
    QJsonObject book(const QList<QPair<QString, QString>> &extra = {})
    {
        QList<QPair<QString, QString>> query{{"bank_id", "1"},
                                             {"date_from", fyStart()},
                                             {"date_to", bankBookToday().toString(Qt::ISODate)},
                                             {"status", "APPROVED"}};
        for (const auto &[k, v] : extra) {
            // A key already in the query has its value replaced, and a new key is appended. With
            // {"status", "PENDING"} the request carries PENDING alone, not APPROVED and PENDING
            // side by side.
            const auto at = std::find_if(query.begin(), query.end(),
                                         [&k](const auto &pair) { return pair.first == k; });
            if (at != query.end())
                at->second = v;
            else
                query.append({k, v});
        }
        return get(QStringLiteral("/api/crm/reports/bank-book/"), query).toObject();
    }

    // Gives the day 150 days before today, which leaves 30 days to spare beyond the 120 that the
    // entries span. The start moves with the current date, so it is not a fixed day of the year.
    static QString fyStart()
    {
        const QDate t = bankBookToday();
        // Every entry of the data set lies within the last 120 days.
        return t.addDays(-150).toString(Qt::ISODate);
    }

private slots:
    // Each test function gets its own server started on the same fixtures.
    void init()
    {
        startAfresh(m_server, kBankBookFixtures);
    }
    void cleanup() { m_server.reset(); }

    // The overview's figures are the books' own: per bank the book's opening, in, out,
    // closing and count; the totals their sums.
    void overviewAgreesWithEachBook()
    {
        // Taken once and sent with the overview and with each book, so both cover the same days
        // even if midnight passes during the test.
        const QString from = fyStart(), to = bankBookToday().toString(Qt::ISODate);
        const QJsonObject overview =
            get(QStringLiteral("/api/crm/reports/bank-book/banks/"),
                {{"date_from", from}, {"date_to", to}, {"status", "APPROVED"}})
                .toObject();
        const QJsonArray banks = overview.value(QStringLiteral("banks")).toArray();
        QCOMPARE(banks.size(), 2);
        double in = 0, out = 0, closing = 0;
        for (const QJsonValue &v : banks) {
            const QJsonObject bank = v.toObject();
            QVERIFY(bank.value(QStringLiteral("has_opening")).toBool());
            // The filters have to match those of the overview exactly; another status or range
            // would sum different entries and the comparison would mean nothing.
            const QJsonObject b =
                get(QStringLiteral("/api/crm/reports/bank-book/"),
                    {{"bank_id", QString::number(bank.value(QStringLiteral("id")).toInteger())},
                     {"date_from", from},
                     {"date_to", to},
                     {"status", "APPROVED"}})
                    .toObject();
            const QJsonObject totals = b.value(QStringLiteral("totals")).toObject();
            QCOMPARE(bank.value(QStringLiteral("opening_balance")).toDouble(),
                     b.value(QStringLiteral("opening"))
                         .toObject()
                         .value(QStringLiteral("balance"))
                         .toDouble());
            QCOMPARE(bank.value(QStringLiteral("cash_in")).toDouble(),
                     totals.value(QStringLiteral("cash_in")).toDouble());
            QCOMPARE(bank.value(QStringLiteral("cash_out")).toDouble(),
                     totals.value(QStringLiteral("cash_out")).toDouble());
            QCOMPARE(bank.value(QStringLiteral("closing_balance")).toDouble(),
                     totals.value(QStringLiteral("closing_balance")).toDouble());
            // The count is held against the rows themselves, so the book has to return the whole
            // period and not a part of it.
            QCOMPARE(bank.value(QStringLiteral("txn_count")).toInt(),
                     b.value(QStringLiteral("rows")).toArray().size());
            // Two empty books would agree on zeros, so each bank must have a fair number of
            // entries.
            QVERIFY(bank.value(QStringLiteral("txn_count")).toInt() >= 10);
            in += bank.value(QStringLiteral("cash_in")).toDouble();
            out += bank.value(QStringLiteral("cash_out")).toDouble();
            closing += bank.value(QStringLiteral("closing_balance")).toDouble();
        }
        const QJsonObject totals = overview.value(QStringLiteral("totals")).toObject();
        QCOMPARE(totals.value(QStringLiteral("bank_count")).toInt(), 2);
        // The sums built up in the loop are rounded just once, here, before they meet the totals
        // of the server.
        QCOMPARE(totals.value(QStringLiteral("cash_in")).toDouble(), bankBookCents(in));
        QCOMPARE(totals.value(QStringLiteral("cash_out")).toDouble(), bankBookCents(out));
        // The net flow is the movement alone: the opening balances are part of the closing total
        // but not of this figure.
        QCOMPARE(totals.value(QStringLiteral("net_flow")).toDouble(), bankBookCents(in - out));
        QCOMPARE(totals.value(QStringLiteral("closing_balance")).toDouble(),
                 bankBookCents(closing));
    }

    // Totals are the sums of the rows; each balance the previous one plus the movement; the
    // insights count the same rows.
    void bookTiesFromOpeningToClosing()
    {
        const QJsonObject b = book();
        const QJsonArray rows = b.value(QStringLiteral("rows")).toArray();
        QVERIFY(rows.size() > 20);
        // The walk starts from the opening balance, so an opening left out of the running balances
        // would show at the first row.
        double balance = b.value(QStringLiteral("opening"))
                             .toObject()
                             .value(QStringLiteral("balance"))
                             .toDouble();
        double in = 0, out = 0;
        QSet<QString> modes, days;
        for (const QJsonValue &v : rows) {
            const QJsonObject r = v.toObject();
            // A debit raises the balance and a credit lowers it: from 1000.00, a debit of 250.00
            // gives 1250.00 and a credit of 100.50 then gives 1149.50. Rounding at each step keeps
            // an error from growing along the rows. The rows must come in the order in which their
            // balances build up.
            balance = bankBookCents(balance + r.value(QStringLiteral("debit")).toDouble() -
                                    r.value(QStringLiteral("credit")).toDouble());
            QCOMPARE(r.value(QStringLiteral("balance")).toDouble(), balance);
            QCOMPARE(r.value(QStringLiteral("status")).toString(), QStringLiteral("APPROVED"));
            in += r.value(QStringLiteral("debit")).toDouble();
            out += r.value(QStringLiteral("credit")).toDouble();
            // Sets keep distinct values, so three entries on one date add one day.
            modes.insert(r.value(QStringLiteral("mode")).toString());
            days.insert(r.value(QStringLiteral("date")).toString());
        }
        const QJsonObject totals = b.value(QStringLiteral("totals")).toObject();
        // After the loop, balance holds the figure of the last row, which must also be the closing
        // balance.
        QCOMPARE(totals.value(QStringLiteral("closing_balance")).toDouble(), balance);
        QCOMPARE(totals.value(QStringLiteral("cash_in")).toDouble(), bankBookCents(in));
        QCOMPARE(totals.value(QStringLiteral("cash_out")).toDouble(), bankBookCents(out));
        QCOMPARE(totals.value(QStringLiteral("txn_count")).toInt(), rows.size());
        // Receipts and payments together must account for the number of rows; an entry counted as
        // neither or as both would upset the sum.
        QCOMPARE(totals.value(QStringLiteral("receipt_count")).toInt() +
                     totals.value(QStringLiteral("payment_count")).toInt(),
                 rows.size());
        const QJsonObject insights = b.value(QStringLiteral("insights")).toObject();
        QCOMPARE(insights.value(QStringLiteral("active_days")).toInt(), days.size());
        QVERIFY(!insights.value(QStringLiteral("headlines")).toArray().isEmpty());
        const QJsonArray byDay = insights.value(QStringLiteral("by_day")).toArray();
        // The last day listed must end on the closing balance, so the days have to run from oldest
        // to newest.
        QCOMPARE(byDay.last().toObject().value(QStringLiteral("balance")).toDouble(), balance);
        double modeSum = 0;
        for (const QJsonValue &m : insights.value(QStringLiteral("by_mode")).toArray())
            modeSum += m.toObject().value(QStringLiteral("amount")).toDouble();
        // The amounts per mode add up money in both directions: 300 in and 200 out count as 500,
        // not as a net 100.
        QCOMPARE(bankBookCents(modeSum), bankBookCents(in + out));
        QVERIFY(modes.size() >= 3);
        QVERIFY(insights.value(QStringLiteral("top_payees")).toArray().size() >= 3);
        QVERIFY(insights.value(QStringLiteral("by_category")).toArray().size() >= 4);
        const QJsonObject options = b.value(QStringLiteral("filter_options")).toObject();
        QCOMPARE(options.value(QStringLiteral("products")).toArray().size(), 2);
        QCOMPARE(options.value(QStringLiteral("created_by")).toArray().size(), 2);
    }

    // Each filter narrows the rows; the filter choices stay those of the period.
    void filtersNarrowTheRows()
    {
        // The size of the unfiltered book is the yardstick for the filters below.
        const int all = book().value(QStringLiteral("rows")).toArray().size();
        // Each case names a query key and value, the row field to look at and the text expected
        // there. An empty expected text means that the field is an amount which must be above
        // zero, as the credit of a payment is. The search for "meera" has to find "Meera Traders",
        // so letter case must not matter.
        const struct
        {
            QString key, value, field, expected;
        } cases[] = {{"txn_type", "PAYMENT", "credit", {}},
                     {"party_type", "VENDOR", "party_type", "VENDOR"},
                     {"mode", "IMPS", "mode", "IMPS"},
                     {"deal_type", "NONE", "deal_type", "NONE"},
                     {"search", "meera", "particulars", "Meera Traders"}};
        for (const auto &c : cases) {
            const QJsonObject b = book({{c.key, c.value}});
            const QJsonArray rows = b.value(QStringLiteral("rows")).toArray();
            // Both bounds are needed: a filter that is ignored returns all rows, and one that
            // matches nothing would leave the loop below with nothing to check.
            QVERIFY2(!rows.isEmpty() && rows.size() < all, qPrintable(c.key));
            for (const QJsonValue &v : rows) {
                const QJsonObject r = v.toObject();
                if (c.expected.isEmpty())
                    QVERIFY(r.value(c.field).toDouble() > 0);
                else
                    QCOMPARE(r.value(c.field).toString(), c.expected);
            }
            // The five modes stay on offer even when the rows are narrowed to IMPS; otherwise a
            // user could not switch from one mode to another.
            QCOMPARE(b.value(QStringLiteral("filter_options"))
                         .toObject()
                         .value(QStringLiteral("modes"))
                         .toArray()
                         .size(),
                     5);
        }
        const QJsonArray big =
            book({{"min_amount", "100000.00"}}).value(QStringLiteral("rows")).toArray();
        QVERIFY(!big.isEmpty());
        // The limit is inclusive. Debit and credit are added so that one check serves money in and
        // money out alike.
        for (const QJsonValue &v : big)
            QVERIFY(v.toObject().value(QStringLiteral("debit")).toDouble() +
                        v.toObject().value(QStringLiteral("credit")).toDouble() >=
                    100000);
        // PENDING takes the place of the default APPROVED in book(), so the single row expected
        // here is one that the other tests leave out.
        const QJsonArray pending =
            book({{"status", "PENDING"}}).value(QStringLiteral("rows")).toArray();
        QCOMPARE(pending.size(), 1);

        const QJsonArray clients = get(QStringLiteral("/api/crm/reports/bank-book/parties/"),
                                       {{"party_type", "CLIENT"}, {"bank_id", "1"}})
                                       .toArray();
        QCOMPARE(clients.size(), 3);
        // Query values are text, so the numeric id is converted before it goes into the filter.
        const QString id =
            QString::number(clients.first().toObject().value(QStringLiteral("id")).toInteger());
        // The id is sent together with its party type. The rows are then recognised by name, since
        // their particulars must equal the client's name in the parties list.
        const QJsonArray one = book({{"party_type", "CLIENT"}, {"party_id", id}})
                                   .value(QStringLiteral("rows"))
                                   .toArray();
        QVERIFY(!one.isEmpty());
        for (const QJsonValue &v : one)
            QCOMPARE(v.toObject().value(QStringLiteral("particulars")).toString(),
                     clients.first().toObject().value(QStringLiteral("name")).toString());
    }
};

NORVANE_TEST(TstDevServerBankBook)
#include "tst_devserver_bank_book.moc"
