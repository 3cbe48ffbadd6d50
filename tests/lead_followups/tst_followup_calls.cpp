/*
 * Tests the call recordings list and the dialog that makes a lead from a call, both against a fake
 * backend. The list slots register their rows first, then open the window and push the screen,
 * which starts loading by itself. The dialog slots build CreateLeadDialog without a window and
 * hold its POST to look at the dialog while no answer has come. The backend is made anew for each
 * slot.
 */
#include "followups_fixture.h"
#include "support/fake_url_launcher.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/net/net.h"
#include "features/lead_followups/screens/call_recordings_screen.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using norvane::test::await;
using norvane::test::signedInBackend;

// Call recordings: reading, playing only audio, and creating a lead.
class TstFollowUpCalls : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Opened only by the slots that need a screen, but closed after each slot, so closing it
    // unopened has to be harmless.
    norvane::test::WindowFixture m_fx;
    const QString kApi = QStringLiteral("/api/call-recordings/");

    // A null lead leaves lead_name out, while an empty string writes it as an empty value. The two
    // mean different things: rec(1, a) is a call without a lead, rec(1, a, "") one linked to a
    // lead with no name.
    static QJsonObject rec(qint64 id, const QString &audio, const QJsonValue &lead = QJsonValue())
    {
        QJsonObject o{{"id", id}, {"phone_number", "+91 98450 12345"}, {"call_type", "INCOMING"},
                      {"call_datetime", "2025-03-05T14:07:00Z"}, {"duration_seconds", 95},
                      {"audio_url", audio}, {"status", "DONE"}};
        if (!lead.isNull())
            o.insert("lead_name", lead);
        return o;
    }

private slots:
    void init() { m_backend = signedInBackend(); }
    void cleanup()
    {
        // The window goes first, so no screen is still alive when the backend it loads from is
        // destroyed.
        m_fx.close();
        m_backend.reset();
    }

    void reading()
    {
        // The time is shown as sent: 14:07 UTC reads 02:07 PM, with no shift to India time, which
        // would give 07:37 PM.
        const CallRecording r = CallRecording::fromJson(rec(1, "/media/calls/1.mp3", ""));
        QCOMPARE(r.dateText(), QString("05 Mar 2025, 02:07 PM"));
        QVERIFY(r.leadName && r.leadName->isEmpty()); // linked, with an empty name
        // The status is required: without it the reading throws instead of filling in a default.
        QJsonObject bad = rec(2, "/x.mp3");
        bad.remove("status");
        QVERIFY_THROWS_EXCEPTION(AppError, CallRecording::fromJson(bad));
        // The extension decides, whatever its case, and a query after it doesn't count:
        // "b.m4a?sig=1" still passes as m4a.
        QVERIFY(CallRecordingService::isPlayableAudio("/media/calls/1.MP3"));
        QVERIFY(CallRecordingService::isPlayableAudio("https://cdn.example/a/b.m4a?sig=1"));
        QVERIFY(!CallRecordingService::isPlayableAudio("/media/calls/x.exe"));
        QVERIFY(!CallRecordingService::isPlayableAudio("file:///etc/passwd"));
    }

    void onlyAudioIsOpened()
    {
        m_backend->on("GET", kApi, FakeBackend::json(200, QJsonArray{rec(1, "/media/calls/x.exe")}));
        m_fx.open(QSize(1200, 800), [](Navigator &n) { registerCallRecordingRoutes(n); });
        auto *screen = m_fx.push<CallRecordingListScreen>(call_recording_routes::calls);
        QVERIFY(screen);
        // Forgets the request that loaded the list, so the empty check below speaks for play()
        // alone.
        m_backend->clear();
        await(screen->play(screen->recordings().first()));
        QVERIFY(m_fx.waitForSnack("not an audio file"));
        QVERIFY(m_backend->requests().isEmpty());
        QVERIFY(norvane::test::fakeUrlLauncher().opened.isEmpty());
    }

    // A reload (after a lead is made from a call) that fails keeps the calls under the
    // not-current notice; Try again brings them back current.
    void failedReloadKeepsTheCalls()
    {
        const auto rows = FakeBackend::json(200, QJsonArray{rec(1, "/media/calls/1.mp3")});
        m_backend->on("GET", kApi, rows);
        m_fx.open(QSize(1200, 800), [](Navigator &n) { registerCallRecordingRoutes(n); });
        auto *screen = m_fx.push<CallRecordingListScreen>(call_recording_routes::calls);
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>("callRecordingsState");
        // The first rows must be in place before the reload starts, or there would be nothing for
        // a failure to keep.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // The helper is given a 500 for the reload and the original rows for Try again. Through
        // the lambdas it finds the card, starts a reload without waiting for it, and checks that
        // the screen still has its one recording.
        norvane::test::heldReloadKeepsRows(
            *m_backend, "GET", kApi, state,
            [screen] { return screen->findChild<QWidget *>("callRecordingCard"); },
            FakeBackend::json(500, QJsonObject{{"detail", "Calls down"}}), rows,
            [screen] { detach(screen->reload()); },
            [screen] { QCOMPARE(screen->recordings().size(), 1); });
    }

    void createLeadKeepsTheDialogOnRefusal()
    {
        m_backend->on("GET", kApi, FakeBackend::json(200, QJsonArray{rec(1, "/media/calls/1.mp3")}));
        m_backend->on("POST", "/api/call-recordings/1/create-lead/",
                      FakeBackend::json(403, QJsonObject{{"detail", "You do not have permission to perform this action."}}));
        // Holding the POST keeps the create running until releaseAll(), which gives time to see
        // the locked button.
        m_backend->hold("POST", "/api/call-recordings/1/create-lead/");
        CreateLeadDialog dialog(1);
        dialog.show();
        dialog.nameField()->setText("  Asha  ");
        dialog.createButton()->click();
        QVERIFY(m_backend->waitForHeld("POST", "/api/call-recordings/1/create-lead/", 1));
        QVERIFY(!dialog.createButton()->isEnabled());
        // Calling create() directly gets past the disabled button, so the dialog itself has to
        // refuse a second run.
        detach(dialog.create()); // a press while it runs sends nothing
        m_backend->releaseAll();
        // The button coming back marks the end of the request, so the count and the error text are
        // read only after this.
        QTRY_VERIFY(dialog.createButton()->isEnabled());
        QCOMPARE(m_backend->requests("POST", "/api/call-recordings/1/create-lead/").size(), 1);
        QCOMPARE(dialog.errorText(), QString("You do not have permission to perform this action."));
        QVERIFY(dialog.isVisible());
    }

    // A create that gets no answer in time is looked up before it may go again; a resend
    // carries the first key.
    void createLeadAfterATimeOutIsCheckedFirst_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("the recording now has its lead") << true;
        QTest::newRow("the recording has no lead") << false;
    }
    void createLeadAfterATimeOutIsCheckedFirst()
    {
        QFETCH(bool, linked);
        const QString post = QStringLiteral("/api/call-recordings/1/create-lead/");
        // What the lookup finds depends on the row: a lead name means the create went through
        // although its answer was lost, no name means it didn't.
        m_backend->on("GET", kApi,
                      FakeBackend::json(200, QJsonArray{rec(1, "/media/calls/1.mp3",
                                                            linked ? QJsonValue("Asha") : QJsonValue())}));
        m_backend->on("POST", post, FakeBackend::json(200, QJsonObject{}));
        // The POST is never answered in time, so the client has to give up by itself.
        m_backend->hold("POST", post);
        CreateLeadDialog dialog(1);
        dialog.show();
        dialog.nameField()->setText("Asha");
        // With 200 ms the time-out comes quickly. The limit is global, and a failing check leaves
        // the slot early, so the guard puts the default back on each way out.
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        dialog.createButton()->click();
        QVERIFY(m_backend->waitForHeld("POST", post, 1));
        QVERIFY(!dialog.createButton()->isEnabled());
        // This GET is the dialog looking the recording up after the time-out; nothing else in the
        // slot asks for the list.
        QVERIFY(m_backend->waitForRequests("GET", kApi, 1));
        // Back to the default before the resend, which could otherwise run into the short limit
        // too.
        net::setIdleLimit(net::defaultTimeout);
        if (linked) {
            QTRY_VERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // The lead exists already, so the dialog closes as accepted and a second POST would
            // risk a duplicate.
            QCOMPARE(m_backend->requests("POST", post).size(), 1);
            return;
        }
        QTRY_VERIFY(dialog.createButton()->isEnabled());
        QVERIFY2(dialog.errorText().contains("was not created"), qPrintable(dialog.errorText()));
        QVERIFY(dialog.isVisible());
        // The hold has to end before the second click, or the resend would get stuck like the
        // first.
        m_backend->releaseAll();
        dialog.createButton()->click();
        QTRY_VERIFY(!dialog.isVisible());
        const QList<RecordedRequest> posts = m_backend->requests("POST", post);
        QCOMPARE(posts.size(), 2);
        // Checked for content first, because two missing headers would also compare as equal. The
        // repeated key is what lets a server recognise both requests as one create.
        QVERIFY(!posts.at(0).header("Idempotency-Key").isEmpty());
        QCOMPARE(posts.at(1).header("Idempotency-Key"), posts.at(0).header("Idempotency-Key"));
    }

    // An older load answering after a newer one leaves the newer recordings.
    void newestLoadWins()
    {
        m_backend->on("GET", kApi, FakeBackend::json(200, QJsonArray{rec(1, "/media/calls/1.mp3")}));
        m_fx.open(QSize(1200, 800), [](Navigator &n) { registerCallRecordingRoutes(n); });
        auto *screen = m_fx.push<CallRecordingListScreen>(call_recording_routes::calls);
        QVERIFY(screen);
        // The screen's own first load must be over, or it would be a third request in the race
        // below.
        QTRY_VERIFY(!screen->isLoading());
        // Reads the screen's list anew on each call, so the condition below sees the state of that
        // moment.
        const auto ids = [screen] {
            QList<qint64> out;
            for (const CallRecording &r : screen->recordings())
                out << r.id;
            return out;
        };
        // The older answer has recordings 2 and 4, the newer one only 3. Comparing the whole list
        // with {3} rules out both a late overwrite and a mix of the two answers.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", kApi,
             FakeBackend::json(200, QJsonArray{rec(2, "/media/calls/2.mp3"),
                                               rec(4, "/media/calls/4.mp3")}),
             FakeBackend::json(200, QJsonArray{rec(3, "/media/calls/3.mp3")}),
             [&] { detach(screen->reload()); },
             [&] { return !screen->isLoading() && ids() == QList<qint64>{3}; }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

NORVANE_TEST(TstFollowUpCalls)

#include "tst_followup_calls.moc"
