/*
 * Runs the development backend as a real server and checks its task and request-form endpoints
 * over HTTP as several users. A server is started before a test slot and dropped after it, so the
 * tasks and requests one slot writes do not reach the next. Requests go through one blocking
 * helper that returns the raw answer; two thin readers on top of it parse the body as a JSON
 * object or array, while form submissions are assembled by hand as multipart. Inside a slot the
 * order of steps matters, since later checks count on the records that earlier calls created,
 * decided or deleted.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

using namespace devserver_test;

namespace {
// Besides feeding the server, this path is read directly by ownRequestsNameTheirSubmitter(), so
// names served over HTTP are compared with the same data the server started from.
const QString kTasksFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);
} // namespace

// Tasks and request forms of the development backend: the card's counters agree with the
// lists, writes change the records, the queue follows the decisions and nobody decides their
// own request.
class TstDevServerTasks : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    // Shared by the requests of all slots; it belongs to the test object and so outlives the
    // server that init() replaces.
    QNetworkAccessManager m_nam;

    // Blocks until the reply is in and hands it back whatever its status, which lets a slot check
    // a 403 or 404 as easily as a success.
    Answer fetch(const QByteArray &user, const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        QNetworkRequest request = jsonRequestAs(*m_server, user, path);
        // A body passed with GET or DELETE is dropped. Other methods send JSON even when no body
        // was given: the cancel call in raisingARequest() posts "{}", not an empty body.
        const QByteArray bytes = method == "GET" || method == "DELETE" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        return QCoro::waitFor(send(m_nam, request, method, bytes));
    }
    // The status is lost here. A reply that is not a JSON object reads as an empty one, whose
    // absent keys turn into 0, false or an empty string, so use fetch() where the status itself
    // matters.
    QJsonObject object(const QByteArray &user, const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        return QJsonDocument::fromJson(fetch(user, method, path, body).body).object();
    }
    // For endpoints that answer with a bare array, such as the queue. The task lists wrap their
    // rows in "results" and are read through object() instead.
    QJsonArray array(const QByteArray &user, const QString &path)
    {
        return QJsonDocument::fromJson(fetch(user, "GET", path).body).array();
    }

    // Raises a work-from-home request with one attached PDF. Only the answers in data vary between
    // callers, so a refusal can be steered by leaving answers out of it.
    Answer submit(const QByteArray &user, const QJsonObject &data)
    {
        const QByteArray boundary = "tasks-boundary";
        // Writes one part: delimiter, headers, a blank line, the value and a closing line break.
        // field("template", "work-from-home") gives the delimiter --tasks-boundary, a
        // Content-Disposition naming template, an empty line and then the value. A non-empty file
        // name adds the filename and a content type, which makes it a file part.
        auto field = [&](const QByteArray &name, const QByteArray &value, const QByteArray &file = {}) {
            QByteArray part = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"";
            if (!file.isEmpty())
                part += "; filename=\"" + file + "\"\r\nContent-Type: application/pdf";
            return part + "\r\n\r\n" + value + "\r\n";
        };
        // The last delimiter carries two extra dashes, which mark the end of a multipart body;
        // without them a parser would still expect another part.
        const QByteArray body = field("template", "work-from-home") +
                                field("data", QJsonDocument(data).toJson(QJsonDocument::Compact)) +
                                field("file__proof", "%PDF-1.4", "note.pdf") + "--" + boundary + "--\r\n";
        QNetworkRequest request(m_server->url("/api/forms/submissions/"));
        // The boundary is given here without the leading dashes and must be the string used in the
        // body, or the server cannot split the parts.
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=") + boundary);
        request.setRawHeader("Authorization", bearerFor(user));
        return QCoro::waitFor(send(m_nam, request, "POST", body));
    }

private slots:
    void init()
    {
        startAfresh(m_server, kTasksFixtures);
    }
    void cleanup() { m_server.reset(); }

    // Checked for two users, because the received list and its counter depend on who asks.
    void summaryAgreesWithTheLists()
    {
        for (const QByteArray user : {"crm.admin", "hrms.user"}) {
            const QJsonObject summary = object(user, "GET", "/api/tasks/summary/");
            const QJsonArray received = object(user, "GET", "/api/tasks/tasks/?scope=received").value("results").toArray();
            // The counter covers open work, not just the PENDING status: rows that are PENDING,
            // IN_PROGRESS and DONE count as 2. Each comparison adds 0 or 1.
            int open = 0;
            for (const QJsonValue &t : received) {
                QVERIFY(t.toObject().value("is_assignee").toBool());
                const QString s = t.toObject().value("status").toString();
                open += s == "PENDING" || s == "IN_PROGRESS";
            }
            QCOMPARE(summary.value("received_pending").toInt(), open);
            QVERIFY(summary.value("can_assign").toBool());
            // Every task a list serves opens in its detail.
            for (const QJsonValue &t : object(user, "GET", "/api/tasks/tasks/?scope=all").value("results").toArray())
                QCOMPARE(fetch(user, "GET", QStringLiteral("/api/tasks/tasks/%1/").arg(t.toObject().value("id").toInteger())).status, 200);
        }
        // The opposite case for can_assign; without it a backend that answered true to everybody
        // would pass the loop above.
        QVERIFY(!object("exec.meera", "GET", "/api/tasks/summary/").value("can_assign").toBool());
    }

    // One task is followed through its whole life. Its id is read from the assignee's list, not
    // from the create answer, which also proves that the task reached that person.
    void createStatusReviewDelete()
    {
        const Answer made = fetch("crm.admin", "POST", "/api/tasks/tasks/",
                                  QJsonObject{{"title", "Count the stock"}, {"description", ""}, {"priority", "LOW"},
                                              {"assignees", QJsonArray{2, 15}}, {"recurrence", "NONE"}, {"time", "09:00"},
                                              {"reminder_lead_minutes", 60}});
        QCOMPARE(made.status, 201);
        // The search ignores case, since "count" has to find "Count the stock". A size of 1 also
        // means that no other task received by this user matches the word.
        const QJsonArray mine = object("hrms.user", "GET", "/api/tasks/tasks/?scope=received&q=count").value("results").toArray();
        QCOMPARE(mine.size(), 1);
        const qint64 id = mine.first().toObject().value("id").toInteger();
        // The same body is posted twice and only the user differs: the creator is refused, the
        // assignee may move the status.
        QCOMPARE(fetch("crm.admin", "POST", QStringLiteral("/api/tasks/tasks/%1/status/").arg(id), {{"status", "DONE"}}).status, 403);
        QCOMPARE(object("hrms.user", "POST", QStringLiteral("/api/tasks/tasks/%1/status/").arg(id), {{"status", "DONE"}}).value("status").toString(),
                 QStringLiteral("DONE"));
        // A count of 1 means the new task started without reviews and that this one was stored.
        QCOMPARE(object("hrms.user", "POST", QStringLiteral("/api/tasks/tasks/%1/review/").arg(id), {{"comment", "Done"}, {"rating", 4}})
                     .value("review_count").toInt(), 1);
        QCOMPARE(fetch("crm.admin", "DELETE", QStringLiteral("/api/tasks/tasks/%1/").arg(id)).status, 204);
        // Asked as the assignee, so the delete has to take the task away from them too and not
        // only from its creator.
        QCOMPARE(fetch("hrms.user", "GET", QStringLiteral("/api/tasks/tasks/%1/").arg(id)).status, 404);
    }

    // Each person's own requests name them as the people table does, by name and id, and carry
    // the code and department of their employee record where they have one.
    void ownRequestsNameTheirSubmitter()
    {
        // Taken from the fixtures and not from the server, which keeps the expected names
        // independent of the answers under test. The table is keyed by login.
        const QHash<QString, QJsonObject> people = peopleTable(kTasksFixtures);
        QHash<QString, QJsonObject> employees;
        for (const QJsonValue &v : array("hrms.user", "/api/hrms/employees/"))
            employees.insert(v.toObject().value("username").toString(), v.toObject());
        // Guards the conditional check further down: if these two were missing from the employees,
        // the code and department comparisons would be skipped without a failure.
        QVERIFY(employees.contains("hrms.user") && employees.contains("crm.admin"));
        // Raised before any list is read, so the loop covers requests created at run time as well
        // as those from the fixtures.
        for (const QByteArray &user : {QByteArray("hrms.user"), QByteArray("crm.admin")})
            QCOMPARE(submit(user, QJsonObject{{"from_date", "2026-01-02"}, {"to_date", "2026-01-02"},
                                              {"reason", "Plumber"}, {"reachable", true}}).status,
                     201);
        int seen = 0;
        for (const QByteArray &user : {QByteArray("hrms.user"), QByteArray("crm.admin"), QByteArray("crm.multi"), QByteArray("exec.meera")}) {
            for (const QJsonValue &v : array(user, "/api/forms/submissions/")) {
                const QJsonObject s = v.toObject();
                QCOMPARE(s.value("submitted_by_name").toString(), people.value(user).value("full_name").toString());
                QCOMPARE(s.value("submitted_by").toInteger(), people.value(user).value("id").toInteger());
                // A person without an employee record has no code or department to compare, so
                // only their name and id are checked.
                if (employees.contains(user)) {
                    QCOMPARE(s.value("employee_code").toString(), employees.value(user).value("employee_code").toString());
                    QCOMPARE(s.value("department_name").toString(), employees.value(user).value("department_name").toString());
                }
                ++seen;
            }
        }
        // Empty lists would let the loops pass without comparing anything. At most two of the
        // requests seen were raised above, so 9 needs at least seven that were there from the
        // start.
        QVERIFY(seen >= 9);
    }

    // A raised request names its missing answers, then lands in the raiser's list and the queue.
    void raisingARequest()
    {
        const Answer refused = submit("hrms.user", QJsonObject{{"from_date", "2026-01-02"}});
        QCOMPARE(refused.status, 400);
        const QJsonObject fields = QJsonDocument::fromJson(refused.body).object().value("fields").toObject();
        QVERIFY(fields.contains("reason") && fields.contains("to_date"));
        // Read after the refused attempt and before the accepted one. The later checks are
        // relative to it, so they hold however many requests the fixtures put in the queue.
        const int queued = array("crm.admin", "/api/forms/submissions/queue/").size();
        const Answer made = submit("hrms.user", QJsonObject{{"from_date", "2026-01-02"}, {"to_date", "2026-01-02"},
                                                            {"reason", "Plumber"}, {"reachable", true}});
        QCOMPARE(made.status, 201);
        const QJsonObject s = QJsonDocument::fromJson(made.body).object();
        QVERIFY(s.value("reference").toString().startsWith("FR-"));
        // This flag depends on the viewer: it is true here because the raiser gets the answer, and
        // formsRightsAndDecisions() expects it false throughout the admin's queue.
        QVERIFY(s.value("is_mine").toBool());
        QCOMPARE(s.value("files").toArray().first().toObject().value("original_name").toString(), QStringLiteral("note.pdf"));
        QCOMPARE(array("crm.admin", "/api/forms/submissions/queue/").size(), queued + 1);
        const qint64 id = s.value("id").toInteger();
        QCOMPARE(fetch("hrms.user", "POST", QStringLiteral("/api/forms/submissions/%1/cancel/").arg(id)).status, 200);
        // Cancelling takes the request out of the approver's queue, which brings the count back to
        // where it began.
        QCOMPARE(array("crm.admin", "/api/forms/submissions/queue/").size(), queued);
    }

    void formsRightsAndDecisions()
    {
        QVERIFY(object("crm.admin", "GET", "/api/forms/meta/").value("can_approve").toBool());
        QVERIFY(!object("hrms.user", "GET", "/api/forms/meta/").value("can_approve").toBool());
        QCOMPARE(fetch("hrms.user", "GET", "/api/forms/submissions/queue/").status, 403);
        // Asking for inactive templates does not widen the answer for a user who cannot approve;
        // they still get the active ones only.
        for (const QJsonValue &t : array("hrms.user", "/api/forms/templates/?include_inactive=1"))
            QVERIFY(t.toObject().value("is_active").toBool());
        const QJsonArray queue = array("crm.admin", "/api/forms/submissions/queue/");
        for (const QJsonValue &s : queue)
            QVERIFY(!s.toObject().value("is_mine").toBool());
        // The admin's own pending request is never theirs to decide.
        qint64 own = 0;
        // Keeps the last pending request found. Zero stands for none, and the check after the loop
        // stops the slot before a request with id 0 is posted.
        for (const QJsonValue &s : array("crm.admin", "/api/forms/submissions/"))
            if (s.toObject().value("status").toString() == "PENDING")
                own = s.toObject().value("id").toInteger();
        QVERIFY(own);
        QCOMPARE(fetch("crm.admin", "POST", QStringLiteral("/api/forms/submissions/%1/decide/").arg(own),
                       {{"decision", "APPROVED"}, {"remarks", ""}}).status, 403);
        // The queue was fetched before any decision and is not refreshed, so its first row is
        // still undecided at this point.
        const qint64 first = queue.first().toObject().value("id").toInteger();
        QCOMPARE(fetch("crm.admin", "POST", QStringLiteral("/api/forms/submissions/%1/decide/").arg(first),
                       {{"decision", "APPROVED"}, {"remarks", ""}}).status, 204);
        QCOMPARE(array("crm.admin", "/api/forms/submissions/queue/").size(), queue.size() - 1);
        // A decision is final: rejecting the request just approved is refused with 400, even
        // though remarks are given.
        QCOMPARE(fetch("crm.admin", "POST", QStringLiteral("/api/forms/submissions/%1/decide/").arg(first),
                       {{"decision", "REJECTED"}, {"remarks", "x"}}).status, 400);
        // The request pop-up's notification names a pending request of the queue.
        bool found = false;
        // The notification's object_id is used as a submission id, and the admin must be able to
        // open that request. Without a notification of this type found stays false and the slot
        // fails.
        for (const QJsonValue &n : array("crm.admin", "/api/crm/notifications/?portal=HRMS"))
            if (n.toObject().value("type").toString() == "FORM_REQUEST_SUBMITTED")
                found = fetch("crm.admin", "GET", QStringLiteral("/api/forms/submissions/%1/").arg(n.toObject().value("object_id").toInteger())).status == 200;
        QVERIFY(found);
        QCOMPARE(object("crm.admin", "GET", "/api/forms/templates/work-from-home/").value("slug").toString(), QStringLiteral("work-from-home"));
    }
};
// Q_OBJECT sits in a .cpp file here, so the moc output has to be included below the class for its
// slots to be known.
NORVANE_TEST(TstDevServerTasks)

#include "tst_devserver_tasks.moc"
