/*
 * Shows the pending share purchases in a searchable, sortable table and opens one for a decision.
 * load() fetches all purchases through the shared loader, and keepPending() filters and sorts them
 * and gives the model one shared object for each. The search text narrows the proxy, and each
 * change of the proxy's rows runs refreshBody(), which keeps the state view and the count line in
 * step. openRow() hands the shared object to the detail page, so an edit made there is in the
 * queue's own record when the page closes.
 */
#include "features/deals/screens/purchase_approval_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/models/purchase_list_model.h"
#include "features/deals/models/purchase_queue_model.h"
#include "features/deals/purchase_list_look.h"
#include "features/deals/widgets/purchase_list_delegate.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/deals/widgets/purchase_row_entrance.h"
#include "core/widgets/effects.h"
#include "core/widgets/screen_layout.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kFadeMs = 700;
constexpr int kQueueRowHeight = 72; // code, deal date and requested time

} // namespace

PurchaseApprovalScreen::PurchaseApprovalScreen(QWidget *parent)
    : QWidget(parent), m_model(new PurchaseQueueModel(this)), m_proxy(new PurchaseQueueProxy(this)),
      m_delegate(new PurchaseListDelegate(this)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("purchaseApprovalScreen"));
    setProperty("purchaseRole", QStringLiteral("page"));
    // Needed for the style sheet background, which a QWidget subclass does not paint by itself.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(purchase_look::styleSheet());
    m_proxy->setSourceModel(m_model);

    auto *bar = new PurchaseAppBar(QStringLiteral("Purchase Approval"),
                                   purchase_look::color(purchase_look::darkIndigo), this);

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(purchase_look::pagePadding, purchase_look::pagePadding,
                               purchase_look::pagePadding, purchase_look::pagePadding);
    column->setSpacing(purchase_look::controlGap);

    // Top bar
    auto *top = new QFrame(content);
    top->setProperty("purchaseRole", QStringLiteral("card"));
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(14, 10, 10, 10);
    auto *shield = new QLabel(top);
    shield->setPixmap(
        icons::icon(QStringLiteral("shield"), purchase_look::color(purchase_look::darkIndigo), 28)
            .pixmap(28, 28));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(purchase_look::label(QStringLiteral("Purchase Approval Dashboard"),
                                           purchase_look::ink, purchase_look::titleText,
                                           theme::weightBold, top));
    m_count = purchase_look::label(QString(), purchase_look::slate, purchase_look::bodyText,
                                   theme::weightRegular, top);
    m_count->setObjectName(QStringLiteral("pendingCount"));
    titles->addWidget(m_count);
    auto *refresh = new QToolButton(top);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setAutoRaise(true);
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setIcon(icons::icon(QStringLiteral("refresh"),
                                 purchase_look::color(purchase_look::darkIndigo), 22));
    // Refresh, Retry and the first load all take the same path through load().
    connect(refresh, &QToolButton::clicked, this, [this] { detach(load()); });
    topRow->addWidget(shield);
    topRow->addLayout(titles, 1);
    topRow->addWidget(refresh);
    column->addWidget(top);

    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("queueSearch"));
    m_search->setProperty("purchaseRole", QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("Search deal / vendor / product / ISIN"));
    m_search->addAction(
        icons::icon(QStringLiteral("search"), purchase_look::color(purchase_look::slate), 18),
        QLineEdit::LeadingPosition);
    m_search->setFixedHeight(purchase_look::controlHeight);
    // Count and state view follow the narrowed rows, so both are refreshed as soon as the search
    // changes.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_proxy->setSearch(text);
        refreshBody();
    });
    column->addWidget(m_search);

    ResizableDataTable::Options options;
    options.initialWidths = purchase_queue::columnWidths();
    options.fillColumn = purchase_queue::ProductColumn; // the columns fill the window
    m_table = new ResizableDataTable(QString::fromLatin1(kTableId), m_proxy, options, content);
    m_table->setObjectName(QStringLiteral("queueTable"));
    QTableView *view = m_table->view();
    // The minimum equals the default height, so the three lines of the first cell always have
    // room.
    view->verticalHeader()->setMinimumSectionSize(kQueueRowHeight);
    view->verticalHeader()->setDefaultSectionSize(kQueueRowHeight);
    view->setItemDelegate(m_delegate);
    view->setSortingEnabled(true);
    view->setCursor(Qt::PointingHandCursor);
    // One entrance object is shared: the delegate holds it while painting rows, and fadeIn()
    // starts it after a load.
    m_entrance = new PurchaseRowEntrance(view);
    m_delegate->setEntrance(m_entrance);
    // The view reports the click after the cell's own button; a copy does not open the row.
    connect(m_delegate, &PurchaseListDelegate::triggered, this,
            [this](const QModelIndex &index, PurchaseListDelegate::Hit hit, const QRect &) {
                if (hit == PurchaseListDelegate::Hit::CopyCode) {
                    // Set before the view's own clicked signal arrives, which reads it to tell a
                    // copy from a click on the row.
                    m_copyClick = true;
                    copyable_code::copyCodeToClipboard(this, index.data().toString(),
                                                       QStringLiteral("Deal code"));
                }
            });
    connect(view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // Reads and clears the flag in one step, so a copy swallows exactly one click. The copy
        // sets true, the clicked signal that follows finds true and stops, and the next click
        // finds false and opens its row.
        if (std::exchange(m_copyClick, false))
            return;
        detach(openRow(index.row()));
    });
    // Loading, a failure with Retry (never the earlier rows), the drawn empty state, the rows.
    m_state = new LoadedStateView(m_table, content);
    const QList<purchase_list_ui::EmptyLine> emptyLines{
        {QStringLiteral("No Pending Purchases"), purchase_look::ink, purchase_look::titleText,
         theme::weightBold},
        {QStringLiteral("All approvals are completed"), purchase_look::slate,
         purchase_look::bodyText, theme::weightRegular}};
    m_state->setEmptyWidget(
        purchase_list_ui::emptyState(QStringLiteral("inventory_2"), emptyLines, m_state));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // The count text depends on whether an answer is on show, which can change without any row
    // changing.
    connect(m_state, &LoadedStateView::phaseChanged, this, &PurchaseApprovalScreen::showCount);
    column->addWidget(m_state, 1);

    m_loader = new PurchaseListLoader(this, m_proxy, nullptr, m_live, QStringLiteral("purchase"));
    m_loader->setState(m_state);
    m_loader->setLoadsReloadTheView(true);
    // The body is refreshed at the start and the end of a load, even when the rows stay the same.
    connect(m_loader, &PurchaseListLoader::loadingChanged, this,
            &PurchaseApprovalScreen::setLoading);
    connect(m_loader, &PurchaseListLoader::applied, this, &PurchaseApprovalScreen::fadeIn);
    connect(m_loader, &PurchaseListLoader::finished, this, &PurchaseApprovalScreen::loadFinished);

    screen_layout::barOverBody(this, bar, content);

    // Each way the proxy can change its rows ends here: a new list resets it, a search inserts or
    // removes rows, and a sort changes the layout.
    const auto bodyChanged = [this] { refreshBody(); };
    connect(m_proxy, &QAbstractItemModel::modelReset, this, bodyChanged);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, bodyChanged);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, bodyChanged);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, bodyChanged);

    // Started last: a load reports to the state view, the count label and the entrance, which must
    // all exist by then.
    detach(load());
}

PurchaseApprovalScreen::~PurchaseApprovalScreen() = default;

// The flag itself is not needed, since refreshBody() reads the current state from the proxy and
// the state view.
void PurchaseApprovalScreen::setLoading(bool)
{
    refreshBody();
}

void PurchaseApprovalScreen::refreshBody()
{
    const int shown = m_proxy->rowCount();
    // The state view learns the number of rows first, because showCount() then asks it whether an
    // answer is on show.
    m_state->setRowCount(shown);
    showCount();
}

void PurchaseApprovalScreen::showCount()
{
    // The count of the answer on show (kept under the not-current notice after a failed
    // reload); a first load or a failed one has none to tell, never 0.
    const bool answered =
        m_state->showsAnswer();
    // The number is that of the rows left by the search: with 12 pending purchases and a text that
    // matches 3, the line reads "3 Pending Purchases".
    m_count->setText(answered ? QString::number(m_proxy->rowCount()) +
                                    QStringLiteral(" Pending Purchases")
                              : QStringLiteral("Pending Purchases"));
}

void PurchaseApprovalScreen::fadeIn()
{
    // The whole table goes from transparent to opaque while the rows play their own entrance.
    effects::fade(m_table, 0, 1, kFadeMs, QEasingCurve::InCubic);
    m_entrance->start();
}

QCoro::Task<> PurchaseApprovalScreen::load()
{
    return m_loader->load(
        [] { return CRMService::fetchSharePurchases(); },
        [this](const QList<QJsonObject> &records) { return keepPending(records); });
}

// Returns how many records could not be read, which load() passes back to the loader.
int PurchaseApprovalScreen::keepPending(const QList<QJsonObject> &records)
{
    int unreadable = 0;
    QList<QJsonObject> pending = purchase_queue::pendingRecords(records, &unreadable);
    // Sorted before the records are wrapped, so the model's own order is oldest first.
    date_utils::sortOldestFirst(pending);
    QList<SharedPurchaseRecord> shared;
    shared.reserve(pending.size());
    // Each record gets its own shared object. The detail page works on that object rather than on
    // a copy, so a saved charge shows up here without a fetch.
    for (const QJsonObject &record : std::as_const(pending))
        shared.append(std::make_shared<QJsonObject>(record));
    m_model->setRecords(shared);
    return unreadable;
}

QCoro::Task<> PurchaseApprovalScreen::openRow(int proxyRow)
{
    // A row number from outside may no longer exist after a reload or a narrower search.
    if (proxyRow < 0 || proxyRow >= m_proxy->rowCount())
        co_return;
    // Search and sorting make proxy rows differ from model rows: the first row shown may be the
    // model's fifth.
    const int sourceRow = m_proxy->mapToSource(m_proxy->index(proxyRow, 0)).row();
    // This shared pointer keeps the record alive while the detail page is open, even if a reload
    // gives the model new records.
    const SharedPurchaseRecord record = m_model->recordAt(sourceRow);
    Navigator *navigator = Navigator::of(this);
    if (!record || !navigator)
        co_return;
    // The page can stay open for a long time, and this screen may be destroyed meanwhile.
    QPointer<PurchaseApprovalScreen> self(this);
    const QString route = purchase_routes::approvalDetail();
    const QVariantMap args = purchase_routes::approvalDetailArgs(record);
    const QVariant result = co_await navigator->push(route, args);
    if (!self)
        co_return;
    // A saved charge edit changed the shared record.
    m_model->recordsChanged();
    // The detail page closes with true only after a decision. Leaving it by other means gives a
    // value that reads as false, and the queue is not fetched again.
    if (result.toBool())
        detach(load());
}
