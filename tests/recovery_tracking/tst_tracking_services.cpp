/*
 * Runs the tracking services against a fake backend and checks both ends of a call: the request
 * that went out and the result or message that came back. A test that talks to the backend first
 * registers answers by method and path, then awaits the service call, then reads the recorded
 * requests. Failures are mostly compared as text, which refusalOf draws from the exception a task
 * ends in. The texts themselves are also checked straight from a body and a status, with no
 * backend, so a wrong wording can be told apart from a wrong request.
 */
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"

#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/token_storage.h"
#include "features/recovery/services/physical_share_sale_service.h"
#include "features/recovery_tracking/models/tracking_failure.h"
#include "features/recovery_tracking/services/attach_documents_service.h"
#include "features/recovery_tracking/services/courier_entry_service.h"
#include "features/recovery_tracking/services/sign_up_list_service.h"
#include "features/recovery_tracking/services/status_update_service.h"
#include "features/recovery_tracking/services/tracking_http.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using norvane::test::await;

namespace {

// Each prefix ends in a slash, and the tests append the rest to it, such as "list/" or "9/". The
// bare prefix is itself the address a new entry is posted to.
const QString kSignUps = QStringLiteral("/api/crm/physical-share-signups/");
const QString kAttachments = QStringLiteral("/api/crm/physical-share-attachments/");
const QString kCouriers = QStringLiteral("/api/crm/physical-share-couriers/");
const QString kUpdates = QStringLiteral("/api/crm/physical-share-status-updates/");

// The message of the exception E that task ends in; a marker text when it ends otherwise.
template <typename E, typename T> QString refusalOf(QCoro::Task<T> &&task)
{
    // E is named by the caller and T is deduced from the task. E is caught first, because the
    // general handler below would otherwise take it when E derives from std::exception.
    try {
        await(std::move(task));
    } catch (const E &e) {
        return e.message();
    } catch (const std::exception &) {
        // The markers keep a wrong exception type apart from a success, so a test can also expect
        // one of them, as getsAndQueries and uploadsOnlyAllowedFiles do.
        return QStringLiteral("<another failure>");
    }
    return QStringLiteral("<no failure>");
}

// Names are sorted, so a comparison doesn't depend on the order in which a service adds its parts.
// A name used by two parts stays in the list twice.
QStringList partNames(const RecordedRequest &r)
{
    QStringList names;
    for (const auto &p : r.parts)
        names << p.name;
    names.sort();
    return names;
}

// A picked file that lives in memory: the path stays empty and the bytes are set. The file on disk
// in multipartSaves is the other way round, with a path and no bytes.
RecoveryPickedFile memoryFile(const QString &name, const QByteArray &bytes = "x")
{
    return RecoveryPickedFile{name, {}, bytes};
}

// Turns a task of any result type into one without a result, so that calls returning different
// things fit the one IdCall signature. The task is taken by value, so the coroutine keeps it alive
// until it has ended; a reference could dangle. Exceptions still pass through.
template <typename T> QCoro::Task<> dropResult(QCoro::Task<T> task)
{
    co_await task;
}

// Every call that puts a record id in its path, by name.
using IdCall = std::function<QCoro::Task<>(qint64)>;
// A new service call that puts an id in its path belongs in this list; idsBelowOneSendNothing then
// covers it without further change.
const QList<QPair<const char *, IdCall>> &idCalls()
{
    using Sale = PhysicalShareSaleService;
    // Built once and shared, so the index that the data function puts in a row still points to the
    // same call when the test body looks it up.
    static const QList<QPair<const char *, IdCall>> calls{
        {"sale sheet", [](qint64 id) { return dropResult(Sale::fetchSheet(id)); }},
        {"sale fill in", [](qint64 id) { return dropResult(Sale::fillIn(id, {}, {})); }},
        {"sale case", [](qint64 id) { return dropResult(Sale::fetchCase(id)); }},
        {"sale save case", [](qint64 id) { return dropResult(Sale::saveCase(id, {})); }},
        {"sale case from agreement",
         [](qint64 id) { return dropResult(Sale::fetchCaseFromAgreement(id)); }},
        {"sale deal", [](qint64 id) { return dropResult(Sale::fetchDeal(id)); }},
        {"sale approve", [](qint64 id) { return dropResult(Sale::approve(id, {}, {})); }},
        {"sale reject", [](qint64 id) { return dropResult(Sale::reject(id, {})); }},
        {"documents approve", [](qint64 id) { return dropResult(Sale::approveDocuments(id, {})); }},
        {"documents reject", [](qint64 id) { return dropResult(Sale::rejectDocuments(id, {})); }},
        {"courier fetch", [](qint64 id) { return dropResult(CourierEntryService::fetch(id)); }},
        {"courier correct",
         [](qint64 id) { return dropResult(CourierEntryService::save({}, id, {})); }},
        {"status fetch", [](qint64 id) { return dropResult(StatusUpdateService::fetch(id)); }},
        {"status deal",
         [](qint64 id) { return dropResult(StatusUpdateService::fetchDeal(id, {})); }},
        {"status correct",
         [](qint64 id) { return dropResult(StatusUpdateService::save({}, id, {})); }},
        {"documents fetch",
         [](qint64 id) { return dropResult(AttachDocumentsService::fetch(id)); }},
        {"documents lms",
         [](qint64 id) { return dropResult(AttachDocumentsService::fetchLmsDocuments(id)); }},
        {"documents change",
         [](qint64 id) { return dropResult(AttachDocumentsService::save({}, id, {}, {})); }},
        {"sign-up case status",
         [](qint64 id) {
             return dropResult(SignUpListService::setCaseStatus(id, "DC-1", "OPEN"));
         }},
    };
    return calls;
}

} // namespace

// QTest runs the private slots as tests and feeds a slot from the one of the same name with
// "_data" added, so such a pair must be renamed together. The tests that need a backend create
// their own, so answers and request counts don't carry over.
class TrackingServicesTest : public QObject
{
    Q_OBJECT

private slots:
    // A save that got no answer it can use says the one text of every form (that what was
    // typed is kept only where it is); a refusal keeps the client's own words, and a load its
    // own text.
    void saveFailuresSayTheOneText()
    {
        // The auto parameter keeps the exact type of the exception inside the exception_ptr. That
        // matters because the resulting text depends on the type: an AppError and a
        // CourierEntryException come out differently below.
        const auto save = [](auto thrown, net::Typed typed = net::Typed::Kept) {
            return trackingSaveFailureText(std::make_exception_ptr(thrown), typed);
        };
        QCOMPARE(save(net::TransportError(QStringLiteral("refused"))),
                 net::unsentText(net::Typed::Kept));
        // An answer of 502 counts as no usable answer, so its own words "Bad gateway" are dropped
        // just like those of the transport error above.
        QCOMPARE(save(AppError(QStringLiteral("Bad gateway"), 502)),
                 net::unsentText(net::Typed::Kept));
        QCOMPARE(save(net::TransportError(QStringLiteral("refused")), net::Typed::Nothing),
                 net::unsentText(net::Typed::Nothing));
        QCOMPARE(save(CourierEntryException(QStringLiteral("Pick a courier"), 400)),
                 QStringLiteral("Pick a courier"));
        // The same 502 on a load gives the generic text, since nothing typed is at stake there.
        QCOMPARE(trackingFailureText(std::make_exception_ptr(AppError(QStringLiteral("x"), 502))),
                 kTrackingGenericFailure);
    }

    // Makes two rows for each call, one with id 0 and one with -1. The row carries the index of
    // the call rather than the function, because a QTest column needs a type known to Qt's
    // meta-type system.
    void idsBelowOneSendNothing_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<qint64>("id");
        for (int i = 0; i < idCalls().size(); ++i) {
            for (const qint64 id : {qint64(0), qint64(-1)})
                QTest::addRow("%s %lld", idCalls()[i].first, static_cast<long long>(id)) << i << id;
        }
    }
    void idsBelowOneSendNothing()
    {
        QFETCH(int, call);
        QFETCH(qint64, id);
        auto backend = norvane::test::signedInBackend();
        // Whatever is asked for under /api/ gets a 200, so a request that slips out isn't hidden
        // behind a missing route: it shows in the request count.
        backend->onPrefix("GET", "/api/", FakeBackend::json(200, QJsonObject{}));
        backend->onPrefix("POST", "/api/", FakeBackend::json(200, QJsonObject{}));
        backend->onPrefix("PUT", "/api/", FakeBackend::json(200, QJsonObject{}));
        bool refused = false;
        try {
            await(idCalls()[call].second(id));
        } catch (const net::InvalidIdError &) {
            // Only this type counts as a refusal. Any other exception leaves the function and
            // fails the test.
            refused = true;
        }
        QVERIFY2(refused, "the call ended without an InvalidIdError");
        // The refusal alone isn't enough: the id has to be checked before anything is sent, not
        // after an answer has come.
        QCOMPARE(backend->requestCount(), 0);
    }

    // The bodies are raw bytes, not built from QJsonObject, because that class sorts its keys and
    // the order of the keys is part of what is tested.
    void errorTexts_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");

        // Sorted keys would put non_field_errors first and give "y" before the tracking line. The
        // expected text follows the body instead, and non_field_errors adds its value without a
        // label.
        QTest::newRow("courier labels in server order")
            << "courier" << QByteArray(R"({"tracking_id":["x"],"non_field_errors":["y"]})") << 400
            << "Tracking ID: x\ny";
        // A key without a label of its own is shown as it came, so the user still sees which field
        // was refused.
        QTest::newRow("courier unknown key")
            << "courier" << QByteArray(R"({"weight":["bad"]})") << 400 << "weight: bad";
        QTest::newRow("error wins over detail")
            << "status" << QByteArray(R"({"error":"No rights","detail":"d"})") << 403
            << "No rights";
        // A list under "detail" is printed as a list, while a list under a field name, as in the
        // row below, gives its text without brackets.
        QTest::newRow("detail list keeps brackets")
            << "status" << QByteArray(R"({"detail":["a","b"]})") << 400 << "[a, b]";
        // Again not the sorted order: loc_el stays ahead of follow_up_date. A value may be a list
        // or a plain string, and both read the same.
        QTest::newRow("status labels")
            << "status" << QByteArray(R"({"loc_el":["bad"],"follow_up_date":"old"})") << 400
            << "DCRF/EL: bad\nFollow-up Date: old";
        // A body that isn't JSON never reaches the user; the text falls back to the status number.
        QTest::newRow("html page")
            << "status" << QByteArray("<html>oops</html>") << 500 << "Request failed (500).";
        QTest::newRow("empty body") << "signup" << QByteArray() << 502 << "Request failed (502).";
        // Sign-up errors leave the field names out. The entries of one list are joined by a space,
        // and separate fields by a line break.
        QTest::newRow("sign-up values alone")
            << "signup" << QByteArray(R"({"case_status":["Not allowed","now"],"deal_code":"gone"})")
            << 400 << "Not allowed now\ngone";
        QTest::newRow("sign-up list body")
            << "signup" << QByteArray(R"(["x"])") << 400 << "Request failed (400).";
        // The label depends on the section: holder_no reads "Claimant No." under claimants but
        // "Holder No." under holders, as the next row shows. List positions are counted from 1, so
        // entry 0 becomes "Claimant Details 1".
        QTest::newRow("documents claimant number")
            << "documents" << QByteArray(R"({"claimants":[{"holder_no":["T"]}]})") << 400
            << "Claimant Details 1 - Claimant No.: T";
        QTest::newRow("documents holder name and sale")
            << "documents"
            << QByteArray(R"({"holders":[{"name":["T"],"holder_no":["N"]}],"sale":"S"})") << 400
            << "Holder Detail 1 - Name: T\nHolder Detail 1 - Holder No.: N\nDeal Code: S";
        // Here the two messages share one line, joined by a space and without a label.
        QTest::newRow("documents non-field errors")
            << "documents" << QByteArray(R"({"non_field_errors":["A","B"]})") << 400 << "A B";
        // The empty first entry adds no text but still counts, so the second one is "Share Details
        // 2". The "0" inside files is an object key, not a list position, and is therefore not
        // raised by one. The null under "x" adds nothing.
        QTest::newRow("documents nested second share")
            << "documents"
            << QByteArray(R"({"share_details":[{},{"files":{"0":["too big"]}}],"x":null})") << 400
            << "Share Details 2 - files - 0: too big";
        // A body that is a bare JSON string is the message itself, without its quotes.
        QTest::newRow("documents plain text")
            << "documents" << QByteArray(R"("Locked")") << 409 << "Locked";
        QTest::newRow("documents boolean") << "documents" << QByteArray("true") << 400 << "true";
        // Unlike true in the row above, null holds nothing to show, so the status text takes over.
        QTest::newRow("documents null")
            << "documents" << QByteArray("null") << 400 << "Request failed (400).";
    }
    void errorTexts()
    {
        QFETCH(QString, service);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, expected);
        QString text;
        // The last branch takes whatever isn't named before it, so a misspelt service in a new row
        // would be checked against AttachDocumentsService.
        if (service == u"courier")
            text = CourierEntryService::errorText(body, status);
        else if (service == u"status")
            text = StatusUpdateService::errorText(body, status);
        else if (service == u"signup")
            text = SignUpListService::errorText(body, status);
        else
            text = AttachDocumentsService::errorText(body, status);
        QCOMPARE(text, expected);
    }

    // The order of the calls matters: the requests are checked by position further down, so a call
    // added in between shifts the indexes after it.
    void getsAndQueries()
    {
        auto backend = norvane::test::signedInBackend();
        backend->on("GET", kSignUps, FakeBackend::json(200, QJsonObject{{"scope", "all"}}));
        // Of these four entries the two objects are kept, while "text" and 3 are the two counted
        // as skipped.
        backend->on("GET", kCouriers + "list/",
                    FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}}, "text", 3,
                                                      QJsonObject{{"id", 2}}}));
        backend->on("GET", kUpdates + "list/", FakeBackend::json(200, QJsonObject{{"id", 1}}));
        backend->on("GET", kUpdates + "deals/7/", FakeBackend::json(200, QJsonObject{{"id", 7}}));
        backend->on("GET", kAttachments + "lms-documents/",
                    FakeBackend::json(200, QJsonObject{{"lms", QJsonObject{{"pan", "a.pdf"}}}}));

        QCOMPARE(await(SignUpListService::fetch()).value("scope").toString(),
                 QStringLiteral("all"));
        // Only the objects with a readable id are kept, the rest counted; an object in place of
        // a list is a failure, never an empty list.
        int skipped = 0;
        QCOMPARE(await(CourierEntryService::fetchList({}, {}, &skipped)).size(), 2);
        QCOMPARE(skipped, 2);
        QString unreadable;
        try {
            await(StatusUpdateService::fetchList());
        } catch (const tracking_http::TrackingUnreadable &e) {
            unreadable = e.message();
        }
        QCOMPARE(unreadable, tracking_http::kUnreadableList);

        // The & must be escaped in the query. Sent raw, it would end the value after "DC 01 " and
        // the rest would be read as another parameter.
        const QString code = QStringLiteral("DC 01 & B+1");
        await(CourierEntryService::fetchList(7, code));
        await(CourierEntryService::fetchList(7, {}));
        await(StatusUpdateService::fetchDeal(7, code));
        const std::optional<QJsonObject> lms =
            await(AttachDocumentsService::fetchLmsDocuments(7, QString()));
        QVERIFY(lms);
        QCOMPARE(lms->value("pan").toString(), QStringLiteral("a.pdf"));
        await(AttachDocumentsService::fetchLmsDocuments(7, code));

        // A copy of what was sent so far. Index 0 is the sign-up fetch, 1 the courier list without
        // filters, 2 the status list, 3 and 4 the filtered courier lists, 5 the deal, 6 and 7 the
        // LMS documents. The calls made below are not in it.
        const auto reqs = backend->requests();
        QCOMPARE(reqs.size(), 8);
        QVERIFY(reqs[1].query.isEmpty());
        QCOMPARE(reqs[3].query.queryItemValue("sale"), QStringLiteral("7"));
        QCOMPARE(reqs[3].query.queryItemValue("deal_code", QUrl::FullyDecoded), code);
        // An empty code leaves the parameter out altogether instead of sending it without a value;
        // the whole query "sale=7" two lines below shows the same for the LMS call.
        QVERIFY(!reqs[4].query.hasQueryItem("deal_code"));
        QCOMPARE(reqs[5].query.queryItemValue("deal_code", QUrl::FullyDecoded), code);
        QCOMPARE(reqs[6].query.toString(), QStringLiteral("sale=7"));
        QCOMPARE(reqs[7].query.queryItemValue("deal_code", QUrl::FullyDecoded), code);
        for (const auto &r : reqs) {
            QVERIFY(r.header("Authorization").startsWith("Bearer "));
            // These requests have no body, so they must not announce a type for one.
            QVERIFY(!r.hasHeader("Content-Type"));
        }

        // No "lms" object: nothing. A list where an object belongs: not a service failure.
        backend->on("GET", kAttachments + "lms-documents/",
                    FakeBackend::json(200, QJsonObject{{"lms", "none"}}));
        // The "lms" value is a string here, so the optional comes back empty and nothing is
        // thrown.
        QVERIFY(!await(AttachDocumentsService::fetchLmsDocuments(7)));
        backend->on("GET", kAttachments + "options/", FakeBackend::json(200, QJsonArray{}));
        // The marker proves that the call did fail, but with a type other than
        // AttachDocumentsException. A call that took the list for options would give "<no
        // failure>".
        QCOMPARE(refusalOf<AttachDocumentsException>(AttachDocumentsService::fetchOptions()),
                 QStringLiteral("<another failure>"));
        backend->on("GET", kCouriers + "4/",
                    FakeBackend::bytes(500, "<html>Server Error</html>", "text/html"));
        QCOMPARE(refusalOf<CourierEntryException>(CourierEntryService::fetch(4)),
                 QStringLiteral("Request failed (500)."));
    }

    void caseStatusChange()
    {
        auto backend = norvane::test::signedInBackend();
        backend->on("POST", kSignUps + "12/case-status/",
                    FakeBackend::json(200, QJsonObject{{"case_status", "HOLD"}}));
        const QJsonObject row = await(
            SignUpListService::setCaseStatus(12, QStringLiteral("DC/1"), QStringLiteral("HOLD")));
        QCOMPARE(row.value("case_status").toString(), QStringLiteral("HOLD"));
        const RecordedRequest r = backend->requests("POST", kSignUps + "12/case-status/").first();
        // Compared byte for byte: compact JSON with its keys in sorted order, which is how Qt
        // writes a QJsonObject. The slash in the code stays as it is.
        QCOMPARE(r.body, QByteArray(R"({"case_status":"HOLD","deal_code":"DC/1"})"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));

        backend->on("POST", kSignUps + "12/case-status/",
                    FakeBackend::json(400, QJsonObject{{"detail", "No update yet"}}));
        // The words under "detail" reach the caller unchanged and without a label.
        QCOMPARE(
            refusalOf<SignUpListException>(SignUpListService::setCaseStatus(12, "DC/1", "CANCEL")),
            QStringLiteral("No update yet"));
    }

    // Whether an id is passed decides the request: without one the entry is posted to the bare
    // prefix, with one it is put to the path of that id. The payload travels as one JSON part,
    // next to one part for each file.
    void multipartSaves()
    {
        auto backend = norvane::test::signedInBackend();
        backend->on("POST", kCouriers, FakeBackend::json(201, QJsonObject{{"id", 9}}));
        backend->on("PUT", kCouriers + "9/", FakeBackend::json(200, QJsonObject{{"id", 9}}));
        backend->on("POST", kUpdates, FakeBackend::json(201, QJsonObject{{"id", 3}}));
        backend->on("PUT", kAttachments + "5/", FakeBackend::json(200, QJsonObject{{"id", 5}}));

        const QJsonObject payload{{"sale", 7}, {"tracking_id", "TR 1"}};
        QCOMPARE(await(CourierEntryService::save(memoryFile("pod.pdf", "P"), {}, payload, "key-9"))
                     .value("id")
                     .toInt(),
                 9);
        // A key is passed on purpose together with an id, to show below that a correction doesn't
        // send it.
        await(CourierEntryService::save(std::nullopt, 9, payload, "ignored"));
        await(StatusUpdateService::save(memoryFile("rta.png"), {}, payload));

        QTemporaryDir dir;
        const QString onDisk = dir.filePath("address.jpg");
        QFile f(onDisk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("JPEGDATA");
        // The file has to be closed before the save, because QFile buffers its writes and the
        // service reads the content through the path. The temporary folder must also outlive the
        // save, as it is deleted with dir.
        f.close();
        const TrackingFiles singles{{"holders-0-address_proof_file",
                                     RecoveryPickedFile{"address.jpg", onDisk, std::nullopt}}};
        // Two files under one key become two parts of the same name, which is why "more-share-1"
        // is expected twice below.
        const TrackingFileLists lists{
            {"more-share-1", {memoryFile("a.pdf", "A"), memoryFile("b.pdf", "B")}}};
        await(AttachDocumentsService::save(singles, 5, lists, QJsonObject{{"sale", 7}}));

        const RecordedRequest created = backend->requests("POST", kCouriers).first();
        QCOMPARE(partNames(created), QStringList({"payload", "pod"}));
        // Parsed before comparing, so spacing and key order in the part don't matter.
        QCOMPARE(QJsonDocument::fromJson(created.part("payload")->data).object(), payload);
        QCOMPARE(created.part("pod")->filename, QStringLiteral("pod.pdf"));
        QCOMPARE(created.part("pod")->data, QByteArray("P"));
        QCOMPARE(created.header("Idempotency-Key"), QByteArray("key-9"));

        // A correction without a new file sends the payload alone, and no idempotency key.
        const RecordedRequest corrected = backend->requests("PUT", kCouriers + "9/").first();
        QCOMPARE(partNames(corrected), QStringList({"payload"}));
        QVERIFY(!corrected.hasHeader("Idempotency-Key"));

        // The file part is called "attachment" here but "pod" for couriers; the names belong to
        // the service, not to the file.
        QCOMPARE(partNames(backend->requests("POST", kUpdates).first()),
                 QStringList({"attachment", "payload"}));

        const RecordedRequest docs = backend->requests("PUT", kAttachments + "5/").first();
        QCOMPARE(partNames(docs), QStringList({"holders-0-address_proof_file", "more-share-1",
                                               "more-share-1", "payload"}));
        QCOMPARE(docs.part("holders-0-address_proof_file")->data, QByteArray("JPEGDATA"));
        QStringList shares;
        // Asking for a part by name gives a single one, so both files are gathered by walking
        // through the parts. Name and content are joined to show that they weren't swapped.
        for (const auto &p : docs.parts) {
            if (p.name == u"more-share-1")
                shares << p.filename + "=" + QString::fromUtf8(p.data);
        }
        shares.sort();
        QCOMPARE(shares, QStringList({"a.pdf=A", "b.pdf=B"}));
    }

    void savesAcceptAnyTwoHundredAndReadRefusals()
    {
        auto backend = norvane::test::signedInBackend();
        // The server took the entry: a 200 (or an empty body) is never a failure to save.
        backend->on("POST", kCouriers, FakeBackend::empty(200));
        QVERIFY(await(CourierEntryService::save(std::nullopt, {}, QJsonObject{})).isEmpty());

        // Sent as raw bytes because a QJsonObject would sort the keys and turn the expected text
        // into "y" followed by the tracking line.
        backend->on("POST", kCouriers,
                    FakeBackend::bytes(400, R"({"tracking_id":["x"],"non_field_errors":["y"]})",
                                       "application/json"));
        QCOMPARE(refusalOf<CourierEntryException>(
                     CourierEntryService::save(std::nullopt, {}, QJsonObject{})),
                 QStringLiteral("Tracking ID: x\ny"));
        backend->on("POST", kAttachments,
                    FakeBackend::json(
                        400, QJsonObject{{"claimants", QJsonArray{QJsonObject{
                                                           {"holder_no", QJsonArray{"T"}}}}}}));
        QCOMPARE(refusalOf<AttachDocumentsException>(
                     AttachDocumentsService::save({}, {}, {}, QJsonObject{})),
                 QStringLiteral("Claimant Details 1 - Claimant No.: T"));
    }

    // The file type is judged by the last suffix of the name, in either case: "SCAN.JPEG" goes,
    // "pod.pdf.sh" doesn't.
    void uploadsOnlyAllowedFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("sent");
        QTest::newRow("pdf") << "pod.pdf" << qint64(10) << true;
        QTest::newRow("upper-case jpeg") << "SCAN.JPEG" << qint64(10) << true;
        QTest::newRow("executable") << "setup.exe" << qint64(10) << false;
        QTest::newRow("script behind a pdf name") << "pod.pdf.sh" << qint64(10) << false;
        QTest::newRow("no type") << "pod" << qint64(10) << false;
        // One byte more than 20 MiB, that is 20971521 bytes.
        QTest::newRow("too large") << "big.pdf" << qint64(20LL * 1024 * 1024 + 1) << false;
    }
    void uploadsOnlyAllowedFiles()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(bool, sent);
        auto backend = norvane::test::signedInBackend();
        backend->on("POST", kUpdates, FakeBackend::json(201, QJsonObject{{"id", 1}}));
        // The content is a run of one letter, so the rows that are sent also show that the bytes
        // needn't match the type in the name.
        const RecoveryPickedFile file = memoryFile(name, QByteArray(size, 'a'));
        const QString outcome =
            refusalOf<AppError>(StatusUpdateService::save(file, {}, QJsonObject{}));
        QCOMPARE(outcome == u"<no failure>", sent);
        // A refused file must be stopped before the request, so not even one may be counted. The
        // message then has to name the file and the types that are allowed.
        QCOMPARE(backend->requestCount(), sent ? 1 : 0);
        if (!sent)
            QVERIFY2(outcome.contains(name) && outcome.contains("PDF, JPG"), qPrintable(outcome));
    }

    void expiredSignInOnSaveIsRenewedForTheNextSave()
    {
        QString token;
        auto backend = norvane::test::signedInBackend(&token);
        // The renewal needs a stored refresh token, so it is saved before the call that meets the
        // 401.
        await(TokenStorage::saveRefreshToken(QStringLiteral("refresh-1")));
        const QString fresh = norvane::test::makeJwt(7200);
        backend->on("POST", "/api/auth/refresh/",
                    FakeBackend::json(200, QJsonObject{{"access", fresh}}));
        // This route answers 401 every time, so a save that was resent by itself would show up as
        // a second request.
        backend->on("POST", kCouriers, FakeBackend::json(401, QJsonObject{{"detail", "expired"}}));

        const QString message = refusalOf<CourierEntryException>(
            CourierEntryService::save(memoryFile("pod.pdf"), {}, QJsonObject{}, "k"));
        QVERIFY2(message.contains("please save again"), qPrintable(message));
        // Sent once, never resent by itself; the next save goes with the renewed token.
        QCOMPARE(backend->requests("POST", kCouriers).size(), 1);
        // The renewal is already finished when the failed save ends: the store holds the new token
        // without a further call.
        QCOMPARE(await(TokenStorage::getAccessToken()).value_or(QString()), fresh);
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc include after this line must stay and match
// the file name; without it the class lacks the meta-object code through which QTest finds the
// slots.
NORVANE_TEST(TrackingServicesTest)
#include "tst_tracking_services.moc"
