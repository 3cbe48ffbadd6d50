/*
 * Shows the deleted purchases in a sortable table and carries out the two requests a row offers. A
 * click in the delegate reaches restore() or deleteForever(), which take the row's texts from the
 * model and hand everything to requestForRow(). That coroutine keeps the row busy, sends through
 * the guard of that row and action, and starts load() again unless the request was refused. load()
 * fills the model through the shared loader, which also drives the loading and error view.
 */
#include "features/deals/screens/deleted_purchase_screen.h"

#include "core/async.h"
#include "core/json.h"
#include "core/session/live_state.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/screen_layout.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/models/deleted_purchases_model.h"
#include "features/deals/models/purchase_list_model.h"
#include "features/deals/purchase_list_look.h"
#include "features/deals/widgets/purchase_list_delegate.h"
#include "features/deals/widgets/purchase_list_widgets.h"

#include <QHeaderView>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

using purchase_list_ui::RowOutcome;
using purchase_list_ui::RowTexts;

namespace {

// The request of a row of the bin through its guard, the row busy meanwhile (and while question
// is asked); after a time-out the bin is fetched again and the request counts as carried out
// when the row has left it. The bin is reloaded unless the request was refused.
QCoro::Task<> requestForRow(DeletedPurchaseScreen *screen, send::SendGuard *guard, qint64 id,
                            std::function<QCoro::Task<CrmOutcome>()> request,
                            std::optional<purchase_list_ui::Question> question, RowTexts texts)
{
    // The screen can be closed while the request runs, so it is tested through this pointer before
    // it is used again.
    QPointer<DeletedPurchaseScreen> self(screen);
    const auto busy = [model = screen->model(), id](bool on) { model->setBusy(id, on); };
    // A restore and a permanent deletion both take the record out of the bin, so one check serves
    // both: the id missing from a freshly fetched list means the request went through.
    const send::CheckStep check =
        purchase_list_ui::listCheck([] { return CRMService::fetchDeletedPurchases(); },
                                    [id](const QList<QJsonObject> &records) {
                                        return !purchase_list_ui::holdsRecord(records, id);
                                    });
    const std::optional<send::Outcome> outcome =
        co_await purchase_list_ui::guardedRowRequest(screen, guard, busy, request, check, question);
    // Without an outcome there is nothing to tell, and the list stays as it is.
    if (!self || !outcome)
        co_return;
    // A refusal leaves the bin unchanged, so only other outcomes need a reload. It is detached, so
    // this coroutine ends without waiting for the new list.
    if (purchase_list_ui::tellOutcome(screen, *outcome, texts) != RowOutcome::Refused)
        detach(screen->load());
}

} // namespace

DeletedPurchaseScreen::DeletedPurchaseScreen(QWidget *parent)
    : QWidget(parent), m_model(new DeletedPurchasesModel(this)),
      m_proxy(new QSortFilterProxyModel(this)), m_delegate(new PurchaseListDelegate(this)),
      m_live(new LiveState(this, this)), m_sends(new purchase_list_ui::RowSendGuards(this))
{
    setObjectName(QStringLiteral("deletedPurchaseScreen"));
    setProperty("purchaseRole", QStringLiteral("page"));
    // A QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(purchase_look::styleSheet());
    m_proxy->setSourceModel(m_model);
    // Sorting compares the values under this role, not the displayed text.
    m_proxy->setSortRole(purchase_list::SortKeyRole);

    auto *bar = new PurchaseAppBar(QStringLiteral("Recycle Bin"),
                                   purchase_look::color(purchase_look::binRed), this);

    ResizableDataTable::Options options;
    options.initialWidths = {220, 420, 120};
    options.fillColumn = 1; // the purchase and who deleted it take the rest of the window
    m_table = new ResizableDataTable(QString::fromLatin1(kTableId), m_proxy, options, this);
    m_table->setObjectName(QStringLiteral("deletedTable"));
    QTableView *view = m_table->view();
    // Minimum and default are the same height, so a row cannot be made lower than the delegate's
    // row.
    view->verticalHeader()->setMinimumSectionSize(purchase_look::rowHeight);
    view->verticalHeader()->setDefaultSectionSize(purchase_look::rowHeight);
    view->setItemDelegate(m_delegate);
    view->setSortingEnabled(true);
    connect(m_delegate, &PurchaseListDelegate::triggered, this,
            [this](const QModelIndex &index, PurchaseListDelegate::Hit hit, const QRect &) {
                // The index belongs to the sorted proxy, so its row number is no key into the
                // model. The purchase id stays right however the table is sorted.
                const qint64 id = index.data(purchase_list::PurchaseIdRole).toLongLong();
                if (hit == PurchaseListDelegate::Hit::CopyCode)
                    copyable_code::copyCodeToClipboard(this, index.data().toString(),
                                                       QStringLiteral("Deal code"));
                else if (hit == PurchaseListDelegate::Hit::Restore)
                    detach(restore(id));
                else if (hit == PurchaseListDelegate::Hit::Purge)
                    detach(deleteForever(id));
            });

    // Loading, a failure with Retry (never the earlier rows), and the rows.
    m_state = new LoadedStateView(m_table, this);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    m_loader =
        new PurchaseListLoader(this, m_proxy, nullptr, m_live, QStringLiteral("deleted purchase"));
    m_loader->setState(m_state);
    m_loader->setLoadsReloadTheView(true);
    connect(m_loader, &PurchaseListLoader::finished, this, &DeletedPurchaseScreen::loadFinished);

    screen_layout::barOverBody(this, bar, m_state);

    // Comes last because load() uses m_loader, which must already have its state view and
    // connections.
    detach(load());
}

DeletedPurchaseScreen::~DeletedPurchaseScreen() = default;

QCoro::Task<> DeletedPurchaseScreen::load()
{
    return m_loader->load(
        [] { return CRMService::fetchDeletedPurchases(); },
        [this](const QList<QJsonObject> &records) { return m_model->setRecords(records); });
}

QCoro::Task<> DeletedPurchaseScreen::restore(qint64 id)
{
    // A click on a row that has left the list, or whose request still runs, does nothing. Both
    // actions test this, so a restore and a purge of one purchase cannot overlap.
    if (m_model->rowOf(id) < 0 || m_model->isBusy(id))
        co_return;
    // The texts are built before the request, while the row is still in the model to give its deal
    // code.
    const RowTexts texts{QStringLiteral("Restored"), QStringLiteral("the restore"),
                         QStringLiteral("carried out"),
                         QStringLiteral("Could not restore deal ") +
                             m_model->textOf(id, QStringLiteral("deal_code"))};
    const auto request = [id] { return CRMService::restorePurchase(id); };
    co_await requestForRow(this, m_sends->guard(id, QStringLiteral("restore"), texts), id, request,
                           std::nullopt, texts);
}

QCoro::Task<> DeletedPurchaseScreen::deleteForever(qint64 id)
{
    if (m_model->rowOf(id) < 0 || m_model->isBusy(id))
        co_return;
    // Read now, because the row is gone from the model after a successful deletion and reload.
    const QString code = m_model->textOf(id, QStringLiteral("deal_code"));
    // With the code D12 the question begins "Deal D12 will be deleted for good"; without a code it
    // begins "This deal will be".
    const purchase_list_ui::Question question{
        QStringLiteral("Delete permanently?"),
        (code.isEmpty() ? QStringLiteral("This deal") : QStringLiteral("Deal ") + code) +
            QStringLiteral(" will be deleted for good. This cannot be undone."),
        QStringLiteral("Delete forever")};
    const RowTexts texts{QStringLiteral("Deleted permanently"),
                         QStringLiteral("the permanent deletion"), QStringLiteral("carried out"),
                         QStringLiteral("Could not delete deal ") + code};
    const auto request = [id] { return CRMService::permanentDeletePurchase(id); };
    // The question goes along with the request, so the row is already busy while the user is being
    // asked.
    co_await requestForRow(this, m_sends->guard(id, QStringLiteral("purge"), texts), id, request,
                           question, texts);
}
