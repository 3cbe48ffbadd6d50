/*
 * Drives the lead form, the assignment bar, the contact panel with its banners, and the chat link
 * sheet through their own widgets. The tests follow one path: register answers on the backend,
 * build the widget over a shown Host window, click by object name, wait, then check the recorded
 * request and what is shown. The waits matter because answers arrive through the event loop.
 * Registering the same method and path again replaces the answer, which is how a test moves from a
 * failure to a recovery. The Host of a test has to outlive the widgets parented to its window.
 */
#include "whatsapp_service_fixture.h"

#include "chat_fixture.h"

#include "json_text.h"
#include "support/app_look.h"
#include "support/fake_sharing.h"
#include "support/fake_url_launcher.h"
#include "support/machine_zone.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "features/whatsapp/models/wa_thread.h"
#include "features/whatsapp/widgets/wa_assignment_bar.h"
#include "features/whatsapp/widgets/wa_chat_link_sheet.h"
#include "features/whatsapp/widgets/wa_contact_banners.h"
#include "features/whatsapp/widgets/wa_contact_panel.h"
#include "features/whatsapp/widgets/wa_convert_to_lead_sheet.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeZone>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using norvane::test::await;
using norvane::test::child;
using norvane::test::click;
using norvane::test::findChildWidget;
using norvane::test::showsText;
using norvane::test::waitForDialog;
using norvane::test::waitUntil;

namespace {

// Gives text that can be compared with jsonText literals: no blanks, keys in alphabetical order. A
// value that is not an object comes out as "{}".
QByteArray compact(const QJsonValue &v)
{
    return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// Text that does not parse gives an empty object and so a thread without data, not an error; a
// typo in a literal shows up as missing fields.
WaThread threadOf(const char *singleQuoted)
{
    return WaThread::fromJson(QJsonDocument::fromJson(jsonText(singleQuoted)).object());
}

// The text given in a query as sent ("+" for blanks).
QString sentText(const RecordedRequest &r)
{
    // Decoding runs before the replacement, so an escaped plus ends up as a blank too. Compare
    // only texts that have no plus of their own.
    return r.query.queryItemValue("text", QUrl::FullyDecoded).replace('+', ' ');
}

// Waits for the conversion to end and consumes the task. -1 stands for "no lead", as after Cancel,
// so a test can compare plain numbers.
qint64 leadOf(QCoro::Task<std::optional<qint64>> &&task)
{
    return await(std::move(task)).value_or(-1);
}

// A shown window for the widget under test; dialogs and sheets open over it.
struct Host
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Host()
    {
        window->resize(900, 700);
        // Children report isVisible as true only while their window is shown, and many checks
        // below rest on that.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // This body runs before the window member is destroyed, so the message is hidden while its
    // anchor still exists.
    ~Host() { SnackBar::hideAll(); }
};

// One path serves two lists: without team_of it answers with "tls", with team_of it answers with
// the "users" of that TL.
const QString kAssignable = kBase + "assignable-users/";

// An empty list still sends its key, which keeps "nobody in this team" apart from an answer of the
// wrong shape.
QJsonObject people(const QString &key, const QJsonArray &list)
{
    return QJsonObject{{key, list}};
}

} // namespace

// Turning a chat into a lead: the form's rules, the failed loads with their retry, and the
// outcomes of the conversion (any 2xx, a refusal, an outcome that is not known).
class TstWaConvertToLead : public QObject
{
    Q_OBJECT
    WhatsAppServiceFixture f;

    // Serves two TLs; TL 3 has Ravi (17) and Mira (18), TL 4 nobody.
    void serveTeams()
    {
        // A handler is used instead of a fixed answer because the list depends on the query, and
        // the sheet asks for both kinds in one test.
        f.backend->onHandler("GET", kAssignable, [](const RecordedRequest &r) {
            const QString team = r.query.queryItemValue("team_of");
            // Mira has a username but no name, so the list has to fall back to the username to
            // show her.
            if (team == "3")
                return FakeBackend::json(
                    200,
                    people("users", QJsonArray{QJsonObject{{"id", 17}, {"name", "Ravi"}},
                                               QJsonObject{{"id", 18}, {"username", "mira"}}}));
            if (team == "4")
                return FakeBackend::json(200, people("users", {}));
            // Reached without team_of, which is how the sheet asks for the TLs when it opens.
            return FakeBackend::json(
                200, people("tls", QJsonArray{QJsonObject{{"id", 3}, {"name", "Asha TL"}},
                                              QJsonObject{{"id", 4}, {"name", "Empty TL"}}}));
        });
    }

    // Starts the conversion and returns its sheet once the two TLs are listed, or null if no such
    // dialog came up. The caller keeps the task, since its result arrives only after the sheet is
    // closed. serveTeams has to run first, as the wait is for exactly two TLs.
    WaConvertToLeadSheet *openSheet(Host &host, const QString &phone,
                                    std::optional<QCoro::Task<std::optional<qint64>>> &task)
    {
        // The blanks around the name are there to show that it is trimmed before it is sent.
        task.emplace(wa_convert::convertChat(host.window.get(), phone, "  Asha K  "));
        auto *dialog = qobject_cast<WaConvertToLeadSheet *>(waitForDialog("waConvertDialog"));
        if (dialog)
            waitUntil([&] { return child<QComboBox>(dialog, "waConvertTl")->count() == 2; });
        return dialog;
    }

    // Picks a TL, waits for the users and then picks one; a userIndex of -1 leaves the user
    // unpicked. The wait relies on the user box being disabled while a team loads and enabled
    // afterwards, for an empty team too.
    void pick(WaConvertToLeadSheet *d, int tlIndex, int userIndex)
    {
        child<QComboBox>(d, "waConvertTl")->setCurrentIndex(tlIndex);
        auto *users = child<QComboBox>(d, "waConvertUser");
        QVERIFY(waitUntil([&] { return users->isEnabled(); }));
        if (userIndex >= 0)
            users->setCurrentIndex(userIndex);
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    // Walks the form through its states in order: nothing picked, a TL with nobody, a TL and a
    // user, sent. Create may be enabled only in the state that has both ids.
    void formRulesAndSentBody()
    {
        Host host;
        serveTeams();
        std::optional<QCoro::Task<std::optional<qint64>>> task;
        WaConvertToLeadSheet *d = openSheet(host, "9111", task);
        QVERIFY(d);
        auto *create = child<QPushButton>(d, "waConvertCreate");
        QCOMPARE(child<QLabel>(d, "waConvertUserLabel")->text(),
                 "Assign to (User) -- pick a TL first");
        // Without a TL there is no team to choose from, so the user box stays closed.
        QVERIFY(!child<QComboBox>(d, "waConvertUser")->isEnabled());
        QVERIFY(!create->isEnabled());

        // A TL without users says so and cannot be sent.
        pick(d, 1, -1);
        QVERIFY(child<QLabel>(d, "waConvertNoUsers")->isVisible());
        QVERIFY(!create->isEnabled());

        // Going from the empty team to the full one must also take back the note about missing
        // users and the hint in the label.
        pick(d, 0, 1);
        QCOMPARE(child<QLabel>(d, "waConvertUserLabel")->text(), "Assign to (User)");
        // Index 1 is user 18, who has a username only.
        QCOMPARE(child<QComboBox>(d, "waConvertUser")->currentText(), "mira");
        QVERIFY(!child<QLabel>(d, "waConvertNoUsers")->isVisible());
        QVERIFY(create->isEnabled());

        f.backend->on("POST", kBase + "convert-to-lead/",
                      FakeBackend::json(201, QJsonObject{{"lead_id", 501}}));
        click(create);
        // The task ends with the lead_id of the answer.
        QCOMPARE(leadOf(std::move(*task)), 501);
        const QList<RecordedRequest> sent = f.backend->requests("POST", kBase + "convert-to-lead/");
        QCOMPARE(sent.size(), 1);
        // The picks arrive as ids, not as positions: TL index 0 is 3 and user index 1 is 18. "
        // Asha K  " has lost its blanks.
        QCOMPARE(compact(sent.first().json()),
                 jsonText("{'assigned_tl':3,'assigned_to':18,'name':'Asha K','phone':'9111'}"));
        // On success the message hangs on the window behind the sheet, since the sheet itself is
        // closed.
        QCOMPARE(snackText(host.window.get()), "Lead created (#501)");
    }

    void blankNameSendsPhone()
    {
        Host host;
        serveTeams();
        f.backend->on("POST", kBase + "convert-to-lead/",
                      FakeBackend::json(201, QJsonObject{{"lead_id", 7}}));
        std::optional<QCoro::Task<std::optional<qint64>>> task;
        WaConvertToLeadSheet *d = openSheet(host, "9112", task);
        QVERIFY(d);
        // A name of blanks is trimmed to nothing, so the lead takes the phone as its name instead
        // of an empty one.
        norvane::test::typeText(d, "waConvertName", "   ");
        pick(d, 0, 0);
        click(d, "waConvertCreate");
        QCOMPARE(leadOf(std::move(*task)), 7);
        QCOMPARE(f.backend->requests("POST", kBase + "convert-to-lead/")
                     .first()
                     .json()
                     .toObject()
                     .value("name")
                     .toString(),
                 "9112");
    }

    // A later TL's users are shown even when an earlier TL's answer arrives after them.
    void earlierTlAnswerIsDropped()
    {
        Host host;
        serveTeams();
        std::optional<QCoro::Task<std::optional<qint64>>> task;
        WaConvertToLeadSheet *d = openSheet(host, "9113", task);
        QVERIFY(d);
        // Holds back the users of TL 3 alone; the answer for TL 4 passes, and so overtakes it.
        f.backend->hold("GET", kAssignable, [](const RecordedRequest &r) {
            return r.query.queryItemValue("team_of") == "3";
        });
        child<QComboBox>(d, "waConvertTl")->setCurrentIndex(0);
        // TL 4 may be picked only once the request for TL 3 is known to be waiting; otherwise the
        // two answers might come in the order asked and prove nothing.
        QVERIFY(f.backend->waitForHeld("GET", kAssignable, 1));
        pick(d, 1, -1);
        f.backend->release("GET", kAssignable);
        // Three replies in all: the TLs at opening, the users of TL 4, and the released users of
        // TL 3.
        QVERIFY(f.backend->waitForReplies("GET", kAssignable, 3));
        // Lets the sheet handle the late answer before the checks; without this they could pass
        // because it had not been looked at yet.
        QCoreApplication::processEvents();
        QCOMPARE(d->teamLeaderId().value_or(-1), 4);
        // Ravi and Mira from the late answer would make this 2, and the note about missing users
        // would be gone.
        QCOMPARE(child<QComboBox>(d, "waConvertUser")->count(), 0);
        QVERIFY(child<QLabel>(d, "waConvertNoUsers")->isVisible());
        click(d, "waConvertCancel");
        QCOMPARE(leadOf(std::move(*task)), -1);
    }

    // A failed load shows the message with a retry, never an empty list nor an earlier one;
    // an answer of the wrong shape is a failure; unreadable people are counted.
    void failedLoadsShowRetry()
    {
        Host host;
        // The TL load is to fail from the start, so openSheet, which waits for two TLs, is not
        // used here.
        f.backend->on("GET", kAssignable, FakeBackend::json(500, QJsonObject{}));
        std::optional<QCoro::Task<std::optional<qint64>>> task;
        task.emplace(wa_convert::convertChat(host.window.get(), "9114", "A"));
        QDialog *d = waitForDialog("waConvertDialog");
        QVERIFY(d);
        auto *tlsState = child<LoadedStateView>(d, "waConvertTlsState");
        QVERIFY(waitUntil([&] { return tlsState->phase() == LoadedStateView::Phase::Failed; }));
        // The answer carried no text of its own, so the sheet's own sentence is shown.
        QCOMPARE(tlsState->message(), "Failed to load users");
        QVERIFY(!child<QComboBox>(d, "waConvertTl")->isVisible());

        // TLs that are no list: a failure, not an empty pick list.
        f.backend->on("GET", kAssignable,
                      FakeBackend::json(200, QJsonObject{{"tls", QJsonObject{{"id", 3}}}}));
        emit tlsState->retryRequested();
        QVERIFY(waitUntil([&] { return tlsState->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(!child<QComboBox>(d, "waConvertTl")->isVisible());

        // Puts the good answers back, so the same retry that failed before now fills the list.
        serveTeams();
        emit tlsState->retryRequested();
        QVERIFY(waitUntil([&] { return child<QComboBox>(d, "waConvertTl")->count() == 2; }));
        QCOMPARE(tlsState->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(child<QComboBox>(d, "waConvertTl")->isVisible());

        auto *usersState = child<LoadedStateView>(d, "waConvertUsersState");
        // The users of TL 3 are loaded first on purpose: without them there would be nothing that
        // could wrongly stay in the list when TL 4 fails.
        child<QComboBox>(d, "waConvertTl")->setCurrentIndex(0);
        QVERIFY(waitUntil([&] { return child<QComboBox>(d, "waConvertUser")->count() == 2; }));
        f.backend->on("GET", kAssignable, FakeBackend::json(503, QJsonObject{}));
        child<QComboBox>(d, "waConvertTl")->setCurrentIndex(1);
        QVERIFY(waitUntil([&] { return usersState->phase() == LoadedStateView::Phase::Failed; }));
        QCOMPARE(usersState->message(), "Failed to load team users");
        // The first TL's users are not offered for the second.
        QCOMPARE(child<QComboBox>(d, "waConvertUser")->count(), 0);
        QVERIFY(!child<QComboBox>(d, "waConvertUser")->isVisible());
        // A failed load does not mean an empty team, so the note about missing users must stay
        // hidden.
        QVERIFY(!child<QLabel>(d, "waConvertNoUsers")->isVisible());
        // The user picked from is gone, so nothing may be sent until a load succeeds.
        QVERIFY(!child<QPushButton>(d, "waConvertCreate")->isEnabled());

        // The second entry is an empty object without an id. It cannot be offered, so one user is
        // listed and one is counted as skipped.
        f.backend->on("GET", kAssignable,
                      FakeBackend::json(200, people("users", QJsonArray{QJsonObject{{"id", 18},
                                                                                    {"username",
                                                                                     "mira"}},
                                                                        QJsonObject{}})));
        emit usersState->retryRequested();
        QVERIFY(waitUntil([&] { return child<QComboBox>(d, "waConvertUser")->count() == 1; }));
        QCOMPARE(usersState->phase(), LoadedStateView::Phase::Rows);
        // The count lets the sheet tell that the list is incomplete instead of dropping an entry
        // silently.
        QCOMPARE(usersState->skipped(), 1);
        click(d, "waConvertCancel");
        QCOMPARE(leadOf(std::move(*task)), -1);
    }

    // The body is kept as raw bytes so that a row can also answer with text that is no JSON.
    void outcomes_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown"); // the red message, empty when the lead was made
        QTest::newRow("201") << "9201" << 201 << jsonText("{'lead_id':61}") << "";
        QTest::newRow("200 counts as success") << "9202" << 200 << jsonText("{'lead_id':61}") << "";
        QTest::newRow("refused with detail")
            << "9203" << 400 << jsonText("{'detail':'Already a lead'}") << "Already a lead";
        // "<html>" cannot be read for a detail, so the general message is shown and not the
        // markup.
        QTest::newRow("refused without detail")
            << "9204" << 500 << QByteArray("<html>") << "Convert failed";
    }
    void outcomes()
    {
        QFETCH(QString, phone);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        Host host;
        serveTeams();
        f.backend->on("POST", kBase + "convert-to-lead/",
                      FakeBackend::bytes(status, body, "application/json"));
        std::optional<QCoro::Task<std::optional<qint64>>> task;
        WaConvertToLeadSheet *d = openSheet(host, phone, task);
        QVERIFY(d);
        pick(d, 0, 0);
        click(d, "waConvertCreate");
        // A made lead closes the sheet and ends the task, so the checks on the open sheet below
        // apply to refusals alone.
        if (shown.isEmpty()) {
            QCOMPARE(leadOf(std::move(*task)), 61);
            return;
        }
        // The button click returns before the answer is there; the end of submitting marks that
        // the refusal was handled.
        QVERIFY(waitUntil([&] { return !d->isSubmitting(); }));
        QVERIFY(d->isVisible());
        // The message is looked up on the sheet here, not on the window behind it, because the
        // sheet is still open.
        QCOMPARE(snackText(d), shown);
        QVERIFY(child<QPushButton>(d, "waConvertCreate")->isEnabled()); // can be sent again
        click(d, "waConvertCancel");
        // After a refusal the task is still running; Cancel ends it without a lead.
        QCOMPARE(leadOf(std::move(*task)), -1);
    }

    // An answer that leaves the outcome unknown: the retry gives the lead the server made
    // instead of making a second one.
    void retryAfterUnknownOutcomeMakesNoSecondLead()
    {
        Host host;
        serveTeams();
        const QString convert = kBase + "convert-to-lead/";
        // The status says created but the body gives no lead_id, so the sheet cannot know which
        // lead was made, or treat it as a plain refusal.
        f.backend->on("POST", convert, FakeBackend::bytes(201, "created", "text/plain"));
        std::optional<QCoro::Task<std::optional<qint64>>> task;
        WaConvertToLeadSheet *d = openSheet(host, "9301", task);
        QVERIFY(d);
        pick(d, 0, 0);
        click(d, "waConvertCreate");
        QVERIFY(waitUntil([&] { return !d->isSubmitting(); }));
        QVERIFY(d->isVisible());
        // The wording is left open; what counts is that the user is told something.
        QVERIFY(!snackText(d).isEmpty());

        // From now on the thread of this chat names lead 88. The second click has to find it there
        // and end with that id.
        f.backend->on("GET", kBase + "thread/",
                      FakeBackend::json(200, QJsonObject{{"lead", QJsonObject{{"id", 88}}}}));
        click(d, "waConvertCreate");
        QCOMPARE(leadOf(std::move(*task)), 88);
        // One POST after two clicks: the second click looked before sending.
        QCOMPARE(f.backend->requests("POST", convert).size(), 1);
    }
};
NORVANE_TEST(TstWaConvertToLead)

// The assignment bar: which chips each right shows, the agent sheet (with a failed load and
// its retry), and the changes sent.
class TstWaAssignmentBar : public QObject
{
    Q_OBJECT
    WhatsAppServiceFixture f;

    // Names of the chips on show, sorted so that a row need not know their order. isHidden tells
    // whether a chip itself was hidden, whatever the state of its parents; buttons without an
    // object name are not chips of interest.
    static QStringList chipNames(const WaAssignmentBar &bar)
    {
        QStringList names;
        for (const QToolButton *chip : bar.findChildren<QToolButton *>())
            if (!chip->isHidden() && !chip->objectName().isEmpty())
                names << chip->objectName();
        names.sort();
        return names;
    }

    // A bar for the number 9876 over host, showing thread.
    static WaAssignmentBar *shownBar(Host &host, const WaThread &thread)
    {
        // The window is the parent and deletes the bar, so tests keep a plain pointer.
        auto *bar = new WaAssignmentBar("9876", host.window.get());
        bar->show();
        bar->setThread(thread);
        QCoreApplication::processEvents(); // widgets added while shown appear on the next pass
        return bar;
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    // The tools column is what hasTeamTools must say for the thread, and chips lists the object
    // names in sorted order, as chipNames gives them.
    void chipsByRights_data()
    {
        QTest::addColumn<QByteArray>("thread");
        QTest::addColumn<bool>("tools");
        QTest::addColumn<QStringList>("chips");
        // An open chat with nobody assigned has nothing worth telling a user who cannot change it,
        // so no chip is shown.
        QTest::newRow("no rights, open, unassigned, no labels")
            << QByteArray("{'team':{'status':'OPEN'}}") << false << QStringList{};
        // Without rights a chip appears when it has news: a status other than OPEN, or an
        // assignee.
        QTest::newRow("no rights, pending, assigned")
            << QByteArray("{'team':{'status':'PENDING','assigned_to':5,'assigned_to_name':'Ravi'}}")
            << true << QStringList{"waAssigneeChip", "waStatusChip"};
        // The colour text cannot be parsed, yet the label must still get its chip. The name of the
        // chip ends in the label's id, 2.
        QTest::newRow("no rights, labelled")
            << QByteArray("{'team':{'labels':[{'id':2,'name':'Hot','color':'#nothex'}]}}") << true
            << QStringList{"waLabelChip_2"};
        // With rights the chips are the way to make a change, so they appear although the thread
        // has no team data. Labels get one chip for editing here instead of one for each label.
        QTest::newRow("all rights")
            << QByteArray("{'can_assign':true,'can_status':true,'can_label':true}") << true
            << QStringList{"waAssigneeChip", "waLabelsChip", "waStatusChip"};
    }
    // Without rights the chips shown are inert: a tap opens nothing and sends nothing.
    void chipsByRights()
    {
        QFETCH(QByteArray, thread);
        QFETCH(bool, tools);
        QFETCH(QStringList, chips);
        const WaThread t = threadOf(thread.constData());
        QCOMPARE(WaAssignmentBar::hasTeamTools(t), tools);
        Host host;
        auto *bar = new WaAssignmentBar("91", host.window.get());
        bar->show();
        bar->setThread(t);
        QCoreApplication::processEvents(); // widgets added while shown appear on the next pass
        QCoreApplication::processEvents();
        QCOMPARE(chipNames(*bar), chips);
        // The row with rights has all three, so its status chip must carry a menu. The test stops
        // there, as the taps below are for chips that do nothing.
        const bool rights = t.canAssign || t.canLabel || t.canStatus;
        if (rights) {
            QVERIFY(child<QToolButton>(bar, "waStatusChip")->menu());
            return;
        }
        // Hidden and unnamed buttons are skipped as in chipNames, so the taps go to the chips the
        // row lists.
        for (QToolButton *chip : bar->findChildren<QToolButton *>()) {
            if (chip->isHidden() || chip->objectName().isEmpty())
                continue;
            click(chip);
            QVERIFY(!host.window->findChild<SheetHost *>());
            QCOMPARE(f.backend->pendingReplies(), 0);
        }
        if (!chips.isEmpty())
            QVERIFY(!child<QToolButton>(bar, chips.first())->menu());
    }

    void statusLabels()
    {
        QCOMPARE(WaAssignmentBar::statusLabel("RESOLVED"), "Resolved");
        // A status without a label of its own is shown as the server sent it, in one fixed colour,
        // so a new status on the server does not leave the chip blank.
        QCOMPARE(WaAssignmentBar::statusLabel("SNOOZED"), "SNOOZED");
        QCOMPARE(WaAssignmentBar::statusColor("SNOOZED"), QColor(0x667781));
    }

    void assignAndUnassignSent()
    {
        Host host;
        WaAssignmentBar *bar =
            shownBar(host, threadOf("{'can_assign':true,'team':{'status':'OPEN'}}"));
        // teamChanged is what the test waits for after a pick: it comes once the server has
        // answered, not at the click.
        QSignalSpy changed(bar, &WaAssignmentBar::teamChanged);
        f.backend->on(
            "GET", kAssignable,
            FakeBackend::json(
                200, people("users", QJsonArray{QJsonObject{
                                         {"id", 17}, {"name", "Ravi"}, {"role", "AGENT"}}})));
        f.backend->onHandler("PATCH", kBase + "chat/", [](const RecordedRequest &r) {
            // Null in the body means unassign, and the answer then has no assignee. A missing key
            // would read as undefined, which isNull does not match, so it would be answered like
            // an assignment to Ravi.
            const QJsonValue to = r.json().toObject().value("assigned_to");
            return FakeBackend::json(200, to.isNull() ? QJsonObject{{"status", "OPEN"}}
                                                      : QJsonObject{{"status", "OPEN"},
                                                                    {"assigned_to", 17},
                                                                    {"assigned_to_name", "Ravi"}});
        });

        click(bar, "waAssigneeChip");
        QPushButton *ravi = nullptr;
        // The sheet opens at once but its rows come with the users, so the button is looked for
        // until it is there and visible.
        QVERIFY(waitUntil([&] {
            ravi = findChildWidget<QPushButton>(host.window.get(), "waAssignUser_17");
            return ravi && ravi->isVisible();
        }));
        click(ravi);
        QVERIFY(changed.wait());
        // Status and labels are not in the body: picking a person changes the assignee and nothing
        // else.
        QCOMPARE(compact(f.backend->requests("PATCH", kBase + "chat/").last().json()),
                 jsonText("{'assigned_to':17,'phone':'9876'}"));
        QCOMPARE(bar->team().assignedToName, "Ravi");
        QToolButton *chip = nullptr;
        // The chip is looked up again on every pass, so the check holds even if the bar builds new
        // chips when its team changes.
        QVERIFY(waitUntil([&] {
            chip = findChildWidget<QToolButton>(bar, "waAssigneeChip");
            return chip && chip->isVisible();
        }));
        QCOMPARE(chip->text(), "Ravi");

        // Uses the chip found last, not one from before the change.
        click(chip);
        QPushButton *nobody = nullptr;
        QVERIFY(waitUntil([&] {
            nobody = findChildWidget<QPushButton>(host.window.get(), "waAssignNobody");
            return nobody && nobody->isVisible();
        }));
        click(nobody);
        QVERIFY(changed.wait());
        // The null must be written out. A key left out means "no change", and Ravi would stay
        // assigned.
        QCOMPARE(compact(f.backend->requests("PATCH", kBase + "chat/").last().json()),
                 jsonText("{'assigned_to':null,'phone':'9876'}"));
        QVERIFY(!bar->team().assignedTo);
    }

    // The agent sheet's users: a failure (an answer of the wrong shape included) shows the
    // message and Retry under "Nobody", never users of an earlier answer; unreadable users are
    // counted.
    void usersLoadFailureShowsRetry_data()
    {
        // An empty message in a row means the wording is not fixed; the test then asks only that
        // there is some text.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << 500 << "{}" << "Failed to load users";
        QTest::newRow("users not a list") << 200 << "{'users':{'id':21}}" << "";
    }

    void usersLoadFailureShowsRetry()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, message);
        Host host;
        WaAssignmentBar *bar = shownBar(host, threadOf("{'can_assign':true}"));
        // The row's text is turned into an object here, which is why its body is written with
        // single quotes.
        f.backend->on("GET", kAssignable,
                      FakeBackend::json(status, QJsonDocument::fromJson(
                                                    jsonText(body.toUtf8().constData()))
                                                    .object()));
        click(bar, "waAssigneeChip");
        LoadedStateView *state = nullptr;
        QVERIFY(waitUntil([&] {
            state = findChildWidget<LoadedStateView>(host.window.get(), "waAssignState");
            return state && state->phase() == LoadedStateView::Phase::Failed;
        }));
        if (!message.isEmpty())
            QCOMPARE(state->message(), message);
        QVERIFY(!state->message().isEmpty());
        // Unassigning needs no list of users, so "Nobody" must stay in reach while the list has
        // failed.
        QVERIFY(child<QPushButton>(host.window.get(), "waAssignNobody")->isVisible());

        // User 21 has just a username and is still offered; the second entry has no id to send and
        // is skipped.
        f.backend->on(
            "GET", kAssignable,
            FakeBackend::json(200, people("users", QJsonArray{QJsonObject{{"id", 21},
                                                                          {"username", "neha"}},
                                                              QJsonObject{{"name", "No id"}}})));
        emit state->retryRequested();
        QVERIFY(waitUntil([&] {
            // Looked for by the user's id, so a row left from an earlier answer would not satisfy
            // the wait.
            const QWidget *row = findChildWidget<QPushButton>(host.window.get(), "waAssignUser_21");
            return row && row->isVisible();
        }));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(state->skipped(), 1);
        // Closes the sheet without a choice; the count below proves that failing, retrying and
        // closing change nothing on the chat.
        SheetHost::of(state)->dismiss();
        QCOMPARE(f.backend->requests("PATCH", kBase + "chat/").size(), 0);
    }

    // "Save labels" with every tick removed sends an empty list; a refusal keeps the old
    // labels and shows the server's message.
    void labelsSentAndRefusalKeepsOld()
    {
        Host host;
        // The outer labels are those that can be chosen, the ones under team are those set on this
        // chat. Label 2 is in both, so its box starts ticked.
        WaAssignmentBar *bar =
            shownBar(host, threadOf("{'can_label':true,'labels':[{'id':2,'name':'Hot'}],"
                                    "'team':{'labels':[{'id':2,'name':'Hot'}]}}"));
        f.backend->on("PATCH", kBase + "chat/",
                      FakeBackend::json(400, QJsonObject{{"errors", QJsonArray{"Not allowed"}}}));
        click(bar, "waLabelsChip");
        QCheckBox *tick = nullptr;
        QVERIFY(waitUntil([&] {
            // Assigns and tests in one step: the loop ends when the box has been found, and tick
            // keeps it for the lines below.
            return (tick = findChildWidget<QCheckBox>(host.window.get(), "waLabelTick_2"));
        }));
        QVERIFY(tick->isChecked());
        tick->setChecked(false);
        click(host.window.get(), "waLabelsSave");
        QVERIFY(f.backend->waitForReplies("PATCH", kBase + "chat/", 1));
        QVERIFY(waitUntil([&] { return snackText(bar) == "Not allowed"; }));
        // The list is empty but present. Leaving it out would mean "labels unchanged", and the
        // last label could never be removed.
        QCOMPARE(compact(f.backend->requests("PATCH", kBase + "chat/").first().json()),
                 jsonText("{'labels':[],'phone':'9876'}"));
        // The bar must not take over the new labels before the server has agreed: "Hot" is still
        // set after the refusal.
        QCOMPARE(bar->team().labels.size(), 1);
    }

    void statusFromMenuSent()
    {
        Host host;
        WaAssignmentBar *bar = shownBar(host, threadOf("{'can_status':true}"));
        QSignalSpy changed(bar, &WaAssignmentBar::teamChanged);
        f.backend->on("PATCH", kBase + "chat/",
                      FakeBackend::json(200, QJsonObject{{"status", "RESOLVED"}}));
        auto *menu = child<QMenu>(bar, "waStatusMenu");
        // The action is triggered directly, so no popup menu has to be opened for the test.
        menu->findChild<QAction *>("waStatus_RESOLVED")->trigger();
        QVERIFY(changed.wait());
        // The body carries the status value RESOLVED, while the chip below shows its label
        // "Resolved".
        QCOMPARE(compact(f.backend->requests("PATCH", kBase + "chat/").first().json()),
                 jsonText("{'phone':'9876','status':'RESOLVED'}"));
        // The chip is rebuilt or updated through the event loop, so its text is read after a pass.
        QCoreApplication::processEvents();
        QCOMPARE(child<QToolButton>(bar, "waStatusChip")->text(), "Resolved");
    }
};
NORVANE_TEST(TstWaAssignmentBar)

// The contact panel and banners: what they show, the opt-out change and the bot stop sent.
class TstWaContactPanel : public QObject
{
    Q_OBJECT
    WhatsAppServiceFixture f;

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    // The start column holds the sentence that varies; the test adds the fixed one about marketing
    // that follows it.
    void optOutText_data()
    {
        QTest::addColumn<QByteArray>("optOut");
        QTest::addColumn<QString>("start");
        // With a keyword the contact opted out by replying, so the name in "by" is ignored.
        QTest::newRow("keyword, by filled")
            << QByteArray("{'opted_out':true,'source':'KEYWORD','by':'Ravi'}") << "Replied STOP.";
        // "soon" is no time, so the sentence drops the day and keeps the person instead of showing
        // a broken date.
        QTest::newRow("by hand, unreadable time")
            << QByteArray("{'opted_out':true,'source':'AGENT','by':'Ravi','at':'soon'}")
            << "Marked opted out by Ravi.";
        // With neither a person nor a time the sentence ends early, without a dangling "by" or
        // "on".
        QTest::newRow("nobody named") << QByteArray("{'opted_out':true}") << "Marked opted out.";
    }
    void optOutText()
    {
        QFETCH(QByteArray, optOut);
        QFETCH(QString, start);
        const WaOptOut o =
            WaOptOut::fromJson(QJsonDocument::fromJson(jsonText(optOut.constData())).object());
        QCOMPARE(wa_contact::optOutText(o),
                 start + " Marketing templates and broadcasts are blocked; replies still go.");
    }

    // The opt-out's day is its India day, whatever the machine's zone.
    void optOutDateIsIndiaDay()
    {
        // Sets the zone for the length of this test. New York is many hours behind India, so a day
        // worked out in the machine's zone would differ from the expected one.
        const norvane::test::MachineZone zone("America/New_York");
        // India is five and a half hours ahead of UTC: 20:00Z is 01:30 on the 6th, and 18:29Z is
        // 23:59, still the 5th. A time without a zone counts as India time already; read as New
        // York time, 23:30 on the 5th would land on the 6th. A bare date keeps its day.
        const struct
        {
            const char *at;
            const char *day;
        } cases[] = {
            {"2026-03-05T20:00:00Z", "6/3/2026"},
            {"2026-03-05T18:29:00Z", "5/3/2026"},
            {"2026-03-05T23:30:00", "5/3/2026"},
            {"2026-03-06", "6/3/2026"},
        };
        for (const auto &c : cases) {
            WaOptOut o;
            o.at = c.at;
            // The text ends with a full stop and a blank after the day, so that nothing may follow
            // it there, such as a time or a name. A failing case prints its input.
            QVERIFY2(wa_contact::optOutText(o).startsWith("Marked opted out on " +
                                                          QString::fromLatin1(c.day) + ". "),
                     c.at);
        }
    }

    void optBackInAskedSentAndRefusalShown()
    {
        Host host;
        auto *banner = new WaOptOutBanner("9555", host.window.get());
        banner->show();
        WaOptOut o;
        o.optedOut = true;
        // The banner is for chats that are opted out, so it gets such a state before its button
        // can be used.
        banner->setOptOut(o);
        QSignalSpy changed(banner, &WaOptOutBanner::optOutChanged);
        const QString path = kBase + "opt-out/";

        // "No" sends nothing.
        click(banner, "waOptBackIn");
        QDialog *ask = waitForDialog("waConfirmDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Opt back in?"));
        click(ask, "waConfirmNo");
        // The first question has to be gone before the next click, or the next waitForDialog could
        // find the old one.
        QVERIFY(waitUntil([&] { return !norvane::test::openDialog("waConfirmDialog"); }));
        // No request is waiting for an answer and no signal came, so "No" leaves the chat as it
        // was.
        QCOMPARE(f.backend->pendingReplies(), 0);
        QCOMPARE(changed.size(), 0);

        // A refusal is shown, and the chat still reloads.
        f.backend->on("POST", path, FakeBackend::json(400, QJsonObject{{"error", "Locked"}}));
        click(banner, "waOptBackIn");
        ask = waitForDialog("waConfirmDialog");
        QVERIFY(ask);
        click(ask, "waConfirmYes");
        // The signal comes although the server refused: whoever listens reloads the chat and shows
        // the state the server really has.
        QVERIFY(changed.wait());
        QCOMPARE(compact(f.backend->requests("POST", path).first().json()),
                 jsonText("{'action':'in','phone':'9555'}"));
        // The server gave its reason under "error", which must reach the user as it stands.
        QCOMPARE(snackText(banner), "Locked");
    }

    void optOutFromHeaderAsksAndSends()
    {
        Host host;
        f.backend->on("POST", kBase + "opt-out/", FakeBackend::json(200, QJsonObject{}));
        // The last argument is the present state: false means not opted out, so the call asks
        // about opting out and sends "out".
        auto task = wa_contact::toggleOptOut(host.window.get(), "9556", false);
        QDialog *ask = waitForDialog("waConfirmDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Mark as opted out?"));
        click(ask, "waConfirmYes");
        // The task gives true once the change went through; it can end only after the question was
        // answered.
        QVERIFY(await(std::move(task)));
        QCOMPARE(
            f.backend->requests("POST", kBase + "opt-out/").first().json()["action"].toString(),
            "out");
        // A change that worked says nothing; the message is kept for refusals.
        QVERIFY(snackText(host.window.get()).isEmpty());
    }

    // Stopping the bot from the panel or the banner; a refusal is silent.
    void stopBotSentAndRefusalSilent()
    {
        Host host;
        auto *panel = new WaContactPanel("9557", "Asha", host.window.get());
        panel->resize(360, 680);
        panel->show();
        // The button that stops the bot is there while a bot is ACTIVE; panelRows shows that a
        // COMPLETED one has none.
        panel->setThread(threadOf("{'bot':{'status':'ACTIVE','score':0}}"));
        QCoreApplication::processEvents(); // widgets added while shown appear on the next pass
        auto *banner = new WaBotBanner("9557", host.window.get());
        banner->show();
        QSignalSpy panelStopped(panel, &WaContactPanel::botStopped);
        QSignalSpy bannerStopped(banner, &WaBotBanner::botStopped);
        const QString path = kBase + "bot/stop/";

        f.backend->on("POST", path, FakeBackend::json(200, QJsonObject{}));
        click(panel, "waContactStopBot");
        QVERIFY(panelStopped.wait());
        QCOMPARE(compact(f.backend->requests("POST", path).first().json()),
                 jsonText("{'phone':'9557'}"));

        // From here the same path refuses. The panel had its success, so this answer meets the
        // banner.
        f.backend->on("POST", path, FakeBackend::json(409, QJsonObject{{"detail", "Busy"}}));
        click(banner, "waBannerStopBot");
        // Counts replies on the path from both widgets: one for the panel, one for the banner.
        // There is no signal to wait for, since a refusal gives none.
        QVERIFY(f.backend->waitForReplies("POST", path, 2));
        // Gives the banner the chance to react before the test claims that it did not.
        QCoreApplication::processEvents();
        QCOMPARE(bannerStopped.size(), 0);
        QVERIFY(snackText(banner).isEmpty());
    }

    // Checks which rows appear for a thread with a lead and a finished bot, then for one without
    // either. Rows without data are left out, with a few exceptions that the first thread brings
    // out.
    void panelRows()
    {
        WaContactPanel panel("919876543210", "Chat title");
        panel.resize(360, 900);
        // The lead's empty name shows as "-" and its status FOLLOW_UP as "Prospect". The campaign
        // is empty, so the ad id A77 is shown in its place. A score of 0 gets no row, and a
        // COMPLETED bot cannot be stopped. As there is a lead, its timeline is offered and not a
        // conversion.
        panel.setThread(threadOf(
            "{'profile_name':'Ashu','lead':{'id':5,'name':'','status':'FOLLOW_UP'},"
            "'ad_source':{'campaign':'','ad_id':'A77','code':'X1'},"
            "'bot':{'status':'COMPLETED','outcome':'QUALIFIED','score':0,'flow_name':'Intro'}}"));
        panel.show();
        QCoreApplication::processEvents();
        // Collects what can be seen, so a label that exists but is hidden counts as absent below.
        const QStringList texts = norvane::test::visibleTexts(&panel);
        for (const char *shown :
             {"Name", "-", "Status", "Prospect", "Meta ad id", "A77", "Tracking code", "Flow",
              "Intro", "No answers yet.", "~Ashu", "Open lead timeline", "Chat title"})
            QVERIFY2(texts.contains(QString::fromUtf8(shown)), shown);
        for (const char *absent : {"Lead owner", "Team leader", "Lead since", "Product", "Campaign",
                                   "Score", "Convert to lead", "Stop bot & take over"})
            QVERIFY2(!texts.contains(QString::fromUtf8(absent)), absent);

        // The new thread replaces the old one entirely. Now that the campaign has a name it takes
        // the place of the ad id, and without a lead the conversion is offered again.
        panel.setThread(threadOf("{'ad_source':{'campaign':'Diwali','ad_id':'A77'}}"));
        QCoreApplication::processEvents();
        const QStringList after = norvane::test::visibleTexts(&panel);
        QVERIFY(after.contains("Campaign"));
        QVERIFY(!after.contains("Meta ad id"));
        QVERIFY(after.contains("Convert to lead"));
    }

    void convertFromPanelAnnounced()
    {
        Host host;
        auto *panel = new WaContactPanel("9558", "Asha", host.window.get());
        panel->resize(360, 680);
        panel->show();
        QSignalSpy converted(panel, &WaContactPanel::converted);
        // Distinguishes the two lists by whether team_of was sent at all, since one TL with one
        // user is enough here. The entries carry nothing but an id, which is all the form needs to
        // send.
        f.backend->onHandler("GET", kAssignable, [](const RecordedRequest &r) {
            return r.query.hasQueryItem("team_of")
                       ? FakeBackend::json(200,
                                           people("users", QJsonArray{QJsonObject{{"id", 17}}}))
                       : FakeBackend::json(200, people("tls", QJsonArray{QJsonObject{{"id", 3}}}));
        });
        f.backend->on("POST", kBase + "convert-to-lead/",
                      FakeBackend::json(201, QJsonObject{{"lead_id", 640}}));
        // No thread has been set on the panel, and it offers the conversion in that state.
        click(panel, "waContactConvert");
        QDialog *d = waitForDialog("waConvertDialog");
        QVERIFY(d);
        // The form starts with the name the panel was given.
        QCOMPARE(child<QLineEdit>(d, "waConvertName")->text(), "Asha");
        QVERIFY(waitUntil([&] { return child<QComboBox>(d, "waConvertTl")->count() == 1; }));
        child<QComboBox>(d, "waConvertTl")->setCurrentIndex(0);
        // The users come after the TL was picked, so both picks wait for their own list.
        QVERIFY(waitUntil([&] { return child<QComboBox>(d, "waConvertUser")->count() == 1; }));
        child<QComboBox>(d, "waConvertUser")->setCurrentIndex(0);
        click(d, "waConvertCreate");
        QVERIFY(converted.wait());
        // The signal's first argument is the id of the lead the server made.
        QCOMPARE(converted.first().first().toLongLong(), 640);
    }
};
NORVANE_TEST(TstWaContactPanel)

// The chat link sheet: the first fetch, what it shows, failures, and that only web links open.
class TstWaChatLinkSheet : public QObject
{
    Q_OBJECT
    WhatsAppServiceFixture f;
    const QString path = kBase + "chat-link/";

    // Registers the answer for later fetches; a link already shown stays until the sheet fetches
    // again. With named false the "name" key is missing altogether, not empty.
    void serveLink(const QString &link, bool named = true)
    {
        QJsonObject answer{{"link", link}, {"display", "wa.me/9190"}};
        if (named)
            answer.insert("name", "Norvane");
        f.backend->on("GET", path, FakeBackend::json(200, answer));
    }

    // The sheet over host once its first link has arrived; null when it never did.
    static WaChatLinkSheet *shownSheet(Host &host)
    {
        auto *sheet = new WaChatLinkSheet(host.window.get());
        sheet->show();
        // Loading ends with a failure as well, so a sheet whose first fetch was refused is also
        // returned; null means that loading did not end in time.
        return waitUntil([&] { return !sheet->isLoading(); }) ? sheet : nullptr;
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void opensWithFirstPresetAndShowsLink()
    {
        Host host;
        serveLink("https://wa.me/9190?text=Hi");
        WaChatLinkSheet *sheet = shownSheet(host);
        QVERIFY(sheet);
        // Nobody has chosen a text yet, so the sheet must have fetched with the first preset by
        // itself.
        QCOMPARE(sentText(f.backend->requests("GET", path).first()),
                 WaChatLinkSheet::presets().first());
        // Business name and short form are joined by a dot; failureThenRecovery shows the line
        // without the name.
        QCOMPARE(child<QLabel>(sheet, "waLinkMeta")->text(), "Norvane  ·  wa.me/9190");
        QCOMPARE(child<QLabel>(sheet, "waLinkText")->text(), "https://wa.me/9190?text=Hi");
        // The link comes from the server, so the label must not read it as rich text and change
        // how it looks.
        QCOMPARE(child<QLabel>(sheet, "waLinkText")->textFormat(), Qt::PlainText);

        click(sheet, "waLinkCopy");
        QCOMPARE(QGuiApplication::clipboard()->text(), "https://wa.me/9190?text=Hi");
        QCOMPARE(snackText(sheet), "Link copied");
    }

    // A failure after a good link hides it behind the error; the next good fetch shows the box
    // again, without the business name when the answer has none.
    void failureThenRecovery()
    {
        Host host;
        serveLink("https://wa.me/1");
        WaChatLinkSheet *sheet = shownSheet(host);
        QVERIFY(sheet);
        f.backend->on("GET", path,
                      FakeBackend::json(400, QJsonObject{{"errors", QJsonArray{"No number set"}}}));
        // Preset 2 is a different text from the one the shown link was made for. That is why the
        // old link disappears here, while failedRefetchKeepsTheLinkNotCurrent keeps it.
        click(sheet, "waLinkPreset_2");
        QVERIFY(waitUntil([&] { return !sheet->error().isEmpty(); }));
        QCOMPARE(sheet->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(showsText(sheet, "No number set"));
        // With the link hidden its buttons have to go too, or they would act on a link for another
        // text.
        QVERIFY(!child<QPushButton>(sheet, "waLinkTry")->isVisible());
        // The notice about a link that is not current belongs to a link still on show, so it must
        // not be there at all.
        QVERIFY(!sheet->findChild<QWidget *>("loadedStateStale"));

        // Retry asks again for the same text.
        serveLink("https://wa.me/9", false);
        auto *retry = child<QPushButton>(sheet, "errorRetryButton");
        sheet->adjustSize(); // as its sheet host does on the new page's size
        // The button needs a size as well as visibility, which the layout gives it some passes
        // after the error page appears.
        QVERIFY(waitUntil([&] { return retry->isVisible() && retry->height() > 0; }));
        retry->click();
        QVERIFY(waitUntil([&] { return sheet->link() == "https://wa.me/9"; }));
        // The retry repeats the text of the failed fetch, preset 2, and does not go back to the
        // first one.
        QCOMPARE(sentText(f.backend->requests("GET", path).last()), WaChatLinkSheet::presets().at(2));

        serveLink("https://wa.me/2", false);
        click(sheet, "waLinkPreset_1");
        QVERIFY(waitUntil([&] { return sheet->link() == "https://wa.me/2"; }));
        // The answer had no name, so the line holds the short form without a leading dot.
        QCOMPARE(child<QLabel>(sheet, "waLinkMeta")->text(), "wa.me/9190");
        QCOMPARE(sentText(f.backend->requests("GET", path).last()),
                 WaChatLinkSheet::presets().at(1));
    }

    // A failed fetch for the text of the shown link keeps the link, its box and its buttons
    // under the not-current notice; Try again asks for the same text and brings the new link.
    void failedRefetchKeepsTheLinkNotCurrent()
    {
        Host host;
        serveLink("https://wa.me/1");
        WaChatLinkSheet *sheet = shownSheet(host);
        QVERIFY(sheet);
        QCOMPARE(sheet->state()->phase(), LoadedStateView::Phase::Rows);
        f.backend->on(
            "GET", path,
            FakeBackend::json(500, QJsonObject{{"errors", QJsonArray{"Link service down"}}}));
        // Preset 0 is the text the shown link was made for, so the link still fits the text
        // although it could not be renewed.
        click(sheet, "waLinkPreset_0");
        QVERIFY(waitUntil([&] { return !sheet->error().isEmpty(); }));
        // Stale stands between Rows and Failed: the content stays and a notice is put over it.
        QCOMPARE(sheet->state()->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(sentText(f.backend->requests("GET", path).last()),
                 WaChatLinkSheet::presets().first());
        QCOMPARE(child<QLabel>(sheet, "waLinkText")->text(), "https://wa.me/1");
        QVERIFY(child<QLabel>(sheet, "waLinkText")->isVisible());
        QVERIFY(child<QPushButton>(sheet, "waLinkCopy")->isVisible());
        QVERIFY(child<QWidget>(sheet, "loadedStateStale")->isVisible());
        QCOMPARE(child<QLabel>(sheet, "loadedStateStaleTitle")->text(),
                 LoadedStateView::staleText());
        // The server's reason appears in the notice, under the fixed title.
        QCOMPARE(child<QLabel>(sheet, "loadedStateStaleMessage")->text(), sheet->error());
        // The notice has a retry of its own, so the button of the full error page must not show
        // beside it.
        QVERIFY(!child<QPushButton>(sheet, "errorRetryButton")->isVisible());
        click(sheet, "waLinkCopy");
        // The kept link must still work, not just be displayed.
        QCOMPARE(QGuiApplication::clipboard()->text(), "https://wa.me/1");

        serveLink("https://wa.me/5");
        click(sheet, "loadedStateStaleRetry");
        QVERIFY(waitUntil([&] { return sheet->link() == "https://wa.me/5"; }));
        QCOMPARE(sentText(f.backend->requests("GET", path).last()),
                 WaChatLinkSheet::presets().first());
        QCOMPARE(sheet->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(child<QLabel>(sheet, "waLinkText")->text(), "https://wa.me/5");
        // A good answer takes the notice away again.
        QVERIFY(!child<QWidget>(sheet, "loadedStateStale")->isVisible());

        // A failed fetch for another text shows the failure alone, never the earlier link.
        f.backend->on(
            "GET", path,
            FakeBackend::json(500, QJsonObject{{"errors", QJsonArray{"Link service down"}}}));
        // Another text than that of the link on show: the link would now be wrong for it, so the
        // phase is Failed and not Stale.
        click(sheet, "waLinkPreset_1");
        QVERIFY(
            waitUntil([&] { return sheet->state()->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(!child<QLabel>(sheet, "waLinkText")->isVisible());
        QVERIFY(!child<QWidget>(sheet, "loadedStateStale")->isVisible());
    }

    // A failed first fetch shows the failure with Retry and no link box, not a notice over an
    // empty one.
    void failedFirstFetchShowsTheFailure()
    {
        Host host;
        f.backend->on(
            "GET", path,
            FakeBackend::json(500, QJsonObject{{"errors", QJsonArray{"Link service down"}}}));
        // The answer is a failure, yet the sheet is returned, since shownSheet waits for the end
        // of loading and not for a link.
        WaChatLinkSheet *sheet = shownSheet(host);
        QVERIFY(sheet);
        QCOMPARE(sheet->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!child<QLabel>(sheet, "waLinkText")->isVisible());
        QVERIFY(!child<QPushButton>(sheet, "waLinkCopy")->isVisible());
        // There is no earlier link that could be out of date.
        QVERIFY(!sheet->findChild<QWidget *>("loadedStateStale"));
        QVERIFY(sheet->findChild<QPushButton *>("errorRetryButton"));
    }

    void presetChipsReadOnTheirWhite_data()
    {
        QTest::addColumn<bool>("hovered");
        QTest::newRow("at rest") << false;
        QTest::newRow("hovered") << true;
    }

    // Under the application's style sheet each preset chip keeps dark text on its white, not the
    // filled buttons' white text (a blank chip) nor their blue fill.
    void presetChipsReadOnTheirWhite()
    {
        QFETCH(bool, hovered);
        // Declared before the host, so it is destroyed after it: the widgets live and die under
        // the same style sheet.
        const norvane::test::AppLookScope look;
        Host host;
        serveLink("https://wa.me/1");
        WaChatLinkSheet *sheet = shownSheet(host);
        QVERIFY(sheet);
        for (int i = 0; i < WaChatLinkSheet::presets().size(); ++i) {
            auto *chip = child<QPushButton>(sheet, QStringLiteral("waLinkPreset_%1").arg(i));
            if (hovered) {
                QTest::mouseMove(chip, chip->rect().center());
                // The hover state follows the mouse through the event loop, so it is waited for; a
                // picture taken at once could show the chip at rest.
                QTRY_VERIFY(chip->underMouse());
            }
            // The chip is judged by its painted pixels, as a wrong rule in the style sheet would
            // not show in its properties.
            const QImage face = chip->grab().toImage();
            int dark = 0, filled = 0;
            for (int y = 0; y < face.height(); ++y)
                for (int x = 0; x < face.width(); ++x) {
                    const QColor c = face.pixelColor(x, y);
                    // qGray runs from 0 for black to 255 for white, so white counts in neither
                    // sum. A strong blue such as (10, 90, 200) has a grey of 79 and counts in
                    // both, which is why dark pixels alone do not prove dark text and the blue
                    // ones are counted separately.
                    dark += qGray(c.rgb()) < 110;
                    filled += c.blue() > 100 && c.red() < 60;
                }
            // White text on white would give about no dark pixels; more than 20 means that letters
            // were drawn.
            QVERIFY2(dark > 20, qPrintable(QStringLiteral("chip %1: %2 dark").arg(i).arg(dark)));
            QVERIFY2(filled == 0, qPrintable(QStringLiteral("chip %1: %2 blue").arg(i).arg(filled)));
        }
    }

    // Under the application's field padding the ready message shows its two lines.
    void messageShowsTwoLines()
    {
        const norvane::test::AppLookScope look;
        Host host;
        serveLink("https://wa.me/1");
        WaChatLinkSheet *sheet = shownSheet(host);
        QVERIFY(sheet);
        auto *field = child<QPlainTextEdit>(sheet, "waLinkMessage");
        // Two lines plus the document's margin above and below: with a line spacing of 17 and a
        // margin of 4 that is 34 + 8 = 42 pixels. It is worked out from the field's own font, so
        // the check holds on machines with other fonts.
        const int need = 2 * field->fontMetrics().lineSpacing() +
                         int(2 * field->document()->documentMargin());
        // The viewport is measured, not the field, because the style's padding takes its share of
        // the field's height.
        QTRY_VERIFY2(field->viewport()->height() >= need,
                     qPrintable(QStringLiteral("viewport %1 for two lines needing %2")
                                    .arg(field->viewport()->height())
                                    .arg(need)));
    }

    // Of two overlapping fetches for the same text the newer link stands.
    void newestLinkWins()
    {
        Host host;
        serveLink("https://wa.me/1");
        WaChatLinkSheet *sheet = shownSheet(host);
        QVERIFY(sheet);
        // Both answers have the same shape and differ in the link alone, so the final link tells
        // which of them was taken.
        const auto link = [](const QString &to) {
            return FakeBackend::json(200, QJsonObject{{"link", to}, {"display", "wa.me/9190"}});
        };
        // Passes the two answers, a way to start a fetch and the state that must hold at the end.
        // detach starts a fetch without waiting for it, so that a second one can overlap it. The
        // result is empty if the newer answer stood, otherwise it says what went wrong.
        const QString failure = norvane::test::olderAnswerLoses(
            *f.backend, {"GET", path, link("https://wa.me/older"), link("https://wa.me/newer"),
                         [&] { detach(sheet->fetch()); },
                         [&] {
                             return sheet->link() == "https://wa.me/newer" &&
                                    sheet->state()->phase() == LoadedStateView::Phase::Rows;
                         }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Tries links with and without a web scheme. The last row shows that the scheme alone does not
    // decide: https without a host is refused too.
    void onlyWebLinksOpen_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://wa.me/9190?text=Hi" << true;
        QTest::newRow("http") << "http://wa.me/9190" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("phone") << "tel:+919876543210" << false;
        QTest::newRow("app scheme") << "whatsapp://send?phone=9190" << false;
        QTest::newRow("no host") << "https:///path" << false;
    }
    void onlyWebLinksOpen()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        Host host;
        serveLink(link);
        norvane::test::FakeUrlLauncher &launcher = norvane::test::fakeUrlLauncher();
        // The launcher is shared by the rows, so links opened by an earlier one are removed before
        // counting.
        launcher.opened.clear();
        WaChatLinkSheet *sheet = shownSheet(host);
        QVERIFY(sheet);
        click(sheet, "waLinkTry");
        // A refused link must not reach the launcher at all; the message alone would not prove
        // that.
        QCOMPARE(launcher.opened.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(launcher.opened.first(), QUrl(link));
        else
            QCOMPARE(snackText(sheet), "Only web links can be opened");
    }

    void shareHandsOverTheLink()
    {
        Host host;
        serveLink("https://wa.me/3");
        WaChatLinkSheet *sheet = shownSheet(host);
        QVERIFY(sheet);
        // The list of shared texts outlives a single test, so it is emptied before the count is
        // checked.
        norvane::test::fakeSharing().texts.clear();
        await(sheet->share());
        QCOMPARE(norvane::test::fakeSharing().texts.size(), 1);
        // What is shared is the link itself, not the message that was typed into it.
        QCOMPARE(norvane::test::fakeSharing().texts.first().text, "https://wa.me/3");
    }
};
NORVANE_TEST(TstWaChatLinkSheet)

#include "tst_wa_chat_bars.moc"
