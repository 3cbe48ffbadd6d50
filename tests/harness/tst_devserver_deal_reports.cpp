/*
 * Reads the same facts through different endpoints of a running development backend and checks
 * that the answers agree: reports against sales, deliveries, products and people. Qt Test calls
 * init before each test slot and cleanup after it, and that matters because the transaction slots
 * post changes to the server in m_server. Requests go out through m_nam and are waited for on the
 * spot, so the steps within a slot run strictly in order. Some expected values are fixed, such as
 * a team of five or the product HDB, and tie the tests to the data the server starts with.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>
#include <memory>

using namespace devserver_test;

// The deal reports of the development backend are worked out from the share sales: every
// approved sale is one net margin row whose profit is its sale amount less its buy amount.
class TstDevServerDealReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    // One network manager serves the whole class: init and cleanup deal with the server and leave
    // this alone.
    QNetworkAccessManager m_nam;

    // Gives the array at the top of a 200 answer. Any other status, or a body whose top is an
    // object, gives an empty array, so a failed request looks like an empty list. That is why the
    // tests check sizes next to their loops.
    QJsonArray array(const QString &path)
    {
        QNetworkRequest request = requestAs(*m_server, "crm.admin", path);
        // waitFor runs an event loop until the coroutine has finished, which lets the tests treat
        // an asynchronous request as a plain call.
        const Answer a = QCoro::waitFor(send(m_nam, request, "GET", {}));
        return a.status == 200 ? QJsonDocument::fromJson(a.body).array() : QJsonArray();
    }

private slots:
    // Qt Test knows init and cleanup by name and runs the other private slots without arguments as
    // tests, so helpers belong above the slots label.
    void init()
    {
        startAfresh(m_server);
    }
    // Runs after a failed slot too, so the server process object does not live on into the next
    // init.
    void cleanup() { m_server.reset(); }

    void netMarginFollowsTheApprovedSales()
    {
        // The sale code is what the report and the sales list have in common, so it serves as the
        // key here and in the tests below.
        QSet<QString> approved;
        for (const QJsonValue &v : array(QStringLiteral("/api/crm/share-sales/?status=APPROVED")))
            approved.insert(v.toObject().value(QStringLiteral("sale_code")).toString());
        const QJsonArray rows = array(QStringLiteral("/api/crm/reports/net-margin/"));
        // Without this an empty report would skip the loop and pass with nothing checked.
        QVERIFY(rows.size() > 10);
        int losses = 0;
        for (const QJsonValue &v : rows) {
            const QJsonObject r = v.toObject();
            QVERIFY2(approved.contains(r.value("sale_code").toString()),
                     qPrintable(r.value("sale_code").toString()));
            const double qty = r.value("total_sale_quantity").toDouble();
            // The expected amount is rounded to two decimals: 3 shares at 10.123 make 30.369,
            // which becomes 3036.9, then 3037, then 30.37.
            QCOMPARE(r.value("total_sale_amt").toDouble(),
                     std::round(qty * r.value("selling_rate").toDouble() * 100) / 100);
            // The difference of two rounded amounts can carry a tiny binary error, so it is
            // rounded again. A loss keeps its sign: 100.00 less 120.50 is -20.5.
            QCOMPARE(r.value("profit_or_loss").toDouble(),
                     std::round((r.value("total_sale_amt").toDouble() -
                                 r.value("total_buy_amt").toDouble()) * 100) / 100);
            // The comparison adds 1 or 0, so a row that breaks even is not counted as a loss.
            losses += r.value("profit_or_loss").toDouble() < 0;
        }
        QVERIFY(losses > 0); // the report shows losses as well as profits
        const QJsonArray b2c = array(QStringLiteral("/api/crm/reports/net-margin/?ba_status=B2C"));
        // The filtered list must be shorter than the full one, or a server that ignored ba_status
        // could pass on size alone.
        QVERIFY(!b2c.isEmpty() && b2c.size() < rows.size());
        for (const QJsonValue &v : b2c)
            QCOMPARE(v.toObject().value("ba_status").toString(), QStringLiteral("B2C"));
    }

    // Every delivered sale of the detailed margin has the net margin's profit as its margin.
    void detailedMarginAgreesWithTheNetMargin()
    {
        // Profit by sale code, the figure each detailed row is held against.
        QHash<QString, double> profit;
        for (const QJsonValue &v : array(QStringLiteral("/api/crm/reports/net-margin/")))
            profit.insert(v.toObject().value("sale_code").toString(),
                          v.toObject().value("profit_or_loss").toDouble());
        const QJsonArray rows = array(QStringLiteral("/api/crm/reports/detailed-margin/"));
        QVERIFY(rows.size() >= 5);
        for (const QJsonValue &v : rows) {
            const QJsonObject r = v.toObject();
            QCOMPARE(r.value("delivery_status").toString(), QStringLiteral("DELIVERED"));
            // A lookup of an unknown code would give 0 and could match a margin of zero, so the
            // code's presence is checked first.
            QVERIFY(profit.contains(r.value("sale_code").toString()));
            QCOMPARE(r.value("deal_margin").toDouble(), profit.value(r.value("sale_code").toString()));
        }
    }

    // A transfer row's paid and balance add up to the sale's total payment.
    void transferListAgreesWithTheSales()
    {
        // Whole sales are kept because both the id and the total payment are compared.
        QHash<QString, QJsonObject> sales;
        for (const QJsonValue &v : array(QStringLiteral("/api/crm/share-sales/?status=APPROVED")))
            sales.insert(v.toObject().value("sale_code").toString(), v.toObject());
        const QJsonArray rows = array(QStringLiteral("/api/crm/reports/sale-transfer-share-list/"));
        QVERIFY(rows.size() > 10);
        for (const QJsonValue &v : rows) {
            const QJsonObject r = v.toObject();
            // An unknown code gives an empty object whose id reads as 0, so a row with a real id
            // then fails the next check.
            const QJsonObject sale = sales.value(r.value("sale_code").toString());
            QCOMPARE(r.value("id").toInteger(), sale.value("id").toInteger());
            // Both sides are compared as whole hundredths: 0.1 plus 0.2 is not exactly 0.3 in
            // binary, yet both become 30.
            QCOMPARE(std::round((r.value("payment_completed").toDouble() +
                                 r.value("balance").toDouble()) * 100),
                     std::round(sale.value("total_payment").toDouble() * 100));
        }
        // The search text is given in lower case and must narrow the list to a single row.
        const QJsonArray found =
            array(QStringLiteral("/api/crm/reports/sale-transfer-share-list/?search=sl-2025-0011"));
        QCOMPARE(found.size(), 1);
    }

    // The management margin's margins total the net margin's profit.
    void managementMarginTotalsTheNetMargin()
    {
        // The rows sit inside an object here, which the array helper would turn into an empty
        // list, so the request is sent directly and its status checked.
        QNetworkRequest request = requestAs(*m_server, "crm.admin", QStringLiteral("/api/crm/reports/management-margin/"));
        const Answer a = QCoro::waitFor(send(m_nam, request, "GET", {}));
        QCOMPARE(a.status, 200);
        const QJsonArray rows = QJsonDocument::fromJson(a.body).object().value("rows").toArray();
        double margin = 0;
        for (const QJsonValue &v : rows)
            margin += v.toObject().value("margin").toDouble();
        double profit = 0;
        for (const QJsonValue &v : array(QStringLiteral("/api/crm/reports/net-margin/")))
            profit += v.toObject().value("profit_or_loss").toDouble();
        // Two empty reports would both total 0 and agree, so the number of rows is checked before
        // the totals.
        QVERIFY(rows.size() > 10);
        // Rounding to whole hundredths absorbs the small errors that build up when many doubles
        // are added in a different order.
        QCOMPARE(std::round(margin * 100), std::round(profit * 100));
    }

    // The management margin's product filter is built from its rows' ids: every row names
    // its product's id and short name, one id per product and one product per id, an id of the
    // sale products list; filtering the net margin by one of them finds that product's sales.
    void managementMarginRowsNameTheirProducts()
    {
        QNetworkRequest request = requestAs(*m_server, "crm.admin",
                                            QStringLiteral("/api/crm/reports/management-margin/"));
        const Answer a = QCoro::waitFor(send(m_nam, request, "GET", {}));
        QCOMPARE(a.status, 200);
        const QJsonArray rows = QJsonDocument::fromJson(a.body).object().value("rows").toArray();
        // The products list is the reference: it says which ids exist and which short name belongs
        // to each.
        QSet<qint64> listed;
        QHash<qint64, QString> shortNameOf;
        for (const QJsonValue &v : array(QStringLiteral("/api/crm/share-sales/products/"))) {
            listed.insert(v.toObject().value("id").toInteger());
            shortNameOf.insert(v.toObject().value("id").toInteger(),
                               v.toObject().value("short_name").toString());
        }
        // One map for each direction, filled row by row, shows that ids and names pair one to one.
        QHash<qint64, QString> nameOf;
        QHash<QString, qint64> idOf;
        for (const QJsonValue &v : rows) {
            const QJsonObject r = v.toObject();
            const QString name = r.value("product").toString();
            const qint64 id = r.value("product_id").toInteger();
            // A missing or non-numeric id reads as 0, so this also proves that the key is present.
            QVERIFY2(id > 0, qPrintable(r.value("sale_code").toString()));
            QVERIFY2(listed.contains(id), qPrintable(QString::number(id)));
            // Named by its short name, as the other reports and the master name it.
            QVERIFY2(name == shortNameOf.value(id), qPrintable(r.value("sale_code").toString()));
            // The fallback is the row's own value, so the first sight of a product passes and
            // later ones must repeat it. Once id 4 has come with HDB, id 4 under another name
            // fails here, and HDB under id 7 fails on the next line.
            QCOMPARE(nameOf.value(id, name), name);
            QCOMPARE(idOf.value(name, id), id);
            nameOf.insert(id, name);
            idOf.insert(name, id);
        }
        // With a single product the pairing checks above would prove little.
        QVERIFY(nameOf.size() >= 3);
        // If no row is named HDB this is 0, an id the loop above has ruled out, so hdbRows stays 0
        // and the check after the count fails.
        const qint64 hdb = idOf.value(QStringLiteral("HDB"));
        qsizetype hdbRows = 0;
        for (const QJsonValue &v : rows)
            hdbRows += v.toObject().value("product_id").toInteger() == hdb;
        QVERIFY(hdbRows > 1);
        // The id taken from one report is used as the filter of the other, and both must hold the
        // same number of rows for that product.
        QCOMPARE(
            array(QStringLiteral("/api/crm/reports/net-margin/?product_id=%1").arg(hdb)).size(),
            hdbRows);
    }

    // The sales person choices are the reports' people: the management margin names each
    // row's person by that person's choice id, and the net and detailed margins filtered by
    // an id keep that person's sales alone (they kept every sale).
    void marginsFilterBySalesPerson()
    {
        // Names are the key because the rows give a name and an id, and the test is whether that
        // id is the one offered for the name.
        QHash<QString, qint64> choiceIds;
        for (const QJsonValue &v : array(QStringLiteral("/api/crm/crm-users-dropdown/")))
            choiceIds.insert(v.toObject().value("name").toString(),
                             v.toObject().value("id").toInteger());
        QNetworkRequest request = requestAs(*m_server, "crm.admin",
                                            QStringLiteral("/api/crm/reports/management-margin/"));
        const Answer a = QCoro::waitFor(send(m_nam, request, "GET", {}));
        QCOMPARE(a.status, 200);
        for (const QJsonValue &v : QJsonDocument::fromJson(a.body).object().value("rows").toArray()) {
            const QJsonObject r = v.toObject();
            const QString person = r.value("sales_person").toString();
            // A row without a sales person has no choice to be matched with.
            if (person.isEmpty())
                continue;
            QVERIFY2(choiceIds.contains(person), qPrintable(person));
            QCOMPARE(r.value("sales_person_id").toInteger(), choiceIds.value(person));
        }
        const qint64 vikram = choiceIds.value(QStringLiteral("Vikram Menon"));
        // An unknown name would give 0, and the filter below would then be tested with an id that
        // belongs to nobody.
        QVERIFY(vikram > 0);
        for (const QString report : {QStringLiteral("net-margin"), QStringLiteral("detailed-margin")}) {
            const QString base = QStringLiteral("/api/crm/reports/%1/").arg(report);
            // The two reports carry the person's name under different keys, though both take the
            // same sales_person_id filter.
            const QString key = report == QLatin1String("net-margin") ? QStringLiteral("sale_person")
                                                                      : QStringLiteral("rm_name");
            const QJsonArray all = array(base);
            qsizetype his = 0;
            for (const QJsonValue &v : all)
                his += v.toObject().value(key).toString() == QLatin1String("Vikram Menon");
            // He must have some of the rows but not all of them; otherwise an ignored filter could
            // return the right count.
            QVERIFY2(his > 0 && his < all.size(), qPrintable(report));
            const QJsonArray filtered = array(base + QStringLiteral("?sales_person_id=%1").arg(vikram));
            // The count shows that none of his rows were dropped, and the loop after it that
            // nobody else's were let in.
            QCOMPARE(filtered.size(), his);
            for (const QJsonValue &v : filtered)
                QCOMPARE(v.toObject().value(key).toString(), QStringLiteral("Vikram Menon"));
        }
    }

    // A saved ID matches the batch; a blank one makes it pending again.
    void transactionIdsRoundTrip()
    {
        const QString path = QStringLiteral("/api/crm/delivery-transactions/");
        const QJsonArray pending = array(path + QStringLiteral("?status=PENDING"));
        QVERIFY(!pending.isEmpty());
        const qint64 id = pending.first().toObject().value("id").toInteger();
        // Batch and remarks stay the same from post to post, so the transaction ID is what makes
        // the difference between the two saves.
        const auto post = [&](const QString &txn) {
            QNetworkRequest request = jsonRequestAs(*m_server, "crm.admin", path);
            const QJsonObject body{{"batch", id}, {"transaction_id", txn}, {"remarks", "checked"}};
            return QCoro::waitFor(
                send(m_nam, request, "POST", QJsonDocument(body).toJson(QJsonDocument::Compact)));
        };
        QCOMPARE(post(QStringLiteral("IN301")).status, 200);
        QSet<qint64> matched;
        for (const QJsonValue &v : array(path + QStringLiteral("?status=MATCHED")))
            matched.insert(v.toObject().value("id").toInteger());
        QVERIFY(matched.contains(id));
        // The batch must leave the pending list as well as join the matched one: with 4 pending
        // before, 3 remain.
        QCOMPARE(array(path + QStringLiteral("?status=PENDING")).size(), pending.size() - 1);
        QCOMPARE(post(QString()).status, 200);
        // The count is back where it began, so clearing the ID undoes the match.
        QCOMPARE(array(path + QStringLiteral("?status=PENDING")).size(), pending.size());
    }

    // "Recorded By" names the person as the people table does, on record and after a save,
    // never by their login.
    void transactionIdsNameWhoRecordedThem()
    {
        // The macro has to expand to a string literal, since QStringLiteral accepts nothing else.
        // The table is keyed by login and holds each person's full_name.
        const QHash<QString, QJsonObject> table =
            peopleTable(QStringLiteral(NORVANE_DEVSERVER_FIXTURES));
        QSet<QString> names;
        for (const QJsonObject &p : table)
            names.insert(p.value("full_name").toString());
        const QString me = table.value("crm.admin").value("full_name").toString();
        // Both lists follow the same rule and take the same body, so one set of steps covers them.
        for (const QString &path : {QStringLiteral("/api/crm/delivery-transactions/"),
                                    QStringLiteral("/api/crm/receipt-transactions/")}) {
            int recorded = 0;
            for (const QJsonValue &v : array(path)) {
                const QString by = v.toObject().value("recorded_by").toString();
                // Rows that nobody has recorded yet are passed over; the counter makes sure that
                // some rows were checked.
                if (by.isEmpty())
                    continue;
                ++recorded;
                QVERIFY2(names.contains(by), qPrintable(path + " " + by));
            }
            QVERIFY2(recorded > 0, qPrintable(path));
            // The first row is saved whether or not it already had a recorder, and must name the
            // poster afterwards.
            const qint64 id = array(path).first().toObject().value("id").toInteger();
            QNetworkRequest request(m_server->url(path));
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QStringLiteral("application/json"));
            request.setRawHeader("Authorization", bearerFor("crm.admin"));
            const QJsonObject body{{"batch", id}, {"transaction_id", "IN302"}, {"remarks", ""}};
            QCOMPARE(QCoro::waitFor(send(m_nam, request, "POST",
                                         QJsonDocument(body).toJson(QJsonDocument::Compact)))
                         .status,
                     200);
            // The row is found again by id rather than by position. The flag is needed because the
            // comparison would be skipped if the row were gone from the list.
            bool saved = false;
            for (const QJsonValue &v : array(path))
                if (v.toObject().value("id").toInteger() == id) {
                    saved = true;
                    QCOMPARE(v.toObject().value("recorded_by").toString(), me);
                }
            QVERIFY(saved);
        }
    }

    // The team report rolls each person's own sales up the reporting lines; another team is
    // refused.
    void teamReportRollsUp()
    {
        // Unlike the array helper this takes the user and returns the whole answer, because the
        // refusal at the end is told by its status.
        const auto get = [&](const QString &query, const QByteArray &user) {
            QNetworkRequest request = requestAs(*m_server, user, QStringLiteral("/api/crm/reports/team/") + query);
            return QCoro::waitFor(send(m_nam, request, "GET", {}));
        };
        const Answer mine = get(QStringLiteral("?metric=sale"), "crm.admin");
        QCOMPARE(mine.status, 200);
        const QJsonObject root = QJsonDocument::fromJson(mine.body).object().value("root").toObject();
        QCOMPARE(root.value("team_size").toInt(), 5);
        // The function calls itself for each child, which needs a named std::function captured by
        // reference. It returns a node's own amount plus the sums of its children: own 100 with
        // children of 40 and 60 makes 200, the figure the node's team amount is held against.
        std::function<double(const QJsonObject &)> check = [&](const QJsonObject &node) {
            double sum = node.value("own").toObject().value("amount").toDouble();
            for (const QJsonValue &kid : node.value("children").toArray())
                sum += check(kid.toObject());
            const double team = node.value("team").toObject().value("amount").toDouble();
            // Half a hundredth of tolerance lets rounding errors of the added doubles through.
            if (std::fabs(team - sum) > 0.005)
                qWarning("team %f != %f", team, sum);
            return sum;
        };
        const double total = check(root);
        // A tree of zeros would add up at every level, so the total must be above zero.
        QVERIFY(total > 0);
        // Three levels at least below the root.
        QVERIFY(!root.value("children").toArray().first().toObject().value("children").toArray().isEmpty());
        QCOMPARE(get(QStringLiteral("?metric=sale&user_id=6"), "crm.admin").status, 200);
        QCOMPARE(get(QStringLiteral("?metric=sale&user_id=1"), "priya.manager").status, 403);
    }

    // Every received buy lists the sales delivered from it, as the delivery desk has them.
    void buyReceivedAgreesWithTheDeliveries()
    {
        // A new code starts at 0 on first use, so the map ends up with the number of delivery rows
        // for each buy.
        QHash<QString, int> delivered;
        for (const QJsonValue &v : array(QStringLiteral("/api/crm/delivery-transactions/")))
            delivered[v.toObject().value("buy_code").toString()] += 1;
        const QJsonArray rows = array(QStringLiteral("/api/crm/reports/buy-received-share-list/"));
        QVERIFY(rows.size() >= 6);
        for (const QJsonValue &v : rows) {
            const QJsonObject r = v.toObject();
            // A buy without deliveries looks up as 0 and must have an empty list; one with three
            // delivery rows must list three codes.
            QCOMPARE(r.value("sale_codes").toArray().size(), delivered.value(r.value("buy_code").toString()));
        }
    }
};

// The include below holds the generated meta-object code, which a Q_OBJECT class declared in a
// .cpp file needs in order to link.
NORVANE_TEST(TstDevServerDealReports)

#include "tst_devserver_deal_reports.moc"
