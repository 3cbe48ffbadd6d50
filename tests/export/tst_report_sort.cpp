/*
 * Checks the keys ReportSortHelper derives from report cells and the order its sort gives whole
 * rows. The key tests feed it one cell at a time and compare the number, text or date key that
 * comes back. The sort test then hands those same three functions to ReportSortHelper::sort, each
 * reading its own column of the same five rows. A cell that cannot be read still gets a key, so
 * its row keeps a defined place in the order.
 */
#include "support/norvane_test.h"

#include "core/export/report_sort_helper.h"
#include "core/export/xl_sheet.h"
#include "core/utils/date_utils.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

class TstReportSort : public QObject
{
    Q_OBJECT

private slots:
    void numberKeys_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("key");
        QTest::newRow("indian grouping") << QVariant("1,50,000") << 150000.0;
        QTest::newRow("western grouping") << QVariant("1,200") << 1200.0;
        QTest::newRow("rupee and decimals") << QVariant("₹ 2,000.50") << 2000.5;
        QTest::newRow("negative") << QVariant("-500") << -500.0;
        QTest::newRow("integer") << QVariant(42) << 42.0;
        QTest::newRow("real") << QVariant(0.25) << 0.25;
        // A sheet cell wrapped in a QVariant is unwrapped to the number it holds.
        QTest::newRow("typed cell") << QVariant::fromValue(XlCell::fromNumber(9, "0")) << 9.0;
        // An empty cell and text that is not a number both get 0, so in ascending order they come
        // after -500 and before 0.25. "9.5%" counts as such text: it gives 0, not 9.5.
        QTest::newRow("nothing") << QVariant() << 0.0;
        QTest::newRow("text") << QVariant("n/a") << 0.0;
        QTest::newRow("percent") << QVariant("9.5%") << 0.0;
    }

    void numberKeys()
    {
        QFETCH(QVariant, value);
        QFETCH(double, key);
        QCOMPARE(ReportSortHelper::number(value), key);
    }

    // Lower-casing must reach beyond ASCII, Ä becoming ä. An empty cell gives an empty string and
    // a number its digits.
    void textKeys()
    {
        QCOMPARE(ReportSortHelper::text(QVariant()), QString());
        QCOMPARE(ReportSortHelper::text(QVariant("ÄBC Traders")), QStringLiteral("äbc traders"));
        QCOMPARE(ReportSortHelper::text(QVariant(12)), QStringLiteral("12"));
    }

    void dateKeys_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QDateTime>("moment"); // invalid: no date
        // Text dates are India's calendar days and wall-clock times.
        const QDateTime march5 = date_utils::istDayStart(QDate(2024, 3, 5));
        // The three spellings of 5 March 2024 must give one moment, or a column of mixed formats
        // would not sort by day.
        QTest::newRow("dd-MM-yy") << QVariant("05-03-24") << march5;
        QTest::newRow("dd MMM yyyy") << QVariant("05 Mar 2024") << march5;
        QTest::newRow("iso") << QVariant("2024-03-05") << march5;
        QTest::newRow("stamp") << QVariant("05-03-24, 10:30 PM")
                               << date_utils::istMoment(QDate(2024, 3, 5), QTime(22, 30));
        QTest::newRow("date-time value") << QVariant(march5) << march5;
        // These fit their formats but name no day; they must count as no date and not roll over
        // into March.
        QTest::newRow("impossible date") << QVariant("31-02-24") << QDateTime();
        QTest::newRow("impossible iso date") << QVariant("2024-02-30") << QDateTime();
        QTest::newRow("text") << QVariant("pending") << QDateTime();
        QTest::newRow("nothing") << QVariant() << QDateTime();
    }

    void dateKeys()
    {
        QFETCH(QVariant, value);
        QFETCH(QDateTime, moment);
        const double key = ReportSortHelper::date(value);
        // An invalid moment marks a row whose key must be minus infinity, which is below the key
        // of any real date.
        if (moment.isValid())
            QCOMPARE(key, double(moment.toMSecsSinceEpoch()));
        else
            QVERIFY(std::isinf(key) && key < 0);
    }

    void sortsByKey_data()
    {
        QTest::addColumn<QString>("by");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("order"); // ids
        // id, amount, name, date
        QTest::newRow("money ascending")
            << "number" << true << QStringList{"e", "b", "c", "d", "a"};
        // Not the ascending list reversed: b and c both come to 2000, so simply turning the rows
        // round would give a, d, c, b, e and fail.
        QTest::newRow("money descending")
            << "number" << false << QStringList{"a", "d", "b", "c", "e"};
        QTest::newRow("text ascending") << "text" << true << QStringList{"c", "d", "a", "b", "e"};
        // The 31-02-24 of e is no date, so e leads; then come 29 February, 5 March, 1 April and 1
        // December 2024.
        QTest::newRow("dates ascending") << "date" << true << QStringList{"e", "d", "a", "c", "b"};
        QTest::newRow("dates descending")
            << "date" << false << QStringList{"b", "c", "a", "d", "e"};
    }

    void sortsByKey()
    {
        QFETCH(QString, by);
        QFETCH(bool, ascending);
        QFETCH(QStringList, order);
        // "b" and "c" have equal amounts and keep their order either way.
        QList<QVariantList> rows = {
            {"a", "1,50,000", "delta", "05-03-24"},    {"b", "2,000", "echo", "2024-12-01"},
            {"c", "2,000.00", "Alpha", "01 Apr 2024"}, {"d", 9999.5, "bravo", "29-02-24"},
            {"e", QVariant(), "zulu", "31-02-24"},
        };
        if (by == QLatin1String("number"))
            ReportSortHelper::sort(
                rows, [](const QVariantList &r) { return ReportSortHelper::number(r.at(1)); },
                ascending);
        else if (by == QLatin1String("text"))
            ReportSortHelper::sort(
                rows, [](const QVariantList &r) { return ReportSortHelper::text(r.at(2)); },
                ascending);
        else
            ReportSortHelper::sort(
                rows, [](const QVariantList &r) { return ReportSortHelper::date(r.at(3)); },
                ascending);
        QStringList ids;
        for (const QVariantList &r : rows)
            ids << r.first().toString();
        QCOMPARE(ids, order);
    }
};

NORVANE_TEST(TstReportSort)
#include "tst_report_sort.moc"
