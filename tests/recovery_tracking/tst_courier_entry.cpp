/*
 * Drives the courier entry screen against a fake backend, from opening it through picking a deal,
 * saving, correcting and recovering from failed requests. Each test builds its own rig, which
 * gives the options and list requests default answers; a test that needs other answers registers
 * them before the action that sends the request. Checks are made on the screen's widgets and on
 * the requests the backend recorded. Loads and saves finish asynchronously, so a test waits for
 * the state it expects before it reads values that depend on it.
 */
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/utils/date_utils.h"
#include "core/widgets/loaded_state.h"
#include "features/recovery/widgets/recovery_rows_table.h"
#include "features/recovery_tracking/recovery_tracking_routes.h"
#include "features/recovery_tracking/screens/courier_entry_screen.h"
#include "features/recovery_tracking/screens/tracking_list_screen.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_file_box.h"
#include "features/shell/models/notification_routes.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;
using norvane::test::waitForDialog;

namespace {

// The trailing slash matters, since longer paths are made by plain concatenation: adding "31/"
// gives /api/crm/physical-share-couriers/31/. A POST goes to the path as it stands.
const QString kCouriersPath = QStringLiteral("/api/crm/physical-share-couriers/");

// Deals differ only in id, code and courier count. The client is the same for all, so "Meera
// (C-1)" is expected whichever deal is picked. The same object also serves as the deal inside a
// saved entry.
QJsonObject courierDeal(int id, const QString &code, int couriers = 0)
{
    return {{"id", id},
            {"deal_code", code},
            {"client_name", "Meera"},
            {"client_code", "C-1"},
            {"company", "Orbit Labs"},
            {"case_type_label", "Transmission"},
            {"couriers", couriers}};
}

// The request must have a "payload" part, as the pointer is dereferenced unchecked. Data that is
// not a JSON object comes back as an empty object.
QJsonObject payloadOf(const RecordedRequest &r)
{
    return QJsonDocument::fromJson(r.part("payload")->data).object();
}

// The order of the members matters: the backend is built before the window and destroyed after it,
// so whatever the window still holds goes away while the backend exists.
struct CourierRig
{
    std::unique_ptr<FakeBackend> backend = norvane::test::signedInBackend();
    norvane::test::WindowFixture fx;

    CourierRig()
    {
        // Deal 7 has a space and an ampersand in its code on purpose, so that the encoding of the
        // list query is put to the test. Deal 9 is the plain one.
        backend->on(
            "GET", kCouriersPath + "options/",
            FakeBackend::json(200, QJsonObject{{"next_code", "CR-0008"},
                                               {"deals", QJsonArray{courierDeal(7, "DC 7 & B", 1),
                                                                    courierDeal(9, "DC-9")}}}));
        backend->on("GET", kCouriersPath + "list/", FakeBackend::json(200, QJsonArray{}));
        fx.open(QSize(1300, 900), [](Navigator &n) { registerSignUpRoutes(n); });
        fx.addBlankRoute("/home");
        fx.pushRoute("/home");
    }

    // Call this once the answers for the first load are registered. The result is checked before
    // use, as the wait may end without the page.
    CourierEntryScreen *open()
    {
        fx.pushRoute(notification_routes::courierEntry);
        return fx.waitForPage<CourierEntryScreen>();
    }
};

} // namespace

// The Retry on show (the form's and the couriers' blocks each have one).
static QWidget *shownRetry(QWidget *root)
{
    // A hidden block's button is still in the widget tree, so the name alone does not tell which
    // one is on show. isVisible() is also false when a parent is hidden. Null means no failure
    // block is displayed, which tests use as a result in its own right.
    for (QWidget *w : root->findChildren<QWidget *>("errorRetryButton"))
        if (w->isVisible())
            return w;
    return nullptr;
}

// Qt Test runs each private slot as a test of its own. The rig is a local in the slots that need
// one, so answers and recorded requests do not carry over from one test to the next.
class CourierEntryTest : public QObject
{
    Q_OBJECT

private slots:
    // A failed load of the form's options shows the failure with Retry in place of the form.
    void failedOptionsShowRetryInPlaceOfTheForm()
    {
        CourierRig rig;
        const QJsonObject options{{"next_code", "CR-0008"}, {"deals", QJsonArray{courierDeal(9, "DC-9")}}};
        // The first options request gets the 500 and the second the good answer, so the form can
        // appear only after another request has been made.
        rig.backend->onSequence("GET", kCouriersPath + "options/",
                                {FakeBackend::json(500, QJsonObject{{"detail", "Try later"}}),
                                 FakeBackend::json(200, options)});
        CourierEntryScreen *screen = rig.open();
        QVERIFY(screen);
        QVERIFY(norvane::test::waitUntil([&] { return shownRetry(screen) != nullptr; }));
        QVERIFY(!norvane::test::child(screen, "courierPage")->isVisible());
        norvane::test::click(shownRetry(screen));
        QVERIFY(norvane::test::waitUntil([&] { return norvane::test::child(screen, "courierPage")->isVisible(); }));
    }

    // The deal's couriers: a failed reload shows the failure with Retry and never the earlier
    // rows; the newest load wins over an older answer arriving last.
    void couriersFailureAndNewestLoad()
    {
        CourierRig rig;
        // Only the code varies between answers, so the code in the table tells which answer is on
        // show.
        const auto couriers = [](const QString &code) {
            return FakeBackend::json(
                200, QJsonArray{QJsonObject{{"id", 3}, {"code", code}, {"tracking_id", "T"}}});
        };
        rig.backend->on("GET", kCouriersPath + "list/", couriers("CR-0001"));
        auto *screen = rig.open();
        QVERIFY(screen);
        screen->pickDeal(screen->deals().first());
        auto *table = child<QTableView>(screen, "courierTable");
        // Gives an empty string unless the table holds exactly one row, so an empty table or rows
        // left over from another answer cannot pass for the expected code. The model is asked for
        // at each call, so it does not matter if a reload swaps it.
        const auto shownCode = [table] {
            auto *model = qobject_cast<RecoveryRowsModel *>(table->model());
            return model && model->rowCount() == 1 ? model->row(0).value("code").toString()
                                                   : QString();
        };
        QVERIFY(norvane::test::waitUntil([&] { return table->isVisible(); }));
        QCOMPARE(shownCode(), QString("CR-0001"));

        // CR-0001 is already in the table when the answer turns into a failure. That makes the
        // hidden table below proof that old rows are not kept.
        rig.backend->on("GET", kCouriersPath + "list/",
                        FakeBackend::json(500, QJsonObject{{"detail", "Couriers are down"}}));
        auto *state = child<LoadedStateView>(screen, "courierDetailsState");
        // No Retry button is on show while the rows are, so the signal is emitted by hand.
        emit state->retryRequested(); // a reload of the same deal
        QVERIFY(norvane::test::waitUntil([&] { return shownRetry(state) != nullptr; }));
        QVERIFY(!table->isVisible());
        QVERIFY(norvane::test::showsText(screen, "Couriers are down"));
        rig.backend->on("GET", kCouriersPath + "list/", couriers("CR-0001"));
        click(shownRetry(state));
        QVERIFY(norvane::test::waitUntil([&] { return table->isVisible(); }));

        // The helper takes the older answer, the newer one, a function that starts a load and one
        // that recognises the right end state. It returns an empty string on success, or else the
        // text to print.
        const QString failure = norvane::test::olderAnswerLoses(
            *rig.backend, {"GET", kCouriersPath + "list/", couriers("CR-OLD"), couriers("CR-NEW"),
                           [&] { emit state->retryRequested(); },
                           [&] {
                               return table->isVisible() && shownCode() == "CR-NEW";
                           }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The count comes as raw JSON, so it may be missing or of the wrong type. Zero, null and the
    // string "3" all read as no courier; the number 1 takes the singular and 3 the plural.
    void countTexts()
    {
        QCOMPARE(CourierEntryScreen::courierCountText(QJsonValue(0)),
                 QString("No courier entered yet"));
        QCOMPARE(CourierEntryScreen::courierCountText(QJsonValue()),
                 QString("No courier entered yet"));
        QCOMPARE(CourierEntryScreen::courierCountText(QJsonValue("3")),
                 QString("No courier entered yet"));
        QCOMPARE(CourierEntryScreen::courierCountText(QJsonValue(1)), QString("1 courier entered"));
        QCOMPARE(CourierEntryScreen::courierCountText(QJsonValue(3)),
                 QString("3 couriers entered"));
    }

    // After a save the options are read again: a failure keeps the form and its options on show
    // under the not-current notice; Try again reads them again.
    void failedOptionsRefreshKeepsTheFormNotCurrent()
    {
        CourierRig rig;
        rig.backend->on("POST", kCouriersPath,
                        FakeBackend::json(201, QJsonObject{{"id", 31},
                                                           {"code", "CR-0008"},
                                                           {"tracking_id", "TRK-1"},
                                                           {"deal", courierDeal(9, "DC-9")}}));
        auto *screen = rig.open();
        QVERIFY(screen);
        QCOMPARE(child<RecoveryReadOnly>(screen, "courierCode")->value(), QString("CR-0008"));
        auto *state = child<LoadedStateView>(screen, "courierState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // Registered after the form has its first options, so the failure meets only the read that
        // follows the save.
        rig.backend->on("GET", kCouriersPath + "options/",
                        FakeBackend::json(500, QJsonObject{{"detail", "Try later"}}));
        screen->pickDeal(screen->deals().last());
        // The optional stays empty until the deal's list has been answered. An empty list counts
        // as loaded, so this ends even though the deal has no couriers.
        QVERIFY(QTest::qWaitFor([&] { return screen->couriers().has_value(); }));
        child<QLineEdit>(screen, "courierTrackingId")->setText("TRK-1");
        child<QLineEdit>(screen, "courierCompany")->setText("DTDC");
        QVERIFY(screen->takeFile({"pod.pdf", {}, QByteArray("PDF")}, 3));
        click(child(screen, "courierSubmit"));
        QDialog *saved = waitForDialog("courierSaved");
        QVERIFY(saved);
        click(child(saved, "courierSavedOk"));
        // The phase is Stale and not Failed because earlier options are there to keep.
        QVERIFY(norvane::test::waitUntil(
            [&] { return state->phase() == LoadedStateView::Phase::Stale; }));
        QWidget *notice = child(state, "loadedStateStale");
        QVERIFY(norvane::test::waitUntil([&] { return notice->isVisible(); }));
        QVERIFY(child(screen, "courierPage")->isVisible());
        // A Retry block would mean that the form had been replaced. The two deals are those of the
        // first answer.
        QVERIFY(!shownRetry(screen));
        QCOMPARE(screen->deals().size(), 2);

        // This answer differs from the first in both values checked below, so leftovers cannot
        // pass: CR-0008 with two deals becomes CR-0009 with one.
        rig.backend->on(
            "GET", kCouriersPath + "options/",
            FakeBackend::json(200, QJsonObject{{"next_code", "CR-0009"},
                                               {"deals", QJsonArray{courierDeal(9, "DC-9", 1)}}}));
        click(child(notice, "loadedStateStaleRetry"));
        QVERIFY(norvane::test::waitUntil(
            [&] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(norvane::test::waitUntil([&] { return !notice->isVisible(); }));
        QVERIFY(child(screen, "courierPage")->isVisible());
        QCOMPARE(child<RecoveryReadOnly>(screen, "courierCode")->value(), QString("CR-0009"));
        QCOMPARE(screen->deals().size(), 1);
    }

    // Takes one form through its checks in turn: no deal, a blank tracking ID, a refused file,
    // then a good save. Each step builds on the state left by the one before, so their order
    // matters.
    void newEntryIsCheckedSavedAndCleared()
    {
        CourierRig rig;
        rig.backend->on("POST", kCouriersPath,
                        FakeBackend::json(201, QJsonObject{{"id", 31},
                                                           {"code", "CR-0008"},
                                                           {"tracking_id", "TRK-1"},
                                                           {"deal", courierDeal(7, "DC 7 & B")}}));
        auto *screen = rig.open();
        QVERIFY(screen);
        QCOMPARE(child<RecoveryReadOnly>(screen, "courierCode")->value(), QString("CR-0008"));

        click(child(screen, "courierSubmit"));
        QVERIFY(rig.fx.waitForSnack("Choose the deal code first."));

        screen->pickDeal(screen->deals().first());
        // Waiting for the request only shows that it was sent. The wait on couriers() further down
        // is what shows that the answer has been taken in.
        QVERIFY(rig.backend->waitForRequests("GET", kCouriersPath + "list/", 1));
        const RecordedRequest list = rig.backend->requests("GET", kCouriersPath + "list/").first();
        QCOMPARE(list.query.queryItemValue("sale"), QString("7"));
        // By default an encoded ampersand is returned as %26, which would not equal "DC 7 & B", so
        // full decoding is asked for. Had the ampersand been sent unencoded, the value would end
        // at "DC 7 ".
        QCOMPARE(list.query.queryItemValue("deal_code", QUrl::FullyDecoded), QString("DC 7 & B"));
        QVERIFY(QTest::qWaitFor([&] { return screen->couriers().has_value(); }));
        QVERIFY(norvane::test::showsText(screen, "No courier entered against this deal code yet."));
        QCOMPARE(child<RecoveryReadOnly>(screen, "courierClient")->value(), QString("Meera (C-1)"));

        // Three spaces count as an empty field. The entry is stopped before anything is sent,
        // which the POST count of zero confirms.
        typeText(child<QLineEdit>(screen, "courierTrackingId"), "   ");
        click(child(screen, "courierSubmit"));
        QVERIFY(rig.fx.waitForSnack("Please fill the highlighted fields."));
        QVERIFY(norvane::test::showsText(screen, "Required"));
        QCOMPARE(rig.backend->requests("POST", kCouriersPath).size(), 0);

        // Only allowed types go in the box.
        QVERIFY(!screen->takeFile({"pod.exe", {}, QByteArray("MZ")}, 2));
        // A refused file leaves the box empty.
        QVERIFY(!screen->chosenFile());
        // The last argument matches the number of bytes in the file: 3 for "PDF", and 2 for "MZ"
        // above.
        QVERIFY(screen->takeFile({"pod.pdf", {}, QByteArray("PDF")}, 3));
        // The spaces around the ID are there to be trimmed: the payload must carry "TRK-1".
        child<QLineEdit>(screen, "courierTrackingId")->setText(" TRK-1 ");
        child<QLineEdit>(screen, "courierCompany")->setText("DTDC");
        click(child(screen, "courierSubmit"));
        QDialog *saved = waitForDialog("courierSaved");
        QVERIFY(saved);
        QCOMPARE(saved->findChild<QLabel *>("saved_CourierCode")->text(), QString("CR-0008"));
        QCOMPARE(saved->findChild<QLabel *>("saved_DealCode")->text(), QString("DC 7 & B"));
        const RecordedRequest sent = rig.backend->requests("POST", kCouriersPath).first();
        QVERIFY(sent.part("pod"));
        QVERIFY(!sent.header("Idempotency-Key").isEmpty());
        const QJsonObject payload = payloadOf(sent);
        QCOMPARE(payload.value("sale").toInt(), 7);
        QCOMPARE(payload.value("deal_code").toString(), QString("DC 7 & B"));
        QCOMPARE(payload.value("tracking_id").toString(), QString("TRK-1"));
        // The test never sets a date, so this is the form's default of today in India, sent in
        // year-month-day order.
        QCOMPARE(payload.value("courier_date").toString(),
                 date_utils::todayIst().toString("yyyy-MM-dd"));
        // Closing the dialog after a new entry empties the form for the next one. A correction
        // behaves differently and stays open.
        click(child(saved, "courierSavedOk"));
        QVERIFY(QTest::qWaitFor([&] { return !screen->chosenDeal(); }));
        QVERIFY(child<QLineEdit>(screen, "courierTrackingId")->text().isEmpty());
    }

    void correctionKeepsTheStoredProofOfDelivery()
    {
        CourierRig rig;
        // The date has the right shape, but month 13 and day 45 do not exist, so it cannot be read
        // as a date.
        const QJsonObject stored{
            {"id", 31},
            {"code", "CR-0003"},
            {"deal", courierDeal(7, "DC-7")},
            {"courier_date", "2024-13-45"},
            {"courier_company", "DTDC"},
            {"tracking_id", "TRK-9"},
            {"pod", QJsonObject{{"name", "pod.pdf"}, {"url", "/media/pod.pdf"}}}};
        rig.backend->on("GET", kCouriersPath + "31/", FakeBackend::json(200, stored));
        // The stored entry has to be in the list answer too, as the screen's own table must have a
        // row to mark as being corrected.
        rig.backend->on("GET", kCouriersPath + "list/", FakeBackend::json(200, QJsonArray{stored}));
        QJsonObject corrected = stored;
        corrected.insert("tracking_id", "TRK-10");
        rig.backend->on("PUT", kCouriersPath + "31/", FakeBackend::json(200, corrected));
        auto *screen = rig.open();
        QVERIFY(screen);

        // Picked from the list: the id comes back and the entry opens for correction.
        norvane::test::click(child(screen, "courierOpenList"));
        auto *list = rig.fx.waitForPage<CourierEntryListScreen>();
        QVERIFY(list);
        QVERIFY(list->openRow(list->rows().first()));
        // The id alone is not enough: the table is read below, so its couriers must have arrived
        // as well.
        QVERIFY(QTest::qWaitFor([&] { return screen->entryId() == 31 && screen->couriers(); }));
        QCOMPARE(screen->courierDate(),
                 date_utils::todayIst()); // an unreadable date opens as today
        QVERIFY(norvane::test::showsText(
            screen, "Correcting CR-0003. The entry is saved over, keeping its code."));
        auto *box = child<RecoveryFileBox>(screen, "courierPod");
        // During a correction the box is locked and has no pick handler, so the stored proof
        // cannot be swapped.
        QVERIFY(box->params().locked);
        QVERIFY(!box->params().onPick);
        auto *table = child<QTableView>(screen, "courierTable");
        QCOMPARE(
            table->model()->index(0, 0).data(recovery_table_widgets::SecondLineRole).toString(),
            QString("Being corrected"));

        child<QLineEdit>(screen, "courierTrackingId")->setText("TRK-10");
        click(child(screen, "courierSubmit"));
        QDialog *saved = waitForDialog("courierSaved");
        QVERIFY(saved);
        // The update names neither the file, the deal's id nor its code. It carries the fields
        // being corrected and says nothing of what must stay as stored.
        const RecordedRequest put = rig.backend->requests("PUT", kCouriersPath + "31/").first();
        QVERIFY(!put.part("pod"));
        QVERIFY(!payloadOf(put).contains("sale"));
        QVERIFY(!payloadOf(put).contains("deal_code"));
        click(child(saved, "courierSavedOk"));
        // The form still holds entry 31 with its new tracking ID after the dialog is closed.
        QCOMPARE(screen->entryId(), std::optional<qint64>(31));
        QCOMPARE(child<QLineEdit>(screen, "courierTrackingId")->text(), QString("TRK-10"));
    }

    void refusedSaveKeepsTheFormAndTheCorrectionTakesANewKey()
    {
        CourierRig rig;
        // Raw bytes keep tracking_id first, where a QJsonObject would sort non_field_errors ahead
        // of it. The field error is shown with its label and the general one without, each on its
        // own line: "Tracking ID: x", then "y".
        rig.backend->on("POST", kCouriersPath,
                        FakeBackend::bytes(400, R"({"tracking_id":["x"],"non_field_errors":["y"]})",
                                           "application/json"));
        auto *screen = rig.open();
        QVERIFY(screen);
        // Index 1 is deal 9. No company or file is entered, and the POST still goes out.
        screen->pickDeal(screen->deals().at(1));
        child<QLineEdit>(screen, "courierTrackingId")->setText("TRK-2");
        click(child(screen, "courierSubmit"));
        QDialog *failed = waitForDialog("couldNotSave");
        QVERIFY(failed);
        QCOMPARE(failed->findChild<QLabel *>("couldNotSaveText")->text(),
                 QString("Tracking ID: x\ny"));
        click(child(failed, "couldNotSaveOk"));
        // The first save must have wound up before the form is read and submitted again.
        QVERIFY(QTest::qWaitFor([&] { return !screen->isBusy(); }));
        QCOMPARE(child<QLineEdit>(screen, "courierTrackingId")->text(), QString("TRK-2"));
        QVERIFY(screen->chosenDeal());
        // The refusal was an answer: the corrected entry goes under a new key.
        child<QLineEdit>(screen, "courierTrackingId")->setText("TRK-3");
        click(child(screen, "courierSubmit"));
        QVERIFY(waitForDialog("couldNotSave"));
        const auto posts = rig.backend->requests("POST", kCouriersPath);
        QCOMPARE(posts.size(), 2);
        QVERIFY(!posts[1].header("Idempotency-Key").isEmpty());
        // A server that honours such keys may treat a repeated one as the same request, so reusing
        // it could get the old refusal back for the corrected entry.
        QVERIFY(posts[1].header("Idempotency-Key") != posts[0].header("Idempotency-Key"));
    }
};

// The include of the moc output is needed because a Q_OBJECT class is defined in this source file,
// and it must come after the class.
NORVANE_TEST(CourierEntryTest)
#include "tst_courier_entry.moc"
