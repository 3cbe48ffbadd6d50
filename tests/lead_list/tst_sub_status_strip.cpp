/*
 * Checks which sub-status strip a lead gets, what that strip holds, and how the widget turns
 * clicks into signals. The first test class works on plain values: a lead from make() goes through
 * stripStatus or contentFor, and small helpers flatten the resulting rows and chips into lists
 * that compare in one line. The second hands such a lead to a real SubStatusStrip through
 * setContent, finds its child widgets by object name and counts signals with spies. In both, the
 * status passed beside the lead may differ from the lead's own, and the pick mode tests rely on
 * that difference.
 */
#include "lead_list_fixture.h"
#include "support/norvane_test.h"

#include "features/lead_list/widgets/sub_status_strip.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

using namespace lead_list_test;
using namespace sub_status_strip;

namespace {

// The other arguments stay fixed, so two leads in a test differ just in status and in the extra
// fields.
Lead make(const QString &status, const QJsonObject &extra = {})
{
    return lead(7, status, "2025-03-01T10:00:00Z", extra);
}

QStringList labels(const Row &row)
{
    QStringList out;
    for (const Chip &c : row.chips)
        out << c.label;
    return out;
}

// Walks rows in order, then chips within a row, so the result also pins the display order. The
// colon stays when one side is empty: an outcome chip has no product and reads ":BUSY", a wealth
// chip has no detail and reads "WEALTH:".
QStringList selected(const Content &c)
{
    QStringList out;
    for (const Row &r : c.rows)
        for (const Chip &chip : r.chips)
            if (chip.selected)
                out << chip.product + ":" + chip.detail;
    return out;
}

// Content without rows gives false as well, so a test that expects false should first check that
// chips exist.
bool anyTappable(const Content &c)
{
    for (const Row &r : c.rows)
        for (const Chip &chip : r.chips)
            if (chip.tappable)
                return true;
    return false;
}

} // namespace

// What the strip shows for a lead, worked out without widgets.
class TstSubStatusContent : public QObject
{
    Q_OBJECT

private slots:
    void whichStrip_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<bool>("paneLost");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("expected"); // "" for no strip

        QTest::newRow("attempted") << "NOT_CONNECTED" << QJsonObject{} << false << ""
                                   << "NOT_CONNECTED";
        QTest::newRow("engaged") << "INTERESTED" << QJsonObject{} << false << ""
                                 << "INTERESTED";
        QTest::newRow("prospect") << "FOLLOW_UP" << QJsonObject{} << false << ""
                                  << "FOLLOW_UP";
        QTest::newRow("new: none") << "NEW" << QJsonObject{} << false << ""
                                   << "";
        QTest::newRow("converted: none") << "CONVERTED" << QJsonObject{} << false << ""
                                         << "";
        QTest::newRow("pick wins") << "INTERESTED" << QJsonObject{} << false << "LOST"
                                   << "LOST";
        QTest::newRow("pick on a new lead") << "NEW" << QJsonObject{} << false << "FOLLOW_UP"
                                            << "FOLLOW_UP";
        // The three lost rows without a pick share paneLost = true and differ in what the lead
        // holds: a reason or an INVALID_NUMBER outcome brings the strip, an empty lead gets none.
        QTest::newRow("lost with reason")
            << "LOST" << QJsonObject{{"lost_product", "IEPF"}, {"lost_detail", "FEE_CHARGES"}}
            << true << ""
            << "LOST";
        QTest::newRow("lost through a number check")
            << "LOST" << QJsonObject{{"contact_outcome", "INVALID_NUMBER"}} << true << ""
            << "LOST";
        QTest::newRow("lost with nothing held") << "LOST" << QJsonObject{} << true << ""
                                                << "";
        QTest::newRow("lost ignores a pick") << "LOST" << QJsonObject{} << false << "INTERESTED"
                                             << "";
    }
    void whichStrip()
    {
        QFETCH(QString, status);
        QFETCH(QJsonObject, extra);
        QFETCH(bool, paneLost);
        QFETCH(QString, pick);
        QFETCH(QString, expected);
        // An empty pick cell stands for no open pick and becomes nullopt. On the way back value_or
        // turns "no strip" into an empty string, which compares equal to the "" in the table.
        const auto open = pick.isEmpty() ? std::nullopt : std::optional<QString>(pick);
        QCOMPARE(stripStatus(make(status, extra), paneLost, open).value_or(QString()), expected);
    }

    void attemptedWithTheNumberAtTheTl()
    {
        const Lead l =
            make("NOT_CONNECTED", {{"contact_outcome", "BUSY"}, {"number_check_pending", true}});
        const Content c = contentFor(l, "NOT_CONNECTED");
        QVERIFY(!c.pickMode);
        QCOMPARE(c.title, "ATTEMPTED");
        QCOMPARE(c.sub, " · BUSY");
        QVERIFY(c.subHeld);
        QCOMPARE(c.rows.size(), 1);
        QCOMPARE(c.rows[0].chips.size(), 8);
        // A pending check blocks taps but leaves the held outcome marked, so selection and
        // tappability are checked separately.
        QCOMPARE(selected(c), QStringList{":BUSY"});
        QVERIFY(!anyTappable(c));
        QCOMPARE(c.note, "The number is with the TL to check");
        QCOMPARE(c.noteColor, QColor(0xFFB45309));

        // The contrast case: the same status without the pending check has tappable chips and no
        // note.
        const Content free = contentFor(make("NOT_CONNECTED"), "NOT_CONNECTED");
        QVERIFY(anyTappable(free));
        QVERIFY(free.note.isEmpty());
    }

    void lostThroughNumberCheckIsReadOnlyHeaderOnly()
    {
        const Lead l = make("LOST", {{"contact_outcome", "INVALID_NUMBER"}});
        const Content c = contentFor(l, "LOST");
        QVERIFY(c.readOnly);
        // The outcome appears in the header text alone, with its underscore shown as a space;
        // there are no chips to choose from.
        QVERIFY(c.rows.isEmpty());
        QCOMPARE(c.title + c.sub, "LOST · INVALID NUMBER");
    }

    void lostWithReasonsShowsThemAndTheirNotes()
    {
        // The products name RECOVERY while the reasons are keyed by IEPF, so this also covers the
        // step from a product to its row.
        const Lead l =
            make("LOST",
                 {{"products", QJsonArray{"UNLISTED", "RECOVERY"}},
                  {"lost_items", QJsonObject{{"UNLISTED_SHARE", "OTHER"}, {"IEPF", "FEE_CHARGES"}}},
                  {"lost_notes", QJsonObject{{"UNLISTED_SHARE", "moved abroad"}}}});
        const Content c = contentFor(l, "LOST");
        QVERIFY(!c.readOnly);
        QCOMPARE(c.rows.size(), 2);
        QCOMPARE(c.rows[0].caption, "UNLISTED SHARE");
        QVERIFY(c.rows[0].showCaption);
        // QJsonObject keeps its keys sorted, which puts IEPF before UNLISTED_SHARE in lost_items.
        // The expected order is the opposite, so it has to come from the rows and not from walking
        // that object.
        QCOMPARE(selected(c), (QStringList{"UNLISTED_SHARE:OTHER", "IEPF:FEE_CHARGES"}));
        QVERIFY(anyTappable(c));
        QCOMPARE(c.note, "moved abroad");
    }

    void engagedRows_data()
    {
        QTest::addColumn<QJsonArray>("products");
        QTest::addColumn<QStringList>("captions"); // shown captions, "" when hidden
        QTest::addColumn<QList<int>>("chipCounts");

        // A single row hides its caption, hence "" here; with two or more rows each caption shows,
        // as in the next case.
        QTest::newRow("unlisted only")
            << QJsonArray{"UNLISTED"} << QStringList{""} << QList<int>{4};
        QTest::newRow("unlisted and recovery")
            << QJsonArray{"UNLISTED", "RECOVERY"} << QStringList{"UNLISTED SHARE", "IEPF"}
            << QList<int>{4, 6};
        QTest::newRow("wealth only") << QJsonArray{"RIDAV_MF"} << QStringList{""} << QList<int>{1};
        // An empty product list offers all three rows rather than none. The wealth row then needs
        // a caption, because it no longer stands alone.
        QTest::newRow("no products: wealth row captioned")
            << QJsonArray{} << QStringList{"UNLISTED SHARE", "IEPF", "PRODUCT"}
            << QList<int>{4, 6, 1};
    }
    void engagedRows()
    {
        QFETCH(QJsonArray, products);
        QFETCH(QStringList, captions);
        QFETCH(QList<int>, chipCounts);
        const Content c = contentFor(make("INTERESTED", {{"products", products}}), "INTERESTED");
        QStringList shownCaptions;
        QList<int> counts;
        // A hidden caption is recorded as "", so each row still adds one entry and the comparison
        // also fails on a missing or surplus row.
        for (const Row &r : c.rows) {
            shownCaptions << (r.showCaption ? r.caption : QString());
            counts << int(r.chips.size());
        }
        QCOMPARE(shownCaptions, captions);
        QCOMPARE(counts, chipCounts);
        QCOMPARE(c.sub, " · PICK A SUB-STATUS"); // nothing held yet
    }

    void wealthOnlyRowIsOneWealthChip()
    {
        const Content c = contentFor(make("INTERESTED", {{"products", QJsonArray{"RIDAV_MF"}},
                                                         {"engaged_product", "WEALTH"}}),
                                     "INTERESTED");
        QCOMPARE(labels(c.rows[0]), QStringList{"Wealth"});
        QCOMPARE(selected(c), QStringList{"WEALTH:"});
    }

    void markLostOnAnEngagedLeadOpensAnEmptyPick()
    {
        // The lead holds a product, a detail and a client type, so anything carried over into the
        // LOST pick would show up in the checks below.
        const Lead l = make("INTERESTED", {{"client_type", "ASSOCIATE"},
                                           {"products", QJsonArray{"UNLISTED"}},
                                           {"engaged_product", "UNLISTED_SHARE"},
                                           {"engaged_detail", "AVAILABILITY_CHECK"}});
        const Content c = contentFor(l, "LOST");
        QVERIFY(c.pickMode);
        QCOMPARE(c.title + c.sub, "LOST · PICK A SUB-STATUS");
        QCOMPARE(c.note, "Pick one to save");
        // The engaged detail must not appear as a chosen lost reason: nothing is selected until
        // the user picks.
        QVERIFY(selected(c).isEmpty());
        for (const Row &r : c.rows)
            for (const Chip &chip : r.chips)
                QVERIFY(chip.product != "ASSOCIATE");
        // The same lead's own strip offers ASSOCIATE and shows what it holds.
        const Content own = contentFor(l, "INTERESTED");
        QCOMPARE(own.sub, " · AVAILABILITY CHECK");
        QCOMPARE(selected(own), QStringList{"UNLISTED_SHARE:AVAILABILITY_CHECK"});
        // The client type adds this row after the product rows, and just in the engaged strip, as
        // the loop above shows for LOST.
        QCOMPARE(own.rows.last().caption, "ASSOCIATE");
    }
};
NORVANE_TEST(TstSubStatusContent)

// The strip widget reports taps, refuses them while busy and offers Cancel in pick mode.
class TstSubStatusStripWidget : public QObject
{
    Q_OBJECT

    static QList<QPushButton *> chips(const SubStatusStrip &strip)
    {
        // Tests index into this list, so the order in which the buttons are found has to match the
        // chip order on screen.
        return strip.findChildren<QPushButton *>("subStatusChip");
    }

private slots:
    void chipTapsReportTheirDetail()
    {
        SubStatusStrip strip;
        strip.setContent(make("INTERESTED", {{"products", QJsonArray{"UNLISTED"}}}), "INTERESTED");
        QSignalSpy taps(&strip, &SubStatusStrip::detailTapped);
        const auto all = chips(strip);
        QCOMPARE(all.size(), 4);
        // The lead's own status is showing, so there is no pick to cancel.
        QVERIFY(!strip.findChild<QPushButton *>("subStatusCancel"));
        QTest::mouseClick(all[2], Qt::LeftButton);
        QCOMPARE(taps.size(), 1);
        // The signal carries status, product and detail in that order; index 2 is the third of the
        // four unlisted chips.
        QCOMPARE(taps[0], (QVariantList{"INTERESTED", "UNLISTED_SHARE", "AVAILABILITY_CHECK"}));

        strip.setBusy(true);
        // This pointer was taken before setBusy, so the check needs setBusy(true) to disable the
        // existing buttons and not replace them.
        QVERIFY(!all[0]->isEnabled());
        QTest::mouseClick(chips(strip)[0], Qt::LeftButton);
        // Still 1: the click on the disabled chip added nothing to the earlier tap.
        QCOMPARE(taps.size(), 1);
        strip.setBusy(false);
        QVERIFY(chips(strip)[0]->isEnabled());
    }

    // "ATTEMPTED · BUSY" reads with one space before the dot: the sub text sits right
    // against the title.
    void titleAndSubReadAsOneLine()
    {
        SubStatusStrip strip;
        strip.setContent(make("NOT_CONNECTED", {{"contact_outcome", "BUSY"}}), "NOT_CONNECTED");
        // Label geometry is meaningful once the layout has run, so the strip gets a size with room
        // for both labels and is shown before anything is measured.
        strip.resize(600, strip.sizeHint().height());
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        auto *title = strip.findChild<QLabel *>("subStatusTitle");
        auto *sub = strip.findChild<QLabel *>("subStatusSub");
        QVERIFY(title && sub);
        QCOMPARE(title->text() + sub->text(), QStringLiteral("ATTEMPTED · BUSY"));
        // QRect::right() is left + width - 1, so touching labels differ by one: a title at 0 with
        // width 80 has right() 79, and the sub text must start at 80.
        QCOMPARE(sub->geometry().left(), title->geometry().right() + 1);
    }

    void outcomeChipsAndCancel()
    {
        SubStatusStrip strip;
        // A NEW lead opened on NOT_CONNECTED is a pick, which is why Cancel exists here but not in
        // the chip tap test.
        strip.setContent(make("NEW"), "NOT_CONNECTED");
        QSignalSpy outcomes(&strip, &SubStatusStrip::outcomeTapped);
        QSignalSpy cancels(&strip, &SubStatusStrip::cancelRequested);
        // Attempted chips report through outcomeTapped, with the outcome as first argument,
        // whereas engaged chips use detailTapped.
        QTest::mouseClick(chips(strip)[1], Qt::LeftButton);
        QCOMPARE(outcomes.size(), 1);
        QCOMPARE(outcomes[0][0].toString(), "BUSY");
        auto *cancel = strip.findChild<QPushButton *>("subStatusCancel");
        QVERIFY(cancel);
        QCOMPARE(cancel->toolTip(), "Cancel");
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(cancels.size(), 1);
    }

    void readOnlyChipsTakeNoTap()
    {
        SubStatusStrip strip;
        strip.setContent(make("NOT_CONNECTED", {{"number_check_pending", true}}), "NOT_CONNECTED");
        QSignalSpy outcomes(&strip, &SubStatusStrip::outcomeTapped);
        for (QPushButton *b : chips(strip))
            QVERIFY(!b->isEnabled());
        // The loop above would pass with no chips; taking the first one here relies on the strip
        // still drawing them while the check is pending.
        QTest::mouseClick(chips(strip)[0], Qt::LeftButton);
        QCOMPARE(outcomes.size(), 0);
        QCOMPARE(strip.findChild<QLabel *>("subStatusNote")->text(),
                 "The number is with the TL to check");
    }
};
NORVANE_TEST(TstSubStatusStripWidget)

#include "tst_sub_status_strip.moc"
