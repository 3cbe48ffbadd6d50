/*
 * Drives the attendance register, its correction and entry forms and the employee breakdown
 * against a fake server, and checks both what they show and what they send. A case first sets the
 * server's answers, then builds the widget, acts on it, waits for the load or save to settle and
 * compares. The backend is made anew for each run of a slot, so answers and request counts do not
 * carry over from one case to the next. Answers can also be held and released later, which opens
 * up the moment between a request and its reply.
 */
#include "core/async.h"
#include "core/utils/date_utils.h"
#include "support/app_look.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/painted_texts.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"

#include "core/session/token_storage.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/attendance/models/attendance_rows_model.h"
#include "features/attendance/models/attendance_status.h"
#include "features/attendance/screens/all_attendance_screen.h"
#include "features/attendance/services/attendance_downloads.h"
#include "features/attendance/widgets/edit_status_dialog.h"
#include "features/attendance/widgets/employee_breakdown.h"
#include "features/attendance/widgets/manual_attendance_dialog.h"

#include <QCalendarWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using norvane::test::await;
using norvane::test::findChildWidget;
using norvane::test::waitUntil;

namespace {

const QString kHrmsBase = QStringLiteral("/api/hrms");

// Routes are registered and looked up by this same full path, so a case names just the part after
// the base: "/attendance/5/" becomes "/api/hrms/attendance/5/".
QString hrmsPath(const QString &path)
{
    return kHrmsBase + path;
}

// One row of the by-employee answer. The id is the length of the name, so names of equal length
// share it: "Asha" and "Ravi" both get 4. Cases that tell rows apart therefore go by full_name or
// by the row count, not by the id.
QJsonObject tally(const QString &name, int late = 0)
{
    // The days and hours are fixed, and checks elsewhere depend on them: 80.5 hours is read back
    // as "81 hours" on the register and as "80.50" on the breakdown.
    return {{"employee", name.size()},
            {"full_name", name},
            {"days", 10},
            {"late", late},
            {"work_hours", 80.5}};
}

// Ravi's breakdown of March 2025, with the days his row counts.
EmployeeBreakdown::Params ravisMarch(int days)
{
    // The day count given here is what the breakdown starts from. Cases that pass 3 can tell it
    // from the 10 that tally() puts into the server's answer, which shows whether the row was
    // replaced by the loaded one.
    EmployeeBreakdown::Params params;
    params.row = QJsonObject{{"employee", 4}, {"full_name", "Ravi"}, {"days", days}};
    params.periodFrom = "2025-03-01";
    params.periodTo = "2025-03-31";
    params.periodLabel = "March 2025";
    return params;
}

} // namespace

// The register's corrections, manual entry, downloads and loads against the fake backend.
class TstAttendanceRegisterFlows : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // Replaces the stored rights of the signed-in user with exactly these codes. Call it before
    // building the widget under test, as the cases here do, so that the widget starts with the new
    // rights.
    void grant(const QStringList &codes)
    {
        auto &values = norvane::test::fakeSecureStore().values;
        // With the superuser flag off, the list of codes is what decides. Left on, the case that
        // expects the register to be denied would have nothing to test.
        values[TokenStorage::kIsSuperuser] = "false";
        // The codes are stored as the text of a compact JSON array, so a single code reads
        // ["hrms_attendance_edit"].
        values[TokenStorage::kPermissions] = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact));
    }

private slots:
    // Qt Test runs this before each test slot, and before each row of a slot with a _data table,
    // so every row starts with a new backend.
    void init()
    {
        m_backend = norvane::test::signedInBackend();
        // Comes after the sign-in so that these rights are the last ones written to the store. A
        // case that needs other rights calls grant() again.
        grant({"hrms_attendance_edit"});
    }
    // The backend goes after each run, also after a failed check, because Qt Test calls cleanup()
    // then too.
    void cleanup() { m_backend.reset(); }

    // A status code outside the known ones must survive opening the dialog. If it were swapped for
    // a default choice, a plain Save would change the record without the user having chosen
    // anything.
    void unknownStatusOpensAsItselfAndUntouchedSaveSendsNothing()
    {
        EditStatusDialog dialog(QJsonObject{{"id", 5}, {"status", "COMP_OFF"}, {"remarks", "ok"}});
        QCOMPARE(dialog.status(), QStringLiteral("COMP_OFF"));
        QVERIFY(!dialog.noRecord());
        // The spy is set up before the click, so a dialog that closes at once is still recorded.
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.submitButton()->click();
        QTRY_COMPARE(finished.size(), 1);
        // Saving without a change ends as Rejected, which tells the caller that there is nothing
        // to reload, and the request count below confirms that nothing was sent.
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        QCOMPARE(m_backend->requestCount(), 0);
    }

    // The title's icon takes the colour of the status chosen, and follows each new choice.
    void titleIconTakesTheStatusColour()
    {
        EditStatusDialog dialog(QJsonObject{{"id", 5}, {"status", "ABSENT"}});
        QCOMPARE(dialog.titleTint(), attendanceStatusOf(QStringLiteral("ABSENT")).color);
        auto *picker = dialog.findChild<SearchableDropdown *>();
        QVERIFY(picker);
        // The picker's own signal is emitted in place of opening its list, so the case covers the
        // dialog's reaction and does not depend on how the dropdown is operated.
        emit picker->changed(QVariant(QStringLiteral("HALF_DAY")));
        QCOMPARE(dialog.titleTint(), attendanceStatusOf(QStringLiteral("HALF_DAY")).color);
        // Guards the check above: if both statuses had the same colour, it would pass without the
        // icon having changed.
        QVERIFY(dialog.titleTint() != attendanceStatusOf(QStringLiteral("ABSENT")).color);
    }

    // Remarks that are blanked out count as a change: "old" becomes three spaces, which are
    // trimmed to an empty string and sent. The empty string has to be in the body, since leaving
    // the key out would not tell the server to clear the old text.
    void correctionSendsTrimmedRemarks()
    {
        m_backend->on("PATCH", hrmsPath("/attendance/5/"), FakeBackend::json(200, QJsonObject{}));
        EditStatusDialog dialog(QJsonObject{{"id", 5}, {"status", "ABSENT"}, {"remarks", "old"}});
        findChildWidget<QPlainTextEdit>(&dialog, "editStatusRemarks")->setPlainText("   ");
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.submitButton()->click();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        const QJsonObject body =
            m_backend->requests("PATCH", hrmsPath("/attendance/5/")).first().json().toObject();
        // The whole body is compared, so an extra key would fail the case as well as a missing
        // one.
        QCOMPARE(body, (QJsonObject{{"status", "ABSENT"}, {"remarks", ""}}));
    }

    // A day without a record has a null id, so there is nothing to PATCH and the dialog posts an
    // override for the employee and date. The server may answer 200 and still have updated
    // nothing, as here with 0 updated and 1 skipped. That has to count as a refusal: closing would
    // make the user believe the day was marked.
    void markingRefusedKeepsTheDialogOpen()
    {
        m_backend->on("POST", hrmsPath("/attendance/override/"),
                      FakeBackend::json(200, QJsonObject{{"updated", 0},
                                                         {"skipped", QJsonArray{QJsonObject{}}}}));
        EditStatusDialog dialog(QJsonObject{{"id", QJsonValue::Null},
                                            {"employee", 3},
                                            {"date", "2025-03-04"},
                                            {"status", "ABSENT"}});
        QVERIFY(dialog.noRecord());
        QVERIFY(findChildWidget<QLabel>(&dialog, "editStatusNotice"));
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.submitButton()->click();
        // Waits for the request first. Before the save has begun, isSaving() is false as well, and
        // the next wait could pass without having seen a save.
        QVERIFY(m_backend->waitForRequests("POST", hrmsPath("/attendance/override/"), 1));
        QTRY_VERIFY(!dialog.isSaving());
        QCOMPARE(finished.size(), 0);
        // The button must work again after the refusal, or the user could neither retry nor
        // correct the choice.
        QVERIFY(dialog.submitButton()->isEnabled());
        const QJsonObject body = m_backend->requests("POST", hrmsPath("/attendance/override/"))
                                     .first()
                                     .json()
                                     .toObject();
        QCOMPARE(body.value("days").toArray().first().toObject(),
                 (QJsonObject{{"employee", 3}, {"date", "2025-03-04"}}));
        QCOMPARE(body.value("status").toString(), QStringLiteral("ABSENT"));
        // The row came without remarks and none were typed, so the key is left out altogether.
        // Compare the correction above, where cleared remarks are sent as an empty string.
        QVERIFY(!body.contains("remarks"));
    }

    // The typed forms of the register: Cancel closes an untouched form at once and asks before
    // typed input goes (the answer here keeps the form).
    void cancelAsksOnlyAfterTyping_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<bool>("typed");
        QTest::newRow("manual entry untouched") << true << false;
        QTest::newRow("manual entry typed") << true << true;
        QTest::newRow("status override untouched") << false << false;
        QTest::newRow("status override typed") << false << true;
    }
    // Both forms run through the same steps and differ just in the object names of their text
    // field and Cancel button.
    void cancelAsksOnlyAfterTyping()
    {
        QFETCH(bool, manual);
        QFETCH(bool, typed);
        std::unique_ptr<QDialog> dialog;
        if (manual)
            dialog = std::make_unique<ManualAttendanceDialog>(QList<QJsonObject>{}, 4);
        else
            dialog = std::make_unique<EditStatusDialog>(
                QJsonObject{{"id", 5}, {"status", "ABSENT"}, {"remarks", ""}});
        dialog->show();
        // Key events go to the focused field, so the window has to be on screen before the typing
        // starts.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        if (typed) {
            auto *field = findChildWidget<QPlainTextEdit>(
                dialog.get(), manual ? "manualReason" : "editStatusRemarks");
            field->setFocus();
            // Real key presses are used so that the form sees input the way a user gives it.
            QTest::keyClicks(field, QStringLiteral("late bus"));
        }
        // Context object of the timer below. If the case returns early, its destruction drops the
        // pending call, which would otherwise write to a local variable that is gone.
        QObject scope;
        bool asked = false;
        // Set before the click because the question may run its own event loop inside the click
        // handler. In that case nothing after the click would run until the question is answered,
        // and the timer is what answers it.
        QTimer::singleShot(100, &scope, [&asked] {
            if (QDialog *question = norvane::test::openDialog(QStringLiteral("leaveGuardDialog"))) {
                asked = true;
                findChildWidget<QPushButton>(question, "leaveGuardKeep")->click();
            }
        });
        findChildWidget<QPushButton>(dialog.get(), manual ? "manualCancel" : "wfCancel")->click();
        if (typed) {
            QTRY_VERIFY(asked);
            // Gives the form a moment to close after the "keep" answer, so that still being
            // visible means something.
            QTest::qWait(50);
            QVERIFY(dialog->isVisible());
        } else {
            QTRY_VERIFY(!dialog->isVisible());
            // The timer fires at 100 ms, so a wait of 150 ms makes sure it has looked for the
            // question before the check that none was asked.
            QTest::qWait(150);
            QVERIFY(!asked);
        }
        QCOMPARE(m_backend->requestCount(), 0);
    }

    // An entry without a clock-out is allowed and is sent as a day still open: the body has no key
    // for the clock-out at all, not a null. The reason is trimmed at both ends on the way.
    void manualEntrySendsAnOpenDay()
    {
        m_backend->on("POST", hrmsPath("/attendance/manual/"),
                      FakeBackend::json(201, QJsonObject{}));
        ManualAttendanceDialog dialog({QJsonObject{{"id", 4}, {"full_name", "Ravi"}}}, 4);
        findChildWidget<QPlainTextEdit>(&dialog, "manualReason")->setPlainText("  GPS failed ");
        dialog.setClockOut(std::nullopt);
        QSignalSpy finished(&dialog, &QDialog::finished);
        findChildWidget<QPushButton>(&dialog, "manualSubmit")->click();
        QTRY_COMPARE(finished.size(), 1);
        const QJsonObject body =
            m_backend->requests("POST", hrmsPath("/attendance/manual/")).first().json().toObject();
        // The expected date comes from the app's own notion of today and not from the machine's
        // local date, which may differ around midnight.
        const QString today = date_utils::todayIst().toString(Qt::ISODate);
        // The test sets neither date nor clock-in, so today and 09:30 are the values the form
        // opens with.
        QCOMPARE(body, (QJsonObject{{"employee", 4},
                                    {"date", today},
                                    {"check_in", today + "T09:30:00.000"},
                                    {"reason", "GPS failed"}}));
    }

    // Covers two kinds of failure. A form without an employee is stopped by the form itself and
    // sends nothing, while a refusal by the server shows the text of its "error" field and leaves
    // the form ready for another try.
    void manualEntryFailureKeepsTheForm()
    {
        m_backend->on("POST", hrmsPath("/attendance/manual/"),
                      FakeBackend::json(400, QJsonObject{{"error", "Day already entered"}}));
        ManualAttendanceDialog dialog({}, std::nullopt);
        auto *submit = findChildWidget<QPushButton>(&dialog, "manualSubmit");
        submit->click();
        QCOMPARE(dialog.error(), QStringLiteral("Pick an employee."));
        // The missing employee was caught before anything went out. The count has to be read here,
        // before the second form sends its request.
        QCOMPARE(m_backend->requestCount(), 0);
        ManualAttendanceDialog picked({}, 77); // an id outside the choices is still sent
        findChildWidget<QPlainTextEdit>(&picked, "manualReason")->setPlainText("gps");
        findChildWidget<QPushButton>(&picked, "manualSubmit")->click();
        QTRY_COMPARE(picked.error(), QStringLiteral("Day already entered"));
        QVERIFY(!picked.isSaving());
        QCOMPARE(m_backend->requests("POST", hrmsPath("/attendance/manual/"))
                     .first()
                     .json()["employee"]
                     .toInt(),
                 77);
    }

    // The three ways the page loop ends. With "last2" the second page has a null next, giving 2
    // requests and 2 rows. With "empty2" the second page still names a next but has no rows,
    // giving 2 requests and 1 row. With "endless" there is a next each time, so the limit of 3
    // pages ends it and the result is marked as capped.
    void pagedDaysStop_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("capped");
        QTest::newRow("next null") << "last2" << 2 << 2 << false;
        QTest::newRow("empty page") << "empty2" << 2 << 1 << false;
        QTest::newRow("page cap") << "endless" << 3 << 3 << true;
    }
    void pagedDaysStop()
    {
        QFETCH(QString, mode);
        QFETCH(int, requests);
        QFETCH(int, rows);
        QFETCH(bool, capped);
        // The mode is captured by value because the handler is kept in the backend, which lives
        // longer than this function's locals.
        m_backend->on("GET", hrmsPath("/attendance/"), [mode](const RecordedRequest &r) {
            // The first request carries no page number, so a missing one is read as page 1.
            const int page = r.query.queryItemValue("page").isEmpty()
                                 ? 1
                                 : r.query.queryItemValue("page").toInt();
            // An empty page that still promises a next one would keep a loop going that trusts
            // "next" alone.
            const bool empty = mode == "empty2" && page == 2;
            const bool last = mode == "last2" && page == 2;
            QJsonArray results;
            if (!empty)
                results.append(QJsonObject{{"id", page}});
            // The row's id is the page number, and "more" is just a value that is not null. The
            // client asks for pages by number and does not follow this text as an address.
            return FakeBackend::json(
                200, QJsonObject{{"results", results},
                                 {"next", last ? QJsonValue() : QJsonValue("more")}});
        });
        // The last argument is the limit on pages. It is small here so that the endless case is
        // over after 3 requests.
        const attendance_downloads::Days days = await(attendance_downloads::fetchAllDays(
            "2025-03-01", "2025-03-31", {std::optional<qint64>(4), "ABSENT", false}, 3));
        QCOMPARE(days.rows.size(), rows);
        QCOMPARE(days.capped, capped);
        const QList<RecordedRequest> sent = m_backend->requests("GET", hrmsPath("/attendance/"));
        QCOMPARE(sent.size(), requests);
        QCOMPARE(sent.first().query.queryItemValue("page_size"), QStringLiteral("500"));
        QCOMPARE(sent.first().query.queryItemValue("register"), QStringLiteral("1"));
        QCOMPARE(sent.first().query.queryItemValue("status"), QStringLiteral("ABSENT"));
        // The filter and page size must be there from the first request on, while the page number
        // is added from the second.
        QVERIFY(!sent.first().query.hasQueryItem("page"));
    }

    // Two loads are under way at once and the older one answers last. The older answer has two
    // rows and the newer has one, so a row count of 2 at the end would mean that the late answer
    // had overwritten the filtered list.
    void registerLoadsTalliesAndDropsAStaleAnswer()
    {
        m_backend->on("GET", hrmsPath("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrmsPath("/attendance/by-employee/"), [](const RecordedRequest &r) {
            const bool absent = r.query.queryItemValue("status") == "ABSENT";
            QJsonArray rows{tally(absent ? "Asha" : "Old one")};
            if (!absent)
                rows.append(tally("Old two"));
            return FakeBackend::json(200, QJsonObject{{"results", rows}, {"days", 1}});
        });
        // The first (unfiltered) load answers only after the filtered one.
        m_backend->hold("GET", hrmsPath("/attendance/by-employee/"),
                        [](const RecordedRequest &r) { return !r.query.hasQueryItem("status"); });
        AllAttendanceScreen screen;
        // The unfiltered request must have reached the server before the filter is set, or there
        // would be no older load to overtake.
        QVERIFY(m_backend->waitForHeld("GET", hrmsPath("/attendance/by-employee/"), 1));
        screen.setStatusFilter("ABSENT");
        // The held request does not count as loading any more once the newer one has answered.
        QTRY_VERIFY(!screen.isLoading());
        QCOMPARE(screen.employeeRows()->rowCount(), 1);
        m_backend->release("GET", hrmsPath("/attendance/by-employee/"));
        // Two replies: the filtered one and the one just released.
        QVERIFY(m_backend->waitForReplies("GET", hrmsPath("/attendance/by-employee/"), 2));
        // A reply that has been sent still has to travel through the event loop to the screen.
        // Without these two lines the check could run before the stale answer arrives and would
        // prove nothing.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(screen.employeeRows()->rowCount(), 1);
        QCOMPARE(screen.employeeRows()->row(0).value("full_name").toString(),
                 QStringLiteral("Asha"));
        // The day figure is the answer's own "days", 1 here, and not the 10 in Asha's row. Her
        // 80.5 hours are rounded up to 81.
        QCOMPARE(screen.statTexts(), (QStringList{"1 people", "1 day", "81 hours"}));
        QVERIFY(screen.canEnterManually());
    }

    // A failed load (of the rows, or of the employees that come with them) is told: no empty
    // period, no figures, the download off and the employee search not "Loading" ever after;
    // Retry brings the answer and turns the download on.
    void failedLoadIsNotAnEmptyPeriod_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("searchHint");
        QTest::newRow("rows") << "/attendance/by-employee/"
                              << "Search an employee by name, code or designation";
        QTest::newRow("employees") << "/employees/"
                                   << "Employees could not be loaded";
    }
    // The screen depends on two requests, and each row of the table lets one of them fail while
    // the other succeeds. Either failure has to turn the whole register to Failed.
    void failedLoadIsNotAnEmptyPeriod()
    {
        QFETCH(QString, failing);
        QFETCH(QString, searchHint);
        const auto answerAll = [this] {
            m_backend->on(
                "GET", hrmsPath("/employees/"),
                FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"full_name", "Asha"}}}));
            m_backend->on(
                "GET", hrmsPath("/attendance/by-employee/"),
                FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}, {"days", 0}}));
        };
        answerAll();
        // Setting a route again replaces its earlier answer, so this overrides one of the two just
        // set. The later answerAll() undoes it in the same way.
        m_backend->on("GET", hrmsPath(failing),
                      FakeBackend::json(403, QJsonObject{{"detail", "Not allowed here"}}));
        AllAttendanceScreen screen;
        QTRY_VERIFY(!screen.isLoading());
        QCOMPARE(screen.loadedState()->phase(), LoadedStateView::Phase::Failed);
        // This refusal carries its text under "detail", where other cases use "error". Both have
        // to reach the user.
        QCOMPARE(screen.loadedState()->message(), QStringLiteral("Not allowed here"));
        QVERIFY(!findChildWidget<QWidget>(&screen, "registerEmpty"));
        QCOMPARE(screen.statTexts(), QStringList{});
        auto *download = findChildWidget<QWidget>(&screen, "downloadButton");
        QVERIFY(download);
        QVERIFY(!download->isEnabled());
        auto *search = findChildWidget<QLineEdit>(&screen, "employeeSearch");
        QVERIFY(search);
        // The search needs the employees alone, so it stays usable when just the tally rows failed
        // and is off when the employees did.
        QCOMPARE(search->isEnabled(), failing == u"/attendance/by-employee/");
        QCOMPARE(search->placeholderText(), searchHint);
        // Retry loads again.
        answerAll();
        // Emits the signal of the Retry button directly, so the case does not depend on where the
        // button is placed.
        emit screen.loadedState()->retryRequested();
        QTRY_COMPARE(screen.loadedState()->phase(), LoadedStateView::Phase::Rows);
        // A period that is truly empty counts as a successful load: the phase is Rows and the
        // empty message appears, the very message that had to be absent after the failure.
        QTRY_VERIFY(findChildWidget<QWidget>(&screen, "registerEmpty"));
        QVERIFY(download->isEnabled());
        QVERIFY(search->isEnabled());
        QCOMPARE(search->placeholderText(),
                 QStringLiteral("Search an employee by name, code or designation"));
    }

    // An answer of the wrong shape is a failure, never an empty period; items that are not
    // records are skipped and counted aloud.
    void wrongShapeFailsAndBadItemsAreCounted()
    {
        m_backend->on("GET", hrmsPath("/employees/"), FakeBackend::json(200, QJsonArray{}));
        // The answers are used up in order: the first load gets text where the list should be, and
        // the retry gets a list of four items.
        m_backend->onSequence(
            "GET", hrmsPath("/attendance/by-employee/"),
            {FakeBackend::json(200, QJsonObject{{"results", "oops"}}),
             FakeBackend::json(200, QJsonObject{{"results", QJsonArray{tally("Asha"), 42, "x",
                                                                       QJsonValue()}},
                                                {"days", 10}})});
        AllAttendanceScreen screen;
        QTRY_VERIFY(!screen.isLoading());
        QCOMPARE(screen.loadedState()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!findChildWidget<QWidget>(&screen, "registerEmpty"));
        emit screen.loadedState()->retryRequested();
        QTRY_COMPARE(screen.loadedState()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(screen.employeeRows()->rowCount(), 1);
        // The three skipped items are 42, "x" and null. Asha's tally is the one record left.
        QCOMPARE(screen.loadedState()->skipped(), 3);
    }

    // The right to view leave does not open the attendance register. The screen has to refuse by
    // itself, without asking the server for rows.
    void registerChecksTheViewRight()
    {
        grant({"hrms_leave_view"});
        AllAttendanceScreen screen;
        QTRY_VERIFY(findChildWidget<QWidget>(&screen, "registerDenied"));
        // Leaves time for a request that might be sent a little later, so that the count of 0
        // below is meaningful.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("GET", hrmsPath("/attendance/by-employee/")).size(), 0);
        // No register on show, nothing to download from it.
        QVERIFY(!findChildWidget<QWidget>(&screen, "downloadButton")->isEnabled());
    }

    // The day has 5 records, of which the first page brings 1, and the second page fails. The
    // failure must not use up the next page: the row stays, hasMore() stays true and the button
    // asks the server again.
    void failedNextPageKeepsLoadMore()
    {
        m_backend->on("GET", hrmsPath("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrmsPath("/attendance/by-employee/"),
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}, {"days", 0}}));
        m_backend->on("GET", hrmsPath("/attendance/"), [](const RecordedRequest &r) {
            // A page number is sent just for later pages, so this splits the first page, which
            // succeeds, from the ones after it, which fail.
            if (r.query.hasQueryItem("page"))
                return FakeBackend::json(500, QJsonObject{{"error", "Busy"}});
            return FakeBackend::json(
                200,
                QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 1}, {"date", "2025-03-04"}}}},
                            {"count", 5},
                            {"next", "p2"}});
        });
        AllAttendanceScreen screen;
        QTRY_VERIFY(!screen.isLoading());
        screen.showDay(QDate(2025, 3, 4));
        // Waits for the row as well as for the end of loading, so that the tallies loaded before
        // do not pass for the day's answer.
        QTRY_VERIFY(!screen.isLoading() && screen.dayRecords()->rowCount() == 1);
        QVERIFY(screen.hasMore());
        await(screen.loadMore());
        QVERIFY(screen.hasMore());
        QCOMPARE(screen.dayRecords()->rowCount(), 1);
        // The figure is the server's "count" for the whole day, not the 1 row loaded so far.
        QCOMPARE(screen.statTexts(), QStringList{"5 records"});
        // Nothing is on its way: the footer does not say so; the next page is offered.
        auto *footer = findChildWidget<QLabel>(&screen, "registerFooter");
        // The screen is not shown in this case, so isVisible() would be false for every child.
        // isVisibleTo() asks whether the widget would appear once the screen does.
        QVERIFY(!footer->isVisibleTo(&screen) || !footer->text().contains("Loading"));
        auto *more = findChildWidget<QPushButton>(&screen, "registerReload");
        QVERIFY(more->isVisibleTo(&screen));
        QCOMPARE(more->text(), QStringLiteral("Load more"));
        // The count is taken before the click, so the one further request can be put down to the
        // button.
        const qsizetype before = m_backend->requests("GET", hrmsPath("/attendance/")).size();
        more->click();
        QTRY_COMPARE(m_backend->requests("GET", hrmsPath("/attendance/")).size(), before + 1);
    }

    // A failed "Next" never shows the previous period's rows as the new period's.
    void failedNextPeriodShowsNoEarlierRows()
    {
        m_backend->on("GET", hrmsPath("/employees/"), FakeBackend::json(200, QJsonArray{}));
        // The first request succeeds and later ones fail. The flag is held by a shared pointer so
        // that copies of the handler share it, and std::exchange reads and clears it in one step.
        m_backend->on(
            "GET", hrmsPath("/attendance/by-employee/"),
            [first = std::make_shared<bool>(true)](const RecordedRequest &) {
                if (std::exchange(*first, false))
                    return FakeBackend::json(
                        200, QJsonObject{{"results", QJsonArray{tally("Asha")}}, {"days", 10}});
                return FakeBackend::json(500, QJsonObject{{"error", "Busy"}});
            });
        AllAttendanceScreen screen;
        QTRY_VERIFY(!screen.isLoading());
        QCOMPARE(screen.employeeRows()->rowCount(), 1);
        screen.changePeriod(1);
        // Relies on the screen already being marked as loading when changePeriod() returns.
        // Otherwise this wait would end at once on the earlier period's state.
        QTRY_VERIFY(!screen.isLoading());
        // The model itself has to be emptied. Hiding the list alone would leave Asha's row there
        // for whatever else reads the model.
        QCOMPARE(screen.employeeRows()->rowCount(), 0);
        QCOMPARE(screen.loadedState()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!findChildWidget<QWidget>(&screen, "registerEmployees")->isVisibleTo(&screen));
        QCOMPARE(screen.statTexts(), QStringList{});
    }

    // The filter chip counts the filter's answer on show: while another filter loads, and
    // after its load failed, it names the filter alone, never the earlier count or 0.
    void filterChipCountsOnlyItsOwnAnswer()
    {
        m_backend->on("GET", hrmsPath("/employees/"), FakeBackend::json(200, QJsonArray{}));
        const QString path = hrmsPath("/attendance/by-employee/");
        const auto days = [](int n) {
            return FakeBackend::json(
                200, QJsonObject{{"results", QJsonArray{tally("Asha")}}, {"days", n}});
        };
        m_backend->on("GET", path, days(3));
        AllAttendanceScreen screen;
        QTRY_VERIFY(!screen.isLoading());
        screen.setStatusFilter("ABSENT");
        QTRY_VERIFY(!screen.isLoading());
        auto *chip = findChildWidget<QPushButton>(&screen, "filterChip");
        QVERIFY(chip);
        QCOMPARE(chip->text(), QStringLiteral("Absent • 3  ×"));

        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"error", "Busy"}}));
        // Held so that the chip can be read while the new filter has no answer yet.
        m_backend->hold("GET", path);
        // The requests so far have all been answered, so one reply more than this is the reply to
        // the held request.
        const qsizetype asked = m_backend->requests("GET", path).size();
        screen.setStatusFilter("PRESENT");
        QVERIFY(m_backend->waitForHeld("GET", path, 1));
        // The code PRESENT is shown as "Full Day". The 3 belonged to ABSENT and has to go as soon
        // as the filter changes, not when the answer comes.
        QCOMPARE(chip->text(), QStringLiteral("Full Day  ×"));
        m_backend->release("GET", path);
        QVERIFY(m_backend->waitForReplies("GET", path, asked + 1));
        QTRY_VERIFY(!screen.isLoading());
        QCOMPARE(screen.loadedState()->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(chip->text(), QStringLiteral("Full Day  ×"));

        m_backend->on("GET", path, days(7));
        emit screen.loadedState()->retryRequested();
        QTRY_VERIFY(!screen.isLoading());
        QCOMPARE(screen.loadedState()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(chip->text(), QStringLiteral("Full Day • 7  ×"));
    }

    // A wide register lays its tallies out two to a line, also when the list's scroll bar
    // comes with the first answer and narrows the room the cards were sized for.
    void wideRegisterListsTwoCardsALine()
    {
        norvane::test::AppLookScope look; // the app's style sheet, as the screen is built under
        m_backend->on("GET", hrmsPath("/employees/"), FakeBackend::json(200, QJsonArray{}));
        // Nine cards, two to a line, need five lines, which is more than the list can show in a
        // window 720 high. That is what brings up the scroll bar.
        QJsonArray rows;
        for (const QString name :
             {"Asha", "Ben", "Chitra", "Dev", "Esha", "Farah", "Gita", "Hari", "Isha"})
            rows.append(tally(name));
        m_backend->on("GET", hrmsPath("/attendance/by-employee/"),
                      FakeBackend::json(200, QJsonObject{{"results", rows}, {"days", 10}}));
        AllAttendanceScreen screen;
        screen.resize(1280, 720);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTRY_VERIFY(!screen.isLoading());
        auto *list = findChildWidget<QListView>(&screen, "registerEmployees");
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible() && list->verticalScrollBar()->isVisible());
        // Lets the layout that follows the scroll bar's appearance finish before the cards are
        // measured.
        QCoreApplication::processEvents();
        const QRect first = list->visualRect(list->model()->index(0, 0));
        const QRect second = list->visualRect(list->model()->index(1, 0));
        // Same top and further right means side by side. The message gives the positions, since a
        // failure here depends on fonts and style and is hard to judge without them.
        QVERIFY2(second.top() == first.top() && second.left() > first.right(),
                 qPrintable(QStringLiteral("first %1,%2 second %3,%4 viewport %5")
                                .arg(first.left())
                                .arg(first.top())
                                .arg(second.left())
                                .arg(second.top())
                                .arg(list->viewport()->width())));
        QVERIFY(second.right() <= list->viewport()->width());
    }

    // A reload of the same period (after a correction or an entry) that fails keeps the
    // rows under the not-current notice; Try again brings them back current.
    void failedReloadKeepsThePeriodNotCurrent()
    {
        m_backend->on("GET", hrmsPath("/employees/"), FakeBackend::json(200, QJsonArray{}));
        const QString path = hrmsPath("/attendance/by-employee/");
        const auto rows = FakeBackend::json(
            200, QJsonObject{{"results", QJsonArray{tally("Asha")}}, {"days", 10}});
        m_backend->on("GET", path, rows);
        AllAttendanceScreen screen;
        screen.resize(1200, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTRY_VERIFY(!screen.isLoading());
        // The shared helper takes the route, the widget to watch, the failing and the good answer,
        // and how to start a reload. The last function holds this screen's own checks for the
        // state after the failure.
        norvane::test::heldReloadKeepsRows(
            *m_backend, "GET", path, screen.loadedState(),
            [&] { return findChildWidget<QWidget>(&screen, "registerEmployees"); },
            FakeBackend::json(500, QJsonObject{{"error", "Busy"}}), rows,
            [&] { detach(screen.load()); },
            [&] {
                QCOMPARE(screen.employeeRows()->rowCount(), 1);
                QCOMPARE(screen.loadedState()->message(), QStringLiteral("Busy"));
            });
    }

    // The day view lists the chosen day's records only, on every page.
    void dayViewListsOnlyTheChosenDay()
    {
        m_backend->on("GET", hrmsPath("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrmsPath("/attendance/by-employee/"),
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}, {"days", 0}}));
        m_backend->on("GET", hrmsPath("/attendance/"), [](const RecordedRequest &r) {
            const bool second = r.query.hasQueryItem("page");
            QJsonArray rows{QJsonObject{{"id", second ? 3 : 1}, {"date", "2025-03-04"}},
                            QJsonObject{{"id", second ? 4 : 2}, {"date", "2025-03-03"}}};
            return FakeBackend::json(200, QJsonObject{{"results", rows},
                                                      {"count", 4},
                                                      {"next", second ? QJsonValue() : "p2"}});
        });
        AllAttendanceScreen screen;
        QTRY_VERIFY(!screen.isLoading());
        screen.showDay(QDate(2025, 3, 4));
        QTRY_VERIFY(!screen.isLoading() && screen.dayRecords()->rowCount() == 1);
        await(screen.loadMore());
        QCOMPARE(screen.dayRecords()->rowCount(), 2);
        // The count alone would also be 2 if the wrong record of a page had been kept, so the
        // dates are checked too.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(screen.dayRecords()->row(i).value("date").toString(), "2025-03-04");
    }

    // An embedded breakdown gets its row from the register, so its first load asks for the days
    // alone. The tally route is set to fail, which would show up as an error if it were asked.
    void breakdownLoadsTallyOnlyWhenAsked()
    {
        m_backend->on(
            "GET", hrmsPath("/attendance/"),
            FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 1}}}},
                                               {"next", QJsonValue()}}));
        m_backend->on("GET", hrmsPath("/attendance/by-employee/"),
                      FakeBackend::json(500, QJsonObject{{"error", "Tally down"}}));
        EmployeeBreakdown::Params params = ravisMarch(3);
        params.embedded = true;
        params.lateOnly = true;
        EmployeeBreakdown embedded(params);
        QTRY_VERIFY(!embedded.isLoading());
        QVERIFY(embedded.error().isEmpty());
        QCOMPARE(embedded.days()->rowCount(), 1);
        // The proof that the tally was not requested, beyond the lack of an error.
        QCOMPARE(m_backend->requests("GET", hrmsPath("/attendance/by-employee/")).size(), 0);
        const RecordedRequest first = m_backend->requests("GET", hrmsPath("/attendance/")).first();
        // The late filter and the employee have to be part of the days request. The 4 comes from
        // the row handed in by ravisMarch().
        QCOMPARE(first.query.queryItemValue("late"), QStringLiteral("true"));
        QCOMPARE(first.query.queryItemValue("employee"), QStringLiteral("4"));

        // "Try again" and the dialog fetch the tally too; its failure, a reload of the dates on
        // show, keeps the days loaded before, not current.
        await(embedded.load(true));
        // The days request succeeded this time as well, yet the failed tally alone makes the load
        // count as failed.
        QCOMPARE(embedded.loadState()->message(), QStringLiteral("Tally down"));
        QCOMPARE(embedded.loadState()->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(embedded.days()->rowCount(), 1);

        // Days that are not objects are counted; a page whose results are no list fails.
        m_backend->on("GET", hrmsPath("/attendance/"),
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 1}}, 2}},
                                                         {"next", QJsonValue()}}));
        // Passing false asks for the days alone, so the tally route, which still fails, does not
        // disturb the two loads that follow.
        await(embedded.load(false));
        QCOMPARE(embedded.loadState()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(embedded.days()->rowCount(), 1);
        QCOMPARE(embedded.loadState()->skipped(), 1);
        m_backend->on("GET", hrmsPath("/attendance/"),
                      FakeBackend::json(200, QJsonObject{{"results", "none"}}));
        await(embedded.load(false));
        // There are days of the same dates on show, so the unreadable page leads to Stale and not
        // to Failed, and the day loaded before stays.
        QCOMPARE(embedded.loadState()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(embedded.loadState()->message().contains(QStringLiteral("no list of days")));
        QCOMPARE(embedded.days()->rowCount(), 1);
    }

    // A failed reload of the dates on show keeps their days and totals under the not-current
    // notice; a failed load of another month shows the failure alone, with nothing of the
    // dates before: its totals and day count read "—", never 0.
    void breakdownFailedReloadKeepsTheDays_data()
    {
        QTest::addColumn<bool>("otherMonth");
        QTest::newRow("same dates") << false;
        QTest::newRow("another month") << true;
    }
    // One breakdown is loaded well, then the server goes down. From there the two rows of the
    // table part: a reload of March or a step to February.
    void breakdownFailedReloadKeepsTheDays()
    {
        QFETCH(bool, otherMonth);
        m_backend->on(
            "GET", hrmsPath("/attendance/"),
            FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 1}}}},
                                               {"next", "page-2"}}));
        m_backend->on(
            "GET", hrmsPath("/attendance/by-employee/"),
            FakeBackend::json(200, QJsonObject{{"results", QJsonArray{tally("Ravi", 2)}}}));
        EmployeeBreakdown::Params params = ravisMarch(3);
        EmployeeBreakdown breakdown(params);
        breakdown.resize(460, 640);
        breakdown.show();
        QTRY_VERIFY(!breakdown.isLoading());
        QCOMPARE(breakdown.loadState()->phase(), LoadedStateView::Phase::Rows);
        // The count handed in was 3. The 10 shows that the server's tally has replaced it.
        QCOMPARE(breakdown.row().value("days").toInt(), 10);
        // Collects the text of the tiles afresh on each call, so it can be compared before, during
        // and after a load, even if the tiles were rebuilt in between.
        const auto figures = [&breakdown] {
            QStringList out;
            for (QLabel *l : breakdown.findChildren<QLabel *>("tileFigure"))
                out << l->text();
            return out;
        };
        auto *count = findChildWidget<QLabel>(&breakdown, "breakdownDayCount");
        QVERIFY(count);
        const QStringList answered = figures();
        // 80.5 hours are shown with two decimals, and the 2 is the late count passed to tally().
        QVERIFY2(answered.contains("80.50") && answered.contains("2"),
                 qPrintable(answered.join(", ")));
        // This label counts the days loaded into the list, 1 so far, and not the 10 of the tally.
        QCOMPARE(count->text(), QStringLiteral("1"));

        // Both routes give the same error, so the message checked later does not depend on which
        // of them fails first.
        const auto down = FakeBackend::json(500, QJsonObject{{"error", "Server down"}});
        m_backend->on("GET", hrmsPath("/attendance/"), down);
        m_backend->on("GET", hrmsPath("/attendance/by-employee/"), down);
        if (otherMonth) {
            // While the other month loads, the dates before tell no figure either.
            m_backend->hold("GET", hrmsPath("/attendance/"));
            m_backend->hold("GET", hrmsPath("/attendance/by-employee/"));
            breakdown.stepMonth(-1);
            QVERIFY(m_backend->waitForHeld("GET", hrmsPath("/attendance/"), 1));
            const QStringList loading = figures();
            // Two empty lists would compare equal, so the tiles must be shown to exist before
            // their texts are compared.
            QVERIFY(!loading.isEmpty());
            QCOMPARE(loading, QStringList(loading.size(), QStringLiteral("—")));
            QCOMPARE(count->text(), QStringLiteral("—"));
            // Both requests were held, and both have to be answered before the load can end.
            m_backend->releaseAll();
        } else {
            await(breakdown.load(true));
        }
        QTRY_VERIFY(!breakdown.isLoading());
        // The notice may not have been created if it was not needed, so the checks below allow for
        // null.
        auto *notice = findChildWidget(breakdown.loadState(), "loadedStateStale");
        if (otherMonth) {
            QCOMPARE(breakdown.period().from(), QStringLiteral("2025-02-01"));
            QCOMPARE(breakdown.loadState()->phase(), LoadedStateView::Phase::Failed);
            QCOMPARE(breakdown.error(), QStringLiteral("Server down"));
            QCOMPARE(breakdown.days()->rowCount(), 0);
            QCOMPARE(breakdown.row().value("days").toInt(), 0);
            // The earlier dates had a next page. It must not be offered for February, or "more"
            // would add to a month that never loaded.
            QVERIFY(!breakdown.hasMore());
            QVERIFY(!notice || !notice->isVisible());
            const QStringList unknown = figures();
            QVERIFY(!unknown.isEmpty());
            QCOMPARE(unknown, QStringList(unknown.size(), QStringLiteral("—")));
            QCOMPARE(count->text(), QStringLiteral("—"));
            // What follows applies to a reload of the same dates alone.
            return;
        }
        QCOMPARE(breakdown.loadState()->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(breakdown.loadState()->message(), QStringLiteral("Server down"));
        QVERIFY(notice && notice->isVisible());
        QVERIFY(breakdown.list()->isVisible());
        QCOMPARE(breakdown.days()->rowCount(), 1);
        QCOMPARE(breakdown.row().value("days").toInt(), 10);
        // Compared with the texts taken after the good load, so a change in any single tile shows.
        QCOMPARE(figures(), answered);
        QCOMPARE(count->text(), QStringLiteral("1"));
        // The kept pages keep their place: the next one is still on offer.
        QVERIFY(breakdown.hasMore());
    }

    // The dialog's header band is dark: its month label, month steps and close mark are drawn
    // in the band's light text, as the name beside them, never in dark text on the blue.
    void breakdownBandControlsAreLight()
    {
        norvane::test::AppLookScope look;
        m_backend->on(
            "GET", hrmsPath("/attendance/"),
            FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 1}}}},
                                               {"next", QJsonValue()}}));
        m_backend->on("GET", hrmsPath("/attendance/by-employee/"),
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{tally("Ravi")}}}));
        EmployeeBreakdown::Params params = ravisMarch(3);
        EmployeeBreakdown breakdown(params);
        breakdown.resize(460, 640);
        breakdown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&breakdown));
        QTRY_VERIFY(!breakdown.isLoading());
        const QImage shot = breakdown.grab().toImage();
        // How much lighter the control's text is than the band behind it (the median of its
        // box); below 0 the text is darker than the band.
        const auto lift = [&](const QString &name) {
            auto *w = findChildWidget<QWidget>(&breakdown, name);
            if (!w)
                return -1000;
            // The box is moved into the dialog's coordinates and cut to the picture, so no pixel
            // is read outside it.
            const QRect box = QRect(w->mapTo(&breakdown, QPoint()), w->size()) & shot.rect();
            QList<int> values;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    values << shot.pixelColor(x, y).lightness();
            if (values.isEmpty())
                return -1000;
            std::sort(values.begin(), values.end());
            const int band = values.at(values.size() / 2);
            // Starts at the band's own value, so a box of one colour gives 0 and fails the limit,
            // as does a control without visible text.
            int ink = band;
            for (int v : std::as_const(values))
                if (qAbs(v - band) > qAbs(ink - band))
                    ink = v;
            return ink - band;
        };
        for (const QString name : {"breakdownName", "breakdownMonthLabel", "breakdownPrevMonth",
                                   "breakdownNextMonth", "breakdownClose"})
            QVERIFY2(lift(name) > 60, qPrintable(name + ": " + QString::number(lift(name))));
    }

    // The breakdown's day tiles fit the dialog: each names its weekday whole (none is cut
    // with "…" where there is room to spare), and they take the width the list leaves.
    void breakdownDayTilesFitTheDialog()
    {
        norvane::test::AppLookScope look;
        QJsonArray week;
        // The day is padded to two digits, so 3 gives "2025-03-03". Seven days in a row bring each
        // weekday name once, the longest, "Wednesday", among them.
        for (int day = 3; day <= 9; ++day) // Monday 3 .. Sunday 9 March 2025
            week.append(QJsonObject{
                {"id", day},
                {"date", QStringLiteral("2025-03-%1").arg(day, 2, 10, QLatin1Char('0'))},
                {"status", "PRESENT"}});
        m_backend->on(
            "GET", hrmsPath("/attendance/"),
            FakeBackend::json(200, QJsonObject{{"results", week}, {"next", QJsonValue()}}));
        m_backend->on("GET", hrmsPath("/attendance/by-employee/"),
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{tally("Ravi")}}}));
        EmployeeBreakdown::Params params = ravisMarch(7);
        EmployeeBreakdown breakdown(params);
        // Tall enough for the seven tiles to be in view together, as a list paints just the rows
        // that can be seen.
        breakdown.resize(460, 1400);
        breakdown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&breakdown));
        QTRY_VERIFY(!breakdown.isLoading());
        QCOMPARE(breakdown.days()->rowCount(), 7);
        QWidget *viewport = breakdown.list()->viewport();
        // Records the strings passed to the painter. A name shortened before drawing arrives as a
        // different string and does not match, because contains() on a list compares whole
        // entries.
        const QStringList texts = norvane::test::paintedTexts(
            [viewport](QPainter *p) { viewport->render(p); }, viewport->size());
        for (const QString day :
             {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"})
            QVERIFY2(texts.contains(day), qPrintable(day + " not in: " + texts.join(" | ")));

        // In the dialog's height the days scroll up and down only: the tiles fit the width
        // the scroll bar leaves.
        breakdown.resize(460, 640);
        // The lower height brings up the vertical scroll bar, which narrows the viewport. The
        // tiles have to be laid out again to that width, or a horizontal scroll bar would follow.
        QTRY_VERIFY(breakdown.list()->verticalScrollBar()->isVisible());
        QCoreApplication::processEvents();
        QTRY_VERIFY(!breakdown.list()->horizontalScrollBar()->isVisible());
        const QRect tile = breakdown.list()->visualRect(breakdown.days()->index(0, 0));
        // Both sides are bounded: the tile ends inside the viewport, and it is at most one pixel
        // narrower than the viewport, so it neither overflows nor leaves a gap.
        QVERIFY2(tile.right() < breakdown.list()->viewport()->width() &&
                     tile.width() >= breakdown.list()->viewport()->width() - 1,
                 qPrintable(QStringLiteral("%1 of %2")
                                .arg(tile.right())
                                .arg(breakdown.list()->viewport()->width())));
    }

    // The picker opens on the whole period, 1 to 31 March. The two choices become start and end,
    // and saving sends one new request for 3 to 5 March.
    void breakdownRangeIsPickedOnTheRangePicker()
    {
        m_backend->on(
            "GET", hrmsPath("/attendance/"),
            FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 1}}}},
                                               {"next", QJsonValue()}}));
        EmployeeBreakdown::Params params = ravisMarch(3);
        params.embedded = true;
        EmployeeBreakdown embedded(params);
        embedded.resize(900, 700);
        embedded.show();
        QTRY_VERIFY(!embedded.isLoading());
        // Counted once the first load is over, so the one further request can be put down to the
        // picker's Save.
        const int before = m_backend->requests("GET", hrmsPath("/attendance/")).size();
        QTest::mouseClick(norvane::test::child<QWidget>(&embedded, "breakdownRangeChip"), Qt::LeftButton);
        auto *picker = qobject_cast<DateRangePickDialog *>(norvane::test::waitForDialog("dateRangePickDialog"));
        QVERIFY(picker);
        QCOMPARE(norvane::test::child<QLabel>(picker, "dateRangeHelp")->text(), QStringLiteral("Dates within March 2025"));
        QCOMPARE(picker->start(), QDate(2025, 3, 1));
        QCOMPARE(picker->end(), QDate(2025, 3, 31));
        picker->choose(QDate(2025, 3, 3));
        picker->choose(QDate(2025, 3, 5));
        norvane::test::child<QPushButton>(picker, "dateRangeSave")->click();
        QTRY_COMPARE(m_backend->requests("GET", hrmsPath("/attendance/")).size(), before + 1);
        // Looks for the dates anywhere in the query, so the case does not depend on the parameter
        // names.
        const QString query = m_backend->requests("GET", hrmsPath("/attendance/")).last().query.toString();
        QVERIFY2(query.contains("2025-03-03") && query.contains("2025-03-05"), qPrintable(query));
    }

    // With an employee picked, the day-wise download covers that person alone and takes its file
    // name from the username in the fetched rows: "AB-12" becomes "ab_12".
    void dayWiseDownloadOfAPickedEmployee()
    {
        m_backend->on("GET", hrmsPath("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrmsPath("/attendance/by-employee/"),
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}, {"days", 0}}));
        QJsonArray rows;
        // The 450 rows fit in one page of 500, so a single request is expected. The day is i % 28
        // + 1: i = 27 gives the 28th and i = 28 starts again at the 1st, so each date exists.
        for (int i = 0; i < 450; ++i)
            rows.append(QJsonObject{
                {"id", i + 1},
                {"employee", 4},
                {"username", "AB-12"},
                {"date", QStringLiteral("2025-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))}});
        m_backend->on(
            "GET", hrmsPath("/attendance/"),
            FakeBackend::json(200, QJsonObject{{"results", rows}, {"next", QJsonValue()}}));
        AllAttendanceScreen screen;
        QTRY_VERIFY(!screen.isLoading());
        screen.selectEmployee(QJsonObject{{"id", 4}, {"full_name", "Ravi"}});
        QTRY_VERIFY(!screen.isLoading());
        auto &saver = norvane::test::fakeFileSaver();
        // The fake saver is shared by the whole test program, so files saved by other cases are
        // removed before counting.
        saver.saves.clear();
        await(screen.exportMonth("days", QDate(2025, 3, 1)));
        QVERIFY(!screen.isExporting());
        QCOMPARE(m_backend->requests("GET", hrmsPath("/attendance/")).size(), 1);
        QCOMPARE(saver.saves.size(), 1);
        QVERIFY2(saver.saves.first().fileName.startsWith("attendance_ab_12_march_2025_"),
                 qPrintable(saver.saves.first().fileName));
        // A month that has not started fetches nothing.
        const QDate later = date_utils::todayIst().addMonths(2);
        await(screen.exportMonth("summary", later));
        // The two requests are the screen's first load and the one after the employee was picked.
        // The export of the future month must not add a third.
        QCOMPARE(m_backend->requests("GET", hrmsPath("/attendance/by-employee/")).size(), 2);
    }
};

// The class carries Q_OBJECT and is declared in a source file, not a header, so the .moc file
// included after this line is needed for its slots to be found and run.
NORVANE_TEST(TstAttendanceRegisterFlows)
#include "tst_attendance_register_flows.moc"
