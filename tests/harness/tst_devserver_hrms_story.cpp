#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

using namespace devserver_test;

// HRMS writes of the development backend sent as the application sends them, each read back
// from the records: a KRA template saved, a plan's draft edited and issued, a claim's road.
class TstDevServerHrmsStory : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    Answer send(const QByteArray &user, const QByteArray &method, const QString &path,
                const QJsonObject &body = {})
    {
        return call(m_nam, *m_server, user, method, path, body);
    }

    Answer sendKeyed(const QByteArray &user, const QString &path, const QJsonObject &body, const QByteArray &key)
    {
        return devserver_test::call(m_nam, *m_server, user, "POST", path, body, key);
    }

    QJsonDocument read(const QByteArray &user, const QString &path)
    {
        const Answer a = send(user, "GET", path);
        return a.status == 200 ? QJsonDocument::fromJson(a.body) : QJsonDocument();
    }

    static QJsonObject byId(const QJsonArray &rows, qint64 id)
    {
        for (const QJsonValue &v : rows)
            if (v.toObject().value("id").toInteger() == id)
                return v.toObject();
        return {};
    }

    // The KRA list as the template editor sends it: no ids, each KPI with its four keys.
    static QJsonArray editorKras(int firstWeight, int secondWeight)
    {
        const auto kpi = [](const char *name, const char *unit) {
            return QJsonObject{{"name", name}, {"unit", unit}, {"direction", "HIGHER"}, {"only_designation", false}};
        };
        return {QJsonObject{{"title", "Revenue"}, {"description", "New business"}, {"weight", firstWeight},
                            {"kpis", QJsonArray{kpi("New mandates", "COUNT")}}},
                QJsonObject{{"title", "Client care"}, {"description", ""}, {"weight", secondWeight},
                            {"kpis", QJsonArray{kpi("Renewal rate", "PERCENT"), kpi("Complaints closed", "COUNT")}}}};
    }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    // root.admin saves "Sales scorecard", creates a designation template and removes it; the
    // list reads each change. Someone outside HR and a template whose weights miss 100 change nothing.
    // A leave request names its employee's department and designation as the employee master does.
    void leaveRequestsNameTheMastersPlaces()
    {
        const auto collection = [](const QString &file, const char *name) {
            QFile f(QStringLiteral(NORVANE_DEVSERVER_FIXTURES "/data/") + file);
            if (!f.open(QIODevice::ReadOnly))
                return QJsonArray();
            return QJsonDocument::fromJson(f.readAll()).object().value("collections").toObject().value(name).toArray();
        };
        QHash<int, QJsonObject> master;
        for (const QJsonValue &v : collection("employees.json", "hr_employee_records"))
            master.insert(v.toObject().value("id").toInt(), v.toObject());
        const QJsonArray requests = collection("hrms.json", "leave_requests");
        QVERIFY(!master.isEmpty() && !requests.isEmpty());
        for (const QJsonValue &v : requests) {
            const QJsonObject r = v.toObject();
            const auto found = master.constFind(r.value("employee").toInt());
            if (found == master.constEnd() || !r.contains("employee_department"))
                continue;
            const QString who = r.value("full_name").toString();
            QCOMPARE(r.value("employee_department").toString(), found->value("department_name").toString());
            QCOMPARE(r.value("employee_designation").toString(), found->value("designation_name").toString());
            QVERIFY2(!who.isEmpty(), qPrintable(QString::number(r.value("id").toInt())));
        }
    }

    void kraTemplateSavedCreatedAndRemoved()
    {
        const QJsonObject sales = byId(read("root.admin", "/api/hrms/kra-templates/").array(), 9401);
        QCOMPARE(sales.value("name").toString(), QStringLiteral("Sales scorecard"));
        const QJsonObject saved{{"scope", "DEPARTMENT"}, {"department", 1}, {"designation", QJsonValue()},
                                {"name", "Sales FY 26-27"}, {"kras", editorKras(50, 50)}};
        QCOMPARE(send("lms.officer", "PUT", "/api/hrms/kra-templates/9401/", saved).status, 403);
        QJsonObject short90 = saved;
        short90.insert("kras", editorKras(50, 40));
        QCOMPARE(send("root.admin", "PUT", "/api/hrms/kra-templates/9401/", short90).status, 400);
        QCOMPARE(send("root.admin", "PUT", "/api/hrms/kra-templates/9401/", saved).status, 200);

        QJsonArray listed = read("root.admin", "/api/hrms/kra-templates/").array();
        const QJsonObject after = byId(listed, 9401);
        QCOMPARE(after.value("name").toString(), QStringLiteral("Sales FY 26-27"));
        QCOMPARE(after.value("target_name").toString(), QStringLiteral("Sales"));
        QCOMPARE(after.value("total_weight").toInt(), 100);
        QCOMPARE(after.value("kras").toArray().size(), 2);
        QCOMPARE(after.value("kras")[1]["kpis"].toArray().size(), 2);
        // A manager starting a Sales scorecard from it gets the saved KRAs.
        const QJsonObject draft = read("hrms.user", "/api/hrms/kra/assign/?employee=16&cycle=9001&template=9401").object();
        QCOMPARE(draft.value("kras")[1]["title"].toString(), QStringLiteral("Client care"));

        const QJsonObject forRole{{"scope", "DESIGNATION"}, {"department", QJsonValue()}, {"designation", 11},
                                  {"name", ""}, {"kras", editorKras(70, 30)}};
        const Answer made = sendKeyed("hrms.user", "/api/hrms/kra-templates/", forRole, "tmpl-1");
        QCOMPARE(made.status, 201);
        const qint64 id = QJsonDocument::fromJson(made.body).object().value("id").toInteger();
        // The editor's resend under the same key answers the same template.
        const Answer again = sendKeyed("hrms.user", "/api/hrms/kra-templates/", forRole, "tmpl-1");
        QCOMPARE(again.status, 201);
        QCOMPARE(QJsonDocument::fromJson(again.body).object().value("id").toInteger(), id);
        listed = read("root.admin", "/api/hrms/kra-templates/").array();
        QCOMPARE(listed.size(), 4);
        QCOMPARE(byId(listed, id).value("target_name").toString(), QStringLiteral("Relationship Manager"));
        QCOMPARE(send("hrms.user", "POST", "/api/hrms/kra-templates/", forRole).status, 400); // one per designation
        QCOMPARE(send("root.admin", "POST", "/api/hrms/kra-templates/",
                      {{"scope", "DESIGNATION"}, {"designation", QJsonValue()}, {"kras", editorKras(70, 30)}}).status,
                 400);

        QCOMPARE(send("lms.officer", "DELETE", QStringLiteral("/api/hrms/kra-templates/%1/").arg(id)).status, 403);
        QCOMPARE(send("root.admin", "DELETE", QStringLiteral("/api/hrms/kra-templates/%1/").arg(id)).status, 204);
        QVERIFY(byId(read("root.admin", "/api/hrms/kra-templates/").array(), id).isEmpty());
        QCOMPARE(send("root.admin", "DELETE", QStringLiteral("/api/hrms/kra-templates/%1/").arg(id)).status, 404);
    }

    // HR edits Farah Khan's draft as the editor sends it (no employee, no issue) and issues it:
    // her own account as reviewer is refused on both, the issued plan shows in her My PIP and
    // its detail carries the days left as the list does.
    void planDraftEditedAndIssued()
    {
        const QJsonObject before = read("hrms.user", "/api/hrms/pips/9703/").object();
        QCOMPARE(before.value("status").toString(), QStringLiteral("DRAFT"));
        const QDate start = QDate::fromString(before.value("start_date").toString(), Qt::ISODate);
        QVERIFY(start.isValid());
        // A draft is hidden from its employee.
        QCOMPARE(send("farah.khan@firm.in", "GET", "/api/hrms/pips/9703/").status, 404);

        QJsonObject body{{"reviewer", 2}, {"reason", "Follow-ups slip past a week"}, {"support", "Weekly one-to-one"},
                         {"start_date", start.toString(Qt::ISODate)}, {"end_date", start.addDays(30).toString(Qt::ISODate)},
                         {"check_in_every_days", 14},
                         {"items", QJsonArray{QJsonObject{{"title", "Call back within a day"}, {"target", "95%"},
                                                          {"due_date", QJsonValue()}}}}};
        QJsonObject own = body;
        own.insert("reviewer", 517); // Farah Khan's own account
        QCOMPARE(send("hrms.user", "PUT", "/api/hrms/pips/9703/", own).status, 400);
        QCOMPARE(send("lms.officer", "PUT", "/api/hrms/pips/9703/", body).status, 403);
        const Answer put = send("hrms.user", "PUT", "/api/hrms/pips/9703/", body);
        QCOMPARE(put.status, 200);
        QJsonObject plan = QJsonDocument::fromJson(put.body).object();
        QCOMPARE(plan.value("reviewer_name").toString(), QStringLiteral("Meera Iyer"));
        QCOMPARE(plan.value("employee_name").toString(), QStringLiteral("Farah Khan"));
        QCOMPARE(plan.value("items")[0]["status"].toString(), QStringLiteral("OPEN"));
        QCOMPARE(plan.value("items")[0]["status_display"].toString(), QStringLiteral("In progress"));

        QCOMPARE(send("lms.officer", "POST", "/api/hrms/pips/9703/issue/").status, 403);
        QCOMPARE(send("hrms.user", "POST", "/api/hrms/pips/9703/issue/").status, 200);
        QCOMPARE(send("hrms.user", "POST", "/api/hrms/pips/9703/issue/").status, 400);
        QCOMPARE(send("hrms.user", "PUT", "/api/hrms/pips/9703/", body).status, 400);

        plan = read("farah.khan@firm.in", "/api/hrms/pips/9703/").object();
        QCOMPARE(plan.value("status").toString(), QStringLiteral("ACTIVE"));
        QCOMPARE(plan.value("reason").toString(), QStringLiteral("Follow-ups slip past a week"));
        QCOMPARE(plan.value("check_in_every_days").toInt(), 14);
        const QJsonObject listed = byId(read("hrms.user", "/api/hrms/pips/").object().value("results").toArray(), 9703);
        QCOMPARE(plan.value("days_left"), listed.value("days_left"));
        QVERIFY(plan.value("days_left").isDouble());
        QVERIFY(!byId(read("farah.khan@firm.in", "/api/hrms/pips/me/").object().value("mine").toArray(), 9703).isEmpty());
        QVERIFY(!byId(read("hrms.user", "/api/hrms/pips/me/").object().value("reviewing").toArray(), 9703).isEmpty());
    }

    // The detail of an overdue plan reads as the list; only HR and the plan's parties open it.
    void planDetailIsTheParties()
    {
        const QJsonObject listed = byId(read("hrms.user", "/api/hrms/pips/").object().value("results").toArray(), 9702);
        QVERIFY(listed.value("days_left").toInteger() < 0);
        QCOMPARE(read("hrms.user", "/api/hrms/pips/9702/").object().value("days_left"), listed.value("days_left"));
        QCOMPARE(read("chitra.iyer@firm.in", "/api/hrms/pips/9702/").object().value("days_left"), listed.value("days_left"));
        QCOMPARE(send("tarun.shah@firm.in", "GET", "/api/hrms/pips/9702/").status, 403);
        QCOMPARE(send("lms.officer", "GET", "/api/hrms/pips/9702/").status, 403);
        QCOMPARE(send("hrms.user", "GET", "/api/hrms/pips/99999/").status, 404);
        // A closed plan has no days left.
        QVERIFY(!read("hrms.user", "/api/hrms/pips/9704/").object().contains("days_left"));
    }

    // Without reimbursement rights and without a team, lms.officer gets empty lists and every
    // decision, amount and payout is refused; the claim stays where it was.
    void claimsAnswerFromTheReimbursementRights()
    {
        Answer a = send("lms.officer", "GET", "/api/hrms/reimbursements/approval-queue/");
        QCOMPARE(a.status, 200);
        QVERIFY(QJsonDocument::fromJson(a.body).array().isEmpty());
        a = send("lms.officer", "GET", "/api/hrms/reimbursements/all/");
        QCOMPARE(a.status, 200);
        QVERIFY(QJsonDocument::fromJson(a.body).array().isEmpty());
        QCOMPARE(send("lms.officer", "POST", "/api/hrms/reimbursements/21/decide/",
                      {{"decision", "APPROVED"}, {"remarks", ""}}).status, 403);
        QCOMPARE(send("lms.officer", "POST", "/api/hrms/reimbursements/24/amount/",
                      {{"approved_amount", 1}, {"remarks", "typo"}}).status, 403);
        QCOMPARE(send("lms.officer", "POST", "/api/hrms/reimbursements/24/mark-paid/",
                      {{"payment_reference", "UTR1"}, {"payment_date", "2026-01-20"}}).status, 403);
        QCOMPARE(send("lms.officer", "POST", "/api/hrms/reimbursements/mark-paid-bulk/",
                      {{"claims", QJsonArray{QJsonObject{{"id", 24}, {"payment_reference", "UTR1"}}}},
                       {"payment_date", "2026-01-20"}}).status, 403);
        const QJsonArray record = read("root.admin", "/api/hrms/reimbursements/all/").array();
        QCOMPARE(byId(record, 21).value("stage").toString(), QStringLiteral("MANAGER"));
        QVERIFY(byId(record, 21).value("first_approver_name").toString().isEmpty());
        QCOMPARE(byId(record, 24).value("status").toString(), QStringLiteral("APPROVED"));

        // crm.admin (Asha Rao) leads Ravi Menon, Chitra Iyer and Meera Iyer: their claims at the
        // manager stage and the one she passed on reach her; Kavya Rao's (Ravi's team) do not.
        const QJsonArray queue = read("crm.admin", "/api/hrms/reimbursements/approval-queue/").array();
        QSet<qint64> ids;
        for (const QJsonValue &v : queue)
            ids.insert(v.toObject().value("id").toInteger());
        QCOMPARE(ids, (QSet<qint64>{3, 8, 21, 23}));
        for (const QJsonValue &v : read("crm.admin", "/api/hrms/reimbursements/all/").array())
            QVERIFY(QSet<QString>({"Ravi Menon", "Chitra Iyer", "Meera Iyer"}).contains(v.toObject().value("full_name").toString()));
        // The final approval and the payout are not a team leader's.
        QCOMPARE(send("crm.admin", "POST", "/api/hrms/reimbursements/8/decide/",
                      {{"decision", "APPROVED"}, {"remarks", ""}}).status, 403);
        QCOMPARE(send("crm.admin", "POST", "/api/hrms/reimbursements/22/decide/",
                      {{"decision", "REJECTED"}, {"remarks", "no"}}).status, 403);
        QCOMPARE(send("crm.admin", "POST", "/api/hrms/reimbursements/24/mark-paid/",
                      {{"payment_reference", "UTR1"}, {"payment_date", "2026-01-20"}}).status, 403);
    }

    // Claim 21 walks its road as the approval screens send it: the manager approves, HR gives
    // the final approval and pays; each step is an event naming who and when, after SUBMITTED.
    void claimRoadIsItsEvents()
    {
        const QString decide = QStringLiteral("/api/hrms/reimbursements/21/decide/");
        QCOMPARE(send("crm.admin", "POST", decide, {{"decision", "APPROVED"}, {"remarks", ""}}).status, 200);
        QCOMPARE(send("hrms.user", "POST", decide, {{"decision", "APPROVED"}, {"approved_amount", 1500}, {"remarks", "ok"}}).status, 200);
        QCOMPARE(send("hrms.user", "POST", "/api/hrms/reimbursements/21/mark-paid/",
                      {{"payment_reference", "UTR77"}, {"payment_date", "2026-01-20"}}).status, 200);
        const QJsonObject claim = byId(read("hrms.user", "/api/hrms/reimbursements/all/").array(), 21);
        QCOMPARE(claim.value("status").toString(), QStringLiteral("PAID"));
        const QJsonArray events = claim.value("events").toArray();
        const QList<QPair<QString, QString>> expected{{"SUBMITTED", "Ravi Menon"}, {"MANAGER_APPROVED", "Asha Rao"},
                                                      {"ADMIN_APPROVED", "Meera Iyer"}, {"PAID", "Meera Iyer"}};
        QCOMPARE(events.size(), expected.size());
        for (qsizetype i = 0; i < events.size(); ++i) {
            const QJsonObject e = events[i].toObject();
            QCOMPARE(e.value("action").toString(), expected[i].first);
            QCOMPARE(e.value("actor_name").toString(), expected[i].second);
            QVERIFY2(QDateTime::fromString(e.value("at").toString(), Qt::ISODate).isValid(), qPrintable(e.value("at").toString()));
        }
        QCOMPARE(claim.value("first_approver_name").toString(), QStringLiteral("Asha Rao"));
        QCOMPARE(claim.value("paid_by_name").toString(), QStringLiteral("Meera Iyer"));
    }

    // Every claim on record carries the events its fields tell: submitted once out of draft, the
    // manager's approval under the first approver's name, the final one under the approver's,
    // the payment under the payer's.
    void recordedClaimsCarryTheirEvents()
    {
        QJsonArray claims = read("root.admin", "/api/hrms/reimbursements/all/").array();
        QVERIFY(claims.size() >= 16);
        const auto last = [](const QJsonObject &claim, const QString &action) {
            QJsonObject found;
            for (const QJsonValue &v : claim.value("events").toArray())
                if (v.toObject().value("action").toString() == action)
                    found = v.toObject();
            return found;
        };
        for (const QJsonValue &v : claims) {
            const QJsonObject c = v.toObject();
            const QByteArray what = c.value("claim_number").toString().toUtf8();
            const QString status = c.value("status").toString();
            QVERIFY2(last(c, "SUBMITTED").value("actor_name") == c.value("full_name"), what.constData());
            if (!c.value("first_approver_name").toString().isEmpty())
                QVERIFY2(last(c, "MANAGER_APPROVED").value("actor_name") == c.value("first_approver_name"), what.constData());
            if (status == u"APPROVED" || status == u"PAID")
                QVERIFY2(last(c, "ADMIN_APPROVED").value("actor_name") == c.value("approver_name"), what.constData());
            if (status == u"PAID")
                QVERIFY2(last(c, "PAID").value("actor_name") == c.value("paid_by_name"), what.constData());
        }
    }

    // Job postings are posted by people of the table, and a panel names its members as the
    // employee master does, on record and when the panel dialog sets them.
    void recruitmentNamesThePeopleOfTheMaster()
    {
        const QHash<QString, QJsonObject> people = peopleTable(QStringLiteral(NORVANE_DEVSERVER_FIXTURES));
        QHash<qint64, QJsonObject> staff;
        for (const QJsonValue &v : read("hrms.user", "/api/hrms/employees/").array())
            staff.insert(v.toObject().value("id").toInteger(), v.toObject());
        for (const QJsonValue &v : read("hrms.user", "/api/hrms/job-postings/").array()) {
            const QJsonObject p = v.toObject();
            const QString by = p.value("posted_by_username").toString();
            QVERIFY2(people.contains(by), qPrintable(by));
            if (!p.value("posted_by_name").isNull())
                QCOMPARE(p.value("posted_by_name"), people.value(by).value("full_name"));
        }
        const auto sameAsMaster = [&](const QJsonArray &panel) {
            for (const QJsonValue &m : panel) {
                const QJsonObject member = m.toObject();
                const QJsonObject e = staff.value(member.value("employee").toInteger());
                QVERIFY2(!e.isEmpty(), qPrintable(member.value("name").toString()));
                QCOMPARE(member.value("name"), e.value("full_name"));
                QCOMPARE(member.value("code"), e.value("employee_code"));
                QCOMPARE(member.value("username"), e.value("username"));
                QCOMPARE(member.value("email"), e.value("email"));
            }
        };
        int members = 0;
        for (const QJsonValue &v : read("hrms.user", "/api/hrms/interviews/").array()) {
            sameAsMaster(v.toObject().value("panel_members").toArray());
            if (QTest::currentTestFailed())
                return;
            members += int(v.toObject().value("panel_members").toArray().size());
        }
        QVERIFY(members >= 8);

        // The panel dialog sends employee ids; the answer and the list name them from the master.
        const Answer set = send("hrms.user", "PUT", "/api/hrms/interviews/203/",
                                {{"panel", QJsonArray{142, 11}}, {"lead", 11}, {"mode", "IN_PERSON"}, {"meeting_link", ""},
                                 {"venue", "Mumbai office, room 2"}, {"round_type", "HR"}, {"duration_minutes", 30}});
        QCOMPARE(set.status, 200);
        const QJsonArray panel = QJsonDocument::fromJson(set.body).object().value("panel_members").toArray();
        QCOMPARE(panel.size(), 2);
        sameAsMaster(panel);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(panel[1]["name"].toString(), QStringLiteral("Asha Rao"));
        // A new posting names who posted it.
        const Answer posted = send("hrms.user", "POST", "/api/hrms/job-postings/",
                                   {{"title", "Data Analyst"}, {"department", QJsonValue()}, {"description", ""},
                                    {"requirements", ""}, {"openings", 1}});
        QCOMPARE(posted.status, 201);
        QCOMPARE(QJsonDocument::fromJson(posted.body).object().value("posted_by_name").toString(), QStringLiteral("Meera Iyer"));
    }
};

NORVANE_TEST(TstDevServerHrmsStory)
#include "tst_devserver_hrms_story.moc"
