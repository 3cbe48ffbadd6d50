/*
 * Drives the delivery dialog of one sale, id 7 with 60 shares open, against a fake HTTP backend. A
 * test sets up the backend's answers where it needs them, opens the dialog through the fixture,
 * presses buttons by object name and then reads the fixture's result, which stays empty until the
 * dialog's task finishes. The cases cover quantities refused before anything is sent, refusals
 * that leave the dialog open, a cancel during a save, and a save without an answer that is settled
 * by reading the sale again.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "deals/tst_purchase_fixture.h"

#include "features/deals/widgets/deal_quantity_dialog.h"
#include "features/sales/widgets/mark_delivered_dialog.h"

#include "core/net/net.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <optional>

using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;
using norvane::test::waitForDialog;

namespace {

const QString kDeliverySeven = QStringLiteral("/api/crm/share-sales/7/update_delivery/");
const QString kSaleSeven = QStringLiteral("/api/crm/share-sales/7/");

class MarkDeliveredFixture : public PurchaseWindowFixture
{
public:
    // Empty until the dialog's task ends, so an empty value means that nothing has been handed
    // back yet. A plain cancel fills it too, with saved false.
    std::optional<MarkDeliveredResult> result;

    void setUp()
    {
        startSession();
        openWindow(QSize(1000, 700), [](Navigator &) {});
    }

    // Opens the dialog for sale 7 with 60 shares left to deliver.
    DealQuantityDialog *openDialog(const QString &format = QStringLiteral("dd-MM-yyyy"))
    {
        // Drops the answer of an earlier opening, on which a later wait for has_value() would pass
        // at once.
        result.reset();
        MarkDeliveredOptions options;
        options.saleId = 7;
        options.remaining = 60;
        options.dateFormat = format;
        options.fallbackError = QStringLiteral("Failed to record delivery");
        // The call does not wait for the dialog to end: the callback stores the result later, and
        // nav as context keeps it from running once nav is gone. The open dialog is then looked up
        // by object name, and the cast gives null for another type, so callers check the pointer
        // first.
        QCoro::connect(showMarkDeliveredDialog(nav->currentPage(), options), nav,
                       [this](const MarkDeliveredResult &r) { result = r; });
        return qobject_cast<DealQuantityDialog *>(waitForDialog("markDeliveredDialog"));
    }
};

// Answers the next "Discard changes?" with button once it shows.
void answerLeave(const QString &button)
{
    // The question can open while the click that raises it is still running, so the reply has to
    // be armed beforehand. The timer looks for the dialog every 20 ms from the event loop.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button] {
        QDialog *ask = norvane::test::openDialog(QStringLiteral("leaveGuardDialog"));
        if (!ask)
            return;
        // Stopped before the click, since the click may run the event loop and another tick would
        // press the button again.
        timer->stop();
        timer->deleteLater();
        click(ask, button);
    });
    timer->start();
}

} // namespace

class TstMarkDeliveredDialog : public QObject
{
    Q_OBJECT

    MarkDeliveredFixture fx;

private slots:
    // Qt Test calls init() and cleanup() around each data row as well, so no row sees the requests
    // or result of the one before.
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void refusesQuantitiesOutOfRange_data()
    {
        QTest::addColumn<QString>("typed");
        // With 60 shares left, 0 and 61 lie just outside the accepted range of 1 to 60.
        QTest::newRow("zero") << "0";
        QTest::newRow("above remaining") << "61";
        QTest::newRow("fraction") << "2.5";
        QTest::newRow("empty") << "";
    }
    void refusesQuantitiesOutOfRange()
    {
        QFETCH(QString, typed);
        DealQuantityDialog *dialog = fx.openDialog();
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "remainingQuantity")->text(), "Remaining quantity: 60");
        // The field starts with everything that remains; cancelledWhileSaving() and
        // timeOutChecksTheSale() save this 60 without typing.
        QCOMPARE(child<QLineEdit>(dialog, "dealQuantity")->text(), "60");
        typeText(dialog, "dealQuantity", typed);
        click(dialog, "quantitySave");
        QCOMPARE(child<QLabel>(dialog, "quantityError")->text(),
                 "Enter a quantity between 1 and 60");
        QVERIFY(fx.backend->requests("POST", kDeliverySeven).isEmpty());
        // A typed quantity is not dropped without asking.
        if (!typed.isEmpty())
            answerLeave(QStringLiteral("leaveGuardDiscard"));
        // The reply is armed before this click. An emptied field closes without the question, so
        // that row arms none.
        click(dialog, "quantityCancel");
        QTRY_VERIFY(fx.result.has_value());
        QVERIFY(!fx.result->saved);
        QVERIFY(!norvane::test::openDialog(QStringLiteral("leaveGuardDialog")));
    }

    // A refusal stays in the dialog with the server's text, else the service's; a recorded
    // delivery closes it and hands back the quantity and the invoice the server made.
    void recordsADelivery()
    {
        // One answer for each press of Save. The empty 400 body leaves no server text to show, so
        // the dialog falls back to a text of its own.
        fx.backend->onSequence(
            "POST", kDeliverySeven,
            {FakeBackend::json(400, QJsonObject{}),
             FakeBackend::json(400, QJsonObject{{"error", "Quantity exceeds holding"}}),
             FakeBackend::json(200, QJsonObject{{"invoice", QJsonObject{{"id", 31}}}})});
        DealQuantityDialog *dialog = fx.openDialog(QStringLiteral("dd MMM yyyy"));
        QVERIFY(dialog);
        dialog->setChosenDate(QDate(2025, 3, 5));
        QCOMPARE(child<QLabel>(dialog, "quantityDate")->text(), "Delivery date: 05 Mar 2025");
        // The spaces are dropped: " 20 " is sent as the number 20.
        typeText(dialog, "dealQuantity", " 20 ");
        click(dialog, "quantitySave");
        QTRY_COMPARE(child<QLabel>(dialog, "quantityError")->text(),
                     "Failed to update delivery status");
        click(dialog, "quantitySave");
        QTRY_COMPARE(child<QLabel>(dialog, "quantityError")->text(), "Quantity exceeds holding");
        // Two refusals have passed and the task is still running, so the same dialog can send
        // again.
        QVERIFY(!fx.result);
        click(dialog, "quantitySave");
        QTRY_VERIFY(fx.result.has_value());
        QVERIFY(fx.result->saved);
        QCOMPARE(fx.result->quantity, 20);
        QCOMPARE(fx.result->invoice.value_or(QJsonObject{}).value("id").toInt(), 31);
        const auto sent = fx.backend->requests("POST", kDeliverySeven);
        QCOMPARE(sent.size(), 3);
        // The display format touches only the label: "05 Mar 2025" on screen goes out as
        // "2025-03-05".
        QCOMPARE(sent.last().json(), (QJsonObject{{"delivery_status", "DELIVERED"},
                                                  {"quantity", 20},
                                                  {"delivery_date", "2025-03-05"}}));
    }

    // Cancelled while the save runs: the answer that comes afterwards still decides.
    void cancelledWhileSaving()
    {
        fx.backend->on("POST", kDeliverySeven, [](const RecordedRequest &) {
            // Holds the answer back for 300 ms, long enough to see isSaving() and press Cancel
            // before it arrives.
            QThread::msleep(300);
            return FakeBackend::json(200, QJsonObject{});
        });
        DealQuantityDialog *dialog = fx.openDialog();
        QVERIFY(dialog);
        click(dialog, "quantitySave");
        QTRY_VERIFY(dialog->isSaving());
        click(dialog, "quantityCancel");
        QTRY_VERIFY(fx.result.has_value());
        QVERIFY(fx.result->saved);
        QCOMPARE(fx.result->quantity, 60);
        QVERIFY(!fx.result->invoice);
    }

    // No answer in time: the sale is read again. Its delivered quantity settles it: recorded,
    // the dialog closes as saved after one POST; not recorded, it stays open and Save sends
    // the delivery once more.
    void timeOutChecksTheSale_data()
    {
        QTest::addColumn<int>("delivered");
        QTest::addColumn<bool>("recorded");
        // Of 100 shares 60 were open, so 40 had been delivered before. Reading 100 means the 60
        // were added (40 + 60); reading 40 means nothing changed.
        QTest::newRow("recorded") << 100 << true;
        QTest::newRow("not recorded") << 40 << false;
    }
    void timeOutChecksTheSale()
    {
        QFETCH(int, delivered);
        QFETCH(bool, recorded);
        fx.backend->on("POST", kDeliverySeven, FakeBackend::json(200, QJsonObject{}));
        fx.backend->hold("POST", kDeliverySeven);
        fx.backend->on(
            "GET", kSaleSeven,
            FakeBackend::json(
                200, QJsonObject{{"id", 7}, {"quantity", 100}, {"delivered_quantity", delivered}}));
        DealQuantityDialog *dialog = fx.openDialog();
        QVERIFY(dialog);
        net::setIdleLimit(std::chrono::milliseconds(200));
        // A failed check returns from the test early, and the guard still puts the limit back for
        // the tests that follow.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        click(dialog, "quantitySave");
        QVERIFY(fx.backend->waitForRequests("GET", kSaleSeven, 1));
        net::setIdleLimit(net::defaultTimeout);
        QCOMPARE(fx.backend->requests("POST", kDeliverySeven).size(), 1);
        if (recorded) {
            QTRY_VERIFY(fx.result.has_value());
            QVERIFY(fx.result->saved);
            QVERIFY(!fx.result->unknown);
            QCOMPARE(fx.result->quantity, 60);
            QCOMPARE(fx.backend->requests("POST", kDeliverySeven).size(), 1);
        } else {
            QTRY_COMPARE(child<QLabel>(dialog, "quantityError")->text(),
                         "The delivery was not recorded. You can try again.");
            QVERIFY(!fx.result);
            // Save is pressed again only once the first attempt has fully ended.
            QTRY_VERIFY(!dialog->isSaving());
            // Without this the second POST would be held like the first and never be answered.
            fx.backend->releaseAll();
            click(dialog, "quantitySave");
            QTRY_VERIFY(fx.result.has_value());
            QVERIFY(fx.result->saved);
            QCOMPARE(fx.backend->requests("POST", kDeliverySeven).size(), 2);
        }
        fx.backend->releaseAll();
    }
};

NORVANE_TEST(TstMarkDeliveredDialog)
#include "tst_mark_delivered_dialog.moc"
