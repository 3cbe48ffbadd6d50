/*
 * Exercises the campaign and lead endpoints of a running development server as several users,
 * checking both what a write changes and which status a refused one gets. Requests go through
 * fetch(), which signs in as whoever m_user names at that moment, so a test changes roles by
 * assigning to it between calls. Writes build on each other within a test, and the order of the
 * steps matters there. Results are mostly read back with a new request and not just taken from the
 * answer to the write.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

using namespace devserver_test;

namespace {

const QString kCampaignFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

} // namespace

// The campaign writes of the development backend: its people tree, and the rights it checks
// as the server must (admin for names and owners, never the bucket, assignable people only).
class TstDevServerCampaigns : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;
    // Decides the rights of the next request. It keeps its value until it is assigned again, so a
    // step that needs other rights has to set it first.
    QByteArray m_user = "crm.admin";

    Answer fetch(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        return devserver_test::call(m_nam, *m_server, m_user, method, path, body);
    }

    // A body that is not a JSON object gives an empty object. The campaign list is an array, so
    // the tests parse that reply themselves.
    static QJsonObject objectOf(const Answer &a) { return QJsonDocument::fromJson(a.body).object(); }

private slots:
    // Resets the user as well as the server; otherwise a test would start with the role that the
    // one before it ended on.
    void init()
    {
        m_user = "crm.admin";
        startAfresh(m_server, kCampaignFixtures);
    }
    void cleanup() { m_server.reset(); }

    void peopleTreeHasThreeLevels()
    {
        const QJsonObject people = objectOf(fetch("GET", "/api/leads/campaigns/people/"));
        QVERIFY(people.value("is_admin").toBool());
        // The walk takes the first entry at each level. A missing level gives an empty object,
        // whose empty level text then fails the comparison.
        const QJsonObject tl = people.value("tree").toArray().first().toObject();
        QCOMPARE(tl.value("level").toString(), QStringLiteral("TL"));
        const QJsonObject officer = tl.value("children").toArray().first().toObject();
        QCOMPARE(officer.value("level").toString(), QStringLiteral("OFFICER"));
        QCOMPARE(officer.value("children").toArray().first().toObject().value("level").toString(),
                 QStringLiteral("USER"));
        m_user = "lms.officer";
        QVERIFY(!objectOf(fetch("GET", "/api/leads/campaigns/people/")).value("is_admin").toBool());
        // A team leader assigns within the team she leads.
        m_user = "lms.tl";
        const QJsonObject team = objectOf(fetch("GET", "/api/leads/campaigns/people/"));
        // The tree of lms.tl begins with the officer, one level below where the administrator's
        // tree begins.
        QCOMPARE(team.value("tree").toArray().first().toObject().value("login").toString(), QStringLiteral("lms.officer"));
        // Arrays compare element by element, so the order of the ids counts too.
        QCOMPARE(team.value("assignable_ids").toArray(), (QJsonArray{3, 15, 19}));
        // The same lead is sent twice with different people: 15 is among the assignable ids above
        // and is accepted, 8 is not and gets 403.
        QCOMPARE(fetch("POST", "/api/leads/campaigns/31/assign-leads/", {{"lead_ids", QJsonArray{9101}}, {"user_id", 15}}).status, 200);
        QCOMPARE(fetch("POST", "/api/leads/campaigns/31/assign-leads/", {{"lead_ids", QJsonArray{9101}}, {"user_id", 8}}).status, 403);
    }

    void ownersAndNamesNeedAnAdminAndNeverTheBucket()
    {
        const Answer owner = fetch("POST", "/api/leads/campaigns/31/assign-user/", {{"user_id", 8}});
        QCOMPARE(owner.status, 200);
        QVERIFY(objectOf(owner).value("assigned_user_names").toArray().contains("Omar Officer"));
        // Campaign 30 is the bucket. crm.admin has just been allowed the same write on campaign
        // 31, so the refusal is about the campaign and not the user: 400, not 403.
        QCOMPARE(fetch("POST", "/api/leads/campaigns/30/assign-user/", {{"user_id", 8}}).status, 400);
        QCOMPARE(fetch("PATCH", "/api/leads/campaigns/30/", {{"name", "Mine"}, {"description", ""}}).status,
                 400);
        // The description goes along with the name in the renames here, even when it is empty.
        const Answer renamed =
            fetch("PATCH", "/api/leads/campaigns/32/", {{"name", "Recovery"}, {"description", ""}});
        QCOMPARE(objectOf(renamed).value("name").toString(), QStringLiteral("Recovery"));
        // The list shows the writes.
        bool listed = false;
        // The answer to the PATCH could be right without anything being stored, so the new name is
        // looked up in a fresh list.
        for (const QJsonValue &v : QJsonDocument::fromJson(fetch("GET", "/api/leads/campaigns/").body).array())
            listed = listed || (v.toObject().value("id").toInt() == 32 &&
                                v.toObject().value("name").toString() == QStringLiteral("Recovery"));
        QVERIFY(listed);

        m_user = "lms.officer";
        // User 8 became an owner further up, so there is something to remove and the 403 comes
        // from the missing right.
        const Answer refused = fetch("POST", "/api/leads/campaigns/31/unassign-user/", {{"user_id", 8}});
        QCOMPARE(refused.status, 403);
        // A refusal has to carry a text in "detail", not just a status.
        QVERIFY(!objectOf(refused).value("detail").toString().isEmpty());
        QCOMPARE(fetch("PATCH", "/api/leads/campaigns/31/", {{"name", "x"}, {"description", ""}}).status,
                 403);
    }

    // root.admin, an LMS administrator with no campaign record of its own, sees and changes
    // campaigns as the administrators do: the screen offers it New Campaign and rename.
    void anLmsAdministratorChangesCampaigns()
    {
        m_user = "root.admin";
        const QJsonObject people = objectOf(fetch("GET", "/api/leads/campaigns/people/"));
        QVERIFY(people.value("is_admin").toBool());
        QVERIFY(!people.value("tree").toArray().isEmpty());
        const Answer renamed = fetch("PATCH", "/api/leads/campaigns/31/",
                                     {{"name", "Diwali Pre-IPO 2026"}, {"description", "Pre-IPO outreach for the festive season"}});
        QCOMPARE(renamed.status, 200);
        // Read back with a new request, so the name must have been stored and not merely echoed.
        QCOMPARE(objectOf(fetch("GET", "/api/leads/campaigns/31/")).value("name").toString(),
                 QStringLiteral("Diwali Pre-IPO 2026"));
        // The counterpart: a user who is not an administrator here gets is_admin false, and the
        // same kind of write is refused.
        m_user = "hrms.user";
        QVERIFY(!objectOf(fetch("GET", "/api/leads/campaigns/people/")).value("is_admin").toBool());
        QCOMPARE(fetch("PATCH", "/api/leads/campaigns/31/", {{"name", "x"}, {"description", ""}}).status, 403);
    }

    // The list carries each campaign's description and its owners named by the people table,
    // so a rename sent from the list's row (as the management screen sends it) keeps the
    // description, and the owners read the same as the ids Manage owners ticks.
    void theListCarriesDescriptionAndOwners()
    {
        // Fetches the list anew on each call, so row and after further down are two separate
        // snapshots, one from before the rename and one from after it.
        const auto listed = [this](qint64 id) {
            return recordWithId(
                QJsonDocument::fromJson(fetch("GET", "/api/leads/campaigns/").body).array(), id);
        };
        // The names come from the fixtures and not from the server, so the comparison below does
        // not test the server against itself.
        QHash<qint64, QString> names;
        for (const QJsonObject &p : peopleTable(kCampaignFixtures))
            names.insert(p.value("id").toInteger(), p.value("full_name").toString());
        const QJsonObject row = listed(31);
        QCOMPARE(row.value("description").toString(),
                 QStringLiteral("Pre-IPO outreach for the festive season"));
        const QJsonArray ids = row.value("assigned_user_ids").toArray();
        const QJsonArray owners = row.value("assigned_user_names").toArray();
        QCOMPARE(ids.size(), 2);
        // Must hold before the loop, which reads owners at the positions of ids and would
        // otherwise run past the end.
        QCOMPARE(owners.size(), ids.size());
        // The two arrays are parallel: the name at position i belongs to the id at position i.
        for (qsizetype i = 0; i < ids.size(); ++i)
            QCOMPARE(owners.at(i).toString(), names.value(ids.at(i).toInteger()));

        // Sends back the description exactly as the list gave it. If the list left it out, this
        // rename would lose the text, and the checks below would show it.
        QCOMPARE(fetch("PATCH", "/api/leads/campaigns/31/",
                       {{"name", "Diwali Pre-IPO 2"}, {"description", row.value("description")}})
                     .status,
                 200);
        const QJsonObject after = listed(31);
        QCOMPARE(after.value("name").toString(), QStringLiteral("Diwali Pre-IPO 2"));
        QCOMPARE(after.value("description"), row.value("description"));
        QCOMPARE(objectOf(fetch("GET", "/api/leads/campaigns/31/")).value("description"),
                 row.value("description"));
        // An owner added is listed by name at once.
        QCOMPARE(fetch("POST", "/api/leads/campaigns/31/assign-user/", {{"user_id", 8}}).status,
                 200);
        QVERIFY(listed(31)
                    .value("assigned_user_names")
                    .toArray()
                    .contains(QStringLiteral("Omar Officer")));
    }

    void removalNeedsTheEditRight()
    {
        // A lead leaves its campaign by being moved to campaign 30, the bucket. It is a change to
        // the lead itself, so it goes to the lead's own endpoint.
        QCOMPARE(fetch("PATCH", "/api/leads/9101/", {{"campaign", 30}}).status, 200);
        m_user = "lms.officer";
        // The lead is already in campaign 30, so this request would change nothing and is refused
        // all the same: the right is checked whatever the effect.
        QCOMPARE(fetch("PATCH", "/api/leads/9101/", {{"campaign", 30}}).status, 403);
    }

    void leadsGoOnlyToAssignablePeople()
    {
        m_user = "lms.officer";
        const QJsonArray leads{9101, 9102};
        QCOMPARE(fetch("POST", "/api/leads/campaigns/31/assign-leads/",
                       {{"lead_ids", leads}, {"user_id", 15}})
                     .status,
                 200);
        // Same user, campaign and leads as the accepted call above; just the person differs, so
        // the 403 can only be about person 16.
        QCOMPARE(fetch("POST", "/api/leads/campaigns/31/assign-leads/",
                       {{"lead_ids", leads}, {"user_id", 16}})
                     .status,
                 403);
        // Back to the pool is an admin's.
        QCOMPARE(fetch("POST", "/api/leads/campaigns/31/assign-leads/",
                       {{"lead_ids", leads}, {"user_id", QJsonValue()}})
                     .status,
                 403);
        // Sharing out must respect the same limit as assigning directly, or it would be a way
        // around it. The share carries its own count, so the overall count is null.
        const QJsonArray outsider{QJsonObject{{"user_id", 16}, {"count", 1}}};
        QCOMPARE(fetch("POST", "/api/leads/campaigns/31/auto-assign/",
                       {{"shares", outsider}, {"count", QJsonValue()}, {"source", "waiting"},
                        {"lead_ids", leads}})
                     .status,
                 403);
        m_user = "crm.admin";
        // The officer's first call gave both leads to person 15. They have to be free again before
        // the auto-assign below, which draws on waiting leads.
        QCOMPARE(fetch("POST", "/api/leads/campaigns/31/assign-leads/",
                       {{"lead_ids", leads}, {"user_id", QJsonValue()}})
                     .status,
                 200);
        // Shares may be given in percent together with an overall count: 50 percent of 2 leads is
        // one lead for each person.
        const QJsonArray shares{QJsonObject{{"user_id", 15}, {"percent", 50.0}},
                                QJsonObject{{"user_id", 19}, {"percent", 50.0}}};
        const QJsonObject result = objectOf(fetch(
            "POST", "/api/leads/campaigns/31/auto-assign/",
            {{"shares", shares}, {"count", 2}, {"source", "waiting"}, {"lead_ids", leads}}));
        QCOMPARE(result.value("assigned").toInt(), 2);
        QCOMPARE(result.value("per_user").toArray().size(), 2);
    }

    // Assigning, sending back and auto-assigning change the leads: a reload of the campaign
    // shows each lead's assignee and the pool and waiting leads that follow.
    void assignmentsChangeTheLeads()
    {
        const auto campaign = [this] { return objectOf(fetch("GET", "/api/leads/campaigns/31/")); };
        // Tells two cases apart: null means that the lead is in the campaign with nobody assigned,
        // undefined that it is not in the campaign at all. The isNull() checks below are false for
        // undefined, so they also prove that the lead is there.
        const auto assigneeOf = [](const QJsonObject &detail, qint64 id) -> QJsonValue {
            for (const QJsonValue &v : detail.value("leads").toArray())
                if (v.toObject().value("id").toInteger() == id)
                    return v.toObject().value("assigned_to");
            return QJsonValue(QJsonValue::Undefined);
        };
        // Ids are looked up by login in the fixtures, so the test does not depend on their
        // numbers.
        const QHash<QString, QJsonObject> people = peopleTable(kCampaignFixtures);
        const QJsonValue meera = people.value("exec.meera").value("id");
        const QJsonValue priya = people.value("priya.exec").value("id");

        QJsonObject detail = campaign();
        QVERIFY(assigneeOf(detail, 9106).isNull());
        QVERIFY(detail.value("pool_lead_ids").toArray().contains(9106));
        // Kept to show later that assigning changes the holder of a lead and not the size of the
        // campaign.
        const int count = detail.value("lead_count").toInt();

        // Two ids are sent and one is updated: a lead from elsewhere is passed over without
        // failing the whole request.
        QCOMPARE(objectOf(fetch("POST", "/api/leads/campaigns/31/assign-leads/",
                                {{"lead_ids", QJsonArray{9106, 9201}}, {"user_id", meera}})).value("updated").toInt(),
                 1); // 9201 is another campaign's
        detail = campaign();
        QCOMPARE(assigneeOf(detail, 9106).toObject().value("id"), meera);
        // The pool reads the holder under "username": by name.
        QCOMPARE(assigneeOf(detail, 9106).toObject().value("username").toString(), QStringLiteral("Meera Joshi"));
        QVERIFY(!detail.value("pool_lead_ids").toArray().contains(9106));
        QVERIFY(!detail.value("waiting_lead_ids").toArray().contains(9106));
        QCOMPARE(detail.value("lead_count").toInt(), count);

        // Sets up the auto-assign below: both leads are given back, and the checks that follow
        // find 9101 in the pool and 9102 among the waiting.
        QCOMPARE(fetch("POST", "/api/leads/campaigns/31/assign-leads/",
                       {{"lead_ids", QJsonArray{9101, 9102}}, {"user_id", QJsonValue()}}).status, 200);
        detail = campaign();
        QVERIFY(assigneeOf(detail, 9101).isNull());
        QVERIFY(detail.value("pool_lead_ids").toArray().contains(9101));
        QVERIFY(detail.value("waiting_lead_ids").toArray().contains(9102));

        // Here each share has a count of its own, so the request leaves the overall count null.
        const QJsonArray shares{QJsonObject{{"user_id", priya}, {"count", 1}},
                                QJsonObject{{"user_id", meera}, {"count", 1}}};
        const QJsonObject result = objectOf(fetch("POST", "/api/leads/campaigns/31/auto-assign/",
                                                  {{"shares", shares}, {"count", QJsonValue()}, {"source", "waiting"},
                                                   {"lead_ids", QJsonArray{9101, 9102}}}));
        QCOMPARE(result.value("assigned").toInt(), 2);
        QCOMPARE(result.value("remaining").toInt(), 0);
        detail = campaign();
        // Leads are handed out in the order sent, following the order of the shares: 9101 goes to
        // the first share, priya, and 9102 to the second, meera.
        QCOMPARE(assigneeOf(detail, 9101).toObject().value("id"), priya);
        QCOMPARE(assigneeOf(detail, 9102).toObject().value("id"), meera);
        // 9106 was assigned earlier and the other two just now, so nothing may be left in the pool
        // or among the waiting leads.
        QVERIFY(detail.value("pool_lead_ids").toArray().isEmpty());
        QVERIFY(detail.value("waiting_lead_ids").toArray().isEmpty());
    }
};

NORVANE_TEST(TstDevServerCampaigns)
#include "tst_devserver_campaigns.moc"
