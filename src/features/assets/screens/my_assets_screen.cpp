/*
 * Shows an employee the assets they hold, the requests they raised and the published policies on
 * three tabs, and lets them raise or withdraw a request. load() fetches both answers, stores them
 * in m_assets, m_requests and m_policies and reports to the two state views; rebuild() then draws
 * the stats, the tabs and the chosen tab's cards from those lists. Assets and requests come in one
 * answer, so their tabs share a state view and a rows holder, while policies have their own pair.
 * raise() and withdraw() change data on the server and then call load() instead of editing the
 * lists. The coroutines of the screen hold a QPointer to it and test that after waiting, as the
 * screen may be closed meanwhile.
 */
#include "features/assets/screens/my_assets_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/assets/models/asset_common.h"
#include "features/assets/models/asset_requests.h"
#include "features/assets/widgets/asset_controls.h"
#include "features/assets/widgets/asset_photos.h"
#include "features/assets/widgets/asset_request_sheet.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/hrms_document_ui.h"
#include "features/hrms_client/widgets/my_space_ui.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/state_page.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

using namespace asset_common;

namespace {

// The objects of a list; anything else is counted in skipped.
QList<QJsonObject> mineObjects(const QJsonValue &v, int &skipped)
{
    // toArray() gives an empty array for a missing or null value, so that yields an empty list and
    // leaves skipped alone. The counter is added to, not reset, so one counter can run over
    // several lists: [{}, 3, {}] returns two objects and raises it by 1.
    QList<QJsonObject> out;
    for (const QJsonValue &x : v.toArray()) {
        if (x.isObject())
            out.append(x.toObject());
        else
            ++skipped;
    }
    return out;
}

// Makes the white card with the coloured left edge. The card comes back without a parent, and its
// layout is handed out through col for the caller to fill.
QWidget *mineCardFrame(const QString &name, const QColor &accent, QVBoxLayout **col)
{
    auto *card = new QWidget;
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    // The object name serves as the style's selector, which keeps the border and background on the
    // card itself and off the labels inside it. It must therefore be a plain identifier.
    card->setStyleSheet(QStringLiteral("#%1{background:white;border:1px solid #E3E9F2;border-left:4px solid %2;border-radius:14px;}")
                            .arg(name, accent.name()));
    *col = new QVBoxLayout(card);
    (*col)->setContentsMargins(14, 12, 14, 12);
    (*col)->setSpacing(8);
    return card;
}

// Lays the cards out in equal columns. The column count comes from the width at the time of the
// call, so a later resize shows only after the next rebuild().
QWidget *mineGrid(const QList<QWidget *> &cards, int width)
{
    // A width of 1400 gives three columns, 1000 gives two and 919 gives one.
    const int columns = width >= 1380 ? 3 : width >= 920 ? 2 : 1;
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(10);
    // Cards fill row by row: with three columns, card 4 (counted from 0) goes to row 1, column 1.
    for (int i = 0; i < cards.size(); ++i)
        g->addWidget(cards.at(i), i / columns, i % columns, Qt::AlignTop);
    // Columns without a card are stretched too, so a single card in a three-column grid doesn't
    // spread over the whole width.
    for (int c = 0; c < columns; ++c)
        g->setColumnStretch(c, 1);
    return w;
}

} // namespace

MyAssetsScreen::MyAssetsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("myAssetsScreen"));
    // One guard serves the withdrawals of all request cards, so while it is busy withdraw() turns
    // a second one away, whichever request it is for.
    m_withdraw = new send::SendGuard(this, {QStringLiteral("the withdrawal"), QStringLiteral("recorded")});
    m_withdraw->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        workforce_ui::wfSnack(this, text, send::toldAsFailure(tone));
    });
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);
    m_tabs = state_holder::make(QStringLiteral("myAssetsTabsHolder"));
    col->addWidget(m_tabs);
    // Builds the state view around a rows holder and puts it in the body. The callback failed
    // drops what that part has stored; it is copied into the phase handler because it is needed
    // long after the constructor has ended.
    const auto stateOf = [this, col](QWidget *rows, const QString &name, std::function<void()> failed) {
        auto *state = new LoadedStateView(rows);
        state->setObjectName(name);
        state->setLoadingWidget(new WfSkeletonList(4, 120));
        state->setCloudFailureLook();
        // A retry on either part asks for both again, since load() always fetches the two
        // together.
        connect(state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
        connect(state, &LoadedStateView::phaseChanged, this,
                [this, failed](LoadedStateView::Phase phase) {
                    // a failure (the time limit included) shows nothing of an earlier answer,
                    // unless a reload of it failed and it stays, not current
                    if (phase == LoadedStateView::Phase::Failed) {
                        // The lists are emptied before the redraw, so that rebuild() can't draw
                        // from an answer that no longer counts.
                        failed();
                        rebuild();
                    } else if (phase == LoadedStateView::Phase::Stale) {
                        // The lists are kept here: the earlier rows stay on view, and only the
                        // drawing has to follow the new phase.
                        rebuild();
                    }
                });
        col->addWidget(state, 1);
        return state;
    };
    m_ownRows = state_holder::make(QStringLiteral("myAssetsOwnRows"));
    // m_noRecordText may keep its old value, because it is read only while m_noRecord is true.
    m_ownState = stateOf(m_ownRows, QStringLiteral("myAssetsOwnState"), [this] {
        m_assets.clear();
        m_requests.clear();
        m_noRecord = false;
    });
    m_policyRows = state_holder::make(QStringLiteral("myAssetsPolicyRows"));
    m_policyState = stateOf(m_policyRows, QStringLiteral("myAssetsPolicyState"), [this] { m_policies.clear(); });
    m_reload = WorkforceScaffold::reloadButton(QStringLiteral("myAssetsReload"), nullptr,
                                               [this] { detach(load()); });
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("My Assets");
    o.subtitle = QStringLiteral("What the company has issued you, and what you have asked for");
    o.body = body;
    o.actions = {m_reload};
    m_scaffold = WorkforceScaffold::fill(this, o);
    // rebuild() uses the reload button, the scaffold, both state views and the holders, so it
    // can't run before all of them have been made.
    rebuild();
    // The zero timer puts the first load off until the event loop runs, when the constructor has
    // returned. With the screen as its context, the timer does nothing if the screen is gone by
    // then.
    QTimer::singleShot(0, this, [this] { detach(load()); });
    // These work before any data has arrived too: selectTab() stores the key, and the rebuild() at
    // the end of the load draws that tab.
    screen_openers::declare(this, QStringLiteral("requests tab"), [this] { selectTab(QStringLiteral("requests")); });
    screen_openers::declare(this, QStringLiteral("policies tab"), [this] { selectTab(QStringLiteral("policies")); });
    screen_openers::declare(this, QStringLiteral("request sheet"),
                            [this] { detach(raise(QStringLiteral("NEW"), std::nullopt)); });
}

// Switches tabs without asking the server again; the rows are drawn from the lists already held.
void MyAssetsScreen::selectTab(const QString &key)
{
    m_tab = key;
    rebuild();
}

// True while at least one of the two parts is loading, even if earlier rows are still on view.
bool MyAssetsScreen::isLoading() const
{
    return state_holder::loading(m_ownState) || state_holder::loading(m_policyState);
}

// Loads may overlap. Each takes a number from both state views when it starts, and an answer is
// stored only if its number is still the current one, so a slow early load can't overwrite a later
// one.
QCoro::Task<> MyAssetsScreen::load()
{
    QPointer<MyAssetsScreen> self(this);
    // Each part is one view: a load is a reload of what it shows.
    const int ownLoad = m_ownState->beginReload();
    const int policyLoad = m_policyState->beginReload();
    // Redraws before the answers come, which turns the reload button off. On a first load it also
    // hides the tabs.
    rebuild();
    // Both asked for at once; each answer stands on its own.
    auto policiesTask = HrmsService::fetchAssetPolicies();
    // A QCoro task starts running when it is called, so this request is already under way while
    // the policies are awaited below.
    auto ownTask = HrmsService::fetchMyAssetRequests();
    QString policyError;
    QList<QJsonObject> policies;
    int policySkipped = 0;
    // Each answer has its own try block, so a failure with the policies doesn't stop the own
    // assets from being read. Until the check of self further down, results go into locals only,
    // as the screen may be destroyed during either wait.
    try {
        const QJsonArray got = co_await std::move(policiesTask);
        policies = mineObjects(got, policySkipped);
    } catch (const AppError &e) {
        policyError = AppError::userText(e.message());
    } catch (const std::exception &e) {
        policyError = AppError::userText(QString::fromUtf8(e.what()));
    }
    QString ownError;
    bool noRecord = false;
    QJsonObject own;
    try {
        const QJsonObject got = co_await std::move(ownTask);
        own = got;
    } catch (const AppError &e) {
        // A 404 means that the user has no employee record, which is treated as an answer and not
        // as a failure. The error text is kept as well, to be shown on the tabs.
        noRecord = e.status() == 404;
        ownError = AppError::userText(e.message());
    } catch (const std::exception &e) {
        ownError = AppError::userText(QString::fromUtf8(e.what()));
    }
    // Nothing is awaited after this check, so the screen stays valid for the rest of the function.
    if (!self)
        co_return;
    // Only the newest load's answers are applied.
    if (m_policyState->isCurrent(policyLoad)) {
        if (policyError.isEmpty()) {
            m_policies = policies;
            m_policyState->succeed(policyLoad, m_policies.size(), policySkipped);
        } else {
            // m_policies isn't touched here. The phase handler set up in the constructor clears it
            // if the part turns to Failed and keeps it if the part turns to Stale.
            m_policyState->fail(policyLoad, policyError);
        }
    }
    if (m_ownState->isCurrent(ownLoad)) {
        // This has to be tested before the error text, because a 404 sets both; the other way
        // round it would be reported as a failed load.
        if (noRecord) {
            m_assets.clear();
            m_requests.clear();
            m_noRecord = true;
            m_noRecordText = ownError;
            m_ownState->succeed(ownLoad, 1); // the tabs say there is no record
        } else if (!ownError.isEmpty()) {
            m_ownState->fail(ownLoad, ownError);
        } else {
            // One counter runs over both lists, since they share a state view: one unusable asset
            // and two unusable requests are reported as 3.
            int skipped = 0;
            m_assets = mineObjects(own.value(QStringLiteral("assets")), skipped);
            m_requests = mineObjects(own.value(QStringLiteral("requests")), skipped);
            m_noRecord = false;
            // each tab draws its own empty state
            m_ownState->succeed(ownLoad, 1, skipped);
        }
    }
    // Runs even if a newer load has taken over. Nothing was stored in that case, and the reload
    // button stays off because isLoading() is still true.
    rebuild();
}

// Redraws the screen from the lists and the two state views and fetches nothing. Only the chosen
// tab's rows are made; the other part is drawn when selectTab() calls this again.
void MyAssetsScreen::rebuild()
{
    // The button is off during a reload as well, when the old rows can still be seen.
    m_reload->setEnabled(!isLoading());
    // A part's rows on show: its last answer, or an earlier one while a reload runs or after
    // it failed (not current).
    const auto onShow = [](const LoadedStateView *state) {
        return state_holder::answered(state) || state->showsRows();
    };
    const bool ownShown = onShow(m_ownState);
    const bool policiesShown = onShow(m_policyState);
    // This is narrower than isLoading(): it holds only if a load is running and a part has nothing
    // to show. A reload with both parts on view keeps its tabs and rows, while a reload after one
    // part failed hides the tabs and stats until it ends.
    const bool loading = isLoading() && !(ownShown && policiesShown);
    QList<WfStat> stats;
    // The numbers of a part are given only while its rows are on show, so a failed load isn't
    // presented as "0 assets held".
    if (!loading && ownShown) {
        const int n = int(m_assets.size());
        stats.append({QString::number(n), n == 1 ? QStringLiteral("asset held") : QStringLiteral("assets held"), {}});
        const int pending = asset_requests::pendingCount(m_requests);
        if (pending > 0)
            stats.append({QString::number(pending), QStringLiteral("awaiting HR"), QColor(0xFFFFD9A8)});
    }
    if (!loading && policiesShown) {
        const int p = int(m_policies.size());
        stats.append({QString::number(p), p == 1 ? QStringLiteral("policy") : QStringLiteral("policies"), {}});
    }
    m_scaffold->setStats(stats);
    state_holder::clear(m_tabs);
    m_tabs->setVisible(!loading);
    const bool onPolicies = m_tab == u"policies";
    // Set before the early return below, so that the state view of the chosen tab is the visible
    // one during loading too.
    m_ownState->setVisible(!onPolicies);
    m_policyState->setVisible(onPolicies);
    if (loading)
        return;
    // The 32 stands for the body's left and right margins of 16 each, and the floor of 320 covers
    // a screen that has no real size yet. A screen 500 wide gives 468, which is under 480, so the
    // first tab takes its short name.
    const int width = qMax(320, this->width() - 32);
    // A part that isn't on show gets no count at all, which keeps it apart from a part that was
    // loaded and holds 0 entries.
    const auto count = [](bool shown, qsizetype n) { return shown ? std::optional<int>(int(n)) : std::nullopt; };
    auto *tabs = new WfTabs({{QStringLiteral("assets"), width < 480 ? QStringLiteral("Assets") : QStringLiteral("My assets"),
                              QStringLiteral("devices"), {}, count(ownShown, m_assets.size())},
                             {QStringLiteral("requests"), QStringLiteral("Requests"), QStringLiteral("inbox"), {},
                              count(ownShown, m_requests.size())},
                             {QStringLiteral("policies"), QStringLiteral("Policies"), QStringLiteral("policy"), {},
                              count(policiesShown, m_policies.size())}},
                            m_tab, [this](const QString &k) {
                                // selectTab() leads to rebuild(), which clears the holder this tab
                                // bar sits in. The zero timer lets the bar's own callback finish
                                // first.
                                QTimer::singleShot(0, this, [this, k] { selectTab(k); });
                            });
    tabs->setObjectName(QStringLiteral("myAssetsTabs"));
    m_tabs->layout()->addWidget(tabs);
    // The layout of a parent that is already visible shows a new child only on a later turn of the
    // event loop; this shows it at once.
    tabs->show();
    QWidget *rows = onPolicies ? m_policyRows : m_ownRows;
    // Cleared before the check below, so that rows of an earlier answer are gone when the part has
    // failed.
    state_holder::clear(rows);
    if (!(onPolicies ? policiesShown : ownShown))
        return; // the failure is on show
    auto *scroll = state_page::scrolled();
    // The requests tab is matched first, then the policies; any other key ends up on the assets
    // tab.
    QWidget *content = m_tab == u"requests" ? requestsTab() : onPolicies ? policiesTab() : assetsTab();
    scroll->setWidget(content);
    // Put off for the same reason as the tab switch: load() calls rebuild() straight away, and
    // that clears the holder with this scroll area in it.
    pull_to_refresh::attach(scroll, [this] { QTimer::singleShot(0, this, [this] { detach(load()); }); });
    rows->layout()->addWidget(scroll);
    scroll->show();
}

// Builds the notice for a user without an employee record, using the server's words if there are
// any. The tail is joined on directly, so it has to begin with its own space.
QWidget *MyAssetsScreen::noRecord(const QString &tail)
{
    return new WfEmpty(QStringLiteral("person_off"), QStringLiteral("No employee record"),
                       (m_noRecordText.isEmpty() ? QStringLiteral("No employee profile found for your account.") : m_noRecordText)
                           + tail,
                       nullptr, QColor(0xFFB45309));
}

QWidget *MyAssetsScreen::assetsTab()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    // Checked before the empty list, because m_assets is empty in this case too and the user would
    // be told that nothing is assigned to them.
    if (m_noRecord) {
        col->addWidget(noRecord(QStringLiteral(" Ask HR to set up your employee record — assets are issued against it.")));
    } else if (m_assets.isEmpty()) {
        auto *ask = new QPushButton(QStringLiteral("Ask for an asset"));
        ask->setObjectName(QStringLiteral("myAssetsAsk"));
        connect(ask, &QPushButton::clicked, this, [this] { detach(raise(QStringLiteral("NEW"), std::nullopt)); });
        col->addWidget(new WfEmpty(QStringLiteral("devices"), QStringLiteral("Nothing is assigned to you"),
                                   QStringLiteral("Need a laptop, a phone or anything else for work? Ask HR and they'll decide on it from their queue."),
                                   ask));
    } else {
        QList<QWidget *> cards;
        for (const QJsonObject &a : m_assets)
            cards.append(assetCard(a));
        col->addWidget(mineGrid(cards, width() - 32));
        col->addWidget(new WfNote(QStringLiteral("Returning something or reporting it broken goes to HR as a request. The register only changes once they approve it."),
                                  WfTone::Info));
    }
    col->addStretch(1);
    return w;
}

// Builds the card of one asset. The tint of its status colours the edge, the icon and the pill
// alike, and m_requests decides whether its two buttons can be used.
QWidget *MyAssetsScreen::assetCard(const QJsonObject &a)
{
    const QString status = text(a.value(QStringLiteral("status")));
    const QColor tint = assetStatusTint(status);
    QVBoxLayout *col = nullptr;
    QWidget *card = mineCardFrame(QStringLiteral("myAssetCard"), tint, &col);
    auto *head = new QHBoxLayout;
    head->addWidget(new AssetIconTile(assetCategoryIcon(text(a.value(QStringLiteral("category")))), tint, 40));
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    auto *name = new QLabel(text(a.value(QStringLiteral("name"))));
    name->setStyleSheet(QStringLiteral("font-weight:700;color:#0F172A;background:transparent;"));
    names->addWidget(name);
    QStringList sub;
    // Empty parts are left out before joining, so an asset that has only a tag shows the tag
    // without a dangling separator.
    for (const QString &p : {text(a.value(QStringLiteral("asset_tag"))), assetLabel(text(a.value(QStringLiteral("category"))))})
        if (!p.isEmpty())
            sub << p;
    names->addWidget(asset_ui::smallNote(sub.join(QStringLiteral(" · "))));
    head->addLayout(names, 1);
    head->addWidget(new WfPill(assetLabel(status), tint, {}, true), 0, Qt::AlignTop);
    col->addLayout(head);
    // Only the first ten characters are parsed, so "2025-03-31T00:00:00" is read as 2025-03-31. A
    // missing or unreadable value gives an invalid date, and the warranty is then not highlighted.
    const QDate w = QDate::fromString(text(a.value(QStringLiteral("warranty_expiry"))).left(10), Qt::ISODate);
    const bool over = w.isValid() && w <= date_utils::todayIst();
    const auto fact = [](const QString &label, const QString &value, const QColor &c = {}) {
        return new MsFact(label, QJsonValue(value), {}, QStringLiteral("—"), c);
    };
    auto *facts = new QGridLayout;
    facts->setSpacing(8);
    facts->addWidget(fact(QStringLiteral("Brand / model"), text(a.value(QStringLiteral("brand_model")))), 0, 0);
    facts->addWidget(fact(QStringLiteral("Serial number"), text(a.value(QStringLiteral("serial_number")))), 0, 1);
    facts->addWidget(fact(QStringLiteral("Issued on"), assetDate(a.value(QStringLiteral("issue_date")))), 1, 0);
    facts->addWidget(fact(QStringLiteral("Condition"), assetLabel(text(a.value(QStringLiteral("condition"))))), 1, 1);
    facts->addWidget(fact(QStringLiteral("Warranty until"), assetDate(a.value(QStringLiteral("warranty_expiry"))),
                          over ? QColor(0xFFB45309) : QColor()),
                     2, 0);
    facts->addWidget(fact(QStringLiteral("Department"), text(a.value(QStringLiteral("department_name")))), 2, 1);
    col->addLayout(facts);
    const QJsonArray photos = a.value(QStringLiteral("photos")).toArray();
    if (!photos.isEmpty())
        col->addWidget(new AssetPhotoStrip(photos));
    if (status == u"UNDER_REPAIR") {
        // Both details are optional: with neither of them the note reads "With a repair vendor for
        // repair."
        const QString vendor = text(a.value(QStringLiteral("repair_vendor"))).trimmed();
        const QString back = text(a.value(QStringLiteral("repair_expected_return")));
        col->addWidget(new WfNote(QStringLiteral("With ") + (vendor.isEmpty() ? QStringLiteral("a repair vendor") : vendor)
                                      + QStringLiteral(" for repair")
                                      + (back.isEmpty() ? QStringLiteral(".")
                                                        : QStringLiteral(" — expected back ") + assetDate(QJsonValue(back)) + QStringLiteral(".")),
                                  WfTone::Warn, QStringLiteral("build")));
    }
    const QJsonValue id = a.value(QStringLiteral("id"));
    // Going through QVariant accepts the id as a number or as text, so 42 and "42" both give 42.
    // The JSON value itself is kept for the comparison with the requests.
    const qint64 assetId = id.toVariant().toLongLong();
    auto *buttons = new QHBoxLayout;
    // Adds one button for a kind of request. While a request of that kind is pending on this
    // asset, the button is disabled and says so, which stops the same thing being raised twice
    // from here.
    const auto action = [&](const QString &kind, const QString &label, const QString &pendingLabel, const QString &icon,
                            const QString &name) {
        const bool pending = asset_requests::pendingOn(m_requests, id, kind);
        auto *b = new QPushButton(pending ? pendingLabel : label);
        b->setObjectName(name);
        b->setIcon(icons::icon(pending ? QStringLiteral("hourglass_empty") : icon, QColor(0xFF004B93), 16));
        b->setEnabled(!pending);
        b->setMinimumHeight(34);
        b->setStyleSheet(QStringLiteral("QPushButton{background:white;color:#004B93;border:1px solid #C9D8EA;border-radius:9px;}"
                                        "QPushButton:disabled{color:#94A3B8;border-color:#E3E9F2;}"));
        // kind and assetId are copied, because the click comes long after this function and its
        // locals have ended.
        connect(b, &QPushButton::clicked, this, [this, kind, assetId] { detach(raise(kind, assetId)); });
        buttons->addWidget(b);
    };
    action(QStringLiteral("RETURN"), QStringLiteral("Return"), QStringLiteral("Return pending"),
           QStringLiteral("assignment_return"), QStringLiteral("myAssetReturn"));
    action(QStringLiteral("REPAIR"), QStringLiteral("Not working"), QStringLiteral("Repair pending"), QStringLiteral("build"),
           QStringLiteral("myAssetRepair"));
    col->addLayout(buttons);
    return card;
}

QWidget *MyAssetsScreen::requestsTab()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    // Returns before the three action cards are made, as a request can't be raised without an
    // employee record.
    if (m_noRecord) {
        col->addWidget(noRecord(QStringLiteral(" Requests are raised against it.")));
        col->addStretch(1);
        return w;
    }
    const int width = this->width() - 32;
    auto *bar = new QHBoxLayout;
    bar->setSpacing(10);
    const auto actionCard = [&](const QString &kind, const QString &title, const QString &subtitle, const QString &icon) {
        // Returning and reporting a fault need an asset to act on; asking for a new one doesn't.
        const bool grey = kind != u"NEW" && m_assets.isEmpty();
        const QColor c = grey ? QColor(0xFF94A3B8) : QColor(0xFF004B93);
        auto *b = new QPushButton;
        b->setObjectName(QStringLiteral("myAssetsAction_") + kind);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(width >= 640 ? 64 : 76);
        auto *l = new QHBoxLayout(b);
        l->setContentsMargins(12, 8, 12, 8);
        auto *tile = new AssetIconTile(icon, c, 36);
        // The tile and the label lie on top of the button, so they have to let the mouse through
        // or clicks on them would miss it.
        tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(tile);
        // The label reads this text as HTML, so a title or subtitle containing < or & would have
        // to be escaped first. Below a width of 640 the subtitle is dropped.
        auto *t = new QLabel(width >= 640 ? QStringLiteral("<b>%1</b><br><span style='color:#64748B'>%2</span>").arg(title, subtitle)
                                          : QStringLiteral("<b>%1</b>").arg(title));
        t->setAttribute(Qt::WA_TransparentForMouseEvents);
        t->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(grey ? QStringLiteral("#94A3B8") : QStringLiteral("#0F172A")));
        l->addWidget(t, 1);
        b->setStyleSheet(QStringLiteral("QPushButton{background:white;border:1px solid #E3E9F2;border-radius:12px;}"));
        // A grey card stays clickable on purpose of the message: the click explains why nothing
        // opens. The copied grey can't go out of date, as the cards are made anew when the assets
        // change.
        connect(b, &QPushButton::clicked, this, [this, kind, grey] {
            if (grey) {
                workforce_ui::wfSnack(this, QStringLiteral("You have no assets assigned. Use “Ask for an asset” first."), true);
                return;
            }
            detach(raise(kind, std::nullopt));
        });
        bar->addWidget(b, 1);
    };
    actionCard(QStringLiteral("NEW"), QStringLiteral("Ask for an asset"), QStringLiteral("Something you need for work"),
               QStringLiteral("add_shopping_cart"));
    actionCard(QStringLiteral("RETURN"), QStringLiteral("Return an asset"), QStringLiteral("Hand back what you hold"),
               QStringLiteral("assignment_return"));
    actionCard(QStringLiteral("REPAIR"), QStringLiteral("Report a fault"), QStringLiteral("It has stopped working"),
               QStringLiteral("build"));
    col->addLayout(bar);
    const int pending = asset_requests::pendingCount(m_requests);
    // This counts all requests, decided ones included, while the line below counts the pending
    // ones: five raised with two undecided gives 5 here and "2 still with HR" there.
    auto *label = new QLabel(QStringLiteral("WHAT YOU HAVE RAISED  %1").arg(m_requests.size()));
    label->setStyleSheet(QStringLiteral("color:#475569;font-weight:700;font-size:12px;"));
    col->addWidget(label);
    if (pending > 0)
        col->addWidget(asset_ui::smallNote(QStringLiteral("%1 still with HR").arg(pending)));
    if (m_requests.isEmpty()) {
        col->addWidget(new WfNote(QStringLiteral("You haven't raised anything yet. Use one of the three options above — HR sees it in their queue straight away."),
                                  WfTone::Info));
    } else {
        QList<QWidget *> cards;
        for (const QJsonObject &r : asset_requests::sorted(m_requests))
            cards.append(requestCard(r));
        col->addWidget(mineGrid(cards, width));
    }
    col->addStretch(1);
    return w;
}

// Builds the card of one request: its type and subject, the reason given, HR's decision if there
// is a note on it, and a footer with the dates. Texts that are empty get no label.
QWidget *MyAssetsScreen::requestCard(const QJsonObject &r)
{
    const QString status = text(r.value(QStringLiteral("status")));
    const QString kind = text(r.value(QStringLiteral("request_type")));
    const QColor tint = asset_requests::statusTint(status);
    QVBoxLayout *col = nullptr;
    QWidget *card = mineCardFrame(QStringLiteral("myRequestCard"), tint, &col);
    auto *head = new QHBoxLayout;
    head->addWidget(new AssetIconTile(asset_requests::typeIcon(kind), tint, 36));
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    auto *t = new QLabel(assetRequestTypeLabel(kind));
    t->setStyleSheet(QStringLiteral("font-weight:700;color:#0F172A;background:transparent;"));
    names->addWidget(t);
    const QString subject = asset_requests::subject(r);
    if (!subject.isEmpty())
        names->addWidget(asset_ui::smallNote(subject));
    head->addLayout(names, 1);
    head->addWidget(new WfPill(status == u"PENDING" ? QStringLiteral("With HR") : assetLabel(status), tint, {}, true), 0,
                    Qt::AlignTop);
    col->addLayout(head);
    const QString reason = text(r.value(QStringLiteral("reason"))).trimmed();
    if (!reason.isEmpty()) {
        auto *l = new QLabel(reason);
        l->setWordWrap(true);
        col->addWidget(l);
    }
    QWidget *note = asset_request::decisionNote(r);
    // decisionNote() can return null, in which case the card has no note and the footer takes over
    // the date of the decision.
    if (note)
        col->addWidget(note);
    QStringList foot;
    const QString raised = date_utils::formatIst(r.value(QStringLiteral("applied_on")), QStringLiteral("d MMM y"));
    if (!raised.isEmpty())
        foot << QStringLiteral("Raised ") + raised;
    const QString decided = date_utils::formatIst(r.value(QStringLiteral("decided_on")), QStringLiteral("d MMM y"));
    // The date is added only when there is no decision note, so a card never has both the note and
    // this footer entry.
    if (!note && !decided.isEmpty())
        foot << QStringLiteral("decided ") + decided;
    auto *footer = new QHBoxLayout;
    auto *ft = asset_ui::smallNote(foot.join(QStringLiteral(" · ")));
    ft->setObjectName(QStringLiteral("myRequestFooter"));
    footer->addWidget(ft, 1);
    if (status == u"PENDING") {
        auto *w = new QPushButton(QStringLiteral("Withdraw"));
        w->setObjectName(QStringLiteral("myRequestWithdraw"));
        w->setIcon(icons::icon(QStringLiteral("undo"), QColor(0xFFDC2626), 16));
        w->setStyleSheet(QStringLiteral("QPushButton{color:#DC2626;border:none;background:transparent;font-weight:600;}"));
        // The request is copied into the handler, as a reload may replace m_requests before the
        // click or while the confirmation is open.
        connect(w, &QPushButton::clicked, this, [this, r] { detach(withdraw(r)); });
        // Cards are made afresh whenever the requests tab is redrawn, so each new button has to be
        // handed to the guard again.
        m_withdraw->addControl(w);
        footer->addWidget(w);
    }
    col->addLayout(footer);
    return card;
}

// m_noRecord plays no part here: policies come from their own request and are shown to a user
// without an employee record too.
QWidget *MyAssetsScreen::policiesTab()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    if (m_policies.isEmpty()) {
        col->addWidget(new WfEmpty(QStringLiteral("policy"), QStringLiteral("No policies published yet"),
                                   QStringLiteral("When HR publishes the rules for company assets — who pays for a lost phone, when a laptop is replaced — they appear here.")));
    } else {
        QList<QWidget *> cards;
        for (const QJsonObject &p : m_policies)
            cards.append(policyCard(p));
        col->addWidget(mineGrid(cards, width() - 32));
    }
    col->addStretch(1);
    return w;
}

// Builds the card of one policy. Whether it has a document decides three things together: the open
// button, the tap on the card and the chip saying that none is attached.
QWidget *MyAssetsScreen::policyCard(const QJsonObject &p)
{
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    const bool hasDocument = !text(p.value(QStringLiteral("document"))).isEmpty();
    auto *head = new QHBoxLayout;
    head->addWidget(new AssetIconTile(QStringLiteral("policy"), QColor(0xFF004B93), 36));
    auto *names = new QVBoxLayout;
    auto *t = new QLabel(text(p.value(QStringLiteral("title"))));
    t->setWordWrap(true);
    t->setStyleSheet(QStringLiteral("font-weight:700;color:#0F172A;background:transparent;"));
    names->addWidget(t);
    const QString description = text(p.value(QStringLiteral("description"))).trimmed();
    if (!description.isEmpty())
        names->addWidget(asset_ui::smallNote(description));
    head->addLayout(names, 1);
    // Shared by the button and the card. It holds a copy of the policy, so it doesn't depend on
    // m_policies staying unchanged.
    const auto open = [this, p] { detach(hrms_document_ui::openHrmsDocument(this, p)); };
    if (hasDocument) {
        auto *icon = new QPushButton;
        icon->setObjectName(QStringLiteral("myPolicyOpen"));
        icon->setToolTip(QStringLiteral("Open"));
        icon->setIcon(icons::icon(QStringLiteral("open_in_new"), QColor(0xFF004B93), 18));
        icon->setFlat(true);
        connect(icon, &QPushButton::clicked, this, open);
        head->addWidget(icon, 0, Qt::AlignTop);
    }
    col->addLayout(head);
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    // Version and date are both optional; a version of "2.1" becomes the chip "v2.1".
    const QString version = text(p.value(QStringLiteral("version"))).trimmed();
    if (!version.isEmpty())
        flow->addWidget(new WfMetaChip(QStringLiteral("v") + version, QStringLiteral("tag")));
    const QString effective = text(p.value(QStringLiteral("effective_date")));
    if (!effective.isEmpty())
        flow->addWidget(new WfMetaChip(QStringLiteral("Effective ") + assetDate(QJsonValue(effective)), QStringLiteral("event")));
    if (!hasDocument)
        flow->addWidget(new WfMetaChip(QStringLiteral("No document attached"), QStringLiteral("description")));
    col->addWidget(chips);
    // a tap anywhere on the card opens its document; without one the card does nothing
    WfCard::Options o;
    o.padding = QMargins(14, 12, 14, 12);
    o.margin = QMargins(2, 2, 2, 6); // room for the card's shadow
    o.accent = QColor(0xFF004B93);
    if (hasDocument)
        o.onTap = open;
    auto *card = new WfCard(inner, o);
    card->setObjectName(QStringLiteral("myPolicyCard"));
    return card;
}

// Opens the request sheet and, once something was sent, reloads and moves to the requests tab. The
// arguments are taken by value because a coroutine outlives the call that started it, and
// references could dangle. Without an assetId the sheet opens with no particular asset named.
QCoro::Task<> MyAssetsScreen::raise(QString kind, std::optional<qint64> assetId)
{
    QPointer<MyAssetsScreen> self(this);
    auto showing = asset_request::showAssetRequestSheet(this, kind, m_assets, assetId);
    const bool sent = co_await std::move(showing);
    // A closed screen or a sheet left without sending ends here, with no message and no reload.
    if (!self || !sent)
        co_return;
    workforce_ui::wfSnack(this, QStringLiteral("Sent to HR."));
    // The reload comes first, so that the new request is in the list when its tab is opened. The
    // screen may close during this wait as well, hence the second check of self.
    co_await load();
    if (self)
        selectTab(QStringLiteral("requests"));
}

namespace {

// After a time-out: whether the request is no longer pending.
QCoro::Task<send::CheckResult> withdrawn(qint64 id)
{
    // Asks the server afresh, since m_requests still holds the state from before the attempt. It
    // uses no member of the screen, so it can run on after the screen is closed.
    try {
        auto fetching = HrmsService::fetchMyAssetRequests();
        const QJsonObject own = co_await std::move(fetching);
        for (const QJsonValue &v : own.value(QStringLiteral("requests")).toArray()) {
            const QJsonObject r = v.toObject();
            // A request that is still PENDING means the withdrawal wasn't recorded, so the result
            // is notFound(). With any other status the result is found(), along with the request
            // as the server now has it.
            if (r.value(QStringLiteral("id")).toVariant().toLongLong() == id)
                co_return r.value(QStringLiteral("status")).toString() == u"PENDING"
                    ? send::CheckResult::notFound()
                    : send::CheckResult::found(r);
        }
        co_return send::CheckResult::found(); // no longer listed
    } catch (const AppError &e) {
        // A failed check proves neither outcome, so it is reported as unknown and not as
        // notFound().
        co_return send::CheckResult::unknown(AppError::userText(e.message()));
    } catch (const std::exception &e) {
        co_return send::CheckResult::unknown(AppError::userText(QString::fromUtf8(e.what())));
    }
}

} // namespace

// Asks for confirmation, sends the cancellation through the guard and reloads after success. The
// request comes by value, so it lasts through the waits.
QCoro::Task<> MyAssetsScreen::withdraw(QJsonObject request)
{
    if (m_withdraw->isBusy())
        co_return;
    QPointer<MyAssetsScreen> self(this);
    workforce_ui::ConfirmOptions o;
    o.title = QStringLiteral("Withdraw this request?");
    o.confirmLabel = QStringLiteral("Withdraw");
    o.icon = QStringLiteral("undo");
    o.tint = QColor(0xFFDC2626);
    o.message = QStringLiteral("HR will no longer see \"") + assetRequestTypeLabel(text(request.value(QStringLiteral("request_type"))))
                + QStringLiteral("\" in their queue. You can raise it again later.");
    auto asking = workforce_ui::wfConfirm(this, o);
    const bool yes = co_await std::move(asking);
    // The guard is asked a second time because another withdrawal may have begun while this
    // confirmation was open.
    if (!self || !yes || m_withdraw->isBusy())
        co_return;
    const qint64 id = request.value(QStringLiteral("id")).toVariant().toLongLong();
    // The step turns exceptions into outcomes, so none leaves it. Captures of a coroutine lambda
    // live in the lambda object and not in the coroutine's frame; id is read before the first
    // wait, so the step doesn't need that object afterwards.
    send::SendStep step = [id](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto cancelling = HrmsService::cancelAssetRequest(id);
            co_await std::move(cancelling);
        } catch (const AppError &e) {
            // The status and the kind of the error are passed on with the text, so that the
            // outcome rests on more than the message.
            co_return send::Outcome::fromStatus(e.status(), AppError::userText(e.message()), e.kind());
        } catch (...) {
            co_return send::Outcome::fromError(std::current_exception());
        }
        co_return send::Outcome::done();
    };
    send::CheckStep check = [id]() { return withdrawn(id); };
    // The request's id is the key of the send, so request 42 is sent under "42" and two requests
    // have different keys.
    auto sending = m_withdraw->run(QByteArray::number(id), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // Without success there is no message and no reload from here; the guard has the notifier from
    // the constructor for what it has to tell.
    if (!self || !outcome.ok())
        co_return;
    workforce_ui::wfSnack(this, QStringLiteral("Request withdrawn."));
    // The list isn't edited by hand: the reload brings the request's new state along with the
    // counts that depend on it.
    co_await load();
}

// Each opening of the route makes a new screen, which starts on the assets tab and loads its own
// data. The route's arguments are ignored.
void my_assets::registerRoutes(Navigator &navigator)
{
    navigator.registerRoute(route(), [](const QVariantMap &) -> QWidget * { return new MyAssetsScreen; });
}
