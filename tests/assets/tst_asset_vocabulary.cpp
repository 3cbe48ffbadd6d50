/*
 * Checks the wording, colours, dates, totals and filters derived from asset records, by passing
 * small JSON objects to the asset functions and comparing exact results. Most tests stand alone;
 * labels and whereItIs run once per row of their _data partner. The one piece of state they share
 * is the date_utils clock, which the waiting-days test replaces and cleanup() resets. Tests that
 * depend on today's date either build their dates from todayIst() or pass in a fixed moment.
 */
#include "assets/asset_test_support.h"
#include "core/utils/date_utils.h"
#include "support/norvane_test.h"

#include "features/assets/models/asset_common.h"
#include "features/assets/models/asset_form.h"
#include "features/assets/models/asset_register.h"
#include "features/assets/models/asset_requests.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTest>
#include <QTimeZone>

using namespace asset_common;

// A QString column of the current row.
#define QFETCH_VALUE(name) (*static_cast<QString *>(QTest::qData(#name, ::qMetaTypeId<QString>())))

class TstAssetVocabulary : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and data row, even when a check failed and
    // returned early, so the fixed clock of the waiting-days test does not reach tests that read
    // todayIst().
    void cleanup() { date_utils::setClockForTesting({}); }

    void labels_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("requestLabel");
        QTest::newRow("repair") << "UNDER_REPAIR" << "Under Repair" << "Under Repair";
        QTest::newRow("licence") << "SOFTWARE_LICENSE" << "Software License" << "Software License";
        QTest::newRow("empty") << "" << "" << "";
        // Only the underscore changes here: capitals in the code decide capitals in the label, so
        // UNDER_REPAIR gives "Under Repair" while in_stock stays lower case.
        QTest::newRow("lower case kept") << "in_stock" << "in stock" << "in stock";
        // From here on the two labels differ. NEW, RETURN and REPAIR have wording of their own as
        // request types, while the rows above read the same from both functions.
        QTest::newRow("new") << "NEW" << "New" << "Ask for Asset";
        QTest::newRow("return") << "RETURN" << "Return" << "Return Asset";
        QTest::newRow("repair request") << "REPAIR" << "Repair" << "Repair Request";
    }
    void labels()
    {
        // The code goes to two functions, so it gets a variable; the expected labels are read in
        // place. QFETCH_VALUE casts to QString without a check, so it fits only columns added as
        // QString.
        QFETCH(QString, code);
        QCOMPARE(assetLabel(code), QFETCH_VALUE(label));
        QCOMPARE(assetRequestTypeLabel(code), QFETCH_VALUE(requestLabel));
    }

    void tintsAndIcons()
    {
        // A retired asset has the same tint as an unknown status, so only the icons checked below
        // tell the two apart.
        QCOMPARE(assetStatusTint("RETIRED"), assetStatusTint("SOMETHING_ELSE"));
        QCOMPARE(assetStatusTint("RETIRED"), QColor(0xFF64748B));
        QCOMPARE(assetStatusIcon("RETIRED"), QStringLiteral("do_not_disturb_on"));
        QCOMPARE(assetStatusIcon("SOMETHING_ELSE"), QStringLiteral("help_outline"));
        QCOMPARE(assetStatusTint("RETURNED"), QColor(0xFF7C3AED));
        QCOMPARE(assetCategoryIcon("TOASTER"), QStringLiteral("devices_other"));
        QCOMPARE(assetCategoryIcon("LAPTOP"), QStringLiteral("laptop_mac"));
    }

    void photosAndDates()
    {
        // Only a photos array that is present and empty counts as having no photo. A missing key
        // or a value of another type gives false.
        QVERIFY(!assetHasNoPhoto(QJsonObject{}));
        QVERIFY(assetHasNoPhoto(QJsonObject{{"photos", QJsonArray{}}}));
        QVERIFY(!assetHasNoPhoto(QJsonObject{{"photos", "none"}}));
        // 18:30 UTC is already midnight of 6 March in India, yet 5 Mar is expected: the date shown
        // is the one written in the value, unlike the waiting days below, which follow the India
        // calendar.
        QCOMPARE(assetDate(QJsonValue("2025-03-05T18:30:00Z")), QStringLiteral("5 Mar 2025"));
        // Text that is not a date comes back unchanged, and a null value gives an empty string.
        QCOMPARE(assetDate(QJsonValue("soon")), QStringLiteral("soon"));
        QCOMPARE(assetDate(QJsonValue()), QString());
    }

    // Waiting days are India calendar days, a zone-less time or a date alone read as India time.
    void waitingDaysAreIndiaCalendarDays()
    {
        // With the clock set below, it is still 10 March in New York but 11 March in India.
        // Counting by the machine's zone would give 0 days for "2026-03-10" instead of 1.
        const norvane::test::MachineZone zone("America/New_York");
        // 19:00 UTC on 10 March is 00:30 on 11 March in India.
        date_utils::setClockForTesting(
            [] { return QDateTime(QDate(2026, 3, 10), QTime(19, 0), QTimeZone::utc()); });
        // Today is 11 March in India. 18:29 UTC on the 10th is 23:59 there, so one day has passed,
        // while 18:45 UTC is 00:15 on the 11th and gives 0. A future date goes negative rather
        // than stopping at 0, and unreadable or empty text gives no number at all.
        const struct
        {
            const char *appliedOn;
            std::optional<int> days;
        } cases[] = {
            {"2026-03-10", 1},           {"2026-03-10T23:59:00", 1},
            {"2026-03-11T00:10:00", 0},  {"2026-03-10T18:45:00Z", 0},
            {"2026-03-10T18:29:00Z", 1}, {"2026-03-11T00:10:00+05:30", 0},
            {"2026-03-08", 3},           {"2026-03-12", -1},
            {"whenever", std::nullopt},  {"", std::nullopt},
        };
        // The date text doubles as the failure message, so a failing run names the case.
        for (const auto &c : cases)
            QVERIFY2(assetWaitingDays(QJsonValue(c.appliedOn)) == c.days, c.appliedOn);
        QCOMPARE(asset_requests::waitingText(
                     {{"status", "PENDING"}, {"applied_on", "2026-03-10T23:59:00"}}),
                 QStringLiteral("Waiting 1 day"));
        // Zero days gives no text at all, not "Waiting 0 days".
        QCOMPARE(asset_requests::waitingText(
                     {{"status", "PENDING"}, {"applied_on", "2026-03-11T00:10:00"}}),
                 QString());
    }

    void figuresCountOnlyAssetsInService()
    {
        // The returned asset still adds its 1000, "abc" adds nothing, the retired 50000 is left
        // out, and the value sent as a string is read as a number: 1000 + 2500.50 = 3500.5. The
        // total of 4 still includes the retired asset.
        const QList<QJsonObject> assets{
            {{"status", "RETURNED"}, {"asset_value", 1000}},
            {{"status", "IN_STOCK"}, {"asset_value", "abc"}},
            {{"status", "RETIRED"}, {"asset_value", 50000}},
            {{"status", "ASSIGNED"}, {"asset_value", "2500.50"}},
        };
        const auto f = asset_register::figures(assets);
        QCOMPARE(f.total, 4);
        QCOMPARE(f.returned, 1);
        QCOMPARE(f.assigned, 1);
        QCOMPARE(f.inStock, 1);
        QCOMPARE(f.valueInService, 3500.5);
        // An unreadable value shows no value chip.
        for (const auto &c : asset_register::factChips(assets.at(1), QDateTime::currentDateTime()))
            QVERIFY(!c.text.startsWith(QStringLiteral("₹")));
    }

    void search()
    {
        const QJsonObject other{{"category", "OTHER"}, {"name", "Kettle"}, {"status", "IN_STOCK"}};
        const QJsonObject returned{{"category", "LAPTOP"}, {"returned_by_name", "Priya Nair"},
                                   {"status", "RETURNED"}};
        const QString q = asset_register::query("  OTHER ");
        // The second argument is the record's own status and the third the chosen filter, where
        // ALL lets every status through. The query must come from query(), which trims it.
        QVERIFY(asset_register::passes(asset_register::haystack(other), "IN_STOCK", "ALL", q));
        // The filter is ALL here too, so it is the text that rules this record out.
        QVERIFY(!asset_register::passes(asset_register::haystack(returned), "RETURNED", "ALL", q));
        QVERIFY(asset_register::passes(asset_register::haystack(returned), "RETURNED", "ALL",
                                       asset_register::query("nair")));
        // The reverse case: the query is empty, so it is the filter that rejects the returned
        // asset.
        QVERIFY(!asset_register::passes(asset_register::haystack(returned), "RETURNED", "IN_STOCK",
                                        asset_register::query("")));
        QCOMPARE(asset_register::query("   "), QString());
        // The raw search text is passed here, so noMatchText does its own trimming; blank text
        // switches to the sentence that names only the filter.
        QCOMPARE(asset_register::noMatchText(" mac ", "IN_STOCK"), QStringLiteral("No asset matches “mac” under In Stock."));
        QCOMPARE(asset_register::noMatchText("  ", "IN_STOCK"), QStringLiteral("No asset is in stock right now."));
        QCOMPARE(asset_register::bannerText(1), QStringLiteral("1 returned asset is waiting to be routed"));
        QCOMPARE(asset_register::bannerText(3), QStringLiteral("3 returned assets are waiting to be routed"));
    }

    void whereItIs_data()
    {
        QTest::addColumn<QJsonObject>("asset");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        // The repair wording turns on today's date, so the two due rows are built relative to it:
        // yesterday reads "Was due back", while today itself still reads "Expected back".
        const QDate today = date_utils::todayIst();
        const QString yesterday = today.addDays(-1).toString(Qt::ISODate);
        const QString todayText = today.toString(Qt::ISODate);
        QTest::newRow("assigned")
            << QJsonObject{{"status", "ASSIGNED"}, {"assigned_to_name", " Ravi Kumar "},
                           {"assigned_to_code", "E12"}, {"issue_date", "2025-01-02"}}
            << "Ravi Kumar" << "E12 · since 2 Jan 2025";
        // With no holder's name the title falls back to the status label, and the detail stays
        // empty.
        QTest::newRow("assigned, nobody named") << QJsonObject{{"status", "ASSIGNED"}} << "Assigned" << "";
        QTest::newRow("returned")
            << QJsonObject{{"status", "RETURNED"}, {"return_date", "2025-02-01"}, {"returned_notes", " scratched "}}
            << "Returned by an employee" << "on 1 Feb 2025 · “scratched”";
        QTest::newRow("due yesterday")
            << QJsonObject{{"status", "UNDER_REPAIR"}, {"repair_vendor", "FixIt"}, {"repair_expected_return", yesterday}}
            << "At repair with FixIt" << QStringLiteral("Was due back ") + assetDate(QJsonValue(yesterday));
        QTest::newRow("due today")
            << QJsonObject{{"status", "UNDER_REPAIR"}, {"repair_expected_return", todayText}}
            << "Out for repair" << QStringLiteral("Expected back ") + assetDate(QJsonValue(todayText));
        QTest::newRow("no date") << QJsonObject{{"status", "UNDER_REPAIR"}} << "Out for repair" << "No return date set";
        QTest::newRow("repaired")
            << QJsonObject{{"status", "REPAIRED"}, {"repair_returned_date", "2025-04-09"}}
            << "Repaired" << "Back on 9 Apr 2025 · free to hand out";
        QTest::newRow("lost") << QJsonObject{{"status", "LOST"}} << "Written off as lost" << "Kept on record";
        // A status without wording of its own shows its code as a label, so a new one still reads
        // sensibly.
        QTest::newRow("unknown") << QJsonObject{{"status", "IN_TRANSIT"}} << "In Transit" << "";
    }
    void whereItIs()
    {
        QFETCH(QJsonObject, asset);
        const auto w = asset_register::whereItIs(asset, date_utils::todayIst());
        QCOMPARE(w.title, QFETCH_VALUE(title));
        QCOMPARE(w.detail, QFETCH_VALUE(detail));
    }

    void chips()
    {
        // Keeps only the chip texts, in order, so the list comparisons below also fix the order of
        // the chips.
        const auto texts = [](const QJsonObject &a) {
            QStringList out;
            for (const auto &c : asset_register::factChips(a, QDateTime::currentDateTime()))
                out << c.text;
            return out;
        };
        // brand equal to the name: no chip; a lost asset without photos: no "No photo"
        QCOMPARE(texts({{"name", "ThinkPad"}, {"brand_model", "ThinkPad"}, {"status", "LOST"}, {"photos", QJsonArray{}}}),
                 QStringList());
        const QString today = date_utils::todayIst().toString(Qt::ISODate);
        // Covers each kind of chip at once: the serial number is trimmed, the value gets a
        // thousands separator, and a warranty that ends today already counts as over. The empty
        // photos array gives "No photo" here because the asset is in stock, not lost.
        const QStringList all = texts({{"name", "Laptop"}, {"brand_model", "ThinkPad"}, {"serial_number", " S1 "},
                                       {"asset_value", 45000}, {"condition", "DAMAGED"},
                                       {"warranty_expiry", today}, {"status", "IN_STOCK"},
                                       {"photos", QJsonArray{}}});
        QCOMPARE(all, (QStringList{"ThinkPad", "S1", "₹45,000", "Damaged", "Warranty over", "No photo"}));
        // Condition is the only field set, so first() is the damage chip.
        const auto damaged = asset_register::factChips({{"condition", "DAMAGED"}}, QDateTime::currentDateTime());
        QCOMPARE(damaged.first().color, QColor(0xFFDC2626));
        const QString later = date_utils::todayIst().addDays(30).toString(Qt::ISODate);
        QCOMPARE(texts({{"warranty_expiry", later}}),
                 QStringList{QStringLiteral("Warranty to ") + assetDate(QJsonValue(later))});
        // 19:00 UTC on 9 March is 10 March in India: an expiry of the 10th is over, of the 11th not.
        const QDateTime evening(QDate(2026, 3, 9), QTime(19, 0), Qt::UTC);
        // Passing the moment in fixes the India day without touching the shared clock.
        QCOMPARE(asset_register::factChips({{"warranty_expiry", "2026-03-10"}}, evening).first().text,
                 QStringLiteral("Warranty over"));
        QCOMPARE(asset_register::factChips({{"warranty_expiry", "2026-03-11"}}, evening).first().text,
                 QStringLiteral("Warranty to ") + assetDate(QJsonValue("2026-03-11")));
    }

    void holdings()
    {
        const QJsonArray assets{
            QJsonObject{{"id", 1}, {"name", "ThinkPad"}, {"asset_tag", "LT-1"}, {"status", "ASSIGNED"}, {"assigned_to", 5}},
            QJsonObject{{"id", 2}, {"name", "Phone"}, {"asset_tag", "MB-2"}, {"status", "ASSIGNED"}, {"assigned_to", 5}},
            QJsonObject{{"id", 3}, {"name", "Monitor"}, {"asset_tag", "MN-3"}, {"status", "UNDER_REPAIR"}, {"assigned_to", 5}},
            QJsonObject{{"id", 4}, {"name", "Chair"}, {"asset_tag", "FN-4"}, {"status", "RETURNED"}, {"assigned_to", 5}},
            QJsonObject{{"id", 5}, {"name", "Mouse"}, {"asset_tag", "PR-5"}, {"status", "ASSIGNED"}, {"assigned_to", "6"}},
        };
        const auto all = asset_form::holdingsFrom(assets, std::nullopt);
        // Holdings are grouped by the assigned_to number and keep the input order. An asset under
        // repair still counts, with a suffix, but the returned chair does not, although it still
        // carries assigned_to 5.
        QCOMPARE(all.value(5), (QStringList{"ThinkPad (LT-1)", "Phone (MB-2)", "Monitor (MN-3) · at repair"}));
        QVERIFY(!all.contains(6)); // an id that is not a number is nobody
        // The asset being edited is never its holder's own holding.
        QCOMPARE(asset_form::holdingsFrom(assets, 1).value(5).size(), 2);
    }
};

NORVANE_TEST(TstAssetVocabulary)
#include "tst_asset_vocabulary.moc"
