/*
 * Checks the building blocks shared by the meeting screens, from status colours and tile layout to
 * the notice for AI drafts and the sheet. Pure rules are called directly, often with table rows,
 * while widgets are built on their own and asked what they show or emit. The last two tests need a
 * window, because a sheet opens on top of one and hands its result back later through a task.
 */
#include "core/utils/date_utils.h"
#include "support/await.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "tst_meeting_support.h"

#include "features/meetings/models/meeting_records.h"

#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_look.h"

#include "core/widgets/sheet_host.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>

class TstMeetingsKit : public QObject
{
    Q_OBJECT

private slots:
    void statusStyle_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<QString>("label");
        // Colours travel as uint because QRgb is an unsigned 32-bit value, and a value put in a
        // row must have exactly the type of its column.
        QTest::addColumn<uint>("color");
        // "Overdue" is not a status of its own: it is SCHEDULED with the overdue flag set.
        QTest::newRow("scheduled of yesterday")
            << "SCHEDULED" << true << "Overdue" << uint(mtg::red);
        QTest::newRow("in progress")
            << "IN_PROGRESS" << false << "In progress" << uint(mtg::violet);
        QTest::newRow("completed") << "COMPLETED" << false << "Completed" << uint(mtg::green);
        QTest::newRow("cancelled") << "CANCELLED" << false << "Cancelled" << uint(mtg::muted);
        QTest::newRow("scheduled") << "SCHEDULED" << false << "Scheduled" << uint(mtg::sky);
        // A status the code does not know takes the look of a scheduled meeting, so it still gets
        // a label and a colour.
        QTest::newRow("unknown") << "POSTPONED" << false << "Scheduled" << uint(mtg::sky);
    }
    void statusStyle()
    {
        QFETCH(QString, status);
        QFETCH(bool, overdue);
        const MeetingStatusStyle style = meetingStatusStyle(status, overdue);
        QTEST(style.label, "label");
        QFETCH(uint, color);
        QCOMPARE(style.color.rgba(), QRgb(color));
    }

    // Here the overdue flag is not passed in but worked out from the meeting's time. Of
    // yesterday's meetings only the scheduled one turns overdue; the cancelled and the running one
    // keep their own labels.
    void statusStyleOfAMeeting_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("label");
        QTest::newRow("scheduled yesterday") << "SCHEDULED" << -1 << "Overdue";
        QTest::newRow("cancelled yesterday") << "CANCELLED" << -1 << "Cancelled";
        QTest::newRow("in progress yesterday") << "IN_PROGRESS" << -1 << "In progress";
        QTest::newRow("scheduled tomorrow") << "SCHEDULED" << 1 << "Scheduled";
    }
    void statusStyleOfAMeeting()
    {
        QFETCH(QString, status);
        QFETCH(int, days);
        // The time is set a whole day away from now, in India time, so the rows hold at whatever
        // hour the test runs.
        const CrmMeeting m = CrmMeeting::fromJson(meeting_test::meetingJson(
            {{"status", status},
             {"scheduled_datetime",
              date_utils::nowIst().addDays(days).toString(Qt::ISODate)}}));
        QTEST(meetingStatusStyle(m).label, "label");
    }

    void priorityStyle_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<uint>("color");
        QTest::newRow("high") << "HIGH"
                              << "High" << uint(mtg::red);
        QTest::newRow("low") << "LOW"
                             << "Low" << uint(mtg::sky);
        QTest::newRow("medium") << "MEDIUM"
                                << "Medium" << uint(mtg::amber);
        // Codes are matched by exact case and Medium is the fallback, so an empty code and "high"
        // both end up there.
        QTest::newRow("empty") << ""
                               << "Medium" << uint(mtg::amber);
        QTest::newRow("lower case is not high") << "high"
                                                << "Medium" << uint(mtg::amber);
    }
    void priorityStyle()
    {
        QFETCH(QString, code);
        const CampaignPriorityStyle style = CampaignPriorityStyle::of(code);
        QTEST(style.label, "label");
        QFETCH(uint, color);
        QCOMPARE(style.color.rgba(), QRgb(color));
        auto *badge = mtg_kit::priorityBadge(code);
        QVERIFY(norvane::test::showsText(badge, style.label + " priority"));
        // The badge was created without a parent, so the test has to delete it.
        delete badge;
    }

    void kpiGrid_data()
    {
        QTest::addColumn<int>("tiles");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("tileWidth");
        // A tile's width is what remains after the gaps, divided by the columns and rounded down.
        // With a gap of 8, (800 - 3*8) / 4 = 194 and (500 - 2*8) / 3 = 161.33, which gives 161.
        QTest::newRow("four wide") << 4 << 800 << 4 << 194;
        QTest::newRow("four medium") << 4 << 500 << 3 << 161;
        QTest::newRow("four narrow") << 4 << 300 << 2 << 146;
        // Two columns are the least even for a single tile, so it fills half the row and not all
        // of it: (150 - 8) / 2 = 71.
        QTest::newRow("one tile narrow") << 1 << 150 << 2 << 71;
    }
    void kpiGrid()
    {
        QFETCH(int, tiles);
        QFETCH(int, width);
        QTEST(mtg_kit::kpiColumns(tiles, width), "columns");
        QTEST(mtg_kit::kpiTileWidth(tiles, width, 8), "tileWidth");
    }

    void kpiGridWrapsTiles()
    {
        QList<QWidget *> tiles;
        for (int i = 0; i < 4; ++i)
            tiles << new MtgKpiTile("event", QString::number(i), "c", i, QColor(Qt::red), false);
        MtgKpiGrid grid(tiles, 8);
        // The height depends on how many rows the tiles wrap into, so it is asked for the same
        // width that is set.
        grid.resize(300, grid.heightForWidth(300));
        grid.show();
        QCOMPARE(grid.columns(), 2);
        // Two columns put four tiles in two rows, so index 3 sits right under index 1: same x,
        // larger y.
        QCOMPARE(tiles[3]->x(), tiles[1]->x());
        QVERIFY(tiles[3]->y() > tiles[1]->y());
        QCOMPARE(tiles[0]->width(), 146);

        MtgKpiGrid none({}, 8);
        // Without tiles the grid asks for no height, so an empty one takes up no room.
        QCOMPARE(none.heightForWidth(300), 0);
    }

    void kpiTileValue()
    {
        // An invalid QVariant stands for "no value" and shows as a dash until setValue() brings a
        // number.
        MtgKpiTile tile("event", "Today", "On today's calendar", QVariant(), QColor(Qt::blue),
                        false);
        QCOMPARE(tile.valueText(), QStringLiteral("–"));
        tile.setValue(12);
        QCOMPARE(tile.valueText(), QStringLiteral("12"));
        QSignalSpy taps(&tile, &MtgKpiTile::tapped);
        // mouseClick() aims at the centre of the widget, so the tile gets a definite size first.
        tile.resize(200, 60);
        QTest::mouseClick(&tile, Qt::LeftButton);
        QCOMPARE(taps.size(), 1);
    }

    void toggleReportsTapOnSelectedSegment()
    {
        MtgToggle toggle({{"ONLINE", "Online", "videocam", {}}, {"OFFLINE", "In person", {}, 3}},
                         "ONLINE", true);
        QSignalSpy changed(&toggle, &MtgToggle::changed);
        toggle.segment(0)->click();
        toggle.segment(1)->click();
        // Both clicks count, including the one on the segment that was selected already.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("ONLINE"));
        QCOMPARE(changed.at(1).at(0).toString(), QStringLiteral("OFFLINE"));
        QVERIFY(toggle.segment(1)->text().contains("3"));
        // Clicking reports a choice but does not make it: after the tap on the second segment the
        // first is still selected. The owner has to answer changed() with setSelected() to move
        // the mark.
        QVERIFY(toggle.segment(0)->property("selected").toBool());
        toggle.setSelected("OFFLINE");
        QVERIFY(toggle.segment(1)->property("selected").toBool());
        QVERIFY(!toggle.segment(0)->property("selected").toBool());
    }

    void aiNoticeLines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("hasDate");
        QTest::addColumn<bool>("hasHour");
        QTest::addColumn<bool>("hasMinute");
        QTest::addColumn<QStringList>("lines");
        // A follow-up shows its warnings alone; the missing date, hour and minute add no line.
        QTest::newRow("follow-up never asks for a date")
            << "followup" << false << false << false << QStringList{"Check the number"};
        // The warnings come first, then at most one request. With the date missing only the date
        // is asked for, although the time is missing too.
        QTest::newRow("meeting without a date")
            << "meeting" << false << false << false
            << QStringList{"Check the number", "Pick the date."};
        // A time is complete only with both hour and minute, so an hour alone still asks for the
        // time.
        QTest::newRow("meeting with only an hour")
            << "meeting" << true << true << false
            << QStringList{"Check the number", "Pick the time."};
        QTest::newRow("complete meeting")
            << "meeting" << true << true << true << QStringList{"Check the number"};
    }
    void aiNoticeLines()
    {
        QFETCH(QString, kind);
        AiNoticeDraft draft;
        draft.kind = kind;
        QFETCH(bool, hasDate);
        QFETCH(bool, hasHour);
        QFETCH(bool, hasMinute);
        draft.hasDate = hasDate;
        draft.hasHour = hasHour;
        draft.hasMinute = hasMinute;
        draft.warnings = {"Check the number"};
        QTEST(CrmAiNotice::issueLines(draft), "lines");
    }

    void aiNoticeClashesInOrderInIndiaTime()
    {
        AiNoticeDraft draft;
        draft.kind = "followup";
        // The times are in UTC and the notice shows them in India time, 5 hours 30 minutes ahead:
        // 05:00 becomes 10:30 AM and 08:45 becomes 02:15 PM.
        draft.clashes = {{"Review", "2026-03-05T05:00:00Z"}, {"Lunch", "2026-03-05T08:45:00Z"}};
        CrmAiNotice notice(draft);
        QCOMPARE(CrmAiNotice::issueLines(draft),
                 (QStringList{"You already have \"Review\" at 10:30 AM.",
                              "You already have \"Lunch\" at 02:15 PM."}));
        QVERIFY(
            norvane::test::showsText(&notice, "Filled in from your note. Check it before saving."));
    }

    void appBarAlwaysHasDivider()
    {
        std::unique_ptr<QWidget> bar(crm_meetings_ui::mtgAppBar("Meeting details"));
        auto *divider = bar->findChild<QWidget *>("mtgAppBarDivider");
        QVERIFY(divider);
        QCOMPARE(divider->maximumHeight(), 1);
        // Called with a title alone, the bar has no subtitle label at all, not merely an empty
        // one.
        QVERIFY(!bar->findChild<QLabel *>("mtgAppBarSubtitle"));
    }

    void sheetNeverWiderThan600()
    {
        norvane::test::WindowFixture fx;
        // The window is far wider than the limit, so its own width cannot be what keeps the panel
        // narrow.
        QVERIFY(fx.open(QSize(1400, 800)));
        auto *content = new QLabel("body");
        // The task is kept and awaited only at the end. It finishes when the sheet is done, so
        // awaiting it here would block the test before it could close the sheet.
        auto task = crm_meetings_ui::showMtgSheet(fx.window.get(), content);
        SheetHost *sheet = SheetHost::of(content);
        QVERIFY(sheet);
        // Before the layout has run the panel may have no width, and the limit check below would
        // then pass without proving anything.
        QVERIFY(norvane::test::waitUntil([&] { return sheet->panel()->width() > 0; }));
        QVERIFY(sheet->panel()->width() <= mtg::sheetMaxWidth);
        sheet->done(QVariant(true));
        QCOMPARE(norvane::test::await(std::move(task)).toBool(), true);
    }

    void sheetHeaderCloseDismissesWithoutResult()
    {
        norvane::test::WindowFixture fx;
        QVERIFY(fx.open(QSize(900, 700)));
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *header = new MtgSheetHeader("event", "Schedule meeting", "with A · Client");
        layout->addWidget(header);
        SheetHost *sheet = SheetHost::open(fx.window.get(), content);
        // Starts out valid so that becoming invalid proves the callback ran; a default QVariant
        // would look dismissed from the beginning.
        QVariant result = QVariant(42);
        QCoro::connect(sheet->result(), fx.window.get(), [&](const QVariant &r) { result = r; });
        // The header was given no pointer to the sheet, yet its close button must dismiss the one
        // it sits in, with an invalid QVariant as the result.
        norvane::test::click(header, "mtgSheetClose");
        QVERIFY(norvane::test::waitUntil([&] { return !result.isValid(); }));
    }
};

NORVANE_TEST(TstMeetingsKit)
#include "tst_meetings_kit.moc"
