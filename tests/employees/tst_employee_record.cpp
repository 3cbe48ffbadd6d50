/*
 * Drives the employee detail screen in a real window against a fake HTTP backend, then checks both
 * what the page shows and which requests it sent. A test builds a record, opens the screen with a
 * chosen set of permissions and login, acts through widgets or the screen's own setters, and reads
 * the captured requests back. Backend and window are members shared by the helpers, and they are
 * dropped after each test, so no answers or request counts carry over. Saves and loads are
 * asynchronous, so tests wait on the screen's finished signals, on snack texts or on visible text
 * before comparing.
 */
#include "employees/employees_test_support.h"
#include "support/newest_load.h"
#include "support/kept_place.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/employees/models/employee_record.h"
#include "features/employees/screens/employee_detail_screen.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;
using employees_test::hrms;

namespace {

// The 28 keys of a full HR save, in the order they must appear in the request body. Both save
// tests compare against this order, so a key added to the request has to be added here at its
// exact place and in the size checks.
const QStringList kHrKeys{"employee_code", "department", "additional_departments", "designation",
                          "reporting_manager", "employment_type", "status", "daily_work_hours",
                          "shift_start_time", "week_off_day", "gender", "date_of_joining",
                          "date_of_birth", "phone", "alternate_phone", "personal_email",
                          "company_emails", "company_phones", "address", "emergency_contact_name",
                          "emergency_contact_phone", "bank_name", "bank_account_number", "bank_ifsc",
                          "pan_number", "uan_number", "esic_number", "pf_number"};
// The 15 keys an employee may send for their own record. They are a subset of kHrKeys in the same
// relative order, which lets the owner test search a body with the full list and still compare
// against this one.
const QStringList kPersonalKeys{"gender", "date_of_birth", "phone", "alternate_phone",
                                "personal_email", "address", "emergency_contact_name",
                                "emergency_contact_phone", "bank_name", "bank_account_number",
                                "bank_ifsc", "pan_number", "uan_number", "esic_number", "pf_number"};

// The record as the server would answer it, with deliberately uneven values: padded phones and
// email, a blank entry in company_emails, null company_phones, a numeric string for week_off_day,
// and no date_of_birth at all. The save tests check how each of several of these is normalised, so
// tidying a value here removes a case. The username matters too: it is the login that makes a user
// the owner.
QJsonObject record()
{
    return QJsonObject{{"id", 7},
                       {"username", "asha@norvane.test"},
                       {"full_name", "Asha Rao"},
                       {"employee_code", "e007"},
                       {"department", 1},
                       {"department_name", "Operations"},
                       {"additional_departments", QJsonArray{2}},
                       {"designation", 11},
                       {"reporting_manager", 8},
                       {"employment_type", "FULL_TIME"},
                       {"status", "ACTIVE"},
                       {"week_off_day", "3"},
                       {"gender", "FEMALE"},
                       {"daily_work_hours", "9.00"},
                       {"shift_start_time", "09:30:00"},
                       {"date_of_joining", "2024-03-07"},
                       {"phone", " 98765 43210 "},
                       {"alternate_phone", " 91234 "},
                       {"personal_email", " asha@home.in "},
                       {"company_emails", QJsonArray{"asha@norvane.test", "  "}},
                       {"company_phones", QJsonValue::Null},
                       {"onboarding_status", "APPROVED"},
                       {"onboarding_reviewed_by_name", "Meera HR"}};
}

// Registers the answers for the record, the three lists and the save. Tests that need a different
// answer call on() again for the same method and path after open(), and count on the later one
// being used.
void serve(FakeBackend &backend, const QJsonObject &rec)
{
    backend.on("GET", hrms("/employees/7/"), FakeBackend::json(200, rec));
    backend.on("GET", hrms("/departments/"),
               FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", "Operations"}},
                                                 QJsonObject{{"id", 2}, {"name", "Finance"}}}));
    // Each designation names its department: 11 belongs to 1 and 12 to 2. The test that switches
    // department depends on this pairing.
    backend.on("GET", hrms("/designations/"),
               FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 11}, {"name", "Officer"}, {"department", 1}},
                                                 QJsonObject{{"id", 12}, {"name", "Accountant"}, {"department", 2}}}));
    backend.on("GET", hrms("/employees/"),
               FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 7}, {"full_name", "Asha Rao"}},
                                                 QJsonObject{{"id", 8}, {"full_name", "Ravi Menon"}, {"employee_code", "E008"}},
                                                 QJsonObject{{"id", 9}, {"full_name", "Kiran Das"}}}));
    backend.on("PUT", hrms("/employees/7/"), FakeBackend::json(200, QJsonObject{}));
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the rows for the slot of
// the same name, which then runs once per row, with cleanup() after every run.
class TstEmployeeRecord : public QObject
{
    Q_OBJECT

private slots:
    // The window goes first, so no screen is left alive while the backend it talks to is
    // destroyed.
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
    }

    // The filled row expects all 28 keys; the empty row expects the two work-time keys to be left
    // out rather than sent as null.
    void hrSaveSendsEveryKeyInOrder_data()
    {
        QTest::addColumn<bool>("withHours");
        QTest::newRow("hours and shift filled") << true;
        QTest::newRow("hours and shift empty") << false;
    }
    void hrSaveSendsEveryKeyInOrder()
    {
        QFETCH(bool, withHours);
        QJsonObject rec = record();
        if (!withHours) {
            // The two fields are emptied in different ways, one missing and one null, and both
            // must end as an absent key.
            rec.remove("daily_work_hours");
            rec.insert("shift_start_time", QJsonValue::Null);
        }
        // The login differs from the record's username, so the edit permission alone has to make
        // this user HR.
        auto *screen = open({"hrms_employees_edit"}, rec, "someone.else@x.in");
        QVERIFY(screen->isHr());
        // The form holds the shift without seconds, so "09:30:00" is read as "09:30", and the
        // week-off string "3" becomes the number 3.
        QCOMPARE(screen->form().shift, withHours ? QStringLiteral("09:30") : QString());
        QCOMPARE(screen->form().weekOff, 3);
        // Padding and lower case are typed on purpose: "  e007x " must leave as "E007X".
        typeText(screen, "employeeCode", "  e007x ");
        if (withHours)
            typeText(screen, "workingHours", "9");
        // The spy is connected before the click so that it is listening when the save ends. wait()
        // reacts only to a signal emitted while it waits, so the save has to finish through the
        // event loop after the click returns.
        QSignalSpy saved(screen, &EmployeeDetailScreen::saveFinished);
        click(screen, "employeeSave");
        QVERIFY(saved.wait(10000));
        const auto puts = m_backend->requests("PUT", hrms("/employees/7/"));
        QCOMPARE(puts.size(), 1);
        const QByteArray body = puts.first().body;
        QStringList expected = kHrKeys;
        if (!withHours) {
            expected.removeAll("daily_work_hours");
            expected.removeAll("shift_start_time");
        }
        // Order is checked on the raw bytes, because a parsed QJsonObject keeps its keys sorted
        // and loses the order they were sent in.
        QCOMPARE(employees_test::keyOrder(body, kHrKeys), expected);
        const QJsonObject sent = QJsonDocument::fromJson(body).object();
        // The count catches a key that is not in kHrKeys at all: 28 with the work times, 26
        // without them.
        QCOMPARE(sent.size(), withHours ? 28 : 26);
        QCOMPARE(sent["employee_code"].toString(), QStringLiteral("E007X"));
        if (withHours) {
            // Also read from the raw text: once parsed, 9 and 9.0 are the same number and the
            // decimal point could no longer be seen.
            QVERIFY(body.contains("\"daily_work_hours\":9.0"));
            QCOMPARE(sent["shift_start_time"].toString(), QStringLiteral("09:30"));
        }
        QCOMPARE(sent["additional_departments"].toArray(), QJsonArray{2});
        // The blank entry is dropped from the list, and a null list is sent as an empty array.
        QCOMPARE(sent["company_emails"].toArray(), QJsonArray{"asha@norvane.test"});
        QCOMPARE(sent["company_phones"].toArray(), QJsonArray{});
        // The two phones differ: phone goes out exactly as it was read, spaces included, while
        // alternate_phone is trimmed.
        QCOMPARE(sent["phone"].toString(), QStringLiteral(" 98765 43210 "));
        QCOMPARE(sent["alternate_phone"].toString(), QStringLiteral("91234"));
        // A date the record never had is sent as an explicit null; the key is still present and
        // counts towards the 28.
        QCOMPARE(sent["date_of_birth"], QJsonValue(QJsonValue::Null));
        QVERIFY(m_fx->waitForSnack("Employee updated"));
    }

    // Each row breaks one rule and keeps the other field valid, so the message can only come from
    // the rule under test. Zero and 25 lie just outside the allowed range of above 0 up to 24, and
    // letters get a message of their own because they are no number at all.
    void refusedBeforeSending_data()
    {
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative hours") << "-2" << "E7" << "Working hours must be more than 0 and at most 24";
        QTest::newRow("zero hours") << "0" << "E7" << "Working hours must be more than 0 and at most 24";
        QTest::newRow("25 hours") << "25" << "E7" << "Working hours must be more than 0 and at most 24";
        QTest::newRow("letters") << "abc" << "E7" << "Enter valid working hours per day";
        QTest::newRow("blank code") << "8" << "   " << "Employee code can't be blank";
    }
    void refusedBeforeSending()
    {
        QFETCH(QString, hours);
        QFETCH(QString, code);
        QFETCH(QString, message);
        auto *screen = open({"hrms_employees_edit"}, record(), "x@x.in");
        typeText(screen, "workingHours", hours);
        typeText(screen, "employeeCode", code);
        click(screen, "employeeSave");
        QVERIFY(m_fx->waitForSnack(message));
        // A refusal must not leave the screen in its saving state, and it has to happen before any
        // request goes out.
        QVERIFY(!screen->isSaving());
        QCOMPARE(m_backend->requests("PUT", hrms("/employees/7/")).size(), 0);
    }

    void ownerSendsOnlyThePersonalKeys()
    {
        // No permissions, but the login equals the record's username, and that alone makes this
        // user the owner.
        auto *screen = open({}, record(), "asha@norvane.test");
        QVERIFY(!screen->isHr());
        QVERIFY(screen->canSave());
        // The owner gets no editor for the code, while the other work fields stay visible but
        // locked: the text field as read-only, the pickers as disabled.
        QVERIFY(!findChildWidget<QWidget>(screen, "employeeCode"));
        // The work fields HR keeps are read-only for the owner.
        QVERIFY(child<QLineEdit>(screen, "workingHours")->isReadOnly());
        QVERIFY(!child<QWidget>(screen, "status")->isEnabled());
        QVERIFY(!child<QWidget>(screen, "department")->isEnabled());
        QVERIFY(!child<QWidget>(screen, "dateOfJoiningPick")->isEnabled());
        typeText(screen, "pan", "abcde1234f");
        QSignalSpy saved(screen, &EmployeeDetailScreen::saveFinished);
        click(screen, "employeeSave");
        QVERIFY(saved.wait(10000));
        const QByteArray body = m_backend->requests("PUT", hrms("/employees/7/")).first().body;
        // Searched with the full HR list, not the personal one, so a work key that slipped into
        // the body would show up in the result and fail the comparison.
        QCOMPARE(employees_test::keyOrder(body, kHrKeys), kPersonalKeys);
        QCOMPARE(QJsonDocument::fromJson(body).object().size(), 15);
        // Sent in the case it was typed, unlike the employee code, which HR's save turns to upper
        // case.
        QCOMPARE(QJsonDocument::fromJson(body).object()["pan_number"].toString(), QStringLiteral("abcde1234f"));
    }

    void someoneElseCannotSave()
    {
        auto *screen = open({}, record(), "ravi@x.in");
        QVERIFY(!screen->canSave());
        QVERIFY(!child<QPushButton>(screen, "employeeSave")->isEnabled());
        QVERIFY(showsText(screen, "You can read this profile but not change it."));
    }

    void recordOfTheWrongShapeBlocksSave()
    {
        QJsonObject rec = record();
        // A name where the record carries a numeric id: one field of the wrong type is enough to
        // mark the whole read as failed.
        rec.insert("department", "Operations");
        auto *screen = open({"hrms_employees_edit"}, rec, "x@x.in");
        QVERIFY(screen->readFailed());
        QVERIFY(!child<QPushButton>(screen, "employeeSave")->isEnabled());
        QVERIFY(m_fx->waitForSnack("department"));
        QVERIFY(showsText(screen, "could not be read whole"));
        // Calls save() directly, past the disabled button, to show that the method itself refuses
        // too. There is no signal to wait for when nothing should happen, so a short pause gives a
        // wrongly sent request time to arrive.
        detach(screen->save());
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("PUT", hrms("/employees/7/")).size(), 0);
    }

    void designationOfAnotherDepartmentIsCleared()
    {
        auto *screen = open({"hrms_employees_edit"}, record(), "x@x.in");
        QCOMPARE(screen->form().designation, std::optional<qint64>(11));
        // Designation 11 belongs to department 1, so moving to department 2 has to empty it; 12
        // belongs to 2 and can then be chosen.
        screen->setDepartment(2);
        QCOMPARE(screen->form().designation, std::nullopt);
        screen->setDesignation(12);
        QSignalSpy saved(screen, &EmployeeDetailScreen::saveFinished);
        detach(screen->save());
        QVERIFY(saved.wait(10000));
        const QJsonObject sent = QJsonDocument::fromJson(m_backend->requests("PUT", hrms("/employees/7/")).first().body).object();
        QCOMPARE(sent["department"].toInt(), 2);
        QCOMPARE(sent["designation"].toInt(), 12);
        // The primary department is never sent as another one too.
        QCOMPARE(sent["additional_departments"].toArray(), QJsonArray{});
    }

    void refusedManagerShowsTheServersReason()
    {
        auto *screen = open({"hrms_employees_edit"}, record(), "x@x.in");
        // Replaces the successful answer from serve() once the page is loaded. The 400 carries its
        // reason under a field name, and the snack must show that text.
        m_backend->on("PUT", hrms("/employees/7/"),
                      FakeBackend::json(400, QJsonObject{{"reporting_manager", QJsonArray{"Ravi Menon reports to this person, so cannot be their manager."}}}));
        QSignalSpy saved(screen, &EmployeeDetailScreen::saveFinished);
        click(screen, "employeeSave");
        // saveFinished is emitted after a refused save as well, so it marks the end of the attempt
        // and not its success.
        QVERIFY(saved.wait(10000));
        QVERIFY(m_fx->waitForSnack("cannot be their manager"));
        // No reload: the form keeps what was typed.
        QCOMPARE(m_backend->requests("GET", hrms("/employees/7/")).size(), 1);
    }

    void exitStatusesNeedTheExitRight()
    {
        auto *screen = open({"hrms_employees_edit"}, record(), "x@x.in");
        // With only the edit permission the setter leaves the form at ACTIVE. ON_LEAVE is an
        // ordinary status and goes through, and the page shows it with a space in place of the
        // underscore.
        screen->setStatus("RESIGNED");
        QCOMPARE(screen->form().status, QStringLiteral("ACTIVE"));
        screen->setStatus("ON_LEAVE");
        QCOMPARE(screen->form().status, QStringLiteral("ON_LEAVE"));
        QVERIFY(waitForText(screen, "ON LEAVE"));
        QCOMPARE(m_backend->requests("POST", hrms("/employees/7/offboard/")).size(), 0);
    }

    // A whole number given to insertDecimal gains a point, 9 becoming 9.0, while 7.5 stays as it
    // is and a plain insert keeps 3 an integer. The HR save test checks the same form for
    // daily_work_hours.
    void decimalAlwaysCarriesAPoint()
    {
        OrderedJson j;
        j.insertDecimal("h", 9);
        j.insertDecimal("m", 7.5);
        j.insert("n", 3);
        QCOMPARE(j.toJson(), QByteArray("{\"h\":9.0,\"m\":7.5,\"n\":3}"));
    }

    // A reload whose record answers 404 shows the employee gone: the failure alone, nothing of
    // the record, no saving. A 404 from one of the lists read beside it is no gone employee:
    // the record stays, not current.
    void reloadOfAGoneEmployee_data()
    {
        // The path picks which request fails; the phase is stored as an int and compared as one.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("phase");
        QTest::newRow("the record") << "/employees/7/" << int(LoadedStateView::Phase::Failed);
        QTest::newRow("the departments") << "/departments/" << int(LoadedStateView::Phase::Stale);
    }
    void reloadOfAGoneEmployee()
    {
        QFETCH(QString, path);
        QFETCH(int, phase);
        auto *screen = open({"hrms_employees_edit"}, record(), "x@x.in");
        // The first load has to be on screen before its answer is replaced, otherwise there would
        // be no shown record for the reload to keep or remove.
        QVERIFY(waitForText(screen, "e007"));
        m_backend->on("GET", hrms(path),
                      FakeBackend::json(404, QJsonObject{{"detail", "Employee not found."}}));
        QSignalSpy finished(screen, &EmployeeDetailScreen::loadFinished);
        detach(screen->load());
        QVERIFY(finished.wait());
        QCOMPARE(int(screen->state()->phase()), phase);
        QVERIFY(showsText(screen, "Employee not found."));
        // Both directions are tested at once. For the departments row the code and the not-current
        // notice must show; for the record row neither may.
        QCOMPARE(showsText(screen, "e007"), phase == int(LoadedStateView::Phase::Stale));
        QCOMPARE(showsText(screen, LoadedStateView::staleText()),
                 phase == int(LoadedStateView::Phase::Stale));
        QVERIFY(!screen->canSave());
    }

    // A failed reload keeps the record shown before under the not-current notice, never the
    // error block, with saving closed until Try again reads it again; of two overlapping loads
    // the newer record wins.
    void failedReloadKeepsTheRecordNotCurrentAndNewestWins()
    {
        auto *screen = open({"hrms_employees_edit"}, record(), "x@x.in");
        QVERIFY(waitForText(screen, "Asha Rao"));
        m_backend->on("GET", hrms("/employees/7/"), FakeBackend::json(500, QJsonObject{{"detail", "Records are offline"}}));
        QSignalSpy finished(screen, &EmployeeDetailScreen::loadFinished);
        detach(screen->load());
        QVERIFY(finished.wait());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(waitForText(screen, LoadedStateView::staleText()));
        QVERIFY(showsText(screen, "e007"));
        // Matched exactly, so a longer text that merely contains the word does not count as the
        // error block's button.
        QVERIFY(!showsText(screen, "Retry", TextMatch::Exact));
        QVERIFY(!screen->canSave());
        QVERIFY(waitUntil([&] {
            // The button is looked up on every try, so the check still holds if the page replaces
            // it while waiting.
            auto *save = findChildWidget<QPushButton>(screen, "employeeSave");
            return save && !save->isEnabled();
        }));

        // Builds answers that differ only in the employee code, which makes it visible on the page
        // which answer was used.
        const auto named = [](const QString &code) {
            QJsonObject rec = record();
            rec.insert("employee_code", code);
            return FakeBackend::json(200, rec);
        };
        m_backend->on("GET", hrms("/employees/7/"), named("RETRIED"));
        click(screen, "loadedStateStaleRetry");
        QVERIFY(waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(waitForText(screen, "RETRIED"));
        QVERIFY(screen->canSave());

        // The helper gets the request, the older and the newer answer, a way to start a load and a
        // test for the settled page. It returns a description of what went wrong, or an empty
        // string when the newer answer won. Waiting for isLoading() to end matters, since NEWER
        // could otherwise be seen while a load is still running.
        const QString failure = olderAnswerLoses(
            *m_backend, {"GET", hrms("/employees/7/"), named("OLDER"), named("NEWER"),
                         [&] { detach(screen->load()); },
                         [&] {
                             return !screen->isLoading() && showsText(screen, "NEWER") && !showsText(screen, "OLDER");
                         }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Opened without an employee: an empty state, nothing sent, nothing to save.
    void noEmployeeIsAnEmptyState()
    {
        // open() always pushes employee 7 and waits for the save button, so the setup is repeated
        // here with id 0.
        m_backend = employees_test::backendWith({"hrms_employees_edit"}, "x@x.in");
        serve(*m_backend, record());
        m_fx = employees_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<EmployeeDetailScreen>(employees_routes::employee(), {{"employeeId", 0}});
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Empty; }));
        QVERIFY(waitForText(screen, "No employee was chosen."));
        QVERIFY(!showsText(screen, "Retry"));
        QVERIFY(!screen->canSave());
        QCOMPARE(m_backend->requests("GET", hrms("/employees/0/")).size(), 0);
    }

    // A choice in any drop-down leaves the page where the user scrolled it.
    void choiceKeepsTheScrollPlace_data()
    {
        QTest::addColumn<QString>("field");
        for (const char *f : {"gender", "weekOff", "manager", "employmentType", "department"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void choiceKeepsTheScrollPlace()
    {
        QFETCH(QString, field);
        auto *screen = open({"hrms_employees_edit"}, record(), "x@x.in");
        // A lower window makes the page taller than its view; without that there would be nothing
        // to scroll.
        m_fx->window->resize(1300, 620);
        const EmployeeForm before = screen->form();
        auto *dropdown = child<SearchableDropdown>(screen, field);
        QScrollArea *page = nullptr;
        QVERIFY(waitUntil([&] { return (page = pageScrollArea(dropdown)) != nullptr; }));
        // The field near the top of the view, the page scrolled well down.
        QScrollBar *bar = page->verticalScrollBar();
        // Places the field 30 pixels below the top edge: a field at 400 gives a scroll value of
        // 370. The bar limits the value to its range, so the place is read back instead of
        // assumed.
        bar->setValue(dropdown->mapTo(page->widget(), QPoint()).y() - 30);
        const int place = bar->value();
        // Guards the test itself: near the top, a page that jumped back to zero would be hard to
        // tell from one that stayed.
        QVERIFY(place > 80);
        QVERIFY(chooseAnother(dropdown));
        QTest::qWait(100);
        // One condition serves all rows: whichever field the row names, its value must have
        // changed, or the unchanged scroll place would prove nothing.
        QVERIFY(screen->form().gender != before.gender || screen->form().weekOff != before.weekOff ||
                screen->form().manager != before.manager || screen->form().employmentType != before.employmentType ||
                screen->form().department != before.department);
        // Page and drop-down are looked up again, because a choice may rebuild them and leave the
        // earlier pointers behind.
        QScrollArea *now = pageScrollArea(child<SearchableDropdown>(screen, field));
        QVERIFY(now);
        QCOMPARE(now->verticalScrollBar()->value(), place);
    }

    // A changed record (typed, or a choice made) asks before going back, and before Reload reads
    // it afresh; Keep editing keeps it. Typed back as it was, or saved, it leaves at once.
    void changedRecordAsksBeforeLeaving()
    {
        auto *screen = open({"hrms_employees_edit"}, record(), "x@x.in");
        // Answers the guard with Keep editing and reports whether the dialog closed with the same
        // page still current. It returns a bool for the caller to verify, since a failing QVERIFY
        // inside would return from the lambda only.
        const auto keepEditing = [&] {
            QDialog *ask = waitForDialog("leaveGuardDialog");
            if (!ask || !showsText(ask, "Discard changes?"))
                return false;
            click(ask, "leaveGuardKeep");
            const bool closed = waitUntil([] { return !openDialog("leaveGuardDialog"); });
            QTest::qWait(50); // the answer reaches the guard
            return closed && m_fx->nav->currentPage() == screen;
        };
        auto *code = child<QLineEdit>(screen, "employeeCode");
        code->setFocus();
        QTest::keyClicks(code, "X");
        m_fx->nav->back();
        QVERIFY(keepEditing());
        QCOMPARE(child<QLineEdit>(screen, "employeeCode")->text(), QStringLiteral("e007X"));
        // The reads so far are counted first, so the check after Reload shows that declining sent
        // no further request.
        const qsizetype reads = m_backend->requests("GET", hrms("/employees/7/")).size();
        click(screen, "employeeReload");
        QVERIFY(keepEditing());
        QCOMPARE(m_backend->requests("GET", hrms("/employees/7/")).size(), reads);
        QCOMPARE(screen->form().code, QStringLiteral("e007X"));

        code = child<QLineEdit>(screen, "employeeCode");
        code->setFocus();
        // Moves the cursor to the end without selecting, so Backspace removes only the X: "e007X"
        // becomes "e007" again.
        code->end(false);
        QTest::keyClick(code, Qt::Key_Backspace); // as it was read
        QCOMPARE(code->text(), QStringLiteral("e007"));
        // With the code back as it was read, the gender choice is the only change left, so the
        // next question can only come from it.
        QVERIFY(chooseAnother(child<SearchableDropdown>(screen, "gender")));
        QTest::qWait(50);
        m_fx->nav->back();
        QVERIFY(keepEditing());

        // After a successful save the form counts as unchanged, so going back must reach the home
        // route without asking.
        QSignalSpy saved(screen, &EmployeeDetailScreen::saveFinished);
        detach(screen->save());
        QVERIFY(saved.wait(10000));
        QCOMPARE(m_backend->requests("PUT", hrms("/employees/7/")).size(), 1);
        m_fx->nav->back();
        QVERIFY(m_fx->waitForRoute("/home"));
        QVERIFY(!openDialog("leaveGuardDialog"));
    }

    // Untouched, the record leaves at once.
    void untouchedRecordLeavesAtOnce()
    {
        open({"hrms_employees_edit"}, record(), "x@x.in");
        m_fx->nav->back();
        QVERIFY(m_fx->waitForRoute("/home"));
        QVERIFY(!openDialog("leaveGuardDialog"));
    }

private:
    // Sets up the backend before the window, because the screen starts asking for its record once
    // it is pushed. It waits for the save button to be visible, not enabled, as several tests open
    // a page on which saving is closed. Callers never delete the returned screen.
    EmployeeDetailScreen *open(const QStringList &permissions, const QJsonObject &rec,
                               const QString &login)
    {
        m_backend = employees_test::backendWith(permissions, login);
        serve(*m_backend, rec);
        m_fx = employees_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<EmployeeDetailScreen>(employees_routes::employee(), {{"employeeId", 7}});
        if (!screen || !waitUntil([&] {
                auto *save = findChildWidget<QWidget>(screen, "employeeSave");
                return save && save->isVisible();
            }))
            QTest::qFail("the record page did not load", __FILE__, __LINE__);
        return screen;
    }

    // Declared before the window on purpose: members are destroyed in reverse order, so the window
    // again goes before its backend.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

// The class with Q_OBJECT is defined in a .cpp, so its moc code has to be included below the
// class; without it the meta-object would be undefined at link time.
NORVANE_TEST(TstEmployeeRecord)
#include "tst_employee_record.moc"
