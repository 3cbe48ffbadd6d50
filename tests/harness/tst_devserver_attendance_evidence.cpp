#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>

using namespace devserver_test;

namespace {
const QString kEvidenceFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

QDate indiaToday()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(5 * 3600 + 1800)).date();
}

QString period(int daysBack)
{
    return QStringLiteral("from_date=%1&to_date=%2")
        .arg(indiaToday().addDays(-daysBack).toString(Qt::ISODate), indiaToday().toString(Qt::ISODate));
}

QString keyOf(const QJsonObject &day)
{
    return QString::number(day.value("employee").toInteger()) + '/' + day.value("date").toString();
}

bool punched(const QJsonObject &day, const char *end)
{
    return !day.value(QLatin1String(end)).toString().isEmpty();
}

QString sourceOf(const QJsonObject &day, const char *end)
{
    return day.value(QLatin1String(end) + QStringLiteral("_source")).toString();
}

// The evidence flag a day's punches call for, worked out here on its own from the register's
// copy of the day: HR-written first, then no fix, one end only, a coarse fix, located.
QString expectedFlag(const QJsonObject &day)
{
    int ends = 0, located = 0, coarse = 0;
    for (const char *end : {"check_in", "check_out"}) {
        if (!punched(day, end) || sourceOf(day, end) == "BIOMETRIC")
            continue;
        if (sourceOf(day, end) == "MANUAL")
            return "MANUAL";
        ++ends;
        const QJsonObject l = day.value(QLatin1String(end) + QStringLiteral("_location")).toObject();
        if (l.value("lat").isDouble() && l.value("lng").isDouble()) {
            ++located;
            coarse += l.value("accuracy_m").toDouble() > 500;
        }
    }
    if (located == 0)
        return "MISSING";
    if (located < ends)
        return "PARTIAL";
    return coarse ? "COARSE" : "OK";
}
} // namespace

// The location report and the biometric report are views of the attendance register: a day's
// punches, its location and its biometric state read alike on every answer, and punches the
// application sends or a device user mapped to an employee show on all of them.
class TstDevServerAttendanceEvidence : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    QJsonObject object(const QString &path)
    {
        return getJson(m_nam, *m_server, "hrms.user", path).object();
    }
    Answer post(const QString &path, const QJsonObject &body)
    {
        return call(m_nam, *m_server, "hrms.user", "POST", path, body);
    }
    QHash<QString, QJsonObject> byDay(const QJsonArray &rows)
    {
        QHash<QString, QJsonObject> out;
        for (const QJsonValue &v : rows)
            out.insert(keyOf(v.toObject()), v.toObject());
        return out;
    }
    QHash<QString, QJsonObject> register_(const QString &query)
    {
        return byDay(object("/api/hrms/attendance/?page_size=1000&" + query).value("results").toArray());
    }
    QHash<QString, QJsonObject> located(const QString &query)
    {
        return byDay(object("/api/hrms/attendance/location-report/?page_size=500&" + query).value("results").toArray());
    }
    QHash<QString, QJsonObject> biometric(const QString &query)
    {
        return byDay(object("/api/hrms/attendance/biometric-report/?page_size=500&" + query).value("results").toArray());
    }

private slots:
    void init()
    {
        startAfresh(m_server, kEvidenceFixtures);
    }
    void cleanup() { m_server.reset(); }

    // Every punched day of the register is on the report of its punches, with the register's
    // times, status, name and code; the flags follow from the stored locations; the summaries
    // count the rows they sit over.
    void reportsAreViewsOfTheRegister()
    {
        const QString q = period(20);
        const QHash<QString, QJsonObject> days = register_(q);
        const QHash<QString, QJsonObject> places = located(q);
        const QHash<QString, QJsonObject> devices = biometric(q);
        QVERIFY(days.size() > 60);
        QHash<qint64, QJsonObject> staff;
        for (const QJsonValue &v : QJsonDocument::fromJson(call(m_nam, *m_server, "hrms.user", "GET", "/api/hrms/employees/").body).array())
            staff.insert(v.toObject().value("id").toInteger(), v.toObject());

        QSet<QString> flags;
        for (auto it = days.begin(); it != days.end(); ++it) {
            const QJsonObject &day = it.value();
            bool app = false, device = false;
            for (const char *end : {"check_in", "check_out"}) {
                if (!punched(day, end))
                    continue;
                (sourceOf(day, end) == "BIOMETRIC" ? device : app) = true;
            }
            QCOMPARE(places.contains(it.key()), app);
            QCOMPARE(devices.contains(it.key()), device);
            const QJsonObject person = staff.value(day.value("employee").toInteger());
            for (const QJsonObject &row : {places.value(it.key()), devices.value(it.key())}) {
                if (row.isEmpty())
                    continue;
                for (const char *key : {"check_in", "check_out", "status", "full_name", "employee_code"})
                    QCOMPARE(row.value(QLatin1String(key)), day.value(QLatin1String(key)));
                QCOMPARE(row.value("full_name").toString(), person.value("full_name").toString());
                QCOMPARE(row.value("department").toString(), person.value("department_name").toString());
            }
            if (app) {
                const QJsonObject row = places.value(it.key());
                QCOMPARE(row.value("flag").toString(), expectedFlag(day));
                flags.insert(row.value("flag").toString());
                for (const char *end : {"check_in_location", "check_out_location"})
                    if (day.value(QLatin1String(end)).isObject())
                        QCOMPARE(row.value(QLatin1String(end)), day.value(QLatin1String(end)));
            }
        }
        QCOMPARE(flags, (QSet<QString>{"OK", "COARSE", "PARTIAL", "MISSING", "MANUAL"}));

        const QJsonObject summary = object("/api/hrms/attendance/location-report/?" + q).value("summary").toObject();
        QCOMPARE(summary.value("days").toInt(), places.size());
        int byFlag = 0, punches = 0, fixes = 0, missing = 0;
        for (const QJsonValue &v : summary.value("by_flag").toObject())
            byFlag += v.toInt();
        QCOMPARE(byFlag, places.size());
        QSet<qint64> gaps;
        for (const QJsonObject &row : places) {
            if (row.value("flag") == QJsonValue("MANUAL"))
                continue;
            for (const char *end : {"check_in", "check_out"}) {
                if (!punched(row, end) || sourceOf(row, end) == "BIOMETRIC")
                    continue;
                ++punches;
                const bool fix = row.value(QLatin1String(end) + QStringLiteral("_location")).toObject().value("has_fix").toBool();
                fixes += fix;
                missing += !fix;
                if (!fix)
                    gaps.insert(row.value("employee").toInteger());
            }
        }
        QCOMPARE(summary.value("punches").toInt(), punches);
        QCOMPARE(summary.value("located").toInt(), fixes);
        QCOMPARE(summary.value("missing").toInt(), missing);
        QCOMPARE(summary.value("precise").toInt() + summary.value("coarse").toInt(), fixes);
        QCOMPARE(summary.value("manual").toInt(), summary.value("by_flag").toObject().value("MANUAL").toInt());
        QCOMPARE(summary.value("gaps_by_employee").toArray().size(), gaps.size());
        QVERIFY(summary.value("coverage_pct").toDouble() < 100);

        const QJsonObject devicesSummary = object("/api/hrms/attendance/biometric-report/?" + q).value("summary").toObject();
        int devicePunches = 0;
        QSet<qint64> devicePeople;
        for (const QJsonObject &row : devices) {
            devicePeople.insert(row.value("employee").toInteger());
            for (const char *end : {"check_in", "check_out"})
                devicePunches += punched(row, end) && sourceOf(row, end) == "BIOMETRIC";
        }
        QCOMPARE(devicesSummary.value("biometric_punches").toInt(), devicePunches);
        QCOMPARE(devicesSummary.value("distinct_employees").toInt(), devicePeople.size());

        // A flag chip narrows the rows, not the figures of the query.
        const QJsonObject partial = object("/api/hrms/attendance/location-report/?flag=PARTIAL&" + q);
        QCOMPARE(partial.value("count").toInt(), summary.value("by_flag").toObject().value("PARTIAL").toInt());
        QCOMPARE(partial.value("summary").toObject().value("days").toInt(), places.size());
    }

    // A clock-in and clock-out the application sends are today's day on the register and on the
    // location report, with the location sent; a denied fix makes the day one end only.
    void punchesSentShowOnTheLocationReport()
    {
        const QString today = QStringLiteral("from_date=%1&to_date=%1").arg(indiaToday().toString(Qt::ISODate));
        const int missingBefore = object("/api/hrms/attendance/location-report/?" + today).value("summary").toObject().value("missing").toInt();
        QCOMPARE(post("/api/hrms/attendance/check-in/", {{"lat", 19.2}, {"lng", 72.95}, {"accuracy", 14}, {"source", "GPS"}, {"device", "ios"}, {"location_note", QJsonValue::Null}}).status, 200);

        QString mine;
        const QHash<QString, QJsonObject> registered = register_(today);
        for (auto it = registered.begin(); it != registered.end(); ++it)
            if (it.value().value("username") == QJsonValue("hrms.user"))
                mine = it.key();
        QVERIFY(!mine.isEmpty());
        QJsonObject row = located(today).value(mine);
        QCOMPARE(row.value("flag").toString(), QStringLiteral("OK"));
        QCOMPARE(row.value("check_in").toString(), register_(today).value(mine).value("check_in").toString());
        QCOMPARE(row.value("check_in_location").toObject().value("lat").toDouble(), 19.2);
        QCOMPARE(row.value("check_in_location").toObject().value("device").toString(), QStringLiteral("ios"));
        QVERIFY(!biometric(today).contains(mine));

        QCOMPARE(post("/api/hrms/attendance/check-out/", {{"lat", QJsonValue::Null}, {"lng", QJsonValue::Null}, {"accuracy", QJsonValue::Null}, {"source", "DENIED"}, {"device", "ios"}, {"location_note", "Location permission is blocked"}}).status, 200);
        row = located(today).value(mine);
        QCOMPARE(row.value("flag").toString(), QStringLiteral("PARTIAL"));
        QCOMPARE(row.value("check_out").toString(), register_(today).value(mine).value("check_out").toString());
        QCOMPARE(row.value("check_out_location").toObject().value("has_fix").toBool(), false);
        QCOMPARE(row.value("check_out_location").toObject().value("note").toString(), QStringLiteral("Location permission is blocked"));
        QCOMPARE(object("/api/hrms/attendance/location-report/?" + today).value("summary").toObject().value("missing").toInt(), missingBefore + 1);

        // HR's hand-written day is signed with HR's name and shown as entered by HR.
        QJsonObject employee;
        for (const QJsonValue &v : QJsonDocument::fromJson(call(m_nam, *m_server, "hrms.user", "GET", "/api/hrms/employees/").body).array())
            if (v.toObject().value("full_name") == QJsonValue("Joel Mathew"))
                employee = v.toObject();
        QVERIFY(!employee.isEmpty());
        const QString yesterday = indiaToday().addDays(-1).toString(Qt::ISODate);
        QCOMPARE(post("/api/hrms/attendance/manual/", {{"employee", employee.value("id")}, {"date", yesterday}, {"check_in", "09:30"}, {"check_out", "18:00"}, {"status", "PRESENT"}, {"reason", "Phone lost"}}).status, 201);
        const QJsonObject written = located(QStringLiteral("from_date=%1&to_date=%1").arg(yesterday))
                                        .value(QString::number(employee.value("id").toInteger()) + '/' + yesterday);
        QCOMPARE(written.value("flag").toString(), QStringLiteral("MANUAL"));
        QCOMPARE(written.value("manual_entry").toObject().value("by").toString(),
                 peopleTable(kEvidenceFixtures).value("hrms.user").value("full_name").toString());
        QCOMPARE(written.value("manual_entry").toObject().value("reason").toString(), QStringLiteral("Phone lost"));
    }

    // The unmatched device users are the device punches no employee's device id names; mapping
    // one turns its punches into the employee's biometric days, once.
    void mappedDeviceUserJoinsTheRegister()
    {
        const auto unmatched = [&](const QString &query) {
            QHash<QString, QJsonObject> out;
            for (const QJsonValue &v : object("/api/hrms/attendance/biometric-unmatched/?" + query).value("results").toArray())
                out.insert(v.toObject().value("device_user_id").toString(), v.toObject());
            return out;
        };
        const QString week = period(7);
        QHash<QString, QJsonObject> before = unmatched(week);
        QCOMPARE(before.value("17").value("punch_count").toInt(), 6);
        QCOMPARE(before.value("42").value("punch_count").toInt(), 2);
        const QString yesterday = QStringLiteral("from_date=%1&to_date=%1").arg(indiaToday().addDays(-1).toString(Qt::ISODate));
        QCOMPARE(unmatched(yesterday).value("17").value("punch_count").toInt(), 2);
        QVERIFY(unmatched(QStringLiteral("from_date=%1&to_date=%1").arg(indiaToday().toString(Qt::ISODate))).isEmpty());

        QJsonObject farah, joel;
        for (const QJsonValue &v : QJsonDocument::fromJson(call(m_nam, *m_server, "hrms.user", "GET", "/api/hrms/employees/").body).array()) {
            if (v.toObject().value("full_name") == QJsonValue("Farah Khan"))
                farah = v.toObject();
            if (v.toObject().value("full_name") == QJsonValue("Joel Mathew"))
                joel = v.toObject();
        }
        const qint64 id = farah.value("id").toInteger();
        QVERIFY(id > 0);
        const int devicePeople = object("/api/hrms/attendance/biometric-report/?" + week).value("summary").toObject().value("distinct_employees").toInt();

        QCOMPARE(post("/api/hrms/attendance/biometric-mapping/", {{"employee", 999999}, {"biometric_user_id", "17"}}).status, 400);
        QCOMPARE(post("/api/hrms/attendance/biometric-mapping/", {{"employee", id}, {"biometric_user_id", "17"}}).status, 200);
        QVERIFY(!unmatched(week).contains("17"));
        QVERIFY(unmatched(week).contains("42"));

        const QHash<QString, QJsonObject> days = register_(week + "&employee=" + QString::number(id));
        const QHash<QString, QJsonObject> devices = biometric(week + "&employee=" + QString::number(id));
        QCOMPARE(devices.size(), 3);
        for (auto it = devices.begin(); it != devices.end(); ++it) {
            QCOMPARE(it.value().value("full_name").toString(), QStringLiteral("Farah Khan"));
            QCOMPARE(it.value().value("check_in"), days.value(it.key()).value("check_in"));
            QCOMPARE(it.value().value("check_out"), days.value(it.key()).value("check_out"));
            QCOMPARE(it.value().value("check_in_source").toString(), QStringLiteral("BIOMETRIC"));
            QVERIFY(!located(week).contains(it.key()));
        }
        // The first and last punch of the day before yesterday (09:11 and 18:05 India time).
        const QString twoBack = QString::number(id) + '/' + indiaToday().addDays(-2).toString(Qt::ISODate);
        QCOMPARE(QDateTime::fromString(days.value(twoBack).value("check_in").toString(), Qt::ISODate)
                     .toTimeZone(QTimeZone(5 * 3600 + 1800)).time(), QTime(9, 11));
        QCOMPARE(days.value(twoBack).value("work_hours").toDouble(), 8.9);
        QCOMPARE(object("/api/hrms/attendance/biometric-report/?" + week).value("summary").toObject().value("distinct_employees").toInt(), devicePeople + 1);

        // Another employee cannot take the same device user; the first keeps it.
        const Answer clash = post("/api/hrms/attendance/biometric-mapping/", {{"employee", joel.value("id")}, {"biometric_user_id", "17"}});
        QCOMPARE(clash.status, 409);
        QCOMPARE(QJsonDocument::fromJson(clash.body).object().value("clashes").toArray().first().toObject().value("employee").toInteger(), id);
        QCOMPARE(biometric(week + "&employee=" + QString::number(id)).size(), 3);
    }
};

NORVANE_TEST(TstDevServerAttendanceEvidence)
#include "tst_devserver_attendance_evidence.moc"
