/*
 * Opens the own leave page in a real window against a fake backend, then changes its period,
 * filter and answers and reads back the rows, figures and phase it shows. Each screen test starts
 * with open(), which sets up the default answers before the page is pushed; a test that needs
 * other answers passes a callback or replaces a route later. Because the page loads
 * asynchronously, checks after a reload first wait for the request, the snack or the end of
 * loading. The fixture dates are built around the current year, so expected texts must be built
 * from Y too. The last test needs no window and checks the list of years on offer.
 */
#include "core/utils/date_utils.h"
#include "support/norvane_test.h"
#include "support/newest_load.h"
#include "core/async.h"
#include "core/widgets/loaded_state.h"

#include "leave_test_types.h"
#include "support/app_look.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "leave_own_backend.h"

#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/leave/leave_routes.h"
#include "features/leave/models/leave_visuals.h"
#include "features/leave/screens/leave_screen.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <QTest>

using leave_own_test::hrms;
using namespace norvane::test;

namespace {

// The page opens on the current year, so the fixtures follow it; fixed dates would fall out of the
// period shown as soon as the year changed.
const int Y = date_utils::todayIst().year();

QString day(int year, int month, int d)
{
    return QDate(year, month, d).toString(Qt::ISODate);
}

// Only the status of request 1 varies, so one fixture can answer both before and after a
// withdrawal. Requests 1 to 3 lie in March, and request 4 crosses the year end. Its start carries
// a time part, and the days come as numbers and as text, to cover the forms the page must read.
QJsonArray requests(const QString &firstStatus)
{
    return QJsonArray{QJsonObject{{"id", 1},
                                  {"leave_type_name", "Annual Leave"},
                                  {"from_date", day(Y, 3, 3)},
                                  {"to_date", day(Y, 3, 5)},
                                  {"days", 3},
                                  {"status", firstStatus},
                                  {"unpaid_on_approval", 1},
                                  {"reason", " Wedding "}},
                      QJsonObject{{"id", 2},
                                  {"leave_type_name", "Emergency Leave"},
                                  {"from_date", day(Y, 3, 10)},
                                  {"to_date", day(Y, 3, 10)},
                                  {"days", "1.0"},
                                  {"status", "APPROVED"},
                                  {"approver_name", "Meera"}},
                      QJsonObject{{"id", 3},
                                  {"leave_type_name", "Sick Leave"},
                                  {"from_date", day(Y, 3, 12)},
                                  {"to_date", day(Y, 3, 13)},
                                  {"days", 0.5},
                                  {"day_portion", "FIRST_HALF"},
                                  {"status", "APPROVED"}},
                      QJsonObject{{"id", 4},
                                  {"leave_type_name", "Annual Leave"},
                                  {"from_date", day(Y - 1, 12, 30) + "T00:00:00Z"},
                                  {"to_date", day(Y, 1, 2)},
                                  {"days", 3},
                                  {"status", "APPROVED"}}};
}

// Emergency Leave has no quota of its own and draws on Annual Leave. This gives the row its "from
// Annual Leave" text and keeps its used day out of the total.
QJsonArray balances()
{
    return QJsonArray{QJsonObject{{"leave_type", 1},
                                  {"leave_type_name", "Annual Leave"},
                                  {"allocated", 18},
                                  {"used", "4"},
                                  {"balance", 14},
                                  {"funded_by_name", ""}},
                      QJsonObject{{"leave_type", 3},
                                  {"leave_type_name", "Emergency Leave"},
                                  {"has_quota", false},
                                  {"used", 1},
                                  {"funded_by_name", "Annual Leave"}}};
}

} // namespace

// The own leave page: its period, rows, filter, withdrawing and failures.
class TstLeaveScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    WindowFixture m_fx;

    // Builds the backend, then the window, then the page, in that order, because the page starts
    // asking as soon as it is pushed. Returns null when the window cannot be opened, so callers
    // check the pointer before using it.
    LeaveScreen *open(const std::function<void(FakeBackend &)> &answers = {})
    {
        m_backend = signedInBackend();
        m_backend->on("GET", hrms("/leave-balances/me/"), FakeBackend::json(200, balances()));
        // The first load sees request 1 pending and the second sees it cancelled, as a server
        // would answer after a withdrawal. Tests that reload for another reason get the cancelled
        // list as well.
        m_backend->onSequence("GET", hrms("/leave-requests/"),
                              {FakeBackend::json(200, requests("PENDING")),
                               FakeBackend::json(200, requests("CANCELLED"))});
        m_backend->on("GET", hrms("/short-leaves/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 7},
                                                                    {"date", day(Y, 3, 18)},
                                                                    {"minutes", "90"},
                                                                    {"status", "PENDING"}}}));
        m_backend->on("GET", hrms("/employees/me/"),
                      FakeBackend::json(200, QJsonObject{{"date_of_joining", "2019-04-01"}}));
        m_backend->on("POST", hrms("/leave-requests/1/cancel/"),
                      FakeBackend::json(200, QJsonObject{}));
        // Runs after the defaults, since an answer given later for the same route replaces the
        // earlier one.
        if (answers)
            answers(*m_backend);
        // The route must be registered before push() can turn leave_routes::leave() into a
        // LeaveScreen.
        if (!m_fx.open(QSize(1300, 900), [](Navigator &n) { registerLeaveOwnRoutes(n); }))
            return nullptr;
        return m_fx.push<LeaveScreen>(leave_routes::leave());
    }
    // Collects the text of one named label from each row, in child order. Rows without that label
    // are skipped, so the result can be shorter than the number of rows: March has four rows but
    // only two subtitles.
    static QStringList rowTexts(LeaveScreen *screen, const QString &name)
    {
        QStringList out;
        for (auto *row : screen->findChildren<LeaveRow *>()) {
            if (auto *l = row->findChild<QLabel *>(name))
                out << l->text();
        }
        return out;
    }

private slots:
    void cleanup()
    {
        // The window goes first, so that the page is gone before the backend that answers it.
        m_fx.close();
        m_backend.reset();
    }

    // A reload answered after a newer one changes nothing.
    void newestLoadWins()
    {
        LeaveScreen *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(!screen->isLoading());
        // The month is set before the reloads and has to survive them: request 99 falls on 20
        // March and would be missing from another month.
        screen->setMonth(3);
        const QJsonArray newer{QJsonObject{{"id", 99},
                                           {"leave_type_name", "Sick Leave"},
                                           {"from_date", day(Y, 3, 20)},
                                           {"to_date", day(Y, 3, 20)},
                                           {"days", 1},
                                           {"status", "PENDING"}}};
        // The helper is given the older answer, the newer one, the action that starts a load and a
        // test for the final state. It returns a description of what went wrong, or an empty
        // string.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", hrms("/leave-requests/"), FakeBackend::json(200, requests("PENDING")),
             FakeBackend::json(200, newer), [screen] { detach(screen->load()); },
             [screen] {
                 // Exactly one request with id 99 may be left. The older answer holds three March
                 // requests, so neither a replaced nor a merged list would pass.
                 const QJsonArray shown = screen->periodRequests();
                 return !screen->isLoading() && shown.size() == 1 &&
                        shown.first().toObject().value("id").toInt() == 99;
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void periodRowsAndStats()
    {
        LeaveScreen *screen = open();
        QVERIFY(screen);
        // The texts are compared without waiting, so setMonth() has to rebuild the rows before it
        // returns.
        screen->setMonth(3);
        // Newest first; a half day shows its date alone, 0.5 day and its portion; "1.0" is a day.
        QCOMPARE(rowTexts(screen, "leaveRowDate"),
                 QStringList({"12 Mar", "10 Mar", "3 – 5 Mar", "18 Mar"}));
        // The short leave of 18 March stands last although its date is the newest, as short leaves
        // follow the day requests. Its 90 minutes arrive as text and read "1h 30m".
        QCOMPARE(rowTexts(screen, "leaveRowLength"),
                 QStringList({"0.5 day", "1 day", "3 days", "1h 30m"}));
        QCOMPARE(rowTexts(screen, "leaveRowSubtitle"),
                 QStringList({"  ·  Half Day", "  ·  from Annual Leave"}));
        // Only the pending request has a note. Of its 3 days unpaid_on_approval makes 1 unpaid,
        // which leaves 3 - 1 = 2 paid.
        QCOMPARE(rowTexts(screen, "leaveRowNote"),
                 QStringList({"Once approved: 2 days paid, 1 day unpaid (LWP) — unpaid days come "
                              "off your salary."}));
        // Days taken leave out the pool-funded type; both pending records await a decision.
        QWidget *strip = screen->findChild<WorkforceScaffold *>()->statStrip();
        QVERIFY(strip);
        // The 4 is the used figure of Annual Leave; with Emergency Leave's 1 it would be 5. The 2
        // stands for request 1 and short leave 7.
        QTRY_COMPARE(visibleTexts(strip),
                     QStringList({"4", QStringLiteral("DAYS TAKEN IN %1").arg(Y), "2",
                                  "AWAITING A DECISION"}));
    }

    void requestAcrossTheYearEnd()
    {
        LeaveScreen *screen = open();
        QVERIFY(screen);
        screen->setMonth(1);
        // Request 4 ends on 2 January and so belongs to this month. Its label names both years
        // because the two ends differ in year.
        QCOMPARE(rowTexts(screen, "leaveRowDate"),
                 QStringList({QStringLiteral("30 Dec %1 – 2 Jan %2").arg(Y - 1).arg(Y)}));
        screen->setYear(Y - 1);
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->month(), 1); // a new year keeps the month
        // The request touches January of Y, not January of the year before, so the same list gives
        // nothing here.
        QCOMPARE(screen->periodRequests().size(), 0);
        screen->setMonth(12);
        // In December of the earlier year the same request appears again, this time through its
        // start date.
        QCOMPARE(screen->periodRequests().size(), 1);
        QCOMPARE(screen->periodRequests().first().toObject().value("id").toInt(), 4);
    }

    // Withdrawing the last pending request under the Pending filter reloads, keeps the filter,
    // drops the Pending tab and says there is none.
    void withdrawUnderFilter()
    {
        LeaveScreen *screen = open();
        QVERIFY(screen);
        screen->setMonth(3);
        QVERIFY(findChildWidget<QPushButton>(screen, "filter_ALL"));
        // The tabs count day requests only: the pending short leave is not in the 1, and the
        // approved ones are requests 2 and 3.
        QCOMPARE(findChildWidget<QPushButton>(screen, "filter_PENDING")->text(),
                 QStringLiteral("Pending 1"));
        QCOMPARE(findChildWidget<QPushButton>(screen, "filter_APPROVED")->text(),
                 QStringLiteral("Approved 2"));
        click(screen, QStringLiteral("filter_PENDING"));
        QCOMPARE(screen->visibleRequests().size(), 1);
        click(screen, QStringLiteral("withdrawLeave_1"));
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Leave request cancelled")));
        // The first request came from opening the page, so the second one proves that the
        // withdrawal led to a reload. Waiting for it also keeps the next check from passing before
        // the reload has begun.
        QVERIFY(m_backend->waitForRequests("GET", hrms("/leave-requests/"), 2));
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->filter(), QStringLiteral("PENDING"));
        // Request 1 comes back cancelled, which leaves no pending request to count. The tab goes,
        // but the chosen filter stays in force and the page explains its empty list.
        QVERIFY(!findChildWidget<QPushButton>(screen, "filter_PENDING"));
        QVERIFY(waitForText(screen, QStringLiteral("No pending requests in Mar %1.").arg(Y)));
    }

    // A filter tab rebuilds the page it sits on: the tab outlives its own click (Qt goes on
    // using it once the click's handlers return) and goes once the event loop turns.
    void filterTabsRebuildFromTheirOwnClick()
    {
        LeaveScreen *screen = open();
        QVERIFY(screen);
        screen->setMonth(3);
        // PENDING comes twice, so the walk also returns to a tab that was rebuilt in between.
        for (const char *code : {"PENDING", "APPROVED", "ALL", "PENDING"}) {
            const QString name = QStringLiteral("filter_") + QLatin1String(code);
            // A QPointer turns null when its widget is destroyed, which lets the test tell the old
            // tab from a new one with the same name.
            QPointer<QWidget> tab = child<QPushButton>(screen, name);
            click(tab);
            QVERIFY2(tab, "freed under its own click");
            QCOMPARE(screen->filter(), QLatin1String(code));
            // Deletion has to wait for the event loop, so the old tab is still there right after
            // the click and is gone after some polling.
            QTRY_VERIFY(!tab);
            // Exactly one tab of this name may remain: the new one, with no old copy left in the
            // page.
            QCOMPARE(screen->findChildren<QPushButton *>(name).size(), 1);
        }
    }

    // A failed year says why and offers Retry, never the rows of the year shown before; an
    // unreadable entry is counted; a failed withdrawal reloads nothing.
    void failures()
    {
        LeaveScreen *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(!screen->isLoading());
        screen->setMonth(3);
        QVERIFY(!screen->periodRequests().isEmpty());
        // Only the balances fail while the requests would still load, and that alone must fail the
        // whole year.
        m_backend->on("GET", hrms("/leave-balances/me/"),
                      FakeBackend::json(500, QJsonObject{{"error", "Balances are down"}}));
        screen->setYear(Y - 1);
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Balances are down")));
        QTRY_VERIFY(!screen->isLoading());
        // The phase is Failed and not Stale because no rows of the newly chosen year were ever
        // loaded.
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(screen->periodRequests().isEmpty());
        QVERIFY(screen->findChildren<LeaveRow *>().isEmpty());
        QVERIFY(showsText(screen, QStringLiteral("Balances are down")));

        m_backend->on("GET", hrms("/leave-balances/me/"), FakeBackend::json(200, balances()));
        // Two entries cannot be read: the number 42 is no object, and "abc" is no usable id. Both
        // must be counted as skipped without costing the good records their place.
        QJsonArray withBad = requests("PENDING");
        withBad.append(42);
        withBad.append(QJsonObject{{"id", "abc"}, {"status", "PENDING"}});
        // A fixed answer replaces the sequence set in open(), so each later load gets this same
        // list.
        m_backend->on("GET", hrms("/leave-requests/"), FakeBackend::json(200, withBad));
        m_backend->on("POST", hrms("/leave-requests/1/cancel/"),
                      FakeBackend::json(409, QJsonObject{{"detail", "Already decided"}}));
        screen->setYear(Y);
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(screen->state()->skipped(), 2);
        QVERIFY(showsText(screen, LoadedStateView::skippedText(2)));
        screen->setMonth(3);
        // Requests 1, 2 and 3 remain in March; the two skipped entries add nothing.
        QCOMPARE(screen->periodRequests().size(), 3);
        // Taken just before the click, so that a reload caused by the refused withdrawal would
        // show as a higher number.
        const int loads = m_backend->requests("GET", hrms("/leave-requests/")).size();
        click(screen, QStringLiteral("withdrawLeave_1"));
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Already decided")));
        QCOMPARE(m_backend->requests("GET", hrms("/leave-requests/")).size(), loads);
        // The request is still pending on the server's side, so the button must be ready for
        // another try.
        QVERIFY(findChildWidget<QPushButton>(screen, "withdrawLeave_1")->isEnabled());
    }

    // Applying is offered to someone with an employee record; a sign-in the server says has
    // none (its own record answers 404) is not offered it, whether or not the lists load. A
    // record look-up that merely fails says nothing either way.
    void applyNeedsAnEmployeeRecord_data()
    {
        QTest::addColumn<int>("profileStatus");
        QTest::addColumn<bool>("listsLoad");
        QTest::addColumn<bool>("offered");
        QTest::newRow("record") << 200 << true << true;
        QTest::newRow("no record, lists refused") << 404 << false << false;
        QTest::newRow("no record, lists load") << 404 << true << false;
        QTest::newRow("look-up failed") << 500 << false << true;
    }
    void applyNeedsAnEmployeeRecord()
    {
        QFETCH(int, profileStatus);
        QFETCH(bool, listsLoad);
        QFETCH(bool, offered);
        // The callback may capture the test's locals by reference because open() calls it before
        // returning and does not keep it.
        LeaveScreen *screen = open([&](FakeBackend &backend) {
            backend.on("GET", hrms("/employees/me/"),
                       FakeBackend::json(profileStatus,
                                         profileStatus == 200
                                             ? QJsonObject{{"date_of_joining", "2019-04-01"}}
                                             : QJsonObject{{"detail", "No employee profile."}}));
            if (!listsLoad)
                backend.on("GET", hrms("/leave-balances/me/"),
                           FakeBackend::json(400, QJsonObject{{"detail",
                                                               "No employee record is linked "
                                                               "to your account."}}));
        });
        QVERIFY(screen);
        // This shows only that the request reached the backend; its answer may still be on the way
        // to the page.
        QVERIFY(m_backend->waitForRequests("GET", hrms("/employees/me/"), 1));
        QTRY_VERIFY(!screen->isLoading());
        auto *apply = child<QPushButton>(screen, "applyLeaveButton");
        // Where the button is to be offered, this can pass before the record's answer has been
        // handled, so the same check is made again after a pause.
        QTRY_COMPARE(apply->isVisible(), offered);
        QTest::qWait(150); // the record's answer has arrived whichever way it went
        QCOMPARE(apply->isVisible(), offered);
        // The phase follows the lists alone: a 404 for the record with lists that load still ends
        // in Rows.
        QCOMPARE(screen->state()->phase(),
                 listsLoad ? LoadedStateView::Phase::Rows : LoadedStateView::Phase::Failed);
    }

    // A failed reload of the year on show keeps its rows and figures under the not-current
    // notice; Try again brings them back current.
    void failedReloadKeepsTheYear()
    {
        LeaveScreen *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(!screen->isLoading());
        screen->setMonth(3);
        // Remembered so that the rows after the failure can be compared with those before it.
        const int rows = screen->findChildren<LeaveRow *>().size();
        QVERIFY(rows > 0);
        QWidget *strip = screen->findChild<WorkforceScaffold *>()->statStrip();
        QTRY_VERIFY(visibleTexts(strip).contains(QStringLiteral("DAYS TAKEN IN %1").arg(Y)));
        // Read only once the year's caption is there, or a strip still being filled could become
        // the standard for the later comparison.
        const QStringList figures = visibleTexts(strip);
        m_backend->on("GET", hrms("/leave-balances/me/"),
                      FakeBackend::json(500, QJsonObject{{"error", "Balances are down"}}));
        detach(screen->load());
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Balances are down")));
        QTRY_VERIFY(!screen->isLoading());
        // The same failure that gives Failed for a new year gives Stale here, because the page
        // already holds this year's rows.
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(screen->findChildren<LeaveRow *>().size(), rows);
        QVERIFY(screen->findChildren<LeaveRow *>().first()->isVisible());
        QVERIFY(!screen->periodRequests().isEmpty());
        QVERIFY(child<QWidget>(screen, "loadedStateStale")->isVisible());
        QTRY_COMPARE(visibleTexts(strip), figures);

        m_backend->on("GET", hrms("/leave-balances/me/"), FakeBackend::json(200, balances()));
        // Counts the loads so far, the failed one included, so the retry is request number loads +
        // 1.
        const int loads = m_backend->requests("GET", hrms("/leave-balances/me/")).size();
        click(screen, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(m_backend->waitForRequests("GET", hrms("/leave-balances/me/"), loads + 1));
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!child<QWidget>(screen, "loadedStateStale")->isVisible());
        QVERIFY(!screen->findChildren<LeaveRow *>().isEmpty());
        // The retry must ask for the same period as the request that failed. With two loads before
        // it, the failed one is at index 1, which is loads - 1, and the retry is the last.
        QCOMPARE(
            m_backend->requests("GET", hrms("/leave-balances/me/")).last().query.query(),
            m_backend->requests("GET", hrms("/leave-balances/me/")).at(loads - 1).query.query());
    }

    // The year grid's tiles show each year whole, with its dot below for a year with leave.
    void yearTilesShowTheYearWhole()
    {
        // Set up before the page is opened, so that the tiles are built and measured with the
        // application's font and style.
        AppLookScope look; // the application's style sheet and font, as in the app
        LeaveScreen *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(!screen->findChildren<LeaveRow *>().isEmpty());
        auto *chip = screen->findChild<QPushButton *>(QStringLiteral("yearChip"));
        QVERIFY(chip);
        QTest::mouseClick(chip, Qt::LeftButton);
        QDialog *dialog = nullptr;
        // The dialog may be a window of its own or sit inside another one, so each top-level
        // widget is tested by name and then searched.
        auto findDialog = [] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *d = top->objectName() == QLatin1String("yearGridDialog")
                                  ? qobject_cast<QDialog *>(top)
                                  : top->findChild<QDialog *>(QStringLiteral("yearGridDialog")))
                    return d;
            }
            // The cast gives both returns of the lambda the same type, which its deduced return
            // type requires.
            return static_cast<QDialog *>(nullptr);
        };
        // The search is repeated on each poll, since the dialog may not exist yet when the click
        // returns.
        QTRY_VERIFY((dialog = findDialog()) && dialog->isVisible());
        // One chosen tile and one plain tile, so that both colour schemes are measured.
        for (const int year : {Y, Y - 1}) {
            auto *tile = dialog->findChild<QPushButton *>(QStringLiteral("yearTile_%1").arg(year));
            QVERIFY2(tile, qPrintable(QString::number(year)));
            const bool selected = year == Y;
            const QImage img = tile->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Image rows are device pixels while widget sizes are logical ones. A tile 40 high
            // that grabs as 80 rows gives a scale of 2, and each limit below is multiplied by it.
            const qreal scale = img.height() / qreal(tile->height());
            // Rows holding the year's ink: white on the chosen tile, dark on the others.
            auto ink = [&](QRgb p) {
                return selected ? qRed(p) > 170 && qGreen(p) > 170 && qBlue(p) > 170
                                : qRed(p) < 150 && qGreen(p) < 150 && qBlue(p) < 170;
            };
            QList<int> rows;
            // Inside the tile's border.
            for (int y = qRound(2 * scale); y < img.height() - qRound(2 * scale); ++y) {
                // Counts ink in the middle three fifths of the width, which leaves out the sides
                // of the tile: in an image 100 pixels wide, x runs from 20 to 79.
                int n = 0;
                for (int x = img.width() / 5; x < img.width() * 4 / 5; ++x)
                    n += ink(img.pixel(x, y)) ? 1 : 0;
                // More than the dot's width: a row of the year's figures.
                if (n > 5 * scale)
                    rows << y;
            }
            // Must come before first() and last(), which may not be called on an empty list.
            QVERIFY2(!rows.isEmpty(), qPrintable(QString::number(year)));
            // The figures are drawn either by the button itself or by a label inside it, so the
            // font is taken from the label where there is one.
            QFont font = tile->font();
            if (auto *label = tile->findChild<QLabel *>())
                font = label->font();
            const int glyphs = QFontMetrics(font).tightBoundingRect(QString::number(year)).height();
            // The year's ink starts clear of the tile's top edge and is as tall as its figures.
            QVERIFY2(rows.first() >= 4 * scale,
                     qPrintable(QStringLiteral("%1: ink from row %2").arg(year).arg(rows.first())));
            // Allows one logical pixel less than the full height: figures 12 high at a scale of 2
            // need at least 22 rows from first to last. Figures cut off at the top or bottom would
            // span fewer.
            QVERIFY2(rows.last() - rows.first() + 1 >= (glyphs - 1) * scale,
                     qPrintable(QStringLiteral("%1: ink %2 rows, figures %3")
                                    .arg(year).arg(rows.last() - rows.first() + 1).arg(glyphs)));
        }
        dialog->reject();
    }

    // With nothing known the list covers six years, 2026 down to 2021. A join year sets the oldest
    // year but reaches back no more than 30 years, so 1990 becomes 1996. Years with leave widen
    // the range at either end, even past the join year.
    void yearOptions_data()
    {
        QTest::addColumn<std::optional<int>>("joinYear");
        QTest::addColumn<QList<int>>("withLeave");
        QTest::addColumn<int>("newest");
        QTest::addColumn<int>("oldest");
        QTest::newRow("nothing known") << std::optional<int>() << QList<int>() << 2026 << 2021;
        QTest::newRow("joined 1990") << std::optional<int>(1990) << QList<int>() << 2026 << 1996;
        QTest::newRow("leave in 2027")
            << std::optional<int>(2024) << QList<int>{2027} << 2027 << 2024;
        QTest::newRow("leave before joining")
            << std::optional<int>(2024) << QList<int>{2019} << 2026 << 2019;
    }
    void yearOptions()
    {
        QFETCH(std::optional<int>, joinYear);
        QFETCH(QList<int>, withLeave);
        QFETCH(int, newest);
        QFETCH(int, oldest);
        // The first two arguments are 2026 in each row, so the results differ only through the
        // join year and the years with leave.
        const QList<int> years = LeaveScreen::yearOptions(
            2026, 2026, joinYear, QSet<int>(withLeave.begin(), withLeave.end()));
        QCOMPARE(years.first(), newest);
        QCOMPARE(years.last(), oldest);
        // Together with the two ends, the size checks that the years run down one by one: 2026 to
        // 2021 must give 2026 - 2021 + 1 = 6 entries.
        QCOMPARE(years.size(), newest - oldest + 1);
    }
};
NORVANE_TEST(TstLeaveScreen)

#include "tst_leave_screen.moc"
