/*
 * Checks when the stamp-settle dialog lets go of what was entered. The rows of waysOut() choose
 * the way out, the entry made first, the answer given and whether the dialog should end up closed.
 * The answer is armed on a timer before the key or click that leaves, so it arrives even if
 * leaving blocks until the question is answered. The fixture's window owns the dialog, which
 * therefore stays readable after it closes, until cleanup().
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/leave_guard.h"
#include "features/payments/widgets/payment_form_settle_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>

using norvane::test::child;
using norvane::test::click;
using norvane::test::openDialog;

namespace payment_leave_test {

// Answers the next "Discard changes?" with button once it shows; *asked tells that it came.
void answerLeave(const QString &button, std::shared_ptr<bool> asked)
{
    // The timer has no parent and frees itself after answering. The flag is shared, so it stays
    // valid however long the timer lives.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button, asked] {
        QDialog *ask = openDialog(QStringLiteral("leaveGuardDialog"));
        if (!ask)
            return;
        // Stopped before the click: if the click runs an event loop, a further tick could
        // otherwise answer again.
        timer->stop();
        timer->deleteLater();
        *asked = true;
        click(ask, button);
    });
    timer->start();
}

} // namespace payment_leave_test

// The payment form's stamp-settle dialog: Cancel and Escape ask before what the user entered
// (the box, the amount, the payer) is dropped, and close at once while it is untouched.
class TstPaymentLeaveGuards : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

    // Opens the dialog as a child of a new window. Storing that window destroys the one before it,
    // together with its dialog.
    StampSettleDialog *openSettle()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(700, 500);
        m_window->show();
        StampSettleTarget target;
        target.dealCode = QStringLiteral("SALE-0007");
        target.payers = {{QStringLiteral("CLIENT"), QStringLiteral("Client")},
                         {QStringLiteral("COMPANY"), QStringLiteral("Company")}};
        target.pendingPaise = 150000;
        target.saleId = 7;
        auto *dialog = new StampSettleDialog(target, m_window.get());
        // open() returns at once, unlike exec(), so the test can go on to drive the dialog.
        dialog->open();
        return dialog;
    }

private slots:
    void cleanup() { m_window.reset(); }

    // An empty answer means that no question is expected; otherwise it names the button to press
    // in it.
    void waysOut_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("entry"); // "", "amount", "payer"
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("cancel, untouched") << false << "" << "" << true;
        QTest::newRow("escape, untouched") << true << "" << "" << true;
        QTest::newRow("cancel, amount typed, keep") << false << "amount" << "leaveGuardKeep" << false;
        QTest::newRow("cancel, amount typed, discard")
            << false << "amount" << "leaveGuardDiscard" << true;
        QTest::newRow("escape, amount typed, keep") << true << "amount" << "leaveGuardKeep" << false;
        QTest::newRow("escape, amount typed, discard")
            << true << "amount" << "leaveGuardDiscard" << true;
        QTest::newRow("cancel, payer picked, keep") << false << "payer" << "leaveGuardKeep" << false;
    }

    void waysOut()
    {
        QFETCH(bool, escape);
        QFETCH(QString, entry);
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        QPointer<StampSettleDialog> dialog = openSettle();
        QTRY_VERIFY(dialog->isVisible());
        // Both kinds of entry need the box ticked first, so a non-empty entry changes two things.
        if (!entry.isEmpty()) {
            click(dialog, "payStampBox");
            QVERIFY(dialog->isTicked());
        }
        auto *amount = child<QLineEdit>(dialog, "stampAmountField");
        if (entry == "amount") {
            // Selecting first makes the typed 900 replace the text already there instead of
            // joining it.
            amount->selectAll();
            QTest::keyClicks(amount, "900");
        } else if (entry == "payer") {
            click(dialog, "payerChip_COMPANY");
            QCOMPARE(dialog->chosenPayer(), QStringLiteral("COMPANY"));
        }
        const bool asked = !answer.isEmpty();
        auto wasAsked = std::make_shared<bool>(false);
        if (asked)
            payment_leave_test::answerLeave(answer, wasAsked);
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            click(dialog, "cancelButton");
        if (asked)
            QTRY_VERIFY(*wasAsked);
        QTRY_COMPARE(!dialog->isVisible(), closed);
        // Without an expected question no timer was armed and the flag stays false; the next check
        // then catches a question left open.
        QCOMPARE(*wasAsked, asked);
        QVERIFY(!openDialog(QStringLiteral("leaveGuardDialog")));
        // A cancelled dialog asks to send nothing.
        QVERIFY(!dialog->decision());
        // After "keep" the entries must still be there, not just the dialog.
        if (!closed) {
            QVERIFY(dialog->isTicked());
            if (entry == "amount")
                QCOMPARE(amount->text(), QStringLiteral("900"));
            if (entry == "payer")
                QCOMPARE(dialog->chosenPayer(), QStringLiteral("COMPANY"));
        }
    }
};

NORVANE_TEST(TstPaymentLeaveGuards)

#include "tst_payment_leave_guards.moc"
