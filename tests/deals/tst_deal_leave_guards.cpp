/*
 * Opens the quantity dialog on a fresh window for each data row, optionally edits the number, then
 * leaves by Escape or the cancel button. A polling timer, armed beforehand, presses the row's
 * button in the leave question and reports back through a shared flag. The row then checks whether
 * the question came, whether the dialog closed, and that nothing was sent.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/leave_guard.h"
#include "features/deals/widgets/deal_quantity_dialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>

using norvane::test::child;
using norvane::test::click;
using norvane::test::openDialog;

namespace deal_leave_test {

// Answers the next "Discard changes?" with button once it shows; *asked tells that it came.
void answerLeave(const QString &button, std::shared_ptr<bool> asked)
{
    // The timer has no parent and frees itself once it has found the question. It stops before
    // clicking so that no later tick answers twice, and uses deleteLater because its own timeout
    // handler is still running.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button, asked] {
        QDialog *ask = openDialog(QStringLiteral("leaveGuardDialog"));
        if (!ask)
            return;
        timer->stop();
        timer->deleteLater();
        *asked = true;
        click(ask, button);
    });
    timer->start();
}

} // namespace deal_leave_test

// The quantity dialog (Mark Received, Mark Delivered): its ways out ask before a typed
// quantity is dropped, and close at once while nothing was typed.
class TstDealLeaveGuards : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    int m_sends = 0;

    DealQuantityDialog *openQuantity()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(600, 400);
        m_window->show();
        DealQuantityDialog::Config config;
        config.objectName = QStringLiteral("markReceivedDialog");
        config.title = QStringLiteral("Mark Received");
        config.icon = QStringLiteral("inventory");
        config.quantityLabel = QStringLiteral("Quantity received");
        config.datePrefix = QStringLiteral("Received date: ");
        // Stands in for the real request: it counts the call and returns a default outcome.
        config.send = [this](qint64, QString) -> QCoro::Task<CrmOutcome> {
            ++m_sends;
            co_return CrmOutcome{};
        };
        auto *dialog = new DealQuantityDialog(std::move(config), 60, m_window.get());
        dialog->open();
        return dialog;
    }

private slots:
    void cleanup() { m_window.reset(); }

    void waysOut_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::newRow("cancel, untouched") << false << "" << "" << false << true;
        QTest::newRow("escape, untouched") << true << "" << "" << false << true;
        QTest::newRow("cancel, typed, keep") << false << "5" << "leaveGuardKeep" << true << false;
        QTest::newRow("cancel, typed, discard")
            << false << "5" << "leaveGuardDiscard" << true << true;
        QTest::newRow("escape, typed, keep") << true << "5" << "leaveGuardKeep" << true << false;
        QTest::newRow("escape, typed, discard")
            << true << "5" << "leaveGuardDiscard" << true << true;
    }

    void waysOut()
    {
        QFETCH(bool, escape);
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        QPointer<DealQuantityDialog> dialog = openQuantity();
        QTRY_VERIFY(dialog->isVisible());
        auto *quantity = child<QLineEdit>(dialog, "dealQuantity");
        // The dialog opens with 60: Backspace leaves "6" and typing "5" makes "65", which is what
        // the keep rows expect to find afterwards.
        if (!typed.isEmpty()) {
            QTest::keyClick(quantity, Qt::Key_Backspace);
            QTest::keyClicks(quantity, typed);
        }
        auto wasAsked = std::make_shared<bool>(false);
        if (!answer.isEmpty())
            deal_leave_test::answerLeave(answer, wasAsked);
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            click(dialog, "quantityCancel");
        // Waiting for the question has to come first. In a keep row the dialog is visible from the
        // start, so the visibility check below would pass at once, before the question had been
        // answered.
        if (asked)
            QTRY_VERIFY(*wasAsked);
        QTRY_COMPARE(!dialog->isVisible(), closed);
        QCOMPARE(*wasAsked, asked);
        // Catches a question left open, also in the untouched rows, where no timer is there to
        // answer it.
        QVERIFY(!openDialog(QStringLiteral("leaveGuardDialog")));
        if (closed)
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
        else
            QCOMPARE(quantity->text(), QStringLiteral("6") + typed);
        // The counter runs on across the rows, so leaving must never send in any of them.
        QCOMPARE(m_sends, 0);
    }
};

NORVANE_TEST(TstDealLeaveGuards)

#include "tst_deal_leave_guards.moc"
