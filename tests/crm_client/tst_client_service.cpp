/*
 * Runs ClientService against a fake HTTP backend and compares what was sent, what comes back and
 * which message a failure carries. Each test function or data row gets a fresh backend and session
 * from init(), so recorded requests start at none. The plain endpoints are described as data in
 * clientServiceCalls(), which is walked by requests(); uploads, merged lists, limits and failures
 * have tests of their own. A test first sets the backend's replies, then awaits the call, and last
 * reads the recorded requests, because the fake answers from what was set before.
 */
#include "support/crm_service_fixture.h"
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "core/net/net.h"
#include "features/crm_client/services/client_service.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using crm_test::Sent;
using norvane::test::await;

// Turns a task of whatever result type into a bool, so that calls with different results fit into
// one table. A failing task throws out of await, so true is returned only after success.
template <typename T> bool succeeds(QCoro::Task<T> &&task)
{
    await(std::move(task));
    return true;
}

// Gives back the message of the AppError that call throws. Other exception types are not caught
// and fail the test by themselves.
QString clientServiceFailure(const std::function<void()> &call)
{
    try {
        call();
    } catch (const AppError &e) {
        return e.message();
    }
    // A text that no expected message equals, so a call that unexpectedly succeeds fails the
    // comparison and says why.
    return QStringLiteral("<no failure>");
}

// Returns the full path of a new file in dir. The file exists as long as dir does, so the caller
// keeps dir alive until the upload has been sent.
QString clientServiceTempFile(QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    // Closed by its destructor on return, so the bytes are on disk before the service opens the
    // path.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// The parts sent (the fake backend does not keep their order).
QStringList partNames(const RecordedRequest &r)
{
    // A list and not a set: a part sent twice appears twice and breaks the comparison.
    QStringList names;
    for (const auto &p : r.parts)
        names.append(p.name);
    names.sort();
    return names;
}

// Keeps a missing part apart from one sent empty: the first gives "<absent>", the second an empty
// string. The master save depends on this difference for blank fields.
QString partText(const RecordedRequest &r, const QString &name)
{
    const auto *p = r.part(name);
    return p ? QString::fromUtf8(p->data) : QStringLiteral("<absent>");
}

const QJsonObject kOk{{"ok", true}};

// One entry for each call: row name, method, path, query, JSON body, the backend's reply and the
// call itself. The last value, false, stands on the rows named bearer only, the exports, the admin
// product reads and the BA status list; elsewhere it is left to its default. Paths are written
// without the /api that the other tests spell out.
QList<Sent> clientServiceCalls()
{
    const auto ok = FakeBackend::json(200, kOk);
    const auto list = FakeBackend::json(200, QJsonArray{});
    // The arguments are untidy on purpose, to show what is normalised. " abcde1234f " must arrive
    // as ABCDE1234F, " client " as CLIENT and " pending" as PENDING, while the reason " no docs "
    // and the type "associate-client" go out unchanged. Reserved characters must survive: "a&b"
    // becomes a%26b and "a+b" becomes a%2Bb, since a bare & would start a new parameter and a bare
    // + can be read as a space. A blank category is left out of the export's query.
    return {
        {"client master", "GET", "/client-master-onboarding/57/", "", {}, ok,
         [] { return succeeds(ClientService::fetchClientMaster(57)); }},
        {"associate master", "GET", "/associate-onboarding/8/", "", {}, ok,
         [] { return succeeds(ClientService::fetchAssociateMaster(8)); }},
        {"introducer master", "GET", "/introducer-onboarding/9/", "", {}, ok,
         [] { return succeeds(ClientService::fetchIntroducerMaster(9)); }},
        {"reject without product", "POST", "/master-onboarding/57/reject/", "",
         QJsonObject{{"reason", " no docs "}}, FakeBackend::json(201, kOk),
         [] { return succeeds(ClientService::rejectMasterOnboarding(57, " no docs ")); }},
        {"reject as associate", "POST", "/master-onboarding/57/reject/", "",
         QJsonObject{{"reason", "x"}, {"product", "ASSOCIATE"}}, ok,
         [] { return succeeds(ClientService::rejectMasterOnboarding(57, "x", "ASSOCIATE")); }},
        {"dropdowns", "GET", "/dropdown-options/", "", {}, FakeBackend::json(200, QJsonObject{}),
         [] { return succeeds(ClientService::fetchDropdowns()); }},
        {"banks", "GET", "/banks/", "", {}, list, [] { return succeeds(ClientService::fetchBanks()); }},
        {"users", "GET", "/assignable-users/", "", {}, list,
         [] { return succeeds(ClientService::fetchCRMUsers()); }},
        {"associate search keeps a&b whole", "GET", "/associates/search/", "q=a%26b", {}, list,
         [] { return succeeds(ClientService::searchAssociates("a&b")); }},
        {"pan trimmed and upper case", "GET", "/search-pan/", "pan=ABCDE1234F", {}, ok,
         [] { return succeeds(ClientService::searchPan(" abcde1234f ")); }},
        {"lms client", "GET", "/lms/client/4/", "", {}, ok,
         [] { return succeeds(ClientService::fetchLMSOnboarding(4)); }},
        {"lms associate, bearer only", "GET", "/lms/associate/4/", "", {}, ok,
         [] { return succeeds(ClientService::fetchLMSAssociate(4)); }, false},
        {"onboarding type as given", "POST", "/lms/onboarding-type/4/", "",
         QJsonObject{{"onboarding_type", "associate-client"}}, ok,
         [] { return succeeds(ClientService::saveLMSOnboardingType(4, "associate-client")); }},
        {"direct detail", "GET", "/direct-edit/CLIENT/3/", "", {}, ok,
         [] { return succeeds(ClientService::fetchDirectDetail(3, " client ")); }},
        {"customer search with scope", "GET", "/crm/customer-search/",
         "q=a%26b&scope=onboarding_edit", {}, list,
         [] { return succeeds(ClientService::searchCustomers("a&b", "onboarding_edit")); }},
        {"customer search", "GET", "/crm/customer-search/", "q=a%2Bb", {}, list,
         [] { return succeeds(ClientService::searchCustomers("a+b")); }},
        {"full detail", "GET", "/crm/customer-full-detail/ASSOCIATE_AS_CLIENT/6/", "", {}, ok,
         [] { return succeeds(ClientService::fetchCustomerFullDetail(6, "associate_as_client")); }},
        {"customer status", "POST", "/crm/customer-status/CLIENT/6/", "",
         QJsonObject{{"is_active", false}, {"reason", "left"}}, ok,
         [] { return succeeds(ClientService::setCustomerActive(6, " client ", false, "left")); }},
        {"export products, bearer only", "GET", "/customer-products/", "", {},
         FakeBackend::json(200, QJsonObject{{"products", QJsonArray{}}}),
         [] { return succeeds(ClientService::fetchExportProducts()); }, false},
        {"clients excel with product", "GET", "/export/clients/excel/", "product=UL_PRE_IPO", {},
         ok, [] { return succeeds(ClientService::exportClientsExcel(" UL_PRE_IPO ", " ")); }, false},
        {"associates pdf with both", "GET", "/export/associates/pdf/", "product=A&category=B", {},
         ok, [] { return succeeds(ClientService::exportAssociatesPdf("A", "B")); }, false},
        {"clients pdf without query", "GET", "/export/clients/pdf/", "", {}, ok,
         [] { return succeeds(ClientService::exportClientsPdf("", "")); }, false},
        {"admin products", "GET", "/admin-products/", "status=PENDING", {}, list,
         [] { return succeeds(ClientService::fetchAdminProducts(" pending")); }, false},
        {"admin product detail encodes the product", "GET", "/admin/clients/5/product/A#B/", "",
         {}, ok, [] { return succeeds(ClientService::fetchAdminClientProductDetail(5, "A#B")); },
         false},
        {"approve product", "POST", "/admin/clients/5/approve/", "",
         QJsonObject{{"product", "UL"}}, ok,
         [] { return succeeds(ClientService::approveProduct(5, "UL")); }},
        {"reject product", "POST", "/admin/clients/5/reject/", "", QJsonObject{{"product", "UL"}},
         ok, [] { return succeeds(ClientService::rejectProduct(5, "UL")); }},
        {"ba status list", "GET", "/crm/ba-document-status/", "", {}, ok,
         [] { return succeeds(ClientService::fetchBaDocumentStatusList()); }, false},
        {"ba status update", "POST", "/crm/ba-document-status/7/", "",
         QJsonObject{{"document_status", "FULLY_COMPLETE"}}, ok, [] {
             // Takes a map of fields, which becomes the JSON body as it stands.
             return succeeds(ClientService::updateBaDocumentStatus(
                 7, {{"document_status", "FULLY_COMPLETE"}}));
         }},
    };
}

} // namespace

// The customer and onboarding client against the fake backend.
class TstClientService : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // Also called before each data row, which is why tests can take requests().first() as their
    // own first request.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        crm_test::startSession(*m_backend);
    }

    void cleanup()
    {
        // The override is static and lmsFailures() sets it to 200 ms. Resetting it here works even
        // if that test stops at a failed check; otherwise the short limit would reach later
        // uploads.
        ClientService::setLmsLimitOverride(std::chrono::milliseconds(0));
        crm_test::endSession();
        m_backend.reset();
    }

    void requests_data() { crm_test::addRows(clientServiceCalls()); }

    // Method, path, query, body and headers of each JSON endpoint.
    void requests()
    {
        // The list is built anew for each row and picked by position, so it has to come out the
        // same here as in requests_data().
        QFETCH(int, index);
        crm_test::check(*m_backend, clientServiceCalls().at(index));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // The expected messages follow different patterns. This one names the status and must not
        // show the body "boom"; the next has neither status nor body.
        QTest::newRow("status, never the body") << "/api/client-master-onboarding/1/" << 500
                                                << QByteArray("boom")
                                                << "Client master load failed (500)";
        QTest::newRow("fixed text") << "/api/associate-onboarding/1/" << 404
                                    << QByteArray("{}") << "Associate load failed";
        QTest::newRow("banks status only") << "/api/banks/" << 503 << QByteArray("x")
                                           << "Failed to load banks 503";
        // Here the body's detail is added after the status: 404 with the detail "gone" ends in
        // "(404) gone".
        QTest::newRow("lms associate checks its status")
            << "/api/lms/associate/1/" << 404 << QByteArray("{\"detail\":\"gone\"}")
            << "LMS associate fetch failed (404) gone";
        // A JSON error text from the server replaces the general message. With an empty body, as
        // in the next row, the general message with the status is used.
        QTest::newRow("status error text") << "/api/crm/customer-status/CLIENT/1/" << 403
                                           << QByteArray("{\"error\":\"Not allowed\"}")
                                           << "Not allowed";
        QTest::newRow("status empty body") << "/api/crm/customer-status/CLIENT/1/" << 500
                                           << QByteArray() << "Status update failed (500)";
        // An empty array is valid JSON but has no error text to show, so the message falls back to
        // the status.
        QTest::newRow("ba update") << "/api/crm/ba-document-status/1/" << 400
                                   << QByteArray("[]") << "Document status update failed (400)";
    }

    void failures()
    {
        QFETCH(QString, route);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // The star matches whatever method the call uses, as this table mixes GET and POST calls.
        m_backend->onPrefix("*", route, FakeBackend::bytes(status, body, "application/json"));
        // Keyed by the row's route. A data row without an entry here would call an empty
        // std::function, which throws std::bad_function_call and not an AppError, so add to both
        // places.
        const QMap<QString, std::function<void()>> calls{
            {"/api/client-master-onboarding/1/", [] { await(ClientService::fetchClientMaster(1)); }},
            {"/api/associate-onboarding/1/", [] { await(ClientService::fetchAssociateMaster(1)); }},
            {"/api/banks/", [] { await(ClientService::fetchBanks()); }},
            {"/api/lms/associate/1/", [] { await(ClientService::fetchLMSAssociate(1)); }},
            {"/api/crm/customer-status/CLIENT/1/",
             [] { await(ClientService::setCustomerActive(1, "CLIENT", true, "")); }},
            {"/api/crm/ba-document-status/1/",
             [] { await(ClientService::updateBaDocumentStatus(1, {})); }},
        };
        QCOMPARE(clientServiceFailure(calls.value(route)), message);
    }

    // A customer type or id that cannot stand in a path sends nothing.
    void refusedPathParts()
    {
        // Three different refusals: a type that would climb out of the path, a well-formed type
        // that is not known, and the id 0.
        QVERIFY(clientServiceFailure([] { await(ClientService::fetchDirectDetail(3, "../x")); })
                    .startsWith("Unknown customer type"));
        QVERIFY(clientServiceFailure([] {
                    await(ClientService::fetchCustomerFullDetail(3, "VENDOR"));
                }).startsWith("Unknown customer type"));
        QVERIFY(clientServiceFailure([] { await(ClientService::fetchClientMaster(0)); })
                    .endsWith("has no valid id; nothing was sent."));
        // Checked after all three calls, so it covers each of them: the refusal comes before
        // anything goes to the network.
        QCOMPARE(m_backend->requestCount(), 0);
    }

    void dropdowns_data()
    {
        // Whether the backend puts the lists under a "data" key or sends them bare; both forms
        // must give the same result.
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("with data") << true;
        QTest::newRow("without data") << false;
    }

    void dropdowns()
    {
        QFETCH(bool, wrapped);
        // The key "extra" is there to be dropped: an option comes back with id and value alone.
        const QJsonObject lists{
            {"heard_from", QJsonArray{QJsonObject{{"id", 2}, {"value", "Web"}, {"extra", 1}}}}};
        m_backend->on("GET", "/api/dropdown-options/",
                      FakeBackend::json(200, wrapped ? QJsonObject{{"data", lists}} : lists));
        const QVariantMap got = await(ClientService::fetchDropdowns());
        QCOMPARE(got.keys(), QStringList{"heard_from"});
        const QVariantMap option = got.value("heard_from").toList().first().toMap();
        QCOMPARE(option, (QVariantMap{{"id", 2}, {"value", "Web"}}));
    }

    void directoryMerge()
    {
        // Id 1 is a plain client and stays. Id 2 names a source associate and must be missing from
        // the merged list.
        m_backend->on("GET", "/api/crm/clients/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", "A"}},
                                                        QJsonObject{{"id", 2},
                                                                    {"source_associate_id", 5}}}));
        // An explicit null as source associate counts as none, so id 3 stays. Its key "secret"
        // must not reach the merged row.
        m_backend->on("GET", "/api/crm/associate-clients/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{
                                                 {"id", 3}, {"source_associate_id", QJsonValue()},
                                                 {"secret", "x"}}}));
        // The flag has to be a real JSON true: id 4 becomes ASSOCIATE_AS_CLIENT, while id 6 with
        // the text "true" remains a plain ASSOCIATE.
        m_backend->on("GET", "/api/crm/associates/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4},
                                                                    {"is_associate_as_client", true}},
                                                        QJsonObject{{"id", 6},
                                                                    {"is_associate_as_client",
                                                                     "true"}}}));
        const QList<QVariantMap> rows = await(ClientService::fetchAllEntities());
        QStringList seen;
        for (const QVariantMap &r : rows)
            seen.append(r.value("id").toString() + ":" + r.value("type").toString());
        // The order is part of the check: clients first, then associate clients, then associates,
        // whatever order the replies arrive in.
        QCOMPARE(seen, (QStringList{"1:CLIENT", "3:ASSOCIATE_CLIENT", "4:ASSOCIATE_AS_CLIENT",
                                    "6:ASSOCIATE"}));
        QCOMPARE(rows.at(0).value("products").toList(), QVariantList());
        QVERIFY(!rows.at(1).contains("secret"));
        QVERIFY(rows.at(0).value("email").isNull());
    }

    void clientCount_data()
    {
        QTest::addColumn<QJsonObject>("second");
        QTest::addColumn<int>("secondStatus");
        QTest::addColumn<QString>("expected");
        // The count is the sum of two endpoints, the first fixed at 12: 12 + 30 = 42. A reply
        // without a count adds 0 and leaves 12, but a failed second request fails the whole call
        // instead of giving a partial 12.
        QTest::newRow("sum") << QJsonObject{{"count", 30}} << 200 << "42";
        QTest::newRow("missing count") << QJsonObject{} << 200 << "12";
        QTest::newRow("second fails") << QJsonObject{{"count", 30}} << 500
                                      << "Client count failed (500)";
    }

    void clientCount()
    {
        QFETCH(QJsonObject, second);
        QFETCH(int, secondStatus);
        QFETCH(QString, expected);
        m_backend->on("GET", "/api/crm/clients/", FakeBackend::json(200, QJsonObject{{"count", 12}}));
        m_backend->on("GET", "/api/crm/associate-clients/", FakeBackend::json(secondStatus, second));
        // Assigned only after the await has succeeded. If it is still empty, the call threw, and
        // the message is compared instead; one expected column thus serves both outcomes.
        QString got;
        const QString failure =
            clientServiceFailure([&got] { got = QString::number(await(ClientService::fetchClientCount())); });
        QCOMPARE(got.isEmpty() ? failure : got, expected);
        QCOMPARE(m_backend->requests("GET", "/api/crm/clients/").first().query.toString(),
                 QStringLiteral("count=1"));
    }

    // The client master save: update semantics for blanks, the products array in place of a
    // "products" field, and only local files read and sent.
    void clientMasterSave()
    {
        QTemporaryDir dir;
        const QString pan = clientServiceTempFile(dir, "pan.pdf", "PDFDATA");
        m_backend->on("POST", "/api/client-master-onboarding/57/",
                      FakeBackend::json(201, QJsonObject{{"client_id", 9}}));
        // One field for each case: text with outer spaces, blank text, null, a "products" text
        // that the array must replace, a number and a boolean. In an update, blank and null fields
        // are still sent, so that the server can clear the stored value.
        const ClientService::Fields fields{{"name", " Asha "}, {"gst_no", "  "},
                                           {"ba_name", QVariant::fromValue(nullptr)},
                                           {"products", "stale"}, {"perm_state_code", 7},
                                           {"comm_address_same", true}};
        // Of these four only the first is a file on this machine. The /media path and the web
        // address stand for files already on the server, and the empty entry for no file, so none
        // of those three becomes a part.
        const ClientService::Files files{{"pan_file", pan},
                                         {"cml_file", "/media/cml.pdf"},
                                         {"bank_proof", "https://x.test/b.pdf"},
                                         {"gst_file", ""}};
        // The 9 is the client_id of the reply, not the 57 the call was made with.
        QCOMPARE(await(ClientService::saveClientMaster(57, fields, {"UL", "PRE"}, files)), 9);
        const RecordedRequest r = m_backend->requests().first();
        // "products" must be there once; sending the stale field beside the array would list it
        // twice.
        QCOMPARE(partNames(r), (QStringList{"ba_name", "comm_address_same", "gst_no", "name",
                                            "pan_file", "perm_state_code", "products"}));
        // Outer spaces are kept in a text with content, while the blank gst_no of two spaces is
        // cut down to an empty part.
        QCOMPARE(partText(r, "name"), " Asha ");
        QCOMPARE(partText(r, "gst_no"), QString());
        QCOMPARE(partText(r, "perm_state_code"), "7");
        QCOMPARE(partText(r, "comm_address_same"), "true");
        QCOMPARE(partText(r, "products"), "[\"UL\",\"PRE\"]");
        QCOMPARE(r.part("pan_file")->filename, "pan.pdf");
        QCOMPARE(r.part("pan_file")->data, QByteArray("PDFDATA"));
        // The 19 characters are the length of "multipart/form-data"; the boundary that follows
        // differs between requests and is cut off.
        QCOMPARE(r.header("Content-Type").left(19), QByteArray("multipart/form-data"));
        QVERIFY(r.header("Authorization").startsWith("Bearer "));
    }

    // New records leave blank fields out; the associate submit sends its field list as JSON.
    void associateRequests()
    {
        m_backend->on("POST", "/api/associate-onboarding/3/",
                      FakeBackend::json(201, QJsonObject{{"associate_id", 11}}));
        m_backend->on("POST", "/api/associate-onboarding-submit/11/", FakeBackend::json(200, kOk));
        // Unlike the update above, a create drops the blank email and the null pan, so name is the
        // one part sent. The 3 goes into the path.
        const QVariantMap created = await(ClientService::createAssociate(
            {{"name", "Ravi"}, {"email", " "}, {"pan", QVariant::fromValue(nullptr)}}, 3));
        QCOMPARE(created.value("associate_id").toInt(), 11);
        // The /media path is already on the server, so the request carries no file, just the field
        // list as one part.
        await(ClientService::submitAssociateOnboardingWithFiles(
            11, {{{"field_id", 60}, {"value", "1984-03-05"}}}, {{"pan_file", "/media/p.pdf"}}));
        const QList<RecordedRequest> sent = m_backend->requests();
        QCOMPARE(partNames(sent.at(0)), QStringList{"name"});
        QCOMPARE(partNames(sent.at(1)), QStringList{"fields"});
        // Compared as exact text, so the JSON must be compact. Qt writes object keys in sorted
        // order, which puts field_id before value.
        QCOMPARE(partText(sent.at(1), "fields"), "[{\"field_id\":60,\"value\":\"1984-03-05\"}]");
    }

    void lmsPath_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("path");
        // Case and the separator do not matter: "associate client" with a space finds the
        // associate-client path. The as-client form shares the path of a plain associate, and a
        // type without a path of its own, the empty one included, falls back to lms/client.
        QTest::newRow("associate-as-client") << "associate-as-client" << "lms/associate";
        QTest::newRow("ASSOCIATE") << "ASSOCIATE" << "lms/associate";
        QTest::newRow("associate client") << "associate client" << "lms/associate-client";
        QTest::newRow("INTRODUCER") << "INTRODUCER" << "lms/client";
        QTest::newRow("empty") << "" << "lms/client";
        QTest::newRow("other") << "vendor" << "lms/client";
    }

    void lmsPath()
    {
        QFETCH(QString, type);
        QFETCH(QString, path);
        QCOMPARE(ClientService::lmsPathFor(type), path);
    }

    void lmsLimit_data()
    {
        // Each size is wrapped in qint64, because Qt Test requires the streamed type to be exactly
        // the column's type.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("seconds");
        QTest::newRow("empty") << qint64(0) << 60;
        // The limits fit 60 seconds plus 15 for each MB, rounded up and capped at 600. 1.5 MB
        // gives 60 + 22.5 = 82.5, so 83; 10 MB gives 210; 36 MB reaches the cap exactly with 60 +
        // 540; 100 MB would give 1560 and stays at 600.
        QTest::newRow("1.5 MB rounds up") << qint64(1572864) << 83;
        QTest::newRow("10 MB") << qint64(10485760) << 210;
        QTest::newRow("36 MB") << qint64(37748736) << 600;
        QTest::newRow("larger") << qint64(100) * 1048576 << 600;
    }

    void lmsLimit()
    {
        QFETCH(qint64, bytes);
        QFETCH(int, seconds);
        QCOMPARE(ClientService::lmsUploadLimit(bytes).count(), seconds);
    }

    // The LMS submit sends every non-empty text whole ("/" included) and only picked files.
    void lmsSubmit()
    {
        QTemporaryDir dir;
        const QString cml = clientServiceTempFile(dir, "cml.jpg", "JPEG");
        // The type ASSOCIATE_CLIENT has to select this path; on another one the request would not
        // get this reply.
        m_backend->on("POST", "/api/lms/associate-client/4/", FakeBackend::json(201, kOk));
        await(ClientService::submitLMSOnboarding(
            4, "ASSOCIATE_CLIENT",
            {{"dob", "05/03/1984"}, {"count", 5}, {"empty", ""}, {"blank", "  "},
             {"none", QVariant::fromValue(nullptr)}},
            {{"cml_file", cml}, {"pan_file", "/media/pan.pdf"}}));
        const RecordedRequest r = m_backend->requests().first();
        // Here a text of two spaces counts as content and is sent whole, unlike in
        // createAssociate(). The empty text, the null and the /media file are left out.
        QCOMPARE(partNames(r), (QStringList{"blank", "cml_file", "count", "dob"}));
        // The date must arrive as typed: its slashes neither make it look like a server path nor
        // get it rewritten.
        QCOMPARE(partText(r, "dob"), "05/03/1984");
        QCOMPARE(partText(r, "count"), "5");
        QCOMPARE(partText(r, "blank"), "  ");
        QCOMPARE(r.part("cml_file")->data, QByteArray("JPEG"));
        QCOMPARE(r.header("Content-Type").left(19), QByteArray("multipart/form-data"));
    }

    void lmsFailures()
    {
        // The body is plain text and not JSON, so it is appended to the message as it is.
        m_backend->on("POST", "/api/lms/client/4/", FakeBackend::bytes(400, "bad", "text/plain"));
        QCOMPARE(clientServiceFailure([] {
                     await(ClientService::submitLMSOnboarding(4, "CLIENT", {{"a", "b"}}, {}));
                 }),
                 "LMS submit failed: bad");
        // 1572864 bytes are 1.5 * 1048576, shown with one decimal.
        QVERIFY(ClientService::lmsTimeoutText(1572864).startsWith("Upload timed out (1.5 MB). "));

        // A server that never answers meets the limit and the size-named message.
        ClientService::setLmsLimitOverride(std::chrono::milliseconds(200));
        // The request is accepted but left unanswered, so only the 200 ms limit set above can end
        // the call.
        m_backend->hold("POST", "/api/lms/client/5/");
        try {
            await(ClientService::submitLMSOnboarding(5, "CLIENT", {{"a", "b"}}, {}));
            // Leaves the test at once if the call returns normally; otherwise it would pass
            // without a time-out having happened.
            QFAIL("no time-out");
        } catch (const AppError &e) {
            QVERIFY(e.isTimeout());
            // No file was attached, so the size in the message is 0.0 MB; the single text field
            // does not show at this precision.
            QVERIFY(e.message().startsWith("Upload timed out (0.0 MB). Check the internet"));
        }
        // Lets go of the held request before cleanup() takes the session and the backend down.
        m_backend->releaseAll();
    }

    // The products' object rows; a refused or wrongly shaped answer fails, never an empty list.
    void exportProductsFailOnBadReplies()
    {
        // The stray number 3 in the array is skipped and the object kept, so one row is expected.
        m_backend->on("GET", "/api/customer-products/",
                      FakeBackend::json(200, QJsonObject{{"products",
                                                          QJsonArray{QJsonObject{{"code", "UL"}}, 3}}}));
        QCOMPARE(await(ClientService::fetchExportProducts()).size(), 1);
        // Three bad replies in turn: an array where an object belongs, a "products" that is not an
        // array, and a 404 with an empty object. The first two arrive with status 200, so checking
        // the status alone would let them through as an empty list.
        for (const auto &[status, body] : {std::pair{200, QJsonValue(QJsonArray{})},
                                           std::pair{200, QJsonValue(QJsonObject{{"products", "x"}})},
                                           std::pair{404, QJsonValue(QJsonObject{})}}) {
            // Set again in each round; the new reply takes the place of the earlier one for the
            // same method and path.
            m_backend->on("GET", "/api/customer-products/", FakeBackend::json(status, body));
            QVERIFY_THROWS_EXCEPTION(AppError, await(ClientService::fetchExportProducts()));
        }
    }
};
NORVANE_TEST(TstClientService)

#include "tst_client_service.moc"
