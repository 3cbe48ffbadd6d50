/*
 * Runs TaskService calls against a fake HTTP backend and compares the requests it recorded and the
 * values the service decoded with fixed expectations. Qt Test calls init() and cleanup() around
 * each test function and each data row, so queued answers and recorded requests never carry over
 * from one row to the next. A test first registers answers by method and path, then awaits the
 * service call, then inspects the result or m_backend->requests(). Failures surface as AppError
 * thrown out of await(), which failureOf() turns into text that can be compared.
 */
#include "core/app_error.h"
#include "features/tasks/tasks/task_service.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "tasks_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace norvane::test;

namespace {

// Returns the message of the AppError that run throws, or a marker text when it returns normally,
// so a call that wrongly succeeds shows up as a readable mismatch. Exceptions of other types are
// not caught here and reach the test itself.
QString failureOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const AppError &e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

// The task service against the fake backend: what is sent, what is read, how it fails.
class TstTaskService : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init() { m_backend = signedInBackend(); }
    void cleanup()
    {
        // The limit is set through a static call, so it outlives the test object's backend.
        // aiTimeLimit() sets 150 ms, and a failed check there returns early, so the reset sits
        // here, where it runs whether the test passed or not.
        TaskService::setAiTimeLimit(std::chrono::milliseconds(0));
        m_backend.reset();
    }

    void summaryReading()
    {
        // Answers are given in the order listed: the first summary() call gets the empty object
        // and the second the mixed types. Swapping the two awaits below would break the
        // expectations.
        m_backend->onSequence(
            "GET", "/api/tasks/summary/",
            {FakeBackend::json(200, QJsonObject{}),
             FakeBackend::json(200, QJsonObject{{"received_pending", 2},
                                                {"received_new", "3"},
                                                {"assigned_updates", 3.5},
                                                {"can_assign", "true"},
                                                {"received_reminder", true}})});
        // Keys missing from the answer are not an error: counts become 0 and flags false.
        const TaskSummary empty = await(TaskService::summary());
        QCOMPARE(empty.receivedPending, 0);
        QVERIFY(!empty.canAssign && !empty.receivedReminder);
        const TaskSummary s = await(TaskService::summary());
        QCOMPARE(s.receivedPending, 2);
        QCOMPARE(s.receivedNew, 3);       // text digits read
        QCOMPARE(s.assignedUpdates, 0);   // a fraction is no integer
        QVERIFY(!s.canAssign);            // the text "true" is not the literal
        QVERIFY(s.receivedReminder);
        // The check covers the first recorded request, made by a service that is given no token in
        // this test; the session comes from the signed-in backend.
        QVERIFY(m_backend->requests().first().header("Authorization").startsWith("Bearer "));
    }

    // Task times read as India wall-clock time on a machine west of India: an instant with a
    // zone is moved there, a text without one is India time already, a date alone India midnight.
    void timesReadAsIndiaTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("india"); // "yyyy-MM-dd HH:mm:ss.zzz", empty for none
        // 05:30 UTC plus 5 h 30 min gives 11:00 on the same day.
        QTest::newRow("utc") << "2026-12-27T05:30:00Z" << "2026-12-27 11:00:00.000";
        // 19:00 at five hours behind UTC is 00:00 UTC on the 27th, hence 05:30 in India and a
        // change of date.
        QTest::newRow("offset west") << "2026-12-26T19:00:00-05:00" << "2026-12-27 05:30:00.000";
        QTest::newRow("india offset") << "2026-12-27T23:59:00+05:30" << "2026-12-27 23:59:00.000";
        QTest::newRow("no zone") << "2026-12-27T11:00:00" << "2026-12-27 11:00:00.000";
        // Blanks around the text are dropped, a space may stand in place of the T, and the
        // milliseconds are kept.
        QTest::newRow("no zone, space, ms") << " 2026-12-27 11:00:00.250 " << "2026-12-27 11:00:00.250";
        QTest::newRow("date only") << "2026-12-27" << "2026-12-27 00:00:00.000";
        QTest::newRow("not a date") << "soon" << "";
        // Hour 25 makes the whole text invalid; it does not fall back to the valid date in front
        // of it.
        QTest::newRow("bad time") << "2026-12-27T25:00:00" << "";
        QTest::newRow("empty") << "" << "";
    }
    void timesReadAsIndiaTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, india);
        // Held in a named variable so that it lasts to the end of the row. Without a zone far from
        // India, code that wrongly used local time could still pass: 11:00 read as New York time
        // in December would come out as 21:30 in India.
        const tasks_test::MachineZone machine("America/New_York");
        const QDateTime at = task_read::dateTime(QJsonValue(text));
        // An invalid time is mapped to an empty string, which compares equal to the empty "india"
        // column of the bad rows.
        QCOMPARE(at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : QString(), india);
        // The wall-clock text alone would not show which zone the value carries, so the offset is
        // checked too: 5.5 hours times 3600 is 19800 seconds.
        if (at.isValid())
            QCOMPARE(at.offsetFromUtc(), 19800);
    }

    void listQueryAndRecords()
    {
        // One record carries several oddities at once: a number as title, an unreadable due date,
        // a rating sent as text, and no priority, status or recurrence.
        m_backend->on("GET", "/api/tasks/tasks/",
                      FakeBackend::json(200, QJsonObject{
                                                 {"can_assign", true},
                                                 {"results",
                                                  QJsonArray{QJsonObject{
                                                      {"id", 4},
                                                      {"title", 12},
                                                      {"due_at", "not a date"},
                                                      {"reviews",
                                                       QJsonArray{QJsonObject{
                                                           {"rating", "4"},
                                                           {"author_name", "Asha"}}}}}}}}));
        // A search text of blanks only is trimmed to nothing, and then no "q" is sent. The check
        // below compares the complete query string, so a stray "q=" would fail it.
        const TaskListAnswer blank = await(TaskService::list("received", "   "));
        const TaskListAnswer word = await(TaskService::list("all", "  gst "));
        const auto reqs = m_backend->requests("GET", "/api/tasks/tasks/");
        QCOMPARE(reqs.size(), 2);
        QCOMPARE(reqs.at(0).query.toString(), QStringLiteral("scope=received"));
        QCOMPARE(reqs.at(1).query.queryItemValue("q"), QStringLiteral("gst"));
        QVERIFY(blank.canAssign);
        const TaskItem t = word.tasks.first();
        QCOMPARE(t.title, QStringLiteral("12"));
        // Priority, status and recurrence are absent from the record, so these three checks pin
        // the defaults used when reading.
        QCOMPARE(t.priority, QStringLiteral("MEDIUM"));
        QCOMPARE(t.status, QStringLiteral("PENDING"));
        QCOMPARE(t.recurrence, QStringLiteral("NONE"));
        // A due date that can't be read leaves the time invalid but keeps the task in the list.
        QVERIFY(!t.dueAt.isValid());
        QCOMPARE(t.reviews.first().rating.value_or(0), 4);
        QVERIFY(t.isOpen() && !t.isRecurring());

        // Registering the same path again replaces the earlier answer. An answer with no "results"
        // key counts as an empty list, unlike one whose "results" has the wrong type, which
        // listsSkipBadItems() expects to throw.
        m_backend->on("GET", "/api/tasks/tasks/", FakeBackend::json(200, QJsonObject{}));
        QVERIFY(await(TaskService::list("received")).tasks.isEmpty());
    }

    // One bad task or person is skipped and counted, not fatal to the list.
    void listsSkipBadItems()
    {
        // Seven entries, two of them usable. A malformed review spoils the task that holds it,
        // whether the list contains a non-object (id 3) or "reviews" is no list at all (id 5).
        m_backend->on("GET", "/api/tasks/tasks/",
                      FakeBackend::json(200, QJsonObject{{"can_assign", true},
                                                         {"results", QJsonArray{QJsonObject{{"id", 1}, {"title", "One"}},
                                                                                "x",
                                                                                QJsonObject{{"id", "abc"}},
                                                                                QJsonObject{{"id", 0}},
                                                                                QJsonObject{{"id", 3}, {"reviews", QJsonArray{1}}},
                                                                                QJsonObject{{"id", 5}, {"reviews", "none"}},
                                                                                QJsonObject{{"id", "4"}, {"title", "Four"}}}}}));
        const TaskListAnswer answer = await(TaskService::list("received"));
        QCOMPARE(answer.tasks.size(), 2);
        QCOMPARE(answer.tasks.at(0).title, QStringLiteral("One"));
        // The id arrived as the text "4" and is read as a number, so this entry is kept and
        // follows "One" in the order of the answer.
        QCOMPARE(answer.tasks.at(1).id, 4);
        // The five are the bare "x", the id "abc", the id 0, and the tasks 3 and 5 with unreadable
        // reviews.
        QCOMPARE(answer.skipped, 5);
        QVERIFY(answer.canAssign);

        m_backend->on("GET", "/api/tasks/assignable-users/",
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 3}, {"name", "Ravi"}},
                                                                               QJsonObject{{"id", "abc"}, {"name", "Nobody"}},
                                                                               5,
                                                                               QJsonObject{{"name", "No id"}},
                                                                               QJsonObject{{"id", -2}, {"name", "Minus"}},
                                                                               QJsonObject{{"id", 8}, {"name", "Asha"}}}}}));
        const AssignableUsers people = await(TaskService::assignableUsers());
        QCOMPARE(people.people.size(), 2);
        QCOMPARE(people.people.at(0).name, QStringLiteral("Ravi"));
        QCOMPARE(people.people.at(1).id, 8);
        // Skipped are the id "abc", the bare 5, the entry without an id and the id -2; an id has
        // to be a positive number.
        QCOMPARE(people.skipped, 4);
        // The wrong shape is still a failure.
        m_backend->on("GET", "/api/tasks/assignable-users/", FakeBackend::json(200, QJsonObject{{"results", "x"}}));
        QVERIFY_THROWS_EXCEPTION(AppError, await(TaskService::assignableUsers()));
        // Here "results" is present but is an object, not an array, so the call throws instead of
        // returning an empty list.
        m_backend->on("GET", "/api/tasks/tasks/", FakeBackend::json(200, QJsonObject{{"results", QJsonObject{}}}));
        QVERIFY_THROWS_EXCEPTION(AppError, await(TaskService::list("received")));
    }

    // A weekly task every 2 weeks on Monday and Wednesday ending after 5.
    void createWeeklyBodyAndAnySuccess()
    {
        // The first create() gets a 201 with a body, the second a 204 without one.
        m_backend->onSequence("POST", "/api/tasks/tasks/",
                              {FakeBackend::json(201, QJsonObject{{"id", 9}}),
                               FakeBackend::empty(204)});
        NewTask task;
        task.title = "Standup notes";
        task.assignees = {7, 3};
        task.recurrence = "WEEKLY";
        task.time = "10:30";
        task.startDate = "2026-01-05";
        task.interval = 2;
        // Weekdays count from 0 for Monday, so 0 and 2 are Monday and Wednesday; the start date
        // 2026-01-05 is itself a Monday.
        task.weekdays = QList<int>{0, 2};
        task.count = 5;
        QCOMPARE(await(TaskService::create(task)).value("id").toInt(), 9);
        await(TaskService::create(task)); // 204 counts as success
        const QJsonObject body = m_backend->requests("POST", "/api/tasks/tasks/").first().json().toObject();
        QCOMPARE(body.value("interval").toInt(), 2);
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the comma inside the braces.
        QCOMPARE(body.value("weekdays").toArray(), (QJsonArray{0, 2}));
        QCOMPARE(body.value("count").toInt(), 5);
        // The series ends by count, so no end date goes out, and a task whose due date was not
        // filled in sends no "due_date" key.
        QVERIFY(!body.contains("end_date"));
        QVERIFY(!body.contains("due_date"));
        QCOMPARE(body.value("assignees").toArray(), (QJsonArray{7, 3}));
        // The test never sets a reminder lead, so this is the default of NewTask: 1440 minutes, or
        // one day.
        QCOMPARE(body.value("reminder_lead_minutes").toInt(), 1440);
        QCOMPARE(m_backend->requests("POST", "/api/tasks/tasks/").first().header("Content-Type"),
                 QByteArray("application/json"));

        NewTask oneOff;
        oneOff.title = "x";
        // The list is set but empty, which differs from leaving it unset; toJson() omits
        // "weekdays" in this case as well.
        oneOff.weekdays = QList<int>{};
        const QJsonObject b = oneOff.toJson();
        // A task that does not repeat still sends its time and reminder lead, even though neither
        // was filled in here.
        QVERIFY(b.contains("time") && b.contains("reminder_lead_minutes"));
        QVERIFY(!b.contains("weekdays") && !b.contains("last_day_of_month"));
    }

    void failureTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // All rows are served as text/html, so this one also shows that the detail is found by
        // parsing the body, not by looking at the content type.
        QTest::newRow("detail") << 400 << QByteArray(R"({"detail":"No such person"})")
                                << "No such person";
        QTest::newRow("html") << 500 << QByteArray("<html>boom</html>")
                              << "Assigning task failed (500)";
        // An empty detail is treated like a missing one, so the user sees the general text with
        // the status code instead of a blank message.
        QTest::newRow("empty detail") << 403 << QByteArray(R"({"detail":""})")
                                      << "Assigning task failed (403)";
    }
    void failureTexts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        m_backend->on("POST", "/api/tasks/tasks/", FakeBackend::bytes(status, body, "text/html"));
        QCOMPARE(failureOf([] { await(TaskService::create(NewTask{})); }), expected);
    }

    void oneTaskOperations()
    {
        const QJsonObject task{{"id", 5}, {"title", "T"}, {"status", "DONE"}};
        m_backend->on("GET", "/api/tasks/tasks/5/", FakeBackend::json(200, task));
        m_backend->on("PATCH", "/api/tasks/tasks/5/", FakeBackend::json(200, task));
        m_backend->on("POST", "/api/tasks/tasks/5/status/", FakeBackend::json(200, task));
        m_backend->on("POST", "/api/tasks/tasks/5/review/", FakeBackend::json(200, task));
        m_backend->on("DELETE", "/api/tasks/tasks/5/", FakeBackend::empty(204));
        QCOMPARE(await(TaskService::detail(5)).status, QStringLiteral("DONE"));
        // Only task 5 has answers registered, so asking for task 6 takes the failure path.
        QCOMPARE(failureOf([] { await(TaskService::detail(6)); }), QStringLiteral("Not found"));

        TaskUpdate u{"T", "", "LOW", "", std::nullopt, std::nullopt, false};
        await(TaskService::update(5, u));
        const QJsonObject patch = m_backend->requests("PATCH", "/api/tasks/tasks/5/").first().json().toObject();
        // Unset optionals and the false flag add no keys, so the PATCH carries just these four.
        // QJsonObject returns its keys sorted, which is why the expected list is alphabetical.
        QCOMPARE(patch.keys(), (QStringList{"description", "due_date", "priority", "title"}));
        QCOMPARE(patch.value("due_date").toString(), QString()); // a cleared deadline is ""
        // toString() also gives an empty string for null or a missing key, so the check above
        // can't tell those from ""; this one can.
        QVERIFY(patch.value("due_date").isString());

        await(TaskService::setStatus(5, "IN_PROGRESS"));
        QCOMPARE(m_backend->requests("POST", "/api/tasks/tasks/5/status/").first().json()["status"].toString(),
                 QStringLiteral("IN_PROGRESS"));
        // Without a rating the key is left out rather than sent as null, while the comment is sent
        // even when empty.
        await(TaskService::addReview(5, "", std::nullopt));
        QCOMPARE(m_backend->requests("POST", "/api/tasks/tasks/5/review/").first().json().toObject().keys(),
                 QStringList{"comment"});
        // Deleting the whole series adds "series=1"; deleting the single task sends no query at
        // all, not "series=0".
        await(TaskService::remove(5, true));
        await(TaskService::remove(5, false));
        const auto dels = m_backend->requests("DELETE", "/api/tasks/tasks/5/");
        QCOMPARE(dels.at(0).query.toString(), QStringLiteral("series=1"));
        QVERIFY(dels.at(1).query.isEmpty());
    }

    // The writes succeed on any 2xx: a 204 without a body gives no task, a 200 the task.
    void writesTakeAnyTwoHundred_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        // Selects the service call inside the test, because the three writes take different
        // arguments and can't be put in a table column directly.
        QTest::addColumn<int>("which");
        QTest::newRow("update") << QByteArray("PATCH") << "/api/tasks/tasks/5/" << 0;
        QTest::newRow("status") << QByteArray("POST") << "/api/tasks/tasks/5/status/" << 1;
        QTest::newRow("review") << QByteArray("POST") << "/api/tasks/tasks/5/review/" << 2;
    }
    void writesTakeAnyTwoHundred()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, which);
        // Gives the three writes one shape, so the same sequence of checks runs for each of them.
        const auto write = [which]() -> std::optional<TaskItem> {
            if (which == 0)
                return await(TaskService::update(5, TaskUpdate{"T", "", "LOW", "", std::nullopt, std::nullopt, false}));
            if (which == 1)
                return await(TaskService::setStatus(5, "DONE"));
            return await(TaskService::addReview(5, "ok", std::nullopt));
        };
        // Three calls to write() follow and use these answers in order: 204 without a body, 200
        // with the task, then 500.
        m_backend->onSequence(method, path,
                              {FakeBackend::empty(204), FakeBackend::json(200, QJsonObject{{"id", 5}, {"status", "DONE"}}),
                               FakeBackend::json(500, QJsonObject{})});
        // Starts out holding a task on purpose: if it began empty, the check after the 204 would
        // pass even when write() had assigned nothing.
        std::optional<TaskItem> got{TaskItem{}};
        QCOMPARE(failureOf([&] { got = write(); }), QStringLiteral("<no failure>"));
        QVERIFY(!got);
        got = write();
        QCOMPARE(got.value_or(TaskItem{}).status, QStringLiteral("DONE"));
        // Only the ending is compared because the start of the message differs between the
        // operations.
        QVERIFY(failureOf([&] { write(); }).endsWith(QStringLiteral("failed (500)")));
    }

    void aiReaders()
    {
        // The answer mixes usable and unusable values to show that a suggestion is read field by
        // field, and that one bad field doesn't discard the rest.
        m_backend->on("POST", "/api/tasks/ai/parse/",
                      FakeBackend::json(200, QJsonObject{{"assignees", QJsonArray{12, "7", "x", 0}},
                                                         {"confidence", "85"},
                                                         {"time", ""},
                                                         {"weekday", "3"},
                                                         {"month", "Mon"},
                                                         {"due_date", ""}}));
        m_backend->on("POST", "/api/tasks/ai/subtasks/",
                      FakeBackend::json(200, QJsonObject{{"steps", QJsonArray{"a", 2}}}));
        m_backend->on("GET", "/api/tasks/tasks/3/ai-summary/", FakeBackend::json(200, QJsonObject{}));
        const TaskAiSuggestion s = await(TaskService::aiParse("remind me"));
        // 12 is kept, the text "7" becomes 7, and "x" and 0 are dropped because they give no
        // positive id.
        QCOMPARE(s.assignees, (QList<qint64>{12, 7}));
        QCOMPARE(s.confidence, 85);
        // Empty strings count as unset for the time and due date, and "Mon" is no number, so the
        // month stays unset too.
        QVERIFY(!s.time && !s.month && !s.dueDate);
        QCOMPARE(s.weekday.value_or(-1), 3);
        QCOMPARE(s.priority, QStringLiteral("MEDIUM"));
        QCOMPARE(m_backend->requests("POST", "/api/tasks/ai/parse/").first().json()["text"].toString(),
                 QStringLiteral("remind me"));
        // Steps that aren't text are converted, not skipped: the number 2 becomes "2".
        QCOMPARE(await(TaskService::aiSubtasks("t", "d")), (QStringList{"a", "2"}));
        m_backend->on("POST", "/api/tasks/ai/assist/", FakeBackend::json(200, QJsonObject{}));
        await(TaskService::aiAssist("Quarterly report", "Collect the figures"));
        const RecordedRequest assist = m_backend->requests("POST", "/api/tasks/ai/assist/").first();
        // Comparing whole objects also proves that no further keys are sent.
        QCOMPARE(assist.json().toObject(), (QJsonObject{{"title", "Quarterly report"},
                                                        {"description", "Collect the figures"}}));
        QCOMPARE(assist.header("Content-Type"), QByteArray("application/json"));
        // An answer without a summary gives an empty string, not a failure.
        QCOMPARE(await(TaskService::aiSummary(3)), QString());
        m_backend->on("POST", "/api/tasks/ai/parse/", FakeBackend::bytes(500, "<html/>", "text/html"));
        QCOMPARE(failureOf([] { await(TaskService::aiParse("x")); }), QStringLiteral("AI parse failed (500)"));
    }

    // An AI answer past the limit fails with the assistant's text; its late answer is dropped.
    // Asked of a read (digest) and of a posted request (steps).
    void aiTimeLimit_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("digest") << QByteArray("GET") << QStringLiteral("/api/tasks/ai/digest/");
        QTest::newRow("steps") << QByteArray("POST") << QStringLiteral("/api/tasks/ai/subtasks/");
    }

    void aiTimeLimit()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        // Has to be set before the call below. It is short to keep the test quick.
        TaskService::setAiTimeLimit(std::chrono::milliseconds(150));
        // The answer is withheld until release(), so the time limit is certain to run out first.
        m_backend->hold(method, path);
        // One body serves both rows: the digest call reads "digest" and the steps call reads
        // "steps".
        m_backend->on(method, path,
                      FakeBackend::json(200, QJsonObject{{"digest", "late"}, {"steps", QJsonArray{"late"}}}));
        // Stays as it is when await() throws, since the assignment then never happens; any other
        // value means an answer got through.
        QString text = QStringLiteral("<none>");
        bool timedOut = false;
        try {
            text = method == "GET" ? await(TaskService::aiDigest())
                                   : await(TaskService::aiSubtasks("t", "d")).join(QString());
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("The assistant took too long. Please try again."));
            timedOut = e.isTimeout();
        }
        // Needed because the checks in the catch block do not run if nothing is thrown; without
        // it, a call that returned normally would be caught only by the text check.
        QVERIFY(timedOut);
        QCOMPARE(text, QStringLiteral("<none>"));
        // Lets the withheld answer go after the call has already failed, then runs the event loop
        // for 50 ms so that it can arrive while the backend still exists. The text must still be
        // unchanged afterwards.
        m_backend->release(method, path);
        QTest::qWait(50);
        QCOMPARE(text, QStringLiteral("<none>"));
    }
};
// The generated .moc is included below because the Q_OBJECT class is defined in this .cpp and not
// in a header.
NORVANE_TEST(TstTaskService)

#include "tst_task_service.moc"
