/*
 * Shows approved payments in a table and keeps the controls around it in step with the rows. A
 * date, type or payee change goes through changeFilters() into load(), which asks the server,
 * reads the answer into records and hands them to the model; the typed search only narrows the
 * proxy over rows already loaded. refresh() turns the state of model, proxy, filters and loading
 * flag into labels and visibility, so it has to run after any of them changes. m_state picks
 * between spinner, error, empty text and table. Each coroutine checks after a wait that the screen
 * still exists before touching it.
 */
#include "features/payments/screens/payment_list_screen.h"
#include "features/payments/widgets/payment_detail_sheet.h"
#include "features/payments/widgets/payment_proof_viewer.h"

#include "core/async.h"
#include "core/export/payment_export_helper.h"
#include "core/navigator.h"
#include "core/register/register_view.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/payments/payment_register_look.h"
#include "features/payments/payments_routes.h"
#include "features/payments/services/payment_service.h"
#include "features/sales/widgets/transfer_cell_delegate.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace payment_register;
namespace look = payment_register_look;

namespace {

constexpr int kSnackMs = 4000;

QLabel *registerLabel(const QString &text, QWidget *parent, const QString &role = {})
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps Qt from reading a string with angle brackets as rich text. The role is a
    // dynamic property for the style sheet to select on; with an empty role the property stays
    // unset.
    label->setTextFormat(Qt::PlainText);
    if (!role.isEmpty())
        label->setProperty("paymentRole", role);
    return label;
}

void markActive(QWidget *control, bool active)
{
    // Qt does not evaluate style sheet rules again when a dynamic property they select on changes.
    // Unpolish followed by polish makes the style look at the control afresh; without the pair it
    // would keep the look of its earlier state.
    control->setProperty("active", active);
    control->style()->unpolish(control);
    control->style()->polish(control);
}

// Each option is a pair of value and caption, in that order. The caption becomes the item's text
// and the value its user data, which is what the filter handlers read back and what findData()
// searches in refreshFilterControls().
QComboBox *filterBox(const QList<QPair<QString, QString>> &options, const QString &name,
                     QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setProperty("paymentRole", QStringLiteral("chip"));
    box->setFixedHeight(look::filterHeight);
    for (const auto &option : options)
        box->addItem(option.second, option.first);
    return box;
}

QString pillStyle(QRgb colour)
{
    const QColor c = look::color(colour);
    QColor fill = c;
    fill.setAlphaF(0.12);
    // The text takes the full colour and the background the same colour at alpha 31 out of 255,
    // about 0.12.
    return QStringLiteral("color: %1; background: rgba(%2, %3, %4, 31);")
        .arg(c.name())
        .arg(fill.red())
        .arg(fill.green())
        .arg(fill.blue());
}

} // namespace

// Builds every child before the first refresh, because refresh() and refreshFilterControls() use
// the widgets without a null check. The coroutines start last: a QCoro task runs at once up to its
// first real wait, so load() already calls refresh() from inside this constructor.
PaymentListScreen::PaymentListScreen(QWidget *parent, QDate today)
    : QWidget(parent), m_model(new PaymentRegisterModel(this)),
      m_proxy(new PaymentRegisterProxy(this)), m_reader(readRecord),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("paymentListScreen"));
    setProperty("paymentRole", QStringLiteral("page"));
    // A QWidget subclass paints no style sheet background of its own unless this attribute is set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(look::styleSheet());
    m_proxy->setSourceModel(m_model);
    // Written straight into the member, not through setDateFrom(), which would refresh controls
    // that do not exist yet and start a load too early.
    m_filters.from = financialYearStart(today.isValid() ? today : date_utils::todayIst());

    // Bar: the bell, the download menu and the add button.
    m_download = new HeaderIconButton(QStringLiteral("download"), QColor(Qt::white));
    m_download->setObjectName(QStringLiteral("paymentDownload"));
    m_download->setToolTip(QStringLiteral("Download report"));
    connect(m_download, &QAbstractButton::clicked, this, [this] {
        QMenu menu(this);
        QAction *xlsx = menu.addAction(QStringLiteral("Excel (.xlsx)"));
        QAction *pdf = menu.addAction(QStringLiteral("PDF"));
        // exec() blocks in its own event loop and returns null when the menu is dismissed; null
        // equals neither action, so nothing is downloaded then.
        QAction *chosen = menu.exec(m_download->mapToGlobal(QPoint(0, m_download->height())));
        if (chosen == xlsx)
            detach(download(QStringLiteral("xlsx")));
        else if (chosen == pdf)
            detach(download(QStringLiteral("pdf")));
    });
    m_add = new HeaderIconButton(QStringLiteral("add"), QColor(Qt::white));
    m_add->setObjectName(QStringLiteral("paymentAdd"));
    m_add->setToolTip(QStringLiteral("Add Payment"));
    connect(m_add, &QAbstractButton::clicked, this, [this] { detach(openAddPayment()); });
    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Approved Payments");
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    bar.backgroundColor = look::color(look::brand);
    bar.trailingActions = {m_download, m_add};
    m_bar = new CommonAppBar(bar, this);

    // Search panel.
    auto *panel = new QFrame(this);
    panel->setProperty("paymentRole", QStringLiteral("card"));
    m_search = new QLineEdit(panel);
    m_search->setObjectName(QStringLiteral("paymentSearch"));
    m_search->setProperty("paymentRole", QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("Search name, deal code, UTR, amount…"));
    m_search->setFixedHeight(look::searchHeight);
    QAction *searchIcon =
        m_search->addAction(icons::icon(QStringLiteral("search"), look::color(look::muted), 18),
                            QLineEdit::LeadingPosition);
    QAction *clearSearch =
        m_search->addAction(icons::icon(QStringLiteral("close"), look::color(look::muted), 18),
                            QLineEdit::TrailingPosition);
    clearSearch->setToolTip(QStringLiteral("Clear search"));
    clearSearch->setVisible(false);
    m_debounce = new QTimer(this);
    // Single shot and restarted by each change of the text, so only a pause in typing lets it
    // fire. Keys at 0, 100 and 200 ms lead to one search at 450 ms.
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kSearchDebounceMs);
    connect(m_debounce, &QTimer::timeout, this, [this] {
        if (m_live->isLive())
            applySearch();
    });
    connect(m_search, &QLineEdit::textChanged, this, [this, clearSearch](const QString &text) {
        // Trimmed as in hasFilters(), so a field holding only spaces offers no clear icon and does
        // not count as a search.
        clearSearch->setVisible(!text.trimmed().isEmpty());
        m_debounce->start();
    });
    connect(clearSearch, &QAction::triggered, this, [this] {
        m_debounce->stop();
        m_search->clear();
        // clear() emits textChanged when there was text, and that handler starts the timer again.
        // Stopping it here leaves the direct applySearch() below as the only run.
        m_debounce->stop();
        applySearch();
    });
    // Return only gives up the focus. The search itself still comes from the timer that the last
    // change of the text started.
    connect(m_search, &QLineEdit::returnPressed, m_search, [this] { m_search->clearFocus(); });
    // The search icon turns indigo while the field has the focus.
    connect(
        qApp, &QApplication::focusChanged, m_search, [this, searchIcon](QWidget *, QWidget *now) {
            // The signal is sent for focus moves in the whole application, so the new focus widget
            // is compared with the field. Using the field as the context object ends the
            // connection when the field is destroyed.
            const bool focused = now == m_search;
            searchIcon->setIcon(icons::icon(QStringLiteral("search"),
                                            look::color(focused ? look::indigo : look::muted), 18));
        });

    // Makes one date chip with its close button and stores both in the members for that end of the
    // range. It has to run for both ends before the filter row is filled and before
    // refreshFilterControls(), which use all four buttons.
    const auto makeChip = [this, panel](bool first) {
        auto *chip = new QToolButton(panel);
        chip->setObjectName(first ? QStringLiteral("paymentFromChip")
                                  : QStringLiteral("paymentToChip"));
        chip->setProperty("paymentRole", QStringLiteral("chip"));
        chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        chip->setIcon(icons::icon(QStringLiteral("calendar_today"), look::color(look::muted), 16));
        chip->setFixedHeight(look::filterHeight);
        connect(chip, &QToolButton::clicked, this, [this, first] { detach(pickDate(first)); });
        auto *close = new QToolButton(panel);
        close->setObjectName(first ? QStringLiteral("paymentFromClear")
                                   : QStringLiteral("paymentToClear"));
        close->setIcon(icons::icon(QStringLiteral("close"), look::color(look::indigo), 14));
        close->setAutoRaise(true);
        // A default QDate is invalid, and an invalid date stands for no bound: the chip then falls
        // back to its caption and hides this button.
        connect(close, &QToolButton::clicked, this,
                [this, first] { first ? setDateFrom({}) : setDateTo({}); });
        (first ? m_fromChip : m_toChip) = chip;
        (first ? m_fromClose : m_toClose) = close;
    };
    makeChip(true);
    makeChip(false);
    m_type = filterBox(typeOptions(), QStringLiteral("paymentTypeFilter"), panel);
    m_payee = filterBox(payeeOptions(), QStringLiteral("paymentPayeeFilter"), panel);
    // activated is sent for a choice by the user only. With currentIndexChanged, the
    // setCurrentIndex() calls in refreshFilterControls() would come back here and start further
    // loads.
    connect(m_type, &QComboBox::activated, this,
            [this](int i) { setTypeFilter(m_type->itemData(i).toString()); });
    connect(m_payee, &QComboBox::activated, this,
            [this](int i) { setPayeeFilter(m_payee->itemData(i).toString()); });
    m_clear = new QPushButton(icons::icon(QStringLiteral("clear"), look::color(look::indigo), 16),
                              QStringLiteral("Clear"), panel);
    m_clear->setObjectName(QStringLiteral("paymentClearFilters"));
    m_clear->setFlat(true);
    connect(m_clear, &QPushButton::clicked, this, &PaymentListScreen::clearFilters);
    auto *filterRow = new FlowLayout;
    for (QWidget *w : {static_cast<QWidget *>(m_fromChip), static_cast<QWidget *>(m_fromClose),
                       static_cast<QWidget *>(m_toChip), static_cast<QWidget *>(m_toClose),
                       static_cast<QWidget *>(m_type), static_cast<QWidget *>(m_payee),
                       static_cast<QWidget *>(m_clear)})
        filterRow->addWidget(w);

    m_count = registerLabel(QString(), panel, QStringLiteral("pill"));
    m_count->setObjectName(QStringLiteral("paymentCount"));
    m_count->setStyleSheet(pillStyle(look::indigo));
    m_total = registerLabel(QString(), panel, QStringLiteral("pill"));
    m_total->setObjectName(QStringLiteral("paymentTotal"));
    m_total->setStyleSheet(pillStyle(look::teal));
    auto *pills = new QHBoxLayout;
    pills->addWidget(m_count);
    pills->addWidget(m_total);
    pills->addStretch(1);
    auto *help = registerLabel(
        QStringLiteral("Matches vendor / client / Associate name, deal code, UTR, amount, date, "
                       "mode, status, payee type, remarks and people."),
        panel, QStringLiteral("help"));
    help->setWordWrap(true);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(12, 12, 12, 12);
    panelLayout->setSpacing(8);
    panelLayout->addWidget(m_search);
    panelLayout->addLayout(filterRow);
    panelLayout->addLayout(pills);
    panelLayout->addWidget(help);

    // Content: loading, the failure with Retry (never the earlier rows), empty, the table.
    auto *empty = new QWidget(this);
    auto *emptyLayout = new QVBoxLayout(empty);
    m_empty = registerLabel(QString(), empty);
    m_empty->setObjectName(QStringLiteral("paymentEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_emptyClear = new QPushButton(QStringLiteral("Clear filters"), empty);
    m_emptyClear->setObjectName(QStringLiteral("paymentEmptyClear"));
    connect(m_emptyClear, &QPushButton::clicked, this, &PaymentListScreen::clearFilters);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(m_empty, 0, Qt::AlignCenter);
    emptyLayout->addWidget(m_emptyClear, 0, Qt::AlignCenter);
    emptyLayout->addStretch(1);

    ResizableDataTable::Options options;
    // The widths go by position, so an entry put in or taken out shifts the ones after it.
    options.initialWidths = {110, 170, 90,  180, 90,  90,  140, 170, 160, 180,
                             160, 150, 150, 130, 130, 140, 130, 140, 140, 130,
                             110, 170, 170, 170, 200, 150, 150, 120, 110, 100};
    QColor heading = look::color(look::indigo);
    heading.setAlphaF(look::headingTint);
    options.headingRowColor = heading;
    m_table = new ResizableDataTable(QString::fromLatin1(kTableId), m_proxy, options, this);
    m_table->setObjectName(QStringLiteral("paymentTable"));
    // A register table at the rows' height the table gave them.
    register_view::setUp(m_table->view(), m_table->view()->verticalHeader()->defaultSectionSize());
    TransferCellDelegate::attachCopying(m_table, this);
    connect(m_table->view(), &QTableView::clicked, this, &PaymentListScreen::onCellClicked);

    m_state = new LoadedStateView(m_table, this);
    m_state->setEmptyWidget(empty);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // The count pill depends on the phase of m_state, and load() can change that phase after its
    // last refresh(). Listening here keeps the pill right without a second refresh.
    connect(m_state, &LoadedStateView::phaseChanged, this, &PaymentListScreen::showCount);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(look::padding, look::padding, look::padding, look::padding);
    content->setSpacing(12);
    content->addWidget(panel);
    content->addWidget(m_state, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addLayout(content, 1);

    // The chips and boxes take their state from m_filters first, so the default start date is
    // visible before the answer arrives.
    refreshFilterControls();
    refresh();
    detach(loadPermission());
    detach(load());
}

PaymentListScreen::~PaymentListScreen()
{
    m_debounce->stop();
}

int PaymentListScreen::body() const
{
    // The arguments stand for the loading, failed, empty and filled phases in that order, and the
    // result is a Body value.
    return m_state->byPhase(LoadingBody, ErrorBody, EmptyBody, TableBody);
}

QString PaymentListScreen::emptyText() const
{
    return m_empty->text();
}

QString PaymentListScreen::countText() const
{
    return m_count->text();
}

QString PaymentListScreen::totalText() const
{
    // isHidden() tells whether the label itself was hidden, whatever its parents do. isVisible()
    // would be false for the whole time before the screen is first shown.
    return m_total->isHidden() ? QString() : m_total->text();
}

bool PaymentListScreen::hasFilters() const
{
    // Looks at the search text alone. The server filters are asked separately with
    // m_filters.any(), and refresh() combines the two.
    return !m_search->text().trimmed().isEmpty();
}

void PaymentListScreen::setDateFrom(QDate date)
{
    // The setters change one field on a copy and pass the whole set on, so the other filters stay
    // as they are.
    Filters f = m_filters;
    f.from = date;
    changeFilters(f);
}

void PaymentListScreen::setDateTo(QDate date)
{
    Filters f = m_filters;
    f.to = date;
    changeFilters(f);
}

void PaymentListScreen::setTypeFilter(const QString &type)
{
    Filters f = m_filters;
    f.type = type;
    changeFilters(f);
}

void PaymentListScreen::setPayeeFilter(const QString &payee)
{
    Filters f = m_filters;
    f.payee = payee;
    changeFilters(f);
}

void PaymentListScreen::changeFilters(const Filters &filters)
{
    // The new set must be stored first, since both calls below read m_filters. Nothing compares it
    // with the old set, so choosing the same value again also loads again.
    m_filters = filters;
    refreshFilterControls();
    detach(load());
}

void PaymentListScreen::clearFilters()
{
    // A search still waiting in the timer would otherwise run after everything has been cleared.
    m_debounce->stop();
    m_filters = Filters();
    {
        // With its signals blocked, clearing the field does not restart the timer. It also means
        // the textChanged handler does not run, so its work is done by hand below.
        const QSignalBlocker quiet(m_search);
        m_search->clear();
    }
    // The clear icon was the last action added to the field, which is why last() finds it. An
    // action added after it in the constructor would be hidden here instead.
    m_search->actions().last()->setVisible(false);
    m_proxy->setQuery(QString());
    refreshFilterControls();
    detach(load());
}

void PaymentListScreen::applySearch()
{
    // The query goes in before refresh(), which counts and totals the rows the proxy lets through.
    m_proxy->setQuery(m_search->text());
    refresh();
}

void PaymentListScreen::refreshFilterControls()
{
    const auto chip = [](QToolButton *button, QToolButton *close, const QDate &date,
                         const QString &unset) {
        button->setText(date.isValid() ? date_utils::reportDate(date) : unset);
        markActive(button, date.isValid());
        close->setVisible(date.isValid());
    };
    chip(m_fromChip, m_fromClose, m_filters.from, QStringLiteral("From date"));
    chip(m_toChip, m_toClose, m_filters.to, QStringLiteral("To date"));
    // findData() gives -1 for a value that is not among the options; qMax turns that into 0, the
    // first entry.
    m_type->setCurrentIndex(qMax(0, m_type->findData(m_filters.type)));
    m_payee->setCurrentIndex(qMax(0, m_payee->findData(m_filters.payee)));
    markActive(m_type, !m_filters.type.isEmpty());
    markActive(m_payee, !m_filters.payee.isEmpty());
}

void PaymentListScreen::refresh()
{
    const int loaded = m_model->rowCount();
    const int shown = m_proxy->rowCount();
    const bool searched = hasFilters();
    // With a search the pill compares shown with loaded rows, without one it gives the loaded
    // number. For 120 rows of which 7 match it reads "7 of 120", and "120 payments" once the
    // search is empty.
    m_count->setText(searched
                         ? QString::number(shown) + QStringLiteral(" of ") + QString::number(loaded)
                         : QString::number(loaded) + QStringLiteral(" payments"));
    showCount();
    m_total->setText(QStringLiteral("Total ") +
                     currency_format::formatPaiseSymbol(m_proxy->shownTotal()));
    // Hidden while loading even if earlier rows stay on show, so a sum is not read as the answer
    // to the new request.
    m_total->setVisible(shown > 0 && !m_loading);
    m_clear->setVisible(searched || m_filters.any());
    const bool filtered = searched || m_filters.any();
    // The wording depends on whether anything narrows the list. The start date set by the
    // constructor counts as a filter too, if any() sees it.
    m_empty->setText(filtered ? QStringLiteral("No payment matches these filters.")
                              : QStringLiteral("No approved payments"));
    m_emptyClear->setVisible(filtered);
    // The shown count goes to m_state, not the loaded one, so a search that matches nothing can
    // bring up the empty text without a new load.
    m_state->setRowCount(shown);
}

void PaymentListScreen::showCount()
{
    // The count of the answer on show (kept under the not-current notice after a failed
    // reload); a first load, one of other filters or a failed one has none to tell, never 0.
    m_count->setVisible(m_state->showsAnswer());
}

QCoro::Task<> PaymentListScreen::loadPermission()
{
    QPointer<PaymentListScreen> self(this);
    // Until the answer is in, m_canReverse keeps its initial false, and a detail sheet opened in
    // that time is given false.
    const bool allowed = co_await TokenStorage::hasCrmPermission(QStringLiteral("reverse_payment"));
    if (self)
        m_canReverse = allowed;
}

QCoro::Task<> PaymentListScreen::load()
{
    QPointer<PaymentListScreen> self(this);
    // Stops the reading of an earlier answer, then takes a new generation number. Any load() still
    // waiting finds its number outdated and leaves without touching the screen.
    m_reader.cancel();
    const int generation = m_loads.begin();
    // The same filters again keep the rows on show; a failure leaves them not current.
    const int shownLoad = m_state->beginView(QStringList{date_utils::apiDate(m_filters.from),
                                                         date_utils::apiDate(m_filters.to),
                                                         m_filters.payee, m_filters.type}
                                                 .join(u'|'));
    m_loading = true;
    m_errorText.clear();
    // Runs with m_loading already true, which is what takes the total off the screen.
    refresh();
    PaymentService::PaymentFilters filters;
    filters.dateFrom = date_utils::apiDate(m_filters.from);
    filters.dateTo = date_utils::apiDate(m_filters.to);
    filters.payToCategory = m_filters.payee;
    filters.paymentType = m_filters.type;
    CrmBody reply = co_await PaymentService::fetchPaymentsBody(filters);
    // A load that was overtaken returns without clearing m_loading, because the flag now belongs
    // to the newer one.
    if (!self || !m_loads.isCurrent(generation))
        co_return;
    QString error = reply.error;
    int skipped = 0;
    if (reply.ok) {
        // Rows hidden while loading go before the new ones are read; rows kept on show stay
        // until the new ones replace them.
        if (!m_state->showsRows())
            m_reader.releaseBeforeNextRead(m_model->takeRows());
        // The records point into the answer, which the register then keeps.
        const QByteArray answer = std::move(reply.value);
        register_core::ReadRows<PaymentRecord> rows = co_await m_reader.read(answer);
        // Reading the rows is a second wait, so the same checks are needed again. A stale result
        // belongs to a read that was cancelled and must not reach the model.
        if (!self || !m_loads.isCurrent(generation) || rows.stale)
            co_return;
        if (rows.ok) {
            skipped = rows.skipped;
            m_model->setPayments(std::move(rows), answer);
            // The text may have changed while the request ran, so the query is taken from the
            // field again and the new rows appear already searched.
            m_proxy->setQuery(m_search->text());
        } else {
            error = rows.error;
        }
    }
    if (!m_live->isLive()) {
        m_loading = false;
        m_state->succeed(shownLoad, m_proxy->rowCount());
        co_return;
    }
    m_loading = false;
    if (!error.isEmpty() || !reply.ok) {
        // A failed load never looks like an empty register; earlier rows stay only under the
        // not-current notice of a failed reload of the same filters.
        m_errorText = error.isEmpty() ? QStringLiteral("Request failed") : error;
        // fail() comes before the phase is read, since it decides whether earlier rows may stay as
        // not current. In any other phase the model is emptied, and only then does refresh()
        // count.
        m_state->fail(shownLoad, QStringLiteral("Could not load payments.\n") + m_errorText);
        if (m_state->phase() != LoadedStateView::Phase::Stale)
            m_model->clear();
        refresh();
    } else {
        // Labels and counts are brought up to date first, then the state switches to show them.
        refresh();
        m_state->succeed(shownLoad, m_proxy->rowCount(), skipped);
    }
    emit loadFinished();
}

QCoro::Task<> PaymentListScreen::pickDate(bool first)
{
    QPointer<PaymentListScreen> self(this);
    const QDate current = first ? m_filters.from : m_filters.to;
    // Opens at the date already set, or at today in India when that end of the range is open.
    const QDate initial = current.isValid() ? current : date_utils::todayIst();
    const std::optional<QDate> picked =
        co_await date_pick::pickDate(this, initial, QDate(2015, 1, 1), QDate(2100, 1, 1));
    // A cancelled dialog returns no date and leaves the filter unchanged; only the close button on
    // the chip removes a bound.
    if (!self || !picked || !m_live->isLive())
        co_return;
    first ? setDateFrom(*picked) : setDateTo(*picked);
}

// The format is taken by value because the coroutine goes on using it after waits, when a caller's
// string may be gone.
QCoro::Task<> PaymentListScreen::download(QString format)
{
    QPointer<PaymentListScreen> self(this);
    if (isExporting())
        co_return;
    if (m_proxy->rowCount() == 0) {
        SnackBar::show(this, QStringLiteral("Nothing to download."), SnackBar::Kind::Info,
                       kSnackMs);
        co_return;
    }
    // A format that is not empty is what isExporting() reports, so this also turns away a second
    // download until the member is cleared below.
    m_exporting = format;
    m_download->setEnabled(false);
    m_download->setIconWidget(new Spinner(18, 2, QColor(Qt::white)));
    // The payments are read from their JSON on the thread pool.
    auto reading = m_proxy->shownExportRows();
    const QList<PaymentExportRow> rows = co_await std::move(reading);
    if (!self)
        co_return;
    const QString summary = filterSummary(m_filters, m_search->text());
    QString fileName;
    QString failure;
    try {
        // One co_await per statement: GCC runs both arms of a conditional that awaits.
        if (format == QLatin1String("pdf"))
            fileName = co_await PaymentExportHelper::exportPdf(rows, summary);
        else
            fileName = co_await PaymentExportHelper::exportExcel(rows, summary);
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    // Reached after success and after a caught failure alike, so an error does not leave the
    // button disabled.
    m_exporting.clear();
    m_download->setIconWidget(nullptr);
    m_download->setEnabled(true);
    // The message depends on the screen being live, but the button above is restored either way.
    if (m_live->isLive()) {
        if (failure.isEmpty())
            SnackBar::show(this,
                           QStringLiteral("Downloaded ") + fileName + QStringLiteral(" (") +
                               QString::number(rows.size()) + QStringLiteral(" rows)"),
                           SnackBar::Kind::Success, kSnackMs);
        else
            SnackBar::show(this, QStringLiteral("Download failed. ") + failure,
                           SnackBar::Kind::Error, kSnackMs);
    }
    // Sent for a failed export too. The early returns for a running export and for an empty table
    // do not send it.
    emit exportFinished();
}

QCoro::Task<> PaymentListScreen::openAddPayment()
{
    QPointer<PaymentListScreen> self(this);
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    const QVariant result = co_await navigator->push(payments_routes::paymentForm());
    // A form that closes without a result gives an invalid QVariant, and toBool() makes that
    // false, so a cancelled form causes no reload.
    if (self && result.toBool())
        co_await load();
}

void PaymentListScreen::onCellClicked(const QModelIndex &index)
{
    // The view's row is a position after searching, while paymentAt() wants the model's own row.
    // Using the clicked row directly would open another payment as soon as rows are filtered out.
    const QModelIndex source = m_proxy->mapToSource(index);
    if (!source.isValid())
        return;
    const SharePayment &payment = m_model->paymentAt(source.row());
    // Only a screenshot with more than spaces opens the viewer. A click on an empty cell of this
    // column goes on to the detail sheet like any other cell.
    if (index.column() == ScreenshotColumn && payment.screenshot &&
        !payment.screenshot->trimmed().isEmpty()) {
        detach(payment_proof::openPaymentProof(this, payment.screenshot->trimmed()));
        return;
    }
    emit entryRequested(payment);
    // openEntry() takes its payment by value, so the sheet keeps its data even if a reload
    // replaces the model's rows while it is open.
    detach(openEntry(payment));
}

QCoro::Task<> PaymentListScreen::openEntry(SharePayment payment)
{
    QPointer<PaymentListScreen> self(this);
    const bool reversed =
        co_await payment_detail_sheet::openPaymentDetail(this, std::move(payment), m_canReverse);
    // Only a reversal changes the register, so closing the sheet without one keeps the rows as
    // they are.
    if (self && reversed)
        co_await load();
}
