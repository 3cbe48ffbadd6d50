/*
 * Drives the customer search screen through a real window against a fake HTTP server, and checks
 * what it sends, shows and saves. init() starts a signed-in server with default answers; a test
 * then replaces the answers it cares about, calls open() to store a login and push the screen, and
 * acts through widgets or the screen's own methods. Requests run on the event loop, so results are
 * polled for or awaited, while the QVERIFY straight after an action checks what must already hold.
 * The server, the file saver's list, the base URL and the error reporter are shared state, so
 * tests that change the last two put them back.
 */
#include "core/api_config.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/net/error_text.h"
#include "core/session/token_storage.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/approval_queues/approval_queues_routes.h"
#include "features/approval_queues/screens/customer_search_screen.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>

using namespace norvane::test;

namespace {
// Single quotes stand for double quotes.
QJsonArray rowsOf(const char *text)
{
    // Every single quote is replaced, so a value here cannot hold an apostrophe. Text that does
    // not parse gives an empty array, which shows up in a test as a search without results and not
    // as a parse error.
    return QJsonDocument::fromJson(QByteArray(text).replace('\'', '"')).array();
}
} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each data row as well
// as each plain test. The helpers above the slots section are not run by themselves.
class TstApprovalQueuesSearch : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    WindowFixture m_fx;

    // Returns null when the window cannot be opened. The super flag goes into the stored login:
    // tests that need exports pass true and wait for exportAllowed(), while the status tests pass
    // false and wait for mayManageStatus().
    CustomerSearchScreen *open(bool super)
    {
        LoginRecord r;
        r.accessToken = makeJwt(3600);
        r.refreshToken = QStringLiteral("refresh");
        r.username = QStringLiteral("desk");
        r.displayName = QStringLiteral("Desk");
        r.crmRole = QStringLiteral("ADMIN");
        r.isSuperUser = super;
        // The login is stored before the window opens, so the screen starts up with this user's
        // rights already in place.
        await(TokenStorage::saveLogin(r));
        if (!m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }))
            return nullptr;
        return m_fx.push<CustomerSearchScreen>(approval_queues_routes::customerSearch);
    }

    // A missing notice and a notice without a title label both give an empty string, so this can
    // be polled with QTRY_COMPARE before the notice has appeared.
    static QString snackTitle(QWidget *w)
    {
        SnackBar *bar = SnackBar::current(w);
        auto *title = bar ? bar->findChild<QLabel *>(QStringLiteral("snackBarTitle")) : nullptr;
        return title ? title->text() : QString();
    }

private slots:
    void init()
    {
        m_backend = signedInBackend();
        // These are the defaults: no products and one client. Calling on() again for the same
        // method and path replaces the answer, which tests do before open() or between two steps.
        m_backend->on("GET", "/api/customer-products/", FakeBackend::json(200, QJsonObject{{"products", QJsonArray{}}}));
        m_backend->on("GET", "/api/crm/customer-search/", FakeBackend::json(200, rowsOf(
            "[{'id':7,'type':'CLIENT','name':'Meera Iyer','code':'CL-7','pan':'ABCDE1234F','is_active':true}]")));
        // The fake saver outlives a single test, so files left from an earlier one would upset the
        // checks on the number of saves.
        fakeFileSaver().saves.clear();
    }
    void cleanup()
    {
        // The window closes before the server is destroyed, so no screen is left talking to a
        // server that is gone.
        m_fx.close();
        m_backend.reset();
    }

    void clearingTheSearchSendsNothing()
    {
        auto *s = open(false);
        QVERIFY(s);
        typeText(s, "customerQuery", "mee");
        // Each key sends its own search over its own connection, so they may arrive in any order.
        const auto searchedWhole = [&] {
            for (const auto &r : m_backend->requests("GET", "/api/crm/customer-search/"))
                if (r.query.queryItemValue("q") == QStringLiteral("mee"))
                    return true;
            return false;
        };
        // The search for the whole text must have been sent before the count below is taken;
        // results alone could belong to "m" or "me", since the server gives the same row for any
        // text.
        QTRY_VERIFY(searchedWhole());
        QTRY_COMPARE(s->results().size(), 1);
        const int sent = m_backend->requests("GET", "/api/crm/customer-search/").size();
        child<QLineEdit>(s, "customerQuery")->clear();
        // Checked without polling: emptying the field has to drop the results at once, not after a
        // round trip.
        QVERIFY(s->results().isEmpty());
        QVERIFY(showsText(s, "No Results"));
        // Gives a search wrongly sent by the clear time to reach the server, where it would raise
        // the count above the one taken before.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("GET", "/api/crm/customer-search/").size(), sent);
    }

    void deactivationNeedsAReasonAndChangesTheCardInPlace()
    {
        m_backend->on("POST", "/api/crm/customer-status/CLIENT/7/",
                      FakeBackend::json(200, QJsonObject{{"is_active", false}, {"deactivation_reason", "KYC expired"}}));
        auto *s = open(false);
        QVERIFY(s);
        // The right to change a status arrives some time after the screen opens, so calling
        // changeStatus() straight away could be too early.
        QTRY_VERIFY(s->mayManageStatus());
        typeText(s, "customerQuery", "mee");
        QTRY_COMPARE(s->results().size(), 1);
        // Passing a reason skips the dialog. Three spaces count as no reason, so the call ends
        // with a notice and without a request.
        await(s->changeStatus(0, false, QStringLiteral("   ")));
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Please give a reason for deactivating.")));
        QCOMPARE(snackTitle(s), QStringLiteral("Reason Required"));
        QCOMPARE(m_backend->requests("POST", "/api/crm/customer-status/CLIENT/7/").size(), 0);
        const int searches = m_backend->requests("GET", "/api/crm/customer-search/").size();
        await(s->changeStatus(0, false, QStringLiteral(" KYC expired ")));
        QCOMPARE(m_backend->requests("POST", "/api/crm/customer-status/CLIENT/7/").size(), 1);
        // The reason is trimmed before it is sent: " KYC expired " goes out as "KYC expired". The
        // request calls the field "reason", while the answer calls it "deactivation_reason".
        QCOMPARE(m_backend->requests("POST", "/api/crm/customer-status/CLIENT/7/").first().json(),
                 QJsonValue(QJsonObject{{"is_active", false}, {"reason", "KYC expired"}}));
        // The row in the result list has to change along with the card, as later actions on it
        // look up the row by its index.
        QCOMPARE(s->results().first().value("is_active").toBool(), false);
        QVERIFY(waitForText(s, "On hold — KYC expired"));
        QVERIFY(showsText(s, "INACTIVE"));
        QCOMPARE(snackTitle(s), QStringLiteral("Client Deactivated"));
        QCOMPARE(child<QLabel>(s, "customerAvatar")->text(), QStringLiteral("C")); // the kind's letter
        QCOMPARE(m_backend->requests("GET", "/api/crm/customer-search/").size(), searches); // nothing reloaded
    }

    // A refused or unsent deactivation brings the dialog back with the reason typed and why it
    // failed; Cancel then asks first, and a resend that goes changes the card.
    // A reason typed on the first showing is asked about before Cancel drops it.
    void typedDeactivationReasonAsksBeforeItGoes()
    {
        auto *s = open(false);
        QVERIFY(s);
        QTRY_VERIFY(s->mayManageStatus());
        typeText(s, "customerQuery", "mee");
        QTRY_COMPARE(s->results().size(), 1);
        // Without a reason argument changeStatus() opens a dialog and does not finish until that
        // is answered. Awaiting it here would block the test from answering, so it is detached.
        detach(s->changeStatus(0, false));
        // QPointer turns null when the dialog is deleted, which lets the test tell a closed and
        // deleted dialog from one that is still there.
        QPointer<QDialog> dialog = waitForDialog("statusDialog");
        QVERIFY(dialog);
        typeText(dialog, "statusReason", "KYC expired");
        click(dialog, "statusCancel");
        QDialog *ask = waitForDialog("leaveGuardDialog");
        QVERIFY2(ask, "typed reason dropped without asking");
        click(ask, "leaveGuardKeep");
        QTest::qWait(50); // the answer reaches the guard
        QVERIFY(dialog && dialog->isVisible());
        // The second Cancel must ask again: choosing to keep the text does not use up the guard.
        // Discard then deletes the dialog, and nothing has been posted.
        click(dialog, "statusCancel");
        click(waitForDialog("leaveGuardDialog"), "leaveGuardDiscard");
        QTRY_VERIFY(!dialog);
        QCOMPARE(m_backend->requests("POST", "/api/crm/customer-status/CLIENT/7/").size(), 0);
    }

    void failedDeactivationComesBackWithTheReason_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused") << true << QStringLiteral("Customer has open deals");
        // The expected text comes from the same function the program uses for unsent requests, so
        // a change of wording there does not break this row.
        QTest::newRow("unsent") << false << net::unsentText(net::Typed::Kept);
    }
    void failedDeactivationComesBackWithTheReason()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, failure);
        const QString path = QStringLiteral("/api/crm/customer-status/CLIENT/7/");
        // In the "unsent" row the request does not get as far as this answer, because the base URL
        // is pointed elsewhere before Confirm.
        m_backend->on("POST", path, FakeBackend::json(400, QJsonObject{{"error", "Customer has open deals"}}));
        auto *s = open(false);
        QVERIFY(s);
        QTRY_VERIFY(s->mayManageStatus());
        typeText(s, "customerQuery", "mee");
        QTRY_COMPARE(s->results().size(), 1);
        detach(s->changeStatus(0, false));
        QPointer<QDialog> dialog = waitForDialog("statusDialog");
        QVERIFY(dialog);
        typeText(dialog, "statusReason", "KYC expired");
        const QString base = ApiConfig::baseUrl();
        // The base URL is global and a failing QVERIFY returns at once, so the guard puts it back
        // on every way out and later tests still reach their server.
        const auto restore = qScopeGuard([base] { ApiConfig::setBaseUrl(base); });
        if (!reachable) {
            // Listening without a port number lets the system pick a free one. Closing the
            // listener again leaves a local port that refuses connections, so the request fails
            // quickly. The switch comes after the search and the dialog, so those still work.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        }
        click(dialog, "statusConfirm");
        QVERIFY(m_fx.waitForSnack(failure));
        QCOMPARE(snackTitle(s), QStringLiteral("Update Failed"));
        // The first dialog has to be gone before the next wait, or waitForDialog() could hand back
        // the old one on its way out.
        QTRY_VERIFY(!dialog);
        dialog = waitForDialog("statusDialog");
        QVERIFY2(dialog, "the status dialog did not come back");
        QCOMPARE(child<QPlainTextEdit>(dialog, "statusReason")->toPlainText(), QStringLiteral("KYC expired"));
        QCOMPARE(child<QLabel>(dialog, "statusFailure")->text(), failure);

        // The reason put back by the program counts as typed text, so Cancel asks about it
        // although the user has not touched this second dialog.
        click(dialog, "statusCancel");
        click(waitForDialog("leaveGuardDialog"), "leaveGuardKeep");
        QTest::qWait(50); // the answer reaches the guard
        QVERIFY(dialog && dialog->isVisible());

        ApiConfig::setBaseUrl(base);
        // The refused attempt was recorded by the server and the unsent one was not, so the resend
        // is measured against the count so far and not against a fixed number.
        const int sentBefore = m_backend->requests("POST", path).size();
        m_backend->on("POST", path,
                      FakeBackend::json(200, QJsonObject{{"is_active", false}, {"deactivation_reason", "KYC expired"}}));
        click(dialog, "statusConfirm");
        QVERIFY(waitForText(s, "On hold — KYC expired"));
        QCOMPARE(m_backend->requests("POST", path).size(), sentBefore + 1);
        QCOMPARE(m_backend->requests("POST", path).last().json(),
                 QJsonValue(QJsonObject{{"is_active", false}, {"reason", "KYC expired"}}));
    }

    void unknownKindIsRefusedBeforeSending()
    {
        // The kind and id form part of the status path, as in customer-status/CLIENT/7/. The first
        // row has a kind that would change that path, the second an id that is not a whole number.
        m_backend->on("GET", "/api/crm/customer-search/", FakeBackend::json(200, rowsOf(
            "[{'id':7,'type':'../admin','name':'X'},{'id':7.5,'type':'CLIENT','name':'Y'}]")));
        auto *s = open(false);
        typeText(s, "customerQuery", "x");
        QTRY_COMPARE(s->results().size(), 2);
        // Both calls switch the status on, so the missing reason that stops a deactivation is not
        // what is being tested here.
        await(s->changeStatus(0, true, QString()));
        await(s->changeStatus(1, true, QString()));
        QTest::qWait(30);
        // Looks through the requests for all paths, since a bad kind could have sent the POST
        // somewhere other than the status path.
        for (const RecordedRequest &r : m_backend->requests())
            QVERIFY2(r.method != "POST", qPrintable(r.path));
    }

    void exportNames_data()
    {
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("saved");
        // A plain name with the right extension is kept. A plain name with another extension keeps
        // its stem, so report.exe becomes report.pdf. A name holding a path separator, or no name
        // at all, falls back to the given base name, here "clients".
        QTest::newRow("server name") << QByteArray("attachment; filename=\"clients_2024.xlsx\"") << "xlsx" << "clients_2024.xlsx";
        QTest::newRow("path and other extension") << QByteArray("attachment; filename=\"../../x.exe\"") << "xlsx" << "clients.xlsx";
        QTest::newRow("other extension") << QByteArray("attachment; filename=report.exe") << "pdf" << "report.pdf";
        QTest::newRow("none") << QByteArray() << "pdf" << "clients.pdf";
        // The header text holds two backslashes, which is how a quoted header value writes a
        // single one.
        QTest::newRow("backslash") << QByteArray("attachment; filename=\"..\\\\evil.xlsx\"") << "xlsx" << "clients.xlsx";
    }
    void exportNames()
    {
        QFETCH(QByteArray, disposition);
        QFETCH(QString, ext);
        QFETCH(QString, saved);
        // Called on the class itself, so these rows need no window or login.
        QCOMPARE(CustomerSearchScreen::exportFileName(disposition, QStringLiteral("clients"), ext), saved);
    }

    void exportSavesUnderThePlainName()
    {
        FakeBackend::Response file = FakeBackend::bytes(200, "PK-bytes", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        file.headers.append(std::make_pair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"../../x.exe\"")));
        m_backend->on("GET", "/api/export/clients/excel/", file);
        auto *s = open(true);
        QVERIFY(s);
        QTRY_VERIFY(s->exportAllowed());
        // The type choice ends up in the export request: CLIENT is expected there as
        // category=CLIENT.
        s->typeBox()->setCurrentIndex(s->typeBox()->findData(QStringLiteral("CLIENT")));
        // While its export runs the button is disabled with its spinner shown; the others stay usable.
        m_backend->hold("GET", "/api/export/clients/excel/");
        QPushButton *button = s->exportButton(CustomerSearchScreen::Export::ClientsExcel);
        // A QCoro task starts running when it is created, so the request goes out although nothing
        // awaits it yet. Awaiting here would hang, as the held answer comes only after release().
        QCoro::Task<> exporting = s->exportData(CustomerSearchScreen::Export::ClientsExcel);
        // Once the server has the request, the export is surely under way and the busy state can
        // be checked without a race.
        QTRY_COMPARE(m_backend->requests("GET", "/api/export/clients/excel/").size(), 1);
        QVERIFY(!button->isEnabled());
        QVERIFY(button->findChild<Spinner *>("exportSpinner") && button->findChild<Spinner *>("exportSpinner")->isVisible());
        QVERIFY(s->exportButton(CustomerSearchScreen::Export::ClientsPdf)->isEnabled());
        m_backend->release("GET", "/api/export/clients/excel/");
        await(std::move(exporting));
        QVERIFY(button->isEnabled());
        // The spinner stays a child of the button and is just hidden, so it is still found here.
        QVERIFY(!button->findChild<Spinner *>("exportSpinner")->isVisible());
        // The whole query is compared, so an extra parameter, such as an empty product filter,
        // would fail this too.
        QCOMPARE(m_backend->requests("GET", "/api/export/clients/excel/").first().query.toString(), QStringLiteral("category=CLIENT"));
        QTRY_COMPARE(fakeFileSaver().saves.size(), 1);
        // The server offered "../../x.exe"; the file is saved under the fallback name with the
        // extension of the export kind.
        QCOMPARE(fakeFileSaver().saves.first().fileName, QStringLiteral("clients.xlsx"));
        QCOMPARE(fakeFileSaver().saves.first().bytes, QByteArray("PK-bytes"));
    }

    // A search or an export the server fails shows its titled notice with the server's reason;
    // a failed search leaves no results and a failed export saves nothing.
    void failuresAreTold_data()
    {
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("search") << false << "/api/crm/customer-search/"
                                << "Error";
        QTest::newRow("export") << true << "/api/export/clients/excel/"
                                << "Export Failed";
    }
    void failuresAreTold()
    {
        QFETCH(bool, exporting);
        QFETCH(QString, path);
        QFETCH(QString, title);
        m_backend->on("GET", path,
                      FakeBackend::json(500, QJsonObject{{"error", "Search index is rebuilding"}}));
        auto *s = open(true);
        QVERIFY(s);
        if (exporting) {
            QTRY_VERIFY(s->exportAllowed());
            s->typeBox()->setCurrentIndex(s->typeBox()->findData(QStringLiteral("CLIENT")));
            // The await returns normally although the server answered 500: the failure is told in
            // a notice and not thrown to the caller. The button must be usable again afterwards.
            await(s->exportData(CustomerSearchScreen::Export::ClientsExcel));
            QVERIFY(s->exportButton(CustomerSearchScreen::Export::ClientsExcel)->isEnabled());
            QCOMPARE(fakeFileSaver().saves.size(), 0);
        } else {
            typeText(s, "customerQuery", "mee");
            QTRY_VERIFY(!m_backend->requests("GET", path).isEmpty());
        }
        // Polled because the search branch waits only for the request to arrive, and the notice
        // follows once the answer has been handled.
        QTRY_COMPARE(snackTitle(s), title);
        QVERIFY(showsText(SnackBar::current(s), "Search index is rebuilding"));
        QVERIFY(s->results().isEmpty());
    }

    // A failed search shows its failure with Retry in the result area, never "No Results" nor
    // the cards of an earlier text, beside the "Error" notice; Retry asks for the same text.
    void failedSearchShowsTheFailureWithRetry_data()
    {
        QTest::addColumn<QString>("earlier");
        QTest::newRow("first search") << QString();
        QTest::newRow("after an earlier search") << QStringLiteral("mee");
    }
    void failedSearchShowsTheFailureWithRetry()
    {
        QFETCH(QString, earlier);
        // The server keeps the handler until cleanup(), after this function has returned, so the
        // flag is shared by value and not captured by reference to a local.
        auto failing = std::make_shared<bool>(false);
        const QJsonArray rows =
            rowsOf("[{'id':7,'type':'CLIENT','name':'Meera Iyer','code':'CL-7'}]");
        const QJsonObject refusal{{"error", "Search index is rebuilding"}};
        m_backend->on(
            "GET", "/api/crm/customer-search/", [failing, rows, refusal](const RecordedRequest &) {
                return *failing ? FakeBackend::json(500, refusal) : FakeBackend::json(200, rows);
            });
        auto *s = open(false);
        QVERIFY(s);
        if (!earlier.isEmpty()) {
            typeText(s, "customerQuery", earlier);
            // Waits until the earlier search has been answered, so that its cards are really on
            // screen before the server starts to fail.
            QTRY_VERIFY(!s->isLoading() && showsText(s, "Meera Iyer"));
        }
        *failing = true;
        QTest::keyClicks(child<QLineEdit>(s, "customerQuery"), QStringLiteral("ra")); // typed on
        QTRY_COMPARE(snackTitle(s), QStringLiteral("Error"));
        QVERIFY(!s->isLoading());
        QVERIFY(!showsText(s, "No Results"));
        QVERIFY(!showsText(s, "Meera Iyer"));
        // The notice carries the same reason, so the failure is looked for inside the result area,
        // where a match cannot come from the notice.
        auto *state = child<QWidget>(s, "customerSearchState");
        QVERIFY(showsText(state, "Search index is rebuilding"));
        *failing = false;
        const int sent = m_backend->requests("GET", "/api/crm/customer-search/").size();
        click(child<QPushButton>(state, "errorRetryButton"));
        QTRY_VERIFY(showsText(state, "Meera Iyer"));
        const auto asked = m_backend->requests("GET", "/api/crm/customer-search/");
        QCOMPARE(asked.size(), sent + 1);
        // The text asked for is the whole field: "ra" in the first row, "meera" in the second,
        // where "ra" was typed after "mee".
        QCOMPARE(asked.last().query.queryItemValue("q"), earlier + QStringLiteral("ra"));
        QVERIFY(!showsText(state, "Search index is rebuilding"));
    }

    // A product list that cannot be fetched (the server cannot be reached) shows its failure
    // with Retry under the pickers, never "All products" as if there were none, and no error
    // escapes to the message bar.
    void unreachableProductListOffersRetry()
    {
        int escaped = 0;
        // The reporter is global and refers to a local counter. The guard below is declared after
        // the counter, so it runs first and clears the reporter while the counter still exists.
        async::setErrorReporter([&escaped](std::exception_ptr) { ++escaped; });
        const QString reachable = m_backend->baseUrl();
        const auto restore = qScopeGuard([reachable] {
            ApiConfig::setBaseUrl(reachable);
            async::setErrorReporter({});
        });
        // Set before open(), because the screen asks for its products by itself and that first
        // request has to fail.
        ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:1"));
        auto *s = open(true);
        QVERIFY(s);
        // This holds with no server to answer, so the right to export does not depend on the
        // product list or on any other reply.
        QTRY_VERIFY(s->exportAllowed());
        auto *failure = child<ErrorRetryBlock>(s, "exportProductsFailure");
        QTRY_VERIFY(failure->isVisible());
        QVERIFY(!child<QComboBox>(s, "exportProduct")->isEnabled());
        QCOMPARE(escaped, 0);
    }

    // A refused or wrongly shaped product list: the failure with Retry and the product picker
    // off; Retry with a good answer fills the picker and takes the failure away.
    void failedProductListOffersRetry_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::newRow("refused") << 500 << QJsonValue(QJsonObject{{"detail", "Products are down"}});
        // This row and the next succeed as HTTP, so the screen has to check the shape of the body
        // and not just the status.
        QTest::newRow("a list, not an object") << 200 << QJsonValue(QJsonArray{});
        QTest::newRow("no products list")
            << 200 << QJsonValue(QJsonObject{{"products", QJsonValue::Null}});
    }
    void failedProductListOffersRetry()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        m_backend->on("GET", "/api/customer-products/", FakeBackend::json(status, body));
        auto *s = open(true);
        QVERIFY(s);
        QTRY_VERIFY(s->exportAllowed());
        // Both widgets are looked up once and used again after Retry, so the screen must update
        // them in place and not build new ones.
        auto *failure = child<ErrorRetryBlock>(s, "exportProductsFailure");
        auto *product = child<QComboBox>(s, "exportProduct");
        QTRY_VERIFY(failure->isVisible());
        QVERIFY(!failure->message().isEmpty());
        QVERIFY(!product->isEnabled());

        m_backend->on("GET", "/api/customer-products/", FakeBackend::json(200, QJsonObject{{"products", QJsonArray{
            QJsonObject{{"code", "DEMAT"}, {"clients", 1}}}}}));
        click(failure, "errorRetryButton");
        // Two entries: the picker's own first one, which stands for no particular product, and
        // DEMAT.
        QTRY_COMPARE(product->count(), 2);
        QVERIFY(!failure->isVisible());
        QVERIFY(product->isEnabled());
    }

    // A product reads its label, two spaces, then its clients and BAs.
    void productChoiceCountsClientsAndBas()
    {
        // The second product has no label or associates and the first has a fractional count. The
        // label falls back to the code, a missing count reads 0, and 3.9 is cut to 3, not rounded
        // to 4.
        m_backend->on("GET", "/api/customer-products/", FakeBackend::json(200, QJsonObject{{"products", QJsonArray{
            QJsonObject{{"code", "UL_PRE_IPO"}, {"label", "Pre-IPO"}, {"clients", 12}, {"associates", 3.9}},
            QJsonObject{{"code", "DEMAT"}, {"clients", 1}}}}}));
        auto *s = open(true);
        QVERIFY(s);
        QTRY_VERIFY(s->exportAllowed());
        auto *product = child<QComboBox>(s, "exportProduct");
        QTRY_COMPARE(product->count(), 3);
        QCOMPARE(product->itemText(1), QStringLiteral("Pre-IPO  (12 clients, 3 BAs)"));
        QCOMPARE(product->itemText(2), QStringLiteral("DEMAT  (1 clients, 0 BAs)"));
        // The entry holds the product's code as its data, apart from the label shown. Index 0 is
        // the picker's own entry, so products start at 1.
        QCOMPARE(product->itemData(1).toString(), QStringLiteral("UL_PRE_IPO"));
    }

    void associateTypeEnablesOnlyTheAssociatesButtons()
    {
        auto *s = open(true);
        QVERIFY(s);
        QTRY_VERIFY(s->exportAllowed());
        using E = CustomerSearchScreen::Export;
        // The type is picked by its stored data, not by its visible text. The buttons are checked
        // without polling, so they have to follow the choice at once.
        s->typeBox()->setCurrentIndex(s->typeBox()->findData(QStringLiteral("ASSOCIATE")));
        QVERIFY(!s->exportButton(E::ClientsExcel)->isEnabled());
        QVERIFY(!s->exportButton(E::ClientsPdf)->isEnabled());
        QVERIFY(s->exportButton(E::AssociatesExcel)->isEnabled());
        QVERIFY(s->exportButton(E::AssociatesPdf)->isEnabled());
        // Switching back shows that the choice turns buttons on again as well as off.
        s->typeBox()->setCurrentIndex(s->typeBox()->findData(QStringLiteral("CLIENT")));
        QVERIFY(s->exportButton(E::ClientsExcel)->isEnabled());
        QVERIFY(!s->exportButton(E::AssociatesPdf)->isEnabled());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc file has to be included below it,
// or the meta-object that finds the test slots would be missing at link time.
NORVANE_TEST(TstApprovalQueuesSearch)
#include "tst_approval_queues_search.moc"
