/*
 * Drives the deal reversal sheet against a fake backend and checks both what it displays and what
 * it sends. A test builds a preview with impact(); open() serves it, starts the sheet's task and
 * waits until loading has ended; the test then types, ticks and clicks on widgets found by object
 * name. The task's result lands in m_closed and m_result, which open() resets because Qt Test runs
 * all test functions on one object. The fixture is set up inside open(), so replies to the POST
 * are registered after that call.
 */
#include "core/widgets/error_retry_block.h"
#include "support/norvane_test.h"
#include "tst_purchase_list_support.h"

#include "features/deals/widgets/deal_reversal_sheet.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace purchase_list_test;
using norvane::test::child;
using norvane::test::click;
using norvane::test::showsText;

namespace {

// Both paths carry id 42, the same id open() hands to the sheet. A change to one of them has to be
// made in the other and in open().
const QString kPreview = QStringLiteral("/api/crm/share-purchases/42/reverse/preview/");
const QString kReverse = QStringLiteral("/api/crm/share-purchases/42/reverse/");

// Builds a full preview reply and then lays the overrides over it. An override replaces a whole
// top-level key and is not merged into it: passing stock with just an action also drops the
// default note.
QJsonObject impact(const QJsonObject &overrides = {})
{
    // The gaps in this data are deliberate inputs: the second warning has no code or severity, and
    // the "Round off" line has neither debit nor credit. previewShown() counts on both still being
    // displayed.
    QJsonObject i{
        {"kind", "BUY"},
        {"deal_code", "BUY-0042"},
        {"can_reverse", true},
        {"warnings", QJsonArray{QJsonObject{{"code", "PAID"},
                                            {"severity", "HIGH"},
                                            {"message", "An approved payment exists"}},
                                QJsonObject{{"message", "Books are closed for February"}}}},
        {"requires_confirmation", true},
        {"legs",
         QJsonArray{QJsonObject{
             {"label", "Purchase voucher"},
             {"ledger", QJsonArray{QJsonObject{{"account", "Stock in hand"}, {"credit", 5000}},
                                   QJsonObject{{"account", "Venkat Traders"}, {"debit", 5000}},
                                   QJsonObject{{"account", "Round off"}}}}}}},
        {"total_amount", 5000},
        {"deal", QJsonObject{{"code", "BUY-0042"},
                             {"party", "Venkat Traders"},
                             {"product", "Orbit Pharma"},
                             {"quantity", 100000},
                             {"rate", 5},
                             {"amount", 5000},
                             {"date", "2024-03-05"},
                             {"created_by", "Asha Rao"},
                             {"approved_by", "Ravi Iyer"},
                             {"associate", "Meera Shah"}}},
        {"stock",
         QJsonObject{{"action", "RETURN_TO_BATCH"}, {"note", "1,00,000 shares go back to B-1"}}},
        {"payments", QJsonObject{{"approved_count", 1}, {"approved_amount", 1250}}},
        {"posting_date", "2024-03-10"},
        {"min_reason_length", 6}};
    // insert() overwrites a key that is there and adds one that is not, which is how blocked()
    // brings in "blockers". A key cannot be taken out this way, so tests pass an empty array
    // instead.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        i.insert(it.key(), *it);
    return i;
}

// Answers the next "Discard changes?" with button once it shows; *asked tells that it came.
void answerLeave(const QString &button, std::shared_ptr<bool> asked)
{
    // The timer has no parent and ends itself only after it has found the dialog. A call therefore
    // has to be followed by an action that really raises the question, or the timer goes on into
    // later tests.
    auto *timer = new QTimer;
    timer->setInterval(20);
    // The button name and the flag are captured by value because answerLeave() has returned before
    // the first tick. The shared pointer keeps the flag alive whichever side lets go of it first.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button, asked] {
        QDialog *ask = norvane::test::openDialog(QStringLiteral("leaveGuardDialog"));
        if (!ask)
            return;
        // Stopped before the click, so that a tick handled while the click is being processed
        // cannot answer a second time. deleteLater() is used because this code runs inside the
        // timer's own signal.
        timer->stop();
        timer->deleteLater();
        *asked = true;
        click(ask, button);
    });
    timer->start();
}

} // namespace

// The reversal sheet: what the preview shows, validation, the acknowledgement that is sent,
// success, refusals and a failed preview.
class TstDealReversalSheet : public QObject
{
    Q_OBJECT

    Fixture fx;
    // Set by the callback in open() when the sheet's task finishes. m_result means something only
    // once m_closed is true, since false is also its starting value.
    bool m_closed = false;
    bool m_result = false;

    // Shows the sheet for deal 42 and returns it once loading has ended, or null if that does not
    // happen within qWaitFor's time limit. A failed preview also ends loading, so failedPreview()
    // gets a sheet back as well. Callers check the pointer before using it.
    DealReversalSheet *open(const FakeBackend::Response &preview, const QString &kind = "BUY")
    {
        fx.setUp();
        fx.backend->on("GET", kPreview, preview);
        // The same preview is served on the sale path, so that kind alone decides which address
        // the sheet asks and a test can pass "SALE" without further set-up.
        fx.backend->on("GET", QStringLiteral("/api/crm/share-sales/42/reverse/preview/"), preview);
        // leaveAsksForTypedReason() opens a second sheet after the first has closed. Without this
        // reset its last wait for m_closed would pass at once on the old value.
        m_closed = false;
        m_result = false;
        // The window is the context object: the callback is tied to its lifetime, and the task
        // runs on while open() goes ahead and waits for the sheet to appear.
        QCoro::connect(
            deal_reversal_sheet::showDealReversalSheet(fx.window.get(), "BUY-0042", 42, kind),
            fx.window.get(), [this](bool reversed) {
                m_result = reversed;
                m_closed = true;
            });
        DealReversalSheet *sheet = nullptr;
        if (!QTest::qWaitFor([&] {
                sheet = fx.window->findChild<DealReversalSheet *>();
                return sheet && !sheet->isLoading();
            }))
            return nullptr;
        QCoreApplication::processEvents(); // the rendered body shows once its events are handled
        return sheet;
    }

    // Clears the box first, so a second call replaces the earlier reason instead of adding to it.
    // The text goes in as key events, the way a user enters it, so that the sheet's reaction to
    // typing is tested too.
    static void typeReason(DealReversalSheet *sheet, const QString &reason)
    {
        auto *edit = child<QPlainTextEdit>(sheet, "reversalReason");
        edit->clear();
        QTest::keyClicks(edit, reason);
    }

private slots:
    // Qt Test calls this after each test function and each data row, also when a check has failed
    // and returned early.
    void cleanup() { fx.tearDown(); }

    // Everything the preview says, in the sheet.
    void previewShown()
    {
        DealReversalSheet *sheet = open(FakeBackend::json(200, impact()));
        QVERIFY(sheet);
        QCOMPARE(child<QLabel>(sheet, "reversalTitle")->text(), "Reverse buy");
        // The date in the sentence is the preview's posting_date, 2024-03-10, written as 10-03-24.
        // The deal's own date, 2024-03-05, belongs to the card further down as 05-03-24.
        QVERIFY(showsText(sheet,
                          "The deal stays on the buy report, marked REVERSED, and stops "
                          "counting in every total. Mirrored contra vouchers are posted on "
                          "10-03-24, so the books net to nil and the trail stays complete."));
        QVERIFY(showsText(sheet, "BUY-0042 — Venkat Traders"));
        QVERIFY(showsText(sheet, "₹5,000.00"));
        // Quantity 100000 is grouped the Indian way as 1,00,000, and rate 5 gets two decimals.
        QVERIFY(
            showsText(sheet, "Orbit Pharma · 1,00,000 @ 5.00  ·  05-03-24  ·  Assoc Meera Shah"));
        QVERIFY(showsText(sheet, "Punched by Asha Rao  ·  Approved by Ravi Iyer"));
        // An approved_count of 1 gives the singular "payment"; quieterPreview() covers the plural
        // with 2.
        QCOMPARE(child<QLabel>(sheet, "reversalPayments")->text(),
                 "1 approved payment — ₹1,250.00");
        QVERIFY(child<QWidget>(sheet, "stockReturnIcon")->isVisible());
        QVERIFY(showsText(sheet, "PURCHASE VOUCHER"));
        QVERIFY(showsText(sheet, "BEFORE YOU DO"));
        // Two rows for two warnings: the one without a severity is displayed too and not dropped.
        QCOMPARE(sheet->findChildren<QWidget *>("reversalWarning").size(), 2);
        QVERIFY(child<QCheckBox>(sheet, "reversalAcknowledge")->isVisible());
        QCOMPARE(child<QPushButton>(sheet, "reverseButton")->text(), "Reverse ₹5,000.00");
        // "Close" stays hidden while the deal can be reversed. It appears in blocked() and
        // failedPreview(), where "Reverse" is hidden instead.
        QVERIFY(!child<QPushButton>(sheet, "reversalCloseButton")->isVisible());
        // A line with neither debit nor credit shows "Cr" and 0.00.
        QVERIFY(showsText(sheet, "Round off"));
        // The match has to be exact, because "₹5,000.00" also contains "0.00" and would satisfy a
        // search for part of a text.
        QVERIFY(showsText(sheet, "0.00", norvane::test::TextMatch::Exact));
    }

    // The sale wording and the empty cases: no legs gives the "no ledger" note in place of the
    // voucher heading, stock action NONE leaves out the stock part, and without a required
    // confirmation the tick box is hidden.
    void quieterPreview()
    {
        DealReversalSheet *sheet = open(
            FakeBackend::json(200, impact({{"legs", QJsonArray{}},
                                           {"warnings", QJsonArray{}},
                                           {"stock", QJsonObject{{"action", "NONE"}}},
                                           {"requires_confirmation", false},
                                           {"payments", QJsonObject{{"approved_count", 2},
                                                                    {"approved_amount", 3000}}}})),
            "SALE");
        QVERIFY(sheet);
        QCOMPARE(child<QLabel>(sheet, "reversalTitle")->text(), "Reverse sale");
        QVERIFY(child<QWidget>(sheet, "reversalNoLedger")->isVisible());
        QVERIFY(!showsText(sheet, "CONTRA VOUCHERS"));
        QVERIFY(!showsText(sheet, "STOCK", norvane::test::TextMatch::Exact));
        QVERIFY(!child<QCheckBox>(sheet, "reversalAcknowledge")->isVisible());
        QCOMPARE(child<QLabel>(sheet, "reversalPayments")->text(),
                 "2 approved payments — ₹3,000.00");
    }

    // Validation sends nothing: the length rule first, then the acknowledgement.
    void validation()
    {
        DealReversalSheet *sheet = open(FakeBackend::json(200, impact()));
        QVERIFY(sheet);
        // Nine characters are typed but five remain after trimming, one short of the preview's
        // min_reason_length of 6. A check on the untrimmed text would let this reason through.
        typeReason(sheet, "  abcde  ");
        click(sheet, "reverseButton");
        QCOMPARE(sheet->message(), "Give a reason of at least 6 characters — it goes into the "
                                   "ledger narration.");
        QVERIFY(child<QLabel>(sheet, "reversalMessage")->isVisible());
        typeReason(sheet, "wrong vendor");
        QVERIFY(sheet->message().isEmpty()); // typing clears it
        // The twelve characters of "wrong vendor" pass the length rule, so this press gets as far
        // as the acknowledgement, which the default preview requires and nobody has ticked.
        click(sheet, "reverseButton");
        QCOMPARE(sheet->message(), "Tick the acknowledgement to continue.");
        QCOMPARE(fx.backend->pendingReplies("POST", kReverse), 0);
        QVERIFY(fx.requests("POST", kReverse).isEmpty());
    }

    // The message under a long preview is scrolled into view, so pressing "Reverse" is seen
    // to do something.
    void messageScrolledIntoView()
    {
        // Twelve warnings make the body taller than its viewport. The wait on the scroll bar's
        // maximum below proves it; in a body that fits, inView() would hold without any scrolling.
        QJsonArray warnings;
        for (int i = 1; i <= 12; ++i)
            warnings.append(QJsonObject{{"severity", "MEDIUM"},
                                        {"message", QStringLiteral("Warning number %1").arg(i)}});
        DealReversalSheet *sheet = open(FakeBackend::json(200, impact({{"warnings", warnings}})));
        QVERIFY(sheet);
        auto *scroll = child<QScrollArea>(sheet, "reversalBody");
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        // isVisible() stays true for a label that is merely scrolled out of sight, so the label's
        // rectangle is also mapped into the viewport. It has to lie there completely; a label cut
        // off at the edge does not count.
        const auto inView = [&] {
            auto *message = child<QLabel>(sheet, "reversalMessage");
            const QRect shown(message->mapTo(scroll->viewport(), QPoint(0, 0)), message->size());
            return message->isVisible() && scroll->viewport()->rect().contains(shown);
        };

        typeReason(sheet, "abc");
        click(sheet, "reverseButton");
        QCOMPARE(sheet->message(), "Give a reason of at least 6 characters — it goes into the "
                                   "ledger narration.");
        QVERIFY(inView());

        // Scrolled back to the top, the next message is brought into view again.
        scroll->verticalScrollBar()->setValue(0);
        typeReason(sheet, "wrong vendor");
        click(sheet, "reverseButton");
        QCOMPARE(sheet->message(), "Tick the acknowledgement to continue.");
        QVERIFY(inView());
    }

    // The request carries the trimmed reason and what the user actually acknowledged.
    void acknowledgementSent_data()
    {
        // The two rows together show that "confirm" in the request follows the tick: a fixed true
        // or a fixed false would fail one of them.
        QTest::addColumn<bool>("required");
        QTest::newRow("acknowledged warnings") << true;
        QTest::newRow("nothing to acknowledge") << false;
    }
    void acknowledgementSent()
    {
        QFETCH(bool, required);
        DealReversalSheet *sheet =
            open(FakeBackend::json(200, impact({{"requires_confirmation", required}})));
        QVERIFY(sheet);
        // In this reply "stock" is a plain sentence, unlike the object of the same name in the
        // preview. It is added to the notice after the voucher code.
        fx.backend->on("POST", kReverse,
                       FakeBackend::json(200, QJsonObject{{"reversal_code", "RV-7"},
                                                          {"stock", "Shares returned to B-1."}}));
        typeReason(sheet, "  wrong vendor ");
        if (required)
            child<QCheckBox>(sheet, "reversalAcknowledge")->setChecked(true);
        click(sheet, "reverseButton");
        // Waiting for the close comes first: by then the POST has been answered, so m_result is
        // final and first() has an element to return.
        QTRY_VERIFY(m_closed);
        QVERIFY(m_result);
        const QJsonObject sent = fx.requests("POST", kReverse).first().json().toObject();
        // The whole object is compared, so an extra key in the request fails as well. The outer
        // parentheses keep the commas inside the braces from being read as separate macro
        // arguments.
        QCOMPARE(sent, (QJsonObject{{"reason", "wrong vendor"}, {"confirm", required}}));
        QVERIFY(fx.waitForSnack("Reversed. Contra voucher RV-7 posted. Shares returned to B-1."));
    }

    // A reply without "stock" ends the notice after the voucher code. The text is compared whole,
    // so a trailing space or an empty sentence would be noticed.
    void noticeWithoutStock()
    {
        DealReversalSheet *sheet =
            open(FakeBackend::json(200, impact({{"requires_confirmation", false}})));
        QVERIFY(sheet);
        fx.backend->on("POST", kReverse,
                       FakeBackend::json(200, QJsonObject{{"reversal_code", "RV-8"}}));
        typeReason(sheet, "deal fell through");
        click(sheet, "reverseButton");
        QTRY_VERIFY(m_closed);
        QTRY_COMPARE(fx.snackText(), "Reversed. Contra voucher RV-8 posted.");
    }

    // A refusal keeps the sheet and what was typed; with warnings the tick is cleared.
    void refusals()
    {
        DealReversalSheet *sheet = open(FakeBackend::json(200, impact()));
        QVERIFY(sheet);
        // The two refusals differ on purpose: the 409 has its text under "error" and brings new
        // warnings, the 500 has it under "detail" and brings none. Both texts must reach
        // message().
        fx.backend->onSequence(
            "POST", kReverse,
            {FakeBackend::json(
                 409, QJsonObject{{"error", "A new payment came in"},
                                  {"warnings",
                                   QJsonArray{QJsonObject{{"severity", "HIGH"}, {"message", "x"}}}},
                                  {"requires_confirmation", true}}),
             FakeBackend::json(500, QJsonObject{{"detail", "Ledger locked"}})});
        // Holding the reply keeps the sheet in its posting state until release(), so the checks on
        // the disabled controls do not race against the answer.
        fx.backend->hold("POST", kReverse);
        typeReason(sheet, "wrong vendor");
        // This pointer is used through both refusals, so the sheet has to keep the same checkbox
        // alive while it takes in the warnings of the 409.
        auto *tick = child<QCheckBox>(sheet, "reversalAcknowledge");
        tick->setChecked(true);
        click(sheet, "reverseButton");
        // While posting nothing else can be pressed.
        QTRY_VERIFY(sheet->isPosting());
        QVERIFY(!child<QPushButton>(sheet, "reverseButton")->isEnabled());
        QVERIFY(!child<QPushButton>(sheet, "reversalCancel")->isEnabled());
        QVERIFY(!child<QToolButton>(sheet, "reversalClose")->isEnabled());
        QVERIFY(!tick->isEnabled());
        QVERIFY(fx.backend->waitForHeld("POST", kReverse, 1));
        fx.backend->release("POST", kReverse);
        QTRY_VERIFY(!sheet->isPosting());
        QCOMPARE(sheet->message(), "A new payment came in");
        QVERIFY(!tick->isChecked());
        QVERIFY(!m_closed);
        QCOMPARE(child<QPlainTextEdit>(sheet, "reversalReason")->toPlainText(), "wrong vendor");

        // The tick was cleared by the first refusal. Without ticking again the press would stop at
        // the acknowledgement and the second answer would never be fetched.
        tick->setChecked(true);
        click(sheet, "reverseButton");
        QTRY_COMPARE(sheet->message(), "Ledger locked");
        // The 500 brought no new warnings, so what the user acknowledged still stands.
        QVERIFY(tick->isChecked());
        QVERIFY(!m_closed);

        click(sheet, "reversalCancel");
        QTRY_VERIFY(m_closed);
        QVERIFY(!m_result);
    }

    // A typed reason is never dropped without asking: Cancel and the header's close ask (keep
    // leaves the sheet and the reason as they were), Escape never closes the sheet; an
    // untouched sheet closes at once.
    void leaveAsksForTypedReason()
    {
        DealReversalSheet *sheet = open(FakeBackend::json(200, impact()));
        QVERIFY(sheet);
        auto *edit = child<QPlainTextEdit>(sheet, "reversalReason");
        // Window activation is asynchronous, so the focus is waited for before keys are sent.
        fx.window->activateWindow();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClicks(edit, "wrong vendor");

        auto asked = std::make_shared<bool>(false);
        // Armed before the click, so the question gets its answer even if click() does not return
        // until the dialog has closed.
        answerLeave("leaveGuardKeep", asked);
        click(sheet, "reversalCancel");
        QTRY_VERIFY(*asked);
        // That nothing closes cannot be polled for, as it is true from the start. The short wait
        // gives an unwanted close time to happen first.
        QTest::qWait(50);
        QVERIFY(!m_closed);
        QCOMPARE(edit->toPlainText(), "wrong vendor");

        *asked = false;
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTest::qWait(50);
        QVERIFY(!*asked);
        QVERIFY(!m_closed);
        QVERIFY(!norvane::test::openDialog(QStringLiteral("leaveGuardDialog")));

        answerLeave("leaveGuardDiscard", asked);
        click(sheet, "reversalClose");
        QTRY_VERIFY(*asked);
        QTRY_VERIFY(m_closed);
        QVERIFY(!m_result);
        QVERIFY(fx.requests("POST", kReverse).isEmpty());

        // Untouched: Cancel closes without a question.
        sheet = open(FakeBackend::json(200, impact()));
        QVERIFY(sheet);
        click(sheet, "reversalCancel");
        QTRY_VERIFY(m_closed);
        QVERIFY(!norvane::test::openDialog(QStringLiteral("leaveGuardDialog")));
    }

    // A deal that cannot be reversed: its card, the blockers, and "Close" alone.
    void blocked()
    {
        // Blockers are plain strings, where warnings are objects. The rest of the default preview
        // is still sent, so it is can_reverse that has to hide the reason box and the "Reverse"
        // button.
        DealReversalSheet *sheet = open(FakeBackend::json(
            200, impact({{"can_reverse", false},
                         {"blockers", QJsonArray{"Shares already sold", "Period closed"}}})));
        QVERIFY(sheet);
        QCOMPARE(sheet->findChildren<QWidget *>("reversalBlocker").size(), 2);
        QVERIFY(child<QWidget>(sheet, "reversalDealCard")->isVisible());
        QVERIFY(!child<QPlainTextEdit>(sheet, "reversalReason")->isVisible());
        QVERIFY(!child<QPushButton>(sheet, "reverseButton")->isVisible());
        click(sheet, "reversalCloseButton");
        QTRY_VERIFY(m_closed);
        QVERIFY(!m_result);
    }

    void failedPreview()
    {
        DealReversalSheet *sheet =
            open(FakeBackend::json(404, QJsonObject{{"detail", "Deal not found"}}));
        QVERIFY(sheet);
        QCOMPARE(sheet->loadError(), "Deal not found");
        auto *error = child<ErrorRetryBlock>(sheet, "loadedStateError");
        QVERIFY(error->isVisible());
        QCOMPARE(error->message(), "Deal not found");
        QVERIFY(child<QPushButton>(sheet, "reversalCloseButton")->isVisible());
        QVERIFY(!child<QPushButton>(sheet, "reverseButton")->isVisible());
        // Retry asks again.
        const qsizetype asked = fx.backend->requestCount();
        click(error, "errorRetryButton");
        QTRY_VERIFY(fx.backend->requestCount() > asked);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
NORVANE_TEST(TstDealReversalSheet)

#include "tst_deal_reversal_sheet.moc"
