/*
 * Checks how a given day becomes a list of named date ranges and how a pair of dates becomes the
 * short text of the date chip. Each slot ending in _data fills a table, and Qt Test runs the slot
 * of the same name once for each row. The current day is passed in as an argument, so the results
 * do not depend on the clock.
 */
#include "support/norvane_test.h"

#include "features/lead_list/models/lead_date_presets.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A label that matches nothing gives a default preset, so a renamed preset shows up in ranges() as
// a date mismatch in its row.
LeadDatePreset presetNamed(const QList<LeadDatePreset> &presets, const QString &label)
{
    for (const LeadDatePreset &p : presets) {
        if (p.label == label)
            return p;
    }
    return {};
}

} // namespace

// The date filter's preset ranges and the label the date chip reads.
class TstLeadDatePresets : public QObject
{
    Q_OBJECT

private slots:
    void presetsInSheetOrder()
    {
        QStringList labels;
        for (const LeadDatePreset &p : LeadDatePresets::forToday(QDate(2025, 3, 5)))
            labels << p.label;
        // Comparing the whole list pins the count as well as the order. The inner parentheses keep
        // the commas between the braces from splitting the macro's arguments.
        QCOMPARE(labels, (QStringList{"Today", "Yesterday", "This Week", "This Month", "Last Month",
                                      "This Quarter", "This Financial Year", "This Year"}));
    }

    void ranges_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // 5 March 2025 is a Wednesday.
        QTest::newRow("today") << QDate(2025, 3, 5) << "Today" << QDate(2025, 3, 5)
                               << QDate(2025, 3, 5);
        QTest::newRow("yesterday across a month")
            << QDate(2025, 3, 1) << "Yesterday" << QDate(2025, 2, 28) << QDate(2025, 2, 28);
        QTest::newRow("week from a Wednesday")
            << QDate(2025, 3, 5) << "This Week" << QDate(2025, 3, 3) << QDate(2025, 3, 9);
        // Weeks run Monday to Sunday: Sunday 9 March closes the week that began on 3 March and
        // does not open a new one.
        QTest::newRow("week from a Sunday")
            << QDate(2025, 3, 9) << "This Week" << QDate(2025, 3, 3) << QDate(2025, 3, 9);
        QTest::newRow("February of a leap year")
            << QDate(2024, 2, 10) << "This Month" << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("last month from January")
            << QDate(2025, 1, 15) << "Last Month" << QDate(2024, 12, 1) << QDate(2024, 12, 31);
        QTest::newRow("third quarter")
            << QDate(2025, 8, 20) << "This Quarter" << QDate(2025, 7, 1) << QDate(2025, 9, 30);
        // The financial year runs from 1 April to 31 March, so February 2025 still belongs to the
        // one begun in April 2024. The next row is the first day of a new one.
        QTest::newRow("financial year before April") << QDate(2025, 2, 15) << "This Financial Year"
                                                     << QDate(2024, 4, 1) << QDate(2025, 3, 31);
        QTest::newRow("financial year from April") << QDate(2025, 4, 1) << "This Financial Year"
                                                   << QDate(2025, 4, 1) << QDate(2026, 3, 31);
        QTest::newRow("year") << QDate(2025, 6, 1) << "This Year" << QDate(2025, 1, 1)
                              << QDate(2025, 12, 31);
    }

    void ranges()
    {
        QFETCH(QDate, today);
        QFETCH(QString, preset);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const LeadDatePreset p = presetNamed(LeadDatePresets::forToday(today), preset);
        QCOMPARE(p.from, from);
        QCOMPARE(p.to, to);
    }

    void labels_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("label");
        // Today is Wednesday 5 March 2025.
        QTest::newRow("nothing set") << QDate() << QDate() << "";
        // With one end missing the text names no date at all, whichever end it is.
        QTest::newRow("only from") << QDate(2025, 3, 1) << QDate() << "Custom";
        QTest::newRow("only to") << QDate() << QDate(2025, 3, 1) << "Custom";
        QTest::newRow("today wins over the week")
            << QDate(2025, 3, 5) << QDate(2025, 3, 5) << "Today";
        QTest::newRow("same days as the week preset")
            << QDate(2025, 3, 3) << QDate(2025, 3, 9) << "This Week";
        // The one preset here whose chip text differs from its name in the list, "This Financial
        // Year".
        QTest::newRow("financial year reads short")
            << QDate(2024, 4, 1) << QDate(2025, 3, 31) << "This FY";
        QTest::newRow("custom days") << QDate(2025, 3, 3) << QDate(2025, 4, 9) << "3 Mar - 9 Apr";
        // The years are left out even when the range crosses from one into the next.
        QTest::newRow("custom across years")
            << QDate(2024, 12, 30) << QDate(2025, 1, 2) << "30 Dec - 2 Jan";
    }

    void labels()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, label);
        // The fixed day decides which preset a range matches: 3 to 9 March is "This Week" only
        // because today is 5 March.
        QCOMPARE(LeadDatePresets::rangeLabel(from, to, QDate(2025, 3, 5)), label);
    }
};

NORVANE_TEST(TstLeadDatePresets)
#include "tst_lead_date_presets.moc"
