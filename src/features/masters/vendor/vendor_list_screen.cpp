/*
 * Shows the vendor directory as a table or, on a narrow window, as cards, with search, exports,
 * and adding, editing and deleting. VendorListModel holds the loaded vendors, and one
 * RegisterProxy filters them for both views, so a search applies whichever is on show.
 * LoadedStateView tracks the phase of loading, and refreshBody brings the count, export buttons
 * and visible page into line with model, proxy and phase. A saved form or a delete doesn't touch
 * the rows directly: it runs load again, which reads the whole directory. The coroutines hold a
 * QPointer to the screen because it can be destroyed while they wait.
 */
#include "features/masters/vendor/vendor_list_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/register/register_proxy.h"
#include "core/register/register_view.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/utils/media_auth.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/resizable_data_table.h"
#include "features/masters/masters_routes.h"
#include "features/masters/vendor/vendor_card_delegate.h"
#include "features/masters/vendor/vendor_export_helper.h"
#include "features/masters/vendor/vendor_list_delegate.h"
#include "features/masters/vendor/vendor_list_model.h"
#include "features/masters/vendor/vendor_service.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Page indexes in m_body. The constructor must insert the pages in this order, since inserting at
// an index past the end merely appends.
enum BodyPage { TablePage, CardsPage, NoMatchPage };

QWidget *emptyState(QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("vendorEmptyState"));
    auto *l = new QVBoxLayout(w);
    l->addStretch();
    auto *icon = new QLabel(w);
    icon->setPixmap(icons::icon(QStringLiteral("folder_open"), QColor(0xB0, 0xBE, 0xC5), 64)
                        .pixmap(64, 64));
    l->addWidget(icon, 0, Qt::AlignCenter);
    auto *title = new QLabel(QStringLiteral("No vendors found"), w);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
    l->addWidget(title, 0, Qt::AlignCenter);
    auto *hint = new QLabel(QStringLiteral("Click the + button to add a new vendor."), w);
    hint->setStyleSheet(QStringLiteral("color: #777;"));
    l->addWidget(hint, 0, Qt::AlignCenter);
    l->addStretch();
    return w;
}

} // namespace

// The order matters: the toolbar, body and state view must exist before the first refreshBody,
// which reads all three. The load starts last, when the views and connections are ready for its
// answer.
VendorListScreen::VendorListScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("vendorListScreen"));
    m_delete = new send::SendGuard(this, {QStringLiteral("the vendor"), QStringLiteral("deleted")});
    m_model = new VendorListModel(this);
    m_proxy = new RegisterProxy(this);
    m_proxy->setSourceModel(m_model);
    // One set of column sizes is shared by the header and the delegate, so both work from the same
    // widths.
    m_sizes = new TableColumnSizes(VendorListModel::columns(), QStringLiteral("vendor_list_screen"),
                                   this);
    m_sizes->load();

    m_pdf = new HeaderIconButton(QStringLiteral("picture_as_pdf"), QColor(0xC6, 0x28, 0x28));
    m_pdf->setObjectName(QStringLiteral("exportPdfButton"));
    m_pdf->setToolTip(QStringLiteral("Export to PDF"));
    m_excel = new HeaderIconButton(QStringLiteral("table_chart"), QColor(0x2E, 0x7D, 0x32));
    m_excel->setObjectName(QStringLiteral("exportExcelButton"));
    m_excel->setToolTip(QStringLiteral("Export to Excel"));
    // Both exports take the model's vendors, not the proxy's: the whole loaded directory goes out
    // even while a search hides part of it.
    connect(m_pdf, &QAbstractButton::clicked, this,
            [this] { detach(VendorExportHelper::exportPdf(this, m_model->vendors())); });
    connect(m_excel, &QAbstractButton::clicked, this,
            [this] { detach(VendorExportHelper::exportExcel(this, m_model->vendors())); });
    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Vendor Management");
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    bar.trailingActions = {m_pdf, m_excel};
    auto *appBar = new CommonAppBar(bar, this);

    auto *content = new QWidget(this);
    auto *cl = new QVBoxLayout(content);
    cl->setContentsMargins(12, 10, 12, 0);
    cl->setSpacing(8);
    cl->addWidget(buildToolbar());
    m_body = new QStackedWidget(content);

    m_table = new QTableView(m_body);
    m_table->setObjectName(QStringLiteral("vendorTable"));
    m_table->setModel(m_proxy);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setShowGrid(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->verticalHeader()->hide();
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setMouseTracking(true);
    m_delegate = new VendorListDelegate(m_sizes, m_table);
    m_table->setItemDelegate(m_delegate);
    m_header = new ResizableHeaderRow(m_sizes, m_table);
    m_table->setHorizontalHeader(m_header);
    m_header->setFillSection(VendorListModel::Party);
    register_view::setUp(m_table, 44);
    m_body->insertWidget(TablePage, m_table);

    m_cards = new QListView(m_body);
    m_cards->setObjectName(QStringLiteral("vendorCards"));
    m_cards->setModel(m_proxy);
    // A list view shows one column, so indexes from the cards carry column 0. The handlers below
    // therefore use just the row.
    m_cards->setModelColumn(0);
    // Lets the view measure one card and use that size for the rest; it holds as long as the card
    // delegate gives the same size for all rows.
    m_cards->setUniformItemSizes(true);
    m_cards->setSpacing(5);
    m_cards->setFrameShape(QFrame::NoFrame);
    m_cards->setSelectionMode(QAbstractItemView::NoSelection);
    m_cards->setMouseTracking(true);
    // Receives both model and proxy, as the view's indexes belong to the proxy while the vendors
    // lie in the model.
    auto *cardDelegate = new VendorCardDelegate(m_model, m_proxy, m_cards);
    m_cards->setItemDelegate(cardDelegate);
    m_body->insertWidget(CardsPage, m_cards);

    auto *noMatch = new QWidget(m_body);
    auto *nl = new QVBoxLayout(noMatch);
    nl->addStretch();
    auto *noMatchIcon = new QLabel(noMatch);
    noMatchIcon->setPixmap(icons::icon(QStringLiteral("search_off"), QColor(0xB0, 0xBE, 0xC5), 56)
                               .pixmap(56, 56));
    nl->addWidget(noMatchIcon, 0, Qt::AlignCenter);
    m_noMatch = new QLabel(noMatch);
    m_noMatch->setObjectName(QStringLiteral("noMatchText"));
    // The label quotes what the user typed. Left to detect the format itself, it would render a
    // query such as "<b>x</b>" as markup instead of showing it.
    m_noMatch->setTextFormat(Qt::PlainText);
    nl->addWidget(m_noMatch, 0, Qt::AlignCenter);
    auto *clearSearch = new QPushButton(QStringLiteral("Clear search"), noMatch);
    clearSearch->setObjectName(QStringLiteral("clearSearchButton"));
    clearSearch->setFlat(true);
    connect(clearSearch, &QPushButton::clicked, this, [this] { setSearch({}); });
    nl->addWidget(clearSearch, 0, Qt::AlignCenter);
    nl->addStretch();
    m_body->insertWidget(NoMatchPage, noMatch);
    cl->addWidget(m_body, 1);

    // Wraps the toolbar and body together, so the search field belongs to the content whose
    // loading state is shown.
    m_state = new LoadedStateView(content, this);
    m_state->setFailureTitle(QStringLiteral("Couldn't load vendors"));
    m_state->setEmptyWidget(emptyState(this));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    connect(m_state, &LoadedStateView::phaseChanged, this, [this] { refreshBody(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    layout->addWidget(m_state, 1);

    // In no layout: it floats over the lower right corner. placeAddButton gives it its position on
    // each resize, and raise keeps it above the widgets the layout manages.
    m_add = new QPushButton(QStringLiteral("+  Add Vendor"), this);
    m_add->setObjectName(QStringLiteral("addVendorButton"));
    m_add->setStyleSheet(QStringLiteral(
        "QPushButton { background: #3949ab; color: white; border-radius: 22px; padding: 0 20px;"
        " font-weight: 600; }"));
    m_add->setFixedHeight(44);
    m_add->raise();
    connect(m_add, &QPushButton::clicked, this, [this] { detach(openForm(std::nullopt)); });

    // The view's row is a proxy row; with a search or sort in force it differs from the model's,
    // so it is mapped first. In a filtered list row 0 may be vendor 7 of the model. The vendor is
    // copied into the coroutine and outlives a reload of the model.
    const auto open = [this](const QModelIndex &index) {
        const QModelIndex source = m_proxy->mapToSource(index);
        if (source.isValid())
            detach(openForm(m_model->vendorAt(source.row())));
    };
    connect(m_table, &QAbstractItemView::clicked, this, [this, open](const QModelIndex &index) {
        // The view emits clicked even when the delegate has handled the release. Without this
        // test, pressing delete or a document chip would open the form as well.
        if (index.column() != VendorListModel::Actions && index.column() != VendorListModel::Files)
            open(index);
    });
    connect(m_delegate, &VendorListDelegate::editClicked, this, open);
    connect(m_delegate, &VendorListDelegate::deleteClicked, this, [this](const QModelIndex &i) {
        const QModelIndex source = m_proxy->mapToSource(i);
        if (source.isValid())
            detach(confirmDelete(m_model->vendorAt(source.row())));
    });
    connect(m_delegate, &VendorListDelegate::fileClicked, this,
            [this](const QModelIndex &, const QString &path) {
                detach(media_auth::openRemoteDocument(this, path));
            });
    connect(cardDelegate, &VendorCardDelegate::cardClicked, this, open);
    connect(cardDelegate, &VendorCardDelegate::editClicked, this, open);
    connect(cardDelegate, &VendorCardDelegate::deleteClicked, this,
            [this](const QModelIndex &i) {
                const QModelIndex source = m_proxy->mapToSource(i);
                if (source.isValid())
                    detach(confirmDelete(m_model->vendorAt(source.row())));
            });
    connect(cardDelegate, &VendorCardDelegate::fileClicked, this,
            [this](const QModelIndex &, const QString &path) {
                detach(media_auth::openRemoteDocument(this, path));
            });
    // A reset, sort or filter change in the proxy can alter how many rows show, so these signals
    // all lead to refreshBody.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] { refreshBody(); });
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, [this] { refreshBody(); });
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] { refreshBody(); });
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, [this] { refreshBody(); });
    // Sets the starting state, "0 vendors" with the exports off, before the first answer arrives.
    refreshBody();
    detach(load());
}

VendorListScreen::~VendorListScreen()
{
    // The child objects are destroyed after this destructor's body, in the base class. The proxy
    // may still signal as its source model goes, and refreshBody would then run on a screen whose
    // own part is already gone.
    m_proxy->disconnect(this);
}

// Creates the search field, clear button and count pill that refreshBody and resizeEvent use, so
// the constructor calls it early. The bar gets its parent when it is added to the layout.
QWidget *VendorListScreen::buildToolbar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("vendorToolbar"));
    auto *l = new QHBoxLayout(bar);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    m_search = new QLineEdit(bar);
    m_search->setObjectName(QStringLiteral("vendorSearch"));
    m_search->setPlaceholderText(
        QStringLiteral("Search by Party Name, Vendor Code, Associate, Sales Person, RM"));
    l->addWidget(m_search, 1);
    m_clear = new QToolButton(bar);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setIcon(icons::icon(QStringLiteral("close")));
    m_clear->setAutoRaise(true);
    m_clear->hide();
    l->addWidget(m_clear);
    m_count = new PillLabel(QString(), bar);
    m_count->setObjectName(QStringLiteral("vendorCount"));
    l->addWidget(m_count);
    auto *refresh = new QToolButton(bar);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setIcon(icons::icon(QStringLiteral("refresh")));
    refresh->setFixedSize(36, 36);
    l->addWidget(refresh);
    // The single route by which a query reaches the proxy: typing, both clear buttons and
    // setSearch all change the field's text.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        m_proxy->setQuery(text);
        // Needed besides the proxy's signals: going from "xy" to "xyz" with no match either time
        // moves no row, yet the quoted query must change.
        refreshBody();
    });
    connect(m_clear, &QToolButton::clicked, this, [this] { setSearch({}); });
    connect(refresh, &QToolButton::clicked, this, [this] { detach(load()); });
    return bar;
}

void VendorListScreen::setSearch(const QString &text)
{
    m_search->setText(text);
}

// Gives "3 of 12" when a search hides rows, otherwise "1 vendor", "12 vendors" or "0 vendors". A
// search that matches everything reads like no search.
QString VendorListScreen::countText(qsizetype shown, qsizetype loaded)
{
    if (shown != loaded)
        return QStringLiteral("%1 of %2").arg(shown).arg(loaded);
    return QStringLiteral("%1 %2").arg(loaded).arg(loaded == 1 ? QStringLiteral("vendor")
                                                               : QStringLiteral("vendors"));
}

// Idle counts as loading, since no answer has come in yet.
bool VendorListScreen::isLoading() const
{
    return m_state->phase() == LoadedStateView::Phase::Idle ||
           m_state->phase() == LoadedStateView::Phase::Loading;
}

// Can be called at any time and as often as needed: it derives everything from the current counts,
// phase and m_narrow, and keeps nothing itself.
void VendorListScreen::refreshBody()
{
    const int loaded = m_model->rowCount();
    const int shown = m_proxy->rowCount();
    const bool rows = m_state->phase() == LoadedStateView::Phase::Rows;
    // Needs a phase of Rows as well as vendors: rows kept from an earlier load are not enough to
    // export.
    m_pdf->setEnabled(rows && loaded > 0);
    m_excel->setEnabled(rows && loaded > 0);
    m_count->setText(countText(shown, loaded));
    // An empty directory is not a failed search. With 12 loaded and 0 shown the no-match page
    // appears; with 0 loaded the normal page stays, and the state view deals with the emptiness.
    if (shown == 0 && loaded > 0) {
        m_noMatch->setText(QStringLiteral("No vendors match \"%1\"").arg(m_search->text().trimmed()));
        m_body->setCurrentIndex(NoMatchPage);
    } else {
        m_body->setCurrentIndex(m_narrow ? CardsPage : TablePage);
    }
}

// At least 150 wide and 20 pixels from the right and bottom edges. On a 1000 by 700 screen a
// button 150 wide lies at 830, 636.
void VendorListScreen::placeAddButton()
{
    const QSize hint = m_add->sizeHint();
    m_add->resize(std::max(hint.width(), 150), 44);
    m_add->move(width() - m_add->width() - 20, height() - m_add->height() - 20);
    m_add->raise();
}

void VendorListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool narrow = event->size().width() < kNarrowBelow;
    // Views and placeholder are switched just when the width crosses kNarrowBelow, not at each
    // step of a drag. A width of exactly kNarrowBelow counts as wide.
    if (narrow != m_narrow) {
        m_narrow = narrow;
        m_search->setPlaceholderText(
            narrow ? QStringLiteral("Search vendors")
                   : QStringLiteral("Search by Party Name, Vendor Code, Associate, Sales Person, RM"));
        refreshBody();
    }
    // Runs on each resize, not just on a switch, because no layout moves the button.
    placeAddButton();
}

QCoro::Task<> VendorListScreen::load()
{
    QPointer<VendorListScreen> self(this);
    // The one directory again: a failed reload keeps it on show, not current (its exports are
    // off until a load succeeds).
    const int load = m_state->beginReload();
    try {
        QCoro::Task<json::ListResult<Vendor>> fetching = VendorService::fetch();
        const json::ListResult<Vendor> result = co_await std::move(fetching);
        // Refresh can be pressed while an earlier load is still running. The number from
        // beginReload identifies this run, and an answer that has been overtaken is dropped before
        // it can replace newer rows.
        if (!self || !m_state->isCurrent(load))
            co_return;
        // The rows go in before succeed: a phase change calls refreshBody, which must count the
        // new vendors and not the old ones.
        m_model->setVendors(result.items);
        m_state->succeed(load, result.items.size(), result.skipped);
    } catch (const std::exception &e) {
        // The model is left alone on failure, so the rows from the last good load remain in it.
        if (self)
            m_state->fail(load, e);
    }
    // Covers a reload that ends in the phase it began with, where phaseChanged can't be relied on
    // to update the count and exports.
    if (self)
        refreshBody();
}

// Without a vendor this opens the form for adding, with one the form for editing. The coroutine
// then waits until the form closes.
QCoro::Task<> VendorListScreen::openForm(std::optional<Vendor> vendor)
{
    QPointer<VendorListScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QVariantMap args;
    QString route = masters_routes::createVendors();
    if (vendor) {
        route = masters_routes::editVendor();
        // The vendor travels by value inside the QVariant, so the form works on its own copy and
        // not on the model's row.
        args.insert(QLatin1String(masters_routes::argVendor), QVariant::fromValue(*vendor));
    }
    QCoro::Task<QVariant> pushing = nav->push(route, args);
    const QVariant result = co_await std::move(pushing);
    // A form closed without saving returns no true value, and the list is left as it is. After a
    // save the reload brings in the stored values.
    if (self && result.toBool()) {
        QCoro::Task<> reloading = load();
        co_await std::move(reloading);
    }
}

// Takes the vendor by value because the question may stay open for a while, and a reload meanwhile
// would replace the model's row.
QCoro::Task<> VendorListScreen::confirmDelete(Vendor vendor)
{
    QPointer<VendorListScreen> self(this);
    QCoro::Task<bool> asking = confirm_dialog::ask(
        this, QStringLiteral("Delete Vendor"),
        QStringLiteral("Are you sure you want to delete '%1'? This action cannot be undone.")
            .arg(vendor.partyName),
        QStringLiteral("Delete"));
    const bool yes = co_await std::move(asking);
    // Nothing has been sent yet, so a refusal, or a screen closed during the question, ends here
    // without effect.
    if (!self || !yes)
        co_return;
    const qint64 id = vendor.id;
    // Captures the id alone, so the step depends on neither the screen nor this coroutine's
    // vendor.
    send::SendStep step = [id](QString) { return send::outcomeOf(VendorService::remove(id)); };
    // The fingerprint is built from the id: asking again for the same vendor gives the same one,
    // while another vendor gives a different one.
    auto sending = m_delete->run(send::fingerprint(QByteArray::number(id)), step);
    const send::Outcome sent = co_await std::move(sending);
    // After a time-out the list read again shows whether it went.
    if (!self || !(sent.ok() || sent.timedOut))
        co_return;
    // A time-out gets no success message, as the outcome is unknown; it goes straight to the
    // reload. Other failures have already returned above, leaving the list unread.
    if (sent.ok())
        app_messages::showSuccessMessage(QStringLiteral("Vendor deleted successfully"));
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
}
