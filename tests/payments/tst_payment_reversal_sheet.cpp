/*
 * Runs the payment reversal sheet against a fake backend and checks what it displays, what it
 * posts and the bool it closes with. open() registers the preview and note replies, starts the
 * sheet's coroutine and returns once both loads have ended, so a test begins with a settled sheet.
 * When the sheet closes, its callback records the outcome in m_closed and m_result. Tests that
 * post register their POST reply after open(), act on widgets by object name, then read back the
 * recorded requests. The sample preview from impact() supplies the amounts, names and dates that
 * the expected texts are built on.
 */
#include "core/widgets/error_retry_block.h"
#include "support/norvane_test.h"
#include "tst_payment_reversal_support.h"

#include "core/net/net.h"
#include "features/payments/widgets/payment_reversal_sheet.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

using namespace payment_reversal_test;
using norvane::test::child;
using norvane::test::click;
using norvane::test::showsText;

// The payment reversal sheet: the preview, validation, the round trip with new warnings, the
// guards while posting, a time-out, and what a refused or blocked preview shows.
class TstPaymentReversalSheet : public QObject
{
    Q_OBJECT

    Fixture fx;
    // Set by the callback in open(). closedWhileLoading() starts its sheets itself and keeps a
    // local flag instead.
    bool m_closed = false;
    // Has a meaning once m_closed is true; before that, false is just the reset value and not a
    // cancelled sheet.
    bool m_result = false;

    // Returns null when the sheet does not appear or settle before the wait runs out, so callers
    // verify the pointer first. The default note reply is an empty object, which gives a sheet
    // without a note box.
    PaymentReversalSheet *open(const FakeBackend::Response &preview,
                               const FakeBackend::Response &note = FakeBackend::json(200, {}))
    {
        fx.setUp();
        // Preview and note are GETs on the same path, told apart by the "ai" query item. A request
        // count on kPreview therefore includes both.
        fx.backend->on("GET", kPreview, [preview, note](const RecordedRequest &r) {
            return r.query.hasQueryItem("ai") ? note : preview;
        });
        // A test may open a second sheet, as singleLeg() does, and the flags must not carry over
        // from the first.
        m_closed = false;
        m_result = false;
        // The window is the context object, so the callback is dropped if the window is destroyed
        // before the sheet finishes. The id 501 must match the one in kPreview and kReverse, or
        // the registered replies would not be found.
        QCoro::connect(
            payment_reversal_sheet::showPaymentReversalSheet(fx.page(), "TEMP_1743580800000", 501),
            fx.window.get(), [this](bool reversed) {
                m_result = reversed;
                m_closed = true;
            });
        PaymentReversalSheet *sheet = nullptr;
        // The sheet is looked up again on each pass because it may not exist yet. Both flags are
        // needed: the note can still be loading, and about to change the sheet, after the preview
        // has arrived.
        if (!QTest::qWaitFor([&] {
                sheet = fx.window->findChild<PaymentReversalSheet *>();
                return sheet && !sheet->isLoading() && !sheet->isNoteLoading();
            }))
            return nullptr;
        QCoreApplication::processEvents(); // the rendered body shows once its events are handled
        return sheet;
    }

    // Replaces the whole reason. The text goes in as key events, so the sheet reacts as it would
    // to a user typing.
    static void typeReason(PaymentReversalSheet *sheet, const QString &reason)
    {
        auto *edit = child<QPlainTextEdit>(sheet, "reversalReason");
        edit->clear();
        QTest::keyClicks(edit, reason);
    }

    // Body of the reversal post at this index, counting from 0 in the order sent. The index must
    // exist, so callers first wait for an effect of that post.
    QJsonObject sent(int index) const
    {
        return fx.requests("POST", kReverse).at(index).json().toObject();
    }

private slots:
    // Qt Test runs this after every test function and every data row, also when one fails.
    void cleanup()
    {
        // The idle limit is global state that timeOut() lowers to 300 ms. Left in place, it would
        // cut off slow replies in the tests that follow.
        net::setIdleLimit(net::kIdleLimit);
        fx.tearDown();
    }

    // Uses impact() unchanged: a receipt of 1,50,000.00 plus a settlement leg of 225.00 gives the
    // total of 1,50,225.00 expected in several places below.
    void previewShown()
    {
        PaymentReversalSheet *sheet =
            open(FakeBackend::json(200, impact()),
                 FakeBackend::json(200, QJsonObject{{"ai_note", "Check the NEFT was returned."}}));
        QVERIFY(sheet);
        QCOMPARE(child<QLabel>(sheet, "reversalTitle")->text(), "Reverse payment");
        QCOMPARE(child<QLabel>(sheet, "reversalGroupCode")->text(), "TEMP_1743580800000");
        QVERIFY(showsText(sheet, "The original entry stays on the books. A mirrored contra "
                                 "voucher is posted on 10-04-25, so the two net to nil and the "
                                 "trail stays complete."));
        // The note reply has no ai_note_source, which gives this caption; singleLeg() sends "ai"
        // as the source and expects "AI review".
        QCOMPARE(child<QLabel>(sheet, "reversalNoteCaption")->text(), "Automated review");
        QVERIFY(showsText(sheet, "Check the NEFT was returned."));
        QVERIFY(showsText(sheet, "BEING REVERSED"));
        QCOMPARE(sheet->findChildren<QWidget *>("reversalLeg").size(), 2);
        QVERIFY(showsText(sheet, "Client receipt — Kavya Menon"));
        QVERIFY(showsText(sheet, "₹1,50,000.00"));
        QVERIFY(showsText(sheet,
                          "SALE-0107  ·  02-04-25  ·  NEFT  ·  HDFC Bank 4421  ·  UTR HDFCN001"));
        QVERIFY(showsText(sheet, "Approved by Ravi Iyer"));
        QVERIFY(showsText(sheet, "CONTRA VOUCHER"));
        QStringList tags;
        for (auto *tag : sheet->findChildren<QLabel *>("ledgerTag"))
            tags << tag->text();
        // The client line has a debit of 150000 and gives Dr, the bank line a credit of 150000 and
        // gives Cr. The settlement leg has no ledger and adds no tag.
        QCOMPARE(tags, (QStringList{"Dr", "Cr"}));
        // The settlement leg: a title without a party, and its note.
        QVERIFY(showsText(sheet, "Stamp duty settlement", norvane::test::TextMatch::Exact));
        // This wording goes with moves_cash being false. A leg that has no ledger and does not
        // carry that key gets the other wording, checked in singleLeg().
        QCOMPARE(child<QLabel>(sheet, "reversalLegNote")->text(),
                 "A settlement leg: no cash moved, so there is nothing to contra — the reversal "
                 "reopens the due.");
        QCOMPARE(child<QLabel>(sheet, "reversalTotal")->text(), "Total ₹1,50,225.00");
        QVERIFY(showsText(sheet, "GOES BACK ON THE BOOKS"));
        QVERIFY(showsText(sheet, "SALE-0107 (Sale)", norvane::test::TextMatch::Exact));
        QVERIFY(showsText(sheet, "₹0.00", norvane::test::TextMatch::Exact));
        // The deal's remaining_after of 150225. The exact match keeps the total label and the
        // reverse button, which contain the same amount, from satisfying this check.
        QVERIFY(showsText(sheet, "₹1,50,225.00", norvane::test::TextMatch::Exact));
        QVERIFY(showsText(sheet, "BEFORE YOU DO"));
        QCOMPARE(sheet->findChildren<QWidget *>("reversalWarning").size(), 1);
        QVERIFY(child<QCheckBox>(sheet, "reversalAcknowledge")->isVisible());
        QCOMPARE(child<QPushButton>(sheet, "reverseButton")->text(), "Reverse ₹1,50,225.00");
        QVERIFY(child<QPushButton>(sheet, "reversalCancel")->isVisible());
        // The close button and the reverse and cancel pair belong to different states of the
        // sheet; notReversible() checks the opposite case.
        QVERIFY(!child<QPushButton>(sheet, "reversalCloseButton")->isVisible());
    }

    // One leg without ledger lines that moved cash; a credit line; no total, no deals.
    void singleLeg()
    {
        const QJsonArray legs{QJsonObject{{"label", "Vendor payment"}, {"amount", 2500}},
                              QJsonObject{}};
        // Overrides replace a whole key, so "legs" now holds one leg and "deals" one deal without
        // a kind or amounts; nothing is merged with the defaults.
        PaymentReversalSheet *sheet = open(
            FakeBackend::json(200, impact({{"legs", QJsonArray{legs[0]}},
                                           {"deals", QJsonArray{QJsonObject{{"code", "BUY-4"}}}},
                                           {"warnings", QJsonArray{}},
                                           {"requires_confirmation", false}})),
            FakeBackend::json(200, QJsonObject{{"ai_note", "x"}, {"ai_note_source", "ai"}}));
        QVERIFY(sheet);
        // The preview still sends total_amount 150225, so the label is absent although a total was
        // received.
        QVERIFY(!sheet->findChild<QLabel *>("reversalTotal"));
        QCOMPARE(child<QLabel>(sheet, "reversalLegNote")->text(),
                 "No ledger entry was posted for this leg, so there is nothing to contra — the "
                 "reversal reopens the due.");
        QVERIFY(showsText(sheet, "BUY-4", norvane::test::TextMatch::Exact)); // no kind, no tag
        QVERIFY(!showsText(sheet, "BEFORE YOU DO"));
        QVERIFY(!child<QCheckBox>(sheet, "reversalAcknowledge")->isVisible());
        QCOMPARE(child<QLabel>(sheet, "reversalNoteCaption")->text(), "AI review");

        // A second sheet in a fresh setup. Its leg has no label or party, and one ledger line with
        // debit 0 and credit 2500, which must give a single Cr tag.
        PaymentReversalSheet *credit = open(FakeBackend::json(
            200, impact({{"legs", QJsonArray{QJsonObject{
                                      {"amount", 2500},
                                      {"ledger", QJsonArray{QJsonObject{{"account", "Bank"},
                                                                        {"debit", 0},
                                                                        {"credit", 2500}}}}}}}})));
        QVERIFY(credit);
        QCOMPARE(child<QLabel>(credit, "ledgerTag")->text(), "Cr");
        QCOMPARE(child<QLabel>(credit, "ledgerAmount")->text(), "2,500.00");
        // The title used for a leg that has no label.
        QVERIFY(showsText(credit, "Payment", norvane::test::TextMatch::Exact));
        QVERIFY(!credit->findChild<QWidget *>("reversalNoteBox")); // the note is empty
    }

    // Nothing is sent until the reason is long enough and the warnings are acknowledged.
    void validation()
    {
        PaymentReversalSheet *sheet = open(FakeBackend::json(200, impact()));
        QVERIFY(sheet);
        // Nine characters typed but five after trimming, one short of the minimum. The box is also
        // unticked here, so the message shows that the reason is checked before the
        // acknowledgement.
        typeReason(sheet, "  abcde  ");
        click(sheet, "reverseButton");
        QCOMPARE(sheet->message(), "Give a reason of at least 6 characters -- it goes into "
                                   "the ledger narration.");
        QVERIFY(child<QLabel>(sheet, "reversalMessage")->isVisible());
        // Trims to exactly six characters, the shortest reason accepted.
        typeReason(sheet, " abcdef ");
        QVERIFY(sheet->message().isEmpty()); // typing clears it
        click(sheet, "reverseButton");
        QCOMPARE(sheet->message(), "Tick the acknowledgement to continue.");
        child<QCheckBox>(sheet, "reversalAcknowledge")->setChecked(true);
        QVERIFY(sheet->message().isEmpty());
        // The button was pressed twice and neither press may have reached the backend.
        QCOMPARE(fx.backend->pendingReplies("POST", kReverse), 0);
        QVERIFY(fx.requests("POST", kReverse).isEmpty());
    }

    // Preview, warnings, acknowledgement, a refusal that brings a new warning, and the post.
    void roundTrip()
    {
        PaymentReversalSheet *sheet = open(FakeBackend::json(200, impact()));
        QVERIFY(sheet);
        // Replies are used in order: the first post is refused with 409 and a new warning, the
        // second succeeds.
        fx.backend->onSequence(
            "POST", kReverse,
            {FakeBackend::json(
                 409, QJsonObject{{"error", "Something changed since the preview"},
                                  {"warnings", QJsonArray{QJsonObject{
                                                   {"severity", "HIGH"},
                                                   {"message", "SALE-0107 was delivered"}}}}}),
             FakeBackend::json(
                 200, QJsonObject{{"reversal_code", "CV-9"}, {"ledger_lines_posted", 2}})});
        // The outer spaces matter: they must be gone from the posted reason but still be in the
        // editor after the refusal.
        typeReason(sheet, "  NEFT returned ");
        auto *tick = child<QCheckBox>(sheet, "reversalAcknowledge");
        tick->setChecked(true);
        click(sheet, "reverseButton");
        QTRY_VERIFY(!sheet->isPosting() && !sheet->message().isEmpty());
        QCOMPARE(sheet->message(), "Something changed since the preview");
        // The message under the long preview is brought into view, with the new warning.
        auto *scroll = child<QScrollArea>(sheet, "reversalBody");
        // isVisible() is also true for a widget that is scrolled out of sight, so the widget's
        // rectangle is mapped to the viewport and must lie wholly inside it.
        const auto inView = [scroll](QWidget *w) {
            const QRect shown(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
            return w->isVisible() && scroll->viewport()->rect().contains(shown);
        };
        QTRY_VERIFY(inView(child<QLabel>(sheet, "reversalMessage")));
        QVERIFY(inView(sheet->findChildren<QWidget *>("reversalWarning").last()));
        // The new warning shows with the preview's, and must be acknowledged again.
        QCOMPARE(sheet->findChildren<QWidget *>("reversalWarning").size(), 2);
        QVERIFY(showsText(sheet, "SALE-0107 was delivered"));
        QVERIFY(!tick->isChecked());
        QVERIFY(!m_closed);
        QCOMPARE(child<QPlainTextEdit>(sheet, "reversalReason")->toPlainText(), "  NEFT returned ");
        // Pressing without a new tick is stopped in the sheet, so the request count stays at 1.
        click(sheet, "reverseButton");
        QCOMPARE(sheet->message(), "Tick the acknowledgement to continue.");
        QCOMPARE(fx.requests("POST", kReverse).size(), 1);

        tick->setChecked(true);
        click(sheet, "reverseButton");
        QTRY_VERIFY(m_closed);
        QVERIFY(m_result);
        QCOMPARE(fx.requests("POST", kReverse).size(), 2);
        // The refused post carried confirm true as well, because the box had been ticked for the
        // preview's own warning. A tick covers the warnings shown at that time and not later ones.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(sent(i), (QJsonObject{{"reason", "NEFT returned"}, {"confirm", true}}));
        QVERIFY(fx.waitForSnack("Reversed. Contra voucher CV-9 posted (2 ledger lines)."));
    }

    // Without warnings in the preview the user acknowledges nothing; warnings that arise by
    // the time of the post are shown and asked for before the reversal goes through.
    void warningsArisingAtPost()
    {
        PaymentReversalSheet *sheet = open(FakeBackend::json(
            200, impact({{"warnings", QJsonArray{}}, {"requires_confirmation", false}})));
        QVERIFY(sheet);
        QVERIFY(!child<QCheckBox>(sheet, "reversalAcknowledge")->isVisible());
        // Refuses until confirm is true, so the second post can succeed only if the sheet passes
        // the new tick on.
        fx.backend->on("POST", kReverse, [](const RecordedRequest &r) {
            if (r.json().toObject().value("confirm").toBool())
                return FakeBackend::json(200, QJsonObject{{"reversal_code", "CV-3"}});
            return FakeBackend::json(
                409, QJsonObject{{"detail", "Acknowledge the new warning"},
                                 {"warnings", QJsonArray{QJsonObject{
                                                  {"severity", "MEDIUM"},
                                                  {"message", "A stamp settlement was posted"}}}}});
        });
        typeReason(sheet, "cheque bounced");
        click(sheet, "reverseButton");
        QTRY_COMPARE(sheet->message(), "Acknowledge the new warning");
        QVERIFY(!sent(0).value("confirm").toBool());
        // The sheet's state changes with the reply, while the box becomes visible later; hence a
        // plain check here and a retried one below.
        QVERIFY(sheet->asksAcknowledgement());
        // Widgets added to a shown sheet appear from the event loop.
        QTRY_VERIFY(child<QCheckBox>(sheet, "reversalAcknowledge")->isVisible());
        QTRY_VERIFY(showsText(sheet, "A stamp settlement was posted"));
        click(sheet, "reverseButton");
        QCOMPARE(sheet->message(), "Tick the acknowledgement to continue.");
        child<QCheckBox>(sheet, "reversalAcknowledge")->setChecked(true);
        click(sheet, "reverseButton");
        QTRY_VERIFY(m_closed);
        QVERIFY(m_result);
        QVERIFY(sent(1).value("confirm").toBool());
        // The reply has no ledger_lines_posted, which counts as 0 and selects the wording without
        // a contra voucher.
        QVERIFY(fx.waitForSnack("Reversed. Voucher CV-3 — no cash leg to contra."));
    }

    // While the reversal is posted nothing can be pressed, so it is sent once; a failure
    // keeps the sheet open for another try.
    void postingGuards()
    {
        // The sample warning is still in this preview, but requires_confirmation is false, so the
        // post goes out without a tick.
        PaymentReversalSheet *sheet =
            open(FakeBackend::json(200, impact({{"requires_confirmation", false}})));
        QVERIFY(sheet);
        fx.backend->on("POST", kReverse,
                       FakeBackend::json(403, QJsonObject{{"detail", "You may not reverse"}}));
        // Holding the reply keeps the sheet in its posting state for as long as the checks below
        // need.
        fx.backend->hold("POST", kReverse);
        typeReason(sheet, "wrong deal");
        auto *reverse = child<QPushButton>(sheet, "reverseButton");
        click(reverse);
        QVERIFY(sheet->isPosting());
        QVERIFY(!reverse->isEnabled());
        QCOMPARE(reverse->text().trimmed(), "Posting…");
        QVERIFY(!child<QPushButton>(sheet, "reversalCancel")->isEnabled());
        QVERIFY(!child<QToolButton>(sheet, "reversalClose")->isEnabled());
        QVERIFY(!child<QCheckBox>(sheet, "reversalAcknowledge")->isEnabled());
        // Qt ignores a click on a disabled button, so this press must not add a request; the count
        // after the release confirms it.
        QTest::mouseClick(reverse, Qt::LeftButton);
        QVERIFY(fx.backend->waitForHeld("POST", kReverse, 1));
        fx.backend->release("POST", kReverse);
        QTRY_VERIFY(!sheet->isPosting());
        QCOMPARE(fx.requests("POST", kReverse).size(), 1);
        QCOMPARE(sheet->message(), "You may not reverse");
        QVERIFY(reverse->isEnabled());
        // The label must return from "Posting…" to the amount, so that the sheet is ready for
        // another try.
        QCOMPARE(reverse->text(), "Reverse ₹1,50,225.00");
        QVERIFY(!m_closed);
        click(sheet, "reversalCancel");
        QTRY_VERIFY(m_closed);
        QVERIFY(!m_result);
    }

    // No answer in time: the reversal may have been posted, so the sheet closes with true
    // (the opener reloads) and says so, instead of inviting a second post.
    void timeOut()
    {
        PaymentReversalSheet *sheet =
            open(FakeBackend::json(200, impact({{"requires_confirmation", false}})));
        QVERIFY(sheet);
        fx.backend->on("POST", kReverse, FakeBackend::json(200, QJsonObject{}));
        fx.backend->hold("POST", kReverse);
        // Set after open(), so the preview and note load under the normal limit, and before the
        // click, so that the post runs into it. The held reply is never released.
        net::setIdleLimit(std::chrono::milliseconds(300));
        typeReason(sheet, "NEFT returned");
        click(sheet, "reverseButton");
        QTRY_VERIFY_WITH_TIMEOUT(m_closed, 5000);
        QVERIFY(m_result);
        QVERIFY(fx.waitForSnack("may or may not have been posted"));
        QCOMPARE(fx.requests("POST", kReverse).size(), 1);
    }

    // Rows for the notice built from a successful reply: no ledger lines, missing keys, the
    // singular "line" and the plural "lines".
    void successNotice_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no cash leg")
            << QJsonObject{{"reversal_code", "CV-1"}, {"ledger_lines_posted", 0}}
            << "Reversed. Voucher CV-1 — no cash leg to contra.";
        // The missing count reads as 0 and the missing code as empty text, which leaves two spaces
        // after "Voucher".
        QTest::newRow("count missing")
            << QJsonObject{} << "Reversed. Voucher  — no cash leg to contra.";
        QTest::newRow("one line") << QJsonObject{{"reversal_code", "CV-2"},
                                                 {"ledger_lines_posted", 1}}
                                  << "Reversed. Contra voucher CV-2 posted (1 ledger line).";
        QTest::newRow("three lines")
            << QJsonObject{{"reversal_code", "CV-3"}, {"ledger_lines_posted", 3}}
            << "Reversed. Contra voucher CV-3 posted (3 ledger lines).";
    }
    // Calls the notice function directly, without a window. cleanup() still runs after each row,
    // so tearDown() has to cope with a fixture that was not set up.
    void successNotice()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, notice);
        QCOMPARE(payment_reversal_sheet::successNotice(reply), notice);
    }

    // A preview that does not allow the reversal, or that failed, offers "Close" alone.
    void notReversible_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QStringList>("banners");
        // The number 9 among the blockers must be shown as text and not be dropped.
        QTest::newRow("blockers") << 200
                                  << impact({{"can_reverse", false},
                                             {"blockers", QJsonArray{"Period closed", 9}}})
                                  << QStringList{"Period closed", "9"};
        // No blocker is given, so no banner is expected, yet the reversal must still be
        // unavailable.
        QTest::newRow("nothing said") << 200 << impact({{"can_reverse", false}}) << QStringList{};
        QTest::newRow("forbidden")
            << 403 << QJsonObject{{"detail", "You do not have permission to perform this action."}}
            << QStringList{"You do not have permission to perform this action."};
        // With no text in the body, the sheet falls back to its own message.
        QTest::newRow("refused without text")
            << 500 << QJsonObject{} << QStringList{"Could not work out what this reversal does"};
    }
    void notReversible()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QStringList, banners);
        PaymentReversalSheet *sheet = open(FakeBackend::json(status, body));
        QVERIFY(sheet);
        QStringList shown;
        // Gathers texts in a fixed order: blockers, banners, then the load failure. The comparison
        // is on the whole list, so an unexpected extra banner fails the row too.
        for (const QString name : {"reversalBlocker", "reversalBanner"}) {
            for (auto *banner : sheet->findChildren<QWidget *>(name)) {
                if (banner->isVisible())
                    shown << norvane::test::visibleTexts(banner).join(QString());
            }
        }
        // A failed preview is the loaded state's failure, with Retry.
        auto *failure = child<ErrorRetryBlock>(sheet, "loadedStateError");
        // The failure block can be found whether or not the load failed, so its visibility decides
        // if its message counts.
        if (failure->isVisible())
            shown << failure->message();
        QCOMPARE(shown, banners);
        QVERIFY(!child<QPlainTextEdit>(sheet, "reversalReason")->isVisible());
        QVERIFY(!child<QPushButton>(sheet, "reverseButton")->isVisible());
        QVERIFY(child<QPushButton>(sheet, "reversalCloseButton")->isVisible());
        QCOMPARE(fx.requests("GET", kPreview).size(), 1); // no note for what cannot be reversed
        click(sheet, "reversalCloseButton");
        QTRY_VERIFY(m_closed);
        QVERIFY(!m_result);
    }

    // Closed while the preview or the note is on its way: nothing happens when they arrive.
    void closedWhileLoading()
    {
        // open() is not used here because it waits for loading to end, and this test needs the
        // sheet while a load is still running.
        fx.setUp();
        fx.backend->on("GET", kPreview, FakeBackend::json(200, impact()));
        fx.backend->hold("GET", kPreview);
        bool closed = false;
        QCoro::connect(payment_reversal_sheet::showPaymentReversalSheet(fx.page(), "G", 501),
                       fx.window.get(), [&](bool reversed) {
                           // A failed QVERIFY leaves just this lambda. closed then stays false,
                           // and the wait for it below fails the test.
                           QVERIFY(!reversed);
                           closed = true;
                       });
        QVERIFY(fx.backend->waitForHeld("GET", kPreview, 1));
        click(fx.window.get(), "reversalClose");
        QTRY_VERIFY(closed);
        fx.backend->release("GET", kPreview);
        QVERIFY(fx.backend->waitForReplies("GET", kPreview, 1));

        closed = false;
        // The filter holds just the note request, so the preview loads and the sheet stays at the
        // stage where the note is pending.
        fx.backend->hold("GET", kPreview,
                         [](const RecordedRequest &r) { return r.query.hasQueryItem("ai"); });
        QCoro::connect(payment_reversal_sheet::showPaymentReversalSheet(fx.page(), "G", 501),
                       fx.window.get(), [&](bool) { closed = true; });
        QVERIFY(fx.backend->waitForHeld("GET", kPreview, 1));
        auto *sheet = fx.window->findChild<PaymentReversalSheet *>();
        QVERIFY(sheet && sheet->isNoteLoading());
        QVERIFY(showsText(sheet, "Reviewing this reversal…"));
        click(sheet, "reversalCancel");
        QTRY_VERIFY(closed);
        fx.backend->release("GET", kPreview);
        // Three replies over the whole test: the first sheet's preview, the second sheet's preview
        // and its note.
        QVERIFY(fx.backend->waitForReplies("GET", kPreview, 3));
        // The late note must find no sheet to update and must not bring one back.
        QVERIFY(!fx.window->findChild<PaymentReversalSheet *>());
    }
};

NORVANE_TEST(TstPaymentReversalSheet)

#include "tst_payment_reversal_sheet.moc"
