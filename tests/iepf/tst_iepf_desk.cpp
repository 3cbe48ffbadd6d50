/*
 * Runs the records desk against a fake backend: a test scripts the reply for the list address,
 * opens the desk, acts on it, and compares the recorded requests with what the screen shows.
 * Opening the desk already sends a request for page 1, so setUp() and the reply must come before
 * openDesk(), and request counts start at 1. A later on() call changes the reply for the requests
 * that follow, which is how a page fails or recovers midway. Two tests check the query object
 * alone and need no backend.
 */
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "tst_iepf_support.h"

#include "core/async.h"
#include "features/iepf/models/iepf_query.h"
#include "features/iepf/models/iepf_records_model.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

using namespace iepf_test;
using namespace norvane::test;

// The records desk: what it asks the server for, paging and the page cache, sorting, the
// column sets and the value filter's checks.
class TstIepfDesk : public QObject
{
    Q_OBJECT

    IepfFixture fx;

    // Requests come in the order sent, so last() is the newest one. A request answered with an
    // error and its resend are two entries.
    QList<RecordedRequest> lists() const { return fx.backend->requests("GET", kList); }

private slots:
    // Runs after the tests that never called setUp() too, so tearDown() has to cope with a fixture
    // that was not started.
    void cleanup() { fx.tearDown(); }

    void openingSendsEveryKeyInOrder()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(45, false));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        QCOMPARE(lists().size(), 1);
        const RecordedRequest r = lists().first();
        // Compares the order as well as the names, so a key that is moved, added or left out fails
        // here.
        QCOMPARE(queryKeys(r),
                 (QStringList{"page", "page_size", "company", "investor", "fh_name", "address",
                              "pincode", "folio", "sort_by", "sort_order", "value_op", "value",
                              "value_min", "value_max"}));
        QCOMPARE(r.query.queryItemValue("page"), QStringLiteral("1"));
        QCOMPARE(r.query.queryItemValue("page_size"), QStringLiteral("20"));
        QCOMPARE(r.query.queryItemValue("sort_by"), QStringLiteral("id"));
        QCOMPARE(r.query.queryItemValue("sort_order"), QStringLiteral("desc"));
        // queryItemValue() is also empty for a key that is absent, so only the hasQueryItem()
        // check proves that an unset filter is sent as an empty key.
        for (const char *k : {"company", "value_op", "value", "value_min", "value_max"})
            QVERIFY2(r.query.hasQueryItem(k) && r.query.queryItemValue(k).isEmpty(), k);
        QCOMPARE(r.header("Authorization"), ("Bearer " + fx.token).toUtf8());
        QCOMPARE(desk->count(), 45);
        // 45 records at 20 a page make two full pages and one of 5.
        QCOMPARE(desk->pages(), 3);
        QVERIFY(showsText(desk, QStringLiteral("Total : 45")));
        QVERIFY(showsText(desk, QStringLiteral("Page 1 / 3")));
    }

    // The export's keys are the list's without the paging pair, every value percent-encoded.
    void queryPartsAreTheListAndExportKeys()
    {
        IepfQuery q;
        q.company = QStringLiteral("  Acme & Co+ ");
        q.valueOp = QStringLiteral("between");
        const net::QueryParts page = q.pageParts(3);
        const net::QueryParts filters = q.filterParts();
        // The two extra entries are page and page_size; the filters themselves are the same in
        // both lists.
        QCOMPARE(page.size(), filters.size() + 2);
        QCOMPARE(page.at(0), (QPair<QString, QString>{"page", "3"}));
        QCOMPARE(filters.at(0).second, QStringLiteral("Acme & Co+"));
        // The blanks at the ends are trimmed before encoding. Inside the name "&" must become %26,
        // or it would end the value, and "+" must become %2B, as many servers read a bare plus as
        // a blank.
        QVERIFY(net::encodeQuery(filters).startsWith("company=Acme%20%26%20Co%2B&"));
    }

    void pageThreeWithSevenResultsReads41To47()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(47, false));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        // await() returns when the load has finished, so the checks below need no polling.
        await(desk->fetchData(3));
        QCOMPARE(desk->currentPage(), 3);
        QCOMPARE(desk->results().size(), 7);
        // Page 3 starts at 2 × 20 + 1 = 41, and its 7 rows end at 47, not at the 60 of a full
        // page.
        QCOMPARE(desk->showingText(), QStringLiteral("Showing : 41 - 47"));
        QVERIFY(showsText(desk, QStringLiteral("Showing : 41 - 47")));
        QVERIFY(!child<QPushButton>(desk, "iepfNext")->isEnabled());
        QVERIFY(child<QPushButton>(desk, "iepfPrev")->isEnabled());
    }

    void emptyAndBareRepliesShowNoDataAndDefaults()
    {
        fx.setUp();
        // A valid object without a single key counts as an empty result and not as a failure. The
        // missing figures fall back to a count of 0 and one page.
        fx.backend->on("GET", kList, FakeBackend::json(200, QJsonObject{}));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        QCOMPARE(desk->state()->phase(), LoadedStateView::Phase::Empty);
        QVERIFY(showsText(desk, QStringLiteral("No Data Found")));
        QCOMPARE(desk->showingText(), QStringLiteral("Showing : 0 - 0"));
        QCOMPARE(desk->pages(), 1);
        QCOMPARE(desk->count(), 0);
        // columns() leaves out the check column, which columnCount() includes; so ten here matches
        // the eleven counted in columnSetsFollowTheRootFlag().
        QCOMPARE(desk->dataSource()->columns().size(), 10);
    }

    // Each reply has status 200, so the failure can come only from the body. The first three are
    // valid JSON with one field of the wrong type: the text "2" is not taken as a page number, nor
    // 1 as a true flag.
    void aReplyOfTheWrongShapeIsAFailure_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("page as text") << QByteArray(R"({"results":[],"page":"2"})");
        QTest::newRow("is_root as number") << QByteArray(R"({"results":[],"is_root":1})");
        QTest::newRow("results not a list") << QByteArray(R"({"results":{}})");
        QTest::newRow("not json") << QByteArray("<html>oops</html>");
    }
    void aReplyOfTheWrongShapeIsAFailure()
    {
        QFETCH(QByteArray, body);
        fx.setUp();
        fx.backend->on("GET", kList, FakeBackend::bytes(200, body, "application/json"));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        QCOMPARE(desk->state()->phase(), LoadedStateView::Phase::Failed);
        // A broken reply must not pass for an empty result, and its raw text must not reach the
        // screen.
        QVERIFY(!showsText(desk, QStringLiteral("No Data Found")));
        QVERIFY(!showsText(desk, QStringLiteral("<html>")));
        // Nothing from a rejected reply is stored, so it cannot be served later as a page.
        QCOMPARE(desk->cachedPages(), 0);
    }

    void anErrorStatusShowsTheBackendsMessageAndKeepsThePage()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(45, false));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        // Swapped in after page 1 has loaded, so only the request for page 2 fails.
        fx.backend->on("GET", kList, FakeBackend::json(500, QJsonObject{{"detail", "Database busy"}}));
        await(desk->fetchData(2));
        QCOMPARE(desk->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(waitForText(desk, QStringLiteral("Database busy")));
        // The page number moves only on success, and the one cached page is still page 1.
        QCOMPARE(desk->currentPage(), 1);
        QCOMPARE(desk->cachedPages(), 1);
    }

    // Retry after a failed page change (› from page 1, the first page cached) asks for the
    // page that failed, never the cached page shown before it.
    void retryAfterAFailedPageChangeAsksForThatPage()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(45, false));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        fx.backend->on("GET", kList,
                       FakeBackend::json(500, QJsonObject{{"detail", "Database busy"}}));
        click(desk, QStringLiteral("iepfNext"));
        QTRY_COMPARE(desk->state()->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(lists().last().query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));

        fx.backend->on("GET", kList, pagedServer(45, false));
        // Taken just before the retry. Going back to the cached page 1 would send nothing, so
        // exactly one more request shows that the server was asked.
        const qsizetype asked = lists().size();
        click(desk->state(), QStringLiteral("errorRetryButton"));
        QTRY_COMPARE(desk->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(lists().size(), asked + 1);
        QCOMPARE(lists().last().query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE(desk->currentPage(), 2);
        QCOMPARE(child<QLabel>(desk, "iepfPageLabel")->text(), QStringLiteral("Page 2 / 3"));
    }

    // The pager's Total, Showing and page figure are the page on show's: a failed first load
    // tells none (never "Total : 0" or "Page 1 / 1"), nor does another page's failure tell the
    // page before's; a failed refresh keeps them with the rows.
    void pagerFiguresNeverStandForAFailure()
    {
        fx.setUp();
        fx.backend->on("GET", kList,
                       FakeBackend::json(500, QJsonObject{{"detail", "Database busy"}}));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        QCOMPARE(desk->state()->phase(), LoadedStateView::Phase::Failed);
        // The three labels are looked up once and read after each load, so the desk has to update
        // these same widgets and not replace them.
        auto *total = child<QLabel>(desk, "iepfTotal");
        auto *showing = child<QLabel>(desk, "iepfShowing");
        auto *page = child<QLabel>(desk, "iepfPageLabel");
        QCOMPARE(total->text(), QStringLiteral("Total : —"));
        QCOMPARE(showing->text(), QStringLiteral("Showing : —"));
        QCOMPARE(page->text(), QStringLiteral("Page — / —"));

        fx.backend->on("GET", kList, pagedServer(45, false));
        await(desk->fetchData(1));
        QCOMPARE(total->text(), QStringLiteral("Total : 45"));
        QCOMPARE(showing->text(), QStringLiteral("Showing : 1 - 20"));
        QCOMPARE(page->text(), QStringLiteral("Page 1 / 3"));

        fx.backend->on("GET", kList,
                       FakeBackend::json(500, QJsonObject{{"detail", "Database busy"}}));
        // Page 1 is on show and is the page being reloaded, so the failure makes its rows stale
        // and the figures stay true.
        desk->refresh();
        QTRY_COMPARE(desk->state()->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(total->text(), QStringLiteral("Total : 45"));
        QCOMPARE(showing->text(), QStringLiteral("Showing : 1 - 20"));
        QCOMPARE(page->text(), QStringLiteral("Page 1 / 3"));

        // The backend still answers 500, but now for a page that is not on show. The old figures
        // would be read as those of page 2, so they give way to dashes.
        await(desk->fetchData(2));
        QCOMPARE(desk->state()->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(total->text(), QStringLiteral("Total : —"));
        QCOMPARE(showing->text(), QStringLiteral("Showing : —"));
        QCOMPARE(page->text(), QStringLiteral("Page — / —"));
    }

    // While no page answers (a failed first load, a failed page change) the pager's steps,
    // its page box and Go are off, never live beside "Page — / —"; the next answer brings
    // them back.
    void pagerStepsAreOffWhileNoPageAnswers()
    {
        // liveOnes() reports names in this order, so the expected lists below have to follow it.
        const QList<const char *> controls{"iepfFirst", "iepfPrev",     "iepfNext",
                                           "iepfLast",  "iepfPageJump", "iepfGo"};
        // Returns the names of the enabled controls, so a failed comparison tells which control is
        // wrong and not just that one is.
        const auto liveOnes = [&](IEPFScreen *desk) {
            QStringList live;
            for (const char *name : controls) {
                if (child<QWidget>(desk, name)->isEnabled())
                    live << QString::fromLatin1(name);
            }
            return live;
        };
        const auto busy = FakeBackend::json(500, QJsonObject{{"detail", "Database busy"}});
        fx.setUp();
        fx.backend->on("GET", kList, busy);
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        QCOMPARE(desk->state()->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(liveOnes(desk), QStringList());

        fx.backend->on("GET", kList, pagedServer(45, false));
        // Page 2 of 3 has pages on both sides, so all six controls can be on at once.
        await(desk->fetchData(2));
        QCOMPARE(child<QLabel>(desk, "iepfPageLabel")->text(), QStringLiteral("Page 2 / 3"));
        QCOMPARE(liveOnes(desk), (QStringList{"iepfFirst", "iepfPrev", "iepfNext", "iepfLast",
                                              "iepfPageJump", "iepfGo"}));

        fx.backend->on("GET", kList, busy);
        await(desk->fetchData(3));
        QCOMPARE(desk->state()->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(child<QLabel>(desk, "iepfPageLabel")->text(), QStringLiteral("Page — / —"));
        QCOMPARE(liveOnes(desk), QStringList());

        fx.backend->on("GET", kList, pagedServer(45, false));
        await(desk->fetchData(3));
        QCOMPARE(child<QLabel>(desk, "iepfPageLabel")->text(), QStringLiteral("Page 3 / 3"));
        // On the last page Next and Last are off because there is nowhere to go, while the page
        // box and Go stay on. After a failure all six are off.
        QCOMPARE(liveOnes(desk), (QStringList{"iepfFirst", "iepfPrev", "iepfPageJump", "iepfGo"}));
    }

    // A refresh of the page on show that fails keeps its rows under the not-current notice
    // (another page's failure above shows the error block); Try again brings them back current.
    void aFailedRefreshKeepsThePageNotCurrent()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(45, false));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        const int rows = desk->dataSource()->rowCount();
        // Guards the comparisons below: with no rows at the start, "the same number of rows" would
        // hold even for a lost page.
        QVERIFY(rows > 0);
        // The helper gets the failing reply, the good reply that follows it, and the reload to
        // start. The last lambda compares with the row count taken above, and so does the check
        // after the helper returns.
        norvane::test::heldReloadKeepsRows(
            *fx.backend, "GET", kList, desk->state(), [desk]() -> QWidget * { return desk->grid(); },
            FakeBackend::json(500, QJsonObject{{"detail", "Database busy"}}), pagedServer(45, false),
            [desk] { desk->refresh(); },
            [&] {
                QCOMPARE(desk->dataSource()->rowCount(), rows);
                QVERIFY(showsText(desk, QStringLiteral("Database busy")));
            });
        QCOMPARE(desk->dataSource()->rowCount(), rows);
    }

    void typingFastSendsOneRequestAfter500ms()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(45, false));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        // Moving to page 2 first makes two effects visible: the search must go back to page 1, and
        // it must drop two cached pages.
        await(desk->fetchData(2));
        QCOMPARE(lists().size(), 2);
        QElapsedTimer clock;
        clock.start();
        // Three keys 20 ms apart, so each one falls well inside the delay started by the key
        // before it.
        QTest::keyClicks(child<QLineEdit>(desk, "iepfCompany"), QStringLiteral("abc"), Qt::NoModifier, 20);
        QTest::qWait(300);
        QCOMPARE(lists().size(), 2);
        QVERIFY(fx.backend->waitForRequests("GET", kList, 3));
        // The clock started before the first key, so a request sent 500 ms after the last one is
        // later than this bound.
        QVERIFY(clock.elapsed() >= 500);
        // Longer than the delay itself, so a second request left over from an earlier key would
        // have been sent by now.
        QTest::qWait(700);
        QCOMPARE(lists().size(), 3);
        const RecordedRequest r = lists().last();
        QCOMPARE(r.query.queryItemValue("company"), QStringLiteral("abc"));
        QCOMPARE(r.query.queryItemValue("page"), QStringLiteral("1"));
        QVERIFY(IepfFixture::settled(desk));
        QCOMPARE(desk->cachedPages(), 1); // the search dropped the pages of the old filter
    }

    void cachedPagesCostNoRequestsAndChangesReload()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(100, false));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        await(desk->fetchData(2));
        await(desk->fetchData(1));
        // Three page views but two requests: opening loaded page 1, then page 2 was fetched, and
        // the return to page 1 came from the cache.
        QCOMPARE(lists().size(), 2);
        QCOMPARE(desk->currentPage(), 1);
        QCOMPARE(desk->results().first().values.value("id").toInt(), 1);

        // Page size, refresh and Search each go to the server again.
        desk->setPageSize(50);
        QVERIFY(fx.backend->waitForRequests("GET", kList, 3));
        QCOMPARE(lists().last().query.queryItemValue("page_size"), QStringLiteral("50"));
        // Each reload is left to finish before the next change, as a newer request supersedes one
        // that is still running.
        QVERIFY(IepfFixture::settled(desk));
        desk->refresh();
        QVERIFY(fx.backend->waitForRequests("GET", kList, 4));
        QVERIFY(IepfFixture::settled(desk));
        typeText(desk, "iepfFolio", QStringLiteral("  F1 "));
        click(desk, "iepfSearch");
        QVERIFY(fx.backend->waitForRequests("GET", kList, 5));
        // The blanks typed around the folio are trimmed before it is sent.
        QCOMPARE(lists().last().query.queryItemValue("folio"), QStringLiteral("F1"));
    }

    // A page from the cache supersedes a request in flight: the late answer for page 3 is not
    // shown and its request is aborted.
    void aCachedPageSupersedesTheRequestInFlight()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(100, false));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        // Holds back only the answers for page 3; other pages are still answered at once.
        fx.backend->hold("GET", kList, [](const RecordedRequest &r) {
            return r.query.queryItemValue("page") == QLatin1String("3");
        });
        // Started without waiting: its answer is held, so an await here could not finish before
        // release().
        detach(desk->fetchData(3));
        QVERIFY(fx.backend->waitForHeld("GET", kList, 1));
        QCOMPARE(fx.backend->pendingReplies("GET", kList), 1);
        await(desk->fetchData(1));
        QCOMPARE(fx.backend->pendingReplies("GET", kList), 0); // aborted, not left running
        fx.backend->release("GET", kList);
        // Leaves time for a late answer to arrive and wrongly change the screen.
        QTest::qWait(200);
        QCOMPARE(desk->currentPage(), 1);
        QCOMPARE(desk->results().first().values.value("id").toInt(), 1);
        QCOMPARE(desk->state()->phase(), LoadedStateView::Phase::Rows);
        // Only page 1 is cached: the abandoned page 3 is not stored, so asking for it again goes
        // to the server.
        QCOMPARE(desk->cachedPages(), 1);
    }

    // The newest request wins: an older answer arriving last is dropped.
    void aNewerRequestSupersedesAnOlderOne()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(100, false));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        fx.backend->hold("GET", kList, [](const RecordedRequest &r) {
            return r.query.queryItemValue("page") == QLatin1String("2");
        });
        detach(desk->fetchData(2));
        QVERIFY(fx.backend->waitForHeld("GET", kList, 1));
        // Page 4 is not held, so its answer arrives while page 2 is still waiting; release() then
        // lets the older one come last.
        await(desk->fetchData(4));
        fx.backend->release("GET", kList);
        QTest::qWait(200);
        QCOMPARE(desk->currentPage(), 4);
        // Page 4 starts after three pages of 20 rows, so its first id is 61.
        QCOMPARE(desk->results().first().values.value("id").toInt(), 61);
    }

    void a401IsRefreshedOnceAndResent()
    {
        fx.setUp();
        const QString fresh = makeJwt(7200);
        int refreshes = 0;
        // Stands in for the app's token refresh and counts its calls, so that a second refresh for
        // the same 401 would show up.
        net::setOnRefreshToken([&refreshes, fresh]() -> QCoro::Task<std::optional<QString>> {
            ++refreshes;
            co_return fresh;
        });
        // The first request gets the 401 and the second gets a page of two rows, so rows can
        // appear only if the request is sent again.
        fx.backend->onSequence("GET", kList,
                               {FakeBackend::json(401, QJsonObject{{"detail", "expired"}}),
                                pageReply(pageText(1, 1, 2, 2, false))});
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        QCOMPARE(refreshes, 1);
        QCOMPARE(lists().size(), 2);
        // The resend must carry the new token; repeating the old header would defeat the refresh.
        QCOMPARE(lists().last().header("Authorization"), ("Bearer " + fresh).toUtf8());
        QCOMPARE(desk->results().size(), 2);
    }

    void valueFiltersMustBeNumbersInOrder_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("problem");
        QTest::newRow("text value") << "eq" << "abc" << "" << "" << "Value must be a number.";
        // A thousands separator is refused and not stripped.
        QTest::newRow("grouped") << "gt" << "1,000" << "" << "" << "Value must be a number.";
        // The limits are compared as numbers. As text "10" sorts before "5", and this pair would
        // wrongly pass.
        QTest::newRow("min above max") << "between" << "" << "10" << "5"
                                       << "Min Value must not be above Max Value.";
        QTest::newRow("text max") << "between" << "" << "1" << "x" << "Max Value must be a number.";
        // Blanks around a number are allowed, and so are decimals. An empty problem means that the
        // filter can be sent.
        QTest::newRow("fine") << "between" << "" << " 5 " << "10.5" << "";
        // With no operator chosen there is nothing to check, so empty values are fine.
        QTest::newRow("none") << "" << "" << "" << "" << "";
    }
    void valueFiltersMustBeNumbersInOrder()
    {
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(QString, problem);
        IepfQuery q;
        q.valueOp = op;
        q.value = value;
        q.valueMin = min;
        q.valueMax = max;
        QCOMPARE(q.valueProblem(), problem);
    }

    void aBadValueFilterSendsNothing()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(45, false));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        auto *op = child<QComboBox>(desk, "iepfValueOp");
        // Finds the entry by its stored key and not by its label, so a reworded label does not
        // break the test.
        op->setCurrentIndex(op->findData(QStringLiteral("between")));
        // "between" swaps the single value box for the Min and Max boxes, which have to be showing
        // before the test types into them.
        QVERIFY(child<QLineEdit>(desk, "iepfValueMin")->isVisible());
        QVERIFY(!child<QLineEdit>(desk, "iepfValue")->isVisible());
        typeText(desk, "iepfValueMin", QStringLiteral("10"));
        typeText(desk, "iepfValueMax", QStringLiteral("5"));
        click(desk, "iepfSearch");
        QVERIFY(fx.waitForSnack(QStringLiteral("Min Value must not be above Max Value.")));
        // Read once the message is up, when the click has been handled: only the opening request
        // was sent.
        QCOMPARE(lists().size(), 1);
        typeText(desk, "iepfValueMax", QStringLiteral("50"));
        click(desk, "iepfSearch");
        QVERIFY(fx.backend->waitForRequests("GET", kList, 2));
        const RecordedRequest r = lists().last();
        QCOMPARE(r.query.queryItemValue("value_op"), QStringLiteral("between"));
        QCOMPARE(r.query.queryItemValue("value_min"), QStringLiteral("10"));
        QCOMPARE(r.query.queryItemValue("value_max"), QStringLiteral("50"));
        // The unused key is still sent, since the list request keeps its full set of keys
        // whichever operator is chosen.
        QVERIFY(r.query.hasQueryItem("value"));
    }

    void clearEmptiesTheFiltersAndKeepsSortAndSize()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(45, true));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        // Sorted before the filter is typed, so that Clear has a sort other than the default id to
        // preserve.
        desk->handleSort(QStringLiteral("shares"), QStringLiteral("asc"));
        QVERIFY(fx.backend->waitForRequests("GET", kList, 2));
        QVERIFY(IepfFixture::settled(desk));
        typeText(desk, "iepfInvestor", QStringLiteral("Asha"));
        click(desk, "iepfClear");
        QVERIFY(fx.backend->waitForRequests("GET", kList, 3));
        const RecordedRequest r = lists().last();
        // The request and the text box are checked separately, as one could be emptied without the
        // other.
        QCOMPARE(r.query.queryItemValue("investor"), QString());
        QCOMPARE(r.query.queryItemValue("sort_by"), QStringLiteral("shares"));
        QCOMPARE(child<QLineEdit>(desk, "iepfInvestor")->text(), QString());
    }

    void tappingSortableHeadersAsksTheServer()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(45, true));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        QHeaderView *header = desk->grid()->horizontalHeader();
        const int symbol = desk->dataSource()->columnOf(QStringLiteral("symbol"));
        const int address = desk->dataSource()->columnOf(QStringLiteral("address"));
        // Section 0 is the check column, so the first data column is 1.
        QCOMPARE(symbol, 1);
        // The signal is emitted directly, so the test does not depend on where a section is drawn.
        // Address is not sortable, and the click must send nothing.
        emit header->sectionClicked(address);
        QTest::qWait(100);
        QCOMPARE(lists().size(), 1);
        emit header->sectionClicked(symbol);
        QVERIFY(fx.backend->waitForRequests("GET", kList, 2));
        QCOMPARE(lists().last().query.queryItemValue("sort_by"), QStringLiteral("symbol"));
        QCOMPARE(lists().last().query.queryItemValue("sort_order"), QStringLiteral("asc"));
        QVERIFY(IepfFixture::settled(desk));
        // A second click on the same column turns the order round; the first one starts with
        // ascending.
        emit header->sectionClicked(symbol);
        QVERIFY(fx.backend->waitForRequests("GET", kList, 3));
        QCOMPARE(lists().last().query.queryItemValue("sort_order"), QStringLiteral("desc"));
        QCOMPARE(lists().last().query.queryItemValue("page"), QStringLiteral("1"));
    }

    void columnSetsFollowTheRootFlag()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(45, false));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        QCOMPARE(desk->dataSource()->columnCount(), 11); // check column + ten
        // isHidden() tells whether this widget itself was hidden; isVisible() would also be false
        // for a hidden parent.
        QVERIFY(child<QWidget>(desk, "iepfServerExport")->isHidden());
        QCOMPARE(desk->dataSource()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Company"));
        // The investor's missing middle name leaves its two blanks.
        const int investor = desk->dataSource()->columnOf(QStringLiteral("investor"));
        QCOMPARE(desk->dataSource()->index(0, investor).data().toString(),
                 QStringLiteral("Asha  Rao"));

        fx.backend->on("GET", kList, pagedServer(45, true));
        desk->refresh();
        // The flag comes with the reply, so waiting for it shows that the refresh has been
        // answered before the columns are counted.
        QVERIFY(QTest::qWaitFor([desk] { return desk->isRoot(); }));
        QVERIFY(IepfFixture::settled(desk));
        QCOMPARE(desk->dataSource()->columnCount(), 20);
        QVERIFY(!child<QWidget>(desk, "iepfServerExport")->isHidden());
        QCOMPARE(desk->grid()->horizontalHeader()->sectionSize(
                     desk->dataSource()->columnOf(QStringLiteral("address"))),
                 350);
    }

    void theFirstColumnsStayAtTheLeft()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(45, true));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        auto *frozen = child<QTableView>(desk, "iepfFrozenColumns");
        QVERIFY(frozen->isVisible());
        QCOMPARE(frozen->width(), 50 + 110); // the check column and "Symbol"
        QVERIFY(!frozen->isColumnHidden(1));
        // The frozen view leaves columns 0 and 1 showing and hides column 2, which scrolls with
        // the grid.
        QVERIFY(frozen->isColumnHidden(2));
        // Scrolled fully to the right, the worst case for columns that must not move.
        desk->grid()->horizontalScrollBar()->setValue(desk->grid()->horizontalScrollBar()->maximum());
        QCOMPARE(frozen->x(), desk->grid()->frameWidth());
        // Its rows are the grid's: a row ticked there is selected in the grid.
        frozen->selectRow(3);
        QCOMPARE(desk->selectedRows(), QList<int>{3});
    }

    void selectionIsCountedAndBelongsToThePage()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(45, false));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        QTableView *grid = desk->grid();
        grid->selectRow(0);
        grid->selectRow(2);
        // The second selectRow() adds to the first and does not replace it, so the grid has to
        // allow several rows at once.
        QCOMPARE(desk->selectedRows().size(), 2);
        QVERIFY(showsText(desk, QStringLiteral("Selected : 2")));
        QVERIFY(!child<QWidget>(desk, "iepfExportSelected")->isHidden());
        QCOMPARE(desk->dataSource()->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        click(desk, "iepfNext");
        QVERIFY(QTest::qWaitFor([desk] { return desk->currentPage() == 2; }));
        // Row numbers mean other records on another page, so a selection that was kept would point
        // at the wrong ones.
        QCOMPARE(desk->selectedRows().size(), 0);
        QVERIFY(child<QWidget>(desk, "iepfExportSelected")->isHidden());
        // The check column's header selects every row.
        emit grid->horizontalHeader()->sectionClicked(0);
        // All 20 rows of page 2 and not the 45 records: the header selects only what is loaded.
        QCOMPARE(desk->selectedRows().size(), 20);
    }

    void pageJumpTakesOnlyPagesInRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("requests");
        // The count includes the opening request, so 1 means that the jump was refused and 2 that
        // it was sent. With 45 records the valid pages are 1 to 3.
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("beyond") << "4" << 1;
        QTest::newRow("text") << "two" << 1;
        QTest::newRow("last") << "3" << 2;
    }
    void pageJumpTakesOnlyPagesInRange()
    {
        QFETCH(QString, typed);
        QFETCH(int, requests);
        fx.setUp();
        fx.backend->on("GET", kList, pagedServer(45, false));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        typeText(desk, "iepfPageJump", typed);
        click(desk, "iepfGo");
        // A fixed wait, because the refused cases send nothing that could be waited for.
        QTest::qWait(150);
        QCOMPARE(lists().size(), requests);
        // The typed text stays in the box whether the jump was taken or refused.
        QCOMPARE(child<QLineEdit>(desk, "iepfPageJump")->text(), typed);
    }
};

NORVANE_TEST(TstIepfDesk)
#include "tst_iepf_desk.moc"
