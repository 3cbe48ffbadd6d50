/*
 * Checks adding a follow-up to a lead in two layers: first the service that posts it, then the
 * sheet that collects note, day and time. A fake backend, rebuilt for each test, records what is
 * sent and gives prepared answers, so the tests assert on request bodies as well as on widgets.
 * Sheet tests share one pattern: open the sheet to get a task, drive the widgets, then await the
 * task, which completes once the sheet has closed. The machine's time zone and the network idle
 * limit are changed in a few tests, since days are counted in India's time and an unanswered save
 * has its own path.
 */
#include "lead_activity_fixture.h"
#include "lead_list_fixture.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/net/net.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/time_picker_dialog.h"
#include "core/widgets/date_pick_dialog.h"
#include "features/lead_list/services/follow_up_service.h"
#include "features/lead_list/services/lead_list_cache.h"
#include "features/lead_list/services/lead_list_state.h"
#include "features/lead_list/widgets/follow_up_modal.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace lead_list_test;
using norvane::test::await;
using norvane::test::child;
using norvane::test::click;
using norvane::test::showsText;
using norvane::test::typeText;
using norvane::test::waitForDialog;
using norvane::test::waitUntil;

namespace {

// Both the read of earlier follow-ups and the save use this path, so the tests tell them apart by
// method. The 7 has to match the id in leadSeven() and in the direct service calls.
const QString kFollowUps = QStringLiteral("/api/lead-followups/7/");

// Text that is not a JSON object gives an empty object instead of an error, so a typo in an
// expected literal shows up as a comparison with {}.
QJsonObject followUpParse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Turns the outcome of a task into text that QCOMPARE can show. A task that succeeds gives the
// marker text, which matches no expected message, so a missing failure fails the test. Exceptions
// other than AppError pass through.
QString followUpFailure(QCoro::Task<> task)
{
    try {
        await(std::move(task));
    } catch (const AppError &e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

// Builds a moment from India's wall clock with a fixed offset from UTC, so the result does not
// depend on the zone the test machine runs in.
QDateTime indiaTime(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone(date_utils::kIstOffsetSeconds));
}

// The values double as positions in the list that picker() gets: DatePicker is 0 and TimePicker is
// 1. Reordering them would swap the two fields in the sheet tests.
enum FollowUpPicker { DatePicker, TimePicker };

// The date and time fields, in that order.
LeadSheetPickerField *picker(FollowUpModal *modal, FollowUpPicker which)
{
    // The fields are told apart by position alone. Any count other than two gives null, so a third
    // field added to the sheet does not silently shift the positions.
    const auto fields = modal->findChildren<LeadSheetPickerField *>();
    return fields.size() == 2 ? fields.at(which) : nullptr;
}

// Reads the label inside the field, which is what the user sees, and not the value the sheet
// holds. Tests check selectedDate() and selectedTime() separately.
QString pickerText(FollowUpModal *modal, FollowUpPicker which)
{
    return child<QLabel>(picker(modal, which), "pickerText")->text();
}

} // namespace

// Writing a follow-up: what is sent and how refusals read.
class TstFollowUpService : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Filled by signedInBackend() in init(), so that the Authorization header can be compared with
    // the token of this very sign-in.
    QString m_token;

private slots:
    // Qt Test calls this before each test function and again before each data row, so recorded
    // requests do not carry over from one row to the next.
    void init() { m_backend = lead_activity_test::signedInBackend(&m_token); }
    void cleanup() { m_backend.reset(); }

    void sendsNoteDayAndOptionalTime()
    {
        // A 204 has no body, so this also shows that addFollowUp() completes without one to parse.
        m_backend->on("POST", kFollowUps, FakeBackend::empty(204));
        await(FollowUpService::addFollowUp("2025-03-04", 7, "Call back", QStringLiteral("09:05")));
        // The time argument is left out here. The second expected body below therefore has no
        // follow_up_time key, neither as null nor as an empty string.
        await(FollowUpService::addFollowUp("2025-03-05", 7, "No time"));
        const QList<RecordedRequest> sent = m_backend->requests("POST", kFollowUps);
        QCOMPARE(sent.size(), 2);
        // Whole objects are compared, so a field added to the body by accident fails the test just
        // as a missing one does.
        QCOMPARE(sent[0].json().toObject(),
                 followUpParse(R"({"note":"Call back","follow_up_date":"2025-03-04",
                     "follow_up_time":"09:05"})"));
        QCOMPARE(sent[1].json().toObject(),
                 followUpParse(R"({"note":"No time","follow_up_date":"2025-03-05"})"));
        QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer ") + m_token.toUtf8());
        QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
    }

    // The first two rows carry a readable reason, under "error" or under "detail", and that reason
    // becomes the message. The last two have no JSON to read and fall back to the general text.
    void refusalTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("error") << 400 << QByteArray(R"({"error":"Date is in the past"})")
                               << "Date is in the past";
        QTest::newRow("denied") << 403 << QByteArray(R"({"detail":"Not your lead"})")
                                << "Not your lead";
        QTest::newRow("error page")
            << 500 << QByteArray("<html>Server Error</html>") << "Failed to add follow-up";
        QTest::newRow("empty") << 400 << QByteArray() << "Failed to add follow-up";
    }
    void refusalTexts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // Each body is labelled application/json, the HTML page too. The service therefore cannot
        // rely on the content type to know that a body can be parsed.
        m_backend->on("POST", kFollowUps, FakeBackend::bytes(status, body, "application/json"));
        QCOMPARE(followUpFailure(FollowUpService::addFollowUp("2025-03-04", 7, "x")), message);
    }

    void timeParamPadsBothParts_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("morning") << QTime(9, 5) << "09:05";
        // Seconds are cut off and not rounded: 22:15:40 stays 22:15 and does not become 22:16.
        QTest::newRow("evening") << QTime(22, 15, 40) << "22:15";
        QTest::newRow("midnight") << QTime(0, 0) << "00:00";
    }
    void timeParamPadsBothParts()
    {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(FollowUpService::timeParam(time), text);
    }
};
NORVANE_TEST(TstFollowUpService)

// The follow-up sheet: suggested day and time, checks before sending, the date picker's
// range, earlier follow-ups, refusals and the opener's list reload.
class TstFollowUpModal : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Hosts the sheets. It is shown at a real size in init() because the tests click widgets and
    // check what is visible.
    std::unique_ptr<QWidget> m_window;

    // Each call builds an equal lead, so tests can call it again for expected values such as the
    // name.
    Lead leadSeven() const { return lead(7, "FOLLOW_UP", "2025-03-01T10:00:00Z"); }

    // Opens the sheet over the window; the task completes when it closes.
    QCoro::Task<QVariant> open(FollowUpModal *modal)
    {
        // The sheet is already open when this returns, which lets tests use its widgets before
        // awaiting. The result is QVariant(true) after a save and an invalid QVariant when the
        // sheet was closed without one.
        return lead_sheet::showLeadSheet(m_window.get(), modal);
    }
    // The sheet reads earlier follow-ups when it opens. Tests that look at the tiles or count GET
    // requests must let that first read end.
    void waitForPast(FollowUpModal *modal)
    {
        QVERIFY(waitUntil([modal] { return !modal->isLoadingPast(); }));
    }
    // Chooses a day the way a user does: click the field, select in the calendar, press OK. The
    // closing wait is needed because the sheet takes over the day only after the dialog has
    // returned its result.
    void pickDay(FollowUpModal *modal, const QDate &day)
    {
        click(picker(modal, DatePicker));
        QDialog *dialog = waitForDialog(QStringLiteral("datePickDialog"));
        QVERIFY(dialog);
        child<QCalendarWidget>(dialog, "datePickerCalendar")->setSelectedDate(day);
        click(dialog, QStringLiteral("datePickerOk"));
        QVERIFY(waitUntil([modal, day] { return modal->selectedDate() == day; }));
    }

private slots:
    // Sets the answers most tests want: no earlier follow-ups and a save that succeeds. A test
    // that needs something else registers its own answer for the same method and path, before the
    // sheet makes the request.
    void init()
    {
        m_backend = lead_activity_test::signedInBackend();
        m_backend->on("GET", kFollowUps, FakeBackend::json(200, QJsonArray{}));
        m_backend->on("POST", kFollowUps, FakeBackend::json(201, QJsonObject{{"id", 1}}));
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        m_window->show();
    }
    void cleanup()
    {
        // The window goes first, so that a sheet still open in it is destroyed while the backend
        // it talks to exists.
        m_window.reset();
        m_backend.reset();
    }

    void suggestedDueIsShownAndSent()
    {
        // The machine is not in India: the suggested day and time still are India's.
        MachineZone zone("UTC0");
        // 22:15 in India is 16:45 in UTC. If the sheet converted to the machine's zone, the time
        // field would read 4:45 PM and the body would carry 16:45.
        auto *modal = new FollowUpModal(leadSeven(), indiaTime(2025, 3, 4, 22, 15));
        QCoro::Task<QVariant> shown = open(modal);
        QCOMPARE(pickerText(modal, DatePicker), QStringLiteral("Tue, 4 Mar 2025"));
        QCOMPARE(pickerText(modal, TimePicker), QStringLiteral("10:15 PM"));
        QVERIFY(showsText(modal, QStringLiteral("Follow-up")));
        QVERIFY(showsText(modal, leadSeven().name));
        // The blanks around the note are deliberate: the body expected below holds the text
        // trimmed.
        typeText(modal, QStringLiteral("followUpNote"), QStringLiteral("  Send the quote  "));
        click(modal, QStringLiteral("leadSheetPrimary"));
        QCOMPARE(await(std::move(shown)), QVariant(true));
        const QList<RecordedRequest> sent = m_backend->requests("POST", kFollowUps);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().toObject(),
                 followUpParse(R"({"note":"Send the quote","follow_up_date":"2025-03-04",
                     "follow_up_time":"22:15"})"));
    }

    // The three rows cover a missing day, an empty note and a note of only blanks and a line
    // break. All of them must give the same message, since one check covers both fields.
    void noteAndDayRequiredBeforeSending_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("withDay");
        QTest::newRow("no day") << "Call back" << false;
        QTest::newRow("no note") << "" << true;
        QTest::newRow("blank note") << "   \n  " << true;
    }
    void noteAndDayRequiredBeforeSending()
    {
        QFETCH(QString, note);
        QFETCH(bool, withDay);
        std::optional<QDateTime> due;
        // Without a due moment the sheet opens with no day chosen, which is what the "no day" row
        // needs. The day used otherwise only has to exist, since nothing is sent.
        if (withDay)
            due = indiaTime(2030, 1, 2, 10, 0);
        auto *modal = new FollowUpModal(leadSeven(), due);
        QCoro::Task<QVariant> shown = open(modal);
        // The text is set directly because one row holds a line break and another is empty. It
        // replaces the content in one step instead of going through key presses.
        child<QPlainTextEdit>(modal, "followUpNote")->setPlainText(note);
        click(modal, QStringLiteral("leadSheetPrimary"));
        const QString error = QStringLiteral("Add a note and pick the follow-up date.");
        QCOMPARE(modal->errorText(), error);
        QCOMPARE(child<QLabel>(modal, "leadSheetError")->text(), error);
        // Nothing may be on its way and nothing may have arrived. Checking both keeps a request
        // that was sent but not yet recorded from slipping by.
        QCOMPARE(m_backend->pendingReplies("POST", kFollowUps), 0);
        QVERIFY(m_backend->requests("POST", kFollowUps).isEmpty());
        // Typing clears the error.
        child<QPlainTextEdit>(modal, "followUpNote")->insertPlainText(QStringLiteral("x"));
        QVERIFY(modal->errorText().isEmpty());
        QVERIFY(!child(modal, "leadSheetErrorRow")->isVisible());
        // finish() without a value closes the sheet as a cancel. The invalid result is how a
        // caller tells this from a save, which gives true.
        modal->finish();
        QVERIFY(!await(std::move(shown)).isValid());
    }

    void dayPickedWithoutTimeSendsNoTime()
    {
        auto *modal = new FollowUpModal(leadSeven());
        QCoro::Task<QVariant> shown = open(modal);
        QCOMPARE(pickerText(modal, DatePicker), QStringLiteral("Select date"));
        QCOMPARE(pickerText(modal, TimePicker), QStringLiteral("Time"));
        typeText(modal, QStringLiteral("followUpNote"), QStringLiteral("Docs pending"));
        // The note is there but the day is not, so this press must end in the error that picking a
        // day clears further down.
        click(modal, QStringLiteral("leadSheetPrimary"));
        QVERIFY(!modal->errorText().isEmpty());

        // Counted from India's today because the date picker starts there. A fixed date would
        // sooner or later fall before the first day on offer.
        const QDate day = date_utils::todayIst().addDays(3);
        pickDay(modal, day);
        QVERIFY(modal->errorText().isEmpty()); // a picked day clears the error
        QCOMPARE(pickerText(modal, DatePicker), FollowUpModal::dayText(day));
        click(modal, QStringLiteral("leadSheetPrimary"));
        QCOMPARE(await(std::move(shown)), QVariant(true));
        const QJsonObject body = m_backend->requests("POST", kFollowUps).first().json().toObject();
        QCOMPARE(body.value("follow_up_date").toString(), date_utils::apiDate(day));
        // The time field still reads "Time" at this point. A time nobody picked must be left out
        // of the body, not sent as midnight.
        QVERIFY(!body.contains("follow_up_time"));
    }

    // The sheet shows times in twelve-hour form but sends them in twenty-four-hour form: 18:05 is
    // read as "6:05 PM" in the field and goes out as "18:05".
    void timePickedInTwelveHourForm()
    {
        auto *modal = new FollowUpModal(leadSeven(), indiaTime(2030, 5, 6, 9, 30));
        QCoro::Task<QVariant> shown = open(modal);
        click(picker(modal, TimePicker));
        auto *dialog = qobject_cast<TimePickerDialog *>(waitForDialog("timePickerDialog"));
        QVERIFY(dialog);
        QVERIFY(!dialog->is24Hour());
        QCOMPARE(dialog->time(), QTime(9, 30)); // opens on the selected time
        dialog->setTime(QTime(18, 5));
        click(dialog, QStringLiteral("timePickerOk"));
        QVERIFY(waitUntil([modal] { return modal->selectedTime() == QTime(18, 5); }));
        QCOMPARE(pickerText(modal, TimePicker), QStringLiteral("6:05 PM"));
        typeText(modal, QStringLiteral("followUpNote"), QStringLiteral("Evening call"));
        click(modal, QStringLiteral("leadSheetPrimary"));
        QCOMPARE(await(std::move(shown)), QVariant(true));
        QCOMPARE(m_backend->requests("POST", kFollowUps).first().json()["follow_up_time"],
                 QJsonValue("18:05"));
    }

    void datePickerOffersTodayInIndiaOnwards()
    {
        // Far from India either way, the first day offered is India's today.
        for (const char *tz : {"HST10", "LINT-14"}) {
            // HST10 is ten hours behind UTC and LINT-14 fourteen ahead, as POSIX zone strings
            // count westwards. Against India's 5:30 that is 15:30 behind and 8:30 ahead. Before
            // 15:30 in India the first zone is still on yesterday, and from 15:30 on the second is
            // already on tomorrow. So whatever the hour of the run, one round has a machine date
            // that differs from India's.
            MachineZone zone(tz);
            auto *modal = new FollowUpModal(leadSeven());
            QCoro::Task<QVariant> shown = open(modal);
            click(picker(modal, DatePicker));
            // The one date picker, its Cancel and OK plain words.
            auto *dialog = qobject_cast<DatePickDialog *>(waitForDialog(QStringLiteral("datePickDialog")));
            QVERIFY(dialog);
            QCOMPARE(child<QPushButton>(dialog, "datePickerOk")->text(), QStringLiteral("OK"));
            QCOMPARE(child<QPushButton>(dialog, "datePickerCancel")->text(), QStringLiteral("Cancel"));
            QVERIFY(child<QPushButton>(dialog, "datePickerOk")->icon().isNull());
            auto *calendar = child<QCalendarWidget>(dialog, "datePickerCalendar");
            QCOMPARE(calendar->minimumDate(), date_utils::todayIst());
            QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
            // The calendar opens with today marked although the sheet has no day yet. The check
            // after Cancel shows that this mark alone does not count as a choice.
            QCOMPARE(calendar->selectedDate(), date_utils::todayIst());
            click(dialog, QStringLiteral("datePickerCancel"));
            // The old dialog has to be gone before the next round, which looks for a dialog of the
            // same name.
            QVERIFY(waitUntil([] { return !norvane::test::openDialog("datePickDialog"); }));
            QVERIFY(!modal->selectedDate());
            modal->finish();
            await(std::move(shown));
        }
    }

    // The title joins day and time, and each part can fail on its own. An unreadable time leaves
    // the day standing, while a missing or unreadable day gives a dash even when a time is
    // present. The creator appears only when created_by is an object with a username, so the plain
    // 12 gives no subtitle.
    void pastTileTexts_data()
    {
        QTest::addColumn<QByteArray>("followUp");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("note");
        QTest::newRow("day and time")
            << QByteArray(R"({"follow_up_date":"2025-03-20","follow_up_time":"11:00:00",
                "created_by":{"username":"lms.officer"},"note":"Share the price sheet"})")
            << "Thu, 20 Mar 2025 · 11:00 AM"
            << "by lms.officer"
            << "Share the price sheet";
        QTest::newRow("day only, creator not an object")
            << QByteArray(R"({"follow_up_date":"2025-03-15","created_by":12,"note":"x"})")
            << "Sat, 15 Mar 2025"
            << ""
            << "x";
        QTest::newRow("evening time")
            << QByteArray(R"({"follow_up_date":"2025-03-15","follow_up_time":"18:30"})")
            << "Sat, 15 Mar 2025 · 6:30 PM"
            << ""
            << "";
        QTest::newRow("unreadable time") << QByteArray(R"({"follow_up_date":"2025-03-15",
                "follow_up_time":"later"})")
                                         << "Sat, 15 Mar 2025"
                                         << ""
                                         << "";
        QTest::newRow("no day") << QByteArray(R"({"follow_up_time":"11:00","note":"n"})") << "—"
                                << ""
                                << "n";
        QTest::newRow("unreadable day")
            << QByteArray(R"({"follow_up_date":"someday","created_by":{"username":"asha"}})") << "—"
            << "by asha"
            << "";
    }
    void pastTileTexts()
    {
        QFETCH(QByteArray, followUp);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, note);
        // pastTile() works on the JSON object alone, so these rows need neither a sheet nor a
        // request.
        const FollowUpModal::PastTile tile = FollowUpModal::pastTile(followUpParse(followUp));
        QCOMPARE(tile.title, title);
        QCOMPARE(tile.subtitle, subtitle);
        QCOMPARE(tile.note, note);
    }

    void pastFollowUpsListedOrAFailureWithRetry()
    {
        m_backend->on("GET", kFollowUps,
                      FakeBackend::json(200, QJsonArray{followUpParse(R"({"follow_up_date":
                          "2025-03-20","follow_up_time":"11:00","note":"Second"})"),
                                                        followUpParse(R"({"follow_up_date":
                          "2025-03-15","note":"First"})")}));
        auto *modal = new FollowUpModal(leadSeven());
        QCoro::Task<QVariant> shown = open(modal);
        waitForPast(modal);
        // Tiles are expected in the order of the answer: the first record gives tiles[0] and the
        // second gives tiles[1].
        const QList<QWidget *> tiles = modal->findChildren<QWidget *>("leadSheetHistoryTile");
        QCOMPARE(tiles.size(), 2);
        QVERIFY(showsText(tiles[0], QStringLiteral("Thu, 20 Mar 2025 · 11:00 AM")));
        QVERIFY(showsText(tiles[1], QStringLiteral("First")));
        modal->finish();
        await(std::move(shown));

        // A failed read is a failure with Retry, never "No previous follow-ups yet".
        m_backend->on("GET", kFollowUps, FakeBackend::json(500, QJsonObject{}));
        modal = new FollowUpModal(leadSeven());
        // The earlier task was moved into await() and has finished, so the variable can take the
        // task of the second sheet.
        shown = open(modal);
        waitForPast(modal);
        auto *past = child<LoadedStateView>(modal, "followUpPastState");
        QCOMPARE(past->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!showsText(modal, QStringLiteral("No previous follow-ups yet")));
        // The error line of the form belongs to saving. A failed read of the history is shown in
        // its own area and must not look like a refused save.
        QVERIFY(modal->errorText().isEmpty());
        // The answer is changed before Retry is pressed, as the press sends the new request.
        m_backend->on("GET", kFollowUps, FakeBackend::json(200, QJsonArray{}));
        click(past->findChild<QWidget *>("loadedStateError", Qt::FindDirectChildrenOnly),
              "errorRetryButton");
        // An empty list still counts as loaded: the phase is Rows, and the "none yet" text appears
        // only now that the server has really said so.
        QVERIFY(waitUntil([past] { return past->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(showsText(modal, QStringLiteral("No previous follow-ups yet")));
        modal->finish();
        await(std::move(shown));
    }

    void refusedSaveKeepsFormForAnotherTry()
    {
        // Answers are used up in order: the first POST is refused, the second accepted. That lets
        // one sheet go through both outcomes.
        m_backend->onSequence(
            "POST", kFollowUps,
            {FakeBackend::json(403, followUpParse(R"({"detail":"Not your lead"})")),
             FakeBackend::json(201, QJsonObject{})});
        auto *modal = new FollowUpModal(leadSeven(), indiaTime(2030, 5, 6, 9, 30));
        QCoro::Task<QVariant> shown = open(modal);
        typeText(modal, QStringLiteral("followUpNote"), QStringLiteral("Call"));
        click(modal, QStringLiteral("leadSheetPrimary"));
        QVERIFY(waitUntil([modal] { return !modal->isSaving(); }));
        // The reason from the "detail" field is kept and put after the prefix, so the user learns
        // why the save was turned down.
        QCOMPARE(modal->errorText(), QStringLiteral("Save failed: Not your lead"));
        QVERIFY(child<QPushButton>(modal, "leadSheetPrimary")->isEnabled());
        QCOMPARE(child<QPlainTextEdit>(modal, "followUpNote")->toPlainText(),
                 QStringLiteral("Call"));
        // Pressed again without retyping: the second request must work from the note, day and time
        // still in the form.
        click(modal, QStringLiteral("leadSheetPrimary"));
        QCOMPARE(await(std::move(shown)), QVariant(true));
        QCOMPARE(m_backend->requests("POST", kFollowUps).size(), 2);
    }

    void saveRunsOnce()
    {
        // The answer is held back so that the sheet stays in its saving state long enough to be
        // looked at.
        m_backend->hold("POST", kFollowUps);
        auto *modal = new FollowUpModal(leadSeven(), indiaTime(2030, 5, 6, 9, 30));
        QCoro::Task<QVariant> shown = open(modal);
        typeText(modal, QStringLiteral("followUpNote"), QStringLiteral("Call"));
        click(modal, QStringLiteral("leadSheetPrimary"));
        QVERIFY(m_backend->waitForHeld("POST", kFollowUps, 1));
        QVERIFY(modal->isSaving());
        QVERIFY(!child<QPushButton>(modal, "leadSheetPrimary")->isEnabled());
        // Calls save() directly, past the disabled button. This shows that save() itself refuses
        // to run twice, for callers that do not go through the button.
        QCoro::Task<> again = modal->save();
        m_backend->release("POST", kFollowUps);
        QCOMPARE(await(std::move(shown)), QVariant(true));
        // The second call has to end as well before the requests are counted, or a late POST from
        // it could be missed.
        await(std::move(again));
        QCOMPARE(m_backend->requests("POST", kFollowUps).size(), 1);
    }

    // A save with no answer in time is never a failure: the lead's follow-ups tell whether it
    // went through. Found, the sheet closes after one POST; not found, the resend carries the
    // same key.
    void timeOutIsCheckedAgainstTheLeadsFollowUps_data()
    {
        QTest::addColumn<bool>("found");
        QTest::newRow("found") << true;
        QTest::newRow("not found") << false;
    }
    void timeOutIsCheckedAgainstTheLeadsFollowUps()
    {
        QFETCH(bool, found);
        // Shortened so that the held POST runs out of time after 200 ms instead of the normal
        // limit.
        net::setIdleLimit(std::chrono::milliseconds(200));
        const QJsonObject held{{"id", 5}, {"note", "Call"}, {"follow_up_date", "2030-05-06"}};
        // Before a POST has arrived the list is empty in both rows, so the sheet's first read
        // cannot find the record. Afterwards the "found" row lists it, as if the save had gone
        // through and only its answer had been lost.
        m_backend->onHandler("GET", kFollowUps, [this, found, held](const RecordedRequest &) {
            const bool posted = !m_backend->requests("POST", kFollowUps).isEmpty();
            return FakeBackend::json(200, posted && found ? QJsonArray{held} : QJsonArray{});
        });
        m_backend->hold("POST", kFollowUps);
        auto *modal = new FollowUpModal(leadSeven(), indiaTime(2030, 5, 6, 9, 30));
        QCoro::Task<QVariant> shown = open(modal);
        // Makes sure that the first read is over, so the second GET awaited below is the look-up
        // made after the time-out.
        waitForPast(modal);
        typeText(modal, QStringLiteral("followUpNote"), QStringLiteral("Call"));
        click(modal, QStringLiteral("leadSheetPrimary"));
        QVERIFY(m_backend->waitForHeld("POST", kFollowUps, 1));
        QVERIFY(waitUntil([this] { return m_backend->requests("GET", kFollowUps).size() >= 2; },
                          5000));
        if (found) {
            QCOMPARE(await(std::move(shown)), QVariant(true));
            QCOMPARE(m_backend->requests("POST", kFollowUps).size(), 1);
        } else {
            QVERIFY(waitUntil([modal] { return !modal->isSaving(); }));
            // The sheet cannot claim that the save was refused, because it got no answer. Any text
            // is accepted here except the one for a refusal.
            QVERIFY(!modal->errorText().startsWith(QStringLiteral("Save failed")));
            click(modal, QStringLiteral("leadSheetPrimary"));
            // The hold still applies, so the resend is caught too and both requests can be
            // compared.
            QVERIFY(m_backend->waitForHeld("POST", kFollowUps, 2));
            const QList<RecordedRequest> posts = m_backend->requests("POST", kFollowUps);
            QCOMPARE(posts.size(), 2);
            // Checked first, because two missing headers would also compare as equal.
            QVERIFY(!posts.first().header("Idempotency-Key").isEmpty());
            QCOMPARE(posts.last().header("Idempotency-Key"),
                     posts.first().header("Idempotency-Key"));
            modal->finish();
            await(std::move(shown));
        }
        m_backend->releaseAll();
        // The limit is not tied to the backend or the sheet, so it is put back for the tests that
        // follow.
        net::setIdleLimit(net::defaultTimeout);
    }

    void openerReloadsListOnlyAfterSave()
    {
        lead_activity_test::signInLms(QStringLiteral("lms.officer"), QStringLiteral("OFFICER"));
        // Role and list data can be left over from earlier tests. Both are dropped before the list
        // state is built, so that the counts below start from nothing.
        LmsAccess::resetForTesting();
        LeadListCache::clear();
        m_backend->on(
            "GET", "/api/leads/",
            FakeBackend::json(200, QJsonArray{leadJson(7, "FOLLOW_UP", "2025-03-01T10:00:00Z")}));
        auto *state = new LeadListState(m_window.get());
        // Counts requests to the server, not changes in the state, so a reload that was skipped or
        // doubled is noticed.
        const auto listLoads = [this] { return m_backend->requests("GET", "/api/leads/").size(); };

        QCoro::Task<bool> cancelled =
            follow_up_modal::openFollowUpModal(m_window.get(), leadSeven(), std::nullopt, state);
        FollowUpModal *modal = m_window->findChild<FollowUpModal *>();
        QVERIFY(modal);
        modal->finish();
        QCOMPARE(await(std::move(cancelled)), false);
        // Closing without saving changed nothing on the server, so the list must not be fetched
        // again.
        QCOMPARE(listLoads(), 0);

        QCoro::Task<bool> saved = follow_up_modal::openFollowUpModal(
            m_window.get(), leadSeven(), indiaTime(2030, 1, 2, 10, 0), state);
        QPointer<FollowUpModal> first = modal;
        modal = nullptr;
        // The closed first sheet may still be a child of the window, so the search skips it and
        // waits for another one. The QPointer turns null if the first is deleted meanwhile, which
        // keeps the comparison valid.
        QVERIFY(waitUntil([&] {
            for (FollowUpModal *m : m_window->findChildren<FollowUpModal *>())
                if (m != first.data())
                    modal = m;
            return modal != nullptr;
        }));
        typeText(modal, QStringLiteral("followUpNote"), QStringLiteral("Call"));
        click(modal, QStringLiteral("leadSheetPrimary"));
        QCOMPARE(await(std::move(saved)), true);
        // One load, and not at least one: the opener reloads once for a save, and the task ends
        // only after that request was made.
        QCOMPARE(listLoads(), 1);
        QCOMPARE(state->leads().size(), 1);
    }
};
NORVANE_TEST(TstFollowUpModal)
#include "tst_follow_up_modal.moc"
