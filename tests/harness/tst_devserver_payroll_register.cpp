/*
 * Compares the unpaid days charged by the development backend's payroll with the absences in its
 * attendance register, both for the month before the current one. charged() reads the payroll's
 * side, registerRows() the register's, and the tests match them by employee and date and then
 * against the payslips. The month follows the clock through payrollMonth(), so the data served has
 * to cover whichever month that is.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using namespace devserver_test;

namespace {

// First day of the previous month, by the date at UTC+5:30 (19800 seconds). At 20:00 UTC on 31
// January it is already 1 February there, so the result is 1 January; the UTC date would give 1
// December.
QDate payrollMonth()
{
    const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date();
    return QDate(today.year(), today.month(), 1).addMonths(-1);
}

} // namespace

// The payroll's unpaid days are the attendance register's: the month's absent days and half
// days without an approved leave, so payroll and attendance tell the same month.
class TstDevServerPayrollRegister : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // A status outside 2xx is only logged and the body is still parsed, so a failure surfaces in
    // the caller's own checks, often as an empty object.
    QJsonObject object(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        const Answer a = call(m_nam, *m_server, "hrms.user", method, path, body);
        if (a.status / 100 != 2)
            qWarning() << path << a.status << a.body.left(200);
        return QJsonDocument::fromJson(a.body).object();
    }

    // Employee -> {date -> portion} of the lop-days answer for the payroll month.
    QHash<qint64, QHash<QString, double>> charged()
    {
        const QDate m = payrollMonth();
        QHash<qint64, QHash<QString, double>> out;
        const QJsonObject lop = object("GET", QStringLiteral("/api/hrms/payroll/lop-days/?month=%1&year=%2").arg(m.month()).arg(m.year()));
        // An employee enters the hash with the first charged day, so one whose days are empty is
        // absent from it and does not count towards its size.
        for (const QJsonValue &v : lop.value("employees").toArray())
            for (const QJsonValue &d : v.toObject().value("days").toArray())
                out[v.toObject().value("employee").toInteger()].insert(d.toObject().value("date").toString(),
                                                                       d.toObject().value("portion").toDouble());
        return out;
    }

    // The range ends on the month's last day: 1 March plus a month less a day is 31 March. Only
    // one page is read, so the month's rows must fit into its 1000.
    QList<QJsonObject> registerRows()
    {
        const QDate m = payrollMonth();
        const QJsonObject page = object("GET", QStringLiteral("/api/hrms/attendance/?from_date=%1&to_date=%2&page_size=1000")
                                                   .arg(m.toString(Qt::ISODate), m.addMonths(1).addDays(-1).toString(Qt::ISODate)));
        QList<QJsonObject> rows;
        for (const QJsonValue &v : page.value("results").toArray())
            rows << v.toObject();
        return rows;
    }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    void unpaidDaysAreTheRegistersAbsences()
    {
        const QHash<qint64, QHash<QString, double>> lop = charged();
        QVERIFY(lop.size() >= 2);
        QHash<qint64, QHash<QString, double>> absent;
        int leaveCovered = 0;
        for (const QJsonObject &r : registerRows()) {
            const QString status = r.value("status").toString();
            // A whole absence counts 1 and a half day 0.5, unless leave covers the other half; any
            // other status gives 0 and is skipped.
            const double portion = status == u"ABSENT" ? 1 : status == u"HALF_DAY" && !r.value("on_half_day_leave").toBool() ? 0.5 : 0;
            if (portion == 0)
                continue;
            const qint64 e = r.value("employee").toInteger();
            // Cut to yyyy-MM-dd, so that a date with a time behind it still matches the keys from
            // charged().
            const QString date = r.value("date").toString().left(10);
            if (lop.value(e).contains(date))
                QCOMPARE(lop.value(e).value(date), portion);
            else
                ++leaveCovered; // an approved leave covers it
            absent[e].insert(date, portion);
        }
        // At least one absence must go uncharged, or the rule about approved leave would not be
        // exercised.
        QVERIFY(leaveCovered >= 1);
        // Every charged day is an absence of the register.
        for (auto it = lop.begin(); it != lop.end(); ++it)
            for (auto d = it.value().begin(); d != it.value().end(); ++d)
                QVERIFY2(absent.value(it.key()).contains(d.key()), qPrintable(QString::number(it.key()) + " " + d.key()));
        // And each slip charges the same days.
        const QDate m = payrollMonth();
        const QJsonArray slips = QJsonDocument::fromJson(call(m_nam, *m_server, "hrms.user", "GET",
                                                              QStringLiteral("/api/hrms/payslips/?month=%1&year=%2").arg(m.month()).arg(m.year())).body).array();
        QVERIFY(!slips.isEmpty());
        for (const QJsonValue &v : slips) {
            const QJsonObject slip = object("GET", QStringLiteral("/api/hrms/payslips/%1/").arg(v.toObject().value("id").toInteger()));
            double days = 0;
            // An employee without charged days yields an empty hash and a sum of 0, which the slip
            // must then show. Portions of 1 and 0.5 add up exactly in a double.
            for (const double p : lop.value(slip.value("employee").toInteger()))
                days += p;
            QCOMPARE(slip.value("lop_days").toDouble(), days);
        }
    }

    // A day marked absent in the register is charged on the slip at once. The register holds
    // the days near today, so the day is the month's last one without a record.
    void anAbsenceMarkedInTheRegisterIsCharged()
    {
        const QDate month = payrollMonth();
        QDate day;
        // Walks back from the month's last day and stops at the first day the server accepts. A
        // day that has a record moves the search one day earlier; any other refusal fails the
        // test.
        for (QDate d = month.addMonths(1).addDays(-1); d >= month && !day.isValid(); d = d.addDays(-1)) {
            const Answer made = call(m_nam, *m_server, "hrms.user", "POST", "/api/hrms/attendance/manual/",
                                     {{"employee", 13}, {"date", d.toString(Qt::ISODate)}, {"status", "ABSENT"}, {"reason", "No show"}});
            if (made.status == 201)
                day = d;
            else
                QCOMPARE(QJsonDocument::fromJson(made.body).object().value("detail").toString(),
                         QStringLiteral("This day has a record already."));
        }
        QVERIFY(day.isValid());
        // charged() is asked again after the mark, and the new absence must appear as a whole day
        // for employee 13.
        QCOMPARE(charged().value(13).value(day.toString(Qt::ISODate)), 1.0);
    }
};

NORVANE_TEST(TstDevServerPayrollRegister)
#include "tst_devserver_payroll_register.moc"
