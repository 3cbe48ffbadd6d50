/*
 * Runs the edit approval screen, its detail dialog and its reject reason dialog against a fake
 * backend, and checks the card rules directly without a window. The screen loads as it opens, so
 * fx.setUp() and the backend's replies come before the route is pushed, either in the test or in
 * openEdits(). The list lives at kEdits, an edit at kEdits plus its id, and its decisions at
 * approve/ and reject/ below that, so the request counts on these paths show what a click set off.
 * A decision that goes through reloads the list, while closing the detail does not.
 */
#include "support/await.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "tst_onboarding_support.h"

#include "features/approvals/models/edit_approval_rules.h"
#include "features/approvals/models/onboarding_approval_card_model.h"
#include "features/approvals/screens/edit_approval_screen.h"
#include "features/approvals/widgets/edit_approval_detail_dialog.h"
#include "features/approvals/widgets/onboarding_approval_card.h"

#include "core/api_config.h"
#include "core/net/error_text.h"
#include "core/widgets/loaded_state.h"
#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTimer>
#include <QUrlQuery>

using namespace onboarding_test;
using norvane::test::await;
using norvane::test::child;
using norvane::test::click;
using norvane::test::findChildWidget;
using norvane::test::waitForDialog;

namespace {

// Ends in a slash because the tests build the detail and decision paths by appending to it, as in
// kEdits + "9/approve/".
const QString kEdits = QStringLiteral("/api/crm/edit-requests/");

// A pending edit as the list sends it, with overrides that replace a field or add a new one. It
// has no age_days by default, which cardMeta() relies on. The code puts two zeros before the id,
// so id 9 gives CL-009.
QJsonObject editSummary(qint64 id, const QJsonObject &overrides = {})
{
    QJsonObject s{{"id", id},
                  {"status", "PENDING"},
                  {"party_type_label", "Client"},
                  {"party_code", QStringLiteral("CL-00%1").arg(id)},
                  {"party_name", QStringLiteral("Party %1").arg(id)},
                  {"changed_fields", QJsonArray{"Email"}},
                  {"requested_by", "Asha"},
                  {"requested_at", "2025-02-01T04:30:00Z"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        s.insert(it.key(), *it);
    return s;
}

// An edit as the detail sends it, with rights that allow a decision unless a test overrides them.
// The first change is plain text; the second has an empty "before", no "after" and a file, which
// brings out the dashes and the document button.
QJsonObject editDetail(const QJsonObject &overrides = {})
{
    QJsonObject d{
        {"status", "PENDING"},
        {"party_type_label", "BA"},
        {"party_name", "Ravi Kumar"},
        {"party_code", "BA-7"},
        {"pan_no", "ABCDE1234F"},
        {"onboard_as_label", "Direct Associate"},
        {"requested_by", "Asha"},
        {"requested_at", "2025-02-01T04:30:00Z"},
        {"can_decide", true},
        {"is_own", false},
        {"changes",
         QJsonArray{
             QJsonObject{{"label", "Email"}, {"before", "a@x.in"}, {"after", "b@x.in"}},
             QJsonObject{{"label", "PAN card"}, {"before", ""}, {"file_url", "/media/pan.pdf"}}}}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        d.insert(it.key(), *it);
    return d;
}

// Compares the query in the encoded form in which it is sent, so a space typed into the search
// shows up as "+".
QString editQuery(const RecordedRequest &r)
{
    return r.query.query(QUrl::FullyEncoded);
}

QStringList editNames(EditApprovalScreen *screen)
{
    QStringList out;
    for (const DeskCard &card : screen->model()->cards())
        out << card.title;
    return out;
}

// A hidden label gives an empty string, so a text left over from an earlier state is not taken for
// a message on screen.
QString editMessage(EditApprovalScreen *screen)
{
    auto *label = child<QLabel>(screen, "bodyMessage");
    return label->isVisible() ? label->text() : QString();
}

QStringList lineTexts(const DeskCard &card)
{
    QStringList out;
    for (const DeskLine &line : card.lines)
        out << line.text;
    return out;
}

// Returns the detail once its load has ended, whether it worked or failed, and null if no dialog
// came or the load did not end in time. Callers therefore check the pointer first and then the
// state they expect.
EditApprovalDetailDialog *editDetailShown()
{
    auto *dialog = qobject_cast<EditApprovalDetailDialog *>(waitForDialog("editDetailDialog"));
    if (dialog && !QTest::qWaitFor([dialog] { return !dialog->isLoading(); }))
        return nullptr;
    return dialog;
}

// A button that was never made and one that is hidden both count as not visible; findChildWidget()
// is used alone where a test needs the button not to exist.
bool visibleButton(QWidget *root, const QString &name)
{
    auto *button = findChildWidget<QPushButton>(root, name);
    return button && button->isVisible();
}

} // namespace

// The edit approval desk: card texts, the query each filter sends, overlapping loads, the
// detail and the two decisions.
class TstEditApproval : public QObject
{
    Q_OBJECT

    OnboardingDeskFixture fx;

    // Calls fx.setUp() itself, so a test that uses it does not do so again. The answer is in place
    // before the push because the opening load asks for it.
    EditApprovalScreen *openEdits(const QJsonObject &answer, const QVariantMap &args = {})
    {
        fx.setUp({});
        fx.backend->on("GET", kEdits, FakeBackend::json(200, answer));
        return fx.push<EditApprovalScreen>(notification_routes::editApproval, args);
    }

private slots:
    // Also runs after tests that open nothing, such as changeSummary() and cardMeta(), so
    // tearDown() has to cope with a fixture that was not set up.
    void cleanup() { fx.tearDown(); }

    void changeSummary_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList{} << "No field changes";
        QTest::newRow("one") << QStringList{"Email"} << "1 change: Email";
        // Six names are listed and the rest counted: nine less six leaves "+3 more".
        QTest::newRow("nine") << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i"}
                              << "9 changes: a, b, c, d, e, f +3 more";
    }
    void changeSummary()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, text);
        QCOMPARE(edit_approval::changeSummary(names), text);
    }

    // Waiting days show on pending edits only; decided ones show who decided; a blank reason
    // shows no reason band.
    void cardMeta()
    {
        // Zero days has its own word and one day is singular; the plural starts after that.
        QCOMPARE(edit_approval::waitingText(0), "today");
        QCOMPARE(edit_approval::waitingText(1), "1 day");
        QCOMPARE(edit_approval::waitingText(5), "5 days");

        const DeskCard waiting = edit_approval::cardOf(editSummary(1, {{"age_days", 5}}));
        QVERIFY(lineTexts(waiting).contains("Waiting: 5 days"));
        // Without age_days the line is left out, rather than shown as "today".
        QVERIFY(!lineTexts(edit_approval::cardOf(editSummary(1))).join("|").contains("Waiting"));

        // Has an age of three days although it was decided, a reason of blanks, a null
        // requested_by and no decision time, so one card covers four fallbacks.
        const DeskCard rejected =
            edit_approval::cardOf(editSummary(2, {{"status", "REJECTED"},
                                                  {"age_days", 3},
                                                  {"reason", "  "},
                                                  {"decided_by", "Meena"},
                                                  {"requested_by", QJsonValue()}}));
        const QStringList lines = lineTexts(rejected);
        QVERIFY(!lines.join("|").contains("Waiting"));
        QVERIFY(lines.contains("Decided by: Meena"));
        QVERIFY(lines.contains("Decided at: —"));
        QVERIFY(lines.contains("Edited by: —"));
        QVERIFY(rejected.band.isEmpty());
        QCOMPARE(
            edit_approval::cardOf(editSummary(3, {{"status", "REJECTED"}, {"reason", "Bad PAN"}}))
                .band,
            "Reason: Bad PAN");

        QCOMPARE(edit_approval::partyBadge("BA").text, "BA EDIT");
        // The party type is matched by exact case: "ba" does not get the colour of "BA".
        QVERIFY(edit_approval::partyBadge("BA").color != edit_approval::partyBadge("ba").color);
    }

    // The default query asks for pending edits; an answer without results says so; other
    // statuses have their own empty text; party chips need both rights.
    void filtersAndEmptyStates()
    {
        // The answer has no "results" at all, which has to read as an empty list and not as a
        // failure.
        auto *screen = openEdits(QJsonObject{{"can_clients", true}, {"can_associates", false}});
        QVERIFY(screen);
        QCOMPARE(editQuery(fx.backend->requests("GET", kEdits).first()), "status=PENDING");
        QCOMPARE(editMessage(screen), "No edits waiting for approval");
        // With one right there is nothing to choose between, so the chip is not made at all.
        QVERIFY(!findChildWidget<QPushButton>(screen, "partyChip:CLIENT"));

        click(screen, "statusChip:ALL");
        QTRY_COMPARE(fx.backend->requests("GET", kEdits).size(), 2);
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(editQuery(fx.backend->requests("GET", kEdits).last()), "status=ALL");
        QCOMPARE(editMessage(screen), "No edits here yet");

        fx.backend->on(
            "GET", kEdits,
            FakeBackend::json(200, QJsonObject{{"can_clients", true},
                                               {"can_associates", true},
                                               {"results", QJsonArray{editSummary(1)}}}));
        // The new answer grants both rights, and the chip clicked next exists only after it has
        // been loaded. This is the third request, so the chip click makes the fourth.
        await(screen->load());
        click(screen, "partyChip:ASSOCIATE");
        QTRY_COMPARE(fx.backend->requests("GET", kEdits).size(), 4);
        // Typing waits for a pause; the test makes the pause nothing.
        screen->searchTimer()->setInterval(0);
        child<QLineEdit>(screen, "deskSearch")->setText("Ravi K");
        QTRY_COMPARE(fx.backend->requests("GET", kEdits).size(), 5);
        // All three filters travel together: the status and party chosen earlier stay in force
        // when the search text changes.
        QCOMPARE(editQuery(fx.backend->requests("GET", kEdits).last()),
                 "status=ALL&party_type=ASSOCIATE&q=Ravi+K");
        // "Party 1" does not contain "Ravi K" and is still listed, because the search is left to
        // the server and its answer is shown as it comes.
        QTRY_COMPARE(editNames(screen), QStringList{"Party 1"});
    }

    // A load for older filters that answers last is dropped.
    void newestFiltersWin()
    {
        fx.setUp({});
        // The id depends on the status asked for, so the name on the card tells which load it came
        // from: Party 1 for pending, Party 2 for the rest.
        fx.backend->onHandler("GET", kEdits, [](const RecordedRequest &r) {
            const bool pending = r.query.queryItemValue("status") == "PENDING";
            return FakeBackend::json(
                200, QJsonObject{{"results", QJsonArray{editSummary(pending ? 1 : 2)}}});
        });
        // In place before the route is pushed, so the opening load for pending edits is the one
        // held back.
        fx.backend->hold("GET", kEdits, [](const RecordedRequest &r) {
            return r.query.queryItemValue("status") == "PENDING";
        });
        fx.pushRoute(notification_routes::editApproval);
        QVERIFY(fx.backend->waitForHeld("GET", kEdits, 1));
        auto *screen = qobject_cast<EditApprovalScreen *>(fx.nav->currentPage());
        QVERIFY(screen);
        screen->setStatusFilter("APPROVED");
        QTRY_COMPARE(editNames(screen), QStringList{"Party 2"});
        fx.backend->release("GET", kEdits);
        // Without this wait the comparison below would run before the late answer arrives and
        // would prove nothing.
        QVERIFY(fx.backend->waitForReplies("GET", kEdits, 2));
        QCOMPARE(editNames(screen), QStringList{"Party 2"});
        QVERIFY(!screen->isLoading());
    }

    void loadFailure()
    {
        fx.setUp({});
        fx.backend->on("GET", kEdits,
                       FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        auto *screen = fx.push<EditApprovalScreen>(notification_routes::editApproval);
        QVERIFY(screen);
        auto *state = child<LoadedStateView>(screen, "loadedState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(state->message(), "Could not load edits: Server down");
        QCOMPARE(screen->model()->cards().size(), 0);
        // Retry's answer: the edit without a readable id is left out and counted.
        fx.backend->on("GET", kEdits,
                       FakeBackend::json(200, QJsonObject{{"results", QJsonArray{
                                                                          editSummary(9),
                                                                          editSummary(0), 5}}}));
        click(screen, "errorRetryButton");
        QTRY_COMPARE(screen->model()->cards().size(), 1);
        QCOMPARE(state->skipped(), 2);
    }

    // A refresh of the same filters that fails keeps the edits under the not-current notice;
    // another status that fails shows the failure, never the earlier status's edits.
    void failedReloadKeepsTheEdits()
    {
        const QJsonObject answer{{"results", QJsonArray{editSummary(1), editSummary(2)}}};
        auto *screen = openEdits(answer);
        QVERIFY(screen);
        auto *state = child<LoadedStateView>(screen, "loadedState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // Finds the list by the model it shows, and gives null when no view shows that model.
        const auto list = [screen]() -> QWidget * {
            for (auto *view : screen->findChildren<QAbstractItemView *>())
                if (view->model() == screen->model())
                    return view;
            return nullptr;
        };
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Server down"}});
        norvane::test::heldReloadKeepsRows(
            *fx.backend, "GET", kEdits, state, list, down, FakeBackend::json(200, answer),
            [screen] { click(screen, "appBarRefresh"); },
            [screen] { QCOMPARE(screen->model()->cards().size(), 2); });
        // A check that fails in the helper ends the helper alone, so going on here would only add
        // misleading failures.
        if (QTest::currentTestFailed())
            return;

        // Another status is another question, so this time the two edits on screen must not stay:
        // the model is emptied and the list hidden.
        fx.backend->on("GET", kEdits, down);
        click(screen, "statusChip:ALL");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(screen->model()->cards().size(), 0);
        QVERIFY(!list()->isVisible());
    }

    // Opened with an id, the detail shows at once; nobody decides their own edit, whatever
    // can_decide says.
    void detailAndOwnEdit()
    {
        fx.setUp({});
        fx.backend->on("GET", kEdits, FakeBackend::json(200, QJsonObject{}));
        // can_decide stays true from the defaults, so the two flags disagree and is_own has to
        // win.
        fx.backend->on("GET", kEdits + "41/",
                       FakeBackend::json(200, editDetail({{"is_own", true}})));
        fx.pushRoute(notification_routes::editApproval,
                     {{notification_routes::argEditRequestId, qint64(41)}});
        EditApprovalDetailDialog *dialog = editDetailShown();
        QVERIFY(dialog);
        QVERIFY(!dialog->canDecide());
        QVERIFY(!visibleButton(dialog, "detailApprove"));
        QVERIFY(!visibleButton(dialog, "detailReject"));
        QVERIFY(child<QLabel>(dialog, "ownEditNote")->isVisible());
        QCOMPARE(child<QLabel>(dialog, "detailFacts")->text(),
                 "Direct Associate  ·  BA-7  ·  PAN ABCDE1234F");
        QCOMPARE(child<QLabel>(dialog, "changesHeading")->text(), "CHANGES (2)");
        // The document change has an empty "before" and no "after"; both show a dash, and the file
        // is reached through the button checked next.
        QCOMPARE(child<QLabel>(dialog, "changeBefore:1")->text(), "—");
        QCOMPARE(child<QLabel>(dialog, "changeAfter:1")->text(), "—");
        QVERIFY(findChildWidget<QPushButton>(dialog, "viewDocument:1"));
        // The number in the object name is the row of the change. Row 0 is the e-mail, which has
        // no file_url and so gets no button.
        QVERIFY(!findChildWidget<QPushButton>(dialog, "viewDocument:0"));
        // With the button hidden the method is called directly: it has to turn the approval down
        // itself and send no POST.
        await(dialog->approveEdit());
        QCOMPARE(fx.backend->requests("POST", kEdits + "41/approve/").size(), 0);

        // Close does not reload the list.
        click(dialog, "detailClose");
        QTRY_VERIFY(!findChildWidget<QDialog>(fx.window.get(), "editDetailDialog"));
        // The count is for the exact path, so the detail request below it is not included; one
        // means the opening load alone.
        QCOMPARE(fx.backend->requests("GET", kEdits).size(), 1);
    }

    // Both rows arrive with status 403, so it is the detail text and not the status that picks the
    // wording: the refusal gets its own sentence, other texts follow a lead-in.
    void detailRefused_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("shown");
        QTest::newRow("not allowed") << "You are not allowed to view this"
                                     << "You are not allowed to decide this edit.";
        QTest::newRow("other") << "Gone"
                               << "Could not load this edit: Gone";
    }
    void detailRefused()
    {
        QFETCH(QString, detail);
        QFETCH(QString, shown);
        fx.setUp({});
        // The list itself loads well, so the failure checked below belongs to the detail alone.
        fx.backend->on("GET", kEdits, FakeBackend::json(200, QJsonObject{}));
        fx.backend->on("GET", kEdits + "5/",
                       FakeBackend::json(403, QJsonObject{{"detail", detail}}));
        fx.pushRoute(notification_routes::editApproval,
                     {{notification_routes::argEditRequestId, qint64(5)}});
        EditApprovalDetailDialog *dialog = editDetailShown();
        QVERIFY(dialog);
        auto *state = child<LoadedStateView>(dialog, "loadedState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(state->message(), shown);
        QVERIFY(visibleButton(dialog, "detailClose"));
        QVERIFY(!visibleButton(dialog, "detailApprove"));
        // Retry asks again; its answer shows the edit.
        fx.backend->on("GET", kEdits + "5/", FakeBackend::json(200, editDetail()));
        // The click is looked up inside the dialog's own state view, not in the list screen behind
        // it.
        click(state, "errorRetryButton");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(fx.backend->requests("GET", kEdits + "5/").size(), 2);
        QVERIFY(visibleButton(dialog, "detailApprove"));
    }

    // A refused approval without a message keeps the dialog; a successful one without a
    // message confirms and reloads the list.
    void approve()
    {
        auto *screen = openEdits(QJsonObject{{"results", QJsonArray{editSummary(9)}}});
        QVERIFY(screen);
        fx.backend->on("GET", kEdits + "9/", FakeBackend::json(200, editDetail()));
        // The replies are used in order: the first click on Approve is refused, the second goes
        // through. Neither carries a message, so both texts shown are the screen's own.
        fx.backend->onSequence(
            "POST", kEdits + "9/approve/",
            {FakeBackend::json(409, QJsonObject{}), FakeBackend::json(200, QJsonObject{})});
        QListView *list = screen->cardList();
        const QModelIndex row = list->model()->index(0, 0);
        // A click on the party code copies it and opens nothing.
        auto *delegate = qobject_cast<DeskCardDelegate *>(list->itemDelegate());
        // The badges are painted by the delegate and are not widgets, so their place has to be
        // asked for; index 1 is the party code.
        const QRect code = delegate->badgeRect(list->visualRect(row), row, 1);
        QVERIFY(!code.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, code.center());
        QVERIFY(fx.waitForSnack("Party code copied: CL-009"));
        QCOMPARE(QGuiApplication::clipboard()->text(), "CL-009");
        QVERIFY(!findChildWidget<QDialog>(fx.window.get(), "editDetailDialog"));

        // The middle of the row lies outside the code badge, so this click opens the detail.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        EditApprovalDetailDialog *dialog = editDetailShown();
        QVERIFY(dialog);
        QVERIFY(visibleButton(dialog, "detailApprove"));

        click(dialog, "detailApprove");
        QVERIFY(fx.waitForSnack("Approval failed"));
        QVERIFY(dialog->isVisible());
        // An approval has nothing to say, yet it still sends an empty JSON object as its body.
        QCOMPARE(fx.backend->requests("POST", kEdits + "9/approve/").first().json(),
                 QJsonValue(QJsonObject{}));

        click(dialog, "detailApprove");
        QVERIFY(fx.waitForSnack("Edit approved"));
        // The opening load and one reload after the approval make two, so the refused attempt did
        // not reload the list.
        QTRY_COMPARE(fx.backend->requests("GET", kEdits).size(), 2);
    }

    // A reason of blanks sends nothing; a given one is sent trimmed.
    void reject()
    {
        fx.setUp({});
        fx.backend->on("GET", kEdits, FakeBackend::json(200, QJsonObject{}));
        fx.backend->on("GET", kEdits + "12/", FakeBackend::json(200, editDetail()));
        fx.backend->on("POST", kEdits + "12/reject/", FakeBackend::json(200, QJsonObject{}));
        fx.pushRoute(notification_routes::editApproval,
                     {{notification_routes::argEditRequestId, qint64(12)}});
        EditApprovalDetailDialog *dialog = editDetailShown();
        QVERIFY(dialog);

        // The blank reason goes first. Its dialog has to be gone and the detail still usable,
        // because the second round starts from the same Reject button.
        for (const QString &typed : {QStringLiteral("   "), QStringLiteral("  Wrong PAN  ")}) {
            click(dialog, "detailReject");
            QDialog *ask = waitForDialog("editRejectReason");
            QVERIFY(ask);
            child<QPlainTextEdit>(ask, "rejectReasonField")->setPlainText(typed);
            click(ask, "rejectReasonConfirm");
            QVERIFY(fx.waitForSnack(typed.trimmed().isEmpty() ? "Give a reason for rejecting."
                                                              : "Edit rejected"));
        }
        const auto sent = fx.backend->requests("POST", kEdits + "12/reject/");
        // Two confirmations and one POST: the blank one stopped before the network.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json(), QJsonValue(QJsonObject{{"reason", "Wrong PAN"}}));
        // The key lets the server recognise a repeat of the same request; its value is not
        // checked, just that it is there.
        QVERIFY(!sent.first().header("Idempotency-Key").isEmpty());
        QTRY_COMPARE(fx.backend->requests("GET", kEdits).size(), 2);
    }

    // A refused or unsent rejection brings the reason back with what was typed and why it
    // failed; leaving it then asks first, and a resend that goes through closes the detail.
    void failedRejectComesBackWithTheReason_data()
    {
        // reachable picks the kind of failure: true gets the 400 answer from the backend, false
        // points the app at a port where nothing listens.
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused") << true << QStringLiteral("The edit is locked");
        QTest::newRow("unsent") << false << net::unsentText(net::Typed::Kept);
    }
    void failedRejectComesBackWithTheReason()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, failure);
        fx.setUp({});
        fx.backend->on("GET", kEdits, FakeBackend::json(200, QJsonObject{}));
        fx.backend->on("GET", kEdits + "12/", FakeBackend::json(200, editDetail()));
        const QString path = kEdits + "12/reject/";
        fx.backend->on("POST", path,
                       FakeBackend::json(400, QJsonObject{{"error", "The edit is locked"}}));
        fx.pushRoute(notification_routes::editApproval,
                     {{notification_routes::argEditRequestId, qint64(12)}});
        // Held through a QPointer, because the dialog may delete itself after the rejection and a
        // plain pointer would then dangle.
        QPointer<EditApprovalDetailDialog> dialog = editDetailShown();
        QVERIFY(dialog);
        click(dialog, "detailReject");
        QPointer<QDialog> ask = waitForDialog("editRejectReason");
        QVERIFY(ask);
        child<QPlainTextEdit>(ask, "rejectReasonField")->setPlainText("Wrong PAN");
        // Listens briefly to get a port number from the system and closes again, so a connection
        // to that port is refused at once instead of running into a timeout.
        QTcpServer closed;
        const QString base = fx.backend->baseUrl();
        if (!reachable) {
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        }
        // Puts the address back even when a check returns early, so that later tests still reach
        // the fake backend. On the full path the address is set back earlier, before the resend,
        // and this sets the same value again.
        const auto restore = qScopeGuard([base] { ApiConfig::setBaseUrl(base); });
        click(ask, "rejectReasonConfirm");
        QVERIFY(fx.waitForSnack(failure));
        // The first dialog has to be gone before the next one is looked for, or the search could
        // find the old one on its way out.
        QTRY_VERIFY(!ask || !ask->isVisible());
        ask = waitForDialog("editRejectReason");
        QVERIFY2(ask, "the reason dialog did not come back");
        QCOMPARE(child<QPlainTextEdit>(ask, "rejectReasonField")->toPlainText(),
                 QStringLiteral("Wrong PAN"));
        // The reason of the failure is repeated inside the dialog, where it stays in view after
        // the snack bar has gone.
        QCOMPARE(child<QLabel>(ask, "rejectReasonFailure")->text(), failure);

        // What came back counts as typed: Cancel asks before it goes.
        click(ask, "rejectReasonCancel");
        QPointer<QDialog> question = waitForDialog("leaveGuardDialog");
        QVERIFY(question);
        click(question, "leaveGuardKeep");
        // The pointer turns null when the question is deleted, so this waits for it to be gone and
        // not merely hidden.
        QTRY_VERIFY(!question);
        QVERIFY(ask && ask->isVisible());

        ApiConfig::setBaseUrl(base);
        fx.backend->on("POST", path, FakeBackend::json(200, QJsonObject{}));
        // The refused row has already recorded one POST and the unsent row none, so the resend is
        // counted from here.
        const int sentBefore = fx.backend->requests("POST", path).size();
        click(ask, "rejectReasonConfirm");
        QVERIFY(fx.waitForSnack("Edit rejected"));
        // The dialog may be hidden or already deleted by now; either counts as closed.
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        const auto sent = fx.backend->requests("POST", path);
        QCOMPARE(sent.size(), sentBefore + 1);
        QCOMPARE(sent.last().json(), QJsonValue(QJsonObject{{"reason", "Wrong PAN"}}));
    }

    // A typed reason is not dropped unasked: Cancel asks, "Keep editing" keeps it, Escape asks
    // again and "Discard" closes the question's dialog without sending.
    void typedReasonAsksBeforeItGoes()
    {
        fx.setUp({});
        fx.backend->on("GET", kEdits, FakeBackend::json(200, QJsonObject{}));
        fx.backend->on("GET", kEdits + "12/", FakeBackend::json(200, editDetail()));
        fx.backend->on("POST", kEdits + "12/reject/", FakeBackend::json(200, QJsonObject{}));
        fx.pushRoute(notification_routes::editApproval,
                     {{notification_routes::argEditRequestId, qint64(12)}});
        EditApprovalDetailDialog *dialog = editDetailShown();
        QVERIFY(dialog);
        click(dialog, "detailReject");
        QPointer<QDialog> ask = waitForDialog("editRejectReason");
        QVERIFY(ask);
        auto *field = child<QPlainTextEdit>(ask, "rejectReasonField");
        // The text is typed key by key with the field focused, so the dialog sees it as a user's
        // input and not as a prepared text.
        ask->activateWindow();
        field->setFocus();
        QTest::keyClicks(field, "Wrong PAN");

        click(ask, "rejectReasonCancel");
        QPointer<QDialog> question = waitForDialog("leaveGuardDialog");
        QVERIFY2(question, "a typed reason went without asking");
        click(question, "leaveGuardKeep");
        QTRY_VERIFY(!question);
        QVERIFY(ask && ask->isVisible());
        QCOMPARE(field->toPlainText(), "Wrong PAN");

        QTest::keyClick(ask, Qt::Key_Escape);
        // The assignment inside the condition is meant: each retry looks for a new question, as
        // the pointer went null with the last one, and gives up after 100 ms so that the outer
        // wait can try again.
        QTRY_VERIFY((question = waitForDialog("leaveGuardDialog", 100)));
        QVERIFY(question);
        QVERIFY(ask && ask->isVisible());
        click(question, "leaveGuardKeep");
        QTRY_VERIFY(!question);
        QVERIFY(ask && ask->isVisible());

        // A direct reject() of the dialog asks too.
        ask->reject();
        QTRY_VERIFY((question = waitForDialog("leaveGuardDialog", 100)));
        QVERIFY2(question, "a direct reject() dropped the typed reason without asking");
        QVERIFY(ask && ask->isVisible());
        // Discard gives up the reason and closes the dialog that asked for it; the detail below
        // stays open, ready for another decision.
        click(question, "leaveGuardDiscard");
        QTRY_VERIFY(!ask || !ask->isVisible());
        QVERIFY(dialog->isVisible());
        QVERIFY(fx.backend->requests("POST", kEdits + "12/reject/").isEmpty());
    }
};

NORVANE_TEST(TstEditApproval)
#include "tst_edit_approval.moc"
