/*
 * Drives the attach-documents screen in a real window against a fake backend and checks what the
 * user sees, what the form holds and what goes over the wire. An `AttachRig` gives each test its
 * own backend with ready answers, a window and a folder for picked files; a test replaces an
 * answer where it needs a failure or a save, then opens the screen by route. From there the tests
 * act through widgets found by object name and wait for the screen to settle, since loads and
 * saves finish asynchronously. Answers for the first load must be in place before the screen is
 * opened, because opening starts the reads.
 */
#include "support/kept_place.h"
#include "support/fake_file_selector.h"
#include "core/async.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/sheet_host.h"
#include "features/recovery_tracking/models/tracking_failure.h"
#include "features/recovery_tracking/recovery_tracking_routes.h"
#include "features/recovery_tracking/screens/attach_documents_screen.h"
#include "features/sheet_kit/widgets/recovery_document_tile.h"
#include "features/sheet_kit/widgets/recovery_file_box.h"
#include "features/shell/models/notification_routes.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include "features/sheet_kit/widgets/recovery_sheet_layout.h"

#include <QTest>
#include <QScrollBar>
#include <QScrollArea>

using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;
using norvane::test::waitForDialog;
using norvane::test::waitUntil;

namespace {

// Ends in a slash so that `options/`, `lms-documents/` and `70/` can be appended directly; the
// bare path is the address a create is posted to.
const QString kAttachPath = QStringLiteral("/api/crm/physical-share-attachments/");

QJsonObject screenOption(const QString &value, const QString &label)
{
    return {{"value", value}, {"label", label}};
}

// The option lists the screen loads first. They hold two deals: 9 (RS-9B, client Meera) has no
// documents yet, and 7 (RS-7) already has attachment 70. Tests count on that split, as in two
// deals before a reload and one after, so adding a deal here changes their expected sizes. INDIAN
// is the sole citizenship, which makes the stored NRI_OLD of `rejectedRecord` a value the lists do
// not know.
QJsonObject screenOptions()
{
    return {
        {"share_details", QJsonArray{screenOption("CERT", "Share Certificate"),
                                     screenOption("TRANSFER", "Transfer Deed")}},
        {"case_types", QJsonArray{screenOption("TRANSMISSION", "Transmission")}},
        {"case_documents",
         QJsonArray{
             QJsonObject{{"value", "AFFIDAVIT"}, {"label", "Affidavit"}, {"preparable", true}},
             QJsonObject{{"value", "FIR"}, {"label", "FIR Copy"}}}},
        {"case_type_documents", QJsonObject{{"TRANSMISSION", QJsonArray{"AFFIDAVIT", "FIR"}}}},
        {"life_statuses",
         QJsonArray{screenOption("ALIVE", "Alive"), screenOption("DECEASED", "Deceased")}},
        {"citizenships", QJsonArray{screenOption("INDIAN", "Indian")}},
        {"employees", QJsonArray{QJsonObject{{"id", 4}, {"name", "Esha"}, {"has_email", true}}}},
        {"deals_without_documents", QJsonArray{QJsonObject{{"id", 9},
                                                           {"deal_code", "RS-9B"},
                                                           {"client_name", "Meera"},
                                                           {"case_approved", true}}}},
        {"deals_with_documents",
         QJsonArray{QJsonObject{{"id", 7}, {"deal_code", "RS-7"}, {"attachment_id", 70}}}},
    };
}

// The stored set behind attachment 70, for correcting after a rejection. CERT has a main file and
// one extra page with id 21, so there is something to remove; TRANSFER has no file, so there is an
// empty tile to fill.
QJsonObject rejectedRecord()
{
    return {
        {"id", 70},
        {"deal", QJsonObject{{"id", 7}, {"deal_code", "RS-7"}}},
        {"holders", QJsonArray{QJsonObject{{"id", 11},
                                           {"holder_no", "1"},
                                           {"name", "Meera"},
                                           {"life_status", "ALIVE"},
                                           {"citizenship", "NRI_OLD"}}}},
        {"share_details",
         QJsonArray{
             QJsonObject{
                 {"key", "CERT"},
                 {"file", QJsonObject{{"id", 1}, {"name", "cert.pdf"}, {"url", "/media/cert.pdf"}}},
                 {"more_files",
                  QJsonArray{QJsonObject{{"id", 21}, {"name", "page2.pdf"}, {"url", "/m/2"}}}}},
             QJsonObject{{"key", "TRANSFER"}}}},
        {"approval", QJsonObject{{"status", "REJECTED"},
                                 {"can_send", true},
                                 {"decision_remarks", "Blurred"},
                                 {"sends_to", QJsonObject{{"name", "Kiran"}}}}}};
}

// Parses the JSON form fields out of the multipart part named `payload`. A request without that
// part gives an empty object, so a comparison on a field then fails rather than crashing on a null
// part.
QJsonObject attachPayloadOf(const RecordedRequest &r)
{
    const auto *part = r.part("payload");
    return part ? QJsonDocument::fromJson(part->data).object() : QJsonObject();
}

// Lists the part names that carry a filename, which leaves out parts without one. Repeated names
// stay in the list, because several files may travel under the same name and the tests compare how
// many there were.
QStringList attachFilePartNames(const RecordedRequest &r)
{
    QStringList names;
    for (const auto &p : r.parts) {
        if (!p.filename.isEmpty())
            names.append(p.name);
    }
    return names;
}

// Everything one test needs. Members are destroyed in reverse order, so the picked files and the
// window go before the backend that the screen talks to.
struct AttachRig
{
    std::unique_ptr<FakeBackend> backend = norvane::test::signedInBackend();
    norvane::test::WindowFixture fx;
    QTemporaryDir dir;

    // Registers the default answers before any screen exists. A test can register another answer
    // for the same address after building the rig, and the tests rely on the later one taking
    // effect.
    AttachRig()
    {
        backend->on("GET", kAttachPath + "options/", FakeBackend::json(200, screenOptions()));
        // Two approvers, one flagged `is_me`. The form is expected to keep Asha alone, which is
        // why tests count one approver from a list of two.
        backend->on("GET", "/api/crm/physical-share-sales/approvers/",
                    FakeBackend::json(
                        200, QJsonArray{QJsonObject{{"id", 3}, {"name", "Asha"}},
                                        QJsonObject{{"id", 5}, {"name", "Me"}, {"is_me", true}}}));
        // The lead behind the deal, with one document whose `suggested_slot` names a case tile.
        // Reading it fills `form().lms`.
        backend->on(
            "GET", kAttachPath + "lms-documents/",
            FakeBackend::json(
                200, QJsonObject{
                         {"lms", QJsonObject{{"recovery_code", "ROS-1"},
                                             {"documents",
                                              QJsonArray{QJsonObject{{"id", 501},
                                                                     {"suggested_slot", "case-FIR"},
                                                                     {"name", "fir.pdf"},
                                                                     {"type_label", "FIR"}}}}}}}));
        backend->on("GET", kAttachPath + "70/", FakeBackend::json(200, rejectedRecord()));
        fx.open(QSize(1400, 900), [](Navigator &n) { registerRecoveryTrackingRoutes(n); });
        fx.addBlankRoute("/home");
    }

    // Puts a blank home route under the screen, then waits until both the load and the opening of
    // any deal or attachment in `args` are over. A failed load also ends the wait, so callers must
    // still check what the screen shows. Returns null when the push gives no screen, hence the
    // `QVERIFY(screen)` after each call.
    AttachDocumentsScreen *open(const QVariantMap &args = {})
    {
        fx.pushRoute("/home");
        auto *screen = fx.push<AttachDocumentsScreen>(notification_routes::attachDocuments, args);
        if (screen)
            waitUntil([&] { return !screen->isLoading() && !screen->isOpening(); });
        return screen;
    }

    // Writes a real file so that the upload has bytes to read; for `t1.pdf` the content is
    // "content of t1.pdf". The file lives in the rig's temporary folder and disappears with the
    // rig, so it must not be used after that.
    platform::PickedFile file(const QString &name)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("content of " + name.toUtf8());
        f.close();
        return norvane::test::FakeFileSelector::fileAt(f.fileName());
    }
};

// Picks an option by its stored value rather than its label, as a user would from the list.
void chooseIn(QWidget *root, const QString &name, const QString &value)
{
    // A failed check here returns from this helper alone; the calling test is marked failed but
    // runs on to its next line.
    auto *combo = child<QComboBox>(root, name);
    QVERIFY(combo);
    const int index = combo->findData(value);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    // `setCurrentIndex` does not emit `activated`, which Qt sends for a user's choice, so the
    // signal is raised by hand to let the screen's handler run.
    emit combo->activated(index);
}

} // namespace

// Each private slot without the `_data` suffix is one test, and each builds its own rig, so
// nothing carries over through the backend or the form. The class is declared in a .cpp file with
// `Q_OBJECT`, which is why the matching .moc must be included after it.
class AttachDocumentsScreenTest : public QObject
{
    Q_OBJECT

private slots:
    // A failed load of the options shows the failure with Retry in place of the sheet, under a
    // heading that names what did not load; one that is not the service's own is worded as a
    // load, never as an unsent save.
    void failedOptionsShowRetryInPlaceOfTheSheet_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("message");
        // A refusal with a `detail` shows the service's own words.
        QTest::newRow("refused") << 500 << QJsonValue(QJsonObject{{"detail", "Try later"}})
                                 << QStringLiteral("Try later");
        // The status is 200 but the body is an array where the screen expects an object, so the
        // answer counts as a failed load and gets the generic wording.
        QTest::newRow("unreadable") << 200 << QJsonValue(QJsonArray{}) << kTrackingGenericFailure;
    }
    void failedOptionsShowRetryInPlaceOfTheSheet()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, message);
        AttachRig rig;
        // The first read gets the failing answer and the second, made by Retry, gets the good one.
        // The sequence has to be set before `open`, which uses up the first answer.
        rig.backend->onSequence(
            "GET", kAttachPath + "options/",
            {FakeBackend::json(status, body), FakeBackend::json(200, screenOptions())});
        auto *screen = rig.open();
        QVERIFY(screen);
        QVERIFY(norvane::test::waitUntil([&] {
            auto *retry = screen->findChild<QWidget *>("errorRetryButton");
            return retry && retry->isVisible();
        }));
        auto *block = norvane::test::child(screen, "loadedStateError");
        QVERIFY(norvane::test::showsText(block, message));
        // Wording about kept typing belongs to a failed save; on a load it would promise something
        // that never happened.
        QVERIFY(!norvane::test::showsText(block, "What you typed is kept"));
        QVERIFY(norvane::test::showsText(block, "Could not load the deals and their documents"));
        // The sheet must not exist at all here, not merely be hidden behind the error.
        QVERIFY(!screen->findChild<RecoverySheetLayout *>());
        norvane::test::click(norvane::test::child(screen, "errorRetryButton"));
        QVERIFY(norvane::test::waitUntil([&] {
            auto *sheet = screen->findChild<RecoverySheetLayout *>();
            return sheet && sheet->isVisible();
        }));
    }

    // A deal passed in the route arguments is preselected, its holder row is filled in, and the
    // save goes out as a POST with the deal and approver ids in the payload.
    void newSetForADealIsCreatedWithItsFilesAndLeadDocument()
    {
        AttachRig rig;
        // A created set that stays a DRAFT with an `unsent_reason`; the saved dialog is expected
        // to pass that reason on.
        rig.backend->on(
            "POST", kAttachPath,
            FakeBackend::json(
                201, QJsonObject{{"deal", QJsonObject{{"deal_code", "RS-9B"}}},
                                 {"approval", QJsonObject{{"status", "DRAFT"},
                                                          {"unsent_reason", "CML missing"}}}}));
        AttachDocumentsScreen *screen = rig.open(
            {{notification_routes::argDealId, 9}, {notification_routes::argDealCode, "RS-9B"}});
        QVERIFY(screen);
        QCOMPARE(screen->form().deal->value("deal_code").toString(), QStringLiteral("RS-9B"));
        // The lead's documents arrive by a separate read after the deal is set, so the test waits
        // for them on their own.
        QVERIFY(waitUntil([&] { return screen->form().lms.has_value(); }));

        // The submitter is never offered as the approver.
        auto *approvers = child<QComboBox>(screen, "approverCombo");
        QVERIFY(approvers);
        QVERIFY(approvers->findText("Me") < 0);
        QVERIFY(approvers->findText("Asha") >= 0);

        // Holder widgets are named after the row's key, not its position, so the key is read from
        // the form. With key 5, for example, the name field would be `holder5-name`.
        const int key = screen->form().holders.first().key;
        const QString row = QStringLiteral("holder%1-").arg(key);
        typeText(child<QLineEdit>(screen, row + "name"), "Meera");
        chooseIn(screen, row + "lifeStatus", "DECEASED");
        // A deceased holder brings the death certificate column.
        QVERIFY(waitUntil([&] {
            // Looked up anew on each poll because the box does not exist until the life status has
            // changed.
            return screen->findChild<RecoveryFileBox *>(row + "death_certificate_file") != nullptr;
        }));
        chooseIn(screen, row + "citizenship", "INDIAN");
        auto *combo = child<QComboBox>(screen, "approverCombo");
        combo->setCurrentIndex(combo->findText("Asha"));
        // Same reason as in `chooseIn`: the index change alone does not tell the screen that the
        // user chose.
        emit combo->activated(combo->currentIndex());

        // No approver chosen yet would fail; with one the create goes.
        click(child(screen, "panelSubmit"));
        QDialog *saved = waitForDialog("documentsSaved");
        QVERIFY(saved);
        // The fixed sentence is followed by the `unsent_reason` from the answer, so a saved but
        // unsent set is not mistaken for one awaiting approval.
        QCOMPARE(child<QLabel>(saved, "savedUnsent")->text(),
                 QStringLiteral("Not sent for approval yet. CML missing"));
        const RecordedRequest sent = rig.backend->requests("POST", kAttachPath).first();
        // A create must carry a key that lets a repeated request be recognised as the same one.
        QVERIFY(!sent.header("Idempotency-Key").isEmpty());
        const QJsonObject payload = attachPayloadOf(sent);
        // `sale` is the id of the deal from the route, and 3 below is Asha's id, which shows that
        // the combo's choice reached the payload by id and not by name.
        QCOMPARE(payload.value("sale").toInt(), 9);
        QCOMPARE(payload.value("approver").toInt(), 3);
        QCOMPARE(
            payload.value("holders").toArray().first().toObject().value("life_status").toString(),
            QStringLiteral("DECEASED"));
        click(child(saved, "documentsSavedOk"));
        // Closing the dialog empties the form, so the next set starts without the deal just saved.
        QVERIFY(waitUntil([&] { return !screen->form().deal; }));
    }

    // Opens attachment 70 for correction, adds files to one tile, removes a stored page from
    // another, and checks that the PUT carries just those changes alongside the holder rows.
    void suggestedLeadDocumentAndPreparedDocumentOnTheWire()
    {
        AttachRig rig;
        // The answer names no deal, which is why the saved dialog further down reads "Deal " with
        // nothing after it.
        rig.backend->on("PUT", kAttachPath + "70/",
                        FakeBackend::json(200, QJsonObject{{"sent_for_approval", false}}));
        AttachDocumentsScreen *screen = rig.open({{notification_routes::argAttachmentId, 70}});
        QVERIFY(screen);
        QCOMPARE(screen->form().attachmentId.value_or(0), qint64(70));
        QVERIFY(child(screen, "reloadAttachment"));
        // The set to correct is already fixed by the attachment, so there is no mode to switch.
        QVERIFY(!screen->findChild<QWidget *>("modeToggle"));
        QVERIFY(child(screen, "rejectionNote"));
        // A stored citizenship the options no longer offer shows by itself and is kept.
        const int key = screen->form().holders.first().key;
        auto *citizenship =
            child<QComboBox>(screen, QStringLiteral("holder%1-citizenship").arg(key));
        QCOMPARE(citizenship->currentText(), QStringLiteral("NRI_OLD"));

        // Three files on an empty share tile.
        norvane::test::fakeFileSelector().nextFiles = {rig.file("t1.pdf"), rig.file("t2.jpg"),
                                                       rig.file("t3.png")};
        auto *tile = child<RecoveryDocumentTile>(screen, "tile-share-TRANSFER");
        QVERIFY(tile);
        click(child(tile, "tilePick"));
        QVERIFY(waitUntil([&] {
            // The tile is found again on each poll, so the check holds even if the pick replaced
            // the widget, and a missing tile counts as not ready yet.
            auto *t = screen->findChild<RecoveryDocumentTile *>("tile-share-TRANSFER");
            return t && t->statusText() == QStringLiteral("Ready to upload · 3 files");
        }));

        // Remove the stored extra page while correcting.
        auto *cert = child<RecoveryDocumentTile>(screen, "tile-share-CERT");
        QVERIFY(cert);
        QVERIFY(!cert->params().extraFiles.isEmpty());
        // Runs the tile's own remove callback for page2.pdf. The form notes the id as the text
        // "21", while the payload below sends it as the number 21.
        cert->params().extraFiles.first().onRemove();
        QVERIFY(waitUntil([&] { return screen->form().removedFiles.contains("21"); }));

        click(child(screen, "panelSubmit"));
        QDialog *saved = waitForDialog("documentsSaved");
        QVERIFY(saved);
        QCOMPARE(child<QLabel>(saved, "savedDeal")->text(), QStringLiteral("Deal "));
        const RecordedRequest sent = rig.backend->requests("PUT", kAttachPath + "70/").first();
        const QJsonObject payload = attachPayloadOf(sent);
        QCOMPARE(payload.value("remove_files").toArray(), QJsonArray{21});
        // A correction sends neither approver nor deal; both appear in the payload of a create.
        QVERIFY(!payload.contains("approver"));
        QVERIFY(!payload.contains("sale"));
        QCOMPARE(
            payload.value("holders").toArray().first().toObject().value("citizenship").toString(),
            QStringLiteral("NRI_OLD"));
        QStringList parts = attachFilePartNames(sent);
        // Sorting makes the comparison independent of the order in which the parts were written.
        parts.sort();
        // Of the three files picked for one tile, one travels as `share-TRANSFER` and the other
        // two share the name `more-share-TRANSFER`. The stored cert.pdf is not uploaded again.
        QCOMPARE(parts,
                 (QStringList{"more-share-TRANSFER", "more-share-TRANSFER", "share-TRANSFER"}));
        click(child(saved, "documentsSavedOk"));
    }

    // Covers two ways a save can stop: the screen's own check, where no request leaves, and a
    // refusal by the service, where the form must survive as typed.
    void refusedSaveKeepsTheFormAndUnsentPickIsNotLost()
    {
        AttachRig rig;
        // Errors for holders come as a list matching the rows, each entry holding messages by
        // field.
        rig.backend->on(
            "POST", kAttachPath,
            FakeBackend::json(
                400,
                QJsonObject{{"holders", QJsonArray{QJsonObject{{"name", QJsonArray{"bad"}}}}}}));
        // The deal id is passed as text here and as a number in other tests; the screen has to
        // accept both forms.
        AttachDocumentsScreen *screen = rig.open({{notification_routes::argDealId, "9"}});
        QVERIFY(screen);
        const int key = screen->form().holders.first().key;
        const QString row = QStringLiteral("holder%1-").arg(key);
        // Typing a name turns the blank row into a filled one, which makes its other fields
        // required.
        typeText(child<QLineEdit>(screen, row + "name"), "Meera");
        // The filled row's life status and citizenship are missing.
        click(child(screen, "panelSubmit"));
        QVERIFY(rig.backend->requests("POST", kAttachPath).isEmpty());
        chooseIn(screen, row + "lifeStatus", "ALIVE");
        chooseIn(screen, row + "citizenship", "INDIAN");
        auto *combo = child<QComboBox>(screen, "approverCombo");
        combo->setCurrentIndex(combo->findText("Asha"));
        emit combo->activated(combo->currentIndex());
        click(child(screen, "panelSubmit"));
        QDialog *failed = waitForDialog("couldNotSave");
        QVERIFY(failed);
        // The nested error is flattened into one line and the row is counted from 1: entry 0 with
        // field `name` becomes "Holder Detail 1 - Name".
        QCOMPARE(child<QLabel>(failed, "couldNotSaveText")->text(),
                 QStringLiteral("Holder Detail 1 - Name: bad"));
        click(child(failed, "couldNotSaveOk"));
        // Saving has to end after the refusal before the form is read; the typed name must still
        // be there and still count as an edit, so leaving can ask first.
        QVERIFY(waitUntil([&] { return !screen->isSaving(); }));
        QCOMPARE(screen->form().holders.first().name, QStringLiteral("Meera"));
        QVERIFY(screen->hasEdits());
    }

    // The deal lists read again after a save that fail keep the sheet under the not-current
    // notice, whose Try again reads them again; the old lists never pass for current.
    void failedDealReloadAfterASaveIsNotCurrentWithTryAgain()
    {
        AttachRig rig;
        rig.backend->on(
            "POST", kAttachPath,
            FakeBackend::json(201, QJsonObject{{"deal", QJsonObject{{"deal_code", "RS-9B"}}},
                                               {"approval", QJsonObject{{"status", "DRAFT"}}}}));
        AttachDocumentsScreen *screen = rig.open({{notification_routes::argDealId, "9"}});
        QVERIFY(screen);
        auto *state = child<LoadedStateView>(screen, "attachState");
        // Fixes the starting point: the first load was good, so the later Stale phase can come
        // from the reload alone.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        const int key = screen->form().holders.first().key;
        const QString row = QStringLiteral("holder%1-").arg(key);
        typeText(child<QLineEdit>(screen, row + "name"), "Meera");
        chooseIn(screen, row + "lifeStatus", "ALIVE");
        chooseIn(screen, row + "citizenship", "INDIAN");
        auto *combo = child<QComboBox>(screen, "approverCombo");
        combo->setCurrentIndex(combo->findText("Asha"));
        emit combo->activated(combo->currentIndex());
        // Replaced after the screen has opened and before the save, so the first options read
        // succeeds and the one made after the save fails.
        rig.backend->on("GET", kAttachPath + "options/",
                        FakeBackend::json(500, QJsonObject{{"detail", "Try later"}}));
        click(child(screen, "panelSubmit"));
        QDialog *saved = waitForDialog("documentsSaved");
        QVERIFY(saved);
        click(child(saved, "documentsSavedOk"));
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Stale; }));
        QWidget *notice = child(state, "loadedStateStale");
        QVERIFY(waitUntil([&] { return notice->isVisible(); }));
        QVERIFY(screen->findChild<RecoverySheetLayout *>()->isVisible());
        // Both deals from the first load are still listed under the notice.
        QCOMPARE(screen->form().allDeals().size(), 2);

        // The next answer drops RS-9B, so a count of one proves that the new lists were taken and
        // not the old ones shown again.
        QJsonObject fewer = screenOptions();
        fewer["deals_without_documents"] = QJsonArray{};
        rig.backend->on("GET", kAttachPath + "options/", FakeBackend::json(200, fewer));
        click(child(notice, "loadedStateStaleRetry"));
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(waitUntil([&] { return !notice->isVisible(); }));
        QCOMPARE(screen->form().allDeals().size(), 1);
        QCOMPARE(screen->form().approvers.size(), 1); // kept from the load
    }

    // A deal chosen lower down the sheet leaves the sheet where it was scrolled.
    void dealChoiceKeepsTheScrollPlace()
    {
        AttachRig rig;
        AttachDocumentsScreen *screen = rig.open();
        QVERIFY(screen);
        // A low window makes the page taller than its view; without something to scroll there
        // would be no place to keep.
        rig.fx.window->resize(1400, 520);
        auto *picker = child<SearchableDropdown>(screen, "dealPicker");
        QScrollArea *area = nullptr;
        QVERIFY(waitUntil([&] { return (area = norvane::test::pageScrollArea(picker)) != nullptr; }));
        // Brings the picker's top to 30 pixels below the view's upper edge. The scroll bar clamps
        // the value to its range, so the place actually reached is read back on the next line.
        area->verticalScrollBar()->setValue(picker->mapTo(area->widget(), QPoint()).y() - 30);
        const int place = area->verticalScrollBar()->value();
        // Far enough from the top that a jump back to zero cannot pass as the same place.
        QVERIFY(place > 40);
        QVERIFY(norvane::test::chooseAnother(picker));
        QVERIFY(waitUntil([&] { return screen->form().deal.has_value(); }));
        // Gives any late layout or scroll change time to happen, so that the position is measured
        // after it and not before.
        QTest::qWait(100);
        // The area is found again from the current picker, because the earlier pointers may no
        // longer belong to what is on screen.
        QScrollArea *now = norvane::test::pageScrollArea(child<SearchableDropdown>(screen, "dealPicker"));
        QVERIFY(now);
        QCOMPARE(now->verticalScrollBar()->value(), place);
    }

    void dealPickerSearchesMarksDocumentsOnFileAndClears()
    {
        AttachRig rig;
        AttachDocumentsScreen *screen = rig.open();
        QVERIFY(screen);
        auto *picker = child<SearchableDropdown>(screen, "dealPicker");
        QVERIFY(picker);
        // The two lists of deals are merged into one, with RS-7 first; its attachment gives it the
        // note, and RS-9B has none.
        const QList<DropdownItem> items = picker->items();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).text, QStringLiteral("RS-7"));
        QCOMPARE(items.at(0).detail, QStringLiteral("Documents on file"));
        QCOMPARE(items.at(1).text, QStringLiteral("RS-9B"));
        QVERIFY(items.at(1).detail.isEmpty());

        // The search looks in the client too; a miss says so in the screen's words.
        click(picker);
        SheetHost *sheet = nullptr;
        QVERIFY(waitUntil([&] {
            // Several hosts may sit in the window, so the one that is open is taken.
            for (SheetHost *host : rig.fx.window->findChildren<SheetHost *>()) {
                if (host->isOpen())
                    sheet = host;
            }
            return sheet != nullptr;
        }));
        auto *search = child<QLineEdit>(sheet, "dropdownSearch");
        // Typed with spaces around it and expected back without them, so the search text is
        // trimmed before use.
        typeText(search, " zzz ");
        QCOMPARE(child<QLabel>(sheet, "dropdownEmpty")->text(),
                 QStringLiteral("No deal matches \u201czzz\u201d"));
        search->clear();
        // Lower case, and found in the client name of RS-9B rather than in any deal code, so the
        // search ignores case and looks beyond the visible text.
        typeText(search, "meera");
        QVERIFY(!child<QLabel>(sheet, "dropdownEmpty")->isVisible());
        sheet->dismiss();

        // Raises the picker's signal directly with the second item's value, in place of a click in
        // the sheet that was just dismissed.
        emit picker->changed(items.at(1).value);
        QVERIFY(waitUntil([&] { return screen->form().deal.has_value(); }));
        QCOMPARE(screen->form().deal->value("deal_code").toString(), QStringLiteral("RS-9B"));
        picker = child<SearchableDropdown>(screen, "dealPicker");
        QCOMPARE(picker->currentValue(), items.at(1).value);
        // An invalid `QVariant` is how the picker reports that the choice was cleared.
        emit picker->changed(QVariant());
        QVERIFY(waitUntil([&] { return !screen->form().deal.has_value(); }));
    }

    // Leaving attachment 70 with an unsaved request row must ask first, and declining must leave
    // the set open.
    void anotherDealAsksBeforeDroppingTypedRows()
    {
        AttachRig rig;
        AttachDocumentsScreen *screen = rig.open({{notification_routes::argAttachmentId, 70}});
        QVERIFY(screen);
        // Opening a stored set does not count as editing it; otherwise the question would appear
        // with nothing to lose.
        QVERIFY(!screen->hasEdits());
        typeText(child<QLineEdit>(screen, "requestText"), "PAN Card");
        click(child(screen, "addRequest"));
        QVERIFY(waitUntil([&] { return screen->form().clientRequests.size() == 1; }));
        click(child(screen, "anotherDeal"));
        QDialog *ask = waitForDialog();
        QVERIFY(ask);
        ask->reject();
        // Finding no dialog within 50 ms means that the question has closed.
        QVERIFY(waitUntil([&] { return !waitForDialog({}, 50); }));
        QCOMPARE(screen->form().attachmentId.value_or(0), qint64(70));
    }

    // A failed approver list is told under the approver field with Retry, and the field is off
    // rather than reading "No approver set up"; Retry brings the approvers and turns it on.
    void failedApproversAreToldByTheFieldWithRetry()
    {
        AttachRig rig;
        // The first answer goes to the load and the second to Retry. The approvers failing does
        // not stop the deal from being selected.
        rig.backend->onSequence(
            "GET", "/api/crm/physical-share-sales/approvers/",
            {FakeBackend::json(500, QJsonObject{{"detail", "Approvers are offline"}}),
             FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}, {"name", "Asha"}}})});
        AttachDocumentsScreen *screen = rig.open(
            {{notification_routes::argDealId, 9}, {notification_routes::argDealCode, "RS-9B"}});
        QVERIFY(screen);
        QVERIFY(screen->form().deal.has_value());
        auto *line = screen->findChild<ErrorRetryBlock *>("approversFailure");
        QVERIFY(line);
        QVERIFY(waitUntil([&] { return line->isVisible(); }));
        // The message joins the screen's own words with the service's `detail`; the two checks
        // cover one part each.
        QVERIFY(line->message().startsWith(QStringLiteral("Approvers could not be loaded: ")));
        QVERIFY2(line->message().contains(QStringLiteral("Approvers are offline")),
                 qPrintable(line->message()));
        auto *combo = child<QComboBox>(screen, "approverCombo");
        QVERIFY(combo);
        QVERIFY(!combo->isEnabled());
        QCOMPARE(combo->count(), 0);
        QCOMPARE(combo->placeholderText(), QStringLiteral("Approvers could not be loaded"));

        click(child(line, "errorRetryButton"));
        QVERIFY(waitUntil([&] {
            auto *c = screen->findChild<QComboBox *>("approverCombo");
            return c && c->isEnabled() && c->findText("Asha") >= 0;
        }));
        QVERIFY(!screen->findChild<ErrorRetryBlock *>("approversFailure"));
        // One read from the load and one from Retry, with no further request behind the user's
        // back.
        QCOMPARE(rig.backend->requests("GET", "/api/crm/physical-share-sales/approvers/").size(),
                 2);
    }

    // The lead's documents that could not be loaded are told in the deal section with Retry,
    // never read as a lead without documents; Retry brings the "From the LMS" box.
    void failedLeadDocumentsAreToldWithRetry()
    {
        AttachRig rig;
        rig.backend->onSequence(
            "GET", kAttachPath + "lms-documents/",
            {FakeBackend::json(500, QJsonObject{{"detail", "LMS is offline"}}),
             FakeBackend::json(
                 200,
                 QJsonObject{{"lms", QJsonObject{{"recovery_code", "ROS-1"},
                                                 {"documents", QJsonArray{QJsonObject{
                                                                   {"id", 501},
                                                                   {"name", "fir.pdf"},
                                                                   {"type_label", "FIR"}}}}}}})});
        AttachDocumentsScreen *screen = rig.open(
            {{notification_routes::argDealId, 9}, {notification_routes::argDealCode, "RS-9B"}});
        QVERIFY(screen);
        QVERIFY(waitUntil([&] {
            auto *line = screen->findChild<ErrorRetryBlock *>("lmsFailure");
            return line && line->isVisible();
        }));
        auto *line = screen->findChild<ErrorRetryBlock *>("lmsFailure");
        QVERIFY(line->message().startsWith(
            QStringLiteral("Documents from the LMS could not be loaded: ")));
        QVERIFY2(line->message().contains(QStringLiteral("LMS is offline")),
                 qPrintable(line->message()));
        // The lead stays unset on failure, which keeps "not known" apart from a lead whose
        // document list is empty.
        QVERIFY(!screen->form().lms);
        QVERIFY(!screen->findChild<QWidget *>("lmsBlock"));

        click(child(line, "errorRetryButton"));
        QVERIFY(waitUntil([&] {
            auto *box = screen->findChild<QWidget *>("lmsBlock");
            return box && box->isVisible();
        }));
        QVERIFY(!screen->findChild<ErrorRetryBlock *>("lmsFailure"));
        // Rows are named by document id. This document has no suggested slot and is still listed.
        QVERIFY(child<QWidget>(screen, "lmsRow-501"));
    }

    // An older load whose approvers answer last leaves the newer approvers in the form.
    void newestLoadWins()
    {
        AttachRig rig;
        AttachDocumentsScreen *screen = rig.open();
        QVERIFY(screen);
        // Builds a list with one approver, so the two competing answers differ by name.
        const auto approver = [](qint64 id, const char *name) {
            return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", id}, {"name", name}}});
        };
        const QString failure = norvane::test::olderAnswerLoses(
            *rig.backend,
            {"GET", "/api/crm/physical-share-sales/approvers/", approver(7, "Older"),
             approver(8, "Newer"), [&] { detach(screen->load()); },
             [&] {
                 const auto &approvers = screen->form().approvers;
                 // The default list also leaves one approver after filtering, so the size alone
                 // would not tell the newer answer apart; the name does.
                 return !screen->isLoading() && approvers.size() == 1
                        && approvers.first().value("name").toString() == "Newer";
             }});
        // The helper returns an empty text when the newer load won, and otherwise the reason,
        // which is printed with the failure.
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

NORVANE_TEST(AttachDocumentsScreenTest)
#include "tst_attach_documents_screen.moc"
