/*
 * Shows the purchase report as a table under a search field, filter boxes, date bounds and chips,
 * with actions on single rows. load() has m_reader read the server's answer, showPurchases() puts
 * the rows into m_model, m_proxy keeps those that pass the filters, and refreshBody() tells
 * m_state how many are left. The filters live in the proxy; controls and chips are redrawn from it
 * after a change. Row actions carry the purchase's id over their waits, and coroutines that touch
 * the screen after a co_await check a QPointer to it first.
 */
#include "features/deals/screens/buy_share_list_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/screen_layout.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/purchase_list_look.h"
#include "features/deals/purchase_list_routes.h"
#include "features/deals/purchase_routes.h"
#include "features/deals/services/purchase_list_export.h"
#include "features/deals/widgets/deal_quantity_dialog.h"
#include "features/deals/widgets/deal_reversal_sheet.h"
#include "features/deals/widgets/purchase_list_delegate.h"
#include "features/deals/widgets/purchase_list_table.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/deals/widgets/purchase_screen_support.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace purchase_list;
using purchase_list_ui::RowOutcome;
using purchase_list_ui::RowTexts;
using purchase_list_ui::showError;
using purchase_list_ui::showInfo;
using purchase_list_ui::showUnknownOutcome;

namespace {

const QDate kFirstPickable(2015, 1, 1);
const QDate kLastPickable(2100, 1, 1);

QString shownDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

// The first text is for the user; the second is stored as item data and goes into the filters as
// it is. It has the upper-case form that SharePurchase gives its vendor, associate and TDS payment
// statuses.
QList<QPair<QString, QString>> paymentChoices()
{
    return {{QStringLiteral("Paid"), QStringLiteral("PAID")},
            {QStringLiteral("Partial Paid"), QStringLiteral("PARTIAL_PAID")},
            {QStringLiteral("Unpaid"), QStringLiteral("UNPAID")}};
}

// Qt matches property selectors when a widget is polished, so a changed dynamic property has no
// visible effect until this has run.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

// The order matters: the controls and m_state have to exist before the proxy's signals are
// connected and before syncControls() and rebuildChips() run, since those use the members without
// a null check. The loads come last, when there is a place for their results.
BuyShareListScreen::BuyShareListScreen(QWidget *parent)
    : QWidget(parent), m_model(new PurchaseListModel(this)),
      m_sends(new purchase_list_ui::RowSendGuards(this)), m_proxy(new PurchaseListProxy(this)),
      m_delegate(new PurchaseListDelegate(this))
{
    setObjectName(QStringLiteral("buyShareListScreen"));
    setProperty("purchaseRole", QStringLiteral("page"));
    // Without this attribute a QWidget subclass does not paint its style sheet background, and the
    // "page" colour would be missing.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(purchase_look::styleSheet());
    m_proxy->setSourceModel(m_model);

    m_bar = new PurchaseAppBar(QStringLiteral("Buy Report"), theme::color(theme::primary), this);
    QAbstractButton *refresh = m_bar->addAction(
        QStringLiteral("refresh"), QStringLiteral("Refresh Data"), QStringLiteral("refreshButton"));
    connect(refresh, &QAbstractButton::clicked, this, [this] { detach(load()); });
    m_exportButton =
        m_bar->addAction(QStringLiteral("file_download"), QStringLiteral("Export Excel"),
                         QStringLiteral("exportButton"));
    // Stays hidden until loadUserRole() has read the role "ADMIN"; a role that cannot be read
    // leaves it hidden.
    m_exportButton->hide();
    connect(m_exportButton, &QAbstractButton::clicked, this, [this] { detach(exportToExcel()); });
    QAbstractButton *deleted =
        m_bar->addAction(QStringLiteral("delete_sweep"), QStringLiteral("Deleted Purchases"),
                         QStringLiteral("deletedPurchasesButton"));
    connect(deleted, &QAbstractButton::clicked, this, [this] { detach(openDeletedPurchases()); });

    // Content: search bar, chips, then the table, the empty state or the error.
    auto *content = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(purchase_look::pagePadding, purchase_look::pagePadding,
                                      purchase_look::pagePadding, 0);
    contentLayout->setSpacing(purchase_look::chipGap);
    contentLayout->addWidget(buildSearchBar());

    auto *chipScroll = new QScrollArea(content);
    chipScroll->setObjectName(QStringLiteral("filterChipScroll"));
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    // The chips wrap to the width on offer, so the strip grows in height only, and fitChips() sets
    // that height.
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    chipScroll->viewport()->setAutoFillBackground(false);
    m_chips = new QWidget(chipScroll);
    m_chips->setObjectName(QStringLiteral("filterChips"));
    m_chips->setAutoFillBackground(false);
    new FlowLayout(m_chips, purchase_look::chipGap, purchase_look::chipGap);
    chipScroll->setWidget(m_chips);
    m_chipScroll = chipScroll;
    contentLayout->addWidget(chipScroll);

    m_table = purchase_list::makeTable(QString::fromLatin1(kTableId), m_proxy, m_delegate, content);
    connect(m_delegate, &PurchaseListDelegate::triggered, this,
            [this](const QModelIndex &index, PurchaseListDelegate::Hit hit, const QRect &rect) {
                onCellTriggered(index, int(hit), rect);
            });
    // Loading, a failure with Retry, the drawn empty state, the rows; a failed reload keeps
    // the rows under the not-current notice.
    m_state = new LoadedStateView(m_table, content);
    const QList<purchase_list_ui::EmptyLine> emptyLines{
        {QStringLiteral("No records found"), purchase_look::grey, purchase_look::titleText,
         theme::weightMedium}};
    m_empty = purchase_list_ui::emptyState(QStringLiteral("inbox"), emptyLines, m_state);
    m_state->setEmptyWidget(m_empty);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    contentLayout->addWidget(m_state, 1);

    // No liveness check: the report applies every answer of its newest load.
    m_loader = new PurchaseListLoader(this, m_proxy, nullptr, nullptr, QStringLiteral("purchase"));
    m_loader->setState(m_state);
    // Every load reads the whole report again; the filters work on the rows that came.
    m_loader->setLoadsReloadTheView(true);
    // Without rows on show, the old ones go before the new ones are read.
    m_loader->setBeforeRead([this] { m_reader.releaseBeforeNextRead(m_model->takeRows()); });
    connect(m_loader, &PurchaseListLoader::loadingChanged, this, &BuyShareListScreen::setLoading);
    connect(m_loader, &PurchaseListLoader::finished, this, &BuyShareListScreen::loadFinished);

    screen_layout::barOverBody(this, m_bar, content);

    // Belongs to no layout: the button floats over the content, and resizeEvent() places it and
    // brings it to the front.
    m_newEntry = new QPushButton(QStringLiteral("New Entry"), this);
    m_newEntry->setObjectName(QStringLiteral("newEntryButton"));
    m_newEntry->setProperty("purchaseRole", QStringLiteral("fab"));
    m_newEntry->setCursor(Qt::PointingHandCursor);
    m_newEntry->setIcon(
        icons::icon(QStringLiteral("add"), purchase_look::color(purchase_look::white), 20));
    m_newEntry->adjustSize();
    connect(m_newEntry, &QPushButton::clicked, this, [this] { detach(openNewEntry()); });

    auto *focusSearch = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    // Ctrl+F works only while the focus is in this screen, so another page with the same shortcut
    // does not make it ambiguous.
    focusSearch->setContext(Qt::WidgetWithChildrenShortcut);
    connect(focusSearch, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });

    // The choice between the table and the empty state hangs on the proxy's row count, so each
    // signal that can come with a new count leads to refreshBody().
    const auto bodyChanged = [this] { refreshBody(); };
    connect(m_proxy, &QAbstractItemModel::modelReset, this, bodyChanged);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, bodyChanged);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, bodyChanged);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, bodyChanged);

    syncControls();
    rebuildChips();
    // Three independent reads: none waits for another, so rows may show before the role and the
    // rights are known. Each one applies its own result when it arrives.
    detach(loadUserRole());
    detach(loadPermissions());
    detach(load());
}

BuyShareListScreen::~BuyShareListScreen()
{
    // The model and proxy die after this screen's own part: what they announce while going
    // must not reach a screen that is half destroyed.
    if (m_proxy)
        m_proxy->disconnect(this);
}

QComboBox *BuyShareListScreen::filterBox(const QString &hint,
                                         const QList<QPair<QString, QString>> &choices, int width,
                                         const QString &objectName)
{
    auto *box = new QComboBox(this);
    box->setObjectName(objectName);
    box->setProperty("purchaseRole", QStringLiteral("filter"));
    box->setPlaceholderText(hint);
    for (const auto &choice : choices)
        box->addItem(choice.first, choice.second);
    // Index -1 shows the placeholder. syncControls() comes to the same state for an empty filter,
    // because findData() finds no item for an empty text.
    box->setCurrentIndex(-1);
    box->setFixedSize(width, purchase_look::controlHeight);
    return box;
}

QWidget *BuyShareListScreen::buildSearchBar()
{
    // Lets a narrow window scroll the controls sideways instead of squeezing them, as the search
    // field and the boxes have fixed widths.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("searchBarScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *bar = new QWidget(scroll);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(purchase_look::controlGap);

    m_search = new QLineEdit(bar);
    m_search->setObjectName(QStringLiteral("purchaseSearch"));
    m_search->setProperty("purchaseRole", QStringLiteral("search"));
    m_search->setPlaceholderText(
        QStringLiteral("Search anything (code, party, amount, date, status)"));
    m_search->addAction(
        icons::icon(QStringLiteral("search"), purchase_look::color(purchase_look::slate), 18),
        QLineEdit::LeadingPosition);
    m_search->setFixedSize(purchase_look::searchWidth, purchase_look::controlHeight);
    // Each edit filters at once. setFilters() and syncControls() do not write to the search field,
    // so this cannot loop.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { applySearch(text); });
    row->addWidget(m_search);

    m_delivery = filterBox(QStringLiteral("Delivery"),
                           {{QStringLiteral("In-process"), QStringLiteral("IN_PROCESS")},
                            {QStringLiteral("Received In DP"), QStringLiteral("RECEIVED_IN_DP")}},
                           purchase_look::deliveryFilterWidth, QStringLiteral("deliveryFilter"));
    m_vendorPay = filterBox(QStringLiteral("Vendor Pay"), paymentChoices(),
                            purchase_look::filterWidth, QStringLiteral("vendorPayFilter"));
    m_associatePay = filterBox(QStringLiteral("Associate Pay"), paymentChoices(),
                               purchase_look::filterWidth, QStringLiteral("associatePayFilter"));
    // Status has no empty choice: "All" is a value of its own, and closing the status chip goes
    // back to "APPROVED".
    m_status = filterBox(QStringLiteral("Status"),
                         {{QStringLiteral("Approved"), QStringLiteral("APPROVED")},
                          {QStringLiteral("Rejected"), QStringLiteral("REJECTED")},
                          {QStringLiteral("Reversed"), QStringLiteral("REVERSED")},
                          {QStringLiteral("All"), QStringLiteral("ALL")}},
                         purchase_look::filterWidth, QStringLiteral("statusFilter"));
    m_tdsPay = filterBox(QStringLiteral("TDS Pay"), paymentChoices(), purchase_look::filterWidth,
                         QStringLiteral("tdsPayFilter"));

    // The pointer to a member tells the shared handler which filter a box sets. It works on a
    // copy, so setFilters() can compare the new filters with the old.
    const auto bind = [this](QComboBox *box, QString Filters::*field) {
        // activated comes only from the user's choice. currentIndexChanged would also fire when
        // syncControls() sets an index, and would lead back into setFilters().
        connect(box, &QComboBox::activated, this, [this, box, field](int index) {
            Filters f = filters();
            f.*field = box->itemData(index).toString();
            // The text in the field wins over the stored query, so changing a filter cannot bring
            // back an older search.
            f.query = m_search->text();
            setFilters(f);
        });
    };
    bind(m_delivery, &Filters::delivery);
    bind(m_vendorPay, &Filters::vendorPay);
    bind(m_associatePay, &Filters::associatePay);
    bind(m_status, &Filters::status);
    bind(m_tdsPay, &Filters::tdsPay);
    row->addWidget(m_delivery);
    row->addWidget(m_vendorPay);
    row->addWidget(m_associatePay);
    row->addWidget(m_status);
    row->addWidget(m_tdsPay);

    // Both buttons share this code; from is caught by value and tells pickBound() which bound to
    // set.
    const auto dateButton = [this, bar](const QString &objectName, bool from) {
        auto *button = new QPushButton(bar);
        button->setObjectName(objectName);
        button->setProperty("purchaseRole", QStringLiteral("dateButton"));
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(purchase_look::controlHeight);
        connect(button, &QPushButton::clicked, this, [this, from] { detach(pickBound(from)); });
        return button;
    };
    m_fromButton = dateButton(QStringLiteral("fromDateButton"), true);
    m_toButton = dateButton(QStringLiteral("toDateButton"), false);
    row->addWidget(m_fromButton);
    row->addWidget(m_toButton);
    row->addStretch(1);

    scroll->setWidget(bar);
    scroll->setFixedHeight(purchase_look::controlHeight + 14);
    return scroll;
}

// Must run again whenever the chips or the width change. The limit is rounded to whole pixels: at
// a text scale of 1.1 it is 96 × 1.1 = 105.6, and int(105.6 + 0.5) gives 106.
void BuyShareListScreen::fitChips()
{
    // As high as the chips need, up to the strip's limit; beyond that it scrolls.
    const int limit = int(purchase_look::chipStripMaxHeight * theme::textScale + 0.5);
    // Asks the flow layout how high the wrapped chips are at the visible width; max() keeps that
    // width at 1 or more while the viewport has none. At text scale 1, chips needing 40 pixels get
    // 40, and chips needing 150 get 96 and scroll.
    const int needed =
        m_chips->layout()->heightForWidth(std::max(1, m_chipScroll->viewport()->width()));
    m_chipScroll->setFixedHeight(std::clamp(needed, 0, limit));
}

void BuyShareListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width wraps the chips differently, so the height of the strip has to be worked out
    // again.
    if (m_chipScroll)
        fitChips();
    if (m_newEntry) {
        // Sits 16 pixels from the right and bottom edges: in a screen 1200 wide, a button 130 wide
        // starts at 1200 - 130 - 16 = 1054. raise() keeps it above the content, a sibling that
        // would otherwise be able to cover it.
        m_newEntry->adjustSize();
        const int margin = 16;
        m_newEntry->move(width() - m_newEntry->width() - margin,
                         height() - m_newEntry->height() - margin);
        m_newEntry->raise();
    }
}

void BuyShareListScreen::setLoading(bool loading)
{
    // Only the end of a load matters here. The count is passed on even when the load changed no
    // row and the proxy therefore sent no signal.
    if (!loading)
        refreshBody();
}

void BuyShareListScreen::refreshBody()
{
    // Counts the proxy's rows, not the model's, so filters that hide every purchase lead to the
    // empty state as well.
    m_state->setRowCount(m_proxy->rowCount());
}

void BuyShareListScreen::applySearch(const QString &query)
{
    Filters f = filters();
    f.query = query;
    setFilters(f);
}

// The search, the boxes, the chips and the date bounds all change the filters through here. The
// proxy goes first, because the steps after it read the filters back and would otherwise draw the
// old ones.
void BuyShareListScreen::setFilters(const Filters &filters)
{
    m_proxy->setFilters(filters);
    syncControls();
    rebuildChips();
    refreshBody();
}

void BuyShareListScreen::syncControls()
{
    // Setting an index here does not count as a user's choice, so the handlers bound to activated
    // stay quiet. An empty delivery gives -1 and shows the hint; "RECEIVED_IN_DP" gives index 1.
    const Filters &f = filters();
    m_delivery->setCurrentIndex(m_delivery->findData(f.delivery));
    m_vendorPay->setCurrentIndex(m_vendorPay->findData(f.vendorPay));
    m_associatePay->setCurrentIndex(m_associatePay->findData(f.associatePay));
    m_status->setCurrentIndex(m_status->findData(f.status));
    m_tdsPay->setCurrentIndex(m_tdsPay->findData(f.tdsPay));

    const auto setDate = [](QPushButton *button, const QDate &date, const QString &label) {
        button->setText(date.isValid() ? shownDate(date) : label);
        button->setIcon(icons::icon(
            QStringLiteral("calendar_today"),
            purchase_look::color(date.isValid() ? purchase_look::indigo : purchase_look::slate),
            16));
        // The property has to be set before the repolish, which picks the rule for [active="true"]
        // or drops it again.
        button->setProperty("active", date.isValid());
        repolish(button);
    };
    setDate(m_fromButton, f.from, QStringLiteral("From date"));
    setDate(m_toButton, f.to, QStringLiteral("To date"));
}

void BuyShareListScreen::rebuildChips()
{
    QLayout *flow = m_chips->layout();
    // This can run inside the closeRequested signal of a chip that is being removed, so the old
    // chips must outlive the call; deleting them on the spot would destroy the sender in the
    // middle of its signal.
    clearLayout(flow, LayoutClear::Retire);
    const Filters &f = filters();
    const auto addChip = [this, flow](const QString &name, const QString &text,
                                      std::function<void(Filters &)> clear) {
        auto *chip = new PurchaseFilterChip(text, m_chips);
        chip->setObjectName(name);
        connect(chip, &PurchaseFilterChip::closeRequested, this, [this, clear] {
            // Starts from the filters that hold at the click, not from those the chip was built
            // with, and lets clear change only its own part.
            Filters next = filters();
            clear(next);
            next.query = m_search->text();
            setFilters(next);
        });
        flow->addWidget(chip);
    };
    if (!f.delivery.isEmpty())
        addChip(QStringLiteral("chipDelivery"),
                QStringLiteral("Delivery: ") + deliveryLabel(f.delivery),
                [](Filters &x) { x.delivery.clear(); });
    // This chip is there at all times. Closing it sets "APPROVED" instead of clearing the status,
    // so with "APPROVED" already set the status stays as it is.
    addChip(QStringLiteral("chipStatus"), QStringLiteral("Status: ") + f.status,
            [](Filters &x) { x.status = QStringLiteral("APPROVED"); });
    if (!f.tdsPay.isEmpty())
        addChip(QStringLiteral("chipTdsPay"), QStringLiteral("TDS Pay: ") + f.tdsPay,
                [](Filters &x) { x.tdsPay.clear(); });
    if (!f.vendorPay.isEmpty())
        addChip(QStringLiteral("chipVendorPay"), QStringLiteral("Vendor Pay: ") + f.vendorPay,
                [](Filters &x) { x.vendorPay.clear(); });
    if (!f.associatePay.isEmpty())
        addChip(QStringLiteral("chipAssociatePay"),
                QStringLiteral("Associate Pay: ") + f.associatePay,
                [](Filters &x) { x.associatePay.clear(); });
    // One chip stands for both bounds, and closing it clears both. With only a start of 1 April
    // 2024 it reads "Dates: 01-04-2024 → …".
    if (f.from.isValid() || f.to.isValid()) {
        const QString from = f.from.isValid() ? shownDate(f.from) : QStringLiteral("…");
        const QString to = f.to.isValid() ? shownDate(f.to) : QStringLiteral("…");
        addChip(QStringLiteral("chipDates"),
                QStringLiteral("Dates: ") + from + QStringLiteral(" → ") + to, [](Filters &x) {
                    x.from = QDate();
                    x.to = QDate();
                });
    }
    // The new chips show once the event loop has run.
    QTimer::singleShot(0, this, [this] { fitChips(); });
}

QCoro::Task<> BuyShareListScreen::pickBound(bool from)
{
    QPointer<BuyShareListScreen> self(this);
    const QDate current = from ? filters().from : filters().to;
    // The picker opens on the bound already set, or on today's date when there is none.
    const QDate initial = current.isValid() ? current : date_utils::todayIst();
    const std::optional<QDate> picked =
        co_await date_pick::pickDate(this, initial, kFirstPickable, kLastPickable);
    // No date came back, or the screen went away while the picker was open; the filters stay
    // untouched in both cases.
    if (!self || !picked)
        co_return;
    // Read again after the wait, because the filters may have changed while the picker was open. A
    // copy taken before it would undo that change.
    Filters f = filters();
    (from ? f.from : f.to) = *picked;
    f.query = m_search->text();
    setFilters(f);
}

// ---- Loading

QCoro::Task<> BuyShareListScreen::loadUserRole()
{
    QPointer<BuyShareListScreen> self(this);
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<std::optional<QString>> reading = purchase_list_ui::readCrmRole();
    const std::optional<QString> role = co_await std::move(reading);
    if (!self)
        co_return;
    // A role that could not be read counts as not being an administrator, and so does any spelling
    // other than "ADMIN".
    m_isAdmin = role && *role == QLatin1String("ADMIN");
    m_exportButton->setVisible(m_isAdmin);
}

QCoro::Task<> BuyShareListScreen::loadPermissions()
{
    QPointer<BuyShareListScreen> self(this);
    const purchase_list_ui::RowRights rights = co_await purchase_list_ui::readRowRights();
    if (!self)
        co_return;
    // The rights go to the model, not to a member of the screen, so whatever draws the row buttons
    // has to take them from there.
    m_model->setPermissions(rights.canReverse, rights.canDelete);
}

QCoro::Task<> BuyShareListScreen::load()
{
    // The reader applies the current filters on its threads; the rows use its answers if the
    // filters still hold when they arrive.
    const Filters readWith = filters();
    // The test catches its own copy of the filters, because it runs on the reader's threads while
    // the user may be changing the proxy's filters.
    m_reader.setAccept([readWith](const SharePurchase &p) { return passesFilters(p, readWith); });
    return m_loader->load<SharePurchase>(
        [] { return CRMService::fetchSharePurchasesBody(); }, m_reader,
        [this, readWith](register_core::ReadRows<SharePurchase> &&rows) {
            showPurchases(std::move(rows), readWith);
        });
}

void BuyShareListScreen::showPurchases(register_core::ReadRows<SharePurchase> &&rows,
                                       const Filters &readWith)
{
    Filters current = filters();
    // The search text is made equal first, so typing during a load does not waste the reader's
    // answers. A load started with status "APPROVED" keeps them if the user has since typed "abc",
    // but not if the status is now "REJECTED"; the proxy then gets no ready answers.
    current.query = readWith.query;
    if (current == readWith)
        m_proxy->useAcceptedRowsOnReset(std::move(rows.accepted));
    // Comes after the accepted rows were handed over, for two reasons: the proxy uses them in the
    // reset that this call sets off, and rows is moved away here as a whole.
    m_model->setPurchases(std::move(rows));
    // Puts the text now in the field into the filters, and brings the controls, the chips and the
    // body in line with the new rows.
    applySearch(m_search->text());
}

// ---- Export

QCoro::Task<> BuyShareListScreen::exportToExcel()
{
    // The flag stops a second export while the first is still waiting; the disabled button shows
    // the same to the user.
    if (m_exporting)
        co_return;
    QPointer<BuyShareListScreen> self(this);
    m_exporting = true;
    m_exportButton->setEnabled(false);
    // Kept outside the try block so that success and failure both pass through the lines that
    // reset the flag and the button. An early exit from the handler would leave the export locked.
    QString failure;
    try {
        co_await purchase_list_export::exportPurchases(this, shownPurchases());
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    if (!self)
        co_return;
    m_exporting = false;
    m_exportButton->setEnabled(true);
    if (!failure.isEmpty())
        showError(this, QStringLiteral("Export Failed: ") + failure);
}

// ---- Navigation

QCoro::Task<> BuyShareListScreen::openNewEntry()
{
    QPointer<BuyShareListScreen> self(this);
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    const QString route = purchase_routes::buy();
    const QVariant result = co_await navigator->push(route);
    // The form closes with true after a save. Leaving it without one keeps the rows as they are
    // and spares a full reload.
    if (self && result.toBool())
        detach(load());
}

QCoro::Task<> BuyShareListScreen::openDeletedPurchases()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    const QString route = purchase_list_routes::deletedPurchases();
    // Nothing of this screen is used after the wait, so no QPointer is held here.
    co_await navigator->push(route);
}

// ---- Row actions

const SharePurchase *BuyShareListScreen::purchase(qint64 id) const
{
    // Gives null once the id has left the model. The pointer leads into the model's own rows,
    // which a load or a removal can take away, so callers copy what they need before a co_await.
    const int row = m_model->rowOf(id);
    return row < 0 ? nullptr : &m_model->purchaseAt(row);
}

void BuyShareListScreen::onCellTriggered(const QModelIndex &index, int hit, const QRect &cellRect)
{
    // From here on the id stands for the row. The index may point to another purchase, or to none,
    // after a reload or a new sort.
    const qint64 id = index.data(PurchaseIdRole).toLongLong();
    // A busy row ignores every click, copying the deal code included.
    if (isBusy(id))
        return;
    switch (PurchaseListDelegate::Hit(hit)) {
    case PurchaseListDelegate::Hit::CopyCode:
        copyable_code::copyCodeToClipboard(this, index.data(Qt::DisplayRole).toString(),
                                           QStringLiteral("Deal code"));
        break;
    case PurchaseListDelegate::Hit::Delivery:
        // The cell's rectangle is in viewport coordinates, while the menu needs a screen position;
        // the lower left corner puts it just under the cell.
        openDeliveryMenu(id, m_table->view()->viewport()->mapToGlobal(cellRect.bottomLeft()));
        break;
    case PurchaseListDelegate::Hit::ViewDealNote:
        detach(openDealNote(id));
        break;
    case PurchaseListDelegate::Hit::Reverse:
        detach(handleReverse(id));
        break;
    case PurchaseListDelegate::Hit::Delete:
        detach(handleDelete(id));
        break;
    // Hits for which this list has no action. With no default label, a compiler can warn when a
    // new Hit is left out of the switch.
    case PurchaseListDelegate::Hit::Restore:
    case PurchaseListDelegate::Hit::Purge:
    case PurchaseListDelegate::Hit::Button:
    case PurchaseListDelegate::Hit::None:
        break;
    }
}

void BuyShareListScreen::openDeliveryMenu(qint64 id, const QPoint &globalPos)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("deliveryMenu"));
    // popup() returns at once, so nobody here could delete the menu afterwards; it deletes itself
    // on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *inProcess = menu->addAction(QStringLiteral("In-process"));
    inProcess->setObjectName(QStringLiteral("deliveryInProcess"));
    QAction *received = menu->addAction(QStringLiteral("Received In DP"));
    received->setObjectName(QStringLiteral("deliveryReceived"));
    // Every share received: there is nothing left to record.
    if (const SharePurchase *p = purchase(id); p && !purchase_list::canMarkReceived(*p)) {
        received->setEnabled(false);
        received->setToolTip(QStringLiteral("All shares have been received"));
        // A QMenu does not show the tool tips of its actions unless told to, and the reason for
        // the disabled entry would go unseen.
        menu->setToolTipsVisible(true);
    }
    // Both entries pass only the id, and their handlers look the purchase up again, since a load
    // may replace the rows while the menu is open.
    connect(inProcess, &QAction::triggered, this, [this, id] { detach(setInProcess(id)); });
    connect(received, &QAction::triggered, this, [this, id] { detach(markReceived(id)); });
    menu->popup(globalPos);
}

QCoro::Task<> BuyShareListScreen::setInProcess(qint64 id)
{
    // Tested again although onCellTriggered() did so: the purchase may have gone or become busy
    // while the menu was open.
    if (!purchase(id) || isBusy(id))
        co_return;
    QPointer<BuyShareListScreen> self(this);
    const QString state = QStringLiteral("IN_PROCESS");
    const RowTexts texts{QStringLiteral("Status Updated"), QStringLiteral("the delivery change"),
                         QStringLiteral("saved"),
                         QStringLiteral("Could not update the delivery status")};
    // Gives guardedRowRequest the means to mark the row busy and free it again. It catches the
    // model and the id, not the screen.
    const auto busy = [model = m_model, id](bool on) { model->setBusy(id, on); };
    const auto request = [id, state] { return CRMService::updateDeliveryStatus(id, state); };
    // After a time-out: saved when the purchase reads the new state.
    const send::CheckStep check = purchase_list_ui::listCheck(
        [] { return CRMService::fetchSharePurchases(); },
        [id, state](const QList<QJsonObject> &records) {
            // Only the record with this id decides, and its text must match exactly. A purchase
            // missing from the list counts as not saved.
            for (const QJsonObject &record : records)
                if (net::readRecordId(record.value(QStringLiteral("id"))) == id)
                    return record.value(QStringLiteral("delivery_status")).toString() == state;
            return false;
        });
    // Asked for by purchase and action. handleDelete() uses the name "delete", so the two kinds of
    // request on one purchase do not share a guard.
    send::SendGuard *guard = m_sends->guard(id, QStringLiteral("delivery"), texts);
    const std::optional<send::Outcome> outcome = co_await purchase_list_ui::guardedRowRequest(
        this, guard, busy, request, check, std::nullopt);
    if (!self || !outcome)
        co_return;
    if (outcome->ok()) {
        // On success the row is changed in place, without reading the whole report again.
        m_model->setDeliveryStatus(id, state);
        refreshBody();
    }
    // When it stays unclear whether the server took the change, the report is read again so that
    // the rows show what the server holds.
    if (purchase_list_ui::tellOutcome(this, *outcome, texts) == RowOutcome::Unknown)
        detach(load());
}

QCoro::Task<> BuyShareListScreen::markReceived(qint64 id)
{
    const SharePurchase *p = purchase(id);
    // Applies the same rule that greys out the menu entry, as the shares may all have been
    // received since the menu was opened.
    if (!p || isBusy(id) || !purchase_list::canMarkReceived(*p))
        co_return;
    QPointer<BuyShareListScreen> self(this);
    DealQuantityDialog::Config config;
    config.objectName = QStringLiteral("markReceivedDialog");
    config.title = QStringLiteral("Mark Received");
    config.icon = QStringLiteral("inventory");
    config.quantityLabel = QStringLiteral("Quantity received");
    config.datePrefix = QStringLiteral("Received date: ");
    config.fallbackError = QStringLiteral("Failed to record receipt");
    config.send = [id](qint64 quantity, QString date) {
        return CRMService::markPurchaseReceived(id, quantity, std::move(date));
    };
    // After a time-out: recorded when the purchase reads the shares as received.
    config.check = [id, before = p->receivedQuantity](qint64 quantity) {
        // The count before the receipt is copied when the dialog is set up. With 40 received
        // before and 25 entered, the target is 65, and the receipt counts as recorded once the
        // server reads 65 or more; a further receipt booked meanwhile does not spoil the answer.
        // The trailing call starts the step at once, so config.check returns a running check.
        return purchase_list_ui::listCheck(
            [] { return CRMService::fetchSharePurchases(); },
            [id, target = before + quantity](const QList<QJsonObject> &records) {
                // Going through QVariant reads the quantity from a number as well as from numeric
                // text. A purchase that is not in the list gives false.
                for (const QJsonObject &record : records)
                    if (net::readRecordId(record.value(QStringLiteral("id"))) == id)
                        return record.value(QStringLiteral("received_quantity"))
                                   .toVariant()
                                   .toDouble() >= double(target);
                return false;
            })();
    };
    // The remaining quantity is taken from p here, before the wait; p must not be used after it.
    // The QPointer notices if the dialog is deleted along with the screen, its parent.
    QPointer<DealQuantityDialog> dialog =
        new DealQuantityDialog(std::move(config), purchase_list::remainingQuantity(*p), this);
    const int result = co_await recovery_dialogs::run(dialog);
    if (!self)
        co_return;
    // Serves both ways an answer can come: the dialog's result, and its signal when the dialog was
    // closed too early. With both flags false it does nothing.
    const auto onOutcome = [this](bool recorded, bool unknown) {
        if (recorded) {
            showInfo(this, QStringLiteral("Receipt recorded"));
            detach(load());
        } else if (unknown) {
            showUnknownOutcome(this,
                               purchase_screens::unknownOutcomeText(QStringLiteral("the receipt"),
                                                                    QStringLiteral("recorded")));
            detach(load());
        }
    };
    // Any other result, such as a plain cancel, reports nothing here.
    if (result == QDialog::Accepted)
        onOutcome(true, false);
    else if (result == DealQuantityDialog::UnknownOutcome)
        onOutcome(false, true);
    if (!dialog)
        co_return;
    if (dialog->isSaving()) {
        // Cancelled while the receipt was being sent: its answer still decides.
        connect(dialog, &DealQuantityDialog::saveFinished, this,
                [onOutcome, dialog](bool recorded, bool unknown) {
                    // The dialog lives on, closed, until its request is answered, and is deleted
                    // only now. With the screen as the receiver, the connection ends if the screen
                    // goes first.
                    onOutcome(recorded, unknown);
                    if (dialog)
                        dialog->deleteLater();
                });
    } else {
        dialog->deleteLater();
    }
}

QCoro::Task<> BuyShareListScreen::openDealNote(qint64 id)
{
    const SharePurchase *p = purchase(id);
    if (!p || !p->buyDealNotePdf || p->buyDealNotePdf->isEmpty())
        co_return;
    QPointer<BuyShareListScreen> self(this);
    // Copied because the wait below may outlast the row that p points to.
    const QString address = *p->buyDealNotePdf;
    QString failure;
    try {
        co_await media_auth::openRemoteDocument(this, address);
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    // Reported after the try block, and only if the screen is still there to show it.
    if (self && !failure.isEmpty())
        showError(this, QStringLiteral("Could not open deal note: ") + failure);
}

QCoro::Task<> BuyShareListScreen::handleReverse(qint64 id)
{
    const SharePurchase *p = purchase(id);
    if (!p || isBusy(id))
        co_return;
    QPointer<BuyShareListScreen> self(this);
    // Copied before the wait, as a load may replace the rows while the sheet is open.
    const QString code = p->dealCode;
    const QString kind = QStringLiteral("BUY");
    // Marked by hand, since this action does not go through guardedRowRequest. The matching call
    // after the sheet has to run whether or not the deal was reversed, or the row would stay
    // locked.
    m_model->setBusy(id, true);
    const bool reversed = co_await deal_reversal_sheet::showDealReversalSheet(this, code, id, kind);
    if (!self)
        co_return;
    m_model->setBusy(id, false);
    // A reversal touches more than one field of the purchase, so the report is read again rather
    // than patched; closing the sheet without one changes nothing.
    if (reversed)
        detach(load());
}

QCoro::Task<> BuyShareListScreen::handleDelete(qint64 id)
{
    const SharePurchase *p = purchase(id);
    if (!p || isBusy(id))
        co_return;
    QPointer<BuyShareListScreen> self(this);
    const QString code = p->dealCode;
    // Only put together here; guardedRowRequest gets it as its last argument, where setInProcess()
    // passes none and so asks nothing.
    const purchase_list_ui::Question question{
        QStringLiteral("Delete Record?"),
        QStringLiteral("Are you sure you want to delete deal ") + code + QStringLiteral("?"),
        QStringLiteral("Delete")};
    const RowTexts texts{QStringLiteral("Deleted successfully"), QStringLiteral("the deletion"),
                         QStringLiteral("carried out"),
                         QStringLiteral("Could not delete deal ") + code};
    const auto busy = [model = m_model, id](bool on) { model->setBusy(id, on); };
    const auto request = [id] { return CRMService::deletePurchase(id); };
    // After a time-out: deleted when the purchase has left the list.
    const send::CheckStep check =
        purchase_list_ui::listCheck([] { return CRMService::fetchSharePurchases(); },
                                    [id](const QList<QJsonObject> &records) {
                                        // Absence is the proof here, the reverse of the check in
                                        // setInProcess(), where a missing purchase means that
                                        // nothing was confirmed.
                                        return !purchase_list_ui::holdsRecord(records, id);
                                    });
    send::SendGuard *guard = m_sends->guard(id, QStringLiteral("delete"), texts);
    const std::optional<send::Outcome> outcome =
        co_await purchase_list_ui::guardedRowRequest(this, guard, busy, request, check, question);
    if (!self || !outcome)
        co_return;
    if (outcome->ok()) {
        // The row is taken out locally by its id, which still fits if the rows were reloaded or
        // sorted during the wait.
        m_model->removePurchase(id);
        refreshBody();
    }
    // After an unclear deletion the row has not been removed above, so a new load settles whether
    // it is still there.
    if (purchase_list_ui::tellOutcome(this, *outcome, texts) == RowOutcome::Unknown)
        detach(load());
}
