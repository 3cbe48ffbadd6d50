#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <memory>

using namespace devserver_test;

// What a person reaches on the development backend without the screen walk: the menus they get
// lead to the desks their rights open, and a notification leads to a record that waits.
class TstDevServerReach : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    QJsonDocument read(const QByteArray &user, const QString &path)
    {
        const Answer a = call(m_nam, *m_server, user, "GET", path);
        return a.status == 200 ? QJsonDocument::fromJson(a.body) : QJsonDocument();
    }

    // Every entry of a menu tree, by name and by route.
    static void collect(const QJsonArray &items, QSet<QString> *names, QSet<QString> *routes)
    {
        for (const QJsonValue &v : items) {
            names->insert(v.toObject().value("name").toString());
            routes->insert(v.toObject().value("route").toString());
            collect(v.toObject().value("children").toArray(), names, routes);
        }
    }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    void menusLeadToTheDesks_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("routes");
        const QStringList learning{"/training-calendar", "/learning-material"};
        // The administrators' desks the CRM home opens only from the menu.
        const QStringList adminDesks{"/journal-entries", "/vendors", "/products", "/team-report", "/iepf"};
        QTest::newRow("root.admin CRM") << QByteArray("root.admin") << "CRM" << QStringList{"Journal Entries"}
                                        << adminDesks;
        QTest::newRow("crm.admin CRM") << QByteArray("crm.admin") << "CRM" << QStringList{"Journal Entries"}
                                       << adminDesks;
        QTest::newRow("crm.multi CRM") << QByteArray("crm.multi") << "CRM" << QStringList{"Journal Entries"}
                                       << QStringList{"/journal-entries"};
        QTest::newRow("root.admin HRMS") << QByteArray("root.admin") << "HRMS"
                                         << QStringList{"My Assets", "My Goals", "My Reviews", "Training Calendar", "Learning Material"}
                                         << (learning + QStringList{"/my-assets", "/my-goals", "/my-reviews"});
        QTest::newRow("crm.admin HRMS") << QByteArray("crm.admin") << "HRMS"
                                        << QStringList{"My Assets", "My Goals", "My Reviews", "Training Calendar"}
                                        << learning;
        QTest::newRow("hrms.user HRMS") << QByteArray("hrms.user") << "HRMS" << QStringList{"My Assets"} << learning;
    }

    // An HR desk in a person's HRMS menu answers that person: its list reads and its writes pass
    // the rights check (an unknown template is "not found", not refused).
    void hrDesksInAMenuAnswerItsHolder()
    {
        for (const QByteArray user : {QByteArray("crm.admin"), QByteArray("root.admin"), QByteArray("hrms.user")}) {
            QSet<QString> names, routes;
            collect(read(user, "/api/auth/menu/?portal=HRMS").array(), &names, &routes);
            if (names.contains("Manage PIP"))
                QCOMPARE(call(m_nam, *m_server, user, "GET", "/api/hrms/pips/").status, 200);
            if (names.contains("KRA Templates"))
                QCOMPARE(call(m_nam, *m_server, user, "DELETE", "/api/hrms/kra-templates/999999/").status, 404);
        }
    }

    void menusLeadToTheDesks()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, portal);
        QFETCH(QStringList, names);
        QFETCH(QStringList, routes);
        const QJsonArray menu = read(user, "/api/auth/menu/?portal=" + portal).array();
        QVERIFY(!menu.isEmpty());
        QSet<QString> haveNames, haveRoutes;
        collect(menu, &haveNames, &haveRoutes);
        for (const QString &n : names)
            QVERIFY2(haveNames.contains(n), qPrintable(n));
        for (const QString &r : routes)
            QVERIFY2(haveRoutes.contains(r), qPrintable(r));
    }

    // root.admin, a super user, opens the journal desk with both rights and approves an entry
    // under the people table's name; someone outside the desk is still refused.
    void superUserWorksTheJournalDesk()
    {
        const QJsonObject meta = read("root.admin", "/api/crm/journal/meta/").object();
        QCOMPARE(meta.value("can_approve"), QJsonValue(true));
        QCOMPARE(meta.value("can_create"), QJsonValue(true));
        QVERIFY(!meta.value("reasons").toArray().isEmpty());
        QCOMPARE(read("root.admin", "/api/crm/journal/entries/?status=PENDING").object().value("summary")["awaiting_me"].toInt(), 3);
        const Answer approved = call(m_nam, *m_server, "root.admin", "POST", "/api/crm/journal/entries/1/approve/", {{"remarks", ""}});
        QCOMPARE(approved.status, 200);
        QCOMPARE(QJsonDocument::fromJson(approved.body).object().value("approved_by").toString(), QStringLiteral("Root Admin"));
        QCOMPARE(call(m_nam, *m_server, "lms.officer", "GET", "/api/crm/journal/meta/").status, 403);
    }

    // The journal approval notification names a pending entry of the desk, by code and maker.
    void journalApprovalNotificationNamesAPendingEntry()
    {
        QJsonObject note;
        for (const QJsonValue &v : read("crm.admin", "/api/crm/notifications/?portal=CRM").array())
            if (v.toObject().value("type") == QJsonValue("JOURNAL_ENTRY_APPROVAL"))
                note = v.toObject();
        QVERIFY(!note.isEmpty());
        QJsonObject entry;
        for (const QJsonValue &v : read("crm.admin", "/api/crm/journal/entries/").object().value("rows").toArray())
            if (v.toObject().value("id") == note.value("object_id"))
                entry = v.toObject();
        QCOMPARE(entry.value("status").toString(), QStringLiteral("PENDING"));
        QVERIFY(note.value("message").toString().contains(entry.value("entry_code").toString()));
        QVERIFY(note.value("message").toString().contains(entry.value("created_by").toString()));
    }
};

NORVANE_TEST(TstDevServerReach)
#include "tst_devserver_reach.moc"
