/*
 * Opens the payment dialogs in a test window, finds their widgets by object name, clicks a button
 * and checks what comes back. A question is asked as a task that stays open while the test works
 * the dialog, and its answer is awaited last. The object names and the wording are compared
 * literally, so changing either in the dialogs means changing it here.
 */
#include "support/await.h"
#include "support/norvane_test.h"
#include "support/window_fixture.h"

#include "features/payments/widgets/payment_entry_dialogs.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;

class TstPaymentEntryDialogs : public QObject
{
    Q_OBJECT

    norvane::test::WindowFixture m_fx;

    // Null while no such dialog exists, so it can be polled.
    QDialog *dialog(const char *name) const
    {
        return m_fx.window->findChild<QDialog *>(QLatin1String(name));
    }

private slots:
    // The window is opened anew for each row, and the test is not run when that fails.
    void init() { QVERIFY(m_fx.open(QSize(1000, 700))); }
    void cleanup() { m_fx.close(); }

    void balanceReason_data()
    {
        QTest::addColumn<qint64>("left");
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("roundOffShown");
        QTest::addColumn<QString>("reason"); // empty: none
        // The amounts left are in paise. Round-off is offered for 50 and 99 but no longer for 100,
        // a full rupee.
        QTest::newRow("paise left, round-off")
            << qint64(50) << "paymentBalanceRoundOff" << true << "ROUND_OFF";
        QTest::newRow("rupees left, discount")
            << qint64(200) << "paymentBalanceDiscount" << false << "DISCOUNT";
        QTest::newRow("still to be paid")
            << qint64(99) << "paymentBalanceToPay" << true << "TO_PAY";
        QTest::newRow("cancel") << qint64(100) << "paymentBalanceCancel" << false << "";
    }
    void balanceReason()
    {
        QFETCH(qint64, left);
        QFETCH(QString, press);
        QFETCH(bool, roundOffShown);
        QFETCH(QString, reason);
        PaymentEntryDialogs dialogs(m_fx.window.get());
        // Not awaited yet: the task waits for a button, and none has been pressed.
        auto asked = dialogs.askBalanceReason({101, QStringLiteral("BUY-101"), left, 0});
        QDialog *d = nullptr;
        // The lookup is repeated along with the check, since the dialog may appear only after
        // events are processed.
        QTRY_VERIFY((d = dialog("paymentBalanceDialog")) && d->isVisible());
        auto *title = d->findChild<QLabel *>(QStringLiteral("dialogTitle"));
        QVERIFY(title);
        QVERIFY(title->text().endsWith(QStringLiteral(" left on BUY-101")));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("paymentBalanceNote"))->text(),
                 QStringLiteral("This deal carries no TDS (vendor under ₹50 lakh this year) -- "
                                "do not cut TDS from the payment."));
        // The button must be absent when round-off isn't offered; a hidden one would still be
        // found.
        QCOMPARE(d->findChild<QPushButton *>(QStringLiteral("paymentBalanceRoundOff")) != nullptr,
                 roundOffShown);
        auto *button = d->findChild<QPushButton *>(press);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        const std::optional<QString> answer = await(std::move(asked));
        QCOMPARE(answer.value_or(QString()), reason);
        // value_or() turns a missing answer into an empty one, so this check tells cancelling
        // apart from an empty reason.
        QCOMPARE(answer.has_value(), !reason.isEmpty());
    }

    void resultDialog()
    {
        PaymentEntryDialogs dialogs(m_fx.window.get());
        dialogs.showResult(QStringLiteral("Payment not saved"), QStringLiteral("<b>Sale 8</b>"));
        QDialog *d = dialog("paymentResultDialog");
        QVERIFY(d);
        QTRY_VERIFY(d->isVisible());
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("paymentResultTitle"))->text(),
                 QStringLiteral("Payment not saved"));
        auto *message = d->findChild<QLabel *>(QStringLiteral("paymentResultMessage"));
        QCOMPARE(message->textFormat(), Qt::PlainText); // server text is never markup
        QCOMPARE(message->text(), QStringLiteral("<b>Sale 8</b>"));
        // The pointer becomes null once the dialog is destroyed, so the wait proves that OK
        // deletes it and doesn't merely hide it.
        QPointer<QDialog> guard(d);
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("paymentResultOk")),
                          Qt::LeftButton);
        QTRY_VERIFY(!guard);
    }
};

NORVANE_TEST(TstPaymentEntryDialogs)

#include "tst_payment_entry_dialogs.moc"
