/*
 * Checks a list of sign-ups from its plain row logic up to the painted table. The first two cases
 * call the pager text and the list index directly; the others open the real screen through
 * SignUpRig, whose fake backend answers the list request. From there they click tiles, filters,
 * cells and dialogs by object name and read the result from the screen, the table model, the
 * recorded requests or the saved file. Loads and status changes run as coroutines, so the cases
 * wait for a page, a dialog, a request or a snack before they check.
 */
#include "support/await.h"
#include "support/fake_file_saver.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"

#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "support/xlsx_reader.h"

#include "core/api_config.h"
#include "core/async.h"
#include "features/recovery_tracking/models/sign_up_list_index.h"
#include "features/recovery_tracking/models/sign_up_list_rows.h"
#include "features/recovery_tracking/recovery_tracking_routes.h"
#include "features/recovery_tracking/screens/sign_up_list_screen.h"
#include "features/recovery_tracking/widgets/recovery_tracking_look.h"
#include "features/recovery_tracking/widgets/tracking_cells.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"
#include "features/shell/models/notification_routes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHelpEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using norvane::test::child;
using norvane::test::click;
using norvane::test::fakeFileSaver;
using norvane::test::waitForDialog;

namespace {

// The trailing slash matters, since cases append an id and "case-status/" to it to form the
// address of a status change.
const QString kSignUpListPath = QStringLiteral("/api/crm/physical-share-signups/");

// Builds one row as the server sends it. The client follows from id % 3, so id 8 gives client 102,
// "Client 2" and code "002", and ids 1 and 4 share a client. Codes and folio numbers are text with
// leading zeros, which the export case relies on. Keys in extra replace the defaults.
QJsonObject signUp(int id, const QString &code, const QJsonObject &extra = {})
{
    QJsonObject row{{"id", id},
                    {"deal_code", code},
                    {"client_id", 100 + id % 3},
                    {"client_name", QStringLiteral("Client %1").arg(id % 3)},
                    {"client_code", QStringLiteral("00%1").arg(id % 3)},
                    {"company", "Orbit Labs"},
                    {"companies", QJsonArray{"Orbit Labs"}},
                    {"folio_no", "0012345"},
                    {"quantity", 100},
                    {"contract_date", "2024-04-10"},
                    {"case_status", "ACTIVE"},
                    {"case_status_label", "Active"},
                    {"updates", 2}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), *it);
    return row;
}

// The order counts: the drop-down and the pill's menu are checked by position, with Active at 0
// and Hold at 1.
QJsonArray caseStatuses()
{
    return {QJsonObject{{"value", "ACTIVE"}, {"label", "Active"}},
            QJsonObject{{"value", "HOLD"}, {"label", "Hold"}},
            QJsonObject{{"value", "CANCEL"}, {"label", "Cancel"}}};
}

// Wraps rows in a full list answer. The cases that read the Service Manager column pass "all" as
// scope.
QJsonObject answer(const QJsonArray &rows, const QString &scope = "own")
{
    return {{"scope", scope},
            {"can_export", true},
            {"manager", QJsonObject{{"name", "Asha"}}},
            {"case_statuses", caseStatuses()},
            {"rows", rows}};
}

// Opens a signed-in window for one case. The members are destroyed in reverse order, so the window
// and its pages go before the backend they send requests to.
struct SignUpRig
{
    std::unique_ptr<FakeBackend> backend = norvane::test::signedInBackend();
    norvane::test::WindowFixture fx;

    SignUpRig()
    {
        fx.open(QSize(1300, 900), [](Navigator &n) { registerSignUpRoutes(n); });
        // The blank routes stand in for the pages that clicks lead to, so a case can read the
        // arguments passed without loading the real page. The home page lies at the bottom of the
        // stack.
        fx.addBlankRoute("/home");
        fx.addBlankRoute(notification_routes::physicalShareStatusUpdate);
        fx.addBlankRoute(notification_routes::physicalShareSaleDetail);
        fx.pushRoute("/home");
    }

    // The answer is registered before the route is pushed, because the screen starts to load as it
    // opens. Callers check the returned pointer before they use it.
    SignUpListScreen *open(const QJsonObject &list)
    {
        backend->on("GET", kSignUpListPath, FakeBackend::json(200, list));
        fx.pushRoute(notification_routes::signUpList);
        return fx.waitForPage<SignUpListScreen>();
    }
};

} // namespace

class SignUpListTest : public QObject
{
    Q_OBJECT

private slots:
    // Pages count from zero. Page 2 with 10 per page starts at row 21 and ends at 25, as only 25
    // rows exist. Page 7 of 12 rows is pulled back to the last page, which holds rows 11 and 12.
    void pagerText_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("expected");
        QTest::newRow("third of 25")
            << 2 << 25 << 10 << QString("Showing 21\u201325 of 25 sign-ups");
        QTest::newRow("one") << 0 << 1 << 10 << QString("Showing 1\u20131 of 1 sign-up");
        QTest::newRow("page past the end shows the last")
            << 7 << 12 << 10 << QString("Showing 11\u201312 of 12 sign-ups");
        QTest::newRow("none") << 0 << 0 << 10 << QString("No sign-ups to show");
    }
    void pagerText()
    {
        QFETCH(int, page);
        QFETCH(int, total);
        QFETCH(int, size);
        QFETCH(QString, expected);
        QCOMPARE(sign_up_rows::pagerText(page, total, size), expected);
    }

    void filtersCountsAndOptions()
    {
        // Each row carries one oddity: two companies, a date with a time, an unreadable date with
        // an unknown status, and a client id that is text.
        const QList<QJsonObject> rows{
            signUp(1, "DC-1",
                   {{"company", "Zen & Co"}, {"companies", QJsonArray{"Zen & Co", "beta"}}}),
            signUp(2, "DC-2", {{"case_status", "HOLD"}, {"contract_date", "2024-05-01T10:00:00"}}),
            signUp(3, "DC-3", {{"contract_date", "soon"}, {"case_status", "ODD"}}),
            signUp(4, "DC-4", {{"folio_no", "F-77"}, {"client_id", "x"}})};
        const QList<SignUpCaseStatus> statuses{
            {"ACTIVE", "Active"}, {"HOLD", "Hold"}, {"CANCEL", "Cancel"}};
        SignUpListIndex index = SignUpListIndex::build(rows, statuses);
        const QMap<QString, int> counts = index.counts();
        // Rows 1 and 4 are active. The status "ODD" is not in the list and adds to none of these
        // counts.
        QCOMPARE(counts.value("ACTIVE"), 2);
        QCOMPARE(counts.value("HOLD"), 1);
        QCOMPARE(counts.value("CANCEL"), 0);

        SignUpFilters f;
        // The row's company text is "Zen & Co"; "beta" appears only in its companies array, so the
        // filter has to look there.
        f.company = "beta";
        QCOMPARE(index.visible(f, {}).size(), 1);
        f = {};
        // Rows 1 and 4 are dated 10 April and row 2 is dated 1 May at 10:00. The time must not
        // push row 2 past the end date, so three rows stay.
        f.from = QDate(2024, 4, 10);
        f.to = QDate(2024, 5, 1);
        // Both ends are included; a row without a readable date is hidden by either end.
        QCOMPARE(index.visible(f, {}).size(), 3);
        f = {};
        f.to = QDate(2024, 4, 30);
        // With only an end date, rows 1 and 4 remain; the unreadable date of row 3 hides it even
        // though no start is set.
        QCOMPARE(index.visible(f, {}).size(), 2);
        // The search text is trimmed, ignores case and also looks at the folio number.
        QCOMPARE(index.visible({}, "  f-77 ").size(), 1);

        const QList<SignUpClientOption> clients = index.clients();
        // Rows 1 to 3 give clients 101, 102 and 100. Row 4 has no usable client id and adds no
        // option. The list is sorted by name, so the client of row 3 comes first.
        QCOMPARE(clients.size(), 3);
        QCOMPARE(clients.first().name, QStringLiteral("Client 0"));
        // Each company is listed once, sorted without regard to case; a plain comparison would put
        // "beta" last.
        QCOMPARE(index.companies(), QStringList({"beta", "Orbit Labs", "Zen & Co"}));
    }

    void pagesTilesAndSearch()
    {
        SignUpRig rig;
        QJsonArray rows;
        // 25 rows make three pages, so two clicks on Next reach the last one, which holds five
        // rows.
        for (int i = 1; i <= 25; ++i)
            rows.append(signUp(i, QStringLiteral("DC-%1").arg(i)));
        auto *screen = rig.open(answer(rows));
        QVERIFY(screen);
        auto *pager = child<QLabel>(screen, "signUpPager");
        QCOMPARE(pager->text(), QString("Showing 1\u201310 of 25 sign-ups"));
        click(child(screen, "signUpNext"));
        click(child(screen, "signUpNext"));
        QCOMPARE(pager->text(), QString("Showing 21\u201325 of 25 sign-ups"));
        QVERIFY(!child<QAbstractButton>(screen, "signUpNext")->isEnabled());
        QVERIFY(child<QAbstractButton>(screen, "signUpPrevious")->isEnabled());

        // A tile applies at once and a second tap clears it; the counts stay on all rows.
        click(child(screen, "tile_HOLD"));
        QCOMPARE(pager->text(), QString("No sign-ups to show"));
        QVERIFY(child<QWidget>(screen, "signUpEmpty")->isVisible());
        // The Hold filter hides every row, yet the Active tile still says 25, as tiles count the
        // loaded rows and not the visible ones.
        QCOMPARE(child<QLabel>(child(screen, "tile_ACTIVE"), "tileCount")->text(), QString("25"));
        // The tile also writes its status into the pending filters, so the filter bar and the tile
        // agree.
        QCOMPARE(screen->pendingFilters().caseStatus, std::optional<QString>("HOLD"));
        click(child(screen, "tile_HOLD"));
        QCOMPARE(screen->visibleRows().size(), 25);

        // Filters wait for Search; an inverted range is refused.
        SignUpFilters pending;
        pending.from = QDate(2024, 5, 1);
        pending.to = QDate(2024, 4, 1);
        screen->setPendingFilters(pending);
        QCOMPARE(screen->visibleRows().size(), 25);
        click(child(screen, "filterSearch"));
        QVERIFY(rig.fx.waitForSnack("From date cannot be after To date."));
        // A refused search leaves the applied filters at their defaults, which is why the list
        // keeps its rows.
        QCOMPARE(screen->appliedFilters(), SignUpFilters{});

        // Typed search applies at once, without the Search button that the other filters wait for.
        norvane::test::typeText(child<QWidget>(screen, "signUpSearch"), "DC-2");
        QCOMPARE(screen->visibleRows().size(), 7); // DC-2, DC-20..DC-25
        click(child(screen, "filterReset"));
        QCOMPARE(screen->visibleRows().size(), 7); // the typed search stays
    }

    void caseStatusFilterIsAPlainClearableDropDown()
    {
        SignUpRig rig;
        auto *screen = rig.open(answer({signUp(1, "DC-1"), signUp(2, "DC-2")}));
        QVERIFY(screen);
        auto *box = child<QComboBox>(screen, "filterStatus");
        QVERIFY(box);
        // No search box: not editable, and its list is the plain one of the drop-down.
        QVERIFY(!box->isEditable());
        QVERIFY(!box->lineEdit());
        QCOMPARE(box->placeholderText(), QString("All statuses"));
        // No entry is selected at the start and none is called "All": index -1 shows the
        // placeholder, and the three entries are the real statuses.
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(1), QString("Hold"));
        QCOMPARE(box->itemData(1).toString(), QString("HOLD"));
        auto *clear = child<QToolButton>(screen, "filterStatusClear");
        QCOMPARE(clear->toolTip(), QString("Clear"));
        QVERIFY(!clear->isVisible());

        // Picking waits for Search; the clear button empties the choice.
        box->showPopup();
        QVERIFY(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
        QVERIFY(!box->view()->window()->findChild<QLineEdit *>());
        // The choice is made in the popup's view and confirmed with Return, as a user would do it.
        // Setting the box's index from code would not emit QComboBox::activated.
        box->view()->setCurrentIndex(box->model()->index(1, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
        QTRY_COMPARE(screen->pendingFilters().caseStatus, std::optional<QString>("HOLD"));
        QCOMPARE(box->currentText(), QString("Hold"));
        QVERIFY(clear->isVisible());
        // Both rows are active, so they would vanish if the pending Hold filter were already
        // applied.
        QCOMPARE(screen->visibleRows().size(), 2);
        click(clear);
        // No status filter is std::nullopt, not an empty string, and it goes together with index
        // -1 in the box.
        QCOMPARE(screen->pendingFilters().caseStatus, std::nullopt);
        QCOMPARE(box->currentIndex(), -1);
        QVERIFY(!clear->isVisible());

        // A tile shows its status in the box; Reset empties it.
        click(child(screen, "tile_CANCEL"));
        QCOMPARE(box->currentText(), QString("Cancel"));
        click(child(screen, "filterReset"));
        QCOMPARE(box->currentIndex(), -1);
    }

    void statusChangeWithoutUpdatesOpensStatusUpdate()
    {
        SignUpRig rig;
        // Deal 7 has no updates and must be sent to the status update page; deal 8 has the default
        // two and can be changed directly. Only deal 8 gets an answer for the post.
        auto *screen = rig.open(answer({signUp(7, "DC 7", {{"updates", 0}}), signUp(8, "DC-8")}));
        QVERIFY(screen);
        rig.backend->on(
            "POST", kSignUpListPath + "8/case-status/",
            FakeBackend::json(
                200, signUp(8, "DC-8", {{"case_status", "HOLD"}, {"case_status_label", "Hold"}})));

        // The change waits for the dialog's answer, so it is started detached and the dialog is
        // driven from here.
        detach(screen->changeStatus(screen->rows().first(), "HOLD"));
        QDialog *ask = waitForDialog("signUpAsk");
        QVERIFY(ask);
        QVERIFY(child<QLabel>(ask, "signUpAskText")
                    ->text()
                    .startsWith("DC 7 has no Status Update yet."));
        click(child(ask, "signUpAskConfirm"));
        QVERIFY(rig.fx.waitForRoute(notification_routes::physicalShareStatusUpdate));
        const QVariantMap args = Navigator::arguments(rig.fx.nav->currentPage());
        QCOMPARE(args.value(notification_routes::argDealId).toLongLong(), 7);
        QCOMPARE(args.value(notification_routes::argDealCode).toString(), QString("DC 7"));
        // The chosen status travels along to the status update page, so the user need not pick it
        // again there.
        QCOMPARE(args.value(notification_routes::argCaseStatus).toString(), QString("HOLD"));
        // Nothing may be posted for deal 7: the change is left to the page that was opened.
        QCOMPARE(rig.backend->requests("POST", kSignUpListPath + "7/case-status/").size(), 0);
        // Closing the status update reloads the list.
        const int loads = int(rig.backend->requests("GET", kSignUpListPath).size());
        QVERIFY(rig.fx.nav->pop());
        QVERIFY(rig.backend->waitForRequests("GET", kSignUpListPath, loads + 1));

        // With updates: confirmed, posted, and the row replaced in place.
        QVERIFY(QTest::qWaitFor([&] { return !screen->isLoading(); }));
        detach(screen->changeStatus(screen->rows().at(1), "HOLD"));
        ask = waitForDialog("signUpAsk");
        QVERIFY(ask);
        click(child(ask, "signUpAskConfirm"));
        QVERIFY(rig.fx.waitForSnack("DC-8 is now Hold."));
        // The row now holds what the server sent back for the post, at the same position and
        // without another load of the list.
        QCOMPARE(screen->rows().at(1).value("case_status").toString(), QString("HOLD"));
        // The deal code is sent in the body next to the id in the address.
        QCOMPARE(rig.backend->requests("POST", kSignUpListPath + "8/case-status/")
                     .first()
                     .json()["deal_code"]
                     .toString(),
                 QString("DC-8"));
        // The current status is no change at all.
        detach(screen->changeStatus(screen->rows().at(1), "HOLD"));
        QVERIFY(!waitForDialog("signUpAsk", 200));
    }

    // Rows without a readable id are counted aloud; rows that are no list fail the load with
    // Retry, never "No deal is assigned to you yet."
    void rowsThatCannotBeRead()
    {
        SignUpRig rig;
        // One good row, one object whose id is text and one bare number: the last two cannot be
        // read, so one row is shown and two are counted as skipped.
        auto *screen = rig.open(answer({signUp(8, "DC-8"), QJsonObject{{"id", "x"}}, 3}));
        QVERIFY(screen);
        QVERIFY(norvane::test::waitUntil([&] { return !screen->isLoading(); }));
        QCOMPARE(screen->rows().size(), 1);
        QCOMPARE(screen->skipped(), 2);
        QVERIFY(norvane::test::showsText(screen, "2 items could not be read and are not shown."));

        // This replaces the earlier answer for the same address. Here rows is an object instead of
        // an array, with status 200, so only the shape of the body tells that the load failed.
        rig.backend->on("GET", kSignUpListPath,
                        FakeBackend::json(200, QJsonObject{{"scope", "own"}, {"rows", QJsonObject{}}}));
        // A wrong-shaped answer is a failure, never an empty list: on a reload the rows stay,
        // not current.
        norvane::test::await(screen->load());
        // Stale means that the earlier rows are still shown with a notice; the full error with its
        // Retry button is kept for a screen that has nothing to show.
        QCOMPARE(screen->findChild<LoadedStateView *>()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(!norvane::test::showsText(screen, "No deal is assigned to you yet."));
        QVERIFY(child(screen, "loadedStateStale")->isVisible());
        QVERIFY(!child(screen, "errorRetryButton")->isVisible());
        QCOMPARE(screen->rows().size(), 1);
    }

    // A first load that fails (a wrong-shaped answer too) is the failure with Retry, never an
    // empty list.
    void failedFirstLoadShowsTheFailure()
    {
        SignUpRig rig;
        // The answer has the wrong shape from the start, so there are no earlier rows to fall back
        // on and the phase must be Failed, not Stale.
        auto *screen = rig.open(QJsonObject{{"scope", "own"}, {"rows", QJsonObject{}}});
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(screen->loadError().has_value());
        QVERIFY(!norvane::test::showsText(screen, "No deal is assigned to you yet."));
        QVERIFY(child(screen, "errorRetryButton")->isVisible());
    }

    // A reload answered late with an older list is dropped; the newer list stands.
    void newestLoadWins()
    {
        SignUpRig rig;
        auto *screen = rig.open(answer({signUp(1, "DC-1")}));
        QVERIFY(screen);
        // The older answer has three rows and the newer one two, starting with DC-4. The first
        // load had one row, so the last check can be met by neither the first list nor the late
        // answer. An empty result means success; otherwise the text says what went wrong.
        const QString failure = norvane::test::olderAnswerLoses(*rig.backend, {
            "GET", kSignUpListPath,
            FakeBackend::json(200, answer({signUp(1, "DC-1"), signUp(2, "DC-2"), signUp(3, "DC-3")})),
            FakeBackend::json(200, answer({signUp(4, "DC-4"), signUp(5, "DC-5")})),
            [screen] { detach(screen->load()); },
            [screen] {
                return !screen->isLoading() && screen->rows().size() == 2 &&
                       screen->rows().first().value("deal_code").toString() == u"DC-4";
            },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A long status keeps its whole label: the pill is as wide as the label, its padding and
    // its arrow need.
    void longStatusPillIsNotCut()
    {
        SignUpRig rig;
        auto *screen = rig.open(answer(
            {signUp(8, "DC-8", {{"case_status_label", "Awaiting second approval of the controller"}})}));
        QVERIFY(screen);
        auto *table = child<QTableView>(screen, "signUpTable");
        QTRY_VERIFY(table->isVisible());
        QModelIndex status;
        // The status column is found by its look and not by its title, so this check does not
        // depend on the header text.
        for (int c = 0; c < table->model()->columnCount(); ++c)
            if (table->model()->index(0, c).data(tracking_cells::LookRole).toInt() ==
                int(tracking_cells::Look::StatusPill))
                status = table->model()->index(0, c);
        QVERIFY(status.isValid());
        const QString label = status.data().toString();
        QVERIFY(label.size() > 20);
        // The label is measured in the font of the pill, with its own pixel size and semi-bold
        // weight. Measured in the table's font, the needed width would come out wrong.
        QFont font = table->font();
        font.setPixelSize(recovery_look::fontPx(recovery_tracking_look::textPill));
        font.setWeight(QFont::DemiBold);
        const QRect pill =
            tracking_cells::controlRect(table->visualRect(status), status, table->font());
        // The needed width is the text, the padding on both sides and the arrow.
        QVERIFY(pill.width() >= pill::textWidth(font, label) + 2 * recovery_tracking_look::pillPadH +
                                    recovery_tracking_look::pillArrow);
        // The pill may be wide enough and still be cut by a narrower cell, so the column is
        // checked too.
        QVERIFY(table->columnWidth(status.column()) >= pill.width());
    }

    void statusPillOpensItsMenuAndTheRestOfTheRowTheDeal()
    {
        SignUpRig rig;
        auto *screen = rig.open(answer({signUp(8, "DC-8")}));
        QVERIFY(screen);
        auto *table = child<QTableView>(screen, "signUpTable");
        QTRY_VERIFY(table->isVisible());
        // Finds the cell of the first row by its header title; an unknown title gives an invalid
        // index.
        const auto column = [table](const QString &title) {
            for (int c = 0; c < table->model()->columnCount(); ++c) {
                if (table->model()->headerData(c, Qt::Horizontal).toString() == title)
                    return table->model()->index(0, c);
            }
            return QModelIndex();
        };
        const QModelIndex status = column(QStringLiteral("Action \u00b7 Case Status"));
        QCOMPARE(status.data().toString(), QString("Active"));
        QCOMPARE(status.data(tracking_cells::LookRole).toInt(),
                 int(tracking_cells::Look::StatusPill));
        // The cell is scrolled into view first, since the clicks below go to viewport positions
        // and a cell outside the viewport cannot be hit.
        table->scrollTo(status);
        const QRect pill =
            tracking_cells::controlRect(table->visualRect(status), status, table->font());
        QVERIFY(pill.width() >= 112);
        // The pill says what it does; the rest of its cell says nothing.
        QCOMPARE(status.data(Qt::ToolTipRole).toString(), QStringLiteral("Change case status"));
        // Sends the tooltip event straight to the viewport, which avoids the hover delay. The
        // event needs the position twice, in viewport and in global coordinates. An empty result
        // means that no tip is showing.
        const auto toolTipAt = [table](QPoint at) {
            QToolTip::hideText();
            QHelpEvent help(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
            QApplication::sendEvent(table->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // The probe lies 4 pixels inside the right edge of the cell. More than 8 pixels must be
        // free beside the pill, so that the point is clearly off it; in a tighter cell this check
        // is skipped.
        if (table->visualRect(status).right() - pill.right() > 8)
            QCOMPARE(toolTipAt(QPoint(table->visualRect(status).right() - 4, pill.center().y())),
                     QString());
        QCOMPARE(toolTipAt(pill.center()), QStringLiteral("Change case status"));
        QToolTip::hideText();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, pill.center());
        QMenu *menu = nullptr;
        // The menu is looked up again on each try, as it may not exist yet when the click returns.
        QVERIFY(QTest::qWaitFor([&] {
            menu = screen->findChild<QMenu *>("signUpStatusMenu");
            return menu && menu->isVisible();
        }));
        QCOMPARE(menu->actions().size(), 3);
        QVERIFY(menu->actions().at(0)->isChecked()); // the row's own status
        // An open popup menu takes the next mouse click for itself, so it has to be closed before
        // the cells are clicked.
        menu->close();

        // Past the pill, in the same cell, and on another cell: the deal opens.
        const QRect cell = table->visualRect(status);
        if (cell.right() - pill.right() > 8) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              QPoint(cell.right() - 4, cell.center().y()));
            QVERIFY(rig.fx.waitForRoute(notification_routes::physicalShareSaleDetail));
            // Back to the list, so that the next click lands on the table and the next wait sees a
            // new page.
            QVERIFY(rig.fx.nav->pop());
        }
        const QModelIndex client = column(QStringLiteral("Client Name"));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(client).center());
        QVERIFY(rig.fx.waitForRoute(notification_routes::physicalShareSaleDetail));
        QCOMPARE(Navigator::arguments(rig.fx.nav->currentPage())
                     .value(notification_routes::argDealId)
                     .toLongLong(),
                 8);
    }

    void tableCellsHaveTheirStyles()
    {
        SignUpRig rig;
        // The second row leaves the folio empty, the company as a single space and the date
        // unreadable, to show how cells without a usable value look.
        auto *screen = rig.open(answer(
            {signUp(8, "DC-8"),
             signUp(9, "DC-9", {{"folio_no", ""}, {"company", " "}, {"contract_date", "soon"}})},
            "all"));
        QVERIFY(screen);
        auto *table = child<QTableView>(screen, "signUpTable");
        QTRY_VERIFY(table->isVisible());
        const auto cell = [table](int row, const QString &title) {
            for (int c = 0; c < table->model()->columnCount(); ++c) {
                if (table->model()->headerData(c, Qt::Horizontal).toString() == title)
                    return table->model()->index(row, c);
            }
            return QModelIndex();
        };
        const QColor teal = recovery_look::color(recovery_look::pellitonTeal);
        const QColor grey = recovery_look::color(recovery_look::hintGrey);
        const QColor ink = recovery_look::color(recovery_look::ink);

        // The code in semi-bold teal over its signing date; no date line when it does not parse.
        const QModelIndex code = cell(0, "Deal Code");
        QCOMPARE(code.data().toString(), QString("DC-8"));
        QCOMPARE(code.data(tracking_cells::LookRole).toInt(), int(tracking_cells::Look::Code));
        QCOMPARE(code.data(tracking_cells::ColorRole).value<QColor>(), teal);
        QCOMPARE(code.data(tracking_cells::WeightRole).toInt(), int(QFont::DemiBold));
        // The date 2024-04-10 is shown with the day first. The second row's date cannot be read,
        // so its second line is empty.
        QCOMPARE(code.data(recovery_table_widgets::SecondLineRole).toString(),
                 QString("Signed 10-04-2024"));
        QCOMPARE(cell(1, "Deal Code").data(recovery_table_widgets::SecondLineRole).toString(),
                 QString());

        // One entry for each cell to check. Blank values show "-" in grey at normal weight. The
        // second row's company is blank although its companies array is filled, so this column
        // follows the company text. The rows name no service manager, so that cell is blank as
        // well.
        const struct
        {
            int row;
            const char *column;
            QString shown;
            int weight;
            int maxWidth;
            QColor color;
        } texts[] = {
            {0, "Client Name", "Client 2", QFont::Bold, 220, ink},
            {0, "Company Name", "Orbit Labs", QFont::Normal, 260, ink},
            {1, "Company Name", "-", QFont::Normal, 260, grey},
            {0, "Folio No.", "0012345", QFont::Normal, 400, ink},
            {1, "Folio No.", "-", QFont::Normal, 400, grey},
            {0, "Service Manager", "-", QFont::Normal, 180, grey},
        };
        for (const auto &t : texts) {
            const QModelIndex index = cell(t.row, QLatin1String(t.column));
            // Prints the column name when the title is not found, which a plain check inside a
            // loop would not tell.
            QVERIFY2(index.isValid(), t.column);
            QCOMPARE(index.data(tracking_cells::LookRole).toInt(), int(tracking_cells::Look::Text));
            QCOMPARE(index.data().toString(), t.shown);
            QCOMPARE(index.data(tracking_cells::WeightRole).toInt(), t.weight);
            QCOMPARE(index.data(tracking_cells::MaxWidthRole).toInt(), t.maxWidth);
            QCOMPARE(index.data(tracking_cells::ColorRole).value<QColor>(), t.color);
        }

        // What is painted: teal in the code cell, grey and no dark ink in the blank folio.
        const QImage shot = table->viewport()->grab().toImage();
        // Counts the pixels close to a colour. The differences in red, green and blue are added up
        // and must stay under 24, so 10, 10 and 3 count as a match but 8, 8 and 8 do not. The
        // comparison adds 1 or 0 to the count.
        const auto pixels = [&shot](const QRect &rect, const QColor &color) {
            int n = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    const QColor p = shot.pixelColor(x, y);
                    n += std::abs(p.red() - color.red()) + std::abs(p.green() - color.green()) +
                             std::abs(p.blue() - color.blue()) <
                         24;
                }
            }
            return n;
        };
        table->scrollTo(code);
        QVERIFY(pixels(table->visualRect(code), teal) > 0);
        const QRect blankFolio = table->visualRect(cell(1, "Folio No."));
        // The grey must be there and the dark ink absent: the model roles checked above only say
        // which colour is wanted, not which one the delegate paints.
        QVERIFY(pixels(blankFolio, grey) > 0);
        QCOMPARE(pixels(blankFolio, ink), 0);

        // Past the code and its date, the deal cell opens the deal, not its status update.
        const QRect dealCell = table->visualRect(code);
        // The clickable part of the deal cell is only the block with the code and its date, just
        // as the pill is only a part of the status cell.
        const QRect block = tracking_cells::controlRect(dealCell, code, table->font());
        QVERIFY(!block.isEmpty());
        if (dealCell.right() - block.right() > 8) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              QPoint(dealCell.right() - 4, dealCell.center().y()));
            QVERIFY(rig.fx.waitForRoute(notification_routes::physicalShareSaleDetail));
            QVERIFY(rig.fx.nav->pop());
        }
        // The block itself leads to the status update, while the free space beside it led to the
        // deal.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, block.center());
        QVERIFY(rig.fx.waitForRoute(notification_routes::physicalShareStatusUpdate));
        QCOMPARE(Navigator::arguments(rig.fx.nav->currentPage())
                     .value(notification_routes::argDealCode)
                     .toString(),
                 QString("DC-8"));
    }

    // A change that gets no answer says the one failure text of a send, which says nothing of
    // typing (a menu choice types nothing); the row's status stays as it was.
    void statusChangeWithoutAnAnswerSaysTheOneText()
    {
        SignUpRig rig;
        auto *screen = rig.open(answer({signUp(8, "DC-8")}));
        QVERIFY(screen);
        QVERIFY(norvane::test::waitUntil([&] { return !screen->isLoading(); }));
        // Listening picks a free port, and closing it again leaves an address where nobody
        // answers, so the request fails at connecting and gets no HTTP status.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        // The address changes only after the list has loaded; earlier, the load would fail and
        // there would be no row to change.
        ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        detach(screen->changeStatus(screen->rows().first(), "HOLD"));
        QDialog *ask = waitForDialog("signUpAsk");
        QVERIFY(ask);
        click(child(ask, "signUpAskConfirm"));
        QVERIFY(rig.fx.waitForSnack(
            QStringLiteral("Could not reach the server. Check your connection and try again.")));
        QVERIFY(!rig.fx.snackText().contains(QStringLiteral("Something went wrong")));
        QVERIFY(!rig.fx.snackText().contains(QStringLiteral("typed")));
        // The new status is not shown ahead of the answer, so a failed change leaves the row
        // active.
        QCOMPARE(screen->rows().first().value("case_status").toString(), QString("ACTIVE"));
    }

    void aPillIsBusyAndLockedWhileItsChangeRuns()
    {
        SignUpRig rig;
        auto *screen = rig.open(answer({signUp(8, "DC-8"), signUp(9, "DC-9")}));
        QVERIFY(screen);
        const QString post = kSignUpListPath + "8/case-status/";
        rig.backend->on("POST", post, FakeBackend::json(200, signUp(8, "DC-8")));
        // Holding the answer keeps the change running for as long as the checks need; without it
        // the busy state could be over before it is read.
        rig.backend->hold("POST", post);
        detach(screen->changeStatus(screen->rows().first(), "HOLD"));
        QDialog *ask = waitForDialog("signUpAsk");
        QVERIFY(ask);
        click(child(ask, "signUpAskConfirm"));
        // The request has to reach the backend first, as the change is not yet sent while the
        // dialog waits for its answer.
        QVERIFY(rig.backend->waitForRequests("POST", post, 1));
        auto *model = child<QTableView>(screen, "signUpTable")->model();
        // The status pill sits in the last column of this list.
        const int last = model->columnCount() - 1;
        QCOMPARE(model->index(0, last).data(tracking_cells::BusyRole).toBool(), true);
        QCOMPARE(model->index(0, last).data(tracking_cells::EnabledRole).toBool(), false);
        // Only the changed row is locked; the other pill stays free.
        QCOMPARE(model->index(1, last).data(tracking_cells::BusyRole).toBool(), false);
        rig.backend->release("POST", post);
        // The release lets the answer through, but the screen handles it later, so the busy flag
        // is polled.
        QTRY_COMPARE(model->index(0, last).data(tracking_cells::BusyRole).toBool(), false);
        QCOMPARE(model->index(0, last).data(tracking_cells::EnabledRole).toBool(), true);
    }

    void exportWritesShownLabelsAndTextCodes()
    {
        SignUpRig rig;
        rig.backend->on("POST", "/api/auth/activity/event/", FakeBackend::json(200, QJsonObject{}));
        // The fake saver is shared by the process. A file left from an earlier case would meet the
        // count below before this export had run.
        fakeFileSaver().saves.clear();
        auto *screen = rig.open(
            answer({signUp(1, "0042", {{"case_status_label", ""}, {"case_status", "HOLD"}}),
                    signUp(2, "DC-2")},
                   "all"));
        QVERIFY(screen);
        click(child(screen, "signUpExport"));
        QTRY_COMPARE(fakeFileSaver().saves.size(), 1);
        const auto &save = fakeFileSaver().saves.first();
        QVERIFY(save.fileName.startsWith("Sign_Up_List_"));
        // The saved bytes are read back as a workbook, so the cell types are checked as they stand
        // in the file.
        const auto book = norvane::test::readXlsx(save.bytes);
        QVERIFY(book);
        const auto sheet = book->sheets.first();
        QCOMPARE(sheet.name, QString("Sign Up List"));
        // Rows and columns count from 1, and row 1 holds the headers, so the first deal is in row
        // 2.
        QCOMPARE(sheet.cell(1, 9).text, QString("Service Manager"));
        // Written as a number, "0042" would lose its zeros and become 42. The same goes for the
        // client code and the folio, while the quantity in column 6 must be a number so that
        // sheets can add it up.
        QVERIFY(sheet.cell(2, 1).isString());
        QCOMPARE(sheet.cell(2, 1).text, QString("0042"));
        QVERIFY(sheet.cell(2, 3).isString()); // client code "001"
        QVERIFY(sheet.cell(2, 5).isString()); // folio "0012345"
        QCOMPARE(sheet.cell(2, 5).text, QString("0012345"));
        QVERIFY(sheet.cell(2, 6).isNumber());
        // The label the screen shows, from the status list when the row has none.
        QCOMPARE(sheet.cell(2, 8).text, QString("Hold"));
        QCOMPARE(sheet.cell(3, 8).text, QString("Active"));
    }
};

// The test class is declared in a source file, so the moc output has to be included at the end for
// its slots to be found.
NORVANE_TEST(SignUpListTest)
#include "tst_sign_up_list.moc"
