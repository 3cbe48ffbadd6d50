/*
 * Drives the follow-up dashboard service, screen and form in a widget window while a fake backend
 * answers the requests. init gives each test and data row a signed-in backend with two leads, 5
 * overdue and 6 upcoming; a test that needs another answer registers it before the fetch
 * concerned. Screen tests open the screen, find a card or form on it, then check the requests
 * sent, the controller's state and the text shown. Replies can arrive after the click that causes
 * them, so results are awaited or polled, and a test that needs a request in flight holds its
 * reply.
 */
#include "followups_fixture.h"
#include "support/fake_platform.h"
#include "support/machine_zone.h"
#include "support/fake_url_launcher.h"
#include "support/kept_place.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/time_picker_dialog.h"
#include "features/lead_followups/lead_followups_routes.h"
#include "features/lead_followups/screens/followup_screen.h"
#include "features/lead_followups/widgets/follow_up_form_sheet.h"
#include "features/lead_followups/widgets/followup_lead_card.h"
#include "features/lead_list/services/follow_up_service.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>
#include <algorithm>

using namespace followups_test;
using norvane::test::await;
using norvane::test::signedInBackend;

// The dashboard service, the follow-up screen and the follow-up form against the fake backend.
class TstFollowUpScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after the backend, so it is destroyed first, the same order that cleanup keeps.
    norvane::test::WindowFixture m_fx;

    // The four figures are fixed and do not follow the leads passed in. With one lead the total
    // still says 2, so a test that expects "of 1 leads" shows that the screen counts the leads
    // themselves.
    static QJsonObject dashboard(const QJsonArray &leads)
    {
        return {{"today", 1}, {"overdue", 1}, {"upcoming", 0}, {"total", 2}, {"leads", leads},
                {"teams", QJsonArray{}}};
    }

    // Opens the window, pushes the screen and waits until loading has ended and editing is
    // allowed. Both wait results are dropped, so a null return means only that the push failed;
    // after a timeout the caller gets the screen as it stands and its own checks must notice.
    FollowUpScreen *openScreen(const QVariantMap &args = {})
    {
        m_fx.open(QSize(1280, 900), [](Navigator &n) { registerLeadFollowUpsRoutes(n); });
        auto *screen = m_fx.push<FollowUpScreen>(lead_followups_routes::followUps, args);
        if (!screen)
            return nullptr;
        (void)QTest::qWaitFor([&] { return !screen->controller()->isLoading(); }, 5000);
        (void)QTest::qWaitFor([&] { return screen->canEditFollowUps(); }, 3000);
        return screen;
    }

    // Polls for a visible card of the lead for up to two seconds and returns null if none turns
    // up. The children are searched again on each try, so a card built after the call began is
    // found too.
    FollowUpLeadCard *card(FollowUpScreen *screen, qint64 id)
    {
        FollowUpLeadCard *found = nullptr;
        (void)QTest::qWaitFor([&] {
            for (auto *c : screen->findChildren<FollowUpLeadCard *>())
                if (c->leadId() == id && c->isVisible())
                    found = c;
            return found != nullptr;
        }, 2000);
        return found;
    }

    // Opens the form the way a user does, through the card's add button. Returns null if the card,
    // the button or the form does not appear, so callers check the result before they use it.
    FollowUpFormSheet *openForm(FollowUpScreen *screen, qint64 id)
    {
        FollowUpLeadCard *c = card(screen, id);
        if (!c)
            return nullptr;
        auto *add = c->findChild<QPushButton *>("followUpAdd");
        if (!add)
            return nullptr;
        add->click();
        FollowUpFormSheet *sheet = nullptr;
        (void)QTest::qWaitFor([&] {
            // The form is looked for among the widgets of the whole application, so it is found
            // even if it is not a child of the screen. Hidden ones are skipped, as a closed form
            // may not be deleted yet.
            for (QWidget *w : QApplication::allWidgets())
                if (auto *s = qobject_cast<FollowUpFormSheet *>(w); s && s->isVisible())
                    sheet = s;
            return sheet != nullptr;
        }, 3000);
        return sheet;
    }

private slots:
    void initTestCase() { fixClock(); }
    void cleanupTestCase() { date_utils::setClockForTesting({}); }
    // Qt Test runs this before each test and each data row, so request counts start afresh. An
    // answer registered later for the same method and path takes the place of this one.
    void init()
    {
        m_backend = signedInBackend();
        m_backend->on("GET", kDashboardApi,
                      FakeBackend::json(200, dashboard({lead(5, "Asha", day(-3)),
                                                        lead(6, "Bala", day(2))})));
    }
    void cleanup()
    {
        // The window closes first, so that the screen is gone before the backend it talks to.
        m_fx.close();
        m_backend.reset();
    }

    // Calls the service without a screen. No lead id must send no query at all, and an id becomes
    // the lead parameter. The backend goes on collecting requests, hence the look at the last one.
    void dashboardQuery()
    {
        await(FollowUpService::fetchDetailedFollowUps());
        auto sent = m_backend->requests("GET", kDashboardApi);
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.last().query.isEmpty());
        await(FollowUpService::fetchDetailedFollowUps(7));
        sent = m_backend->requests("GET", kDashboardApi);
        QCOMPARE(sent.last().query.toString(), QString("lead=7"));

        m_backend->on("GET", kDashboardApi, FakeBackend::json(200, QJsonObject{}));
        // An answer without any of the expected fields is read as zeros and empty lists, not as a
        // failure.
        const FollowUpDashboard empty = await(FollowUpService::fetchDetailedFollowUps());
        QCOMPARE(empty.total + empty.today + empty.overdue + empty.upcoming, 0);
        QVERIFY(empty.leads.isEmpty() && empty.teams.isEmpty());

        m_backend->on("GET", kDashboardApi,
                      FakeBackend::json(500, QJsonObject{{"detail", "Database down"}}));
        try {
            await(FollowUpService::fetchDetailedFollowUps());
            QFAIL("a 500 must fail");
        } catch (const std::exception &e) {
            // The text of the exception is the server's own detail, which the screen tests below
            // expect to see in the snack bar.
            QCOMPARE(QString::fromUtf8(e.what()), QString("Database down"));
        }
    }

    // Typing in the search keeps the field's focus and every character while the list follows.
    void searchKeepsTheFocusWhileTyping()
    {
        FollowUpScreen *screen = openScreen();
        QVERIFY(screen);
        QVERIFY(card(screen, 5));
        auto *search = screen->findChild<QLineEdit *>("followUpSearch");
        QVERIFY(search);
        // The helper reports a fault as text, so an empty string means that the typing went well.
        const QString fault = norvane::test::typingFault(search, "zzq");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Neither Asha nor Bala contains "zzq", so an empty list proves that the typed text
        // reached the filter.
        QCOMPARE(screen->controller()->filteredLeads().size(), 0);
    }

    void screenListsRankedLeads()
    {
        FollowUpScreen *screen = openScreen();
        QVERIFY(screen);
        QVERIFY(card(screen, 5));
        QVERIFY(card(screen, 6));
        // Overdue (score 73) before upcoming (33).
        QCOMPARE(screen->controller()->filteredLeads().first().value("id").toInt(), 5);
        auto *results = screen->findChild<QLabel *>("followUpResultsText");
        QVERIFY(results);
        // The accessible name carries the plain sentence, while the visible text has bold tags
        // around the numbers. Both have to change together.
        QCOMPARE(results->accessibleName(), QString("Showing 1–2 of 2 leads"));
        QCOMPARE(results->text(), QString("Showing <b>1–2</b> of <b>2</b> leads"));
        norvane::test::click(screen, "tile_OVERDUE");
        // The label is looked up on each try, and the poll gives the screen time to follow the
        // filter. Only lead 5 is overdue, which leaves one of one.
        QTRY_COMPARE(screen->findChild<QLabel *>("followUpResultsText")->accessibleName(),
                     QString("Showing 1–1 of 1 leads"));
        QCOMPARE(m_backend->requests("GET", kDashboardApi).size(), 1); // filters stay local
    }

    // An empty tel or mailto means that nothing may be opened and a message must appear instead.
    void callAndEmailBuildSafeAddresses_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("mailto");
        QTest::newRow("plain") << "+91 98450-12345" << "asha@client.in" << "tel:+919845012345"
                               << "mailto:asha@client.in";
        // The phone keeps its digits and loses the rest, so the 9 and the 1 from the extras end up
        // behind the number. The email is not trimmed down in the same way: a question mark in it
        // refuses the whole address.
        QTest::newRow("extras in the texts") << "98450 12345;ext=9&x=1" << "a@x.in?bcc=spy@evil.in"
                                             << "tel:984501234591" << "";
        QTest::newRow("two addresses, no digits") << "call me" << "a@x.in, b@y.in" << "" << "";
    }
    void callAndEmailBuildSafeAddresses()
    {
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QJsonObject l = lead(5, "Asha", day(-3));
        l.insert("phone", phone);
        l.insert("email", email);
        // This has to replace the answer from init before the screen opens, as the card takes its
        // phone and email from the loaded lead.
        m_backend->on("GET", kDashboardApi, FakeBackend::json(200, dashboard({l})));
        FollowUpScreen *screen = openScreen();
        QVERIFY(screen);
        FollowUpLeadCard *c = card(screen, 5);
        QVERIFY(c);
        auto &launcher = norvane::test::fakeUrlLauncher();
        // The fake launcher is shared, so addresses left by an earlier row or test would spoil the
        // comparison. It is cleared again before the email for the same reason.
        launcher.opened.clear();
        c->call();
        QFETCH(QString, tel);
        QCOMPARE(launcher.opened, tel.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(tel)});
        if (tel.isEmpty())
            QVERIFY(m_fx.waitForSnack("No phone number"));
        launcher.opened.clear();
        c->email();
        QFETCH(QString, mailto);
        QCOMPARE(launcher.opened, mailto.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(mailto)});
        if (mailto.isEmpty())
            QVERIFY(m_fx.waitForSnack("not a valid address"));
    }

    // No mail program took the address: the user is told so, with the address and a way to
    // copy it; with one, nothing is said.
    void emailWithoutAMailProgramSaysSo()
    {
        QJsonObject l = lead(5, "Asha", day(-3));
        l.insert("email", "asha@client.in");
        m_backend->on("GET", kDashboardApi, FakeBackend::json(200, dashboard({l})));
        FollowUpScreen *screen = openScreen();
        QVERIFY(screen);
        FollowUpLeadCard *c = card(screen, 5);
        QVERIFY(c);
        auto &launcher = norvane::test::fakeUrlLauncher();
        launcher.opened.clear();
        // The fake now reports that no program took the address. It is set back right after the
        // click, before any check can leave the test early, because the launcher outlives this
        // test.
        launcher.openResult = false;
        norvane::test::click(c, "followUpEmail");
        launcher.openResult = true;
        QCOMPARE(launcher.opened, QList<QUrl>{QUrl("mailto:asha@client.in")});
        QVERIFY(m_fx.waitForSnack("No mail program"));
        SnackBar *snack = SnackBar::current(c);
        QVERIFY(snack);
        QVERIFY(snack->text().contains("asha@client.in"));
        QCOMPARE(snack->kind(), SnackBar::Kind::Error);
        auto *copy = snack->findChild<QPushButton *>("snackBarAction");
        QVERIFY(copy);
        QCOMPARE(copy->text(), QString("Copy"));
        // Emptied first, so that a text copied earlier cannot make the next check pass.
        QGuiApplication::clipboard()->clear();
        copy->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("asha@client.in"));
        QVERIFY(m_fx.waitForSnack("Address copied"));

        // The "Address copied" message would still be showing and would fail the last check, which
        // expects no message at all.
        SnackBar::hideAll();
        norvane::test::click(c, "followUpEmail");
        // The list was not cleared after the first click, so it holds both attempts.
        QCOMPARE(launcher.opened.size(), 2);
        QVERIFY(!SnackBar::current(c));
    }

    void openedForOneLeadOnItsMeetings()
    {
        // The route arguments name the lead and ask for its meetings. The lead id goes into the
        // dashboard request and also decides which card starts open.
        FollowUpScreen *screen = openScreen({{"leadId", 6}, {"openMeetings", true}});
        QVERIFY(screen);
        QCOMPARE(m_backend->requests("GET", kDashboardApi).last().query.toString(),
                 QString("lead=6"));
        QVERIFY(screen->controller()->isExpanded(6));
        QVERIFY(screen->controller()->showsMeetings(6));
        // The fake answers with both leads whatever the query says. By score lead 5 would come
        // first, 73 against 33, so lead 6 in front shows that the lead asked for is moved up.
        QCOMPARE(screen->controller()->filteredLeads().first().value("id").toInt(), 6);
    }

    // Both replies count as saved. The first has no body at all, so success must rest on the
    // status and not on JSON that can be parsed.
    void saveFollowUp_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("201 empty body") << 201 << QByteArray();
        QTest::newRow("200 json") << 200 << QByteArray("{\"id\":3}");
    }
    // Follows one save from the refused empty form to the updated card: the form checks its
    // fields, posts to the path of the lead, closes, and the list changes without another
    // dashboard request.
    void saveFollowUp()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_backend->on("POST", "/api/lead-followups/5/",
                      FakeBackend::bytes(status, body, "application/json"));
        FollowUpScreen *screen = openScreen();
        QVERIFY(screen);
        FollowUpFormSheet *sheet = openForm(screen, 5);
        QVERIFY(sheet);
        // Nothing is sent without a note and a date.
        sheet->saveButton()->click();
        QTRY_COMPARE(sheet->errorText(), QString("Please enter a note and select a date."));
        QVERIFY(m_backend->requests("POST", "/api/lead-followups/5/").isEmpty());
        sheet->noteField()->setPlainText("Called, will visit");
        // Typing a note takes the message away at once, even though the date is still missing.
        QCOMPARE(sheet->errorText(), QString());
        sheet->setDate(kToday);
        sheet->setTime(QTime(9, 5));
        sheet->saveButton()->click();
        QVERIFY(m_backend->waitForRequests("POST", "/api/lead-followups/5/", 1));
        const auto sent = m_backend->requests("POST", "/api/lead-followups/5/").first();
        const QJsonObject sentBody = QJsonDocument::fromJson(sent.body).object();
        // The request carries hours and minutes only. The seconds are added when the controller
        // stores the entry in its own list.
        QCOMPARE(sentBody.value("follow_up_time").toString(), QString("09:05"));
        QCOMPARE(sentBody.value("follow_up_date").toString(), kToday.toString(Qt::ISODate));
        QCOMPARE(sentBody.value("note").toString(), QString("Called, will visit"));
        QTRY_VERIFY(!sheet || !sheet->isVisible());
        // Due today at once, without asking the dashboard again.
        QTRY_VERIFY(card(screen, 5));
        QTRY_VERIFY(card(screen, 5)->findChild<QLabel *>("followUpChip")->text().contains("Due today"));
        // Still the one request from opening the screen, so the new label comes from the entry
        // added locally.
        QCOMPARE(m_backend->requests("GET", kDashboardApi).size(), 1);
        QVERIFY(!screen->controller()->isSavingLead(5));
    }

    // Holds the reply so that the first save stays in flight while a second is tried, and expects
    // a single request.
    void secondPressSendsNothing()
    {
        m_backend->on("POST", "/api/lead-followups/5/", FakeBackend::json(201, QJsonObject{}));
        m_backend->hold("POST", "/api/lead-followups/5/");
        FollowUpScreen *screen = openScreen();
        QVERIFY(screen);
        FollowUpFormSheet *sheet = openForm(screen, 5);
        QVERIFY(sheet);
        sheet->noteField()->setPlainText("Call back");
        sheet->setDate(kToday.addDays(1));
        sheet->saveButton()->click();
        QVERIFY(m_backend->waitForHeld("POST", "/api/lead-followups/5/", 1));
        // The mark for lead 5 is set while the reply is out and must be gone once it arrives.
        QVERIFY(screen->controller()->isSavingLead(5));
        sheet->saveButton()->click();
        // Calls save directly as well, because a disabled button would swallow the click and the
        // guard inside save would go untested.
        detach(sheet->save());
        // A request that must not come cannot be waited for, so a stray one gets a short time to
        // show up before the reply is released.
        QTest::qWait(100);
        m_backend->releaseAll();
        QTRY_VERIFY(!screen->controller()->isSavingLead(5));
        QCOMPARE(m_backend->requests("POST", "/api/lead-followups/5/").size(), 1);
    }

    // With no time chosen the picker opens on India's time now, not the machine's.
    void timePickerOpensOnIndiaTime()
    {
        norvane::test::MachineZone zone;
        FollowUpScreen *screen = openScreen();
        QVERIFY(screen);
        FollowUpFormSheet *sheet = openForm(screen, 5);
        QVERIFY(sheet);
        // Detached and not awaited, since the call cannot finish while its dialog is open and the
        // test still has to read that dialog.
        detach(sheet->pickTime());
        auto *dialog = qobject_cast<TimePickerDialog *>(norvane::test::waitForDialog("timePickerDialog"));
        QVERIFY(dialog);
        // India is five and a half hours ahead of UTC, so 04:30 becomes 10:00.
        QCOMPARE(dialog->time(), QTime(10, 0)); // 04:30 UTC
        dialog->reject();
    }

    // After a refusal the user must be able to correct and send again: the form stays open, its
    // button works and the lead is no longer marked as saving.
    void refusedSaveKeepsTheForm()
    {
        m_backend->on("POST", "/api/lead-followups/5/",
                      FakeBackend::json(403, QJsonObject{{"detail", "You do not have permission."}}));
        FollowUpScreen *screen = openScreen();
        QVERIFY(screen);
        FollowUpFormSheet *sheet = openForm(screen, 5);
        QVERIFY(sheet);
        sheet->noteField()->setPlainText("Call back");
        sheet->setDate(kToday);
        sheet->saveButton()->click();
        // The general sentence comes first and the server's reason after it, without any exception
        // wording.
        QTRY_VERIFY(sheet->errorText().startsWith("Could not save the follow-up. Please try again."));
        QVERIFY(sheet->errorText().contains("You do not have permission."));
        QVERIFY(!sheet->errorText().contains("Exception"));
        QVERIFY(sheet->isVisible());
        QVERIFY(sheet->saveButton()->isEnabled());
        QVERIFY(!screen->controller()->isSavingLead(5));
        // The old date is still there, so the local entry is added only after the server has
        // accepted the save.
        QCOMPARE(screen->controller()->leads().first().value("next_follow_up").toString(), day(-3));
        sheet->reject();
    }

    // Calls made while a fetch is running are folded into one more fetch after it. Three calls
    // therefore give two requests, and the last caller still gets data read after its call.
    void refreshDuringFetchFetchesOnceMore()
    {
        FollowUpScreen *screen = openScreen();
        QVERIFY(screen);
        // Forgets the request made while opening, so the two counted below belong to the calls in
        // this test.
        m_backend->clear();
        m_backend->hold("GET", kDashboardApi);
        FollowUpController *c = screen->controller();
        detach(c->fetchData());
        QVERIFY(m_backend->waitForHeld("GET", kDashboardApi, 1));
        detach(c->fetchData());
        detach(c->fetchData());
        m_backend->release("GET", kDashboardApi);
        QVERIFY(m_backend->waitForRequests("GET", kDashboardApi, 2));
        // Leaves time for a third request, which would mean that each waiting call had fetched on
        // its own.
        QTest::qWait(200);
        QCOMPARE(m_backend->requests("GET", kDashboardApi).size(), 2);
        // Leads stay on screen during a refresh.
        QCOMPARE(c->leads().size(), 2);
    }

    // A failed refresh keeps the leads under the not-current notice; Try again reads them again.
    void failedRefreshKeepsTheLeadsNotCurrent()
    {
        FollowUpScreen *screen = openScreen();
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>("followUpState");
        QVERIFY(state);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(card(screen, 5));
        m_backend->on("GET", kDashboardApi,
                      FakeBackend::json(500, QJsonObject{{"detail", "Database down"}}));
        // The await returns normally despite the 500. The controller turns the failure into state
        // and a message, whereas the service itself throws.
        await(screen->controller()->fetchData());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(m_fx.waitForSnack("Database down"));
        // Only direct children are searched, so a widget of the same name deeper in the content is
        // not taken for this one.
        auto *notice = state->findChild<QWidget *>("loadedStateStale", Qt::FindDirectChildrenOnly);
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        QVERIFY(card(screen, 5) && card(screen, 6));
        QVERIFY(!state->findChild<QWidget *>("loadedStateError", Qt::FindDirectChildrenOnly)
                     ->isVisible());

        // The new answer holds a different lead, so a size of 1 at the end proves that the old
        // rows were replaced and not added to.
        m_backend->on("GET", kDashboardApi,
                      FakeBackend::json(200, dashboard({lead(7, "Chitra", day(1))})));
        QTest::mouseClick(notice->findChild<QPushButton *>("loadedStateStaleRetry"),
                          Qt::LeftButton);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!notice->isVisible());
        QVERIFY(card(screen, 7));
        QCOMPARE(screen->controller()->leads().size(), 1);
    }

    // The first load fails, so there are no earlier leads to keep. The phase is then Failed with
    // the content hidden, where a failed refresh gives Stale with its cards still shown.
    void failedLoadShowsRetry()
    {
        m_backend->on("GET", kDashboardApi,
                      FakeBackend::json(500, QJsonObject{{"detail", "Database down"}}));
        m_fx.open(QSize(1280, 900), [](Navigator &n) { registerLeadFollowUpsRoutes(n); });
        auto *screen = m_fx.push<FollowUpScreen>(lead_followups_routes::followUps);
        QVERIFY(screen);
        QVERIFY(m_fx.waitForSnack("Database down"));
        QVERIFY(norvane::test::waitForText(screen, "Database down"));
        // The whole window is searched, as the message bar may lie outside the screen.
        QVERIFY(!norvane::test::showsText(m_fx.window.get(), "Exception"));
        auto *state = screen->findChild<LoadedStateView *>("followUpState");
        QVERIFY(state);
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!state->content()->isVisible());
        // No figure stands beside the failure: no tiles, banner or "Showing 0–0 of 0 leads";
        // nor the search field without its filter row.
        const auto shown = [screen](const char *name) {
            // The search runs again on each call, so the same lambda serves before and after the
            // retry. A widget that was never built counts as not shown.
            const auto found = screen->findChildren<QWidget *>(QLatin1String(name));
            return std::any_of(found.begin(), found.end(),
                               [](QWidget *w) { return w->isVisible(); });
        };
        for (const char *name :
             {"followUpTiles", "followUpBanner", "followUpResults", "followUpSearch"})
            QVERIFY2(!shown(name), name);

        // The working answer must be in place before the retry button is pressed, because the
        // click starts the new request.
        m_backend->on("GET", kDashboardApi,
                      FakeBackend::json(200, dashboard({lead(5, "Asha", day(-3))})));
        norvane::test::click(norvane::test::child<ErrorRetryBlock>(state, "loadedStateError"),
                             "errorRetryButton");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // Polled, since the tiles may become visible a moment after the phase has changed.
        QTRY_VERIFY(shown("followUpTiles"));
        QVERIFY(shown("followUpSearch"));
        QVERIFY(norvane::test::showsText(screen, "Showing 1–1 of 1 leads"));
    }
};

NORVANE_TEST(TstFollowUpScreen)

#include "tst_followup_screen.moc"
