#include "features/leads/widgets/add_lead_associate_search.h"

#include "core/theme/app_theme.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/spinner.h"
#include "features/crm_client/services/client_service.h"
#include "features/leads/widgets/add_lead_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace add_lead_look;

namespace {
enum Page { Empty, Busy, Results, Failed };
}

AddLeadAssociateSearch::AddLeadAssociateSearch(QWidget *parent, Look look)
    : QDialog(parent), m_look(look)
{
    setObjectName(QStringLiteral("addLeadAssociateSearch"));
    setFixedWidth(associateDialogWidth);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(theme::plainLabel(QStringLiteral("Search Associate"), color(ink),
                                        add_lead_look::font(17, theme::weightBold)));
    auto *row = new QHBoxLayout;
    m_query = new QLineEdit;
    m_query->setObjectName(QStringLiteral("addLeadAssociateQuery"));
    m_query->setPlaceholderText(look == Look::Edit
                                    ? QStringLiteral("Search...")
                                    : QStringLiteral("Search by name or Associate code..."));
    row->addWidget(m_query, 1);
    auto *search = new QPushButton(QStringLiteral("Search"));
    search->setObjectName(QStringLiteral("addLeadAssociateGo"));
    search->setAutoDefault(false);
    row->addWidget(search);
    layout->addLayout(row);

    m_area = new QStackedWidget;
    m_area->setFixedHeight(associateListHeight);
    auto *none = new QLabel(look == Look::Edit ? QString() : QStringLiteral("No associates found"));
    none->setObjectName(QStringLiteral("addLeadAssociateNone"));
    none->setAlignment(Qt::AlignCenter);
    m_area->addWidget(none);
    auto *busy = new QWidget;
    auto *busyLayout = new QVBoxLayout(busy);
    busyLayout->addWidget(new Spinner, 0, Qt::AlignCenter);
    m_area->addWidget(busy);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("addLeadAssociateResults"));
    m_area->addWidget(m_list);
    m_failed = new ErrorRetryBlock(m_area);
    m_failed->setObjectName(QStringLiteral("addLeadAssociateFailure"));
    connect(m_failed, &ErrorRetryBlock::retryRequested, this, [this] { runSearch(); });
    m_area->addWidget(m_failed);
    layout->addWidget(m_area);

    connect(m_query, &QLineEdit::returnPressed, this, [this] { runSearch(); });
    connect(search, &QPushButton::clicked, this, [this] { runSearch(); });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        if (row < 0 || row >= m_results.size())
            return;
        m_picked = m_results.at(row);
        accept();
    });
    m_query->setFocus();
}

QCoro::Task<> AddLeadAssociateSearch::runSearch()
{
    const QString query = m_query->text().trimmed();
    if (query.isEmpty() || m_searching)
        co_return;
    QPointer<AddLeadAssociateSearch> self(this);
    m_searching = true;
    m_area->setCurrentIndex(Busy);
    QString failure;
    try {
        const json::ListResult<QVariantMap> rows = co_await ClientService::searchAssociates(query);
        if (!self)
            co_return;
        m_results = rows.items;
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    if (!self)
        co_return;
    m_searching = false;
    m_failure = failure;
    if (!failure.isEmpty()) {
        // The earlier results are another search's.
        m_results.clear();
        m_list->clear();
        m_failed->setMessage(failure);
        m_area->setCurrentIndex(Failed);
        co_return;
    }
    showResults();
}

void AddLeadAssociateSearch::showResults()
{
    m_list->clear();
    for (const QVariantMap &row : m_results) {
        const QVariant name = row.value(QStringLiteral("name"));
        const QString title = name.isNull() ? QString() : name.toString();
        const QString code = row.value(QStringLiteral("ba_code")).toString();
        if (m_look == Look::AddLead) {
            m_list->addItem(code.isEmpty() ? title
                                           : title + QStringLiteral("\nAssociate Code: ") + code);
            continue;
        }
        // The name as the row's title, the code under it.
        auto *item = new QListWidgetItem(m_list);
        auto *tile = new QWidget;
        tile->setObjectName(QStringLiteral("addLeadAssociateRow"));
        auto *lines = new QVBoxLayout(tile);
        lines->setContentsMargins(12, 6, 12, 6);
        lines->setSpacing(2);
        QLabel *titleLabel = theme::plainLabel(title, color(ink),
                                               add_lead_look::font(14, theme::weightSemiBold));
        titleLabel->setObjectName(QStringLiteral("addLeadAssociateRowTitle"));
        lines->addWidget(titleLabel);
        QLabel *codeLabel = theme::plainLabel(code, color(muted), add_lead_look::font(12));
        codeLabel->setObjectName(QStringLiteral("addLeadAssociateRowCode"));
        codeLabel->setVisible(!code.isEmpty());
        lines->addWidget(codeLabel);
        item->setSizeHint(tile->sizeHint());
        m_list->setItemWidget(item, tile);
    }
    m_area->setCurrentIndex(m_results.isEmpty() ? Empty : Results);
}
