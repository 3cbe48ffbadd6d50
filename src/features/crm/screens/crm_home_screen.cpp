/*
 * Builds the CRM home inside a portal frame and keeps it in step with several loads that can
 * overlap. One chain reads role, codes, user details, menu and then the summary figures; another
 * reads the statistics. Both store their results in members and call rebuildContent(), which shows
 * the loader or makes the whole scrolled page anew from those members. Each load takes a
 * generation number and drops its answer when a newer one has started. Coroutines hold a QPointer
 * to the screen and test it after waiting, since the screen can be deleted meanwhile.
 */
#include "features/crm/screens/crm_home_screen.h"
#include "features/tasks/tasks/task_dashboard_card.h"

#include "core/app_error.h"
#include "core/screen_openers.h"
#include "core/widgets/route_gate.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/live_state.h"
#include "core/session/session_state.h"
#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/profile_avatar.h"
#include "features/auth/account_routes.h"
#include "features/auth/auth_routes.h"
#include "features/auth/services/role_service.h"
#include "features/crm/crm_home_look.h"
#include "features/crm/crm_home_routes.h"
#include "features/crm/crm_route_table.h"
#include "features/lms_dashboards/widgets/broadcast_banner.h"
#include "features/crm/services/crm_session_service.h"
#include "features/crm/widgets/business_overview_panel.h"
#include "features/crm/widgets/crm_home_tiles.h"
#include "features/crm_client/services/client_service.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/models/crm_nav.h"
#include "features/shell/models/notification_routes.h"
#include "features/shell/nav_look.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/assistant_button.h"
#include "features/shell/widgets/category_pill.h"
#include "features/shell/widgets/common_app_bar.h"
#include "features/shell/widgets/nav_dock_frame.h"
#include "features/shell/widgets/opener_press.h"
#include "features/shell/widgets/portal_shell_setup.h"

#include <QEvent>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace look = crm_home_look;

namespace {

// Names both the switcher's current portal and the dock's portal, so the two stay equal. The
// lower-case "crm" given to the support page and the task card is a separate text.
const QString kCrmHomePortal = QStringLiteral("CRM");

// The LMS lead list when the stored LMS role is one of the four known ones; otherwise the
// notice why not, and no screen.
QCoro::Task<std::optional<QString>> crmHomeLmsTarget(QPointer<QWidget> context)
{
    // The context is a QPointer because the widget may be deleted while the stored values are
    // being read.
    QStringList allowed;
    std::optional<QString> role;
    try {
        allowed = co_await TokenStorage::getPortals();
        if (allowed.contains(QStringLiteral("LMS")))
            role = co_await TokenStorage::getLMSRole();
    } catch (const std::exception &) {
        // Also reached when the portals were read but the role was not. Emptying the list makes
        // the first test below answer, so a failed read is reported as no LMS access and not as a
        // missing role.
        allowed.clear();
    }
    // An empty refusal means that entry is allowed. The tests run from the broadest to the
    // narrowest, so the user sees only the first reason that applies.
    QString refusal;
    QColor tone = theme::color(look::rose);
    if (!allowed.contains(QStringLiteral("LMS"))) {
        refusal = QObject::tr("You don't have LMS access");
    } else if (!role || role->isEmpty()) {
        refusal = QObject::tr("No LMS role assigned");
        tone = theme::color(look::amber);
    } else {
        // Compared in upper case: a stored "tl" becomes "TL" and passes, while "Manager" is
        // refused with "Unknown LMS role: Manager", in the spelling that was stored.
        const QStringList known{QStringLiteral("ADMIN"), QStringLiteral("TL"),
                                QStringLiteral("OFFICER"), QStringLiteral("USER")};
        if (!known.contains(role->toUpper()))
            refusal = QObject::tr("Unknown LMS role: ") + *role;
    }
    if (!refusal.isEmpty()) {
        // Without a living context there is nowhere to show the notice, but the refusal still
        // holds and no route is returned.
        if (context)
            showNavSnack(context, refusal, tone);
        co_return std::nullopt;
    }
    // The lead list once the leads area registers it; the LMS home until then.
    Navigator *nav = context ? Navigator::of(context) : Navigator::instance();
    if (nav && nav->hasRoute(notification_routes::leadList))
        co_return notification_routes::leadList;
    co_return auth_routes::lmsHome();
}

PortalSwitcher crmHomePortalSwitcher()
{
    // LMS gets its own builder because its target depends on the stored role and on which routes
    // are registered, both looked up when the builder runs. HRMS has a fixed home and needs only
    // the access notice.
    PortalSwitcher switcher;
    switcher.currentPortal = kCrmHomePortal;
    PortalTarget lms;
    lms.portal = lms.label = QStringLiteral("LMS");
    lms.homeBuilder = [](QWidget *context) { return crmHomeLmsTarget(context); };
    switcher.targets = {lms,
                        PortalShell::switchTarget(QStringLiteral("HRMS"), auth_routes::hrmsHome(),
                                                  QObject::tr("You don't have HRMS access"),
                                                  theme::color(look::rose))};
    return switcher;
}

// 0 narrow (< 640), 1 medium (< 1300), 2 wide.
int contentClassOf(int width)
{
    // Both comparisons are strict, so a width of exactly 640 is already medium and exactly 1300 is
    // already wide.
    if (width < look::narrowBelow)
        return 0;
    return width < look::mediumBelow ? 1 : 2;
}

QLabel *homeLabel(const QString &text, QRgb color, int size, int weight, QWidget *parent)
{
    return theme::plainLabel(text, theme::color(color), theme::sansFont(size, weight), parent);
}

// The two colours of each quick action's gradient, in the order of the actions.
std::pair<QColor, QColor> quickActionColours(int index)
{
    // Seven pairs, reused from the start when there are more actions: index 6 takes the last pair
    // and index 7 wraps round to the first, as 7 % 7 is 0.
    static const QList<std::pair<QRgb, QRgb>> pairs{
        {palette::indigo500, palette::violet600}, {palette::sky500, palette::indigo500},
        {palette::emerald500, palette::teal600},  {palette::amber500, palette::orange500},
        {palette::rose500, palette::purple600},   {palette::blue600, palette::sky500},
        {palette::teal500, palette::emerald500}};
    const auto &pair = pairs.at(index % pairs.size());
    return {theme::color(pair.first), theme::color(pair.second)};
}

} // namespace

CrmHomeScreen::CrmHomeScreen(QWidget *parent) : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("crmHome"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Set before the bar is built: its category bar shows only inside the CRM shell.
    crmShellActive = true;

    // The frame stores the callbacks below, so they hold this guarded pointer and do nothing once
    // the screen is gone.
    QPointer<CrmHomeScreen> self(this);
    m_shell = new PortalShell(this);
    m_shell->setObjectName(QStringLiteral("crmHomeFrame"));
    auto *help = newHelpSupportButton(theme::color(look::white));
    help->setEnabled(true);
    connect(help, &QAbstractButton::clicked, this, [this] {
        detach(go({notification_routes::support,
                   {{notification_routes::argPortal, QStringLiteral("crm")}}}));
    });

    PortalShell::Setup setup;
    setup.bar.title = QStringLiteral("CRM Analytics");
    setup.bar.titleFont = nav_look::font(look::titleSize, 700);
    // The captures of a coroutine lambda live in the stored closure and not in the coroutine
    // frame, so self must not be read after the co_await.
    setup.bar.onRefresh = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->load();
    };
    setup.bar.showRoleSwitch = true; // the switch itself is given only for several roles
    setup.bar.showNotificationBell = true;
    setup.bar.showCategoryBar = true;
    setup.bar.trailingActions = {help};
    setup.dock.portal = kCrmHomePortal;
    setup.dock.assistantButton = true;
    setup.dock.onAskAi = [self] {
        if (self)
            detach(self->go({crm_home_routes::aiAssistant, {}}));
    };
    // The menu comes from the server; initAll() asks the frame for it once the role and the user
    // details are in.
    setup.dock.menuLoaded = false;
    setup.dock.portalSwitcher = crmHomePortalSwitcher();
    // Every entry reaches the route table, which answers an unknown route with the notice.
    setup.dock.routeAvailable = [](const QString &) { return true; };
    // The route arrives by reference but handleRoute() takes it by value, so its coroutine keeps
    // its own copy while the opened screen is on show.
    setup.dock.onNavigate = [self](const QString &route) -> QCoro::Task<> {
        if (self)
            co_await self->handleRoute(route);
    };
    setup.builder = [self](bool wide) { return self ? self->buildBody(wide) : nullptr; };
    setup.bodyName = QStringLiteral("crmHomeBodyHost");
    setup.serverMenu = true;
    setup.beforeSignOut = [] { return CrmSessionService::revokeSession(); };
    m_shell->setUp(setup);
    layout->addWidget(m_shell);

    // With this screen as the receiver, Qt drops the connection to the shared role state when the
    // screen is destroyed.
    connect(&CrmRoleState::instance(), &CrmRoleState::activeChanged, this,
            &CrmHomeScreen::onRoleStateChanged);
    declareOpeners();

    // The two chains run side by side and may finish in either order. If the statistics come
    // first, the page is built from whatever access and name are held then, and initialize()
    // rebuilds it when they arrive.
    detach(initialize());
    detach(load());
}

CrmHomeScreen::~CrmHomeScreen() = default;

// Each opener looks its control up when it runs and not here, because the controls may be built or
// replaced later.
void CrmHomeScreen::declareOpeners()
{
    screen_openers::declare(this, QStringLiteral("account menu"), [this] {
        if (CommonAppBar *bar = m_shell->appBar())
            opener_press::press(bar->accountControl());
    });
    screen_openers::declare(this, QStringLiteral("portal switch"), [this] {
        opener_press::pressNamed(this, QStringLiteral("railSwitchPortal"));
    });
    screen_openers::declare(this, QStringLiteral("notification bell"), [this] {
        opener_press::pressNamed(this, QStringLiteral("notificationBell"));
    });
    screen_openers::declare(this, QStringLiteral("ai insight"), [this] {
        opener_press::pressNamed(this, QStringLiteral("aiInsightPill"));
    });
    // There can be several pills, some of them hidden. The loop skips those and stops at the first
    // visible one whose press is accepted.
    screen_openers::declare(this, QStringLiteral("category drop-down"), [this] {
        for (CategoryPill *pill : findChildren<CategoryPill *>())
            if (pill->isVisible() && opener_press::press(pill))
                return;
    });
}

// The phase is tested as well as the widget, because the scroll area can still hold an earlier
// page while the view is in another phase.
QWidget *CrmHomeScreen::content() const
{
    return m_scroll && m_state && m_state->phase() == LoadedStateView::Phase::Rows
               ? m_scroll->widget()
               : nullptr;
}

// ---- Loading

QCoro::Task<> CrmHomeScreen::initialize()
{
    // After any co_await the screen may be gone, so self is tested before a member is touched
    // again.
    QPointer<CrmHomeScreen> self(this);
    // A page opened over the home meanwhile does not stop the home from loading: it is
    // shown as loaded when that page closes.
    co_await initAll();
    if (!self)
        co_return;
    // Shows the greeting, role and quick actions without waiting for the summary figures. While
    // the statistics still load, this call leaves the loader up, and load() builds the page when
    // it ends.
    rebuildContent();
    co_await loadBusinessSummary();
    if (!self)
        co_return;
    // Set only after the summary is in, so isInitialized() and the signal both stand for the whole
    // chain.
    m_initialized = true;
    rebuildContent();
    emit initialized();
}

// Reads role, codes, user details and menu in that order; later steps use what earlier ones
// stored.
QCoro::Task<> CrmHomeScreen::initAll()
{
    QPointer<CrmHomeScreen> self(this);
    // If a role switch starts run 2 while run 1 still waits, run 1 finds 1 != 2 on its return and
    // leaves without writing its outdated access.
    const int generation = ++m_initGeneration;
    // Collected in a local and published in one assignment, so the page never sees the role of one
    // read with the codes of another. If the second read throws, the role already read is kept and
    // the other fields keep their defaults.
    crm_home::Access access;
    try {
        // No stored role gives no rights from the role: the home never assumes ADMIN.
        access.role = (co_await TokenStorage::getCRMRole()).value_or(QString());
        access.isSuperUser = co_await TokenStorage::isSuperUser();
        access.permissions = co_await TokenStorage::getPermissions();
    } catch (const std::exception &) {
        // What was read stands.
    }
    if (!self || generation != m_initGeneration)
        co_return;
    m_access = access;
    // Must follow the assignment of m_access, because the role label is worked out from
    // m_access.role.
    co_await initUserInfo();
    if (!self || generation != m_initGeneration)
        co_return;
    co_await m_shell->loadServerMenu();
}

QCoro::Task<> CrmHomeScreen::initUserInfo()
{
    QPointer<CrmHomeScreen> self(this);
    QString name;
    std::optional<QString> email;
    // Name and email share one try block: if the name fails, the email is not read either. Both
    // then stay empty, and the header falls back to "User".
    try {
        name = co_await AuthService::resolveDisplayName();
        email = co_await TokenStorage::getEmail();
    } catch (const std::exception &) {
    }
    QList<QJsonObject> roles;
    bool multiple = false;
    bool answered = false;
    try {
        const QJsonObject answer = co_await RoleService::fetchMyCrmRoles();
        // Entries that are not JSON objects are skipped, so the list handed to the role chooser
        // holds objects only.
        for (const QJsonValue &role : answer.value(QStringLiteral("available_roles")).toArray()) {
            if (role.isObject())
                roles.append(role.toObject());
        }
        // Only the JSON value true counts; the text "true", the number 1 or a missing key all give
        // false. The server's flag decides here, not the length of the list.
        multiple = answer.value(QStringLiteral("multiple_roles")) == QJsonValue(true);
        answered = true;
    } catch (const std::exception &) {
        // The roles stored at sign-in stand in.
    }
    // Stored roles carry no such flag, so their number decides: two or more offer the switch, one
    // or none does not.
    if (!answered) {
        try {
            roles = co_await TokenStorage::getAvailableRoles();
        } catch (const std::exception &) {
            roles.clear();
        }
        multiple = roles.size() > 1;
    }
    if (!self)
        co_return;
    // From here to the end nothing waits, so name, email, label and roles change together and no
    // rebuild can see half of them.
    m_userName = name.trimmed();
    m_userEmail = email.value_or(QString());
    m_roleLabel = crm_home::roleLabelOf(m_access.role);
    m_availableRoles = roles;
    m_hasMultipleRoles = multiple;

    NavDockFrame *dock = m_shell->dockFrame();
    dock->setUserName(m_userName);
    dock->setRoleLabel(m_roleLabel.isEmpty() ? std::nullopt : std::optional<QString>(m_roleLabel));
    // Stays an empty function for a single role. As setAccount() is called on each run, a changed
    // number of roles reaches the bar as well.
    std::function<void()> onSwitch;
    if (m_hasMultipleRoles) {
        onSwitch = [self] {
            if (self)
                detach(self->switchRole());
        };
    }
    m_shell->appBar()->setAccount(m_userName, m_userEmail, onSwitch);
}

QCoro::Task<> CrmHomeScreen::load()
{
    QPointer<CrmHomeScreen> self(this);
    // Raised by each new load and also by the time limit handler in buildBody(); either one makes
    // an answer still on its way count as outdated.
    const int generation = ++m_statsGeneration;
    // Must be set before rebuildContent(), which chooses between loader and page by this flag.
    // m_stats is left alone so that a failed refresh still has figures to show.
    m_loading = true;
    m_statsError.reset();
    rebuildContent();
    const CrmObject stats = co_await CRMService::fetchStats();
    // A superseded load leaves without emitting loadFinished(). Whatever raised the number takes
    // that over: the newer load, or the time limit handler.
    if (!self || generation != m_statsGeneration)
        co_return;
    if (!stats.ok) {
        // The figures of the last answer stay, shown as not current (a role switch drops them
        // before it loads).
        m_statsError = stats.error.isEmpty() ? QStringLiteral("Could not load the figures.")
                                             : AppError::userText(stats.error);
    } else {
        m_stats = stats.value;
    }
    // The figures show as soon as they are in; the bell's refresh does not hold them back.
    m_loading = false;
    rebuildContent();
    if (stats.ok) {
        try {
            co_await NotificationStore::instance()->refresh();
        } catch (const std::exception &) {
            // The bell keeps what it had.
        }
        if (!self || generation != m_statsGeneration)
            co_return;
    }
    // Emitted after a failed load too, so a listener can't take it as proof that new figures
    // arrived.
    emit loadFinished();
}

namespace {

// The client count as a reply: its failure is a figure that failed, not an error of the page.
QCoro::Task<CrmReply<qint64>> crmHomeClientCount()
{
    // Gives the client count the same reply shape as the other three figures, so
    // loadBusinessSummary() can treat all four alike.
    CrmReply<qint64> reply;
    try {
        reply.value = co_await ClientService::fetchClientCount();
        reply.ok = true;
    } catch (const AppError &e) {
        reply.error = e.message();
        reply.status = e.status();
    }
    co_return reply;
}

} // namespace

QCoro::Task<> CrmHomeScreen::loadBusinessSummary()
{
    QPointer<CrmHomeScreen> self(this);
    const int generation = ++m_summaryGeneration;
    // Worked out from m_access, so initAll() has to finish first; otherwise the requests would
    // follow the rights held before.
    const crm_home::SummaryRequests wanted = crm_home::summaryRequests(m_access);
    // Cleared before the first wait, so a page rebuilt meanwhile shows the figures as not loaded
    // and not as the old ones.
    m_summaryLoaded = false;
    m_figures = {};
    // Every allowed request is under way before any answer is read.
    std::optional<QCoro::Task<CrmReply<qint64>>> receivable, payable, clients, vendors;
    // A QCoro task starts running when it is created, so emplace() sends the request. An optional
    // left empty marks a figure that the access does not allow, and nothing is asked for it.
    if (wanted.receivable)
        receivable.emplace(CRMService::fetchPendingReceivableTotal());
    if (wanted.payable)
        payable.emplace(CRMService::fetchPendingPayableTotal());
    if (wanted.clients)
        clients.emplace(crmHomeClientCount());
    if (wanted.vendors)
        vendors.emplace(CRMService::fetchVendorCount());
    crm_home::SummaryFigures figures;
    // Keeps a failure apart from a real zero: a successful reply of 0 gives 0, a failed one gives
    // no value.
    const auto take = [](const CrmReply<qint64> &reply) {
        return reply.ok ? std::optional<qint64>(reply.value) : std::nullopt;
    };
    // As the requests already run together, awaiting them in turn takes about as long as the
    // slowest one and not the sum. Results go into a local, since the screen may be gone between
    // two waits.
    if (receivable)
        figures.receivablePaise = take(co_await *receivable);
    if (payable)
        figures.payablePaise = take(co_await *payable);
    if (clients)
        figures.clients = take(co_await *clients);
    if (vendors)
        figures.vendors = take(co_await *vendors);
    if (!self || generation != m_summaryGeneration)
        co_return;
    // Figures and flag are set with no wait between them, so m_summaryLoaded is never true beside
    // emptied figures.
    m_figures = figures;
    m_summaryLoaded = true;
}

// Changes the label alone; rights and figures stay as they are until initAll() runs again. An
// empty or unchanged label is ignored, which spares a needless rebuild.
void CrmHomeScreen::onRoleStateChanged(const QString &role)
{
    const QString label = crm_home::roleLabelOf(role);
    if (label.isEmpty() || label == m_roleLabel)
        return;
    m_roleLabel = label;
    m_shell->dockFrame()->setRoleLabel(label);
    rebuildContent();
}

QCoro::Task<> CrmHomeScreen::switchRole()
{
    // A second press while the chooser is open ends here, so two choosers can't stand over each
    // other.
    if (m_switchingRole)
        co_return;
    QPointer<CrmHomeScreen> self(this);
    m_switchingRole = true;
    std::optional<bool> picked;
    try {
        const std::optional<QString> current = co_await TokenStorage::getCRMRole();
        // self is tested first because the wait above may have outlived the screen, and m_live
        // belongs to it.
        if (self && m_live->isLive())
            picked = co_await openRoleSelection(this, true, current, m_availableRoles);
    } catch (const std::exception &) {
        // The chooser shows its own failures.
    }
    if (!self)
        co_return;
    m_switchingRole = false;
    // A chooser that was never opened, failed, or closed without a choice ends here, and nothing
    // of the current role has been touched.
    if (!picked.value_or(false) || !m_live->isLive())
        co_return;
    // The new role's figures: nothing of the old role's summary stays on screen.
    m_initialized = false;
    m_figures = {};
    m_summaryLoaded = false;
    // Without this, a failed load for the new role would find figures in m_stats, and
    // buildSummaryBlock() would show the old role's numbers as merely not current.
    m_stats.reset();
    // Runs up to its first wait at once, so m_loading is already true when initialize() starts.
    // switchRole() completes with initialize(); the statistics may still be on their way.
    detach(load());
    co_await initialize();
}

// ---- Navigation

QCoro::Task<> CrmHomeScreen::handleRoute(QString route)
{
    co_await crm_route_table::handleRoute(this, route);
}

// The target is taken by value: the tile that was clicked can be deleted by a rebuild while the
// opened page is still on show.
QCoro::Task<> CrmHomeScreen::go(crm_home::Target target)
{
    Navigator *nav = Navigator::of(this);
    if (!nav || !nav->hasRoute(target.route)) {
        showRouteNeedsUpdate(this, target.route);
        co_return;
    }
    QCoro::Task<QVariant> page = crmNavPageRoute(nav, target.route, target.args);
    co_await page;
}

void CrmHomeScreen::open(const crm_home::Target &target)
{
    detach(go(target));
}

// ---- Layout

QWidget *CrmHomeScreen::buildBody(bool)
{
    // The width flag from the frame is ignored, because the layout follows the measured width of
    // the viewport. Body, state and scroll area are kept as QPointers, so they turn null if the
    // frame deletes this body.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("crmHomeBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("crmHomeScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Filtered on the viewport and not on the scroll area, because the viewport's width is what
    // remains beside the vertical scroll bar.
    scroll->viewport()->installEventFilter(this);
    auto *state = new LoadedStateView(scroll, body);
    state->setObjectName(QStringLiteral("crmHomeState"));
    connect(state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // A statistics load cut off by the time limit: the load is over, its answer is dropped,
    // and the page shows with the overview failed.
    connect(state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        // The m_loading test limits this to a running load. It also keeps the handler from acting
        // twice, since the flag is lowered before rebuildContent() changes the phase again.
        if ((phase != LoadedStateView::Phase::Failed && phase != LoadedStateView::Phase::Stale) ||
            !m_loading)
            return;
        ++m_statsGeneration;
        m_loading = false;
        m_statsError = LoadedStateView::timeoutText();
        rebuildContent();
        emit loadFinished();
    });
    column->addWidget(state);
    m_body = body;
    m_state = state;
    m_scroll = scroll;
    // Matches none of the classes 0 to 2, so the first resize after this point forces a build if
    // rebuildContent() below only showed the loader. The three pointers must be set before that
    // call, which returns at once without them.
    m_contentClass = -1;
    rebuildContent();
    return body;
}

// Rebuilds only when the width crosses a class limit, not on every pixel of a drag. The event is
// passed on in all cases, so the viewport still handles its own resize.
bool CrmHomeScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        if (contentClassOf(m_scroll->viewport()->width()) != m_contentClass)
            rebuildContent();
    }
    return QWidget::eventFilter(watched, event);
}

void CrmHomeScreen::rebuildContent()
{
    // Both are null until buildBody() has run and again once the body is deleted. Calls in between
    // are harmless, because the next body builds itself from the members.
    if (!m_scroll || !m_state)
        return;
    if (m_loading) {
        // A refresh keeps the page on show while it runs.
        if (m_state->phase() != LoadedStateView::Phase::Loading)
            m_state->beginReload();
        return;
    }
    // Failed statistics show in place of the overview (buildSummaryBlock); the page stands.
    if (m_state->phase() != LoadedStateView::Phase::Rows)
        m_state->succeed(m_state->begin(), 1);
    const int width = m_scroll->viewport()->width();
    // Must be set before buildContent(), which picks margins and header sizes from it and not from
    // the width.
    m_contentClass = contentClassOf(width);
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // setWidget() alone would delete the previous page at once. Taking it out first and deleting
    // it later keeps it alive until control returns to the event loop, in case one of its own
    // widgets is still handling the signal that led here.
    QWidget *old = m_scroll->takeWidget();
    if (old)
        old->deleteLater();
    m_scroll->setWidget(buildContent(width));
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget *CrmHomeScreen::buildContent(int width)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("crmHomeContent"));
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    int h = look::marginWideH, v = look::marginWideV;
    if (m_contentClass == 0)
        h = look::marginNarrowH, v = look::marginNarrowV;
    else if (m_contentClass == 1)
        h = look::marginMediumH, v = look::marginMediumV;
    column->setContentsMargins(h, v, h, v);
    column->setSpacing(0);
    // Clamped because the viewport can be narrower than its margins before it is laid out: with a
    // margin of 16 and a width of 20, 20 - 32 = -12 becomes 0.
    const int inner = std::max(0, width - 2 * h);

    column->addWidget(buildHeader(inner, content));
    column->addSpacing(look::gapAfterHeader);
    // Banner and task card are made anew with each rebuild, so whatever lives only in these
    // widgets does not last from one page to the next.
    auto *banner = new QWidget(content);
    banner->setObjectName(QStringLiteral("broadcastBannerSlot"));
    auto *bannerSlot = new QVBoxLayout(banner);
    bannerSlot->setContentsMargins(0, 0, 0, 0);
    bannerSlot->addWidget(new BroadcastBanner(banner));
    column->addWidget(banner);
    auto *tasks = new QWidget(content);
    tasks->setObjectName(QStringLiteral("taskCardSlot"));
    auto *taskSlot = new QVBoxLayout(tasks);
    taskSlot->setContentsMargins(0, 0, 0, 0);
    taskSlot->addWidget(new TaskDashboardCard(QStringLiteral("crm"), tasks));
    column->addWidget(tasks);
    column->addSpacing(look::gapBeforeBlock);
    if (hasAnyDashboardMetric()) {
        // The block can still be null when neither overview metrics nor mini cards come out; the
        // page then keeps only the spacing.
        if (QWidget *block = buildSummaryBlock(inner, content))
            column->addWidget(block);
    } else {
        column->addWidget(buildNothingToShowCard(content));
    }
    column->addSpacing(look::gapBeforeBlock);
    column->addWidget(buildQuickActions(content));
    column->addSpacing(m_contentClass == 0 ? look::endSpaceNarrow : look::endSpaceWide);
    column->addStretch(1);
    return content;
}

QWidget *CrmHomeScreen::buildHeader(int, QWidget *parent)
{
    const bool narrow = m_contentClass == 0;
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("crmHomeHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *ring = new QWidget(header);
    ring->setObjectName(QStringLiteral("avatarRing"));
    // The ring adds 3 pixels on each side: radius 18 gives a square of 42 with corners of 21,
    // radius 22 one of 50 with corners of 25. The layout margins of 3 leave exactly the avatar's
    // diameter inside.
    const int radius = narrow ? 18 : 22;
    ring->setFixedSize(2 * radius + 6, 2 * radius + 6);
    ring->setStyleSheet(
        QStringLiteral("#avatarRing { border-radius: %1px; background:"
                       " qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %2,"
                       " stop:1 %3); }")
            .arg(radius + 3)
            .arg(theme::color(look::indigo).name(), theme::color(look::sky).name()));
    auto *ringLayout = new QVBoxLayout(ring);
    ringLayout->setContentsMargins(3, 3, 3, 3);
    auto *avatar = new ProfileAvatar(ring);
    avatar->setName(m_userName);
    avatar->setRadius(radius);
    avatar->setFontSize(narrow ? 15 : 18);
    avatar->setBackgroundColor(theme::color(look::brandBlue));
    avatar->setForegroundColor(theme::color(look::white));
    avatar->setPreviewOnTap(true);
    ringLayout->addWidget(avatar);
    row->addWidget(ring, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(homeLabel(QStringLiteral("Welcome back,"), look::muted, 13, 500, header));
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    QLabel *name = homeLabel(m_userName.isEmpty() ? QStringLiteral("User") : m_userName, look::ink,
                             narrow ? 18 : 22, 800, header);
    name->setObjectName(QStringLiteral("homeUserName"));
    nameRow->addWidget(name, 0);
    QLabel *chip =
        homeLabel(icons::glyph(QStringLiteral("badge")), look::brandBlue, 14, 400, header);
    // The glyph exists in the icon font only, so this replaces the text font that homeLabel() has
    // set.
    chip->setFont(icons::font(14));
    nameRow->addWidget(chip);
    QLabel *role = homeLabel(m_roleLabel.isEmpty() ? QStringLiteral("MEMBER") : m_roleLabel,
                             look::brandBlue, 11, 700, header);
    role->setObjectName(QStringLiteral("homeRoleChip"));
    nameRow->addWidget(role);
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    row->addLayout(texts, 1);
    return header;
}

// The overview has three forms: failure alone when there are no figures, figures under a notice
// when the last refresh failed, and figures alone. The mini cards come from the summary requests,
// so they stand below whichever one applies.
QWidget *CrmHomeScreen::buildSummaryBlock(int width, QWidget *parent)
{
    QPointer<CrmHomeScreen> self(this);
    const auto opener = [self](const crm_home::Target &target) {
        if (self)
            self->open(target);
    };
    const QList<crm_home::OverviewMetric> metrics = crm_home::overviewMetrics(m_access, m_stats);
    const QList<crm_home::MiniCard> cards =
        crm_home::miniCards(m_access, m_figures, m_summaryLoaded);
    if (metrics.isEmpty() && cards.isEmpty())
        return nullptr;
    auto *block = new QWidget(parent);
    block->setObjectName(QStringLiteral("summaryBlock"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    if (!metrics.isEmpty() && m_statsError && !m_stats) {
        // Never dashes that read as figures: the failure, with Retry.
        auto *failed = new LoadedStateView(nullptr, block);
        failed->setObjectName(QStringLiteral("overviewState"));
        failed->setMinimumHeight(150);
        failed->fail(failed->begin(), *m_statsError);
        connect(failed, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
        column->addWidget(failed);
    } else if (!metrics.isEmpty()) {
        const QJsonObject stats = m_stats.value_or(QJsonObject());
        // Takes JSON numbers only; a missing key or a number sent as text, such as "1250", reads
        // as 0.0.
        const auto real = [&stats](const char *key) {
            const QJsonValue v = stats.value(QLatin1String(key));
            return v.isDouble() ? v.toDouble() : 0.0;
        };
        // Created without a parent, as its place depends on the branch below: inside the state
        // view, or directly in the block.
        auto *panel = new BusinessOverviewPanel(metrics, crm_home::overviewPills(stats),
                                                real("sales_amount"), real("payment_amount"),
                                                width >= look::narrowBelow, opener);
        if (m_statsError) {
            // A failed refresh: the last figures under the notice that they are not current.
            auto *kept = new LoadedStateView(panel, block);
            kept->setObjectName(QStringLiteral("overviewState"));
            // The view has to reach its success state first. A failure reported on a reload then
            // leaves the panel on show, while a failure straight after begin(), as above, stands
            // alone.
            kept->succeed(kept->begin(), 1);
            kept->fail(kept->beginReload(), *m_statsError);
            connect(kept, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
            column->addWidget(kept);
        } else {
            panel->setParent(block);
            column->addWidget(panel);
        }
    }
    if (!cards.isEmpty()) {
        auto *grid = new TileGrid(look::miniCardStep, look::miniCardHeight, block);
        grid->setObjectName(QStringLiteral("miniCards"));
        for (const crm_home::MiniCard &card : cards) {
            auto *tile =
                new MiniStatCard(card.icon, card.title, card.value, theme::color(card.tone));
            tile->setObjectName(QStringLiteral("miniCard:") + card.key);
            // Copied for the click handler, because card refers into a local list that is gone
            // when this method returns.
            const crm_home::Target target = card.target;
            route_gate::bind(tile, target.route);
            connect(tile, &QAbstractButton::clicked, this, [this, target] { open(target); });
            grid->addTile(tile);
        }
        column->addWidget(grid);
    }
    return block;
}

QWidget *CrmHomeScreen::buildNothingToShowCard(QWidget *parent)
{
    auto *card = new QWidget(parent);
    card->setObjectName(QStringLiteral("nothingToShowCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The id selector confines background and border to the card; without it the labels inside
    // would inherit both.
    card->setStyleSheet(QStringLiteral("#nothingToShowCard { background: white; border-radius:"
                                       " 16px; border: 1px solid #E2E8F0; }"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(6);
    QString title = QStringLiteral("Welcome back");
    if (!m_userName.isEmpty())
        title += QStringLiteral(", ") + m_userName;
    QLabel *heading = homeLabel(title, look::ink, 17, 800, card);
    heading->setObjectName(QStringLiteral("nothingTitle"));
    column->addWidget(heading);
    QLabel *line = homeLabel(
        QStringLiteral("No summary figures are enabled for ") +
            (m_roleLabel.isEmpty() ? QStringLiteral("your role") : m_roleLabel) + QLatin1Char('.'),
        look::ink, 13, 600, card);
    line->setObjectName(QStringLiteral("nothingLine"));
    column->addWidget(line);
    QLabel *paragraph = homeLabel(
        QStringLiteral("Your work is in the menu — open the CRM dock to reach the screens you have "
                       "access to. Ask an admin if something you need is missing."),
        look::muted, 13, 400, card);
    paragraph->setWordWrap(true);
    column->addWidget(paragraph);
    return card;
}

QWidget *CrmHomeScreen::buildQuickActions(QWidget *parent)
{
    auto *grid = new TileGrid(look::quickActionStep, look::quickActionHeight, parent);
    grid->setObjectName(QStringLiteral("quickActions"));
    // Depends on the access alone, so the actions are offered even when statistics or summary
    // figures have failed.
    const QList<crm_home::QuickAction> actions = crm_home::quickActions(m_access);
    for (int i = 0; i < actions.size(); ++i) {
        const crm_home::QuickAction &action = actions[i];
        // The colour follows the position in the list and not the action, so the same action can
        // look different for a role that has fewer actions before it.
        const auto [from, to] = quickActionColours(i);
        auto *tile = new QuickActionTile(action.icon, action.label, from, to);
        tile->setObjectName(QStringLiteral("quickAction:") + action.key);
        const crm_home::Target target = action.target;
        route_gate::bind(tile, target.route);
        connect(tile, &QAbstractButton::clicked, this, [this, target] { open(target); });
        grid->addTile(tile);
    }
    return grid;
}
