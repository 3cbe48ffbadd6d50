/*
 * Checks the policy list and the policy upload form against a fake backend: figures, pills,
 * search, edit rights, deleting, failed and overlapping loads, and publishing. Replies are stubbed
 * before the window opens, because the list loads as soon as it is pushed. Where replies are given
 * as a sequence, they are used up in request order, so the number of loads made so far decides
 * what a test sees next. The tests share one window fixture, closed after each run.
 */
#include "assets/asset_test_support.h"
#include "core/utils/date_utils.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/perf_save_bar.h"
#include "features/assets/screens/asset_policy_screen.h"
#include "features/hrms_client/widgets/workforce_controls.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScopeGuard>
#include <QPushButton>
#include <QTest>

using namespace norvane::test;
using asset_test::api;

class TstAssetPolicies : public QObject
{
    Q_OBJECT
private slots:
    // Called after each data row as well, so the editor and the reader each get a newly opened
    // window.
    void cleanup() { m_fx.close(); }

    // Qt Test runs the function of the same name without the suffix once per row. The rows differ
    // only in the edit permission, and the second column says whether the editing controls are
    // expected.
    void listFiguresSearchAndRights_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("edit");
        QTest::newRow("editor") << QStringList{asset_test::kEdit} << true;
        QTest::newRow("reader") << QStringList{} << false;
    }
    void listFiguresSearchAndRights()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, edit);
        auto backend = asset_test::backendWith(permissions);
        // The date is reckoned from today, so the first policy is not yet in force on whatever day
        // the test runs.
        const QString tomorrow = date_utils::todayIst().addDays(1).toString(Qt::ISODate);
        backend->on("GET", api("/asset-policies/"),
                    FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"title", "Laptop usage policy"}, {"document", "  "},
                                                                  {"effective_date", tomorrow}},
                                                      QJsonObject{{"id", 2}, {"title", "Phones"}, {"document", "/media/p.pdf"}}}));
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetPolicyScreen>(asset_policies::route());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->canEdit() == edit; }));
        QCOMPARE(screen->statTexts(), (QStringList{"2 policies", "1 without a document", "1 not yet in force"}));
        QStringList pills;
        QVERIFY(waitUntil([&] {
            // Emptied on every poll; otherwise pills from an earlier look at a half-built list
            // would be counted again.
            pills.clear();
            for (auto *p : screen->findChildren<WfPill *>(QStringLiteral("policyPill")))
                pills << p->text();
            return pills.size() == 2;
        }));
        QCOMPARE(pills, (QStringList{"UPCOMING", "NO DATE"})); // pills show capitals
        QVERIFY(showsText(screen, QStringLiteral("Nothing attached for employees to open")));
        // A reader gets no delete button at all, whereas the upload button exists for both and is
        // only hidden.
        QCOMPARE(bool(screen->findChild<QWidget *>(QStringLiteral("policyDelete"))), edit);
        QCOMPARE(findChildWidget(screen, "policyUpload")->isVisible(), edit);
        // The search ignores case: "LAPTOP" finds "Laptop usage policy". A search without a match
        // repeats the words typed in its message.
        screen->setSearch(QStringLiteral("LAPTOP"));
        QCOMPARE(screen->visible().size(), 1);
        screen->setSearch(QStringLiteral("fax"));
        QVERIFY(waitForText(screen, QStringLiteral("No policy mentions “fax”.")));
    }

    // No answer in time: the delete is not told as a failure, a second press sends nothing and
    // the policies read again settle it.
    void deleteTimeOutIsSettledByReadingThePolicies()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        const QJsonArray one{QJsonObject{{"id", 1}, {"title", "Laptop usage policy"}}};
        // The first reply lists the policy and the next one is empty, so the read that follows the
        // timeout finds it gone.
        backend->onSequence("GET", api("/asset-policies/"),
                            {FakeBackend::json(200, one), FakeBackend::json(200, QJsonArray{})});
        backend->on("DELETE", api("/asset-policies/1/"), FakeBackend::empty(204));
        backend->hold("DELETE", api("/asset-policies/1/"));
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetPolicyScreen>(asset_policies::route());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, QStringLiteral("Laptop usage policy")));
        QVERIFY(waitUntil([&] { return screen->findChild<QWidget *>(QStringLiteral("policyDelete")); }));
        // Shortened only after the first load has arrived, so that load is not cut off by it. The
        // limit is global, and the guard puts it back on every way out.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        auto *del = findChildWidget<QAbstractButton>(screen, "policyDelete");
        click(del);
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        click(ask, "wfConfirmButton");
        QVERIFY(backend->waitForHeld("DELETE", api("/asset-policies/1/"), 1));
        // While the DELETE is unanswered the button is disabled, so the second click opens no
        // question. The count of DELETE requests further down confirms that only one was sent.
        QVERIFY(!del->isEnabled());
        click(del);
        QVERIFY(!openDialog("wfConfirmDialog"));
        // The DELETE itself never got its reply in time; the success message rests on the policy
        // missing from the list read afterwards.
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Policy deleted.")));
        QVERIFY(backend->waitForRequests("GET", api("/asset-policies/"), 3)); // the check, then the list
        QCOMPARE(backend->requests("DELETE", api("/asset-policies/1/")).size(), 1);
        backend->releaseAll();
    }

    // A failed reload keeps the cards, figures and upload button under the notice that they
    // are not current; its Try again loads again and takes the notice away.
    void failedReloadKeepsTheEarlierPolicies()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        const QJsonArray two{QJsonObject{{"id", 1}, {"title", "Laptop usage policy"}},
                             QJsonObject{{"id", 2}, {"title", "Phones"}}};
        // The replies serve the first load, the failing reload and the retry, in that order. The
        // bare 7 in the last one is not a policy object: it must be skipped and counted, leaving
        // one policy.
        backend->onSequence("GET", api("/asset-policies/"),
                            {FakeBackend::json(200, two), FakeBackend::json(500, QJsonObject{{"detail", "Policies are down"}}),
                             FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}, {"title", "Desk rules"}}, 7})});
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetPolicyScreen>(asset_policies::route());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, QStringLiteral("Phones")));
        QVERIFY(waitUntil([&] { return findChildWidget(screen, "policyUpload")->isVisible(); }));

        detach(screen->reload());
        // A failure with earlier data on the screen leads to Stale; the Failed phase is for a
        // first load that has nothing to keep.
        QVERIFY(waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Stale; }));
        QVERIFY(waitForText(screen, QStringLiteral("Policies are down")));
        QVERIFY(showsText(screen, QStringLiteral("Not current: the last load failed")));
        // The full error view has its own retry button, which must stay hidden here, as the notice
        // above the cards brings another.
        QVERIFY(!findChildWidget(screen->state(), "errorRetryButton")->isVisible());
        QVERIFY(showsText(screen, QStringLiteral("Phones")));
        QCOMPARE(screen->statTexts().first(), QStringLiteral("2 policies"));
        QCOMPARE(screen->visible().size(), 2);
        QVERIFY(findChildWidget(screen, "policyUpload")->isVisible());
        QVERIFY(findChildWidget(screen, "policyReload")->isEnabled());

        click(screen->state(), QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(waitForText(screen, QStringLiteral("Desk rules")));
        QVERIFY(!showsText(screen, QStringLiteral("Phones")));
        QVERIFY(!showsText(screen, QStringLiteral("Not current: the last load failed")));
        QCOMPARE(screen->state()->skipped(), 1);
        QCOMPARE(screen->statTexts().first(), QStringLiteral("1 policy"));
        // One load each for the opening, the reload and the retry; the failure did not start a
        // load of its own.
        QCOMPARE(backend->requests("GET", api("/asset-policies/")).size(), 3);
    }

    // A failed first load shows the failure with Try again alone.
    void failedFirstLoadShowsTheFailure()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/asset-policies/"),
                    FakeBackend::json(500, QJsonObject{{"detail", "Policies are down"}}));
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetPolicyScreen>(asset_policies::route());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(waitForText(screen, QStringLiteral("Policies are down")));
        QVERIFY(showsText(screen, QStringLiteral("Could not load this")));
        QCOMPARE(findChildWidget<QPushButton>(screen->state(), "errorRetryButton")->text(), QStringLiteral("Try again"));
        QVERIFY(!showsText(screen, QStringLiteral("Not current: the last load failed")));
        // With nothing loaded there are no figures at all, rather than figures of zero.
        QVERIFY(screen->statTexts().isEmpty());
    }

    void newestLoadWins()
    {
        auto backend = asset_test::backendWith({});
        backend->on("GET", api("/asset-policies/"), FakeBackend::json(200, QJsonArray{}));
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetPolicyScreen>(asset_policies::route());
        QVERIFY(screen);
        // The opening load has to be over first, so that the two reloads compared below are not
        // mixed up with it.
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        // Both replies use id 1 and differ only in the title, so the text on the screen tells
        // which load was kept.
        const auto answer = [](const char *title) {
            return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"title", title}}});
        };
        const QString failure = olderAnswerLoses(*backend, {
            "GET", api("/asset-policies/"), answer("Older policy"), answer("Newer policy"),
            [&] { detach(screen->reload()); },
            [&] {
                // Waiting for the end of loading matters: the newer title alone could still be
                // replaced by a late older reply.
                return !screen->isLoading() && showsText(screen, QStringLiteral("Newer policy")) &&
                       !showsText(screen, QStringLiteral("Older policy"));
            },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void titleOnlyUploadAndARefusal()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        // The first reply is an HTML error page without a usable message, so the form has to fall
        // back on the status code and must not show the markup. The second lets the same form
        // through.
        backend->onSequence("POST", api("/asset-policies/"),
                            {FakeBackend::bytes(500, "<html><body>Traceback ...</body></html>", "text/html"),
                             FakeBackend::json(201, QJsonObject{{"id", 3}})});
        QVERIFY(asset_test::openWindow(m_fx));
        auto *form = m_fx.push<PolicyUploadScreen>(asset_policies::uploadRoute());
        QVERIFY(form);
        QVERIFY(!form->saveBar()->button()->isEnabled());
        QCOMPARE(form->saveBar()->note(), QStringLiteral("Give the policy a title to publish it."));
        // The blanks around the title are there to be trimmed: the part sent below is "Laptop
        // care".
        typeText(form, QStringLiteral("policyTitle"), QStringLiteral(" Laptop care "));
        QCOMPARE(form->saveBar()->note(), QStringLiteral("No document attached — employees will see the title and description only."));
        form->setEffective(QStringLiteral("2025-05-01"));
        form->setEffective(QString()); // cleared again: not sent
        click(form->saveBar()->button());
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Upload failed (500)")));
        QVERIFY(!m_fx.snackText().contains(QStringLiteral("<html")));
        // Nothing is typed again: the refused form has kept its input, and a second click sends
        // it.
        click(form->saveBar()->button());
        QVERIFY(backend->waitForRequests("POST", api("/asset-policies/"), 2));
        const RecordedRequest sent = backend->requests("POST", api("/asset-policies/")).last();
        QCOMPARE(sent.part("title")->data, QByteArray("Laptop care"));
        // An empty description and version are still sent, as empty parts, while a missing date or
        // document is left out of the request altogether.
        QVERIFY(sent.part("description") && sent.part("description")->data.isEmpty());
        QVERIFY(sent.part("version") && sent.part("version")->data.isEmpty());
        QVERIFY(!sent.part("effective_date"));
        QVERIFY(!sent.part("document"));
        // Once accepted, the form closes itself and the window is back on the route beneath it.
        QVERIFY(m_fx.waitForRoute(QStringLiteral("/start")));
    }

private:
    WindowFixture m_fx;
};

NORVANE_TEST(TstAssetPolicies)
#include "tst_asset_policies.moc"
