/*
 * Pins how accounting values become numbers and texts: lenient reading of JSON values, value
 * texts, rupee amounts, dates, and the letterhead with its PDF font. Each table-driven test takes
 * its rows from the _data slot of the same name, which Qt Test runs first, and fetches the columns
 * by name, so names and types must agree in both. Only the letterhead test touches shared state,
 * the Preferences instance, and it clears that as its last step.
 */
#include "support/norvane_test.h"

#include "core/export/letterhead.h"
#include "core/preferences.h"
#include "features/accounting/bank_book/bank_book_entry.h"
#include "features/accounting/common/book_format.h"

#include <QDate>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTemporaryDir>
#include <QTest>

class TstBookFormat : public QObject
{
    Q_OBJECT

private slots:
    void readsNumbersLeniently_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << QJsonValue(1250.5) << 1250.5;
        QTest::newRow("text") << QJsonValue(QStringLiteral("-12.50")) << -12.5;
        // The commas of Indian grouping must not end the number early: "1,23,456.7" reads as
        // 123456.7, not as 1.
        QTest::newRow("grouped text") << QJsonValue(QStringLiteral("1,23,456.7")) << 123456.7;
        QTest::newRow("word") << QJsonValue(QStringLiteral("abc")) << 0.0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0.0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0.0;
        // A JSON true counts as no number at all, so it gives 0 and not 1.
        QTest::newRow("bool") << QJsonValue(true) << 0.0;
    }
    void readsNumbersLeniently()
    {
        QFETCH(QJsonValue, value);
        QFETCH(double, expected);
        QCOMPARE(book_format::num(value), expected);
    }

    // The bank book's and the day book's value texts: a long whole number (an account or
    // cheque number) keeps every digit.
    void valueTexts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << QByteArray(R"(["CHQ 12"])") << QStringLiteral("CHQ 12");
        QTest::newRow("whole") << QByteArray("[1250.0]") << QStringLiteral("1250");
        QTest::newRow("fraction") << QByteArray("[1250.75]") << QStringLiteral("1250.75");
        // QString::number's default of six significant digits would give 1.23457e+15 here.
        QTest::newRow("16-digit account")
            << QByteArray("[1234567890123456]") << QStringLiteral("1234567890123456");
        QTest::newRow("negative long")
            << QByteArray("[-9876543210123456]") << QStringLiteral("-9876543210123456");
        QTest::newRow("bool") << QByteArray("[true]") << QStringLiteral("true");
        QTest::newRow("null") << QByteArray("[null]") << QString();
    }
    void valueTexts()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        // fromJson takes only an array or an object at the top level, so each value comes wrapped
        // in a one-element array.
        const QJsonValue value = QJsonDocument::fromJson(json).array().at(0);
        QCOMPARE(BankBookEntry::textOf(value), expected);
    }

    void moneyTexts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouped") << 1234567.891 << QStringLiteral("₹12,34,567.89");
        QTest::newRow("negative") << -1250.5 << QStringLiteral("-₹1,250.50");
        QTest::newRow("negative zero") << -0.0 << QStringLiteral("₹0.00");
        // The sign has to follow the rounded amount: -0.001 becomes 0.00, which would otherwise
        // show as -₹0.00.
        QTest::newRow("rounds to zero") << -0.001 << QStringLiteral("₹0.00");
    }
    void moneyTexts()
    {
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(book_format::compact(amount), expected);
    }

    void periodLabel()
    {
        QCOMPARE(book_format::periodLabel(QDate(2026, 4, 1), QDate(2026, 5, 15)),
                 QStringLiteral("01 Apr 26  to  15 May 26"));
        // An invalid date gives an empty text.
        QCOMPARE(book_format::shortDate(QDate()), QString());
    }

    void letterheadReadsItsSettings()
    {
        QTemporaryDir dir;
        auto prefs = std::make_shared<Preferences>(dir.filePath(QStringLiteral("p.ini")));
        // current() takes no arguments, so the settings reach it through this shared instance,
        // which must be set before the call.
        Preferences::setInstance(prefs);
        prefs->setString(QStringLiteral("letterhead/website"), QStringLiteral("example.in"));
        prefs->setString(QStringLiteral("letterhead/email"), QStringLiteral("a@example.in"));
        prefs->setString(QStringLiteral("letterhead/phone"), QStringLiteral("12345"));
        prefs->setString(QStringLiteral("letterhead/cin"), QStringLiteral("U1"));
        const letterhead::Letterhead head = letterhead::current();
        // No name was stored above, so this is the one used when the settings have none.
        QCOMPARE(head.name, QStringLiteral("Brevanta Capital Financial Services"));
        QCOMPARE(head.contactLine(),
                 QStringLiteral("Website : example.in  |  Email : a@example.in  |  Phone : 12345"));
        QCOMPARE(head.cinLine(), QStringLiteral("CIN : U1"));
        QVERIFY(!head.logo.isNull());
        QVERIFY(!head.logoPng.isEmpty());
        // Without this the instance would outlive dir, which removes the settings file when the
        // test ends.
        Preferences::setInstance(nullptr);
    }

    void pdfFaceCarriesTheRupeeSign()
    {
        const QFont font(letterhead::pdfFamily());
        QVERIFY(QFontMetricsF(font).inFontUcs4(0x20B9));
    }
};
NORVANE_TEST(TstBookFormat)

#include "tst_book_format.moc"
