/*
 * Checks the report tab, which loads in rounds: a GET brings the report, then a POST to the same
 * address brings a report with an AI insight, and that report replaces the first. A reload starts
 * a new round, and answers from an older round are dropped. A failed reload leaves the last report
 * in place under a notice. The tests tell the answers apart by their number of attention items, so
 * each step uses its own count where it matters.
 */
#include "wa_control_fixture.h"
#include "support/machine_zone.h"
#include "support/fake_backend.h"
#include "support/newest_load.h"
#include "support/await.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "features/wa_control/report/wa_control_report_tab.h"

#include <QJsonArray>
#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

#include "core/async.h"
#include "core/widgets/ai_icon_box.h"
#include "core/widgets/loaded_state.h"

#include <QPushButton>

using norvane::test::child;
using norvane::test::waitUntil;

namespace {

const QString kReport = QStringLiteral("/api/whatsapp/features/report/");

// Builds a report whose attention list has the given number of items, titled T0, T1 and so on. The
// failed count stays at 3 whatever the rate, and the single change is stamped late in the UTC
// evening so that its date moves forward in India.
QJsonObject reportWith(int attention, double failedRate)
{
    QJsonArray items;
    for (int i = 0; i < attention; ++i)
        items.append(QJsonObject{{"level", "warn"}, {"title", QStringLiteral("T%1").arg(i)}, {"key", ""}});
    return QJsonObject{{"usage", QJsonObject{{"failed", 3}, {"failed_rate", failedRate}}},
                       {"attention", items},
                       {"recent_changes", QJsonArray{QJsonObject{{"feature", "Inbox"}, {"summary", "on"},
                                                                 {"actor", "root"}, {"at", "2026-03-04T18:35:00Z"}}}}};
}

} // namespace

class TstWaReportTab : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> backend;
    norvane::test::WindowFixture window;

    // Both the GET and the POST answers must be registered first, because this waits for the
    // insight as well as the report. The result of the wait is not checked here, so a timeout
    // surfaces in the caller's comparisons.
    WaControlReportTab *open(int width)
    {
        auto *tab = new WaControlReportTab([](QString) {}, window.window.get());
        tab->resize(width, 800);
        tab->show();
        waitUntil([tab] { return tab->report().has_value() && !tab->insightLoading(); });
        return tab;
    }

private slots:
    void init()
    {
        backend = norvane::test::signedInBackend();
        // No routes are needed: the tab is created directly in the window and not reached by
        // navigation.
        window.open(QSize(1400, 900), [](Navigator &) {});
    }
    void cleanup()
    {
        window.close();
        backend.reset();
    }

    void timesAndColours()
    {
        // 18:35 UTC is 00:05 the next day in India; 07:00 UTC is 12:30 PM.
        QCOMPARE(WaControlReportTab::when(QStringLiteral("2026-03-04T18:35:00Z")), QStringLiteral("5 Mar, 12:05 AM"));
        QCOMPARE(WaControlReportTab::when(QStringLiteral("2026-03-04T07:00:00Z")), QStringLiteral("4 Mar, 12:30 PM"));
        // Text that is not a time gives an empty string, so no raw value reaches the screen.
        QCOMPARE(WaControlReportTab::when(QStringLiteral("soon")), QString());
        {
            // A zone-less time is India's wall clock, on a machine in Tokyo too.
            norvane::test::MachineZone zone(norvane::test::MachineZone::tokyo);
            // Tokyo is three and a half hours ahead of India. Reading 23:40 as the machine's local
            // time would therefore give 8:10 PM instead.
            QCOMPARE(WaControlReportTab::when(QStringLiteral("2026-03-04T23:40:00")),
                     QStringLiteral("4 Mar, 11:40 PM"));
        }
        // The limit itself counts: 10 is red, 9.9 is not.
        QVERIFY(WaControlReportTab::failedIsRed(10));
        QVERIFY(!WaControlReportTab::failedIsRed(9.9));
    }

    void cardsColumnsAndAttention()
    {
        // 25 items against a limit of 20 on show: rows 0 to 19 exist, row 20 does not, and the
        // rest is summed up as "+5 more". The rate of 10 is the lowest one tested that turns red.
        QJsonObject full = reportWith(25, 10);
        full.insert("insight", QJsonObject{{"engine", "ai"}, {"headline", "Fine"}});
        backend->on("GET", kReport, FakeBackend::json(200, reportWith(25, 10)));
        backend->on("POST", kReport, FakeBackend::json(200, full));
        WaControlReportTab *tab = open(900);
        QVERIFY(tab->twoColumns());
        QCOMPARE(labelText(tab, "waReportAttentionMore"), QStringLiteral("+5 more"));
        QVERIFY(tab->findChild<QWidget *>("waReportAttention_19"));
        QVERIFY(!tab->findChild<QWidget *>("waReportAttention_20"));
        QVERIFY(tab->findChild<QLabel *>("waReportUsage_failed")->property("red").toBool());
        QCOMPARE(labelText(tab, "waReportChangeWhen_0"), QStringLiteral("root  \u00B7  5 Mar, 12:05 AM"));
        QCOMPARE(labelText(tab, "waReportUsageTitle"), QStringLiteral("Usage -- last 30 days"));
        // The POST carries the language alone; the report is not sent back to the server.
        QCOMPARE(backend->requests("POST", kReport).first().json().toObject(), jobj("{'lang':'en'}"));
        // One pixel under the 900 used above is enough to fall back to a single column, and the
        // layout must follow a live resize.
        tab->resize(899, 800);
        QVERIFY(waitUntil([tab] { return !tab->twoColumns(); }));
    }

    void pullDownReloadsAndStepsAreNumbered()
    {
        QJsonObject full = reportWith(1, 0);
        // Two recommendations make two numbered steps. The numbering starts at 1, so step 2 is the
        // second entry of the array.
        full.insert("insight", QJsonObject{{"engine", "ai"}, {"headline", "Fine"},
                                           {"recommendations", QJsonArray{"Switch on", "Add Asha"}}});
        backend->on("GET", kReport, FakeBackend::json(200, reportWith(1, 0)));
        backend->on("POST", kReport, FakeBackend::json(200, full));
        WaControlReportTab *tab = open(700);
        QCOMPARE(tab->findChild<AiIconBox *>()->boxSize(), 34);
        QCOMPARE(labelText(tab, "waReportStep_2"), QStringLiteral("Add Asha")); // no "(2)" before it
        QVERIFY(tab->findChild<QWidget *>("waReportStepNumber_1"));
        QVERIFY(tab->findChild<QWidget *>("waReportStepNumber_2"));
        QVERIFY(!tab->findChild<QWidget *>("waReportStepNumber_3"));

        // Wheel events go to the viewport, since a scroll area handles them there and not on its
        // outer frame.
        QWidget *viewport = child<QScrollArea>(tab, QStringLiteral("waReportScroll"))->viewport();
        // Three notches upwards, 120 units of angle each, sent while the content is already at its
        // top, so they pull beyond it instead of scrolling.
        for (int i = 0; i < 3; ++i) {
            QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(viewport, &wheel);
        }
        // The first load made one request of each kind. A second GET and a second POST show that
        // the pull started a complete round.
        QVERIFY(backend->waitForRequests("GET", kReport, 2));
        QVERIFY(backend->waitForRequests("POST", kReport, 2));
    }

    void aFailedReloadKeepsTheReportAndTheNewestWins()
    {
        backend->on("GET", kReport, FakeBackend::json(200, reportWith(1, 0)));
        // One item in the GET answer and two in the POST answer, so the count shows which of them
        // the tab kept.
        backend->on("POST", kReport, FakeBackend::json(200, reportWith(2, 0)));
        WaControlReportTab *tab = open(700);
        LoadedStateView *state = tab->loadedState();
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // The report is one view: a failed reload keeps it on show under the notice.
        backend->on("GET", kReport, FakeBackend::json(500, QJsonObject{{"detail", "Down"}}));
        norvane::test::await(tab->reload());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(waitUntil([state] { return state->content()->isVisible(); }));
        QVERIFY(child<QWidget>(state, QStringLiteral("loadedStateStale"))->isVisible());
        QVERIFY(!child<QWidget>(state, QStringLiteral("loadedStateError"))->isVisible());
        // Two items is the report from the earlier POST, so the failed GET neither cleared it nor
        // put the older one-item report back.
        QCOMPARE(tab->report()->value("attention").toArray().size(), 2);
        backend->on("GET", kReport, FakeBackend::json(200, reportWith(2, 0)));
        QTest::mouseClick(child<QPushButton>(state, QStringLiteral("loadedStateStaleRetry")),
                          Qt::LeftButton);
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Rows; }));
        // The insight from this round has to finish before POST is held, or its late report could
        // disturb the race below.
        QVERIFY(waitUntil([tab] { return !tab->insightLoading(); }));

        // The insights the reloads set off stay unanswered: the reports alone race.
        backend->hold("POST", kReport);
        // Five items mark the older answer, which must lose, and two mark the newer one, which
        // must stay. The helper returns an empty string on success and otherwise the reason for
        // the failure.
        const QString failure = norvane::test::olderAnswerLoses(*backend, {
            "GET", kReport, FakeBackend::json(200, reportWith(5, 0)),
            FakeBackend::json(200, reportWith(2, 0)),
            [tab] { detach(tab->reload()); },
            [tab] {
                // Loading must be over before the count means anything, and report() is tested for
                // a value before it is dereferenced.
                return !tab->isLoading() && tab->report() &&
                       tab->report()->value("attention").toArray().size() == 2;
            },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Lets the insights held during the race go before the test ends.
        backend->release("POST", kReport);
    }

    void aReloadWinsOverAnOlderInsight()
    {
        backend->on("GET", kReport, FakeBackend::json(200, reportWith(1, 0)));
        // Both marks of the old round differ from the new one, seven items and the headline "old",
        // so either of them leaking through would be caught.
        QJsonObject old = reportWith(7, 0);
        old.insert("insight", QJsonObject{{"headline", "old"}});
        backend->on("POST", kReport, FakeBackend::json(200, old));
        backend->hold("POST", kReport);
        // The tab is built by hand because open() would wait for an insight that is being held.
        auto *tab = new WaControlReportTab([](QString) {}, window.window.get());
        tab->show();
        // Once the POST is waiting, the first round is under way and the reload below makes it
        // outdated.
        QVERIFY(backend->waitForHeld("POST", kReport, 1));
        // A reload answers first; the held insight of the older round is dropped.
        backend->on("GET", kReport, FakeBackend::json(200, reportWith(2, 0)));
        QJsonObject fresh = reportWith(2, 0);
        fresh.insert("insight", QJsonObject{{"headline", "new"}});
        norvane::test::await(tab->reload());
        backend->release("POST", kReport);
        backend->on("POST", kReport, FakeBackend::json(200, fresh));
        // A value alone is not enough: loading must have ended too, so that the insight compared
        // is the final one.
        QVERIFY(waitUntil([tab] { return tab->insight() && !tab->insightLoading(); }));
        // Gives the outdated answer time to overwrite the new one, if it were going to.
        QTest::qWait(50);
        QCOMPARE(tab->insight()->value("headline").toString(), QStringLiteral("new"));
        QCOMPARE(tab->report()->value("attention").toArray().size(), 2);
    }
};

NORVANE_TEST(TstWaReportTab)
#include "tst_wa_report_tab.moc"
