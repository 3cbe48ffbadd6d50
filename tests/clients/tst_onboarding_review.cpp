/*
 * Drives the associate and introducer onboarding screens against a fake backend and checks what
 * approving, rejecting or cancelling sends. In review mode the decisions go to HeldHook, which
 * counts them inside the test; in entry mode the screen posts them itself and the test reads the
 * requests back from m_backend. The backend's routes are set before a screen is built, because its
 * load reads them, and a test waits for that load before pressing anything. Dialogs are then
 * polled for by object name. The remaining tests cover the bank and people fields and the reject
 * button on its own.
 */
#include "associate_fixture.h"
#include "support/app_look.h"
#include "support/norvane_test.h"

#include "core/async.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/clients/models/associate_onboarding_controller.h"
#include "features/clients/models/introducer_onboarding_controller.h"
#include "features/clients/screens/associate_onboarding_screen.h"
#include "features/clients/screens/introducer_onboarding_screen.h"
#include "features/clients/widgets/associate_onboarding_form.h"
#include "features/clients/widgets/ba_document_status_dialog.h"
#include "features/clients/widgets/introducer_onboarding_form.h"
#include "features/clients/widgets/onboarding_reject_button.h"
#include "features/clients/widgets/onboarding_review_bar.h"

#include "core/theme/app_theme.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <qcoro/qcorosignal.h>

using norvane::test::await;

namespace {

// A decision hook that records its calls and ends only when released.
struct HeldHook
{
    // Serves only as a signal source: the approve coroutine sleeps until this object's name
    // changes.
    QObject gate;
    // Counts approvals and rejections together, so 0 means that no decision of either kind was
    // made.
    int calls = 0;
    QVariantMap details;
    QString reason;

    // The lambdas capture this, so the HeldHook must outlive whatever holds the hooks. The tests
    // declare it before the screen, which is therefore destroyed first.
    OnboardingReviewHooks hooks()
    {
        OnboardingReviewHooks h;
        // The call is recorded before the wait, so a test can see calls == 1 while the approval is
        // still pending.
        h.approve = [this](QVariantMap m) -> QCoro::Task<void> {
            ++calls;
            details = m;
            co_await qCoro(&gate, &QObject::objectNameChanged);
        };
        // A rejection ends at once; release() has no part in it.
        h.reject = [this](QString r) -> QCoro::Task<void> {
            ++calls;
            reason = r;
            co_return;
        };
        return h;
    }
    // objectNameChanged is emitted only when the name really differs, so each release makes it one
    // letter longer: empty, then "x", then "xx". A release made while no approval is waiting is
    // not remembered.
    void release() { gate.setObjectName(gate.objectName() + QLatin1Char('x')); }
};

// Runs the event loop for up to 5 seconds. True means that loading has ended, not that it
// succeeded, since only isLoading() is asked.
template <typename Screen> bool waitLoaded(Screen &screen)
{
    return QTest::qWaitFor([&] { return !screen.controller()->isLoading(); }, 5000);
}

// findChild() follows object parents, so a dialog that is a window of its own is found as long as
// root is among its ancestors. The search is repeated on each poll; after 5 seconds the result can
// be null or a dialog that is not visible.
QDialog *openDialog(QWidget *root, const QString &name)
{
    QDialog *found = nullptr;
    // Whatever was found by then: callers check it.
    static_cast<void>(QTest::qWaitFor([&] {
        found = root->findChild<QDialog *>(name);
        return found && found->isVisible();
    }, 5000));
    return found;
}

} // namespace

// Review decisions of the associate and introducer forms, and the entry-mode reject.
class TstOnboardingReview : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // Qt Test runs this before each test function and again for each data row, so no requests or
    // replaced routes carry over. The prefix route answers the decision posts with an empty object
    // unless a test replaces it.
    void init()
    {
        m_backend = norvane::test::signedInBackend();
        associate_test::serveAssociate(*m_backend);
        associate_test::serveIntroducer(*m_backend);
        m_backend->onPrefix("POST", "/api/master-onboarding/", FakeBackend::json(200, QJsonObject{}));
    }

    // Runs after the test function has returned, so its local screens are destroyed before the
    // backend is.
    void cleanup() { m_backend.reset(); }

    // The status dialog gives the approval exactly its three keys; a double press makes one
    // approval; nothing is saved, so the products stay as the maker saved them.
    void associateApprovalCarriesDocumentStatus()
    {
        HeldHook hook;
        // The true selects review mode, where the form carries a review bar and decisions go to
        // the hooks. Entry-mode tests pass false and no hooks.
        AssociateOnboardingScreen screen(58, true, hook.hooks());
        screen.resize(1000, 800);
        screen.show();
        QVERIFY(waitLoaded(screen));
        OnboardingReviewBar *bar = screen.form()->reviewBar();
        QVERIFY(bar);
        // Both presses come with no event loop turn of the test's own between them. The count of
        // dialogs below shows that the second one opened nothing.
        bar->approveButton()->click();
        bar->approveButton()->click();
        auto *dialog = qobject_cast<BaDocumentStatusDialog *>(openDialog(&screen, "baDocumentStatusDialog"));
        QVERIFY(dialog);
        QCOMPARE(screen.findChildren<BaDocumentStatusDialog *>().size(), 1);
        dialog->chooseStatus("PARTIALLY_COMPLETE");
        dialog->toggleDocument("PAN Card");
        dialog->confirm();
        QVERIFY(QTest::qWaitFor([&] { return hook.calls == 1; }, 5000));
        // The hook is still waiting on its gate here, so the bar must stay busy and a third press
        // must leave calls at 1.
        QVERIFY(bar->isBusy());
        bar->approveButton()->click();
        QCOMPARE(hook.calls, 1);
        // QVariantMap keeps its keys sorted, so the expected list is alphabetical. Comparing the
        // whole list also catches an extra key.
        QCOMPARE(hook.details.keys(),
                 (QStringList{"document_remarks", "document_status", "missing_documents"}));
        QCOMPARE(hook.details.value("document_status").toString(), "PARTIALLY_COMPLETE");
        QCOMPARE(hook.details.value("missing_documents").toStringList(), QStringList{"PAN Card"});
        hook.release();
        QVERIFY(QTest::qWaitFor([&] { return !bar->isBusy(); }, 5000));
        // Counted only after the approval has ended, so a save made at any point of it would be
        // seen.
        QCOMPARE(m_backend->requests("POST", associate_test::kAssociate).size(), 0);
        QCOMPARE(m_backend->requests("POST", associate_test::kSubmit).size(), 0);
    }

    // Options that were no object are counted aloud, not offered.
    void unreadableOptionsAreCounted()
    {
        // Set before the screen is built, so its load gets this answer. The list holds one object
        // and the bare number 7; only the 7 is skipped, which gives the count of 1.
        m_backend->on("GET", "/api/dropdown-options/",
                      FakeBackend::json(200, QJsonObject{
                          {"relation", QJsonArray{QJsonObject{{"id", 3}, {"value", "Mother"}}, 7}}}));
        HeldHook hook;
        AssociateOnboardingScreen screen(58, true, hook.hooks());
        screen.resize(1000, 800);
        screen.show();
        QVERIFY(waitLoaded(screen));
        QCOMPARE(screen.controller()->skipped(), 1);
        auto *state = screen.findChild<LoadedStateView *>();
        QVERIFY(state);
        // The view is polled because its count may be updated later than the controller's.
        QTRY_COMPARE(state->skipped(), 1);
    }

    void cancelledStatusApprovesNothing()
    {
        HeldHook hook;
        AssociateOnboardingScreen screen(58, true, hook.hooks());
        screen.show();
        QVERIFY(waitLoaded(screen));
        OnboardingReviewBar *bar = screen.form()->reviewBar();
        bar->approveButton()->click();
        QDialog *dialog = openDialog(&screen, "baDocumentStatusDialog");
        QVERIFY(dialog);
        dialog->reject();
        // Waits until the bar is idle before counting. Checked earlier, a count of 0 could just
        // mean that the hook had not been reached yet.
        QVERIFY(QTest::qWaitFor([&] { return !bar->isBusy(); }, 5000));
        QCOMPARE(hook.calls, 0);
    }

    void introducerApprovalSendsNoDetailsAndNoSave()
    {
        HeldHook hook;
        IntroducerOnboardingScreen screen(59, true, hook.hooks());
        screen.show();
        QVERIFY(waitLoaded(screen));
        OnboardingReviewBar *bar = screen.form()->reviewBar();
        bar->approveButton()->click();
        // No dialog is answered here: the press alone leads to the hook. The count is checked
        // first because details is also empty before any call, so isEmpty() would prove nothing by
        // itself.
        QVERIFY(QTest::qWaitFor([&] { return hook.calls == 1; }, 5000));
        QVERIFY(hook.details.isEmpty());
        QVERIFY(!bar->approveButton()->isEnabled());
        hook.release();
        QVERIFY(QTest::qWaitFor([&] { return !bar->isBusy(); }, 5000));
        QCOMPARE(m_backend->requests("POST", associate_test::kIntroducer).size(), 0);
    }

    // A direct reject() of a review dialog holding input asks first, as its Cancel does: the
    // review's reject reason (typed) and the document status (picked); kept, nothing is sent.
    void directRejectAsksBeforeDroppingInput_data()
    {
        // The name also decides which button the test presses: the reject button for the reason
        // dialog, the approve button for the document status.
        QTest::addColumn<QString>("dialogName");
        QTest::newRow("reject reason") << QStringLiteral("rejectReasonDialog");
        QTest::newRow("document status") << QStringLiteral("baDocumentStatusDialog");
    }

    void directRejectAsksBeforeDroppingInput()
    {
        QFETCH(QString, dialogName);
        HeldHook hook;
        AssociateOnboardingScreen screen(58, true, hook.hooks());
        screen.resize(1000, 800);
        screen.show();
        QVERIFY(waitLoaded(screen));
        OnboardingReviewBar *bar = screen.form()->reviewBar();
        const bool reason = dialogName == QLatin1String("rejectReasonDialog");
        (reason ? bar->rejectButton() : bar->approveButton())->click();
        // The dialog may be deleted once it closes. QPointer then turns null, which the later
        // checks allow for.
        QPointer<QDialog> dialog = openDialog(&screen, dialogName);
        QVERIFY(dialog);
        if (reason) {
            auto *words = dialog->findChild<QPlainTextEdit *>("rejectReason");
            dialog->activateWindow();
            words->setFocus();
            // Sent as key events, so the text arrives as typed input and not as a value set by
            // code.
            QTest::keyClicks(words, "wrong PAN");
        } else {
            qobject_cast<BaDocumentStatusDialog *>(dialog.data())->findChild<QPushButton *>(
                "status_PARTIALLY_COMPLETE")->click();
        }
        bool asked = false;
        QTimer answer;
        // reject() may not return until the question is answered, so the answer has to come from a
        // timer that fires inside the question's own loop. Every 10 ms it looks through the
        // top-level windows for the visible question, and it stops before clicking so that just
        // one answer is given.
        answer.setInterval(10);
        connect(&answer, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("leaveGuardDialog") || !w->isVisible())
                    continue;
                asked = true;
                answer.stop();
                w->findChild<QPushButton *>("leaveGuardKeep")->click();
                return;
            }
        });
        answer.start();
        dialog->reject();
        QTRY_VERIFY(asked);
        // Gives a wrongly accepted close time to take effect before the dialog is checked to be
        // still there.
        QTest::qWait(50);
        QVERIFY(dialog && dialog->isVisible());
        // With the guard marked clean the second reject() closes without a question. The timer has
        // stopped by now, so another question would stay unanswered.
        dialog->findChild<LeaveGuard *>()->markClean();
        dialog->reject();
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QVERIFY(QTest::qWaitFor([&] { return !bar->isBusy(); }, 5000));
        QCOMPARE(hook.calls, 0);
    }

    // A blank reason keeps the dialog open; the reason reaches the hook trimmed.
    void reviewRejectNeedsReason()
    {
        HeldHook hook;
        IntroducerOnboardingScreen screen(59, true, hook.hooks());
        screen.show();
        QVERIFY(waitLoaded(screen));
        screen.form()->reviewBar()->rejectButton()->click();
        QDialog *dialog = openDialog(&screen, "rejectReasonDialog");
        QVERIFY(dialog);
        auto *reason = dialog->findChild<QPlainTextEdit *>("rejectReason");
        auto *ok = dialog->findChild<QPushButton *>("rejectConfirm");
        reason->setPlainText("   ");
        ok->click();
        // Checked straight after the click: three spaces count as no reason, so the dialog must
        // not have closed.
        QVERIFY(dialog->isVisible());
        reason->setPlainText("  wrong PAN  ");
        ok->click();
        QVERIFY(QTest::qWaitFor([&] { return hook.calls == 1; }, 5000));
        QCOMPARE(hook.reason, "wrong PAN");
    }

    // Entry mode: the reason goes to the server with the form's product, and the form's
    // controller leaves the registry.
    void entryRejectSendsProduct_data()
    {
        QTest::addColumn<bool>("associate");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("tag");
        // The two kinds use different registry tags: the associate's is the bare id, "58", while
        // the introducer's has a prefix, "introducer_59".
        QTest::newRow("associate") << true << "/api/master-onboarding/58/reject/" << "ASSOCIATE" << "58";
        QTest::newRow("introducer") << false << "/api/master-onboarding/59/reject/" << "INTRODUCER"
                                    << "introducer_59";
    }

    void entryRejectSendsProduct()
    {
        QFETCH(bool, associate);
        QFETCH(QString, path);
        QFETCH(QString, product);
        QFETCH(QString, tag);
        // Holds either screen through QWidget. It takes ownership before waitLoaded() is checked,
        // because a failing QVERIFY returns from the function and the screen must still be
        // deleted.
        std::unique_ptr<QWidget> screen;
        OnboardingRejectButton *button = nullptr;
        if (associate) {
            auto *s = new AssociateOnboardingScreen(58, false);
            screen.reset(s);
            QVERIFY(waitLoaded(*s));
            button = s->rejectButton();
        } else {
            auto *s = new IntroducerOnboardingScreen(59, false);
            screen.reset(s);
            QVERIFY(waitLoaded(*s));
            button = s->rejectButton();
        }
        screen->show();
        // Proves that the form was registered to begin with; without this the final check could
        // pass for a tag that never existed.
        QVERIFY(onboarding_form_registry::find(tag));
        button->button()->click();
        QDialog *dialog = openDialog(screen.get(), "rejectOnboardingDialog");
        QVERIFY(dialog);
        auto *ok = dialog->findChild<QPushButton *>("rejectConfirm");
        // An empty reason leaves the confirm button off, and setting the text turns it on within
        // the same call.
        QVERIFY(!ok->isEnabled());
        dialog->findChild<QPlainTextEdit *>("rejectReason")->setPlainText(" not reachable ");
        QVERIFY(ok->isEnabled());
        ok->click();
        QVERIFY(m_backend->waitForRequests("POST", path, 1));
        const QJsonObject body = m_backend->requests("POST", path).first().json().toObject();
        // The whole body is compared, so an extra key fails too. The reason typed as " not
        // reachable " must arrive without its outer spaces.
        QCOMPARE(body, (QJsonObject{{"reason", "not reachable"}, {"product", product}}));
        // The request having arrived does not mean that its answer has been handled, so the
        // registry is polled until the form is gone.
        QVERIFY(QTest::qWaitFor([&] { return !onboarding_form_registry::find(tag); }, 5000));
    }

    void failedRejectKeepsFormOpen()
    {
        // Takes the place of the success answer from init() for the same prefix, so the reject
        // gets a 500.
        m_backend->onPrefix("POST", "/api/master-onboarding/", FakeBackend::bytes(500, "nope", "text/plain"));
        AssociateOnboardingScreen screen(58, false);
        screen.show();
        QVERIFY(waitLoaded(screen));
        OnboardingRejectButton *button = screen.rejectButton();
        button->button()->click();
        QDialog *dialog = openDialog(&screen, "rejectOnboardingDialog");
        dialog->findChild<QPlainTextEdit *>("rejectReason")->setPlainText("x");
        dialog->findChild<QPushButton *>("rejectConfirm")->click();
        QVERIFY(m_backend->waitForRequests("POST", "/api/master-onboarding/58/reject/", 1));
        // Busy going false marks the failed answer as handled. Only then do the checks below say
        // anything about the state after the failure.
        QVERIFY(QTest::qWaitFor([&] { return !button->isBusy(); }, 5000));
        QVERIFY(button->button()->isEnabled());
        QVERIFY(!screen.controller()->isRejecting());
        QVERIFY(onboarding_form_registry::find("58"));
    }

    // The associate's bank is a searchable drop-down ("Search bank..."); a pick stores its id.
    void associateBankIsSearchable()
    {
        AssociateOnboardingScreen screen(58, false);
        screen.resize(1000, 800);
        screen.show();
        QVERIFY(waitLoaded(screen));
        auto *bank = screen.findChild<SearchableDropdown *>(QStringLiteral("bank"));
        QVERIFY(bank);
        QCOMPARE(bank->caption(), QStringLiteral("Select Bank"));
        QCOMPARE(bank->items().size(), 1);
        QCOMPARE(bank->labelAt(0), QStringLiteral("HDFC"));
        // open() is a coroutine; detaching it lets the list stay open while the test goes on to
        // look for the search field.
        detach(bank->open());
        QLineEdit *search = nullptr;
        // QTRY_VERIFY evaluates its expression again on each try, so the lambda repeats the search
        // until the field is visible. It looks under the whole window, so the field need not be a
        // child of bank.
        QTRY_VERIFY([&] {
            for (QLineEdit *e : screen.window()->findChildren<QLineEdit *>())
                if (e->placeholderText() == QLatin1String("Search bank...") && e->isVisible())
                    search = e;
            return search != nullptr;
        }());
        // Emits the signal in place of picking a row, so this covers the path from the drop-down's
        // signal to the controller, not the list itself.
        emit bank->changed(QVariant(qint64(12)));
        QCOMPARE(screen.controller()->id(AssociateOnboardingController::Id::Bank), qint64(12));
    }

    // A people list that fails says why with Retry over the manager fields, which stay off
    // until it comes (the sales person, from the record, stays on); Retry loads it, and the
    // manager the record names is found in it.
    void associatePeopleFailureIsToldWithRetry()
    {
        const QString users = QStringLiteral("/api/assignable-users/");
        QJsonObject stored = associate_test::storedAssociate();
        // The record now names user 8, the same id that the list served for the retry contains.
        stored.insert("rm_name", 8);
        m_backend->on("GET", associate_test::kAssociate,
                      FakeBackend::json(200, associate_test::associateRecord(stored)));
        m_backend->on("GET", users,
                      FakeBackend::json(500, QJsonObject{{"detail", "Users are away"}}));
        AssociateOnboardingScreen screen(58, false);
        screen.resize(1000, 800);
        screen.show();
        QVERIFY(waitLoaded(screen));
        AssociateOnboardingController *c = screen.controller();
        auto *line = screen.findChild<ErrorRetryBlock *>(QStringLiteral("peopleFailure"));
        QVERIFY(line);
        QTRY_VERIFY(line->isVisible());
        QVERIFY(line->message().contains(QStringLiteral("People could not be loaded")));
        QVERIFY(line->message().contains(QStringLiteral("Users are away")));
        const QStringList managers{"rm", "serviceManager", "accountManager",
                                   "reactivationExecutive"};
        for (const QString &name : managers)
            QVERIFY2(!screen.findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
        QVERIFY(screen.findChild<QWidget *>(QStringLiteral("salesPerson"))->isEnabled());
        // The record names 8, but the controller reports no manager while the list that should
        // contain it is missing.
        QCOMPARE(c->id(AssociateOnboardingController::Id::Rm), std::nullopt);

        // The order matters: the good answer and the hold are both in place before the click. The
        // retry is then caught in flight, and the button can be seen disabled until release().
        m_backend->on("GET", users,
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 8}, {"name", "Asha"}}}));
        m_backend->hold("GET", users);
        auto *retry = line->findChild<QPushButton *>(QStringLiteral("errorRetryButton"));
        retry->click();
        QVERIFY(m_backend->waitForHeld("GET", users, 1));
        QTRY_VERIFY(!retry->isEnabled());
        m_backend->release("GET", users);
        QTRY_VERIFY(!line->isVisible());
        for (const QString &name : managers)
            QVERIFY2(screen.findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
        QCOMPARE(c->id(AssociateOnboardingController::Id::Rm), qint64(8));
        QCOMPARE(c->options("rm").size(), 2); // the users and the record's pinned person
        // 17 is not in the served list, which holds only user 8, yet the value is kept.
        QCOMPARE(c->id(AssociateOnboardingController::Id::ServiceManager), qint64(17));
    }

    // The reject reason asks before a typed reason is discarded, by Cancel, Escape, the close
    // button or a direct reject(); an untouched dialog closes at once. Nothing is sent either way.
    void rejectReasonAsksBeforeDiscarding_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("discard");
        // Four ways with three cases each make twelve rows. For an untouched dialog the discard
        // value has no effect, since no question appears.
        for (const char *way : {"cancel", "escape", "close", "reject"}) {
            QTest::addRow("%s, untouched", way) << QString::fromLatin1(way) << false << false;
            QTest::addRow("%s, typed, keep editing", way)
                << QString::fromLatin1(way) << true << false;
            QTest::addRow("%s, typed, discard", way) << QString::fromLatin1(way) << true << true;
        }
    }
    void rejectReasonAsksBeforeDiscarding()
    {
        QFETCH(QString, way);
        QFETCH(bool, typed);
        QFETCH(bool, discard);
        int sent = 0;
        // Counts the reasons handed on by the button. The counter is declared before the button
        // because the lambda refers to it.
        OnboardingRejectButton button([&sent](QString) -> QCoro::Task<bool> {
            ++sent;
            co_return true;
        });
        button.show();
        button.button()->click();
        QPointer<QDialog> dialog = openDialog(&button, "rejectOnboardingDialog");
        QVERIFY(dialog);
        auto *reason = dialog->findChild<QPlainTextEdit *>("rejectReason");
        if (typed) {
            dialog->activateWindow();
            // Keyboard focus takes effect only in an active window, so the keys wait for that.
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            reason->setFocus();
            QTest::keyClicks(reason, "wrong PAN");
        }
        // The question runs its own loop: answer it from a timer.
        bool asked = false;
        // In the untouched rows the timer keeps looking and finds nothing, so asked stays false.
        // In the typed rows it presses the keep or the discard button, as the row says.
        QTimer answer;
        answer.setInterval(10);
        connect(&answer, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("leaveGuardDialog") || !w->isVisible())
                    continue;
                asked = true;
                answer.stop();
                w->findChild<QPushButton *>(discard ? "leaveGuardDiscard" : "leaveGuardKeep")
                    ->click();
                return;
            }
        });
        answer.start();
        if (way == QLatin1String("cancel")) {
            for (auto *b : dialog->findChildren<QPushButton *>())
                if (b->text() == QLatin1String("Cancel"))
                    b->click();
        } else if (way == QLatin1String("escape")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (way == QLatin1String("reject")) {
            dialog->reject();
        } else {
            dialog->close();
        }
        // Only typed text that the user keeps holds the dialog open: typed true with discard false
        // gives closes false, and the test then waits for the question instead of for the close.
        const bool closes = !typed || discard;
        if (closes)
            QTRY_VERIFY(!dialog || !dialog->isVisible());
        else
            QTRY_VERIFY(asked);
        // The question must appear exactly when something was typed, whichever way the dialog was
        // left.
        QCOMPARE(asked, typed);
        if (!closes) {
            QTest::qWait(50);
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(reason->toPlainText(), QStringLiteral("wrong PAN"));
            // The kept dialog still has to be closed, or the button would stay busy and the wait
            // below would run out.
            dialog->findChild<LeaveGuard *>()->markClean();
            dialog->reject();
        }
        QTRY_VERIFY(!button.isBusy());
        QCOMPARE(sent, 0);
    }

    void rejectButtonFollowsForm()
    {
        // An empty name gives the general wording; otherwise the sentence starts with the name in
        // the possessive.
        QCOMPARE(OnboardingRejectButton::confirmText(QString()),
                 "This onboarding will be discarded and the lead goes back to LMS as a follow-up.");
        QCOMPARE(OnboardingRejectButton::confirmText("Kiran"),
                 "Kiran's onboarding will be discarded and the lead goes back to LMS as a follow-up.");
        OnboardingRejectButton button([](QString) -> QCoro::Task<bool> { co_return true; });
        // The label changes exactly at 420: at 419 the word is left out, at 420 it is there.
        button.setWindowWidth(419);
        QVERIFY(!button.button()->text().contains("Reject"));
        button.setWindowWidth(420);
        QVERIFY(button.button()->text().contains("Reject"));
        button.setBlocked(true);
        QVERIFY(!button.button()->isEnabled());
    }

    void rejectButtonIsOutlinedInTheAppLook_data()
    {
        QTest::addColumn<bool>("reviewBar");
        QTest::newRow("entry's reject") << false;
        QTest::newRow("review bar's reject") << true;
    }

    void rejectButtonIsOutlinedInTheAppLook()
    {
        // red outline and text on the bar's own colour, not the app's filled button
        QFETCH(bool, reviewBar);
        // Declared before the widgets, so the app's look is in force when they are built and ends
        // only after they are destroyed.
        const norvane::test::AppLookScope appLook;
        HeldHook hook;
        QWidget bar;
        bar.setObjectName(QStringLiteral("bar"));
        // The selector names this one widget, so the white background is not handed down to the
        // button as a style of its own.
        bar.setStyleSheet(QStringLiteral("QWidget#bar{background:white;}"));
        auto *layout = new QHBoxLayout(&bar);
        QPushButton *reject = nullptr;
        if (reviewBar) {
            auto *review = new OnboardingReviewBar(hook.hooks(), {}, &bar);
            layout->addWidget(review);
            reject = review->rejectButton();
        } else {
            auto *button = new OnboardingRejectButton(
                [](QString) -> QCoro::Task<bool> { co_return true; }, &bar);
            // Well above the 420 from which the button shows its word.
            button->setWindowWidth(800);
            layout->addWidget(button);
            reject = button->button();
        }
        bar.resize(400, 80);
        bar.show();
        // The picture is taken only once the window is exposed, with its layout applied.
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QImage shot = bar.grab().toImage();
        // just inside the border, left of the text
        const QPoint at = reject->mapTo(&bar, QPoint(3, reject->height() / 2));
        // The point is in logical pixels but the image is in device pixels: at a ratio of 2, an x
        // of 13 is read at 26.
        const QColor inside = shot.pixelColor(at * shot.devicePixelRatio());
        // Lightness runs from 0 to 255. The white bar gives 255 and a pure red about 127, so a
        // value above 200 means that the bar shows through and the button is not filled.
        QVERIFY2(inside.lightness() > 200, qPrintable(inside.name()));
    }
};

NORVANE_TEST(TstOnboardingReview)

#include "tst_onboarding_review.moc"
