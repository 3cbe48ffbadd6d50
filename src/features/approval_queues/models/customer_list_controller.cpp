#include "features/approval_queues/models/customer_list_controller.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/net/net.h"
#include "core/service_locator.h"
#include "features/approval_queues/models/customer_rules.h"
#include "features/approval_queues/models/failure_text.h"
#include "features/crm_client/services/client_service.h"

#include <QPointer>

CustomerListController::CustomerListController() : m_session(net::sessionGeneration()) {}

std::shared_ptr<CustomerListController> CustomerListController::obtain()
{
    if (auto found = ServiceLocator::find<CustomerListController>()) {
        if (found->dropOtherSession())
            detach(found->fetchCustomers());
        return found;
    }
    auto made = ServiceLocator::putNew<CustomerListController>();
    detach(made->fetchCustomers());
    return made;
}

bool CustomerListController::dropOtherSession()
{
    if (m_session == net::sessionGeneration())
        return false;
    m_session = net::sessionGeneration();
    m_rows.clear();
    m_search.clear();
    m_category = QStringLiteral("ALL");
    applyFilters();
    return true;
}

QMap<QString, int> CustomerListController::categoryCounts() const
{
    return customer_rules::categoryCounts(m_rows);
}

void CustomerListController::setCategory(const QString &category)
{
    m_category = customer_rules::normalizeType(category);
    applyFilters();
}

void CustomerListController::setSearch(const QString &text)
{
    m_search = text.toLower();
    applyFilters();
}

void CustomerListController::applyFilters()
{
    m_filtered.clear();
    for (const QVariantMap &r : m_rows)
        if (customer_rules::matches(r, m_category, m_search))
            m_filtered.append(r);
    emit changed();
}

QCoro::Task<> CustomerListController::fetchCustomers()
{
    if (m_loading) {
        m_again = true;
        co_return;
    }
    QPointer<CustomerListController> self(this);
    do {
        m_again = false;
        QCoro::Task<> once = loadOnce();
        co_await std::move(once);
        if (!self)
            co_return;
    } while (m_again);
}

QCoro::Task<> CustomerListController::loadOnce()
{
    QPointer<CustomerListController> self(this);
    const quint64 session = net::sessionGeneration();
    m_loading = true;
    emit changed();
    std::optional<QList<QVariantMap>> got;
    QString failure;
    try {
        QCoro::Task<QList<QVariantMap>> asking = ClientService::fetchAllEntities();
        QList<QVariantMap> answer = co_await std::move(asking);
        got = std::move(answer);
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    m_loading = false;
    // Rows asked for in a session that has ended are never kept.
    if (got && session == net::sessionGeneration()) {
        m_session = session;
        m_rows = std::move(*got);
    } else if (!got) {
        emit failed(QStringLiteral("Failed to fetch customers: ") + failure_text::readable(failure));
    }
    applyFilters();
}
