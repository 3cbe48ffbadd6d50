/*
 * Drives the campaigns panel as a user would, with clicks, wheel turns and retries, and checks
 * what it shows, what it reports and which requests it sends. PanelHost puts the panel in a
 * window, logs its signals and reads its widgets back as short strings. Answers are registered
 * before the host is shown, because showing the panel is what starts its loading. Several tests
 * hold a reply back or swap it for a failure between two loads, to fix the order of events that
 * would otherwise depend on timing.
 */
#include "campaigns_fixture.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/utils/date_utils.h"
#include "core/widgets/loaded_state.h"
#include "features/campaigns/models/campaign_tile_model.h"
#include "features/campaigns/widgets/campaigns_panel.h"
#include "features/campaigns/widgets/holder_donut_chart.h"
#include "features/campaigns/widgets/target_bar_chart.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

using namespace campaigns_test;
using norvane::test::child;

namespace campaigns_panel_test {

// The ids 31 and 32 and the counts 42 and 17 are relied on by name throughout the tests. Because
// the panel puts "All leads" in row 0, these two land in rows 1 and 2.
QJsonArray twoCampaigns()
{
    return {campaignJson(31, "Diwali Pre-IPO", 42), campaignJson(32, "Share Recovery", 17)};
}

// The panel in a window, with every callback written down in order.
struct PanelHost
{
    // Owns the panel too, through the Qt parent given in the constructor, so the raw pointer below
    // is valid for as long as the window lives.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    CampaignsPanel *panel = nullptr;
    // Both signals write to this one list, so their relative order can be checked as well as their
    // values.
    QStringList calls;

    // The connections capture this, so a host has to stay at the address where it was built and
    // must not be moved.
    explicit PanelHost(CampaignsPanel::Options options)
    {
        auto *row = new QHBoxLayout(window.get());
        // Without margins the panel can take the whole window width, which the sheet form test
        // compares with window->width().
        row->setContentsMargins(0, 0, 0, 0);
        panel = new CampaignsPanel(std::move(options), window.get());
        row->addWidget(panel);
        QObject::connect(panel, &CampaignsPanel::selectedName, panel,
                         [this](std::optional<QString> name) {
                             // A cleared selection is logged as "name:none", so a signal sent
                             // without a value differs from no signal at all.
                             calls << QStringLiteral("name:") + name.value_or("none");
                         });
        QObject::connect(panel, &CampaignsPanel::selected, panel, [this](std::optional<qint64> id) {
            calls << QStringLiteral("id:") + (id ? QString::number(*id) : QStringLiteral("none"));
        });
        window->resize(480, 1400);
    }

    // Showing the window starts the loads. The campaigns are waited for through isLoading() and
    // the targets through their reply, since they are separate requests. A reply that has arrived
    // need not be on screen yet, so tests still poll for the target rows. The reply count covers
    // the whole life of the backend, so a second host on the same backend may find it already
    // reached.
    void showAndLoad(FakeBackend &backend)
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(!panel->isLoading());
        QVERIFY(backend.waitForReplies("GET", kTargetsApi, 1));
    }

    // "name" or "name count" of every tile.
    QStringList tileTexts() const
    {
        QStringList texts;
        const CampaignTileModel *model = panel->tiles();
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex i = model->index(r);
            // An invalid count means that no number is shown, which is not the same as zero: the
            // results are "All leads" and "All leads 0".
            const QVariant count = i.data(CampaignTileModel::CountRole);
            texts << i.data().toString() +
                         (count.isValid() ? QLatin1Char(' ') + count.toString() : QString());
        }
        return texts;
    }

    // Row 0 is "All leads" and the campaigns follow from row 1. visualRect() answers in viewport
    // coordinates, so the click goes to the viewport and not to the view itself.
    void clickTile(int row) const
    {
        auto *view = child<QListView>(panel, QStringLiteral("campaignTiles"));
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }

    // "name share" of every legend line.
    QStringList legend() const
    {
        // findChildren() also returns hidden widgets, so an empty list here means that no legend
        // lines exist, not just that they are out of sight.
        QStringList lines;
        for (QWidget *row : panel->findChildren<QWidget *>(QStringLiteral("holderRow")))
            lines << child<QLabel>(row, QStringLiteral("holderName"))->text() + QLatin1Char(' ') +
                         child<QLabel>(row, QStringLiteral("holderShare"))->text();
        return lines;
    }

    // "label values [share]" of every target row.
    QStringList targetRows() const
    {
        QStringList lines;
        for (QWidget *row : panel->findChildren<QWidget *>(QStringLiteral("targetRow"))) {
            QString line = child<QLabel>(row, QStringLiteral("targetLabel"))->text() +
                           QLatin1Char(' ') +
                           child<QLabel>(row, QStringLiteral("targetValues"))->text();
            // The share label is optional, so it is looked up with a plain findChild() and left
            // out when absent, as for a target of 0.
            if (auto *share = row->findChild<QLabel *>(QStringLiteral("targetShare")))
                line += QLatin1Char(' ') + share->text();
            lines << line;
        }
        return lines;
    }

    // False both for a widget that does not exist and for one that is hidden. isVisible() also
    // needs all parents to be shown, so the host window has to be up before this can be true.
    bool shows(const char *name) const
    {
        auto *w = panel->findChild<QWidget *>(QString::fromLatin1(name));
        return w && w->isVisible();
    }

    QString text(const char *name) const
    {
        return child<QLabel>(panel, QString::fromLatin1(name))->text();
    }

    // Three notches of the wheel past the top of the list.
    void pullToRefresh() const
    {
        // A wheel notch is 120 units and a positive value turns upwards, so with the list at its
        // top these events push past the edge. sendEvent() delivers at once and does not take
        // ownership, which lets the event live on the stack.
        QWidget *viewport =
            child<QScrollArea>(panel, QStringLiteral("campaignsContent"))->viewport();
        for (int i = 0; i < 3; ++i) {
            QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(viewport, &wheel);
        }
    }
};

// Builds the heading expected for the current month, for example "MY TARGETS · MAR" in March. The
// locale is spelled out, so the month name does not depend on the machine.
QString monthHeading(const QString &kind)
{
    const QDate today = date_utils::todayIst();
    return kind + QStringLiteral(" · ") +
           QLocale(QLocale::English, QLocale::India)
               .monthName(today.month(), QLocale::ShortFormat)
               .toUpper();
}

} // namespace campaigns_panel_test

using namespace campaigns_panel_test;

// The campaigns side panel of the lead list against the fake backend.
class TstCampaignsPanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // Runs once before all tests. Locales that are default-constructed from here on use Indian
    // English, whatever the machine is set to.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::India)); }
    // Gives each test a working default: two campaigns and no targets. A test that needs something
    // else registers the same path again before it shows the panel, and the later answer takes
    // over.
    void init()
    {
        m_backend = signedInBackend();
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, twoCampaigns()));
        m_backend->on("GET", kTargetsApi, FakeBackend::json(200, QJsonArray{}));
    }
    void cleanup() { m_backend.reset(); }

    void listsTheCampaigns_data()
    {
        QTest::addColumn<QJsonArray>("campaigns");
        QTest::addColumn<bool>("withCounts");
        QTest::addColumn<QStringList>("tiles");
        QTest::addColumn<QString>("note"); // empty: no note shown
        QTest::newRow("every campaign with its own count")
            << twoCampaigns() << false
            << QStringList{"All leads", "Diwali Pre-IPO 42", "Share Recovery 17"} << QString();
        // The counts given here are {32: 5}. Campaign 31 has no entry and loses its tile, and the
        // 5 replaces the 17 that the server sent.
        QTest::newRow("only the campaigns counted")
            << twoCampaigns() << true << QStringList{"All leads 5", "Share Recovery 5"}
            << QString();
        QTest::newRow("no campaign at all")
            << QJsonArray{} << false << QStringList{"All leads"} << "No campaigns yet";
        // An empty map is not the same as no map: it leaves no campaign to list, and the note
        // speaks of the user instead of saying that there are no campaigns yet.
        QTest::newRow("none counted for the user")
            << twoCampaigns() << true << QStringList{"All leads 0"} << "No campaigns for this user";
    }
    void listsTheCampaigns()
    {
        QFETCH(QJsonArray, campaigns);
        QFETCH(bool, withCounts);
        QFETCH(QStringList, tiles);
        QFETCH(QString, note);
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, campaigns));
        CampaignsPanel::Options options;
        if (withCounts) {
            // A single expected tile means that just "All leads" is left, so this row gets an
            // empty map and a total of 0.
            const bool empty = tiles.size() == 1;
            options.campaignCounts = empty ? QMap<qint64, int>{} : QMap<qint64, int>{{32, 5}};
            options.allLeadsCount = empty ? 0 : 5;
        }
        PanelHost host(options);
        QCOMPARE(m_backend->requestCount(), 0); // nothing loads before the panel shows
        host.showAndLoad(*m_backend);

        QCOMPARE(host.tileTexts(), tiles);
        QCOMPARE(host.shows("noCampaigns"), !note.isEmpty());
        if (!note.isEmpty())
            QCOMPARE(host.text("noCampaigns"), note);
        QVERIFY(host.shows("targetsHeading"));
        QVERIFY(!host.shows("assigneeBreakdown")); // no campaign selected
        QCOMPARE(m_backend->requests("GET", kCampaignsApi).size(), 1);
    }

    void newCountsRelistTheCampaigns()
    {
        PanelHost host({});
        host.showAndLoad(*m_backend);
        // Campaign 31 now shows 2 instead of the server's 42, and 32 disappears because it has no
        // count.
        host.panel->setCounts(QMap<qint64, int>{{31, 2}}, 2);
        QCOMPARE(host.tileTexts(), (QStringList{"All leads 2", "Diwali Pre-IPO 2"}));
        // Clearing the counts brings back the server's own numbers and the missing campaign. The
        // single request checked below shows that this comes from the list already loaded.
        host.panel->setCounts(std::nullopt, std::nullopt);
        QCOMPARE(host.tileTexts(),
                 (QStringList{"All leads", "Diwali Pre-IPO 42", "Share Recovery 17"}));
        QCOMPARE(m_backend->requests("GET", kCampaignsApi).size(), 1);
    }

    void tapsReportTheNameThenTheIdAndTheNewestBreakdownWins()
    {
        m_backend->on("GET", detailPath(31), FakeBackend::json(200, detailJson(31, {"ravi"})));
        m_backend->on("GET", detailPath(32),
                      FakeBackend::json(200, detailJson(32, {"asha", "", "asha"})));
        PanelHost host({});
        host.showAndLoad(*m_backend);
        QVERIFY(!host.shows("assigneeBreakdown"));

        // Diwali's answer is held back until Share Recovery's has been shown.
        m_backend->hold("GET", detailPath(31));
        host.clickTile(1);
        // The name is reported before the id, and both are already out while the breakdown is
        // still loading.
        QCOMPARE(host.calls, (QStringList{"name:Diwali Pre-IPO", "id:31"}));
        // The first request has to be under way before the second click, or there would be no late
        // answer to ignore.
        QVERIFY(m_backend->waitForHeld("GET", detailPath(31), 1));
        QVERIFY(host.shows("assigneeBreakdown"));
        QVERIFY(host.panel->isLoadingStats());
        QCOMPARE(child<LoadedStateView>(host.panel, "statsState")->phase(),
                 LoadedStateView::Phase::Loading);

        host.clickTile(2);
        QCOMPARE(host.calls.mid(2), (QStringList{"name:Share Recovery", "id:32"}));
        QTRY_VERIFY(!host.panel->isLoadingStats());
        // Two of three leads belong to asha, 66.7 rounded to 67%, and the one without a name
        // becomes "Unassigned" at 33%.
        QCOMPARE(host.legend(), (QStringList{"asha 67%", "Unassigned 33%"}));
        QCOMPARE(child<HolderDonutChart>(host.panel, "holderDonut")->holders().size(), 2);

        m_backend->release("GET", detailPath(31));
        // Waiting for the late reply matters: checked any earlier, the legend would be unchanged
        // simply because nothing had arrived.
        QVERIFY(m_backend->waitForReplies("GET", detailPath(31), 1));
        QCOMPARE(host.legend(), (QStringList{"asha 67%", "Unassigned 33%"}));
        QCOMPARE(host.panel->selectedCampaignId(), std::optional<qint64>(32));

        // "All leads" clears the selection: both signals go out without a value, the breakdown is
        // hidden and no further detail request is made.
        host.clickTile(0);
        QCOMPARE(host.calls.mid(4), (QStringList{"name:none", "id:none"}));
        QVERIFY(!host.shows("assigneeBreakdown"));
        QCOMPARE(host.panel->selectedCampaignId(), std::nullopt);
        QCOMPARE(m_backend->requests("GET", detailPath(32)).size(), 1);
    }

    void theSelectedCampaignsBreakdownFollowsTheList_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("legend");
        QTest::newRow("loaded") << 200 << QStringList{"ravi 100%"};
        QTest::newRow("failed: the failure, not an empty campaign") << 500 << QStringList{};
    }
    void theSelectedCampaignsBreakdownFollowsTheList()
    {
        QFETCH(int, status);
        QFETCH(QStringList, legend);
        // Both rows send the same body with two leads for ravi, so in the 500 row the status alone
        // must keep the legend empty.
        m_backend->on("GET", detailPath(32),
                      FakeBackend::json(status, detailJson(32, {"ravi", "ravi"})));
        CampaignsPanel::Options options;
        // The selection is set before the panel exists, so its breakdown has to load without a
        // click.
        options.selectedCampaignId = 32;
        PanelHost host(options);
        host.showAndLoad(*m_backend);
        QVERIFY(m_backend->waitForReplies("GET", detailPath(32), 1));
        QTRY_VERIFY(!host.panel->isLoadingStats());
        QVERIFY(host.shows("assigneeBreakdown"));
        QCOMPARE(host.legend(), legend);
        // A failed fetch must not be shown as a campaign without leads, so this note stays hidden
        // in both rows.
        QVERIFY(!host.shows("noStatsLeads"));
        QCOMPARE(host.shows("holderDonut"), !legend.isEmpty());
        QCOMPARE(child<LoadedStateView>(host.panel, "statsState")->phase(),
                 status == 200 ? LoadedStateView::Phase::Rows : LoadedStateView::Phase::Failed);

        // A change made by the lead list itself moves the mark and loads nothing.
        host.panel->setSelectedCampaignId(31);
        QVERIFY(host.panel->tiles()->index(1).data(CampaignTileModel::SelectedRole).toBool());
        QCOMPARE(m_backend->requests("GET", detailPath(31)).size(), 0);
        // Covers the whole test: neither the selection given at the start nor the one set from
        // outside is reported back, since signals are for the user's own clicks.
        QVERIFY(host.calls.isEmpty());
    }

    void targetsShowBarsAndRowsByMetric()
    {
        // Sent as connected, converted, revenue, but shown as revenue, converted, connected, so
        // the panel orders by metric and not by arrival.
        m_backend->on("GET", kTargetsApi,
                      FakeBackend::json(200, QJsonArray{targetJson("CONNECTED", 10, 4),
                                                        targetJson("CONVERTED", 100, 150, "TEAM"),
                                                        targetJson("AMOUNT", 0, 500)}));
        PanelHost host({});
        host.showAndLoad(*m_backend);
        const QDate today = date_utils::todayIst();
        const RecordedRequest sent = m_backend->requests("GET", kTargetsApi).first();
        QCOMPARE(sent.query.queryItemValue("year"), QString::number(today.year()));
        QCOMPARE(sent.query.queryItemValue("month"), QString::number(today.month()));

        // A share may pass 100: 150 of 100 gives 150%. The revenue target is 0, so there is
        // nothing to divide by and its row ends without a share.
        QTRY_COMPARE(host.targetRows(),
                     (QStringList{"Revenue ₹500.00 / ₹0.00", "Converted 150 / 100 150%",
                                  "Connected 4 / 10 40%"}));
        QCOMPARE(host.text("targetsHeading"), monthHeading("TEAM TARGETS"));
        QVERIFY(!host.shows("noTargets"));
        auto *bars = child<TargetBarChart>(host.panel, "targetsBarChart");
        QVERIFY(bars->isVisible());
        QCOMPARE(bars->height(), 96);
        QCOMPARE(bars->targets().size(), 3);
        QCOMPARE(bars->targets().first().metric, TargetMetric::Amount);
    }

    // In the 220-wide column a revenue pair is shown whole, under its label.
    void aRevenuePairShowsWhole()
    {
        m_backend->on("GET", kTargetsApi,
                      FakeBackend::json(200, QJsonArray{targetJson("AMOUNT", 500000, 325000.5)}));
        PanelHost host({});
        host.showAndLoad(*m_backend);
        QCOMPARE(host.panel->width(), 220);
        QLabel *values = nullptr;
        // The inner parentheses mark the assignment as intended. The lookup is repeated until the
        // row has been built, and the label found last is kept for the checks below.
        QTRY_VERIFY((values = host.panel->findChild<QLabel *>(QStringLiteral("targetValues"))));
        QCOMPARE(values->text(), QStringLiteral("₹3,25,000.50 / ₹5,00,000.00"));
        // Lets pending layout work finish, so the sizes measured next are the final ones.
        QCoreApplication::processEvents();
        const QRect inPanel(values->mapTo(host.panel, QPoint(0, 0)), values->size());
        // QRect::right() is the last column inside the rectangle, so for a panel of 220 it may be
        // at most 219. The next check compares heights, because wrapped text in too low a label
        // would be cut off.
        QVERIFY(inPanel.right() < host.panel->width());
        QVERIFY(values->height() >= values->heightForWidth(values->width()));
        QCOMPARE(child<QLabel>(host.panel, "targetShare")->text(), QStringLiteral("65%"));
    }

    void noTargetsSaySo()
    {
        PanelHost host({});
        host.showAndLoad(*m_backend);
        QCOMPARE(host.text("targetsHeading"), monthHeading("MY TARGETS"));
        QVERIFY(host.shows("noTargets"));
        QCOMPARE(host.text("noTargets"), QStringLiteral("No targets set for you"));
        QVERIFY(!host.shows("targetsBarChart"));
        QVERIFY(host.targetRows().isEmpty());
    }

    // A failed reload shows the failure with Retry, never the tiles of the earlier answer.
    void aFailedReloadShowsTheFailure()
    {
        m_backend->on("GET", kTargetsApi,
                      FakeBackend::json(200, QJsonArray{targetJson("CONVERTED", 10, 5)}));
        PanelHost host({});
        host.showAndLoad(*m_backend);
        QTRY_COMPARE(host.targetRows(), QStringList{"Converted 5 / 10 50%"});
        auto *state = child<LoadedStateView>(host.panel, "campaignTilesState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);

        // The answers are swapped after the first load, so just the reload fails. With earlier
        // rows to fall back on, both views turn Stale: the old rows stay visible under a notice
        // and the error page stays hidden.
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(500, QJsonObject{}));
        m_backend->on("GET", kTargetsApi, FakeBackend::json(503, QJsonObject{}));
        host.pullToRefresh();
        // The count includes the first load, so 2 stands for the reply to the reload.
        QVERIFY(m_backend->waitForReplies("GET", kCampaignsApi, 2));
        QVERIFY(m_backend->waitForReplies("GET", kTargetsApi, 2));
        QVERIFY(!host.panel->isLoading());
        // The campaigns are the same view again: their tiles stay on show, not current.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(host.shows("campaignTiles"));
        QVERIFY(child<QWidget>(state, "loadedStateStale")->isVisible());
        QVERIFY(!child<QWidget>(state, "loadedStateError")->isVisible());
        // My targets are this month's again: their figures stay on show, not current.
        auto *targets = child<LoadedStateView>(host.panel, "targetsState");
        QTRY_COMPARE(targets->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(host.shows("targetRows"));
        QCOMPARE(host.targetRows(), QStringList{"Converted 5 / 10 50%"});
        QVERIFY(child<QWidget>(targets, "loadedStateStale")->isVisible());
        QVERIFY(!child<QWidget>(targets, "loadedStateError")->isVisible());
    }

    // A refresh of my targets keeps their figures while it runs and, failed, under the notice;
    // Try again brings this month's figures.
    void failedRefreshKeepsMyTargets()
    {
        m_backend->on("GET", kTargetsApi,
                      FakeBackend::json(200, QJsonArray{targetJson("CONVERTED", 10, 5)}));
        PanelHost host({});
        host.showAndLoad(*m_backend);
        QTRY_COMPARE(host.targetRows(), QStringList{"Converted 5 / 10 50%"});
        // The rows are passed as a lookup and not as a pointer, so they are found anew whenever
        // the helper asks. The failing answer comes first, then the good one.
        norvane::test::heldReloadKeepsRows(
            *m_backend, "GET", kTargetsApi, child<LoadedStateView>(host.panel, "targetsState"),
            [&] { return host.panel->findChild<QWidget *>("targetRows"); },
            FakeBackend::json(503, QJsonObject{}),
            FakeBackend::json(200, QJsonArray{targetJson("CONVERTED", 10, 8)}),
            [&] { host.pullToRefresh(); },
            [&] { QCOMPARE(host.targetRows(), QStringList{"Converted 5 / 10 50%"}); });
        // The figure 8 appears just in the last answer, so 80% shows that the retry's reply was
        // really applied.
        QCOMPARE(host.targetRows(), QStringList{"Converted 8 / 10 80%"});
    }

    // A refresh of the campaigns keeps their tiles on show while it runs (no loading page over
    // the panel) and, failed, under the notice; Try again brings the fresh list.
    void failedRefreshKeepsTheTiles()
    {
        PanelHost host({});
        host.showAndLoad(*m_backend);
        QTRY_VERIFY(host.shows("campaignTiles"));
        norvane::test::heldReloadKeepsRows(
            *m_backend, "GET", kCampaignsApi, child<LoadedStateView>(host.panel, "campaignTilesState"),
            [&] {
                // Reports the tiles as missing while the panel counts as loading, so a loading
                // page laid over them would fail the test even though the widget still exists.
                return host.panel->isLoading() ? nullptr
                                               : host.panel->findChild<QWidget *>("campaignTiles");
            },
            FakeBackend::json(503, QJsonObject{}), FakeBackend::json(200, twoCampaigns()),
            [&] { host.pullToRefresh(); });
    }

    // A failed first load is a failure with Retry, never "No campaigns yet"; Retry loads it.
    void aFailedFirstLoadOffersRetry()
    {
        // The first request gets the 500 and the next one, sent by Retry, gets the list.
        m_backend->onSequence(
            "GET", kCampaignsApi,
            {FakeBackend::json(500, QJsonObject{}), FakeBackend::json(200, twoCampaigns())});
        CampaignsPanel::Options options;
        // A campaign is selected in advance so that the check for zero detail requests means
        // something: no breakdown is asked for while the list has failed.
        options.selectedCampaignId = 31;
        PanelHost host(options);
        host.showAndLoad(*m_backend);
        auto *state = child<LoadedStateView>(host.panel, "campaignTilesState");
        // With no earlier rows to keep, the phase is Failed and not Stale, and neither the tiles
        // nor the "noCampaigns" note may appear.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!host.shows("noCampaigns"));
        QVERIFY(!host.shows("campaignTiles"));
        QCOMPARE(m_backend->requests("GET", detailPath(31)).size(), 0);

        norvane::test::click(host.panel, "errorRetryButton");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(host.tileTexts(),
                 (QStringList{"All leads", "Diwali Pre-IPO 42", "Share Recovery 17"}));
        QVERIFY(host.shows("campaignTiles"));
    }

    void aListAnsweredWhileAwayLoadsAgainOnReturn()
    {
        // A stack is used here instead of PanelHost because the panel has to be taken out and put
        // back while a request is open.
        QStackedWidget pages;
        auto *panel = new CampaignsPanel({}, &pages);
        pages.addWidget(panel);
        pages.resize(300, 900);
        // Held before the first show, so the list request is still open when the panel leaves the
        // stack.
        m_backend->hold("GET", kCampaignsApi);
        pages.show();
        QVERIFY(m_backend->waitForHeld("GET", kCampaignsApi, 1));
        // removeWidget() does not delete the panel, and pages stays its parent, so the pointer
        // remains valid for the return.
        pages.removeWidget(panel); // taken out, as the navigator does
        panel->hide();
        m_backend->release("GET", kCampaignsApi);
        QVERIFY(m_backend->waitForReplies("GET", kCampaignsApi, 1));
        QVERIFY(panel->isLoading()); // the answer was not applied while away

        pages.addWidget(panel);
        pages.setCurrentWidget(panel);
        panel->show();
        QTRY_VERIFY(!panel->isLoading());
        // The second request is the reload made on return. The three rows are "All leads" and the
        // two campaigns.
        QCOMPARE(m_backend->requests("GET", kCampaignsApi).size(), 2);
        QCOMPARE(panel->tiles()->rowCount(), 3);
    }

    void wideFormFoldsAndSheetFormFillsTheWidth()
    {
        auto *chip = new QLabel(QStringLiteral("All users"));
        chip->setObjectName(QStringLiteral("userChip"));
        CampaignsPanel::Options wide;
        wide.headerAction = chip;
        PanelHost host(wide);
        host.showAndLoad(*m_backend);
        QCOMPARE(host.panel->width(), 220);
        QVERIFY(host.shows("userChip"));
        norvane::test::click(host.panel, QStringLiteral("collapseCampaigns"));
        QVERIFY(host.panel->isCollapsed());
        // Folding narrows the panel from 220 to 40 and swaps the tiles for a strip; expanding has
        // to bring back both the width and the tiles.
        QCOMPARE(host.panel->width(), 40);
        QVERIFY(host.shows("campaignsStrip"));
        QVERIFY(!host.shows("campaignTiles"));
        QCOMPARE(child<QWidget>(host.panel, "expandCampaigns")->toolTip(),
                 QStringLiteral("Expand campaigns"));
        norvane::test::click(host.panel, QStringLiteral("expandCampaigns"));
        QCOMPARE(host.panel->width(), 220);
        QVERIFY(host.shows("campaignTiles"));

        CampaignsPanel::Options sheet;
        sheet.inSheet = true;
        PanelHost inSheet(sheet);
        inSheet.showAndLoad(*m_backend);
        // The sheet form has no collapse button at all, so the check is that the widget does not
        // exist, not that it is hidden.
        QVERIFY(!inSheet.panel->findChild<QWidget *>(QStringLiteral("collapseCampaigns")));
        QCOMPARE(inSheet.panel->width(), inSheet.window->width());
    }
};
NORVANE_TEST(TstCampaignsPanel)

#include "tst_campaigns_panel.moc"
