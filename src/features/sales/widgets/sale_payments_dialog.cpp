/*
 * Builds the dialog around a LoadedStateView that wraps the table, then fetches the sale's
 * payments asynchronously. load() begins a load on the view, awaits CRMService and reports back
 * under the same load number, either as a failure or as a row count. page() and isLoading() keep
 * no state of their own but read the view's phase. Retry runs load() again, so the first load and
 * later ones share one path.
 */
#include "features/sales/widgets/sale_payments_dialog.h"

#include "core/async.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "features/crm_client/services/crm_service.h"
#include "features/sales/models/sale_payments_model.h"
#include "features/sales/transfer_look.h"
#include "features/sales/widgets/transfer_cell_delegate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kLoaderBox = 120;
constexpr qreal kHeightShare = 0.6;

} // namespace

SalePaymentsDialog::SalePaymentsDialog(qint64 saleId, const QString &saleCode, QWidget *parent)
    : QDialog(parent), m_saleId(saleId), m_model(new SalePaymentsModel(this))
{
    setObjectName(QStringLiteral("salePaymentsDialog"));
    setWindowTitle(QStringLiteral("Payments -- ") + saleCode);

    auto *title =
        transfer_look::label(QStringLiteral("Payments -- ") + saleCode, transfer_look::ink,
                             transfer_look::titleText, theme::weightBold, this);
    title->setObjectName(QStringLiteral("salePaymentsTitle"));
    auto *head = new QHBoxLayout;
    head->addWidget(title);
    head->addWidget(new CopyCodeButton(saleCode, QStringLiteral("Sale code"), 16, {}, this));
    head->addStretch(1);

    m_table = new ResizableDataTable(QString::fromLatin1(kTableId), m_model, this);
    m_table->setObjectName(QStringLiteral("salePaymentsTable"));
    TransferCellDelegate::attachCopying(m_table, this);

    m_state = new LoadedStateView(m_table, this);
    m_state->setMinimumHeight(kLoaderBox);
    m_state->setEmptyText(QStringLiteral("No payments recorded yet."));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });

    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("salePaymentsClose"));
    close->setProperty(theme::variantProperty, theme::variantText);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    layout->addLayout(head);
    layout->addWidget(m_state, 1);
    layout->addLayout(buttons);

    const QWidget *host = parent ? parent->window() : nullptr;
    setFixedWidth(transfer_look::dialogWidth);
    // The height limit is a share of the window that holds the parent: a window 900 pixels high
    // gives 540. Without a parent no limit is set.
    if (host)
        setMaximumHeight(int(host->height() * kHeightShare));

    // Stays last, because load() uses m_state, which has to exist by then.
    detach(load());
}

bool SalePaymentsDialog::isLoading() const
{
    return page() == LoadingPage;
}

int SalePaymentsDialog::page() const
{
    return m_state->byPhase<int>(LoadingPage, ErrorPage, EmptyPage, TablePage);
}

QCoro::Task<> SalePaymentsDialog::load()
{
    // The dialog can be destroyed while the reply is awaited, so self is tested before any member
    // is touched; asking m_state first would read freed memory. isCurrent() then drops a reply
    // that a newer load() has overtaken.
    QPointer<SalePaymentsDialog> self(this);
    const int load = m_state->begin();
    const CrmList reply = co_await CRMService::fetchSalePayments(m_saleId);
    if (!self || !m_state->isCurrent(load))
        co_return;
    if (!reply.ok) {
        m_state->fail(load, QStringLiteral("Error: ") + reply.error);
        co_return;
    }
    m_model->setPayments(reply.value);
    // The count is read after setPayments(), so it describes this reply and not the rows of an
    // earlier one.
    m_state->succeed(load, m_model->rowCount(), reply.skipped);
}
