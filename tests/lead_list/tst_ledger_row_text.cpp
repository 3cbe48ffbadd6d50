/*
 * Compares the words and colours a lead list row shows with fixed expectations, mostly through
 * data tables. A two-category catalogue goes into ProductOptions before the first test and the
 * default one returns after the last, so product names and category choices come from data defined
 * here. Each lead is built from JSON and passed to LedgerRowText with a fixed day and an optional
 * managed category, and the result is plain text. Where a row sets two competing facts, the
 * expected text shows which one wins.
 */
#include "lead_list_fixture.h"
#include "support/norvane_test.h"

#include "features/lead_list/models/label_swatch_colors.h"
#include "features/lead_list/models/ledger_row_text.h"
#include "features/leads/models/product_options.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace lead_list_test;

namespace ledger_row_text_test {

// Passed in as the current day, so "Meet Today" for a time on 2025-03-10 holds whenever the suite
// runs.
const QDate kToday(2025, 3, 10);

QJsonObject product(const QString &code, const QString &label, const QString &flag,
                    bool active = true)
{
    return {{"code", code}, {"label", label}, {"field_flag", flag}, {"is_active", active}};
}

// Puts the products on one platform whose code is the category's plus "_P", so "UL" gives "UL_P".
QJsonObject category(const QString &code, const QJsonArray &products)
{
    return {{"code", code},
            {"label", code},
            {"platforms", QJsonArray{QJsonObject{
                              {"code", code + "_P"}, {"label", ""}, {"products", products}}}}};
}

// Two categories; "OLD_SHARE" is retired but flagged like the unlisted products.
QJsonObject catalogue()
{
    return {{"version", 2},
            {"categories",
             QJsonArray{category("UL", {product("UL_SHARE", "Unlisted Share", "unlisted"),
                                        product("OLD_SHARE", "Old Share", "unlisted", false)}),
                        category("WEALTH", {product("MF", "Mutual Fund", "wealth"),
                                            product("OLD_MF", "Old Fund", "wealth", false)})}}};
}

} // namespace ledger_row_text_test

using namespace ledger_row_text_test;

// What a lead list row says of its lead: subtitle, due labels, product, label colour.
class TstLedgerRowText : public QObject
{
    Q_OBJECT

private slots:
    // ProductOptions is shared by the whole process, so one load serves every test. A failed check
    // here makes Qt Test skip the test functions instead of running them on another catalogue.
    void initTestCase() { QVERIFY(ProductOptions::applyCatalog(catalogue())); }
    void cleanupTestCase() { ProductOptions::applyCatalog(ProductOptions::defaultCatalog()); }

    void subtitle_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare lead: its onboarding type alone")
            << QJsonObject{{"client_type", "ASSOCIATE"}} << "Direct Associate";
        // The product's catalogue label takes the place of the onboarding type. The follow-up is
        // nine days late, yet only the meeting is named, since a row shows one fact after the dot.
        QTest::newRow("meeting today beats overdue follow-up")
            << QJsonObject{{"products", QJsonArray{"MF"}},
                           {"next_meeting_at", "2025-03-10T15:00:00+05:30"},
                           {"next_follow_up", "2025-03-01T10:00:00+05:30"}}
            << "Mutual Fund · Meet Today";
        QTest::newRow("unreadable meeting falls to the follow-up")
            << QJsonObject{{"next_meeting_at", "soon"},
                           {"next_follow_up", "2025-03-01T10:00:00+05:30"}}
            << "Direct Client · F/U Overdue";
        // Both flags are set, so the text tells their order; the next row does the same for
        // nurture against a category.
        QTest::newRow("number check before nurture")
            << QJsonObject{{"number_check_pending", true}, {"is_nurture", true}}
            << "Direct Client · TL check";
        QTest::newRow("nurture") << QJsonObject{{"is_nurture", true}, {"lead_category", "HOT"}}
                                 << "Direct Client · Nurture";
        QTest::newRow("category as stored")
            << QJsonObject{{"lead_category", "HOT"}, {"source", "GOOGLE"}} << "Direct Client · HOT";
        // A category of two spaces counts as none, so the source is reached.
        QTest::newRow("source as stored")
            << QJsonObject{{"lead_category", "  "}, {"source", "META_ADS"}}
            << "Direct Client · META_ADS";
        QTest::newRow("assignee last")
            << QJsonObject{{"assigned_to", person("meena")}} << "Direct Client · meena";
    }
    void subtitle()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(QString, expected);
        QCOMPARE(LedgerRowText::subtitle(lead(1, "NEW", "2025-03-01T10:00:00Z", extra), kToday,
                                         std::nullopt),
                 expected);
    }

    void dueLabel_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("expected");
        QTest::newRow("today") << "2025-03-10T23:30:00+05:30"
                               << "F/U Today";
        // 00:10 in India on the 11th is 18:40 UTC on the 10th, so reading the day in UTC would
        // give "F/U Today".
        QTest::newRow("tomorrow") << "2025-03-11T00:10:00+05:30"
                                  << "F/U Tomorrow";
        QTest::newRow("yesterday") << "2025-03-09T23:59:00+05:30"
                                   << "F/U Overdue";
        // From two days ahead the day and month replace the word.
        QTest::newRow("later") << "2025-03-12T09:00:00+05:30"
                               << "F/U 12 Mar";
        // 20:00 UTC is already the next day in India.
        QTest::newRow("utc evening is India's next day") << "2025-03-10T20:00:00Z"
                                                         << "F/U Tomorrow";
        // A value without a time is taken as that calendar day.
        QTest::newRow("date only") << "2025-03-10"
                                   << "F/U Today";
        // Without a usable date the whole label is empty; the "F/U" prefix does not stand alone.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("not a date") << "tomorrow-ish"
                                    << "";
    }
    void dueLabel()
    {
        QFETCH(QString, when);
        QFETCH(QString, expected);
        QCOMPARE(LedgerRowText::dueLabel(when, "F/U", kToday), expected);
    }

    // The India day decides, whatever the machine's zone.
    void dueLabelIgnoresTheMachineZone()
    {
        // 01:00 in India on 10 March is 12:30 on 9 March in this zone, so a label worked out in
        // local time would say "Meet Overdue".
        MachineZone zone("PST8PDT");
        QCOMPARE(
            LedgerRowText::dueLabel(QStringLiteral("2025-03-10T01:00:00+05:30"), "Meet", kToday),
            QStringLiteral("Meet Today"));
        QCOMPARE(LedgerRowText::dueLabel(std::nullopt, "Meet", kToday), QString());
    }

    void labelProduct_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("managed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no managed category: first") << QStringList{"MF", "UL_SHARE"} << ""
                                                    << "MF";
        QTest::newRow("managed category wins wherever it stands")
            << QStringList{"MF", "OLD_MF", "UL_SHARE"} << "UL"
            << "UL_SHARE";
        // The lower-case "ul" still finds the category "UL". OLD_SHARE is inactive, but its flag
        // "unlisted" is the one UL's products carry, and it stands ahead of UL_SHARE, so it is
        // taken first.
        QTest::newRow("retired code with the category's flag")
            << QStringList{"MF", "OLD_SHARE", "UL_SHARE"} << "ul"
            << "OLD_SHARE";
        // Both codes carry the flag "wealth", so neither belongs to UL and the choice falls back
        // to the first in the list, which happens to be the retired one.
        QTest::newRow("retired code of another flag is passed over")
            << QStringList{"OLD_MF", "MF"} << "UL"
            << "OLD_MF";
        QTest::newRow("nothing of the category: first") << QStringList{"MF"} << "UL"
                                                        << "MF";
    }
    void labelProduct()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, managed);
        QFETCH(QString, expected);
        // The table column is a plain QString, so an empty cell stands for no managed category.
        const std::optional<QString> category =
            managed.isEmpty() ? std::nullopt : std::optional<QString>(managed);
        QCOMPARE(LedgerRowText::labelProduct(codes, category), expected);
    }

    void managedProductNamesTheLead()
    {
        const Lead l = lead(1, "NEW", "2025-03-01T10:00:00Z",
                            {{"products", QJsonArray{"MF", "UL_SHARE"}}, {"source", "GOOGLE"}});
        // One lead gives two texts: managing UL picks its second product, and no category leaves
        // the first, MF. The source after the dot stays the same.
        QCOMPARE(LedgerRowText::subtitle(l, kToday, QStringLiteral("UL")),
                 QStringLiteral("Unlisted Share · GOOGLE"));
        QCOMPARE(LedgerRowText::subtitle(l, kToday, std::nullopt),
                 QStringLiteral("Mutual Fund · GOOGLE"));
    }

    void labelColours()
    {
        QStringList names;
        for (const auto &s : LabelSwatchColors::all())
            names << s.name;
        // The whole list is compared, so adding, dropping or reordering a swatch fails here.
        QCOMPARE(names,
                 (QStringList{"RED", "ORANGE", "YELLOW", "GREEN", "BLUE", "PURPLE", "GREY"}));
        // rgba() packs alpha first, so the leading FF means fully opaque.
        QCOMPARE(LabelSwatchColors::colorOf(QStringLiteral("BLUE"))->rgba(), 0xFF2563EBu);
        QCOMPARE(LabelSwatchColors::colorOf(QStringLiteral("ORANGE"))->rgba(), 0xFFF97316u);
        QVERIFY(!LabelSwatchColors::colorOf(QStringLiteral("PINK")));
        // Names match by exact case: "RED" is in the list above, "red" is not found.
        QVERIFY(!LabelSwatchColors::colorOf(QStringLiteral("red")));
        QVERIFY(!LabelSwatchColors::known(std::nullopt));
    }
};
NORVANE_TEST(TstLedgerRowText)
#include "tst_ledger_row_text.moc"
