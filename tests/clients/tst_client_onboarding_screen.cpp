/*
 * Drives the client onboarding page through its widgets against a fake backend, from loading the
 * record to submitting, rejecting, reviewing and retrying. Per test, init() serves a good master
 * record, a test may replace single answers, and open() pushes the page and hands it over once its
 * controller has stopped loading. Tests that need the result the page closes with push it
 * themselves and keep the task. Outcomes are read from the requests the backend recorded, from
 * named child widgets and from the review hooks. Clicks start asynchronous work, so most follow-up
 * checks wait rather than compare at once.
 */
#include "client_fixture.h"
#include "support/app_look.h"
#include "support/fake_platform.h"
#include "support/fake_url_launcher.h"
#include "support/norvane_test.h"
#include "core/widgets/loaded_state.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "features/clients/clients_routes.h"
#include "features/clients/models/client_onboarding_controller.h"
#include "features/clients/screens/client_onboarding_screen.h"
#include "features/clients/widgets/master_fields.h"
#include "features/clients/widgets/onboarding_reject_button.h"
#include "features/shell/models/crm_desk_routes.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <qcoro/qcorosignal.h>

using norvane::test::await;

namespace {

// Holds a review decision open until the test lets it end.
class DecisionGate : public QObject
{
    Q_OBJECT
signals:
    // The approve hook suspends on this signal, so emitting it lets the hook's coroutine run to
    // its end.
    void opened();
};

// Builds the route arguments for lead 57. An invalid hooks variant leaves the key out altogether,
// so the page sees no hooks rather than an empty value.
QVariantMap screenArgs(bool review, const QVariant &hooks = {})
{
    QVariantMap args{{notification_routes::argLeadId, qint64(57)},
                     {crm_desk_routes::argProduct, QStringLiteral("UL_PRE_IPO")},
                     {crm_desk_routes::argReviewMode, review}};
    if (hooks.isValid())
        args.insert(crm_desk_routes::argReviewHooks, hooks);
    return args;
}

// Waits for loading to end, whether it worked or failed, so a page showing a load error counts as
// loaded too. A null page makes the wait run out and gives false.
bool screenLoaded(ClientOnboardingScreen *s)
{
    return QTest::qWaitFor([s] { return s && !s->controller()->isLoading(); });
}

} // namespace

// The client master page: submit in entry mode, read-only review, load failures and layout.
class TstClientOnboardingScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Set before its open() runs, because the route callback reaches back through this member to
    // add the blank home page.
    std::unique_ptr<norvane::test::WindowFixture> m_fx;

    // Opens the page over a blank home page, so that closing it has somewhere to return to. It
    // gives null when loading does not end in time; the caller checks that, since QVERIFY returns
    // without a value and cannot stand in a function that returns a pointer.
    ClientOnboardingScreen *open(bool review, const QVariant &hooks = {})
    {
        m_fx = std::make_unique<norvane::test::WindowFixture>();
        m_fx->open(QSize(1200, 800),
                   [this](Navigator &n) {
                       registerClientsRoutes(n);
                       m_fx->addBlankRoute("/home");
                   },
                   "/home");
        auto *screen = m_fx->push<ClientOnboardingScreen>(crm_desk_routes::clientOnboardingForm,
                                                          screenArgs(review, hooks));
        return screenLoaded(screen) ? screen : nullptr;
    }

private slots:
    // Gives each test its own backend with a readable master record. A test changes an answer by
    // calling on() again for the same method and path, before the request it is meant for.
    void init()
    {
        m_backend = norvane::test::signedInBackend();
        client_test::serveMaster(*m_backend);
    }

    // The window goes before the backend, so the page is gone before what answers its requests.
    // The layout rows open no window, hence the null check.
    void cleanup()
    {
        if (m_fx)
            m_fx->close();
        m_fx.reset();
        m_backend.reset();
    }

    // Options that were no object, and people who are no record, are counted aloud, not offered.
    void unreadableOptionsAreCounted()
    {
        // One readable option among three entries: the object is kept, while 42 and "x" are
        // skipped, which gives the count of 2 below.
        m_backend->on("GET", "/api/dropdown-options/",
                      FakeBackend::json(200, QJsonObject{
                          {"client_bank", QJsonArray{QJsonObject{{"id", 1}, {"value", "HDFC"}}, 42,
                                                     "x"}}}));
        auto *screen = open(false);
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>();
        QVERIFY(state);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(screen->controller()->skipped(), 2);
        QTRY_COMPARE(state->skipped(), 2);
        QVERIFY(norvane::test::showsText(screen, LoadedStateView::skippedText(2)));
    }

    // The bar names the page and keeps the plain Save button; Back closes an untouched form.
    void barNamesPageAndGoesBack()
    {
        // Back may delete the page, so it is held by a QPointer that turns null instead of
        // dangling.
        QPointer<ClientOnboardingScreen> screen = open(false);
        QVERIFY(screen);
        auto *title = screen->findChild<QLabel *>("screenTitle");
        QVERIFY(title);
        QCOMPARE(title->text(), "Client Onboarding");
        auto *save = screen->findChild<QPushButton *>("saveButton");
        QVERIFY(save);
        QVERIFY2(!save->styleSheet().contains(QLatin1String("background")), qPrintable(save->styleSheet()));
        auto *back = screen->findChild<QAbstractButton *>("backButton");
        QVERIFY(back);
        back->click();
        // Either sign will do: the page is already deleted, or it still exists but is no longer
        // the current one.
        QTRY_VERIFY(!screen || m_fx->nav->currentPage() != screen);
        // An untouched form has nothing to lose, so leaving it must raise no question.
        QVERIFY(!norvane::test::openDialog());
    }

    // Under the application's look the bar's Save keeps the filled blue button and has room
    // for its text in the bar's height.
    void saveFitsTheBar()
    {
        // Declared ahead of the page so that the button is created and laid out under the
        // application's look.
        const norvane::test::AppLookScope look;
        ClientOnboardingScreen *screen = open(false);
        QVERIFY(screen);
        auto *save = screen->findChild<QPushButton *>("saveButton");
        QVERIFY(save);
        QTRY_VERIFY(save->isVisible());
        // initFrom() takes over the widget's general state such as size, font and palette, but not
        // the label, which is set by hand.
        QStyleOptionButton option;
        option.initFrom(save);
        option.text = save->text();
        // The contents rectangle is what the style leaves for the label inside frame and padding,
        // so padding too large for the bar shows up here as too little room.
        const QRect room = save->style()->subElementRect(QStyle::SE_PushButtonContents, &option, save);
        QVERIFY2(room.height() >= save->fontMetrics().height(),
                 qPrintable(QStringLiteral("room %1 for text %2").arg(room.height()).arg(save->fontMetrics().height())));
        QVERIFY2(room.width() >= save->fontMetrics().horizontalAdvance(save->text()), "text wider than its room");
        // Samples the face near the left edge at half height, beside the label rather than on it.
        // Comparing channels accepts any clearly blue shade, so a small change of colour does not
        // break the test.
        const QColor face = save->grab().toImage().pixelColor(4, save->height() / 2);
        QVERIFY2(face.blue() > face.green() && face.blue() > face.red(), qPrintable(face.name()));
    }

    // Submit saves the record and closes the page with true, so the hub reloads.
    void submitClosesWithTrue()
    {
        // Written out instead of using open(), because the task returned by push() is needed to
        // see what the page closes with.
        m_fx = std::make_unique<norvane::test::WindowFixture>();
        QVERIFY(m_fx->open(QSize(1200, 800),
                           [this](Navigator &n) {
                               registerClientsRoutes(n);
                               m_fx->addBlankRoute("/home");
                           },
                           "/home"));
        QCoro::Task<QVariant> result =
            m_fx->nav->push(crm_desk_routes::clientOnboardingForm, screenArgs(false));
        auto *screen = m_fx->waitForPage<ClientOnboardingScreen>();
        QVERIFY(screenLoaded(screen));
        auto *submit = screen->findChild<QPushButton *>("submitButton");
        QVERIFY(submit);
        submit->click();
        // The task ends when the page closes, so this waits for the save as well. QCoro tasks can
        // be moved but not copied, hence the move.
        QCOMPARE(await(std::move(result)), QVariant(true));
        QVERIFY(m_fx->waitForSnack("Client submitted successfully!"));
        QCOMPARE(m_backend->requests("POST", client_test::kRecord).size(), 1);
    }

    // Entry-mode reject sends the lead back to LMS with no product and closes with true.
    void entryRejectSendsNoProductAndCloses()
    {
        // 57 is the lead id that screenArgs() passes to the page.
        const QString path = QStringLiteral("/api/master-onboarding/57/reject/");
        m_backend->on("POST", path, FakeBackend::json(200, QJsonObject{}));
        m_fx = std::make_unique<norvane::test::WindowFixture>();
        QVERIFY(m_fx->open(QSize(1200, 800),
                           [this](Navigator &n) {
                               registerClientsRoutes(n);
                               m_fx->addBlankRoute("/home");
                           },
                           "/home"));
        QCoro::Task<QVariant> result =
            m_fx->nav->push(crm_desk_routes::clientOnboardingForm, screenArgs(false));
        auto *screen = m_fx->waitForPage<ClientOnboardingScreen>();
        QVERIFY(screenLoaded(screen));
        QVERIFY(screen->rejectButton());
        screen->rejectButton()->button()->click();
        QDialog *dialog = nullptr;
        // The dialog may appear some time after the click, so the search repeats until one with
        // this name is visible.
        QVERIFY(QTest::qWaitFor([&] {
            for (QDialog *d : screen->window()->findChildren<QDialog *>())
                if (d->objectName() == QLatin1String("rejectOnboardingDialog") && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        }));
        dialog->findChild<QPlainTextEdit *>("rejectReason")->setPlainText(" not reachable ");
        dialog->findChild<QPushButton *>("rejectConfirm")->click();
        QCOMPARE(await(std::move(result)), QVariant(true));
        // The whole body is compared, so a product key sent along would fail here. The blanks
        // typed around the reason are gone.
        const QJsonObject body = m_backend->requests("POST", path).first().json().toObject();
        QCOMPARE(body, (QJsonObject{{"reason", "not reachable"}}));
        QVERIFY(m_backend->requests("POST", client_test::kRecord).isEmpty());
    }

    // A field that breaks its rule stops the save before any request: "Al" has two characters
    // where three are needed.
    void invalidFieldSendsNothing()
    {
        auto *screen = open(false);
        QVERIFY(screen);
        auto *name = screen->findChild<master_fields::MasterTextField *>("fullName");
        name->edit()->setText("Al");
        // setText() does not emit textEdited, so the signal is sent by hand to make the field
        // treat the text as typed.
        emit name->edit()->textEdited("Al");
        screen->findChild<QPushButton *>("saveButton")->click();
        // Waiting for the error first means the save attempt has been handled by the time the
        // requests are counted.
        QTRY_COMPARE(name->errorText(), QStringLiteral("Minimum 3 characters"));
        QCOMPARE(m_backend->requests("POST", client_test::kRecord).size(), 0);
    }

    // A stored reference is opened through the server, never from this machine's disk.
    void storedReferenceOpensRemotely()
    {
        auto *screen = open(false);
        QVERIFY(screen);
        auto *tile = screen->findChild<master_fields::MasterFileField *>("file_aadhaar_front");
        QVERIFY(tile);
        QCOMPARE(tile->statusText(), QStringLiteral("C:\\Windows\\win.ini"));
        tile->runEntry("View File");
        auto &launcher = norvane::test::fakeUrlLauncher();
        // Three outcomes end the wait: the backend was asked for the file, the launcher was given
        // a URL, or the page showed a notice. Whichever came, the loop below checks that no URL
        // handed to the launcher, opened or refused, names a local file.
        QVERIFY(QTest::qWaitFor([&] {
            for (const RecordedRequest &r : m_backend->requests())
                if (r.path.contains("win.ini"))
                    return true;
            return !launcher.opened.isEmpty() || !launcher.refused.isEmpty() ||
                   !m_fx->snackText().isEmpty();
        }));
        for (const QUrl &url : launcher.opened + launcher.refused)
            QVERIFY(!url.isLocalFile());
    }

    // Review is read-only: no save, Approve runs the hook once and the bar stays busy until it ends.
    void reviewApprovesOnce()
    {
        DecisionGate gate;
        int approvals = 0;
        // Starts non-empty, so that finding it empty later proves the hook ran and was given an
        // empty status.
        QVariantMap received{{"unset", true}};
        OnboardingReviewHooks hooks;
        hooks.approve = [&](QVariantMap status) -> QCoro::Task<void> {
            ++approvals;
            received = status;
            // Keeps the decision running, which is what lets the test click again and look at the
            // disabled buttons.
            co_await qCoro(&gate, &DecisionGate::opened);
        };
        hooks.reject = [](QString) -> QCoro::Task<void> { co_return; };
        auto *screen = open(true, QVariant::fromValue(hooks));
        QVERIFY(screen);
        QVERIFY(!screen->findChild<QPushButton *>("saveButton"));
        QVERIFY(!screen->findChild<QWidget *>("productSelect"));
        QVERIFY(screen->findChild<master_fields::MasterTextField *>("fullName")->edit()->isReadOnly());
        auto *approve = screen->findChild<QPushButton *>("reviewApprove");
        auto *reject = screen->findChild<QPushButton *>("reviewReject");
        approve->click();
        // The second click comes while the first decision is still open and must not start
        // another.
        approve->click();
        QCOMPARE(approvals, 1);
        QVERIFY(received.isEmpty());
        QVERIFY(!approve->isEnabled());
        QVERIFY(!reject->isEnabled());
        // Ends the hook; the bar then becomes usable again, which happens asynchronously and is
        // waited for.
        emit gate.opened();
        QTRY_VERIFY(approve->isEnabled());
        QCOMPARE(m_backend->requests("POST", client_test::kRecord).size(), 0);
        // The product comes from the route arguments, as review mode shows no product selector.
        QCOMPARE(screen->controller()->selectedProducts(), QStringList{"UL_PRE_IPO"});
    }

    // Reject asks for a reason (one is required) and hands it to the hook trimmed.
    void reviewRejectsWithReason()
    {
        QStringList reasons;
        OnboardingReviewHooks hooks;
        hooks.approve = [](QVariantMap) -> QCoro::Task<void> { co_return; };
        hooks.reject = [&reasons](QString reason) -> QCoro::Task<void> {
            reasons.append(reason);
            co_return;
        };
        auto *screen = open(true, QVariant::fromValue(hooks));
        QVERIFY(screen);
        screen->findChild<QPushButton *>("reviewReject")->click();
        QDialog *dialog = nullptr;
        // Looks through the application's widgets instead of the page's children, so it does not
        // matter which parent the dialog was given.
        QVERIFY(QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::allWidgets())
                if (w->objectName() == "rejectReasonDialog" && w->isVisible())
                    dialog = qobject_cast<QDialog *>(w);
            return dialog != nullptr;
        }));
        auto *confirm = dialog->findChild<QPushButton *>("rejectConfirm");
        // Confirming with an empty reason must leave the dialog open and the hook uncalled; the
        // single entry in reasons below confirms the latter.
        confirm->click();
        QVERIFY(dialog->isVisible());
        dialog->findChild<QPlainTextEdit *>("rejectReason")->setPlainText("  no cml copy ");
        confirm->click();
        QTRY_COMPARE(reasons, QStringList{"no cml copy"});
        // Approve is enabled again once the reject hook has ended, so one decision does not lock
        // the bar for good.
        QTRY_VERIFY(screen->findChild<QPushButton *>("reviewApprove")->isEnabled());
        QCOMPARE(m_backend->requests("POST", client_test::kRecord).size(), 0);
    }

    // A failed load hides Save along with the form, so nothing can be saved over a record that was
    // not read; a retry that works brings both back.
    void failedLoadOffersRetry()
    {
        m_backend->on("GET", client_test::kRecord, FakeBackend::json(500, QJsonObject{}));
        auto *screen = open(false);
        QVERIFY(screen);
        auto *error = screen->findChild<QWidget *>("loadedStateError");
        QVERIFY(error->isVisible());
        QVERIFY(!screen->findChild<QPushButton *>("saveButton")->isVisible());
        // The good answer has to be in place before the retry, which sends the same request again.
        m_backend->on("GET", client_test::kRecord,
                      FakeBackend::json(200, client_test::masterRecord()));
        // The view is held as a plain QWidget, so its signal is raised by name through the
        // meta-object, as if Retry had been pressed.
        QMetaObject::invokeMethod(error, "retryRequested");
        QTRY_VERIFY(screen->findChild<QPushButton *>("saveButton")->isVisible());
        QVERIFY(!error->isVisible());
    }

    // The rows sit on both sides of the step at 900, where the margin goes from 16 to 32 and
    // sections start to stand in pairs. Two columns do not simply follow the width: 850 has them,
    // 900 and 1000 lose them while sections share the row, and 1400 has room for both.
    void layout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("margin");
        QTest::addColumn<bool>("pairs");
        QTest::addColumn<bool>("twoColumns");
        QTest::newRow("850") << 850 << 16 << false << true;
        QTest::newRow("899") << 899 << 16 << false << true;
        QTest::newRow("900") << 900 << 32 << true << false;
        QTest::newRow("1000") << 1000 << 32 << true << false;
        QTest::newRow("1400") << 1400 << 32 << true << true;
        QTest::newRow("600") << 600 << 16 << false << false;
    }

    // Calls the static width rules directly, so no page is opened.
    void layout()
    {
        QFETCH(int, width);
        QFETCH(int, margin);
        QFETCH(bool, pairs);
        QFETCH(bool, twoColumns);
        QCOMPARE(ClientOnboardingScreen::sideMargin(width), margin);
        QCOMPARE(ClientOnboardingScreen::pairsSections(width), pairs);
        QCOMPARE(ClientOnboardingScreen::twoColumns(width), twoColumns);
    }
};
// Both Q_OBJECT classes are declared in this .cpp, so the moc output has to be included after them
// for their signals and slots to link.
NORVANE_TEST(TstClientOnboardingScreen)

#include "tst_client_onboarding_screen.moc"
