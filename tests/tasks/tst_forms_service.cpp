/*
 * Checks what the forms service makes of server answers and what it sends, with a fake backend in
 * place of the network. Each test sets the answer for a method and path, runs a service call to
 * its end with await, then compares the value returned, the exception thrown or the request the
 * backend recorded. The backend is made afresh before each test and each data row, so answers and
 * recorded requests never carry over. Setting an answer again for the same path replaces the
 * earlier one, which several tests use to go from a good answer to a refused one.
 */
#include "core/api_config.h"
#include "core/net/net.h"
#include "features/tasks/forms/forms_service.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace norvane::test;

// The forms service against the fake backend.
class TstFormsService : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // Qt Test calls this before each data row too, so a check on the first recorded request sees
    // the requests of its own row.
    void init() { m_backend = signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    // The rows fix the order in which an error text is chosen: 401 has its own sentence, then
    // "error", "detail", "message", then the entries of other keys, and last a sentence with the
    // status.
    void errorTextOrder_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // The server's "x" must not show: on a 401 the status decides before the body is read for
        // a text.
        QTest::newRow("401") << 401 << QByteArray(R"({"detail":"x"})")
                             << "Session expired. Please log in again.";
        QTest::newRow("error first") << 400 << QByteArray(R"({"detail":"d","error":"e"})") << "e";
        // An "error" of blanks counts as absent, so the text falls through to "detail".
        QTest::newRow("blank error, detail") << 400 << QByteArray(R"({"error":" ","detail":"d"})")
                                             << "d";
        QTest::newRow("message") << 409 << QByteArray(R"({"message":"m"})") << "m";
        QTest::newRow("entry list") << 400
                                    << QByteArray(R"({"detail":"","name":["too long","taken"]})")
                                    << "name: too long, taken";
        // A body that is no JSON must not reach the user, so the status number is shown instead.
        QTest::newRow("html 502") << 502 << QByteArray("<html><body>Bad gateway</body></html>")
                                  << "Request failed (502)";
        QTest::newRow("empty object") << 500 << QByteArray("{}") << "Request failed (500)";
    }
    void errorTextOrder()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        net::Response r;
        r.status = status;
        r.body = body;
        // The same answer is read twice, here directly and below through a real call, so that the
        // text a screen gets cannot drift from the text this function gives.
        QCOMPARE(FormsService::errorMessage(r), expected);
        // The content type is text/html for the JSON rows too, so those rows also show that the
        // error text is found from the body and not from the header.
        m_backend->on("GET", "/api/forms/meta/", FakeBackend::bytes(status, body, "text/html"));
        // Stays empty when nothing is thrown, and then the comparison below fails, since no row
        // expects an empty text.
        QString shown;
        try {
            await(FormsService::meta());
        } catch (const AppError &e) {
            shown = e.message();
        }
        QCOMPARE(shown, expected);
    }

    void mediaUrl_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("https") << "https://cdn.example.com/a.pdf" << "https://cdn.example.com/a.pdf";
        QTest::newRow("http") << "http://x.test/b" << "http://x.test/b";
        QTest::newRow("slash") << "/media/a.pdf" << "BASE/media/a.pdf";
        QTest::newRow("no slash") << "media/a.pdf" << "BASE/media/a.pdf";
        // Begins with "http" but has no scheme, so it must be joined to the base like any other
        // relative path.
        QTest::newRow("http-looking path") << "httpdocs/a.pdf" << "BASE/httpdocs/a.pdf";
        // Joined without a slash, the base's host would become the user part before the "@" and
        // evil.test the host of the address.
        QTest::newRow("host-like path") << "@evil.test/x" << "BASE/@evil.test/x";
    }
    void mediaUrl()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // The rows are static text while the base address is known at run time, so "BASE" is a
        // marker filled in here.
        expected.replace(QStringLiteral("BASE"), ApiConfig::baseUrl());
        const QString got = FormsService::mediaUrl(path);
        QCOMPARE(got, expected);
        // Absolute addresses are returned as they are and may name another host. The "httpdocs"
        // row is passed over here as well and rests on the comparison above.
        if (!path.startsWith(QStringLiteral("http")))
            QVERIFY(ApiConfig::isBackendOrigin(QUrl(got)));
    }

    void recordsReading()
    {
        // The first template leaves out "is_active" and "audience" to show their defaults, active
        // and not restricted; the second sets both the other way.
        m_backend->on("GET", "/api/forms/templates/",
                      FakeBackend::json(200, QJsonArray{
                                                 QJsonObject{{"slug", "wfh"},
                                                             {"fields_list",
                                                              QJsonArray{QJsonObject{{"field_type", "SECTION"}}}}},
                                                 QJsonObject{{"slug", "old"}, {"is_active", false},
                                                             {"audience", "HR"}}}));
        const QList<FormTemplate> list = await(FormsService::fetchTemplates()).items;
        // The service asks for inactive templates too, which is why the "old" one can be in the
        // list at all.
        QCOMPARE(m_backend->requests().first().query.toString(),
                 QStringLiteral("include_inactive=1"));
        QVERIFY(list.at(0).isActive && !list.at(0).isRestricted());
        // The one field is a SECTION, which is not counted as a question.
        QCOMPARE(list.at(0).questionCount(), 0);
        QVERIFY(!list.at(1).isActive && list.at(1).isRestricted());

        m_backend->on("GET", "/api/forms/submissions/4/", FakeBackend::json(200, QJsonObject{{"id", 4}}));
        const FormSubmission s = await(FormsService::fetchSubmission(4));
        // With just an id in the answer, the name and the status fall back to fixed texts instead
        // of staying empty.
        QCOMPARE(s.templateName, QStringLiteral("Request"));
        QCOMPARE(s.status, QStringLiteral("PENDING"));

        const FormChoice c = FormChoice::fromJson(QJsonObject{{"value", "HR"}});
        // A choice without a label shows its value.
        QCOMPARE(c.label, QStringLiteral("HR"));

        // A text in an integer key fails the read.
        m_backend->on("GET", "/api/forms/meta/", FakeBackend::json(200, QJsonObject{{"max_files", "3"}}));
        QVERIFY_THROWS_EXCEPTION(AppError, await(FormsService::meta()));
    }

    // One bad item of a list is skipped and counted; the good ones stay, in order. An answer
    // that is not a list at all still fails.
    void listsSkipBadItems_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<int>("skipped");
        // Seven items, two kept: the broken word "tru", the count sent as text, the missing slug,
        // the slug ".." and the bare 7 make the five skipped. The broken word costs its own item
        // and not those after it.
        QTest::newRow("templates")
            << "/api/forms/templates/"
            << QByteArray(R"([{"slug":"a"}, {"slug": tru}, {"slug":"b","my_submission_count":"3"},)"
                          R"( {"name":"no slug"}, {"slug":".."}, 7, {"slug":"c","fields_list":[{"key":"k"}]}])")
            << QStringList{"a", "c"} << 5;
        // The three submission lists share one body of eight items. Kept are 1 and 3; skipped are
        // the text id, the id 0, the missing id, the "files" that is no list, the null and the
        // array with a trailing comma, six in all.
        for (const char *path : {"/api/forms/submissions/", "/api/forms/submissions/queue/", "/api/forms/submissions/all/"})
            QTest::newRow(path) << QString::fromLatin1(path)
                                << QByteArray(R"([{"id":1,"reference":"FR-1"}, {"id":"abc"}, {"id":0}, {"reference":"none"},)"
                                              R"( {"id":2,"files":"x"}, null, {"id":3,"reference":"FR-3"}, {"id":4, "data": [1,]}])")
                                << QStringList{"FR-1", "FR-3"} << 6;
    }
    void listsSkipBadItems()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, kept);
        QFETCH(int, skipped);
        // Picks the service call by the end of the path, so one test body serves four lists. The
        // submission lists are named by reference, the templates by slug.
        const auto read = [&path]() -> std::pair<QStringList, int> {
            QStringList names;
            if (path.endsWith(u"templates/")) {
                const FormTemplateList list = await(FormsService::fetchTemplates());
                for (const FormTemplate &t : list.items)
                    names << t.slug;
                return {names, list.skipped};
            }
            const FormSubmissionList list = await(path.endsWith(u"queue/") ? FormsService::fetchQueue()
                                                  : path.endsWith(u"all/") ? FormsService::fetchAll()
                                                                           : FormsService::fetchMySubmissions());
            for (const FormSubmission &s : list.items)
                names << s.reference;
            return {names, list.skipped};
        };
        // Sent as raw bytes because the bodies are deliberately not valid JSON and could not be
        // built from JSON values.
        m_backend->on("GET", path, FakeBackend::bytes(200, body, "application/json"));
        const auto [names, count] = read();
        QCOMPARE(names, kept);
        QCOMPARE(count, skipped);
        // The second body is a list cut off in its first item. Unlike a broken item inside a
        // closed list it fails as a whole, since nobody can tell how much is lost.
        for (const QByteArray bad : {QByteArray("{}"), QByteArray("[{\"id\":1"), QByteArray(""), QByteArray("<html/>")}) {
            m_backend->on("GET", path, FakeBackend::bytes(200, bad, "application/json"));
            QVERIFY_THROWS_EXCEPTION(AppError, read());
        }
    }

    // A submit carries "template", "data" and one "file__<key>" part per file.
    void submitParts()
    {
        // Removes its files when it goes out of scope, so it has to live until the submit below
        // has read them.
        QTemporaryDir dir;
        const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.txt");
        for (const QString &p : {a, b}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("data");
        }
        m_backend->on("POST", "/api/forms/submissions/",
                      FakeBackend::json(201, QJsonObject{{"id", 3}, {"reference", "FR-3"}}));
        // Both files answer the same question, "proof", and must go out as two parts with the same
        // name.
        const FormSubmission s = await(FormsService::submit(
            QJsonObject{{"reason", "Flu"}}, "sick-note",
            {{"proof", a, "a.pdf"}, {"proof", b, "b.txt"}}));
        QCOMPARE(s.reference, QStringLiteral("FR-3"));
        const RecordedRequest req = m_backend->requests("POST", "/api/forms/submissions/").first();
        QStringList names;
        for (const auto &part : req.parts)
            names << part.name;
        // Sorted so that the check does not depend on the order in which the parts are written.
        names.sort();
        QCOMPARE(names, (QStringList{"data", "file__proof", "file__proof", "template"}));
        QCOMPARE(req.part("template")->data, QByteArray("sick-note"));
        QCOMPARE(QJsonDocument::fromJson(req.part("data")->data).object().value("reason").toString(),
                 QStringLiteral("Flu"));
        // Not sorted, unlike the names above: files of one question must keep the order in which
        // they were given.
        QStringList files;
        for (const auto &part : req.parts)
            if (part.name == u"file__proof")
                files << part.filename;
        QCOMPARE(files, (QStringList{"a.pdf", "b.txt"}));
        QVERIFY(req.header("Authorization").startsWith("Bearer "));

        m_backend->on("POST", "/api/forms/submissions/",
                      FakeBackend::json(400, QJsonObject{{"detail", "Check the answers"},
                                                         {"fields", QJsonObject{{"reason", "bad"}}}}));
        // Without this flag the test would pass if submit returned normally, because the checks in
        // the catch block would never run.
        bool refused = false;
        try {
            await(FormsService::submit({}, "sick-note", {}));
        } catch (const FormSubmitException &e) {
            refused = true;
            QCOMPARE(e.message(), QStringLiteral("Check the answers"));
            QCOMPARE(e.fieldErrors().value("reason"), QStringLiteral("bad"));
        }
        QVERIFY(refused);
        // Even with no answers and no files the "template" and "data" parts are sent, hence two.
        QCOMPARE(m_backend->requests("POST", "/api/forms/submissions/").last().parts.size(), 2);
    }

    // Decide and cancel succeed on any 2xx whatever the body.
    void decideCancelDelete()
    {
        // The three answers differ on purpose: no body, plain text that is no JSON, and no body
        // again.
        m_backend->on("POST", "/api/forms/submissions/8/decide/", FakeBackend::empty(204));
        m_backend->on("POST", "/api/forms/submissions/8/cancel/",
                      FakeBackend::bytes(200, "ok", "text/plain"));
        m_backend->on("DELETE", "/api/forms/templates/wfh/", FakeBackend::empty(204));
        await(FormsService::decide(8, true));
        await(FormsService::cancel(8));
        const QJsonObject decision =
            m_backend->requests("POST", "/api/forms/submissions/8/decide/").first().json().toObject();
        // Comparing the whole object shows that an approval without remarks still sends "remarks",
        // as an empty text.
        QCOMPARE(decision, (QJsonObject{{"decision", "APPROVED"}, {"remarks", ""}}));
        QCOMPARE(m_backend->requests("POST", "/api/forms/submissions/8/cancel/").first().json().toObject(),
                 QJsonObject{});
        // The 204 has no body to take a message from, so the sentence comes from the client.
        QCOMPARE(await(FormsService::deleteTemplate("wfh")), QStringLiteral("Form removed"));
        // A slug never changes the path.
        QVERIFY_THROWS_EXCEPTION(AppError, await(FormsService::fetchTemplate("../meta")));
    }
};
NORVANE_TEST(TstFormsService)

#include "tst_forms_service.moc"
