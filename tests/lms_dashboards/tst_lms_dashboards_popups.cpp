/*
 * Drives the two LMS pop-ups against a fake backend, a stored login and a clock that the tests
 * move by hand. Some tests call the static rule functions directly; the others ask through
 * maybeShow on a real page and look at the dialog, the recorded requests and the stored
 * preferences. Backend, login, preferences, pop-up state and window are set up anew before each
 * test. Where a dialog is expected, maybeShow is started without awaiting it, so that the test can
 * click in the dialog while the call is still running.
 */
#include "support/app_look.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/machine_zone.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/preferences.h"
#include "core/session/token_storage.h"
#include "core/widgets/error_retry_block.h"
#include "features/lms_dashboards/widgets/departed_leads_popup.h"
#include "features/lms_dashboards/widgets/reminder_popup.h"

#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace norvane::test;

namespace {
// The fixed present of all tests: 10:00 UTC, which is 15:30 in India on the same date. Ages and
// due dates below are counted from here.
const QDateTime kNow = QDateTime(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC);

// Builds a bell notification that is secondsAgo old at kNow: 7200 gives a created_at of 08:00:00Z.
// Qt::ISODate writes whole seconds, so a case that needs fractions has to replace created_at
// itself.
QJsonObject note(qint64 id, const QString &type, qint64 secondsAgo)
{
    return QJsonObject{{"id", id}, {"type", type}, {"title", "T"},
                       {"created_at", kNow.addSecs(-secondsAgo).toString(Qt::ISODate)}};
}

// The user name is what matters to most callers: the pop-ups keep their records under preference
// keys ending in it, such as "@asha", and saving a login with another name switches the user in
// the middle of a test.
LoginRecord userLogin(const QString &user)
{
    LoginRecord r;
    r.accessToken = makeJwt(3600);
    r.refreshToken = QStringLiteral("refresh");
    r.username = user;
    r.lmsRole = QStringLiteral("USER");
    return r;
}
} // namespace

// The two pop-ups of the LMS bell: what is due, once per user, never under another page.
class TstLmsDashboardsPopups : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    WindowFixture m_fx;
    // Both pop-ups read this through the lambdas set in init(), so assigning to it moves their
    // time at once, without setting the clock again.
    QDateTime m_clock = kNow;

    // Pushes a route and waits until the page carrying that name is the current one. Navigation
    // may take a few event loop turns, so the page cannot be read right after the push. If the
    // wait runs out, the page last seen as current is returned, which may be null.
    QWidget *page(const QString &route)
    {
        m_fx.pushRoute(route);
        QWidget *p = nullptr;
        waitUntil([&] { return (p = m_fx.nav->currentPage()) && p->objectName() == route; });
        return p;
    }

private slots:
    void init()
    {
        m_backend = signedInBackend();
        await(TokenStorage::saveLogin(userLogin("asha")));
        m_backend->on("GET", "/api/followups/reminders/", FakeBackend::json(200, QJsonArray{}));
        m_clock = kNow;
        // Shown ids and snoozes live in preferences under "lms_" and would outlast a test. Left in
        // place, a reminder recorded by one test would stay quiet in the next.
        for (const QString &key : Preferences::instance().keysWithPrefix("lms_"))
            Preferences::instance().remove(key);
        // The pop-ups also keep state in static scope, apart from the preferences, so both stores
        // have to be cleared for a fresh start.
        LmsReminderPopup::resetForTests();
        LmsReminderPopup::setClock([this] { return m_clock; });
        DepartedLeadsPopup::resetForTests();
        DepartedLeadsPopup::setClock([this] { return m_clock; });
        // Two blank pages are enough: "/bell" is the page that asks for a pop-up, and "/cover" is
        // pushed over it when a test needs the asking page to be hidden.
        QVERIFY(m_fx.open(QSize(1000, 800), [this](Navigator &) {
            m_fx.addBlankRoute("/bell");
            m_fx.addBlankRoute("/cover");
        }));
    }
    // The window closes while the backend still exists. The clocks are replaced because their
    // lambdas capture this object and must not be called once it is gone.
    void cleanup()
    {
        m_fx.close();
        m_backend.reset();
        LmsReminderPopup::setClock({});
        DepartedLeadsPopup::setClock({});
    }

    void freshnessWindows_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<bool>("pops");
        // The limits are inclusive: an attempt exactly 7200 seconds old still pops, and one second
        // more is too old.
        QTest::newRow("attempt at 2 h") << note(1, "LEAD_ATTEMPT_DUE", 7200) << true;
        QTest::newRow("attempt at 2 h 1 s") << note(1, "LEAD_ATTEMPT_DUE", 7201) << false;
        // This item is 7200.9 seconds old. An age cut to whole seconds would read 7200 and let it
        // through, so the row holds the comparison to milliseconds.
        QJsonObject justPast = note(1, "LEAD_ATTEMPT_DUE", 0);
        justPast.insert("created_at", kNow.addMSecs(-7200900).toString(Qt::ISODateWithMs));
        QTest::newRow("attempt at 2 h 0.9 s") << justPast << false;
        QTest::newRow("meeting at 30 min") << note(1, "LEAD_MEETING_SOON", 1800) << true;
        QTest::newRow("meeting at 31 min") << note(1, "LEAD_MEETING_SOON", 1860) << false;
        // An assignment pops when its redirect_url names whatsapp as the source and the signed-in
        // user as owner, here "ASHA" for "asha". Its window is 48 hours instead of the shorter
        // ones above, so 47 hours passes.
        QJsonObject wa = note(1, "LEAD_ASSIGNED", 47 * 3600);
        wa.insert("object_id", 55);
        wa.insert("redirect_url", "/leads/55/?source=whatsapp&owner=ASHA");
        QTest::newRow("whatsapp assignment, owner in another case") << wa << true;
        QJsonObject old = wa;
        old.insert("created_at", kNow.addSecs(-48 * 3600 - 1).toString(Qt::ISODate));
        QTest::newRow("whatsapp assignment past 48 h") << old << false;
        QJsonObject other = wa;
        other.insert("redirect_url", "/leads/55/?source=web&owner=asha");
        QTest::newRow("assignment from elsewhere") << other << false;
        // From here on the items are one minute old, well inside the window, so a refusal can come
        // just from the field that was changed.
        QJsonObject notMine = note(1, "LEAD_ATTEMPT_DUE", 60);
        notMine.insert("for_me", false);
        QTest::newRow("for_me false") << notMine << false;
        QJsonObject read = note(1, "LEAD_ATTEMPT_DUE", 60);
        read.insert("is_read", true);
        QTest::newRow("read") << read << false;
        // An id has to be a JSON number; the text "1" is refused and not converted.
        QJsonObject textId = note(1, "LEAD_ATTEMPT_DUE", 60);
        textId.insert("id", "1");
        QTest::newRow("text id") << textId << false;
        QJsonObject undated = note(1, "LEAD_ATTEMPT_DUE", 60);
        undated.remove("created_at");
        QTest::newRow("no created_at") << undated << false;
        QTest::newRow("other type") << note(1, "TASK_DUE", 60) << false;
    }
    void freshnessWindows()
    {
        QFETCH(QJsonObject, item);
        QFETCH(bool, pops);
        const auto due = LmsReminderPopup::due({item}, {}, QStringLiteral("asha"), kNow);
        QCOMPARE(due.size(), pops ? 1 : 0);
        if (pops && item.value("type") == "LEAD_ASSIGNED")
            QCOMPARE(due.first().value("whatsapp_lead").toBool(), true);
        // The second argument lists ids already shown. With 1 in it even a fresh item is dropped,
        // which holds for every row, whatever pops says.
        QVERIFY(LmsReminderPopup::due({item}, {1}, QStringLiteral("asha"), kNow).isEmpty());
    }

    void followUpCards()
    {
        // The phone has spaces around it and the note is empty, so the card message shows both
        // rules: the text is trimmed to "98" and the empty part adds nothing.
        const QJsonObject r{{"lead_id", 9}, {"name", "Ravi"}, {"phone", " 98 "}, {"note", ""},
                            {"follow_up_date", "2026-03-10"}, {"due_at", "2026-03-10T05:30:00Z"}};
        // The key joins lead and date, so the same lead with a new follow-up date counts as a new
        // reminder.
        QCOMPARE(LmsReminderPopup::followUpKey(r), QStringLiteral("9@2026-03-10"));
        QCOMPARE(LmsReminderPopup::dueFollowUps({r}, {}, kNow).size(), 1);
        // With a due_at the follow-up waits for its time and not just its date: at 05:00 UTC the
        // 05:30 one is not due yet, while at 10:00 it is.
        QCOMPARE(LmsReminderPopup::dueFollowUps({r}, {}, QDateTime(QDate(2026, 3, 10), QTime(5, 0), Qt::UTC)).size(), 0);
        QCOMPARE(LmsReminderPopup::dueFollowUps({r}, {"9@2026-03-10"}, kNow).size(), 0);
        const QJsonObject card = LmsReminderPopup::followUpCard(r);
        QCOMPARE(card.value("title").toString(), QStringLiteral("Follow up with Ravi"));
        QCOMPARE(card.value("message").toString(), QStringLiteral("98"));
        // The time is shown in India time: 05:30 UTC plus five and a half hours is 11:00 AM.
        QCOMPARE(card.value("meta").toString(), QStringLiteral("Due 11:00 AM"));
        QCOMPARE(LmsReminderPopup::heading({card}), QStringLiteral("Follow-up today"));
        // One card gets a heading for its kind; two or more get just their number, even when the
        // kinds are mixed.
        QCOMPARE(LmsReminderPopup::heading({card, note(1, "LEAD_MEETING_SOON", 5)}), QStringLiteral("2 reminders"));
        QCOMPARE(LmsReminderPopup::footerNote({card, card}), QStringLiteral("They stay under Today F/U on My Leads."));
    }

    // Follow-ups recorded as shown (on an earlier start): however many pages ask, none pops.
    void recordedFollowUpsStayQuietAcrossAsks()
    {
        m_backend->on("GET", "/api/followups/reminders/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"lead_id", 9}, {"name", "Ravi"}, {"phone", "98"},
                                                                    {"note", ""}, {"follow_up_date", "2026-03-10"}}}));
        // The stored entry has the form that followUpKey() builds, lead 9 and its date, so it
        // matches the item the backend answers with.
        Preferences::instance().setStringList("lms_followup_popped@asha", {"9@2026-03-10"});
        QWidget *bell = page("/bell");
        for (int ask = 1; ask <= 3; ++ask) {
            bool shown = false, done = false;
            QCoro::connect(LmsReminderPopup::maybeShow(bell, {}), bell, [&](bool s) { shown = s; done = true; });
            // Waits for either outcome. If a dialog does open it is closed with Later, so that a
            // wrong pop-up fails with the number of the ask and does not block the following ones.
            QVERIFY(waitUntil([&] { return done || openDialog("reminderDialog"); }));
            if (QDialog *dialog = openDialog("reminderDialog"))
                click(dialog, "reminderLater");
            QVERIFY2(done && !shown, qPrintable(QStringLiteral("ask %1 popped").arg(ask)));
        }
        // Asking again must neither drop the entry nor add it a second time.
        QCOMPARE(Preferences::instance().getStringList("lms_followup_popped@asha"), QStringList{"9@2026-03-10"});
    }

    void popsOnceAndNeverUnderAnotherPage()
    {
        QWidget *bell = page("/bell");
        page("/cover");
        const QList<QJsonObject> list{note(41, "LEAD_ATTEMPT_DUE", 60)};
        // A refused ask records nothing, as the next check shows. Otherwise id 41 would count as
        // shown though nobody saw it, and the ask after the pop would stay quiet.
        QVERIFY(!await(LmsReminderPopup::maybeShow(bell, list)));
        QVERIFY(Preferences::instance().getStringList("lms_reminder_popped_ids@asha").isEmpty());
        m_fx.nav->pop();
        QVERIFY(waitUntil([&] { return m_fx.nav->currentPage() == bell; }));
        bool shown = false;
        QCoro::connect(LmsReminderPopup::maybeShow(bell, list), bell, [&](bool s) { shown = s; });
        QDialog *dialog = waitForDialog("reminderDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>("reminderHeading")->text(), QStringLiteral("Next attempt due"));
        // The id is already recorded while the dialog is open, before any button is pressed, so a
        // program closed at this point does not show the reminder again.
        QCOMPARE(Preferences::instance().getStringList("lms_reminder_popped_ids@asha"), QStringList{"41"});
        click(dialog, "reminderLater");
        QVERIFY(waitUntil([&] { return shown; }));
        // Recorded: the same id never pops again, also after a restart.
        LmsReminderPopup::resetForTests();
        QVERIFY(!await(LmsReminderPopup::maybeShow(bell, list)));
    }

    // Two follow-ups at 1280x720: the dialog stands as tall as its cards, and the second card's
    // last line is whole and inside the visible part of the list.
    void reminderDialogFitsItsCards()
    {
        // Declared first and so destroyed last: the look stays in force for everything the test
        // measures.
        const AppLookScope look;
        m_fx.window->resize(1280, 720);
        m_backend->on(
            "GET", "/api/followups/reminders/",
            FakeBackend::json(
                200,
                QJsonArray{
                    QJsonObject{
                        {"lead_id", 5},
                        {"name", "Kavita Menon"},
                        {"phone", "+91 98200 11111"},
                        {"note", "Wants the revised quote for the family portfolio before Friday"},
                        {"follow_up_date", "2026-03-10"}},
                    QJsonObject{{"lead_id", 6},
                                {"name", "Arjun Pillai"},
                                {"phone", "+91 98200 22222"},
                                {"note", "Call after lunch about the nominee form"},
                                {"follow_up_date", "2026-03-10"}}}));
        QWidget *bell = page("/bell");
        bool shown = false;
        QCoro::connect(LmsReminderPopup::maybeShow(bell, {}), bell, [&](bool s) { shown = s; });
        QDialog *dialog = waitForDialog("reminderDialog");
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog->window()));
        QTest::qWait(50); // the host places the dialog once its layout has settled
        const QList<QLabel *> metas = dialog->findChildren<QLabel *>("reminderMeta");
        QCOMPARE(metas.size(), 2);
        auto *scroll = dialog->findChild<QScrollArea *>();
        QVERIFY(scroll);
        QWidget *viewport = scroll->viewport();
        // Neither item has a due_at, so the line reads "Due today" without a time. Mapping each
        // label into viewport coordinates shows whether it can be seen without scrolling; a label
        // cut by even one pixel fails contains().
        for (QLabel *meta : metas) {
            QCOMPARE(meta->text(), QStringLiteral("Due today"));
            const QRect inViewport(meta->mapTo(viewport, QPoint(0, 0)), meta->size());
            QVERIFY2(viewport->rect().contains(inViewport),
                     qPrintable(QStringLiteral("%1 outside %2")
                                    .arg(QDebug::toString(inViewport),
                                         QDebug::toString(viewport->rect()))));
            QVERIFY(meta->height() >= meta->sizeHint().height());
        }
        // Wrapped labels need a height that depends on their width, so the size hint is not enough
        // here. Hidden labels are skipped because their geometry need not be laid out.
        for (QLabel *note : dialog->findChildren<QLabel *>())
            if (note->isVisibleTo(dialog) && note->wordWrap())
                QVERIFY2(note->height() >= note->heightForWidth(note->width()),
                         qPrintable(note->text()));
        // The dialog may take at most 70 percent of the 720 pixel window, about 504 pixels, so
        // fitting the cards must not be reached by growing without limit.
        QVERIFY(dialog->height() <= int(720 * 0.7));
        click(dialog, "reminderLater");
        QVERIFY(waitUntil([&] { return shown; }));
    }

    // Follow-ups whose lead cannot be read are left out and counted under the cards; an answer
    // of readable items shows no count.
    void unreadableFollowUpsAreCounted_data()
    {
        QTest::addColumn<QJsonArray>("answer");
        QTest::addColumn<int>("cards");
        QTest::addColumn<QString>("note");
        const QJsonObject good{
            {"lead_id", 5}, {"name", "Kavita"}, {"follow_up_date", "2026-03-10"}};
        QJsonObject textId = good;
        textId.insert("lead_id", "abc");
        QJsonObject noId = good;
        noId.remove("lead_id");
        QTest::newRow("all readable") << QJsonArray{good} << 1 << QString();
        QTest::newRow("one unreadable id")
            << QJsonArray{good, textId} << 1
            << QStringLiteral("1 item could not be read and is not shown.");
        // Three kinds of bad entry are counted alike: an id that is text, an id that is absent and
        // an array element that is no object. The count also switches the sentence from singular
        // to plural.
        QTest::newRow("an id, a missing id and a text")
            << QJsonArray{good, textId, noId, "oops"} << 1
            << QStringLiteral("3 items could not be read and are not shown.");
    }
    void unreadableFollowUpsAreCounted()
    {
        QFETCH(QJsonArray, answer);
        QFETCH(int, cards);
        QFETCH(QString, note);
        m_backend->on("GET", "/api/followups/reminders/", FakeBackend::json(200, answer));
        QWidget *bell = page("/bell");
        bool shown = false;
        QCoro::connect(LmsReminderPopup::maybeShow(bell, {}), bell, [&](bool s) { shown = s; });
        QDialog *dialog = waitForDialog("reminderDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->findChildren<QLabel *>("reminderTitle").size(), cards);
        auto *skipped = dialog->findChild<QLabel *>("reminderSkipped");
        // With nothing left out the label must not exist at all; a hidden or empty one would fail
        // here.
        if (note.isEmpty()) {
            QVERIFY(!skipped);
        } else {
            QVERIFY(skipped);
            QCOMPARE(skipped->text(), note);
            QVERIFY(skipped->isVisibleTo(dialog));
        }
        click(dialog, "reminderLater");
        QVERIFY(waitUntil([&] { return shown; }));
    }

    void followUpsOfOneUserNeverShowForTheNext()
    {
        int fetches = 0;
        m_backend->on("GET", "/api/followups/reminders/", [&](const RecordedRequest &) {
            ++fetches;
            return FakeBackend::json(200, QJsonArray{QJsonObject{{"lead_id", 5}, {"name", "Asha's lead"},
                                                                 {"follow_up_date", "2026-03-10"}}});
        });
        QWidget *bell = page("/bell");
        // The cover keeps any dialog from opening, so each ask can be awaited directly. The list
        // is fetched all the same, which the counter in the handler shows.
        page("/cover");
        QVERIFY(!await(LmsReminderPopup::maybeShow(bell, {})));
        QCOMPARE(fetches, 1);
        QVERIFY(!await(LmsReminderPopup::maybeShow(bell, {}))); // within 5 minutes: held
        QCOMPARE(fetches, 1);
        // The clock has not moved, so the five minutes are still running; it is the change of user
        // alone that makes the held list unusable.
        await(TokenStorage::saveLogin(userLogin("bala")));
        QVERIFY(!await(LmsReminderPopup::maybeShow(bell, {})));
        QCOMPARE(fetches, 2); // another user: fetched afresh
    }

    // An empty answer starts the waiting time as well. The limit is inclusive: at 4 min 59 s the
    // held answer stands, and at exactly 5 min a second request goes out.
    void departedChecksEveryFiveMinutes()
    {
        m_backend->on("GET", "/api/leads/departed-handover/", FakeBackend::json(200, QJsonArray{}));
        QWidget *bell = page("/bell");
        QVERIFY(!await(DepartedLeadsPopup::maybeShow(bell)));
        QCOMPARE(m_backend->requests("GET", "/api/leads/departed-handover/").size(), 1);
        m_clock = kNow.addSecs(4 * 60 + 59);
        QVERIFY(!await(DepartedLeadsPopup::maybeShow(bell)));
        QCOMPARE(m_backend->requests("GET", "/api/leads/departed-handover/").size(), 1);
        m_clock = kNow.addSecs(5 * 60);
        QVERIFY(!await(DepartedLeadsPopup::maybeShow(bell)));
        QCOMPARE(m_backend->requests("GET", "/api/leads/departed-handover/").size(), 2);
    }

    void laterHoldsPerUserAfterARestart()
    {
        // The second person has a text id and is left out, so the title names Kiran alone and does
        // not speak of two people.
        m_backend->on("GET", "/api/leads/departed-handover/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 21}, {"name", "Kiran"}, {"open_leads", 1},
                                                                    {"leaving_today", true}},
                                                        QJsonObject{{"id", "x"}, {"name", "Bad id"}}}));
        // One entry for each rule of the drop-down: " ASHA " matches the user after trimming and
        // ignoring case, id 21 is the departed person and is dropped, and the last has no name, so
        // its username is shown.
        m_backend->on("GET", "/api/lms-assignees/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}, {"name", "Asha R"}, {"login", " ASHA "}},
                                                        QJsonObject{{"id", 21}, {"name", "Kiran"}},
                                                        QJsonObject{{"id", 4}, {"username", "ravi"}}}));
        QWidget *bell = page("/bell");
        bool shown = false;
        QCoro::connect(DepartedLeadsPopup::maybeShow(bell), bell, [&](bool s) { shown = s; });
        auto *dialog = qobject_cast<DepartedLeadsDialog *>(waitForDialog("departedLeadsDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Kiran has left"));
        QVERIFY(showsText(dialog, "Last working day today · 1 open lead"));
        const auto items = dialog->itemsFor(dialog->waiting().first());
        QCOMPARE(items.size(), 2); // me first, never the departed person
        QCOMPARE(items.first(), (QPair<QString, qint64>{"Me (keep them)", 3}));
        QCOMPARE(items.last().first, QStringLiteral("ravi"));
        click(dialog, "departedLater");
        QVERIFY(waitUntil([&] { return shown; }));
        // A restart the same day: asked no more for this user; another user is asked.
        DepartedLeadsPopup::resetForTests();
        // The reset clears what is held in memory, so the quiet answer has to come from the stored
        // snooze of this user.
        QVERIFY(!await(DepartedLeadsPopup::maybeShow(bell)));
        await(TokenStorage::saveLogin(userLogin("bala")));
        DepartedLeadsPopup::resetForTests();
        shown = false;
        QCoro::connect(DepartedLeadsPopup::maybeShow(bell), bell, [&](bool s) { shown = s; });
        dialog = qobject_cast<DepartedLeadsDialog *>(waitForDialog("departedLeadsDialog"));
        QVERIFY(dialog);
        // The next day asks again.
        m_backend->on("POST", "/api/leads/departed-handover/21/", FakeBackend::json(200, QJsonObject{{"updated", 1}}));
        // Hands the leads of person 21 to assignee 4. The number in the done text is 1, as in the
        // backend's "updated" answer.
        await(dialog->handOver(21, 4));
        QCOMPARE(dialog->doneText(21), QStringLiteral("1 lead handed to ravi"));
        QVERIFY(waitForText(dialog, "All handed over."));
        click(dialog, "departedLater");
        QVERIFY(waitUntil([&] { return shown; }));
        // Later snoozes the people still waiting. After the handover none is left, so nothing is
        // stored for this user.
        QVERIFY(Preferences::instance().getStringList("lms_departed_snoozed@bala").isEmpty());
    }

    // "Later" holds for the India day, whatever the machine's zone or the clock's own zone.
    void laterHoldsForTheIndiaDay()
    {
        // The zone is chosen so that a wrong day shows: at the first clock New York and UTC are
        // both still on 18 March, and at the second both are on the 19th. A snooze kept by either
        // of those days would have run out, while India stays on the 19th throughout.
        const MachineZone zone("America/New_York");
        // 20:00 UTC on 18 March is 01:30 on 19 March in India.
        m_clock = QDateTime(QDate(2026, 3, 18), QTime(20, 0), QTimeZone::utc());
        m_backend->on(
            "GET", "/api/leads/departed-handover/",
            FakeBackend::json(
                200, QJsonArray{QJsonObject{{"id", 21}, {"name", "Kiran"}, {"open_leads", 1}}}));
        m_backend->on("GET", "/api/lms-assignees/", FakeBackend::json(200, QJsonArray{}));
        QWidget *bell = page("/bell");
        bool shown = false;
        QCoro::connect(DepartedLeadsPopup::maybeShow(bell), bell, [&](bool s) { shown = s; });
        auto *dialog = qobject_cast<DepartedLeadsDialog *>(waitForDialog("departedLeadsDialog"));
        QVERIFY(dialog);
        click(dialog, "departedLater");
        QVERIFY(waitUntil([&] { return shown; }));
        // The entry joins the person's id and the India date of the click, so a snooze belongs to
        // one person and one day.
        QCOMPARE(Preferences::instance().getStringList("lms_departed_snoozed@asha"),
                 QStringList{"21@2026-03-19"});
        // 23:00 on the 19th in India, 14:30 in New York: the same India day, asked no more.
        m_clock = QDateTime(QDate(2026, 3, 19), QTime(17, 30), QTimeZone::utc());
        DepartedLeadsPopup::resetForTests();
        QVERIFY(!await(DepartedLeadsPopup::maybeShow(bell)));
    }

    // A failed people list is told with Retry and the drop-downs stay off; a failed Retry says
    // so again, and a later answer fills the drop-downs and turns them on.
    void failedAssigneeListSaysSoAndRetries()
    {
        m_backend->on("GET", "/api/leads/departed-handover/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 21}, {"name", "Kiran"}}}));
        // Just the people list fails. The handover list is answered, so the dialog still opens and
        // has to report the failure inside itself.
        m_backend->on("GET", "/api/lms-assignees/", FakeBackend::json(500, QJsonObject{}));
        QWidget *bell = page("/bell");
        detach(DepartedLeadsPopup::maybeShow(bell));
        auto *dialog = qobject_cast<DepartedLeadsDialog *>(waitForDialog("departedLeadsDialog"));
        QVERIFY(dialog);
        auto *line = dialog->findChild<ErrorRetryBlock *>("departedAssigneesFailed");
        QVERIFY(line);
        QVERIFY(line->isVisibleTo(dialog));
        QVERIFY(dialog->itemsFor(dialog->waiting().first()).isEmpty());
        // Looked up again at every use, so the test does not depend on one drop-down object
        // surviving a reload.
        const auto choice = [&] { return dialog->findChild<QComboBox *>("departedChoice"); };
        QVERIFY(waitUntil([&] { return choice() != nullptr; }));
        QVERIFY(!choice()->isEnabled());

        // The spy starts after the first failure, so its count covers the retries alone: one after
        // the failed retry, two after the good one.
        QSignalSpy changed(dialog, &DepartedLeadsDialog::changed);
        click(line, "errorRetryButton");
        QVERIFY(waitUntil([&] { return changed.count() == 1; }));
        // The first load and one retry make two requests; the dialog does not try again by itself.
        QCOMPARE(m_backend->requests("GET", "/api/lms-assignees/").size(), 2);
        QVERIFY(line->isVisibleTo(dialog));
        QVERIFY(line->message().contains("could not be loaded"));
        QVERIFY(!choice()->isEnabled());

        // Replaces the failing answer before the next click. The button must be enabled again by
        // then, or a failed retry would be the last one possible.
        m_backend->on(
            "GET", "/api/lms-assignees/",
            FakeBackend::json(
                200, QJsonArray{QJsonObject{{"id", 3}, {"name", "Asha R"}, {"login", "asha"}},
                                QJsonObject{{"id", 4}, {"username", "ravi"}}}));
        QVERIFY(line->findChild<QPushButton *>("errorRetryButton")->isEnabled());
        click(line, "errorRetryButton");
        QVERIFY(waitUntil([&] { return changed.count() == 2; }));
        QVERIFY(!line->isVisibleTo(dialog));
        QVERIFY(waitUntil([&] { return choice() && choice()->isEnabled(); }));
        // Two entries, the user's own and ravi. The own one is found through login "asha", which
        // is also how myId() arrives at 3.
        QCOMPARE(choice()->count(), 2);
        QCOMPARE(dialog->myId(), std::optional<qint64>(3));
        click(dialog, "departedLater");
    }
};

NORVANE_TEST(TstLmsDashboardsPopups)
#include "tst_lms_dashboards_popups.moc"
