#include "app/mouse_drag_scroller.h"
#include <QScrollBar>
#include <QTableView>
#include "support/norvane_test.h"
#include "tst_deal_reports_support.h"

#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "features/deal_reports/frame/report_cell_delegate.h"
#include "features/deal_reports/frame/report_rows_model.h"
#include "features/deal_reports/transactions/transaction_id_screen.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace deal_reports_test;

namespace {

const QString kDeliveries = QStringLiteral("/api/crm/delivery-transactions/");

QJsonObject deliveryRow(qint64 id, const QString &status, const QString &txn,
                        const QJsonObject &more = {})
{
    return withKeys(QJsonObject{{"id", id},
                                {"remarks", id == 2 ? "Client asked to hold the transfer" : ""},
                                {"sr_no", id},
                                {"status", status},
                                {"transaction_id", txn},
                                {"sale_code", QStringLiteral("SL-%1").arg(id)},
                                {"client_name", "Meera Iyer"},
                                {"quantity", 100},
                                {"delivery_date", "2026-04-03"}},
                    more);
}

QDialog *editDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = w->findChild<QDialog *>("txnEditDialog"); d && d->isVisible())
            return d;
    }
    return nullptr;
}

} // namespace

// The delivery desk (the receipt desk is the same screen): what it asks for, its columns,
// and the edit dialog's saves.
class TstTransactionDesks : public QObject
{
    Q_OBJECT

    DealReportsFixture fx;

    DeliveryTransactionScreen *openDesk(const QJsonArray &rows)
    {
        fx.setUp();
        fx.backend->on("GET", kDeliveries, FakeBackend::json(200, rows));
        auto *screen =
            fx.openReport<DeliveryTransactionScreen>(deal_reports_routes::deliveryTransactions());
        if (!screen)
            return nullptr;
        auto *state = screen->findChild<LoadedStateView *>();
        return QTest::qWaitFor([&] {
                   return state->phase() == LoadedStateView::Phase::Rows ||
                          state->phase() == LoadedStateView::Phase::Empty;
               })
                   ? screen
                   : nullptr;
    }

    // Opens the edit dialog of the first row and fills it.
    QDialog *openEdit(DeliveryTransactionScreen *screen, const QString &txn)
    {
        detach(screen->editTransactionId(screen->rows().first()));
        QDialog *dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = editDialog()) != nullptr; }))
            return nullptr;
        dialog->findChild<QLineEdit *>("txnIdField")->setText(txn);
        return dialog;
    }

private slots:
    // The desk's rows follow a drag of the pointer, down and sideways, as they do the wheel.
    void rowsFollowThePointersDrag()
    {
        MouseDragScroller::install();
        QJsonArray rows;
        for (int i = 1; i <= 40; ++i)
            rows.append(deliveryRow(i, "PENDING", ""));
        auto *screen = openDesk(rows);
        QVERIFY(screen);
        auto *view = screen->findChild<QTableView *>();
        QVERIFY(view);
        QWidget *viewport = view->viewport();
        QTRY_VERIFY(view->verticalScrollBar()->maximum() > 0);
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        const QPoint from(viewport->width() / 2, viewport->height() - 20);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 15; ++i)
            QTest::mouseMove(viewport, from - QPoint(0, 10 * i));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, from - QPoint(0, 150));
        QVERIFY(view->verticalScrollBar()->value() >= 100);
    }

    void cleanup() { fx.tearDown(); }

    // Pending first; "All" sends no status; the pending count and the empty text.
    void filtersAndEmptyText()
    {
        auto *screen = openDesk(QJsonArray{});
        QVERIFY(screen);
        QCOMPARE(fx.backend->requests("GET", kDeliveries).first().query.toString(),
                 QStringLiteral("status=PENDING"));
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("Nothing pending — every one has a transaction ID.")));
        fx.backend->on("GET", kDeliveries,
                       FakeBackend::json(200, QJsonArray{deliveryRow(1, "PENDING", ""),
                                                         deliveryRow(2, "MATCHED", "IN30"),
                                                         deliveryRow(3, "ODD", "")}));
        norvane::test::click(screen, QStringLiteral("txnChipAll"));
        QVERIFY(fx.backend->waitForRequests("GET", kDeliveries, 2));
        QCOMPARE(fx.backend->requests("GET", kDeliveries).last().query.toString(), QString());
        QTRY_COMPARE(screen->rows().size(), 3);
        QCOMPARE(screen->findChild<QLabel *>("txnPendingCount")->text(), QStringLiteral("1 pending"));
        auto *model = screen->findChild<ReportRowsModel *>();
        QCOMPARE(model->index(2, 1).data().toString(), QStringLiteral("Pending"));
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Matched"));
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("-"));
        // Remarks wrap over two lines; a blank one is the plain "-".
        int remarks = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String("Remarks"))
                remarks = c;
        QVERIFY(remarks > 0);
        QVERIFY(!model->index(0, remarks).data(report_cells::WrapRole).toBool());
        QVERIFY(model->index(1, remarks).data(report_cells::WrapRole).toBool());
        const int action = model->columnCount() - 1;
        QCOMPARE(model->index(0, action).data(report_cells::ActionTextRole).toString(), "Enter");
        QCOMPARE(model->index(1, action).data(report_cells::ActionTextRole).toString(), "Edit");
        // "Buy Code" shows only while some row has the key.
        QVERIFY(!screen->visibleColumnKeys().contains("buy_code"));
        fx.backend->on("GET", kDeliveries,
                       FakeBackend::json(200, QJsonArray{deliveryRow(1, "PENDING", "",
                                                                     {{"buy_code", QJsonValue()}})}));
        detach(screen->load());
        QTRY_VERIFY(screen->visibleColumnKeys().contains("buy_code"));
    }

    // The row after a save: an ID is MATCHED, a blank PENDING; a filtered list lets it go
    // when its status no longer matches.
    void applySaved_data()
    {
        QTest::addColumn<QString>("txn");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("status");
        QTest::newRow("id under pending") << "IN30" << "PENDING" << false << "";
        QTest::newRow("id under all") << "IN30" << "" << true << "MATCHED";
        QTest::newRow("id under matched") << "IN30" << "MATCHED" << true << "MATCHED";
        QTest::newRow("blank under matched") << "" << "MATCHED" << false << "";
        QTest::newRow("blank under all") << "" << "" << true << "PENDING";
    }
    void applySaved()
    {
        QFETCH(QString, txn);
        QFETCH(QString, filter);
        QFETCH(bool, kept);
        QFETCH(QString, status);
        const auto row = TransactionIdScreen::applySaved(deliveryRow(1, "PENDING", "OLD"), txn,
                                                         QStringLiteral("ok"), filter);
        QCOMPARE(row.has_value(), kept);
        if (row)
            QCOMPARE(row->value("status").toString(), status);
    }

    // A 201 save closes the dialog; the row leaves the pending list even when the quiet
    // reload fails; a second press while saving sends nothing.
    void saveClosesAndUpdates()
    {
        auto *screen = openDesk(QJsonArray{deliveryRow(1, "PENDING", ""), deliveryRow(2, "PENDING", "")});
        QVERIFY(screen);
        fx.backend->on("POST", kDeliveries, FakeBackend::json(201, QJsonObject{}));
        fx.backend->on("GET", kDeliveries, FakeBackend::json(500, QJsonObject{{"error", "busy"}}));
        fx.backend->hold("POST", kDeliveries);
        QDialog *dialog = openEdit(screen, QStringLiteral(" in300 "));
        QVERIFY(dialog);
        dialog->findChild<QPlainTextEdit *>("txnRemarksField")->setPlainText(QStringLiteral(" done "));
        auto *save = dialog->findChild<QPushButton *>("txnSave");
        save->click();
        QVERIFY(fx.backend->waitForHeld("POST", kDeliveries, 1));
        QCOMPARE(save->text(), QStringLiteral("Saving…"));
        save->click();
        QTest::qWait(20);
        fx.backend->release("POST", kDeliveries);
        QTRY_VERIFY(!editDialog());
        const auto posts = fx.backend->requests("POST", kDeliveries);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().json().toObject(),
                 (QJsonObject{{"batch", 1}, {"transaction_id", "in300"}, {"remarks", "done"}}));
        QTRY_COMPARE(screen->rows().size(), 1);
        QCOMPARE(screen->rows().first().value("id").toInt(), 2);
    }

    // The batch id is read from a number or its text; a row without a readable id sends
    // nothing and says so in the dialog.
    void batchIdFromTextOrRefused_data()
    {
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<qint64>("sent"); // 0: nothing is sent
        QTest::newRow("number") << QJsonValue(7) << qint64(7);
        QTest::newRow("text") << QJsonValue("7") << qint64(7);
        QTest::newRow("text with blanks") << QJsonValue(" 12 ") << qint64(12);
        QTest::newRow("letters") << QJsonValue("abc") << qint64(0);
        QTest::newRow("zero text") << QJsonValue("0") << qint64(0);
        QTest::newRow("fraction") << QJsonValue(7.5) << qint64(0);
        QTest::newRow("missing") << QJsonValue() << qint64(0);
    }
    void batchIdFromTextOrRefused()
    {
        QFETCH(QJsonValue, id);
        QFETCH(qint64, sent);
        QJsonObject row = deliveryRow(1, "PENDING", "");
        row.insert("id", id);
        auto *screen = openDesk(QJsonArray{row});
        QVERIFY(screen);
        QCOMPARE(screen->rows().size(), 1);
        fx.backend->on("POST", kDeliveries, FakeBackend::json(201, QJsonObject{}));
        QPointer<QDialog> dialog = openEdit(screen, QStringLiteral("IN40"));
        QVERIFY(dialog);
        auto *error = dialog->findChild<QLabel *>("txnDialogError");
        dialog->findChild<QPushButton *>("txnSave")->click();
        if (sent) {
            QVERIFY(fx.backend->waitForRequests("POST", kDeliveries, 1));
            QCOMPARE(fx.backend->requests("POST", kDeliveries).first().json().toObject().value("batch"),
                     QJsonValue(sent));
            QTRY_VERIFY(!editDialog());
            return;
        }
        QTRY_VERIFY(!dialog || error->isVisible());
        QVERIFY(dialog);
        QCOMPARE(error->text(), QStringLiteral("This row has no valid id; nothing was sent."));
        QTest::qWait(20);
        QCOMPARE(fx.backend->pendingReplies(), 0);
        QCOMPARE(fx.backend->requests("POST", kDeliveries).size(), 0);
        dialog->reject();
    }

    // Clearing a recorded ID asks first; a refusal stays in the dialog with what was typed; a
    // save with no answer ends "Saving…".
    void clearAsksAndFailuresStay()
    {
        auto *screen = openDesk(QJsonArray{deliveryRow(1, "MATCHED", "IN30")});
        QVERIFY(screen);
        fx.backend->on("POST", kDeliveries,
                       FakeBackend::json(400, QJsonObject{{"error", "ID already used"}}));
        QDialog *dialog = openEdit(screen, QString());
        QVERIFY(dialog);
        dialog->findChild<QPushButton *>("txnSave")->click();
        QDialog *question = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *q = w->findChild<QDialog *>("confirmDialog"); q && q->isVisible())
                    question = q;
            return question != nullptr;
        }));
        question->reject(); // keep the ID: nothing is sent
        QTest::qWait(20);
        QCOMPARE(fx.backend->requests("POST", kDeliveries).size(), 0);
        dialog->findChild<QLineEdit *>("txnIdField")->setText(QStringLiteral("IN31"));
        dialog->findChild<QPushButton *>("txnSave")->click();
        QTRY_VERIFY(dialog->findChild<QLabel *>("txnDialogError")->isVisible());
        QCOMPARE(dialog->findChild<QLabel *>("txnDialogError")->text(), QStringLiteral("ID already used"));
        QCOMPARE(dialog->findChild<QLineEdit *>("txnIdField")->text(), QStringLiteral("IN31"));
        QCOMPARE(dialog->findChild<QPushButton *>("txnSave")->text(), QStringLiteral("Save"));
        QVERIFY(dialog->findChild<QPushButton *>("txnSave")->isEnabled());
    }
};

NORVANE_TEST(TstTransactionDesks)

#include "tst_transaction_desks.moc"
