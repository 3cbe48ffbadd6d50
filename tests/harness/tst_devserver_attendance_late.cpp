/*
 * Checks the attendance late figures of a running development server against a second calculation
 * made in the test. Shift starts are read from the employees' own records, and expectedLate()
 * turns a check-in and a shift start into the minutes that the replies must show. One test reads
 * existing rows over a period of weeks; the other writes a day, changes it and checks in, looking
 * at the figures after each step. Days and clock times are taken at the offset +05:30, whatever
 * zone the machine runs in.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <memory>

using namespace devserver_test;

namespace {

const QString kLateFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

// The offset is given in seconds: 5 * 3600 + 1800 = 19800, or +05:30. At 20:00 UTC it is already
// 01:30 of the next day in India, so the UTC date would ask for the wrong day.
QDate todayInIndia()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(5 * 3600 + 1800)).date();
}

// Minutes from the shift start ("HH:mm[:ss]") to the check-in, in India time, worked out here
// on its own.
int expectedLate(const QJsonValue &checkIn, const QString &shiftStart)
{
    // A null or absent check-in reads as an empty string, which parses to an invalid time and so
    // counts as zero minutes late.
    const QDateTime in = QDateTime::fromString(checkIn.toString(), Qt::ISODate);
    if (!in.isValid())
        return 0;
    const QTime local = in.toTimeZone(QTimeZone(5 * 3600 + 1800)).time();
    const QStringList hm = shiftStart.split(':');
    // "09:30" gives 9 * 60 + 30 = 570. An empty shift would give 0, and lateness would be counted
    // from midnight, so a caller needs a real shift start.
    const int start = hm.value(0).toInt() * 60 + hm.value(1).toInt();
    // Seconds are dropped and early arrivals are cut off at zero: with a 09:30 shift, 10:10 gives
    // 610 - 570 = 40, while 09:20 gives -10 and so 0.
    return std::max(0, local.hour() * 60 + local.minute() - start);
}

} // namespace

// A day's late figures follow its check-in and the employee's shift start, in the register and
// in the signed-in employee's own days, and every write that sets a check-in works them out again.
class TstDevServerAttendanceLate : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    QJsonDocument get(const QString &path) { return getJson(m_nam, *m_server, "hrms.user", path); }

    QString shiftOf(qint64 employee)
    {
        return get(QStringLiteral("/api/hrms/employees/%1/").arg(employee)).object().value("shift_start_time").toString();
    }

    // Asks for a single day by using it as both ends of the range; the one arg() call for the date
    // fills both %2 places. With no matching row the result is an empty object, whose figures read
    // as 0 and false, just like a day on time.
    QJsonObject registerDay(qint64 employee, const QDate &day)
    {
        const QString query = QStringLiteral("/api/hrms/attendance/?page_size=50&employee=%1&from_date=%2&to_date=%2")
                                  .arg(employee)
                                  .arg(day.toString(Qt::ISODate));
        // The employee is compared again on this side, so a row of somebody else is never taken
        // for the one asked for.
        for (const QJsonValue &v : get(query).object().value("results").toArray())
            if (v.toObject().value("employee").toInteger() == employee)
                return v.toObject();
        return {};
    }

    // A failing QVERIFY2 returns from this helper and not from its caller: the failure is
    // recorded, and a caller's loop goes on to its next day. The text in what tells the days apart
    // in the messages.
    static void checkDay(const QJsonObject &day, const QString &shift, const QByteArray &what)
    {
        const int late = expectedLate(day.value("check_in"), shift);
        QVERIFY2(day.value("late_by_minutes").toInt() == late,
                 (what + " late_by_minutes " + QByteArray::number(day.value("late_by_minutes").toInt()) +
                  ", expected " + QByteArray::number(late))
                     .constData());
        QVERIFY2(day.value("is_late").toBool() == (late > 0), (what + " is_late").constData());
    }

private slots:
    // Qt Test runs this before each test function, so the days written by one test do not show up
    // in another.
    void init()
    {
        startAfresh(m_server, kLateFixtures);
    }
    void cleanup() { m_server.reset(); }

    void everyDayAgreesWithItsTimes()
    {
        // Shift starts are gathered first, one request per employee, so that the many rows below
        // need no further requests for them.
        QHash<qint64, QString> shifts;
        qint64 own = 0;
        for (const QJsonValue &v : get("/api/hrms/employees/").array()) {
            const qint64 id = v.toObject().value("id").toInteger();
            shifts.insert(id, shiftOf(id));
            // An empty shift would make the expected figures count from midnight, so it stops the
            // test here.
            QVERIFY(!shifts.value(id).isEmpty());
            if (v.toObject().value("username") == QJsonValue("hrms.user"))
                own = id;
        }
        const QString period = QStringLiteral("from_date=%1&to_date=%2")
                                   .arg(todayInIndia().addDays(-60).toString(Qt::ISODate),
                                        todayInIndia().toString(Qt::ISODate));
        const QJsonArray rows = get("/api/hrms/attendance/?page_size=1000&" + period).object().value("results").toArray();
        int checked = 0;
        for (const QJsonValue &v : rows) {
            const QJsonObject day = v.toObject();
            // Days without a check-in are left out here, so that checked counts just the rows that
            // put the calculation to work.
            if (day.value("check_in").toString().isEmpty())
                continue;
            ++checked;
            checkDay(day, shifts.value(day.value("employee").toInteger()),
                     QString::number(day.value("employee").toInteger()).toUtf8() + ' ' + day.value("date").toString().toUtf8());
        }
        // Without a lower bound, an empty reply would pass the loop above without a single
        // comparison.
        QVERIFY(checked > 20);
        const QJsonArray mine = get("/api/hrms/attendance/me/").array();
        QVERIFY(!mine.isEmpty());
        // Nothing is skipped among the employee's own days: one without a check-in must show 0
        // minutes and not late.
        for (const QJsonValue &v : mine)
            checkDay(v.toObject(), shifts.value(own), "own " + v.toObject().value("date").toString().toUtf8());

        // Asha Rao is in at 09:05 today, before her 09:30 shift: on time.
        const QJsonObject asha = registerDay(11, todayInIndia());
        // Has to come before the two checks below, which an empty object from registerDay() would
        // also pass.
        QVERIFY(asha.value("check_in").toString().contains("T09:05"));
        QCOMPARE(asha.value("is_late").toBool(), false);
        QCOMPARE(asha.value("late_by_minutes").toInt(), 0);
    }

    // A day written by hand, a day's check-in changed and a check-in from the application get
    // their late figures from the time they carry.
    void writesWorkTheFiguresOut()
    {
        const QDate day = todayInIndia().addDays(-40);
        QCOMPARE(call(m_nam, *m_server, "hrms.user", "POST", "/api/hrms/attendance/manual/",
                      {{"employee", 18}, {"date", day.toString(Qt::ISODate)}, {"check_in", "10:10"},
                       {"check_out", "18:00"}, {"status", "PRESENT"}, {"reason", "Card left at home"}})
                     .status,
                 201);
        QJsonObject written = registerDay(18, day);
        QCOMPARE(written.value("late_by_minutes").toInt(), expectedLate(written.value("check_in"), shiftOf(18)));
        // The line above follows whatever shift the server reports; this one pins the number
        // itself: 10:10 against 09:30 is 610 - 570 = 40.
        QCOMPARE(written.value("late_by_minutes").toInt(), 40);
        QVERIFY(written.value("is_late").toBool());

        // The text carries its +05:30 offset, so the server is told an exact moment. It lies ten
        // minutes before the shift start, and the 40 minutes from the first write have to
        // disappear.
        const QString earlier = QDateTime(day, QTime(9, 20), QTimeZone(5 * 3600 + 1800)).toString(Qt::ISODate);
        QCOMPARE(call(m_nam, *m_server, "hrms.user", "PATCH",
                      QStringLiteral("/api/hrms/attendance/%1/").arg(written.value("id").toInteger()),
                      {{"check_in", earlier}})
                     .status,
                 200);
        written = registerDay(18, day);
        QCOMPARE(written.value("late_by_minutes").toInt(), 0);
        QCOMPARE(written.value("is_late").toBool(), false);

        // The body is empty and names no time, so the result depends on when the test runs. The
        // expected minutes are therefore worked out from the check-in in the answer, not written
        // down as a number.
        const Answer in = call(m_nam, *m_server, "hrms.user", "POST", "/api/hrms/attendance/check-in/", {});
        QCOMPARE(in.status, 200);
        const QJsonObject punched = QJsonDocument::fromJson(in.body).object();
        QCOMPARE(punched.value("late_by_minutes").toInt(), expectedLate(punched.value("check_in"), shiftOf(142)));
        QCOMPARE(punched.value("is_late").toBool(), punched.value("late_by_minutes").toInt() > 0);
    }
};

NORVANE_TEST(TstDevServerAttendanceLate)
#include "tst_devserver_attendance_late.moc"
