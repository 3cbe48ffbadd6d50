/*
 * Shows the stamp duty of approved deals and records its settlement, one deal at a time or many
 * together. load() fetches one report with all rows; view, type, dates and search then filter it
 * locally through the proxy. Selection and payer choices live in the model, and its signals lead
 * back to refresh(), which redraws everything from model, proxy and flags, as cards on a narrow
 * screen and a table on a wide one. Each settlement passes through confirmAndSettle(), which
 * confirms, sends, tells the result and reloads. settleLocked() blocks that path while one is
 * running or the rows are not current.
 */
#include "features/payments/screens/stamp_settlement_screen.h"

#include "core/async.h"
#include "core/export/report_export_helper.h"
#include "core/json.h"
#include "core/register/register_view.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/widgets/cards_or_table.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/payments/models/stamp_settlement_model.h"
#include "features/payments/stamp_look.h"
#include "features/payments/widgets/stamp_settle_dialogs.h"
#include "features/payments/widgets/stamp_table_delegate.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace stamp_desk;

// The body stack follows the shared page order.
static_assert(int(StampSettlementScreen::EmptyBody) == cards_or_table::EmptyPage &&
              int(StampSettlementScreen::CardsBody) == cards_or_table::CardsPage &&
              int(StampSettlementScreen::TableBody) == cards_or_table::TablePage);

namespace {

constexpr int kMessageMs = 4000;

QString notCurrentTip()
{
    // The reason given on a disabled settle button when a failed reload is what locks it, not a
    // running settlement.
    return QStringLiteral("The desk is not current: try again before settling");
}

QLabel *iconLabel(const QString &icon, QRgb colour, int size, QWidget *parent)
{
    // The pixmap is drawn once at the given size, so the label does not follow later changes of
    // size or colour.
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(icon, stamp_look::color(colour), size).pixmap(size, size));
    return l;
}

// Shared by the date, type and view chips. The object name tells them apart, while the common role
// gives them one look from the style sheet.
QPushButton *chip(const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    b->setProperty("stampRole", QStringLiteral("chip"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QString dealCount(qint64 n, const QString &tail)
{
    // The tail brings its own leading space, as in " open" or " selected", so the text can also
    // end right after the noun.
    return QString::number(n) + QStringLiteral(" deal") + plural(n) + tail;
}

// Column widths of the table, before the gap between columns.
constexpr int kWidths[ColumnCount] = {
    20, 80, 40, 80, 100, 84, 92, 44, 80, 80, stamp_look::payerWidth, 84, 80};

} // namespace

// The order of building matters. The content creates the model's views and m_state, and the three
// bars create the labels and buttons that refresh() uses without null checks, so refresh() and
// load() come after all of them. The model's signals are connected late for the same reason.
StampSettlementScreen::StampSettlementScreen(QWidget *parent)
    : QWidget(parent), m_model(new StampSettlementModel(this)),
      m_proxy(new StampSettlementProxy(this)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("stampSettlementScreen"));
    setProperty("stampRole", QStringLiteral("page"));
    m_settleSend =
        new send::SendGuard(this, {QStringLiteral("the settlement"), QStringLiteral("recorded")});
    m_settleSend->setShowsErrors(false); // the desk tells refusals with their results
    // The guard can speak up after the user has gone elsewhere, so its message is shown only while
    // the screen is live.
    m_settleSend->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        if (m_live->isLive())
            SnackBar::show(this, text, send::snackKind(tone), kMessageMs);
    });
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(stamp_look::styleSheet());
    m_proxy->setSourceModel(m_model);

    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Stamp Duty Settlement");
    // Hands the task itself to the bar, so whoever calls it can wait for the load to finish.
    bar.onRefresh = [this] { return load(); };
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    bar.backgroundColor = stamp_look::color(stamp_look::brand);
    m_bar = new CommonAppBar(bar, this);

    // Loading, the failure with Retry, and the desk (not current after a failed reload).
    m_state = new LoadedStateView(buildContent(), this);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(buildFilterBar());
    layout->addWidget(m_state, 1);
    layout->addWidget(buildSettleBar());

    connect(m_model, &StampSettlementModel::selectionChanged, this, [this] { refresh(); });
    // Only cards need building again after a payer choice. On a wide screen there are none, and
    // the table takes its data from the model.
    connect(m_model, &StampSettlementModel::payerChosen, this, [this] {
        if (m_narrow)
            rebuildCards();
    });

    showPage();
    refresh();
    detach(load());
}

StampSettlementScreen::~StampSettlementScreen()
{
    // The model and proxy die after this screen's own part: what they announce while going
    // must not reach a screen that is half destroyed.
    if (m_proxy)
        m_proxy->disconnect(this);
}

// ---- Building

QWidget *StampSettlementScreen::buildFilterBar()
{
    auto *barWidget = new QWidget(this);
    barWidget->setObjectName(QStringLiteral("stampFilterBar"));
    auto *layout = new QVBoxLayout(barWidget);
    // The filter bar stands outside m_state, so search and chips stay usable during a load and
    // after a failure.
    layout->setContentsMargins(stamp_look::pagePadding, 12, stamp_look::pagePadding, 8);
    layout->setSpacing(8);

    m_search = new QLineEdit(barWidget);
    m_search->setObjectName(QStringLiteral("stampSearch"));
    m_search->setProperty("stampRole", QStringLiteral("search"));
    m_search->setPlaceholderText(
        QStringLiteral("Search deal, vendor, client, Associate, product…"));
    m_search->setFixedHeight(stamp_look::searchHeight);
    m_search->addAction(
        icons::icon(QStringLiteral("search"), stamp_look::color(stamp_look::muted), 18),
        QLineEdit::LeadingPosition);
    // A child of the line edit placed by a layout inside it, pushed to the right end by the
    // stretch.
    m_searchClear = new QToolButton(m_search);
    m_searchClear->setObjectName(QStringLiteral("stampSearchClear"));
    m_searchClear->setToolTip(QStringLiteral("Clear"));
    m_searchClear->setIcon(
        icons::icon(QStringLiteral("clear"), stamp_look::color(stamp_look::muted), 18));
    m_searchClear->setAutoRaise(true);
    m_searchClear->setCursor(Qt::PointingHandCursor);
    m_searchClear->hide();
    auto *searchLayout = new QHBoxLayout(m_search);
    searchLayout->setContentsMargins(0, 0, 6, 0);
    searchLayout->addStretch(1);
    searchLayout->addWidget(m_searchClear);
    // The button only clears the field. Hiding the button, resetting the query and redrawing all
    // follow from the textChanged signal.
    connect(m_searchClear, &QToolButton::clicked, m_search, &QLineEdit::clear);
    // Each change of the text filters at once, with no delay timer. The query is set before
    // refresh(), which reads the rows that are left.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_searchClear->setVisible(!text.isEmpty());
        m_proxy->setQuery(text);
        refresh();
    });
    layout->addWidget(m_search);

    auto *chips = new QWidget(barWidget);
    auto *chipsLayout = new QHBoxLayout(chips);
    chipsLayout->setContentsMargins(0, 0, 0, 0);
    chipsLayout->setSpacing(8);
    m_fromChip = chip(QStringLiteral("stampFromChip"), chips);
    m_toChip = chip(QStringLiteral("stampToChip"), chips);
    connect(m_fromChip, &QPushButton::clicked, this, [this] { detach(pickBound(true)); });
    connect(m_toChip, &QPushButton::clicked, this, [this] { detach(pickBound(false)); });
    m_clearDates = new QToolButton(chips);
    m_clearDates->setObjectName(QStringLiteral("stampClearDates"));
    m_clearDates->setToolTip(QStringLiteral("Clear dates"));
    m_clearDates->setIcon(
        icons::icon(QStringLiteral("clear"), stamp_look::color(stamp_look::muted), 18));
    m_clearDates->setAutoRaise(true);
    // Both ends are cleared in one call, so the rows are filtered and drawn once and not once per
    // end.
    connect(m_clearDates, &QToolButton::clicked, this, [this] { setDateRange({}, {}); });
    chipsLayout->addWidget(m_fromChip);
    chipsLayout->addWidget(m_toChip);
    chipsLayout->addWidget(m_clearDates);
    chipsLayout->addSpacing(12);
    const QList<QPair<QString, QString>> types{{QStringLiteral("All"), QStringLiteral("ALL")},
                                               {QStringLiteral("Buy"), QStringLiteral("BUY")},
                                               {QStringLiteral("Sale"), QStringLiteral("SALE")}};
    // The caption is used for the text and the object name, as in "stampTypeAll", while the
    // upper-case value is what the filter compares. The handler holds its own copy of the value,
    // since this list is gone once the function returns.
    for (const auto &[text, value] : types) {
        auto *b = chip(QStringLiteral("stampType") + text, chips);
        b->setText(text);
        b->setCheckable(true);
        b->setProperty("typeValue", value);
        connect(b, &QPushButton::clicked, this, [this, value] { setTypeFilter(value); });
        chipsLayout->addWidget(b);
        m_typeChips << b;
    }
    chipsLayout->addStretch(1);

    auto *chipScroll = new QScrollArea(barWidget);
    chipScroll->setProperty("stampRole", QStringLiteral("plain"));
    chipScroll->setFrameShape(QFrame::NoFrame);
    // The scroll area stretches the chips to its width when there is room and scrolls sideways
    // when there is not, so a narrow window does not squeeze them.
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->setWidget(chips);
    // The horizontal scroll bar takes its height from inside the area, so the area is 12 pixels
    // taller than the chips themselves.
    chipScroll->setFixedHeight(chips->sizeHint().height() + 12);
    layout->addWidget(chipScroll);
    return barWidget;
}

QWidget *StampSettlementScreen::buildContent()
{
    // Builds the desk from top to bottom inside m_content and returns the scroll area around it,
    // not m_content itself.
    m_content = new QWidget(this);
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(stamp_look::pagePadding, 8, stamp_look::pagePadding,
                               stamp_look::pagePadding);
    layout->setSpacing(12);

    // 1. Summary.
    auto *summary = new QFrame(m_content);
    summary->setObjectName(QStringLiteral("stampSummary"));
    summary->setProperty("stampRole", QStringLiteral("summary"));
    auto *summaryTitle =
        stamp_look::label(QStringLiteral("Total pending stamp duty"), stamp_look::ink,
                          stamp_look::bodyText + 1, theme::weightSemiBold, summary);
    m_summaryCount = stamp_look::label(QString(), stamp_look::muted, stamp_look::bodyText,
                                       theme::weightRegular, summary);
    m_summaryCount->setObjectName(QStringLiteral("stampSummaryCount"));
    m_skippedNote = stamp_look::label(QString(), stamp_look::muted, stamp_look::smallText,
                                      theme::weightRegular, summary);
    m_skippedNote->setObjectName(QStringLiteral("stampSkippedNote"));
    m_summaryTotal = stamp_look::label(QString(), stamp_look::pending, stamp_look::totalText,
                                       theme::weightBold, summary);
    m_summaryTotal->setObjectName(QStringLiteral("stampSummaryTotal"));
    auto *summaryLines = new QVBoxLayout;
    summaryLines->setSpacing(2);
    summaryLines->addWidget(summaryTitle);
    summaryLines->addWidget(m_summaryCount);
    summaryLines->addWidget(m_skippedNote);
    auto *summaryLayout = new QHBoxLayout(summary);
    summaryLayout->setContentsMargins(16, 12, 16, 12);
    summaryLayout->setSpacing(12);
    summaryLayout->addWidget(
        iconLabel(QStringLiteral("receipt_long"), stamp_look::pending, 28, summary));
    summaryLayout->addLayout(summaryLines, 1);
    summaryLayout->addWidget(m_summaryTotal, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(summary);

    // 2. View chips.
    auto *views = new QHBoxLayout;
    views->setSpacing(8);
    auto *viewGroup = new QButtonGroup(this);
    // The button's index is used directly as a View value, here and again in refresh(). The order
    // is pending, settled, all, nil, as the counts and empty texts there show.
    for (int v = 0; v < 4; ++v) {
        auto *b = chip(QStringLiteral("stampView") + QString::number(v), m_content);
        b->setCheckable(true);
        viewGroup->addButton(b, v);
        connect(b, &QPushButton::clicked, this, [this, v] { setView(View(v)); });
        views->addWidget(b);
        m_viewChips << b;
    }
    views->addStretch(1);
    layout->addLayout(views);

    // 3. Select-all row.
    m_selectAllRow = new QWidget(m_content);
    m_selectAllRow->setObjectName(QStringLiteral("stampSelectAllRow"));
    auto *selectLayout = new QHBoxLayout(m_selectAllRow);
    selectLayout->setContentsMargins(4, 0, 0, 0);
    m_selectAll = new QCheckBox(m_selectAllRow);
    m_selectAll->setObjectName(QStringLiteral("stampSelectAll"));
    // clicked is sent for the user only, so the setChecked() in refresh() does not select anything
    // by itself. The keys come from the proxy: rows hidden by a filter or the search are neither
    // ticked nor unticked.
    connect(m_selectAll, &QCheckBox::clicked, this, [this](bool on) {
        QList<QString> keys;
        for (const StampRow &row : m_proxy->selectableRows())
            keys << row.key();
        // All keys go to the model in one call, so one click is one change of the selection and
        // not one per row.
        m_model->setSelected(keys, on);
    });
    m_selectAllText = stamp_look::label(QString(), stamp_look::ink, stamp_look::bodyText,
                                        theme::weightMedium, m_selectAllRow);
    m_selectAllText->setObjectName(QStringLiteral("stampSelectAllText"));
    m_selectionClear = new QPushButton(QStringLiteral("Clear"), m_selectAllRow);
    m_selectionClear->setObjectName(QStringLiteral("stampSelectionClear"));
    m_selectionClear->setProperty(theme::variantProperty, theme::variantText);
    // Goes straight to the model; the screen hears of it through selectionChanged and redraws.
    connect(m_selectionClear, &QPushButton::clicked, m_model,
            &StampSettlementModel::clearSelection);
    selectLayout->addWidget(m_selectAll);
    selectLayout->addWidget(m_selectAllText, 1);
    selectLayout->addWidget(m_selectionClear);
    layout->addWidget(m_selectAllRow);

    // 4. Nil note.
    m_nilNote = new QFrame(m_content);
    m_nilNote->setObjectName(QStringLiteral("stampNilNote"));
    m_nilNote->setProperty("stampRole", QStringLiteral("note"));
    auto *noteLayout = new QHBoxLayout(m_nilNote);
    noteLayout->setContentsMargins(12, 10, 12, 10);
    noteLayout->addWidget(iconLabel(QStringLiteral("info_outline"), stamp_look::nil, 18, m_nilNote),
                          0, Qt::AlignTop);
    // The text is constant; refresh() shows the whole note in the nil view only.
    auto *noteText = stamp_look::label(
        QStringLiteral("Approved deals carrying no stamp duty at all. Nothing to settle here; the "
                       "list is for checking which deals went out at nil."),
        stamp_look::nil, stamp_look::bodyText, theme::weightRegular, m_nilNote);
    noteText->setWordWrap(true);
    noteLayout->addWidget(noteText, 1);
    layout->addWidget(m_nilNote);

    // 5. Export row.
    auto *exportRow = new QHBoxLayout;
    m_rowCount = stamp_look::label(QString(), stamp_look::muted, stamp_look::bodyText,
                                   theme::weightMedium, m_content);
    m_rowCount->setObjectName(QStringLiteral("stampRowCount"));
    m_export = new QPushButton(QStringLiteral("Export Excel"), m_content);
    m_export->setObjectName(QStringLiteral("stampExport"));
    m_export->setProperty(theme::variantProperty, theme::variantOutlined);
    m_export->setIcon(
        icons::icon(QStringLiteral("download"), stamp_look::color(stamp_look::brand), 18));
    connect(m_export, &QPushButton::clicked, this,
            [this] { detach(exportExcel(m_proxy->shownRows())); });
    exportRow->addWidget(m_rowCount, 1);
    exportRow->addWidget(m_export);
    layout->addLayout(exportRow);

    // 6. Empty box, cards or table.
    auto *empty = new QWidget(m_content);
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(0, 32, 0, 32);
    emptyLayout->addWidget(
        iconLabel(QStringLiteral("inbox"), stamp_look::faint, stamp_look::emptyIcon, empty), 0,
        Qt::AlignCenter);
    m_emptyText = stamp_look::label(QString(), stamp_look::muted, stamp_look::bodyText + 1,
                                    theme::weightRegular, empty);
    m_emptyText->setObjectName(QStringLiteral("stampEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    emptyLayout->addWidget(m_emptyText);

    m_cards = new QWidget(m_content);
    m_cards->setObjectName(QStringLiteral("stampCards"));
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(10);

    m_table = new QTableView(m_content);
    m_table->setObjectName(QStringLiteral("stampTable"));
    m_table->setModel(m_proxy);
    // Qt's own selection is switched off because ticks are kept in the model by row key. They
    // therefore do not depend on row positions, which change with each filter.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; color: %2; border: none; "
                       "border-bottom: 1px solid %3; padding: 6px 4px; font-weight: 600; }")
            .arg(stamp_look::tint(stamp_look::brand, 0.06).name(),
                 stamp_look::color(stamp_look::ink).name(),
                 stamp_look::color(stamp_look::divider).name()));
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    register_view::setUp(m_table, stamp_look::rowHeight);
    TableDensity::applySelectionLook(m_table);
    // A view does not take ownership of its delegate, so the table is also passed as its parent to
    // have it deleted.
    auto *delegate = new StampTableDelegate(m_table);
    m_table->setItemDelegate(delegate);
    connect(delegate, &StampTableDelegate::settleRequested, this,
            [this](const QModelIndex &index) { settleKey(index.data(KeyRole).toString()); });
    // The table has a fixed height worked out from its row count, so it must be measured again
    // whenever the proxy gains, loses or replaces rows.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] { refreshTable(); });
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] { refreshTable(); });
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, [this] { refreshTable(); });

    m_body = new QStackedWidget(m_content);
    // The pages are added in the order of the body values checked at the top: empty, cards, table.
    // Adding them in another order would make body() report the wrong page.
    m_body->addWidget(empty);
    m_body->addWidget(m_cards);
    m_body->addWidget(m_table);
    layout->addWidget(m_body);

    // 7. Room for the settle bar.
    m_reserve = new QWidget(m_content);
    m_reserve->setObjectName(QStringLiteral("stampBarReserve"));
    // The spacer takes up height only while rows are picked; refresh() shows and hides it together
    // with the selection.
    m_reserve->setFixedHeight(stamp_look::barReserve);
    layout->addWidget(m_reserve);
    layout->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setProperty("stampRole", QStringLiteral("plain"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // setWidget() makes the scroll area the owner of m_content, so the earlier parent no longer
    // matters.
    scroll->setWidget(m_content);
    return scroll;
}

QWidget *StampSettlementScreen::buildSettleBar()
{
    // The settle bar starts hidden and is placed below m_state in the outer layout, so it does not
    // scroll away with the rows.
    m_settleBar = new QFrame(this);
    m_settleBar->setObjectName(QStringLiteral("stampSettleBar"));
    m_settleBar->setProperty("stampRole", QStringLiteral("bar"));
    m_barCount = stamp_look::label(QString(), stamp_look::ink, stamp_look::bodyText + 1,
                                   theme::weightBold, m_settleBar);
    m_barCount->setObjectName(QStringLiteral("stampBarCount"));
    m_barAmount = stamp_look::label(QString(), stamp_look::pending, stamp_look::bodyText,
                                    theme::weightSemiBold, m_settleBar);
    m_barAmount->setObjectName(QStringLiteral("stampBarAmount"));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(m_barCount);
    lines->addWidget(m_barAmount);
    m_barClear = new QPushButton(QStringLiteral("Clear"), m_settleBar);
    m_barClear->setObjectName(QStringLiteral("stampBarClear"));
    m_barClear->setProperty(theme::variantProperty, theme::variantText);
    connect(m_barClear, &QPushButton::clicked, m_model, &StampSettlementModel::clearSelection);
    m_barSpinner = new Spinner(16, 2, stamp_look::color(stamp_look::settled), m_settleBar);
    m_barSpinner->setObjectName(QStringLiteral("stampBarSpinner"));
    m_barSpinner->hide();
    m_barSettle = new QPushButton(m_settleBar);
    m_barSettle->setObjectName(QStringLiteral("stampBarSettle"));
    m_barSettle->setProperty("stampRole", QStringLiteral("settle"));
    connect(m_barSettle, &QPushButton::clicked, this,
            [this] { detach(confirmAndSettle(m_model->selectedRows())); });
    auto *layout = new QHBoxLayout(m_settleBar);
    layout->setContentsMargins(stamp_look::pagePadding, 10, stamp_look::pagePadding, 10);
    layout->setSpacing(12);
    layout->addLayout(lines, 1);
    layout->addWidget(m_barClear);
    layout->addWidget(m_barSpinner);
    layout->addWidget(m_barSettle);
    m_settleBar->hide();
    return m_settleBar;
}

// ---- State

int StampSettlementScreen::page() const
{
    // The empty and the filled phase both map to the desk, because the desk has an empty text of
    // its own and its summary and chips should stay on view.
    return m_state->byPhase(LoadingPage, ErrorPage, ContentPage, ContentPage);
}

int StampSettlementScreen::body() const
{
    return m_body->currentIndex();
}

QList<QWidget *> StampSettlementScreen::cards() const
{
    QList<QWidget *> list;
    // Cards are deleted later from the event loop, so a pointer that has become null is skipped.
    for (const QPointer<QWidget> &c : m_cardWidgets) {
        if (c)
            list << c.data();
    }
    return list;
}

View StampSettlementScreen::view() const
{
    return m_proxy->filters().view;
}

const Filters &StampSettlementScreen::filters() const
{
    return m_proxy->filters();
}

void StampSettlementScreen::setView(View view)
{
    // Each setter changes a copy of the proxy's filters and passes the whole set on. The proxy
    // holds the only copy; the screen keeps none that could drift apart from it.
    Filters f = m_proxy->filters();
    f.view = view;
    applyFilters(f);
}

void StampSettlementScreen::setTypeFilter(const QString &type)
{
    Filters f = m_proxy->filters();
    f.type = type;
    applyFilters(f);
}

void StampSettlementScreen::setDateRange(const QDate &from, const QDate &to)
{
    Filters f = m_proxy->filters();
    f.from = from;
    f.to = to;
    applyFilters(f);
}

void StampSettlementScreen::applyFilters(const Filters &filters)
{
    // No request is sent: the filters only choose among the rows of the last report. refresh()
    // follows even if nothing changed, which puts back a chip that the click has just unticked.
    m_proxy->setFilters(filters);
    refresh();
}

QCoro::Task<> StampSettlementScreen::pickBound(bool from)
{
    QPointer<StampSettlementScreen> self(this);
    const QDate today = date_utils::todayIst();
    const QDate current = from ? filters().from : filters().to;
    // The dialog accepts days from 1 January 2018 up to today in India, and opens at the bound
    // already set or else at today.
    const std::optional<QDate> picked = co_await date_pick::pickDate(
        this, current.isValid() ? current : today, QDate(2018, 1, 1), today);
    if (!self || !picked || !m_live->isLive())
        co_return;
    // The filters are read again after the dialog, so a change made while it was open is kept and
    // only one bound is replaced.
    Filters f = filters();
    if (from) {
        f.from = *picked;
        // Keeps the range from running backwards by moving the other end along. With "to" on 5
        // March, choosing 10 March as "from" makes both 10 March; a bound that is not set stays
        // unset.
        if (f.to.isValid() && f.to < f.from)
            f.to = f.from;
    } else {
        f.to = *picked;
        if (f.from.isValid() && f.from > f.to)
            f.from = f.to;
    }
    applyFilters(f);
}

void StampSettlementScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Redraws only when followWidth() reports that it is needed, not for every pixel of a resize.
    if (cards_or_table::followWidth(event, stamp_look::narrowBelow, m_narrow))
        refresh();
}

void StampSettlementScreen::showPage()
{
    // The loaded state shows the spinner, the failure or the desk; the settle bar follows.
}

bool StampSettlementScreen::settleLocked() const
{
    // There are two separate reasons for the lock: a settlement under way, or rows left on show by
    // a failed reload. Settling from such rows could send deals whose state has changed on the
    // server.
    return m_settling || m_state->phase() == LoadedStateView::Phase::Stale;
}

void StampSettlementScreen::setSettling(bool settling)
{
    // The flag is changed through here so that buttons, spinner and model follow at once.
    m_settling = settling;
    refresh();
}

// Everything drawn from the loaded rows, the filters, the selection and the settling state.
void StampSettlementScreen::refresh()
{
    const Filters &f = filters();
    // Rows can be picked in the pending and the all view only; the select-all row and the settle
    // bar stay hidden in the other two, even with a selection left in the model.
    const bool picking = f.view == View::Pending || f.view == View::All;

    // Filter bar.
    m_fromChip->setText(f.from.isValid() ? QStringLiteral("From: ") + formatBound(f.from)
                                         : QStringLiteral("From"));
    m_toChip->setText(f.to.isValid() ? QStringLiteral("To: ") + formatBound(f.to)
                                     : QStringLiteral("To"));
    for (const auto &[chipButton, bound] :
         {std::pair{m_fromChip, f.from.isValid()}, std::pair{m_toChip, f.to.isValid()}}) {
        chipButton->setProperty("bound", bound);
        // The style sheet selects on "bound", and Qt looks at a changed property again only after
        // the widget is unpolished and polished.
        chipButton->style()->unpolish(chipButton);
        chipButton->style()->polish(chipButton);
    }
    m_clearDates->setVisible(f.from.isValid() || f.to.isValid());
    for (QPushButton *b : m_typeChips)
        b->setChecked(b->property("typeValue").toString() == f.type);

    // Summary and view chips: over every row, whatever the filters.
    const int pending = m_model->pendingCount();
    m_summaryCount->setText(dealCount(pending, QStringLiteral(" open")));
    // This sum is the one stored from the report, not added up from the rows on the screen.
    m_summaryTotal->setText(currency_format::formatPaiseSymbol(m_totalPending));
    m_skippedNote->setVisible(m_skipped > 0);
    m_skippedNote->setText(QString::number(m_skipped) +
                           (m_skipped == 1 ? QStringLiteral(" unreadable row left out")
                                           : QStringLiteral(" unreadable rows left out")));
    // One count per View value in the order of the chips. They come from the model and not the
    // proxy, so a search does not change them.
    const int counts[4] = {pending, m_model->settledCount(), m_model->rowCount(),
                           m_model->nilCount()};
    for (int v = 0; v < 4; ++v) {
        m_viewChips[v]->setText(viewChipName(View(v)) + QStringLiteral(" (") +
                                QString::number(counts[v]) + QLatin1Char(')'));
        // The chips are in an exclusive group, where Qt ignores unticking the active one. Ticking
        // the new one is what releases the old, so the loop ends right whatever the order.
        m_viewChips[v]->setChecked(v == int(f.view));
    }

    // Select-all row.
    const QList<StampRow> selectable = m_proxy->selectableRows();
    const qsizetype n = selectable.size();
    const bool allSelected =
        n > 0 && std::all_of(selectable.begin(), selectable.end(),
                             [this](const StampRow &r) { return m_model->isSelected(r.key()); });
    m_selectAllRow->setVisible(picking && n > 0);
    m_selectAll->setChecked(allSelected);
    m_selectAllText->setText(allSelected ? QStringLiteral("All ") + QString::number(n) +
                                               QStringLiteral(" shown deal") + plural(n) +
                                               QStringLiteral(" selected")
                                         : QStringLiteral("Select all ") + QString::number(n) +
                                               QStringLiteral(" shown deal") + plural(n));
    // Counts the whole selection, including picked rows that the filters hide at the moment, so it
    // can be higher than the number of selectable rows.
    const qsizetype selected = m_model->selectedKeys().size();
    m_selectionClear->setVisible(selected > 0);

    m_nilNote->setVisible(f.view == View::Nil);

    // Export row.
    const int shown = m_proxy->rowCount();
    m_rowCount->setText(QString::number(shown) + QStringLiteral(" row") + plural(shown));
    // The button stays off during an export and for an empty list, the same two cases in which
    // exportExcel() returns at once.
    m_export->setEnabled(shown > 0 && !m_exporting);

    // Body.
    if (shown == 0) {
        // The texts stand in the order of the View values and are picked by index, so a new view
        // needs its entry here.
        static const QString empty[4] = {
            QStringLiteral("No pending stamp duty. All caught up."),
            QStringLiteral("No settled stamp duty matches the filters."),
            QStringLiteral("No stamp duty matches the filters."),
            QStringLiteral("Every approved deal carries stamp duty — none at nil.")};
        m_emptyText->setText(empty[int(f.view)]);
    }
    cards_or_table::show(m_body, shown, m_narrow, [this] { rebuildCards(); });
    // Cards are kept only while they are what the body shows. On a wide screen or with no rows
    // they are dropped, and the next narrow pass builds them from the current rows.
    if (!m_narrow || shown == 0) {
        for (const QPointer<QWidget> &c : std::as_const(m_cardWidgets)) {
            if (c)
                c->deleteLater();
        }
        m_cardWidgets.clear();
    }
    refreshTable();

    // Settle bar.
    const bool barShown = picking && selected > 0 && page() == ContentPage;
    m_reserve->setVisible(picking && selected > 0);
    m_settleBar->setVisible(barShown);
    m_barCount->setText(dealCount(selected, QStringLiteral(" selected")));
    m_barAmount->setText(currency_format::formatPaiseSymbol(m_model->selectedAmount()));
    // The model is given the full lock, not just the running flag, so the rows are told of
    // not-current data as well.
    m_model->setSettling(settleLocked());
    // Clearing the selection sends nothing, so it stays possible on rows that are not current and
    // is blocked only while a settlement runs.
    m_barClear->setEnabled(!m_settling);
    m_barSettle->setEnabled(!settleLocked());
    // The tip appears only when not-current rows are the reason. While settling the button's own
    // text explains it, and an unlocked button needs no tip.
    m_barSettle->setToolTip(m_settling || !settleLocked() ? QString() : notCurrentTip());
    m_barSettle->setText(m_settling ? QStringLiteral("Settling…")
                                    : QStringLiteral("Settle ") + QString::number(selected));
    m_barSettle->setIcon(m_settling ? QIcon()
                                    : icons::icon(QStringLiteral("done_all"),
                                                  stamp_look::color(stamp_look::white), 18));
    m_barSpinner->setVisible(m_settling);
}

void StampSettlementScreen::refreshTable()
{
    const View v = view();
    // A reset of the rows gives the header its default widths back.
    for (int c = 0; c < ColumnCount; ++c) {
        // Which columns appear depends on the view, so they are hidden or shown again on each
        // pass.
        m_table->setColumnHidden(c, !showsColumn(v, c));
        // The width is set only where it differs, which spares the table a new layout on each
        // refresh().
        if (m_table->columnWidth(c) != kWidths[c] + stamp_look::columnGap && showsColumn(v, c))
            m_table->setColumnWidth(c, kWidths[c] + stamp_look::columnGap);
    }
    const int rows = m_proxy->rowCount();
    const int header = m_table->horizontalHeader()->sizeHint().height();
    const int scrollBar = m_table->horizontalScrollBar()->sizeHint().height();
    // Header, rows, the horizontal scroll bar and 4 pixels more. With no rows the header and bar
    // still count; past the maximum the table stops growing and scrolls its rows itself.
    const int wanted = header + rows * stamp_look::rowHeight + scrollBar + 4;
    m_table->setFixedHeight(qMin(wanted, stamp_look::maxTableHeight));
}

void StampSettlementScreen::rebuildCards()
{
    for (const QPointer<QWidget> &c : std::as_const(m_cardWidgets)) {
        if (!c)
            continue;
        m_cardsLayout->removeWidget(c);
        // Hidden at once because deletion waits for the event loop; the old card would otherwise
        // stay visible beside the new ones until then.
        c->hide();
        c->deleteLater(); // a card's own button may be what asked for this
    }
    m_cardWidgets.clear();
    // The cards follow the proxy's rows and order, so they show the same search and filters as the
    // table would.
    for (const StampRow &row : m_proxy->shownRows()) {
        QWidget *c = card(row);
        m_cardsLayout->addWidget(c);
        m_cardWidgets << c;
    }
}

// Builds one card from a row that is only borrowed for this call. The handlers therefore keep
// copies of the key and values, never the row, since a reload may replace it while the card still
// exists.
QWidget *StampSettlementScreen::card(const StampRow &row)
{
    const QString key = row.key();
    const bool nil = row.isNil();
    const bool pickedRow = m_model->isSelected(key);
    auto *c = new QFrame(m_cards);
    c->setObjectName(QStringLiteral("stampCard"));
    c->setProperty("stampRole", QStringLiteral("card"));
    c->setProperty("picked", pickedRow);
    // The tick and the key are also set as properties, so the card can be styled by one and found
    // by the other.
    c->setProperty("rowKey", key);

    // Left: the tick box or the row's state.
    QWidget *lead = nullptr;
    // Only a pending row gets a tick box. A nil row shows a dash and a settled one a check mark,
    // as neither can be picked.
    if (row.isPending()) {
        auto *tick = new QCheckBox(c);
        tick->setObjectName(QStringLiteral("stampCardTick"));
        tick->setChecked(pickedRow);
        connect(tick, &QCheckBox::clicked, this,
                [this, key](bool on) { m_model->setSelected(key, on); });
        lead = tick;
    } else {
        lead = iconLabel(nil ? QStringLiteral("remove") : QStringLiteral("check_circle"),
                         nil ? stamp_look::nil : stamp_look::settled, 20, c);
    }

    // First line: type tag, code, date.
    auto *tag = stamp_look::label(row.isBuy() ? QStringLiteral("BUY") : QStringLiteral("SALE"),
                                  row.isBuy() ? stamp_look::buy : stamp_look::sale,
                                  stamp_look::smallText, theme::weightBold, c);
    tag->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px; padding: 2px 6px;")
                           .arg(stamp_look::tint(row.isBuy() ? stamp_look::buy : stamp_look::sale,
                                                 stamp_look::tagTint)
                                    .name()));
    auto *code = stamp_look::label(row.dealCode, stamp_look::ink, stamp_look::bodyText,
                                   theme::weightBold, c);
    code->setObjectName(QStringLiteral("stampCardCode"));
    // An explicit minimum replaces the one that comes from the text, so a long deal code can be
    // squeezed instead of making the card wider than the screen.
    code->setMinimumWidth(1);
    auto *date = stamp_look::label(formatDay(row.dealDate), stamp_look::muted,
                                   stamp_look::smallText, theme::weightRegular, c);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(tag);
    first->addWidget(code, 1);
    first->addWidget(date);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(3);
    lines->addLayout(first);
    auto *party = stamp_look::label(row.partyLabel + QStringLiteral(": ") + row.partyName,
                                    stamp_look::ink, stamp_look::bodyText, theme::weightRegular, c);
    party->setObjectName(QStringLiteral("stampCardParty"));
    party->setWordWrap(true);
    lines->addWidget(party);
    if (!row.baName.isEmpty())
        lines->addWidget(stamp_look::label(QStringLiteral("Associate: ") + row.baName,
                                           stamp_look::muted, stamp_look::bodyText,
                                           theme::weightRegular, c));
    // A missing or null quantity reads as 0; any other JSON value is shown as text.
    const QString qty = row.quantity.isUndefined() || row.quantity.isNull()
                            ? QStringLiteral("0")
                            : json::text(row.quantity);
    auto *product = stamp_look::label(
        row.product + QStringLiteral("  ·  Qty ") + qty + QStringLiteral("  ·  ") +
            money::toFixed(row.stampPercent, 3) + QLatin1Char('%'),
        stamp_look::muted, stamp_look::bodyText, theme::weightRegular, c);
    product->setObjectName(QStringLiteral("stampCardProduct"));
    product->setWordWrap(true);
    lines->addWidget(product);

    // Right: the amount and its state.
    const QRgb amountColour =
        nil ? stamp_look::nil : (row.settled ? stamp_look::settled : stamp_look::pending);
    auto *amount = stamp_look::label(
        currency_format::formatPaiseSymbol(row.settled ? row.stampValue : row.pendingStamp),
        amountColour, stamp_look::bodyText + 2, theme::weightBold, c);
    amount->setObjectName(QStringLiteral("stampCardAmount"));
    auto *state = stamp_look::label(
        nil ? QStringLiteral("nil")
            : (row.settled ? QStringLiteral("settled") : QStringLiteral("pending")),
        stamp_look::muted, stamp_look::smallText, theme::weightRegular, c);
    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(amount, 0, Qt::AlignRight);
    right->addWidget(state, 0, Qt::AlignRight);

    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(lead, 0, Qt::AlignTop);
    top->addLayout(lines, 1);
    top->addLayout(right);

    auto *layout = new QVBoxLayout(c);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    layout->addLayout(top);

    // The foot of the card has three forms: a plain note for nil, who bore the duty for settled,
    // and the payer choice with its own settle button for pending.
    if (nil) {
        layout->addWidget(stamp_look::label(QStringLiteral("Nil stamp duty on this deal."),
                                            stamp_look::nil, stamp_look::smallText + 1,
                                            theme::weightRegular, c));
    } else if (row.settled) {
        QString text = QStringLiteral("Borne by ") + bearerText(row);
        const QString on = formatDay(row.settledDate);
        // The date is added with its separator only when there is one, so a row without it does
        // not end in a lone dot.
        if (!on.isEmpty())
            text += QStringLiteral("  ·  ") + on;
        auto *borne = stamp_look::label(text, stamp_look::muted, stamp_look::smallText + 1,
                                        theme::weightRegular, c);
        borne->setObjectName(QStringLiteral("stampCardBorne"));
        borne->setWordWrap(true);
        layout->addWidget(borne);
    } else {
        layout->addWidget(stamp_look::label(QStringLiteral("Stamp duty paid by"), stamp_look::ink,
                                            stamp_look::smallText + 1, theme::weightSemiBold, c));
        auto *bottom = new QHBoxLayout;
        bottom->setSpacing(8);
        auto *chipBox = new QWidget(c);
        auto *chips = new FlowLayout(chipBox, 6, 6);
        chips->setContentsMargins(0, 0, 0, 0);
        // The chosen payer comes from the model, so a choice survives the rebuilding of the card,
        // and the table and cards agree on it.
        const QString chosen = m_model->chosenPayer(row);
        for (const PayerOption &option : row.payerOptions) {
            auto *payer = new QPushButton(optionCaption(option), chipBox);
            payer->setObjectName(QStringLiteral("stampPayerChip"));
            payer->setProperty("stampRole", QStringLiteral("payerChip"));
            payer->setProperty("payerValue", option.value);
            payer->setCheckable(true);
            payer->setChecked(option.value == chosen);
            const QString value = option.value;
            connect(payer, &QPushButton::clicked, this, [this, key, value, payer] {
                // Clicking the chip that is already chosen would untick it, so it is ticked again
                // to keep one payer marked. The model's signal then rebuilds the cards on a narrow
                // screen; this chip stays valid until the handler ends because old cards are
                // deleted later.
                payer->setChecked(true);
                m_model->setChosenPayer(key, value);
            });
            chips->addWidget(payer);
        }
        bottom->addWidget(chipBox, 1);
        auto *settle = new QPushButton(QStringLiteral("Settle this one"), c);
        settle->setObjectName(QStringLiteral("stampCardSettle"));
        settle->setProperty("stampRole", QStringLiteral("settle"));
        settle->setIcon(
            icons::icon(QStringLiteral("check"), stamp_look::color(stamp_look::white), 16));
        settle->setEnabled(!settleLocked());
        // The tip names not-current rows only. During a settlement the button is disabled without
        // one, as on the settle bar.
        if (settleLocked() && !m_settling)
            settle->setToolTip(notCurrentTip());
        // The card passes its key only, and settleKey() fetches the row as it is at the time of
        // the click.
        connect(settle, &QPushButton::clicked, this, [this, key] { settleKey(key); });
        bottom->addWidget(settle, 0, Qt::AlignBottom);
        layout->addLayout(bottom);
    }
    return c;
}

// ---- Load, settle, export

QCoro::Task<> StampSettlementScreen::load()
{
    QPointer<StampSettlementScreen> self(this);
    // Each load takes a new number. An older answer that comes in late is dropped, so it cannot
    // overwrite newer rows or end the newer load's loading state.
    const int generation = m_loads.begin();
    // One answer filtered here: every load is the same view, its failure keeps the desk not
    // current.
    const int shownLoad = m_state->beginReload();
    m_loading = true;
    m_errorText.clear();
    showPage();
    // Runs before the wait, so buttons and the settle bar follow the loading state straight away.
    refresh();
    const CrmObject reply = co_await CRMService::fetchStampPending();
    if (!self || !m_loads.isCurrent(generation))
        co_return;
    if (reply.ok) {
        const StampReport report = readReport(reply.value);
        // The two totals are stored before the rows. If setting the rows changes the selection,
        // refresh() runs from inside that call and already finds figures that belong together.
        m_totalPending = report.totalPending;
        m_skipped = report.skipped;
        m_model->setRows(report.rows);
    } else {
        // The empty error text is the sign of success further down, so a failure without a message
        // gets a text of its own here. Without it, a failed load would be shown as a current desk.
        // The old rows and totals are left in place.
        m_errorText = reply.error.trimmed().isEmpty()
                          ? QStringLiteral("Could not load the stamp duty report")
                          : reply.error;
    }
    m_loading = false;
    if (m_errorText.isEmpty())
        m_state->succeed(shownLoad, 1); // the desk is shown, rows or none; it counts the unread
    else
        m_state->fail(shownLoad, m_errorText);
    showPage();
    refresh();
    emit loadFinished();
}

void StampSettlementScreen::settleKey(const QString &key)
{
    const int row = m_model->rowOfKey(key);
    // The key may belong to a row that a reload has removed, in which case the row is -1 and
    // nothing happens.
    if (row < 0 || settleLocked())
        return;
    // The row is copied into a list of one, so a single deal takes the same path as a selection.
    detach(confirmAndSettle({m_model->rowAt(row)}));
}

namespace {

// The settlement as the send guard reads it; a refusal keeps the answer's results.
QCoro::Task<send::Outcome> settleStamps(QJsonArray items)
{
    QCoro::Task<CrmOutcome> task = CRMService::bulkSettleStamp(items);
    // The items are a parameter by value and so live in the coroutine's own frame for as long as
    // the request runs.
    const CrmOutcome result = co_await std::move(task);
    send::Outcome outcome = crm_send::outcome(result);
    outcome.reply = result.reply;
    // The message is taken from the result only when the deals were not settled, otherwise the
    // outcome keeps what it had.
    if (!result.ok)
        outcome.message = result.message;
    co_return outcome;
}

// After a time-out: settled when none of the sent deals is still pending.
QCoro::Task<send::CheckResult> findSettled(QStringList keys)
{
    QCoro::Task<CrmObject> task = CRMService::fetchStampPending();
    const CrmObject reply = co_await std::move(task);
    // If the check cannot be made either, the result is unknown and not a guess in one direction.
    if (!reply.ok)
        co_return send::CheckResult::unknown(reply.error);
    for (const StampRow &row : readReport(reply.value).rows)
        if (row.isPending() && keys.contains(row.key()))
            co_return send::CheckResult::notFound();
    co_return send::CheckResult::found();
}

} // namespace

// Takes the rows by value, because the dialog, the request and the reload all leave time for the
// model to replace its own. Both settle buttons end up here.
QCoro::Task<> StampSettlementScreen::confirmAndSettle(QList<StampRow> rows)
{
    if (rows.isEmpty() || settleLocked())
        co_return;
    QPointer<StampSettlementScreen> self(this);
    QStringList payerTexts;
    // One text per row in the same order, so the dialog can match them by position.
    for (const StampRow &row : rows)
        payerTexts << payerText(row, m_model->chosenPayer(row));
    const bool yes = co_await stamp_dialogs::confirmSettlement(this, rows, payerTexts);
    // The lock is tested again because the dialog leaves time for another settlement to start or a
    // reload to fail. Declining changes nothing: neither the selection nor the payers.
    if (!self || !yes || settleLocked())
        co_return;

    // The items are fixed now: a change of selection or payer while the request runs does
    // not alter what is sent.
    QJsonArray items;
    for (const StampRow &row : rows)
        items.append(settleItem(row, m_model->chosenPayer(row)));
    // The keys are collected for the check after a time-out, which compares them with a fresh
    // report.
    QStringList keys;
    for (const StampRow &row : rows)
        keys << row.key();
    // Locks the desk before the request goes out. From here on each way out, except where the
    // screen is gone, must call setSettling(false), or the buttons stay off.
    setSettling(true);
    // The two lambdas are plain functions that pass copies to free coroutines. Were they
    // coroutines themselves, they would read their captures from the lambda object, which may be
    // gone after the first wait.
    send::SendStep step = [items](QString) { return settleStamps(items); };
    send::CheckStep check = [keys]() { return findSettled(keys); };
    QCoro::Task<send::Outcome> sending = m_settleSend->run(
        send::fingerprint(QJsonObject{{QStringLiteral("items"), items}}), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // For an ignored send the lock is released without a message, a reload or settleFinished.
    if (outcome.kind == send::Outcome::Kind::Ignored) {
        setSettling(false);
        co_return;
    }
    // A time-out: the guard has told it and what its check found; the desk reloads below.
    const bool unanswered = outcome.timedOut;

    const QJsonObject &reply = outcome.reply;
    const qint64 settled = json::integer(reply, QStringLiteral("settled_count"));
    const qint64 failed = json::integer(reply, QStringLiteral("failed_count"));
    // An amount that cannot be read becomes 0, which affects only the text of the success message.
    const qint64 settledAmount =
        money::paiseFromJson(reply.value(QStringLiteral("settled_amount"))).value_or(0);
    QList<QJsonObject> refused;
    QList<QString> done;
    for (const QJsonValue &v : json::array(reply, QStringLiteral("results"))) {
        const QJsonObject result = v.toObject();
        // The key is put together as type, colon, id, to match the row keys in the model:
        // deal_type "BUY" with deal_id "42" gives "BUY:42". Refused entries are kept whole for the
        // failure dialog.
        if (json::boolean(result, QStringLiteral("ok")))
            done << json::text(result, QStringLiteral("deal_type")) + QLatin1Char(':') +
                        json::text(result, QStringLiteral("deal_id"));
        else
            refused << result;
    }
    if (settled > 0)
        m_model->setSelected(done, false);

    // Failures come first even if some deals went through: with 3 settled and 1 refused, the
    // dialog is given the 3 and the refused entry, and no success message follows.
    if (failed > 0) {
        co_await stamp_dialogs::showFailures(this, int(settled), refused);
        if (!self)
            co_return;
    } else if (unanswered) {
        // Its check found the deals settled: told without the answer's figures.
        if (outcome.ok() && m_live->isLive())
            SnackBar::show(this,
                           QStringLiteral("Stamp duty settled for ") +
                               QString::number(rows.size()) + QStringLiteral(" deal") +
                               plural(rows.size()),
                           SnackBar::Kind::Success, kMessageMs);
    } else if (settled == 0) {
        // Neither settled nor failed deals were reported, so the request as a whole did not work;
        // the server's words are used if there are any.
        const QString message = outcome.message.trimmed().isEmpty()
                                    ? QStringLiteral("Could not settle stamp duty")
                                    : outcome.message;
        if (m_live->isLive())
            SnackBar::show(this, message, SnackBar::Kind::Error, kMessageMs);
    } else if (m_live->isLive()) {
        SnackBar::show(this,
                       QStringLiteral("Stamp duty settled for ") + QString::number(settled) +
                           QStringLiteral(" deal") + plural(settled) + QStringLiteral("  ·  ") +
                           currency_format::formatPaiseSymbol(settledAmount),
                       SnackBar::Kind::Success, kMessageMs);
    }

    // Whatever the answer (a time-out included), the desk shows the server's state again
    // before another settlement can be sent.
    co_await load();
    if (!self)
        co_return;
    setSettling(false);
    // Sent after the reload, so a listener finds the new rows in the model. It does not tell
    // whether the settlement succeeded.
    emit settleFinished();
}

QCoro::Task<> StampSettlementScreen::exportExcel(QList<StampRow> rows)
{
    // A second export is refused while one is running, and an empty list writes no file.
    if (rows.isEmpty() || m_exporting)
        co_return;
    QPointer<StampSettlementScreen> self(this);
    QList<QVariantList> lines;
    lines.reserve(rows.size());
    for (const StampRow &row : rows)
        lines << exportLine(row);
    m_exporting = true;
    // Turns the export button off for the time of the export; the second refresh() below turns it
    // on again if there are rows.
    refresh();
    // The file name follows the view that is open when the export starts.
    co_await ReportExportHelper::exportExcel(this, exportHeaders(), exportName(view()), lines);
    if (!self)
        co_return;
    m_exporting = false;
    refresh();
    if (m_live->isLive())
        SnackBar::show(this, QStringLiteral("Stamp duty report exported"), SnackBar::Kind::Success,
                       kMessageMs);
    // Sent whether or not the message above was shown, so a listener does not depend on the screen
    // being live.
    emit exportFinished();
}
