/*
 * Drives the emergency deal note screen through its widgets, with a fake backend answering its
 * requests and a fake file saver taking the PDF. A test sets up the canned answers before the
 * input that asks for them, opens the screen, types or clicks, then checks the recorded requests,
 * the saved file and the texts shown. Requests and dialogs finish later on the event loop, so
 * their outcomes are waited for, while checks on the form are read straight after the click.
 * Functions ending in _data supply the rows for the test of the same name, and each row runs with
 * its own fixture set-up and tear-down.
 */
#include "support/norvane_test.h"
#include "tst_sale_notes_support.h"

#include "core/widgets/date_pick_dialog.h"
#include "core/utils/date_utils.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/spinner.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/sales/screens/emergency_deal_note_screen.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace sale_notes_test;
using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;
using Save = norvane::test::FakeFileSaver::Save;

namespace {

// Used both to register answers and to look up recorded requests, so a path that differs from the
// screen's makes the lookups come back empty.
const QString kEmergencyNote = QStringLiteral("/api/crm/emergency-deal-note/");
const QString kSaleClients = QStringLiteral("/api/crm/sale-clients/");
// Served as the reply body and compared with what the saver received, which shows that the bytes
// reach the file unchanged.
const QByteArray kDraftPdf = "%PDF-1.4\n% draft deal note\n%%EOF\n";

// Fills product, quantity and rate but no client, stamp duty, TDS or date, so a test that expects
// a request must add a client itself. The spaces around the product are deliberate: the request
// must carry "Orbit Pharma" while the field keeps what was typed.
void saleNotesFillDeal(EmergencyDealNoteScreen *screen, const QString &quantity = "250",
                       const QString &rate = "101.5")
{
    typeText(screen, "productName", "  Orbit Pharma  ");
    typeText(screen, "quantity", quantity);
    typeText(screen, "rate", rate);
}

// Error labels are found by the input's object name plus "Error", so "rate" gives "rateError". The
// field column of validation_data must therefore hold object names.
QLabel *saleNotesError(EmergencyDealNoteScreen *screen, const QString &field)
{
    return child<QLabel>(screen, field + "Error");
}

} // namespace

// The emergency deal note: the draft request, saving the PDF, the client search, the checks
// of the form and the failures.
class TstSaleNotesEmergency : public QObject
{
    Q_OBJECT

    SaleNotesFixture fx;

    // Callers check the result with QVERIFY before using it, because QVERIFY leaves just the
    // function it stands in and could not end the test from here.
    EmergencyDealNoteScreen *openScreen()
    {
        return fx.push<EmergencyDealNoteScreen>(sales_routes::emergencyDealNote());
    }

private slots:
    // Qt Test calls init before and cleanup after each test function and each data row, so a test
    // can count requests from its own start.
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    // A typed client name that was never chosen: the draft is asked for that name without a
    // client id, with the defaults for stamp duty and TDS, saved into Downloads as
    // draft_deal_note_<ms>.pdf, opened, and told. The form keeps its values.
    void generatesForTypedClient()
    {
        fx.backend->on("POST", kEmergencyNote,
                       FakeBackend::bytes(200, kDraftPdf, "application/pdf"));
        // An empty list leaves nothing to choose, so the name stays plain typed text.
        fx.backend->on("GET", kSaleClients, FakeBackend::json(200, QJsonArray{}));
        auto *screen = openScreen();
        QVERIFY(screen);
        QVERIFY(norvane::test::showsText(screen, "Emergency use only."));
        typeText(screen, "clientSearch", "  Walk-in Client ");
        saleNotesFillDeal(screen);
        QVERIFY(LeaveGuard::dirtyWithin(screen)); // typed details ask before they go
        // A fixed day keeps the expected request independent of the day of the run. The 5th of
        // March also tells day and month apart: 05-03-2025 on the button, 2025-03-05 in the
        // request.
        screen->setSaleDate(QDate(2025, 3, 5));
        QCOMPARE(child<QPushButton>(screen, "saleDate")->text(), "05-03-2025");
        // Clock readings before the click and after the end bracket the milliseconds that the file
        // name must contain.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        click(screen, "generateButton");
        QTRY_VERIFY(!screen->isGenerating());
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        const QList<RecordedRequest> sent = fx.backend->requests("POST", kEmergencyNote);
        QCOMPARE(sent.size(), qsizetype(1));
        // QJsonObject keeps its keys sorted, so the compact text is the same on every run whatever
        // order the screen filled them in. Comparing the whole body also proves that no client_id
        // is sent. The values 0.015 and 0 come from fields this test never touches.
        const QByteArray expected =
            R"({"client_name":"Walk-in Client","product_name":"Orbit Pharma","quantity":250,)"
            R"("rate":101.5,"sale_date":"2025-03-05","stamp_percent":0.015,"tds_percent":0})";
        QCOMPARE(QJsonDocument(sent.first().json().toObject()).toJson(QJsonDocument::Compact),
                 expected);

        auto &saver = norvane::test::fakeFileSaver();
        QCOMPARE(saver.saves.size(), qsizetype(1));
        const Save &save = saver.saves.first();
        QCOMPARE(save.kind, Save::Kind::Downloads);
        QCOMPARE(save.ifExists, platform::FileSaver::IfExists::KeepBoth);
        QCOMPARE(save.bytes, kDraftPdf);
        // Anchored at both ends, so nothing may stand before or after the name; the group captures
        // the time stamp for the range check below.
        const QRegularExpressionMatch name =
            QRegularExpression("^draft_deal_note_(\\d+)\\.pdf$").match(save.fileName);
        QVERIFY2(name.hasMatch(), qPrintable(save.fileName));
        const qint64 stamp = name.captured(1).toLongLong();
        QVERIFY(stamp >= before && stamp <= after);
        // The file opened must be at the path the saver reported back, not one built from the
        // suggested name.
        QCOMPARE(saver.openedFiles, QStringList{save.result.path});
        QVERIFY(fx.waitForSnack("Downloaded: " + save.result.path));
        QVERIFY(!LeaveGuard::dirtyWithin(screen)); // the draft holds what was typed
        QCOMPARE(child<QLineEdit>(screen, "productName")->text(), "  Orbit Pharma  ");
        QCOMPARE(child<QLineEdit>(screen, "clientSearch")->text(), "  Walk-in Client ");
        QVERIFY(!child<QWidget>(screen, "clientResults")->isVisible());
    }

    // A chosen client sends its id and name whatever the field shows after; the choice, the
    // stamp duty and TDS typed in travel as numbers.
    void generatesForChosenClient()
    {
        fx.backend->on("POST", kEmergencyNote,
                       FakeBackend::bytes(200, kDraftPdf, "application/pdf"));
        // The first id is a string and the second a number. The string must still become the
        // number 314, both in selectedClientId() and in the request, since toInteger() gives 0 for
        // a JSON string.
        fx.backend->on(
            "GET", kSaleClients,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", "314"},
                                                          {"name", "Meera Iyer"},
                                                          {"client_code", "CL-314"}},
                                              QJsonObject{{"id", 315}, {"name", "Meera Nair"}}}));
        auto *screen = openScreen();
        QVERIFY(screen);
        // Three characters are just enough to search. The searching state must show at once,
        // before an answer has arrived.
        typeText(screen, "clientSearch", "mee");
        QVERIFY(screen->isSearchingClients());
        QVERIFY(child<Spinner>(screen, "clientSearchSpinner")->isVisible());
        QTRY_COMPARE(screen->clientResults().size(), qsizetype(2));
        QCOMPARE(fx.backend->requests("GET", kSaleClients).first().query.queryItemValue("q"),
                 "mee");
        QVERIFY(!screen->isSearchingClients());
        QTRY_VERIFY(norvane::test::showsText(screen, "Code: CL-314"));
        // Result rows share one object name, so they are collected as a list; the first belongs to
        // Meera Iyer, the first client in the answer.
        const QList<QPushButton *> rows =
            child<QWidget>(screen, "clientResults")->findChildren<QPushButton *>("clientResult");
        QCOMPARE(rows.size(), qsizetype(2));
        click(rows.first());
        QCOMPARE(screen->selectedClientId(), std::optional<qint64>(314));
        QCOMPARE(child<QLineEdit>(screen, "clientSearch")->text(), "Meera Iyer");
        QCOMPARE(child<QLabel>(screen, "selectedClientName")->text(), "Selected: Meera Iyer");
        QVERIFY(child<QAction>(screen, "clientChosenCheck")->isVisible());
        QVERIFY(!child<QWidget>(screen, "clientResults")->isVisible());

        saleNotesFillDeal(screen, "10", "99");
        typeText(screen, "stampPercent", "0.02");
        auto *tds = child<QComboBox>(screen, "tdsPercent");
        // The entry at index 1 is the one that must be sent as 0.1.
        tds->setCurrentIndex(1);
        click(screen, "generateButton");
        QTRY_VERIFY(!screen->isGenerating());
        const QJsonObject body =
            fx.backend->requests("POST", kEmergencyNote).first().json().toObject();
        QCOMPARE(body.value("client_id").toInteger(), 314);
        QCOMPARE(body.value("client_name").toString(), "Meera Iyer");
        QCOMPARE(body.value("stamp_percent").toDouble(), 0.02);
        QCOMPARE(body.value("tds_percent").toDouble(), 0.1);
        // Choosing a client rewrites the search field to "Meera Iyer", and that must not start a
        // search of its own: the one for "mee" stays the sole request.
        QCOMPARE(fx.backend->requests("GET", kSaleClients).size(), qsizetype(1));
    }

    // Editing the text after choosing drops the choice; "Change" empties the field.
    void editingDropsTheChoice()
    {
        // Needed because the Backspace below leaves "Ash", which at three characters is still long
        // enough to search.
        fx.backend->on(
            "GET", kSaleClients,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 9}, {"name", "Asha"}}}));
        auto *screen = openScreen();
        QVERIFY(screen);
        screen->selectClient(QJsonObject{{"id", 9}, {"name", "Asha"}});
        QVERIFY(child<QWidget>(screen, "selectedClientRow")->isVisible());
        auto *field = child<QLineEdit>(screen, "clientSearch");
        field->setFocus();
        // Puts the cursor at the end without selecting, so Backspace removes one letter; with the
        // text selected it would empty the field.
        field->end(false);
        // A real key press counts as an edit by the user: QLineEdit emits textEdited for it, but
        // not for setText().
        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(!screen->selectedClientId());
        QVERIFY(!child<QWidget>(screen, "selectedClientRow")->isVisible());
        QVERIFY(!child<QAction>(screen, "clientChosenCheck")->isVisible());

        screen->selectClient(QJsonObject{{"id", 9}, {"name", "Asha"}});
        click(screen, "changeClient");
        QVERIFY(!screen->selectedClientId());
        QCOMPARE(field->text(), QString());
        QVERIFY(!child<QWidget>(screen, "selectedClientRow")->isVisible());
    }

    // One or two characters (spaces aside) show the note and search nothing; an answer to an
    // earlier text that arrives after a newer one was asked for is dropped.
    void searchRules()
    {
        auto *screen = openScreen();
        QVERIFY(screen);
        // Five characters long, but two once the spaces are trimmed, so below the minimum of
        // three.
        typeText(screen, "clientSearch", "  me ");
        QVERIFY(!screen->isSearchingClients());
        QCOMPARE(child<QLabel>(screen, "clientNote")->text(),
                 "Type at least 3 characters to search");
        QVERIFY(child<QLabel>(screen, "clientNote")->isVisible());

        // The answer carries the query in the name, "meera" giving "meera one", so the result
        // shown tells which request it came from.
        fx.backend->onHandler("GET", kSaleClients, [](const RecordedRequest &r) {
            const QString q = r.query.queryItemValue("q");
            return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", q + " one"}}});
        });
        // Holds back just the answer for "meer", so that the later search for "meera" is answered
        // first.
        fx.backend->hold("GET", kSaleClients, [](const RecordedRequest &r) {
            return r.query.queryItemValue("q") == "meer";
        });
        typeText(screen, "clientSearch", "meer");
        // The older request must be on its way before the text changes; otherwise there might be
        // no late answer to drop.
        QVERIFY(fx.backend->waitForHeld("GET", kSaleClients, 1));
        typeText(screen, "clientSearch", "meera");
        QTRY_COMPARE(screen->clientResults().size(), qsizetype(1));
        QCOMPARE(screen->clientResults().first().value("name").toString(), "meera one");
        fx.backend->release("GET", kSaleClients);
        QVERIFY(fx.backend->waitForReplies("GET", kSaleClients, 2));
        // Lets the screen handle the late answer. Without this the next check could pass merely
        // because "meer one" had not been processed yet.
        QCoreApplication::processEvents();
        QCOMPARE(screen->clientResults().first().value("name").toString(), "meera one");

        // A failed search is told, not shown as an empty result.
        fx.backend->on("GET", kSaleClients,
                       FakeBackend::json(403, QJsonObject{{"detail", "Not allowed"}}));
        typeText(screen, "clientSearch", "ravi");
        QTRY_VERIFY(!screen->isSearchingClients());
        QVERIFY(screen->clientResults().isEmpty());
        QVERIFY(child<QLabel>(screen, "clientNote")->text().startsWith("Client search failed: "));
    }

    // The checks of the form: an invalid field shows its text and nothing is sent.
    void validation_data()
    {
        // Each row has one bad value among valid ones, so exactly one error is expected; field
        // names the input it belongs to.
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("error");
        // Spaces alone count as no product name.
        QTest::newRow("blank product") << "   "
                                       << "5"
                                       << "10"
                                       << "0.015"
                                       << "productName"
                                       << "Product name is required";
        QTest::newRow("quantity 0") << "P"
                                    << "0"
                                    << "10"
                                    << "0.015"
                                    << "quantity"
                                    << "Enter a quantity greater than 0";
        QTest::newRow("quantity empty") << "P"
                                        << ""
                                        << "10"
                                        << "0.015"
                                        << "quantity"
                                        << "Enter a quantity greater than 0";
        QTest::newRow("rate 0") << "P"
                                << "5"
                                << "0"
                                << "0.015"
                                << "rate"
                                << "Enter a rate greater than 0";
        // A lone point can begin an entry such as ".5" but is not a number, so it gets the same
        // error as a rate of 0.
        QTest::newRow("rate point") << "P"
                                    << "5"
                                    << "."
                                    << "0.015"
                                    << "rate"
                                    << "Enter a rate greater than 0";
        // Empty is refused although 0 is accepted for this field, as fieldFilters checks with
        // stampError("0").
        QTest::newRow("stamp empty") << "P"
                                     << "5"
                                     << "10"
                                     << ""
                                     << "stampPercent"
                                     << "Enter a valid %";
    }
    void validation()
    {
        QFETCH(QString, product);
        QFETCH(QString, quantity);
        QFETCH(QString, rate);
        QFETCH(QString, stamp);
        QFETCH(QString, field);
        QFETCH(QString, error);
        auto *screen = openScreen();
        QVERIFY(screen);
        // With a client chosen, the field under test is the one thing wrong with the form.
        screen->selectClient(QJsonObject{{"id", 1}, {"name", "Asha"}});
        typeText(screen, "productName", product);
        typeText(screen, "quantity", quantity);
        typeText(screen, "rate", rate);
        typeText(screen, "stampPercent", stamp);
        click(screen, "generateButton");
        // Read without waiting: the error must be there as soon as the click returns.
        QCOMPARE(saleNotesError(screen, field)->text(), error);
        QVERIFY(saleNotesError(screen, field)->isVisible());
        // The other three inputs must stay free of errors, so a check that marks the wrong field
        // fails here.
        for (const char *other : {"productName", "quantity", "rate", "stampPercent"})
            if (QString(other) != field)
                QVERIFY(!saleNotesError(screen, other)->isVisible());
        QCOMPARE(fx.backend->pendingReplies("POST", kEmergencyNote), 0);
        QVERIFY(!screen->isGenerating());
    }

    // Every field valid but no client: the red notice, and nothing sent.
    void needsAClient()
    {
        auto *screen = openScreen();
        QVERIFY(screen);
        saleNotesFillDeal(screen);
        // Three characters long but blank after trimming, so it must not pass as a typed client
        // name the way "Walk-in Client" does.
        typeText(screen, "clientSearch", "   ");
        click(screen, "generateButton");
        QVERIFY(fx.waitForSnack("Search and select a client (min 3 characters)"));
        QCOMPARE(fx.backend->pendingReplies("POST", kEmergencyNote), 0);
        QCOMPARE(fx.backend->requests("POST", kEmergencyNote).size(), qsizetype(0));
    }

    // What the fields keep of an entry.
    void fieldFilters()
    {
        // digitsOnly skips what is not a digit and goes on, while decimalPrefix stops at the first
        // character that cannot continue a number: "12a5" gives "12", not "125".
        QCOMPARE(EmergencyDealNoteScreen::digitsOnly("1a2 3.4"), "1234");
        QCOMPARE(EmergencyDealNoteScreen::decimalPrefix("1.2.3"), "1.2");
        QCOMPARE(EmergencyDealNoteScreen::decimalPrefix("12a5"), "12");
        QCOMPARE(EmergencyDealNoteScreen::decimalPrefix(".5"), ".5");
        QCOMPARE(EmergencyDealNoteScreen::stampError("0"), QString());
        auto *screen = openScreen();
        QVERIFY(screen);
        typeText(screen, "rate", "1.2.3"); // key by key: the second point is dropped
        QCOMPARE(child<QLineEdit>(screen, "rate")->text(), "1.23");
        auto *stamp = child<QLineEdit>(screen, "stampPercent");
        // With everything selected, insert() replaces the whole content instead of adding to the
        // value already there.
        stamp->selectAll();
        stamp->insert("0.5.1x"); // pasted whole: the leading part is kept
        QCOMPARE(stamp->text(), "0.5");
        typeText(screen, "quantity", "4x2");
        QCOMPARE(child<QLineEdit>(screen, "quantity")->text(), "42");
    }

    // While the draft is drawn the button reads "Generating..." and is disabled; refusals,
    // time-outs and a failed save are told in red and the form stays.
    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("saveFailure");
        QTest::addColumn<QString>("shown");
        // The text shown is the value under "error" in the body, even though failures() serves
        // every body as application/pdf.
        QTest::newRow("refused") << 400 << QByteArray(R"({"error":"Rate looks wrong"})")
                                 << QString() << "Rate looks wrong";
        // This body holds no message to take, so the general text is shown.
        QTest::newRow("refused without text")
            << 500 << QByteArray("<html></html>") << QString() << "Failed to generate deal note";
        // The request succeeds here and the saver fails, so its own message must reach the user.
        QTest::newRow("save failed") << 200 << kDraftPdf << "Disk full"
                                     << "Disk full";
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, saveFailure);
        QFETCH(QString, shown);
        norvane::test::fakeFileSaver().failure = saveFailure;
        // Keeps the answer back so the busy state can be examined; otherwise the reply might come
        // before the button is read.
        fx.backend->hold("POST", kEmergencyNote);
        fx.backend->on("POST", kEmergencyNote, FakeBackend::bytes(status, body, "application/pdf"));
        auto *screen = openScreen();
        QVERIFY(screen);
        screen->selectClient(QJsonObject{{"id", 1}, {"name", "Asha"}});
        saleNotesFillDeal(screen);
        click(screen, "generateButton");
        QVERIFY(fx.backend->waitForHeld("POST", kEmergencyNote, 1));
        auto *button = child<QPushButton>(screen, "generateButton");
        QCOMPARE(button->text(), "Generating...");
        QVERIFY(!button->isEnabled());
        QVERIFY(child<Spinner>(screen, "generateSpinner")->isVisible());
        // Calls generate() directly because the disabled button would swallow a second click. The
        // count of one request below proves that the call was ignored.
        detach(screen->generate()); // ignored while one runs
        fx.backend->release("POST", kEmergencyNote);
        QVERIFY(fx.waitForSnack(shown));
        // Waited for separately, as the button may be enabled again slightly after the notice
        // appears.
        QTRY_VERIFY(button->isEnabled());
        QCOMPARE(button->text(), "Generate Draft Deal Note");
        QCOMPARE(fx.backend->requests("POST", kEmergencyNote).size(), qsizetype(1));
        // Nothing may be opened after a failure, including the row where the PDF arrived but could
        // not be saved.
        QVERIFY(norvane::test::fakeFileSaver().openedFiles.isEmpty());
        QCOMPARE(child<QLineEdit>(screen, "rate")->text(), "101.5");
    }

    // The date picker offers 1 January 2015 to 1 January 2100 and a chosen day is kept.
    void datePicker()
    {
        auto *screen = openScreen();
        QVERIFY(screen);
        QCOMPARE(screen->saleDate(), date_utils::todayIst());
        click(screen, "saleDate");
        // The cast gives null if some other kind of dialog opened, which the next check catches.
        auto *dialog = qobject_cast<DatePickDialog *>(norvane::test::waitForDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->calendar()->minimumDate(), QDate(2015, 1, 1));
        QCOMPARE(dialog->calendar()->maximumDate(), QDate(2100, 1, 1));
        dialog->calendar()->setSelectedDate(QDate(2024, 12, 31));
        dialog->accept();
        // The screen takes the date after the dialog has closed, so this waits; once it holds, the
        // two texts below can be compared directly.
        QTRY_COMPARE(screen->saleDate(), QDate(2024, 12, 31));
        QCOMPARE(screen->saleDateApi(), "2024-12-31");
        QCOMPARE(child<QPushButton>(screen, "saleDate")->text(), "31-12-2024");
    }
};

// The .moc include has to follow the class: Q_OBJECT is used in a .cpp here, so the code moc
// generates is compiled in this unit and needs the full definition.
NORVANE_TEST(TstSaleNotesEmergency)
#include "tst_sale_notes_emergency.moc"
