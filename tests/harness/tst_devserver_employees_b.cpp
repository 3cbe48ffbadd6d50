#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

using namespace devserver_test;

// The employee area's changes in the development backend: reporting lines refuse loops and
// one's own, HR decides others' corrections only, exits are recorded and revised.
class TstDevServerEmployeesB : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    Answer call(const QByteArray &user, const QByteArray &method, const QString &path,
                const QJsonObject &body = {})
    {
        return devserver_test::call(m_nam, *m_server, user, method, path, body);
    }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    // A designation made under a department is listed under that department's name.
    void newDesignationCarriesItsDepartmentsName()
    {
        const Answer made = call("root.admin", "POST", "/api/hrms/designations/", {{"name", "Internal Auditor"}, {"department", 3}});
        QCOMPARE(made.status, 201);
        bool listed = false;
        for (const QJsonValue &v : QJsonDocument::fromJson(call("root.admin", "GET", "/api/hrms/designations/").body).array()) {
            const QJsonObject d = v.toObject();
            if (d.value("name").toString() != QStringLiteral("Internal Auditor"))
                continue;
            listed = true;
            QCOMPARE(d.value("department").toInt(), 3);
            QCOMPARE(d.value("department_name").toString(), QStringLiteral("Operations"));
        }
        QVERIFY(listed);
    }

    void reportingLinesRefuseLoopsAndOwn()
    {
        // Farah (17) stands under Asha (11) through Meera: Asha under Farah is a loop.
        Answer a = call("crm.admin", "POST", "/api/hrms/org-chart/set-manager/", {{"employee", 11}, {"reporting_manager", 17}});
        QCOMPARE(a.status, 403); // Asha is crm.admin: her own line
        a = call("crm.admin", "POST", "/api/hrms/org-chart/set-manager/", {{"employee", 142}, {"reporting_manager", 18}});
        QCOMPARE(a.status, 400);
        QVERIFY(a.body.contains("loop"));
        a = call("crm.admin", "POST", "/api/hrms/org-chart/set-manager/", {{"employee", 18}, {"reporting_manager", 12}});
        QCOMPARE(a.status, 200);
        const QJsonObject chart = QJsonDocument::fromJson(call("crm.admin", "GET", "/api/hrms/org-chart/").body).object();
        QVERIFY(QJsonDocument(chart).toJson().contains("Joel Mathew"));
        a = call("crm.admin", "POST", "/api/hrms/org-chart/set-hrms-role/", {{"user", 1}, {"role", QJsonValue::Null}});
        QCOMPARE(a.status, 403);
    }

    void advisorOffersAFix()
    {
        const QJsonObject in = QJsonDocument::fromJson(call("root.admin", "GET", "/api/auth/login-access/insights/").body).object();
        bool fix = false;
        for (const QJsonValue &f : in.value("findings").toArray())
            fix = fix || f.toObject().value("action").toObject().value("mac_rules").toArray().size() == 2;
        QVERIFY(fix);
        // The company library lists its documents, one of them without a file.
        QCOMPARE(QJsonDocument::fromJson(call("hrms.user", "GET", "/api/hrms/documents/").body).array().size(), 3);
    }

    void correctionsAndExits()
    {
        // Meera (hrms.user) may not decide; HR rejects with a reason.
        Answer a = call("hrms.user", "POST", "/api/hrms/employee-documents/corrections/1/decide/", {{"action", "approve"}, {"note", ""}});
        QCOMPARE(a.status, 403);
        a = call("crm.admin", "POST", "/api/hrms/employee-documents/corrections/1/decide/", {{"action", "reject"}, {"note", " "}});
        QCOMPARE(a.status, 400);
        a = call("crm.admin", "POST", "/api/hrms/employee-documents/corrections/1/decide/", {{"action", "approve"}, {"note", ""}});
        QCOMPARE(a.status, 200);
        QCOMPARE(QJsonDocument::fromJson(a.body).object().value("status").toString(), QStringLiteral("APPROVED"));
        // Who decided, recorded and revised is named as people, never by login: Asha by the
        // employee master, root.admin (no employee) by the people table.
        QCOMPARE(QJsonDocument::fromJson(a.body).object().value("decided_by_name").toString(), QStringLiteral("Asha Rao"));
        a = call("crm.admin", "POST", "/api/hrms/employees/18/offboard/",
                 {{"status", "RESIGNED"}, {"reason", "Studies"}, {"notice_period_days", 60}, {"notice_start_date", "2030-03-01"}});
        QCOMPARE(a.status, 201);
        QCOMPARE(QJsonDocument::fromJson(a.body).object().value("last_working_day").toString(), QStringLiteral("2030-04-30"));
        QCOMPARE(QJsonDocument::fromJson(a.body).object().value("exit_recorded_by_name").toString(), QStringLiteral("Asha Rao"));
        a = call("root.admin", "POST", "/api/hrms/employees/18/exit/",
                 {{"last_working_day", "2030-04-20"}, {"revision_type", "RECOVERED"}, {"reason", "Early release"}});
        QCOMPARE(a.status, 200);
        const QJsonObject r = QJsonDocument::fromJson(a.body).object();
        QCOMPARE(r.value("notice_shortfall_days").toInt(), 10);
        QCOMPARE(r.value("exit_revisions").toArray().size(), 1);
        QCOMPARE(r.value("exit_revisions").toArray().first().toObject().value("revised_by").toString(), QStringLiteral("Root Admin"));
        const QJsonObject kept = QJsonDocument::fromJson(call("root.admin", "GET", "/api/hrms/employees/18/").body).object();
        QCOMPARE(kept.value("exit_recorded_by_name").toString(), QStringLiteral("Asha Rao"));
    }
};

NORVANE_TEST(TstDevServerEmployeesB)
#include "tst_devserver_employees_b.moc"
