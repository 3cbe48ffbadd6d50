/*
 * Runs the payment register screen in a real window against a fake backend that hands out prepared
 * answers in order, one for each load. openRegister() signs in, sets up the answers and pushes the
 * screen. The tests then change filters, search, reload or export, and read the pills, the table
 * and the requests sent. waitForLoads() counts requests from the start of the test, so its number
 * rises with every load. The search works on the rows already loaded, while the other filters send
 * a new request.
 */
#include "support/norvane_test.h"

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/newest_load.h"
#include "support/signed_in_backend.h"
#include "support/window_fixture.h"
#include "support/xlsx_reader.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "features/payments/models/payment_register_model.h"
#include "features/payments/payments_routes.h"
#include "features/payments/screens/payment_list_screen.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using Screen = PaymentListScreen;

namespace {

const QString kPaymentRegisterPath = QStringLiteral("/api/crm/payments/");

// A vendor payment of 1,000 rupees whose codes follow from id, so that rows can be told apart. Its
// vendor name makes "kiran" match unless a test replaces it.
QJsonObject paymentRegisterRow(int id, const QJsonObject &overrides = {})
{
    QJsonObject row{{"id", id},
                    {"group_code", QStringLiteral("TEMP_%1").arg(id)},
                    {"payment_type", "PAY"},
                    {"pay_to_category", "VENDOR"},
                    {"status", "APPROVED"},
                    {"payment_amount", 1000},
                    {"payment_date", "2025-05-02"},
                    {"payment_mode", "NEFT"},
                    {"utr_no", QStringLiteral("UTR%1").arg(id)},
                    {"bank_name", "HDFC"},
                    {"vendor_name", "Kiran Traders"},
                    {"purchase_code", QStringLiteral("BUY-%1").arg(id)},
                    {"remaining_vendor", 0},
                    {"approved_at", "2025-05-02T09:15:00Z"}};
    // insert() replaces a key that is already there. An override of QJsonValue() therefore leaves
    // the key in place with null; it does not remove it.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        row.insert(it.key(), *it);
    return row;
}

} // namespace

class TstPaymentRegisterScreen : public QObject
{
    Q_OBJECT

    norvane::test::WindowFixture fx;
    // Made anew for each test by openRegister(). The request counts start again with it.
    std::unique_ptr<FakeBackend> backend;

    // Opens the register for a signed-in user. answers must cover each load the test causes, the
    // first one included, in the order they happen.
    Screen *openRegister(const QList<FakeBackend::Response> &answers)
    {
        auto &store = norvane::test::startSignedIn(backend);
        // Neither a superuser nor holding any permission; rowOpensDetail() relies on this when it
        // expects no reversal.
        store[TokenStorage::kIsSuperuser] = QStringLiteral("false");
        store[TokenStorage::kPermissions] = QStringLiteral("[]");
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        backend->onSequence("GET", kPaymentRegisterPath, answers);
        fx.open(
            QSize(1280, 800),
            [](Navigator &n) {
                // A plain page to start from, so that the register is pushed on top of something
                // as it is in use.
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                registerPaymentRoutes(n);
            },
            QStringLiteral("/home"));
        return fx.push<Screen>(payments_routes::paymentList());
    }

    // Needs at least one request made already, since last() on an empty list is not allowed.
    QUrlQuery lastQuery() const
    {
        return backend->requests("GET", kPaymentRegisterPath).last().query;
    }

    // Both parts are needed: the request may be out while its answer is still awaited, and
    // isLoading() alone may still be false before the request goes out.
    bool waitForLoads(Screen *screen, int n)
    {
        return backend->waitForRequests("GET", kPaymentRegisterPath, n) &&
               QTest::qWaitFor([screen] { return !screen->isLoading(); });
    }

    // Waits until the proxy has taken over the text, because the field passes it on with a delay.
    // Counts read before that would belong to the old search.
    void typeSearch(Screen *screen, const QString &text)
    {
        screen->searchField()->setText(text);
        QVERIFY(QTest::qWaitFor([screen, text] { return screen->proxy()->query() == text; }));
    }

private slots:
    // The window goes first, while the backend its screen talks to still exists.
    void cleanup()
    {
        fx.close();
        backend.reset();
    }

    // The year starts on 1 April, so January to March belong to the year before: 31 March 2026
    // gives 1 April 2025, and the next day starts a new one.
    void financialYear_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("start");
        QTest::newRow("31 March") << QDate(2026, 3, 31) << QDate(2025, 4, 1);
        QTest::newRow("1 April") << QDate(2026, 4, 1) << QDate(2026, 4, 1);
        QTest::newRow("15 January") << QDate(2026, 1, 15) << QDate(2025, 4, 1);
        QTest::newRow("31 December") << QDate(2025, 12, 31) << QDate(2025, 4, 1);
    }
    void financialYear()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, start);
        QCOMPARE(payment_register::financialYearStart(today), start);
    }

    void filterSummary()
    {
        payment_register::Filters f;
        // No filter and a search of blanks count as nothing set, which gives an empty text and not
        // a line of empty parts.
        QCOMPARE(payment_register::filterSummary(f, QStringLiteral("  ")), QString());
        // The range has a start but no end, which the summary words as "to today".
        f.from = QDate(2025, 4, 1);
        f.type = QStringLiteral("RECEIVE");
        f.payee = QStringLiteral("STAMP_DUTY");
        // The codes appear as words, and the search is trimmed before it is quoted.
        QCOMPARE(payment_register::filterSummary(f, QStringLiteral(" kiran ")),
                 QStringLiteral("Dates: 01-04-25 to today  |  Type: Received  |  Payee: Stamp "
                                "Duty  |  Search: \"kiran\""));
    }

    // The first load asks from the start of the financial year; the rows, the count and total
    // pills, and the cells as the register shows them.
    void loadsAndShows()
    {
        Screen *screen = openRegister({FakeBackend::json(
            200, QJsonArray{paymentRegisterRow(1, {{"payment_amount", "1,500.50"},
                                                   {"remaining_vendor", 1250.5},
                                                   {"screenshot", "/media/p1.pdf"}}),
                            paymentRegisterRow(2, {{"payment_type", "RECEIVE"},
                                                   {"client_name", "Meera Iyer"},
                                                   {"vendor_name", QJsonValue()}}),
                            paymentRegisterRow(3, {{"pay_to_category", "TDS"}})})});
        QVERIFY(screen);
        // Watches the proxy for the rest of the test and fails it when the model's signals and its
        // contents disagree.
        QAbstractItemModelTester tester(screen->proxy());
        const QUrlQuery q = lastQuery();
        QCOMPARE(q.queryItemValue("status"), QStringLiteral("APPROVED"));
        // Worked out from today's date in India and not written as a fixed day, so the test holds
        // in any year.
        QCOMPARE(q.queryItemValue("date_from"),
                 date_utils::apiDate(payment_register::financialYearStart(date_utils::todayIst())));
        // An open end is left out of the request, not sent as an empty value.
        QVERIFY(!q.hasQueryItem("date_to"));
        QCOMPARE(screen->body(), int(Screen::TableBody));
        QCOMPARE(screen->countText(), QStringLiteral("3 payments"));
        // 1,500.50 from the first row and the default 1,000 from each of the other two.
        QCOMPARE(screen->totalText(), QStringLiteral("Total ₹3,500.50"));

        // Cells are read from the source model, where rows stand in the order of the answer
        // whatever the proxy does with them.
        auto *m = screen->model();
        using namespace payment_register;
        const auto cell = [m](int row, int column) {
            return m->index(row, column).data().toString();
        };
        QCOMPARE(m->columnCount(), 30);
        QCOMPARE(cell(0, PaymentForColumn), QStringLiteral("Vendor Payment"));
        QCOMPARE(cell(1, PaymentForColumn), QStringLiteral("Client Receipt"));
        QCOMPARE(cell(2, PaymentForColumn), QStringLiteral("TDS Payment"));
        QCOMPARE(cell(0, DateColumn), QStringLiteral("02-05-25"));
        QCOMPARE(cell(0, AmountColumn), QStringLiteral("₹1,500.50"));
        // An amount still open is shown with "pending", and the default 0 of the next row reads
        // "Completed".
        QCOMPARE(cell(0, RemainingVendorColumn), QStringLiteral("₹1,250.50 pending"));
        QCOMPARE(cell(1, RemainingVendorColumn), QStringLiteral("Completed"));
        // The vendor name is null in this row, and the cell shows a dash instead of staying blank.
        QCOMPARE(cell(1, VendorColumn), QStringLiteral("-"));
        QCOMPARE(cell(0, ApprovedDateColumn), QStringLiteral("02-05-25"));
        // approved_at is 09:15 UTC. India is 5 hours 30 minutes ahead, which makes 14:45 on the
        // same day.
        QCOMPARE(cell(0, ApprovedTimeColumn), QStringLiteral("02:45 PM"));
        QCOMPARE(cell(0, ScreenshotColumn), QStringLiteral("View"));
        QCOMPARE(cell(1, ScreenshotColumn), QStringLiteral("-"));
        // The row has no has_ba key at all; missing reads as "No".
        QCOMPARE(cell(0, HasAssociateColumn), QStringLiteral("No"));
    }

    // A late answer to an older load is dropped: the newer rows stand.
    void newestLoadWins()
    {
        Screen *screen = openRegister({FakeBackend::json(200, QJsonArray{paymentRegisterRow(1)})});
        QVERIFY(screen);
        QVERIFY(waitForLoads(screen, 1));
        // The older load brings three rows and the newer one two, so the row count tells whose
        // answer stands. The helper returns an empty text when all went well, or else what went
        // wrong.
        const QString failure = norvane::test::olderAnswerLoses(*backend, {
            "GET", kPaymentRegisterPath,
            FakeBackend::json(200, QJsonArray{paymentRegisterRow(1), paymentRegisterRow(2),
                                              paymentRegisterRow(3)}),
            FakeBackend::json(200, QJsonArray{paymentRegisterRow(4), paymentRegisterRow(5)}),
            [screen] { detach(screen->load()); },
            [screen] { return !screen->isLoading() && screen->model()->rowCount() == 2; },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(screen->countText(), QStringLiteral("2 payments"));
    }

    // A row opens the payment's detail sheet over the register; it offers no reversal to a
    // user without the right.
    void rowOpensDetail()
    {
        Screen *screen = openRegister(
            {FakeBackend::json(200, QJsonArray{paymentRegisterRow(1, {{"status", "APPROVED"}})})});
        QVERIFY(screen);
        auto *view = screen->findChild<QTableView *>();
        QVERIFY(view);
        const QModelIndex index = view->model()->index(0, payment_register::DateColumn);
        // The table has 30 columns, so the cell may lie outside the visible part; the click below
        // needs it in view.
        view->scrollTo(index);
        // Item views take mouse events on their viewport, and visualRect() is given in its
        // coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        QWidget *sheet = nullptr;
        // The sheet is looked up again on each try, since it may not exist yet right after the
        // click.
        QVERIFY(QTest::qWaitFor([&] {
            sheet = fx.window->findChild<QWidget *>(QStringLiteral("paymentDetailSheet"));
            return sheet && sheet->isVisible();
        }));
        // Either is fine: no button at all, or one that is hidden.
        QVERIFY(!sheet->findChild<QPushButton *>(QStringLiteral("reversePayment")) ||
                !sheet->findChild<QPushButton *>(QStringLiteral("reversePayment"))->isVisible());
        QTest::mouseClick(sheet->findChild<QWidget *>(QStringLiteral("paymentDetailClose")),
                          Qt::LeftButton);
        // Looked up afresh and not through sheet, which would dangle if closing deletes the
        // widget.
        QTRY_VERIFY(
            !fx.window->findChild<QWidget *>(QStringLiteral("paymentDetailSheet")) ||
            !fx.window->findChild<QWidget *>(QStringLiteral("paymentDetailSheet"))->isVisible());
    }

    // The search narrows after the debounce; the pills count and total what is shown; amounts
    // typed with grouping find their row.
    void search_data()
    {
        // The three rows hold 1,50,000, 1,000 and 1,000 rupees. "vendor payment" finds the first
        // and the third, hence 1,51,000; the date is common to all, hence 1,52,000.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("total");
        QTest::newRow("name") << "meera"
                              << "1 of 3"
                              << "Total ₹1,000.00";
        QTest::newRow("grouped amount") << "1,50,000"
                                        << "1 of 3"
                                        << "Total ₹1,50,000.00";
        // The kind is not a field of the JSON but derived from type and category, so the search
        // text must include it.
        QTest::newRow("payee kind") << "vendor payment"
                                    << "2 of 3"
                                    << "Total ₹1,51,000.00";
        QTest::newRow("India date form") << "2 may 2025"
                                         << "3 of 3"
                                         << "Total ₹1,52,000.00";
        // With nothing found the total pill is expected to be empty, not to show a zero amount.
        QTest::newRow("nothing") << "zzz"
                                 << "0 of 3"
                                 << "";
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QString, count);
        QFETCH(QString, total);
        Screen *screen = openRegister({FakeBackend::json(
            200, QJsonArray{paymentRegisterRow(1, {{"payment_amount", "1,50,000"}}),
                            paymentRegisterRow(2, {{"payment_type", "RECEIVE"},
                                                   {"client_name", "Meera Iyer"},
                                                   {"vendor_name", QJsonValue()}}),
                            paymentRegisterRow(3)})});
        QVERIFY(screen);
        typeSearch(screen, query);
        QCOMPARE(screen->countText(), count);
        QCOMPARE(screen->totalText(), total);
        // The model still holds three rows here; the empty page comes from the search alone.
        if (total.isEmpty()) {
            QCOMPARE(screen->body(), int(Screen::EmptyBody));
            QCOMPARE(screen->emptyText(), QStringLiteral("No payment matches these filters."));
        }
    }

    // A fresh register already filters by date; "Clear" drops the dates and the search and
    // lists every approved payment.
    void clearFilters()
    {
        // The first answer is empty, which brings up the page with the Clear button; the second is
        // for the load that Clear starts.
        Screen *screen = openRegister({FakeBackend::json(200, QJsonArray{}),
                                       FakeBackend::json(200, QJsonArray{paymentRegisterRow(1)})});
        QVERIFY(screen);
        QCOMPARE(screen->body(), int(Screen::EmptyBody));
        // The dates of the first load count as a filter, so the text speaks of filters although
        // the user has set none.
        QCOMPARE(screen->emptyText(), QStringLiteral("No payment matches these filters."));
        auto *clear = screen->findChild<QPushButton *>(QStringLiteral("paymentEmptyClear"));
        QVERIFY(clear && clear->isVisible());
        screen->searchField()->setText(QStringLiteral("kiran"));
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(waitForLoads(screen, 2));
        const QUrlQuery q = lastQuery();
        // Only the status is left: the dates are gone, and the search text is not part of the
        // request.
        QCOMPARE(q.toString(), QStringLiteral("status=APPROVED"));
        QVERIFY(screen->searchField()->text().isEmpty());
        QCOMPARE(screen->countText(), QStringLiteral("1 payments"));
        QVERIFY(
            !screen->findChild<QPushButton *>(QStringLiteral("paymentClearFilters"))->isVisible());

        // Every filter change reloads with its value.
        screen->setTypeFilter(QStringLiteral("RECEIVE"));
        // Waiting after each change gives each its own load; a change made while one is running
        // could blur the count.
        QVERIFY(waitForLoads(screen, 3));
        screen->setPayeeFilter(QStringLiteral("STAMP_DUTY"));
        QVERIFY(waitForLoads(screen, 4));
        screen->setDateTo(QDate(2025, 6, 30));
        QVERIFY(waitForLoads(screen, 5));
        // Filters add up over the three changes. There is no date_from, because Clear dropped it
        // and nothing set it again.
        QCOMPARE(lastQuery().toString(QUrl::FullyEncoded),
                 QStringLiteral("status=APPROVED&date_to=2025-06-30&payment_type=RECEIVE"
                                "&pay_to_category=STAMP_DUTY"));
    }

    // A failed reload of the same filters keeps the rows under the not-current notice, and its
    // Try again reads them again; a failed load for other filters shows the error alone, never
    // an empty register nor the earlier rows. A bad row is left out and told.
    void failedLoad()
    {
        // One answer per step, in order: opening, a reload that fails, the notice's retry with one
        // unreadable row, another filter that fails, and its retry.
        Screen *screen = openRegister(
            {FakeBackend::json(200, QJsonArray{paymentRegisterRow(1)}),
             FakeBackend::json(403, QJsonObject{{"detail", "You do not have permission."}}),
             FakeBackend::json(200, QJsonArray{paymentRegisterRow(1),
                                               paymentRegisterRow(2, {{"has_ba", "maybe"}})}),
             FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}),
             FakeBackend::json(200, QJsonArray{paymentRegisterRow(3)})});
        QVERIFY(screen);
        QCOMPARE(screen->model()->rowCount(), 1);
        auto *state = screen->findChild<LoadedStateView *>();
        QVERIFY(state);
        // Loading again with the same filters keeps the rows valid to look at, so the failure ends
        // in Stale and not in Failed.
        detach(screen->load());
        QVERIFY(waitForLoads(screen, 2));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(screen->body(), int(Screen::TableBody));
        QCOMPARE(screen->model()->rowCount(), 1);
        QVERIFY(screen->table()->isVisible());
        // Only direct children are searched, so a widget of the same name deeper inside the view
        // cannot be taken for the notice.
        auto *notice = state->findChild<QWidget *>("loadedStateStale", Qt::FindDirectChildrenOnly);
        QVERIFY(notice && notice->isVisible());
        // The first line is the screen's own, the second the detail from the server's answer.
        QCOMPARE(state->message(),
                 QStringLiteral("Could not load payments.\nYou do not have permission."));
        auto *error = screen->findChild<ErrorRetryBlock *>(QStringLiteral("loadedStateError"));
        QVERIFY(error && !error->isVisible());

        QTest::mouseClick(notice->findChild<QPushButton *>("loadedStateStaleRetry"),
                          Qt::LeftButton);
        QVERIFY(waitForLoads(screen, 3));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!notice->isVisible());
        // The answer held two items, but "maybe" is no value for has_ba, so one row is left and
        // the line below tells of the other.
        QCOMPARE(screen->model()->rowCount(), 1);
        auto *skipped = screen->findChild<QLabel *>(QStringLiteral("loadedStateSkipped"));
        QVERIFY(skipped && skipped->isVisible());
        QCOMPARE(skipped->text(), QStringLiteral("1 item could not be read and is not shown."));

        // Other filters: their failure shows alone; Retry brings their rows.
        screen->setTypeFilter(QStringLiteral("RECEIVE"));
        QVERIFY(waitForLoads(screen, 4));
        QCOMPARE(screen->body(), int(Screen::ErrorBody));
        // The earlier rows were loaded for other filters, so they must go as soon as this load
        // fails.
        QCOMPARE(screen->model()->rowCount(), 0);
        QVERIFY(error->isVisible());
        QVERIFY(!notice->isVisible());
        QCOMPARE(error->message(), QStringLiteral("Could not load payments.\nServer down"));
        // Emits the block's signal directly, which tests what the screen does on Retry without
        // needing the button.
        emit error->retryRequested();
        QVERIFY(waitForLoads(screen, 5));
        QCOMPARE(screen->body(), int(Screen::TableBody));
        QCOMPARE(screen->model()->rowCount(), 1);
    }

    // The count pill tells only an answer on show: none after a failed first load, the count
    // once Retry answers, kept under the not-current notice when a reload fails, none after a
    // failed load for other filters.
    void countTellsOnlyAnAnswer()
    {
        // Used for the first, third and fourth load. The same failure ends in different phases,
        // depending on what was on show before it.
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Server down"}});
        Screen *screen = openRegister(
            {down, FakeBackend::json(200, QJsonArray{paymentRegisterRow(1), paymentRegisterRow(2)}),
             down, down});
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>();
        auto *count = screen->findChild<QLabel *>(QStringLiteral("paymentCount"));
        QVERIFY(state && count);
        QVERIFY(waitForLoads(screen, 1));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        // Nothing was ever loaded, so a count of 0 here would claim an answer that did not come.
        QVERIFY(!count->isVisible());
        emit screen->findChild<ErrorRetryBlock *>(QStringLiteral("loadedStateError"))
            ->retryRequested();
        QVERIFY(waitForLoads(screen, 2));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(count->isVisible());
        QCOMPARE(count->text(), QStringLiteral("2 payments"));
        // The same filters again: the two rows stay, and so does their count.
        detach(screen->load());
        QVERIFY(waitForLoads(screen, 3));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(count->isVisible());
        QCOMPARE(count->text(), QStringLiteral("2 payments"));
        // Other filters: the old count would describe rows that were not asked for, so the pill
        // must hide.
        screen->setTypeFilter(QStringLiteral("RECEIVE"));
        QVERIFY(waitForLoads(screen, 4));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!count->isVisible());
    }

    // The workbook holds every shown row (not only those on screen) and its TOTAL equals the
    // total pill; nothing shown downloads nothing.
    void exportShownRows()
    {
        // 450 rows match "kiran": one of 1,000.01 and 449 of 0.01, that is 1,000.01 + 4.49 =
        // 1,004.50. The paisa amounts make a lost row or a rounded sum show in the total.
        QJsonArray rows;
        for (int i = 1; i <= 450; ++i)
            rows.append(paymentRegisterRow(i, {{"payment_amount", i == 1 ? "1,000.01" : "0.01"}}));
        // This vendor does not match the search. If the export took all loaded rows, its 5 rupees
        // and an extra row would give it away.
        rows.append(paymentRegisterRow(999, {{"vendor_name", "Other"}, {"payment_amount", 5}}));
        Screen *screen = openRegister({FakeBackend::json(200, rows)});
        QVERIFY(screen);
        typeSearch(screen, QStringLiteral("kiran"));
        QCOMPARE(screen->countText(), QStringLiteral("450 of 451"));
        QCOMPARE(screen->totalText(), QStringLiteral("Total ₹1,004.50"));

        auto &saver = norvane::test::fakeFileSaver();
        // The saver is shared beyond this test, so saves left from earlier would spoil the count
        // below.
        saver.saves.clear();
        // Set up before the download starts, so the finishing signal cannot be missed.
        QSignalSpy done(screen, &Screen::exportFinished);
        detach(screen->download(QStringLiteral("xlsx")));
        QVERIFY(done.wait());
        QCOMPARE(saver.saves.size(), 1);
        QVERIFY(saver.saves.first().fileName.startsWith(QStringLiteral("payment_report_")));
        QVERIFY(fx.waitForSnack(QStringLiteral(".xlsx (450 rows)")));
        const auto book = norvane::test::readXlsx(saver.saves.first().bytes);
        QVERIFY(book);
        const auto *sheet = book->sheet(QStringLiteral("Payments"));
        QVERIFY(sheet);
        QCOMPARE(sheet->cell(4, 1).text, QStringLiteral("Rows: 450"));
        // The sheet names the filters in the same words as filterSummary(), with the date and the
        // search that were set.
        QCOMPARE(sheet->cell(3, 1).text,
                 QStringLiteral("Filter: Dates: ") +
                     date_utils::reportDate(
                         payment_register::financialYearStart(date_utils::todayIst())) +
                     QStringLiteral(" to today  |  Search: \"kiran\""));
        // The place of the total moves with the number of rows: with 450 of them it stands in row
        // 457.
        QCOMPARE(sheet->cell(7 + 450, 1).text, QStringLiteral("TOTAL"));
        // Stored as a number and not as the formatted text of the pill, so it can be compared and
        // calculated with.
        QCOMPARE(sheet->cell(7 + 450, 14).number, 1004.5);

        // With no row shown, the download must stop before anything reaches the saver; the count
        // below stays at the one workbook saved earlier.
        typeSearch(screen, QStringLiteral("zzz"));
        detach(screen->download(QStringLiteral("pdf")));
        QVERIFY(fx.waitForSnack(QStringLiteral("Nothing to download.")));
        QCOMPARE(saver.saves.size(), 1);
    }
};

NORVANE_TEST(TstPaymentRegisterScreen)
#include "tst_payment_register_screen.moc"
