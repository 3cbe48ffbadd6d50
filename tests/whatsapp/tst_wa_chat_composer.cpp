/*
 * Drives the WhatsApp chat pane through its real widgets against a fake backend and checks what
 * the user sees, what is requested and what the composer holds afterwards. Each test opens a pane
 * on a canned thread, programs the backend's answer, acts, then waits for the pane to settle.
 * Where the middle of a request matters, the reply is held, the state inspected, and the reply
 * then released. Answers have to be registered before the action that asks for them. Both test
 * classes start and stop a fixture around each test, so no pane or backend is carried from one to
 * the next.
 */
#include "chat_fixture.h"
#include "support/fake_file_saver.h"
#include "support/fake_url_launcher.h"
#include "support/machine_zone.h"
#include "support/norvane_test.h"

#include "core/net/net.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/time_picker_dialog.h"
#include "features/whatsapp/models/wa_chat_list_model.h"
#include "features/whatsapp/services/whatsapp_template_service.h"
#include "features/whatsapp/widgets/wa_chat_delegate.h"
#include "features/whatsapp/widgets/wa_chat_sheets.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

using norvane::test::await;
using norvane::test::child;
using norvane::test::showsText;
using norvane::test::waitUntil;

namespace {
const QString kSend = QStringLiteral("/api/whatsapp/send/");

// Looked up by object name on each call, so callers keep no pointer to the input.
QPlainTextEdit *composer(QWidget *pane)
{
    return child<QPlainTextEdit>(pane, "waComposer");
}

const QString kSchedule = QStringLiteral("/api/whatsapp/scheduled/");

// Picks "Send this message later" from the pane's menu.
void pickLater(QWidget *pane)
{
    // The menu gets its actions when it is about to show, so the signal is emitted by hand before
    // the actions are read. Scheduling is the last entry when the thread carries can_schedule;
    // without that flag last() would trigger some other action.
    auto *more = child<QMenu>(pane, "waMoreMenu");
    emit more->aboutToShow();
    more->actions().last()->trigger();
}

// Takes the day the open "when" dialog offers; the time picker follows it. moment: the two
// as the pane will send them.
TimePickerDialog *acceptDay(QDialog *when, QDateTime *moment = nullptr)
{
    // The day is read while the dialog is still open, because accept() closes it.
    const QDate day = child<QCalendarWidget>(when, "datePickerCalendar")->selectedDate();
    when->accept();
    // The result is null when no time picker turns up or the dialog is of another type, so callers
    // verify the pointer before they use it.
    auto *time = qobject_cast<TimePickerDialog *>(norvane::test::waitForDialog("timePickerDialog"));
    // Hour and minute are copied without seconds, since the pane schedules to the minute. The
    // fixed offset of 19800 seconds is 5 h 30 min east of UTC, so the moment is India time
    // whatever zone the machine is in.
    if (time && moment)
        *moment =
            QDateTime(day, QTime(time->time().hour(), time->time().minute()), QTimeZone(19800));
    return time;
}

// Every request since the last clear, as "METHOD path".
QStringList sentSince(const FakeBackend &backend)
{
    // Kept in the order of the backend's record, so a comparison checks order and count together.
    // Query strings are not part of the entries.
    QStringList out;
    for (const RecordedRequest &r : backend.requests())
        out << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
    return out;
}

// Replaces whatever the composer holds and presses one key, Return unless told otherwise. Nothing
// is awaited here; the caller waits for the effect.
void typeAndEnter(QWidget *pane, const QString &text, Qt::Key key = Qt::Key_Return,
                  Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QPlainTextEdit *input = composer(pane);
    input->setFocus();
    input->setPlainText(text);
    // setPlainText leaves the cursor at the start. Without this move Shift+Enter on "line" would
    // give a break before the word instead of "line" followed by one.
    input->moveCursor(QTextCursor::End);
    QTest::keyClick(input, key, mods);
}
} // namespace

// Sending from the composer: Enter sends and Shift+Enter breaks the line, the pending bubble,
// a refused send giving the text back, notes, the 24-hour window and the "More" menu.
class TstWaChatComposer : public QObject
{
    Q_OBJECT
    ChatPaneFixture f;

private slots:
    void init() { f.start(); }
    void cleanup()
    {
        // Two schedule tests shorten this limit, which outlives a single pane. It is restored here
        // and not at the end of those tests because a failing QVERIFY returns from the test at
        // once.
        net::setIdleLimit(net::defaultTimeout);
        f.stop();
    }

    void enterSendsAndRefreshesWhole()
    {
        WhatsAppChatPane *pane = f.open(waThreadJson({waMsg(1, "IN", "Hi", kT1)}));
        QSignalSpy changed(pane, &WhatsAppChatPane::changed);
        // The answer is defined first and then held back, which keeps the send in flight until
        // release() below and lets the pending state be examined without a race.
        f.backend->on("POST", kSend, FakeBackend::json(200, QJsonObject{{"success", true}}));
        f.backend->hold("POST", kSend);

        typeAndEnter(pane, "  ");
        QCOMPARE(f.backend->pendingReplies("POST", kSend), 0); // blank sends nothing

        typeAndEnter(pane, "  Hello there  ");
        // Waits until the request has reached the backend, so the checks that follow look at a
        // send that has really begun.
        QVERIFY(f.backend->waitForHeld("POST", kSend, 1));
        QVERIFY(pane->isSending());
        QVERIFY(composer(pane)->toPlainText().isEmpty());
        // The pending bubble is appended after the loaded messages, so it is the last row.
        const int last = pane->listModel()->rowCount() - 1;
        QCOMPARE(pane->listModel()->index(last).data(WaChatListModel::StatusRole).toString(),
                 QStringLiteral("PENDING"));
        typeAndEnter(pane, "second"); // a send is running: nothing more goes
        QCOMPARE(f.backend->requests("POST", kSend).size(), 1);

        // The thread as it stands after the send. It has to be in place before the release,
        // because the answer to the POST sets off the refresh that reads it.
        f.backend->on("GET", kThread,
                      FakeBackend::json(200, waThreadJson({waMsg(1, "IN", "Hi", kT1),
                                                           waMsg(2, "OUT", "Hello there", kT1)})));
        // Counted before the release for the same reason: the refresh may run as soon as the reply
        // is out.
        const int threadsBefore = f.threadRequests().size();
        f.backend->release("POST", kSend);
        QVERIFY(waitUntil([&] { return !pane->isSending(); }));
        // The typed text had two spaces on either side; the body carries it trimmed.
        QCOMPARE(f.backend->requests("POST", kSend).first().json().toObject(),
                 (QJsonObject{{"phone", kChatPhone}, {"message", "Hello there"}}));
        QCOMPARE(f.threadRequests().size(), threadsBefore + 1);
        // A missing query item reads as an empty string. No after_id means the whole thread was
        // asked for, not just the messages after a known one.
        QCOMPARE(QUrlQuery(f.threadRequests().last().query).queryItemValue("after_id"), QString());
        // One signal for the complete send, although the pane changed twice on the way: the
        // pending bubble, then the refreshed thread.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(pane->listModel()->rowCount(), 3); // day, two messages, no pending bubble
    }

    void shiftEnterBreaksTheLineAndKeypadEnterSends()
    {
        WhatsAppChatPane *pane = f.open(waThreadJson({}));
        f.backend->on("POST", kSend, FakeBackend::json(200, QJsonObject{{"success", true}}));
        typeAndEnter(pane, "line", Qt::Key_Return, Qt::ShiftModifier);
        // The break lands behind the word and the text stays in the composer, so the key was
        // handled as editing and not as a send.
        QCOMPARE(composer(pane)->toPlainText(), QStringLiteral("line\n"));
        QCOMPARE(f.backend->pendingReplies("POST", kSend), 0);
        // The keypad's key has its own code and arrives with KeypadModifier set. A handler that
        // accepted Enter only with no modifiers at all would miss it.
        typeAndEnter(pane, "go", Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(f.backend->waitForRequests("POST", kSend, 1));
    }

    // A refused send gives the text back to an empty composer, leaves a newly typed text
    // alone, and names the server's reason or the window-or-token text.
    void refusedSendKeepsText_data()
    {
        // Each row answers with HTTP 200; the refusal lies in "success" being false. A pane that
        // looked at the status alone would take these for sent messages.
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("typedMeanwhile");
        QTest::addColumn<QString>("snack");
        QTest::newRow("reason") << QJsonObject{{"success", false}, {"error_text", "Window closed"}}
                                << false << "Couldn't send: Window closed";
        QTest::newRow("no reason")
            << QJsonObject{{"success", false}} << false
            << "Couldn't send -- the WhatsApp API token isn't set yet, or the 24h reply window "
               "is closed.";
        QTest::newRow("typed meanwhile")
            << QJsonObject{{"success", false}, {"error_text", "No"}} << true << "Couldn't send: No";
    }
    void refusedSendKeepsText()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, typedMeanwhile);
        QFETCH(QString, snack);
        WhatsAppChatPane *pane = f.open(waThreadJson({}));
        f.backend->on("POST", kSend, FakeBackend::json(200, answer));
        // Held so that the row with newly typed text can change the composer between the send and
        // its refusal.
        f.backend->hold("POST", kSend);
        typeAndEnter(pane, "Are you there?");
        QVERIFY(f.backend->waitForHeld("POST", kSend, 1));
        // The composer was emptied when the send started, so this text counts as typed afterwards
        // and must survive the refusal.
        if (typedMeanwhile)
            composer(pane)->setPlainText("new words");
        f.backend->release("POST", kSend);
        QVERIFY(waitUntil([&] { return !pane->isSending(); }));
        // Traced: "Are you there?" is sent and the composer cleared. With nothing typed since, the
        // refusal puts it back; with "new words" there, putting it back would overwrite the user's
        // typing.
        QCOMPARE(composer(pane)->toPlainText(),
                 typedMeanwhile ? QStringLiteral("new words") : QStringLiteral("Are you there?"));
        QCOMPARE(snackText(pane), snack);
        // The thread had no messages, so even the day heading that came with the pending bubble
        // has to go.
        QCOMPARE(pane->listModel()->rowCount(), 0); // the pending bubble is gone
    }

    void sendWithoutAnswerEndsLikeARefusal()
    {
        WhatsAppChatPane *pane = f.open(waThreadJson({}));
        // Done after the pane has loaded, since opening it needs the backend. What fails here is
        // the connection itself, so there is no answer body to take a reason from.
        f.backend.reset(); // nothing listens any more
        typeAndEnter(pane, "Hello");
        // A longer wait than the default, as the end of the send depends on the network layer
        // giving up.
        QVERIFY(waitUntil([&] { return !pane->isSending(); }, 15000));
        QCOMPARE(composer(pane)->toPlainText(), QStringLiteral("Hello"));
        // The part after the prefix is the network layer's own wording, so just the prefix is
        // compared.
        QVERIFY(snackText(pane).startsWith(QStringLiteral("Couldn't send: ")));
    }

    void noteModeSavesANote()
    {
        // The can_note flag is what makes the note toggle usable in this thread.
        WhatsAppChatPane *pane =
            f.open(waThreadJson({waMsg(1, "IN", "Hi", kT1)}, {{"can_note", true}}));
        f.backend->on("POST", "/api/whatsapp/notes/",
                      FakeBackend::json(201, QJsonObject{{"id", 40},
                                                         {"text", "Call at 5"},
                                                         {"author", "Meena"},
                                                         {"at", "2026-03-05T11:00:00+05:30"}}));
        norvane::test::click(pane, "waNoteToggle");
        QVERIFY(pane->noteMode());
        typeAndEnter(pane, "Call at 5");
        // The saved note is added to the pane's thread from the POST's answer; the wait ends when
        // it has arrived.
        QVERIFY(waitUntil([&] { return pane->thread().notes.size() == 1; }));
        // In note mode Enter must not reach the customer, so the send path has to stay untouched.
        QCOMPARE(f.backend->requests("POST", kSend).size(), 0);
        QCOMPARE(f.backend->requests("POST", "/api/whatsapp/notes/").first().json().toObject(),
                 (QJsonObject{{"phone", kChatPhone}, {"text", "Call at 5"}}));
        QVERIFY(composer(pane)->toPlainText().isEmpty());
        // Saving leaves the mode on, so several notes can be written in a row.
        QVERIFY(pane->noteMode());
        const int last = pane->listModel()->rowCount() - 1;
        QCOMPARE(pane->listModel()->index(last).data(WaChatListModel::KindRole).toInt(),
                 int(WaChatEntry::Kind::Note));

        // A full refresh whose can_note is false ends note mode.
        f.backend->on("GET", kThread, FakeBackend::json(200, waThreadJson({})));
        // Awaited, so the mode is read after the new flags have been applied. It was still on just
        // before, which ties its end to this refresh.
        QVERIFY(await(pane->refresh(true)));
        QVERIFY(!pane->noteMode());
    }

    // Outside the window the composer stays; the banner offers a template only with the right.
    void windowBannerAndMenuFollowTheFlags_data()
    {
        // The flags go into the thread's JSON; the other two columns are what the pane must derive
        // from them.
        QTest::addColumn<QJsonObject>("flags");
        QTest::addColumn<bool>("templateButton");
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("no rights") << QJsonObject{} << false << QStringList{"Quick reply"};
        QTest::newRow("every right")
            << QJsonObject{{"can_send_template", true},
                           {"can_send_media", true},
                           {"can_schedule", true}}
            << true
            << QStringList{"Quick reply", "Approved template", "Photo / PDF / file",
                           "Send this message later"};
    }
    void windowBannerAndMenuFollowTheFlags()
    {
        QFETCH(QJsonObject, flags);
        QFETCH(bool, templateButton);
        QFETCH(QStringList, menu);
        // Added to every row here, so the rows differ in rights alone and the closed window is
        // common to both.
        flags.insert("window", QJsonObject{{"open", false}});
        WhatsAppChatPane *pane = f.open(waThreadJson({}, flags));
        QVERIFY(child<QWidget>(pane, "waWindowBanner")->isVisible());
        QVERIFY(showsText(pane, templateButton
                                    ? "WhatsApp only allows an approved template now."
                                    : "ask root to turn on 'Approved-template send' for you."));
        // Both rows show the banner; the button inside it follows can_send_template.
        QCOMPARE(child<QWidget>(pane, "waWindowTemplate")->isVisible(), templateButton);
        QVERIFY(composer(pane)->isEnabled());
        auto *more = child<QMenu>(pane, "waMoreMenu");
        emit more->aboutToShow();
        QStringList items;
        for (QAction *a : more->actions())
            items << a->text();
        // Order is compared as well as content. Other tests rely on it when they take the first
        // action for quick replies and the last for scheduling.
        QCOMPARE(items, menu);
    }

    // A schedule that times out is not confirmed: the chat's scheduled list is read, and when
    // the text is not there (another text at that time does not count) the composer keeps it.
    void scheduleTimeoutIsCheckedAgainstTheScheduledList()
    {
        // With the reply held, the POST would otherwise run into the normal, longer limit. 200 ms
        // makes it time out quickly; cleanup() restores the default.
        net::setIdleLimit(std::chrono::milliseconds(200));
        const QJsonObject flags{{"can_schedule", true}};
        WhatsAppChatPane *pane = f.open(waThreadJson({}, flags));
        f.backend->hold("POST", kSchedule);
        composer(pane)->setPlainText("Call me at 5");
        pickLater(pane);
        QDialog *when = norvane::test::waitForDialog("datePickDialog");
        QVERIFY(when);
        QDateTime at;
        // The moment is needed now because the fake thread below must contain an entry at exactly
        // the time the pane is about to send.
        TimePickerDialog *time = acceptDay(when, &at);
        QVERIFY(time);
        // The decoy shares the minute but not the text, so a check that compared times alone would
        // wrongly report the message as scheduled.
        QJsonObject scheduled = flags;
        scheduled.insert("scheduled",
                         QJsonArray{QJsonObject{{"id", 9},
                                                {"preview", "Happy Diwali"},
                                                {"send_at", at.toUTC().toString(Qt::ISODate)}}});
        f.backend->on("GET", kThread, FakeBackend::json(200, waThreadJson({}, scheduled)));
        // Drops the requests made while opening the pane, leaving the record to what accepting the
        // time sets off.
        f.backend->clear();
        time->accept();
        QVERIFY(waitUntil([&] {
            return snackText(pane) ==
                   QStringLiteral("The message was not scheduled. You can try again.");
        }));
        QCOMPARE(composer(pane)->toPlainText(), QStringLiteral("Call me at 5"));
        // One POST, then one read of the thread. A second POST here would mean the pane repeated a
        // schedule whose outcome it did not know.
        QCOMPARE(sentSince(*f.backend), (QStringList{"POST " + kSchedule, "GET " + kThread}));
        // The key lets a server that honours it recognise a repeat of the same request.
        QVERIFY(
            !f.backend->requests("POST", kSchedule).first().header("Idempotency-Key").isEmpty());
        // Frees the reply still held, so none is outstanding when the fixture stops.
        f.backend->releaseAll();
    }

    // The check after a time-out reads a zone-less send time as India time: the message
    // scheduled at that minute is found on a machine in another zone.
    void scheduleTimeoutFindsAZonelessIndiaTime()
    {
        // A named local, so it lives until the end of the function and covers both the picking and
        // the later check.
        const norvane::test::MachineZone zone("America/New_York");
        net::setIdleLimit(std::chrono::milliseconds(200));
        const QJsonObject flags{{"can_schedule", true}};
        WhatsAppChatPane *pane = f.open(waThreadJson({}, flags));
        f.backend->hold("POST", kSchedule);
        composer(pane)->setPlainText("Call me at 5");
        pickLater(pane);
        QDialog *when = norvane::test::waitForDialog("datePickDialog");
        QVERIFY(when);
        QDateTime at;
        TimePickerDialog *time = acceptDay(when, &at);
        QVERIFY(time);
        // Here text and minute both match, but send_at is written without an offset. For example,
        // 2026-03-05T17:00:00 means 11:30 UTC in India and 22:00 UTC in New York; read in the
        // machine's zone it would miss the scheduled moment by ten and a half hours.
        QJsonObject scheduled = flags;
        scheduled.insert("scheduled",
                         QJsonArray{QJsonObject{{"id", 9},
                                                {"preview", "Call me at 5"},
                                                {"send_at", at.toString("yyyy-MM-ddTHH:mm:ss")}}});
        f.backend->on("GET", kThread, FakeBackend::json(200, waThreadJson({}, scheduled)));
        time->accept();
        // The POST itself never got an answer, so this success message can come only from finding
        // the entry in the thread.
        QVERIFY(waitUntil([&] { return snackText(pane).startsWith("Scheduled."); }));
        f.backend->releaseAll();
    }

    // A second pick while a schedule runs sends nothing; a refusal is shown and keeps the text.
    void twoPicksScheduleOnceAndRefusalsShow()
    {
        WhatsAppChatPane *pane = f.open(waThreadJson({}, {{"can_schedule", true}}));
        // Answers are handed out in order: the first schedule succeeds, the second is refused with
        // status 400.
        f.backend->onSequence("POST", kSchedule,
                              {FakeBackend::json(201, QJsonObject{{"id", 9}}),
                               FakeBackend::json(400, QJsonObject{{"error", "Window closed"}})});
        f.backend->hold("POST", kSchedule);
        composer(pane)->setPlainText("Call me at 5");
        pickLater(pane);
        QDialog *when = norvane::test::waitForDialog("datePickDialog");
        QVERIFY(when);
        TimePickerDialog *time = acceptDay(when);
        QVERIFY(time);
        time->accept();
        QVERIFY(f.backend->waitForHeld("POST", kSchedule, 1));
        // The first POST is still held at this point, so the pane is busy with a schedule when the
        // menu entry is triggered again.
        pickLater(pane);
        // Gives a dialog the chance to open; without it the next check could pass merely because
        // pending events had not run.
        QCoreApplication::processEvents();
        QVERIFY(!norvane::test::openDialog("datePickDialog"));
        f.backend->release("POST", kSchedule);
        QVERIFY(waitUntil([&] { return snackText(pane).startsWith("Scheduled."); }));
        QCOMPARE(f.backend->requests("POST", kSchedule).size(), 1);

        composer(pane)->setPlainText("Another");
        pickLater(pane);
        // The same entry opens the dialog again, which shows that the guard was lifted once the
        // first schedule finished.
        when = norvane::test::waitForDialog("datePickDialog");
        QVERIFY(when);
        time = acceptDay(when);
        QVERIFY(time);
        time->accept();
        // The server's "error" text appears as it is, without the "Couldn't send: " prefix that a
        // refused send gets.
        QVERIFY(waitUntil([&] { return snackText(pane) == QStringLiteral("Window closed"); }));
        QCOMPARE(composer(pane)->toPlainText(), QStringLiteral("Another"));
        // The total over the whole test: one for each completed pick and none for the pick made in
        // between.
        QCOMPARE(f.backend->requests("POST", kSchedule).size(), 2);
    }

    void scheduleWithEmptyComposerOnlyHints()
    {
        // The right is granted so that the last menu entry is the scheduling one and the empty
        // text is the sole obstacle.
        WhatsAppChatPane *pane = f.open(waThreadJson({}, {{"can_schedule", true}}));
        auto *more = child<QMenu>(pane, "waMoreMenu");
        emit more->aboutToShow();
        more->actions().last()->trigger();
        QCOMPARE(snackText(pane),
                 QStringLiteral("Type the message first, then pick when to send it."));
        QVERIFY(!norvane::test::openDialog("datePickDialog"));
    }
};
NORVANE_TEST(TstWaChatComposer)

// What leaves the application from a chat: attachments only through the document opener,
// links only when they are web links; and the quick texts sheet.
class TstWaChatOpening : public QObject
{
    Q_OBJECT
    ChatPaneFixture f;

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void adLinksOnlyWhenWeb_data()
    {
        // The decision rests on the scheme. The ftp row shows that a remote address is not enough.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://ads.example/p?id=1" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("ftp") << "ftp://ads.example/x" << false;
    }
    void adLinksOnlyWhenWeb()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        WhatsAppChatPane *pane = f.open(waThreadJson({}));
        auto &launcher = norvane::test::fakeUrlLauncher();
        // The hit is passed in directly, which tests the opening rule without having to find a
        // link on screen.
        pane->openHit({WaChatHit::Kind::AdLink, address, 0});
        QCOMPARE(launcher.opened.size(), opened ? 1 : 0);
        // A refused link must tell the user so, while an opened one leaves no message.
        QCOMPARE(snackText(pane).isEmpty(), opened);
    }

    // A click on the attachment chip downloads it and opens it only when its type is allowed.
    void attachmentClickUsesTheDocumentOpener_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("opened");
        QTest::newRow("pdf") << "brochure.pdf" << QByteArray("application/pdf") << true;
        QTest::newRow("program") << "setup.exe" << QByteArray("application/x-msdownload") << false;
    }
    void attachmentClickUsesTheDocumentOpener()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, type);
        QFETCH(bool, opened);
        // The text is empty, so the attachment is the message's whole content.
        QJsonObject m = waMsg(3, "IN", "", kT1);
        m.insert("media_type", "document");
        m.insert("media_url", "/media/wa/" + file);
        WhatsAppChatPane *pane = f.open(waThreadJson({m}));
        // Both rows serve the same bytes, so the differing outcome must come from the file's name
        // or declared type and not from its content.
        f.backend->on("GET", "/media/wa/" + file, FakeBackend::bytes(200, "%PDF-1.4", type));

        // Find the chip on screen and click it as a user would.
        auto *list = child<QListView>(pane, "waMessageList");
        // The cast is unchecked: it relies on the list using WaChatDelegate, whose hitTest() is
        // needed below.
        auto *delegate = static_cast<WaChatDelegate *>(list->itemDelegate());
        // Row 0 is the day heading, so the single message is row 1.
        const QModelIndex row = pane->listModel()->index(1);
        const QRect rect = list->visualRect(row);
        QPoint at;
        // Probes the row every 3 pixels until hitTest() reports the attachment. A null point
        // stands for "not found yet" and ends both loops once set; row 1 lies below the heading,
        // so a real hit cannot be (0, 0).
        for (int y = rect.top(); y < rect.bottom() && at.isNull(); y += 3)
            for (int x = rect.left(); x < rect.right() && at.isNull(); x += 3)
                if (delegate->hitTest(rect, row, QPoint(x, y)).kind == WaChatHit::Kind::Attachment)
                    at = QPoint(x, y);
        QVERIFY(!at.isNull());
        // visualRect() works in viewport coordinates, so the click has to go to the viewport and
        // not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(f.backend->waitForRequests("GET", "/media/wa/" + file, 1));
        // The download is asynchronous, so each row waits for its own sign of completion: an
        // opened file or a message.
        QVERIFY(waitUntil([&] {
            return opened ? !norvane::test::fakeFileSaver().openedFiles.isEmpty()
                          : !snackText(pane).isEmpty();
        }));
        QCOMPARE(norvane::test::fakeFileSaver().openedFiles.size(), opened ? 1 : 0);
        // Even the allowed file must not go out by way of the URL launcher.
        QVERIFY(norvane::test::fakeUrlLauncher().opened.isEmpty());
    }

    void quickTextsFailureShowsError()
    {
        WhatsAppChatPane *pane = f.open(waThreadJson({}));
        // The error body has no reason in it, so the sheet has to fall back on its own text.
        f.backend->on("GET", "/api/whatsapp-templates/", FakeBackend::json(500, QJsonObject{}));
        auto *more = child<QMenu>(pane, "waMoreMenu");
        emit more->aboutToShow();
        more->actions().first()->trigger();
        LoadedStateView *state = nullptr;
        // The sheet appears some time after the click, so the lookup is repeated and null is
        // tolerated until the view exists and has failed.
        QVERIFY(waitUntil([&] {
            state = norvane::test::findChildWidget<LoadedStateView>(f.host.get(), "waQuickState");
            return state && state->phase() == LoadedStateView::Phase::Failed;
        }));
        auto *error = state->findChild<ErrorRetryBlock *>();
        QCOMPARE(error->message(), QStringLiteral("Failed to load templates"));
        // A failed load must not look like an account that simply has no texts.
        QVERIFY(!showsText(f.host.get(), "No quick texts yet"));

        // Retry loads again; a picked text goes into the composer with its fields filled.
        f.backend->on(
            "GET", "/api/whatsapp-templates/",
            FakeBackend::json(
                200, QJsonArray{QJsonObject{
                         {"id", 1},
                         {"name", "Greeting"},
                         {"content", "Hi {{name}}, {{name}} at {{phone}}{{company}} {{x}}"}},
                         7}));
        norvane::test::click(error, QStringLiteral("errorRetryButton"));
        QVERIFY(waitUntil(
            [&] { return norvane::test::findChildWidget<QWidget>(f.host.get(), "waQuickList"); }));
        // The item that is no template is counted.
        QCOMPARE(state->skipped(), 1);
        auto *list = norvane::test::findChildWidget<QWidget>(f.host.get(), "waQuickList");
        // Just one valid template came back, so the first button found in the list is its tile.
        QTest::mouseClick(list->findChild<QPushButton *>(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !composer(pane)->toPlainText().isEmpty(); }));
        // Both {{name}} fields become Asha and {{phone}} the number. {{company}} is replaced by
        // nothing, so no gap appears after the number, and the unknown {{x}} stays as written.
        QCOMPARE(composer(pane)->toPlainText(),
                 QStringLiteral("Hi Asha, Asha at 919876543210 {{x}}"));
    }

    // The suggested replies: a failure (an answer of the wrong shape included) shows the
    // message and Retry, never the replies of an earlier ask; entries that are no text are
    // counted; a picked reply is the sheet's answer.
    void aiRepliesLoadedState()
    {
        WhatsAppChatPane *pane = f.open(waThreadJson({}));
        const QString path = QStringLiteral("/api/whatsapp/ai/suggest-reply/");
        f.backend->on("POST", path,
                      FakeBackend::json(200, QJsonObject{{"replies", QJsonArray{"Sure", 5, ""}}}));
        // Shared pointers captured by value keep the results alive for the callback even if a
        // failing check returns from this function first. The separate flag is needed because an
        // empty optional may also be a finished answer.
        auto picked = std::make_shared<std::optional<QString>>();
        auto done = std::make_shared<bool>(false);
        // Connected instead of awaited, because the sheet must stay open while the test works with
        // it. With the pane as context the callback is not run once the pane is gone.
        QCoro::connect(wa_chat_sheets::pickAiReply(pane, QStringLiteral("919876543210")), pane,
                       [picked, done](std::optional<QString> reply) {
                           *picked = reply;
                           *done = true;
                       });
        LoadedStateView *state = nullptr;
        QVERIFY(waitUntil([&] {
            state = norvane::test::findChildWidget<LoadedStateView>(f.host.get(), "waAiState");
            return state && state->phase() == LoadedStateView::Phase::Rows;
        }));
        // Three entries came and one is skipped. Since "Sure" and 5 must both be shown, the number
        // is accepted as text and the empty string is the one left out.
        QCOMPARE(state->skipped(), 1);
        QVERIFY(showsText(state, "Sure"));
        QVERIFY(showsText(state, "5"));

        // Try again fails: the earlier replies are not shown.
        f.backend->on("POST", path, FakeBackend::json(500, QJsonObject{{"error", "AI down"}}));
        click(f.host.get(), "waAiTryAgain");
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QCOMPARE(state->message(), QStringLiteral("AI down"));
        QVERIFY(!showsText(state, "Sure"));

        // Replies that are no list: a failure too.
        f.backend->on("POST", path, FakeBackend::json(200, QJsonObject{{"replies", "Sure"}}));
        // Emitted in place of a click on Retry; the same view is reused for the new request.
        emit state->retryRequested();
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(!showsText(state, "Sure"));

        f.backend->on("POST", path,
                      FakeBackend::json(200, QJsonObject{{"replies", QJsonArray{"Call you soon"}}}));
        emit state->retryRequested();
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
        // The count belongs to the latest answer; the entry skipped in the first one is not
        // carried over.
        QCOMPARE(state->skipped(), 0);
        QPushButton *tile = nullptr;
        // Takes a button that is visible and shows the reply, because the view may hold other
        // buttons, such as the one for retrying.
        for (QPushButton *b : state->findChildren<QPushButton *>())
            if (b->isVisible() && showsText(b, "Call you soon"))
                tile = b;
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return *done; }));
        // If the sheet had closed without a choice, value_or gives an empty string and the
        // comparison fails cleanly instead of reading an empty optional.
        QCOMPARE(picked->value_or(QString()), QStringLiteral("Call you soon"));
    }
};
NORVANE_TEST(TstWaChatOpening)

#include "tst_wa_chat_composer.moc"
