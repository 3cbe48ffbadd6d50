/*
 * Drives a send guard against a fake HTTP backend and checks which idempotency key goes out with
 * each request, what outcome comes back and what the user is told. A test builds a guard, hands it
 * a fingerprint of the body, a step that posts and sometimes a check that reads the list, then
 * compares the outcome with the requests the backend recorded. Time-outs are made by holding a
 * route on the backend for longer than the post's own limit. The fixture's backend and its list of
 * shown messages are shared by the helpers and renewed before each test function or data row. Two
 * smaller classes cover record ids in paths, typed amounts, and errors from tasks nobody awaits.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/widgets/amount_field.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QValidator>
#include <chrono>
#include <qcoro/qcorotimer.h>

using norvane::test::await;

namespace {

const QString kCreate = QStringLiteral("/api/things/");
const QString kList = QStringLiteral("/api/things/list/");

// A create the way a service sends it: the guard's key as the Idempotency-Key header.
QCoro::Task<send::Outcome> postThing(QString url, QJsonObject body, QString key)
{
    // The key arrives as an argument, not made here, so whether two posts share a key is wholly
    // the guard's decision.
    net::Headers headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                         {QString::fromLatin1(send::kKeyHeader), key}};
    // The 300 ms limit is what turns a held POST into a timed-out outcome. A test that holds the
    // POST but wants a normal answer has to release it within that time.
    const net::Response r =
        co_await net::post(url, headers, QJsonDocument(body).toJson(QJsonDocument::Compact),
                           std::chrono::milliseconds(300));
    // Status codes are not judged here. fromResponse sorts them: 201 gives Done, 409 Refused and
    // 503 Failed, as the rows of firstAnswer expect.
    co_return send::Outcome::fromResponse(r);
}

// The check after a time-out: whether the list holds a thing of that name.
QCoro::Task<send::CheckResult> findThing(QString url, QString name)
{
    const net::Response r = co_await net::get(url, {});
    // An unreadable list gives unknown, not notFound. The difference matters to the guard: unknown
    // ends as Unconfirmed, while notFound ends as NotDone and offers the action again. A list
    // answering 500 therefore says nothing about whether the thing was saved.
    if (!r.isSuccess())
        co_return send::CheckResult::unknown(QStringLiteral("list answered %1").arg(r.status));
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isArray())
        co_return send::CheckResult::unknown(QStringLiteral("not a list"));
    // The first entry with the name wins, and the whole object goes back as the reply. With
    // [{"id":3,"name":"C"}] and the name "C", the outcome's reply holds id 3. An empty array falls
    // through to notFound.
    for (const QJsonValue &v : doc.array())
        if (v.toObject().value(QStringLiteral("name")).toString() == name)
            co_return send::CheckResult::found(v.toObject());
    co_return send::CheckResult::notFound();
}

// Suspends once before throwing, so the caller has its task back, or has already detached it, by
// the time the error is raised from the event loop.
QCoro::Task<> failingTask()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw AppError(QStringLiteral("The export could not be written."));
}

} // namespace

// The one way a control sends: one request per press, idempotency keys that follow the
// answers, a time-out settled by the screen's check.
class TstSendGuard : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Texts the guard showed through its notifier, oldest first. The time-out tests rely on the
    // order: the time-out notice comes first, the verdict of the check last.
    QStringList m_shown;

    QString url(const QString &path) const { return m_backend->baseUrl() + path; }

    // The guard is handed to the parent, which in these tests is a local QObject, so it goes away
    // at the end of the test function. The two words given to it turn up in its messages: "saved"
    // is why a test can look for "was not saved". The notifier records the text and drops the
    // tone.
    send::SendGuard *makeGuard(QObject *parent)
    {
        auto *guard =
            new send::SendGuard(parent, {QStringLiteral("the thing"), QStringLiteral("saved")});
        guard->setNotifier([this](const QString &text, send::SendGuard::Tone) { m_shown << text; });
        return guard;
    }

    // Builds the send step for one body. The lambda holds copies of the address and the body, so
    // it does not depend on the caller's locals. It is a plain function that calls the coroutine
    // postThing, whose by-value parameters live in the coroutine's own frame, so a suspended post
    // does not reach back into the lambda's captures.
    send::SendStep step(const QJsonObject &body)
    {
        const QString address = url(kCreate);
        return [address, body](QString key) { return postThing(address, body, key); };
    }

    // The counterpart of step for the check after a time-out. It takes no key, because it only
    // reads the list and looks for the name.
    send::CheckStep check(const QString &name)
    {
        const QString address = url(kList);
        return [address, name]() { return findThing(address, name); };
    }

    // One entry per recorded POST to the create path, so its size is also the number of requests
    // sent. Two missing headers would compare equal, which is why firstAnswer also tests that the
    // first key is not empty.
    QList<QByteArray> keys() const
    {
        QList<QByteArray> out;
        for (const RecordedRequest &r : m_backend->requests("POST", kCreate))
            out << r.header("Idempotency-Key");
        return out;
    }

private slots:
    // Qt Test calls this before each test function and each data row, so recorded requests, held
    // routes and messages do not carry over from one row to the next.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        m_shown.clear();
    }
    void cleanup() { m_backend.reset(); }

    // One service call as a step: its end is Done (with the object it answers), what it throws
    // its failure as Outcome::fromError reads it.
    void outcomeOfOneCall()
    {
        const auto ends = []() -> QCoro::Task<> { co_return; };
        const auto answers = []() -> QCoro::Task<QJsonObject> { co_return QJsonObject{{"id", 7}}; };
        // The co_return after the throw is never reached, but it makes the lambda a coroutine.
        // Without it the throw would happen at the call itself, before outcomeOf had a task to
        // wait for.
        const auto refused = []() -> QCoro::Task<> {
            throw AppError(QStringLiteral("Already closed"), 400);
            co_return;
        };
        const auto fails = []() -> QCoro::Task<QJsonObject> {
            throw AppError(QStringLiteral("Server down"), 503);
            co_return QJsonObject();
        };
        QVERIFY(norvane::test::await(send::outcomeOf(ends())).ok());
        const send::Outcome answered = norvane::test::await(send::outcomeOf(answers()));
        QVERIFY(answered.ok());
        QCOMPARE(answered.reply.value("id").toInt(), 7);
        const send::Outcome no = norvane::test::await(send::outcomeOf(refused()));
        // The status on the error decides the kind: 400 is the server saying no, so Refused, while
        // 503 leaves open what happened, so Failed.
        QCOMPARE(no.kind, send::Outcome::Kind::Refused);
        QCOMPARE(no.message, QStringLiteral("Already closed"));
        QCOMPARE(norvane::test::await(send::outcomeOf(fails())).kind, send::Outcome::Kind::Failed);
    }

    // A call whose error an area words itself: a refusal stays a refusal with its status, so
    // the resend after it takes a new key; no answer (5xx, transport) keeps the key.
    void areaWordedErrorsKeepTheirStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("expectedKind");
        QTest::addColumn<bool>("sameKeyOnResend");
        QTest::newRow("409 conflict")
            << 409 << int(ErrorKind::Other) << int(send::Outcome::Kind::Refused) << false;
        QTest::newRow("400 refused")
            << 400 << int(ErrorKind::Other) << int(send::Outcome::Kind::Refused) << false;
        QTest::newRow("503 unavailable")
            << 503 << int(ErrorKind::Other) << int(send::Outcome::Kind::Failed) << true;
        // With no HTTP status to go by, the error kind decides: status 0 with Transport is Failed
        // and keeps the key.
        QTest::newRow("transport")
            << 0 << int(ErrorKind::Transport) << int(send::Outcome::Kind::Failed) << true;
    }
    void areaWordedErrorsKeepTheirStatus()
    {
        QFETCH(int, status);
        QFETCH(int, kind);
        QFETCH(int, expectedKind);
        QFETCH(bool, sameKeyOnResend);
        // The replacement text ignores the exception, so the checks below can show that the
        // wording changes while kind and status still come from the original error.
        const send::ErrorText words = [](const std::exception &) {
            return QStringLiteral("In the area's words");
        };
        const AppError error(QStringLiteral("raw"), status, ErrorKind(kind));
        // Tried twice: first on failureOf directly, then through outcomeOf inside a guard run,
        // where the kind also has to steer the key.
        const send::Outcome told = send::failureOf(error, words);
        QCOMPARE(int(told.kind), expectedKind);
        QCOMPARE(told.status, status);
        QCOMPARE(told.message, QStringLiteral("In the area's words"));

        QObject owner;
        send::SendGuard *guard = makeGuard(&owner);
        QStringList sent;
        // This step sends nothing over the network, so keys() would stay empty and the step notes
        // the keys itself. The list is captured by reference, which holds because both runs are
        // awaited before it goes out of scope.
        const send::SendStep throwing = [&sent, status, kind, words](QString key) {
            sent << key;
            const auto call = [](int s, int k) -> QCoro::Task<> {
                throw AppError(QStringLiteral("raw"), s, ErrorKind(k));
                co_return;
            };
            return send::outcomeOf(call(status, kind), words);
        };
        const QByteArray print = send::fingerprint(QJsonObject{{"name", "R"}});
        const send::Outcome first = await(guard->run(print, throwing));
        QCOMPARE(int(first.kind), expectedKind);
        QCOMPARE(first.status, status);
        // value(0) gives an empty string when nothing was shown, so a missing message fails the
        // comparison instead of indexing an empty list.
        QCOMPARE(m_shown.value(0), QStringLiteral("In the area's words"));
        // The outcome of the second run does not matter here, only the key it passes to the step.
        // For 409 the two keys differ, for 503 they match.
        await(guard->run(print, throwing));
        QCOMPARE(sent.size(), 2);
        QVERIFY(!sent[0].isEmpty());
        QCOMPARE(sent[0] == sent[1], sameKeyOnResend);
    }

    // What the guard makes of a first answer, and which key a resend of the same body carries.
    void firstAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sameKeyOnResend");
        // Done also retires the key. Saving the same body again after a success is a new action,
        // and with the old key a server that honours keys could replay the first answer instead of
        // creating a second thing.
        QTest::newRow("201 created") << 201 << int(send::Outcome::Kind::Done) << false;
        QTest::newRow("204 no content") << 204 << int(send::Outcome::Kind::Done) << false;
        QTest::newRow("400 refused") << 400 << int(send::Outcome::Kind::Refused) << false;
        QTest::newRow("409 conflict") << 409 << int(send::Outcome::Kind::Refused) << false;
        QTest::newRow("500 server error") << 500 << int(send::Outcome::Kind::Failed) << true;
        QTest::newRow("503 unavailable") << 503 << int(send::Outcome::Kind::Failed) << true;
    }
    void firstAnswer()
    {
        QFETCH(int, status);
        QFETCH(int, kind);
        QFETCH(bool, sameKeyOnResend);
        // The first POST gets the row's status and the second a 201, so the resend succeeds
        // whatever came first and the two recorded keys can be compared.
        m_backend->onSequence("POST", kCreate,
                              {FakeBackend::json(status, QJsonObject{{"detail", "No."}}),
                               FakeBackend::json(201, QJsonObject{{"id", 1}})});
        QObject owner;
        send::SendGuard *guard = makeGuard(&owner);
        const QJsonObject body{{"name", "A"}};
        const send::Outcome first = await(guard->run(send::fingerprint(body), step(body)));
        QCOMPARE(int(first.kind), kind);
        if (!first.ok())
            QVERIFY2(m_shown.join('|').contains(QStringLiteral("No.")),
                     qPrintable(m_shown.join('|')));
        // The same body gives the same fingerprint, so any change of key comes from the first
        // answer alone. After 500 the key is repeated, after 400 it is new.
        const send::Outcome second = await(guard->run(send::fingerprint(body), step(body)));
        QVERIFY(second.ok());
        const QList<QByteArray> k = keys();
        QCOMPARE(k.size(), 2);
        QVERIFY(!k[0].isEmpty());
        QCOMPARE(k[0] == k[1], sameKeyOnResend);
    }

    // A 400, then the corrected body: a new key, so a server that honours keys does not
    // replay the refusal.
    void refusedThenEditedBodyGetsNewKey()
    {
        m_backend->onSequence("POST", kCreate,
                              {FakeBackend::json(400, QJsonObject{{"name", "Required"}}),
                               FakeBackend::json(201, QJsonObject{{"id", 2}})});
        QObject owner;
        send::SendGuard *guard = makeGuard(&owner);
        const QJsonObject bad{{"name", ""}};
        QCOMPARE(await(guard->run(send::fingerprint(bad), step(bad))).kind,
                 send::Outcome::Kind::Refused);
        // Both the refusal and the changed body call for a new key here. The two causes are tested
        // apart elsewhere: firstAnswer resends an unchanged body after a refusal, and
        // keysAcrossRecordsAfterATimeout changes the body while the old key is still kept.
        const QJsonObject fixed{{"name", "B"}};
        QVERIFY(await(guard->run(send::fingerprint(fixed), step(fixed))).ok());
        const QList<QByteArray> k = keys();
        QCOMPARE(k.size(), 2);
        QVERIFY(k[0] != k[1]);
    }

    // A time-out, then a check that finds the record: a success, one POST.
    void timeoutThenFound()
    {
        m_backend->on("POST", kCreate, FakeBackend::json(201, QJsonObject{{"id", 3}}));
        // Holding the route keeps the 201 from reaching the client, so the post runs into its 300
        // ms limit although the backend has received the request.
        m_backend->hold("POST", kCreate);
        m_backend->on("GET", kList,
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}, {"name", "C"}}}));
        QObject owner;
        QPushButton save;
        send::SendGuard *guard = makeGuard(&owner);
        guard->addControl(&save);
        const QJsonObject body{{"name", "C"}};
        // The task starts running at the call and goes on until its first suspension. The control
        // is therefore already locked on the next line, before the event loop has turned, which
        // leaves no gap for a second press.
        QCoro::Task<send::Outcome> running =
            guard->run(send::fingerprint(body), step(body), check("C"));
        QVERIFY(!save.isEnabled());
        QVERIFY(guard->isBusy());
        const send::Outcome outcome = await(std::move(running));
        QVERIFY(outcome.ok());
        // The success comes from the check, not from the POST: the reply is the list entry with id
        // 3, and timedOut stays set beside it.
        QVERIFY(outcome.confirmedByCheck);
        QVERIFY(outcome.timedOut);
        QCOMPARE(outcome.reply.value("id").toInt(), 3);
        QCOMPARE(m_backend->requests("POST", kCreate).size(), 1);
        QVERIFY(save.isEnabled());
        QVERIFY(m_shown.first().startsWith(QStringLiteral("No answer from the server in time")));
        m_backend->releaseAll();
    }

    // A time-out, then a check that does not find it: the action is offered again and the
    // resend carries the same key; the controls stay locked until the check has ended.
    void timeoutThenNotFoundResendsSameKey()
    {
        m_backend->on("POST", kCreate, FakeBackend::json(201, QJsonObject{{"id", 4}}));
        m_backend->hold("POST", kCreate);
        m_backend->on("GET", kList, FakeBackend::json(200, QJsonArray{}));
        // The list is held too, which freezes the guard between the time-out and the check's
        // answer so that the lock can be looked at in that state.
        m_backend->hold("GET", kList);
        QObject owner;
        QPushButton save;
        send::SendGuard *guard = makeGuard(&owner);
        guard->addControl(&save);
        const QJsonObject body{{"name", "D"}};
        QCoro::Task<send::Outcome> running =
            guard->run(send::fingerprint(body), step(body), check("D"));
        QVERIFY(m_backend->waitForHeld("GET", kList, 1, 5000)); // timed out, now checking
        QVERIFY(!save.isEnabled());
        // The list now answers with an empty array, so findThing reports notFound and the guard
        // ends as NotDone.
        m_backend->release("GET", kList);
        const send::Outcome outcome = await(std::move(running));
        QCOMPARE(outcome.kind, send::Outcome::Kind::NotDone);
        QVERIFY(save.isEnabled());
        QVERIFY(m_shown.last().contains(QStringLiteral("was not saved")));
        // Must come before the second run, whose POST would otherwise be held and time out as
        // well.
        m_backend->release("POST", kCreate);
        QVERIFY(await(guard->run(send::fingerprint(body), step(body), check("D"))).ok());
        const QList<QByteArray> k = keys();
        QCOMPARE(k.size(), 2);
        // Not finding the record does not prove that the first POST will never be carried out.
        // With the same key, a server that honours keys can recognise the resend as the same
        // action.
        QCOMPARE(k[0], k[1]);
    }

    // After a timed-out save, another record's body (another deal picked) and a cleared form
    // (reset) each send a new key; only the same body sends the same key again.
    void keysAcrossRecordsAfterATimeout_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<bool>("sameKey");
        QTest::newRow("same record") << "E" << false << true;
        QTest::newRow("another record") << "F" << false << false;
        // Same body as the first row, so only reset() can account for the new key.
        QTest::newRow("form cleared") << "E" << true << false;
    }
    void keysAcrossRecordsAfterATimeout()
    {
        QFETCH(QString, next);
        QFETCH(bool, reset);
        QFETCH(bool, sameKey);
        m_backend->on("POST", kCreate, FakeBackend::json(201, QJsonObject{{"id", 5}}));
        m_backend->hold("POST", kCreate); // no answer in time
        // Unlike the POST, the list is not held, so the check ends at once with notFound and the
        // run finishes as NotDone with its key kept.
        m_backend->on("GET", kList, FakeBackend::json(200, QJsonArray{}));
        QObject owner;
        send::SendGuard *guard = makeGuard(&owner);
        const QJsonObject first{{"name", "E"}};
        const send::Outcome timedOut = await(guard->run(send::fingerprint(first), step(first), check("E")));
        QCOMPARE(timedOut.kind, send::Outcome::Kind::NotDone);
        m_backend->release("POST", kCreate);
        // Reset comes after the first run has ended and before the second asks for a key, as
        // clearing a form between two saves would do.
        if (reset)
            guard->reset();
        const QJsonObject second{{"name", next}};
        QVERIFY(await(guard->run(send::fingerprint(second), step(second), check(next))).ok());
        const QList<QByteArray> k = keys();
        QCOMPARE(k.size(), 2);
        QCOMPARE(k[0] == k[1], sameKey);
    }

    // A time-out whose check fails: not confirmed, never a success or a plain failure.
    void timeoutThenCheckFails()
    {
        m_backend->hold("POST", kCreate);
        // A 500 makes findThing return unknown, so the guard can neither claim success nor say the
        // thing was not saved. No answer is set up for the POST because it stays held until the
        // outcome is in.
        m_backend->on("GET", kList, FakeBackend::json(500, QJsonObject{}));
        QObject owner;
        send::SendGuard *guard = makeGuard(&owner);
        const QJsonObject body{{"name", "E"}};
        const send::Outcome outcome =
            await(guard->run(send::fingerprint(body), step(body), check("E")));
        QCOMPARE(outcome.kind, send::Outcome::Kind::Unconfirmed);
        QVERIFY(m_shown.last().contains(QStringLiteral("could not be checked")));
        m_backend->releaseAll();
    }

    // Two presses send one request.
    void twoPressesOneRequest()
    {
        m_backend->on("POST", kCreate, FakeBackend::json(201, QJsonObject{{"id", 5}}));
        m_backend->hold("POST", kCreate);
        QObject owner;
        send::SendGuard *guard = makeGuard(&owner);
        const QJsonObject body{{"name", "F"}};
        // Started but not awaited, so the guard is busy when the second run is called. That second
        // call ends as Ignored without running its step.
        QCoro::Task<send::Outcome> first = guard->run(send::fingerprint(body), step(body));
        const send::Outcome second = await(guard->run(send::fingerprint(body), step(body)));
        QCOMPARE(second.kind, send::Outcome::Kind::Ignored);
        // The run may have started before its request reaches the backend, so the test waits for
        // the arrival before releasing it. The release has to fall within the post's 300 ms, or
        // the first run would time out.
        QVERIFY(m_backend->waitForHeld("POST", kCreate, 1));
        m_backend->release("POST", kCreate);
        QVERIFY(await(std::move(first)).ok());
        QCOMPARE(m_backend->requests("POST", kCreate).size(), 1);
    }

    // A screen that rebuilds its buttons: the guard forgets each one destroyed, one destroyed
    // while a send runs included, and adding a control twice keeps one entry.
    void destroyedControlsAreDropped()
    {
        m_backend->on("POST", kCreate, FakeBackend::json(201, QJsonObject{{"id", 8}}));
        m_backend->hold("POST", kCreate);
        QObject owner;
        send::SendGuard *guard = makeGuard(&owner);
        QWidget screen;
        // Each round adds the same button twice and deletes it. A guard that left even one entry
        // behind per round would count 50 at the end instead of 0.
        for (int round = 0; round < 50; ++round) {
            auto *button = new QPushButton(&screen);
            guard->addControl(button);
            guard->addControl(button);
            delete button;
        }
        QCOMPARE(guard->controlCount(), 0);
        // Declared after its parent, so it is destroyed first and takes itself off the parent's
        // list of children. In the other order the parent would try to delete an object on the
        // stack.
        QPushButton kept(&screen);
        auto *rebuilt = new QPushButton(&screen);
        guard->addControls({&kept, rebuilt});
        const QJsonObject body{{"name", "K"}};
        QCoro::Task<send::Outcome> running = guard->run(send::fingerprint(body), step(body));
        QVERIFY(!kept.isEnabled());
        QVERIFY(!rebuilt->isEnabled());
        // Deleted while locked by the running send. When the send ends the guard unlocks its
        // controls, so an entry left for this button would point at freed memory.
        delete rebuilt;
        QCOMPARE(guard->controlCount(), 1);
        QVERIFY(m_backend->waitForHeld("POST", kCreate, 1));
        m_backend->release("POST", kCreate);
        QVERIFY(await(std::move(running)).ok());
        QVERIFY(kept.isEnabled());
    }

    // A transport error keeps the key for the resend, as a 5xx does.
    void transportErrorKeepsKey()
    {
        QObject owner;
        send::SendGuard *guard = makeGuard(&owner);
        const QJsonObject body{{"name", "G"}};
        // Nothing is expected to listen on this local port, so the connection itself fails and no
        // HTTP status comes back. The fake backend takes no part in this test.
        const QString dead = QStringLiteral("http://127.0.0.1:9/api/things/");
        send::SendStep toDead = [dead, body](QString key) { return postThing(dead, body, key); };
        const send::Outcome outcome = await(guard->run(send::fingerprint(body), toDead));
        QCOMPARE(outcome.kind, send::Outcome::Kind::Failed);
        // keyFor gives the key kept for a fingerprint and an empty string when there is none:
        // filled for this body after the failure, empty for another body, and empty for this one
        // after reset().
        const QString key = guard->keyFor(send::fingerprint(body));
        QVERIFY(!key.isEmpty());
        QVERIFY(guard->keyFor(send::fingerprint(QJsonObject{{"name", "H"}})).isEmpty());
        guard->reset();
        QVERIFY(guard->keyFor(send::fingerprint(body)).isEmpty());
    }

    // An error that escapes a started task nobody awaits reaches the reporter.
    void detachedErrorIsReported()
    {
        QStringList reported;
        // The reporter gets the error as an exception_ptr, so it has to be rethrown to read its
        // type and message.
        async::setErrorReporter([&reported](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const AppError &error) {
                reported << error.message();
            }
        });
        detach(failingTask());
        // The error is raised only after detach has returned, so the macro runs the event loop
        // until the list matches or its time is up.
        QTRY_COMPARE(reported, QStringList{QStringLiteral("The export could not be written.")});
        // The reporter refers to the local list and must not outlive it. It is also process-wide,
        // and the test in TstDetachedErrors needs the behaviour without a reporter.
        async::setErrorReporter({});
    }
};

// Ids placed in paths, and typed amounts.
class TstRecordPath : public QObject
{
    Q_OBJECT
private slots:
    // An expected id of 0 stands for "refused", as valid ids start at 1.
    void ids_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("id");
        QTest::newRow("whole") << "42" << qint64(42);
        QTest::newRow("spaces") << " 7 " << qint64(7);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("negative") << "-1" << qint64(0);
        QTest::newRow("letters") << "abc" << qint64(0);
        QTest::newRow("fraction") << "7.5" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("path trick") << "7/../8" << qint64(0);
    }
    void ids()
    {
        QFETCH(QString, text);
        QFETCH(qint64, id);
        // This line cannot tell a refused text from one read as 0. The recordPath checks below
        // settle it, since they expect a throw for "0" just as for "abc".
        QCOMPARE(net::readRecordId(text).value_or(0), id);
        if (id > 0) {
            // The path is built from the number that was read, not from the typed text: " 7 "
            // gives "/a/7/b/" without the spaces. Text such as "7/../8" is not read as 7 and cut
            // short but refused whole, so it cannot add path segments.
            QCOMPARE(net::recordPath(QStringLiteral("/a/"), text, QStringLiteral("/b/")),
                     QStringLiteral("/a/%1/b/").arg(id));
        } else {
            QVERIFY_THROWS_EXCEPTION(net::InvalidIdError,
                                     net::recordPath(QStringLiteral("/a/"), text));
        }
    }
    void numericIds()
    {
        // The casts select the overload that takes a number, which applies the same rule as the
        // text one: 0 and negative ids throw.
        QVERIFY_THROWS_EXCEPTION(net::InvalidIdError,
                                 net::recordPath(QStringLiteral("/a/"), qint64(0)));
        QVERIFY_THROWS_EXCEPTION(net::InvalidIdError,
                                 net::recordPath(QStringLiteral("/a/"), qint64(-1)));
        // JSON numbers are read as doubles, so a whole 3.0 counts as id 3, while 3.5 is refused
        // instead of being rounded. A default QJsonValue is null and gives no id.
        QCOMPARE(net::readRecordId(QJsonValue(3.0)).value_or(0), 3);
        QVERIFY(!net::readRecordId(QJsonValue(3.5)));
        QVERIFY(!net::readRecordId(QJsonValue()));
    }

    void typedAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("paise"); // -1: refused
        QTest::addColumn<bool>("typeable");
        // Amounts are counted in hundredths. The commas are dropped, so "1,50,000" is 150000 and
        // becomes 15000000; "0.5" becomes 50, not 5.
        QTest::newRow("grouped") << "1,50,000" << qint64(15000000) << true;
        QTest::newRow("two decimals") << "1500.56" << qint64(150056) << true;
        // A third decimal is refused, not rounded, and the field does not let it be typed either.
        QTest::newRow("three decimals") << "1500.555" << qint64(-1) << false;
        QTest::newRow("one decimal") << "0.5" << qint64(50) << true;
        QTest::newRow("letters") << "12a" << qint64(-1) << false;
        // The one row where the two answers part: a blank text is no amount, yet the validator
        // must let it stand or the field could not be emptied.
        QTest::newRow("blank") << "" << qint64(-1) << true;
    }
    void typedAmounts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, paise);
        QFETCH(bool, typeable);
        QCOMPARE(amount_field::paise(text).value_or(-1), paise);
        QLineEdit edit;
        amount_field::install(&edit);
        // validate takes its text by non-const reference and may change it, so it gets a copy.
        // Both Intermediate and Acceptable count as typeable; only Invalid blocks the keystroke.
        QString t = text;
        int pos = 0;
        QCOMPARE(edit.validator()->validate(t, pos) != QValidator::Invalid, typeable);
    }
};

// With no reporter set, an escaped error is shown in the application's message bar.
class TstDetachedErrors : public QObject
{
    Q_OBJECT
private slots:
    void reachesMessageBar()
    {
        norvane::test::WindowFixture fx;
        QVERIFY(fx.open(
            QSize(800, 600),
            [](Navigator &nav) {
                nav.registerRoute(QStringLiteral("/home"),
                                  [](const QVariantMap &) { return new QWidget; });
            },
            QStringLiteral("/home")));
        // Has to be set before the task is detached. It also acts as a check, because Qt Test
        // fails the function if the announced warning never comes, so the error must reach both
        // the log and the message bar.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("ended with an error: The export")));
        detach(failingTask());
        QVERIFY(fx.waitForSnack(QStringLiteral("The export could not be written.")));
    }
};

// The classes with Q_OBJECT are defined in this source file, not in a header, so their moc code is
// included below, after the definitions it needs.
NORVANE_TEST(TstSendGuard)
NORVANE_TEST(TstDetachedErrors)
NORVANE_TEST(TstRecordPath)

#include "tst_send_guard.moc"
