/*
 * Fetches the CRM reports of a running development backend over HTTP and checks them against each
 * other and against the fixture files. The private helper rows() does most of the fetching,
 * summariesAgree() builds the sum check on it, and the other tests set the reports beside the home
 * totals, the transfer dues, the entity list and the stored sales. Amounts and ids may come as
 * numbers or as text, so most comparisons pass them through reportAmount() and reportText() first.
 * The server exists only between init() and cleanup(), and the requests of a test must fall within
 * that span.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <cmath>
#include <memory>

using namespace devserver_test;

namespace {

// The same directory goes to startAfresh() and is opened directly by the sales and entities tests,
// so the expected values and the server must keep sharing it. QStringLiteral needs the macro to
// expand to a string literal.
const QString kReportFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

// Text loses its grouping commas before conversion: "1,25,000.50" becomes 125000.5. Text that is
// no number gives 0, and so does a missing value, so an unreadable balance adds nothing to a sum
// instead of stopping the test.
double reportAmount(const QJsonValue &v)
{
    if (v.isString()) {
        QString t = v.toString();
        t.remove(QLatin1Char(','));
        return t.toDouble();
    }
    return v.toDouble();
}

// Gives an id one spelling however it was sent: 45 and "45" both become "45", so ids from
// different endpoints can be compared or put into a query. A missing or null value becomes an
// empty string.
QString reportText(const QJsonValue &v)
{
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}

} // namespace

// The receivable and payable reports of the development backend: every summary row is the
// sum of its party's detail rows, the receivables agree with the approved sales still owed,
// the filters narrow both, and the edge rows (no party id, a balance sent as text, overdue
// purchases) are there to click through.
class TstDevServerPartyReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    // Shared by the whole test object: cleanup() resets the server only, and the next server is
    // reached through the same manager.
    QNetworkAccessManager m_nam;

    // Blocks until the reply is in. A status other than 200 and a body that is no JSON array both
    // give an empty array, so a caller that depends on rows has to check for emptiness before
    // looping over them.
    QJsonArray rows(const QString &path)
    {
        QNetworkRequest request = requestAs(*m_server, "crm.admin", path);
        const Answer a = QCoro::waitFor(send(m_nam, request, "GET", {}));
        if (a.status != 200)
            return {};
        return QJsonDocument::fromJson(a.body).array();
    }

    // Each summary row's balance equals the sum of the detail rows of its party; a row
    // without an id sums the deals of that name that have none.
    void summariesAgree(const QString &base, const QString &idKey, const QString &nameKey,
                        const QString &filters = {})
    {
        // The filters come without a question mark, as in product_id=14. The same text goes to the
        // summary and to the detail request, so both cover the same deals.
        const QString q = filters.isEmpty() ? QString() : QStringLiteral("?") + filters;
        const QJsonArray summary = rows(base + q);
        QVERIFY2(!summary.isEmpty(), qPrintable(base));
        // Asked without a party, this answer serves twice: for the grand total and for the rows
        // without an id, which cannot be requested by id.
        const QJsonArray all = rows(base + QStringLiteral("detail/") + q);
        double everything = 0;
        for (const QJsonValue &d : all)
            everything += reportAmount(d.toObject().value(QStringLiteral("balance")));
        double summed = 0;
        for (const QJsonValue &v : summary) {
            const QJsonObject row = v.toObject();
            const double balance = reportAmount(row.value(QStringLiteral("balance")));
            summed += balance;
            double details = 0;
            // contains() asks whether the key is there, not whether it has a value: an id sent as
            // null would take this branch and be requested as an empty parameter.
            if (row.contains(idKey)) {
                // With the filter product_id=14 and client 45 the request ends in
                // detail/?product_id=14&client_id=45, without filters in detail/?client_id=45.
                const QString sep =
                    filters.isEmpty() ? QStringLiteral("?") : QStringLiteral("?") + filters + "&";
                const QJsonArray mine = rows(base + QStringLiteral("detail/") + sep + idKey + "=" +
                                             reportText(row.value(idKey)));
                // Without this check a failed request would look like a party whose details sum to
                // 0.
                QVERIFY(!mine.isEmpty());
                for (const QJsonValue &d : mine) {
                    // Shows that the id parameter was applied; a detail list that ignored it would
                    // bring in other parties' rows.
                    QCOMPARE(reportText(d.toObject().value(idKey)), reportText(row.value(idKey)));
                    details += reportAmount(d.toObject().value(QStringLiteral("balance")));
                }
            } else {
                // Details of the same name that do carry an id are left out, because they belong
                // to that party's own summary row.
                for (const QJsonValue &d : all)
                    if (!d.toObject().contains(idKey) &&
                        d.toObject().value(nameKey) == row.value(nameKey))
                        details += reportAmount(d.toObject().value(QStringLiteral("balance")));
            }
            // The bound absorbs floating-point drift but not a difference of 0.01: 100.00 against
            // 100.01 fails.
            QVERIFY2(std::abs(details - balance) < 0.005,
                     qPrintable(row.value(nameKey).toString() + ": " + QString::number(balance) +
                                " vs " + QString::number(details)));
        }
        // Catches what the loop cannot see: a detail row whose party has no summary row raises the
        // grand total without disturbing any single party.
        QVERIFY(std::abs(summed - everything) < 0.01);
    }

private slots:
    void init()
    {
        // Runs before each test function, so each one begins with a server of its own.
        startAfresh(m_server, kReportFixtures);
    }
    void cleanup() { m_server.reset(); }

    void summariesAreTheSumsOfTheirDetails()
    {
        // A failed check returns from summariesAgree() only, so the calls after it still run and
        // report their own differences.
        summariesAgree("/api/crm/reports/pending-receivable/", "client_id", "client_name");
        summariesAgree("/api/crm/reports/pending-payable/", "vendor_id", "vendor_name");
        summariesAgree("/api/crm/reports/ba-payable/", "ba_id", "ba_name");
        // A filter used here must leave at least one summary row, since summariesAgree() refuses
        // an empty summary.
        summariesAgree("/api/crm/reports/pending-receivable/", "client_id", "client_name",
                       "product_id=14");
        summariesAgree("/api/crm/reports/ba-payable/", "ba_id", "ba_name",
                       "delivery_status=IN_PROCESS");
    }

    // The CRM home's receivable and payable totals are the sums of the reports' detail rows.
    void homeTotalsAreTheReportsSums()
    {
        for (const QString &base : {QStringLiteral("/api/crm/reports/pending-receivable/"),
                                    QStringLiteral("/api/crm/reports/pending-payable/")}) {
            // A balance that cannot be read counts as 0 here, so the totals agree only if the
            // server counts it the same way.
            double detail = 0;
            for (const QJsonValue &d : rows(base + QStringLiteral("detail/")))
                detail += reportAmount(d.toObject().value(QStringLiteral("balance")));
            QNetworkRequest request = requestAs(*m_server, "crm.admin", base + QStringLiteral("total/"));
            const Answer a = QCoro::waitFor(send(m_nam, request, "GET", {}));
            QCOMPARE(a.status, 200);
            // The total is read as a JSON number; sent as text it would become 0 and fail the next
            // check.
            const double total = QJsonDocument::fromJson(a.body).object().value("total").toDouble();
            // Keeps two empty results from agreeing: a failed detail request also sums to 0.
            QVERIFY(total > 0);
            QVERIFY2(std::abs(total - detail) < 0.01, qPrintable(base));
        }
    }

    // The sale transfer screen's dues are the receivable report's rows: the same deals, their
    // net the report's balance.
    void transferDuesAreTheReceivables()
    {
        // The plural pending-receivables/ answers the transfer screen, while the singular
        // pending-receivable/ below is the report. They differ by one letter and are separate
        // paths.
        QNetworkRequest request = requestAs(*m_server, "crm.admin", QStringLiteral("/api/crm/reports/pending-receivables/"));
        const QJsonArray dues = QJsonDocument::fromJson(QCoro::waitFor(send(m_nam, request, "GET", {})).body).array();
        const QJsonArray detail = rows(QStringLiteral("/api/crm/reports/pending-receivable/detail/"));
        QVERIFY(!dues.isEmpty());
        // Equal sizes keep detail.at(i) in range. The loop pairs rows by position, so both
        // endpoints must also list the deals in the same order.
        QCOMPARE(dues.size(), detail.size());
        for (qsizetype i = 0; i < dues.size(); ++i) {
            QCOMPARE(dues.at(i).toObject().value("deal_code"), detail.at(i).toObject().value("deal_code"));
            QCOMPARE(reportAmount(dues.at(i).toObject().value("net_payable")), reportAmount(detail.at(i).toObject().value("balance")));
            // The gross is what its columns add up to.
            const QJsonObject due = dues.at(i).toObject();
            // Rate times quantity plus both charges: 100 x 50 with a duty of 0.75 and a tcs of 5
            // gives 5005.75. The bound of 0.011 lets a rounding difference of 0.01 pass even when
            // floating-point noise adds a little to it.
            const double columns = reportAmount(due.value("landing_rate")) * reportAmount(due.value("quantity")) +
                                   reportAmount(due.value("stamp_duty")) + reportAmount(due.value("tcs"));
            QVERIFY2(std::abs(columns - reportAmount(due.value("gross_payable"))) < 0.011,
                     qPrintable(due.value("deal_code").toString()));
        }
    }

    // The CRM home's client count is the number of clients the entity list names.
    void homeClientCountIsTheEntitiesClients()
    {
        QNetworkRequest entities(m_server->url(QStringLiteral("/api/crm/entities/")));
        entities.setRawHeader("Authorization", bearerFor("crm.admin"));
        const Answer e = QCoro::waitFor(send(m_nam, entities, "GET", {}));
        const qsizetype clients = QJsonDocument::fromJson(e.body).object().value("clients").toArray().size();
        // A failed request would count 0 clients, and a missing count also reads as 0, so the two
        // would agree without this check.
        QVERIFY(clients > 0);
        QNetworkRequest count(m_server->url(QStringLiteral("/api/crm/clients/?count=1")));
        count.setRawHeader("Authorization", bearerFor("crm.admin"));
        const Answer c = QCoro::waitFor(send(m_nam, count, "GET", {}));
        QCOMPARE(QJsonDocument::fromJson(c.body).object().value("count").toInteger(), qint64(clients));
    }

    // The receivable of a client the sales hold is that client's approved sales still owed.
    void receivablesAgreeWithTheSales()
    {
        // The expected figures come from the stored sales rather than from a second endpoint, so
        // the report is checked against its source data.
        QFile file(kReportFixtures + QStringLiteral("/data/sales.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray sales = QJsonDocument::fromJson(file.readAll())
                                     .object()
                                     .value("collections")
                                     .toObject()
                                     .value("share_sales")
                                     .toArray();
        // Both hashes are keyed by the client id as text, in the form reportText() gives it, so
        // the report's client_id can be matched whichever way it is sent.
        QHash<QString, double> owed;
        QHash<QString, int> deals;
        for (const QJsonValue &v : sales) {
            const QJsonObject s = v.toObject();
            if (s.value("status").toString() != "APPROVED" ||
                s.value("net_receivable").toDouble() <= 0)
                continue;
            // Sales of one client add up: 1000 and 250.50 under client 45 leave 1250.50 owed and a
            // count of 2 deals.
            owed[reportText(s.value("client"))] += s.value("net_receivable").toDouble();
            ++deals[reportText(s.value("client"))];
        }
        QVERIFY(owed.size() >= 3);
        const QJsonArray summary = rows("/api/crm/reports/pending-receivable/");
        // Goes from the sales to the report and not back, so summary rows of clients without an
        // owed sale in the collection are allowed.
        for (auto it = owed.begin(); it != owed.end(); ++it) {
            bool found = false;
            for (const QJsonValue &v : summary) {
                if (reportText(v.toObject().value("client_id")) != it.key())
                    continue;
                found = true;
                QVERIFY(std::abs(reportAmount(v.toObject().value("balance")) - it.value()) < 0.01);
            }
            QVERIFY2(found, qPrintable(it.key()));
            // The balance alone could agree by chance with a deal missing or split, so the number
            // of detail rows is compared too.
            QCOMPARE(
                rows("/api/crm/reports/pending-receivable/detail/?client_id=" + it.key()).size(),
                deals.value(it.key()));
        }
    }

    // A client, vendor or associate that the entities list names has the same id and code in
    // the reports.
    void partiesAgreeWithTheEntities()
    {
        QFile file(kReportFixtures + QStringLiteral("/data/crm.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject entities = QJsonDocument::fromJson(file.readAll())
                                         .object()
                                         .value("collections")
                                         .toObject()
                                         .value("crm_entities")
                                         .toArray()
                                         .first()
                                         .toObject();
        // The prefix yields the field names of a report row: "ba" gives ba_name, ba_id and
        // ba_code. The list names the matching array in the entities object.
        const struct
        {
            const char *list;
            const char *path;
            const char *prefix;
        } kinds[] = {{"clients", "/api/crm/reports/pending-receivable/", "client"},
                     {"vendors", "/api/crm/reports/pending-payable/", "vendor"},
                     {"associates", "/api/crm/reports/ba-payable/", "ba"}};
        int matched = 0;
        for (const auto &kind : kinds) {
            const QJsonArray summary = rows(QString::fromLatin1(kind.path));
            const QString prefix = QString::fromLatin1(kind.prefix);
            for (const QJsonValue &e : entities.value(QLatin1String(kind.list)).toArray()) {
                const QJsonObject entity = e.toObject();
                for (const QJsonValue &v : summary) {
                    const QJsonObject row = v.toObject();
                    // Matching goes by name because the id and the code are what is being checked.
                    // An entity without a row in the report is passed over.
                    if (row.value(prefix + "_name") != entity.value("name"))
                        continue;
                    ++matched;
                    QCOMPARE(reportText(row.value(prefix + "_id")), reportText(entity.value("id")));
                    QCOMPARE(row.value(prefix + "_code").toString(),
                             entity.value("code").toString());
                }
            }
        }
        // Without a match the loops would compare nothing and still pass. The minimum is counted
        // over the three kinds together, not for each.
        QVERIFY(matched >= 3);
    }

    // The edge rows: a summary row without an id, a balance sent as grouped text, a detail
    // balance that is not a number, purchases pending past 7 days, and the server search.
    void edgeRowsToClickThrough()
    {
        const QJsonArray receivable = rows("/api/crm/reports/pending-receivable/");
        bool withoutId = false;
        bool asText = false;
        for (const QJsonValue &v : receivable) {
            withoutId = withoutId || !v.toObject().contains("client_id");
            asText = asText || v.toObject().value("balance").isString();
        }
        QVERIFY(withoutId);
        QVERIFY(asText);
        bool unreadable = false;
        // This balance is text that reportAmount() turns into 0, unlike the grouped text above,
        // which still converts to an amount.
        for (const QJsonValue &v : rows("/api/crm/reports/pending-receivable/detail/"))
            unreadable = unreadable || (v.toObject().value("balance").isString() &&
                                        v.toObject().value("balance").toString().contains("not"));
        QVERIFY(unreadable);

        const QJsonArray purchases = rows("/api/crm/reports/pending-payable/detail/");
        int overdue = 0;
        int fresh = 0;
        // The conditional picks the counter and the increment applies to the one picked: 8 days
        // count as overdue, 7 as fresh, and a missing days_pending reads as 0 and so as fresh.
        for (const QJsonValue &v : purchases)
            (v.toObject().value("days_pending").toInt() > 7 ? overdue : fresh)++;
        QVERIFY(overdue > 0 && fresh > 0);
        QCOMPARE(rows("/api/crm/reports/pending-payable/?search=kiran").size(), 1);
        // With a start date in 2999, date_from has to leave no purchase at all.
        QVERIFY(rows("/api/crm/reports/pending-payable/detail/?date_from=2999-01-01").isEmpty());
        QVERIFY(!rows("/api/crm/share-sales/products/").isEmpty());
        QVERIFY(!rows("/api/crm/crm-users-dropdown/").isEmpty());
        for (const QJsonValue &v : rows("/api/crm/reports/ba-payable/detail/?sales_person_id=9"))
            QCOMPARE(v.toObject().value("sales_person_id").toInt(), 9);
    }
};

// The .moc include below has to stay after the class: moc's output for a Q_OBJECT class defined in
// a .cpp file needs the full definition in view.
NORVANE_TEST(TstDevServerPartyReports)
#include "tst_devserver_party_reports.moc"
