/*
 * Runs the whole insights screen against a fake backend and checks what it shows and which
 * requests it sends. A test usually opens the screen, waits with SETTLE for the first answer,
 * registers or holds the next answer, acts on a widget or a method of the screen, and waits again
 * before it compares. A new answer rebuilds widgets, so pointers are looked up again after a load
 * and checks of what is on show go through anyShown. Query strings are compared as a whole, which
 * also pins their order and the absence of parameters that should not be sent. cleanup destroys
 * the screen before the backend.
 */
#include "insights_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/app_look.h"
#include "core/async.h"
#include "core/widgets/loaded_state.h"

#include "core/widgets/date_range_pick_dialog.h"
#include "core/utils/date_utils.h"
#include "core/widgets/lms_section_card.h"
#include <QCalendarWidget>
#include "features/lead_insights/models/insights_leads_model.h"
#include "features/lead_insights/screens/lead_insights_screen.h"
#include "core/widgets/pill.h"
#include "features/lead_insights/widgets/insights_charts.h"
#include "features/lead_insights/widgets/insights_controls.h"
#include "features/lead_insights/widgets/insights_leads_view.h"

#include "core/navigator.h"
#include "features/leads/leads_routes.h"

#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QMenu>
#include <QStackedWidget>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QUrlQuery>

using namespace insights_test;
using norvane::test::await;

namespace {

// Joins the parameters in the order in which they were sent and fully decoded, so expected values
// can be written as readable text.
QString queryText(const RecordedRequest &r)
{
    QStringList parts;
    for (const auto &[k, v] : r.query.queryItems(QUrl::FullyDecoded))
        parts.append(k + QLatin1Char('=') + v);
    return parts.join(QLatin1Char('&'));
}

// Ids and names count up together: leads(2, 200) gives ids 200 and 201, named "Lead 200" and "Lead
// 201". Tests tell answers apart by the first id.
QJsonArray leads(int n, int firstId = 1)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(leadRow(firstId + i, QStringLiteral("Lead %1").arg(firstId + i)));
    return out;
}

// Page `page` of a 120-lead answer in three pages.
FakeBackend::Response pageOf120(qint64 page)
{
    // Page 1 holds ids 1 to 50, page 2 holds 51 to 100, and page 3 the remaining 101 to 120.
    QJsonObject a = answer(leads(page == 3 ? 20 : 50, int(page - 1) * 50 + 1), 8, page, 3);
    // answer() would work out 150 for a full page 1 of three, so the total is set here for all
    // pages.
    a.insert("leads_total", 120);
    return FakeBackend::json(200, a);
}

} // namespace

// Waits until the page has no load running.
// A rebuild leaves the old widgets to be deleted later: one of that name on show.
static bool anyShown(const QWidget *root, const char *name)
{
    // Looks at every widget of that name, because the first one found may be an old one on its way
    // out.
    for (QWidget *w : root->findChildren<QWidget *>(QLatin1String(name)))
        if (w->isVisible())
            return true;
    return false;
}

// A macro and not a function, so that a failed wait returns from the test itself. The extra 20 ms
// let the event loop finish the rebuild and delete replaced widgets. m_screen has to be set before
// it is used.
#define SETTLE()                                                                                   \
    do {                                                                                           \
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen->isLoading(), 5000);                                    \
        QTest::qWait(20);                                                                          \
    } while (false)

// The insights page against the fake backend: loading, the newest answer, failures, filters,
// the leads card and its pager.
class TstLeadInsightsScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after m_backend, so the screen is destroyed first even without cleanup.
    std::unique_ptr<LeadInsightsScreen> m_screen;

    // Gives null when the window does not get exposed in time. The screen is kept in m_screen
    // either way, and that is what most tests go on to use.
    LeadInsightsScreen *open()
    {
        m_screen = std::make_unique<LeadInsightsScreen>();
        m_screen->resize(1280, 900);
        m_screen->show();
        if (!QTest::qWaitForWindowExposed(m_screen.get()))
            return nullptr;
        return m_screen.get();
    }
    QString lastQuery()
    {
        const auto sent = m_backend->requests("GET", kInsightsApi);
        // "(none)" tells a request that was not sent from one sent without parameters.
        return sent.isEmpty() ? QStringLiteral("(none)") : queryText(sent.last());
    }
    // Counts requests when they arrive, so one that is still held is included.
    int sentCount() { return int(m_backend->requests("GET", kInsightsApi).size()); }

private slots:
    void init()
    {
        m_backend = signedInBackend();
        // Registered before the screen is made, so its first load finds an answer. The three rows
        // are independent of the summary total, which stays 8.
        m_backend->on("GET", kInsightsApi, FakeBackend::json(200, answer(leads(3))));
    }
    void cleanup()
    {
        // The screen goes before the backend it talks to.
        m_screen.reset();
        // The picker is static and would carry over into the next test, along with its references
        // to local variables of the test that set it.
        LeadInsightsScreen::setRangePickerForTesting({});
        m_backend.reset();
    }

    void theNewestAnswerWins()
    {
        open();
        SETTLE();
        // The answer shows which request it belongs to: WEBSITE alone gives id 100, anything else
        // starts at 200. The later request sends both sources in one value, so it does not match
        // WEBSITE.
        m_backend->onHandler("GET", kInsightsApi, [](const RecordedRequest &r) {
            const QString source = r.query.queryItemValue("source", QUrl::FullyDecoded);
            return FakeBackend::json(200, answer(source == "WEBSITE" ? leads(1, 100) : leads(2, 200)));
        });
        // Holds just the request for WEBSITE alone, so that the second request can overtake it.
        m_backend->hold("GET", kInsightsApi, [](const RecordedRequest &r) {
            return r.query.queryItemValue("source", QUrl::FullyDecoded) == "WEBSITE";
        });
        m_screen->toggleSource("WEBSITE");
        QVERIFY(m_backend->waitForHeld("GET", kInsightsApi, 1));
        m_screen->toggleSource("REFERRAL"); // now WEBSITE,REFERRAL: not held
        QTRY_VERIFY(!m_screen->isLoading());
        QCOMPARE(m_screen->insights()->leads.first().id, 200);
        // Lets the older reply out after the newer one is already on show.
        m_backend->release("GET", kInsightsApi);
        // The first load, the request for both sources and the released one make three.
        QVERIFY(m_backend->waitForReplies("GET", kInsightsApi, 3));
        // Gives the screen time to handle the late reply. Without the wait the next check could
        // pass before the reply had a chance to do harm.
        QTest::qWait(30);
        QCOMPARE(m_screen->insights()->leads.first().id, 200); // the late first answer is dropped
        QCOMPARE(m_screen->sources(), (QStringList{"WEBSITE", "REFERRAL"}));
    }

    void aFailedFirstLoadShowsRetry()
    {
        m_backend->on("GET", kInsightsApi, FakeBackend::json(500, QJsonObject{{"detail", "boom"}}));
        open();
        SETTLE();
        QVERIFY(!m_screen->insights());
        auto *state = norvane::test::child<LoadedStateView>(m_screen.get(), "insightsState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(state->message(), QStringLiteral("Could not load insights. Pull down to try again."));
        // The server's own detail is not shown for a failed load; the page uses its fixed text.
        QVERIFY(!norvane::test::showsText(m_screen.get(), "boom"));
        QTRY_VERIFY(anyShown(m_screen.get(), "insightsFilterBar"));
        // The pickers' options come with the figures: off while none came, on once they do.
        const QStringList pickers{"insightsPicker_Source", "insightsPicker_Status",
                                  "insightsPicker_Stage"};
        // Collects names in the order of pickers, so the result can be compared with that list
        // directly. A picker counts if it is both visible and enabled.
        const auto pickersOn = [this, &pickers] {
            QStringList on;
            for (const QString &name : pickers)
                for (QWidget *w : m_screen->findChildren<QWidget *>(name))
                    if (w->isVisible() && w->isEnabled())
                        on << name;
            return on;
        };
        // The pickers are on show even without options; the comparison after this loop checks that
        // they are disabled.
        for (const QString &name : pickers)
            QVERIFY2(anyShown(m_screen.get(), qPrintable(name)), qPrintable(name));
        QCOMPARE(pickersOn(), QStringList());
        m_backend->on("GET", kInsightsApi, FakeBackend::json(200, answer(leads(2))));
        norvane::test::click(m_screen.get(), "errorRetryButton");
        QTRY_VERIFY(m_screen->insights().has_value());
        SETTLE();
        QTRY_VERIFY(anyShown(m_screen.get(), "insightsLeadsCard"));
        // Retried because a replaced picker can still be found for a moment, which would put its
        // name in the list twice.
        QTRY_COMPARE(pickersOn(), pickers);
        QVERIFY(!norvane::test::showsText(m_screen.get(), LeadInsightsScreen::kFailedText));
    }

    // A failed refresh of the figures on show keeps them under the notice that they are not
    // current, with Try again; Try again keeps them while it runs and then shows its answer. A
    // filter changed from there that fails shows the failure alone.
    void aLaterFailureKeepsTheEarlierFigures()
    {
        open();
        SETTLE();
        QCOMPARE(m_screen->insights()->leads.size(), 3);
        m_backend->on("GET", kInsightsApi, FakeBackend::json(503, QJsonObject{}));
        // await returns once the load has finished, so the failure is already known when SETTLE
        // waits for the rebuild.
        await(m_screen->load()); // Refresh, F5 and the wheel past the top
        SETTLE();
        QCOMPARE(m_screen->error(), std::optional<QString>(LeadInsightsScreen::kFailedText));
        // A refresh repeats the same query. This is what allows the old figures to stay: they
        // still belong to the filters on show.
        QCOMPARE(lastQuery(), QStringLiteral("range=MONTH"));
        QTRY_VERIFY(anyShown(m_screen.get(), "insightsDashboard"));
        QVERIFY(anyShown(m_screen.get(), "insightsLeadsCard"));
        QVERIFY(anyShown(m_screen.get(), "loadedStateStale"));
        QVERIFY(norvane::test::showsText(m_screen.get(), "Not current: the last load failed"));
        // Beside its Try again button the notice says what failed, as elsewhere; it never asks
        // to pull the page down.
        auto *staleMessage =
            norvane::test::child<QLabel>(m_screen.get(), "loadedStateStaleMessage");
        QVERIFY(!staleMessage->text().trimmed().isEmpty());
        QVERIFY2(!staleMessage->text().contains(QStringLiteral("Pull down")),
                 qPrintable(staleMessage->text()));
        // With figures on show the failure appears as the notice alone. Neither the full-page text
        // nor its Retry button may appear beside it; the notice has a button of its own.
        QVERIFY(!norvane::test::showsText(m_screen.get(), LeadInsightsScreen::kFailedText));
        QVERIFY(!anyShown(m_screen.get(), "errorRetryButton"));
        QCOMPARE(m_screen->insights()->leads.size(), 3);

        // Id 40 marks the new answer, so the final check can tell it from the three leads kept
        // from before.
        m_backend->on("GET", kInsightsApi, FakeBackend::json(200, answer(leads(1, 40))));
        m_backend->hold("GET", kInsightsApi);
        // Counted before the click so that exactly one request can be expected from Try again.
        const int asked = sentCount();
        norvane::test::click(m_screen.get(), "loadedStateStaleRetry");
        QVERIFY(m_backend->waitForHeld("GET", kInsightsApi, 1));
        QCOMPARE(sentCount(), asked + 1);
        // A loader would need a turn of the event loop to appear, so the two checks below come
        // after a short wait.
        QTest::qWait(20);
        QVERIFY(anyShown(m_screen.get(), "insightsDashboard"));
        QVERIFY(!anyShown(m_screen.get(), "insightsLoader"));
        m_backend->release("GET", kInsightsApi);
        SETTLE();
        QCOMPARE(m_screen->insights()->leads.first().id, 40);
        QVERIFY(!m_screen->error());
        QTRY_VERIFY(anyShown(m_screen.get(), "insightsLeadsCard"));
        QVERIFY(!anyShown(m_screen.get(), "loadedStateStale"));

        // Not current again, then another filter that fails: the failure alone.
        m_backend->on("GET", kInsightsApi, FakeBackend::json(503, QJsonObject{}));
        // Brings the stale notice back, so the filter change below starts from figures that are
        // already out of date.
        await(m_screen->load());
        SETTLE();
        QTRY_VERIFY(anyShown(m_screen.get(), "loadedStateStale"));
        // The kept figures belong to the query without a source. Once the filter changes they
        // would be shown under the wrong filters, so a failure has to hide them.
        m_screen->toggleSource("WEBSITE");
        SETTLE();
        QTRY_VERIFY(anyShown(m_screen.get(), "errorRetryButton"));
        QVERIFY(!anyShown(m_screen.get(), "insightsDashboard"));
        QVERIFY(!anyShown(m_screen.get(), "insightsLeadsCard"));
        QVERIFY(!anyShown(m_screen.get(), "loadedStateStale"));
        // A refresh of the failed filter that fails again still shows no figures.
        await(m_screen->load());
        // The failed filter has no figures of its own. A refresh must not bring back those of the
        // earlier filters, although they were loaded once.
        SETTLE();
        QTRY_VERIFY(anyShown(m_screen.get(), "errorRetryButton"));
        QVERIFY(!anyShown(m_screen.get(), "insightsDashboard"));
        QVERIFY(!anyShown(m_screen.get(), "loadedStateStale"));
    }

    // The notice over figures not current keeps the page's side padding, as the filters do:
    // its Try again never touches the page's edge.
    void theNoticeKeepsThePagePadding()
    {
        norvane::test::AppLookScope look;
        open();
        SETTLE();
        m_backend->on("GET", kInsightsApi, FakeBackend::json(503, QJsonObject{}));
        await(m_screen->load());
        SETTLE();
        QTRY_VERIFY(anyShown(m_screen.get(), "loadedStateStale"));
        // Picks the visible notice, and below the visible filter bar, since replaced widgets of
        // the same name may still exist.
        QWidget *notice = nullptr;
        for (QWidget *w : m_screen->findChildren<QWidget *>(QStringLiteral("loadedStateStale")))
            if (w->isVisible())
                notice = w;
        QWidget *bar = nullptr;
        for (QWidget *w : m_screen->findChildren<QWidget *>(QStringLiteral("insightsFilterBar")))
            if (w->isVisible())
                bar = w;
        QVERIFY(notice && bar);
        // Taken from the filter bar's own margin, so the test follows a change of the padding
        // instead of repeating a number.
        const int side = bar->layout()->contentsMargins().left();
        QVERIFY(side > 0);
        auto *retry = notice->findChild<QWidget *>(QStringLiteral("loadedStateStaleRetry"));
        // Both rectangles are mapped into the screen's coordinates to be comparable with its
        // width.
        const QRect box(notice->mapTo(m_screen.get(), QPoint(0, 0)), notice->size());
        const QRect button(retry->mapTo(m_screen.get(), QPoint(0, 0)), retry->size());
        // QRect::right() is the last pixel inside, so the strict comparison leaves the full
        // padding free. With a width of 1280 and a side of 24 the box may end at 1255 at most,
        // which leaves pixels 1256 to 1279.
        QVERIFY2(box.left() >= side && box.right() < m_screen->width() - side,
                 qPrintable(QStringLiteral("notice %1..%2 in %3, side %4")
                                .arg(box.left()).arg(box.right()).arg(m_screen->width()).arg(side)));
        QVERIFY(button.right() < m_screen->width() - side);
    }

    // A failed reload of another filter shows the failure with Retry under the filters, never
    // the figures of the earlier filters; Retry spins, then the new figures come out from
    // under the veil.
    void aFailedFilterChangeHidesTheEarlierFigures()
    {
        open();
        SETTLE();
        // The veil exists only during a reload over figures, so there is none once the first load
        // has settled.
        QVERIFY(!norvane::test::findChildWidget(m_screen.get(), "insightsStaleVeil"));
        m_backend->on("GET", kInsightsApi, FakeBackend::json(503, QJsonObject{}));
        // A filter change, unlike the refresh in the earlier tests: the figures on show no longer
        // match what was asked for.
        m_screen->toggleStatus("NEW");
        SETTLE();
        QCOMPARE(m_screen->error(), std::optional<QString>(LeadInsightsScreen::kFailedText));
        QVERIFY(norvane::test::showsText(m_screen.get(), LeadInsightsScreen::kFailedText));
        QVERIFY(!anyShown(m_screen.get(), "insightsLeadsCard"));
        QVERIFY(!anyShown(m_screen.get(), "insightsDashboard"));
        QTRY_VERIFY(anyShown(m_screen.get(), "insightsFilterBar"));

        m_backend->on("GET", kInsightsApi, FakeBackend::json(200, answer(leads(1))));
        // Holds the retry so that the loading state can be looked at for as long as needed.
        m_backend->hold("GET", kInsightsApi);
        norvane::test::click(m_screen.get(), "errorRetryButton");
        QVERIFY(m_backend->waitForHeld("GET", kInsightsApi, 1));
        QTest::qWait(20);
        QTRY_VERIFY(anyShown(m_screen.get(), "insightsLoader"));
        // The spinner stands alone here. The figures of the earlier filters do not come back under
        // it while the retry runs.
        QVERIFY(!anyShown(m_screen.get(), "insightsDashboard"));
        m_backend->release("GET", kInsightsApi);
        SETTLE();
        QTRY_VERIFY(anyShown(m_screen.get(), "insightsLeadsCard"));
        // Retry asks with the changed filter; the failure has not undone it.
        QCOMPARE(lastQuery(), QStringLiteral("range=MONTH&status=NEW"));

        // A reload over good figures keeps them under the veil, which then fades off.
        m_backend->hold("GET", kInsightsApi);
        // The second toggle takes NEW out again. This time good figures are on show, so they stay
        // under the veil while the request is held.
        m_screen->toggleStatus("NEW");
        QVERIFY(m_backend->waitForHeld("GET", kInsightsApi, 1));
        QTRY_VERIFY(norvane::test::findChildWidget(m_screen.get(), "insightsStaleVeil"));
        QTRY_VERIFY(anyShown(m_screen.get(), "insightsLeadsCard"));
        m_backend->release("GET", kInsightsApi);
        SETTLE();
        QVERIFY(!norvane::test::findChildWidget(m_screen.get(), "insightsStaleVeil"));
        // The veil over the figures is gone at once, and one under another name fades out in its
        // place. The test finds the two states apart by these names.
        auto *leaving = norvane::test::findChildWidget(m_screen.get(), "insightsLeavingVeil");
        QVERIFY(leaving && leaving->isVisible());
        // A QPointer turns null when its widget is deleted, so the wait below is for the veil's
        // removal and not merely for it to be hidden.
        QPointer<QWidget> gone(leaving);
        QTRY_VERIFY(!gone);
    }

    void clearingKeepsTheSort()
    {
        open();
        SETTLE();
        QVERIFY(!norvane::test::findChildWidget(m_screen.get(), "insightsClearFilters"));
        // The sort is not a filter: changing it brings up no clear button, and clearing later
        // leaves it alone.
        await(m_screen->setSort("OLDEST"));
        QVERIFY(!norvane::test::findChildWidget(m_screen.get(), "insightsClearFilters"));
        const int before = sentCount();
        m_screen->clearFilters(); // only the sort changed: nothing to clear
        QCOMPARE(sentCount(), before);
        // Adds a real filter so that the clear button appears and can be clicked.
        m_screen->toggleSource("WEBSITE");
        SETTLE();
        norvane::test::click(m_screen.get(), "insightsClearFilters");
        SETTLE();
        QCOMPARE(m_screen->sort(), QStringLiteral("OLDEST"));
        // The source is gone from the query while the sort is still sent.
        QCOMPARE(lastQuery(), QStringLiteral("range=MONTH&sort=OLDEST"));
    }

    void refreshKeyReloads()
    {
        open();
        SETTLE();
        const int before = sentCount();
        // Qt matches window shortcuts against the active window, so the screen is activated before
        // the key is sent.
        m_screen->activateWindow();
        QTest::keyClick(m_screen.get(), Qt::Key_F5);
        QTRY_COMPARE(sentCount(), before + 1);
        SETTLE();
        // F5 repeats the current query and changes nothing in it.
        QCOMPARE(lastQuery(), QStringLiteral("range=MONTH"));
    }

    void rangeChips()
    {
        open();
        SETTLE();
        const int before = sentCount();
        norvane::test::click(m_screen.get(), "rangeChip_MONTH"); // the selected chip
        // Shows that something does not happen, so an unwanted request first gets time to be sent.
        QTest::qWait(50);
        QCOMPARE(sentCount(), before);
        QCOMPARE(m_backend->pendingReplies(), 0);
        int asked = 0;
        QDate initialFrom;
        // Replaces the dialog with a function that answers at once. It counts its calls and notes
        // the start date it was given; the references to local variables are why cleanup has to
        // remove it.
        LeadInsightsScreen::setRangePickerForTesting(
            [&](QWidget *, QDate, QDate, QDate from, QDate) -> QCoro::Task<std::optional<std::pair<QDate, QDate>>> {
                ++asked;
                initialFrom = from;
                // The first call acts as a cancelled dialog, and later calls choose 7 to 9 March
                // 2024.
                if (asked == 1)
                    co_return std::nullopt; // cancelled
                co_return std::make_pair(QDate(2024, 3, 7), QDate(2024, 3, 9));
            });
        norvane::test::click(m_screen.get(), "rangeChip_CUSTOM");
        // The picker has been called, and its cancel leaves both the range and the request count
        // as they were.
        QTRY_COMPARE(asked, 1);
        QCOMPARE(m_screen->range(), QStringLiteral("MONTH"));
        QCOMPARE(sentCount(), before);
        norvane::test::click(m_screen.get(), "rangeChip_CUSTOM");
        SETTLE();
        QCOMPARE(lastQuery(), QStringLiteral("range=CUSTOM&from=2024-03-07&to=2024-03-09"));
        norvane::test::click(m_screen.get(), "rangeChip_CUSTOM"); // reopens with the dates
        QTRY_COMPARE(asked, 3);
        // The third opening starts from the dates picked in the second and not from the default
        // span.
        QCOMPARE(initialFrom, QDate(2024, 3, 7));
        SETTLE();
        norvane::test::click(m_screen.get(), "rangeChip_TODAY");
        SETTLE();
        QCOMPARE(lastQuery(), QStringLiteral("range=TODAY")); // the custom dates stay unsent
        // The dates are kept in the screen for the next use of the custom range, although TODAY
        // does not send them.
        QCOMPARE(m_screen->from(), QDate(2024, 3, 7));
    }

    // Beside four pickers, in the room a 1280 window leaves beside the rail, every range chip
    // shows whole, "All Time" too, also once a filter adds the clear button.
    void rangeChipsShowWholeBesideThePickers_data()
    {
        QTest::addColumn<bool>("filtered");
        QTest::newRow("no filter") << false;
        QTest::newRow("a source picked") << true;
    }
    void rangeChipsShowWholeBesideThePickers()
    {
        QFETCH(bool, filtered);
        const norvane::test::AppLookScope look;
        QJsonObject five = answer(leads(3));
        QJsonObject options = five["options"].toObject();
        // The usual answer has three ranges; this one has five. toObject() gives a copy, so the
        // changed options have to be put back into the answer below.
        options["ranges"] = optionList({{"TODAY", "Today"}, {"WEEK", "This Week"}, {"MONTH", "This Month"},
                                        {"CUSTOM", "Custom Range"}, {"ALL", "All Time"}});
        five["options"] = options;
        m_backend->on("GET", kInsightsApi, FakeBackend::json(200, five));
        open();
        m_screen->resize(1180, 720);
        SETTLE();
        if (filtered) {
            // Any value counts as a picked source, even one that is not among the answer's
            // options; all that matters here is that the clear button takes its room.
            m_screen->replaceSources({QStringLiteral("web")});
            SETTLE();
            QTRY_VERIFY(anyShown(m_screen.get(), "insightsClearFilters"));
        }
        QTRY_VERIFY(anyShown(m_screen.get(), "insightsPicker_User"));
        // What is cut: a chip not whole in its row's viewport, a picker narrower than its face.
        QStringList seen;
        // Returns a description of what is cut and an empty string when everything fits, so a
        // failed comparison prints the names and sizes. seen is cleared on every call because the
        // function runs repeatedly while waiting.
        const auto cut = [&] {
            QStringList out;
            seen.clear();
            for (QWidget *w : m_screen->findChildren<QWidget *>()) {
                if (!w->isVisible())
                    continue;
                // A picker narrower than its size hint has its text cut, even if the widget itself
                // lies fully inside the bar.
                if (w->objectName().startsWith(QLatin1String("insightsPicker_")) &&
                    w->width() < w->sizeHint().width())
                    out << w->objectName();
                if (!w->objectName().startsWith(QLatin1String("rangeChip_")))
                    continue;
                seen << w->objectName();
                // A chip's parent is the row inside the scroll area, and the row's parent is the
                // viewport that clips it.
                auto *viewport = w->parentWidget()->parentWidget();
                const QRect inView(w->mapTo(viewport, QPoint(0, 0)), w->size());
                if (!viewport->rect().contains(inView))
                    out << QStringLiteral("%1 at %2,%3 %4x%5 of %6x%7")
                               .arg(w->objectName())
                               .arg(inView.left())
                               .arg(inView.top())
                               .arg(inView.width())
                               .arg(inView.height())
                               .arg(viewport->width())
                               .arg(viewport->height());
            }
            return out.join(QStringLiteral("; "));
        };
        // The new bar's layouts settle over a few turns after the answer (more on a loaded
        // machine; until then the chips' row may scroll for a turn): what holds once they have.
        QTRY_COMPARE(cut(), QString());
        // Without any chips cut() would be empty too, so the five expected chips must have been
        // looked at for the result to mean anything.
        QVERIFY2(seen.contains(QStringLiteral("rangeChip_ALL")) && seen.size() == 5,
                 qPrintable(seen.join(' ')));
    }

    // "Custom Range" opens the one range dialog on the last 29 days, from 1 January 2018 to the
    // end of next year; its two days are sent.
    void customRangeOpensTheRangeDialog()
    {
        open();
        SETTLE();
        // No test picker is set here, so the click opens the real dialog.
        norvane::test::click(m_screen.get(), "rangeChip_CUSTOM");
        auto *dialog = qobject_cast<DateRangePickDialog *>(
            norvane::test::waitForDialog("dateRangePickDialog"));
        QVERIFY(dialog);
        QVERIFY(!norvane::test::openDialog("datePickDialog"));
        QCOMPARE(dialog->end(), date_utils::todayIst());
        // 2505600 seconds are 29 days of 86400. The start is worked out as an India date from the
        // present instant, as the end is.
        QCOMPARE(dialog->start(), date_utils::istDate(date_utils::nowUtc().addSecs(-2505600)));
        QCOMPARE(dialog->calendar()->minimumDate(), QDate(2018, 1, 1));
        QCOMPARE(dialog->calendar()->maximumDate(), QDate(date_utils::todayIst().year() + 1, 12, 31));
        // The first chosen day becomes the start of the range and the second its end.
        dialog->choose(QDate(2024, 3, 7));
        dialog->choose(QDate(2024, 3, 9));
        norvane::test::click(dialog, "dateRangeSave");
        // The picked range reaches the page through the event loop: wait for its load.
        QTRY_COMPARE(lastQuery(), QStringLiteral("range=CUSTOM&from=2024-03-07&to=2024-03-09"));
    }

    void leadsCardColumnsAndOwner()
    {
        open();
        SETTLE();
        // Without a user filter the leads can belong to several owners, so the table has its
        // seventh column for them.
        QVERIFY(m_screen->showByOwner());
        QCOMPARE(m_screen->leadsModel()->columnCount(), 7);
        QVERIFY(norvane::test::findChildWidget(m_screen.get(), "insightsColumnFilter_OWNER"));
        m_screen->replaceUsers({"5"});
        SETTLE();
        QCOMPARE(lastQuery(), QStringLiteral("range=MONTH&user=5"));
        // With a single user picked the owner column would repeat one name in every row. The
        // column and its filter go, which leaves six.
        QVERIFY(!m_screen->showByOwner());
        QCOMPARE(m_screen->leadsModel()->columnCount(), 6);
        QVERIFY(!norvane::test::findChildWidget(m_screen.get(), "insightsColumnFilter_OWNER"));
        // The title takes the number of matching leads, 3, and not the summary's total of 8.
        QCOMPARE(norvane::test::child<LmsSectionCard>(m_screen.get(), "insightsLeadsCard")->title(),
                 QStringLiteral("Leads (3)"));
    }

    // A filter picker's arrow points up while its menu is open.
    void pickerArrowFlipsWhileOpen()
    {
        open();
        SETTLE();
        // The arrow is part of the button's text, so the end of the text is what changes.
        auto *picker = norvane::test::child<QToolButton>(m_screen.get(), "insightsPicker_Source");
        QVERIFY(picker->text().endsWith(QStringLiteral("▾")));
        picker->click();
        QTRY_VERIFY(picker->text().endsWith(QStringLiteral("▴")));
        // The panel is a popup, so Qt reports it as the active one and no name is needed to find
        // it.
        QWidget *panel = QApplication::activePopupWidget();
        QVERIFY(panel);
        panel->close();
        QTRY_VERIFY(picker->text().endsWith(QStringLiteral("▾")));
    }

    // Every filter picker's panel opens inside the window, the ones at its right edge too.
    void pickerPanelsStayInsideTheWindow()
    {
        open();
        SETTLE();
        // Global coordinates, as used for the panels below, which are windows of their own.
        const QRect window(m_screen->mapToGlobal(QPoint(0, 0)), m_screen->size());
        int opened = 0;
        for (QToolButton *picker : m_screen->findChildren<QToolButton *>()) {
            if (!picker->objectName().startsWith(QLatin1String("insightsPicker_")) ||
                !picker->isVisible())
                continue;
            picker->click();
            QWidget *panel = nullptr;
            // The condition stores the popup in panel as it waits, so the pointer is set as soon
            // as the wait succeeds.
            if (!QTest::qWaitFor([&] { return (panel = QApplication::activePopupWidget()); }, 1000))
                continue; // one without options opens nothing
            ++opened;
            const QRect at(panel->mapToGlobal(QPoint(0, 0)), panel->size());
            QVERIFY2(window.contains(at), qPrintable(picker->objectName()));
            panel->close();
            // The old popup has to be gone before the next click, or the next round would measure
            // it again.
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
        // Pickers without a popup are skipped, so this keeps the test from passing when none has
        // opened.
        QVERIFY(opened >= 2);
    }

    // The sort menu lists the server's options; the current one is ticked and bold.
    void sortMenuMarksTheCurrentOption()
    {
        open();
        SETTLE();
        auto *button = norvane::test::child<QToolButton>(m_screen.get(), "insightsSortButton");
        QMenu *menu = button->menu();
        QVERIFY(menu);
        // An empty menu would skip the loop below altogether.
        QVERIFY(!menu->actions().isEmpty());
        int ticked = 0;
        for (QAction *a : menu->actions()) {
            if (a->isChecked()) {
                ++ticked;
                QVERIFY(a->font().bold());
            } else {
                QVERIFY(!a->font().bold());
            }
        }
        // Exactly one: the bold check inside the loop alone would also pass with several ticked
        // options or with none.
        QCOMPARE(ticked, 1);
        QCOMPARE(button->toolTip(), QStringLiteral("Order the leads"));
    }

    // A column filter's trigger counts its picks in a badge and points up while its menu is open.
    void columnFilterTriggerCountsAndOpens()
    {
        open();
        SETTLE();
        auto *source = qobject_cast<ColumnFilterTrigger *>(
            norvane::test::findChildWidget(m_screen.get(), "insightsColumnFilter_SOURCE"));
        QVERIFY(source);
        QCOMPARE(source->picked(), 0);
        // The width without a badge, measured before the trigger is replaced, to compare with
        // later.
        const int plainWidth = source->sizeHint().width();
        m_screen->replaceSources({"WEBSITE", "REFERRAL"});
        SETTLE();
        // Looked up again because the new answer rebuilds the card, and the old pointer may refer
        // to a deleted trigger.
        source = qobject_cast<ColumnFilterTrigger *>(
            norvane::test::findChildWidget(m_screen.get(), "insightsColumnFilter_SOURCE"));
        QVERIFY(source);
        QCOMPARE(source->picked(), 2);
        QVERIFY(source->sizeHint().width() > plainWidth); // room for the badge
        QVERIFY(!source->isOpen());
        // The trigger reports itself as open for as long as its popup is up, and closing the popup
        // from outside has to reset it.
        source->click();
        QTRY_VERIFY(source->isOpen());
        auto *panel = QApplication::activePopupWidget();
        QVERIFY(panel);
        panel->close();
        QTRY_VERIFY(!source->isOpen());
    }

    // A column filter scrolled to the window's foot opens its panel above it, inside the
    // window, and the panel stays there as a pick makes it taller.
    void columnFilterAtTheFootOpensAbove()
    {
        // Does not use open(): the window is only 720 high here, so the trigger can be scrolled to
        // its lower edge.
        m_screen = std::make_unique<LeadInsightsScreen>();
        m_screen->resize(1280, 720);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        SETTLE();
        auto *scroll = norvane::test::child<QScrollArea>(m_screen.get(), "insightsScroll");
        auto *status = qobject_cast<ColumnFilterTrigger *>(
            norvane::test::findChildWidget(m_screen.get(), "insightsColumnFilter_STATUS"));
        QVERIFY(status);
        scroll->ensureWidgetVisible(status, 0, 0);
        // The trigger's lower edge, measured from the top of the viewport.
        const int inView = status->mapTo(scroll->viewport(), QPoint(0, status->height())).y();
        // Scrolling back moves the content down until the trigger ends 4 pixels above the foot.
        // With a viewport of 700 and an edge at 100, the value drops by 596 and the edge moves to
        // 696.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() -
                                              (scroll->viewport()->height() - inView - 4));
        QTest::qWait(20);
        const QRect window(m_screen->mapToGlobal(QPoint(0, 0)), m_screen->size());
        const QRect trigger(status->mapToGlobal(QPoint(0, 0)), status->size());
        // The scroll bar stops at its limits, so this confirms that the trigger really reached the
        // foot. With room below it the panel would have no reason to open above.
        QVERIFY2(window.bottom() - trigger.bottom() < 40, "the trigger is at the window's foot");

        QTest::mouseClick(status, Qt::LeftButton);
        QWidget *panel = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (panel = QApplication::activePopupWidget()); }, 1000));
        QCOMPARE(panel->objectName(), QStringLiteral("insightsFilterPanel"));
        QVERIFY(window.contains(panel->geometry()));
        // Strictly above the trigger, so the panel does not cover the button that opened it.
        QVERIFY(panel->geometry().bottom() < trigger.top());
        // Measured before a pick, which adds a Clear entry and makes the panel taller.
        const int before = panel->height();

        auto *list = panel->findChild<QListWidget *>();
        QVERIFY(list);
        QListWidgetItem *first = nullptr;
        // Entries without a value in UserRole cannot be picked, so the first one with a value is
        // taken.
        for (int i = 0; i < list->count() && !first; ++i)
            if (!list->item(i)->data(Qt::UserRole).isNull())
                first = list->item(i);
        QVERIFY(first);
        // An item view gets its mouse events through the viewport, and visualItemRect is in the
        // viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(first).center());
        QTRY_VERIFY(panel->height() > before); // its Clear shows
        // The taller panel has to move up to make room: growing downwards from its old place could
        // push it out of the window.
        QTRY_VERIFY(window.contains(panel->geometry()));
        panel->close();
    }

    void statusColumnSendsStagesAsStages()
    {
        open();
        SETTLE();
        // The column offers statuses and stages in one list. PENDING_ONBOARDING is among the
        // answer's stages, so it is sorted into the stage filter and sent under its own parameter.
        await(m_screen->applyStatusColumn({"NEW", "PENDING_ONBOARDING"}));
        QCOMPARE(m_screen->statuses(), QStringList{"NEW"});
        QCOMPARE(m_screen->stages(), QStringList{"PENDING_ONBOARDING"});
        QCOMPARE(lastQuery(), QStringLiteral("range=MONTH&status=NEW&stage=PENDING_ONBOARDING"));
    }

    void aFailedPageCanBeAskedAgain()
    {
        m_backend->onHandler("GET", kInsightsApi, [](const RecordedRequest &r) {
            // The first request carries no page, and an empty value converts to 0, which is raised
            // to page 1.
            const qint64 page = r.query.queryItemValue("page").toLongLong();
            return pageOf120(std::max<qint64>(page, 1));
        });
        open();
        SETTLE();
        auto *pager = norvane::test::child<InsightsPager>(m_screen.get(), "insightsPager");
        QCOMPARE(pager->rangeText(), QStringLiteral("1–50 of 120"));
        // On the first page there is nowhere to go back to; next is checked the same way on the
        // last page below.
        QVERIFY(!pager->previous()->isEnabled());
        // Replaces the handler: the next request fails, and the one after it gets page 3.
        m_backend->onSequence("GET", kInsightsApi,
                              {FakeBackend::json(500, QJsonObject{}),
                               pageOf120(3)});
        int asked = sentCount();
        norvane::test::click(pager->button("3"));
        QTRY_COMPARE(sentCount(), asked + 1); // after the card has slid into view
        SETTLE();
        // The failed page shows its failure, not page 1's rows; Retry asks for it again.
        QVERIFY(!norvane::test::findChildWidget(m_screen.get(), "insightsPager"));
        // Counted again, since the failed page has already used one request.
        asked = sentCount();
        norvane::test::click(m_screen.get(), "errorRetryButton");
        QTRY_COMPARE(sentCount(), asked + 1);
        SETTLE();
        QCOMPARE(lastQuery(), QStringLiteral("range=MONTH&page=3"));
        QCOMPARE(m_screen->page(), 3);
        // The earlier pager disappeared with the failure, so its pointer must not be used again.
        pager = norvane::test::child<InsightsPager>(m_screen.get(), "insightsPager");
        QCOMPARE(pager->rangeText(), QStringLiteral("101–120 of 120"));
        QVERIFY(!pager->next()->isEnabled());
        const int before = sentCount();
        await(m_screen->goToPage(3)); // the current page: nothing sent
        QCOMPARE(sentCount(), before);
    }

    void aRowOpensItsLead()
    {
        // Declared before the navigator that uses it, so it is destroyed after it.
        QStackedWidget host;
        Navigator nav(&host);
        // Shared by the whole process, so it is reset at the end of the test, before the local
        // navigator goes out of scope.
        Navigator::setInstance(&nav);
        QVariantMap opened;
        nav.registerRoute("/home", [](const QVariantMap &) { return new QWidget; });
        // Stands in for the lead's screen and keeps the arguments it was opened with, which are
        // what the test is about.
        nav.registerRoute(leads_routes::leadTimeline, [&opened](const QVariantMap &args) {
            opened = args;
            return new QWidget;
        });
        detach(nav.push("/home"));
        open();
        SETTLE();
        const int before = sentCount();
        auto *table = norvane::test::child<InsightsLeadsTable>(m_screen.get(), "insightsLeadsTable");
        // Row 1 is the second lead, with id 2 and the name "Lead 2". The rectangle is in the
        // viewport's coordinates, and so is the click.
        const QRect second = table->visualRect(table->model()->index(1, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, second.center());
        QTRY_VERIFY(!opened.isEmpty());
        QCOMPARE(opened.value(leads_routes::argLeadId).toLongLong(), 2);
        QCOMPARE(opened.value(leads_routes::argLeadName).toString(), QStringLiteral("Lead 2"));
        QVERIFY(!opened.contains(leads_routes::argOwner));
        QCOMPARE(sentCount(), before); // nothing reloads
        Navigator::setInstance(nullptr);
    }

    void narrowRows()
    {
        QJsonArray rows = leads(2);
        // This row has a number as its pincode and no status. It is left out and counted in the
        // note, so the closed lead after it becomes row 2 of the model.
        rows.append(QJsonObject{{"id", 77}, {"name", "Broken"}, {"pincode", 560001}});
        QJsonObject closed = leadRow(9, "Closed one", "CONVERTED");
        closed.insert("phone", "+91 98000 11111");
        rows.append(closed);
        m_backend->on("GET", kInsightsApi, FakeBackend::json(200, answer(rows)));
        open();
        // Narrow enough for the stacked rows, which replace both the table and its head.
        m_screen->resize(800, 900);
        SETTLE();
        QTRY_VERIFY(norvane::test::findChildWidget(m_screen.get(), "insightsLeadRows"));
        QVERIFY(!norvane::test::findChildWidget(m_screen.get(), "insightsLeadsTable"));
        QVERIFY(!norvane::test::findChildWidget(m_screen.get(), "insightsLeadsHead"));
        QCOMPARE(norvane::test::child<QLabel>(m_screen.get(), "insightsSkippedNote")->text(),
                 QStringLiteral("1 item could not be read and is not shown."));
        const InsightsLeadsModel &model = *m_screen->leadsModel();
        // Without a phone number the line holds the source label alone, with no separator in front
        // of it.
        QCOMPARE(InsightsNarrowDelegate::contactLine(model, 0), QStringLiteral("Website"));
        QCOMPARE(InsightsNarrowDelegate::contactLine(model, 2),
                 QStringLiteral("+91 98000 11111  •  Website"));
        QCOMPARE(InsightsNarrowDelegate::stepLine(model, 0), QStringLiteral("No follow-up  •  Last: None yet"));
        QCOMPARE(InsightsNarrowDelegate::stepLine(model, 2), QString()); // converted: no step
    }

    void breakdownCards()
    {
        QJsonObject a = answer(leads(2));
        // Bars are filled against the largest count and not by the share: 10 of 10 gives 1.0, 5 of
        // 10 gives 0.5 and 0 gives an empty bar. Only WEBSITE has a share, and the others still
        // get their bars.
        a.insert("by_source", QJsonArray{
            QJsonObject{{"value", "WEBSITE"}, {"label", "Website"}, {"count", 10}, {"share", 66.7}},
            QJsonObject{{"value", "REFERRAL"}, {"label", "Referral"}, {"count", 5}},
            QJsonObject{{"value", "TV"}, {"label", "TV"}, {"count", 0}}});
        // REFERRAL holds a number where an object of counts belongs. It has to read as a row
        // without counts and must not make the whole answer fail.
        a.insert("matrix", QJsonObject{{"WEBSITE", QJsonObject{{"NEW", 1}, {"LOST", 6}}}, {"REFERRAL", 3}});
        m_backend->on("GET", kInsightsApi, FakeBackend::json(200, a));
        open();
        SETTLE();
        QCOMPARE(norvane::test::child<SourceBarRow>(m_screen.get(), "sourceBar_WEBSITE")->fillTarget(), 1.0);
        QCOMPARE(norvane::test::child<SourceBarRow>(m_screen.get(), "sourceBar_REFERRAL")->fillTarget(), 0.5);
        QCOMPARE(norvane::test::child<SourceBarRow>(m_screen.get(), "sourceBar_TV")->fillTarget(), 0.0);
        // Status counts 1 and 7.
        QCOMPARE(norvane::test::child<LegendRow>(m_screen.get(), "statusLegend_NEW")->percentText(),
                 QStringLiteral("13%"));
        QCOMPARE(norvane::test::child<LegendRow>(m_screen.get(), "statusLegend_LOST")->percentText(),
                 QStringLiteral("88%"));
        // The donut adds up the status counts, 1 + 7. The sources here add up to 15, so the two
        // cannot be mixed up.
        QCOMPARE(norvane::test::child<StatusDonut>(m_screen.get(), "insightsStatusDonut")->sum(), 8);
        QCOMPARE(norvane::test::child<PillLabel>(m_screen.get(), "matrixCell_WEBSITE_LOST")->text(),
                 QStringLiteral("6"));
        // A cell with a count is a pill; one without a count is a plain label with a dash, which
        // is why the types differ.
        QCOMPARE(norvane::test::child<QLabel>(m_screen.get(), "matrixCell_REFERRAL_NEW")->text(),
                 QStringLiteral("–"));
        // Legend rows and source bars act as filters when clicked.
        norvane::test::click(m_screen.get(), "statusLegend_LOST");
        SETTLE();
        QCOMPARE(lastQuery(), QStringLiteral("range=MONTH&status=LOST"));
        norvane::test::click(m_screen.get(), "sourceBar_TV");
        SETTLE();
        // The source comes before the status in the query although it was picked later: the order
        // is fixed and does not follow the clicks.
        QCOMPARE(lastQuery(), QStringLiteral("range=MONTH&source=TV&status=LOST"));
        // An empty object is a valid answer with nothing in it, so each card shows its empty text
        // and the page shows no failure.
        m_backend->on("GET", kInsightsApi, FakeBackend::json(200, QJsonObject{}));
        m_screen->toggleSource("TV");
        SETTLE();
        QVERIFY(norvane::test::showsText(m_screen.get(), "Nothing to break down yet."));
        QVERIFY(norvane::test::showsText(m_screen.get(), "Nothing to cross-tab yet."));
        QVERIFY(norvane::test::showsText(m_screen.get(), "No leads matched these filters."));
    }

    void ownerCard()
    {
        QJsonObject a = answer(leads(2));
        // The number of idle days comes with the answer, and the headings have to use it.
        a.insert("idle_days", 10);
        a.insert("by_owner", QJsonArray{
            QJsonObject{{"value", "5"}, {"label", "Asha"}, {"total", 1}, {"open", 1}, {"new", 1}},
            QJsonObject{{"value", "6"}, {"label", "Ravi"}, {"total", 0}, {"open", 2},
                        {"onboarding", 0}}});
        m_backend->on("GET", kInsightsApi, FakeBackend::json(200, a));
        open();
        SETTLE();
        QVERIFY(norvane::test::findChildWidget(m_screen.get(), "insightsOwnerTable"));
        QVERIFY(norvane::test::showsText(m_screen.get(), "IDLE 10D+"));
        QVERIFY(norvane::test::showsText(m_screen.get(), "1 lead", norvane::test::TextMatch::Exact));
        QVERIFY(norvane::test::showsText(m_screen.get(), "0 leads", norvane::test::TextMatch::Exact));
        // The same answer in a narrow window: the table becomes rows without a new load.
        m_screen->resize(800, 900);
        QTRY_VERIFY(norvane::test::findChildWidget(m_screen.get(), "insightsOwnerRows"));
        QTest::qWait(50); // the wide body's widgets go
        QCOMPARE(norvane::test::child<QLabel>(m_screen.get(), "ownerSummary_6")->text(),
                 QStringLiteral("2 open  •  0 leads"));
        // The narrow rows carry the counts as chips. Their label is written "Idle 10d+", while the
        // table head above has it in capitals.
        QStringList chips;
        for (const InsightsChip *c : m_screen->findChildren<InsightsChip *>())
            chips << c->label();
        QVERIFY(chips.contains("Idle 10d+"));
        QVERIFY(chips.contains("Overdue"));
        // A click on an owner filters by that user. With one owner left there is nothing to
        // compare, so the card goes away.
        norvane::test::click(m_screen.get(), "ownerRow_5");
        SETTLE();
        QCOMPARE(m_screen->users(), QStringList{"5"});
        QCOMPARE(lastQuery(), QStringLiteral("range=MONTH&user=5"));
        QTRY_VERIFY(!norvane::test::findChildWidget(m_screen.get(), "insightsOwnerCard"));
    }

    void trendCard()
    {
        QJsonObject a = answer(leads(1));
        // January to March with counts 1, 10 and 1, and two conversions in March only.
        QJsonArray points;
        for (int i = 0; i < 3; ++i)
            points.append(QJsonObject{{"bucket", QStringLiteral("2024-0%1-01").arg(i + 1)},
                                      {"count", i == 1 ? 10 : 1}, {"converted", i == 2 ? 2 : 0}});
        a.insert("trend", QJsonObject{{"grain", "month"}, {"points", points}});
        m_backend->on("GET", kInsightsApi, FakeBackend::json(200, a));
        open();
        SETTLE();
        auto *chart = norvane::test::child<TrendChart>(m_screen.get(), "insightsTrendChart");
        // The peak of 10 gives a top of 13, as trendYMax does in the facts test.
        QCOMPARE(chart->yMax(), 13);
        QCOMPARE(norvane::test::child<QLabel>(m_screen.get(), "insightsTrendGrain")->text(),
                 QStringLiteral("per month"));
        QCOMPARE(chart->tooltipLines(0), (QStringList{"Jan 24", "1 lead"}));
        // The won part is added when there are conversions; January has none and shows the lead
        // count alone.
        QCOMPARE(chart->tooltipLines(2), (QStringList{"Mar 24", "1 lead  •  2 won"}));
        // 4 pixels beside the middle point still finds it, while 30 pixels beside it finds none,
        // which is given as -1.
        QTest::mouseMove(chart, QPoint(int(chart->xOf(1)) + 4, 100));
        QTRY_COMPARE(chart->hovered(), 1);
        QCOMPARE(chart->pointNear(chart->xOf(1) + 30), -1);
        // This answer has no trend entry at all, which reads as an empty window.
        m_backend->on("GET", kInsightsApi, FakeBackend::json(200, answer()));
        m_screen->toggleSource("WEBSITE");
        SETTLE();
        QVERIFY(norvane::test::showsText(m_screen.get(), "No leads created in this window."));
    }

    // A new answer moves the donut's shares and the trend's values from the previous ones
    // over 150 ms instead of jumping to them.
    void chartsMoveFromThePreviousAnswer()
    {
        // The two status counts add up to 8 in both answers below, so the shares change from 1/8
        // to 4/8. The trend changes in its middle point.
        const auto withTrend = [](qint64 middle, qint64 newCount, qint64 lostCount) {
            QJsonObject a = answer(leads(1));
            QJsonArray points;
            for (int i = 0; i < 3; ++i)
                points.append(QJsonObject{{"bucket", QStringLiteral("2024-0%1-01").arg(i + 1)},
                                          {"count", i == 1 ? middle : 1}, {"converted", 0}});
            a.insert("trend", QJsonObject{{"grain", "month"}, {"points", points}});
            a.insert("by_status",
                     QJsonArray{QJsonObject{{"value", "NEW"}, {"label", "New"}, {"count", newCount}},
                                QJsonObject{{"value", "LOST"}, {"label", "Lost"}, {"count", lostCount}}});
            return FakeBackend::json(200, a);
        };
        // The share as drawn at this moment, not the one being moved to. -1 for a missing status
        // cannot equal an expected share.
        const auto newShare = [this] {
            auto *donut = norvane::test::child<StatusDonut>(m_screen.get(), "insightsStatusDonut");
            for (const StatusDonut::Shown &s : donut->shown())
                if (s.key == QLatin1String("NEW"))
                    return s.share;
            return -1.0;
        };
        const auto middle = [this] {
            return norvane::test::child<TrendChart>(m_screen.get(), "insightsTrendChart")
                ->shownValues(1)
                .x();
        };
        m_backend->on("GET", kInsightsApi, withTrend(10, 1, 7));
        open();
        SETTLE();
        // Retried, since the donut may still be moving to its first value.
        QTRY_COMPARE(newShare(), 0.125);
        QCOMPARE(middle(), 10.0);
        m_backend->on("GET", kInsightsApi, withTrend(2, 4, 4));
        m_screen->toggleSource("WEBSITE");
        // SETTLE is not used here: its extra 20 ms would take time from the 150 ms movement that
        // the next checks have to catch.
        QTRY_VERIFY(!m_screen->isLoading());
        // Still short of the target: a jump straight to 0.5, or to 2 in the trend, would fail
        // here. Being at the old value is allowed, as the movement may just have begun.
        QVERIFY(newShare() >= 0.125 && newShare() < 0.5);
        QVERIFY(middle() <= 10.0 && middle() > 2.0);
        QTRY_COMPARE(newShare(), 0.5);
        QTRY_COMPARE(middle(), 2.0);
        // A redraw with the same figures (a chosen status) moves only the ring.
        m_screen->toggleStatus("NEW");
        QTRY_VERIFY(!m_screen->isLoading());
        // Compared at once and not retried: with unchanged figures the share has to stay where it
        // is and must not start again from an earlier value.
        QCOMPARE(newShare(), 0.5);
    }

    void attentionStripAndTiles()
    {
        open();
        SETTLE();
        auto *lost = norvane::test::child<InsightsChip>(m_screen.get(), "attentionStatus_LOST");
        // The count comes from the by_status entry for LOST, not from the summary, where lost is
        // 3.
        QCOMPARE(lost->count(), 7);
        auto *overdue = norvane::test::child<InsightsChip>(m_screen.get(), "attentionFocus_OVERDUE");
        QVERIFY(overdue->isMuted()); // no attention entry: 0
        // A muted chip can still be clicked and sets the focus filter.
        norvane::test::click(overdue);
        SETTLE();
        QCOMPARE(m_screen->focus(), QStringLiteral("OVERDUE"));
        QCOMPARE(lastQuery(), QStringLiteral("range=MONTH&focus=OVERDUE"));
        // Looked up again after the reload. The count is still 0, but a selected chip is not
        // muted, so that the active filter stays easy to see.
        overdue = norvane::test::child<InsightsChip>(m_screen.get(), "attentionFocus_OVERDUE");
        QVERIFY(overdue->isSelected() && !overdue->isMuted());
        // A second click on the selected chip takes the filter off again.
        norvane::test::click(overdue);
        SETTLE();
        QCOMPARE(m_screen->focus(), QString());
        auto *tiles = norvane::test::child<SummaryTilesView>(m_screen.get(), "insightsSummaryTiles");
        // 1 open lead of 8 is 12.5%, shown as 13. The answer lists two sources, which gives the
        // first tile's line.
        QCOMPARE(tiles->tiles().at(1).sub, QStringLiteral("13% of total"));
        QCOMPARE(tiles->tiles().at(0).sub, QStringLiteral("2 sources"));
    }
};

NORVANE_TEST(TstLeadInsightsScreen)

#include "tst_lead_insights_screen.moc"
