/*
 * Asks the employee endpoints the same questions as different users and compares the answers, with
 * root.admin's view as the usual reference. Some slots check that lists, records, documents and
 * chart agree on people and counts; others check who may read or change what. Requests pass
 * through call, and get adds the JSON parsing for reads that should succeed. Two slots change
 * records, so each slot gets its own server start from init.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QSet>
#include <QDateTime>
#include <QHash>
#include <QTimeZone>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

using namespace devserver_test;

// The employee area of the development backend: the directory and the records agree, the
// record's update keeps HR's keys to HR and refuses a manager from the person's own branch,
// the vault and the org chart are views of the same records, and login access is refused
// without the right.
class TstDevServerEmployees : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // Hides the namespace function of the same name inside this class, so the body has to qualify
    // it to reach the shared one.
    Answer call(const QByteArray &user, const QByteArray &method, const QString &path,
                const QJsonObject &body = {})
    {
        return devserver_test::call(m_nam, *m_server, user, method, path, body);
    }

    // A refused or failed read gives a null document, which then reads as an empty array or
    // object. Tests of a refusal use call and look at the status.
    QJsonDocument get(const QByteArray &user, const QString &path)
    {
        const Answer a = call(user, "GET", path);
        return a.status == 200 ? QJsonDocument::fromJson(a.body) : QJsonDocument();
    }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    // Opens the record behind each directory row, so a row whose record cannot be read fails on
    // the name.
    void directoryRowsOpenAndCoverEveryStatus()
    {
        const QJsonArray rows = get("root.admin", "/api/hrms/employees/").array();
        QVERIFY(rows.size() >= 8);
        QSet<QString> statuses;
        bool future = false;
        for (const QJsonValue &v : rows) {
            const QJsonObject row = v.toObject();
            statuses << row.value("status").toString();
            // Needs a resigned person who has a last working day on record; one such row is
            // enough.
            future = future || (row.value("status") == "RESIGNED" && row.value("last_working_day").isString());
            const QJsonObject rec = get("root.admin", QStringLiteral("/api/hrms/employees/%1/").arg(row.value("id").toInteger())).object();
            QCOMPARE(rec.value("full_name"), row.value("full_name"));
            // An exit on record carries its notice, as the offboarding sends it.
            if (rec.value("last_working_day").isString()) {
                const QString who = rec.value("full_name").toString();
                // The first ten characters are the date part, so 2025-03-14T09:30:00 is read as
                // 2025-03-14 and a plain date passes unchanged.
                QVERIFY2(QDate::fromString(rec.value("notice_start_date").toString().left(10),
                                           Qt::ISODate)
                             .isValid(),
                         qPrintable(who));
                // True for any JSON number, 0 included, but not for a missing key or a number sent
                // as text.
                QVERIFY2(rec.value("notice_period_days").isDouble(), qPrintable(who));
            }
        }
        // The sets must be equal: a status that nobody has fails, and so does one outside these
        // four.
        QCOMPARE(statuses, (QSet<QString>{"ACTIVE", "ON_LEAVE", "RESIGNED", "TERMINATED"}));
        QVERIFY(future);
    }

    // Every user reads the one employee list, worked out from the employee records, and the
    // attendance register covers the same employees under the same names.
    void everyUserReadsTheOneEmployeeList()
    {
        const QJsonArray all = get("root.admin", "/api/hrms/employees/").array();
        QVERIFY(all.size() >= 8);
        // Arrays compare element by element, so the order and the fields of each row must match
        // for each user.
        for (const QByteArray user : {"hrms.user", "crm.admin", "crm.multi"})
            QCOMPARE(get(user, "/api/hrms/employees/").array(), all);
        QHash<qint64, QString> names;
        for (const QJsonValue &v : all)
            names.insert(v.toObject().value("id").toInteger(), v.toObject().value("full_name").toString());
        // The register's day is taken at 19800 seconds, or 5 hours 30 minutes, ahead of UTC. At
        // 20:00 UTC on the 1st it is already 01:30 on the 2nd there.
        const QString today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date().toString(Qt::ISODate);
        // One argument fills both places marked %1, which makes the range a single day. The large
        // page size is there to get everyone in one page.
        const QJsonArray day = get("hrms.user", QStringLiteral("/api/hrms/attendance/?from_date=%1&to_date=%1&register=1&page_size=500")
                                                     .arg(today)).object().value("results").toArray();
        QCOMPARE(day.size(), all.size());
        // The register's employee field holds the id of the employee list; an unknown id would
        // give an empty name.
        for (const QJsonValue &v : day)
            QCOMPARE(v.toObject().value("full_name").toString(), names.value(v.toObject().value("employee").toInteger()));
    }

    // Every user reads the one department list, and it names each employee's department.
    void departmentsAreTheEmployeesDepartments()
    {
        // Employees without a department are left out, since an empty name is not in the list of
        // departments.
        QSet<QString> named;
        for (const QJsonValue &v : get("root.admin", "/api/hrms/employees/").array())
            if (!v.toObject().value("department_name").toString().isEmpty())
                named << v.toObject().value("department_name").toString();
        QVERIFY(!named.isEmpty());
        const QJsonArray all = get("root.admin", "/api/hrms/departments/").array();
        for (const QByteArray user : {"hrms.user", "crm.admin"})
            QCOMPARE(get(user, "/api/hrms/departments/").array(), all);
        QSet<QString> listed;
        for (const QJsonValue &v : all)
            listed << v.toObject().value("name").toString();
        // This asks whether every named department is listed; departments without employees may be
        // listed too.
        QVERIFY2(listed.contains(named), qPrintable(QStringList(named.values()).join(", ")));
    }

    // Works on record 142 throughout, first as its owner and then as root.admin, reading back what
    // was accepted.
    void updateRulesHold()
    {
        // The owner may not change HR's keys.
        QCOMPARE(call("hrms.user", "PUT", "/api/hrms/employees/142/", {{"status", "RESIGNED"}}).status, 403);
        // The same user and record as the refused update, so the refusal came from the key and not
        // from the person.
        QCOMPARE(call("hrms.user", "PUT", "/api/hrms/employees/142/", {{"pan_number", "ABCPI1420Z"}}).status, 200);
        QCOMPARE(get("root.admin", "/api/hrms/employees/142/").object().value("pan_number").toString(), QStringLiteral("ABCPI1420Z"));
        // Farah (17) reports to Meera (142): she cannot become Meera's manager.
        const Answer loop = call("root.admin", "PUT", "/api/hrms/employees/142/", {{"reporting_manager", 17}});
        QCOMPARE(loop.status, 400);
        // The message is checked as well, because a 400 could have another cause.
        QVERIFY(loop.body.contains("cannot be their manager"));
        QCOMPARE(call("root.admin", "PUT", "/api/hrms/employees/142/", {{"reporting_manager", 12}, {"department", 3}}).status, 200);
        const QJsonObject after = get("root.admin", "/api/hrms/employees/142/").object();
        // Ids were sent and names are read back, which shows that the names follow the new ids.
        QCOMPARE(after.value("reporting_manager_name").toString(), QStringLiteral("Ravi Menon"));
        QCOMPARE(after.value("department_name").toString(), QStringLiteral("Operations"));
    }

    // Looks at the documents from three sides: the owner's own page, the roster with its counts,
    // and the list of corrections.
    void vaultAndRosterAgree()
    {
        const QJsonObject mine = get("hrms.user", "/api/hrms/employee-documents/mine/").object();
        QVERIFY(mine.value("documents").toArray().size() >= 3);
        int pending = 0;
        // Each document with a waiting correction adds 1; the others carry no object there and add
        // 0.
        for (const QJsonValue &d : mine.value("documents").toArray())
            pending += d.toObject().value("pending_correction").isObject();
        QCOMPARE(pending, 1);
        QCOMPARE(call("crm.multi", "GET", "/api/hrms/employee-documents/mine/").status, 404);
        const QJsonArray roster = get("root.admin", "/api/hrms/employee-documents/employees/").object().value("employees").toArray();
        for (const QJsonValue &v : roster) {
            const QJsonObject r = v.toObject();
            const QJsonObject file = get("root.admin", QStringLiteral("/api/hrms/employee-documents/employees/%1/").arg(r.value("id").toInteger())).object();
            // The roster's number has to match the file itself: a doc_count of 3 needs three
            // documents.
            QCOMPARE(r.value("doc_count").toInt(), file.value("documents").toArray().size());
        }
        QCOMPARE(get("root.admin", "/api/hrms/employee-documents/corrections/?status=PENDING").array().size(), 1);
    }

    // The chart's headcount is held against the length of the employee list, so people not yet
    // placed in the chart have to be counted too.
    void orgChartCountsThePeople()
    {
        const QJsonObject chart = get("root.admin", "/api/hrms/org-chart/").object();
        QVERIFY(chart.value("can_manage").toBool());
        QCOMPARE(chart.value("headcount").toInt(), get("root.admin", "/api/hrms/employees/").array().size());
        QVERIFY(!chart.value("unplaced").toArray().isEmpty());
        QVERIFY(!get("hrms.user", "/api/hrms/org-chart/").object().value("can_manage").toBool());
    }

    void loginAccessNeedsTheRight()
    {
        QCOMPARE(call("hrms.user", "GET", "/api/auth/login-access/").status, 403);
        const QJsonObject list = get("root.admin", "/api/auth/login-access/").object();
        QVERIFY(list.value("can_edit").toBool());
        // The two flags may be met by different users; what matters is that the list shows both
        // kinds of entry.
        bool rules = false, machines = false;
        for (const QJsonValue &u : list.value("users").toArray()) {
            rules = rules || !u.toObject().value("mac_rules").toArray().isEmpty();
            machines = machines || !u.toObject().value("machines").toArray().isEmpty();
        }
        QVERIFY(rules && machines);
        QVERIFY(!get("crm.admin", "/api/auth/login-access/").object().value("can_edit").toBool());
        // The request says can_login, and the answer reports the result as is_active along with
        // any warnings.
        const Answer saved = call("root.admin", "POST", "/api/auth/login-access/4/",
                                  {{"can_login", false}, {"access", QJsonObject{{"CRM", QJsonArray{}}}}, {"note", "Away"}});
        QCOMPARE(saved.status, 200);
        const QJsonObject back = QJsonDocument::fromJson(saved.body).object();
        QCOMPARE(back.value("is_active").toBool(), false);
        QVERIFY(!back.value("warnings").toArray().isEmpty());
        // The same endpoint and user id as the accepted save, so what differs is the caller's
        // right to edit.
        QCOMPARE(call("crm.admin", "POST", "/api/auth/login-access/4/", {{"note", "x"}}).status, 403);
    }
};

NORVANE_TEST(TstDevServerEmployees)
#include "tst_devserver_employees.moc"
