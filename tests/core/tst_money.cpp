/*
 * Checks the conversions between rupees held as doubles, whole paise held as qint64, typed text
 * and JSON amounts. Data functions fill tables that the test of the same name reads row by row
 * with QFETCH, and two tests without tables cover JSON numbers read and JSON bytes written. The
 * common thread is rounding: halves go away from zero, and they are judged on the decimal a person
 * would read, not on the slightly smaller double.
 */
#include "support/norvane_test.h"

#include "core/utils/money.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

// QTest keeps table cells by meta type, so the optional has to be known to the meta-type system
// before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TstMoney : public QObject
{
    Q_OBJECT

    static QByteArray sent(const QJsonValue &amount)
    {
        // A JSON document has an object or array at its root, so the amount is wrapped in an
        // object. Compact output has no spaces or newlines, which lets the tests compare exact
        // bytes.
        return QJsonDocument(QJsonObject{{QStringLiteral("amount"), amount}})
            .toJson(QJsonDocument::Compact);
    }

private slots:
    void toPaise_data()
    {
        QTest::addColumn<double>("rupees");
        QTest::addColumn<qint64>("paise");
        // 1.005 and 2.675 are a hair below their decimal value as doubles.
        QTest::newRow("1.005") << 1.005 << qint64(101);
        // Negative amounts mirror positive ones: -100.5 paise becomes -101, where rounding half up
        // would give -100.
        QTest::newRow("-1.005") << -1.005 << qint64(-101);
        QTest::newRow("2.675") << 2.675 << qint64(268);
        QTest::newRow("0.005") << 0.005 << qint64(1);
        QTest::newRow("-0.005") << -0.005 << qint64(-1);
        QTest::newRow("-0.004") << -0.004 << qint64(0);
        QTest::newRow("0.1 + 0.2") << (0.1 + 0.2) << qint64(30);
        QTest::newRow("1.1") << 1.1 << qint64(110);
        // 999.5 paise rounds to 1000, so the carry runs through both decimals into the rupees.
        QTest::newRow("9.995 carries") << 9.995 << qint64(1000);
        QTest::newRow("lakh and paise") << 150000.5 << qint64(15000050);
        QTest::newRow("crore") << 12345678.99 << qint64(1234567899);
        QTest::newRow("tiny") << 1e-7 << qint64(0);
        QTest::newRow("zero") << 0.0 << qint64(0);
        QTest::newRow("NaN") << std::nan("") << qint64(0);
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << qint64(0);
        // A finite amount too large for qint64 is clamped to the nearest limit, here the minimum,
        // while NaN and infinity above give 0.
        QTest::newRow("beyond range") << -1e300 << std::numeric_limits<qint64>::min();
    }

    void toPaise()
    {
        QFETCH(double, rupees);
        QFETCH(qint64, paise);
        QCOMPARE(money::toPaise(rupees), paise);
    }

    void toFixed_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rounds once") << 1.005 << 2 << "1.01";
        QTest::newRow("carry into the rupees") << 9.995 << 2 << "10.00";
        // The value rounds to zero, and the sign has to go with it: "-0.00" would fail this row.
        QTest::newRow("negative zero") << -0.0001 << 2 << "0.00";
        QTest::newRow("whole, half up") << 0.5 << 0 << "1";
        QTest::newRow("negative half, away from zero") << -0.5 << 0 << "-1";
        QTest::newRow("padding") << 12.0 << 3 << "12.000";
        // At six decimals this is 12.5 units, rounded to 13. The text must stay in plain digits,
        // without an exponent.
        QTest::newRow("small") << 0.0000125 << 6 << "0.000013";
        // 1e20 is beyond qint64, whose limit is about 9.2e18, so formatting cannot depend on the
        // value fitting an integer count of paise.
        QTest::newRow("large") << 1e20 << 2 << "100000000000000000000.00";
        QTest::newRow("NaN") << std::nan("") << 2 << "";
    }

    void toFixed()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(money::toFixed(value, decimals), expected);
    }

    void parsePaise_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("paise");
        QTest::newRow("indian grouping") << "1,50,000.50" << std::optional<qint64>(15000050);
        // After the last three digits the groups have two digits: 1,00,00,000 is 10000000 rupees,
        // or 1000000000 paise.
        QTest::newRow("crore") << "1,00,00,000" << std::optional<qint64>(1000000000);
        QTest::newRow("rupee sign and blank")
            << QStringLiteral("\u20B9 1,200") << std::optional<qint64>(120000);
        QTest::newRow("negative") << "-500" << std::optional<qint64>(-50000);
        QTest::newRow("blanks around") << "  12 " << std::optional<qint64>(1200);
        QTest::newRow("rounded once") << "1.005" << std::optional<qint64>(101);
        // Input without a number gives an empty optional, not 0, so a caller can tell a field left
        // blank from a typed zero.
        QTest::newRow("empty") << "" << std::optional<qint64>();
        QTest::newRow("blank") << "   " << std::optional<qint64>();
        QTest::newRow("garbage") << "abc" << std::optional<qint64>();
        QTest::newRow("two points") << "1.2.3" << std::optional<qint64>();
    }

    void parsePaise()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, paise);
        QCOMPARE(money::parsePaise(text), paise);
        // The same rows go through JSON as strings, so an amount sent as text must be read exactly
        // as if it had been typed.
        QCOMPARE(money::paiseFromJson(QJsonValue(text)), paise);
    }

    void paiseFromJsonNumbers()
    {
        // JSON numbers are rupees too: 12.345 is 1234.5 paise, rounded to 1235.
        QCOMPARE(money::paiseFromJson(QJsonValue(12.345)), std::optional<qint64>(1235));
        QCOMPARE(money::paiseFromJson(QJsonValue(150000)), std::optional<qint64>(15000000));
        QCOMPARE(money::paiseFromJson(QJsonValue(QJsonValue::Null)), std::optional<qint64>());
        // A bool must not pass as the number 1; like null, it yields no amount.
        QCOMPARE(money::paiseFromJson(QJsonValue(true)), std::optional<qint64>());
        QCOMPARE(money::fromPaise(15000050), 150000.5);
    }

    void sentAsRupees()
    {
        QCOMPARE(sent(money::jsonFromPaise(15000050)), QByteArray(R"({"amount":150000.5})"));
        QCOMPARE(sent(money::jsonFromPaise(150000)), QByteArray(R"({"amount":1500})"));
        QCOMPARE(sent(money::jsonFromPaise(-1)), QByteArray(R"({"amount":-0.01})"));
        // The raw sum is 0.30000000000000004 as a double, so it has to be rounded to paise before
        // it is written.
        QCOMPARE(sent(money::jsonRupees(0.1 + 0.2)), QByteArray(R"({"amount":0.3})"));
        QCOMPARE(sent(money::jsonRupees(1.005)), QByteArray(R"({"amount":1.01})"));
        QCOMPARE(sent(money::jsonRupees(1999.999)), QByteArray(R"({"amount":2000})"));
    }
};

NORVANE_TEST(TstMoney)
#include "tst_money.moc"
