/*
 * Drives HrmsService against a fake HTTP backend and checks both sides of each call: what was
 * sent, and what the caller gets back or sees thrown. A test registers the answers for a verb and
 * path, awaits the call, and then reads the recorded requests. init() sets up a new platform,
 * backend and stored token pair, and cleanup() undoes the process-wide settings in net, so tests
 * do not affect one another. Refresh and logout hooks are not part of that setup; a test that
 * depends on them calls installSessionHooks() first. Failures are mostly compared by the message
 * that failureOf() or failureOfVoid() takes from the thrown AppError.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"
#include "features/hrms_client/services/hrms_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using norvane::test::await;
using norvane::test::makeJwt;

namespace {

// Runs a call that must fail and gives its message.
template <typename T> QString failureOf(QCoro::Task<T> &&task)
{
    try {
        // A value returned by the call is ignored, since only the failure matters here. An
        // exception that is not an AppError is not caught and goes on to the test.
        await(std::move(task));
    } catch (const AppError &e) {
        return e.message();
    }
    // A call that wrongly succeeds gives this marker, so a comparison with the expected text fails
    // and shows why. uploadFailures() compares with the marker directly, so the two must stay the
    // same.
    return QStringLiteral("(no failure)");
}

// The same for calls that give no value, with the same marker when nothing is thrown.
QString failureOfVoid(QCoro::Task<> &&task)
{
    try {
        await(std::move(task));
    } catch (const AppError &e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

// Builds a response by hand, so that the error text can be tested without a request.
net::Response answer(int status, const QByteArray &body)
{
    net::Response r;
    r.status = status;
    r.body = body;
    return r;
}

} // namespace

// The HRMS client frame: headers, the statuses that count as success, one refresh and resend
// after a 401, the user text of failures, interview clashes, multipart uploads, downloads,
// query encoding and time limits.
class TstHrmsServiceFrame : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // The access token that init() stored. Tests compare it with the Authorization header that was
    // sent.
    QString m_token;
    // Holds the files that uploads read. It lasts as long as the test object, so a name used twice
    // is overwritten.
    QTemporaryDir m_files;
    // Counts the calls of the logout hook, and stays at 0 in tests that do not install the hooks.
    int m_logouts = 0;

    QString hrms(const QString &path) const { return QStringLiteral("/api/hrms") + path; }

    // Writes a real file and returns it in the form an upload expects, as if the user had picked
    // it.
    HrmsService::File pickedFile(const QString &name, const QByteArray &data)
    {
        const QString path = m_files.filePath(name);
        QFile f(path);
        // Aborts the run, because QVERIFY leaves a function with a plain return and so does not
        // fit one that returns a value.
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write the test file");
        f.write(data);
        // The QFile goes out of scope on return, which closes it and flushes the data, so the
        // upload finds the whole content on disk.
        return HrmsService::File{name, path, data.size(), {}};
    }

    void installSessionHooks()
    {
        // The refresh is the real one and ends up at the backend's refresh path, so a test must
        // register an answer there. Logout is replaced by a counter.
        net::setOnRefreshToken([] { return AuthService::refreshAccessToken(); });
        net::setOnForceLogout([this]() -> QCoro::Task<> {
            ++m_logouts;
            co_return;
        });
    }

private slots:
    void init()
    {
        // The platform must come before the token calls below, since token storage writes to the
        // fake store it provides.
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        // Points the client at this test's backend; without it calls would go to the address set
        // earlier.
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        await(TokenStorage::clear());
        m_token = makeJwt(3600);
        await(TokenStorage::saveAccessToken(m_token));
        await(TokenStorage::saveRefreshToken(QStringLiteral("refresh-1")));
        m_logouts = 0;
    }

    void cleanup()
    {
        // The hooks are global and the logout hook holds a pointer to this object, so both are
        // removed after every test.
        net::setOnRefreshToken({});
        net::setOnForceLogout({});
        // timeOut() shortens this limit for the whole process. Restoring it here also covers the
        // case where that test stops early.
        net::setIdleLimit(net::defaultTimeout);
        m_backend.reset();
    }

    // Every JSON call carries the bearer and JSON headers, GET and DELETE included.
    void jsonCallsCarryBearerAndJsonHeaders()
    {
        m_backend->on("GET", hrms("/employees/me/"),
                      FakeBackend::json(200, QJsonObject{{"id", 4}}));
        m_backend->on("DELETE", hrms("/todos/7/"), FakeBackend::empty(204));
        QCOMPARE(await(HrmsService::fetchMyProfile()).value("id").toInt(), 4);
        await(HrmsService::deleteTodo(7));
        const QList<RecordedRequest> sent = m_backend->requests();
        QCOMPARE(sent.size(), 2);
        for (const RecordedRequest &r : sent) {
            QCOMPARE(r.header("Authorization"), QByteArray("Bearer ") + m_token.toUtf8());
            QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        }
        // DELETE carries the JSON content type although it has no body.
        QVERIFY(sent.at(1).body.isEmpty());
    }

    // Any 2xx answer is success for every verb; an empty body is fine where nothing is read.
    void anyTwoHundredIsSuccess_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("201") << 201;
        QTest::newRow("204") << 204;
    }
    void anyTwoHundredIsSuccess()
    {
        QFETCH(int, status);
        // One bodiless answer serves all four verbs, since none of these calls reads a value from
        // it.
        const FakeBackend::Response empty = FakeBackend::empty(status);
        m_backend->on("DELETE", hrms("/todos/3/"), empty);
        m_backend->on("PATCH", hrms("/todos/3/"), empty);
        m_backend->on("PUT", hrms("/holidays/3/"), empty);
        m_backend->on("POST", hrms("/leave-requests/3/cancel/"), empty);
        await(HrmsService::deleteTodo(3));
        await(HrmsService::updateTodo(3, true));
        await(HrmsService::updateHoliday(3, "Diwali", "2026-11-08", ""));
        await(HrmsService::cancelLeaveRequest(3));
        QCOMPARE(m_backend->requestCount(), 4);
        QCOMPARE(m_backend->requests("PATCH", hrms("/todos/3/")).first().json(),
                 QJsonValue(QJsonObject{{"is_done", true}}));

        // Reading a list needs a body, which a 204 cannot carry. The rows 200 and 201 keep their
        // status here and the 204 row uses 200 instead.
        m_backend->on(
            "GET", hrms("/todos/"),
            FakeBackend::json(status == 204 ? 200 : status, QJsonArray{QJsonObject{{"id", 1}}}));
        QCOMPARE(await(HrmsService::fetchTodos(QString())).size(), 1);
    }

    // Outside 2xx the call fails; an answer of the wrong kind or not JSON fails too, and a
    // refusal is never read as an empty list.
    void failuresAndUnreadableAnswers()
    {
        m_backend->on("GET", hrms("/todos/"),
                      FakeBackend::json(403, QJsonObject{{"detail", "Not allowed"}}));
        QCOMPARE(failureOf(HrmsService::fetchTodos(QString())), QStringLiteral("Not allowed"));
        // Registering the same verb and path again replaces the earlier answer; the steps of this
        // test rely on that. An object where a list is expected must fail and not read as an empty
        // list.
        m_backend->on("GET", hrms("/todos/"), FakeBackend::json(200, QJsonObject{}));
        QVERIFY(failureOf(HrmsService::fetchTodos(QString())).startsWith("Unexpected answer"));
        m_backend->on("GET", hrms("/employees/me/"),
                      FakeBackend::bytes(200, "<html>", "text/html"));
        QVERIFY(
            failureOf(HrmsService::fetchMyProfile()).startsWith("The server's answer could not"));
        // An empty body is an error when the caller needs an object, even though the status is a
        // success. The text differs from the one for a body that is not JSON.
        m_backend->on("GET", hrms("/employees/me/"), FakeBackend::empty(204));
        QVERIFY(failureOf(HrmsService::fetchMyProfile()).startsWith("Unexpected answer"));
        // This call reads no value, yet a body that is not JSON still makes it fail. Only an empty
        // body is let through.
        m_backend->on("PUT", hrms("/holidays/5/"), FakeBackend::bytes(200, "OK", "text/plain"));
        QVERIFY(failureOfVoid(HrmsService::updateHoliday(5, "a", "b", "c"))
                    .startsWith("The server's answer could not"));
        // The page does not reach the user: with no usable text in the body, the message falls
        // back to the status.
        m_backend->on("DELETE", hrms("/todos/5/"), FakeBackend::bytes(500, "<html>", "text/html"));
        QCOMPARE(failureOfVoid(HrmsService::deleteTodo(5)), QStringLiteral("Request failed (500)"));
    }

    // A large answer (decoded on the thread pool) reads as a small one does, and a large
    // unreadable one fails with the same text.
    void largeAnswersReadTheSame()
    {
        QJsonArray todos;
        for (int i = 0; i < 6000; ++i)
            todos.append(QJsonObject{{"id", i}, {"text", QString(40, QLatin1Char('x'))}});
        // Guards the test data, so that shortening the entries cannot quietly turn this into a
        // test of a small answer. Even in compact form an entry takes about 62 bytes, and 6000 of
        // them make some 370,000, well over the 262,144 asked for here.
        QVERIFY(QJsonDocument(todos).toJson().size() > 256 * 1024);
        m_backend->on("GET", hrms("/todos/"), FakeBackend::json(200, todos));
        const QJsonArray read = await(HrmsService::fetchTodos(QString()));
        QCOMPARE(read.size(), 6000);
        // The last id shows that the end of the list arrived and that the order was kept.
        QCOMPARE(read.last().toObject().value("id").toInt(), 5999);

        // The size comes from blanks that JSON allows, and the text breaks off inside an object.
        // The parser therefore has to work through the whole body before it finds the error.
        const QByteArray broken = "[" + QByteArray(300 * 1024, ' ') + "{\"id\": ";
        m_backend->on("GET", hrms("/todos/"), FakeBackend::bytes(200, broken, "application/json"));
        QVERIFY(failureOf(HrmsService::fetchTodos(QString()))
                    .startsWith("The server's answer could not be read"));
    }

    // The user text of a refused answer.
    void errorText_data()
    {
        // The rows follow the order in which a text is looked for: the status 401, then error,
        // detail and message, then the first other field with something in it, and last the bare
        // status.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("401 wins over the body") << 401 << QByteArray(R"({"error":"token bad"})")
                                                << "Session expired. Please log in again.";
        QTest::newRow("error before detail and message")
            << 400 << QByteArray(R"({"message":"m","detail":"d","error":"e"})") << "e";
        QTest::newRow("null error gives message")
            << 400 << QByteArray(R"({"error":null,"message":"Try later"})") << "Try later";
        // A text of blanks counts as empty and is passed over, but the text that is chosen keeps
        // its own blanks.
        QTest::newRow("blank detail, text untrimmed")
            << 400 << QByteArray(R"({"detail":" ","message":" spaced "})") << " spaced ";
        QTest::newRow("error list is bracketed")
            << 400 << QByteArray(R"({"error":["a","b"]})") << "[a, b]";
        // The empty detail is skipped, then zeta wins because it comes first in the body.
        // QJsonObject sorts its keys and would put alpha first, so the order has to be taken from
        // the raw text.
        QTest::newRow("first field in the server's order")
            << 400 << QByteArray(R"({"detail":"","zeta":["one","two"],"alpha":"x"})")
            << "zeta: one, two";
        QTest::newRow("number field") << 400 << QByteArray(R"({"count":3})") << "count: 3";
        QTest::newRow("list body gives first item")
            << 400 << QByteArray(R"(["first","second"])") << "first";
        QTest::newRow("empty list") << 400 << QByteArray("[]") << "Request failed (400)";
        QTest::newRow("empty object") << 409 << QByteArray("{}") << "Request failed (409)";
        // A blank string, a null and an empty list all count as nothing to show, so the status
        // text remains.
        QTest::newRow("all blank")
            << 400 << QByteArray(R"({"a":" ","b":null,"c":[]})") << "Request failed (400)";
        QTest::newRow("html page")
            << 502 << QByteArray("<html><body>Bad gateway</body></html>") << "Request failed (502)";
        QTest::newRow("empty body") << 500 << QByteArray() << "Request failed (500)";
    }
    void errorText()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // The function is called directly on a response, so neither a backend answer nor a session
        // plays a part.
        QCOMPARE(HrmsService::errorMessage(answer(status, body)), text);
    }

    // A 401 is answered by one shared refresh and one resend with the new token.
    void unauthorisedIsRefreshedAndResentOnce()
    {
        installSessionHooks();
        // A token different from the stored one, so that the header of the second request shows
        // which of the two was used.
        const QString fresh = makeJwt(7200, QStringLiteral("fresh"));
        m_backend->on("POST", QStringLiteral("/api/auth/refresh/"),
                      FakeBackend::json(200, QJsonObject{{"access", fresh}}));
        // The first request gets the 401 and the second the 200; a fixed answer could not show the
        // recovery.
        m_backend->onSequence("GET", hrms("/dashboard/"),
                              {FakeBackend::json(401, QJsonObject{{"detail", "expired"}}),
                               FakeBackend::json(200, QJsonObject{{"ok", true}})});
        QVERIFY(await(HrmsService::fetchDashboard(QString())).value("ok").toBool());
        const QList<RecordedRequest> sent = m_backend->requests("GET", hrms("/dashboard/"));
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).header("Authorization"), QByteArray("Bearer ") + fresh.toUtf8());
        // One refresh was enough, and since it worked the logout hook was not called.
        QCOMPARE(m_backend->requests("POST", QStringLiteral("/api/auth/refresh/")).size(), 1);
        QCOMPARE(m_logouts, 0);
    }

    // A second 401 ends the session once and reads as the session text; nothing is sent a
    // third time.
    void secondUnauthorisedEndsTheSession()
    {
        installSessionHooks();
        m_backend->on("POST", QStringLiteral("/api/auth/refresh/"),
                      FakeBackend::json(200, QJsonObject{{"access", makeJwt(7200, "fresh")}}));
        // This answer stays the same for every request, so the resend with the new token is
        // refused as well.
        m_backend->on("POST", hrms("/todos/"),
                      FakeBackend::json(401, QJsonObject{{"detail", "no"}}));
        QCOMPARE(failureOf(HrmsService::createTodo("2026-12-18", "Call Ravi")),
                 QStringLiteral("Session expired. Please log in again."));
        // The two requests are the first attempt and the one resend.
        QCOMPARE(m_backend->requests("POST", hrms("/todos/")).size(), 2);
        QCOMPARE(m_logouts, 1);
    }

    // A 409 with a clash list on POST or PUT raises InterviewClash; without the list, or on a
    // PATCH, it is an ordinary failure.
    void interviewClash()
    {
        const QJsonObject clash{{"error", "Panel is busy"},
                                {"clashes", QJsonArray{QJsonObject{{"interviewer", "Asha"}},
                                                       QJsonObject{{"interviewer", "Ravi"}}}}};
        m_backend->on("PUT", hrms("/interviews/9/"), FakeBackend::json(409, clash));
        // QFAIL leaves the test at once, so reaching it means that the call returned without
        // raising anything.
        try {
            await(HrmsService::updateInterview(9, "SCHEDULED"));
            QFAIL("no clash raised");
        } catch (const InterviewClash &e) {
            QCOMPARE(e.message(), QStringLiteral("Panel is busy"));
            QCOMPARE(e.clashes().size(), 2);
            QCOMPARE(e.clashes().at(1).value("interviewer").toString(), QStringLiteral("Ravi"));
        }

        // An empty list still counts as a clash list: what matters is that the field is there.
        // With no "error" in the answer the message is empty.
        m_backend->on("POST", hrms("/interviews/"),
                      FakeBackend::json(409, QJsonObject{{"clashes", QJsonArray{}}}));
        try {
            await(HrmsService::scheduleInterview(3, "2026-12-20T10:00", 30, "HR", "ONLINE", "", "",
                                                 QJsonArray{}, std::nullopt, false));
            QFAIL("no clash raised");
        } catch (const InterviewClash &e) {
            QCOMPARE(e.message(), QString());
            QVERIFY(e.clashes().isEmpty());
        }

        m_backend->on("POST", hrms("/interviews/"),
                      FakeBackend::json(409, QJsonObject{{"error", "Slot taken"}}));
        // Becomes true only in the AppError handler and only with the expected text. The
        // InterviewClash handler comes first and leaves it false, so a clash, another message and
        // no failure at all each make the check below fail.
        bool plain = false;
        try {
            await(HrmsService::scheduleInterview(3, "2026-12-20T10:00", 30, "HR", "ONLINE", "", "",
                                                 QJsonArray{}, std::nullopt, false));
        } catch (const InterviewClash &) {
        } catch (const AppError &e) {
            plain = e.message() == QStringLiteral("Slot taken");
        }
        QVERIFY(plain);

        // The body is the same one that raised a clash on PUT, so the verb alone makes the
        // difference.
        m_backend->on("PATCH", hrms("/attendance/4/"), FakeBackend::json(409, clash));
        plain = false;
        try {
            await(HrmsService::updateAttendance(4, QJsonObject{}));
        } catch (const InterviewClash &) {
        } catch (const AppError &e) {
            plain = e.message() == QStringLiteral("Panel is busy");
        }
        QVERIFY(plain);
    }

    // Multipart uploads: the bearer header alone, text fields, file parts under their field
    // name with the picked name; a 401 is not refreshed and reads as the session text.
    void multipartUploads()
    {
        // With the hooks in place a refresh would be possible, which gives meaning to the check
        // below that none is tried.
        installSessionHooks();
        m_backend->on("POST", hrms("/employee-documents/mine/"),
                      FakeBackend::json(201, QJsonObject{{"id", 11}}));
        // The name has a blank in it, to show that the picked name reaches the file part
        // unchanged.
        const HrmsService::File pan = pickedFile("pan card.pdf", "%PDF-1.4 pan");
        const QJsonValue added = await(HrmsService::addMyDocument("PAN", "PAN card", pan));
        QCOMPARE(added.toObject().value("id").toInt(), 11);
        const RecordedRequest r = m_backend->requests().first();
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer ") + m_token.toUtf8());
        // Only the start is compared, because the boundary that follows is not fixed.
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data"));
        QCOMPARE(r.part("doc_type")->data, QByteArray("PAN"));
        QCOMPARE(r.part("title")->data, QByteArray("PAN card"));
        QCOMPARE(r.part("file")->filename, QStringLiteral("pan card.pdf"));
        QCOMPARE(r.part("file")->contentType, QStringLiteral("application/octet-stream"));
        QCOMPARE(r.part("file")->data, QByteArray("%PDF-1.4 pan"));

        // Forgets the first upload, so that the count and the first request below belong to the
        // second one.
        m_backend->clear();
        m_backend->on("POST", hrms("/training/reports/"),
                      FakeBackend::json(401, QJsonObject{{"detail", "expired"}}));
        const QList<HrmsService::File> two{pickedFile("a.pdf", "A"), pickedFile("b.pdf", "B")};
        QCOMPARE(failureOf(HrmsService::uploadTrainingReport("Fire drill", "", 5, two)),
                 QStringLiteral("Session expired. Please log in again."));
        // A single request in all: neither a refresh nor a resend followed the 401, and the
        // session was not ended.
        QCOMPARE(m_backend->requestCount(), 1);
        QCOMPARE(m_logouts, 0);
        const RecordedRequest report = m_backend->requests().first();
        // Form fields are text, so the number 5 arrives as "5".
        QCOMPARE(report.part("program")->data, QByteArray("5"));
        // Both files are sent under the same field name, so they are counted over all parts; a
        // lookup by name would give just one.
        int files = 0;
        for (const auto &p : report.parts)
            files += p.name == QLatin1String("files") ? 1 : 0;
        QCOMPARE(files, 2);
    }

    // A picked file gone from disk fails before anything is sent; the own-request uploads
    // report "Upload failed (...)" with the server's message, never a raw page.
    void uploadFailures()
    {
        // The path lies in the temporary folder, but no file was written there. The size of 3 must
        // not be enough for the call to go ahead.
        HrmsService::File gone{"gone.pdf", m_files.filePath("gone.pdf"), 3, {}};
        // The exact text is left open; the test asks only that the call fails and that nothing was
        // sent.
        QVERIFY(failureOf(HrmsService::replaceEmployeeDocument(4, gone)) != "(no failure)");
        QCOMPARE(m_backend->requestCount(), 0);

        m_backend->on("POST", hrms("/documents/"),
                      FakeBackend::json(400, QJsonObject{{"error", "Title exists"}}));
        QCOMPARE(failureOfVoid(HrmsService::uploadCompanyDocument("Handbook", "POLICY", "", {})),
                 QStringLiteral("Upload failed (400): Title exists"));
        m_backend->on("POST", hrms("/asset-policies/"),
                      FakeBackend::bytes(500, "<html>trace", "text/html"));
        // The page in the body is dropped, and the colon with it, so just the status is left.
        QCOMPARE(failureOfVoid(HrmsService::uploadAssetPolicy("IT", "", "", "", {})),
                 QStringLiteral("Upload failed (500)"));
    }

    // The archive's name comes from the header reduced to a bare name of an archive, document
    // or image type; saving twice never replaces the first file.
    void downloadNames_data()
    {
        // Each row pairs a header with the file name the caller must get. A name that cannot be
        // accepted is replaced by employee_documents.zip and is not an error.
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << QByteArray() << "employee_documents.zip";
        QTest::newRow("no file named") << QByteArray("attachment") << "employee_documents.zip";
        QTest::newRow("quoted") << QByteArray(R"(attachment; filename="docs 12.zip"; size=3)")
                                << "docs 12.zip";
        QTest::newRow("bare") << QByteArray("attachment; filename=docs.zip") << "docs.zip";
        QTest::newRow("path is cut")
            << QByteArray(R"(attachment; filename="../../docs.pdf")") << "docs.pdf";
        // Cutting the path leaves ".bashrc", which is not a name with an accepted type, so the
        // default is used.
        QTest::newRow("no type") << QByteArray(R"(attachment; filename="../../.bashrc")")
                                 << "employee_documents.zip";
        QTest::newRow("program") << QByteArray(R"(attachment; filename="invfdp.exe")")
                                 << "employee_documents.zip";
        // Only the last ending counts: this name ends in .desktop, whatever stands before the
        // blank.
        QTest::newRow("launcher behind a blank")
            << QByteArray(R"(attachment; filename="a.pdf .desktop")") << "employee_documents.zip";
        QTest::newRow("image, any case")
            << QByteArray(R"(attachment; filename="Scan.JPG")") << "Scan.JPG";
        // A backslash separates folders too, on every platform, so "C:\x\evil.zip" is cut down to
        // "evil.zip".
        QTest::newRow("windows path")
            << QByteArray(R"(attachment; filename="C:\x\evil.zip")") << "evil.zip";
        QTest::newRow("only dots")
            << QByteArray(R"(attachment; filename="..")") << "employee_documents.zip";
    }
    void downloadNames()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, name);
        FakeBackend::Response zip = FakeBackend::bytes(200, "PK\x03\x04", "application/zip");
        // The "none" row sends no such header at all, which is a different case from a header
        // without a file name.
        if (!header.isEmpty())
            zip.withHeader("Content-Disposition", header);
        m_backend->on("POST", hrms("/employee-documents/download/"), zip);
        // The first list is sent as employee_ids and the second as ids. They have different values
        // here, so swapping them would be noticed.
        const HrmsDownload got = await(HrmsService::downloadDocumentsZip({7}, {21, 22}));
        QCOMPARE(got.fileName, name);
        QCOMPARE(got.bytes, QByteArray("PK\x03\x04"));
        QCOMPARE(
            m_backend->requests().first().json(),
            QJsonValue(QJsonObject{{"ids", QJsonArray{21, 22}}, {"employee_ids", QJsonArray{7}}}));
    }

    void downloadsAreSavedUnderUniqueNames()
    {
        FakeBackend::Response zip = FakeBackend::bytes(200, "PK", "application/zip");
        // The folder in this name must be gone before saving, or the file would land outside the
        // folder checked below.
        zip.withHeader("Content-Disposition", R"(attachment; filename="team/docs.zip")");
        m_backend->on("POST", hrms("/employee-documents/download/"), zip);
        const HrmsDownload got = await(HrmsService::downloadDocumentsZip({}, {1}));
        const QString first = await(HrmsService::saveDownload(nullptr, got));
        // The same download is saved again while the first file still exists, so a second name has
        // to be found.
        const QString second = await(HrmsService::saveDownload(nullptr, got));
        QVERIFY(first != second);
        const QString downloads = norvane::test::fakeFileSaver().downloadsFolder();
        for (const QString &path : {first, second}) {
            QCOMPARE(QFileInfo(path).absolutePath(), QDir(downloads).absolutePath());
            QVERIFY(QFileInfo::exists(path));
        }
        // The first save keeps the plain name. How the second one is made unique is not fixed,
        // only that it differs and lies in the same folder.
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("docs.zip"));
    }

    void downloadRefused()
    {
        // A refused download must raise the server's text and not hand over the error body as if
        // it were the file.
        m_backend->on("GET", hrms("/assets/import-template/"),
                      FakeBackend::json(403, QJsonObject{{"detail", "No access"}}));
        QCOMPARE(failureOf(HrmsService::downloadAssetImportTemplate()),
                 QStringLiteral("No access"));
        m_backend->on("GET", hrms("/assets/assign-template/"),
                      FakeBackend::bytes(200, "xlsx-bytes", "application/octet-stream"));
        // On success the bytes come back just as they were sent, without being read as JSON.
        QCOMPARE(await(HrmsService::downloadAssetAssignTemplate()), QByteArray("xlsx-bytes"));
    }

    // Query values are percent-encoded, so "&", "=", "+" and spaces stay inside their value.
    void queryValuesAreEncoded()
    {
        m_backend->on("GET", hrms("/celebrations/comments/"),
                      FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", hrms("/candidates/"), FakeBackend::json(200, QJsonArray{}));
        // Each of these characters has a meaning in a query. Left as it is, "&" would start a new
        // item, and a "+" is often read as a blank.
        const QString code = QStringLiteral("A&B=C+D E");
        await(HrmsService::fetchCelebrationComments(code, "birthday"));
        await(HrmsService::fetchCandidates(std::nullopt, "  +91 98765 & co  "));
        const RecordedRequest comments = m_backend->requests().at(0);
        // The fully encoded form is compared, because a decoded one would hide a wrong encoding:
        // "&" becomes %26, "=" %3D, "+" %2B and the blank %20.
        QCOMPARE(comments.query.query(QUrl::FullyEncoded),
                 QStringLiteral("employee_code=A%26B%3DC%2BD%20E&kind=birthday"));
        QCOMPARE(comments.query.queryItemValue("employee_code", QUrl::FullyDecoded), code);
        const RecordedRequest candidates = m_backend->requests().at(1);
        // The blanks around the search text are trimmed, while those inside it stay.
        QCOMPARE(candidates.query.queryItemValue("q", QUrl::FullyDecoded),
                 QStringLiteral("+91 98765 & co"));
        // The unset first filter is left out of the query altogether; it is not sent as an empty
        // value.
        QCOMPARE(candidates.query.queryItems().size(), 1);
    }

    // A server that never answers ends in the time-out error, not in an empty answer.
    void timeOut()
    {
        // Keeps the test short. The limit is global, and cleanup() puts the default back.
        net::setIdleLimit(std::chrono::milliseconds(300));
        // The request is accepted but gets no answer, so the call can end only through the limit.
        m_backend->hold("GET", hrms("/todos/"));
        try {
            await(HrmsService::fetchTodos(QString()));
            QFAIL("no time-out");
        } catch (const AppError &e) {
            QVERIFY(e.isTimeout());
        }
        // Lets go of the held request before cleanup() destroys the backend.
        m_backend->releaseAll();
    }

    // Organisation calls: the answer's "error", else their own fallback text (also after a
    // second 401, which ends the session); the list's failure names the status.
    void organisationFailures()
    {
        const QString org = QStringLiteral("/api/auth/organisations/2/");
        m_backend->on("PATCH", org, FakeBackend::json(400, QJsonObject{{"error", "Name taken"}}));
        QCOMPARE(failureOf(HrmsService::updateOrganisation(2, "N")), QStringLiteral("Name taken"));
        // With no "error" to read, the text is the call's own and does not name the status, unlike
        // the list call below.
        m_backend->on("PATCH", org, FakeBackend::bytes(500, "<html>", "text/html"));
        QCOMPARE(failureOf(HrmsService::updateOrganisation(2, "N")),
                 QStringLiteral("Failed to update organisation"));
        m_backend->on("GET", QStringLiteral("/api/auth/organisations/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "db down"}}));
        QCOMPARE(failureOf(HrmsService::fetchOrganisations()),
                 QStringLiteral("Request failed (500): db down"));

        // Installed only for this last part, where a 401 has to lead to a refresh and a resend.
        installSessionHooks();
        m_backend->on("POST", QStringLiteral("/api/auth/refresh/"),
                      FakeBackend::json(200, QJsonObject{{"access", makeJwt(7200, "fresh")}}));
        m_backend->on("POST", QStringLiteral("/api/auth/organisations/"),
                      FakeBackend::json(401, QJsonObject{{"detail", "no"}}));
        // The other calls give the session text at this point, but this one keeps its fallback.
        // The logout count still shows that the session was ended.
        QCOMPARE(failureOf(HrmsService::createOrganisation("N")),
                 QStringLiteral("Failed to create organisation"));
        QCOMPARE(m_logouts, 1);
    }

    // No session: the request goes bare and the server's 401 reads as the session text.
    void withoutSessionTheRequestGoesBare()
    {
        // Removes the tokens that init() stored. The backend stays in place, so the request can
        // still be sent and recorded.
        await(TokenStorage::clear());
        m_backend->on("GET", hrms("/todos/"), FakeBackend::json(401, QJsonObject{{"detail", "x"}}));
        QCOMPARE(failureOf(HrmsService::fetchTodos(QString())),
                 QStringLiteral("Session expired. Please log in again."));
        // The header has to be absent altogether; an empty bearer value would not do.
        QVERIFY(!m_backend->requests().first().hasHeader("Authorization"));
    }
};

NORVANE_TEST(TstHrmsServiceFrame)

#include "tst_hrms_service_frame.moc"
