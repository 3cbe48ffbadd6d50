/*
 * Runs the stock desk in a window against a fake backend: its table, detail panel, action sheets,
 * filter bar and available stock report. A typical test starts a session, opens the desk, clicks a
 * batch row, opens a sheet from the panel, then compares the texts shown with the requests the
 * backend recorded. The session must start first, because the helpers put their answers on its
 * backend. Replies are held, queued in sequence or replaced between loads, which sets the order in
 * which reloads, late answers and failures reach the desk.
 */
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/window_fixture.h"
#include "tst_stock_support.h"

#include "core/api_config.h"
#include "core/navigator.h"
#include "core/net/error_text.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/not_current_notice.h"
#include "core/widgets/sheet_host.h"
#include "features/stock/models/stock_table_model.h"
#include "features/stock/screens/available_stock_report_screen.h"
#include "features/stock/screens/stock_dashboard.h"
#include "features/stock/stock_routes.h"
#include "features/stock/widgets/stock_action_sheets.h"
#include "features/stock/widgets/stock_detail_panel.h"
#include "features/stock/widgets/stock_filter_bar.h"
#include "features/stock/widgets/stock_table.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <atomic>

using namespace stock_test;

class TstStockDesk : public QObject
{
    Q_OBJECT

    StockSession m_session;
    // Declared after m_session and so destroyed before it, the same order cleanup() keeps.
    norvane::test::WindowFixture m_fx;

    // Needs a started session. The answers are in place before the page is pushed, because the
    // desk loads its batches on opening. Returns null when the window does not open.
    StockDashboard *openDesk(const QJsonArray &batches, QSize size = QSize(1500, 900))
    {
        m_session.backend->on("GET", kBatches, FakeBackend::json(200, batches));
        m_session.backend->on("GET", kUsers, FakeBackend::json(200, stockUsers()));
        if (!m_fx.open(size, [](Navigator &n) { registerStockRoutes(n); }))
            return nullptr;
        // A blank page gives the panel's sell button a route to land on.
        m_fx.addBlankRoute(QStringLiteral("/sale"));
        return m_fx.push<StockDashboard>(QStringLiteral("/stock"));
    }
    // The desk as an admin sees it after its first load of batches failed.
    StockDashboard *openFailedDesk()
    {
        m_session.start(QStringLiteral("ADMIN"));
        m_session.backend->on("GET", kUsers, FakeBackend::json(200, stockUsers()));
        // Only the batches fail; the users still answer, so the failure on show is that of the
        // batch load.
        m_session.backend->on("GET", kBatches,
                              FakeBackend::json(500, QJsonObject{{"detail", "Stock is down"}}));
        if (!m_fx.open(QSize(1500, 900), [](Navigator &n) { registerStockRoutes(n); }))
            return nullptr;
        auto *desk = m_fx.push<StockDashboard>(QStringLiteral("/stock"));
        auto *state = desk ? desk->findChild<LoadedStateView *>() : nullptr;
        // Reads state without a check, which holds because the return below tests state before it
        // runs this.
        const auto failed = [state] { return state->phase() == LoadedStateView::Phase::Failed; };
        return state && QTest::qWaitFor(failed) ? desk : nullptr;
    }
    // A 900-px desk of one batch with that batch tapped: its detail sheet, or null.
    SheetHost *openNarrowSheet(StockDashboard **desk)
    {
        // The desk is written through the pointer before the batch is tapped, so the caller has it
        // even when no sheet comes and the result is null.
        m_session.start(QStringLiteral("ADMIN"));
        *desk = openDesk(QJsonArray{batchSeven()}, QSize(900, 800));
        // Each step needs the one before: without a desk there is no row to tap, and without a
        // tapped row no panel appears.
        if (!*desk || !tapBatch(*desk, 7) ||
            !QTest::qWaitFor([desk] { return (*desk)->detailPanel() != nullptr; }))
            return nullptr;
        return SheetHost::of((*desk)->detailPanel());
    }
    // Clicks the table's row holding batch id.
    bool tapBatch(StockDashboard *desk, qint64 id)
    {
        // Looks the row up by the id in the model, so tests do not depend on row order. A batch
        // that the filters hide has no row and gives false.
        QTableView *view = desk->table()->view();
        auto *model = desk->table()->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->data(model->index(r, 0), StockTableModel::BatchIdRole).toLongLong() == id) {
                // Mouse events go to the viewport, whose coordinates visualRect() uses; sent to
                // the view itself they would be off by its headers.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(model->index(r, 2)).center());
                // True means that the click left a batch selected.
                return desk->selected().has_value();
            }
        }
        return false;
    }
    // Waits for a sheet to open and returns null when the wait runs out; the wait's own result is
    // dropped because the pointer already tells. To check that no sheet is open, use
    // openSheetNow(), which does not wait.
    StockActionSheet *openSheet() const
    {
        StockActionSheet *sheet = nullptr;
        (void)QTest::qWaitFor([&] {
            // A sheet can be in the window without being open, so the host's state decides, not
            // the mere presence of the widget.
            for (auto *s : m_fx.window->findChildren<StockActionSheet *>())
                if (SheetHost::of(s) && SheetHost::of(s)->isOpen())
                    sheet = s;
            return sheet != nullptr;
        });
        return sheet;
    }
    // A missing or hidden label reads as empty, so old text left in a hidden error label does not
    // count as an error.
    static QString sheetText(StockActionSheet *sheet, const char *name)
    {
        auto *label = sheet->findChild<QLabel *>(QLatin1String(name));
        return label && label->isVisibleTo(sheet) ? label->text() : QString();
    }
    // Replaces the text by typing it key by key, so the field reacts as it does to a user and
    // errors that follow the typing appear. An empty text just clears the field.
    static void fill(StockActionSheet *sheet, const char *name, const QString &text)
    {
        auto *edit = sheet->findChild<QLineEdit *>(QLatin1String(name));
        // A failed QVERIFY in a helper returns from the helper only, though the test is still
        // marked as failed.
        QVERIFY(edit);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    static void pickUser(StockActionSheet *sheet, qint64 id)
    {
        auto *list = sheet->findChild<QListWidget *>(QStringLiteral("sheetUserList"));
        QVERIFY(list);
        // The list is opened through its field only when it is hidden, so a test may have opened
        // the menu already.
        if (!list->isVisibleTo(sheet)) {
            auto *field = sheet->findChild<QPushButton *>(QStringLiteral("sheetUserField"));
            QVERIFY(field);
            QTest::mouseClick(field, Qt::LeftButton);
            QVERIFY(list->isVisibleTo(sheet));
        }
        for (int i = 0; i < list->count(); ++i) {
            // Matched by id, not by name: the users include two called Vikram Shah, 4 and 5.
            if (list->item(i)->data(Qt::UserRole).toLongLong() == id) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(i)).center());
                return;
            }
        }
        // Reached when no entry has the id, for instance for a user the sheet leaves out.
        QFAIL("user not offered");
    }
    // A click on a disabled button does nothing, so pressing a busy sheet is a fair test that
    // nothing is sent twice.
    void press(StockActionSheet *sheet)
    {
        auto *button = sheet->findChild<QPushButton *>(QStringLiteral("sheetSubmit"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Buttons of the same name repeat for each user in the panel; index picks the user, so 1 is
    // the second user's button.
    void clickPanel(StockDashboard *desk, const char *name, int index = 0)
    {
        QVERIFY(desk->detailPanel());
        const auto buttons = desk->detailPanel()->findChildren<QPushButton *>(QLatin1String(name));
        QVERIFY(buttons.size() > index);
        // A click on a disabled button would be lost without a sign, and the test would fail much
        // later.
        QVERIFY(buttons.at(index)->isEnabled());
        QTest::mouseClick(buttons.at(index), Qt::LeftButton);
    }

private slots:
    // The window closes while the backend is still there, so no page outlives the server it talks
    // to.
    void cleanup()
    {
        m_fx.close();
        m_session.stop();
    }

    void allocateRefusesLowRateThenSendsTheBody()
    {
        m_session.start(QStringLiteral("ADMIN"));
        StockDashboard *desk = openDesk(QJsonArray{batchSeven()});
        QVERIFY(desk);
        QVERIFY(tapBatch(desk, 7));
        // Set before the sheet opens, so an allocation sent too early would succeed and show up in
        // the count of requests below.
        m_session.backend->on("POST", kAllocate, FakeBackend::json(201, QJsonObject{}));
        clickPanel(desk, "panelAssign");
        StockActionSheet *sheet = openSheet();
        QVERIFY(sheet);
        pickUser(sheet, 1);
        fill(sheet, "sheetQuantity", QStringLiteral("50"));
        // One below the landing rate of 120: the field's error appears while typing, and pressing
        // the button adds the sheet's own error and sends nothing.
        fill(sheet, "sheetRate", QStringLiteral("119"));
        QCOMPARE(sheetText(sheet, "sheetRateError"),
                 QStringLiteral("Rate must be >= Landing Rate"));
        press(sheet);
        QCOMPARE(sheetText(sheet, "sheetError"),
                 QStringLiteral("Rate cannot be less than Landing Rate (₹120.0)"));
        QCOMPARE(m_session.backend->requests("POST", kAllocate).size(), 0);

        // Equal to the landing rate is enough: 119 is refused and 120 passes.
        fill(sheet, "sheetRate", QStringLiteral("120"));
        QVERIFY(sheetText(sheet, "sheetRateError").isEmpty());
        // Holding the reply keeps the sheet busy for as long as the checks below need.
        m_session.backend->hold("POST", kAllocate);
        press(sheet);
        // Once the request is held at the backend, the sheet is surely in its busy state.
        QVERIFY(m_session.backend->waitForHeld("POST", kAllocate, 1));
        auto *submit = sheet->findChild<QPushButton *>(QStringLiteral("sheetSubmit"));
        QVERIFY(!submit->isEnabled());
        // While busy a small white spinner stands in for the button's text.
        auto *spinner = submit->findChild<QWidget *>(QStringLiteral("sheetSubmitSpinner"));
        QVERIFY(spinner && spinner->isVisibleTo(sheet));
        QVERIFY(submit->text().isEmpty());
        press(sheet); // a second press while busy sends nothing
        m_session.backend->release("POST", kAllocate);
        QVERIFY(m_fx.waitForSnack(QStringLiteral("50 stock allocated successfully")));
        const auto sent = m_session.backend->requests("POST", kAllocate);
        QCOMPARE(sent.size(), 1);
        // The typed texts "50" and "120" travel as numbers, and the user as an id.
        QCOMPARE(sent.first().json(),
                 (QJsonObject{{"batch", 7}, {"user", 1}, {"quantity", 50}, {"rate", 120}}));
        // One load on opening the desk and one after the successful allocation.
        QCOMPARE(m_session.backend->requests("GET", kBatches).size(), 2);
        QVERIFY(!openSheetNow());
    }

    // The allocation sheet's look: the numbers and rupee icons on its fields, the small grey
    // hint, the button's own text when idle, and a user menu as tall as its names (at most 350).
    void allocationSheetLook()
    {
        m_session.start(QStringLiteral("ADMIN"));
        StockDashboard *desk = openDesk(QJsonArray{batchSeven()});
        QVERIFY(desk);
        QVERIFY(tapBatch(desk, 7));
        clickPanel(desk, "panelAssign");
        StockActionSheet *sheet = openSheet();
        QVERIFY(sheet);
        // Pairs each field with the name of the icon it must carry, so both go through the same
        // checks.
        for (const auto &[field, icon] : {std::pair{"sheetQuantity", "numbers"},
                                          std::pair{"sheetRate", "currency_rupee"}}) {
            auto *edit = sheet->findChild<QLineEdit *>(QLatin1String(field));
            QVERIFY(edit);
            QCOMPARE(edit->actions().size(), 1);
            QCOMPARE(edit->actions().first()->property("iconName").toString(),
                     QLatin1String(icon));
            // The name alone is not enough: the icon must also have loaded.
            QVERIFY(!edit->actions().first()->icon().isNull());
        }
        auto *hint = sheet->findChild<QLabel *>(QStringLiteral("sheetRateHint"));
        QCOMPARE(hint->text(), QStringLiteral("Rate should be equal or greater than landing rate"));
        QVERIFY(hint->styleSheet().contains(QStringLiteral("font-size: 12px")));
        auto *submit = sheet->findChild<QPushButton *>(QStringLiteral("sheetSubmit"));
        QCOMPARE(submit->text(), QStringLiteral("Allocate Stock"));
        // The spinner exists while the sheet is idle too, but hidden.
        QVERIFY(!submit->findChild<QWidget *>(QStringLiteral("sheetSubmitSpinner"))
                     ->isVisibleTo(sheet));

        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("sheetUserField")),
                          Qt::LeftButton);
        auto *menu = sheet->findChild<QWidget *>(QStringLiteral("sheetUserMenu"));
        auto *list = sheet->findChild<QListWidget *>(QStringLiteral("sheetUserList"));
        QVERIFY(menu->isVisibleTo(sheet));
        QCOMPARE(list->count(), 3); // the inactive user is no candidate
        // Retried because the menu gets its final height only after a layout pass.
        QTRY_VERIFY(menu->height() <= 350);
        // Every name shows without scrolling: the list is as tall as its rows.
        QCOMPARE(list->verticalScrollBar()->maximum(), 0);
        // The upper bound to the check above: no blank space under the last name. With rows of 40
        // and a frame of 1 the list may be at most 3 * 40 + 2 * 1 = 122 high.
        QVERIFY(list->height() <= 3 * list->sizeHintForRow(0) + 2 * list->frameWidth());
    }

    // The allocation sheet grows when a field error appears, and its button stays inside the
    // window.
    void allocationSheetGrowsWithItsErrors()
    {
        m_session.start(QStringLiteral("ADMIN"));
        // A lower window than the other tests use, so a growing sheet comes nearer to its edge.
        StockDashboard *desk = openDesk(QJsonArray{batchSeven()}, QSize(1280, 720));
        QVERIFY(desk);
        QVERIFY(tapBatch(desk, 7));
        clickPanel(desk, "panelAssign");
        StockActionSheet *sheet = openSheet();
        QVERIFY(sheet);
        SheetHost *host = SheetHost::of(sheet);
        QVERIFY(host);
        pickUser(sheet, 1);
        fill(sheet, "sheetQuantity", QStringLiteral("50"));
        // Lets the layout settle; a height taken too early could make later growth look like the
        // work of the error.
        QTest::qWait(50);
        const int before = host->panel()->height();
        fill(sheet, "sheetRate", QStringLiteral("119"));
        QVERIFY(!sheetText(sheet, "sheetRateError").isEmpty());
        QTRY_VERIFY(host->panel()->height() > before);
        const int withRateError = host->panel()->height();
        // The rate is still 119, so the sheet's own error joins the field's error and the panel
        // has to grow a second time.
        press(sheet);
        QVERIFY(!sheetText(sheet, "sheetError").isEmpty());
        QTRY_VERIFY(host->panel()->height() > withRateError);
        auto *button = sheet->findChild<QPushButton *>(QStringLiteral("sheetSubmit"));
        // The button's place in window coordinates, because its own position is relative to its
        // parent in the sheet.
        const QRect inWindow(button->mapTo(m_fx.window.get(), QPoint(0, 0)), button->size());
        QVERIFY2(m_fx.window->rect().contains(inWindow), "the button left the window");
        auto *scroll = host->findChild<QScrollArea *>(QStringLiteral("stockSheetScroll"));
        QVERIFY(scroll);
        // All of the content shows: nothing is cut behind a scroll bar it need not have.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
    }

    // A movement carries the sheet's idempotency key as its header: the resend after a 502 keeps
    // it, the send after a refusal (400) gets a new one.
    void movementKeyFollowsTheAnswer()
    {
        m_session.start(QStringLiteral("ADMIN"));
        StockDashboard *desk = openDesk(QJsonArray{batchSeven()});
        QVERIFY(desk);
        QVERIFY(tapBatch(desk, 7));
        // Traced: the first send carries key A and gets 502, the second carries A again and gets
        // 400, the third carries a new key B and gets 201.
        m_session.backend->onSequence("POST", kAllocate,
                                      {FakeBackend::json(502, QJsonObject{{"error", "Busy"}}),
                                       FakeBackend::json(400, QJsonObject{{"error", "Held"}}),
                                       FakeBackend::json(201, QJsonObject{})});
        clickPanel(desk, "panelAssign");
        StockActionSheet *sheet = openSheet();
        QVERIFY(sheet);
        pickUser(sheet, 1);
        fill(sheet, "sheetQuantity", QStringLiteral("50"));
        fill(sheet, "sheetRate", QStringLiteral("120"));
        // The sheet closes after the success: held weakly.
        QPointer<StockActionSheet> open(sheet);
        for (int sent = 1; sent <= 3; ++sent) {
            // The sheet must outlive the first two answers; only the third may close it.
            QVERIFY(open);
            press(open);
            // The argument is the total number of posts so far, so each round waits for its own.
            QVERIFY(m_session.backend->waitForRequests("POST", kAllocate, sent));
            // A press while the sheet is busy sends nothing, so the next round has to wait for the
            // answer. After the third one the sheet may be gone, which ends the wait as well.
            QTRY_VERIFY(!open || !open->isBusy());
        }
        QVERIFY(m_fx.waitForSnack(QStringLiteral("50 stock allocated successfully")));
        const auto posts = m_session.backend->requests("POST", kAllocate);
        QCOMPARE(posts.size(), 3);
        const QByteArray first = posts[0].header("Idempotency-Key");
        QVERIFY(!first.isEmpty());
        // The 502 leaves open whether the movement was made, so the same key lets a server
        // recognise the resend as the same movement.
        QCOMPARE(posts[1].header("Idempotency-Key"), first);
        QVERIFY(!posts[2].header("Idempotency-Key").isEmpty());
        // After the 400 the movement is known to be refused, so the next send counts as a new one.
        QVERIFY(posts[2].header("Idempotency-Key") != first);
    }

    // The check after a movement's time-out reloads the desk: found when the user's stock in
    // the batch reads what the movement makes of it, not found when it does not, and unknown
    // when the batch is gone from the reload.
    void movementCheckReadsTheReload_data()
    {
        QTest::addColumn<QJsonArray>("after");
        QTest::addColumn<int>("kind");
        // The batch as it reads after the movement: user 4 still holds 30 and user 1 now holds 5.
        const QJsonArray moved{batchSeven({{"users", QJsonArray{allocationOf(4, "Vikram Shah", 30),
                                                                allocationOf(1, "Asha Rao", 5)}}})};
        QTest::newRow("allocated 5 to Asha") << moved << int(send::CheckResult::Kind::Found);
        QTest::newRow("nothing moved")
            << QJsonArray{batchSeven()} << int(send::CheckResult::Kind::NotFound);
        QTest::newRow("batch gone") << QJsonArray{} << int(send::CheckResult::Kind::Unknown);
    }
    void movementCheckReadsTheReload()
    {
        QFETCH(QJsonArray, after);
        QFETCH(int, kind);
        m_session.start(QStringLiteral("ADMIN"));
        StockDashboard *desk = openDesk(QJsonArray{batchSeven()});
        QVERIFY(desk);
        // The first load has to be over before the answer changes, otherwise the desk might open
        // on the later state and the check would have no earlier one to go by.
        QVERIFY(QTest::qWaitFor([&] { return !desk->isLoading() && !desk->batches().isEmpty(); }));
        m_session.backend->on("GET", kBatches, FakeBackend::json(200, after));
        // Asks about batch 7, user 1 and quantity 5. The reload with Asha Rao (1) holding 5 gives
        // Found; the unchanged batch gives NotFound.
        const send::CheckResult found = norvane::test::await(desk->movementLanded(7, 1, 5));
        QCOMPARE(int(found.kind), kind);
        // The opening load and the check's own reload: the check may not answer from the batches
        // already on show.
        QCOMPARE(m_session.backend->requests("GET", kBatches).size(), 2);
        // Checking only reads; it must not send the movement again.
        QVERIFY(m_session.backend->requests("POST", kAllocate).isEmpty());
    }

    void sheetChecks_data()
    {
        QTest::addColumn<qint64>("user"); // 0: none chosen
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        // Both the user and the quantity are wrong here, which pins the order: the missing user is
        // told first.
        QTest::newRow("no user before a bad quantity") << qint64(0) << "x"
                                                       << ""
                                                       << "Please select a user";
        QTest::newRow("letters") << qint64(1) << "ab"
                                 << ""
                                 << "Enter a valid quantity";
        // Quantities are whole numbers; "1.5" is refused rather than cut to 1.
        QTest::newRow("decimal") << qint64(1) << "1.5"
                                 << ""
                                 << "Enter a valid quantity";
        QTest::newRow("zero") << qint64(1) << "0"
                              << ""
                              << "Enter a valid quantity";
        // One more than the 50 available in the batch.
        QTest::newRow("above available") << qint64(1) << "51"
                                         << ""
                                         << "Only 50 stock available";
        // The whole text must be a number; "12a" is not read as 12. The quantity of 5 is valid, so
        // the check gets as far as the rate.
        QTest::newRow("rate that is no number is refused") << qint64(1) << "5"
                                                           << "12a"
                                                           << "Enter a valid rate";
    }
    void sheetChecks()
    {
        QFETCH(qint64, user);
        QFETCH(QString, quantity);
        QFETCH(QString, rate);
        m_session.start(QStringLiteral("ADMIN"));
        StockDashboard *desk = openDesk(QJsonArray{batchSeven()});
        QVERIFY(desk && tapBatch(desk, 7));
        clickPanel(desk, "panelAssign");
        StockActionSheet *sheet = openSheet();
        QVERIFY(sheet);
        // User 0 leaves the sheet without a choice.
        if (user)
            pickUser(sheet, user);
        fill(sheet, "sheetQuantity", quantity);
        fill(sheet, "sheetRate", rate);
        press(sheet);
        // QTEST fetches the expected "message" column itself, which is why it has no QFETCH above.
        QTEST(sheetText(sheet, "sheetError"), "message");
        QCOMPARE(m_session.backend->requests("POST", kAllocate).size(), 0);
    }

    void refusedMovementShowsTheRightItLacks()
    {
        m_session.start(QStringLiteral("ADMIN"));
        StockDashboard *desk = openDesk(QJsonArray{batchSeven()});
        QVERIFY(desk && tapBatch(desk, 7));
        // The right and the role named in the body go into the sentence the sheet shows, so the
        // text below depends on all three fields.
        m_session.backend->on("POST", kReturn,
                              FakeBackend::json(403, QJsonObject{{"error", "Not allowed"},
                                                                 {"permission", "manage_all_stock"},
                                                                 {"role", "SALES"}}));
        // The first user's button, which belongs to Vikram Shah (4) with his 30.
        clickPanel(desk, "userReturn");
        StockActionSheet *sheet = openSheet();
        QVERIFY(sheet);
        fill(sheet, "sheetQuantity", QStringLiteral("30"));
        press(sheet);
        QVERIFY(QTest::qWaitFor([&] { return !sheetText(sheet, "sheetError").isEmpty(); }));
        QCOMPARE(sheetText(sheet, "sheetError"),
                 QStringLiteral("Not allowed — this screen needs \"manage_all_stock\". Your "
                                "active role \"SALES\" does not have it. Your stock is safe — "
                                "switch to a role that can view stock, or ask an admin to grant "
                                "it."));
        // A return names its user "user_id", where an allocation says "user".
        QCOMPARE(m_session.backend->requests("POST", kReturn).first().json(),
                 (QJsonObject{{"batch", 7}, {"user_id", 4}, {"quantity", 30}}));
        // Only the opening load: a refused movement changed nothing, so the desk does not reload.
        QCOMPARE(m_session.backend->requests("GET", kBatches).size(), 1);
        // The sheet stays open, so the quantity can be changed or the reason read.
        QVERIFY(SheetHost::of(sheet)->isOpen());
    }

    // A movement that got no answer says what was typed is kept, and the sheet keeps it; once
    // the sheet has gone, the desk says no such thing.
    void unsentMovementKeepsTheSheet_data()
    {
        QTest::addColumn<bool>("closeFirst");
        QTest::newRow("sheet open") << false;
        QTest::newRow("sheet closed meanwhile") << true;
    }
    void unsentMovementKeepsTheSheet()
    {
        QFETCH(bool, closeFirst);
        m_session.start(QStringLiteral("ADMIN"));
        StockDashboard *desk = openDesk(QJsonArray{batchSeven()});
        QVERIFY(desk && tapBatch(desk, 7));
        clickPanel(desk, "userReturn");
        StockActionSheet *sheet = openSheet();
        QVERIFY(sheet);
        fill(sheet, "sheetQuantity", QStringLiteral("30"));
        // Listening and closing again yields a local port where nothing answers, so the connection
        // fails quickly instead of running into a time-out.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        const QString base = m_session.backend->baseUrl();
        // Redirected only after the desk has loaded and the sheet is filled, so the movement is
        // the request that gets no answer.
        ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        // Runs on each way out, including the early return and a failed check, so the address does
        // not leak into the next test.
        const auto restore = qScopeGuard([base] { ApiConfig::setBaseUrl(base); });
        // Held weakly because the wait below runs the event loop, during which the sheet could go.
        QPointer<StockActionSheet> kept(sheet);
        press(sheet);
        if (closeFirst) {
            // Dismissed before the test waits for the failure. With the sheet gone nothing typed
            // is kept, so the desk's message is the variant for Typed::Nothing.
            SheetHost::of(sheet)->dismiss();
            QVERIFY(m_fx.waitForSnack(net::unsentText(net::Typed::Nothing)));
            return;
        }
        QVERIFY(QTest::qWaitFor([&] { return kept && !sheetText(sheet, "sheetError").isEmpty(); }));
        // The same failure with the sheet still open: the message says the input is kept, and the
        // checks below hold it to that.
        QCOMPARE(sheetText(sheet, "sheetError"), net::unsentText(net::Typed::Kept));
        QVERIFY(SheetHost::of(sheet)->isOpen());
        QCOMPARE(sheet->findChild<QLineEdit *>(QStringLiteral("sheetQuantity"))->text(),
                 QStringLiteral("30"));
    }

    void transferLeavesOutTheSourceById()
    {
        m_session.start(QStringLiteral("ADMIN"));
        StockDashboard *desk = openDesk(QJsonArray{batchSeven()});
        QVERIFY(desk && tapBatch(desk, 7));
        // The server's message has blanks around it; the snack bar must show it trimmed.
        m_session.backend->on("POST", kTransfer,
                              FakeBackend::json(200, QJsonObject{{"message", " Moved "}}));
        clickPanel(desk, "userTransfer");
        StockActionSheet *sheet = openSheet();
        QVERIFY(sheet);
        // Vikram Shah (4) is the source; his namesake 5 stays, inactive 6 never shows.
        QCOMPARE(sheet->shownCandidates(), (QList<qint64>{1, 5}));
        // The namesake is picked by id, and the body below must carry 5, not the source's 4.
        pickUser(sheet, 5);
        // One more than the 30 that Vikram Shah (4) holds. The limit of a transfer is the source's
        // stock, not the 50 available in the batch.
        fill(sheet, "sheetQuantity", QStringLiteral("31"));
        press(sheet);
        QCOMPARE(sheetText(sheet, "sheetError"), QStringLiteral("Only 30 stock available"));
        fill(sheet, "sheetQuantity", QStringLiteral("30"));
        press(sheet);
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Moved")));
        // No rate was typed, and the key is still sent with the value null; leaving it out would
        // fail this comparison.
        QCOMPARE(m_session.backend->requests("POST", kTransfer).first().json(),
                 (QJsonObject{{"batch", 7},
                              {"from_user", 4},
                              {"to_user", 5},
                              {"quantity", 30},
                              {"rate", QJsonValue::Null}}));
    }

    // A batch without a readable id is left out of the desk and counted aloud; a user's stock
    // without one is never sent.
    void missingIdsAreNeverSent_data()
    {
        // Each value is one that may not be used as an id. It replaces the batch id, while the
        // second batch in the test always has user id 0.
        QTest::addColumn<QJsonValue>("id");
        QTest::newRow("missing") << QJsonValue();
        QTest::newRow("zero") << QJsonValue(0);
        QTest::newRow("negative") << QJsonValue(-4);
        // A fraction is not cut to a whole number: 7.5 must not turn into batch 7.
        QTest::newRow("fraction") << QJsonValue(7.5);
        QTest::newRow("text") << QJsonValue("abc");
    }
    void missingIdsAreNeverSent()
    {
        QFETCH(QJsonValue, id);
        m_session.start(QStringLiteral("ADMIN"));
        QJsonObject noId = batchSeven({{"batch_id", 9}});
        // A null value stands for the "missing" row: the key is taken out instead of being sent as
        // null.
        if (id.isUndefined() || id.isNull())
            noId.remove("batch_id");
        else
            noId.insert("batch_id", id);
        // The batch id is sound here and the user's id is 0, so the batch is shown and its user's
        // movements are refused.
        QJsonObject noUserId = batchSeven();
        noUserId.insert("users", QJsonArray{allocationOf(0, "Vikram Shah", 30)});
        StockDashboard *desk = openDesk(QJsonArray{noId, noUserId});
        QVERIFY(desk);
        QTRY_VERIFY(!desk->isLoading());
        // Two batches came and one is left, batch 7; the note below has to account for the other.
        QCOMPARE(desk->batches().size(), 1);
        QCOMPARE(StockBatch(desk->batches().first()).batchId(), qint64(7));
        auto *note = desk->findChild<QLabel *>(QStringLiteral("loadedStateSkipped"));
        QVERIFY(note && note->isVisibleTo(desk));
        QCOMPARE(note->text(), LoadedStateView::skippedText(1));
        // The remaining batch is the only row, so row 0 is clicked without a search.
        QTableView *view = desk->table()->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(desk->table()->model()->index(0, 2)).center());
        QVERIFY(desk->selected());
        clickPanel(desk, "userReturn");
        StockActionSheet *sheet = openSheet();
        QVERIFY(sheet);
        fill(sheet, "sheetQuantity", QStringLiteral("5"));
        press(sheet);
        // The sheet opens as usual; the missing id is told on submit, before a request is made.
        QVERIFY(sheetText(sheet, "sheetError").contains(QStringLiteral("no user id")));
        QCOMPARE(m_session.backend->requests("POST", kReturn).size(), 0);
    }

    void failureAfterTheSheetClosedShowsOnTheDesk()
    {
        m_session.start(QStringLiteral("ADMIN"));
        StockDashboard *desk = openDesk(QJsonArray{batchSeven()});
        QVERIFY(desk && tapBatch(desk, 7));
        m_session.backend->on("POST", kAllocate,
                              FakeBackend::json(400, QJsonObject{{"message", "Batch locked"}}));
        // The refusal is ready but held, so the sheet can be closed while its request is under
        // way.
        m_session.backend->hold("POST", kAllocate);
        clickPanel(desk, "panelAssign");
        StockActionSheet *sheet = openSheet();
        QVERIFY(sheet);
        pickUser(sheet, 1);
        fill(sheet, "sheetQuantity", QStringLiteral("5"));
        press(sheet);
        // Makes sure the request has left before the sheet goes; a sheet closed earlier would be
        // another case.
        QVERIFY(m_session.backend->waitForHeld("POST", kAllocate, 1));
        SheetHost::of(sheet)->dismiss();
        m_session.backend->release("POST", kAllocate);
        // With no sheet left to show it, the server's refusal appears in the desk's snack bar.
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Batch locked")));
    }

    void movementsCheckTheRightAndTheOwner()
    {
        // Without "manage_all_stock": no allocation; a transfer only of one's own stock.
        m_session.start(QStringLiteral("SALES"), {}, QStringLiteral("vikram shah"));
        // Two users, so the panel has a transfer button for one's own stock (index 0) and one for
        // another user's (index 1).
        QJsonObject mine = batchSeven();
        mine.insert("users",
                    QJsonArray{allocationOf(4, "Vikram Shah", 30), allocationOf(1, "Asha Rao", 5)});
        StockDashboard *desk = openDesk(QJsonArray{mine});
        QVERIFY(desk && !desk->canManageAll());
        QVERIFY(tapBatch(desk, 7));
        // The button is enabled without the right too; the refusal comes on the click.
        clickPanel(desk, "panelAssign");
        QVERIFY(m_fx.waitForSnack(QStringLiteral("You don't have permission")));
        QVERIFY(!openSheetNow());
        clickPanel(desk, "userTransfer", 1); // Asha Rao's stock
        QVERIFY(m_fx.waitForSnack(QStringLiteral("You don't have permission")));
        QVERIFY(!openSheetNow());
        // The session's name is "vikram shah" and the row's is "Vikram Shah": one's own stock is
        // recognised despite the different case.
        clickPanel(desk, "userTransfer", 0); // own stock
        QVERIFY(openSheet());
    }

    // Two loads overlap and the older one answers last. The desk must keep the newer load's batch
    // and drop the late answer.
    void newestLoadWins()
    {
        m_session.start(QStringLiteral("ADMIN"));
        // Shared, so the counter lives as long as the predicate that the backend keeps.
        auto first = std::make_shared<std::atomic<int>>(0);
        // Holds the first request only: the post-increment gives 0 for the first and 1 for the
        // second, which passes.
        m_session.backend->hold("GET", kBatches,
                                [first](const RecordedRequest &) { return (*first)++ == 0; });
        m_session.backend->on("GET", kUsers, FakeBackend::json(200, stockUsers()));
        m_session.backend->on("GET", kBatches,
                              FakeBackend::json(200, QJsonArray{batchSeven({{"batch_id", 8}})}));
        QVERIFY(m_fx.open(QSize(1500, 900), [](Navigator &n) { registerStockRoutes(n); }));
        m_fx.pushRoute(QStringLiteral("/stock"));
        QVERIFY(m_session.backend->waitForHeld("GET", kBatches, 1));
        auto *desk = qobject_cast<StockDashboard *>(m_fx.nav->currentPage());
        QVERIFY(desk);
        // Attached while the first load is held, so the signal it waits for comes from the second
        // load.
        QSignalSpy loaded(desk, &StockDashboard::loadFinished);
        desk->load();
        QVERIFY(loaded.wait());
        // The late answer gets a batch of its own: if the desk took it, it would show batch 9
        // instead of 8.
        m_session.backend->on("GET", kBatches,
                              FakeBackend::json(200, QJsonArray{batchSeven({{"batch_id", 9}})}));
        m_session.backend->release("GET", kBatches);
        // Both requests have been answered by then, the held one last.
        QVERIFY(m_session.backend->waitForReplies("GET", kBatches, 2));
        // Gives the event loop a turn to deliver the late reply before the batches are checked.
        QTest::qWait(0);
        QCOMPARE(desk->batches().size(), 1);
        QCOMPARE(StockBatch(desk->batches().first()).batchId(), qint64(8));
        QVERIFY(!desk->isLoading());
    }

    void refusedLoadShowsTheComposedError()
    {
        m_session.start(QStringLiteral("ADMIN"));
        m_session.backend->on("GET", kUsers, FakeBackend::json(200, stockUsers()));
        // The body names the missing right but no role, so the sentence must leave out the part
        // about the active role.
        m_session.backend->on("GET", kBatches,
                              FakeBackend::json(403, QJsonObject{{"error", "No stock access"},
                                                                 {"permission", "view_stock"}}));
        QVERIFY(m_fx.open(QSize(1500, 900), [](Navigator &n) { registerStockRoutes(n); }));
        auto *desk = m_fx.push<StockDashboard>(QStringLiteral("/stock"));
        QVERIFY(desk);
        QCOMPARE(desk->page(), int(StockDashboard::ErrorPage));
        QVERIFY(desk->errorText().startsWith(
            QStringLiteral("No stock access — this screen needs \"view_stock\". Your stock is")));
        QVERIFY(!desk->errorText().contains(QStringLiteral("active role")));
        // The good answer is in place before Retry is clicked, so the next load succeeds.
        m_session.backend->on("GET", kBatches, FakeBackend::json(200, QJsonArray{batchSeven()}));
        QSignalSpy loaded(desk, &StockDashboard::loadFinished);
        // The failure hides the rows; Retry loads again.
        QVERIFY(!desk->table()->isVisibleTo(desk));
        QTest::mouseClick(desk->findChild<QPushButton *>(QStringLiteral("errorRetryButton")),
                          Qt::LeftButton);
        QVERIFY(loaded.wait());
        QCOMPARE(desk->page(), int(StockDashboard::StockPage));
        QVERIFY(desk->table()->isVisibleTo(desk));
    }

    // A refresh or Try again is the desk again (the filters narrow it in memory): the batches
    // stay on show while it runs and under the not-current notice when it fails; Try again
    // brings the answer back current.
    void failedReloadKeepsTheBatches()
    {
        m_session.start(QStringLiteral("ADMIN"));
        StockDashboard *desk = openDesk(QJsonArray{batchSeven()});
        QVERIFY(desk);
        auto *state = desk->findChild<LoadedStateView *>();
        QVERIFY(state);
        // The helper checks that rows stay on show, so the first load must have put them there.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // The helper is given the failing answer, then the good one, then the way to start a
        // reload, and last the checks of the desk's own state.
        norvane::test::heldReloadKeepsRows(
            *m_session.backend, "GET", kBatches, state, [desk] { return desk->table(); },
            FakeBackend::json(500, QJsonObject{{"detail", "Stock is down"}}),
            FakeBackend::json(200, QJsonArray{batchSeven()}), [desk] { desk->load(); },
            [desk] {
                QCOMPARE(desk->page(), int(StockDashboard::StockPage));
                QCOMPARE(desk->batches().size(), 1);
            });
    }

    // The header's totals are the batches' on show: a failed first load tells none (never
    // "0 batches"), Retry brings them, a failed reload keeps them with the batches.
    void headerTotalsNeverZeroUnderAFailure()
    {
        StockDashboard *desk = openFailedDesk();
        QVERIFY(desk);
        auto *state = desk->findChild<LoadedStateView *>();
        const QString none = QStringLiteral("— batches  ·  — available  ·  — allocated");
        // A dash for each figure: the totals are unknown, which is not the same as zero.
        QCOMPARE(desk->header()->totalsText(), none);

        m_session.backend->on("GET", kBatches, FakeBackend::json(200, QJsonArray{batchSeven()}));
        QSignalSpy loaded(desk, &StockDashboard::loadFinished);
        QTest::mouseClick(desk->findChild<QPushButton *>(QStringLiteral("errorRetryButton")),
                          Qt::LeftButton);
        QVERIFY(loaded.wait());
        // Batch 7 alone, with 50 available and 30 allocated.
        const QString figures = QStringLiteral("1 batches  ·  50 available  ·  30 allocated");
        QCOMPARE(desk->header()->totalsText(), figures);

        m_session.backend->on("GET", kBatches,
                              FakeBackend::json(500, QJsonObject{{"detail", "Stock is down"}}));
        desk->load();
        // The same spy serves again, as wait() returns on a new signal and not on those already
        // recorded.
        QVERIFY(loaded.wait());
        // Stale, not Failed: an earlier answer is still on show, and the totals stay with it.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(desk->header()->totalsText(), figures);
    }

    // The available stock report gets the desk's batches only with an answer on show: after a
    // failed first load it tells no figures and says the list has not loaded (it read
    // "0 Available" over "No available stock found"); after Retry it counts the batches.
    void availableReportTellsOnlyAnAnswer()
    {
        StockDashboard *desk = openFailedDesk();
        QVERIFY(desk);
        // The header's actions share one object name, so the button is found by its text. Returns
        // null when the header has no such action.
        const auto openReport = [&]() -> AvailableStockReportScreen * {
            for (auto *b : desk->header()->findChildren<QAbstractButton *>(
                     QStringLiteral("stockHeaderAction")))
                if (b->text() == u"Available Stock Report") {
                    b->click();
                    return m_fx.waitForPage<AvailableStockReportScreen>();
                }
            return nullptr;
        };

        AvailableStockReportScreen *report = openReport();
        QVERIFY(report);
        QCOMPARE(report->summaryText(), QStringLiteral("— Available  •  — Total  •  — Batches"));
        QVERIFY(report->isEmptyShown());
        QVERIFY(report->findChild<QLabel *>(QStringLiteral("reportEmpty"))
                    ->text()
                    .contains(QStringLiteral("has not loaded")));
        // Without an answer there is nothing to export, so the download is off.
        QVERIFY(!report->findChild<QToolButton *>(QStringLiteral("reportDownload"))->isEnabled());
        // Back to the desk, whose Retry button is needed next; the second report is then opened
        // anew with the batches loaded by then.
        m_fx.nav->pop();
        QTRY_COMPARE(m_fx.nav->currentPage(), desk);

        m_session.backend->on("GET", kBatches, FakeBackend::json(200, QJsonArray{batchSeven()}));
        QSignalSpy loaded(desk, &StockDashboard::loadFinished);
        QTest::mouseClick(desk->findChild<QPushButton *>(QStringLiteral("errorRetryButton")),
                          Qt::LeftButton);
        QVERIFY(loaded.wait());
        report = openReport();
        QVERIFY(report);
        // The figures of batch 7: 50 available out of 100.
        QCOMPARE(report->summaryText(), QStringLiteral("50 Available  •  100 Total  •  1 Batches"));
        QVERIFY(!report->isEmptyShown());
    }

    // The narrow layout's detail sheet covers the desk: a failed reload puts the not-current
    // notice over the panel in the sheet, and its Try again brings the batch back current.
    void narrowSheetKeepsThePanelUnderTheNotice()
    {
        StockDashboard *desk = nullptr;
        SheetHost *sheet = openNarrowSheet(&desk);
        QVERIFY(sheet && sheet->isOpen());
        // Looked up anew for each check, so no pointer is kept over a reload.
        auto notice = [sheet] {
            return sheet->findChild<NotCurrentNotice *>(QStringLiteral("stockSheetNotCurrent"));
        };
        // The notice is there from the start, but hidden while the batches are current.
        QVERIFY(notice() && !notice()->isVisibleTo(sheet));

        m_session.backend->on("GET", kBatches,
                              FakeBackend::json(500, QJsonObject{{"detail", "Stock is down"}}));
        QSignalSpy loaded(desk, &StockDashboard::loadFinished);
        desk->load();
        QVERIFY(loaded.wait());
        QVERIFY(notice()->isVisibleTo(sheet));
        QVERIFY(notice()->message().contains(QStringLiteral("Stock is down")));
        // The failed reload must leave the panel in the same sheet, not close it or build another.
        QVERIFY(desk->detailPanel() && SheetHost::of(desk->detailPanel()) == sheet);

        // A changed figure, 19 instead of 50, shows that Try again brought in the new answer and
        // did not merely hide the notice.
        m_session.backend->on(
            "GET", kBatches,
            FakeBackend::json(200, QJsonArray{batchSeven({{"qty_available_for_sale", 19}})}));
        QTest::mouseClick(notice()->retryButton(), Qt::LeftButton);
        QVERIFY(loaded.wait());
        QVERIFY(!notice()->isVisibleTo(sheet));
        QTRY_COMPARE(desk->detailPanel()
                         ->findChild<QLabel *>(QStringLiteral("panelAvailableFigure"))
                         ->text(),
                     QStringLiteral("19/100"));
    }

    // The narrow detail sheet belongs to the desk's page: Sell Shares opens the sale form over
    // the desk, sheet and all (the sheet stood over the form, and the first Back only closed it).
    void narrowSheetStaysWithTheDesk()
    {
        StockDashboard *desk = nullptr;
        // Held weakly: the sheet may be hidden or deleted once the sale page is on top, and the
        // last check accepts both.
        QPointer<SheetHost> sheet = openNarrowSheet(&desk);
        QVERIFY(sheet && sheet->isVisible());
        clickPanel(desk, "panelSell");
        QTRY_COMPARE(m_fx.nav->currentRoute(), QStringLiteral("/sale"));
        QTRY_VERIFY(!sheet || !sheet->isVisible());
    }

    void selectionFollowsReloadsByBatchId()
    {
        m_session.start(QStringLiteral("ADMIN"));
        StockDashboard *desk = openDesk(QJsonArray{batchSeven()});
        QVERIFY(desk && tapBatch(desk, 7));
        // Finds the label on each call, so the check reads the panel as it is after the reload.
        auto figure = [desk] {
            return desk->detailPanel()
                ->findChild<QLabel *>(QStringLiteral("panelAvailableFigure"))
                ->text();
        };
        QCOMPARE(figure(), QStringLiteral("50/100"));
        // Same batch id with a new figure: the selection stays and the panel shows 19/100.
        m_session.backend->on(
            "GET", kBatches,
            FakeBackend::json(200, QJsonArray{batchSeven({{"qty_available_for_sale", 19}})}));
        QSignalSpy loaded(desk, &StockDashboard::loadFinished);
        desk->load();
        QVERIFY(loaded.wait());
        QCOMPARE(figure(), QStringLiteral("19/100"));
        // Batch 7 is gone and batch 8 takes its row. The selection must end, not pass to whatever
        // now stands in the same place.
        m_session.backend->on("GET", kBatches,
                              FakeBackend::json(200, QJsonArray{batchSeven({{"batch_id", 8}})}));
        desk->load();
        QVERIFY(loaded.wait());
        QVERIFY(!desk->selected());
        // Gives the event loop a turn, so a panel that is removed later than the selection is gone
        // too.
        QTest::qWait(0);
        QVERIFY(!desk->detailPanel());
    }

    void sellHandsTheBatchMapAndReloadsAfter()
    {
        m_session.start(QStringLiteral("ADMIN"));
        // A selling rate the fixture is given here, to be found again in the map handed to the
        // sale page.
        StockDashboard *desk = openDesk(QJsonArray{batchSeven({{"selling_rate", 140}})});
        QVERIFY(desk && tapBatch(desk, 7));
        clickPanel(desk, "panelSell");
        QVERIFY(m_fx.waitForRoute(QStringLiteral("/sale")));
        // The sale page gets the batch as a map under "stockBatch", with the keys the backend
        // uses.
        const QVariantMap batch =
            Navigator::arguments(m_fx.nav->currentPage()).value("stockBatch").toMap();
        QCOMPARE(batch.value("product").toString(), QStringLiteral("ORBIT"));
        QCOMPARE(batch.value("selling_rate").toInt(), 140);
        QCOMPARE(batch.value("qty_available_for_sale").toInt(), 50);
        // Leaving the sale page makes the desk load again, as a sale may have changed the stock:
        // one load on opening and one on return.
        m_fx.nav->pop();
        QVERIFY(QTest::qWaitFor(
            [&] { return m_session.backend->requests("GET", kBatches).size() == 2; }));
    }

    void narrowLayoutShowsThePanelInASheet()
    {
        StockDashboard *desk = nullptr;
        SheetHost *sheet = openNarrowSheet(&desk);
        QVERIFY(sheet && sheet->isOpen());
        // Closing the sheet must clear the selection as well, since in the narrow layout the sheet
        // is where the selected batch is shown.
        sheet->dismiss();
        QVERIFY(QTest::qWaitFor([&] { return !desk->selected(); }));
    }

    void barsFollowTheRight_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("manager");
        QTest::newRow("manager") << "ADMIN" << true;
        QTest::newRow("sales user") << "SALES" << false;
    }
    void barsFollowTheRight()
    {
        QFETCH(QString, role);
        QFETCH(bool, manager);
        m_session.start(role);
        // A second batch with nothing available, which tells the two roles' tables apart.
        QJsonObject soldOut = batchSeven({{"batch_id", 3}, {"qty_available_for_sale", 0}});
        StockDashboard *desk = openDesk(QJsonArray{batchSeven(), soldOut});
        QVERIFY(desk);
        StockFilterBar *bar = desk->filterBar();
        QCOMPARE(bar->searchField()->isEnabled(), manager);
        QCOMPARE(bar->stockTile()->isEnabled(), manager);
        QCOMPARE(bar->userTile()->isVisibleTo(bar), manager);
        QCOMPARE(bar->exportButton()->isVisibleTo(bar), manager);
        auto *toggle = bar->findChild<QPushButton *>(QStringLiteral("stockSoldOutToggle"));
        QCOMPARE(toggle->isVisibleTo(bar), !manager);
        QStringList labels;
        for (auto *b :
             desk->header()->findChildren<QAbstractButton *>(QStringLiteral("stockHeaderAction")))
            labels << b->text();
        const QStringList expected = manager
                                         ? QStringList{"User Allocations", "Available Stock Report"}
                                         : QStringList{"My Allocations"};
        QCOMPARE(labels, expected);
        // The manager sees both batches. The sales user sees one, as sold-out batches are hidden
        // until the toggle is clicked.
        QCOMPARE(desk->table()->model()->rowCount(), manager ? 2 : 1);
        // With a batch hidden the footer also gives the full count, "of 2", so the short table
        // does not pass for the whole stock.
        QCOMPARE(desk->table()->footerText(),
                 manager ? QStringLiteral("2 batches") : QStringLiteral("1 batch  ·  of 2"));
        if (!manager) {
            QTest::mouseClick(toggle, Qt::LeftButton);
            QCOMPARE(desk->table()->model()->rowCount(), 2);
        } else {
            // The filter leaves one of the two rows, and the tile shows the filter's label instead
            // of its key.
            bar->stockTile()->choose(QStringLiteral("stock_zero_pending"));
            QCOMPARE(desk->table()->model()->rowCount(), 1);
            QCOMPARE(bar->stockTile()->shownText(), QStringLiteral("Stock 0 Pending"));
            // nullopt takes the filter off: the tile goes back to its default text and both rows
            // return.
            bar->stockTile()->choose(std::nullopt);
            QCOMPARE(bar->stockTile()->shownText(), QStringLiteral("All stock"));
            QCOMPARE(desk->table()->model()->rowCount(), 2);
        }
    }

private:
    // Looks once and does not wait. Tests use it to check that no sheet is open, where openSheet()
    // would spend its whole time-out before giving null.
    bool openSheetNow() const
    {
        for (auto *s : m_fx.window->findChildren<StockActionSheet *>())
            if (SheetHost::of(s) && SheetHost::of(s)->isOpen())
                return true;
        return false;
    }
};
NORVANE_TEST(TstStockDesk)

#include "tst_stock_desk.moc"
