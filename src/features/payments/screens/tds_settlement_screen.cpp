/*
 * Fetches the company and the client TDS reports together, merges their rows into one model and
 * shows them through a filter proxy as a table, an empty result or a failure. The search, dates,
 * type and view chips write into one shared filter, which applyFilter hands to the proxy, and
 * showState then brings the count, the export button and the visible page into line. Settling a
 * row opens a dialog and, once that has an outcome, reloads the desk. The coroutines hold a
 * QPointer to the screen and test it after each wait, since the widget may be gone by then.
 */
#include "features/payments/screens/tds_settlement_screen.h"

#include "core/async.h"
#include "core/export/report_export_helper.h"
#include "core/json.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/clearable_search.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/snack_bar.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/payments/models/tds_settlement_filter.h"
#include "features/payments/models/tds_settlement_model.h"
#include "features/payments/widgets/tds_cell_delegate.h"
#include "features/payments/widgets/tds_look.h"
#include "features/payments/widgets/tds_settle_dialog.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace look = tds_look;
using namespace tds;

namespace {

// Page indexes of m_results. They must follow the order in which buildContent adds the pages: the
// table first, then the empty result.
enum TdsResult { TdsTableResult, TdsEmptyResult };

// Builds a checkable chip that the caller puts in an exclusive button group. The text may be
// empty: the view chips are made without one and get their label and count from updateCounts.
QPushButton *tdsChip(const QString &name, const QString &text, QWidget *parent)
{
    auto *chip = new QPushButton(text, parent);
    chip->setObjectName(name);
    chip->setProperty("tdsRole", QStringLiteral("chip"));
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    return chip;
}

// A row that scrolls sideways when the window is narrow.
QScrollArea *tdsSideways(QWidget *row, QWidget *parent)
{
    // The scroll area takes ownership of the row. The row must already hold its chips, because the
    // fixed height below is taken from its size hint at this moment and does not follow later
    // additions.
    auto *scroll = new QScrollArea(parent);
    scroll->setProperty("tdsRole", QStringLiteral("scroll"));
    row->setProperty("tdsRole", QStringLiteral("clear"));
    scroll->setWidget(row);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The extra gap above the row's own height leaves some room for the horizontal scroll bar, as
    // vertical scrolling is switched off.
    scroll->setFixedHeight(row->sizeHint().height() + look::smallGap);
    return scroll;
}

// A framed hint with an info icon. The text wraps and the icon is aligned to the top, so it stays
// beside the first line when the note grows to several.
QFrame *tdsNote(const QString &name, const QString &role, QRgb ink, const QString &text,
                QWidget *parent)
{
    auto *note = new QFrame(parent);
    note->setObjectName(name);
    note->setProperty("tdsRole", role);
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(look::gap, look::smallGap + 2, look::gap, look::smallGap + 2);
    row->setSpacing(look::smallGap * 2);
    auto *icon = new QLabel(note);
    icon->setPixmap(icons::icon(QStringLiteral("info_outline"), look::color(ink), look::icon)
                        .pixmap(look::icon, look::icon));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *label = look::label(text, ink, look::bodyText, theme::weightRegular, note);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return note;
}

// Builds one total card and hands its amount label back through the amount pointer, so the caller
// can fill it later. The label starts empty; updateCounts writes the first figure. The pointer
// must not be null, as it is written without a test.
QFrame *tdsSummaryCard(const QString &role, const QString &iconName, QRgb tone,
                       const QString &title, QLabel **amount, const QString &amountName,
                       QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setProperty("tdsRole", role);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(look::cardPadding, look::cardPadding, look::cardPadding,
                            look::cardPadding);
    row->setSpacing(look::gap);
    auto *icon = new QLabel(card);
    icon->setPixmap(icons::icon(iconName, look::color(tone), look::cardIcon)
                        .pixmap(look::cardIcon, look::cardIcon));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(look::label(title, tone, look::bodyText, theme::weightSemiBold, card));
    *amount = look::label({}, tone, look::amountText, theme::weightBold, card);
    (*amount)->setObjectName(amountName);
    column->addWidget(*amount);
    row->addLayout(column, 1);
    return card;
}

} // namespace

// The order of the steps matters. The content is built before the proxy's signals are connected,
// because showState uses the table, the delegate and m_state. The counts and the state are then
// set once for the empty model, so the chips have their labels before the first load answers.
TdsSettlementScreen::TdsSettlementScreen(QWidget *parent)
    : QWidget(parent), m_model(new TdsSettlementModel(this)),
      m_proxy(new TdsSettlementFilter(this)), m_delegate(new TdsCellDelegate(this)),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("tdsSettlementScreen"));
    setProperty("tdsRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(look::styleSheet());
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilter(m_filter);

    CommonAppBar::Options bar;
    bar.title = QStringLiteral("TDS Settlement");
    bar.onRefresh = [this] { return load(); };
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    bar.backgroundColor = look::color(look::bar);
    bar.titleColor = look::color(look::onFilled);
    bar.iconColor = look::color(look::onFilled);
    m_bar = new CommonAppBar(std::move(bar), this);

    // Loading, the failure with Retry, and the desk's page (its totals and its own empty
    // result), not current after a failed reload.
    m_state = new LoadedStateView(buildContent(this), this);
    // A slot cannot await, so the task is detached and runs on by itself. The other buttons that
    // start a coroutine do the same.
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });

    auto *divider = new QFrame(this);
    divider->setProperty("tdsRole", QStringLiteral("divider"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(buildFilterBar());
    layout->addWidget(divider);
    layout->addWidget(m_state, 1);

    // A reload or a changed filter can alter how many rows pass without any call from this class,
    // so each of these proxy signals leads back to showState for the row count, the export button
    // and the choice between table and empty page.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &TdsSettlementScreen::showState);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &TdsSettlementScreen::showState);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &TdsSettlementScreen::showState);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &TdsSettlementScreen::showState);

    updateDateChips();
    updateCounts();
    showState();
    detach(load());
}

TdsSettlementScreen::~TdsSettlementScreen() = default;

QWidget *TdsSettlementScreen::buildFilterBar()
{
    auto *filterBar = new QWidget(this);
    filterBar->setObjectName(QStringLiteral("filterBar"));
    filterBar->setProperty("tdsRole", QStringLiteral("filterBar"));
    filterBar->setAttribute(Qt::WA_StyledBackground, true);
    auto *column = new QVBoxLayout(filterBar);
    column->setContentsMargins(look::pagePadding, look::smallGap * 2, look::pagePadding,
                               look::smallGap);
    column->setSpacing(look::smallGap);

    // Each change of the search text goes straight into the shared filter and is applied at once,
    // together with the dates, type and view already set there.
    const ClearableSearch search = ClearableSearch::build(
        filterBar, "tdsRole", QStringLiteral("Search deal, party, Associate, product…"),
        look::searchHeight, look::color(look::muted), this, [this](const QString &text) {
            m_filter.query = text;
            applyFilter();
        });
    m_search = search.field;
    m_clearSearch = search.clear;
    column->addLayout(search.row);

    auto *chips = new QWidget(filterBar);
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(look::smallGap);
    m_fromChip = new QPushButton(chips);
    m_fromChip->setObjectName(QStringLiteral("fromDateChip"));
    m_toChip = new QPushButton(chips);
    m_toChip->setObjectName(QStringLiteral("toDateChip"));
    for (QPushButton *chip : {m_fromChip, m_toChip}) {
        chip->setProperty("tdsRole", QStringLiteral("dateChip"));
        chip->setIcon(icons::icon(QStringLiteral("event"), look::color(look::muted)));
        chip->setCursor(Qt::PointingHandCursor);
        chipRow->addWidget(chip);
    }
    connect(m_fromChip, &QPushButton::clicked, this, [this] { detach(pickDate(true)); });
    connect(m_toChip, &QPushButton::clicked, this, [this] { detach(pickDate(false)); });
    m_clearDates = new QToolButton(chips);
    m_clearDates->setObjectName(QStringLiteral("clearDates"));
    m_clearDates->setToolTip(QStringLiteral("Clear dates"));
    m_clearDates->setIcon(icons::icon(QStringLiteral("close"), look::color(look::muted)));
    m_clearDates->setAutoRaise(true);
    // Both bounds are cleared before applyFilter runs, so the proxy filters once and does not pass
    // through a state with one bound left.
    connect(m_clearDates, &QToolButton::clicked, this, [this] {
        m_filter.from = {};
        m_filter.to = {};
        updateDateChips();
        applyFilter();
    });
    chipRow->addWidget(m_clearDates);
    chipRow->addSpacing(look::gap);

    m_typeChips = new QButtonGroup(this);
    m_typeChips->setExclusive(true);
    // Each pair is the text on the chip and the value the filter compares with. The position in
    // the list doubles as the button id, so id 1 shows Buy and sets BUY.
    const QList<std::pair<QString, QString>> types{
        {QStringLiteral("All"), QStringLiteral("ALL")},
        {QStringLiteral("Buy"), QStringLiteral("BUY")},
        {QStringLiteral("Sale"), QStringLiteral("SALE")}};
    for (int i = 0; i < types.size(); ++i) {
        auto *chip = tdsChip(QStringLiteral("type") + types.at(i).first, types.at(i).first, chips);
        chip->setChecked(i == 0);
        m_typeChips->addButton(chip, i);
        chipRow->addWidget(chip);
    }
    // The list is captured by value because it is local to this method, while the slot runs long
    // after the method has returned.
    connect(m_typeChips, &QButtonGroup::idClicked, this, [this, types](int id) {
        m_filter.type = types.at(id).second;
        applyFilter();
    });
    chipRow->addStretch(1);
    column->addWidget(tdsSideways(chips, filterBar));
    return filterBar;
}

// Builds the page that m_state wraps. It runs before m_state is assigned, so nothing in here may
// use m_state directly; the slots may, as they run later.
QWidget *TdsSettlementScreen::buildContent(QWidget *parent)
{
    auto *content = new QWidget(parent);
    content->setObjectName(QStringLiteral("contentPage"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(look::pagePadding, look::pagePadding, look::pagePadding,
                               look::pagePadding);
    column->setSpacing(look::gap);

    // The server's open totals; they do not follow the filters.
    auto *cards = new QHBoxLayout;
    cards->setSpacing(look::gap);
    cards->addWidget(tdsSummaryCard(QStringLiteral("companyCard"), QStringLiteral("receipt_long"),
                                    look::company, QStringLiteral("Company TDS to deposit"),
                                    &m_companyTotal, QStringLiteral("companyTotal"), content),
                     1);
    cards->addWidget(tdsSummaryCard(QStringLiteral("clientCard"), QStringLiteral("person"),
                                    look::client, QStringLiteral("Client TDS to record"),
                                    &m_clientTotal, QStringLiteral("clientTotal"), content),
                     1);
    column->addLayout(cards);

    column->addWidget(tdsNote(
        QStringLiteral("kindNote"), QStringLiteral("amberNote"), look::amberNoteText,
        QStringLiteral("Company TDS is deposited by us against a challan / UTR. Client TDS is "
                       "deducted & deposited by the client — 'Record' only saves their "
                       "certificate reference."),
        content));

    auto *viewRow = new QWidget(content);
    auto *views = new QHBoxLayout(viewRow);
    views->setContentsMargins(0, 0, 0, 0);
    views->setSpacing(look::smallGap);
    m_viewChips = new QButtonGroup(this);
    m_viewChips->setExclusive(true);
    // The position of a name becomes the button id and is cast to View on a click, while setView
    // and updateCounts look chips up by int(View). The list must therefore keep the order of the
    // enumerators, or a chip would select one view and show the count of another.
    const QStringList viewNames{QStringLiteral("viewPending"), QStringLiteral("viewSettled"),
                                QStringLiteral("viewAll"), QStringLiteral("viewNil")};
    for (int i = 0; i < viewNames.size(); ++i) {
        auto *chip = tdsChip(viewNames.at(i), {}, viewRow);
        // Checks the first chip without touching the filter, so the two agree as long as the
        // filter starts in the view whose value is 0.
        chip->setChecked(i == 0);
        m_viewChips->addButton(chip, i);
        views->addWidget(chip);
    }
    views->addStretch(1);
    // idClicked answers to clicks and not to setChecked, so setView can check the chip itself
    // without being called again.
    connect(m_viewChips, &QButtonGroup::idClicked, this, [this](int id) { setView(View(id)); });
    column->addWidget(tdsSideways(viewRow, content));

    m_nilNote = tdsNote(QStringLiteral("nilNote"), QStringLiteral("greyNote"), look::muted,
                        QStringLiteral("Approved deals carrying no TDS at all — neither company "
                                       "nor client. Nothing to settle here; the list is for "
                                       "checking which deals went out at nil."),
                        content);
    // Hidden until setView selects the Nil view, which is the one place that changes its
    // visibility.
    m_nilNote->hide();
    column->addWidget(m_nilNote);

    auto *exportRow = new QHBoxLayout;
    m_rowCount = look::label({}, look::muted, look::bodyText, theme::weightMedium, content);
    m_rowCount->setObjectName(QStringLiteral("rowCount"));
    exportRow->addWidget(m_rowCount);
    exportRow->addStretch(1);
    m_export = new QPushButton(QStringLiteral("Export Excel"), content);
    m_export->setObjectName(QStringLiteral("exportButton"));
    m_export->setProperty(theme::variantProperty, theme::variantOutlined);
    m_export->setIcon(icons::icon(QStringLiteral("download"), look::color(look::bar)));
    connect(m_export, &QPushButton::clicked, this, [this] { detach(exportExcel()); });
    exportRow->addWidget(m_export);
    column->addLayout(exportRow);

    m_results = new QStackedWidget(content);
    ResizableDataTable::Options options;
    options.initialWidths = {120, 100, 80,  110, 170, 150, 120, 120, 120,
                             120, 120, 120, 180, 150, 150, 110, 120};
    options.headingRowColor = look::color(look::heading);
    m_table = new ResizableDataTable(QString::fromLatin1(kTableId), m_proxy, options, m_results);
    m_table->setObjectName(QStringLiteral("tdsTable"));
    QTableView *view = m_table->view();
    view->setItemDelegate(m_delegate);
    // Rows have one fixed height, which the user cannot drag. The minimum is set along with the
    // default so that a larger minimum from the style does not stretch them.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setMinimumSectionSize(look::rowHeight);
    view->verticalHeader()->setDefaultSectionSize(look::rowHeight);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The delegate reports a press by the row's key and not by its position, so openAction can
    // look the row up in the model whatever the sorting or filter is at that moment.
    connect(m_delegate, &TdsCellDelegate::actionPressed, this,
            [this](const QString &key) { detach(openAction(key)); });
    connect(m_delegate, &TdsCellDelegate::settlerPressed, this,
            &TdsSettlementScreen::chooseSettler);
    m_results->addWidget(m_table);

    m_emptyText = look::label({}, look::muted, look::bodyText + 2, theme::weightMedium, m_results);
    m_results->addWidget(empty_state::page(m_results, QStringLiteral("inbox"),
                                           look::color(look::faint), look::emptyIcon, m_emptyText));
    column->addWidget(m_results, 1);
    return content;
}

// Sets the lower bound and keeps the range in order by moving the other bound when they cross.
// With To at 5 May, choosing From 10 May sets To to 10 May as well, leaving a one-day range. An
// invalid date removes the bound and leaves To as it is.
void TdsSettlementScreen::setFromDate(const QDate &date)
{
    m_filter.from = date;
    if (date.isValid() && m_filter.to.isValid() && m_filter.to < date)
        m_filter.to = date;
    updateDateChips();
    applyFilter();
}

// The mirror of setFromDate: here the lower bound gives way. With From at 8 March, choosing To 3
// March moves From to 3 March, so the date just chosen is the one that is kept.
void TdsSettlementScreen::setToDate(const QDate &date)
{
    m_filter.to = date;
    if (date.isValid() && m_filter.from.isValid() && m_filter.from > date)
        m_filter.from = date;
    updateDateChips();
    applyFilter();
}

// Serves chip clicks and calls from code alike. After a click the chip is already checked and
// setChecked changes nothing; after a call from code it brings the chip into line with the filter.
void TdsSettlementScreen::setView(View view)
{
    m_filter.view = view;
    if (QAbstractButton *chip = m_viewChips->button(int(view)))
        chip->setChecked(true);
    m_nilNote->setVisible(view == View::Nil);
    applyFilter();
}

// Words the empty page for the current view. All leaves the switch and shares the general text at
// the end; with no default branch, a compiler can warn when a new view is not handled.
QString TdsSettlementScreen::emptyText() const
{
    switch (m_filter.view) {
    case View::Pending:
        return QStringLiteral("No pending TDS. All caught up.");
    case View::Settled:
        return QStringLiteral("No settled TDS matches the filters.");
    case View::Nil:
        return QStringLiteral("Every approved deal carries TDS — none at nil.");
    case View::All:
        break;
    }
    return QStringLiteral("No TDS matches the filters.");
}

// showState is called directly as well as through the proxy's signals, because a new filter need
// not change the rows. Going from an empty Pending view to an empty Settled view leaves zero rows
// both times, yet the empty text has to change.
void TdsSettlementScreen::applyFilter()
{
    m_proxy->setFilter(m_filter);
    showState();
}

void TdsSettlementScreen::updateDateChips()
{
    // A set bound adds its day and month, such as "From: 05 Mar"; an unset one shows the bare
    // name. The C locale keeps the month names in English whatever the system language. The year
    // is not shown.
    const auto chipText = [](const QString &name, const QDate &date) {
        return date.isValid() ? name + QStringLiteral(": ") +
                                    QLocale::c().toString(date, QStringLiteral("dd MMM"))
                              : name;
    };
    m_fromChip->setText(chipText(QStringLiteral("From"), m_filter.from));
    m_toChip->setText(chipText(QStringLiteral("To"), m_filter.to));
    for (QPushButton *chip : {m_fromChip, m_toChip}) {
        const bool set = chip == m_fromChip ? m_filter.from.isValid() : m_filter.to.isValid();
        // The style sheet does not look again at a dynamic property when it changes, so the chip
        // is unpolished and polished to pick up the look for its new value.
        chip->setProperty("set", set);
        chip->style()->unpolish(chip);
        chip->style()->polish(chip);
    }
    m_clearDates->setVisible(m_filter.from.isValid() || m_filter.to.isValid());
}

// Relabels the view chips and the two totals. It counts the model's rows and not the proxy's, so
// search, dates and type do not alter the figures: "Pending (12)" stays while a search shows two
// rows. Call it after both the model and the pending totals are set, as it reads all of them.
void TdsSettlementScreen::updateCounts()
{
    const Counts counts = countRows(m_model->rows());
    const auto label = [](const QString &name, int count) {
        return name + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
    };
    m_viewChips->button(int(View::Pending))
        ->setText(label(QStringLiteral("Pending"), counts.pending));
    m_viewChips->button(int(View::Settled))
        ->setText(label(QStringLiteral("Settled"), counts.settled));
    m_viewChips->button(int(View::All))->setText(label(QStringLiteral("All"), counts.all));
    m_viewChips->button(int(View::Nil))->setText(label(QStringLiteral("Nil TDS"), counts.nil));
    m_companyTotal->setText(formatMoney(m_companyPending));
    m_clientTotal->setText(formatMoney(m_clientPending));
}

// True after a failed reload, when older rows are still on show. It reads the phase of m_state, so
// there is no separate flag to keep in step; showState passes the result to the delegate and
// openAction tests it again before opening a dialog.
bool TdsSettlementScreen::settleLocked() const
{
    return m_state->phase() == LoadedStateView::Phase::Stale;
}

void TdsSettlementScreen::showState()
{
    // Enabled and locked must be opposites, so equal values mean the delegate is out of date. If
    // actions are enabled and the desk has just become locked, both are true and the actions are
    // switched off. The viewport is repainted by hand, since no model data changed. This stands
    // before the early return so that the lock follows every phase.
    if (m_delegate->actionsEnabled() == settleLocked()) {
        m_delegate->setActionsEnabled(!settleLocked());
        m_table->view()->viewport()->update();
    }
    if (!m_state->showsRows())
        return; // the loaded state shows the spinner or the failure
    const int shown = m_proxy->rowCount();
    // One row reads "1 row"; any other count takes the plural, so none reads "0 rows".
    m_rowCount->setText(QString::number(shown) + QStringLiteral(" row") +
                        (shown == 1 ? QString() : QStringLiteral("s")));
    // Tied to the rows that pass the filter, which are the ones exported, and to m_exporting, so
    // the button stays off during a running export even if the filter changes meanwhile.
    m_export->setEnabled(shown > 0 && !m_exporting);
    if (shown == 0) {
        m_emptyText->setText(emptyText());
        m_results->setCurrentIndex(TdsEmptyResult);
    } else {
        m_results->setCurrentIndex(TdsTableResult);
    }
}

// Replaces the rows only when both reports have arrived, so the desk does not mix a new company
// list with an older client list. On failure the model, totals and skipped count keep their last
// values.
QCoro::Task<> TdsSettlementScreen::load()
{
    QPointer<TdsSettlementScreen> self(this);
    // Marks this load as the newest. If Refresh starts a second load while the first still waits,
    // the first finds itself out of date and leaves without touching the rows, m_loading or
    // loadFinished; the second one finishes the job.
    const int generation = m_loads.begin();
    // One answer filtered here: every load is the same view, its failure keeps the desk not
    // current.
    const int shownLoad = m_state->beginReload();
    // Set before the first wait, so openAction refuses new dialogs from the moment a reload
    // starts. A superseded load leaves it set for the newer one to clear.
    m_loading = true;
    m_loadError.clear();
    showState();

    // Both reports are asked for at once; the load fails when either does.
    QCoro::Task<CrmObject> companyTask = CRMService::fetchTdsPending();
    // A QCoro task starts running when it is called, so this request is under way before the first
    // answer is awaited. With answers after two and three seconds the desk waits about three, not
    // five.
    QCoro::Task<CrmObject> clientTask = CRMService::fetchClientTdsReport();
    const CrmObject company = co_await companyTask;
    if (!self)
        co_return;
    // Awaited even when the company report has failed, so the outcome is decided once, with both
    // answers at hand.
    const CrmObject client = co_await clientTask;
    if (!self || !m_loads.isCurrent(generation))
        co_return;

    // When both fail, the company's error is the one shown. The reference means something only
    // inside the failure branch, as it points to the client answer when the company one succeeded.
    const CrmObject &failed = !company.ok ? company : client;
    if (!company.ok || !client.ok) {
        // Without an error text the status is shown instead, so a status of 502 gives "Request
        // failed (502)". m_loadError must not stay empty here on a failure, because the choice
        // between fail and succeed below rests on it.
        m_loadError = failed.error.isEmpty()
                          ? QStringLiteral("Request failed (%1)").arg(failed.status)
                          : failed.error;
    } else {
        const std::function<TdsRow(const QJsonObject &)> read = &TdsRow::fromJson;
        json::ListResult<TdsRow> companyRows =
            json::readList(json::array(company.value, QStringLiteral("results")), read);
        json::ListResult<TdsRow> clientRows =
            json::readList(json::array(client.value, QStringLiteral("results")), read);
        // The two lists become one and are sorted after the merge, so company and client rows are
        // interleaved by the sort order and do not stand in two blocks.
        QList<TdsRow> rows = std::move(companyRows.items);
        rows.append(std::move(clientRows.items));
        sortNewestFirst(rows);
        // The totals come from the server's own fields and are not summed from the rows, so
        // skipped rows do not lower them. Amounts are held in paise; a total that cannot be read
        // becomes 0.
        m_companyPending =
            money::paiseFromJson(company.value.value(QStringLiteral("total_pending"))).value_or(0);
        m_clientPending =
            money::paiseFromJson(client.value.value(QStringLiteral("total_pending_client_tds")))
                .value_or(0);
        // The rows go in before updateCounts, which counts what the model holds.
        m_model->setRows(std::move(rows));
        updateCounts();
        // Entries that could not be read, added over both reports: two from the company list and
        // one from the client list give 3, which is passed on to m_state.
        m_skipped = companyRows.skipped + clientRows.skipped;
    }
    m_loading = false;
    // A failed first load shows the failure, never an empty desk; a failed reload keeps the
    // rows on show, not current, and no row is sent from them (settleLocked).
    if (!m_loadError.isEmpty())
        m_state->fail(shownLoad, m_loadError);
    else
        m_state->succeed(shownLoad, 1, m_skipped); // the page is shown, rows or none
    // Called after fail or succeed because the phase they set decides whether the settle actions
    // are enabled and whether the rows are shown at all.
    showState();
    emit loadFinished();
}

// Opens a menu of the row's settlers below the pressed cell, with the current choice ticked.
// Nothing opens for a row that is gone, already settled or without options.
void TdsSettlementScreen::chooseSettler(const QModelIndex &index, const QRect &area)
{
    const QString key = index.data(KeyRole).toString();
    const std::optional<TdsRow> row = m_model->rowOf(key);
    if (!row || !row->isPending() || row->settlerOptions.isEmpty())
        return;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("settlerMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString picked = pickedSettler(*row, m_model->choices());
    for (const TdsSettlerOption &option : row->settlerOptions) {
        QAction *action = menu->addAction(option.label);
        action->setCheckable(true);
        action->setChecked(option.value == picked);
        const QString value = option.value;
        // The key and value are captured, not the index: popup returns at once, and a reload or a
        // filter change may move the row while the menu is open.
        connect(action, &QAction::triggered, this,
                [this, key, value] { m_model->setSettler(key, value); });
    }
    // The area is in viewport coordinates, so it has to be mapped through the viewport; mapping
    // through the table itself would be off by the headers.
    menu->popup(m_table->view()->viewport()->mapToGlobal(area.bottomLeft()));
}

// Asks for one bound, starting from its present date or, if unset, from today in IST, which is
// also the latest date passed to the picker. Closing it without a choice leaves the filter
// untouched; clearing a bound is left to the clear button.
QCoro::Task<> TdsSettlementScreen::pickDate(bool from)
{
    QPointer<TdsSettlementScreen> self(this);
    const QDate current = from ? m_filter.from : m_filter.to;
    const QDate today = date_utils::todayIst();
    const std::optional<QDate> picked = co_await date_pick::pickDate(
        this, current.isValid() ? current : today, QDate(2018, 1, 1), today);
    if (!self || !picked)
        co_return;
    if (from)
        setFromDate(*picked);
    else
        setToDate(*picked);
}

// Runs the settlement of one row from dialog to reload. The key is taken by value, because a
// reference could dangle once the coroutine is suspended.
QCoro::Task<> TdsSettlementScreen::openAction(QString key)
{
    // One dialog at a time, and none while the desk reloads after the last one.
    if (m_loading || m_actionOpen || settleLocked())
        co_return;
    // A copy of the row, kept across the dialog, so the deal code in the closing message is still
    // right even if the model's rows are replaced meanwhile. Rows already settled are turned away
    // here, whatever the table showed.
    const std::optional<TdsRow> row = m_model->rowOf(key);
    if (!row || !row->isPending())
        co_return;
    QPointer<TdsSettlementScreen> self(this);
    // Blocks a second dialog while this one is awaited. It is set before the wait and cleared
    // straight after, ahead of the early returns that follow, so a cancelled dialog does not leave
    // the desk blocked.
    m_actionOpen = true;
    QPointer<TdsSettleDialog> dialog = new TdsSettleDialog(
        *row, pickedSettler(*row, m_model->choices()), settlerText(*row, m_model->choices()), this);
    const int result = co_await recovery_dialogs::run(dialog);
    Q_UNUSED(result);
    if (!self)
        co_return;
    m_actionOpen = false;
    std::optional<CrmOutcome> outcome;
    // The dialog is a child of the screen and may have been destroyed during the wait, hence the
    // test. Its outcome is copied out before the deletion is scheduled.
    if (dialog) {
        outcome = dialog->outcome();
        dialog->deleteLater();
    }
    // No outcome means nothing was sent, so neither a message nor a reload follows. The same holds
    // when m_live reports that the screen is no longer live.
    if (!outcome || !m_live->isLive())
        co_return;
    const bool company = !row->isClient();
    if (outcome->ok) {
        SnackBar::show(this,
                       (company ? QStringLiteral("TDS settled for ")
                                : QStringLiteral("Client TDS recorded for ")) +
                           row->dealCode,
                       SnackBar::Kind::Success);
    } else if (!outcome->timedOut()) { // a time-out is told by the dialog's guard
        // The outcome's own message comes first; the fixed text, worded for a company or a client
        // row, steps in when it is empty.
        QString message = outcome->message;
        if (message.isEmpty())
            message = company ? QStringLiteral("Could not settle TDS")
                              : QStringLiteral("Could not record client TDS");
        SnackBar::show(this, message, SnackBar::Kind::Error);
    }
    // Whatever the outcome (a time-out may still have been carried out), the desk shows what
    // the server now holds before the row can be sent again.
    co_await load();
}

// Exports the rows that pass the filter, with the settlers currently picked. A call during a
// running export, or with no rows on show, returns at once and does not emit exportFinished.
QCoro::Task<> TdsSettlementScreen::exportExcel()
{
    if (m_exporting)
        co_return;
    // The rows are taken and turned into cells before the wait, so searching or switching views
    // during the export does not change what is written.
    const QList<TdsRow> rows = m_proxy->shownRows();
    if (rows.isEmpty())
        co_return;
    QPointer<TdsSettlementScreen> self(this);
    m_exporting = true;
    // Greys out the export button for the time of the export; the call after the wait enables it
    // again if there are still rows on show.
    showState();
    QList<QVariantList> cells;
    cells.reserve(rows.size());
    for (const TdsRow &row : rows)
        cells.append(exportCells(row, m_model->choices()));
    // Stays empty on success. An exception is turned into text here so that the code after the
    // wait runs either way and m_exporting is cleared; otherwise a failed export would block the
    // next one.
    QString failure;
    try {
        co_await ReportExportHelper::exportExcel(
            this, exportHeaders(), QStringLiteral("TDS_") + viewName(m_filter.view), cells);
    } catch (const std::exception &e) {
        failure = app_messages::describeApiError(e);
    }
    if (!self)
        co_return;
    m_exporting = false;
    showState();
    // The message depends on the screen being live, but exportFinished below is emitted
    // regardless, for a failed export too, so a listener learns that it ended and not how.
    if (m_live->isLive()) {
        if (failure.isEmpty())
            SnackBar::show(this, QStringLiteral("TDS report exported"), SnackBar::Kind::Success);
        else
            SnackBar::show(this, QStringLiteral("Export failed: ") + failure,
                           SnackBar::Kind::Error);
    }
    emit exportFinished();
}
