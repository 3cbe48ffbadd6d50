#include "features/sales/widgets/sale_payments_dialog.h"

#include "core/async.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/resizable_data_table.h"
#include "features/crm_client/services/crm_service.h"
#include "features/sales/models/sale_payments_model.h"
#include "features/sales/models/transfer_cells.h"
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

    m_pages = new QStackedWidget(this);
    auto *loading = new QWidget(m_pages);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new AppLoader(40, {}, loading), 0, Qt::AlignCenter);
    loading->setFixedHeight(kLoaderBox);
    m_error = transfer_look::label(QString(), transfer_look::error, transfer_look::bodyText,
                                   theme::weightRegular, m_pages);
    m_error->setObjectName(QStringLiteral("salePaymentsError"));
    m_error->setWordWrap(true);
    auto *empty =
        transfer_look::label(QStringLiteral("No payments recorded yet."), transfer_look::muted,
                             transfer_look::bodyText, theme::weightRegular, m_pages);
    empty->setObjectName(QStringLiteral("salePaymentsEmpty"));

    m_table = new ResizableDataTable(QString::fromLatin1(kTableId), m_model, m_pages);
    m_table->setObjectName(QStringLiteral("salePaymentsTable"));
    auto *cells = new TransferCellDelegate(m_table->sizes(), this);
    m_table->view()->setItemDelegate(cells);
    connect(m_table, &ResizableDataTable::sizesReplaced, cells, &TransferCellDelegate::setSizes);
    connect(cells, &TransferCellDelegate::triggered, this,
            [this](const QModelIndex &index, TransferCellDelegate::Hit hit, const QRect &) {
                if (hit == TransferCellDelegate::Hit::Copy)
                    copyable_code::copyCodeToClipboard(
                        this, index.data(transfer_cells::CopyRole).toString(),
                        index.data(transfer_cells::CopyLabelRole).toString());
            });

    m_pages->addWidget(loading);
    m_pages->addWidget(m_error);
    m_pages->addWidget(empty);
    m_pages->addWidget(m_table);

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
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    const QWidget *host = parent ? parent->window() : nullptr;
    setFixedWidth(transfer_look::dialogWidth);
    if (host)
        setMaximumHeight(int(host->height() * kHeightShare));

    detach(load());
}

bool SalePaymentsDialog::isLoading() const
{
    return m_pages->currentIndex() == LoadingPage;
}

int SalePaymentsDialog::page() const
{
    return m_pages->currentIndex();
}

QCoro::Task<> SalePaymentsDialog::load()
{
    QPointer<SalePaymentsDialog> self(this);
    m_pages->setCurrentIndex(LoadingPage);
    const CrmList reply = co_await CRMService::fetchSalePayments(m_saleId);
    if (!self)
        co_return;
    if (!reply.ok) {
        m_error->setText(QStringLiteral("Error: ") + reply.error);
        m_pages->setCurrentIndex(ErrorPage);
        co_return;
    }
    m_model->setPayments(reply.value);
    m_pages->setCurrentIndex(reply.value.isEmpty() ? EmptyPage : TablePage);
}
