/*
 * Drives the case payment screen and the live price helper through their own widgets, with a fake
 * backend answering the requests they send. A test first registers replies by method and path,
 * then opens the screen and waits for its load to finish, because the replies arrive through the
 * event loop. It then types, clicks and answers dialogs, and compares the figures shown, the
 * screen's sheet state and the JSON that was posted. CaseRig holds the backend and window that the
 * screen tests need, while the price tests work on a bare line edit. Routes have to be in place
 * before the step that asks for them, and registering a route again replaces its earlier answer.
 */
#include "core/async.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/widgets/copyable_code.h"
#include "core/widgets/error_retry_block.h"
#include "features/recovery/recovery_routes.h"
#include "features/recovery/screens/physical_share_case_payment_screen.h"
#include "features/recovery/widgets/recovery_live_price.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"
#include "features/sheet_kit/widgets/recovery_toggle.h"
#include "features/shell/models/notification_routes.h"

#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QGuiApplication>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;
using norvane::test::openDialog;
using norvane::test::waitForDialog;
using norvane::test::waitUntil;

namespace {

// Prefix of the routes used here. A deal's own routes add its id, so deal 7 is read from and
// posted to "7/case-payment/" below this path.
const QString kCasePath = QStringLiteral("/api/crm/physical-share-sales/");

// Builds a deal as the server sends it, both inside the options list and inside a deal's own
// reply. The defaults describe a deal with no agreement and no approvers, so a test names just
// what differs.
QJsonObject caseDeal(int id, const QString &status, const QJsonObject &extra = {})
{
    // The id is padded with zeros to five digits, so 7 gives AGR00007, the code the picker and the
    // submitted dialog are checked against. Any status other than PENDING gets the label "Awaiting
    // case", including APPROVED and REJECTED.
    QJsonObject d{{"id", id},
                  {"agreement_code", QStringLiteral("AGR%1").arg(id, 5, 10, QLatin1Char('0'))},
                  {"client_name", "Meera Iyer"},
                  {"status", status},
                  {"status_label", status == "PENDING" ? "Pending approval" : "Awaiting case"},
                  {"has_agreement", false},
                  {"approvers", QJsonArray{}}};
    // Inserting an existing key replaces its value, so extra can override a default such as
    // approvers or has_agreement as well as add new keys.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        d.insert(it.key(), *it);
    return d;
}

// Builds the options reply that the screen loads before any deal is opened. The offered GST rates
// matter to the tests: 18 is the default that the totals are worked out with, and 12 is left out
// so that a stored 12 counts as no longer offered.
QJsonObject screenCaseOptions(const QJsonArray &deals)
{
    return {
        {"deals", deals},
        {"case_types", QJsonArray{QJsonObject{{"value", "IEPF"}, {"label", "IEPF claim"}}}},
        {"rta_names", QJsonArray{"KFin"}},
        {"other_payments", QJsonArray{"Courier"}},
        {"expenses_borne_by", QJsonArray{QJsonObject{{"value", "CLIENT"}, {"label", "Client"}}}},
        {"gst_rates", QJsonArray{"0", "18"}},
        {"default_gst_rate", "18"}};
}

// A case that already has a deal code, with its numbers as strings. 100 x 250.50 is 25050.00; 10 %
// of that is 2505.00, and with the fixed 500 the charges are 3005.00. Adding 18 % GST gives the
// 3545.90 used as stored total in several tests, so changing a number here means changing those
// too.
QJsonObject storedCase()
{
    return {{"deal_code", "RS-9"},
            {"case_type", "IEPF"},
            {"current_company_name", "Acme Ltd"},
            {"registered_address_rta", "Mumbai"},
            {"rta_name", "KFin"},
            {"quantity", "100"},
            {"price", "250.50"},
            {"charges_percent", "10"},
            {"charges_amount", "500"}};
}

// Chooses a combo entry by its data, the way a user would. A failed check in here returns from
// this helper alone, and the calling test carries on with the old choice.
void pickCombo(QWidget *root, const QString &name, const QString &value)
{
    auto *combo = child<QComboBox>(root, name);
    const int index = combo->findData(value);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand for code that listens to it.
    emit combo->activated(index);
}

// Reads a field that is shown as a RecoveryReadOnly. The widget type is part of the lookup:
// "dueToBa" is read this way while a commission is set, but as a QLineEdit when the amount is
// typed by hand.
QString readOnlyValue(QWidget *root, const QString &name)
{
    return child<RecoveryReadOnly>(root, name)->value();
}

// The common start of the screen tests: a signed-in backend that answers the two option requests,
// and a window with the recovery routes. Replies for a single deal are left to each test, which
// must add them before it calls open() with that deal.
struct CaseRig
{
    // Declared before the window so that it is built first and destroyed last; members go in
    // reverse order, and the screen never outlives the backend that answers it.
    std::unique_ptr<FakeBackend> backend = norvane::test::signedInBackend();
    norvane::test::WindowFixture fx;

    explicit CaseRig(const QJsonArray &deals)
    {
        // Answers the list of deals. A test that needs a failure or other deals registers the same
        // path again after the rig is built, and the later answer counts.
        backend->on("GET", kCasePath + "case-payment/options/",
                    FakeBackend::json(200, screenCaseOptions(deals)));
        // Asha is a fixed approver, and the others are the signed-in user (id 3, is_me) and Ravi
        // (id 4). The default third approver is the user too, so the picker has to leave that
        // default out and offer Ravi alone.
        backend->on(
            "GET", kCasePath + "approval-options/",
            FakeBackend::json(
                200,
                QJsonObject{
                    {"fixed", QJsonArray{QJsonObject{{"id", 1}, {"name", "Asha"}}}},
                    {"others", QJsonArray{QJsonObject{{"id", 3}, {"name", "Me"}, {"is_me", true}},
                                          QJsonObject{{"id", 4}, {"name", "Ravi"}}}},
                    {"default_third", QJsonObject{{"id", 3}, {"name", "Me"}, {"is_me", true}}},
                    {"allow_or", true}}));
        fx.open(QSize(1300, 900), [](Navigator &n) { registerRecoveryRoutes(n); });
        fx.addBlankRoute("/home");
    }

    // Puts a blank home page under the screen and then pushes the screen on top. With a deal id in
    // args the screen opens that deal by itself; without one it stays at the picker with no deal
    // chosen.
    PhysicalShareCasePaymentScreen *open(const QVariantMap &args = {})
    {
        fx.pushRoute("/home");
        return fx.push<PhysicalShareCasePaymentScreen>(
            notification_routes::physicalShareCasePayment, args);
    }
};

} // namespace

// Each slot builds its own CaseRig, so no deal, reply or request count carries over from one test
// to the next. The system clipboard is the exception, being shared by the whole application.
class PhysicalShareCasePaymentScreenTest : public QObject
{
    Q_OBJECT

private slots:
    // Follows a first save from an empty case to the submitted dialog: the figures are worked out
    // as the fields are typed, the approver is picked, one POST goes out, and closing the dialog
    // empties the sheet.
    void firstSubmitAsksWhoApproves()
    {
        CaseRig rig(QJsonArray{caseDeal(7, "AWAITING_CASE")});
        rig.backend->on("GET", kCasePath + "7/case-payment/",
                        FakeBackend::json(200, QJsonObject{{"deal", caseDeal(7, "AWAITING_CASE")},
                                                           {"cases", QJsonArray{}}}));
        // The reply's deal is PENDING and carries approvers_label, which is where the dialog's "It
        // waits for Asha and Ravi" comes from. The new case's code RS-70 exists only in this
        // reply, so finding it in the dialog shows that the reply was used.
        rig.backend->on(
            "POST", kCasePath + "7/case-payment/",
            FakeBackend::json(
                200, QJsonObject{
                         {"sent_for_approval", true},
                         {"deal", caseDeal(7, "PENDING", {{"approvers_label", "Asha and Ravi"}})},
                         {"cases", QJsonArray{QJsonObject{{"deal_code", "RS-70"}}}}}));
        PhysicalShareCasePaymentScreen *screen = rig.open({{notification_routes::argDealId, 7}});
        QVERIFY(screen);
        // The fields belong to the deal, so they can be looked up only after its reply has been
        // taken in. Typing before this point would find no "company_0".
        QVERIFY(waitUntil([&] { return screen->dealLoaded(); }));
        // Never saved and no agreement uploaded: the quiet fill only leaves its note.
        QCOMPARE(screen->agreementNote(),
                 std::optional<QString>(
                     "No agreement was uploaded with this deal; fill the details by hand."));
        // The chosen deal reads as one clean line: its details stay in the list.
        auto *dealPicker = child(screen, "dealPicker");
        QCOMPARE(child<QLabel>(dealPicker, "dropdownValue")->text(),
                 QStringLiteral("AGR00007 - Meera Iyer"));
        QVERIFY(!child<QLabel>(dealPicker, "dropdownDetail")->isVisible());

        typeText(screen, "company_0", "Acme Ltd");
        typeText(screen, "registeredAddress_0", "Mumbai");
        typeText(screen, "quantity_0", "100");
        typeText(screen, "price_0", "250.50");
        typeText(screen, "chargesPercent_0", "10");
        typeText(screen, "chargesAmount_0", "500");
        // 100 x 250.50 = 25050.00. The charges are 10 % of that plus the fixed amount: 2505.00 +
        // 500 = 3005.00.
        QCOMPARE(readOnlyValue(screen, "caseValue_0"), QStringLiteral("25050.00"));
        QCOMPARE(readOnlyValue(screen, "charges_0"), QStringLiteral("3005.00"));
        // The deal's reply has no GST rate, so the default of 18 applies: 18 % of 3005.00 is
        // 540.90, and the total payment is 3005.00 + 540.90 = 3545.90. GST is taken on the
        // charges, not on the case value.
        QCOMPARE(readOnlyValue(screen, "dealGstAmount"), QStringLiteral("540.90"));
        QCOMPARE(child<QLineEdit>(screen, "totalPayment")->text(), QStringLiteral("3545.90"));
        auto *save = child<RecoverySubmitButton>(screen, "panelSave");
        QCOMPARE(save->label(), QStringLiteral("Save and Submit for Approval"));

        click(save);
        // Nothing is posted at this point. The save waits for the picker, and the request goes out
        // after approvalSend is clicked.
        QDialog *picker = waitForDialog("recoveryApprovalPicker");
        QVERIFY(picker);
        auto *others = child<QComboBox>(picker, "approvalOtherCombo");
        QCOMPARE(others->count(), 1); // the submitter is never offered
        QCOMPARE(others->itemText(0), QStringLiteral("Ravi"));
        // Index 0 is Ravi, now that the user has been left out. The signal stands in for a user's
        // choice, since the single entry may already be the current one.
        emit others->activated(0);
        click(child(picker, "approvalSend"));

        QDialog *done = waitForDialog("caseSubmitted");
        QVERIFY(done);
        QStringList codes;
        for (QLabel *l : done->findChildren<QLabel *>("submittedCode"))
            codes.append(l->text());
        // The new case codes come first and the agreement code of the deal comes last.
        QCOMPARE(codes, (QStringList{"RS-70", "AGR00007"}));
        QVERIFY(
            child<QLabel>(done, "submittedWaits")->text().contains("It waits for Asha and Ravi"));
        const QJsonObject body =
            rig.backend->requests("POST", kCasePath + "7/case-payment/").first().json().toObject();
        // The approver goes out as the string "4", Ravi's id, and the mode is AND although the
        // options allow OR. Amounts are sent as text with two decimals, so the price stays
        // "250.50" and does not turn into the number 250.5.
        QCOMPARE(body["approval_mode"].toString(), QStringLiteral("AND"));
        QCOMPARE(body["third_approver"].toString(), QStringLiteral("4"));
        QCOMPARE(body["total_payment"].toString(), QStringLiteral("3545.90"));
        QCOMPARE(body["cases"].toArray()[0].toObject()["price"].toString(),
                 QStringLiteral("250.50"));
        click(child(done, "caseSubmittedOk"));
        // Closing the dialog drops the deal and loads again. Both conditions are needed: the deal
        // may be gone while the new options are still on their way.
        QVERIFY(waitUntil([&] { return !screen->sheet().deal && !screen->isLoading(); }));
        // One request came from opening the screen and one from the reload after the save, which
        // brings a fresh list of deals.
        QCOMPARE(rig.backend->requests("GET", kCasePath + "case-payment/options/").size(), 2);
    }

    // A stored case as the server writes its decimals ("100.000000") shows and checks as the
    // numbers they are: nothing to type again before it is sent.
    void storedDecimalsShowAsTheirNumbers()
    {
        CaseRig rig(QJsonArray{caseDeal(7, "AWAITING_CASE")});
        QJsonObject stored = storedCase();
        stored["quantity"] = "100.000000";
        stored["price"] = "250.500000";
        stored["charges_percent"] = "10.000000";
        stored["charges_amount"] = "500.000000";
        // The deal's own amounts are padded to six decimals as well, because they are compared
        // with the worked-out figures: 3545.900000 has to count as 3545.90.
        rig.backend->on("GET", kCasePath + "7/case-payment/",
                        FakeBackend::json(200, QJsonObject{{"deal", caseDeal(7, "AWAITING_CASE")},
                                                           {"gst_percent", "18.000000"},
                                                           {"total_payment", "3545.900000"},
                                                           {"agreement_amount", "3545.900000"},
                                                           {"cases", QJsonArray{stored}}}));
        PhysicalShareCasePaymentScreen *screen = rig.open({{notification_routes::argDealId, 7}});
        QVERIFY(waitUntil([&] { return screen->dealLoaded(); }));
        QCOMPARE(child<QLineEdit>(screen, "quantity_0")->text(), QStringLiteral("100"));
        QCOMPARE(child<QLineEdit>(screen, "chargesPercent_0")->text(), QStringLiteral("10"));
        QCOMPARE(readOnlyValue(screen, "caseValue_0"), QStringLiteral("25050.00"));
        QStringList figures;
        for (QLabel *l : screen->findChildren<QLabel *>("panelFigureValue"))
            figures.append(l->text());
        // The panel writes the quantity without decimals and the price with two, so 100.000000 and
        // 250.500000 read as "100 × ₹250.50".
        QVERIFY2(figures.contains(QStringLiteral("100 \u00D7 \u20B9250.50")),
                 qPrintable(figures.join(" | ")));

        // Reaching the picker proves that the checks on the fields passed, since a refused field
        // would have stopped the save before any dialog. The deal has no approvers yet, so the
        // save has to ask.
        click(child(screen, "panelSave"));
        QVERIFY(waitForDialog("recoveryApprovalPicker"));
    }

    // A failed options load shows the failure with Retry in place of the sheet.
    void optionsFailureOffersRetry()
    {
        CaseRig rig(QJsonArray{caseDeal(7, "AWAITING_CASE")});
        // Replaces the good answer that the rig registered. This has to happen before open(),
        // because opening the screen sends the request.
        rig.backend->on("GET", kCasePath + "case-payment/options/",
                        FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        PhysicalShareCasePaymentScreen *screen = rig.open();
        ErrorRetryBlock *block = nullptr;
        QVERIFY(waitUntil([&] {
            // The block is searched for again on each pass, as it may not exist yet when the
            // waiting starts. The pointer found last is the one used below.
            block = screen->findChild<ErrorRetryBlock *>();
            return block && block->isVisible();
        }));
        QCOMPARE(block->message(), QStringLiteral("Server down"));
        QVERIFY(!screen->findChild<QWidget *>("dealPicker"));
        rig.backend->on("GET", kCasePath + "case-payment/options/",
                        FakeBackend::json(200, screenCaseOptions(QJsonArray{caseDeal(7, "AWAITING_CASE")})));
        // The signal is emitted directly, so this covers what the screen does on Retry and not the
        // button itself; the company search test clicks the real button.
        emit block->retryRequested();
        QVERIFY(waitUntil([&] { return screen->findChild<QWidget *>("dealPicker") != nullptr; }));
        // The block is still reached through the earlier pointer, so the screen has to hide it and
        // keep it alive; deleting it on success would leave this pointer dangling.
        QVERIFY(!block->isVisible());
    }

    // Switches from a loaded and edited deal to one whose load fails. The danger is that values
    // typed for deal 8 stay in the form and are then saved under deal 7.
    void failedDealLoadClearsTheFormAndBlocksSave()
    {
        CaseRig rig(QJsonArray{caseDeal(7, "AWAITING_CASE"), caseDeal(8, "AWAITING_CASE")});
        rig.backend->on("GET", kCasePath + "8/case-payment/",
                        FakeBackend::json(200, QJsonObject{{"deal", caseDeal(8, "AWAITING_CASE")},
                                                           {"cases", QJsonArray{}}}));
        rig.backend->on("GET", kCasePath + "7/case-payment/",
                        FakeBackend::json(500, QJsonObject{{"detail", "Deal locked"}}));
        PhysicalShareCasePaymentScreen *screen = rig.open();
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        // With the options loaded but no deal chosen, there is nothing to save yet.
        QVERIFY(!child<RecoverySubmitButton>(screen, "panelSave")->isEnabled());

        // Index 1 is deal 8, which loads; index 0 is deal 7, which answers 500. The order is that
        // of the array given to the rig.
        screen->pickDeal(screen->sheet().deals[1]);
        QVERIFY(waitUntil([&] { return screen->dealLoaded(); }));
        // One edit is enough to make the sheet dirty, and that is what brings up the question
        // before the next deal is opened.
        typeText(screen, "price_0", "99");
        QVERIFY(screen->isDirty());

        screen->pickDeal(screen->sheet().deals[0]);
        QDialog *discard = waitForDialog("leaveGuardDialog");
        QVERIFY(discard);
        click(child(discard, "leaveGuardDiscard"));
        // The message is the server's own detail text. The sheet is looked at only after
        // isOpening() has cleared as well, since the snack can show before the opening has ended.
        QVERIFY(rig.fx.waitForSnack("Deal locked"));
        QVERIFY(waitUntil([&] { return !screen->isOpening(); }));
        QVERIFY(!screen->sheet().deal);
        QVERIFY(!screen->dealLoaded());
        // The model still holds one case, but an empty one, while the price field is gone from the
        // screen. Both are checked because a form could be hidden with its old values still in the
        // sheet.
        QCOMPARE(screen->sheet().cases.first()->price, QString()); // nothing of deal 8 is left
        QVERIFY(!screen->findChild<QWidget *>("price_0"));
        QVERIFY(!child<RecoverySubmitButton>(screen, "panelSave")->isEnabled());
        // Calls save() directly, past the disabled button, to show that the method itself refuses
        // to go on without a deal. No POST may follow.
        screen->save();
        QVERIFY(rig.fx.waitForSnack("Please fill the highlighted fields."));
        QCOMPARE(rig.backend->requests("POST", kCasePath + "7/case-payment/").size(), 0);
    }

    // Saves changes to a deal that already has approvers. It passes through three outcomes: a rate
    // that must be chosen again, a save the server turns down, and a save that is accepted because
    // the stored values come back unchanged.
    void savingOverAPendingDealKeepsStoredValues()
    {
        // The deal is PENDING and has an approver, so its save asks for confirmation instead of
        // opening the approver picker.
        const QJsonObject pending = caseDeal(9, "PENDING",
                                             {{"approvers", QJsonArray{QJsonObject{{"id", 1}}}},
                                              {"approvers_label", "Asha and Ravi"}});
        CaseRig rig(QJsonArray{pending});
        rig.backend->on(
            "GET", kCasePath + "9/case-payment/",
            FakeBackend::json(200, QJsonObject{{"deal", pending},
                                               {"case_saved_at", "2024-05-01T10:00:00Z"},
                                               {"gst_percent", "12"},
                                               {"total_payment", "3545.90"},
                                               {"cases", QJsonArray{storedCase()}}}));
        // The server refuses any change to the stored case.
        const auto refuseChanges = [](const RecordedRequest &r) {
            const QJsonObject c = r.json().toObject()["cases"].toArray()[0].toObject();
            for (const QString key :
                 {"case_type", "current_company_name", "rta_name", "quantity", "price"}) {
                // The values are compared as JSON, so their form counts too: a price sent as
                // "250.5" or as a number differs from the stored "250.50" and would be refused
                // with 400.
                if (c.value(key) != storedCase().value(key))
                    return FakeBackend::json(
                        400, QJsonObject{{"detail", "Stored values cannot change."}});
            }
            // A case that carries deal_code is refused as well. The screen keeps RS-9 in its sheet
            // but must not send it with the case.
            if (c.contains("deal_code"))
                return FakeBackend::json(400,
                                         QJsonObject{{"detail", "Stored values cannot change."}});
            return FakeBackend::json(
                200, QJsonObject{{"sent_for_approval", false},
                                 {"deal", QJsonObject{{"id", 9}, {"status_label", "Approved"}}}});
        };
        // The first attempt is to fail with "Try later". The handler above takes over this path
        // further down, once the failure has been dealt with.
        rig.backend->on("POST", kCasePath + "9/case-payment/",
                        FakeBackend::json(400, QJsonObject{{"detail", "Try later"}}));
        PhysicalShareCasePaymentScreen *screen = rig.open({{notification_routes::argDealId, 9}});
        QVERIFY(waitUntil([&] { return screen->dealLoaded(); }));
        QCOMPARE(child<RecoverySubmitButton>(screen, "panelSave")->label(),
                 QStringLiteral("Save changes"));
        QVERIFY(!screen->findChild<QWidget *>("removeCase_0")); // a stored case stays

        // A stored rate that is no longer offered shows as stored and must be chosen again.
        auto *gst = child<QComboBox>(screen, "dealGst");
        // The stored rate is 12 and the offered ones are 0 and 18, so no entry can be selected.
        // The placeholder tells the stored rate, and the combo counts as unfilled.
        QCOMPARE(gst->currentIndex(), -1);
        QVERIFY(gst->placeholderText().startsWith("12 (stored"));
        click(child(screen, "panelSave"));
        QVERIFY(rig.fx.waitForSnack("Please fill the highlighted fields."));
        // The missing rate has to stop the save before the confirmation is shown, so no modal
        // window may be open.
        QVERIFY(!QApplication::activeModalWidget());
        pickCombo(screen, "dealGst", "18");
        // 3005.00 plus 18 % is 3545.90, the same as the stored total, so choosing the new rate
        // leaves the amount as it was.
        QCOMPARE(child<QLineEdit>(screen, "totalPayment")->text(), QStringLiteral("3545.90"));

        click(child(screen, "panelSave"));
        QDialog *confirm = waitForDialog("confirmSaveDecided");
        QVERIFY(confirm);
        click(child(confirm, "confirmSave"));
        QDialog *failed = waitForDialog("couldNotSave");
        QVERIFY(failed);
        QCOMPARE(child<QLabel>(failed, "couldNotSaveText")->text(), QStringLiteral("Try later"));
        click(child(failed, "couldNotSaveOk"));
        // The save has to be over before the button is clicked a second time.
        QVERIFY(waitUntil([&] { return !screen->isSaving(); }));
        // A refused save keeps the sheet: the newly chosen rate is still there, and the case still
        // knows its code RS-9, so it is not taken for a new case on the next try.
        QCOMPARE(screen->sheet().gst, QStringLiteral("18"));
        QCOMPARE(screen->sheet().cases.first()->dealCode, std::optional<QString>("RS-9"));

        rig.backend->on("POST", kCasePath + "9/case-payment/", refuseChanges);
        click(child(screen, "panelSave"));
        confirm = waitForDialog("confirmSaveDecided");
        QVERIFY(confirm);
        click(child(confirm, "confirmSave"));
        // The word "Approved" comes from the status_label in the reply; the deal was pending when
        // it was opened.
        QVERIFY(rig.fx.waitForSnack("Case and Payment Details saved. Status: Approved."));
        // Two posts were made to this path, the refused one and this one, so the last is read. It
        // names no approvers because the deal already has them.
        const QJsonObject body =
            rig.backend->requests("POST", kCasePath + "9/case-payment/").last().json().toObject();
        QVERIFY(!body.contains("approval_mode") && !body.contains("third_approver"));
        QCOMPARE(body["gst_percent"].toString(), QStringLiteral("18"));
    }

    // Backing out of the confirmation must leave everything as it was: no request, and no saving
    // state that would keep the screen busy.
    void cancellingTheDecidedSaveSendsNothing()
    {
        const QJsonObject pending =
            caseDeal(9, "APPROVED", {{"approvers", QJsonArray{QJsonObject{{"id", 1}}}}});
        CaseRig rig(QJsonArray{pending});
        // The stored total of 10 is far from what the case works out to, and the save still gets
        // as far as the confirmation.
        rig.backend->on(
            "GET", kCasePath + "9/case-payment/",
            FakeBackend::json(200, QJsonObject{{"deal", pending},
                                               {"case_saved_at", "2024-05-01T10:00:00Z"},
                                               {"total_payment", "10"},
                                               {"cases", QJsonArray{storedCase()}}}));
        PhysicalShareCasePaymentScreen *screen = rig.open({{notification_routes::argDealId, 9}});
        QVERIFY(waitUntil([&] { return screen->dealLoaded(); }));
        click(child(screen, "panelSave"));
        QDialog *confirm = waitForDialog("confirmSaveDecided");
        QVERIFY(confirm);
        click(child(confirm, "confirmCancel"));
        // Waits for the dialog to be gone before counting requests. Counting while it is still
        // open would prove nothing about what Cancel does.
        QVERIFY(waitUntil([] { return !QApplication::activeModalWidget(); }));
        QCOMPARE(rig.backend->requests("POST", kCasePath + "9/case-payment/").size(), 0);
        QVERIFY(!screen->isSaving());
    }

    // A rejected deal that is being corrected goes back to the approvers it already has. The save
    // therefore posts at once, with neither the picker nor a confirmation in between.
    void correctingResendsWithoutAskingAgain()
    {
        // correcting is set next to the REJECTED status, and rejected_deal_codes names RS-9, the
        // code of the stored case, so that case carries the rejected chip.
        const QJsonObject rejected = caseDeal(4, "REJECTED",
                                              {{"correcting", true},
                                               {"approvers", QJsonArray{QJsonObject{{"id", 1}}}},
                                               {"approvers_label", "Asha and Ravi"},
                                               {"rejected_deal_codes", QJsonArray{"RS-9"}},
                                               {"decided_by", QJsonObject{{"name", "Asha"}}},
                                               {"decision_remarks", "Wrong quantity"}});
        CaseRig rig(QJsonArray{rejected});
        rig.backend->on(
            "GET", kCasePath + "4/case-payment/",
            FakeBackend::json(200, QJsonObject{{"deal", rejected},
                                               {"case_saved_at", "2024-05-01T10:00:00Z"},
                                               {"total_payment", "3545.90"},
                                               {"cases", QJsonArray{storedCase()}}}));
        rig.backend->on(
            "POST", kCasePath + "4/case-payment/",
            FakeBackend::json(
                200, QJsonObject{{"sent_for_approval", true},
                                 {"deal", rejected},
                                 {"cases", QJsonArray{QJsonObject{{"deal_code", "RS-9"}}}}}));
        PhysicalShareCasePaymentScreen *screen = rig.open({{notification_routes::argDealId, 4}});
        QVERIFY(waitUntil([&] { return screen->dealLoaded(); }));
        QVERIFY(child(screen, "caseRejectionNote"));
        QVERIFY(child(screen, "caseRejectedChip"));
        // The panel and the bar have a save button each, and the bar's wording is shorter. Both
        // have to change together for a correction.
        QCOMPARE(child<RecoverySubmitButton>(screen, "panelSave")->label(),
                 QStringLiteral("Save and Send for Approval Again"));
        QCOMPARE(child<RecoverySubmitButton>(screen, "barSave")->label(),
                 QStringLiteral("Save & Resend"));
        click(child(screen, "panelSave"));
        // The submitted dialog comes straight after the click. Had the screen asked for an
        // approver, this wait would fail.
        QDialog *done = waitForDialog("caseSubmitted");
        QVERIFY(done);
        QVERIFY(norvane::test::showsText(done, "Sent for approval again"));
        // Each code's Copy is the one copy button, named after its code.
        const QList<QToolButton *> copies = done->findChildren<QToolButton *>("submittedCopy");
        // One button for the case code and one for the agreement code.
        QCOMPARE(copies.size(), 2);
        QStringList labels;
        for (QToolButton *b : copies) {
            auto *shared = qobject_cast<CopyCodeButton *>(b);
            QVERIFY2(shared, "a copy button of its own");
            QVERIFY(!shared->styleSheet().isEmpty());
            labels << shared->copyLabel() + QLatin1Char('=') + shared->value();
        }
        // The label and value are joined to check both at once: the first button says "Deal Code"
        // and copies RS-9.
        QCOMPARE(labels.first(), QStringLiteral("Deal Code=RS-9"));
        // Emptied first, so that text left from before cannot make the check pass. The comparison
        // after the click is retried for a while, as the clipboard may take a moment to change.
        QGuiApplication::clipboard()->clear();
        click(copies.first());
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("RS-9"));
        const QJsonObject body =
            rig.backend->requests("POST", kCasePath + "4/case-payment/").first().json().toObject();
        QVERIFY(!body.contains("approval_mode") && !body.contains("third_approver"));
        // Sending again must not fetch the approvers a second time.
        QCOMPARE(rig.backend->requests("GET", kCasePath + "approval-options/").size(),
                 1); // only the load's
        click(child(done, "caseSubmittedOk"));
    }

    // Takes one sheet through the commission dialog and then through separate payment for two
    // cases. The steps build on each other: the charges typed first feed the commission, and the
    // amount left after its removal is the one posted at the end.
    void commissionDialogAndPaymentPerCase()
    {
        const QJsonObject fresh = caseDeal(6, "AWAITING_CASE", {{"has_associate", true}});
        CaseRig rig(QJsonArray{fresh});
        rig.backend->on(
            "GET", kCasePath + "6/case-payment/",
            FakeBackend::json(200, QJsonObject{{"deal", fresh}, {"cases", QJsonArray{}}}));
        rig.backend->on(
            "POST", kCasePath + "6/case-payment/",
            FakeBackend::json(
                200, QJsonObject{{"sent_for_approval", true},
                                 {"deal", fresh},
                                 {"cases", QJsonArray{QJsonObject{{"deal_code", "RS-61"}},
                                                      QJsonObject{{"deal_code", "RS-62"}}}}}));
        PhysicalShareCasePaymentScreen *screen = rig.open({{notification_routes::argDealId, 6}});
        QVERIFY(waitUntil([&] { return screen->dealLoaded(); }));
        typeText(screen, "company_0", "Acme Ltd");
        typeText(screen, "registeredAddress_0", "Mumbai");
        typeText(screen, "quantity_0", "100");
        typeText(screen, "price_0", "250.50");
        typeText(screen, "chargesPercent_0", "10");
        typeText(screen, "chargesAmount_0", "500");
        QVERIFY(child<QLineEdit>(screen, "dueToBa")
                    ->isEnabled()); // typed by hand until a commission is set

        // Opens the dialog from its field on the sheet. It is used three times, and each time the
        // new dialog must be taken from the return value, because the earlier pointer belongs to a
        // closed dialog.
        const auto openCommission = [&] {
            click(child<RecoveryTapField>(screen, "baCommission")->box());
            return waitForDialog("baCommissionDialog");
        };
        QDialog *dialog = openCommission();
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "baChargesLabel")->text(), QStringLiteral("Charges (10%)"));
        QVERIFY(!dialog->findChild<QWidget *>("baRemove")); // nothing set yet
        auto *apply = child<QPushButton>(dialog, "baApply");
        QVERIFY(!apply->isEnabled());
        // A commission is a percentage and may not pass 100. With 101 an error shows and Apply
        // stays disabled, just as it was while the editor was empty.
        typeText(dialog, "baCommissionEditor", "101");
        QCOMPARE(child<QLabel>(dialog, "baCommissionError")->text(),
                 QStringLiteral("Cannot be over 100"));
        QVERIFY(!apply->isEnabled());
        // 5 % of the charges of 3005.00 is 150.25.
        typeText(dialog, "baCommissionEditor", "5");
        QCOMPARE(child<QLabel>(dialog, "baCommissionResult")->text(),
                 QStringLiteral("\u20B9150.25"));
        click(apply);
        QVERIFY(waitUntil([&] { return screen->sheet().baCommissionPercent == "5"; }));
        // With a commission set, the field of the same name becomes read-only and shows the
        // worked-out amount.
        QCOMPARE(readOnlyValue(screen, "dueToBa"), QStringLiteral("150.25"));

        // A new price changes the charges; the commission and the panel follow.
        typeText(screen, "price_0", "300");
        // 100 x 300 = 30000; 10 % is 3000, plus 500 makes charges of 3500.00, and 5 % of that is
        // 175.00.
        QCOMPARE(readOnlyValue(screen, "dueToBa"), QStringLiteral("175.00"));
        auto *panelFigure = child(screen, "panelBaCommission");
        QCOMPARE(child<QLabel>(panelFigure, "panelFigureValue")->text(),
                 QStringLiteral("\u20B9175.00"));

        // Removing the commission keeps the amount, which is typed by hand again.
        dialog = openCommission();
        QVERIFY(dialog);
        click(child(dialog, "baRemove"));
        // The percentage is cleared but the last amount, 175.00, stays and can be edited, so
        // removing a commission does not lose what is due.
        QVERIFY(waitUntil([&] { return screen->sheet().baCommissionPercent.isEmpty(); }));
        QCOMPARE(child<QLineEdit>(screen, "dueToBa")->text(), QStringLiteral("175.00"));

        // A typed commission is not dropped by Cancel without asking.
        dialog = openCommission();
        QVERIFY(dialog);
        typeText(dialog, "baCommissionEditor", "7");
        click(child(dialog, "baCancel"));
        // The question opens on top of the commission dialog, which must stay visible until the
        // answer is given; Discard then closes both and the percentage stays empty.
        QDialog *ask = waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        QVERIFY(dialog->isVisible());
        click(child(ask, "leaveGuardDiscard"));
        QVERIFY(waitUntil([&] { return !openDialog("baCommissionDialog"); }));
        QVERIFY(screen->sheet().baCommissionPercent.isEmpty());

        // A second case, paid for on its own.
        click(child(screen, "addCase"));
        // The second case gets no address, quantity or percentage typed in. Its charges are just
        // the fixed 100, since without a quantity there is no case value to take a share of.
        typeText(screen, "company_1", "Beta Ltd");
        typeText(screen, "price_1", "1000");
        typeText(screen, "chargesAmount_1", "100");
        // Segment 1 switches the sheet to a payment for each case, so each case has its own total
        // and the deal shows a grand total.
        click(child<RecoveryToggle>(screen, "paymentMode")->segment(1));
        QVERIFY(screen->sheet().perCaseMode());
        QCOMPARE(child<QLineEdit>(screen, "caseTotal_0")->text(),
                 QStringLiteral("4130.00")); // 3500 + 18 %
        // The second case comes to 100 + 18 % = 118.00, and the grand total is 4130.00 + 118.00 =
        // 4248.00.
        QCOMPARE(child<QLineEdit>(screen, "caseTotal_1")->text(), QStringLiteral("118.00"));
        QCOMPARE(readOnlyValue(screen, "grandTotal"), QStringLiteral("4248.00"));

        click(child(screen, "panelSave"));
        QDialog *picker = waitForDialog("recoveryApprovalPicker");
        QVERIFY(picker);
        emit child<QComboBox>(picker, "approvalOtherCombo")->activated(0);
        click(child(picker, "approvalSend"));
        QDialog *done = waitForDialog("caseSubmitted");
        QVERIFY(done);
        const QJsonObject body =
            rig.backend->requests("POST", kCasePath + "6/case-payment/").first().json().toObject();
        QCOMPARE(body["payment_mode"].toString(), QStringLiteral("PER_CASE"));
        // In this mode the payment belongs to the cases, so the deal's own total, rate and other
        // payments must be absent and not merely empty.
        QVERIFY(!body.contains("total_payment") && !body.contains("gst_percent") &&
                !body.contains("other_payments"));
        // The amount is sent without a percentage, because the commission was removed and 175.00
        // now stands as typed by hand.
        QCOMPARE(body["due_to_ba"].toString(), QStringLiteral("175.00"));
        QVERIFY(!body.contains("ba_commission_percent"));
        const QJsonArray cases = body["cases"].toArray();
        QCOMPARE(cases.size(), 2);
        QCOMPARE(cases[0].toObject()["total_payment"].toString(), QStringLiteral("4130.00"));
        QCOMPARE(cases[1].toObject()["total_payment"].toString(), QStringLiteral("118.00"));
        // Mumbai was typed for the first case only, so the second has taken the address over. The
        // rate of 18 was not typed for either case.
        QCOMPARE(cases[1].toObject()["registered_address_rta"].toString(),
                 QStringLiteral("Mumbai"));
        QCOMPARE(cases[1].toObject()["gst_percent"].toString(), QStringLiteral("18"));
        click(child(done, "caseSubmittedOk"));
    }

    // Compares two reads of the agreement that fail alike: the one the screen makes by itself
    // stays silent, and the one the user asks for leaves a note. Neither may change a field or
    // block saving.
    void agreementReadFailuresLeaveTheSheetAlone()
    {
        const QJsonObject saved =
            caseDeal(3, "PENDING",
                     {{"has_agreement", true}, {"approvers", QJsonArray{QJsonObject{{"id", 1}}}}});
        CaseRig rig(QJsonArray{saved});
        rig.backend->on(
            "GET", kCasePath + "3/case-payment/",
            FakeBackend::json(200, QJsonObject{{"deal", saved},
                                               {"case_saved_at", "2024-05-01T10:00:00Z"},
                                               {"total_payment", "3545.90"},
                                               {"cases", QJsonArray{storedCase()}}}));
        rig.backend->on(
            "GET", kCasePath + "3/case-payment/agreement/",
            FakeBackend::json(502, QJsonObject{{"detail", "The agreement could not be read."}}));
        PhysicalShareCasePaymentScreen *screen = rig.open({{notification_routes::argDealId, 3}});
        QVERIFY(waitUntil([&] { return screen->dealLoaded(); }));
        // A saved sheet only reads the agreement's shares; that failing leaves no trace.
        QVERIFY(rig.backend->waitForReplies("GET", kCasePath + "3/case-payment/agreement/", 1));
        // The reply has arrived, but the screen may still have to handle it. One turn of the event
        // loop lets that happen, so the missing note is not just a note that is late.
        QTest::qWait(0);
        QVERIFY(!screen->agreementNote());
        QVERIFY(!screen->isDirty());

        click(child(screen, "fetchFromAgreement"));
        QVERIFY(waitUntil([&] { return screen->agreementNote().has_value(); }));
        // The server's detail becomes the note as it stands.
        QCOMPARE(*screen->agreementNote(), QStringLiteral("The agreement could not be read."));
        QVERIFY(!screen->isFetching());
        QVERIFY(!screen->isDirty());
        QCOMPARE(child<QLineEdit>(screen, "price_0")->text(), QStringLiteral("250.50"));
        QVERIFY(child<RecoverySubmitButton>(screen, "panelSave")->isEnabled());
    }

    // A deal never saved is filled from its agreement as it opens. The filled values come from no
    // user, so the sheet must not count as changed and leaving it needs no question.
    void quietAgreementFillKeepsTheSheetClean()
    {
        const QJsonObject fresh = caseDeal(5, "AWAITING_CASE", {{"has_agreement", true}});
        CaseRig rig(QJsonArray{fresh});
        rig.backend->on(
            "GET", kCasePath + "5/case-payment/",
            FakeBackend::json(200, QJsonObject{{"deal", fresh}, {"cases", QJsonArray{}}}));
        // Gives a case with four of its fields, which is the number the count below is built on.
        // It has no charges, and that decides the agreement amount further down.
        const auto agreementCase = [](const QString &company) {
            return QJsonObject{{"current_company_name", company},
                               {"registered_address_rta", "Pune"},
                               {"quantity", "10"},
                               {"price", "100"}};
        };
        rig.backend->on(
            "GET", kCasePath + "5/case-payment/agreement/",
            FakeBackend::json(
                200, QJsonObject{{"fields", QJsonObject{{"agreement_amount_percent", 100}}},
                                 {"cases", QJsonArray{agreementCase("A Co"), agreementCase("B Co"),
                                                      agreementCase("C Co")}}}));
        PhysicalShareCasePaymentScreen *screen = rig.open({{notification_routes::argDealId, 5}});
        // Three cases can come only from the agreement, since the deal's reply has none; waiting
        // for them also waits for the second request.
        QVERIFY(waitUntil([&] { return screen->sheet().cases.size() == 3; }));
        // Per case: company, address, quantity and price (4 x 3); the deal's one spread share.
        QVERIFY(rig.fx.waitForSnack("Filled 13 from the agreement, 3 cases."));
        QVERIFY(!screen->isDirty());
        QCOMPARE(
            screen->agreementNote(),
            std::optional<QString>(
                "13 details filled from the agreement across 3 cases. Check them before saving."));
        QVERIFY(child(screen, "removeCase_2")); // cases the agreement added may be removed
        // The share is 100 %, but the cases have no charges, so there is nothing to take a share
        // of and the amount is 0.00.
        QCOMPARE(child<QLineEdit>(screen, "agreement_amount")->text(), QStringLiteral("0.00"));

        // Asked again: nothing more to fill, and the sheet says so.
        click(child(screen, "fetchFromAgreement"));
        QVERIFY(waitUntil([&] {
            return screen->agreementNote() ==
                   QStringLiteral("Nothing more to fill from the agreement.");
        }));
    }

    // An older load whose options answer last leaves the newer deals in the sheet.
    void newestLoadWins()
    {
        // The rig's deal 1 belongs to the first load and appears in neither of the two racing
        // answers, so it cannot be mistaken for one of them.
        CaseRig rig({caseDeal(1, "AWAITING_CASE")});
        PhysicalShareCasePaymentScreen *screen = rig.open();
        QVERIFY(screen);
        // The first load has to be finished, or it would be a third one in the race.
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        const auto ids = [screen] {
            QList<qint64> out;
            for (const QJsonObject &d : screen->sheet().deals)
                out << qint64(d.value("id").toDouble());
            return out;
        };
        // The older load is answered with deals 2 and 4 and the newer one with deal 3. The action
        // starts a load without waiting for it, so two can run at once, and the last condition
        // says when the newer deals are in place. An empty string means success.
        const QString failure = norvane::test::olderAnswerLoses(
            *rig.backend,
            {"GET", kCasePath + "case-payment/options/",
             FakeBackend::json(200, screenCaseOptions({caseDeal(2, "AWAITING_CASE"),
                                                       caseDeal(4, "AWAITING_CASE")})),
             FakeBackend::json(200, screenCaseOptions({caseDeal(3, "AWAITING_CASE")})),
             [&] { detach(screen->load()); },
             [&] { return !screen->isLoading() && ids() == QList<qint64>{3}; }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The older load's own follow-up request has had its answer too: still the newer deals.
        QTest::qWait(100);
        QCOMPARE(ids(), QList<qint64>{3});
    }

    // A failed company search tells its failure with Retry under the field (never an empty
    // list of suggestions); Retry searches the same text again and the companies come.
    void failedCompanySearchOffersRetry()
    {
        CaseRig rig(QJsonArray{caseDeal(7, "AWAITING_CASE")});
        rig.backend->on("GET", kCasePath + "7/case-payment/",
                        FakeBackend::json(200, QJsonObject{{"deal", caseDeal(7, "AWAITING_CASE")},
                                                           {"cases", QJsonArray{}}}));
        // The company name also drives a price lookup. This answer knows no company, so the lookup
        // gets a plain reply and the search is the only thing that fails.
        rig.backend->on("GET", kCasePath + "company-price/",
                        FakeBackend::json(200, QJsonObject{{"company", QJsonValue::Null}}));
        const QString search = kCasePath + "companies/";
        rig.backend->on("GET", search, FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        PhysicalShareCasePaymentScreen *screen = rig.open({{notification_routes::argDealId, 7}});
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->dealLoaded(); }));
        typeText(screen, "company_0", "Acme");
        auto *failure = child<ErrorRetryBlock>(screen, "companySearchFailure_0");
        QVERIFY(waitUntil([&] { return failure->isVisible(); }));
        QVERIFY(failure->message().startsWith(QStringLiteral("Company search failed: ")));
        auto *completer = child<QLineEdit>(screen, "company_0")->findChild<QCompleter *>();
        QVERIFY(completer);
        // The suggestions are empty as well, but the failure block is what tells the user that the
        // search did not work.
        QCOMPARE(completer->model()->rowCount(), 0);

        rig.backend->on("GET", search,
                        FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}, {"name", "Acme Ltd"}}}));
        // Typing may have sent more than one search, so the number is taken now and Retry is
        // checked to add exactly one.
        const qsizetype asked = rig.backend->requests("GET", search).size();
        click(failure, "errorRetryButton");
        QVERIFY(waitUntil([&] { return !failure->isVisible(); }));
        QCOMPARE(rig.backend->requests("GET", search).size(), asked + 1);
        // Retry has to send the text that is in the field, not an empty search.
        QCOMPARE(rig.backend->requests("GET", search).last().query.queryItemValue("q"), QStringLiteral("Acme"));
        QCOMPARE(completer->model()->rowCount(), 1);

        // A text too short to search stands for no search: the failure of an older one goes.
        rig.backend->on("GET", search, FakeBackend::json(500, QJsonObject{}));
        typeText(screen, "company_0", "Acmes");
        QVERIFY(waitUntil([&] { return failure->isVisible(); }));
        // The field is emptied and a single letter typed. The failure must be gone right after the
        // key press, so it is checked without waiting for a reply.
        child<QLineEdit>(screen, "company_0")->clear();
        QTest::keyClicks(child<QLineEdit>(screen, "company_0"), "A");
        QVERIFY(!failure->isVisible());
    }
};

// Tests the price lookup on a plain line edit, without the screen: when it asks, what it shows,
// and which answer counts when two are under way.
class RecoveryLivePriceTest : public QObject
{
    Q_OBJECT

private slots:
    // Changes the name in one field step by step and counts the requests, since a lookup that
    // should not happen shows up only in that count.
    void quotesFollowTheNameAndOfferThePrice()
    {
        auto backend = norvane::test::signedInBackend();
        const QString path = kCasePath + "company-price/";
        // Answers by name: Acme has two quotes, Acmex is a known company without quotes, and any
        // other name has no company. The text entry among the quotes checks that something other
        // than an object does not keep the real quotes from showing.
        backend->on("GET", path, [](const RecordedRequest &r) {
            const QString name = r.query.queryItemValue("name");
            if (name == "Acme")
                return FakeBackend::json(
                    200, QJsonObject{
                             {"company", QJsonObject{{"nse_symbol", "ACME"}, {"bse_code", "500"}}},
                             {"quotes", QJsonArray{QJsonObject{{"exchange", "NSE"},
                                                               {"price", 250.5},
                                                               {"change_pct", -1.256},
                                                               {"as_of", "2026-12-16T10:00:00Z"}},
                                                   QJsonObject{{"exchange", "BSE"},
                                                               {"price", 251},
                                                               {"change_pct", 0},
                                                               {"as_of", "2026-12-16T09:00:00Z"}},
                                                   "junk"}}});
            if (name == "Acmex")
                return FakeBackend::json(
                    200, QJsonObject{{"company", QJsonObject{{"nse_symbol", "ACMX"}}},
                                     {"quotes", QJsonArray{}}});
            return FakeBackend::json(200, QJsonObject{{"company", QJsonValue::Null}});
        });
        QLineEdit field;
        field.setText("Acme");
        QStringList used;
        // Holds the last answer outside the lookup object, so that a second object given the same
        // memo can show it without asking.
        auto memo = std::make_shared<RecoveryLivePriceMemo>();
        RecoveryLivePrice price(
            &field, [&](const QString &p) { used.append(p); }, true, memo);
        // A name already there is looked up at once.
        QVERIFY(waitUntil([&] { return price.look() == RecoveryLivePrice::Look::done; }));
        QCOMPARE(backend->requests("GET", path).size(), 1);
        {
            // Built again for the same name (the sheet's rebuild): the answer shows, no new ask.
            RecoveryLivePrice again(&field, {}, true, memo);
            QCOMPARE(again.look(), RecoveryLivePrice::Look::done);
            QCOMPARE(again.shownTexts(), price.shownTexts());
            QCOMPARE(backend->requests("GET", path).size(), 1);
        }
        const QStringList shown = price.shownTexts();
        // The sign of the change turns into an arrow and the number is rounded to two decimals:
        // -1.256 shows as ▼1.26%. A change of 0 counts as up and shows ▲0.00%.
        QVERIFY2(shown.contains(QStringLiteral("NSE  \u20B9250.50 \u25BC1.26%")),
                 qPrintable(shown.join('|')));
        QVERIFY(shown.contains(QStringLiteral("BSE  \u20B9251.00 \u25B20.00%")));
        // The time is given in UTC and shown five and a half hours later: 10:00 becomes 03:30 PM.
        QVERIFY(shown.contains(QStringLiteral("as of 16 Dec, 03:30 PM")));
        // The callback gets the price as text with two decimals, so the number 250.5 arrives as
        // "250.50", ready for a price field.
        price.useQuote(0);
        QCOMPARE(used, QStringList{"250.50"});

        field.setText("Acme "); // the same trimmed name: no new lookup
        QVERIFY(!price.lookupPending());
        field.setText("Acmex");
        // A changed name is not asked for at once but waits. flushPending() starts the lookup now,
        // so the test does not depend on the length of the delay.
        QVERIFY(price.lookupPending());
        price.flushPending();
        // The state was already done for the earlier name, so it proves little by itself; the
        // second request has to be counted too.
        QVERIFY(waitUntil([&] {
            return price.look() == RecoveryLivePrice::Look::done &&
                   backend->requests("GET", path).size() == 2;
        }));
        // The company is known but has no quotes, so its symbol is shown with the reason in place
        // of a price.
        QCOMPARE(price.shownTexts().first(),
                 QStringLiteral("NSE ACMX: no live price (suspended or not traded)"));

        field.setText("A"); // under two characters: nothing shown, nothing asked
        price.flushPending();
        QCOMPARE(price.look(), RecoveryLivePrice::Look::idle);
        QCOMPARE(backend->requests("GET", path).size(), 2);
    }

    // Keeps the first answer back until the second has been shown, then lets it through. The two
    // answers lead to different states, so a late one that took over would be noticed.
    void onlyTheNewestAnswerShows()
    {
        auto backend = norvane::test::signedInBackend();
        const QString path = kCasePath + "company-price/";
        backend->on("GET", path, [](const RecordedRequest &r) {
            if (r.query.queryItemValue("name") == "Abc")
                return FakeBackend::json(200, QJsonObject{{"company", QJsonValue::Null}});
            return FakeBackend::json(500, QJsonObject{{"detail", "down"}});
        });
        // Holds the answer for "Abc" only; the one for "Abcd" passes at once.
        backend->hold("GET", path, [](const RecordedRequest &r) {
            return r.query.queryItemValue("name") == "Abc";
        });
        QLineEdit field;
        field.setText("Abc");
        QStringList used;
        RecoveryLivePrice price(
            &field, [&](const QString &p) { used.append(p); }, false);
        // The first request must have reached the backend before the name changes. Otherwise the
        // waiting lookup might simply be replaced, and there would be no older answer to drop.
        QVERIFY(backend->waitForHeld("GET", path, 1));
        field.setText("Abcd");
        price.flushPending();
        QVERIFY(waitUntil([&] { return price.look() == RecoveryLivePrice::Look::failed; }));
        backend->release("GET", path);
        // Counts both answers, the failed one and the released one, so the check below runs after
        // the older reply has been sent.
        QVERIFY(backend->waitForReplies("GET", path, 2));
        QCOMPARE(price.look(), RecoveryLivePrice::Look::failed); // the older answer is dropped
        QCOMPARE(price.shownTexts().first(), QStringLiteral("Live price could not be reached"));
        // With no quote on show, index 0 refers to nothing, and the callback must not be called.
        price.useQuote(0);
        QVERIFY(used.isEmpty());
    }
};

// Both classes use Q_OBJECT inside a .cpp file, so the generated .moc has to be included here,
// after their definitions. The test slots are found through that generated code.
NORVANE_TEST(PhysicalShareCasePaymentScreenTest)
NORVANE_TEST(RecoveryLivePriceTest)
#include "tst_physical_share_case_payment_screen.moc"
