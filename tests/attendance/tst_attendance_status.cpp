/*
 * Looks up attendance codes through attendanceStatusOf, once for each row of a data table and then
 * with JSON values in place of strings, and compares the label and colour that come back.
 */
#include "support/norvane_test.h"

#include "features/attendance/models/attendance_status.h"

#include <QJsonValue>
#include <QtTest/QtTest>

// The status table: known codes, unknown codes shown as themselves, exact matching.
class TstAttendanceStatus : public QObject
{
    Q_OBJECT

private slots:
    void lookup_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("color");
        QTest::newRow("present") << "PRESENT" << "Full Day" << "#00b853";
        QTest::newRow("half day") << "HALF_DAY" << "Half Day" << "#f59e0b";
        QTest::newRow("absent") << "ABSENT" << "Absent" << "#dc2626";
        QTest::newRow("on leave") << "ON_LEAVE" << "On Leave" << "#6366f1";
        QTest::newRow("unpaid") << "UNPAID_LEAVE" << "Unpaid Leave" << "#c026d3";
        QTest::newRow("holiday") << "HOLIDAY" << "Holiday" << "#64748b";
        QTest::newRow("week off") << "WEEK_OFF" << "Week Off" << "#94a3b8";
        QTest::newRow("empty") << "" << "" << "#94a3b8";
        // A code outside the table gets the same grey as a week off, so colour alone does not tell
        // the two apart. Its label is the code with the underscore turned into a space.
        QTest::newRow("unknown two words") << "COMP_OFF" << "COMP OFF" << "#94a3b8";
        QTest::newRow("lower case not matched") << "present" << "present" << "#94a3b8";
    }
    void lookup()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(QString, color);
        const AttendanceStatus s = attendanceStatusOf(code);
        QCOMPARE(s.label, label);
        QCOMPARE(s.color.name(), color);
        // QColor::name() gives #rrggbb without the alpha, so full opacity needs a check of its
        // own.
        QCOMPARE(s.color.alpha(), 255);
    }

    void nullGivesEmptyLabel()
    {
        // A JSON null ends like an empty code: no label and the fallback grey.
        const AttendanceStatus s = attendanceStatusOf(QJsonValue(QJsonValue::Null));
        QCOMPARE(s.label, QString());
        QCOMPARE(s.color.name(), QStringLiteral("#94a3b8"));
        QCOMPARE(attendanceStatusOf(QJsonValue(QStringLiteral("ON_LEAVE"))).label,
                 QStringLiteral("On Leave"));
    }
};

NORVANE_TEST(TstAttendanceStatus)

#include "tst_attendance_status.moc"
