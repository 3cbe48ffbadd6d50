/*
 * Runs the my-assets screen in a real window against a scripted fake backend, and checks what the
 * user sees and what is sent to the server. The screen loads from two addresses, policies and own
 * assets with requests, and most tests vary how one of them answers while the other stays good. A
 * test registers its answers first and then calls open(), because opening the screen already uses
 * the first answer of a sequence. Loads finish asynchronously, so expectations are polled for
 * before exact values are compared. The window fixture is shared by the tests and closed after
 * each of them, while decisionNotes calls the text helpers directly and needs no window.
 */
#include "assets/asset_test_support.h"
#include "support/norvane_test.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "features/assets/models/asset_requests.h"
#include "features/assets/screens/my_assets_screen.h"
#include "features/hrms_client/widgets/my_space_ui.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "support/newest_load.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimeZone>

using namespace norvane::test;
using asset_test::api;
using asset_test::asset;

namespace {

// Builds one request row as the server would send it. The extra fields go in last, so a key in
// them replaces the default of the same name, while a new one such as "asset" is simply added.
QJsonObject request(int id, const QString &kind, const QString &status, QJsonObject extra = {})
{
    QJsonObject r{{"id", id}, {"request_type", kind}, {"status", status}, {"applied_on", "2025-06-01T09:00:00Z"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// Looks the sheet up again on each poll, because it does not exist until the click that opens it
// has been handled. Null means that no such widget was found at the last look, so callers check
// the result before they use it.
QWidget *sheetOf(QWidget *root)
{
    QWidget *sheet = nullptr;
    waitUntil([&] { return (sheet = root->findChild<QWidget *>(QStringLiteral("assetRequestSheet"))) && sheet->isVisible(); });
    return sheet;
}

// Turns the stat pills into strings such as "1 asset held", with only the caption put in lower
// case. A strip that is not there yet gives an empty list rather than a crash, which lets callers
// use this inside a wait.
QStringList statTexts(WorkforceScaffold *scaffold)
{
    QStringList out;
    if (!scaffold->statStrip())
        return out;
    for (auto *p : scaffold->statStrip()->findChildren<WfStatPill *>())
        out << p->value() + QStringLiteral(" ") + p->caption().toLower();
    return out;
}

} // namespace

class TstMyAssets : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, also when a check has failed
    // and returned early. Without the clock reset, the 2099 date of the warranty test would carry
    // over into the tests that run after it.
    void cleanup()
    {
        m_fx.close();
        date_utils::setClockForTesting({});
    }

    // Being a private slot does not make this a test: Qt Test runs only slots that return void and
    // take no arguments. Null means the window did not open, so each caller verifies the pointer
    // first.
    MyAssetsScreen *open()
    {
        if (!asset_test::openWindow(m_fx))
            return nullptr;
        return m_fx.push<MyAssetsScreen>(my_assets::route());
    }

    // Asset 1 has a pending return, and the rejected return belongs to asset 2. The figures
    // therefore count one request awaiting HR out of two, and the lock on asset 1 can come only
    // from request 9.
    void figuresAndPendingReturnDisablesOnlyThatAsset()
    {
        auto backend = asset_test::backendWith({});
        backend->on("GET", api("/asset-policies/"),
                    FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"title", "Laptop care"}}}));
        backend->on("GET", api("/asset-requests/"),
                    FakeBackend::json(200, QJsonObject{{"assets", QJsonArray{asset(1, "ASSIGNED")}},
                                                       {"requests", QJsonArray{request(9, "RETURN", "PENDING", {{"asset", 1}}),
                                                                               request(8, "RETURN", "REJECTED", {{"asset", 2}})}}}));
        auto *screen = open();
        QVERIFY(screen);
        // Three pills are expected because a request is pending; with no requests the strip shows
        // two, as the failed reload test expects. Waiting on the size first lets the comparison
        // below print both lists when a text differs.
        QVERIFY(waitUntil([&] { return statTexts(screen->scaffold()).size() == 3; }));
        QCOMPARE(statTexts(screen->scaffold()), (QStringList{"1 asset held", "1 awaiting hr", "1 policy"}));
        QVERIFY(waitForText(screen, QStringLiteral("Return pending")));
        auto *ret = findChildWidget<QPushButton>(screen, "myAssetReturn");
        QVERIFY(!ret->isEnabled());
        // The lock goes by request type as well as by asset: a pending return leaves the repair
        // button of the same asset usable.
        QVERIFY(findChildWidget<QPushButton>(screen, "myAssetRepair")->isEnabled());
        // Here asset and type both match and only the status differs, so a rejected return must
        // not block a new one.
        QCOMPARE(asset_requests::pendingOn({request(8, "RETURN", "REJECTED", {{"asset", 1}})}, QJsonValue(1), "RETURN"), false);
    }

    // "Warranty until" turns amber from its India expiry day on, whatever the machine's zone.
    void warrantyIsOverFromItsIndiaDay()
    {
        const norvane::test::MachineZone zone("America/New_York");
        // 04:00 UTC on 10 March 2099 is 09:30 on 10 March in India, still 9 March in New York.
        date_utils::setClockForTesting(
            [] { return QDateTime(QDate(2099, 3, 10), QTime(4, 0), QTimeZone::utc()); });
        // The colour is looked for as text inside the style sheet, so it has to be written by the
        // same theme function; another notation of the same colour would not match.
        const QString amber = theme::css(QColor(0xFFB45309));
        const struct
        {
            const char *expiry;
            // The clock stands at 10 March in India. An expiry of 2099-03-10 is that same day and
            // already counts as over, while 2099-03-11 is one day ahead and does not.
            bool over;
        } cases[] = {{"2099-03-10", true}, {"2099-03-11", false}};
        for (const auto &c : cases) {
            auto backend = asset_test::backendWith({});
            backend->on("GET", api("/asset-policies/"), FakeBackend::json(200, QJsonArray{}));
            backend->on(
                "GET", api("/asset-requests/"),
                FakeBackend::json(
                    200, QJsonObject{{"assets", QJsonArray{asset(1, "ASSIGNED",
                                                                 {{"warranty_expiry", c.expiry}})}},
                                     {"requests", QJsonArray{}}}));
            auto *screen = open();
            QVERIFY(screen);
            QLabel *value = nullptr;
            // The fact is found by its label, since the value labels share one object name. The
            // value pointer stays null until the matching fact has been built, and that is what
            // ends the wait.
            QVERIFY(waitUntil([&] {
                for (auto *fact : screen->findChildren<MsFact *>()) {
                    auto *label = fact->findChild<QLabel *>(QStringLiteral("msFactLabel"));
                    if (label && label->text() == QStringLiteral("WARRANTY UNTIL"))
                        value = fact->findChild<QLabel *>(QStringLiteral("msFactValue"));
                }
                return value != nullptr;
            }));
            // One comparison covers both cases: amber must be present when the warranty is over
            // and absent when it is not. The expiry is passed as the message so that a failure
            // tells which case broke.
            QVERIFY2(value->styleSheet().contains(amber) == c.over, c.expiry);
            // cleanup() runs once the whole function is over, not between passes, so each pass
            // closes its own window before the next one sets up a new backend.
            m_fx.close();
        }
    }

    // The two loads fail separately. A 500 for the policies leaves the asset list intact, and its
    // message appears on the policies tab.
    void policiesFailingStillListsAssets()
    {
        auto backend = asset_test::backendWith({});
        backend->on("GET", api("/asset-policies/"), FakeBackend::json(500, QJsonObject{{"detail", "Policies are down"}}));
        backend->on("GET", api("/asset-requests/"),
                    FakeBackend::json(200, QJsonObject{{"assets", QJsonArray{asset(1, "ASSIGNED")}}, {"requests", QJsonArray{}}}));
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(waitForText(screen, QStringLiteral("Asset 1")));
        // That message belongs to a 404 on the person's own assets; a failure of the policies must
        // not bring it up.
        QVERIFY(!showsText(screen, QStringLiteral("No employee record")));
        screen->selectTab(QStringLiteral("policies"));
        QVERIFY(waitForText(screen, QStringLiteral("Policies are down")));
    }

    void tappingAPolicyCardOpensItsDocument()
    {
        auto backend = asset_test::backendWith({});
        backend->on("GET", api("/asset-policies/"),
                    FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"title", "Laptop care"},
                                                                  {"document", "/media/policies/care.pdf"}},
                                                      QJsonObject{{"id", 2}, {"title", "Phones"}}}));
        // This path is registered without api(), because the row's "document" value is already a
        // path from the server root and is requested as it stands.
        backend->on("GET", "/media/policies/care.pdf", FakeBackend::bytes(200, "%PDF-1.4 care", "application/pdf"));
        backend->on("GET", api("/asset-requests/"),
                    FakeBackend::json(200, QJsonObject{{"assets", QJsonArray{}}, {"requests", QJsonArray{}}}));
        auto *screen = open();
        QVERIFY(screen);
        screen->selectTab(QStringLiteral("policies"));
        QVERIFY(waitForText(screen, QStringLiteral("Laptop care")));
        QList<WfCard *> cards;
        // The cards must be laid out and visible before the clicks, which are sent to positions
        // inside them.
        QVERIFY(waitUntil([&] {
            cards = screen->findChildren<WfCard *>(QStringLiteral("myPolicyCard"));
            return cards.size() == 2 && cards.first()->isVisible();
        }));
        // the card without a document does nothing; the other opens on a tap anywhere
        QTest::mouseClick(cards.at(1), Qt::LeftButton, {}, QPoint(20, 20));
        // A request that should not happen cannot be waited for, so the test gives it a fixed time
        // to show up. The card without a document is clicked first, as a request from the other
        // card would spoil the count of zero.
        QTest::qWait(100);
        QCOMPARE(backend->requests("GET", "/media/policies/care.pdf").size(), 0);
        // Ten pixels above the lower edge is away from the title, which shows that the card as a
        // whole takes the tap.
        QTest::mouseClick(cards.at(0), Qt::LeftButton, {}, QPoint(20, cards.at(0)->height() - 10));
        QVERIFY(backend->waitForRequests("GET", "/media/policies/care.pdf", 1));
    }

    // Both rows fail the first load with the server's own text. Only the 404 may be read as a
    // missing employee record; a 500 says nothing about the person and has to offer a retry.
    void noEmployeeRecordOnlyWhenTheServerSaysSo_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("noRecord");
        QTest::newRow("404") << 404 << "No employee profile found for your account." << true;
        QTest::newRow("500") << 500 << "Database unavailable" << false;
    }
    void noEmployeeRecordOnlyWhenTheServerSaysSo()
    {
        QFETCH(int, status);
        QFETCH(QString, shown);
        QFETCH(bool, noRecord);
        auto backend = asset_test::backendWith({});
        backend->on("GET", api("/asset-policies/"), FakeBackend::json(200, QJsonArray{}));
        // The second answer is for the retry and is asked for in the 500 row alone. It leaves out
        // "requests", so the screen also has to show the asset when that list is absent.
        backend->onSequence("GET", api("/asset-requests/"),
                            {FakeBackend::json(status, QJsonObject{{"detail", shown}}),
                             FakeBackend::json(200, QJsonObject{{"assets", QJsonArray{asset(3, "ASSIGNED")}}})});
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(waitForText(screen, shown));
        QCOMPARE(showsText(screen, QStringLiteral("No employee record")), noRecord);
        if (!noRecord) {
            click(screen->ownState(), QStringLiteral("errorRetryButton"));
            QVERIFY(waitForText(screen, QStringLiteral("Asset 3")));
        }
    }

    // A failed reload of either part keeps its earlier rows and figures under the not-current
    // notice with its failure; the other part stands; Try again loads again and counts
    // unreadable items.
    void failedReloadKeepsThatPartsEarlierRows_data()
    {
        // The value is the path that fails on the reload, and the test derives from it which part
        // is examined and which one must stay untouched.
        QTest::addColumn<QString>("failing");
        QTest::newRow("own assets") << "/asset-requests/";
        QTest::newRow("policies") << "/asset-policies/";
    }
    void failedReloadKeepsThatPartsEarlierRows()
    {
        QFETCH(QString, failing);
        const bool own = failing == u"/asset-requests/";
        auto backend = asset_test::backendWith({});
        // The extra values are appended behind a good row and are not objects, which gives the
        // screen one entry it cannot read next to one it can.
        const auto policies = [](const QJsonArray &extra = {}) {
            QJsonArray rows{QJsonObject{{"id", 1}, {"title", "Laptop care"}}};
            for (const QJsonValue &v : extra)
                rows.append(v);
            return FakeBackend::json(200, rows);
        };
        const auto mine = [](int assetId, const QJsonArray &extra = {}) {
            QJsonArray assets{asset(assetId, "ASSIGNED")};
            for (const QJsonValue &v : extra)
                assets.append(v);
            return FakeBackend::json(200, QJsonObject{{"assets", assets}, {"requests", QJsonArray{}}});
        };
        const FakeBackend::Response down = FakeBackend::json(500, QJsonObject{{"detail", "Register is down"}});
        // The three answers serve opening, reload and retry in that order. In the "own assets" row
        // the requests path gives Asset 1, then the 500, then Asset 3 with the stray "x", while
        // the policies path answers 200 throughout; the "policies" row swaps the roles.
        backend->onSequence("GET", api("/asset-policies/"),
                            {policies(), own ? policies() : down, policies(QJsonArray{42})});
        backend->onSequence("GET", api("/asset-requests/"),
                            {mine(1), own ? down : mine(1), mine(3, QJsonArray{"x"})});
        auto *screen = open();
        QVERIFY(screen);
        screen->selectTab(own ? QStringLiteral("assets") : QStringLiteral("policies"));
        const QString earlier = own ? QStringLiteral("Asset 1") : QStringLiteral("Laptop care");
        QVERIFY(waitForText(screen, earlier));
        // With no pending request there is no "awaiting hr" pill, so two figures are expected.
        // They are recorded here as the state that the failed reload must preserve.
        QCOMPARE(statTexts(screen->scaffold()), (QStringList{"1 asset held", "1 policy"}));

        detach(screen->reload());
        LoadedStateView *failed = own ? screen->ownState() : screen->policyState();
        LoadedStateView *other = own ? screen->policyState() : screen->ownState();
        // Waiting for the stale phase alone would not be enough: the other part could still be
        // loading, and its phase and the figures checked below would not be final.
        QVERIFY(waitUntil([&] {
            return failed->phase() == LoadedStateView::Phase::Stale && !screen->isLoading();
        }));
        QVERIFY(waitForText(screen, QStringLiteral("Register is down")));
        QVERIFY(child<QWidget>(failed, "loadedStateStale")->isVisible());
        QVERIFY(showsText(screen, earlier));
        QCOMPARE(other->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(statTexts(screen->scaffold()), (QStringList{"1 asset held", "1 policy"}));
        // Assets and requests come from one response, so when it fails the requests tab has to
        // show the failure too. When the policies fail, the assets tab must still show its row.
        screen->selectTab(own ? QStringLiteral("requests") : QStringLiteral("assets"));
        QVERIFY(waitForText(screen, own ? QStringLiteral("Register is down") : QStringLiteral("Asset 1")));
        screen->selectTab(own ? QStringLiteral("assets") : QStringLiteral("policies"));
        QVERIFY(showsText(screen, earlier));

        // This press uses up the third answer. The text "Laptop care" was on screen all along, so
        // in the policies row it is the return to the Rows phase that proves the retry worked.
        click(failed, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(waitUntil([&] { return failed->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(waitForText(screen, own ? QStringLiteral("Asset 3") : QStringLiteral("Laptop care")));
        // The single unreadable entry, "x" or 42 depending on the row, is counted and announced,
        // and the good row beside it is still listed.
        QCOMPARE(failed->skipped(), 1);
        QVERIFY(waitForText(screen, LoadedStateView::skippedText(1)));
    }

    // An older answer arriving after a newer one never replaces it, for either part.
    void newestLoadWins_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("own assets") << "/asset-requests/";
        QTest::newRow("policies") << "/asset-policies/";
    }
    void newestLoadWins()
    {
        QFETCH(QString, path);
        const bool own = path == u"/asset-requests/";
        auto backend = asset_test::backendWith({});
        backend->on("GET", api("/asset-policies/"), FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", api("/asset-requests/"),
                    FakeBackend::json(200, QJsonObject{{"assets", QJsonArray{}}, {"requests", QJsonArray{}}}));
        auto *screen = open();
        QVERIFY(screen);
        // The opening load has to be over before the race starts; otherwise its empty answer would
        // be a third one in flight next to the older and the newer.
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        screen->selectTab(own ? QStringLiteral("assets") : QStringLiteral("policies"));
        // Makes the two answers distinguishable: "older" gives asset 1 and anything else asset 2,
        // or a policy title that starts with the given name.
        const auto answer = [own](const QString &name) {
            if (own)
                return FakeBackend::json(200, QJsonObject{{"assets", QJsonArray{asset(name == u"older" ? 1 : 2, "ASSIGNED")}},
                                                          {"requests", QJsonArray{}}});
            return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"title", name + " policy"}}});
        };
        const QString newer = own ? QStringLiteral("Asset 2") : QStringLiteral("newer policy");
        const QString older = own ? QStringLiteral("Asset 1") : QStringLiteral("older policy");
        // The helper gets both answers, a way to start a load and a condition for the end state.
        // It returns an empty string on success and otherwise the text to print. The condition
        // asks for the older row to be absent as well, since seeing the newer one does not rule
        // out a mix of both.
        const QString failure = olderAnswerLoses(*backend, {
            "GET", api(path), answer("older"), answer("newer"),
            [&] { detach(screen->reload()); },
            [&] { return !screen->isLoading() && showsText(screen, newer) && !showsText(screen, older); },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void requestSheetChecksAndSends()
    {
        auto backend = asset_test::backendWith({});
        backend->on("GET", api("/asset-policies/"), FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", api("/asset-requests/"),
                    FakeBackend::json(200, QJsonObject{{"assets", QJsonArray{asset(4, "ASSIGNED")}}, {"requests", QJsonArray{}}}));
        backend->on("POST", api("/asset-requests/"), FakeBackend::json(201, QJsonObject{{"id", 1}}));
        // The POST is held back so that the sheet can be examined while its request is still
        // running; an immediate answer would close that gap.
        backend->hold("POST", api("/asset-requests/"));
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(waitForText(screen, QStringLiteral("Asset 4")));
        click(screen, QStringLiteral("myAssetReturn"));
        QWidget *sheet = sheetOf(screen);
        QVERIFY(sheet);
        // The first press comes with an empty reason. It must show the hint and send nothing,
        // which the count of one POST further down confirms.
        click(sheet, QStringLiteral("requestSend"));
        QVERIFY(waitForText(sheet, QStringLiteral("Tell HR what you need and why.")));
        // The blanks around the text are there on purpose: the body compared below holds "New one
        // came" without them.
        findChildWidget<QPlainTextEdit>(sheet, "requestReason")->setPlainText(QStringLiteral("  New one came  "));
        click(sheet, QStringLiteral("requestSend"));
        QVERIFY(backend->waitForHeld("POST", api("/asset-requests/"), 1));
        // Locked while it runs: Escape does not close it, a second press sends nothing.
        SheetHost *host = SheetHost::of(sheet);
        QVERIFY(host->isDismissLocked());
        QTest::keyClick(host, Qt::Key_Escape);
        // QAbstractButton::click() does nothing on a disabled button. Together with the count
        // below, this shows that a second press during the send does not reach the server.
        findChildWidget<QPushButton>(sheet, "requestSend")->click();
        backend->release("POST", api("/asset-requests/"));
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Sent to HR.")));
        QCOMPARE(backend->requests("POST", api("/asset-requests/")).size(), 1);
        QCOMPARE(backend->requests("POST", api("/asset-requests/")).first().json().toObject(),
                 (QJsonObject{{"request_type", "RETURN"}, {"asset", 4}, {"reason", "New one came"}}));
        // After a successful send the screen moves to the requests tab, where the new request is
        // to be found.
        QVERIFY(waitUntil([&] { return screen->tab() == u"requests"; }));
    }

    // Withdraw goes once per press, its button locked while it runs; a time-out reads the
    // requests again and only a request still pending is offered again.
    void withdrawAfterATimeOutIsCheckedFirst_data()
    {
        QTest::addColumn<bool>("withdrawn");
        QTest::newRow("the server withdrew it") << true;
        QTest::newRow("it is still pending") << false;
    }
    void withdrawAfterATimeOutIsCheckedFirst()
    {
        QFETCH(bool, withdrawn);
        auto backend = asset_test::backendWith({});
        const QString cancel = api("/asset-requests/9/cancel/");
        // This is what the screen reads on opening; "after" is what it reads once the time-out
        // makes it check. Only the status in the second answer separates the two rows.
        const QJsonObject pending{{"assets", QJsonArray{}}, {"requests", QJsonArray{request(9, "NEW", "PENDING")}}};
        const QJsonObject after{{"assets", QJsonArray{}},
                                {"requests", QJsonArray{request(9, "NEW", withdrawn ? "CANCELLED" : "PENDING")}}};
        backend->on("GET", api("/asset-policies/"), FakeBackend::json(200, QJsonArray{}));
        backend->onSequence("GET", api("/asset-requests/"), {FakeBackend::json(200, pending), FakeBackend::json(200, after)});
        backend->on("POST", cancel, FakeBackend::json(200, QJsonObject{}));
        // The held answer is never released in this test, so the running withdrawal can end only
        // by the client's time limit.
        backend->hold("POST", cancel);
        auto *screen = open();
        QVERIFY(screen);
        screen->selectTab("requests");
        QPushButton *button = nullptr;
        QVERIFY(waitUntil([&] { return (button = screen->findChild<QPushButton *>("myRequestWithdraw")) != nullptr; }));
        // The limit is shortened after the first load, so that the load itself is not cut off. It
        // is global state, and the guard restores it even when a failing QVERIFY returns from the
        // middle of the test.
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        click(button);
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        click(ask, "wfConfirmButton");
        QVERIFY(backend->waitForHeld("POST", cancel, 1));
        QVERIFY(!button->isEnabled());
        // Calling withdraw() directly goes past the disabled button, so it is the method itself
        // that must notice that request 9 is already being withdrawn.
        const QJsonObject r = request(9, "NEW", "PENDING");
        detach(screen->withdraw(r)); // a second press while it runs: no question, nothing sent
        QTest::qWait(50);
        // The first question was confirmed and is gone by now, so any visible dialog would be a
        // second question for the same request.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<QDialog *>(w) && w->isVisible()));
        // The first GET came from opening the screen, so a count of two means that the time-out
        // led to a fresh read.
        QVERIFY(backend->waitForRequests("GET", api("/asset-requests/"), 2)); // the check
        net::setIdleLimit(net::defaultTimeout);
        // If the check finds CANCELLED, the withdrawal did take effect and is reported as done. If
        // it finds PENDING, the user is told so and can try again.
        if (withdrawn) {
            QVERIFY(m_fx.waitForSnack(QStringLiteral("Request withdrawn.")));
        } else {
            QVERIFY(m_fx.waitForSnack(QStringLiteral("was not recorded")));
            // The pointer was taken before the check, so the same button has to live on through
            // the second read and be enabled again.
            QVERIFY(waitUntil([&] { return button->isEnabled(); }));
        }
        // Neither the second call nor the time-out may send the withdrawal again by itself.
        QCOMPARE(backend->requests("POST", cancel).size(), 1);
    }

    void newRequestWithoutHeldAssets()
    {
        auto backend = asset_test::backendWith({});
        backend->on("GET", api("/asset-policies/"), FakeBackend::json(200, QJsonArray{}));
        // An object with neither "assets" nor "requests" has to be treated as two empty lists, not
        // as a failure.
        backend->on("GET", api("/asset-requests/"), FakeBackend::json(200, QJsonObject{}));
        backend->on("POST", api("/asset-requests/"), FakeBackend::json(400, QJsonObject{{"detail", "Limit reached"}}));
        auto *screen = open();
        QVERIFY(screen);
        screen->selectTab(QStringLiteral("requests"));
        QVERIFY(waitForText(screen, QStringLiteral("Report a fault")));
        // A repair needs an asset to refer to. With none held, the screen answers with a hint that
        // points to the other action.
        click(screen, QStringLiteral("myAssetsAction_REPAIR"));
        QVERIFY(m_fx.waitForSnack(QStringLiteral("You have no assets assigned. Use “Ask for an asset” first.")));
        click(screen, QStringLiteral("myAssetsAction_NEW"));
        QWidget *sheet = sheetOf(screen);
        QVERIFY(sheet);
        findChildWidget<QPlainTextEdit>(sheet, "requestReason")->setPlainText(QStringLiteral("WFH"));
        click(sheet, QStringLiteral("requestSend"));
        // The server's refusal is shown inside the sheet, in its own words and without technical
        // wording around it.
        QVERIFY(waitForText(sheet, QStringLiteral("Limit reached")));
        QVERIFY(!showsText(sheet, QStringLiteral("Exception")));
        // The test never picks a category, so LAPTOP is what the sheet starts with. A NEW request
        // carries a category where a RETURN carries an asset id.
        QCOMPARE(backend->requests("POST", api("/asset-requests/")).first().json().toObject(),
                 (QJsonObject{{"request_type", "NEW"}, {"category", "LAPTOP"}, {"reason", "WFH"}}));
    }

    void decisionNotes()
    {
        // A remark on a request that is still pending is shown as a message from HR; on a rejected
        // one it is quoted below the name of the person who decided.
        const auto n1 = asset_requests::decisionNote(request(1, "NEW", "PENDING", {{"approver_remarks", "Stock arrives Monday"}}));
        QCOMPARE(n1.text, QStringLiteral("HR: Stock arrives Monday"));
        QCOMPARE(n1.icon, QStringLiteral("forum"));
        const auto n2 = asset_requests::decisionNote(
            request(1, "NEW", "REJECTED", {{"approver_name", "Meera"}, {"approver_remarks", "No budget"}}));
        QCOMPARE(n2.text, QStringLiteral("Rejected by Meera\n“No budget”"));
        QVERIFY(n2.warn);
        // With no decision and no remark there is nothing to tell, and the empty text says so.
        QVERIFY(asset_requests::decisionNote(request(1, "NEW", "PENDING")).text.isEmpty());
        QCOMPARE(asset_requests::subject({{"asset_tag", "LT-014"}}), QStringLiteral("LT-014 · "));
        QCOMPARE(asset_requests::subject({{"category", "SOFTWARE_LICENSE"}}), QStringLiteral("Software License"));
        // The extra 60 seconds push the time just past the full day: ago(1) lies 86,460 seconds
        // back and counts as one day, even though the text form drops the milliseconds.
        const auto ago = [](int days) {
            return QJsonObject{{"status", "PENDING"},
                               {"applied_on", QDateTime::currentDateTimeUtc().addSecs(-days * 86400 - 60).toString(Qt::ISODate)}};
        };
        // Starts as true so that the later check for false can pass only if a call has really
        // written to it.
        bool late = true;
        QCOMPARE(asset_requests::waitingText(ago(0), &late), QString());
        QCOMPARE(asset_requests::waitingText(ago(1), &late), QStringLiteral("Waiting 1 day"));
        QVERIFY(!late);
        // One day is not late and three days are; the test leaves open on which side two days
        // fall.
        QCOMPARE(asset_requests::waitingText(ago(3), &late), QStringLiteral("Waiting 3 days"));
        QVERIFY(late);
    }

private:
    WindowFixture m_fx;
};

NORVANE_TEST(TstMyAssets)
#include "tst_my_assets.moc"
