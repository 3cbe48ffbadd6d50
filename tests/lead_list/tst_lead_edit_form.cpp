/*
 * Drives a LeadEditForm through its widgets and checks two ends: the requests a fake backend
 * recorded, and the signals the form emitted. A test builds an EditFormFixture, registers the
 * backend's answers, then calls open(), since the form starts reading team lists and the recovery
 * case once it is opened. Edits go in through typeInto() or pickAssignee(), and saveAndWait() or a
 * plain click sends them. What follows is read from the saved, cancelled and patched spies, the
 * snack bar text and the recorded request bodies.
 */
#include "lead_activity_fixture.h"
#include "lead_list_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_list/widgets/lead_edit_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace norvane::test;

namespace edit_form_test {

// The 7 in both paths is the id formLead() gives its lead, so the three must change together or
// the requests miss their answers.
const QString kLead = QStringLiteral("/api/leads/7/");
const QString kRecovery = QStringLiteral("/api/recovery/7/");

// Builds lead 7 with a valid phone, one product and an assignment already set, so a test names
// only the keys it cares about.
Lead formLead(const QJsonObject &extra = {})
{
    // Ids 5 and 9 also appear in the team lists the fixture serves, which lets the form find the
    // current TL and assignee among the choices.
    QJsonObject keys{{"phone", "9876543210"},
                     {"products", QJsonArray{"IEPF"}},
                     {"assigned_tl", QJsonObject{{"id", 5}, {"username", "tara"}}},
                     {"assigned_to", QJsonObject{{"id", 9}, {"username", "ravi"}}}};
    // insert() replaces a key that is already there and does not merge: passing products
    // ["RECOVERY"] drops "IEPF", and passing an empty phone blanks the default number.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        keys.insert(it.key(), it.value());
    return lead_list_test::lead(7, "NEW", "2025-03-01T10:00:00Z", keys);
}

// The form on screen against a signed-in fake backend, with what it reported.
struct EditFormFixture
{
    // Declared first so that it is destroyed last: the spies go, then the host with the form
    // inside it, and only then the backend the form talks to.
    std::unique_ptr<FakeBackend> backend = lead_activity_test::signedInBackend();
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    // Owned by host through Qt parenting and null until open() is called, so the helpers below
    // that use it need open() first.
    LeadEditForm *form = nullptr;
    std::unique_ptr<QSignalSpy> saved, cancelled, patched;

    // Registers the list answers before any form exists. Passing false makes the TL list a
    // refusal, for the test of a form whose lists cannot be loaded.
    explicit EditFormFixture(bool listsAnswer = true)
    {
        if (listsAnswer) {
            backend->on(
                "GET", "/api/tls/",
                FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 5}, {"username", "tara"}}}));
            // Mira names 12 as her team leader, and kabir, who is 12, is found only in this list
            // and not in the TL list above. Picking mira therefore has to take the TL from the
            // assignees.
            backend->on(
                "GET", "/api/lms-assignees/",
                FakeBackend::json(
                    200, QJsonArray{
                             QJsonObject{{"id", 9}, {"username", "ravi"}},
                             QJsonObject{{"id", 11}, {"username", "mira"}, {"team_leader_id", 12}},
                             QJsonObject{{"id", 12}, {"username", "kabir"}, {"lms_role", "TL"}}}));
        } else {
            // Only one of the two lists is refused; the other answers normally with no rows, so a
            // failed area comes from a single refusal.
            backend->on("GET", "/api/tls/", FakeBackend::json(403, QJsonObject{{"detail", "no"}}));
            backend->on("GET", "/api/lms-assignees/", FakeBackend::json(200, QJsonArray{}));
        }
        host->resize(700, 900);
        host->show();
    }

    // Attaches the spies after the form is built and shown, so they count only signals emitted
    // from here on. Answers the form needs on opening must be registered before this call.
    void open(const Lead &lead)
    {
        form = new LeadEditForm(lead, std::nullopt, host.get());
        form->resize(700, 900);
        form->show();
        saved = std::make_unique<QSignalSpy>(form, &LeadEditForm::saved);
        cancelled = std::make_unique<QSignalSpy>(form, &LeadEditForm::cancelled);
        patched = std::make_unique<QSignalSpy>(form, &LeadEditForm::patched);
    }

    // True only once rows are on show. A failed load stays false, so waiting on this runs into the
    // timeout instead of passing with empty lists.
    bool listsShown() const
    {
        return child<LoadedStateView>(form, "editAssignmentArea")->phase() ==
               LoadedStateView::Phase::Rows;
    }

    // Replaces the field's text using real key events, so the form sees what it would see from a
    // user. Spaces are typed as given, which lets a test check trimming.
    void typeInto(const char *name, const QString &text)
    {
        auto *edit = child<QLineEdit>(form, name);
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // Clicks Save and waits for either outcome. A refused save drops saving() back to false, while
    // an accepted one emits saved and leaves saving() true, so neither condition alone would do.
    // The spy counts from open(), so after one successful save in the same fixture this would
    // return at once.
    void saveAndWait()
    {
        click(form, "editSave");
        // QVERIFY here returns from this helper only; a timeout marks the test failed, but the
        // calling test runs on to its next line.
        QVERIFY(waitUntil([this] { return !form->saving() || saved->size() > 0; }));
    }

    // Answers the "Discard changes?" question the next Cancel opens (it runs modally).
    static void answerLeaveQuestion(const char *button)
    {
        // Must be armed before the click on Cancel: a modal question can hold that click until it
        // is answered, and the timer still fires inside the dialog's event loop. With no dialog or
        // no such button after 50 ms it does nothing.
        QTimer::singleShot(50, [button] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                if (auto *b = dialog->findChild<QPushButton *>(QLatin1String(button)))
                    b->click();
        });
    }

    // An empty string means no snack bar is showing, so comparing with an expected message fails
    // cleanly in that case.
    QString snack() const
    {
        SnackBar *bar = SnackBar::current(form);
        return bar ? bar->text() : QString();
    }
};

} // namespace edit_form_test

using namespace edit_form_test;

// The edit form against the backend: what one save sends, the recovery case kept safe, the
// list told about an accepted PATCH, refusals shown.
class TstLeadEditForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and data row, so a message left by one cannot be
    // read by the next one's snack().
    void cleanup() { SnackBar::hideAll(); }

    // The onboarding type chosen is drawn apart from the others (all five were the same filled
    // button), and a pick moves that look.
    void chosenOnboardingTypeStandsOut()
    {
        EditFormFixture f;
        f.open(formLead({{"client_type", "CLIENT"}}));
        QVERIFY(QTest::qWaitForWindowExposed(f.host.get()));
        // Mean lightness of the button as drawn, from 0 (black) to 255 (white), sampled at every
        // second pixel across and down. A missing button or empty image gives -1, which no real
        // picture can.
        const auto lightness = [&f](const QString &code) {
            auto *chip = f.form->findChild<QAbstractButton *>(QStringLiteral("editType_") + code);
            if (!chip)
                return -1.0;
            const QImage image = chip->grab().toImage();
            double sum = 0;
            int n = 0;
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2, ++n)
                    sum += image.pixelColor(x, y).lightness();
            return n ? sum / n : -1.0;
        };
        const double chosen = lightness("CLIENT");
        QVERIFY(chosen >= 0);
        const QStringList others{"ASSOCIATE_CLIENT", "ASSOCIATE", "ASSOCIATE_AS_CLIENT",
                                 "INTRODUCER"};
        for (const QString &code : others) {
            const double other = lightness(code);
            // The chosen button must be clearly darker, not merely different: with a chosen mean
            // of 90, another needs more than 130. A missing button's -1 also fails here, because
            // chosen is known to be at least 0.
            QVERIFY2(
                other - chosen > 40,
                qPrintable(QStringLiteral("%1: %2 against %3").arg(code).arg(other).arg(chosen)));
        }
        click(f.form, "editType_ASSOCIATE");
        // The same margin with the roles swapped: CLIENT has to turn light and ASSOCIATE dark. It
        // is polled so that the redraw after the click has time to happen.
        QVERIFY(waitUntil([&] { return lightness("CLIENT") - lightness("ASSOCIATE") > 40; }));
    }

    void savesOnlyTheChangesInOnePatch()
    {
        EditFormFixture f;
        f.backend->on("PATCH", kLead, FakeBackend::json(200, QJsonObject{}));
        f.open(formLead());
        // The assignment can only be compared and picked from once the lists have arrived, so the
        // rest of the test waits for them.
        QVERIFY(waitUntil([&] { return f.listsShown(); }));
        QCOMPARE(child<QComboBox>(f.form, "editAssignedTl")->currentText(), QStringLiteral("tara"));

        // Nothing changed: the form closes and nothing is sent.
        click(f.form, "editSave");
        // An unchanged save reports cancelled, not saved. The form only emits the signal and stays
        // usable, which is why the test can go on with the same one.
        QCOMPARE(f.cancelled->size(), 1);
        QCOMPARE(f.backend->requests("PATCH", kLead).size(), 0);

        f.typeInto("editCity", "  Pune ");
        f.form->pickAssignee(11); // brings in the TL kabir
        f.saveAndWait();
        QCOMPARE(f.saved->size(), 1);
        const QList<RecordedRequest> sent = f.backend->requests("PATCH", kLead);
        QCOMPARE(sent.size(), 1);
        // The whole body is compared, so an extra key fails the test too: the city arrives
        // trimmed, and the TL changed by picking mira goes in the same request as the assignee.
        QCOMPARE(sent.first().json().toObject(), (QJsonObject{{"city", "Pune"},
                                                              {"assigned_tl_id_write", 12},
                                                              {"assigned_user_id_write", 11}}));
        // The backend replied with an empty object, so the new city and both names in this copy
        // come from the form's own edits and lists, not from the reply.
        const Lead copy = f.saved->first().first().value<Lead>();
        QCOMPARE(copy.city, QStringLiteral("Pune"));
        QCOMPARE(copy.assignedTlName, QStringLiteral("kabir"));
        QCOMPARE(copy.assignedUserName, QStringLiteral("mira"));
        QVERIFY(f.form->saving()); // the pane closes it
        // The lead's only product is IEPF, so the save has no recovery case to post.
        QCOMPARE(f.backend->requests("POST", kRecovery).size(), 0);
    }

    void phoneErrorsStopTheSave()
    {
        EditFormFixture f;
        f.open(formLead());
        // Five digits, so the check for ten fails before anything is sent. The message has to
        // appear both under the field and in the snack bar.
        f.typeInto("editPhone", "98765");
        click(f.form, "editSave");
        QCOMPARE(child<QLabel>(f.form, "editPhoneError")->text(),
                 QStringLiteral("Enter a valid 10-digit mobile number"));
        QVERIFY(child<QLabel>(f.form, "editPhoneError")->isVisible());
        QCOMPARE(f.snack(), QStringLiteral("Enter a valid 10-digit mobile number"));
        QCOMPARE(f.backend->requests("PATCH", kLead).size(), 0);
        // Typing clears the error.
        QTest::keyClicks(child<QLineEdit>(f.form, "editPhone"), "1");
        QVERIFY(!child<QLabel>(f.form, "editPhoneError")->isVisible());
    }

    void convertedLeadHidesNumbersAndSkipsTheCheck()
    {
        EditFormFixture f;
        f.backend->on("PATCH", kLead, FakeBackend::json(200, QJsonObject{}));
        // The empty phone would not be a ten-digit number, so this save succeeds only if the check
        // is skipped for a converted lead.
        f.open(formLead({{"status", "CONVERTED"}, {"phone", ""}}));
        QVERIFY(!child<QLineEdit>(f.form, "editPhone")->isVisible());
        QVERIFY(!child<QLineEdit>(f.form, "editEmail")->isVisible());
        f.typeInto("editName", "Asha");
        f.saveAndWait();
        QCOMPARE(f.saved->size(), 1);
        // The body holds the name alone, so the hidden phone and email are not sent, blank or
        // otherwise.
        QCOMPARE(f.backend->requests("PATCH", kLead).first().json().toObject(),
                 (QJsonObject{{"name", "Asha"}}));
    }

    // The form's associate search hints "Search..." and shows each associate's name over
    // its code; a pick sets the associate.
    void associateSearchLooksAsTheFormsOwn()
    {
        EditFormFixture f;
        // Matched by prefix because the search text travels in the query string after this path.
        f.backend->onPrefix("GET", "/api/associates/search/",
                            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 31},
                                                                          {"name", "Kiran Shah"},
                                                                          {"ba_code", "BA-77"}}}));
        f.open(formLead({{"client_type", "ASSOCIATE_CLIENT"}}));
        click(f.form, "editAssociate");
        QDialog *dialog = waitForDialog("addLeadAssociateSearch");
        QVERIFY(dialog);
        auto *query = child<QLineEdit>(dialog, "addLeadAssociateQuery");
        QCOMPARE(query->placeholderText(), QStringLiteral("Search..."));
        // Before the first search there is no result to report, so the empty-result text must not
        // show yet.
        QVERIFY(!showsText(dialog, "No associates found"));
        typeText(query, "kir");
        click(dialog, "addLeadAssociateGo");
        QVERIFY(waitUntil([dialog] {
            return dialog->findChild<QLabel *>("addLeadAssociateRowTitle") != nullptr;
        }));
        QCOMPARE(child<QLabel>(dialog, "addLeadAssociateRowTitle")->text(),
                 QStringLiteral("Kiran Shah"));
        QCOMPARE(child<QLabel>(dialog, "addLeadAssociateRowCode")->text(), QStringLiteral("BA-77"));
        auto *list = child<QListWidget>(dialog, "addLeadAssociateResults");
        // Emits the list's signal directly, so the pick does not depend on where the row is drawn
        // or scrolled to.
        list->itemClicked(list->item(0));
        QVERIFY(waitUntil([&] { return f.form->findChild<QToolButton *>("editAssociate")->text()
                                           .contains("Kiran Shah"); }));
    }

    // A search that fails shows its failure with Retry, never the rows of the search before
    // it; Retry asks again.
    void failedAssociateSearchIsNoEarlierResult()
    {
        EditFormFixture f;
        const QJsonArray kiran{
            QJsonObject{{"id", 31}, {"name", "Kiran Shah"}, {"ba_code", "BA-77"}}};
        f.backend->onPrefix("GET", "/api/associates/search/", FakeBackend::json(200, kiran));
        f.open(formLead({{"client_type", "ASSOCIATE_CLIENT"}}));
        click(f.form, "editAssociate");
        QDialog *dialog = waitForDialog("addLeadAssociateSearch");
        QVERIFY(dialog);
        auto *query = child<QLineEdit>(dialog, "addLeadAssociateQuery");
        typeText(query, "kir");
        click(dialog, "addLeadAssociateGo");
        QVERIFY(waitForText(dialog, "Kiran Shah"));

        // Registered again under the same prefix, so searches from here on get the failure in
        // place of Kiran's row.
        f.backend->onPrefix("GET", "/api/associates/search/",
                            FakeBackend::json(500, QJsonObject{{"detail", "Search is down"}}));
        typeText(query, "ravi");
        click(dialog, "addLeadAssociateGo");
        QVERIFY(waitForText(dialog, "Search is down"));
        // A failure is neither the old result nor an empty one: the row from "kir" has to go, and
        // "No associates found" would wrongly claim that the search had worked.
        QVERIFY(!showsText(dialog, "Kiran Shah"));
        QVERIFY(!showsText(dialog, "No associates found"));

        f.backend->onPrefix("GET", "/api/associates/search/", FakeBackend::json(200, kiran));
        click(child<QWidget>(dialog, "addLeadAssociateFailure"), "errorRetryButton");
        QVERIFY(waitForText(dialog, "Kiran Shah"));
        QVERIFY(!showsText(dialog, "Search is down"));
        // Retry repeats the search that failed, "ravi", and not the last one that succeeded,
        // "kir".
        QCOMPARE(
            f.backend->requests("GET", "/api/associates/search/").last().query.queryItemValue("q"),
            QStringLiteral("ravi"));
    }

    // An officer neither sees nor sends the assignment: no team lists are read, and the save
    // carries no assignment key.
    void officerNeitherSeesNorSendsTheAssignment()
    {
        EditFormFixture f;
        // Signs in over the fixture's default user, and has to come before open() so that the form
        // is built for an officer.
        lead_activity_test::signInLms(QStringLiteral("lms.officer"), QStringLiteral("OFFICER"));
        f.backend->on("PATCH", kLead, FakeBackend::json(200, QJsonObject{}));
        f.open(formLead());
        auto *area = child<LoadedStateView>(f.form, "editAssignmentArea");
        QVERIFY(waitUntil([area] { return area->isHidden(); }));
        QVERIFY(!child<QComboBox>(f.form, "editAssignedTl")->isVisible());
        QVERIFY(!child<QComboBox>(f.form, "editAssignedUser")->isVisible());
        // Shows that the form itself is visible, so the hidden assignment boxes above are hidden
        // on purpose and not just because nothing is on screen.
        QVERIFY(child<QComboBox>(f.form, "editStatus")->isVisible());
        f.typeInto("editName", "Asha");
        f.saveAndWait();
        QCOMPARE(f.saved->size(), 1);
        QCOMPARE(f.backend->requests("PATCH", kLead).first().json().toObject(),
                 (QJsonObject{{"name", "Asha"}}));
        QCOMPARE(f.backend->requests("GET", "/api/tls/").size(), 0);
        QCOMPARE(f.backend->requests("GET", "/api/lms-assignees/").size(), 0);
    }

    // The case load failed when the form opened: the save reads it again, and posts the
    // stored stage, never the defaults; when it still cannot be read, nothing is posted.
    void unknownRecoveryCaseIsNeverOverwritten_data()
    {
        QTest::addColumn<bool>("readableAtSave");
        QTest::newRow("read again at save") << true;
        QTest::newRow("still unreadable") << false;
    }
    void unknownRecoveryCaseIsNeverOverwritten()
    {
        QFETCH(bool, readableAtSave);
        EditFormFixture f;
        const QJsonObject stored{{"case", QJsonObject{{"id", 5}, {"follow_up_stage", "DOCUMENTS_AWAITED"},
                                                      {"send_to_backend", true}}}};
        // Replies are used in order: the first answers the read made on opening, the second the
        // read made by the save. The row decides whether that second read succeeds.
        f.backend->onSequence("GET", kRecovery,
                              {FakeBackend::json(500, QJsonObject{}),
                               readableAtSave ? FakeBackend::json(200, stored)
                                              : FakeBackend::json(500, QJsonObject{})});
        f.backend->on("POST", kRecovery, FakeBackend::json(200, stored));
        f.backend->on("PATCH", kLead, FakeBackend::json(200, QJsonObject{}));
        f.open(formLead({{"products", QJsonArray{"RECOVERY"}}}));
        // Makes sure the opening read has used up the first failure before the save starts,
        // otherwise the two reads could not be told apart.
        QVERIFY(f.backend->waitForReplies("GET", kRecovery, 1));
        QVERIFY(waitUntil([&] { return f.listsShown(); }));

        f.typeInto("editCity", "Pune");
        f.saveAndWait();
        // The lead's own change is saved in both rows. An unreadable case holds back only the case
        // post, and the form still reports saved.
        QCOMPARE(f.saved->size(), 1);
        QCOMPARE(f.backend->requests("PATCH", kLead).size(), 1);
        const QList<RecordedRequest> posts = f.backend->requests("POST", kRecovery);
        if (!readableAtSave) {
            QCOMPARE(posts.size(), 0);
            return;
        }
        QCOMPARE(posts.size(), 1);
        // No case field was edited, so these values can only come from the case read during the
        // save. They are sent as form parts, hence "true" as text.
        QCOMPARE(posts.first().part("follow_up_stage")->data, QByteArray("DOCUMENTS_AWAITED"));
        QCOMPARE(posts.first().part("send_to_backend")->data, QByteArray("true"));
    }

    void productsChangeReachesTheListWhenTheCasePostFails()
    {
        EditFormFixture f;
        // A null case is a successful read that found nothing stored, unlike the failed read in
        // the test above, so the form may post its starting values.
        f.backend->on("GET", kRecovery,
                      FakeBackend::json(200, QJsonObject{{"case", QJsonValue::Null}}));
        f.backend->on("PATCH", kLead, FakeBackend::json(200, QJsonObject{}));
        f.backend->onSequence("POST", kRecovery,
                              {FakeBackend::json(500, QJsonObject{{"error", "down"}}),
                               FakeBackend::json(201, QJsonObject{{"case", QJsonObject{{"id", 5}}}})});
        f.open(formLead({{"products", QJsonArray{"IEPF", "RECOVERY"}}}));
        QVERIFY(f.backend->waitForReplies("GET", kRecovery, 1));
        f.typeInto("editCity", "Pune");
        f.saveAndWait();
        // The PATCH was accepted and the POST was not. patched carries the new city so that the
        // list can update, while saved is held back because the save as a whole is unfinished.
        QCOMPARE(f.saved->size(), 0);
        QCOMPARE(f.patched->size(), 1);
        QCOMPARE(f.patched->first().first().value<Lead>().city, QStringLiteral("Pune"));
        QVERIFY(
            f.snack().startsWith(QStringLiteral("Save failed: Failed to save recovery case: ")));
        QVERIFY(child<QPushButton>(f.form, "editSave")->isEnabled());
        QCOMPARE(child<QLineEdit>(f.form, "editCity")->text(), QStringLiteral("Pune"));
        // No case was stored: it is created at the start.
        QCOMPARE(f.backend->requests("POST", kRecovery).first().part("follow_up_stage")->data,
                 QByteArray("INITIAL_DISCUSSION"));

        // Trying again posts the case only: the city is on the server already.
        f.saveAndWait();
        QCOMPARE(f.saved->size(), 1);
        // Still one PATCH after two saves, against two POSTs: once the PATCH is accepted, its
        // values become the ones later edits are compared with.
        QCOMPARE(f.backend->requests("PATCH", kLead).size(), 1);
        QCOMPARE(f.backend->requests("POST", kRecovery).size(), 2);
    }

    void refusalIsShownAndEditsKept_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("snack");
        QTest::newRow("403") << 403
                             << QJsonObject{{"detail",
                                             "You do not have permission to edit this lead."}}
                             << "Save failed: You do not have permission to edit this lead.";
        // For a field error the snack shows the text inside the list without the field's name,
        // whereas the 403 row shows the detail text as it is.
        QTest::newRow("field errors")
            << 400 << QJsonObject{{"email", QJsonArray{"Enter a valid email address."}}}
            << "Save failed: Enter a valid email address.";
    }
    void refusalIsShownAndEditsKept()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, snack);
        EditFormFixture f;
        f.backend->on("PATCH", kLead, FakeBackend::json(status, body));
        f.open(formLead());
        // The form sends this malformed address without objecting, so the refusal tested here is
        // the backend's answer in both rows.
        f.typeInto("editEmail", "bad");
        f.saveAndWait();
        QCOMPARE(f.snack(), snack);
        // Nothing was accepted, so neither signal may fire; adding the two counts checks both at
        // once.
        QCOMPARE(f.saved->size() + f.patched->size(), 0);
        QVERIFY(child<QPushButton>(f.form, "editSave")->isEnabled());
        QCOMPARE(child<QLineEdit>(f.form, "editEmail")->text(), QStringLiteral("bad"));
    }

    // Cancel closes an untouched form at once; after typing it asks, "Keep editing" keeps the
    // text and "Discard" closes.
    void cancelAsksWhenTyped()
    {
        EditFormFixture f;
        f.open(formLead());
        click(f.form, "editCancel");
        // cancelled is counted over the whole test: 1 after the untouched close, still 1 after
        // "Keep editing", and 2 after "Discard".
        QCOMPARE(f.cancelled->size(), 1);

        f.typeInto("editCity", "Pune");
        f.answerLeaveQuestion("leaveGuardKeep");
        click(f.form, "editCancel");
        QVERIFY(waitUntil([] { return !QApplication::activeModalWidget(); }));
        QCOMPARE(f.cancelled->size(), 1);
        QCOMPARE(child<QLineEdit>(f.form, "editCity")->text(), QStringLiteral("Pune"));

        f.answerLeaveQuestion("leaveGuardDiscard");
        click(f.form, "editCancel");
        QVERIFY(waitUntil([&] { return f.cancelled->size() == 2; }));
    }

    // While a save is under way the form sends nothing more; the answer ends it.
    void oneSaveAtATime()
    {
        EditFormFixture f;
        f.backend->on("PATCH", kLead, FakeBackend::json(200, QJsonObject{}));
        // Keeps the reply back until release(), which holds the form in its saving state for as
        // long as the test needs.
        f.backend->hold("PATCH", kLead);
        f.open(formLead());
        f.typeInto("editCity", "Pune");
        click(f.form, "editSave");
        QVERIFY(f.backend->waitForHeld("PATCH", kLead, 1));
        QVERIFY(!child<QPushButton>(f.form, "editSave")->isEnabled());
        // Calls save() itself because the button is disabled and a click would not reach it, so
        // this tests the guard inside save(). The form lives in this thread, so the call runs at
        // once.
        QMetaObject::invokeMethod(f.form, [&f] { detach(f.form->save()); });
        // Leaves time for a second PATCH to go out while the first is still held, so that the
        // count at the end would catch it.
        QTest::qWait(50);
        f.backend->release("PATCH", kLead);
        QVERIFY(waitUntil([&] { return f.saved->size() == 1; }));
        QCOMPARE(f.backend->requests("PATCH", kLead).size(), 1);
    }

    void refusedListsKeepTheAssignment()
    {
        EditFormFixture f(false);
        f.backend->on("PATCH", kLead, FakeBackend::json(200, QJsonObject{}));
        f.open(formLead());
        QVERIFY(f.backend->waitForReplies("GET", "/api/tls/", 1));
        QVERIFY(f.backend->waitForReplies("GET", "/api/lms-assignees/", 1));
        auto *lists = child<LoadedStateView>(f.form, "editAssignmentArea");
        // One refused list is enough to fail the whole area, even though the assignees request was
        // answered with 200.
        QVERIFY(waitUntil([lists] { return lists->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(!lists->message().isEmpty());
        QVERIFY(child<QPushButton>(lists, "errorRetryButton")->isVisible());
        f.typeInto("editName", "Asha");
        f.saveAndWait();
        QCOMPARE(f.backend->requests("PATCH", kLead).first().json().toObject(),
                 (QJsonObject{{"name", "Asha"}}));
        // With no lists to look names up in, the saved copy keeps the TL the lead came with, and
        // the request above carries no assignment key that could clear it.
        QCOMPARE(f.saved->first().first().value<Lead>().assignedTlName, QStringLiteral("tara"));
    }
};
NORVANE_TEST(TstLeadEditForm)

#include "tst_lead_edit_form.moc"
