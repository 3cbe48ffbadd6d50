/*
 * Lists deleted purchases in a sortable table where a row can be restored or deleted for good.
 * load() fetches the rows into m_model, which the table reads through a sorting proxy, and
 * setLoading() picks the loading, table or error page. The row buttons reach restore() and
 * deleteForever(), which mark the row busy, await the service and start a new load() on success or
 * timeout, so a row leaves the table only through a reload. Each coroutine holds a QPointer to the
 * screen and stops if the screen was destroyed while it waited.
 */
#include "features/crm/purchases/deleted_purchases_screen.h"

#include "core/async.h"
#include "core/json.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/spinner.h"
#include "features/crm/purchases/deleted_purchases_model.h"
#include "features/crm/purchases/purchase_list_delegate.h"
#include "features/crm/purchases/purchase_list_look.h"
#include "features/crm/purchases/purchase_list_model.h"
#include "features/crm/purchases/purchase_list_widgets.h"
#include "features/crm/purchases/purchase_screen_support.h"
#include "features/crm/services/crm_service.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using purchase_list_ui::showError;
using purchase_list_ui::showInfo;
using purchase_list_ui::showUnknownOutcome;

namespace {

// The values are indexes into m_pages, so the constructor must insert the pages in this order.
enum Page { LoadingPage, TablePage, ErrorPage };

} // namespace

DeletedPurchaseScreen::DeletedPurchaseScreen(QWidget *parent)
    : QWidget(parent), m_model(new DeletedPurchasesModel(this)),
      m_proxy(new QSortFilterProxyModel(this)), m_delegate(new PurchaseListDelegate(this)),
      m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("deletedPurchaseScreen"));
    setProperty("purchaseRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(purchase_look::styleSheet());
    m_proxy->setSourceModel(m_model);
    // Column sorting compares the values under this role instead of the displayed text.
    m_proxy->setSortRole(purchase_list::SortKeyRole);

    auto *bar = new PurchaseAppBar(QStringLiteral("Recycle Bin"),
                                   purchase_look::color(purchase_look::binRed), this);

    auto *loadingPage = new QWidget(this);
    loadingPage->setObjectName(QStringLiteral("loadingPage"));
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addWidget(new Spinner(40, 3, theme::color(theme::primary), loadingPage), 0,
                             Qt::AlignCenter);

    ResizableDataTable::Options options;
    options.initialWidths = {220, 420, 120};
    m_table = new ResizableDataTable(QString::fromLatin1(kTableId), m_proxy, options, this);
    m_table->setObjectName(QStringLiteral("deletedTable"));
    QTableView *view = m_table->view();
    view->verticalHeader()->setMinimumSectionSize(purchase_look::rowHeight);
    view->verticalHeader()->setDefaultSectionSize(purchase_look::rowHeight);
    view->setItemDelegate(m_delegate);
    view->setSortingEnabled(true);
    connect(m_delegate, &PurchaseListDelegate::triggered, this,
            [this](const QModelIndex &index, PurchaseListDelegate::Hit hit, const QRect &) {
                // The actions get the purchase id and not the row, because sorting or a reload can
                // move rows while a coroutine waits.
                const qint64 id = index.data(purchase_list::PurchaseIdRole).toLongLong();
                if (hit == PurchaseListDelegate::Hit::CopyCode)
                    copyable_code::copyCodeToClipboard(this, index.data().toString(),
                                                       QStringLiteral("Deal code"));
                else if (hit == PurchaseListDelegate::Hit::Restore)
                    detach(restore(id));
                else if (hit == PurchaseListDelegate::Hit::Purge)
                    detach(deleteForever(id));
            });

    m_error = new ErrorRetryBlock(this);
    connect(m_error, &ErrorRetryBlock::retryRequested, this, [this] { detach(load()); });

    m_pages = new QStackedWidget(this);
    m_pages->insertWidget(LoadingPage, loadingPage);
    m_pages->insertWidget(TablePage, m_table);
    m_pages->insertWidget(ErrorPage, m_error);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_pages, 1);

    setLoading(true);
    detach(load());
}

DeletedPurchaseScreen::~DeletedPurchaseScreen() = default;

// Leaving the loading state reads m_loadError, so load() must set that flag first; otherwise the
// page would reflect the result of the previous load.
void DeletedPurchaseScreen::setLoading(bool loading)
{
    m_loading = loading;
    if (loading)
        m_pages->setCurrentIndex(LoadingPage);
    else
        m_pages->setCurrentIndex(m_loadError ? ErrorPage : TablePage);
}

// Gives an empty string when the id has no row. The actions call it before they await, since a
// reload may remove the row by the time a message needs the code.
QString DeletedPurchaseScreen::dealCodeOf(qint64 id) const
{
    const int row = m_model->rowOf(id);
    return row < 0 ? QString()
                   : json::text(m_model->records().at(row), QStringLiteral("deal_code"));
}

QCoro::Task<> DeletedPurchaseScreen::load()
{
    QPointer<DeletedPurchaseScreen> self(this);
    // Loads can overlap, for example a retry and the reload after a restore; the number lets each
    // reply tell whether it is still the current one.
    const int generation = m_loads.begin();
    setLoading(true);
    const CrmList reply = co_await CRMService::fetchDeletedPurchases();
    if (!self)
        co_return;
    // An outdated reply leaves the loading page alone because the newer load will end it. A
    // current reply that arrives while m_live is not live ends the loading state but its data is
    // dropped. loadFinished is emitted in both cases, so a listener is not left waiting.
    if (!m_loads.isCurrent(generation) || !m_live->isLive()) {
        if (m_loads.isCurrent(generation))
            setLoading(false);
        emit loadFinished();
        co_return;
    }
    if (reply.ok) {
        // A row without a whole-number id cannot be restored or deleted: it is left out.
        QList<QJsonObject> rows;
        // Counting starts from the records the service already skipped, so one message covers both
        // kinds: 1 skipped plus 2 rows with a missing or zero id reports 3.
        int unreadable = reply.skipped;
        for (const QJsonObject &record : reply.value) {
            const std::optional<qint64> id = json::optInteger(record.value(QStringLiteral("id")));
            if (id && *id > 0)
                rows.append(record);
            else
                ++unreadable;
        }
        m_loadError = false;
        m_model->setRecords(rows);
        if (unreadable > 0)
            showError(
                this,
                QString::number(unreadable) +
                    (unreadable == 1
                         ? QStringLiteral(" deleted purchase could not be read and was left out.")
                         : QStringLiteral(
                               " deleted purchases could not be read and were left out.")));
    } else {
        const QString text =
            QStringLiteral("Error: ") + app_messages::describeApiError(reply.error);
        // The error page appears only when there are no rows to keep. If an earlier load left 5
        // rows, they stay in the table and the failure shows only as a message.
        m_loadError = m_model->rowCount() == 0;
        m_error->setMessage(text);
        showError(this, text);
    }
    setLoading(false);
    emit loadFinished();
}

QCoro::Task<> DeletedPurchaseScreen::restore(qint64 id)
{
    // An id without a row, or one with a request in progress, is ignored, so a second click sends
    // nothing.
    if (m_model->rowOf(id) < 0 || m_model->isBusy(id))
        co_return;
    QPointer<DeletedPurchaseScreen> self(this);
    const QString code = dealCodeOf(id);
    m_model->setBusy(id, true);
    const CrmOutcome outcome = co_await CRMService::restorePurchase(id);
    if (!self)
        co_return;
    // Cleared before the outcome is examined, so the row becomes usable again on every result,
    // including a failure that starts no reload.
    m_model->setBusy(id, false);
    if (outcome.ok) {
        showInfo(this, QStringLiteral("Restored"));
        detach(load());
    } else if (purchase_screens::isTimeout(outcome)) {
        // After a timeout the server may or may not have done the work, so neither success nor
        // failure is claimed and the reload shows the actual state.
        showUnknownOutcome(this, purchase_screens::unknownOutcomeText(
                                     QStringLiteral("the restore"), QStringLiteral("carried out")));
        detach(load());
    } else {
        showError(this, purchase_list_ui::failureText(
                            outcome, QStringLiteral("Could not restore deal ") + code));
    }
}

QCoro::Task<> DeletedPurchaseScreen::deleteForever(qint64 id)
{
    if (m_model->rowOf(id) < 0 || m_model->isBusy(id))
        co_return;
    QPointer<DeletedPurchaseScreen> self(this);
    const QString code = dealCodeOf(id);
    const QString title = QStringLiteral("Delete permanently?");
    const QString text = QStringLiteral("Deal ") + (code.isEmpty() ? QStringLiteral("-") : code) +
                         QStringLiteral(" will be deleted for good. This cannot be undone.");
    const QString label = QStringLiteral("Delete forever");
    // Set before the dialog opens, so the same row cannot start a restore or a second confirmation
    // meanwhile. Both the refusal below and the reply have to clear it.
    m_model->setBusy(id, true);
    const bool yes = co_await purchase_list_ui::confirm(this, title, text, label);
    // The screen can be destroyed while the dialog is open; no member may be touched before this
    // check.
    if (!self)
        co_return;
    if (!yes) {
        m_model->setBusy(id, false);
        co_return;
    }
    const CrmOutcome outcome = co_await CRMService::permanentDeletePurchase(id);
    if (!self)
        co_return;
    m_model->setBusy(id, false);
    if (outcome.ok) {
        showInfo(this, QStringLiteral("Deleted permanently"));
        detach(load());
    } else if (purchase_screens::isTimeout(outcome)) {
        showUnknownOutcome(
            this, purchase_screens::unknownOutcomeText(QStringLiteral("the permanent deletion"),
                                                       QStringLiteral("carried out")));
        // The same rule as in restore(): success and timeout reload the list, while any other
        // failure keeps the row and names the deal.
        detach(load());
    } else {
        showError(this, purchase_list_ui::failureText(
                            outcome, QStringLiteral("Could not delete deal ") + code));
    }
}
