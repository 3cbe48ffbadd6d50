/*
 * Starts a development server for each test and checks its recruitment answers over HTTP, mostly
 * by comparing one answer with another. Requests go through `call`, which signs in as hrms.user
 * unless a test names another user; `list` and `object` wrap it for GET and keep just the parsed
 * body. Qt Test runs `init` before and `cleanup` after each test function, so `m_server` is set
 * whenever a test body runs. Within a test the order matters, since later steps use ids and counts
 * gathered by earlier ones.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

using namespace devserver_test;

// Recruitment in the development backend: figures agree with their rows, writes show in the
// lists, and nobody approves their own onboarding.
class TstDevServerRecruitment : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    // Belongs to the test object, so it is reused for requests to each server that `init` sets up.
    QNetworkAccessManager m_nam;

    // The user comes last here, unlike in the helper it forwards to, so that it can be left out. A
    // test that needs another user must also pass a body, `{}` for a GET.
    Answer call(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                const QByteArray &user = "hrms.user")
    {
        // The namespace has to be spelled out: inside the class, plain `call` finds this member
        // and hides the helper that the using directive brings in.
        return devserver_test::call(m_nam, *m_server, user, method, path, body);
    }
    // The status is dropped, and a reply that is not a JSON array reads as an empty array. Where
    // the status matters, use `call`.
    QJsonArray list(const QString &path) { return QJsonDocument::fromJson(call("GET", path).body).array(); }
    QJsonObject object(const QString &path) { return QJsonDocument::fromJson(call("GET", path).body).object(); }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    // Qt Test runs this even when a check has ended the test early, so a failed test still lets go
    // of its server.
    void cleanup() { m_server.reset(); }

    void postingCountsAgreeWithTheCandidates()
    {
        const QJsonArray postings = list("/api/hrms/job-postings/");
        // A floor on the row count, without which the loop below could pass by having nothing to
        // compare.
        QVERIFY(postings.size() >= 6);
        for (const QJsonValue &p : postings) {
            const int id = p.toObject().value("id").toInt();
            // One filtered request per posting: a posting that claims 3 candidates must get
            // exactly 3 rows back for its id.
            QCOMPARE(list(QStringLiteral("/api/hrms/candidates/?job_posting=%1").arg(id)).size(),
                     p.toObject().value("candidate_count").toInt());
        }
        const QJsonArray open = list("/api/hrms/job-postings/?status=OPEN");
        for (const QJsonValue &p : open)
            QCOMPARE(p.toObject().value("status").toString(), QStringLiteral("OPEN"));
        // Strictly fewer, so at least one posting is not OPEN and the filter had something to
        // leave out.
        QVERIFY(open.size() < postings.size());
        // Every stage has a candidate and every status an interview.
        for (const char *stage : {"APPLIED", "SCREENING", "INTERVIEW", "OFFERED", "HIRED", "REJECTED"})
            QVERIFY2(!list(QStringLiteral("/api/hrms/candidates/?status=%1").arg(stage)).isEmpty(), stage);
        for (const char *status : {"SCHEDULED", "COMPLETED", "NO_SHOW", "CANCELLED"})
            QVERIFY2(!list(QStringLiteral("/api/hrms/interviews/?status=%1").arg(status)).isEmpty(), status);
    }

    // A posting's department is one of the masters', under the masters' name.
    void postingsNameTheMastersDepartments()
    {
        // Department id to name, as the master list gives them.
        QHash<int, QString> departments;
        for (const QJsonValue &d : list("/api/hrms/departments/"))
            departments.insert(d.toObject().value("id").toInt(), d.toObject().value("name").toString());
        QVERIFY(!departments.isEmpty());
        for (const QJsonValue &v : list("/api/hrms/job-postings/")) {
            const QJsonObject p = v.toObject();
            // A posting may have no department, and its null would otherwise turn into id 0 below.
            // A missing key is undefined rather than null, so it isn't skipped and fails the
            // lookup.
            if (p.value("department").isNull())
                continue;
            const int id = p.value("department").toInt();
            // Checked before the names, because `value` on an unknown id returns an empty string
            // that a blank department name would match. The posting's title is printed on failure.
            QVERIFY2(departments.contains(id), qPrintable(p.value("title").toString()));
            QCOMPARE(p.value("department_name").toString(), departments.value(id));
        }
    }

    // Every posting names who posted it as the employee master names them, never by login.
    void postingsNameTheirPosterAsAPerson()
    {
        QHash<QString, QString> names; // login -> the master's name
        for (const QJsonValue &v : list("/api/hrms/employees/"))
            names.insert(v.toObject().value("username").toString(), v.toObject().value("full_name").toString());
        for (const QJsonValue &v : list("/api/hrms/job-postings/")) {
            const QJsonObject p = v.toObject();
            const QString login = p.value("posted_by_username").toString();
            // An unknown login must fail here, or an empty name on the posting would equal the
            // empty default from the hash.
            QVERIFY2(names.contains(login), qPrintable(login));
            QCOMPARE(p.value("posted_by_name").toString(), names.value(login));
        }
    }

    // One chain from posting to candidate to interviews and back to deletion. Each step uses the
    // ids returned by the ones before it, so the steps can't be reordered.
    void writesShowInTheLists()
    {
        // A null department and empty texts are accepted; the id in the 201 body is what the rest
        // of the test hangs on.
        Answer a = call("POST", "/api/hrms/job-postings/", {{"title", "Data Analyst"}, {"department", QJsonValue()},
                                                            {"description", ""}, {"requirements", ""}, {"openings", 2}});
        QCOMPARE(a.status, 201);
        const int posting = QJsonDocument::fromJson(a.body).object().value("id").toInt();
        // Openings must be a whole number: 2.5 is refused with 400, not rounded.
        a = call("POST", "/api/hrms/job-postings/", {{"title", "Bad"}, {"openings", 2.5}});
        QCOMPARE(a.status, 400);
        a = call("POST", "/api/hrms/candidates/", {{"job_posting", posting}, {"name", "Zoya"}, {"email", ""},
                                                   {"phone", ""}, {"referred_by", QJsonValue()}});
        QCOMPARE(a.status, 201);
        const int candidate = QJsonDocument::fromJson(a.body).object().value("id").toInt();
        // The two filters combine, and `q` matches a fragment whatever its case: "zoy" finds
        // "Zoya".
        QCOMPARE(list(QStringLiteral("/api/hrms/candidates/?job_posting=%1&q=zoy").arg(posting)).size(), 1);
        // A PUT may carry a single field; the name and posting need not be sent again.
        QCOMPARE(call("PUT", QStringLiteral("/api/hrms/candidates/%1/").arg(candidate), {{"status", "SCREENING"}}).status, 200);
        QCOMPARE(object(QStringLiteral("/api/hrms/candidates/%1/").arg(candidate)).value("status").toString(), QStringLiteral("SCREENING"));
        QCOMPARE(call("PUT", QStringLiteral("/api/hrms/job-postings/%1/").arg(posting), {{"status", "CLOSED"}}).status, 200);
        // Looks for the row in the full list, so the new status has to show there and not just in
        // the PUT's own answer.
        bool closed = false;
        for (const QJsonValue &p : list("/api/hrms/job-postings/"))
            closed = closed || (p.toObject().value("id").toInt() == posting && p.toObject().value("status") == "CLOSED");
        QVERIFY(closed);
        // Posted unchanged twice, so that the second attempt meets the first at the same moment
        // with the same panel member.
        const QJsonObject slot{{"candidate", candidate}, {"scheduled_at", "2031-01-06T11:00:00+05:30"}, {"duration_minutes", 45},
                               {"round_type", "HR"}, {"mode", "ONLINE"}, {"meeting_link", "https://meet.example.com/z"},
                               {"venue", ""}, {"panel", QJsonArray{142}}, {"lead", 142}};
        QCOMPARE(call("POST", "/api/hrms/interviews/", slot).status, 201);
        QCOMPARE(list(QStringLiteral("/api/hrms/interviews/?candidate=%1").arg(candidate)).size(), 1);
        QCOMPARE(call("POST", "/api/hrms/interviews/", slot).status, 409); // the same member, the same moment
        // A copy: Qt's JSON objects share data until written to, so the insert leaves `slot` as it
        // was.
        QJsonObject allowed = slot;
        allowed.insert("allow_clash", true);
        QCOMPARE(call("POST", "/api/hrms/interviews/", allowed).status, 201);
        // Deleting the posting takes its candidates with it, and their interviews too: the two
        // booked above drop to 0.
        QCOMPARE(call("DELETE", QStringLiteral("/api/hrms/job-postings/%1/").arg(posting)).status, 200);
        QCOMPARE(list(QStringLiteral("/api/hrms/interviews/?candidate=%1").arg(candidate)).size(), 0);
        QCOMPARE(list(QStringLiteral("/api/hrms/candidates/?job_posting=%1").arg(posting)).size(), 0);
    }

    // crm.admin may view postings and candidates but not manage them: she reads both lists, and
    // her new posting and new candidate are refused with 403 and leave the lists as they were.
    void aViewerReadsButAddsNothing()
    {
        // Both answers are kept whole before anything is posted, as the yardstick for the last two
        // checks.
        const Answer postings = call("GET", "/api/hrms/job-postings/", {}, "crm.admin");
        const Answer candidates = call("GET", "/api/hrms/candidates/", {}, "crm.admin");
        QCOMPARE(postings.status, 200);
        QCOMPARE(candidates.status, 200);
        const QJsonObject posting{{"title", "Data Analyst"},
                                  {"department", QJsonValue()},
                                  {"description", ""},
                                  {"requirements", ""},
                                  {"openings", 2}};
        const QJsonObject candidate{{"job_posting", 1},
                                    {"name", "Zoya"},
                                    {"email", ""},
                                    {"phone", ""},
                                    {"referred_by", QJsonValue()}};
        // The body is the one hrms.user gets a 201 for in `writesShowInTheLists`, so the 403 comes
        // from who is asking and not from the data.
        QCOMPARE(call("POST", "/api/hrms/job-postings/", posting, "crm.admin").status, 403);
        QCOMPARE(call("POST", "/api/hrms/candidates/", candidate, "crm.admin").status, 403);
        // Compares raw bytes, so an added row, a changed field or a different order would fail.
        QCOMPARE(call("GET", "/api/hrms/job-postings/", {}, "crm.admin").body, postings.body);
        QCOMPARE(call("GET", "/api/hrms/candidates/", {}, "crm.admin").body, candidates.body);
    }

    // Each figure in the summary must equal the length of the list its filter returns. The summary
    // is read first and nothing is written until the counts have been compared.
    void pendingQueuesAgreeWithTheirLists()
    {
        const QJsonObject pending = object("/api/hrms/interviews/pending/");
        QCOMPARE(list("/api/hrms/interviews/?pending=panel").size(), pending.value("panel").toInt());
        QCOMPARE(list("/api/hrms/interviews/?pending=link").size(), pending.value("link").toInt());
        // The list has a row per interview, so it is held against `scorecard_interviews`.
        QCOMPARE(list("/api/hrms/interviews/?pending=scorecards").size(), pending.value("scorecard_interviews").toInt());
        QCOMPARE(list("/api/hrms/interviews/?scorecard_due=1").size(), pending.value("my_scorecards_due").toInt());
        QVERIFY(pending.value("on_a_panel").toBool());
        // A no-show is refused once a member has filed; a close names who was told.
        Answer a = call("PUT", "/api/hrms/interviews/204/", {{"status", "NO_SHOW"}});
        // The refused change must leave interview 204 open, since the next request completes it.
        QCOMPARE(a.status, 400);
        a = call("PUT", "/api/hrms/interviews/204/", {{"status", "COMPLETED"}});
        QCOMPARE(a.status, 200);
        QVERIFY(!QJsonDocument::fromJson(a.body).object().value("mailed_to").toArray().isEmpty());
        // The overall `applied` figure must be the sum of what each posting's first step reached:
        // postings with 3 and 4 there need a total of 7.
        const QJsonObject report = object("/api/hrms/recruitment/reports/");
        int applied = 0;
        for (const QJsonValue &p : report.value("funnel").toObject().value("postings").toArray())
            applied += p.toObject().value("steps").toArray().first().toObject().value("reached").toInt();
        QCOMPARE(report.value("funnel").toObject().value("total").toObject().value("applied").toInt(), applied);
    }

    void onboardingReviewRefusesOnesOwn()
    {
        const QJsonArray pending = list("/api/hrms/employees/onboarding/pending/");
        // Two of these are decided below, so there must be at least two to begin with.
        QVERIFY(pending.size() >= 2);
        // The refusal must not decide anything. The list shrinks by exactly two afterwards, for
        // 301 approved and 302 rejected, so 4 pending would become 2.
        QCOMPARE(call("POST", "/api/hrms/employees/142/onboarding/approve/").status, 403);
        QCOMPARE(call("POST", "/api/hrms/employees/301/onboarding/approve/").status, 200);
        QCOMPARE(call("POST", "/api/hrms/employees/302/onboarding/reject/", {{"note", "Add your PAN"}}).status, 200);
        QCOMPARE(list("/api/hrms/employees/onboarding/pending/").size(), pending.size() - 2);
        QCOMPARE(call("POST", "/api/hrms/employees/301/onboarding/approve/").status, 404); // already decided
    }
};

NORVANE_TEST(TstDevServerRecruitment)
#include "tst_devserver_recruitment.moc"
