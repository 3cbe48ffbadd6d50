/*
 * Compares what the server's lead views return for a login with a set of leads worked out directly
 * from the data file. dataLeads reads that file, holderOf and isOpen classify its rows, and idsOf
 * reduces rows to id sets so that views of different shapes can be compared as sets. Later tests
 * add leads or hand a departed person's leads over, then read the lists again to see who holds
 * them. The last test runs the server on an edited copy of the data, so that team and permission
 * can be varied separately.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <memory>

using namespace devserver_test;

namespace {

const QString kScopeFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

using Holders = QSet<QString>; // empty: every lead

// Reads the file and not the server, so the expected leads do not come from the code under test. A
// file that cannot be opened, or one without these levels, gives an empty array; the check for
// open leads in the main test then fails for the logins it covers.
QJsonArray dataLeads()
{
    QFile file(kScopeFixtures + QStringLiteral("/data/leads.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll())
        .object()
        .value("collections")
        .toObject()
        .value("leads")
        .toArray();
}

// Gives an empty string for a lead without an assignee, which matches no named holder. The data
// file stores a login in this field, while the lead list serves the person's name there, so the
// text to compare with depends on where the lead came from.
QString holderOf(const QJsonObject &lead)
{
    return lead.value("assigned_to").toObject().value("username").toString();
}

// Defined by exclusion: a status other than these three, including a missing one, counts as open.
bool isOpen(const QJsonObject &lead)
{
    const QString status = lead.value("status").toString();
    return status != "LOST" && status != "WON" && status != "CONVERTED";
}

// Rows whose key is absent or not a number are passed over, and repeated ids collapse into one. A
// check that has to notice duplicates therefore needs a count beside the set.
QSet<qint64> idsOf(const QJsonArray &rows, const char *key = "id")
{
    QSet<qint64> ids;
    for (const QJsonValue &v : rows)
        if (v.toObject().value(QLatin1String(key)).isDouble())
            ids.insert(v.toObject().value(QLatin1String(key)).toInteger());
    return ids;
}

} // namespace

// Every lead view of the development backend holds the leads the signed-in person sees, by one
// rule: an LMS administrator or a super user every lead, a team leader the leads held by
// themself and their team, anyone else the leads they hold. The lead list, the lost leads, its
// campaign counts, the insights, the follow-up desk and the LMS dashboards tell one story; the
// departed leads are offered to, and handed over by, those who see them and hold the leads edit
// right.
class TstDevServerLeadScope : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    QJsonDocument read(const QByteArray &user, const QString &path)
    {
        return getJson(m_nam, *m_server, user, path);
    }

    // Every lead of every page of the insights of all time.
    QSet<qint64> insightIds(const QByteArray &user)
    {
        QSet<qint64> ids;
        // This first request serves for the page count alone; page 1 is asked for again in the
        // loop. With a page_count of 3 that makes four requests, and with 0 the loop does not run
        // and the set stays empty.
        const qint64 pages =
            read(user, "/api/leads/insights/?range=ALL").object().value("page_count").toInteger();
        for (qint64 p = 1; p <= pages; ++p)
            ids += idsOf(read(user, QStringLiteral("/api/leads/insights/?range=ALL&page=%1").arg(p))
                             .object()
                             .value("leads")
                             .toArray());
        return ids;
    }

private slots:
    void init()
    {
        m_server = std::make_unique<DevServer>();
        // A failed check in init makes Qt Test skip the test function, so no test goes on with a
        // server that did not start. The message is the server's own error text.
        QVERIFY2(m_server->start(kScopeFixtures, {QStringLiteral("--no-delays")}),
                 m_server->err.constData());
    }
    void cleanup() { m_server.reset(); }

    void leadViewsHoldTheViewersLeads_data()
    {
        // The column types have to match those named in QFETCH, or Qt Test stops the test. Each
        // set lists logins as the data file writes them, the viewer's own included.
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<Holders>("holders");
        QTest::newRow("team leader")
            << QByteArray("lms.tl") << Holders{"lms.tl", "lms.officer", "exec.meera", "priya.exec"};
        // Rohit Verma has left; his leads stay his team leader's until they are handed over.
        QTest::newRow("other team leader")
            << QByteArray("tl.anil") << Holders{"tl.anil", "lms.only", "user.priya", "rohit.verma"};
        QTest::newRow("officer") << QByteArray("lms.officer") << Holders{"lms.officer"};
        QTest::newRow("team leader without a team")
            << QByteArray("crm.multi") << Holders{"crm.multi"};
        QTest::newRow("super user") << QByteArray("root.admin") << Holders{};
        // A super user sees every lead by being one, whatever LMS role (none here) the table gives.
        QTest::newRow("super user without an LMS role") << QByteArray("root.super") << Holders{};
        QTest::newRow("LMS administrator") << QByteArray("crm.admin") << Holders{};
    }

    void leadViewsHoldTheViewersLeads()
    {
        QFETCH(QByteArray, user);
        QFETCH(Holders, holders);
        QSet<qint64> seen, open;
        int won = 0, lost = 0;
        for (const QJsonValue &v : dataLeads()) {
            const QJsonObject lead = v.toObject();
            // With an empty holders set the second condition is false at once, so the row is kept
            // whoever holds it, even when nobody does.
            if (!lead.value("id").isDouble() ||
                (!holders.isEmpty() && !holders.contains(holderOf(lead))))
                continue;
            seen.insert(lead.value("id").toInteger());
            if (isOpen(lead))
                open.insert(lead.value("id").toInteger());
            const QString status = lead.value("status").toString();
            // The comparison adds 1 or 0, and a converted lead counts as won. Four leads with the
            // statuses WON, CONVERTED, LOST and one other give seen 4, open 1, won 2 and lost 1.
            won += status == "WON" || status == "CONVERTED";
            lost += status == "LOST";
        }
        // Guards against passing on empty sets: without open leads the comparisons below would
        // match a server that returns nothing. crm.multi is exempt because it may hold no open
        // lead.
        QVERIFY(user == "crm.multi" || !open.isEmpty());

        const QSet<qint64> listed = idsOf(read(user, "/api/leads/?month=ALL").array());
        const QSet<qint64> lostListed = idsOf(read(user, "/api/leads/lost/").array());
        // Checked before the union is taken, because the union would hide a lead that stands in
        // both lists.
        QVERIFY(!listed.intersects(lostListed));
        QCOMPARE(listed + lostListed, seen);
        QCOMPARE(insightIds(user), seen);
        const QJsonObject summary =
            read(user, "/api/leads/insights/?range=ALL").object().value("summary").toObject();
        QCOMPARE(summary.value("total").toInt(), seen.size());
        QCOMPARE(summary.value("open").toInt(), open.size());

        const QJsonObject desk = read(user, "/api/followups/dashboard/").object();
        QCOMPARE(desk.value("total").toInt(), open.size());
        QCOMPARE(idsOf(desk.value("leads").toArray()), open);
        // The reminders and the focus list may be shorter than the set of open leads, so these two
        // are subset checks: each id has to be open, but not every open lead has to appear.
        QVERIFY(open.contains(idsOf(read(user, "/api/followups/reminders/").array(), "lead_id")));
        QVERIFY(open.contains(idsOf(
            read(user, "/api/leads/ai/insights/").object().value("focus").toArray(), "lead_id")));

        // The lead list's campaign panel: each of those leads in one campaign (or none).
        int inCampaigns = 0;
        // The sum of counts and the set of ids are both needed. If 10 leads are seen and one of
        // them sits in two campaigns, the set still has 10 ids but the counts come to 11.
        QSet<qint64> campaignLeads;
        for (const QJsonValue &v : read(user, "/api/leads/campaigns/").array()) {
            inCampaigns += v.toObject().value("lead_count").toInt();
            campaignLeads += idsOf(read(user, QStringLiteral("/api/leads/campaigns/%1/")
                                                  .arg(v.toObject().value("id").toInteger()))
                                       .object()
                                       .value("leads")
                                       .toArray());
        }
        QCOMPARE(inCampaigns, seen.size());
        QCOMPARE(campaignLeads, seen);

        // The three pipeline figures use the same split as the loop over the data file, so open,
        // won and lost together make up the leads seen.
        const QJsonObject kpis = read(user, "/api/dashboard/kpis/").object();
        QCOMPARE(kpis.value("pipeline_open").toInt(), open.size());
        QCOMPARE(kpis.value("pipeline_won").toInt(), won);
        QCOMPARE(kpis.value("pipeline_lost").toInt(), lost);
    }

    // A lead added without an assignee is its creator's, so it shows in their own lists; one
    // added for a team member is that member's, under their team leader.
    void addedLeadIsHeld()
    {
        const Answer mine = call(m_nam, *m_server, "lms.officer", "POST", "/api/leads/",
                                 {{"name", "Kiran Rao"}, {"phone", "+919812312399"}});
        QCOMPARE(mine.status, 201);
        const qint64 id = QJsonDocument::fromJson(mine.body).object().value("id").toInteger();
        QVERIFY(idsOf(read("lms.officer", "/api/leads/?month=ALL").array()).contains(id));
        QVERIFY(
            idsOf(
                read("lms.officer", "/api/followups/dashboard/").object().value("leads").toArray())
                .contains(id));
        // tl.anil leads another team, so the new lead must not reach that list.
        QVERIFY(!idsOf(read("tl.anil", "/api/leads/?month=ALL").array()).contains(id));

        const Answer theirs = call(
            m_nam, *m_server, "lms.tl", "POST", "/api/leads/",
            {{"name", "Asha Kumar"}, {"phone", "+919812312398"}, {"assigned_user_id_write", 15}});
        QCOMPARE(theirs.status, 201);
        const QJsonObject made = QJsonDocument::fromJson(theirs.body).object();
        // The reply to a creation gives the holder's login, unlike the lead list, which gives the
        // name.
        QCOMPARE(made.value("assigned_to").toObject().value("username").toString(),
                 QStringLiteral("exec.meera"));
        QCOMPARE(made.value("assigned_tl").toObject().value("username").toString(),
                 QStringLiteral("lms.tl"));
        QVERIFY(idsOf(read("lms.tl", "/api/leads/?month=ALL").array())
                    .contains(made.value("id").toInteger()));
        // lms.officer is in the same team as the new holder, which shows that team members do not
        // see each other's leads.
        QVERIFY(!idsOf(read("lms.officer", "/api/leads/?month=ALL").array())
                     .contains(made.value("id").toInteger()));
        // An assignee id that matches nobody is refused, not quietly replaced by the creator.
        QCOMPARE(
            call(m_nam, *m_server, "lms.tl", "POST", "/api/leads/",
                 {{"name", "Nobody"}, {"phone", "+919812312397"}, {"assigned_user_id_write", 9999}})
                .status,
            400);
    }

    void departedLeadsAreOfferedToThoseWhoSeeThem_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("offered");
        QTest::newRow("his team leader") << QByteArray("tl.anil") << true;
        QTest::newRow("LMS administrator") << QByteArray("crm.admin") << true;
        QTest::newRow("super user") << QByteArray("root.admin") << true;
        QTest::newRow("another team leader") << QByteArray("lms.tl") << false;
        QTest::newRow("officer") << QByteArray("lms.officer") << false;
        QTest::newRow("no LMS") << QByteArray("hrms.user") << false;
    }

    void departedLeadsAreOfferedToThoseWhoSeeThem()
    {
        QFETCH(QByteArray, user);
        QFETCH(bool, offered);
        const QJsonArray rows = read(user, "/api/leads/departed-handover/").array();
        // For a login whose reply is not an array, rows is empty and the id is simply not found,
        // which is what the refused rows expect.
        QCOMPARE(idsOf(rows).contains(20), offered); // Rohit Verma
        if (offered)
            QCOMPARE(rows.first().toObject().value("open_leads").toInt(), 3);
    }

    // A hand-over of leads the person does not see, or by a person without the leads edit
    // right, is refused and moves nothing; Rohit's team leader hands them over.
    void handOverNeedsTheLeadsAndTheRight()
    {
        // Read as crm.admin, who sees every lead, so a lead moved to anyone at all would show up
        // as a change in this set.
        const auto rohits = [&] {
            QSet<qint64> ids;
            // The list names Rohit Verma (rohit.verma) by his table name.
            for (const QJsonValue &v : read("crm.admin", "/api/leads/?month=ALL").array())
                if (holderOf(v.toObject()) == "Rohit Verma")
                    ids.insert(v.toObject().value("id").toInteger());
            return ids;
        };
        const QSet<qint64> before = rohits();
        QCOMPARE(before, (QSet<qint64>{420, 421, 422}));
        // The expected text tells two refusals apart: the first two logins are turned away over
        // these leads, the third for lack of a permission.
        const QList<QPair<QByteArray, QByteArray>> refused{
            {"lms.tl", "You may not hand over these leads."},
            {"lms.officer", "You may not hand over these leads."},
            {"hrms.user", "You do not have permission to perform this action."}};
        for (const auto &[user, detail] : refused) {
            const Answer a = call(m_nam, *m_server, user, "POST",
                                  "/api/leads/departed-handover/20/", {{"to_user_id", 16}});
            QCOMPARE(a.status, 403);
            QCOMPARE(QJsonDocument::fromJson(a.body).object().value("detail").toString(),
                     QString::fromUtf8(detail));
        }
        // Compared once after all three attempts, so a change made by one of them would show here.
        QCOMPARE(rohits(), before);
        QVERIFY(!idsOf(read("lms.tl", "/api/leads/?month=ALL").array()).intersects(before));

        const Answer done = call(m_nam, *m_server, "tl.anil", "POST",
                                 "/api/leads/departed-handover/20/", {{"to_user_id", 18}});
        QCOMPARE(done.status, 200);
        QCOMPARE(QJsonDocument::fromJson(done.body).object().value("updated").toInt(), 3);
        QVERIFY(rohits().isEmpty());
        // The leads stay in tl.anil's list after the move, so the new holder, id 18, is still
        // within that team leader's view.
        QVERIFY(idsOf(read("tl.anil", "/api/leads/?month=ALL").array()).contains(before));
        QVERIFY(read("tl.anil", "/api/leads/departed-handover/").array().isEmpty());
    }

    // The right alone decides when the leads are the person's to see: with Rohit in Neha Iyer's
    // team, she is offered his leads and hands them over, unless her sign-in lacks the leads
    // edit right.
    void handOverRightIsTheSignInsLeadsEdit()
    {
        // Both runs put the departed person in lms.tl's team; the permission is the one thing that
        // differs, so a different outcome can come from nothing else.
        for (const bool granted : {false, true}) {
            // A new directory for each run keeps the permission removed in the first run from
            // carrying over into the second.
            QTemporaryDir dir;
            QVERIFY(copyFixtures(dir.path()));
            QVERIFY(editJson(dir.filePath("data/people.json"), [](QJsonObject &o) {
                // Qt's JSON getters return copies, so a change to the person has to be put back
                // level by level: into the array, then the collections, then the root object.
                // Leaving out one of these steps would lose the edit.
                QJsonObject collections = o.value("collections").toObject();
                QJsonArray people = collections.value("people").toArray();
                for (qsizetype i = 0; i < people.size(); ++i) {
                    QJsonObject p = people.at(i).toObject();
                    if (p.value("username") == QJsonValue("rohit.verma"))
                        p.insert("lms_team_leader", "lms.tl");
                    people.replace(i, p);
                }
                collections.insert("people", people);
                o.insert("collections", collections);
            }));
            if (!granted)
                QVERIFY(editJson(dir.filePath("auth/login_lms_tl.json"), [](QJsonObject &o) {
                    QJsonObject user = o.value("user").toObject();
                    QJsonArray codes = user.value("permissions").toArray();
                    // Walks backwards because removeAt shifts the later items down. With the code
                    // at positions 1 and 2, a forward loop would remove the first, move on to 2
                    // and miss the one that slid into 1.
                    for (qsizetype i = codes.size() - 1; i >= 0; --i)
                        if (codes.at(i) == QJsonValue("lms_leads_edit"))
                            codes.removeAt(i);
                    user.insert("permissions", codes);
                    o.insert("user", user);
                }));
            // Replaces the server that init started on the unedited data; the old one is destroyed
            // by the assignment, before the new one starts.
            m_server = std::make_unique<DevServer>();
            QVERIFY2(m_server->start(dir.path(), {QStringLiteral("--no-delays")}),
                     m_server->err.constData());
            // True in both runs: seeing the leads does not depend on the edit permission.
            QVERIFY(idsOf(read("lms.tl", "/api/leads/?month=ALL").array()).contains(420));
            QCOMPARE(idsOf(read("lms.tl", "/api/leads/departed-handover/").array()).contains(20),
                     granted);
            const Answer a = call(m_nam, *m_server, "lms.tl", "POST",
                                  "/api/leads/departed-handover/20/", {{"to_user_id", 15}});
            QCOMPARE(a.status, granted ? 200 : 403);
            int held = 0;
            // The expected holder differs by run: the receiver once the hand-over is granted,
            // still the departed person when it is refused. Either way, the same three ids must be
            // held by that one name.
            for (const QJsonValue &v : read("lms.tl", "/api/leads/?month=ALL").array())
                held +=
                    holderOf(v.toObject()) == (granted ? "Meera Joshi" : "Rohit Verma") &&
                    QSet<qint64>({420, 421, 422}).contains(v.toObject().value("id").toInteger());
            QCOMPARE(held, 3);
            // Dropped here so that the server is gone before the temporary directory it runs on is
            // deleted at the end of the loop body.
            m_server.reset();
        }
    }
};

NORVANE_TEST(TstDevServerLeadScope)
#include "tst_devserver_lead_scope.moc"
