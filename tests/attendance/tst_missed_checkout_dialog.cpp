/*
 * Plays the employee's side of the missed check-out dialog against a fake backend. Questions are
 * opened through promptIfAny, which fetches the days, or askAll, which is handed them;
 * hr_test::start leaves that task pending while the test clicks, picks and types. The tests then
 * read the requests the backend recorded and the value the task ended with. Each test gets a new
 * backend from init, so request counts start from nothing.
 */
#include "attendance_backend.h"
#include "hrms_client/hr_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/time_picker_dialog.h"
#include "features/attendance/widgets/missed_checkout_dialog.h"

#include <QJsonArray>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using att_test::hrms;
using norvane::test::click;
using norvane::test::waitForDialog;

namespace {

// Leaves the suggested_check_out key out altogether when there is no suggestion, instead of
// sending an empty string.
QJsonObject missedDay(const QString &date, const QString &checkIn, const QString &suggested = {})
{
    QJsonObject day{{"date", date}, {"check_in", checkIn}};
    if (!suggested.isEmpty())
        day.insert("suggested_check_out", suggested);
    return day;
}

// Picks time in the dialog's time picker; gives the time the picker opened on.
QTime pickIn(QDialog *dialog, const QTime &time)
{
    click(dialog, QStringLiteral("missedTimeButton"));
    // The cast gives null for anything but a time picker. The invalid QTime returned then differs
    // from the times the callers expect, so they fail at their comparison.
    auto *picker = qobject_cast<TimePickerDialog *>(waitForDialog());
    if (!picker)
        return {};
    // Read before setTime, which would replace the time the picker opened on with the chosen one.
    const QTime opened = picker->time();
    picker->setTime(time);
    picker->accept();
    return opened;
}

} // namespace

// The missed check-out question: which days are asked, what is sent, what is refused.
class TstMissedCheckoutDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init() { m_backend = att_test::signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    // An empty list, a missing list and a failed fetch end alike: false, with no dialog open.
    void nothingToAskGivesFalse_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty list") << 200 << QByteArray(R"({"days": []})");
        QTest::newRow("missing list") << 200 << QByteArray("{}");
        QTest::newRow("failed fetch") << 500 << QByteArray(R"({"detail": "down"})");
    }
    void nothingToAskGivesFalse()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_backend->on("GET", hrms("/missed-checkouts/"), FakeBackend::bytes(status, body));
        auto window = hr_test::hostWindow();
        QCOMPARE(norvane::test::await(MissedCheckoutDialog::promptIfAny(window.get())), false);
        QVERIFY(!norvane::test::openDialog(QStringLiteral("missedCheckoutDialog")));
    }

    // Sending the first day and choosing "Later" on the second leaves the third unasked.
    void laterStopsTheQuestions()
    {
        // 03:30 UTC is 09:00 at +05:30, the check-in time the dialog prints; 13:15 UTC is 18:45,
        // where the picker opens.
        m_backend->on(
            "GET", hrms("/missed-checkouts/"),
            FakeBackend::json(
                200, QJsonObject{
                         {"days", QJsonArray{missedDay("2026-05-01", "2026-05-01T03:30:00Z",
                                                       "2026-05-01T13:15:00Z"),
                                             missedDay("2026-05-02", "2026-05-02T03:30:00Z"),
                                             missedDay("2026-05-03", "2026-05-03T03:30:00Z")}}}));
        m_backend->on("POST", hrms("/missed-checkouts/"), FakeBackend::json(201, QJsonObject{}));
        auto window = hr_test::hostWindow();
        auto pending = hr_test::start(MissedCheckoutDialog::promptIfAny(window.get()));

        QDialog *first = waitForDialog(QStringLiteral("missedCheckoutDialog"));
        QVERIFY(first);
        QVERIFY(norvane::test::showsText(
            first, "On Friday, 1 May you checked in at 09:00 AM but never checked out."));
        // The suggestion (13:15 UTC) only places the picker.
        QCOMPARE(pickIn(first, QTime(18, 30)), QTime(18, 45));
        QTRY_COMPARE(norvane::test::child<QPushButton>(first, "missedTimeButton")->text(),
                     QStringLiteral("Left at 6:30 PM"));
        norvane::test::typeText(first, QStringLiteral("missedReason"),
                                QStringLiteral("  Phone died "));
        click(first, QStringLiteral("missedSend"));
        // Two requests: the GET for the list and the POST for the first day.
        QVERIFY(m_backend->waitForRequests(2));
        const QJsonObject sent =
            m_backend->requests("POST", hrms("/missed-checkouts/")).first().json().toObject();
        // The picked 18:30 goes out, not the suggested 18:45, with the +05:30 offset written in
        // and the blanks around the reason cut.
        QCOMPARE(sent, (QJsonObject{{"date", "2026-05-01"},
                                    {"check_out", "2026-05-01T18:30:00+05:30"},
                                    {"reason", "Phone died"}}));

        // Waits for the second day's text, because both dialogs carry the same object name and the
        // first could still be the one found.
        QTRY_VERIFY(norvane::test::showsText(norvane::test::openDialog("missedCheckoutDialog"),
                                             "On Saturday, 2 May"));
        QDialog *second = norvane::test::openDialog(QStringLiteral("missedCheckoutDialog"));
        click(second, QStringLiteral("missedLater"));
        QTRY_VERIFY(pending->done);
        // True because one day was sent, even though the questions ended with Later.
        QCOMPARE(*pending->value, true);
        QCOMPARE(m_backend->requests("POST", hrms("/missed-checkouts/")).size(), 1);
        QVERIFY(!norvane::test::openDialog(QStringLiteral("missedCheckoutDialog")));
    }

    void checksBeforeSendingAndShowsRefusal()
    {
        m_backend->on(
            "POST", hrms("/missed-checkouts/"),
            FakeBackend::json(400, QJsonObject{{"detail", "Check-out is before check-in"}}));
        auto window = hr_test::hostWindow();
        // askAll is given the day directly, so no GET is made and the request count below stays at
        // 0 until a POST goes out.
        auto pending = hr_test::start(MissedCheckoutDialog::askAll(
            window.get(), QJsonArray{missedDay("2026-05-01", "2026-05-01T03:30:00Z")}));
        auto *dialog = qobject_cast<MissedCheckoutDialog *>(waitForDialog("missedCheckoutDialog"));
        QVERIFY(dialog);
        // Time and reason are both missing here; the time is asked for first.
        click(dialog, QStringLiteral("missedSend"));
        QCOMPARE(dialog->errorText(), QStringLiteral("Pick the time you left."));
        QCOMPARE(pickIn(dialog, QTime(19, 0)), QTime(18, 0)); // no suggestion: 18:00
        QTRY_VERIFY(dialog->chosenTime().has_value());
        norvane::test::typeText(dialog, QStringLiteral("missedReason"), QStringLiteral("   "));
        click(dialog, QStringLiteral("missedSend"));
        QCOMPARE(dialog->errorText(), QStringLiteral("Tell us why you didn't check out."));
        QCOMPARE(m_backend->requestCount(), 0);

        norvane::test::typeText(dialog, QStringLiteral("missedReason"),
                                QStringLiteral("Client site"));
        click(dialog, QStringLiteral("missedSend"));
        // The detail text of the 400 becomes the dialog's error. The button comes back and the
        // reason stays, so the employee can correct the time and send again.
        QTRY_COMPARE(dialog->errorText(), QStringLiteral("Check-out is before check-in"));
        QVERIFY(!dialog->isSending());
        QVERIFY(norvane::test::child<QPushButton>(dialog, "missedSend")->isEnabled());
        QCOMPARE(norvane::test::child<QPlainTextEdit>(dialog, "missedReason")->toPlainText(),
                 QStringLiteral("Client site"));
        // A tap beside it asks before the typed reason goes.
        bool asked = false;
        // Set up before reject(), so the question gets its answer from the event loop even if
        // reject() were to wait for it. The dialog as context drops the timer if the dialog is
        // destroyed first.
        QTimer::singleShot(50, dialog, [&asked, dialog] {
            QDialog *question = norvane::test::openDialog(QStringLiteral("leaveGuardDialog"));
            asked = question && dialog->isVisible();
            if (question)
                norvane::test::child<QPushButton>(question, "leaveGuardDiscard")->click();
        });
        dialog->reject();
        QTRY_VERIFY(asked);
        QTRY_VERIFY(pending->done);
        // A refused POST does not count as sent, so the answer is false.
        QCOMPARE(*pending->value, false);
    }

    // A time before the clock-in means the employee left after midnight: the next date.
    void afterMidnightGoesOnTheNextDate()
    {
        const QJsonObject day = missedDay("2026-05-01", "2026-05-01T14:30:00Z"); // 20:00 IST
        // 01:15 is earlier than the 20:00 check-in, so the date moves from 1 to 2 May; 23:00 is
        // later, so it stays on 1 May.
        QCOMPARE(MissedCheckoutDialog::checkOutStamp(day, QTime(1, 15)),
                 QStringLiteral("2026-05-02T01:15:00+05:30"));
        QCOMPARE(MissedCheckoutDialog::checkOutStamp(day, QTime(23, 0)),
                 QStringLiteral("2026-05-01T23:00:00+05:30"));
    }
};
NORVANE_TEST(TstMissedCheckoutDialog)

#include "tst_missed_checkout_dialog.moc"
