/*
 * Feeds two JSON employee records and a fixed date to the master export's functions, without a
 * window or a backend. The cells that come back are read by column position, so moving a column
 * shifts these checks, and the closing sentence is compared word for word.
 */
#include "employees/employees_test_support.h"
#include "support/norvane_test.h"

#include "features/employees/masters/master_export.h"

#include <QJsonArray>
#include <QTest>

class TstMasterExport : public QObject
{
    Q_OBJECT

private slots:
    void cellsAndSummary()
    {
        // The fixed date settles the tenure: 2020-01-01 to 2021-01-01 reads 1.0 at one decimal.
        const QDate on(2021, 1, 1);
        const QJsonObject a{{"employee_code", "00123"}, {"username", "a@x.in"}, {"date_of_joining", "2020-01-01"},
                            {"status", "on_hold"}, {"employment_type", "full_time"}};
        const QJsonObject b{{"full_name", "B"}, {"username", "bee"}, {"date_of_joining", "2020-06-01"},
                            {"last_working_day", "2020-03-01"}, {"status", "RESIGNED"}};
        const QList<QList<XlCell>> rows = master_export::masterRows({a, b}, on);
        QCOMPARE(rows.first().size(), 15);
        QCOMPARE(rows.first().at(0).text, QStringLiteral("00123"));
        // As a number the code would lose its leading zeros.
        QVERIFY(!rows.first().at(0).number);
        QCOMPARE(rows.first().at(2).text, QStringLiteral("a@x.in"));
        QCOMPARE(QString::number(*rows.first().at(10).number, 'f', 1), QStringLiteral("1.0"));
        QCOMPARE(rows.first().at(10).numberFormat, QStringLiteral("#,##0.0"));
        QCOMPARE(rows.first().at(11).text, QStringLiteral("On Hold"));
        QCOMPARE(rows.first().at(8).text, QStringLiteral("Full-time"));
        // "bee" is no address, so this cell stays blank.
        QVERIFY(rows.at(1).at(2).text.isEmpty());
        QVERIFY(!rows.at(1).at(10).number); // left before joining: no tenure
        QCOMPARE(rows.at(1).at(12).text, QStringLiteral("No"));
        // The search is trimmed, and 3 - 2 leaves 1 off the roll.
        QCOMPARE(master_export::summary(3, " ab ", 2),
                 QStringLiteral("Exported 3 employee(s) matching \"ab\" — 2 in service, 1 no longer on the roll."));
        QCOMPARE(master_export::summary(2, "", 2), QStringLiteral("Exported 2 employee(s) — 2 in service."));
    }
};

NORVANE_TEST(TstMasterExport)
#include "tst_master_export.moc"
