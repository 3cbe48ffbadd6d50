/*
 * Drives the payment form's submit step against a fake backend and checks which records reach it,
 * what the user is told and what state the form keeps. Most tests follow one path: start the
 * shared session and its canned answers, build an entry for a chosen party, tick deals and enter
 * amounts, await submit(), then compare the recorded POST requests and the prompts. The canned
 * answers must be in place before the step that asks for them, and the cleanup slot stops the
 * session after each run. The error text and group code tests call static functions of the
 * controller directly and need no session.
 */
#include "tst_payment_entry_fixture.h"

#include "support/norvane_test.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <atomic>
#include <memory>

using namespace payment_entry_test;

namespace {

// The user part is the session's user name with the dot removed, as groupCodes() shows. The
// anchors make stray characters before or after the code fail the match.
const QRegularExpression kPaymentSubmitGroup(QStringLiteral("^TEMP_\\d{13}_meerak_[0-9A-F]{8}$"));

// Two accounts on purpose: the form doesn't choose one by itself when there are two, so
// receiving() has to set it, and the form's reset after saving leaves none chosen.
QJsonArray paymentSubmitBanks()
{
    return {QJsonObject{{"id", 3}, {"bank_name", "HDFC"}},
            QJsonObject{{"id", 4}, {"bank_name", "ICICI"}}};
}

} // namespace

// One session object serves every test in the class. A test that needs it starts it itself, since
// the user's role and the served deals differ between tests.
class TstPaymentEntrySubmit : public QObject
{
    Q_OBJECT

    Session m_session;

    // Builds an entry for client 41 that lacks only ticked deals and amounts, so a test can spoil
    // one thing and know what submit() objected to. QVERIFY returns without a value and so can't
    // be used in a function that returns a pointer; a failed choice gives nullptr instead, and
    // callers must check it before use.
    std::unique_ptr<Entry> receiving(const QJsonArray &sales)
    {
        m_session.start(QStringLiteral("SALES"));
        // The answers for banks and sales are set up before the entry exists, so that they are
        // ready for whatever it loads.
        m_session.backend->on("GET", kBanks, FakeBackend::json(200, paymentSubmitBanks()));
        m_session.serveSales(sales);
        auto entry = std::make_unique<Entry>();
        if (!entry->choose(41))
            return nullptr;
        entry->fillDetails(m_session.proof);
        entry->c().setSelectedBankId(3);
        return entry;
    }

    // The records posted so far, in sending order. A request counts once it has arrived, even
    // while its answer is held back, which the timeout test relies on. It stands outside the
    // private slots because Qt Test would otherwise run it as a test.
    QList<RecordedRequest> created() const { return m_session.backend->requests("POST", kCreate); }

private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one. A
    // test's entry is a local variable and is gone by then, so the session outlives it. stop()
    // must cope with a session that was never started, as some tests start none.
    void cleanup() { m_session.stop(); }

    // Each row names what is left out or wrong in "missing" and gives the exact title and message
    // expected. Changing a text in the form means changing it here too.
    void checks_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("deal") << "deal"
                              << "No deal selected"
                              << "Please tick at least one deal in the table and enter its "
                                 "pay/receive amount before submitting.";
        // Two things are wrong here and only the mode may be reported, which fixes the order of
        // the two checks.
        QTest::newRow("mode, before the amount") << "mode+amount"
                                                 << "Payment mode required"
                                                 << "Please choose a payment mode (NEFT / RTGS / "
                                                    "UPI / etc.).";
        QTest::newRow("blank UTR") << "utr"
                                   << "UTR / Ref no required"
                                   << "Please enter the UTR / reference number for this payment.";
        QTest::newRow("bank") << "bank"
                              << "Bank required"
                              << "Please choose the company bank account this payment was "
                                 "received into.";
        QTest::newRow("proof") << "proof"
                               << "Attachment required"
                               << "Please attach a payment screenshot or PDF proof.";
        QTest::newRow("amount") << "amount"
                                << "Amount required"
                                << "Please enter a pay/receive amount (greater than 0) for the "
                                   "selected deal(s), or tick a TDS / stamp duty settlement.";
        // The due is the share plus the client's stamp duty: 1000 + 150 = 1150, so 1300 is
        // refused. The message has to name the deal with both figures.
        QTest::newRow("above the due")
            << "due"
            << "Amount exceeds due"
            << "You cannot pay / receive more than the pending due on a deal. Please reduce these "
               "to at most their due amount:\n\n•  SALE-7  —  entered ₹1,300.00, due ₹1,150.00";
    }
    void checks()
    {
        QFETCH(QString, missing);
        QFETCH(QString, title);
        QFETCH(QString, message);
        auto entry = receiving({sale(7, 1000, 0, 150)});
        QVERIFY(entry);
        PaymentFormController &c = entry->c();
        const PaymentDealKey key = PaymentDealKey::sale(7);
        // The "deal", "amount" and "mode" tests look for a substring because a row may combine
        // them, as "mode+amount" does. The other words stand alone and are compared whole.
        if (!missing.contains(QLatin1String("deal")))
            c.setDealTicked(key, true);
        // In the "deal" row this enters 100 on a deal that isn't ticked; the form must still say
        // that no deal is selected. In the "due" row 1300 is accepted here and refused only on
        // submit.
        if (!missing.contains(QLatin1String("amount")))
            c.updateAllocation(key, missing == QLatin1String("due") ? QStringLiteral("1300")
                                                                    : QStringLiteral("100"));
        // Spaces instead of an empty text: a mode or UTR made only of blanks must count as
        // missing.
        if (missing.contains(QLatin1String("mode")))
            c.setPaymentMode(QStringLiteral("  "));
        if (missing == QLatin1String("utr"))
            c.setUtrText(QStringLiteral("   "));
        if (missing == QLatin1String("bank"))
            c.setSelectedBankId(std::nullopt);
        if (missing == QLatin1String("proof"))
            c.setProofFile(QString());
        // A refused submit gives false, shows exactly one message, posts nothing and leaves the
        // form ready for another try.
        QVERIFY(!await(c.submit()));
        QCOMPARE(entry->prompts->shown.size(), 1);
        QCOMPARE(entry->prompts->shown.first().title, title);
        QCOMPARE(entry->prompts->shown.first().message, message);
        QVERIFY(created().isEmpty());
        QVERIFY(!c.submitting());
    }

    // Two sales, one group code, the amounts as entered: the share and the client's stamp apart.
    void receiveOverTwoSales()
    {
        auto entry = receiving({sale(7, 1000, 0, 150), sale(8, 2500.5)});
        QVERIFY(entry);
        PaymentFormController &c = entry->c();
        // Sale 8 is ticked before sale 7, against their order in the served list, so the order of
        // the records below can only come from the ticking.
        c.setDealTicked(PaymentDealKey::sale(8), true);
        c.setDealTicked(PaymentDealKey::sale(7), true);
        // The total is spread over the deals already ticked, so it is set after them. It covers
        // both dues exactly: 2500.50 for sale 8 and 1000 + 150 = 1150 for sale 7, together
        // 3650.50. The thousands comma must be accepted.
        c.setTotalAmountText(QStringLiteral("3,650.50"));
        c.setUtrText(QStringLiteral(" UTR 9 "));
        c.setRemarksText(QStringLiteral("April receipt"));
        m_session.backend->on("POST", kCreate, FakeBackend::json(201, QJsonObject{{"id", 1}}));
        QSignalSpy submitted(&c, &PaymentFormController::submitted);

        QVERIFY(await(c.submit()));
        const QList<RecordedRequest> sent = created();
        QCOMPARE(sent.size(), 2);
        // Ticking order: sale 8 first.
        QCOMPARE(field(sent.at(0), "sale"), QStringLiteral("8"));
        QCOMPARE(field(sent.at(0), "payment_amount"), QStringLiteral("2500.50"));
        // Sale 8 has no stamp duty, so the field is left out rather than sent as zero.
        QCOMPARE(field(sent.at(0), "client_stamp_amount"), QStringLiteral("<absent>"));
        QCOMPARE(field(sent.at(1), "sale"), QStringLiteral("7"));
        QCOMPARE(field(sent.at(1), "payment_amount"), QStringLiteral("1000.00"));
        QCOMPARE(field(sent.at(1), "client_stamp_amount"), QStringLiteral("150.00"));
        // The code contains a time and a random part and can't be known beforehand. Its form is
        // checked once, then each record is compared with the first one's code.
        const QString group = field(sent.at(0), "group_code");
        QVERIFY2(kPaymentSubmitGroup.match(group).hasMatch(), qPrintable(group));
        for (const RecordedRequest &r : sent) {
            QCOMPARE(field(r, "group_code"), group);
            QCOMPARE(field(r, "payment_type"), QStringLiteral("RECEIVE"));
            QCOMPARE(field(r, "client"), QStringLiteral("41"));
            QCOMPARE(field(r, "pay_to_category"), QStringLiteral("<absent>"));
            // The UTR goes out as typed, with its outer spaces, although a UTR made only of spaces
            // is refused in checks().
            QCOMPARE(field(r, "utr_no"), QStringLiteral(" UTR 9 "));
            QCOMPARE(field(r, "bank"), QStringLiteral("3"));
            QCOMPARE(field(r, "payment_mode"), QStringLiteral("NEFT"));
            QCOMPARE(field(r, "remarks"), QStringLiteral("April receipt"));
            QVERIFY(r.part(QStringLiteral("screenshot")));
        }
        // One payment is announced and confirmed once, however many records it took. The form is
        // then cleared, so a further press can't send the same entries again.
        QCOMPARE(submitted.size(), 1);
        QCOMPARE(entry->prompts->saved, 1);
        QVERIFY(entry->prompts->shown.isEmpty());
        QVERIFY(!c.selectedPartyId());
        QVERIFY(c.selectedDealKeys().isEmpty());
        QVERIFY(c.paymentMode().isEmpty());
        QVERIFY(c.utrText().isEmpty());
        QVERIFY(c.proofFile().isEmpty());
        QCOMPARE(c.selectedBankId(), std::nullopt); // two accounts: none chosen again
        QVERIFY(!c.submitting());
    }

    // Amounts typed with more decimals than paise go out rounded once: no amount field of a
    // record carries more than two decimals.
    void amountsSentWithTwoDecimalsAtMost()
    {
        auto entry = receiving({sale(7, 1000.333, 0, 150.5), sale(8, 2500.5)});
        QVERIFY(entry);
        PaymentFormController &c = entry->c();
        c.setDealTicked(PaymentDealKey::sale(7), true);
        c.setDealTicked(PaymentDealKey::sale(8), true);
        // Rounding comes before splitting: 1100.456 becomes 1100.46 and the share 1000.333 becomes
        // 1000.33, which leaves 100.13 for the stamp. Splitting the raw figures would leave
        // 100.123 and send 100.12, and the two parts would no longer add up to the rounded entry.
        c.updateAllocation(PaymentDealKey::sale(7), QStringLiteral("1,100.456"));
        // Rounds up across the whole rupee: 99.999 goes out as 100.00, still far below the due of
        // 2500.50.
        c.updateAllocation(PaymentDealKey::sale(8), QStringLiteral("99.999"));
        m_session.backend->on("POST", kCreate, FakeBackend::json(201, QJsonObject{{"id", 1}}));
        QVERIFY(await(c.submit()));
        const QList<RecordedRequest> sent = created();
        QCOMPARE(sent.size(), 2);
        static const QRegularExpression twoDecimals(QStringLiteral("^-?\\d+\\.\\d{2}$"));
        for (const RecordedRequest &r : sent) {
            for (const char *key : {"payment_amount", "client_stamp_amount", "settle_tds_amount",
                                    "settle_stamp_amount"}) {
                const QString value = field(r, QLatin1String(key));
                // A field that doesn't apply to a record is absent, which is fine; only amounts
                // that are sent must have exactly two decimals.
                if (value == QLatin1String("<absent>"))
                    continue;
                QVERIFY2(twoDecimals.match(value).hasMatch(), qPrintable(key + (": " + value)));
            }
        }
        QCOMPARE(field(sent.at(0), "payment_amount"), QStringLiteral("1000.33"));
        QCOMPARE(field(sent.at(0), "client_stamp_amount"), QStringLiteral("100.13"));
        QCOMPARE(field(sent.at(1), "payment_amount"), QStringLiteral("100.00"));
    }

    // A sale whose share is received in full: the entry is the client's stamp duty.
    void stampOnlyReceipt()
    {
        // The share of 1000 is already received, so the 200 of stamp duty is all that is still
        // due.
        auto entry = receiving({sale(7, 1000, 1000, 200)});
        QVERIFY(entry);
        PaymentFormController &c = entry->c();
        c.setDealTicked(PaymentDealKey::sale(7), true);
        c.updateAllocation(PaymentDealKey::sale(7), QStringLiteral("200"));
        m_session.backend->on("POST", kCreate, FakeBackend::json(201, QJsonObject{}));
        QVERIFY(await(c.submit()));
        const QList<RecordedRequest> sent = created();
        QCOMPARE(sent.size(), 1);
        // Though entered on the receiving form, the record goes out as PAY under STAMP_DUTY. The
        // 200 is its main amount, so there is no separate client stamp field that would count it
        // twice.
        QCOMPARE(field(sent.first(), "payment_type"), QStringLiteral("PAY"));
        QCOMPARE(field(sent.first(), "pay_to_category"), QStringLiteral("STAMP_DUTY"));
        QCOMPARE(field(sent.first(), "payment_amount"), QStringLiteral("200.00"));
        QCOMPARE(field(sent.first(), "sale"), QStringLiteral("7"));
        QCOMPARE(field(sent.first(), "client"), QStringLiteral("41"));
        QCOMPARE(field(sent.first(), "client_stamp_amount"), QStringLiteral("<absent>"));
    }

    // The second record is refused: the first is kept as saved, and the retry sends only the
    // second, under the same group code.
    void refusedSecondRecordIsNotDuplicated()
    {
        auto entry = receiving({sale(7, 1000), sale(8, 500), sale(9, 300)});
        QVERIFY(entry);
        PaymentFormController &c = entry->c();
        for (const qint64 id : {7, 8, 9})
            c.setDealTicked(PaymentDealKey::sale(id), true);
        // 1800 is the sum of the three dues, 1000 + 500 + 300, so each sale is filled in full.
        c.setTotalAmountText(QStringLiteral("1800"));
        // Answers are given in order of arrival: sale 7 is saved, sale 8 refused, and the third
        // answer meets the retry of sale 8.
        m_session.backend->onSequence(
            "POST", kCreate,
            {FakeBackend::json(201, QJsonObject{{"id", 1}}),
             FakeBackend::json(400, QJsonObject{{"error", "Sale 8 is locked"}}),
             FakeBackend::json(201, QJsonObject{{"id", 2}})});

        QVERIFY(!await(c.submit()));
        // Two, not three: the run stops at the refusal and sale 9 isn't tried.
        QCOMPARE(created().size(), 2);
        const QString group = field(created().first(), "group_code");
        QCOMPARE(entry->prompts->shown.size(), 1);
        QCOMPARE(entry->prompts->shown.first().title, QStringLiteral("Payment not saved"));
        const QString message = entry->prompts->shown.first().message;
        // The server's own words come first, then what is already saved and under which code, so
        // the user knows that part of the payment exists.
        QVERIFY2(
            message.startsWith(QStringLiteral("Sale 8 is locked\n\nAlready saved under group ") +
                               group + QStringLiteral(": SALE-7.")),
            qPrintable(message));
        // These two values carry the unfinished payment over to the next submit: which deals to
        // skip and which group code to use again.
        QCOMPARE(c.savedDealKeys(), QList<PaymentDealKey>{PaymentDealKey::sale(7)});
        QCOMPARE(c.pendingGroupCode(), group);
        QVERIFY(!c.submitting());
        QCOMPARE(c.selectedDealKeys().size(), 3); // every entry kept

        // Pressed again with nothing changed. Sale 7 is still ticked, so only its saved mark keeps
        // it from being sent twice.
        QVERIFY(await(c.submit()));
        const QList<RecordedRequest> sent = created();
        QCOMPARE(sent.size(), 4);
        QStringList sales;
        for (const RecordedRequest &r : sent) {
            sales.append(field(r, "sale"));
            QCOMPARE(field(r, "group_code"), group);
        }
        // The first 8 is the refused attempt and the second the retry; 7 appears once.
        QCOMPARE(sales, (QStringList{"7", "8", "8", "9"}));
        QCOMPARE(field(sent.at(3), "payment_amount"), QStringLiteral("300.00"));
    }

    // No answer in time for the second of three records: its deal's payments are searched for
    // it under the group code. Found, it counts as saved and the third goes out; not found or
    // not checked, the run stops and the deals are reloaded keeping the group code and the mark
    // of the first, so the rest go out under the same code (the second under its first key):
    // one payment stays one approval group.
    void unansweredRecordKeepsItsGroup_data()
    {
        QTest::addColumn<QString>("check"); // "finds it", "finds nothing", "fails"
        QTest::newRow("the check finds it") << "finds it";
        QTest::newRow("the check finds nothing") << "finds nothing";
        QTest::newRow("the check fails") << "fails";
    }
    void unansweredRecordKeepsItsGroup()
    {
        QFETCH(QString, check);
        auto entry = receiving({sale(7, 1000), sale(8, 500), sale(9, 300)});
        QVERIFY(entry);
        PaymentFormController &c = entry->c();
        for (const qint64 id : {7, 8, 9})
            c.setDealTicked(PaymentDealKey::sale(id), true);
        c.setTotalAmountText(QStringLiteral("1800"));
        // A short limit makes the held request time out quickly. The limit is global, so the guard
        // puts the default back on every way out, including the early return of a failed QVERIFY;
        // otherwise later tests would run with 150 ms.
        net::setIdleLimit(std::chrono::milliseconds(150));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        m_session.backend->on("POST", kCreate, FakeBackend::json(201, QJsonObject{{"id", 1}}));
        // The counter is shared through a pointer so that the stored callback can change it and it
        // lives as long as the callback does.
        auto held = std::make_shared<std::atomic_int>(0);
        m_session.backend->hold("POST", kCreate, [held](const RecordedRequest &r) {
            const auto *part = r.part(QStringLiteral("sale"));
            // The order of the conditions matters: the counter moves only for sale 8, so its first
            // request is held and its later retry gets the normal answer.
            return part && part->data == "8" && held->fetch_add(1) == 0; // the first one only
        });
        const QString payments = kSales + QStringLiteral("8/payments/");
        FakeBackend *backend = m_session.backend.get();
        m_session.backend->on("GET", payments, [backend, check](const RecordedRequest &) {
            if (check == QLatin1String("fails"))
                return FakeBackend::json(500, QJsonObject{{"detail", "down"}});
            // A decoy that is present in both successful answers: the same amount under another
            // group code. A search that went by the amount alone would take it for the lost record
            // and wrongly count sale 8 as saved.
            QJsonArray rows{
                QJsonObject{{"id", 60}, {"group_code", "TEMP_OTHER"}, {"payment_amount", 500}}};
            if (check == QLatin1String("finds it")) {
                // The group code is made during submit(), so it is read from the first recorded
                // request when the check arrives, not when this handler is set up.
                const QString group =
                    field(backend->requests("POST", kCreate).first(), "group_code");
                rows.append(
                    QJsonObject{{"id", 61}, {"group_code", group}, {"payment_amount", "500.00"}});
            }
            return FakeBackend::json(200, rows);
        });
        const int loadsBefore = m_session.backend->requests("GET", kSales).size();

        const bool done = await(c.submit());
        const QList<RecordedRequest> first = created();
        QVERIFY(!first.isEmpty());
        const QString group = field(first.first(), "group_code");
        // The deal's payments are looked up exactly once, whatever the lookup brings.
        QCOMPARE(m_session.backend->requests("GET", payments).size(), 1);
        if (check == QLatin1String("finds it")) {
            QVERIFY(done);
            QCOMPARE(first.size(), 3);
            QStringList sales;
            for (const RecordedRequest &r : first) {
                sales.append(field(r, "sale"));
                QCOMPARE(field(r, "group_code"), group);
            }
            QCOMPARE(sales, (QStringList{"7", "8", "9"}));
            QCOMPARE(entry->prompts->saved, 1);
            // Sale 8's request is still held here, as the payment was completed through the lookup
            // and not through its answer.
            m_session.backend->releaseAll();
            return;
        }
        QVERIFY(!done);
        // Sale 9 must not go out while it is unknown whether sale 8 was saved.
        QCOMPARE(first.size(), 2);
        QCOMPARE(entry->prompts->shown.size(), 1);
        QCOMPARE(entry->prompts->shown.first().title, QStringLiteral("Payment not confirmed"));
        QVERIFY(entry->prompts->shown.first().message.contains(QStringLiteral("SALE-8")));
        // Exactly one reload of the sales. It clears the ticks, but the group code and the mark on
        // sale 7 have to survive it, since the second submit depends on both.
        QCOMPARE(m_session.backend->requests("GET", kSales).size(), loadsBefore + 1);
        QCOMPARE(c.payableSales().size(), 3);
        QVERIFY(c.selectedDealKeys().isEmpty());
        QCOMPARE(c.pendingGroupCode(), group);
        QCOMPARE(c.savedDealKeys(), QList<PaymentDealKey>{PaymentDealKey::sale(7)});
        QVERIFY(!c.submitting());

        // Nothing goes out until deals are ticked anew; then the rest, under the same code.
        QVERIFY(!await(c.submit()));
        QCOMPARE(entry->prompts->shown.last().title, QStringLiteral("No deal selected"));
        QCOMPARE(created().size(), 2);
        // The reload dropped the entries, so ticks and amounts are set anew. Sale 7 is left alone,
        // being already saved.
        c.setDealTicked(PaymentDealKey::sale(8), true);
        c.setDealTicked(PaymentDealKey::sale(9), true);
        c.updateAllocation(PaymentDealKey::sale(8), QStringLiteral("500"));
        c.updateAllocation(PaymentDealKey::sale(9), QStringLiteral("300"));
        QVERIFY(await(c.submit()));
        const QList<RecordedRequest> sent = created();
        QStringList sales;
        for (const RecordedRequest &r : sent) {
            sales.append(field(r, "sale"));
            QCOMPARE(field(r, "group_code"), group);
        }
        QCOMPARE(sales, (QStringList{"7", "8", "8", "9"}));
        // Indexes 1 and 2 are both attempts for sale 8. With the same key a server can recognise
        // the second as a repeat in case the first got through after all. Different records need
        // different keys, or one could be taken for a repeat of another.
        QCOMPARE(sent.at(2).header("Idempotency-Key"), sent.at(1).header("Idempotency-Key"));
        QVERIFY(!sent.at(1).header("Idempotency-Key").isEmpty());
        QVERIFY(sent.at(3).header("Idempotency-Key") != sent.at(1).header("Idempotency-Key"));
        QVERIFY(sent.at(0).header("Idempotency-Key") != sent.at(1).header("Idempotency-Key"));
        m_session.backend->releaseAll();
    }

    void secondPressWhileSending()
    {
        auto entry = receiving({sale(7, 1000)});
        QVERIFY(entry);
        PaymentFormController &c = entry->c();
        c.setDealTicked(PaymentDealKey::sale(7), true);
        c.updateAllocation(PaymentDealKey::sale(7), QStringLiteral("1000"));
        m_session.backend->on("POST", kCreate, FakeBackend::json(201, QJsonObject{}));
        // Holding the answer keeps the first submit under way for as long as the test needs.
        m_session.backend->hold("POST", kCreate);
        QSignalSpy busy(&c, &PaymentFormController::submittingChanged);
        auto first = c.submit();
        // Waits until the request has really arrived, so the second press falls in the middle of
        // sending and not before it.
        QVERIFY(m_session.backend->waitForHeld("POST", kCreate, 1));
        QVERIFY(c.submitting());
        QVERIFY(!await(c.submit()));
        m_session.backend->release("POST", kCreate);
        QVERIFY(await(std::move(first)));
        QCOMPARE(created().size(), 1);
        // One change to busy and one back; the rejected second press must not signal anything.
        QCOMPARE(busy.size(), 2);
    }

    // Purchase 101 has 1000 due. Paying 999.50 leaves 0.50 and round-off is offered; paying 998
    // leaves 2 and it isn't; paying 1000 leaves nothing to ask about.
    void vendorBalanceReasons_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("answer"); // empty: cancel
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("roundOff");
        QTest::newRow("paise left") << "999.50"
                                    << "ROUND_OFF" << 1 << true;
        QTest::newRow("rupees left") << "998"
                                     << "DISCOUNT" << 1 << false;
        QTest::newRow("cancelled") << "998"
                                   << "" << 1 << false;
        QTest::newRow("paid in full") << "1000"
                                      << "" << 0 << false;
    }
    void vendorBalanceReasons()
    {
        QFETCH(QString, entered);
        QFETCH(QString, answer);
        QFETCH(int, questions);
        QFETCH(bool, roundOff);
        m_session.start(QStringLiteral("ADMIN"));
        // The TDS on purchase 101 only feeds the note in the question: the 1000 is already net of
        // it, so paying 1000 counts as paid in full. Purchase 102 is paid in full in each row and
        // must never raise a question.
        m_session.servePurchases(
            {purchase(101, 1000, {{"vendor_tds_amount", 91.16}}), purchase(102, 500)});
        Entry entry;
        QVERIFY(entry.choose(21, PaymentFormController::categoryVendor()));
        entry.fillDetails(m_session.proof);
        PaymentFormController &c = entry.c();
        c.setDealTicked(PaymentDealKey::purchase(101), true);
        c.setDealTicked(PaymentDealKey::purchase(102), true);
        c.updateAllocation(PaymentDealKey::purchase(101), entered);
        c.updateAllocation(PaymentDealKey::purchase(102), QStringLiteral("500"));
        // With no reason queued the prompt acts as if the user had cancelled.
        if (!answer.isEmpty())
            entry.prompts->reasons.push_back(answer);
        m_session.backend->on("POST", kCreate, FakeBackend::json(201, QJsonObject{}));

        const bool saved = await(c.submit());
        QCOMPARE(entry.prompts->questions.size(), questions);
        if (questions) {
            const PaymentBalanceQuestion &q = entry.prompts->questions.first();
            QCOMPARE(q.dealCode, QStringLiteral("BUY-101"));
            QCOMPARE(q.offersRoundOff(), roundOff);
            QCOMPARE(q.note(), QStringLiteral("TDS ₹91.16 is already deducted on this deal -- "
                                              "the payable is after TDS. Do not cut TDS again."));
        }
        // An empty answer alone isn't a cancel: the "paid in full" row has one too, but no
        // question was asked there and the payment goes through.
        const bool cancelled = questions && answer.isEmpty();
        QCOMPARE(saved, !cancelled);
        QVERIFY(entry.prompts->shown.isEmpty());
        const QList<RecordedRequest> sent = created();
        // On cancel not even the fully paid purchase 102 is sent, so the questions must come
        // before the first record goes out. No message appears either, as the user chose to stop.
        QCOMPARE(sent.size(), cancelled ? 0 : 2);
        if (cancelled)
            return;
        // The reason belongs to the deal with the remainder only; the record for purchase 102
        // carries none.
        QCOMPARE(field(sent.at(0), "balance_reason"), answer.isEmpty() ? "<absent>" : answer);
        QCOMPARE(field(sent.at(1), "balance_reason"), QStringLiteral("<absent>"));
        QCOMPARE(field(sent.at(0), "pay_to_category"), QStringLiteral("VENDOR"));
        QCOMPARE(field(sent.at(0), "vendor"), QStringLiteral("21"));
        QCOMPARE(field(sent.at(0), "purchase"), QStringLiteral("101"));
        QCOMPARE(field(sent.at(0), "payment_type"), QStringLiteral("PAY"));
    }

    // The rows fix the order of choice: "detail" wins over "error", then come the values of any
    // other object, then plain text as it stands. Values of one key are joined with a space, while
    // different keys and the items of a top-level list go on separate lines. Blank text becomes
    // the connection message.
    void humanizedErrors_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("shown");
        QTest::newRow("detail after Exception:")
            << "Exception: {\"detail\": \"Bank is closed\", \"error\": \"x\"}"
            << "Bank is closed";
        QTest::newRow("error") << "{\"error\": \"UTR already used\"}"
                               << "UTR already used";
        QTest::newRow("every value")
            << "{\"sale\": [\"locked\", \"reversed\"], \"utr_no\": \"bad\"}"
            << "locked reversed\nbad";
        QTest::newRow("list") << "[\"one\", \"two\"]"
                              << "one\ntwo";
        QTest::newRow("plain text") << "Request failed (500)"
                                    << "Request failed (500)";
        QTest::newRow("nothing") << "  "
                                 << "Could not reach the server or the request timed out. Please "
                                    "check your connection and try again.";
    }
    void humanizedErrors()
    {
        QFETCH(QString, error);
        QFETCH(QString, shown);
        QCOMPARE(PaymentFormController::humanizeError(error), shown);
    }

    // The random part is padded to eight upper-case hex digits, so 0xab gives 000000AB. From the
    // user name only plain letters and digits remain: "../%1 ä" leaves "1", so path characters and
    // the %1 placeholder can't get into the code. An empty name becomes USER, which keeps the part
    // from being empty.
    void groupCodes()
    {
        QCOMPARE(
            PaymentFormController::makeGroupCode(QStringLiteral("meera.k"), 1712345678901, 0xab),
            QStringLiteral("TEMP_1712345678901_meerak_000000AB"));
        QCOMPARE(PaymentFormController::makeGroupCode(QStringLiteral("../%1 ä"), 1, 0xffffffff),
                 QStringLiteral("TEMP_1_1_FFFFFFFF"));
        QCOMPARE(PaymentFormController::makeGroupCode(QString(), 1, 1),
                 QStringLiteral("TEMP_1_USER_00000001"));
        // Two users at the same moment with the same random part still differ.
        QVERIFY(PaymentFormController::makeGroupCode(QStringLiteral("a"), 5, 7) !=
                PaymentFormController::makeGroupCode(QStringLiteral("b"), 5, 7));
    }
};

NORVANE_TEST(TstPaymentEntrySubmit)

#include "tst_payment_entry_submit.moc"
