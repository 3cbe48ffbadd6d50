/*
 * Checks how amounts, counts and percentages are turned into text with Indian digit grouping, and
 * how loose JSON values are read as exact rupees. Most tests are table driven: a data method fills
 * the rows, and the method of the same name runs once for each row. Where one amount can be passed
 * in several forms, the row is run through each of them against a single expected value, so the
 * forms cannot drift apart. The edge rows guard rounding, signs and the limits of the number
 * types.
 */
#include "support/norvane_test.h"

#include "core/utils/currency_format.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <limits>
#include <optional>

// Lets the optional serve as a column type in the exactRupees table, where an empty one stands for
// "no amount".
Q_DECLARE_METATYPE(std::optional<double>)

namespace {
// Put before the plain expected text, so one column checks both the plain and the symbol
// functions.
const QString rupee(QChar(0x20B9));
}

class TstCurrencyFormat : public QObject
{
    Q_OBJECT

private slots:
    void formatInr_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        // Whatever holds no readable amount prints as zero instead of failing; even the boolean
        // true does not count as 1.
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "0.00";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "0.00";
        QTest::newRow("empty text") << QJsonValue(QString()) << "0.00";
        QTest::newRow("garbage") << QJsonValue(QStringLiteral("abc")) << "0.00";
        QTest::newRow("boolean") << QJsonValue(true) << "0.00";
        QTest::newRow("object") << QJsonValue(QJsonObject{}) << "0.00";
        QTest::newRow("grouped text") << QJsonValue(QStringLiteral("1,23,456.5")) << "1,23,456.50";
        // Commas in the input are dropped and the digits grouped afresh, so western 1,234,567
        // comes out as 12,34,567.00.
        QTest::newRow("western grouping")
            << QJsonValue(QStringLiteral(" 1,234,567 ")) << "12,34,567.00";
        // The last three digits form one group and the rest go in pairs: 12345678 splits into 1,
        // 23, 45 and 678.
        QTest::newRow("crore") << QJsonValue(12345678) << "1,23,45,678.00";
        QTest::newRow("one lakh") << QJsonValue(100000) << "1,00,000.00";
        QTest::newRow("one crore") << QJsonValue(10000000) << "1,00,00,000.00";
        QTest::newRow("thousand") << QJsonValue(1000) << "1,000.00";
        QTest::newRow("three digits") << QJsonValue(999) << "999.00";
        QTest::newRow("zero") << QJsonValue(0) << "0.00";
        QTest::newRow("rupee text") << QJsonValue(QStringLiteral("₹ 1,200.5")) << "1,200.50";
        // Amounts are rounded to six decimals, then trailing zeros are dropped down to two:
        // 0.1234567 gives 0.123457 and 1000 gives 1,000.00.
        QTest::newRow("six decimals at most") << QJsonValue(0.1234567) << "0.123457";
        QTest::newRow("three decimals kept") << QJsonValue(1.005) << "1.005";
        // The double nearest to 2.675 lies slightly below it, so rounding to two places would
        // print 2.67; with six places the digits survive.
        QTest::newRow("binary below kept") << QJsonValue(2.675) << "2.675";
        QTest::newRow("four decimals kept") << QJsonValue(1.0049) << "1.0049";
        QTest::newRow("negative three decimals") << QJsonValue(-1.005) << "-1.005";
        QTest::newRow("three decimals in text")
            << QJsonValue(QStringLiteral("1,00,000.005")) << "1,00,000.005";
        // The sum is 0.30000000000000004 as a double; rounding to six decimals removes the tail
        // and leaves 0.30.
        QTest::newRow("float sum") << QJsonValue(0.1 + 0.2) << "0.30";
        QTest::newRow("negative") << QJsonValue(-1234567.891) << "-12,34,567.891";
        QTest::newRow("negative text") << QJsonValue(QStringLiteral("-1,00,000")) << "-1,00,000.00";
        QTest::newRow("small negative keeps its sign") << QJsonValue(-0.004) << "-0.004";
        // The sign is decided after rounding: this value becomes zero and loses its minus, while
        // -0.004 keeps it.
        QTest::newRow("negative below six decimals is zero") << QJsonValue(-0.0000004) << "0.00";
        // Counted in millionths this is 1e21, far beyond a qint64, so the amount cannot be scaled
        // into one on the way.
        QTest::newRow("very large") << QJsonValue(1e15) << "1,00,00,00,00,00,00,000.00";
    }

    void formatInr()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        QCOMPARE(currency_format::formatInr(value), expected);
        QCOMPARE(currency_format::formatInrSymbol(value), rupee + expected);
        // A plain double or string has to print the same as the JSON value wrapping it.
        if (value.isDouble())
            QCOMPARE(currency_format::formatInr(value.toDouble()), expected);
        if (value.isString())
            QCOMPARE(currency_format::formatInr(value.toString()), expected);
    }

    // Paise print as they are; the same amount in rupees prints the same way.
    void formatPaise_data()
    {
        QTest::addColumn<qint64>("paise");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "0.00";
        QTest::newRow("one paisa") << qint64(1) << "0.01";
        // The rupee part of -1 paisa is 0, which carries no sign, so the minus has to be taken
        // from the whole amount.
        QTest::newRow("minus one paisa") << qint64(-1) << "-0.01";
        QTest::newRow("thousand") << qint64(125000) << "1,250.00";
        QTest::newRow("lakhs") << qint64(123456750) << "12,34,567.50";
        QTest::newRow("crore") << qint64(1000000000) << "1,00,00,000.00";
        // Paise are padded to two digits: 50005 is 500 rupees and 5 paise, printed as 500.05.
        QTest::newRow("negative") << qint64(-50005) << "-500.05";
        QTest::newRow("negative crores") << qint64(-123456789012) << "-1,23,45,67,890.12";
        // The lowest qint64 has no positive counterpart, so simply negating it would overflow.
        QTest::newRow("lowest") << std::numeric_limits<qint64>::min()
                                << "-92,23,37,20,36,85,47,758.08";
    }

    void formatPaise()
    {
        QFETCH(qint64, paise);
        QFETCH(QString, expected);
        QCOMPARE(currency_format::formatPaise(paise), expected);
        QCOMPARE(currency_format::formatPaiseSymbol(paise), rupee + expected);
        // A double holds each whole number exactly only up to 2^53; beyond that the paise could
        // already be rounded, so larger amounts, such as the lowest row, skip this comparison.
        if (paise > -(qint64(1) << 53) && paise < (qint64(1) << 53))
            QCOMPARE(currency_format::formatInr(paise / 100.0), expected);
    }

    void formatCount_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("three digits") << qint64(999) << "999";
        QTest::newRow("thousand") << qint64(1000) << "1,000";
        QTest::newRow("lakh") << qint64(100000) << "1,00,000";
        QTest::newRow("negative") << qint64(-1234567) << "-12,34,567";
    }

    void formatCount()
    {
        QFETCH(qint64, value);
        QFETCH(QString, expected);
        QCOMPARE(currency_format::formatCount(value), expected);
    }

    void symbolPrecedesTheSign()
    {
        // The minus stays with the digits, after the symbol.
        QCOMPARE(currency_format::formatInrSymbol(-500), rupee + QStringLiteral("-500.00"));
        QCOMPARE(currency_format::formatInrSymbol(QStringLiteral("1,200")),
                 rupee + QStringLiteral("1,200.00"));
    }

    void exactRupees_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::newRow("grouped text")
            << QJsonValue(QStringLiteral("1,000.1234567")) << std::optional<double>(1000.123457);
        QTest::newRow("number") << QJsonValue(2.5) << std::optional<double>(2.5);
        // In millionths this is -1000000.5, and the half goes away from zero to -1000001, which
        // gives -1.000001.
        QTest::newRow("half away from zero")
            << QJsonValue(-1.0000005) << std::optional<double>(-1.000001);
        QTest::newRow("lakh text")
            << QJsonValue(QStringLiteral("1,50,000")) << std::optional<double>(150000);
        // Unlike formatInr, which prints 0.00 here, a value without an amount gives an empty
        // optional, so it can be told apart from a real zero.
        QTest::newRow("empty text") << QJsonValue(QString()) << std::optional<double>();
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << std::optional<double>();
        // Text that merely starts with a number is refused as a whole; the 12 is not taken.
        QTest::newRow("garbage") << QJsonValue(QStringLiteral("12abc")) << std::optional<double>();
    }

    void exactRupees()
    {
        QFETCH(QJsonValue, value);
        QFETCH(std::optional<double>, expected);
        const auto got = currency_format::exactRupees(value);
        // Comparing presence first protects the dereference below: on a mismatch QCOMPARE leaves
        // the test before an empty optional is read.
        QCOMPARE(got.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*got, *expected);
        if (value.isString()) {
            const auto fromText = currency_format::exactRupees(value.toString());
            QCOMPARE(fromText.has_value(), expected.has_value());
            if (expected)
                QCOMPARE(*fromText, *expected);
        }
    }

    // Percentages share the six decimal limit but have no two decimal minimum and no grouping:
    // 18.50 gives 18.5, and 18 stays without a point.
    void formatPercent_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("small") << 0.015 << "0.015";
        QTest::newRow("whole") << 18.0 << "18";
        QTest::newRow("trailing zero dropped") << 18.50 << "18.5";
        QTest::newRow("no grouping") << 1234567.5 << "1234567.5";
        QTest::newRow("six decimals") << 0.1234567 << "0.123457";
        QTest::newRow("negative") << -2.25 << "-2.25";
        // Rounding leaves nothing here, and the result is a bare 0 without decimals.
        QTest::newRow("rounds to zero") << 0.0000001 << "0";
        QTest::newRow("zero") << 0.0 << "0";
    }

    void formatPercent()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(currency_format::formatPercent(value), expected);
    }
};

NORVANE_TEST(TstCurrencyFormat)
#include "tst_currency_format.moc"
