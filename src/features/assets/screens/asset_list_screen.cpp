/*
 * Shows the company's asset register as a grid of cards with figures, status chips, a search and a
 * banner for returned assets. load() fetches the whole register into the model; search and status
 * filter then work on those rows without another request. Nearly everything visible is recomputed
 * by refresh() from the model, the filter, the permission and the loading flag, so code that
 * changes one of these calls it afterwards. Opening, importing and routing are coroutines that
 * wait for their page or dialog and then load again. Layout has two paths of its own,
 * relayoutGrid() for the cards and placeToolbar() for search and chips.
 */
#include "features/assets/screens/asset_list_screen.h"

#include "core/async.h"
#include "core/app_error.h"
#include "core/widgets/app_messages.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/loaded_state.h"
#include "features/assets/models/asset_common.h"
#include "features/assets/screens/asset_detail_screen.h"
#include "features/assets/screens/my_assets_screen.h"
#include "features/assets/screens/asset_policy_screen.h"
#include "features/assets/screens/asset_request_queue_screen.h"
#include "features/assets/models/asset_list_model.h"
#include "features/assets/models/asset_register.h"
#include "features/assets/widgets/asset_card_delegate.h"
#include "features/assets/widgets/asset_import_dialog.h"
#include "features/assets/widgets/asset_route_sheet.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace asset_common;

namespace {

// Makes a filled button or an outlined one from a single colour: filled uses it as the background
// with white text and icon, outlined uses it for text, icon and border. arg() replaces each %1, so
// one call fills both places in the outlined style. The button has no parent until it is put in a
// layout or handed to a widget.
QPushButton *primary(const QString &text, const QString &icon, const QColor &color, bool filled,
                     const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(38);
    b->setIcon(icons::icon(icon, filled ? QColor(Qt::white) : color, 18));
    b->setStyleSheet(filled ? QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:10px;"
                                             "padding:0 16px;font-weight:700;}")
                                  .arg(color.name())
                            : QStringLiteral("QPushButton{background:white;color:%1;border:1px solid %1;"
                                             "border-radius:10px;padding:0 16px;font-weight:600;}")
                                  .arg(color.name()));
    return b;
}

} // namespace

AssetListScreen::AssetListScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("assetListScreen"));
    m_model = new AssetListModel(this);

    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    m_toolbar = new QWidget;
    m_toolbar->setObjectName(QStringLiteral("assetToolbar"));
    m_toolbar->setAttribute(Qt::WA_StyledBackground);
    m_toolbar->setStyleSheet(QStringLiteral("#assetToolbar{background:white;border-bottom:1px solid #E3E9F2;}"));
    m_toolbarLayout = new QVBoxLayout(m_toolbar);
    m_toolbarLayout->setContentsMargins(16, 10, 16, 10);
    m_toolbarLayout->setSpacing(10);
    // The callback ignores the text it is given, because refresh() reads the search field itself.
    m_search = new AssetSearchField(QStringLiteral("Search tag, name, serial or holder"),
                                    [this](const QString &) { refresh(); });
    m_search->setObjectName(QStringLiteral("assetSearch"));
    // An empty place for the chips: the filter bar is created by the first refresh(), and
    // placeToolbar() moves this holder and not the bar.
    m_filterHolder = new QWidget;
    m_filterLayout = new QHBoxLayout(m_filterHolder);
    m_filterLayout->setContentsMargins(0, 0, 0, 0);
    m_toolbarLayout->addWidget(m_search);
    m_toolbarLayout->addWidget(m_filterHolder);
    col->addWidget(m_toolbar);

    // Returned banner
    m_banner = new QWidget;
    m_banner->setObjectName(QStringLiteral("assetReturnedBanner"));
    m_banner->setAttribute(Qt::WA_StyledBackground);
    m_banner->setStyleSheet(QStringLiteral("#assetReturnedBanner{background:rgba(124,58,237,18);"
                                           "border:1px solid rgba(124,58,237,60);border-radius:12px;}"));
    auto *bl = new QHBoxLayout(m_banner);
    bl->setContentsMargins(12, 10, 12, 10);
    bl->setSpacing(12);
    bl->addWidget(new AssetIconTile(QStringLiteral("assignment_return"), QColor(0xFF7C3AED), 40));
    auto *btexts = new QVBoxLayout;
    m_bannerText = new QLabel;
    m_bannerText->setObjectName(QStringLiteral("assetBannerText"));
    m_bannerText->setStyleSheet(QStringLiteral("font-weight:700;color:#0F172A;font-size:13px;background:transparent;"));
    auto *bsub = new QLabel(QStringLiteral(
        "Handed back by employees — say whether each goes to stock, to repair, is retired or was lost."));
    bsub->setWordWrap(true);
    bsub->setStyleSheet(QStringLiteral("color:#64748B;font-size:12px;background:transparent;"));
    btexts->addWidget(m_bannerText);
    btexts->addWidget(bsub);
    bl->addLayout(btexts, 1);
    auto *review = new QPushButton(QStringLiteral("Review them"));
    review->setObjectName(QStringLiteral("assetReviewReturned"));
    review->setCursor(Qt::PointingHandCursor);
    review->setIcon(icons::icon(QStringLiteral("arrow_forward"), QColor(0xFF7C3AED), 16));
    // Right-to-left direction puts the icon after the text, so the arrow follows the words.
    review->setLayoutDirection(Qt::RightToLeft);
    review->setStyleSheet(QStringLiteral("QPushButton{color:#7C3AED;border:none;background:transparent;font-weight:700;}"));
    // Choosing this filter also hides the banner, since refresh() leaves it out while the returned
    // assets are the ones listed.
    connect(review, &QPushButton::clicked, this, [this] { setStatusFilter(QStringLiteral("RETURNED")); });
    bl->addWidget(review);
    // The wrapper carries the margins around the banner. Hiding the wrapper removes those margins
    // too; hiding only the banner would leave a gap of 10 above the cards.
    auto *bannerWrap = new QWidget;
    auto *bw = new QVBoxLayout(bannerWrap);
    bw->setContentsMargins(16, 10, 16, 0);
    bw->addWidget(m_banner);
    col->addWidget(bannerWrap);
    // refresh() finds the wrapper through this property. It is stored as a QObject pointer and has
    // to be read back as the same type before the cast to QWidget.
    m_banner->setProperty("wrap", QVariant::fromValue<QObject *>(bannerWrap));

    // Cards
    m_pages = new QStackedWidget;
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("assetList"));
    // rows of cells, each card as tall as it needs, a row as tall as its tallest card
    m_list->setViewMode(QListView::ListMode);
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setUniformItemSizes(false);
    m_list->setLayoutMode(QListView::Batched); // thousands of cards measure a batch at a time
    m_list->setBatchSize(200);
    m_list->setWrapping(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Left-to-right flow together with wrapping turns the list into a grid. The number of columns
    // follows from the cell width that relayoutGrid() gives the delegate.
    m_list->setFlow(QListView::LeftToRight);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Mouse moves are delivered even with no button pressed, which hover effects on the cards
    // need.
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Scrolling is per pixel, so this step is 24 pixels and not 24 rows.
    m_list->verticalScrollBar()->setSingleStep(24);
    m_list->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    m_list->setModel(m_model);
    m_list->viewport()->installEventFilter(this); // the cells follow the viewport's width
    pull_to_refresh::attach(m_list, [this] { detach(load()); });
    m_delegate = new AssetCardDelegate(m_list);
    m_delegate->onOpen = [this](const QJsonObject &a) {
        // Going through QVariant reads the id as a 64-bit integer; QJsonValue::toInt() would be
        // limited to the range of int.
        detach(openForm(a.value(QStringLiteral("id")).toVariant().toLongLong()));
    };
    m_delegate->onRoute = [this](const QJsonObject &a) { detach(route(a)); };
    m_list->setItemDelegate(m_delegate);
    m_pages->addWidget(m_list);

    m_noMatch = new QWidget;
    auto *nm = new QVBoxLayout(m_noMatch);
    auto *showAll = primary(QStringLiteral("Show everything"), QStringLiteral("filter_alt_off"),
                            QColor(0xFF004B93), false, QStringLiteral("assetShowEverything"));
    // Text and filter are both reset before the one refresh() call, so the list goes straight to
    // the full register without a pass in which only one of them is cleared.
    connect(showAll, &QPushButton::clicked, this, [this] {
        m_search->setTextQuietly({});
        m_filter = QStringLiteral("ALL");
        refresh();
    });
    auto *empty = new WfEmpty(QStringLiteral("search_off"), QStringLiteral("Nothing matches"), {}, showAll);
    // Takes the last label of the empty state as its text line, and only if there are at least
    // two, so that a lone title is not overwritten. Otherwise the pointer is null and refresh()
    // skips the text.
    m_noMatchText = empty->findChildren<QLabel *>().size() > 1 ? empty->findChildren<QLabel *>().last() : nullptr;
    nm->addWidget(empty);
    nm->addStretch(1);
    m_pages->addWidget(m_noMatch);

    auto *content = new QWidget;
    auto *cl = new QVBoxLayout(content);
    // Used for the layout here and for the notice margins below, so cards and notice move together
    // when it changes.
    constexpr int contentSide = 11;
    cl->setContentsMargins(contentSide, 6, contentSide, 0);
    cl->addWidget(m_pages);
    m_state = new LoadedStateView(content);
    m_state->setObjectName(QStringLiteral("assetState"));
    // The notice over cards not current stands in line with the cards.
    const int cardSide = contentSide + AssetCardDelegate::kGap / 2;
    m_state->setNoticeMargins(QMargins(cardSide, tokens::spacingS, cardSide, tokens::spacingS));
    m_state->setLoadingWidget(new WfSkeletonList(5, 150));
    // Kept as a member because refresh() hides both buttons from users who may not manage assets,
    // while the text of the empty state remains.
    m_emptyActions = new QWidget;
    auto *ea = new QHBoxLayout(m_emptyActions);
    ea->setContentsMargins(0, 0, 0, 0);
    ea->setSpacing(10);
    auto *addFirst = primary(QStringLiteral("Add the first asset"), QStringLiteral("add"), QColor(0xFF004B93),
                             true, QStringLiteral("assetAddFirst"));
    // Any id that is not above zero opens the page for a new asset; -1 is the value used for it
    // here.
    connect(addFirst, &QPushButton::clicked, this, [this] { detach(openForm(-1)); });
    auto *uploadFirst = primary(QStringLiteral("Upload from Excel"), QStringLiteral("upload_file"),
                                QColor(0xFF004B93), false, QStringLiteral("assetUploadFirst"));
    connect(uploadFirst, &QPushButton::clicked, this, [this] { detach(bulkUpload()); });
    ea->addWidget(addFirst);
    ea->addWidget(uploadFirst);
    m_state->setEmptyWidget(new WfEmpty(
        QStringLiteral("inventory_2"), QStringLiteral("The register is empty"),
        QStringLiteral("Laptops, phones, monitors, furniture — add what the company owns, then hand it out from here."),
        m_emptyActions));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    col->addWidget(m_state, 1);

    m_upload = new HeaderIconButton(QStringLiteral("upload_file"), Qt::white);
    m_upload->setObjectName(QStringLiteral("assetBulkUpload"));
    m_upload->setToolTip(QStringLiteral("Bulk upload from Excel"));
    connect(m_upload, &QAbstractButton::clicked, this, [this] { detach(bulkUpload()); });
    m_reload = WorkforceScaffold::reloadButton(QStringLiteral("assetReload"), nullptr,
                                               [this] { detach(load()); });
    m_add = primary(QStringLiteral("Add asset"), QStringLiteral("add"), QColor(0xFF004B93), true,
                    QStringLiteral("assetAdd"));
    connect(m_add, &QPushButton::clicked, this, [this] { detach(openForm(-1)); });

    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Asset Register");
    o.subtitle = QStringLiteral("Every company asset — who has it, and where it is");
    o.body = body;
    o.actions = {m_upload, m_reload};
    o.floatingAction = m_add;
    m_scaffold = WorkforceScaffold::fill(this, o);

    // Has to come after the scaffold, header buttons, delegate and pages exist, since refresh()
    // uses them without null tests. On the empty model it hides the toolbar and creates the filter
    // bar.
    refresh();
    // The permission and the rows are fetched independently. Each calls refresh() when it arrives,
    // and refresh() reads both states, so either may finish first.
    detach(resolvePermissions());
    // The load starts from the event loop, after the constructor has returned. With this as
    // context, the timer is dropped if the screen is deleted before then.
    QTimer::singleShot(0, this, [this] { detach(load()); });

    screen_openers::declare(this, QStringLiteral("returned filter"),
                            [this] { setStatusFilter(QStringLiteral("RETURNED")); });
    screen_openers::declare(this, QStringLiteral("import dialog"), [this] {
        if (m_canManage)
            detach(bulkUpload());
    });
    screen_openers::declare(this, QStringLiteral("routing sheet"), [this] {
        // Takes the first returned asset in the model's full list, whatever filter is on. If there
        // is none, nothing opens.
        for (const QJsonObject &a : m_model->assets())
            if (text(a.value(QStringLiteral("status"))) == u"RETURNED") {
                detach(route(a));
                return;
            }
    });
}

AssetListScreen::~AssetListScreen() = default;

QCoro::Task<> AssetListScreen::resolvePermissions()
{
    // The screen may be closed while the answer is awaited, so the pointer is tested before
    // m_canManage is written. The other coroutines of this class use the same guard.
    QPointer<AssetListScreen> self(this);
    auto asking = Hrms::canEdit(QStringLiteral("assets"));
    const bool can = co_await std::move(asking);
    if (!self)
        co_return;
    m_canManage = can;
    refresh();
}

// Loads can overlap, for instance a pull to refresh during the load that follows a closed page.
// Each takes a ticket, and only the newest may change the model or the state.
QCoro::Task<> AssetListScreen::load()
{
    QPointer<AssetListScreen> self(this);
    // The register is one view (its filters work on the rows in hand): every load is a
    // reload, and its failure keeps the cards on show, not current.
    const int ticket = m_state->beginReload();
    // Set before refresh(), which disables the reload button while it is true.
    m_loading = true;
    refresh();
    // Results and error text live outside the try block so that success and failure both pass the
    // same check for a newer load before anything is shown.
    QList<QJsonObject> rows;
    QString error;
    int skipped = 0;
    try {
        auto fetching = HrmsService::fetchAssets();
        const QJsonArray got = co_await std::move(fetching);
        // An item that is not a record is counted on the screen, never shown as a card.
        rows = asset_common::objectsOf(got, &skipped);
    } catch (const std::exception &e) {
        error = app_messages::userErrorText(e);
    }

    // Suppose load A starts, then load B, and A fails last: A's ticket is no longer current, so
    // its error is dropped. If A ends first, m_loading stays true and the reload button stays
    // disabled until B is done. The null test comes first because m_state belongs to the screen.
    if (!self || !m_state->isCurrent(ticket))
        co_return; // a later load owns the screen
    m_loading = false;
    // An empty string stands for success, so this relies on userErrorText() giving some text for
    // every exception.
    if (!error.isEmpty()) {
        m_state->fail(ticket, error);
    } else {
        // The rows are moved into the model, so the count for succeed() is taken from the model;
        // rows must not be read after this.
        m_model->setAssets(std::move(rows));
        m_state->succeed(ticket, m_model->assets().size(), skipped);
    }
    // Runs after either result: it enables the reload button again and brings figures, chips and
    // banner in line with the model.
    refresh();
}

// Takes a status code or ALL. The choice is kept in m_filter, which load() does not touch, so it
// survives a reload.
void AssetListScreen::setStatusFilter(const QString &status)
{
    m_filter = status;
    refresh();
}

// Calls refresh() itself, so the list is filtered on return whether or not the search field has
// run its callback yet.
void AssetListScreen::setSearch(const QString &text)
{
    m_search->lineEdit()->setText(text);
    refresh();
}

// The header figures as plain text. It repeats the conditions and order used in refresh(), so a
// change to one has to be made in both. One asset, assigned and not at repair, gives "1 asset", "1
// assigned", "0 in stock" and the value in service.
QStringList AssetListScreen::figureTexts() const
{
    QStringList out;
    const auto &f = m_model->figures();
    if (f.total == 0)
        return out;
    out << QString::number(f.total) + (f.total == 1 ? QStringLiteral(" asset") : QStringLiteral(" assets"));
    out << QString::number(f.assigned) + QStringLiteral(" assigned");
    out << QString::number(f.inStock) + QStringLiteral(" in stock");
    // Returned and at-repair assets are mentioned only when there are some, whereas assigned and
    // in stock are listed even at zero.
    if (f.returned > 0)
        out << QString::number(f.returned) + QStringLiteral(" to route");
    if (f.atRepair > 0)
        out << QString::number(f.atRepair) + QStringLiteral(" at repair");
    out << payroll_common::payrollInr(f.valueInService) + QStringLiteral(" in service");
    return out;
}

// Can be called at any time after construction and any number of times. The order inside matters:
// the chips are updated before placeToolbar() measures them, and the model is filtered before its
// rows are counted.
void AssetListScreen::refresh()
{
    const QList<QJsonObject> &all = m_model->assets();
    const auto &f = m_model->figures();
    // Figures
    QList<WfStat> stats;
    if (f.total > 0) {
        stats.append({QString::number(f.total), f.total == 1 ? QStringLiteral("asset") : QStringLiteral("assets"), {}});
        stats.append({QString::number(f.assigned), QStringLiteral("assigned"), {}});
        stats.append({QString::number(f.inStock), QStringLiteral("in stock"), {}});
        if (f.returned > 0)
            stats.append({QString::number(f.returned), QStringLiteral("to route"), QColor(0xFFFFD9A8)});
        if (f.atRepair > 0)
            stats.append({QString::number(f.atRepair), QStringLiteral("at repair"), {}});
        stats.append({payroll_common::payrollInr(f.valueInService), QStringLiteral("in service"), {}});
    }
    m_scaffold->setStats(stats);

    m_upload->setVisible(m_canManage);
    // The size of a card depends on canRoute, so the view has to lay its items out again when it
    // changes. The comparison spares that work on the many calls where the permission is the same.
    if (m_delegate->canRoute != m_canManage) {
        m_delegate->canRoute = m_canManage;
        m_list->doItemsLayout(); // a returned card grows by its button
    }
    m_add->setVisible(m_canManage);
    m_emptyActions->setVisible(m_canManage);
    m_reload->setEnabled(!m_loading);

    // Counts the whole register and not the filtered rows. The toolbar therefore stays when a
    // search finds nothing, and the user can still change it.
    const bool hasAny = !all.isEmpty();
    m_toolbar->setVisible(hasAny);
    // Filter chips, counted over the whole register
    QList<AssetFilter> filters;
    filters.append({QStringLiteral("ALL"), QStringLiteral("All"), m_model->count(QStringLiteral("ALL")),
                    {}, QStringLiteral("apps")});
    for (const QString &s : statusCodes())
        filters.append({s, assetLabel(s), m_model->count(s), assetStatusTint(s), assetStatusIcon(s)});
    // One bar for the screen's life: its chips are updated, and a new selection animates.
    if (m_filters) {
        m_filters->setFilters(filters, m_filter);
    } else {
        m_filters = new AssetFilterBar(filters, m_filter, [this](const QString &v) {
            // The choice is stored at once, but refresh() waits for the event loop: it calls
            // setFilters() on the very bar that is running this callback, which should finish its
            // own handling first.
            m_filter = v;
            QTimer::singleShot(0, this, [this] { refresh(); });
        });
        m_filters->setObjectName(QStringLiteral("assetFilters"));
        m_filterLayout->addWidget(m_filters);
        m_filters->show();
    }
    placeToolbar(); // the chips' widths follow their counts

    // Left out while the list already shows the returned assets, where its button would lead
    // nowhere new.
    const bool banner = f.returned > 0 && m_filter != u"RETURNED";
    m_bannerText->setText(asset_register::bannerText(f.returned));
    qobject_cast<QWidget *>(m_banner->property("wrap").value<QObject *>())->setVisible(banner && hasAny);

    // Must come before rowCount(). With 40 assets and a search that fits none, hasAny is true and
    // the count 0, so the "Nothing matches" page appears. With an empty register none stays false,
    // and the empty state is left to m_state, which was told the count in load().
    m_model->setFilter(m_filter, m_search->text());
    const bool none = hasAny && m_model->rowCount() == 0;
    if (m_noMatchText)
        m_noMatchText->setText(asset_register::noMatchText(m_search->text(), m_filter));
    m_pages->setCurrentWidget(none ? m_noMatch : static_cast<QWidget *>(m_list));
    relayoutGrid();
}

// Sets the width of a card cell from the viewport, which already excludes a visible vertical
// scroll bar. A width of zero or less, as before the first layout, is skipped and tried again on
// the next resize or refresh().
void AssetListScreen::relayoutGrid()
{
    const int width = m_list->viewport()->width();
    if (width <= 0)
        return;
    // A viewport 1300 wide gives 3 columns of (1300 - 1) / 3 = 433, together 1299. At 840 there
    // are 2 columns of 419, and at 839 a single one of 838.
    const int columns = width >= 1260 ? 3 : width >= 840 ? 2 : 1;
    // a row fills up to the viewport's last pixel, not past it
    const int cell = (width - 1) / columns;
    // Also stops a loop: a new layout can show or hide the scroll bar, which resizes the viewport
    // and leads back here through eventFilter(). An unchanged cell width ends it.
    if (cell == m_delegate->cellWidth)
        return;
    // Has to be set before the layout runs, because the view asks the delegate for the card sizes
    // during it.
    m_delegate->cellWidth = cell;
    m_list->setSpacing(0);
    m_list->doItemsLayout();
}

// Catches width changes that resizeEvent() does not see, such as the vertical scroll bar appearing
// while the screen keeps its size. The event is passed on, so the viewport still handles its
// resize.
bool AssetListScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        relayoutGrid();
    return QWidget::eventFilter(watched, event);
}

// The toolbar needs only the screen's own width and is placed at once. The grid depends on the
// viewport, which the nested layouts may not have resized yet, so it is measured from the event
// loop.
void AssetListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeToolbar();
    QTimer::singleShot(0, this, [this] { relayoutGrid(); });
}

void AssetListScreen::placeToolbar()
{
    // The search and the chips share one line from a content width of 980 when every chip
    // fits beside the search; else the chips take a line of their own, so none hides behind
    // a sideways scroll bar.
    const QMargins margins = m_toolbarLayout->contentsMargins();
    // The room left for the chips: 340 is the search field's width on a shared line and 14 the
    // spacing of that line. At a screen width of 1012 with side margins of 16 this is 1012 - 32 -
    // 340 - 14 = 626, so chips 627 wide go on their own line.
    const int besideSearch = width() - margins.left() - margins.right() - 340 - 14;
    // The 32 stands for the two side margins of 16, so below 1012 the toolbar has two lines
    // however few chips there are.
    const bool wide =
        width() >= 980 + 32 && (!m_filters || m_filters->wholeWidth() <= besideSearch);
    // Nothing is moved while the arrangement stays the same, so dragging the window's edge does
    // not take the search field out of its layout at each step.
    if (int(wide) == m_toolbarPlaced)
        return;
    m_toolbarPlaced = int(wide);
    // Empties the layout but keeps the widgets, because the search field and the chip holder are
    // placed again right below.
    clearLayout(m_toolbarLayout, LayoutClear::Keep);
    if (wide) {
        auto *row = new QHBoxLayout;
        row->setSpacing(14);
        m_search->setFixedWidth(340);
        row->addWidget(m_search);
        row->addWidget(m_filterHolder, 1);
        m_toolbarLayout->addLayout(row);
    } else {
        // Undoes setFixedWidth(340), which sets both the minimum and the maximum. Without these
        // two lines the field would stay 340 wide on a line of its own.
        m_search->setMinimumWidth(0);
        m_search->setMaximumWidth(QWIDGETSIZE_MAX);
        m_toolbarLayout->addWidget(m_search);
        m_toolbarLayout->addWidget(m_filterHolder);
    }
}

// Opens the detail page for an asset, or for a new one if the id is not above zero, and loads the
// register again once that page has closed.
QCoro::Task<> AssetListScreen::openForm(qint64 assetId)
{
    QPointer<AssetListScreen> self(this);
    // Emitted before the navigator is looked up, so listeners hear of the request even where there
    // is no navigator or no detail route.
    emit openRequested(assetId);
    Navigator *nav = Navigator::of(this);
    if (!nav || !nav->hasRoute(asset_routes::detail()))
        co_return;
    QVariantMap args;
    // A new asset is told to the page by leaving the argument out, not by passing -1 on.
    if (assetId > 0)
        args.insert(QLatin1String(asset_routes::argAssetId), assetId);
    auto pushing = nav->push(asset_routes::detail(), args);
    co_await std::move(pushing);
    if (self)
        co_await load(); // whatever happened on the page
}

// The permission is checked here as well as by hiding the buttons, so no caller can bring up the
// dialog without it. The register is loaded again only if the dialog reports a change.
QCoro::Task<> AssetListScreen::bulkUpload()
{
    if (!m_canManage)
        co_return;
    QPointer<AssetListScreen> self(this);
    auto showing = asset_import::showAssetImportDialog(this);
    const bool changed = co_await std::move(showing);
    if (self && changed)
        co_await load();
}

// The asset is taken by value on purpose of lifetime: the coroutine keeps its own copy across the
// wait, while a reference to the caller's object could be gone by then.
QCoro::Task<> AssetListScreen::route(QJsonObject asset)
{
    // Only one routing sheet at a time: a second click while one is open returns here.
    if (m_routing || !m_canManage)
        co_return;
    m_routing = true;
    QPointer<AssetListScreen> self(this);
    auto showing = asset_route::showAssetRouteSheet(this, asset);
    const bool routed = co_await std::move(showing);
    if (!self)
        co_return;
    // Cleared whether the asset was routed or the sheet was cancelled, and before the load, so
    // another card can be routed while the rows are still being fetched.
    m_routing = false;
    if (routed)
        co_await load();
}

// Registers the list together with the other asset pages on one navigator. openForm() tests for
// the detail route and opens nothing where it has not been registered.
void registerAssetRoutes(Navigator &navigator)
{
    navigator.registerRoute(asset_routes::list(), [](const QVariantMap &) -> QWidget * { return new AssetListScreen; });
    asset_detail::registerRoutes(navigator);
    my_assets::registerRoutes(navigator);
    asset_queue::registerRoutes(navigator);
    asset_policies::registerRoutes(navigator);
}
