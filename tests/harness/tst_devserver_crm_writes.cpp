#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

using namespace devserver_test;

namespace {

const QString kCrmWritesFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

QStringList crmWritesLogins()
{
    QStringList out;
    for (const QJsonObject &p : peopleTable(kCrmWritesFixtures))
        out << p.value("username").toString();
    return out;
}

} // namespace

// The CRM and LMS writes check the right and the owner the server checks (the masters, the
// company banks, the payment, settlement, purchase and stock desks, a lead's writes, a new sale,
// targets, the active CRM role, the physical-share desk, a lead's cases, deliveries and edit
// requests), and the people they name read as names where the screens show them.
class TstDevServerCrmWrites : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    Answer ask(const QByteArray &user, const QByteArray &method, const QString &path,
               const QJsonObject &body = {})
    {
        return call(m_nam, *m_server, user, method, path, body);
    }

    QJsonDocument read(const QByteArray &user, const QString &path)
    {
        return getJson(m_nam, *m_server, user, path);
    }

    QJsonObject records()
    {
        return read("root.admin", QStringLiteral("/__devserver/records"))
            .object()
            .value("collections")
            .toObject();
    }

    bool crmMenuHasVendors(const QByteArray &user)
    {
        return ask(user, "GET", QStringLiteral("/api/auth/menu/?portal=CRM"))
            .body.contains("\"/vendors\"");
    }

private slots:
    void init() { startAfresh(m_server); }

    // Who keeps the vendor and product masters and the company banks: anyone else is refused
    // and nothing changes; those who hold the right write.
    void mastersAndBanksAreKeptByTheirHolders_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        const QJsonObject vendor{{"party_name", "Gulmohar Traders"}};
        const QJsonObject product{
            {"isin_no", "INE0ZZZ01099"}, {"short_name", "ZED"}, {"long_name", "Zed Ltd"}};
        const QJsonObject bank{{"bank_name", "Axis Bank"}, {"account_number", "9182"}};
        for (const QByteArray &user :
             {QByteArray("crm.multi"), QByteArray("lms.officer"), QByteArray("hrms.user")}) {
            QTest::addRow("vendor create, %s", user.constData())
                << user << QByteArray("POST") << "/api/crm/crm-vendors/" << vendor << 403;
            QTest::addRow("product create, %s", user.constData())
                << user << QByteArray("POST") << "/api/crm/products/" << product << 403;
            QTest::addRow("bank create, %s", user.constData())
                << user << QByteArray("POST") << "/api/crm/company-banks/" << bank << 403;
        }
        QTest::newRow("vendor edit, crm.multi") << QByteArray("crm.multi") << QByteArray("PATCH")
                                                << "/api/crm/crm-vendors/21/" << vendor << 403;
        QTest::newRow("vendor delete, crm.multi")
            << QByteArray("crm.multi") << QByteArray("DELETE") << "/api/crm/crm-vendors/21/"
            << QJsonObject() << 403;
        QTest::newRow("product edit, crm.multi") << QByteArray("crm.multi") << QByteArray("PUT")
                                                 << "/api/crm/products/11/" << product << 403;
        QTest::newRow("bank edit, crm.multi") << QByteArray("crm.multi") << QByteArray("PATCH")
                                              << "/api/crm/company-banks/1/" << bank << 403;
        QTest::newRow("bank remove, lms.officer")
            << QByteArray("lms.officer") << QByteArray("DELETE") << "/api/crm/company-banks/1/"
            << QJsonObject() << 403;
        QTest::newRow("vendor create, crm.admin") << QByteArray("crm.admin") << QByteArray("POST")
                                                  << "/api/crm/crm-vendors/" << vendor << 201;
        QTest::newRow("vendor edit, root.admin") << QByteArray("root.admin") << QByteArray("PATCH")
                                                 << "/api/crm/crm-vendors/21/" << vendor << 200;
        QTest::newRow("product create, crm.admin") << QByteArray("crm.admin") << QByteArray("POST")
                                                   << "/api/crm/products/" << product << 201;
        QTest::newRow("product edit, root.admin") << QByteArray("root.admin") << QByteArray("PUT")
                                                  << "/api/crm/products/11/" << product << 200;
        QTest::newRow("bank create, crm.admin") << QByteArray("crm.admin") << QByteArray("POST")
                                                << "/api/crm/company-banks/" << bank << 201;
    }

    void mastersAndBanksAreKeptByTheirHolders()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        const QJsonObject before = records();
        const Answer a = ask(user, method, path, body);
        QVERIFY2(a.status == status, a.body.constData());
        if (status == 403) {
            QCOMPARE(records(), before);
            // The bank sheet shows the server's "error" text.
            QVERIFY(!QJsonDocument::fromJson(a.body).object().value("detail").toString().isEmpty());
        } else {
            QVERIFY(records() != before);
        }
    }

    // The payment, settlement, purchase and stock desks' writes: refused for someone without the
    // desk's right (crm.multi holds none of them) with nothing changed; a CRM ADMIN gets past it.
    void deskWritesNeedTheDesksRight_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("payment entry (create_payment)")
            << QByteArray("POST") << "/api/crm/payments/create/" << QJsonObject();
        QTest::newRow("payment reversal (reverse_payment)")
            << QByteArray("POST") << "/api/crm/payments/471/reverse/"
            << QJsonObject{{"reason", "Paid twice by mistake"}};
        for (const char *path : {"/api/crm/stamp/settle/", "/api/crm/stamp/bulk-settle/",
                                 "/api/crm/tds/settle/", "/api/crm/tds/client-settle/"})
            QTest::addRow("%s (settle_stamp_duty)", path)
                << QByteArray("POST") << path << QJsonObject();
        QTest::newRow("purchase charges (edit_pending_buy_charges)")
            << QByteArray("PATCH") << "/api/crm/share-purchases/102/edit-charges/"
            << QJsonObject{{"stamp_duty_amount", 1}};
        QTest::newRow("purchase reversal (reverse_deal)")
            << QByteArray("POST") << "/api/crm/share-purchases/101/reverse/"
            << QJsonObject{{"reason", "Entered twice"}};
        QTest::newRow("stock allocation (manage_all_stock)")
            << QByteArray("POST") << "/api/crm/stock/allocate/"
            << QJsonObject{{"batch", 7}, {"user", 4}, {"quantity", 1}};
    }

    void deskWritesNeedTheDesksRight()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        const QJsonObject before = records();
        QCOMPARE(ask("crm.multi", method, path, body).status, 403);
        QCOMPARE(ask("lms.officer", method, path, body).status, 403);
        QCOMPARE(records(), before);
        QVERIFY(ask("crm.admin", method, path, body).status != 403);
    }

    // Without the stock right a person moves their own stock only.
    void stockMovesKeepToOwnStockWithoutTheRight()
    {
        const QJsonObject before = records();
        QCOMPARE(ask("crm.multi", "POST", "/api/crm/stock-return/",
                     {{"batch", 7}, {"user_id", 1}, {"quantity", 1}})
                     .status,
                 403);
        QCOMPARE(ask("crm.multi", "POST", "/api/crm/stock-transfer/",
                     {{"batch", 7}, {"from_user", 1}, {"to_user", 4}, {"quantity", 1}})
                     .status,
                 403);
        QCOMPARE(records(), before);
        QCOMPARE(ask("crm.multi", "POST", "/api/crm/stock-return/",
                     {{"batch", 7}, {"user_id", 4}, {"quantity", 1}})
                     .status,
                 200);
        QCOMPARE(ask("crm.multi", "POST", "/api/crm/stock-transfer/",
                     {{"batch", 7}, {"from_user", 4}, {"to_user", 1}, {"quantity", 1}})
                     .status,
                 200);
        const QJsonArray batches =
            read("crm.admin", QStringLiteral("/api/crm/stock/batches/")).array();
        QJsonObject mine;
        for (const QJsonValue &u : recordWithId(batches, 7).value("users").toArray())
            if (u.toObject().value("user_id").toInteger() == 4)
                mine = u.toObject();
        QCOMPARE(mine.value("current_stock").toInteger(), 18); // 30 assigned, 10 sold, 2 gone
    }

    // A lead is edited by a holder of the LMS leads edit right who sees it: its holder or their
    // team leader; nobody else changes it.
    void leadEditsNeedTheRightAndTheLead()
    {
        const auto remarksOf = [this](qint64 id) {
            return recordWithId(read("crm.admin", QStringLiteral("/api/leads/?month=ALL")).array(),
                                id)
                .value("remarks");
        };
        const QJsonValue before = remarksOf(412);
        const QJsonObject edit{{"remarks", "Called twice"}};
        QCOMPARE(ask("hrms.user", "PATCH", "/api/leads/412/", edit).status, 403);
        // exec.meera's lead: lms.officer does not see it, crm.multi leads another team.
        QCOMPARE(ask("lms.officer", "PATCH", "/api/leads/412/", edit).status, 404);
        QCOMPARE(ask("crm.multi", "PATCH", "/api/leads/412/", edit).status, 404);
        const QJsonObject records0 = records();
        QCOMPARE(ask("hrms.user", "PATCH", "/api/leads/801/", edit).status, 403);
        QCOMPARE(records(), records0);
        QCOMPARE(remarksOf(412), before);
        // exec.meera's team leader, and the holder of his own lead.
        QCOMPARE(ask("lms.tl", "PATCH", "/api/leads/412/", edit).status, 200);
        QCOMPARE(ask("lms.officer", "PATCH", "/api/leads/801/", {{"remarks", "Mine"}}).status, 200);
        const QJsonArray seen = read("lms.tl", QStringLiteral("/api/leads/?month=ALL")).array();
        QCOMPARE(recordWithId(seen, 412).value("remarks").toString(),
                 QStringLiteral("Called twice"));
        QCOMPARE(recordWithId(seen, 801).value("remarks").toString(), QStringLiteral("Mine"));
    }

    // The lead's other writes: refused without the right (seen needs none) and, for a lead the
    // person does not see, answered as not there; nothing changes. Its team leader writes.
    void leadWritesNeedTheRightAndTheLead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("withoutRight");
        QTest::addColumn<int>("teamLeader");
        const QJsonObject step{{"product", "Unlisted Shares"}, {"detail", "Price"}};
        QTest::newRow("lost") << "/api/leads/412/lost/" << step << 403 << 201;
        QTest::newRow("prospect") << "/api/leads/412/prospect/" << step << 403 << 201;
        QTest::newRow("note") << "/api/lead-notes/412/" << QJsonObject{{"note", "Rang"}} << 403
                              << 201;
        QTest::newRow("contact outcome") << "/api/leads/412/contact-outcome/"
                                         << QJsonObject{{"outcome", "NO_ANSWER"}} << 403 << 201;
        QTest::newRow("seen") << "/api/leads/412/seen/" << QJsonObject() << 404 << 200;
        QTest::newRow("follow-up")
            << "/api/lead-followups/412/"
            << QJsonObject{{"note", "Call"}, {"follow_up_date", "2030-01-02"}} << 404 << 201;
    }

    void leadWritesNeedTheRightAndTheLead()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, withoutRight);
        QFETCH(int, teamLeader);
        const QJsonObject before = records();
        QCOMPARE(ask("hrms.user", "POST", path, body).status, withoutRight);
        QCOMPARE(ask("lms.officer", "POST", path, body).status, 404);
        QCOMPARE(records(), before);
        QCOMPARE(ask("lms.tl", "POST", path, body).status, teamLeader);
    }

    // Leads are added and imported by holders of the LMS leads edit right; a target is removed
    // by a leader of its person, as it is set.
    void leadsAndTargetsAreKeptByTheirHolders()
    {
        const QJsonObject before = records();
        const QJsonObject lead{{"name", "Farhan Ali"}, {"phone", "9812300077"}};
        QCOMPARE(ask("hrms.user", "POST", "/api/leads/", lead).status, 403);
        QCOMPARE(ask("hrms.user", "POST", "/api/leads/import-excel/").status, 403);
        QCOMPARE(ask("hrms.user", "POST", "/api/leads/campaigns/3/import-excel/").status, 403);
        // Target 1 is lms.tl's own, target 4 lms.officer's.
        QCOMPARE(ask("hrms.user", "DELETE", "/api/targets/1/").status, 404);
        QCOMPARE(ask("lms.officer", "DELETE", "/api/targets/1/").status, 404);
        QCOMPARE(ask("lms.officer", "DELETE", "/api/targets/4/").status, 404);
        QCOMPARE(records(), before);
        QCOMPARE(ask("lms.officer", "POST", "/api/leads/", lead).status, 201);
        QCOMPARE(ask("lms.tl", "DELETE", "/api/targets/4/").status, 204);
    }

    // A bulk label needs the right and labels only the leads the person sees.
    void bulkLabelsKeepToTheLeadsSeen()
    {
        const QJsonObject body{{"lead_ids", QJsonArray{801, 412}}, {"label_color", "ORANGE"}};
        QCOMPARE(ask("hrms.user", "POST", "/api/leads/bulk-label/", body).status, 403);
        const Answer a = ask("lms.officer", "POST", "/api/leads/bulk-label/", body);
        QCOMPARE(a.status, 200);
        QCOMPARE(QJsonDocument::fromJson(a.body).object().value("updated").toInt(), 1);
        const QJsonArray all = read("crm.admin", QStringLiteral("/api/leads/?month=ALL")).array();
        QCOMPARE(recordWithId(all, 801).value("label_color").toString(), QStringLiteral("ORANGE"));
        QCOMPARE(recordWithId(all, 412).value("label_color").toString(), QStringLiteral("GREEN"));
    }

    // The WhatsApp inbox's writes are for the people of the inbox (the LMS WhatsApp inbox right,
    // an LMS role's defaults included); anyone else is refused and nothing changes.
    void inboxWritesNeedTheInboxRight_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        const QJsonObject chat{{"phone", "919876543210"}};
        QTest::newRow("schedule") << QByteArray("POST") << "/api/whatsapp/scheduled/"
                                  << QJsonObject{{"phone", "919876543210"},
                                                 {"message", "Reminder"},
                                                 {"send_at", "2030-01-02T10:00:00+05:30"}};
        QTest::newRow("scheduled cancel")
            << QByteArray("POST") << "/api/whatsapp/scheduled/1/cancel/" << QJsonObject();
        QTest::newRow("opt-out") << QByteArray("POST") << "/api/whatsapp/opt-out/" << chat;
        QTest::newRow("bot stop") << QByteArray("POST") << "/api/whatsapp/bot/stop/" << chat;
        QTest::newRow("convert to lead")
            << QByteArray("POST") << "/api/whatsapp/convert-to-lead/"
            << QJsonObject{{"phone", "919876543210"}, {"name", "Zoya"}};
        QTest::newRow("note") << QByteArray("POST") << "/api/whatsapp/notes/"
                              << QJsonObject{{"phone", "919876543210"}, {"text", "Called back"}};
        QTest::newRow("note delete")
            << QByteArray("DELETE") << "/api/whatsapp/notes/1/" << QJsonObject();
        QTest::newRow("chat") << QByteArray("PATCH") << "/api/whatsapp/chat/"
                              << QJsonObject{{"phone", "919876543210"}, {"is_starred", true}};
    }

    void inboxWritesNeedTheInboxRight()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        const QJsonObject before = records();
        QCOMPARE(ask("hrms.user", method, path, body).status, 403);
        QCOMPARE(records(), before);
        QVERIFY(ask("lms.officer", method, path, body).status != 403);
    }

    // A sale is made out of the seller's own allocation (its allocation id or, from the stock
    // desk, the batch); a CRM administrator records any.
    void salesComeFromTheSellersOwnStock()
    {
        const QString sales = QStringLiteral("/api/crm/share-sales/");
        const auto sale = [](const QJsonValue &allocation) {
            return QJsonObject{
                {"product", 1}, {"allocation", allocation}, {"client", "41"}, {"quantity", 2}};
        };
        const QJsonObject before = records();
        // 702 is crm.admin's holding of batch 7; batch 9 holds nobody's stock.
        QCOMPARE(ask("crm.multi", "POST", sales, sale(702)).status, 403);
        QCOMPARE(ask("crm.multi", "POST", sales, sale(9)).status, 403);
        QCOMPARE(ask("crm.multi", "POST", sales, sale(QJsonValue::Null)).status, 403);
        QCOMPARE(ask("lms.officer", "POST", sales, sale(701)).status, 403);
        QCOMPARE(ask("hrms.user", "POST", sales, sale(701)).status, 403);
        QCOMPARE(records(), before);

        const Answer own = ask("crm.multi", "POST", sales, sale(701));
        QCOMPARE(own.status, 201);
        const Answer fromDesk = ask("crm.multi", "POST", sales, sale("7"));
        QCOMPARE(fromDesk.status, 201);
        QCOMPARE(ask("crm.admin", "POST", sales, sale(QJsonValue::Null)).status, 201);
        const QJsonArray listed = read("crm.admin", sales).array();
        for (const Answer &a : {own, fromDesk}) {
            const qint64 id = QJsonDocument::fromJson(a.body).object().value("id").toInteger();
            QCOMPARE(recordWithId(listed, id).value("status").toString(),
                     QStringLiteral("PENDING"));
        }
    }

    // The active CRM role is kept by the server: a role switched to is what the menus and the
    // CRM rights answer by afterwards; a role one does not hold is refused and changes nothing.
    void theActiveRoleIsTheServers()
    {
        const QString vendors = QStringLiteral("/api/crm/crm-vendors/");
        const QString role = QStringLiteral("/api/auth/set-active-role/");
        QVERIFY(!crmMenuHasVendors("crm.multi"));
        QCOMPARE(ask("crm.multi", "POST", vendors, {{"party_name", "Before"}}).status, 403);

        const Answer admin = ask("crm.multi", "POST", role, {{"role_id", 1}});
        QCOMPARE(admin.status, 200);
        QCOMPARE(QJsonDocument::fromJson(admin.body).object().value("crm_role").toString(),
                 QStringLiteral("ADMIN"));
        QVERIFY(crmMenuHasVendors("crm.multi"));
        QCOMPARE(ask("crm.multi", "POST", vendors, {{"party_name", "As admin"}}).status, 201);
        // A new sign-in starts in the role the server holds.
        const Answer signedIn = ask("crm.multi", "POST", "/api/auth/login/",
                                    {{"username", "crm.multi"}, {"password", "x"}});
        QCOMPARE(signedIn.status, 200);
        QCOMPARE(QJsonDocument::fromJson(signedIn.body)
                     .object()
                     .value("user")
                     .toObject()
                     .value("crm_role")
                     .toString(),
                 QStringLiteral("ADMIN"));

        QCOMPARE(ask("crm.multi", "POST", role, {{"role_id", 2}}).status, 200);
        QVERIFY(!crmMenuHasVendors("crm.multi"));
        QCOMPARE(ask("crm.multi", "POST", vendors, {{"party_name", "Manager again"}}).status, 403);

        // Roles not held: refused, the person's role as it was.
        const QJsonObject before = records();
        QCOMPARE(ask("lms.officer", "POST", role, {{"role_id", 1}}).status, 403);
        QCOMPARE(ask("crm.admin", "POST", role, {{"role_id", 2}}).status, 403);
        QCOMPARE(ask("crm.multi", "POST", role, {{"role_id", 99}}).status, 403);
        QCOMPARE(records(), before);
        QVERIFY(crmMenuHasVendors("crm.admin"));
    }

    // A lead's edit answers, like the lists and the insights, name its holder and team leader
    // by name where the screens read "username"; the record keeps the login its scope reads.
    void leadAnswersNameTheirHolders()
    {
        const QStringList logins = crmWritesLogins();
        const Answer saved =
            ask("lms.tl", "PATCH", "/api/leads/412/", {{"remarks", "Call after 5"}});
        QCOMPARE(saved.status, 200);
        const QJsonObject lead = QJsonDocument::fromJson(saved.body).object();
        QCOMPARE(lead.value("assigned_to").toObject().value("username").toString(),
                 QString("Meera Joshi"));
        QCOMPARE(lead.value("assigned_tl").toObject().value("username").toString(),
                 QString("Neha Iyer"));
        QCOMPARE(lead.value("remarks").toString(), QString("Call after 5"));
        // Still hers to see by the login on record: the team leader keeps it, another team does
        // not.
        QCOMPARE(ask("lms.tl", "PATCH", "/api/leads/412/", {{"remarks", "Again"}}).status, 200);
        QCOMPARE(ask("tl.anil", "PATCH", "/api/leads/412/", {{"remarks", "Mine"}}).status, 404);

        const QJsonArray insights =
            read("lms.tl", "/api/leads/insights/").object().value("leads").toArray();
        QVERIFY(!insights.isEmpty());
        QStringList holders;
        for (const QJsonValue &v : insights) {
            const QString holder =
                v.toObject().value("assigned_to").toObject().value("username").toString();
            if (!holder.isEmpty())
                holders << holder;
            QVERIFY2(!logins.contains(holder), qPrintable(holder));
        }
        QVERIFY(!holders.isEmpty());
    }

    // The campaign pool and a lead's follow-up sheet name people by name where they read
    // "username".
    void peopleAreNamedWhereTheScreensReadThem()
    {
        const QStringList logins = crmWritesLogins();
        const QJsonArray pool = read("crm.admin", QStringLiteral("/api/leads/campaigns/31/"))
                                    .object()
                                    .value("leads")
                                    .toArray();
        QVERIFY(!pool.isEmpty());
        QStringList holders;
        for (const QJsonValue &v : pool) {
            const QString holder =
                v.toObject().value("assigned_to").toObject().value("username").toString();
            if (!holder.isEmpty())
                holders << holder;
        }
        QVERIFY(holders.contains(QStringLiteral("Rahul Menon")));
        QVERIFY(holders.contains(QStringLiteral("Priya Nambiar")));
        for (const QString &h : holders)
            QVERIFY2(!logins.contains(h), qPrintable(h));

        QCOMPARE(ask("lms.officer", "POST", "/api/lead-followups/801/",
                     {{"note", "Sent the sheet"}, {"follow_up_date", "2030-01-10"}})
                     .status,
                 201);
        const QJsonArray sheet =
            read("lms.officer", QStringLiteral("/api/lead-followups/801/")).array();
        QVERIFY(sheet.size() >= 3);
        for (const QJsonValue &v : sheet)
            QCOMPARE(v.toObject().value("created_by").toObject().value("username").toString(),
                     QStringLiteral("Rahul Menon"));
        // Lead 802's follow-up named its writer by login alone in the data.
        const QJsonArray older =
            read("lms.officer", QStringLiteral("/api/lead-followups/802/")).array();
        QVERIFY(!older.isEmpty());
        for (const QJsonValue &v : older)
            QVERIFY(!logins.contains(
                v.toObject().value("created_by").toObject().value("username").toString()));
    }

    // An asset request card names its employee with their e-mail under the name (the app reads
    // "username" there) and its decider by name, whoever decides.
    void assetRequestsNameTheirPeople()
    {
        const QJsonArray queue =
            read("hrms.user", QStringLiteral("/api/hrms/asset-requests/queue/")).array();
        QVERIFY(!queue.isEmpty());
        for (const QJsonValue &v : queue)
            QVERIFY2(v.toObject().value("username").toString().contains(u'@'),
                     qPrintable(v.toObject().value("username").toString()));
        const QJsonObject hers = recordWithId(queue, 1);
        QCOMPARE(hers.value("full_name").toString(), QStringLiteral("Meera Iyer"));
        QCOMPARE(hers.value("username").toString(), QStringLiteral("hrms.user@norvane.test"));
        const QJsonArray mine = read("hrms.user", QStringLiteral("/api/hrms/asset-requests/"))
                                    .object()
                                    .value("requests")
                                    .toArray();
        QCOMPARE(recordWithId(mine, 1).value("username").toString(),
                 QStringLiteral("hrms.user@norvane.test"));

        // root.admin has no employee record: the decision still names him.
        QCOMPARE(ask("root.admin", "POST", "/api/hrms/asset-requests/2/decide/",
                     {{"decision", "REJECTED"}, {"remarks", "No stock"}})
                     .status,
                 200);
        const QJsonObject decided = recordWithId(
            read("hrms.user", QStringLiteral("/api/hrms/asset-requests/queue/?status=ALL")).array(),
            2);
        QCOMPARE(decided.value("status").toString(), QStringLiteral("REJECTED"));
        QCOMPARE(decided.value("approver_name").toString(), QStringLiteral("Root Admin"));
    }

    // The physical-share desk's decisions need the approval right, a new agreement sheet the
    // create right; a lead's recovery and unlisted cases need the leads edit right and a lead
    // the person sees; a sale's delivery and invoice the sales register's or the transfer
    // desk's right, a purchase's delivery the buy register's; a client's or associate's edit
    // request the onboarding approval right of its kind. Anyone else is refused and nothing
    // changes; the holders write.
    void desksWritesNeedTheirRight_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        const QJsonObject reason{{"reason", "Papers unclear"}};
        const QJsonObject form{{"case_form", QJsonObject{{"holding", "Demat"}}}};
        QTest::newRow("sale approve, crm.multi")
            << QByteArray("crm.multi") << QByteArray("POST")
            << "/api/crm/physical-share-sales/101/approve/" << QJsonObject() << 403;
        QTest::newRow("sale reject, lms.tl")
            << QByteArray("lms.tl") << QByteArray("POST")
            << "/api/crm/physical-share-sales/104/reject/" << reason << 403;
        QTest::newRow("documents approve, crm.multi")
            << QByteArray("crm.multi") << QByteArray("POST")
            << "/api/crm/physical-share-attachments/606/approve/" << QJsonObject() << 403;
        QTest::newRow("new sheet, lms.officer")
            << QByteArray("lms.officer") << QByteArray("POST") << "/api/crm/physical-share-sales/"
            << QJsonObject() << 403;
        QTest::newRow("sale approve, crm.admin")
            << QByteArray("crm.admin") << QByteArray("POST")
            << "/api/crm/physical-share-sales/101/approve/" << QJsonObject() << 200;
        QTest::newRow("case, hrms.user") << QByteArray("hrms.user") << QByteArray("POST")
                                         << "/api/recovery/801/" << QJsonObject() << 403;
        // 412 is exec.meera's: her team leader sees it, lms.officer does not.
        QTest::newRow("case of a lead not seen, lms.officer")
            << QByteArray("lms.officer") << QByteArray("POST") << "/api/recovery/412/"
            << QJsonObject() << 404;
        QTest::newRow("unlisted case of a lead not seen, lms.officer")
            << QByteArray("lms.officer") << QByteArray("POST") << "/api/unlisted-case/412/" << form
            << 404;
        QTest::newRow("unlisted case, hrms.user") << QByteArray("hrms.user") << QByteArray("POST")
                                                  << "/api/unlisted-case/2803/" << form << 403;
        QTest::newRow("unlisted case, the team leader")
            << QByteArray("lms.tl") << QByteArray("POST") << "/api/unlisted-case/412/" << form
            << 200;
        const QJsonObject delivered{{"delivery_status", "DELIVERED"}};
        QTest::newRow("sale delivery, crm.multi")
            << QByteArray("crm.multi") << QByteArray("POST")
            << "/api/crm/share-sales/9034/update_delivery/" << delivered << 403;
        QTest::newRow("purchase delivery, lms.officer")
            << QByteArray("lms.officer") << QByteArray("POST")
            << "/api/crm/share-purchases/101/update_delivery/"
            << QJsonObject{{"delivery_status", "RECEIVED_IN_DP"}} << 403;
        QTest::newRow("purchase delivery, crm.admin")
            << QByteArray("crm.admin") << QByteArray("POST")
            << "/api/crm/share-purchases/101/update_delivery/"
            << QJsonObject{{"delivery_status", "RECEIVED_IN_DP"}} << 200;
        QTest::newRow("client edit approve, crm.multi")
            << QByteArray("crm.multi") << QByteArray("POST")
            << "/api/crm/edit-requests/301/approve/" << QJsonObject() << 403;
        QTest::newRow("associate edit reject, hrms.user")
            << QByteArray("hrms.user") << QByteArray("POST") << "/api/crm/edit-requests/302/reject/"
            << reason << 403;
        QTest::newRow("client edit approve, crm.admin")
            << QByteArray("crm.admin") << QByteArray("POST")
            << "/api/crm/edit-requests/301/approve/" << QJsonObject() << 200;
        QTest::newRow("unlisted case, the holder")
            << QByteArray("lms.officer") << QByteArray("POST") << "/api/unlisted-case/2803/" << form
            << 200;
    }

    void desksWritesNeedTheirRight()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        const QJsonObject before = records();
        const Answer a = ask(user, method, path, body);
        QVERIFY2(a.status == status, a.body.constData());
        if (status >= 400)
            QCOMPARE(records(), before);
        else
            QVERIFY(records() != before);
    }

    // The onboarding desks decide, save and switch customers under the onboarding and customer
    // rights (an approval by its kind); a lead's LMS onboarding, engaged step, claim and number
    // check need the leads right, the lead, and for the number check a team leader; the mailbox,
    // the lead meetings and the CRM meetings, campaigns and follow-ups are their people's. Anyone
    // else is refused and nothing changes; the holders write.
    void customerLeadAndMeetingWritesNeedTheirRight_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        const auto row = [](const char *name, const char *user, const char *method,
                            const char *path, const QJsonObject &body, int status) {
            QTest::newRow(name) << QByteArray(user) << QByteArray(method) << QString::fromUtf8(path)
                                << body << status;
        };
        const QJsonObject reason{{"reason", "Papers missing"}};
        row("client approval, crm.multi", "crm.multi", "POST", "/api/admin/clients/41/approve/",
            {{"product", "UL_PRE_IPO"}}, 403);
        row("client approval, crm.admin", "crm.admin", "POST", "/api/admin/clients/41/approve/",
            {{"product", "UL_PRE_IPO"}}, 200);
        row("introducer rejection, lms.tl", "lms.tl", "POST", "/api/admin/clients/5/reject/",
            reason, 403);
        row("master rejection, crm.multi", "crm.multi", "POST",
            "/api/master-onboarding/901/reject/", reason, 403);
        row("client master save, crm.multi", "crm.multi", "POST",
            "/api/client-master-onboarding/901/", {}, 403);
        row("customer on hold, crm.multi", "crm.multi", "POST",
            "/api/crm/customer-status/CLIENT/501/", {{"is_active", false}, {"reason", "On hold"}},
            403);
        row("customer on hold, crm.admin", "crm.admin", "POST",
            "/api/crm/customer-status/CLIENT/501/", {{"is_active", false}, {"reason", "On hold"}},
            200);
        row("delivery ID, crm.multi", "crm.multi", "POST", "/api/crm/delivery-transactions/",
            {{"batch", 701}, {"transaction_id", "DP1"}, {"remarks", ""}}, 403);
        row("delivery ID, crm.admin", "crm.admin", "POST", "/api/crm/delivery-transactions/",
            {{"batch", 701}, {"transaction_id", "DP1"}, {"remarks", ""}}, 200);
        row("stamp-pending payment, crm.multi", "crm.multi", "POST",
            "/api/crm/payments/511/approve/", {}, 403);
        // 801 is lms.officer's; tl.anil's team does not hold it.
        row("LMS onboarding type, a lead not seen", "tl.anil", "POST",
            "/api/lms/onboarding-type/801/", {{"onboarding_type", "ASSOCIATE"}}, 404);
        row("LMS onboarding type, hrms.user", "hrms.user", "POST", "/api/lms/onboarding-type/801/",
            {{"onboarding_type", "ASSOCIATE"}}, 403);
        row("LMS onboarding type, the holder", "lms.officer", "POST",
            "/api/lms/onboarding-type/801/", {{"onboarding_type", "ASSOCIATE"}}, 200);
        row("engaged, a lead not seen", "lms.officer", "POST", "/api/leads/412/engaged/",
            {{"product", "IEPF"}, {"detail", "OTHER"}}, 404);
        row("engaged, the team leader", "lms.tl", "POST", "/api/leads/412/engaged/",
            {{"product", "IEPF"}, {"detail", "OTHER"}}, 201);
        row("claim, hrms.user", "hrms.user", "POST", "/api/leads/801/claim/", {}, 403);
        row("number check, an officer", "lms.officer", "POST", "/api/leads/801/number-check/",
            {{"decision", "INVALID"}}, 403);
        row("number check, the team leader", "lms.tl", "POST", "/api/leads/801/number-check/",
            {{"decision", "INVALID"}}, 201);
        const QJsonObject mail{{"portal", "LMS"},
                               {"to_email", "client@example.com"},
                               {"subject", "Hello"},
                               {"message", "Hi"}};
        row("mail read, hrms.user", "hrms.user", "PATCH", "/api/mailbox/29503/read/",
            {{"portal", "LMS"}}, 403);
        row("mail read, lms.officer", "lms.officer", "PATCH", "/api/mailbox/29503/read/",
            {{"portal", "LMS"}}, 200);
        row("mail send, hrms.user", "hrms.user", "POST", "/api/mailbox/send/", mail, 403);
        row("mail send, lms.officer", "lms.officer", "POST", "/api/mailbox/send/", mail, 201);
        // 6001 is lms.only's meeting, outside Neha Iyer's team.
        row("lead meeting edit, not the team's", "lms.tl", "PUT", "/api/meetings/6001/",
            {{"title", "Moved"}}, 404);
        row("lead meeting edit, its attendee", "lms.only", "PUT", "/api/meetings/6001/",
            {{"title", "Moved"}}, 200);
        row("lead meeting, hrms.user", "hrms.user", "POST", "/api/lead-meetings/801/",
            {{"title", "Call"}}, 403);
        row("CRM meeting start, not its owner", "crm.multi", "POST", "/api/crm/meetings/501/start/",
            {}, 403);
        row("CRM meeting start, nobody's to manage", "crm.admin", "POST",
            "/api/crm/meetings/504/start/", {}, 403);
        row("CRM meeting start, its owner", "crm.admin", "POST", "/api/crm/meetings/501/start/", {},
            200);
        row("CRM meeting start, crm.multi's own", "crm.multi", "POST",
            "/api/crm/meetings/9001/start/", {}, 200);
        row("CRM meeting move, not its owner", "crm.multi", "POST",
            "/api/crm/meetings/move-campaign/", {{"meeting_ids", QJsonArray{501}}, {"campaign", 6}},
            403);
        row("CRM meeting, hrms.user", "hrms.user", "POST", "/api/crm/meetings/",
            {{"title", "Review"}}, 403);
        row("meeting campaign, lms.officer", "lms.officer", "POST", "/api/crm/meeting-campaigns/",
            {{"name", "Spring"}}, 403);
        row("meeting campaign, crm.multi", "crm.multi", "POST", "/api/crm/meeting-campaigns/",
            {{"name", "Spring"}}, 201);
        row("follow-up, hrms.user", "hrms.user", "POST", "/api/crm/followups/",
            {{"client", 604}, {"channel", "CALL"}, {"note", "Called"}}, 403);
        row("follow-up, outside the book", "crm.multi", "POST", "/api/crm/followups/",
            {{"client", 631}, {"channel", "CALL"}, {"note", "Called"}}, 403);
        row("follow-up, the party's SM", "crm.multi", "POST", "/api/crm/followups/",
            {{"client", 604}, {"channel", "CALL"}, {"note", "Called"}}, 201);
        row("follow-up, any party for the CRM ADMIN", "crm.admin", "POST", "/api/crm/followups/",
            {{"client", 631}, {"channel", "CALL"}, {"note", "Called"}}, 201);
        // Campaign 3 is Asha Rao's: Vikram Menon neither changes nor removes it.
        row("meeting campaign edit, not its creator", "crm.multi", "PATCH",
            "/api/crm/meeting-campaigns/3/", {{"status", "ARCHIVED"}}, 403);
        row("meeting campaign delete, not its creator", "crm.multi", "DELETE",
            "/api/crm/meeting-campaigns/3/", {}, 403);
        row("meeting campaign edit, its creator", "crm.admin", "PATCH",
            "/api/crm/meeting-campaigns/3/", {{"status", "ARCHIVED"}}, 200);
        row("meeting campaign edit, a super user", "root.admin", "PATCH",
            "/api/crm/meeting-campaigns/7/", {{"status", "ACTIVE"}}, 200);
        row("meeting campaign delete, a CRM ADMIN", "crm.admin", "DELETE",
            "/api/crm/meeting-campaigns/7/", {}, 204);
        row("follow-up, crm.admin", "crm.admin", "POST", "/api/crm/followups/",
            {{"client", 604}, {"channel", "CALL"}, {"note", "Called"}}, 201);
    }

    void customerLeadAndMeetingWritesNeedTheirRight()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        const QJsonObject before = records();
        const Answer a = ask(user, method, path, body);
        QVERIFY2(a.status == status,
                 qPrintable(QString::number(a.status) + u' ' + QString::fromUtf8(a.body)));
        if (status >= 400)
            QCOMPARE(records(), before);
        else
            QVERIFY(records() != before);
    }

    // A CRM meeting says to each person whether they may manage it, as its writes decide.
    void meetingsSayWhoManagesThem()
    {
        const auto manages = [&](const QByteArray &user, qint64 id) {
            return read(user, QStringLiteral("/api/crm/meetings/%1/").arg(id))
                .object()
                .value("can_manage")
                .toBool();
        };
        QVERIFY(manages("crm.admin", 501));
        QVERIFY(!manages("crm.multi", 501));
        QVERIFY(!manages("crm.admin", 504));
        const QJsonArray listed = read("crm.multi", QStringLiteral("/api/crm/meetings/?when=all"))
                                      .object()
                                      .value("results")
                                      .toArray();
        // crm.multi (Vikram Menon) manages the meetings he owns, and no one else's.
        int own = 0;
        for (const QJsonValue &v : listed) {
            const bool his = v.toObject().value("owner_name") == QJsonValue("Vikram Menon");
            own += his;
            QVERIFY2(v.toObject().value("can_manage").toBool() == his,
                     qPrintable(QString::number(v.toObject().value("id").toInteger())));
        }
        QVERIFY(own > 0 && own < listed.size());
    }

    // A new purchase names the entity it buys for, as the data's purchases do, and an entity
    // added from the form is listed and named on its purchases.
    void newPurchaseNamesItsEntity()
    {
        const QString purchases = QStringLiteral("/api/crm/share-purchases/");
        const Answer made =
            ask("crm.admin", "POST", purchases,
                {{"entity", "2"}, {"product", "11"}, {"supplier", "21"}, {"quantity", 5}});
        QCOMPARE(made.status, 201);
        const qint64 id = QJsonDocument::fromJson(made.body).object().value("id").toInteger();
        const QJsonObject row = recordWithId(read("crm.admin", purchases).array(), id);
        QCOMPARE(row.value("entity_name").toString(), QStringLiteral("Norvane Wealth Pvt Ltd"));
        QCOMPARE(row.value("supplier_name").toString(), QStringLiteral("Kiran Traders"));

        const Answer entity =
            ask("crm.admin", "POST", "/api/crm/share-entities/", {{"name", "Norvane Ventures"}});
        QCOMPARE(entity.status, 201);
        const qint64 entityId =
            QJsonDocument::fromJson(entity.body).object().value("id").toInteger();
        QCOMPARE(recordWithId(read("crm.admin", "/api/crm/share-entities/").array(), entityId)
                     .value("name")
                     .toString(),
                 QStringLiteral("Norvane Ventures"));
        QCOMPARE(
            ask("crm.admin", "POST", "/api/crm/share-entities/", {{"name", "norvane ventures"}})
                .status,
            400);
        const Answer second =
            ask("crm.admin", "POST", purchases,
                {{"entity", QString::number(entityId)}, {"product", "12"}, {"quantity", 1}});
        const qint64 secondId =
            QJsonDocument::fromJson(second.body).object().value("id").toInteger();
        QCOMPARE(recordWithId(read("crm.admin", purchases).array(), secondId)
                     .value("entity_name")
                     .toString(),
                 QStringLiteral("Norvane Ventures"));
    }

    // Writes whose screens name no permission code go to the people the screen is offered to:
    // e-mail management to super users; users, roles, organisations and sub-roles to the HRMS
    // Administration menu's (a super user or the HRMS ADMIN); the CRM Administration desks to a
    // super user or the CRM ADMIN; the product master to holders of manage_products; a draft
    // deal note and the hub's notes to CRM people. Anyone else is refused and nothing changes.
    void screenWritesGoToTheScreensPeople_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QByteArray>("refused");
        QTest::addColumn<QByteArray>("holder");
        QTest::addColumn<int>("status");
        QTest::newRow("e-mail approve")
            << QByteArray("POST") << "/api/auth/email/requests/11/approve/" << QJsonObject()
            << QByteArray("crm.admin") << QByteArray("root.admin") << 200;
        QTest::newRow("e-mail set") << QByteArray("POST") << "/api/auth/email/manage/3/set/"
                                    << QJsonObject{{"email", "rahul@norvane.test"}}
                                    << QByteArray("crm.admin") << QByteArray("root.admin") << 200;
        QTest::newRow("organisation") << QByteArray("POST") << "/api/auth/organisations/"
                                      << QJsonObject{{"name", "Harbour Branch"}}
                                      << QByteArray("hrms.user") << QByteArray("crm.admin") << 201;
        QTest::newRow("sub-role") << QByteArray("POST") << "/api/hrms/sub-roles/"
                                  << QJsonObject{{"name", "Desk lead"}} << QByteArray("hrms.user")
                                  << QByteArray("crm.admin") << 201;
        QTest::newRow("role permissions")
            << QByteArray("POST") << "/api/auth/roles/update-permissions/"
            << QJsonObject{{"role_id", 3}, {"permissions", QJsonArray{"view_sales"}}}
            << QByteArray("lms.tl") << QByteArray("crm.admin") << 200;
        QTest::newRow("owner transfer undo")
            << QByteArray("POST") << "/api/clients/owner-transfer/1/undo/" << QJsonObject()
            << QByteArray("hrms.user") << QByteArray("crm.admin") << 404;
        QTest::newRow("associate login")
            << QByteArray("POST") << "/api/crm/associate-credentials/update/31/"
            << QJsonObject{{"login_id", "ba.one"}, {"password", "Secret#123"}}
            << QByteArray("crm.multi") << QByteArray("crm.admin") << 200;
        QTest::newRow("sign-up case status")
            << QByteArray("POST") << "/api/crm/physical-share-signups/101/case-status/"
            << QJsonObject{{"case_status", "HOLD"}, {"deal_code", "DC-101-1"}}
            << QByteArray("crm.multi") << QByteArray("root.admin") << 200;
        QTest::newRow("catalogue category")
            << QByteArray("POST") << "/api/product-catalog/categories/"
            << QJsonObject{{"label", "Bonds"}} << QByteArray("crm.multi") << QByteArray("crm.admin")
            << 201;
        QTest::newRow("BA document status")
            << QByteArray("POST") << "/api/crm/ba-document-status/32/"
            << QJsonObject{{"document_status", "PARTIALLY_COMPLETE"},
                           {"missing_documents", QJsonArray{"PAN"}},
                           {"document_remarks", "PAN missing"}}
            << QByteArray("crm.multi") << QByteArray("crm.admin") << 200;
        QTest::newRow("hub note") << QByteArray("POST") << "/api/crm/parties/client/604/timeline/"
                                  << QJsonObject{{"note", "Prefers mornings"}}
                                  << QByteArray("lms.officer") << QByteArray("crm.multi") << 201;
    }

    void screenWritesGoToTheScreensPeople()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QByteArray, refused);
        QFETCH(QByteArray, holder);
        QFETCH(int, status);
        const QJsonObject before = records();
        const Answer no = ask(refused, method, path, body);
        QVERIFY2(no.status == 403, no.body.constData());
        QCOMPARE(records(), before);
        const Answer yes = ask(holder, method, path, body);
        QVERIFY2(yes.status == status, yes.body.constData());
    }

    // A draft deal note is made for CRM people only; it keeps nothing.
    void draftDealNotesAreForCrmPeople()
    {
        const QJsonObject note{{"client_name", "Anita Desai"},
                               {"product_name", "Zed Ltd"},
                               {"quantity", 10},
                               {"rate", 100}};
        QCOMPARE(ask("lms.officer", "POST", "/api/crm/emergency-deal-note/", note).status, 403);
        QCOMPARE(ask("hrms.user", "POST", "/api/crm/emergency-deal-note/", note).status, 403);
        QCOMPARE(ask("crm.multi", "POST", "/api/crm/emergency-deal-note/", note).status, 200);
    }

    // The draft deal note is offered to the CRM's people, who may draft it.
    void draftDealNoteIsOfferedToCrmPeople()
    {
        for (const auto &[user, may] :
             {std::pair{"crm.admin", true}, std::pair{"crm.multi", true},
              std::pair{"root.admin", true}, std::pair{"hrms.user", false},
              std::pair{"lms.officer", false}})
            QVERIFY2(read(user, "/api/crm/emergency-deal-note/")
                             .object()
                             .value("can_generate")
                             .toBool() == may,
                     user);
    }

    // A meeting campaign says to each reader whether they may change it: its creator, a super
    // user and a CRM ADMIN, never on a head-office one; Vikram Menon edits the one he made.
    void meetingCampaignsSayWhoEditsThem()
    {
        const auto editable = [&](const QByteArray &user, qint64 id) {
            return read(user, QStringLiteral("/api/crm/meeting-campaigns/%1/").arg(id))
                .object()
                .value("can_edit")
                .toBool();
        };
        QVERIFY(editable("crm.admin", 3));
        QVERIFY(editable("crm.admin", 7)); // Priya Manager's, for the CRM ADMIN
        QVERIFY(editable("root.admin", 5));
        QVERIFY(!editable("crm.multi", 3));
        QVERIFY(!editable("crm.admin", 10)); // head office's
        for (const QJsonValue &v :
             read("crm.multi", "/api/crm/meeting-campaigns/?status=all").array())
            QVERIFY(!v.toObject().value("can_edit").toBool());
        const Answer made =
            ask("crm.multi", "POST", "/api/crm/meeting-campaigns/", {{"name", "Spring"}});
        QCOMPARE(made.status, 201);
        const qint64 id = QJsonDocument::fromJson(made.body).object().value("id").toInteger();
        QVERIFY(editable("crm.multi", id));
        QCOMPARE(ask("crm.multi", "PATCH", QStringLiteral("/api/crm/meeting-campaigns/%1/").arg(id),
                     {{"name", "Spring drive"}})
                     .status,
                 200);
        QCOMPARE(
            ask("crm.multi", "DELETE", QStringLiteral("/api/crm/meeting-campaigns/%1/").arg(id))
                .status,
            204);
    }

    // The hub's parties are worked by their RM, SM, AM or owner, and by a super user or a CRM
    // ADMIN; every other CRM person only follows them (can_work false in every answer).
    void hubPartiesSayWhoWorksThem()
    {
        const auto works = [&](const QByteArray &user, int id) {
            return read(user, QStringLiteral("/api/crm/parties/client/%1/profile/").arg(id))
                .object()
                .value("can_work")
                .toBool();
        };
        QVERIFY(works("crm.admin", 631));
        QVERIFY(works("root.admin", 631));
        QVERIFY(works("crm.multi", 604)); // his as SM
        QVERIFY(!works("crm.multi", 631));
        QVERIFY(!works("crm.multi", 800)); // Priya Manager's
        int worked = 0, followed = 0;
        for (int page = 1; page < 10; ++page) {
            const QJsonObject o =
                read("crm.multi",
                     QStringLiteral(
                         "/api/crm/meetings-followups/directory/?team=1&type=client&page=%1")
                         .arg(page))
                    .object();
            for (const QJsonValue &v : o.value("results").toArray()) {
                const int id = v.toObject().value("id").toInt();
                QCOMPARE(v.toObject().value("can_work").toBool(), works("crm.multi", id));
                (v.toObject().value("can_work").toBool() ? worked : followed) += 1;
            }
            if (!o.value("has_more").toBool())
                break;
        }
        QVERIFY(worked > 0 && followed > 0);
        QCOMPARE(
            ask("crm.multi", "GET", "/api/crm/parties/client/631/contact/?field=mobile").status,
            403);
        QCOMPARE(
            ask("crm.multi", "GET", "/api/crm/parties/client/604/contact/?field=mobile").status,
            200);
    }

    // The product master's right is the reader's: the catalogue says who may manage it.
    void catalogueSaysWhoManagesIt()
    {
        for (const auto &[user, may] :
             {std::pair{"crm.admin", true}, std::pair{"root.admin", true},
              std::pair{"crm.multi", false}, std::pair{"lms.officer", false}})
            QVERIFY2(read(user, "/api/product-catalog/").object().value("can_manage").toBool() ==
                         may,
                     user);
    }

    // A hub note is changed and removed by the one who wrote it, and reads as editable only
    // for them.
    void hubNotesAreTheirWriters()
    {
        const QString note = QStringLiteral("/api/crm/parties/client/601/timeline/1/");
        const auto editable = [this](const QByteArray &user) {
            return recordWithId(read(user, "/api/crm/parties/client/601/timeline/").array(), 1)
                .value("can_edit")
                .toBool();
        };
        QVERIFY(editable("crm.admin"));
        QVERIFY(!editable("crm.multi"));
        const QJsonObject before = records();
        QCOMPARE(ask("crm.multi", "PATCH", note, {{"note", "Not mine"}}).status, 403);
        QCOMPARE(ask("root.admin", "DELETE", note).status, 403);
        QCOMPARE(records(), before);
        QCOMPARE(ask("crm.admin", "PATCH", note, {{"note", "Calls after 5 pm"}}).status, 200);
        QCOMPARE(ask("crm.admin", "DELETE", note).status, 204);
    }
};

NORVANE_TEST(TstDevServerCrmWrites)
#include "tst_devserver_crm_writes.moc"
