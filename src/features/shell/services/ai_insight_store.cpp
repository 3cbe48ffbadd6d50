/*
 * Fetches the CRM notification briefing and keeps the last good copy with its loading and error
 * state, announcing each step through changed(). ensureFresh() decides by age whether refresh() is
 * needed. refresh() takes a number from m_loads and, after the wait, writes state only while that
 * number is current; clear(), also run when the session ends, makes it stale.
 */
#include "features/shell/services/ai_insight_store.h"

#include "core/session/api_client.h"
#include "features/crm_client/services/crm_service.h"

namespace {

AiInsightStore::Clock &timeSource()
{
    static AiInsightStore::Clock c;
    return c;
}

const QString kPortal = QStringLiteral("CRM");

} // namespace

AiInsightStore *AiInsightStore::instance()
{
    static AiInsightStore *store = new AiInsightStore;
    return store;
}

AiInsightStore::AiInsightStore()
{
    ApiClient::addSessionClearer([this] { clear(); });
}

void AiInsightStore::setClock(Clock c)
{
    timeSource() = std::move(c);
}

QDateTime AiInsightStore::now() const
{
    return timeSource() ? timeSource()() : QDateTime::currentDateTimeUtc();
}

QCoro::Task<> AiInsightStore::refresh(bool serverRefresh)
{
    // The newest fetch wins: a Retry after a fetch that hangs sends again.
    const int generation = m_loads.begin();
    // Raised before changed() goes out, so a view can tell this fetch from one it already shows,
    // although loading may be true for both.
    ++m_fetches;
    m_loading = true;
    emit changed();

    CrmObject answer;
    try {
        auto fetching = CRMService::fetchNotificationBriefing(kPortal, serverRefresh);
        CrmObject got = co_await std::move(fetching);
        answer = std::move(got);
    } catch (const std::exception &e) {
        // A superseded fetch ends quietly: its error is neither stored nor rethrown, as the
        // loading flag belongs to the newer fetch.
        if (!m_loads.isCurrent(generation))
            co_return;
        m_loading = false;
        m_error = QString::fromUtf8(e.what());
        emit changed();
        throw;
    }
    if (!m_loads.isCurrent(generation))
        co_return;

    m_loading = false;
    if (answer.ok) {
        m_briefing = answer.value;
        m_lastFetch = now();
        m_error.clear();
    } else {
        m_error =
            answer.error.isEmpty() ? QStringLiteral("Could not load the briefing.") : answer.error;
    }
    emit changed();
}

QCoro::Task<> AiInsightStore::ensureFresh()
{
    if (m_loading)
        co_return;
    if (m_briefing && m_lastFetch.isValid()) {
        // A negative age, after the clock was set back, counts as stale. The limit is 300000 ms:
        // 299999 is kept, 300000 fetches.
        const qint64 age = m_lastFetch.msecsTo(now());
        if (age >= 0 && age < kFreshSeconds * 1000)
            co_return;
    }
    co_await refresh(false);
}

void AiInsightStore::clear()
{
    m_loads.invalidate();
    m_briefing.reset();
    m_lastFetch = QDateTime();
    m_loading = false;
    m_error.clear();
    emit changed();
}
