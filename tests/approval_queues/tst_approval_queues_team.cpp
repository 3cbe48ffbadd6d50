/*
 * Drives the team leader's associate search and onboarded list through a fake backend inside an
 * open window. Pushing a route makes the screen send its first GET by itself, so a test sets the
 * backend's reply before the push and may swap it later for the next load. From there the tests
 * type, click or call load(), then compare the requests the backend recorded with the rows, texts
 * and loading phase on the screen. Typing on the search screen asks the server again after a
 * pause, while typing on the onboarded screen filters the rows already loaded.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/kept_place.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "features/approval_queues/approval_queues_routes.h"
#include "features/approval_queues/screens/tl_associates_screens.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>

using namespace norvane::test;

namespace {
// Turns single quotes into double quotes so that the JSON stays readable inside a C++ string. The
// swap hits every apostrophe, so a value cannot contain one, and text that does not parse gives an
// empty array rather than an error.
QJsonArray teamRows(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text).replace('\'', '"')).array();
}
} // namespace

class TstApprovalQueuesTeam : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    // Declared after m_backend, so the window is destroyed before the backend when the test object
    // goes away.
    WindowFixture m_fx;

private slots:
    // Qt Test runs this before each test function and skips that function if the window does not
    // open.
    void init()
    {
        m_backend = signedInBackend();
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) {
            registerTeamLeaderAssociateRoutes(n, QStringLiteral("/tl/search"), QStringLiteral("/tl/onboarded"));
        }));
    }
    void cleanup()
    {
        // The reverse of init(): the window closes while the backend its screens call still
        // exists.
        m_fx.close();
        m_backend.reset();
    }

    void threeQuickKeysSendOneSearch()
    {
        // The second row has no ba_code; the copyCode(1) check further down relies on that.
        m_backend->on("GET", "/api/lms/tl/ba-search/", FakeBackend::json(200, teamRows(
            "[{'id':1,'ba_code':'BA007','name':'Prakash Shah','sales_manager':'Asha'},{'id':2,'name':'No Code'}]")));
        auto *s = m_fx.push<TlAssociatesScreen>("/tl/search");
        QVERIFY(s);
        QTRY_COMPARE(m_backend->requests("GET", "/api/lms/tl/ba-search/").size(), 1);
        // The opening search sends q with an empty value rather than leaving it out.
        QCOMPARE(m_backend->requests("GET", "/api/lms/tl/ba-search/").first().query.toString(), QStringLiteral("q="));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->debounce()->interval(), 350);
        // The three keys go in back to back, inside the 350 ms pause, so the next request has to
        // carry "pra" and not "p" or "pr".
        QTest::keyClicks(child<QLineEdit>(s, "tlField"), "pra");
        QVERIFY(s->debounce()->isActive());
        QCOMPARE(m_backend->pendingReplies("GET", "/api/lms/tl/ba-search/"), 0); // nothing sent while typing
        QTRY_COMPARE(m_backend->requests("GET", "/api/lms/tl/ba-search/").size(), 2);
        QCOMPARE(m_backend->requests("GET", "/api/lms/tl/ba-search/").last().query.queryItemValue("q"), QStringLiteral("pra"));
        QTRY_VERIFY(!s->isLoading());
        // 400 ms outlasts the 350 ms pause, so a second timer shot would have been recorded by the
        // time the count is read again.
        QTest::qWait(400);
        QCOMPARE(m_backend->requests("GET", "/api/lms/tl/ba-search/").size(), 2);
        // A code is copied; an associate without one copies nothing.
        QApplication::clipboard()->clear();
        QVERIFY(s->copyCode(0));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("BA007"));
        // A known text on the clipboard tells "left alone" apart from "cleared".
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QVERIFY(!s->copyCode(1));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    }

    // The search takes a click and several typed letters, keeps them and the focus through the
    // reload they ask for, and the list narrows to the server's answer.
    void searchTakesAClickAndTyping()
    {
        const QString api = QStringLiteral("/api/lms/tl/ba-search/");
        m_backend->on("GET", api,
                      FakeBackend::json(
                          200, teamRows("[{'id':1,'ba_code':'BA007','name':'Prakash "
                                        "Shah'},{'id':2,'ba_code':'BA008','name':'Ravi Rao'}]")));
        auto *s = m_fx.push<TlAssociatesScreen>("/tl/search");
        QVERIFY(s);
        // isLoading() alone does not show that a search was sent, so the request count is part of
        // the same wait.
        QTRY_VERIFY(m_backend->requests("GET", api).size() == 1 && !s->isLoading());
        auto *rows = child<QListView>(s, "tlRows");
        QTRY_COMPARE(rows->model()->rowCount(), 2);
        // Swapped in once the two-row answer is on screen: the opening search got two rows, and
        // the search for "prak" gets one.
        m_backend->on(
            "GET", api,
            FakeBackend::json(200, teamRows("[{'id':1,'ba_code':'BA007','name':'Prakash Shah'}]")));
        auto *field = child<QLineEdit>(s, "tlField");
        // An empty result means the click and the typing worked; any other text becomes the
        // failure message.
        const QString fault = clickTypingFault(field, "prak");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QTRY_COMPARE(m_backend->requests("GET", api).size(), 2);
        QCOMPARE(m_backend->requests("GET", api).last().query.queryItemValue("q"),
                 QStringLiteral("prak"));
        QTRY_VERIFY(!s->isLoading());
        QTRY_COMPARE(rows->model()->rowCount(), 1);
        QVERIFY(rows->isVisible());
        // Read after the shorter list is in place, so the text and the focus have been through the
        // reload.
        QCOMPARE(field->text(), QStringLiteral("prak"));
        QVERIFY(field->hasFocus());
    }

    void onboardedFilterAndCount()
    {
        // The first row fills a whole card; the second has no name, ba_code or onboarding fields
        // and brings out the fallback texts.
        m_backend->on("GET", "/api/lms/onboarded-bas/", FakeBackend::json(200, teamRows(
            "[{'id':1,'ba_code':'BA007','name':'Prakash Shah','onboarded_by':'Asha Rao','onboarded_at':'2026-12-01T10:00:00Z'},"
            " {'id':2,'lead_name':'Lead Only'}]")));
        auto *s = m_fx.push<TlAssociatesScreen>("/tl/onboarded");
        QVERIFY(s);
        QTRY_COMPARE(s->visible().size(), 2);
        QCOMPARE(s->countText(), QStringLiteral("2 Associates master-onboarded from your team's leads."));
        // The cards are painted: their texts come from the rows. A lead name stands in for a
        // missing name; the day onboarded is the India day.
        using Mode = TlAssociatesScreen::Mode;
        QCOMPARE(TlAssociatesScreen::cardTexts(Mode::Onboarded, s->visible().at(1)), (QStringList{"Lead Only", "Onboarded", "--"}));
        // 20:00 UTC on 1 December is 01:30 on 2 December in India, five and a half hours ahead, so
        // the card reads 02 Dec.
        QCOMPARE(TlAssociatesScreen::cardTexts(Mode::Onboarded, QJsonObject{{"name", "X"}, {"onboarded_by", "Asha Rao"},
                                                                            {"onboarded_at", "2026-12-01T20:00:00Z"}}),
                 (QStringList{"X", "Asha Rao  •  02 Dec 2026", "--"}));
        QCOMPARE(TlAssociatesScreen::cardTexts(Mode::Search, QJsonObject{{"ba_code", "BA7"}}), (QStringList{"(No name)", "Sales Manager: --", "BA7"}));
        auto *rows = child<QListView>(s, "tlRows");
        QTRY_VERIFY(rows->isVisible() && rows->model()->rowCount() == 2);
        // "ASHA" finds "Asha Rao" in onboarded_by whatever the case; the name "Prakash Shah" has
        // no "asha" in it. The next line does not wait, because the filter has to take effect as
        // the text changes.
        typeText(s, "tlField", "ASHA");
        QCOMPARE(s->visible().size(), 1);
        QCOMPARE(s->countText(), QStringLiteral("1 Associate master-onboarded from your team's leads."));
        // Still the one opening request: the filter did not go to the server.
        QCOMPARE(m_backend->requests("GET", "/api/lms/onboarded-bas/").size(), 1);
    }

    // A failed first load is the failure with Retry, never a count of none; a failed refresh
    // keeps the cards and their count under the not-current notice.
    void failedRefreshKeepsTheOnboardedBas()
    {
        const QString api = QStringLiteral("/api/lms/onboarded-bas/");
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Team list down"}});
        const auto rows =
            FakeBackend::json(200, teamRows("[{'id':1,'ba_code':'BA007','name':'Prakash Shah'},"
                                            " {'id':2,'ba_code':'BA008','name':'Ravi Rao'}]"));
        // Set before the push, so it is the very first load that fails and there are no earlier
        // rows to fall back on.
        m_backend->on("GET", api, down);
        auto *s = m_fx.push<TlAssociatesScreen>("/tl/onboarded");
        QVERIFY(s);
        LoadedStateView *state = s->loadedState();
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(waitUntil([&] { return findChildWidget(state, "loadedStateError")->isVisible(); }));
        QVERIFY(!s->countText().contains("master-onboarded"));

        m_backend->on("GET", api, rows);
        click(findChildWidget(state, "loadedStateError"), "errorRetryButton");
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
        auto *list = child<QListView>(s, "tlRows");
        // The helper gets a failing and a good reply, the action that reloads, and a check to run
        // while the old rows are held. The first lambda hands over the list only while it has both
        // rows, so a list that lost one does not pass as kept.
        heldReloadKeepsRows(
            *m_backend, "GET", api, state,
            [list]() -> QWidget * { return list->model()->rowCount() == 2 ? list : nullptr; }, down,
            rows, [s] { detach(s->load()); },
            [&] {
                QCOMPARE(s->countText(),
                         QStringLiteral("2 Associates master-onboarded from your team's leads."));
                // The kept rows can still be filtered, and filtering them does not lift the
                // not-current notice.
                typeText(s, "tlField", "ravi");
                QCOMPARE(list->model()->rowCount(), 1);
                QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
                // Brings the list back to two rows, which the lambda that finds the list depends
                // on.
                child<QLineEdit>(s, "tlField")->clear();
            });
    }

    // The search for the same text again keeps its answer when it fails; a search for other
    // text that fails shows the failure alone, never the earlier text's associates.
    void failedSearchKeepsOnlyTheSameText()
    {
        const QString api = QStringLiteral("/api/lms/tl/ba-search/");
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Search down"}});
        const auto rows =
            FakeBackend::json(200, teamRows("[{'id':1,'ba_code':'BA007','name':'Prakash Shah'}]"));
        m_backend->on("GET", api, rows);
        auto *s = m_fx.push<TlAssociatesScreen>("/tl/search");
        QVERIFY(s);
        LoadedStateView *state = s->loadedState();
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
        auto *list = child<QListView>(s, "tlRows");
        heldReloadKeepsRows(
            *m_backend, "GET", api, state,
            [list]() -> QWidget * { return list->model()->rowCount() == 1 ? list : nullptr; }, down,
            rows, [s] { detach(s->load()); });
        // A failed check inside the helper returns from the helper alone, so the test has to ask
        // whether it failed before going on.
        QVERIFY(!QTest::currentTestFailed());

        m_backend->on("GET", api, down);
        auto *field = child<QLineEdit>(s, "tlField");
        field->setText("ravi");
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Failed; }));
        // The three checks belong together: no list, the error in view, and no notice that would
        // present old rows as kept.
        QVERIFY(!list->isVisible());
        QVERIFY(findChildWidget(state, "loadedStateError")->isVisible());
        QVERIFY(!findChildWidget(state, "loadedStateStale")->isVisible());
    }

    void refusedAnswerShowsItsStatus()
    {
        // The status is 200 but the sole row's id is text, so the answer is refused as a whole
        // instead of showing an empty list.
        m_backend->on("GET", "/api/lms/onboarded-bas/", FakeBackend::json(200, teamRows("[{'id':'x'}]")));
        auto *s = m_fx.push<TlAssociatesScreen>("/tl/onboarded");
        QVERIFY(waitForText(s, "Unexpected response from the server."));
        // An empty object brings no detail text, so the message falls back to the status code.
        m_backend->on("GET", "/api/lms/onboarded-bas/", FakeBackend::json(403, QJsonObject{}));
        await(s->load());
        QVERIFY(waitForText(s, "Failed to load onboarded BAs (403)"));
    }
};

// The class with Q_OBJECT lives in a .cpp file, so the .moc file has to be included after it for
// its meta-object code to be built.
NORVANE_TEST(TstApprovalQueuesTeam)
#include "tst_approval_queues_team.moc"
