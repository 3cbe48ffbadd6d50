/*
 * Checks how the reversal of payment 77 is previewed, posted and annotated. The parsing tests hand
 * JSON straight to ReversalImpact::fromJson() without any traffic; the others register an answer
 * on a FakeBackend and await the service. The preview and the note use the same path and differ
 * only in the query. A refused preview or reversal arrives as a ReversalException with a message
 * and warnings, while a note that cannot be had is just an empty optional.
 */
#include "support/crm_service_fixture.h"
#include "support/norvane_test.h"

#include "features/payments/services/payment_reversal_service.h"

using namespace crm_test;

namespace {

// The id is part of both paths, so the calls below have to pass 77 to meet the registered answers.
const QString kReversalServicePreview = QStringLiteral("/api/crm/payments/77/reverse/preview/");
const QString kReversalServicePost = QStringLiteral("/api/crm/payments/77/reverse/");

// Text that does not parse as a JSON object gives an empty object here, not an error. A typing
// mistake in a test's JSON therefore behaves like "{}".
ReversalImpact reversalServiceRead(const QByteArray &json)
{
    return ReversalImpact::fromJson(QJsonDocument::fromJson(json).object());
}

} // namespace

// The reversal's records read from the preview, the three requests, and how refusals are told.
class TstPaymentReversalService : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        // Needs the backend made on the line before; both are renewed for each data row.
        startSession(*m_backend);
    }
    // Resetting an empty pointer does nothing, so this also works after noteNeverThrows() has
    // already dropped the backend.
    void cleanup() { m_backend.reset(); }

    void readsPreview()
    {
        // Amounts may come as numbers or text, with or without grouping commas: "1,50,000.50" is
        // read as 15000050 hundredths, "2500" as 250000 and "110.25" as 11025. The numeric blocker
        // 5 is kept as the text "5".
        const ReversalImpact impact = reversalServiceRead(R"({
            "can_reverse": true, "blockers": [5, "Period closed"],
            "warnings": [{"message": "quiet"}, {"severity": "high", "message": "lower"},
                         {"severity": "MEDIUM", "message": "medium"}],
            "requires_confirmation": true,
            "legs": [{"party": "Kavya", "amount": "1,50,000.50", "ledger":
                      [{"account": "Bank", "credit": "2500"}]},
                     {"label": "TDS", "amount": "n/a", "moves_cash": false}],
            "total_amount": "1,50,000.50",
            "deals": [{"kind": "PURCHASE", "code": "BUY-9", "remaining_before": 10,
                       "remaining_after": "110.25"}],
            "posting_date": "2025-04-10"})");
        QVERIFY(impact.canReverse);
        QCOMPARE(impact.blockers, (QStringList{"5", "Period closed"}));
        QCOMPARE(impact.warnings.size(), 3);
        // The first warning names no severity and gets LOW, which does not block.
        QCOMPARE(impact.warnings[0].severity, "LOW");
        QVERIFY(!impact.warnings[0].blocks());
        QVERIFY(!impact.warnings[1].blocks()); // severities are matched exactly
        QVERIFY(impact.warnings[2].blocks());
        QVERIFY(impact.requiresConfirmation);
        QCOMPARE(impact.legs.size(), 2);
        // The first leg has neither a label nor moves_cash, so it takes the defaults "Payment" and
        // true. Only an explicit false, as in the second leg, marks a leg that moves no cash.
        QCOMPARE(impact.legs[0].label, "Payment");
        QCOMPARE(impact.legs[0].amount, 15000050);
        QVERIFY(impact.legs[0].movesCash);
        QCOMPARE(impact.legs[0].ledger.size(), 1);
        // A ledger line usually names one side only; the side left out counts as zero.
        QCOMPARE(impact.legs[0].ledger[0].debit, 0);
        QCOMPARE(impact.legs[0].ledger[0].credit, 250000);
        QCOMPARE(impact.legs[1].amount, 0); // not a number
        QVERIFY(!impact.legs[1].movesCash);
        QCOMPARE(impact.totalAmount, 15000050);
        QCOMPARE(impact.deals.size(), 1);
        QVERIFY(!impact.deals[0].isSale());
        QCOMPARE(impact.deals[0].remainingAfter, 11025);
        QCOMPARE(impact.postingDate, "2025-04-10");
        // The JSON above gives no minimum, so this is the default of six; a value from the server,
        // such as 12 below, replaces it.
        QCOMPARE(impact.minReasonLength, 6);

        const ReversalImpact empty = reversalServiceRead("{}");
        // With nothing in the answer the reversal is not allowed: permission has to be stated by
        // the server.
        QVERIFY(!empty.canReverse);
        QVERIFY(!empty.requiresConfirmation);
        QCOMPARE(empty.minReasonLength, 6);
        QCOMPARE(reversalServiceRead(R"({"min_reason_length": 12})").minReasonLength, 12);
    }

    // A value of the wrong type makes the whole preview unreadable.
    void wrongTypesAreUnreadable_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("flag") << QByteArray(R"({"can_reverse": "maybe"})");
        QTest::newRow("list") << QByteArray(R"({"legs": {"label": "x"}})");
        // The last three kinds of check reach into nested values: a fault in one leg or its ledger
        // throws for the whole preview instead of dropping that leg.
        QTest::newRow("leg not a map") << QByteArray(R"({"legs": [3]})");
        QTest::newRow("ledger") << QByteArray(R"({"legs": [{"ledger": "none"}]})");
        QTest::newRow("minimum") << QByteArray(R"({"min_reason_length": "six"})");
        // Text that is no number, like the "n/a" in readsPreview(), becomes zero, but a number too
        // large for the amount type must throw and not wrap around.
        QTest::newRow("amount beyond any deal") << QByteArray(R"({"total_amount": 1e30})");
    }
    void wrongTypesAreUnreadable()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(AppError, reversalServiceRead(json));
    }

    void requests()
    {
        m_backend->on("GET", kReversalServicePreview, FakeBackend::json(200, QJsonObject{}));
        m_backend->on("POST", kReversalServicePost,
                      FakeBackend::json(201, QJsonObject{{"reversal_code", "CV-1"}}));
        // The empty object is a readable preview, so it is enough here that the call does not
        // throw.
        await(PaymentReversalService::preview(77));
        const QJsonObject reply =
            await(PaymentReversalService::reverse(77, QStringLiteral("NEFT returned"), true));
        QCOMPARE(reply.value("reversal_code").toString(), "CV-1"); // any 2xx is success
        const auto gets = m_backend->requests("GET", kReversalServicePreview);
        QCOMPARE(gets.size(), 1);
        // A plain preview must not ask for the note, which is requested with "ai=1" on this same
        // path.
        QVERIFY(gets[0].query.isEmpty());
        QVERIFY(gets[0].header("Authorization").startsWith("Bearer "));
        const auto posts = m_backend->requests("POST", kReversalServicePost);
        QCOMPARE(posts.size(), 1);
        // Comparing the whole object allows no key besides these two and requires confirm to be a
        // real boolean, not text.
        QCOMPARE(posts[0].json().toObject(),
                 (QJsonObject{{"reason", "NEFT returned"}, {"confirm", true}}));

        // An id that was never read sends nothing.
        QVERIFY_THROWS_EXCEPTION(ReversalException, await(PaymentReversalService::preview(0)));
        // Zero and negative ids are refused before a request is made, so the count below stays at
        // the two earlier calls.
        QVERIFY_THROWS_EXCEPTION(ReversalException,
                                 await(PaymentReversalService::reverse(-1, "reason", true)));
        QCOMPARE(m_backend->requestCount(), 2);
    }

    // An accepted reversal whose answer cannot be read is still a success, never an error
    // that invites a second try.
    void acceptedWithoutReadableAnswer()
    {
        m_backend->on("POST", kReversalServicePost,
                      FakeBackend::bytes(200, "<html>ok</html>", "text/html"));
        // The caller gets an empty object, so it cannot count on a reversal_code being present
        // after a success.
        QCOMPARE(await(PaymentReversalService::reverse(77, "bounced", false)), QJsonObject());
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("warnings");
        const QString previewFallback = "Could not work out what this reversal does";
        const QString postFallback = "The reversal was not accepted";
        // A null "error" is passed over and "detail" is tried next; with neither, the fixed text
        // of the call is used.
        QTest::newRow("preview detail after a null error")
            << false << 400 << QByteArray(R"({"error": null, "detail": "Already reversed"})")
            << "Already reversed" << 0;
        QTest::newRow("preview forbidden")
            << false << 403
            << QByteArray(R"({"detail": "You do not have permission to perform this action."})")
            << "You do not have permission to perform this action." << 0;
        // A number is turned into text, so 42 is shown as "42" and not replaced by the fixed
        // message.
        QTest::newRow("preview numeric error")
            << false << 409 << QByteArray(R"({"error": 42})") << "42" << 0;
        QTest::newRow("preview html page")
            << false << 502 << QByteArray("<html>Bad gateway</html>") << previewFallback << 0;
        // Of the two entries only the object becomes a warning; the bare 7 is dropped, which
        // leaves one.
        QTest::newRow("post with warnings")
            << true << 409 << QByteArray(R"({"error": "Changed", "warnings": [{"severity": "HIGH",
                             "message": "Delivered since"}, 7]})")
            << "Changed" << 1;
        QTest::newRow("post not json") << true << 500 << QByteArray("oops") << postFallback << 0;
        // A "warnings" value that is no list counts as none. It must not raise an error of its
        // own, which would hide the refusal.
        QTest::newRow("post warnings not a list")
            << true << 409 << QByteArray(R"({"warnings": "x"})") << postFallback << 0;
    }
    void refusals()
    {
        QFETCH(bool, post);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(int, warnings);
        m_backend->on(post ? "POST" : "GET", post ? kReversalServicePost : kReversalServicePreview,
                      FakeBackend::bytes(status, body, "application/json"));
        try {
            if (post)
                await(PaymentReversalService::reverse(77, "bounced", true));
            else
                await(PaymentReversalService::preview(77));
            // QFAIL marks the failure and leaves the function, so a call that wrongly succeeds
            // does not reach the checks in the handler.
            QFAIL("no refusal");
        } catch (const ReversalException &e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(QString::fromUtf8(e.what()), message); // the message alone
            QCOMPARE(e.warnings().size(), warnings);
            // The count has already matched the row, so first() is only called on a list that has
            // an entry.
            if (warnings)
                QCOMPARE(e.warnings().first().message, "Delivered since");
        }
    }

    void note_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text"); // empty: no note
        QTest::addColumn<bool>("fromModel");
        // The spaces around the note are trimmed; a note of nothing but spaces therefore counts as
        // no note, as the "blank" row shows.
        QTest::newRow("model") << 200 << QByteArray(R"({"ai_note": "  Check the NEFT. ",
                                  "ai_note_source": "ai"})")
                               << "Check the NEFT." << true;
        // Without ai_note_source the note is taken as coming from "rules", so it is never credited
        // to the model by default.
        QTest::newRow("rules by default")
            << 200 << QByteArray(R"({"ai_note": "Reopens SALE-1"})") << "Reopens SALE-1" << false;
        QTest::newRow("blank") << 200 << QByteArray(R"({"ai_note": "   "})") << "" << false;
        // The status is decisive: a usable ai_note in a refused answer is still ignored.
        QTest::newRow("refused") << 500 << QByteArray(R"({"ai_note": "x"})") << "" << false;
        QTest::newRow("not json") << 200 << QByteArray("<html>") << "" << false;
    }
    void note()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(bool, fromModel);
        m_backend->on("GET", kReversalServicePreview,
                      FakeBackend::bytes(status, body, "application/json"));
        const std::optional<ReversalNote> note = await(PaymentReversalService::fetchNote(77));
        QCOMPARE(m_backend->requests("GET", kReversalServicePreview).first().query.query(), "ai=1");
        // An empty expected text stands for an empty optional, so rows without a note end here and
        // their fromModel value is not used.
        QCOMPARE(note.has_value(), !text.isEmpty());
        if (note) {
            QCOMPARE(note->text, text);
            QCOMPARE(note->fromModel(), fromModel);
            QCOMPARE(note->source, fromModel ? "ai" : "rules");
        }
    }

    void noteNeverThrows()
    {
        // The session started in init() remains, but the request now has no server to reach. The
        // failed connection must come back as an empty optional; an exception would pass through
        // await() and fail the test.
        m_backend.reset(); // nothing listens any more
        QVERIFY(!await(PaymentReversalService::fetchNote(77)));
    }
};

NORVANE_TEST(TstPaymentReversalService)

#include "tst_payment_reversal_service.moc"
