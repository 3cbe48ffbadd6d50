/*
 * Pins the payroll helpers by exact input and output: reading numbers from JSON, wording day
 * counts and status codes, writing rupee amounts, finding a payslip format and deciding whether an
 * organisation's name brings the schemes. Most tests are a table of rows with a short body that
 * makes one or two calls per row. Nothing is shared between rows, so each can run alone and new
 * ones can be added anywhere. Many rows sit on an edge, where a change in rounding, trimming or
 * fallback shows first.
 */
#include "support/norvane_test.h"

#include "features/hrms_client/models/payroll_common.h"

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
    // The rule behind the rows: a number, or text that is wholly a number once trimmed, gives its
    // value, and the other inputs here give 0 instead of an error.
    void numbersFromJson_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << QJsonValue(12) << 12.0;
        QTest::newRow("decimal text") << QJsonValue("12.5") << 12.5;
        QTest::newRow("padded text") << QJsonValue(" 3 ") << 3.0;
        // A grouping comma makes the whole text invalid, so the result is 0 and not 1 or 1000.
        // Amounts formatted for display cannot be read back this way.
        QTest::newRow("grouped text is no number") << QJsonValue("1,000") << 0.0;
        QTest::newRow("words") << QJsonValue("abc") << 0.0;
        QTest::newRow("empty text") << QJsonValue("") << 0.0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0.0;
        // Undefined is what QJsonObject returns for a key it does not have, so callers can pass a
        // lookup straight in.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0.0;
        QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << 0.0;
        // Qt's own text-to-double conversion accepts "nan", so that conversion alone would not
        // give 0 here. A NaN let through would spoil every sum it entered.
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
        // Only exactly 1 takes the singular, so half a day is "0.5 days".
        QTest::newRow("half") << 0.5 << "0.5"
                              << "days";
        QTest::newRow("one and a half") << 1.5 << "1.5"
                                        << "days";
        QTest::newRow("zero") << 0.0 << "0"
                              << "days";
        // The text rounds 0.99 to one decimal and drops the trailing zero, giving "1", while the
        // word is chosen from the unrounded value, which is not 1.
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
        // Empty input has no first letter to raise and must come back empty.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("upper") << "DRAFT"
                               << "Draft";
        QTest::newRow("lower") << "paid"
                               << "Paid";
        // An underscore does not start a new word: only the very first letter is raised and
        // everything after it is lowered.
        QTest::newRow("underscore kept") << "ON_HOLD"
                                         << "On_hold";
    }
    void titleCase()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(payrollTitleCase(code), expected);
    }

    void rupees_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        const QString r = QStringLiteral("\u20B9");
        QTest::newRow("zero") << 0.0 << r + "0";
        QTest::newRow("three digits") << 999.0 << r + "999";
        QTest::newRow("thousand") << 1000.0 << r + "1,000";
        // Indian grouping takes the last three digits and then pairs, so 100000 becomes 1,00,000
        // and not 100,000.
        QTest::newRow("lakh") << 100000.0 << r + "1,00,000";
        // Any fraction brings exactly two decimals, so .5 is written .50. The rupees split from
        // the right as 567, 34, 12.
        QTest::newRow("ten lakh with paise") << 1234567.5 << r + "12,34,567.50";
        QTest::newRow("crore") << 123456789.0 << r + "12,34,56,789";
        // The minus sign goes before the currency sign, not between it and the digits.
        QTest::newRow("negative") << -2500.0 << "-" + r + "2,500";
        // Whether decimals show depends on the amount before rounding: 5.001 has a fraction, so it
        // reads 5.00, while a whole 2500.0 shows none.
        QTest::newRow("tiny fraction shows two digits") << 5.001 << r + "5.00";
        QTest::newRow("fraction carries into rupees") << 5.999 << r + "6.00";
        // Rounding has to come before grouping. 999.999 becomes 1000.00 and only then gets its
        // comma; grouping the rupee part first would miss it.
        QTest::newRow("carry regroups") << 999.999 << r + "1,000.00";
        QTest::newRow("whole real") << 2500.0 << r + "2,500";
    }
    void rupees()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(payrollInr(amount), text);
    }

    void letterheads()
    {
        QCOMPARE(payslipFormats().size(), 2);
        // The order of the list matters here: the first entry is also the one that
        // payslipFormatOrDefault returns for an unknown code.
        QCOMPARE(payslipFormats().first().code, QStringLiteral("BREVANTA"));
        // Lookup ignores case, but the format it returns carries its code in upper case, as the
        // last check shows.
        QCOMPARE(payslipFormatOf(QStringLiteral("brevanta"))->name, QStringLiteral("Brevanta Capital"));
        QCOMPARE(payslipFormatOf(QStringLiteral("QUELLMAR"))->name,
                 QStringLiteral("Quellmar Consultancy"));
        // The plain lookup reports an empty or unknown code as no value. Only the OrDefault form
        // hides that behind a fallback.
        QVERIFY(!payslipFormatOf(QString()).has_value());
        QVERIFY(!payslipFormatOf(QStringLiteral("OTHER")).has_value());
        QCOMPARE(payslipFormatOrDefault(QStringLiteral("OTHER")).code, QStringLiteral("BREVANTA"));
        QCOMPARE(payslipFormatOrDefault(QStringLiteral("quellmar")).code, QStringLiteral("QUELLMAR"));
    }

    void organisationRule_data()
    {
        QTest::addColumn<QString>("name");
        // The outcome is carried as an int, so the rows and the comparison both cast the enum.
        QTest::addColumn<int>("outcome");
        // Case, outer spaces and runs of spaces are evened out before the name is compared, and
        // further words after the first two do not matter.
        QTest::newRow("padded lower case, double space")
            << "  brevanta   capital financial services  " << int(OrgSchemes::Yes);
        // The match is on leading characters, not whole words, so an extra letter after the second
        // word still counts.
        QTest::newRow("plain prefix") << "Brevanta Capitals" << int(OrgSchemes::Yes);
        QTest::newRow("tab between words") << "Brevanta\tCapital" << int(OrgSchemes::Yes);
        QTest::newRow("other") << "Quellmar Consultancy" << int(OrgSchemes::No);
        QTest::newRow("first word only") << "Brevanta" << int(OrgSchemes::No);
        // A blank name is Undecided, not No, so callers can tell a name that is not known from one
        // that does not match. Spaces alone and a null string count as blank too.
        QTest::newRow("blank") << "" << int(OrgSchemes::Undecided);
        QTest::newRow("spaces only") << "   " << int(OrgSchemes::Undecided);
        QTest::newRow("missing") << QString() << int(OrgSchemes::Undecided);
    }
    void organisationRule()
    {
        QFETCH(QString, name);
        QFETCH(int, outcome);
        QCOMPARE(int(orgCoversSchemes(name)), outcome);
    }
};
NORVANE_TEST(TstPayrollCommon)
#include "tst_payroll_common.moc"
