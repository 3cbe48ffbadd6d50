/*
 * Checks the payroll number and text helpers through Qt data tables. Qt runs a test slot once for
 * each row of the slot with the same name plus _data, and QFETCH reads that row's columns by name,
 * so a column name and its variable must match.
 */
#include "support/norvane_test.h"

#include "features/hr/models/payroll_common.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QTest>

using namespace payroll_common;

// Numbers read out of payroll JSON and the words written beside day counts and statuses.
class TstPayrollCommon : public QObject
{
    Q_OBJECT

private slots:
    void numbersFromJson_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << QJsonValue(12) << 12.0;
        QTest::newRow("decimal text") << QJsonValue("12.5") << 12.5;
        QTest::newRow("padded text") << QJsonValue(" 3 ") << 3.0;
        // A grouping comma makes the whole text invalid: the result is 0, not 1000 and not the 1
        // before the comma.
        QTest::newRow("grouped text is no number") << QJsonValue("1,000") << 0.0;
        QTest::newRow("words") << QJsonValue("abc") << 0.0;
        QTest::newRow("empty text") << QJsonValue("") << 0.0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0.0;
        // Undefined is what QJsonObject gives for an absent key, so an absent field counts as 0
        // just like a null one.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0.0;
        QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << 0.0;
        QTest::newRow("not a number text") << QJsonValue("nan") << 0.0;
    }
    void numbersFromJson()
    {
        QFETCH(QJsonValue, value);
        QFETCH(double, expected);
        QCOMPARE(payrollNum(value), expected);
    }

    void dayCountsAndWords_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::newRow("whole") << 3.0 << "3"
                               << "days";
        QTest::newRow("one") << 1.0 << "1"
                             << "day";
        QTest::newRow("half") << 0.5 << "0.5"
                              << "days";
        QTest::newRow("one and a half") << 1.5 << "1.5"
                                        << "days";
        QTest::newRow("zero") << 0.0 << "0"
                              << "days";
        // The word follows the unrounded value: 0.99 is printed as "1" but is not exactly 1, so it
        // still takes "days".
        QTest::newRow("nearly one rounds in text only") << 0.99 << "1"
                                                        << "days";
    }
    void dayCountsAndWords()
    {
        QFETCH(double, days);
        QFETCH(QString, text);
        QFETCH(QString, word);
        QCOMPARE(payrollDays(days), text);
        QCOMPARE(payrollDayWord(days), word);
    }

    void titleCase_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("upper") << "DRAFT"
                               << "Draft";
        QTest::newRow("lower") << "paid"
                               << "Paid";
        // An underscore starts no new word: the first letter is upper case and the rest goes to
        // lower case.
        QTest::newRow("underscore kept") << "ON_HOLD"
                                         << "On_hold";
    }
    void titleCase()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(payrollTitleCase(code), expected);
    }
};
NORVANE_TEST(TstPayrollCommon)
#include "tst_payroll_common.moc"
