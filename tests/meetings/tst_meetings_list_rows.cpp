/*
 * Checks the functions that turn meetings into what the list draws: day groups, durations, the
 * texts and buttons of a row, where the buttons go, and the table of views. The functions that
 * depend on the time are given "now" as an argument, and the sample times are counted from one
 * fixed day, so the results don't change with the date of the run. No backend or widget is needed.
 */
#include "support/norvane_test.h"

#include "tst_meetings_service_support.h"

#include "features/meetings/models/meeting_views.h"
#include "features/meetings/widgets/meetings_list_rows.h"

#include <QTest>

using meetings_test::LocalZone;

namespace {

const QDate kToday(2026, 3, 5);

// Has a client by default, so a test of a meeting without one must clear both the id and the name.
CrmMeeting rowMeeting(qint64 id, const QDateTime &at, const QString &status = "SCHEDULED")
{
    CrmMeeting m;
    m.id = id;
    m.scheduledDatetime = at;
    m.status = status;
    m.client = 7;
    m.clientName = QStringLiteral("Asha");
    return m;
}

QDateTime rowAt(int dayOffset, int hour)
{
    // Built in the machine's local time zone, like the "now" values it is compared with.
    return QDateTime(kToday.addDays(dayOffset), QTime(hour, 0));
}

} // namespace

class TstMeetingsListRows : public QObject
{
    Q_OBJECT

private slots:
    // Overdue meetings gather where the first of them stood; other groups keep server order.
    void groupsByDayWithOverdueGathered()
    {
        // Set before the first time is built, since rowAt() and "now" both read the local zone,
        // and the zone decides which day a meeting falls on.
        LocalZone zone("Asia/Kolkata");
        const QDateTime now(kToday, QTime(18, 0));
        const QList<CrmMeeting> meetings{
            rowMeeting(1, rowAt(0, 9)),                // today, earlier: not overdue
            rowMeeting(2, rowAt(-3, 10)),              // overdue
            rowMeeting(3, rowAt(1, 11)),               // tomorrow
            rowMeeting(4, rowAt(-1, 12), "COMPLETED"), // yesterday
            rowMeeting(5, rowAt(-1, 9)),               // overdue, not yesterday
            rowMeeting(6, rowAt(12, 10)),              // a dated group
            rowMeeting(7, rowAt(0, 20), "CANCELLED"),  // today again
        };
        // Groups come in the order their first meeting stands in the input. Meeting 5 is from
        // yesterday but still scheduled, so it joins meeting 2 under Overdue, while the completed
        // meeting 4 opens Yesterday.
        const QList<CrmMeetingGroup> groups = crmMeetingGroups(meetings, now);
        QStringList labels;
        for (const CrmMeetingGroup &g : groups)
            labels.append(g.label);
        // Beyond tomorrow the label is the date itself: 5 March plus 12 days is Tuesday the 17th.
        QCOMPARE(labels,
                 QStringList({"Today", "Overdue", "Tomorrow", "Yesterday", "Tue, 17 Mar 2026"}));
        // Rows are positions in the input list, not ids: meetings 1 and 7 stand at 0 and 6.
        QCOMPARE(groups.at(0).rows, QList<int>({0, 6}));
        QCOMPARE(groups.at(1).rows, QList<int>({1, 4}));
    }

    void durations_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("30 s") << qint64(30) << "under a minute";
        // 3570 seconds are 59 minutes and a half; the rest is cut off, so this must not round up
        // to an hour.
        QTest::newRow("59 min") << qint64(59 * 60 + 30) << "59m";
        QTest::newRow("60 min") << qint64(3600) << "1h 00m";
        // Minutes after an hour have two digits, so 65 minutes read "1h 05m".
        QTest::newRow("65 min") << qint64(65 * 60) << "1h 05m";
        QTest::newRow("125 min") << qint64(125 * 60) << "2h 05m";
    }
    void durations()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(crmMeetingDurationText(seconds), text);
        // No duration gives an empty text, which differs from the "under a minute" of a short one.
        QCOMPARE(crmMeetingDurationText(std::nullopt), QString());
    }

    // What a row offers, by status, type, link and right.
    void rowFacts_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("canManage");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("canJoin");
        QTest::addColumn<QString>("action");
        QTest::newRow("online with link, manager") << "SCHEDULED" << true << "https://m.x/1" << true
                                                   << "Online · link shared" << true << "Start";
        // Join hangs on the status and the link, not on the right to manage; the right decides the
        // action and the menu.
        QTest::newRow("online with link, not manager")
            << "IN_PROGRESS" << true << "https://m.x/1" << false << "Online · link shared" << true
            << "";
        QTest::newRow("online without link")
            << "SCHEDULED" << true << "" << true << "Online" << false << "Start";
        QTest::newRow("in progress, in person")
            << "IN_PROGRESS" << false << "" << true << "Offline" << false << "Complete";
        // A finished meeting loses both buttons, though its mode line still tells of the link.
        QTest::newRow("completed") << "COMPLETED" << true << "https://m.x/1" << true
                                   << "Online · link shared" << false << "";
        QTest::newRow("cancelled")
            << "CANCELLED" << false << "" << true << "Offline" << false << "";
    }
    void rowFacts()
    {
        QFETCH(QString, status);
        QFETCH(bool, online);
        QFETCH(QString, link);
        QFETCH(bool, canManage);
        QFETCH(QString, mode);
        QFETCH(bool, canJoin);
        QFETCH(QString, action);
        CrmMeeting m = rowMeeting(1, rowAt(0, 9), status);
        m.meetingType = online ? "ONLINE" : "OFFLINE";
        m.meetingLink = link;
        m.canManage = canManage;
        const CrmMeetingRowFacts f =
            crmMeetingRowFacts(m, false, false, QDateTime(kToday, QTime(8, 0)));
        QCOMPARE(f.mode, mode);
        QCOMPARE(f.canJoin, canJoin);
        QCOMPARE(f.action, action);
        // The menu follows the right alone, so a manager keeps it on completed and cancelled
        // meetings, where no action is left.
        QCOMPARE(f.hasMenu, canManage);
    }

    void rowTexts()
    {
        const QDateTime now(kToday, QTime(8, 0));
        CrmMeeting m = rowMeeting(1, rowAt(0, 9), "CANCELLED");
        m.cancelReason = "Client travelling";
        m.campaignName = QStringLiteral("Q4 push");
        m.ownerName = QStringLiteral("Ravi");
        // With both name and id gone the row can't tell who the meeting is with and falls back to
        // "Unknown", read as an associate.
        m.clientName.reset();
        m.client.reset();
        QCOMPARE(crmMeetingRowFacts(m, false, false, now).note,
                 QStringLiteral("Cancelled: Client travelling"));
        QCOMPARE(crmMeetingRowFacts(m, false, false, now).withLine,
                 QStringLiteral("with Unknown · Associate"));
        // The sample meeting has no title, so the stock word stands in.
        QCOMPARE(crmMeetingRowFacts(m, false, false, now).title, QStringLiteral("Meeting"));
        // Owner only for users who may filter; no chip inside a campaign's list.
        QCOMPARE(crmMeetingRowFacts(m, false, false, now).owner, QString());
        // The first flag lets the owner's name through; the second, tried two lines down, marks a
        // campaign's own list, where the campaign's name would just repeat.
        QCOMPARE(crmMeetingRowFacts(m, true, false, now).owner, QStringLiteral("Ravi"));
        QCOMPARE(crmMeetingRowFacts(m, true, false, now).campaign, QStringLiteral("Q4 push"));
        QCOMPARE(crmMeetingRowFacts(m, true, true, now).campaign, QString());
        // Without a reason the note is empty, not a bare "Cancelled:".
        m.cancelReason.clear();
        QCOMPARE(crmMeetingRowFacts(m, false, false, now).note, QString());
        m.status = "COMPLETED";
        // Just the first line of the notes fits the row, so the text is cut at the line break.
        m.notes = "Agreed terms\nSend deck";
        QCOMPARE(crmMeetingRowFacts(m, false, false, now).note, QStringLiteral("Agreed terms"));
        // The notes are still set, but they are shown for a completed meeting and not for a
        // scheduled one.
        m.status = "SCHEDULED";
        QCOMPARE(crmMeetingRowFacts(m, false, false, now).note, QString());
    }

    void buttonsMoveUnderTheMetaLine_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("join");
        QTest::addColumn<bool>("action");
        QTest::addColumn<bool>("below");
        // Two buttons need more room than one: at 300 they move below and at 400 they stay beside
        // the text.
        QTest::newRow("both, 300") << 300 << true << true << true;
        QTest::newRow("both, 400") << 400 << true << true << false;
        // One button alone still fits at 240; the Join row below shows that 239 is already too
        // narrow.
        QTest::newRow("Start alone, 240") << 240 << false << true << false;
        QTest::newRow("Join alone, 239") << 239 << true << false << true;
        // With nothing to place the answer is false, however narrow the row.
        QTest::newRow("no buttons") << 100 << false << false << false;
    }
    void buttonsMoveUnderTheMetaLine()
    {
        QFETCH(int, width);
        QFETCH(bool, join);
        QFETCH(bool, action);
        QFETCH(bool, below);
        QCOMPARE(crmMeetingButtonsBelow(width, join, action), below);
    }

    void viewsTable()
    {
        QCOMPARE(crmMeetingViews(false).first().key, QStringLiteral("today"));
        // Inside a campaign the list of views opens with All; elsewhere it opens with Today.
        QCOMPARE(crmMeetingViews(true).first().label, QStringLiteral("All"));
        QCOMPARE(crmMeetingViews(false).size(), 6);
        // An unknown key gives a usable view, the first of the table, instead of failing.
        QCOMPARE(crmMeetingView("nonsense", false).key, QStringLiteral("today"));
        QCOMPARE(crmMeetingsEmptyTitle("overdue"), QStringLiteral("Nothing overdue"));
        QCOMPARE(crmMeetingsEmptyTitle("upcoming"), QStringLiteral("No upcoming meetings"));
    }
};

NORVANE_TEST(TstMeetingsListRows)

#include "tst_meetings_list_rows.moc"
