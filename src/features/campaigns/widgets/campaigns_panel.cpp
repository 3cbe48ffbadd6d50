/*
 * Shows the campaign tiles, the user's monthly targets and the selected campaign's holders in one
 * narrow column that can fold to a strip. Each of the three parts has a coroutine that loads its
 * data into a member, a sync method that redraws the widgets from that member, and a
 * LoadedStateView that shows failure and Retry. Loads start from start() or the first show, and
 * again from Retry or a pull past the top; picking a tile loads the holders. After waiting, a
 * loader goes on only if the panel still exists, is still live and no newer load of that part has
 * begun.
 */
#include "features/campaigns/widgets/campaigns_panel.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/spinner.h"
#include "features/campaigns/models/campaign_panel_figures.h"
#include "features/campaigns/models/campaign_tile_model.h"
#include "features/campaigns/widgets/campaign_tile_delegate.h"
#include "features/campaigns/widgets/campaigns_look.h"
#include "features/campaigns/widgets/holder_donut_chart.h"
#include "features/campaigns/widgets/target_bar_chart.h"
#include "features/leads/models/campaign_detail.h"
#include "features/leads/services/campaign_service.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <exception>

namespace look = campaigns_look;

namespace {

// The button has no text, so the tooltip also serves as the name screen readers announce.
QToolButton *panelIconButton(const QString &name, const QString &icon, const QString &tip,
                             QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setIcon(icons::icon(icon, look::color(look::muted), look::headerIconSize));
    b->setIconSize(QSize(look::headerIconSize, look::headerIconSize));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel *panelLabel(const QString &name, const QString &text, const QString &sheet, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Text is shown as it is, so a "<" in it is not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(sheet);
    return label;
}

// A round dot in a colour.
QLabel *colorDot(QRgb rgb, QWidget *parent)
{
    const int s = look::dotSize;
    // Twice the pixels at a ratio of 2: the 16 px pixmap counts as 8 px, which is why the circle
    // below is drawn 8 wide and still looks sharp on dense screens.
    QPixmap dot(s * 2, s * 2);
    dot.setDevicePixelRatio(2);
    dot.fill(Qt::transparent);
    QPainter p(&dot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(look::color(rgb));
    p.drawEllipse(QRectF(0, 0, s, s));
    // The painter must let go of the pixmap before the label takes it.
    p.end();
    auto *label = new QLabel(parent);
    label->setPixmap(dot);
    label->setFixedSize(s, s);
    return label;
}

// A tight column of w's children.
QVBoxLayout *stackIn(QWidget *w)
{
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(look::legendGap);
    return column;
}

// A new line at the end of rows, led by a dot in a colour.
QHBoxLayout *addDotRow(QWidget *rows, const QString &name, QRgb dot)
{
    // rows must already have a layout, as stackIn() gives it. The caller gets the line back and
    // finds the new row as its parent widget.
    auto *row = new QWidget(rows);
    row->setObjectName(name);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(look::legendGap);
    line->addWidget(colorDot(dot, row));
    rows->layout()->addWidget(row);
    return line;
}

// Empties a container but keeps its layout for the next rows. The rows are deleted at once, not
// later, so old and new ones never stand together; the list is taken first because each delete
// changes the children.
void clearRows(QWidget *rows)
{
    const QList<QWidget *> old = rows->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : old)
        delete w;
}

} // namespace

// The selection is read from m_options because options has already been moved from, so m_options
// has to be initialised first.
CampaignsPanel::CampaignsPanel(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_selectedId(m_options.selectedCampaignId),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("campaignsPanel"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(look::panelSheet(m_options.inSheet));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildStrip());
    m_loadingPage = new QWidget(m_pages);
    m_loadingPage->setObjectName(QStringLiteral("campaignsLoading"));
    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    loadingLayout->addWidget(new Spinner(look::spinnerSize, look::spinnerStroke,
                                         look::color(look::accent), m_loadingPage),
                             0, Qt::AlignCenter);
    m_pages->addWidget(m_loadingPage);
    m_pages->addWidget(buildContent());
    layout->addWidget(m_pages);
    // The widgets exist by now, so they can be brought in line with the still empty data. No load
    // starts here; that waits for start() or the first show.
    syncTiles();
    syncTargets();
    syncBreakdown();
    syncPage();
}

CampaignsPanel::~CampaignsPanel() = default;

// Built in every mode, but syncPage() shows it only outside a sheet.
QWidget *CampaignsPanel::buildStrip()
{
    m_strip = new QWidget(m_pages);
    m_strip->setObjectName(QStringLiteral("campaignsStrip"));
    auto *strip = new QVBoxLayout(m_strip);
    strip->setContentsMargins(0, look::stripTop, 0, 0);
    strip->setSpacing(look::padding);
    auto *expand =
        panelIconButton(QStringLiteral("expandCampaigns"), QStringLiteral("chevron_right"),
                        QStringLiteral("Expand campaigns"), m_strip);
    expand->setFixedSize(look::stripButtonSize, look::stripButtonSize);
    connect(expand, &QToolButton::clicked, this, [this] { setCollapsed(false); });
    strip->addWidget(expand, 0, Qt::AlignHCenter);
    auto *icon = new QLabel(m_strip);
    icon->setPixmap(
        icons::icon(QStringLiteral("campaign"), look::color(look::muted), look::stripIconSize)
            .pixmap(look::stripIconSize));
    strip->addWidget(icon, 0, Qt::AlignHCenter);
    strip->addStretch(1);
    return m_strip;
}

QWidget *CampaignsPanel::buildContent()
{
    m_content = new QScrollArea(m_pages);
    m_content->setObjectName(QStringLiteral("campaignsContent"));
    m_content->setWidgetResizable(true);
    m_content->setFrameShape(QFrame::NoFrame);
    m_content->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->viewport()->setAutoFillBackground(false);
    m_content->viewport()->installEventFilter(this);

    auto *body = new QWidget(m_content);
    body->setObjectName(QStringLiteral("campaignsBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(look::padding, look::padding, look::padding, look::padding);
    column->setSpacing(look::legendGap);

    // The caption takes the room the header's controls leave (its stretch is the gap before
    // them) and gives way to them with an ellipsis: the column never grows past its width.
    auto *header = new QHBoxLayout;
    header->setSpacing(0);
    auto *caption = new ElidedLabel(QStringLiteral("CAMPAIGNS"), body);
    caption->setObjectName(QStringLiteral("campaignsCaption"));
    caption->setStyleSheet(look::captionSheet());
    header->addWidget(caption, 1);
    if (m_options.headerAction) {
        // The action comes ready made from the caller; from here on body owns it and deletes it.
        m_options.headerAction->setParent(body);
        header->addWidget(m_options.headerAction);
    }
    if (!m_options.inSheet) {
        auto *collapse =
            panelIconButton(QStringLiteral("collapseCampaigns"), QStringLiteral("chevron_left"),
                            QStringLiteral("Collapse"), body);
        connect(collapse, &QToolButton::clicked, this, [this] { setCollapsed(true); });
        header->addWidget(collapse);
    }
    column->addLayout(header);

    m_tiles = new CampaignTileModel(this);
    m_tiles->setSelectedId(m_selectedId);
    m_tileView = new QListView(body);
    m_tileView->setObjectName(QStringLiteral("campaignTiles"));
    m_tileView->setModel(m_tiles);
    m_tileView->setItemDelegate(new CampaignTileDelegate(m_tileView));
    // The delegate gives all tiles the same height, so the view need not measure each one.
    m_tileView->setUniformItemSizes(true);
    m_tileView->setMouseTracking(true);
    m_tileView->setFrameShape(QFrame::NoFrame);
    m_tileView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selected tile is kept in the model and painted through its role, not by the view's own
    // selection, so a click and setSelectedCampaignId() look the same.
    m_tileView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tileView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list itself never scrolls: syncTiles() makes it as tall as its rows and the outer scroll
    // area moves it.
    m_tileView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tileView->setStyleSheet(QStringLiteral("background: transparent;"));
    // With the pointer over the tiles the wheel reaches this viewport first, so a pull has to be
    // watched here as well as on the scroll area.
    m_tileView->viewport()->installEventFilter(this);
    connect(m_tileView, &QListView::clicked, this,
            [this](const QModelIndex &index) { selectCampaign(index.row()); });
    // Brings in the keyboard, where Enter on a tile gives activated without a click.
    connect(m_tileView, &QListView::activated, this,
            [this](const QModelIndex &index) { selectCampaign(index.row()); });
    // The tiles and their note load as one list: a failed load shows the failure with Retry,
    // never an empty list or the tiles of an earlier answer.
    auto *tilesBox = new QWidget;
    auto *tilesColumn = new QVBoxLayout(tilesBox);
    tilesColumn->setContentsMargins(0, 0, 0, 0);
    tilesColumn->setSpacing(look::legendGap);
    m_tileView->setParent(tilesBox);
    tilesColumn->addWidget(m_tileView);
    m_noCampaigns =
        panelLabel(QStringLiteral("noCampaigns"), QString(), look::emptySheet(), tilesBox);
    tilesColumn->addWidget(m_noCampaigns);
    m_tilesState = new LoadedStateView(tilesBox, body);
    m_tilesState->setObjectName(QStringLiteral("campaignTilesState"));
    // Maximum keeps the section at the height of its content; the stretch at the end of the column
    // takes the spare room.
    m_tilesState->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(m_tilesState, &LoadedStateView::retryRequested, this,
            [this] { detach(loadCampaigns()); });
    column->addWidget(m_tilesState);
    column->addSpacing(look::sectionGap);
    column->addWidget(buildTargets(body));
    column->addSpacing(look::sectionGap);
    column->addWidget(buildBreakdown(body));
    column->addStretch(1);
    m_content->setWidget(body);
    // setWidget() switches the fill on, so this has to come after it.
    body->setAutoFillBackground(false); // the panel's white shows through
    return m_content;
}

// Makes the widgets once, mostly empty; syncTargets() later sets the heading, feeds the chart,
// rebuilds the rows and chooses between them and the note.
QWidget *CampaignsPanel::buildTargets(QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("targetsSection"));
    auto *layout = stackIn(section);
    m_targetsHeading =
        panelLabel(QStringLiteral("targetsHeading"), QString(), look::captionSheet(), section);
    layout->addWidget(m_targetsHeading);
    // A failed load shows the failure with Retry, never "No targets" or another month's figures.
    auto *figures = new QWidget;
    auto *figuresLayout = stackIn(figures);
    m_noTargets = panelLabel(QStringLiteral("noTargets"), QStringLiteral("No targets set for you"),
                             look::emptySheet(), figures);
    figuresLayout->addWidget(m_noTargets);
    m_barChart = new TargetBarChart(figures);
    m_barChart->setObjectName(QStringLiteral("targetsBarChart"));
    figuresLayout->addWidget(m_barChart);
    m_targetRows = new QWidget(figures);
    m_targetRows->setObjectName(QStringLiteral("targetRows"));
    stackIn(m_targetRows);
    figuresLayout->addWidget(m_targetRows);
    m_targetsState = new LoadedStateView(figures, section);
    m_targetsState->setObjectName(QStringLiteral("targetsState"));
    m_targetsState->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(m_targetsState, &LoadedStateView::retryRequested, this,
            [this] { detach(loadMyTargets()); });
    layout->addWidget(m_targetsState);
    return section;
}

// The whole section is kept in a member because syncBreakdown() hides it, caption included, while
// no campaign is selected.
QWidget *CampaignsPanel::buildBreakdown(QWidget *parent)
{
    m_breakdown = new QWidget(parent);
    m_breakdown->setObjectName(QStringLiteral("assigneeBreakdown"));
    auto *layout = stackIn(m_breakdown);
    layout->addWidget(panelLabel(QStringLiteral("breakdownCaption"),
                                 QStringLiteral("ASSIGNEE BREAKDOWN"), look::captionSheet(),
                                 m_breakdown));
    // A failed load shows the failure with Retry, never "No leads in this campaign yet".
    auto *stats = new QWidget;
    auto *statsLayout = stackIn(stats);
    m_noStats =
        panelLabel(QStringLiteral("noStatsLeads"), QStringLiteral("No leads in this campaign yet"),
                   look::emptySheet(), stats);
    statsLayout->addWidget(m_noStats);
    m_donut = new HolderDonutChart(stats);
    m_donut->setObjectName(QStringLiteral("holderDonut"));
    statsLayout->addWidget(m_donut);
    m_legend = new QWidget(stats);
    m_legend->setObjectName(QStringLiteral("holderLegend"));
    stackIn(m_legend);
    statsLayout->addWidget(m_legend);
    m_statsState = new LoadedStateView(stats, m_breakdown);
    m_statsState->setObjectName(QStringLiteral("statsState"));
    m_statsState->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(m_statsState, &LoadedStateView::retryRequested, this, [this] {
        // Retry reads the campaign selected now, not the one whose load failed, and does nothing
        // if none is selected.
        if (m_selectedId)
            detach(loadCampaignStats(*m_selectedId));
    });
    layout->addWidget(m_statsState);
    return m_breakdown;
}

// Sets the selection from outside. It emits neither selected nor selectedName, so a handler of
// those signals can call it without starting a loop.
void CampaignsPanel::setSelectedCampaignId(std::optional<qint64> id)
{
    if (m_selectedId == id)
        return;
    m_selectedId = id;
    m_tiles->setSelectedId(id);
    syncBreakdown();
}

// Replaces the figures given in the options and rebuilds the tiles from the campaigns already
// held; nothing is fetched. Having counts at all also changes the wording of the empty note.
void CampaignsPanel::setCounts(std::optional<QMap<qint64, int>> counts, std::optional<int> total)
{
    m_options.campaignCounts = std::move(counts);
    m_options.allLeadsCount = total;
    syncTiles();
}

void CampaignsPanel::start()
{
    // The holder may call this before the panel is shown; the first show then finds it done and
    // does not load twice.
    if (m_started)
        return;
    m_started = true;
    detach(loadCampaigns());
    detach(loadMyTargets());
}

void CampaignsPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        start();
    } else if (m_loading && !m_campaignsRunning) {
        // A load that ended while the panel was away left nothing shown.
        detach(loadCampaigns());
    }
}

bool CampaignsPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Pulling past the top of the list asks for a refresh.
    if (event->type() == QEvent::Wheel &&
        (watched == m_content->viewport() || watched == m_tileView->viewport())) {
        // A wheel notch is normally 120, so the threshold of 360 takes three notches up while the
        // bar is at its top. A turn down, a sideways one or one made further down the list starts
        // the sum again.
        const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
        const QScrollBar *bar = m_content->verticalScrollBar();
        if (dy > 0 && bar->value() == bar->minimum()) {
            m_pull += dy;
            if (m_pull >= look::pullThreshold) {
                m_pull = 0;
                // The sum was set back first, so another refresh needs another full pull. The
                // event is still passed on below, and normal scrolling goes on.
                detach(refresh());
            }
        } else {
            m_pull = 0;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The three loaders ask this after their wait, before they put an answer or a failure on show.
bool CampaignsPanel::stillShown() const
{
    return m_live->isLive();
}

// Loads the campaigns and rebuilds the tiles; failures end up in m_tilesState and are not thrown
// to the caller.
QCoro::Task<> CampaignsPanel::loadCampaigns()
{
    // Marks this as the newest load. If a refresh begins while it waits, isCurrent(load) turns
    // false and the older answer is dropped, whichever arrives first.
    const int load = m_campaignLoads.begin();
    // The campaigns are one view: a refresh or Try again keeps the tiles on show, and its
    // failure keeps them not current; only a load with no tiles shows the loading page.
    const int shown = m_tilesState->beginReload();
    m_loading = !m_tilesState->showsRows();
    m_campaignsRunning = true;
    syncPage();
    // The panel can be deleted during the wait, so no member may be touched afterwards before this
    // pointer is checked.
    QPointer<CampaignsPanel> self(this);
    std::optional<json::ListResult<Campaign>> campaigns;
    QString failure;
    try {
        campaigns = co_await CampaignService::fetchCampaigns();
    } catch (const std::exception &e) {
        // The text is only kept here, so that success and failure pass the same checks below
        // before anything changes.
        failure = QString::fromUtf8(e.what());
    }
    // An outdated load leaves m_campaignsRunning alone, since the newer load is still running and
    // clears it itself.
    if (!self || !m_campaignLoads.isCurrent(load))
        co_return;
    // Cleared before the next check on purpose: if the panel is away, m_loading stays set with
    // nothing running, and that pair is what showEvent() looks for to load again.
    m_campaignsRunning = false;
    if (!stillShown())
        co_return;
    m_loading = false;
    if (campaigns) {
        m_campaigns = campaigns->items;
        // The tiles go in before succeed(), which is given their row count. On failure m_campaigns
        // is not touched, so the earlier tiles remain.
        syncTiles();
        m_tilesState->succeed(shown, m_tiles->rowCount(), campaigns->skipped);
    } else {
        m_tilesState->fail(shown, failure.isEmpty()
                                      ? QStringLiteral("The campaigns could not be loaded")
                                      : failure);
    }
    syncPage();
    // A refresh thus renews the selected campaign's holders too. After a failed load they are left
    // as they are.
    if (campaigns && m_selectedId)
        detach(loadCampaignStats(*m_selectedId));
}

QCoro::Task<> CampaignsPanel::loadMyTargets()
{
    const int load = m_targetLoads.begin();
    // The month is taken from the date in India, not from the computer's own time zone, and read
    // once so that the view key and the request agree.
    const QDate today = date_utils::todayIst();
    // This month's again (a refresh, Try again) keeps its figures, not current if it fails.
    const int shown = m_targetsState->beginView(today.toString(QStringLiteral("yyyy-MM")));
    QPointer<CampaignsPanel> self(this);
    try {
        json::ListResult<LmsTarget> answer =
            co_await TargetService::fetchMyTargets(today.year(), today.month());
        if (self && m_targetLoads.isCurrent(load) && stillShown()) {
            m_myTargets = std::move(answer.items);
            syncTargets();
            // The count is 1 even for an empty answer, because the figures carry their own "No
            // targets" note.
            m_targetsState->succeed(shown, 1, answer.skipped);
        }
    } catch (const std::exception &e) {
        // The same checks as for an answer: an outdated load's error must not cover newer figures.
        if (self && m_targetLoads.isCurrent(load) && stillShown())
            m_targetsState->fail(shown, QString::fromUtf8(e.what()));
    }
}

// Loads one campaign's leads, from which syncBreakdown() works out the holders' shares.
QCoro::Task<> CampaignsPanel::loadCampaignStats(qint64 campaignId)
{
    const int load = m_statsLoads.begin();
    // The same campaign again keeps its breakdown on show; another campaign's is read afresh.
    const int shown = m_statsState->beginView(QString::number(campaignId));
    m_loadingStats = !m_statsState->showsRows();
    // The leads of another campaign must go before the redraw, or its holders would stand under
    // the new selection. For the same campaign they stay until the answer comes.
    if (m_loadingStats)
        m_statsLeads.clear();
    syncBreakdown();
    QPointer<CampaignsPanel> self(this);
    std::optional<QList<Lead>> leads;
    QString failure;
    try {
        CampaignDetail detail = co_await CampaignService::fetchCampaignDetail(campaignId);
        leads = std::move(detail.leads);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self || !m_statsLoads.isCurrent(load) || !stillShown())
        co_return;
    // A failed reload keeps the earlier leads, and the failure is reported through m_statsState
    // below.
    if (leads)
        m_statsLeads = std::move(*leads);
    m_loadingStats = false;
    syncBreakdown();
    if (leads)
        m_statsState->succeed(shown, 1);
    else
        m_statsState->fail(shown, failure.isEmpty()
                                      ? QStringLiteral("The campaign's leads could not be loaded")
                                      : failure);
}

// Runs the two loads one after the other. A failure of the first is handled inside it, so the
// targets are still read; the holders follow from loadCampaigns().
QCoro::Task<> CampaignsPanel::refresh()
{
    QPointer<CampaignsPanel> self(this);
    co_await loadCampaigns();
    if (!self)
        co_return;
    co_await loadMyTargets();
}

void CampaignsPanel::selectCampaign(int row)
{
    if (row < 0 || row >= m_tiles->rowCount())
        return;
    // A copy, because a handler of the signals below may call setCounts(), which replaces the
    // model's tiles.
    const campaign_figures::CampaignTile tile = m_tiles->tile(row);
    QPointer<CampaignsPanel> self(this);
    // The name goes out before the id, so a handler of selected can already have it. A tile
    // without an id sends no name.
    emit selectedName(tile.id ? std::optional<QString>(tile.name) : std::nullopt);
    // A handler may delete the panel, for example by closing the sheet around it, so both signals
    // are followed by this check.
    if (!self)
        return;
    emit selected(tile.id);
    if (!self)
        return;
    m_selectedId = tile.id;
    m_tiles->setSelectedId(tile.id);
    if (tile.id) {
        detach(loadCampaignStats(*tile.id));
        return;
    }
    // No campaign is selected now. A load still waiting is made outdated, or its answer would fill
    // the breakdown again; as it will then return early, its loading flag is cleared here.
    m_statsLoads.invalidate();
    m_loadingStats = false;
    m_statsLeads.clear();
    syncBreakdown();
}

void CampaignsPanel::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    syncPage();
}

void CampaignsPanel::syncPage()
{
    // In a sheet the panel never folds and its width is left to the sheet. Elsewhere it is fixed
    // at 40 px folded or 220 px open.
    const bool folded = m_collapsed && !m_options.inSheet;
    if (!m_options.inSheet)
        setFixedWidth(folded ? look::collapsedWidth : look::panelWidth);
    // Folding comes before loading: a folded panel shows the strip even while the campaigns are
    // being read.
    if (folded)
        m_pages->setCurrentWidget(m_strip);
    else if (m_loading)
        m_pages->setCurrentWidget(m_loadingPage);
    else
        m_pages->setCurrentWidget(m_content);
}

void CampaignsPanel::syncTiles()
{
    const QList<campaign_figures::CampaignTile> tiles = campaign_figures::panelTiles(
        m_campaigns, m_options.campaignCounts, m_options.allLeadsCount);
    m_tiles->setTiles(tiles);
    // Room for all rows without scrolling: 5 tiles of 40 px give 200 px. A tile height changed in
    // the delegate alone would cut or pad the list.
    m_tileView->setFixedHeight(int(tiles.size()) * look::tileHeight);
    m_noCampaigns->setText(m_options.campaignCounts ? QStringLiteral("No campaigns for this user")
                                                    : QStringLiteral("No campaigns yet"));
    // A list of one tile counts as having no campaigns, so this relies on panelTiles() always
    // giving one tile that is not a campaign.
    m_noCampaigns->setVisible(tiles.size() == 1);
}

void CampaignsPanel::syncTargets()
{
    const QList<LmsTarget> targets = campaign_figures::sortedTargets(m_myTargets);
    m_targetsHeading->setText(campaign_figures::targetsHeading(targets, date_utils::todayIst()));
    m_noTargets->setVisible(targets.isEmpty());
    m_barChart->setVisible(!targets.isEmpty());
    // Called for an empty list too, so the chart does not hold on to earlier targets.
    m_barChart->setTargets(targets);
    clearRows(m_targetRows);
    for (const LmsTarget &t : targets) {
        const QRgb tone = campaign_figures::metricColor(t.metric);
        // Dot, label and share on the first line, the figures under the label: a revenue pair
        // does not fit beside them in the narrow column, and a figure is never cut.
        auto *row = new QWidget(m_targetRows);
        row->setObjectName(QStringLiteral("targetRow"));
        auto *rowStack = new QVBoxLayout(row);
        rowStack->setContentsMargins(0, 0, 0, 0);
        rowStack->setSpacing(0);
        auto *line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(look::legendGap);
        line->addWidget(colorDot(tone, row));
        line->addWidget(panelLabel(QStringLiteral("targetLabel"),
                                   campaign_figures::metricLabel(t.metric),
                                   look::textSheet(look::targetLabelSize, look::ink), row));
        line->addStretch(1);
        const QString share = campaign_figures::achievedShareText(t);
        // An empty share text leaves the label out instead of adding a blank one.
        if (!share.isEmpty())
            line->addWidget(panelLabel(QStringLiteral("targetShare"), share,
                                       look::textSheet(look::targetValueSize, tone, true), row));
        rowStack->addLayout(line);
        auto *values = new QLabel(formatTargetValue(t.metric, t.achievedValue) +
                                      QStringLiteral(" / ") +
                                      formatTargetValue(t.metric, t.targetValue),
                                  row);
        values->setObjectName(QStringLiteral("targetValues"));
        values->setStyleSheet(look::textSheet(look::targetValueSize, look::muted));
        values->setWordWrap(true);
        auto *under = new QHBoxLayout;
        // 8 for the dot and 6 for the gap: the figures start 14 px in, right under the label.
        under->setContentsMargins(look::dotSize + look::legendGap, 0, 0, 0);
        under->addWidget(values, 1);
        rowStack->addLayout(under);
        m_targetRows->layout()->addWidget(row);
    }
    m_targetRows->setVisible(!targets.isEmpty());
}

void CampaignsPanel::syncBreakdown()
{
    m_breakdown->setVisible(m_selectedId.has_value());
    // While another campaign loads there are no holders and the note below is hidden as well, so
    // neither old shares nor "No leads" appear before the answer.
    const QList<campaign_figures::HolderShare> holders =
        m_loadingStats ? QList<campaign_figures::HolderShare>()
                       : campaign_figures::holderShares(m_statsLeads);
    m_noStats->setVisible(!m_loadingStats && holders.isEmpty());
    m_donut->setVisible(!holders.isEmpty());
    m_donut->setHolders(holders);
    clearRows(m_legend);
    for (const campaign_figures::HolderShare &h : holders) {
        QHBoxLayout *line = addDotRow(m_legend, QStringLiteral("holderRow"), h.color);
        // The row widget is the layout's parent; the labels are made as its children so that
        // clearRows() deletes them with it.
        QWidget *row = line->parentWidget();
        auto *name = new ElidedLabel(h.name, row);
        name->setObjectName(QStringLiteral("holderName"));
        name->setStyleSheet(look::textSheet(look::legendTextSize, look::ink));
        // The stretch gives the name the spare width and lets it be the part that is shortened;
        // the percentage keeps its full size.
        line->addWidget(name, 1);
        line->addWidget(panelLabel(QStringLiteral("holderShare"),
                                   QString::number(h.percent) + QLatin1Char('%'),
                                   look::textSheet(look::legendTextSize, look::ink, true), row));
    }
    m_legend->setVisible(!holders.isEmpty());
}
