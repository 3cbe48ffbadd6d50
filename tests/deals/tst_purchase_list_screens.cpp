#include "support/norvane_test.h"
#include "tst_purchase_list_support.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/deals/models/purchase_queue_model.h"
#include "features/deals/screens/buy_share_list_screen.h"
#include "features/deals/screens/deleted_purchase_screen.h"
#include "features/deals/screens/purchase_approval_screen.h"
#include "features/deals/widgets/purchase_row_entrance.h"

#include <QHeaderView>

using namespace purchase_list_test;

namespace {

QJsonObject pendingRow(qint64 id)
{
    return purchase(id, {{"status", "PENDING"}, {"created_at", "2024-03-05T10:00:00Z"}});
}

QJsonObject binRow(qint64 id)
{
    return {{"id", id},
            {"deal_code", QStringLiteral("BUY-%1").arg(id)},
            {"product", "Orbit Pharma"},
            {"supplier", "Venkat Traders"},
            {"deleted_by", "Asha Rao"}};
}

// The widths of the table's columns, summed.
int columnsWidth(const ResizableDataTable *table)
{
    const QHeaderView *header = table->view()->horizontalHeader();
    int total = 0;
    for (int i = 0; i < header->count(); ++i)
        total += header->sectionSize(i);
    return total;
}

// The darkest pixel of the view's rows; light means that nothing of them is drawn.
int darkestRowPixel(QTableView *view)
{
    const QImage shot = view->viewport()->grab().toImage();
    const int rows = view->model()->rowCount();
    const QRect area = view->visualRect(view->model()->index(0, 0))
                           .united(view->visualRect(view->model()->index(rows - 1, 0)));
    int darkest = 255;
    for (int y = area.top(); y <= std::min(area.bottom(), shot.height() - 1); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            darkest = std::min(darkest, shot.pixelColor(x, y).lightness());
    }
    return darkest;
}

} // namespace

// The recycle bin's and the approval queue's columns fill the window, also after it grew;
// the user's own widths still count.
class TstPurchaseTablesFill : public QObject
{
    Q_OBJECT

    Fixture fx;

private slots:
    void cleanup() { fx.tearDown(); }

    void columnsFillTheWindow_data()
    {
        QTest::addColumn<bool>("queue"); // else the recycle bin
        QTest::newRow("recycle bin") << false;
        QTest::newRow("approval queue") << true;
    }
    void columnsFillTheWindow()
    {
        QFETCH(bool, queue);
        fx.setUp();
        ResizableDataTable *table = nullptr;
        if (queue) {
            fx.backend->on("GET", kPurchases,
                           FakeBackend::json(200, QJsonArray{pendingRow(1), pendingRow(2)}));
            auto *screen = fx.open<PurchaseApprovalScreen>(purchase_list_routes::approvalQueue());
            QVERIFY(screen);
            table = screen->table();
        } else {
            fx.backend->on("GET", kDeleted, FakeBackend::json(200, QJsonArray{binRow(1)}));
            auto *screen = fx.open<DeletedPurchaseScreen>(purchase_list_routes::deletedPurchases());
            QVERIFY(screen);
            table = screen->table();
        }
        QWidget *viewport = table->view()->viewport();
        QTRY_COMPARE(columnsWidth(table), viewport->width());

        fx.window->resize(1900, 900);
        QTRY_VERIFY(viewport->width() > 1700);
        QTRY_COMPARE(columnsWidth(table), viewport->width());

        // A column the user widened past the window keeps its width: the table scrolls.
        table->sizes()->resizeBy(QStringLiteral("c0"), 800);
        table->sizes()->resizeBy(QStringLiteral("c2"), 800);
        QTRY_VERIFY(columnsWidth(table) > viewport->width());
        QCOMPARE(table->view()->horizontalHeader()->sectionSize(0),
                 qRound(table->sizes()->widthOf(QStringLiteral("c0"))));
        table->sizes()->resetAll();
        QTRY_COMPARE(columnsWidth(table), viewport->width());
    }
};

NORVANE_TEST(TstPurchaseTablesFill)

// The approval queue's rows slide in after a load: each rises 30 px into its place while it
// fades in, row r over 300 ms + 50 ms × r.
class TstQueueRowEntrance : public QObject
{
    Q_OBJECT

    Fixture fx;

private slots:
    void cleanup() { fx.tearDown(); }

    void frames_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<qreal>("opacity");
        QTest::newRow("first row at the start") << 0 << 0 << 30.0 << 0.0;
        QTest::newRow("first row halfway") << 0 << 150 << 15.0 << 0.5;
        QTest::newRow("first row arrived") << 0 << 300 << 0.0 << 1.0;
        QTest::newRow("third row halfway (400 ms)") << 2 << 200 << 15.0 << 0.5;
        QTest::newRow("third row when the first arrived") << 2 << 300 << 7.5 << 0.75;
        QTest::newRow("eleventh row arrived (800 ms)") << 10 << 800 << 0.0 << 1.0;
        QTest::newRow("long after") << 3 << 60000 << 0.0 << 1.0;
    }
    void frames()
    {
        QFETCH(int, row);
        QFETCH(int, elapsed);
        QFETCH(qreal, offset);
        QFETCH(qreal, opacity);
        const PurchaseRowEntrance::Frame frame = PurchaseRowEntrance::frameAt(row, elapsed);
        QCOMPARE(frame.offset, offset);
        QCOMPARE(frame.opacity, opacity);
    }

    // While the table fades in, a picture of the window shows the page behind it, never an
    // unpainted (black) area.
    void fadeInIsPainted()
    {
        fx.setUp();
        fx.backend->on("GET", kPurchases, FakeBackend::json(200, QJsonArray{pendingRow(1)}));
        auto *screen = fx.open<PurchaseApprovalScreen>(purchase_list_routes::approvalQueue());
        QVERIFY(screen);
        QTRY_VERIFY(!screen->isLoading());
        QTest::qWait(200); // under way
        QWidget *table = screen->table();
        const QImage shot = fx.window->grab().toImage();
        const QPoint inside = table->mapTo(fx.window.get(), table->rect().center());
        const QColor pixel = shot.pixelColor(inside * shot.devicePixelRatio());
        QVERIFY2(pixel.lightness() > 200, qPrintable(pixel.name()));
    }

    // Drawn: nothing of the rows at the first frame, every row in place once they arrived,
    // and again after a reload.
    void rowsDrawnWhereTheEntranceHasThem()
    {
        fx.setUp();
        const auto rows = QJsonArray{pendingRow(1), pendingRow(2), pendingRow(3)};
        fx.backend->on("GET", kPurchases, FakeBackend::json(200, rows));
        auto *screen = fx.open<PurchaseApprovalScreen>(purchase_list_routes::approvalQueue());
        QVERIFY(screen);
        PurchaseRowEntrance *entrance = screen->entrance();
        QTableView *view = screen->table()->view();
        QVERIFY(entrance->isRunning());
        auto now = std::make_shared<qint64>(0);
        entrance->setClock([now] { return *now; });
        screen->table()->setGraphicsEffect(nullptr); // the table's own fade-in is not looked at

        QVERIFY2(darkestRowPixel(view) > 200, "rows are drawn before they enter");
        QCOMPARE(entrance->frame(2), (PurchaseRowEntrance::Frame{30, 0}));
        *now = 350; // the first two have arrived, the third is under way
        QCOMPARE(entrance->frame(1), PurchaseRowEntrance::Frame{});
        QVERIFY(entrance->frame(2).opacity < 1);
        QVERIFY(entrance->isRunning());
        *now = 400; // the last row has arrived: the entrance ends by itself
        QTRY_VERIFY(!entrance->isRunning());
        QVERIFY2(darkestRowPixel(view) < 120, "rows are not drawn once they arrived");

        *now = 0;
        detach(screen->load());
        QTRY_VERIFY(!screen->isLoading());
        QVERIFY(entrance->isRunning());
        QCOMPARE(entrance->frame(0), (PurchaseRowEntrance::Frame{30, 0}));
    }
};

NORVANE_TEST(TstQueueRowEntrance)

// One failure is told once: a first load that fails shows the failure with its retry in place
// of the rows, and nothing else; a failed reload (every load of these lists reads the same
// list) keeps the rows under the not-current notice, told there alone.
class TstPurchaseListFailureToldOnce : public QObject
{
    Q_OBJECT

    Fixture fx;

private slots:
    void cleanup() { fx.tearDown(); }

    void failureToldOnce_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("buy report") << "buy report";
        QTest::newRow("approval queue") << "approval queue";
        QTest::newRow("recycle bin") << "recycle bin";
    }
    void failureToldOnce()
    {
        QFETCH(QString, screen);
        fx.setUp();
        const bool bin = screen == QLatin1String("recycle bin");
        const QString path = bin ? kDeleted : kPurchases;
        const QJsonArray rows{bin ? binRow(1) : pendingRow(1)};
        QJsonObject approved = purchase(1);
        fx.backend->onSequence(
            "GET", path,
            {FakeBackend::json(500, QJsonObject{{"error", "Database down"}}),
             FakeBackend::json(200,
                               screen == QLatin1String("buy report") ? QJsonArray{approved} : rows),
             FakeBackend::json(500, QJsonObject{{"error", "Database down"}})});
        QWidget *page = nullptr;
        std::function<QCoro::Task<>()> reload;
        std::function<bool()> loading;
        if (screen == QLatin1String("buy report")) {
            auto *s = fx.open<BuyShareListScreen>(purchase_list_routes::buyList());
            page = s;
            reload = [s] { return s->load(); };
            loading = [s] { return s->isLoading(); };
        } else if (bin) {
            auto *s = fx.open<DeletedPurchaseScreen>(purchase_list_routes::deletedPurchases());
            page = s;
            reload = [s] { return s->load(); };
            loading = [s] { return s->isLoading(); };
        } else {
            auto *s = fx.open<PurchaseApprovalScreen>(purchase_list_routes::approvalQueue());
            page = s;
            reload = [s] { return s->load(); };
            loading = [s] { return s->isLoading(); };
        }
        QVERIFY(page);
        auto *error = norvane::test::child<ErrorRetryBlock>(page, "loadedStateError");
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->message(), QStringLiteral("Error: Database down"));
        QCOMPARE(fx.snackText(), QString());

        norvane::test::click(error, "errorRetryButton");
        QTRY_COMPARE(fx.requests("GET", path).size(), 2);
        QTRY_VERIFY(!loading());
        QVERIFY(!error->isVisible());

        // A failed reload, told once, by the notice over the rows.
        detach(reload());
        QTRY_VERIFY(!loading());
        auto *state = page->findChild<LoadedStateView *>();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        auto *notice = norvane::test::child<QWidget>(state, "loadedStateStale");
        QTRY_VERIFY(notice->isVisible());
        QVERIFY(!error->isVisible());
        QVERIFY(norvane::test::showsText(notice, QStringLiteral("Error: Database down")));
        QVERIFY(state->content()->isVisible());
        QCOMPARE(fx.snackText(), QString());
        QCOMPARE(fx.requests("GET", path).size(), 3);
    }
};

NORVANE_TEST(TstPurchaseListFailureToldOnce)
#include "tst_purchase_list_screens.moc"
