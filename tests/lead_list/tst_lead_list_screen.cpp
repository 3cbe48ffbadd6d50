#include "lead_activity_fixture.h"
#include "lead_list_fixture.h"
#include "support/fake_platform.h"
#include "support/fake_url_launcher.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/uniform_rows_view.h"
#include "features/campaigns/models/campaign_tile_model.h"
#include "features/campaigns/widgets/campaigns_panel.h"
#include "features/lead_list/models/lead_filter_proxy.h"
#include "features/lead_list/screens/lead_list_screen.h"
#include "features/lead_list/services/lead_list_state.h"
#include "features/lead_list/widgets/active_meeting_card.h"
#include "features/lead_list/widgets/lead_detail_actions.h"
#include "features/lead_list/widgets/lead_detail_view.h"
#include "features/lead_list/widgets/lead_fact_edits.h"
#include "features/lead_list/widgets/lead_filter_chip.h"
#include "features/lead_list/widgets/lead_list_bars.h"
#include "features/lead_list/widgets/lead_overview.h"
#include "features/lead_list/widgets/lead_rows.h"
#include "features/lead_list/widgets/lead_timeline_view.h"
#include "features/lead_list/widgets/status_logging.h"
#include "features/leads/widgets/lead_chat_dock.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVariantAnimation>
#include <functional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace lead_list_test;
using namespace norvane::test;

namespace {

const QString kScreenLeads = QStringLiteral("/api/leads/");
const QString kScreenLost = QStringLiteral("/api/leads/lost/");

QJsonArray screenOpenAnswer()
{
    return {leadJson(1, "NEW", "2025-03-01T10:00:00Z", {{"phone", "+91 98765-43210"}}),
            leadJson(2, "NEW", "2025-03-03T10:00:00Z", {{"number_check_pending", true}}),
            leadJson(3, "FOLLOW_UP", "2025-03-02T10:00:00Z"),
            leadJson(4, "PENDING_APPROVAL", "2025-03-04T10:00:00Z")};
}

QJsonArray screenLostAnswer()
{
    return {leadJson(30, "LOST", "2025-03-05T10:00:00Z",
                     {{"lost_product", "IEPF"},
                      {"lost_detail", "NOT_INTERESTED"},
                      {"contact_attempts", 3},
                      {"contact_outcome", "BUSY"}})};
}

// Hands every event the application delivers to a function.
class EventWatch : public QObject
{
public:
    explicit EventWatch(std::function<void(QObject *, QEvent *)> seen) : m_seen(std::move(seen)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        m_seen(watched, event);
        return false;
    }

private:
    std::function<void(QObject *, QEvent *)> m_seen;
};

// The screen in a window of a given width, its first load done.
struct ListScreen
{
    std::unique_ptr<LeadListScreen> screen;

    explicit ListScreen(int width, std::optional<qint64> openLeadId = {})
        : screen(std::make_unique<LeadListScreen>(openLeadId))
    {
        screen->resize(width, 800);
        screen->show();
        QTRY_COMPARE(screen->state()->phase(), LeadListState::Phase::Ready);
        // The rows are revealed with the pane filled for the first lead.
        auto *loaded = screen->findChild<LoadedStateView *>("leadListLoaded");
        QTRY_COMPARE(loaded->phase(), LoadedStateView::Phase::Rows);
    }
    LeadListScreen *operator->() const { return screen.get(); }
    LeadListState *state() const { return screen->state(); }
    QList<qint64> visible() const { return idsOf(state()->visible()); }
};

} // namespace

// The "My Leads" screen: its two layouts, the search, the quick filters, restore and the
// detail pane it opens.
class TstLeadListScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // Sets *revealed when the spinner first gives way to the rows, checking that the pane is
    // then filled for the selected lead (and not hidden, with paneShown).
    void watchReveal(LeadListScreen *screen, bool *revealed, bool paneShown)
    {
        auto *loaded = screen->findChild<LoadedStateView *>("leadListLoaded");
        QVERIFY(loaded);
        connect(loaded, &LoadedStateView::phaseChanged, this,
                [screen, revealed, paneShown](LoadedStateView::Phase phase) {
                    if (phase != LoadedStateView::Phase::Rows || *revealed)
                        return;
                    *revealed = true;
                    LeadDetailView *pane = screen->detailPane();
                    QVERIFY(pane);
                    QVERIFY(!pane->isFilling());
                    QVERIFY(!paneShown || !pane->isHidden());
                    QCOMPARE(pane->overview()->lead().id, screen->state()->selected()->id);
                    // Laid out and sent its moves and resizes while hidden, over turns before.
                    auto *loaded = screen->findChild<LoadedStateView *>("leadListLoaded");
                    for (QWidget *w : loaded->content()->findChildren<QWidget *>()) {
                        QVERIFY2(!w->testAttribute(Qt::WA_PendingResizeEvent) &&
                                     !w->testAttribute(Qt::WA_PendingMoveEvent),
                                 qPrintable(w->objectName()));
                    }
                });
    }

private slots:
    void init()
    {
        m_backend = lead_activity_test::freshLeadListBackend();
        lead_activity_test::signInLms(QStringLiteral("ravi"), QStringLiteral("ADMIN"));
        m_backend->on("GET", kScreenLeads, FakeBackend::json(200, screenOpenAnswer()));
        m_backend->on("GET", kScreenLost, FakeBackend::json(200, screenLostAnswer()));
        m_backend->onRegex("POST", QRegularExpression("/api/leads/\\d+/seen/"),
                           FakeBackend::empty(200));
        m_backend->onRegex("GET", QRegularExpression("/api/lead-detail/\\d+/"),
                           FakeBackend::json(200, QJsonObject{{"timeline", QJsonArray{}}}));
        lead_list_screen::setChatAccessCheck({});
    }
    void cleanup()
    {
        lead_list_screen::setChatAccessCheck({});
        SnackBar::hideAll();
        m_backend.reset();
    }

    void wideLayoutOpensTheFirstNewLead()
    {
        ListScreen s(1200);
        QVERIFY(!s->isCompact());
        QVERIFY(!s->topBar());
        QVERIFY(!s->statStrip());
        QCOMPARE(s.visible(), (QList<qint64>{2, 1}));
        QVERIFY(s->detailPane());
        QCOMPARE(s->detailPane()->lead().id, 2);
        QCOMPARE(s->detailPane()->objectName(), QStringLiteral("lead_detail_2"));
        // The count bar: both source leads shown; the admin sees the pending check.
        QCOMPARE(s->countBar()->countText(), QStringLiteral("2 leads"));
        QCOMPARE(s->countBar()->ofText(), QString());
        QVERIFY(s->countBar()->isCheckChipShown());
        QCOMPARE(s->countBar()->newPillText(), QStringLiteral("2 New"));
        QCOMPARE(s->countBar()->skippedText(), QString());
        // The pending check shows the number-check bar in the pane.
        QVERIFY(s->detailPane()->numberCheckBar());
        // Without the messaging sheets their buttons show disabled; calls always work.
        const auto button = [&](const char *name) {
            return s->detailPane()->findChild<QAbstractButton *>(QLatin1String(name));
        };
        QVERIFY(button("callButton") && button("callButton")->isEnabled());
        QVERIFY(button("mailButton") && !button("mailButton")->isEnabled());
        QVERIFY(button("whatsAppButton") && !button("whatsAppButton")->isEnabled());
    }

    // The pane's and the campaigns column's content is never wider than its view: it would be
    // cut at the right, and a focus change could scroll it sideways with no bar to bring it back.
    void paneContentTakesTheViewWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1280 window") << 1020;
        QTest::newRow("1366 window") << 1106;
        QTest::newRow("wide") << 1400;
    }
    void paneContentTakesTheViewWidth()
    {
        QFETCH(int, width);
        ListScreen s(width);
        for (const char *name : {"leadDetailScroll", "campaignsContent"}) {
            auto *scroll = s->findChild<QScrollArea *>(QLatin1String(name));
            QVERIFY2(scroll, name);
            QTRY_VERIFY(scroll->widget()->width() > 0);
            QVERIFY2(scroll->widget()->width() <= scroll->viewport()->width(),
                     qPrintable(QStringLiteral("%1: %2 in %3")
                                    .arg(QLatin1String(name))
                                    .arg(scroll->widget()->width())
                                    .arg(scroll->viewport()->width())));
        }
    }

    // Leads of the answer that could not be read are counted aloud in the count bar.
    void unreadableLeadsAreCountedAloud()
    {
        QJsonArray answer = screenOpenAnswer();
        answer.append(QJsonObject{{"name", "no id"}, {"status", "NEW"}});
        answer.append(7);
        m_backend->on("GET", kScreenLeads, FakeBackend::json(200, answer));
        ListScreen s(1200);
        QCOMPARE(s.visible(), (QList<qint64>{2, 1}));
        QCOMPARE(s->countBar()->skippedText(), QStringLiteral("2 leads unreadable"));
        QCOMPARE(s->countBar()->findChild<QLabel *>("leadSkippedNote")->toolTip(),
                 LoadedStateView::skippedText(2));
    }

    // "Call" dials the alternate number when it is marked primary.
    void callDialsThePrimaryNumber()
    {
        m_backend->on("GET", kScreenLeads,
                      FakeBackend::json(200, QJsonArray{leadJson(2, "NEW", "2025-03-03T10:00:00Z",
                                                                 {{"phone", "9876543210"},
                                                                  {"alternate_phone", "9123456789"},
                                                                  {"alternate_is_primary", true}})}));
        ListScreen s(1200);
        QVERIFY(s->detailPane());
        fakeUrlLauncher().opened.clear();
        // The header is built again when the lead's timeline arrives: take the button that
        // stands once the pane has settled.
        QAbstractButton *call = nullptr;
        QTRY_VERIFY((call = s->detailPane()->findChild<QAbstractButton *>("callButton")) &&
                    call->isVisible() && call->isEnabled());
        QTest::qWait(300);
        call = s->detailPane()->findChild<QAbstractButton *>("callButton");
        QTRY_VERIFY(call && call->isVisible() && call->isEnabled());
        click(call);
        QCOMPARE(fakeUrlLauncher().opened, QList<QUrl>{QUrl("tel:9123456789")});
    }

    // A reload that fails keeps the rows on show under the not-current notice; its Try again
    // reads them again.
    void failedReloadKeepsTheRowsNotCurrent()
    {
        ListScreen s(1200);
        auto *loaded = s->findChild<LoadedStateView *>("leadListLoaded");
        QVERIFY(loaded);
        QCOMPARE(loaded->phase(), LoadedStateView::Phase::Rows);
        m_backend->on("GET", kScreenLeads, FakeBackend::bytes(500, "{}"));
        await(s.state()->load());
        QCOMPARE(loaded->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(loaded->content()->isVisible());
        QCOMPARE(s.visible(), (QList<qint64>{2, 1}));
        QCOMPARE(loaded->message(), QStringLiteral("Failed to load leads"));
        auto *notice = loaded->findChild<QWidget *>("loadedStateStale", Qt::FindDirectChildrenOnly);
        QVERIFY(notice && notice->isVisible());
        QVERIFY(!loaded->findChild<QWidget *>("loadedStateError", Qt::FindDirectChildrenOnly)
                     ->isVisible());

        // Try again failing again keeps them still.
        click(notice, "loadedStateStaleRetry");
        QTRY_COMPARE(loaded->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(loaded->content()->isVisible());

        m_backend->on(
            "GET", kScreenLeads,
            FakeBackend::json(200, QJsonArray{leadJson(5, "NEW", "2025-03-06T10:00:00Z")}));
        click(notice, "loadedStateStaleRetry");
        QTRY_COMPARE(loaded->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!notice->isVisible());
        QVERIFY(loaded->content()->isVisible());
        QCOMPARE(s.visible(), (QList<qint64>{5}));
    }

    // A failed first load, or a failed read of the lost leads for the lost filter, shows the
    // failure alone; Retry brings the rows.
    void failedFirstOrOtherFilterLoadShowsTheFailureAlone()
    {
        m_backend->on("GET", kScreenLeads, FakeBackend::bytes(500, "{}"));
        auto screen = std::make_unique<LeadListScreen>(std::nullopt);
        screen->resize(1200, 800);
        screen->show();
        auto *loaded = screen->findChild<LoadedStateView *>("leadListLoaded");
        QVERIFY(loaded);
        QTRY_COMPARE(loaded->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!loaded->content()->isVisible());
        auto *failure =
            loaded->findChild<QWidget *>("loadedStateError", Qt::FindDirectChildrenOnly);
        QVERIFY(failure && failure->isVisible());
        m_backend->on("GET", kScreenLeads, FakeBackend::json(200, screenOpenAnswer()));
        click(failure, "errorRetryButton");
        QTRY_COMPARE(loaded->phase(), LoadedStateView::Phase::Rows);
        QTRY_VERIFY(loaded->content()->isVisible());

        m_backend->on("GET", kScreenLost, FakeBackend::bytes(500, "{}"));
        await(screen->state()->selectStatusFilter(StatusFilter{{QStringLiteral("LOST")}, {}}));
        QTRY_COMPARE(loaded->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!loaded->content()->isVisible());
        QVERIFY(failure->isVisible());
        auto *notice = loaded->findChild<QWidget *>("loadedStateStale", Qt::FindDirectChildrenOnly);
        QVERIFY(!notice || !notice->isVisible());
    }

    // A fitted filter row stays as it is: fitting it asks for no further layout (each fit
    // resized the chips, whose layout fitted the row again, a layout every turn).
    void fittedFilterRowSettles()
    {
        ListScreen s(1280);
        QVERIFY(s->rows()->filterRowScale() < 1);
        QWidget *row = findChildWidget(s->rows(), "moreFilters")->parentWidget();
        QTRY_VERIFY(!s->findChild<QVariantAnimation *>("effectsFade"));
        QTest::qWait(100);
        int layouts = 0;
        EventWatch watch([&](QObject *, QEvent *event) {
            if (event->type() == QEvent::LayoutRequest)
                ++layouts;
        });
        row->installEventFilter(&watch);
        QTest::qWait(200);
        row->removeEventFilter(&watch);
        QCOMPARE(layouts, 0);
    }

    // The quick filter chips keep their whole text and never overlap, however narrow the
    // list column is ("Produc" showed under the next chip): the header row scales down as a
    // whole to the column's width instead of running past it.
    void quickChipsKeepTheirText()
    {
        ListScreen s(1280);
        LeadRows *rows = s->rows();
        QVERIFY(rows->filterRowScale() < 1);
        QWidget *row = findChildWidget(rows, "moreFilters")->parentWidget();
        // A chip's text can come a turn after the screen: the row lays out again then.
        const auto settled = [&] {
            for (const char *name : {"statusChip", "quickChipStar", "quickChipProduct",
                                     "quickChipType", "quickChipSource"}) {
                auto *chip = s->findChild<LeadFilterChip *>(QLatin1String(name));
                if (!chip || chip->width() < chip->sizeHint().width())
                    return false;
            }
            return true;
        };
        QTRY_VERIFY(settled());
        const QRect inside(row->mapTo(s.screen.get(), QPoint()), row->size());
        int right = 0;
        for (const char *name : {"statusChip", "quickChipStar", "quickChipProduct", "quickChipType",
                                 "quickChipSource", "moreFilters", "selectMode"}) {
            auto *w = findChildWidget(rows, name);
            QVERIFY2(w && w->isVisible(), name);
            const QRect at(w->mapTo(s.screen.get(), QPoint()), w->size());
            QVERIFY2(inside.contains(at), name);
            QVERIFY2(at.left() >= right, name);
            right = at.right();
        }
        QList<LeadFilterChip *> chips;
        for (const char *name : {"statusChip", "quickChipStar", "quickChipProduct", "quickChipType",
                                 "quickChipSource"}) {
            auto *chip = s->findChild<LeadFilterChip *>(QLatin1String(name));
            QVERIFY2(chip, name);
            QCOMPARE(chip->shownText(), chip->text());
            QVERIFY2(chip->width() >= chip->sizeHint().width(), name);
            chips << chip;
        }
        for (int i = 1; i < chips.size(); ++i) {
            const QRect before(chips[i - 1]->mapTo(s.screen.get(), QPoint()), chips[i - 1]->size());
            const QRect after(chips[i]->mapTo(s.screen.get(), QPoint()), chips[i]->size());
            QVERIFY2(!before.intersects(after), qPrintable(chips[i]->objectName()));
        }
    }

    void narrowLayoutSwitchesAt768()
    {
        ListScreen s(767);
        QVERIFY(s->isCompact());
        QVERIFY(s->topBar() && s->topBar()->isVisible());
        QVERIFY(s->statStrip() && s->statStrip()->isVisible());
        // The list, not the pane, until a lead is opened.
        QVERIFY(!s->detailPane() || !s->detailPane()->isVisible());
        QVERIFY(!s->closeMobileDetail()); // back leaves the screen

        s.state()->openLead(*s.state()->leadById(1), true);
        QTRY_VERIFY(s->detailPane() && s->detailPane()->isVisible());
        QVERIFY(!s->topBar()->isVisible());
        // Back returns to the list and keeps the screen.
        QVERIFY(s->closeMobileDetail());
        QVERIFY(!s.state()->mobileDetailOpen());
        QVERIFY(s->topBar()->isVisible());

        s->resize(768, 800);
        QVERIFY(!s->isCompact());
        QVERIFY(!s->topBar());
        QCOMPARE(s->detailPane()->lead().id, 1); // the selection survives the switch
    }

    void backButtonClosesTheNarrowDetailFirst()
    {
        QStackedWidget host;
        Navigator nav(&host);
        nav.registerRoute(QStringLiteral("home"), [](const QVariantMap &) { return new QWidget; });
        nav.registerRoute(QStringLiteral("leads"),
                          [](const QVariantMap &) { return new LeadListScreen; });
        host.resize(700, 800);
        host.show();
        nav.push(QStringLiteral("home"));
        nav.push(QStringLiteral("leads"));
        auto *screen = qobject_cast<LeadListScreen *>(nav.currentPage());
        QVERIFY(screen);
        QTRY_COMPARE(screen->state()->phase(), LeadListState::Phase::Ready);
        QVERIFY(screen->isCompact());
        screen->state()->openLead(*screen->state()->leadById(1), true);
        QVERIFY(nav.back());
        QCOMPARE(nav.currentRoute(), QStringLiteral("leads"));
        QVERIFY(!screen->state()->mobileDetailOpen());
        QVERIFY(nav.back());
        QCOMPARE(nav.currentRoute(), QStringLiteral("home"));
    }

    void searchRunsOnce400msAfterTheLastKey()
    {
        ListScreen s(1200);
        QSignalSpy changes(s.state(), &LeadListState::stateChanged);
        QLineEdit *edit = s->searchField()->lineEdit();
        QTest::keyClicks(edit, QStringLiteral("98765"));
        QCOMPARE(s.state()->filter().search, QString()); // not yet
        QTRY_COMPARE(s.state()->filter().search, QStringLiteral("98765"));
        QCOMPARE(s.visible(), QList<qint64>{1});
        const int afterSearch = int(changes.size());
        QTest::qWait(lead_list_bars::searchDebounceMs + 100);
        QCOMPARE(int(changes.size()), afterSearch); // ran once

        QTest::mouseClick(s->searchField()->clearButton(), Qt::LeftButton);
        QCOMPARE(s.state()->filter().search, QStringLiteral("98765"));
        QTRY_COMPARE(s.state()->filter().search, QString());
        QCOMPARE(s.visible(), (QList<qint64>{2, 1}));
    }

    void quickFiltersToggleAndReplaceEachOther()
    {
        ListScreen s(700);
        s->toggleQuickFilter(LeadFilter::kTodayFollowUp);
        QCOMPARE(s.state()->filter().quickFilter, LeadFilter::kTodayFollowUp);
        s->toggleQuickFilter(LeadFilter::kTodayMeeting);
        QCOMPARE(s.state()->filter().quickFilter, LeadFilter::kTodayMeeting);
        s->toggleQuickFilter(LeadFilter::kTodayMeeting);
        QCOMPARE(s.state()->filter().quickFilter, QString());
        QCOMPARE(s.visible(), (QList<qint64>{2, 1}));
    }

    void numberCheckChipOnlyForCheckers_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("shown");
        QTest::newRow("USER") << "USER" << false;
        QTest::newRow("OFFICER") << "OFFICER" << false;
        QTest::newRow("TL") << "TL" << true;
        QTest::newRow("ADMIN") << "ADMIN" << true;
    }

    void numberCheckChipOnlyForCheckers()
    {
        QFETCH(QString, role);
        lead_activity_test::signInLms(QStringLiteral("ravi"), role);
        ListScreen s(1200);
        QTEST(s->countBar()->isCheckChipShown(), "shown");
        if (role != u"ADMIN")
            return;
        // The number-check view lists only pending checks and keeps the chip to turn it off.
        s->toggleNumberCheckOnly();
        QCOMPARE(s.visible(), QList<qint64>{2});
        QVERIFY(s->countBar()->isCheckChipShown());
    }

    void restoreKeepsTheLeadOpenAsNew()
    {
        ListScreen s(1200);
        await(s.state()->selectStatusFilter(StatusFilter{{QStringLiteral("LOST")}, {}}));
        QTRY_COMPARE(s.visible(), QList<qint64>{30});
        s.state()->openLead(*s.state()->leadById(30), false);
        LeadDetailView *pane = s->detailPane();
        QVERIFY(pane);
        QVERIFY(!pane->numberCheckBar());
        m_backend->on("POST", QStringLiteral("/api/leads/30/restore/"),
                      FakeBackend::json(200, QJsonObject{}));
        await(s->restoreLead(*s.state()->selected()));
        QCOMPARE(m_backend->requests("POST", QStringLiteral("/api/leads/30/restore/")).size(), 1);
        const Lead restored = *s.state()->selected();
        QCOMPARE(restored.id, 30);
        QCOMPARE(restored.status, QStringLiteral("NEW"));
        QCOMPARE(restored.contactAttempts, 0);
        QCOMPARE(restored.contactOutcome, QString());
        QCOMPARE(restored.lostProduct, QString());
        QVERIFY(s.state()->lostLeads().isEmpty());
        QCOMPARE(s->detailPane()->lead().status, QStringLiteral("NEW"));
    }

    void refusedRestoreSaysWhy()
    {
        ListScreen s(1200);
        await(s.state()->selectStatusFilter(StatusFilter{{QStringLiteral("LOST")}, {}}));
        QTRY_COMPARE(s.visible(), QList<qint64>{30});
        m_backend->on("POST", QStringLiteral("/api/leads/30/restore/"),
                      FakeBackend::json(400, QJsonObject{}));
        await(s->restoreLead(*s.state()->leadById(30)));
        SnackBar *bar = SnackBar::current(s.screen.get());
        QVERIFY(bar);
        QCOMPARE(bar->text(), QStringLiteral("Restore failed: Failed to restore lead"));
        QCOMPARE(s.state()->lostLeads().size(), 1);
    }

    void manualRefreshSaysSo()
    {
        ListScreen s(1200);
        await(s->manualRefresh());
        SnackBar *bar = SnackBar::current(s.screen.get());
        QVERIFY(bar);
        QCOMPARE(bar->text(), QStringLiteral("Leads refreshed"));
        QCOMPARE(m_backend->requests("GET", kScreenLeads).size(), 2);
    }

    void chatDockFollowsTheFeatureCheck_data()
    {
        QTest::addColumn<int>("answer"); // 1 access, 0 none, -1 the check fails
        QTest::addColumn<bool>("shown");
        QTest::newRow("access") << 1 << true;
        QTest::newRow("no access") << 0 << false;
        QTest::newRow("check failed") << -1 << false;
    }

    void chatDockFollowsTheFeatureCheck()
    {
        QFETCH(int, answer);
        lead_list_screen::setChatAccessCheck([answer]() -> QCoro::Task<bool> {
            if (answer < 0)
                throw std::runtime_error("down");
            co_return answer == 1;
        });
        ListScreen s(1200);
        QVERIFY(s->chatDock());
        QTRY_COMPARE(s->leadChatAccess(), answer == 1);
        QTEST(s->chatDock()->isVisible(), "shown");
    }

    // While the leads load, the pane is built hidden and asks for nothing; once they arrive it
    // shows the first lead as a new pane would, with one timeline request for that lead.
    void paneBuiltWhileLoadingShowsTheFirstLead()
    {
        m_backend->hold("GET", kScreenLeads);
        LeadListScreen screen;
        screen.resize(1200, 800);
        screen.show();
        QVERIFY(m_backend->waitForHeld("GET", kScreenLeads, 1));
        LeadDetailView *built = nullptr;
        QTRY_VERIFY((built = screen.findChild<LeadDetailView *>()) && built->isBuilt());
        QVERIFY(!built->isVisible());
        QVERIFY(!screen.detailPane());
        QTest::qWait(20);
        const auto timelineAsks = [&] {
            int n = 0;
            for (const RecordedRequest &r : m_backend->requests())
                n += r.path.startsWith(QStringLiteral("/api/lead-detail/"));
            return n;
        };
        QCOMPARE(timelineAsks(), 0);

        m_backend->release("GET", kScreenLeads);
        QTRY_COMPARE(screen.state()->phase(), LeadListState::Phase::Ready);
        QCOMPARE(screen.detailPane(), built);
        QCOMPARE(built->lead().id, 2);
        QCOMPARE(built->objectName(), QStringLiteral("lead_detail_2"));
        QVERIFY(built->numberCheckBar());
        QTRY_VERIFY(built->isVisible());
        QTRY_VERIFY(!built->isTimelineLoading());
        QCOMPARE(m_backend->requests("GET", QStringLiteral("/api/lead-detail/2/")).size(), 1);
        QCOMPARE(timelineAsks(), 1);
    }

    // Another lead, or the first row after a status pick, refills the one pane: its name, its
    // lead and its own timeline, and no edit form left open from the lead before.
    void anotherLeadRefillsThePane()
    {
        ListScreen s(1200);
        LeadDetailView *pane = s->detailPane();
        QVERIFY(pane);
        QCOMPARE(pane->lead().id, 2);
        pane->openEditForm(std::nullopt);
        QVERIFY(pane->isEditing());
        s.state()->openLead(*s.state()->leadById(1), false);
        QCOMPARE(s->detailPane(), pane);
        QCOMPARE(pane->lead().id, 1);
        QCOMPARE(pane->objectName(), QStringLiteral("lead_detail_1"));
        QVERIFY(!pane->isEditing());
        QTRY_VERIFY(!m_backend->requests("GET", QStringLiteral("/api/lead-detail/1/")).isEmpty());
        QTRY_VERIFY(!pane->isTimelineLoading());
        await(s.state()->selectStatusFilter(StatusFilter{}));
        QVERIFY(s->detailPane());
        QCOMPARE(s->detailPane()->lead().id, s.visible().first());
        QTRY_VERIFY(s->detailPane()->isVisible());
    }

    // A status pick shows its rows on its own turn and fills the pane with the first of them
    // on the next; a lead opened in between stays open.
    void statusPickFillsThePaneOnTheNextTurn()
    {
        ListScreen s(1200);
        QCOMPARE(s->detailPane()->lead().id, 2);
        QCoro::Task<> picking =
            s.state()->selectStatusFilter(StatusFilter{{QStringLiteral("FOLLOW_UP")}, {}});
        QCOMPARE(s.visible(), QList<qint64>{3});
        QCOMPARE(s->detailPane()->lead().id, 2);
        await(std::move(picking));
        QCOMPARE(s->detailPane()->lead().id, 3);

        picking = s.state()->selectStatusFilter(StatusFilter{{QStringLiteral("NEW")}, {}});
        QCOMPARE(s.visible(), (QList<qint64>{2, 1}));
        s.state()->openLead(*s.state()->leadById(1), false);
        await(std::move(picking));
        QCOMPARE(s.state()->selected()->id, 1);
        QCOMPARE(s->detailPane()->lead().id, 1);
    }

    // The rows are revealed with the pane whole: when the spinner gives way, the pane is
    // filled for the first lead, not still filling, and shown before anything is painted
    // through the fade, so that the rows are never seen without it.
    void rowsAreRevealedWithThePaneFilled()
    {
        auto screen = std::make_unique<LeadListScreen>();
        auto *loaded = screen->findChild<LoadedStateView *>("leadListLoaded");
        QVERIFY(loaded);
        bool revealed = false;
        watchReveal(screen.get(), &revealed, false);
        // Whether anything was painted with the content coming through the fade while the pane
        // was not shown.
        bool paintedWithoutPane = false;
        EventWatch watch([&](QObject *, QEvent *event) {
            if (event->type() != QEvent::Paint || !revealed)
                return;
            // The content's own fade (the screen fades in the whole content).
            auto *fade = loaded->content()->findChild<QVariantAnimation *>(
                "effectsFade", Qt::FindDirectChildrenOnly);
            LeadDetailView *pane = screen->detailPane();
            if (fade && fade->currentValue().toReal() > 0 && !(pane && pane->isVisible()))
                paintedWithoutPane = true;
        });
        qApp->installEventFilter(&watch);
        screen->resize(1200, 800);
        screen->show();
        QTRY_VERIFY(revealed);
        QTRY_VERIFY(!screen->findChild<QVariantAnimation *>("effectsFade"));
        qApp->removeEventFilter(&watch);
        QVERIFY(screen->detailPane()->isVisible());
        QVERIFY(!paintedWithoutPane);
    }

    // Reopened, the cached leads come while the pane is still being built: it is filled for
    // the first of them once built, and the rows are revealed with it whole and shown.
    void reopenedRowsAreRevealedWithThePaneFilled()
    {
        {
            ListScreen first(1200);
        }
        m_backend->hold("GET", kScreenLeads);
        auto screen = std::make_unique<LeadListScreen>();
        bool revealed = false;
        watchReveal(screen.get(), &revealed, true);
        screen->resize(1200, 800);
        screen->show();
        QVERIFY(m_backend->waitForHeld("GET", kScreenLeads, 1));
        QTRY_VERIFY(revealed);
        QCOMPARE(screen->state()->selected()->id, 2);
        m_backend->release("GET", kScreenLeads);
        QTRY_VERIFY(!screen->findChild<QVariantAnimation *>("effectsFade"));
        QCOMPARE(screen->detailPane()->lead().id, 2);
    }

    // The content is ready before it shows: as it shows, no widget in it still owes itself
    // a resize (a scroll area fitting its bars to it); when the rows view first shows, it has
    // already laid its rows out (its scroll bar spans them) and the campaigns panel has its
    // campaigns, asked for while the leads were still on their way. The reveal and its fade
    // then only show and paint them.
    void contentIsReadyBeforeItShows()
    {
        QJsonArray many;
        for (int id = 1; id <= 60; ++id)
            many.append(leadJson(id, "NEW", "2025-03-01T10:00:00Z"));
        m_backend->on("GET", kScreenLeads, FakeBackend::json(200, many));
        m_backend->on(
            "GET", QStringLiteral("/api/leads/campaigns/"),
            FakeBackend::json(200, QJsonArray{QJsonObject{
                                       {"id", 7}, {"name", "Campaign 7"}, {"lead_count", 3}}}));
        m_backend->hold("GET", kScreenLeads);
        auto screen = std::make_unique<LeadListScreen>();
        screen->resize(1200, 800);
        screen->show();
        QVERIFY(m_backend->waitForHeld("GET", kScreenLeads, 1));
        QVERIFY(m_backend->waitForRequests("GET", QStringLiteral("/api/leads/campaigns/"), 1));
        // The wide layout's (the narrow one built first goes).
        QVERIFY(screen->rows());
        QPointer<UniformRowsView> view = screen->rows()->findChild<UniformRowsView *>("leadRowsView");
        QPointer<CampaignsPanel> panel = screen->findChild<CampaignsPanel *>("campaignsPanel");
        QVERIFY(view && panel);
        int spanAtShow = -1;
        int campaignsAtShow = -1;
        EventWatch watch([&](QObject *, QEvent *event) {
            if (event->type() != QEvent::Show || spanAtShow >= 0)
                return;
            spanAtShow = view->verticalScrollBar()->maximum();
            campaignsAtShow = panel->isLoading() ? 0 : panel->tiles()->rowCount();
        });
        QVERIFY(!view->isVisible());
        view->installEventFilter(&watch);
        auto *loaded = screen->findChild<LoadedStateView *>("leadListLoaded");
        QWidget *content = loaded->content();
        // The resizes a widget owed itself, sent as it shows (its parent already visible).
        QStringList owingAtShow;
        EventWatch owing([&](QObject *watched, QEvent *event) {
            if (event->type() != QEvent::Resize || !watched->isWidgetType())
                return;
            auto *w = static_cast<QWidget *>(watched);
            // (The content itself is placed again as it shows: only its layout runs.)
            if (w == content || !content->isAncestorOf(w) || !w->parentWidget()->isVisible() ||
                static_cast<QResizeEvent *>(event)->oldSize().isValid())
                return;
            owingAtShow << QString::fromLatin1(w->metaObject()->className()) + u' ' +
                               w->objectName();
        });
        qApp->installEventFilter(&owing);
        m_backend->release("GET", kScreenLeads);
        QTRY_COMPARE(loaded->phase(), LoadedStateView::Phase::Rows);
        qApp->removeEventFilter(&owing);
        QVERIFY2(owingAtShow.isEmpty(), qPrintable(owingAtShow.join(u", ")));
        QTRY_VERIFY(spanAtShow >= 0);
        QVERIFY2(spanAtShow > 0, "the rows were still to be laid out as they showed");
        QVERIFY2(campaignsAtShow > 0, "the campaigns were still on their way as the panel showed");
        view->removeEventFilter(&watch);
    }

    // A status pick that fetches the lost leads hides the pane meanwhile; the first lead then
    // fills it behind the placeholder, a step a frame, and it shows once whole (never while
    // filling, never with the lead before). A later pick refills the shown pane.
    void aStatusPickShowsThePaneOnceFilled()
    {
        ListScreen s(1200);
        LeadDetailView *pane = s->detailPane();
        QVERIFY(pane);
        auto *placeholder = s->findChild<QLabel *>("leadDetailPlaceholder");
        QVERIFY(placeholder);
        QList<qint64> shownWith;
        bool shownFilling = false;
        EventWatch watch([&](QObject *watched, QEvent *event) {
            if (watched != pane || event->type() != QEvent::Show)
                return;
            shownFilling = shownFilling || pane->isFilling();
            shownWith << pane->overview()->lead().id;
        });
        qApp->installEventFilter(&watch);
        await(s.state()->selectStatusFilter(StatusFilter{}));
        QTRY_VERIFY(pane->isVisible());
        qApp->removeEventFilter(&watch);
        const qint64 first = s.visible().constFirst();
        QCOMPARE(first, 30);
        QCOMPARE(shownWith, QList<qint64>{first});
        QVERIFY(!shownFilling);
        QVERIFY(!placeholder->isVisible());
        QCOMPARE(pane->lead().id, first);

        await(s.state()->selectStatusFilter(StatusFilter{{QStringLiteral("FOLLOW_UP")}, {}}));
        QTRY_VERIFY(pane->isVisible() && !pane->isFilling());
        QCOMPARE(pane->overview()->lead().id, 3);
        QVERIFY(!placeholder->isVisible());
    }

    // A status pick between open and lost leads refills the same pane too: a lost lead gets
    // "Restore lead" (which restores it), an open one its own actions and its number check.
    void paneRefillsBetweenOpenAndLostLeads()
    {
        ListScreen s(1200);
        LeadDetailView *pane = s->detailPane();
        QVERIFY(pane);
        QVERIFY(pane->numberCheckBar());
        // A button the pane offers: built and not hidden.
        const auto button = [&](const char *name) -> QAbstractButton * {
            auto *found = pane->findChild<QAbstractButton *>(QLatin1String(name));
            return found && found->isVisibleTo(pane) ? found : nullptr;
        };
        QVERIFY(button("followUpButton"));
        QVERIFY(!button("restoreLeadButton"));

        await(s.state()->selectStatusFilter(StatusFilter{{QStringLiteral("LOST")}, {}}));
        QTRY_COMPARE(s.visible(), QList<qint64>{30});
        QCOMPARE(s->detailPane(), pane);
        QCOMPARE(pane->lead().id, 30);
        QTRY_VERIFY(!pane->numberCheckBar());
        QVERIFY(!button("followUpButton"));
        QVERIFY(button("restoreLeadButton") && button("restoreLeadButton")->isEnabled());

        await(s.state()->selectStatusFilter(StatusFilter{{QStringLiteral("NEW")}, {}}));
        QCOMPARE(s->detailPane(), pane);
        QCOMPARE(pane->lead().id, 2);
        QVERIFY(pane->numberCheckBar());
        QVERIFY(button("followUpButton"));
        QVERIFY(!button("restoreLeadButton"));
        // Its restore stays with lost leads.
        await(pane->actionBar()->restore());
        QVERIFY(m_backend->requests("POST", QStringLiteral("/api/leads/2/restore/")).isEmpty());

        await(s.state()->selectStatusFilter(StatusFilter{{QStringLiteral("LOST")}, {}}));
        QCOMPARE(s->detailPane(), pane);
        m_backend->on("POST", QStringLiteral("/api/leads/30/restore/"),
                      FakeBackend::json(200, QJsonObject{}));
        await(pane->actionBar()->restore());
        QCOMPARE(m_backend->requests("POST", QStringLiteral("/api/leads/30/restore/")).size(), 1);
        QCOMPARE(s.state()->selected()->status, QStringLiteral("NEW"));
    }

    void lockedLeadKeepsOnlyAddNote()
    {
        ListScreen s(1200);
        await(s.state()->selectStatusFilter(StatusFilter{}));
        s.state()->openLead(*s.state()->leadById(3), false);
        LeadDetailView *pane = s->detailPane();
        QVERIFY(pane);
        QCOMPARE(pane->lead().id, 3);
        // A new copy with another status keeps the pane and clears an open pick.
        Lead moved = pane->lead();
        moved.status = QStringLiteral("INTERESTED");
        s.state()->patchLead(moved);
        QCOMPARE(s->detailPane(), pane);
        QCOMPARE(pane->lead().status, QStringLiteral("INTERESTED"));
    }

    void paneSheetsCoverTheList_data()
    {
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<QString>("fieldName");
        QTest::newRow("remarks") << "remarksSheet"
                                 << "remarksField";
        QTest::newRow("lost reason") << "lostReasonSheet"
                                     << "lostReasonText";
    }

    // The pane's sheets cover the screen, the list beside included: no other lead can be
    // chosen under them while something is typed.
    void paneSheetsCoverTheList()
    {
        QFETCH(QString, sheetName);
        QFETCH(QString, fieldName);
        ListScreen s(1200);
        LeadDetailView *pane = s->detailPane();
        QVERIFY(pane);
        auto *edits = pane->findChild<LeadFactEdits *>();
        QVERIFY(edits);
        QCoro::Task<> task = sheetName == u"remarksSheet"
                                 ? edits->editRemarks()
                                 : pane->statusLogging()->logLost(pane->lead(), "IEPF", "OTHER");
        QWidget *sheet = nullptr;
        QVERIFY(waitUntil([&] {
            sheet = s->findChild<QWidget *>(sheetName);
            return sheet && sheet->isVisible();
        }));
        SheetHost *host = SheetHost::of(sheet);
        QVERIFY(host);
        QCOMPARE(host->parentWidget(), s.screen.get());
        QCOMPARE(host->geometry(), s->rect());
        auto *rows = s->findChild<QWidget *>("leadListLoaded");
        QVERIFY(rows && rows->isVisible());
        const QPoint onRows = rows->mapTo(s.screen.get(), rows->rect().center());
        QWidget *hit = s->childAt(onRows);
        QVERIFY2(hit == host || host->isAncestorOf(hit),
                 qPrintable(hit ? hit->objectName() : "none"));
        auto *field = sheet->findChild<QPlainTextEdit *>(fieldName);
        QVERIFY(field);
        QTest::keyClicks(field, QStringLiteral("Moved abroad"));
        QVERIFY(field->toPlainText().endsWith(QStringLiteral("Moved abroad")));
        QCOMPARE(pane->lead().id, 2);
        host->done();
        await(std::move(task));
        QCOMPARE(m_backend->requests("PATCH", QStringLiteral("/api/leads/2/")).size(), 0);
    }
};

NORVANE_TEST(TstLeadListScreen)

// The detail pane's frame: the timeline load and the edit mode.
class TstLeadDetailView : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    static LeadDetailView::Inputs inputs(QList<Lead> *patched = nullptr, int *reloads = nullptr)
    {
        LeadDetailView::Inputs in;
        in.role = QStringLiteral("USER");
        in.onPatch = [patched](const Lead &lead) {
            if (patched)
                *patched << lead;
        };
        in.onReload = [reloads] {
            if (reloads)
                ++*reloads;
        };
        return in;
    }

    static QJsonObject entry(qint64 id, const QString &type)
    {
        return {{"id", id},
                {"event_type", type},
                {"title", QStringLiteral("Event %1").arg(id)},
                {"created_at", "2025-03-01T10:00:00Z"}};
    }

private slots:
    void init()
    {
        m_backend = lead_activity_test::signedInBackend();
        m_backend->on("GET", QStringLiteral("/api/lms/meetings-dashboard/lead/7/"),
                      FakeBackend::json(200, QJsonObject{{"meetings", QJsonArray{}}}));
    }
    void cleanup() { m_backend.reset(); }

    // A failed reload of the lead's timeline keeps it on show under the not-current notice (no
    // snack), whose Try again reads it again; a refusal covers it with the failure and Retry.
    void timelineLoadsAndAFailureOffersRetry()
    {
        const auto entries = [](QJsonArray list) {
            return FakeBackend::json(200, QJsonObject{{"timeline", list}});
        };
        m_backend->onSequence("GET", QStringLiteral("/api/lead-detail/7/"),
                              {entries({entry(1, "NOTE")}),
                               FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}),
                               entries({entry(1, "NOTE"), entry(2, "NOTE")}),
                               FakeBackend::json(403, QJsonObject{{"detail", "No access"}}),
                               entries({entry(1, "NOTE")})});
        LeadDetailView pane(lead(7, "NEW", "2025-03-01T10:00:00Z"), inputs());
        pane.show();
        QTRY_VERIFY(!pane.isTimelineLoading());
        QCOMPARE(pane.timeline().size(), 1);
        auto *state = pane.findChild<LoadedStateView *>("leadTimelineState");
        QVERIFY(state);
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);

        await(pane.loadTimeline());
        QVERIFY(!pane.isTimelineLoading());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        auto *notice = state->findChild<QWidget *>("loadedStateStale", Qt::FindDirectChildrenOnly);
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible() && pane.timelineView()->isVisible());
        QVERIFY(!state->findChild<QWidget *>("loadedStateError", Qt::FindDirectChildrenOnly)
                     ->isVisible());
        QVERIFY(!state->message().isEmpty());
        QVERIFY(showsText(notice, state->message()));
        QCOMPARE(pane.timeline().size(), 1);
        QVERIFY(!SnackBar::current(&pane));

        click(notice, "loadedStateStaleRetry");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QTRY_COMPARE(pane.timeline().size(), 2);
        QVERIFY(!notice->isVisible());

        await(pane.loadTimeline());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!pane.timelineView()->isVisible());
        QVERIFY(!notice->isVisible());
        QVERIFY(!SnackBar::current(&pane));
        click(state->findChild<QWidget *>("loadedStateError", Qt::FindDirectChildrenOnly),
              "errorRetryButton");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(pane.timelineView()->isVisible());
    }

    // The lead's meetings come with its timeline: those with an action show as cards, a
    // repeated one once. Freed memory is filled, so that a list read after it was freed crashes.
    void timelineShowsTheLeadsMeetings()
    {
#ifdef __GLIBC__
        mallopt(M_PERTURB, 0xbe);
        const auto restore = qScopeGuard([] { mallopt(M_PERTURB, 0); });
#endif
        const auto meeting = [](qint64 id, const QString &bucket, const char *action) {
            return QJsonObject{{"id", id},
                               {"title", QStringLiteral("Review %1").arg(id)},
                               {"bucket", bucket},
                               {"meeting_type", "ONLINE"},
                               {"scheduled_datetime", "2025-03-02T10:00:00Z"},
                               {action, true}};
        };
        m_backend->on(
            "GET", QStringLiteral("/api/lead-detail/7/"),
            FakeBackend::json(200, QJsonObject{{"timeline", QJsonArray{entry(1, "NOTE")}}}));
        m_backend->on(
            "GET", QStringLiteral("/api/lms/meetings-dashboard/lead/7/"),
            FakeBackend::json(
                200, QJsonObject{{"meetings", QJsonArray{meeting(7, "upcoming", "can_start"),
                                                         meeting(8, "in_progress", "can_complete"),
                                                         meeting(7, "upcoming", "can_start"),
                                                         meeting(9, "completed", "can_cancel")}}}));
        for (int round = 0; round < 3; ++round) {
            LeadDetailView pane(lead(7, "NEW", "2025-03-01T10:00:00Z"), inputs());
            pane.show();
            QTRY_VERIFY(!pane.isTimelineLoading());
            QCOMPARE(pane.timeline().size(), 1);
            QTRY_COMPARE(pane.timelineView()->findChildren<ActiveMeetingCard *>().size(), 2);
        }
    }

    // The lead's meetings failing fail the timeline's load as its own failure would: a first
    // load shows the failure with Retry, a reload keeps the timeline under the not-current
    // notice; never a timeline shown without its meetings.
    void failedMeetingsFailTheTimeline()
    {
        const QString meetings = QStringLiteral("/api/lms/meetings-dashboard/lead/7/");
        m_backend->on("GET", QStringLiteral("/api/lead-detail/7/"),
                      FakeBackend::json(200, QJsonObject{{"timeline", QJsonArray{entry(1, "NOTE")}}}));
        m_backend->on("GET", meetings, FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        LeadDetailView pane(lead(7, "NEW", "2025-03-01T10:00:00Z"), inputs());
        pane.show();
        QTRY_VERIFY(!pane.isTimelineLoading());
        auto *state = pane.findChild<LoadedStateView *>("leadTimelineState");
        QVERIFY(state);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!state->message().isEmpty());
        QVERIFY(!pane.timelineView()->isVisible());

        m_backend->on("GET", meetings, FakeBackend::json(200, QJsonObject{{"meetings", QJsonArray{}}}));
        click(state->findChild<QWidget *>("loadedStateError", Qt::FindDirectChildrenOnly), "errorRetryButton");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(pane.timeline().size(), 1);

        m_backend->on("GET", meetings, FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        await(pane.loadTimeline());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(pane.timeline().size(), 1);
    }

    // Another lead whose timeline fails shows the failure alone: neither the earlier lead's
    // entries nor its not-current notice.
    void anotherLeadsFailedTimelineShowsTheFailureAlone()
    {
        m_backend->onSequence(
            "GET", QStringLiteral("/api/lead-detail/7/"),
            {FakeBackend::json(200, QJsonObject{{"timeline", QJsonArray{entry(1, "NOTE")}}}),
             FakeBackend::json(500, QJsonObject{{"detail", "Server down"}})});
        m_backend->on("GET", QStringLiteral("/api/lead-detail/8/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        m_backend->on("GET", QStringLiteral("/api/lms/meetings-dashboard/lead/8/"),
                      FakeBackend::json(200, QJsonObject{{"meetings", QJsonArray{}}}));
        LeadDetailView pane(lead(7, "NEW", "2025-03-01T10:00:00Z"), inputs());
        pane.show();
        QTRY_VERIFY(!pane.isTimelineLoading());
        auto *state = pane.findChild<LoadedStateView *>("leadTimelineState");
        await(pane.loadTimeline());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        auto *notice = state->findChild<QWidget *>("loadedStateStale", Qt::FindDirectChildrenOnly);

        pane.showLead(lead(8, "NEW", "2025-03-01T10:00:00Z"), false);
        QVERIFY(!notice->isVisible());
        QVERIFY(pane.timeline().isEmpty());
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QTRY_VERIFY(!pane.isTimelineLoading());
        QVERIFY(!pane.timelineView()->isVisible());
        QVERIFY(!notice->isVisible());
        QVERIFY(state->findChild<QWidget *>("loadedStateError", Qt::FindDirectChildrenOnly)
                    ->isVisible());
        QVERIFY(pane.timeline().isEmpty());
    }

    // Another lead fills the pane over a few turns of the event loop: the header at once, then
    // the facts and the timeline; a new copy of the lead meanwhile wins over the fill still
    // to come, and a lead opened after it leaves nothing of the one before.
    void anotherLeadFillsInTurns()
    {
        for (const qint64 id : {8, 9})
            m_backend->on("GET", QStringLiteral("/api/lead-detail/%1/").arg(id),
                          FakeBackend::json(200, QJsonObject{{"timeline", QJsonArray{}}}));
        LeadDetailView pane(lead(7, "NEW", "2025-03-01T10:00:00Z"), inputs());
        pane.show();
        QCOMPARE(pane.overview()->lead().id, 7);

        pane.showLead(lead(8, "NEW", "2025-03-01T10:00:00Z"), false);
        QCOMPARE(pane.lead().id, 8);
        QVERIFY(pane.isFilling());
        QTRY_VERIFY(!pane.isFilling());
        QCOMPARE(pane.overview()->lead().id, 8);

        // Opened, then a new copy (another status) before the fill ran.
        pane.showLead(lead(9, "NEW", "2025-03-01T10:00:00Z"), false);
        pane.setLead(lead(9, "INTERESTED", "2025-03-01T10:00:00Z"), false);
        QVERIFY(!pane.isFilling());
        QCOMPARE(pane.overview()->lead().status, QStringLiteral("INTERESTED"));
        QTest::qWait(60); // past both steps of the fill it replaced
        QCOMPARE(pane.overview()->lead().status, QStringLiteral("INTERESTED"));
        QCOMPARE(pane.lead().status, QStringLiteral("INTERESTED"));

        // A hidden pane (the list still loading) is filled at once: it never shows half of it.
        pane.hide();
        pane.showLead(lead(8, "NEW", "2025-03-01T10:00:00Z"), false);
        QVERIFY(!pane.isFilling());
        QCOMPARE(pane.overview()->lead().id, 8);
    }

    void aStaleTimelineNeverRevertsANewerOne()
    {
        const QString path = QStringLiteral("/api/lead-detail/7/");
        const auto answer = [](QJsonArray entries) {
            return FakeBackend::json(200, QJsonObject{{"timeline", entries}});
        };
        // Only the first load is held back.
        auto seen = std::make_shared<std::atomic<int>>(0);
        m_backend->hold("GET", path, [seen](const RecordedRequest &) { return (*seen)++ == 0; });
        m_backend->on("GET", path, answer({entry(1, "NOTE"), entry(2, "NOTE")}));
        LeadDetailView pane(lead(7, "NEW", "2025-03-01T10:00:00Z"), inputs());
        QVERIFY(m_backend->waitForHeld("GET", path, 1));
        await(pane.loadTimeline());
        QCOMPARE(pane.timeline().size(), 2);
        QVERIFY(!pane.isTimelineLoading());
        // The older load answers last, with less: it is dropped.
        m_backend->on("GET", path, answer({entry(1, "NOTE")}));
        m_backend->release("GET", path);
        QVERIFY(m_backend->waitForReplies("GET", path, 2));
        QCoreApplication::processEvents();
        QCOMPARE(pane.timeline().size(), 2);
    }

    void editModeReplacesTheBodyAndSavesBackToTheList()
    {
        m_backend->on("GET", QStringLiteral("/api/lead-detail/7/"),
                      FakeBackend::json(200, QJsonObject{{"timeline", QJsonArray{}}}));
        QList<Lead> patched;
        LeadDetailView pane(lead(7, "NEW", "2025-03-01T10:00:00Z"), inputs(&patched));
        pane.show();
        QTRY_VERIFY(!pane.isTimelineLoading());
        QVERIFY(pane.actionBar()->isVisible());
        pane.openEditForm(LeadEditForm::Section::Assignment);
        QVERIFY(pane.isEditing());
        QVERIFY(!pane.actionBar()->isVisible());
        pane.closeEditForm();
        QVERIFY(!pane.isEditing());
        QVERIFY(pane.actionBar()->isVisible());
        QVERIFY(patched.isEmpty());
    }

    void followUpAndRestoreReachTheList()
    {
        m_backend->on("GET", QStringLiteral("/api/lead-detail/7/"),
                      FakeBackend::json(200, QJsonObject{{"meetings", QJsonArray{}}}));
        int reloads = 0;
        LeadDetailView::Inputs in = inputs(nullptr, &reloads);
        int restores = 0;
        in.isLost = true;
        in.onRestore = [&restores](Lead) -> QCoro::Task<> {
            ++restores;
            co_return;
        };
        LeadDetailView pane(lead(7, "LOST", "2025-03-01T10:00:00Z"), in);
        pane.show();
        QTRY_VERIFY(!pane.isTimelineLoading());
        const int loads =
            int(m_backend->requests("GET", QStringLiteral("/api/lead-detail/7/")).size());
        await(pane.actionBar()->restore());
        QCOMPARE(restores, 1);
        // After a restore the pane reloads its timeline.
        QTRY_COMPARE(int(m_backend->requests("GET", QStringLiteral("/api/lead-detail/7/")).size()),
                     loads + 1);
        pane.refreshAfterActivity();
        QCOMPARE(reloads, 1);
    }
};

NORVANE_TEST(TstLeadDetailView)
#include "tst_lead_list_screen.moc"
