/*
 * Builds timeline entries, leads and meetings from small JSON objects, feeds them to the timeline
 * view and reads the result back from its child widgets by object name. Day grouping and the
 * card's summary line are checked as plain calls without a view. The meeting tests click a card's
 * button, answer the dialogs that follow, then look at the requests the fake backend received and
 * at the activityLogged signal. A completion asks for the outcome before it deals with the
 * location, and its POST comes last. Backend answers are set up before the click that needs them.
 */
#include "lead_check_fixture.h"
#include "lead_list_fixture.h"
#include "core/net/net.h"
#include "support/fake_location.h"
#include "support/norvane_test.h"
#include "core/utils/date_utils.h"
#include "support/widget_helpers.h"

#include "features/lead_list/widgets/active_meeting_card.h"
#include "features/lead_list/widgets/lead_timeline_view.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTimeZone>
#include <QJsonArray>
#include <QSignalSpy>
#include "features/lead_list/widgets/lead_action_button.h"

#include <QTest>
#include <QVBoxLayout>

using namespace lead_check_test;
using namespace norvane::test;

namespace {

// The action button of the first card, once the card shows.
QWidget *firstCardButton(const QWidget *view)
{
    // Holds what the last poll saw. The result of waitUntil is not looked at, so after a timeout
    // this is null when there is no card, or a button that is still hidden.
    QWidget *button = nullptr;
    waitUntil([&] {
        auto *card = view->findChild<ActiveMeetingCard *>();
        button = card ? card->findChild<QWidget *>("meetingActionButton") : nullptr;
        return button && button->isVisible();
    });
    return button;
}

// Every entry has id 1, so tests tell entries apart by title, time or position. The spaces around
// Meena are deliberate: the view is expected to show "by Meena".
LeadTimelineEntry entry(const QString &type, const QString &title, const QString &when,
                        const QString &description = {}, std::optional<qint64> ref = {})
{
    QJsonObject o{{"id", 1},
                  {"event_type", type},
                  {"title", title},
                  {"description", description},
                  {"created_at", when},
                  {"created_by", QJsonObject{{"full_name", " Meena "}}}};
    // The key is left out altogether when no ref is given, so the entry then refers to no meeting
    // at all.
    if (ref)
        o.insert("reference_id", *ref);
    return LeadTimelineEntry::fromJson(o);
}

Lead someLead()
{
    // The id 41 is also part of the dashboard path that the timed-out start asks for, so the two
    // must change together. The creation time is 10:00 on 5 March 2024 in India.
    return lead_list_test::lead(41, "NEW", "2024-03-05T04:30:00Z",
                                {{"assigned_to", QJsonObject{{"id", 9}, {"username", "ravi"}}}});
}

DashboardMeeting meeting(qint64 id, const QJsonObject &extra)
{
    QJsonObject o{{"id", id}, {"title", "Portfolio review"}, {"bucket", "upcoming"}};
    // insert replaces a key that is already there, so extra can override the defaults: passing
    // bucket "in_progress" takes the place of "upcoming". With no extra the meeting has neither
    // can_start nor can_complete, and the view shows no card for it.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return DashboardMeeting::fromJson(o);
}

// Searches the whole subtree, not just direct children, and gives an empty list when no label has
// that name. Tests use this to show that a line is absent.
QStringList texts(const QWidget *root, const QString &name)
{
    QStringList out;
    for (const QLabel *l : root->findChildren<QLabel *>(name))
        out << l->text();
    return out;
}

} // namespace

// The activity timeline: day groups, the made "Lead created" entry, detail rows, the meeting
// cards and their start and completion.
class TstLeadTimelineView : public QObject
{
    Q_OBJECT

private slots:
    void emptyTimelineShowsLeadCreated()
    {
        // A fixed now, more than a year after the lead was created, keeps the result independent
        // of the day the test runs.
        const QDateTime now = QDateTime::fromString("2025-06-10T12:00:00Z", Qt::ISODate);
        const auto days = LeadTimelineView::groups({}, someLead(), now);
        QCOMPARE(days.size(), 1);
        QCOMPARE(days.first().entries.size(), 1);
        // The made entry takes its time from the lead's creation and its name from the assigned
        // user, as there is no real entry to take them from.
        const LeadTimelineEntry made = days.first().entries.first();
        QCOMPARE(made.title, QStringLiteral("Lead created"));
        QCOMPARE(made.byName.value_or(QString()), QStringLiteral("ravi"));
        QCOMPARE(made.createdAt.toUTC(),
                 QDateTime::fromString("2024-03-05T04:30:00Z", Qt::ISODate));

        // A real LEAD_CREATED entry stops the made one. It has the same time as the lead's
        // creation, so a second entry would land in this same day group and raise the count to 2.
        const auto withCreated = LeadTimelineView::groups(
            {entry("LEAD_CREATED", "Created", "2024-03-05T04:30:00Z")}, someLead(), now);
        QCOMPARE(withCreated.first().entries.size(), 1);
        QCOMPARE(withCreated.first().entries.first().title, QStringLiteral("Created"));
    }

    void daysAreFullDatesNewestFirst_data()
    {
        // The zones are POSIX TZ strings, where the sign counts hours west of UTC: PST8PDT is 8
        // hours behind, with daylight time, and IST-5:30 is 5 and a half hours ahead.
        QTest::addColumn<QByteArray>("machineZone");
        QTest::newRow("UTC") << QByteArray("UTC0");
        QTest::newRow("Pacific") << QByteArray("PST8PDT");
        QTest::newRow("India") << QByteArray("IST-5:30");
    }
    // Days are India days on any machine: 23:00 UTC is already the next day there.
    void daysAreFullDatesNewestFirst()
    {
        QFETCH(QByteArray, machineZone);
        lead_list_test::MachineZone zone(machineZone);
        // This is 17:30 on 5 March in India. The call at 23:00 UTC on 4 March is 04:30 on 5 March
        // there, so it belongs to Today, while the one at 10:00 UTC is 15:30 on 4 March and stays
        // Yesterday.
        const QDateTime now = QDateTime::fromString("2025-03-05T12:00:00Z", Qt::ISODate);
        const auto days =
            LeadTimelineView::groups({entry("CALL", "Old call", "2024-03-05T09:00:00Z"),
                                      entry("NOTE", "Today's note", "2025-03-05T08:00:00Z"),
                                      entry("CALL", "Yesterday's call", "2025-03-04T10:00:00Z"),
                                      entry("CALL", "India's morning", "2025-03-04T23:00:00Z"),
                                      entry("LEAD_CREATED", "Created", "2024-03-05T08:00:00Z"),
                                      entry("CALL", "This year", "2025-01-02T08:00:00Z")},
                                     someLead(), now);
        // Six entries make four groups. They are passed out of order on purpose, so the order of
        // the labels comes from the grouping and not from the input.
        QStringList labels;
        for (const auto &d : days)
            labels << d.label;
        // The same day and month a year apart are two days.
        QCOMPARE(labels, (QStringList{"Today", "Yesterday", "2 Jan", "5 Mar 2024"}));
        // Entries inside a day are newest first too: the note at 13:30 India time comes before the
        // call at 04:30.
        QCOMPARE(days.first().entries.size(), 2);
        QCOMPARE(days.first().entries.last().title, QStringLiteral("India's morning"));
        // The old call and the given LEAD_CREATED entry, an hour apart. A made "Lead created"
        // would have been a third one here.
        QCOMPARE(days.last().entries.size(), 2);
        QCOMPARE(days.last().entries.first().title, QStringLiteral("Old call"));
    }

    void entriesShowDetailsTimesAndRails()
    {
        lead_list_test::MachineZone zone("PST8PDT");
        PaneFixture fx;
        auto *view = fx.show(new LeadTimelineView);
        view->setLead(someLead());
        // The descriptions differ by case: a call with a "Status:" line and trailing blank lines,
        // a note with the same words, a document link followed by plain text, and a meeting whose
        // reference 99 matches none of the meetings, as that list is empty.
        view->setContent({entry("CALL", "Called", "2025-06-05T10:30:00Z", "Status: Engaged\n\n"),
                          entry("NOTE", "Note", "2025-06-05T10:00:00Z", "Status: Engaged"),
                          entry("RECOVERY", "Doc", "2025-06-05T09:00:00Z",
                                "Form: https://files.example/doc.pdf\nplain text"),
                          entry("MEETING", "Meeting set", "2025-06-05T08:00:00Z", {}, 99)},
                         {});
        const QList<QWidget *> rows = view->findChildren<QWidget *>("timelineEntry");
        QCOMPARE(rows.size(), 5); // with the made "Lead created"
        // For the call, "Status: Engaged" is split at the colon into a label in capitals and a
        // value. The blank lines after it add no rows.
        QCOMPARE(texts(rows.at(0), "detailLabel"), QStringList{"STATUS"});
        QCOMPARE(texts(rows.at(0), "detailValue"), QStringList{"Engaged"});
        // A note is free text, so the same words stay whole as one value with no label.
        QCOMPARE(texts(rows.at(1), "detailLabel"), QStringList{});
        QCOMPARE(texts(rows.at(1), "detailValue"), QStringList{"Status: Engaged"});
        const QList<QLabel *> values = rows.at(2)->findChildren<QLabel *>("detailValue");
        QCOMPARE(values.size(), 2);
        // Only the value holding the web address is marked as a link; the plain line in the same
        // entry is not.
        QVERIFY(values.at(0)->property("isLink").toBool());
        QVERIFY(!values.at(1)->property("isLink").toBool());
        // India time whatever the machine's zone.
        QCOMPARE(texts(rows.at(0), "entryTime"), QStringList{"5 Jun, 04:00 PM"});
        QCOMPARE(texts(rows.at(0), "entryBy"), QStringList{"by Meena"});
        // A meeting that was not loaded: no line.
        QCOMPARE(texts(rows.at(3), "entryMeetingLine"), QStringList{});
        // The first four rows share 5 June in India, from 16:00 down to 13:30, so row 3 ends that
        // day. Row 4 is the made entry, alone on 5 March 2024, and so the last of its own day.
        QVERIFY(rows.at(3)->property("lastOfDay").toBool());
        QVERIFY(!rows.at(0)->property("lastOfDay").toBool());
        QVERIFY(rows.at(4)->property("lastOfDay").toBool());
    }

    // A zone-less time is India's wall clock, and today is India's by the helper's clock, on a
    // machine west of India: its own day, not the machine's.
    void zonelessTimesAreIndiaTimes()
    {
        lead_list_test::MachineZone zone("PST8PDT");
        // 20:00 UTC on 5 June is 01:30 on 6 June in India but still the afternoon of 5 June on the
        // Pacific machine. Only a view that asks for India's day calls 6 June today.
        date_utils::setClockForTesting(
            [] { return QDateTime(QDate(2025, 6, 5), QTime(20, 0), QTimeZone::utc()); });
        // A failing QCOMPARE or QVERIFY returns from the function at once. The guard still runs
        // then, so the fixed clock does not leak into later tests.
        const auto restore = qScopeGuard([] { date_utils::setClockForTesting({}); });
        PaneFixture fx;
        auto *view = fx.show(new LeadTimelineView);
        view->setLead(lead_list_test::lead(41, "NEW", "2025-06-05T23:45:00",
                                           {{"assigned_to", QJsonObject{{"id", 9}, {"username", "ravi"}}}}));
        view->setContent({entry("CALL", "Called", "2025-06-06T09:15:00")}, {});
        const QList<QWidget *> rows = view->findChildren<QWidget *>("timelineEntry");
        QCOMPARE(rows.size(), 2);
        // The wall clock is shown unchanged, with no shift from UTC or Pacific time. The entry is
        // later than the set clock, yet it still counts as today.
        QCOMPARE(texts(rows.at(0), "entryTime"), QStringList{"6 Jun, 09:15 AM"});
        QCOMPARE(texts(rows.at(1), "entryTime"), QStringList{"5 Jun, 11:45 PM"});
        QStringList days;
        for (const QWidget *day : view->findChildren<QWidget *>("timelineDayCaption"))
            days << texts(day, "captionText");
        QCOMPARE(days, (QStringList{"TODAY", "YESTERDAY"}));
    }

    void meetingCardsShowWhenActionableAndNotLoading()
    {
        PaneFixture fx;
        auto *view = fx.show(new LeadTimelineView);
        view->setLead(someLead());
        view->setContent({entry("MEETING", "Meeting set", "2025-06-05T08:00:00Z", {}, 7)},
                         {meeting(7, {{"can_start", true}}), meeting(8, {}),
                          meeting(9, {{"can_complete", true}, {"bucket", "in_progress"}})});
        // Meeting 7 can be started and 9 can be completed, which gives two cards. Meeting 8 can do
        // neither and gets none.
        QCOMPARE(view->findChildren<ActiveMeetingCard *>().size(), 2);
        // The entry's reference 7 matches a loaded meeting that can be started, so it gets a line
        // that offers the start.
        QCOMPARE(texts(view, "entryMeetingLine"), QStringList{"Open meeting · Start ›"});
        view->setLoading(true);
        QVERIFY(waitUntil([&] { return view->findChildren<ActiveMeetingCard *>().isEmpty(); }));
        QVERIFY(view->findChild<QWidget *>("timelineSpinner"));
    }

    // Another lead: the last lead's entries and cards go, the spinner shows while its timeline
    // loads, and the content that comes is told for the lead set meanwhile.
    void anotherLeadLoadsWithoutTheLastOnesEntries()
    {
        PaneFixture fx;
        auto *view = fx.show(new LeadTimelineView);
        view->setLead(someLead());
        view->setContent({entry("MEETING", "Meeting set", "2025-06-05T08:00:00Z", {}, 7)},
                         {meeting(7, {{"can_start", true}})});
        QCOMPARE(view->findChildren<ActiveMeetingCard *>().size(), 1);

        // Clearing comes before the new lead is set. The view must stay in its loading state
        // through setLead, and it leaves that state when setContent brings the new timeline, even
        // an empty one.
        view->clearForLoading();
        QVERIFY(view->isLoading());
        const Lead other = lead_list_test::lead(
            42, "NEW", "2024-04-01T04:30:00Z",
            {{"assigned_to", QJsonObject{{"id", 3}, {"username", "omar"}}}});
        view->setLead(other);
        // A widget released with deleteLater stays a child of its parent until its DeferredDelete
        // event is handled, so findChildren would still return it. Sending those events here makes
        // the checks below exact without a timed wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(view->findChildren<ActiveMeetingCard *>().isEmpty());
        QVERIFY(view->findChildren<QWidget *>("timelineEntry").isEmpty());
        QVERIFY(view->findChild<QWidget *>("timelineSpinner"));

        view->setContent({}, {});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!view->isLoading());
        QVERIFY(!view->findChild<QWidget *>("timelineSpinner"));
        const QList<QWidget *> rows = view->findChildren<QWidget *>("timelineEntry");
        QCOMPARE(rows.size(), 1); // the made "Lead created" of the other lead
        QCOMPARE(texts(rows.at(0), "entryBy"), QStringList{"by omar"});

        // The same lead with another status keeps the entries; another assignee is told.
        const QPointer<QWidget> shown = rows.at(0);
        Lead moved = other;
        moved.status = QStringLiteral("INTERESTED");
        view->setLead(moved);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(shown);
        moved.assignedUserName = QStringLiteral("tara");
        view->setLead(moved);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!shown);
        QCOMPARE(texts(view, "entryBy"), QStringList{"by tara"});
    }

    // A card's button at its own width shows its whole label ("Start" was cut to "St…" when
    // its width was measured rounded down).
    void buttonShowsItsWholeLabel()
    {
        // The card is built directly, without the view, so the meeting that is not running shows
        // Start even though it has no can_start. The long location competes with the button for
        // the width of the holder.
        for (const bool running : {false, true}) {
            QWidget holder;
            auto *column = new QVBoxLayout(&holder);
            QJsonObject extra{{"location", "Client office, MG Road, near the metro station"}};
            if (running) {
                extra.insert("bucket", "in_progress");
                extra.insert("can_complete", true);
                extra.insert("start_address", "12, MG Road, Bengaluru 560001");
            }
            auto *card = new ActiveMeetingCard(meeting(7, extra), false);
            column->addWidget(card);
            holder.resize(520, 240);
            holder.show();
            QVERIFY(QTest::qWaitForWindowExposed(&holder));
            auto *button = card->findChild<LeadActionButton *>("meetingActionButton");
            QVERIFY(button);
            // The layout may settle only after the window is exposed, so the width is compared
            // again and again until it matches or the time runs out.
            QTRY_COMPARE(button->width(), button->sizeHint().width());
            QCOMPARE(button->shownLabel(), running ? QStringLiteral("Complete") : QStringLiteral("Start"));
        }
    }

    void summaryLine_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("summary");
        // 09:30 UTC is 15:00 in India. An online meeting shows "Online" and leaves its location
        // out.
        QTest::newRow("online") << QJsonObject{{"meeting_type", "ONLINE"},
                                               {"location", "Office"},
                                               {"scheduled_datetime", "2025-06-05T09:30:00Z"}}
                                << "03:00 PM · Online";
        // The time carries India's own offset and gives the same 03:00 PM as the UTC row above.
        // Without a location, the word "Offline" stands in its place.
        QTest::newRow("offline without place")
            << QJsonObject{{"meeting_type", "OFFLINE"},
                           {"scheduled_datetime", "2025-06-05T15:00:00+05:30"}}
            << "03:00 PM · Offline";
        // A date that can't be read drops the time part along with its separator, so the line
        // begins with the place. The start address is added for the meeting that is under way.
        QTest::newRow("running, started somewhere")
            << QJsonObject{{"meeting_type", "OFFLINE"},
                           {"location", "Client office"},
                           {"can_complete", true},
                           {"start_address", "MG Road"},
                           {"scheduled_datetime", "not a date"}}
            << "Client office · started at MG Road";
    }
    void summaryLine()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, summary);
        // A summary that used the machine's zone would show 02:30 AM for the first row.
        lead_list_test::MachineZone zone("PST8PDT");
        QCOMPARE(ActiveMeetingCard::summaryLine(meeting(1, json)), summary);
    }

    void startConfirmsThePlaceAndSendsIt()
    {
        PaneFixture fx;
        fx.backend->on("GET", "/api/meetings/address/",
                       FakeBackend::json(200, QJsonObject{{"address", " MG Road "}}));
        fx.backend->on("POST", "/api/meetings/7/start/", FakeBackend::json(200, QJsonObject{}));
        // The answer is held back so that the running state lasts long enough to be checked.
        // Without this the POST could finish before the buttons are looked at.
        fx.backend->hold("POST", "/api/meetings/7/start/");
        auto *view = fx.show(new LeadTimelineView);
        view->setLead(someLead());
        // Two startable meetings are needed to show that starting one also blocks the button of
        // the other.
        view->setContent({}, {meeting(7, {{"can_start", true},
                                          {"meeting_type", "OFFLINE"},
                                          {"location", "Client office"}}),
                              meeting(8, {{"can_start", true}})});
        QSignalSpy logged(view, &LeadTimelineView::activityLogged);
        click(firstCardButton(view));
        QDialog *place = waitForDialog("meetingStartPlaceDialog");
        QVERIFY(place);
        // The address comes from its own GET after the dialog opens, so its text is waited for.
        // The coordinates and the planned place are checked once it is there.
        QVERIFY(waitForText(place, "MG Road"));
        QVERIFY(showsText(place, "12.971600, 77.594600"));
        QVERIFY(showsText(place, "Client office"));
        click(place, "startPlaceConfirm");
        QVERIFY(fx.backend->waitForHeld("POST", "/api/meetings/7/start/", 1));
        // Every card's button is a spinner while one meeting action runs.
        for (ActiveMeetingCard *card : view->findChildren<ActiveMeetingCard *>())
            QVERIFY(!card->findChild<QWidget *>("meetingActionButton")->isVisible());
        QVERIFY(view->isMeetingActionRunning());
        fx.backend->release("POST", "/api/meetings/7/start/");
        QVERIFY(waitUntil([&] { return logged.size() == 1; }));
        const QJsonObject sent =
            fx.backend->requests("POST", "/api/meetings/7/start/").first().json().toObject();
        // The position confirmed in the dialog is the one sent, and the address goes without the
        // spaces the backend put around it.
        QCOMPARE(sent["latitude"].toDouble(), 12.9716);
        QCOMPARE(sent["address"].toString(), QStringLiteral("MG Road"));
        QVERIFY(fx.window.waitForSnack("Meeting started"));
        QVERIFY(!view->isMeetingActionRunning());
    }

    void startWithoutLocationSendsNullCoordinates()
    {
        PaneFixture fx;
        // With the location service off there is no position to confirm, so the click leads to the
        // dialog that offers a start without one.
        fakeLocation().serviceEnabled = false;
        fx.backend->on("POST", "/api/meetings/7/start/", FakeBackend::json(200, QJsonObject{}));
        auto *view = fx.show(new LeadTimelineView);
        view->setContent({}, {meeting(7, {{"can_start", true}})});
        QSignalSpy logged(view, &LeadTimelineView::activityLogged);
        click(firstCardButton(view));
        QDialog *noFix = waitForDialog("meetingNoFixDialog");
        QVERIFY(noFix);
        QVERIFY(showsText(noFix, "Switch on location, then tap TRY AGAIN -- or start the meeting "
                                 "without a location."));
        click(noFix, "noFixWithout");
        QVERIFY(waitUntil([&] { return logged.size() == 1; }));
        const QJsonObject sent =
            fx.backend->requests("POST", "/api/meetings/7/start/").first().json().toObject();
        // isNull is true for a JSON null but not for a missing key. The coordinates must therefore
        // be sent as explicit nulls, while the address key must be left out.
        QVERIFY(sent["latitude"].isNull());
        QVERIFY(sent["longitude"].isNull());
        QVERIFY(!sent.contains("address"));
    }

    // A start with no answer in time is settled by the lead's meetings: the meeting in progress
    // is a start, after one POST.
    void timedOutStartIsCheckedAgainstTheLeadsMeetings()
    {
        PaneFixture fx;
        fakeLocation().serviceEnabled = false;
        // The POST is held and never answered, so this short limit ends the wait after 200 ms. It
        // is set outside the fixture, which is why the default is put back further down.
        net::setIdleLimit(std::chrono::milliseconds(200));
        fx.backend->on("POST", "/api/meetings/7/start/", FakeBackend::json(200, QJsonObject{}));
        fx.backend->hold("POST", "/api/meetings/7/start/");
        fx.backend->on("GET", "/api/lms/meetings-dashboard/lead/41/",
                       FakeBackend::json(200, QJsonObject{{"meetings",
                                                           QJsonArray{QJsonObject{
                                                               {"id", 7}, {"bucket", "in_progress"}}}}}));
        auto *view = fx.show(new LeadTimelineView);
        // The check after the timeout asks for the meetings of the lead shown, so the view needs
        // the lead as well as the meetings here.
        view->setLead(someLead());
        view->setContent({}, {meeting(7, {{"can_start", true}})});
        QSignalSpy logged(view, &LeadTimelineView::activityLogged);
        click(firstCardButton(view));
        QDialog *noFix = waitForDialog("meetingNoFixDialog");
        QVERIFY(noFix);
        click(noFix, "noFixWithout");
        QVERIFY(waitUntil([&] { return logged.size() == 1; }, 5000));
        net::setIdleLimit(net::defaultTimeout);
        // One POST and one GET: the view looks up what became of the start and does not send it a
        // second time.
        QCOMPARE(fx.backend->requests("POST", "/api/meetings/7/start/").size(), 1);
        QCOMPARE(fx.backend->requests("GET", "/api/lms/meetings-dashboard/lead/41/").size(), 1);
        fx.backend->releaseAll();
    }

    // Notes typed for a completion that did not go through (the location prompt closed) are
    // offered again on the next try.
    void typedOutcomeNotesSurviveACancelledLocationPrompt()
    {
        PaneFixture fx;
        fakeLocation().serviceEnabled = false;
        fx.backend->on("POST", "/api/meetings/9/complete/", FakeBackend::json(200, QJsonObject{}));
        auto *view = fx.show(new LeadTimelineView);
        view->setContent({}, {meeting(9, {{"can_complete", true}, {"notes", "Agenda"}})});
        QWidget *button = firstCardButton(view);
        click(button);
        QDialog *outcome = waitForDialog("meetingOutcomeDialog");
        QVERIFY(outcome);
        typeText(outcome, "meetingOutcomeField", "Wants the deck");
        click(outcome, "outcomeComplete");
        QDialog *noFix = waitForDialog("meetingNoFixDialog");
        QVERIFY(noFix);
        click(noFix, "noFixCancel");
        QVERIFY(waitUntil([view] { return !view->isMeetingActionRunning(); }));
        // The location question comes before the POST, so cancelling there must leave nothing
        // sent.
        QCOMPARE(fx.backend->requests("POST", "/api/meetings/9/complete/").size(), 0);

        // The same button pointer is clicked again, which relies on the view keeping its cards
        // through a cancelled action. If it rebuilt them, this pointer would dangle.
        click(button);
        outcome = waitForDialog("meetingOutcomeDialog");
        QVERIFY(outcome);
        // The field holds exactly the typed text. The meeting's own notes, "Agenda", are not mixed
        // in.
        QCOMPARE(child<QPlainTextEdit>(outcome, "meetingOutcomeField")->toPlainText(),
                 QStringLiteral("Wants the deck"));
        click(outcome, "outcomeNotYet");
    }

    void completeAsksTheOutcomeFirst()
    {
        PaneFixture fx;
        fx.backend->on("POST", "/api/meetings/9/complete/",
                       FakeBackend::json(400, QJsonObject{{"error", "Too early"}}));
        auto *view = fx.show(new LeadTimelineView);
        view->setContent({}, {meeting(9, {{"can_complete", true}, {"notes", "Agenda"}})});
        QSignalSpy logged(view, &LeadTimelineView::activityLogged);
        QWidget *button = firstCardButton(view);
        click(button);
        QDialog *outcome = waitForDialog("meetingOutcomeDialog");
        QVERIFY(outcome);
        click(outcome, "outcomeNotYet");
        // A check for zero requests would pass at once, so a request sent by mistake gets a moment
        // to arrive first.
        QTest::qWait(50);
        QCOMPARE(fx.backend->requests("POST", "/api/meetings/9/complete/").size(), 0);

        click(button);
        outcome = waitForDialog("meetingOutcomeDialog");
        QVERIFY(outcome);
        typeText(outcome, "meetingOutcomeField", "  Wants the deck  ");
        click(outcome, "outcomeComplete");
        // Both conditions are needed. The view may not be running yet just after the click, and
        // the request is counted before its answer has been dealt with.
        QVERIFY(waitUntil([&] {
            return !view->isMeetingActionRunning() &&
                   fx.backend->requests("POST", "/api/meetings/9/complete/").size() == 1;
        }));
        const QJsonObject sent =
            fx.backend->requests("POST", "/api/meetings/9/complete/").first().json().toObject();
        // The notes are sent without the spaces typed around them.
        QCOMPARE(sent["notes"].toString(), QStringLiteral("Wants the deck"));
        QCOMPARE(sent["longitude"].toDouble(), 77.5946);
        // The backend's own error text reaches the user, and a refused completion does not emit
        // activityLogged.
        QVERIFY(fx.window.waitForSnack("Too early"));
        QCOMPARE(logged.size(), 0);
    }

    // A refused completion brings the outcome dialog back with the notes typed and the failure;
    // the next Complete sends them again.
    void refusedCompletionComesBackWithTheNotes()
    {
        PaneFixture fx;
        const QString path = QStringLiteral("/api/meetings/9/complete/");
        fx.backend->on("POST", path, FakeBackend::json(400, QJsonObject{{"error", "Too early"}}));
        auto *view = fx.show(new LeadTimelineView);
        view->setContent({}, {meeting(9, {{"can_complete", true}})});
        QSignalSpy logged(view, &LeadTimelineView::activityLogged);
        click(firstCardButton(view));
        // A QPointer, because the test must see this dialog destroyed before it waits for the next
        // one of the same name. Otherwise it could pick up the old dialog and take it for the new.
        QPointer<QDialog> outcome = waitForDialog("meetingOutcomeDialog");
        QVERIFY(outcome);
        typeText(outcome, "meetingOutcomeField", "Wants the deck");
        click(outcome, "outcomeComplete");
        QVERIFY(fx.backend->waitForRequests("POST", path, 1));
        QVERIFY(waitUntil([&] { return !outcome; }));
        outcome = waitForDialog("meetingOutcomeDialog");
        QVERIFY2(outcome, "the outcome dialog did not come back");
        QCOMPARE(child<QPlainTextEdit>(outcome, "meetingOutcomeField")->toPlainText(),
                 QStringLiteral("Wants the deck"));
        QCOMPARE(child<QLabel>(outcome, "outcomeFailure")->text(), QStringLiteral("Too early"));
        // The action has ended although the dialog is open again; it runs anew when Complete is
        // pressed.
        QVERIFY(!view->isMeetingActionRunning());

        // The new answer takes over for the same path, so the second try succeeds. The backend
        // keeps counting across both tries, hence the wait for 2 requests below.
        fx.backend->on("POST", path, FakeBackend::json(200, QJsonObject{}));
        click(outcome, "outcomeComplete");
        QVERIFY(fx.backend->waitForRequests("POST", path, 2));
        QVERIFY(waitUntil([&] { return logged.size() == 1; }));
        QCOMPARE(fx.backend->requests("POST", path).last().json().toObject()["notes"].toString(),
                 QStringLiteral("Wants the deck"));
        // After a success the dialog must stay away. The pause and the short 100 ms search give an
        // unwanted one time to show up.
        QTest::qWait(50);
        QVERIFY(!waitForDialog("meetingOutcomeDialog", 100));
    }
};
// The class uses Q_OBJECT inside a .cpp file, so its generated moc code has to be included at the
// end, after the class is complete.
NORVANE_TEST(TstLeadTimelineView)

#include "tst_lead_timeline_view.moc"
