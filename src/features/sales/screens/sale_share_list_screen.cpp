/*
 * Shows a register of share sales as a table that can be searched and filtered, and carries out
 * the actions offered on its rows, either as the full ledger or, in margin mode, as a margin
 * report. fetchSales requests the whole register, m_reader turns the reply into rows, applyRows
 * puts them into m_model, and m_proxy narrows them for the view, so a changed filter needs no new
 * request. A click in a cell arrives at onCellTriggered, which starts the coroutine for that
 * action. Such a coroutine marks its row busy, sends, tells the outcome and reloads where the rows
 * may be out of date. After a wait the screen may be gone, which is why a QPointer to it is tested
 * before members are touched again.
 */
#include "features/sales/screens/sale_share_list_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/access_right.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/resizable_data_table.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/widgets/deal_reversal_sheet.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/deals/widgets/purchase_screen_support.h"
#include "features/sales/sale_register_look.h"
#include "features/sales/sales_routes.h"
#include "features/sales/services/sale_checks.h"
#include "features/sales/services/sale_register_export.h"
#include "features/sales/services/sale_sends.h"
#include "features/sales/widgets/mark_delivered_dialog.h"
#include "features/sales/widgets/sale_delivery_attachment_dialog.h"
#include "features/sales/widgets/sale_register_delegate.h"
#include "features/sales/widgets/sale_register_table.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace sale_register;
namespace look = sale_register_look;
using purchase_list_ui::showError;
using purchase_list_ui::showInfo;

using purchase_list_ui::RowOutcome;
using purchase_list_ui::RowTexts;

namespace {

// A refusal's text without the guard's stand-in for an answer that named none.
CrmOutcome refusalOf(const send::Outcome &outcome)
{
    // The message stays empty when the guard had no words from the server, so a caller can put its
    // own text there. For example "Request failed (500)" becomes an empty message, while "Stock
    // too low" is kept as it is.
    CrmOutcome refused;
    refused.status = outcome.status;
    if (!outcome.message.startsWith(QLatin1String("Request failed (")) &&
        outcome.message != QLatin1String("The request failed."))
        refused.message = outcome.message;
    return refused;
}

// Page numbers of m_body: the constructor inserts the two pages at these positions and refreshBody
// switches between them.
enum Body { TableBody, EmptyBody };
// A tile's value is its position in m_tiles. The addFilterTile calls in buildFilterCard, the names
// in tileName and the values in syncFilterControls must keep this same order, and the two dates
// must stay first, because syncFilterControls takes tiles up to ToTile for dates.
enum Tile {
    FromTile,
    ToTile,
    DeliveryTile,
    StatusTile,
    ProductTile,
    ClientTile,
    AssociateTile,
    RmTile
};
// Has to grow with Tile: layoutTiles works out its rows and widths from this number but places the
// tiles found in m_tiles.
constexpr int kTileCount = 8;

// The earliest and latest day handed to the date dialog for both date tiles.
const QDate kFirstFilterDate(2020, 1, 1);
const QDate kLastFilterDate(2100, 1, 1);

// Gives the "#rrggbb" form for style sheets. QColor::name() leaves the alpha out, so a translucent
// colour comes out opaque here.
QString hex(QRgb c)
{
    return QColor::fromRgba(c).name();
}

// The name must also be the widget's object name, or the rule matches nothing. Selecting by that
// name keeps the border and the rounded corners from spreading to the child widgets.
QString cardSheet(const QString &name)
{
    return QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
        .arg(name, hex(look::white), hex(look::border));
}

// For display on the tiles: 5 March 2024 reads "05-03-2024". The filters themselves hold the
// QDate.
QString filterDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

// The index is not checked, so it must be a Tile value from 0 to 7.
QString tileName(int tile)
{
    static const char *const names[] = {"tileFromDate",  "tileToDate",  "tileDeliveryStatus",
                                        "tileStatus",    "tileProduct", "tileClient",
                                        "tileAssociate", "tileRm"};
    return QString::fromLatin1(names[tile]);
}

// Whether the signed-in CRM role is ROOT or ADMIN (any letter case); not when the session
// cannot be read.
QCoro::Task<bool> holdsSaleAdminRole()
{
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<std::optional<QString>> reading = purchase_list_ui::readCrmRole();
    const std::optional<QString> role = co_await std::move(reading);
    // A role that could not be read becomes an empty string, which equals neither name, so the
    // answer is then no.
    const QString upper = role.value_or(QString()).toUpper();
    co_return upper == QLatin1String("ROOT") || upper == QLatin1String("ADMIN");
}

// The text filter a tile sets; the two date tiles go by from and to instead, every tile past
// the Associate's is the RM's.
template <typename F> auto *tileText(F &f, int tile)
{
    // Being a template, this gives a pointer to const for const filters, as openFilterMenu needs
    // for reading, and a writable one for a copy that is about to change. The date tiles would
    // land in the default and get the RM's text, so callers must deal with them first.
    switch (tile) {
    case DeliveryTile:
        return &f.delivery;
    case StatusTile:
        return &f.status;
    case ProductTile:
        return &f.product;
    case ClientTile:
        return &f.client;
    case AssociateTile:
        return &f.associate;
    default:
        return &f.rm;
    }
}

} // namespace

// Builds the widgets first, then connects the models, and starts the loads last. The bar, the
// search header and the filter panel go into the layout in a fixed order that showEmergencyFailure
// counts on.
SaleShareListScreen::SaleShareListScreen(bool marginMode, QWidget *parent)
    : QWidget(parent), m_marginMode(marginMode), m_model(new SaleRegisterModel(marginMode, this)),
      m_proxy(new SaleRegisterProxy(this)), m_delegate(new SaleRegisterDelegate(this)),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("saleShareListScreen"));
    // Each kind of row action gets a guard of its own, worded for that action; the four share
    // m_live.
    const auto rowGuard = [this](const QString &what, const QString &done) {
        return purchase_list_ui::rowActionGuard(this, what, done, m_live);
    };
    m_approveSend = rowGuard(QStringLiteral("the approval"), QStringLiteral("carried out"));
    m_deleteSend = rowGuard(QStringLiteral("the deletion"), QStringLiteral("carried out"));
    m_statusSend = rowGuard(QStringLiteral("the delivery status change"), QStringLiteral("saved"));
    m_signedNoteSend = rowGuard(QStringLiteral("the signed deal note"), QStringLiteral("attached"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("#saleShareListScreen { background: %1; }").arg(hex(look::pageBackground)));
    m_proxy->setSourceModel(m_model);
    // Both functions capture nothing but the mode flag, so turning JSON into rows and building the
    // search index does not reach into the screen or its widgets.
    m_reader = std::make_unique<register_core::RowReader<SaleRegisterRow>>(
        [marginMode](const QJsonObject &item, register_core::StringPool &pool) {
            return readRow(item, pool, marginMode);
        },
        [marginMode](const SaleRegisterRow &row) { return searchIndexOf(row, marginMode); });

    // Both width sets exist from the start and read their remembered widths.
    m_adminSizes = makeColumnSizes(true, marginMode, this);
    m_userSizes = makeColumnSizes(false, marginMode, this);

    m_bar = new PurchaseAppBar(marginMode ? QStringLiteral("Margin Report")
                                          : QStringLiteral("Full Sale Ledger"),
                               look::color(look::indigo), this);
    m_bar->setObjectName(QStringLiteral("saleRegisterBar"));
    m_emergencyButton =
        m_bar->addAction(QStringLiteral("note_add"), QStringLiteral("Emergency Deal Note"),
                         QStringLiteral("emergencyDealNoteButton"));
    connect(m_emergencyButton, &QAbstractButton::clicked, this,
            [this] { detach(openRoute(sales_routes::emergencyDealNote())); });
    m_deletedButton =
        m_bar->addAction(QStringLiteral("delete_sweep"), QStringLiteral("Deleted Sales"),
                         QStringLiteral("deletedSalesButton"));
    connect(m_deletedButton, &QAbstractButton::clicked, this,
            [this] { detach(openRoute(sales_routes::deletedSales())); });
    m_exportButton = m_bar->addAction(QStringLiteral("download"), QStringLiteral("Export Excel"),
                                      QStringLiteral("exportButton"));
    connect(m_exportButton, &QAbstractButton::clicked, this, [this] { detach(exportToExcel()); });
    QAbstractButton *refresh = m_bar->addAction(
        QStringLiteral("refresh"), QStringLiteral("Refresh List"), QStringLiteral("refreshButton"));
    connect(refresh, &QAbstractButton::clicked, this, [this] { detach(fetchSales()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(buildSearchHeader());
    m_filterScroll = new QScrollArea(this);
    m_filterScroll->setObjectName(QStringLiteral("filterPanel"));
    m_filterScroll->setFrameShape(QFrame::NoFrame);
    m_filterScroll->setWidgetResizable(true);
    m_filterScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_filterScroll->viewport()->setAutoFillBackground(false);
    m_filterScroll->setWidget(buildFilterCard());
    layout->addWidget(m_filterScroll);

    m_body = new QStackedWidget(this);
    m_body->insertWidget(TableBody, buildTableCard());
    const QList<purchase_list_ui::EmptyLine> emptyLines{
        {QStringLiteral("No records found"), look::grey, 18, theme::weightMedium}};
    m_body->insertWidget(EmptyBody, purchase_list_ui::emptyState(QStringLiteral("pending_actions"),
                                                                 emptyLines, m_body));
    // The state view wraps both body pages, so loading and failure are shown by m_state, while "No
    // records found" is a page of m_body and appears when the proxy has no rows.
    m_state = new LoadedStateView(m_body, this);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(fetchSales()); });
    // Rows not current are not exported as if they were.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        // Testing m_exporting as well keeps a phase change in the middle of an export from
        // enabling the button again. exportToExcel sets it by the same phase rule when it ends.
        m_exportButton->setEnabled(!m_exporting && phase != LoadedStateView::Phase::Stale);
    });
    layout->addWidget(m_state, 1);

    // Run for the signals after which the number of rows shown may differ, so that the page and
    // the count in the footer follow the proxy whoever changed it.
    const auto bodyChanged = [this] {
        refreshBody();
        updateFooter();
    };
    connect(m_proxy, &QAbstractItemModel::modelReset, this, bodyChanged);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, bodyChanged);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, bodyChanged);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, bodyChanged);
    // Changed values leave the page choice alone, but in margin mode they can alter the profit or
    // loss total.
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, [this] { updateFooter(); });

    // These calls give the controls a consistent look before anything has loaded. loadRole repeats
    // the first two once the role is known.
    activateSizes();
    updateActions();
    syncFilterControls();
    refreshBody();

    // The four loads run side by side and none waits for another. They must stay at the end,
    // because a QCoro task runs at once up to its first real wait: fetchSales uses m_state and
    // m_reader straight away, and loadEmergencyDealNoteCap may touch the layout.
    detach(loadRole());
    detach(loadPermissions());
    detach(loadEmergencyDealNoteCap());
    detach(fetchSales());
}

SaleShareListScreen::~SaleShareListScreen()
{
    // The models go with the children, after the controls their signals update.
    m_proxy->disconnect(this);
    m_model->disconnect(this);
}

bool SaleShareListScreen::isLoading() const
{
    // Idle counts as loading too, so a register that was never read is not taken for one that is
    // ready. markSaleDelivered relies on this before it changes a row in place.
    return m_state->phase() == LoadedStateView::Phase::Idle ||
           m_state->phase() == LoadedStateView::Phase::Loading;
}

TableColumnSizes *SaleShareListScreen::sizes() const
{
    return isAdmin() ? m_adminSizes : m_userSizes;
}

bool SaleShareListScreen::filtersShown() const
{
    // m_showFilters is empty until the toggle is first clicked. From then on the user's choice
    // wins, and the page width no longer decides.
    if (m_showFilters)
        return *m_showFilters;
    return width() >= look::compactWidth;
}

// ---- Layout

QWidget *SaleShareListScreen::buildSearchHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 10, 12, 8);
    row->setSpacing(8);

    auto *field = new QFrame(header);
    field->setObjectName(QStringLiteral("searchCard"));
    field->setStyleSheet(cardSheet(QStringLiteral("searchCard")));
    field->setFixedHeight(look::searchHeight);
    auto *fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(12, 0, 12, 0);
    auto *icon = new QLabel(field);
    icon->setPixmap(
        icons::icon(QStringLiteral("search"), look::color(look::indigo), 20).pixmap(20, 20));
    m_search = new QLineEdit(field);
    m_search->setObjectName(QStringLiteral("saleSearch"));
    m_search->setFrame(false);
    m_search->setPlaceholderText(
        QStringLiteral("Search anything (code, client, Associate, RM, amount, date)"));
    // The theme's field padding would clip the text inside the 42-pixel card.
    m_search->setStyleSheet(QStringLiteral("QLineEdit, QLineEdit:focus { background: transparent; "
                                           "border: none; padding: 0 4px; font-size: 13.5px; }"));
    // Filtering follows each change of the text, with no delay and no request, since the rows are
    // already in memory.
    connect(m_search, &QLineEdit::textChanged, this, &SaleShareListScreen::applySearch);
    fieldRow->addWidget(icon);
    fieldRow->addWidget(m_search, 1);
    row->addWidget(field, 1);

    m_filterToggle = new QToolButton(header);
    m_filterToggle->setObjectName(QStringLiteral("filterToggle"));
    m_filterToggle->setFixedSize(look::searchHeight, look::searchHeight);
    m_filterToggle->setCursor(Qt::PointingHandCursor);
    connect(m_filterToggle, &QToolButton::clicked, this, [this] {
        // Inverts what is on show now and not a stored flag. On a narrow page, where the panel
        // starts hidden, the first click therefore opens it.
        m_showFilters = !filtersShown();
        syncFilterControls();
    });
    pill::Style badge;
    badge.background = look::color(look::red);
    badge.foreground = Qt::white;
    badge.height = 16;
    badge.padding = 4;
    // The badge is a child of the button and sits in no layout, so syncFilterControls has to size
    // and place it by hand.
    m_filterBadge = new PillLabel(QString(), badge, m_filterToggle);
    m_filterBadge->setObjectName(QStringLiteral("filterBadge"));
    QFont badgeFont = m_filterBadge->font();
    badgeFont.setPixelSize(10);
    badgeFont.setBold(true);
    m_filterBadge->setFont(badgeFont);
    row->addWidget(m_filterToggle);
    return header;
}

QWidget *SaleShareListScreen::buildFilterCard()
{
    // Made without a parent, because the constructor hands it to m_filterScroll, and
    // QScrollArea::setWidget takes ownership.
    auto *outer = new QWidget;
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(12, 0, 12, 8);
    auto *card = new QFrame(outer);
    card->setObjectName(QStringLiteral("filterCard"));
    card->setStyleSheet(cardSheet(QStringLiteral("filterCard")));
    outerLayout->addWidget(card);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->setSpacing(8);

    auto *headerRow = new QHBoxLayout;
    auto *icon = new QLabel(card);
    icon->setPixmap(
        icons::icon(QStringLiteral("filter_alt"), look::color(look::indigo), 16).pixmap(16, 16));
    auto *title = new QLabel(QStringLiteral("Filters"), card);
    title->setStyleSheet(
        QStringLiteral("font-size: 13px; font-weight: bold; color: %1;").arg(hex(look::ink)));
    pill::Style active;
    active.background = look::color(look::indigoTint);
    active.foreground = look::color(look::indigo);
    active.height = 18;
    active.padding = 8;
    m_activePill = new PillLabel(QString(), active, card);
    m_activePill->setObjectName(QStringLiteral("activeFilterPill"));
    QFont activeFont = m_activePill->font();
    activeFont.setPixelSize(11);
    activeFont.setBold(true);
    m_activePill->setFont(activeFont);
    m_clearAll = new QPushButton(QStringLiteral("Clear all"), card);
    m_clearAll->setObjectName(QStringLiteral("clearAllFilters"));
    m_clearAll->setFlat(true);
    m_clearAll->setMinimumHeight(28);
    m_clearAll->setIcon(icons::icon(QStringLiteral("restart_alt"), look::color(look::indigo), 16));
    m_clearAll->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 12px; "
                                             "font-weight: 600; border: none; }"
                                             "QPushButton:disabled { color: %2; }")
                                  .arg(hex(look::indigo), hex(look::lightGrey)));
    connect(m_clearAll, &QPushButton::clicked, this, &SaleShareListScreen::clearFilters);
    headerRow->addWidget(icon);
    headerRow->addSpacing(6);
    headerRow->addWidget(title);
    headerRow->addSpacing(8);
    headerRow->addWidget(m_activePill);
    headerRow->addStretch(1);
    headerRow->addWidget(m_clearAll);
    layout->addLayout(headerRow);

    auto *tileScroll = new QScrollArea(card);
    tileScroll->setObjectName(QStringLiteral("tileScroll"));
    tileScroll->setFrameShape(QFrame::NoFrame);
    // The scroll area must not stretch its content: layoutTiles sets the size of m_tileArea
    // itself, wider than the view when the page is compact.
    tileScroll->setWidgetResizable(false);
    tileScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tileScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_tileArea = new QWidget;
    m_tileArea->setObjectName(QStringLiteral("tileArea"));
    // setWidget moves m_tileArea under the viewport of the scroll area. layoutTiles finds the
    // scroll area again by going up those two parents.
    tileScroll->setWidget(m_tileArea);
    layout->addWidget(tileScroll);

    // The order of these eight calls gives the tiles their Tile values.
    addFilterTile(QStringLiteral("From Date"), QStringLiteral("calendar_today"), true);
    addFilterTile(QStringLiteral("To Date"), QStringLiteral("calendar_today"), true);
    addFilterTile(QStringLiteral("Delivery Status"), QStringLiteral("arrow_drop_down"), false);
    addFilterTile(QStringLiteral("Status"), QStringLiteral("arrow_drop_down"), false);
    addFilterTile(QStringLiteral("Product"), QStringLiteral("arrow_drop_down"), false);
    addFilterTile(QStringLiteral("Client"), QStringLiteral("arrow_drop_down"), false);
    addFilterTile(QStringLiteral("Associate Name"), QStringLiteral("arrow_drop_down"), false);
    addFilterTile(QStringLiteral("RM / Sales Manager"), QStringLiteral("arrow_drop_down"), false);
    return outer;
}

void SaleShareListScreen::addFilterTile(const QString &caption, const QString &icon, bool isDate)
{
    // The tile is appended at the end of this method, so the count before that is its own index.
    // The lambdas below keep it by value.
    const int index = int(m_tiles.size());
    auto *tile = new QPushButton(m_tileArea);
    tile->setObjectName(tileName(index));
    tile->setProperty("caption", caption);
    tile->setProperty("iconName", icon);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setFixedHeight(look::tileHeight);
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(10, 2, 4, 2);
    row->setSpacing(2);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *captionLabel = new QLabel(caption, tile);
    captionLabel->setObjectName(QStringLiteral("tileCaption"));
    auto *value = new QLabel(tile);
    value->setObjectName(QStringLiteral("tileValue"));
    // Values can be client, product or staff names taken from the rows. As plain text, a name with
    // markup characters in it shows as written.
    value->setTextFormat(Qt::PlainText);
    texts->addWidget(captionLabel);
    texts->addWidget(value);
    row->addLayout(texts, 1);
    auto *clear = new QToolButton(tile);
    clear->setObjectName(QStringLiteral("tileClear"));
    clear->setToolTip(QStringLiteral("Clear ") + caption);
    clear->setFixedSize(26, 26);
    clear->setAutoRaise(true);
    clear->setIcon(icons::icon(QStringLiteral("close"), look::color(look::indigoBorder), 15));
    auto *iconLabel = new QLabel(tile);
    iconLabel->setObjectName(QStringLiteral("tileIcon"));
    iconLabel->setFixedSize(26, 26);
    iconLabel->setAlignment(Qt::AlignCenter);
    iconLabel->setPixmap(icons::icon(icon, look::color(look::lightGrey), 17).pixmap(17, 17));
    row->addWidget(clear);
    row->addWidget(iconLabel);
    // Works on a copy and passes it to setFilters, so the proxy, the tiles and the footer change
    // together. A null date means no limit on that side. The small button takes the mouse click
    // itself, so clearing does not also open the tile's menu or date dialog.
    connect(clear, &QToolButton::clicked, this, [this, index] {
        Filters f = filters();
        if (index == FromTile)
            f.from = QDate();
        else if (index == ToTile)
            f.to = QDate();
        else
            tileText(f, index)->clear();
        setFilters(f);
    });
    // Just two tiles are made with isDate set, so a date tile that is not FromTile is ToTile.
    connect(tile, &QPushButton::clicked, this, [this, index, isDate] {
        if (isDate)
            detach(pickDate(index == FromTile));
        else
            openFilterMenu(index);
    });
    m_tiles << tile;
}

QWidget *SaleShareListScreen::buildTableCard()
{
    auto *outer = new QWidget(this);
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(12, 0, 12, 12);
    auto *card = new QFrame(outer);
    card->setObjectName(QStringLiteral("tableCard"));
    card->setStyleSheet(cardSheet(QStringLiteral("tableCard")));
    outerLayout->addWidget(card);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    // The table starts with the user widths because something must be set at this point;
    // activateSizes puts in the set that fits the role before the constructor ends.
    const Table table = makeTable(m_proxy, m_delegate, m_userSizes, card);
    m_view = table.view;
    m_header = table.header;
    connect(m_delegate, &SaleRegisterDelegate::triggered, this,
            [this](const QModelIndex &index, Hit hit, const QRect &rect) {
                onCellTriggered(index, hit, rect);
            });
    // The whole viewport is repainted, because two rows change their look: the one the pointer
    // left and the one it entered.
    connect(m_view, &QAbstractItemView::entered, this, [this](const QModelIndex &index) {
        m_delegate->setHoverRow(index.row());
        m_view->viewport()->update();
    });
    m_view->viewport()->installEventFilter(this);
    layout->addWidget(m_view, 1);

    auto *footer = new QFrame(card);
    footer->setObjectName(QStringLiteral("tableFooter"));
    footer->setFixedHeight(look::footerHeight);
    footer->setStyleSheet(QStringLiteral("#tableFooter { background: %1; border: none; "
                                         "border-top: 1px solid %2; border-bottom-left-radius: "
                                         "12px; border-bottom-right-radius: 12px; }")
                              .arg(hex(look::footerFill), hex(look::border)));
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(12, 0, 4, 0);
    m_footer = new QLabel(footer);
    m_footer->setObjectName(QStringLiteral("footerText"));
    // footerText produces HTML from counts, colours and a formatted sum. Text taken from the rows
    // would have to be escaped before it could be added there.
    m_footer->setTextFormat(Qt::RichText);
    m_footer->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(hex(look::muted)));
    auto *hint = new QLabel(
        QStringLiteral("Drag a column edge to resize · double-click it to reset"), footer);
    hint->setObjectName(QStringLiteral("footerHint"));
    hint->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(hex(look::lightGrey)));
    // An explicit minimum replaces the one a label derives from its text, so on a narrow page the
    // hint is cut off and does not hold the whole window wide.
    hint->setMinimumWidth(40);
    m_resetWidths = new ResetColumnWidthsButton(m_userSizes, footer);
    m_resetWidths->setObjectName(QStringLiteral("resetColumnWidths"));
    footerRow->addWidget(m_footer);
    footerRow->addStretch(1);
    footerRow->addWidget(hint);
    footerRow->addWidget(m_resetWidths);
    layout->addWidget(footer);
    return outer;
}

// The header and the reset button must switch together, or the button would reset widths that are
// not on show. The widths are applied last, once the header holds the new set.
void SaleShareListScreen::activateSizes()
{
    TableColumnSizes *active = sizes();
    m_header->setSizes(active);
    m_resetWidths->setSizes(active);
    m_header->applyWidths();
}

void SaleShareListScreen::resizeEvent(QResizeEvent *event)
{
    // The width decides whether the panel shows by default and how the tiles are arranged, and the
    // height limits the panel, so a resize has to go through the full sync.
    QWidget::resizeEvent(event);
    syncFilterControls();
}

void SaleShareListScreen::layoutTiles()
{
    const bool compact = width() < look::compactWidth;
    auto *scroll = qobject_cast<QScrollArea *>(m_tileArea->parentWidget()->parentWidget());
    // The width inside the filter card: the page less the card's margins, border and padding.
    const int available = std::max(1, width() - 2 * 12 - 2 - 2 * 12);
    const int gap = look::tileGap;
    // On a compact page the tiles stand in one row that scrolls sideways. Each takes its width
    // plus a gap of 8, and the area leaves out the gap after the last one: eight tiles have seven
    // gaps between them.
    if (compact) {
        for (int i = 0; i < m_tiles.size(); ++i)
            m_tiles.at(i)->setGeometry(i * (look::compactTile + 8), 0, look::compactTile,
                                       look::tileHeight);
        m_tileArea->resize(kTileCount * (look::compactTile + 8) - 8, look::tileHeight);
        if (scroll) {
            // The height includes room for the scroll bar, which would otherwise cover the lower
            // edge of the tiles.
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            scroll->setFixedHeight(look::tileHeight +
                                   scroll->horizontalScrollBar()->sizeHint().height());
        }
        return;
    }
    // The number that fits is held between 2 and 8: a very narrow page still gets two to a row,
    // and a very wide one does not reserve columns for tiles that do not exist.
    const int mostPerRow = std::clamp((available + gap) / look::tileMinWidth, 2, kTileCount);
    // Both divisions round up, which evens out the rows. If five tiles fit, rows is (8 + 4) / 5 =
    // 2 and perRow is (8 + 1) / 2 = 4, giving 4 and 4 where filling up would give 5 and 3. If
    // three fit, there are 3 rows of 3, 3 and 2.
    const int rows = (kTileCount + mostPerRow - 1) / mostPerRow;
    const int perRow = (kTileCount + rows - 1) / rows;
    // Whole pixels: the remainder of the division, less than one pixel per tile, stays free at the
    // right edge. The lower limit of 1 keeps the width positive when the page has hardly any.
    const int tileWidth = std::max(1, (available - (perRow - 1) * gap) / perRow);
    for (int i = 0; i < m_tiles.size(); ++i) {
        // With four to a row, tile 5 goes to row 1, column 1, both counted from 0.
        const int r = i / perRow;
        const int c = i % perRow;
        m_tiles.at(i)->setGeometry(c * (tileWidth + gap), r * (look::tileHeight + gap), tileWidth,
                                   look::tileHeight);
    }
    const int height = rows * look::tileHeight + (rows - 1) * gap;
    m_tileArea->resize(available, height);
    if (scroll) {
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFixedHeight(height);
    }
}

// Redraws the filter controls from filters() and the page size, and keeps no state of its own. It
// has to run after a filter changes, after the toggle and after a resize.
void SaleShareListScreen::syncFilterControls()
{
    const bool shown = filtersShown();
    m_filterScroll->setVisible(shown);
    // The panel takes at most 45 percent of the page, but may take 80 pixels even on a very low
    // one: 600 pixels of height allow 270. Tiles beyond that are reached by scrolling, so the
    // table keeps its share.
    m_filterScroll->setMaximumHeight(std::max(80, int(height() * 0.45)));
    const int count = activeFilterCount();
    m_filterToggle->setToolTip(shown ? QStringLiteral("Hide filters")
                                     : QStringLiteral("Show filters"));
    m_filterToggle->setIcon(
        icons::icon(QStringLiteral("tune"), look::color(shown ? look::white : look::indigo), 20));
    m_filterToggle->setIconSize(QSize(20, 20));
    m_filterToggle->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(hex(shown ? look::indigo : look::white),
                 hex(shown ? look::indigo : look::border)));
    m_filterBadge->setText(QString::number(count));
    // The text must be set first, since the new size comes from it. The badge is then placed from
    // its right edge, so "12" grows to the left and stays inside the button.
    m_filterBadge->resize(m_filterBadge->sizeHint());
    m_filterBadge->move(look::searchHeight - 2 - m_filterBadge->width(), 2);
    m_filterBadge->setVisible(count > 0);
    m_activePill->setText(QString::number(count) + QStringLiteral(" active"));
    m_activePill->setVisible(count > 0);
    m_clearAll->setEnabled(count > 0);

    const Filters &f = filters();
    // One entry per tile, in Tile order, and an empty one means the filter is not set. Delivery
    // and status are stored as codes and made readable here; the other texts are shown as stored.
    const QList<QString> values{f.from.isValid() ? filterDate(f.from) : QString(),
                                f.to.isValid() ? filterDate(f.to) : QString(),
                                f.delivery.isEmpty() ? QString() : prettyEnum(f.delivery),
                                f.status.isEmpty() ? QString() : prettyEnum(f.status),
                                f.product,
                                f.client,
                                f.associate,
                                f.rm};
    for (int i = 0; i < m_tiles.size(); ++i) {
        QPushButton *tile = m_tiles.at(i);
        const bool set = !values.at(i).isEmpty();
        const QString hint = i <= ToTile ? QStringLiteral("Any date") : QStringLiteral("All");
        // The children are found by the object names that addFilterTile gives them and used
        // without a null check, so a name must be changed in both places.
        auto *value = tile->findChild<QLabel *>(QStringLiteral("tileValue"));
        auto *caption = tile->findChild<QLabel *>(QStringLiteral("tileCaption"));
        value->setText(set ? values.at(i) : hint);
        value->setStyleSheet(set ? QStringLiteral("font-size: 13px; font-weight: 600; color: %1;")
                                       .arg(hex(look::ink))
                                 : QStringLiteral("font-size: 13px; font-weight: 500; color: %1;")
                                       .arg(hex(look::lightGrey)));
        caption->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: 600; color: %1;")
                                   .arg(hex(set ? look::indigoText : look::muted)));
        // The clear button and the icon have the same size, and one of them is shown at a time, so
        // setting a filter does not shift the text in the tile.
        tile->findChild<QToolButton *>(QStringLiteral("tileClear"))->setVisible(set);
        tile->findChild<QLabel *>(QStringLiteral("tileIcon"))->setVisible(!set);
        tile->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; "
                                           "border-radius: 8px; text-align: left; }")
                                .arg(hex(set ? look::indigoTint : look::white),
                                     hex(set ? look::indigoBorder : look::border)));
    }
    layoutTiles();
}

void SaleShareListScreen::openFilterMenu(int tile)
{
    // The choices come from m_model and not from the proxy, so they cover all loaded rows and do
    // not shrink as other filters are set. They are collected anew each time a menu opens and so
    // follow the last load.
    const FilterOptions options = filterOptions(m_model->rows());
    QStringList values;
    QString current;
    const Filters &f = filters();
    bool pretty = false;
    switch (tile) {
    // The two status filters offer fixed codes, which means a status can be chosen even when no
    // loaded row has it. The code goes into the filter, and prettyEnum affects the label alone.
    case DeliveryTile:
        values = {QStringLiteral("IN_PROCESS"), QStringLiteral("DELIVERED"),
                  QStringLiteral("CANCELLED")};
        pretty = true;
        break;
    case StatusTile:
        values = {QStringLiteral("PENDING"), QStringLiteral("APPROVED"), QStringLiteral("REJECTED"),
                  QStringLiteral("REVERSED")};
        pretty = true;
        break;
    case ProductTile:
        values = options.products;
        break;
    case ClientTile:
        values = options.clients;
        break;
    case AssociateTile:
        values = options.associates;
        break;
    // Reached for the RM tile. The date tiles do not come here, because their click opens
    // pickDate.
    default:
        values = options.rms;
        break;
    }
    // The stored value, not its label, is compared with the options below to find the one to tick.
    current = *tileText(f, tile);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("filterMenu"));
    // A new menu is built at each click. Without this attribute the closed ones would pile up as
    // children of the screen until it is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *anchor = m_tiles.at(tile);
    menu->setMinimumWidth(anchor->width());
    menu->setMaximumWidth(std::max(anchor->width(), 280));
    menu->setMaximumHeight(360);
    // Makes a long list scroll within the height limit set above instead of spreading over several
    // columns.
    menu->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
    // Reads the filters again when an option is chosen and replaces one field, so a change made
    // while the menu was open is not undone.
    const auto choose = [this, tile](const QString &value) {
        Filters next = filters();
        *tileText(next, tile) = value;
        setFilters(next);
    };
    const QIcon check = icons::icon(QStringLiteral("check"), look::color(look::indigo), 16);
    QAction *all = menu->addAction(QStringLiteral("All"));
    all->setObjectName(QStringLiteral("optionAll"));
    if (current.isEmpty())
        all->setIcon(check);
    connect(all, &QAction::triggered, this, [choose] { choose(QString()); });
    for (const QString &value : std::as_const(values)) {
        QAction *action = menu->addAction(pretty ? prettyEnum(value) : value);
        action->setData(value);
        if (value == current) {
            action->setIcon(check);
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
        }
        // The value is captured by copy: popup returns at once, so the list is gone by the time an
        // option is chosen.
        connect(action, &QAction::triggered, this, [choose, value] { choose(value); });
    }
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)));
}

QCoro::Task<> SaleShareListScreen::pickDate(bool from)
{
    // The screen can be destroyed while the dialog is open. The pointer turns null then, and the
    // coroutine ends without touching members.
    QPointer<SaleShareListScreen> self(this);
    const QDate current = from ? filters().from : filters().to;
    // The dialog opens on the date already set, or on today's date in Indian time when the tile is
    // empty.
    const QDate initial = current.isValid() ? current : date_utils::todayIst();
    const std::optional<QDate> picked =
        co_await date_pick::pickDate(this, initial, kFirstFilterDate, kLastFilterDate);
    if (!self || !picked)
        co_return;
    // Taken after the wait and not before it, so filters changed meanwhile are kept. A dismissed
    // dialog has returned above and leaves the old date in place.
    Filters f = filters();
    (from ? f.from : f.to) = *picked;
    setFilters(f);
}

void SaleShareListScreen::refreshBody()
{
    // The search and the filters narrow the rows in place; an empty result says so.
    m_body->setCurrentIndex(m_proxy->rowCount() > 0 ? TableBody : EmptyBody);
}

QString SaleShareListScreen::footerText() const
{
    const int shown = m_proxy->rowCount();
    QString text = QStringLiteral("<b>%1</b>%2")
                       .arg(shown)
                       .arg(shown == 1 ? QStringLiteral(" deal") : QStringLiteral(" deals"));
    // Adds the total when something narrows the list, for example "3 deals · filtered from 120".
    // Spaces alone in the search box do not count as a search.
    if (activeFilterCount() > 0 || !m_search->text().trimmed().isEmpty())
        text += QStringLiteral("<span style=\"color:%1\">  ·  filtered from %2</span>")
                    .arg(hex(look::grey))
                    .arg(m_model->rowCount());
    if (m_marginMode) {
        // Sums the rows on show, not the whole register, so the total follows the search and the
        // filters. A row without a profit figure adds 0, and a total of exactly 0 is shown in
        // green.
        double sum = 0;
        for (int row : m_proxy->sourceRows())
            sum += m_model->rowAt(row).profitLoss.value_or(0.0);
        text += QStringLiteral("  ·  Profit / Loss <b style=\"color:%1\">%2</b>")
                    .arg(hex(sum >= 0 ? look::greenText : look::red),
                         currency_format::formatInrSymbol(sum));
    }
    return text;
}

void SaleShareListScreen::updateFooter()
{
    m_footer->setText(footerText());
}

void SaleShareListScreen::updateActions()
{
    // Decides which buttons are visible, while whether export can be clicked is set elsewhere. The
    // margin report hides the deal note and deleted sales buttons and offers export whatever the
    // role; the full ledger shows export to admins.
    m_emergencyButton->setVisible(m_canEmergencyDealNote && !m_marginMode);
    m_deletedButton->setVisible(isAdmin() && !m_marginMode);
    m_exportButton->setVisible(isAdmin() || m_marginMode);
}

// ---- Search and filters

void SaleShareListScreen::applySearch(const QString &query)
{
    // Changes the query and leaves the other filters as they are. The tiles show nothing of the
    // query, so syncFilterControls is not needed here.
    Filters f = filters();
    f.query = query;
    m_proxy->setFilters(f);
    refreshBody();
    updateFooter();
}

void SaleShareListScreen::setFilters(Filters next)
{
    // The search box is the source of the query, so whatever the caller passed in that field is
    // replaced. This lets callers build filters without knowing about the search.
    next.query = m_search->text();
    m_proxy->setFilters(next);
    syncFilterControls();
    refreshBody();
    updateFooter();
}

void SaleShareListScreen::clearFilters()
{
    // Empties the tiles but not the search, because setFilters puts the text of the search box
    // back in.
    setFilters(Filters{});
}

// ---- Loading

QCoro::Task<> SaleShareListScreen::loadRole()
{
    QPointer<SaleShareListScreen> self(this);
    const bool admin = co_await holdsSaleAdminRole();
    if (!self)
        co_return;
    // The model learns the role first, since the two calls after it pick widths and buttons by
    // isAdmin().
    m_model->setAdmin(admin);
    activateSizes();
    updateActions();
}

QCoro::Task<> SaleShareListScreen::loadPermissions()
{
    QPointer<SaleShareListScreen> self(this);
    const purchase_list_ui::RowRights rights = co_await purchase_list_ui::readRowRights();
    if (!self)
        co_return;
    m_model->setPermissions(rights.canReverse, rights.canDelete);
}

QCoro::Task<> SaleShareListScreen::loadEmergencyDealNoteCap()
{
    // One check at a time. The flag is set before showEmergencyFailure is called, so a Retry line
    // already on show is disabled while the question is asked again.
    if (m_emergencyChecking)
        co_return;
    QPointer<SaleShareListScreen> self(this);
    m_emergencyChecking = true;
    showEmergencyFailure();
    const CrmReply<bool> reply = co_await CRMService::canGenerateEmergencyDealNote();
    if (!self || !m_live->isLive())
        co_return;
    m_emergencyChecking = false;
    // A refusal answers the question; any other failure leaves it open.
    m_emergencyFailure = reply.ok || reply.status == 403 ? QString() : reply.error;
    // A 403 leaves the button hidden with no message, since the answer is a plain no. A server
    // error also leaves it hidden, but m_emergencyFailure then holds the reason and the line with
    // Retry appears.
    m_canEmergencyDealNote = reply.ok && reply.value;
    updateActions();
    showEmergencyFailure();
}

void SaleShareListScreen::showEmergencyFailure()
{
    // An open question is told with its Retry, never taken as a right not held.
    const QString message =
        m_emergencyFailure.isEmpty() || m_marginMode
            ? QString()
            : QStringLiteral("The Emergency Deal Note right could not be loaded: ") +
                  m_emergencyFailure;
    // The insert position in the lambda rests on the layout order set by the constructor: the bar
    // is 0, the search header 1 and the filter panel 2, so the line pushes the panel down. An
    // empty message is passed when there is nothing to tell, which includes margin mode.
    ErrorRetryBlock::showLine(m_emergencyFailureLine, this, message, [this](ErrorRetryBlock *line) {
        line->setObjectName(QStringLiteral("emergencyRightFailure"));
        line->setContentsMargins(16, 4, 16, 4);
        connect(line, &ErrorRetryBlock::retryRequested, this,
                [this] { detach(loadEmergencyDealNoteCap()); });
        // Under the search, above the filters.
        static_cast<QVBoxLayout *>(layout())->insertWidget(2, line);
    });
    // Keeps a second click on Retry from doing nothing visible while a check is under way.
    if (m_emergencyFailureLine)
        m_emergencyFailureLine->setRetryEnabled(!m_emergencyChecking);
}

QCoro::Task<> SaleShareListScreen::fetchSales()
{
    // A snapshot of the filters at the start. The reader gets a matcher made from it and works out
    // the accepted rows while it reads, and the snapshot is compared at the end to see whether
    // that result still applies.
    const Filters readWith = filters();
    m_reader->setAccept(
        [match = FilterMatch(readWith)](const SaleRegisterRow &r) { return match.accepts(r); });
    const bool margin = m_marginMode;
    QPointer<SaleShareListScreen> self(this);
    // An earlier read that is still going would produce rows that this load replaces anyway.
    m_reader->cancel();
    // Every load here is the register again (the filters narrow it in memory): a failed one
    // keeps the rows on show, not current.
    const int load = m_state->beginReload();
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<CrmBody> fetching =
        margin ? CRMService::fetchMarginReportBody() : CRMService::fetchShareSalesBody();
    CrmBody reply = co_await std::move(fetching);
    if (!self)
        co_return;
    if (!m_state->isCurrent(load)) { // a newer load has begun: this one ends unread
        emit loadFinished();
        co_return;
    }
    // A failed request ends the load with its message before the reader is started, and the model
    // is not touched.
    if (!reply.ok) {
        m_state->fail(load,
                      QStringLiteral("Error: ") + app_messages::describeApiError(reply.error));
        emit loadFinished();
        co_return;
    }
    QCoro::Task<register_core::ReadRows<SaleRegisterRow>> reading =
        m_reader->read(std::move(reply.value));
    register_core::ReadRows<SaleRegisterRow> rows = co_await std::move(reading);
    if (!self)
        co_return;
    // Checked a second time because reading the rows is another wait, during which a refresh may
    // have begun. The signal is still sent, so whoever waits for loadFinished also hears of loads
    // that were overtaken.
    if (!m_state->isCurrent(load) || rows.stale) {
        emit loadFinished();
        co_return;
    }
    if (!rows.ok) {
        m_state->fail(load, QStringLiteral("Error: ") + app_messages::describeApiError(rows.error));
        emit loadFinished();
        co_return;
    }
    // Kept aside, because rows is moved into applyRows before the number is reported.
    const int skipped = rows.skipped;
    // The query is made equal on purpose, so a search typed during the load does not count as a
    // difference: applyRows sets the current search text after the reset anyway.
    Filters current = filters();
    current.query = readWith.query;
    // The accepted rows are valid just for the filters they were worked out with. If the status
    // filter went from PENDING to APPROVED during the load, they are dropped and the proxy filters
    // for itself. They must be handed over before applyRows, which causes the reset they are meant
    // for.
    if (current == readWith)
        m_proxy->useAcceptedRowsOnReset(std::move(rows.accepted));
    applyRows(std::move(rows));
    refreshBody();
    // The filters and the search stay in view over an empty register, which says so itself.
    m_state->succeed(load, qMax(1, m_model->rowCount()), skipped);
    emit loadFinished();
}

void SaleShareListScreen::applyRows(register_core::ReadRows<SaleRegisterRow> &&rows)
{
    // Marks that the rows were replaced. markSaleDelivered compares this number before and after
    // its dialog.
    ++m_rowsVersion;
    m_model->setRows(std::move(rows));
    // The text may have changed since the load began, so the query is set again on the new rows.
    applySearch(m_search->text());
}

// ---- Export

QCoro::Task<> SaleShareListScreen::exportToExcel()
{
    // The button is disabled during an export, and this flag also stops a second start that does
    // not come through the button.
    if (m_exporting)
        co_return;
    QPointer<SaleShareListScreen> self(this);
    m_exporting = true;
    m_exportButton->setEnabled(false);
    QString failure;
    // Failures are turned into text here, so the lines below run in either case. An exception that
    // left this coroutine would leave m_exporting set and the button disabled for good.
    try {
        co_await sale_register_export::exportRows(this, shownRows(), m_marginMode);
    } catch (const AppError &e) {
        failure = AppError::userText(e.message());
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    m_exporting = false;
    // Not simply enabled again: a refresh may have failed during the export, and the rows on show
    // would then be stale.
    m_exportButton->setEnabled(m_state->phase() != LoadedStateView::Phase::Stale);
    if (!failure.isEmpty() && m_live->isLive())
        showError(this, QStringLiteral("Export failed: ") + failure);
}

// ---- Navigation

QCoro::Task<> SaleShareListScreen::openRoute(QString route)
{
    // With no navigator above this widget the click does nothing. The route is taken by value,
    // because the coroutine can outlive the caller's string.
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    co_await navigator->push(route);
}

QCoro::Task<> SaleShareListScreen::openInvoice(qint64 id, std::optional<QJsonObject> invoice)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    // The invoice goes along when the caller already has it, as after a recorded delivery. From
    // the invoice cell just the sale id is passed.
    QVariantMap args{{sales_routes::argSaleId(), id}};
    if (invoice)
        args.insert(sales_routes::argInvoice(), *invoice);
    co_await navigator->push(sales_routes::saleInvoice(), args);
}

QCoro::Task<> SaleShareListScreen::openDocument(QString address, QString what)
{
    Q_UNUSED(what);
    // A sale without the document gives an empty address, and then nothing is opened.
    if (address.trimmed().isEmpty())
        co_return;
    co_await media_auth::openRemoteDocument(this, address);
}

// ---- Row actions

const ShareSale *SaleShareListScreen::sale(qint64 id) const
{
    // Returns a pointer into the model's rows, or null when the id is not loaded. It must not be
    // used after a co_await, since a reload may have replaced the rows; the handlers copy what
    // they need before they wait.
    const int row = m_model->rowOf(id);
    return row < 0 ? nullptr : &m_model->rowAt(row).sale;
}

void SaleShareListScreen::onCellTriggered(const QModelIndex &index, Hit hit, const QRect &cellRect)
{
    // Actions go by sale id and not by row number, because sorting, filtering or a reload can move
    // the row while an action runs.
    const qint64 id = index.data(SaleIdRole).toLongLong();
    const ShareSale *s = sale(id);
    if (!s)
        return;
    // Handled before the busy test, since copying a code changes nothing and may go on while the
    // row has an action under way.
    if (hit == Hit::CopyCode) {
        copyable_code::copyCodeToClipboard(this, index.data(Qt::DisplayRole).toString(),
                                           index.data(SecondLineRole).toString());
        return;
    }
    // One action per row at a time. The handlers test this again, because a menu can stay open
    // after the click that passed here.
    if (isBusy(id))
        return;
    switch (hit) {
    case Hit::Approve:
        detach(handleApprove(id));
        break;
    case Hit::Reverse:
        detach(handleReverse(id));
        break;
    case Hit::Delete:
        detach(handleDelete(id));
        break;
    case Hit::Delivery:
        openDeliveryMenu(id, m_view->viewport()->mapToGlobal(cellRect.bottomLeft()));
        break;
    case Hit::UploadAttachment:
        // The lambda takes its values as parameters and captures nothing. Parameters are copied
        // into the coroutine's frame, while captures would be gone with the temporary lambda as
        // soon as this statement ends. It also drops the bool result, which is of no use here.
        detach([](QPointer<SaleShareListScreen> self, qint64 id) -> QCoro::Task<> {
            co_await self->deliveryAttachmentPopup(id);
        }(this, id));
        break;
    case Hit::ViewAttachment:
        // A missing address becomes an empty string, which openDocument ignores.
        detach(openDocument(s->deliveryAttachment.value_or(QString()),
                            QStringLiteral("delivery attachment")));
        break;
    case Hit::OpenDealNote:
        detach(openDocument(s->dealNotePdf.value_or(QString()), QStringLiteral("deal note")));
        break;
    case Hit::DownloadSignedNote:
        detach(openDocument(s->signedDealNotePdf.value_or(QString()),
                            QStringLiteral("signed deal note")));
        break;
    case Hit::AttachSignedNote:
        detach(attachSignedDealNote(id));
        break;
    case Hit::Invoice:
        detach(openInvoice(id));
        break;
    default:
        break;
    }
}

void SaleShareListScreen::openDeliveryMenu(qint64 id, const QPoint &globalPos)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("deliveryMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QList<QPair<QString, QString>> items{
        {QStringLiteral("In Process"), QStringLiteral("IN_PROCESS")},
        {QStringLiteral("Delivered"), QStringLiteral("DELIVERED")},
        {QStringLiteral("Cancelled"), QStringLiteral("CANCELLED")}};
    for (const auto &[label, value] : items) {
        QAction *action = menu->addAction(label);
        action->setObjectName(QStringLiteral("delivery_") + value);
        // The id and the code are copied, as the loop variables are gone when an entry is chosen.
        // changeDeliveryStatus looks the sale up again, so a row that vanished while the menu was
        // open is skipped.
        connect(action, &QAction::triggered, this,
                [this, id, value] { detach(changeDeliveryStatus(id, value)); });
    }
    menu->popup(globalPos);
}

// Asks for a right again at the moment of the action, since what the screen read when it opened
// may have changed. A failure to read it counts as not held, so the action does not go ahead on an
// open question.
QCoro::Task<bool> SaleShareListScreen::stillHolds(QCoro::Task<bool> right)
{
    QPointer<SaleShareListScreen> self(this);
    bool held = false;
    try {
        held = co_await std::move(right);
    } catch (const std::exception &) {
        held = false;
    }
    // The refusal needs a screen to appear on; without one the answer is returned silently.
    if (self && !held)
        AccessRight::showRefusal(this);
    co_return held;
}

QCoro::Task<> SaleShareListScreen::handleApprove(qint64 id)
{
    // Tested here as well as in onCellTriggered, so the rule holds whoever calls this.
    if (!sale(id) || isBusy(id))
        co_return;
    send::SendStep step = [id](QString) {
        return crm_send::outcomeOf(CRMService::approveSale(id));
    };
    // Describes how to recognise that the approval took effect: the sale shows the status
    // APPROVED. The guard receives this check together with the step that sends, and both capture
    // plain values and not the screen.
    sale_checks::Expect expect;
    expect.kind = sale_checks::Expect::Kind::Status;
    expect.text = QStringLiteral("APPROVED");
    send::CheckStep check = [id, expect] { return sale_checks::saleShows(id, expect); };
    const RowTexts texts{QStringLiteral("Sale Approved & Stock Updated!"),
                         QStringLiteral("the approval"), QStringLiteral("carried out"),
                         QStringLiteral("Approval Failed! Check Stock."), true};
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<> sending = sendRowAction(
        id, m_approveSend, [this] { return stillHolds(holdsSaleAdminRole()); }, step, check, texts);
    co_await std::move(sending);
}

QCoro::Task<> SaleShareListScreen::handleReverse(qint64 id)
{
    const ShareSale *s = sale(id);
    if (!s || isBusy(id))
        co_return;
    QPointer<SaleShareListScreen> self(this);
    // Copied before the wait, because the pointer s may no longer be valid once the sheet is open
    // and a load has run.
    const QString code = s->saleCode;
    // The row stays busy for as long as the reversal sheet is open, so no other action can start
    // on the same sale behind it.
    m_model->setBusy(id, true);
    const bool reversed =
        co_await deal_reversal_sheet::showDealReversalSheet(this, code, id, QStringLiteral("SALE"));
    if (!self)
        co_return;
    m_model->setBusy(id, false);
    // A reversal is not applied to the row in place; the register is read again. A sheet closed
    // without a reversal costs no request.
    if (reversed)
        detach(fetchSales());
}

QCoro::Task<> SaleShareListScreen::handleDelete(qint64 id)
{
    const ShareSale *s = sale(id);
    if (!s || isBusy(id))
        co_return;
    const QString text =
        s->status == QLatin1String("APPROVED")
            ? QStringLiteral("Are you sure you want to delete this sale?. Continue?")
            : QStringLiteral("Are you sure you want to delete this sale?");
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<bool> asking = purchase_list_ui::askWhileBusy(this, rowBusy(id), [this, text] {
        return purchase_list_ui::confirm(this, QStringLiteral("Delete Sale"), text,
                                         QStringLiteral("Delete"));
    });
    const bool yes = co_await std::move(asking);
    if (!yes)
        co_return;
    send::SendStep step = [id](QString) { return crm_send::outcomeOf(CRMService::deleteSale(id)); };
    sale_checks::Expect expect;
    // After a deletion there is no status to look for, so the check is that the sale can no longer
    // be found.
    expect.kind = sale_checks::Expect::Kind::Gone;
    send::CheckStep check = [id, expect] { return sale_checks::saleShows(id, expect); };
    const RowTexts texts{QStringLiteral("Sale deleted"), QStringLiteral("the deletion"),
                         QStringLiteral("carried out"), QStringLiteral("Delete failed"), true};
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<> sending = sendRowAction(
        id, m_deleteSend, [this] { return stillHolds(purchase_list_ui::mayDeleteDeals()); }, step,
        check, texts);
    co_await std::move(sending);
}

QCoro::Task<> SaleShareListScreen::changeDeliveryStatus(qint64 id, QString value)
{
    const ShareSale *s = sale(id);
    if (!s || value.isEmpty() || isBusy(id))
        co_return;
    QPointer<SaleShareListScreen> self(this);
    // Delivered is not sent as a plain status like the other two values. It asks for a received
    // payment, then an uploaded attachment, then the quantity, in this order, and stopping at a
    // step leaves out those after it.
    if (value == QLatin1String("DELIVERED")) {
        // The comparison ignores letter case, and a sale with no payment status is refused like an
        // unpaid one.
        if (s->paymentStatus.value_or(QString()).toUpper() != QLatin1String("RECEIVED")) {
            showError(this,
                      QStringLiteral("Delivery allowed only after client payment is received"));
            co_return;
        }
        const bool uploaded = co_await deliveryAttachmentPopup(id);
        if (!self || !uploaded)
            co_return;
        // The attachment popup has just started a reload, so the rows may be replaced while the
        // delivery dialog is open. markSaleDelivered allows for that.
        co_await markSaleDelivered(id);
        co_return;
    }
    m_model->setBusy(id, true);
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<send::Outcome> sending = sale_sends::sendDeliveryStatus(m_statusSend, id, value);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // Cleared before the isLive() test below, so the row does not stay locked when there is nobody
    // to tell the outcome to.
    m_model->setBusy(id, false);
    // A confirmed change is written into the row directly, which is why success needs no reload
    // further down.
    if (outcome.ok())
        m_model->setDeliveryStatus(id, value);
    if (!m_live->isLive())
        co_return;
    const RowTexts texts{QStringLiteral("Delivery status updated"),
                         QStringLiteral("the delivery status change"), QStringLiteral("saved"),
                         QStringLiteral("Could not update the delivery status."), true};
    // Not settled: the list is reloaded before the status can be sent again.
    if (tellRowOutcome(outcome, texts) && !outcome.ok())
        detach(fetchSales());
}

QCoro::Task<bool> SaleShareListScreen::deliveryAttachmentPopup(qint64 id)
{
    QPointer<SaleShareListScreen> self(this);
    // The address of the present attachment is copied before the dialog runs; a sale that is not
    // loaded gives an empty one.
    const ShareSale *s = sale(id);
    const QString stored = s ? s->deliveryAttachment.value_or(QString()) : QString();
    // The dialog is a child of the screen and is destroyed with it if that happens while it runs.
    // The pointer is then null, and deleteLater is skipped.
    QPointer<SaleDeliveryAttachmentDialog> dialog =
        new SaleDeliveryAttachmentDialog(id, this, this, stored);
    const int result = co_await recovery_dialogs::run(dialog);
    if (dialog)
        dialog->deleteLater();
    // Accepted is the dialog's sign that the upload went through. Any other way of closing it
    // counts as not uploaded, and changeDeliveryStatus stops there.
    const bool uploaded = result == QDialog::Accepted;
    if (self && uploaded && m_live->isLive())
        detach(fetchSales());
    co_return self &&uploaded;
}

QCoro::Task<> SaleShareListScreen::markSaleDelivered(qint64 id)
{
    const ShareSale *s = sale(id);
    if (!s || isBusy(id))
        co_return;
    MarkDeliveredOptions options;
    options.saleId = id;
    // What is still to be delivered: 100 shares with 40 already handed over leave 60, and a sale
    // with no delivered quantity yet leaves the full 100.
    options.remaining = s->quantity - s->deliveredQuantity.value_or(0);
    options.fallbackError = QStringLiteral("Failed to record delivery");
    // The rows the dialog was opened on: a load that replaces them meanwhile has read the
    // sale afresh, and the delivery must not be added to that record a second time.
    const int version = m_rowsVersion;
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<std::optional<MarkDeliveredResult>> showing =
        markDeliveredWhileBusy(this, options, rowBusy(id));
    const std::optional<MarkDeliveredResult> result = co_await std::move(showing);
    if (!result)
        co_return;
    // It is not known whether the delivery was recorded, so nothing is added to the row and the
    // register is read again to find out. The reload happens even when the message is not shown.
    if (result->unknown) {
        if (m_live->isLive())
            purchase_list_ui::showUnknownOutcome(
                this, purchase_screens::unknownOutcomeText(QStringLiteral("the delivery"),
                                                           QStringLiteral("recorded")));
        detach(fetchSales());
        co_return;
    }
    if (!result->saved)
        co_return;
    // Adds the quantity in place when no load has replaced the rows and none is running. Say 40 of
    // 100 were delivered and 60 are recorded now: if a reload has already brought 100, adding 60
    // would show 160, so in that case the register is read once more.
    if (version == m_rowsVersion && !isLoading())
        m_model->addDelivered(id, result->quantity);
    else
        detach(fetchSales());
    if (!m_live->isLive())
        co_return;
    showInfo(this, QStringLiteral("Delivery recorded"));
    // Opened just when the reply brought an invoice, which is handed on with the id.
    if (result->invoice)
        detach(openInvoice(id, result->invoice));
}

QCoro::Task<> SaleShareListScreen::attachSignedDealNote(qint64 id)
{
    const ShareSale *s = sale(id);
    if (!s || isBusy(id))
        co_return;
    QPointer<SaleShareListScreen> self(this);
    const QString code = s->saleCode;
    // The address before the upload. The check below compares with it, so a note that was already
    // there is not mistaken for the new one.
    const QString previous = s->signedDealNotePdf.value_or(QString());
    platform::PickOptions options;
    options.extensions = {QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                          QStringLiteral("png")};
    const std::optional<platform::PickedFile> picked =
        co_await platform::fileSelector().pickFile(options);
    // The choice can take a while, so the screen and its live state are tested along with the
    // result. A cancelled choice or one without a path ends here, before anything is asked or
    // sent.
    if (!self || !picked || picked->path.isEmpty() || !m_live->isLive())
        co_return;
    // The file selector may give no display name; the last part of the path then stands in for it
    // in the question.
    const QString name = picked->name.isEmpty() ? QFileInfo(picked->path).fileName() : picked->name;
    const QString question =
        QStringLiteral("Attach ") + name + QStringLiteral(" to ") + code +
        QStringLiteral("?\n\nIt can't be replaced afterwards, and the emailed signing link for "
                       "this deal will stop working.");
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<bool> asking = purchase_list_ui::askWhileBusy(this, rowBusy(id), [this, question] {
        return purchase_list_ui::confirm(this, QStringLiteral("Attach Signed Deal Note"), question,
                                         QStringLiteral("Attach"));
    });
    const bool yes = co_await std::move(asking);
    if (!yes)
        co_return;
    // Copied into the step, so sending does not depend on the local result of the file choice.
    const QString path = picked->path;
    send::SendStep step = [id, path](QString) {
        return crm_send::outcomeOf(CRMService::uploadSignedDealNote(id, path));
    };
    sale_checks::Expect expect;
    // Success shows as a change of the named field from its previous value, since the new address
    // is not known beforehand.
    expect.kind = sale_checks::Expect::Kind::FieldChanged;
    expect.text = QStringLiteral("signed_deal_note_pdf");
    expect.previous = previous;
    send::CheckStep check = [id, expect] { return sale_checks::saleShows(id, expect); };
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<send::Outcome> sending = m_signedNoteSend->run(
        send::fingerprint(QByteArray::number(id) + path.toUtf8()), step, check);
    // Uses awaitRowSend and not finishRowSend, because the outcomes of this upload are told below
    // in words of their own.
    QCoro::Task<std::optional<send::Outcome>> ending = awaitRowSend(id, std::move(sending));
    const std::optional<send::Outcome> ended = co_await std::move(ending);
    if (!ended)
        co_return;
    const send::Outcome &outcome = *ended;
    // Success and an unconfirmed upload both lead to a reload, as the stored note may have changed
    // in either case. A refusal or failure shows a message and keeps the rows.
    if (outcome.ok()) {
        showInfo(this, QStringLiteral("Signed deal note attached"));
        detach(fetchSales());
    } else if (outcome.kind == send::Outcome::Kind::Unconfirmed) {
        detach(fetchSales()); // told by the guard
    } else if (outcome.kind == send::Outcome::Kind::Refused ||
               outcome.kind == send::Outcome::Kind::Failed) {
        // refusalOf has already removed the guard's general wording, so an empty message means the
        // server gave no reason.
        const QString message = refusalOf(outcome).message.trimmed();
        showError(this, message.isEmpty() ? QStringLiteral("Upload Failed") : message);
    }
}

// The function holds a plain pointer to the screen, so it must not be called after the screen is
// destroyed.
std::function<void(bool)> SaleShareListScreen::rowBusy(qint64 id)
{
    return [this, id](bool on) { m_model->setBusy(id, on); };
}

// The common path for approving and deleting: check the right again, send through the guard, then
// tell the outcome. The right comes as a function and not as a running task, so its check begins
// inside askWhileBusy, with the row's busy switch at hand.
QCoro::Task<> SaleShareListScreen::sendRowAction(qint64 id, send::SendGuard *guard,
                                                 std::function<QCoro::Task<bool>()> right,
                                                 send::SendStep step, send::CheckStep check,
                                                 RowTexts texts)
{
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<bool> checking = purchase_list_ui::askWhileBusy(this, rowBusy(id), right);
    const bool allowed = co_await std::move(checking);
    if (!allowed)
        co_return;
    // The sale id alone identifies the send here, so repeating the action on one sale gives the
    // same fingerprint. The signed note adds the file path, which makes another file for that sale
    // a different send.
    QCoro::Task<send::Outcome> sending =
        guard->run(send::fingerprint(QByteArray::number(id)), step, check);
    QCoro::Task<> finishing = finishRowSend(id, std::move(sending), texts);
    co_await std::move(finishing);
}

// Waits for a send and frees the row. An empty result means there is nobody to tell, because the
// screen is gone or no longer live, and callers must then stop without using members.
QCoro::Task<std::optional<send::Outcome>>
SaleShareListScreen::awaitRowSend(qint64 id, QCoro::Task<send::Outcome> sending)
{
    QPointer<SaleShareListScreen> self(this);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return std::nullopt;
    // Done before the live test, so the row becomes usable again even when its outcome is not
    // shown.
    m_model->setBusy(id, false);
    if (!m_live->isLive())
        co_return std::nullopt;
    co_return outcome;
}

QCoro::Task<> SaleShareListScreen::finishRowSend(qint64 id, QCoro::Task<send::Outcome> sending,
                                                 RowTexts texts)
{
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<std::optional<send::Outcome>> ending = awaitRowSend(id, std::move(sending));
    const std::optional<send::Outcome> outcome = co_await std::move(ending);
    // tellRowOutcome shows the message and returns whether the register should be read again. With
    // an empty outcome neither happens.
    if (outcome && tellRowOutcome(*outcome, texts))
        detach(fetchSales());
}

bool SaleShareListScreen::tellRowOutcome(const send::Outcome &outcome, const RowTexts &texts)
{
    // The raw outcome goes along with its cleaned refusal, so the general wording of the guard is
    // not passed on as the server's reason.
    return purchase_list_ui::tellRowSend(this, outcome, texts, refusalOf(outcome));
}
