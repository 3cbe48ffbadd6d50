/*
 * Drives the direct onboarding page in a test window against a fake backend, and checks both what
 * the page shows and which requests it sent. A fresh backend with working lookups is made before
 * each test; a test then replaces single answers and opens the page, in that order, because the
 * page asks for its lists and record when it opens. The push hands back a task that ends with the
 * page's result, which the edit tests await after sending. Typing and clicking go through the
 * widgets, while the controller is read to confirm the state behind them. The failed associate
 * search is tested on the dialog alone, with its own controller and no page.
 */
#include "client_fixture.h"
#include "direct_fixture.h"
#include "support/app_look.h"
#include "support/fake_platform.h"
#include "support/fake_url_launcher.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/navigator.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/clients/clients_routes.h"
#include "features/clients/models/direct_onboarding_controller.h"
#include "features/clients/screens/direct_onboarding_screen.h"
#include "features/clients/widgets/direct_onboarding_dialogs.h"
#include "features/clients/widgets/direct_onboarding_fields.h"
#include "features/clients/widgets/direct_onboarding_form.h"
#include "features/clients/widgets/master_fields.h"
#include "features/leads/widgets/onboarding_type_select.h"
#include "features/shell/models/crm_desk_routes.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using norvane::test::await;
using DsCtl = DirectOnboardingController;
using DsTx = DirectOnboardingController::Text;

namespace direct_screen_test {

using direct_fixture::kCreate;
using direct_fixture::kPan;
using direct_fixture::serveLookups;

master_fields::MasterTextField *field(QWidget *screen, const char *name)
{
    return norvane::test::child<master_fields::MasterTextField>(screen, QString::fromLatin1(name));
}

// Types into a form field as the user does.
void type(QWidget *screen, const char *name, const QString &text)
{
    norvane::test::typeText(field(screen, name)->edit(), text);
}

// The shown tile of a type (the chooser replaces its tiles when the allowed types change).
QWidget *tile(QWidget *screen, const QString &code)
{
    // Tiles of the same name can exist side by side during a swap, so the search goes by
    // visibility and is repeated until one is shown. The result stays null if the wait runs out.
    QWidget *shown = nullptr;
    (void)QTest::qWaitFor([&] {
        for (QWidget *w :
             screen->findChildren<QWidget *>(QStringLiteral("onboardingTile_") + code)) {
            if (w->isVisible())
                shown = w;
        }
        return shown != nullptr;
    });
    return shown;
}

} // namespace direct_screen_test

namespace dst = direct_screen_test;

// The direct onboarding page through the navigator: create, edit, leaving and the controls.
class TstDirectOnboardingScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after the backend, so it is also destroyed before it, the same order that cleanup()
    // follows.
    std::unique_ptr<norvane::test::WindowFixture> m_fx;

    // Pushes the page on top of a blank home route and returns the task of that push. Tests keep
    // it in a local while they work on the page; it finishes with the value the page closes with.
    QCoro::Task<QVariant> open(const QString &mode, const QString &type,
                               std::optional<qint64> id = std::nullopt)
    {
        // The fixture has to be stored in the member before its open() runs, because the route
        // callback below reaches it through m_fx.
        m_fx = std::make_unique<norvane::test::WindowFixture>();
        m_fx->open(
            QSize(1300, 900),
            [this](Navigator &n) {
                registerClientsRoutes(n);
                m_fx->addBlankRoute("/home");
            },
            "/home");
        QVariantMap args{{crm_desk_routes::argMode, mode},
                         {crm_desk_routes::argCustomerType, type}};
        // The id is left out rather than sent as zero, so the page can tell "no customer given"
        // from a real one; the edit search and the page without a record are opened this way.
        if (id)
            args.insert(crm_desk_routes::argCustomerId, *id);
        return m_fx->nav->push(crm_desk_routes::directOnboarding, args);
    }

    // Waits for the page and then for its states, so that a test can use the geo fields right
    // away. Returns null when no page came, which callers check. If the states do not come, the
    // page is still returned once the wait is over, so tests that make the lists fail wait for the
    // page directly.
    DirectOnboardingScreen *page()
    {
        auto *screen = m_fx->waitForPage<DirectOnboardingScreen>();
        // The option lists are in once the states have come.
        if (screen)
            (void)QTest::qWaitFor([&] { return !screen->controller()->states().isEmpty(); });
        return screen;
    }

    QPushButton *primary(QWidget *screen)
    {
        return norvane::test::child<QPushButton>(screen, "directPrimary");
    }

    // Sets the answer first and then clicks, since the click sends the request. Tests type the PAN
    // beforehand. It returns when the search is marked as done and is no longer running, so the
    // type and the Create button can be read without a further wait.
    void searchPan(DirectOnboardingScreen *screen, const QJsonObject &answer)
    {
        m_backend->on("GET", dst::kPan, FakeBackend::json(200, answer));
        norvane::test::click(screen, "panSearchButton");
        QVERIFY(QTest::qWaitFor([&] {
            return screen->controller()->panSearched() && !screen->controller()->panSearching();
        }));
    }

private slots:
    void init()
    {
        // The lookups are registered on the backend just made, so nothing a former test served or
        // recorded is carried over.
        m_backend = norvane::test::signedInBackend();
        dst::serveLookups(*m_backend);
    }

    void cleanup()
    {
        // The fixture is null when a test opened no page, as with the associate dialog on its own.
        if (m_fx)
            m_fx->close();
        // The window goes first, so the page is gone before the backend that answers it.
        m_fx.reset();
        m_backend.reset();
    }

    // An option list that fails to load is a failed form with Retry, never a form without
    // options; an option that is no object is counted, not offered.
    void failedOptionListsFailTheForm_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("dropdowns") << QStringLiteral("/api/dropdown-options/");
        QTest::newRow("banks") << QStringLiteral("/api/banks/");
        QTest::newRow("users") << QStringLiteral("/api/assignable-users/");
    }
    void failedOptionListsFailTheForm()
    {
        QFETCH(QString, path);
        // Replaces one of the answers init() registered, and has to come before the page is
        // opened. The other lists still load, so each row shows that a single failing list is
        // enough to fail the form.
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"error", "Lists are down"}}));
        QCoro::Task<QVariant> result = open("CREATE", "CLIENT");
        auto *screen = m_fx->waitForPage<DirectOnboardingScreen>();
        QVERIFY(screen);
        auto *state = norvane::test::child<LoadedStateView>(screen, "directLoadState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY2(state->message().startsWith("The option lists could not be loaded"),
                 qPrintable(state->message()));
        // Holds in all three rows, also when the dropdown request is not the one refused: a failed
        // load leaves no half-filled options behind.
        QVERIFY(screen->controller()->dropdowns().value("depository").toList().isEmpty());

        // The latest answer given for a path is the one in force, so the good lookups go in first
        // and the special dropdown answer after them.
        dst::serveLookups(*m_backend);
        m_backend->on("GET", "/api/dropdown-options/",
                      FakeBackend::json(200, QJsonObject{
                          {"client_bank", QJsonArray{QJsonObject{{"id", 1}, {"value", "Zeta"}}, 7}},
                          {"client_depository",
                           QJsonArray{QJsonObject{{"id", 2}, {"value", "CDSL"}}, "x"}}}));
        norvane::test::click(state, "errorRetryButton");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // The 7 among the banks and the "x" among the depositories are no objects, so two are
        // counted over both lists, and the depository list keeps its one real entry.
        QCOMPARE(state->skipped(), 2);
        QCOMPARE(screen->controller()->dropdowns().value("depository").toList().size(), 1);
        QVERIFY(norvane::test::showsText(screen, LoadedStateView::skippedText(2)));
    }

    // States that fail to load say so with Retry under the State field, which still takes a
    // typed name; Retry brings the list and the failure goes.
    void failedStatesShowRetryUnderATypeableField()
    {
        // Only the states are refused, and that does not fail the whole form as the option lists
        // do: the page comes up and the failure stays with the field.
        m_backend->on("GET", "/api/crm/geo/states/",
                      FakeBackend::json(500, QJsonObject{{"error", "States are down"}}));
        QCoro::Task<QVariant> result = open("CREATE", "CLIENT");
        auto *screen = m_fx->waitForPage<DirectOnboardingScreen>();
        QVERIFY(screen);
        auto *geo = norvane::test::child<QWidget>(screen, "permGeo");
        auto *state = norvane::test::child<DirectSearchPick>(geo, "geoState");
        // The pointer is tested before it is used, because this condition is tried again and again
        // while the failure may not have arrived yet.
        QTRY_VERIFY(state->failureBlock() && state->failureBlock()->isVisible());
        QVERIFY2(state->failureBlock()->message().contains("States are down"),
                 qPrintable(state->failureBlock()->message()));
        QVERIFY(state->dropdown()->isEnabled());
        // The same hint the pick gives when it has no choices and is neither loading nor waiting,
        // so a failed list does not lock the field.
        QCOMPARE(state->hintText(), "Type State");

        // The good answer must be in place before Retry is clicked, as the click asks the backend
        // again.
        dst::serveLookups(*m_backend);
        norvane::test::click(state->failureBlock(), "errorRetryButton");
        QTRY_VERIFY(!state->failureBlock()->isVisible());
        QCOMPARE(state->choices(), (QStringList{"Maharashtra", "Delhi"}));
    }

    // A failed associate search shows why with Retry in the results' place, never the rows of
    // the query before; the typed query stays and Retry brings the rows.
    void failedAssociateSearchShowsRetryInTheDialog()
    {
        const QString path = "/api/associates/search/";
        // The first search succeeds on purpose: it leaves a row named "Old" in the dialog, which
        // the failing search after it has to take away.
        m_backend->on("GET", path,
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 9}, {"name", "Old"}}}));
        QWidget host;
        host.show();
        // The controller and the host are locals that the dialog works on, so the dialog has to be
        // finished before this function ends.
        DsCtl ctl("CREATE", "ASSOCIATE_CLIENT", std::nullopt);
        QCoro::Task<> shown = direct_onboarding_dialogs::openAssociateDialog(&host, &ctl);
        QDialog *d = norvane::test::waitForDialog("directAssociateDialog");
        QVERIFY(d);
        auto *query = norvane::test::child<QLineEdit>(d, "associateSearchField");
        norvane::test::typeText(query, "old");
        norvane::test::click(d, "associateSearchButton");
        QTRY_COMPARE(ctl.associateResults().size(), 1);
        // The failure block exists from the start and is merely hidden, so it can be fetched once
        // and watched through the whole test.
        auto *failure = norvane::test::child<ErrorRetryBlock>(d, "associateSearchFailure");
        QVERIFY(!failure->isVisible());

        m_backend->on("GET", path,
                      FakeBackend::json(500, QJsonObject{{"detail", "Search is down"}}));
        query->clear();
        norvane::test::typeText(query, "new");
        norvane::test::click(d, "associateSearchButton");
        QTRY_VERIFY(failure->isVisible());
        QVERIFY2(failure->message().contains("Search is down"), qPrintable(failure->message()));
        // Rows of the former query under a failure would look like results for "new".
        QVERIFY(!norvane::test::showsText(d, "Old"));

        m_backend->on("GET", path,
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"name", "New"}}}));
        norvane::test::click(failure, "errorRetryButton");
        QTRY_VERIFY(!failure->isVisible());
        QCOMPARE(query->text(), "new");
        // Looks at the last request, the one Retry sent: it must carry the text still standing in
        // the field and not the "old" of the first search.
        QCOMPARE(m_backend->requests("GET", path).last().query.queryItemValue("q"), "new");
        QTRY_VERIFY(norvane::test::showsText(d, "New"));
        // Closes the dialog and then awaits its task, so the coroutine has ended while the host
        // and the controller still exist.
        d->reject();
        await(std::move(shown));
    }

    // Create waits for a PAN search; a PAN of a client leaves only the associate tile; a PAN
    // of both disables Create.
    void panSearchGatesCreate()
    {
        QCoro::Task<QVariant> result = open("CREATE", "CLIENT");
        auto *screen = page();
        QVERIFY(screen);
        dst::type(screen, "nameField", "Asha");
        // Typed in small letters here and read back in capitals from the other PAN field, so one
        // check covers both the change of case and the copying.
        dst::type(screen, "panField", "abcde1234f");
        // Both PAN fields hold the same text.
        QCOMPARE(dst::field(screen, "panSearchField")->text(), "ABCDE1234F");
        // Name and PAN are filled in but no search was made; the click is answered with a message
        // instead of a request.
        norvane::test::click(primary(screen));
        QVERIFY(m_fx->waitForSnack("Please search PAN before submitting"));

        // The page was opened for a client. As this PAN already belongs to one, the search itself
        // moves the type to ASSOCIATE, with no click on a tile.
        searchPan(
            screen,
            QJsonObject{{"exists", true}, {"type", "CLIENT"}, {"code", "CL1"}, {"name", "Asha"}});
        QVERIFY(norvane::test::waitForText(screen, "Already onboarded as CLIENT (CL1 · Asha). You "
                                                   "can onboard this PAN as ASSOCIATE instead."));
        QVERIFY(norvane::test::showsText(screen,
                                         "Limited to Direct Associate by the PAN search above"));
        QCOMPARE(screen->controller()->onboardingType(), "ASSOCIATE");
        // The ruled-out tile still takes the click, so that it can say why it does nothing; the
        // type must be the same afterwards.
        norvane::test::click(dst::tile(screen, "CLIENT"));
        QVERIFY(m_fx->waitForSnack("Ruled out by the PAN search above."));
        QCOMPARE(screen->controller()->onboardingType(), "ASSOCIATE");
        QVERIFY(primary(screen)->isEnabled());

        // With the PAN known as both client and associate no type is left to choose, so the button
        // is disabled instead of answering with a message.
        searchPan(screen, QJsonObject{{"exists", true},
                                      {"both", true},
                                      {"client", QJsonObject{{"code", "CL1"}, {"name", "A"}}},
                                      {"associate", QJsonObject{{"code", "BA1"}, {"name", "B"}}}});
        QVERIFY(!primary(screen)->isEnabled());
        QVERIFY(norvane::test::showsText(screen, "No onboarding type available"));
        // A changed PAN drops the look-up and enables Create again.
        dst::type(screen, "panSearchField", "ABCDE1234G");
        QVERIFY(primary(screen)->isEnabled());
        // Covers the whole test: none of the steps above may have sent a create.
        QVERIFY(m_backend->requests("POST", dst::kCreate).isEmpty());
    }

    // A password typed as an associate is not sent once the type is a client; the created
    // client is announced, the form cleared and type and products kept.
    void clientCreateSendsShownFormAndClears()
    {
        // Opened as an associate because the login fields belong to that type.
        QCoro::Task<QVariant> result = open("CREATE", "ASSOCIATE");
        auto *screen = page();
        QVERIFY(screen);
        dst::type(screen, "panField", "ABCDE1234F");
        // An unknown PAN rules out no type, which is what lets the tile be changed below.
        searchPan(screen, QJsonObject{{"exists", false}});
        dst::type(screen, "loginPasswordField", "s3cret");
        QCOMPARE(dst::field(screen, "loginPasswordField")->edit()->echoMode(), QLineEdit::Password);
        norvane::test::click(dst::tile(screen, "CLIENT"));
        // The field is hidden and not removed, so it can still be found here. Hiding alone does
        // not prove that the password stays out of the request; the check on the sent part does.
        QVERIFY(!norvane::test::child<QWidget>(screen, "loginPasswordField")->isVisible());
        dst::type(screen, "nameField", "Asha Verma");
        dst::type(screen, "phoneField", "9876543210");
        norvane::test::click(screen, "productChip_UL_PRE_IPO");
        norvane::test::click(primary(screen));

        // The lookups are recorded as requests too, so waiting for a first request is not enough;
        // the second wait looks for the create itself.
        QVERIFY(m_backend->waitForRequests(1) && QTest::qWaitFor([&] {
                    return !m_backend->requests("POST", dst::kCreate).isEmpty();
                }));
        const RecordedRequest r = m_backend->requests("POST", dst::kCreate).first();
        QCOMPARE(client_test::part(r, "onboarding_type"), "CLIENT");
        QCOMPARE(client_test::part(r, "name"), "Asha Verma");
        QCOMPARE(client_test::part(r, "products"), "UL_PRE_IPO");
        // "<absent>" is what the helper gives for a part that is not in the request at all, as
        // opposed to one sent empty.
        QCOMPARE(client_test::part(r, "login_password"), "<absent>");
        QVERIFY(m_fx->waitForSnack("Direct Client created successfully (CL9)"));
        // Checked after the success message, since the fields are cleared once the answer is in
        // and not when the button is clicked.
        QCOMPARE(dst::field(screen, "nameField")->text(), QString());
        QCOMPARE(dst::field(screen, "panField")->text(), QString());
        QCOMPARE(screen->controller()->onboardingType(), "CLIENT");
        QCOMPARE(screen->controller()->products(), QStringList{"UL_PRE_IPO"});
        // A create leaves the page open for the next customer, whereas an edit closes it with
        // true.
        QCOMPARE(m_fx->nav->currentPage(), screen);
    }

    // The edit of an associate's reference client: a PUT with the associate, the emptied field
    // sent empty, stored files not sent again; the page closes with true.
    void associateClientEdit()
    {
        // The record carries one field to empty, one associate to keep, one stored file and one
        // waiting edit, each of which is looked at below.
        m_backend->on(
            "GET", "/api/direct-edit/ASSOCIATE_CLIENT/7/",
            FakeBackend::json(200,
                              QJsonObject{{"onboarding_type", "ASSOCIATE_CLIENT"},
                                          {"products", QJsonArray{"UL"}},
                                          {"name", "Ravi"},
                                          {"email", "ravi@example.com"},
                                          {"associate_id", 4},
                                          {"associate_name", "Prakash"},
                                          {"associate_code", "BA4"},
                                          {"pan_file", "/media/kyc/pan.pdf"},
                                          {"pending_edit",
                                           QJsonObject{{"requested_by", "meera"},
                                                       {"requested_at", "2026-03-01T04:30:00Z"},
                                                       {"changed_fields", QJsonArray{"phone"}}}}}));
        const QString put = "/api/direct-edit/ASSOCIATE_CLIENT/7/";
        // An empty object with status 200 is enough for the page to take the edit as accepted.
        m_backend->on("PUT", put, FakeBackend::json(200, QJsonObject{}));
        QCoro::Task<QVariant> result = open("EDIT", "ASSOCIATE_CLIENT", 7);
        auto *screen = page();
        QVERIFY(screen);
        QVERIFY(norvane::test::showsText(screen, "An edit is waiting for approval"));
        // The time comes in UTC and is shown five and a half hours later, so 04:30 reads as 10:00
        // AM.
        QVERIFY(norvane::test::showsText(screen, "By meera on 1 Mar 2026, 10:00 AM -- phone."));
        QCOMPARE(norvane::test::child<QPushButton>(screen, "associatePicker")->text(),
                 "Prakash (BA4)");
        QCOMPARE(primary(screen)->text(), "Send for Approval");
        // Emptied with the keyboard.
        QLineEdit *email = dst::field(screen, "emailField")->edit();
        // Key presses reach the field only with the focus on it. Select all and Backspace go the
        // way of a user's edit, and the controller is checked before anything is sent.
        email->setFocus();
        QTest::keyClick(email, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(email, Qt::Key_Backspace);
        QCOMPARE(screen->controller()->text(DsTx::Email), QString());
        norvane::test::click(primary(screen));
        // The task ends when the page has closed, so the PUT is on record by the time it is
        // counted below.
        QCOMPARE(await(std::move(result)), QVariant(true));
        const auto sent = m_backend->requests("PUT", put);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(client_test::part(sent.first(), "associate_id"), "4");
        // An emptied field goes out as an empty part, while the stored file is left out
        // altogether, so the request keeps "cleared" and "not changed" apart.
        QCOMPARE(client_test::part(sent.first(), "email"), "");
        QCOMPARE(client_test::part(sent.first(), "pan_file"), "<absent>");
    }

    // A customer's record that did not load, or came back as something else than a record, is
    // never offered as a blank form to send over it: the failure shows with Retry.
    void failedRecordIsNeverABlankForm_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        // The first row fails by its status. The second arrives with status 200 and valid JSON,
        // but as a list, so the status alone must not be taken as success.
        QTest::newRow("refused") << 500 << QByteArray(R"({"detail":"Records are down"})");
        QTest::newRow("a list") << 200 << QByteArray("[1,2,3]");
    }
    void failedRecordIsNeverABlankForm()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        const QString path = "/api/direct-edit/CLIENT/5/";
        m_backend->on("GET", path, FakeBackend::bytes(status, answer, "application/json"));
        // A PUT would be answered here, so a form sent by mistake would go through and show up in
        // the recorded requests.
        m_backend->on("PUT", path, FakeBackend::json(200, QJsonObject{}));
        QCoro::Task<QVariant> result = open("EDIT", "CLIENT", 5);
        auto *screen = page();
        QVERIFY(screen);
        auto *state = norvane::test::child<LoadedStateView>(screen, "directLoadState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        // Hidden and disabled are checked apart, because a button that is merely hidden keeps its
        // enabled state.
        QVERIFY(!primary(screen)->isVisible());
        QVERIFY(!primary(screen)->isEnabled());
        QVERIFY(m_backend->requests("PUT", path).isEmpty());

        // The same path now gives a real record, so one Retry has to lead from the failure to a
        // filled form.
        m_backend->on("GET", path,
                      FakeBackend::json(200, QJsonObject{{"onboarding_type", "CLIENT"},
                                                         {"products", QJsonArray{"UL"}},
                                                         {"name", "Ravi"}}));
        // The signal is emitted directly instead of clicking the button, so this step tests how
        // the page reacts to a retry request.
        emit norvane::test::child<ErrorRetryBlock>(state, "loadedStateError")->retryRequested();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(primary(screen)->isEnabled());
        QCOMPARE(screen->controller()->text(DsTx::Name), "Ravi");
    }

    // Without a record to ask for, the page never waits for one, nor offers a form to send.
    void noRecordMeansNoSpinner()
    {
        // The mode is empty and no id is given, so the page has no record it could ask for.
        QCoro::Task<QVariant> result = open("", "CLIENT");
        auto *screen = page();
        QVERIFY(screen);
        QVERIFY(!screen->isLoading());
        auto *state = norvane::test::child<LoadedStateView>(screen, "directLoadState");
        // Compared once and without waiting: the page must have settled on the failure by the time
        // page() returns, as no answer is on its way.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(state->message().contains("no valid id"));
        QVERIFY(!primary(screen)->isEnabled());
    }

    // An associate edit asks the document status first; Cancel sends nothing and keeps the page.
    void associateEditAsksStatusFirst()
    {
        // The record allows the document status to be changed and brings one option for it, which
        // gives the dialog something to ask.
        m_backend->on(
            "GET", "/api/direct-edit/ASSOCIATE/8/",
            FakeBackend::json(200, QJsonObject{{"onboarding_type", "ASSOCIATE"},
                                               {"products", QJsonArray{"UL"}},
                                               {"login_id", "ba8"},
                                               {"can_edit_document_status", true},
                                               {"document_status_info",
                                                QJsonObject{{"options", QJsonArray{"PAN"}}}}}));
        QCoro::Task<QVariant> result = open("EDIT", "ASSOCIATE", 8);
        auto *screen = page();
        QVERIFY(screen);
        // The record has a login id and no password: the first fills its field and the second
        // stays empty.
        QCOMPARE(dst::field(screen, "loginPasswordField")->text(), QString());
        QCOMPARE(dst::field(screen, "loginIdField")->text(), "ba8");
        norvane::test::click(primary(screen));
        QDialog *dialog = norvane::test::waitForDialog("baDocumentStatusDialog");
        QVERIFY(dialog);
        norvane::test::click(dialog, "statusCancel");
        QVERIFY(
            QTest::qWaitFor([] { return !norvane::test::openDialog("baDocumentStatusDialog"); }));
        // That something is not sent cannot be waited for, so a short pause gives a wrong PUT the
        // time to appear before the list is checked.
        QTest::qWait(50);
        QVERIFY(m_backend->requests("PUT", "/api/direct-edit/ASSOCIATE/8/").isEmpty());
        QCOMPARE(m_fx->nav->currentPage(), screen);
    }

    // The associate chooser: empty hint, a search, a tapped row becomes the form's associate.
    void associateChooser()
    {
        // The answer holds one associate, so the row clicked further down is the only one of its
        // name.
        m_backend->on(
            "GET", "/api/associates/search/",
            FakeBackend::json(
                200, QJsonArray{QJsonObject{{"id", 4}, {"name", "prakash"}, {"ba_code", "BA4"}}}));
        QCoro::Task<QVariant> result = open("CREATE", "ASSOCIATE_CLIENT");
        auto *screen = page();
        QVERIFY(screen);
        auto *picker = norvane::test::child<QPushButton>(screen, "associatePicker");
        QCOMPARE(picker->text(), "Select Associate");
        norvane::test::click(picker);
        QDialog *dialog = norvane::test::waitForDialog("directAssociateDialog");
        QVERIFY(dialog);
        QVERIFY(norvane::test::showsText(dialog, "Search an associate by name or code"));
        norvane::test::typeText(dialog, "associateSearchField", "pra");
        norvane::test::click(dialog, "associateSearchButton");
        // The code is in the answer and not in the query "pra", so seeing it proves that the
        // results are listed.
        QVERIFY(norvane::test::waitForText(dialog, "BA4"));
        QCOMPARE(
            m_backend->requests("GET", "/api/associates/search/").first().query.queryItemValue("q"),
            "pra");
        norvane::test::click(dialog, "associateRow");
        QVERIFY(
            QTest::qWaitFor([] { return !norvane::test::openDialog("directAssociateDialog"); }));
        // The button is the one fetched before the dialog opened: its text changes in place from
        // the hint to the name with the code in brackets.
        QCOMPARE(picker->text(), "prakash (BA4)");
        QCOMPARE(screen->controller()->associateId(), std::optional<qint64>(4));
    }

    // Choosing an associate changes the controller's state, which lists the results again: the
    // row whose click chose it is not freed under that click.
    void associateRowOutlivesItsOwnClick()
    {
#ifdef __GLIBC__
        // Makes glibc overwrite memory as it is freed, so code still using a freed row meets
        // garbage instead of old bytes that happen to look right.
        mallopt(M_PERTURB, 0xbe);
        // Runs at every way out of the function, also when a failed check returns early, so the
        // tests after this one get the normal allocator back.
        const auto restore = qScopeGuard([] { mallopt(M_PERTURB, 0); });
#endif
        m_backend->on(
            "GET", "/api/associates/search/",
            FakeBackend::json(
                200, QJsonArray{QJsonObject{{"id", 4}, {"name", "prakash"}, {"ba_code", "BA4"}},
                                QJsonObject{{"id", 5}, {"name", "meena"}, {"ba_code", "BA5"}}}));
        QCoro::Task<QVariant> result = open("CREATE", "ASSOCIATE_CLIENT");
        auto *screen = page();
        QVERIFY(screen);
        norvane::test::click(screen, "associatePicker");
        QDialog *dialog = norvane::test::waitForDialog("directAssociateDialog");
        QVERIFY(dialog);
        norvane::test::typeText(dialog, "associateSearchField", "a");
        norvane::test::click(dialog, "associateSearchButton");
        QVERIFY(norvane::test::waitForText(dialog, "BA5"));
        // The last row belongs to the second associate of the answer, hence the id 5 at the end.
        // The QPointer turns null by itself when the button is destroyed.
        QPointer<QPushButton> row = dialog->findChildren<QPushButton *>("associateRow").last();
        QVERIFY(row);
        // Press and release are both handled inside this call, so a row deleted during its own
        // click would leave the pointer null on the next line.
        QTest::mouseClick(row, Qt::LeftButton);
        QVERIFY2(row, "freed under its own click");
        QVERIFY(
            QTest::qWaitFor([] { return !norvane::test::openDialog("directAssociateDialog"); }));
        // The row is to outlive the click but not to stay for good: once the dialog is closed and
        // events have run, it has to be gone.
        QTRY_VERIFY(!row);
        QCOMPARE(screen->controller()->associateId(), std::optional<qint64>(5));
    }

    // Under the application's style sheet the associate chooser's hint stays dark on its white
    // field, not the filled buttons' white.
    void associatePickerReadsOnWhite()
    {
        // Made before the page and kept to the end of the function, so the page is built and
        // painted under the application's look.
        const norvane::test::AppLookScope look;
        QCoro::Task<QVariant> result = open("CREATE", "ASSOCIATE_CLIENT");
        auto *screen = page();
        QVERIFY(screen);
        auto *picker = norvane::test::child<QPushButton>(screen, "associatePicker");
        // The button has to be on the screen first, or the grabbed image would not show its final
        // size and style.
        QTRY_VERIFY(picker->isVisible());
        // The grabbed image is in device pixels and the icon's width is not, hence the factor in
        // the start column: an icon 16 wide at a ratio of 2 gives (12 + 16 + 4) * 2 = 64.
        const QImage face = picker->grab().toImage();
        // right of the icon: the hint's own pixels
        const int from = (12 + picker->iconSize().width() + 4) * face.devicePixelRatio();
        int dark = 0;
        // Adds one for each pixel with a grey value under 110. White has 255, so a white hint on
        // the white field would count nothing; asking for more than 20 keeps a few stray dark
        // pixels from passing as text.
        for (int y = 0; y < face.height(); ++y)
            for (int x = from; x < face.width(); ++x)
                dark += qGray(face.pixel(x, y)) < 110;
        QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
    }

    // Untouched: back closes at once. One character: "Discard changes?"; keeping edits stays.
    // While saving: back does nothing.
    void leaveGuard()
    {
        {
            // The first visit has a block of its own, so that the names can be used again for the
            // second page.
            QCoro::Task<QVariant> result = open("CREATE", "CLIENT");
            auto *screen = page();
            QVERIFY(screen);
            // The form has to count as unchanged before Cancel is clicked, otherwise the question
            // would rightly appear.
            QVERIFY(QTest::qWaitFor([&] { return !screen->controller()->hasUnsavedChanges(); }));
            norvane::test::click(screen, "directCancel");
            QVERIFY(m_fx->waitForRoute("/home"));
            QVERIFY(!norvane::test::openDialog("leaveGuardDialog"));
            // QtTest runs these two around the whole function, not around a block, so they are
            // called by hand to give the second half a new window and backend.
            cleanup();
            init();
        }
        // An introducer can be sent with few fields: the name, a phone and a searched PAN are
        // filled in below, and there is no product to choose.
        QCoro::Task<QVariant> result = open("CREATE", "INTRODUCER");
        auto *screen = page();
        QVERIFY(screen);
        dst::type(screen, "introducerNameField", "A");
        m_fx->nav->back();
        QDialog *ask = norvane::test::waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        QVERIFY(norvane::test::showsText(ask, "Discard changes?"));
        norvane::test::click(ask, "leaveGuardKeep");
        QVERIFY(QTest::qWaitFor([] { return !norvane::test::openDialog("leaveGuardDialog"); }));
        QCOMPARE(m_fx->nav->currentPage(), screen);
        QCOMPARE(dst::field(screen, "introducerNameField")->text(), "A");

        dst::type(screen, "introducerPhone", "9876543210");
        dst::type(screen, "panField", "ABCDE1234F");
        searchPan(screen, QJsonObject{{"exists", false}});
        // The create is held back without an answer, so the page stays in its saving state until
        // releaseAll(). The hold must be set before the click.
        m_backend->hold("POST", dst::kCreate);
        norvane::test::click(primary(screen));
        // Waits until the held request has arrived, so the back step below surely falls into the
        // time of saving.
        QVERIFY(QTest::qWaitFor([&] { return m_backend->heldCount("POST", dst::kCreate) == 1; }));
        QVERIFY(screen->controller()->isSaving());
        m_fx->nav->back();
        // Gives a dialog or a page change that must not happen the time to show itself.
        QTest::qWait(50);
        QVERIFY(!norvane::test::openDialog("leaveGuardDialog"));
        QCOMPARE(m_fx->nav->currentPage(), screen);
        QVERIFY(!norvane::test::child<QPushButton>(screen, "directCancel")->isEnabled());
        m_backend->releaseAll();
        // The guard ignores back while saving, so the save has to be over before leaving is tried
        // again.
        QVERIFY(QTest::qWaitFor([&] { return !screen->controller()->isSaving(); }));

        // A new change is typed after the save, so there is something to discard. The other answer
        // to the question is tested here: the page closes.
        dst::type(screen, "introducerNameField", "B");
        m_fx->nav->back();
        ask = norvane::test::waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        norvane::test::click(ask, "leaveGuardDiscard");
        QVERIFY(m_fx->waitForRoute("/home"));
    }

    // The state gives its code; a pincode starting with 0 is refused; a bank of the fixed list
    // goes as its name; a stored local-looking path is never opened.
    void controls()
    {
        // The stored file is a path of a local disk instead of one on the server, and it is the
        // value that the View button below is asked to open.
        m_backend->on("GET", "/api/direct-edit/CLIENT/5/",
                      FakeBackend::json(200, QJsonObject{{"onboarding_type", "CLIENT"},
                                                         {"products", QJsonArray{"UL"}},
                                                         {"pan_file", "C:\\x.exe"}}));
        const QString put = "/api/direct-edit/CLIENT/5/";
        m_backend->on("PUT", put, FakeBackend::json(200, QJsonObject{}));
        QCoro::Task<QVariant> result = open("EDIT", "CLIENT", 5);
        auto *screen = page();
        QVERIFY(screen);
        auto *geo = norvane::test::child<DirectGeoFields>(screen, "permGeo");
        // The three address picks unlock one another: the district waits for a state, and the
        // pincode for a district.
        QVERIFY(!geo->district()->dropdown()->isEnabled());
        QCOMPARE(geo->district()->hintText(), "Select a state first");
        // Emitting the dropdown's signal stands for a choice in its list. The code field is
        // compared at once, so it must be filled without waiting for a request.
        emit geo->state()->dropdown()->changed(QStringLiteral("Maharashtra"));
        QCOMPARE(geo->stateCode()->text(), "27");
        // The districts come from the backend after the state is chosen, so they are waited for
        // before one is picked.
        QVERIFY(QTest::qWaitFor([&] { return geo->district()->choices() == QStringList{"Pune"}; }));
        emit geo->district()->dropdown()->changed(QStringLiteral("Pune"));
        QVERIFY(QTest::qWaitFor([&] { return geo->pincode()->dropdown()->isEnabled(); }));
        // The text has six digits but starts with 0: the user gets the message and the
        // controller's pincode stays empty, not half set.
        emit geo->pincode()->dropdown()->customChosen(QStringLiteral("012345"));
        QVERIFY(m_fx->waitForSnack("Enter a valid 6-digit pincode"));
        QCOMPARE(screen->controller()->text(DsTx::PermPincode), QString());
        emit geo->pincode()->dropdown()->customChosen(QStringLiteral("411045"));
        QCOMPARE(screen->controller()->text(DsTx::PermPincode), "411045");

        auto *bank = norvane::test::child<DirectSearchPick>(screen, "bankField");
        QVERIFY(bank->choices().contains("State Bank of India"));
        emit bank->dropdown()->changed(QStringLiteral("State Bank of India"));

        // The stored text is shown whole as the file's name, but View ends in a message and the
        // launcher's list of opened addresses stays empty.
        auto *tile = norvane::test::child<QWidget>(screen, "fileTile_pan_file");
        QCOMPARE(norvane::test::child<QLabel>(tile, "fileName")->text(), "C:\\x.exe");
        norvane::test::click(tile, "fileView");
        QVERIFY(m_fx->waitForSnack("Unable to open file"));
        QVERIFY(norvane::test::fakeUrlLauncher().opened.isEmpty());

        // Sends what the picks above have set, so the parts below show that each choice got as far
        // as the request and not just to the screen.
        norvane::test::click(primary(screen));
        QCOMPARE(await(std::move(result)), QVariant(true));
        const RecordedRequest r = m_backend->requests("PUT", put).first();
        QCOMPARE(client_test::part(r, "bank_name"), "State Bank of India");
        QCOMPARE(client_test::part(r, "perm_state_code"), "27");
        QCOMPARE(client_test::part(r, "perm_city"), "Pune");
        QCOMPARE(client_test::part(r, "perm_pincode"), "411045");
        // The file was looked at but not replaced, so its path is not sent back.
        QCOMPARE(client_test::part(r, "pan_file"), "<absent>");
    }

    // Sections follow the type and category at once.
    void sectionsByType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QStringList>("documents");
        // These two sections head the form for each type. The lists are compared as a whole, so
        // the order of the sections counts as much as their names.
        const QStringList head{"PAN Search", "Onboarding As"};
        // These three documents end the list in each row except the introducer's, which stops at
        // the PAN and Aadhaar files.
        const QStringList tail{"moa_file", "aoa_file", "gst_file"};
        QTest::newRow("introducer")
            << "INTRODUCER"
            << "individual"
            << "individual"
            << head + QStringList{"Basic Details", "Permanent Address", "Communication Address",
                                  "KYC", "Documents"}
            << QStringList{"pan_file", "aadhaar_front", "aadhaar_back"};
        QTest::newRow("client") << "CLIENT"
                                << "individual"
                                << "individual" << head + QStringList{"Products",
                                                                      "Basic Details",
                                                                      "Contact",
                                                                      "Permanent Address",
                                                                      "Communication Address",
                                                                      "KYC",
                                                                      "Bank Details",
                                                                      "Managers",
                                                                      "Servicing",
                                                                      "Demat",
                                                                      "Documents"}
                                << QStringList{"pan_file", "aadhaar_front", "aadhaar_back",
                                               "bank_proof", "cml_file"} +
                                       tail;
        // An associate has a profile where a client has servicing, and login and emergency
        // sections on top. As a corporation it gives no Aadhaar files but an address proof, a
        // certificate and the CIN file.
        QTest::newRow("associate corporation")
            << "ASSOCIATE"
            << "non_individual"
            << "corporation" << head + QStringList{"Products",
                                                   "Basic Details",
                                                   "Contact",
                                                   "Permanent Address",
                                                   "Communication Address",
                                                   "KYC",
                                                   "Bank Details",
                                                   "Managers",
                                                   "Associate Profile",
                                                   "Demat",
                                                   "Login Details",
                                                   "Emergency Contact",
                                                   "Documents"}
            << QStringList{"pan_file",
                           "bank_proof",
                           "cml_file",
                           "address_proof",
                           "incorporation_certificate",
                           "cin_file"} +
                   tail;
        // The sections are those of the plain client; the HUF shows in the documents, which ask
        // for the karta's Aadhaar and the registration papers.
        QTest::newRow("client huf") << "ASSOCIATE_CLIENT"
                                    << "non_individual"
                                    << "huf" << head + QStringList{"Products",
                                                                   "Basic Details",
                                                                   "Contact",
                                                                   "Permanent Address",
                                                                   "Communication Address",
                                                                   "KYC",
                                                                   "Bank Details",
                                                                   "Managers",
                                                                   "Servicing",
                                                                   "Demat",
                                                                   "Documents"}
                                    << QStringList{"pan_file",
                                                   "bank_proof",
                                                   "cml_file",
                                                   "karta_aadhaar_front",
                                                   "karta_aadhaar_back",
                                                   "registration_proof",
                                                   "registration_certificate"} +
                                           tail;
    }

    void sectionsByType()
    {
        QFETCH(QString, type);
        QFETCH(QString, category);
        QFETCH(QString, sub);
        QFETCH(QStringList, sections);
        QFETCH(QStringList, documents);
        // The page is opened as a client in each row and then switched by its tile, so the rows
        // test a form that changes and not one built for its type.
        QCoro::Task<QVariant> result = open("CREATE", "CLIENT");
        auto *screen = page();
        QVERIFY(screen);
        auto *c = screen->controller();
        norvane::test::click(dst::tile(screen, type));
        QCOMPARE(c->onboardingType(), type);
        if (category != QLatin1String("individual")) {
            norvane::test::child<DirectValueDropdown>(screen, "categoryField")
                ->chooseText("Non Individual");
            // Choosing "Non Individual" sets the sub category to huf by itself. The row for the
            // corporation then has to change it, while the HUF row picks the same value again.
            QCOMPARE(c->subCategory(), "huf");
            norvane::test::child<DirectValueDropdown>(screen, "subCategoryField")
                ->chooseText(sub == QLatin1String("huf") ? "HUF" : "Corporation");
        }
        QCOMPARE(c->subCategory(), sub);
        // Read straight after the choice, without waiting: the form has to be rebuilt within the
        // same call.
        QCOMPARE(screen->form()->shownSections(), sections);
        QCOMPARE(screen->form()->shownDocuments(), documents);
        const bool nonIndividual = category != QLatin1String("individual");
        // The field exists for each type and is shown or hidden: the corporation row expects it,
        // the individual client and the introducer do not.
        QCOMPARE(norvane::test::child<QWidget>(screen, "cinField")->isVisible(),
                 nonIndividual && type != QLatin1String("INTRODUCER"));
        QCOMPARE(primary(screen)->text(), "Create");
        // The company name field serves the HUF as well, under another label.
        if (sub == QLatin1String("huf"))
            QCOMPARE(
                norvane::test::child<QLabel>(dst::field(screen, "companyNameField"), "fieldLabel")
                    ->text(),
                "HUF Name");
    }

    // The edit search: results as cards with their count; a card opens that customer's edit;
    // clearing shows the empty state again.
    void editSearch()
    {
        const QString path = "/api/crm/customer-search/";
        // The first customer has an empty name and no code, to see what a card shows in their
        // place; the second is complete and is the one opened.
        m_backend->on(
            "GET", path,
            FakeBackend::json(
                200,
                QJsonArray{QJsonObject{{"id", 3}, {"type", "ASSOCIATE"}, {"name", ""}},
                           QJsonObject{
                               {"id", 5}, {"type", "CLIENT"}, {"name", "asha"}, {"code", "CL5"}}}));
        m_backend->on("GET", "/api/direct-edit/CLIENT/5/",
                      FakeBackend::json(200, QJsonObject{{"onboarding_type", "CLIENT"}}));
        // An edit without type and id opens the search instead of a form, so the page is awaited
        // directly and not through page(), which waits for the form's states.
        QCoro::Task<QVariant> result = open("EDIT", "");
        auto *screen = m_fx->waitForPage<DirectOnboardingScreen>();
        QVERIFY(screen && screen->isEditSearch());
        QVERIFY(norvane::test::showsText(screen, "Search a customer to edit"));
        norvane::test::typeText(screen, "customerSearchField", "asha");
        QVERIFY(norvane::test::waitForText(screen, "2 customers found"));
        // Typing the four letters of the name must cost one request, not one for each letter.
        QCOMPARE(m_backend->requests("GET", path).size(), 1);
        const auto cards = screen->findChildren<QPushButton *>("customerCard");
        QCOMPARE(cards.size(), 2);
        // The cards keep the order of the answer, so the first is the customer without name and
        // code; its badge is the first letter of ASSOCIATE.
        QCOMPARE(norvane::test::child<QLabel>(cards.at(0), "cardName")->text(), "No Name");
        QCOMPARE(norvane::test::child<QLabel>(cards.at(0), "cardBadge")->text(), "A");
        QCOMPARE(norvane::test::child<QLabel>(cards.at(0), "cardCode")->text(), "No code");
        QCOMPARE(cards.at(0)->property("typeColour").toString(), "#00b853");
        norvane::test::click(cards.at(1));
        auto *edit = m_fx->waitForPage<DirectOnboardingScreen>();
        // The search page still exists below the new one and is of the same class, so the pointers
        // are compared to be sure that the edit was found.
        QVERIFY(edit && edit != screen);
        // The tag joins mode, type and id, which shows that the card passed on its own customer.
        QCOMPARE(edit->tag(), "EDIT_CLIENT_5");
        m_fx->nav->back();
        // The edit was not touched, so back leaves it without a question and returns to the same
        // search page, not a new one.
        QVERIFY(QTest::qWaitFor([&] { return m_fx->nav->currentPage() == screen; }));
        norvane::test::typeText(screen, "customerSearchField", "");
        QVERIFY(norvane::test::waitForText(screen, "Search a customer to edit"));
        // Clearing the field empties the results without asking the backend, so the count is still
        // the one request from before.
        QCOMPARE(m_backend->requests("GET", path).size(), 1);
    }
};

NORVANE_TEST(TstDirectOnboardingScreen)

#include "tst_direct_onboarding_screen.moc"
