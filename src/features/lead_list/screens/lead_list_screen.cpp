/*
 * Runs the lead list screen: it builds the wide or compact set of widgets and keeps them in step
 * with LeadListState, which holds the leads, the filter and the selection. User input goes to the
 * state, and the state's signals come back through syncPhase and sync, which rewrite the widgets
 * from it. Crossing the compact width rebuilds the view inside a body that stays. The detail pane
 * is built ahead in small parts, and the first reveal waits until the hidden content is filled and
 * laid out. Coroutines check after a wait that the screen still exists.
 */
#include "features/lead_list/screens/lead_list_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/api_client.h"
#include "core/session/live_state.h"
#include "core/session/role_helper.h"
#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/effects.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/campaigns/widgets/campaigns_panel.h"
#include "features/lead_list/models/lead_filter_proxy.h"
#include "features/lead_list/services/lead_bulk_actions.h"
#include "features/lead_list/services/lead_list_state.h"
#include "features/lead_list/services/lead_rows_controller.h"
#include "features/lead_list/widgets/follow_up_modal.h"
#include "features/lead_list/widgets/lead_contact_sheets.h"
#include "features/lead_list/widgets/lead_detail_view.h"
#include "features/lead_list/widgets/lead_filter_chip.h"
#include "features/lead_list/widgets/lead_filter_controls.h"
#include "features/lead_list/widgets/lead_list_bars.h"
#include "features/lead_list/widgets/lead_list_snack.h"
#include "features/lead_list/widgets/lead_rows.h"
#include "features/lead_list/widgets/layout_barrier.h"
#include "features/lead_list/widgets/ledger_row_look.h"
#include "features/leads/leads_routes.h"
#include "features/leads/services/lead_send.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/widgets/lead_chat_dock.h"
#include "features/leads/widgets/lead_sheet.h"
#include "features/leads/widgets/ledger_look.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

namespace screen_look {
inline constexpr QRgb white = palette::white;
inline constexpr QRgb rule = palette::slate200;
inline constexpr QRgb grey = palette::slate500;
inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb brand = palette::brandBlue;
inline constexpr QRgb chipActive = palette::blueTint;
inline constexpr qreal titleSize = 15.5;
inline constexpr int stripPaddingH = 12;
inline constexpr int stripPaddingV = 8;
inline constexpr int gap = 8;
inline constexpr int headerGap = 10;
inline constexpr int chatButtonInset = 16;
inline constexpr int fadeMs = 250;
// A frame: the pane's warm-up parts and the wait for a filling pane are this far apart, so
// that each takes an event-loop turn of its own.
inline constexpr int frameMs = 16;
inline constexpr qreal sheetHeight = 0.75;
inline constexpr int spinnerSize = 32;
} // namespace screen_look

// A function-local static is made on first use, so a factory can be set from other start-up code
// whatever the order in which static objects are initialized.
lead_list_screen::FrameFactory &frameFactory()
{
    static lead_list_screen::FrameFactory factory;
    return factory;
}

lead_list_screen::ChatAccessCheck &chatAccessCheck()
{
    static lead_list_screen::ChatAccessCheck check;
    return check;
}

QWidget *rule(Qt::Orientation orientation, QWidget *parent)
{
    auto *line = new QWidget(parent);
    if (orientation == Qt::Vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    // Without this a plain child widget does not paint the palette's Window colour, and the line
    // would be invisible.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, ledger::color(screen_look::rule));
    line->setPalette(pal);
    return line;
}

// A widget named name under parent, laid out by a Box edge to edge without spacing.
template <class Box> Box *bareBox(QWidget *parent, const QString &name)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    auto *box = new Box(widget);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // The layout is returned rather than the widget; callers reach the widget through
    // parentWidget().
    return box;
}

QWidget *whiteStrip(QWidget *parent)
{
    auto *strip = new QWidget(parent);
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, ledger::color(screen_look::white));
    strip->setPalette(pal);
    return strip;
}

// The restored copy of a lost lead: New again, with its loss and contact record cleared.
Lead restoredCopy(const Lead &lead)
{
    // Starts from the whole lead, so fields not named below, such as its products, follow-up date
    // and assignee, keep their values.
    Lead copy = lead;
    copy.status = QStringLiteral("NEW");
    copy.lostProduct.clear();
    copy.lostDetail.clear();
    copy.lostNote.clear();
    copy.contactOutcome.clear();
    copy.contactAttempts = 0;
    copy.isNurture = false;
    copy.numberCheckPending = false;
    copy.nextAttemptAt.reset();
    return copy;
}

QString withoutExceptionPrefix(QString text)
{
    // Takes out each occurrence, not just a leading one: "Exception: no network" becomes "no
    // network".
    return text.remove(QStringLiteral("Exception: "));
}

} // namespace

namespace lead_list_screen {

void setFrameFactory(FrameFactory factory)
{
    // The screen's constructor reads the factory once, so it has to be set before a screen is
    // made; screens already up keep their frame.
    frameFactory() = std::move(factory);
}

void setChatAccessCheck(ChatAccessCheck check)
{
    chatAccessCheck() = std::move(check);
}

} // namespace lead_list_screen

LeadListScreen::LeadListScreen(std::optional<qint64> openLeadId, QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("leadListScreen"));
    // The CRM notification category bar stays idle while the lead list is up.
    crmShellActive = false;

    // The order matters from here on: the controls and the rows controller take the state, the
    // bulk actions take the controller, and the view built at the end of the constructor uses all
    // of them.
    m_state = new LeadListState(this, openLeadId);
    m_restoreSend =
        new send::SendGuard(this, {QStringLiteral("the lead"), QStringLiteral("restored")});
    m_restoreSend->setShowsErrors(false); // shown in the list's own look
    m_controls = new LeadFilterControls(m_state, this);
    m_rowsController = new LeadRowsController(this, m_state);
    m_bulk = new LeadBulkActions(this, m_rowsController);

    m_searchDebounce = new QTimer(this);
    m_searchDebounce->setSingleShot(true);
    m_searchDebounce->setInterval(lead_list_bars::searchDebounceMs);
    connect(m_searchDebounce, &QTimer::timeout, this, &LeadListScreen::runSearch);

    // The body survives the frame's rebuilds: each new holder takes it over.
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("leadListBody"));
    // Made without a parent; m_loaded takes it as the content it shows once the leads are ready.
    m_content = new QWidget;
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    m_loaded = new LoadedStateView(m_content, m_body);
    m_loaded->setObjectName(QStringLiteral("leadListLoaded"));
    connect(m_loaded, &LoadedStateView::retryRequested, this, [this] { m_state->retry(); });
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(m_loaded);

    // The frame holds these callbacks and may call them while or after the screen goes, so they
    // carry a guarded pointer and not a bare this.
    QPointer<LeadListScreen> self(this);
    lead_list_screen::FrameOptions frame;
    frame.title = tr("My Leads");
    frame.builder = [self](bool wide) { return self ? self->buildBody(wide) : nullptr; };
    frame.onLeadAdded = [self](std::optional<qint64> leadId) {
        if (self)
            detach(self->m_state->onLeadAdded(leadId));
    };
    // This lambda is no coroutine itself: it hands back the task of manualRefresh. A coroutine
    // lambda reads its captures through the closure object, which may be gone once it resumes.
    // With the screen gone, a task that ends at once is returned.
    frame.onRefresh = [self]() -> QCoro::Task<> {
        if (!self)
            return []() -> QCoro::Task<> { co_return; }();
        return self->manualRefresh();
    };
    frame.headerContent = buildHeaderRow();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Without a factory the header and the body are simply stacked. The builder has to run after
    // m_body is made, since it places that widget in its holder.
    if (frameFactory()) {
        m_frame = frameFactory()(frame, this);
    } else {
        m_frame = new QWidget(this);
        auto *plain = new QVBoxLayout(m_frame);
        plain->setContentsMargins(0, 0, 0, 0);
        plain->setSpacing(0);
        frame.headerContent->setParent(m_frame);
        plain->addWidget(frame.headerContent);
        plain->addWidget(frame.builder(true), 1);
    }
    outer->addWidget(m_frame);

    connect(m_state, &LeadListState::phaseChanged, this, [this] { syncPhase(); });
    connect(m_state, &LeadListState::stateChanged, this, [this] { sync(); });
    connect(m_state, &LeadListState::lostLoadingChanged, this, [this] { syncBars(); });
    connect(m_state, &LeadListState::fadeIn, this, [this] {
        // The content fades in as it is revealed (after the pane is filled, see syncPhase).
        if (m_loaded->phase() == LoadedStateView::Phase::Rows)
            effects::revealIn(m_content, screen_look::fadeMs);
        else
            m_fadePending = true;
    });
    connect(m_rowsController, &LeadRowsController::selectionChanged, this, [this] { syncBars(); });

    // Back from the narrow detail page returns to the list instead of leaving the screen.
    Navigator::setBackHandler(this, [self] { return self && self->closeMobileDetail(); });

    // The view is built before the load starts, so that answers of the state find their widgets in
    // place. The two loads run on their own and are not waited for.
    updateLayout();
    syncPhase();
    declareOpeners();
    detach(m_state->start());
    detach(loadLeadChatAccess());
}

LeadListScreen::~LeadListScreen() = default;

namespace {

// Presses and releases the left button in the middle of the first shown widget named name
// inside root, as a user would.
void tapShown(const QWidget *root, const QString &name)
{
    const QList<QWidget *> found = root->findChildren<QWidget *>(name);
    // A rebuilt view can leave an old widget of the same name waiting for deletion. It is already
    // hidden, so the visibility test passes over it.
    for (QWidget *w : found) {
        if (!w->isVisible())
            continue;
        QPointer<QWidget> target(w);
        const QPointF at = QRectF(w->rect()).center();
        const QPointF global = w->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
        // The press may close or rebuild the part that holds the widget, which would leave nothing
        // to send the release to.
        if (!target)
            return;
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(w, &release);
        return;
    }
}

} // namespace

void LeadListScreen::declareOpeners()
{
    const QList<QPair<QString, QString>> openers{
        {QStringLiteral("status filter"), QStringLiteral("statusChip")},
        {QStringLiteral("user filter"), QStringLiteral("userChip")},
        {QStringLiteral("date filter"), QStringLiteral("dateChip")},
        {QStringLiteral("star filter"), QStringLiteral("quickChipStar")},
        {QStringLiteral("product filter"), QStringLiteral("quickChipProduct")},
        {QStringLiteral("type filter"), QStringLiteral("quickChipType")},
        {QStringLiteral("source filter"), QStringLiteral("quickChipSource")},
        {QStringLiteral("filters panel"), QStringLiteral("filterTrigger")},
        {QStringLiteral("lead status menu"), QStringLiteral("statusPill")},
        {QStringLiteral("follow-up"), QStringLiteral("followUpButton")},
    };
    // The widget is looked up by name when the opener runs, not now: buildView replaces the chips
    // and buttons, and a pointer taken here would go stale.
    for (const auto &[name, control] : openers)
        screen_openers::declare(this, name, [this, control] { tapShown(this, control); });
}

bool LeadListScreen::isLive() const
{
    return m_live->isLive();
}

LeadRows *LeadListScreen::rows() const
{
    return m_rows;
}

LeadDetailView *LeadListScreen::detailPane() const
{
    // A pane marked afresh stands for no selected lead (it is still blank, or hidden since the
    // selection was cleared), so callers are told there is none.
    return m_detailAfresh ? nullptr : m_detail.data();
}

LeadCountBar *LeadListScreen::countBar() const
{
    return m_countBar;
}

LeadStatStrip *LeadListScreen::statStrip() const
{
    return m_statStrip;
}

LeadChatDock *LeadListScreen::chatDock() const
{
    return m_chatDock;
}

LeadChatButton *LeadListScreen::chatButton() const
{
    return m_chatButton;
}

LeadSearchField *LeadListScreen::searchField() const
{
    return isCompact() ? m_compactSearch.data() : m_headerSearch.data();
}

QWidget *LeadListScreen::buildBody(bool)
{
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the body to the new layout moves it out of the previous holder, so it is not deleted
    // with that one.
    layout->addWidget(m_body);
    // A change of parent hides a widget, so the body has to be shown again.
    m_body->show();
    return holder;
}

QWidget *LeadListScreen::buildHeaderRow()
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("leadListHeaderRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(screen_look::headerGap);
    m_headerSearch = new LeadSearchField(false, row);
    m_headerSearch->setFixedWidth(lead_list_bars::searchWidthWide);
    connect(m_headerSearch, &LeadSearchField::textEdited, this, &LeadListScreen::onSearchChanged);
    layout->addWidget(m_headerSearch);
    layout->addWidget(m_controls->dateChip(false, row));
    layout->addStretch(1);
    m_headerRow = row;
    return row;
}

void LeadListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLayout();
}

void LeadListScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateLayout();
}

void LeadListScreen::updateLayout()
{
    // The window's width decides, not the screen's own, so side parts of the frame do not shift
    // the limit.
    const int windowWidth = window() ? window()->width() : width();
    const bool compact = windowWidth < lead_list_bars::compactBelow;
    // Resizes that stay on one side of the limit end here. This keeps buildView, which throws away
    // the pane and the rows, to real changes of layout.
    if (m_compact == compact)
        return;
    m_compact = compact;
    m_rowsController->setCompact(compact);
    if (m_headerRow)
        m_headerRow->setVisible(!compact);
    buildView();
}

void LeadListScreen::buildView()
{
    for (QWidget *old :
         {m_topBar.data(), static_cast<QWidget *>(m_statStrip.data()), m_view.data()}) {
        // Just one layout's widgets exist at a time, so some of these are null.
        if (!old)
            continue;
        m_contentLayout->removeWidget(old);
        old->hide();
        // Deletion waits for the event loop, because the change of layout may come from inside an
        // event of one of these widgets.
        old->deleteLater();
    }
    // The old widgets live on until the event loop deletes them, so guarded pointers would not be
    // null yet. They are cleared by hand, since the sync methods take a non-null pointer to mean
    // that the widget belongs to the current layout.
    m_topBar = nullptr;
    m_statStrip = nullptr;
    m_view = nullptr;
    m_compactSearch = nullptr;
    m_rows = nullptr;
    m_countBar = nullptr;
    m_detailHolder = nullptr;
    m_detailPage = nullptr;
    m_placeholder = nullptr;
    m_campaignChip = nullptr;
    m_filterTrigger = nullptr;
    m_selectButton = nullptr;
    m_detail = nullptr;
    m_detailAfresh = false;
    // Also disarms a timer that warmDetail set for the previous pane: it finds the flag false and
    // does nothing.
    m_fillWhenBuilt = false;
    m_chatDock = nullptr;
    m_chatButton = nullptr;
    m_campaigns = nullptr;
    m_mobilePages = nullptr;
    if (isCompact()) {
        m_topBar = buildTopBar();
        m_contentLayout->addWidget(m_topBar);
        m_statStrip = new LeadStatStrip(m_content);
        connect(m_statStrip, &LeadStatStrip::quickFilterToggled, this,
                &LeadListScreen::toggleQuickFilter);
        m_contentLayout->addWidget(m_statStrip);
        m_contentLayout->addWidget(rule(Qt::Horizontal, m_statStrip));
        m_view = buildMobileView();
    } else {
        m_view = buildDesktopView();
    }
    m_contentLayout->addWidget(m_view, 1);
    syncSearchFields();
    sync();
    // With a lead selected, sync has already made the pane. Otherwise a blank one is started on
    // the next turn, after the view itself is up.
    if (!m_detail)
        QTimer::singleShot(0, this, &LeadListScreen::warmDetail);
}

QWidget *LeadListScreen::buildCampaignsPanel(bool inSheet, QWidget *parent)
{
    // Makes the panel for the wide layout's column or for the compact sheet. Both callers cast the
    // result back to CampaignsPanel, so the panel itself has to be what is returned. The selected
    // signal is left to them, as the sheet must close before the filter changes.
    CampaignsPanel::Options options;
    options.selectedCampaignId = m_state->filter().campaignId;
    options.inSheet = inSheet;
    if (!inSheet)
        options.headerAction = m_controls->userChip(60, parent);
    options.campaignCounts = m_state->userCampaignCounts();
    options.allLeadsCount = m_state->userLeadTotal();
    auto *panel = new CampaignsPanel(options, parent);
    connect(panel, &CampaignsPanel::selectedName, this,
            [this](std::optional<QString> name) { m_state->setCampaignName(std::move(name)); });
    return panel;
}

void LeadListScreen::wireRows()
{
    // Needs m_rows to be set. Both layouts call this, so count bar, refresh, filters panel and
    // bulk actions behave alike in them.
    m_countBar = new LeadCountBar;
    connect(m_countBar, &LeadCountBar::numberCheckToggled, this,
            &LeadListScreen::toggleNumberCheckOnly);
    m_rows->setCountBar(m_countBar);
    connect(m_rows, &LeadRows::refreshRequested, this, [this] { detach(refresh()); });
    connect(m_rows, &LeadRows::filtersPanelRequested, this,
            [this] { detach(m_controls->openFiltersPanel()); });
    m_bulk->connectTo(m_rows, m_controls);
}

QWidget *LeadListScreen::buildDesktopView()
{
    auto *row = bareBox<QHBoxLayout>(m_content, QStringLiteral("leadListDesktop"));
    QWidget *view = row->parentWidget();

    auto *panel = static_cast<CampaignsPanel *>(buildCampaignsPanel(false, view));
    connect(panel, &CampaignsPanel::selected, this,
            [this](std::optional<qint64> id) { m_state->onCampaignSelected(id); });
    m_campaigns = panel;
    // Its answers come in while the content is still hidden, not while it fades in.
    panel->start();
    row->addWidget(panel);
    row->addWidget(rule(Qt::Vertical, view));

    m_rows = new LeadRows(m_rowsController, false, view);
    // The rows column keeps its width; the detail page, added with stretch 1, takes up what is
    // left.
    m_rows->setFixedWidth(ledger_row::columnWidth);
    // The header row scales down as a whole where the column is narrower than it (LeadRows).
    auto *quick = new QWidget;
    quick->setObjectName(QStringLiteral("quickFilterRow"));
    quick->setAutoFillBackground(false);
    auto *quickRow = new QHBoxLayout(quick);
    quickRow->setContentsMargins(0, 0, 0, 0);
    quickRow->setSpacing(4);
    for (auto kind : {LeadFilterControls::Quick::Star, LeadFilterControls::Quick::Product,
                      LeadFilterControls::Quick::Type, LeadFilterControls::Quick::Source})
        quickRow->addWidget(m_controls->quickFilterChip(kind, quick));
    m_rows->setFilterChips(m_controls->statusChip(nullptr), quick);
    wireRows();
    // The rows and the detail pane each lay out on their own: a change inside one (a figure,
    // another lead) never lays out the whole screen.
    auto *rowsPage = new LayoutBarrier(view);
    rowsPage->setContent(m_rows);
    row->addWidget(rowsPage);
    row->addWidget(rule(Qt::Vertical, view));

    row->addWidget(buildDetailPage(view), 1);
    // The label exists only after buildDetailPage has run, so its colour is set here.
    m_placeholder->setStyleSheet(
        QStringLiteral("color:%1;").arg(ledger::color(screen_look::grey).name()));

    m_chatDock = new LeadChatDock(view);
    // Hidden until syncChat finds both chat access and a selected lead.
    m_chatDock->hide();
    row->addWidget(m_chatDock);
    return view;
}

QWidget *LeadListScreen::buildDetailPage(QWidget *parent)
{
    // The holder keeps the placeholder and the pane in one layout. syncDetail decides which of the
    // two shows, so the pane can be refilled while the placeholder stands in for it.
    m_detailHolder = new QWidget(parent);
    m_detailHolder->setObjectName(QStringLiteral("leadDetailHolder"));
    auto *holder = new QVBoxLayout(m_detailHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new QLabel(m_detailHolder);
    m_placeholder->setObjectName(QStringLiteral("leadDetailPlaceholder"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    holder->addWidget(m_placeholder);
    auto *detailPage = new LayoutBarrier(parent);
    detailPage->setContent(m_detailHolder);
    m_detailPage = detailPage;
    return detailPage;
}

QWidget *LeadListScreen::buildMobileView()
{
    auto *pages = new QStackedWidget(m_content);
    pages->setObjectName(QStringLiteral("leadListMobile"));
    m_rows = new LeadRows(m_rowsController, true, pages);
    wireRows();
    pages->addWidget(m_rows);

    QWidget *detailPage = buildDetailPage(pages);
    // The chat button sits in no layout: syncChat places it from the holder's size. The filter
    // tells when that size changes; without it the button would stay where the old corner was.
    m_detailHolder->installEventFilter(this);
    pages->addWidget(detailPage);

    m_chatButton = new LeadChatButton(m_detailHolder);
    m_chatButton->hide();
    m_mobilePages = pages;
    return pages;
}

QWidget *LeadListScreen::buildTopBar()
{
    auto *column = bareBox<QVBoxLayout>(m_content, QStringLiteral("leadListTopBar"));
    QWidget *bar = column->parentWidget();

    // Title strip.
    QWidget *title = whiteStrip(bar);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(screen_look::stripPaddingH, screen_look::stripPaddingV,
                                 screen_look::stripPaddingH, screen_look::stripPaddingV);
    titleRow->setSpacing(6);
    auto *heading = new QLabel(tr("My Leads"), title);
    heading->setFont(ledger::displayFont(screen_look::titleSize, theme::weightBold));
    titleRow->addWidget(heading, 1);
    titleRow->addWidget(m_controls->userChip(90, title));
    auto *chip = new QToolButton(title);
    chip->setObjectName(QStringLiteral("campaignChip"));
    chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setMaximumWidth(lead_list_bars::campaignChipMaxWidth);
    connect(chip, &QToolButton::clicked, this, [this] { detach(openCampaignsSheet()); });
    m_campaignChip = chip;
    titleRow->addWidget(chip);
    column->addWidget(title);
    column->addWidget(rule(Qt::Horizontal, bar));

    // Search strip.
    QWidget *search = whiteStrip(bar);
    auto *searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(screen_look::stripPaddingH, screen_look::stripPaddingV,
                                  screen_look::stripPaddingH, screen_look::stripPaddingV);
    searchRow->setSpacing(screen_look::gap);
    m_compactSearch = new LeadSearchField(true, search);
    connect(m_compactSearch, &LeadSearchField::textEdited, this, &LeadListScreen::onSearchChanged);
    searchRow->addWidget(m_compactSearch, 1);
    searchRow->addWidget(m_controls->dateChip(true, search));
    m_filterTrigger = new LeadRoundButton(QStringLiteral("tune_rounded"), tr("Filters"), search);
    m_filterTrigger->setObjectName(QStringLiteral("filterTrigger"));
    connect(m_filterTrigger, &QToolButton::clicked, this,
            [this] { detach(m_controls->openFiltersPanel()); });
    searchRow->addWidget(m_filterTrigger);
    if (RoleHelper::canAddLead(m_state->role())) {
        auto *add = new LeadRoundButton(QStringLiteral("add_rounded"), tr("Add lead"), search);
        add->setObjectName(QStringLiteral("addLeadButton"));
        add->setFilled(true);
        // The panel runs as a detached coroutine, since a click handler cannot wait for it.
        connect(add, &QToolButton::clicked, this, [this] { detach(openAddLeadPanel()); });
        searchRow->addWidget(add);
    }
    column->addWidget(search);
    column->addWidget(rule(Qt::Horizontal, bar));

    column->addWidget(buildMobileFilterRow(bar));
    column->addWidget(rule(Qt::Horizontal, bar));
    return bar;
}

QWidget *LeadListScreen::buildMobileFilterRow(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("mobileFilterRow"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No bars are drawn, but the strip can still be scrolled where the chips are wider than the
    // window.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    QWidget *strip = whiteStrip(scroll);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(screen_look::stripPaddingH, 6, screen_look::stripPaddingH, 6);
    row->setSpacing(6);
    row->addWidget(m_controls->statusChip(strip));
    for (auto kind : {LeadFilterControls::Quick::Star, LeadFilterControls::Quick::Product,
                      LeadFilterControls::Quick::Type, LeadFilterControls::Quick::Source})
        row->addWidget(m_controls->quickFilterChip(kind, strip));
    auto *select = new QToolButton(strip);
    select->setObjectName(QStringLiteral("mobileSelectButton"));
    select->setToolTip(tr("Select"));
    select->setAutoRaise(true);
    select->setCheckable(true);
    connect(select, &QToolButton::clicked, this,
            [this] { m_rowsController->toggleSelectionMode(); });
    m_selectButton = select;
    row->addWidget(select);
    row->addStretch(1);
    scroll->setWidget(strip);
    // Taken after the chips and the button are in, since the hint follows from them. The fixed
    // height keeps the scroll area from claiming the room of the rows.
    scroll->setFixedHeight(strip->sizeHint().height());
    return scroll;
}

// Brings m_loaded to the phase of the state, and may be called again at any time. For the first
// reveal it works as a chain of short turns: each unfinished step sets a timer that calls this
// method anew, and the phase is read afresh, so a failure in between takes over. The steps are
// waiting for the pane, laying out, settling, then showing.
void LeadListScreen::syncPhase()
{
    // The state runs the loads (a reload keeps the rows until its answer); the view shows
    // its phase.
    switch (m_state->phase()) {
    case LeadListState::Phase::Loading:
        // Try again over rows not current keeps them on show while it runs.
        if (m_loaded->phase() != LoadedStateView::Phase::Loading)
            m_loadedRun = m_loaded->phase() == LoadedStateView::Phase::Stale
                              ? m_loaded->beginReload()
                              : m_loaded->begin();
        break;
    case LeadListState::Phase::Failed:
        // A failed reload of the rows on show keeps them under the not-current notice; any
        // other failure shows alone.
        if (m_loaded->phase() != LoadedStateView::Phase::Loading)
            m_loadedRun = m_state->failedReload() ? m_loaded->beginReload() : m_loaded->begin();
        else if (!m_state->failedReload() && m_loaded->showsRows())
            m_loadedRun = m_loaded->begin();
        m_loaded->fail(m_loadedRun, m_state->errorMessage());
        break;
    case LeadListState::Phase::Ready:
        // Already revealed. This also ends the chain when two timers were pending and the first
        // one did the work.
        if (m_loaded->phase() == LoadedStateView::Phase::Rows)
            break;
        // The content is revealed with the pane whole: a pane still filling for the first lead
        // (a step a frame) is waited for, so that no half-filled pane is ever shown.
        if (m_detail && (m_detail->isFilling() || m_fillWhenBuilt) &&
            m_revealWaits < kRevealWaitLimit) {
            // The count bounds the wait, so a pane that never reports itself whole cannot keep the
            // list hidden. It is set back to 0 at the reveal.
            ++m_revealWaits;
            QTimer::singleShot(screen_look::frameMs, this, [this] { syncPhase(); });
            break;
        }
        if (!m_contentLaidOut) {
            // The content is laid out while still hidden, on turns before it shows, so that
            // the turn revealing it only shows and paints it.
            if (layOutHidden(m_content, m_loaded->size(), m_hiddenPass)) {
                // Stays true from here on, so later loads go straight to the reveal. The pass is
                // emptied because the settling below uses it again from its start.
                m_contentLaidOut = true;
                m_hiddenPass = {};
            }
            QTimer::singleShot(screen_look::frameMs, this, [this] { syncPhase(); });
            break;
        }
        // What the widgets do once laid out (their resizes, the rows' item layout) on turns
        // of their own too, again while what that set off (a scroll bar shown) moved them again.
        if (m_settleRounds < kSettleLimit) {
            // Round 0 also lays out the item views; later rounds only send moves and resizes still
            // owed. False means that the pass needs another turn and keeps its place.
            if (!settleHidden(m_content, m_settleRounds == 0, m_hiddenPass)) {
                QTimer::singleShot(screen_look::frameMs, this, [this] { syncPhase(); });
                break;
            }
            // Reads what the round sent and empties the pass in one step. If something was sent,
            // it may have moved other widgets, so one more round looks again, up to kSettleLimit.
            // A round that sent nothing goes on to the reveal in this same turn.
            if (std::exchange(m_hiddenPass, {}).sent) {
                ++m_settleRounds;
                QTimer::singleShot(screen_look::frameMs, this, [this] { syncPhase(); });
                break;
            }
            m_settleRounds = kSettleLimit; // nothing was left to send
        }
        m_revealWaits = 0;
        if (m_loaded->phase() != LoadedStateView::Phase::Loading)
            m_loadedRun = m_loaded->phase() == LoadedStateView::Phase::Stale
                              ? m_loaded->beginReload()
                              : m_loaded->begin();
        // The content holds the bars with the rows, which word an empty list themselves; the
        // count bar tells the unreadable leads.
        m_loaded->succeed(m_loadedRun, 1);
        // Cleared as it is read, so one request for a fade plays once.
        if (std::exchange(m_fadePending, false))
            effects::revealIn(m_content, screen_look::fadeMs);
        break;
    }
}

namespace {

// The work of one turn on the hidden content.
constexpr qint64 kHiddenSliceNs = 4'000'000;

// Runs work on the pass's widgets from where it stopped until the slice is spent; true once
// every widget had it.
template<typename Pass, typename Work>
bool runSlice(Pass &pass, QWidget *root, Work &&work)
{
    QElapsedTimer clock;
    clock.start();
    // The widgets are gathered on the first turn of a pass and walked by index afterwards, so
    // widgets created later wait for the next pass. Windows are left out: popups lay themselves
    // out when they open.
    if (!pass.begun) {
        pass.begun = true;
        const QList<QWidget *> all = root->findChildren<QWidget *>();
        pass.widgets.reserve(all.size());
        for (QWidget *w : all)
            if (!w->isWindow())
                pass.widgets << w;
    }
    while (pass.next < pass.widgets.size()) {
        if (QWidget *w = pass.widgets.at(pass.next++))
            work(w);
        // The clock is read after the work, so each call handles at least one entry and the pass
        // ends however slow a widget is. With 4 ms a turn and 16 ms between turns, most of the
        // time stays free for input.
        if (clock.nsecsElapsed() >= kHiddenSliceNs)
            break;
    }
    return pass.next >= pass.widgets.size();
}

} // namespace

bool LeadListScreen::layOutHidden(QWidget *root, QSize size, HiddenPass &pass)
{
    // Only the first turn of a pass sizes the root. It gets the size it will have when shown,
    // otherwise the layout done here would be thrown away at the reveal.
    if (!pass.begun) {
        root->resize(size);
        if (root->layout())
            root->layout()->activate();
    }
    // Parents before their children: each layout places its widgets, then theirs place their own.
    return runSlice(pass, root, [](QWidget *w) {
        if (w->layout())
            w->layout()->activate();
    });
}

bool LeadListScreen::settleHidden(QWidget *root, bool layOutItems, HiddenPass &pass)
{
    // Reached on the call after the last slice: the walk itself answers false when items are to be
    // laid out, which brings the caller back here on a fresh turn.
    if (layOutItems && pass.begun && pass.next >= pass.widgets.size()) {
        // The item views on a turn of their own: an item view lays its items out when shown
        // (for every row of a long list); done here, at its size, the reveal finds nothing
        // left to do.
        for (QAbstractItemView *view : root->findChildren<QAbstractItemView *>()) {
            if (!view->isWindow() && view->model()) {
                view->doItemsLayout();
                // Counts as something sent, because laying out items can show a scroll bar, whose
                // resizes the next round has to deliver.
                pass.sent = true;
            }
        }
        return true;
    }
    // The moves and resizes a hidden widget owes itself (a scroll area fits its bars to them),
    // sent now rather than when it shows.
    const bool done = runSlice(pass, root, [&pass](QWidget *w) {
        if (w->testAttribute(Qt::WA_PendingMoveEvent)) {
            QMoveEvent move(w->pos(), w->pos());
            QCoreApplication::sendEvent(w, &move);
            // Qt sends the owed event at show while this attribute is set. Clearing it keeps the
            // widget from getting the same event twice.
            w->setAttribute(Qt::WA_PendingMoveEvent, false);
            pass.sent = true;
        }
        if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
            QResizeEvent resize(w->size(), QSize());
            QCoreApplication::sendEvent(w, &resize);
            w->setAttribute(Qt::WA_PendingResizeEvent, false);
            pass.sent = true;
        }
    });
    // In the round with item views the walk alone never finishes the pass; the branch above does.
    return done && !layOutItems;
}

void LeadListScreen::sync()
{
    // Rewrites the widgets from the state and keeps no list of what changed, so each part has to
    // be cheap when nothing did. Several of them compare before they set.
    syncBars();
    syncDetail();
    syncChat();
    syncSearchFields();
}

void LeadListScreen::syncBars()
{
    const LeadFilter &filter = m_state->filter();
    const LeadFilterProxy::Counts counts = m_state->rows()->counts();
    const std::optional<QString> role = m_state->role();
    // The parts of this method check for null because the two layouts hold different widgets.
    if (m_countBar) {
        LeadCountBar::Figures f;
        f.visible = counts.visible;
        f.source = counts.source;
        f.pendingChecks = counts.pendingChecks;
        f.fresh = counts.fresh;
        f.checksNumbers = role == u"TL" || role == u"ADMIN";
        f.numberCheckOnly = filter.numberCheckOnly;
        f.skipped = m_state->skippedCount();
        m_countBar->setFigures(f);
    }
    // In the compact layout an open lead takes the whole page, so the title, search and figures
    // step aside for it.
    const bool listShown = isCompact() && !m_state->mobileDetailOpen();
    if (m_topBar)
        m_topBar->setVisible(listShown);
    if (m_statStrip) {
        m_statStrip->setVisible(listShown);
        LeadStatStrip::Figures s;
        s.onlyLost = filter.onlyLostSelected();
        s.visible = counts.visible;
        s.open = counts.base;
        s.hot = counts.hot;
        s.todayFollowUp = counts.todayFollowUp;
        s.todayMeeting = counts.todayMeeting;
        s.quickFilter = filter.quickFilter;
        m_statStrip->setFigures(s);
    }
    if (m_campaignChip) {
        const bool chosen = filter.campaignId.has_value();
        const QColor ink = ledger::color(chosen ? screen_look::brand : screen_look::ink);
        const QString label =
            lead_list_bars::campaignLabel(filter.campaignId, m_state->campaignName());
        // Set again only when changed: a new style sheet or icon lays the whole screen out.
        if (m_campaignChip->toolTip() != label || m_campaignChip->icon().isNull()) {
            const QFontMetrics fm(m_campaignChip->font());
            m_campaignChip->setText(
                fm.elidedText(label, Qt::ElideRight, lead_list_bars::campaignChipMaxWidth - 44) +
                QStringLiteral("  \u25BE"));
            m_campaignChip->setToolTip(label);
        }
        const QString sheet =
            QStringLiteral("QToolButton{color:%1;background:%2;border:1px solid %3;"
                           "border-radius:14px;padding:3px 10px;}")
                .arg(ink.name(),
                     ledger::color(chosen ? screen_look::chipActive : screen_look::white).name(),
                     ledger::color(chosen ? screen_look::brand : screen_look::rule).name());
        // The ink colour is part of the sheet, so a changed sheet also tells that the icon needs
        // drawing in the other colour.
        if (m_campaignChip->styleSheet() != sheet || m_campaignChip->icon().isNull()) {
            m_campaignChip->setIcon(icons::icon(QStringLiteral("campaign_rounded"), ink, 14));
            m_campaignChip->setStyleSheet(sheet);
        }
    }
    if (m_filterTrigger) {
        const int active = m_state->activeFilterCount();
        m_filterTrigger->setFilled(active > 0);
        m_filterTrigger->setBadge(active);
    }
    if (m_selectButton) {
        const bool on = m_rowsController->selectionMode();
        m_selectButton->setChecked(on);
        // The button checks itself when pressed: the icon follows the mode it was drawn for.
        if (m_selectButton->property("iconFor") != QVariant(on)) {
            m_selectButton->setProperty("iconFor", on);
            m_selectButton->setIcon(
                icons::icon(QStringLiteral("checklist_rounded"),
                            ledger::color(on ? screen_look::brand : screen_look::grey), 18));
        }
    }
    if (m_campaigns) {
        m_campaigns->setSelectedCampaignId(filter.campaignId);
        m_campaigns->setCounts(m_state->userCampaignCounts(), m_state->userLeadTotal());
    }
}

void LeadListScreen::syncDetail()
{
    // Shows the selected lead in the pane, or the placeholder. The cases run from cheapest to
    // dearest: nothing selected, the same lead again, another lead in the same pane, and last a
    // new pane. The afresh flag marks a pane whose content must not be taken for the selection.
    if (!m_detailHolder)
        return;
    if (m_mobilePages) {
        // Must come before the early returns below, so that closing a lead turns the page back to
        // the rows.
        m_mobilePages->setCurrentWidget(m_state->mobileDetailOpen() ? m_detailPage.data()
                                                                    : m_rows.data());
    }
    const std::optional<Lead> &selected = m_state->selected();
    if (!selected) {
        // Kept hidden, to be refilled for the next lead opened.
        if (m_detail) {
            m_detail->hide();
            // Even if the same lead is opened next, the flag sends it through the refill, not the
            // shortcut for a lead already shown.
            m_detailAfresh = true;
        }
        m_placeholder->setText(m_state->filter().onlyLostSelected() ? tr("Select a lost lead")
                                                                    : tr("Select a lead"));
        m_placeholder->show();
        return;
    }
    m_placeholder->hide();
    const bool lost = selected->status == u"LOST";
    if (m_detail && !m_detailAfresh && m_detail->lead().id == selected->id) {
        // Most changes of the list (a keystroke, a filter) leave the open lead as it was.
        if (!(m_detail->lead() == *selected))
            m_detail->setLead(*selected, lost);
        // A pane filling behind the placeholder shows once whole.
        if (m_detail->isHidden()) {
            m_placeholder->setVisible(m_detail->isFilling());
            m_detail->setVisible(!m_detail->isFilling());
        }
        return;
    }
    if (m_detail && m_detail->canShowAnother()) {
        // Refilled for the other lead: building a pane is far dearer. Before the content is
        // revealed the pane fills in steps (the reveal waits for them); once it is, a hidden
        // pane fills at once and shows whole.
        if (m_loaded->phase() != LoadedStateView::Phase::Rows && m_detailAfresh &&
            !m_detail->isBuilt()) {
            // Still built a part a turn (the cached leads came first): filled once built,
            // rather than built whole on this turn. The reveal waits for it.
            m_fillWhenBuilt = true;
            return;
        }
        m_fillWhenBuilt = false;
        m_detailAfresh = false;
        m_detail->setRole(m_state->role().value_or(QString()));
        m_detail->setObjectName(QStringLiteral("lead_detail_") + QString::number(selected->id));
        // Shown before it is filled, which nobody sees: the content is still hidden and syncPhase
        // waits while the pane is filling.
        if (m_loaded->phase() != LoadedStateView::Phase::Rows) {
            m_detail->show();
            m_detail->showLead(*selected, lost);
            return;
        }
        // A pane on show goes from one lead to the next in place, without passing through the
        // placeholder.
        if (!m_detail->isHidden()) {
            m_detail->showLead(*selected, lost);
            return;
        }
        // A pane hidden since the selection was cleared (a status pick) fills in steps behind
        // the placeholder and shows once whole.
        m_placeholder->show();
        m_detail->showLead(*selected, lost, true);
        const qint64 id = selected->id;
        // The selection can change while the pane fills. If lead 9 is picked during the filling
        // for lead 5, two connections wait: the one for 5 finds other ids and returns, the one for
        // 9 shows the pane. The connection is made once per fill and goes after its first signal,
        // so they do not pile up.
        connect(m_detail, &LeadDetailView::filled, this, [this, id] {
            const std::optional<Lead> &now = m_state->selected();
            if (!m_detail || !now || now->id != id || m_detail->lead().id != id)
                return;
            m_placeholder->hide();
            m_detail->show();
        }, Qt::SingleShotConnection);
        return;
    }
    m_detailAfresh = false;
    // Reached with no pane, or with one that cannot take another lead. The old one is deleted
    // later, so a call still running inside it can return.
    if (m_detail) {
        m_detail->hide();
        m_detail->deleteLater();
    }
    m_detail = newDetailPane(&*selected, lost);
    m_detail->setObjectName(QStringLiteral("lead_detail_") + QString::number(selected->id));
    m_detailHolder->layout()->addWidget(m_detail);
    // The pane was added to the holder after the button and would cover it.
    if (m_chatButton)
        m_chatButton->raise();
}

LeadDetailView *LeadListScreen::newDetailPane(const Lead *lead, bool lost)
{
    // The callbacks are held by the pane and can run when the screen is already going, so each
    // checks the guarded pointer first.
    QPointer<LeadListScreen> self(this);
    LeadDetailView::Inputs inputs;
    inputs.role = m_state->role().value_or(QString());
    inputs.isLost = lost;
    // Only the compact page needs a way back to the list. The choice cannot go out of date, as
    // buildView drops the pane when the layout changes.
    if (isCompact())
        inputs.onClose = [self] {
            if (self)
                self->closeMobileDetail();
        };
    inputs.onCall = [self](const Lead &lead) {
        if (self)
            self->call(lead);
    };
    // Set only when there is a sheet to open; otherwise the pane is left without a handler.
    if (lead_contact_sheets::hasWhatsAppSheet())
        inputs.onWhatsApp = [self](const Lead &lead) {
            if (self)
                self->whatsApp(lead);
        };
    if (lead_contact_sheets::hasEmailSheet())
        inputs.onEmail = [self](const Lead &lead) {
            if (self)
                self->email(lead);
        };
    inputs.onPickLabel = [self](const Lead &lead) {
        if (self)
            detach(self->m_rowsController->pickLabelForLead(lead));
    };
    // Not a coroutine itself, for the same reason as the refresh callback of the frame. With the
    // screen gone the answer is false, as for nothing saved.
    inputs.onFollowUp = [self](Lead lead, std::optional<QDateTime> due) -> QCoro::Task<bool> {
        if (!self)
            return []() -> QCoro::Task<bool> { co_return false; }();
        return self->openFollowUpModal(std::move(lead), due);
    };
    inputs.onPatch = [self](const Lead &lead) {
        if (self)
            self->m_state->patchLead(lead);
    };
    inputs.onReload = [self] {
        if (self)
            detach(self->m_state->load());
    };
    // Any pane may show a lost lead later: it is refilled rather than built again.
    inputs.onRestore = [self](Lead lead) -> QCoro::Task<> {
        if (!self)
            return []() -> QCoro::Task<> { co_return; }();
        return self->restoreLead(std::move(lead));
    };
    if (!lead)
        return LeadDetailView::blank(std::move(inputs), m_detailHolder);
    return new LeadDetailView(*lead, std::move(inputs), m_detailHolder);
}

void LeadListScreen::warmDetail()
{
    // Built part by part while the leads load, one part an event-loop turn, so that the first
    // lead shown only fills it.
    if (!m_detailHolder || (m_detail && m_detail->isBuilt()))
        return;
    if (!m_detail) {
        // The first turn makes just the blank pane and adds it hidden; its parts follow on later
        // turns through buildNextPart.
        m_detail = newDetailPane(nullptr, false);
        m_detail->hide();
        m_detailHolder->layout()->addWidget(m_detail);
        m_detailAfresh = true;
        if (m_chatButton)
            m_chatButton->raise();
    } else if (m_detailAfresh) {
        m_detail->buildNextPart();
    } else {
        // A lead has taken the pane meanwhile, so the building ahead is over.
        return;
    }
    if (!m_detail->isBuilt()) {
        QTimer::singleShot(screen_look::frameMs, this, &LeadListScreen::warmDetail);
        return;
    }
    // The lead waiting for the pane fills it on the next turn, not with the last part.
    if (m_fillWhenBuilt)
        QTimer::singleShot(screen_look::frameMs, this, [this] {
            // The flag is read and cleared together: if a rebuild of the view or another fill has
            // cleared it in the meantime, the timer does nothing.
            if (std::exchange(m_fillWhenBuilt, false))
                syncDetail();
        });
}

void LeadListScreen::syncChat()
{
    const std::optional<Lead> &selected = m_state->selected();
    const bool show = m_leadChatAccess && selected.has_value();
    if (m_chatDock) {
        // The lead is handed over only when the chat shows, as there may be none selected
        // otherwise.
        if (show)
            m_chatDock->setLead(*selected);
        m_chatDock->setVisible(show);
    }
    if (m_chatButton) {
        if (show)
            m_chatButton->setLead(*selected);
        m_chatButton->setVisible(show && m_state->mobileDetailOpen());
        // Raised and placed after setLead, so the position is worked out from the button's size
        // with the new lead, measured from the holder's lower right corner.
        m_chatButton->raise();
        if (m_detailHolder) {
            m_chatButton->move(
                m_detailHolder->width() - m_chatButton->width() - screen_look::chatButtonInset,
                m_detailHolder->height() - m_chatButton->height() - screen_look::chatButtonInset);
        }
    }
}

bool LeadListScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_detailHolder && event->type() == QEvent::Resize)
        syncChat();
    // The event is only watched: the holder still gets its resize.
    return QWidget::eventFilter(watched, event);
}

void LeadListScreen::syncSearchFields()
{
    // The filters panel's "Clear all" and a new lead clear the search from the state's side.
    if (m_searchDebounce->isActive())
        return;
    const QString text = m_state->filter().search;
    m_searchText = text;
    for (LeadSearchField *field : {m_headerSearch, m_compactSearch}) {
        if (field)
            field->setTextQuietly(text);
    }
}

void LeadListScreen::onSearchChanged(const QString &text)
{
    m_searchText = text;
    for (LeadSearchField *field : {m_headerSearch, m_compactSearch}) {
        // The field being typed in already holds the text and is left alone, which keeps its
        // cursor; the other layout's field follows.
        if (field && field->text() != text)
            field->setTextQuietly(text);
    }
    // Starting a running timer starts its wait over, so a burst of keys leads to one search after
    // the last of them.
    m_searchDebounce->start();
}

void LeadListScreen::runSearch()
{
    LeadFilter filter = m_state->filter();
    // Text typed and taken back within the wait leaves the filter as it was, and the rows are not
    // filtered again. The single-shot timer is already inactive here, so the sync that follows a
    // new filter may write the fields.
    if (filter.search == m_searchText)
        return;
    filter.search = m_searchText;
    m_state->setFilter(filter);
}

void LeadListScreen::toggleQuickFilter(const QString &key)
{
    LeadFilter filter = m_state->filter();
    // A second tap on the same figure clears the filter; a tap on another replaces it, so one at
    // most is on.
    filter.quickFilter = filter.quickFilter == key ? QString() : key;
    m_state->setFilter(filter);
}

void LeadListScreen::toggleNumberCheckOnly()
{
    LeadFilter filter = m_state->filter();
    filter.numberCheckOnly = !filter.numberCheckOnly;
    m_state->setFilter(filter);
}

bool LeadListScreen::closeMobileDetail()
{
    // The result tells the back handler whether the step was used up. With no lead open in the
    // compact layout it is false, and back leaves the screen.
    if (!isCompact() || !m_state->mobileDetailOpen())
        return false;
    m_state->closeMobileDetail();
    return true;
}

QCoro::Task<> LeadListScreen::refresh()
{
    QPointer<LeadListScreen> self(this);
    co_await m_state->load();
    // The state belongs to the screen, so it may be touched after a wait only while the screen
    // exists.
    if (!self)
        co_return;
    // Lost leads are loaded anew only if some are held or the filter needs them; otherwise the
    // second request is saved.
    if (m_state->hasLostLeads() || m_state->needsLost())
        co_await m_state->refreshLost();
    if (!self || !isLive())
        co_return;
    // Comes after both loads, so the options are worked out over open and lost leads together, and
    // before the filter is set again.
    m_state->recomputeFilterOptions();
    m_state->setFilter(m_state->filter());
}

QCoro::Task<> LeadListScreen::manualRefresh()
{
    QPointer<LeadListScreen> self(this);
    co_await refresh();
    if (!self || !isLive())
        co_return;
    SnackBar::Options options;
    options.durationMs = lead_list_bars::refreshedSnackMs;
    SnackBar::show(this, tr("Leads refreshed"), options);
}

QCoro::Task<> LeadListScreen::openAddLeadPanel()
{
    Navigator *nav = Navigator::of(this);
    // Without a navigator or a registered route there is nothing to open, and the button does
    // nothing.
    if (!nav || !nav->hasRoute(leads_routes::addLeadPanel))
        co_return;
    QPointer<LeadListScreen> self(this);
    const QVariant outcome = co_await nav->push(leads_routes::addLeadPanel);
    // An empty outcome means that the panel closed without a result, so the list is left as it is.
    if (!self || outcome.isNull())
        co_return;
    bool ok = false;
    const qint64 id = outcome.toMap().value(leads_routes::argLeadId).toLongLong(&ok);
    // An outcome without a readable id still counts as an added lead; the state is then told of no
    // particular one.
    co_await m_state->onLeadAdded(ok ? std::optional<qint64>(id) : std::nullopt);
}

QCoro::Task<> LeadListScreen::restoreLead(Lead lead)
{
    QPointer<LeadListScreen> self(this);
    // Copied out so that the step can hold it by value. The lead itself is a by-value parameter
    // and lives in the coroutine until the answer is in.
    const qint64 id = lead.id;
    send::SendStep step = lead_send::step([id] { return LeadsService::restoreLead(id); });
    QCoro::Task<send::Outcome> sending =
        m_restoreSend->run(lead_send::fingerprint(id), std::move(step));
    const send::Outcome restored = co_await sending;
    if (!self)
        co_return;
    if (!restored.ok()) {
        // A time-out is told by the guard.
        if (!restored.timedOut && isLive())
            lead_list_snack::showFailure(this, tr("Restore failed: ") +
                                                   withoutExceptionPrefix(restored.message));
        co_return;
    }
    // The list changes only after the restore has gone through, from the copy made here. This
    // happens even if the screen is not live, since the state must match what was restored.
    m_state->applyRestored(restoredCopy(lead));
}

QCoro::Task<bool> LeadListScreen::openFollowUpModal(Lead lead, std::optional<QDateTime> due)
{
    return follow_up_modal::openFollowUpModal(this, std::move(lead), due, m_state);
}

QCoro::Task<> LeadListScreen::openCampaignsSheet()
{
    QPointer<LeadListScreen> self(this);
    auto *panel = static_cast<CampaignsPanel *>(buildCampaignsPanel(true, nullptr));
    SheetHost::Options options;
    options.side = SheetSide::Bottom;
    options.heightFactor = screen_look::sheetHeight;
    SheetHost *sheet = SheetHost::open(window(), panel, options);
    // The sheet can be closed by other means before a campaign is picked, so the handler must not
    // rely on it being there.
    QPointer<SheetHost> guard(sheet);
    // The sheet closes first, then the list narrows.
    connect(panel, &CampaignsPanel::selected, this, [this, guard](std::optional<qint64> id) {
        if (guard)
            guard->done();
        m_state->onCampaignSelected(id);
    });
    // Keeps the coroutine waiting until the sheet is closed; the choice itself comes through the
    // signal above.
    co_await sheet->result();
}

QCoro::Task<> LeadListScreen::loadLeadChatAccess()
{
    // With no check set, chat access stays as it was and no request is made.
    if (!chatAccessCheck())
        co_return;
    QPointer<LeadListScreen> self(this);
    bool access = false;
    try {
        // A copy is kept for the length of the wait, so a call of setChatAccessCheck meanwhile
        // cannot destroy the function that is running.
        const lead_list_screen::ChatAccessCheck check = chatAccessCheck();
        access = co_await check();
    } catch (const std::exception &) {
        // A failed check counts as no access. Nothing is reported, and the chat stays out of
        // sight.
        access = false;
    }
    if (!self || !isLive() || access == m_leadChatAccess)
        co_return;
    m_leadChatAccess = access;
    syncChat();
}

void LeadListScreen::call(const Lead &lead)
{
    lead_sheet::openLink(lead_list_bars::callAddress(lead.primaryPhone()));
}

void LeadListScreen::whatsApp(const Lead &lead)
{
    detach(lead_contact_sheets::openWhatsApp(this, lead));
}

void LeadListScreen::email(const Lead &lead)
{
    detach(lead_contact_sheets::openEmail(this, lead));
}
