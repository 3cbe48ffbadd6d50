/*
 * Builds a queue of payment groups for one status at a time: a header with the group count and
 * total, status segments, a search field and a card list. A load fetches that status's payments,
 * folds them into groups and puts them in the group model; the filter over that model is what the
 * view shows, so card rows are filter rows while the header's figures come from the unfiltered
 * model. The list loader reports to the state view, whose phase decides whether figures may be
 * told. Every reload, whether from a button, a retry, a segment or a decision, goes through the
 * same load call.
 */
#include "features/payments/screens/payment_approval_list_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/screen_layout.h"
#include "features/deals/services/purchase_list_loader.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/payments/models/payment_group_list_model.h"
#include "features/payments/payment_approval_look.h"
#include "features/payments/payments_routes.h"
#include "features/payments/services/payment_admin_service.h"
#include "features/payments/widgets/payment_group_card_delegate.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
namespace approval_list_local {

// One segment is built per entry, from left to right. The entries are compared with m_status
// directly, so its starting value, PENDING, has to be spelled exactly as here for a segment to
// start checked.
const QStringList kStatuses{QStringLiteral("PENDING"), QStringLiteral("APPROVED"),
                            QStringLiteral("REJECTED")};

} // namespace approval_list_local
} // namespace

// The initialisers run in the order the header declares the members, not in the order written
// here. The filter is built on the group model, so m_groups has to stay declared before m_filter.
PaymentApprovalListScreen::PaymentApprovalListScreen(QWidget *parent)
    : QWidget(parent), m_groups(new PaymentGroupListModel(this)),
      m_filter(new PaymentGroupFilter(m_groups, this)), m_live(new LiveState(this, this))
{
    namespace look = payment_approval_look;
    namespace local = approval_list_local;
    setObjectName(QStringLiteral("paymentApprovalListScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setProperty("approvalRole", QStringLiteral("page"));
    setStyleSheet(look::styleSheet());

    auto *bar =
        new PurchaseAppBar(QStringLiteral("Payment Approval"), look::color(look::indigo), this);
    m_refresh = bar->addAction(QStringLiteral("refresh"), QStringLiteral("Refresh"),
                               QStringLiteral("refreshButton"));
    // The click handler cannot wait for a coroutine, so the load is detached and runs on by
    // itself. The button is disabled through setLoading while a load runs.
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { detach(load()); });

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(look::pagePadding, look::pagePadding, look::pagePadding, 0);
    column->setSpacing(12);

    // The header band: groups and total, then the status segments.
    auto *band = new QFrame(content);
    band->setObjectName(QStringLiteral("approvalHeader"));
    band->setProperty("approvalRole", QStringLiteral("band"));
    auto *bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(16, 14, 16, 14);
    bandLayout->setSpacing(12);
    auto *figures = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    m_count = look::label(QString(), look::white, look::figureText, theme::weightBold, band);
    m_count->setObjectName(QStringLiteral("groupCount"));
    m_countCaption =
        look::label(QString(), look::white, look::smallText, theme::weightMedium, band);
    m_countCaption->setObjectName(QStringLiteral("groupCountCaption"));
    left->addWidget(m_count);
    left->addWidget(m_countCaption);
    auto *right = new QVBoxLayout;
    m_total = look::label(QString(), look::white, look::figureText, theme::weightBold, band);
    m_total->setObjectName(QStringLiteral("groupTotal"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel *totalCaption = look::label(QStringLiteral("Total amount"), look::white, look::smallText,
                                       theme::weightMedium, band);
    totalCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(m_total);
    right->addWidget(totalCaption);
    figures->addLayout(left);
    figures->addStretch();
    figures->addLayout(right);
    bandLayout->addLayout(figures);

    auto *segments = new QFrame(band);
    segments->setProperty("approvalRole", QStringLiteral("segments"));
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(3, 3, 3, 3);
    segmentRow->setSpacing(3);
    auto *segmentGroup = new QButtonGroup(this);
    segmentGroup->setExclusive(true);
    for (const QString &status : local::kStatuses) {
        auto *segment = new QPushButton(payment_approval::statusLabel(status), segments);
        segment->setObjectName(QStringLiteral("segment") + payment_approval::statusLabel(status));
        segment->setProperty("approvalRole", QStringLiteral("segment"));
        segment->setCheckable(true);
        // Only the segment equal to m_status starts checked; the exclusive button group then keeps
        // exactly one checked as the user clicks.
        segment->setChecked(status == m_status);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setMinimumHeight(look::segmentHeight - 6);
        segmentGroup->addButton(segment);
        segmentRow->addWidget(segment, 1);
        // The status is captured by value, because the loop's reference is gone by the time a
        // click arrives.
        connect(segment, &QPushButton::clicked, this, [this, status] { selectStatus(status); });
        m_segments.append(segment);
    }
    bandLayout->addWidget(segments);
    column->addWidget(band);

    // The search.
    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("groupSearch"));
    m_search->setProperty("approvalRole", QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("Search group code, party, or deal code"));
    m_search->setMinimumHeight(look::searchHeight);
    m_search->addAction(icons::icon(QStringLiteral("search"), look::color(look::grey), 18),
                        QLineEdit::LeadingPosition);
    QAction *clear =
        m_search->addAction(icons::icon(QStringLiteral("close"), look::color(look::grey), 18),
                            QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("clearSearch"));
    clear->setVisible(false);
    connect(clear, &QAction::triggered, this, [this] { setSearch(QString()); });
    // textChanged is used rather than textEdited so that text set from code, as setSearch and the
    // clear action do, also reaches the filter. The body is refreshed after the filter has the new
    // text, since it reads the filter's row count.
    connect(m_search, &QLineEdit::textChanged, this, [this, clear](const QString &text) {
        clear->setVisible(!text.isEmpty());
        m_filter->setSearch(text);
        refreshBody();
    });
    column->addWidget(m_search);

    // The body: loading, the failure with Retry (never the earlier cards), the empty state or
    // the cards.
    m_cards = new QListView(content);
    m_cards->setObjectName(QStringLiteral("groupCards"));
    m_cards->setModel(m_filter);
    m_cards->setFrameShape(QFrame::NoFrame);
    m_cards->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_cards->setMouseTracking(true);
    m_cards->setUniformItemSizes(true);
    m_cards->setSelectionMode(QAbstractItemView::NoSelection);
    m_cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_cards->setCursor(Qt::PointingHandCursor);
    auto *delegate = new PaymentGroupCardDelegate(m_cards);
    m_cards->setItemDelegate(delegate);
    // The view's model is the filter, so index.row() is a filter row, which is what openGroup
    // expects. With a search narrowing 10 groups to 2, the second card is row 1 here whatever its
    // row in the group model.
    connect(delegate, &PaymentGroupCardDelegate::openRequested, this,
            [this](const QModelIndex &index) { detach(openGroup(index.row())); });
    connect(delegate, &PaymentGroupCardDelegate::copyRequested, this,
            [this](const QString &code, const QString &label) {
                copyable_code::copyCodeToClipboard(this, code, label);
            });
    m_state = new LoadedStateView(m_cards, content);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // Whether the figures may be shown depends on the state view's phase, so the header is redrawn
    // whenever the phase changes and not just when groups arrive.
    connect(m_state, &LoadedStateView::phaseChanged, this,
            &PaymentApprovalListScreen::refreshHeader);

    auto *emptyPage = new QWidget(m_state);
    emptyPage->setObjectName(QStringLiteral("emptyState"));
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addStretch();
    auto *emptyIcon = new QLabel(emptyPage);
    emptyIcon->setPixmap(
        icons::icon(QStringLiteral("inbox"), look::color(look::noticeGrey), look::emptyIcon)
            .pixmap(look::emptyIcon, look::emptyIcon));
    emptyLayout->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    m_emptyText =
        look::label(QString(), look::grey, look::bodyText, theme::weightMedium, emptyPage);
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    emptyLayout->addWidget(m_emptyText);
    emptyLayout->addStretch();
    m_state->setEmptyWidget(emptyPage);
    column->addWidget(m_state, 1);

    screen_layout::barOverBody(this, bar, content);

    // refreshBody and isLoading use m_loader without a null check, so nothing before this point in
    // the constructor may call them. The state view is handed over before the first load starts.
    m_loader = new PurchaseListLoader(this, m_filter, nullptr, m_live, QStringLiteral("payment"));
    m_loader->setState(m_state);
    connect(m_loader, &PurchaseListLoader::loadingChanged, this,
            &PaymentApprovalListScreen::setLoading);
    connect(m_loader, &PurchaseListLoader::finished, this,
            &PaymentApprovalListScreen::loadFinished);

    refreshHeader();
    // Sets the refresh button and the empty text for the first load before the loader has sent any
    // signal.
    setLoading(true);
    detach(load());
}

PaymentApprovalListScreen::~PaymentApprovalListScreen() = default;

bool PaymentApprovalListScreen::isLoading() const
{
    return m_loader->isLoading();
}

bool PaymentApprovalListScreen::hasLoadError() const
{
    return m_loader->hasLoadError();
}

void PaymentApprovalListScreen::setLoading(bool loading)
{
    // Runs at both ends of a load. At the end, refreshBody passes on the filter's row count, which
    // it holds back while the loader is busy.
    m_refresh->setEnabled(!loading);
    refreshBody();
}

void PaymentApprovalListScreen::refreshHeader()
{
    // Figures of the answer on show (kept under the not-current notice after a failed reload);
    // a first load, another status's or a failed one has none to tell, never 0: the captions
    // stand alone.
    const bool answered =
        m_state->showsAnswer();
    // Counts the whole group model, so typing in the search does not change the figures. With an
    // answer of one group the header reads "1" over a caption ending in "group"; with none,
    // several, or no answer yet the caption ends in "groups".
    const qsizetype n = m_groups->rowCount();
    m_count->setText(answered ? QString::number(n) : QString());
    m_countCaption->setText(payment_approval::statusLabel(m_status) + QStringLiteral(" group") +
                            (answered && n == 1 ? QString() : QStringLiteral("s")));
    m_total->setText(answered ? currency_format::formatPaiseSymbol(
                                    payment_approval::totalAmount(m_groups->groups()))
                              : QString());
}

void PaymentApprovalListScreen::refreshBody()
{
    // The unfiltered model tells the two empty cases apart. With 5 groups loaded and a search that
    // matches none, the text names the search; with no groups at all it names the status, even if
    // something is typed in the search.
    if (m_groups->rowCount() > 0)
        m_emptyText->setText(QStringLiteral("No groups match \"") + m_search->text() +
                             QStringLiteral("\""));
    else
        m_emptyText->setText(QStringLiteral("No ") +
                             payment_approval::statusLabel(m_status).toLower() +
                             QStringLiteral(" groups to show"));
    // While a load runs the model may be empty merely because selectStatus cleared it, so the
    // count is not passed on; otherwise an unfinished load could pass for an empty queue.
    if (!isLoading())
        m_state->setRowCount(m_filter->rowCount());
}

QCoro::Task<> PaymentApprovalListScreen::load()
{
    // The status is copied once and used for the fetch, the model and the view key, so the three
    // agree even if m_status changes while the request is under way.
    const QString status = m_status;
    // Named arguments: GCC 12 destroys a capturing lambda made inside a co_await twice.
    PurchaseListLoader::Fetch fetch = [status] {
        return PaymentAdminService::fetchPayments(status);
    };
    // The groups go into the model before the header is refreshed, because the header counts and
    // totals what the model holds.
    PurchaseListLoader::Apply apply = [this, status](const QList<QJsonObject> &payments) {
        m_groups->setGroups(payment_approval::groupPayments(payments), status);
        refreshHeader();
        return 0;
    };
    // Another status tab is another view; the same one again keeps its groups should it fail.
    m_loader->setViewKey(status);
    co_await m_loader->load(std::move(fetch), std::move(apply));
}

void PaymentApprovalListScreen::selectStatus(const QString &status)
{
    // A click on the segment already chosen ends here, so it neither clears the cards nor starts
    // another request; reloading the same status is left to the refresh button.
    if (status == m_status)
        return;
    m_status = status;
    // Needed for calls from code, where no click has moved the check mark. Segments are matched by
    // their label, so the labels of the statuses have to differ from one another.
    for (QPushButton *segment : std::as_const(m_segments))
        segment->setChecked(segment->text() == payment_approval::statusLabel(status));
    // Groups of another status are never shown under this one.
    m_groups->setGroups({}, status);
    refreshHeader();
    detach(load());
}

void PaymentApprovalListScreen::setSearch(const QString &text)
{
    // Only the field is set; its textChanged handler updates the filter, the clear action and the
    // body. Text equal to what is already there emits nothing and so changes nothing.
    m_search->setText(text);
}

QCoro::Task<> PaymentApprovalListScreen::openGroup(int row)
{
    // Takes a filter row. A row outside the current filter, such as -1 or one left over from
    // before the search narrowed, opens nothing.
    if (row < 0 || row >= m_filter->rowCount())
        co_return;
    const QModelIndex index = m_filter->index(row, 0);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    // The arguments are copied out of the index before the wait, since a reload or a new search
    // may change the rows while the desk is open.
    const QVariantMap args{
        {payments_routes::argGroupCode(), index.data(payment_approval::GroupCodeRole).toString()},
        {payments_routes::argPaymentType(),
         index.data(payment_approval::PaymentTypeRole).toString()},
        {payments_routes::argStatus(), m_status},
    };
    // The desk can stay open for a long time and this screen may be destroyed meanwhile, so the
    // guard pointer is tested before any member is touched again.
    QPointer<PaymentApprovalListScreen> self(this);
    const QVariant decided = co_await nav->push(payments_routes::paymentGroupApproval(), args);
    if (!self || !m_live->isLive())
        co_return;
    // A desk left without a decision gives back an empty value, which converts to false, so the
    // queue is reloaded only after a decision.
    if (decided.toBool())
        detach(load());
}
