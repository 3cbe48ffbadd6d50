/*
 * Drives the ad sources screen in a real window against a fake backend, and checks both what it
 * shows and what it sends. The usual path is open(), which prepares the replies, pushes the screen
 * and waits for its first load; a test then clicks, waits for the request and looks at the
 * widgets. Replies are held wherever a state between request and answer has to be seen. Since that
 * first load already counts as one read of the report, a reload shows up as the second.
 */
#include "support/fake_backend.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "wa_control_fixture.h"

#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/wa_control/ads/wa_ad_sources_screen.h"
#include "features/wa_control/wa_control_routes.h"
#include "features/whatsapp/whatsapp_routes.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using norvane::test::child;
using norvane::test::click;
using norvane::test::waitForDialog;
using norvane::test::waitUntil;

namespace {

const QString kAdsInbox = QStringLiteral("/api/whatsapp/inbox/");
const QString kAds = QStringLiteral("/api/whatsapp/ads/");

// The gaps matter as much as the values: the first campaign has no clicks, the second no chats,
// the report has no Meta figures, the only code is switched off, and the channel list is empty.
// Tests below rely on each of these, so filling one in changes what they check.
const char *kAdsJson = R"({'report':{'total':{'chats':5,'leads':2,'converted':1},
   'google':{'chats':1,'leads':1},'clicks':1,
   'campaigns':[{'channel':'GOOGLE','channel_label':'Google Ads','code':'G-101',
                 'campaign':'Delhi','named':true,'chats':1,'leads':1},
                {'channel':'META','campaign':'Spring','leads':2,'clicks':4}]},
 'codes':[{'id':3,'is_active':false,'channel':'GOOGLE','code':'G-101','campaign':'Delhi',
           'ready_text':'Hi (Ref: G-101)','link':'https://t.example/g101','clicks':1,'chats':0}],
 'meta_ads':[{'id':8,'ad_id':'999','chats':1,'error':''},
             {'id':9,'ad_id':'998','campaign_name':'Spring','error':'Token expired'}],
 'channels':[]})";

} // namespace

class TstWaAdSources : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> backend;
    norvane::test::WindowFixture window;

    // The replies are set before the push, because the screen starts asking as soon as it opens.
    // It first reads can_ads from the inbox reply and goes on to the report only when that is
    // true. With allowed false no load is awaited, and the caller waits for the error itself.
    WaAdSourcesScreen *open(bool allowed = true)
    {
        backend->on("GET", kAdsInbox,
                    FakeBackend::json(200, QJsonObject{{QStringLiteral("can_ads"), allowed}}));
        backend->on("GET", kAds, FakeBackend::json(200, jobj(kAdsJson)));
        auto *s = window.push<WaAdSourcesScreen>(whatsapp_routes::adSources);
        if (s && allowed)
            waitUntil([s] { return !s->isLoading(); });
        return s;
    }

private slots:
    // Runs before each test and each data row, so request counts start from zero every time. The
    // route has to be registered before open() can push the screen.
    void init()
    {
        backend = norvane::test::signedInBackend();
        window.open(QSize(1100, 900), [](Navigator &n) { registerWaControlRoutes(n); });
    }
    // Runs after a failed test too. The window closes before the backend is destroyed, so that no
    // open screen outlives the backend it talks to.
    void cleanup()
    {
        SnackBar::hideAll();
        window.close();
        backend.reset();
    }

    void readingRules()
    {
        QCOMPARE(WaAdSourcesScreen::countText(1, QStringLiteral("chat")), QStringLiteral("1 chat"));
        // A value that isn't a number counts as 0, and 0 takes the plural.
        QCOMPARE(WaAdSourcesScreen::countText(QStringLiteral("x"), QStringLiteral("chat")),
                 QStringLiteral("0 chats"));
        QCOMPARE(WaAdSourcesScreen::countText(3, QStringLiteral("link click")),
                 QStringLiteral("3 link clicks"));
        // The answer is a text and a failure flag. The flag is set when ads are left without a
        // name and none was named (0 and 2); with 3 named and 1 left it stays off. An empty reply
        // counts as nothing left to name.
        struct M { const char *answer; QString text; bool failure; };
        for (const M &m : QList<M>{
                 {"{'ads_named':0,'unnamed':2}", QStringLiteral("0 named, 2 still without a name"), true},
                 {"{'ads_named':3,'unnamed':1}", QStringLiteral("3 named, 1 still without a name"), false},
                 {"{}", QStringLiteral("All ads have names"), false}}) {
            const auto got = WaAdSourcesScreen::metaRefreshText(jobj(m.answer));
            QCOMPARE(got.first, m.text);
            QCOMPARE(got.second, m.failure);
        }
    }

    void reportRowsAndCopy()
    {
        WaAdSourcesScreen *s = open();
        QVERIFY(s);
        // The screen opens on 30 days and sends that as the query value.
        QCOMPARE(backend->requests("GET", kAds).first().query.queryItemValue("days"), QStringLiteral("30"));
        QCOMPARE(labelText(s, "waAdsLine_google"), QStringLiteral("1 leads \u00B7 1 link clicks"));
        // The report has no Meta entry, so its line falls back to zeros instead of vanishing.
        QCOMPARE(labelText(s, "waAdsLine_meta"), QStringLiteral("0 leads \u00B7 0 converted"));
        // Missing chats read "-", missing clicks stay blank.
        QCOMPARE(labelText(s, "waAdsCampaign_1_chats"), QStringLiteral("-"));
        // The number in these names is the campaign's place in the list: 0 is Delhi, 1 is Spring.
        QCOMPARE(labelText(s, "waAdsCampaign_0_clicks"), QString());
        QCOMPARE(labelText(s, "waAdsCampaign_1_clicks"), QStringLiteral("4"));
        QCOMPARE(labelText(s, "waAdsMetaError"), QStringLiteral("Token expired"));
        auto *sw = child<QCheckBox>(s, QStringLiteral("waAdsCodeSwitch_3"));
        QCOMPARE(sw->toolTip(), QStringLiteral("Off: the code is ignored"));
        QVERIFY(child<QWidget>(s, QStringLiteral("waAdsCode_3"))->property("dimmed").toBool());
        QVERIFY(!s->findChild<QPushButton *>(QStringLiteral("waAdsCopyDirect_3")));
        // The clipboard is shared and outlives a test, so it is emptied first; the text found
        // afterwards can only come from this click.
        QGuiApplication::clipboard()->clear();
        click(s, QStringLiteral("waAdsCopyLink_3"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://t.example/g101"));
        QVERIFY(window.waitForSnack(QStringLiteral("Tracking link copied")));

        // The switch is disabled while its request runs, then the list reloads quietly.
        const QString codePath = QStringLiteral("/api/whatsapp/ads/codes/3/");
        backend->on("PATCH", codePath, FakeBackend::json(200, jobj("{'id':3}")));
        // Without the hold the reply could arrive before the busy state is looked at.
        backend->hold("PATCH", codePath);
        sw->click();
        QVERIFY(backend->waitForHeld("PATCH", codePath, 1));
        QVERIFY(s->isBusy(3));
        QVERIFY(waitUntil([s] {
            // Found again on every poll, because a redraw replaces the row's widgets and the
            // earlier pointer may no longer be valid.
            auto *now = s->findChild<QCheckBox *>(QStringLiteral("waAdsCodeSwitch_3"));
            return now && !now->isEnabled();
        }));
        backend->release("PATCH", codePath);
        // The first read came from open(), so the second is the reload after the change.
        QVERIFY(backend->waitForRequests("GET", kAds, 2));
        QVERIFY(waitUntil([s] { return !s->isBusy(3); }));
        // The sample code is off, so one click asks for it to be on.
        QCOMPARE(backend->requests("PATCH", codePath).first().json().toObject(),
                 jobj("{'is_active':true}"));
    }

    // Switching a code, deleting it and naming a Meta ad share one flow: the row is busy while
    // its request runs; a refusal is told and frees the row without a reload; a success reloads.
    void rowChangesRefusedThenDone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        // The id is the row's key for isBusy(): the code's id for the first two rows, the Meta
        // ad's for the third.
        QTest::addColumn<qint64>("id");
        QTest::newRow("switch") << "switch" << QByteArray("PATCH") << "/api/whatsapp/ads/codes/3/"
                                << qint64(3);
        QTest::newRow("delete") << "delete" << QByteArray("DELETE") << "/api/whatsapp/ads/codes/3/"
                                << qint64(3);
        QTest::newRow("name") << "name" << QByteArray("PATCH") << "/api/whatsapp/ads/meta/8/"
                              << qint64(8);
    }

    void rowChangesRefusedThenDone()
    {
        QFETCH(QString, how);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(qint64, id);
        WaAdSourcesScreen *s = open();
        QVERIFY(s);
        // Runs twice, once for the refusal and once for the success, so it looks up its widgets
        // anew each time and leaves no dialog state to carry over.
        const auto act = [&] {
            if (how == u"switch") {
                child<QCheckBox>(s, QStringLiteral("waAdsCodeSwitch_3"))->click();
            } else if (how == u"delete") {
                auto *more = child<QToolButton>(s, QStringLiteral("waAdsCodeMore_3"));
                QVERIFY(more->menu());
                auto *del = more->menu()->findChild<QAction *>(QStringLiteral("waAdsCodeDelete"));
                QVERIFY(del);
                // The action is triggered directly, without opening the menu on screen. Deleting
                // still needs the yes in the dialog that follows; the request is sent only after
                // it.
                del->trigger();
                QDialog *d = waitForDialog(QStringLiteral("waAdDeleteCode"));
                QVERIFY(d);
                click(d, QStringLiteral("waAdDeleteCodeYes"));
            } else {
                click(s, QStringLiteral("waAdsNameAd_8"));
                QDialog *d = waitForDialog(QStringLiteral("waAdNameDialog"));
                QVERIFY(d);
                // The spaces around the name are there to be trimmed: the request checked at the
                // end carries "Ad A".
                child<QLineEdit>(d, QStringLiteral("waAdNameAd"))
                    ->setText(QStringLiteral(" Ad A "));
                click(d, QStringLiteral("waAdNameSave"));
            }
        };
        // The word before the colon is dropped from the message: "Exception: Not now" is shown as
        // "Not now".
        backend->on(method, path, FakeBackend::json(400, jobj("{'detail':'Exception: Not now'}")));
        act();
        QVERIFY(backend->waitForRequests(method, path, 1));
        QVERIFY(window.waitForSnack(QStringLiteral("Not now")));
        QVERIFY(waitUntil([s, id] { return !s->isBusy(id); }));
        // Counted after the row is free again, when a reload would already have been asked for.
        // Still 1 means the refusal caused none.
        QCOMPARE(backend->requests("GET", kAds).size(), 1);

        // Takes the place of the refusal for the same method and path. The reply names id 3 for
        // the Meta ad as well, yet row 8 is the one that must become free.
        backend->on(method, path, FakeBackend::json(200, jobj("{'id':3}")));
        backend->hold(method, path);
        act();
        QVERIFY(backend->waitForHeld(method, path, 1));
        QVERIFY(s->isBusy(id));
        backend->release(method, path);
        QVERIFY(backend->waitForRequests("GET", kAds, 2));
        QVERIFY(waitUntil([s, id] { return !s->isBusy(id); }));
        // The last request is the accepted one, as the refused one went to the same path. The
        // fields left untouched are sent as empty strings, not left out.
        if (how == u"name")
            QCOMPARE(backend->requests(method, path).last().json().toObject(),
                     jobj("{'campaign_name':'','adset_name':'','ad_name':'Ad A'}"));
    }

    void campaignFiguresBesideFromA560Row()
    {
        // 592 of column (16 of card padding each side) is a row of 560.
        QVERIFY(WaAdSourcesScreen::figuresBeside(592));
        // One pixel less leaves a row of 559, and the figures no longer fit beside the name.
        QVERIFY(!WaAdSourcesScreen::figuresBeside(591));
        // Widths where the tiles keep two columns, so only the row's rule changes the layout.
        window.window->resize(700, 900);
        // Opened after the resize, so the first layout is already made for 700.
        WaAdSourcesScreen *s = open();
        QVERIFY(s);
        // Judged by structure, not by positions: the figures count as beside the name when their
        // label exists and no scroll strip does.
        auto beside = [s] {
            auto *name = s->findChild<QWidget *>(QStringLiteral("waAdsCampaign_0"));
            auto *fig = s->findChild<QLabel *>(QStringLiteral("waAdsCampaign_0_chats"));
            return name && fig && !s->findChild<QScrollArea *>(QStringLiteral("waAdsCampaign_0_figures"));
        };
        QVERIFY(waitUntil(beside));
        // Narrower, the figures stand under the name in a strip that scrolls sideways, and back.
        window.window->resize(600, 900);
        QVERIFY(waitUntil([s] {
            // The label must be inside the strip; finding it elsewhere in the row would not prove
            // the narrow layout.
            auto *strip = s->findChild<QScrollArea *>(QStringLiteral("waAdsCampaign_0_figures"));
            return strip && strip->findChild<QLabel *>(QStringLiteral("waAdsCampaign_0_chats"));
        }));
        // The second campaign's figures must survive the change of layout as well.
        QCOMPARE(labelText(s, "waAdsCampaign_1_clicks"), QStringLiteral("4"));
        window.window->resize(700, 900);
        // Growing back has to remove the strip again, since beside() fails while one exists.
        QVERIFY(waitUntil(beside));
    }

    void newCodeAndNamesFromMeta()
    {
        WaAdSourcesScreen *s = open();
        QVERIFY(s);
        backend->on("POST", QStringLiteral("/api/whatsapp/ads/codes/"),
                    FakeBackend::json(400, jobj("{'detail':'Exception: Campaign needed'}")));
        click(s, QStringLiteral("waAdsNewCode"));
        QDialog *d = waitForDialog(QStringLiteral("waAdCodeDialog"));
        QVERIFY(d);
        auto *channel = child<QComboBox>(d, QStringLiteral("waAdCodeChannel"));
        QCOMPARE(channel->count(), 3); // no channels in the reply: the three defaults
        // The first default is preselected, so the form can be sent without touching the box.
        QCOMPARE(channel->currentData().toString(), QStringLiteral("GOOGLE"));
        QCOMPARE(child<QPlainTextEdit>(d, QStringLiteral("waAdCodeMessage"))->toPlainText(),
                 QStringLiteral("Hi, I want to know more"));
        // The campaign is left empty on purpose of the test: the form sends it anyway, and the
        // refusal appears inside the dialog, which stays open.
        click(d, QStringLiteral("waAdCodeSave"));
        QVERIFY(waitUntil([d] {
            auto *e = d->findChild<QLabel *>(QStringLiteral("waAdCodeError"));
            return e && e->text() == QStringLiteral("Campaign needed");
        }));
        QCOMPARE(backend->requests("POST", QStringLiteral("/api/whatsapp/ads/codes/")).first().json().toObject(),
                 jobj("{'channel':'GOOGLE','campaign':'','message':'Hi, I want to know more','code':''}"));
        // Closes the dialog left open by the refusal, before the screen behind it is clicked.
        d->reject();

        backend->on("POST", QStringLiteral("/api/whatsapp/ads/meta/refresh/"),
                    FakeBackend::json(200, jobj("{'ads_named':0,'unnamed':2}")));
        click(s, QStringLiteral("waAdsMetaRefresh"));
        // Both ads stay unnamed, so the message is the one built by metaRefreshText() for 0 and 2.
        QVERIFY(window.waitForSnack(QStringLiteral("0 named, 2 still without a name")));
    }

    void newestPeriodWins()
    {
        WaAdSourcesScreen *s = open();
        QVERIFY(s);
        // Each period answers with its own count of chats.
        backend->onHandler("GET", kAds, [](const RecordedRequest &r) {
            // Echoing the days as the number of chats makes the shown total tell which reply was
            // drawn: 7 or 90.
            const int days = r.query.queryItemValue(QStringLiteral("days")).toInt();
            return FakeBackend::json(200, QJsonObject{{QStringLiteral("report"),
                QJsonObject{{QStringLiteral("total"), QJsonObject{{QStringLiteral("chats"), days}}}}}});
        });
        // Only the 7-day request is held; the 90-day one passes and overtakes it.
        backend->hold("GET", kAds, [](const RecordedRequest &r) {
            return r.query.queryItemValue(QStringLiteral("days")) == u"7";
        });
        click(s, QStringLiteral("waAdsPeriod_7"));
        QVERIFY(backend->waitForHeld("GET", kAds, 1));
        s->setPeriod(90); // the 90-day answer comes while the 7-day one is held
        // Loading ends with the 90-day answer although the older request is still open, so it
        // follows the newest request only.
        QVERIFY(waitUntil([s] { return !s->isLoading(); }));
        QCOMPARE(labelText(s, "waAdsValue_total"), QStringLiteral("90"));
        backend->release("GET", kAds);
        // Three replies: the first 30-day load, the 90-day one and the late 7-day one.
        QVERIFY(backend->waitForReplies("GET", kAds, 3));
        // The right outcome is that nothing changes, so there is no event to wait for. The pause
        // gives the late reply time to be handled, and to do its damage if it were drawn.
        QTest::qWait(50);
        QCOMPARE(s->period(), 90);
        QCOMPARE(labelText(s, "waAdsValue_total"), QStringLiteral("90"));
        QVERIFY(child<QPushButton>(s, QStringLiteral("waAdsPeriod_90"))->isChecked());
    }

    void pullDownReloadsQuietlyAndSwitchedOffRowsAreDimmed()
    {
        WaAdSourcesScreen *s = open();
        QVERIFY(s);
        // The switched-off code is covered at 55 %; the switch under it still takes clicks.
        QWidget *row = child<QWidget>(s, QStringLiteral("waAdsCode_3"));
        // The cover lies over the whole row as its child, which is why its geometry is compared
        // with the row's own rectangle. It must let the mouse through, or the switch beneath could
        // not be turned back on.
        QWidget *cover = row->findChild<QWidget *>(QStringLiteral("waAdsDimCover"));
        QVERIFY(cover);
        QVERIFY(cover->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(cover->geometry(), row->rect());
        QVERIFY(!child<QCheckBox>(s, QStringLiteral("waAdsCodeSwitch_3"))->isChecked());

        // Set after open() has finished, so only the reload from the pull is held.
        backend->hold("GET", kAds);
        QWidget *viewport = child<QScrollArea>(s, QStringLiteral("waAdsScroll"))->viewport();
        // Turning the wheel up while the list is already at its top counts as a pull. Each event
        // is one notch of 120, and three together are enough to start the reload. They go to the
        // viewport, where a scroll area receives its wheel events.
        for (int i = 0; i < 3; ++i) {
            QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(viewport, &wheel);
        }
        QVERIFY(backend->waitForHeld("GET", kAds, 1));
        // The content stays on show while it runs, no spinner over it.
        QVERIFY(s->loadedState()->showsRows());
        // A hidden spinner is still a child of the screen, so its visibility is checked and not
        // its absence.
        QVERIFY(!child<QWidget>(s, QStringLiteral("loadedStateLoading"))->isVisible());
        QVERIFY(child<QWidget>(s, QStringLiteral("waAdsCode_3"))->isVisible());
        backend->release("GET", kAds);
        QVERIFY(backend->waitForReplies("GET", kAds, 2));
    }

    void namesFromMetaShowASpinnerWhileAsked()
    {
        WaAdSourcesScreen *s = open();
        QVERIFY(s);
        const QString refresh = QStringLiteral("/api/whatsapp/ads/meta/refresh/");
        backend->on("POST", refresh, FakeBackend::json(200, jobj("{'ads_named':1,'unnamed':0}")));
        // Keeps the button in its waiting state long enough to be looked at and clicked again.
        backend->hold("POST", refresh);
        click(s, QStringLiteral("waAdsMetaRefresh"));
        QVERIFY(backend->waitForHeld("POST", refresh, 1));
        QVERIFY(waitUntil([s] {
            auto *b = s->findChild<QPushButton *>(QStringLiteral("waAdsMetaRefresh"));
            // The spinner takes the place of the icon, so both are checked along with the disabled
            // state.
            return b && !b->isEnabled() && b->findChild<QWidget *>(QStringLiteral("waAdsMetaSpinner")) &&
                   b->icon().isNull();
        }));
        click(s, QStringLiteral("waAdsMetaRefresh")); // disabled: nothing more is sent
        backend->release("POST", refresh);
        // One ad was named, but with none left unnamed the message is the plain one, without
        // counts.
        QVERIFY(window.waitForSnack(QStringLiteral("All ads have names")));
        QVERIFY(waitUntil([s] {
            auto *b = s->findChild<QPushButton *>(QStringLiteral("waAdsMetaRefresh"));
            return b && b->isEnabled() && !b->findChild<QWidget *>(QStringLiteral("waAdsMetaSpinner"));
        }));
        // Counted at the end, once the button works again, so a second request from the extra
        // click would be seen.
        QCOMPARE(backend->requests("POST", refresh).size(), 1);
    }

    void withoutTheRightNothingLoads()
    {
        WaAdSourcesScreen *s = open(false);
        // open() doesn't wait in this case, so the error is awaited here.
        QVERIFY(waitUntil([s] { return s->error().has_value(); }));
        QCOMPARE(*s->error(), QStringLiteral("Ad sources are not enabled for you."));
        // open() has a good report reply ready even now; zero requests means that the screen never
        // asked for it.
        QCOMPARE(backend->requests("GET", kAds).size(), 0);
        // Not enabled is a decision: said plainly, with nothing to retry.
        QCOMPARE(s->loadedState()->phase(), LoadedStateView::Phase::Empty);
    }

    // A reload of the period on show that fails (Refresh, a pull, the reload after a switched
    // code) keeps the report under the not-current notice; Try again brings it back current.
    void failedReloadKeepsTheReport_data()
    {
        QTest::addColumn<QString>("how");
        // Each row is one way to start the same reload; the checks that follow are shared.
        QTest::newRow("refresh") << "refresh";
        QTest::newRow("pull") << "pull";
        QTest::newRow("after a switch") << "switch";
    }

    void failedReloadKeepsTheReport()
    {
        QFETCH(QString, how);
        WaAdSourcesScreen *s = open();
        QVERIFY(s);
        const QString codePath = QStringLiteral("/api/whatsapp/ads/codes/3/");
        backend->on("PATCH", codePath, FakeBackend::json(200, jobj("{'id':3}")));
        // The report on show: the newest content's total (a redrawn one leaves when deleted).
        const auto total = [s]() -> QWidget * {
            // Labels of a replaced report can linger until they are deleted, so name alone isn't
            // enough: the label must be visible and read 5, the sample's total of chats. Null
            // means that no such report is on show.
            for (auto *l : s->findChildren<QLabel *>(QStringLiteral("waAdsValue_total")))
                if (l->isVisible() && l->text() == u"5")
                    return l;
            return nullptr;
        };
        // The helper gets the failing reply, the good one, the action that starts the reload and a
        // last check. The total above is passed as a function, so that it can be looked up again
        // after a redraw.
        norvane::test::heldReloadKeepsRows(
            *backend, "GET", kAds, s->loadedState(), total,
            FakeBackend::json(500, QJsonObject{{"detail", "Ads down"}}),
            FakeBackend::json(200, jobj(kAdsJson)),
            [s, how] {
                if (how == u"refresh") {
                    click(s, QStringLiteral("waAdsRefresh"));
                } else if (how == u"pull") {
                    QWidget *viewport =
                        child<QScrollArea>(s, QStringLiteral("waAdsScroll"))->viewport();
                    for (int i = 0; i < 3; ++i) {
                        QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)),
                                          QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                          Qt::NoScrollPhase, false);
                        QApplication::sendEvent(viewport, &wheel);
                    }
                } else {
                    // The PATCH itself succeeds here; what fails is the reload that follows it.
                    child<QCheckBox>(s, QStringLiteral("waAdsCodeSwitch_3"))->click();
                }
            },
            [s] {
                // The failure must leave no trace: the same period is chosen, and the switch is
                // usable again with its row no longer busy.
                QCOMPARE(s->period(), 30);
                QVERIFY(child<QPushButton>(s, QStringLiteral("waAdsPeriod_30"))->isChecked());
                QVERIFY(waitUntil([s] {
                    auto *sw = s->findChild<QCheckBox *>(QStringLiteral("waAdsCodeSwitch_3"));
                    return sw && sw->isVisible() && sw->isEnabled() && !s->isBusy(3);
                }));
            });
        // The change is sent once in the switch case and not at all in the others. Bringing the
        // report back repeats the read, not the change.
        QCOMPARE(backend->requests("PATCH", codePath).size(), how == u"switch" ? 1 : 0);
    }

    void failuresShowTheBlockNeverTheReport()
    {
        // A failed check of the right is a failure to retry, never "not enabled".
        backend->on("GET", kAdsInbox, FakeBackend::json(500, QJsonObject{{"detail", "Down"}}));
        backend->on("GET", kAds, FakeBackend::json(200, jobj(kAdsJson)));
        // Pushed directly, because open() would answer the check of the right with a success.
        auto *s = window.push<WaAdSourcesScreen>(whatsapp_routes::adSources);
        QVERIFY(s);
        LoadedStateView *state = s->loadedState();
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Failed; }));
        // The report waits for the right, so a failed check means it was not asked for, although a
        // reply was ready.
        QCOMPARE(backend->requests("GET", kAds).size(), 0);
        backend->on("GET", kAdsInbox,
                    FakeBackend::json(200, QJsonObject{{QStringLiteral("can_ads"), true}}));
        // Retry starts again from the check of the right and, now that it passes, goes on to load
        // the report.
        click(state, QStringLiteral("errorRetryButton"));
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QCOMPARE(labelText(s, "waAdsValue_total"), QStringLiteral("5"));
        // Drawn behind the spinner, the tiles still take the columns of the shown width.
        QVERIFY(waitUntil([s] {
            // Same top edge and a smaller left edge mean that the two tiles stand side by side.
            auto *total = s->findChild<QWidget *>(QStringLiteral("waAdsTile_total"));
            auto *meta = s->findChild<QWidget *>(QStringLiteral("waAdsTile_meta"));
            return total && meta && total->isVisible() && total->y() == meta->y() &&
                   total->x() < meta->x();
        }));
        // A period whose read fails hides the other period's report behind the failure.
        backend->on("GET", kAds, FakeBackend::json(500, QJsonObject{{"detail", "Down"}}));
        // Unlike a failed reload of the same period, this may not keep the old figures, as they
        // would stand under the wrong period.
        click(s, QStringLiteral("waAdsPeriod_7"));
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(!state->content()->isVisible());
        backend->on("GET", kAds, FakeBackend::json(200, jobj(kAdsJson)));
        click(state, QStringLiteral("errorRetryButton"));
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Rows; }));
        // The retry asks for the period just chosen, not for the 30 days that loaded before.
        QCOMPARE(backend->requests("GET", kAds).last().query.queryItemValue("days"),
                 QStringLiteral("7"));
    }
};

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included here, after the class.
NORVANE_TEST(TstWaAdSources)
#include "tst_wa_ad_sources.moc"
