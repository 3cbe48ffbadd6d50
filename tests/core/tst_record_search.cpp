/*
 * Checks record search in three steps: normalizing text, turning a record's values into one index
 * string, and matching a query against that string. The index holds several written forms of a
 * number or date, each followed by a blank, so a user can type whichever form is on screen. The
 * last test runs the steps together, building an index from the values and asking whether the
 * query is found.
 */
#include "support/norvane_test.h"

#include "core/register/record_search.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

using namespace record_search;

class TstRecordSearch : public QObject
{
    Q_OBJECT

private slots:
    void normalizes()
    {
        // The rupee sign and the commas vanish, so "1,50,000" becomes "150000"; underscore and tab
        // count as blanks, runs of blanks shrink to one, and letters become lower case.
        QCOMPARE(normalizeSearchText(QStringLiteral("  ₹ 1,50,000  ABC_DEF\tx ")),
                 QStringLiteral("150000 abc def x"));
        QCOMPARE(normalizeSearchText(QStringLiteral(",,,")), QString());
    }

    void indexesNumbersAndDates()
    {
        QCOMPARE(buildSearchIndex({0, 0.0}), QStringLiteral("0 0 "));
        // A fraction is indexed as it is and with two decimals: 12.5 also gives "12.50", and 0.125
        // also gives "0.13". A whole number such as 1500.0 gives a single form.
        QCOMPARE(buildSearchIndex({1500.0, 12.5, 0.125}),
                 QStringLiteral("1500 12.5 12.50 0.125 0.13 "));
        QCOMPARE(buildSearchIndex({QVariant(), "-", "   "}), QString());
        QVERIFY(buildSearchIndex({"2024-03-05"})
                    .contains(QStringLiteral("05/03/2024 05-03-2024 5 mar 2024 ")));
    }

    void matches_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");

        // 20:00 UTC on 5 March is 01:30 on 6 March in India (UTC+5:30), so the day forms say the
        // 6th while the raw text still says the 5th.
        const QVariantList deal = {"PUR-0042", "Marigold Traders",     150000,    12.5,
                                   "APPROVED", "2024-03-05T20:00:00Z", "ABC_DEF", "-"};
        QTest::newRow("empty query") << deal << "" << true;
        QTest::newRow("blank query") << deal << "   " << true;
        // Nothing is left of this query after normalizing, so it matches as an empty one does.
        QTest::newRow("only commas") << deal << ",,," << true;
        QTest::newRow("grouped amount") << deal << "1,50,000" << true;
        QTest::newRow("plain amount") << deal << "150000" << true;
        QTest::newRow("rupee decimals") << deal << "₹ 12.5" << true;
        QTest::newRow("two decimals") << deal << "12.50" << true;
        QTest::newRow("india date slashes") << deal << "06/03/2024" << true;
        QTest::newRow("india date dashes") << deal << "06-03-2024" << true;
        QTest::newRow("india date words") << deal << "6 Mar 2024" << true;
        QTest::newRow("raw date") << deal << "2024-03-05" << true;
        QTest::newRow("utc day is not the india day") << deal << "05/03/2024" << false;
        QTest::newRow("underscore as blank") << deal << "abc def" << true;
        // Tokens are looked up one by one and may be part of a word: "pur-00" is found inside
        // "pur-0042".
        QTest::newRow("tokens in any order") << deal << "traders pur-00" << true;
        QTest::newRow("every token must match") << deal << "marigold rejected" << false;
        QTest::newRow("month and year") << deal << "Mar 2024" << true;
        QTest::newRow("case") << deal << "MARIGOLD" << true;

        // Amounts that arrive as grouped text are found by their value.
        const QVariantList textAmount = {"SALE-7", "1,50,000", "1,200.50"};
        QTest::newRow("text amount plain") << textAmount << "150000" << true;
        QTest::newRow("text amount grouped") << textAmount << "1,50,000" << true;
        QTest::newRow("text amount decimals") << textAmount << "1200.5" << true;
        QTest::newRow("text amount other") << textAmount << "2000" << false;

        // Rolling 30 February over would give 1 March 2024, so that date must not match; only the
        // text as it arrived can be found.
        const QVariantList impossible = {"2024-02-30"};
        QTest::newRow("impossible date adds no forms") << impossible << "01/03/2024" << false;
        QTest::newRow("impossible date raw text") << impossible << "2024-02-30" << true;
    }

    void matches()
    {
        QFETCH(QVariantList, values);
        QFETCH(QString, query);
        QFETCH(bool, found);
        QCOMPARE(matchesSearchIndex(buildSearchIndex(values), query), found);
    }
};

NORVANE_TEST(TstRecordSearch)
#include "tst_record_search.moc"
