/*
 * Runs the status update screen in a window against a fake backend and checks both what the user
 * sees and which requests go out. A rig made anew in each test sets the replies, registers the
 * routes and opens the screen. The tests then pick, type and click, and read back the form, the
 * dialogs and the recorded requests. Loading is asynchronous, so a test waits for the deal record
 * or a given state before it goes on. Replies can be held and released by hand, which puts late
 * answers, time limits and deal switches in a fixed order.
 */
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/utils/date_utils.h"
#include "core/widgets/loaded_state.h"
#include "features/recovery_tracking/recovery_tracking_routes.h"
#include "features/recovery_tracking/screens/physical_share_status_update_screen.h"
#include "features/recovery_tracking/screens/tracking_list_routes.h"
#include "core/widgets/date_pick_dialog.h"
#include "features/sheet_kit/widgets/pelliton_page.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_tap_area.h"
#include "features/shell/models/notification_routes.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <memory>
#include <utility>

using norvane::test::child;
using norvane::test::click;
using norvane::test::findChildWidget;
using norvane::test::typeText;
using norvane::test::waitForDialog;
using norvane::test::waitUntil;

namespace {

// Ends with a slash because the other paths are made by appending to it, such as options/,
// deals/5/ or 41/. New entries are posted to the path itself.
const QString kStatusPath = QStringLiteral("/api/crm/physical-share-status-updates/");

// The last update is Settled with its dependent fields filled, so a form started from this row
// shows the settled fields with values to carry over.
QJsonObject statusRow(int id, const QString &code, const QString &followUp,
                      const QString &caseStatus = QStringLiteral("ACTIVE"))
{
    return {{"id", id},
            {"deal_code", code},
            {"agreement_code", "AGR-" + QString::number(id)},
            {"client_name", "Meera Iyer"},
            {"company", "Acme Ltd"},
            {"iepf_type", "IEPF"},
            {"case_type", "TRANSMISSION"},
            {"last_update", QJsonObject{{"entry_date", "2024-05-01"},
                                        {"rta_level_status", "Settled"},
                                        {"loc_el", "EL"},
                                        {"final_level_status", "Approved"},
                                        {"srn_no", "SRN-1"},
                                        {"case_status", caseStatus},
                                        {"follow_up_date", followUp}}}};
}

QJsonObject statusOptions()
{
    // Tests pick deals by position. The first two share id 5 and differ in deal code, with the
    // earlier follow-up on RS-2; the third is RS-8. The final statuses differ between EL and DCRF,
    // so they depend on the loc_el choice.
    return {
        {"rta_level_statuses", QJsonArray{"Submitted", "Settled"}},
        {"loc_el_types", QJsonArray{QJsonObject{{"value", "EL"}, {"label", "Entitlement letter"}},
                                    QJsonObject{{"value", "DCRF"}, {"label", "DCRF"}}}},
        {"final_level_statuses",
         QJsonObject{{"EL", QJsonArray{"Approved"}}, {"DCRF", QJsonArray{"Rejected"}}}},
        {"iepf_types", QJsonArray{QJsonObject{{"value", "IEPF"}, {"label", "IEPF"}}}},
        {"case_types",
         QJsonArray{QJsonObject{{"value", "TRANSMISSION"}, {"label", "Transmission"}}}},
        {"case_statuses", QJsonArray{QJsonObject{{"value", "ACTIVE"}, {"label", "Active"}},
                                     QJsonObject{{"value", "HOLD"}, {"label", "On hold"}}}},
        {"next_code", "SU-0009"},
        {"employees",
         QJsonArray{QJsonObject{{"id", 3}, {"name", "Asha"}, {"employee_code", "E3"}}}},
        {"deals", QJsonArray{statusRow(5, "RS-1", "2030-06-20"), statusRow(5, "RS-2", "2030-06-10"),
                             statusRow(8, "RS-8", "")}}};
}

// The folio is a parameter so that a test can tell which request's reply reached the form. The
// second case, the RS-2 documents and the older updates lack keys that their neighbours have, so
// the screen also has to cope with incomplete records.
QJsonObject dealRecord(const QString &folio)
{
    return {
        {"folio_no", folio},
        {"acquired_by", QJsonObject{{"id", 3}, {"name", "Asha"}, {"code", "E3"}}},
        {"ba_name", "Ravi BA"},
        {"cases", QJsonArray{QJsonObject{{"current_company_name", "Acme Ltd"}, {"price", 1250}},
                             QJsonObject{{"case_type_label", "Transmission"}}}},
        {"documents_by_case",
         QJsonArray{
             QJsonObject{
                 {"deal_code", "RS-1"},
                 {"documents",
                  QJsonObject{{"holders",
                               QJsonArray{QJsonObject{{"name", "Meera"}, {"holding_percent", 50}}}},
                              {"documents", QJsonArray{QJsonObject{
                                                {"section", "Case Documents"},
                                                {"label", "Affidavit"},
                                                {"prepared_by", QJsonObject{{"name", "Asha"}}}}}},
                              {"case_types", QJsonArray{"Transmission", "IEPF"}}}}},
             QJsonObject{{"deal_code", "RS-2"}}}},
        {"updates", QJsonArray{QJsonObject{{"id", 40}, {"code", "SU-3"}, {"case_status", "ACTIVE"}},
                               QJsonObject{{"id", 41}, {"code", "SU-2"}},
                               QJsonObject{{"id", 42}, {"code", "SU-1"}}}}};
}

// Selects by the stored value, not the label shown: HOLD, for instance, is displayed as "On hold".
void pickStatusCombo(QWidget *root, const QString &name, const QString &value)
{
    auto *combo = child<QComboBox>(root, name);
    const int index = combo->findData(value);
    // On a missing value this returns from the helper before the index of -1 can clear the combo;
    // the calling test then goes on, marked as failed.
    QVERIFY2(index >= 0, qPrintable(name + " lacks " + value));
    combo->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so it is emitted here to reach whatever listens for a real pick.
    emit combo->activated(index);
}

// Opens the date dialog by tapping the field and takes day.
void pickStatusDay(QWidget *root, const QString &field, const QDate &day)
{
    auto *tap = child<RecoveryTapField>(root, field);
    click(tap->box());
    auto *dialog = qobject_cast<DatePickDialog *>(waitForDialog("datePickDialog"));
    QVERIFY(dialog);
    dialog->calendar()->setSelectedDate(day);
    // The calendar does not select a day outside its range, so a day that the field does not offer
    // is noticed here and not as a puzzling form value later.
    QCOMPARE(dialog->calendar()->selectedDate(), day);
    // A QPointer turns null when the dialog is destroyed, which a plain pointer would not show.
    QPointer<QDialog> gone(dialog);
    click(dialog, "datePickerOk");
    // Deleted after the picked day has been handed to the screen.
    QVERIFY(waitUntil([&] { return !gone; }));
}

// Holds what a test needs to run the screen. The constructor sets working replies; a test replaces
// those it wants to fail, delay or vary before the request in question is sent.
struct StatusRig
{
    // Declared before the window fixture and therefore destroyed after it, so the backend is still
    // there while the window is torn down.
    std::unique_ptr<FakeBackend> backend = norvane::test::signedInBackend();
    norvane::test::WindowFixture fx;

    StatusRig()
    {
        backend->on("GET", kStatusPath + "options/", FakeBackend::json(200, statusOptions()));
        // The folio repeats the deal code asked for, for example F-RS-2, since both deals with id
        // 5 share this path and differ in the query alone.
        backend->on("GET", kStatusPath + "deals/5/", [](const RecordedRequest &r) {
            return FakeBackend::json(200, dealRecord("F-" + r.query.queryItemValue("deal_code")));
        });
        backend->on("GET", kStatusPath + "deals/8/", FakeBackend::json(200, dealRecord("F-8")));
        fx.open(QSize(1300, 900), [](Navigator &n) { registerRecoveryTrackingRoutes(n); });
        fx.addBlankRoute("/home");
    }

    // Puts a blank home page under the screen, then pushes the screen with args. Called twice in
    // one test, it gives a second screen on top of the first.
    PhysicalShareStatusUpdateScreen *open(const QVariantMap &args = {})
    {
        fx.pushRoute("/home");
        return fx.push<PhysicalShareStatusUpdateScreen>(
            notification_routes::physicalShareStatusUpdate, args);
    }
};

bool recordLoaded(PhysicalShareStatusUpdateScreen *screen)
{
    // Both parts are checked, so a record on its own is not taken as proof that loading has
    // finished.
    return screen->dealRecord().has_value() && !screen->isDealLoading();
}

} // namespace

class StatusUpdateScreenTest : public QObject
{
    Q_OBJECT

private slots:
    // A failed load of the options shows the failure with Retry in place of the form.
    void failedOptionsShowRetryInPlaceOfTheForm()
    {
        StatusRig rig;
        // The replies are used in order: the first load fails, and the load started by Retry
        // succeeds. It has to be set before open(), which starts the first load.
        rig.backend->onSequence("GET", kStatusPath + "options/",
                                {FakeBackend::json(500, QJsonObject{{"detail", "Try later"}}),
                                 FakeBackend::json(200, statusOptions())});
        auto *screen = rig.open();
        QVERIFY(screen);
        QVERIFY(norvane::test::waitUntil([&] {
            auto *retry = screen->findChild<QWidget *>("errorRetryButton");
            return retry && retry->isVisible();
        }));
        // The form's scroll area may be missing or just hidden at this point; either is accepted.
        QVERIFY(!screen->findChild<QScrollArea *>() || !screen->findChild<QScrollArea *>()->isVisible());
        norvane::test::click(norvane::test::child(screen, "errorRetryButton"));
        QVERIFY(norvane::test::waitUntil([&] {
            auto *page = screen->findChild<QScrollArea *>();
            return page && page->isVisible();
        }));
    }

    void notificationStartsOnEarlierFollowUpWithPresetStatus()
    {
        // Deal id 5 fits two deals and no code is given, so the follow-up dates decide: 2030-06-10
        // on RS-2 comes before 2030-06-20 on RS-1. The last update says ACTIVE, and the HOLD from
        // the arguments must win over it.
        StatusRig rig;
        auto *screen = rig.open(
            {{notification_routes::argDealId, 5}, {notification_routes::argCaseStatus, "HOLD"}});
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return recordLoaded(screen); }));
        QCOMPARE(screen->form().deal->value("deal_code").toString(), QString("RS-2"));
        QCOMPARE(screen->form().caseStatus, std::optional<QString>("HOLD"));
        QCOMPARE(child<QComboBox>(screen, "caseStatus")->currentText(), QString("On hold"));
        // The record has to be asked for with the code of the chosen deal, because the id alone
        // does not tell RS-1 from RS-2.
        QCOMPARE(rig.backend->requests("GET", kStatusPath + "deals/5/")
                     .last()
                     .query.queryItemValue("deal_code"),
                 QString("RS-2"));
        // Carried over: the settled fields with their values, the follow-up left to choose.
        QCOMPARE(child<QLineEdit>(screen, "srnNoInput")->text(), QString("SRN-1"));
        QVERIFY(!screen->form().followUpDate.isValid());
        QCOMPARE(child<QLineEdit>(screen, "folioNoInput")->text(), QString("F-RS-2"));
    }

    void givenDealCodeAndUnknownDeal()
    {
        // RS-1 has the later follow-up, so it can be the result only if the given code takes
        // precedence.
        StatusRig rig;
        auto *screen = rig.open(
            {{notification_routes::argDealId, 5}, {notification_routes::argDealCode, "RS-1"}});
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->form().deal.has_value(); }));
        QCOMPARE(screen->form().deal->value("deal_code").toString(), QString("RS-1"));

        // No deal has id 77. The screen says so and stays open as an empty new entry, with the
        // case status set to ACTIVE.
        auto *other = rig.open({{notification_routes::argDealId, 77}});
        QVERIFY(other);
        QVERIFY(rig.fx.waitForSnack("This deal cannot take a status update."));
        QVERIFY(!other->form().deal);
        QCOMPARE(other->form().caseStatus, std::optional<QString>("ACTIVE"));
    }

    void quickDealSwitchShowsTheLastPick()
    {
        StatusRig rig;
        auto *screen = rig.open();
        QVERIFY(screen);
        // Holds back just the record of RS-1. The reply for RS-8 comes at once, so the answers
        // arrive in the opposite order to the picks.
        rig.backend->hold("GET", kStatusPath + "deals/5/", [](const RecordedRequest &r) {
            return r.query.queryItemValue("deal_code") == "RS-1";
        });
        const QJsonArray deals = statusOptions().value("deals").toArray();
        screen->chooseDeal(deals.at(0).toObject()); // A, held
        // The first request must have reached the backend before the second pick; otherwise there
        // might be no late reply to test.
        QVERIFY(rig.backend->waitForHeld("GET", kStatusPath + "deals/5/", 1));
        screen->chooseDeal(deals.at(2).toObject()); // B
        QVERIFY(waitUntil([&] { return recordLoaded(screen); }));
        rig.backend->release("GET", kStatusPath + "deals/5/");
        QVERIFY(rig.backend->waitForReplies("GET", kStatusPath + "deals/5/", 1));
        // Runs the event loop once more so the late reply can be handled. Without this the checks
        // below could pass before the screen had seen it.
        QTest::qWait(0);
        QCOMPARE(screen->dealRecord()->value("folio_no").toString(), QString("F-8"));
        QCOMPARE(child<QLineEdit>(screen, "folioNoInput")->text(), QString("F-8"));
    }

    void anotherDealAsksBeforeDroppingTypedValues()
    {
        StatusRig rig;
        auto *screen = rig.open();
        QVERIFY(screen);
        const QJsonArray deals = statusOptions().value("deals").toArray();
        screen->chooseDeal(deals.at(2).toObject());
        QVERIFY(waitUntil([&] { return recordLoaded(screen); }));
        // An edit by the user is what makes the next pick ask first; the pick of RS-8 above went
        // through on an untouched form.
        typeText(screen, "rtaUpdateInput", "Typed note");
        screen->chooseDeal(deals.at(0).toObject());
        QDialog *ask = waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        QPointer<QDialog> asked(ask);
        click(ask, "leaveGuardKeep");
        // Waits until the dialog is destroyed, so that the next waitForDialog() finds the new
        // question and not the old one.
        QVERIFY(waitUntil([&] { return !asked; })); // answered and gone
        QCOMPARE(screen->form().deal->value("deal_code").toString(), QString("RS-8"));
        QCOMPARE(child<QPlainTextEdit>(screen, "rtaUpdateInput")->toPlainText(),
                 QString("Typed note"));

        screen->chooseDeal(deals.at(0).toObject());
        ask = waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        click(ask, "leaveGuardDiscard");
        // The discard is followed by the switch to the deal that was asked for, so the wait is on
        // its code; the typed note must not come along.
        QVERIFY(waitUntil(
            [&] { return screen->form().deal->value("deal_code").toString() == "RS-1"; }));
        QVERIFY(screen->form().rtaUpdate.isEmpty());
    }

    void settledFieldsComeAndGoAndNewEntryIsSent()
    {
        StatusRig rig;
        rig.backend->on("POST", kStatusPath,
                        FakeBackend::json(201, QJsonObject{{"id", 90},
                                                           {"code", "SU-0009"},
                                                           {"deal", statusRow(5, "RS-2", "")},
                                                           {"rta_level_status", "Submitted"},
                                                           {"case_status_label", "Active"},
                                                           {"follow_up_date", "2030-01-02"}}));
        // Opens on RS-2, whose last update is Settled, so the settled fields are there from the
        // start.
        auto *screen = rig.open({{notification_routes::argDealId, 5}});
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return recordLoaded(screen); }));
        QVERIFY(findChildWidget<QLineEdit>(screen, "srnNoInput"));
        pickStatusCombo(screen, "rtaLevelStatus", "Submitted");
        QVERIFY(!findChildWidget<QLineEdit>(screen, "srnNoInput"));
        QVERIFY(!findChildWidget<QComboBox>(screen, "locEl"));
        pickStatusCombo(screen, "rtaLevelStatus", "Settled");
        // Leaving Settled drops the carried values for good: SRN-1 does not come back with the
        // field, and the final status combo returns disabled.
        QCOMPARE(child<QLineEdit>(screen, "srnNoInput")->text(), QString()); // back, empty
        QCOMPARE(child<QComboBox>(screen, "finalLevelStatus")->isEnabled(), false);
        // Goes back to Submitted so that the entry can be sent without the settled fields, which
        // the payload below must show as empty.
        pickStatusCombo(screen, "rtaLevelStatus", "Submitted");

        const QDate follow = date_utils::todayIst().addDays(3);
        pickStatusDay(screen, "followUpField", follow);
        // The blanks around the text are there to be trimmed; the payload is expected to hold
        // "Called the client".
        typeText(screen, "clientUpdateInput", "  Called the client  ");
        typeText(screen, "folioNoInput", "9");
        click(screen->findChild<PellitonFormActions *>("statusFormActions")->saveButton());
        QVERIFY(rig.backend->waitForRequests("POST", kStatusPath, 1));
        QDialog *saved = waitForDialog("statusUpdateSaved");
        QVERIFY(saved);
        QVERIFY(norvane::test::showsText(saved, "Status update saved"));
        QCOMPARE(child<QLabel>(saved, "savedValue0")->text(), QString("SU-0009"));
        // The dialog shows what the server answered, not what was picked: the reply has
        // 2030-01-02, displayed as day, month, year, while the picked day is three days from now.
        QCOMPARE(child<QLabel>(saved, "savedValue4")->text(), QString("02-01-2030"));
        click(saved, "statusUpdateSavedOk");

        const RecordedRequest sent = rig.backend->requests("POST", kStatusPath).first();
        QVERIFY(!sent.header("Idempotency-Key").isEmpty());
        // The fields travel as one JSON text in the part named "payload", so that part is parsed
        // before the values can be compared.
        const QJsonObject payload = QJsonDocument::fromJson(sent.part("payload")->data).object();
        QCOMPARE(payload.value("sale").toInt(), 5);
        QCOMPARE(payload.value("deal_code").toString(), QString("RS-2"));
        QCOMPARE(payload.value("rta_level_status").toString(), QString("Submitted"));
        QCOMPARE(payload.value("srn_no").toString(), QString(""));
        QCOMPARE(payload.value("loc_el").toString(), QString(""));
        QCOMPARE(payload.value("final_level_status").toString(), QString(""));
        QCOMPARE(payload.value("client_update").toString(), QString("Called the client"));
        QCOMPARE(payload.value("follow_up_date").toString(), date_utils::apiDate(follow));
        QCOMPARE(payload.value("folio_no").toString(), QString("9"));
        // Nobody touched this field in the test; 3 comes from the deal record loaded for RS-2.
        QCOMPARE(payload.value("acquired_by").toInt(), 3);
        QCOMPARE(payload.value("case_status").toString(), QString("ACTIVE"));
        QVERIFY(!screen->form().deal); // back to a new entry
    }

    // The deals read again after a save that fail keep the form under the not-current notice,
    // whose Try again reads them again; it never passes silently with the old deals.
    void failedOptionsReloadAfterASaveIsNotCurrentWithTryAgain()
    {
        StatusRig rig;
        rig.backend->on("POST", kStatusPath,
                        FakeBackend::json(201, QJsonObject{{"id", 90},
                                                           {"code", "SU-0009"},
                                                           {"deal", statusRow(5, "RS-2", "")},
                                                           {"rta_level_status", "Submitted"},
                                                           {"case_status_label", "Active"}}));
        auto *screen = rig.open({{notification_routes::argDealId, 5}});
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return recordLoaded(screen); }));
        auto *state = child<LoadedStateView>(screen, "statusState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // Replaced only now, after the first load has succeeded, so the failure hits the reading
        // that follows the save.
        rig.backend->on("GET", kStatusPath + "options/",
                        FakeBackend::json(500, QJsonObject{{"detail", "Try later"}}));
        pickStatusCombo(screen, "rtaLevelStatus", "Submitted");
        pickStatusDay(screen, "followUpField", date_utils::todayIst().addDays(3));
        typeText(screen, "clientUpdateInput", "Called the client");
        click(screen->findChild<PellitonFormActions *>("statusFormActions")->saveButton());
        QDialog *saved = waitForDialog("statusUpdateSaved");
        QVERIFY(saved);
        click(saved, "statusUpdateSavedOk");
        // Stale differs from a failed first load: the form stays visible with the three deals it
        // had, under a notice.
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Stale; }));
        QWidget *notice = child(state, "loadedStateStale");
        QVERIFY(waitUntil([&] { return notice->isVisible(); }));
        QVERIFY(screen->findChild<QScrollArea *>()->isVisible()); // the form stays
        QCOMPARE(screen->options().deals.size(), 3);

        QJsonObject fewer = statusOptions();
        // Fewer deals than before, so the count of 1 proves that the fresh answer was taken up and
        // not the old list shown again.
        fewer["deals"] = QJsonArray{statusRow(8, "RS-8", "")};
        rig.backend->on("GET", kStatusPath + "options/", FakeBackend::json(200, fewer));
        click(child(notice, "loadedStateStaleRetry"));
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
        // The phase and the notice's visibility are waited for separately, since the one does not
        // prove the other has happened yet.
        QVERIFY(waitUntil([&] { return !notice->isVisible(); }));
        QCOMPARE(screen->options().deals.size(), 1);
    }

    void entryDateMovedPastFollowUpClearsIt()
    {
        StatusRig rig;
        auto *screen = rig.open({{notification_routes::argDealId, 8}});
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return recordLoaded(screen); }));
        const QDate today = date_utils::todayIst();
        // The entry date goes back first because the follow-up picker starts at the entry date; a
        // follow-up five days ago could not be picked otherwise.
        pickStatusDay(screen, "entryDateField", today.addDays(-10));
        pickStatusDay(screen, "followUpField", today.addDays(-5));
        QCOMPARE(screen->form().followUpDate, today.addDays(-5));
        // Today lies after the follow-up of five days ago, so the follow-up is cleared and the
        // save below must stop at the missing field.
        pickStatusDay(screen, "entryDateField", today);
        QVERIFY(!screen->form().followUpDate.isValid());
        click(screen->findChild<PellitonFormActions *>("statusFormActions")->saveButton());
        QVERIFY(rig.fx.waitForSnack("Please fill the highlighted fields."));
        QCOMPARE(child<RecoveryTapField>(screen, "followUpField")->errorText(),
                 QString("Required"));
        // The missing field is caught on the screen, so nothing may have reached the server.
        QCOMPARE(rig.backend->requests("POST", kStatusPath).size(), 0);
    }

    void refusedSaveKeepsTheFormAndTheCorrectionTakesANewKey()
    {
        StatusRig rig;
        // The first save is refused with a message for one field. The second is accepted with 201,
        // but its body is HTML and not the expected JSON.
        rig.backend->onSequence(
            "POST", kStatusPath,
            {FakeBackend::json(400, QJsonObject{{"follow_up_date", QJsonArray{"Too far"}}}),
             FakeBackend::bytes(201, "<html>ok</html>", "text/html")});
        auto *screen = rig.open({{notification_routes::argDealId, 8}});
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return recordLoaded(screen); }));
        pickStatusDay(screen, "followUpField", date_utils::todayIst().addDays(1));
        typeText(screen, "rtaUpdateInput", "Papers sent");
        auto *save = screen->findChild<PellitonFormActions *>("statusFormActions")->saveButton();
        click(save);
        QDialog *failed = waitForDialog("couldNotSave");
        QVERIFY(failed);
        // The server names the field follow_up_date; the dialog shows it under its label on the
        // form.
        QCOMPARE(child<QLabel>(failed, "couldNotSaveText")->text(),
                 QString("Follow-up Date: Too far"));
        click(failed, "couldNotSaveOk");
        QVERIFY(waitUntil([&] { return !failed->isVisible(); }));
        QCOMPARE(screen->form().rtaUpdate, QString("Papers sent"));
        QVERIFY(screen->form().deal.has_value());

        // Corrected and accepted, though the answer cannot be read: saved, never "Could not save".
        pickStatusDay(screen, "followUpField", date_utils::todayIst());
        click(screen->findChild<PellitonFormActions *>("statusFormActions")->saveButton());
        QDialog *saved = waitForDialog("statusUpdateSaved");
        QVERIFY(saved);
        QVERIFY(!norvane::test::openDialog("couldNotSave"));
        click(saved, "statusUpdateSavedOk");
        const auto posts = rig.backend->requests("POST", kStatusPath);
        QCOMPARE(posts.size(), 2);
        QVERIFY(!posts.at(1).header("Idempotency-Key").isEmpty());
        // A repeated key would mark the corrected entry as the same request as the refused one,
        // and a server that honours keys could answer it without storing the correction.
        QVERIFY(posts.at(0).header("Idempotency-Key") != posts.at(1).header("Idempotency-Key"));
    }

    // A save with no answer in time is neither refused nor saved: the list is checked, and
    // only when it does not hold the entry is Save offered again, under the same key.
    void unansweredSaveIsCheckedThenSentAgainWithTheSameKey()
    {
        StatusRig rig;
        rig.backend->on("POST", kStatusPath,
                        FakeBackend::json(201, QJsonObject{{"id", 2}, {"code", "SU-2"}}));
        auto *screen = rig.open({{notification_routes::argDealId, 8}});
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return recordLoaded(screen); }));
        // The listed entry is for the same deal, RS-8, but its text is "Older". It must not be
        // taken for the entry just sent, so the check has to end in "not saved".
        rig.backend->on(
            "GET", kStatusPath + "list/",
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1},
                                                          {"deal_code", "RS-8"},
                                                          {"update_from_rta", "Older"}}}));
        pickStatusDay(screen, "followUpField", date_utils::todayIst());
        // Short enough for the held save to run out of time quickly. The limit is not part of the
        // rig, so the guard sets it back even when a failing check returns early.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        rig.backend->hold("POST", kStatusPath);
        click(screen->findChild<PellitonFormActions *>("statusFormActions")->saveButton());
        QVERIFY(rig.fx.waitForSnack("The status update was not saved. You can try again."));
        QVERIFY(waitUntil([&] { return !screen->isSaving(); }));
        // One reading of the list settles the question; its result is what allows the message
        // above to say that the entry was not saved.
        QCOMPARE(rig.backend->requests("GET", kStatusPath + "list/").size(), 1);
        QVERIFY(!norvane::test::openDialog("couldNotSave"));
        QVERIFY(screen->form().deal.has_value()); // kept for sending again
        rig.backend->release("POST", kStatusPath);
        net::setIdleLimit(net::defaultTimeout); // the resend has all the time it needs
        click(screen->findChild<PellitonFormActions *>("statusFormActions")->saveButton());
        QDialog *saved = waitForDialog("statusUpdateSaved");
        QVERIFY(saved);
        click(saved, "statusUpdateSavedOk");
        const auto posts = rig.backend->requests("POST", kStatusPath);
        QCOMPARE(posts.size(), 2);
        // The same unchanged entry is sent twice, so the key is kept: should the first request
        // have been stored after all, the server can recognise the second as a repeat.
        QCOMPARE(posts.at(0).header("Idempotency-Key"), posts.at(1).header("Idempotency-Key"));
    }

    // A deal record that outruns the time limit fails with Retry, and Retry loads it again at
    // once, while the stuck request still runs.
    void dealLoadPastTheLimitCanBeRetried()
    {
        StatusRig rig;
        // Gives true on the first call and false afterwards, so just the first request is held and
        // the one sent by Retry is answered. The shared pointer keeps the flag alive for as long
        // as the backend holds the predicate.
        auto first = std::make_shared<bool>(true);
        rig.backend->hold("GET", kStatusPath + "deals/8/", [first](const RecordedRequest &) {
            return std::exchange(*first, false);
        });
        auto *screen = rig.open({{notification_routes::argDealId, 8}});
        QVERIFY(screen);
        QVERIFY(rig.backend->waitForHeld("GET", kStatusPath + "deals/8/", 1));
        // The request being held does not mean the view exists yet, so its appearance is awaited
        // before the limit is set on it.
        QVERIFY(waitUntil([&] { return findChildWidget<LoadedStateView>(screen, "overviewState"); }));
        // The load is already running when the limit is shortened; the test relies on the new
        // limit applying to it. More than one view may carry this name, so it is set on all that
        // are found.
        for (auto *state : screen->findChildren<LoadedStateView *>("overviewState"))
            state->setLoadLimit(std::chrono::milliseconds(200));
        LoadedStateView *failed = nullptr;
        QVERIFY(waitUntil([&] {
            // Among views of the same name, the one that is both failed and visible is the one
            // whose Retry the user could press.
            for (auto *state : screen->findChildren<LoadedStateView *>("overviewState"))
                if (state->phase() == LoadedStateView::Phase::Failed && state->isVisible())
                    failed = state;
            return failed != nullptr;
        }));
        QCOMPARE(failed->message(), LoadedStateView::timeoutText());
        QVERIFY(!findChildWidget<QLineEdit>(screen, "folioNoInput"));
        // Emitted directly in place of a click on the view's button.
        emit failed->retryRequested();
        QVERIFY(rig.backend->waitForRequests("GET", kStatusPath + "deals/8/", 2));
        // The field appears although the first request is still held, which shows that Retry does
        // not wait for it. The release comes only after this check.
        QVERIFY(waitUntil([&] { return findChildWidget<QLineEdit>(screen, "folioNoInput"); }));
        rig.backend->release("GET", kStatusPath + "deals/8/");
    }

    // After a save with no answer in time, another deal is another record: its save goes
    // under a new key, so a server that honours keys never takes it for the first one.
    void anotherDealAfterATimedOutSaveTakesANewKey()
    {
        StatusRig rig;
        rig.backend->on("POST", kStatusPath,
                        FakeBackend::json(201, QJsonObject{{"id", 2}, {"code", "SU-2"}}));
        rig.backend->on("GET", kStatusPath + "deals/5/", FakeBackend::json(200, dealRecord("F-5")));
        // An empty list cannot contain the entry, so the check after the timeout ends with the
        // save being offered again.
        rig.backend->on("GET", kStatusPath + "list/", FakeBackend::json(200, QJsonArray{}));
        auto *screen = rig.open({{notification_routes::argDealId, 8}});
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return recordLoaded(screen); }));
        pickStatusDay(screen, "followUpField", date_utils::todayIst());
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        rig.backend->hold("POST", kStatusPath);
        click(screen->findChild<PellitonFormActions *>("statusFormActions")->saveButton());
        QVERIFY(rig.fx.waitForSnack("The status update was not saved. You can try again."));
        QVERIFY(waitUntil([&] { return !screen->isSaving(); }));
        net::setIdleLimit(net::defaultTimeout);
        // Lets go of the held first save before the second deal is chosen, so it does not hold up
        // the saves that follow.
        rig.backend->releaseAll();

        const QJsonArray deals = statusOptions().value("deals").toArray();
        screen->chooseDeal(deals.at(0).toObject());
        // openDialog() looks for the dialog without requiring it, so the test goes on whether or
        // not the leftover entry makes the screen ask.
        if (QDialog *ask = norvane::test::openDialog("leaveGuardDialog"))
            click(ask, "leaveGuardDiscard");
        QVERIFY(waitUntil(
            [&] { return screen->form().deal->value("deal_code").toString() == "RS-1"; }));
        // The switch changes the form before the new record is in, so both are awaited before a
        // day is picked.
        QVERIFY(waitUntil([&] { return recordLoaded(screen); }));
        pickStatusDay(screen, "followUpField", date_utils::todayIst());
        click(screen->findChild<PellitonFormActions *>("statusFormActions")->saveButton());
        QVERIFY(rig.backend->waitForRequests("POST", kStatusPath, 2));
        const auto posts = rig.backend->requests("POST", kStatusPath);
        QVERIFY(!posts.at(1).header("Idempotency-Key").isEmpty());
        // The kept key belongs to the RS-8 entry. Used again for RS-1, it could make the server
        // return the first entry and never store the second.
        QVERIFY(posts.at(0).header("Idempotency-Key") != posts.at(1).header("Idempotency-Key"));
        if (QDialog *saved = waitForDialog("statusUpdateSaved"))
            click(saved, "statusUpdateSavedOk");
    }

    void dealFieldsAreSentOnlyWhileShown()
    {
        StatusRig rig;
        // The record fails while the list of deals still loads, so a deal is chosen but its record
        // fields are not shown.
        rig.backend->on("GET", kStatusPath + "deals/8/",
                        FakeBackend::json(500, QJsonObject{{"detail", "Down"}}));
        rig.backend->on("POST", kStatusPath,
                        FakeBackend::json(201, QJsonObject{{"id", 1}, {"code", "SU-1"}}));
        auto *screen = rig.open({{notification_routes::argDealId, 8}});
        QVERIFY(screen);
        QVERIFY(waitUntil([&] {
            auto *state = findChildWidget<LoadedStateView>(screen, "overviewState");
            return state && state->phase() == LoadedStateView::Phase::Failed;
        }));
        QVERIFY(!findChildWidget<QLineEdit>(screen, "folioNoInput"));
        pickStatusDay(screen, "followUpField", date_utils::todayIst());
        // The failed record does not block the save; the status fields alone are enough.
        click(screen->findChild<PellitonFormActions *>("statusFormActions")->saveButton());
        QVERIFY(rig.backend->waitForRequests("POST", kStatusPath, 1));
        QDialog *saved = waitForDialog("statusUpdateSaved");
        QVERIFY(saved);
        click(saved, "statusUpdateSavedOk");
        const QJsonObject payload =
            QJsonDocument::fromJson(
                rig.backend->requests("POST", kStatusPath).first().part("payload")->data)
                .object();
        // Missing keys, not empty values: an empty folio_no could overwrite the stored one with
        // something the user never saw.
        QVERIFY(!payload.contains("folio_no"));
        QVERIFY(!payload.contains("acquired_by"));
    }

    void correctionReloadAsksBeforeDroppingTypedValues()
    {
        StatusRig rig;
        // OLD_TYPE is not among the case types offered, as can happen with an older entry. It has
        // to be shown under its own value and sent back unchanged.
        QJsonObject stored{
            {"id", 41},
            {"code", "SU-2"},
            {"deal", statusRow(5, "RS-1", "")},
            {"entry_date", "2024-05-01"},
            {"rta_level_status", "Submitted"},
            {"case_type", "OLD_TYPE"},
            {"iepf_type", "IEPF"},
            {"case_status", "ACTIVE"},
            {"follow_up_date", "2030-02-01"},
            {"client_update", "Stored"},
            {"attachment", QJsonObject{{"name", "rta.pdf"}, {"url", "/media/rta.pdf"}}}};
        rig.backend->on("GET", kStatusPath + "41/", FakeBackend::json(200, stored));
        rig.backend->on("PUT", kStatusPath + "41/", FakeBackend::json(200, stored));
        auto *screen = rig.open();
        QVERIFY(screen);
        screen->open(41);
        // Opening an entry also loads the record of its deal; the test waits for both before it
        // types.
        QVERIFY(waitUntil([&] { return screen->form().updating() && recordLoaded(screen); }));
        QVERIFY(norvane::test::showsText(
            screen, "Correcting SU-2. The entry is saved over, keeping its code."));
        // The deal of a stored entry cannot be changed, so its code is shown as read-only text.
        QVERIFY(findChildWidget<RecoveryReadOnly>(screen, "dealCodeReadOnly"));
        QCOMPARE(child<QComboBox>(screen, "caseType")->currentText(), QString("OLD_TYPE"));

        typeText(screen, "clientUpdateInput", "Changed");
        click(screen, "reloadButton");
        QDialog *ask = waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        QPointer<QDialog> asked(ask);
        click(ask, "leaveGuardKeep");
        QVERIFY(waitUntil([&] { return !asked; })); // answered and gone
        QCOMPARE(screen->form().clientUpdate, QString("Changed"));
        // The count is still 1, so keeping the typed values also means that nothing was read
        // again.
        QCOMPARE(rig.backend->requests("GET", kStatusPath + "41/").size(), 1);

        click(screen, "reloadButton");
        ask = waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        click(ask, "leaveGuardDiscard");
        QVERIFY(rig.backend->waitForRequests("GET", kStatusPath + "41/", 2));
        // The stored text returning is not enough: the test also waits until opening has ended, so
        // the save below does not run into it.
        QVERIFY(waitUntil(
            [&] { return screen->form().clientUpdate == "Stored" && !screen->isOpening(); }));

        click(screen->findChild<PellitonFormActions *>("statusFormActions")->saveButton());
        QDialog *saved = waitForDialog("statusUpdateSaved");
        QVERIFY(saved);
        QVERIFY(norvane::test::showsText(saved, "Status update corrected"));
        click(saved, "statusUpdateSavedOk");
        const RecordedRequest put = rig.backend->requests("PUT", kStatusPath + "41/").first();
        const QJsonObject payload = QJsonDocument::fromJson(put.part("payload")->data).object();
        // The entry keeps its deal, so the payload does not name one; the id in the path says
        // which entry is saved over.
        QVERIFY(!payload.contains("sale") && !payload.contains("deal_code"));
        QCOMPARE(payload.value("case_type").toString(), QString("OLD_TYPE"));
        // The stored attachment is only known by name and address here. No new file was picked, so
        // no attachment part is sent.
        QVERIFY(!put.part("attachment"));
        // Unlike a new entry, a correction carries no key: sending the same PUT twice writes the
        // same entry again and adds none.
        QVERIFY(put.header("Idempotency-Key").isEmpty());
        // After a correction the screen stays on that entry, whereas saving a new one returns to
        // an empty form.
        QVERIFY(screen->form().updating());
    }

    void listHandsBackTheUpdateToCorrect()
    {
        StatusRig rig;
        rig.backend->on("GET", kStatusPath + "list/", FakeBackend::json(200, QJsonArray{}));
        // The entry names RS-8 as its deal, which is what the read-only field is checked against
        // at the end.
        rig.backend->on("GET", kStatusPath + "44/",
                        FakeBackend::json(200, QJsonObject{{"id", 44},
                                                           {"code", "SU-44"},
                                                           {"deal", statusRow(8, "RS-8", "")}}));
        auto *screen = rig.open();
        QVERIFY(screen);
        click(screen, "openListButton");
        QVERIFY(rig.fx.waitForRoute(tracking_list_routes::statusUpdateList));
        rig.fx.nav->pop(); // back without a choice: nothing changes
        QVERIFY(rig.fx.waitForRoute(notification_routes::physicalShareStatusUpdate));
        QVERIFY(!screen->form().updating());
        click(screen, "openListButton");
        QVERIFY(rig.fx.waitForRoute(tracking_list_routes::statusUpdateList));
        // The list's answer is the id passed to pop(). A qint64 in the QVariant makes the screen
        // open that entry, while the empty pop() above left it as it was.
        rig.fx.nav->pop(QVariant(qint64(44)));
        QVERIFY(waitUntil(
            [&] { return screen->form().editingCode == "SU-44" && recordLoaded(screen); }));
        QCOMPARE(child<RecoveryReadOnly>(screen, "dealCodeReadOnly")->value(), QString("RS-8"));
    }
};

NORVANE_TEST(StatusUpdateScreenTest)
#include "tst_status_update_screen.moc"
