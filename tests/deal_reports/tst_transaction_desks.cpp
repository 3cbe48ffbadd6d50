/*
 * Drives the delivery desk against a fake backend, from the list and its filters to the edit
 * dialog and its saves. A page test goes through openDesk(), which starts the fixture, scripts the
 * list and hands the screen back once it shows rows or the empty state; the test then changes the
 * scripted answers before it causes a reload or a save. openEdit() builds on that and needs at
 * least one row. Two checks need no page: one paints cells into an image and counts dark pixels,
 * the other calls the static applySaved().
 */
#include "app/mouse_drag_scroller.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "tst_deal_reports_support.h"
#include <QScrollBar>
#include <QTableView>

#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "features/deal_reports/frame/report_cell_delegate.h"
#include "features/deal_reports/frame/report_rows_model.h"
#include "features/deal_reports/transactions/transaction_id_screen.h"

#include <QDialog>
#include <QStyleOptionViewItem>
#include <QPainter>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace deal_reports_test;

namespace {

const QString kDeliveries = QStringLiteral("/api/crm/delivery-transactions/");

// Only id 2 gets remarks, which gives the wrapping check one filled row and one blank one. Further
// keys, such as buy_code, come in through the last argument.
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

// The visibility test skips a dialog that was closed but not yet deleted. Null means that none is
// open, and the save tests wait for that to know the dialog has closed.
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

    // Call it once per test, since it also sets up the fixture. An empty array ends in the Empty
    // phase and counts as loaded; a failed load reaches neither phase, so the wait runs out and
    // the caller gets null.
    DeliveryTransactionScreen *openDesk(const QJsonArray &rows, QSize size = QSize(1400, 900))
    {
        fx.setUp(size);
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
        // The edit is started without waiting for its end, because the test itself must fill in
        // and close the dialog.
        detach(screen->editTransactionId(screen->rows().first()));
        QDialog *dialog = nullptr;
        // The condition also stores the dialog it finds, so the variable is set once the wait
        // succeeds.
        if (!QTest::qWaitFor([&] { return (dialog = editDialog()) != nullptr; }))
            return nullptr;
        dialog->findChild<QLineEdit *>("txnIdField")->setText(txn);
        return dialog;
    }

private slots:
    // The desk's rows follow a drag of the pointer, down and sideways, as they do the wheel.
    void rowsFollowThePointersDrag()
    {
        // Installed before the desk opens, so it is in place when the press below arrives.
        MouseDragScroller::install();
        QJsonArray rows;
        for (int i = 1; i <= 40; ++i)
            rows.append(deliveryRow(i, "PENDING", ""));
        auto *screen = openDesk(rows);
        QVERIFY(screen);
        auto *view = screen->findChild<QTableView *>();
        QVERIFY(view);
        QWidget *viewport = view->viewport();
        // The scroll range is known only after layout, and with nothing to scroll the drag would
        // prove nothing.
        QTRY_VERIFY(view->verticalScrollBar()->maximum() > 0);
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        // The press starts near the bottom edge to leave room for 150 pixels of travel upwards.
        const QPoint from(viewport->width() / 2, viewport->height() - 20);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // Fifteen moves of 10 pixels make a gradual drag; the release repeats the last position,
        // so it adds no travel.
        for (int i = 1; i <= 15; ++i)
            QTest::mouseMove(viewport, from - QPoint(0, 10 * i));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, from - QPoint(0, 150));
        // Asking for 100 of the 150 pixels leaves slack for movement spent before scrolling
        // begins. It also requires scrolling by pixel, as 40 rows scrolled by item could not reach
        // 100.
        QVERIFY(view->verticalScrollBar()->value() >= 100);
    }

    void cleanup() { fx.tearDown(); }

    // The row's action stays in view at the table's right edge, however wide the columns are,
    // level with its row; its button is a single action (an edit icon, no menu arrow) and opens
    // the row's dialog.
    void actionStaysInView_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }
    void actionStaysInView()
    {
        QFETCH(QSize, size);
        QJsonArray rows;
        // The buy_code key brings in the optional "Buy Code" column, which makes the table wider.
        for (int i = 1; i <= 30; ++i)
            rows.append(deliveryRow(i, "PENDING", i == 2 ? "IN30" : "", {{"buy_code", "B-1"}}));
        auto *screen = openDesk(rows, size);
        QVERIFY(screen);
        auto *table = screen->findChild<QTableView *>(QStringLiteral("resizableDataTableView"));
        QVERIFY(table);
        QTRY_VERIFY(table->horizontalScrollBar()->maximum() > 0); // wider than the window
        auto *pinned = screen->findChild<QTableView *>(QStringLiteral("txnPinnedAction"));
        QVERIFY(pinned);
        QTRY_VERIFY(pinned->isVisible());
        auto *model = screen->findChild<ReportRowsModel *>();
        // The action is the model's last column, and the pinned view is asked about it with the
        // same model's indexes.
        const int action = model->columnCount() - 1;
        QCOMPARE(model->headerData(action, Qt::Horizontal).toString(), QStringLiteral("Action"));
        QCOMPARE(model->index(0, action).data(report_cells::ActionIconRole).toString(),
                 QStringLiteral("edit"));
        // The main table and the pinned one have separate viewports, so their rectangles can be
        // compared only after both are mapped to the screen widget.
        const QRect room(table->viewport()->mapTo(screen, QPoint()), table->viewport()->size());
        for (int scroll : {0, table->horizontalScrollBar()->maximum() / 2}) {
            table->horizontalScrollBar()->setValue(scroll);
            const QRect cell = pinned->visualRect(model->index(1, action));
            const QRect shown(pinned->viewport()->mapTo(screen, cell.topLeft()), cell.size());
            QVERIFY2(room.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4 outside")
                                                          .arg(shown.x())
                                                          .arg(shown.y())
                                                          .arg(shown.width())
                                                          .arg(shown.height())));
            // Row 1 is measured in both views: column 0 in the main table, the action column in
            // the pinned one. Equal tops mean the button is level with its row.
            const QRect row = table->visualRect(model->index(1, 0));
            QCOMPARE(shown.top(), table->viewport()->mapTo(screen, row.topLeft()).y());
        }
        // Scrolled down, the pinned column follows the rows.
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        QCOMPARE(pinned->verticalScrollBar()->value(), table->verticalScrollBar()->value());
        // Back to the top, so that row 0 is on show for the click below.
        table->verticalScrollBar()->setValue(0);
        // The delegate's own function gives the button's place, so the click follows it if the
        // layout changes.
        const QRect button = ReportCellDelegate::buttonRect(
            pinned->visualRect(model->index(0, action)));
        QTest::mouseClick(pinned->viewport(), Qt::LeftButton, {}, button.center());
        QTRY_VERIFY(editDialog());
        // Closed here so that no dialog is left open when the fixture is torn down.
        editDialog()->reject();
    }

    // A single action's button carries its icon and no menu arrow; an action menu's keeps
    // the arrow.
    void singleActionHasNoMenuArrow()
    {
        // Both columns derive the same "Enter" text and differ only in the icon that the single
        // one adds through extra, so a difference in the painting comes from that icon.
        report_columns::Column menu{"Action", {}, report_columns::Cell::Action};
        menu.derive = [](const QJsonObject &) { return QJsonValue(QStringLiteral("Enter")); };
        ReportRowsModel menuModel({menu});
        // One empty object is enough for a row, since derive does not look at its contents.
        menuModel.setRows({QJsonObject{}});
        report_columns::Column single = menu;
        single.extra = [](const QJsonObject &, int role) -> QVariant {
            return role == report_cells::ActionIconRole ? QVariant(QStringLiteral("edit"))
                                                        : QVariant();
        };
        ReportRowsModel singleModel({single});
        singleModel.setRows({QJsonObject{}});
        ReportCellDelegate delegate(nullptr);
        const QRect cell(0, 0, 110, 46);
        const QRect button = ReportCellDelegate::buttonRect(cell);
        // Paints the cell on white and counts the pixels in the area that are darker than gray
        // 200. A fresh image for each call keeps one model's ink out of the other's count.
        const auto inkAt = [&](ReportRowsModel &model, const QRect &area) {
            QImage image(cell.size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = cell;
            delegate.paint(&painter, option, model.index(0, 0));
            // Painting must be finished before the pixels are read.
            painter.end();
            int ink = 0;
            // QRect's bottom() and right() are the last pixels inside the rectangle, hence the <=
            // in both loops.
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    ink += qGray(image.pixel(x, y)) < 200;
            return ink;
        };
        // Both areas are 16 by 16 pixels, centred on the button's height: one starts 20 pixels
        // before its right edge, the other 9 pixels after its left edge. They must follow the
        // delegate's layout if that moves.
        const QRect arrowArea(button.right() - 20, button.center().y() - 8, 16, 16);
        const QRect iconArea(button.left() + 9, button.center().y() - 8, 16, 16);
        // This shows that the arrow really falls inside the area; without it, the zero in the next
        // check could come from looking in the wrong place.
        QVERIFY(inkAt(menuModel, arrowArea) > 0);
        QCOMPARE(inkAt(singleModel, arrowArea), 0);
        // Rules out that the single button passed above because nothing was painted.
        QVERIFY(inkAt(singleModel, iconArea) > 0);
    }


    // Pending first; "All" sends no status; the pending count and the empty text.
    void filtersAndEmptyText()
    {
        auto *screen = openDesk(QJsonArray{});
        QVERIFY(screen);
        QCOMPARE(fx.backend->requests("GET", kDeliveries).first().query.toString(),
                 QStringLiteral("status=PENDING"));
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("Nothing pending — every one has a transaction ID.")));
        // The new answer goes in before the click, as the chip causes the next request. "ODD" is a
        // status the desk does not know.
        fx.backend->on("GET", kDeliveries,
                       FakeBackend::json(200, QJsonArray{deliveryRow(1, "PENDING", ""),
                                                         deliveryRow(2, "MATCHED", "IN30"),
                                                         deliveryRow(3, "ODD", "")}));
        norvane::test::click(screen, QStringLiteral("txnChipAll"));
        // The opening load was the first request and the chip's is the second; waiting for two
        // keeps last() from reading the old one.
        QVERIFY(fx.backend->waitForRequests("GET", kDeliveries, 2));
        QCOMPARE(fx.backend->requests("GET", kDeliveries).last().query.toString(), QString());
        QTRY_COMPARE(screen->rows().size(), 3);
        // Only id 1 counts. The row with the status "ODD" reads "Pending" in the table, as checked
        // below, but is not part of this number.
        QCOMPARE(screen->findChild<QLabel *>("txnPendingCount")->text(), QStringLiteral("1 pending"));
        auto *model = screen->findChild<ReportRowsModel *>();
        QCOMPARE(model->index(2, 1).data().toString(), QStringLiteral("Pending"));
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Matched"));
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("-"));
        // Remarks wrap over two lines; a blank one is the plain "-".
        int remarks = -1;
        // The column is found by its heading, so the check does not depend on its position; -1
        // would mean it was not there.
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String("Remarks"))
                remarks = c;
        QVERIFY(remarks > 0);
        QVERIFY(!model->index(0, remarks).data(report_cells::WrapRole).toBool());
        QVERIFY(model->index(1, remarks).data(report_cells::WrapRole).toBool());
        const int action = model->columnCount() - 1;
        // The button says "Enter" while the row has no transaction ID and "Edit" once it has one.
        QCOMPARE(model->index(0, action).data(report_cells::ActionTextRole).toString(), "Enter");
        QCOMPARE(model->index(1, action).data(report_cells::ActionTextRole).toString(), "Edit");
        // "Buy Code" shows only while some row has the key.
        QVERIFY(!screen->visibleColumnKeys().contains("buy_code"));
        // A null value is used on purpose: the key's presence shows the column, whatever it holds.
        fx.backend->on("GET", kDeliveries,
                       FakeBackend::json(200, QJsonArray{deliveryRow(1, "PENDING", "",
                                                                     {{"buy_code", QJsonValue()}})}));
        detach(screen->load());
        QTRY_VERIFY(screen->visibleColumnKeys().contains("buy_code"));
    }

    // A refresh of the same filters that fails keeps the rows under the not-current notice;
    // another status chip that fails shows the failure, never the earlier chip's rows.
    void failedLoads()
    {
        const QJsonArray rows{deliveryRow(1, "PENDING", ""), deliveryRow(2, "PENDING", "")};
        auto *screen = openDesk(rows);
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>();
        const auto down = FakeBackend::json(500, QJsonObject{{"error", "busy"}});
        // The helper gets the failing answer and the good one, a way to find the table, the click
        // that reloads, and a check that both rows are still there.
        norvane::test::heldReloadKeepsRows(
            *fx.backend, "GET", kDeliveries, state,
            [screen] { return screen->findChild<QWidget *>("txnTable"); }, down,
            FakeBackend::json(200, rows),
            [screen] { norvane::test::click(screen, QStringLiteral("txnRefresh")); },
            [screen] { QCOMPARE(screen->rows().size(), 2); });
        // Checks that fail inside the helper do not end this function, so it must return by
        // itself.
        if (QTest::currentTestFailed())
            return;
        // A refresh repeats the filter in use.
        QCOMPARE(fx.backend->requests("GET", kDeliveries).last().query.toString(),
                 QStringLiteral("status=PENDING"));

        // Changing the chip changes the question, so the rows on show no longer answer it and must
        // not stay visible as they do after a failed refresh.
        fx.backend->on("GET", kDeliveries, down);
        norvane::test::click(screen, QStringLiteral("txnChipAll"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!screen->findChild<QWidget *>("txnTable")->isVisible());
    }

    // The row after a save: an ID is MATCHED, a blank PENDING; a filtered list lets it go
    // when its status no longer matches.
    void applySaved_data()
    {
        QTest::addColumn<QString>("txn");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("status");
        // When the row is not kept there is nothing to compare, so the status is left blank in
        // these cases.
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
        // The row starts as PENDING with an old ID, so the result has to come from the new text.
        // "IN30" makes it MATCHED: under the filter PENDING that no longer fits and no row comes
        // back, while an empty filter lets any status stay.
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
        // Set after openDesk(), so the first list has loaded and only the reload after the save
        // fails.
        fx.backend->on("GET", kDeliveries, FakeBackend::json(500, QJsonObject{{"error", "busy"}}));
        // Holding the answer keeps the dialog in its saving state long enough to read the button
        // and press it again.
        fx.backend->hold("POST", kDeliveries);
        // The blanks around the ID and the remarks are trimmed before sending, but the case is
        // kept: " in300 " goes out as "in300".
        QDialog *dialog = openEdit(screen, QStringLiteral(" in300 "));
        QVERIFY(dialog);
        dialog->findChild<QPlainTextEdit *>("txnRemarksField")->setPlainText(QStringLiteral(" done "));
        auto *save = dialog->findChild<QPushButton *>("txnSave");
        save->click();
        QVERIFY(fx.backend->waitForHeld("POST", kDeliveries, 1));
        QCOMPARE(save->text(), QStringLiteral("Saving…"));
        save->click();
        // Gives a second request time to appear before the first is released.
        QTest::qWait(20);
        fx.backend->release("POST", kDeliveries);
        QTRY_VERIFY(!editDialog());
        const auto posts = fx.backend->requests("POST", kDeliveries);
        QCOMPARE(posts.size(), 1);
        // The row's id is sent as "batch", along with the two trimmed texts.
        QCOMPARE(posts.first().json().toObject(),
                 (QJsonObject{{"batch", 1}, {"transaction_id", "in300"}, {"remarks", "done"}}));
        // The list can no longer be fetched, so the row can only have gone through the desk's own
        // update after the save.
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
        // A fraction is refused, not cut down to 7.
        QTest::newRow("fraction") << QJsonValue(7.5) << qint64(0);
        // This puts a null under "id", in place of the number deliveryRow() had set.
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
        // A row with an unreadable id is still listed; it is refused only at the save.
        QCOMPARE(screen->rows().size(), 1);
        fx.backend->on("POST", kDeliveries, FakeBackend::json(201, QJsonObject{}));
        // The dialog may be deleted when it closes, and the QPointer then turns null where a plain
        // pointer would dangle.
        QPointer<QDialog> dialog = openEdit(screen, QStringLiteral("IN40"));
        QVERIFY(dialog);
        auto *error = dialog->findChild<QLabel *>("txnDialogError");
        dialog->findChild<QPushButton *>("txnSave")->click();
        if (sent) {
            QVERIFY(fx.backend->waitForRequests("POST", kDeliveries, 1));
            // The batch goes out as a JSON number even when the row held text, so " 12 " is sent
            // as 12.
            QCOMPARE(fx.backend->requests("POST", kDeliveries).first().json().toObject().value("batch"),
                     QJsonValue(sent));
            QTRY_VERIFY(!editDialog());
            return;
        }
        // Waits for either outcome. The dialog is tested first, because the label must not be
        // touched once its dialog is gone; the next check then requires that it stayed open.
        QTRY_VERIFY(!dialog || error->isVisible());
        QVERIFY(dialog);
        QCOMPARE(error->text(), QStringLiteral("This row has no valid id; nothing was sent."));
        // Time for a request sent by mistake to show up in the counts below.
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
        // Only the second save gets this far; the first stops at the question.
        fx.backend->on("POST", kDeliveries,
                       FakeBackend::json(400, QJsonObject{{"error", "ID already used"}}));
        // An empty field on a row that has an ID means clearing it, which is what brings up the
        // question.
        QDialog *dialog = openEdit(screen, QString());
        QVERIFY(dialog);
        dialog->findChild<QPushButton *>("txnSave")->click();
        QDialog *question = nullptr;
        // The question is a second dialog over the edit dialog, so it is searched for by its own
        // name among the top-level windows.
        QVERIFY(QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *q = w->findChild<QDialog *>("confirmDialog"); q && q->isVisible())
                    question = q;
            return question != nullptr;
        }));
        question->reject(); // keep the ID: nothing is sent
        QTest::qWait(20);
        QCOMPARE(fx.backend->requests("POST", kDeliveries).size(), 0);
        // Replacing the ID with another one asks nothing, so this save goes straight to the server
        // and meets the refusal.
        dialog->findChild<QLineEdit *>("txnIdField")->setText(QStringLiteral("IN31"));
        dialog->findChild<QPushButton *>("txnSave")->click();
        QTRY_VERIFY(dialog->findChild<QLabel *>("txnDialogError")->isVisible());
        QCOMPARE(dialog->findChild<QLabel *>("txnDialogError")->text(), QStringLiteral("ID already used"));
        // The typed ID is still there and the button is back to an enabled "Save", so the user can
        // correct the text and try again.
        QCOMPARE(dialog->findChild<QLineEdit *>("txnIdField")->text(), QStringLiteral("IN31"));
        QCOMPARE(dialog->findChild<QPushButton *>("txnSave")->text(), QStringLiteral("Save"));
        QVERIFY(dialog->findChild<QPushButton *>("txnSave")->isEnabled());
    }
};

NORVANE_TEST(TstTransactionDesks)

#include "tst_transaction_desks.moc"
