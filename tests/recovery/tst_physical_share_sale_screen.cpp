/*
 * Drives the physical share sale screen through its widgets against a fake backend and checks what
 * the user sees and what is sent. Each test builds its own SheetRig, which registers the answers
 * the screen loads from and opens a window; the test adds or replaces answers, opens the screen on
 * top of "/home", acts on named child widgets and waits for a dialog, snack or form state.
 * Network, dialogs and file picks finish later than the click that starts them, so a wait has to
 * stand between an action and the check on its result. Request checks read the recorded multipart
 * bodies, headers and queries.
 */
#include "support/fake_file_selector.h"
#include "core/async.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/net/net.h"
#include "core/widgets/error_retry_block.h"
#include "features/recovery/recovery_routes.h"
#include "features/recovery/screens/physical_share_sale_screen.h"
#include "features/recovery/widgets/recovery_client_picker.h"
#include "features/sheet_kit/widgets/recovery_file_box.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"
#include "features/shell/models/notification_routes.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QListWidget>
#include <QTest>

using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;
using norvane::test::waitForDialog;
using norvane::test::waitUntil;

namespace {

// Creating a sheet posts to this path itself; the other calls append to it, such as "options/" or
// "41/sheet/" for stored sheet 41, so the trailing slash has to stay.
const QString kSheetPath = QStringLiteral("/api/crm/physical-share-sales/");

// Value and label are the same text, so a test can select an entry by its value and see that same
// text on screen.
QJsonObject choice(const QString &v)
{
    return {{"value", v}, {"label", v}};
}

// The first three lists hold value and label pairs, while the id types and relations are plain
// strings. The values passed to choose() in fillRequired() have to be present here, or its index
// check fails.
QJsonObject sheetOptions()
{
    return {{"agreement_confirmations", QJsonArray{choice("AGREEMENT"), choice("MAIL")}},
            {"demat_with_brevanta", QJsonArray{choice("YES"), choice("NO")}},
            {"agreement_signed", QJsonArray{choice("ONLINE"), choice("OFFLINE")}},
            {"person_id_types", QJsonArray{"PAN", "Aadhaar"}},
            {"person_relations", QJsonArray{"Son"}}};
}

// The details are matched elsewhere: "Me" typed into the client picker has to find "Meera Iyer",
// id 5 is what a save must send as "client", and C005 is the code the report rows are compared by.
QJsonObject client5()
{
    return {{"id", 5},
            {"name", "Meera Iyer"},
            {"client_code", "C005"},
            {"sales_manager", QJsonObject{{"id", 7}, {"name", "Sam"}}},
            {"service_manager", QJsonObject{{"id", 8}, {"name", "Sid"}}}};
}

// A stored sheet with id 41 that tests vary through extra. Saves of it are therefore expected at
// "41/sheet/".
QJsonObject screenStoredSheet(const QJsonObject &extra = {})
{
    QJsonObject s{{"id", 41},
                  {"agreement_code", "AGR00041"},
                  {"editable", true},
                  {"status", "PENDING"},
                  {"status_label", "Pending approval"},
                  {"client", client5()},
                  {"contract_date", "2024-04-01"},
                  {"witness", "Anil"},
                  {"agreement_confirmation", "AGREEMENT"},
                  {"demat_with_brevanta", "YES"},
                  {"agreement_signed", "OFFLINE"},
                  {"nominees", QJsonArray{QJsonObject{{"name", "Asha"}}}}};
    // insert() replaces the value of a key that is already there, so extra wins over the defaults:
    // {"editable", false} turns the sheet read-only and leaves the rest alone. Only top-level keys
    // are merged; passing "client" would replace the whole client object.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s.insert(it.key(), *it);
    return s;
}

// Keeps just the parts without a filename, so uploads don't show up here and are looked up with
// part() instead. If a name occurs twice, the last one wins. value() gives an empty string for a
// missing name, so use contains() to prove that a field was not sent.
QMap<QString, QString> textParts(const RecordedRequest &r)
{
    QMap<QString, QString> m;
    for (const auto &p : r.parts) {
        if (p.filename.isEmpty())
            m.insert(p.name, QString::fromUtf8(p.data));
    }
    return m;
}

// Picks by stored value, not by position, so the order of the options doesn't matter. It returns
// void because QVERIFY leaves the function with a plain return.
void choose(PhysicalShareSaleScreen *screen, const QString &name, const QString &value)
{
    auto *combo = child<QComboBox>(screen, name);
    const int index = combo->findData(value);
    // findData() gives -1 for a value that is not offered; without this check the combo would be
    // set to no selection.
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index); // as a pick in the list does
    // setCurrentIndex() raises currentIndexChanged but not activated, which Qt keeps for picks by
    // the user, so the signal is sent by hand.
    emit combo->activated(index);
}

// Members are built in this order and destroyed in reverse, so the backend is there before the
// window opens and is still there while the window is torn down. The temporary folder goes first,
// together with the files made by file().
struct SheetRig
{
    std::unique_ptr<FakeBackend> backend = norvane::test::signedInBackend();
    norvane::test::WindowFixture fx;
    QTemporaryDir dir;

    SheetRig()
    {
        // These answers are registered before any screen is opened, because opening one starts its
        // loading. A test that needs another answer calls on() again for the same method and path
        // before the request goes out.
        backend->on("GET", kSheetPath + "options/", FakeBackend::json(200, sheetOptions()));
        backend->on("GET", "/api/auth/organisations/",
                    FakeBackend::json(
                        200, QJsonArray{QJsonObject{{"id", 1}, {"name", "Brevanta Capital"}}}));
        backend->on("GET", kSheetPath + "clients/", FakeBackend::json(200, QJsonArray{client5()}));
        fx.open(QSize(1300, 900), [](Navigator &n) { registerRecoveryRoutes(n); });
        fx.addBlankRoute("/home");
    }

    PhysicalShareSaleScreen *open(const QVariantMap &args = {})
    {
        // "/home" lies beneath the screen so that leaving it, by a finished save or by back(), has
        // a route to land on that waitForRoute() can see.
        fx.pushRoute("/home");
        return fx.push<PhysicalShareSaleScreen>(notification_routes::physicalShareSale, args);
    }

    // Writes a real file, for example "content of pan.pdf" into pan.pdf, and wraps its full path
    // as a picked file. The extension is the only thing that sets one kind of file apart from
    // another here, as the content is plain text.
    platform::PickedFile file(const QString &name)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("content of " + name.toUtf8());
        f.close();
        return norvane::test::FakeFileSelector::fileAt(f.fileName());
    }

    // Fills what a new sheet needs to pass its checks.
    void fillRequired(PhysicalShareSaleScreen *screen)
    {
        // The widget's name is taken from the form's own client key, so the lookup follows the
        // form if the key changes.
        auto *picker = child<RecoveryClientPicker>(screen, screen->form().client.key());
        click(picker->field());
        QVERIFY(waitUntil([&] { return picker->isMenuOpen(); }));
        typeText(picker->searchBox(), "Me");
        // Results arrive from the "clients/" answer after typing, so the list has no row to click
        // until this wait is over.
        QVERIFY(waitUntil([&] { return !picker->results().isEmpty(); }));
        auto *list = picker->menu()->findChild<QListWidget *>("clientPickerList");
        // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not
        // to the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        // Waits for the form to call the client ready, not just for the menu to react, since a
        // submit before that point would not have a usable client.
        QVERIFY(waitUntil([&] { return screen->form().clientReady(); }));
        choose(screen, "signed", "OFFLINE");
        choose(screen, "confirmation", "AGREEMENT");
        choose(screen, "demat", "NO");
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Q_OBJECT in a .cpp file needs the .moc include at the end. Two things
// live outside the rig and are shared between tests: the fake file selector's nextFiles and the
// idle limit in net.
class PhysicalShareSaleScreenTest : public QObject
{
    Q_OBJECT

private slots:
    // Follows a new sheet from the form to the wire and back: one party with a name and an id file
    // is filled in, the request is taken apart, and the code shown must be the server's AGR00077.
    void newAgreementIsSentAndShowsItsCode()
    {
        SheetRig rig;
        rig.backend->on("POST", kSheetPath,
                        FakeBackend::json(201, QJsonObject{{"agreement_code", "AGR00077"}}));
        PhysicalShareSaleScreen *screen = rig.open();
        QVERIFY(screen);
        rig.fillRequired(screen);
        // A copy of the first party, used only for its field keys. Its files list stays as it was
        // when copied, so the wait below asks the form again.
        const AgreementParty party = screen->form().parties.first();
        typeText(child<QLineEdit>(screen, party.fieldKey("name")), "Meera Iyer");
        // The file has to be queued before the click, because the click is what asks the selector
        // for it.
        norvane::test::fakeFileSelector().nextFiles = {rig.file("pan.pdf")};
        click(child<RecoveryFileList>(screen, party.fieldKey("files"))->addButton());
        QVERIFY(waitUntil([&] { return !screen->form().parties.first().files.isEmpty(); }));

        click(child(screen, "panelSubmit"));
        QDialog *saved = waitForDialog("agreementSaved");
        QVERIFY(saved);
        QCOMPARE(child<QLabel>(saved, "savedCode")->text(), QStringLiteral("AGR00077"));
        const RecordedRequest sent = rig.backend->requests("POST", kSheetPath).first();
        QVERIFY(!sent.header("Idempotency-Key").isEmpty());
        // Files travel as parts of their own, named by list and index, while the party's text
        // fields use the "second_parties[0]name" form. Both numberings start at 0.
        QVERIFY(sent.part("second_party_id_files_0"));
        QCOMPARE(sent.part("second_party_id_files_0")->filename, QStringLiteral("pan.pdf"));
        const auto fields = textParts(sent);
        QCOMPARE(fields.value("second_parties[0]name"), QStringLiteral("Meera Iyer"));
        QCOMPARE(fields.value("client"), QStringLiteral("5"));
        QCOMPARE(fields.value("agreement_signed"), QStringLiteral("OFFLINE"));

        click(child(saved, "agreementSavedOk"));
        QVERIFY(rig.fx.waitForRoute("/home"));
    }

    // The server answers 400 with errors nested like the sheet. The text must name the exact row,
    // and nothing typed may be lost when the dialog closes.
    void refusedSaveKeepsTheFormAndTakesANewKey()
    {
        SheetRig rig;
        rig.backend->on(
            "POST", kSheetPath,
            FakeBackend::json(
                400,
                QJsonObject{{"nominees", QJsonArray{QJsonObject{{"name", QJsonArray{"required"}}}}},
                            {"cases", QJsonArray{QJsonObject{},
                                                 QJsonObject{{"quantity", QJsonArray{"bad"}}}}}}));
        PhysicalShareSaleScreen *screen = rig.open();
        rig.fillRequired(screen);
        typeText(child<QLineEdit>(screen, "witness"), "Anil");
        click(child(screen, "panelSubmit"));
        QDialog *failed = waitForDialog("couldNotSave");
        QVERIFY(failed);
        const QString text = child<QLabel>(failed, "couldNotSaveText")->text();
        QVERIFY2(text.contains("Nominee 1 Name: required") && text.contains("Case 2 Quantity: bad"),
                 qPrintable(text));
        click(child(failed, "couldNotSaveOk"));
        // The save must have ended before the form is used again, otherwise the second submit
        // could fall into the first one.
        QVERIFY(waitUntil([&] { return !screen->isSaving(); }));
        QCOMPARE(child<QLineEdit>(screen, "witness")->text(), QStringLiteral("Anil"));
        QVERIFY(screen->form().client.client);
        QCOMPARE(screen->form().demat, std::optional<QString>("NO"));

        // The refusal was a definite answer: the corrected sheet goes under a new key, so a
        // server that honours keys does not replay the refusal.
        rig.backend->on("POST", kSheetPath,
                        FakeBackend::json(201, QJsonObject{{"agreement_code", "AGR00079"}}));
        typeText(child<QLineEdit>(screen, "witness"), "Anil Rao");
        click(child(screen, "panelSubmit"));
        QDialog *saved = waitForDialog("agreementSaved");
        QVERIFY(saved);
        const auto posts = rig.backend->requests("POST", kSheetPath);
        QCOMPARE(posts.size(), 2);
        QVERIFY(!posts[1].header("Idempotency-Key").isEmpty());
        // Both halves matter: two different keys alone would also pass if the second were empty,
        // which is why that is ruled out first.
        QVERIFY(posts[1].header("Idempotency-Key") != posts[0].header("Idempotency-Key"));
        // The single witness field is sent as the first entry of a list, "witnesses[0]", although
        // a stored sheet carries it as "witness".
        QCOMPARE(textParts(posts[1]).value("witnesses[0]"), QStringLiteral("Anil Rao"));
        click(child(saved, "agreementSavedOk"));
    }

    // A create that gets no answer in time is not a failure: the deal is looked up in the
    // report. Found: the save is done with one request. Not found: Save is offered again and
    // the resend carries the same key.
    void createTimeoutIsCheckedBeforeSavingAgain_data()
    {
        QTest::addColumn<bool>("found");
        QTest::newRow("found by the check") << true;
        QTest::newRow("not found, sent again") << false;
    }
    // The POST is held so that the client gives up waiting, and the report then decides the
    // outcome. A match needs both the client code and the contract date: AGR00011 has the right
    // client but the wrong date, AGR00012 the right date but the wrong client, and only AGR00080
    // has both.
    void createTimeoutIsCheckedBeforeSavingAgain()
    {
        QFETCH(bool, found);
        SheetRig rig;
        rig.backend->on("POST", kSheetPath,
                        FakeBackend::json(201, QJsonObject{{"agreement_code", "AGR00080"}}));
        // The 201 is registered but held back. Once releaseAll() is called in the second row, the
        // resend gets that answer.
        rig.backend->hold("POST", kSheetPath);
        PhysicalShareSaleScreen *screen = rig.open();
        rig.fillRequired(screen);
        // The date is read from the form instead of being fixed, so the report rows match whatever
        // date the new sheet starts with.
        const QString date = screen->form().contractDate.toString("yyyy-MM-dd");
        // Another deal of the client, and one of another client on the same day.
        const QJsonObject older{{"id", 11},
                                {"agreement_code", "AGR00011"},
                                {"client_code", "C005"},
                                {"contract_date", "2020-01-01"},
                                {"status", "AWAITING_CASE"}};
        const QJsonObject otherClient{{"id", 12},
                                      {"agreement_code", "AGR00012"},
                                      {"client_code", "C009"},
                                      {"contract_date", date},
                                      {"status", "AWAITING_CASE"}};
        const QJsonObject created{{"id", 80},
                                  {"agreement_code", "AGR00080"},
                                  {"client_code", "C005"},
                                  {"contract_date", date},
                                  {"status", "AWAITING_CASE"}};
        rig.backend->on("GET", kSheetPath + "report/",
                        FakeBackend::json(200, found ? QJsonArray{older, otherClient, created}
                                                     : QJsonArray{older, otherClient}));
        // Only the save is left to time out.
        net::setIdleLimit(std::chrono::milliseconds(200));
        // The limit is global, and a failed QVERIFY returns early; the guard puts the default back
        // on every way out, so later tests don't inherit 200 ms.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        click(child(screen, "panelSubmit"));
        QVERIFY(rig.backend->waitForHeld("POST", kSheetPath, 1, 5000));
        // While the outcome is open the user must not be able to leave through Cancel.
        QVERIFY(!child(screen, "panelCancel")->isEnabled());
        if (found) {
            QVERIFY(rig.fx.waitForSnack("No answer from the server in time"));
            QDialog *saved = waitForDialog("agreementSaved");
            QVERIFY(saved);
            QCOMPARE(child<QLabel>(saved, "savedCode")->text(), QStringLiteral("AGR00080"));
            // One POST and one report lookup show that the deal was found by the check and not
            // created by a second send.
            QCOMPARE(rig.backend->requests("POST", kSheetPath).size(), 1);
            QCOMPARE(rig.backend->requests("GET", kSheetPath + "report/").size(), 1);
            click(child(saved, "agreementSavedOk"));
            QVERIFY(rig.fx.waitForRoute("/home"));
            rig.backend->releaseAll();
            return;
        }
        QVERIFY(rig.fx.waitForSnack("The agreement was not saved. You can try again."));
        QVERIFY(waitUntil([&] { return !screen->isSaving(); }));
        // The unsaved outcome is told by the snack alone; a dialog left open here would block the
        // next click on Save.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(screen->form().client.client); // the sheet is kept as typed
        rig.backend->releaseAll();
        click(child(screen, "panelSubmit"));
        QDialog *saved = waitForDialog("agreementSaved");
        QVERIFY(saved);
        const auto posts = rig.backend->requests("POST", kSheetPath);
        QCOMPARE(posts.size(), 2);
        // The first POST may still have reached the server, so the resend must repeat its key.
        // This is the opposite of the refused save, where a definite answer calls for a new one.
        QCOMPARE(posts[1].header("Idempotency-Key"), posts[0].header("Idempotency-Key"));
        click(child(saved, "agreementSavedOk"));
    }

    // Opens a stored sheet by its code, tries to change a filled field, fills an empty one, and
    // checks that the save waits for a confirmation. The stored nominee has a name but no email,
    // so the same row holds one locked and one open field.
    void fillingKeepsStoredValuesAndAsksFirst()
    {
        SheetRig rig;
        const QJsonObject stored = screenStoredSheet();
        rig.backend->on("GET", kSheetPath + "by-agreement/", FakeBackend::json(200, stored));
        // The server refuses any change to what the sheet already holds.
        rig.backend->on("POST", kSheetPath + "41/sheet/", [](const RecordedRequest &r) {
            const auto f = textParts(r);
            if (f.value("witnesses[0]") != "Anil" || f.value("client") != "5" ||
                f.value("contract_date") != "2024-04-01" || f.value("nominees[0]name") != "Asha")
                return FakeBackend::json(400,
                                         QJsonObject{{"error", "Stored values cannot change."}});
            return FakeBackend::json(200, QJsonObject{{"agreement_code", "AGR00041"},
                                                      {"status_label", "Pending approval"}});
        });
        PhysicalShareSaleScreen *screen = rig.open();
        // The spaces around the code are deliberate; the query below must carry it trimmed.
        typeText(child<QLineEdit>(screen, "agreementCodeSearch"), " AGR00041 ");
        click(child(screen, "agreementSearch"));
        QVERIFY(waitUntil([&] { return screen->form().sheet.has_value(); }));
        QCOMPARE(rig.backend->requests("GET", kSheetPath + "by-agreement/")
                     .first()
                     .query.queryItemValue("code"),
                 QStringLiteral("AGR00041"));

        auto *witness = child<QLineEdit>(screen, "witness");
        QVERIFY(witness->isReadOnly());
        // Typing into a read-only field must have no effect. If it did, "Changed" would go out as
        // witnesses[0] and the server function would refuse the save.
        typeText(witness, "Changed");
        const AgreementPerson asha = screen->form().nominees.first();
        QVERIFY(child<QLineEdit>(screen, asha.fieldKey("name"))->isReadOnly());
        auto *email = child<QLineEdit>(screen, asha.fieldKey("email"));
        QVERIFY(!email->isReadOnly());
        typeText(email, "asha@example.in");
        QVERIFY(!child(screen, screen->form().client.key())->isEnabled());

        click(child(screen, "panelSubmit"));
        QDialog *confirm = waitForDialog("confirmSaveDecided");
        QVERIFY(confirm);
        // Counted while the dialog is still open, which proves that nothing is sent before the
        // user confirms.
        QCOMPARE(rig.backend->requests("POST", kSheetPath + "41/sheet/").size(), 0);
        click(child(confirm, "confirmSave"));
        QVERIFY(rig.fx.waitForSnack("AGR00041 saved. Status: Pending approval."));
        const auto fields =
            textParts(rig.backend->requests("POST", kSheetPath + "41/sheet/").first());
        QCOMPARE(fields.value("nominees[0]email"), QStringLiteral("asha@example.in"));
        // Approval fields belong to the correcting flow, so their absence is checked with
        // contains(), as an empty value would look the same through value().
        QVERIFY(!fields.contains("approval_mode"));
        QVERIFY(!screen->form().sheet); // back to a new sheet
    }

    // The submitter, id 3, appears in the fixed approvers, in the others and as the default third.
    // All three must be filtered out, which leaves Asha as fixed and Ravi, id 4, as the one user
    // to pick.
    void correctingPicksAnApproverOtherThanTheSubmitter()
    {
        SheetRig rig;
        rig.backend->on("GET", kSheetPath + "by-agreement/",
                        FakeBackend::json(200, screenStoredSheet({{"correcting", true},
                                                                  {"approvers", QJsonArray{}}})));
        rig.backend->on(
            "GET", kSheetPath + "approval-options/",
            FakeBackend::json(
                200,
                QJsonObject{
                    {"fixed", QJsonArray{QJsonObject{{"id", 1}, {"name", "Asha"}},
                                         QJsonObject{{"id", 3}, {"name", "Me"}, {"is_me", true}}}},
                    {"others", QJsonArray{QJsonObject{{"id", 3}, {"name", "Me"}, {"is_me", true}},
                                          QJsonObject{{"id", 4}, {"name", "Ravi"}}}},
                    {"default_third", QJsonObject{{"id", 3}, {"name", "Me"}, {"is_me", true}}},
                    {"allow_or", false}}));
        rig.backend->on("POST", kSheetPath + "41/sheet/",
                        FakeBackend::json(200, QJsonObject{{"sent_for_approval", true},
                                                           {"deal_codes", QJsonArray{"RS-1"}},
                                                           {"approvers_label", "Asha and Ravi"}}));
        PhysicalShareSaleScreen *screen = rig.open();
        typeText(child<QLineEdit>(screen, "agreementCodeSearch"), "AGR00041");
        click(child(screen, "agreementSearch"));
        QVERIFY(waitUntil([&] { return screen->form().correcting(); }));

        click(child(screen, "panelSubmit"));
        QDialog *picker = waitForDialog("recoveryApprovalPicker");
        QVERIFY(picker);
        // The default third is the submitter, so no default choice may be offered.
        QVERIFY(!picker->findChild<QWidget *>("approvalChoiceDefault"));
        auto *others = child<QComboBox>(picker, "approvalOtherCombo");
        QCOMPARE(others->count(), 1);
        QCOMPARE(others->itemText(0), QStringLiteral("Ravi"));
        // The submitter is not among the fixed approvers either, and OR is not offered.
        QVERIFY(norvane::test::showsText(picker, "Asha and the user you pick",
                                         norvane::test::TextMatch::Exact));
        QVERIFY(!picker->findChild<QWidget *>("approvalModeOR"));
        // With a single entry the combo can already stand on index 0, so the pick is signalled
        // directly instead of by changing the index.
        emit others->activated(0);
        click(child(picker, "approvalSend"));
        QDialog *sent = waitForDialog("recoverySentForApproval");
        QVERIFY(sent);
        const auto fields =
            textParts(rig.backend->requests("POST", kSheetPath + "41/sheet/").first());
        // With allow_or false the mode still has to be sent, as AND, and third_approver carries
        // the picked user's id, not the name.
        QCOMPARE(fields.value("approval_mode"), QStringLiteral("AND"));
        QCOMPARE(fields.value("third_approver"), QStringLiteral("4"));
        click(child(sent, "sentOk"));
        QVERIFY(waitUntil([&] { return !screen->form().sheet.has_value(); }));
    }

    // Two guards in turn: an empty code gives a message on the screen without a dialog or a
    // request, and a search over unsaved typing asks before it replaces the form.
    void searchGuardsTheForm()
    {
        SheetRig rig;
        PhysicalShareSaleScreen *screen = rig.open();
        click(child(screen, "agreementSearch"));
        QVERIFY(waitUntil(
            [&] { return screen->findError() == QStringLiteral("Enter an Agreement Code."); }));
        QVERIFY(!QApplication::activeModalWidget());

        typeText(child<QLineEdit>(screen, "witness"), "Anil");
        QVERIFY(screen->isDirty());
        typeText(child<QLineEdit>(screen, "agreementCodeSearch"), "AGR00041");
        click(child(screen, "agreementSearch"));
        QDialog *discard = waitForDialog("leaveGuardDialog");
        QVERIFY(discard);
        click(child(discard, "leaveGuardKeep"));
        // A search could only go out once the dialog has been answered, so the requests are
        // counted after it has closed.
        QVERIFY(waitUntil([] { return !QApplication::activeModalWidget(); }));
        QCOMPARE(rig.backend->requests("GET", kSheetPath + "by-agreement/").size(), 0);
        QCOMPARE(child<QLineEdit>(screen, "witness")->text(), QStringLiteral("Anil"));
    }

    void readAgreementFillsTheSheet()
    {
        SheetRig rig;
        rig.backend->on(
            "POST", kSheetPath + "agreement-scan/",
            FakeBackend::json(
                200, QJsonObject{{"fields",
                                  QJsonObject{{"witness", "Read Witness"},
                                              {"client", QJsonObject{{"name", "Unknown Co"}}}}}}));
        PhysicalShareSaleScreen *screen = rig.open();
        norvane::test::fakeFileSelector().nextFiles = {rig.file("deal.docx")};
        // "filePick" is looked up inside the agreement box, so the click can't land on a pick
        // button of another file box.
        click(child(child(screen, "agreementFileBox"), "filePick"));
        QVERIFY(waitUntil([&] { return screen->form().scanNote.has_value(); }));
        QCOMPARE(child<QLineEdit>(screen, "witness")->text(), QStringLiteral("Read Witness"));
        const QString note = child<QLabel>(screen, "agreementScanNote")->text();
        // The scan returns two fields, witness and client, hence the 2. The client comes with a
        // name but no id, and the note has to quote that name to the user.
        QVERIFY2(note.startsWith("Filled 2 fields from the agreement.") &&
                     note.contains("\"Unknown Co\""),
                 qPrintable(note));
        // A Word file is read but never becomes the Signed Agreement.
        QVERIFY(!screen->form().signedFile);
        QVERIFY(screen->isDirty());
        QCOMPARE(rig.backend->requests("POST", kSheetPath + "agreement-scan/")
                     .first()
                     .parts.first()
                     .name,
                 QStringLiteral("agreement"));
    }

    // The rule is about digits, not length: "+9 1 2 3 4" is ten characters long but has five
    // digits, and "98765x" has six characters with a letter among them. "+91 98765-43210" passes
    // with its plus sign, space and hyphen.
    void contactNumberNeedsSixDigits_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("sent");
        QTest::newRow("five digits") << "12345" << false;
        QTest::newRow("spaced five digits") << "+9 1 2 3 4" << false;
        QTest::newRow("letters") << "98765x" << false;
        QTest::newRow("six digits") << "123456" << true;
        QTest::newRow("with country code") << "+91 98765-43210" << true;
    }
    void contactNumberNeedsSixDigits()
    {
        QFETCH(QString, number);
        QFETCH(bool, sent);
        SheetRig rig;
        rig.backend->on("POST", kSheetPath,
                        FakeBackend::json(201, QJsonObject{{"agreement_code", "AGR00078"}}));
        PhysicalShareSaleScreen *screen = rig.open();
        QVERIFY(screen);
        rig.fillRequired(screen);
        const AgreementPerson contact = screen->form().contactPerson;
        auto *field = child<QLineEdit>(screen, contact.fieldKey("contact_number"));
        typeText(field, number);
        click(child(screen, "panelSubmit"));
        // The sent column picks the branch: accepted numbers lead to the saved dialog, refused
        // ones to the field message and no POST at all.
        if (sent) {
            QDialog *saved = waitForDialog("agreementSaved");
            QVERIFY(saved);
            click(child(saved, "agreementSavedOk"));
            return;
        }
        QVERIFY(rig.fx.waitForSnack("Please fill the highlighted fields."));
        QVERIFY(norvane::test::showsText(screen, "Enter a valid contact number"));
        QCOMPARE(rig.backend->requests("POST", kSheetPath).size(), 0);
    }

    // "31-31-2024" is no yyyy-MM-dd date and has no valid month. The sheet must still open, but
    // saving has to stop at the checks, so the bad date is neither dropped nor replaced without
    // notice.
    void unreadableStoredDateBlocksTheSave()
    {
        SheetRig rig;
        rig.backend->on("GET", kSheetPath + "by-agreement/",
                        FakeBackend::json(200, screenStoredSheet({{"contract_date", "31-31-2024"},
                                                                  {"status", "AWAITING_CASE"}})));
        PhysicalShareSaleScreen *screen = rig.open();
        typeText(child<QLineEdit>(screen, "agreementCodeSearch"), "AGR00041");
        click(child(screen, "agreementSearch"));
        QVERIFY(waitUntil([&] { return screen->form().sheet.has_value(); }));
        click(child(screen, "panelSubmit"));
        QVERIFY(rig.fx.waitForSnack("Please fill the highlighted fields."));
        QCOMPARE(rig.backend->requests("POST", kSheetPath + "41/sheet/").size(), 0);
    }

    void viewOnlySheetNeverAsks()
    {
        SheetRig rig;
        rig.backend->on("GET", kSheetPath + "by-agreement/",
                        FakeBackend::json(200, screenStoredSheet({{"editable", false}})));
        // Opened with a deal id instead of a typed code, so the lookup must go out with "id" in
        // its query where a search sends "code".
        PhysicalShareSaleScreen *screen = rig.open({{notification_routes::argDealId, 41}});
        QVERIFY(waitUntil([&] { return screen->form().viewOnly(); }));
        QCOMPARE(rig.backend->requests("GET", kSheetPath + "by-agreement/")
                     .first()
                     .query.queryItemValue("id"),
                 QStringLiteral("41"));
        auto *submit = child<RecoverySubmitButton>(screen, "sheetSubmit");
        QCOMPARE(submit->label(), QStringLiteral("View only"));
        QVERIFY(!submit->isEnabled());
        QVERIFY(!child(screen, "addParty")->isEnabled());
        QVERIFY(!child(child(screen, "agreementFileBox"), "filePick")->isEnabled());
        // Nothing can be edited, so nothing is unsaved, and going back must reach "/home" without
        // a leave dialog in between.
        rig.fx.nav->back();
        QVERIFY(rig.fx.waitForRoute("/home"));
    }

    void loadFailureOffersRetry()
    {
        SheetRig rig;
        // Replaces the rig's good options answer and has to come before open(), which starts the
        // load.
        rig.backend->on("GET", kSheetPath + "options/",
                        FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        PhysicalShareSaleScreen *screen = rig.open();
        ErrorRetryBlock *block = nullptr;
        QVERIFY(
            waitUntil([&] {
                // Looked up again on each poll because the block appears only after the load has
                // failed. Capturing by reference leaves the found pointer usable after the wait.
                block = screen->findChild<ErrorRetryBlock *>();
                return block && block->isVisible();
            }));
        QCOMPARE(block->message(), QStringLiteral("Server down"));
        // The form must not be built from a failed load; the submit button stands for the whole
        // sheet both here and after the retry.
        QVERIFY(!screen->findChild<QWidget *>("sheetSubmit"));
        rig.backend->on("GET", kSheetPath + "options/", FakeBackend::json(200, sheetOptions()));
        // The good answer is already in place at this point, so the retry raised here loads the
        // sheet.
        emit block->retryRequested();
        QVERIFY(waitUntil([&] { return screen->findChild<QWidget *>("sheetSubmit") != nullptr; }));
    }

    // An older load whose organisations answer last leaves the newer choices in the form.
    void newestLoadWins()
    {
        SheetRig rig;
        PhysicalShareSaleScreen *screen = rig.open();
        QVERIFY(screen);
        // The load started by opening has to finish first, so that only the loads started by the
        // helper compete.
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        const auto org = [](const char *name) {
            return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 2}, {"name", name}}});
        };
        // The helper gets the request to contend over, the older and newer answers, a way to start
        // a load and a test for the expected end state. It returns an empty string on success and
        // otherwise a text that becomes the failure message.
        const QString failure = norvane::test::olderAnswerLoses(
            *rig.backend,
            {"GET", "/api/auth/organisations/", org("Older Org"), org("Newer Org"),
             [&] { detach(screen->load()); },
             [&] {
                 const auto &orgs = screen->form().organisations;
                 // Asking for exactly one organisation also catches a form that holds both
                 // answers, and asking isLoading() catches one that stays busy after the older
                 // answer is dropped.
                 return !screen->isLoading() && orgs.size() == 1
                        && orgs.first().value("name").toString() == "Newer Org";
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

NORVANE_TEST(PhysicalShareSaleScreenTest)

#include "tst_physical_share_sale_screen.moc"
