/*
 * Pins down the built-in list of Indian banks, the mapping of account types to their canonical
 * form, and the merging of extra bank names into that list. Both merge tests pass their result
 * through one shared order check. The built-in list is not put through it, because its own order
 * is not alphabetical. The class holds no state, so no test depends on another having run.
 */
#include "support/norvane_test.h"

#include "core/geo/indian_banks.h"

#include <QJsonValue>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

class TstBankNames : public QObject
{
    Q_OBJECT

    static void verifySortedWithoutDuplicates(const QStringList &names)
    {
        // A strict comparison of lower-cased neighbours proves order and uniqueness together: "yes
        // bank" beside "Yes Bank" compares equal and fails. Lists of none or one pass, as the loop
        // starts at 1.
        for (qsizetype i = 1; i < names.size(); ++i)
            QVERIFY2(names.at(i - 1).toLower() < names.at(i).toLower(),
                     qPrintable(names.at(i - 1) + QStringLiteral(" / ") + names.at(i)));
    }

private slots:
    void builtInList()
    {
        const QStringList &names = indian_banks::builtInBankNames();
        // The merge tests count from the same 95, so these numbers change together when a bank is
        // added or dropped.
        QCOMPARE(names.size(), 95);
        QCOMPARE(names.constFirst(), QStringLiteral("Bank of Baroda"));
        QCOMPARE(names.constLast(), QStringLiteral("Tamil Nadu Grama Bank"));
        QVERIFY(names.contains(QStringLiteral("Shamrao Vithal Co-operative Bank (SVC)")));
        // The set shrinks if two names differ only in case, so equal sizes prove uniqueness
        // without needing sorted order.
        QSet<QString> lower;
        for (const QString &n : names) {
            QCOMPARE(n, n.trimmed());
            lower.insert(n.toLower());
        }
        QCOMPARE(lower.size(), names.size());
        QCOMPARE(indian_banks::accountTypes(), (QStringList{"Saving", "Current"}));
    }

    void canonicalAccountType_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("savings, upper case, blanks")
            << QJsonValue(QStringLiteral("  SAVINGS ")) << "Saving";
        QTest::newRow("saving") << QJsonValue(QStringLiteral("saving")) << "Saving";
        QTest::newRow("current") << QJsonValue(QStringLiteral("current")) << "Current";
        QTest::newRow("canonical already") << QJsonValue(QStringLiteral("Current")) << "Current";
        QTest::newRow("other type") << QJsonValue(QStringLiteral("NRE")) << "NRE";
        // Unknown types lose only their outer blanks and keep their case: " nro " gives "nro", not
        // "NRO".
        QTest::newRow("other type trimmed") << QJsonValue(QStringLiteral(" nro ")) << "nro";
        // Only the whole text is matched, so a longer text that starts with a known type stays as
        // it is.
        QTest::newRow("longer text")
            << QJsonValue(QStringLiteral("Savings Account")) << "Savings Account";
        QTest::newRow("empty") << QJsonValue(QString()) << "";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
    }

    void canonicalAccountType()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        QCOMPARE(indian_banks::canonicalAccountType(value), expected);
        if (value.isString())
            QCOMPARE(indian_banks::canonicalAccountType(value.toString()), expected);
    }

    void mergeKeepsBuiltInFormsAndSorts()
    {
        const QStringList merged = indian_banks::mergeBankNames(
            {QStringLiteral(" hdfc bank "), QString(), QStringLiteral("My Local Bank"),
             QStringLiteral("   "), QStringLiteral("MY LOCAL BANK"),
             QStringLiteral("  Zeta Co-op Bank"), QStringLiteral("yes bank")});
        // Of the seven inputs two are blank, two match built-in names and two are one bank in
        // different case, so only My Local Bank and Zeta Co-op Bank are added: 97.
        QCOMPARE(merged.size(), 95 + 2);
        QCOMPARE(merged.count(QStringLiteral("HDFC Bank")), 1);
        QVERIFY(!merged.contains(QStringLiteral("hdfc bank"), Qt::CaseSensitive));
        // Between two spellings of an added name, the first one given wins.
        QCOMPARE(merged.count(QStringLiteral("My Local Bank")), 1);
        QVERIFY(!merged.contains(QStringLiteral("MY LOCAL BANK"), Qt::CaseSensitive));
        QVERIFY(merged.contains(QStringLiteral("Zeta Co-op Bank")));
        QVERIFY(merged.contains(QStringLiteral("Yes Bank")));
        for (const QString &n : merged)
            QVERIFY(!n.trimmed().isEmpty() && n == n.trimmed());
        verifySortedWithoutDuplicates(merged);
        QCOMPARE(merged.constFirst(), QStringLiteral("Abhyudaya Co-operative Bank"));
        QCOMPARE(merged.constLast(), QStringLiteral("Zoroastrian Co-operative Bank"));
        // Added names are sorted in among the built-in ones, not appended.
        QCOMPARE(merged.at(merged.size() - 2), QStringLiteral("Zeta Co-op Bank"));
        // Case is ignored when sorting: "AU Small ..." after "Apna ...", "Axis" after "AU".
        QVERIFY(merged.indexOf(QStringLiteral("Apna Sahakari Bank")) <
                merged.indexOf(QStringLiteral("AU Small Finance Bank")));
        QVERIFY(merged.indexOf(QStringLiteral("AU Small Finance Bank")) <
                merged.indexOf(QStringLiteral("Axis Bank")));
    }

    void mergeOfNothingIsTheSortedBuiltInList()
    {
        const QStringList merged = indian_banks::mergeBankNames({});
        QCOMPARE(merged.size(), 95);
        verifySortedWithoutDuplicates(merged);
        // A new list: the built-in order is left alone.
        QCOMPARE(indian_banks::builtInBankNames().constFirst(), QStringLiteral("Bank of Baroda"));
    }
};

NORVANE_TEST(TstBankNames)
#include "tst_bank_names.moc"
