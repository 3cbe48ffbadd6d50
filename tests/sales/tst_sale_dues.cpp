/*
 * Drives the due payments screen in a window over the fake backend and checks what a user would
 * see for given server answers. Each window test goes through openDues, which sets up the fixture,
 * queues the answers and opens the route; after that the test searches, clicks or reloads and
 * reads the screen and its model. The summary, the table and the cards all follow the same
 * filtered rows, so a search must change them together. The filter test needs no window and calls
 * the model's static match directly.
 */
#include "support/norvane_test.h"
#include "tst_sale_transfer_support.h"
#include "support/newest_load.h"

#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "features/sales/models/due_payments_model.h"
#include "features/sales/screens/pending_receivables_screen.h"
#include "features/sales/widgets/transfer_cell_delegate.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using namespace sale_transfer_test;
using Screen = PendingReceivablesScreen;

namespace {

// The amounts fit together, so a total can be worked out by hand: 1250.5 × 100 is 125050, plus
// 18.76 stamp duty and no tcs gives 125068.76 gross, and less the 100000 already paid leaves
// 25068.76 net. Overrides replace single keys; passing QJsonValue() sends a JSON null.
QJsonObject dueRow(const QString &code, const QJsonObject &overrides = {})
{
    return withKeys(QJsonObject{{"sale_person", "Asha Rao"},
                                {"client_name", "Meera Iyer"},
                                {"ba_name", "Kiran Shah"},
                                {"deal_code", code},
                                {"date", "2025-03-05"},
                                {"product_category", "Pharma"},
                                {"product_name", "Orbit Pharma"},
                                {"landing_rate", 1250.5},
                                {"quantity", 100},
                                {"stamp_duty", 18.76},
                                {"tcs", 0},
                                {"gross_payable", 125068.76},
                                {"already_paid", 100000},
                                {"net_payable", 25068.76}},
                    overrides);
}

} // namespace

// My due payments: the summary, the search, the wide table and the narrow cards, and the
// failed load.
class TstSaleDues : public QObject
{
    Q_OBJECT

    SaleTransferFixture fx;

    // The answers are queued before the route is pushed, because opening the screen starts the
    // first load. They are served in order, so a test lists one for the first load and one for
    // each reload or retry it makes. The caller must check the result with QVERIFY, since that
    // macro only returns from the function it stands in.
    Screen *openDues(const QList<FakeBackend::Response> &answers, QSize size = QSize(1400, 900))
    {
        fx.setUp({QStringLiteral("view_sales")}, size);
        fx.backend->onSequence("GET", kDues, answers);
        fx.pushRoute(sales_routes::pendingReceivables());
        return fx.waitForPage<Screen>();
    }

private slots:
    // Qt Test runs this after every test and data row, also when a check has failed midway. The
    // filter rows never call openDues, so tearing down must also work on a fixture that was not
    // set up.
    void cleanup() { fx.tearDown(); }

    // Which rows a search keeps.
    void filter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("match");
        QTest::newRow("blank") << QStringLiteral("   ") << true;
        QTest::newRow("code, capitals and blanks") << QStringLiteral("  sale-0 ") << true;
        QTest::newRow("associate only") << QStringLiteral("kiran") << true;
        // The query spans the end of the client name and the start of the associate name, so
        // comparing it with one field at a time would miss it.
        QTest::newRow("across the names") << QStringLiteral("iyer kir") << true;
        QTest::newRow("sale person") << QStringLiteral("ASHA") << true;
        QTest::newRow("product") << QStringLiteral("orbit") << true;
        QTest::newRow("category is not searched") << QStringLiteral("pharma x") << false;
        // In this row 2025 occurs in the date and nowhere else, so a match could only come from
        // searching the date.
        QTest::newRow("date is not searched") << QStringLiteral("2025") << false;
    }
    void filter()
    {
        QFETCH(QString, query);
        QFETCH(bool, match);
        QCOMPARE(DuePaymentsModel::matches(dueRow(QStringLiteral("SALE-01")), query), match);
    }

    // The summary counts and totals the rows shown (text amounts with grouping read as their
    // value); the table shows values as sent; searching narrows all of it and numbers restart.
    void summaryAndTable()
    {
        auto *screen = openDues({FakeBackend::json(
            200, QJsonArray{dueRow("SALE-01"),
                            dueRow("SALE-02", {{"client_name", "Rahul Verma"},
                                               {"ba_name", QJsonValue()},
                                               {"net_payable", "1,50,000.50"}}),
                            dueRow("SALE-03", {{"client_name", "Sana Qureshi"},
                                               {"net_payable", QJsonValue()}})})});
        QVERIFY(screen);
        // The tester belongs to the screen, so it keeps checking the model's signals and indexes
        // through all the searches below and goes when the screen does.
        new QAbstractItemModelTester(screen->model(), screen);
        QCOMPARE(screen->page(), int(Screen::ContentPage));
        QCOMPARE(screen->body(), int(Screen::TableBody));
        QCOMPARE(screen->summaryCount(), "3 Deals Due");
        // 25068.76 + 150000.50 + 0 for the null amount gives 175069.26, shown with Indian
        // grouping.
        QCOMPARE(screen->summaryTotal(), QStringLiteral("₹1,75,069.26"));
        DuePaymentsModel *m = screen->model();
        // Cells keep what the server sent: text stays text with its commas, a number gets no
        // padding to two decimals, and null gives an empty cell.
        QCOMPARE(m->index(1, DuePaymentsModel::NetColumn).data().toString(), "1,50,000.50");
        QCOMPARE(m->index(0, DuePaymentsModel::LandingColumn).data().toString(), "1250.5");
        QCOMPARE(m->index(1, DuePaymentsModel::AssociateColumn).data().toString(), QString());

        // The results are compared without waiting, so the filter has to run as soon as the text
        // changes.
        screen->searchField()->setText(QStringLiteral("rahul"));
        QCOMPARE(screen->summaryCount(), "1 Deal Due");
        QCOMPARE(screen->summaryTotal(), QStringLiteral("₹1,50,000.50"));
        // The row was second in the answer, yet it is numbered 1, as numbers count the rows shown.
        QCOMPARE(m->index(0, DuePaymentsModel::NumberColumn).data().toString(), "1");
        QCOMPARE(m->index(0, DuePaymentsModel::DealCodeColumn).data().toString(), "SALE-02");

        screen->searchField()->setText(QStringLiteral("nobody"));
        QCOMPARE(screen->summaryCount(), "0 Deals Due");
        QCOMPARE(screen->summaryTotal(), QStringLiteral("₹0.00"));
        QCOMPARE(screen->body(), int(Screen::EmptyBody));
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("All receivables are settled")));

        // All three rows are back at once, with no wait for a request, so the model must keep the
        // full list while it is filtered.
        screen->searchField()->clear();
        QCOMPARE(screen->summaryCount(), "3 Deals Due");
    }

    // The deal code's copy mark in the wide table copies the code.
    void tableCopiesTheDealCode()
    {
        auto *screen = openDues({FakeBackend::json(200, QJsonArray{dueRow("SALE-07")})});
        QVERIFY(screen);
        // An earlier copy of the same code would otherwise let the final comparison pass without a
        // click.
        QGuiApplication::clipboard()->clear();
        QTableView *view = screen->table()->view();
        const QModelIndex index = view->model()->index(0, DuePaymentsModel::DealCodeColumn);
        // The table can be wider than its viewport, and a mouse click only reaches a cell that is
        // scrolled into view.
        view->scrollTo(index);
        const QRect r = TransferCellDelegate::hitRect(view->visualRect(index), index,
                                                      TransferCellDelegate::Hit::Copy);
        // An empty rectangle means the cell has no copy mark, and its centre would be no place to
        // click.
        QVERIFY(!r.isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("SALE-07"));
    }

    // A reload answered after a newer one changes nothing.
    void newestLoadWins()
    {
        auto *screen = openDues({FakeBackend::json(200, QJsonArray{dueRow("SALE-01")})});
        QVERIFY(screen);
        QTRY_COMPARE(screen->summaryCount(), "1 Deal Due");
        // The older answer has two rows and the newer one has one, so the outcome shows which of
        // them was kept. The action only starts a load and does not wait for it, which lets two
        // loads overlap. The returned text is empty on success and is the failure message
        // otherwise.
        const QString failure = norvane::test::olderAnswerLoses(
            *fx.backend,
            {"GET", kDues, FakeBackend::json(200, QJsonArray{dueRow("OLD-1"), dueRow("OLD-2")}),
             FakeBackend::json(200, QJsonArray{dueRow("NEW-1")}),
             [screen] { QCoro::Task<> t = screen->load(); },
             [screen] {
                 // The count alone proves nothing, since the first load also left one row; the
                 // deal code tells them apart.
                 return screen->model()->rowCount() == 1 &&
                        screen->model()
                                ->index(0, DuePaymentsModel::DealCodeColumn)
                                .data()
                                .toString() == QLatin1String("NEW-1");
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(screen->summaryCount(), "1 Deal Due");
    }

    // Cards below 640 pixels of width, the table from 640.
    void layoutSwitch_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cards");
        // The two widths sit on either side of the limit, so an off-by-one in the comparison fails
        // one of the rows.
        QTest::newRow("639") << 639 << true;
        QTest::newRow("640") << 640 << false;
    }
    void layoutSwitch()
    {
        QFETCH(int, width);
        QFETCH(bool, cards);
        auto *screen = openDues(
            {FakeBackend::json(200, QJsonArray{dueRow("SALE-01", {{"quantity", QJsonValue()}}),
                                               dueRow("SALE-02")})},
            QSize(width, 800));
        QVERIFY(screen);
        // The layout follows the screen's own width, so the test waits until the window's size has
        // reached it.
        QTRY_COMPARE(screen->width(), width);
        QCOMPARE(screen->body(), int(cards ? Screen::CardsBody : Screen::TableBody));
        if (!cards)
            return;
        const QList<QWidget *> shown = screen->cards();
        QCOMPARE(shown.size(), 2);
        // A null quantity leaves the label with nothing behind it, instead of a 0 or the word
        // null.
        QCOMPARE(
            norvane::test::child<QLabel>(shown.first(), QStringLiteral("dueCardProduct"))->text(),
            QStringLiteral("Orbit Pharma  •  Qty "));
        QCOMPARE(norvane::test::child<QLabel>(shown.first(), QStringLiteral("dueCardBy"))->text(),
                 QStringLiteral("By Asha Rao  •  2025-03-05"));
        // Like the table, the card shows the amount as sent, without the grouping and rupee sign
        // of the summary.
        QCOMPARE(norvane::test::child<QLabel>(shown.first(), QStringLiteral("dueStatDue"))->text(),
                 QStringLiteral("25068.76"));
        screen->searchField()->setText(QStringLiteral("sale-02"));
        QCOMPARE(screen->cards().size(), 1);
    }

    // A failed load replaces the body with the failure and Retry (a refusal included); a
    // retry that succeeds shows the rows.
    void loadFailure()
    {
        auto *screen = openDues({FakeBackend::json(403, QJsonObject{{"detail", "Not your dues"}}),
                                 FakeBackend::json(200, QJsonArray{dueRow("SALE-01")})});
        QVERIFY(screen);
        QCOMPARE(screen->page(), int(Screen::ErrorPage));
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("Couldn't load due payments")));
        QVERIFY(screen->errorText().contains(QStringLiteral("Not your dues")));
        // Retry loads again and so takes the second queued answer.
        norvane::test::click(screen, QStringLiteral("errorRetryButton"));
        QTRY_COMPARE(screen->page(), int(Screen::ContentPage));
        QCOMPARE(screen->summaryCount(), "1 Deal Due");
    }

    // A failed refresh keeps the summary and rows under the not-current notice; Try again
    // brings the new ones.
    void failedRefreshKeepsTheDues()
    {
        // The answers serve, in order, the first load, the refresh that fails and the retry from
        // the notice.
        auto *screen =
            openDues({FakeBackend::json(200, QJsonArray{dueRow("SALE-01")}),
                      FakeBackend::json(500, QJsonObject{{"detail", "Dues are down"}}),
                      FakeBackend::json(200, QJsonArray{dueRow("SALE-01"), dueRow("SALE-02")})});
        QVERIFY(screen);
        QTRY_COMPARE(screen->page(), int(Screen::ContentPage));
        QCOMPARE(screen->summaryCount(), "1 Deal Due");
        auto *state = screen->findChild<LoadedStateView *>();
        QVERIFY(state);
        detach(screen->load());
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        // This is the difference from a failed first load: there are rows to keep, so the error
        // page must not take over.
        QCOMPARE(screen->page(), int(Screen::ContentPage));
        QCOMPARE(screen->summaryCount(), "1 Deal Due");
        QVERIFY(state->content()->isVisible());
        QVERIFY(norvane::test::child<QWidget>(screen, "loadedStateStale")->isVisible());
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("Dues are down")));
        norvane::test::click(screen, QStringLiteral("loadedStateStaleRetry"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(screen->summaryCount(), "2 Deals Due");
        // The notice stays in the widget tree after the recovery and is only hidden, so visibility
        // is what counts.
        QVERIFY(!norvane::test::child<QWidget>(screen, "loadedStateStale")->isVisible());
    }
};

// The class is declared in a .cpp file, so the moc output has to be included here, after the
// class, for its slots and meta-object to exist.
NORVANE_TEST(TstSaleDues)
#include "tst_sale_dues.moc"
