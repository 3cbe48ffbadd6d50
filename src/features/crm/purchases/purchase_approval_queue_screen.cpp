/*
 * Shows the purchases that wait for approval, with a search field, a count and a table whose rows
 * open a detail page. load() keeps the pending records, sorts them and hands them to m_model; the
 * table and the count read them through m_proxy, which applies the search. Changes in the proxy
 * run refreshBody(), which updates the count and picks the table, empty or error body. openRow()
 * passes the shared record to the detail route, then refreshes the model and reloads if the route
 * returns true. Coroutines check a QPointer after each wait, as the screen may be gone.
 */
#include "features/crm/purchases/purchase_approval_queue_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/spinner.h"
#include "features/crm/purchases/purchase_approval_queue_model.h"
#include "features/crm/purchases/purchase_list_delegate.h"
#include "features/crm/purchases/purchase_list_look.h"
#include "features/crm/purchases/purchase_list_model.h"
#include "features/crm/purchases/purchase_list_widgets.h"
#include "features/crm/services/crm_service.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Indexes into m_pages; they must match the order of insertion in the constructor.
enum Page { LoadingPage, ContentPage };
// Indexes into m_body, the stack inside the content page. An error therefore replaces only the
// table area, and the title, refresh button and search field stay visible.
enum Body { TableBody, EmptyBody, ErrorBody };
constexpr int kFadeMs = 700;
constexpr int kQueueRowHeight = 72; // code, deal date and requested time

} // namespace

PurchaseApprovalScreen::PurchaseApprovalScreen(QWidget *parent)
    : QWidget(parent), m_model(new PurchaseQueueModel(this)), m_proxy(new PurchaseQueueProxy(this)),
      m_delegate(new PurchaseListDelegate(this)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("purchaseApprovalScreen"));
    setProperty("purchaseRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(purchase_look::styleSheet());
    m_proxy->setSourceModel(m_model);

    auto *bar = new PurchaseAppBar(QStringLiteral("Purchase Approval"),
                                   purchase_look::color(purchase_look::darkIndigo), this);

    auto *loadingPage = new QWidget(this);
    loadingPage->setObjectName(QStringLiteral("loadingPage"));
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addWidget(new Spinner(40, 3, theme::color(theme::primary), loadingPage), 0,
                             Qt::AlignCenter);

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
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The filter changes first, because refreshBody() counts the rows the proxy lets through.
        m_proxy->setSearch(text);
        refreshBody();
    });
    column->addWidget(m_search);

    m_body = new QStackedWidget(content);
    ResizableDataTable::Options options;
    options.initialWidths = purchase_queue::columnWidths();
    m_table = new ResizableDataTable(QString::fromLatin1(kTableId), m_proxy, options, m_body);
    m_table->setObjectName(QStringLiteral("queueTable"));
    QTableView *view = m_table->view();
    view->verticalHeader()->setMinimumSectionSize(kQueueRowHeight);
    view->verticalHeader()->setDefaultSectionSize(kQueueRowHeight);
    view->setItemDelegate(m_delegate);
    view->setSortingEnabled(true);
    view->setCursor(Qt::PointingHandCursor);
    // The view reports the click after the cell's own button; a copy does not open the row.
    connect(m_delegate, &PurchaseListDelegate::triggered, this,
            [this](const QModelIndex &index, PurchaseListDelegate::Hit hit, const QRect &) {
                if (hit == PurchaseListDelegate::Hit::CopyCode) {
                    // The delegate handles the button and the view still emits clicked for the
                    // same cell, so this flag carries the information from one handler to the
                    // other.
                    m_copyClick = true;
                    copyable_code::copyCodeToClipboard(this, index.data().toString(),
                                                       QStringLiteral("Deal code"));
                }
            });
    connect(view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // Reads and clears the flag in one step, so a copy suppresses one click and the next click
        // opens its row.
        if (std::exchange(m_copyClick, false))
            return;
        // The index belongs to the proxy, which is the kind of row openRow() expects.
        detach(openRow(index.row()));
    });
    m_body->insertWidget(TableBody, m_table);

    auto *empty = new QWidget(m_body);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *emptyLayout = new QVBoxLayout(empty);
    auto *emptyIcon = new QLabel(empty);
    emptyIcon->setPixmap(icons::icon(QStringLiteral("inventory_2"),
                                     purchase_look::color(purchase_look::grey),
                                     purchase_look::emptyIconSize)
                             .pixmap(purchase_look::emptyIconSize, purchase_look::emptyIconSize));
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(purchase_look::label(QStringLiteral("No Pending Purchases"),
                                                purchase_look::ink, purchase_look::titleText,
                                                theme::weightBold, empty),
                           0, Qt::AlignHCenter);
    emptyLayout->addWidget(purchase_look::label(QStringLiteral("All approvals are completed"),
                                                purchase_look::slate, purchase_look::bodyText,
                                                theme::weightRegular, empty),
                           0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_body->insertWidget(EmptyBody, empty);

    m_error = new ErrorRetryBlock(m_body);
    connect(m_error, &ErrorRetryBlock::retryRequested, this, [this] { detach(load()); });
    m_body->insertWidget(ErrorBody, m_error);
    column->addWidget(m_body, 1);

    m_pages = new QStackedWidget(this);
    m_pages->insertWidget(LoadingPage, loadingPage);
    m_pages->insertWidget(ContentPage, content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_pages, 1);

    // The count and the body depend on the proxy's rows, so each way the rows can change leads to
    // the same update. The connections come after m_count, m_body and m_error are created, since
    // refreshBody() uses the label and the stack.
    const auto bodyChanged = [this] { refreshBody(); };
    connect(m_proxy, &QAbstractItemModel::modelReset, this, bodyChanged);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, bodyChanged);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, bodyChanged);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, bodyChanged);

    setLoading(true);
    detach(load());
}

PurchaseApprovalScreen::~PurchaseApprovalScreen() = default;

// Also refreshes the body, so load() sets m_loadError and the records before it calls this with
// false.
void PurchaseApprovalScreen::setLoading(bool loading)
{
    m_loading = loading;
    m_pages->setCurrentIndex(loading ? LoadingPage : ContentPage);
    refreshBody();
}

void PurchaseApprovalScreen::refreshBody()
{
    // Counts the rows left by the search, not all loaded ones: with 12 pending records and 3
    // matches the label reads "3 Pending Purchases".
    const int shown = m_proxy->rowCount();
    m_count->setText(QString::number(shown) + QStringLiteral(" Pending Purchases"));
    // The error wins over the row count; without this order a failed first load would look like an
    // empty queue.
    if (m_loadError)
        m_body->setCurrentIndex(ErrorBody);
    else
        m_body->setCurrentIndex(shown > 0 ? TableBody : EmptyBody);
}

// Fades the table in after a successful load by animating an opacity effect that exists only for
// the length of the fade.
void PurchaseApprovalScreen::fadeIn()
{
    auto *effect = new QGraphicsOpacityEffect(m_table);
    effect->setOpacity(0.0);
    // The widget takes ownership of the effect and deletes the previous one. The animation is a
    // child of its effect, so a reload during a running fade ends the old animation and starts
    // again from transparent.
    m_table->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(kFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The cubic curve starts slowly: halfway, at 350 ms, the opacity is 0.5 * 0.5 * 0.5 = 0.125,
    // and most of the change falls in the second half.
    fade->setEasingCurve(QEasingCurve::InCubic);
    QPointer<ResizableDataTable> table(m_table);
    connect(fade, &QPropertyAnimation::finished, m_table, [table] {
        // Without its effect the table is painted directly again, instead of through an offscreen
        // pixmap on each repaint.
        if (table)
            table->setGraphicsEffect(nullptr);
    });
    fade->start();
}

QCoro::Task<> PurchaseApprovalScreen::load()
{
    QPointer<PurchaseApprovalScreen> self(this);
    // Refresh, retry and the return from a detail page can each start a load while another is
    // waiting; the number identifies the latest.
    const int generation = m_loads.begin();
    setLoading(true);
    const CrmList reply = co_await CRMService::fetchSharePurchases();
    if (!self)
        co_return;
    // A reply overtaken by a newer load changes nothing, and the loading page stays for the newer
    // one to close. If the reply is current but m_live is not live, loading ends without new data.
    // Both paths still emit loadFinished.
    if (!m_loads.isCurrent(generation) || !m_live->isLive()) {
        if (m_loads.isCurrent(generation))
            setLoading(false);
        emit loadFinished();
        co_return;
    }
    if (reply.ok) {
        QList<QJsonObject> pending;
        for (const QJsonObject &record : reply.value) {
            const QJsonValue status = record.value(QStringLiteral("status"));
            // The match is exact and case-sensitive. A record with another status, "pending" in
            // lower case or a status that is not a string is left out without a message and is not
            // part of the skipped count below.
            if (status.isString() && status.toString() == QLatin1String("PENDING"))
                pending.append(record);
        }
        // Sorting works on the plain JSON objects, so it has to happen before they are wrapped in
        // shared pointers.
        date_utils::sortOldestFirst(pending);
        QList<SharedPurchaseRecord> records;
        records.reserve(pending.size());
        // Each record gets its own shared object. openRow() hands that same object to the detail
        // page, which is how an edit made there becomes visible in this table.
        for (const QJsonObject &record : std::as_const(pending))
            records.append(std::make_shared<QJsonObject>(record));
        // Cleared before the records are set, because the model's change reaches refreshBody()
        // through the proxy, and a stale flag would select the error body.
        m_loadError = false;
        m_model->setRecords(records);
        if (reply.skipped > 0)
            purchase_list_ui::showError(
                this,
                QString::number(reply.skipped) +
                    (reply.skipped == 1
                         ? QStringLiteral(" purchase could not be read and was left out.")
                         : QStringLiteral(" purchases could not be read and were left out.")));
        setLoading(false);
        // Runs after the content page is current again, so the fade is not spent behind the
        // loading page. A failed load does not fade.
        fadeIn();
    } else {
        const QString text =
            QStringLiteral("Error: ") + app_messages::describeApiError(reply.error);
        // Asks the model and not the proxy, so a search that hides all rows does not count as
        // having nothing loaded. Rows from an earlier load stay usable and the failure is only
        // reported as a message.
        m_loadError = m_model->rowCount() == 0;
        m_error->setMessage(text);
        purchase_list_ui::showError(this, text);
        setLoading(false);
    }
    emit loadFinished();
}

QCoro::Task<> PurchaseApprovalScreen::openRow(int proxyRow)
{
    // The row comes from an earlier event, so it is checked against the current row count before
    // it is mapped.
    if (proxyRow < 0 || proxyRow >= m_proxy->rowCount())
        co_return;
    // Sorting and searching make the two numberings differ: the first visible row may be row 4 of
    // the model, and recordAt() needs the model's number.
    const int sourceRow = m_proxy->mapToSource(m_proxy->index(proxyRow, 0)).row();
    // This shared pointer keeps the record alive while the detail page is open, even if a reload
    // replaces the model's records.
    const SharedPurchaseRecord record = m_model->recordAt(sourceRow);
    Navigator *navigator = Navigator::of(this);
    if (!record || !navigator)
        co_return;
    QPointer<PurchaseApprovalScreen> self(this);
    const QString route = purchase_routes::approvalDetail();
    const QVariantMap args = purchase_routes::approvalDetailArgs(record);
    // Waits until the pushed page delivers its result, which can take any length of time, hence
    // the check of self that follows.
    const QVariant result = co_await navigator->push(route, args);
    if (!self)
        co_return;
    // A saved charge edit changed the shared record.
    m_model->recordsChanged();
    // A page closed without a result gives an invalid QVariant, which converts to false, so the
    // list is fetched again only when the page returned true.
    if (result.toBool())
        detach(load());
}
