#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <memory>

using namespace devserver_test;

namespace {

const QString kOneStoryFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

// The row of rows whose key holds value; empty when none does.
QJsonObject storyRowWith(const QJsonArray &rows, const char *key, const QString &value)
{
    for (const QJsonValue &v : rows)
        if (v.toObject().value(QLatin1String(key)).toString() == value)
            return v.toObject();
    return {};
}

QDate storyDayOf(const QJsonValue &v)
{
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

// Answers that tell one story: a sale reads the same in every report and desk, and the LMS
// people lists carry what the screens match the signed-in person by.
class TstDevServerOneStory : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    QJsonDocument get(const QByteArray &user, const QString &path)
    {
        return getJson(m_nam, *m_server, user, path);
    }

private slots:
    void init()
    {
        startAfresh(m_server, kOneStoryFixtures);
    }
    void cleanup() { m_server.reset(); }

    // Requests the screen walk sends as these users are answered by a route.
    void walkRequestsHaveRoutes_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // The register refuses a sales manager without a payments right, by route.
        QTest::newRow("payments, crm.multi")
            << QByteArray("crm.multi") << "/api/crm/payments/?status=APPROVED" << 403;
        QTest::newRow("payments, root.admin")
            << QByteArray("root.admin") << "/api/crm/payments/?status=APPROVED" << 200;
        for (const char *user : {"crm.admin", "crm.multi", "hrms.user"})
            QTest::addRow("features, %s", user)
                << QByteArray(user) << "/api/whatsapp/features/mine/" << 200;
        QTest::newRow("support image without one") << QByteArray("crm.admin") << "/" << 404;
        QTest::newRow("customer products")
            << QByteArray("root.admin") << "/api/customer-products/" << 200;
    }
    void walkRequestsHaveRoutes()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, path);
        QFETCH(int, status);
        QCOMPARE(call(m_nam, *m_server, user, "GET", path).status, status);
        QCOMPARE(noRouteRequests(m_nam, *m_server), QStringList());
    }

    // The assistant names the signed-in person as the people table does, and its answer to a
    // leave request is about the leave.
    void assistantNamesThePersonAndFitsTheTopic()
    {
        const QHash<QString, QJsonObject> people = peopleTable(kOneStoryFixtures);
        const QJsonObject profile = get("crm.admin", QStringLiteral("/api/ai/profile/")).object();
        QCOMPARE(profile.value("profile").toObject().value("name").toString(),
                 people.value("crm.admin").value("full_name").toString());
        const Answer a =
            call(m_nam, *m_server, "hrms.user", "POST", QStringLiteral("/api/ai/assistant/stream/"),
                 {{"message", "Apply leave for tomorrow"}, {"portal", "HRMS"}});
        QCOMPARE(a.status, 200);
        QString reply;
        for (const QByteArray &line : a.body.split('\n')) {
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            if (event.value("type").toString() == QLatin1String("done"))
                reply = event.value("reply").toString();
        }
        QVERIFY(reply.contains("leave", Qt::CaseInsensitive));
        QVERIFY2(!reply.contains("follow-up", Qt::CaseInsensitive) &&
                     !reply.contains("meeting", Qt::CaseInsensitive),
                 qPrintable(reply));

        // Anything else is answered with the asker's own follow-ups, as their desk counts them.
        const QJsonObject desk =
            get("lms.officer", QStringLiteral("/api/followups/dashboard/")).object();
        const Answer day = call(m_nam, *m_server, "lms.officer", "POST",
                                QStringLiteral("/api/ai/assistant/stream/"),
                                {{"message", "What's on my plate today?"}, {"portal", "LMS"}});
        QString plate;
        for (const QByteArray &line : day.body.split('\n')) {
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            if (event.value("type").toString() == QLatin1String("done"))
                plate = event.value("reply").toString();
        }
        QVERIFY2(
            plate.contains(
                QStringLiteral("| Follow-ups due today | %1 |").arg(desk.value("today").toInt())),
            qPrintable(plate));
        QVERIFY2(
            plate.contains(
                QStringLiteral("| Overdue follow-ups | %1 |").arg(desk.value("overdue").toInt())),
            qPrintable(plate));
    }

    // A question about the salary or the week's meetings is answered about that, from the
    // asker's own salary structure and meetings, not with the follow-ups table.
    void assistantAnswersSalaryAndWeekMeetings()
    {
        const auto ask = [&](const QByteArray &user, const QString &question) {
            const Answer a = call(m_nam, *m_server, user, "POST", QStringLiteral("/api/ai/assistant/stream/"),
                                  {{"message", question}, {"portal", "HRMS"}});
            for (const QByteArray &line : a.body.split('\n')) {
                const QJsonObject event = QJsonDocument::fromJson(line).object();
                if (event.value("type").toString() == QLatin1String("done"))
                    return event.value("reply").toString();
            }
            return QString();
        };
        const QString salary = ask("crm.admin", QStringLiteral("What is my salary?"));
        QVERIFY2(salary.contains(QString::fromUtf8("| Gross per month | \u20b91,26,500.00 |")), qPrintable(salary));
        QVERIFY2(salary.contains(QString::fromUtf8("| Net pay per month | \u20b91,16,141.00 |")), qPrintable(salary));
        QVERIFY2(!salary.contains("Follow-ups due today"), qPrintable(salary));
        const QString meetings = ask("lms.officer", QStringLiteral("How many meetings do I have this week?"));
        QVERIFY2(meetings.contains("this week") && !meetings.contains("Follow-ups due today"), qPrintable(meetings));
        QVERIFY2(meetings != salary, qPrintable(meetings));
    }

    // The follow-ups' AI day plan names the reader's own desk leads, the longest overdue first;
    // a lead's brief is about the lead it names.
    void dayPlanNamesTheReadersOwnLeads()
    {
        for (const QByteArray user : {QByteArray("lms.officer"), QByteArray("lms.tl")}) {
            QSet<QString> desk;
            for (const QJsonValue &v : get(user, QStringLiteral("/api/followups/dashboard/"))
                                           .object()
                                           .value("leads")
                                           .toArray())
                desk.insert(v.toObject().value("name").toString());
            QVERIFY(!desk.isEmpty());
            const Answer a =
                call(m_nam, *m_server, user, "POST", QStringLiteral("/api/ai/assistant/"),
                     {{"message", "Make my plan for today in short markdown:\n## Do first\n## "
                                  "Meetings\n## Can wait"}});
            QCOMPARE(a.status, 200);
            const QString plan = QJsonDocument::fromJson(a.body).object().value("reply").toString();
            static const QRegularExpression bold(QStringLiteral("\\*\\*([^*]+)\\*\\*"));
            int named = 0;
            for (auto it = bold.globalMatch(plan); it.hasNext(); ++named) {
                const QString name = it.next().captured(1);
                QVERIFY2(desk.contains(name),
                         qPrintable(user + ": " + name + " is not on the desk"));
            }
            QVERIFY2(named > 0, qPrintable(plan));
        }
        const QJsonArray leads = get("lms.officer", QStringLiteral("/api/followups/dashboard/"))
                                     .object()
                                     .value("leads")
                                     .toArray();
        const QString name = leads.first().toObject().value("name").toString();
        const Answer brief =
            call(m_nam, *m_server, "lms.officer", "POST", QStringLiteral("/api/ai/assistant/"),
                 {{"message",
                   "Reply in short markdown with these sections:\n## Summary\nLead: " + name}});
        QVERIFY(QJsonDocument::fromJson(brief.body)
                    .object()
                    .value("reply")
                    .toString()
                    .contains("**" + name + "**"));
    }

    // The export's product choice counts the products the customers' kept facts hold, named
    // as the product catalogue names them.
    void customerProductsCountTheCustomers()
    {
        QFile file(kOneStoryFixtures + QStringLiteral("/data/approval_queues.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QHash<QString, int> clients, associates;
        for (const QJsonValue &v : QJsonDocument::fromJson(file.readAll())
                                       .object()
                                       .value("collections")
                                       .toObject()
                                       .value("aq_customer_facts")
                                       .toArray())
            for (const QJsonValue &p : v.toObject().value("products").toArray())
                (v.toObject().value("kind").toString() == QLatin1String("ASSOCIATE")
                     ? associates
                     : clients)[p.toString()] += 1;
        QVERIFY(!clients.isEmpty());
        const QJsonArray products = get("root.admin", QStringLiteral("/api/customer-products/"))
                                        .object()
                                        .value("products")
                                        .toArray();
        QCOMPARE(products.size(),
                 QSet<QString>(clients.keyBegin(), clients.keyEnd())
                     .unite(QSet<QString>(associates.keyBegin(), associates.keyEnd()))
                     .size());
        for (const QJsonValue &v : products) {
            const QJsonObject p = v.toObject();
            const QString code = p.value("code").toString();
            QCOMPARE(p.value("clients").toInt(), clients.value(code));
            QCOMPARE(p.value("associates").toInt(), associates.value(code));
            QVERIFY2(!p.value("label").toString().isEmpty() && p.value("label").toString() != code,
                     qPrintable(code));
        }
    }

    // Each assignee carries its sign-in name, so the departed-leads dialog finds the signed-in
    // officer among them ("Me (keep them)") instead of listing him under his own name.
    void assigneesCarryTheirLogin()
    {
        const QHash<QString, QJsonObject> people = peopleTable(kOneStoryFixtures);
        const QJsonArray rows = get("lms.officer", QStringLiteral("/api/lms-assignees/")).array();
        QVERIFY(!rows.isEmpty());
        bool me = false;
        for (const QJsonValue &v : rows) {
            const QJsonObject a = v.toObject();
            const QString login = a.value("login").toString();
            QCOMPARE(login, a.value("username").toString());
            QCOMPARE(people.value(login).value("id").toInteger(), a.value("id").toInteger());
            me = me || login == QLatin1String("lms.officer");
        }
        QVERIFY(me);
    }

    // A sale reads the same day, associate and buy code in the margin reports, the receivables,
    // the sale transfer list and the delivery desks; its delivery follows its sale.
    void oneSaleTheSameInEveryReport_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("without associate") << "SL-2025-0001";
        QTest::newRow("Leela Pillai's") << "SL-2025-0013";
        QTest::newRow("Imran Qureshi's") << "SL-2025-0015";
    }
    void oneSaleTheSameInEveryReport()
    {
        QFETCH(QString, code);
        const QByteArray user = "crm.admin";
        const QJsonObject net = storyRowWith(
            get(user, QStringLiteral("/api/crm/reports/net-margin/")).array(), "sale_code", code);
        QVERIFY2(!net.isEmpty(), qPrintable(code));
        const QDate day = storyDayOf(net.value("sale_date"));
        const QString associate = net.value("ba_name").toString();
        QVERIFY(day.isValid());

        const QJsonObject receivable = storyRowWith(
            get(user, QStringLiteral("/api/crm/reports/pending-receivable/detail/")).array(),
            "deal_code", code);
        if (!receivable.isEmpty()) {
            QCOMPARE(storyDayOf(receivable.value("date")), day);
            QCOMPARE(receivable.value("ba_name").toString(), associate);
        }

        const QJsonObject management =
            storyRowWith(get(user, QStringLiteral("/api/crm/reports/management-margin/"))
                             .object()
                             .value("rows")
                             .toArray(),
                         "sale_code", code);
        QCOMPARE(storyDayOf(management.value("sale_date")), day);
        const QString buyCode = management.value("buy_code").toString();
        QVERIFY(!buyCode.isEmpty());

        const QJsonObject transfer = storyRowWith(
            get(user, QStringLiteral("/api/crm/reports/sale-transfer-share-list/")).array(),
            "sale_code", code);
        QCOMPARE(transfer.value("buy_code").toString(), buyCode);
        QCOMPARE(transfer.value("ba_name").toString(), associate);

        const QJsonObject delivery =
            storyRowWith(get(user, QStringLiteral("/api/crm/delivery-transactions/")).array(),
                         "sale_code", code);
        QVERIFY2(!delivery.isEmpty(), qPrintable(code));
        QCOMPARE(delivery.value("buy_code").toString(), buyCode);
        QCOMPARE(delivery.value("ba_name").toString(), associate);
        QCOMPARE(delivery.value("client_name"), net.value("client_name"));
        const QDate delivered = storyDayOf(delivery.value("delivery_date"));
        QVERIFY2(
            delivered >= day && day.daysTo(delivered) <= 31,
            qPrintable(delivered.toString(Qt::ISODate) + " after " + day.toString(Qt::ISODate)));
        QCOMPARE(storyDayOf(transfer.value("delivery_date")), delivered);

        // Its delivery reads the same in the register, the transfer list and the delivery desk.
        const QJsonObject registered =
            storyRowWith(get(user, QStringLiteral("/api/crm/share-sales/")).array(), "sale_code", code);
        // The register and the sale's detail name the reports' associate (none: no name and no
        // code), and so does its invoice.
        const QString detailPath =
            QStringLiteral("/api/crm/share-sales/%1/").arg(registered.value("id").toInteger());
        for (const QJsonObject &sale : {registered, get(user, detailPath).object()}) {
            QCOMPARE(sale.value("ba_name").toString(), associate);
            if (associate.isEmpty())
                QCOMPARE(sale.value("ba_code").toString(), QString());
        }
        if (registered.value("status").toString() == QLatin1String("APPROVED")) {
            const QJsonObject invoice = get(user, detailPath + "invoice/").object();
            QCOMPARE(invoice.value("has_ba").toBool(), !associate.isEmpty());
            QCOMPARE(invoice.value("ba_name").toString(), associate);
        }
        QCOMPARE(transfer.value("delivery_status").toString(), registered.value("delivery_status").toString());
        if (registered.value("delivery_status").toString() == QLatin1String("DELIVERED"))
            QCOMPARE(registered.value("delivered_quantity").toDouble(), registered.value("quantity").toDouble());
        const QString transaction = delivery.value("transaction_id").toString();
        QCOMPARE(transfer.value("transaction_id").toString(), transaction);
        QCOMPARE(delivery.value("status").toString(),
                 transaction.isEmpty() ? QStringLiteral("PENDING") : QStringLiteral("MATCHED"));

        // A received buy it was delivered from names the sale and its associate.
        const QJsonObject buy = storyRowWith(
            get(user, QStringLiteral("/api/crm/reports/buy-received-share-list/")).array(),
            "buy_code", buyCode);
        if (!buy.isEmpty()) {
            QVERIFY(buy.value("sale_codes").toArray().contains(code));
            QVERIFY(buy.value("ba_names").toArray().contains(associate));
            QCOMPARE(transfer.value("vendor_name"), buy.value("vendor_name"));
        }
    }
};

NORVANE_TEST(TstDevServerOneStory)
#include "tst_devserver_one_story.moc"
