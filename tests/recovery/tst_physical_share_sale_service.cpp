/*
 * Runs the sale service against a fake backend and checks both directions of its traffic: the
 * paths, queries, headers and bodies it sends, and the values or error texts it makes of the
 * answers. A networked test builds its own signed-in backend, scripts the replies, awaits the
 * service's coroutine and then reads the recorded requests back. The replies have to be scripted
 * before the call that needs them, because await runs the task to its end. errorText needs no
 * backend and is tested on table rows; the refusal tests then check that the same labelled text
 * reaches the caller through PhysicalShareSaleException.
 */
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"

#include "features/recovery/services/physical_share_sale_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using norvane::test::await;

namespace {

// Ends in a slash, so a tail such as "12/" or "clients/" is appended as it stands.
const QString kSales = QStringLiteral("/api/crm/physical-share-sales/");

// Awaits the task and returns the text of the PhysicalShareSaleException it throws. A task that
// finishes normally gives the marker text instead, so the caller's QCOMPARE fails with a readable
// difference. An exception of another type is not caught here and passes on to the caller.
template <typename T> QString refusal(QCoro::Task<T> &&task)
{
    try {
        await(std::move(task));
    } catch (const PhysicalShareSaleException &e) {
        return e.message();
    }
    return QStringLiteral("<no PhysicalShareSaleException>");
}

} // namespace

class PhysicalShareSaleServiceTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row is a raw body, its HTTP status and the exact text expected. "error" wins over
    // "detail" and field errors, field errors become one line per field, and a body with nothing
    // usable falls back to the status number.
    void errorText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("error wins") << QByteArray(R"({"error":"No rights","detail":"d","name":["x"]})")
                                    << 403 << "No rights";
        QTest::newRow("detail") << QByteArray(R"({"detail":"Not found"})") << 404 << "Not found";
        // The keys are out of alphabetical order and the expected lines keep that order. A
        // QJsonObject sorts its keys, so building the text from one alone would put "Date:
        // required" first. non_field_errors has no label and shows its raw key.
        QTest::newRow("field errors keep server order")
            << QByteArray(R"({"timeline":["bad"],"contract_date":["required"],"non_field_errors":["x y"]})")
            << 400 << "Timeline (In Months): bad\nDate: required\nnon_field_errors: x y";
        QTest::newRow("list joined by spaces")
            << QByteArray(R"({"remarks":["too long","no emoji"]})") << 400
            << "Remarks: too long no emoji";
        // List positions become numbers counted from 1: nominees[0] is "Nominee 1" and cases[1] is
        // "Case 2". The empty object at cases[0] adds no line but still takes up its number.
        QTest::newRow("nominees and cases")
            << QByteArray(R"({"nominees":[{"name":["required"]}],"cases":[{},{"quantity":["bad"]}]})")
            << 400 << "Nominee 1 Name: required\nCase 2 Quantity: bad";
        // Here nominees is an object keyed by position. Key "1" is a zero-based index and gives
        // "Nominee 2", while "x" is no number and comes out as "Nominee 1".
        QTest::newRow("nominees by key, null skipped")
            << QByteArray(R"({"nominees":{"1":{"email":["bad"]},"x":"oops","2":null}})") << 400
            << "Nominee 2 Mail ID: bad\nNominee 1: oops";
        QTest::newRow("contact person object")
            << QByteArray(R"({"contact_person":{"email":["Enter a valid email."]}})") << 400
            << "Contact Person Mail ID: Enter a valid email.";
        // Plain texts have no fields to label per case, so they are joined under the raw key
        // without a case number.
        QTest::newRow("cases of texts") << QByteArray(R"({"cases":["a","b"]})") << 400
                                        << "cases: a b";
        // A body that is not JSON is kept out of the message; the status number is what remains to
        // show.
        QTest::newRow("html page") << QByteArray("<html>Bad gateway</html>") << 502
                                   << "Request failed (502).";
        QTest::newRow("empty object") << QByteArray("{}") << 400 << "Request failed (400).";
        // Blanks count as no message, otherwise the user would be shown an empty error.
        QTest::newRow("blank error") << QByteArray(R"({"error":"  "})") << 500
                                     << "Request failed (500).";
    }
    void errorText()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, expected);
        QCOMPARE(PhysicalShareSaleService::errorText(body, status), expected);
    }

    // The calls are awaited one after another, so the index of a recorded request is the order of
    // its call.
    void queriesAndPaths()
    {
        auto backend = norvane::test::signedInBackend();
        // The general prefix answers the client search and the report with a list. The two longer
        // prefixes also begin with kSales and give the deal and agreement calls an object.
        backend->onPrefix("GET", kSales, FakeBackend::json(200, QJsonArray{}));
        backend->onPrefix("GET", kSales + "12/", FakeBackend::json(200, QJsonObject{}));
        backend->onPrefix("GET", kSales + "by-agreement/", FakeBackend::json(200, QJsonObject{}));

        // Trimmed, " a " is one character long, which is answered with an empty list and no
        // request. The zero count has to be checked here, before the calls that do send.
        QVERIFY(await(PhysicalShareSaleService::searchClients(QStringLiteral(" a "))).isEmpty());
        QCOMPARE(backend->requestCount(), 0);
        await(PhysicalShareSaleService::searchClients(QStringLiteral(" ab ")));
        await(PhysicalShareSaleService::fetchByAgreement(QStringLiteral(" AGR 01 ")));
        await(PhysicalShareSaleService::fetchReport({}, {}, {}));
        await(PhysicalShareSaleService::fetchReport(QDate(2024, 4, 1), QStringLiteral("APPROVED"), {}));
        await(PhysicalShareSaleService::fetchDeal(12));
        await(PhysicalShareSaleService::fetchDeal(12, 7, 3));
        await(PhysicalShareSaleService::fetchDeal(12, {}, 3));

        // One search, one agreement lookup, two reports and three deals make seven; the one-letter
        // search is not among them.
        const auto reqs = backend->requests();
        QCOMPARE(reqs.size(), 7);
        QCOMPARE(reqs[0].path, kSales + "clients/");
        QCOMPARE(reqs[0].query.queryItemValue("q"), QStringLiteral("ab"));
        // The outer blanks are trimmed and the inner one stays part of the code.
        QCOMPARE(reqs[1].query.queryItemValue("code", QUrl::FullyDecoded), QStringLiteral("AGR 01"));
        QVERIFY(reqs[2].query.isEmpty());
        // Comparing the whole query text also fixes the order of the parameters and shows that the
        // missing last filter leaves no empty parameter behind.
        QCOMPARE(reqs[3].query.toString(), QStringLiteral("status=APPROVED&from=2024-04-01"));
        QCOMPARE(reqs[4].path, kSales + "12/");
        QVERIFY(reqs[4].query.isEmpty());
        QCOMPARE(reqs[5].query.toString(), QStringLiteral("attachment=7&case=3"));
        // Without an attachment id its parameter is dropped and the case is still sent.
        QCOMPARE(reqs[6].query.toString(), QStringLiteral("case=3"));
        for (const auto &r : reqs)
            QVERIFY(r.header("Authorization").startsWith("Bearer "));
    }

    // The bodies are compared byte for byte. Approving sends the note as "remarks" and rejecting
    // sends it as "reason", and the two methods take case and note in opposite order. An absent
    // case leaves the key out instead of sending null.
    void decisionBodies()
    {
        auto backend = norvane::test::signedInBackend();
        backend->on("POST", kSales + "12/approve/", FakeBackend::json(200, QJsonObject{}));
        backend->on("POST", kSales + "12/reject/", FakeBackend::json(200, QJsonObject{}));
        await(PhysicalShareSaleService::approve(12, {}, QStringLiteral("ok")));
        await(PhysicalShareSaleService::reject(12, QStringLiteral("wrong"), 3));
        QCOMPARE(backend->requests("POST", kSales + "12/approve/").first().body,
                 QByteArray(R"({"remarks":"ok"})"));
        QCOMPARE(backend->requests("POST", kSales + "12/reject/").first().body,
                 QByteArray(R"({"case":3,"reason":"wrong"})"));
        // An id that was never read goes nowhere.
        QVERIFY_THROWS_EXCEPTION(AppError, await(PhysicalShareSaleService::approveDocuments(0, {})));
        // Still the two decisions above: id 0 was refused before a request was made.
        QCOMPARE(backend->requestCount(), 2);
    }

    void approvalLists()
    {
        auto backend = norvane::test::signedInBackend();
        // A count may come as a number or as text: "4" is read as 4 and "many" as 0. Of the five
        // results, ids 1 and 2 are kept.
        backend->on("GET", kSales + "approvals/",
                    FakeBackend::json(200, QJsonObject{{"counts", QJsonObject{{"PENDING", "4"},
                                                                              {"APPROVED", 2},
                                                                              {"REJECTED", "many"}}},
                                                       {"results", QJsonArray{QJsonObject{{"id", 1}},
                                                                              "junk",
                                                                              QJsonObject{{"id", "3"}},
                                                                              QJsonObject{{"id", 0}},
                                                                              QJsonObject{{"id", 2}}}}}));
        // A documents row needs its own id and its deal's id, which the first item alone has. The
        // missing counts object gives an empty map, not a failure.
        backend->on("GET", "/api/crm/physical-share-attachments/approvals/",
                    FakeBackend::json(200, QJsonObject{{"results", QJsonArray{
                                                           QJsonObject{{"id", 1}, {"sale_id", 4}},
                                                           QJsonObject{{"id", 2}},
                                                           QJsonObject{{"sale_id", 4}}}}}));
        const RecoveryApprovalList deals =
            await(PhysicalShareSaleService::fetchApprovals(QStringLiteral("PENDING")));
        QCOMPARE(deals.counts.value("PENDING"), 4);
        QCOMPARE(deals.counts.value("APPROVED"), 2);
        QCOMPARE(deals.counts.value("REJECTED"), 0);
        QCOMPARE(deals.rows.size(), 2);
        QCOMPARE(deals.skipped, 3); // "junk", a text id and id 0
        const RecoveryApprovalList docs =
            await(PhysicalShareSaleService::fetchDocumentApprovals(QStringLiteral("PENDING")));
        QVERIFY(docs.counts.isEmpty());
        QCOMPARE(docs.rows.size(), 1);
        QCOMPARE(docs.skipped, 2); // one without its deal id, one without its own
    }

    // An answer of another shape is a failed load, never an empty queue.
    void approvalListsOfTheWrongShapeFail_data()
    {
        // The second row holds a well-formed deal and is still refused, because a bare list is not
        // the object with "results" that both queues expect.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("a list of numbers") << QByteArray("[1,2,3]");
        QTest::newRow("a list of deals") << QByteArray(R"([{"id":1}])");
        QTest::newRow("an object without results") << QByteArray(R"({"counts":{"PENDING":1}})");
        QTest::newRow("results that are no list") << QByteArray(R"({"results":{"id":1}})");
        QTest::newRow("a text") << QByteArray(R"("none")");
        QTest::newRow("not JSON") << QByteArray("<html>");
    }
    void approvalListsOfTheWrongShapeFail()
    {
        QFETCH(QByteArray, body);
        auto backend = norvane::test::signedInBackend();
        // Both endpoints get the same body with status 200, so the refusal can come from the
        // content alone.
        for (const QString &path :
             {kSales + "approvals/", QStringLiteral("/api/crm/physical-share-attachments/approvals/")})
            backend->on("GET", path, FakeBackend::bytes(200, body, "application/json"));
        for (bool documents : {false, true}) {
            // Starts empty for each queue, so a call that returns without throwing fails the
            // comparison below.
            QString message;
            try {
                if (documents)
                    await(PhysicalShareSaleService::fetchDocumentApprovals(QStringLiteral("PENDING")));
                else
                    await(PhysicalShareSaleService::fetchApprovals(QStringLiteral("PENDING")));
            } catch (const PhysicalShareSaleException &e) {
                message = e.message();
            }
            QCOMPARE(message, PhysicalShareSaleService::kUnreadableAnswer);
        }
    }

    void sheetUploadOrderAndParts()
    {
        auto backend = norvane::test::signedInBackend();
        backend->on("POST", kSales, FakeBackend::json(201, QJsonObject{{"agreement_code", "AGR00001"}}));
        // The indexed names are sent exactly as written here, brackets included.
        RecoverySheetFields fields{{"second_parties[0]name", "Meera"},
                                   {"second_parties[1]name", "Ravi"},
                                   {"contract_date", "2024-04-01"}};
        RecoverySheetFiles files;
        // The outer list follows the second parties and each inner list holds that party's files.
        // Party 0 has two files and party 1 none, so two parts share the name ending in _0 and no
        // part ends in _1.
        files.parties = {{RecoveryPickedFile{"pan.pdf", {}, QByteArray("p1")},
                          RecoveryPickedFile{"aadhaar.png", {}, QByteArray("p2")}},
                         {}};
        files.contactPerson = {RecoveryPickedFile{"cp.pdf", {}, QByteArray("c")}};
        const QJsonObject created = await(PhysicalShareSaleService::create(fields, files, "key-1"));
        QCOMPARE(created.value("agreement_code").toString(), QStringLiteral("AGR00001"));

        const RecordedRequest r = backend->requests("POST", kSales).first();
        // The key given to create travels as a header and is not among the form parts listed
        // below.
        QCOMPARE(r.header("Idempotency-Key"), QByteArray("key-1"));
        // The recorder keeps parts by name, so this checks which parts went, not their order.
        QStringList names;
        for (const auto &p : r.parts)
            names << p.name;
        names.sort();
        QCOMPARE(names, QStringList({"contact_person_id_files", "contract_date",
                                     "second_parties[0]name", "second_parties[1]name",
                                     "second_party_id_files_0", "second_party_id_files_0"}));
        QCOMPARE(r.part("second_parties[0]name")->data, QByteArray("Meera"));
        // Two parts share one name, so the loop gathers both. Pairing file name and bytes shows
        // that the contents were not swapped.
        QStringList partyFiles;
        for (const auto &p : r.parts) {
            if (p.name == "second_party_id_files_0")
                partyFiles << p.filename + "=" + QString::fromUtf8(p.data);
        }
        partyFiles.sort();
        QCOMPARE(partyFiles, QStringList({"aadhaar.png=p2", "pan.pdf=p1"}));
        // Files that were not picked send no part at all, not an empty one.
        QVERIFY(!r.part("signed_agreement"));
        QVERIFY(!r.part("audit_trail"));
    }

    // Checks the path from a refused request to the exception text: a 400 with field errors gets
    // the label "Date", and an HTML 502 falls back to the status.
    void sheetRefusalIsLabelled()
    {
        auto backend = norvane::test::signedInBackend();
        backend->on("POST", kSales + "5/sheet/",
                    FakeBackend::json(400, QJsonObject{{"contract_date", QJsonArray{"required"}}}));
        const RecoverySheetFields one{{"contract_date", "x"}};
        QCOMPARE(refusal(PhysicalShareSaleService::fillIn(5, one, {})), QStringLiteral("Date: required"));
        backend->on("GET", kSales + "options/", FakeBackend::bytes(502, "<html/>", "text/html"));
        QCOMPARE(refusal(PhysicalShareSaleService::fetchOptions()), QStringLiteral("Request failed (502)."));
    }
};

// The moc include below has to follow the class, because a Q_OBJECT class declared in a .cpp needs
// its generated code in the same unit.
NORVANE_TEST(PhysicalShareSaleServiceTest)
#include "tst_physical_share_sale_service.moc"
