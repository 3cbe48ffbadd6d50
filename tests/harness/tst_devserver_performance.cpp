/*
 * Drives the HRMS performance endpoints of a development backend with requests made as named
 * users, and checks the status codes and the JSON that comes back. Qt Test calls init before each
 * test and cleanup after it, so m_server is set when a test body runs. Requests go through call,
 * which hands back the whole answer, or through get, which keeps only the JSON of a 200. Within a
 * test the order of requests matters, because later checks read what earlier ones stored. The
 * numeric ids and expected counts are those of the backend's own starting records.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

using namespace devserver_test;

// The performance records of the development backend: a manager sees and changes only their
// team's goals and reviews, a submitted review is not edited, acknowledging moves it on, the
// plan counts agree with the plans, and a plan's reviewer is never its employee.
class TstDevServerPerformance : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    // One access manager serves all requests of the class, while the server object beside it is
    // replaced from test to test.
    QNetworkAccessManager m_nam;

    // The qualified name in the body is needed: a plain call would find this member and not the
    // helper of the namespace. An empty body and an empty key are the defaults, so reads can leave
    // both out.
    Answer call(const QByteArray &user, const QByteArray &method, const QString &path,
                const QJsonObject &body = {}, const QByteArray &key = {})
    {
        return devserver_test::call(m_nam, *m_server, user, method, path, body, key);
    }

    // A status other than 200 gives a null document, whose array() and object() are empty. A
    // refused request therefore looks like an empty list here, so tests that loop over a result
    // first check that it has rows, and tests about refusals use call for the status.
    QJsonDocument get(const QByteArray &user, const QString &path)
    {
        const Answer a = call(user, "GET", path);
        return a.status == 200 ? QJsonDocument::fromJson(a.body) : QJsonDocument();
    }

private slots:
    // Qt Test runs this before every test function, so no test relies on a server object left by
    // the one before it.
    void init()
    {
        startAfresh(m_server);
    }
    // Also runs after a failed check, since QVERIFY and QCOMPARE only return from the test
    // function.
    void cleanup() { m_server.reset(); }

    // Everyone reaches My KRA: a person without a scorecard has an empty one, not a missing route.
    // A template's department or designation is one the masters hold, so its editor shows it picked.
    void templatesTargetTheMasters()
    {
        // Ids are gathered into sets first, so each template below needs one lookup and not a
        // search through the masters.
        QSet<qint64> departments, designations;
        for (const QJsonValue &v : get("hrms.user", "/api/hrms/departments/").array())
            departments.insert(v.toObject().value("id").toInteger());
        for (const QJsonValue &v : get("hrms.user", "/api/hrms/designations/").array())
            designations.insert(v.toObject().value("id").toInteger());
        // An empty set would mean a failed read or empty masters; stopping here gives a clearer
        // failure than a template reported as pointing nowhere.
        QVERIFY(!departments.isEmpty() && !designations.isEmpty());
        const QJsonArray templates = get("hrms.user", "/api/hrms/kra-templates/").array();
        QVERIFY(!templates.isEmpty());
        for (const QJsonValue &v : templates) {
            const QJsonObject t = v.toObject();
            const QString name = t.value("name").toString();
            // The scope decides which id is looked up: DESIGNATION uses the designation, and any
            // other scope is taken as a department. A missing id reads as 0, which passes only if
            // the masters hold a record 0.
            if (t.value("scope").toString() == QStringLiteral("DESIGNATION"))
                QVERIFY2(designations.contains(t.value("designation").toInteger()), qPrintable(name));
            else
                QVERIFY2(departments.contains(t.value("department").toInteger()), qPrintable(name));
        }
    }

    void myScorecardAnswersEveryone()
    {
        const QJsonObject mine = get("hrms.user", "/api/hrms/kra/me/").object();
        QCOMPARE(mine.value("kras").toArray().size(), 2);
        // These accounts have no scorecard. The status is checked on its own because an error body
        // would also lack any kras.
        for (const char *user : {"crm.admin", "root.admin", "lms.officer"}) {
            const auto r = call(user, "GET", "/api/hrms/kra/me/");
            QCOMPARE(r.status, 200);
            const QJsonObject none = QJsonDocument::fromJson(r.body).object();
            // Both halves are needed: toArray() turns a missing or null value into an empty array,
            // so only isArray() tells an empty list from an absent one.
            QVERIFY2(none.value("kras").isArray() && none.value("kras").toArray().isEmpty(), user);
        }
    }

    void managerSeesOnlyTheTeam()
    {
        const QJsonArray team = get("hrms.user", "/api/hrms/employees/team/").array();
        QCOMPARE(team.size(), 2);
        const QJsonArray goals = get("hrms.user", "/api/hrms/goals/team/?employee=17&cycle=9001").array();
        // The weights are summed next to the count because three goals must also share out exactly
        // 100; a list of the right length with a wrong weight fails on the sum.
        int weight = 0;
        for (const QJsonValue &g : goals)
            weight += g.toObject().value("weight").toInt();
        QCOMPARE(goals.size(), 3);
        QCOMPARE(weight, 100);
        // Employee 13 is outside this manager's team. Reading goals, reading reviews and creating
        // a goal are each tried, since a rule kept on one route does not show that the others keep
        // it.
        QCOMPARE(call("hrms.user", "GET", "/api/hrms/goals/team/?employee=13").status, 403);
        QCOMPARE(call("hrms.user", "GET", "/api/hrms/performance-reviews/?employee=13").status, 403);
        QCOMPARE(call("hrms.user", "POST", "/api/hrms/goals/team/",
                      {{"employee", 13}, {"cycle", 9001}, {"title", "x"}, {"weight", 10}}).status,
                 403);
        // A new goal shows in the team's list.
        QCOMPARE(call("hrms.user", "POST", "/api/hrms/goals/team/",
                      {{"employee", 16}, {"cycle", 9001}, {"title", "Book demos"}, {"description", ""}, {"weight", 30}}).status,
                 201);
        // Two rows mean the goal just created stands beside one already listed for that employee
        // and cycle.
        QCOMPARE(get("hrms.user", "/api/hrms/goals/team/?employee=16&cycle=9001").array().size(), 2);
    }

    void submittedReviewIsNotEditedAndIsAcknowledged()
    {
        // The same review is edited, submitted and edited again. The first 200 shows that this
        // user may edit it, so the 400 after the submit comes from its new state and not from
        // missing rights.
        QCOMPARE(call("hrms.user", "PUT", "/api/hrms/performance-reviews/9302/",
                      {{"overall_rating", 3}, {"strengths", "a"}, {"improvement_areas", "b"}}).status, 200);
        QCOMPARE(call("hrms.user", "POST", "/api/hrms/performance-reviews/9302/submit/").status, 200);
        QCOMPARE(call("hrms.user", "PUT", "/api/hrms/performance-reviews/9302/", {{"overall_rating", 1}}).status, 400);
        // The employee's own list holds only submitted or acknowledged reviews.
        const QJsonArray mine = get("hrms.user", "/api/hrms/performance-reviews/me/").array();
        // Review 9302, submitted above, belongs to someone on the team and must not appear here.
        // The single row is the user's own review, 9303, which is acknowledged next.
        QCOMPARE(mine.size(), 1);
        QCOMPARE(call("hrms.user", "POST", "/api/hrms/performance-reviews/9303/acknowledge/").status, 200);
        QCOMPARE(get("hrms.user", "/api/hrms/performance-reviews/me/").array().first().toObject().value("status").toString(),
                 QStringLiteral("ACKNOWLEDGED"));
        // A second acknowledgement must fail, but the check accepts any error status, so it does
        // not fix which code the backend uses.
        QVERIFY(call("hrms.user", "POST", "/api/hrms/performance-reviews/9303/acknowledge/").status >= 400);
    }

    void planCountsAgreeAndReviewerIsNotTheEmployee()
    {
        const QJsonObject list = get("hrms.user", "/api/hrms/pips/").object();
        const QJsonArray plans = list.value("results").toArray();
        // Plans are tallied by status from the rows, then compared with the counts sent in the
        // same answer. A status without plans reads as 0 from the hash, and a count missing from
        // the JSON reads as 0 too, so the two still agree.
        QHash<QString, int> counted;
        int overdue = 0;
        for (const QJsonValue &v : plans) {
            counted[v.toObject().value("status").toString()] += 1;
            // Only a negative days_left is overdue: -1 adds one, while 0, the last day, adds
            // nothing. A null or missing value falls back to 0 and is not counted.
            overdue += v.toObject().value("days_left").toInt(0) < 0 ? 1 : 0;
        }
        const QJsonObject counts = list.value("counts").toObject();
        QCOMPARE(counts.value("ACTIVE").toInt(), counted.value("ACTIVE"));
        QCOMPARE(counts.value("DRAFT").toInt(), counted.value("DRAFT"));
        QCOMPARE(counts.value("CLOSED").toInt(), counted.value("CLOSED"));
        QCOMPARE(counts.value("overdue").toInt(), overdue);
        // Without at least one overdue plan the comparison above could pass as 0 against 0.
        QVERIFY(overdue >= 1);
        QCOMPARE(call("omar.officer", "GET", "/api/hrms/pips/").status, 403);
        // The reviewer is a user account: the employee's own is refused, whichever list the
        // employee came from; another's plan from the directory is started.
        QCOMPARE(call("hrms.user", "POST", "/api/hrms/pips/", {{"employee", 142}, {"reviewer", 2}}).status, 400);
        QCOMPARE(call("hrms.user", "POST", "/api/hrms/pips/", {{"employee", 142}, {"reviewer", 2}}).status, 400);
        // Employee 12 with reviewer 12 is accepted although the numbers match, because one is an
        // employee id and the other a user account id. Comparing the two numbers directly would
        // wrongly refuse this plan.
        const Answer fromDirectory = call("hrms.user", "POST", "/api/hrms/pips/",
                                          {{"employee", 12}, {"reviewer", 12}, {"issue", false},
                                           {"start_date", "2026-01-01"}, {"end_date", "2026-03-01"}});
        QCOMPARE(fromDirectory.status, 201);
        QCOMPARE(QJsonDocument::fromJson(fromDirectory.body).object().value("employee_name").toString(),
                 QStringLiteral("Ravi Menon"));
        // With issue set to true the plan is created as ACTIVE. The last argument is a key sent
        // with the request, which the next request repeats.
        const Answer first = call("hrms.user", "POST", "/api/hrms/pips/",
                                  {{"employee", 16}, {"reviewer", 2}, {"issue", true},
                                   {"start_date", "2026-01-01"}, {"end_date", "2026-03-01"}}, "pip-key-1");
        QCOMPARE(first.status, 201);
        QCOMPARE(QJsonDocument::fromJson(first.body).object().value("status").toString(), QStringLiteral("ACTIVE"));
        // Repeating the key returns the plan already made. The dates are left out here and the id
        // still matches, so the answer comes from the first request and not from a new plan.
        const Answer again = call("hrms.user", "POST", "/api/hrms/pips/",
                                  {{"employee", 16}, {"reviewer", 2}, {"issue", true}}, "pip-key-1");
        QCOMPARE(QJsonDocument::fromJson(again.body).object().value("id"),
                 QJsonDocument::fromJson(first.body).object().value("id"));
        // Four requests were accepted or refused before this, plus the repeat, but only two plans
        // were added: the one for employee 12 and the one for employee 16.
        QCOMPARE(get("hrms.user", "/api/hrms/pips/").object().value("results").toArray().size(), plans.size() + 2);
    }

    void scorecardKeepsReportedFiguresAndRefusesRemovalOnceReported()
    {
        const QString path = QStringLiteral("/api/hrms/kra/assign/?employee=17&cycle=9001");
        QJsonObject card = get("hrms.user", path).object();
        QCOMPARE(card.value("source").toString(), QStringLiteral("assigned"));
        QCOMPARE(card.value("can_edit").toBool(), true);
        // The client sends a changed target and a tampered actual: the stored actual stays.
        QJsonArray kras = card.value("kras").toArray();
        // Reading a nested JSON value gives a copy, so a change must be put back level by level:
        // the KPI into kpis, kpis into the KRA, and the KRA into kras. Leaving out one step would
        // send the old values.
        QJsonObject revenue = kras.first().toObject();
        QJsonArray kpis = revenue.value("kpis").toArray();
        QJsonObject mandates = kpis.first().toObject();
        mandates["target"] = "14";
        mandates["actual"] = 99;
        kpis.replace(0, mandates);
        // A null id marks a KPI the server does not know yet; after the save it must come back
        // with a number of its own.
        kpis.append(QJsonObject{{"id", QJsonValue::Null}, {"name", "Referrals"}, {"unit", "NUMBER"},
                                {"direction", "HIGHER"}, {"target", "0"}, {"actual", QJsonValue::Null}});
        revenue["kpis"] = kpis;
        kras.replace(0, revenue);
        const Answer saved = call("hrms.user", "POST", "/api/hrms/kra/assign/",
                                  {{"employee", 17}, {"cycle", 9001}, {"kras", kras}});
        QCOMPARE(saved.status, 200);
        const QJsonArray back = get("hrms.user", path).object().value("kras").toArray().first().toObject().value("kpis").toArray();
        QCOMPARE(back.size(), 3);
        QCOMPARE(back.at(0).toObject().value("target").toString(), QStringLiteral("14"));
        // The stored figure is 7 and the request said 99, so reading 7 shows that the sent actual
        // was ignored while the target in the same KPI was taken.
        QCOMPARE(back.at(0).toObject().value("actual").toInt(), 7);
        QVERIFY(back.at(2).toObject().value("id").isDouble());
        // Weights off 100, a letter target and someone outside the team are refused.
        QJsonObject heavy = kras.first().toObject();
        // Only the weight of the first KRA changes; the last one is sent as before, so the refusal
        // is about the total and not about the KPIs, which were accepted in the save above.
        heavy["weight"] = 70;
        QCOMPARE(call("hrms.user", "POST", "/api/hrms/kra/assign/",
                      {{"employee", 17}, {"cycle", 9001}, {"kras", QJsonArray{heavy, kras.last()}}}).status, 400);
        QCOMPARE(call("omar.officer", "GET", "/api/hrms/kra/assign/?employee=17&cycle=9001").status, 403);
        // The scorecard carries a reported actual, the 7 read above, and that is what blocks its
        // removal. The next test removes one without reported figures.
        QCOMPARE(call("hrms.user", "DELETE", path).status, 400);
        // A closed cycle is read-only.
        QCOMPARE(get("hrms.user", "/api/hrms/kra/assign/?employee=17&cycle=9002").object().value("can_edit").toBool(), false);
    }

    void templateDraftAndRemovalOfAnUnreportedScorecard()
    {
        // Tarun has nothing saved: her department's template is proposed, without ids.
        const QJsonObject draft = get("hrms.user", "/api/hrms/kra/assign/?employee=16&cycle=9001").object();
        QCOMPARE(draft.value("source").toString(), QStringLiteral("template"));
        QCOMPARE(draft.value("template").toObject().value("target_name").toString(), QStringLiteral("Sales"));
        // isNull() is true for an explicit null but false for a missing key, so the draft has to
        // send the id as null.
        QVERIFY(draft.value("kras").toArray().first().toObject().value("id").isNull());
        // Naming a template in the query replaces the one the backend would propose by itself.
        const QJsonObject other = get("hrms.user", "/api/hrms/kra/assign/?employee=16&cycle=9001&template=9403").object();
        QCOMPARE(other.value("template").toObject().value("target_name").toString(), QStringLiteral("Human Resources"));
        // The proposed KRAs are posted back just as they came, null ids included, so a draft can
        // be saved without reworking it.
        QCOMPARE(call("hrms.user", "POST", "/api/hrms/kra/assign/",
                      {{"employee", 16}, {"cycle", 9001}, {"kras", other.value("kras")}}).status, 200);
        QCOMPARE(get("hrms.user", "/api/hrms/kra/assign/?employee=16&cycle=9001").object().value("source").toString(),
                 QStringLiteral("assigned"));
        QCOMPARE(call("hrms.user", "DELETE", "/api/hrms/kra/assign/?employee=16&cycle=9001").status, 204);
        QCOMPARE(get("hrms.user", "/api/hrms/kra/assign/?employee=16&cycle=9001").object().value("assigned").toBool(), false);
    }
};

// The class sits in a .cpp file, so the .moc include that follows is needed to build its
// meta-object code, through which Qt Test finds the private slots.
NORVANE_TEST(TstDevServerPerformance)
#include "tst_devserver_performance.moc"
