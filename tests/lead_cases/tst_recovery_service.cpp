/*
 * Drives the recovery and unlisted case services against a fake backend and checks both the
 * request that goes out and how the answer, or the failure, is read back. A test registers an
 * answer for a method and path, awaits the service call, then looks at the recorded requests.
 * Failures are compared as text through failureOf(). Each test and each data row gets a new
 * backend, so first() and last() refer to that run's requests alone.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"

#include "core/app_error.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"
#include "features/lead_list/services/case_form_service.h"
#include "features/leads/services/recovery_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using norvane::test::await;

namespace {

// The 7 in both paths must equal the lead id the tests pass to the service, or the registered
// answers would not match.
const QString kCase = QStringLiteral("/api/recovery/7/");
const QString kDocs = QStringLiteral("/api/recovery/7/documents/");

// Runs the task to its end and turns an AppError into its message. Another kind of exception
// passes through and fails the test. A task that succeeds gives "(no failure)", so an expected
// message that never came shows up plainly in the comparison.
template <typename Task> QString failureOf(Task &&task)
{
    try {
        await(std::forward<Task>(task));
    } catch (const AppError &e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

// Builds the smallest case the tests use. Keys in extra replace the base ones, so {"lead", {"id":
// 9}} takes the place of lead 7 instead of being added beside it.
QJsonObject caseJson(const QJsonObject &extra = {})
{
    QJsonObject o{{"id", 3}, {"lead", 7}, {"recovery_code", "RC-0003"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

} // namespace

// The recovery service against the fake backend: what is sent and how answers are read.
class TstRecoveryService : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init() { m_backend = norvane::test::signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    // An invalid QVariant in the quote column means that no quote is expected. The lead may be a
    // number or an object with an id; an empty object or null reads as 0. A quote given as the
    // text "1250.50" becomes 1250.5, while "abc" counts as no quote and is not a failure. An
    // intake form that is a list or plain text is read as empty.
    void caseRecordIsReadStrictly_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<qint64>("leadId");
        QTest::addColumn<QVariant>("quote");
        QTest::addColumn<bool>("intakeEmpty");
        QTest::newRow("lead object") << QJsonObject{{"lead", QJsonObject{{"id", 9}}}} << qint64(9)
                                     << QVariant() << true;
        QTest::newRow("lead {}") << QJsonObject{{"lead", QJsonObject{}}} << qint64(0) << QVariant()
                                 << true;
        QTest::newRow("lead null") << QJsonObject{{"lead", QJsonValue()}} << qint64(0) << QVariant()
                                   << true;
        QTest::newRow("quote text") << QJsonObject{{"quote_amount", "1250.50"}} << qint64(7)
                                    << QVariant(1250.5) << true;
        QTest::newRow("quote not a number") << QJsonObject{{"quote_amount", "abc"}} << qint64(7)
                                            << QVariant() << true;
        QTest::newRow("quote number") << QJsonObject{{"quote_amount", 900}} << qint64(7)
                                      << QVariant(900.0) << true;
        QTest::newRow("intake list") << QJsonObject{{"intake_form", QJsonArray{1}}} << qint64(7)
                                     << QVariant() << true;
        QTest::newRow("intake text") << QJsonObject{{"intake_form", "x"}} << qint64(7) << QVariant()
                                     << true;
        QTest::newRow("intake object")
            << QJsonObject{{"intake_form", QJsonObject{{"mobile", "1"}}}} << qint64(7) << QVariant()
            << false;
    }
    void caseRecordIsReadStrictly()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(qint64, leadId);
        QFETCH(QVariant, quote);
        QFETCH(bool, intakeEmpty);
        m_backend->on("GET", kCase, FakeBackend::json(200, QJsonObject{{"case", caseJson(extra)}}));
        const std::optional<RecoveryCase> c = await(RecoveryService::fetchCase(7));
        // Stops the test here if there is no case, as the lines below dereference it.
        QVERIFY(c);
        QCOMPARE(c->leadId, leadId);
        // Compares presence first; QCOMPARE returns on a mismatch, so the value below is only read
        // when there is one.
        QCOMPARE(c->quoteAmount.has_value(), quote.isValid());
        if (quote.isValid())
            QCOMPARE(*c->quoteAmount, quote.toDouble());
        QCOMPARE(c->intakeForm.isEmpty(), intakeEmpty);
        // No row sends follow_up_stage, so this checks the default stage used when the key is
        // absent.
        QCOMPARE(c->followUpStage, QStringLiteral("INITIAL_DISCUSSION"));
    }

    // Separates "no case yet" from a broken answer. A null case gives an empty optional, whereas a
    // case whose documents is not a list, or one without an id, fails with the field named in the
    // message. A 500 gives a fixed text. Each on() must take over from the one before it for the
    // same path.
    void nullCaseIsNoneAndBadCasesFail()
    {
        m_backend->on("GET", kCase, FakeBackend::json(200, QJsonObject{{"case", QJsonValue()}}));
        QVERIFY(!await(RecoveryService::fetchCase(7)));
        m_backend->on("GET", kCase,
                      FakeBackend::json(200, QJsonObject{{"case", caseJson({{"documents", "x"}})}}));
        QVERIFY(failureOf(RecoveryService::fetchCase(7)).contains("documents"));
        m_backend->on("GET", kCase, FakeBackend::json(200, QJsonObject{{"case", QJsonObject{}}}));
        QVERIFY(failureOf(RecoveryService::fetchCase(7)).contains("id"));
        m_backend->on("GET", kCase, FakeBackend::json(500, QJsonObject{}));
        QCOMPARE(failureOf(RecoveryService::fetchCase(7)), QStringLiteral("Failed to load recovery case"));
    }

    // An argument passed as std::nullopt leaves its part out of the form altogether, so the
    // backend can tell "not given" from a given value. The first save carries only the sheet, the
    // second only the stage and the flag.
    void saveWithOnlyTheSheet()
    {
        m_backend->on("POST", kCase, FakeBackend::json(201, QJsonObject{{"case", caseJson()}}));
        // The name is two spaces, which counts as blank, so the sheet goes out under the default
        // name checked below.
        const RecoveryCase c =
            await(RecoveryService::saveCase(7, std::nullopt, std::nullopt, "PK-bytes", "  "));
        QCOMPARE(c.id, qint64(3));
        const RecordedRequest sent = m_backend->requests("POST", kCase).first();
        QVERIFY(!sent.part("follow_up_stage"));
        QVERIFY(!sent.part("send_to_backend"));
        QVERIFY(sent.part("share_valuation_sheet"));
        QCOMPARE(sent.part("share_valuation_sheet")->filename,
                 QStringLiteral("share_valuation_sheet.xlsx"));
        QCOMPARE(sent.part("share_valuation_sheet")->data, QByteArray("PK-bytes"));
        QVERIFY(sent.header("Authorization").startsWith("Bearer "));

        // false is a value of its own here and must be sent as the text "false", unlike
        // std::nullopt above.
        await(RecoveryService::saveCase(7, QStringLiteral("INITIAL_DISCUSSION"), false));
        const RecordedRequest opened = m_backend->requests("POST", kCase).last();
        QCOMPARE(opened.part("follow_up_stage")->data, QByteArray("INITIAL_DISCUSSION"));
        QCOMPARE(opened.part("send_to_backend")->data, QByteArray("false"));
        QVERIFY(!opened.part("share_valuation_sheet"));
    }

    // The readable part comes from "error" or, failing that, from the first message of a field. An
    // HTML page is never shown; its status is given instead.
    void refusalsCarryTheirPrefixAndAReadableMessage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("error") << 400 << QByteArray(R"({"error": "Stage unknown"})")
                               << "Failed to save recovery case: Stage unknown";
        QTest::newRow("field") << 400 << QByteArray(R"({"follow_up_stage": ["Not a stage."]})")
                               << "Failed to save recovery case: Not a stage.";
        QTest::newRow("html") << 500 << QByteArray("<html><body>Server Error</body></html>")
                              << "Failed to save recovery case: Request failed (500).";
        // The 400 letters are cut to 199 plus an ellipsis, which makes 200 characters after the
        // prefix.
        QTest::newRow("long") << 400 << QByteArray(R"({"error": ")") + QByteArray(400, 'x') + "\"}"
                              << "Failed to save recovery case: " + QString(199, 'x') + QChar(0x2026);
    }
    void refusalsCarryTheirPrefixAndAReadableMessage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // All rows are sent as text/html, the JSON ones too, so the message has to be found from
        // the body and not from the content type.
        m_backend->on("POST", kCase, FakeBackend::bytes(status, body, "text/html"));
        QCOMPARE(failureOf(RecoveryService::saveCase(7, QStringLiteral("X"), true)), message);
    }

    // The place arrives beside the case in the answer, not inside it. The pincode is absent there
    // and must read as an empty string.
    void intakeSaveSendsTheAnswersAndReadsThePlace()
    {
        m_backend->on("POST", kCase,
                      FakeBackend::json(200, QJsonObject{{"case", caseJson()},
                                                         {"city", "Pune"},
                                                         {"state", "Maharashtra"}}));
        // The null answer has to survive into the sent JSON, because the comparison below covers
        // the whole object and a dropped key would fail it.
        const QJsonObject answers{{"full_name", "Asha"}, {"joint_holder_alive", QJsonValue()}};
        const RecoveryService::IntakeSaved saved =
            await(RecoveryService::saveIntakeForm(7, answers));
        QCOMPARE(saved.place.city, QStringLiteral("Pune"));
        QCOMPARE(saved.place.pincode, QString());
        const RecordedRequest sent = m_backend->requests("POST", kCase).first();
        QCOMPARE(QJsonDocument::fromJson(sent.part("intake_form")->data).object(), answers);
        // This uses the same path as saveCase() but has its own prefix, "case form" in place of
        // "recovery case".
        m_backend->on("POST", kCase, FakeBackend::json(400, QJsonObject{{"error", "bad"}}));
        QCOMPARE(failureOf(RecoveryService::saveIntakeForm(7, answers)),
                 QStringLiteral("Failed to save case form: bad"));
    }

    // Files, types and custom labels are matched by position: index 0 is dw.pdf, DIVIDEND_WARRANT
    // and an empty label, index 1 is order.pdf, OTHER and "Court order". The empty label must
    // therefore be sent and not skipped, or "Court order" would slide onto the first file.
    void twoUploadsInOrder()
    {
        m_backend->on("POST", kDocs,
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}},
                                                        QJsonObject{{"id", 2}}}));
        const QList<RecoveryDocument> docs = await(RecoveryService::uploadDocuments(
            7, {{"DIVIDEND_WARRANT", "", "dw.pdf", "A"}, {"OTHER", "Court order", "order.pdf", "B"}}));
        QCOMPARE(docs.size(), 2); // a 200 counts as done
        const RecordedRequest sent = m_backend->requests("POST", kDocs).first();
        QStringList names;
        QStringList files;
        for (const auto &p : sent.parts) {
            names << p.name;
            if (p.name == QLatin1String("files"))
                files << p.filename;
        }
        // Only the part names are sorted, since their order in the form doesn't matter. The file
        // names keep the order they were sent in. Two uploads make four parts: one per file plus
        // the two lists.
        names.sort();
        QCOMPARE(names, (QStringList{"custom_labels", "files", "files", "types"}));
        QCOMPARE(files, (QStringList{"dw.pdf", "order.pdf"}));
        QCOMPARE(QJsonDocument::fromJson(sent.part("types")->data).array(),
                 (QJsonArray{"DIVIDEND_WARRANT", "OTHER"}));
        QCOMPARE(QJsonDocument::fromJson(sent.part("custom_labels")->data).array(),
                 (QJsonArray{"", "Court order"}));
    }

    // The allowed types depend on the call: a .pdf is accepted as a document elsewhere in these
    // tests but refused as a valuation sheet.
    void uploadsTakeOnlyAllowedFilesUnderTheCap()
    {
        QVERIFY(failureOf(RecoveryService::uploadDocuments(7, {{"OTHER", "x", "run.exe", "MZ"}}))
                    .contains("not a file type"));
        QVERIFY(failureOf(RecoveryService::saveCase(7, std::nullopt, std::nullopt, "x", "sheet.pdf"))
                    .contains("not a file type"));
        // One byte over the limit, the smallest size that must be refused.
        const QByteArray big(int(RecoveryService::kMaxFileBytes + 1), 'x');
        QVERIFY(failureOf(RecoveryService::uploadDocuments(7, {{"OTHER", "x", "scan.pdf", big}}))
                    .contains("larger than 20 MB"));
        // Proves that all three refusals happen before anything is sent.
        QCOMPARE(m_backend->requestCount(), 0);
    }

    // A 204 with no body is a success, so the answer is not parsed. For a 404 the message is
    // fixed, and the "detail" text from the backend does not appear in it.
    void deleteCountsAny2xx()
    {
        const QString path = QStringLiteral("/api/recovery/7/documents/12/");
        m_backend->on("DELETE", path, FakeBackend::empty(204));
        await(RecoveryService::deleteDocument(7, 12));
        m_backend->on("DELETE", path, FakeBackend::json(404, QJsonObject{{"detail", "x"}}));
        QCOMPARE(failureOf(RecoveryService::deleteDocument(7, 12)),
                 QStringLiteral("Failed to delete document"));
        QVERIFY(failureOf(RecoveryService::deleteDocument(7, 0)).size() > 0);
        QCOMPARE(m_backend->requests("DELETE", path).size(), 2);
    }

    // An empty failure column marks a row that must succeed. A refusal shows the backend's "error"
    // text without a prefix, and falls back to a fixed text when it is empty or the body isn't
    // JSON. A 200 whose body is a list still counts as sent, with no recipient known.
    void mailAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("to");
        QTest::newRow("400 error") << 400 << QByteArray(R"({"error": "x"})") << "x" << "";
        QTest::newRow("500 html") << 500 << QByteArray("<html>oops</html>")
                                  << "Failed to send email" << "";
        QTest::newRow("empty error") << 400 << QByteArray(R"({"error": ""})")
                                     << "Failed to send email" << "";
        QTest::newRow("200 array") << 200 << QByteArray("[1]") << "" << "";
        QTest::newRow("200 sent") << 200
                                  << QByteArray(R"({"to_email": "a@b.in", "cc": ["c@d.in"]})")
                                  << "" << "a@b.in";
    }
    void mailAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QFETCH(QString, to);
        const QString path = QStringLiteral("/api/recovery/7/document-email/");
        m_backend->on("POST", path, FakeBackend::bytes(status, body, "application/json"));
        if (!failure.isEmpty()) {
            QCOMPARE(failureOf(RecoveryService::sendDocumentEmail(7, "QUOTATION")), failure);
        } else {
            const RecoveryEmailSent sent = await(RecoveryService::sendDocumentEmail(7, "DRAFT"));
            QCOMPARE(sent.to, to);
            // The rows have either both a recipient and a copy address or neither, so one column
            // covers both checks.
            QCOMPARE(sent.cc.isEmpty(), to.isEmpty());
        }
        // The kind follows the branch taken above. Comparing the whole object also proves that
        // nothing else is sent with it.
        const QJsonObject kind{{"kind", failure.isEmpty() ? "DRAFT" : "QUOTATION"}};
        QCOMPARE(m_backend->requests("POST", path).first().json().toObject(), kind);
    }

    // The sheet's bytes go up as a form part and the finished document comes back as raw bytes,
    // returned unchanged. An "error" of null counts as no message, so the 422 gives the fixed
    // text, and an empty file name gets the default one.
    void quotationGeneration()
    {
        const QString path = QStringLiteral("/api/recovery/7/quotation/");
        m_backend->on("POST", path, FakeBackend::json(422, QJsonObject{{"error", QJsonValue()}}));
        QCOMPARE(failureOf(RecoveryService::generateQuotation(7, "PK", "")),
                 QStringLiteral("Failed to generate quotation"));
        QCOMPARE(m_backend->requests("POST", path).first().part("sheet")->filename,
                 QStringLiteral("quotation_sheet.xlsx"));
        m_backend->on("POST", path, FakeBackend::bytes(200, "DOCX", "application/octet-stream"));
        QCOMPARE(await(RecoveryService::generateQuotation(7, "PK", "q.xlsx")), QByteArray("DOCX"));

        const QString tpl = QStringLiteral("/api/recovery/7/quotation-template/");
        m_backend->on("GET", tpl, FakeBackend::bytes(200, "XLSX"));
        QCOMPARE(await(RecoveryService::downloadQuotationTemplate(7)), QByteArray("XLSX"));
        // A GET has no body, so it should carry no content type.
        QVERIFY(!m_backend->requests("GET", tpl).first().hasHeader("Content-Type"));
        m_backend->on("GET", tpl, FakeBackend::json(500, QJsonObject{}));
        QCOMPARE(failureOf(RecoveryService::downloadQuotationTemplate(7)),
                 QStringLiteral("Failed to download quotation template"));
    }

    // The first upload gets a 401. The service then renews the access token but reports a failure
    // that mentions the renewal, leaving the resend to the caller. By the counts below that makes
    // one upload and one refresh; the second call uploads again with the new token and gets the
    // 201.
    void uploadRefusedWith401RenewsForTheResend()
    {
        // Stored before the upload so that there is a refresh token to renew with when the 401
        // arrives.
        await(TokenStorage::saveRefreshToken(QStringLiteral("refresh-1")));
        m_backend->on("POST", QStringLiteral("/api/auth/refresh/"),
                      FakeBackend::json(200, QJsonObject{{"access", norvane::test::makeJwt(3600, "renewed")}}));
        m_backend->onSequence("POST", kDocs,
                              {FakeBackend::json(401, QJsonObject{{"detail", "expired"}}),
                               FakeBackend::json(201, QJsonArray{QJsonObject{{"id", 5}}})});
        const QList<RecoveryUpload> uploads{{"PAN_AADHAAR", "", "pan.pdf", "P"}};
        const QString failure = failureOf(RecoveryService::uploadDocuments(7, uploads));
        QVERIFY2(failure.startsWith("Failed to upload documents: ") && failure.contains("renewed"),
                 qPrintable(failure));
        QCOMPARE(m_backend->requests("POST", kDocs).size(), 1); // never resent by itself
        QCOMPARE(m_backend->requests("POST", QStringLiteral("/api/auth/refresh/")).size(), 1);
        // Taken before the second upload, so that the two Authorization headers can be compared
        // afterwards.
        const QByteArray first = m_backend->requests("POST", kDocs).first().header("Authorization");
        QCOMPARE(await(RecoveryService::uploadDocuments(7, uploads)).size(), 1);
        QVERIFY(m_backend->requests("POST", kDocs).last().header("Authorization") != first);
    }

    void uploadsHaveATimeLimit()
    {
        // The held request gets no answer, so only this limit can end the wait; 300 ms keeps the
        // test short. It is set through net and not on the test's own backend, so a new backend
        // would not undo it.
        net::setIdleLimit(std::chrono::milliseconds(300));
        m_backend->hold("POST", kDocs);
        try {
            await(RecoveryService::uploadDocuments(7, {{"PAN_AADHAAR", "", "pan.pdf", "P"}}));
            QFAIL("the upload did not time out");
        } catch (const AppError &e) {
            QVERIFY(e.isTimeout());
        }
        net::setIdleLimit(std::chrono::milliseconds(0));
        m_backend->releaseAll();
    }

    // The answers are wrapped in "case_form" on the way out. The answer's city is null, yet its
    // presence is enough for saved.place to be set.
    void unlistedSave()
    {
        const QString path = QStringLiteral("/api/unlisted-case/7/");
        m_backend->on("POST", path,
                      FakeBackend::json(200, QJsonObject{{"case_form", QJsonObject{{"rate", "2"}}},
                                                         {"city", QJsonValue()}}));
        const UnlistedCaseForm saved = await(UnlistedCaseService::save(7, {{"rate", "2"}}));
        QVERIFY(saved.place);
        QCOMPARE(m_backend->requests("POST", path).first().json().toObject(),
                 (QJsonObject{{"case_form", QJsonObject{{"rate", "2"}}}}));
        // Unlike saveCase(), this service shows the backend's error text without a prefix, and an
        // HTML body gives a fixed text with no status in it.
        m_backend->on("POST", path, FakeBackend::json(400, QJsonObject{{"error", "No rate"}}));
        QCOMPARE(failureOf(UnlistedCaseService::save(7, {})), QStringLiteral("No rate"));
        m_backend->on("POST", path, FakeBackend::bytes(502, "<html/>", "text/html"));
        QCOMPARE(failureOf(UnlistedCaseService::save(7, {})),
                 QStringLiteral("Failed to save the case form"));
    }
};
NORVANE_TEST(TstRecoveryService)

#include "tst_recovery_service.moc"
