#include "chat_fixture.h"
#include "support/app_look.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"

#include "core/async.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/whatsapp/models/wa_chat_list_model.h"
#include "features/whatsapp/widgets/wa_chat_look.h"

#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include <atomic>

using norvane::test::await;
using norvane::test::child;
using norvane::test::showsText;

namespace {

QString afterIdOf(const RecordedRequest &r)
{
    return QUrlQuery(r.query).queryItemValue(QStringLiteral("after_id"));
}
} // namespace

// The pane's loading and polling: whole or incremental fetches, the merge of new messages,
// answers that arrive out of order, a failed first load and what the header follows.
class TstWaChatPane : public QObject
{
    Q_OBJECT
    ChatPaneFixture f;

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void pollsIncrementallyAndWholeEveryFifthTick()
    {
        WhatsAppChatPane *pane =
            f.open(waThreadJson({waMsg(10, "IN", "Hello", kT1), waMsg(11, "OUT", "Hi", kT1)}));
        QCOMPARE(afterIdOf(f.threadRequests().first()), QString());
        QCOMPARE(QUrlQuery(f.threadRequests().first().query).queryItemValue("phone"), kChatPhone);

        // A poll answer repeats 11 and brings 12: only 12 is added, in order.
        f.backend->on("GET", kThread,
                      FakeBackend::json(200, waThreadJson({waMsg(11, "OUT", "Hi", kT1),
                                                           waMsg(12, "IN", "Price?", kT2)})));
        QVERIFY(await(pane->refresh()));
        QCOMPARE(afterIdOf(f.threadRequests().last()), QStringLiteral("11"));
        QList<qint64> ids;
        for (const WaMessage &m : pane->messages())
            ids << m.id;
        QCOMPARE(ids, (QList<qint64>{10, 11, 12}));

        // An empty answer leaves the list alone.
        f.backend->on("GET", kThread, FakeBackend::json(200, waThreadJson({})));
        for (int tick = 2; tick <= 4; ++tick) {
            QVERIFY(await(pane->refresh()));
            QCOMPARE(afterIdOf(f.threadRequests().last()), QStringLiteral("12"));
        }
        QCOMPARE(pane->messages().size(), 3);
        QCOMPARE(pane->listModel()->rowCount(), 4); // day mark and three messages

        // Tick 5 fetches the whole thread and replaces the list.
        QVERIFY(await(pane->refresh()));
        QCOMPARE(pane->tick(), 5);
        QCOMPARE(afterIdOf(f.threadRequests().last()), QString());
        QVERIFY(pane->messages().isEmpty());
        QVERIFY(showsText(pane, "No messages yet"));

        // With no messages, every tick is whole.
        QVERIFY(await(pane->refresh()));
        QCOMPARE(afterIdOf(f.threadRequests().last()), QString());
    }

    // The newest request wins: an older answer that comes in after a newer one was applied
    // changes nothing.
    void staleAnswerNeverRevertsNewerState()
    {
        QJsonObject old{{"window", QJsonObject{{"open", false}}}};
        WhatsAppChatPane *pane = f.open(waThreadJson({waMsg(1, "OUT", "Hi", kT1, "SENT")}, old));
        QVERIFY(!pane->thread().windowOpen);

        // The first request to arrive is parked; the handler answers the newer state first.
        std::atomic<int> arrivals{0};
        std::atomic<int> answers{0};
        f.backend->hold("GET", kThread,
                        [&arrivals](const RecordedRequest &) { return arrivals++ == 0; });
        const QJsonObject newer =
            waThreadJson({waMsg(1, "OUT", "Hi", kT1, "READ"), waMsg(2, "IN", "Ok", kT2)},
                         {{"window", QJsonObject{{"open", true}}}});
        const QJsonObject older = waThreadJson({waMsg(1, "OUT", "Hi", kT1, "SENT")}, old);
        f.backend->onHandler("GET", kThread, [&](const RecordedRequest &) {
            return FakeBackend::json(200, answers++ == 0 ? newer : older);
        });

        auto first = pane->refresh(true);
        QVERIFY(f.backend->waitForHeld("GET", kThread, 1));
        QVERIFY(await(pane->refresh(true)));
        QCOMPARE(pane->messages().size(), 2);
        QCOMPARE(pane->messages().first().status, QStringLiteral("READ"));

        f.backend->release("GET", kThread);
        await(std::move(first));
        QCOMPARE(pane->messages().size(), 2);
        QCOMPARE(pane->messages().first().status, QStringLiteral("READ"));
        QVERIFY(pane->thread().windowOpen);
        QVERIFY(!child<QWidget>(pane, "waWindowBanner")->isVisible());
    }

    // After a failed first load polls still update the header, but the body keeps the error
    // and Retry until a load succeeds.
    void failedLoadKeepsErrorUntilRetry()
    {
        f.backend->on("GET", kThread, FakeBackend::json(500, QJsonObject{}));
        f.host = std::make_unique<QWidget>();
        f.host->resize(900, 700);
        auto *pane = new WhatsAppChatPane(kChatPhone, "Asha Rao", false, f.host.get());
        pane->pollTimer()->stop();
        pane->resize(900, 700);
        f.host->show();
        QVERIFY(norvane::test::waitUntil([&] { return !pane->isLoading(); }));
        QCOMPARE(pane->loadError(), std::optional<QString>("Failed to load chat"));
        auto *state = child<LoadedStateView>(pane, "waLoadState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        auto *error = state->findChild<ErrorRetryBlock *>();
        QVERIFY(error && error->isVisible());
        QVERIFY(!child<QWidget>(pane, "waOptOut")->isHidden());

        const QJsonObject withLead = waThreadJson(
            {waMsg(1, "IN", "Hello", kT1)},
            {{"lead", QJsonObject{{"id", 5}, {"name", "Asha Verma"}}}, {"profile_name", "Ash"}});
        f.backend->on("GET", kThread, FakeBackend::json(200, withLead));
        QVERIFY(await(pane->refresh()));
        QCOMPARE(child<QLabel>(pane, "waTitle")->toolTip(), QStringLiteral("Asha Verma"));
        QCOMPARE(pane->subtitle(), QStringLiteral("+91 98765 43210  ·  ~Ash"));
        QVERIFY(error->isVisible());

        QTest::mouseClick(error->findChild<QPushButton *>(), Qt::LeftButton);
        QVERIFY(norvane::test::waitUntil([&] { return !pane->loadError() && !pane->isLoading(); }));
        QVERIFY(child<QWidget>(pane, "waMessageList")->isVisible());
    }

    // A poll over the thread on show that fails keeps its messages under the not-current
    // notice, composer and all; Try again reads the whole thread, and a later poll that
    // answers takes the notice away too.
    void failedPollKeepsTheThread()
    {
        WhatsAppChatPane *pane =
            f.open(waThreadJson({waMsg(10, "IN", "Hello", kT1), waMsg(11, "OUT", "Hi", kT1)}));
        auto *state = child<LoadedStateView>(pane, "waLoadState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        const auto rows = [pane] { return child<QWidget>(pane, "waMessageList"); };
        norvane::test::heldReloadKeepsRows(
            *f.backend, "GET", kThread, state, rows, FakeBackend::json(502, QJsonObject{}),
            FakeBackend::json(
                200, waThreadJson({waMsg(10, "IN", "Hello", kT1), waMsg(11, "OUT", "Hi", kT1),
                                   waMsg(12, "IN", "Price?", kT2)})),
            [pane] { detach(pane->refresh()); },
            [&] {
                QCOMPARE(state->message(), "Failed to load chat");
                QCOMPARE(pane->messages().size(), 2);
                QCOMPARE(pane->loadError(), std::nullopt);
                QVERIFY(child<QWidget>(pane, "waComposer")->isVisible());
            });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(afterIdOf(f.threadRequests().last()), QString()); // Try again is whole
        QCOMPARE(pane->messages().size(), 3);

        f.backend->on("GET", kThread, FakeBackend::json(500, QJsonObject{}));
        QVERIFY(!await(pane->refresh()));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(rows()->isVisible());
        f.backend->on("GET", kThread, FakeBackend::json(200, waThreadJson({})));
        QVERIFY(await(pane->refresh()));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(pane->messages().size(), 3);
    }

    // The header is light grey with a bottom border; the bot pill stands right after the name,
    // on its own tint.
    void headerIsLightWithTheBotPillAfterTheName()
    {
        WhatsAppChatPane *pane = f.open(
            waThreadJson({waMsg(1, "IN", "Hi", kT1)}, {{"bot", QJsonObject{{"status", "ACTIVE"}}}}),
            false, 1100);
        auto *header = child<QWidget>(pane, "waHeader");
        QVERIFY(header->styleSheet().contains(QColor::fromRgba(wa_chat_look::headerFill).name(),
                                              Qt::CaseInsensitive));
        QVERIFY(header->styleSheet().contains(QStringLiteral("border-bottom")));
        auto *title = child<QLabel>(pane, "waTitle");
        QWidget *bot = nullptr;
        QVERIFY(norvane::test::waitUntil([&] {
            for (QWidget *w : header->findChildren<QWidget *>(QStringLiteral("waBotPill")))
                if (w->isVisible())
                    bot = w;
            return bot != nullptr;
        }));
        const int titleRight = title->mapTo(header, QPoint(title->width(), 0)).x();
        const int botLeft = bot->mapTo(header, QPoint(0, 0)).x();
        QVERIFY2(botLeft - titleRight < 24, qPrintable(QString::number(botLeft - titleRight)));
        QVERIFY(bot->styleSheet().startsWith(QStringLiteral("WaPill")));
    }

    // With room for it the lead's whole name stands before the bot pill, clear of it; at any
    // width the name never runs under the pill.
    void nameStandsWholeBeforeTheBotPill_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("whole");
        QTest::newRow("700") << 700 << true;
        QTest::newRow("900") << 900 << true;
        QTest::newRow("300") << 300 << false;
    }
    void nameStandsWholeBeforeTheBotPill()
    {
        QFETCH(int, width);
        QFETCH(bool, whole);
        const norvane::test::AppLookScope look; // the name's width comes from the app's font
        const QString name = QStringLiteral("Meera Krishnamurthy");
        WhatsAppChatPane *pane = f.open(
            waThreadJson(
                {waMsg(1, "IN", "Hi", kT1)},
                {{"lead", QJsonObject{{"id", 5}, {"name", name}}},
                 {"bot", QJsonObject{{"status", "HANDOFF"}, {"handoff_reason", "ASKED_PERSON"}}}}),
            true, width);
        auto *header = child<QWidget>(pane, "waHeader");
        auto *title = child<QLabel>(pane, "waTitle");
        QWidget *bot = nullptr;
        QVERIFY(norvane::test::waitUntil([&] {
            for (QWidget *w : header->findChildren<QWidget *>(QStringLiteral("waBotPill")))
                if (w->isVisible())
                    bot = w;
            return bot != nullptr;
        }));
        QTest::qWait(50);
        QCOMPARE(title->toolTip(), name);
        QCOMPARE(title->text() == name, whole);
        const int drawn = title->fontMetrics().horizontalAdvance(title->text());
        QVERIFY2(drawn <= title->contentsRect().width(), qPrintable(title->text()));
        const int titleRight = title->mapTo(header, QPoint(title->width(), 0)).x();
        QVERIFY(titleRight <= bot->mapTo(header, QPoint(0, 0)).x());
    }

    // A message that cannot be read is left out and counted under the chat.
    void unreadableMessagesAreCounted()
    {
        QJsonObject bad = waMsg(2, "IN", "Broken", kT1);
        bad.insert("id", "abc");
        WhatsAppChatPane *pane = f.open(waThreadJson({waMsg(1, "IN", "Hi", kT1), bad}));
        auto *state = child<LoadedStateView>(pane, "waLoadState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(state->skipped(), 1);
        QVERIFY(child<QLabel>(state, "loadedStateSkipped")->isVisible());
        QVERIFY(child<QWidget>(pane, "waMessageList")->isVisible());
    }

    // A reply with a lead turns the convert action off for good; a missing window is open.
    void leadAndWindowFollowTheThread()
    {
        WhatsAppChatPane *pane = f.open(waThreadJson({waMsg(1, "IN", "Hi", kT1)}));
        QVERIFY(pane->thread().windowOpen);
        QVERIFY(child<QWidget>(pane, "waConvert")->isVisible());

        f.backend->on("GET", kThread,
                      FakeBackend::json(200, waThreadJson({}, {{"lead", QJsonObject{{"id", 9}}}})));
        QVERIFY(await(pane->refresh(true)));
        QVERIFY(pane->isLead());
        f.backend->on("GET", kThread, FakeBackend::json(200, waThreadJson({})));
        QVERIFY(await(pane->refresh(true)));
        QVERIFY(pane->isLead());
        QVERIFY(!child<QWidget>(pane, "waConvert")->isVisible());
        QVERIFY(!child<QWidget>(pane, "waConvertIcon")->isVisible());
        QCOMPARE(child<QLabel>(pane, "waTitle")->toolTip(), QStringLiteral("Asha Rao"));
    }
};
NORVANE_TEST(TstWaChatPane)

#include "tst_wa_chat_pane.moc"
