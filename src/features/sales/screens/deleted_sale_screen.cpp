#include "features/sales/screens/deleted_sale_screen.h"

#include "core/async.h"
#include "core/json.h"
#include "core/session/access_right.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/resizable_data_table.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/models/purchase_list_model.h"
#include "features/deals/purchase_list_look.h"
#include "features/deals/services/purchase_list_loader.h"
#include "features/deals/widgets/purchase_list_delegate.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/sales/models/deleted_sales_model.h"
#include "features/sales/sale_approval_look.h"

#include <QHeaderView>
#include <QPointer>
#include <QStackedWidget>
#include <QTableView>

using purchase_list_ui::RowOutcome;
using purchase_list_ui::RowTexts;

namespace {

enum DeletedSalePage {
    DeletedSaleLoadingPage,
    DeletedSaleTablePage,
    DeletedSaleEmptyPage,
    DeletedSaleErrorPage
};

// The request of one row, the row busy meanwhile (and while the question is asked); the list
// is reloaded unless the request was refused.
QCoro::Task<> deletedSaleRequest(DeletedSaleScreen *screen, qint64 id,
                                 std::function<QCoro::Task<CrmOutcome>()> request,
                                 std::optional<purchase_list_ui::Question> question, RowTexts texts)
{
    QPointer<DeletedSaleScreen> self(screen);
    const auto busy = [model = screen->model(), id](bool on) { model->setBusy(id, on); };
    const std::optional<CrmOutcome> outcome =
        co_await purchase_list_ui::rowRequest(screen, busy, request, question);
    if (!self || !outcome)
        co_return;
    if (purchase_list_ui::tellOutcome(screen, *outcome, texts) != RowOutcome::Refused)
        detach(screen->load());
}

} // namespace

DeletedSaleScreen::DeletedSaleScreen(QWidget *parent)
    : QWidget(parent), m_model(new DeletedSalesModel(this)),
      m_delegate(new PurchaseListDelegate(this)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("deletedSaleScreen"));
    setProperty("purchaseRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(purchase_look::styleSheet());

    auto *bar = new PurchaseAppBar(QStringLiteral("Deleted Sales"),
                                   purchase_look::color(sale_approval_look::deletedBar), this);

    ResizableDataTable::Options options;
    options.initialWidths = {170, 220, 200, 90, 160, 120};
    options.fillColumn = deleted_sales::ProductColumn;
    m_table = new ResizableDataTable(QString::fromLatin1(kTableId), m_model, options, this);
    m_table->setObjectName(QStringLiteral("deletedSalesTable"));
    QTableView *view = m_table->view();
    view->verticalHeader()->setMinimumSectionSize(purchase_look::rowHeight);
    view->verticalHeader()->setDefaultSectionSize(purchase_look::rowHeight);
    view->setItemDelegate(m_delegate);
    connect(m_delegate, &PurchaseListDelegate::triggered, this,
            [this](const QModelIndex &index, PurchaseListDelegate::Hit hit, const QRect &) {
                const qint64 id = index.data(purchase_list::PurchaseIdRole).toLongLong();
                if (hit == PurchaseListDelegate::Hit::CopyCode)
                    copyable_code::copyCodeToClipboard(this, index.data().toString(),
                                                       QStringLiteral("Sale code"));
                else if (hit == PurchaseListDelegate::Hit::Restore)
                    detach(restore(id));
                else if (hit == PurchaseListDelegate::Hit::Purge)
                    detach(deleteForever(id));
            });

    const QList<purchase_list_ui::EmptyLine> emptyLines{
        {QStringLiteral("No deleted sales"), purchase_look::slate, purchase_look::titleText,
         theme::weightMedium}};
    QWidget *empty =
        purchase_list_ui::emptyState(QStringLiteral("delete_outline"), emptyLines, this);

    m_error = new ErrorRetryBlock(this);
    connect(m_error, &ErrorRetryBlock::retryRequested, this, [this] { detach(start()); });
    m_loader =
        new PurchaseListLoader(this, m_model, m_error, m_live, QStringLiteral("deleted sale"));
    connect(m_loader, &PurchaseListLoader::loadingChanged, this, &DeletedSaleScreen::setLoading);
    connect(m_loader, &PurchaseListLoader::finished, this, &DeletedSaleScreen::loadFinished);

    m_pages = purchase_list_ui::screenPages(this, bar, {m_table, empty, m_error});
    setLoading(true);
    detach(start());
}

DeletedSaleScreen::~DeletedSaleScreen() = default;

bool DeletedSaleScreen::isLoading() const
{
    return m_checking || (!m_refused && m_loader->isLoading());
}

bool DeletedSaleScreen::hasLoadError() const
{
    return m_loader->hasLoadError();
}

QCoro::Task<bool> DeletedSaleScreen::holdsRight()
{
    if (co_await TokenStorage::isSuperUser())
        co_return true;
    const std::optional<QString> role = co_await TokenStorage::getCRMRole();
    const QString upper = role ? role->toUpper() : QString();
    co_return upper == QLatin1String("ROOT") || upper == QLatin1String("ADMIN");
}

QCoro::Task<> DeletedSaleScreen::start()
{
    QPointer<DeletedSaleScreen> self(this);
    m_checking = true;
    setLoading(true);
    bool allowed = false;
    try {
        allowed = co_await holdsRight();
    } catch (const std::exception &) {
        allowed = false; // an unreadable session refuses
    }
    if (!self)
        co_return;
    m_checking = false;
    m_refused = !allowed;
    if (m_refused) {
        m_error->setMessage(AccessRight::refusalMessage());
        setLoading(false);
        emit loadFinished();
        co_return;
    }
    co_await load();
}

void DeletedSaleScreen::setLoading(bool loading)
{
    m_error->setRetryEnabled(!loading);
    if (loading || m_checking)
        m_pages->setCurrentIndex(DeletedSaleLoadingPage);
    else
        showPage();
}

void DeletedSaleScreen::showPage()
{
    if (m_refused || hasLoadError())
        m_pages->setCurrentIndex(DeletedSaleErrorPage);
    else
        m_pages->setCurrentIndex(m_model->rowCount() > 0 ? DeletedSaleTablePage
                                                         : DeletedSaleEmptyPage);
}

QCoro::Task<> DeletedSaleScreen::load()
{
    return m_loader->load(
        [] { return CRMService::fetchDeletedSales(); },
        [this](const QList<QJsonObject> &records) { return m_model->setRecords(records); });
}

QCoro::Task<> DeletedSaleScreen::restore(qint64 id)
{
    if (m_model->rowOf(id) < 0 || m_model->isBusy(id))
        co_return;
    const QString code = m_model->textOf(id, QStringLiteral("sale_code"));
    const RowTexts texts{QStringLiteral("Sale restored"), QStringLiteral("the restore"),
                         QStringLiteral("carried out"),
                         QStringLiteral("Could not restore sale ") + code};
    const auto request = [id] { return CRMService::restoreSale(id); };
    co_await deletedSaleRequest(this, id, request, std::nullopt, texts);
}

QCoro::Task<> DeletedSaleScreen::deleteForever(qint64 id)
{
    if (m_model->rowOf(id) < 0 || m_model->isBusy(id))
        co_return;
    const QString code = m_model->textOf(id, QStringLiteral("sale_code"));
    const purchase_list_ui::Question question{
        QStringLiteral("Delete permanently?"),
        (code.isEmpty() ? QStringLiteral("This sale") : QStringLiteral("Sale ") + code) +
            QStringLiteral(" will be deleted for good. This cannot be undone."),
        QStringLiteral("Delete forever")};
    const RowTexts texts{QStringLiteral("Permanently deleted"),
                         QStringLiteral("the permanent deletion"), QStringLiteral("carried out"),
                         QStringLiteral("Could not delete sale ") + code};
    const auto request = [id] { return CRMService::permanentDeleteSale(id); };
    co_await deletedSaleRequest(this, id, request, question, texts);
}
