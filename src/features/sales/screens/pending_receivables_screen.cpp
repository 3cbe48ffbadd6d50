/*
 * Shows the payments still due as a summary, a search field and either a table or a stack of
 * cards, fed by one DuePaymentsModel. load() fetches the rows, hands them to the model and calls
 * refreshBody(), which writes the summary from the model and picks the empty, cards or table page.
 * Search typing and width changes lead back to refreshBody(), so summary and page follow the
 * model. A LoadedStateView around the scrolled content tracks loading and failure, and its load
 * number lets a late answer be dropped. The constructor builds the widgets before starting the
 * first load, because load() uses them.
 */
#include "features/sales/screens/pending_receivables_screen.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/screen_layout.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/widgets/cards_or_table.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/sales/models/due_payments_model.h"
#include "features/sales/transfer_look.h"
#include "features/sales/widgets/transfer_cell_delegate.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

// The body stack follows the shared page order.
static_assert(int(PendingReceivablesScreen::EmptyBody) == cards_or_table::EmptyPage &&
              int(PendingReceivablesScreen::CardsBody) == cards_or_table::CardsPage &&
              int(PendingReceivablesScreen::TableBody) == cards_or_table::TablePage);

namespace {

// The caller places the label in a layout; the parent owns it. The colour is fixed into the pixmap
// here.
QWidget *dueIconLabel(const QString &icon, QRgb colour, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(icon, transfer_look::color(colour), size).pixmap(size, size));
    return l;
}

// A caption over a bold value.
QWidget *dueMiniStat(const QString &caption, const QString &value, QRgb colour, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(transfer_look::label(caption, transfer_look::muted, transfer_look::smallText,
                                           theme::weightRegular, box));
    auto *v = transfer_look::label(value, colour, transfer_look::bodyText, theme::weightBold, box);
    // The caption becomes part of the object name: "Paid" gives "dueStatPaid". Rewording a caption
    // therefore renames the box's value label, and since cards repeat these names, a lookup has to
    // start from one card.
    v->setObjectName(QStringLiteral("dueStat") + caption);
    layout->addWidget(v);
    return box;
}

} // namespace

PendingReceivablesScreen::PendingReceivablesScreen(QWidget *parent)
    : QWidget(parent), m_model(new DuePaymentsModel(this)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("pendingReceivablesScreen"));
    setProperty("transferRole", QStringLiteral("page"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the "page" look would not show.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(transfer_look::styleSheet());

    CommonAppBar::Options bar;
    bar.title = QStringLiteral("My Due Payments");
    // The task is returned instead of detached, so the bar receives the running load itself.
    bar.onRefresh = [this] { return load(); };
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    bar.backgroundColor = transfer_look::color(transfer_look::brand);
    m_bar = new CommonAppBar(bar, this);

    // Summary.
    auto *summary = new QFrame(this);
    summary->setObjectName(QStringLiteral("dueSummary"));
    summary->setProperty("transferRole", QStringLiteral("summary"));
    m_count = transfer_look::label(QString(), transfer_look::ink, transfer_look::bodyText,
                                   theme::weightSemiBold, summary);
    m_count->setObjectName(QStringLiteral("dueCount"));
    m_total = transfer_look::label(QString(), transfer_look::due, 20, theme::weightBold, summary);
    m_total->setObjectName(QStringLiteral("dueTotal"));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(m_count);
    lines->addWidget(m_total);
    auto *summaryLayout = new QHBoxLayout(summary);
    summaryLayout->setContentsMargins(16, 12, 16, 12);
    summaryLayout->setSpacing(12);
    summaryLayout->addWidget(
        dueIconLabel(QStringLiteral("account_balance_wallet"), transfer_look::due, 28, summary));
    summaryLayout->addLayout(lines, 1);

    // Search.
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("dueSearch"));
    m_search->setProperty("transferRole", QStringLiteral("search"));
    m_search->setPlaceholderText(
        QStringLiteral("Search client, deal code, product, sale person..."));
    m_search->setFixedHeight(transfer_look::searchHeight);
    m_search->addAction(
        icons::icon(QStringLiteral("search"), transfer_look::color(transfer_look::muted), 18),
        QLineEdit::LeadingPosition);
    // Searching sends no request: the model filters the rows it holds. The body has to be
    // refreshed after it, because the count, the total and the chosen page depend on the rows
    // left. The signal also fires when code sets the text.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_model->setQuery(text);
        refreshBody();
    });

    // Empty state.
    auto *empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("dueEmpty"));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(0, 32, 0, 32);
    emptyLayout->addWidget(dueIconLabel(QStringLiteral("task_alt"), transfer_look::verified,
                                        transfer_look::emptyIcon, empty),
                           0, Qt::AlignCenter);
    emptyLayout->addWidget(transfer_look::label(QStringLiteral("All receivables are settled"),
                                                transfer_look::ink, transfer_look::titleText,
                                                theme::weightBold, empty),
                           0, Qt::AlignCenter);
    emptyLayout->addWidget(transfer_look::label(QStringLiteral("Nothing due right now"),
                                                transfer_look::muted, transfer_look::bodyText,
                                                theme::weightRegular, empty),
                           0, Qt::AlignCenter);

    // Cards.
    m_cards = new QWidget(this);
    m_cards->setObjectName(QStringLiteral("dueCards"));
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(transfer_look::cardGap);

    // Wide table.
    ResizableDataTable::Options options;
    // Starting widths in pixels, in column order. The fifteen add up to 1750, so in a narrower
    // view the last columns are reached with the horizontal scroll bar, which is kept visible
    // below.
    options.initialWidths = {50, 140, 170, 150, 150, 100, 110, 200, 90, 70, 90, 80, 110, 110, 130};
    options.headingRowColor = transfer_look::color(transfer_look::headingFill);
    m_table = new ResizableDataTable(QString::fromLatin1(kTableId), m_model, options, this);
    m_table->setObjectName(QStringLiteral("dueTable"));
    m_table->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TransferCellDelegate::attachCopying(m_table, this);
    auto *tableCard = new QFrame(this);
    tableCard->setProperty("transferRole", QStringLiteral("smallCard"));
    // The table scrolls by itself inside a page that scrolls too; the fixed height gives it a
    // definite size there, whatever the number of rows.
    tableCard->setFixedHeight(transfer_look::dueTableHeight);
    auto *tableLayout = new QVBoxLayout(tableCard);
    tableLayout->setContentsMargins(6, 6, 6, 6);
    tableLayout->addWidget(m_table);

    m_body = new QStackedWidget(this);
    // The order of these three calls fixes the indexes 0, 1 and 2 that body() returns and that
    // EmptyBody, CardsBody and TableBody stand for. The static_assert compares the constants
    // alone, so swapping two lines here would still compile and show the wrong page.
    m_body->addWidget(empty);
    m_body->addWidget(m_cards);
    m_body->addWidget(tableCard);

    m_content = new QWidget(this);
    // The outer margins are left to refreshBody(), which sets them from m_narrow.
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setSpacing(12);
    contentLayout->addWidget(summary);
    contentLayout->addWidget(m_search);
    contentLayout->addWidget(m_body);
    contentLayout->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setProperty("transferRole", QStringLiteral("plain"));
    // Without this the content would keep its own size instead of following the width of the
    // window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_content);

    // Loading and error.
    m_state = new LoadedStateView(scroll, this);
    // A signal handler cannot wait for a coroutine, so the task is detached; its result is seen
    // through m_state and loadFinished().
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });

    screen_layout::barOverBody(this, m_bar, m_state);

    // The coroutine runs at once up to its first wait, still inside this constructor, so m_state
    // and the widgets must exist by now.
    detach(load());
}

// The widgets and the model are children of the screen and go with it. A load still waiting finds
// its QPointer null and stops.
PendingReceivablesScreen::~PendingReceivablesScreen() = default;

// Four arguments give three pages: the last two both mean ContentPage, so callers cannot tell
// those two phases apart here.
int PendingReceivablesScreen::page() const
{
    return m_state->byPhase<int>(LoadingPage, ErrorPage, ContentPage, ContentPage);
}

bool PendingReceivablesScreen::isLoading() const
{
    return page() == LoadingPage;
}

// The state view's message is passed on in the Failed phase; in any other phase the text is empty.
QString PendingReceivablesScreen::errorText() const
{
    return m_state->phase() == LoadedStateView::Phase::Failed ? m_state->message() : QString();
}

int PendingReceivablesScreen::body() const
{
    return m_body->currentIndex();
}

QString PendingReceivablesScreen::summaryCount() const
{
    return m_count->text();
}

QString PendingReceivablesScreen::summaryTotal() const
{
    return m_total->text();
}

// Looks at direct children with exactly this name, so labels inside a card, such as
// "dueCardClient", do not match. The list is a copy, which lets rebuildCards() delete the widgets
// while walking it.
QList<QWidget *> PendingReceivablesScreen::cards() const
{
    return m_cards->findChildren<QWidget *>(QStringLiteral("dueCard"), Qt::FindDirectChildrenOnly);
}

void PendingReceivablesScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize that followWidth() answers with false leaves the body alone, which spares
    // rebuilding the cards.
    if (cards_or_table::followWidth(event, transfer_look::narrowBelow, m_narrow))
        refreshBody();
}

// Brings margins, summary and page in line with the model and m_narrow. It has to be called after
// any change of the rows, the query or m_narrow, since nothing here listens to the model.
void PendingReceivablesScreen::refreshBody()
{
    // The cast holds because the constructor gives m_content a QVBoxLayout; changing that layout's
    // type means changing this line.
    auto *layout = static_cast<QVBoxLayout *>(m_content->layout());
    if (m_narrow)
        layout->setContentsMargins(transfer_look::pagePadding, transfer_look::pagePadding,
                                   transfer_look::pagePadding, transfer_look::pagePadding);
    else
        layout->setContentsMargins(transfer_look::widePaddingH, transfer_look::widePaddingV,
                                   transfer_look::widePaddingH, transfer_look::widePaddingV);
    // One number drives both the wording and the page: 0 gives "0 Deals Due", 1 gives "1 Deal Due"
    // and 2 gives "2 Deals Due".
    const int n = m_model->rowCount();
    m_count->setText(QString::number(n) +
                     (n == 1 ? QStringLiteral(" Deal") : QStringLiteral(" Deals")) +
                     QStringLiteral(" Due"));
    // The sum stays in paise, hundredths of a rupee, up to the formatter; nothing is divided here.
    m_total->setText(currency_format::formatPaiseSymbol(m_model->totalDuePaise()));
    // The cards are rebuilt through a callback, so show() decides whether that work is done.
    cards_or_table::show(m_body, n, m_narrow, [this] { rebuildCards(); });
}

void PendingReceivablesScreen::rebuildCards()
{
    // Deleted at once, not with deleteLater(): an old card would otherwise remain a child of
    // m_cards, sit in the layout beside the new ones and still be returned by cards(). Deleting a
    // widget also takes it out of its layout.
    for (QWidget *old : cards())
        delete old;
    for (const QJsonObject &row : m_model->shownRows())
        m_cardsLayout->addWidget(card(row));
}

// Builds one card as a child of m_cards and leaves placing it to rebuildCards(). Texts come
// through DuePaymentsModel::shown(), so their form is decided there and not here.
QWidget *PendingReceivablesScreen::card(const QJsonObject &row)
{
    const auto value = [&](const char *key) {
        return DuePaymentsModel::shown(row, QString::fromLatin1(key));
    };
    auto *card = new QFrame(m_cards);
    // cards() finds the card by this name. With another name rebuildCards() would not remove it,
    // and cards would pile up with each refresh.
    card->setObjectName(QStringLiteral("dueCard"));
    card->setProperty("transferRole", QStringLiteral("smallCard"));

    auto *name = transfer_look::label(value("client_name"), transfer_look::ink,
                                      transfer_look::bodyText, theme::weightBold, card);
    name->setObjectName(QStringLiteral("dueCardClient"));
    // Created without a parent; addLayout() below hands it to the card's layout, as it does for
    // the stats row.
    auto *head = new QHBoxLayout;
    head->addWidget(name, 1);
    head->addWidget(
        new CopyableCode(value("deal_code"), QStringLiteral("Deal code"), {}, {}, 14, card));

    auto *product = transfer_look::label(
        value("product_name") + QStringLiteral("  •  Qty ") + value("quantity"), transfer_look::ink,
        transfer_look::bodyText, theme::weightRegular, card);
    product->setObjectName(QStringLiteral("dueCardProduct"));
    auto *by = transfer_look::label(
        QStringLiteral("By ") + value("sale_person") + QStringLiteral("  •  ") + value("date"),
        transfer_look::muted, transfer_look::smallText, theme::weightRegular, card);
    by->setObjectName(QStringLiteral("dueCardBy"));

    auto *line = new QFrame(card);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(
        QStringLiteral("color: %1;").arg(transfer_look::color(transfer_look::divider).name()));

    auto *stats = new QHBoxLayout;
    stats->addWidget(
        dueMiniStat(QStringLiteral("Gross"), value("gross_payable"), transfer_look::ink, card), 1);
    stats->addWidget(
        dueMiniStat(QStringLiteral("Paid"), value("already_paid"), transfer_look::ink, card), 1);
    stats->addWidget(
        dueMiniStat(QStringLiteral("Due"), value("net_payable"), transfer_look::due, card), 1);

    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    layout->addLayout(head);
    layout->addWidget(product);
    layout->addWidget(by);
    layout->addWidget(line);
    layout->addLayout(stats);
    return card;
}

QCoro::Task<> PendingReceivablesScreen::load()
{
    // The screen can be destroyed while the request is under way, and the coroutine then resumes
    // with a dangling "this". The pointer turns null in that case.
    QPointer<PendingReceivablesScreen> self(this);
    // The dues are one view: every load is a reload, and its failure keeps the summary and
    // rows on show, not current.
    const int load = m_state->beginReload();
    const CrmList reply = co_await CRMService::fetchPendingReceivables();
    // The pointer is tested first, because m_state belongs to the screen. If Refresh starts load 2
    // while load 1 waits, answer 1 is no longer current: it returns without touching the rows and
    // without loadFinished().
    if (!self || !m_state->isCurrent(load))
        co_return;
    // The model is not touched on failure, so rows from an earlier load stay. loadFinished() is
    // emitted here too; it means the load ended, not that it worked.
    if (!reply.ok) {
        m_state->fail(load,
                      QStringLiteral("Couldn't load due payments: ") +
                          (reply.error.isEmpty() ? QStringLiteral("Request failed") : reply.error));
        emit loadFinished();
        co_return;
    }
    // The model comes first because refreshBody() reads it, and the state view is told last, when
    // the content is ready. For 0 rows it is told 1, so it treats the load as having content and
    // the body stack shows its own empty page.
    m_model->setRows(reply.value);
    refreshBody();
    // The summary and the search stay in view over an empty list, which says so itself.
    m_state->succeed(load, qMax<qsizetype>(1, reply.value.size()), reply.skipped);
    emit loadFinished();
}
