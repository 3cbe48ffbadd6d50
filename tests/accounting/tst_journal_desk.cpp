/*
 * Exercises the journal entries screen as a user would, pressing its widgets, and also through
 * direct calls a stale widget could still make, while a fake server and a fake backend answer its
 * requests. A typical test calls open() to set up the shared fixture, fills the server's data
 * under its lock, then calls push() to show the screen and checks cards, dialogs, snack bars and
 * recorded requests. That order matters, since the first loads start with the screen. Replies can
 * be held back or replaced per path, which makes in-flight and failure states visible. Loads and
 * decisions run asynchronously, so tests wait on the screen's finishing signals or poll, and
 * cleanup() tears the fixture down.
 */
#include "support/norvane_test.h"
#include "tst_journal_support.h"

#include "core/async.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/snack_bar.h"
#include "features/accounting/journal/journal_entries_screen.h"
#include "features/accounting/journal/journal_entry_dialogs.h"
#include "features/accounting/journal/journal_entry_form.h"
#include "features/accounting/journal/journal_record.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace journal_test;
using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;
using norvane::test::waitForDialog;

namespace {

// Cards share one object name, so the entryCode property tells them apart. findChildren also
// returns hidden widgets; the visibility check skips cards that exist but are not on show. The
// result is null when no visible card has the code, and may go stale once the list is drawn again.
QWidget *cardOf(QWidget *screen, const QString &code)
{
    for (QWidget *card : screen->findChildren<QWidget *>(QStringLiteral("journalEntryCard")))
        if (card->property("entryCode").toString() == code && card->isVisible())
            return card;
    return nullptr;
}

// Codes come in the order findChildren gives the cards, and the comparisons in the tests depend on
// that order. Hidden cards are left out, so an empty list means no card on show, not that none
// exists.
QStringList visibleCardCodes(QWidget *screen)
{
    QStringList codes;
    for (QWidget *card : screen->findChildren<QWidget *>(QStringLiteral("journalEntryCard")))
        if (card->isVisible())
            codes << card->property("entryCode").toString();
    return codes;
}

} // namespace

// The journal desk against the fake journal server: the meta and its failures, the entries
// with their status chips and search, the maker-checker actions, approving and rejecting, the
// summary strip, and the open balances with their filters and Settle.
class TstJournalDesk : public QObject
{
    Q_OBJECT

    JournalFixture fx;

    // Only prepares the fixture at the given window size; no screen is shown yet and the result is
    // null. Server data, held requests and replaced replies belong between this call and push(),
    // so that the screen's first loads already meet them.
    JournalEntriesScreen *open(QSize size = QSize(1300, 860))
    {
        fx.setUp(size);
        return nullptr;
    }

    // Shows the screen by its route and hands back the page, which callers check before use.
    // Filters, tabs and decisions are then driven on this pointer.
    JournalEntriesScreen *push()
    {
        auto *screen = fx.push<JournalEntriesScreen>(accounting_routes::journalEntries());
        return screen;
    }

private slots:
    // Qt Test runs this after each test function and each data row, also when a QVERIFY has left
    // the function early, so one row's server data and replaced replies do not reach the next.
    void cleanup() { fx.tearDown(); }

    // The rule behind every card: a decision only when the user may approve and the meta's user
    // id and the maker id are both read and differ; the maker gets the note.
    void cardActions_data()
    {
        QTest::addColumn<QJsonObject>("meta");
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<int>("expected");
        using A = journal::CardActions;
        // User 9 may approve and is not the maker of the default entry, so this meta gives Decide
        // on a pending entry. The rows below take one condition away at a time.
        const QJsonObject checker = meta({{"user_id", 9}});
        QTest::newRow("another maker") << checker << entry(1, {{"created_by_id", 7}}) << int(A::Decide);
        // JSON numbers may arrive as 7 or 7.0. Both must compare as the same id, or a maker would
        // be offered the decision on their own entry.
        QTest::newRow("7 and 7.0 are one user")
            << meta({{"user_id", 7}}) << entry(1, {{"created_by_id", 7.0}}) << int(A::OwnNote);
        // Being the maker is settled before the right to approve: with can_approve false the
        // answer is still the note and not None.
        QTest::newRow("own, even without the right")
            << meta({{"user_id", 7}, {"can_approve", false}}) << entry(1) << int(A::OwnNote);
        QTest::newRow("no right") << meta({{"can_approve", false}}) << entry(1) << int(A::None);
        // The right counts only as a JSON boolean. The text "true" gives no decision, so a badly
        // typed reply withholds the buttons.
        QTest::newRow("right not boolean")
            << meta({{"can_approve", "true"}}) << entry(1) << int(A::None);
        // Each of the two ids is removed on its own here. One unread id means the maker and the
        // user cannot be told apart, so neither the buttons nor the note appear.
        QJsonObject noUser = checker;
        noUser.remove("user_id");
        QTest::newRow("user id not read") << noUser << entry(1) << int(A::None);
        QJsonObject noMaker = entry(1);
        noMaker.remove("created_by_id");
        QTest::newRow("maker id not read") << checker << noMaker << int(A::None);
        QTest::newRow("maker id unreadable")
            << checker << entry(1, {{"created_by_id", "x"}}) << int(A::None);
        // Differs from the rows with a single id missing: when neither id can be read the expected
        // answer is the maker's note. In no case does a missing id lead to Decide.
        QTest::newRow("both unread") << noUser << noMaker << int(A::OwnNote);
        // The checker has the right and is another user, so the status alone decides this row: an
        // entry no longer pending offers nothing.
        QTest::newRow("approved") << checker << entry(1, {{"status", "APPROVED"}}) << int(A::None);
    }
    void cardActions()
    {
        QFETCH(QJsonObject, meta);
        QFETCH(QJsonObject, entry);
        QFETCH(int, expected);
        // Both sides are compared as int because the data column is declared as int; a mismatch
        // then prints as numbers.
        QCOMPARE(int(journal::cardActions(entry, journal::Meta::fromJson(meta))), expected);
    }

    // Opening: the loader until the meta arrives, the en dash until the balances count, the
    // cards with the maker's note and the checker's buttons.
    void opensWithTheMakerCheckerCards()
    {
        open();
        {
            // The lock is held only while the server's data changes. The inner block frees it
            // before the screen starts asking.
            QMutexLocker locked(&fx.server->lock);
            fx.server->metaReply = meta({{"user_id", 7}});
            // One entry for each kind of card: JE-5 belongs to user 7 although its id is 7.0 and
            // its amount is text, JE-6 has another maker and a date that cannot be read, and JE-7
            // is already decided.
            fx.server->entries = {entry(5, {{"created_by_id", 7.0}, {"amount", "1500"}}),
                                  entry(6, {{"created_by_id", 9}, {"entry_date", "soon"}}),
                                  entry(7, {{"status", "APPROVED"}})};
            fx.server->balances = {balance(11)};
        }
        // Both holds are in place before the route is pushed. Otherwise the replies could arrive
        // before the test looks, and neither the loader page nor the dash on the balances tab
        // would be seen for certain.
        fx.backend->hold("GET", kMeta);
        fx.backend->hold("GET", kBalances);
        fx.pushRoute(accounting_routes::journalEntries());
        JournalEntriesScreen *screen = nullptr;
        // The page is polled from the navigator, since the cast gives null for as long as the
        // current page is something else.
        QVERIFY(QTest::qWaitFor([&] {
            screen = qobject_cast<JournalEntriesScreen *>(fx.nav->currentPage());
            return screen != nullptr;
        }));
        QVERIFY(fx.backend->waitForHeld("GET", kMeta, 1));
        QCOMPARE(screen->page(), int(JournalEntriesScreen::LoadingPage));
        fx.backend->release("GET", kMeta);
        QTRY_COMPARE(screen->page(), int(JournalEntriesScreen::DeskPage));
        QTRY_VERIFY(!screen->isEntriesLoading());
        // The entries have arrived while the balances are still held, so the two tab counts must
        // be independent: a dash for the unknown figure beside 2 pending, which are JE-5 and JE-6.
        QCOMPARE(screen->tabText(0), QStringLiteral("Open Balances (–)"));
        QCOMPARE(screen->tabText(1), QStringLiteral("Entries • 2 pending"));
        fx.backend->release("GET", kBalances);
        QTRY_COMPARE(screen->tabText(0), QStringLiteral("Open Balances (1)"));
        QCOMPARE(screen->currentTab(), int(JournalEntriesScreen::BalancesTab));

        screen->setCurrentTab(JournalEntriesScreen::EntriesTab);
        QTRY_COMPARE(visibleCardCodes(screen), (QStringList{"JE-5", "JE-6", "JE-7"}));
        QWidget *own = cardOf(screen, "JE-5");
        QCOMPARE(child<QLabel>(own, "journalOwnNote")->text(),
                 QStringLiteral("Raised by you -- another admin approves"));
        // findChild finds hidden widgets too, so this proves the button was not created at all for
        // the maker, rather than merely hidden.
        QVERIFY(!own->findChild<QPushButton *>("journalApprove"));
        QCOMPARE(child<QLabel>(own, "journalEntryAmount")->text(), QStringLiteral("₹1,500.00"));
        QCOMPARE(child<QLabel>(own, "journalEntryDate")->text(), QStringLiteral("03-04-2026"));
        QCOMPARE(child<QLabel>(own, "journalEntryParty")->text(),
                 QStringLiteral("Asha Rao  •  Orbit Pharma"));
        QWidget *other = cardOf(screen, "JE-6");
        QVERIFY(child<QPushButton>(other, "journalApprove")->isVisible());
        QVERIFY(child<QPushButton>(other, "journalReject")->isVisible());
        // A date that cannot be read leaves the label empty; the raw text "soon" must not reach
        // the card.
        QCOMPARE(child<QLabel>(other, "journalEntryDate")->text(), QString());
        QWidget *done = cardOf(screen, "JE-7");
        QVERIFY(!done->findChild<QPushButton *>("journalApprove"));
        QVERIFY(!done->findChild<QLabel *>("journalOwnNote"));
    }

    // The checker approves with empty remarks: {"remarks": ""} is posted once, a second press
    // while it posts sends nothing, the message names the entry and both lists reload.
    void approvesOnceAndReloads()
    {
        open();
        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->entries = {entry(5)};
            fx.server->balances = {balance(15, {{"code", "SL-15"}}), balance(16)};
        }
        JournalEntriesScreen *screen = push();
        QVERIFY(screen);
        screen->setCurrentTab(JournalEntriesScreen::EntriesTab);
        QWidget *card = cardOf(screen, "JE-5");
        QVERIFY(card);
        // Counts are taken once the screen is open, so that a larger number later can only come
        // from loads after the decision.
        const int entryLoads = fx.backend->requests("GET", kEntries).size();
        const int balanceLoads = fx.backend->requests("GET", kBalances).size();

        // Holding the POST keeps the decision in flight for as long as the checks on the locked
        // state need it.
        fx.backend->hold("POST", decisionPath(5, "approve"));
        click(child<QPushButton>(card, "journalApprove"));
        QDialog *dialog = waitForDialog("journalApprove");
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "journalApproveTitle")->text(), QStringLiteral("Approve JE-5"));
        click(child<QAbstractButton>(dialog, "journalApproveConfirm"));
        QVERIFY(fx.backend->waitForHeld("POST", decisionPath(5, "approve"), 1));
        // A second press while it posts: the buttons are locked and a direct call sends nothing.
        // The cards may be drawn again meanwhile: the one on show at each look.
        const auto approveOnCard = [screen]() -> QPushButton * {
            QWidget *now = cardOf(screen, "JE-5");
            return now ? now->findChild<QPushButton *>("journalApprove") : nullptr;
        };
        QTRY_VERIFY(approveOnCard() && !approveOnCard()->isEnabled());
        // The spy exists before the POST is released, so the signal that ends the decision cannot
        // slip by unseen.
        QSignalSpy finished(screen, &JournalEntriesScreen::decisionFinished);
        detach(screen->approve(entry(5)));
        // Checked at once, without waiting: a second approve() during the posting must turn back
        // before it opens a dialog.
        QVERIFY(!norvane::test::openDialog("journalApprove"));
        fx.backend->release("POST", decisionPath(5, "approve"));
        QTRY_VERIFY(fx.waitForSnack(QStringLiteral("JE-5 approved -- balance settled")));
        QTRY_COMPARE(finished.size(), 1);
        const auto posts = fx.backend->requests("POST", decisionPath(5, "approve"));
        QCOMPARE(posts.size(), 1);
        // The body is compared byte for byte. Empty remarks are sent as an empty string; the key
        // is not left out.
        QCOMPARE(posts.first().body, QByteArray(R"({"remarks":""})"));
        // These two checks do not wait, so both reloads must already have been requested by the
        // time decisionFinished has been seen.
        QVERIFY(fx.backend->requests("GET", kEntries).size() > entryLoads);
        QVERIFY(fx.backend->requests("GET", kBalances).size() > balanceLoads);
        QCOMPARE(fx.server->statusOf(5), QStringLiteral("APPROVED"));
        // Two balances were set up and one remains, so the approval has taken one off on the
        // server and the reload has brought the shorter list to the screen.
        QTRY_COMPARE(screen->balances().size(), 1);
        // JE-5 stays in the list after its approval, but its redrawn card no longer has an approve
        // button.
        QTRY_VERIFY(cardOf(screen, "JE-5") && !approveOnCard());
    }

    // The server refuses a decision by the maker, without the right, or on an entry that is not
    // pending; the desk shows the refusal, the dialog comes back with it, the card stays as it
    // was and nothing is reloaded.
    void refusalsAreShown_data()
    {
        QTest::addColumn<QJsonObject>("meta");
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("shown");
        QTest::newRow("maker") << meta({{"user_id", 7}}) << entry(5)
                               << QStringLiteral("The maker of an entry cannot decide it.");
        QTest::newRow("no right") << meta({{"can_approve", false}}) << entry(5)
                                  << QStringLiteral("You may not approve journal entries.");
        QTest::newRow("not pending") << meta() << entry(5, {{"status", "APPROVED"}})
                                     << QStringLiteral("Only a pending entry can be decided.");
    }
    void refusalsAreShown()
    {
        QFETCH(QJsonObject, meta);
        QFETCH(QJsonObject, entry);
        QFETCH(QString, shown);
        open();
        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->metaReply = meta;
            fx.server->entries = {entry};
        }
        JournalEntriesScreen *screen = push();
        QVERIFY(screen);
        const int entryLoads = fx.backend->requests("GET", kEntries).size();
        // decisionFinished also follows a refused decision, so one signal marks the end of the
        // attempt whatever its outcome.
        QSignalSpy finished(screen, &JournalEntriesScreen::decisionFinished);
        // The card offers nothing here; a stale card's press still goes to the server.
        detach(screen->approve(entry));
        // A QPointer turns null when its dialog is destroyed. That lets the test see the first
        // dialog go, and then hold the second one in the same variable.
        QPointer<QDialog> dialog = waitForDialog("journalApprove");
        QVERIFY(dialog);
        click(child<QAbstractButton>(dialog, "journalApproveConfirm"));
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(fx.waitForSnack(shown));
        // The first dialog must be gone before the next wait, or waitForDialog() could find the
        // old one and prove nothing about a return.
        QTRY_VERIFY(!dialog);
        dialog = waitForDialog("journalApprove");
        QVERIFY2(dialog, "the dialog did not come back");
        QCOMPARE(child<QLabel>(dialog, "journalApproveFailure")->text(), shown);
        screen->setCurrentTab(JournalEntriesScreen::EntriesTab);
        QTRY_VERIFY(cardOf(screen, "JE-5"));
        QVERIFY(!cardOf(screen, "JE-5")->findChild<QLabel *>("journalRefusal"));
        // Looks through all labels of the card, so the refusal text is caught whatever the object
        // name of the label that carries it.
        for (QLabel *line : cardOf(screen, "JE-5")->findChildren<QLabel *>())
            QVERIFY2(!line->text().contains(shown), qPrintable(line->objectName()));
        // Nothing was typed, so Cancel closes the returned dialog directly. With typed remarks a
        // question comes first, as failedDecisionComesBackWithWhatWasTyped() shows.
        click(child<QAbstractButton>(dialog, "journalApproveCancel"));
        QTRY_VERIFY(!norvane::test::openDialog("journalApprove"));
        // One POST in total: neither the return of the dialog nor its Cancel sends the decision
        // again. The entry loads also stay at the earlier count.
        QCOMPARE(fx.backend->requests("POST", decisionPath(5, "approve")).size(), 1);
        QCOMPARE(fx.backend->requests("GET", kEntries).size(), entryLoads);
        // Compared with the row's own status, which is APPROVED in the last row, so the check
        // means unchanged rather than pending.
        QCOMPARE(fx.server->statusOf(5), entry.value("status").toString());
    }

    // A decision whose send fails brings its dialog back with what was typed and why it failed;
    // leaving it then asks first, and a resend that goes through closes it.
    void failedDecisionComesBackWithWhatWasTyped_data()
    {
        QTest::addColumn<bool>("approving");
        QTest::newRow("approve") << true;
        QTest::newRow("reject") << false;
    }
    void failedDecisionComesBackWithWhatWasTyped()
    {
        QFETCH(bool, approving);
        open();
        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->entries = {entry(5)};
        }
        // Path, dialog name and field name all follow from the one flag, so both decisions go
        // through the same steps and must behave alike.
        const QString path = decisionPath(5, approving ? "approve" : "reject");
        // Replaces the reply for this path alone. The fault then comes from the ledger rather than
        // from the entry, and the same decision can go through later.
        fx.backend->on("POST", path,
                       FakeBackend::json(400, QJsonObject{{"detail", "The ledger is locked."}}));
        JournalEntriesScreen *screen = push();
        QVERIFY(screen);
        QSignalSpy finished(screen, &JournalEntriesScreen::decisionFinished);
        const QString name = approving ? "journalApprove" : "journalReject";
        const QString field = approving ? "journalApproveRemarks" : "journalRejectReason";
        // The approve dialog takes its remarks in a single-line field and the reject dialog takes
        // its reason in a multi-line one, so the text is read through different widget types.
        const auto typedIn = [&](QDialog *dialog) {
            if (approving)
                return child<QLineEdit>(dialog, field)->text();
            return child<QPlainTextEdit>(dialog, field)->toPlainText();
        };
        detach(approving ? screen->approve(entry(5)) : screen->reject(entry(5)));
        QPointer<QDialog> dialog = waitForDialog(name);
        QVERIFY(dialog);
        if (approving)
            typeText(child<QLineEdit>(dialog, field), "Voucher checked");
        else
            typeText(child<QPlainTextEdit>(dialog, field), "Voucher checked");
        click(child<QAbstractButton>(dialog, name + "Confirm"));
        QTRY_COMPARE(finished.size(), 1);
        // Waits for the first dialog to be destroyed, so that the one found next is certainly the
        // returned one.
        QTRY_VERIFY(!dialog);
        dialog = waitForDialog(name);
        QVERIFY2(dialog, "the dialog did not come back");
        QCOMPARE(typedIn(dialog), QStringLiteral("Voucher checked"));
        QCOMPARE(child<QLabel>(dialog, name + "Failure")->text(),
                 QStringLiteral("The ledger is locked."));

        // What came back counts as typed: Cancel asks before it goes.
        click(child<QAbstractButton>(dialog, name + "Cancel"));
        QDialog *ask = waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        // Keep means staying: the question closes and the decision dialog must survive with its
        // text, ready for the resend.
        click(ask, "leaveGuardKeep");
        QTRY_VERIFY(!norvane::test::openDialog("leaveGuardDialog"));
        QTest::qWait(50); // the answer reaches the guard
        // Checks the pointer as well as the open dialog by name: it is the same dialog object that
        // is still there, not a third one opened in its place.
        QVERIFY(dialog && norvane::test::openDialog(name));

        // The path now answers with success, and the resend starts from the returned dialog
        // without anything being typed again.
        fx.backend->on("POST", path, FakeBackend::json(200, QJsonObject{{"ok", true}}));
        click(child<QAbstractButton>(dialog, name + "Confirm"));
        QTRY_COMPARE(finished.size(), 2);
        QTRY_VERIFY(!norvane::test::openDialog(name));
        QVERIFY(fx.waitForSnack(approving ? "JE-5 approved" : "JE-5 rejected"));
        const auto posts = fx.backend->requests("POST", path);
        QCOMPARE(posts.size(), 2);
        // Equal bodies show that the resend carries the same text the user typed the first time,
        // through the failure and the leave question.
        QCOMPARE(posts.first().body, posts.last().body);
    }

    // A reason of spaces never reaches the server; a real one is posted trimmed.
    void rejectNeedsAReason()
    {
        open();
        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->entries = {entry(5)};
        }
        JournalEntriesScreen *screen = push();
        QVERIFY(screen);
        screen->setCurrentTab(JournalEntriesScreen::EntriesTab);
        QSignalSpy finished(screen, &JournalEntriesScreen::decisionFinished);
        click(child<QPushButton>(cardOf(screen, "JE-5"), "journalReject"));
        QDialog *dialog = waitForDialog("journalReject");
        QVERIFY(dialog);
        typeText(child<QPlainTextEdit>(dialog, "journalRejectReason"), "   ");
        click(child<QAbstractButton>(dialog, "journalRejectConfirm"));
        // The signal fires for an attempt stopped before sending too, so waiting on it works here
        // although no request is made.
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(fx.waitForSnack(QStringLiteral("Give a reason for rejecting.")));
        QCOMPARE(fx.backend->requests("POST", decisionPath(5, "reject")).size(), 0);

        click(child<QPushButton>(cardOf(screen, "JE-5"), "journalReject"));
        dialog = waitForDialog("journalReject");
        QVERIFY(dialog);
        typeText(child<QPlainTextEdit>(dialog, "journalRejectReason"), "  wrong deal ");
        click(child<QAbstractButton>(dialog, "journalRejectConfirm"));
        // The spy has not been cleared, so the second attempt brings the count to 2.
        QTRY_COMPARE(finished.size(), 2);
        QVERIFY(fx.waitForSnack(QStringLiteral("JE-5 rejected")));
        const auto posts = fx.backend->requests("POST", decisionPath(5, "reject"));
        QCOMPARE(posts.size(), 1);
        // "  wrong deal " loses the spaces at both ends and keeps the one between the words.
        QCOMPARE(posts.first().body, QByteArray(R"({"reason":"wrong deal"})"));
        QCOMPARE(fx.server->statusOf(5), QStringLiteral("REJECTED"));
    }

    // A failed meta: a 403 reads as no access (the locked page, Refresh asks again), anything
    // else as the backend's message or a short text with the status, with Retry (never a
    // locked page); never "Exception: " or the HTML page.
    void metaFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        // The body plays no part in a 403: its text is fixed. For other statuses a readable detail
        // is shown, as "Journal is closed" for the 400, while an HTML body gives way to the status
        // number, as in "Request failed (500)".
        QTest::newRow("403 page") << 403 << QByteArray("<html><body>Forbidden</body></html>")
                                  << QStringLiteral("You do not have access to journal entries.");
        QTest::newRow("500 page") << 500 << QByteArray("<html><body>Oops</body></html>")
                                  << QStringLiteral("Failed to load: Request failed (500)");
        QTest::newRow("json message") << 400 << QByteArray(R"({"detail":"Journal is closed"})")
                                      << QStringLiteral("Failed to load: Journal is closed");
    }
    void metaFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        open();
        // The content type follows the body, so the two HTML rows are served as pages and the
        // detail row as JSON.
        const bool html = body.startsWith('<');
        // The first request fails and the second gets a good meta, so one press of Refresh or
        // Retry is enough to reach the desk.
        fx.backend->onSequence("GET", kMeta,
                               {FakeBackend::bytes(status, body,
                                                   html ? "text/html" : "application/json"),
                                FakeBackend::json(200, meta())});
        JournalEntriesScreen *screen = push();
        QVERIFY(screen);
        QVERIFY(!child<QWidget>(screen, "journalTabRow")->isVisible());
        // Guards the data rows themselves: the comparisons below are exact, so an expected text
        // holding such a fragment would otherwise make the fault pass.
        QVERIFY(!shown.contains("Exception") && !shown.contains("<html"));
        // The two failures are different pages with different ways out: the 403 page is left by
        // the app bar's Refresh, the other by the Retry button inside the failure block.
        if (status == 403) {
            QCOMPARE(screen->page(), int(JournalEntriesScreen::MessagePage));
            QCOMPARE(child<QLabel>(screen, "journalMetaError")->text(), shown);
            click(child<QAbstractButton>(screen, "appBarRefresh"));
        } else {
            QCOMPARE(screen->page(), int(JournalEntriesScreen::FailedPage));
            auto *failure = child<ErrorRetryBlock>(screen, "journalMetaFailure");
            QVERIFY(failure->isVisible());
            QCOMPARE(failure->message(), shown);
            click(child<QAbstractButton>(failure, "errorRetryButton"));
        }
        QTRY_COMPARE(screen->page(), int(JournalEntriesScreen::DeskPage));
        // Exactly two requests, the first load and the one pressed for. The screen does not ask
        // again by itself.
        QCOMPARE(fx.backend->requests("GET", kMeta).size(), 2);
        QVERIFY(child<QWidget>(screen, "journalTabRow")->isVisible());
    }

    // Chips and search ask the server again; the search waits 350 ms after the last key; a
    // failed load shows the backend's message with Retry, never the earlier rows.
    // A failed reload of the entries or balances on show keeps them under the not-current
    // notice, which alone tells the failure (no snack as well); Try again recovers; another
    // status that fails shows the failure alone.
    void failedReloadKeepsTheCards()
    {
        open();
        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->entries = {entry(5), entry(6, {{"status", "REJECTED"}})};
            fx.server->balances = {balance(11)};
        }
        JournalEntriesScreen *screen = push();
        QVERIFY(screen);
        screen->setCurrentTab(JournalEntriesScreen::EntriesTab);
        QTRY_VERIFY(!screen->isEntriesLoading());
        auto *entries = child<LoadedStateView>(screen, "journalEntriesState");
        QTRY_COMPARE(entries->phase(), LoadedStateView::Phase::Rows);
        const QStringList shown = visibleCardCodes(screen);
        QCOMPARE(shown.size(), 2);

        // The cards are on show by now, so this failure hits a reload of a list the screen already
        // has.
        fx.backend->on("GET", kEntries,
                       FakeBackend::json(500, QJsonObject{{"detail", "Journal is down"}}));
        QSignalSpy loaded(screen, &JournalEntriesScreen::entriesLoaded);
        detach(screen->loadEntries());
        // entriesLoaded is emitted for a failed load too; it tells that the load has ended, not
        // that it went well.
        QVERIFY(loaded.wait(5000));
        QCOMPARE(entries->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(visibleCardCodes(screen), shown);
        QVERIFY(child<QWidget>(entries, "loadedStateStale")->isVisible());
        QCOMPARE(fx.snackText(), QString());

        // Puts the fake server's own replies back in place of the failing one, so the retry can
        // succeed.
        fx.server->install(*fx.backend);
        loaded.clear();
        click(entries, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(loaded.wait(5000));
        QCOMPARE(entries->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!child<QWidget>(entries, "loadedStateStale")->isVisible());

        // The same failure again, but now with a change of status. The cards held are those of all
        // statuses and would be wrong under the Rejected chip, so the phase must be Failed and not
        // Stale.
        fx.backend->on("GET", kEntries,
                       FakeBackend::json(500, QJsonObject{{"detail", "Journal is down"}}));
        loaded.clear();
        click(screen, QStringLiteral("journalStatusChipREJECTED"));
        QVERIFY(loaded.wait(5000));
        QCOMPARE(entries->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(visibleCardCodes(screen).isEmpty());
        // A failed load after a chip change does show a snack bar. It is cleared here, or the
        // check for an empty snack at the end would read this earlier message.
        SnackBar::hideAll();

        // Balances follow the same rule. Their tab must be on show first, because isVisible() is
        // false for anything on a hidden tab.
        screen->setCurrentTab(JournalEntriesScreen::BalancesTab);
        auto *balances = child<LoadedStateView>(screen, "journalBalancesState");
        QTRY_COMPARE(balances->phase(), LoadedStateView::Phase::Rows);
        fx.backend->on("GET", kBalances,
                       FakeBackend::json(500, QJsonObject{{"detail", "Balances are down"}}));
        QSignalSpy balanced(screen, &JournalEntriesScreen::balancesLoaded);
        detach(screen->loadBalances());
        QVERIFY(balanced.wait(5000));
        QCOMPARE(balances->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(balances->content()->isVisible());
        QVERIFY(child<QWidget>(balances, "loadedStateStale")->isVisible());
        QCOMPARE(fx.snackText(), QString());
    }

    // The strip, the Pending chip and the tabs tell the figures of a summary had: a failed
    // first load tells none (never 0 or ₹0.00), a failed reload keeps them with the cards,
    // another status that fails drops them.
    void figuresNeverZeroUnderAFailure()
    {
        open();
        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->entries = {entry(5), entry(6, {{"status", "REJECTED"}})};
            fx.server->balances = {balance(11)};
        }
        // One failing reply serves both lists. It is set before push(), so that the very first
        // loads fail and the screen has no earlier figures to fall back on.
        const FakeBackend::Response down = FakeBackend::json(500, QJsonObject{{"detail", "Journal is down"}});
        fx.backend->on("GET", kEntries, down);
        fx.backend->on("GET", kBalances, down);
        JournalEntriesScreen *screen = push();
        QVERIFY(screen);
        screen->setCurrentTab(JournalEntriesScreen::EntriesTab);
        auto *entries = child<LoadedStateView>(screen, "journalEntriesState");
        auto *balances = child<LoadedStateView>(screen, "journalBalancesState");
        QTRY_COMPARE(entries->phase(), LoadedStateView::Phase::Failed);
        QTRY_COMPARE(balances->phase(), LoadedStateView::Phase::Failed);
        // Gives a tile as "value|caption" so that both parts are compared at once: "—|" is a dash
        // with no caption. An unknown label gives an empty string, which matches none of the
        // expected texts.
        const auto tile = [screen](const QString &label) {
            // A refresh replaces the tiles; the old ones go on the next deferred delete.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (auto *frame : screen->findChildren<QFrame *>(QStringLiteral("journalTile")))
                if (frame->property("tileLabel").toString() == label)
                    return child<QLabel>(frame, "journalTileValue")->text() + QLatin1Char('|') +
                           child<QLabel>(frame, "journalTileCaption")->text();
            return QString();
        };
        const auto pendingChip = [screen] {
            return child<QPushButton>(screen, "journalStatusChipPENDING")->text();
        };
        QTRY_COMPARE(tile("Pending approval"), QStringLiteral("—|"));
        QCOMPARE(tile("Settled this month"), QStringLiteral("—|"));
        QCOMPARE(tile("Balances due"), QStringLiteral("—|"));
        QCOMPARE(tile("Excess"), QStringLiteral("—|"));
        // Without a summary the chip drops its count altogether; "Pending (0)" would state a
        // figure nobody has received.
        QCOMPARE(pendingChip(), QStringLiteral("Pending"));
        QCOMPARE(screen->tabText(JournalEntriesScreen::BalancesTab),
                 QStringLiteral("Open Balances (–)"));

        fx.server->install(*fx.backend);
        QSignalSpy loaded(screen, &JournalEntriesScreen::entriesLoaded);
        QSignalSpy balanced(screen, &JournalEntriesScreen::balancesLoaded);
        // The two loads run side by side and may end in either order.
        detach(screen->loadEntries());
        detach(screen->loadBalances());
        QVERIFY(loaded.wait(5000));
        // The balances may already have ended while the entries were waited for. wait() would then
        // look for a further signal and time out, so the count is polled instead.
        QTRY_COMPARE(balanced.size(), 1);
        // Kept as the reference for the failed reload below. Only JE-5 is pending, since JE-6 is
        // rejected, hence the value 1 with an amount as caption.
        const QString pending = tile("Pending approval");
        QVERIFY2(pending.startsWith(QStringLiteral("1|₹")), qPrintable(pending));
        QVERIFY2(tile("Balances due").startsWith(QStringLiteral("1|₹")), qPrintable(tile("Balances due")));
        QCOMPARE(pendingChip(), QStringLiteral("Pending (1)"));
        QCOMPARE(screen->tabText(JournalEntriesScreen::BalancesTab),
                 QStringLiteral("Open Balances (1)"));

        fx.backend->on("GET", kEntries, down);
        loaded.clear();
        detach(screen->loadEntries());
        QVERIFY(loaded.wait(5000));
        QCOMPARE(entries->phase(), LoadedStateView::Phase::Stale);
        // After a failed reload of the same list the tile must read exactly as before, caption
        // included.
        QCOMPARE(tile("Pending approval"), pending);
        QCOMPARE(pendingChip(), QStringLiteral("Pending (1)"));

        loaded.clear();
        // Another status makes the kept summary belong to a list no longer on show, so both the
        // tile and the chip lose their figures.
        click(screen, QStringLiteral("journalStatusChipREJECTED"));
        QVERIFY(loaded.wait(5000));
        QCOMPARE(entries->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(tile("Pending approval"), QStringLiteral("—|"));
        QCOMPARE(pendingChip(), QStringLiteral("Pending"));
        // This tile is fed by the balances load, which has not failed since, so the failure of the
        // entries must leave it alone.
        QVERIFY2(tile("Balances due").startsWith(QStringLiteral("1|₹")), qPrintable(tile("Balances due")));
    }

    // Follows the query the entries list sends as search and status change. Typing is held back
    // until the keys rest, while a chip loads at once with the search last applied. Each case is
    // judged by the recorded query strings, so the order of the parameters counts as well.
    void entriesFilters()
    {
        open();
        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->entries = {entry(5), entry(6, {{"status", "REJECTED"}})};
        }
        JournalEntriesScreen *screen = push();
        QVERIFY(screen);
        screen->setCurrentTab(JournalEntriesScreen::EntriesTab);
        // With no filter set the request carries no query at all, rather than empty parameters.
        QCOMPARE(fx.backend->requests("GET", kEntries).first().query.query(), QString());
        QCOMPARE(child<QPushButton>(screen, "journalStatusChipPENDING")->text(),
                 QStringLiteral("Pending (1)"));

        // Forgets the requests recorded so far, so the counts below start at zero.
        fx.backend->clear();
        typeText(screen, "journalEntriesSearch", "abc");
        // 200 ms is inside the 350 ms wait, so nothing may have gone out yet. Once the request
        // comes, a further 400 ms covers another full wait, and the count must still be 1 for the
        // three letters typed.
        QTest::qWait(200);
        QCOMPARE(fx.backend->requests("GET", kEntries).size(), 0);
        QVERIFY(fx.backend->waitForRequests("GET", kEntries, 1));
        QTest::qWait(400);
        const auto searched = fx.backend->requests("GET", kEntries);
        QCOMPARE(searched.size(), 1);
        QCOMPARE(searched.first().query.query(), QStringLiteral("search=abc"));
        QTRY_VERIFY(!screen->isEntriesLoading());
        QCOMPARE(child<QLabel>(screen, "journalEntriesEmpty")->text(),
                 QStringLiteral("No entries here yet"));

        fx.backend->clear();
        // Emptying the field starts the wait anew, and the chip is pressed before it ends. The
        // chip's load therefore still carries abc, and a second load without the search follows
        // when the wait is over.
        child<QLineEdit>(screen, "journalEntriesSearch")->clear();
        click(screen, "journalStatusChipPENDING");
        QVERIFY(fx.backend->waitForRequests("GET", kEntries, 1));
        QCOMPARE(fx.backend->requests("GET", kEntries).first().query.query(),
                 QStringLiteral("status=PENDING&search=abc"));
        QVERIFY(fx.backend->waitForRequests("GET", kEntries, 2));
        QCOMPARE(fx.backend->requests("GET", kEntries).at(1).query.query(),
                 QStringLiteral("status=PENDING"));
        QTRY_COMPARE(visibleCardCodes(screen), QStringList{"JE-5"});

        // Rejected: none of those, and a failed load shows its reason, not the earlier rows.
        fx.backend->on("GET", kEntries,
                       FakeBackend::bytes(502, "<html>Bad gateway</html>", "text/html"));
        click(screen, "journalStatusChipREJECTED");
        // An HTML body gives no message of its own, so the snack bar names the status. The rows of
        // the Pending list must go too, as they do not answer the new filter.
        QVERIFY(fx.waitForSnack(QStringLiteral("Could not load entries: Request failed (502)")));
        QTRY_VERIFY(visibleCardCodes(screen).isEmpty());
        QVERIFY(!fx.snackText().contains("Exception"));
    }

    // The strip: 5 tiles in one row at 1300, rows of 3 at 800, of 2 at 600; no "Waiting on
    // you" without the right.
    void summaryStrip_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("canApprove");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("tiles");
        // The columns never exceed the tiles: at 1300 there is room for five, but a user without
        // the right has four tiles and so four columns. Five tiles in three columns at 800 make
        // two rows.
        QTest::newRow("1300") << 1300 << true << 5 << 5;
        QTest::newRow("1300 maker only") << 1300 << false << 4 << 4;
        QTest::newRow("800") << 800 << true << 3 << 5;
        QTest::newRow("600") << 600 << false << 2 << 4;
    }
    void summaryStrip()
    {
        QFETCH(int, width);
        QFETCH(bool, canApprove);
        QFETCH(int, columns);
        QFETCH(int, tiles);
        // The window is made 48 pixels wider than the figure in the row, 1348 for 1300, so the
        // row's width stands for the space inside it and not for the window.
        open(QSize(width + 24 + 24, 860));
        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->metaReply = meta({{"can_approve", canApprove}});
        }
        JournalEntriesScreen *screen = push();
        QVERIFY(screen);
        // Polled because the tiles depend on loaded data. Their labels also show which tile goes
        // missing, not just how many there are.
        QTRY_COMPARE(screen->tileLabels().size(), tiles);
        QCOMPARE(screen->tileLabels().contains("Waiting on you"), canApprove);
        QCOMPARE(screen->tileLabels().first(), QStringLiteral("Pending approval"));
        QCOMPARE(screen->stripColumns(), columns);
    }

    // "Sale", "Balance due" and "≤ ₹100" ask for deal_type=SALE&direction=SHORT&max_amount=100;
    // a deal type change clears the bucket, a direction change keeps it; Buy lists BUY buckets.
    void balanceFilters()
    {
        open();
        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->balances = {balance(11)};
        }
        JournalEntriesScreen *screen = push();
        QVERIFY(screen);
        QCOMPARE(fx.backend->requests("GET", kBalances).first().query.query(), QString());
        // One at a time: loads in flight together may reach the server in either order.
        click(screen, "journalDealType1");
        // Request counts run on from the opening load, so the first filter makes it 2. Waiting for
        // each one keeps last() on the request of the click just made.
        QVERIFY(fx.backend->waitForRequests("GET", kBalances, 2));
        click(screen, "journalDirection1");
        QVERIFY(fx.backend->waitForRequests("GET", kBalances, 3));
        click(screen, "journalAmountChip2");
        QVERIFY(fx.backend->waitForRequests("GET", kBalances, 4));
        QCOMPARE(fx.backend->requests("GET", kBalances).last().query.query(),
                 QStringLiteral("deal_type=SALE&direction=SHORT&max_amount=100"));
        // Another amount chip replaces the limit: max_amount goes from 100 to 0.99.
        click(screen, "journalAmountChip0");
        QVERIFY(fx.backend->waitForRequests("GET", kBalances, 5));
        QCOMPARE(fx.backend->requests("GET", kBalances).last().query.queryItemValue("max_amount"),
                 QStringLiteral("0.99"));

        auto *bucket = child<QComboBox>(screen, "journalBucketFilter");
        QCOMPARE(bucket->count(), 3); // All balances and the two SALE buckets
        // Setting the index in code does not emit activated(), which Qt keeps for a choice made by
        // the user. The test emits it itself so that the screen sees a choice.
        bucket->setCurrentIndex(2);
        emit bucket->activated(2);
        QVERIFY(fx.backend->waitForRequests("GET", kBalances, 6));
        QCOMPARE(fx.backend->requests("GET", kBalances).last().query.queryItemValue("bucket"),
                 QStringLiteral("SALE_BA"));
        // Buckets depend on the deal type and not on the direction, so SALE_BA stays in the query
        // here.
        click(screen, "journalDirection2");
        QVERIFY(fx.backend->waitForRequests("GET", kBalances, 7));
        QCOMPARE(fx.backend->requests("GET", kBalances).last().query.query(),
                 QStringLiteral("deal_type=SALE&direction=EXCESS&bucket=SALE_BA&max_amount=0.99"));
        // SALE_BA would make no sense under BUY. The bucket leaves the query, while direction and
        // amount stay as chosen.
        click(screen, "journalDealType2");
        QVERIFY(fx.backend->waitForRequests("GET", kBalances, 8));
        QCOMPARE(fx.backend->requests("GET", kBalances).last().query.query(),
                 QStringLiteral("deal_type=BUY&direction=EXCESS&max_amount=0.99"));
        // The list is rebuilt as All balances and the single BUY bucket, and the selection returns
        // to the first item so that it agrees with the query sent.
        QCOMPARE(bucket->count(), 2);
        QCOMPARE(bucket->itemText(1), QStringLiteral("Vendor (buy)"));
        QCOMPARE(bucket->currentIndex(), 0);
    }

    // Settle cells: disabled without the create right; a blocked balance shows its chip.
    void settleCells()
    {
        open();
        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->metaReply = meta({{"can_create", false}});
            // One free balance and two blocked ones. Number 12 has no entry code and falls back to
            // a general text about payments; number 13 names the entry that blocks it.
            fx.server->balances = {balance(11),
                                   balance(12, {{"blocked", true}, {"pending_entry", ""}}),
                                   balance(13, {{"blocked", true}, {"pending_entry", "JE-9"},
                                                {"direction", "EXCESS"}})};
        }
        JournalEntriesScreen *screen = push();
        QVERIFY(screen);
        // Three balances but one button: a blocked row gets a chip in place of Settle. Without the
        // right the free row keeps its button, disabled.
        QTRY_COMPARE(screen->findChildren<QPushButton *>("journalSettle").size(), 1);
        QVERIFY(!screen->findChild<QPushButton *>("journalSettle")->isEnabled());
        const auto chips = screen->findChildren<PillLabel *>("journalBlockedChip");
        QCOMPARE(chips.size(), 2);
        QCOMPARE(chips.at(0)->text(), QStringLiteral("Pending pay"));
        QCOMPARE(chips.at(0)->parentWidget()->toolTip(),
                 QStringLiteral("Payments waiting for approval"));
        QCOMPARE(chips.at(1)->parentWidget()->toolTip(),
                 QStringLiteral("JE-9 is waiting for approval"));
        QCOMPARE(chips.at(1)->text(), QStringLiteral("JE-9"));
        QSignalSpy settled(screen, &JournalEntriesScreen::settleFinished);
        // A disabled button takes no click, so the method is called directly. It must check the
        // right itself, tell the user, and open no form.
        detach(screen->openSettle(balance(11)));
        QVERIFY(fx.waitForSnack(QStringLiteral("You can approve entries but not raise them.")));
        QVERIFY(!norvane::test::openDialog("journalFormDialog"));
    }

    // Settle end to end: the form opens at 0.45 with ROUND_OFF; a raised entry shows among
    // the pending entries at once and its balance is marked.
    void settleRaisesAPendingEntry()
    {
        open();
        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->balances = {balance(11)};
        }
        JournalEntriesScreen *screen = push();
        QVERIFY(screen);
        // The button is laid out with the rows; a loaded machine shows it a little later.
        QTRY_VERIFY(screen->findChild<QPushButton *>("journalSettle") &&
                    screen->findChild<QPushButton *>("journalSettle")->isVisible());
        // Created before the click, so the signal that ends the settlement is counted from the
        // start.
        QSignalSpy settled(screen, &JournalEntriesScreen::settleFinished);
        click(screen->findChild<QPushButton *>("journalSettle"));
        QDialog *dialog = waitForDialog("journalFormDialog");
        QVERIFY(dialog);
        auto *form = child<JournalEntryForm>(dialog, "journalEntryForm");
        QCOMPARE(child<QLineEdit>(form, "journalFormAmount")->text(), QStringLiteral("0.45"));
        QCOMPARE(form->reason(), QStringLiteral("ROUND_OFF"));
        // The form cannot be raised the moment it opens; pressing Raise before canRaise() is true
        // would do nothing useful and leave the wait below to time out.
        QTRY_VERIFY(form->canRaise());
        click(child<QPushButton>(form, "journalFormRaise"));
        QTRY_COMPARE(settled.size(), 1);
        QVERIFY(fx.waitForSnack(QStringLiteral("Journal entry raised -- waiting for approval")));
        // After raising, the screen moves by itself from the balances to the entries and narrows
        // them to Pending, so the user sees the new entry at once.
        QCOMPARE(screen->currentTab(), int(JournalEntriesScreen::EntriesTab));
        QCOMPARE(screen->statusFilter(), QStringLiteral("PENDING"));
        QCOMPARE(fx.backend->requests("GET", kEntries).last().query.query(),
                 QStringLiteral("status=PENDING"));
        // The new entry is the fake server's, and the screen shows it only through the reload with
        // status=PENDING. The count on the server confirms that a single entry was made.
        QTRY_COMPARE(visibleCardCodes(screen), QStringList{"JE-100"});
        QCOMPARE(fx.server->countWithStatus("PENDING"), 1);
    }

    // Under 900 wide the decision buttons stand on their own row under the amount, at the
    // right; an empty pending list says nothing waits.
    void narrowCardsAndEmptyPending()
    {
        // 860 lies under the 900 limit, so the screen must report itself as not wide and lay the
        // cards out in the narrow form.
        open(QSize(860, 900));
        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->entries = {entry(5, {{"ledger", QJsonArray{}}})};
        }
        JournalEntriesScreen *screen = push();
        QVERIFY(screen);
        QVERIFY(!screen->isWide());
        screen->setCurrentTab(JournalEntriesScreen::EntriesTab);
        QWidget *card = nullptr;
        // The assignment sits inside the polled condition on purpose: each try looks the card up
        // again, and the last one found is kept for the checks below.
        QTRY_VERIFY((card = cardOf(screen, "JE-5")));
        auto *approve = child<QPushButton>(card, "journalApprove");
        auto *amount = child<QLabel>(card, "journalEntryAmount");
        QTRY_VERIFY(approve->isVisible());
        // Both corners are mapped into the card's own coordinates, because the widgets may sit in
        // different layouts and their plain positions would not compare.
        const QPoint a = approve->mapTo(card, QPoint(0, 0));
        const QPoint m = amount->mapTo(card, QPoint(0, 0));
        // The button's top must lie below the bottom of the amount, and its right edge within 40
        // pixels of the card's: on a card 800 wide, beyond 760.
        QVERIFY(a.y() > m.y() + amount->height());
        QVERIFY(a.x() + approve->width() > card->width() - 40);

        // The approve dialog of an entry without a voucher shows the header row alone.
        detach(screen->approve(fx.server->entries.first()));
        QDialog *dialog = waitForDialog("journalApprove");
        QVERIFY(dialog);
        // Account labels belong to voucher lines and the head label to the header row, so zero of
        // the one and a visible other means an empty table, not a missing one.
        QCOMPARE(dialog->findChildren<QLabel *>("ledgerAccount").size(), 0);
        QVERIFY(child<QLabel>(dialog, "ledgerHeadAccount")->isVisible());
        click(child<QAbstractButton>(dialog, "journalApproveCancel"));
        QTRY_VERIFY(!norvane::test::openDialog("journalApprove"));
        QCOMPARE(fx.backend->requests("POST", decisionPath(5, "approve")).size(), 0);

        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->entries.clear();
        }
        // The server's list was emptied behind the screen's back; the chip makes it load again and
        // notice. The empty text is specific to Pending, where other lists say "No entries here
        // yet".
        click(screen, "journalStatusChipPENDING");
        QTRY_VERIFY(visibleCardCodes(screen).isEmpty());
        QTRY_VERIFY(child<QLabel>(screen, "journalEntriesEmpty")->isVisible());
        QCOMPARE(child<QLabel>(screen, "journalEntriesEmpty")->text(),
                 QStringLiteral("Nothing waiting for approval"));
    }

    // A refusal without any text reads "Approval failed" or "Reject failed".
    void refusalsWithoutText()
    {
        open();
        {
            QMutexLocker locked(&fx.server->lock);
            fx.server->entries = {entry(5)};
        }
        // Two ways of having no text: a JSON object without a detail, and an HTML page. Each
        // decision then uses its own fixed message, without the status number that failed loads
        // show.
        fx.backend->on("POST", decisionPath(5, "approve"), FakeBackend::json(400, QJsonObject{}));
        fx.backend->on("POST", decisionPath(5, "reject"),
                       FakeBackend::bytes(500, "<html>oops</html>", "text/html"));
        JournalEntriesScreen *screen = push();
        QVERIFY(screen);
        QSignalSpy finished(screen, &JournalEntriesScreen::decisionFinished);
        detach(screen->approve(entry(5)));
        QDialog *dialog = waitForDialog("journalApprove");
        QVERIFY(dialog);
        click(child<QAbstractButton>(dialog, "journalApproveConfirm"));
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(fx.waitForSnack(QStringLiteral("Approval failed")));
        detach(screen->reject(entry(5)));
        dialog = waitForDialog("journalReject");
        QVERIFY(dialog);
        // Some reason must be typed, since a blank one is stopped before anything is posted and
        // the server's refusal would not be reached.
        typeText(child<QPlainTextEdit>(dialog, "journalRejectReason"), "late");
        click(child<QAbstractButton>(dialog, "journalRejectConfirm"));
        QTRY_COMPARE(finished.size(), 2);
        QVERIFY(fx.waitForSnack(QStringLiteral("Reject failed")));
        QVERIFY(!fx.snackText().contains("html"));
    }

    // The detail: gist, voucher and trail of an approved entry.
    void detailShowsGistVoucherAndTrail()
    {
        open();
        {
            QMutexLocker locked(&fx.server->lock);
            // An amount of 500 against a balance of -750 settles only part of it. The gist shows
            // the balance without its sign, as ₹750.00, and adds the note on the partial
            // settlement.
            fx.server->entries = {entry(5, {{"status", "APPROVED"},
                                            {"amount", 500},
                                            {"balance_at_entry", -750},
                                            {"approved_by", "Chetan Checker"},
                                            {"approved_at", "04-04-2026 11:00"},
                                            {"approval_remarks", ""}})};
        }
        JournalEntriesScreen *screen = push();
        QVERIFY(screen);
        detach(screen->openDetail(fx.server->entries.first()));
        QDialog *dialog = waitForDialog("journalDetail");
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "gistBalance")->text(),
                 QStringLiteral("Balance when raised: ₹750.00 (partial settlement)"));
        const auto accounts = dialog->findChildren<QLabel *>("ledgerAccount");
        // The voucher has a debit line and a credit line. The credited account is indented and led
        // by "To", the usual form of a journal voucher.
        QCOMPARE(accounts.size(), 2);
        QCOMPARE(accounts.at(0)->text(), QStringLiteral("Round off  Dr"));
        QCOMPARE(accounts.at(1)->text(), QStringLiteral("      To Asha Rao"));
        // Index 1 is the credit line. Its figure comes from the entry's ledger, not from the
        // amount of 500 set above, and the debit cell of the same line stays blank rather than
        // showing zero.
        QCOMPARE(dialog->findChildren<QLabel *>("ledgerCredit").at(1)->text(),
                 QStringLiteral("₹0.45"));
        QCOMPARE(dialog->findChildren<QLabel *>("ledgerDebit").at(1)->text(), QString());
        const auto titles = dialog->findChildren<QLabel *>("journalTrailTitle");
        QCOMPARE(titles.size(), 2);
        QCOMPARE(titles.at(1)->text(), QStringLiteral("Approved by Chetan Checker"));
        // The remarks are empty, so the subtitle ends with the time; a separator with nothing
        // after it must not appear.
        QCOMPARE(dialog->findChildren<QLabel *>("journalTrailSubtitle").at(1)->text(),
                 QStringLiteral("04-04-2026 11:00"));
        click(child<QAbstractButton>(dialog, "journalDetailClose"));
        QTRY_VERIFY(!norvane::test::openDialog("journalDetail"));
    }

    // The trail of each status.
    void trailLines()
    {
        // Joins title and subtitle with a bar, so that one string covers both parts of a trail
        // line.
        const auto titles = [](const QJsonObject &e) {
            QStringList t;
            for (const auto &line : journal_dialogs::trailLines(e))
                t << line.first + " | " + line.second;
            return t;
        };
        QCOMPARE(titles(entry(1)), QStringList{"Raised by Maya Maker | 03-04-2026 10:15"});
        // The approver's name is enough to add this line; the status is not set here. Remarks
        // follow the time after a bullet.
        QCOMPARE(titles(entry(1, {{"approved_by", "C"}, {"approved_at", "t"},
                                  {"approval_remarks", "ok"}})).last(),
                 QStringLiteral("Approved by C | t  •  ok"));
        QCOMPARE(titles(entry(1, {{"rejected_by", "C"}, {"rejected_at", "t"},
                                  {"rejection_reason", "no"}})).last(),
                 QStringLiteral("Rejected by C | t  •  no"));
        // A reversal has neither name nor time in the entry, so its line rests on the status alone
        // and carries a fixed text.
        QCOMPARE(titles(entry(1, {{"status", "REVERSED"}})).last(),
                 QStringLiteral("Reversed | Undone from Payment Reversal"));
    }
};
NORVANE_TEST(TstJournalDesk)

#include "tst_journal_desk.moc"
