/*
 * Runs two card lists side by side, leads waiting for master onboarding and approved ones, each
 * with its own state in m_tabs. After the rights check in start(), both lists are fetched by
 * loadTab(), and refreshTab() turns the rows that match the shared query into cards. A button on a
 * pending card goes to masterOnboard(), which opens the form and reloads both lists when the form
 * reports success. The app bar leads to direct onboarding and customer editing, which use one
 * route in two modes. Until the check has passed, loads and both actions return at once.
 */
#include "features/approvals/screens/onboarding_hub_screen.h"

#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/session/access_right.h"
#include "core/session/live_state.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/approvals/models/onboarding_approval_access.h"
#include "features/approvals/models/onboarding_approval_card_model.h"
#include "features/approvals/models/onboarding_hub_rules.h"
#include "features/approvals/onboarding_approval_look.h"
#include "features/approvals/widgets/onboarding_approval_card.h"
#include "features/approvals/widgets/onboarding_approval_widgets.h"
#include "features/approvals/widgets/onboarding_hub_picker.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/models/crm_desk_routes.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace look = onboarding_look;
namespace hub = onboarding_hub;

namespace {

// Page indexes of each tab's stack; buildTab() inserts its three pages under these numbers.
enum HubTabPage { HubSpinnerPage, HubEmptyPage, HubCardsPage };
constexpr int kHubSnackMs = 4000;

// The name is both the visible tab title and a part of object names such as "tabBadge:PENDING", so
// changing the title changes those names too.
QString hubTabName(OnboardingHubScreen::Tab tab)
{
    return tab == OnboardingHubScreen::PendingTab ? QStringLiteral("PENDING")
                                                  : QStringLiteral("APPROVED");
}

} // namespace

OnboardingHubScreen::OnboardingHubScreen(bool directOnboarding, bool editCustomer, QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("onboardingHubScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(look::styleSheet(objectName()));

    auto *direct = new HeaderIconButton(QStringLiteral("person_add"));
    direct->setToolTip(QStringLiteral("Direct Onboarding"));
    direct->setObjectName(QStringLiteral("directOnboardingButton"));
    connect(direct, &HeaderIconButton::clicked, this, [this] { detach(showDirectOnboarding()); });
    auto *edit = new HeaderIconButton(QStringLiteral("edit"));
    edit->setToolTip(QStringLiteral("Edit Customer"));
    // start() finds this button and the one above by object name to disable them for a refused
    // user, so the names must stay the same in both places.
    edit->setObjectName(QStringLiteral("editCustomerButton"));
    connect(edit, &HeaderIconButton::clicked, this, [this] { openEditCustomer(); });

    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Onboarding Hub");
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    // The desktop's stand-in for pulling a tab down: reloads the tab shown.
    bar.onRefresh = [this] {
        // The bar is built before m_tabWidget, hence the test; without tabs the pending one is
        // taken. The tab index is cast straight to Tab, so tab order and enum have to agree.
        return loadTab(Tab(m_tabWidget ? m_tabWidget->currentIndex() : PendingTab));
    };
    bar.trailingActions = {direct, edit};
    m_bar = new CommonAppBar(std::move(bar), this);

    m_search =
        desk_widgets::searchField(QStringLiteral("Search by name, phone, PAN, product..."), this);
    m_search->setClearButtonEnabled(true);
    // setQuery() writes to the model, badge and pages of both tabs, so no text may be put into the
    // field before the loop below has built them.
    connect(m_search, &QLineEdit::textChanged, this, &OnboardingHubScreen::setQuery);

    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("hubTabs"));
    m_tabWidget->setDocumentMode(true);
    // Room for the count badge, which shows only once the lists have loaded.
    m_tabWidget->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { min-width: 140px; padding: 8px 16px; background: transparent; "
                       "border: none; border-bottom: 2px solid transparent; color: %1; "
                       "font-weight: 600; }"
                       "QTabBar::tab:selected { color: %2; border-bottom-color: %2; }")
            .arg(look::color(palette::slate500).name(), look::color(look::brand).name()));
    // The pending tab is added first so that each Tab value equals its index in the tab bar, which
    // setTabButton() and the refresh action use.
    for (Tab tab : {PendingTab, ApprovedTab}) {
        m_tabWidget->addTab(buildTab(tab), hubTabName(tab));
        auto *badge = theme::plainLabel({}, look::color(look::brand),
                                        theme::sansFont(11, theme::weightBold), m_tabWidget);
        badge->setObjectName(QStringLiteral("tabBadge:") + hubTabName(tab));
        badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; padding: 1px 6px;")
                                 .arg(look::color(palette::blue50).name()));
        badge->hide();
        m_tabWidget->tabBar()->setTabButton(tab, QTabBar::RightSide, badge);
        m_tabs[tab].badge = badge;
    }

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 10, 12, 0);
    column->setSpacing(8);
    column->addWidget(m_search);
    column->addWidget(m_tabWidget, 1);

    m_refusal = theme::plainLabel(AccessRight::refusalMessage(), look::color(look::grey),
                                  theme::sansFont(14, theme::weightRegular), this);
    m_refusal->setObjectName(QStringLiteral("refusalMessage"));
    m_refusal->setAlignment(Qt::AlignCenter);
    // The content is added first and is therefore the page on show; start() switches to the
    // refusal when the right is missing.
    m_main = new QStackedWidget(this);
    m_main->addWidget(content);
    m_main->addWidget(m_refusal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_main, 1);

    // Started last, when all the widgets it may touch exist.
    detach(start(directOnboarding, editCustomer));
}

OnboardingHubScreen::~OnboardingHubScreen() = default;

bool OnboardingHubScreen::isLoading() const
{
    // For a refused user the tabs' flags don't count: loadTab() returns early then, so it would
    // never clear them.
    return m_checking ||
           (!m_refused && (m_tabs[PendingTab].loading || m_tabs[ApprovedTab].loading));
}

// Fills m_tabs[tab] and returns the widget to put in the tab: a LoadedStateView around the stack
// of spinner, empty and card pages. It has to run before refreshTab() or layoutGrid() is called
// for that tab.
QWidget *OnboardingHubScreen::buildTab(Tab tab)
{
    TabState &state = m_tabs[tab];
    state.pages = new QStackedWidget;
    auto *spinnerPage = new QWidget(state.pages);
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new Spinner(36, 3, look::color(look::brand), spinnerPage), 0,
                             Qt::AlignCenter);
    state.pages->insertWidget(HubSpinnerPage, spinnerPage);

    auto *empty = new QWidget(state.pages);
    empty->setObjectName(QStringLiteral("emptyState:") + hubTabName(tab));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    state.emptyIcon = new QLabel(empty);
    // The radius of 44 in the style is half of this size, which makes the background a circle.
    state.emptyIcon->setFixedSize(88, 88);
    state.emptyIcon->setAlignment(Qt::AlignCenter);
    state.emptyIcon->setStyleSheet(QStringLiteral("background: %1; border-radius: 44px;")
                                       .arg(look::color(palette::blue50).name()));
    emptyLayout->addWidget(state.emptyIcon, 0, Qt::AlignHCenter);
    state.emptyTitle = theme::plainLabel({}, look::color(palette::slate800),
                                         theme::sansFont(16, theme::weightBold), empty);
    state.emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    state.emptyHint = theme::plainLabel({}, look::color(look::grey),
                                        theme::sansFont(13, theme::weightRegular), empty);
    state.emptyHint->setObjectName(QStringLiteral("emptyHint"));
    for (QLabel *label : {state.emptyTitle, state.emptyHint}) {
        label->setAlignment(Qt::AlignCenter);
        emptyLayout->addWidget(label);
    }
    // With 1 part of stretch above and 2 below, the block sits above the middle: 300 spare pixels
    // are split into 100 over it and 200 under it.
    emptyLayout->addStretch(2);
    state.pages->insertWidget(HubEmptyPage, empty);

    state.model = new DeskCardModel(this);
    state.delegate = new DeskCardDelegate(this);
    state.list = desk_widgets::cardList(state.model, state.delegate, state.pages);
    // Only pending cards have their button connected. Approved cards lead nowhere from here.
    if (tab == PendingTab) {
        connect(state.delegate, &DeskCardDelegate::buttonClicked, this,
                [this](int n) { detach(masterOnboard(n)); });
    }
    state.pages->insertWidget(HubCardsPage, state.list);
    // Loading and a failed load (with Retry) are the loaded state's; the tab keeps its empty
    // and no-result lines.
    state.state = new LoadedStateView(state.pages);
    connect(state.state, &LoadedStateView::retryRequested, this, [this, tab] {
        // Set here because loadTab() only clears the flag. isLoading() then covers the retry as
        // well, and a refresh meanwhile can show the spinner.
        m_tabs[tab].loading = true;
        detach(loadTab(tab));
    });
    return state.state;
}

// Checks the right, then either shows the refusal or starts both loads. If both flags are set,
// direct onboarding is the one that opens.
QCoro::Task<> OnboardingHubScreen::start(bool directOnboarding, bool editCustomer)
{
    QPointer<OnboardingHubScreen> self(this);
    const QStringList codes = onboarding_access::hubCodes();
    const bool allowed = co_await onboarding_access::holdsAny(codes);
    // The hub may have been closed during the check, so no member is touched before this test.
    if (!self)
        co_return;
    // Has to be cleared before the loads below, since loadTab() returns at once while it is set.
    m_checking = false;
    if (!allowed) {
        m_refused = true;
        // The app bar stays on show above the refusal, so its two actions are disabled one by one.
        m_main->setCurrentWidget(m_refusal);
        for (const QString &name :
             {QStringLiteral("directOnboardingButton"), QStringLiteral("editCustomerButton")}) {
            if (auto *action = m_bar->findChild<HeaderIconButton *>(name))
                action->setEnabled(false);
        }
        emit loadFinished();
        co_return;
    }
    for (Tab tab : {PendingTab, ApprovedTab})
        refreshTab(tab);
    // Both tasks are detached, so the requests run at the same time and neither list waits for the
    // other.
    detach(loadPending());
    detach(loadApproved());
    if (directOnboarding || editCustomer) {
        // After the first frame, and only while the hub is still there.
        QTimer::singleShot(0, this, [this, directOnboarding] {
            if (!m_live->isLive())
                return;
            if (directOnboarding)
                detach(showDirectOnboarding());
            else
                openEditCustomer();
        });
    }
}

QCoro::Task<> OnboardingHubScreen::loadPending()
{
    return loadTab(PendingTab);
}

QCoro::Task<> OnboardingHubScreen::loadApproved()
{
    return loadTab(ApprovedTab);
}

// Fetches one tab's list and replaces its rows. Each tab counts its own loads, so a new load of
// one tab overtakes an older one of the same tab and leaves the other alone.
QCoro::Task<> OnboardingHubScreen::loadTab(Tab tab)
{
    if (m_refused || m_checking)
        co_return;
    QPointer<OnboardingHubScreen> self(this);
    // Taken before the request goes out. A second load started during the wait raises the count,
    // and the check after the answer then drops this one.
    const int generation = m_tabs[tab].loads.begin();
    // The tab's one list again (the search narrows it in memory): a failed reload keeps it on
    // show, not current.
    const int shown = m_tabs[tab].state->beginReload();
    CrmList answer;
    if (tab == PendingTab)
        answer = co_await CRMService::fetchLMSOnboardingList();
    else
        answer = co_await CRMService::fetchOnboardingApproved();
    // An overtaken answer changes nothing, not even the loading flag, which is left to the newer
    // load.
    if (!self || !m_live->isLive() || !m_tabs[tab].loads.isCurrent(generation))
        co_return;
    // Cleared before refreshTab(), which would otherwise choose the spinner, and before
    // isLoading() is asked below.
    m_tabs[tab].loading = false;
    if (!answer.ok) {
        m_tabs[tab].state->fail(shown, answer.error);
        // A failed first load shows its error, never earlier rows nor an empty list.
        if (m_tabs[tab].state->phase() != LoadedStateView::Phase::Stale)
            m_tabs[tab].rows.clear();
        refreshTab(tab);
        // The signal waits for both tabs. On the first load the tab that answers first stays
        // silent and the second one emits; a later reload of one tab emits by itself.
        if (!isLoading())
            emit loadFinished();
        co_return;
    }
    // Starts from the count in the answer. If that is 2 and one pending record has no usable id, 3
    // are reported.
    int skipped = answer.skipped;
    m_tabs[tab].rows.clear();
    for (const QJsonObject &record : answer.value) {
        // A pending lead is onboarded by its id: one without a readable id is left out.
        const QJsonValue id = record.value(QStringLiteral("id"));
        // The id must be a JSON number that readRecordId() accepts. Approved records skip this
        // test, as their cards have no button that would need the id.
        if (tab == PendingTab && (!id.isDouble() || !net::readRecordId(id)))
            ++skipped;
        else
            m_tabs[tab].rows.append(record);
    }
    refreshTab(tab);
    // Told last, when the rows and cards of this answer are already in place.
    m_tabs[tab].state->succeed(shown, 1, skipped);
    if (!isLoading())
        emit loadFinished();
}

// Both tabs are filtered again, so the badge of the tab in the background follows the search too.
void OnboardingHubScreen::setQuery(const QString &query)
{
    m_query = query;
    for (Tab tab : {PendingTab, ApprovedTab})
        refreshTab(tab);
}

// Filters the tab's rows by the query, then picks the page to show. shown and cards grow together,
// so card number n belongs to shown.at(n), which masterOnboard() depends on.
void OnboardingHubScreen::refreshTab(Tab tab)
{
    TabState &state = m_tabs[tab];
    state.shown.clear();
    QList<DeskCard> cards;
    for (const QJsonObject &record : state.rows) {
        const bool match = tab == PendingTab ? hub::matchesPending(record, m_query)
                                             : hub::matchesApproved(record, m_query);
        if (!match)
            continue;
        state.shown << record;
        cards << (tab == PendingTab ? hub::pendingCard(record) : hub::approvedCard(record));
    }
    state.model->setCards(cards);
    // Follows setCards(), so that the new cards are laid out for the present width.
    layoutGrid(tab);

    // A reload of the cards on show keeps them drawn until its answer.
    if (state.loading && !state.state->showsRows()) {
        state.badge->hide();
        state.pages->setCurrentIndex(HubSpinnerPage);
        return;
    }
    // A failed load has no count to tell (never "0"); a failed reload keeps the cards' count.
    state.badge->setText(QString::number(state.shown.size()));
    // The badge counts the cards that pass the search, not the rows loaded: 12 rows with 3 matches
    // show "3".
    state.badge->setVisible(state.state->phase() != LoadedStateView::Phase::Failed);
    if (!state.shown.isEmpty()) {
        state.pages->setCurrentIndex(HubCardsPage);
        return;
    }
    // A query of nothing but spaces is treated as no search here, so the tab's own empty text
    // appears and not "No results found".
    const bool searching = !m_query.trimmed().isEmpty();
    QString icon;
    if (searching) {
        icon = QStringLiteral("search_off");
        state.emptyTitle->setText(QStringLiteral("No results found"));
        state.emptyHint->setText(tab == PendingTab
                                     ? QStringLiteral("Try a name, phone, type or product.")
                                     : QStringLiteral("Try a name, PAN, product or approver."));
    } else if (tab == PendingTab) {
        icon = QStringLiteral("inbox");
        state.emptyTitle->setText(QStringLiteral("Nothing waiting for onboarding"));
        state.emptyHint->setText(
            QStringLiteral("Leads sent for master onboarding will show up here."));
    } else {
        icon = QStringLiteral("verified");
        state.emptyTitle->setText(QStringLiteral("No approved onboardings yet"));
        state.emptyHint->setText(
            QStringLiteral("Master onboardings appear here once they're approved."));
    }
    // The icon takes half of the 88-pixel circle and is drawn anew because it changes with the
    // reason for the empty page.
    state.emptyIcon->setPixmap(icons::icon(icon, look::color(look::brand), 44).pixmap(44, 44));
    state.pages->setCurrentIndex(HubEmptyPage);
}

void OnboardingHubScreen::layoutGrid(Tab tab)
{
    TabState &state = m_tabs[tab];
    // The list may have no width yet, in which case the width of the whole screen decides the
    // columns.
    const int width = state.list->width() > 0 ? state.list->width() : this->width();
    // Model and delegate must be given the same column count, as one arranges the cards and the
    // other draws them.
    state.model->setColumns(hub::gridColumns(width));
    state.delegate->setColumns(hub::gridColumns(width));
    state.delegate->setButtonBeside(!hub::isCompact(width));
    // The viewport is preferred to the list's own width because it leaves out the scroll bar and
    // frame.
    state.delegate->setRowWidth(
        state.list->viewport()->width() > 0 ? state.list->viewport()->width() : width);
    state.list->doItemsLayout();
}

void OnboardingHubScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The tab in the background is laid out as well, so it fits when the user switches to it.
    for (Tab tab : {PendingTab, ApprovedTab})
        layoutGrid(tab);
}

QCoro::Task<> OnboardingHubScreen::masterOnboard(int n)
{
    const TabState &pending = m_tabs[PendingTab];
    // n comes from a click and may be out of range if the list has shrunk since.
    if (n < 0 || n >= pending.shown.size())
        co_return;
    // Copied before the wait, because a reload clears shown and would leave a reference dangling.
    const QJsonObject record = pending.shown.at(n);
    // A record already started can't be started a second time from its card.
    if (hub::isStarted(record))
        co_return;
    QPointer<OnboardingHubScreen> self(this);
    Navigator *nav = Navigator::of(this);
    const QJsonValue id = record.value(QStringLiteral("id"));
    // The id is checked again as a number; without it, or without a navigator, the user sees
    // "Navigation failed" and no form opens.
    const std::optional<qint64> leadId = id.isDouble() ? json::optInteger(id) : std::nullopt;
    if (!nav || !leadId) {
        desk_widgets::snack(this, QStringLiteral("Navigation failed"), true, kHubSnackMs);
        co_return;
    }
    const QString route = hub::formRouteOf(json::text(record, QStringLiteral("client_type")));
    // The approval screen opens these routes too, with review mode on; false opens the form for
    // onboarding the lead.
    QVariantMap args{{notification_routes::argLeadId, *leadId},
                     {crm_desk_routes::argReviewMode, false}};
    if (route == crm_desk_routes::clientOnboardingForm)
        args.insert(crm_desk_routes::argProduct, hub::clientProductOf(record));
    // The coroutine rests here while the form is open. Only a result that converts to true reloads
    // the lists, so closing the form without one leaves them as they are.
    const QVariant result = co_await nav->push(route, args);
    if (!self || !result.toBool())
        co_return;
    // The lists are reloaded one after the other, pending first, since the finished lead may have
    // left it. The hub can be closed between the two, hence the second test of self.
    co_await loadPending();
    if (!self)
        co_return;
    co_await loadApproved();
}

QCoro::Task<> OnboardingHubScreen::showDirectOnboarding()
{
    // The button is on show before the check has ended, so a click can arrive too early; it is
    // ignored.
    if (m_refused || m_checking)
        co_return;
    QPointer<OnboardingHubScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    auto *picker = new OnboardingHubPicker;
    // Tracks the dialog through the wait: it may be deleted once closed, and its choice can be
    // read only while it still exists.
    QPointer<OnboardingHubPicker> picked(picker);
    const int result = co_await nav->showDialog(picker);
    if (!self || !picked || result != QDialog::Accepted || !m_live->isLive())
        co_return;
    // Even an accepted dialog can have no choice, and then no form is opened.
    const QString code = picked->choice();
    if (code.isEmpty())
        co_return;
    // Not awaited, so neither list is reloaded when this form closes.
    detach(nav->push(crm_desk_routes::directOnboarding,
                     {{crm_desk_routes::argMode, QStringLiteral("CREATE")},
                      {crm_desk_routes::argCustomerType, code}}));
}

// Opens the same route as a direct onboarding, in EDIT mode and with an empty customer type, as no
// picker is shown first. It has no wait in it, so it needs no guard against the hub being deleted.
void OnboardingHubScreen::openEditCustomer()
{
    if (m_refused || m_checking)
        return;
    if (Navigator *nav = Navigator::of(this))
        detach(nav->push(crm_desk_routes::directOnboarding,
                         {{crm_desk_routes::argMode, QStringLiteral("EDIT")},
                          {crm_desk_routes::argCustomerType, QString()}}));
}
