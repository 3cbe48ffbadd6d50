/*
 * Opens the Email Management screen through its route in a real window and plays both lists,
 * requests and accounts, from a fake backend. init() gives each test a fresh backend and a super
 * user; openScreen() registers the two answers and then pushes the screen, which loads them. A
 * test scripts the next reload or action by registering another answer before it clicks, then
 * follows the confirmation dialog, the snack bar and the lists. The tests of address rules and
 * waiting days call static functions and need no window.
 */
#include "support/fake_secure_store.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/session/token_storage.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/users/screens/email_link_requests_screen.h"
#include "features/users/users_routes.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace norvane::test;

namespace {

const QString kRequests = QStringLiteral("/api/auth/email/requests/");
const QString kAccounts = QStringLiteral("/api/auth/email/manage/");

// The full name is the login in capitals, so a message such as "RAVI (ravi)" shows which of the
// two it used where. Without a pending argument the account has no open request.
QJsonObject mailAccount(qint64 id, const QString &login, const QString &email, bool linked,
                        const QString &pending = {})
{
    return QJsonObject{
        {"id", id},       {"full_name", login.toUpper()}, {"username", login},
        {"email", email}, {"email_linked", linked},       {"pending_email", pending}};
}

// created_at is fixed at 04:30 UTC on 1 March, 10:00 in India, so a test that checks the waiting
// time has to fix the clock as well.
QJsonObject mailRequest(qint64 id, const QString &login, bool linked, const QString &current,
                        const QString &wanted)
{
    return QJsonObject{{"id", id},
                       {"full_name", "Asha Rao"},
                       {"username", login},
                       {"email_linked", linked},
                       {"current_email", current},
                       {"requested_email", wanted},
                       {"created_at", "2026-03-01T04:30:00Z"}};
}

// Looks the name up again at each poll, because a reload may rebuild the cards and a pointer from
// an earlier look would be stale.
QWidget *mailShown(QWidget *root, const QString &name)
{
    QWidget *w = nullptr;
    waitUntil([&] {
        w = root->findChild<QWidget *>(name);
        return w && w->isVisible();
    });
    return w;
}

} // namespace

// Email Management: the requests and their decisions, the direct set with its checks and
// confirmation, the account filters and what the screen says when lists are long or empty.
class TstEmailLinkRequestsScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;

    // Both answers must be registered before the push, as the screen starts reading when it is
    // entered. The result may be null if the push fails, so callers check it first.
    EmailLinkRequestsScreen *openScreen(const QJsonArray &requests, const QJsonArray &accounts)
    {
        m_backend->on("GET", kRequests, FakeBackend::json(200, requests));
        m_backend->on("GET", kAccounts, FakeBackend::json(200, accounts));
        m_fx = std::make_unique<WindowFixture>();
        m_fx->open(QSize(1300, 900), [](Navigator &n) { registerEmailLinkRoutes(n); });
        return m_fx->push<EmailLinkRequestsScreen>(users_routes::emailManagement());
    }

private slots:
    void init()
    {
        m_backend = signedInBackend();
        // The right is read from this stored value when the screen opens. A test for another kind
        // of user overwrites it before calling openScreen().
        fakeSecureStore().values.insert(TokenStorage::kIsSuperuser, "true");
    }
    void cleanup()
    {
        // The window goes before the backend, so that no screen is left to send requests to a
        // backend that no longer exists.
        m_fx.reset();
        // The clock is static and would otherwise carry one test's fixed date into the next.
        EmailLinkRequestsScreen::setClock({});
        m_backend.reset();
    }

    // A reload answered after a newer one changes nothing.
    void newestLoadWins()
    {
        auto *screen = openScreen({}, {});
        QVERIFY(screen);
        // Lets the first load finish, so that the older and the newer reload started by the helper
        // are the ones being compared.
        QTRY_VERIFY(!screen->isLoading());
        const auto request = [](int id, const QString &email) {
            return QJsonObject{{"id", id}, {"requested_email", email}, {"status", "PENDING"}};
        };
        // The older answer has two rows, ids 1 and 2, and the newer one a single row, id 3, so the
        // final state shows which of them won. The reload lambda drops its Task at once; a QCoro
        // coroutine starts eagerly and runs on without it.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", kRequests,
             FakeBackend::json(200, QJsonArray{request(1, "old@x.in"), request(2, "older@x.in")}),
             FakeBackend::json(200, QJsonArray{request(3, "new@x.in")}),
             [screen] { QCoro::Task<> t = screen->load(); },
             [screen] {
                 return !screen->isLoading() && screen->requests().size() == 1 &&
                        screen->requests().first().value("id").toInt() == 3;
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void rules_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("may");
        // Spaces around the address and capitals do not make it unusable; the next row shows that
        // capitals alone do not make it a new address either.
        QTest::newRow("new address") << "a@x.in" << true << " New@Firm.IN " << true;
        QTest::newRow("same address, other case") << "a@x.in" << true << "A@X.IN" << false;
        // The same address is refused for a linked account but accepted here, because saving it is
        // what links it.
        QTest::newRow("not linked: link it as it is") << "a@x.in" << false << "a@x.in" << true;
        QTest::newRow("no at sign") << "" << false << "ax.in" << false;
        QTest::newRow("no dot after the at") << "" << false << "a@xin" << false;
        QTest::newRow("two at signs") << "" << false << "a@b@x.in" << false;
    }
    void rules()
    {
        QFETCH(QString, email);
        QFETCH(bool, linked);
        QFETCH(QString, typed);
        QFETCH(bool, may);
        QCOMPARE(EmailLinkRequestsScreen::maySave(mailAccount(1, "a", email, linked), typed), may);
    }

    void waitingDays()
    {
        // 04:00 UTC is 09:30 in India, on 4 March. The expected values below count back from that
        // date.
        const QDateTime now(QDate(2026, 3, 4), QTime(4, 0), Qt::UTC);
        QCOMPARE(EmailLinkRequestsScreen::waitingDays("2026-03-03T03:00:00Z", now), 1);
        QCOMPARE(EmailLinkRequestsScreen::waitingDays("2026-03-01T04:00:00Z", now), 3);
        // Calendar days in India: yesterday is a day ago however few hours it was.
        QCOMPARE(EmailLinkRequestsScreen::waitingDays("2026-03-03T05:00:00Z", now), 1);
        // India is 5:30 ahead of UTC, so this is 23:59 on 3 March there and counts as one day; two
        // minutes later, in the next line, it is 00:01 on 4 March and counts as none.
        QCOMPARE(EmailLinkRequestsScreen::waitingDays("2026-03-03T18:29:00Z", now), 1);
        QCOMPARE(EmailLinkRequestsScreen::waitingDays("2026-03-03T18:31:00Z", now), 0);
        // Without a zone, the time falls on 4 March in India whether it is read as UTC (14:30) or
        // as Indian time, so the result is 0.
        QCOMPARE(EmailLinkRequestsScreen::waitingDays("2026-03-04T09:00:00", now), 0);
        // Unreadable text gives no value at all, which differs from 0, a request made today.
        QVERIFY(!EmailLinkRequestsScreen::waitingDays("soon", now));
    }

    // The screen checks its right on entry: anyone but a super user gets "Access Denied",
    // and nothing is read.
    void onlyASuperUserGetsIn()
    {
        fakeSecureStore().values.insert(TokenStorage::kIsSuperuser, "false");
        auto *screen = openScreen(QJsonArray{}, QJsonArray{mailAccount(1, "a", "a@x.in", true)});
        QVERIFY(screen);
        QVERIFY(waitUntil([screen] { return screen->isDenied(); }));
        QVERIFY(waitUntil([screen] {
            auto *denied = screen->findChild<QWidget *>("emailManagementDenied");
            return denied && denied->isVisible();
        }));
        // A request that must not happen leaves nothing to poll for, so a short wait gives one the
        // chance to show up before counting.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("GET", kRequests).size(), 0);
        QCOMPARE(m_backend->requests("GET", kAccounts).size(), 0);
        QVERIFY(!screen->findChild<QWidget *>("reloadButton"));
    }

    // A reload that fails shows the failure with Retry, never the earlier cards; Retry loads.
    // A failed first load shows the error block, never an empty list; a reload that fails
    // keeps the lists under the not-current notice; Try again brings them back current.
    void failedLoads()
    {
        m_backend->on("GET", kRequests,
                      FakeBackend::json(200, QJsonArray{mailRequest(4, "asha", false, "old@x.in",
                                                                    "asha@firm.in")}));
        // The requests succeed and the accounts fail: the two form one load, so the good half must
        // not be shown either, and requests() stays empty.
        m_backend->on("GET", kAccounts, FakeBackend::json(502, QJsonObject{{"error", "Gateway"}}));
        m_fx = std::make_unique<WindowFixture>();
        m_fx->open(QSize(1300, 900), [](Navigator &n) { registerEmailLinkRoutes(n); });
        auto *screen = m_fx->push<EmailLinkRequestsScreen>(users_routes::emailManagement());
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>("loadedState");
        QVERIFY(state);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(waitForText(screen, "Gateway"));
        // The card may be missing or merely hidden; both count as not shown.
        QWidget *card = screen->findChild<QWidget *>("requestCard_4");
        QVERIFY(!card || !card->isVisible());
        QVERIFY(screen->requests().isEmpty());

        const QJsonArray accounts{mailAccount(9, "asha", "old@x.in", false, "asha@firm.in")};
        // Replaces the accounts answer alone; the one for the requests still holds, so Retry can
        // fill both lists.
        m_backend->on("GET", kAccounts, FakeBackend::json(200, accounts));
        click(state->findChild<ErrorRetryBlock *>("loadedStateError")->findChild<QPushButton *>());
        QVERIFY(mailShown(screen, "requestCard_4"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);

        // The helper is given the failing answer and then the good one. Its probe returns the card
        // while it is visible and null otherwise, and the last lambda checks after the failure
        // that the request is still held and the error is told.
        norvane::test::heldReloadKeepsRows(
            *m_backend, "GET", kAccounts, state,
            [screen] {
                auto *w = screen->findChild<QWidget *>("requestCard_4");
                return w && w->isVisible() ? w : nullptr;
            },
            FakeBackend::json(502, QJsonObject{{"error", "Gateway"}}),
            FakeBackend::json(200, accounts), [screen] { click(screen, "reloadButton"); },
            [screen] {
                QCOMPARE(screen->requests().size(), 1);
                QVERIFY(waitForText(screen, "Gateway"));
            });
    }

    void approvingAFirstLink()
    {
        // 05:00 UTC is 10:30 on 4 March in India and the request dates from 1 March there, hence
        // "Waiting 3 days". Set before the screen opens, so that the card is built with it.
        EmailLinkRequestsScreen::setClock(
            [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 0), Qt::UTC); });
        // Not linked yet, so the old address does not count: a first link.
        auto *screen =
            openScreen(QJsonArray{mailRequest(4, "asha", false, "old@x.in", "asha@firm.in")},
                       QJsonArray{mailAccount(9, "asha", "old@x.in", false, "asha@firm.in")});
        QVERIFY(screen);
        QWidget *card = mailShown(screen, "requestCard_4");
        QVERIFY(card);
        QVERIFY(showsText(card, "FIRST LINK"));
        QVERIFY(!showsText(card, "CURRENT"));
        QVERIFY(showsText(card, "Waiting 3 days"));
        m_backend->on("POST", "/api/auth/email/requests/4/approve/",
                      FakeBackend::json(200, QJsonObject{}));
        // Approval is followed by a reload. The emptied list has to be registered before the
        // confirmation, or the approved request would come back.
        m_backend->on("GET", kRequests, FakeBackend::json(200, QJsonArray{}));
        click(card, "approve_4");
        QDialog *confirm = waitForDialog("wfConfirmDialog");
        QVERIFY(confirm);
        QVERIFY(showsText(confirm, "asha@firm.in becomes the email for Asha Rao."));
        click(confirm, "wfConfirmButton");
        QVERIFY(m_fx->waitForSnack("asha@firm.in is linked to Asha Rao."));
        QTRY_VERIFY(screen->requests().isEmpty());
        QCOMPARE(m_backend->requests("POST", "/api/auth/email/requests/4/approve/").size(), 1);
        // The busy key has to clear once the action is over, separately from the list becoming
        // empty.
        QTRY_VERIFY(!screen->busyKey());
        QVERIFY(waitForText(screen, "Nothing waiting on you"));
    }

    void settingAnotherAccountsEmailIsConfirmed()
    {
        auto *screen =
            openScreen(QJsonArray{}, QJsonArray{mailAccount(9, "ravi", "ravi@old.in", true)});
        QVERIFY(screen);
        // The screen does not start on the accounts, so the tab must be switched before an account
        // card can become visible.
        screen->setTab("accounts");
        click(mailShown(screen, "accountCard_9"), "setEmail_9");
        auto *dialog = qobject_cast<WfFormDialog *>(waitForDialog("setEmailDialog"));
        QVERIFY(dialog);
        auto *field = dialog->findChild<QLineEdit *>("emailField");
        QCOMPARE(field->text(), QStringLiteral("ravi@old.in"));
        // The field starts with the current address of a linked account, which is nothing new to
        // save; other capitals in the next step do not change that.
        QVERIFY(!dialog->submitButton()->isEnabled());
        typeText(field, "RAVI@OLD.IN");
        QVERIFY(!dialog->submitButton()->isEnabled());
        typeText(field, "  Ravi@New.in ");
        QVERIFY(dialog->submitButton()->isEnabled());
        m_backend->on("POST", "/api/auth/email/manage/9/set/",
                      FakeBackend::json(200, QJsonObject{}));
        click(dialog->submitButton());
        QDialog *confirm = waitForDialog("wfConfirmDialog");
        QVERIFY(confirm);
        QVERIFY(showsText(confirm, "ravi@new.in becomes the sign-in email of RAVI (ravi)."));
        QVERIFY(showsText(confirm, "The server tells ravi@old.in that the address has changed."));
        // Submitting the form just opens the question; until it is confirmed nothing may have been
        // posted.
        QVERIFY(m_backend->requests("POST", "/api/auth/email/manage/9/set/").isEmpty());
        click(confirm, "wfConfirmButton");
        QVERIFY(m_fx->waitForSnack("ravi@new.in is linked to RAVI."));
        QCOMPARE(
            m_backend->requests("POST", "/api/auth/email/manage/9/set/").first().json().toObject(),
            (QJsonObject{{"email", "ravi@new.in"}}));
    }

    void aFailedActionKeepsTheLists()
    {
        auto *screen =
            openScreen(QJsonArray{}, QJsonArray{mailAccount(9, "ravi", "ravi@old.in", true)});
        QVERIFY(screen);
        screen->setTab("accounts");
        // The reason comes as a list under non_field_errors rather than as a plain text, and the
        // snack bar must show the entry itself.
        m_backend->on(
            "POST", "/api/auth/email/manage/9/remove/",
            FakeBackend::json(403, QJsonObject{{"non_field_errors", QJsonArray{"Not yours"}}}));
        click(mailShown(screen, "accountCard_9"), "removeEmail_9");
        QDialog *confirm = waitForDialog("wfConfirmDialog");
        QVERIFY(confirm);
        click(confirm, "wfConfirmButton");
        QVERIFY(m_fx->waitForSnack("Not yours"));
        // A failed action must release the screen as a successful one does, and the account must
        // still be listed.
        QTRY_VERIFY(!screen->busyKey());
        QCOMPARE(screen->accounts().size(), 1);
    }

    // An empty searched list says what found nothing: the query in quotes, and whether a
    // filter narrowed it; without a query, only the filter.
    void emptySearchSaysWhatFoundNothing_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("shown");
        QTest::newRow("search") << "ALL"
                                << "zzz"
                                << QStringLiteral(
                                       "No account's name, login or email mentions “zzz”.");
        // The query is typed with spaces around it but quoted without them.
        QTest::newRow("search in a filter")
            << "LINKED"
            << " zzz "
            << QStringLiteral("No account's name, login or email mentions “zzz” in this filter.");
        QTest::newRow("filter alone") << "PENDING"
                                      << "" << QStringLiteral("No account in this filter.");
    }

    void emptySearchSaysWhatFoundNothing()
    {
        QFETCH(QString, filter);
        QFETCH(QString, query);
        QFETCH(QString, shown);
        // Asha is linked and ravi is neither linked nor pending: LINKED leaves asha, whom "zzz"
        // does not match, and PENDING leaves nobody even without a query.
        auto *screen =
            openScreen(QJsonArray{}, QJsonArray{mailAccount(1, "asha", "asha@x.in", true),
                                                mailAccount(2, "ravi", "", false)});
        QVERIFY(screen);
        // Waits for both accounts first, so that an empty list later is the work of the filter or
        // the search and not of an unfinished load.
        QTRY_COMPARE(screen->accounts().size(), 2);
        screen->setTab("accounts");
        screen->setFilter(filter);
        if (!query.isEmpty())
            typeText(screen->searchField()->lineEdit(), query);
        QTRY_VERIFY(screen->visibleAccounts().isEmpty());
        QWidget *empty = mailShown(screen, "accountsEmpty");
        QVERIFY(empty);
        QTRY_VERIFY(showsText(empty, shown));
    }

    void filtersFallBackAndLongListsWarn()
    {
        QJsonArray accounts;
        // Exactly 500 accounts, ids 100 to 599 and logins user000 to user499, bring up the note
        // about a long list; 499 after the reload must not.
        for (int i = 0; i < 500; ++i)
            accounts.append(mailAccount(100 + i,
                                        QStringLiteral("user%1").arg(i, 3, 10, QLatin1Char('0')),
                                        QString(), false));
        // Gives one account a pending address, so the PENDING filter has exactly one match.
        accounts.replace(0, mailAccount(100, "user000", "", false, "p@x.in"));
        auto *screen = openScreen(QJsonArray{}, accounts);
        QVERIFY(screen);
        screen->setTab("accounts");
        QVERIFY(mailShown(screen, "accountCapNote"));
        screen->setFilter("PENDING");
        QCOMPARE(screen->visibleAccounts().size(), 1);
        // The single pending account becomes linked, so PENDING would match nobody after the
        // reload, and the screen is expected to go back to ALL.
        accounts.replace(0, mailAccount(100, "user000", "p@x.in", true));
        accounts.removeLast();
        m_backend->on("GET", kAccounts, FakeBackend::json(200, accounts));
        click(screen, "reloadButton");
        QTRY_COMPARE(screen->accounts().size(), 499);
        QCOMPARE(screen->filter(), QStringLiteral("ALL"));
        // findChild() also finds a widget that is hidden and waiting for deletion, so the note is
        // given a moment to be really gone.
        QTest::qWait(20);
        QVERIFY(!screen->findChild<QWidget *>("accountCapNote"));
    }
};
NORVANE_TEST(TstEmailLinkRequestsScreen)
#include "tst_email_link_requests_screen.moc"
