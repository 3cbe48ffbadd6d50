/*
 * Exercises the server's leave, short leave, attendance and allocation routes and checks that the
 * different views of one record tell the same story. Requests go through fetch when the status
 * matters and through list when the rows do; ids reduces rows to a set for comparing views. The
 * tests follow a few patterns: read one thing through several routes and compare, write and read
 * back, or walk many records and gather the mismatches. Steps that change records come after the
 * checks that need them unchanged, since a decision takes a request out of the queues. Fixed ids,
 * such as employees 11 and 142, tie the tests to the server's stock data.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>
#include <memory>

using namespace devserver_test;

// The short leaves and the unpaid emergency list of the development backend: one record each,
// the own list and the approval queue views of them, and decisions that change the record.
class TstDevServerLeaveDesk : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // Takes the login first and the method second. The default body serves the GETs and the cancel
    // calls, which need none.
    Answer fetch(const QByteArray &user, const QByteArray &method, const QString &path,
                 const QJsonObject &body = {})
    {
        return call(m_nam, *m_server, user, method, path, body);
    }

    // Drops the status, and a reply that is not an array gives an empty array. An empty result
    // therefore does not show whether the request was refused; tests that care use fetch and check
    // the status.
    QJsonArray list(const QByteArray &user, const QString &path)
    {
        return QJsonDocument::fromJson(fetch(user, "GET", path).body).array();
    }

    // A row without a numeric id counts as 0, so a malformed row changes the set and does not
    // vanish from it.
    static QSet<int> ids(const QJsonArray &rows)
    {
        QSet<int> out;
        for (const QJsonValue &v : rows)
            out.insert(v.toObject().value("id").toInt());
        return out;
    }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    // Someone with no employee record has no leave year: their own balances are refused as the
    // other employee-only routes refuse them, and their home shows no leave figures; an
    // employee keeps both.
    void noEmployeeRecordNoBalances_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("employee");
        QTest::newRow("root.admin") << QByteArray("root.admin") << false;
        QTest::newRow("lms.officer") << QByteArray("lms.officer") << false;
        QTest::newRow("crm.admin") << QByteArray("crm.admin") << true;
    }
    void noEmployeeRecordNoBalances()
    {
        QFETCH(QByteArray, user);
        QFETCH(bool, employee);
        const Answer balances = fetch(user, "GET", "/api/hrms/leave-balances/me/");
        // Each missing level on the way down gives an empty object, so a home without "me" and one
        // without "leave" both end as an empty leave.
        const QJsonObject leave =
            QJsonDocument::fromJson(fetch(user, "GET", "/api/hrms/dashboard/").body)
                .object()
                .value("me")
                .toObject()
                .value("leave")
                .toObject();
        if (employee) {
            QCOMPARE(balances.status, 200);
            QVERIFY(!QJsonDocument::fromJson(balances.body).array().isEmpty());
            QVERIFY(leave.value("annual_total").toDouble() > 0);
            // The employee case ends here; what follows holds for logins without an employee
            // record.
            return;
        }
        QVERIFY2(leave.isEmpty(), QJsonDocument(leave).toJson().constData());
        QCOMPARE(balances.status, 400);
        QCOMPARE(QJsonDocument::fromJson(balances.body).object().value("detail").toString(),
                 QStringLiteral("No employee record is linked to your account."));
    }

    // The own list holds only the user's requests; the queue only others' pending ones, under
    // the names the leave requests give the same people.
    void ownListAndQueueAreViewsOfOneSet()
    {
        // The emptiness checks matter, because the loops and the set comparison below would pass
        // on empty lists.
        const QJsonArray own = list("hrms.user", "/api/hrms/short-leaves/");
        QVERIFY(!own.isEmpty());
        for (const QJsonValue &v : own)
            QCOMPARE(v.toObject().value("requester").toString(), QStringLiteral("hrms.user"));
        const QJsonArray queue = list("hrms.user", "/api/hrms/short-leaves/approval-queue/");
        QVERIFY(!queue.isEmpty());
        QVERIFY(!ids(queue).intersects(ids(own)));

        // Maps employee id to the name shown in the leave queue, which the short leave queue is
        // then held against.
        QHash<int, QString> names;
        for (const QJsonValue &v : list("hrms.user", "/api/hrms/leave-requests/approval-queue/"))
            names.insert(v.toObject().value("employee").toInt(), v.toObject().value("full_name").toString());
        QVERIFY(!names.isEmpty());
        int named = 0;
        for (const QJsonValue &v : queue) {
            const QJsonObject r = v.toObject();
            QCOMPARE(r.value("status").toString(), QStringLiteral("PENDING"));
            // An employee may wait in one queue and not in the other, so the names are compared
            // where both have the person. The named counter makes sure that this happened at least
            // once.
            if (names.contains(r.value("employee").toInt())) {
                QCOMPARE(r.value("full_name").toString(), names.value(r.value("employee").toInt()));
                ++named;
            }
        }
        QVERIFY(named > 0);
    }

    // A request made shows in the own list; a decision leaves the queue and is not taken twice;
    // a cancelled one is no longer pending.
    void writesChangeTheRecords()
    {
        const Answer made = fetch("hrms.user", "POST", "/api/hrms/short-leaves/",
                                  {{"date", "2026-12-01"}, {"kind", "LATE_ARRIVAL"}, {"minutes", 30},
                                   {"reason", "Bus"}});
        QCOMPARE(made.status, 201);
        const int id = QJsonDocument::fromJson(made.body).object().value("id").toInt();
        QVERIFY(id > 0);
        QVERIFY(ids(list("hrms.user", "/api/hrms/short-leaves/")).contains(id));

        const QJsonArray queue = list("hrms.user", "/api/hrms/short-leaves/approval-queue/");
        // first() needs a non-empty queue, so the data has to hold a pending short leave that
        // hrms.user may decide. As the queue leaves out one's own requests, this is not the one
        // made above, which is still pending for the cancellation below.
        const int first = queue.first().toObject().value("id").toInt();
        const QString decide = QStringLiteral("/api/hrms/short-leaves/%1/decide/").arg(first);
        const Answer decided = fetch("hrms.user", "POST", decide, {{"decision", "APPROVED"}, {"remarks", "ok"}});
        QCOMPARE(decided.status, 200);
        QCOMPARE(QJsonDocument::fromJson(decided.body).object().value("status").toString(),
                 QStringLiteral("APPROVED"));
        QVERIFY(!ids(list("hrms.user", "/api/hrms/short-leaves/approval-queue/")).contains(first));
        // The second decision asks for the opposite outcome and is still refused, so a decided
        // request cannot be turned round by deciding it again.
        QCOMPARE(fetch("hrms.user", "POST", decide, {{"decision", "REJECTED"}}).status, 400);

        const Answer cancelled =
            fetch("hrms.user", "POST", QStringLiteral("/api/hrms/short-leaves/%1/cancel/").arg(id));
        QCOMPARE(QJsonDocument::fromJson(cancelled.body).object().value("status").toString(),
                 QStringLiteral("CANCELLED"));
    }

    // A leave is decided by HR ("hrms_leave_approve") or the employee's reporting manager, never
    // by the employee: the queues hold what the person may decide, a refused decision changes
    // nothing, and only HR corrects, and only the requester withdraws.
    void leaveIsDecidedByItsApproverNeverItsEmployee()
    {
        // Takes a snapshot of the server's records as one JSON object, so that a single comparison
        // can show whether the refused writes changed any of them.
        const auto records = [&] {
            return QJsonDocument::fromJson(fetch("root.admin", "GET", "/__devserver/records").body).object();
        };
        // Has to be taken before the first attempt, as it is the state the records are compared
        // with afterwards.
        const QJsonObject before = records();
        const QJsonObject approve{{"decision", "APPROVED"}, {"remarks", "Fine"}};
        const QJsonObject fix{{"status", "REJECTED"}, {"remarks", "Wrong day"}};
        // One attempt that must fail: who tries, what is sent and where, and the status expected.
        struct Refused
        {
            const char *user;
            QString path;
            QJsonObject body;
            int status;
        };
        // 501 and 74 are Meera Iyer's (hrms.user) under Asha Rao (crm.admin); 301 and 72 Asha's.
        const QList<Refused> refused{
            {"hrms.user", "/api/hrms/leave-requests/501/decide/", approve, 403},
            {"hrms.user", "/api/hrms/short-leaves/74/decide/", approve, 403},
            {"crm.admin", "/api/hrms/leave-requests/301/decide/", approve, 403},
            {"lms.officer", "/api/hrms/leave-requests/302/decide/", approve, 403},
            {"crm.multi", "/api/hrms/short-leaves/71/decide/", approve, 403},
            {"crm.admin", "/api/hrms/leave-requests/501/decide/", {{"decision", "APPROVED"}, {"pay", true}}, 403},
            {"hrms.user", "/api/hrms/leave-requests/503/override/", fix, 403},
            {"hrms.user", "/api/hrms/short-leaves/75/revise/", {{"minutes", 10}, {"remarks", "Less"}}, 403},
            {"crm.admin", "/api/hrms/leave-requests/302/override/", fix, 403},
            {"crm.admin", "/api/hrms/short-leaves/71/override/", fix, 403},
            {"hrms.user", "/api/hrms/employees/142/leave-allocation/", {{"leave_type", 6}, {"allocated", "40"}}, 403},
            {"crm.admin", "/api/hrms/employees/12/leave-allocation/", {{"leave_type", 6}, {"allocated", "40"}}, 403},
            {"hrms.user", "/api/hrms/leave-requests/301/cancel/", {}, 404},
            {"crm.admin", "/api/hrms/short-leaves/74/cancel/", {}, 404},
        };
        for (const Refused &r : refused)
            QVERIFY2(fetch(r.user, "POST", r.path, r.body).status == r.status, qPrintable(r.user + (" " + r.path)));
        // Compared once after all the attempts, so a refused call that still wrote something to
        // the records is caught here.
        QCOMPARE(records(), before);

        // Each set leaves out the reader's own request: 501 is missing for hrms.user and 301 for
        // crm.admin, while root.admin has both. The sets are read before any decision succeeds, as
        // an approval would take its request out of them.
        const QList<std::pair<const char *, QSet<int>>> queues{
            {"hrms.user", {301, 302}}, {"crm.admin", {302, 501}}, {"lms.officer", {}}, {"root.admin", {301, 302, 501}}};
        for (const auto &[user, want] : queues)
            QVERIFY2(ids(list(user, "/api/hrms/leave-requests/approval-queue/")) == want, user);
        QCOMPARE(ids(list("crm.admin", "/api/hrms/short-leaves/approval-queue/")), (QSet<int>{71, 74}));

        // Her manager decides Meera's leave; HR decides and corrects Asha's.
        const Answer decided = fetch("crm.admin", "POST", "/api/hrms/leave-requests/501/decide/", approve);
        QCOMPARE(decided.status, 200);
        QCOMPARE(QJsonDocument::fromJson(decided.body).object().value("approver_name").toString(), QStringLiteral("Asha Rao"));
        // Short leave 72 belongs to crm.admin, so this is HR deciding for someone else, where the
        // same login was refused on 74, its own.
        QCOMPARE(fetch("hrms.user", "POST", "/api/hrms/short-leaves/72/decide/", approve).status, 200);
        const Answer corrected = fetch("hrms.user", "POST", "/api/hrms/short-leaves/73/override/", fix);
        QCOMPARE(corrected.status, 200);
        QCOMPARE(QJsonDocument::fromJson(corrected.body).object().value("approver_name").toString(), QStringLiteral("Meera Iyer"));
        // The same request 301 gave 404 when hrms.user tried to cancel it; its requester may
        // withdraw it.
        QCOMPARE(fetch("crm.admin", "POST", "/api/hrms/leave-requests/301/cancel/").status, 200);
    }

    // Each employee's own days: hrms.user's, anyone else's of the register, none without a record.
    void myAttendanceIsTheSignedInEmployees()
    {
        const QJsonArray asha = list("crm.admin", "/api/hrms/attendance/me/");
        QVERIFY(!asha.isEmpty());
        for (const QJsonValue &v : asha)
            QCOMPARE(v.toObject().value("employee").toInt(), 11);
        // The two logins must get different days, which rules out one fixed list served to
        // everybody.
        QVERIFY(list("hrms.user", "/api/hrms/attendance/me/") != asha);
        QVERIFY(!list("hrms.user", "/api/hrms/attendance/me/").isEmpty());
        QVERIFY(list("lms.officer", "/api/hrms/attendance/me/").isEmpty());
    }

    // Every leave request and every allocation names a type of the leave types, by its name
    // and by its id: the own lists, the approval queue, the register and the leave records.
    void leaveTypesAreTheListedOnes()
    {
        // Name to id, so that one lookup can check both fields of a row.
        QHash<QString, qint64> types;
        for (const QJsonValue &v : list("hrms.user", "/api/hrms/leave-types/"))
            types.insert(v.toObject().value("name").toString(),
                         v.toObject().value("id").toInteger());
        QVERIFY(types.size() >= 5);
        // Mismatches are gathered and reported together at the end, so one run names each wrong
        // row and not just the first.
        QStringList wrong;
        // QVERIFY2 returns from the function it stands in, which here is the lambda. A failed
        // check marks the test as failed, but the calls after it still run.
        const auto check = [&](const QJsonArray &rows, const QString &where) {
            QVERIFY2(!rows.isEmpty(), qPrintable(where));
            for (const QJsonValue &v : rows) {
                const QJsonObject r = v.toObject();
                const QString name = r.value("leave_type_name").toString();
                // The name is looked up first because value() gives 0 for an unknown name, and a
                // row without a numeric leave_type reads as 0 too; the two would otherwise agree.
                if (!types.contains(name) || r.value("leave_type").toInteger() != types.value(name))
                    wrong << QStringLiteral("%1 #%2: %3 (%4)")
                                 .arg(where)
                                 .arg(r.value("id").toInteger())
                                 .arg(name)
                                 .arg(r.value("leave_type").toInteger());
            }
        };
        for (const QByteArray &user : {QByteArray("crm.admin"), QByteArray("hrms.user")})
            check(list(user, "/api/hrms/leave-requests/"), QString::fromLatin1(user) + " own");
        check(list("hrms.user", "/api/hrms/leave-requests/approval-queue/"), "queue");
        check(QJsonDocument::fromJson(fetch("hrms.user", "GET", "/api/hrms/leave-register/").body)
                  .object()
                  .value("requests")
                  .toArray(),
              "register");
        // The balances of a leave record carry the same two fields as a request, so the one check
        // serves for both.
        for (int employee : {11, 12})
            check(QJsonDocument::fromJson(
                      fetch("hrms.user", "GET",
                            QStringLiteral("/api/hrms/employees/%1/leave-record/").arg(employee))
                          .body)
                      .object()
                      .value("balances")
                      .toArray(),
                  QStringLiteral("allocation of %1").arg(employee));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // An employee's leave record counts the leave requests and short leaves of that employee:
    // a balance is its allocation less the approved days of its type, under the directory's name.
    void leaveRecordIsWorkedOutFromTheRequests()
    {
        // The year is passed explicitly, so the first reading and the one after the change cover
        // the same leave year.
        const QString year = QString::number(QDate::currentDate().year());
        const QJsonObject record = QJsonDocument::fromJson(
            fetch("hrms.user", "GET", "/api/hrms/employees/11/leave-record/?year=" + year).body).object();
        QVERIFY(!record.isEmpty());
        double approved = 0;
        QHash<QString, double> used;
        for (const QJsonValue &v : record.value("requests").toArray()) {
            const QJsonObject r = v.toObject();
            QCOMPARE(r.value("employee").toInt(), 11);
            if (r.value("status") == "APPROVED") {
                const double d = r.value("days").isString() ? r.value("days").toString().toDouble()
                                                            : r.value("days").toDouble();
                approved += d;
                used[r.value("leave_type_name").toString()] += d;
            }
        }
        QCOMPARE(record.value("summary").toObject().value("approved_days").toDouble(), approved);
        QCOMPARE(record.value("summary").toObject().value("short_leaves").toInt(),
                 record.value("short_leaves").toArray().size());
        for (const QJsonValue &v : record.value("balances").toArray()) {
            const QJsonObject b = v.toObject();
            // A type without approved requests gives 0 from the hash, so its used figure has to be
            // 0.
            QCOMPARE(b.value("used").toDouble(), used.value(b.value("leave_type_name").toString()));
            // Types without a quota have no balance to work out and are left alone. For the
            // others, 12 allocated and 3 used must leave 9.
            if (b.value("has_quota").toBool())
                QCOMPARE(b.value("balance").toDouble(),
                         b.value("allocated").toDouble() - b.value("used").toDouble());
        }
        // Stays empty if employee 11 is not in the directory, which the check after the loop turns
        // into a failure.
        QString directoryName;
        for (const QJsonValue &v : list("hrms.user", "/api/hrms/employees/"))
            if (v.toObject().value("id").toInt() == 11)
                directoryName = v.toObject().value("full_name").toString();
        QVERIFY(!directoryName.isEmpty());
        QCOMPARE(record.value("employee").toObject().value("full_name").toString(), directoryName);

        // HR changes an allocation: the balance follows and the change is noted.
        const Answer set = fetch(
            "hrms.user", "POST", "/api/hrms/employees/11/leave-allocation/",
            {{"leave_type", 6}, {"year", year.toInt()}, {"allocated", "14"}, {"remarks", "Bonus"}});
        QCOMPARE(set.status, 200);
        const QJsonObject after = QJsonDocument::fromJson(
            fetch("hrms.user", "GET", "/api/hrms/employees/11/leave-record/?year=" + year).body).object();
        // The type just changed, id 6, has to be the first balance of the record. The figure sent
        // replaces the allocation and is not added to it: "14" gives 14, and with 3 days used the
        // balance is 11.
        const QJsonObject casual = after.value("balances").toArray().first().toObject();
        QCOMPARE(casual.value("allocated").toDouble(), 14.0);
        QCOMPARE(casual.value("balance").toDouble(), 14.0 - casual.value("used").toDouble());
        // The newest adjustment is expected at the end of the array.
        QCOMPARE(casual.value("adjustments").toArray().last().toObject().value("remarks").toString(),
                 QStringLiteral("Bonus"));
        // A negative allocation is refused, and the next call shows that an unknown employee gives
        // 404 and not an empty record.
        QCOMPARE(fetch("hrms.user", "POST", "/api/hrms/employees/11/leave-allocation/",
                       {{"leave_type", 6}, {"allocated", "-1"}})
                     .status,
                 400);
        QCOMPARE(fetch("hrms.user", "GET", "/api/hrms/employees/999/leave-record/").status, 404);
    }

    // Every employee of the master has a leave record, each year's balances counting that year's
    // requests alone; an allocation HR sets for one without a stored record is kept.
    void everyEmployeeHasTheLeaveOfEachYear()
    {
        // Returns the used days of the one type in a given year, or -1 when the record has no such
        // balance. Used days of -1 match neither figure expected below, so a missing type fails
        // the comparison.
        const auto annualUsed = [&](const QString &year) {
            const Answer a = fetch("hrms.user", "GET", "/api/hrms/employees/142/leave-record/?year=" + year);
            // On failure QCOMPARE expands to a bare return, which does not compile in a lambda
            // that returns a double. The inner lambda returns nothing and so can hold it.
            [&] { QCOMPARE(a.status, 200); }();
            for (const QJsonValue &v : QJsonDocument::fromJson(a.body).object().value("balances").toArray())
                if (v.toObject().value("leave_type_name").toString() == QLatin1String("Annual Leave"))
                    return v.toObject().value("used").toDouble();
            return -1.0;
        };
        // Two years with different figures show that the year parameter is obeyed; a server that
        // summed across years or ignored the parameter would give the same number twice.
        QCOMPARE(annualUsed("2025"), 4.0);
        QCOMPARE(annualUsed("2026"), 5.0);
        for (const QJsonValue &v : list("hrms.user", "/api/hrms/employees/"))
            QCOMPARE(fetch("hrms.user", "GET", QStringLiteral("/api/hrms/employees/%1/leave-record/").arg(v.toObject().value("id").toInteger())).status, 200);

        QCOMPARE(fetch("hrms.user", "POST", "/api/hrms/employees/13/leave-allocation/",
                       {{"leave_type", 6}, {"allocated", "15"}, {"remarks", "Joined mid-year"}}).status, 200);
        // Starts as false, so a register without this row fails just as one with another
        // allocation does.
        bool kept = false;
        for (const QJsonValue &v : QJsonDocument::fromJson(fetch("hrms.user", "GET", "/api/hrms/leave-register/").body)
                                       .object().value("balances").toArray())
            if (v.toObject().value("employee").toInt() == 13 && v.toObject().value("leave_type").toString() == QLatin1String("Casual Leave"))
                kept = v.toObject().value("allocated").toDouble() == 15.0;
        QVERIFY(kept);
    }

    // An employee's year reads the same on their own leave page, in HR's leave record and in the
    // register: HR's allocation, the days carried forward and those a funded kind took count
    // alike everywhere, this year and the last.
    void ownRecordAndRegisterTellOneYear_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<int>("employee");
        QTest::addColumn<int>("yearsBack");
        // Gives four rows, two employees in each of two years. addRow formats the name, so the
        // year offset keeps the names of the rows apart.
        for (int back : {0, 1}) {
            QTest::addRow("carried forward, %d back", back) << QByteArray("hrms.user") << 142 << back;
            QTest::addRow("HR's allocation, %d back", back) << QByteArray("crm.admin") << 11 << back;
        }
    }
    void ownRecordAndRegisterTellOneYear()
    {
        QFETCH(QByteArray, user);
        QFETCH(int, employee);
        QFETCH(int, yearsBack);
        // The offset is 5 hours 30 minutes, 19800 seconds. At 19:00 UTC on 31 December it is
        // already 00:30 on 1 January there, so the year is the new one before yearsBack is taken
        // off.
        const int year = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(5 * 3600 + 1800)).date().year() - yearsBack;
        QHash<QString, QJsonObject> own;
        for (const QJsonValue &v : list(user, QStringLiteral("/api/hrms/leave-balances/me/?year=%1").arg(year)))
            own.insert(v.toObject().value("leave_type_name").toString(), v.toObject());
        QVERIFY(!own.isEmpty());
        const QJsonArray record =
            QJsonDocument::fromJson(fetch("hrms.user", "GET", QStringLiteral("/api/hrms/employees/%1/leave-record/?year=%2")
                                                                  .arg(employee).arg(year)).body)
                .object().value("balances").toArray();
        // With equal sizes, finding each type of the record in the own list means that neither
        // side has a type the other lacks.
        QCOMPARE(record.size(), own.size());
        for (const QJsonValue &v : record) {
            const QJsonObject b = v.toObject();
            const QString type = b.value("leave_type_name").toString();
            QVERIFY2(own.contains(type), qPrintable(type));
            for (const char *field : {"allocated", "used", "balance"})
                QVERIFY2(qFuzzyCompare(1 + b.value(field).toVariant().toDouble(),
                                       1 + own.value(type).value(field).toVariant().toDouble()),
                         qPrintable(QStringLiteral("%1 %2: record %3, own %4").arg(type, QLatin1String(field))
                                        .arg(b.value(field).toVariant().toDouble())
                                        .arg(own.value(type).value(field).toVariant().toDouble())));
        }
        // The second placeholder stands twice and arg fills both, so the period runs from 1
        // January to 31 December of the same year.
        const QJsonObject reg = QJsonDocument::fromJson(
            fetch("hrms.user", "GET", QStringLiteral("/api/hrms/leave-register/?employee=%1&from_date=%2-01-01&to_date=%2-12-31")
                                          .arg(employee).arg(year)).body).object();
        QVERIFY(!reg.value("balances").toArray().isEmpty());
        for (const QJsonValue &v : reg.value("balances").toArray()) {
            // The register names the type under "leave_type", which matches the key of the own
            // hash.
            const QString type = v.toObject().value("leave_type").toString();
            QCOMPARE(v.toObject().value("balance").toDouble(), own.value(type).value("balance").toDouble());
        }
    }

    // A decided request or short leave names someone who may decide it: the employee's
    // reporting manager, HR holding the approval right (Meera Iyer) or a super user, never the
    // employee.
    void decidedLeaveNamesWhoMayDecideIt()
    {
        // The super users' names are shared by all the employees below; each employee then gets a
        // copy to add to and take from.
        QSet<QString> supers;
        for (const QJsonObject &p : peopleTable(QStringLiteral(NORVANE_DEVSERVER_FIXTURES)))
            if (p.value("is_superuser").toBool())
                supers.insert(p.value("full_name").toString());
        int decided = 0;
        for (const QJsonValue &e : list("hrms.user", "/api/hrms/employees/")) {
            const QJsonObject employee = e.toObject();
            QSet<QString> may = supers;
            may << QStringLiteral("Meera Iyer") << employee.value("reporting_manager_name").toString();
            // Has to come after the additions. The employee may be the HR holder or a super user,
            // and removing the name last takes it out however it got in.
            may.remove(employee.value("full_name").toString());
            const QJsonObject record = QJsonDocument::fromJson(
                fetch("hrms.user", "GET", QStringLiteral("/api/hrms/employees/%1/leave-record/")
                                              .arg(employee.value("id").toInteger())).body).object();
            for (const char *kind : {"requests", "short_leaves"})
                for (const QJsonValue &v : record.value(QLatin1String(kind)).toArray()) {
                    const QJsonObject r = v.toObject();
                    const QString status = r.value("status").toString();
                    // Other statuses, such as pending or cancelled, name no decision to check.
                    if (status != QLatin1String("APPROVED") && status != QLatin1String("REJECTED"))
                        continue;
                    const QString by = r.value("approver_name").toString();
                    // A decided record without an approver name is passed over and not counted.
                    if (by.isEmpty())
                        continue;
                    ++decided;
                    QVERIFY2(may.contains(by), qPrintable(QStringLiteral("%1's %2 %3 decided by %4")
                                                              .arg(employee.value("full_name").toString(), QLatin1String(kind))
                                                              .arg(r.value("id").toInteger()).arg(by)));
                }
        }
        // The loop skips freely, so a minimum number of checked decisions keeps the test from
        // passing because it looked at almost nothing.
        QVERIFY(decided > 5);
    }

    // The register of a period holds the requests and short leaves inside it, of the employee
    // asked for, and the balances the leave record shows.
    void registerAgreesWithTheRecord()
    {
        const QString year = QString::number(QDate::currentDate().year());
        const QJsonObject reg = QJsonDocument::fromJson(
            fetch("hrms.user", "GET", "/api/hrms/leave-register/?employee=11&from_date=" + year +
                                          "-01-01&to_date=" + year + "-12-31").body).object();
        const QJsonObject record = QJsonDocument::fromJson(
            fetch("hrms.user", "GET", "/api/hrms/employees/11/leave-record/?year=" + year).body).object();
        // The register's period is the whole year that the leave record covers, so the two sets of
        // ids have to be equal, not merely overlap.
        QCOMPARE(ids(reg.value("requests").toArray()), ids(record.value("requests").toArray()));
        QCOMPARE(ids(reg.value("short_leaves").toArray()), ids(record.value("short_leaves").toArray()));
        for (const QJsonValue &v : reg.value("balances").toArray()) {
            const QJsonObject b = v.toObject();
            QCOMPARE(b.value("employee").toInt(), 11);
            for (const QJsonValue &r : record.value("balances").toArray())
                if (r.toObject().value("leave_type_name") == b.value("leave_type"))
                    QCOMPARE(b.value("balance").toDouble(), r.toObject().value("balance").toDouble());
        }
        // Without an employee or a period, so that the status filter is tested by itself.
        const QJsonObject pending = QJsonDocument::fromJson(
            fetch("hrms.user", "GET", "/api/hrms/leave-register/?status=PENDING").body).object();
        for (const QJsonValue &v : pending.value("requests").toArray())
            QCOMPARE(v.toObject().value("status").toString(), QStringLiteral("PENDING"));
        // The loop above would also pass on an empty list, which a filter matching nothing would
        // return.
        QVERIFY(!pending.value("requests").toArray().isEmpty());
    }

    // A pending request is still ahead on any day, and reads alike in the approval queues, the
    // requester's own list, the leave record and the register; a decision names who took it.
    void pendingRequestReadsAlikeEverywhere()
    {
        // Today is taken in the same offset that is used for applied_on further down, so that both
        // dates come from one calendar.
        const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date();
        // Looks for request 301 and gives an empty object when it is absent. That is used both
        // ways: as a failure while comparing views, and as proof that the request has left the
        // queue.
        const auto find = [](const QJsonArray &rows) {
            for (const QJsonValue &v : rows)
                if (v.toObject().value("id").toInt() == 301)
                    return v.toObject();
            return QJsonObject();
        };
        const QJsonObject queued = find(list("root.admin", "/api/hrms/leave-requests/approval-queue/"));
        QCOMPARE(queued.value("status").toString(), QStringLiteral("PENDING"));
        const QDate from = QDate::fromString(queued.value("from_date").toString(), Qt::ISODate);
        const QDate to = QDate::fromString(queued.value("to_date").toString(), Qt::ISODate);
        QVERIFY2(from > today, qPrintable(queued.value("from_date").toString()));
        // Both end days count: from the 10th to the 12th daysTo gives 2, and adding 1 gives the 3
        // days of the request.
        QCOMPARE(from.daysTo(to) + 1, qint64(queued.value("days").toInt()));
        const QDateTime applied = QDateTime::fromString(queued.value("applied_on").toString(), Qt::ISODate);
        // The application has to lie before today, not on it. The validity check comes first, as
        // an unreadable date could otherwise slip through the comparison.
        QVERIFY(applied.isValid() && applied.toTimeZone(QTimeZone(19800)).date() < today);

        // Taken from the request and not from today: a request that lies ahead can fall in the
        // next year, and asking for the current year's record would then not find it.
        const QString year = QString::number(from.year());
        // The narrowest period that still holds the request, its own first and last day, so the
        // register has to include both ends.
        const QString period = QStringLiteral("from_date=%1&to_date=%2").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        const QList<QPair<QString, QJsonObject>> views{
            {"hrms.user's queue", find(list("hrms.user", "/api/hrms/leave-requests/approval-queue/"))},
            {"own list", find(list("crm.admin", "/api/hrms/leave-requests/"))},
            {"leave record", find(QJsonDocument::fromJson(fetch("hrms.user", "GET", "/api/hrms/employees/11/leave-record/?year=" + year).body)
                                      .object().value("requests").toArray())},
            {"register", find(QJsonDocument::fromJson(fetch("root.admin", "GET", "/api/hrms/leave-register/?employee=11&" + period).body)
                                  .object().value("requests").toArray())}};
        for (const auto &[where, row] : views)
            for (const char *key : {"from_date", "to_date", "days", "status", "full_name", "leave_type_name"})
                QVERIFY2(row.value(key) == queued.value(key), qPrintable(where + ": " + key));

        const Answer decided = fetch("root.admin", "POST", "/api/hrms/leave-requests/301/decide/",
                                     {{"decision", "APPROVED"}, {"remarks", "Enjoy"}});
        QCOMPARE(decided.status, 200);
        const QJsonObject own = find(list("crm.admin", "/api/hrms/leave-requests/"));
        QCOMPARE(own.value("status").toString(), QStringLiteral("APPROVED"));
        QCOMPARE(own.value("approver_name").toString(), QStringLiteral("Root Admin"));
        // An empty object from find means that the approved request no longer waits, even in the
        // queue of the super user who decided it.
        QVERIFY(find(list("root.admin", "/api/hrms/leave-requests/approval-queue/")).isEmpty());
    }

    // Every leave request and short leave names its employee as the employee master does (name,
    // login, code and phone), so that a waiting one is never shown without its person.
    void requestsNameTheirEmployeeAsTheMaster()
    {
        // Asha Rao's new requests are named as hers, not as whoever the data file names.
        const Answer made = fetch("crm.admin", "POST", "/api/hrms/short-leaves/",
                                  {{"date", "2026-12-01"}, {"kind", "LATE_ARRIVAL"}, {"minutes", 30}, {"reason", "Bus"}});
        QCOMPARE(made.status, 201);
        // Looked up by the id from the reply, in the queue of another login, so it is the stored
        // record that is checked and not the answer to the creation.
        const QJsonObject shortLeave = recordWithId(list("hrms.user", "/api/hrms/short-leaves/approval-queue/"),
                                                    QJsonDocument::fromJson(made.body).object().value("id").toInteger());
        QCOMPARE(shortLeave.value("employee").toInt(), 11);
        QCOMPARE(shortLeave.value("full_name").toString(), QStringLiteral("Asha Rao"));
        QCOMPARE(fetch("crm.admin", "POST", "/api/hrms/leave-requests/",
                       {{"leave_type", 2}, {"from_date", "2026-12-02"}, {"to_date", "2026-12-02"},
                        {"reason", "Fever"}, {"day_portion", "FULL"}})
                     .status,
                 201);
        // Keyed by employee id, the one field of a request that is used to find its person; the
        // other fields are then compared with what is found.
        QHash<int, QJsonObject> master;
        for (const QJsonValue &v : list("root.admin", "/api/hrms/employees/"))
            master.insert(v.toObject().value("id").toInt(), v.toObject());
        // Both employees must be known, or the rows below could not be matched to them.
        QVERIFY(master.contains(11) && master.contains(142));
        QStringList wrong;
        const auto check = [&](const QJsonArray &rows, const QString &where) {
            QVERIFY2(!rows.isEmpty(), qPrintable(where));
            for (const QJsonValue &v : rows) {
                const QJsonObject r = v.toObject();
                const QString id = where + " #" + QString::number(r.value("id").toInt());
                // A row whose employee is unknown has nothing to be compared with, so it is noted
                // once and the field checks are passed over.
                if (!master.contains(r.value("employee").toInt())) {
                    wrong << id + ": no employee";
                    continue;
                }
                const QJsonObject e = master.value(r.value("employee").toInt());
                // Pairs a field of the request with its field in the master, as the phone number
                // goes by another name there.
                for (const auto &[key, masterKey] : {std::pair{"full_name", "full_name"}, {"username", "username"},
                                                     {"employee_code", "employee_code"}, {"employee_phone", "phone"}})
                    if (r.contains(key) || QLatin1String(key) != QLatin1String("employee_phone"))
                        if (r.value(key) != e.value(masterKey))
                            wrong << id + ": " + key + " " + r.value(key).toString();
            }
        };
        // Two readers with different queues, so that the names are checked on more rows than one
        // login sees.
        for (const QByteArray &user : {QByteArray("root.admin"), QByteArray("hrms.user")}) {
            check(list(user, "/api/hrms/leave-requests/approval-queue/"), QString::fromLatin1(user) + "'s leave queue");
            check(list(user, "/api/hrms/short-leaves/approval-queue/"), QString::fromLatin1(user) + "'s short leave queue");
        }
        for (const QByteArray &user : {QByteArray("crm.admin"), QByteArray("hrms.user")})
            check(list(user, "/api/hrms/leave-requests/"), QString::fromLatin1(user) + "'s own leave");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // A decided request names who decided it by name, never a login, and nobody decides their own.
    void decidedRequestsNameSomeoneElse()
    {
        // Full names from the people table. A login in the approver field is not among them and is
        // reported.
        QSet<QString> names;
        for (const QJsonObject &p : peopleTable(QStringLiteral(NORVANE_DEVSERVER_FIXTURES)))
            names.insert(p.value("full_name").toString());
        QStringList wrong;
        for (const QByteArray &user : {QByteArray("crm.admin"), QByteArray("hrms.user")})
            for (const QJsonValue &v : list(user, "/api/hrms/leave-requests/")) {
                const QJsonObject r = v.toObject();
                const QString status = r.value("status").toString();
                if (status != QLatin1String("APPROVED") && status != QLatin1String("REJECTED"))
                    continue;
                const QString by = r.value("approver_name").toString();
                // An empty approver is not passed over here as it is in
                // decidedLeaveNamesWhoMayDecideIt; it is no known name and so counts as wrong.
                if (!names.contains(by) || by == r.value("full_name").toString())
                    wrong << QStringLiteral("#%1 %2 decided by \"%3\"").arg(r.value("id").toInteger()).arg(r.value("full_name").toString(), by);
            }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // The corrections of a leave year name who made them by name, the stored ones and one just
    // made, never a login.
    void correctionsNameWhoMadeThemByName()
    {
        // Keyed by login, which lets the check tell a name from a login and lets the last line
        // look up the person who made the change.
        const QHash<QString, QJsonObject> people =
            peopleTable(QStringLiteral(NORVANE_DEVSERVER_FIXTURES));
        QSet<QString> names;
        for (const QJsonObject &p : people)
            names.insert(p.value("full_name").toString());
        // Made before the record is read, so that the record holds a new correction beside the
        // stored ones.
        QCOMPARE(fetch("root.admin", "POST", "/api/hrms/employees/11/leave-allocation/",
                       {{"leave_type", 6}, {"allocated", "14"}, {"remarks", "Year-end review"}})
                     .status,
                 200);
        const QJsonObject record =
            QJsonDocument::fromJson(
                fetch("root.admin", "GET", "/api/hrms/employees/11/leave-record/").body)
                .object();
        QStringList wrong;
        QString latest;
        const auto check = [&](const QJsonValue &items, const QString &where) {
            for (const QJsonValue &v : items.toArray()) {
                const QString actor = v.toObject().value("actor_username").toString();
                // Both halves are needed to rule out a login: the text must be a known full name
                // and must not be a key of the people table.
                if (!names.contains(actor) || people.contains(actor))
                    wrong << QStringLiteral("%1 by \"%2\"").arg(where, actor);
                // The remark marks the correction made above, so latest ends up as its actor,
                // wherever it stands among the others.
                if (v.toObject().value("remarks") == QLatin1String("Year-end review"))
                    latest = actor;
            }
        };
        int checked = 0;
        // Inside this loop the variable list hides the method of the same name, so the method
        // cannot be called here without this->.
        for (const char *list : {"balances", "requests"})
            for (const QJsonValue &v : record.value(QLatin1String(list)).toArray()) {
                check(v.toObject().value("adjustments"), QLatin1String(list));
                checked += int(v.toObject().value("adjustments").toArray().size());
            }
        // Corrections may be missing from single balances or requests; the minimum makes sure that
        // the names of several were looked at.
        QVERIFY(checked >= 3);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
        QCOMPARE(latest, people.value("root.admin").value("full_name").toString());
    }

    // The unpaid emergency list is the leave requests that overflowed into unpaid days.
    void unpaidEmergencyIsALeaveRequest()
    {
        const QJsonArray unpaid = list("hrms.user", "/api/hrms/leave-requests/unpaid-emergency/");
        QVERIFY(!unpaid.isEmpty());
        for (const QJsonValue &v : unpaid)
            QVERIFY(!v.toObject().value("unpaid_overflow_of_name").toString().isEmpty());
        // The row also has to be in the own list of the employee who asked for it, so the unpaid
        // list is a view of the same requests and not a separate set.
        QVERIFY(ids(list("ravi.menon", "/api/hrms/leave-requests/")).contains(unpaid.first().toObject().value("id").toInt()));
    }

    // The missed check-out queue and the unpaid emergency list hold only what their reader may
    // decide: a holder of the desk's right (hrms_attendance_edit, hrms_leave_approve), never
    // their own; anyone else has none.
    void decisionListsHoldWhatTheReaderDecides_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSet<int>>("want");
        const QString missed = QStringLiteral("/api/hrms/missed-checkouts/approval-queue/");
        const QString unpaid = QStringLiteral("/api/hrms/leave-requests/unpaid-emergency/");
        // Id 201 is in the super user's set and not in the HR login's, which shows the two readers
        // of one queue getting different rows.
        QTest::newRow("missed, HR") << QByteArray("hrms.user") << missed << QSet<int>{101, 102, 103};
        QTest::newRow("missed, super user") << QByteArray("root.admin") << missed << QSet<int>{101, 102, 103, 201};
        QTest::newRow("missed, no right") << QByteArray("crm.admin") << missed << QSet<int>{};
        QTest::newRow("missed, LMS") << QByteArray("lms.officer") << missed << QSet<int>{};
        QTest::newRow("unpaid, HR") << QByteArray("hrms.user") << unpaid << QSet<int>{288};
        QTest::newRow("unpaid, super user") << QByteArray("root.admin") << unpaid << QSet<int>{288};
        QTest::newRow("unpaid, no right") << QByteArray("crm.admin") << unpaid << QSet<int>{};
        QTest::newRow("unpaid, LMS") << QByteArray("lms.officer") << unpaid << QSet<int>{};
    }

    void decisionListsHoldWhatTheReaderDecides()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, path);
        QFETCH(QSet<int>, want);
        const Answer a = fetch(user, "GET", path);
        // Checked before the rows, because a refusal would also read as an empty list and match
        // the rows that expect none.
        QCOMPARE(a.status, 200);
        QCOMPARE(ids(QJsonDocument::fromJson(a.body).array()), want);
    }
};

// The class with Q_OBJECT stands in a .cpp file, so the code that moc generates for it has to be
// included after the class, as the next line does.
NORVANE_TEST(TstDevServerLeaveDesk)
#include "tst_devserver_leave_desk.moc"
