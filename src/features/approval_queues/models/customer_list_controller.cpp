/*
 * Holds the customer rows of one session and publishes a filtered view of them whenever the rows,
 * the kind or the search text change. A load runs from fetchCustomers through the queue into
 * loadOnce, which hands a good answer to setRows and ends in applyFilters; the two filter setters
 * go straight to applyFilters. setRows replaces rows, search keys and counts together, because
 * applyFilters pairs a row with its key by index.
 */
#include "features/approval_queues/models/customer_list_controller.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/net/net.h"
#include "core/service_locator.h"
#include "features/approval_queues/models/customer_rules.h"
#include "features/approval_queues/models/failure_text.h"
#include "features/crm_client/services/client_service.h"
#include "features/lms_dashboards/widgets/fetched.h"

#include <QPointer>

CustomerListController::CustomerListController()
    : m_counts(customer_rules::categoryCounts({})), m_session(net::sessionGeneration())
{
}

void CustomerListController::setRows(QList<QVariantMap> rows)
{
    m_rows = std::move(rows);
    m_keys.clear();
    m_keys.reserve(std::size_t(m_rows.size()));
    for (const QVariantMap &r : std::as_const(m_rows))
        m_keys.push_back(customer_rules::searchKey(r));
    m_counts = customer_rules::categoryCounts(m_rows);
}

std::shared_ptr<CustomerListController> CustomerListController::obtain()
{
    if (auto found = ServiceLocator::find<CustomerListController>()) {
        // On a change of session the registered controller is emptied before it is returned, so
        // the caller does not see the earlier rows while the new load runs.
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
    // Stored before the clearing, so a second call in the same session returns false and obtain
    // starts no further load.
    m_session = net::sessionGeneration();
    m_answered = false;
    m_failure.clear();
    setRows({});
    m_search.clear();
    m_category = QStringLiteral("ALL");
    applyFilters();
    return true;
}

QMap<QString, int> CustomerListController::categoryCounts() const
{
    return m_counts;
}

void CustomerListController::setCategory(const QString &category)
{
    m_category = customer_rules::normalizeType(category);
    applyFilters();
}

void CustomerListController::setSearch(const QString &text)
{
    // matches compares with case against keys that searchKey lower-cased, so the text has to be
    // lower-cased here.
    m_search = text.toLower();
    applyFilters();
}

void CustomerListController::applyFilters()
{
    m_filtered.clear();
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (customer_rules::matches(m_keys[std::size_t(i)], m_category, m_search))
            m_filtered.append(m_rows.at(i));
    emit changed();
}

QCoro::Task<> CustomerListController::fetchCustomers()
{
    return m_loads.run(this, [this] { return loadOnce(); });
}

QCoro::Task<> CustomerListController::loadOnce()
{
    // The controller can be destroyed while the answer is awaited; self is null then, and no
    // member may be touched until it has been checked.
    QPointer<CustomerListController> self(this);
    const quint64 session = net::sessionGeneration();
    m_loading = true;
    emit changed();
    QCoro::Task<Fetched<QList<QVariantMap>>> fetching =
        fetched<QList<QVariantMap>>([] { return ClientService::fetchAllEntities(); });
    Fetched<QList<QVariantMap>> answer = co_await std::move(fetching);
    std::optional<QList<QVariantMap>> &got = answer.value;
    const QString &failure = answer.failure;
    if (!self)
        co_return;
    m_loading = false;
    // Rows asked for in a session that has ended are never kept.
    if (got && session == net::sessionGeneration()) {
        m_session = session;
        m_answered = true;
        m_failure.clear();
        setRows(std::move(*got));
    } else if (!got) {
        // Rows and m_answered stay as they were, so a failed reload still leaves the rows of the
        // earlier load on view.
        m_failure = QStringLiteral("Failed to fetch customers: ") + failure_text::readable(failure);
        emit failed(m_failure);
    }
    applyFilters();
}
